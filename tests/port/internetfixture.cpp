/*
 * Drives the internet calls the way the program does and turns each outcome into a Reply: the
 * error code of the first call that failed, plus whatever body arrived before it. Get and Send
 * open their handles on the session that SetUp opens with the agent "bvlib", read the body through
 * ReadAll, and close the handles they opened. TearDown closes the session. SetUp and TearDown both
 * put back the standard limits, so a case that calls UseShortLimits cannot pass its limits on to
 * the next case.
 */
#include "internetfixture.h"

#include <algorithm>

#include "loggedlines.h"
#include "port/startup.h"
#include "port/system/lasterror.h"

namespace internet_testing {

// Asks how much is available, then reads it in pieces of up to 4096 bytes, then asks again; an
// answer of 0 ends the body. For example, 10000 available bytes are read as 4096, 4096 and 1808.
// Reply.error is set only when a call fails, and the body read so far is kept.
Reply ReadAll(HINTERNET request) {
    Reply reply;
    char buffer[4096];
    for (;;) {
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request, &available, 0, 0)) {
            reply.error = GetLastError();
            return reply;
        }
        if (available == 0) return reply;
        while (available > 0) {
            DWORD read = 0;
            if (!InternetReadFile(request, buffer, std::min<DWORD>(available, sizeof buffer),
                                  &read)) {
                reply.error = GetLastError();
                return reply;
            }
            // A read of 0 bytes ends the body even if the query promised more.
            if (read == 0) return reply;
            reply.body.append(buffer, read);
            // The min keeps available from wrapping below zero if a read returns more than was
            // announced.
            available -= std::min(read, available);
        }
    }
}

void InternetTest::SetUp() {
    // The log is cleared and routed to KeepLine before the session is opened, so lines logged
    // while opening are kept too.
    port_testing::LoggedLines().clear();
    port::SetLogSink(&port_testing::KeepLine);
    port::control::SetHttpTimeouts({});
    mSession = InternetOpenA("bvlib", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    ASSERT_NE(mSession, nullptr);
}

void InternetTest::TearDown() {
    InternetCloseHandle(mSession);
    port::control::SetHttpTimeouts({});
}

void InternetTest::UseShortLimits() {
    port::control::HttpTimeouts timeouts;
    timeouts.idleMs = kShortIdleMs;
    timeouts.requestMs = kShortRequestMs;
    timeouts.slowDownloadMs = kShortSlowDownloadMs;
    port::control::SetHttpTimeouts(timeouts);
}

Reply InternetTest::Get(const std::string& url, DWORD flags) {
    HINTERNET request = InternetOpenUrlA(mSession, url.c_str(), nullptr, 0, flags, 0);
    // A failed open gives the error with an empty body; no handle is left to close.
    if (request == nullptr) return {GetLastError(), ""};
    Reply reply = ReadAll(request);
    InternetCloseHandle(request);
    return reply;
}

Reply InternetTest::Send(const std::string& verb, int port, const std::string& path,
                         const std::string& body, const std::string& headers, DWORD flags) {
    HINTERNET connection = InternetConnectA(mSession, "127.0.0.1", static_cast<INTERNET_PORT>(port),
                                            nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (connection == nullptr) return {GetLastError(), ""};
    Reply reply;
    HINTERNET request = HttpOpenRequestA(connection, verb.c_str(), path.c_str(), nullptr, nullptr,
                                         nullptr, flags, 0);
    if (request == nullptr) {
        reply.error = GetLastError();
    } else if (!headers.empty() &&
               !HttpAddRequestHeadersA(request, headers.c_str(), static_cast<DWORD>(-1),
                                       HTTP_ADDREQ_FLAG_ADD)) {
        reply.error = GetLastError();
    } else if (!HttpSendRequestA(request, nullptr, 0, body.data(),
                                 static_cast<DWORD>(body.size()))) {
        reply.error = GetLastError();
    } else {
        reply = ReadAll(request);
    }
    // The request is closed before its connection.
    if (request != nullptr) InternetCloseHandle(request);
    InternetCloseHandle(connection);
    return reply;
}

}  // namespace internet_testing
