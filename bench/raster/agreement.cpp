/*
 * Draws each part on both the rasterizer and pixman from identical starting pixels and compares
 * their colour channels pixel by pixel. Measure does the drawing and the comparison.
 * CompareWithPixman keeps each result in static tables indexed by level and part, so each pair is
 * drawn only once. LimitOf gives the allowed bounds, looser for the sprite parts and the frames
 * that contain them.
 */
#include "agreement.h"

#include <cstdlib>
#include <vector>

#include "pixman_frame.h"
#include "raster_frame.h"

namespace bench {

namespace {

Agreement Measure(Part part, raster::TSimd level) {
    RasterFrame ours(level, true);
    PixmanFrame theirs;
    // Every part but the full-screen ones draws over the background.
    std::vector<uint32_t> start(GetScene().background);
    // The full-screen parts start from opaque black (0xFF000000) instead of the scene's
    // background, so both sides begin from the same known pixels.
    if (part == Part::Background || part == Part::Frame || part == Part::FrameWithoutRotated)
        start.assign(start.size(), 0xFF000000u);
    ours.SetPixels(start);
    theirs.SetPixels(start);
    DrawPart(ours, part);
    DrawPart(theirs, part);
    std::vector<uint32_t> a = ours.Pixels();
    const std::vector<uint32_t>& b = theirs.Pixels();
    Agreement out;
    out.pixels = static_cast<int64_t>(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        int worst = 0;
        // Shifts 0, 8 and 16 take the three low bytes, so the top byte is never compared. For
        // example, a = 0x00102030 and b = 0x00111E30 give differences of 0, 2 and 1, so worst is
        // 2, which does not count toward over2.
        for (int shift = 0; shift < 24; shift += 8) {
            int d = std::abs(static_cast<int>(a[i] >> shift & 0xFF) -
                             static_cast<int>(b[i] >> shift & 0xFF));
            if (d > worst) worst = d;
        }
        if (worst > out.maxDiff) out.maxDiff = worst;
        if (worst > 2) ++out.over2;
    }
    return out;
}

}  // namespace

const Agreement& CompareWithPixman(Part part, raster::TSimd level) {
    // There is one row for each level from 0 up to the value of Best, so a level's enumerator
    // value indexes the row directly.
    constexpr int kLevels = static_cast<int>(raster::TSimd::Best) + 1;
    static Agreement results[kLevels][kPartCount];
    static bool done[kLevels][kPartCount] = {};
    int l = static_cast<int>(level), k = static_cast<int>(part);
    if (!done[l][k]) {
        results[l][k] = Measure(part, level);
        done[l][k] = true;
    }
    return results[l][k];
}

AgreementLimit LimitOf(Part part) {
    switch (part) {
        case Part::Scaled:
        case Part::Rotated:
        case Part::Sprites:
        case Part::FrameWithoutRotated:
        case Part::Frame:
            // These allow up to 8 per channel and 1000 pixels beyond 2; every other part allows 4
            // and 100.
            return AgreementLimit{8, 1000};
        default:
            return AgreementLimit{4, 100};
    }
}

}  // namespace bench
