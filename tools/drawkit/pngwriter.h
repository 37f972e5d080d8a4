// Writes a picture as a PNG the game reads back exactly: 8-bit RGBA, not interlaced, and no
// chunk but IHDR, IDAT and IEND: no gAMA (the game's decoder would gamma-correct the picture), no
// time or text chunk (the same picture always gives the same bytes), and rows stored unfiltered,
// which the game decodes fastest. For the game, fully transparent pixels first take their nearest
// inked neighbour's colour (image.h's BleedTransparent), which its filtering blends in at the
// edges of the ink.
//
// Pure function; any thread may call it.
#pragma once

#include <string>

#include "image.h"

namespace drawkit {

// The zlib level of the game's pictures: one level, always the same.
constexpr int kPngZlibLevel = 6;

// The PNG's bytes in *out; false with *error when libpng refuses (an empty image).
bool EncodePng(const Image& image, int zlibLevel, std::string* out, std::string* error);

// The same for a picture only people look at (a contact sheet, the world at a quarter of its
// size), encoded where it lies: its transparent pixels keep their colour, as no filtering reads
// them. A contact sheet is some 37 MB of pixels, and the copy and the bleed of each took a third
// of the art's build.
bool EncodeReviewPng(const Image& image, int zlibLevel, std::string* out, std::string* error);

}  // namespace drawkit
