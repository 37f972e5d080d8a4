/*
 * Holds the parts of texture data that do not depend on the device: the copying way to fill a
 * surface from a decoded buffer, the rounding of the allocated size, and the power-of-two helper
 * used for surface sides.
 */
#include "platform/texture/texturedata.h"

bool TTextureData::CreateSurfaceFrom(int side, int surfaceHeight, uint32_t** pixels) {
    // The buffer is copied into the new surface, so *pixels stays with the caller to free.
    if (!CreateSurface(side, surfaceHeight, false)) return false;
    SetPixels(side, surfaceHeight, *pixels);
    return true;
}

void TTextureData::GetAllocatedSize(int* width, int* height) const {
    // Summed in 64 bits: the fields are a device's answer, not bounded here.
    int64_t allocatedWidth = static_cast<int64_t>(mWidth) + 2 * static_cast<int64_t>(mBorderX) + 1;
    int64_t allocatedHeight =
        static_cast<int64_t>(mHeight) + 2 * static_cast<int64_t>(mBorderY) + 1;
    *width = static_cast<int>(allocatedWidth & ~int64_t{1});
    *height = static_cast<int>(allocatedHeight & ~int64_t{1});
}

uint32_t NextPowerOfTwo(uint32_t n) {
    uint32_t power = 2;
    // The cap stops the shift from overflowing. Inputs up to 2 give 2, and 100 gives 128.
    while (power < n && power < 0x80000000u)
        power <<= 1;
    return power;
}
