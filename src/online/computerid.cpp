#include "online/computerid.h"

#include <cstring>
#include <vector>

#include "port/system/adapters.h"
#include "port/system/guid.h"

namespace {

// Room for 16 adapter records.
constexpr size_t kAdapterRecords = 16;

bool IsUsable(const IP_ADAPTER_INFO& adapter) {
    if (adapter.Type == MIB_IF_TYPE_LOOPBACK) return false;
    for (UINT i = 0; i < adapter.AddressLength && i < MAX_ADAPTER_ADDRESS_LENGTH; ++i) {
        if (adapter.Address[i] != 0) return true;
    }
    return false;
}

// The 8 address bytes of the first adapter that tells this machine apart: the loopback interface
// and interfaces without an address (all zeros) would give every machine the same identifier.
bool FirstAdapterAddress(uint8_t address[8]) {
    std::vector<IP_ADAPTER_INFO> buffer(kAdapterRecords);
    DWORD size = static_cast<DWORD>(buffer.size() * sizeof(IP_ADAPTER_INFO));
    DWORD result = GetAdaptersInfo(buffer.data(), &size);
    if (result == ERROR_BUFFER_OVERFLOW && size % sizeof(IP_ADAPTER_INFO) == 0) {
        buffer.resize(size / sizeof(IP_ADAPTER_INFO));
        result = GetAdaptersInfo(buffer.data(), &size);
    }
    if (result != ERROR_SUCCESS) return false;
    for (const IP_ADAPTER_INFO* adapter = buffer.data(); adapter != nullptr;
         adapter = adapter->Next) {
        if (IsUsable(*adapter)) {
            std::memcpy(address, adapter->Address, MAX_ADAPTER_ADDRESS_LENGTH);
            return true;
        }
    }
    return false;
}

}  // namespace

str MakeComputerId(const uint8_t address[8]) {
    uint8_t a[8];
    std::memcpy(a, address, sizeof(a));
    a[6] = a[3];
    a[7] = a[4];
    str id;
    for (int i = 0; i < 8; ++i) {
        uint8_t x = a[i] ^ a[(i + 1) % 8];
        id += static_cast<char>(64 + (x & 31));
        id += static_cast<char>(66 + i + (x >> 5));
    }
    return id;
}

str GetComputerId() {
    uint8_t address[8] = {};
    if (!FirstAdapterAddress(address)) {
        GUID guid{};
        CoCreateGuid(&guid);  // on failure the zeroed GUID still gives a valid text
        std::memcpy(address, &guid, sizeof(address));
    }
    return MakeComputerId(address);
}
