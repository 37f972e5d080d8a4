#include "port/display/pixelstore.h"

#include <utility>

#include "port/display/displaystate.h"
#include "raster/surfaceops.h"

namespace port::display {
namespace {

// Enough for a set-up's back buffer, depth buffer, render targets and the desktop, each twice.
constexpr size_t kMostKept = 24;
constexpr size_t kMostKeptBytes = size_t{48} << 20;
constexpr size_t kSmallestKept = size_t{128} << 10;

KeptBlocks& TheBlocks() {
    static KeptBlocks* blocks = new KeptBlocks(kMostKept, kMostKeptBytes, kSmallestKept);
    return *blocks;
}

}  // namespace

PixelStore::~PixelStore() {
    pixels.Destroy();
    TheBlocks().Give(std::move(memory), memoryBytes);
}

uint64_t StoreBytes(int width, int height, raster::TPixelFormat format) {
    uint64_t row = static_cast<uint64_t>(width) * (raster::GetFormatInfo(format).bitCount / 8);
    row = (row + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    return row * static_cast<uint64_t>(height);
}

std::shared_ptr<PixelStore> MakeStore(int width, int height, raster::TPixelFormat format) {
    const int bytesPerPixel = raster::GetFormatInfo(format).bytesPerPixel;
    if (bytesPerPixel == 0 || width < 1 || height < 1 || width > raster::TSurface::kMaxSide ||
        height > raster::TSurface::kMaxSide) {
        return nullptr;
    }
    // At most 16384 x 4 + 63 bytes a row: no overflow in int.
    const int pitch = static_cast<int>(StoreBytes(width, 1, format));
    const uint64_t bytes = StoreBytes(width, height, format);
    auto store = std::make_shared<PixelStore>();
    store->memory = TheBlocks().Take(bytes);
    if (store->memory == nullptr) return nullptr;
    store->memoryBytes = bytes;
    // The noise writes every row: no clearing before it.
    if (!store->pixels.Wrap(static_cast<uint8_t*>(store->memory.get()), width, height, pitch,
                            format)) {
        return nullptr;
    }
    FillWithNoise(*store);
    return store;
}

void FillWithNoise(PixelStore& store) {
    raster::FillNoise(store.pixels, NextNoiseSeed());
}

}  // namespace port::display
