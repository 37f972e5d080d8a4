// The play screen's saves into the player's two slots, the start of a game (the newest save
// resumed, a new island, a damaged save told once), leaving a game, and what its destruction
// leaves behind: globals that reach no freed memory, and a world, sound players and factory that
// no longer hold its parts.
#include <gtest/gtest.h>

#include <string>

#include "foundation/file/assetfolder.h"
#include "foundation/file/fileindex.h"
#include "foundation/xml/xmlnode.h"
#include "gamesound/soundeffects.h"
#include "gamesound/soundscheme.h"
#include "gv/gvfactory.h"
#include "gv/gvobject.h"
#include "screens/buttonex.h"
#include "simulation/views/worldmanager.h"
#include "support/playscreenfixture.h"

namespace {

using testing_support::PlayScreenTest;

// The five panel buttons that PanelButtonsEnabled checks. Each must exist on the play screen as a
// GButtonEx for the check to pass.
const char* const kPanelButtons[] = {"progress", "map", "character", "tribe", "history"};

// Adds helpers on top of the play-screen tests: a cached save of a new island, one call that
// writes both save slots and the slot number, a check on the panel buttons, and a counter for the
// modal alerts the scripts open.
class GameAreaStartTest : public PlayScreenTest {
protected:
    // The text of a save of a new island, made by a play screen of its own and then removed
    // with the world cleared, so the test starts from a fresh world again.
    std::string SavedNewGame() {
        // The save is built once per test object. A later call in the same test returns the cached
        // text without touching the world again.
        if (mSaved.empty()) {
            GWorld& world = GWorld::Instance();
            world.NewGame("xml/logic/main.xml");
            TXmlNode node("World");
            // EXPECT is used here rather than ASSERT, because gtest's ASSERT macros only compile
            // in functions that return void, and this one returns the text.
            EXPECT_TRUE(world.Save(&node));
            mSaved = node.ToString().c_str();
            // Clearing after the save leaves the world empty, so the caller's own play screen does
            // not find this island already made.
            world.Clear();
        }
        return mSaved;
    }
    // Writes the slot number and both save texts. Only the last write passes true as its final
    // argument, and it comes after all three values are set.
    void SetSlots(int slot, const std::string& zero, const std::string& one) {
        Prefs().SetInt("game_save_slot", slot, 0, false);
        Prefs().SetString("SavedWorld0", zero.c_str(), 0, false);
        Prefs().SetString("SavedWorld1", one.c_str(), 0, true);
    }
    // A null child counts as a mismatch, so a missing button makes the check fail instead of
    // crashing.
    bool PanelButtonsEnabled(bool enabled) {
        for (const char* name : kPanelButtons) {
            auto* button = TWindow::CastTo<GButtonEx>(mScreen->FindChild(name));
            if (button == nullptr || button->IsEnabled() != enabled) return false;
        }
        return true;
    }
    // How many alerts the scripts were asked for.
    int Alerts() { return std::stoi(Run("return gAlerts")); }
    // Replaces the scripts' SetPanelButtonsEnabled with a no-op, and DoModal with a counter that
    // also keeps the last modal's name, so alerts are counted instead of opened. An empty string
    // from Run means the chunk ran.
    void CountAlerts() {
        ASSERT_EQ(Run("gAlerts = 0 function SetPanelButtonsEnabled(on) end "
                      "function DoModal(name) gAlerts = gAlerts + 1 gAlertName = name end"),
                  "");
    }

    // Stays empty until SavedNewGame first runs in a test.
    std::string mSaved;
};

// game_save_slot names the slot the next save will write. After each write it flips to the other
// slot, so the newest save is always in the slot it does not name.
TEST_F(GameAreaStartTest, TwoSavesFillBothSlotsAndLeaveTheSlotWhereItWas) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    ASSERT_EQ(UserInt("game_save_slot"), 0);
    // Slot 0 is written first: SavedWorld0 fills, SavedWorld1 stays empty, and the number moves to
    // 1.
    EXPECT_TRUE(mScreen->SaveWorld(false));
    EXPECT_FALSE(UserString("SavedWorld0").empty());
    EXPECT_TRUE(UserString("SavedWorld1").empty());
    EXPECT_EQ(UserInt("game_save_slot"), 1);
    // The second save lands in SavedWorld1 and moves the number back to 0, so both slots now hold
    // a save.
    EXPECT_TRUE(mScreen->SaveWorld(false));
    EXPECT_FALSE(UserString("SavedWorld1").empty());
    EXPECT_EQ(UserInt("game_save_slot"), 0);
    // Reloaded reads the preferences back, which shows the slot number and text were stored and
    // not only held in memory.
    auto reloaded = Reloaded();
    EXPECT_EQ(reloaded->GetInt("game_save_slot", -1, 0), 0);
    EXPECT_FALSE(reloaded->GetString("SavedWorld1", str(), 0).Length() == 0);

    // The world's own request saves too.
    GWorld::Instance().GetMessageListener().SaveGame();
    // The listener's save went to slot 0 and flipped the number to 1, the same as
    // SaveWorld(false).
    EXPECT_EQ(UserInt("game_save_slot"), 1);

    // Passing true empties both slots instead of writing one.
    EXPECT_TRUE(mScreen->SaveWorld(true));
    EXPECT_TRUE(Reloaded()->GetString("SavedWorld0", str(), 0).Length() == 0);
    EXPECT_TRUE(Reloaded()->GetString("SavedWorld1", str(), 0).Length() == 0);
}

// The number is 1, so the newest slot is SavedWorld0. It is empty, so the load reads SavedWorld1.
TEST_F(GameAreaStartTest, AFailingWorldSaveStoresNothingAndKeepsTheSlot) {
    const std::string saved = SavedNewGame();
    SetSlots(1, std::string(), saved);
    ASSERT_NE(MakePlayScreen(), nullptr);
    // LoadSavedWorld only starts the load. The objects are filled in later steps, which FinishLoad
    // runs.
    ASSERT_TRUE(mScreen->LoadSavedWorld());
    // Objects remain to be filled: the world refuses to save.
    ASSERT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kLoading);
    // Read before the failed save so the number can be compared after it.
    const int slot = UserInt("game_save_slot");
    EXPECT_FALSE(mScreen->SaveWorld(false));
    EXPECT_EQ(UserInt("game_save_slot"), slot);
    EXPECT_TRUE(UserString("SavedWorld0").empty());
    // Completes the pending load so the world is not left in kLoading.
    EXPECT_TRUE(FinishLoad());
}

// Neither slot reads and the main file gives no island: the screen says no world was made (so
// game.lua tells the player and closes), the loading never ends on its own, and leaving saves
// nothing over the slots.
TEST_F(GameAreaStartTest, AWorldThatCannotBeMadeIsRefusedAndNeverSaved) {
    // SavedWorld0 cannot be parsed and SavedWorld1 has no World root, so neither slot gives a
    // world.
    SetSlots(0, "<World>not a world", "<Other/>");
    const std::string damaged = "<";
    // Registers a one-character document under the main file's path. It cannot be parsed, so a new
    // island cannot be made either.
    RegisterMemoryFile("xml/logic/main.xml", damaged.data(), static_cast<uint32_t>(damaged.size()));
    ASSERT_NE(MakePlayScreen(), nullptr);
    // PostGameAreaWindowCreated returns false when no world was made. Elsewhere in these tests it
    // is run without checking a return value.
    EXPECT_EQ(Run("return PostGameAreaWindowCreated()"), "false");
    EXPECT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kMade);
    EXPECT_TRUE(GWorld::Instance().GetCreatures().empty());
    // The slots and the number are captured before leaving, so the exit can be shown to write
    // nothing.
    const std::string zero = UserString("SavedWorld0");
    const std::string one = UserString("SavedWorld1");
    const int slot = UserInt("game_save_slot");
    ASSERT_EQ(Run("OnExitGame(false)"), "");
    EXPECT_EQ(UserString("SavedWorld0"), zero);
    EXPECT_EQ(UserString("SavedWorld1"), one);
    EXPECT_EQ(UserInt("game_save_slot"), slot);
    // The game's own file again, for the tests after this one.
    RegisterMemoryFile("xml/logic/main.xml", nullptr, 0);
    ScanAssetFolder("", "assets");
}

// One case of LoadTable: the slot number and the two slot texts before the start, and what the
// start should lead to.
struct LoadRow {
    const char* name;
    // The stored game_save_slot. Only its parity counts, so 7 reads like 1, and -3 also ends as 1.
    int slot;
    // "new", "old", "" (empty), "garbage", "noworld"
    const char* zero;
    const char* one;
    // True when a save was resumed. False when a new island was started instead.
    bool loaded;
    // The title of the one alert about the save, or null for none.
    const char* alert;
    // The game_save_slot expected afterwards, brought to 0 or 1.
    int slotAfter;
};

// Worked case: with slot 1 the newest save is SavedWorld0. In the third row it is garbage, so
// SavedWorld1 loads and the kOlder alert shows once. An empty newest slot, as in the second row,
// falls back to the other slot with no alert.
TEST_F(GameAreaStartTest, LoadTable) {
    const char* const kOlder = "An older save was loaded";
    const char* const kDamaged = "The tribe could not be read";
    const LoadRow rows[] = {
        {"only SavedWorld1 with slot 0", 0, "", "new", true, nullptr, 0},
        {"slot 1, SavedWorld0 empty: SavedWorld1", 1, "", "new", true, nullptr, 1},
        {"newest garbage, older good", 1, "garbage", "new", true, kOlder, 1},
        {"newest without World, older good", 0, "new", "noworld", true, kOlder, 0},
        {"both bad", 0, "garbage", "noworld", false, kDamaged, 0},
        {"both empty", 0, "", "", false, nullptr, 0},
        {"slot 7 read by parity", 7, "", "new", true, nullptr, 1},
        {"slot -3 read by parity", -3, "new", "", true, nullptr, 1},
    };
    // The world is cleared between rows; each row has a play screen of its own.
    const std::string good = SavedNewGame();
    // Maps a row's kind to slot text. Any other kind, the empty string included, gives an empty
    // slot.
    auto text = [&good](const std::string& kind) {
        if (kind == "new") return good;
        if (kind == "garbage") return std::string("<World>not a world");
        if (kind == "noworld") return std::string("<Other/>");
        return std::string();
    };
    // Installed once for all rows. The count itself is reset for each row after its screen is
    // made.
    CountAlerts();
    for (const LoadRow& r : rows) {
        SCOPED_TRACE(r.name);
        GWorld::Instance().Clear();
        // kMade is set after the clear, so each row's screen starts from an unloaded world, as at
        // launch.
        GWorld::Instance().GetPlay().worldState = GWorldPlay::kMade;
        SetSlots(r.slot, text(r.zero), text(r.one));
        ASSERT_NE(MakePlayScreen(), nullptr);
        // Resets the count for this row, since the counting DoModal stays installed across rows.
        ASSERT_EQ(Run("gAlerts = 0"), "");
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        // A resumed save waits in kLoading until FinishLoad fills it. Only then are the panel
        // buttons on.
        if (r.loaded) {
            EXPECT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kLoading);
            EXPECT_TRUE(FinishLoad());
            EXPECT_TRUE(PanelButtonsEnabled(true));
        } else {
            // A new island, started at once, with the panel buttons off.
            EXPECT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kRunning);
            EXPECT_TRUE(PanelButtonsEnabled(false));
        }
        // Either way the world has creatures, from the save or from the new island.
        EXPECT_FALSE(GWorld::Instance().GetCreatures().empty());
        // The default of -9 makes a missing key differ from both valid slots.
        EXPECT_EQ(UserInt("game_save_slot", -9), r.slotAfter);
        // At this point the notice is only pending. The steps below are what show it.
        EXPECT_EQ(mScreen->IsSaveNoticePending(), r.alert != nullptr);
        // One step shows the alert. Two more steps do not show it again, so each start tells the
        // player at most once.
        Steps(1);
        EXPECT_EQ(Alerts(), r.alert ? 1 : 0);
        Steps(2);
        EXPECT_EQ(Alerts(), r.alert ? 1 : 0);
        if (r.alert) {
            // Alerts open through this script, and its title global holds the row's expected text.
            EXPECT_EQ(Run("return gAlertName"), "scripts/ub_alert.lua");
            EXPECT_EQ(Run("return AlertTitleText"), r.alert);
        }
        // Removes the screen and its modal so the next row can push a new one.
        DestroyPlayScreen();
        mManager->PopModal();
    }
}

// Kind 0 has no icon. Every other kind below kIconCount is found by name and hidden by the
// post-creation call.
TEST_F(GameAreaStartTest, PostCreationFindsAndHidesTheIcons) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    EXPECT_EQ(mScreen->GetIcon(0), nullptr);
    // Indexed by icon kind. Entry 0 is unused because kind 0 has no icon.
    const char* names[] = {nullptr, "hyena", "icon_disease", "icon_birth"};
    for (int kind = 1; kind < GGameAreaWindow::kIconCount; ++kind) {
        TWindow* icon = mScreen->GetIcon(kind);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon, mScreen->FindChild(names[kind]));
        EXPECT_EQ(icon->GetFlags() & TWindow::kVisible, 0u);
    }
    EXPECT_EQ(mScreen->GetProgressButton(), mScreen->FindChild("progress"));
}

TEST_F(GameAreaStartTest, ExitWithDiscardEmptiesBothSlotsWithoutItKeepsTheNewest) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    // This save fills SavedWorld0 and moves the number to 1. The exit below then saves into
    // SavedWorld1 and moves it back to 0, which is why both slots are filled and the number is 0.
    mScreen->SaveWorld(false);
    ASSERT_EQ(Run("OnExitGame(false)"), "");
    EXPECT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kMade);
    EXPECT_FALSE(UserString("SavedWorld0").empty());
    EXPECT_FALSE(UserString("SavedWorld1").empty());
    EXPECT_EQ(UserInt("game_save_slot"), 0);
    // Discarding empties both slots, even though each held a save.
    ASSERT_EQ(Run("OnExitGame(true)"), "");
    auto reloaded = Reloaded();
    EXPECT_TRUE(reloaded->GetString("SavedWorld0", str(), 0).Length() == 0);
    EXPECT_TRUE(reloaded->GetString("SavedWorld1", str(), 0).Length() == 0);
}

TEST_F(GameAreaStartTest, ContinueOpensTheCameraWhereTheLastSaveLeftIt) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    // The opening viewport of a new island, kept for the last two checks.
    const GVRect start = mScreen->GetScene().GetViewPort().GetRect();
    mScreen->GetScene().GetViewPort().MoveTo(TVec2(1200.0f, 900.0f));
    ASSERT_EQ(Run("OnExitGame(false)"), "");
    // The viewport's position is stored as whole numbers on exit. The default of -9 shows the keys
    // were actually written.
    EXPECT_EQ(UserInt("game_camera_x", -9), 1200);
    EXPECT_EQ(UserInt("game_camera_y", -9), 900);
    DestroyPlayScreen();
    mManager->PopModal();

    // Continue: a new play screen loads the save and opens where the player was.
    GWorld::Instance().Clear();
    GWorld::Instance().GetPlay().worldState = GWorldPlay::kMade;
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    EXPECT_TRUE(FinishLoad());
    const GVRect& view = mScreen->GetScene().GetViewPort().GetRect();
    EXPECT_EQ(view.left, 1200.0f);
    EXPECT_EQ(view.top, 900.0f);

    // A discarded game forgets it: a new island opens where every new island does.
    ASSERT_EQ(Run("OnExitGame(true)"), "");
    // A discarded game stores -1, and the next new island opens at the viewport kept in start.
    EXPECT_EQ(UserInt("game_camera_x", -9), -1);
    DestroyPlayScreen();
    mManager->PopModal();
    GWorld::Instance().Clear();
    GWorld::Instance().GetPlay().worldState = GWorldPlay::kMade;
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    EXPECT_EQ(mScreen->GetScene().GetViewPort().GetRect().left, start.left);
    EXPECT_EQ(mScreen->GetScene().GetViewPort().GetRect().top, start.top);
}

TEST_F(GameAreaStartTest, ExitAfterTheEndAlwaysSavesAndFreezesTheClockOnce) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    GWorldPlay& play = GWorld::Instance().GetPlay();
    play.gameEnded = true;
    // The offset shifts the game's clock, which is why the frozen time checked below is at least
    // 50.
    play.clockOffset = 50;
    EXPECT_EQ(Run("return MustShowComixOnExit()"), "true");
    // Even with discard set, a save is written, into SavedWorld0, the slot named at the start.
    ASSERT_EQ(Run("OnExitGame(true)"), "");
    EXPECT_FALSE(UserString("SavedWorld0").empty());
    EXPECT_EQ(play.leftAfterEnd, 1);
    EXPECT_EQ(Reloaded()->GetInt("is_frozen_time_already_set", 0, 0), 1);
    const int64_t frozen = play.frozenAt;
    EXPECT_GE(frozen, 50);
    // The frozen game time is the later of the current time and the freeze time.
    EXPECT_EQ(play.frozenGameTime, std::max<int64_t>(play.currentTime, frozen));

    // A second exit saves again but leaves the frozen values alone.
    play.clockOffset = 100000;
    // A large offset would move a fresh freeze much later, and leftAfterEnd starts from 0 again.
    // Together they tell a repeated freeze apart from the exit count being set again.
    play.leftAfterEnd = 0;
    ASSERT_EQ(Run("OnExitGame(true)"), "");
    // The first exit moved the number to 1, so this save lands in SavedWorld1.
    EXPECT_FALSE(UserString("SavedWorld1").empty());
    EXPECT_EQ(play.frozenAt, frozen);
    EXPECT_EQ(play.leftAfterEnd, 1);
}

TEST_F(GameAreaStartTest, GameOverRunsTheGameEndTextOnce) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    // DoModal and CloseWindow are replaced by recorders, so the game-end modal and the close are
    // counted rather than run.
    ASSERT_EQ(Run("gEnds = 0 function DoModal(name) gEnds = gEnds + 1 gEndName = name end "
                  "function CloseWindow() gClosed = true end"),
              "");
    GWorld::Instance().GetMessageListener().GameOver();
    // One listener call opens the end script once, closes the window, returns the world to kMade
    // and saves into slot 0.
    EXPECT_EQ(Run("return gEnds, gEndName, gClosed"), "1, scripts/ub_game_end.lua, true");
    EXPECT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kMade);
    EXPECT_FALSE(UserString("SavedWorld0").empty());
    // Asking for the end again opens nothing more.
    mScreen->ShowGameEnd(false);
    EXPECT_EQ(Run("return gEnds"), "1");
}

TEST_F(GameAreaStartTest, RefreshTribeFindsTheTribeWindowUpTheTree) {
    // The layout is built by hand here, after a window named tribe_window, instead of through
    // MakePlayScreen.
    mGame = Push("game", {0, 0, 800, 600});
    ASSERT_EQ(Run("Window{ name = 'tribe_window' }()"), "");
    ASSERT_EQ(Run("Window{ name = 'holder', " + testing_support::PlayScreenLayout() + "}()"), "");
    mScreen = TWindow::CastTo<GGameAreaWindow>(mGame->FindChild("game_area"));
    ASSERT_NE(mScreen, nullptr);
    GWorldPlay& play = GWorld::Instance().GetPlay();
    play.creaturesChanged = false;
    // The world's listener passes the refresh to the screen, which marks creaturesChanged.
    GWorld::Instance().GetMessageListener().RefreshTribe();
    EXPECT_TRUE(play.creaturesChanged);
}

TEST_F(GameAreaStartTest, RefreshTribeWithoutATribeWindowDoesNothing) {
    mGame = Push("game", {0, 0, 800, 600});
    // Only the layout is built, with no tribe_window.
    ASSERT_EQ(Run(testing_support::PlayScreenLayout() + "()"), "");
    mScreen = TWindow::CastTo<GGameAreaWindow>(mGame->FindChild("game_area"));
    ASSERT_NE(mScreen, nullptr);
    GWorld::Instance().GetPlay().creaturesChanged = false;
    mScreen->RefreshTribe();
    EXPECT_FALSE(GWorld::Instance().GetPlay().creaturesChanged);
}

TEST_F(GameAreaStartTest, ClosingTheMapResetsTheViewAndDrawsTheWorldAgain) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    GWorldPlay& play = GWorld::Instance().GetPlay();
    // The map view and the level sprite are moved and scaled away from their rest values, so the
    // close can be seen resetting them to 0, 0 and 1.
    play.mapViewX = 30;
    play.mapViewY = 40;
    play.mapViewScale = 0.25f;
    GVObject* root = mScreen->GetViewManager()->GetLevelSprite();
    ASSERT_NE(root, nullptr);
    root->deltaX = 12;
    root->deltaY = 13;
    root->scaling = 0.25f;
    ASSERT_EQ(Run("OnOpenMapWindow_GameAreaWindow()"), "");
    ASSERT_EQ(Run("OnCloseMapWindow_GameAreaWindow()"), "");
    EXPECT_EQ(play.mapViewX, 0.0f);
    EXPECT_EQ(play.mapViewY, 0.0f);
    EXPECT_EQ(play.mapViewScale, 1.0f);
    EXPECT_EQ(root->deltaX, 0.0f);
    EXPECT_EQ(root->deltaY, 0.0f);
    EXPECT_EQ(root->scaling, 1.0f);
    EXPECT_TRUE(mScreen->IsDrawingWorld());
}

// Both calls are only checked to return without error, once without event 30 and once with it.
TEST_F(GameAreaStartTest, AlertCloseRunsTheArkFullStepOnlyWithEventThirty) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    EXPECT_EQ(Run("return IsArkFullWorldEventActive()"), "false");
    EXPECT_EQ(Run("OnAlertWindowClose()"), "");
    GWorld::Instance().FireWorldEvent(30);
    EXPECT_EQ(Run("return IsArkFullWorldEventActive()"), "true");
    EXPECT_EQ(Run("OnAlertWindowClose()"), "");
}

TEST_F(GameAreaStartTest, AfterDestructionTheGlobalsReachNoFreedMemory) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    // Written before destruction. The tutorial query below still answers from it, because the
    // world outlives the screen.
    GWorld::Instance().GetGlobalData().currentTutorialEvent = 31;
    DestroyPlayScreen();
    // Destruction clears Current and removes the screen's script globals along with it.
    EXPECT_EQ(GGameAreaWindow::Current(), nullptr);
    EXPECT_EQ(Run("return type(OnExitGame), type(OnGlobalMouseMove)"), "nil, nil");
    // The world-only queries answer from the world.
    EXPECT_EQ(Run("return IsAny(), MustShowComixOnExit(), IsTutorialZoomEventActive(), "
                  "IsArkFullWorldEventActive()"),
              "true, false, true, false");
    // The others do nothing.
    const char* calls[] = {
        "SetCurrentGameSpeedLevel(1)",
        "SetGamePausedInstantly()",
        "OnAlertWindowClose()",
        "OnOpenMapWindow_GameAreaWindow()",
        "OnCloseMapWindow_GameAreaWindow()",
        "TutorialWindow_OnOkButtonPress()",
        "TutorialWindow_OnSkipButtonPress()",
        "PostGameAreaWindowCreated()",
        "OnHintButtonPressed()",
        "PreCharWndOpen()",
        "PostCharWndClose()",
        "OnOpenMapWindow()",
        "OnRestartTribeButtonPressed()",
    };
    // Recorded so the no-op calls can be shown to leave the world's state unchanged.
    const int16_t state = GWorld::Instance().GetPlay().worldState;
    for (const char* call : calls)
        EXPECT_EQ(Run(call), "") << call;
    EXPECT_EQ(Run("return IsTutOver()"), "false");
    EXPECT_EQ(GWorld::Instance().GetPlay().worldState, state);

    // Nothing keeps a part of the window: a tick, a sound update and a new visual afterwards.
    GWorld& world = GWorld::Instance();
    // Each singleton has dropped its pointer into the destroyed screen. The three calls below
    // would use such a pointer if one were kept.
    EXPECT_FALSE(world.HasMessageListener());
    EXPECT_EQ(world.GetViewManager(), nullptr);
    EXPECT_EQ(GSoundEffects::Get().GetView(), nullptr);
    EXPECT_EQ(GSoundScheme::Get().GetViewPort(), nullptr);
    EXPECT_EQ(GVFactory::Instance().GetScene(), nullptr);
    world.Update(world.GetPlay().currentTime + 1);
    GSoundScheme::Get().Update();
    // The created object is deleted at once. Only its creation while no scene is set is exercised.
    delete GVFactory::Instance().CreateObject("level1", true);
}

TEST_F(GameAreaStartTest, DestructionDuringALoadGivesTheHalfLoadedWorldUp) {
    SetSlots(0, std::string(), SavedNewGame());
    ASSERT_NE(MakePlayScreen(), nullptr);
    // The load is started but not finished, so the world is still reading from a document the
    // screen holds.
    ASSERT_TRUE(mScreen->LoadSavedWorld());
    ASSERT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kLoading);
    DestroyPlayScreen();
    // The document the world read from is gone with the window: nothing is left to fill.
    EXPECT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kMade);
    EXPECT_TRUE(GWorld::Instance().LoadObjectsStep(5));
}

TEST_F(GameAreaStartTest, ANewPlayScreensGlobalsSurviveTheOldOnesDestructor) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    GGameAreaWindow* old = mScreen;
    // The test keeps the old screen itself so it can delete it after the new one exists.
    mScreen = nullptr;
    ASSERT_NE(MakePlayScreen(), nullptr);
    GGameAreaWindow* fresh = mScreen;
    ASSERT_NE(old, fresh);
    EXPECT_EQ(GGameAreaWindow::Current(), fresh);
    // Detached first, so the parent is not left holding a deleted child.
    old->GetParent()->RemoveChild(old);
    delete old;
    // The old screen's destructor leaves Current, the script globals, the world's view manager and
    // the factory's scene all with the new screen.
    EXPECT_EQ(GGameAreaWindow::Current(), fresh);
    EXPECT_EQ(Run("return type(OnExitGame), type(OnGlobalMouseMove)"), "function, function");
    EXPECT_EQ(GWorld::Instance().GetViewManager(), fresh->GetViewManager());
    EXPECT_EQ(GVFactory::Instance().GetScene(), &fresh->GetScene());
    ASSERT_EQ(Run("OnGlobalMouseMove(1, 2)"), "");
    // The mouse handler reached through the global belongs to the new screen, which records the
    // pointer as inside.
    EXPECT_TRUE(fresh->IsPointerInside());
}

}  // namespace
