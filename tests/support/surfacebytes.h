// A surface's pixels as bytes, row after row without the pitch's padding: what tests compare
// when two ways of drawing must leave the same picture.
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

}  // namespace testing_support
