// The grab checks on grabs painted by the tests: a picture found at its rectangle (scaled into
// the window's size, in full screen between bars, moved within a slack, partly covered), its grey
// for a disabled button, a picture not drawn, a text's ink width against the expectation, and
// the font measure behind that expectation.
#include <gtest/gtest.h>

#include <cstdint>

#include "screenchecks.h"
#include "textmeasure.h"

namespace e2e {
namespace {

using testing_support::ArgbImage;

ArgbImage Blank(int width, int height, uint32_t argb = 0xFF102030) {
    ArgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, argb);
    return image;
}

// A 16 x 8 picture of four colour bands, its corners transparent.
drawkit::Image Bands() {
    drawkit::Image picture(16, 8);
    const uint8_t colours[4][3] = {{250, 20, 20}, {20, 240, 40}, {30, 30, 230}, {240, 220, 10}};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = picture.At(x, y);
            const uint8_t* c = colours[x / 4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = (x == 0 && y == 0) ? 0 : 255;
        }
    }
    return picture;
}

// Paints the picture into the grab at the screen rectangle, nearest pixel, through the map.
void Paint(ArgbImage* grab, const ScreenMap& map, const Rect& rect, const drawkit::Image& picture,
           bool grey = false) {
    const int left = static_cast<int>(map.left + rect.left * map.scale);
    const int top = static_cast<int>(map.top + rect.top * map.scale);
    const int width = static_cast<int>(rect.Width() * map.scale);
    const int height = static_cast<int>(rect.Height() * map.scale);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = picture.At(x * picture.width / width, y * picture.height / height);
            uint32_t r = p[0], g = p[1], b = p[2];
            if (grey) r = g = b = (p[0] + p[1] + p[2]) / 3;
            grab->pixels[static_cast<size_t>(top + y) * grab->width + left + x] =
                0xFF000000u | r << 16 | g << 8 | b;
        }
    }
}

TEST(ScreenChecks, FindsThePictureAtItsRectangleScaledIntoIt) {
    const drawkit::Image picture = Bands();
    ArgbImage grab = Blank(200, 100);
    const Rect rect{40, 20, 72, 36};  // twice the picture's size
    Paint(&grab, {}, rect, picture);
    EXPECT_TRUE(ExpectImage(grab, {}, rect, picture, {}).ok);
    EXPECT_DOUBLE_EQ(ImageMatch(grab, {}, rect, picture, {}), 1.0);
    // A rectangle elsewhere shows the background.
    EXPECT_FALSE(ExpectImage(grab, {}, {100, 20, 132, 36}, picture, {}).ok);
    EXPECT_TRUE(ExpectNoImage(grab, {}, {100, 20, 132, 36}, picture, {}).ok);
    EXPECT_FALSE(ExpectNoImage(grab, {}, rect, picture, {}).ok);
}

TEST(ScreenChecks, FullScreenMapsTheScreenThroughTheScaling) {
    const drawkit::Image picture = Bands();
    const ScreenMap map{160, 0, 1.2};
    ArgbImage grab = Blank(1280, 720, 0xFF000000);
    const Rect rect{200, 547, 232, 563};
    Paint(&grab, map, rect, picture);
    EXPECT_TRUE(ExpectImage(grab, map, rect, picture, {}).ok);
    EXPECT_FALSE(ExpectImage(grab, {}, rect, picture, {}).ok);
}

TEST(ScreenChecks, AMovedPictureIsFoundOnlyWithinTheSlack) {
    const drawkit::Image picture = Bands();
    ArgbImage grab = Blank(200, 100);
    Paint(&grab, {}, {42, 18, 58, 26}, picture);
    const Rect rect{40, 20, 56, 28};
    ImageCompare compare;
    EXPECT_FALSE(ExpectImage(grab, {}, rect, picture, compare).ok);
    compare.slack = 2;
    EXPECT_TRUE(ExpectImage(grab, {}, rect, picture, compare).ok);
}

// A 16 x 8 picture of two pale colours, each within a channel's tolerance of its grey.
drawkit::Image PaleBands() {
    drawkit::Image picture(16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = picture.At(x, y);
            const bool warm = x < 8;
            p[0] = warm ? 200 : 130;
            p[1] = 150;
            p[2] = warm ? 130 : 200;
            p[3] = 255;
        }
    }
    return picture;
}

// A grab of a disabled button (the picture's grey) and of an enabled one (its colours) are each
// seen in their own look only; a pale picture too, where either look lies within the tolerance of
// the other: its pixels are nearer the one drawn.
TEST(ScreenChecks, TellsTheGreyOfADisabledButtonFromItsColours) {
    const Rect rect{10, 10, 26, 18};
    ImageCompare grey;
    grey.grey = true;
    for (const bool pale : {false, true}) {
        SCOPED_TRACE(pale ? "pale" : "bright");
        const drawkit::Image picture = pale ? PaleBands() : Bands();
        ArgbImage greyGrab = Blank(100, 50);
        Paint(&greyGrab, {}, rect, picture, true);
        ArgbImage colourGrab = Blank(100, 50);
        Paint(&colourGrab, {}, rect, picture);
        if (pale) {
            EXPECT_DOUBLE_EQ(ImageMatch(greyGrab, {}, rect, picture, {}), 1.0);
            EXPECT_DOUBLE_EQ(ImageMatch(colourGrab, {}, rect, picture, grey), 1.0);
        }
        EXPECT_TRUE(ExpectImage(greyGrab, {}, rect, picture, grey).ok);
        EXPECT_FALSE(ExpectImage(greyGrab, {}, rect, picture, {}).ok);
        EXPECT_TRUE(ExpectImage(colourGrab, {}, rect, picture, {}).ok);
        EXPECT_FALSE(ExpectImage(colourGrab, {}, rect, picture, grey).ok);
    }
}

// A pale picture over a pale background, every channel within the seen check's tolerance of it:
// not drawn is told from drawn by a close match.
TEST(ScreenChecks, APalePictureOverAPaleBackgroundIsNotTakenForDrawn) {
    drawkit::Image picture(16, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = picture.At(x, y);
            p[0] = 240;
            p[1] = 225;
            p[2] = 190;
            p[3] = 255;
        }
    }
    const Rect rect{10, 10, 26, 18};
    const ArgbImage bare = Blank(100, 50, 0xFFC8D7A0);  // (200, 215, 160)
    ArgbImage drawn = bare;
    Paint(&drawn, {}, rect, picture);
    EXPECT_DOUBLE_EQ(ImageMatch(bare, {}, rect, picture, {}), 1.0);
    EXPECT_TRUE(ExpectNoImage(bare, {}, rect, picture, {}).ok);
    EXPECT_FALSE(ExpectNoImage(drawn, {}, rect, picture, {}).ok);
}

TEST(ScreenChecks, LeavesOutWhatWindowsAboveCover) {
    const drawkit::Image picture = Bands();
    const Rect rect{10, 10, 26, 18};
    ArgbImage grab = Blank(100, 50);
    Paint(&grab, {}, rect, picture);
    // A window over the left half: the picture there is hidden under it.
    Paint(&grab, {}, {10, 10, 18, 18}, drawkit::Image(8, 8));
    EXPECT_FALSE(ExpectImage(grab, {}, rect, picture, {}).ok);
    ImageCompare compare;
    compare.covered = {{10, 10, 18, 18}};
    EXPECT_TRUE(ExpectImage(grab, {}, rect, picture, compare).ok);
    // Nothing left to compare is no pass.
    compare.covered = {{0, 0, 100, 50}};
    EXPECT_FALSE(ExpectImage(grab, {}, rect, picture, compare).ok);
}

TEST(ScreenChecks, MeasuresTextInkInItsColourAgainstTheExpectedWidth) {
    const float white[4] = {1, 1, 1, 1};
    const float red[4] = {1, 0, 0, 1};
    ArgbImage grab = Blank(300, 60);
    // Three "letters" of white ink spanning x 50 to 110, and a red stroke elsewhere.
    for (int x : {50, 51, 52, 80, 81, 108, 109})
        for (int y = 20; y < 34; ++y)
            grab.pixels[static_cast<size_t>(y) * 300 + x] = 0xFFF0F0F0;
    for (int y = 20; y < 34; ++y)
        grab.pixels[static_cast<size_t>(y) * 300 + 200] = 0xFFFF0000;
    const Rect rect{0, 10, 180, 50};
    const InkSpan ink = TextInk(grab, {}, rect, white);
    EXPECT_EQ(ink.left, 50);
    EXPECT_EQ(ink.right, 110);
    EXPECT_EQ(ink.pixels, 7 * 14);
    EXPECT_TRUE(ExpectText(grab, {}, rect, white, 60).ok);
    EXPECT_TRUE(ExpectText(grab, {}, rect, white, 70).ok);
    EXPECT_FALSE(ExpectText(grab, {}, rect, white, 120).ok);
    EXPECT_FALSE(ExpectText(grab, {}, rect, white, 20).ok);
    EXPECT_FALSE(ExpectText(grab, {}, rect, red, 60).ok);
    EXPECT_TRUE(ExpectNoText(grab, {}, rect, red).ok);
    EXPECT_FALSE(ExpectNoText(grab, {}, rect, white).ok);
    EXPECT_TRUE(ExpectNoText(grab, {}, rect, white, {{40, 0, 120, 60}}).ok);
    // A patch of the colour far beside the text is not part of it; a narrower gap splits it.
    for (int y = 20; y < 24; ++y)
        grab.pixels[static_cast<size_t>(y) * 300 + 170] = 0xFFFFFFFF;
    EXPECT_EQ(TextInk(grab, {}, rect, white).right, 110);
    EXPECT_TRUE(ExpectText(grab, {}, rect, white, 60).ok);
    EXPECT_EQ(TextInk(grab, {}, rect, white, {}, 20).right, 53);
    // A frame's edge of the text's colour across the rectangle is not taken for letters.
    for (int x = 0; x < 180; ++x)
        for (int y = 10; y < 13; ++y)
            grab.pixels[static_cast<size_t>(y) * 300 + x] = 0xFFFFFFFF;
    EXPECT_EQ(TextInk(grab, {}, rect, white).left, 50);
    EXPECT_EQ(TextInk(grab, {}, rect, white).right, 110);
    EXPECT_TRUE(ExpectText(grab, {}, rect, white, 60).ok);
}

TEST(TextMeasure, WidthsGrowWithTheTextAndTheSize) {
    TextMeasure measure(DEJAVU_SANS);
    ASSERT_TRUE(measure.Ready());
    EXPECT_EQ(measure.Width("", 22), 0.0);
    const double ann = measure.Width("Ann", 22);
    EXPECT_GT(ann, 20.0);
    EXPECT_LT(ann, 60.0);
    EXPECT_GT(measure.Width("Annabel", 22), ann * 2);
    EXPECT_NEAR(measure.Width("Ann", 44), 2 * ann, 0.001);
    // From ink to ink: spaces around a text add nothing, and "l" is far narrower than its
    // advance with the space it keeps on either side.
    EXPECT_NEAR(measure.Width("  Ann ", 22), ann, 0.001);
    EXPECT_LT(measure.Width("l", 22), 0.15 * 22);
    // A proportional font: an "m" is wider than an "i".
    EXPECT_GT(measure.Width("mmmm", 22), 2 * measure.Width("iiii", 22));
}

TEST(TextMeasure, AMissingFontIsNotReadyAndMeasuresNothing) {
    TextMeasure measure("/nonexistent/font.ttf");
    EXPECT_FALSE(measure.Ready());
    EXPECT_EQ(measure.Width("Ann", 22), 0.0);
}

}  // namespace
}  // namespace e2e
