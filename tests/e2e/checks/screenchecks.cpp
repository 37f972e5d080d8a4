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
// How near a channel of a drawn picture stays to its file, for the not-drawn check.
constexpr int kDrawnTolerance = 16;
constexpr double kHiddenShare = 0.5;
// A text's width may differ from the expectation by this share or this many pixels.
constexpr double kWidthShare = 0.25;
constexpr int kWidthPixels = 8;
constexpr int kStrayInk = 2;
// A row of a text's rectangle with ink in more than this share of its columns is not letters.
constexpr double kRuleShare = 0.75;

bool Inside(const Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// A grey pixel and its colour count as telling the two looks apart when a channel differs by
// this much; a picture with fewer telling pixels than kFewTelling cannot show its look.
constexpr int kTellingDistance = 32;
constexpr int kFewTelling = 16;

// What one placement of the picture over the grab came to.
struct Match {
    int compared = 0;
    int matched = 0;
    // Of the compared pixels whose grey and colour differ (kTellingDistance), those nearer the
    // look asked for (compare.grey) than the other.
    int telling = 0;
    int nearerTheLook = 0;
    double Share() const { return compared == 0 ? -1.0 : static_cast<double>(matched) / compared; }
};

int Distance(uint32_t argb, const int want[3]) {
    int most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, std::abs(Channel(argb, 16 - 8 * c) - want[c]));
    return most;
}

Match MatchAt(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
              const drawkit::Image& picture, const ImageCompare& compare, int dx, int dy) {
    const double sx = static_cast<double>(rect.Width()) / picture.width;
    const double sy = static_cast<double>(rect.Height()) / picture.height;
    Match match;
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
            const uint8_t* p = picture.At(px, py);
            if (p[3] != 255) continue;
            const double x = rect.left + dx + (px + 0.5) * sx;
            const double y = rect.top + dy + (py + 0.5) * sy;
            if (Covered(compare.covered, static_cast<int>(x), static_cast<int>(y))) continue;
            uint32_t argb = 0;
            if (!GrabAt(grab, map, x, y, &argb)) continue;
            const int grey = (p[0] + p[1] + p[2]) / 3;
            const int colour[3] = {p[0], p[1], p[2]};
            const int greyed[3] = {grey, grey, grey};
            const int* want = compare.grey ? greyed : colour;
            const int* other = compare.grey ? colour : greyed;
            ++match.compared;
            const int distance = Distance(argb, want);
            match.matched += distance <= compare.tolerance ? 1 : 0;
            int apart = 0;
            for (int c = 0; c < 3; ++c)
                apart = std::max(apart, std::abs(colour[c] - grey));
            if (apart >= kTellingDistance) {
                ++match.telling;
                match.nearerTheLook += distance < Distance(argb, other) ? 1 : 0;
            }
        }
    }
    return match;
}

// The placement within the slack that matches best.
Match BestMatch(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                const drawkit::Image& picture, const ImageCompare& compare) {
    Match best;
    if (picture.width <= 0 || picture.height <= 0 || rect.Empty()) return best;
    for (int dy = -compare.slack; dy <= compare.slack; ++dy) {
        for (int dx = -compare.slack; dx <= compare.slack; ++dx) {
            const Match match = MatchAt(grab, map, rect, picture, compare, dx, dy);
            if (best.compared == 0 || match.Share() > best.Share()) best = match;
        }
    }
    return best;
}

}  // namespace

bool Covered(const std::vector<Rect>& covered, int x, int y) {
    return std::any_of(covered.begin(), covered.end(),
                       [x, y](const Rect& rect) { return Inside(rect, x, y); });
}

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

std::string Percent(double share) {
    return std::to_string(static_cast<int>(std::lround(share * 100))) + "%";
}

double ImageMatch(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                  const drawkit::Image& picture, const ImageCompare& compare) {
    return BestMatch(grab, map, rect, picture, compare).Share();
}

CheckOutcome ExpectImage(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                         const drawkit::Image& picture, const ImageCompare& compare) {
    const Match match = BestMatch(grab, map, rect, picture, compare);
    const double share = match.Share();
    if (share < 0) return {false, "nothing of the picture could be compared"};
    std::string detail = Percent(share) + " of the picture matches";
    bool look = true;
    if (match.telling >= kFewTelling) {
        const double nearer = static_cast<double>(match.nearerTheLook) / match.telling;
        look = nearer >= kSeenShare;
        detail += ", " + Percent(nearer) + " of its coloured pixels nearer " +
                  (compare.grey ? "the grey" : "the colours") + " than " +
                  (compare.grey ? "the colours" : "the grey");
    }
    return {share >= kSeenShare && look, detail};
}

CheckOutcome ExpectNoImage(const ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                           const drawkit::Image& picture, const ImageCompare& compare) {
    // A picture that is drawn shows within a few levels of its file; a pale picture's colours lie
    // within the seen check's tolerance of much of a pale background, so only a close match
    // counts here.
    ImageCompare close = compare;
    close.tolerance = std::min(compare.tolerance, kDrawnTolerance);
    const double share = ImageMatch(grab, map, rect, picture, close);
    if (share < 0) return {false, "nothing of the picture could be compared"};
    return {share < kHiddenShare, Percent(share) + " of the picture matches"};
}

InkSpan TextInk(const ArgbImage& grab, const ScreenMap& map, const Rect& rect, const float rgba[4],
                const std::vector<Rect>& covered, int maxGap) {
    int want[3];
    for (int c = 0; c < 3; ++c)
        want[c] = static_cast<int>(std::lround(std::clamp(rgba[c], 0.0f, 1.0f) * 255));
    // Ink pixels of the rectangle, row by row; a row with ink across most of its width is a rule
    // or a frame's edge of the text's colour, never letters, and is left out.
    const int width = std::max(rect.Width(), 0);
    std::vector<int> columns(static_cast<size_t>(width), 0);
    std::vector<uint8_t> row(static_cast<size_t>(width));
    for (int y = rect.top; y < rect.bottom; ++y) {
        int inRow = 0;
        for (int x = rect.left; x < rect.right; ++x) {
            uint32_t argb = 0;
            bool near = !Covered(covered, x, y) && GrabAt(grab, map, x + 0.5, y + 0.5, &argb);
            for (int c = 0; near && c < 3; ++c)
                near = std::abs(Channel(argb, 16 - 8 * c) - want[c]) <= kInkDistance;
            row[static_cast<size_t>(x - rect.left)] = near ? 1 : 0;
            inRow += near ? 1 : 0;
        }
        if (inRow > width * kRuleShare) continue;
        for (int i = 0; i < width; ++i)
            columns[static_cast<size_t>(i)] += row[static_cast<size_t>(i)];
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
