// The image with effects: the two shared pulses step by step, the glow's opacity over its period
// read back from the recording sink, the switches and their tasks, and where the glow is not
// drawn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/color.h"
#include "platform/draw/renderer.h"
#include "platform/platform.h"
#include "platform/texture/texture.h"
#include "screens/imageex.h"
#include "widgetfixture.h"

namespace screens_test {
namespace {

using ::testing::ElementsAre;

class ImageExTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        GImageEx::ResetPulses();
    }

    GImageEx* Image(const char* name, const std::string& keys = "") {
        return Make<GImageEx>(std::string("GImageEx{ name = '") + name +
                                  "', image = 'icon.png', x = 10, y = 10" +
                                  (keys.empty() ? "" : ", " + keys) + " }",
                              name);
    }
    // Draws the window's subtree in a frame of its own; the glow draws (additive) that it made.
    std::vector<TRecordingRenderSink::Draw> GlowDraws(TWindow* window) {
        mSink.mDraws.clear();
        mSink.mBlendModes.clear();
        TRenderer* renderer = TRenderer::GetInstance();
        EXPECT_TRUE(renderer->BeginDraw(false));
        window->DrawTree(0);
        EXPECT_FALSE(renderer->IsIn2d()) << "the drawing leaves no 2-D phase open";
        renderer->EndDraw(0);
        // The image first, then its glow over it: a second draw of the same texture.
        std::vector<TRecordingRenderSink::Draw> glows;
        for (size_t i = 1; i < mSink.mDraws.size(); ++i)
            glows.push_back(mSink.mDraws[i]);
        return glows;
    }
    // The glow's alpha byte for a level (in 1/256) and the image's alpha.
    static uint32_t GlowByte(float level, float alpha) {
        return TColor::ComponentToByte(level / 256.0f * alpha);
    }
};

TEST_F(ImageExTest, ConstructionAndIdentity) {
    GImageEx* image = Image("icon");
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->GetClassName(), "GImageEx");
    EXPECT_TRUE(image->IsKindOf(GImageEx::TypeId()));
    EXPECT_TRUE(image->IsKindOf(TImage::TypeId()));
    EXPECT_TRUE(image->IsKindOf(TWindow::TypeId()));
    EXPECT_NE(image->GetFlags() & TWindow::kDrawInPass1, 0u);
    EXPECT_EQ(image->GetWidth(), 32);
    EXPECT_EQ(image->GetTaskPeriod(), 10);
    EXPECT_EQ(image->GetGlowPeriod(), 500);
    EXPECT_TRUE(image->GetTasks().empty());

    // A period written before Init stays; one made by hand has no glow values before PostInit.
    GImageEx loose;
    EXPECT_EQ(loose.GetTaskPeriod(), 0);
    EXPECT_EQ(loose.GetGlowPeriod(), 0);
    loose.SetTaskPeriod(300);
    TWindowStyle none(nullptr);
    loose.Init(none);
    EXPECT_EQ(loose.GetTaskPeriod(), 300);
}

TEST_F(ImageExTest, ThePulseSequence) {
    GImageEx* image = Image("icon");
    image->SetPulse(true);
    std::vector<float> seen;
    for (int step = 0; step < 26; ++step) {
        Pass(10);
        seen.push_back(image->GetAlpha());
    }
    // Down by 0.04 to about 0.52, the turn at 0.48 gives 0.56, up to about 1.00, the turn at
    // about 1.04 gives about 0.96.
    EXPECT_EQ(seen[0], static_cast<float>(1.0f - double{0.04f}));
    for (int step = 0; step < 12; ++step)
        EXPECT_NEAR(seen[step], 1.0 - 0.04 * (step + 1), 1e-5) << step;
    EXPECT_NEAR(seen[11], 0.52, 1e-5);
    EXPECT_NEAR(seen[12], 0.56, 1e-5);
    for (int step = 12; step < 24; ++step)
        EXPECT_NEAR(seen[step], 0.56 + 0.04 * (step - 12), 1e-5) << step;
    EXPECT_NEAR(seen[23], 1.0, 1e-5);
    EXPECT_LE(seen[23], 1.0f);
    EXPECT_NEAR(seen[24], 0.96, 1e-5);
    EXPECT_NEAR(seen[25], 0.92, 1e-5);
    // The alpha keeps its float steps: each is the float of the double step.
    for (size_t step = 1; step < 12; ++step)
        EXPECT_EQ(seen[step],
                  static_cast<float>(static_cast<double>(seen[step - 1]) - double{0.04f}));
}

TEST_F(ImageExTest, ImagesOnOnePulseShareIt) {
    GImageEx* a = Image("a");
    GImageEx* b = Image("b");
    GImageEx* second = Image("second");
    a->SetPulse(true);
    b->SetPulse(true);
    second->SetPulseSecond(true);
    Pass(10);
    // One period: the first pulse stepped twice, each image showing its own step.
    EXPECT_NEAR(a->GetAlpha(), 0.96, 1e-5);
    EXPECT_NEAR(b->GetAlpha(), 0.92, 1e-5);
    EXPECT_NEAR(second->GetAlpha(), 0.96, 1e-5);
    Pass(10);
    EXPECT_NEAR(a->GetAlpha(), 0.88, 1e-5);
    EXPECT_NEAR(b->GetAlpha(), 0.84, 1e-5);
    EXPECT_NEAR(second->GetAlpha(), 0.92, 1e-5);
    // An image on no pulse is untouched.
    GImageEx* still = Image("still");
    Pass(10);
    EXPECT_EQ(still->GetAlpha(), 1.0f);
}

TEST_F(ImageExTest, SwitchesAndTheirTasks) {
    GImageEx* image = Image("icon");
    using Member = bool (GImageEx::*)();
    auto has = [image](Member member) { return image->Find(member) != nullptr; };

    image->SetGlow(true);
    EXPECT_TRUE(image->IsGlowOn());
    EXPECT_TRUE(has(&GImageEx::RequestRedraw));
    ASSERT_EQ(image->GetTasks().size(), 1u);
    EXPECT_EQ(image->GetTasks()[0]->GetPeriod(), 10u);
    // Again: the same task, re-timed.
    image->SetTaskPeriod(40);
    image->SetGlow(true);
    ASSERT_EQ(image->GetTasks().size(), 1u);
    EXPECT_EQ(image->GetTasks()[0]->GetPeriod(), 40u);

    // A pulse clears the glow flag only: the redraw task stays.
    image->SetPulse(true);
    image->SetPulse(true);
    EXPECT_FALSE(image->IsGlowOn());
    EXPECT_TRUE(has(&GImageEx::RequestRedraw));
    EXPECT_TRUE(has(&GImageEx::PulseStep));
    image->SetPulseSecond(true);
    EXPECT_EQ(image->GetTasks().size(), 3u);

    struct Off {
        const char* what;
        void (GImageEx::*off)(bool);
        Member task;
    };
    const Off offs[] = {{"pulse", &GImageEx::SetPulse, &GImageEx::PulseStep},
                        {"second pulse", &GImageEx::SetPulseSecond, &GImageEx::PulseStepSecond},
                        {"glow", &GImageEx::SetGlow, &GImageEx::RequestRedraw}};
    for (const Off& off : offs) {
        Pass(40);
        EXPECT_LT(image->GetAlpha(), 1.0f) << off.what;
        (image->*off.off)(false);
        EXPECT_EQ(image->GetAlpha(), 1.0f) << off.what;
        EXPECT_FALSE(has(off.task)) << off.what;
        image->SetAlpha(0.5f);
    }
    EXPECT_TRUE(image->GetTasks().empty());
    // The task list holds none of them any more either.
    int before = TWindow::GetLiveCount();
    size_t tasks = mApp->GetTaskList()->GetTaskCount();
    image->SetPulse(true);
    image->SetGlow(true);
    EXPECT_EQ(mApp->GetTaskList()->GetTaskCount(), tasks + 2);
    mDialog->RemoveChild(image);
    delete image;
    EXPECT_EQ(mApp->GetTaskList()->GetTaskCount(), tasks);
    EXPECT_EQ(TWindow::GetLiveCount(), before - 1);
    Pass(100);
}

TEST_F(ImageExTest, TheGlowRisesAndFalls) {
    GImageEx* image = Image("icon");
    image->SetAlpha(0.8f);
    TClock& clock = mDialog->GetClock();
    clock.Pause();
    clock.SetTime(20000);
    image->SetGlow(true);
    EXPECT_EQ(image->GetGlowStart(), 20000u);
    const struct {
        uint32_t at;
        float level;
    } cases[] = {{0, 50.0f},   {125, 37.5f},  {250, 25.0f}, {500, 0.0f},
                 {750, 25.0f}, {1000, 50.0f}, {1500, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        clock.SetTime(20000 + c.at);
        EXPECT_FLOAT_EQ(image->GlowLevel(clock.GetTime()), c.level);
        std::vector<TRecordingRenderSink::Draw> glows = GlowDraws(image);
        ASSERT_EQ(glows.size(), 1u);
        ASSERT_FALSE(glows[0].vertices.empty());
        EXPECT_EQ(glows[0].texture, image->GetTexture().get());
        EXPECT_EQ(glows[0].vertices[0].diffuse >> 24, GlowByte(c.level, 0.8f));
        EXPECT_EQ(glows[0].vertices[0].diffuse & 0xFFFFFFu, 0xFFFFFFu);
        EXPECT_THAT(mSink.mBlendModes, ::testing::Contains(2));
    }

    // A clock set back before the start: the remainder keeps the sign of the time, and the
    // level stays a number.
    clock.SetTime(20000 - 100);
    EXPECT_FLOAT_EQ(image->GlowLevel(clock.GetTime()), 60.0f);

    // The glow off: the picture alone.
    image->SetGlow(false);
    EXPECT_TRUE(GlowDraws(image).empty());
    ASSERT_EQ(mSink.mDraws.size(), 1u);
}

TEST_F(ImageExTest, WhereTheGlowIsNotDrawnOrTakesAnotherClock) {
    // Hidden through a parent.
    ASSERT_EQ(Run("Window{ name = 'panel', w = 100, h = 100, GImageEx{ name = 'inner', "
                  "image = 'icon.png' } }()"),
              "");
    TWindow* panel = mDialog->FindChild("panel");
    auto* inner = TWindow::CastTo<GImageEx>(mDialog->FindChild("inner"));
    ASSERT_NE(inner, nullptr);
    inner->SetGlow(true);
    EXPECT_EQ(GlowDraws(inner).size(), 1u) << "shown";
    panel->SetFlags(panel->GetFlags() & ~uint32_t{TWindow::kVisible});
    // The image drawn by itself, as a pass that reached it would.
    EXPECT_TRUE(GlowDraws(inner).empty());
    EXPECT_EQ(mSink.mDraws.size(), 1u) << "the picture only";

    // Under a root that is no modal window (no modal clock to read) the glow runs on the
    // application clock.
    uitest::TTestWindow root("root");
    root.SetAllFlags(TWindow::kModalRoot | TWindow::kVisible);
    root.SetRect({0, 0, 100, 100});
    auto* loose = new GImageEx;
    root.AddChild(loose, false);
    TWindowStyle none(nullptr);
    loose->Init(none);
    loose->PostInit(none);
    loose->SetTexture(TTexture::Get("icon.png", 0), 1.0f);
    ASSERT_EQ(loose->GetModalParent(), nullptr);
    ASSERT_TRUE(loose->GetInheritedFlag());
    Advance(300);
    loose->SetGlow(true);
    EXPECT_EQ(loose->GetGlowStart(), TPlatform::GetTimer());
    Advance(250);
    std::vector<TRecordingRenderSink::Draw> glows = GlowDraws(loose);
    ASSERT_EQ(glows.size(), 1u);
    EXPECT_EQ(glows[0].vertices[0].diffuse >> 24, GlowByte(25.0f, 1.0f));

    // Switched on before PostInit (no period yet): no glow, and no division by zero.
    auto* early = new GImageEx;
    root.AddChild(early, false);
    early->SetTexture(TTexture::Get("icon.png", 0), 1.0f);
    early->SetGlow(true);
    EXPECT_TRUE(GlowDraws(early).empty());
    EXPECT_EQ(mSink.mDraws.size(), 1u) << "the picture only";
    EXPECT_EQ(early->GlowLevel(12345), 0.0f);
}

}  // namespace
}  // namespace screens_test
