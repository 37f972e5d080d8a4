// How wide a text set in the game's font would be, measured with FreeType from the font's
// source (the DejaVu Sans file that tools/fontconv converts into "fonts/default.mvec"), so that
// the end-to-end checks expect a width without asking the program's own text layout.
//
// A size is the text's line box in pixels, as the layouts give it: the glyphs' height (the
// ascent of 'W' and the deepest descent of the ASCII letters other than '_') fills 0.8 of it.
//
// One thread at a time per measure.
#pragma once

#include <memory>
#include <string>

namespace e2e {

class TextMeasure {
public:
    // Opens the font file; Ready() says whether it could.
    explicit TextMeasure(const std::string& fontFile);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    bool Ready() const;
    // The advance width of the text (UTF-8 read as Latin-1 bytes beyond ASCII) at the size, in
    // pixels; 0 when the font is not ready.
    double Width(const std::string& text, int size) const;

private:
    struct Face;
    std::unique_ptr<Face> mFace;
};

}  // namespace e2e
