#include "textmeasure.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace e2e {
namespace {

// The share of the line box the glyphs use (the rest is margin above and below).
constexpr double kLineFraction = 0.8;

}  // namespace

struct TextMeasure::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The glyphs' height in font units: the ascent of 'W' and the deepest ASCII descent.
    double glyphHeight = 0;

    ~Face() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
};

TextMeasure::TextMeasure(const std::string& fontFile) : mFace(std::make_unique<Face>()) {
    if (FT_Init_FreeType(&mFace->library) != 0 ||
        FT_New_Face(mFace->library, fontFile.c_str(), 0, &mFace->face) != 0) {
        mFace.reset();
        return;
    }
    FT_Face face = mFace->face;
    double ascent = 0;
    double descent = 0;
    for (unsigned code = 32; code < 127; ++code) {
        if (code == '_' || FT_Load_Char(face, code, FT_LOAD_NO_SCALE) != 0) continue;
        const FT_Glyph_Metrics& metrics = face->glyph->metrics;
        if (code == 'W') ascent = static_cast<double>(metrics.horiBearingY);
        descent = std::max(descent, static_cast<double>(metrics.height - metrics.horiBearingY));
    }
    mFace->glyphHeight = ascent + descent;
    if (mFace->glyphHeight <= 0) mFace.reset();
}

TextMeasure::~TextMeasure() = default;

bool TextMeasure::Ready() const {
    return mFace != nullptr;
}

double TextMeasure::Width(const std::string& text, int size) const {
    if (!Ready()) return 0;
    double units = 0;
    for (unsigned char c : text) {
        if (FT_Load_Char(mFace->face, c, FT_LOAD_NO_SCALE) == 0)
            units += static_cast<double>(mFace->face->glyph->advance.x);
    }
    return units * size * kLineFraction / mFace->glyphHeight;
}

}  // namespace e2e
