#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/prefs/crypt.h"
#include "foundation/settingsmap.h"
#include "online/computerid.h"
#include "online/onlineservices.h"
#include "online/portal.h"
#include "platform/onlinehooks.h"
#include "platform/platform.h"
#include "port/control.h"
#include "port/system/adapters.h"
#include "port/system/control.h"
#include "support/printers.h"

namespace {

TEST(ComputerIdTest, FromAnAddress) {
    const uint8_t zero[8] = {};
    const char expected[] = {64, 66, 64, 67, 64, 68, 64, 69, 64, 70, 64, 71, 64, 72, 64, 73, 0};
    EXPECT_EQ(MakeComputerId(zero), str(expected));

    // Only A0..A5 count: A6 and A7 are copies of A3 and A4.
    const uint8_t a[8] = {0x00, 0x1B, 0x21, 0x3A, 0xC4, 0xFF, 0x12, 0x34};
    const uint8_t b[8] = {0x00, 0x1B, 0x21, 0x3A, 0xC4, 0xFF, 0x99, 0x99};
    str id = MakeComputerId(a);
    EXPECT_EQ(id, MakeComputerId(b));
    ASSERT_EQ(id.Length(), 16u);
    for (unsigned int i = 0; i < 8; ++i) {
        int even = static_cast<unsigned char>(id.GetAt(2 * i));
        int odd = static_cast<unsigned char>(id.GetAt(2 * i + 1));
        EXPECT_GE(even, 64);
        EXPECT_LE(even, 95);
        EXPECT_GE(odd, 66 + static_cast<int>(i));
        EXPECT_LE(odd, 73 + static_cast<int>(i));
    }
    // x = 0x00 ^ 0x1B = 0x1B: 64 + 27, 66 + 0.
    EXPECT_EQ(id.GetAt(0), static_cast<char>(91));
    EXPECT_EQ(id.GetAt(1), static_cast<char>(66));
}

TEST(ComputerIdTest, NeverEmpty) {
    EXPECT_EQ(GetComputerId().Length(), 16u);
}

// The first adapter that tells the machine apart: the loopback interface and an all-zero address
// are passed over.
TEST(ComputerIdTest, FromTheFirstRealAdapter) {
    const std::vector<uint8_t> real = {0x00, 0x1B, 0x21, 0x3A, 0xC4, 0xFF};
    port::control::SetFakeAdapters({
        {"lo", {0, 0, 0, 0, 0, 0}, true},
        {"dummy0", {0, 0, 0, 0, 0, 0}, false},
        {"eth0", real, false},
        {"eth1", {0x02, 0x42, 0xAC, 0x11, 0x00, 0x02}, false},
    });
    uint8_t address[8] = {};
    std::memcpy(address, real.data(), real.size());
    str id = GetComputerId();
    EXPECT_EQ(id, MakeComputerId(address));
    EXPECT_EQ(GetComputerId(), id);
    // A loopback interface with an address counts as loopback all the same.
    port::control::SetFakeAdapters({{"lo", {1, 2, 3, 4, 5, 6}, true}, {"eth0", real, false}});
    EXPECT_EQ(GetComputerId(), id);
}

// No usable adapter: a new GUID's bytes every call.
TEST(ComputerIdTest, WithoutAnAdapterFromAGuid) {
    const struct {
        const char* what;
        std::vector<port::control::FakeAdapter> adapters;
        bool fail;
    } cases[] = {
        {"empty list", {}, false},
        {"only loopback and zeros",
         {{"lo", {0, 0, 0, 0, 0, 0}, true}, {"x", {0, 0}, false}},
         false},
        {"failing call", {{"eth0", {1, 2, 3, 4, 5, 6}, false}}, true},
    };
    for (const auto& c : cases) {
        port::control::SetFakeAdapters(c.adapters);
        if (c.fail) port::control::InjectFailure("GetAdaptersInfo", ERROR_NOT_ENOUGH_MEMORY, -1);
        str first = GetComputerId();
        str second = GetComputerId();
        EXPECT_EQ(first.Length(), 16u) << c.what;
        EXPECT_EQ(second.Length(), 16u) << c.what;
        EXPECT_NE(first, second) << c.what;
        port::control::ClearFailures();
    }
}

// This machine: whenever it has an adapter besides the loopback one with an address, two calls
// agree.
TEST(ComputerIdTest, StableOnThisMachine) {
    std::vector<IP_ADAPTER_INFO> buffer(64);
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(IP_ADAPTER_INFO));
    bool usable = false;
    if (GetAdaptersInfo(buffer.data(), &size) == ERROR_SUCCESS) {
        for (const IP_ADAPTER_INFO* a = buffer.data(); a != nullptr; a = a->Next) {
            bool zero = true;
            for (UINT i = 0; i < a->AddressLength; ++i)
                zero = zero && a->Address[i] == 0;
            usable = usable || (a->Type != MIB_IF_TYPE_LOOPBACK && !zero);
        }
    }
    if (!usable) GTEST_SKIP() << "no adapter with an address here";
    EXPECT_EQ(GetComputerId(), GetComputerId());
}

TEST(PortalModesTest, NoPortalMode) {
    EXPECT_EQ(GetPortalPauseTime(), 0u);
    EXPECT_FALSE(IsZylomMode());
}

// Start-up as the program runs it: the online services registered, then the application object,
// which stores the computer identifier; a cheat code made for that identifier turns cheat mode on.
TEST(OnlineServicesTest, CheatCodeForThisComputer) {
    RegisterOnlineServices();
    EXPECT_FALSE(onlinehooks::ZylomMode());
    EXPECT_EQ(onlinehooks::PortalPauseTime(), 0u);
    TPlatform::SetConfig("encryptionkey", "QuietRiverStone");
    {
        TPlatform app;
        str id = TPlatform::GetConfig("computerid", "");
        ASSERT_EQ(id.Length(), 16u);

        TCrypt crypt("QuietRiverStone");
        std::vector<char> code(
            static_cast<size_t>(crypt.Encrypt(id.c_str(), 16, nullptr, 0, true)));
        crypt.Encrypt(id.c_str(), 16, code.data(), static_cast<int>(code.size()), true);
        TPlatform::SetConfig("cheatcode", code.data());
        EXPECT_EQ(TPlatform::GetConfig("cheatmode", ""), str("1"));

        TPlatform::SetConfig("cheatcode", "2WbL88H5Mm6o1qPXUiK3S+M9Fx2X+F4X");
        EXPECT_EQ(TPlatform::GetConfig("cheatmode", ""), str("0"));
    }
    onlinehooks::Install({});
}

}  // namespace
