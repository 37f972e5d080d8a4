// The game's start played through the game's main function on the headless backend, from the
// built game folder itself (the game's scripts, the world's data and art, the pictures): the
// start-up loader, a first player's name, the main menu's new game and the game screen, which
// opens on the tutorial's first step; the system's end of the run in a game and over its quit
// question.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/xml/xmlnode.h"
#include "menufixture.h"
#include "screens/gamearea.h"
#include "screens/gamemain.h"
#include "simulation/creature.h"
#include "simulation/params/localtext.h"
#include "simulation/saveslots.h"
#include "simulation/world/world.h"
#include "support/logcapture.h"

namespace screens_test {
namespace {

class GameStartTest : public MenuTest {
protected:
    // The program's folder holds the built game folder as its "assets" (the menus' own set-up,
    // with its stand-ins, is left out).
    void SetUp() override {
        GameTest::SetUp();
        port::control::SetSleepAdvancesClock(true);
        namespace fs = std::filesystem;
        std::error_code error;
        fs::remove_all(mProgramFolder + "assets", error);
        fs::create_directory_symlink(GAME_FOLDER, mProgramFolder + "assets", error);
        ASSERT_FALSE(error) << error.message();
    }
};

GGameAreaWindow* PlayScreen() {
    return TWindow::CastTo<GGameAreaWindow>(Find("game_area"));
}

TEST_F(GameStartTest, ANewGameOpensThePlayScreenOnTheTutorialsFirstStep) {
    std::string tutorialText, stepText;
    Play(EnterName("Ann") +
         std::vector<Step>{Shows("scripts/mainmenu.lua"), Do([] { Press("newgame"); }), Until([] {
                               GGameAreaWindow* screen = PlayScreen();
                               return TopName() == "game" && screen != nullptr &&
                                      GWorld::Instance().GetGlobalData().currentTutorialEvent ==
                                          1 &&
                                      screen->GetTutorialWindow() != nullptr &&
                                      screen->GetTutorialWindow()->GetInheritedFlag();
                           }),
                           Do([&tutorialText, &stepText] {
                               stepText = GetLocalizedText("tutorial_scroll").c_str();
                               auto* text = TWindow::CastTo<TText>(
                                   PlayScreen()->GetTutorialWindow()->FindChild("TutorialText"));
                               tutorialText = text != nullptr ? text->GetText().c_str() : "<none>";
                           })});
    EXPECT_EQ(tutorialText, stepText);
    EXPECT_NE(stepText, "tutorial_scroll");
    EXPECT_THAT(Log(), ::testing::Not(::testing::HasSubstr("Lua error"))) << Log();
    EXPECT_THAT(Log(), ::testing::Not(::testing::HasSubstr("DoModal:"))) << Log();
}

// The system's end of the run (SIGTERM, the session ending) reaches the game as the headless
// backend injects it. Nobody answers a question then: the game that runs is saved as it is at
// the request and left, and the program ends by itself, cleanly, with one line in the log.
class SystemEndTest : public GameStartTest {
protected:
    static constexpr char kRenamed[] = "Sigrun";
    static constexpr char kEndLine[] = "The system asked the program to end";

    // The steps to a running game on a new island.
    static std::vector<Step> ToARunningGame() {
        return EnterName("Ann") +
               std::vector<Step>{
                   Shows("scripts/mainmenu.lua"), Do([] { Press("newgame"); }), Until([] {
                       return TopName() == "game" && PlayScreen() != nullptr &&
                              GWorld::Instance().GetPlay().worldState == GWorldPlay::kRunning;
                   })};
    }

    // The island changed just before the request, as no save made earlier holds it: a creature
    // renamed. The world's time then.
    Step RenameAndEnd() {
        return Do([this] {
            GWorld& world = GWorld::Instance();
            ASSERT_FALSE(world.GetCreatures().empty());
            world.GetCreatures().front()->SetNickName(kRenamed);
            mTimeAtEnd = static_cast<long>(world.GetPlay().currentTime);
            port::control::InjectEndSession();
        });
    }

    // The save Continue would load, read by the next start: the newest slot (the one before the
    // slot the next save takes) of the current player, parsed; its world time and whether it
    // holds the renamed creature.
    void ExpectTheNewestSaveHoldsTheEnd() {
        RunGame([this](TPlatform*) {
            const std::unique_ptr<TPrefs> prefs = Reloaded();
            const int user = prefs->GetInt("curuser", 0, -1);
            const int next = prefs->GetInt("game_save_slot", 0, user);
            const str text =
                prefs->GetString(str::Format("SavedWorld%d", (next + 1) % 2), str(), user);
            ASSERT_GT(text.Length(), 0) << Log();
            TXmlNode root;
            std::string problem;
            TXmlNode* world =
                GSaveSlots::ParseSavedWorld(text.c_str(), text.Length(), root, problem);
            ASSERT_NE(world, nullptr) << problem;
            // The world may have ticked once more before the request was answered, never less.
            EXPECT_GE(std::atol(world->GetAttribute("CurrentTime").c_str()), mTimeAtEnd);
            const std::string saved = world->ToString().c_str();
            EXPECT_NE(saved.find(std::string("NickName=\"") + kRenamed + "\""), std::string::npos);
        });
    }

    // Before the next start, which writes a log of its own.
    void ExpectACleanEnd() {
        EXPECT_EQ(GameExitStatus(), 0);
        EXPECT_EQ(testing_support::CountOccurrences(Log(), kEndLine), 1u) << Log();
        EXPECT_THAT(Log(), ::testing::Not(::testing::HasSubstr("Lua error"))) << Log();
    }

    long mTimeAtEnd = -1;
};

TEST_F(SystemEndTest, ARunningGameIsSavedAsItIsAndTheProgramQuits) {
    PlayUntilItQuits(ToARunningGame() + std::vector<Step>{Wait(300), RenameAndEnd()});
    ExpectACleanEnd();
    ExpectTheNewestSaveHoldsTheEnd();
}

// The quit question waits for a player who is not there: the end answers it as its yes would.
TEST_F(SystemEndTest, AnOpenQuitQuestionEndsAsItsYesWould) {
    PlayUntilItQuits(
        ToARunningGame() +
        std::vector<Step>{Do([] {
                              port::control::InjectClose(
                                  TPlatform::GetInstance()->GetPlatform()->GetMainWindow());
                          }),
                          Shows("quitverify"), RenameAndEnd()});
    ExpectACleanEnd();
    ExpectTheNewestSaveHoldsTheEnd();
}

}  // namespace
}  // namespace screens_test
