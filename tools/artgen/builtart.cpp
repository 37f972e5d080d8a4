/*
 * Builds sprite layers from a folder of layout XML (under xml/) and PNG sheets (under anim/).
 * Layers reads one XML file and, for each object, picks a state, then that state's first frame and
 * image. It turns them into a Layer: a rectangle on a decoded sheet, with its placement,
 * horizontal flip and depth. Sheet decodes each named PNG once and keeps it in mSheets, so layers
 * that name the same sheet share one Image. RootDepth reads only the root's deltaZ. AlphaAt
 * samples a finished Layer's alpha at a point in the same coordinates as the layer's left and top.
 */
#include "builtart.h"

#include <cmath>
#include <cstdlib>

#include "foundation/xml/xmlnode.h"
#include "inputfile.h"
#include "pngreader.h"

namespace artgen {

namespace {

// Copies the XML library's attribute string into a std::string through c_str().
std::string NodeAttr(const TXmlNode* node, const char* name) {
    return node->GetAttribute(name).c_str();
}

// atof gives 0 for text that does not begin with a number.
double NodeNumber(const TXmlNode* node, const char* name) {
    return std::atof(NodeAttr(node, name).c_str());
}

// The state's id, else "normal", of the child's states; null when it has neither.
const TXmlNode* StateOf(const TXmlNode* child, const std::string& id) {
    const TXmlNode* states = child->FindChild("states");
    if (states == nullptr) return nullptr;
    const TXmlNode* normal = nullptr;
    for (const TXmlNode* s : states->GetChildren()) {
        // An exact id match returns at once. A "normal" seen before it never wins, and if several
        // states are "normal" the last one is kept.
        if (NodeAttr(s, "id") == id) return s;
        if (NodeAttr(s, "id") == "normal") normal = s;
    }
    return normal;
}

}  // namespace

// Returns the cached image when the name was loaded before. A failed read or decode caches
// nothing, so a later call tries again.
const drawkit::Image* BuiltArt::Sheet(const std::string& image, std::string* error) {
    auto it = mSheets.find(image);
    if (it != mSheets.end()) return it->second.get();
    std::string bytes;
    const std::string path = mFolder + "/anim/" + image;
    // The file is capped at 64 MiB (64 << 20 bytes). Read errors reach the caller unchanged;
    // decode errors get the path prefixed below.
    if (!tools::ReadInputFile(path, 64u << 20, &bytes, error)) return nullptr;
    auto sheet = std::make_unique<drawkit::Image>();
    if (!drawkit::DecodePng(bytes, sheet.get(), error)) {
        *error = path + ": " + *error;
        return nullptr;
    }
    return mSheets.emplace(image, std::move(sheet)).first->second.get();
}

// A missing or unreadable file, or a document with no root, gives depth 0; the read error is
// dropped.
double BuiltArt::RootDepth(const std::string& name) {
    std::string bytes, error;
    if (!tools::ReadInputFile(mFolder + "/xml/" + name + ".xml", 16u << 20, &bytes, &error))
        return 0;
    TXmlNode document;
    document.ParseString(bytes.c_str(), bytes.size());
    if (document.GetChildren().empty()) return 0;
    return NodeNumber(document.GetChildren().front(), "deltaZ");
}

bool BuiltArt::Layers(const std::string& name, const std::string& state, std::vector<Layer>* layers,
                      std::string* error) {
    const std::string path = mFolder + "/xml/" + name + ".xml";
    std::string bytes;
    if (!tools::ReadInputFile(path, 16u << 20, &bytes, error)) return false;
    TXmlNode document;
    document.ParseString(bytes.c_str(), bytes.size());
    const TXmlNode* root =
        document.GetChildren().empty() ? nullptr : document.GetChildren().front();
    const TXmlNode* objects = root == nullptr ? nullptr : root->FindChild("objects");
    if (objects == nullptr) {
        *error = path + ": no objects";
        return false;
    }
    const double rootDepth = NodeNumber(root, "deltaZ");
    // The list is cleared only once the file has parsed with an objects node. After a later
    // failure it holds the layers pushed so far.
    layers->clear();
    for (const TXmlNode* child : objects->GetChildren()) {
        const TXmlNode* s = StateOf(child, state);
        const TXmlNode* frames = child->FindChild("framelist");
        const TXmlNode* images = child->FindChild("images");
        // Objects with no usable state, no framelist or no images, or whose state has visible="0",
        // are skipped without error.
        if (s == nullptr || frames == nullptr || images == nullptr || NodeAttr(s, "visible") == "0")
            continue;
        // The state's first frame: the list begins with a number.
        const size_t first = size_t(std::atoi(NodeAttr(s, "framelist").c_str()));
        // A negative number in the attribute wraps to a huge size_t through the cast, so it fails
        // this check too.
        if (first >= frames->GetChildren().size()) {
            *error = path + ": " + NodeAttr(child, "id") + " names a frame it does not have";
            return false;
        }
        const TXmlNode* frame = frames->GetChildren()[first];
        const size_t img = size_t(std::atoi(NodeAttr(frame, "img").c_str()));
        if (img >= images->GetChildren().size()) {
            *error = path + ": " + NodeAttr(child, "id") + " names an image it does not have";
            return false;
        }
        Layer layer;
        layer.child = NodeAttr(child, "id");
        layer.sheet = Sheet(NodeAttr(images->GetChildren()[img], "name"), error);
        if (layer.sheet == nullptr) return false;
        layer.x = std::atoi(NodeAttr(frame, "x").c_str());
        layer.y = std::atoi(NodeAttr(frame, "y").c_str());
        layer.w = std::atoi(NodeAttr(frame, "w").c_str());
        layer.h = std::atoi(NodeAttr(frame, "h").c_str());
        // Keeps the rectangle inside the sheet, so AlphaAt never reads past the image.
        if (layer.x < 0 || layer.y < 0 || layer.w <= 0 || layer.h <= 0 ||
            layer.x + layer.w > layer.sheet->width || layer.y + layer.h > layer.sheet->height) {
            *error = path + ": a frame of " + layer.child + " lies outside its sheet";
            return false;
        }
        layer.flip = NodeAttr(s, "flip") == "H";
        const double regX = NodeNumber(frame, "regx"), regY = NodeNumber(frame, "regy");
        // A flip mirrors the registration point. With deltaX 100, w 40 and regx 10, left is 90
        // unflipped and 100 − (40 − 10) = 70 flipped.
        layer.left = NodeNumber(child, "deltaX") - (layer.flip ? layer.w - regX : regX);
        layer.top = NodeNumber(child, "deltaY") - regY;
        layer.depth = rootDepth + NodeNumber(child, "deltaZ");
        layers->push_back(layer);
    }
    return true;
}

int BuiltArt::AlphaAt(const Layer& layer, double x, double y) {
    // floor, not truncation, so x − left = −0.5 maps to −1 and counts as outside.
    const int px = int(std::floor(x - layer.left)), py = int(std::floor(y - layer.top));
    if (px < 0 || py < 0 || px >= layer.w || py >= layer.h) return 0;
    // Flipped, column px 0 reads the rectangle's rightmost column, layer.x + w − 1.
    const int sx = layer.flip ? layer.x + layer.w - 1 - px : layer.x + px;
    return layer.sheet->At(sx, layer.y + py)[3];
}

}  // namespace artgen
