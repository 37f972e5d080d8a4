// A surface's pixels as bytes, row after row without the pitch's padding, and a surface filled
// with a pattern: what tests compare when two ways of drawing must leave the same picture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "port/display/ddraw.h"

namespace testing_support {

inline std::vector<uint8_t> SurfaceBytes(IDirectDrawSurface7* surface) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    if (desc.lpSurface == nullptr) return {};
    const size_t row = desc.dwWidth * (desc.ddpfPixelFormat.dwRGBBitCount / 8);
    std::vector<uint8_t> bytes(row * desc.dwHeight);
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        std::memcpy(&bytes[y * row], static_cast<uint8_t*>(desc.lpSurface) + y * desc.lPitch, row);
    surface->Unlock(nullptr);
    return bytes;
}

// Fills every byte of the surface's rows with byte(x, y), x counting bytes along the row;
// answers the length of a row in bytes (0 when the surface cannot be locked).
inline size_t FillSurfaceBytes(IDirectDrawSurface7* surface, uint8_t (*byte)(size_t x, size_t y)) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    if (desc.lpSurface == nullptr) return 0;
    const size_t row = desc.dwWidth * (desc.ddpfPixelFormat.dwRGBBitCount / 8);
    for (DWORD y = 0; y < desc.dwHeight; ++y)
        for (size_t x = 0; x < row; ++x)
            static_cast<uint8_t*>(desc.lpSurface)[y * desc.lPitch + x] = byte(x, y);
    surface->Unlock(nullptr);
    return row;
}

}  // namespace testing_support
