/*
 * Works out the expected screen from the built game folder. Read runs a dialog file through the
 * layout reader, answering IsFirstGame and GetNumUsers, and caches each layout by file,
 * first-start flag and globals. Picture decodes the PNGs and caches them, mirrored copies
 * included. Each check finds a named window and collects the rectangles of pictures drawn after
 * it. It then passes the window's rectangle with its picture, or with its font colour and measured
 * width, to the screen checks.
 */
#include "layoutexpect.h"

#include <algorithm>
#include <utility>

#include "pngreader.h"
#include "support/tempdir.h"

namespace e2e {
namespace {

// A window counts as drawn only when it is both shown and enabled, so a disabled window never adds
// a covering rectangle.
bool LeftShown(const LayoutWindow& window) {
    return window.shown && window.enabled;
}

// The rectangles of the pictures drawn after the named window, which may cover it: every window
// with a picture that comes later in the layout's order, unless the file hides it or a parent
// (the tutorial's windows, which only a step shows). Texts above it draw only their ink, which
// the comparison's share allows for.
std::vector<Rect> DrawnAbove(const Layout& layout, const LayoutWindow& target) {
    std::vector<Rect> above;
    bool after = false;
    // The visit goes in the layout's drawing order. Only windows visited after the target are
    // collected.
    layout.Visit([&](const LayoutWindow& window, const std::vector<const LayoutWindow*>& parents) {
        // A hidden ancestor hides the whole subtree, as with the tutorial's windows until a step
        // shows them.
        const bool hidden =
            !LeftShown(window) || std::any_of(parents.begin(), parents.end(),
                                              [](const LayoutWindow* p) { return !LeftShown(*p); });
        // Texts have no image, so only pictures with a non-empty rectangle count as covering.
        if (after && !hidden && !window.screen.Empty() && !window.image.empty())
            above.push_back(window.screen);
        // Set after the push, so the target never lands in its own list.
        if (&window == &target) after = true;
    });
    return above;
}

// Where a text longer than its window is broken into lines at spaces, word by word as they fit:
// the widest line.
double WidestLine(const TextMeasure& measure, const std::string& text, int size, int width) {
    // Greedy wrap: if "aa bb" is wider than the window, "aa" closes a line and "bb" starts the
    // next one. A single word wider than the window stays whole on its own line.
    double widest = 0;
    std::string line;
    // The bound includes text.size(), so the word after the last space is still taken. A trailing
    // space yields one empty word.
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        // The first word of a line is always taken, however wide it is, because the test needs a
        // non-empty line.
        if (!line.empty() && measure.Width(longer, size) > width) {
            widest = std::max(widest, measure.Width(line, size));
            line = word;
        } else {
            line = longer;
        }
        // When end is text.size(), start passes it by one and the loop stops.
        start = end + 1;
    }
    // The last line never meets the overflow branch, so it is measured here.
    return std::max(widest, measure.Width(line, size));
}

// Searches depth-first in visiting order, returning the first match among descendants; the window
// itself is never matched.
const LayoutWindow* FindBelow(const LayoutWindow& window, const std::string& name) {
    for (const LayoutWindow& child : window.children) {
        if (child.name == name) return &child;
        if (const LayoutWindow* found = FindBelow(child, name)) return found;
    }
    return nullptr;
}

}  // namespace

const LayoutWindow* FindIn(const Layout& layout, const std::string& within,
                           const std::string& name) {
    const LayoutWindow* outer = layout.Find(within);
    return outer != nullptr ? FindBelow(*outer, name) : nullptr;
}

// The string table is filled once here, before any layout is read, since Read's text callback goes
// through Text.
LayoutExpect::LayoutExpect(std::string programFolder, const std::string& fontSource)
    : mProgramFolder(std::move(programFolder)), mMeasure(fontSource) {
    const std::string xml = testing_support::ReadFileBytes(mProgramFolder + "/assets/strings.xml");
    mStrings.LoadText(xml.data(), xml.size());
}

const Layout* LayoutExpect::Read(const std::string& dialogFile, bool firstGame, std::string* error,
                                 const std::map<std::string, std::string>& globals) {
    // The key makes each variant distinct, e.g. "scripts/options.lua#again#mode=edit". The globals
    // map is ordered by name, so the same set always gives the same key.
    std::string key = dialogFile + (firstGame ? "#first" : "#again");
    for (const auto& [name, value] : globals)
        key += "#" + name + "=" + value;
    auto found = mLayouts.find(key);
    // Cached layouts live in the map's unique_ptrs, so returned pointers stay valid while this
    // object does.
    if (found != mLayouts.end()) return found->second.get();
    LayoutEnvironment environment;
    environment.programFolder = mProgramFolder;
    environment.text = [this](const std::string& label) { return Text(label); };
    environment.answers["IsFirstGame"] = firstGame ? 1 : 0;
    // The name dialog of the first start comes before any player exists.
    environment.answers["GetNumUsers"] = firstGame ? 0 : 1;
    environment.globals = globals;
    // Lets the layout reader size windows from their pictures; it returns false when the picture
    // cannot be read.
    environment.imageSize = [this](const std::string& image, int* width, int* height) {
        const drawkit::Image* picture = Picture(image);
        if (picture == nullptr) return false;
        *width = picture->width;
        *height = picture->height;
        return true;
    };
    auto layout = std::make_unique<Layout>();
    // A failed read is not cached, so a later Read of the same key tries again.
    if (!ReadLayout(environment, dialogFile, layout.get(), error)) return nullptr;
    return (mLayouts[key] = std::move(layout)).get();
}

// A mirrored copy is cached under its own key, e.g. "ui/wood.png#hflip", and is built from the
// plain picture, which is itself loaded and cached first.
const drawkit::Image* LayoutExpect::Picture(const std::string& name, bool hflip, bool vflip) {
    if (hflip || vflip) {
        const std::string key = name + (hflip ? "#hflip" : "") + (vflip ? "#vflip" : "");
        auto found = mPictures.find(key);
        if (found != mPictures.end()) return found->second.get();
        const drawkit::Image* plain = Picture(name);
        if (plain == nullptr) return nullptr;
        auto mirrored = std::make_unique<drawkit::Image>(plain->width, plain->height);
        for (int y = 0; y < plain->height; ++y) {
            for (int x = 0; x < plain->width; ++x) {
                // With hflip and width 80, x = 0 reads the source at x = 79; all four bytes of
                // each point are copied.
                const uint8_t* from =
                    plain->At(hflip ? plain->width - 1 - x : x, vflip ? plain->height - 1 - y : y);
                std::copy(from, from + 4, mirrored->At(x, y));
            }
        }
        return (mPictures[key] = std::move(mirrored)).get();
    }
    auto found = mPictures.find(name);
    if (found != mPictures.end()) return found->second.get();
    auto picture = std::make_unique<drawkit::Image>();
    std::string error;
    const std::string bytes = testing_support::ReadFileBytes(mProgramFolder + "/assets/" + name);
    // A missing or undecodable file is cached as null, so later calls return null without reading
    // the file again.
    if (bytes.empty() || !drawkit::DecodePng(bytes, picture.get(), &error)) picture.reset();
    return (mPictures[name] = std::move(picture)).get();
}

const LevelPicture* LayoutExpect::Level(std::string* error) {
    // The level is read at most once while no error was recorded; either the picture or the error
    // text is kept for later calls.
    if (mLevel == nullptr && mLevelError.empty()) {
        auto level = std::make_unique<LevelPicture>();
        if (ReadLevelPicture(mProgramFolder + "/assets", "level1", level.get(), &mLevelError))
            mLevel = std::move(level);
    }
    // *error is written only on failure.
    if (mLevel == nullptr) *error = mLevelError;
    return mLevel.get();
}

std::string LayoutExpect::Text(const std::string& label, const std::string& arg1,
                               const std::string& arg2) const {
    // "#Go" shows "Go"; any other label goes to the string table with the two arguments.
    if (!label.empty() && label[0] == '#') return label.substr(1);
    return mStrings.GetString(label.c_str(), arg1.c_str(), arg2.c_str()).c_str();
}

CheckOutcome LayoutExpect::ImageOf(const testing_support::ArgbImage& grab, const ScreenMap& map,
                                   const Layout& layout, const std::string& window,
                                   const ImageCompare& compare) {
    return ComparePicture(grab, map, layout, window, compare, &ExpectImage);
}

CheckOutcome LayoutExpect::PictureAt(const testing_support::ArgbImage& grab, const ScreenMap& map,
                                     const Layout& layout, const std::string& window,
                                     const std::string& picture, const ImageCompare& compare) {
    const LayoutWindow* found = layout.Find(window);
    if (found == nullptr) return {false, "the layout has no window \"" + window + "\""};
    const drawkit::Image* image = Picture(picture);
    if (image == nullptr) return {false, "no picture \"" + picture + "\" in the assets"};
    // The rectangle takes the picture's own size at the window's top left, not the window's size,
    // as a button draws its state picture.
    const Rect rect{found->screen.left, found->screen.top, found->screen.left + image->width,
                    found->screen.top + image->height};
    ImageCompare above = compare;
    // Covering rectangles are added to a copy, leaving the caller's compare unchanged.
    for (const Rect& covered : DrawnAbove(layout, *found))
        above.covered.push_back(covered);
    return ExpectImage(grab, map, rect, *image, above);
}

CheckOutcome LayoutExpect::NoImageOf(const testing_support::ArgbImage& grab, const ScreenMap& map,
                                     const Layout& layout, const std::string& window,
                                     const ImageCompare& compare) {
    return ComparePicture(grab, map, layout, window, compare, &ExpectNoImage);
}

CheckOutcome LayoutExpect::ComparePicture(const testing_support::ArgbImage& grab,
                                          const ScreenMap& map, const Layout& layout,
                                          const std::string& window, const ImageCompare& compare,
                                          PictureCheck check) {
    const LayoutWindow* found = layout.Find(window);
    if (found == nullptr) return {false, "the layout has no window \"" + window + "\""};
    // Turned windows are refused rather than compared against an unturned picture.
    if (found->rotated) return {false, "\"" + window + "\" is turned: not compared"};
    // The picture is mirrored as the window asks, so the comparison matches what is drawn.
    const drawkit::Image* picture = Picture(found->image, found->hflip, found->vflip);
    if (picture == nullptr) return {false, "no picture \"" + found->image + "\" in the assets"};
    ImageCompare above = compare;
    for (const Rect& rect : DrawnAbove(layout, *found))
        above.covered.push_back(rect);
    return check(grab, map, found->screen, *picture, above);
}

CheckOutcome LayoutExpect::TextOf(const testing_support::ArgbImage& grab, const ScreenMap& map,
                                  const Layout& layout, const std::string& window,
                                  const std::string& text, const std::vector<Rect>& covered) {
    const LayoutWindow* found = layout.Find(window);
    if (found == nullptr) return {false, "the layout has no window \"" + window + "\""};
    return TextOf(grab, map, *found, text, covered);
}

CheckOutcome LayoutExpect::TextOf(const testing_support::ArgbImage& grab, const ScreenMap& map,
                                  const LayoutWindow& window, const std::string& text,
                                  const std::vector<Rect>& covered) {
    if (!window.font.present) return {false, "the layout gives \"" + window.name + "\" no font"};
    if (!mMeasure.Ready()) return {false, "the font's source cannot be read"};
    // The expected width is that of the widest wrapped line at the window's width and font size,
    // not the width of the whole text.
    return ExpectText(grab, map, window.screen, window.font.rgba,
                      WidestLine(mMeasure, text, window.font.size, window.screen.Width()), covered,
                      window.font.size);
}

CheckOutcome LayoutExpect::NoTextOf(const testing_support::ArgbImage& grab, const ScreenMap& map,
                                    const LayoutWindow& window, const std::vector<Rect>& covered) {
    if (!window.font.present) return {false, "the layout gives \"" + window.name + "\" no font"};
    // Only the colour is checked here, so no measuring and no font source are needed.
    return ExpectNoText(grab, map, window.screen, window.font.rgba, covered);
}

}  // namespace e2e
