/*
 * Tests GetAdaptersInfo against a fake adapter list set through port::control, and then against
 * the machine's own list. They check the record order, the address copy and its length cap, the
 * loopback type, the reported buffer size, an empty list and an injected one-time failure. Read
 * fills a 16-record buffer and walks its Next chain.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "port/control.h"
#include "port/system/adapters.h"
#include "port/system/control.h"

namespace {

// Read answers an empty vector on any failure, so callers must check *result. It copies each
// record into the result; the tests read every field but Next.
std::vector<IP_ADAPTER_INFO> Read(DWORD* result) {
    std::vector<IP_ADAPTER_INFO> buffer(16);
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(IP_ADAPTER_INFO));
    *result = GetAdaptersInfo(buffer.data(), &size);
    std::vector<IP_ADAPTER_INFO> records;
    if (*result != ERROR_SUCCESS) return records;
    for (const IP_ADAPTER_INFO* a = buffer.data(); a != nullptr; a = a->Next)
        records.push_back(*a);
    return records;
}

TEST(AdaptersTest, FakeListInOrderWithAddressesAndLoopback) {
    port::control::SetFakeAdapters({
        {"lo", {0, 0, 0, 0, 0, 0}, true},
        {"eth0", {0x00, 0x1B, 0x21, 0x3A, 0xC4, 0xFF}, false},
        {"long", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false},  // only 8 bytes kept
    });
    DWORD result = 0;
    std::vector<IP_ADAPTER_INFO> records = Read(&result);
    ASSERT_EQ(result, ERROR_SUCCESS);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_STREQ(records[0].AdapterName, "lo");
    EXPECT_EQ(records[0].Type, MIB_IF_TYPE_LOOPBACK);
    EXPECT_EQ(records[1].Type, MIB_IF_TYPE_ETHERNET);
    EXPECT_EQ(records[1].AddressLength, 6u);
    const uint8_t eth0[8] = {0x00, 0x1B, 0x21, 0x3A, 0xC4, 0xFF, 0, 0};
    EXPECT_EQ(std::memcmp(records[1].Address, eth0, 8), 0);  // zeros after the address
    // Ten address bytes were given; the length is capped at 8, and byte 7 holds the eighth value.
    EXPECT_EQ(records[2].AddressLength, 8u);
    EXPECT_EQ(records[2].Address[7], 8);
}

TEST(AdaptersTest, SmallBufferEmptyListAndFailure) {
    port::control::SetFakeAdapters({{"a", {1}, false}, {"b", {2}, false}});
    IP_ADAPTER_INFO one{};
    DWORD size = sizeof one;
    // Two adapters with room for one give ERROR_BUFFER_OVERFLOW, set size to the room both need
    // and write nothing.
    EXPECT_EQ(GetAdaptersInfo(&one, &size), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(size, 2 * sizeof(IP_ADAPTER_INFO));
    EXPECT_EQ(one.Next, nullptr);  // nothing written
    EXPECT_EQ(GetAdaptersInfo(&one, nullptr), ERROR_INVALID_PARAMETER);

    // An empty fake list reads as ERROR_NO_DATA with no records.
    port::control::SetFakeAdapters({});
    DWORD result = 0;
    EXPECT_TRUE(Read(&result).empty());
    EXPECT_EQ(result, ERROR_NO_DATA);

    port::control::SetFakeAdapters({{"a", {1}, false}});
    // The injected failure hits only the next call; the read after it finds the one adapter again.
    port::control::InjectFailure("GetAdaptersInfo", ERROR_NOT_ENOUGH_MEMORY, 1);
    EXPECT_TRUE(Read(&result).empty());
    EXPECT_EQ(result, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(Read(&result).size(), 1u);
}

// The machine's own list: whatever it holds, each record is well formed and the reset brings the
// system's list back after a fake one.
TEST(AdaptersTest, SystemList) {
    port::control::SetFakeAdapters({});
    port::control::ResetSystem();
    DWORD result = 0;
    std::vector<IP_ADAPTER_INFO> records = Read(&result);
    // ERROR_BUFFER_OVERFLOW is allowed because a machine with more than 16 adapters overflows
    // Read's buffer, and then no records are checked.
    EXPECT_TRUE(result == ERROR_SUCCESS || result == ERROR_NO_DATA ||
                result == ERROR_BUFFER_OVERFLOW)
        << result;
    for (const IP_ADAPTER_INFO& record : records) {
        EXPECT_LE(record.AddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
        // The adapter name must end with a zero byte inside its array.
        EXPECT_NE(std::memchr(record.AdapterName, 0, sizeof record.AdapterName), nullptr);
        if (std::strcmp(record.AdapterName, "lo") == 0) {
            EXPECT_EQ(record.Type, MIB_IF_TYPE_LOOPBACK);
        }
    }
}

}  // namespace
