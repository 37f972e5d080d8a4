// The pictures whose geometry the program relies on: the pointer's hot spot, the tutorial arrow's
// tip, the event icons' rectangle, the alert cards the world's events name, the portrait's room
// for the largest creature; and the progress chart's milestones not yet reached, their drawing
// kept in grey.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>

#include "screens/alerttable.h"
#include "support/tempdir.h"
#include "uiart.h"

namespace uiart_test {
namespace {

TEST(UiArtPictures, TheCursorsHotSpotPixelIsTheArrowsTip) {
    const drawkit::Image cursor = BuiltPicture("cursor/cursor.png");
    ASSERT_EQ(cursor.width, 32);
    ASSERT_EQ(cursor.height, 32);
    // The hot spot (1, 1) is inked, and nothing the eye sees lies above or left of it: it is the
    // point of the arrow nearest the top-left corner.
    EXPECT_TRUE(Strong(cursor, 1, 1));
    int right = 0, bottom = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (!Strong(cursor, x, y)) continue;
            EXPECT_GE(x, 1) << x << "," << y;
            EXPECT_GE(y, 1) << x << "," << y;
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    // The arrow's body runs down and right from the tip, and its edge from the tip is inked all
    // the way (no lone dot at (1, 1)).
    EXPECT_GE(right, 15);
    EXPECT_GE(bottom, 20);
    for (int y = 1; y < 12; ++y)
        EXPECT_TRUE(Strong(cursor, 1, y) || Strong(cursor, 2, y)) << y;
}

TEST(UiArtPictures, TheTutorialArrowsTipIsItsBottomLeftCorner) {
    const drawkit::Image arrow = BuiltPicture("ui/game/tutorial_arrow.png");
    ASSERT_EQ(arrow.width, 48);
    ASSERT_EQ(arrow.height, 48);
    // The ink that reaches farthest down and left (largest y - x) is the corner's pixel (1, 46);
    // the arrow points from the top right toward it.
    int best = -1000, bestX = 0, bestY = 0;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            if (Strong(arrow, x, y) && y - x > best) {
                best = y - x;
                bestX = x;
                bestY = y;
            }
        }
    }
    EXPECT_LE(bestX, 1);
    EXPECT_GE(bestY, 46);
    EXPECT_TRUE(Strong(arrow, 1, 46));
    // Its tail is in the opposite corner.
    int tail = 1000;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (Strong(arrow, x, y)) tail = std::min(tail, y - x);
    EXPECT_LT(tail, -30);
}

TEST(UiArtPictures, TheEventIconsFillTheIconRectangle) {
    // The icon rectangle {20, 20, 76, 89}.
    for (const char* name :
         {"ui/game/icon_hyena.png", "ui/game/icon_disease.png", "ui/game/icon_birth.png"}) {
        const drawkit::Image icon = BuiltPicture(name);
        EXPECT_EQ(icon.width, 76 - 20) << name;
        EXPECT_EQ(icon.height, 89 - 20) << name;
    }
}

TEST(UiArtPictures, EveryAlertPictureTheWorldsEventsNameIsBuilt) {
    // The play screen's alert table, each picture once (a name without an extension is
    // completed with ".png" when the image loads).
    std::set<std::string> paths;
    for (int event = 0; event < kAlertEventCount; ++event) {
        std::string path = AlertImagePath(event).c_str();
        if (path.empty()) continue;
        if (path.compare(path.size() - 4, 4, ".png") != 0) path += ".png";
        paths.insert(path);
    }
    EXPECT_EQ(paths.size(), 39u);
    for (const std::string& path : paths) {
        ASSERT_EQ(path.rfind(kAlertImageFolder, 0), 0u) << path;
        const drawkit::Image card = BuiltPicture(path);
        EXPECT_GT(card.width, 100) << path;
    }
}

// The largest hit rectangle of the data's creatures, scaled as the world's art draws a Guru.
struct Room {
    double width = 0;
    double height = 0;
};
Room LargestCreature() {
    const std::regex creature("<Creature[ >]");
    const std::regex hit("<HitRect[^>]* w=\"([0-9.]+)\"[^>]* h=\"([0-9.]+)\"");
    Room room;
    int creatures = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(SOURCE_ASSETS) + "/xml/logic")) {
        const std::string text = testing_support::ReadFileBytes(entry.path().string());
        std::smatch m;
        if (!std::regex_search(text, creature) || !std::regex_search(text, m, hit)) continue;
        ++creatures;
        room.width = std::max(room.width, std::stod(m[1]));
        room.height = std::max(room.height, std::stod(m[2]));
    }
    EXPECT_EQ(creatures, 24);
    return room;
}

TEST(UiArtPictures, ThePortraitHoldsTheTallestAndTheWidestCreature) {
    constexpr double kGuruScale = 1.12;
    constexpr int kBelow = 20, kAbove = 25;
    const Room largest = LargestCreature();
    const int needW = int(std::ceil(largest.width * kGuruScale));
    const int needH = int(std::ceil(largest.height * kGuruScale)) + kBelow + kAbove;
    EXPECT_GE(needH, 180);

    // The frame's window: the clear run through its middle, across and down.
    const drawkit::Image frame = BuiltPicture("ui/character/portrait_frame.png");
    const int cx = frame.width / 2, cy = frame.height / 2;
    ASSERT_EQ(frame.At(cx, cy)[3], 0);
    int left = cx, right = cx, top = cy, bottom = cy;
    while (left > 0 && frame.At(left - 1, cy)[3] == 0)
        --left;
    while (right + 1 < frame.width && frame.At(right + 1, cy)[3] == 0)
        ++right;
    while (top > 0 && frame.At(cx, top - 1)[3] == 0)
        --top;
    while (bottom + 1 < frame.height && frame.At(cx, bottom + 1)[3] == 0)
        ++bottom;
    EXPECT_GE(right - left + 1, needW);
    EXPECT_GE(bottom - top + 1, needH);
    EXPECT_GT(left, 0);
    EXPECT_LT(bottom, frame.height - 1);

    // The backdrop behind it fills the window.
    const drawkit::Image back = BuiltPicture("ui/character/portrait_back.png");
    EXPECT_GE(back.width, right - left + 1);
    EXPECT_GE(back.height, bottom - top + 1);
}

// The play screen's fixed places the pictures must fit, in screen pixels {left, top, right,
// bottom}: how many of the picture fit side by side.
struct Place {
    const char* picture;
    int left, top, right, bottom;
    int across;
};

TEST(UiArtPictures, ThePlayScreensPicturesFitItsFixedPlaces) {
    const Place places[] = {
        // The bottom panel: the screen's last 100 rows.
        {"ui/game/bottom_panel.png", 0, 500, 800, 600, 1},
        // The water and food counters hold a bar each.
        {"ui/game/bar_background.png", 210, 555, 350, 590, 1},
        {"ui/game/bar_background.png", 370, 555, 515, 587, 1},
        // The panel buttons under the scroller's always-excluded rectangles.
        {"ui/game/button_map.png", 86, 560, 190, 598, 2},
        {"ui/game/button_character.png", 737, 548, 797, 583, 1},
        // "skip" in its strip; the tutorial windows where the steps move them, above the panel.
        {"ui/game/skip.png", 680, 0, 780, 28, 1},
        {"ui/game/tutorial_window.png", 180, 20, 800, 500, 1},
        {"ui/game/tutorial_window.png", 0, 300, 800, 500, 1},
        {"ui/game/tutorial_window.png", 0, 320, 800, 500, 1},
    };
    for (const Place& place : places) {
        const drawkit::Image picture = BuiltPicture(place.picture);
        EXPECT_LE(picture.width * place.across, place.right - place.left) << place.picture;
        EXPECT_LE(picture.height, place.bottom - place.top) << place.picture;
    }
    // Inside the character dialog: the small tutorial window at (0, 20) and the arrow at
    // (460, 410) stay within its frame.
    const drawkit::Image dialog = BuiltPicture("ui/character/frame.png");
    const drawkit::Image small = BuiltPicture("ui/game/tutorial_window_small.png");
    EXPECT_LE(small.width, dialog.width);
    EXPECT_LE(20 + small.height, dialog.height);
    const drawkit::Image arrow = BuiltPicture("ui/game/tutorial_arrow.png");
    EXPECT_LE(460 + arrow.width, dialog.width);
    EXPECT_LE(410 + arrow.height, dialog.height);
    // Every panel button has the same size, and the bars' fills fit their background.
    const drawkit::Image button = BuiltPicture("ui/game/button_map.png");
    for (const char* name : {"progress", "character", "tribe", "history", "hint"}) {
        const drawkit::Image other = BuiltPicture(std::string("ui/game/button_") + name + ".png");
        EXPECT_EQ(other.width, button.width) << name;
        EXPECT_EQ(other.height, button.height) << name;
    }
    const drawkit::Image bar = BuiltPicture("ui/game/bar_background.png");
    for (const char* fill : {"ui/game/food_bar.png", "ui/game/water_bar.png"}) {
        EXPECT_LT(BuiltPicture(fill).width, bar.width) << fill;
        EXPECT_LT(BuiltPicture(fill).height, bar.height) << fill;
    }
}

// The luminance of a pixel, 0 to 255.
int Luminance(const drawkit::Image& image, int x, int y) {
    const uint8_t* p = image.At(x, y);
    return (p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000;
}

// The drawing's edges inside the medallion's rim (8 pixels in): where the luminance steps by more
// than 40 to the right or below.
std::set<std::pair<int, int>> InnerEdges(const drawkit::Image& image) {
    std::set<std::pair<int, int>> edges;
    for (int y = 8; y < image.height - 8; ++y) {
        for (int x = 8; x < image.width - 8; ++x) {
            const int here = Luminance(image, x, y);
            if (std::abs(Luminance(image, x + 1, y) - here) +
                    std::abs(Luminance(image, x, y + 1) - here) >
                40)
                edges.insert({x, y});
        }
    }
    return edges;
}

// The mean spread of the channels (largest less smallest) over the opaque pixels: 0 for grey.
double Colourfulness(const drawkit::Image& image) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = image.At(x, y);
            if (p[3] < 255) continue;
            sum += std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]});
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

// A milestone not yet reached shows its sign in grey stone, drawn as the reached one is: most of
// the reached picture's edges (its shape and the borders between its parts) are edges of the
// grey one too, so the eighteen can be told apart (a sign filled in one flat dark colour kept
// a third of them at most); and it has no colour, so it never reads as reached.
TEST(UiArtPictures, AMilestoneNotReachedKeepsItsDrawingInGrey) {
    for (int n = 1; n <= 18; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "ui/progress/milestone%02d", n);
        const drawkit::Image reached = BuiltPicture(std::string(name) + ".png");
        const drawkit::Image waiting = BuiltPicture(std::string(name) + "_not.png");
        ASSERT_EQ(reached.width, waiting.width) << name;
        ASSERT_EQ(reached.height, waiting.height) << name;
        const std::set<std::pair<int, int>> drawn = InnerEdges(reached);
        const std::set<std::pair<int, int>> kept = InnerEdges(waiting);
        size_t both = 0;
        for (const auto& edge : drawn)
            both += kept.count(edge);
        ASSERT_GT(drawn.size(), 0u) << name;
        EXPECT_GE(static_cast<double>(both) / static_cast<double>(drawn.size()), 0.45) << name;
        // Stone is a warm grey, and the rim's outline a dark brown.
        EXPECT_LT(Colourfulness(waiting), 35.0) << name;
        EXPECT_GT(Colourfulness(reached), 2.0 * Colourfulness(waiting)) << name;
    }
}

}  // namespace
}  // namespace uiart_test
