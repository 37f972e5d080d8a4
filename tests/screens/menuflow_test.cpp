// The menus played through the game's main function and the screens' flow: the first start's
// name dialog, the greeting, the names the dialog refuses, every menu answer and where it leads,
// and the players' list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/prefs/prefs.h"
#include "menufixture.h"
#include "screens/gamesettings.h"

namespace screens_test {
namespace {

using ::testing::HasSubstr;

using MenuFlowTest = MenuTest;

// The greeting of the main menu for a player.
std::string Greeting(const std::string& name) {
    return "Welcome back, " + name + "!";
}

Step Greets(const std::string& name) {
    return [name] {
        return MenuTest::TopName() == "scripts/mainmenu.lua" && MenuTest::Shown("welcome") &&
               MenuTest::TextOf("welcome") == Greeting(name);
    };
}

TEST_F(MenuFlowTest, TheFirstStartAsksForANameAndGreetsThePlayer) {
    bool refusedShown = true;
    str stored;
    Play(std::vector<Step>{Shows("scripts/entername_v2_v2.lua"),
                           Do([&] { refusedShown = Shown("error"); })} +
         EnterName("  Ann ") + std::vector<Step>{Greets("Ann"), Do([&] {
                                                     stored = Reloaded()->GetString("name", "", 0);
                                                 })});
    EXPECT_FALSE(refusedShown);
    EXPECT_EQ(stored, str("Ann"));
    EXPECT_THAT(Log(), ::testing::Not(HasSubstr("Lua error"))) << Log();
}

}  // namespace
}  // namespace screens_test
