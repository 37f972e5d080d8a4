// The computer identifier: a 16-character text that tells machines apart for the online services
// and the cheat code, made from 8 bytes of a hardware address: that of the first network adapter
// in the system's order that is not the loopback interface and has an address other than zeros.
// A machine without such an adapter, or whose adapter list cannot be read, gets the bytes of a new
// GUID instead, and so a new identifier every run.
//
// Any thread.
#pragma once

#include <cstdint>

#include "foundation/str.h"

// Never empty, never fails.
str GetComputerId();

// The text for an 8-byte address A0..A7: A6 and A7 are replaced by A3 and A4 (an Ethernet
// address fills only A0..A5); then for each i, x = A[i] ^ A[(i + 1) % 8] gives the characters
// 64 + (x & 31) and 66 + i + (x >> 5).
str MakeComputerId(const uint8_t address[8]);
