// The checks the end-to-end scenario makes on a grab, against what a layout says the player
// should see: a window's picture at its rectangle (in colour, or in the grey of a disabled
// button), a picture that must not be drawn, a text's ink in its colour about as wide as the
// text would be, and no text where there should be none.
//
// A grab is either the window (the 800 x 600 screen at its top left) or, in full screen, the
// root window, where the screen shows scaled between black bars (ScreenMap). Parts of a
// rectangle that windows above it cover are left out of a comparison.
//
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"
#include "layoutreader.h"
#include "support/xsession.h"

namespace e2e {

// Where the game's 800 x 600 screen lies in a grab.
struct ScreenMap {
    double left = 0;
    double top = 0;
    double scale = 1;
};

struct CheckOutcome {
    bool ok = false;
    std::string detail;
};

struct ImageCompare {
    // How far a channel may stray (the display's filtering and blending).
    int tolerance = 48;
    // How far the picture may be moved (a wobbling arrow), in screen pixels each way.
    int slack = 0;
    // Compare with the picture's grey, (r + g + b) / 3: a disabled button's look.
    bool grey = false;
    std::vector<Rect> covered;
};

// Whether a covered rectangle holds the screen point.
bool Covered(const std::vector<Rect>& covered, int x, int y);
// The grab's pixel at a screen point (through the map); false outside the grab.
bool GrabAt(const testing_support::ArgbImage& grab, const ScreenMap& map, double x, double y,
            uint32_t* argb);
// A colour channel of an ARGB pixel (shift 16 red, 8 green, 0 blue).
int Channel(uint32_t argb, int shift);
// A share, 0 to 1, as a whole percent ("75%").
std::string Percent(double share);

// The share, 0 to 1, of the picture's opaque pixels outside the covered parts that the grab
// shows within the tolerance when the picture is stretched over the rectangle (the best place
// within the slack); -1 when no pixel could be compared.
double ImageMatch(const testing_support::ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                  const drawkit::Image& picture, const ImageCompare& compare);
// Seen: most of the picture matches (3 in 4 pixels), and in the look asked for: where the
// picture has colour enough to tell its grey from its colours, 3 in 4 of those pixels are nearer
// the look asked for than the other (a channel's tolerance alone can take a pale picture's
// colours for its grey).
CheckOutcome ExpectImage(const testing_support::ArgbImage& grab, const ScreenMap& map,
                         const Rect& rect, const drawkit::Image& picture,
                         const ImageCompare& compare);
// Not drawn: under half the picture matches closely (each channel within 16 of the file).
CheckOutcome ExpectNoImage(const testing_support::ArgbImage& grab, const ScreenMap& map,
                           const Rect& rect, const drawkit::Image& picture,
                           const ImageCompare& compare);

// The pixels of the rectangle near the colour (straight RGBA, 0 to 1), and the columns they span
// (rows with the colour across most of the rectangle, a rule or a frame's edge, left out):
// of the columns with such pixels, the group (columns at most maxGap apart) with the most of them,
// so that a stray patch of the colour beside the text (a light corner of the picture behind) is
// not taken for it.
struct InkSpan {
    int pixels = 0;
    int left = 0;
    int right = 0;
    int Width() const { return pixels > 0 ? right - left : 0; }
};
InkSpan TextInk(const testing_support::ArgbImage& grab, const ScreenMap& map, const Rect& rect,
                const float rgba[4], const std::vector<Rect>& covered = {}, int maxGap = 32);
// Ink of the colour spans about the expected width: within a quarter of it, or 8 pixels. The
// gap between letter groups is at most the font's size.
CheckOutcome ExpectText(const testing_support::ArgbImage& grab, const ScreenMap& map,
                        const Rect& rect, const float rgba[4], double expectedWidth,
                        const std::vector<Rect>& covered = {}, int maxGap = 32);
// No more than a stray pixel or two of the colour.
CheckOutcome ExpectNoText(const testing_support::ArgbImage& grab, const ScreenMap& map,
                          const Rect& rect, const float rgba[4],
                          const std::vector<Rect>& covered = {});

}  // namespace e2e
