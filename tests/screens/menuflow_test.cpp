// The menus played through the game's main function and the screens' flow: the first start's
// name dialog, the greeting, the names the dialog refuses, every menu answer and where it leads,
// the players' list, and the system's end of the run where no game runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/file/fileindex.h"
#include "foundation/prefs/prefs.h"
#include "menufixture.h"
#include "platform/win32platform.h"
#include "port/control.h"
#include "port/window/messages.h"
#include "port/window/queue.h"
#include "screens/gamesettings.h"
#include "support/logcapture.h"
#include "support/tempdir.h"

namespace screens_test {
namespace {

using ::testing::HasSubstr;

using MenuFlowTest = MenuTest;

// The greetings of the main menu for a player: the first one of a new player, and the others.
std::string NewGreeting(const std::string& name) {
    return "Welcome, " + name + "!";
}
std::string Greeting(const std::string& name) {
    return "Welcome back, " + name + "!";
}

// The menu greets the player, as new or as back.
Step Greets(const std::string& name) {
    return [name] {
        return TopName() == "scripts/mainmenu.lua" && Shown("welcome") &&
               (TextOf("welcome") == Greeting(name) || TextOf("welcome") == NewGreeting(name));
    };
}

// Presses the button once the dialog of the file is on top.
std::vector<Step> PressIn(const std::string& file, const char* button) {
    return {Shows(file), Do([button] { Press(button); })};
}

TEST_F(MenuFlowTest, TheFirstStartAsksForANameAndGreetsThePlayer) {
    bool refusedShown = true;
    str stored;
    std::vector<std::string> greetings;
    const auto greeting = [&greetings] { greetings.push_back(TextOf("welcome")); };
    Play(std::vector<Step>{Shows("scripts/entername_v2_v2.lua"),
                           Do([&] { refusedShown = Shown("error"); })} +
         EnterName("  Ann ") +
         std::vector<Step>{Greets("Ann"), Do([&] {
                               stored = Reloaded()->GetString("name", "", 0);
                               greeting();
                           })} +
         // The menu again, after a dialog: Ann is welcomed back from now on.
         PressIn("scripts/mainmenu.lua", "credits") + PressIn("scripts/credits.lua", "back") +
         std::vector<Step>{Greets("Ann"), Do(greeting)});
    EXPECT_FALSE(refusedShown);
    EXPECT_EQ(stored, str("Ann"));
    EXPECT_THAT(greetings, ::testing::ElementsAre(NewGreeting("Ann"), Greeting("Ann")));
    EXPECT_THAT(Log(), ::testing::Not(HasSubstr("Lua error"))) << Log();
}

// Clicks the top dialog's window of the name with the mouse, in its middle.
void ClickOn(const char* name) {
    TWindow* window = Find(name);
    ASSERT_NE(window, nullptr) << name;
    const TRect rect = window->GetScreenRect();
    HWND main = TPlatform::GetInstance()->GetPlatform()->GetMainWindow();
    port::control::InjectMouseMoveClient(main, (rect.left + rect.right) / 2,
                                         (rect.top + rect.bottom) / 2);
    port::control::InjectButton(port::MouseButton::Left, true);
    port::control::InjectButton(port::MouseButton::Left, false);
}

TEST_F(MenuFlowTest, AfterARefusalTheFieldKeepsTheKeysAndItsNextEditHidesTheLine) {
    std::string refusal;
    std::string typed;
    bool lineShownAfterTyping = true;
    Play(std::vector<Step>{Shows("scripts/entername_v2_v2.lua"),
                           // Blanks only: OK shows, and its click refuses the name.
                           Do([] { port::control::InjectText("  "); }), Wait(3),
                           Do([] { ClickOn("ok"); }), Wait(5), Do([&] {
                               refusal = Shown("error") ? TextOf("error") : "<hidden>";
                               port::control::InjectText("Bo");
                           }),
                           Wait(3), Do([&] {
                               typed = TextOf("nameedit");
                               lineShownAfterTyping = Shown("error");
                               Tap(VK_RETURN);
                           }),
                           Greets("Bo")});
    EXPECT_EQ(refusal, "Please type a name.");
    EXPECT_EQ(typed, "  Bo");
    EXPECT_FALSE(lineShownAfterTyping);
}

TEST_F(MenuFlowTest, RefusedNamesSayWhy) {
    struct Refusal {
        const char* typed;
        const char* label;
    };
    const Refusal refusals[] = {
        {"%x", "entername_percent"}, {"   ", "entername_empty"}, {"Ann", "entername_in_use"}};
    std::vector<std::string> shown;
    std::vector<Step> steps =
        PressIn("scripts/mainmenu.lua", "players") + PressIn("scripts/chooseplayer.lua", "new");
    for (const Refusal& refusal : refusals) {
        steps = steps + EnterName(refusal.typed) + std::vector<Step>{Do([&shown] {
                    shown.push_back(Shown("error") ? TextOf("error") : "<hidden>");
                    // Empties the field for the next name.
                    if (auto* field = TWindow::CastTo<TTextEdit>(Find("nameedit")))
                        field->SetText("");
                })};
    }
    steps = steps + std::vector<Step>{Do([] { Press("cancel"); })} +
            PressIn("scripts/chooseplayer.lua", "close") + std::vector<Step>{Greets("Ann")};
    int profiles = -1;
    steps.push_back(Do([&profiles] { profiles = Reloaded()->GetUserCount(); }));
    Play(steps, Profiles({"Ann"}));
    EXPECT_THAT(shown, ::testing::ElementsAre("A name cannot start with a percent sign.",
                                              "Please type a name.",
                                              "A player of that name already exists."));
    EXPECT_EQ(profiles, 1);
}

TEST_F(MenuFlowTest, EachMenuAnswerLeadsToItsScreenAndBack) {
    struct Row {
        const char* button;
        const char* screen;
        const char* back;
    };
    const Row rows[] = {
        {"continue", "game", "back"},
        {"players", "scripts/chooseplayer.lua", "close"},
        {"options", "scripts/options.lua", "done"},
        {"hiscores", "scripts/hiscores.lua", "back"},
        {"credits", "scripts/credits.lua", "back"},
        {"quit", "quitverify", "no"},
        // With a saved world a new tribe asks first; "no" keeps the menu.
        {"newgame", "scripts/yesno.lua", "no"},
        {"newgame", "scripts/yesno.lua", "yes"},
        {nullptr, "game", "back"},
    };
    std::vector<Step> steps;
    for (const Row& row : rows) {
        if (row.button != nullptr) steps = steps + PressIn("scripts/mainmenu.lua", row.button);
        steps = steps + PressIn(row.screen, row.back);
        if (row.button != nullptr && std::string(row.back) != "yes") steps.push_back(Greets("Ann"));
    }
    bool firstGame = false;
    steps.push_back(Do(
        [&firstGame] { firstGame = Reloaded()->GetString("SavedWorld0", "", 0).Length() == 0; }));
    Play(steps, Profiles({"Ann"}, true));
    EXPECT_TRUE(firstGame);
    EXPECT_THAT(Log(), ::testing::Not(HasSubstr("Lua error"))) << Log();
}

TEST_F(MenuFlowTest, AfterTheGameANewTribeOpensItAgainAndAnEndedGameShowsTheEnd) {
    auto shown = [] { return LuaNow("return gGameShown"); };
    Play(PressIn("scripts/mainmenu.lua", "continue") +
             std::vector<Step>{
                 Shows("game"),
                 // The game-over dialog chose a new tribe.
                 Do([] { LuaNow("gNewTribeRequested = true"); }), Do([] { Press("back"); }),
                 Until([shown] { return shown() == "2"; }), Shows("game"),
                 // The world says the game has ended.
                 Do([] { LuaNow("function MustShowComixOnExit() return true end"); }),
                 Do([] { Press("back"); }), Shows("game_end"), Do([] { Press("close"); }),
                 Greets("Ann"), Do([shown] { EXPECT_EQ(shown(), "2"); })},
         Profiles({"Ann"}, true));
    EXPECT_THAT(Log(), ::testing::Not(HasSubstr("Lua error"))) << Log();
}

// A damaged record in the preference file (the size of the second player's slot record): the
// rest is read, and before the menu the player is told once what was kept.
TEST_F(MenuFlowTest, ADamagedPreferenceFileIsToldOnceBeforeTheMenu) {
    auto damaged = [] {
        Profiles({"Ann", "Bo"}, true)();
        const std::string path = ResolvePath("user:prefs.dat", false).c_str();
        std::string bytes = testing_support::ReadFileBytes(path);
        const size_t at = bytes.find(std::string("USER\x02\0\0\0\x02\0", 10));
        ASSERT_NE(at, std::string::npos);
        bytes[at + 4] = '\x03';
        testing_support::WriteFileBytes(path, bytes);
    };
    std::string subject;
    Play(std::vector<Step>{Shows("scripts/notice.lua"), Do([&] { subject = TextOf("subject"); }),
                           Do([] { Press("ok"); }), Greets("Ann"),
                           Do([] { Press("players"); }), Shows("scripts/chooseplayer.lua"),
                           Do([] { Press("close"); }), Greets("Ann")},
         damaged);
    EXPECT_EQ(subject, "Players: 1    Saved islands: 1");
    EXPECT_THAT(Log(), HasSubstr("2 records left out")) << Log();
    EXPECT_THAT(Log(), ::testing::Not(HasSubstr("Lua error"))) << Log();
}

TEST_F(MenuFlowTest, QuitYesEndsTheGame) {
    // The question posts the quit: the program ends after its last step.
    PlayUntilItQuits(PressIn("scripts/mainmenu.lua", "quit") + PressIn("quitverify", "yes"),
                     Profiles({"Ann"}));
    EXPECT_THAT(Log(), ::testing::Not(HasSubstr("Lua error"))) << Log();
}

// The system's end of the run (SIGTERM, the session ending) where no game runs: the program just
// quits, without a question, a save or a failure, and says why in one line.
class SystemEndInMenusTest : public MenuTest {
protected:
    void EndIn(std::vector<Step> steps) {
        steps.push_back(Do([] { port::control::InjectEndSession(); }));
        PlayUntilItQuits(steps, Profiles({"Ann"}));
        EXPECT_EQ(GameExitStatus(), 0);
        EXPECT_EQ(Reloaded()->GetString("SavedWorld0", "", 0).Length(), 0);
        EXPECT_EQ(testing_support::CountOccurrences(Log(), "The system asked the program to end"),
                  1u)
            << Log();
    }
};

TEST_F(SystemEndInMenusTest, TheMainMenuQuits) {
    EndIn({Shows("scripts/mainmenu.lua")});
}

TEST_F(SystemEndInMenusTest, TheOptionsDialogQuits) {
    EndIn(PressIn("scripts/mainmenu.lua", "options") +
          std::vector<Step>{Shows("scripts/options.lua")});
}

// The loader and the main menu are screens the flow cannot go on without: one that is missing,
// does not compile or fails as it runs ends the program by itself, with a failure and one box that
// names the file and the log.
TEST_F(MenuFlowTest, ABrokenStartUpScreenEndsTheGameWithABoxNamingTheFileAndTheLog) {
    struct Case {
        const char* file;
        const char* text;  // null: the file is missing
    };
    const Case cases[] = {
        {"scripts/mainmenu.lua", nullptr},
        {"scripts/mainmenu.lua", "MakeDialog {"},
        {"scripts/mainmenu.lua", "error('menu broken on purpose')"},
        {"scripts/loader.lua", "error('loader broken on purpose')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + (c.text != nullptr ? c.text : "(missing)"));
        // Each run starts from the game's own scripts.
        for (const char* file : {"scripts/mainmenu.lua", "scripts/loader.lua"})
            std::filesystem::copy_file(kGameAssets + "/" + file, Asset(file),
                                       std::filesystem::copy_options::overwrite_existing);
        if (c.text == nullptr)
            std::filesystem::remove(Asset(c.file));
        else
            testing_support::WriteFileBytes(Asset(c.file), c.text);
        port::control::ClearMessageBoxes();
        int status = -1;
        RunGame([&status](TPlatform* platform) {
            // The quit the last run's teardown posted.
            MSG message{};
            while (PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0) {
            }
            GameMain(platform, "");
            status = GameExitStatus();
        });
        EXPECT_EQ(status, 1);
        const auto boxes = port::control::MessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << Log();
        EXPECT_THAT(boxes[0].text, HasSubstr(std::string("\"") + c.file + "\" failed to load"));
        EXPECT_THAT(boxes[0].text, HasSubstr(UserFolder() + "/logfile.txt"));
        const std::string log = Log();
        EXPECT_EQ(testing_support::CountOccurrences(log, std::string("DoModal: ") + c.file), 1u)
            << log;
        EXPECT_EQ(testing_support::CountOccurrences(
                      log, std::string("The script ") + c.file + " failed to load or run"),
                  1u)
            << log;
    }
}

// Any other screen that fails tells the player and leaves them where they were: the menu for the
// game screen and the options, the pause menu for its options (its own test has the game).
TEST_F(MenuFlowTest, ABrokenScreenIsToldAndThePlayerIsBackWhereTheyWere) {
    for (const char* file : {"scripts/game.lua", "scripts/options.lua"})
        testing_support::WriteFileBytes(Asset(file), "error('screen broken on purpose')");
    port::control::ClearMessageBoxes();
    std::vector<std::string> subjects;
    auto noticeOf = [&subjects] {
        return std::vector<Step>{Shows("scripts/notice.lua"),
                                 Do([&subjects] { subjects.push_back(TextOf("subject")); }),
                                 Do([] { Press("ok"); }), Greets("Ann")};
    };
    Play(PressIn("scripts/mainmenu.lua", "continue") + noticeOf() +
             PressIn("scripts/mainmenu.lua", "options") + noticeOf() +
             PressIn("scripts/mainmenu.lua", "players") +
             PressIn("scripts/chooseplayer.lua", "close") + std::vector<Step>{Greets("Ann")},
         Profiles({"Ann"}, true));
    EXPECT_THAT(subjects, ::testing::ElementsAre("scripts/game.lua", "scripts/options.lua"));
    EXPECT_EQ(testing_support::CountOccurrences(Log(), "screen broken on purpose"), 2u) << Log();
    EXPECT_EQ(port::control::MessageBoxes().size(), 0u);
}

TEST_F(MenuFlowTest, TheProgramsTextsFindTheirFunctionsBeforeTheFirstScreen) {
    std::string found;
    PlayUntilItQuits({Do([&found] {
        found = LuaNow(
            "return type(SetPanelButtonsEnabled), "
            "type(LuaErrorMessage)");
        // A text that does not compile reaches LuaErrorMessage.
        Script()->DoLuaString("SetPanelButtonsEnabled(false) )");
        TPlatform::Quit(0);
    })});
    EXPECT_EQ(found, "function, function");
    EXPECT_EQ(testing_support::CountOccurrences(Log(), "Lua error in a text of the program: "), 1u)
        << Log();
}

TEST_F(MenuFlowTest, PlayersAddSelectAndDeleteBob) {
    std::string question;
    int afterDelete = -1;
    std::string left;
    std::vector<Step> steps =
        PressIn("scripts/mainmenu.lua", "players") + PressIn("scripts/chooseplayer.lua", "new") +
        EnterName("Bob") +
        std::vector<Step>{Shows("scripts/chooseplayer.lua"), Do([] {
                              // Bob is listed second, and current.
                              auto* bob = TWindow::CastTo<TButton>(Find("button1"));
                              ASSERT_NE(bob, nullptr);
                              EXPECT_TRUE(bob->IsChecked());
                              EXPECT_TRUE(Shown("button1"));
                              EXPECT_FALSE(Shown("button2"));
                              Press("select");
                          }),
                          Greets("Bob")} +
        PressIn("scripts/mainmenu.lua", "players") + PressIn("scripts/chooseplayer.lua", "delete") +
        std::vector<Step>{
            Do([&question] { question = TextOf("question") + "|" + TextOf("subject"); }),
            Do([] { Press("yes"); })} +
        PressIn("scripts/chooseplayer.lua", "close") +
        std::vector<Step>{Greets("Ann"), Do([&] {
                              afterDelete = Reloaded()->GetUserCount();
                              left = Reloaded()->GetString("name", "", 0).c_str();
                          })};
    Play(steps, Profiles({"Ann"}));
    EXPECT_EQ(question, "Delete this player and their tribe?|Bob");
    EXPECT_EQ(afterDelete, 1);
    EXPECT_EQ(left, "Ann");
}

TEST_F(MenuFlowTest, RenameChangesTheCheckedPlayersName) {
    std::string before;
    std::string listed;
    Play(PressIn("scripts/mainmenu.lua", "players") +
             PressIn("scripts/chooseplayer.lua", "rename") +
             std::vector<Step>{Shows("scripts/entername_v2_v2.lua"),
                               // The first letter typed clears the name shown.
                               Do([&before] { before = TextOf("nameedit"); })} +
             EnterName("Anna") +
             std::vector<Step>{Shows("scripts/chooseplayer.lua"), Do([&listed] {
                                   TWindow* button = Find("button0");
                                   auto* label =
                                       button != nullptr
                                           ? TWindow::CastTo<TText>(button->FindChild("label"))
                                           : nullptr;
                                   listed = label != nullptr ? label->GetText().c_str() : "";
                                   Press("close");
                               }),
                               Greets("Anna")},
         Profiles({"Ann"}));
    EXPECT_EQ(before, "Ann");
    EXPECT_EQ(listed, "Anna");
}

}  // namespace
}  // namespace screens_test
