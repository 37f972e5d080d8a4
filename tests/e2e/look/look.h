// The game's dialogs as they would look, worked out from their layouts and the built pictures
// without running the window system: what a point of the screen shows of a dialog's own
// pictures (composed in the order the windows draw, oldest first), where a text's ink falls, and
// how far two colours stand apart for the eye (the contrast ratio of relative luminances, 1 to
// 21; 3 is the least for large text to read).
//
// Main thread (the layout reader runs a script host of its own).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/prefs/stringtable.h"
#include "image.h"
#include "layoutreader.h"
#include "textmeasure.h"

namespace e2e {

struct Rgb {
    double r = 0, g = 0, b = 0;  // 0..1, as the screen shows them
};

// The relative luminance of an sRGB colour and the contrast ratio of two.
double Luminance(const Rgb& colour);
double Contrast(const Rgb& a, const Rgb& b);

// What the pictures under a rectangle show: the mean colour of the points the dialog's own
// pictures cover, and the share of the points they cover (0..1).
struct Backdrop {
    Rgb mean;
    double covered = 0;
};

class LookReader {
public:
    // programFolder holds "assets/" (the built game folder).
    explicit LookReader(std::string programFolder);

    // The dialog file read as a new player's or a returning player's, over the main menu's
    // picture when menuBackdrop; null with *error when it cannot be read.
    const Layout* Read(const std::string& dialogFile, bool firstGame, bool menuBackdrop,
                       std::string* error);
    // The built picture, or null.
    const drawkit::Image* Picture(const std::string& name);
    // The text a label shows ("#" and a literal, or a string-table label).
    std::string Text(const std::string& label) const;
    // Where the text's ink falls in the window's screen rectangle, by its alignment flags and
    // its measured width (one line).
    Rect InkBox(const LayoutWindow& text) const;
    // What the pictures drawn before the window `before` in the layout show under the rectangle
    // (every window drawn before it, its own parents included, their pictures stretched over
    // their rectangles).
    Backdrop Under(const Layout& layout, const LayoutWindow& before, const Rect& area);
    // The state picture's colour under the rectangle (in the button's own coordinates): its
    // opaque points' mean, covered the share of opaque points.
    Backdrop OnPicture(const std::string& picture, const Rect& area);

private:
    std::string mProgramFolder;
    TStringTable mStrings;
    TextMeasure mMeasure;
    std::map<std::string, std::unique_ptr<Layout>> mLayouts;
    std::map<std::string, std::unique_ptr<drawkit::Image>> mPictures;
};

// The text colour of a text window.
Rgb TextColour(const LayoutWindow& text);

// The checks of a dialog's look; each adds a line naming the file and the window for each fault.
// What its buttons lack: a push button needs its pictures normal, pressed and under the pointer,
// the last unlike the first; a toggle or radio button its four (off, on, off and on under the
// pointer), each under the pointer unlike the same state without. A button of under 8 pixels a
// side (a key's catcher) is left out.
void ButtonStates(LookReader& look, const std::string& file, const Layout& layout,
                  std::vector<std::string>* faults);
// Every button label reads (contrast 3 or more) on each picture of its button.
void ButtonLabels(LookReader& look, const std::string& file, const Layout& layout,
                  std::vector<std::string>* faults);
// Every title (a text of size 26 and up) stands on the dialog's own pictures over 90% of its ink
// and reads there (contrast 3 or more).
void Titles(LookReader& look, const std::string& file, const Layout& layout,
            std::vector<std::string>* faults);

}  // namespace e2e
