/*
 * Builds a level's landscape art from a recipe. It reads the island map that sits beside the
 * recipe, paints the ground mask onto one world-sized canvas, and cuts that canvas into tile
 * pictures. The tile pictures are added to the group's files, and their XML objects become the
 * level's first children. Each decoration placement then picks a variant seeded by its cell. Every
 * kind-and-variant pair is drawn once into the group's packer, and all placements of that pair
 * share its frames. Packing runs last, after every picture has been added.
 */
#include "landscape.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "canvas.h"
#include "figure.h"
#include "groundpaint.h"
#include "islandmap.h"
#include "seeded.h"

namespace artgen {

using drawkit::ChildDesc;
using drawkit::FrameRef;

// The map path is resolved against this folder; for example "recipes/land.txt" gives "recipes".
std::string RecipeFolder(const Recipe& recipe) {
    return std::filesystem::path(recipe.file).parent_path().string();
}

namespace {

constexpr int kLandscapeOneFrameDelay = 1000;
// Integer division: any strip of ground narrower than a whole tile gets no tile origin of its own.
constexpr int kColumnsOfTiles = GroundMask::kWidth / kTileWidth;
constexpr int kRowsOfTiles = GroundMask::kHeight / kTileHeight;

std::string TileName(int index) {
    char name[16];
    // "%02d" pads to at least two digits, so 7 gives "tile07" and 123 gives "tile123"; 16 bytes
    // hold "tile" plus any int and the terminator.
    std::snprintf(name, sizeof name, "tile%02d", index);
    return name;
}

// The tile at (column, row) of tiles, its surface's margin filled from the world beyond it (the
// world's last pixels repeated past its edge).
drawkit::Image Tile(const drawkit::Image& world, int column, int row) {
    drawkit::Image tile(kTileSurface, kTileSurface);
    for (int y = 0; y < kTileSurface; ++y) {
        const int wy = std::min(row * kTileHeight + y, world.height - 1);
        for (int x = 0; x < kTileSurface; ++x) {
            const int wx = std::min(column * kTileWidth + x, world.width - 1);
            // Copies one four-byte pixel.
            std::memcpy(tile.At(x, y), world.At(wx, wy), 4);
        }
    }
    return tile;
}

// The tile's frame is only kTileWidth by kTileHeight from the picture's top-left, so the surface's
// extra margin stays outside the frame. Index 5 at column 5, row 0 gets deltaX 5 * kTileWidth and
// deltaY 0.
std::string TileChild(int index, int column, int row) {
    const std::string name = TileName(index);
    return "    <obj id=\"" + name + "\" deltaX=\"" + std::to_string(column * kTileWidth) +
           "\" deltaY=\"" + std::to_string(row * kTileHeight) + "\" deltaZ=\"" +
           drawkit::FormatNumber(kTileDeltaZ) + "\">\n      <images><img name=\"level1/" + name +
           ".png\"/></images>\n      <framelist centering=\"left\">\n        <frame img=\"0\" "
           "x=\"0\" y=\"0\" w=\"" +
           std::to_string(kTileWidth) + "\" h=\"" + std::to_string(kTileHeight) +
           "\" regx=\"0\" regy=\"0\"/>\n      </framelist>\n      <states>\n        <state "
           "id=\"normal\" framelist=\"0\" defdelay=\"1000\"/>\n      </states>\n    </obj>\n";
}

// The pictures of one variant of a decoration: a frame per frame of its motion.
bool DrawVariant(const Recipe& recipe, const Figure& figure, const DecorationKind& kind,
                 int variant, drawkit::Packer* packer, std::vector<FrameRef>* frames, int* delay,
                 std::string* error) {
    Motion still;
    still.name = "still";
    // A kind with an empty motion name is drawn with a local Motion named "still". Single-frame
    // motions get the fixed kLandscapeOneFrameDelay instead of the motion's own delay.
    const Motion* motion = kind.motion.empty() ? &still : recipe.FindMotion(kind.motion);
    *delay = motion->frames == 1 ? kLandscapeOneFrameDelay : motion->delay;
    Look look;
    // The variant number reaches the layer's drawing as the look variable "variant".
    look.vars["variant"] = std::to_string(variant);
    const int w = recipe.canvasW, h = recipe.canvasH;
    // The origin is the horizontal middle, 40 pixels above the bottom. For a 200x160 canvas it is
    // (100,120); if trimming cuts 30 columns and 50 rows, the frame's registration point becomes
    // (70,70).
    const int ox = w / 2, oy = h - 40;
    bool ink = false;
    for (int f = 0; f < motion->frames; ++f) {
        const Pose pose = figure.Evaluate(*motion, f, "SE", 0);
        drawkit::Canvas canvas(w, h);
        cairo_translate(canvas.Cr(), ox, oy);
        if (!figure.DrawLayer(canvas.Cr(), kind.name, pose, look, error)) return false;
        int left = 0, top = 0;
        const drawkit::Image picture = drawkit::TrimToInk(canvas.ToImage(), 2, &left, &top);
        // Ink is accumulated over all frames, so a variant fails only when every one of its frames
        // is empty.
        ink = ink || !drawkit::FindInk(picture).Empty();
        frames->push_back(FrameRef{packer->Add(picture), ox - left, oy - top});
    }
    if (!ink) {
        *error = kind.where.Where("variant " + std::to_string(variant) + " of " + kind.name +
                                  " draws nothing");
        return false;
    }
    return true;
}

}  // namespace

bool BuildLandscape(const Recipe& recipe, const drawkit::Style& style,
                    const std::map<std::string, Prop>& props, GroupArt* art, std::string* error) {
    IslandMap map;
    if (!map.Read(RecipeFolder(recipe) + "/" + recipe.map, recipe.legend, error)) return false;
    // Exactly one describe is required, because its name keys the tiles' children, the layout file
    // and the description.
    if (recipe.describes.size() != 1) {
        *error = recipe.file + ": a landscape describes one level";
        return false;
    }
    const std::string& level = recipe.describes.front().name;

    // The ground, cut into tiles.
    const GroundMask mask(map);
    drawkit::Canvas canvas(GroundMask::kWidth, GroundMask::kHeight);
    if (!PaintGround(mask, style, &canvas, error)) return false;
    const drawkit::Image world = canvas.ToImage();
    std::string tiles;
    for (int row = 0; row < kRowsOfTiles; ++row) {
        for (int column = 0; column < kColumnsOfTiles; ++column) {
            // Tiles are indexed row-major; with 4 columns, column 1 of row 2 is index 9.
            const int index = row * kColumnsOfTiles + column;
            // Tile entries carry a picture and no bytes, so main encodes them as PNG.
            art->files.push_back({"anim/" + recipe.group + "/" + TileName(index) + ".png", "",
                                  Tile(world, column, row)});
            tiles += TileChild(index, column, row);
        }
    }
    art->firstChildren[level] = tiles;
    // The layout entry has an empty picture, so main writes its bytes as they are.
    art->files.push_back({"xml/" + level + ".layout", map.CellFile(), {}});

    // The decorations: each variant drawn once, each placement a child showing its variant.
    Figure figure(recipe, style, props);
    // Frames are cached by (kind, variant) so that each pair is drawn only once, however many
    // placements use it.
    std::map<std::pair<std::string, int>, std::vector<FrameRef>> variants;
    std::map<std::string, int> delays, counts;
    drawkit::Description description;
    description.id = level;
    for (const Placement& p : map.Decorations()) {
        const DecorationKind* kind = recipe.FindDecoration(p.kind);
        // Seeding by cell makes a placement's variant depend only on its position, not on map
        // order or the run.
        drawkit::Seeded random("decoration:" + std::to_string(p.column) + "," +
                               std::to_string(p.row));
        // For example, Next() returning 17 with 3 variants gives variant 2.
        const int variant = int(random.Next() % uint64_t(kind->variants));
        auto drawn = variants.find({p.kind, variant});
        if (drawn == variants.end()) {
            art->packer.BeginBatch();
            std::vector<FrameRef> frames;
            // delays[p.kind] is filled when a kind's first variant is drawn; later variants
            // overwrite it with the same value, because the motion belongs to the kind.
            if (!DrawVariant(recipe, figure, *kind, variant, &art->packer, &frames, &delays[p.kind],
                             error))
                return false;
            drawn = variants.emplace(std::make_pair(p.kind, variant), frames).first;
        }
        ChildDesc child;
        // Ids are numbered per kind in map order: tree0, tree1, and so on.
        child.id = p.kind + std::to_string(counts[p.kind]++);
        child.frames = drawn->second;
        std::vector<int> order;
        for (size_t f = 0; f < child.frames.size(); ++f)
            order.push_back(int(f));
        child.states.push_back({"normal", order, delays[p.kind]});
        // The child sits at its cell's centre: column * kCell + kCell / 2.
        child.x = p.column * IslandMap::kCell + IslandMap::kCell / 2;
        child.y = p.row * IslandMap::kCell + IslandMap::kCell / 2;
        // Non-flat decorations are ordered mainly by y, with x breaking ties only within a row: x
        // 30, y 50 gives 500.12. Flat kinds share kFlatDecorationDeltaZ.
        child.z = kind->flat ? kFlatDecorationDeltaZ : child.y * 10 + child.x * 0.004;
        description.children.push_back(std::move(child));
    }
    art->descriptions.push_back(std::move(description));
    // Packing must follow every Add, so it runs only after all decorations are drawn.
    return art->packer.Pack(error);
}

}  // namespace artgen
