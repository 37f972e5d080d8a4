/*
 * Helpers shared by the TSimpleHttp tests. WaitForEnd polls a request's state until it leaves
 * kRunning. The fixture checks that the server is up and puts the standard HTTP limits back before
 * and after each test. UseShortLimits swaps in the short limits, and Post sends a one-field POST
 * to the server and waits for it.
 */
#include "simplehttpfixture.h"

#include <chrono>
#include <thread>

namespace simplehttp_testing {

int WaitForEnd(const TSimpleHttp& http) {
    // The 10-second deadline keeps a stuck request from hanging the test; on expiry the caller
    // gets kRunning back and the expectation fails.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (http.GetState() == TSimpleHttp::kRunning &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return http.GetState();
}

void SimpleHttpTest::SetUp() {
    ASSERT_TRUE(mServer.IsRunning());
    port::control::SetHttpTimeouts({});
}

void SimpleHttpTest::TearDown() {
    port::control::SetHttpTimeouts({});
}

void SimpleHttpTest::UseShortLimits() {
    port::control::HttpTimeouts timeouts;
    timeouts.idleMs = kShortIdleMs;
    timeouts.requestMs = kShortRequestMs;
    port::control::SetHttpTimeouts(timeouts);
}

int SimpleHttpTest::Post(TSimpleHttp& http, const std::string& path, uint32_t options) {
    http.SetUrl(mServer.Url(path).c_str(), true, nullptr);
    http.AddField("a", "1");
    http.Send(options);
    return WaitForEnd(http);
}

}  // namespace simplehttp_testing
