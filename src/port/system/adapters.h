// The network adapters' hardware addresses, as the computer identifier reads them: one record per
// interface in the system's order (/sys/class/net, by interface index), each with its name, index,
// hardware address (up to 8 bytes, zeros after its length) and type, the loopback interface
// marked as such. Tests replace the list, or make the call fail, through the control plane
// (port/system/control.h, port/control.h's failure injection under "GetAdaptersInfo").
//
// Any thread may call it.
#pragma once

#include "port/win32types.h"

constexpr UINT MAX_ADAPTER_ADDRESS_LENGTH = 8;
constexpr UINT MAX_ADAPTER_NAME_LENGTH = 256;
// Adapter types.
constexpr UINT MIB_IF_TYPE_OTHER = 1;
constexpr UINT MIB_IF_TYPE_ETHERNET = 6;
constexpr UINT MIB_IF_TYPE_LOOPBACK = 24;

constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
constexpr DWORD ERROR_NO_DATA = 232;

struct IP_ADAPTER_INFO {
    // The next record in the caller's buffer; null for the last.
    IP_ADAPTER_INFO* Next;
    char AdapterName[MAX_ADAPTER_NAME_LENGTH + 4];
    UINT AddressLength;
    BYTE Address[MAX_ADAPTER_ADDRESS_LENGTH];
    DWORD Index;
    UINT Type;
};

// Fills the buffer of *size bytes with the records, chained through Next, and answers
// ERROR_SUCCESS. A buffer too small for them all: ERROR_BUFFER_OVERFLOW, *size set to the bytes
// needed, nothing written. No adapter: ERROR_NO_DATA. A null size: ERROR_INVALID_PARAMETER.
DWORD GetAdaptersInfo(IP_ADAPTER_INFO* info, DWORD* size);
