// The game's own screens (the game screen from the built game folder and the dialogs its panel
// buttons open) drawn on the headless display twice: once as every frame draws, each window's
// drawing heard by the display as one call on the way in and one on the way out, and the screen
// rectangles kept from the frame before; once the plain way, through a sink that hears those as
// the separate calls (the clip saved, the viewport set; the clip taken back, the viewport set
// again) with every window's rectangle worked out anew. The back buffer must come out the same,
// byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/displayrecord.h"
#include "platform/display/displaysink.h"
#include "platform/display/dxcontext.h"
#include "platform/draw/renderer.h"
#include "platform/platformdata.h"
#include "port/display/ddraw.h"
#include "screens/gamearea.h"
#include "support/logcapture.h"
#include "support/playscreenfixture.h"
#include "support/surfacebytes.h"
#include "ui/modalwindow.h"

namespace {

using testing_support::PlayScreenTest;

// Passes every call on to the display's sink but the window calls, which it leaves to the
// sink's defaults: the display hears PushState, SetViewport and PopState one by one.
class TOneByOneSink : public TRenderSink {
public:
    bool BeginFrame(bool keep) override { return mDisplay->BeginFrame(keep); }
    void EndFrame(uint32_t argument) override { mDisplay->EndFrame(argument); }
    bool Begin2d() override { return mDisplay->Begin2d(); }
    void End2d() override { mDisplay->End2d(); }
    bool NeedsSquareTextures() override { return mDisplay->NeedsSquareTextures(); }
    void SetTexture(const std::shared_ptr<TTexture>& texture) override {
        mDisplay->SetTexture(texture);
    }
    void SetBlendMode(int32_t mode) override { mDisplay->SetBlendMode(mode); }
    void DrawVertices(int primitive, const TVertexBatch& batch) override {
        mDisplay->DrawVertices(primitive, batch);
    }
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int32_t mode) override {
        return mDisplay->BeginRenderTarget(texture, mode);
    }
    void EndRenderTarget() override { mDisplay->EndRenderTarget(); }
    void FillRect(const TRect& rect, const TVec4& colour,
                  const std::shared_ptr<TTexture>& texture) override {
        mDisplay->FillRect(rect, colour, texture);
    }
    bool Begin3d() override { return mDisplay->Begin3d(); }
    void End3d() override { mDisplay->End3d(); }
    void SetFiltering(bool linear) override { mDisplay->SetFiltering(linear); }
    void SetCullMode(int32_t mode) override { mDisplay->SetCullMode(mode); }
    void SetOption(const str& key, const str& value) override { mDisplay->SetOption(key, value); }
    bool SetViewport(const TRect& rect) override {
        ++mWindowCalls;
        return mDisplay->SetViewport(rect);
    }
    TRect GetClipRect() override { return mDisplay->GetClipRect(); }
    bool PushState(const TRect& rect) override {
        ++mWindowCalls;
        return mDisplay->PushState(rect);
    }
    int32_t PopState() override {
        ++mWindowCalls;
        return mDisplay->PopState();
    }
    bool IsPresentDone() override { return mDisplay->IsPresentDone(); }

    int mWindowCalls = 0;

private:
    TRenderSink* mDisplay = GetDisplayRenderSink();
};

class FramePixelsTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        UseBuiltGame(GAME_FOLDER);
        Start("DoModal('scripts/game.lua')");
        ASSERT_EQ(Top(), "game");
        // The loading window's bar moves with every frame it draws: the world made first.
        TWindow* loading = Find("loading");
        for (int turn = 0; turn < 3000 && loading != nullptr &&
                           (loading->GetFlags() & TWindow::kVisible) != 0;
             ++turn) {
            Advance(10);
            Idle();
        }
        ASSERT_TRUE(loading == nullptr || (loading->GetFlags() & TWindow::kVisible) == 0);
    }

    // One frame of the modals through the sink into the back buffer, which starts from the same
    // bytes every time (the screens do not cover all of it, and their edges blend with what is
    // there), not presented; the back buffer's bytes after it.
    std::vector<uint8_t> Frame(TRenderSink* sink) {
        TPlatformData* display = mApp->GetPlatform()->GetPlatformData();
        Fill(display->GetContext()->GetBackBuffer());
        TRenderer* renderer = TRenderer::GetInstance();
        TRenderSink* before = renderer->GetSink();
        renderer->SetSink(sink);
        EXPECT_TRUE(renderer->BeginDraw(false));
        mManager->DrawModals(0);
        renderer->EndDraw(0);
        renderer->SetSink(before);
        EXPECT_TRUE(display->GetRecord()->mSavedStates.empty()) << "a window's clip left saved";
        return Bytes(display->GetContext()->GetBackBuffer());
    }
    static uint8_t StartingByte(size_t x, size_t y) { return static_cast<uint8_t>(x * 7 + y * 3 + 1); }
    static void Fill(IDirectDrawSurface7* surface) {
        sRow = testing_support::FillSurfaceBytes(surface, StartingByte);
    }
    // Fill's bytes, row after row without padding.
    static std::vector<uint8_t> StartingBytes(size_t size) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = StartingByte(i % sRow, i / sRow);
        return bytes;
    }
    static inline size_t sRow = 1;
    static std::vector<uint8_t> Bytes(IDirectDrawSurface7* surface) {
        return testing_support::SurfaceBytes(surface);
    }
    // Both ways, on what the screen shows now.
    void ExpectTheSamePixels(const std::string& screen) {
        SCOPED_TRACE(screen);
        Frame(GetDisplayRenderSink());
        const std::vector<uint8_t> kept = Frame(GetDisplayRenderSink());
        // A rectangle set as it is counts as a change: every window works its rectangle out anew.
        TWindow* top = mManager->GetTopModal();
        top->SetRect(top->GetRect());
        TOneByOneSink oneByOne;
        const std::vector<uint8_t> plain = Frame(&oneByOne);
        EXPECT_GT(oneByOne.mWindowCalls, 20);
        ASSERT_EQ(kept.size(), plain.size());
        EXPECT_TRUE(kept == plain);
        // The screen drew: the buffer is not the bytes it started from.
        const std::vector<uint8_t> start = StartingBytes(kept.size());
        size_t drawn = 0;
        for (size_t i = 0; i < kept.size(); ++i) drawn += kept[i] != start[i];
        EXPECT_GT(drawn, 1000u);
    }

    testing_support::LogCapture mLog;
};

TEST_F(FramePixelsTest, EveryWindowDrawsAsTheOneByOnePathDrawsIt) {
    ExpectTheSamePixels("game");
    for (const char* button : {"progress", "map", "character", "tribe", "history"}) {
        Press(button);
        Idle();
        RunFor(GGameAreaWindow::kViewTaskPeriod);
        ASSERT_NE(Top(), "game") << button << " opened nothing";
        ExpectTheSamePixels(button);
        mManager->PopModal();
        ASSERT_EQ(Top(), "game");
    }
}

}  // namespace
