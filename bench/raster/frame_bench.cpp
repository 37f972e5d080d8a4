// The typical frame through the rasterizer (with each kernel level, and with the fast paths off
// for reference), its parts, and a memcpy of as many bytes as the frame touches: the physical
// limit.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "parts.h"
#include "raster_frame.h"

namespace bench {

namespace {

using raster::TSimd;

// Bytes the frame must read and write at the least: every texel it copies or blends, every
// target pixel it blends (read and written) or stores (written).
int64_t BytesTouched() {
    static const int64_t bytes = [] {
        RasterFrame f(TSimd::Best, true);
        auto fragments = [&](auto draw) {
            f.Rasterizer().ResetStats();
            draw();
            return static_cast<int64_t>(f.Rasterizer().Stats().fragments);
        };
        int64_t background = fragments([&] { f.DrawBackground(); });
        int64_t sprites = fragments([&] { f.DrawSprites(); });
        int64_t spans = fragments([&] { f.DrawSpans(); });
        return background * 8 + sprites * 12 + spans * 8;
    }();
    return bytes;
}

const char* LevelName(TSimd level) {
    switch (level) {
        case TSimd::Avx512:
            return "avx512";
        case TSimd::Avx2:
            return "avx2";
        case TSimd::Sse2:
            return "sse2";
        default:
            return "scalar";
    }
}

void RunFrame(benchmark::State& state, TSimd simd, bool fastPaths, bool lowMemory = false) {
    RasterFrame frame(simd, fastPaths, lowMemory);
    for (auto _ : state) {
        frame.DrawFrame();
        benchmark::DoNotOptimize(frame.Target().Pixels());
        benchmark::ClobberMemory();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(state.iterations() * BytesTouched());
    state.SetLabel(LevelName(frame.Rasterizer().SimdLevel()));
}

void BM_RasterFrame(benchmark::State& state) {
    RunFrame(state, TSimd::Best, true);
}
void BM_RasterFrameAvx2(benchmark::State& state) {
    RunFrame(state, TSimd::Avx2, true);
}
void BM_RasterFrameSse2(benchmark::State& state) {
    RunFrame(state, TSimd::Sse2, true);
}
void BM_RasterFrameScalar(benchmark::State& state) {
    RunFrame(state, TSimd::Scalar, true);
}
void BM_RasterFrameLowMemory(benchmark::State& state) {
    RunFrame(state, TSimd::Best, true, true);
}
void BM_RasterFrameGeneralPath(benchmark::State& state) {
    RunFrame(state, TSimd::Scalar, false);
}

// The parts of the frame on their own, at the best level and at the AVX2 one (the level of most
// players' processors, which have no AVX-512).
void BM_RasterPart(benchmark::State& state) {
    RasterFrame frame(TSimd::Best, true);
    RunPart(state, frame);
}
void BM_RasterPartAvx2(benchmark::State& state) {
    RasterFrame frame(TSimd::Avx2, true);
    RunPart(state, frame);
}

// Buffers of n bytes aligned as the surfaces are.
using TBuffer = std::unique_ptr<uint8_t, decltype(&std::free)>;
TBuffer MakeBuffer(size_t n, uint8_t value) {
    TBuffer buffer(static_cast<uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64)), &std::free);
    std::memset(buffer.get(), value, n);
    return buffer;
}

// A memcpy of n bytes: n read, n written.
void RunMemcpy(benchmark::State& state, size_t n) {
    TBuffer from = MakeBuffer(n, 1), to = MakeBuffer(n, 0);
    for (auto _ : state) {
        std::memcpy(to.get(), from.get(), n);
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.counters["bytes_touched"] = static_cast<double>(2 * n);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(2 * n));
}

void BM_MemcpyFrameBytes(benchmark::State& state) {
    RunMemcpy(state, static_cast<size_t>(BytesTouched() / 2));
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The background copies the whole texture into the whole target. These three are its floor:
// the copy of its bytes, and the reading and the writing of them alone. A store into a cached
// line fetches the line first, so a copy moves the target's lines in as well as the source's.
constexpr size_t kBackgroundBytes = static_cast<size_t>(kWidth) * kHeight * 4;

void BM_MemcpyBackgroundBytes(benchmark::State& state) {
    RunMemcpy(state, kBackgroundBytes);
}

void BM_ReadBackgroundBytes(benchmark::State& state) {
    // One word of every 64-byte line: each line is fetched, and the additions cost nothing.
    TBuffer from = MakeBuffer(kBackgroundBytes, 1);
    const auto* words = reinterpret_cast<const uint64_t*>(from.get());
    for (auto _ : state) {
        uint64_t sum = 0;
        for (size_t i = 0; i < kBackgroundBytes / 8; i += 8)
            sum += words[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBackgroundBytes));
}

void BM_WriteBackgroundBytes(benchmark::State& state) {
    TBuffer to = MakeBuffer(kBackgroundBytes, 0);
    for (auto _ : state) {
        std::memset(to.get(), 1, kBackgroundBytes);
        benchmark::DoNotOptimize(to.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBackgroundBytes));
}

}  // namespace

BENCHMARK(BM_RasterFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasterFrameAvx2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasterFrameSse2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasterFrameScalar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasterFrameLowMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasterFrameGeneralPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasterPart)->DenseRange(0, kPartCount - 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RasterPartAvx2)->DenseRange(0, kPartCount - 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFrameBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyBackgroundBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBackgroundBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteBackgroundBytes)->Unit(benchmark::kMicrosecond);

}  // namespace bench
