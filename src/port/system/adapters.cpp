#include "port/system/adapters.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "port/failinjection.h"
#include "port/system/control.h"
#include "port/system/lasterror.h"

namespace {

std::mutex gFakeLock;
std::optional<std::vector<port::control::FakeAdapter>> gFake;

IP_ADAPTER_INFO MakeRecord(const char* name, DWORD index, const uint8_t* address, size_t length,
                           bool loopback) {
    IP_ADAPTER_INFO record{};
    std::strncpy(record.AdapterName, name, MAX_ADAPTER_NAME_LENGTH);
    record.AddressLength = static_cast<UINT>(std::min<size_t>(length, MAX_ADAPTER_ADDRESS_LENGTH));
    std::memcpy(record.Address, address, record.AddressLength);
    record.Index = index;
    record.Type = loopback ? MIB_IF_TYPE_LOOPBACK : MIB_IF_TYPE_ETHERNET;
    return record;
}

// The link-layer entries of the system's interfaces, in its order.
std::vector<IP_ADAPTER_INFO> SystemAdapters() {
    std::vector<IP_ADAPTER_INFO> records;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return records;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
        records.push_back(MakeRecord(entry->ifa_name != nullptr ? entry->ifa_name : "",
                                     static_cast<DWORD>(link->sll_ifindex), link->sll_addr, length,
                                     (entry->ifa_flags & IFF_LOOPBACK) != 0));
    }
    freeifaddrs(list);
    return records;
}

std::vector<IP_ADAPTER_INFO> CurrentAdapters() {
    {
        std::lock_guard<std::mutex> lock(gFakeLock);
        if (gFake.has_value()) {
            std::vector<IP_ADAPTER_INFO> records;
            DWORD index = 1;
            for (const port::control::FakeAdapter& fake : *gFake) {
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
    if (port::ShouldFail("GetAdaptersInfo")) return GetLastError();
    std::vector<IP_ADAPTER_INFO> records = CurrentAdapters();
    if (records.empty()) return ERROR_NO_DATA;
    size_t needed = records.size() * sizeof(IP_ADAPTER_INFO);
    if (info == nullptr || *size < needed) {
        *size = static_cast<DWORD>(needed);
        return ERROR_BUFFER_OVERFLOW;
    }
    for (size_t i = 0; i < records.size(); ++i) {
        info[i] = records[i];
        info[i].Next = i + 1 < records.size() ? &info[i + 1] : nullptr;
    }
    return ERROR_SUCCESS;
}

namespace port::control {

void SetFakeAdapters(std::vector<FakeAdapter> adapters) {
    std::lock_guard<std::mutex> lock(gFakeLock);
    gFake = std::move(adapters);
}

void UseSystemAdapters() {
    std::lock_guard<std::mutex> lock(gFakeLock);
    gFake.reset();
}

}  // namespace port::control
