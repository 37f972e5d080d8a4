// The game's start played through the game's main function on the headless backend, from the
// built game folder itself (the game's scripts, the world's data and art, the pictures): the
// start-up loader, a first player's name, the main menu's new game and the game screen, which
// opens on the tutorial's first step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "menufixture.h"
#include "screens/gamearea.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"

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

}  // namespace
}  // namespace screens_test
