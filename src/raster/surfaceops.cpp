/*
 * Surface utilities: fills, rectangle copies, stretches, moving red into alpha, forcing alpha
 * opaque, mip reduction, and reading and writing 0xAARRGGBB pixels. Each public function first
 * turns away empty surfaces and clips its rectangle (ClipTo, or ClipCopy when two surfaces are
 * involved), then works row by row. Where both formats store the same bits it moves bytes
 * directly; otherwise it converts through 0xAARRGGBB in chunks of kRowChunk pixels with DecodeRow
 * and EncodeRow, so the stack buffer stays a fixed size. Of the public functions here, StretchRect
 * alone reports refusal through a result; the others return quietly.
 */
#include "raster/surfaceops.h"

#include <algorithm>
#include <cstring>

namespace raster {

namespace {

// The rectangle clipped to the surface; empty (right <= left or bottom <= top) when nothing is
// left.
TRect ClipTo(const TSurface& surface, const TRect& rect) {
    // Each side is only pulled inward and never checked against the opposite one: a rectangle
    // wholly to the left, left -10 and right -5, comes out as left 0 and right -5, which
    // IsEmptyRect reports as empty.
    TRect r;
    r.left = std::max(rect.left, 0);
    r.top = std::max(rect.top, 0);
    r.right = std::min(rect.right, surface.Width());
    r.bottom = std::min(rect.bottom, surface.Height());
    return r;
}

bool IsEmptyRect(const TRect& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

// Clips a copy of `from` to (x, y) against both surfaces: the source rectangle is cut to the
// source and the destination point moves along, then the destination cuts it again. On success
// `out` is the source rectangle left and (x, y) its destination. Works in 64 bits so that
// extreme rectangles cannot overflow.
bool ClipCopy(const TSurface& source, const TRect& from, const TSurface& dest, int& x, int& y,
              TRect& out) {
    // Worked case: from {-3, 0, 10, 5} to x = 2, with the source 8 wide and the destination 10
    // wide. The left cut gives left 0 and dx 5, the source cuts right to 8, and the destination
    // cuts it to 0 + 10 - 5 = 5, so source columns 0..4 land at 5..9.
    int64_t left = from.left, top = from.top, right = from.right, bottom = from.bottom;
    int64_t dx = x, dy = y;
    if (left < 0) dx -= left, left = 0;
    if (top < 0) dy -= top, top = 0;
    right = std::min<int64_t>(right, source.Width());
    bottom = std::min<int64_t>(bottom, source.Height());
    // A destination point left of or above the surface moves the source start the other way by the
    // same amount, so each pixel that still lands stays paired with its source.
    if (dx < 0) left -= dx, dx = 0;
    if (dy < 0) top -= dy, dy = 0;
    right = std::min<int64_t>(right, left + dest.Width() - dx);
    bottom = std::min<int64_t>(bottom, top + dest.Height() - dy);
    // On refusal x, y and out are left as they came in.
    if (right <= left || bottom <= top) return false;
    out = TRect{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                static_cast<int>(bottom)};
    x = static_cast<int>(dx);
    y = static_cast<int>(dy);
    return true;
}

// Pixels per conversion chunk, so every converting loop works from a fixed 1 KiB stack buffer
// whatever the row length.
constexpr int kRowChunk = 256;

bool IsWordFormat(TPixelFormat format) {
    return format == TPixelFormat::X8R8G8B8 || format == TPixelFormat::A8R8G8B8;
}

// Whether a copy from one format to the other moves the stored bits unchanged.
bool CopiesRaw(TPixelFormat from, TPixelFormat to, TXByte xByte) {
    // The two 32-bit word formats differ only in what the top byte means. With TXByte::Keep that
    // byte is carried over as stored; any other setting sends the copy through DecodeRow and
    // EncodeRow, which force it to 0xFF where X8R8G8B8 is on either side.
    return from == to || (xByte == TXByte::Keep && IsWordFormat(from) && IsWordFormat(to));
}

// Formats without a case decode to all-zero pixels, so the caller always gets count defined
// values; the X8R8G8B8 and R8G8B8 cases set alpha to 0xFF.
void DecodeRow(TPixelFormat format, const uint8_t* src, uint32_t* out, int count) {
    switch (format) {
        case TPixelFormat::A8R8G8B8:
            std::memcpy(out, src, static_cast<size_t>(count) * 4);
            break;
        case TPixelFormat::X8R8G8B8:
            for (int i = 0; i < count; ++i)
                out[i] = Load32(src + 4 * i) | 0xFF000000u;
            break;
        case TPixelFormat::R8G8B8:
            for (int i = 0; i < count; ++i)
                out[i] = Load24(src + 3 * i) | 0xFF000000u;
            break;
        case TPixelFormat::R5G6B5:
            for (int i = 0; i < count; ++i)
                out[i] = Decode565(Load16(src + 2 * i));
            break;
        case TPixelFormat::X1R5G5B5:
            for (int i = 0; i < count; ++i)
                out[i] = Decode1555(Load16(src + 2 * i));
            break;
        case TPixelFormat::A4R4G4B4:
            for (int i = 0; i < count; ++i)
                out[i] = Decode4444(Load16(src + 2 * i));
            break;
        default:
            std::memset(out, 0, static_cast<size_t>(count) * 4);
            break;
    }
}

// Formats without a case write nothing, leaving the destination bytes as they were.
void EncodeRow(TPixelFormat format, const uint32_t* in, uint8_t* dst, int count) {
    switch (format) {
        case TPixelFormat::A8R8G8B8:
            std::memcpy(dst, in, static_cast<size_t>(count) * 4);
            break;
        case TPixelFormat::X8R8G8B8:
            for (int i = 0; i < count; ++i)
                Store32(dst + 4 * i, in[i] | 0xFF000000u);
            break;
        case TPixelFormat::R8G8B8:
            for (int i = 0; i < count; ++i)
                Store24(dst + 3 * i, in[i]);
            break;
        case TPixelFormat::R5G6B5:
            for (int i = 0; i < count; ++i)
                Store16(dst + 2 * i, Encode565(in[i]));
            break;
        case TPixelFormat::X1R5G5B5:
            for (int i = 0; i < count; ++i)
                Store16(dst + 2 * i, Encode1555(in[i]));
            break;
        case TPixelFormat::A4R4G4B4:
            for (int i = 0; i < count; ++i)
                Store16(dst + 2 * i, Encode4444(in[i]));
            break;
        default:
            break;
    }
}

// Copies count pixels of one row, converting formats through 0xAARRGGBB.
void ConvertRow(TPixelFormat from, const uint8_t* src, TPixelFormat to, uint8_t* dst, int count) {
    uint32_t buffer[kRowChunk];
    int srcBytes = GetFormatInfo(from).bytesPerPixel;
    int dstBytes = GetFormatInfo(to).bytesPerPixel;
    // Decoding and encoding alternate chunk by chunk: a row of 600 pixels goes as 256, 256 and 88.
    for (int done = 0; done < count; done += kRowChunk) {
        int n = std::min(kRowChunk, count - done);
        DecodeRow(from, src + done * srcBytes, buffer, n);
        EncodeRow(to, buffer, dst + done * dstBytes, n);
    }
}

}  // namespace

TRect SurfaceRect(const TSurface& surface) {
    return TRect{0, 0, surface.Width(), surface.Height()};
}

void FillRaw(TSurface& surface, const TRect& rect, uint32_t rawPixel) {
    if (surface.IsEmpty()) return;
    TRect r = ClipTo(surface, rect);
    if (IsEmptyRect(r)) return;
    int width = r.right - r.left;
    const size_t rowBytes = static_cast<size_t>(width) * surface.BytesPerPixel();
    // The first row pixel by pixel, the others copied from it: a screen-sized fill is a few
    // block copies rather than a store for every pixel.
    uint8_t* first = surface.At(r.left, r.top);
    // A zero pixel is zero bytes at every pixel size, so memset fills the row without the per-size
    // loop.
    if (rawPixel == 0) {
        std::memset(first, 0, rowBytes);
    } else {
        switch (surface.BytesPerPixel()) {
            case 4:
                for (int i = 0; i < width; ++i)
                    Store32(first + 4 * i, rawPixel);
                break;
            case 3:
                for (int i = 0; i < width; ++i)
                    Store24(first + 3 * i, rawPixel);
                break;
            // Any pixel size other than 4 or 3 is written as two-byte pixels.
            default:
                for (int i = 0; i < width; ++i)
                    Store16(first + 2 * i, rawPixel);
                break;
        }
    }
    for (int y = r.top + 1; y < r.bottom; ++y)
        std::memcpy(surface.At(r.left, y), first, rowBytes);
}

void FillNoise(TSurface& surface, uint64_t seed) {
    if (surface.IsEmpty()) return;
    // splitmix64: every seed, zero included, gives a stream without long runs of zeros.
    uint64_t state = seed;
    auto next = [&state] {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    const int pitch = surface.Pitch();
    const int height = surface.Height();
    // A large surface copies each row from a block of the stream, starting at a place the
    // stream gives the row: memory that looks used, for a copy's cost rather than a number
    // every eight bytes (a start-up makes a hundred megabytes of textures). The block is held
    // twice over, so that a block's length follows any start.
    constexpr int kBlockWords = 512;
    constexpr int kBlockBytes = kBlockWords * 8;
    // Only surfaces larger than 16384 bytes (four blocks) take the block path; smaller ones get a
    // fresh value every eight bytes below.
    if (static_cast<int64_t>(pitch) * height > 4 * kBlockBytes) {
        // start is below 4096 and each copy is at most 4096 bytes, so a copy ends by byte 8192,
        // inside the doubled block.
        uint64_t block[2 * kBlockWords];
        for (int i = 0; i < kBlockWords; ++i)
            block[i] = block[i + kBlockWords] = next();
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(block);
        for (int y = 0; y < height; ++y) {
            uint8_t* row = surface.Row(y);
            const size_t start = next() % kBlockBytes;
            // Rows longer than a block repeat the same slice: a pitch of 10000 copies 4096, 4096
            // and 1808 bytes, each from the same start.
            for (int i = 0; i < pitch; i += kBlockBytes)
                std::memcpy(row + i, bytes + start,
                            static_cast<size_t>(std::min(pitch - i, kBlockBytes)));
        }
        return;
    }
    for (int y = 0; y < height; ++y) {
        uint8_t* row = surface.Row(y);
        int i = 0;
        for (; i + 8 <= pitch; i += 8) {
            uint64_t v = next();
            std::memcpy(row + i, &v, 8);
        }
        // A pitch that is not a multiple of eight takes the leading bytes of one more value: a
        // pitch of 10 uses one full value and two bytes of the next.
        if (i < pitch) {
            uint64_t v = next();
            std::memcpy(row + i, &v, static_cast<size_t>(pitch - i));
        }
    }
}

void Fill(TSurface& surface, const TRect& rect, uint32_t color) {
    // Only colour formats are filled; PackColor turns 0xAARRGGBB into the stored bits that FillRaw
    // then repeats.
    if (surface.IsEmpty() || !IsColorFormat(surface.Format())) return;
    FillRaw(surface, rect, PackColor(surface.Format(), color));
}

void CopyRect(const TSurface& source, const TRect& from, TSurface& dest, int x, int y,
              TXByte xByte) {
    if (source.IsEmpty() || dest.IsEmpty()) return;
    TRect s;
    if (!ClipCopy(source, from, dest, x, y, s)) return;
    int width = s.right - s.left;
    int height = s.bottom - s.top;

    // A surface copied onto itself always has from == to, so it takes the raw path, and the
    // converting loop below never meets overlapping rows.
    bool same = &source == &dest;
    if (CopiesRaw(source.Format(), dest.Format(), xByte)) {
        size_t bytes = static_cast<size_t>(width) * source.BytesPerPixel();
        // Within one surface, rows are copied bottom-up when the destination lies lower, and
        // memmove takes care of overlap inside a row.
        bool upward = same && y > s.top;
        for (int i = 0; i < height; ++i) {
            // Rows 0..9 copied to y = 3 of the same surface go from 9 down to 0, so rows 3..9 are
            // read before they are overwritten.
            int row = upward ? height - 1 - i : i;
            std::memmove(dest.At(x, y + row), source.At(s.left, s.top + row), bytes);
        }
        return;
    }
    // Without raw bits the copy goes through 0xAARRGGBB, which needs both formats to be colour
    // formats; otherwise nothing is copied.
    if (!IsColorFormat(source.Format()) || !IsColorFormat(dest.Format())) return;
    for (int row = 0; row < height; ++row) {
        ConvertRow(source.Format(), source.At(s.left, s.top + row), dest.Format(),
                   dest.At(x, y + row), width);
    }
}

bool StretchRect(const TSurface& source, const TRect& from, TSurface& dest, const TRect& to,
                 TXByte xByte, const TRect* clip) {
    // The same surface on both sides is refused outright, as are non-colour formats.
    if (source.IsEmpty() || dest.IsEmpty() || &source == &dest) return false;
    if (!IsColorFormat(source.Format()) || !IsColorFormat(dest.Format())) return false;
    // Unlike in CopyRect, the source rectangle is not clipped: it must lie wholly inside the
    // source, and both rectangles must be non-empty, or nothing is drawn and the result is false.
    if (from.left < 0 || from.top < 0 || from.right > source.Width() ||
        from.bottom > source.Height() || IsEmptyRect(from) || IsEmptyRect(to)) {
        return false;
    }
    int64_t sw = from.right - from.left;
    int64_t sh = from.bottom - from.top;
    int64_t dw = static_cast<int64_t>(to.right) - to.left;
    int64_t dh = static_cast<int64_t>(to.bottom) - to.top;
    // Clipping limits which destination pixels are written but not the mapping, which always uses
    // the whole of `to`, so a clipped stretch writes there the same pixels an unclipped one would.
    TRect area = ClipTo(dest, clip != nullptr ? TRect::Intersect(to, *clip) : to);
    // Nothing left to draw still counts as success.
    if (IsEmptyRect(area)) return true;
    auto sourceColumn = [&](int x) {
        int64_t i = static_cast<int64_t>(x) - to.left;
        // Nearest sampling by pixel centres: destination centre i + 1/2 is scaled by sw / dw and
        // floored. Stretching 4 columns to 8 maps i = 0, 1, 2, 7 to 0, 0, 1, 3; shrinking 8 to 4
        // maps i = 0, 1, 3 to 1, 3, 7. For i below dw the result stays below sw.
        return from.left + static_cast<int>(((2 * i + 1) * sw) / (2 * dw));
    };
    bool raw = CopiesRaw(source.Format(), dest.Format(), xByte);
    int bytes = source.BytesPerPixel();
    uint32_t buffer[kRowChunk];
    for (int y = area.top; y < area.bottom; ++y) {
        int64_t j = static_cast<int64_t>(y) - to.top;
        // Rows follow the same centre rule as columns.
        int sy = from.top + static_cast<int>(((2 * j + 1) * sh) / (2 * dh));
        const uint8_t* srcRow = source.Row(sy);
        // Raw formats move each pixel's stored bytes; the others decode each sampled pixel and
        // encode a chunk at a time.
        if (raw) {
            uint8_t* dst = dest.At(area.left, y);
            for (int x = area.left; x < area.right; ++x, dst += bytes)
                std::memcpy(dst, srcRow + static_cast<size_t>(sourceColumn(x)) * bytes, bytes);
            continue;
        }
        for (int x0 = area.left; x0 < area.right; x0 += kRowChunk) {
            int n = std::min(kRowChunk, area.right - x0);
            for (int k = 0; k < n; ++k) {
                buffer[k] = DecodePixel(source.Format(), srcRow + sourceColumn(x0 + k) * bytes);
            }
            EncodeRow(dest.Format(), buffer, dest.At(x0, y), n);
        }
    }
    return true;
}

// The source's red channel becomes the destination's alpha over the clipped rectangle, and the
// destination's colour bits are kept; a destination without alpha is ignored.
void RedToAlpha(const TSurface& source, const TRect& from, TSurface& dest, int x, int y) {
    if (source.IsEmpty() || dest.IsEmpty() || !HasAlpha(dest.Format())) return;
    if (!IsColorFormat(source.Format())) return;
    TRect s;
    if (!ClipCopy(source, from, dest, x, y, s)) return;
    int srcBytes = source.BytesPerPixel();
    const TColorReadBack readBack(source.Format());
    // From a word format into A8R8G8B8 the red byte moves up one byte as it is.
    const bool wordToWord =
        IsWordFormat(source.Format()) && dest.Format() == TPixelFormat::A8R8G8B8;
    for (int row = 0; row < s.bottom - s.top; ++row) {
        const uint8_t* src = source.At(s.left, s.top + row);
        uint8_t* dst = dest.At(x, y + row);
        if (wordToWord) {
            for (int i = 0; i < s.right - s.left; ++i) {
                // Bits 16..23 of the source word are red; shifted up eight they replace bits
                // 24..31, while the mask keeps the destination's RGB.
                Store32(dst + 4 * i, (Load32(dst + 4 * i) & 0x00FFFFFF) |
                                         (Load32(src + 4 * i) & 0x00FF0000) << 8);
            }
            continue;
        }
        for (int i = 0; i < s.right - s.left; ++i) {
            uint32_t raw = LoadRaw(src + i * srcBytes, srcBytes);
            // Other source formats are read back to 0xAARRGGBB first, and red is taken from bits
            // 16..23.
            uint32_t red = readBack.Read(raw) >> 16 & 0xFF;
            if (dest.Format() == TPixelFormat::A8R8G8B8) {
                Store32(dst + 4 * i, (Load32(dst + 4 * i) & 0x00FFFFFF) | red << 24);
            } else {
                // An alpha destination other than A8R8G8B8 is written as a 16-bit pixel whose top
                // four bits take red's top four: red 0xB7 gives alpha 0xB.
                Store16(dst + 2 * i, (Load16(dst + 2 * i) & 0x0FFF) | (red >> 4) << 12);
            }
        }
    }
}

// Sets every alpha bit to one: the top byte of A8R8G8B8, or the top four bits of a 16-bit pixel
// for any other alpha format.
void MakeOpaque(TSurface& surface, const TRect& rect) {
    if (surface.IsEmpty() || !HasAlpha(surface.Format())) return;
    TRect r = ClipTo(surface, rect);
    if (IsEmptyRect(r)) return;
    for (int y = r.top; y < r.bottom; ++y) {
        uint8_t* row = surface.At(r.left, y);
        for (int i = 0; i < r.right - r.left; ++i) {
            if (surface.Format() == TPixelFormat::A8R8G8B8) {
                Store32(row + 4 * i, Load32(row + 4 * i) | 0xFF000000u);
            } else {
                Store16(row + 2 * i, Load16(row + 2 * i) | 0xF000);
            }
        }
    }
}

namespace {

// Point reduction: destination (x, y) copies source (2x, 2y), clamped to the last column and row,
// so a source one pixel high repeats its only row. The destination's size is used as given.
void NearestMipLevel(const TSurface& source, TSurface& dest) {
    int sw = source.Width();
    int sh = source.Height();
    bool raw = source.Format() == dest.Format();
    int bytes = dest.BytesPerPixel();
    uint32_t buffer[kRowChunk];
    for (int y = 0; y < dest.Height(); ++y) {
        const uint8_t* srcRow = source.Row(std::min(2 * y, sh - 1));
        for (int x0 = 0; x0 < dest.Width(); x0 += kRowChunk) {
            int n = std::min(kRowChunk, dest.Width() - x0);
            uint8_t* dst = dest.At(x0, y);
            for (int k = 0; k < n; ++k) {
                const uint8_t* p = srcRow + static_cast<size_t>(std::min(2 * (x0 + k), sw - 1)) *
                                                static_cast<size_t>(source.BytesPerPixel());
                if (raw) {
                    std::memcpy(dst + k * bytes, p, static_cast<size_t>(bytes));
                } else {
                    buffer[k] = DecodePixel(source.Format(), p);
                }
            }
            if (!raw) EncodeRow(dest.Format(), buffer, dst, n);
        }
    }
}

}  // namespace

// Box reduction: each destination pixel averages the 2x2 block at (2x, 2y) channel by channel. The
// +2 rounds to nearest: 10, 11, 11, 12 sum to 44, and 46 >> 2 gives 11. At an odd or single-pixel
// edge the clamped indices repeat the last column or row, so the block counts it twice.
void BuildMipLevel(const TSurface& source, TSurface& dest, TMipReduce reduce) {
    if (source.IsEmpty() || dest.IsEmpty() || &source == &dest) return;
    if (!IsColorFormat(source.Format()) || !IsColorFormat(dest.Format())) return;
    if (reduce == TMipReduce::Nearest) {
        NearestMipLevel(source, dest);
        return;
    }
    int sw = source.Width();
    int sh = source.Height();
    uint32_t buffer[kRowChunk];
    for (int y = 0; y < dest.Height(); ++y) {
        int y0 = std::min(2 * y, sh - 1);
        int y1 = std::min(2 * y + 1, sh - 1);
        for (int x0 = 0; x0 < dest.Width(); x0 += kRowChunk) {
            int n = std::min(kRowChunk, dest.Width() - x0);
            for (int k = 0; k < n; ++k) {
                int xa = std::min(2 * (x0 + k), sw - 1);
                int xb = std::min(2 * (x0 + k) + 1, sw - 1);
                uint32_t c[4] = {source.GetPixel(xa, y0), source.GetPixel(xb, y0),
                                 source.GetPixel(xa, y1), source.GetPixel(xb, y1)};
                uint32_t out = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    uint32_t sum = 2;
                    for (uint32_t v : c)
                        sum += v >> shift & 0xFF;
                    out |= (sum >> 2) << shift;
                }
                buffer[k] = out;
            }
            EncodeRow(dest.Format(), buffer, dest.At(x0, y), n);
        }
    }
}

// Each level is built from the one before it once that one is written, so the levels run from the
// largest down; a count below 2 does nothing.
void BuildMipChain(TSurface* levels, int count, TMipReduce reduce) {
    for (int i = 0; i + 1 < count; ++i)
        BuildMipLevel(levels[i], levels[i + 1], reduce);
}

void ReadPixels(const TSurface& surface, const TRect& rect, uint32_t* out, int outPitch) {
    if (surface.IsEmpty() || !IsColorFormat(surface.Format())) return;
    TRect r = ClipTo(surface, rect);
    if (IsEmptyRect(r)) return;
    int bytes = surface.BytesPerPixel();
    // Eight-bit channels read back as they decode: the word formats go a row at a time.
    const bool wordFormat = IsWordFormat(surface.Format());
    const TColorReadBack readBack(surface.Format());
    for (int y = r.top; y < r.bottom; ++y) {
        const uint8_t* row = surface.At(r.left, y);
        // out is indexed from rect's own corner, not the clipped one: with rect.left = -2 the
        // first pixel read goes to out[2], and entries for pixels outside the surface are left as
        // they were.
        uint32_t* dst = out + (static_cast<int64_t>(y) - rect.top) * outPitch +
                        (static_cast<int64_t>(r.left) - rect.left);
        if (wordFormat) {
            DecodeRow(surface.Format(), row, dst, r.right - r.left);
            continue;
        }
        for (int i = 0; i < r.right - r.left; ++i)
            dst[i] = readBack.Read(LoadRaw(row + i * bytes, bytes));
    }
}

void WritePixels(TSurface& surface, const TRect& rect, const uint32_t* in, int inPitch) {
    if (surface.IsEmpty() || !IsColorFormat(surface.Format())) return;
    TRect r = ClipTo(surface, rect);
    if (IsEmptyRect(r)) return;
    for (int y = r.top; y < r.bottom; ++y) {
        // in is indexed from rect's corner as in ReadPixels, so entries for pixels clipped away
        // are skipped.
        const uint32_t* src = in + (static_cast<int64_t>(y) - rect.top) * inPitch +
                              (static_cast<int64_t>(r.left) - rect.left);
        EncodeRow(surface.Format(), src, surface.At(r.left, y), r.right - r.left);
    }
}

}  // namespace raster
