// The quad fast path: a fan of four vertices whose two triangles set up identical attribute
// planes is drawn as one primitive. An axis-aligned rectangle on the screen goes row by row over
// the rectangle (or through the one-to-one and scaled rectangle blits); any other strictly
// convex quad goes row by row with one span per row. The two triangles would cover exactly the
// quad's pixels (top-left rule: their shared edge gives each of its pixels to one of them) and
// give every pixel the same attributes, so the bytes are the same; only the edge walking and the
// second span of each row are saved.
#include <algorithm>
#include <cmath>

#include "raster/rasterizer.h"
#include "raster/setup.h"

namespace raster {

namespace {

bool SameLevel(const TLevel& a, const TLevel& b) {
    return a.pixels == b.pixels && a.width == b.width && a.height == b.height &&
           a.format == b.format;
}

bool SamePixels(const TPrimitivePixels& a, const TPrimitivePixels& b) {
    if (a.levelCount != b.levelCount || a.mipWeight != b.mipWeight || a.filter != b.filter ||
        a.diffuseConstant != b.diffuseConstant || a.specularConstant != b.specularConstant ||
        a.diffuse != b.diffuse || a.specular != b.specular) {
        return false;
    }
    for (int k = 0; k < a.levelCount; ++k) {
        if (!SameLevel(a.level[k], b.level[k])) return false;
    }
    return true;
}

bool SamePlanes(const TTriangleSetup& a, const TTriangleSetup& b) {
    for (int k = 0; k < 2; ++k) {
        if (!(a.s[k] == b.s[k]) || !(a.t[k] == b.t[k])) return false;
    }
    for (int k = 0; k < kColorCount; ++k) {
        if (!(a.c[k] == b.c[k])) return false;
    }
    return a.z == b.z && a.ax == b.ax && a.ay == b.ay;
}

// The turn from edge a -> b to edge b -> c: positive when clockwise on the screen (y down).
int64_t Cross(const int64_t* X, const int64_t* Y, int a, int b, int c) {
    return (X[b] - X[a]) * (Y[c] - Y[b]) - (Y[b] - Y[a]) * (X[c] - X[b]);
}

// Four vertices turning the same way at every corner, none in line with its neighbours.
bool StrictlyConvex(const int64_t* X, const int64_t* Y) {
    bool positive = false, negative = false;
    for (int i = 0; i < 4; ++i) {
        int64_t turn = Cross(X, Y, i, (i + 1) % 4, (i + 2) % 4);
        if (turn == 0) return false;
        (turn > 0 ? positive : negative) = true;
    }
    return positive != negative;
}

// Whether every attribute of an axis-aligned rectangle stays the same along one of its sides:
// equal at the two ends of the sides 0-1 and 3-2, or of the sides 0-3 and 1-2. The second
// triangle's planes are then those of the first, bit for bit, and need no set-up of their own.
// Both triangles share vertex 0, which anchors their planes, and the area of the fit (the two
// sides meeting at vertex 0 are the rectangle's, in either triangle). Each gradient is a
// difference of two products over that area; with such an attribute the two triangles' products
// are the same numbers, or one of each pair is zero and the difference is the other product
// exactly, or zero. (The coordinates' reduction moves all four values alike, so equal
// ones stay equal.)
bool AlongTheSides(const TVertex4* v, bool depth) {
    auto along = [&](auto a0, auto a1, auto a2, auto a3) {
        return (a0 == a1 && a3 == a2) || (a0 == a3 && a1 == a2);
    };
    if (!along(v[0].u, v[1].u, v[2].u, v[3].u) || !along(v[0].v, v[1].v, v[2].v, v[3].v)) {
        return false;
    }
    // Colours as the vertices gave them are the channels exactly: two words that are along the
    // sides make every channel so (a sprite's four colours are one).
    bool packed = v[0].packedValid && v[1].packedValid && v[2].packedValid && v[3].packedValid;
    if (!packed || !along(v[0].packed[0], v[1].packed[0], v[2].packed[0], v[3].packed[0]) ||
        !along(v[0].packed[1], v[1].packed[1], v[2].packed[1], v[3].packed[1])) {
        for (int k = 0; k < kColorCount; ++k) {
            if (!along(v[0].c[k], v[1].c[k], v[2].c[k], v[3].c[k])) return false;
        }
    }
    return !depth || along(v[0].z, v[1].z, v[2].z, v[3].z);
}

}  // namespace

bool TRasterizer::TryRectangle(const void* vertices, const TRasterContext& ctx) {
    TVertex4 v[4];
    for (int i = 0; i < 4; ++i) {
        if (!FetchVertex(vertices, i, v[i])) return false;
    }
    if (mFormat != TVertexFormat::Transformed) {
        for (const TVertex4& p : v) {
            if (!(p.w > 1e-6) || (mState.clipping && (p.z < 0.0 || p.z > p.w))) return false;
        }
        for (TVertex4& p : v)
            ProjectToScreen(p, mViewport, mCentreShift);
    }
    int64_t X[4], Y[4];
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(v[i].x) > kGuardBand || std::fabs(v[i].y) > kGuardBand) return false;
        if (v[i].w != v[0].w) return false;
        X[i] = Snap(v[i].x);
        Y[i] = Snap(v[i].y);
    }
    bool across = X[0] == X[3] && X[1] == X[2] && Y[0] == Y[1] && Y[2] == Y[3];
    bool down = X[0] == X[1] && X[2] == X[3] && Y[1] == Y[2] && Y[0] == Y[3];
    bool rectangle = across || down;
    if (!rectangle && !StrictlyConvex(X, Y)) return false;
    if (ctx.flat) return false;

    TTriangleSetup first;
    bool drawsFirst = SetupSnappedTriangle(X, Y, v[0], v[1], v[2], nullptr, ctx, first);
    if (!rectangle || !AlongTheSides(v, ctx.usesDepth)) {
        TTriangleSetup second;
        const int64_t X2[3] = {X[0], X[2], X[3]}, Y2[3] = {Y[0], Y[2], Y[3]};
        bool drawsSecond = SetupSnappedTriangle(X2, Y2, v[0], v[2], v[3], nullptr, ctx, second);
        if (!drawsFirst && !drawsSecond) return true;  // culled or empty, as both triangles
        if (!drawsFirst || !drawsSecond || first.perspective || !SamePlanes(first, second) ||
            !SamePixels(first.pixels, second.pixels)) {
            return false;
        }
    } else if (!drawsFirst) {
        return true;  // the second triangle has the first's area, so it is culled or empty too
    }

    if (!rectangle) {
        // A turned quad: one span per row instead of one per triangle, over the same pixels.
        mStats.primitives += 2;
        mPipe.SetPrimitive(first.pixels);
        if (Cross(X, Y, 0, 1, 2) < 0) {
            std::swap(X[1], X[3]);
            std::swap(Y[1], Y[3]);
        }
        TraverseConvex(first, X, Y, 4, ctx);
        return true;
    }

    int64_t minX = std::min({X[0], X[1], X[2], X[3]});
    int64_t maxX = std::max({X[0], X[1], X[2], X[3]});
    int64_t minY = std::min({Y[0], Y[1], Y[2], Y[3]});
    int64_t maxY = std::max({Y[0], Y[1], Y[2], Y[3]});
    int64_t left = std::max<int64_t>(ctx.scissor.left, CeilDiv(minX, 256));
    int64_t right = std::min<int64_t>(ctx.scissor.right, CeilDiv(maxX, 256));
    int64_t top = std::max<int64_t>(ctx.scissor.top, CeilDiv(minY, 256));
    int64_t bottom = std::min<int64_t>(ctx.scissor.bottom, CeilDiv(maxY, 256));
    mStats.primitives += 2;
    if (left >= right || top >= bottom) return true;
    mPipe.SetPrimitive(first.pixels);
    TAttribs at, step, stepY;
    first.StepX(step);
    first.StepY(stepY);
    first.AttribsAt(left, top, at);
    if (mPipe.BlitRect(static_cast<int>(left), static_cast<int>(top),
                       static_cast<int>(right - left), static_cast<int>(bottom - top), at, step,
                       stepY) ||
        mPipe.ScaledRect(static_cast<int>(left), static_cast<int>(top),
                         static_cast<int>(right - left), static_cast<int>(bottom - top), at, step,
                         stepY)) {
        return true;
    }
    for (int64_t py = top; py < bottom; ++py) {
        first.AttribsAt(left, py, at);
        mPipe.Span(static_cast<int>(left), static_cast<int>(py), static_cast<int>(right - left), at,
                   step);
    }
    return true;
}

}  // namespace raster
