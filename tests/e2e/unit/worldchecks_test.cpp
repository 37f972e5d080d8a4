// The world checks on a small level of the tests' own (a ground of two tiles, a still bush and
// an animated sparkle) and grabs painted from it: the level composed as the world view draws it,
// the camera's view found in the grab, and a creature seen where it stands and only there, so
// that a creature drawn anywhere else fails; decor and windows over a body are left out.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "pngwriter.h"
#include "support/tempdir.h"
#include "worldchecks.h"

namespace e2e {
namespace {

using testing_support::ArgbImage;

constexpr uint8_t kBush[3] = {20, 140, 30};
constexpr uint32_t kCreature = 0xFFF0D0E8;

// A picture of one colour, or of rows that change colour every 4 rows (a ground with a pattern).
drawkit::Image Picture(int width, int height, const uint8_t rgb[3], bool striped = false) {
    drawkit::Image picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.At(x, y);
            const int shade = striped && (y / 4) % 2 == 1 ? 60 : 0;
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(rgb[c] + shade);
            p[3] = 255;
        }
    return picture;
}

class WorldChecks : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"anim/tiny", "xml"})
            std::filesystem::create_directories(folder.File(sub));
        const uint8_t sand[3] = {180, 160, 100};
        const uint8_t grass[3] = {90, 170, 80};
        Write("anim/tiny/tile0.png", Picture(100, 80, sand, true));
        Write("anim/tiny/tile1.png", Picture(100, 80, grass, true));
        // The sheet: a bush 10 x 10 at its top left, two sparkle frames 4 x 4 beside it.
        drawkit::Image sheet = Picture(30, 10, kBush);
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 30; ++x)
                sheet.At(x, y)[3] = x < 18 && y < 4 ? 255 : 0;
        Write("anim/tiny/sheet0.png", sheet);
        testing_support::WriteFileBytes(folder.File("xml/tiny.xml"), R"(<main id="tiny"><objects>
  <obj id="tile0" deltaX="0" deltaY="0" deltaZ="-100000"><images><img name="tiny/tile0.png"/></images>
    <framelist centering="left"><frame img="0" x="0" y="0" w="100" h="80" regx="0" regy="0"/></framelist></obj>
  <obj id="tile1" deltaX="100" deltaY="0" deltaZ="-100000"><images><img name="tiny/tile1.png"/></images>
    <framelist centering="left"><frame img="0" x="0" y="0" w="100" h="80" regx="0" regy="0"/></framelist></obj>
  <obj id="bush" hit_test="none" deltaX="60" deltaY="40" deltaZ="400"><images><img name="tiny/sheet0.png"/></images>
    <framelist centering="left"><frame img="0" x="0" y="0" w="10" h="10" regx="5" regy="10"/></framelist></obj>
  <obj id="sparkle" hit_test="none" deltaX="150" deltaY="60" deltaZ="600"><images><img name="tiny/sheet0.png"/></images>
    <framelist centering="left"><frame img="0" x="10" y="0" w="4" h="4" regx="2" regy="2"/>
      <frame img="0" x="14" y="0" w="4" h="4" regx="2" regy="2"/></framelist></obj>
</objects></main>)");
        std::string error;
        ASSERT_TRUE(ReadLevelPicture(folder.Path(), "tiny", &level, &error)) << error;
        // The camera at (40, 10) shows the world on a play area of 120 x 60 at the screen's top.
        view.left = 40;
        view.top = 10;
        view.area = {0, 0, 120, 60};
        grab = Shot();
    }

    void Write(const std::string& name, const drawkit::Image& picture) {
        std::string png, error;
        ASSERT_TRUE(drawkit::EncodePng(picture, drawkit::kPngZlibLevel, &png, &error)) << error;
        ASSERT_TRUE(testing_support::WriteFileBytes(folder.File(name), png));
    }

    // The play area as the game draws it with nothing of the world on it, and a panel below.
    ArgbImage Shot() const {
        ArgbImage image;
        image.width = 120;
        image.height = 70;
        image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0xFF604020);
        for (int y = 0; y < view.area.bottom; ++y)
            for (int x = 0; x < view.area.right; ++x) {
                const uint8_t* p = level.picture.At(x + 40, y + 10);
                image.pixels[static_cast<size_t>(y) * image.width + x] =
                    0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
            }
        return image;
    }

    // A creature's body painted where it stands: a blob over the body's rectangle.
    void PaintCreature(ArgbImage* image, int x, int y) const {
        for (int row = y - 44; row < y - 8; ++row)
            for (int column = x - 18; column < x + 18; ++column)
                if (row >= 0 && column >= 0 && row < image->height && column < image->width)
                    image->pixels[static_cast<size_t>(row) * image->width + column] = kCreature;
    }

    testing_support::TempDir folder;
    LevelPicture level;
    WorldView view;
    ArgbImage grab;
    ScreenMap map;
};

TEST_F(WorldChecks, TheLevelIsTheGroundWithItsStillDecorAndMarksWhatMoves) {
    ASSERT_EQ(level.picture.width, 200);
    ASSERT_EQ(level.picture.height, 80);
    EXPECT_EQ(level.picture.At(150, 10)[1], 170);  // the second tile
    EXPECT_EQ(level.CoverAt(150, 10), LevelPicture::kGround);
    // The bush stands on its registration point: (55, 30) to (65, 40).
    EXPECT_EQ(level.picture.At(55, 30)[1], kBush[1]);
    EXPECT_EQ(level.CoverAt(60, 35), LevelPicture::kDecor);
    EXPECT_EQ(level.CoverAt(66, 35), LevelPicture::kGround);
    // The sparkle's frames are marked, not drawn.
    EXPECT_EQ(level.CoverAt(149, 59), LevelPicture::kAnimated);
    EXPECT_EQ(level.picture.At(149, 59)[1], 170);
    std::string error;
    LevelPicture none;
    EXPECT_FALSE(ReadLevelPicture(folder.Path(), "missing", &none, &error));
    EXPECT_NE(error.find("missing.xml"), std::string::npos);
}

TEST_F(WorldChecks, ThePlayAreaShowsTheLevelUnderTheCameraOnly) {
    EXPECT_TRUE(ExpectLevel(grab, map, level, view).ok);
    // The same grab read with the camera 4 pixels off: the stripes no longer line up.
    WorldView off = view;
    off.top += 4;
    const CheckOutcome wrong = ExpectLevel(grab, map, level, off);
    EXPECT_FALSE(wrong.ok) << wrong.detail;
    // In full screen the screen shows scaled between bars.
    ArgbImage scaled;
    scaled.width = 300;
    scaled.height = 140;
    scaled.pixels.assign(static_cast<size_t>(scaled.width) * scaled.height, 0xFF000000);
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 240; ++x)
            scaled.pixels[static_cast<size_t>(y) * scaled.width + 30 + x] = grab.At(x / 2, y / 2);
    EXPECT_TRUE(ExpectLevel(scaled, {30, 0, 2}, level, view).ok);
}

TEST_F(WorldChecks, ACreatureIsSeenWhereItStandsAndNowhereElse) {
    PaintCreature(&grab, 90, 52);
    const CreatureInk there = ExpectCreatureAt(grab, map, level, view, 90, 52);
    EXPECT_FALSE(there.hidden);
    EXPECT_TRUE(there.outcome.ok) << there.outcome.detail;
    // A creature whose view stands at (40, 52) but is drawn at (90, 52) fails at its view.
    const CreatureInk elsewhere = ExpectCreatureAt(grab, map, level, view, 40, 52);
    EXPECT_FALSE(elsewhere.hidden);
    EXPECT_FALSE(elsewhere.outcome.ok) << elsewhere.outcome.detail;
}

TEST_F(WorldChecks, DecorAndWindowsOverABodyAreLeftOut) {
    // A body right under the bush (the bush covers its middle): the rest must show the creature.
    PaintCreature(&grab, 20, 55);
    EXPECT_TRUE(ExpectCreatureAt(grab, map, level, view, 20, 55).outcome.ok);
    // A window over the whole body: too little is in the open to check.
    view.covered.push_back({0, 0, 50, 60});
    const CreatureInk covered = ExpectCreatureAt(grab, map, level, view, 20, 55);
    EXPECT_TRUE(covered.hidden);
    EXPECT_FALSE(covered.outcome.ok);
    // Below the play area (the panel) nothing is compared either.
    view.covered.clear();
    EXPECT_TRUE(ExpectCreatureAt(grab, map, level, view, 60, 100).hidden);
}

}  // namespace
}  // namespace e2e
