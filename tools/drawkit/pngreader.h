// Reads a PNG back into a picture (straight 8-bit RGBA), for the tools that look at what the
// generators wrote: the world picture and the art's lints. libpng's simplified reader; any
// format libpng reads comes back as RGBA.
//
// Pure function; any thread may call it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace drawkit {

// False with *error when the bytes are not a PNG libpng reads.
bool DecodePng(const std::string& bytes, Image* out, std::string* error);

// The file's own form, for the lints: the sides IHDR gives and the type of every chunk in order.
struct PngChunks {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::string> types;
};
// False with *error when the bytes are not a PNG signature, IHDR and whole chunks up to IEND.
bool ListPngChunks(const std::string& bytes, PngChunks* out, std::string* error);

}  // namespace drawkit
