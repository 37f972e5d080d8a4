// The player choice window: the call it makes of the dialog's UpdatePlayerChoices (ten names at
// most, the count and the current player, every name reaching Lua as it is), the checked button
// it reads back, and its globals once the dialog is gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menufixture.h"
#include "screens/chooseplayer.h"
#include "ui/text.h"

namespace screens_test {
namespace {

using ChoosePlayerTest = MenuTest;

// The Lua script that the main menu's "players" button opens; tests wait for it with Shows before
// reading the dialog.
constexpr char kDialog[] = "scripts/chooseplayer.lua";

// The arguments of every UpdatePlayerChoices call from now on, one line each: the current
// player, the count, then the names, each between brackets.
void RecordChoices() {
    // Each call replaces any earlier global UpdatePlayerChoices and empties gChoices, so only
    // calls made after it are recorded. For Ann and Bob with the first player current, the line is
    // "0 2 [Ann] [Bob]".
    LuaNow(
        "gChoices = {}\n"
        "function UpdatePlayerChoices(current, count, names)\n"
        "  local line = current .. ' ' .. count\n"
        "  for i = 1, table.getn(names) do line = line .. ' [' .. names[i] .. ']' end\n"
        "  table.insert(gChoices, line)\n"
        "end\n");
}
// The recorded lines are joined with newlines, so a single SetPlayerChoices call yields exactly
// one line with no trailing newline.
std::string Choices() {
    return LuaNow("return table.concat(gChoices, '\\n')");
}

// Waits for the main menu, presses "players", then waits for the dialog, so the steps a test
// appends run while the choice window is shown.
std::vector<Step> OpenChoices() {
    return {Shows("scripts/mainmenu.lua"), Do([] { Press("players"); }), Shows(kDialog)};
}

// Twelve profiles are more than the ten buttons. Only P0 to P9 are passed as names, but the count
// still says 12 and the current player is 0.
TEST_F(ChoosePlayerTest, TwelvePlayersListTenNamesAndCountTwelve) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("P" + std::to_string(i));
    std::string call;
    std::string recorded;
    std::vector<bool> shown;
    Play(OpenChoices() + std::vector<Step>{Do([&] {
             call = TChoosePlayer::PlayerChoicesCall().c_str();
             for (int i = 0; i < 10; ++i)
                 shown.push_back(Shown(("button" + std::to_string(i)).c_str()));
             RecordChoices();
             // The Lua side of the dialog turns the call string into an UpdatePlayerChoices call,
             // which RecordChoices captures.
             LuaNow("SetPlayerChoices()");
             recorded = Choices();
         })},
         Profiles(names));
    // Each name is quoted and followed by a comma, including the last, so the table literal ends
    // in ",}".
    EXPECT_EQ(call,
              "UpdatePlayerChoices( 0, 12, "
              "{'P0','P1','P2','P3','P4','P5','P6','P7','P8','P9',} )");
    EXPECT_EQ(recorded, "0 12 [P0] [P1] [P2] [P3] [P4] [P5] [P6] [P7] [P8] [P9]");
    EXPECT_EQ(shown, std::vector<bool>(10, true));
}

// With two profiles, buttons 0 and 1 carry the names, button 2 stays hidden, and the first button
// starts checked.
TEST_F(ChoosePlayerTest, TwoPlayersTakeTheFirstTwoButtons) {
    std::string call;
    std::vector<std::string> labels;
    std::vector<bool> shown;
    bool firstChecked = false;
    Play(OpenChoices() + std::vector<Step>{Do([&] {
             call = TChoosePlayer::PlayerChoicesCall().c_str();
             for (int i = 0; i < 3; ++i) {
                 const std::string name = "button" + std::to_string(i);
                 shown.push_back(Shown(name.c_str()));
                 TWindow* button = Find(name.c_str());
                 // A missing button or label records an empty string, so labels keeps one entry
                 // per button and the ElementsAre check still lines up.
                 auto* label = button != nullptr
                                   ? TWindow::CastTo<TText>(button->FindChild("label"))
                                   : nullptr;
                 labels.push_back(label != nullptr ? label->GetText().c_str() : "");
             }
             auto* first = TWindow::CastTo<TButton>(Find("button0"));
             firstChecked = first != nullptr && first->IsChecked();
         })},
         Profiles({"Ann", "Bob"}));
    EXPECT_EQ(call, "UpdatePlayerChoices( 0, 2, {'Ann','Bob',} )");
    EXPECT_THAT(labels, ::testing::ElementsAre("Ann", "Bob", ""));
    EXPECT_THAT(shown, ::testing::ElementsAre(true, true, false));
    EXPECT_TRUE(firstChecked);
}

// Only the name entry screen is reached and no profiles are given. The call then has current -1,
// count 0 and an empty table.
TEST_F(ChoosePlayerTest, WithoutPlayersTheCallHasNoNames) {
    std::string call;
    Play({Shows("scripts/entername_v2_v2.lua"),
          Do([&] { call = TChoosePlayer::PlayerChoicesCall().c_str(); })});
    EXPECT_EQ(call, "UpdatePlayerChoices( -1, 0, {} )");
}

// These names hold quotes, backslashes, control bytes, "]]" and one that would end the literal and
// set gBroken if it were pasted in unescaped.
TEST_F(ChoosePlayerTest, EveryNameReachesLuaAsItIs) {
    const std::vector<std::string> names = {
        "O'Hara", "a\\b", "line\nbreak", "]]", "'); gBroken = 1 --", "cr\rtab\t\0017", "\"q\""};
    std::string recorded;
    std::string broken;
    Play(OpenChoices() + std::vector<Step>{Do([&] {
             RecordChoices();
             LuaNow("SetPlayerChoices()");
             recorded = Choices();
             broken = LuaNow("return gBroken");
         })},
         Profiles(names));
    // The expected line is built from the names themselves, so each must reach Lua byte for byte.
    std::string expected = "0 7";
    for (const std::string& name : names)
        expected += " [" + name + "]";
    EXPECT_EQ(recorded, expected);
    // gBroken staying nil shows that the name stayed inside its string.
    EXPECT_EQ(broken, "nil");
}

// Quote, backslash, double quote and control bytes each become a backslash and three decimal
// digits. Plain letters are kept, and an empty name gives two quotes.
TEST(LuaQuotedTest, EscapesWhatCouldEndOrJoinTheLiteral) {
    EXPECT_EQ(LuaQuoted("Ann"), str("'Ann'"));
    EXPECT_EQ(LuaQuoted(""), str("''"));
    EXPECT_EQ(LuaQuoted("O'Hara"), str("'O\\039Hara'"));
    EXPECT_EQ(LuaQuoted("a\\b"), str("'a\\092b'"));
    EXPECT_EQ(LuaQuoted("\"q\""), str("'\\034q\\034'"));
    // Three digits always: the 7 after the byte stays a 7.
    EXPECT_EQ(LuaQuoted(str("x\x01"
                            "7\n\r\x7f",
                            6)),
              str("'x\\0017\\010\\013\\127'"));
    // Bytes above 127 and "]]" are left as they are, since only a single quote or an escape can
    // end or alter a single-quoted literal.
    EXPECT_EQ(LuaQuoted("\xc3\xa9]]"), str("'\xc3\xa9]]'"));
}

TEST_F(ChoosePlayerTest, TheCheckedButtonIsTheSelectedPlayer) {
    struct Case {
        const char* name;
        const char* layout;  // windows made in a choice window beside the ten buttons
        int checked;         // the button the test checks; -1 none
        int selected;
        const char* player;
    };
    // "a button past the players" shows that the index comes from the checked button even when no
    // profile matches it. In that case the name is empty. With nothing checked, the first player
    // is reported.
    const Case cases[] = {
        {"none checked", "", -1, 0, "Ann"},
        {"the third", "", 2, 2, "Cid"},
        {"a button past the players", "", 5, 5, ""},
    };
    std::vector<std::string> got;
    Play(
        OpenChoices() + std::vector<Step>{Do([&] {
            for (const Case& c : cases) {
                // Every button is unchecked before each case, so a check from the previous case
                // cannot carry over.
                LuaNow("for i = 0, 9 do SetButtonToggleState('button' .. i, false) end");
                if (c.checked >= 0)
                    LuaNow("SetButtonToggleState('button" + std::to_string(c.checked) + "', true)");
                // LuaNow joins the two returned values with ", ", giving lines like "2, Cid".
                got.push_back(std::string(c.name) + ": " +
                              LuaNow("return GetCurrentSelectedUser(), GetSelectedPlayerName()"));
            }
        })},
        Profiles({"Ann", "Bob", "Cid"}));
    EXPECT_THAT(got, ::testing::ElementsAre("none checked: 0, Ann", "the third: 2, Cid",
                                            "a button past the players: 5, "));
}

// The dialog is built directly and is never shown. A text window named "button3" sits before a
// checked radio button named "button4", and only the button counts, so the result is 4.
TEST_F(ChoosePlayerTest, ATextNamedLikeAButtonIsSkipped) {
    int selected = -1;
    Play({Shows("scripts/mainmenu.lua"), Do([&] {
              TChoosePlayer dialog;
              auto* text = new TText;
              text->SetName("button3");
              dialog.AddChild(text, false);
              auto* button = new TButton;
              button->SetName("button4");
              button->SetType(TButton::kRadio);
              button->SetToggleState(true);
              dialog.AddChild(button, false);
              selected = dialog.GetCurrentSelectedUser();
          })},
         Profiles({"Ann"}));
    EXPECT_EQ(selected, 4);
}

// Closing the dialog removes both reading functions, while SetPlayerChoices is still defined
// afterwards.
TEST_F(ChoosePlayerTest, TheReadingGlobalsGoWithTheDialog) {
    std::string during;
    std::string after;
    Play(OpenChoices() +
             std::vector<Step>{
                 Do([&] {
                     during = LuaNow(
                         "return type(GetCurrentSelectedUser), type(GetSelectedPlayerName), "
                         "type(SetPlayerChoices)");
                     Press("close");
                 }),
                 Shows("scripts/mainmenu.lua"), Do([&] {
                     after = LuaNow(
                         "return type(GetCurrentSelectedUser), type(GetSelectedPlayerName), "
                         "type(SetPlayerChoices)");
                 })},
         Profiles({"Ann"}));
    EXPECT_EQ(during, "function, function, function");
    EXPECT_EQ(after, "nil, nil, function");
}

}  // namespace
}  // namespace screens_test
