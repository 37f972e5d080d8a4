// Textures whose PNG waits to be decoded (TTexture::kGetDeferred): the same texture as a full
// load once anything needs its pixels, and no pixels drawn, locked or copied before that.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/draw/drawspec.h"
#include "support/logcapture.h"
#include "texturefixture.h"

namespace {

class TextureDeferredTest : public TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        // Nothing another test left waiting may be taken for this test's.
        while (TTexture::DecodeOnePending()) {
        }
    }

    // What a texture shows of itself.
    struct Look {
        int width, height;
        uint8_t flags;
        std::string name;
        int32_t borderX, borderY;
        uint32_t surfaceWidth, surfaceHeight;
        std::vector<uint32_t> pixels;
        bool operator==(const Look&) const = default;
    };
    static Look LookOf(const std::shared_ptr<TTexture>& texture) {
        const TTextureData* data = texture->GetData();
        return {texture->GetWidth(),      texture->GetHeight(),       data->GetFlags(),
                data->GetImageName().c_str(), data->GetBorderX(),     data->GetBorderY(),
                data->GetSurfaceWidth(),  data->GetSurfaceHeight(),
                {Memory(texture)->GetPixels().begin(), Memory(texture)->GetPixels().end()}};
    }
};

// Every shape the loader knows: before its first use a waiting texture has the full load's
// size, flags, name and borders and no surface; once locked it is the full load, pixel for pixel.
TEST_F(TextureDeferredTest, AWaitingTextureIsTheFullLoadOnceLocked) {
    Put("rgba.png", GradientPng(100, 60));
    Put("opaque.png", SolidPng(64, 16, 0xFF336699u));
    Put("clear.png", SolidPng(3, 5, 0x10203040u, true));
    Put("bare.png", GradientPng(8, 8));
    struct Case {
        const char* name;
        int flags;
        bool square;
    } cases[] = {
        {"rgba.png", 0, false},        {"rgba.png", 0, true},
        {"opaque.png", 0, true},       {"opaque.png", TTexture::kGetAlpha, false},
        {"clear.png", TTexture::kGetNoAlpha, false}, {"clear.png?mipmap", 0, true},
        {"rgba.png?simple", 0, true},  {"bare", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.square ? " square" : ""));
        mSink.mSquareTextures = c.square;
        std::shared_ptr<TTexture> full = TTexture::Get(c.name, c.flags);
        ASSERT_NE(full, nullptr);
        const Look expected = LookOf(full);
        full.reset();  // the key is free again

        std::shared_ptr<TTexture> waiting = TTexture::Get(c.name, c.flags | TTexture::kGetDeferred);
        ASSERT_NE(waiting, nullptr);
        EXPECT_TRUE(waiting->IsDecodePending());
        EXPECT_FALSE(Memory(waiting)->HasSurface());
        EXPECT_EQ(waiting->GetWidth(), expected.width);
        EXPECT_EQ(waiting->GetHeight(), expected.height);
        EXPECT_EQ(waiting->GetData()->GetFlags(), expected.flags);
        EXPECT_EQ(waiting->HasAlpha(), (expected.flags & TTextureData::kHasAlpha) != 0);
        EXPECT_EQ(waiting->GetData()->GetImageName(), str(expected.name.c_str()));
        EXPECT_EQ(waiting->GetData()->GetBorderX(), expected.borderX);
        EXPECT_EQ(waiting->GetData()->GetBorderY(), expected.borderY);

        uint32_t* pixels = nullptr;
        int pitch = 0;
        ASSERT_TRUE(waiting->Lock(&pixels, &pitch));
        waiting->Unlock();
        EXPECT_FALSE(waiting->IsDecodePending());
        EXPECT_EQ(LookOf(waiting), expected);
    }
}

// Each way of reaching the pixels decodes them first: drawn, bound to the renderer, locked,
// copied from, copied into, and the allocated size (the surface's borders).
TEST_F(TextureDeferredTest, EveryUseOfThePixelsDecodesThemFirst) {
    mSink.mSquareTextures = true;
    Put("p.png", GradientPng(20, 10));
    Put("target.png", SolidPng(32, 32, 0xFF000000u));
    std::shared_ptr<TTexture> full = TTexture::Get("p.png", 0);
    const Look expected = LookOf(full);
    full.reset();

    TRenderer* renderer = TRenderer::GetInstance();
    struct Use {
        const char* what;
        std::function<void(const std::shared_ptr<TTexture>&)> run;
    } uses[] = {
        {"drawn",
         [&](const std::shared_ptr<TTexture>& t) {
             ASSERT_TRUE(renderer->BeginDraw(false));
             ASSERT_TRUE(renderer->Begin2d());
             t->Draw(TDrawSpec());
             renderer->End2d();
             renderer->EndDraw(0);
         }},
        {"bound", [&](const std::shared_ptr<TTexture>& t) { renderer->SetTexture(t); }},
        {"bound by move",
         [&](const std::shared_ptr<TTexture>& t) { renderer->SetTexture(std::shared_ptr(t)); }},
        {"locked",
         [](const std::shared_ptr<TTexture>& t) {
             uint32_t* pixels = nullptr;
             int pitch = 0;
             ASSERT_TRUE(t->Lock(&pixels, &pitch));
             t->Unlock();
         }},
        {"copied from",
         [](const std::shared_ptr<TTexture>& t) {
             t->CopyRectTo(0, 0, nullptr, TTexture::Get("target.png", 0));
         }},
        {"copied into",
         [](const std::shared_ptr<TTexture>& t) {
             TTexture::Get("target.png", 0)->CopyRectTo(0, 0, nullptr, t);
         }},
        {"allocated size asked",
         [](const std::shared_ptr<TTexture>& t) {
             int width = 0;
             int height = 0;
             t->GetAllocatedSize(&width, &height);
             EXPECT_EQ(width, 32);
             EXPECT_EQ(height, 32);
         }},
    };
    for (const Use& use : uses) {
        SCOPED_TRACE(use.what);
        std::shared_ptr<TTexture> texture = TTexture::Get("p.png", TTexture::kGetDeferred);
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->IsDecodePending());
        use.run(texture);
        EXPECT_FALSE(texture->IsDecodePending());
        ASSERT_TRUE(Memory(texture)->HasSurface());
        if (std::string(use.what) != "copied into") {
            EXPECT_EQ(LookOf(texture), expected);
        }
        renderer->SetTexture(nullptr);
    }
    // A draw that binds the texture binds it with its pixels: the sink saw it after the decode.
    ASSERT_FALSE(mSink.mDraws.empty());
    EXPECT_NE(mSink.mDraws[0].vertices[2].u, 0.0f);
}

TEST_F(TextureDeferredTest, TheOldestLiveWaitingTextureIsDecodedFirst) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        Put(name, GradientPng(4, 4));
    std::shared_ptr<TTexture> a = TTexture::Get("a.png", TTexture::kGetDeferred);
    std::shared_ptr<TTexture> b = TTexture::Get("b.png", TTexture::kGetDeferred);
    std::shared_ptr<TTexture> c = TTexture::Get("c.png", TTexture::kGetDeferred);
    std::shared_ptr<TTexture> d = TTexture::Get("d.png", TTexture::kGetDeferred);
    // A second getter of a waiting texture finds it as it is, and it waits once.
    EXPECT_EQ(TTexture::Get("d.png", 0), d);
    EXPECT_TRUE(d->IsDecodePending());
    a.reset();
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(b->Lock(&pixels, &pitch));
    b->Unlock();

    ASSERT_TRUE(TTexture::DecodeOnePending());
    EXPECT_FALSE(c->IsDecodePending());
    EXPECT_TRUE(d->IsDecodePending());
    ASSERT_TRUE(TTexture::DecodeOnePending());
    EXPECT_FALSE(d->IsDecodePending());
    EXPECT_EQ(Memory(d)->GetPixel(3, 3), 0x18030306u);
    EXPECT_FALSE(TTexture::DecodeOnePending());
}

// The header reads but the image data does not: the full load gives no texture; the waiting one
// keeps its size and, once needed, draws nothing (a cleared surface), and the log names it.
TEST_F(TextureDeferredTest, ImageDataThatDoesNotDecodeGivesAClearedSurface) {
    testing_support::LogCapture log;
    std::string damaged = GradientPng(8, 8);
    // A byte of the image data (IEND and the image data's checksum are the last 16 bytes).
    damaged[damaged.size() - 20] = static_cast<char>(damaged[damaged.size() - 20] ^ 0x55);
    Put("deferred_damaged.png", damaged);
    EXPECT_EQ(TTexture::Get("deferred_damaged.png", 0), nullptr);

    std::shared_ptr<TTexture> texture = TTexture::Get("deferred_damaged.png", TTexture::kGetDeferred);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 8);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->Lock(&pixels, &pitch));
    texture->Unlock();
    EXPECT_FALSE(texture->IsDecodePending());
    EXPECT_EQ(texture->GetWidth(), 8);
    EXPECT_EQ(texture->GetHeight(), 8);
    EXPECT_EQ(texture->GetData()->GetImageName(), str("deferred_damaged.png"));
    for (uint32_t pixel : Memory(texture)->GetPixels())
        ASSERT_EQ(pixel, 0u);
    std::string text;
    for (const std::string& message : log.Messages())
        text += message;
    EXPECT_NE(text.find("deferred_damaged.png"), std::string::npos) << text;
}

// What a header already refuses is refused as by the full load; a JPEG, and a texture with a
// mask, load in full.
TEST_F(TextureDeferredTest, OnlyAPngWithoutAMaskWaits) {
    Put("big.png", SolidPng(1025, 2, 0xFF000000u));
    Put("gif.png", "GIF89a this is not a PNG file at all");
    Put("photo.jpg", SolidJpeg(4, 4, 9));
    Put("img.png", SolidPng(4, 4, 0xFF000000u));
    Put("mask.png", SolidPng(4, 4, 0xFF808080u));
    for (const char* name : {"big.png", "gif.png", "missing.png", "missing"})
        EXPECT_EQ(TTexture::Get(name, TTexture::kGetDeferred), nullptr) << name;
    std::shared_ptr<TTexture> slow = TTexture::Get("big.png?slow", TTexture::kGetDeferred);
    ASSERT_NE(slow, nullptr);
    EXPECT_TRUE(slow->IsDecodePending());

    std::shared_ptr<TTexture> photo = TTexture::Get("photo.jpg", TTexture::kGetDeferred);
    ASSERT_NE(photo, nullptr);
    EXPECT_FALSE(photo->IsDecodePending());
    EXPECT_TRUE(Memory(photo)->HasSurface());
    std::shared_ptr<TTexture> masked = TTexture::GetWithMask("img.png", "mask.png", 0);
    ASSERT_NE(masked, nullptr);
    EXPECT_FALSE(masked->IsDecodePending());
}

// A device loss and its restore leave a waiting texture waiting (it has no surface to give up
// or make again); its first use still decodes it.
TEST_F(TextureDeferredTest, ADeviceLossLeavesAWaitingTextureWaiting) {
    Put("a.png", SolidPng(4, 2, 0xFF112233u));
    std::shared_ptr<TTexture> texture = TTexture::Get("a.png", TTexture::kGetDeferred);
    ASSERT_NE(texture, nullptr);
    mManager.ReleaseAll();
    mManager.RestoreAll();
    EXPECT_TRUE(texture->IsDecodePending());
    EXPECT_FALSE(Memory(texture)->HasSurface());
    uint32_t* pixels = nullptr;
    int pitch = 0;
    ASSERT_TRUE(texture->Lock(&pixels, &pitch));
    EXPECT_EQ(pixels[0], 0xFF112233u);
    texture->Unlock();
    // Once decoded, a loss and a restore load it again as any texture.
    mManager.ReleaseAll();
    EXPECT_FALSE(Memory(texture)->HasSurface());
    mManager.RestoreAll();
    EXPECT_EQ(Memory(texture)->GetPixel(3, 1), 0xFF112233u);
}

}  // namespace
