// The game's own dialogs as the play screen opens them, with the shipped scripts on the headless
// backend and the v1 data: the screens' flow's functions defined (mainloop.lua's chunk), a
// coroutine that waits on the "game" modal as the main loop does, and then each of the program's
// own Lua texts run the way the program runs it (the world step's alerts, Escape's pause menu,
// the world's game end, the window's close request). Each opens its dialog without a Lua error
// and closes through its own button; every way out of the game saves it first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/prefs/stringtable.h"
#include "gamesound/musicmanager.h"
#include "platform/platform.h"
#include "port/window/messages.h"
#include "port/window/queue.h"
#include "screens/gamesettings.h"
#include "support/logcapture.h"
#include "support/playscreenfixture.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;

constexpr uint8_t kKeyEscape = 27;
constexpr int kEventWaterTank = 2;
constexpr int kEventTribePerished = 54;

class GameDialogsTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        ASSERT_NE(MakePlayScreen(), nullptr);
        // The game's own window system reads labels from the string table ("#" makes one literal).
        mManager->SetScriptUtf8(true);
        ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadFile("strings.xml"));
        // The settings' globals (QuitToMainMenu, OnNewGame), as the game's start makes them.
        GGameSettings::Create();
        // The flow's functions, as the game's start defines them before the first screen.
        ASSERT_EQ(Run("dofile('assets/scripts/mainloop.lua')"), "");
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        GWorld& world = GWorld::Instance();
        ASSERT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
        world.SetViewedWorldEventsCount(static_cast<int>(world.GetEvents().size()));
        // The main loop waits for the game screen to close.
        Start(std::string("gGameClosed = false WaitForCloseMessage('") +
              mGame->GetIdString().c_str() + "') gGameClosed = true");
        Turns();
        ASSERT_EQ(Top(), "game");
        mManager->SetFocusWindow(mScreen);
        EmptySaves();
        mLogStart = mLog.Messages().size();
    }
    void TearDown() override {
        EXPECT_EQ(ScriptErrors(), "");
        if (GameClosed()) {
            // The manager has taken the game modal and its play screen down.
            mScreen = nullptr;
            mGame = nullptr;
        }
        GGameSettings::Destroy();
        PlayScreenTest::TearDown();
    }

    void Turns(int count = 4) {
        for (int i = 0; i < count; ++i)
            Idle();
    }
    // How many modals of the name are open.
    long Count(const char* name) {
        const std::vector<std::string> stack = Stack();
        return std::count(stack.begin(), stack.end(), name);
    }
    // Presses the button and gives the scripts their turns.
    void Press(const char* name) {
        PlayScreenTest::Press(name);
        Turns();
    }
    std::string TextOf(const char* name) {
        auto* text = TWindow::CastTo<TText>(Find(name));
        return text != nullptr ? text->GetText().c_str() : "<none>";
    }
    bool GameClosed() { return Global("gGameClosed") == "true"; }

    void EmptySaves() {
        Prefs().SetString("SavedWorld0", "", 0, false);
        Prefs().SetString("SavedWorld1", "", 0, true);
    }
    // Whether the preference file holds a saved world now, as the next start would read it.
    static bool Saved() {
        const std::unique_ptr<TPrefs> prefs = Reloaded();
        return prefs->GetString("SavedWorld0", str(), 0).Length() != 0 ||
               prefs->GetString("SavedWorld1", str(), 0).Length() != 0;
    }

    // An entry of the history, turned into an alert by the next world step.
    void Alert(int id, const std::string& title, const std::string& text) {
        GEventRecord entry;
        entry.eventId = id;
        entry.name = title.c_str();
        entry.text = text.c_str();
        entry.flag = 1;
        GWorld::Instance().GetEvents().push_back(entry);
        Steps(1);
        Turns();
    }

    // The log's messages since the set-up that tell of a script that failed.
    std::string ScriptErrors() {
        const std::vector<std::string> messages = mLog.Messages();
        std::string errors;
        for (size_t i = std::min(mLogStart, messages.size()); i < messages.size(); ++i)
            for (const char* sign : {"Lua error", "Lua Error", "lua_resume", "DoModal:"})
                if (messages[i].find(sign) != std::string::npos) {
                    errors += messages[i] + "\n";
                    break;
                }
        return errors;
    }

    static bool QuitPosted() {
        MSG message{};
        return PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
    }

    // The tribe's end through one of its buttons: the dialog, then the game screen, close.
    void GameOverThrough(const char* button) {
        Alert(kEventTribePerished, "The tribe is gone", "Nobody is left.");
        ASSERT_EQ(Top(), "alert_game_over");
        EXPECT_EQ(TextOf("title"), "The tribe is gone");
        EXPECT_EQ(TextOf("body"), "Nobody is left.");
        EXPECT_NE(Find("picture"), nullptr);
        Press(button);
        EXPECT_TRUE(GameClosed());
        EXPECT_EQ(Count("game"), 0);
        EXPECT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kMade);
    }

    testing_support::LogCapture mLog;
    size_t mLogStart = 0;
};

// The flow's function with the dialogs stood in for: the menu opens with the menu's track asked
// for, also when it comes back after a game, whose music played until then.
TEST_F(GameDialogsTest, TheMainMenuPlaysTheMenusTrack) {
    GMusicManager& music = GMusicManager::Get();
    ASSERT_TRUE(music.IsCurrentTrack(GMusicManager::kGameMusic));
    ASSERT_EQ(Run("local flow = dofile('assets/scripts/mainloop.lua') "
                  "local dialogs, question, play = DoModal, AskQuitQuestion, PlayInterfaceMusic "
                  "local answers, music = {'newgame', 'quit'}, 'game' "
                  "gOpened = '' "
                  "PlayInterfaceMusic = function() music = 'menu' return play() end "
                  "DoModal = function(file) "
                  "  gOpened = gOpened .. file .. ' (' .. music .. ' music) ' "
                  "  if file == 'scripts/game.lua' then music = 'game' PlayGameMusic() end "
                  "  if file == 'scripts/mainmenu.lua' then return table.remove(answers, 1) end "
                  "end "
                  "AskQuitQuestion = function() return true end "
                  "flow() "
                  "DoModal, AskQuitQuestion, PlayInterfaceMusic = dialogs, question, play"),
              "");
    EXPECT_EQ(Run("return gOpened"),
              "scripts/loader.lua (game music) scripts/mainmenu.lua (menu music) "
              "scripts/game.lua (menu music) scripts/mainmenu.lua (menu music) ");
    EXPECT_TRUE(music.IsCurrentTrack(0));
}

TEST_F(GameDialogsTest, AlertsShowTheirTitleTextAndCardAndCloseWithOk) {
    struct Case {
        const char* what;
        std::string title;
        std::string text;
    };
    const Case cases[] = {
        {"ordinary", "Water tank", "The tribe has built a water tank."},
        {"awkward", "It's \"odd\" \\ 100% <b>[x]]", "Two\nlines, 'quoted' -- and %1%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Alert(kEventWaterTank, c.title, c.text);
        ASSERT_EQ(Top(), "alert");
        EXPECT_EQ(TextOf("title"), c.title);
        EXPECT_EQ(TextOf("body"), c.text);
        auto* card = TWindow::CastTo<TImage>(Find("picture"));
        EXPECT_NE(card, nullptr);
        Press("ok");
        EXPECT_EQ(Top(), "game");
        EXPECT_FALSE(GameClosed());
    }
}

TEST_F(GameDialogsTest, AnAlertWithoutACardShowsItsTextInThePicturesPlace) {
    // Event 22 has no card in the alert table.
    Alert(22, "No card", "Only words.");
    ASSERT_EQ(Top(), "alert");
    EXPECT_EQ(Find("picture"), nullptr);
    EXPECT_EQ(TextOf("body"), "Only words.");
    Press("ok");
    EXPECT_EQ(Top(), "game");
}

TEST_F(GameDialogsTest, TheGameOversMainMenuSavesAndLeaves) {
    GameOverThrough("mainmenu");
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Global("gNewTribeRequested"), "nil");
}

TEST_F(GameDialogsTest, TheGameOversNewTribeLeavesForAnEmptyIsland) {
    GameOverThrough("newtribe");
    // The old tribe saved and left, then both slots emptied for the new one.
    EXPECT_FALSE(Saved());
    EXPECT_EQ(Global("gNewTribeRequested"), "true");
}

TEST_F(GameDialogsTest, EscapeOpensThePauseMenuWhoseWaysOutSaveTheGame) {
    mScreen->OnKeyDown(kKeyEscape, 0);
    ASSERT_EQ(Top(), "pause");
    // Each button has its label from the string table.
    for (const char* button : {"resume", "options", "mainmenu", "quit"}) {
        auto* found = TWindow::CastTo<TButton>(Find(button));
        ASSERT_NE(found, nullptr) << button;
        EXPECT_EQ(std::string(found->GetLabelText().c_str()),
                  mStrings.GetString((std::string("pause_") + button).c_str()).c_str());
    }
    EXPECT_EQ(TextOf("title"), "Paused");
    Press("resume");
    EXPECT_EQ(Top(), "game");
    EXPECT_FALSE(Saved());

    // Options and back.
    mScreen->OnKeyDown(kKeyEscape, 0);
    ASSERT_EQ(Top(), "pause");
    Press("options");
    ASSERT_EQ(Top(), "scripts/options.lua");
    Press("done");
    EXPECT_EQ(Top(), "pause");

    // Quit asks first; no keeps the game.
    Press("quit");
    ASSERT_EQ(Top(), "quitverify");
    Press("no");
    EXPECT_EQ(Top(), "pause");
    EXPECT_FALSE(Saved());
    EXPECT_FALSE(QuitPosted());

    // The main menu saves and closes every dialog down to the main loop.
    Press("mainmenu");
    EXPECT_TRUE(GameClosed());
    EXPECT_TRUE(Saved());
    EXPECT_FALSE(QuitPosted());
}

TEST_F(GameDialogsTest, ThePauseMenusQuitSavesBeforeTheQuit) {
    mScreen->OnKeyDown(kKeyEscape, 0);
    ASSERT_EQ(Top(), "pause");
    TWindow* pausePanel = Find("panel");
    ASSERT_NE(pausePanel, nullptr);
    const TRect pauseRect = pausePanel->GetScreenRect();
    Press("quit");
    ASSERT_EQ(Top(), "quitverify");
    // The question takes the pause menu's look and covers it whole.
    TWindow* questionPanel = Find("panel");
    ASSERT_NE(questionPanel, nullptr);
    EXPECT_EQ(questionPanel->GetScreenRect(), pauseRect);
    EXPECT_EQ(TextOf("title"), mStrings.GetString("pause_quit").c_str());
    Press("yes");
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(QuitPosted());
    EXPECT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kMade);
}

TEST_F(GameDialogsTest, ASecondCloseRequestFindsTheQuestionOpenAndYesSavesAndQuits) {
    // The window's close request, twice, as the game's event loop runs it.
    EXPECT_TRUE(mScript->RunScript("scripts/quitverify.lua"));
    Turns();
    EXPECT_TRUE(mScript->RunScript("scripts/quitverify.lua"));
    ASSERT_EQ(Top(), "quitverify");
    EXPECT_EQ(Count("quitverify"), 1);
    Press("no");
    EXPECT_EQ(Top(), "game");
    EXPECT_FALSE(Saved());
    EXPECT_FALSE(QuitPosted());

    // Once answered, the next request asks again.
    EXPECT_TRUE(mScript->RunScript("scripts/quitverify.lua"));
    ASSERT_EQ(Top(), "quitverify");
    Press("yes");
    EXPECT_TRUE(Saved());
    EXPECT_TRUE(QuitPosted());
}

TEST_F(GameDialogsTest, TheGameEndShowsItsThreePanelsAndThenClosesTheGame) {
    mScreen->ShowGameEnd(true);
    ASSERT_EQ(Top(), "game_end");
    // The world's own way out saved the game before the panels.
    EXPECT_TRUE(Saved());
    std::vector<std::string> story{TextOf("story")};
    Press("next");
    story.push_back(TextOf("story"));
    Press("next");
    story.push_back(TextOf("story"));
    EXPECT_EQ(story[0], std::string(mStrings.GetString("gameend_1").c_str()));
    EXPECT_EQ(story[1], std::string(mStrings.GetString("gameend_2").c_str()));
    EXPECT_EQ(story[2], std::string(mStrings.GetString("gameend_3").c_str()));
    ASSERT_EQ(Top(), "game_end");
    Press("next");
    EXPECT_TRUE(GameClosed());
}

TEST_F(GameDialogsTest, TheGameEndsCloseButtonClosesAtOnce) {
    mScreen->ShowGameEnd(true);
    ASSERT_EQ(Top(), "game_end");
    Press("close");
    EXPECT_TRUE(GameClosed());
}

}  // namespace
