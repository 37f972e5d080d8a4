// The game's main function on the headless backend: the set-up's effects as the main loop script
// sees them, what the world is lent while the loop runs, and what is put back after it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamefixture.h"
#include "gamesound/musicmanager.h"
#include "platform/display/displayrecord.h"
#include "platform/mainwindowstate.h"
#include "platform/platformdata.h"
#include "platform/texture/texture.h"
#include "platform/win32platform.h"
#include "port/window/messages.h"
#include "port/window/queue.h"
#include "port/window/window.h"
#include "screens/gamemain.h"
#include "screens/gamesettings.h"
#include "screens/windowtypes.h"
#include "screens/worldtickscale.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"
#include "simulation/world/worldmusic.h"
#include "simulation/world/worldwindows.h"
#include "ui/modalwindow.h"
#include "ui/window.h"

namespace screens_test {
namespace {

// What the main loop script found when it ran (the probe it calls).
struct Seen {
    // The number of times Probe has run, which tells whether the main loop script reached it once
    // or never.
    int calls = 0;
    // The value of each identity key, or "<absent>" when the platform has no such key.
    std::map<std::string, std::string> config;
    std::string title;
    bool fullscreen = false;
    bool newSubtractive = false;
    int hotX = -1;
    int hotY = -1;
    bool cursorShown = false;
    // One entry for each entry of GameWindowTypes, in its order: whether the script maps that name
    // to that creator.
    std::vector<bool> typesRegistered;
    std::string printfType;
    std::string topModalName;
    // The top modal's name as the world's window hook reports it, compared with the window
    // manager's own answer.
    std::string worldTopModalName;
    bool musicReached = false;
    std::string worldLuaRan;
    // The starting value is one no user index takes, so a probe that never ran can be told apart.
    int worldUser = -99;
    std::string worldText;
    float tickPeriod = 0.0f;
};
// Probe is a plain lua_CFunction with no state of its own, so it writes to this global.
// RunGameMain resets it before each run.
Seen gSeen;

int Probe(lua_State*) {
    ++gSeen.calls;
    TPlatform* platform = TPlatform::GetInstance();
    for (const char* key :
         {"publisher", "gamename", "encryptionkey", "bvgamehandle", "bvgamemodename1",
          "bvgamemodename2", "bvgamemedalname1", "bvgamemedalname2", "texturememorymax"})
        gSeen.config[key] = TPlatform::GetConfig(key, "<absent>").c_str();
    // The buffer is zeroed, and GetWindowTextA fills at most its 64 bytes.
    char title[64] = {};
    GetWindowTextA(platform->GetPlatform()->GetMainWindow(), title, sizeof title);
    gSeen.title = title;
    gSeen.fullscreen = platform->IsFullscreen();
    gSeen.newSubtractive = platform->GetPlatform()->GetPlatformData()->GetRecord()->mNewSubtractive;
    const TMainWindowState& cursor = platform->GetPlatform()->GetMainWindowState();
    gSeen.hotX = cursor.cursorHotX;
    gSeen.hotY = cursor.cursorHotY;
    // True only if the cursor image is the very texture loaded for cursor/cursor.
    gSeen.cursorShown = cursor.cursorImage == TTexture::GetCursorTexture("cursor/cursor");
    TWindowScript* script = TWindowManager::Get()->GetScript();
    for (const GWindowType& type : GameWindowTypes())
        gSeen.typesRegistered.push_back(script->GetWindowType(type.name) == type.creator);
    gSeen.printfType = Eval("type(CPP_Printf)").text;
    TModalWindow* top = TWindowManager::Get()->GetTopModal();
    gSeen.topModalName = top != nullptr ? top->GetName().c_str() : "";
    gSeen.worldTopModalName = WorldWindows().GetTopModalName().c_str();
    // The music manager stopped: no current track; the silent music answers false.
    gSeen.musicReached = WorldMusic().IsCurrentTrack(-1);
    // The world's Lua and the window script share one state: the global set through the world is
    // read back by Eval.
    GWorld::Instance().RunLuaText("gWorldRan = 'yes'");
    gSeen.worldLuaRan = Eval("gWorldRan").text;
    gSeen.worldUser = GWorld::Instance().GetPrefs().GetCurrentUser();
    gSeen.worldText = GetLocalizedText("windowtitle").c_str();
    gSeen.tickPeriod = GWorld::Instance().GetBaseTickPeriod();
    return 0;
}

using GameMainTest = GameTest;

// The probe bound, the game's main function run; what was left after it returned.
struct After {
    // Each field starts opposite to the outcome a passing run leaves, and the exit status starts
    // at -1, so a body that never reached GameMain cannot pass.
    bool settings = true;
    bool script = true;
    bool prefs = true;
    bool strings = true;
    std::string topModalName;
    bool musicReached = true;
    std::string musicFunction;
    int exitStatus = -1;
    float tickPeriod = 0.0f;
};

class GameMainRun : public GameMainTest {
protected:
    // before runs in the main routine first (the preference file is found only there).
    After RunGameMain(bool postQuitFirst = false, std::function<void()> before = nullptr) {
        gSeen = Seen();
        After after;
        // The body runs inside the main routine, and after is filled there through the reference
        // the lambda captured.
        RunGame([&](TPlatform* platform) {
            // Probe is bound as a Lua global before GameMain, so mainloop.lua can call it.
            lua_State* L = Script()->GetState();
            lua_pushstring(L, "Probe");
            lua_pushcfunction(L, &Probe);
            lua_settable(L, LUA_GLOBALSINDEX);
            if (before) before();
            // A quit is already queued before GameMain starts.
            if (postQuitFirst) PostQuitMessage(0);
            GameMain(platform, "");
            // These reads happen after GameMain returns but still inside the main routine, and
            // show what it released.
            after.settings = GGameSettings::Get() != nullptr;
            after.script = GWorld::Instance().GetScript() != nullptr;
            after.prefs = GWorld::Instance().GetPrefs().GetStore() != nullptr;
            after.strings = GetStringTable() != nullptr;
            after.topModalName = WorldWindows().GetTopModalName().c_str();
            after.musicReached = WorldMusic().IsCurrentTrack(-1);
            lua_pushstring(L, "PlayInterfaceMusic");
            lua_gettable(L, LUA_GLOBALSINDEX);
            after.musicFunction = lua_typename(L, lua_type(L, -1));
            lua_pop(L, 1);
            after.exitStatus = GameExitStatus();
            after.tickPeriod = GWorld::Instance().GetBaseTickPeriod();
        });
        return after;
    }

    // A string table whose one row gives windowtitle the text "The Game", the value the title and
    // worldText checks expect.
    void WriteStrings() {
        WriteAsset("strings.xml",
                   "<Workbook><Worksheet Name=\"Strings\"><Table><Row><Cell><Data>windowtitle"
                   "</Data></Cell><Cell><Data>The Game</Data></Cell></Row></Table></Worksheet>"
                   "</Workbook>");
    }

    // The last line of each test's main loop script, posting the message the loop quits on once
    // Probe has run.
    static constexpr char kQuit[] = "PostMessage(CreateNamedMessage(5, ''))\n";
};

TEST_F(GameMainRun, SetsUpTheGameThenRunsTheLoopUntilTheQuit) {
    WriteStrings();
    WriteAsset("scripts/mainloop.lua", std::string("Probe()\n") + kQuit);
    // One profile, current.
    const After after = RunGameMain(false, [] {
        TPrefs prefs(true);
        prefs.SetString("name", "Ann", 0, false);
        prefs.SetInt("curuser", 0, -1, true);
    });
    ASSERT_EQ(gSeen.calls, 1);
    const std::map<std::string, std::string> identity = {
        {"publisher", "Quorrin"},
        {"gamename", "Umbrava"},
        {"encryptionkey", "rnwkqjtzDMFX"},
        {"bvgamehandle", "Umbrava"},
        {"bvgamemodename1", "corvane_gamemode1"},
        {"bvgamemodename2", "corvane_gamemode2"},
        {"bvgamemedalname1", "corvane_medal1"},
        {"bvgamemedalname2", "corvane_medal2"},
        {"texturememorymax", "300000000"},
    };
    EXPECT_EQ(gSeen.config, identity);
    EXPECT_EQ(gSeen.title, "The Game");
    EXPECT_TRUE(gSeen.newSubtractive);
    EXPECT_TRUE(gSeen.fullscreen);
    EXPECT_EQ(gSeen.hotX, 1);
    EXPECT_EQ(gSeen.hotY, 1);
    EXPECT_TRUE(gSeen.cursorShown);
    EXPECT_EQ(gSeen.typesRegistered, std::vector<bool>(GameWindowTypes().size(), true));
    EXPECT_EQ(gSeen.printfType, "function");
    // The world's hooks while the loop runs.
    EXPECT_EQ(gSeen.worldTopModalName, gSeen.topModalName);
    EXPECT_TRUE(gSeen.musicReached);
    EXPECT_EQ(gSeen.worldLuaRan, "yes");
    EXPECT_EQ(gSeen.worldUser, 0);
    EXPECT_EQ(gSeen.worldText, "The Game");
    // Everything taken back after it.
    EXPECT_FALSE(after.settings);
    EXPECT_FALSE(after.script);
    EXPECT_FALSE(after.prefs);
    EXPECT_FALSE(after.strings);
    // After the loop, the world's hook still answers with the game modal's name.
    EXPECT_EQ(after.topModalName, "game");
    EXPECT_FALSE(after.musicReached);
    EXPECT_EQ(after.musicFunction, "nil");
    EXPECT_EQ(after.exitStatus, 0);
    // The user folder is the game's publisher's.
    EXPECT_TRUE(std::filesystem::exists(UserFolder() + "/prefs.dat"));
}

TEST_F(GameMainRun, AStoredWindowStartsWindowed) {
    WriteAsset("scripts/mainloop.lua", std::string("Probe()\n") + kQuit);
    // A stored fullscreen value of 0 makes the game start windowed.
    RunGameMain(false, [] { TPrefs(true).SetInt("fullscreen", 0, -1, true); });
    ASSERT_EQ(gSeen.calls, 1);
    EXPECT_FALSE(gSeen.fullscreen);
}

// Without its main loop script the game would show a black window until closed: it ends at
// once with a failure.
TEST_F(GameMainRun, WithoutAMainLoopScriptTheGameEndsWithAFailure) {
    // No mainloop.lua is written, so Probe is never called and the run ends with status 1 after
    // the settings are released.
    const After after = RunGameMain(true);
    EXPECT_EQ(gSeen.calls, 0);
    EXPECT_EQ(after.exitStatus, 1);
    EXPECT_FALSE(after.settings);
    EXPECT_NE(Log().find("The main loop script scripts/mainloop.lua is missing."),
              std::string::npos);
}

TEST_F(GameMainRun, AMainLoopScriptThatFailsIsLoggedAndTheGameEndsWithAFailure) {
    // A script that does not compile and a script that raises an error after Probe has run both
    // give status 1 and the same log line.
    for (const char* script : {"this is not Lua", "Probe() error('broken on purpose')"}) {
        SCOPED_TRACE(script);
        WriteAsset("scripts/mainloop.lua", script);
        const After after = RunGameMain(true);
        EXPECT_EQ(after.exitStatus, 1);
        EXPECT_FALSE(after.settings);
        EXPECT_NE(Log().find("failed to load or run"), std::string::npos);
    }
}

// The setting for tests that runs the island's clock faster: the world's base tick period while
// the loop runs, a value it cannot use logged and left out, the second put back after the loop.
TEST_F(GameMainRun, TheWorldTickScaleSettingScalesTheBaseTickPeriodWhileTheLoopRuns) {
    struct Row {
        const char* value;  // null: unset
        float period;
        bool refused;
    };
    // The accepted values give 0.25 → 250, 0.1 → 100 and 1 → 1000 against the unset row's 1000.
    // Zero, a negative value, 2, text, trailing letters, 0.0001 and nan are each refused and leave
    // 1000.
    const std::vector<Row> rows = {
        {nullptr, 1000.0f, false}, {"0.25", 250.0f, false}, {"0.1", 100.0f, false},
        {"1", 1000.0f, false},     {"0", 1000.0f, true},    {"-0.5", 1000.0f, true},
        {"2", 1000.0f, true},      {"fast", 1000.0f, true}, {"0.25x", 1000.0f, true},
        {"0.0001", 1000.0f, true}, {"nan", 1000.0f, true},
    };
    const char* before = std::getenv(kWorldTickScaleVariable);
    // The variable's old value is copied, since later setenv calls may change what getenv
    // returned.
    const std::string kept = before != nullptr ? before : "";
    WriteAsset("scripts/mainloop.lua", std::string("Probe()\n") + kQuit);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value != nullptr ? row.value : "(unset)");
        if (row.value != nullptr)
            setenv(kWorldTickScaleVariable, row.value, 1);
        else
            unsetenv(kWorldTickScaleVariable);
        const After after = RunGameMain();
        ASSERT_EQ(gSeen.calls, 1);
        EXPECT_EQ(gSeen.tickPeriod, row.period);
        // Whatever the setting, the world's period is back to kBaseTickPeriod once the loop ends.
        EXPECT_EQ(after.tickPeriod, GWorld::kBaseTickPeriod);
        // The unset row logs nothing, so there is no line to look for.
        if (row.value == nullptr) continue;
        const std::string named = std::string(kWorldTickScaleVariable) + "=" + row.value;
        EXPECT_NE(Log().find(named + (row.refused ? " is no scale" : " (a setting for tests)")),
                  std::string::npos)
            << Log();
    }
    // The environment is put back the way the test found it.
    if (before != nullptr)
        setenv(kWorldTickScaleVariable, kept.c_str(), 1);
    else
        unsetenv(kWorldTickScaleVariable);
}

}  // namespace
}  // namespace screens_test

// Scripts name window types: the game registers all 26, in this order, each name making a window
// of its class ("TextEdit" the game's field with its typing sounds, not the plain one).
TEST(GameWindowTypes, AllTwentySixInOrderEachMakingItsClass) {
    const std::vector<std::pair<std::string, std::string>> table = {
        {"OptionsWindow", "TOptions"},
        {"Slider", "TSlider"},
        {"HiscoreWindow", "THiscore"},
        {"ChoosePlayerWindow", "TChoosePlayer"},
        {"CreditsWindow", "TCredits"},
        {"GLoaderWindow", "GLoaderWindow"},
        {"GLoadingWnd", "GLoadingWnd"},
        {"GMainMenuWindow", "GMainMenuWindow"},
        {"GGameAreaWindow", "GGameAreaWindow"},
        {"GMapWindow", "GMapWindow"},
        {"GCharacterWindow", "GCharacterWindow"},
        {"GCharacterPicWindow", "GCharacterPicWindow"},
        {"GTwoImagesProgressBar", "GTwoImagesProgressBar"},
        {"GCharacterInfoElement", "GCharacterInfoElement"},
        {"GTribeWindow", "GTribeWindow"},
        {"GHistoryWindow", "GHistoryWindow"},
        {"GCheatsWindow", "GCheatsWindow"},
        {"GProgressWindow", "GProgressWindow"},
        {"GStatsWindow", "GStatsWindow"},
        {"GButtonEx", "GButtonEx"},
        {"GButtonExMouseDownResponse", "GButtonExMouseDownResponse"},
        {"GImageEx", "GImageEx"},
        {"GViewPortScrollingButton", "GViewPortScrollingButton"},
        {"GGameAreaScrollerWindow", "GGameAreaScrollerWindow"},
        {"GGameWindow", "GGameWindow"},
        {"TextEdit", "TCustomTextEdit"},
    };
    // The size guard makes a missing or extra row in the table fail here.
    ASSERT_EQ(table.size(), 26u);
    std::vector<std::pair<std::string, std::string>> rows;
    for (const GWindowType& type : GameWindowTypes()) {
        // The unique_ptr owns the window the creator made. A creator that returns null is recorded
        // as "(no window)".
        const std::unique_ptr<TWindow> made(TWindow::CallCreator(type.creator));
        rows.emplace_back(type.name, made != nullptr ? made->GetClassName() : "(no window)");
    }
    // Comparing the two vectors checks each name, its class and their order at once.
    EXPECT_EQ(rows, table);
}
