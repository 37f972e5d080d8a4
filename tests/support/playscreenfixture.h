// The play screen under test: the window system on the headless backend with the fake clock (the
// ui tests' ScriptTest) and the game's window types; the game's data indexed from the
// repository's "assets/" (the working folder moves beside it until the test ends) with its
// string table; a temporary user folder whose preference file holds one profile, the current
// player 0; the world (GWorld::Instance) on that data with its logic loaded and the world views'
// stand-in sprites (worldsprites.h) under every definition's name.
//
// MakePlayScreen builds the fixture layout of the play screen tree in a "game" modal: the play
// screen "game_area" (800 x 500 of play area) with every child the play screen looks up (the
// status panel and its windows, the five panel buttons and the hint button, the event icons, the
// counters' hover hint with its text), and beside it, in the modal, "game_area_scroller", "skip"
// and "tribe_window"; the scroller is a plain window, or the game's scroller (ScrollerLayout)
// made after the play screen, as the game window's layout makes them, and given the camera as the
// game window does. Steps run the world step directly; RunFor moves the clock in view-task
// slices and runs the application's task list (the play screen's tasks, the sprites' timers).
// Later parts of the play screen add to the layout as their children come.
//
// One fixture per test process (the world is the process's one world). Main thread only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "foundation/file/assetfolder.h"
#include "foundation/file/fileindex.h"
#include "foundation/prefs/prefs.h"
#include "foundation/prefs/stringtable.h"
#include "foundation/settingsmap.h"
#include "gamesound/musicmanager.h"
#include "gv/gvfactory.h"
#include "screens/gamearea.h"
#include "screens/gameareascroller.h"
#include "screens/windowtypes.h"
#include "simulation/params/localtext.h"
#include "simulation/views/worldcreature.h"
#include "simulation/walk/layoutcache.h"
#include "simulation/world/world.h"
#include "support/tempdir.h"
#include "support/worlddriver.h"
#include "support/worldputback.h"
#include "support/worldsprites.h"
#include "ui/button.h"
#include "ui/scriptfixture.h"

namespace testing_support {

// The fixture layout; extra is Lua table text appended inside the play screen.
inline std::string PlayScreenLayout(const std::string& extra = std::string()) {
    return "GGameAreaWindow{ name = 'game_area', x = 0, y = 0, w = 800, h = 600,"
           "  game_area_w = 800, game_area_h = 500,"
           "  hscroll_border = 20, vscroll_border = 21, v2scroll_border = 22,"
           "  hfollow_border = 23, vfollow_border = 24, scroll_coeff = 0.5,"
           "  scroll_max_vel = 12, scroll_accel = 2, scroll_friction = 0.75,"
           "  scroll_draw_borders = true,"
           "  Window{ name = 'bottompanel', x = 0, y = 500, w = 800, h = 100,"
           "    Text{ name = 'selected_creature_info', w = 200, h = 20 },"
           "    Text{ name = 'message_info', w = 200, h = 20 },"
           "    Text{ name = 'population', w = 40, h = 20 },"
           "    GTwoImagesProgressBar{ name = 'food_bar', w = 100, h = 16 },"
           "    GTwoImagesProgressBar{ name = 'water_bar', w = 100, h = 16 },"
           "    Bitmap{ name = 'panel_water_none', w = 10, h = 10 },"
           "    Bitmap{ name = 'panel_food_none', w = 10, h = 10 },"
           "    GButtonEx{ name = 'progress', w = 30, h = 30 },"
           "    GButtonEx{ name = 'map', w = 30, h = 30 },"
           "    GButtonEx{ name = 'character', w = 30, h = 30 },"
           "    GButtonEx{ name = 'tribe', w = 30, h = 30 },"
           "    GButtonEx{ name = 'history', w = 30, h = 30 },"
           "    GButtonEx{ name = 'hint', w = 30, h = 30 },"
           "  },"
           "  Bitmap{ name = 'foodwater_hint_bg_image', w = 100, h = 40,"
           "    Text{ name = 'BodyText', w = 100, h = 20 } },"
           "  GImageEx{ name = 'hyena', w = 32, h = 32 },"
           "  GImageEx{ name = 'icon_disease', w = 32, h = 32 },"
           "  GImageEx{ name = 'icon_birth', w = 32, h = 32 }," +
           extra + "}";
}

// The game's scroller, 800 x 600 with borders of 40 and 10 at the bottom (its inner rectangle
// 40, 40, 760, 490; the bottom panel from 500 down) and its four arrows.
inline std::string ScrollerLayout() {
    return "GGameAreaScrollerWindow{ name = 'game_area_scroller', x = 0, y = 0, w = 800, h = 600,"
           "  borders = { left = 40, top = 40, right = 40, bottom = 10 },"
           "  scroll_coeff = 0.25, scroll_max_vel = 10, scroll_accel = 2, scroll_friction = 0.9,"
           "  scroll_draw_borders = true,"
           "  GImageEx{ name = 'ScrollArrowUp', w = 16, h = 16 },"
           "  GImageEx{ name = 'ScrollArrowDown', w = 16, h = 16 },"
           "  GImageEx{ name = 'ScrollArrowLeft', w = 16, h = 16 },"
           "  GImageEx{ name = 'ScrollArrowRight', w = 16, h = 16 },"
           "}";
}

class PlayScreenTest : public uitest::ScriptTest {
protected:
    static constexpr uint32_t kViewSlice = GGameAreaWindow::kViewTaskPeriod;

    void SetUp() override {
        uitest::ScriptTest::SetUp();
        RegisterGameWindowTypes(*mManager);
        std::error_code error;
        mWorkingFolder = std::filesystem::current_path(error).string();
        const std::filesystem::path assets(WorldDriver::AssetFolder());
        ASSERT_EQ(chdir(assets.parent_path().c_str()), 0);
        ScanAssetFolder("", "assets");
        std::filesystem::create_directories(mFolder.File("user"), error);
        SetUserDataRoot(mFolder.File("user").c_str());
        TSettingsMap::GetInstance().Set("encryptionkey", "PlayScreenKey");
        TSettingsMap::GetInstance().Set("installkey", "PlayScreen");
        mPrefs = std::make_unique<TPrefs>(true);
        mPrefs->SetString("name", "Tester", 0, false);
        mPrefs->SetInt("curuser", 0, -1, true);
        ASSERT_TRUE(mStrings.LoadFile("strings.xml"));
        SetStringTable(&mStrings);
        mSprites = std::make_unique<WorldSprites>();
        GWorld& world = GWorld::Instance();
        world.SetPrefs(mPrefs.get());
        world.SetScript(mScript);
        world.LoadLogic("xml/logic/main.xml");
        mSprites->AddDefinitions(world.GetNames());
        GVWorldCreature::ResetIdleVariations(1);
    }

    // The game as its start leaves it before the first screen: the pictures and fonts the build
    // makes (in the built game folder), beside the hand-written data; the functions of the
    // screens' flow that the program's texts call.
    void UseBuiltGame(const std::string& gameFolder) {
        for (const char* folder : {"ui", "fonts"})
            ScanAssetFolder(folder, (gameFolder + "/" + folder).c_str());
        ASSERT_EQ(Run("dofile('assets/scripts/mainloop.lua')"), "");
    }

    void TearDown() override {
        DestroyPlayScreen();
        // A new game the test started leaves the world running (which the program's own way
        // out, OnExitGame, would have put back), and every draw a test made would move where the
        // next test's island puts its creatures.
        PutBackTheWorld();
        GWorld& world = GWorld::Instance();
        world.SetScript(nullptr);
        world.SetPrefs(nullptr);
        mSprites.reset();
        GVFactory::Instance().SetScene(nullptr);
        SetStringTable(nullptr);
        mPrefs.reset();
        // The music the play screen started goes with this test's window script and application
        // object; the next test's play screen makes it again in its own.
        GMusicManager::ForgetInstance();
        uitest::ScriptTest::TearDown();
        SetUserDataRoot("");
        ClearFileIndex();
        if (!mWorkingFolder.empty()) {
            EXPECT_EQ(chdir(mWorkingFolder.c_str()), 0);
        }
    }

    // The fixture layout in a new "game" modal; the play screen (null when it was not made).
    GGameAreaWindow* MakePlayScreen(const std::string& extra = std::string(),
                                    bool withScroller = false) {
        mGame = Push("game", {0, 0, 800, 600});
        if (!withScroller) {
            EXPECT_EQ(Run("Window{ name = 'game_area_scroller', w = 10, h = 10 }()"), "");
        }
        EXPECT_EQ(Run("Window{ name = 'skip', w = 10, h = 10 }()"), "");
        EXPECT_EQ(Run("Window{ name = 'tribe_window', w = 10, h = 10 }()"), "");
        EXPECT_EQ(Run(PlayScreenLayout(extra) + "()"), "");
        mScreen = TWindow::CastTo<GGameAreaWindow>(mGame->FindChild("game_area"));
        if (withScroller) {
            EXPECT_EQ(Run(ScrollerLayout() + "()"), "");
            mScroller =
                TWindow::CastTo<GGameAreaScrollerWindow>(mGame->FindChild("game_area_scroller"));
            if (mScroller != nullptr && mScreen != nullptr)
                mScroller->SetViewPort(&mScreen->GetScene().GetViewPort());
        }
        return mScreen;
    }
    // The play screen out of its parent and deleted (nothing without one).
    void DestroyPlayScreen() {
        if (mScreen == nullptr) return;
        mScreen->GetParent()->RemoveChild(mScreen);
        delete mScreen;
        mScreen = nullptr;
    }

    // The top modal's name, after a few idle turns for the scripts.
    std::string Top() {
        for (int i = 0; i < 4; ++i)
            Idle();
        return Stack().front();
    }
    // The top modal's window of the name; null without one.
    TWindow* Find(const char* name) {
        TModalWindow* top = mManager->GetTopModal();
        return top != nullptr ? top->FindChild(name) : nullptr;
    }
    // Presses the top modal's button of the name as a click would (its command).
    void Press(const char* name) {
        auto* button = TWindow::CastTo<TButton>(Find(name));
        ASSERT_NE(button, nullptr) << name;
        button->Command();
    }

    // count world steps, called directly.
    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            mScreen->WorldStep();
    }
    // The clock moved on by ms in view-task slices, the application's tasks run after each.
    void RunFor(uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += kViewSlice) {
            Advance(kViewSlice);
            mApp->UpdateTasks();
        }
    }
    // The loaded world filled and started (state 3), as the loading window will do it.
    static bool FinishLoad() {
        GWorld& world = GWorld::Instance();
        for (int turn = 0; turn < 100000; ++turn)
            if (world.LoadObjectsStep(5)) return world.GetPlay().worldState >= GWorldPlay::kRunning;
        return false;
    }

    TPrefs& Prefs() { return *mPrefs; }
    // The current player's value.
    int UserInt(const char* key, int fallback = 0) const {
        return mPrefs->GetInt(key, fallback, 0);
    }
    std::string UserString(const char* key) const {
        return mPrefs->GetString(key, str(), 0).c_str();
    }
    // The preference file as it is on disk now (read by a store that never writes).
    static std::unique_ptr<TPrefs> Reloaded() { return std::make_unique<TPrefs>(false); }

    std::string mWorkingFolder;
    TempDir mFolder;
    std::unique_ptr<TPrefs> mPrefs;
    TStringTable mStrings;
    std::unique_ptr<WorldSprites> mSprites;
    uitest::TTestModal* mGame = nullptr;
    GGameAreaWindow* mScreen = nullptr;
    GGameAreaScrollerWindow* mScroller = nullptr;
};

}  // namespace testing_support
