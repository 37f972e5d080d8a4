// What the player should see, from the built game folder alone: the layouts read in the
// recording state (checks/layoutreader.h) with the string table's texts, the PNG files of the
// built assets, and the widths of texts measured in the font's source. The scenario asks it, at
// each grab, for the checks of named windows. Nothing here asks the running program.
//
// Main thread of the scenario only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "foundation/prefs/stringtable.h"
#include "image.h"
#include "layoutreader.h"
#include "screenchecks.h"
#include "textmeasure.h"
#include "worldchecks.h"

namespace e2e {

// The window of the name among the descendants of the window "within" (rows of a list hold
// windows of the same names); null when there is none.
const LayoutWindow* FindIn(const Layout& layout, const std::string& within,
                           const std::string& name);

class LayoutExpect {
public:
    // programFolder holds "assets/"; fontSource is the DejaVu Sans file.
    LayoutExpect(std::string programFolder, const std::string& fontSource);

    // The layout of the dialog file with IsFirstGame answering firstGame and the string globals
    // set; null (with *error) when it cannot be read.
    const Layout* Read(const std::string& dialogFile, bool firstGame, std::string* error,
                       const std::map<std::string, std::string>& globals = {});
    // The folder holding "assets/" whose layouts and pictures are expected.
    const std::string& Folder() const { return mProgramFolder; }
    // A picture of the built assets, mirrored as asked; null when it cannot be read.
    const drawkit::Image* Picture(const std::string& name, bool hflip = false, bool vflip = false);
    // The level's picture under the world's objects ("level1" of the built assets); null (with
    // *error) when it cannot be read.
    const LevelPicture* Level(std::string* error);
    // The string table's text of the label with up to two arguments; a "#" label is its literal.
    std::string Text(const std::string& label, const std::string& arg1 = {},
                     const std::string& arg2 = {}) const;
    // The built string table, as the layouts read it.
    const TStringTable& Strings() const { return mStrings; }

    // The window's picture at its rectangle (grey: as a disabled button shows it), leaving out
    // what the windows drawn after it in the layout cover.
    CheckOutcome ImageOf(const testing_support::ArgbImage& grab, const ScreenMap& map,
                         const Layout& layout, const std::string& window,
                         const ImageCompare& compare = {});
    // Another picture of the assets (a toggle's "on" picture, a check box's tick) at its own size
    // at the window's top left, as a button shows the picture of its state.
    CheckOutcome PictureAt(const testing_support::ArgbImage& grab, const ScreenMap& map,
                           const Layout& layout, const std::string& window,
                           const std::string& picture, const ImageCompare& compare = {});
    // The window's picture is not drawn.
    CheckOutcome NoImageOf(const testing_support::ArgbImage& grab, const ScreenMap& map,
                           const Layout& layout, const std::string& window,
                           const ImageCompare& compare = {});
    // The window shows the text in its layout's colour, about as wide as the text set in its
    // font and size (a text wider than the window as broken into lines at spaces).
    CheckOutcome TextOf(const testing_support::ArgbImage& grab, const ScreenMap& map,
                        const Layout& layout, const std::string& window, const std::string& text,
                        const std::vector<Rect>& covered = {});
    // The same for a window of the layout (one of several of a name: FindIn).
    CheckOutcome TextOf(const testing_support::ArgbImage& grab, const ScreenMap& map,
                        const LayoutWindow& window, const std::string& text,
                        const std::vector<Rect>& covered = {});
    // The window shows no ink of its layout's colour.
    CheckOutcome NoTextOf(const testing_support::ArgbImage& grab, const ScreenMap& map,
                          const LayoutWindow& window, const std::vector<Rect>& covered = {});

private:
    using PictureCheck = CheckOutcome (*)(const testing_support::ArgbImage&, const ScreenMap&,
                                          const Rect&, const drawkit::Image&, const ImageCompare&);
    // The window's picture looked up and checked at its rectangle, with what is drawn above it
    // left out.
    CheckOutcome ComparePicture(const testing_support::ArgbImage& grab, const ScreenMap& map,
                                const Layout& layout, const std::string& window,
                                const ImageCompare& compare, PictureCheck check);

    std::string mProgramFolder;
    TStringTable mStrings;
    TextMeasure mMeasure;
    std::map<std::string, std::unique_ptr<Layout>> mLayouts;
    std::map<std::string, std::unique_ptr<drawkit::Image>> mPictures;
    std::unique_ptr<LevelPicture> mLevel;
    std::string mLevelError;
};

}  // namespace e2e
