// The scaled rectangle: a sprite drawn larger or smaller than its texture (or mirrored) but not
// turned. Its texture coordinate s depends only on the column and t only on the row, so every
// pixel row reads the same texel columns with the same weights, and the bilinear rule splits
// into a pass along u on a texel row followed by a pass along v between two such rows. Each
// texel row is filtered along u once, for all the pixel rows that read it, instead of four texel
// reads per pixel. The rounding is the rule's own, pass for pass, so the bytes are those of the
// span path.
#include <algorithm>

#include "raster/pixelpipe.h"

namespace raster {

namespace {

// Columns handled at once. A column steps at most two texels, so eight columns read at most 16
// texels apart and a row of columns at most 2 kColumns + 2; the row filter may read 17 texels
// past the last it uses.
constexpr int kColumns = TPairPlan::kMaxColumns;
constexpr int kMaxTexelStep = 2 * 65536;
constexpr int kSlack = 17;
constexpr int kRowTexels = 2 * kColumns + 4 + kSlack;

}  // namespace

bool TPixelPipe::ScaledRect(int x, int y, int w, int h, const TAttribs& at, const TAttribs& stepX,
                            const TAttribs& stepY) {
    const TPrimitivePixels& p = mPrimitive;
    if (!mConfig.fastPaths || !mUsesTexture || p.levelCount != 1 || stepX.t[0] != 0 ||
        stepY.s[0] != 0 || stepX.s[0] < -kMaxTexelStep || stepX.s[0] > kMaxTexelStep) {
        return false;
    }
    if (mDirect.skip) return true;
    const TLevel& level = p.level[0];
    const TStageState& st = mConfig.stage;
    const TKernels& k = *mConfig.kernels;
    const bool bilinear = p.filter == TFilter::Linear;
    // The common sprite's rows between two texel rows are lerped and blended in one pass.
    const bool fused = k.lerpRowsBlendTested && mDirect.on && mDirect.white && !mDirect.store &&
                       mSkipAlphaTest && mConfig.target->BytesPerPixel() == 4;
    const int64_t ds = stepX.s[0];
    const int64_t dt = stepY.t[0];

    int32_t index[kColumns];
    uint32_t weight[kColumns];
    // The texel row being filtered, and the one fetched ahead of its use.
    uint32_t texels[2][kRowTexels];
    uint32_t blended[kColumns];
    TPairPlan plan;
    // Two texel rows filtered along u, and which level row each holds: in the buffers here, or
    // (a row taken as it is) in the level itself. Room for the 16-bit rows of lerpPlannedWide:
    // 128 bytes for every sixteen columns.
    alignas(64) uint32_t filtered[2][2 * kColumns];
    const uint32_t* rowTexels[2];
    int row[2];
    // A row of a 32-bit level with alpha is read in place where its columns lie inside the level
    // (but the last `past`, read with weight 0) and the row filter's reach past them stays inside
    // the rows below: no copy.
    // Such rows are the level's first ones, up to the one whose reach would pass the level's
    // end; how many is worked out once for the columns.
    const bool inPlace = level.format == TPixelFormat::A8R8G8B8 && level.pitch > 0;
    auto rowsInPlace = [&](int64_t column, int count, int slack, int past) -> int {
        if (!inPlace || column < 0 || column + count - past > level.width) return 0;
        // Row y may be read while (column + count + slack) * 4 bytes from its start stay
        // within the (height - 1 - y) rows below it and the last row's width * 4 bytes.
        const int64_t excess = (column + count + slack - level.width) * 4;
        if (excess <= 0) return level.height;
        return level.height - static_cast<int>((excess + level.pitch - 1) / level.pitch);
    };

    for (int done = 0; done < w; done += kColumns) {
        int n = std::min(kColumns, w - done);
        // The texel pair and weight of every column, relative to the first texel read. The
        // point filter reads the pair's first texel with weight 0, which gives it unchanged.
        const int64_t s0 = at.s[0] + done * ds;
        auto split = [&](int c, int64_t& i, int& f) {
            f = 0;
            if (bilinear) {
                BilinearSplit(s0 + c * ds, i, f);
            } else {
                i = (s0 + c * ds) >> 16;
            }
        };
        int64_t i0, iLast;
        int f0, fLast;
        split(0, i0, f0);
        split(n - 1, iLast, fLast);
        // One texel per pixel on texel centres: the filter along u gives the texels themselves.
        const bool aligned = ds == 65536 && f0 == 0;
        // Clamped, a pair reaching past a side of the level reads that side's texel twice, which
        // is the side's texel with weight 0 (c0 + 0 (c1 - c0) = c0) whatever its neighbour
        // holds. Rewritten so, every column reads inside the level's rows, which are then
        // filtered where they lie; the right side's neighbour is read, with weight 0, from the
        // memory after it.
        const int past = !aligned && st.addressU == TAddress::Clamp ? 1 : 0;
        auto clampColumn = [&](int64_t& i, int& f) {
            if (past && (i < 0 || i >= level.width - 1)) {
                i = i < 0 ? 0 : level.width - 1;
                f = 0;
            }
        };
        clampColumn(i0, f0);
        clampColumn(iLast, fLast);
        // The pairs (clamped or not) move one way along the columns, so the first and the last
        // column read the outermost texels.
        const int64_t first = std::min(i0, iLast);
        const int count = static_cast<int>(std::max(i0, iLast) - first) + 2;
        for (int c = 0; c < n; ++c) {
            int64_t i;
            int f;
            split(c, i, f);
            clampColumn(i, f);
            index[c] = static_cast<int32_t>(i - first);
            weight[c] = static_cast<uint32_t>(f);
        }
        for (uint32_t* buffer : texels)
            std::fill(buffer + count, buffer + count + kSlack, 0u);
        // Otherwise every texel row filtered below reads the same columns.
        if (!aligned) k.planPairs(index, weight, n, plan);
        // Filtered rows kept in 16-bit channels for the fused vertical pass, where the level has
        // such kernels.
        const bool wide = fused && !aligned && k.lerpPlannedWide;
        auto filterRow = [&](const uint32_t* from, uint32_t* to) {
            if (wide) {
                k.lerpPlannedWide(from, plan, reinterpret_cast<uint16_t*>(to));
            } else {
                k.lerpPlanned(from, plan, to);
            }
        };

        // A level row filtered along u; filtering a new one never evicts the row `keep`.
        row[0] = row[1] = -1;
        int current = 0, ahead = -1;
        const int towards = dt >= 0 ? 1 : -1;
        const int64_t column = aligned ? first + index[0] : first;
        const int directRows =
            aligned ? rowsInPlace(column, n, 0, 0) : rowsInPlace(column, count, kSlack, past);
        auto levelRow = [&](int y) -> const uint32_t* {
            if (y >= directRows) return nullptr;
            return reinterpret_cast<const uint32_t*>(level.pixels +
                                                     static_cast<int64_t>(y) * level.pitch) +
                   column;
        };
        auto filterNewRow = [&](int y, int keep) -> const uint32_t* {
            int slot = row[0] == keep && keep >= 0 ? 1 : 0;
            rowTexels[slot] = filtered[slot];
            if (aligned) {
                if (const uint32_t* direct = levelRow(y)) {
                    rowTexels[slot] = direct;
                } else {
                    FetchTexelRow(level, st.addressU, column, n, y, filtered[slot], &k);
                }
            } else if (const uint32_t* direct = levelRow(y)) {
                filterRow(direct, filtered[slot]);
            } else {
                if (ahead == y) {
                    current ^= 1;
                } else {
                    FetchTexelRow(level, st.addressU, first, count, y, texels[current], &k);
                }
                filterRow(texels[current], filtered[slot]);
                // The next new row is most likely the neighbour further along. Fetched now, its
                // texels are written out by the time the row filter reads them: loads that
                // straddle stores still in flight wait for them.
                ahead = AddressTexel(y + towards, level.height, st.addressV);
                FetchTexelRow(level, st.addressU, first, count, ahead, texels[current ^ 1], &k);
            }
            row[slot] = y;
            return rowTexels[slot];
        };
        // Most pixel rows read rows filtered for the rows before them: that check stays in
        // the loop, and only a new row calls out.
        auto filteredRow = [&](int y, int keep) -> const uint32_t* {
            if (row[0] == y) return rowTexels[0];
            if (row[1] == y) return rowTexels[1];
            return filterNewRow(y, keep);
        };
        // AddressTexel along v, clamping in place (the common mode).
        const bool clampV = st.addressV == TAddress::Clamp;
        auto addressV = [&](int64_t j) -> int {
            if (clampV)
                return static_cast<int>(j < 0 ? 0 : (j >= level.height ? level.height - 1 : j));
            return AddressTexel(j, level.height, st.addressV);
        };

        TAttribs rowAt = at;
        Advance(rowAt, stepX, done);
        uint8_t* const firstRow = mConfig.target->At(x + done, y);
        const int64_t pitch = mConfig.target->Pitch();
        const int rowBytes = n * mConfig.target->BytesPerPixel();
        int64_t t = at.t[0];
        for (int r = 0; r < h; ++r, t += dt) {
            int64_t j;
            int fv = 0;
            if (bilinear) {
                BilinearSplit(t, j, fv);
            } else {
                j = t >> 16;
            }
            int y0 = addressV(j);
            const uint32_t* texel = filteredRow(y0, -1);
            uint8_t* const target = firstRow + r * pitch;
            if (mDirect.on && r + 2 < h) PrefetchRow(target + 2 * pitch, rowBytes);
            if (wide) {
                // A row on a texel row is the lerp of that row with itself at weight 0.
                const uint32_t* lower = fv != 0 ? filteredRow(addressV(j + 1), y0) : texel;
                k.lerpWideRowsBlendTested(reinterpret_cast<const uint16_t*>(texel),
                                          reinterpret_cast<const uint16_t*>(lower), fv, n, target,
                                          mDirect.orMask);
                fragments += static_cast<uint64_t>(n);
                continue;
            }
            if (fv != 0) {
                int y1 = addressV(j + 1);
                const uint32_t* lower = filteredRow(y1, y0);
                if (fused) {
                    k.lerpRowsBlendTested(texel, lower, fv, n, target, mDirect.orMask);
                    fragments += static_cast<uint64_t>(n);
                    continue;
                }
                k.lerpRows(texel, lower, fv, n, blended);
                texel = blended;
            }
            if (mDirect.on) {
                WriteDirect(x + done, y + r, n, texel);
            } else {
                ShadeSampled(x + done, y + r, n, texel, rowAt, stepX);
                Advance(rowAt, stepY, 1);
            }
        }
    }
    return true;
}

}  // namespace raster
