// The art viewer's measures of the look (tools/artview/lookmeasures.h) on small made-up grabs.
#include "lookmeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using artview::ArgbImage;
using artview::Mask;

constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kInk = 0xFF3B2418u;
constexpr uint32_t kFill = 0xFFF2BF5Eu;
const uint32_t kInkRamp[3] = {0x5A3A28, 0x3B2418, 0x2A180F};

ArgbImage Image(int width, int height, const std::function<uint32_t(int, int)>& paint) {
    ArgbImage image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(paint(x, y));
    return image;
}

// The mask of the pixels where the test holds, over the whole image.
Mask Where(int width, int height, const std::function<bool(int, int)>& test) {
    Mask mask;
    mask.width = width;
    mask.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.on.push_back(test(x, y) ? 1 : 0);
    return mask;
}

bool InBox(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x < right && y >= top && y < bottom;
}

TEST(LookMeasuresTest, TheDifferenceMaskHoldsTheFigureWithoutSpecks) {
    const ArgbImage ground = Image(40, 40, [](int, int) { return kGrey; });
    const ArgbImage figure = Image(40, 40, [](int x, int y) {
        if (InBox(x, y, 10, 10, 20, 20)) return kInk;
        return x == 30 && y == 30 ? 0xFFFFFFFFu : kGrey;  // a lone speck
    });
    const Mask mask = artview::DifferenceMask(figure, ground, 5, 5, 30, 30, 24);
    EXPECT_EQ(mask.Area(), 100);
    int left, top, right, bottom;
    ASSERT_TRUE(mask.Bounds(&left, &top, &right, &bottom));
    EXPECT_EQ(left, 10);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(right, 19);
    EXPECT_EQ(bottom, 19);
    // A box reaching past the grabs is cut to them.
    const Mask cut = artview::DifferenceMask(figure, ground, -5, -5, 100, 100, 24);
    EXPECT_EQ(cut.width, 40);
    EXPECT_EQ(cut.height, 40);
}

TEST(LookMeasuresTest, RingsSetTheFiguresEdgeAgainstTheGroundAroundIt) {
    // A black square with a white heart on grey ground: the ring is the black edge only.
    const ArgbImage figure = Image(40, 40, [](int x, int y) {
        if (InBox(x, y, 14, 14, 26, 26)) return 0xFFFFFFFFu;
        return InBox(x, y, 10, 10, 30, 30) ? 0xFF000000u : kGrey;
    });
    const ArgbImage ground = Image(40, 40, [](int, int) { return kGrey; });
    const Mask mask = Where(40, 40, [](int x, int y) { return InBox(x, y, 10, 10, 30, 30); });
    const artview::RingContrast rings = artview::MeasureRings(figure, ground, mask);
    EXPECT_DOUBLE_EQ(rings.outline, 0.0);
    EXPECT_NEAR(rings.ground, artview::Luminance(kGrey), 1e-9);
    EXPECT_NEAR(rings.Difference(), 0.2158, 1e-3);
    // Three pixels out: the ring around a 20 x 20 square, 26 pixels a side.
    EXPECT_EQ(rings.groundPixels, 26 * 4 - 4);
    // Two pixels in: the outer two rows of the square all round.
    EXPECT_EQ(rings.outlinePixels, 20 * 20 - 16 * 16);
}

TEST(LookMeasuresTest, SilhouettesAreComparedAtOneHeightAboutTheirFeet) {
    auto disc = [](int radius) {
        return Where(2 * radius + 4, 2 * radius + 4, [=](int x, int y) {
            const double dx = x + 0.5 - (radius + 2), dy = y + 0.5 - (radius + 2);
            return dx * dx + dy * dy <= double(radius) * radius;
        });
    };
    const Mask small = disc(20), large = disc(60);
    // The same shape at another size overlaps itself.
    EXPECT_GT(artview::SilhouetteOverlap(small, 22, large, 62), 0.97);
    // A disc and a square of its height: a quarter of pi.
    const Mask square = Where(60, 60, [](int x, int y) { return InBox(x, y, 10, 10, 50, 50); });
    EXPECT_NEAR(artview::SilhouetteOverlap(large, 62, square, 30), std::acos(-1.0) / 4, 0.02);
    // Side by side at the feet: a figure standing wholly right of its feet and one wholly left.
    const Mask right = Where(60, 60, [](int x, int y) { return InBox(x, y, 30, 10, 50, 50); });
    const Mask left = Where(60, 60, [](int x, int y) { return InBox(x, y, 10, 10, 30, 50); });
    EXPECT_DOUBLE_EQ(artview::SilhouetteOverlap(right, 30, left, 30), 0.0);
    EXPECT_DOUBLE_EQ(artview::SilhouetteOverlap(Mask(), 0, square, 30), 0.0);
}

TEST(LookMeasuresTest, TheOutlineWidthIsTheInkRunFromEveryEdge) {
    // A 30 x 30 figure with a 3-pixel ink border and a blended pixel outside it on the left.
    for (const bool blended : {false, true}) {
        const ArgbImage image = Image(50, 50, [&](int x, int y) {
            if (blended && x == 9 && InBox(x, y, 9, 10, 10, 40)) return 0xFF9A8A70u;
            if (InBox(x, y, 13, 13, 37, 37)) return kFill;
            return InBox(x, y, 10, 10, 40, 40) ? kInk : kGrey;
        });
        const Mask mask = Where(50, 50, [&](int x, int y) {
            return InBox(x, y, 10, 10, 40, 40) || (blended && x == 9 && InBox(x, y, 9, 10, 10, 40));
        });
        EXPECT_DOUBLE_EQ(artview::OutlineWidth(image, mask, kInkRamp, 20), 3.0) << blended;
    }
    // No ink at all.
    const ArgbImage plain = Image(20, 20, [](int, int) { return kFill; });
    EXPECT_DOUBLE_EQ(
        artview::OutlineWidth(plain, Where(20, 20, [](int, int) { return true; }), kInkRamp, 20),
        0.0);
}

TEST(LookMeasuresTest, ColoursAlongTheInkRampAreNearIt) {
    EXPECT_EQ(artview::RampDistance(0x3B2418, kInkRamp), 0);
    EXPECT_LE(artview::RampDistance(0x4A2F20, kInkRamp), 1);   // between light and base
    EXPECT_GT(artview::RampDistance(0x2F2834, kInkRamp), 20);  // a zebra's stripe
}

TEST(LookMeasuresTest, ASeamShowsWhenItStepsFurtherThanTheTilesInside) {
    // Noise of up to 6 a pixel inside both tiles; across the seam at x = 32, a step of 40 or none.
    for (const int step : {0, 40}) {
        const ArgbImage image = Image(64, 32, [&](int x, int y) {
            const uint32_t v = 100 + uint32_t((x * 7 + y * 3) % 7) + (x >= 32 ? uint32_t(step) : 0);
            return 0xFF000000u | v << 16 | v << 8 | v;
        });
        const artview::SeamSteps steps = artview::MeasureSeam(image, {true, 32, 0, 32}, 12);
        EXPECT_EQ(steps.seam > steps.inside99, step > 0) << steps.seam << " " << steps.inside99;
        const artview::SeamSteps across = artview::MeasureSeam(image, {false, 16, 0, 32}, 8);
        EXPECT_LE(across.seam, across.inside99);
    }
}

}  // namespace
