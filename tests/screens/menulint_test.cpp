// Lint of the menu dialogs: every window the menu, player choice and options windows look up is in
// the dialog that makes them, of the class the window checks (the labels, pictures and sounds of
// every dialog script: layoutlint_test.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/prefs/stringtable.h"
#include "menufixture.h"
#include "screens/chooseplayer.h"
#include "screens/mainmenuwindow.h"
#include "screens/options.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace screens_test {
namespace {

// The windows each class looks up, with the class it checks (null: any window).
struct Lookup {
    // Window name handed to Find in the dialog that is showing.
    const char* name;
    // Null accepts a window of any class; otherwise the window must pass IsKindOf for this class.
    TClassId kind;
};

// Returns one line per failed lookup, in the order given: "name missing" when Find gives null, or
// "name is a X" when the class differs. An empty result means every lookup matched.
std::vector<std::string> Mismatches(const std::vector<Lookup>& lookups) {
    std::vector<std::string> wrong;
    for (const Lookup& lookup : lookups) {
        TWindow* window = Find(lookup.name);
        if (window == nullptr)
            wrong.push_back(std::string(lookup.name) + " missing");
        else if (lookup.kind != nullptr && !window->IsKindOf(lookup.kind))
            wrong.push_back(std::string(lookup.name) + " is a " + window->GetClassName());
    }
    return wrong;
}

using MenuLintTest = MenuTest;

TEST_F(MenuLintTest, EveryWindowTheClassesLookUpIsInTheirDialogs) {
    std::vector<Lookup> options = {
        {"fullscreen", TButton::TypeId()},     {"mutebox", TButton::TypeId()},
        {"sfxlevelslider", TSlider::TypeId()}, {"musiclevelslider", TSlider::TypeId()},
        {"speed_slow", TButton::TypeId()},     {"speed_normal", TButton::TypeId()},
        {"speed_fast", TButton::TypeId()},     {"game_pause", TButton::TypeId()},
        {"skill_easy", TButton::TypeId()},     {"skill_normal", TButton::TypeId()}};
    // Owns the strings whose c_str pointers players keeps, so it must outlive players and stay
    // unchanged after they are taken.
    std::vector<std::string> buttonNames;
    // Slots are numbered from 0, so for example kSlots 3 gives button0, button1 and button2.
    for (int i = 0; i < TChoosePlayer::kSlots; ++i)
        buttonNames.push_back("button" + std::to_string(i));
    std::vector<Lookup> players;
    for (const std::string& name : buttonNames)
        players.push_back({name.c_str(), TButton::TypeId()});
    // Null kinds here check only that the window exists.
    const std::vector<Lookup> menu = {{"quorrin_button_container", nullptr},
                                      {"quorrin_button", nullptr},
                                      {"partner_button_container", nullptr},
                                      {"partner_button", nullptr},
                                      {"welcome", TText::TypeId()}};
    std::vector<std::string> wrong;
    // Gathers the mismatches of every dialog into one list, so a single expectation reports them
    // all.
    auto check = [&wrong](const std::vector<Lookup>& lookups) {
        for (const std::string& line : Mismatches(lookups))
            wrong.push_back(line);
    };
    // Starts true so the expectation below also fails if the options step never runs.
    bool notebook = true;
    // Order matters: options opens from the main menu, done returns to it, and only then is
    // players pressed. Each Shows waits for that script's dialog before its Do runs.
    Play({Shows("scripts/mainmenu.lua"), Do([&] {
              check(menu);
              if (!TWindow::CastTo<GMainMenuWindow>(Find("menu"))) wrong.push_back("menu");
              Press("options");
          }),
          Shows("scripts/options.lua"), Do([&] {
              check(options);
              if (!TWindow::CastTo<TOptions>(Find("options"))) wrong.push_back("options");
              // Left out on purpose: the box would change nothing.
              notebook = Find("notebook_layout") != nullptr;
              Press("done");
          }),
          Shows("scripts/mainmenu.lua"), Do([] { Press("players"); }),
          Shows("scripts/chooseplayer.lua"), Do([&] {
              check(players);
              if (!TWindow::CastTo<TChoosePlayer>(Find("chooseplayer")))
                  wrong.push_back("chooseplayer");
          })},
         [] {
             Profiles({"Ann"})();
             // A one-row spreadsheet-XML string table giving the key partner_link a value before
             // the menus load.
             const std::string row =
                 "<Workbook><Worksheet><Table><Row><Cell><Data>partner_link</Data></Cell><Cell>"
                 "<Data>https://partner.example/</Data></Cell></Row></Table></Worksheet>"
                 "</Workbook>";
             TPlatform::GetInstance()->GetStringTable()->LoadText(row.data(), row.size());
         });
    EXPECT_THAT(wrong, ::testing::IsEmpty());
    // The options dialog must not contain notebook_layout.
    EXPECT_FALSE(notebook);
}

}  // namespace
}  // namespace screens_test
