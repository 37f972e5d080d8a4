/*
 * Keeps a texture's surface as a heap buffer of 0xAARRGGBB pixels, sized the way a device would
 * size it. SizeSurface does the sizing for both ways of making a surface. CreateSurface allocates
 * a zeroed store, while CreateSurfaceFrom takes over a decoder's buffer when its rows already fit
 * and otherwise copies it through the base class. SetPixels, CopyRect, Lock and GetPixel address
 * the store as rows of mSurfaceWidth pixels and do nothing, or fail, without mHasSurface. Clear
 * instead relies on mPixelCount being 0 after Release.
 */
#include "platform/texture/memorytexturedata.h"

#include <algorithm>

#include "platform/draw/renderer.h"
#include "platform/texture/texture.h"

namespace {

// Read by every SizeSurface, so while it is set, CreateSurface and CreateSurfaceFrom fail for
// every texture, not just one.
bool gCreateSurfaceFails = false;

}  // namespace

void TMemoryTextureData::SetCreateSurfaceFails(bool fails) {
    gCreateSurfaceFails = fails;
}

void TMemoryTextureData::Release() {
    mHasSurface = false;
    // Freeing the store and zeroing the count together keep Clear and GetPixels from reaching
    // freed memory.
    mPixels.reset();
    mPixelCount = 0;
}

void TMemoryTextureData::Restore() {
    // An empty image name marks a texture made by CreateSurface. Its remembered image size is used
    // again, and the new store comes back zeroed.
    if (mImageName.Length() == 0)
        CreateSurface(static_cast<int>(mWidth), static_cast<int>(mHeight), true);
    else
        Load(mImageName.c_str(), mMaskName.c_str());
}

bool TMemoryTextureData::SizeSurface(int width, int height) {
    // Released first, so every failing return below leaves no surface rather than the old one.
    Release();
    if (width < 0 || height < 0) return false;
    uint32_t surfaceWidth = static_cast<uint32_t>(width);
    uint32_t surfaceHeight = static_cast<uint32_t>(height);
    mBorderX = 0;
    mBorderY = 0;
    // Only non-square requests are squared; a square request keeps its side even when that side is
    // not a power of two. Example: 100 × 30 gives 128 and 32, a 128 × 128 surface, and borders of
    // 14 and 49.
    if ((mFlags & kSimple) == 0 && TRenderer::GetInstance()->NeedsSquareTextures() &&
        width != height) {
        uint32_t squareSide = std::max(NextPowerOfTwo(surfaceWidth), NextPowerOfTwo(surfaceHeight));
        mBorderX = static_cast<int32_t>((squareSide - surfaceWidth) / 2);
        mBorderY = static_cast<int32_t>((squareSide - surfaceHeight) / 2);
        surfaceWidth = squareSide;
        surfaceHeight = squareSide;
    }
    mWidth = static_cast<uint32_t>(width);
    mHeight = static_cast<uint32_t>(height);
    // The image size is recorded before the test flag is checked, so a forced failure still leaves
    // it set.
    if (gCreateSurfaceFails) return false;
    mSurfaceWidth = surfaceWidth;
    mSurfaceHeight = surfaceHeight;
    return true;
}

bool TMemoryTextureData::CreateSurface(int width, int height, bool clear) {
    (void)clear;  // a new store is always clear
    if (!SizeSurface(width, height)) return false;
    size_t count = static_cast<size_t>(mSurfaceWidth) * mSurfaceHeight;
    // A zero-sized surface allocates nothing and keeps a null store, yet still counts as a surface
    // with no pixels.
    if (count != 0) {
        // calloc: fresh pages come zeroed from the system, with no pass over them.
        mPixels.reset(static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t))));
        // An allocation failure returns with mHasSurface still false from Release.
        if (mPixels == nullptr) return false;
    }
    mPixelCount = count;
    mHasSurface = true;
    return true;
}

bool TMemoryTextureData::CreateSurfaceFrom(int side, int surfaceHeight, uint32_t** pixels) {
    if (!SizeSurface(side, surfaceHeight)) return false;
    // The buffer holds side rows of side pixels; the surface takes it whenever its rows are the
    // buffer's and no more of them, which is every surface the loader asks for.
    if (*pixels == nullptr || side < 1 || mSurfaceWidth != static_cast<uint32_t>(side) ||
        mSurfaceHeight < 1 || mSurfaceHeight > static_cast<uint32_t>(side)) {
        // Any mismatch, such as a squared surface wider than side, goes through the base class. It
        // copies the buffer and leaves *pixels with the caller.
        return TTextureData::CreateSurfaceFrom(side, surfaceHeight, pixels);
    }
    size_t count = static_cast<size_t>(mSurfaceWidth) * mSurfaceHeight;
    uint32_t* store = *pixels;
    // Rows below the surface are let go; a shrink the allocator refuses keeps them.
    if (mSurfaceHeight < static_cast<uint32_t>(side)) {
        // Example: side 64 and surfaceHeight 40, with no square requirement, give a 64 × 40
        // surface, so the 64 × 64 buffer shrinks to 2560 pixels.
        if (auto* fitted = static_cast<uint32_t*>(std::realloc(store, count * sizeof(uint32_t))))
            store = fitted;
    }
    // Nulling *pixels hands over ownership; FreePixels later frees the buffer with free, matching
    // the decoder's malloc.
    mPixels.reset(store);
    *pixels = nullptr;
    mPixelCount = count;
    mHasSurface = true;
    return true;
}

bool TMemoryTextureData::SetPixels(int width, int height, const uint32_t* pixels) {
    if (!mHasSurface || width < 0 || height < 0) return false;
    // Source rows stay width apart even when clipped to the surface, so a source wider than the
    // surface skips its extra columns.
    uint32_t rows = std::min(static_cast<uint32_t>(height), mSurfaceHeight);
    uint32_t columns = std::min(static_cast<uint32_t>(width), mSurfaceWidth);
    for (uint32_t y = 0; y < rows; ++y)
        std::copy_n(pixels + static_cast<size_t>(y) * width, columns,
                    mPixels.get() + static_cast<size_t>(y) * mSurfaceWidth);
    return true;
}

void TMemoryTextureData::CopyRect(int x, int y, const TRect* source,
                                  const std::shared_ptr<TTexture>& target) {
    if (!mHasSurface) return;
    TRect rect = source != nullptr
                     ? *source
                     : TRect{0, 0, static_cast<int>(mWidth), static_cast<int>(mHeight)};
    // The call is recorded before the target is looked at, so copies to the screen or to device
    // textures also appear in GetCopies.
    mCopies.push_back({x, y, source == nullptr, rect, target.get()});
    TMemoryTextureData* into =
        target != nullptr ? dynamic_cast<TMemoryTextureData*>(target->GetData()) : nullptr;
    if (into == nullptr || !into->mHasSurface) return;
    // The rows and columns that lie inside this surface; each lands where it falls in the target.
    int64_t top = std::max<int64_t>(rect.top, 0);
    int64_t left = std::max<int64_t>(rect.left, 0);
    int64_t bottom = std::min<int64_t>(rect.bottom, mSurfaceHeight);
    int64_t right = std::min<int64_t>(rect.right, mSurfaceWidth);
    for (int64_t row = top; row < bottom; ++row) {
        int64_t toY = y + (row - rect.top);
        if (toY < 0 || toY >= into->mSurfaceHeight) continue;
        for (int64_t column = left; column < right; ++column) {
            int64_t toX = x + (column - rect.left);
            if (toX < 0 || toX >= into->mSurfaceWidth) continue;
            into->mPixels[static_cast<size_t>(toY) * into->mSurfaceWidth + toX] =
                mPixels[static_cast<size_t>(row) * mSurfaceWidth + column];
        }
    }
}

void TMemoryTextureData::Clear() {
    std::fill_n(mPixels.get(), mPixelCount, 0u);
}

bool TMemoryTextureData::Lock(uint32_t** pixels, int* pitch) {
    if (!mHasSurface || mLockFails) return false;
    // Counted only past the check, and the pitch handed out is the surface width, which exceeds
    // the image width when the surface was squared.
    ++mLocks;
    *pixels = mPixels.get();
    *pitch = static_cast<int>(mSurfaceWidth);
    return true;
}

void TMemoryTextureData::Unlock() {
    // Counted on every call, whether or not a Lock succeeded.
    ++mUnlocks;
}

uint32_t TMemoryTextureData::GetPixel(uint32_t x, uint32_t y) const {
    // Out-of-range coordinates, or no surface, read as 0 rather than failing.
    if (!mHasSurface || x >= mSurfaceWidth || y >= mSurfaceHeight) return 0;
    return mPixels[static_cast<size_t>(y) * mSurfaceWidth + x];
}
