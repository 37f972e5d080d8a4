// Pixels in and out of texture surfaces: round trips in every format with the surface bytes the
// rasterizer writes, locks (direct and shadowed), copies bounded by the surface, clearing, copies
// between surfaces, release and restore with the byte counter and the broken state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dxtexturefixture.h"
#include <deque>

#include "foundation/file/fileindex.h"
#include "foundation/file/filemaphandler.h"
#include "platform/texture/memorytexturedata.h"
#include "platform/texture/texture.h"
#include "platform/texture/texturedatasource.h"
#include "port/display/pixelformats.h"
#include "raster/surfaceops.h"

namespace {

using port::control::DeviceSpec;
using port::control::Failure;

// Only the simple and alpha bits are used in these tests, alone or together. MakeData(0) and
// kRenderTarget appear further down.
constexpr uint8_t kSimpleFlags = TTextureData::kSimple;
constexpr uint8_t kAlphaFlags = TTextureData::kHasAlpha;

// Builds each of the four bytes from its own mix of x and y, so neighbouring pixels differ in
// every channel. A format that drops or swaps a channel then shows up in the round trips.
uint32_t Pattern(int x, int y) {
    return static_cast<uint32_t>(0x30 + x * 9 + y * 5) << 24 |
           static_cast<uint32_t>(x * 37 + y * 11) << 16 |
           static_cast<uint32_t>(x * 5 + y * 101) << 8 | static_cast<uint32_t>(x * 71 + y * 3);
}

// Row-major with no padding: pixel (x, y) is at y * width + x. For example (2, 1) in a 37-wide
// image is at index 39.
std::vector<uint32_t> ImagePixels(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = Pattern(x, y);
    return pixels;
}

// Adds a fake display back buffer to the texture fixture. Surfaces that pick "the display's
// format" read it from Record().mBackBuffer.
class DxTexturePixelsTest : public dx_testing::DxTextureTest {
protected:
    // A stand-in back buffer of the format, so that surfaces "in the display's format" get it.
    void DisplayFormatIs(raster::TPixelFormat format) {
        // Makes an 8x8 system-memory offscreen surface in the wanted format and puts it in place
        // of the real back buffer. TearDown or the round-trip loop must put the real one back.
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = 8;
        desc.dwHeight = 8;
        desc.ddpfPixelFormat = port::display::DescribePixelFormat(format);
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        ASSERT_EQ(Record().mDirectDraw->CreateSurface(&desc, &mFakeBack, nullptr), DD_OK);
        Record().mBackBuffer = mFakeBack;
    }
    // Textures are dropped first, while the fake back buffer is still installed. Then the real
    // back buffer is put back into the record before the fake is released.
    void TearDown() override {
        mTextures.clear();
        if (mDisplay != nullptr && mFakeBack != nullptr) {
            Record().mBackBuffer = mDisplay->GetContext()->GetBackBuffer();
            mFakeBack->Release();
        }
        DxTextureTest::TearDown();
    }
    // Is null when no fake is installed. The round-trip loop sets it back to null after releasing
    // it, so TearDown does not release it a second time.
    IDirectDrawSurface7* mFakeBack = nullptr;
};

// SetPixels writes exactly what raster::WritePixels writes, and ReadPixels reads it back as the
// rasterizer reads (alpha 255 without the alpha flag).
TEST_F(DxTexturePixelsTest, RoundTripsInEveryFormatMatchTheRasterizer) {
    // format is the surface format CreateSurface is expected to choose for the given display
    // format and flags. With the alpha flag on an R5G6B5 display, that is A4R4G4B4.
    struct Case {
        raster::TPixelFormat format;
        raster::TPixelFormat display;
        uint8_t flags;
    } cases[] = {
        {raster::TPixelFormat::R5G6B5, raster::TPixelFormat::R5G6B5, kSimpleFlags},
        {raster::TPixelFormat::A4R4G4B4, raster::TPixelFormat::R5G6B5, kSimpleFlags | kAlphaFlags},
        {raster::TPixelFormat::R8G8B8, raster::TPixelFormat::R8G8B8, kSimpleFlags},
        {raster::TPixelFormat::X8R8G8B8, raster::TPixelFormat::X8R8G8B8, kSimpleFlags},
        {raster::TPixelFormat::A8R8G8B8, raster::TPixelFormat::X8R8G8B8, kSimpleFlags | kAlphaFlags},
    };
    const int width = 37, height = 11;
    std::vector<uint32_t> image = ImagePixels(width, height);
    // Each case builds a fresh display and fake back buffer. It ends with the same teardown order
    // TearDown uses.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        ASSERT_TRUE(MakeDisplay(32));
        DisplayFormatIs(c.display);
        TDxTextureData* data = MakeData(c.flags);
        ASSERT_TRUE(data->CreateSurface(width, height, true));
        // Checks that the chosen surface format matches the case before any pixels are compared.
        ASSERT_EQ(port::display::PixelFormatOf(DescOf(data->GetSurface()).ddpfPixelFormat),
                  c.format);
        ASSERT_TRUE(data->SetPixels(width, height, image.data()));

        raster::TSurface expected;
        ASSERT_TRUE(expected.Create(width, height, c.format));
        // The reference bytes come from the rasterizer writing the same image into a plain surface
        // of the same format.
        raster::WritePixels(expected, raster::SurfaceRect(expected), image.data(), width);
        DDSURFACEDESC2 locked{};
        locked.dwSize = sizeof locked;
        ASSERT_EQ(data->GetSurface()->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
        for (int y = 0; y < height; ++y) {
            // Only width * BytesPerPixel bytes of each row are compared. The locked pitch may be
            // wider than the reference row, and the padding is not defined.
            ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(locked.lpSurface) + y * locked.lPitch,
                                  expected.Row(y), width * expected.BytesPerPixel()),
                      0)
                << "row " << y;
        }
        data->GetSurface()->Unlock(nullptr);

        // wanted is what the rasterizer reads back from its own surface. For a format without
        // alpha, this includes alpha 255.
        std::vector<uint32_t> back(image.size()), wanted(image.size());
        ASSERT_TRUE(data->ReadPixels(width, height, back.data()));
        raster::ReadPixels(expected, raster::SurfaceRect(expected), wanted.data(), width);
        EXPECT_EQ(back, wanted);
        // Same steps as TearDown, in the same order: drop textures, restore the real back buffer,
        // release the fake and null it, then drop the display.
        mTextures.clear();
        Record().mBackBuffer = mDisplay->GetContext()->GetBackBuffer();
        mFakeBack->Release();
        mFakeBack = nullptr;
        mDisplay.reset();
    }
}

// Input alpha is zero. Because the alpha flag is missing, the stored A8R8G8B8 pixel must come out
// as 0xFF102030.
TEST_F(DxTexturePixelsTest, WithoutTheAlphaFlagEveryAlphaBitIsSet) {
    ASSERT_TRUE(MakeDisplay(32));
    DisplayFormatIs(raster::TPixelFormat::A8R8G8B8);
    TDxTextureData* data = MakeData(kSimpleFlags);
    ASSERT_TRUE(data->CreateSurface(4, 4, false));
    std::vector<uint32_t> in(16, 0x00102030), out(16);
    ASSERT_TRUE(data->SetPixels(4, 4, in.data()));
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(data->Lock(&pixels, &pitch));
    EXPECT_EQ(pixels[0], 0xFF102030u);
    data->Unlock();
}

// No fake back buffer here, so the 32-bit display's own format applies.
TEST_F(DxTexturePixelsTest, LockOfA8R8G8B8IsTheSurfaceMemoryWithPitchInPixels) {
    ASSERT_TRUE(MakeDisplay(32));
    TDxTextureData* data = MakeData(kSimpleFlags | kAlphaFlags);
    ASSERT_TRUE(data->CreateSurface(100, 20, true));
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(data->Lock(&pixels, &pitch));
    // 100 pixels would need 400 bytes. The fake device pads rows to 448 bytes, so the pitch in
    // pixels is 448 / 4 = 112.
    EXPECT_EQ(pitch, 112);  // rows padded to 448 bytes
    // (5, 3) is element 3 * 112 + 5 = 341 of the locked memory. SurfaceImage must find the same
    // pixel at (5, 3).
    pixels[3 * pitch + 5] = 0x80112233;
    data->Unlock();
    port::control::Image image = port::control::SurfaceImage(data->GetSurface());
    EXPECT_EQ(image.At(5, 3), 0x80112233u);
    // Locked and unlocked directly: no pixel copy in between.
    EXPECT_FALSE(data->IsMadeByD3DX());
}

TEST_F(DxTexturePixelsTest, LockOf16BitsHandsOutAShadowWrittenBackOnUnlock) {
    // On a 16-bit display the lock gives out a 32-bit shadow. Its pitch equals the width, 8, with
    // no padding.
    ASSERT_TRUE(MakeDisplay(16));
    TDxTextureData* data = MakeData(kSimpleFlags);
    ASSERT_TRUE(data->CreateSurface(8, 4, true));
    std::vector<uint32_t> image = ImagePixels(8, 4);
    ASSERT_TRUE(data->SetPixels(8, 4, image.data()));
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(data->Lock(&pixels, &pitch));
    EXPECT_EQ(pitch, 8);
    // R5G6B5 read back: top bits of each channel, low bits zero, alpha 255.
    uint32_t p = image[1 * 8 + 2];
    // Keeps the top 5 red, 6 green and 5 blue bits of the source pixel and sets alpha to 255. This
    // is what an R5G6B5 round trip keeps.
    uint32_t wanted = 0xFF000000u | (p & 0x00F80000u) | (p & 0x0000FC00u) | (p & 0x000000F8u);
    EXPECT_EQ(pixels[1 * pitch + 2], wanted);
    pixels[2 * pitch + 3] = 0xFFFF0000;
    data->Unlock();
    std::vector<uint32_t> back(32);
    ASSERT_TRUE(data->ReadPixels(8, 4, back.data()));
    // Red 0xFF loses its low three bits in R5G6B5, giving 0xF8. So 0xFFFF0000 comes back as
    // 0xFFF80000.
    EXPECT_EQ(back[2 * 8 + 3], 0xFFF80000u);
    EXPECT_EQ(back[1 * 8 + 2], wanted);
}

TEST_F(DxTexturePixelsTest, ShadowOfAD3DXTextureIsWrittenBackThroughTheConversion) {
    ASSERT_TRUE(MakeDisplay(16));
    TDxTextureData* data = MakeData(kAlphaFlags);
    ASSERT_TRUE(data->CreateSurface(16, 16, false));
    ASSERT_TRUE(data->IsMadeByD3DX());
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(data->Lock(&pixels, &pitch));
    pixels[0] = 0x80FF8040;
    // Logging starts just before Unlock, so the count only covers the write-back. Zero D3DX loads
    // means it did not go through D3DXLoadTextureFromMemory, and the texture stays D3DX-made.
    port::control::KeepCallLog(true);
    data->Unlock();
    EXPECT_EQ(CountCalls("D3DXLoadTextureFromMemory"), 0);
    EXPECT_TRUE(data->IsMadeByD3DX());
    std::vector<uint32_t> back(256);
    ASSERT_TRUE(data->ReadPixels(16, 16, back.data()));
    // Red 0xFF comes back as 0xF0, while 0x80, 0x80 and 0x40 are kept. This fits channels cut to
    // their top four bits on the way back.
    EXPECT_EQ(back[0], 0x80F08040u);
}

// Copies never pass the surface: an upload larger than the texture D3DX capped, and a read
// larger than the surface, which gives transparent black beyond it.
TEST_F(DxTexturePixelsTest, CopiesStayInsideTheSurface) {
    // The device limit is lowered to 1024, so a 2048-square request is capped at creation.
    DeviceSpec device = port::control::DefaultDevice();
    device.maxTextureWidth = device.maxTextureHeight = 1024;
    ASSERT_TRUE(MakeDisplay(32, device));
    TDxTextureData* capped = MakeData(kAlphaFlags);
    ASSERT_TRUE(capped->CreateSurface(2048, 2048, false));
    // The D3DX path caps the size to the device limit instead of failing.
    EXPECT_EQ(capped->GetSurfaceWidth(), 1024u);
    std::vector<uint32_t> big(2048u * 2048u, 0xFF336699);
    // The 2048-square upload goes into the 1024 surface. It must succeed and copy only what fits.
    EXPECT_TRUE(capped->SetPixels(2048, 2048, big.data()));
    // The same through the locking path.
    TDxTextureData* simple = MakeData(kSimpleFlags | kAlphaFlags);
    ASSERT_TRUE(simple->CreateSurface(16, 16, false));
    // The same oversized upload into a 16x16 surface through the locking path.
    EXPECT_TRUE(simple->SetPixels(2048, 2048, big.data()));

    std::vector<uint32_t> in = ImagePixels(16, 16);
    ASSERT_TRUE(simple->SetPixels(16, 16, in.data()));
    // Prefilled with a non-zero value. If the read left the outer pixels untouched, the zero check
    // below would fail.
    std::vector<uint32_t> out(32 * 32, 0xDEADBEEF);
    ASSERT_TRUE(simple->ReadPixels(32, 32, out.data()));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Inside 16x16 the pixels must be the input. Beyond it, on the right or below, they
            // must be 0, transparent black.
            const uint32_t expected = x < 16 && y < 16 ? in[y * 16 + x] : 0u;
            ASSERT_EQ(out[y * 32 + x], expected) << x << "," << y;
        }
    }
}

// The shadow of a lock takes the memory an earlier shadow of its size left: the second lock must
// hand out the surface's pixels, not what the first lock's caller wrote into its copy.
TEST_F(DxTexturePixelsTest, AShadowHoldsTheSurfaceNotWhatAnEarlierShadowHeld) {
    ASSERT_TRUE(MakeDisplay(16));
    TDxTextureData* data = MakeData(kSimpleFlags);
    // 256 * 256 pixels * 4 bytes is 262144 bytes, the 256 KiB shadow.
    ASSERT_TRUE(data->CreateSurface(256, 256, true));  // a shadow of 256 KiB
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(data->Lock(&pixels, &pitch));
    ASSERT_EQ(pitch, 256);
    // The shadow is filled white, and Unlock writes it back. The next SetPixels then overwrites
    // the surface, so white must not come back from the second lock.
    std::fill_n(pixels, 256 * 256, 0xFFFFFFFFu);
    data->Unlock();

    std::vector<uint32_t> image = ImagePixels(256, 256);
    ASSERT_TRUE(data->SetPixels(256, 256, image.data()));
    std::vector<uint32_t> wanted(256 * 256);
    ASSERT_TRUE(data->ReadPixels(256, 256, wanted.data()));
    ASSERT_TRUE(data->Lock(&pixels, &pitch));
    // wanted is read through ReadPixels. A lock that reused the old shadow memory without
    // refilling it would hand out white here.
    EXPECT_TRUE(std::equal(wanted.begin(), wanted.end(), pixels));
    data->Unlock();
}

TEST_F(DxTexturePixelsTest, WithoutASurfacePixelsAndLocksAreRefused) {
    // No CreateSurface is called, so the data has no surface.
    TDxTextureData* data = MakeData(0);
    uint32_t pixel = 0;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    EXPECT_FALSE(data->SetPixels(1, 1, &pixel));
    EXPECT_FALSE(data->ReadPixels(1, 1, &pixel));
    EXPECT_FALSE(data->Lock(&pixels, &pitch));
    // Unlock, Clear and CopyRect have no result to check. They are called here only to show they
    // return without a surface.
    data->Unlock();
    data->Clear();
    data->CopyRect(0, 0, nullptr, nullptr);
}

TEST_F(DxTexturePixelsTest, ClearRestoresALostSurfaceAndFillsAgain) {
    ASSERT_TRUE(MakeDisplay(32));
    TDxTextureData* data = MakeData(kSimpleFlags | kAlphaFlags);
    ASSERT_TRUE(data->CreateSurface(8, 8, false));
    std::vector<uint32_t> image = ImagePixels(8, 8);
    ASSERT_TRUE(data->SetPixels(8, 8, image.data()));
    port::control::KeepCallLog(true);
    // Only the first Blt fails as lost. Clear restores the surface once and then fills again,
    // giving two Blt calls.
    port::control::InjectFailure("Blt", DDERR_SURFACELOST, 1);
    data->Clear();
    EXPECT_EQ(CountCalls("Restore"), 1);
    EXPECT_EQ(CountCalls("Blt"), 2);
    std::vector<uint32_t> back(64, 7);
    ASSERT_TRUE(data->ReadPixels(8, 8, back.data()));
    // Prefilled with 7, so all zeros proves the second fill reached the surface.
    EXPECT_EQ(back, std::vector<uint32_t>(64, 0u));
}

TEST_F(DxTexturePixelsTest, CopyRectIntoATextureAndItsFailures) {
    ASSERT_TRUE(MakeDisplay(32));
    TDxTextureData* source = MakeData(kSimpleFlags | kAlphaFlags);
    ASSERT_TRUE(source->CreateSurface(8, 8, false));
    std::vector<uint32_t> image = ImagePixels(8, 8);
    ASSERT_TRUE(source->SetPixels(8, 8, image.data()));
    // Makes TTexture::Create build its data as TDxTextureData. It is reset just after, so later
    // textures use the default maker.
    SetTextureDataMaker([]() -> std::unique_ptr<TTextureData> {
        return std::make_unique<TDxTextureData>();
    });
    auto target = TTexture::Create(16, 16, true);
    SetTextureDataMaker(nullptr);
    auto* into = dynamic_cast<TDxTextureData*>(target->GetData());
    ASSERT_NE(into, nullptr);
    ASSERT_NE(into->GetSurface(), nullptr);
    // The target starts cleared, so only the copied pixels differ from zero.
    into->Clear();

    // A 4x4 source rectangle from (2, 2) up to but not including (6, 6).
    TRect from{2, 2, 6, 6};
    source->CopyRect(4, 5, &from, target);
    std::vector<uint32_t> back(256);
    ASSERT_TRUE(into->ReadPixels(16, 16, back.data()));
    // Source (2, 2) lands at (4, 5). Source (5, 5) lands at (4 + 3, 5 + 3) = (7, 8), which is
    // checked next.
    EXPECT_EQ(back[5 * 16 + 4], image[2 * 8 + 2]);
    EXPECT_EQ(back[8 * 16 + 7], image[5 * 8 + 5]);

    // A lost surface marks the display broken.
    port::control::InjectFailure("BltFast", DDERR_SURFACELOST, 1);
    source->CopyRect(0, 0, nullptr, target);
    EXPECT_TRUE(mDisplay->IsBroken());
    mDisplay->SetBroken(false);

    // Any other refusal copies through GDI, clipped, and is logged only once.
    into->Clear();
    // Both BltFast calls are refused with a reason other than a lost surface, so both copies take
    // the GDI path.
    port::control::InjectFailure("BltFast", DDERR_INVALIDRECT, 2);
    source->CopyRect(12, 12, nullptr, target);
    source->CopyRect(12, 12, nullptr, target);
    ASSERT_TRUE(into->ReadPixels(16, 16, back.data()));
    // 8x8 placed at (12, 12) is clipped to the 16x16 target's 4x4 corner. (15, 15) therefore holds
    // source (3, 3).
    EXPECT_EQ(back[12 * 16 + 12], image[0]);
    EXPECT_EQ(back[15 * 16 + 15], image[3 * 8 + 3]);
    int dxLines = 0;
    // Counts log lines that start with "DX Error:". The two refusals may add at most one.
    for (const std::string& line : LogLines()) dxLines += line.rfind("DX Error:", 0) == 0;
    EXPECT_LE(dxLines, 1);
    EXPECT_FALSE(mDisplay->IsBroken());

    // A texture without a surface as the target marks broken (past the throttle).
    into->Release();
    // Moves the control clock forward so this failure is not held back by the throttle.
    port::control::SetTime(100000 + 1000);
    source->CopyRect(0, 0, nullptr, target);
    EXPECT_TRUE(mDisplay->IsBroken());
}

TEST_F(DxTexturePixelsTest, ReleasingA256SquareOfPitch1024Lowers262144Bytes) {
    ASSERT_TRUE(MakeDisplay(32));
    TDxTextureData* data = MakeData(kSimpleFlags | kAlphaFlags);
    ASSERT_TRUE(data->CreateSurface(256, 256, false));
    // 256 pixels of 4 bytes give a 1024-byte pitch. 256 rows of that make 262144 bytes.
    EXPECT_EQ(DescOf(data->GetSurface()).lPitch, 1024);
    uint64_t before = Record().mTextureBytes;
    EXPECT_GE(before, 262144u);
    data->Release();
    EXPECT_EQ(data->GetSurface(), nullptr);
    // Release must lower the byte counter by exactly the surface's pitch times its height.
    EXPECT_EQ(before - Record().mTextureBytes, 262144u);
    // The destructor takes off the rest.
    TDxTextureData* target = MakeData(TTextureData::kRenderTarget);
    ASSERT_TRUE(target->CreateSurface(64, 64, false));
    EXPECT_GT(Record().mTextureBytes, 0u);
    mTextures.clear();
    EXPECT_EQ(Record().mTextureBytes, 0u);
}

// Registers in-memory files for Restore to load from. TearDown registers each name again with no
// data.
class DxTextureRestoreTest : public DxTexturePixelsTest {
protected:
    void TearDown() override {
        for (const std::string& name : mFiles) RegisterMemoryFile(name.c_str(), nullptr, 0);
        DxTexturePixelsTest::TearDown();
    }
    void Put(const std::string& name, const std::string& bytes) {
        mBlocks.push_back(bytes);
        mFiles.push_back(name);
        RegisterMemoryFile(name.c_str(), mBlocks.back().data(),
                           static_cast<uint32_t>(mBlocks.back().size()));
    }
    std::vector<std::string> mFiles;
    // A deque keeps earlier strings in place when new ones are pushed. The data pointers given to
    // RegisterMemoryFile stay valid until TearDown.
    std::deque<std::string> mBlocks;
};

TEST_F(DxTextureRestoreTest, EmptyTextureComesBackClearedOrMarksBroken) {
    ASSERT_TRUE(MakeDisplay(32));
    TDxTextureData* data = MakeData(kSimpleFlags | kAlphaFlags);
    ASSERT_TRUE(data->CreateSurface(32, 16, false));
    data->Release();
    data->Restore();
    ASSERT_NE(data->GetSurface(), nullptr);
    EXPECT_FALSE(mDisplay->IsBroken());

    data->Release();
    // CreateSurface and D3DXCreateTexture are both refused, so neither way can remake the surface.
    // Restore must log the size and mark the display broken.
    port::control::InjectFailure("CreateSurface", Failure{static_cast<uint32_t>(E_OUTOFMEMORY), -1, 0, nullptr});
    port::control::InjectFailure("D3DXCreateTexture", E_OUTOFMEMORY, 1);
    data->Restore();
    EXPECT_TRUE(Logged("TDxTextureData::Restore: Failed to restore 32x16 texture (32,16)"));
    EXPECT_TRUE(mDisplay->IsBroken());
}

TEST_F(DxTextureRestoreTest, FromAFileGoneOrBroken) {
    ASSERT_TRUE(MakeDisplay(32));
    // A file that exists but does not decode.
    Put("gone.png", "not a png at all");
    // The file is found with the "?simple" suffix and without its extension. The last two checks
    // show that "other" is not found either alone or with a suffix that names an existing file.
    EXPECT_TRUE(ImageFileExists("gone.png?simple"));
    EXPECT_TRUE(ImageFileExists("gone"));
    EXPECT_FALSE(ImageFileExists("other"));
    EXPECT_FALSE(ImageFileExists("other.png?gone.png"));

    // Restore of a name whose file no longer exists: logged, not broken.
    struct Named : TDxTextureData {
        // Sets the names Restore loads from, fields a derived class can reach.
        void Name(const char* image, const char* mask) {
            mImageName = image;
            mMaskName = mask;
        }
    };
    auto named = std::make_unique<Named>();
    named->Name("missing.png", "");
    named->Restore();
    EXPECT_TRUE(Logged("TDxTextureData::Restore: Failed to restore from file missing.png."));
    EXPECT_FALSE(mDisplay->IsBroken());

    // A file that exists but fails: broken (throttled).
    named->Name("gone.png", "");
    // gone.png exists but its bytes are not an image. Unlike the missing file, this marks the
    // display broken.
    named->Restore();
    EXPECT_TRUE(Logged("TDxTextureData::Restore: Failed to restore from file gone.png."));
    EXPECT_TRUE(mDisplay->IsBroken());

    // Image and mask: broken only when both exist.
    mDisplay->SetBroken(false);
    // The image exists and the mask does not, so the failure is only logged.
    named->Name("gone.png", "nomask.png");
    named->Restore();
    EXPECT_TRUE(Logged("TDxTextureData::Restore: Failed to restore from file gone.png and nomask.png."));
    EXPECT_FALSE(mDisplay->IsBroken());
}

// The display's data is found behind every texture that has it, whatever its exact type.
TEST(DxTextureDataTest, FoundBehindTexturesOfEveryKind) {
    struct Derived : TDxTextureData {};
    TDxTextureData display;
    Derived derived;
    TMemoryTextureData memory;
    // Null gives null, and a derived type gives its TDxTextureData base. Memory texture data,
    // which is not display data, gives null.
    EXPECT_EQ(AsDxTextureData(nullptr), nullptr);
    EXPECT_EQ(AsDxTextureData(&display), &display);
    EXPECT_EQ(AsDxTextureData(&derived), static_cast<TDxTextureData*>(&derived));
    EXPECT_EQ(AsDxTextureData(&memory), nullptr);
}

}  // namespace
