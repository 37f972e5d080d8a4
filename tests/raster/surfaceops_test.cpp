// The surface utilities: fills, converting and scaled copies, red to alpha, make opaque, mip
// levels, read-back and write-in.
#include "raster/surfaceops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace raster {
namespace {

// Returns the surface even when Create fails, so one failed setup is reported and the calling test
// keeps running on an empty surface.
TSurface MakeOpsSurface(int w, int h, TPixelFormat format) {
    TSurface s;
    EXPECT_TRUE(s.Create(w, h, format));
    return s;
}

// A recognisable pattern: every pixel different.
uint32_t Pattern(int x, int y) {
    // Each product is shifted into place and then ORed, because << binds tighter than |. Sums
    // above 255 are not masked, so they spill into the byte above. The top bit keeps alpha at 0x80
    // or more.
    return 0x80000000u | static_cast<uint32_t>(x * 37 + y * 11) << 16 |
           static_cast<uint32_t>(x * 5 + y * 101) << 8 | static_cast<uint32_t>(x * 71 + y * 3);
}

// SetPixel converts each pattern colour into the surface's own format, so a 16-bit surface holds a
// reduced form of Pattern.
void Paint(TSurface& s) {
    for (int y = 0; y < s.Height(); ++y) {
        for (int x = 0; x < s.Width(); ++x)
            s.SetPixel(x, y, Pattern(x, y) & 0xFFFFFFFF);
    }
}

TEST(Surface, CreateRefusesBadSizesAndFormats) {
    TSurface s;
    EXPECT_FALSE(s.Create(0, 4, TPixelFormat::A8R8G8B8));
    EXPECT_FALSE(s.Create(4, TSurface::kMaxSide + 1, TPixelFormat::A8R8G8B8));
    EXPECT_FALSE(s.Create(4, 4, TPixelFormat::Unknown));
    EXPECT_TRUE(s.IsEmpty());
    ASSERT_TRUE(s.Create(3, 2, TPixelFormat::R5G6B5));
    // R5G6B5 takes 2 bytes a pixel: 3 pixels make 6 bytes, and the row pitch pads that to 8.
    EXPECT_EQ(s.Pitch(), 8);  // 6 bytes rounded up to 4
    // Other tests expect untouched pixels of a newly created surface to read as zero. This checks
    // that on the second row.
    EXPECT_EQ(s.Row(1)[0], 0);
    // The pixel memory starts on a 64-byte boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s.Pixels()) % 64, 0u);
}

TEST(SurfaceOps, FillConvertsTheColourAndClipsTheRectangle) {
    struct Case {
        TPixelFormat format;
        uint32_t color;
        // Worked for R5G6B5: red 0xFF keeps 5 bits, 31, and widens back to 0xFF. Green 0x40 keeps
        // 16 of 6 bits, which widens to 64|1 = 0x41. Blue 0x20 keeps 4, which widens to 0x21.
        // Alpha is not stored, so it reads 0xFF.
        uint32_t expected;  // what GetPixel returns
    } cases[] = {
        {TPixelFormat::A8R8G8B8, 0x80FF4020, 0x80FF4020},
        {TPixelFormat::X8R8G8B8, 0x00FF4020, 0xFFFF4020},
        {TPixelFormat::R5G6B5, 0x80FF4020, 0xFFFF4121},
        {TPixelFormat::A4R4G4B4, 0x80FF4020, 0x88FF4422},
        {TPixelFormat::X1R5G5B5, 0xFF0F0F0F, 0xFF080808},
        {TPixelFormat::R8G8B8, 0x80FF4020, 0xFFFF4020},
    };
    for (const Case& c : cases) {
        TSurface s = MakeOpsSurface(8, 6, c.format);
        // The rectangle runs from x -5 to 3 and from y 4 to 100. It is clipped to columns 0..2 and
        // rows 4..5 of the 8x6 surface.
        Fill(s, TRect{-5, 4, 3, 100}, c.color);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool inside = x < 3 && y >= 4;
                // Outside the fill, pixels are compared with whatever all-zero bytes decode to in
                // this format. That result can differ from 0 for formats without stored alpha.
                uint32_t zero = DecodePixel(c.format, std::vector<uint8_t>(4, 0).data());
                ASSERT_EQ(s.GetPixel(x, y), inside ? c.expected : zero)
                    << int(c.format) << " " << x << "," << y;
            }
        }
    }
    TSurface depth = MakeOpsSurface(4, 4, TPixelFormat::D16);
    // FillRaw stores the value as raw bits with no colour conversion, which lets it fill a D16
    // depth surface.
    FillRaw(depth, SurfaceRect(depth), 65535);
    EXPECT_EQ(Load16(depth.At(3, 3)), 65535u);
}

TEST(SurfaceOps, CopyRectConvertsBetweenFormats) {
    TSurface src = MakeOpsSurface(5, 4, TPixelFormat::A8R8G8B8);
    Paint(src);
    for (TPixelFormat to : {TPixelFormat::X8R8G8B8, TPixelFormat::R5G6B5, TPixelFormat::A4R4G4B4,
                            TPixelFormat::A8R8G8B8}) {
        TSurface dst = MakeOpsSurface(6, 6, to);
        // Copies the 3x2 block at source (1,1) so that its top-left lands at (2,3).
        CopyRect(src, TRect{1, 1, 4, 3}, dst, 2, 3);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                uint8_t raw[4] = {};
                // The expected value is the source colour encoded into the destination format and
                // decoded again. A copy must therefore convert exactly as EncodePixel and
                // DecodePixel do.
                EncodePixel(to, src.GetPixel(1 + x, 1 + y), raw);
                ASSERT_EQ(dst.GetPixel(2 + x, 3 + y), DecodePixel(to, raw));
            }
        }
        // For formats other than A8R8G8B8 only the low two bytes are checked. On 16-bit surfaces
        // those are exactly pixel (0,0), which lies outside the copied block.
        EXPECT_EQ(Load32(dst.At(0, 0)) & (to == TPixelFormat::A8R8G8B8 ? ~0u : 0xFFFFu), 0u);
    }
    // 565 up to 8888 replicates: white stays white.
    TSurface low = MakeOpsSurface(1, 1, TPixelFormat::R5G6B5);
    // White in R5G6B5 stores all ones. The copy up to 8888 replicates the bits, so 31 and 63 both
    // widen to 255.
    Fill(low, SurfaceRect(low), 0xFFFFFFFF);
    TSurface high = MakeOpsSurface(1, 1, TPixelFormat::A8R8G8B8);
    CopyRect(low, SurfaceRect(low), high, 0, 0);
    EXPECT_EQ(high.GetPixel(0, 0), 0xFFFFFFFFu);
}

TEST(SurfaceOps, CopyRectClipsBothSidesAndHandlesOverlap) {
    TSurface src = MakeOpsSurface(4, 4, TPixelFormat::A8R8G8B8);
    Paint(src);
    TSurface dst = MakeOpsSurface(4, 4, TPixelFormat::A8R8G8B8);
    CopyRect(src, TRect{-2, -1, 3, 3}, dst, -1, 0);
    // Source (0,0) went to (-1 + 2, 0 + 1) = (1, 1); source column 0..2 to 1..3.
    EXPECT_EQ(dst.GetPixel(1, 1), src.GetPixel(0, 0));
    // Source (2,2) shifts by (+1,+1) to (3,3), the last pixel the clipped copy writes.
    EXPECT_EQ(dst.GetPixel(3, 3), src.GetPixel(2, 2));
    // Column 0 lies left of the shifted block, so it keeps its zero from Create.
    EXPECT_EQ(dst.GetPixel(0, 1), 0u);
    CopyRect(src, TRect{0, 0, 4, 4}, dst, 1 << 30, 0);  // far outside: nothing, no overflow
    // The rectangle's width does not fit in an int. No result is checked: the call only has to
    // return without harm.
    CopyRect(src, TRect{-2147483647, 0, 2147483647, 4}, dst, 0, 0);

    // Overlapping copy within one surface reads the old pixels.
    TSurface self = MakeOpsSurface(6, 6, TPixelFormat::R5G6B5);
    Paint(self);
    std::vector<uint32_t> before;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x)
            before.push_back(self.GetPixel(x, y));
    }
    // Source rows 0..3 go to rows 2..5, so rows 2..3 are both read and written. A plain top-down
    // copy would read rows it had already overwritten, which is why the expected values come from
    // the snapshot.
    CopyRect(self, TRect{0, 0, 4, 4}, self, 1, 2);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(self.GetPixel(1 + x, 2 + y), before[y * 6 + x]);
    }
}

TEST(SurfaceOps, StretchRectPicksTheSourcePixelUnderEachCentre) {
    TSurface src = MakeOpsSurface(4, 2, TPixelFormat::A8R8G8B8);
    Paint(src);
    TSurface dst = MakeOpsSurface(10, 6, TPixelFormat::A8R8G8B8);
    // The destination spans x -2..8 and y 1..6, 10x5 pixels. It is clipped to columns 0..7 of the
    // surface.
    ASSERT_TRUE(StretchRect(src, TRect{0, 0, 4, 2}, dst, TRect{-2, 1, 8, 6}));
    for (int y = 1; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            int i = x + 2, j = y - 1;
            // The source column is floor((i + 1/2) * 4 / 10), the column under the centre.
            // Example: x = 0 gives i = 2, so 5 * 4 / 20 = 1.
            int sx = (2 * i + 1) * 4 / 20;
            // Example: y = 5 gives j = 4, so 9 * 2 / 10 = 1.
            int sy = (2 * j + 1) * 2 / 10;
            ASSERT_EQ(dst.GetPixel(x, y), src.GetPixel(sx, sy)) << x << "," << y;
        }
    }
    // Column 8 is the destination rectangle's right edge, which is exclusive, so the pixel stays
    // zero.
    EXPECT_EQ(dst.GetPixel(8, 1), 0u);
    // A source rectangle that reaches past the source surface is refused rather than clipped.
    EXPECT_FALSE(StretchRect(src, TRect{0, 0, 5, 2}, dst, TRect{0, 0, 4, 4}));
    // Stretching a surface onto itself is refused.
    EXPECT_FALSE(StretchRect(dst, TRect{0, 0, 2, 2}, dst, TRect{0, 0, 4, 4}));

    // A destination spanning the whole coordinate range: the mapping is worked out in 64 bits.
    ASSERT_TRUE(StretchRect(src, TRect{0, 0, 4, 2}, dst,
                            TRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}));
    // The span is 2^32 - 1, which overflows a 32-bit int.
    int64_t span = int64_t{INT32_MAX} - INT32_MIN;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 10; ++x) {
            int64_t i = int64_t{x} - INT32_MIN, j = int64_t{y} - INT32_MIN;
            // At x = 0, i is 2^31, so (2^32 + 1) * 4 / (2^33 - 2) comes just above 2, giving
            // source column 2.
            int sx = static_cast<int>((2 * i + 1) * 4 / (2 * span));
            int sy = static_cast<int>((2 * j + 1) * 2 / (2 * span));
            ASSERT_EQ(dst.GetPixel(x, y), src.GetPixel(sx, sy)) << x << "," << y;
        }
    }
}

TEST(SurfaceOps, RedBecomesAlphaAndMakeOpaqueSetsAlpha) {
    TSurface grey = MakeOpsSurface(3, 1, TPixelFormat::R5G6B5);
    grey.SetPixel(0, 0, 0xFFFFFFFF);
    grey.SetPixel(1, 0, 0xFF808080);
    grey.SetPixel(2, 0, 0xFF000000);
    TSurface tex = MakeOpsSurface(3, 1, TPixelFormat::A8R8G8B8);
    Fill(tex, SurfaceRect(tex), 0x00123456);
    // Only the alpha bytes of tex change. Their colour bytes, 0x123456, stay as filled.
    RedToAlpha(grey, SurfaceRect(grey), tex, 0, 0);
    // The red channel is taken with the zero-fill rule: 31 reads 248.
    EXPECT_EQ(tex.GetPixel(0, 0), 0xF8123456u);
    // 0x80 keeps 16 of 5 bits, and 16 << 3 gives back exactly 0x80.
    EXPECT_EQ(tex.GetPixel(1, 0), 0x80123456u);
    EXPECT_EQ(tex.GetPixel(2, 0), 0x00123456u);

    TSurface small = MakeOpsSurface(2, 1, TPixelFormat::A4R4G4B4);
    // The 3-wide source is clipped to the 2-wide destination. 248 keeps its top nibble, 0xF, as
    // alpha, while the colour nibbles keep their zero from Create.
    RedToAlpha(grey, SurfaceRect(grey), small, 0, 0);
    EXPECT_EQ(Load16(small.At(0, 0)), 0xF000u);
    // The rectangle covers only x = 1, so pixel 2 keeps alpha 0.
    MakeOpaque(tex, TRect{1, 0, 2, 1});
    EXPECT_EQ(tex.GetPixel(1, 0), 0xFF123456u);
    EXPECT_EQ(tex.GetPixel(2, 0), 0x00123456u);
    MakeOpaque(small, SurfaceRect(small));
    EXPECT_EQ(Load16(small.At(1, 0)) & 0xF000, 0xF000u);
}

// Each source format's red, read back, becomes the alpha of the pixel it lands on, clipped on
// both sides; the colour bytes and every pixel outside stay as they were.
TEST(SurfaceOps, RedToAlphaTakesTheReadBackRedOfEverySourceFormat) {
    for (TPixelFormat from :
         {TPixelFormat::A8R8G8B8, TPixelFormat::X8R8G8B8, TPixelFormat::R8G8B8,
          TPixelFormat::R5G6B5, TPixelFormat::X1R5G5B5, TPixelFormat::A4R4G4B4}) {
        for (TPixelFormat to : {TPixelFormat::A8R8G8B8, TPixelFormat::A4R4G4B4}) {
            TSurface source = MakeOpsSurface(6, 4, from);
            FillNoise(source, 3);
            TSurface dest = MakeOpsSurface(5, 5, to);
            FillNoise(dest, 4);
            TSurface before = MakeOpsSurface(5, 5, to);
            // A same-format copy snapshots the destination's bytes before the call.
            CopyRect(dest, SurfaceRect(dest), before, 0, 0);
            // Source (1, 0)-(6, 4) to (2, 3): clipped to 3 columns and 2 rows.
            RedToAlpha(source, TRect{1, 0, 6, 4}, dest, 2, 3);
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < 5; ++x) {
                    const uint32_t old = LoadRaw(before.At(x, y), before.BytesPerPixel());
                    uint32_t expected = old;
                    // Source columns 1..5 go to destination columns 2..4 and source rows 0..3 to
                    // rows 3..4. Destination (x,y) therefore reads source (x - 1, y - 3).
                    if (x >= 2 && y >= 3) {
                        const uint32_t red = ReadBackColor(from, LoadRaw(source.At(x - 1, y - 3),
                                                                         source.BytesPerPixel())) >>
                                                 16 &
                                             0xFF;
                        // A4R4G4B4 keeps only the red's top nibble, placed in bits 12..15; the
                        // other 12 bits stay as they were.
                        expected = to == TPixelFormat::A8R8G8B8 ? (old & 0x00FFFFFF) | red << 24
                                                                : (old & 0x0FFF) | (red >> 4) << 12;
                    }
                    ASSERT_EQ(LoadRaw(dest.At(x, y), dest.BytesPerPixel()), expected)
                        << static_cast<int>(from) << " to " << static_cast<int>(to) << " at " << x
                        << "," << y;
                }
            }
        }
    }
}

TEST(SurfaceOps, MipLevelsAverageTwoByTwoBlocks) {
    TSurface levels[3];
    ASSERT_TRUE(levels[0].Create(4, 2, TPixelFormat::A8R8G8B8));
    ASSERT_TRUE(levels[1].Create(2, 1, TPixelFormat::A8R8G8B8));
    ASSERT_TRUE(levels[2].Create(1, 1, TPixelFormat::A8R8G8B8));
    uint32_t px[2][4] = {{0xFF000000, 0xFF0000FF, 0x00FFFFFF, 0x10203040},
                         {0xFF000001, 0xFF000003, 0x00FFFFFF, 0x10203040}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            levels[0].SetPixel(x, y, px[y][x]);
    }
    BuildMipChain(levels, 3);
    // Blue of the first block: (0 + 255 + 1 + 3 + 2) / 4 = 65; the 1x1 level clamps its rows.
    EXPECT_EQ(levels[1].GetPixel(0, 0), 0xFF000041u);
    // The second block holds 0x00FFFFFF and 0x10203040 twice each, and the averages round with +2.
    // Red: (510 + 64 + 2) / 4 = 144 = 0x90.
    EXPECT_EQ(levels[1].GetPixel(1, 0), 0x089098A0u);
    // The 2x1 level counts each pixel twice. Alpha: (255 * 2 + 8 * 2 + 2) / 4 = 132 = 0x84.
    EXPECT_EQ(levels[2].GetPixel(0, 0), 0x84484C71u);
}

TEST(SurfaceOps, NearestMipLevelsTakeTheTopLeftOfEachBlock) {
    // Halves, odd sides (the last block is cut short) and one-pixel sides that clamp.
    struct Case {
        int sw, sh, dw, dh;
    };
    // Sides are sources then destinations. 5x3 to 2x1 takes columns 0 and 2, and 1x4 to 1x2 clamps
    // every column to 0.
    for (Case c : {Case{8, 8, 4, 4}, Case{5, 3, 2, 1}, Case{1, 4, 1, 2}, Case{3, 1, 2, 1}}) {
        TSurface source = MakeOpsSurface(c.sw, c.sh, TPixelFormat::X8R8G8B8);
        Paint(source);
        // The X byte is copied as stored between surfaces of one format.
        Store32(source.At(0, 0), 0x12345678);
        TSurface same = MakeOpsSurface(c.dw, c.dh, TPixelFormat::X8R8G8B8);
        TSurface other = MakeOpsSurface(c.dw, c.dh, TPixelFormat::R5G6B5);
        BuildMipLevel(source, same, TMipReduce::Nearest);
        BuildMipLevel(source, other, TMipReduce::Nearest);
        for (int y = 0; y < c.dh; ++y) {
            for (int x = 0; x < c.dw; ++x) {
                // Takes the block's top-left, clamped to the last column or row when a side is one
                // pixel wide.
                int sx = std::min(2 * x, c.sw - 1), sy = std::min(2 * y, c.sh - 1);
                // For the same format the raw 32 bits match, including the X byte stored at (0,0).
                EXPECT_EQ(Load32(same.At(x, y)), Load32(source.At(sx, sy)))
                    << c.sw << "x" << c.sh << " at " << x << "," << y;
                // Between formats, the pixel converts as a copy converts it.
                TSurface one = MakeOpsSurface(1, 1, TPixelFormat::R5G6B5);
                CopyRect(source, TRect{sx, sy, sx + 1, sy + 1}, one, 0, 0);
                EXPECT_EQ(Load16(other.At(x, y)), Load16(one.At(0, 0)));
            }
        }
    }
    // Down a chain, level k holds the top level's pixels at multiples of 2^k; the box filter
    // gives something else on this pattern.
    TSurface levels[4] = {
        MakeOpsSurface(8, 8, TPixelFormat::A8R8G8B8), MakeOpsSurface(4, 4, TPixelFormat::A8R8G8B8),
        MakeOpsSurface(2, 2, TPixelFormat::A8R8G8B8), MakeOpsSurface(1, 1, TPixelFormat::A8R8G8B8)};
    Paint(levels[0]);
    BuildMipChain(levels, 4, TMipReduce::Nearest);
    for (int k = 1; k < 4; ++k) {
        for (int y = 0; y < levels[k].Height(); ++y) {
            // x << k is x * 2^k, the top-level pixel that k nearest halvings keep.
            for (int x = 0; x < levels[k].Width(); ++x)
                EXPECT_EQ(levels[k].GetPixel(x, y), levels[0].GetPixel(x << k, y << k));
        }
    }
    TSurface box = MakeOpsSurface(4, 4, TPixelFormat::A8R8G8B8);
    BuildMipLevel(levels[0], box);
    EXPECT_NE(box.GetPixel(1, 1), levels[1].GetPixel(1, 1));
}

TEST(SurfaceOps, ReadAndWritePixelsFollowTheRulesOfTheirDirection) {
    TSurface s = MakeOpsSurface(2, 2, TPixelFormat::R5G6B5);
    uint32_t in[4] = {0xFFFFFFFF, 0xFF070307, 0x00808080, 0xFF0F0F0F};
    // Both pitches count uint32 entries: 2 per input row here, and 3 per output row below.
    WritePixels(s, TRect{0, 0, 2, 2}, in, 2);
    uint32_t out[9] = {};
    // The 3x3 output holds column -1, 0, 1 across and rows 0..2 down. out[0..2] is row 0 and
    // out[6..8] is row 2.
    ReadPixels(s, TRect{-1, 0, 2, 3}, out, 3);  // column -1 and row 2 lie outside
    EXPECT_EQ(out[0], 0u);
    // All-ones 565 reads back as 31 << 3 and 63 << 2, with no replication.
    EXPECT_EQ(out[1], 0xFFF8FCF8u);  // read-back leaves the low bits 0
    EXPECT_EQ(out[2], 0xFF000000u);  // 0x07 truncates to 0
    // Alpha is not stored in R5G6B5, so it reads back as 0xFF, while 0x80 survives exactly.
    EXPECT_EQ(out[4], 0xFF808080u);
    // 0x0F keeps 1 of 5 bits, read back as 0x08. Green keeps 3 of 6 bits, read back as 0x0C.
    EXPECT_EQ(out[5], 0xFF080C08u);
    EXPECT_EQ(out[7], 0u);

    TSurface a = MakeOpsSurface(1, 1, TPixelFormat::A4R4G4B4);
    uint32_t one = 0x7FFFFFFF;
    WritePixels(a, TRect{0, 0, 1, 1}, &one, 1);
    ReadPixels(a, TRect{0, 0, 1, 1}, out, 1);
    // Alpha 0x7F keeps nibble 7, read back as 0x70. Each colour nibble F reads back as 0xF0.
    EXPECT_EQ(out[0], 0x70F0F0F0u);
}

// Every colour format reads back as ReadBackColor says of each stored pixel, whatever the bytes
// hold (the unused byte of X8R8G8B8 too), with the rectangle cut at the surface's edges and the
// rows of the output apart by its own pitch.
TEST(SurfaceOps, ReadPixelsGivesEachStoredPixelsReadBackColour) {
    for (TPixelFormat format :
         {TPixelFormat::A8R8G8B8, TPixelFormat::X8R8G8B8, TPixelFormat::R8G8B8,
          TPixelFormat::R5G6B5, TPixelFormat::X1R5G5B5, TPixelFormat::A4R4G4B4}) {
        TSurface s = MakeOpsSurface(5, 3, format);
        FillNoise(s, 7);
        constexpr int kOutPitch = 8;
        // The recognisable fill shows which entries ReadPixels never wrote.
        std::vector<uint32_t> out(kOutPitch * 5, 0x12345678u);
        // The rectangle is 7x5 over a 5x3 surface. The eighth entry of each output row lies past
        // the rectangle and must stay untouched.
        ReadPixels(s, TRect{-1, -1, 6, 4}, out.data(), kOutPitch);
        for (int y = -1; y < 4; ++y) {
            for (int x = -1; x < kOutPitch - 1; ++x) {
                // The index shifts by one because the rectangle starts at (-1,-1).
                const uint32_t got = out[(y + 1) * kOutPitch + x + 1];
                const bool inside = x >= 0 && x < 5 && y >= 0 && y < 3;
                const uint32_t expected =
                    inside ? ReadBackColor(format, LoadRaw(s.At(x, y), s.BytesPerPixel()))
                           : 0x12345678u;
                ASSERT_EQ(got, expected) << static_cast<int>(format) << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace raster
