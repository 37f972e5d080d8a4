// TTextureData::Load through the getters, on in-memory texture data.
#include <gtest/gtest.h>

#include "support/printers.h"
#include "texturefixture.h"

namespace {

// Adds one helper to TextureTest; every test here loads through the static getters of TTexture, so
// the images each test puts and the sink's square-texture setting decide what comes back.
class TextureLoadTest : public TextureTest {
protected:
    // Turns on the setting that makes a plain load look for a mask named after the image: with it,
    // "photo.jpg" picks up "photo.mask.png" in the tests below.
    void EnableAutomaticMasks() { TSettingsMap::GetInstance().Set("automergemask", "1"); }
};

// The PNG is tried first, then the JPEG, then the JPEG-2000; the stored name has the extension
// that loaded, and the option text after it.
TEST_F(TextureLoadTest, MissingExtensionIsTriedInOrder) {
    // A one-component 2x2 JPEG-2000, put only as "deep.jp2", so "deep" can be found only by the
    // third extension tried.
    testing_support::Jp2Image jp2;
    jp2.width = 2;
    jp2.height = 2;
    jp2.colorSpace = 2;
    jp2.components.resize(1);
    jp2.components[0].samples = {1, 2, 3, 4};
    // "both" exists as both PNG and JPEG; the expected stored name "both.png" shows the PNG is
    // taken and the JPEG never looked at.
    Put("both.png", SolidPng(2, 2, 0xFF000000u));
    Put("both.jpg", SolidJpeg(2, 2, 7));
    Put("photo.jpg", SolidJpeg(2, 2, 7));
    Put("deep.jp2", testing_support::WriteJp2(jp2));
    struct Case {
        const char* name;
        const char* stored;
    } cases[] = {
        {"both", "both.png"}, {"photo", "photo.jpg"}, {"photo?mipmap", "photo.jpg?mipmap"},
        {"deep", "deep.jp2"}, {"none", nullptr},
    };
    for (const Case& c : cases) {
        std::shared_ptr<TTexture> texture = TTexture::Get(c.name, 0);
        // A null stored name marks a case where no extension finds a file, so the getter must
        // return nothing.
        if (c.stored == nullptr) {
            EXPECT_EQ(texture, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->GetData()->GetImageName(), str(c.stored)) << c.name;
    }

    // A name that already has an extension is not extended.
    Put("x.png.png", SolidPng(2, 2, 0xFF000000u));
    // Only "x.png.png" exists, so a null result shows that "x.png" is looked up as given rather
    // than having ".png" appended.
    EXPECT_EQ(TTexture::Get("x.png", 0), nullptr);
}

// Each option after '?' sets its flag: "slow" sets both kSimple and kLarge, and a comma joins two
// options.
TEST_F(TextureLoadTest, OptionsStayInTheNameAndSetFlags) {
    Put("a.png", SolidPng(4, 4, 0xFF336699u));
    struct Case {
        const char* name;
        uint8_t flags;
    } cases[] = {
        {"a.png?alpha", TTextureData::kHasAlpha},
        {"a.png?mipmap", TTextureData::kMipmaps},
        {"a.png?simple", TTextureData::kSimple},
        {"a.png?slow", TTextureData::kSimple | TTextureData::kLarge},
        {"a.png?alpha,mipmap", TTextureData::kHasAlpha | TTextureData::kMipmaps},
        {"a.png", 0},
    };
    for (const Case& c : cases) {
        // kGetNoAlpha keeps an opaque image from adding kHasAlpha itself, so the expected flags
        // come from the options alone; the name is stored with its options.
        std::shared_ptr<TTexture> texture = TTexture::Get(c.name, TTexture::kGetNoAlpha);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(Flags(texture), c.flags) << c.name;
        EXPECT_EQ(texture->GetData()->GetImageName(), str(c.name));
    }
    // "alpha" takes the choice from the image: an opaque image still has alpha.
    std::shared_ptr<TTexture> decided = TTexture::Get("a.png?alpha", 0);
    EXPECT_EQ(Flags(decided), TTextureData::kHasAlpha);
}

TEST_F(TextureLoadTest, ImageDecidesAlphaWhenAskedTo) {
    Put("opaque.png", SolidPng(2, 2, 0xFF000000u));
    Put("clear.png", SolidPng(2, 2, 0x10000000u, true));
    // With no getter flag the image decides, RGB giving no alpha and RGBA giving alpha;
    // kGetNoAlpha and kGetAlpha override it either way. Each texture is a temporary, so no later
    // line finds one still held.
    EXPECT_FALSE(TTexture::Get("opaque.png", 0)->HasAlpha());
    EXPECT_TRUE(TTexture::Get("clear.png", 0)->HasAlpha());
    EXPECT_FALSE(TTexture::Get("clear.png", TTexture::kGetNoAlpha)->HasAlpha());
    EXPECT_TRUE(TTexture::Get("opaque.png", TTexture::kGetAlpha)->HasAlpha());
}

TEST_F(TextureLoadTest, SurfaceSizeAndTheLargestSide) {
    Put("wide.png", SolidPng(64, 16, 0xFF000000u));
    mSink.mSquareTextures = true;
    std::shared_ptr<TTexture> square = TTexture::Get("wide.png", 0);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->GetData()->GetSurfaceWidth(), 64u);
    EXPECT_EQ(square->GetData()->GetSurfaceHeight(), 64u);
    // A sink wanting square textures pads the 64x16 image into a 64x64 surface, centred: the
    // border is (64 - 16) / 2 = 24.
    EXPECT_EQ(square->GetData()->GetBorderY(), 24);
    EXPECT_EQ(square->GetWidth(), 64);
    EXPECT_EQ(square->GetHeight(), 16);

    // The cursor getter keeps the image's own height, 16, with no border, even though the sink
    // still asks for square textures.
    std::shared_ptr<TTexture> simple = TTexture::GetCursorTexture("wide.png");
    ASSERT_NE(simple, nullptr);
    EXPECT_EQ(simple->GetData()->GetSurfaceHeight(), 16u);
    EXPECT_EQ(simple->GetData()->GetBorderY(), 0);

    mSink.mSquareTextures = false;
    Put("odd.png", SolidPng(100, 60, 0xFF000000u));
    std::shared_ptr<TTexture> odd = TTexture::Get("odd.png", 0);
    ASSERT_NE(odd, nullptr);
    // Without squares each side rounds up to a power of two on its own: 100x60 gives 128x64, with
    // borders (128 - 100) / 2 = 14 and (64 - 60) / 2 = 2.
    EXPECT_EQ(odd->GetData()->GetSurfaceWidth(), 128u);
    EXPECT_EQ(odd->GetData()->GetSurfaceHeight(), 64u);
    EXPECT_EQ(odd->GetData()->GetBorderX(), 14);
    EXPECT_EQ(odd->GetData()->GetBorderY(), 2);

    Put("big.png", SolidPng(1025, 2, 0xFF000000u));
    // A side of 1025 is refused by a plain load; the "slow" option accepts it and gives a surface
    // width of 2048, the next power of two.
    EXPECT_EQ(TTexture::Get("big.png", 0), nullptr);
    std::shared_ptr<TTexture> slow = TTexture::Get("big.png?slow", 0);
    ASSERT_NE(slow, nullptr);
    EXPECT_EQ(slow->GetData()->GetSurfaceWidth(), 2048u);
}

TEST_F(TextureLoadTest, FailedSurfaceStillLoads) {
    Put("a.png", SolidPng(8, 4, 0xFF000000u));
    // Surface creation is made to fail, yet the texture is still returned with its size and name.
    TMemoryTextureData::SetCreateSurfaceFails(true);
    std::shared_ptr<TTexture> texture = TTexture::Get("a.png", 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(Memory(texture)->HasSurface());
    EXPECT_EQ(texture->GetWidth(), 8);
    EXPECT_EQ(texture->GetData()->GetImageName(), str("a.png"));

    // A restore once the device is back makes and fills it.
    TMemoryTextureData::SetCreateSurfaceFails(false);
    // Restore makes the surface once creation succeeds again.
    texture->Restore();
    EXPECT_TRUE(Memory(texture)->HasSurface());
}

// The surface is the decoded image whatever its shape: the rows of the decoder's square buffer
// that the surface has, the clear padding right of and below the image, a mask's red as alpha;
// the same again when the texture is restored after a release.
TEST_F(TextureLoadTest, TheSurfaceIsTheDecodedImage) {
    Put("wide.png", GradientPng(100, 60));
    Put("tall.png", GradientPng(20, 70));
    Put("dot.png", GradientPng(1, 1));
    Put("photo.jpg", SolidJpeg(30, 10, 90));
    struct Case {
        const char* name;
        const char* file;
        const char* mask;
        bool square;
        uint32_t surfaceHeight;
    } cases[] = {
        {"wide.png", "wide.png", "", false, 64},
        {"wide.png", "wide.png", "", true, 128},
        {"wide.png?simple", "wide.png", "", true, 64},
        {"tall.png", "tall.png", "", false, 128},
        {"dot.png", "dot.png", "", true, 1},
        {"wide.png", "wide.png", "tall.png", false, 64},
        {"photo.jpg", "photo.jpg", "", false, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " mask " + c.mask + (c.square ? " square" : ""));
        mSink.mSquareTextures = c.square;
        // Decodes the file with the fixture's own PNG or JPEG decoder, so the expected pixels come
        // from outside the texture code.
        const bool jpeg = std::string(c.file).ends_with(".jpg");
        Decoded image(jpeg ? Decoded::kJpeg : Decoded::kPng);
        jpeg ? Jpeg(c.file, &image) : Png(c.file, &image);
        ASSERT_TRUE(image.ok);
        Decoded mask(Decoded::kPng);
        if (c.mask[0] != '\0') Png(c.mask, &mask);

        std::shared_ptr<TTexture> texture = TTexture::GetWithMask(c.name, c.mask, 0);
        ASSERT_NE(texture, nullptr);
        // Each case is checked twice, as loaded and after a Release and Restore, which must
        // rebuild the same pixels.
        for (bool restored : {false, true}) {
            SCOPED_TRACE(restored ? "restored" : "loaded");
            if (restored) {
                texture->GetData()->Release();
                texture->GetData()->Restore();
            }
            const TMemoryTextureData* data = Memory(texture);
            ASSERT_TRUE(data->HasSurface());
            ASSERT_EQ(data->GetSurfaceWidth(), static_cast<uint32_t>(image.side));
            ASSERT_EQ(data->GetSurfaceHeight(), c.surfaceHeight);
            // The surface keeps the full width of the decoder's square buffer but only its first
            // surfaceHeight rows; e.g. wide.png without squares has 64 rows.
            ASSERT_EQ(data->GetPixels().size(), static_cast<size_t>(image.side) * c.surfaceHeight);
            for (uint32_t y = 0; y < c.surfaceHeight; ++y) {
                for (uint32_t x = 0; x < data->GetSurfaceWidth(); ++x) {
                    uint32_t expected = image.At(x, y);
                    // A mask of the same side replaces the alpha byte with the mask's red: red
                    // 0x40 gives alpha 0x40.
                    if (mask.ok && mask.side == image.side)
                        expected = (expected & 0x00FFFFFFu) | (mask.At(x, y) & 0x00FF0000u) << 8;
                    ASSERT_EQ(data->GetPixel(x, y), expected) << x << "," << y;
                }
            }
        }
    }
}

TEST_F(TextureLoadTest, MaskNamesFallBackAndFail) {
    Put("img.png", SolidPng(8, 8, 0xFF000000u));
    Put("jpgmask.jpg", SolidJpeg(8, 8, 0x80));
    Put("pngmask.png", SolidPng(8, 8, 0xFF400000u));
    Put("badmask.png", "\x89PNG\r\n\x1A\n broken");
    Put("x.png.jpg", SolidJpeg(8, 8, 0x80));
    Put("deep.jp2", "not read");
    struct Case {
        const char* mask;
        const char* stored;  // null: the load fails
        uint8_t alpha;
    } cases[] = {
        {"jpgmask", "jpgmask.jpg", 0x80},
        {"pngmask", "pngmask.png", 0x40},
        {"x.png", nullptr, 0},   // a named mask that is missing fails at once
        {"nomask", nullptr, 0},  // neither fallback exists
        {"badmask.png", nullptr, 0},
        {"deep.jp2", "deep.jp2", 0xFF},  // never decoded, never merged
    };
    // A null stored name means GetWithMask must return nothing.
    for (const Case& c : cases) {
        std::shared_ptr<TTexture> texture = TTexture::GetWithMask("img.png", c.mask, 0);
        if (c.stored == nullptr) {
            EXPECT_EQ(texture, nullptr) << c.mask;
            continue;
        }
        ASSERT_NE(texture, nullptr) << c.mask;
        EXPECT_EQ(texture->GetData()->GetMaskName(), str(c.stored)) << c.mask;
        // Compares alpha within 2 to allow for JPEG rounding: the grey JPEG mask of level 0x80
        // gives about 0x80, the PNG mask's red 0x40 gives 0x40, and the JPEG-2000 mask leaves the
        // image opaque.
        EXPECT_NEAR(static_cast<int>(Memory(texture)->GetPixel(1, 1) >> 24), c.alpha, 2) << c.mask;
    }
}

TEST_F(TextureLoadTest, AutomaticMaskGivesAJpegItsAlpha) {
    Put("photo.jpg", SolidJpeg(8, 8, 200));
    Put("photo.mask.png", SolidPng(8, 8, 0xFF300000u));
    Put("other.jpg", SolidJpeg(8, 8, 200));
    Put("other.mask.png", SolidPng(16, 16, 0xFF300000u));

    std::shared_ptr<TTexture> plain = TTexture::Get("photo.jpg", 0);
    EXPECT_FALSE(plain->HasAlpha());
    // With the setting off, the JPEG has no alpha and its pixels are fully opaque.
    EXPECT_EQ(Memory(plain)->GetPixel(0, 0) >> 24, 0xFFu);
    plain.reset();

    EnableAutomaticMasks();
    std::shared_ptr<TTexture> masked = TTexture::Get("photo.jpg", 0);
    ASSERT_NE(masked, nullptr);
    EXPECT_TRUE(masked->HasAlpha());
    EXPECT_EQ(masked->GetData()->GetMaskName(), str("photo.mask.png"));
    // The mask's red, 0x30, becomes the alpha of every pixel, checked at the last one, (7, 7).
    EXPECT_EQ(Memory(masked)->GetPixel(7, 7) >> 24, 0x30u);

    // A mask of another side is ignored and the load succeeds.
    std::shared_ptr<TTexture> other = TTexture::Get("other.jpg", 0);
    ASSERT_NE(other, nullptr);
    // The 16x16 mask does not match the 8x8 image, so the pixels keep alpha 0xFF.
    EXPECT_EQ(Memory(other)->GetPixel(0, 0) >> 24, 0xFFu);

    // "No alpha" stays without alpha, even with the mask (once the cached one is gone: the
    // choice is not part of the key).
    masked.reset();
    EXPECT_FALSE(TTexture::Get("photo.jpg", TTexture::kGetNoAlpha)->HasAlpha());
}

// An alpha channel the caller forced survives an automatic mask.
TEST_F(TextureLoadTest, ForcedAlphaSurvivesTheAutomaticMask) {
    Put("photo.jpg", SolidJpeg(8, 8, 200));
    Put("photo.mask.png", SolidPng(8, 8, 0xFF300000u));
    Put("own.png", SolidPng(8, 8, 0xFF500000u));
    EnableAutomaticMasks();

    // Alpha forced by kGetAlpha, by the "alpha" option or by an explicit mask stays on with
    // automatic masks enabled.
    std::shared_ptr<TTexture> forced = TTexture::Get("photo.jpg", TTexture::kGetAlpha);
    ASSERT_NE(forced, nullptr);
    EXPECT_TRUE(forced->HasAlpha());
    std::shared_ptr<TTexture> option = TTexture::Get("photo.jpg?alpha", TTexture::kGetMipmap);
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->HasAlpha());
    std::shared_ptr<TTexture> withMask = TTexture::GetWithMask("photo.jpg", "own.png", 0);
    ASSERT_NE(withMask, nullptr);
    EXPECT_TRUE(withMask->HasAlpha());
    // Although "own.png" was named, the stored mask name is the automatic one, "photo.mask.png".
    EXPECT_EQ(withMask->GetData()->GetMaskName(), str("photo.mask.png"));
}

}  // namespace
