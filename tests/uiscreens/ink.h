// What the scenes count as a text's ink in a grab: a pixel that differs from the background by
// more than the blending of an edge would; and the ink in a box of a grab.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "support/xsession.h"

namespace uiscreens {

inline bool IsInk(uint32_t argb, uint32_t background) {
    for (int shift : {16, 8, 0}) {
        int have = static_cast<int>((argb >> shift) & 0xFF);
        int want = static_cast<int>((background >> shift) & 0xFF);
        if (std::abs(have - want) > 24) return true;
    }
    return false;
}

// A rectangle of a grab, right and bottom excluded.
struct Box {
    int left, top, right, bottom;
};

// The box's pixels of ink on a plain picture of the colour (the part inside the grab).
inline int InkIn(const testing_support::ArgbImage& image, const Box& box, uint32_t background) {
    int ink = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, image.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, image.width); ++x)
            ink += IsInk(image.At(x, y), background) ? 1 : 0;
    }
    return ink;
}

}  // namespace uiscreens
