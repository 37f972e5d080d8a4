/*
 * Composes a level's picture from its XML description and the sprite sheets it names, then
 * compares screen grabs against that picture. ReadLevelPicture parses the objects, decodes each
 * named sheet once, sizes the picture from the ground objects (depth below 0), and draws objects
 * in ascending depth while marking each pixel's cover class. CompareWithLevel maps each screen
 * pixel of a rectangle to a world pixel through the view and counts the pixels compared and those
 * differing. ExpectLevel needs most of the play area to match, and ExpectCreatureAt needs most of
 * a creature's body to differ. The picture must be read before either check runs.
 */
#include "worldchecks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "foundation/xml/xmlnode.h"
#include "pngreader.h"
#include "support/tempdir.h"

namespace e2e {
namespace {

using testing_support::ArgbImage;

// The share of the play area that must show the level, and of a body that must show ink.
constexpr double kLevelShare = 0.6;
constexpr double kInkShare = 0.5;
// A body with fewer pixels in the open than this share of it is not checked.
constexpr double kOpenShare = 0.3;
// How far a channel of a creature's pixel may be from the level's and still count as the level:
// the level is drawn unscaled, so only blending at the edges differs.
constexpr int kInkTolerance = 24;

// Reads the attribute as a number rounded to the nearest int: "12.6" gives 13, and text atof
// cannot parse gives 0.
int Attribute(const TXmlNode& node, const char* name) {
    return static_cast<int>(std::lround(std::atof(node.GetAttribute(name).c_str())));
}

// A rectangle of a sprite sheet and its registration point, the offset inside the frame that lands
// on the object's place.
struct Frame {
    int x = 0, y = 0, width = 0, height = 0, regX = 0, regY = 0;
};

// An object of the level's description: its picture, its place and its frames.
struct LevelObject {
    std::string image;
    int x = 0;
    int y = 0;
    double depth = 0;
    std::vector<Frame> frames;
};

// Only "obj" children of main/objects are read. A document without them yields an empty list,
// which the caller reports as an error. An object without images keeps an empty image name.
std::vector<LevelObject> ReadObjects(const TXmlNode& document) {
    std::vector<LevelObject> objects;
    const TXmlNode* main = document.FindChild("main");
    const TXmlNode* list = main != nullptr ? main->FindChild("objects") : nullptr;
    if (list == nullptr) return objects;
    for (const TXmlNode* node : list->GetChildren()) {
        if (!(node->GetName() == str("obj"))) continue;
        LevelObject object;
        object.x = Attribute(*node, "deltaX");
        object.y = Attribute(*node, "deltaY");
        // Depth stays fractional: it only orders the objects and picks out the ground.
        object.depth = std::atof(node->GetAttribute("deltaZ").c_str());
        const TXmlNode* images = node->FindChild("images");
        const TXmlNode* image = images != nullptr ? images->FindChild("img") : nullptr;
        if (image != nullptr) object.image = image->GetAttribute("name").c_str();
        if (const TXmlNode* frames = node->FindChild("framelist")) {
            for (const TXmlNode* frame : frames->GetChildren()) {
                if (!(frame->GetName() == str("frame"))) continue;
                object.frames.push_back({Attribute(*frame, "x"), Attribute(*frame, "y"),
                                         Attribute(*frame, "w"), Attribute(*frame, "h"),
                                         Attribute(*frame, "regx"), Attribute(*frame, "regy")});
            }
        }
        objects.push_back(std::move(object));
    }
    return objects;
}

// The frame drawn over the level at the object's place: blended into the picture (a still
// object) or only marked (an animated one, whose frames change under the grab).
void Compose(const LevelObject& object, const Frame& frame, const drawkit::Image& sheet, bool draw,
             LevelPicture::Cover cover, LevelPicture* level) {
    // The frame's top left on the level: an object at (100, 50) with registration (16, 30) starts
    // at (84, 20).
    const int left = object.x - frame.regX;
    const int top = object.y - frame.regY;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const int sx = frame.x + x, sy = frame.y + y, lx = left + x, ly = top + y;
            // Pixels outside the sheet or the level are skipped, so a frame may hang over the
            // level's edges.
            if (sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height) continue;
            if (lx < 0 || ly < 0 || lx >= level->picture.width || ly >= level->picture.height)
                continue;
            const uint8_t* from = sheet.At(sx, sy);
            // A fully transparent pixel neither marks the cover nor changes the picture.
            if (from[3] == 0) continue;
            uint8_t& mark = level->cover[static_cast<size_t>(ly) * level->picture.width + lx];
            // The cover keeps the highest class over a pixel, so animated decor stays marked even
            // where a still object is drawn over it later.
            mark = std::max<uint8_t>(mark, cover);
            if (!draw) continue;
            uint8_t* to = level->picture.At(lx, ly);
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<uint8_t>((from[c] * from[3] + to[c] * (255 - from[3])) / 255);
            to[3] = 255;
        }
    }
}

// The world point a screen pixel shows: the camera's top left at the play area's top left, on
// whole pixels as the scene draws.
bool LevelAt(const LevelPicture& level, const WorldView& view, int x, int y, int* lx, int* ly) {
    *lx = static_cast<int>(std::floor(view.left + 0.5)) + x - view.area.left;
    *ly = static_cast<int>(std::floor(view.top + 0.5)) + y - view.area.top;
    // The camera's fraction rounds to the nearest pixel (left 10.5 gives 11). The result is false
    // for a point off the picture.
    return *lx >= 0 && *ly >= 0 && *lx < level.picture.width && *ly < level.picture.height;
}

}  // namespace

bool ReadLevelPicture(const std::string& assetsFolder, const std::string& level, LevelPicture* out,
                      std::string* error) {
    const std::string file = assetsFolder + "/xml/" + level + ".xml";
    const std::string text = testing_support::ReadFileBytes(file);
    if (text.empty()) {
        *error = "cannot read " + file;
        return false;
    }
    TXmlNode document;
    document.ParseString(text.data(), text.size());
    std::vector<LevelObject> objects = ReadObjects(document);
    if (objects.empty()) {
        *error = file + " has no objects";
        return false;
    }
    // Each image name is decoded once and shared by every object that names it.
    std::map<std::string, std::unique_ptr<drawkit::Image>> sheets;
    int width = 0, height = 0;
    for (const LevelObject& object : objects) {
        auto& sheet = sheets[object.image];
        if (sheet == nullptr) {
            sheet = std::make_unique<drawkit::Image>();
            const std::string path = assetsFolder + "/anim/" + object.image;
            // On failure, the decoder's message is kept after the path.
            if (!drawkit::DecodePng(testing_support::ReadFileBytes(path), sheet.get(), error)) {
                *error = "cannot read " + path + ": " + *error;
                return false;
            }
        }
        // The ground (drawn beneath every object of the world, below depth 0) spans the level.
        if (object.depth < 0)
            for (const Frame& frame : object.frames) {
                // Only ground frames set the size, and Compose clips any decor beyond it. With no
                // negative depth, the picture is 0 x 0 and nothing can be compared later.
                width = std::max(width, object.x - frame.regX + frame.width);
                height = std::max(height, object.y - frame.regY + frame.height);
            }
    }
    out->picture = drawkit::Image(width, height);
    out->cover.assign(static_cast<size_t>(width) * height, LevelPicture::kGround);
    // stable_sort keeps file order among equal depths, so the later object in the file is drawn on
    // top.
    std::stable_sort(objects.begin(), objects.end(),
                     [](const LevelObject& a, const LevelObject& b) { return a.depth < b.depth; });
    for (const LevelObject& object : objects) {
        const drawkit::Image& sheet = *sheets[object.image];
        // With more than one frame, none is drawn and they only mark the cover, since the frame
        // showing at grab time is unknown.
        const bool animated = object.frames.size() > 1;
        const LevelPicture::Cover cover = object.depth < 0 ? LevelPicture::kGround
                                          : animated       ? LevelPicture::kAnimated
                                                           : LevelPicture::kDecor;
        for (const Frame& frame : object.frames)
            Compose(object, frame, sheet, !animated, cover, out);
    }
    return true;
}

LevelDifference CompareWithLevel(const ArgbImage& grab, const ScreenMap& map,
                                 const LevelPicture& level, const WorldView& view,
                                 const Rect& screenRect, bool withoutDecor, int tolerance) {
    LevelDifference difference;
    for (int y = screenRect.top; y < screenRect.bottom; ++y) {
        for (int x = screenRect.left; x < screenRect.right; ++x) {
            // Every pixel of the rectangle counts here, skipped ones included, so this is the base
            // of the open share.
            ++difference.pixels;
            int lx = 0, ly = 0;
            uint32_t argb = 0;
            // A pixel is skipped outside the play area, under a window, off the level, or where
            // the grab gives no pixel at its centre.
            if (x < view.area.left || x >= view.area.right || y < view.area.top ||
                y >= view.area.bottom || Covered(view.covered, x, y) ||
                !LevelAt(level, view, x, y, &lx, &ly) ||
                !GrabAt(grab, map, x + 0.5, y + 0.5, &argb))
                continue;
            const LevelPicture::Cover cover = level.CoverAt(lx, ly);
            if (cover == LevelPicture::kAnimated || (withoutDecor && cover == LevelPicture::kDecor))
                continue;
            ++difference.compared;
            const uint8_t* want = level.picture.At(lx, ly);
            bool near = true;
            for (int c = 0; c < 3; ++c)
                near = near && std::abs(Channel(argb, 16 - 8 * c) - want[c]) <= tolerance;
            difference.differing += near ? 0 : 1;
        }
    }
    return difference;
}

CheckOutcome ExpectLevel(const ArgbImage& grab, const ScreenMap& map, const LevelPicture& level,
                         const WorldView& view) {
    // The whole play area, decor included, at the default tolerance of 48.
    const LevelDifference difference = CompareWithLevel(grab, map, level, view, view.area, false);
    if (difference.compared == 0) return {false, "nothing of the level could be compared"};
    // With 70 of 1000 compared pixels differing, matching is 0.93, above the 0.6 bar.
    const double matching = 1 - difference.Share();
    return {matching >= kLevelShare, Percent(matching) + " of the play area shows the level"};
}

CreatureInk ExpectCreatureAt(const ArgbImage& grab, const ScreenMap& map, const LevelPicture& level,
                             const WorldView& view, double x, double y, bool inFront) {
    // Floored to the pixel the creature stands on: 99.7 gives 99.
    const int px = static_cast<int>(std::floor(x));
    const int py = static_cast<int>(std::floor(y));
    const Rect body{px + kCreatureBody.left, py + kCreatureBody.top, px + kCreatureBody.right,
                    py + kCreatureBody.bottom};
    const LevelDifference difference =
        CompareWithLevel(grab, map, level, view, body, !inFront, kInkTolerance);
    CreatureInk ink;
    // The body is 28 x 28 = 784 pixels, so 235 or fewer compared pixels (under 0.3 of it) mark the
    // creature hidden.
    ink.hidden = difference.compared < kOpenShare * difference.pixels;
    // A hidden creature always fails here; the caller reads hidden to tell that apart from a
    // missing creature.
    ink.outcome = {!ink.hidden && difference.Share() >= kInkShare,
                   Percent(difference.Share()) + " of its body in the open (" +
                       std::to_string(difference.compared) + " px) is not the level"};
    return ink;
}

}  // namespace e2e
