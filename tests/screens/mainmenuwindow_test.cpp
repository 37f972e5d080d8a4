// The main menu window under the game's own menu script: the name dialog while there is no
// player, the greeting written once, the logo buttons in their containers' corners, and the
// partner link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/prefs/prefs.h"
#include "foundation/prefs/stringtable.h"
#include "menufixture.h"
#include "port/system/control.h"
#include "screens/mainmenuwindow.h"

namespace screens_test {
namespace {

using MainMenuTest = MenuTest;

constexpr char kMenu[] = "scripts/mainmenu.lua";
constexpr char kNameDialog[] = "scripts/entername_v2_v2.lua";

// A string table row as the table's file holds it.
std::string Row(const std::string& label, const std::string& text) {
    return "<Workbook><Worksheet><Table><Row><Cell><Data>" + label + "</Data></Cell><Cell><Data>" +
           text + "</Data></Cell></Row></Table></Worksheet></Workbook>";
}

void AddRow(const std::string& label, const std::string& text) {
    const std::string xml = Row(label, text);
    ASSERT_TRUE(TPlatform::GetInstance()->GetStringTable()->LoadText(xml.data(), xml.size()));
}

TEST_F(MainMenuTest, WithoutAPlayerTheNameDialogOpensAtTheFirstTick) {
    DWORD menuShown = 0;
    DWORD dialogShown = 0;
    std::string greetedBefore;
    Play({Until([&] {
              if (TopName() != kMenu) return false;
              menuShown = TPlatform::GetTimer();
              return true;
          }),
          Until([&] {
              if (TopName() != kNameDialog) return false;
              dialogShown = TPlatform::GetTimer();
              return true;
          }),
          // Made in the dialog's stead: the menu greets once it is on top again.
          Do([] { LuaNow("CreateNewUser('Ann') CloseWindow()"); }),
          Until([] { return TopName() == kMenu && Shown("welcome"); }), Do([&] {
              greetedBefore = TextOf("welcome");
              // The greeting runs once: a label changed afterwards stays.
              LuaNow("SetLabel('welcome', 'changed')");
          }),
          Wait(20), Do([&] { greetedBefore += "|" + TextOf("welcome"); })});
    EXPECT_GT(dialogShown, menuShown);
    EXPECT_LE(dialogShown - menuShown, 2 * GMainMenuWindow::kCheckPeriod);
    // Ann is new: welcomed, not welcomed back.
    EXPECT_EQ(greetedBefore, "Welcome, Ann!|changed");
}

TEST_F(MainMenuTest, APlayerWithoutANameIsNotGreeted) {
    bool shown = true;
    std::string top;
    Play({Shows(kMenu), Wait(20), Do([&] {
              shown = Shown("welcome");
              top = TopName();
          })},
         Profiles({""}));
    EXPECT_FALSE(shown);
    // A profile exists: no name dialog either.
    EXPECT_EQ(top, kMenu);
}

TEST_F(MainMenuTest, LogoButtonsSitInTheLowerCornersOfTheirContainers) {
    TRect logo{}, partner{}, logoBox{}, partnerBox{};
    auto rectOf = [](const char* name, bool client) {
        TWindow* window = Find(name);
        EXPECT_NE(window, nullptr) << name;
        return window == nullptr ? TRect{} : client ? window->GetClientRect() : window->GetRect();
    };
    Play({Shows(kMenu), Do([&] {
              logo = rectOf("quorrin_button", false);
              partner = rectOf("partner_button", false);
              logoBox = rectOf("quorrin_button_container", true);
              partnerBox = rectOf("partner_button_container", true);
          })},
         [] {
             Profiles({"Ann"})();
             // Before the menu is made: the script shows the partner's button.
             AddRow("partner_link", "https://partner.example/");
         });
    // The buttons' pictures are 40 x 40.
    EXPECT_EQ(logo, (TRect{5, logoBox.bottom - 45, 45, logoBox.bottom - 5}));
    EXPECT_EQ(partner, (TRect{partnerBox.right - 45, partnerBox.bottom - 45, partnerBox.right - 5,
                              partnerBox.bottom - 5}));
}

TEST_F(MainMenuTest, APairWithoutOneOfItsWindowsStaysAsMade) {
    WriteAsset(kMenu,
               "MakeDialog { GMainMenuWindow { name = 'menu', x = 0, y = 0, w = 800, h = 600,\n"
               "  Window { name = 'partner_button_container', x = 600, y = 440, w = 200, h = 160,\n"
               "    Window { name = 'other', x = 1, y = 2, w = 10, h = 10 } },\n"
               "  Window { name = 'box', x = 0, y = 440, w = 200, h = 160,\n"
               "    Window { name = 'quorrin_button', x = 7, y = 9, w = 20, h = 20 } },\n"
               "} }\n");
    TRect logo{};
    Play({Shows(kMenu), Do([&] {
              if (TWindow* button = Find("quorrin_button")) logo = button->GetRect();
          })},
         Profiles({"Ann"}));
    EXPECT_EQ(logo, (TRect{7, 9, 27, 29}));
}

TEST_F(MainMenuTest, ThePartnerLinkOpensOnlyWhenTheTableHasOne) {
    std::vector<std::string> opened;
    port::control::SetLinkLauncher([&opened](const std::vector<std::string>& command) {
        opened.push_back(command.empty() ? "" : command.back());
        return true;
    });
    Play({Shows(kMenu), Do([] { LuaNow("OpenPartnerURL_FromMainMenu()"); }),
          Do([] { AddRow("partner_link", ""); }),
          Do([] { LuaNow("OpenPartnerURL_FromMainMenu()"); }),
          Do([] { AddRow("partner_link", "https://partner.example/"); }),
          Do([] { LuaNow("OpenPartnerURL_FromMainMenu()"); }),
          // The global stays after the menu is gone and still works.
          Do([] { Press("options"); }), Shows("scripts/options.lua"),
          Do([] { LuaNow("OpenPartnerURL_FromMainMenu()"); })},
         Profiles({"Ann"}));
    port::control::SetLinkLauncher(nullptr);
    EXPECT_THAT(opened,
                ::testing::ElementsAre("https://partner.example/", "https://partner.example/"));
}

}  // namespace
}  // namespace screens_test
