// What the TSimpleHttp tests share: a test server, short time limits, the program's log, and
// waiting for a request to end.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "online/simplehttp.h"
#include "port/control.h"
#include "support/fakehttp.h"
#include "support/logcapture.h"

namespace simplehttp_testing {

// Limits short enough that a silent or trickling server fails a request in a fraction of a
// second. Only a case that waits for a limit to fire takes them: under a loaded machine a working
// server can fall silent for longer than this between two bytes.
constexpr DWORD kShortIdleMs = 300;
constexpr DWORD kShortRequestMs = 900;

// Polls until the request has ended (or 10 s passed); answers the state.
int WaitForEnd(const TSimpleHttp& http);

class SimpleHttpTest : public testing::Test {
protected:
    // The standard limits, so that no case fails for the machine's speed; put back at the end.
    void SetUp() override;
    void TearDown() override;

    // The short limits above, for a case that waits for one to fire.
    static void UseShortLimits();

    // A POST of the fields to the server's path, waited for.
    int Post(TSimpleHttp& http, const std::string& path, uint32_t options = 1);

    testing_support::FakeHttpServer mServer;
    testing_support::LogCapture mLog;
};

}  // namespace simplehttp_testing
