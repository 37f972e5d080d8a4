// The game's layouts as the player should see them, read independently of the window system: a
// dialog file runs in a recording Lua state of its own, which holds the window library and the
// game's window types, but whose window maker only records each window's table (type, name,
// position and size as written, image, label, font, flags) under its parent. Nothing is created
// and no native code of the window system runs.
//
// Placement is then worked out here from the recorded numbers: plain coordinates, the library's
// centred (kCenter) and far-edge (kMax) positions against the parent's extent, and a size that
// is not written taken from the window's picture (a Bitmap's "image", a Button's first graphic,
// a progress bar's "Background") or else from its children. Dialog windows hang below an
// 800 x 600 screen at (0, 0).
//
// Main thread (the recording state is a script host of its own).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
};

struct LayoutFont {
    std::string face;
    int size = 0;
    float rgba[4] = {0, 0, 0, 0};
    bool present = false;
};

struct LayoutWindow {
    std::string typeName;
    std::string name;
    std::optional<double> x, y, w, h;
    // The picture it shows first: "image", else the first of "graphics", else a progress bar's
    // "Background"; empty for none.
    std::string image;
    // A button's pictures in the order of its "graphics" (its states), and its "type" (0 push,
    // 1 toggle, 2 radio); none for other windows.
    std::vector<std::string> graphics;
    int buttonType = 0;
    // As written: a string-table label or "#" and a literal text; empty for none.
    std::string label;
    LayoutFont font;
    int flags = 0;
    // How the picture is drawn: mirrored left to right, top to bottom, turned a quarter.
    bool hflip = false;
    bool vflip = false;
    bool rotated = false;
    // What the dialog file asked of the window once made (EnableWindow, ShowWindow).
    bool enabled = true;
    bool shown = true;
    std::vector<LayoutWindow> children;
    // Worked out after the recording: the place on the 800 x 600 screen.
    Rect screen;
};

// What the recording state answers for the few functions layouts call while they are read.
struct LayoutEnvironment {
    // The program folder: the one that holds "assets/".
    std::string programFolder;
    // GetString(label): the string table's text; the label itself when null.
    std::function<std::string(const std::string&)> text;
    // Globals of numbers set before the file runs (IsFirstGame's answer is "IsFirstGame").
    std::map<std::string, double> answers;
    // Globals of strings set before the file runs: what the program sets before it opens a
    // dialog (an alert's title, text and picture).
    std::map<std::string, std::string> globals;
    // Files run before the dialog file (names below "assets/"), as the program ran them before
    // it opened the dialog: the main menu's kit before the hiscores, for instance.
    std::vector<std::string> before;
    // A picture's size for windows without a written size; false when unknown.
    std::function<bool(const std::string& image, int* width, int* height)> imageSize;
};

class Layout {
public:
    // The top windows the dialog file made (under the screen).
    const std::vector<LayoutWindow>& Windows() const { return mWindows; }
    // The first window of the name, depth first; null when there is none.
    const LayoutWindow* Find(const std::string& name) const;
    LayoutWindow* Find(const std::string& name);
    // Every window, depth first, each with its parents (outermost first).
    void Visit(const std::function<void(const LayoutWindow&,
                                        const std::vector<const LayoutWindow*>&)>& visit) const;

private:
    friend bool ReadLayout(const LayoutEnvironment&, const std::string&, Layout*, std::string*);
    std::vector<LayoutWindow> mWindows;
};

// Runs the dialog file (a name below "assets/", as DoModal takes it) in a recording state and
// records its windows. False with *error when the file is missing, fails, or makes no window.
bool ReadLayout(const LayoutEnvironment& environment, const std::string& dialogFile, Layout* out,
                std::string* error);

// The type names a layout may call: the window system's own and the game's registered types.
std::vector<std::string> LayoutTypeNames();

}  // namespace e2e
