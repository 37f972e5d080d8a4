/*
 * Checks how dialog layouts look by reading them through LookReader, which caches each layout per
 * setting and each decoded PNG from the program's assets folder, and turns labels into text from
 * strings.xml. InkBox estimates where a text's letters land, and Under blends the pictures drawn
 * before a window to find what shows behind them. OnPicture averages one picture's opaque points.
 * ButtonStates, ButtonLabels and Titles each walk a layout and append one readable line per
 * problem to the faults list, judging contrast with the sRGB relative-luminance ratio.
 */
#include "look.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pngreader.h"
#include "support/tempdir.h"

namespace e2e {
namespace {

// Turns an sRGB channel in 0..1 into linear light: a straight line below 0.04045, a 2.4 power
// above it, so 0.5 becomes about 0.214.
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Half-open: the right and bottom edges lie outside, so a 10-wide rect at left 0 holds x 0 to 9.
bool Contains(const Rect& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The windows drawn before `before`, in drawing order (a parent before its children, siblings
// oldest first); true once `before` is reached.
bool DrawnBefore(const std::vector<LayoutWindow>& windows, const LayoutWindow& before,
                 std::vector<const LayoutWindow*>* out) {
    // A hidden or disabled window is skipped with its whole subtree, which is neither collected
    // nor searched for `before`.
    for (const LayoutWindow& window : windows) {
        // Compares addresses, so `before` must be an element of this same tree and not a copy.
        if (&window == &before) return true;
        if (!window.enabled || !window.shown) continue;
        out->push_back(&window);
        if (DrawnBefore(window.children, before, out)) return true;
    }
    return false;
}

// The least contrast ratio for large text (titles, button labels).
constexpr double kLeastContrast = 3.0;
// A title's size and up.
constexpr int kTitleSize = 26;

bool IsButton(const LayoutWindow& window) {
    return window.typeName == "Button" || window.typeName == "GButtonEx";
}

// The share of points where two pictures of one size differ to the eye (0 for a missing one).
double Differs(const drawkit::Image* a, const drawkit::Image* b) {
    // In ButtonStates this makes a missing picture count as looking like the plain one.
    if (a == nullptr || b == nullptr) return 0;
    // Pictures of different sizes count as wholly different.
    if (a->width != b->width || a->height != b->height) return 1;
    int differing = 0;
    for (int y = 0; y < a->height; ++y) {
        for (int x = 0; x < a->width; ++x) {
            const uint8_t* p = a->At(x, y);
            const uint8_t* q = b->At(x, y);
            for (int c = 0; c < 4; ++c) {
                // A point differs when any of its four channels, alpha included, moves by more
                // than 24 of 255; the break counts each point once.
                if (std::abs(int(p[c]) - int(q[c])) > 24) {
                    ++differing;
                    break;
                }
            }
        }
    }
    // For example, 60 differing points in a 100 by 10 picture give 0.06.
    return double(differing) / (a->width * a->height);
}

}  // namespace

double Luminance(const Rgb& colour) {
    // White (1, 1, 1) gives 1 and black gives 0, since Linear maps 1 to 1.
    return 0.2126 * Linear(colour.r) + 0.7152 * Linear(colour.g) + 0.0722 * Linear(colour.b);
}

double Contrast(const Rgb& a, const Rgb& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // Order of the colours does not matter; the ratio runs from 1 for equal colours to 21 for
    // black against white (1.05 / 0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb TextColour(const LayoutWindow& text) {
    return {text.font.rgba[0], text.font.rgba[1], text.font.rgba[2]};
}

LookReader::LookReader(std::string programFolder)
    : mProgramFolder(std::move(programFolder)), mMeasure(DEJAVU_SANS) {
    // The strings are loaded once here; Text reads them on every later call.
    const std::string xml = testing_support::ReadFileBytes(mProgramFolder + "/assets/strings.xml");
    mStrings.LoadText(xml.data(), xml.size());
}

const Layout* LookReader::Read(const std::string& dialogFile, bool firstGame, bool menuBackdrop,
                               std::string* error) {
    // For example "a.xml#again#menu", so one dialog file read under other settings gets its own
    // layout.
    const std::string key = dialogFile + (firstGame ? "#first" : "#again") +
                            (menuBackdrop ? "#menu" : "");
    auto found = mLayouts.find(key);
    // The map holds unique_ptrs, so pointers handed out earlier stay valid as more layouts are
    // added.
    if (found != mLayouts.end()) return found->second.get();
    LayoutEnvironment environment;
    environment.programFolder = mProgramFolder;
    environment.text = [this](const std::string& label) { return Text(label); };
    environment.answers["IsFirstGame"] = firstGame ? 1 : 0;
    // A first game answers no users and any other game answers one.
    environment.answers["GetNumUsers"] = firstGame ? 0 : 1;
    // The treasure map's eight pieces (none found: the recording answers nothing for them).
    environment.answers["GetTreasureMapMaxParts"] = 8;
    // The main menu loaded its kit before it opened the dialog over its picture.
    if (menuBackdrop) {
        environment.globals["gMenuBackdrop"] = "1";
        // The kit script runs before the dialog file.
        environment.before.push_back("scripts/menukit.lua");
    }
    // Gives the layout reader the decoded size of an asset picture, or false when it cannot be
    // read.
    environment.imageSize = [this](const std::string& image, int* width, int* height) {
        const drawkit::Image* picture = Picture(image);
        if (picture == nullptr) return false;
        *width = picture->width;
        *height = picture->height;
        return true;
    };
    auto layout = std::make_unique<Layout>();
    // A failed read is not cached, so the next call tries again.
    if (!ReadLayout(environment, dialogFile, layout.get(), error)) return nullptr;
    return (mLayouts[key] = std::move(layout)).get();
}

const drawkit::Image* LookReader::Picture(const std::string& name) {
    auto found = mPictures.find(name);
    if (found != mPictures.end()) return found->second.get();
    auto picture = std::make_unique<drawkit::Image>();
    std::string error;
    const std::string bytes = testing_support::ReadFileBytes(mProgramFolder + "/assets/" + name);
    // A missing or undecodable picture is cached as null, so it is read only once and callers must
    // check for null.
    if (bytes.empty() || !drawkit::DecodePng(bytes, picture.get(), &error)) picture.reset();
    return (mPictures[name] = std::move(picture)).get();
}

std::string LookReader::Text(const std::string& label) const {
    // A label starting with '#' is literal text: "#Hello" gives "Hello". Any other label is looked
    // up in strings.xml.
    if (!label.empty() && label[0] == '#') return label.substr(1);
    return mStrings.GetString(str(label.c_str())).c_str();
}

Rect LookReader::InkBox(const LayoutWindow& text) const {
    const Rect& place = text.screen;
    // Falls back to size 16 when the font gives none.
    const int size = text.font.size > 0 ? text.font.size : 16;
    const int width = std::min(place.Width(),
                               static_cast<int>(std::lround(mMeasure.Width(Text(text.label), size))));
    // The height is taken as 0.8 of the font size (size 30 gives 24), capped at the window's
    // height.
    const int height = std::min(place.Height(), static_cast<int>(std::lround(size * 0.8)));
    Rect ink;
    // The low two flag bits pick horizontal placement (1 centre, 2 right, else left), and bits 4
    // and 8 pick vertical (centre, bottom, else top plus a tenth of the size).
    const int horizontal = text.flags & 3, vertical = text.flags & 12;
    // For example, a 200-wide box at left 100 holding 80-wide centred text puts the ink at 160.
    ink.left = horizontal == 1   ? place.left + (place.Width() - width) / 2
               : horizontal == 2 ? place.right - width
                                 : place.left;
    ink.right = ink.left + width;
    ink.top = vertical == 4   ? place.top + (place.Height() - height) / 2
              : vertical == 8 ? place.bottom - height
                              : place.top + size / 10;
    ink.bottom = ink.top + height;
    return ink;
}

// Samples every second point each way and composites the pictures of the windows drawn before
// `before`, in drawing order. Only points at least 90% covered feed the mean, and covered is their
// share of all sampled points.
Backdrop LookReader::Under(const Layout& layout, const LayoutWindow& before, const Rect& area) {
    std::vector<const LayoutWindow*> drawn;
    DrawnBefore(layout.Windows(), before, &drawn);
    Backdrop result;
    int points = 0, covered = 0;
    for (int y = area.top; y < area.bottom; y += 2) {
        for (int x = area.left; x < area.right; x += 2) {
            ++points;
            // Each point starts as transparent black, so its cover tells how much of it the
            // pictures filled.
            double r = 0, g = 0, b = 0, cover = 0;
            for (const LayoutWindow* window : drawn) {
                if (window->image.empty() || !Contains(window->screen, x, y)) continue;
                const drawkit::Image* picture = Picture(window->image);
                if (picture == nullptr || window->screen.Empty()) continue;
                // Stretches the picture over the window: in a 200-wide window showing a 100-wide
                // picture, x offset 50 reads pixel 25.
                const int px = (x - window->screen.left) * picture->width / window->screen.Width();
                const int py = (y - window->screen.top) * picture->height / window->screen.Height();
                const uint8_t* pixel = picture->At(std::clamp(window->hflip ? picture->width - 1 - px : px, 0, picture->width - 1),
                                                   std::clamp(window->vflip ? picture->height - 1 - py : py, 0, picture->height - 1));
                const double alpha = pixel[3] / 255.0;
                // Standard "over" blending: each later picture covers the colour so far by its
                // alpha.
                r = r * (1 - alpha) + pixel[0] / 255.0 * alpha;
                g = g * (1 - alpha) + pixel[1] / 255.0 * alpha;
                b = b * (1 - alpha) + pixel[2] / 255.0 * alpha;
                cover = cover * (1 - alpha) + alpha;
            }
            if (cover < 0.9) continue;
            ++covered;
            result.mean.r += r;
            result.mean.g += g;
            result.mean.b += b;
        }
    }
    if (covered > 0) {
        result.mean.r /= covered;
        result.mean.g /= covered;
        result.mean.b /= covered;
    }
    // An empty area gives 0 rather than a division by zero.
    result.covered = points > 0 ? double(covered) / points : 0;
    return result;
}

// Reads the area in the picture's own pixels, clipped to the picture, checking every point. A
// point counts as covered at alpha 230 or more. A missing picture returns the Backdrop as
// default-constructed.
Backdrop LookReader::OnPicture(const std::string& name, const Rect& area) {
    Backdrop result;
    const drawkit::Image* picture = Picture(name);
    if (picture == nullptr) return result;
    int points = 0, covered = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, picture->height); ++y) {
        for (int x = std::max(area.left, 0); x < std::min(area.right, picture->width); ++x) {
            ++points;
            const uint8_t* pixel = picture->At(x, y);
            if (pixel[3] < 230) continue;
            ++covered;
            result.mean.r += pixel[0] / 255.0;
            result.mean.g += pixel[1] / 255.0;
            result.mean.b += pixel[2] / 255.0;
        }
    }
    if (covered > 0) {
        result.mean.r /= covered;
        result.mean.g /= covered;
        result.mean.b /= covered;
    }
    result.covered = points > 0 ? double(covered) / points : 0;
    return result;
}

void ButtonStates(LookReader& look, const std::string& file, const Layout& layout,
                  std::vector<std::string>* faults) {
    // Graphics slot 0 is checked against slot 2, the picture under the pointer, and for toggle
    // types 1 and 2 slot 1 against slot 3 as well.
    layout.Visit([&](const LayoutWindow& window, const std::vector<const LayoutWindow*>&) {
        // A button of a pixel or two is a key's catcher, not something a player points at.
        if (!IsButton(window) || window.screen.Width() < 8 || window.screen.Height() < 8) return;
        const std::string name = file + ": button \"" + window.name + "\"";
        const std::vector<std::string>& g = window.graphics;
        const bool toggle = window.buttonType == 1 || window.buttonType == 2;
        const size_t needed = toggle ? 4 : 3;
        if (g.size() < needed) {
            faults->push_back(name + " has " + std::to_string(g.size()) + " pictures of the " +
                              std::to_string(needed) + " its states need");
            return;
        }
        auto pair = [&](size_t plain, size_t over) {
            // An empty name, or less than 5% of points differing, reports that the pointer gives
            // no visible change.
            if (g[over].empty() || Differs(look.Picture(g[plain]), look.Picture(g[over])) < 0.05)
                faults->push_back(name + ": \"" + g[over] + "\" under the pointer looks as \"" +
                                  g[plain] + "\" does");
        };
        pair(0, 2);
        if (toggle) pair(1, 3);
    });
}

void ButtonLabels(LookReader& look, const std::string& file, const Layout& layout,
                  std::vector<std::string>* faults) {
    // Checks each text that sits inside a button against every picture of the last button found
    // among its parents.
    layout.Visit([&](const LayoutWindow& window, const std::vector<const LayoutWindow*>& parents) {
        if (window.typeName != "Text" || window.label.empty() || window.label == "#" ||
            !window.font.present)
            return;
        const LayoutWindow* button = nullptr;
        for (const LayoutWindow* parent : parents)
            if (IsButton(*parent)) button = parent;
        if (button == nullptr) return;
        Rect ink = look.InkBox(window);
        // Moves the ink into the button's own corner-based coordinates, reading each picture as
        // drawn at its own size from the button's top left.
        ink = {ink.left - button->screen.left, ink.top - button->screen.top,
               ink.right - button->screen.left, ink.bottom - button->screen.top};
        for (const std::string& picture : button->graphics) {
            if (picture.empty()) continue;
            const Backdrop under = look.OnPicture(picture, ink);
            // Pictures that cover under half of the ink are skipped as not the label's backdrop.
            if (under.covered < 0.5) continue;
            const double contrast = Contrast(TextColour(window), under.mean);
            if (contrast < kLeastContrast) {
                char figure[16];
                std::snprintf(figure, sizeof figure, "%.2f", contrast);
                faults->push_back(file + ": the label of \"" + button->name + "\" on \"" +
                                  picture + "\" has a contrast of " + figure);
            }
        }
    });
}

void Titles(LookReader& look, const std::string& file, const Layout& layout,
            std::vector<std::string>* faults) {
    // Only texts of title size or larger are checked, and only against what the layout itself
    // draws beneath them.
    layout.Visit([&](const LayoutWindow& window, const std::vector<const LayoutWindow*>&) {
        if (window.typeName != "Text" || window.font.size < kTitleSize || window.label.empty() ||
            window.label == "#")
            return;
        const Rect ink = look.InkBox(window);
        const Backdrop under = look.Under(layout, window, ink);
        const std::string name = file + ": title \"" + window.name + "\"";
        char figure[16];
        // Below 90% cover, the mean colour would leave out the screen showing through, so the
        // contrast check is skipped and the low cover is reported instead.
        if (under.covered < 0.9) {
            std::snprintf(figure, sizeof figure, "%.0f%%", under.covered * 100);
            faults->push_back(name + " stands on the dialog's own pictures at only " + figure +
                              " of its ink (the screen behind shows through)");
            return;
        }
        const double contrast = Contrast(TextColour(window), under.mean);
        if (contrast < kLeastContrast) {
            std::snprintf(figure, sizeof figure, "%.2f", contrast);
            faults->push_back(name + " has a contrast of " + figure + " on its picture");
        }
    });
}

}  // namespace e2e
