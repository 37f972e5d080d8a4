/*
 * Renders review sheets. WriteContactSheet gathers cells, each a label plus picture layers
 * anchored at registration points, from a description. It sizes every cell to the widest reach
 * around those points and lays the cells out in a grid about 2048 pixels wide. Each cell gets a
 * two-tone ground, its layers and its label. WritePictureSheet packs single pictures into shelves
 * instead. Both draw labels with one process-wide FreeType face, convert pictures with Surface,
 * and finish in WriteSheet.
 */
#include "contactsheet.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "canvas.h"
#include "outputfile.h"
#include "pngwriter.h"

namespace drawkit {

namespace {

// picture indexes the packer's pictures, regX and regY locate the registration point inside that
// picture, and flip mirrors the picture horizontally.
struct Layer {
    int picture;
    int regX;
    int regY;
    bool flip;
};

struct Cell {
    std::string label;
    std::vector<Layer> layers;
};

// The labels' face, DejaVu Sans through cairo's FreeType backend (no font lookup): made once for
// the process and kept, shared by every thread's sheets (cairo locks the face while it uses it).
cairo_font_face_t* LabelFace() {
    static cairo_font_face_t* face = nullptr;
    static std::once_flag once;
    // call_once lets concurrent first callers initialise once. If a step fails, face stays null
    // and every later call returns null without retrying.
    std::call_once(once, [] {
        // The FreeType library and face are static and never freed, because the cairo face made
        // from them needs the FT face to outlive it.
        static FT_Library library = nullptr;
        static FT_Face ftFace = nullptr;
        if (FT_Init_FreeType(&library) != 0) return;
        if (FT_New_Face(library, DRAWKIT_LABEL_FONT, 0, &ftFace) != 0) return;
        face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    });
    return face;
}

// The picture as a cairo surface (premultiplied, native order); the caller destroys it.
cairo_surface_t* Surface(const Image& p) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    uint8_t* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int row = 0; row < p.height; ++row) {
        uint32_t* out = reinterpret_cast<uint32_t*>(data + size_t(row) * size_t(stride));
        for (int col = 0; col < p.width; ++col) {
            const uint8_t* in = p.At(col, row);
            const uint32_t a = in[3];
            // This premultiplies with rounding, (c·a + 127)/255: red 200 at alpha 51 gives 40. Red
            // goes to bits 16 to 23, the order Canvas::ToImage reads back.
            out[col] = (a << 24) | (((in[0] * a + 127) / 255) << 16) |
                       (((in[1] * a + 127) / 255) << 8) | ((in[2] * a + 127) / 255);
        }
    }
    // The pixels were written behind cairo's back, so the surface is marked dirty before any
    // drawing reads it.
    cairo_surface_mark_dirty(s);
    return s;
}

void DrawPicture(cairo_t* cr, cairo_surface_t* s, int width, double x, double y, bool flip) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (flip) {
        // Translating by the width before scaling by −1 mirrors the picture within the same box, x
        // to x+width.
        cairo_translate(cr, width, 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Encodes the sheet and writes it to path.
bool WriteSheet(const Canvas& canvas, const std::string& path, std::string* error) {
    std::string bytes;
    if (!EncodeReviewPng(canvas.ToImage(), 1, &bytes, error)) {
        *error = "cannot write " + path + ": " + *error;
        return false;
    }
    return tools::WriteOutputFile(path, bytes, error);
}

bool SetLabelFont(cairo_t* cr, const std::string& path, std::string* error) {
    cairo_font_face_t* label = LabelFace();
    if (label == nullptr) {
        *error =
            "cannot write " + path + ": the label font " + DRAWKIT_LABEL_FONT + " cannot be read";
        return false;
    }
    cairo_set_font_face(cr, label);
    // The size is in user units; the sheets draw under the canvas's untouched identity matrix.
    cairo_set_font_size(cr, 10);
    return true;
}

}  // namespace

bool WriteContactSheet(const Description& description, const Packer& packer, const Style& style,
                       const std::string& path, std::string* error) {
    std::vector<Cell> cells;
    // The composed figure, state by state, in the order the composite children list them.
    std::vector<std::string> stateIds;
    // Collect state ids in the order they are first seen across composite children, dropping
    // duplicates.
    for (const ChildDesc& child : description.children) {
        if (!child.composite) continue;
        for (const StateDesc& s : child.states) {
            if (std::find(stateIds.begin(), stateIds.end(), s.id) == stateIds.end())
                stateIds.push_back(s.id);
        }
    }
    for (const std::string& id : stateIds) {
        // A state gets as many cells as its longest visible composite child has frames, and
        // shorter children cycle. With a body of 4 frames and a hat of 2, the hat shows frames 0,
        // 1, 0, 1.
        size_t longest = 0;
        for (const ChildDesc& child : description.children) {
            const StateDesc* s = child.composite ? child.FindState(id) : nullptr;
            if (s != nullptr && !s->hidden) longest = std::max(longest, s->frames.size());
        }
        for (size_t n = 0; n < longest; ++n) {
            Cell cell{id + " " + std::to_string(n), {}};
            for (const ChildDesc& child : description.children) {
                const StateDesc* s = child.composite ? child.FindState(id) : nullptr;
                if (s == nullptr || s->hidden || s->frames.empty()) continue;
                const FrameRef& f = child.frames[size_t(s->frames[n % s->frames.size()])];
                cell.layers.push_back(Layer{f.picture, f.regX, f.regY, s->flipH});
            }
            cells.push_back(cell);
        }
    }
    // Every distinct picture of the other children.
    for (const ChildDesc& child : description.children) {
        // Each picture of a non-composite child gets one cell, labelled with the index of its
        // first frame.
        if (child.composite) continue;
        std::set<int> seen;
        for (size_t i = 0; i < child.frames.size(); ++i) {
            const FrameRef& f = child.frames[i];
            if (!seen.insert(f.picture).second) continue;
            cells.push_back(Cell{child.id + " " + std::to_string(i),
                                 {Layer{f.picture, f.regX, f.regY, false}}});
        }
    }
    if (cells.empty()) {
        *error = "cannot write " + path + ": the description has no frame";
        return false;
    }

    // Cell size: the largest reach of any layer around its registration point.
    int left = 8, right = 8, up = 8, down = 8;
    for (const Cell& cell : cells) {
        for (const Layer& l : cell.layers) {
            const Image& p = packer.Picture(l.picture);
            left = std::max(left, l.regX);
            right = std::max(right, p.width - l.regX);
            up = std::max(up, l.regY);
            down = std::max(down, p.height - l.regY);
        }
    }
    // The horizontal reach is made symmetric so that the foot point sits at the cell's centre, on
    // the line between grass and sand.
    const int reach = std::max(left, right);
    const int labelHeight = 14;
    // For example, regX reaching 30 left and 50 right gives reach 50 and cellW 108. The height
    // adds 8 pixels of padding and the label band.
    const int cellW = std::max(2 * reach + 8, 90), cellH = up + down + 8 + labelHeight;
    // For example, cellW 108 gives 18 columns, never more than the cell count and never fewer than
    // one. Forty cells then need 3 rows.
    const int columns = std::max(1, std::min(int(cells.size()), 2048 / cellW));
    const int rows = (int(cells.size()) + columns - 1) / columns;
    Canvas canvas(columns * cellW, rows * cellH);
    cairo_t* cr = canvas.Cr();
    const Ramp* grass = style.Find("grass");
    const Ramp* sand = style.Find("sand");
    // Surfaces are cached per picture, because the same picture recurs across cells and states.
    // They are destroyed after the loop.
    std::map<int, cairo_surface_t*> surfaces;
    // Labels need the font; a missing font fails the whole sheet.
    if (!SetLabelFont(cr, path, error)) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
        const int cx = int(i) % columns * cellW, cy = int(i) / columns * cellH;
        SetColour(cr, grass != nullptr ? grass->base : Rgb{0.6, 0.75, 0.35});
        // The left half is grass and the right half is sand, with the neutral colours as fallbacks
        // when the style has no such ramp.
        cairo_rectangle(cr, cx, cy, cellW / 2.0, cellH);
        cairo_fill(cr);
        SetColour(cr, sand != nullptr ? sand->base : Rgb{0.9, 0.8, 0.6});
        cairo_rectangle(cr, cx + cellW / 2.0, cy, cellW / 2.0, cellH);
        cairo_fill(cr);
        // The foot point sits at the cell's middle, `up` pixels below the label band plus 4, so
        // the highest reach just fits.
        const int footX = cx + cellW / 2, footY = cy + labelHeight + 4 + up;
        for (const Layer& l : cells[i].layers) {
            const Image& p = packer.Picture(l.picture);
            // A flipped picture mirrors its registration x. For width 40 and regX 10 the foot
            // falls 30 pixels from the drawn left edge.
            const int rx = l.flip ? p.width - l.regX : l.regX;
            // A reference into the map, created null on first use and filled once.
            cairo_surface_t*& surface = surfaces[l.picture];
            if (surface == nullptr) surface = Surface(p);
            DrawPicture(cr, surface, p.width, footX - rx, footY - l.regY, l.flip);
        }
        cairo_set_source_rgb(cr, 0.1, 0.08, 0.05);
        // The text baseline is 11 pixels into the 14-pixel label band.
        cairo_move_to(cr, cx + 3, cy + 11);
        cairo_show_text(cr, cells[i].label.c_str());
    }
    for (auto& [id, surface] : surfaces)
        cairo_surface_destroy(surface);
    return WriteSheet(canvas, path, error);
}

bool WritePictureSheet(const std::vector<NamedPicture>& pictures, const Style& style,
                       const std::string& path, std::string* error) {
    if (pictures.empty()) {
        *error = "cannot write " + path + ": no picture";
        return false;
    }
    constexpr int kRowWidth = 1600, kGap = 8, kLabelHeight = 14;
    // Shelves: each picture right of the last while the row has room.
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    // width tracks the right end of the widest row, including its trailing gap.
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    for (const NamedPicture& picture : pictures) {
        // About six pixels a character of the label at its size.
        const int w = std::max(picture.second.width, int(picture.first.size()) * 6);
        const int h = picture.second.height + kLabelHeight;
        // A row breaks only after it has a picture (x > kGap), so a picture wider than 1600 pixels
        // still gets a row of its own and does not loop.
        if (x > kGap && x + w + kGap > kRowWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + kGap;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, h);
    }
    Canvas canvas(width, y + rowHeight + kGap);
    cairo_t* cr = canvas.Cr();
    const Ramp* light = style.Find("stone");
    const Ramp* dark = style.Find("stone_dark");
    SetColour(cr, dark != nullptr ? dark->base : Rgb{0.43, 0.41, 0.36});
    // The dark stone colour fills the whole canvas, the gaps included.
    cairo_paint(cr);
    if (!SetLabelFont(cr, path, error)) return false;
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Image& picture = pictures[i].second;
        const Place& at = places[i];
        // The checker under the picture, 8-pixel squares.
        for (int cy = 0; cy < picture.height; cy += 8) {
            for (int cx = 0; cx < picture.width; cx += 8) {
                // Squares alternate by the parity of (cx + cy)/8; the min calls trim the last
                // squares to the picture's edges.
                const bool odd = ((cx + cy) / 8) % 2 != 0;
                // Odd squares use the dark ramp's light colour and even ones the stone ramp's
                // light colour. Grey stands in for whichever ramp is missing.
                const Rgb& tone = odd && dark != nullptr     ? dark->light
                                  : !odd && light != nullptr ? light->light
                                                             : Rgb{0.8, 0.8, 0.8};
                SetColour(cr, tone);
                cairo_rectangle(cr, at.x + cx, at.y + cy, std::min(8, picture.width - cx),
                                std::min(8, picture.height - cy));
                cairo_fill(cr);
            }
        }
        // Each picture appears once here, so its surface is not cached and is destroyed at once.
        cairo_surface_t* surface = Surface(picture);
        DrawPicture(cr, surface, picture.width, at.x, at.y, false);
        cairo_surface_destroy(surface);
        cairo_set_source_rgb(cr, 0.98, 0.96, 0.9);
        cairo_move_to(cr, at.x + 1, at.y + picture.height + 11);
        cairo_show_text(cr, pictures[i].first.c_str());
    }
    return WriteSheet(canvas, path, error);
}

}  // namespace drawkit
