// TDxTextureData's pixels in and out: uploads (D3DX for its own textures, else the rasterizer's
// write-in over the locked memory), read-back, and the lock with its shadow for formats other
// than A8R8G8B8. Copies never pass the surface as the device made it, whatever the caller's
// buffer size.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/display/displayrecord.h"
#include "platform/display/dxerror.h"
#include "platform/display/dxtexturedata.h"
#include "platform/display/lockedview.h"
#include "platform/platformdata.h"
#include "port/display/pixelformats.h"
#include "port/keptblocks.h"
#include "raster/surfaceops.h"

namespace {

// Shadows of a few large textures locked one after another (a lock of a small one takes its
// memory from the allocator).
constexpr size_t kMostKeptShadows = 4;
// The constant 16 << 20 is 16 MiB and 128 << 10 is 128 KiB; together with the count of 4, they are
// the three arguments given to the KeptBlocks constructor below.
constexpr size_t kMostKeptShadowBytes = size_t{16} << 20;
constexpr size_t kSmallestKeptShadow = size_t{128} << 10;

// The pool is created on first use and never deleted. A shadow that is released late, through
// TShadowGive, therefore still finds a live object.
port::KeptBlocks& TheShadowBlocks() {
    static port::KeptBlocks* blocks =
        new port::KeptBlocks(kMostKeptShadows, kMostKeptShadowBytes, kSmallestKeptShadow);
    return *blocks;
}

// Only an exact 32-bit layout with all four masks as shown counts. A format with a zero alpha
// mask, or a 16-bit format, takes the shadow path in Lock.
bool IsA8R8G8B8(const DDPIXELFORMAT& format) {
    return format.dwRGBBitCount == 32 && format.dwRBitMask == 0x00FF0000 &&
           format.dwGBitMask == 0x0000FF00 && format.dwBBitMask == 0x000000FF &&
           format.dwRGBAlphaBitMask == 0xFF000000;
}

}  // namespace

// The pixels are row-major, width per row. Only the overlap with the surface is written: a 300×200
// buffer into a 256×256 surface writes 256 columns and 200 rows. The source stride stays 300, so
// the last 44 pixels of each row are skipped.
bool TDxTextureData::SetPixels(int width, int height, const uint32_t* pixels) {
    if (mSurface == nullptr || pixels == nullptr || width < 1 || height < 1) return false;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    HRESULT result = mSurface->GetSurfaceDesc(&desc);
    if (FAILED(result)) {
        LOG_DX_ERROR(result);
        return false;
    }
    int columns = std::min(width, static_cast<int>(desc.dwWidth));
    int rows = std::min(height, static_cast<int>(desc.dwHeight));

    if (mMadeByD3DX) {
        TPlatformData* display = TPlatformData::GetInstance();
        IDirect3DDevice7* device = display != nullptr ? display->GetRecord()->mDevice : nullptr;
        bool mipmaps = mMipRequest != 0;
        RECT area{0, 0, columns, rows};
        // The pitch is the caller's width in bytes, not the cropped width. A nonzero mMipRequest
        // asks D3DX for the default level count with linear filtering. Otherwise it asks for 0
        // levels with point filtering.
        result = D3DXLoadTextureFromMemory(
            device, mSurface, mipmaps ? D3DX_DEFAULT : 0, const_cast<uint32_t*>(pixels), nullptr,
            D3DX_SF_A8R8G8B8, static_cast<DWORD>(width) * 4, &area,
            mipmaps ? D3DX_FILTER_LINEAR : D3DX_FILTER_POINT);
        if (FAILED(result)) {
            LOG_DX_ERROR(result);
            return false;
        }
        return true;
    }

    TLockedView locked(mSurface);
    if (!locked.IsUsable()) return false;
    raster::TSurface& view = locked.View();
    // Alpha is forced only for a texture without kHasAlpha whose surface format actually holds
    // alpha bits. With no alpha bits in the format, the pixels go in unchanged.
    bool forceAlpha = (mFlags & kHasAlpha) == 0 &&
                      raster::GetFormatInfo(view.Format()).alphaMask != 0;
    if (!forceAlpha) {
        raster::WritePixels(view, TRect{0, 0, columns, rows}, pixels, width);
        return true;
    }
    // Without the alpha flag every alpha bit is set.
    std::vector<uint32_t> row(static_cast<size_t>(columns));
    // Rows go through one scratch row of columns pixels, so the caller's const buffer is never
    // modified.
    for (int y = 0; y < rows; ++y) {
        const uint32_t* from = pixels + static_cast<size_t>(y) * width;
        for (int x = 0; x < columns; ++x) row[x] = from[x] | 0xFF000000u;
        raster::WritePixels(view, TRect{0, y, columns, y + 1}, row.data(), columns);
    }
    return true;
}

// The buffer must hold width × height pixels, and every one of them is written. Example: width 300
// over a 256-wide surface zeroes the last 44 of each copied row first.
bool TDxTextureData::ReadPixels(int width, int height, uint32_t* pixels) {
    if (mSurface == nullptr || pixels == nullptr || width < 1 || height < 1) return false;
    TLockedView locked(mSurface);
    if (!locked.IsUsable()) return false;
    raster::TSurface& view = locked.View();
    int columns = std::min(width, view.Width());
    int rows = std::min(height, view.Height());
    // What lies beyond the surface reads as transparent black; the rest is copied over.
    if (columns < width) {
        for (int y = 0; y < rows; ++y)
            std::fill_n(pixels + static_cast<size_t>(y) * width + columns, width - columns, 0u);
    }
    // This zeroes the rows past the surface's height. The range is empty when the surface is at
    // least height rows tall.
    std::fill(pixels + static_cast<size_t>(rows) * width,
              pixels + static_cast<size_t>(height) * width, 0u);
    raster::ReadPixels(view, TRect{0, 0, columns, rows}, pixels, width);
    // The forced alpha covers only the copied area, so the padding stays transparent black.
    if ((mFlags & kHasAlpha) == 0) {
        for (int y = 0; y < rows; ++y) {
            uint32_t* row = pixels + static_cast<size_t>(y) * width;
            for (int x = 0; x < columns; ++x) row[x] |= 0xFF000000u;
        }
    }
    return true;
}

// Only one lock is open at a time, either direct or shadowed, and each must be closed by Unlock. A
// direct lock returns the pitch in pixels: an lPitch of 1024 bytes gives 256.
bool TDxTextureData::Lock(uint32_t** pixels, int* pitch) {
    if (mSurface == nullptr || pixels == nullptr || pitch == nullptr || mLockedDirectly ||
        mShadow != nullptr) {
        return false;
    }
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    HRESULT result = mSurface->GetSurfaceDesc(&desc);
    if (FAILED(result)) {
        LOG_DX_ERROR(result);
        return false;
    }
    if (IsA8R8G8B8(desc.ddpfPixelFormat)) {
        desc.dwSize = sizeof desc;
        result = mSurface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
        if (FAILED(result)) {
            LOG_DX_ERROR(result);
            return false;
        }
        mLockedDirectly = true;
        *pixels = static_cast<uint32_t*>(desc.lpSurface);
        *pitch = desc.lPitch / 4;
        return true;
    }
    size_t count = static_cast<size_t>(mSurfaceWidth) * mSurfaceHeight;
    // A zero size is refused before any memory is taken.
    if (count == 0) return false;
    // ReadPixels writes all of it.
    const size_t bytes = count * sizeof(uint32_t);
    port::KeptBlock memory = TheShadowBlocks().Take(bytes);
    if (memory == nullptr) return false;
    // The deleter keeps the byte count so that the block goes back to the pool with the same size
    // it was taken with.
    mShadow = std::unique_ptr<uint32_t[], TShadowGive>(static_cast<uint32_t*>(memory.release()),
                                                        TShadowGive{bytes});
    if (!ReadPixels(static_cast<int>(mSurfaceWidth), static_cast<int>(mSurfaceHeight),
                    mShadow.get())) {
        // Resetting returns the block and clears mShadow, so a later Lock is not refused.
        mShadow.reset();
        return false;
    }
    *pixels = mShadow.get();
    *pitch = static_cast<int>(mSurfaceWidth);
    return true;
}

void TDxTextureData::Unlock() {
    if (mLockedDirectly) {
        // The flag is cleared before the device Unlock, so a failed Unlock still leaves no lock
        // open.
        mLockedDirectly = false;
        if (mSurface != nullptr) {
            HRESULT result = mSurface->Unlock(nullptr);
            if (FAILED(result)) LOG_DX_ERROR(result);
        }
        return;
    }
    if (mShadow == nullptr) return;
    // The conversion path writes the shadow back, also into a D3DX texture.
    bool madeByD3DX = mMadeByD3DX;
    // Clearing the flag routes the write-back through the locked-view path, including its forced
    // alpha. Restoring it keeps later SetPixels calls on D3DX.
    mMadeByD3DX = false;
    SetPixels(static_cast<int>(mSurfaceWidth), static_cast<int>(mSurfaceHeight), mShadow.get());
    mMadeByD3DX = madeByD3DX;
    // The shadow is released only after SetPixels has read it.
    mShadow.reset();
}

void TDxTextureData::TShadowGive::operator()(uint32_t* pixels) const {
    TheShadowBlocks().Give(port::KeptBlock(pixels), bytes);
}
