// What the scenes count as a text's ink in a grab: a pixel that differs from the background by
// more than the blending of an edge would.
#pragma once

#include <cstdint>
#include <cstdlib>

namespace uiscreens {

inline bool IsInk(uint32_t argb, uint32_t background) {
    for (int shift : {16, 8, 0}) {
        int have = static_cast<int>((argb >> shift) & 0xFF);
        int want = static_cast<int>((background >> shift) & 0xFF);
        if (std::abs(have - want) > 24) return true;
    }
    return false;
}

}  // namespace uiscreens
