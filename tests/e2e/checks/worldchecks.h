// The checks the end-to-end scenario makes on the world in a grab. What the player should see
// of the world comes from the built level art alone: the level's picture ("xml/<level>.xml",
// its ground tiles and its decor placed by their offsets and registration points, in depth
// order) under the camera. A creature is seen where the grab differs from that picture: its
// body above the point it stands on shows its own ink, not the level's, so a creature drawn
// anywhere but at its view's place leaves the level's pixels there and fails.
//
// Parts of the level's decor are left out of a creature's check (a creature may stand behind
// a tree) and animated decor out of every check; windows over the play area (the event icon,
// the scroll arrows) are left out as covered parts. The places of the world's objects (the
// creature's point, the camera) are the caller's, read to aim; the checks judge only the grab.
//
// Pure functions over the picture once read; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"
#include "layoutreader.h"
#include "screenchecks.h"
#include "support/xsession.h"

namespace e2e {

// The level as the world view draws it under the world's objects.
struct LevelPicture {
    // What each pixel of the level shows, by what covers the ground there.
    enum Cover : uint8_t { kGround = 0, kDecor = 1, kAnimated = 2 };
    // Straight RGBA, world pixels: the ground with the still decor drawn over it.
    drawkit::Image picture;
    // One Cover a pixel, row by row as the picture.
    std::vector<uint8_t> cover;
    Cover CoverAt(int x, int y) const {
        return static_cast<Cover>(cover[static_cast<size_t>(y) * picture.width + x]);
    }
};

// Reads "xml/<level>.xml" of the assets folder and the pictures it names (below "anim/") and
// composes them; false with *error when one of them cannot be read.
bool ReadLevelPicture(const std::string& assetsFolder, const std::string& level, LevelPicture* out,
                      std::string* error);

// Where the camera shows the world on the screen: the world point at the play area's top left,
// the play area's rectangle on the 800 x 600 screen, and the windows drawn over it there.
struct WorldView {
    double left = 0;
    double top = 0;
    Rect area{0, 0, 800, 500};
    std::vector<Rect> covered;
};

// A creature's body, where its ink is surest, around the point it stands on (screen pixels).
inline constexpr Rect kCreatureBody{-14, -40, 14, -12};

// The grab against the level over the screen rectangle: of its pixels inside the play area,
// outside covered parts and animated decor (and decor too when withoutDecor), how many could be
// compared and how many differ from the level by more than the tolerance in a channel.
struct LevelDifference {
    int compared = 0;
    int differing = 0;
    int pixels = 0;
    double Share() const { return compared > 0 ? static_cast<double>(differing) / compared : 0; }
};
LevelDifference CompareWithLevel(const testing_support::ArgbImage& grab, const ScreenMap& map,
                                 const LevelPicture& level, const WorldView& view,
                                 const Rect& screenRect, bool withoutDecor, int tolerance = 48);

// The play area shows the level under the camera: most of it (3 in 5 pixels) matches the
// level's picture. This is what makes the creatures' checks mean something: a camera read
// wrong, or a level not drawn, fails here.
CheckOutcome ExpectLevel(const testing_support::ArgbImage& grab, const ScreenMap& map,
                         const LevelPicture& level, const WorldView& view);

// What a creature's check found at the point it stands on (screen pixels).
struct CreatureInk {
    // Too little of its body is in the open (behind decor, under windows, off the play area)
    // for a check.
    bool hidden = false;
    CheckOutcome outcome;
};
// The creature's body shows its ink: at least half of the body's pixels in the open differ
// from the level by more than a small tolerance (a pale creature on pale grass is near it).
// The level's decor is left out unless the creature is drawn in front of everything (carried).
CreatureInk ExpectCreatureAt(const testing_support::ArgbImage& grab, const ScreenMap& map,
                             const LevelPicture& level, const WorldView& view, double x, double y,
                             bool inFront = false);

}  // namespace e2e
