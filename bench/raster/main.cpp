// The benchmark program: the usual console output, then a table of the frame's parts side by
// side with pixman (when it is installed), the best and the median time of each side, beside how
// far the two pictures differ and how far the rounding rules let them (agreement.h); then the
// same table with the rasterizer at the AVX2 level. Exits with 1 when the pictures of the best
// level differ beyond those limits.
#include <cstdio>
#include <string>

#include "../support/summary.h"
#include "parts.h"
#include "raster/rasterizer.h"

#if UMBRAVA_HAVE_PIXMAN
#include "agreement.h"
#endif

namespace bench {

#if UMBRAVA_HAVE_PIXMAN
bool PixmanDisagreed();
#endif

namespace {

// One line per part: the rasterizer's parts at a kernel level (`parts` the name of their
// benchmark, `frame` that of the whole frame) against pixman's.
void PrintParts(const TSummaryReporter& times, const char* title, const std::string& parts,
                const std::string& frame, raster::TSimd level) {
    bool any = false;
    for (int k = 0; k < kPartCount && !any; ++k)
        any = times.BestUs(parts + "/" + std::to_string(k)) > 0.0;
    // The best level's table comes whenever pixman's side ran; another level's only when it did.
    if (!any && times.BestUs(frame) == 0.0 && level != raster::TSimd::Best) return;
    std::printf("\n%s (µs; ratios of raster to pixman)\n", title);
    std::printf("%-30s %9s %9s %9s %9s %6s %6s %8s %8s %14s\n", "part", "raster", "median",
                "pixman", "median", "ratio", "median", "max diff", "beyond 2", "allowed");
    for (int k = 0; k < kPartCount; ++k) {
        Part part = static_cast<Part>(k);
        const std::string index = std::to_string(k);
        const std::string ours = part == Part::Frame ? frame : parts + "/" + index;
        const std::string theirs = "BM_PixmanPart/" + index;
        if (times.BestUs(ours) == 0.0 && times.BestUs(theirs) == 0.0) continue;
        std::printf("%-30s", PartName(part));
        PrintTime(times.BestUs(ours), 9);
        PrintTime(times.MedianUs(ours), 9);
        PrintTime(times.BestUs(theirs), 9);
        PrintTime(times.MedianUs(theirs), 9);
        PrintRatio(times.BestUs(ours), times.BestUs(theirs), 6);
        PrintRatio(times.MedianUs(ours), times.MedianUs(theirs), 6);
#if UMBRAVA_HAVE_PIXMAN
        if (times.BestUs(theirs) > 0.0) {
            const Agreement& a = CompareWithPixman(part, level);
            AgreementLimit limit = LimitOf(part);
            std::printf(" %8d %8lld %6d, %6lld", a.maxDiff, static_cast<long long>(a.over2),
                        limit.maxDiff, static_cast<long long>(limit.over2));
        }
#else
        (void)level;
#endif
        std::printf("\n");
    }
}

void PrintSummary(const TSummaryReporter& times) {
    PrintParts(times, "The frame part by part", "BM_RasterPart", "BM_RasterFrame",
               raster::TSimd::Best);
    PrintParts(times, "The frame part by part at the AVX2 level", "BM_RasterPartAvx2",
               "BM_RasterFrameAvx2", raster::TSimd::Avx2);
    double frame = times.BestUs("BM_RasterFrame");
    double copy = times.BestUs("BM_MemcpyFrameBytes");
    if (frame > 0.0 && copy > 0.0) {
        std::printf("frame / memcpy of the bytes it touches: %.2f\n", frame / copy);
    }
    // The background's floor: a memcpy of its bytes, and each side's time over it.
    const std::string copyName = "BM_MemcpyBackgroundBytes";
    if (times.BestUs(copyName) > 0.0) {
        std::printf(
            "background floor (best, median µs): memcpy of its bytes %.1f, %.1f; reading "
            "them alone %.1f, %.1f; writing them alone %.1f, %.1f\n",
            times.BestUs(copyName), times.MedianUs(copyName),
            times.BestUs("BM_ReadBackgroundBytes"), times.MedianUs("BM_ReadBackgroundBytes"),
            times.BestUs("BM_WriteBackgroundBytes"), times.MedianUs("BM_WriteBackgroundBytes"));
        const std::string part = std::to_string(static_cast<int>(Part::Background));
        const char* const sides[] = {"raster", "pixman"};
        const std::string names[] = {"BM_RasterPart/" + part, "BM_PixmanPart/" + part};
        const char* separator = ":";
        std::printf("background / memcpy of its bytes");
        for (int k = 0; k < 2; ++k) {
            if (times.BestUs(names[k]) == 0.0) continue;
            std::printf("%s %s %.2f (median %.2f)", separator, sides[k],
                        times.BestUs(names[k]) / times.BestUs(copyName),
                        times.MedianUs(names[k]) / times.MedianUs(copyName));
            separator = ";";
        }
        std::printf("\n");
    }
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, bench::PrintSummary, [] {
#if UMBRAVA_HAVE_PIXMAN
        if (bench::PixmanDisagreed()) {
            std::fprintf(stderr,
                         "The rasterizer's picture differs from pixman's beyond the limits.\n");
            return 1;
        }
#endif
        return 0;
    });
}
