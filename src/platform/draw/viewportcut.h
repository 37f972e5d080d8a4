// CutToViewport: a window's screen rectangle cut to the viewport it is drawn in, as
// TRect::Intersect does, and whether anything of it is left (the cut not IsEmpty). The renderer
// asks it for every window drawn (TRenderer::EnterWindow), so with SSE2 the four edges are cut
// at once: the scalar form, four loads of each side, four compares and moves and the packing of
// the result for its store, was a fifth of a window's drawing beyond its own Draw.
#pragma once

#include "math/rect.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(sizeof(TRect) == 4 * sizeof(int), "TRect is read and written as four ints");

// Writes the cut into *clip only when something is left.
inline bool CutToViewport(const TRect& screen, const TRect& viewport, TRect* clip) {
#if defined(__SSE2__)
    // The screen rectangle is read in two halves, as it is usually stored just before (a window
    // keeps it from its last frame, worked out as two 64-bit halves): one wider read of narrower
    // pending stores would wait until they reach the cache.
    const __m128i a =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&screen.left)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&screen.right)));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&viewport));
    // Left and top take the larger value, right and bottom the smaller: with right and bottom
    // inverted (~x orders backwards, and unlike -x never overflows) one signed compare says for
    // all four edges whether the screen's edge is the one kept.
    const __m128i invertFar = _mm_set_epi32(-1, -1, 0, 0);
    const __m128i takeScreen =
        _mm_cmpgt_epi32(_mm_xor_si128(a, invertFar), _mm_xor_si128(b, invertFar));
    const __m128i cut = _mm_xor_si128(b, _mm_and_si128(_mm_xor_si128(a, b), takeScreen));
    // Something is left when right > left and bottom > top.
    const __m128i far = _mm_shuffle_epi32(cut, _MM_SHUFFLE(3, 2, 3, 2));
    if ((_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(far, cut))) & 3) != 3) return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(clip), cut);
    return true;
#else
    const TRect cut = TRect::Intersect(screen, viewport);
    if (cut.IsEmpty()) return false;
    *clip = cut;
    return true;
#endif
}
