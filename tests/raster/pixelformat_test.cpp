// Conversions between the pixel formats and 0xAARRGGBB, checked over every value.
#include "raster/pixelformat.h"

#include <gtest/gtest.h>

namespace raster {
namespace {

// Puts v in the top bits of a byte and repeats its bits downward. For example, v = 1 with 5 bits
// gives 0x08, and v = 31 gives 0xF8 | 0x07 = 0xFF.
uint32_t ReplicateBits(uint32_t v, int bits) {
    // The top `bits` bits of an 8-bit channel hold v; the pattern repeats into the rest.
    uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits)
        out |= v << (8 - bits) >> filled;
    return out & 0xFF;
}

TEST(PixelFormat, Every565ValueSurvivesTheRoundTripAndExpandsByReplication) {
    for (uint32_t p = 0; p < 65536; ++p) {
        uint32_t c = Decode565(p);
        // R5G6B5 has no alpha bits, so every decoded pixel comes out opaque.
        ASSERT_EQ(c >> 24, 255u) << p;
        ASSERT_EQ(c >> 16 & 0xFF, ReplicateBits(p >> 11, 5)) << p;
        ASSERT_EQ(c >> 8 & 0xFF, ReplicateBits(p >> 5 & 63, 6)) << p;
        ASSERT_EQ(c & 0xFF, ReplicateBits(p & 31, 5)) << p;
        // Encoding keeps each channel's top bits, and decoding put the original bits there, so
        // every 16-bit value comes back exactly.
        ASSERT_EQ(Encode565(c), p);
    }
    EXPECT_EQ(Decode565(0xFFFF), 0xFFFFFFFFu);
}

TEST(PixelFormat, Every4444And1555ValueSurvivesTheRoundTrip) {
    for (uint32_t p = 0; p < 65536; ++p) {
        uint32_t c = Decode4444(p);
        // Multiplying a 4-bit channel by 17 repeats it in both nibbles, so 0xA becomes 0xAA.
        ASSERT_EQ(c, (p >> 12) * 17 << 24 | (p >> 8 & 15) * 17 << 16 | (p >> 4 & 15) * 17 << 8 |
                         (p & 15) * 17);
        ASSERT_EQ(Encode4444(c), p);
        // The 1555 round trip gives back the colour bits but always sets the top bit, whatever p
        // held there.
        ASSERT_EQ(Encode1555(Decode1555(p)), p | 0x8000);
    }
}

TEST(PixelFormat, WritingKeepsTheTopBitsOfEachChannel) {
    // Truncation, not rounding: 0x07 becomes 0 in five bits, 0xF8..0xFF become 31.
    for (uint32_t v = 0; v < 256; ++v) {
        uint32_t c = 0xFF000000u | v << 16 | v << 8 | v;
        // Green keeps six bits, so 0x07 encodes to green 1 but to red and blue 0.
        ASSERT_EQ(Encode565(c), (v >> 3) << 11 | (v >> 2) << 5 | v >> 3);
        // Only the alpha nibble is checked here.
        ASSERT_EQ(Encode4444(v << 24 | v << 16 | v << 8 | v) & 0xF000, (v >> 4) << 12);
    }
    uint8_t bytes[4];
    EncodePixel(TPixelFormat::X8R8G8B8, 0x00123456, bytes);
    EXPECT_EQ(Load32(bytes), 0xFF123456u);  // alpha bits of an X format are stored as ones
    // Even a zero colour is packed with the X bit set.
    EXPECT_EQ(PackColor(TPixelFormat::X1R5G5B5, 0), 0x8000u);
    EXPECT_EQ(PackColor(TPixelFormat::R5G6B5, 0xFFFF0000u), 0xF800u);
}

// Unlike Decode565, read-back does no bit replication and leaves the low bits zero. For example,
// 0x0821 gives channels 1, 1, 1, which read back as 0x08, 0x04, 0x08.
TEST(PixelFormat, ReadBackPutsFiveBitsInTheTopOfTheByte) {
    struct Case {
        TPixelFormat format;
        uint32_t pixel;
        uint32_t expected;
    } cases[] = {
        {TPixelFormat::R5G6B5, 0xFFFF, 0xFFF8FCF8},
        {TPixelFormat::R5G6B5, 0x0821, 0xFF080408},
        {TPixelFormat::X1R5G5B5, 0xFFFF, 0xFFF8F8F8},
        {TPixelFormat::A4R4G4B4, 0xF1E2, 0xF010E020},
        {TPixelFormat::X8R8G8B8, 0x00ABCDEF, 0xFFABCDEF},
        {TPixelFormat::A8R8G8B8, 0x12ABCDEF, 0x12ABCDEF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadBackColor(c.format, c.pixel), c.expected);
}

TEST(PixelFormat, ReadBackWorkedOutOnceAgreesWithThePerPixelRule) {
    const TPixelFormat formats[] = {TPixelFormat::Unknown,  TPixelFormat::A8R8G8B8,
                                    TPixelFormat::X8R8G8B8, TPixelFormat::R5G6B5,
                                    TPixelFormat::X1R5G5B5, TPixelFormat::A4R4G4B4,
                                    TPixelFormat::D16,      TPixelFormat::R8G8B8};
    for (TPixelFormat format : formats) {
        // A reader built once per format must match ReadBackColor, including for Unknown, D16 and
        // R8G8B8.
        const TColorReadBack readBack(format);
        for (uint32_t p = 0; p < 65536; ++p)
            ASSERT_EQ(readBack.Read(p), ReadBackColor(format, p)) << int(format) << " " << p;
        // A fixed-seed xorshift sequence also covers pixels above 16 bits, and it repeats from run
        // to run.
        uint32_t p = 0x2545F491u;
        for (int i = 0; i < 65536; ++i) {
            p ^= p << 13;
            p ^= p >> 17;
            p ^= p << 5;
            ASSERT_EQ(readBack.Read(p), ReadBackColor(format, p)) << int(format) << " " << p;
        }
    }
}

TEST(PixelFormat, FormatInfoDescribesTheMasks) {
    const TFormatInfo& f565 = GetFormatInfo(TPixelFormat::R5G6B5);
    EXPECT_EQ(f565.bitCount, 16);
    EXPECT_EQ(f565.redMask, 0xF800u);
    EXPECT_EQ(GetFormatInfo(TPixelFormat::A4R4G4B4).alphaMask, 0xF000u);
    EXPECT_EQ(GetFormatInfo(TPixelFormat::X8R8G8B8).alphaMask, 0u);
    EXPECT_TRUE(GetFormatInfo(TPixelFormat::D16).isDepth);
    EXPECT_EQ(GetFormatInfo(TPixelFormat::Unknown).bytesPerPixel, 0);
}

}  // namespace
}  // namespace raster
