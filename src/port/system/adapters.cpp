/*
 * Builds the adapter list for GetAdaptersInfo either from a fake list that tests set or from the
 * kernel's /sys/class/net folders, turning each adapter into a fixed-size IP_ADAPTER_INFO record.
 * CurrentAdapters chooses the source under gFakeLock: a fake list that is set wins; otherwise
 * SystemAdapters reads each interface's address, ifindex and flags files. GetAdaptersInfo then
 * checks the caller's buffer size, copies the records in and chains them through Next.
 * SetFakeAdapters and UseSystemAdapters switch the shared fake list on and off from any thread.
 */
#include "port/system/adapters.h"

#include <net/if.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "port/failinjection.h"
#include "port/system/control.h"
#include "port/system/lasterror.h"

namespace {

std::mutex gFakeLock;
// An empty optional means the system's adapters. An engaged but empty vector means there is no
// adapter, and GetAdaptersInfo answers that with ERROR_NO_DATA.
std::optional<std::vector<port::control::FakeAdapter>> gFakeAdapters;

IP_ADAPTER_INFO MakeRecord(const char* name, DWORD index, const uint8_t* address, size_t length,
                           bool loopback) {
    // The record starts zeroed, so the name stays terminated and the address bytes after
    // AddressLength stay zero.
    IP_ADAPTER_INFO record{};
    // At most 256 characters go into a 260-character array, so the name is always terminated and a
    // longer name is cut.
    std::strncpy(record.AdapterName, name, MAX_ADAPTER_NAME_LENGTH);
    // The length is clamped, so a 10-byte fake address keeps only its first 8 bytes.
    record.AddressLength = static_cast<UINT>(std::min<size_t>(length, MAX_ADAPTER_ADDRESS_LENGTH));
    std::memcpy(record.Address, address, record.AddressLength);
    record.Index = index;
    record.Type = loopback ? MIB_IF_TYPE_LOOPBACK : MIB_IF_TYPE_ETHERNET;
    return record;
}

// The first line of a small text file of the kernel's; empty when it cannot be read.
std::string ReadLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line.substr(0, 64);
}

// "02:fc:00:00:00:01": at most 8 bytes; a byte that is not two hex digits ends the address.
size_t ParseAddress(const std::string& text, uint8_t* address) {
    size_t count = 0;
    // Each byte takes three characters. For "02:fc:00:00:00:01" (17 characters), at takes 0, 3, …
    // 15 and count ends at 6; at 18 the loop stops because 20 exceeds 17.
    for (size_t at = 0; count < MAX_ADAPTER_ADDRESS_LENGTH && at + 2 <= text.size(); at += 3) {
        if (!std::isxdigit(static_cast<unsigned char>(text[at])) ||
            !std::isxdigit(static_cast<unsigned char>(text[at + 1]))) {
            break;
        }
        address[count++] = static_cast<uint8_t>(std::stoul(text.substr(at, 2), nullptr, 16));
        // A separator other than ':' keeps the byte just read but ends the address.
        if (at + 2 < text.size() && text[at + 2] != ':') break;
    }
    return count;
}

// The system's interfaces from /sys/class/net, in the order of their interface index (the order
// the kernel lists them in).
std::vector<IP_ADAPTER_INFO> SystemAdapters() {
    std::vector<IP_ADAPTER_INFO> records;
    std::error_code error;
    // Stepped with an error code: the range form throws when a step fails.
    std::filesystem::directory_iterator folder("/sys/class/net", error);
    for (; !error && folder != std::filesystem::directory_iterator(); folder.increment(error)) {
        const std::filesystem::directory_entry& entry = *folder;
        std::string name = entry.path().filename().string();
        uint8_t address[MAX_ADAPTER_ADDRESS_LENGTH] = {};
        // A file that cannot be read gives an empty line, which means length 0, index 0 and flags
        // 0, so the interface is still listed, as a non-loopback one.
        size_t length = ParseAddress(ReadLine(entry.path() / "address"), address);
        unsigned long index = std::strtoul(ReadLine(entry.path() / "ifindex").c_str(), nullptr, 10);
        // The flags are parsed in base 16, and strtoul accepts a leading 0x in that base.
        unsigned long flags = std::strtoul(ReadLine(entry.path() / "flags").c_str(), nullptr, 16);
        records.push_back(MakeRecord(name.c_str(), static_cast<DWORD>(index), address, length,
                                     (flags & IFF_LOOPBACK) != 0));
    }
    // The sort is stable, so entries with equal indices (both 0 after failed reads, for example)
    // keep the directory's order.
    std::stable_sort(
        records.begin(), records.end(),
        [](const IP_ADAPTER_INFO& a, const IP_ADAPTER_INFO& b) { return a.Index < b.Index; });
    return records;
}

std::vector<IP_ADAPTER_INFO> CurrentAdapters() {
    {
        std::lock_guard<std::mutex> lock(gFakeLock);
        // The fake records are built while the lock is held, and the lock is released before any
        // filesystem scan runs.
        if (gFakeAdapters.has_value()) {
            std::vector<IP_ADAPTER_INFO> records;
            // Fake adapters are numbered 1, 2, 3 and so on, in list order.
            DWORD index = 1;
            for (const port::control::FakeAdapter& fake : *gFakeAdapters) {
                records.push_back(MakeRecord(fake.name.c_str(), index++, fake.address.data(),
                                             fake.address.size(), fake.loopback));
            }
            return records;
        }
    }
    return SystemAdapters();
}

}  // namespace

DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, DWORD* size) {
    if (size == nullptr) return ERROR_INVALID_PARAMETER;
    // An injected failure answers whatever GetLastError holds at that point.
    if (port::ShouldFail("GetAdaptersInfo")) return GetLastError();
    std::vector<IP_ADAPTER_INFO> records = CurrentAdapters();
    if (records.empty()) return ERROR_NO_DATA;
    // For example, three records need 3 * sizeof(IP_ADAPTER_INFO) bytes. A caller that passes
    // *size 0 or a null info learns this size and calls again.
    size_t needed = records.size() * sizeof(IP_ADAPTER_INFO);
    if (info == nullptr || *size < needed) {
        *size = static_cast<DWORD>(needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        info[i] = records[i];
        // Next points into the caller's own buffer, so the chain stays valid only as long as that
        // buffer does.
        info[i].Next = i + 1 < records.size() ? &info[i + 1] : nullptr;
    }
    return ERROR_SUCCESS;
}

namespace port::control {

void SetFakeAdapters(std::vector<FakeAdapter> adapters) {
    std::lock_guard<std::mutex> lock(gFakeLock);
    // This replaces any earlier fake list, and the new list is used from the next GetAdaptersInfo
    // call.
    gFakeAdapters = std::move(adapters);
}

void UseSystemAdapters() {
    std::lock_guard<std::mutex> lock(gFakeLock);
    gFakeAdapters.reset();
}

}  // namespace port::control
