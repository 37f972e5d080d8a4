/*
 * Turns draw and clear calls into work for the pixel pipe. Prepare clips the viewport to the
 * target, which gives the scissor, and builds the pipe configuration, handing it to the pipe only
 * when it differs from the last one. Draw keeps a cached world-view-projection product, which
 * Transform applies. Vertices come through FetchVertex in one of three layouts, each 32 bytes
 * apart, and are clipped in clip space when needed, then projected, then clipped to the guard
 * band. Triangles go out as fans of the clipped polygon to RasterTriangle and lines to RasterLine,
 * with shortcuts for four-vertex rectangle fans and for constant-colour horizontal lines that go
 * straight to FlatSpan.
 */
#include "raster/rasterizer.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "raster/setup.h"
#include "raster/surfaceops.h"
#include "raster/transform.h"

namespace raster {

namespace {

// Channels come out in the order alpha, red, green, blue, each as 0..255.
void ColorToFloats(uint32_t argb, float* out) {
    out[0] = static_cast<float>(argb >> 24);
    out[1] = static_cast<float>(argb >> 16 & 0xFF);
    out[2] = static_cast<float>(argb >> 8 & 0xFF);
    out[3] = static_cast<float>(argb & 0xFF);
}

// Writes c[0..3] as the diffuse ARGB channels and c[4..7] as the specular ones, in the same layout
// ColorToFloats gives.
void SetColors(uint32_t diffuse, uint32_t specular, TVertex4& out) {
    // ColorToFloats on both colours, eight channels in two conversions of four: the bytes widened
    // to 32 bits (blue first in memory), turned to alpha first, converted.
    const __m128i zero = _mm_setzero_si128();
    __m128i bytes =
        _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(diffuse)),
                                             _mm_cvtsi32_si128(static_cast<int>(specular))),
                          zero);
    // Example: diffuse 0x80FF4000 widens to the lanes 0x00, 0x40, 0xFF, 0x80, and the reversing
    // shuffle turns these into 128, 255, 64, 0, which is alpha, red, green, blue.
    __m128i first = _mm_shuffle_epi32(_mm_unpacklo_epi16(bytes, zero), _MM_SHUFFLE(0, 1, 2, 3));
    __m128i second = _mm_shuffle_epi32(_mm_unpackhi_epi16(bytes, zero), _MM_SHUFFLE(0, 1, 2, 3));
    _mm_storeu_ps(out.c, _mm_cvtepi32_ps(first));
    _mm_storeu_ps(out.c + 4, _mm_cvtepi32_ps(second));
    // The source bytes are kept next to the floats; the unlit path computes its colours and clears
    // packedValid instead.
    out.packedValid = true;
    out.packed[0] = diffuse;
    out.packed[1] = specular;
}

bool Finite(const TVertex4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Example: emissive 0.1, ambient 0.5 and material 0.8 give 0.5, which is 127.5 and rounds to 128.
float LitChannel(float emissive, float ambient, float material) {
    float v = std::clamp(emissive + ambient * material, 0.0f, 1.0f);
    return std::round(v * 255.0f);
}

}  // namespace

// The kernel table is picked once from the SIMD level; Prepare swaps in the scalar table when fast
// paths are off.
TRasterizer::TRasterizer(TSimd simd) : mKernels(&GetKernels(simd)) {}

void TRasterizer::SetTexture(const TSurface* const* levels, int count) {
    // The levels past the count stay null: draw calls copy all of them in one go.
    if (mLevelCount > 0) std::fill(mLevels, mLevels + mLevelCount, nullptr);
    mLevelCount = 0;
    if (levels == nullptr || count <= 0) return;
    // Levels past kMaxLevels are ignored.
    count = std::min(count, kMaxLevels);
    for (int i = 0; i < count; ++i) {
        // A single null, empty or non-render level rejects the whole set, leaving no texture bound
        // (the count stays 0).
        if (levels[i] == nullptr || levels[i]->IsEmpty() || !IsRenderFormat(levels[i]->Format())) {
            return;
        }
    }
    std::copy(levels, levels + count, mLevels);
    mLevelCount = count;
}

void TRasterizer::SetPixelCentreShift(float shift) {
    // A non-finite shift counts as 0; anything else is held to -1..1.
    mCentreShift = std::isfinite(shift) ? std::clamp(static_cast<double>(shift), -1.0, 1.0) : 0.0;
}

TRasterStats TRasterizer::Stats() const {
    TRasterStats s = mStats;
    // Fragments are counted by the pipe itself, so they are merged in here.
    s.fragments = mPipe.fragments;
    return s;
}

void TRasterizer::ResetStats() {
    mStats = TRasterStats();
    mPipe.fragments = 0;
}

TRect TRasterizer::ScissorRect() const {
    // In 64 bits: a viewport near the ends of the int range must not wrap around.
    auto span = [](int origin, int size, int limit, int& low, int& high) {
        // Example: viewport x -10, width 50 on a 30-wide target gives left 0, right 30. A negative
        // size counts as 0, and an origin past the limit gives low = high = limit, an empty range.
        int64_t from = std::max<int64_t>(origin, 0);
        int64_t to = std::min<int64_t>(static_cast<int64_t>(origin) + std::max(size, 0), limit);
        low = static_cast<int>(std::min<int64_t>(from, limit));
        high = static_cast<int>(std::max<int64_t>(to, low));
    };
    TRect r;
    span(mViewport.x, mViewport.width, mTarget->Width(), r.left, r.right);
    span(mViewport.y, mViewport.height, mTarget->Height(), r.top, r.bottom);
    return r;
}

bool TRasterizer::Prepare(TRasterContext& ctx) {
    ctx.scissor = ScissorRect();
    // Draw treats an empty scissor as success with nothing drawn.
    if (ctx.scissor.right <= ctx.scissor.left || ctx.scissor.bottom <= ctx.scissor.top) {
        return false;
    }
    const TRenderState& rs = mState;
    TPipeConfig pc;
    pc.target = mTarget;
    pc.targetFormat = mAlphaInXByte && mTarget->Format() == TPixelFormat::X8R8G8B8
                          ? TPixelFormat::A8R8G8B8
                          : mTarget->Format();
    // A depth buffer that is not D16 or is smaller than the target quietly turns the depth test
    // and depth writes off.
    bool depthUsable = mDepth != nullptr && mDepth->Format() == TPixelFormat::D16 &&
                       mDepth->Width() >= mTarget->Width() && mDepth->Height() >= mTarget->Height();
    pc.depthTest = rs.zEnable && depthUsable;
    pc.depthWrite = pc.depthTest && rs.zWriteEnable;
    pc.depth = pc.depthTest ? mDepth : nullptr;
    pc.depthFunc = rs.zFunc;
    pc.alphaTest = rs.alphaTestEnable;
    pc.alphaFunc = rs.alphaFunc;
    pc.alphaRef = rs.alphaRef;
    pc.blend = rs.alphaBlendEnable;
    pc.srcBlend = rs.srcBlend;
    pc.destBlend = rs.destBlend;
    pc.specular = rs.specularEnable;
    // Copied whole: the field-by-field copy GCC makes writes the tail of the stage with a store
    // that overlaps the one before it, and the comparison below then reads fields across the
    // two, which stalls on every draw call until the stores are written.
    std::memcpy(&pc.stage, &rs.stage0, sizeof pc.stage);
    pc.textureFactor = rs.textureFactor;
    pc.textured = mLevelCount > 0;
    pc.fastPaths = mFastPaths;
    pc.kernels = mFastPaths ? mKernels : &ScalarKernels();
    // A frame's sprites draw one after another with the same state: the pipe keeps what it
    // worked out from the last configuration (each primitive sets its own pixels anew).
    if (!mConfigured || !(pc == mConfiguredWith)) {
        mPipe.Configure(pc);
        mConfiguredWith = pc;
        mConfigured = true;
    }

    ctx.cull = rs.cullMode;
    ctx.flat = rs.shadeMode == TShade::Flat;
    ctx.pipe = &mPipe;
    ctx.usesTexture = mLevelCount > 0;
    ctx.usesSpecular = true;
    ctx.usesDepth = pc.depthTest;
    ctx.levelCount = mLevelCount;
    // All kMaxLevels entries are copied; SetTexture keeps the entries past the count null.
    std::copy(mLevels, mLevels + kMaxLevels, ctx.levels);
    ctx.addressU = rs.stage0.addressU;
    ctx.addressV = rs.stage0.addressV;
    ctx.magFilter = rs.stage0.magFilter;
    ctx.minFilter = rs.stage0.minFilter;
    ctx.mipFilter = rs.stage0.mipFilter;
    ctx.fastPaths = mFastPaths;
    return true;
}

void TRasterizer::Transform(float x, float y, float z, TVertex4& out) const {
    double r[4];
    for (int c = 0; c < 4; ++c) {
        // Row-vector convention: the position times the matrix, with the translation taken from
        // the last row, in double.
        r[c] = x * mMatrix[c] + y * mMatrix[4 + c] + z * mMatrix[8 + c] + mMatrix[12 + c];
    }
    out.x = r[0];
    out.y = r[1];
    out.z = r[2];
    out.w = r[3];
}

bool TRasterizer::FetchVertex(const void* vertices, int index, TVertex4& out) const {
    // Every layout is read at a 32-byte stride.
    const uint8_t* p = static_cast<const uint8_t*>(vertices) + static_cast<size_t>(index) * 32;
    switch (mFormat) {
        case TVertexFormat::Transformed: {
            TTransformedVertex v;
            std::memcpy(&v, p, sizeof v);
            out.x = v.x - mCentreShift;
            out.y = v.y - mCentreShift;
            out.z = v.z;
            if (!std::isfinite(v.rhw)) return false;
            // An rhw that is zero or negative stands as 1; a non-finite one drops the vertex.
            out.w = v.rhw > 0.0f ? v.rhw : 1.0;
            out.u = v.u;
            out.v = v.v;
            SetColors(v.diffuse, v.specular, out);
            return Finite(out);
        }
        case TVertexFormat::Lit: {
            TLitVertex v;
            std::memcpy(&v, p, sizeof v);
            Transform(v.x, v.y, v.z, out);
            out.u = v.u;
            out.v = v.v;
            SetColors(v.diffuse, v.specular, out);
            // A false answer makes the caller drop the whole primitive, whichever input or output
            // was non-finite.
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && Finite(out);
        }
        default: {
            TUnlitVertex v;
            std::memcpy(&v, p, sizeof v);
            Transform(v.x, v.y, v.z, out);
            out.u = v.u;
            out.v = v.v;
            if (mState.lighting) {
                const TMaterial& m = mMaterial;
                float ambient[4];
                ColorToFloats(mState.ambient, ambient);
                // Lit alpha comes from the material's diffuse alpha, e.g. 0.5 gives 127.5, which
                // rounds to 128; red, green and blue are emissive plus the global ambient times
                // the material's ambient.
                out.c[0] = std::round(std::clamp(m.diffuse.a, 0.0f, 1.0f) * 255.0f);
                out.c[1] = LitChannel(m.emissive.r, ambient[1] / 255.0f, m.ambient.r);
                out.c[2] = LitChannel(m.emissive.g, ambient[2] / 255.0f, m.ambient.g);
                out.c[3] = LitChannel(m.emissive.b, ambient[3] / 255.0f, m.ambient.b);
            } else {
                out.c[0] = out.c[1] = out.c[2] = out.c[3] = 255.0f;
            }
            // Unlit vertices never carry a specular colour.
            out.c[4] = out.c[5] = out.c[6] = out.c[7] = 0.0f;
            out.packedValid = false;
            out.packed[0] = out.packed[1] = 0;
            return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && Finite(out);
        }
    }
}

bool TRasterizer::Draw(TPrimitive primitive, TVertexFormat format, const void* vertices,
                       int count) {
    if (mTarget == nullptr || mTarget->IsEmpty() || !IsRenderFormat(mTarget->Format())) {
        return false;
    }
    // Invalid arguments return false; everything from here on returns true even when nothing is
    // drawn.
    if (count < 0 || (count > 0 && vertices == nullptr)) return false;
    if (primitive < TPrimitive::LineList || primitive > TPrimitive::TriangleFan) return false;
    TRasterContext ctx;
    if (count == 0 || !Prepare(ctx)) return true;
    mFormat = format;
    static_assert(sizeof(TTransforms) == 3 * sizeof(TMat4::m), "compared as bytes");
    // The product is kept while the transforms stay as they were (a frame's sprites share them).
    if (format != TVertexFormat::Transformed &&
        (!mMatrixValid || std::memcmp(&mMatrixFrom, &mTransforms, sizeof mTransforms) != 0)) {
        mMatrixFrom = mTransforms;
        mMatrixValid = true;
        // World times view stays in float; only the product with the projection is summed in
        // double.
        TMat4 wv = Multiply(mTransforms.world, mTransforms.view);
        // The last product in double so that the 2-D projection keeps its precision.
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k) {
                    sum +=
                        static_cast<double>(wv.m[r * 4 + k]) * mTransforms.projection.m[k * 4 + c];
                }
                mMatrix[r * 4 + c] = sum;
            }
        }
    }

    switch (primitive) {
        case TPrimitive::LineList:
            DrawLines(vertices, count, 2, ctx);
            break;
        case TPrimitive::LineStrip:
            DrawLines(vertices, count, 1, ctx);
            break;
        case TPrimitive::TriangleList:
            // Vertices left over after the last full triple are ignored.
            for (int i = 0; i + 2 < count; i += 3)
                DrawTriangle(vertices, i, i + 1, i + 2, i, ctx);
            break;
        case TPrimitive::TriangleStrip:
            for (int i = 0; i + 2 < count; ++i) {
                // Odd triangles swap their first two vertices so that every triangle of the strip
                // keeps the same winding for culling.
                if (i % 2 == 0) {
                    DrawTriangle(vertices, i, i + 1, i + 2, i, ctx);
                } else {
                    DrawTriangle(vertices, i + 1, i, i + 2, i, ctx);
                }
            }
            break;
        case TPrimitive::TriangleFan:
            // A fan TryRectangle refuses falls through to the two triangles.
            if (count == 4 && mFastPaths && TryRectangle(vertices, ctx)) break;
            for (int i = 1; i + 1 < count; ++i)
                DrawTriangle(vertices, 0, i, i + 1, i, ctx);
            break;
        default:
            break;
    }
    return true;
}

namespace {

// True when every vertex lies wholly on the far side of one scissor edge, so no pixel centre
// inside the scissor can be covered.
bool OutsideScissor(const TVertex4* poly, int count, const TRect& s) {
    // Left and top get a pixel of slack; right and bottom compare with the exclusive edges
    // directly. Example: with left 0, a vertex at x -0.5 still counts as possibly inside.
    bool left = true, right = true, top = true, bottom = true;
    for (int i = 0; i < count; ++i) {
        left = left && poly[i].x < s.left - 1;
        right = right && poly[i].x > s.right;
        top = top && poly[i].y < s.top - 1;
        bottom = bottom && poly[i].y > s.bottom;
    }
    return left || right || top || bottom;
}

bool InsideGuardBand(const TVertex4* poly, int count) {
    for (int i = 0; i < count; ++i) {
        if (std::fabs(poly[i].x) > kGuardBand || std::fabs(poly[i].y) > kGuardBand) return false;
    }
    return true;
}

bool NeedsClipSpaceClip(const TVertex4* poly, int count, bool nearFar) {
    for (int i = 0; i < count; ++i) {
        // The negated test also sends a NaN w to the clipper.
        if (!(poly[i].w > 1e-6)) return true;
        if (nearFar && (poly[i].z < 0.0 || poly[i].z > poly[i].w)) return true;
    }
    return false;
}

}  // namespace

void TRasterizer::DrawTriangle(const void* vertices, int i0, int i1, int i2, int provoking,
                               const TRasterContext& ctx) {
    TVertex4 poly[kMaxPolygon];
    if (!FetchVertex(vertices, i0, poly[0]) || !FetchVertex(vertices, i1, poly[1]) ||
        !FetchVertex(vertices, i2, poly[2])) {
        return;
    }
    float flat[kColorCount];
    if (ctx.flat) {
        // Matched by vertex index, so a strip's odd triangle, whose first two vertices are
        // swapped, still finds vertex i.
        const TVertex4& p = provoking == i0 ? poly[0] : (provoking == i1 ? poly[1] : poly[2]);
        // Taken before clipping, which replaces vertices with new ones.
        std::copy(p.c, p.c + kColorCount, flat);
    }
    int n = 3;
    if (mFormat != TVertexFormat::Transformed) {
        if (NeedsClipSpaceClip(poly, n, mState.clipping)) {
            // Clipping can leave fewer than three vertices (dropped below) or more, up to
            // kMaxPolygon.
            n = ClipPolygonClipSpace(poly, n, mState.clipping);
        }
        for (int i = 0; i < n; ++i) {
            ProjectToScreen(poly[i], mViewport, mCentreShift);
            if (!Finite(poly[i])) return;
        }
    }
    if (n < 3 || OutsideScissor(poly, n, ctx.scissor)) return;
    // Guard-band clipping keeps the coordinates the setup receives within kGuardBand.
    if (!InsideGuardBand(poly, n)) n = ClipPolygonGuardBand(poly, n);
    // The clipped polygon is drawn as a fan, and each triangle counts as one primitive.
    for (int i = 1; i + 1 < n; ++i) {
        ++mStats.primitives;
        RasterTriangle(poly[0], poly[i], poly[i + 1], ctx.flat ? flat : nullptr, ctx);
    }
}

void TRasterizer::DrawLines(const void* vertices, int count, int step, const TRasterContext& ctx) {
    // Glyph spans come some hundred to a call: whether they may go straight to the pipe is
    // settled once for the call, and the row line's checks run in this loop, not behind a call
    // for each line.
    bool rows = mFastPaths && mFormat == TVertexFormat::Transformed &&
                !(ctx.usesTexture && ctx.levelCount > 0) && !ctx.usesDepth;
    for (int i = 0; i + 1 < count; i += step) {
        // True means the line was dealt with, drawn or rejected; false hands it to the general
        // path.
        if (rows && TryRowLine(vertices, i, i + 1, ctx)) continue;
        DrawLine(vertices, i, i + 1, ctx);
    }
}

inline bool TRasterizer::TryRowLine(const void* vertices, int i0, int i1,
                                    const TRasterContext& ctx) {
    TTransformedVertex a, b;
    // The bytes are read as the transformed layout directly, skipping FetchVertex.
    std::memcpy(&a, static_cast<const uint8_t*>(vertices) + static_cast<size_t>(i0) * 32, 32);
    std::memcpy(&b, static_cast<const uint8_t*>(vertices) + static_cast<size_t>(i1) * 32, 32);
    // Screen positions as FetchVertex gives them, moved by the pixel-centre shift.
    double ax = a.x - mCentreShift, ay = a.y - mCentreShift;
    double bx = b.x - mCentreShift, by = b.y - mCentreShift;
    // Only a finite coordinate lies inside the guard band.
    auto usable = [](const TTransformedVertex& v, double x, double y) {
        // A NaN fails the comparisons, so a non-finite x or y is refused too.
        return std::fabs(x) <= kGuardBand && std::fabs(y) <= kGuardBand && std::isfinite(v.z) &&
               std::isfinite(v.rhw);
    };
    if (!usable(a, ax, ay) || !usable(b, bx, by)) return false;
    double wa = a.rhw > 0.0f ? a.rhw : 1.0, wb = b.rhw > 0.0f ? b.rhw : 1.0;
    int64_t Y = Snap(ay);
    // Unequal w would need perspective, and the two ends must snap to the same row.
    if (wa != wb || (by != ay && Snap(by) != Y)) return false;
    int64_t X0 = Snap(ax), X1 = Snap(bx);
    // A zero-length snapped line goes through the general path.
    if (X0 == X1) return false;
    // With flat shading the first vertex's colours are used, as DrawLine does; otherwise both ends
    // must match.
    if (!ctx.flat && (a.diffuse != b.diffuse || a.specular != b.specular)) return false;

    const TRect& s = ctx.scissor;
    // The same trivial reject as OutsideScissor; the line counts as handled but not as a
    // primitive.
    if ((ax < s.left - 1 && bx < s.left - 1) || (ax > s.right && bx > s.right) ||
        (ay < s.top - 1 && by < s.top - 1) || (ay > s.bottom && by > s.bottom)) {
        return true;
    }
    ++mStats.primitives;
    int64_t first, last, row;
    // A line that covers no pixel after snapping counts as a primitive but draws nothing.
    if (!RowLineSpan(X0, X1, Y, s, first, last, row)) return true;
    // The constant colours must be set before FlatSpan, which reads them from the pipe.
    mPipe.SetConstantColors(a.diffuse, a.specular);
    mPipe.FlatSpan(static_cast<int>(first), static_cast<int>(row),
                   static_cast<int>(last - first + 1));
    return true;
}

void TRasterizer::DrawLine(const void* vertices, int i0, int i1, const TRasterContext& ctx) {
    TVertex4 seg[2];
    if (!FetchVertex(vertices, i0, seg[0]) || !FetchVertex(vertices, i1, seg[1])) return;
    float flat[kColorCount];
    if (ctx.flat) std::copy(seg[0].c, seg[0].c + kColorCount, flat);
    if (mFormat != TVertexFormat::Transformed) {
        if (NeedsClipSpaceClip(seg, 2, mState.clipping) &&
            !ClipSegmentClipSpace(seg[0], seg[1], mState.clipping)) {
            return;
        }
        ProjectToScreen(seg[0], mViewport, mCentreShift);
        ProjectToScreen(seg[1], mViewport, mCentreShift);
        if (!Finite(seg[0]) || !Finite(seg[1])) return;
    }
    if (OutsideScissor(seg, 2, ctx.scissor)) return;
    // A segment that guard-band clipping leaves empty is dropped.
    if (!InsideGuardBand(seg, 2) && !ClipSegmentGuardBand(seg[0], seg[1])) return;
    ++mStats.primitives;
    RasterLine(seg[0], seg[1], ctx.flat ? flat : nullptr, ctx);
}

void TRasterizer::Clear(uint32_t flags, uint32_t color, float z, const TRect* rects,
                        int rectCount) {
    if (mTarget == nullptr || mTarget->IsEmpty() || !IsRenderFormat(mTarget->Format())) return;
    TRect area = ScissorRect();
    bool depthUsable = mDepth != nullptr && mDepth->Format() == TPixelFormat::D16;
    float depth = std::isfinite(z) ? std::clamp(z, 0.0f, 1.0f) : 1.0f;
    // Example: z 0.5 gives 32767.5, which lround makes 32768; a non-finite z clears to 65535.
    uint32_t raw = static_cast<uint32_t>(std::lround(depth * 65535.0f));
    auto clearRect = [&](const TRect& r) {
        if (r.right <= r.left || r.bottom <= r.top) return;
        if (flags & kClearTarget) Fill(*mTarget, r, color);
        if ((flags & kClearDepth) && depthUsable) FillRaw(*mDepth, r, raw);
    };
    // Without rectangles the whole scissor area is cleared.
    if (rects == nullptr || rectCount <= 0) {
        clearRect(area);
        return;
    }
    for (int i = 0; i < rectCount; ++i)
        clearRect(TRect::Intersect(area, rects[i]));
}

}  // namespace raster
