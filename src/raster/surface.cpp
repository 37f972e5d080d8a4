/*
 * Manages the pixel memory behind a TSurface. Allocate and Wrap both begin with Destroy and set
 * the fields only after their checks pass, so a refused call leaves an empty surface. The
 * deleter's owned flag decides whether releasing the pointer frees it: Allocate sets it for memory
 * from std::aligned_alloc, and Wrap clears it for memory the caller holds.
 */
#include "raster/surface.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace raster {

// Only memory that Allocate took from std::aligned_alloc reaches std::free; a view's pointer is
// left alone.
void TSurface::TFree::operator()(uint8_t* p) const {
    if (owned) std::free(p);
}

bool TSurface::Allocate(int width, int height, TPixelFormat format, int rowAlignment,
                        bool clear) {
    // Destroy comes first, so each refusal below leaves the surface empty instead of holding the
    // old pixels.
    Destroy();
    const TFormatInfo& info = GetFormatInfo(format);
    if (info.bytesPerPixel == 0 || width < 1 || height < 1 || width > kMaxSide ||
        height > kMaxSide || rowAlignment < 1 || rowAlignment > kMaxRowAlignment ||
        !std::has_single_bit(static_cast<unsigned>(rowAlignment))) {
        return false;
    }
    // At most 16384 x 4 + 4095 bytes a row: no overflow in int.
    int pitch = (width * info.bytesPerPixel + rowAlignment - 1) & ~(rowAlignment - 1);
    // The mask rounds up only because rowAlignment is a power of two: 3 pixels of 3 bytes are 9
    // bytes, padded to a pitch of 12 with alignment 4.
    size_t bytes = static_cast<size_t>(pitch) * height;
    // std::aligned_alloc needs a size that is a multiple of the alignment, hence the rounding up
    // to 64.
    size_t rounded = (bytes + 63) & ~static_cast<size_t>(63);
    auto* memory = static_cast<uint8_t*>(std::aligned_alloc(64, rounded));
    if (memory == nullptr) return false;
    // Uncleared, only the rounding past the last row is zeroed: rows totalling 100 bytes in a
    // 128-byte block zero bytes 100..127.
    std::memset(clear ? memory : memory + bytes, 0, clear ? rounded : rounded - bytes);
    mPixels = std::unique_ptr<uint8_t[], TFree>(memory, TFree{true});
    mWidth = width;
    mHeight = height;
    mPitch = pitch;
    mBytesPerPixel = info.bytesPerPixel;
    mFormat = format;
    return true;
}

bool TSurface::Wrap(uint8_t* pixels, int width, int height, int pitch, TPixelFormat format) {
    Destroy();
    const TFormatInfo& info = GetFormatInfo(format);
    if (pixels == nullptr || info.bytesPerPixel == 0 || width < 1 || height < 1 ||
        width > kMaxSide || height > kMaxSide || pitch < width * info.bytesPerPixel) {
        return false;
    }
    mPixels = std::unique_ptr<uint8_t[], TFree>(pixels, TFree{false});
    mWidth = width;
    mHeight = height;
    mPitch = pitch;
    mBytesPerPixel = info.bytesPerPixel;
    mFormat = format;
    return true;
}

void TSurface::Destroy() {
    mPixels.reset();
    // The reset runs while the flag still describes the old memory, so a view's memory is not
    // freed; only after it does the deleter go back to owning.
    mPixels.get_deleter().owned = true;
    mWidth = mHeight = mPitch = mBytesPerPixel = 0;
    mFormat = TPixelFormat::Unknown;
}

}  // namespace raster
