// Whole-screen surface work at 800 x 600: a colour fill and an R5G6B5 -> X8R8G8B8 converting
// Blt through DirectDraw, each beside memset or memcpy of the same bytes and beside the
// rasterizer's utilities on the same memory (what the layer adds: argument checks, locks,
// injection checks).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "port/display/ddraw.h"
#include "raster/surfaceops.h"

namespace {

// Every surface and buffer here has this size, so each iteration counts 800 x 600 x 4 = 1,920,000
// bytes.
constexpr int kSurfaceWidth = 800;
constexpr int kSurfaceHeight = 600;

// Owns a DirectDraw object and two offscreen surfaces of the fixed size: a 32-bit screen and a
// 16-bit 5-6-5 source. The destructor releases the surfaces before the object that made them.
class Surfaces {
public:
    Surfaces() {
        DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&mDraw), IID_IDirectDraw7, nullptr);
        // Normal level with no window, since only offscreen surfaces are made here.
        mDraw->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
        // These masks give 8 bits per channel with the top byte unused; the source's masks give 5,
        // 6 and 5 bits.
        mScreen = Make(32, 0x00FF0000, 0x0000FF00, 0x000000FF);
        mSource = Make(16, 0xF800, 0x07E0, 0x001F);
    }
    ~Surfaces() {
        mSource->Release();
        mScreen->Release();
        mDraw->Release();
    }

    IDirectDrawSurface7* Screen() const { return mScreen; }
    IDirectDrawSurface7* Source() const { return mSource; }

private:
    IDirectDrawSurface7* Make(DWORD bits, DWORD red, DWORD green, DWORD blue) {
        DDSURFACEDESC2 desc;
        // Zeroing leaves every field that is not set at zero. Both dwSize fields tell DirectDraw
        // which structure it is reading.
        std::memset(&desc, 0, sizeof desc);
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = kSurfaceWidth;
        desc.dwHeight = kSurfaceHeight;
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
        desc.ddpfPixelFormat.dwFlags = DDPF_RGB;
        desc.ddpfPixelFormat.dwRGBBitCount = bits;
        desc.ddpfPixelFormat.dwRBitMask = red;
        desc.ddpfPixelFormat.dwGBitMask = green;
        desc.ddpfPixelFormat.dwBBitMask = blue;
        IDirectDrawSurface7* surface = nullptr;
        mDraw->CreateSurface(&desc, &surface, nullptr);
        return surface;
    }

    IDirectDraw7* mDraw = nullptr;
    IDirectDrawSurface7* mScreen = nullptr;
    IDirectDrawSurface7* mSource = nullptr;
};

// The count is per destination pixel: the converting benchmarks pass 4, the bytes they write, not
// the 2 they read per pixel.
void SetSurfaceBytes(benchmark::State& state, int bytesPerPixel) {
    state.SetBytesProcessed(state.iterations() * int64_t{kSurfaceWidth} * kSurfaceHeight *
                            bytesPerPixel);
}

void BM_FillBlt(benchmark::State& state) {
    Surfaces surfaces;
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    for (auto _ : state) {
        // The colour follows the iteration count, so consecutive fills differ.
        fx.dwFillColor = static_cast<DWORD>(state.iterations());
        // A null destination rectangle fills the whole surface; DDBLT_WAIT makes the call wait
        // rather than return while the surface is busy.
        surfaces.Screen()->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        benchmark::ClobberMemory();
    }
    SetSurfaceBytes(state, 4);
}
BENCHMARK(BM_FillBlt);

void BM_FillRaster(benchmark::State& state) {
    raster::TSurface screen;
    screen.Create(kSurfaceWidth, kSurfaceHeight, raster::TPixelFormat::X8R8G8B8, 64);
    for (auto _ : state) {
        raster::FillRaw(screen, raster::SurfaceRect(screen),
                        static_cast<uint32_t>(state.iterations()));
        benchmark::ClobberMemory();
    }
    SetSurfaceBytes(state, 4);
}
BENCHMARK(BM_FillRaster);

void BM_FillMemset(benchmark::State& state) {
    std::vector<uint8_t> screen(size_t{kSurfaceWidth} * kSurfaceHeight * 4);
    for (auto _ : state) {
        // memset uses only the low byte of the value, so iteration 300 writes 300 & 0xFF = 44 into
        // every byte.
        std::memset(screen.data(), static_cast<int>(state.iterations()), screen.size());
        benchmark::ClobberMemory();
    }
    SetSurfaceBytes(state, 4);
}
BENCHMARK(BM_FillMemset);

void BM_ConvertBlt(benchmark::State& state) {
    Surfaces surfaces;
    for (auto _ : state) {
        // Null rectangles copy the whole source onto the whole screen. The sizes match, so nothing
        // is stretched, but the formats differ, so each pixel is converted from 16 to 32 bits.
        surfaces.Screen()->Blt(nullptr, surfaces.Source(), nullptr, DDBLT_WAIT, nullptr);
        benchmark::ClobberMemory();
    }
    SetSurfaceBytes(state, 4);
}
BENCHMARK(BM_ConvertBlt);

void BM_ConvertRaster(benchmark::State& state) {
    raster::TSurface screen, source;
    screen.Create(kSurfaceWidth, kSurfaceHeight, raster::TPixelFormat::X8R8G8B8, 64);
    source.Create(kSurfaceWidth, kSurfaceHeight, raster::TPixelFormat::R5G6B5, 64);
    for (auto _ : state) {
        raster::CopyRect(source, raster::SurfaceRect(source), screen, 0, 0, raster::TXByte::Keep);
        benchmark::ClobberMemory();
    }
    SetSurfaceBytes(state, 4);
}
BENCHMARK(BM_ConvertRaster);

void BM_ConvertMemcpy(benchmark::State& state) {
    // The bytes written by the converting copy, copied plainly.
    std::vector<uint8_t> screen(size_t{kSurfaceWidth} * kSurfaceHeight * 4), source(screen.size());
    for (auto _ : state) {
        std::memcpy(screen.data(), source.data(), screen.size());
        benchmark::ClobberMemory();
    }
    SetSurfaceBytes(state, 4);
}
BENCHMARK(BM_ConvertMemcpy);

}  // namespace

// Defines main, which runs every benchmark registered in this file.
BENCHMARK_MAIN();
