/*
 * Builds and scrolls the credits window. Init reads the style, and ReadFile splits the credits
 * file into lines. AddLine gives each line to the two column texts or to the full-width text, so
 * all three always hold the same number of lines, and Convert trims each part and marks headings.
 * Init then lays out each text doubled and measures one copy's height as the scroll cycle. OnTimer
 * only marks the screen dirty, while Draw derives one scroll offset from the time since its first
 * call, so the three layouts move in step.
 */
#include "screens/credits.h"

#include <algorithm>
#include <string>

#include "foundation/file/file.h"
#include "foundation/file/filedata.h"
#include "foundation/log.h"
#include "math/vec4.h"
#include "platform/draw/renderer.h"
#include "platform/platform.h"
#include "platform/text/drawstringat.h"
#include "platform/text/textlayout.h"
#include "ui/windowmanager.h"
#include "ui/windowstyle.h"

namespace {

// A colour component as two hex digits, clamped to 0 to 255.
int ColorByte(float component) {
    // Example: 0.5 gives 127, written as 7f; values outside 0 to 1 clamp to 0 or 255.
    return static_cast<int>(std::clamp(component * 255.0f, 0.0f, 255.0f));
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

TCredits::~TCredits() {
    TTextLayout::Delete(mLeft);
    TTextLayout::Delete(mRight);
    TTextLayout::Delete(mFull);
}

void* TCredits::Create() {
    return static_cast<TWindow*>(new TCredits);
}

void TCredits::Init(TWindowStyle& style) {
    TWindow::Init(style);
    // Negative times count as 0: no scroll, no pause.
    mCycleTime = static_cast<uint32_t>(std::max(style.GetInt("time", 0), 0));
    mIntroPause = static_cast<uint32_t>(std::max(style.GetInt("intropause", 0), 0));
    mColumnGap = style.GetInt("columngap", 0);
    mColumnWidth = style.GetInt("columnwidth", 0);
    mFont = style.GetString("font", str());
    const double size = style.GetNumber("fontsize", 16.0);
    // 0 or less (and NaN) is 0: the text stands still.
    mFontSize =
        size > 0.0 ? static_cast<int>(std::min<double>(size, TTextLayout::kLargestFontSize)) : 0;
    const TVec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    const TVec4 color = style.GetColor("fontcolor", white);
    mFontColor[0] = color.x;
    mFontColor[1] = color.y;
    mFontColor[2] = color.z;
    mFontColor[3] = color.w;
    const TVec4 heading = style.GetColor("headercolor", white);
    // Eight hex digits (red, green, blue, alpha) that Convert puts into each heading's font tag.
    mHeadingColor = str::Format("%02x%02x%02x%02x", ColorByte(heading.x), ColorByte(heading.y),
                                ColorByte(heading.z), ColorByte(heading.w));
    mFile = style.GetString("file", str());

    // All three texts start with one line feed and then gain exactly one line per credits line, so
    // their lines stay level across the columns.
    mLeftText = "\n";
    mRightText = "\n";
    mFullText = "\n";
    ReadFile();
    // A screenful of empty lines after the credits, before they come round again.
    const int height = std::max(GetHeight(), 0);
    // Example: a 600-pixel window at font size 16 adds 37 empty lines.
    const int emptyLines = mFontSize > 0 ? height / mFontSize : 0;
    for (int i = 0; i < emptyLines; ++i) {
        mLeftText += "\n";
        mRightText += "\n";
        mFullText += "\n";
    }

    const int columnWidth = std::max(mColumnWidth, 0);
    const int fullWidth = std::max(mColumnGap + 2 * columnWidth, 0);
    // The text is doubled so that the end of one copy runs straight into the start of the next.
    // Each layout is as tall as the window, not as the text.
    const auto make = [this, height](TTextLayout*& layout, const str& text, int width) {
        TTextLayout::Delete(layout);
        layout = TTextLayout::Create(text + text, width, height, TTextLayout::kHAlignCenter,
                                     mFont.c_str(), mFontSize, mFontColor);
    };
    make(mLeft, mLeftText, columnWidth);
    make(mRight, mRightText, columnWidth);
    make(mFull, mFullText, fullWidth);
    TRect bounds;
    if (mLeft != nullptr) mLeft->GetBounds(bounds, 1.0f);
    // Half the doubled layout's bottom is one copy's height, the distance of one scroll cycle.
    // Only the left layout is measured, since all three texts have the same line count.
    mCycleHeight = bounds.bottom / 2;
    mStartTime = 0;
    // Asks for a redraw every 16 ms; the scroll itself is timed in Draw, not by this timer.
    SetTimer(kRedrawInterval, true, true, false);
}

void TCredits::ReadFile() {
    if (mFile.Length() == 0) return;
    std::string bytes;
    std::string problem;
    const TWholeFile outcome = ReadWholeFile(mFile, kFileReadBinary, kLargestFile, bytes, problem);
    // A missing file is not logged, and the credits stay empty.
    if (outcome == TWholeFile::kMissing) return;
    if (outcome != TWholeFile::kRead) {
        LogPrintf("Credits: %s not read: %s\n", mFile.c_str(), problem.c_str());
        return;
    }
    size_t start = 0;
    while (start < bytes.size()) {
        // Splits at CR or LF, and the two checks below consume CR LF as one line end; "a\r\nb"
        // gives two lines, and "\n\n" gives two empty ones.
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        AddLine(str(bytes.data() + start, static_cast<int>(end - start)));
        start = end;
        if (start < bytes.size() && bytes[start] == '\r') ++start;
        if (start < bytes.size() && bytes[start] == '\n') ++start;
    }
}

void TCredits::AddLine(const str& line) {
    const unsigned int bar = line.FindChar('|');
    // Only the first bar splits the line, so "a|b|c" puts "b|c" on the right.
    if (bar < line.Length()) {
        mLeftText += Convert(line.Substring(0, bar));
        mRightText += Convert(line.Substring(bar + 1));
        // The full text gets an empty line for each two-column line, and the columns get one for
        // each full-width line.
        mFullText += "\n";
    } else {
        mLeftText += "\n";
        mRightText += "\n";
        mFullText += Convert(line);
    }
}

str TCredits::Convert(const str& part) const {
    const char* text = part.c_str();
    size_t begin = 0;
    size_t end = part.Length();
    // Only spaces and tabs are trimmed.
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    const str open = str::Format("<font color='%s'>", mHeadingColor.c_str());
    str converted;
    for (size_t i = begin; i < end; ++i) {
        // Each "[" becomes an opening font tag and each "]" a closing one. With white headings,
        // "[Art]" gives <font color='ffffffff'>Art</font> and a line feed.
        if (text[i] == '[')
            converted += open;
        else if (text[i] == ']')
            converted += "</font>";
        else
            converted += text[i];
    }
    return converted + "\n";
}

bool TCredits::OnTimer() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->MarkDirty();
    return true;
}

void TCredits::Draw() {
    const uint32_t now = TPlatform::GetTimer();
    // The first draw starts the clock, so the intro pause counts from what the player first sees.
    if (mStartTime == 0) mStartTime = now;
    // Unsigned subtraction stays correct when the timer wraps.
    uint32_t elapsed = now - mStartTime;
    elapsed = elapsed < mIntroPause ? 0 : elapsed - mIntroPause;
    float offset = 0.0f;
    if (mCycleTime > 0 && mCycleHeight > 0) {
        // Example: 1500 ms into a 10000 ms cycle of 2000 pixels gives 1500 × 2000 / 10000 = 300
        // pixels. The product is taken in 64 bits so that large heights do not overflow.
        const uint64_t distance =
            uint64_t{elapsed % mCycleTime} * static_cast<uint64_t>(mCycleHeight);
        offset = static_cast<float>(static_cast<double>(distance) / mCycleTime);
    }
    // SetScroll takes lines, not pixels: 300 pixels at font size 16 is 18.75 lines.
    const float lines = mFontSize > 0 ? offset / static_cast<float>(mFontSize) : 0.0f;

    TRenderer* renderer = TRenderer::GetInstance();
    if (renderer == nullptr) return;
    renderer->Begin2d();
    // The box starts one line above the window and ends two lines below it, so lines scrolling in
    // and out are drawn.
    const int top = -mFontSize;
    const int height = GetHeight() + 3 * mFontSize;
    // Example: an 800-pixel window with a gap of 40 puts the right column at 400 + 20 = 420.
    const int rightColumn = static_cast<int>(static_cast<uint32_t>(GetWidth()) / 2 +
                                             static_cast<uint32_t>(mColumnGap) / 2);
    const struct {
        TTextLayout* layout;
        int x;
    } placed[] = {{mLeft, mColumnGap}, {mRight, rightColumn}, {mFull, mColumnGap}};
    for (const auto& place : placed) {
        if (place.layout == nullptr) continue;
        place.layout->SetScroll(lines);
        const TRect box{place.x, top, place.x + place.layout->GetWidth(), top + height};
        DrawStringAt(place.layout, box, 1.0f, 0, 1.0f);
    }
    renderer->End2d();
}
