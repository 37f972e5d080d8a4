// What the internet service's tests share: a session, whole replies read as the program reads
// them, short time limits for the cases that wait for one, and the port's log kept
// (loggedlines.h).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "port/control.h"
#include "port/http/wininet.h"

namespace internet_testing {

// Limits short enough that a silent or trickling server fails in a fraction of a second. Only a
// case that waits for a limit to fire takes them: on a loaded machine a working server can fall
// silent for longer than this between two bytes.
constexpr DWORD kShortIdleMs = 300;
constexpr DWORD kShortRequestMs = 900;
constexpr DWORD kShortSlowDownloadMs = 300;

struct Reply {
    DWORD error = ERROR_SUCCESS;  // of the call that failed
    std::string body;
};

// Reads the rest of a request's body as the program does (how much is there, then read it).
Reply ReadAll(HINTERNET request);

class InternetTest : public testing::Test {
protected:
    // The standard limits, so that no case fails for the machine's speed; put back at the end.
    void SetUp() override;
    void TearDown() override;

    // The short limits above, for a case that waits for one to fire.
    static void UseShortLimits();

    // InternetOpenUrlA and the whole body; the handle closed.
    Reply Get(const std::string& url, DWORD flags = 0);
    // InternetConnectA, HttpOpenRequestA, the header lines, HttpSendRequestA with the body, and
    // the whole reply; the handles closed.
    Reply Send(const std::string& verb, int port, const std::string& path, const std::string& body,
               const std::string& headers = "", DWORD flags = 0);

    HINTERNET mSession = nullptr;
};

}  // namespace internet_testing
