// TCredits (the window type "CreditsWindow"): reads a credits text and scrolls it upwards for
// ever in two columns and a full-width block, headings in a colour of their own. The scroll
// position follows the time since the first draw, so its speed does not depend on the frame rate.
//
// The credits file, one credits line per line: a line with "|" is a two-column line (the part
// before the first "|" on the left, the rest on the right), any other line is full-width; text
// between "[" and "]" is a heading. Blanks and tabs around each part are dropped. Line ends are
// LF, CR LF or CR; a last line without one is read too.
//
// Style keys: "time" (milliseconds to scroll the text once), "intropause" (milliseconds the text
// stands still at the first draw), "columngap", "columnwidth", "font", "fontsize" (16),
// "fontcolor" and "headercolor" (white) and "file". A window 2 × columnwidth + 3 × columngap wide
// centres the columns and the full-width block over each other. A "time" or "fontsize" of 0 or
// less keeps the text still at its first line; a missing file shows an empty screen.
//
// Each layout holds its text twice, so the scroll wraps after one copy without a jump.
//
// Main thread only, like every window.
#pragma once

#include <cstdint>

#include "foundation/str.h"
#include "ui/window.h"

class TTextLayout;

class TCredits : public TWindow {
public:
    static constexpr uint32_t kRedrawInterval = 16;
    // The largest credits file read; a longer one is not read (logged).
    static constexpr uint32_t kLargestFile = 1024 * 1024;

    TCredits() = default;
    ~TCredits() override;
    TCredits(const TCredits&) = delete;
    TCredits& operator=(const TCredits&) = delete;

    const char* GetClassName() const override { return "TCredits"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void Draw() override;
    // Asks for a redraw; keeps the timer.
    bool OnTimer() override;

    static void* Create();
    static TClassId TypeId() { return &Create; }

    // The three texts before layout (one copy each), for tests.
    const str& GetLeftText() const { return mLeftText; }
    const str& GetRightText() const { return mRightText; }
    const str& GetFullText() const { return mFullText; }
    int GetCycleHeight() const { return mCycleHeight; }
    TTextLayout* GetLeftLayout() const { return mLeft; }
    TTextLayout* GetRightLayout() const { return mRight; }
    TTextLayout* GetFullLayout() const { return mFull; }

private:
    // Blanks and tabs dropped at both ends, headings turned into font markup, a line feed added.
    str Convert(const str& part) const;
    void ReadFile();
    void AddLine(const str& line);

    TTextLayout* mLeft = nullptr;
    TTextLayout* mRight = nullptr;
    TTextLayout* mFull = nullptr;
    uint32_t mStartTime = 0;
    int mCycleHeight = 0;
    str mFont;
    int mFontSize = 16;
    int mColumnGap = 0;
    uint32_t mCycleTime = 0;
    uint32_t mIntroPause = 0;
    int mColumnWidth = 0;
    float mFontColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    str mHeadingColor;
    str mFile;
    str mLeftText;
    str mRightText;
    str mFullText;
};
