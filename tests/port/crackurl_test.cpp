// InternetCrackUrlA: the parts of an address, default ports, and buffers that never overflow.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "port/http/wininet.h"
#include "port/system/lasterror.h"

namespace {

// Buffers of the sizes the program gives, with guard bytes behind them.
struct Cracked {
    static constexpr DWORD kSize = 260;
    static constexpr char kGuard = '\x5A';

    Cracked() {
        std::memset(this, kGuard, sizeof *this);
        parts = URL_COMPONENTSA{};
        parts.dwStructSize = sizeof parts;
        parts.lpszScheme = scheme;
        parts.dwSchemeLength = kSize;
        parts.lpszHostName = host;
        parts.dwHostNameLength = kSize;
        parts.lpszUrlPath = path;
        parts.dwUrlPathLength = kSize;
    }

    bool GuardsIntact() const {
        for (const char* guard : {schemeGuard, hostGuard, pathGuard, extraGuard}) {
            for (int i = 0; i < 16; ++i) {
                if (guard[i] != kGuard) return false;
            }
        }
        return true;
    }

    URL_COMPONENTSA parts;
    char scheme[kSize];
    char schemeGuard[16];
    char host[kSize];
    char hostGuard[16];
    char path[kSize];
    char pathGuard[16];
    char extra[kSize];
    char extraGuard[16];
};

TEST(InternetCrackUrl, SplitsAddressesIntoTheirParts) {
    struct Case {
        const char* url;
        const char* scheme;
        INTERNET_SCHEME nScheme;
        const char* host;
        INTERNET_PORT port;
        const char* path;
    } cases[] = {
        {"http://127.0.0.1/score.php?a=1&b=2", "http", INTERNET_SCHEME_HTTP, "127.0.0.1", 80,
         "/score.php?a=1&b=2"},
        {"https://scores.example/submit", "https", INTERNET_SCHEME_HTTPS, "scores.example", 443,
         "/submit"},
        {"http://host.example:8080", "http", INTERNET_SCHEME_HTTP, "host.example", 8080, "/"},
        {"HTTPS://Host.Example:9/x", "https", INTERNET_SCHEME_HTTPS, "Host.Example", 9, "/x"},
        {"http://[::1]:81/v6", "http", INTERNET_SCHEME_HTTP, "[::1]", 81, "/v6"},
        {"http://user:secret@host.example/p", "http", INTERNET_SCHEME_HTTP, "host.example", 80,
         "/p"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url);
        Cracked cracked;
        ASSERT_TRUE(InternetCrackUrlA(test.url, 0, 0, &cracked.parts));
        EXPECT_STREQ(cracked.scheme, test.scheme);
        EXPECT_EQ(cracked.parts.nScheme, test.nScheme);
        EXPECT_STREQ(cracked.host, test.host);
        EXPECT_EQ(cracked.parts.dwHostNameLength, std::strlen(test.host));
        EXPECT_EQ(cracked.parts.nPort, test.port);
        EXPECT_STREQ(cracked.path, test.path);
        EXPECT_TRUE(cracked.GuardsIntact());
    }
}

TEST(InternetCrackUrl, GivesTheQueryApartWhenAsked) {
    Cracked cracked;
    cracked.parts.lpszExtraInfo = cracked.extra;
    cracked.parts.dwExtraInfoLength = Cracked::kSize;
    char user[16];
    char password[16];
    cracked.parts.lpszUserName = user;
    cracked.parts.dwUserNameLength = sizeof user;
    cracked.parts.lpszPassword = password;
    cracked.parts.dwPasswordLength = sizeof password;
    ASSERT_TRUE(InternetCrackUrlA("http://me:pw@host.example/a/b?x=1#top", 0, 0, &cracked.parts));
    EXPECT_STREQ(cracked.path, "/a/b");
    EXPECT_STREQ(cracked.extra, "?x=1#top");
    EXPECT_STREQ(user, "me");
    EXPECT_STREQ(password, "pw");
    // A length given counts the bytes of the address; the address ends there.
    Cracked shorter;
    ASSERT_TRUE(InternetCrackUrlA("http://host.example/abcdef", 22, 0, &shorter.parts));
    EXPECT_STREQ(shorter.path, "/ab");
}

TEST(InternetCrackUrl, APartLongerThanItsBufferFailsWithoutOverrun) {
    std::string host259(255, 'h');
    host259 += ".com";
    std::string path259 = "/" + std::string(258, 'p');
    struct Case {
        std::string url;
        bool fits;
    } cases[] = {
        {"http://" + host259 + "/", true},
        {"http://" + host259 + "x/", false},
        {"http://h" + path259, true},
        {"http://h" + path259 + "p", false},
        {"http://h/?" + std::string(300, 'q'), false},  // the query stays in the path
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url.size());
        Cracked cracked;
        EXPECT_EQ(InternetCrackUrlA(test.url.c_str(), 0, 0, &cracked.parts) == TRUE, test.fits);
        if (!test.fits) {
            EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        }
        EXPECT_TRUE(cracked.GuardsIntact());
    }
}

TEST(InternetCrackUrl, RefusesWhatIsNotAnHttpAddress) {
    struct Case {
        const char* url;
        DWORD error;
    } cases[] = {
        {"ftp://host.example/", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"file:///etc/hostname", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"http://host.example:99999/", ERROR_INTERNET_INVALID_URL},
        {"http://host.example:0/", ERROR_INTERNET_INVALID_URL},
        {"http://", ERROR_INTERNET_INVALID_URL},
        {"http://host.example/a b", ERROR_INTERNET_INVALID_URL},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.url);
        Cracked cracked;
        EXPECT_FALSE(InternetCrackUrlA(test.url, 0, 0, &cracked.parts));
        EXPECT_EQ(GetLastError(), test.error);
    }
    Cracked wrongSize;
    wrongSize.parts.dwStructSize = 8;
    EXPECT_FALSE(InternetCrackUrlA("http://h/", 0, 0, &wrongSize.parts));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    Cracked noBuffer;
    noBuffer.parts.lpszHostName = nullptr;
    EXPECT_FALSE(InternetCrackUrlA("http://h/", 0, 0, &noBuffer.parts));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
