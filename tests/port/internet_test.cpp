// The internet calls over plain HTTP against the test server: what a request sends, how replies
// and faults come back, time limits, redirects, the loopback switch, proxies, the stop signal.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "internetfixture.h"
#include "port/http/internetstop.h"
#include "port/system/lasterror.h"
#include "support/fakehttp.h"

namespace {

using internet_testing::InternetTest;
using internet_testing::Reply;
using testing_support::FakeHttpServer;
using testing_support::FakeReply;

// Asks the library that is loaded at run time for its feature bits, so the check covers the
// libcurl the tests actually run against, not the headers they were built with.
TEST(InternetCurl, HasATimedNameLookup) {
    // Without signals, only the threaded resolver can give up on a slow lookup.
    EXPECT_TRUE(curl_version_info(CURLVERSION_NOW)->features & CURL_VERSION_ASYNCHDNS);
}

// A plain TEST sets nothing up, so the loopback-only state seen here is the one the test program
// starts with. The loopback case further down relies on this.
TEST(InternetLoopbackSwitch, IsOnFromATestProgramsFirstTest) {
    EXPECT_TRUE(port::control::HttpLoopbackOnly());
}

// The answer is registered for /page, yet the request for /page?a=1 receives it. The fake server
// matches on the path, while target keeps the query exactly as it was sent. The agent checked
// below is the name SetUp passes to InternetOpenA.
TEST_F(InternetTest, AGetSendsTheAgentAndNoEncodingAndReadsTheBody) {
    FakeHttpServer server;
    server.Answer("/page", FakeReply::Text(200, "hello"));
    Reply reply = Get(server.Url("/page?a=1"), INTERNET_FLAG_NO_CACHE_WRITE);
    EXPECT_EQ(reply.error, ERROR_SUCCESS);
    EXPECT_EQ(reply.body, "hello");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/page?a=1");
    EXPECT_EQ(requests[0].Header("User-Agent"), "bvlib");
    // No Accept-Encoding means the client offers no compressed replies, so the body read is the
    // bytes the server sent.
    EXPECT_FALSE(requests[0].HasHeader("Accept-Encoding"));
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(InternetTest, APostSendsItsBodyAndOnlyTheGivenContentType) {
    FakeHttpServer server;
    server.Answer("/post", FakeReply::Text(200, "done"));
    std::string body(5000, 'x');  // long enough that a client might wait for "100 Continue"
    Reply reply = Send("POST", server.Port(), "/post", body,
                       "Content-Type: application/x-www-form-urlencoded",
                       INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_PRAGMA_NOCACHE);
    EXPECT_EQ(reply.error, ERROR_SUCCESS);
    EXPECT_EQ(reply.body, "done");
    // Uses Send's defaults: no header lines and flags 0, so nothing may add a Content-Type of its
    // own.
    Reply bare = Send("POST", server.Port(), "/post", "a=1");
    EXPECT_EQ(bare.body, "done");

    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/post");
    EXPECT_EQ(requests[0].body, body);
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("Pragma"), "no-cache");
    // No Expect header: the client sent the 5000-byte body at once instead of asking for "100
    // Continue" and waiting.
    EXPECT_FALSE(requests[0].HasHeader("Expect"));
    EXPECT_EQ(requests[1].body, "a=1");
    EXPECT_FALSE(requests[1].HasHeader("Content-Type"));
}

// A 500 status is not a failed call: the error stays ERROR_SUCCESS and the error page is read as
// the body. In the /cut case the 5000 bytes that came before the cut are expected in the body,
// because ReadAll keeps what it has appended when a read fails.
TEST_F(InternetTest, RepliesAndFaultsEndAsTheyShould) {
    FakeHttpServer server;
    std::string longBody = testing_support::HugeBody(100000);
    server.Answer("/empty", FakeReply::Text(200, ""));
    server.Answer("/error", FakeReply::Text(500, "<html>oops</html>", "text/html"));
    server.Answer("/chunked", FakeReply::Chunked(longBody, 777));
    server.Answer("/cut", FakeReply::CutBody(longBody, 5000));
    server.Answer("/close", FakeReply::CloseWithoutAnswer());
    server.Answer("/big", FakeReply::Huge(3 * 1024 * 1024));
    struct Case {
        const char* path;
        DWORD error;
        std::string body;
    } cases[] = {
        {"/empty", ERROR_SUCCESS, ""},
        {"/error", ERROR_SUCCESS, "<html>oops</html>"},
        {"/chunked", ERROR_SUCCESS, longBody},
        {"/cut", ERROR_INTERNET_CONNECTION_RESET, longBody.substr(0, 5000)},
        {"/close", ERROR_HTTP_INVALID_SERVER_RESPONSE, ""},
        {"/big", ERROR_SUCCESS, testing_support::HugeBody(3 * 1024 * 1024)},
    };
    for (const Case& test : cases) {
        // Each failure in the loop is tagged with the path of its case.
        SCOPED_TRACE(test.path);
        Reply reply = Get(server.Url(test.path));
        EXPECT_EQ(reply.error, test.error);
        // EXPECT_TRUE on == instead of EXPECT_EQ, so a mismatch of the 100000-byte or 3 MiB bodies
        // prints only the size and not both strings.
        EXPECT_TRUE(reply.body == test.body) << reply.body.size() << " bytes";
    }
}

// The URL path (Get) and the connection path (Send) must report the same error for a port with
// nothing behind it.
TEST_F(InternetTest, NoServerMeansCannotConnect) {
    int port = testing_support::ClosedPort();
    EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(port) + "/").error,
              ERROR_INTERNET_CANNOT_CONNECT);
    EXPECT_EQ(Send("POST", port, "/", "a=1").error, ERROR_INTERNET_CANNOT_CONNECT);
}

TEST_F(InternetTest, OnlyHttpAndHttpsAddresses) {
    EXPECT_EQ(Get("file:///etc/hostname").error, ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    EXPECT_EQ(Get("ftp://127.0.0.1/").error, ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    // A CR LF inside the address would end the request line and start a header line of its own. It
    // must be refused as a malformed address rather than sent.
    EXPECT_EQ(Get("http://127.0.0.1:1/a\r\nX-Injected: 1").error, ERROR_INTERNET_INVALID_URL);
}

TEST_F(InternetTest, ASilentServerTimesOut) {
    UseShortLimits();
    // A server that takes the connection and never answers: the kernel accepts for it.
    FakeHttpServer stalling;
    stalling.Answer("/stall", FakeReply::StallAfterHeaders());
    // The address is zeroed, so sin_port is 0 and bind lets the kernel pick a free port;
    // getsockname then reads that port back into address. accept is never called, so connections
    // only wait in the backlog of 4.
    int silent = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    ASSERT_EQ(getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);

    // Times out while waiting for the reply's headers.
    EXPECT_EQ(Get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/").error,
              ERROR_INTERNET_TIMEOUT);
    // The headers came; the body never does.
    EXPECT_EQ(Get(stalling.Url("/stall")).error, ERROR_INTERNET_TIMEOUT);
    close(silent);
}

// With the short limits, the 900 ms request limit lets through at most about 900 / 30 = 30 of the
// 200 bytes.
TEST_F(InternetTest, ATrickleEndsAtTheRequestLimitAndASlowDownloadByItsRate) {
    UseShortLimits();
    FakeHttpServer server;
    // A byte every 30 ms comes well within the short idle limit; the whole would take 6 s.
    server.Answer("/trickle", FakeReply::Trickle(std::string(200, 't'), 30));
    Reply reply = Get(server.Url("/trickle"));
    EXPECT_EQ(reply.error, ERROR_INTERNET_TIMEOUT);
    EXPECT_LT(reply.body.size(), 200u);
    // A body that goes to a file has no overall limit, but must bring 1 KiB per period.
    Reply download = Get(server.Url("/trickle"), INTERNET_FLAG_NEED_FILE);
    EXPECT_EQ(download.error, ERROR_INTERNET_TIMEOUT);
    EXPECT_LT(download.body.size(), 200u);
}

TEST_F(InternetTest, AGetFollowsUpToFiveRedirectsOnHttpOnly) {
    FakeHttpServer server;
    server.Answer("/final", FakeReply::Text(200, "arrived"));
    // Builds a chain: /hop1 points at /final and each /hopN points at /hop(N-1). The codes
    // alternate between 302 for odd N and 301 for even N. From /hop5 that makes five redirects,
    // hop5→hop4→hop3→hop2→hop1→final; from /hop6 it makes six, one more than the limit.
    for (int i = 1; i <= 6; ++i) {
        std::string next = i == 1 ? "/final" : "/hop" + std::to_string(i - 1);
        server.Answer("/hop" + std::to_string(i), FakeReply::Redirect(i % 2 ? 302 : 301, next));
    }
    // A relative target: "final" resolved against /relative gives /final.
    server.Answer("/relative", FakeReply::Redirect(307, "final"));
    server.Answer("/file", FakeReply::Redirect(302, "file:///etc/hostname"));
    server.Answer("/ftp", FakeReply::Redirect(302, "ftp://127.0.0.1/x"));

    EXPECT_EQ(Get(server.Url("/hop5")).body, "arrived");
    EXPECT_EQ(Get(server.Url("/relative")).body, "arrived");
    // The sixth redirect is refused, not followed.
    EXPECT_EQ(Get(server.Url("/hop6")).error, ERROR_HTTP_REDIRECT_FAILED);
    // A redirect to a scheme other than http or https is refused with the same error as asking for
    // that scheme directly.
    EXPECT_EQ(Get(server.Url("/file")).error, ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    EXPECT_EQ(Get(server.Url("/ftp")).error, ERROR_INTERNET_UNRECOGNIZED_SCHEME);
    // A GET sent on a connection follows them too.
    EXPECT_EQ(Send("GET", server.Port(), "/hop1", "").body, "arrived");
}

// The 302 is not followed: the reply is the redirect's own body, and the server saw exactly one
// request, the one to /submit.
TEST_F(InternetTest, APostIsNeverRedirected) {
    FakeHttpServer server;
    server.Answer("/submit", FakeReply::Redirect(302, "/elsewhere"));
    Reply reply = Send("POST", server.Port(), "/submit", "a=1");
    EXPECT_EQ(reply.error, ERROR_SUCCESS);
    EXPECT_EQ(reply.body, "moved");
    auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/submit");
}

// Three ways toward an outside host: a direct URL, a redirect from loopback, and a connection
// handle. All three are refused, and a lookup count of zero shows none of them reached a resolver.
TEST_F(InternetTest, TheLoopbackSwitchRefusesOtherHostsBeforeAnyLookup) {
    FakeHttpServer server;
    server.Answer("/away", FakeReply::Redirect(302, "http://example.com/"));
    EXPECT_EQ(Get("http://example.com/").error, ERROR_INTERNET_NAME_NOT_RESOLVED);
    EXPECT_EQ(Get(server.Url("/away")).error, ERROR_INTERNET_NAME_NOT_RESOLVED);
    EXPECT_EQ(InternetConnectA(mSession, "example.com", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP,
                               0, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_NAME_NOT_RESOLVED);
    EXPECT_EQ(port::control::HttpNameLookups(), 0);
}

TEST_F(InternetTest, AProxySettingNeverTakesRequestsForThisMachine) {
    FakeHttpServer server;
    server.Answer("/", FakeReply::Text(200, "direct"));
    // Every proxy variable points at a port with nothing behind it, so any request that went
    // through a proxy would fail to connect.
    std::string proxy = "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort());
    for (const char* name :
         {"http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"}) {
        setenv(name, proxy.c_str(), 1);
    }
    // no_proxy names another host, so it does not exempt 127.0.0.1. Only the rule that requests
    // for this machine go direct can explain the "direct" bodies.
    setenv("no_proxy", "example.org", 1);
    EXPECT_EQ(Get(server.Url("/")).body, "direct");
    EXPECT_EQ(Send("POST", server.Port(), "/", "a=1").body, "direct");
}

TEST_F(InternetTest, ARaisedStopEndsAWaitingCallAtOnce) {
    FakeHttpServer server;
    server.Answer("/stall", FakeReply::StallAfterHeaders());
    // Limits far beyond the test's own time: only the stop can end the wait.
    port::control::SetHttpTimeouts({});
    port::InternetStop stop;
    DWORD error = ERROR_SUCCESS;
    // The stop is set for the worker thread alone, before its call, and cleared after it. error is
    // written in the worker and read only after join.
    std::thread worker([&] {
        port::SetThreadInternetStop(&stop);
        Reply reply = Get(server.Url("/stall"));
        port::SetThreadInternetStop(nullptr);
        error = reply.error;
    });
    // Waiting until the server has the request makes the stop hit a call that is already waiting
    // for the body, not one that has not started.
    ASSERT_TRUE(server.WaitForRequests(1, std::chrono::seconds(10)));
    stop.Raise();
    worker.join();
    EXPECT_EQ(error, ERROR_INTERNET_OPERATION_CANCELLED);
    // Idle again means the cancelled call also gave up its connection to the server.
    EXPECT_TRUE(server.WaitUntilIdle(std::chrono::seconds(10)));
}

TEST_F(InternetTest, HandlesAnswerForTheirKindAndState) {
    FakeHttpServer server;
    server.Answer("/", FakeReply::Text(200, "x"));
    DWORD available = 0;
    char byte;
    DWORD read = 0;

    // A null session gives ERROR_INVALID_HANDLE. A valid handle of the wrong kind (the session for
    // a data query, or the connection for InternetOpenUrlA) gives INCORRECT_HANDLE_TYPE instead.
    EXPECT_EQ(
        InternetConnectA(nullptr, "127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0),
        nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(InternetQueryDataAvailable(mSession, &available, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);

    HINTERNET connection = InternetConnectA(mSession, "127.0.0.1", server.Port(), nullptr, nullptr,
                                            INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(InternetOpenUrlA(connection, server.Url("/").c_str(), nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
    HINTERNET request = HttpOpenRequestA(connection, "GET", "/", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(request, nullptr);
    // Reading before the request is sent is a state error, not a type error.
    EXPECT_FALSE(InternetReadFile(request, &byte, 1, &read));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    // A length of (DWORD)-1 means the header text ends at its NUL. A line without a colon is
    // refused as an invalid parameter.
    EXPECT_FALSE(HttpAddRequestHeadersA(request, "no colon here", static_cast<DWORD>(-1),
                                        HTTP_ADDREQ_FLAG_ADD));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    // The connection closed first: the request keeps what it needs.
    EXPECT_TRUE(InternetCloseHandle(connection));
    ASSERT_TRUE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    // A request can be sent only once.
    EXPECT_FALSE(HttpSendRequestA(request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    EXPECT_EQ(internet_testing::ReadAll(request).body, "x");
    // After the end of the body, a read still succeeds but returns 0 bytes.
    ASSERT_TRUE(InternetReadFile(request, &byte, 1, &read));
    EXPECT_EQ(read, 0u);

    EXPECT_TRUE(InternetCloseHandle(request));
    // Closing twice fails, and so does any later use of the closed handle, both with
    // ERROR_INVALID_HANDLE.
    EXPECT_FALSE(InternetCloseHandle(request));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(InternetReadFile(request, &byte, 1, &read));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(InternetTest, InjectedFailuresAnswerWithTheirError) {
    FakeHttpServer server;
    server.Answer("/", FakeReply::Text(200, "x"));
    // The next InternetConnectA fails with the given code. The identical Send right after
    // succeeding shows the fault was used up after one call.
    port::control::InjectFailure("InternetConnectA", ERROR_INVALID_HANDLE, 1);
    EXPECT_EQ(Send("GET", server.Port(), "/", "").error, ERROR_INVALID_HANDLE);
    EXPECT_EQ(Send("GET", server.Port(), "/", "").body, "x");
    // The failure comes from ReadAll's read, after InternetOpenUrlA and the data query have
    // succeeded.
    port::control::InjectFailure("InternetReadFile", ERROR_INTERNET_CONNECTION_RESET, 1);
    EXPECT_EQ(Get(server.Url("/")).error, ERROR_INTERNET_CONNECTION_RESET);
}

}  // namespace
