// The D3DX texture helpers: managed textures with the device's size and format substitutions,
// and loading 0xAARRGGBB pixels into them with their mip levels.
#include <algorithm>
#include <cstring>
#include <memory>

#include "port/device/d3d.h"
#include "port/device/device.h"
#include "port/device/managed.h"
#include "port/display/displaystate.h"
#include "port/display/pixelstore.h"
#include "port/display/surface.h"
#include "port/display/surfaceshape.h"
#include "port/failinjection.h"
#include "raster/surfaceops.h"

namespace port::device {
namespace {

using raster::TPixelFormat;

// The four formats CreateTexture can make map one to one; every other value gives Unknown.
TPixelFormat FormatOf(D3DX_SURFACEFORMAT format) {
    switch (format) {
        case D3DX_SF_R5G6B5:
            return TPixelFormat::R5G6B5;
        case D3DX_SF_A4R4G4B4:
            return TPixelFormat::A4R4G4B4;
        case D3DX_SF_A8R8G8B8:
            return TPixelFormat::A8R8G8B8;
        case D3DX_SF_X8R8G8B8:
            return TPixelFormat::X8R8G8B8;
        default:
            return TPixelFormat::Unknown;
    }
}

// The format asked for, then its substitutes in order.
std::vector<D3DX_SURFACEFORMAT> Candidates(D3DX_SURFACEFORMAT format) {
    switch (format) {
        case D3DX_SF_A8R8G8B8:
            return {D3DX_SF_A8R8G8B8, D3DX_SF_A4R4G4B4};
        case D3DX_SF_X8R8G8B8:
            // For example, X8R8G8B8 asked of a device listing only A8R8G8B8 passes over the first
            // two and ends on A8R8G8B8, which CreateTexture writes back through *format.
            return {D3DX_SF_X8R8G8B8, D3DX_SF_R5G6B5, D3DX_SF_A8R8G8B8};
        case D3DX_SF_A4R4G4B4:
            return {D3DX_SF_A4R4G4B4, D3DX_SF_A8R8G8B8};
        case D3DX_SF_R5G6B5:
            return {D3DX_SF_R5G6B5, D3DX_SF_X8R8G8B8};
        default:
            return {};
    }
}

// True when any texture format the device lists, read through MemoryFormat, equals the given
// format; an empty list gives false.
bool Lists(const control::DeviceSpec& spec, TPixelFormat format) {
    return std::any_of(
        spec.textureFormats.begin(), spec.textureFormats.end(),
        [&](const DDPIXELFORMAT& listed) { return display::MemoryFormat(listed) == format; });
}

// Stops at 1 << 30 so the shift cannot overflow a 32-bit DWORD: 300 gives 512, 0 and 1 give 1, and
// anything above 1 << 30 gives 1 << 30.
DWORD RoundUpToPowerOfTwo(DWORD value) {
    DWORD power = 1;
    while (power < value && power < (1u << 30))
        power <<= 1;
    return power;
}

// Halves both sides, each floored at 1, until both are 1: 256 x 64 goes 128x32, 64x16, 32x8, 16x4,
// 8x2, 4x1, 2x1, 1x1, so 9 levels.
int LevelCount(int width, int height) {
    int levels = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++levels;
    }
    return levels;
}

// Picks the first candidate format the device lists and fits the size to the device's caps. It
// then makes the top level as a pixel store and each lower mip level as a separate surface kept in
// a ManagedTexture. The chosen size and format are written back through width, height and format.
HRESULT CreateTexture(Device& device, DWORD* width, DWORD* height, D3DX_SURFACEFORMAT* format,
                      DWORD mipRequest, IDirectDrawSurface7** texture) {
    if (width == nullptr || height == nullptr || format == nullptr) return DDERR_INVALIDPARAMS;
    if (*width == 0 || *height == 0) return DDERR_INVALIDPARAMS;
    // Only 0, which asks for the full chain, and D3DX_TEXTURE_NOMIPMAP, which asks for one level,
    // are accepted.
    if (mipRequest != 0 && mipRequest != D3DX_TEXTURE_NOMIPMAP) return DDERR_INVALIDPARAMS;
    const control::DeviceSpec& spec = device.Spec();

    D3DX_SURFACEFORMAT made = D3DX_SF_UNKNOWN;
    for (D3DX_SURFACEFORMAT candidate : Candidates(*format)) {
        if (Lists(spec, FormatOf(candidate))) {
            made = candidate;
            break;
        }
    }
    // An unknown format has no candidates, so made stays unknown; this check must come first so
    // that case fails as invalid parameters rather than as an unsupported pixel format.
    if (Candidates(*format).empty()) return DDERR_INVALIDPARAMS;
    if (made == D3DX_SF_UNKNOWN) return DDERR_INVALIDPIXELFORMAT;

    DWORD w = *width;
    DWORD h = *height;
    // Rounding comes before the square and aspect checks, so 300 x 100 becomes 512 x 128 here.
    if (spec.textureCaps & D3DPTEXTURECAPS_POW2) {
        w = RoundUpToPowerOfTwo(w);
        h = RoundUpToPowerOfTwo(h);
    }
    DWORD larger = std::max(w, h);
    DWORD smaller = std::min(w, h);
    // smaller is at least 1, since zero sides were rejected and rounding never gives 0. With a
    // maximum aspect of 2, 512 x 128 has a ratio of 4 and becomes 512 x 512.
    if ((spec.textureCaps & D3DPTEXTURECAPS_SQUAREONLY) ||
        (spec.maxTextureAspectRatio > 0 && larger / smaller > spec.maxTextureAspectRatio)) {
        w = h = larger;
    }
    DWORD maxSide = static_cast<DWORD>(raster::TSurface::kMaxSide);
    // A device limit of 0 means none, so only kMaxSide bounds that side.
    w = std::min({w, spec.maxTextureWidth > 0 ? spec.maxTextureWidth : maxSide, maxSide});
    h = std::min({h, spec.maxTextureHeight > 0 ? spec.maxTextureHeight : maxSide, maxSide});

    TPixelFormat pixels = FormatOf(made);
    // The level count comes from the clamped size, so it matches the stores made below.
    int levels = mipRequest == D3DX_TEXTURE_NOMIPMAP
                     ? 1
                     : LevelCount(static_cast<int>(w), static_cast<int>(h));
    std::shared_ptr<display::PixelStore> store =
        display::MakeStore(static_cast<int>(w), static_cast<int>(h), pixels);
    if (store == nullptr) return E_OUTOFMEMORY;

    display::SurfaceShape shape;
    // The mip caps appear only with more than one level; a 1 x 1 texture made with mips asked has
    // one level and plain texture caps.
    shape.caps = DDSCAPS_TEXTURE | (levels > 1 ? DDSCAPS_MIPMAP | DDSCAPS_COMPLEX : 0);
    shape.caps2 = DDSCAPS2_TEXTUREMANAGE;
    shape.width = static_cast<int>(w);
    shape.height = static_cast<int>(h);
    shape.format = display::DescribeFormat(pixels);
    shape.pixels = pixels;

    // bytes sums the top level and every lower level; it is the amount MakeResident takes from the
    // adapter's budget.
    uint64_t bytes = display::StoreBytes(shape.width, shape.height, pixels);
    std::vector<raster::TSurface> lower(static_cast<size_t>(levels - 1));
    int lw = shape.width;
    int lh = shape.height;
    // Each lower level halves the one above, floored at 1, as LevelCount does. Each starts as
    // noise until LoadTexture with D3DX_DEFAULT builds it.
    for (raster::TSurface& level : lower) {
        lw = std::max(1, lw / 2);
        lh = std::max(1, lh / 2);
        // Nothing has been taken from the budget yet, so returning here only drops what this call
        // made.
        if (!level.CreateUncleared(lw, lh, pixels, display::kRowAlignment)) return E_OUTOFMEMORY;
        raster::FillNoise(level, display::NextNoiseSeed());
        bytes += display::StoreBytes(lw, lh, pixels);
    }

    // The ManagedTexture becomes the surface's device data, where LoadTexture finds the lower
    // levels.
    auto* surface = new display::Surface(device.DrawId(), shape, std::move(store));
    auto managed =
        std::make_shared<ManagedTexture>(device.AdapterOf()->budget, bytes, surface->Id());
    managed->lower = std::move(lower);
    surface->SetDeviceData(std::move(managed));

    *width = w;
    *height = h;
    *format = made;
    *texture = surface;
    return D3D_OK;
}

// Copies 32-bit source pixels into the part of destRect (by default the whole surface) that lies
// on the top level. With D3DX_DEFAULT, it then rebuilds each lower level from the one above.
HRESULT LoadTexture(display::Surface& surface, DWORD mipLevel, const void* pixels,
                    D3DX_SURFACEFORMAT sourceFormat, DWORD pitch, const RECT* destRect,
                    DWORD filter) {
    // Only A8R8G8B8 sources are taken, so each source pixel is one uint32_t and the pitch divides
    // by 4.
    if (pixels == nullptr || sourceFormat != D3DX_SF_A8R8G8B8) return DDERR_INVALIDPARAMS;
    if (mipLevel != 0 && mipLevel != D3DX_DEFAULT) return DDERR_INVALIDPARAMS;
    if (filter != D3DX_FILTER_POINT && filter != D3DX_FILTER_LINEAR) return DDERR_INVALIDPARAMS;
    if (!raster::IsRenderFormat(surface.Shape().pixels)) return DDERR_INVALIDPIXELFORMAT;
    if (surface.Lost()) return DDERR_SURFACELOST;

    RECT rect =
        destRect != nullptr ? *destRect : RECT{0, 0, surface.Shape().width, surface.Shape().height};
    // Widths are taken in 64 bits so a rectangle spanning most of the LONG range cannot overflow.
    int64_t sourceWidth = int64_t{rect.right} - rect.left;
    int64_t sourceHeight = int64_t{rect.bottom} - rect.top;
    if (sourceWidth <= 0 || sourceHeight <= 0) return DDERR_INVALIDRECT;
    // A pitch of 0 means tightly packed rows: a width of 100 gives 400 bytes.
    if (pitch == 0) pitch = static_cast<DWORD>(std::min<int64_t>(sourceWidth * 4, UINT32_MAX));
    // The pitch must be a whole number of pixels and cover a full row: a pitch of 300 with a width
    // of 100 fails, since 75 < 100.
    if (pitch % 4 != 0 || pitch / 4 < sourceWidth) return DDERR_INVALIDPARAMS;

    // The part of the rectangle on the surface, and where it starts in the source.
    TRect clipped{static_cast<int>(std::max<LONG>(rect.left, 0)),
                  static_cast<int>(std::max<LONG>(rect.top, 0)),
                  static_cast<int>(std::min<int64_t>(rect.right, surface.Shape().width)),
                  static_cast<int>(std::min<int64_t>(rect.bottom, surface.Shape().height))};
    const auto* source = static_cast<const uint32_t*>(pixels);
    int sourcePitch = static_cast<int>(pitch / 4);

    std::shared_ptr<display::PixelStore> store = surface.Store();
    auto* managed = static_cast<ManagedTexture*>(surface.DeviceData());
    {
        std::lock_guard<display::StoreMutex> lock(store->mutex);
        // The busy check and the writes happen under the same store mutex, so the load cannot run
        // while the store is marked busy.
        if (store->busy != display::Busy::None) return DDERR_SURFACEBUSY;
        // A rectangle wholly off the surface writes nothing, yet the mips are still rebuilt and
        // the call succeeds.
        if (clipped.left < clipped.right && clipped.top < clipped.bottom) {
            // Skips the rows and columns of rect that lie off the surface: with rect.left = -3,
            // clipped.left is 0 and each row starts 3 pixels in.
            const uint32_t* first = source +
                                    static_cast<size_t>(clipped.top - rect.top) * sourcePitch +
                                    (clipped.left - rect.left);
            raster::WritePixels(store->pixels, clipped, first, sourcePitch);
        }
        // Level 0 writes only the top level. A surface without device data skips the rebuild.
        if (mipLevel == D3DX_DEFAULT && managed != nullptr) {
            const raster::TSurface* above = &store->pixels;
            for (raster::TSurface& level : managed->lower) {
                // Each level is reduced from the one built just before it, so the order runs top
                // to bottom. LINEAR uses a box reduction and POINT uses nearest.
                raster::BuildMipLevel(*above, level,
                                      filter == D3DX_FILTER_LINEAR ? raster::TMipReduce::Box
                                                                   : raster::TMipReduce::Nearest);
                above = &level;
            }
        }
    }
    // The write is reported after the store lock is released.
    display::ScreenWritten(*store);
    return D3D_OK;
}

}  // namespace
}  // namespace port::device

// The trace reads the asked size and format before CreateTexture overwrites them with the chosen
// ones; a null pointer is traced as 0.
HRESULT D3DXCreateTexture(IDirect3DDevice7* device, DWORD* width, DWORD* height,
                          D3DX_SURFACEFORMAT* format, DWORD mipRequest,
                          IDirectDrawSurface7** texture) {
    port::ClearOut(texture);
    return port::TracedCall("D3DXCreateTexture",
                            {{"width", width != nullptr ? *width : 0},
                             {"height", height != nullptr ? *height : 0},
                             {"format", format != nullptr ? static_cast<int64_t>(*format) : 0},
                             {"mip", mipRequest, true}},
                            [&] {
                                if (device == nullptr || texture == nullptr)
                                    return DDERR_INVALIDPARAMS;
                                return port::device::CreateTexture(
                                    *port::device::Device::From(device), width, height, format,
                                    mipRequest, texture);
                            });
}

HRESULT D3DXLoadTextureFromMemory(IDirect3DDevice7* device, IDirectDrawSurface7* texture,
                                  DWORD mipLevel, void* pixels, void* /*palette*/,
                                  D3DX_SURFACEFORMAT sourceFormat, DWORD pitch, RECT* destRect,
                                  DWORD filter) {
    // The surface id is read only to label the trace. The palette argument is never read.
    uint32_t id = texture != nullptr ? port::display::Surface::From(texture)->Id() : 0;
    return port::TracedCall("D3DXLoadTextureFromMemory",
                            {{"surface", id}, {"level", mipLevel, true}, {"filter", filter}}, [&] {
                                if (device == nullptr || texture == nullptr)
                                    return DDERR_INVALIDPARAMS;
                                return port::device::LoadTexture(
                                    *port::display::Surface::From(texture), mipLevel, pixels,
                                    sourceFormat, pitch, destRect, filter);
                            });
}
