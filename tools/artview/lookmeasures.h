// The measures of "the look" that the art viewer's tour takes on its screenshots: a figure's mask
// (where a grab with the figure differs from one without it), the contrast between the figure's
// outline ring and the ground around it, the overlap of two silhouettes scaled to one height, the
// width of the outline across the figure's edges, and the colour step across a tile seam set
// against the steps inside the tiles.
//
// Luminance is the relative luminance of the sRGB colour (linear light, 0 to 1). Pure functions
// on 0xAARRGGBB grabs (support/xsession.h); any thread.
#pragma once

#include <cstdint>
#include <vector>

#include "support/xsession.h"

namespace artview {

using testing_support::ArgbImage;

// The relative luminance of a colour (0xRRGGBB; alpha ignored).
double Luminance(uint32_t colour);
// The largest difference of one colour channel between two colours.
int ChannelStep(uint32_t a, uint32_t b);

// Pixels of a box of a grab: on or off.
struct Mask {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> on;

    bool At(int x, int y) const {
        return x >= left && y >= top && x < left + width && y < top + height &&
               on[size_t(y - top) * size_t(width) + size_t(x - left)] != 0;
    }
    int Area() const;
    // The box of the on pixels; false when there is none.
    bool Bounds(int* left, int* top, int* right, int* bottom) const;
};

// The pixels of the box (cut to both grabs) where the two grabs differ by more than the tolerance
// in a channel, less the specks: on pixels with fewer than two on neighbours of eight.
Mask DifferenceMask(const ArgbImage& with, const ArgbImage& without, int left, int top, int width,
                    int height, int tolerance);

// The outline ring (on pixels within 2 px of an off one) in the grab of the figure and the ground
// ring (off pixels exactly 3 px, in the chessboard metric, from the nearest on one) in the grab of
// the ground alone: their mean luminance.
struct RingContrast {
    double outline = 0.0;
    double ground = 0.0;
    int outlinePixels = 0;
    int groundPixels = 0;
    double Difference() const { return outline > ground ? outline - ground : ground - outline; }
};
RingContrast MeasureRings(const ArgbImage& figure, const ArgbImage& ground, const Mask& mask);

// Intersection over union of two silhouettes, each scaled about its feet (the point given, on the
// bottom row of its mask) to the same height and laid on one another at the feet.
double SilhouetteOverlap(const Mask& a, int feetAX, const Mask& b, int feetBX);

// The channel distance from a colour to the nearest colour of a ramp (light, base and shade,
// 0xRRGGBB, and the colours between them).
int RampDistance(uint32_t colour, const uint32_t (&ramp)[3]);

// The width of the outline: along every row and column of the mask, from each edge inwards, the
// run of pixels within the tolerance of the ink's ramp (a first blended pixel is passed over).
// The median of the runs; 0 when no edge shows ink.
double OutlineWidth(const ArgbImage& image, const Mask& mask, const uint32_t (&ink)[3],
                    int tolerance);

// A straight seam between two tiles: vertical (between columns position - 1 and position, over
// rows from..to) or horizontal (between rows, over columns from..to).
struct Seam {
    bool vertical = true;
    int position = 0;
    int from = 0;
    int to = 0;
};
// The mean colour step across the seam and the 99th percentile of the steps between neighbours
// along the same direction inside the two tiles (span pixels either side, the seam left out).
struct SeamSteps {
    double seam = 0.0;
    double inside99 = 0.0;
};
SeamSteps MeasureSeam(const ArgbImage& image, const Seam& seam, int span);

}  // namespace artview
