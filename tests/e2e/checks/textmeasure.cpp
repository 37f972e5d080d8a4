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
    // From the first glyph's ink to the last one's: the advances, less the space before the
    // first glyph's ink and after the last one's (which a short text, a name, would otherwise
    // count as a good part of its width).
    double pen = 0;
    double inkStart = 0;
    double inkEnd = 0;
    bool inked = false;
    for (unsigned char c : text) {
        if (FT_Load_Char(mFace->face, c, FT_LOAD_NO_SCALE) != 0) continue;
        const FT_Glyph_Metrics& metrics = mFace->face->glyph->metrics;
        if (metrics.width > 0) {  // a space has no ink
            const double left = pen + static_cast<double>(metrics.horiBearingX);
            if (!inked) inkStart = left;
            inkEnd = left + static_cast<double>(metrics.width);
            inked = true;
        }
        pen += static_cast<double>(mFace->face->glyph->advance.x);
    }
    if (!inked) return 0;
    return (inkEnd - inkStart) * size * kLineFraction / mFace->glyphHeight;
}

}  // namespace e2e
