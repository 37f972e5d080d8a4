// The play screen's set-up and driving of the world: its globals, Init and PostInit, the game
// speed, the listener's calls, the layout-editing tool and the small members.
#include <gtest/gtest.h>

#include "gamesound/musicmanager.h"
#include "gamesound/soundeffects.h"
#include "gamesound/soundscheme.h"
#include "gv/gvfactory.h"
#include "port/window/control.h"
#include "port/window/input.h"
#include "port/window/metrics.h"
#include "screens/buttonex.h"
#include "simulation/views/worldmanager.h"
#include "support/playscreenfixture.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;

// Script globals the play screen binds when it is made. The creation test checks each name twice:
// its Lua type must be nil before MakePlayScreen and function after it.
const char* const kGlobals[] = {
    "OnAlertWindowClose",
    "OnExitGame",
    "OnOpenMapWindow_GameAreaWindow",
    "OnCloseMapWindow_GameAreaWindow",
    "TutorialWindow_OnOkButtonPress",
    "TutorialWindow_OnSkipButtonPress",
    "OnGlobalMouseMove",
    "IsAny",
    "SetCurrentGameSpeedLevel",
    "PostGameAreaWindowCreated",
    "MustShowComixOnExit",
    "OnHintButtonPressed",
    "PreCharWndOpen",
    "PostCharWndClose",
    "OnOpenMapWindow",
    "SetGamePausedInstantly",
    "HoldWorldForPauseMenu",
    "ReleaseWorldAfterPauseMenu",
    "IsTutOver",
    "IsTutorialZoomEventActive",
    "IsArkFullWorldEventActive",
    "OnRestartTribeButtonPressed",
};

// Helpers over PlayScreenTest. They create the screen, start the world and free the speed lock, in
// the order the speed tests rely on.
class GameAreaTest : public PlayScreenTest {
protected:
    // Run returns the script's return values as text, so an unbound global reads "nil" and a bound
    // one reads "function".
    std::string Type(const std::string& expression) {
        return Run("return type(" + expression + ")");
    }
    // The world step task's period.
    uint32_t WorldStepPeriod() {
        // Reads 0 when the screen has no such task, so a missing task fails the period checks
        // instead of dereferencing null.
        auto* task = mScreen->Find(&GGameAreaWindow::WorldStep);
        return task != nullptr ? task->GetPeriod() : 0;
    }
    // The world running (state 3) on a new island, as after PostGameAreaWindowCreated.
    void StartNewGame() {
        // The script call must return nothing. The world must then be in its running state, which
        // is what lets the step task tick it.
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        ASSERT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kRunning);
    }
    // The lock released by the world step: a request of a level the step does not apply is
    // parked and two steps pass. The next change applies at once.
    void Release() {
        // Two steps are needed because the first step after a parked request only counts down and
        // the second one takes it up, as the parked-change test shows. With no lock set, the steps
        // just pass.
        if (mScreen->IsSpeedLocked()) mScreen->SetCurrentGameSpeedLevel(-5);
        Steps(2);
        ASSERT_FALSE(mScreen->IsSpeedLocked());
    }
    // A running new island, the lock released.
    void Unlock() {
        // StartNewGame comes first because the step task does nothing until the world runs, so
        // Release on an unstarted world would leave the lock set.
        StartNewGame();
        Release();
    }
};

// A type that only matches by name, or only by creator, does not count as listed; both must match
// in one entry.
TEST_F(GameAreaTest, CreationBindsTheGlobalsAndRegistersTheType) {
    bool listed = false;
    for (const GWindowType& type : GameWindowTypes())
        listed |= std::string(type.name) == "GGameAreaWindow" &&
                  type.creator == GGameAreaWindow::TypeId();
    EXPECT_TRUE(listed);
    for (const char* name : kGlobals)
        EXPECT_EQ(Type(name), "nil") << name;
    // MakePlayScreen sets mScreen, and Current must then return that same window.
    ASSERT_NE(MakePlayScreen(), nullptr);
    EXPECT_STREQ(mScreen->GetClassName(), "GGameAreaWindow");
    EXPECT_EQ(GGameAreaWindow::Current(), mScreen);
    for (const char* name : kGlobals)
        EXPECT_EQ(Type(name), "function") << name;
    // Booleans are Lua booleans.
    EXPECT_EQ(Run("return IsAny(), MustShowComixOnExit(), IsTutOver()"), "false, false, false");
}

// Covers what Init and PostInit leave behind before the world takes a single step.
TEST_F(GameAreaTest, InitSetsUpTasksViewportFactoryAndTheWorldsViews) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    EXPECT_EQ(WorldStepPeriod(), 1000u);
    auto* view = mScreen->Find(&GGameAreaWindow::ViewTask);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetPeriod(), 30u);

    GVViewPort& port = mScreen->GetScene().GetViewPort();
    EXPECT_EQ(port.GetBounds(), (GVRect{0, 0, 2400, 1800}));
    // 800 x 500 at (400 + 400, 250 + 250).
    EXPECT_EQ(port.GetRect(), (GVRect{800, 500, 1600, 1000}));
    // The scene has no window attached at this point, even though its viewport is already sized.
    EXPECT_EQ(mScreen->GetScene().GetWindow(), nullptr);

    // The view factory, the sound scheme and the sound effects must all point at this screen's
    // scene and viewport. Otherwise views and sounds would be placed against a different camera.
    GVFactory& factory = GVFactory::Instance();
    EXPECT_EQ(std::string(factory.GetDescriptionPrefix().c_str()), "xml/");
    EXPECT_EQ(std::string(factory.GetTextureFolder().c_str()), "anim/");
    EXPECT_EQ(factory.GetScene(), &mScreen->GetScene());
    EXPECT_EQ(GSoundScheme::Get().GetViewPort(), &port);
    EXPECT_EQ(GSoundEffects::Get().GetView(), &mScreen->GetScene());

    // The world has the views before any tick.
    GWorld& world = GWorld::Instance();
    EXPECT_EQ(world.GetViewManager(), mScreen->GetViewManager());
    EXPECT_EQ(&world.GetMessageListener(), static_cast<GMessageListener*>(mScreen));
    EXPECT_EQ(world.GetPlay().currentTime, 0u);

    // These are the scroll defaults, and the speed lock is already set. A pending level of -2 is
    // the resting value before any request; the pause request parks -1 instead.
    EXPECT_EQ(mScreen->GetScrollParam(GGameAreaWindow::kHScrollBorder), 20.0f);
    EXPECT_EQ(mScreen->GetScrollParam(GGameAreaWindow::kScrollFriction), 0.75f);
    EXPECT_TRUE(mScreen->IsDrawingScrollBorders());
    EXPECT_TRUE(mScreen->IsDrawingWorld());
    EXPECT_TRUE(mScreen->IsSpeedLocked());
    EXPECT_EQ(mScreen->GetPendingSpeedLevel(), -2);
}

// Worked numbers: the step period is 1000 ms, so 3000 ms of a running world gives three ticks,
// which is start + 3. The same 3000 ms before the start leaves the time at 0.
TEST_F(GameAreaTest, TheTasksDriveTheWorldOnlyWhileItRuns) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    GWorld& world = GWorld::Instance();
    RunFor(3000);
    EXPECT_EQ(world.GetPlay().currentTime, 0u);
    EXPECT_FALSE(world.GetPlay().viewsReady);
    StartNewGame();
    const uint32_t start = world.GetPlay().currentTime;
    RunFor(3000);
    EXPECT_EQ(world.GetPlay().currentTime, start + 3);
    EXPECT_TRUE(world.GetPlay().viewsReady);
    // Drawing and an idle pass after the world has run are only exercised here; nothing about them
    // is checked.
    mScreen->Draw();
    IdleAfterInterval();
}

TEST_F(GameAreaTest, PostInitStartsGameMusicAndKeepsPanelWindowsOfTheirClass) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    EXPECT_TRUE(GMusicManager::Get().IsCurrentTrack(GMusicManager::kGameMusic));
    ASSERT_NE(mScreen->GetBottomPanel(), nullptr);
    EXPECT_NE(mScreen->GetMessageWindow(), nullptr);
    EXPECT_NE(mScreen->GetPopulationWindow(), nullptr);
}

// The layout's population entry becomes a Bitmap and everything else stays the same. The screen
// keeps the window only when it has the expected class, so the population window reads null while
// the message line is still found.
TEST_F(GameAreaTest, APopulationOfAnotherClassIsLeftNull) {
    mGame = Push("game", {0, 0, 800, 600});
    std::string layout = testing_support::PlayScreenLayout();
    const std::string text = "Text{ name = 'population'";
    layout.replace(layout.find(text), text.size(), "Bitmap{ name = 'population'");
    ASSERT_EQ(Run(layout + "()"), "");
    mScreen = TWindow::CastTo<GGameAreaWindow>(mGame->FindChild("game_area"));
    ASSERT_NE(mScreen, nullptr);
    EXPECT_EQ(mScreen->GetPopulationWindow(), nullptr);
    EXPECT_NE(mScreen->GetMessageWindow(), nullptr);
}

TEST_F(GameAreaTest, TheWorldsListenerCallsReachThePlayScreen) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    GMessageListener& listener = GWorld::Instance().GetMessageListener();
    // The key is looked up as a text id, so the line shows the translated sentence rather than the
    // key.
    listener.ShowMessage("save_damaged_title");
    EXPECT_EQ(mScreen->GetLastMessage(), str("The tribe could not be read"));
    // The members the later parts fill answer their defaults.
    EXPECT_EQ(listener.GetPointerWorldPosition().x, mScreen->GetMouseWorldPos().x);
    listener.ShowHoverHint();
    listener.ShowArkFullScene();
    // Saving writes the world to the user string SavedWorld0, so it must no longer be empty.
    listener.SaveGame();
    EXPECT_FALSE(UserString("SavedWorld0").empty());
}

// One row of a speed table: the level requested, then the world's expected speed factor, its speed
// index, and the step task's period in ms.
struct SpeedRow {
    int level;
    float factor;
    int index;
    uint32_t period;
};

TEST_F(GameAreaTest, TheFirstSpeedChangeIsParkedAndTakenUpByALaterStep) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    // Made while the lock from Init is set, the request is only parked. The preference keeps its
    // default of -1 until a step applies the change.
    EXPECT_EQ(Run("SetCurrentGameSpeedLevel(2)"), "");
    EXPECT_TRUE(mScreen->IsSpeedRequestPending());
    EXPECT_EQ(mScreen->GetPendingSpeedLevel(), 2);
    EXPECT_EQ(UserInt("gamespeedlevel", -1), -1);
    StartNewGame();
    Steps(1);  // the first step only counts down
    EXPECT_TRUE(mScreen->IsSpeedRequestPending());
    Steps(1);
    EXPECT_FALSE(mScreen->IsSpeedRequestPending());
    EXPECT_EQ(UserInt("gamespeedlevel", -1), 2);
    EXPECT_EQ(GWorld::Instance().GetPlay().speedLevel, 2);
}

// Levels 0 to 2 keep factor 1, a 1000 ms period and index equal to the level. Level 3 gives factor
// 4, index 1 and a period of 1000 / 4 = 250 ms.
TEST_F(GameAreaTest, LevelsZeroToThreeSetFactorIndexPeriodAndPreferences) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    Unlock();
    const SpeedRow rows[] = {
        {0, 1.0f, 0, 1000}, {1, 1.0f, 1, 1000}, {2, 1.0f, 2, 1000}, {3, 4.0f, 1, 250}};
    for (const SpeedRow& row : rows) {
        SCOPED_TRACE(row.level);
        // Each applied change sets the lock again, as checked just below. Every row therefore
        // starts with Release, or its request would be parked.
        Release();
        // The pause preference and the world are both set paused first, to show that applying a
        // level clears both.
        Prefs().SetInt("gamespeedlevel_pause", 1, 0, true);
        GWorld::Instance().SetPaused(true);
        mScreen->SetCurrentGameSpeedLevel(row.level);
        EXPECT_TRUE(mScreen->IsSpeedLocked());
        EXPECT_EQ(GWorld::Instance().GetPlay().speedLevel, row.index);
        EXPECT_EQ(WorldStepPeriod(), row.period);
        EXPECT_FALSE(GWorld::Instance().GetPlay().paused);
        // Both saved at once.
        auto reloaded = Reloaded();
        EXPECT_EQ(reloaded->GetInt("gamespeedlevel", -1, 0), row.level);
        EXPECT_EQ(reloaded->GetInt("gamespeedlevel_pause", -1, 0), 0);
        // A pause and its end (Space) give the world its speed back, factor and all.
        GWorld::Instance().SetPaused(true);
        GWorld::Instance().SetPaused(false);
        EXPECT_EQ(GWorld::Instance().GetSpeedFactor(), row.factor);
        EXPECT_EQ(GWorld::Instance().GetPlay().speedLevel, row.index);
        // The screen's own period calculation and the running task's period must agree.
        EXPECT_EQ(mScreen->WorldStepPeriod(), row.period);
        EXPECT_EQ(WorldStepPeriod(), row.period);
    }
}

// Level 4 resumes the stored level 3 (index 1, 250 ms). Unlike levels 0 to 3, it sets the pause
// preference to 1, and it leaves the stored level unchanged.
TEST_F(GameAreaTest, LevelFourResumesAtTheStoredSpeed) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    Unlock();
    Prefs().SetInt("gamespeedlevel", 3, 0, true);
    GWorld::Instance().SetPaused(true);
    mScreen->SetCurrentGameSpeedLevel(4);
    EXPECT_EQ(WorldStepPeriod(), 250u);
    EXPECT_EQ(GWorld::Instance().GetPlay().speedLevel, 1);
    EXPECT_FALSE(GWorld::Instance().GetPlay().paused);
    EXPECT_EQ(Reloaded()->GetInt("gamespeedlevel_pause", 0, 0), 1);
    EXPECT_EQ(UserInt("gamespeedlevel"), 3);
}

// A level with no meaning (7) leaves the stored level and the step period alone. It only clears
// the pause preference and unpauses, yet it still sets the lock.
TEST_F(GameAreaTest, AnyOtherLevelOnlyClearsThePausePreferenceAndUnpauses) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    Unlock();
    Prefs().SetInt("gamespeedlevel", 2, 0, true);
    Prefs().SetInt("gamespeedlevel_pause", 1, 0, true);
    GWorld::Instance().SetPaused(true);
    const uint32_t period = WorldStepPeriod();
    EXPECT_EQ(Run("SetCurrentGameSpeedLevel(7)"), "");
    EXPECT_EQ(Reloaded()->GetInt("gamespeedlevel_pause", -1, 0), 0);
    EXPECT_EQ(UserInt("gamespeedlevel"), 2);
    EXPECT_EQ(WorldStepPeriod(), period);
    EXPECT_FALSE(GWorld::Instance().GetPlay().paused);
    EXPECT_TRUE(mScreen->IsSpeedLocked());
}

TEST_F(GameAreaTest, PauseInstantlyIsParkedWhileLockedAndDirectOtherwise) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    // While locked, an instant pause is parked as level -1, and the world keeps running until a
    // step takes the request up.
    EXPECT_EQ(Run("SetGamePausedInstantly()"), "");
    EXPECT_EQ(mScreen->GetPendingSpeedLevel(), -1);
    EXPECT_FALSE(GWorld::Instance().GetPlay().paused);
    StartNewGame();
    Steps(2);
    EXPECT_TRUE(GWorld::Instance().GetPlay().paused);
    EXPECT_FALSE(mScreen->IsSpeedRequestPending());
    // A paused world is not ticked.
    const uint32_t time = GWorld::Instance().GetPlay().currentTime;
    Steps(3);
    EXPECT_EQ(GWorld::Instance().GetPlay().currentTime, time);
    mScreen->SetCurrentGameSpeedLevel(1);  // parked: the lock was set by the pause
    Steps(2);
    EXPECT_FALSE(GWorld::Instance().GetPlay().paused);
    // Applied, so the lock is set again.
    EXPECT_TRUE(mScreen->IsSpeedLocked());
}

// A parked 3 is not applied by the steps. The lock is released, but the request stays pending and
// the period stays at 1000 ms. The pause that follows is then applied directly.
TEST_F(GameAreaTest, ParkedLevelsThreeAndFourOnlyReleaseTheLock) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    mScreen->SetCurrentGameSpeedLevel(3);
    StartNewGame();
    Steps(2);
    EXPECT_FALSE(mScreen->IsSpeedLocked());
    EXPECT_TRUE(mScreen->IsSpeedRequestPending());
    EXPECT_EQ(WorldStepPeriod(), 1000u);
    mScreen->SetGamePausedInstantly();
    EXPECT_TRUE(GWorld::Instance().GetPlay().paused);
}

TEST_F(GameAreaTest, ThePauseMenuHoldsTheWorldStillAndLeavesItAsThePlayerChose) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    Unlock();
    GWorld& world = GWorld::Instance();
    GWorldPlay& play = world.GetPlay();
    // Counts the world ticks over three steps: 0 while the world is held or paused, and 3 when it
    // runs at one tick a step.
    const auto heldSteps = [&]() {
        const uint32_t time = play.currentTime;
        Steps(3);
        return play.currentTime - time;
    };

    // A running world stands still under the menu and runs again after it; the player's own
    // pause setting is not touched by the menu.
    world.SetPaused(false);
    ASSERT_EQ(Run("HoldWorldForPauseMenu()"), "");
    EXPECT_TRUE(play.paused);
    EXPECT_TRUE(mScreen->IsWorldHeldByMenu());
    EXPECT_EQ(heldSteps(), 0u);
    // The menu's hold does not write game_paused, so the player's saved choice stays 0.
    EXPECT_EQ(UserInt("game_paused", -1), 0);
    ASSERT_EQ(Run("ReleaseWorldAfterPauseMenu()"), "");
    EXPECT_FALSE(play.paused);
    EXPECT_EQ(heldSteps(), 3u);

    // Paused before the menu (Space): paused after it.
    world.SetPaused(true);
    ASSERT_EQ(Run("HoldWorldForPauseMenu()"), "");
    ASSERT_EQ(Run("ReleaseWorldAfterPauseMenu()"), "");
    EXPECT_TRUE(play.paused);

    // A speed chosen in the menu's options waits for the menu to close, then runs at its factor.
    Release();
    ASSERT_EQ(Run("HoldWorldForPauseMenu()"), "");
    // The level chosen under the menu does not unpause the world or touch game_paused. It only
    // takes effect when the menu releases the world.
    mScreen->SetCurrentGameSpeedLevel(3);
    EXPECT_TRUE(play.paused);
    EXPECT_EQ(heldSteps(), 0u);
    EXPECT_EQ(UserInt("game_paused", -1), 0);
    ASSERT_EQ(Run("ReleaseWorldAfterPauseMenu()"), "");
    EXPECT_FALSE(play.paused);
    EXPECT_EQ(world.GetSpeedFactor(), 4.0f);
    EXPECT_EQ(WorldStepPeriod(), 250u);

    // The pause chosen in the menu's options stays once the menu closes.
    Release();
    ASSERT_EQ(Run("HoldWorldForPauseMenu()"), "");
    // A pause chosen under the menu is written to game_paused as 1. The release then keeps the
    // world paused and drops the menu's hold.
    mScreen->SetGamePausedInstantly();
    ASSERT_EQ(Run("ReleaseWorldAfterPauseMenu()"), "");
    EXPECT_TRUE(play.paused);
    EXPECT_EQ(UserInt("game_paused", -1), 1);
    EXPECT_FALSE(mScreen->IsWorldHeldByMenu());
}

TEST_F(GameAreaTest, StoredSpeedWithGamePausedOnlyPausesTheWorld) {
    // Both preferences are set before the screen is made, so its set-up reads them.
    Prefs().SetInt("gamespeedlevel", 3, 0, true);
    Prefs().SetInt("game_paused", 1, 0, true);
    ASSERT_NE(MakePlayScreen(), nullptr);
    GWorld& world = GWorld::Instance();
    EXPECT_TRUE(world.GetPlay().paused);
    // The pause leaves the factor at 0, which counts as 1.0: the period is B.
    EXPECT_EQ(world.GetSpeedFactor(), 0.0f);
    EXPECT_EQ(WorldStepPeriod(), 1000u);
    EXPECT_EQ(mScreen->WorldStepPeriod(), 1000u);
}

// Levels outside 0 to 3, such as 9 and -4, fall back to the row of level 1: factor 1, index 1 and
// 1000 ms.
TEST_F(GameAreaTest, StoredSpeedTable) {
    const SpeedRow rows[] = {{0, 1.0f, 0, 1000}, {1, 1.0f, 1, 1000}, {2, 1.0f, 2, 1000},
                             {3, 4.0f, 1, 250},  {9, 1.0f, 1, 1000}, {-4, 1.0f, 1, 1000}};
    ASSERT_NE(MakePlayScreen(), nullptr);
    for (const SpeedRow& row : rows) {
        SCOPED_TRACE(row.level);
        Prefs().SetInt("gamespeedlevel", row.level, 0, false);
        mScreen->ApplyStoredSpeed();
        EXPECT_EQ(GWorld::Instance().GetSpeedFactor(), row.factor);
        EXPECT_EQ(GWorld::Instance().GetPlay().speedLevel, row.index);
        EXPECT_EQ(mScreen->WorldStepPeriod(), row.period);
    }
}

TEST_F(GameAreaTest, ShowMessageRows) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    GGameAreaWindow& screen = *mScreen;
    TText* line = screen.GetMessageWindow();
    ASSERT_NE(line, nullptr);
    // A known text id is translated, plain text is shown as given, and an empty text clears the
    // line, the shown flag and the last message.
    screen.ShowMessage("save_damaged_title");
    EXPECT_EQ(line->GetText(), str("The tribe could not be read"));
    EXPECT_TRUE(screen.IsMessageShown());
    screen.ShowMessage("Just words");
    EXPECT_EQ(line->GetText(), str("Just words"));
    screen.ShowMessage("");
    EXPECT_EQ(line->GetText(), str(""));
    EXPECT_FALSE(screen.IsMessageShown());
    EXPECT_EQ(screen.GetLastMessage(), str(""));
    EXPECT_EQ(screen.GetTutorialScrollSteps(), 0);

    // Tutorial step 7 counts the shown texts that differ from the last.
    GWorld::Instance().GetGlobalData().currentTutorialEvent = 7;
    // Trace, starting from a last message of "": "one" counts 1; the repeated "one" does not;
    // "two" counts 2; "" counts nothing but becomes the last message; the next "two" counts 3; the
    // final "two" repeats. So the total is 3.
    for (const char* text : {"one", "one", "two", "", "two", "two"})
        screen.ShowMessage(text);
    EXPECT_EQ(screen.GetTutorialScrollSteps(), 3);
}

// Id 4 is skipped because its flag is set, and id 6 is skipped because it is the current event.
// Ids 8 and 2 are queued in the order they came, unsorted.
TEST_F(GameAreaTest, QueueTutorialEventIgnoresAFlaggedAndTheCurrentId) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    GlobalData& data = GWorld::Instance().GetGlobalData();
    data.SetTutorialEventFlag(4, true);
    data.currentTutorialEvent = 6;
    mScreen->QueueTutorialEvent(4);
    mScreen->QueueTutorialEvent(6);
    mScreen->QueueTutorialEvent(8);
    mScreen->QueueTutorialEvent(2);
    ASSERT_EQ(mScreen->GetPendingTutorialEvents().size(), 2u);
    EXPECT_EQ(mScreen->GetPendingTutorialEvents()[0], 8);
    EXPECT_EQ(mScreen->GetPendingTutorialEvents()[1], 2);
}

// With the swap metric off, the primary button is the left one; with it on, it is the right one.
// Each check flips as only the metric or only the injected button changes.
TEST_F(GameAreaTest, PrimaryButtonFollowsTheRightButtonWhenSwapped) {
    port::control::InjectButton(port::MouseButton::Right, true);
    EXPECT_FALSE(GGameAreaWindow::IsPrimaryMouseButtonDown());
    port::control::SetSystemMetric(SM_SWAPBUTTON, 1);
    EXPECT_TRUE(GGameAreaWindow::IsPrimaryMouseButtonDown());
    port::control::InjectButton(port::MouseButton::Right, false);
    port::control::InjectButton(port::MouseButton::Left, true);
    EXPECT_FALSE(GGameAreaWindow::IsPrimaryMouseButtonDown());
    port::control::SetSystemMetric(SM_SWAPBUTTON, 0);
    EXPECT_TRUE(GGameAreaWindow::IsPrimaryMouseButtonDown());
    port::control::InjectButton(port::MouseButton::Left, false);
}

TEST_F(GameAreaTest, LayoutEditingRows) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    GVWorldManager& manager = *mScreen->GetViewManager();
    // No mode: the point is stored and the answer is false.
    EXPECT_FALSE(mScreen->OnMouseButton({10, 20}, 1));
    EXPECT_TRUE(mScreen->IsRightDown());
    EXPECT_EQ(mScreen->GetLastButtonPoint(), (TPoint{10, 20}));
    EXPECT_FALSE(mScreen->OnMouseButton({11, 21}, 0));
    EXPECT_FALSE(mScreen->IsRightDown());
    // Below the play area: ignored.
    EXPECT_FALSE(mScreen->OnMouseButton({30, 501}, 1));
    EXPECT_FALSE(mScreen->IsRightDown());
    EXPECT_EQ(mScreen->GetLastButtonPoint(), (TPoint{11, 21}));

    // Mode 1: a right press edits the landscape cell under the world point.
    manager.SetEditMode(GVWorldManager::kEditLevelCells);
    // In mode 1 a right press is used by the edit tool and returns true, and the last point is not
    // updated.
    EXPECT_TRUE(mScreen->OnMouseButton({40, 60}, 1));
    EXPECT_EQ(mScreen->GetLastButtonPoint(), (TPoint{11, 21}));

    // Mode 4, a middle press: the picked object becomes the edited one (none here).
    manager.SetEditMode(GVWorldManager::kEditMountPoints);
    EXPECT_TRUE(mScreen->OnMouseButton({5, 5}, 3));
    EXPECT_EQ(manager.GetEditedLocation(), nullptr);
    // A middle press in mode 6 is no pick.
    manager.SetEditMode(GVWorldManager::kEditSpecialPoints);
    // Since no pick happens, the press falls through: it returns false and the point (6, 6) is
    // stored.
    EXPECT_FALSE(mScreen->OnMouseButton({6, 6}, 3));
    EXPECT_EQ(mScreen->GetLastButtonPoint(), (TPoint{6, 6}));
}

// Leaving the screen returns true and clears the pointer-inside, right and left flags, whatever
// the earlier move and press had set.
TEST_F(GameAreaTest, MouseLeaveClearsTheThreeFlagsAndScriptsSetTheirs) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    EXPECT_EQ(Run("OnGlobalMouseMove(3, 4)"), "");
    EXPECT_TRUE(mScreen->IsPointerInside());
    mScreen->OnMouseButton({1, 1}, 1);
    EXPECT_TRUE(mScreen->OnMouseLeave());
    EXPECT_FALSE(mScreen->IsPointerInside());
    EXPECT_FALSE(mScreen->IsRightDown());
    EXPECT_FALSE(mScreen->IsLeftDown());

    // Opening the map stops the world being drawn. OnOpenMapWindow only raises the map request,
    // which the view task serves later.
    EXPECT_EQ(Run("OnOpenMapWindow_GameAreaWindow()"), "");
    EXPECT_FALSE(mScreen->IsDrawingWorld());
    EXPECT_EQ(Run("OnOpenMapWindow()"), "");
    EXPECT_TRUE(mScreen->IsMapOpenRequested());
    // Tutorial event 31 is the one the zoom query answers true for.
    GWorld::Instance().GetGlobalData().currentTutorialEvent = 31;
    EXPECT_EQ(Run("return IsTutorialZoomEventActive()"), "true");
    StartNewGame();
    EXPECT_EQ(Run("return IsAny()"), "true");
    // Restarting the tribe takes a running world back to its made state.
    EXPECT_EQ(Run("OnRestartTribeButtonPressed()"), "");
    EXPECT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kMade);
}

TEST_F(GameAreaTest, SmallMembers) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    // With no tutorial windows in the layout, both lookups give null, while the skip flag starts
    // out shown.
    EXPECT_EQ(mScreen->FindTutorialWindow(), nullptr);
    EXPECT_EQ(mScreen->FindTutorialSkip(), nullptr);
    EXPECT_TRUE(mScreen->IsTutorialSkipShown());
    mScreen->ShowTutorialSkip(false);
    EXPECT_FALSE(mScreen->IsTutorialSkipShown());
    mScreen->ShowTutorialSkip(true);
    EXPECT_TRUE(mScreen->IsTutorialSkipShown());

    ASSERT_EQ(Run("Window{ name = 'tutorial', Window{ name = 'TutorialWindow' },"
                  " Window{ name = 'TutorialWindowSmall' }, Window{ name = 'skip' } }()"),
              "");
    TWindow* container = mGame->FindChild("tutorial");
    // The flag chooses between the small and the full tutorial window inside the container; the
    // skip button is found in the same container either way.
    mScreen->SetTutorialContainer(container, true);
    EXPECT_EQ(mScreen->FindTutorialWindow(), container->FindChild("TutorialWindowSmall"));
    mScreen->SetTutorialContainer(container, false);
    EXPECT_EQ(mScreen->FindTutorialWindow(), container->FindChild("TutorialWindow"));
    EXPECT_EQ(mScreen->FindTutorialSkip(), container->FindChild("skip"));

    GlobalData& data = GWorld::Instance().GetGlobalData();
    // The step test is inclusive at both ends: 21 and 23 pass, while 20 and 24 do not.
    for (int event : {20, 21, 22, 23, 24}) {
        data.currentTutorialEvent = event;
        EXPECT_EQ(mScreen->IsTutorialStep21To23(), event >= 21 && event <= 23) << event;
    }
    mScreen->SetCharacterHook(true);
    EXPECT_TRUE(mScreen->IsCharacterHookSet());
    // With nothing selected in the world, there is no selected visual.
    EXPECT_EQ(GGameAreaWindow::SelectedVisual(GWorld::Instance()), nullptr);
    EXPECT_TRUE(mScreen->OnTimer());
    EXPECT_TRUE(mScreen->OnActivate());
}

}  // namespace
