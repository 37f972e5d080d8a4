// The loading window over the play screen's world: a save of a finished tutorial's island, loaded
// an hour after it was made, filled five objects a call and then caught up with the world's own
// step count, the bar following the progress; the window hides once the world runs and lets its
// timer go at the next call, and a window its dialog hides stops calling the world.
#include <gtest/gtest.h>

#include <string>

#include "foundation/xml/xmlnode.h"
#include "port/control.h"
#include "screens/loadingwindow.h"
#include "screens/progressbar.h"
#include "simulation/saveslots.h"
#include "support/playscreenfixture.h"

namespace {

using testing_support::PlayScreenTest;

constexpr uint32_t kHourMs = 3600 * 1000;

class LoadingWindowTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        ASSERT_NE(MakePlayScreen(), nullptr);
    }

    // A new island with the tutorial done, saved, and loaded again an hour later: state 1.
    void LoadSaveFromAnHourAgo() {
        GWorld& world = GWorld::Instance();
        world.NewGame("xml/logic/main.xml");
        for (int id = 0; id < GlobalData::kTutorialEventCount; ++id)
            world.GetGlobalData().SetTutorialEventFlag(id, true);
        TXmlNode node("World");
        ASSERT_TRUE(world.Save(&node));
        const std::string text = node.ToString().c_str();
        port::control::AdvanceTime(kHourMs);
        std::string problem;
        TXmlNode* saved = GSaveSlots::ParseSavedWorld(text.data(), text.size(), mSaved, problem);
        ASSERT_NE(saved, nullptr) << problem;
        ASSERT_TRUE(world.Load(saved));
        ASSERT_EQ(Play().worldState, GWorldPlay::kLoading);
        ASSERT_GT(Play().objectsToLoad, 2 * GLoadingWnd::kVisualsPerCall);
    }
    GLoadingWnd* MakeLoadingWindow() {
        EXPECT_EQ(Run("GLoadingWnd{ name = 'loading', w = 400, h = 40,"
                      "  GTwoImagesProgressBar{ name = 'progress_bar', w = 400, h = 32 } }()"),
                  "");
        return TWindow::CastTo<GLoadingWnd>(mGame->FindChild("loading"));
    }
    static GWorldPlay& Play() { return GWorld::Instance().GetPlay(); }
    static bool Shown(TWindow* window) { return (window->GetFlags() & TWindow::kVisible) != 0; }

    TXmlNode mSaved;
};

TEST_F(LoadingWindowTest, ALoadedSaveIsFilledThenCaughtUpWithTheBarFollowing) {
    LoadSaveFromAnHourAgo();
    GLoadingWnd* loading = MakeLoadingWindow();
    ASSERT_NE(loading, nullptr);
    GProgressBar* bar = loading->GetProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->MinValue, 0.0f);
    EXPECT_EQ(bar->MaxValue, GLoadingWnd::kBarMax);
    EXPECT_EQ(bar->Value, 0.0f);

    int fillCalls = 0;
    while (Play().worldState == GWorldPlay::kLoading && fillCalls < 10000) {
        const int loaded = Play().objectsLoaded;
        EXPECT_TRUE(loading->OnTimer());
        ++fillCalls;
        if (Play().worldState == GWorldPlay::kLoading) {
            EXPECT_EQ(Play().objectsLoaded, loaded + GLoadingWnd::kVisualsPerCall);
        }
        EXPECT_FLOAT_EQ(bar->Value, Play().progress * GLoadingWnd::kBarMax);
        EXPECT_TRUE(Shown(loading));
    }
    ASSERT_EQ(Play().worldState, GWorldPlay::kCatchingUp);
    const int toLoad = Play().objectsToLoad;
    // The call after the last object is filled starts play.
    EXPECT_EQ(fillCalls, toLoad / GLoadingWnd::kVisualsPerCall + 1);

    float last = bar->Value;
    int catchUpCalls = 0;
    while (Play().worldState == GWorldPlay::kCatchingUp && catchUpCalls < 100000) {
        EXPECT_TRUE(loading->OnTimer());
        ++catchUpCalls;
        EXPECT_FLOAT_EQ(bar->Value, Play().progress * GLoadingWnd::kBarMax);
        EXPECT_GE(bar->Value, last);
        last = bar->Value;
    }
    EXPECT_GT(catchUpCalls, 1);
    EXPECT_EQ(Play().worldState, GWorldPlay::kRunning);
    EXPECT_FLOAT_EQ(bar->Value, GLoadingWnd::kBarMax);
    // Hidden in the call that saw the world run; the next call lets the timer go.
    EXPECT_FALSE(Shown(loading));
    EXPECT_NE(loading->GetTimerTask(), nullptr);
    const uint32_t time = Play().currentTime;
    EXPECT_TRUE(loading->OnTimer());
    EXPECT_EQ(loading->GetTimerTask(), nullptr);
    EXPECT_EQ(Play().currentTime, time);
}

TEST_F(LoadingWindowTest, TheCatchUpRunsTheWorldsOwnStepCountPerCall) {
    LoadSaveFromAnHourAgo();
    GLoadingWnd* loading = MakeLoadingWindow();
    ASSERT_NE(loading, nullptr);
    while (Play().worldState == GWorldPlay::kLoading)
        loading->OnTimer();
    ASSERT_EQ(Play().worldState, GWorldPlay::kCatchingUp);
    // A count larger than the whole catch-up's passes ends it in one call.
    Play().stepCount = 1000000;
    loading->OnTimer();
    EXPECT_EQ(Play().worldState, GWorldPlay::kRunning);
    EXPECT_FALSE(Shown(loading));
}

TEST_F(LoadingWindowTest, ARunningWorldHidesTheWindowAtTheFirstCall) {
    GWorld::Instance().NewGame("xml/logic/main.xml");
    ASSERT_EQ(Play().worldState, GWorldPlay::kRunning);
    Play().progress = 0.7f;
    GLoadingWnd* loading = MakeLoadingWindow();
    ASSERT_NE(loading, nullptr);
    // Through its timer: 5 ms after it was set up.
    Advance(5);
    Idle();
    EXPECT_FLOAT_EQ(loading->GetProgress(), 350.0f);
    EXPECT_FLOAT_EQ(loading->GetProgressBar()->Value, 350.0f);
    EXPECT_FALSE(Shown(loading));
    EXPECT_NE(loading->GetTimerTask(), nullptr);
    // The next pass, without the clock moving.
    mGame->UpdateTasks(0);
    EXPECT_EQ(loading->GetTimerTask(), nullptr);
}

TEST_F(LoadingWindowTest, AWindowItsDialogHidesStopsCallingTheWorld) {
    LoadSaveFromAnHourAgo();
    GLoadingWnd* loading = MakeLoadingWindow();
    ASSERT_NE(loading, nullptr);
    loading->OnTimer();
    const int loaded = Play().objectsLoaded;
    ASSERT_EQ(Run("EnableWindow('loading', false)"), "");
    ASSERT_FALSE(Shown(loading));
    EXPECT_TRUE(loading->OnTimer());
    EXPECT_EQ(loading->GetTimerTask(), nullptr);
    EXPECT_EQ(Play().objectsLoaded, loaded);
    EXPECT_EQ(Play().worldState, GWorldPlay::kLoading);
}

}  // namespace
