// The shared X test support checks itself: what it makes, moves and grabs on the X server is what
// it says. Needs a display: CTest runs it under Xvfb ("port_tests_xvfb"); elsewhere skipped.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "support/xsession.h"

namespace {

using testing_support::ArgbImage;
using testing_support::XSession;
using testing_support::XWindowId;

TEST(XSessionTest, AWindowFilledWithAColourGrabsAsThatColour) {
    XSession x;
    if (!x.Connected()) GTEST_SKIP() << x.WhyNot();
    XWindowId window = x.MakeWindow(20, 30, 64, 48, 0x3366CC);
    ArgbImage image = x.Grab(window);
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 48);
    size_t wrong = 0;
    for (uint32_t pixel : image.pixels)
        wrong += pixel != 0xFF3366CCu;
    EXPECT_EQ(wrong, 0u);

    // The same pixels in the grab of the whole screen, at the window's place; the screen
    // around it is not that colour.
    ArgbImage screen = x.Grab(x.Root());
    ASSERT_GE(screen.width, 100);
    EXPECT_EQ(screen.At(20, 30), 0xFF3366CCu);
    EXPECT_EQ(screen.At(83, 77), 0xFF3366CCu);
    EXPECT_NE(screen.At(84, 78), 0xFF3366CCu);

    ASSERT_TRUE(testing_support::WriteArgbPng(image, "xsession_selfcheck.png"));
    struct stat written {};
    ASSERT_EQ(stat("xsession_selfcheck.png", &written), 0);
    EXPECT_GT(written.st_size, 0);
}

// Pixels of a layout made in memory: each of width 3 and height 2, rows padded with bytes that
// must not show, and every layout read as the same six colours (the 16-bit one in the colours
// its 5 and 6 bits hold exactly).
TEST(XSessionTest, PixelsOfEveryLayoutConvertToTheSameColours) {
    using testing_support::XPixelLayout;
    const uint32_t colours[6] = {0x123456, 0xABCDEF, 0x00FF80, 0xFF0000, 0x000000, 0xFFFFFF};
    const uint32_t exact16[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF00FF};
    const bool big = std::endian::native == std::endian::big;
    struct Case {
        const char* name;
        XPixelLayout layout;
    };
    const Case cases[] = {
        // The layout the grab copies word by word on this machine, and the other byte order.
        {"32 bits, this machine's order", {24, 32, 16, big, 0xFF0000, 0xFF00, 0xFF}},
        {"32 bits, the other order", {24, 32, 16, !big, 0xFF0000, 0xFF00, 0xFF}},
        {"32 bits, blue in the high byte", {24, 32, 12, big, 0xFF, 0xFF00, 0xFF0000}},
        {"24 bits packed, least significant first", {24, 24, 12, false, 0xFF0000, 0xFF00, 0xFF}},
        {"24 bits packed, most significant first", {24, 24, 10, true, 0xFF0000, 0xFF00, 0xFF}},
        {"16 bits, 5-6-5", {16, 16, 8, false, 0xF800, 0x7E0, 0x1F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XPixelLayout& layout = c.layout;
        const bool sixteen = layout.bitsPerPixel == 16;
        const uint32_t* wanted = sixteen ? exact16 : colours;
        // Padding and the unused top byte filled with a pattern the colours do not hold.
        std::vector<char> data(static_cast<size_t>(layout.bytesPerLine) * 2, '\x5A');
        const int bytes = layout.bitsPerPixel / 8;
        for (int i = 0; i < 6; ++i) {
            const uint32_t rgb = wanted[i];
            const unsigned long r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
            unsigned long pixel = 0;
            if (sixteen)
                pixel = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
            else
                pixel = (layout.redMask == 0xFF ? r : r << 16) | g << 8 |
                        (layout.blueMask == 0xFF ? b : b << 16) | (bytes == 4 ? 0x5Au << 24 : 0);
            char* at = data.data() + (i / 3) * layout.bytesPerLine + (i % 3) * bytes;
            for (int k = 0; k < bytes; ++k) {
                const int shift = layout.mostSignificantByteFirst ? 8 * (bytes - 1 - k) : 8 * k;
                at[k] = static_cast<char>((pixel >> shift) & 0xFF);
            }
        }
        const ArgbImage image = testing_support::ArgbOfXPixels(data.data(), 3, 2, layout);
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        ASSERT_EQ(image.pixels.size(), 6u);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(image.At(i % 3, i / 3), 0xFF000000u | wanted[i]) << "pixel " << i;
    }
}

TEST(XSessionTest, MovesResizesFocusesAndFindsItsWindows) {
    XSession x;
    if (!x.Connected()) GTEST_SKIP() << x.WhyNot();
    XWindowId window = x.MakeWindow(10, 10, 50, 40, 0xFF0000);
    x.Move(window, 200, 150);
    x.Resize(window, 120, 90);
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(x.Geometry(window, &left, &top, &width, &height));
    EXPECT_EQ(left, 200);
    EXPECT_EQ(top, 150);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 90);
    x.Focus(window);
    EXPECT_EQ(x.FocusedWindow(), window);
    EXPECT_EQ(x.FindWindow("Umbrava test window"), window);
    EXPECT_EQ(x.FindWindow("no such window"), 0u);
    x.MovePointer(230, 170);
    int pointerX = 0, pointerY = 0;
    ASSERT_TRUE(x.PointerPosition(&pointerX, &pointerY));
    EXPECT_EQ(pointerX, 230);
    EXPECT_EQ(pointerY, 170);
}

}  // namespace
