/*
 * Image measures for the art viewer's tour, working on 0xAARRGGBB grabs and the Mask type.
 * DifferenceMask finds a figure's pixels by comparing a grab taken with it against one taken
 * without it, and that mask feeds MeasureRings, SilhouetteOverlap and OutlineWidth. MeasureSeam
 * works on a single grab. ChannelStep, the largest difference in any one channel, is the common
 * colour distance, and Luminance turns sRGB into relative luminance for the ring contrast. Every
 * result comes from the arguments alone, with no shared state.
 */
#include "lookmeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace artview {
namespace {

// Decodes one sRGB channel: a linear segment up to 0.04045, then the 2.4 power curve, so 255 gives
// 1.0 and 128 about 0.216.
double Linear(uint32_t channel) {
    const double c = double(channel & 0xFF) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Chessboard distance of every pixel of the box to the nearest pixel of the other kind (on to
// off, off to on), capped: two passes of the chamfer transform.
std::vector<int> DistanceToOther(const Mask& mask, bool fromOn) {
    const int w = mask.width, h = mask.height;
    // No chessboard distance inside a w × h box reaches w + h, so this acts as infinity.
    const int far = w + h;
    std::vector<int> d(size_t(w) * size_t(h), far);
    auto at = [&](int x, int y) -> int& { return d[size_t(y) * size_t(w) + size_t(x)]; };
    // Pixels of the other kind are the seeds at distance 0. Pixels beyond the box do not count as
    // the other kind, so a box without any keeps far everywhere.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((mask.on[size_t(y) * size_t(w) + size_t(x)] != 0) != fromOn) at(x, y) = 0;
    // The forward pass takes the three neighbours above and the one to the left, which are already
    // final for this pass.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int dy = -1; dy <= 0; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dy == 0 && dx >= 0) continue;
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < w) at(x, y) = std::min(at(x, y), at(nx, ny) + 1);
                }
    // The backward pass takes the one to the right and the three below; after both passes each
    // pixel holds its chessboard distance.
    for (int y = h - 1; y >= 0; --y)
        for (int x = w - 1; x >= 0; --x)
            for (int dy = 0; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dy == 0 && dx <= 0) continue;
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && nx < w && ny < h) at(x, y) = std::min(at(x, y), at(nx, ny) + 1);
                }
    return d;
}

// Takes the values by copy so it can sort them; an even count averages the middle two, so {1, 2,
// 3, 4} gives 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

double Luminance(uint32_t colour) {
    // Rec. 709 weights on linear light; they sum to 1, so white gives 1.0. Linear keeps only the
    // low byte of each shifted value.
    return 0.2126 * Linear(colour >> 16) + 0.7152 * Linear(colour >> 8) + 0.0722 * Linear(colour);
}

// Compares only the blue, green and red bytes: 0x102030 against 0x152010 differ by 5, 0 and 32, so
// the step is 32.
int ChannelStep(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return largest;
}

int Mask::Area() const {
    int area = 0;
    for (uint8_t pixel : on)
        area += pixel != 0 ? 1 : 0;
    return area;
}

// The box is in grab coordinates; the outputs are left untouched when no pixel is on.
bool Mask::Bounds(int* boxLeft, int* boxTop, int* boxRight, int* boxBottom) const {
    bool any = false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (on[size_t(y) * size_t(width) + size_t(x)] == 0) continue;
            if (!any) {
                *boxLeft = *boxRight = left + x;
                *boxTop = *boxBottom = top + y;
                any = true;
            }
            *boxLeft = std::min(*boxLeft, left + x);
            *boxRight = std::max(*boxRight, left + x);
            *boxTop = std::min(*boxTop, top + y);
            *boxBottom = std::max(*boxBottom, top + y);
        }
    return any;
}

Mask DifferenceMask(const ArgbImage& with, const ArgbImage& without, int left, int top, int width,
                    int height, int tolerance) {
    Mask mask;
    // The box is cut to 0 and to both grabs: left -10 with width 50 gives a mask from 0 that is 40
    // wide. An empty cut gives width or height 0.
    mask.left = std::max(left, 0);
    mask.top = std::max(top, 0);
    const int right = std::min({left + width, with.width, without.width});
    const int bottom = std::min({top + height, with.height, without.height});
    mask.width = std::max(right - mask.left, 0);
    mask.height = std::max(bottom - mask.top, 0);
    std::vector<uint8_t> raw(size_t(mask.width) * size_t(mask.height), 0);
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            raw[size_t(y) * size_t(mask.width) + size_t(x)] =
                ChannelStep(with.At(mask.left + x, mask.top + y),
                            without.At(mask.left + x, mask.top + y)) > tolerance;
    // Neighbours are counted on the unfiltered raw copy, so removing one speck never changes its
    // neighbours' counts; an isolated pair, with one neighbour each, is removed whole.
    mask.on = raw;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            if (raw[size_t(y) * size_t(mask.width) + size_t(x)] == 0) continue;
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < mask.width &&
                        ny < mask.height)
                        neighbours += raw[size_t(ny) * size_t(mask.width) + size_t(nx)];
                }
            if (neighbours < 2) mask.on[size_t(y) * size_t(mask.width) + size_t(x)] = 0;
        }
    return mask;
}

RingContrast MeasureRings(const ArgbImage& figure, const ArgbImage& ground, const Mask& mask) {
    RingContrast rings;
    // For on pixels, inside is the distance to the nearest off pixel; for off pixels, outside is
    // the distance to the nearest on pixel.
    const std::vector<int> inside = DistanceToOther(mask, true);
    const std::vector<int> outside = DistanceToOther(mask, false);
    double outline = 0.0, groundSum = 0.0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
            const size_t i = size_t(y) * size_t(mask.width) + size_t(x);
            // On pixels always lie at least 1 from an off pixel, so the outline ring is two pixels
            // thick, at distances 1 and 2.
            if (mask.on[i] != 0 && inside[i] <= 2) {
                outline += Luminance(figure.At(mask.left + x, mask.top + y));
                ++rings.outlinePixels;
            } else if (mask.on[i] == 0 && outside[i] == 3) {
                groundSum += Luminance(ground.At(mask.left + x, mask.top + y));
                ++rings.groundPixels;
            }
        }
    // A ring with no pixels keeps its mean at 0.
    if (rings.outlinePixels > 0) rings.outline = outline / rings.outlinePixels;
    if (rings.groundPixels > 0) rings.ground = groundSum / rings.groundPixels;
    return rings;
}

double SilhouetteOverlap(const Mask& a, int feetAX, const Mask& b, int feetBX) {
    int al, at, ar, ab, bl, bt, br, bb;
    if (!a.Bounds(&al, &at, &ar, &ab) || !b.Bounds(&bl, &bt, &br, &bb)) return 0.0;
    // One height for both; a canvas wide enough for the widest at that height.
    constexpr int kHeight = 200;
    // Each mask is scaled so its on rows span 200 canvas rows: a mask 100 tall gets scale 2.
    const double scaleA = double(kHeight) / double(ab - at + 1);
    const double scaleB = double(kHeight) / double(bb - bt + 1);
    // half is the widest reach from either pair of feet after scaling, plus 1, so both silhouettes
    // fit in the canvas.
    const int half =
        int(std::ceil(std::max({(feetAX - al + 1) * scaleA, (ar - feetAX + 1) * scaleA,
                                (feetBX - bl + 1) * scaleB, (br - feetBX + 1) * scaleB}))) +
        1;
    int both = 0, either = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = -half; x < half; ++x) {
            // The canvas pixel's centre, taken back into each mask about its feet.
            const double cy = double(y - kHeight) + 0.5, cx = double(x) + 0.5;
            const bool inA =
                a.At(feetAX + int(std::floor(cx / scaleA)), ab + 1 + int(std::floor(cy / scaleA)));
            const bool inB =
                b.At(feetBX + int(std::floor(cx / scaleB)), bb + 1 + int(std::floor(cy / scaleB)));
            both += inA && inB ? 1 : 0;
            either += inA || inB ? 1 : 0;
        }
    // Intersection over union: 300 canvas pixels in both and 400 in either give 0.75.
    return either > 0 ? double(both) / double(either) : 0.0;
}

int RampDistance(uint32_t colour, const uint32_t (&ramp)[3]) {
    // Each stretch of the ramp in sixteen steps.
    constexpr int kSteps = 16;
    int nearest = 255;
    // Two stretches, light to base and base to shade, each sampled at 17 points with per-channel
    // integer steps; step 8 lands halfway along a stretch.
    for (int part = 0; part < 2; ++part)
        for (int step = 0; step <= kSteps; ++step) {
            uint32_t between = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int a = int((ramp[part] >> shift) & 0xFF);
                const int b = int((ramp[part + 1] >> shift) & 0xFF);
                between |= uint32_t(a + (b - a) * step / kSteps) << shift;
            }
            nearest = std::min(nearest, ChannelStep(colour, between));
        }
    return nearest;
}

double OutlineWidth(const ArgbImage& image, const Mask& mask, const uint32_t (&ink)[3],
                    int tolerance) {
    std::vector<double> runs;
    auto isInk = [&](int x, int y) { return RampDistance(image.At(x, y), ink) <= tolerance; };
    // From the edge pixel (x, y) inwards by (dx, dy) while the mask holds.
    auto measure = [&](int x, int y, int dx, int dy) {
        int run = 0;
        // An edge pixel that is not ink is passed over once, as a blended pixel. If the next pixel
        // is outside the mask or not ink, no run is recorded.
        if (!isInk(x, y)) {
            x += dx;
            y += dy;
            if (!mask.At(x, y) || !isInk(x, y)) return;
        }
        while (mask.At(x, y) && isInk(x, y)) {
            ++run;
            x += dx;
            y += dy;
        }
        // Runs count ink pixels inward from the edge: two ink pixels followed by a non-ink pixel
        // give a run of 2.
        runs.push_back(run);
    };
    const int right = mask.left + mask.width, bottom = mask.top + mask.height;
    for (int y = mask.top; y < bottom; ++y)
        for (int x = mask.left; x < right; ++x) {
            // Every on pixel with an off neighbour on a side measures inward from that side, so
            // one pixel can add up to four runs.
            if (!mask.At(x, y)) continue;
            if (!mask.At(x - 1, y)) measure(x, y, 1, 0);
            if (!mask.At(x + 1, y)) measure(x, y, -1, 0);
            if (!mask.At(x, y - 1)) measure(x, y, 0, 1);
            if (!mask.At(x, y + 1)) measure(x, y, 0, -1);
        }
    return Median(runs);
}

SeamSteps MeasureSeam(const ArgbImage& image, const Seam& seam, int span) {
    SeamSteps steps;
    // The step between the pixel at (along, across - 1) and (along, across).
    auto step = [&](int along, int across) {
        return seam.vertical ? ChannelStep(image.At(across - 1, along), image.At(across, along))
                             : ChannelStep(image.At(along, across - 1), image.At(along, across));
    };
    const int acrossLimit = seam.vertical ? image.width : image.height;
    std::vector<int> inside;
    double total = 0.0;
    int count = 0;
    // The seam step compares the pixels on either side of position. The inside steps use every
    // offset within span except the seam, where across is at least 1 so that across - 1 exists.
    for (int along = seam.from; along < seam.to; ++along) {
        total += step(along, seam.position);
        ++count;
        // With span 3 and position 64, each point along the seam adds the steps at 61, 62, 63, 65,
        // 66 and 67.
        for (int across = seam.position - span; across <= seam.position + span; ++across)
            if (across != seam.position && across >= 1 && across < acrossLimit)
                inside.push_back(step(along, across));
    }
    if (count > 0) steps.seam = total / count;
    if (!inside.empty()) {
        // k uses integer division: 200 steps give k 198, the 199th smallest. nth_element puts that
        // value at k without sorting the rest.
        const size_t k = inside.size() * 99 / 100;
        std::nth_element(inside.begin(), inside.begin() + long(k), inside.end());
        steps.inside99 = inside[k];
    }
    return steps;
}

}  // namespace artview
