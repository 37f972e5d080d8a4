/*
 * Wraps one cairo ARGB32 image surface with its context, and supplies two kinds of helpers. Path
 * builders (ellipse, rounded box, cloud, rock, polygon, star) only add sub-paths. Painters
 * (FillShape, StrokeShape, CutShape, SoftShadow) take a PathMaker, build the path themselves and
 * paint it. Painters bracket their work with save and restore, so the caller's transform, source
 * and operator come back unchanged. Widths are set under the identity matrix, so they stay in
 * device pixels. FillShape replays the PathMaker several times, so the PathMaker is expected to
 * add the same path on every call.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace drawkit {

// mCr is built from mSurface. This works only because mSurface is declared before mCr, since
// members initialise in declaration order and not in the order of this list.
Canvas::Canvas(int width, int height)
    : mWidth(width),
      mHeight(height),
      mSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      mCr(cairo_create(mSurface)) {
    cairo_set_antialias(mCr, CAIRO_ANTIALIAS_GOOD);
}

// The context is destroyed before the surface it draws on.
Canvas::~Canvas() {
    cairo_destroy(mCr);
    cairo_surface_destroy(mSurface);
}

// Rows are addressed by the surface's stride, which may be wider than Width()·4. The product is
// taken in size_t so that large canvases do not overflow int. Nothing checks that y lies in
// 0..Height()-1.
uint32_t* Canvas::Row(int y) const {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(mSurface) +
                                       size_t(y) *
                                           size_t(cairo_image_surface_get_stride(mSurface)));
}

Image Canvas::ToImage() const {
    // Flushing first makes every pending cairo drawing visible in the memory read below.
    cairo_surface_flush(mSurface);
    Image image(mWidth, mHeight);
    const uint8_t* data = cairo_image_surface_get_data(mSurface);
    const int stride = cairo_image_surface_get_stride(mSurface);
    for (int y = 0; y < mHeight; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < mWidth; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            uint8_t* out = image.At(x, y);
            out[3] = uint8_t(a);
            // A fully transparent pixel carries no colour and would divide by zero, so its colour
            // is set to black.
            if (a == 0) {
                out[0] = out[1] = out[2] = 0;
                continue;
            }
            // In native ARGB32, red sits in bits 16 to 23 and blue in the low byte; they are
            // written out in R, G, B order.
            const uint32_t channels[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
            // Rounded un-premultiply, (c·255 + a/2)/a. For example, a=51 and a stored 40 give
            // (10200+25)/51 = 200. The min clamps a channel that exceeds its alpha (3 at alpha 2
            // would give 383).
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(std::min<uint32_t>(255, (channels[c] * 255 + a / 2) / a));
        }
    }
    return image;
}

void SetColour(cairo_t* cr, const Rgb& rgb, double alpha) {
    cairo_set_source_rgba(cr, rgb.r, rgb.g, rgb.b, alpha);
}

void AddEllipse(cairo_t* cr, double cx, double cy, double w, double h) {
    // A zero or negative size adds nothing, since a zero scale would leave cairo with a matrix it
    // cannot invert.
    if (w <= 0 || h <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The unit circle drawn under this scale becomes a w×h ellipse. Cairo stores path points in
    // device space, so the restore below keeps the shape and drops only the scale.
    cairo_scale(cr, w / 2, h / 2);
    // Starting a new sub-path stops cairo from joining this arc to the previous current point,
    // which keeps the several ellipses of AddCloud as separate pieces.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void AddRoundBox(cairo_t* cr, double cx, double cy, double w, double h, double radius) {
    // The radius is clamped to 0..min(w/2, h/2). For example, w=40, h=10 and radius 8 give r=5, so
    // the short sides become full half-circles.
    const double r = std::max(0.0, std::min({radius, w / 2, h / 2}));
    const double x0 = cx - w / 2, y0 = cy - h / 2, x1 = cx + w / 2, y1 = cy + h / 2;
    cairo_new_sub_path(cr);
    // The four corner arcs run clockwise in y-down space from the top right. Cairo joins each arc
    // to the end of the one before with a straight line, and those lines form the sides.
    cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void AddCloud(cairo_t* cr, double cx, double cy, double w, double h, int lumps, Seeded& random) {
    lumps = std::max(3, lumps);
    // The body covers the middle 0.78 of the box, so the lumps around it overlap it.
    AddEllipse(cr, cx, cy, w * 0.78, h * 0.78);
    // The random draws come in a fixed order: the turn, then for each lump its angle jitter and
    // its scale. Keeping this order keeps a seed's cloud the same.
    const double turn = random.Uniform(0, 2 * M_PI);
    for (int i = 0; i < lumps; ++i) {
        const double a = turn + 2 * M_PI * (i + random.Uniform(-0.2, 0.2)) / lumps;
        const double k = random.Uniform(0.8, 1.15);
        // Each lump centre lies (w/2 − lw/2) out from the centre, so along the axes its outer edge
        // meets the w×h ellipse. For example, w=100 and k=1 give lw=34, a centre 33 out, and an
        // edge at 50.
        const double lw = w * 0.34 * k, lh = h * 0.34 * k;
        AddEllipse(cr, cx + std::cos(a) * (w / 2 - lw / 2), cy + std::sin(a) * (h / 2 - lh / 2), lw,
                   lh);
    }
}

void AddRock(cairo_t* cr, double cx, double cy, double w, double h, double degrees,
             Seeded& random) {
    // The count is seven plus the whole part of a draw between 0 and 3.
    const int count = 7 + int(random.Uniform(0, 3));
    std::vector<Point> p;
    const double turn = degrees * M_PI / 180.0;
    for (int i = 0; i < count; ++i) {
        // The points are spread evenly, each moved by up to a quarter step, and pulled in by k.
        const double a = 2 * M_PI * (i + random.Uniform(-0.25, 0.25)) / count;
        const double k = random.Uniform(0.8, 1.0);
        const double x = std::cos(a) * w / 2 * k, y = std::sin(a) * h / 2 * k;
        // This is a standard rotation by turn about (cx, cy). At 90 degrees a point w/2 to the
        // right ends w/2 below the centre, in y-down space.
        p.push_back({cx + x * std::cos(turn) - y * std::sin(turn),
                     cy + x * std::sin(turn) + y * std::cos(turn)});
    }
    // Rounded, never pointed.
    AddPolygon(cr, p, true);
}

void AddPolygon(cairo_t* cr, const std::vector<Point>& points, bool smooth) {
    if (points.size() < 3) return;
    cairo_new_sub_path(cr);
    if (!smooth) {
        cairo_move_to(cr, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].x, points[i].y);
        cairo_close_path(cr);
        return;
    }
    // Through the middles of the sides, the corners as control points.
    auto mid = [&](size_t i) {
        const Point& a = points[i % points.size()];
        const Point& b = points[(i + 1) % points.size()];
        return Point{(a.x + b.x) / 2, (a.y + b.y) / 2};
    };
    cairo_move_to(cr, mid(0).x, mid(0).y);
    for (size_t i = 1; i <= points.size(); ++i) {
        const Point& c = points[i % points.size()];
        const Point m = mid(i);
        // Both control points sit on corner i, so the curve bends toward the corner without
        // reaching it. A square becomes a rounded shape through its four side middles.
        cairo_curve_to(cr, c.x, c.y, c.x, c.y, m.x, m.y);
    }
    cairo_close_path(cr);
}

void AddStar(cairo_t* cr, double cx, double cy, double w, double h, int points, double inner) {
    points = std::max(3, points);
    std::vector<Point> corners;
    // The corners alternate tip, inner, tip, spaced π/points apart and starting at −π/2, which is
    // straight up in y-down space. For example, points=5 gives 10 corners 36° apart, the inner
    // ones at inner·radius.
    for (int i = 0; i < 2 * points; ++i) {
        const double a = -M_PI / 2 + M_PI * i / points;
        const double k = i % 2 == 0 ? 1.0 : inner;
        corners.push_back({cx + std::cos(a) * w / 2 * k, cy + std::sin(a) * h / 2 * k});
    }
    AddPolygon(cr, corners, false);
}

void CutShape(cairo_t* cr, const PathMaker& path) {
    cairo_save(cr);
    // Any path the caller had pending is dropped, so only the shape is cleared.
    cairo_new_path(cr);
    path(cr);
    // CLEAR zeroes every pixel under the fill whatever the source is; antialiased edges are
    // cleared in part. The restore brings back the caller's operator.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_restore(cr);
}

namespace {

// The path again, moved by (dx, dy) pixels of the device.
void AddMoved(cairo_t* cr, const PathMaker& path, double dx, double dy) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_save(cr);
    // The matrix is rebuilt as a device translation followed by the old matrix. Under a user scale
    // of 4, dx=2 still moves the path 2 pixels, not 8.
    cairo_identity_matrix(cr);
    cairo_translate(cr, dx, dy);
    cairo_transform(cr, &m);
    path(cr);
    cairo_restore(cr);
}

void Outline(cairo_t* cr, const Style& style, double alpha) {
    cairo_save(cr);
    // Stroking under the identity matrix keeps the width in pixels. The stroke consumes the
    // current path.
    cairo_identity_matrix(cr);
    SetColour(cr, style.Outline().base, alpha);
    cairo_set_line_width(cr, style.OutlineWidth());
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void FillShape(cairo_t* cr, const Style& style, const Ramp& ramp, const PathMaker& path,
               const FillLook& look) {
    cairo_save(cr);
    // The caller's pending path is dropped so that the fill sees only this shape.
    cairo_new_path(cr);
    path(cr);
    double x0, y0, x1, y1;
    cairo_save(cr);
    // The extents are taken in device space, which matches the gradients below, also set under the
    // identity matrix.
    cairo_identity_matrix(cr);
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_restore(cr);
    // size is the shorter side of the box, at least 1. A 60×20 shape gives 20, so the base step
    // moves 0.16·20 = 3.2 pixels times the light direction.
    const double size = std::max(1.0, std::min(x1 - x0, y1 - y0));
    const double lx = style.LightX(), ly = style.LightY();

    // A group makes the outline and the fills composite first and fade together, so the
    // under-outline does not show through a translucent fill.
    if (look.alpha < 1.0) cairo_push_group(cr);
    if (look.outlined && look.underOutline) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        SetColour(cr, style.Outline().base);
        // The stroke is twice as wide because the fill then covers its inner half, leaving
        // OutlineWidth visible outside.
        cairo_set_line_width(cr, 2 * style.OutlineWidth());
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        cairo_restore(cr);
    }
    if (look.gradient) {
        // The gradient runs from the top of the device box to its bottom. Its stops at 0, 0.45 and
        // 1 put the base colour a little above the middle.
        cairo_pattern_t* shading = cairo_pattern_create_linear(0, y0, 0, y1);
        cairo_pattern_add_color_stop_rgb(shading, 0, ramp.light.r, ramp.light.g, ramp.light.b);
        cairo_pattern_add_color_stop_rgb(shading, 0.45, ramp.base.r, ramp.base.g, ramp.base.b);
        cairo_pattern_add_color_stop_rgb(shading, 1, ramp.shade.r, ramp.shade.g, ramp.shade.b);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source(cr, shading);
        cairo_fill_preserve(cr);
        cairo_restore(cr);
        cairo_pattern_destroy(shading);
    } else if (!look.shaded) {
        SetColour(cr, ramp.base);
        cairo_fill_preserve(cr);
    } else {
        cairo_save(cr);
        // The clip keeps the following paints inside the shape while preserving the path.
        cairo_clip_preserve(cr);
        // Cel steps: the shade, then the base over the shape moved toward the light, leaving a
        // crescent of shade on the far side (a middle step between them with three steps).
        SetColour(cr, ramp.shade);
        cairo_paint(cr);
        const int steps = style.ShadingSteps();
        // With three steps, the half-moved middle tone goes down first and the fully moved base on
        // top, leaving bands of shade, then middle tone, on the far side. With fewer than two
        // steps the base covers the whole shape and there is no cel step.
        if (steps >= 2) {
            if (steps == 3) {
                const Rgb mid{(ramp.base.r + ramp.shade.r) / 2, (ramp.base.g + ramp.shade.g) / 2,
                              (ramp.base.b + ramp.shade.b) / 2};
                cairo_new_path(cr);
                AddMoved(cr, path, lx * size * 0.08, ly * size * 0.08);
                SetColour(cr, mid);
                cairo_fill(cr);
            }
            cairo_new_path(cr);
            AddMoved(cr, path, lx * size * 0.16, ly * size * 0.16);
            SetColour(cr, ramp.base);
            cairo_fill(cr);
        } else {
            SetColour(cr, ramp.base);
            cairo_paint(cr);
        }
        // One soft gradient of the light colour, strongest toward the light.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        // The glow's focus is shifted 0.3 of the box toward the light. For a 100×60 box with
        // lx=−0.5 it sits 15 pixels left of centre, with radius 75, fading out by 0.6 of the way.
        const double radius = std::max(x1 - x0, y1 - y0) * 0.75;
        cairo_pattern_t* glow = cairo_pattern_create_radial(
            cx + lx * (x1 - x0) * 0.3, cy + ly * (y1 - y0) * 0.3, 0, cx, cy, radius);
        cairo_pattern_add_color_stop_rgba(glow, 0, ramp.light.r, ramp.light.g, ramp.light.b, 0.7);
        cairo_pattern_add_color_stop_rgba(glow, 0.6, ramp.light.r, ramp.light.g, ramp.light.b, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        cairo_restore(cr);
        // The rim light: the outline moved away from the light shows only along the lit edge.
        if (style.Rim() > 0) {
            cairo_new_path(cr);
            // The copy is moved 2.2 pixels against the light and stroked 2 pixels wide inside the
            // clip, so only its part along the lit edge lands inside the shape. Rim() serves as
            // the alpha.
            AddMoved(cr, path, -lx * 2.2, -ly * 2.2);
            cairo_save(cr);
            cairo_identity_matrix(cr);
            SetColour(cr, ramp.light, style.Rim());
            cairo_set_line_width(cr, 2.0);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        // The restore removes the clip. The path was consumed by the fills, so it is rebuilt for
        // the outline.
        cairo_restore(cr);
        cairo_new_path(cr);
        path(cr);
    }
    if (look.outlined && !look.underOutline) {
        Outline(cr, style, 1.0);
    } else {
        // cairo_restore does not restore the path, so it is cleared here to keep it from reaching
        // the caller.
        cairo_new_path(cr);
    }
    if (look.alpha < 1.0) {
        // The group's contents become the source and are painted at look.alpha; the outer restore
        // brings back the caller's source.
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, look.alpha);
    }
    cairo_restore(cr);
}

void StrokeShape(cairo_t* cr, const Style& style, const Ramp& ramp, const PathMaker& path,
                 double width, bool outlined, double alpha) {
    cairo_save(cr);
    if (alpha < 1.0) cairo_push_group(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_save(cr);
    // The path stays in user coordinates, while the widths below are in device pixels.
    cairo_identity_matrix(cr);
    if (outlined) {
        SetColour(cr, style.Outline().base);
        // The outline is stroked first, wider by 2·OutlineWidth. The colour then covers its
        // middle: width 6 with outline 2 gives a 10-pixel dark stroke under a 6-pixel colour one.
        cairo_set_line_width(cr, width + 2 * style.OutlineWidth());
        cairo_stroke_preserve(cr);
    }
    SetColour(cr, ramp.base);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (alpha < 1.0) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
    }
    cairo_restore(cr);
}

void SoftShadow(cairo_t* cr, const Ramp& ramp, double cx, double cy, double w, double h,
                double alpha) {
    // A zero size is skipped, since the scale below would be singular.
    if (w <= 0 || h <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, w / 2, h / 2);
    // The gradient is created in the scaled unit space, so its rings follow the ellipse and not a
    // circle.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, ramp.base.r, ramp.base.g, ramp.base.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.55, ramp.base.r, ramp.base.g, ramp.base.b, alpha * 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, ramp.base.r, ramp.base.g, ramp.base.b, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

}  // namespace drawkit
