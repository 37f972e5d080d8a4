// TSimpleHttp: the form encoding, and requests against the test server, one row for each way a
// request can go.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/file/fileindex.h"
#include "port/http/wininet.h"
#include "simplehttpfixture.h"
#include "support/tempdir.h"

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// True under AddressSanitizer or ThreadSanitizer, detected through GCC's predefined macros here
// and through Clang's __has_feature below; the reply-cap test then skips its peak-memory bound.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
// A compiler with neither the GCC macros nor __has_feature counts as unsanitized.
constexpr bool kSanitized = false;
#endif

// The process's peak resident memory so far, in bytes (VmHWM).
size_t PeakMemory() {
    std::string status = testing_support::ReadFileBytes("/proc/self/status");
    size_t at = status.find("VmHWM:");
    // VmHWM is given in kB, so the number after the 6-character label is parsed (strtoull skips
    // the spaces) and scaled by 1024, e.g. "VmHWM:   52340 kB" gives 53596160; a missing field
    // gives 0.
    return at == std::string::npos ? 0 : std::strtoull(status.c_str() + at + 6, nullptr, 10) * 1024;
}

using simplehttp_testing::SimpleHttpTest;
using simplehttp_testing::WaitForEnd;
using testing_support::FakeReply;

TEST(EncodeFormValue, EncodesExactlyTheTwentyFourBytes) {
    // Exactly these 24 printable characters are escaped; every other byte from 1 to 255, letters,
    // control bytes and bytes above 127 alike, must come back unchanged.
    const std::string encoded = " \"#$%&+,/:;<=>?@[\\]^`{|}";
    // Byte 0 is skipped, since it would end the one-character C string.
    for (int byte = 1; byte <= 255; ++byte) {
        char value[2] = {static_cast<char>(byte), '\0'};
        std::string expected = value;
        if (encoded.find(static_cast<char>(byte)) != std::string::npos) {
            char escape[4];
            // "%%%02X" gives an upper-case two-digit escape, e.g. byte 38 ('&') becomes "%26"; the
            // 4-byte buffer holds its three characters and the NUL.
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            expected = escape;
        }
        EXPECT_EQ(std::string(EncodeFormValue(value).c_str()), expected) << "byte " << byte;
    }
    EXPECT_STREQ(EncodeFormValue("a b&c").c_str(), "a%20b%26c");
    EXPECT_STREQ(EncodeFormValue("").c_str(), "");
    // A null pointer encodes like the empty string.
    EXPECT_STREQ(EncodeFormValue(nullptr).c_str(), "");
}

TEST_F(SimpleHttpTest, APostSendsItsFieldsAsTheBody) {
    mServer.Answer("/submit", FakeReply::Text(200, "ok"));
    TSimpleHttp http;
    // A fresh object with no request yet reports kFailed and has no reply.
    EXPECT_EQ(http.GetState(), TSimpleHttp::kFailed);
    EXPECT_EQ(http.GetReply(), nullptr);
    http.SetUrl(mServer.Url("/submit").c_str(), true, nullptr);
    http.AddField("name", "a b&c");
    http.AddField("score", 42);
    http.AddField("empty", "");
    // Control and high bytes in a name or value reach the body unescaped, as the byte loop of the
    // encoding test requires.
    http.AddField("raw\x01", "\x01\x7E\xFF");
    http.Send(1);
    ASSERT_EQ(WaitForEnd(http), TSimpleHttp::kDone);
    EXPECT_STREQ(http.GetReply(), "ok");

    auto requests = mServer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/submit");
    // Fields join in the order added as name=value pairs separated by '&'; an integer prints in
    // decimal, and an empty value leaves "empty=".
    EXPECT_EQ(requests[0].body, "name=a%20b%26c&score=42&empty=&raw\x01=\x01\x7E\xFF");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].Header("User-Agent"), "bvlib");
}

TEST_F(SimpleHttpTest, AGetPutsItsFieldsInTheAddress) {
    mServer.Answer("/get", FakeReply::Text(200, "got"));
    TSimpleHttp http;
    http.SetUrl(mServer.Url("/get").c_str(), false, nullptr);
    http.AddField("a", "x y");
    http.AddField("b", -7);
    http.Send(1);
    ASSERT_EQ(WaitForEnd(http), TSimpleHttp::kDone);
    EXPECT_STREQ(http.GetReply(), "got");
    auto requests = mServer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // A GET puts the same encoded pairs after a '?' in the target, a negative number keeps its
    // sign, and no body is sent.
    EXPECT_EQ(requests[0].target, "/get?a=x%20y&b=-7");
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(SimpleHttpTest, EachReplyEndsInItsState) {
    std::string page = "<html><body>Internal error</body></html>";
    std::string text = testing_support::HugeBody(200000);
    mServer.Answer("/empty", FakeReply::Text(200, ""));
    // A 500 still ends in kDone with the page as the reply: the status alone does not fail a
    // request.
    mServer.Answer("/error", FakeReply::Text(500, page, "text/html"));
    mServer.Answer("/chunked", FakeReply::Chunked(text, 1000));
    mServer.Answer("/stall", FakeReply::StallAfterHeaders());
    // Each byte well within the short idle limit; the whole would take 10 s, far past the short
    // limit for the request.
    mServer.Answer("/trickle", FakeReply::Trickle(std::string(200, 't'), 50));
    mServer.Answer("/cut", FakeReply::CutBody(text, 1000));
    mServer.Answer("/moved", FakeReply::Redirect(302, "/other"));
    // A redirect to a file: URL ends in failure, not in a reply read from the local file.
    mServer.Answer("/file", FakeReply::Redirect(302, "file:///etc/hostname"));
    mServer.Answer("/other", FakeReply::Text(200, "other"));
    // The program's buffers hold a path of 259 characters; a longer one is never sent.
    std::string longest = "/" + std::string(258, 'p');
    std::string tooLong = longest + "p";
    mServer.Answer(longest, FakeReply::Text(200, "long"));
    mServer.Answer(tooLong, FakeReply::Text(200, "too long"));
    // state is the expected end state, reply the expected text, and endsByALimit picks the short
    // limits for a case that can end only by one.
    struct Case {
        std::string path;
        bool post;
        int state;
        const char* reply;  // null: none
        bool endsByALimit = false;
    } cases[] = {
        {"/empty", true, TSimpleHttp::kDone, ""},
        {"/error", true, TSimpleHttp::kDone, page.c_str()},
        {"/chunked", false, TSimpleHttp::kDone, text.c_str()},
        {"/stall", true, TSimpleHttp::kFailed, nullptr, true},
        {"/trickle", false, TSimpleHttp::kFailed, nullptr, true},
        {"/cut", true, TSimpleHttp::kFailed, nullptr},
        // A POST is never redirected: the 302 is the reply.
        {"/moved", true, TSimpleHttp::kDone, "moved"},
        {"/file", false, TSimpleHttp::kFailed, nullptr},
        {longest, true, TSimpleHttp::kDone, "long"},
        {tooLong, true, TSimpleHttp::kFailed, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.path);
        // Every other case takes the standard limits again, so short limits set by an earlier case
        // never cut off a slow but working reply.
        if (test.endsByALimit) {
            UseShortLimits();
        } else {
            port::control::SetHttpTimeouts({});
        }
        TSimpleHttp http;
        http.SetUrl(mServer.Url(test.path).c_str(), test.post, nullptr);
        http.Send(1);
        EXPECT_EQ(WaitForEnd(http), test.state);
        if (test.reply == nullptr) {
            EXPECT_EQ(http.GetReply(), nullptr);
        } else {
            ASSERT_NE(http.GetReply(), nullptr);
            EXPECT_TRUE(std::strcmp(http.GetReply(), test.reply) == 0);
        }
    }
    // Neither the 302's target nor the 260-character path reached the server: the POST did not
    // follow the redirect and the over-long path was refused before sending.
    for (const auto& request : mServer.Requests()) {
        EXPECT_NE(request.path, "/other");
        EXPECT_NE(request.path, tooLong);
    }
}

TEST_F(SimpleHttpTest, NoServerFailsAndLogsTheConnection) {
    // A local port with no listener, so connecting fails with ERROR_INTERNET_CANNOT_CONNECT.
    std::string url = "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/";
    TSimpleHttp http;
    http.SetUrl(url.c_str(), true, nullptr);
    http.Send(1);
    EXPECT_EQ(WaitForEnd(http), TSimpleHttp::kFailed);
    http.SetUrl(url.c_str(), false, nullptr);
    http.Send(1);
    EXPECT_EQ(WaitForEnd(http), TSimpleHttp::kFailed);
    std::string refused = std::to_string(ERROR_INTERNET_CANNOT_CONNECT);
    // The POST path logs its failure under "POST" and the GET path under "InternetOpenUrl", each
    // with the error code, one line apiece.
    EXPECT_EQ(mLog.Messages(),
              (std::vector<std::string>{"Error creating connection (POST) " + refused,
                                        "Error creating connection (InternetOpenUrl) " + refused}));
}

TEST_F(SimpleHttpTest, AReplyOverTheCapFailsWithoutGrowingFurther) {
    // The server offers 1 GiB; the reader has to stop at its 8 MiB cap long before that.
    mServer.Answer("/endless", FakeReply::Huge(size_t{1} << 30));
    size_t peakBefore = PeakMemory();
    TSimpleHttp http;
    http.SetUrl(mServer.Url("/endless").c_str(), true, nullptr);
    http.Send(1);
    EXPECT_EQ(WaitForEnd(http), TSimpleHttp::kFailed);
    EXPECT_EQ(http.GetReply(), nullptr);
    // The reply at its cap, the port's buffer and the server's blocks; the sanitizers' own
    // bookkeeping would swamp the figure.
    if (!kSanitized) {
        // Growth under 20 MiB holds the cap plus buffers; reading the whole gigabyte would go far
        // past it.
        EXPECT_LT(PeakMemory() - peakBefore, size_t{20} << 20);
    }
    // The server's count of bytes sent is read only once it has gone idle.
    ASSERT_TRUE(mServer.WaitUntilIdle(std::chrono::seconds(10)));
    // The reader stopped at 8 MiB: what the server got out is that and what the sockets hold.
    EXPECT_LT(mServer.Requests()[0].bytesSent, size_t{24} << 20);
    auto log = mLog.Messages();
    ASSERT_EQ(log.size(), 1u);
    // 8388608 bytes is the 8 MiB cap; exactly one log line is written for it.
    EXPECT_EQ(log[0], "HTTP reply larger than 8388608 bytes, transfer stopped");
}

TEST_F(SimpleHttpTest, ADownloadGoesToItsFile) {
    std::string body = testing_support::HugeBody(300000);
    mServer.Answer("/file.bin", FakeReply::Text(200, body, "application/octet-stream"));
    testing_support::TempDir dir;
    // "user:" paths resolve under the user data root, here the temporary directory, so
    // "user:file.bin" lands at the directory's file.bin.
    SetUserDataRoot(dir.Path().c_str());
    TSimpleHttp http;
    http.SetUrl(mServer.Url("/file.bin").c_str(), false, "user:file.bin");
    http.Send(1);
    ASSERT_EQ(WaitForEnd(http), TSimpleHttp::kDone);
    // With a file target the body goes to disk and GetReply stays null.
    EXPECT_EQ(http.GetReply(), nullptr);
    EXPECT_TRUE(testing_support::ReadFileBytes(dir.File("file.bin")) == body);

    // A folder that is a file cannot hold the download.
    ASSERT_TRUE(testing_support::WriteFileBytes(dir.File("plain"), "x"));
    // The same object is reused; a target whose folder is a plain file cannot be created, which
    // ends in kFileFailed, a state apart from kFailed.
    http.SetUrl(mServer.Url("/file.bin").c_str(), true, "user:plain/file.bin");
    http.Send(1);
    EXPECT_EQ(WaitForEnd(http), TSimpleHttp::kFileFailed);
}

TEST_F(SimpleHttpTest, OnlyALowerCaseSchemeMeansHttps) {
    mServer.Answer("/upper", FakeReply::Text(200, "plain"));
    std::string url = mServer.Url("/upper");
    // The port stays the plain-HTTP one, so success here shows the upper-case scheme did not
    // switch to TLS.
    url.replace(0, 4, "HTTPS");  // "http://..." to "HTTPS://..."
    TSimpleHttp http;
    http.SetUrl(url.c_str(), true, nullptr);
    http.Send(1);
    ASSERT_EQ(WaitForEnd(http), TSimpleHttp::kDone);
    EXPECT_STREQ(http.GetReply(), "plain");
}

TEST_F(SimpleHttpTest, SetUrlDuringATransferDiscardsItsReply) {
    mServer.Answer("/stall", FakeReply::StallAfterHeaders());
    TSimpleHttp http;
    http.SetUrl(mServer.Url("/stall").c_str(), true, nullptr);
    http.Send(1);
    // Waiting until the server holds the request makes sure the transfer is under way, not just
    // queued, when SetUrl is called again.
    ASSERT_TRUE(mServer.WaitForRequests(1, std::chrono::seconds(10)));
    EXPECT_EQ(http.GetState(), TSimpleHttp::kRunning);
    EXPECT_EQ(http.GetReply(), nullptr);
    // A second SetUrl abandons the running transfer: the state drops to kFailed at once and no
    // reply is kept.
    http.SetUrl(mServer.Url("/stall").c_str(), true, nullptr);
    EXPECT_EQ(http.GetState(), TSimpleHttp::kFailed);
    EXPECT_EQ(http.GetReply(), nullptr);
    // The abandoned worker leaves at once, long before the idle limit.
    EXPECT_TRUE(mServer.WaitUntilIdle(std::chrono::seconds(10)));
}

TEST_F(SimpleHttpTest, AnInvalidSessionIsReopenedOnce) {
    mServer.Answer("/", FakeReply::Text(200, "again"));
    TSimpleHttp http;
    // The next call to InternetConnectA fails once with ERROR_INVALID_HANDLE; the request reopens
    // its session, retries and still succeeds.
    port::control::InjectFailure("InternetConnectA", ERROR_INVALID_HANDLE, 1);
    ASSERT_EQ(Post(http, "/"), TSimpleHttp::kDone);
    EXPECT_STREQ(http.GetReply(), "again");
    // The same single failure on the GET path, through InternetOpenUrlA.
    port::control::InjectFailure("InternetOpenUrlA", ERROR_INVALID_HANDLE, 1);
    http.SetUrl(mServer.Url("/").c_str(), false, nullptr);
    http.Send(1);
    ASSERT_EQ(WaitForEnd(http), TSimpleHttp::kDone);
    EXPECT_STREQ(http.GetReply(), "again");
    // Twice invalid: no third try.
    port::control::InjectFailure("InternetConnectA", ERROR_INVALID_HANDLE, 2);
    EXPECT_EQ(Post(http, "/"), TSimpleHttp::kFailed);
    // Only the final failure is logged, with code 6 (ERROR_INVALID_HANDLE); the two recovered
    // failures above leave no log line.
    EXPECT_EQ(mLog.Messages(), std::vector<std::string>{"Error creating connection (POST) 6"});
}

TEST_F(SimpleHttpTest, AFailedReadFailsTheRequest) {
    mServer.Answer("/", FakeReply::Text(200, "never read"));
    // A read failing after the connection has answered fails the whole request, with no partial
    // reply.
    port::control::InjectFailure("InternetReadFile", ERROR_INTERNET_CONNECTION_RESET, 1);
    TSimpleHttp http;
    EXPECT_EQ(Post(http, "/"), TSimpleHttp::kFailed);
    EXPECT_EQ(http.GetReply(), nullptr);
}

TEST_F(SimpleHttpTest, OtherHostsNeverLeaveThisMachine) {
    mServer.Answer("/away", FakeReply::Redirect(302, "http://example.com/"));
    TSimpleHttp http;
    http.SetUrl("http://example.com/", false, nullptr);
    http.Send(1);
    EXPECT_EQ(WaitForEnd(http), TSimpleHttp::kFailed);
    http.SetUrl(mServer.Url("/away").c_str(), false, nullptr);
    http.Send(1);
    EXPECT_EQ(WaitForEnd(http), TSimpleHttp::kFailed);
    // No name lookup took place for either the direct URL or the redirect to the other host.
    EXPECT_EQ(port::control::HttpNameLookups(), 0);
}

}  // namespace
