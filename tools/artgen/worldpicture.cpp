/*
 * Draws the whole world as one image from built art. It uses the level1 background layers, plus,
 * for each location in main.xml that has an animator, that animator's layers at the location's
 * position. Animator names come from the Location XML files in the logic folder, keyed by FullName
 * and matched against each location's Name. All layers are sorted by depth and painted in that
 * order with cairo, onto a canvas of the fixed world size times scale.
 */
#include "worldpicture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "builtart.h"
#include "canvas.h"
#include "foundation/xml/xmlnode.h"
#include "inputfile.h"
#include "landscape.h"

namespace artgen {

namespace {

// The world size in unscaled units; at scale 0.5 the canvas is 1200 by 900.
constexpr int kWorldWidth = 2400;
constexpr int kWorldHeight = 1800;

std::string Attribute(const TXmlNode* node, const char* name) {
    return node->GetAttribute(name).c_str();
}

// The first element of an XML file, parsed into document; null when there is none.
const TXmlNode* ReadRoot(const std::string& path, TXmlNode* document, std::string* error) {
    std::string bytes;
    // The size limit passed is 16u << 20 bytes, which is 16 MiB.
    if (!tools::ReadInputFile(path, 16u << 20, &bytes, error)) return nullptr;
    document->ParseString(bytes.c_str(), bytes.size());
    // The parse is judged only by whether any child element came out of it.
    if (document->GetChildren().empty()) {
        *error = path + ": no element";
        return nullptr;
    }
    return document->GetChildren().front();
}

// One layer to paint. depth sets the painting order, and order is the insertion index that keeps
// equal depths in the order they were gathered. x and y are the location offset, which is 0,0 for
// the background.
struct Placed {
    double depth = 0;
    size_t order = 0;
    BuiltArt::Layer layer;
    double x = 0, y = 0;  // the sprite's position
};

// The sheet as a cairo surface (premultiplied), made once.
cairo_surface_t* SurfaceOf(const drawkit::Image* sheet,
                           std::map<const drawkit::Image*, cairo_surface_t*>* surfaces) {
    // Holding a reference into the map lets a first call create and store the surface in one step;
    // later calls for the same sheet reuse it. DrawWorldPicture destroys every surface after
    // drawing.
    cairo_surface_t*& s = (*surfaces)[sheet];
    if (s != nullptr) return s;
    s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sheet->width, sheet->height);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < sheet->height; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < sheet->width; ++x) {
            const uint8_t* p = sheet->At(x, y);
            const uint32_t a = p[3];
            // The bytes are read as R, G, B, A with straight alpha. Cairo ARGB32 wants
            // premultiplied words, so each colour is scaled by alpha with rounding: red 200 at
            // alpha 128 gives (200*128+127)/255 = 100.
            row[x] = a << 24 | ((p[0] * a + 127) / 255) << 16 | ((p[1] * a + 127) / 255) << 8 |
                     ((p[2] * a + 127) / 255);
        }
    }
    // Tells cairo the pixel data was written directly.
    cairo_surface_mark_dirty(s);
    return s;
}

}  // namespace

bool DrawWorldPicture(const std::string& gameFolder, const std::string& logicFolder, double scale,
                      drawkit::Image* out, std::string* error) {
    // Full names to animators, from the location definitions.
    std::map<std::string, std::string> animators;
    for (const auto& entry : std::filesystem::directory_iterator(logicFolder)) {
        if (entry.path().extension() != ".xml") continue;
        TXmlNode document;
        std::string ignored;
        const TXmlNode* root = ReadRoot(entry.path().string(), &document, &ignored);
        // Only files whose root is a Location with an Animator child add an entry; unreadable
        // files are skipped.
        if (root == nullptr || std::string(root->GetName().c_str()) != "Location") continue;
        if (const TXmlNode* animator = root->FindChild("Animator"))
            animators[Attribute(root, "FullName")] = Attribute(animator, "Name");
    }
    TXmlNode mainDocument;
    const TXmlNode* main = ReadRoot(logicFolder + "/main.xml", &mainDocument, error);
    const TXmlNode* world = main == nullptr ? nullptr : main->FindChild("World");
    const TXmlNode* locations = world == nullptr ? nullptr : world->FindChild("Locations");
    // ReadRoot may already have set error. This message is used only when error is still empty.
    if (locations == nullptr) {
        if (error->empty()) *error = logicFolder + "/main.xml: no World/Locations";
        return false;
    }

    BuiltArt art(gameFolder);
    std::vector<Placed> placed;
    std::vector<BuiltArt::Layer> layers;
    if (!art.Layers("level1", "normal", &layers, error)) return false;
    for (const BuiltArt::Layer& l : layers)
        placed.push_back({l.depth, placed.size(), l, 0, 0});
    for (const TXmlNode* location : locations->GetChildren()) {
        auto animator = animators.find(Attribute(location, "Name"));
        if (animator == animators.end()) continue;
        const double x = std::atof(Attribute(location, "PosX").c_str());
        const double y = std::atof(Attribute(location, "PosY").c_str());
        std::string state = "level0_capacity0";
        // The location named Ark is drawn at its last level. Its layout's PerLevelImagesCount, at
        // least 1, gives the count, so a count of 4 selects level3_capacity0.
        if (Attribute(location, "Name") == "Ark") {
            // Finished: the last level picture its layout counts.
            TXmlNode layoutDocument;
            const TXmlNode* layout = ReadRoot(gameFolder + "/xml/" + animator->second + ".layout",
                                              &layoutDocument, error);
            if (layout == nullptr) return false;
            const int levels =
                std::max(1, std::atoi(Attribute(layout, "PerLevelImagesCount").c_str()));
            state = "level" + std::to_string(levels - 1) + "_capacity0";
        }
        if (!art.Layers(animator->second, state, &layers, error)) return false;
        for (const BuiltArt::Layer& l : layers)
            placed.push_back({y * 10 + x * 0.004 + l.depth, placed.size(), l, x, y});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return a.depth != b.depth ? a.depth < b.depth : a.order < b.order;
    });

    drawkit::Canvas canvas(int(std::lround(kWorldWidth * scale)),
                           int(std::lround(kWorldHeight * scale)));
    cairo_t* cr = canvas.Cr();
    // After scaling, all positions below are in world units.
    cairo_scale(cr, scale, scale);
    std::map<const drawkit::Image*, cairo_surface_t*> surfaces;
    for (const Placed& p : placed) {
        const BuiltArt::Layer& l = p.layer;
        cairo_save(cr);
        cairo_translate(cr, p.x + l.left, p.y + l.top);
        // A tile's margin holds its neighbours' pixels: drawn whole, tiles meet without a seam.
        if (l.depth != kTileDeltaZ) {
            cairo_rectangle(cr, 0, 0, l.w, l.h);
            cairo_clip(cr);
        }
        // The mirror keeps the flipped layer inside its own w-wide box.
        if (l.flip) {
            cairo_translate(cr, l.w, 0);
            cairo_scale(cr, -1, 1);
        }
        // The offset -l.x, -l.y puts the layer's rectangle of the sheet at the origin.
        cairo_set_source_surface(cr, SurfaceOf(l.sheet, &surfaces), -l.x, -l.y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    for (auto& [sheet, surface] : surfaces)
        cairo_surface_destroy(surface);
    *out = canvas.ToImage();
    return true;
}

}  // namespace artgen
