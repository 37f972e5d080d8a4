#include "screenchecks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace e2e {
namespace {

using testing_support::ArgbImage;

// How near a pixel must be to a text's colour to count as its ink: the core of a stroke, not
// its blended edge.
constexpr int kInkDistance = 40;
constexpr double kSeenShare = 0.75;
constexpr double kHiddenShare = 0.5;
// A text's width may differ from the expectation by this share or this many pixels.
constexpr double kWidthShare = 0.25;
constexpr int kWidthPixels = 8;
constexpr int kStrayInk = 2;

bool Inside(const Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

bool Covered(const std::vector<Rect>& covered, int x, int y) {
    return std::any_of(covered.begin(), covered.end(),
                       [x, y](const Rect& rect) { return Inside(rect, x, y); });
}

// The grab's pixel at a screen point; false outside the grab.
bool GrabAt(const ArgbImage& grab, const ScreenMap& map, double x, double y, uint32_t* argb) {
    const int gx = static_cast<int>(std::floor(map.left + x * map.scale));
    const int gy = static_cast<int>(std::floor(map.top + y * map.scale));
    if (gx < 0 || gy < 0 || gx >= grab.width || gy >= grab.height) return false;
    *argb = grab.At(gx, gy);
    return true;
}

int Channel(uint32_t argb, int shift) {
    return static_cast<int>((argb >> shift) & 0xFF);
}

double MatchAt(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
               const drawkit::Image& picture, const ImageCompare& compare, int dx, int dy) {
    const double sx = static_cast<double>(rect.Width()) / picture.width;
    const double sy = static_cast<double>(rect.Height()) / picture.height;
    int compared = 0;
    int matched = 0;
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
            const uint8_t* p = picture.At(px, py);
            if (p[3] != 255) continue;
            const double x = rect.left + dx + (px + 0.5) * sx;
            const double y = rect.top + dy + (py + 0.5) * sy;
            if (Covered(compare.covered, static_cast<int>(x), static_cast<int>(y))) continue;
            uint32_t argb = 0;
            if (!GrabAt(grab, map, x, y, &argb)) continue;
            int want[3] = {p[0], p[1], p[2]};
            if (compare.grey) want[0] = want[1] = want[2] = (p[0] + p[1] + p[2]) / 3;
            ++compared;
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(Channel(argb, 16 - 8 * c) - want[c]) <= compare.tolerance;
            matched += near ? 1 : 0;
        }
    }
    return compared == 0 ? -1.0 : static_cast<double>(matched) / compared;
}

std::string Percent(double share) {
    return std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
}

}  // namespace

double ImageMatch(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                  const drawkit::Image& picture, const ImageCompare& compare) {
    if (picture.width <= 0 || picture.height <= 0 || rect.Empty()) return -1;
    double best = -1;
    for (int dy = -compare.slack; dy <= compare.slack; ++dy)
        for (int dx = -compare.slack; dx <= compare.slack; ++dx)
            best = std::max(best, MatchAt(grab, map, rect, picture, compare, dx, dy));
    return best;
}

CheckOutcome ExpectImage(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                         const drawkit::Image& picture, const ImageCompare& compare) {
    const double share = ImageMatch(grab, map, rect, picture, compare);
    if (share < 0) return {false, "nothing of the picture could be compared"};
    return {share >= kSeenShare, Percent(share) + " of the picture matches"};
}

CheckOutcome ExpectNoImage(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                           const drawkit::Image& picture, const ImageCompare& compare) {
    const double share = ImageMatch(grab, map, rect, picture, compare);
    if (share < 0) return {false, "nothing of the picture could be compared"};
    return {share < kHiddenShare, Percent(share) + " of the picture matches"};
}

InkSpan TextInk(const ArgbImage& grab, const ScreenMap& map, const Rect& rect, const float rgba[4],
                const std::vector<Rect>& covered, int maxGap) {
    int want[3];
    for (int c = 0; c < 3; ++c)
        want[c] = static_cast<int>(std::lround(std::clamp(rgba[c], 0.0f, 1.0f) * 255));
    // Ink pixels per column of the rectangle.
    std::vector<int> columns(static_cast<size_t>(std::max(rect.Width(), 0)), 0);
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            uint32_t argb = 0;
            if (Covered(covered, x, y) || !GrabAt(grab, map, x + 0.5, y + 0.5, &argb)) continue;
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(Channel(argb, 16 - 8 * c) - want[c]) <= kInkDistance;
            columns[static_cast<size_t>(x - rect.left)] += near ? 1 : 0;
        }
    }
    InkSpan best;
    InkSpan group;
    int lastInk = -1;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (columns[static_cast<size_t>(i)] == 0) continue;
        if (lastInk < 0 || i - lastInk > maxGap) group = {0, rect.left + i, rect.left + i + 1};
        group.pixels += columns[static_cast<size_t>(i)];
        group.right = rect.left + i + 1;
        lastInk = i;
        if (group.pixels > best.pixels) best = group;
    }
    return best;
}

CheckOutcome ExpectText(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                        const float rgba[4], double expectedWidth, const std::vector<Rect>& covered,
                        int maxGap) {
    const InkSpan ink = TextInk(grab, map, rect, rgba, covered, maxGap);
    const double allowed = std::max(kWidthShare * expectedWidth, static_cast<double>(kWidthPixels));
    const std::string detail = "ink " + std::to_string(ink.Width()) + " px wide (" +
                               std::to_string(ink.pixels) + " px), expected about " +
                               std::to_string(static_cast<int>(std::lround(expectedWidth)));
    return {ink.pixels > 0 && std::fabs(ink.Width() - expectedWidth) <= allowed, detail};
}

CheckOutcome ExpectNoText(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                          const float rgba[4], const std::vector<Rect>& covered) {
    const InkSpan ink = TextInk(grab, map, rect, rgba, covered);
    return {ink.pixels <= kStrayInk, std::to_string(ink.pixels) + " px of ink"};
}

}  // namespace e2e
