// The hiscore screen from its shipped script against a fake hiscore service: the states of an
// online view and its failures, the table's page, the buttons' answers, the local table with and
// without "hiscorelocal", names shrunk to fit, the privacy page, and the "GetState" global shared
// with the game state.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "hiscorescreenfixture.h"
#include "platform/text/textlayout.h"
#include "ui/gamestate.h"

namespace screens_test {
namespace {

class HiscoreWindowTest : public HiscoreScreenTest {
protected:
    // "view" pressed and answered with the rows.
    void ViewOnline(THiscore* screen, int rows) {
        AnswerEverything(ServiceRows(rows));
        ASSERT_FALSE(Press(screen, "view"));
        StatesUntilSettled(screen);
        ASSERT_EQ(screen->GetState(), THiscore::kOnline) << screen->GetErrorText().c_str();
    }
};

TEST_F(HiscoreWindowTest, ViewLeadsToTheTableAndItsPages) {
    THiscore* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetState(), THiscore::kLocal);
    TRect rect;
    ASSERT_TRUE(screen->GetDefaultRect(&rect));
    EXPECT_EQ(rect, (TRect{0, 0, 800, 600}));
    EXPECT_FALSE(screen->GetDefaultRect(nullptr));

    auto rows = ServiceRows(12);
    rows[1].anonymous = true;
    AnswerEverything(rows);
    EXPECT_FALSE(Press(screen, "view"));
    EXPECT_TRUE(Shown("server"));
    EXPECT_EQ(StatesUntilSettled(screen), (std::vector<int>{1, 2, 4}))
        << screen->GetErrorText().c_str();
    EXPECT_FALSE(Shown("server"));
    EXPECT_TRUE(Shown("global"));
    EXPECT_TRUE(Shown("category"));
    EXPECT_TRUE(Shown("rightsmallboard"));
    EXPECT_EQ(TextOf(screen, "category"), "Daily");
    EXPECT_EQ(TextOf(screen, "name1"), "Player 1");
    EXPECT_EQ(TextOf(screen, "score1"), "999");
    EXPECT_EQ(TextOf(screen, "1"), "1.");
    EXPECT_TRUE(Shown("p1_1"));
    EXPECT_FALSE(Shown("p1_2"));
    EXPECT_TRUE(Shown("name10"));

    // Twelve entries: the second page starts at 12 - 5.
    EXPECT_EQ(screen->GetScrollOffset(), 0);
    EXPECT_FALSE(Shown("scrollup"));
    EXPECT_TRUE(Shown("scrolldown"));
    EXPECT_FALSE(Press(screen, "scrolldown"));
    EXPECT_EQ(screen->GetScrollOffset(), 7);
    EXPECT_TRUE(Shown("scrollup"));
    EXPECT_FALSE(Shown("scrolldown"));
    EXPECT_EQ(TextOf(screen, "name1"), "Player 8");
    EXPECT_EQ(TextOf(screen, "1"), "8.");
    EXPECT_TRUE(Shown("name5"));
    EXPECT_FALSE(Shown("name6"));
    EXPECT_FALSE(Press(screen, "scrollup"));
    EXPECT_EQ(screen->GetScrollOffset(), 0);

    // The first category's left neighbour is the last one.
    EXPECT_TRUE(Press(screen, "categoryleft"));
    EXPECT_EQ(screen->GetCategory(), 4);
    EXPECT_EQ(screen->GetState(), THiscore::kWaitingForScores);
    // No mode change while a request runs, and the press goes on to others.
    EXPECT_FALSE(Press(screen, "gamemoderight"));
    EXPECT_EQ(GGameSettings::Get()->gameMode, 0);
    ASSERT_TRUE(RunUntil(mDialog, [&] { return screen->GetState() == THiscore::kOnline; }));
    EXPECT_EQ(TextOf(screen, "category"), "Ever");
    const auto requests = mService.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].Field("table"), "t1");
    EXPECT_EQ(requests[2].Field("table"), "t5");

    // A mode change over the service's table asks for the scores again.
    EXPECT_TRUE(Press(screen, "gamemodeleft"));
    EXPECT_EQ(GGameSettings::Get()->gameMode, 1);
    EXPECT_EQ(screen->GetState(), THiscore::kWaitingForScores);
    EXPECT_TRUE(Press(screen, "categoryright"));
    EXPECT_EQ(screen->GetCategory(), 0);
    ASSERT_TRUE(RunUntil(mDialog, [&] { return screen->GetState() == THiscore::kOnline; }));
    EXPECT_TRUE(Press(screen, "gamemoderight"));
    EXPECT_EQ(GGameSettings::Get()->gameMode, 0);

    EXPECT_FALSE(Press(screen, "viewlocal"));
    EXPECT_EQ(screen->GetState(), THiscore::kLocal);
    EXPECT_TRUE(Shown("local"));
    EXPECT_TRUE(Shown("info"));
    // Messages other than button presses are not looked at.
    TMessage other(TMessage::kTextEditChanged, "gamemodeleft");
    EXPECT_FALSE(screen->OnMessage(&other));
    EXPECT_EQ(GGameSettings::Get()->gameMode, 0);
}

// The screen asks the service through the game settings' one hiscore client: what the settings
// told that client (here the name of the game mode) is in the screen's requests.
TEST_F(HiscoreWindowTest, TheScreenAsksThroughTheGameSettingsClient) {
    THiscore* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(GGameSettings::Get()->hiscores, nullptr);
    GGameSettings::Get()->hiscores->SetParameter(TBvHiscores::kGameMode, "told-by-the-settings");
    AnswerEverything(ServiceRows(3));
    EXPECT_FALSE(Press(screen, "view"));
    EXPECT_EQ(StatesUntilSettled(screen), (std::vector<int>{1, 2, 4}));
    const auto requests = mService.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].Field("type"), "told-by-the-settings");
}

// A skin without any of the named children: every step skips what is missing.
TEST_F(HiscoreWindowTest, ASkinWithoutChildren) {
    SaveLocal({LocalScore(1, "Ann", 900, "g1")});
    GGameSettings::Create();
    GGameSettings::Get()->CreateNewUser("Ann");
    TPlatform::SetConfig("hiscorelocal", "1");
    auto* screen = Make<THiscore>("HiscoreWindow{ name = 'bare', w = 800, h = 600 }", "bare");
    ASSERT_NE(screen, nullptr);
    AnswerEverything(ServiceRows(12));
    for (const char* button : {"view", "scrolldown", "categoryleft", "gamemodeleft", "viewlocal",
                               "gamemoderight", "scrollup", "categoryright"})
        Press(screen, button);
    ASSERT_TRUE(RunUntil(mDialog, [&] { return screen->GetState() == THiscore::kOnline; }));
    screen->UpdateText();
    EXPECT_EQ(screen->GetScrollOffset(), 0);
}

TEST_F(HiscoreWindowTest, EveryFailureEndsInTheErrorState) {
    const std::string closedPort =
        "http://127.0.0.1:" + std::to_string(testing_support::ClosedPort()) + "/go/hiscore";
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::string error;
    } cases[] = {
        {"a closed port", [&] { PointAt(closedPort); }, kUnableToConnect},
        {"a stall past the time limit",
         [&] {
             UseTimeouts(true);
             mService.AnswerStall();
         },
         kUnableToConnect},
        {"a message", [&] { mService.AnswerMessage("The tables are resting"); },
         "The tables are resting"},
        {"an HTML page", [&] { mService.AnswerHtmlError(); }, kUnableToConnect},
        // The test programs let nothing but 127.0.0.1 through, as no network would.
        {"the built-in address", [] { std::remove("hiscoreserver.txt"); }, kUnableToConnect},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PointAt(mService.Url());
        UseTimeouts(false);
        c.arrange();
        THiscore* screen = OpenScreen();
        ASSERT_NE(screen, nullptr);
        Press(screen, "view");
        const std::vector<int> states = StatesUntilSettled(screen);
        EXPECT_EQ(states.front(), THiscore::kWaitingForCategories);
        EXPECT_EQ(states.back(), THiscore::kError);
        EXPECT_EQ(screen->GetErrorText().c_str(), c.error);
        EXPECT_TRUE(Shown("error"));
        EXPECT_EQ(TextOf(screen, "error"), c.error);
        EXPECT_FALSE(Shown("server"));
        EXPECT_FALSE(Shown("rightpanel"));
        EXPECT_TRUE(Shown("rightpanelsmall"));
        // The screen offers the way back and a new try.
        EXPECT_TRUE(Shown("viewlocal") || Shown("view"));
        // It keeps its title; the game mode goes with its arrows, which do nothing now.
        EXPECT_TRUE(Shown("onlinetitle"));
        EXPECT_FALSE(Shown("gamemode"));
        EXPECT_FALSE(Shown("gamemodeleft"));
        EXPECT_FALSE(Shown("rightsmallboard"));
        mDialog->DeleteChildren();
        GGameSettings::Destroy();
    }
}

TEST_F(HiscoreWindowTest, TheLocalTableWithAndWithoutLocalOnly) {
    SaveLocal({LocalScore(1, "Ann", 900, "g1", true), LocalScore(2, "Bob", 500, "g2", true),
               LocalScore(3, "Ann", 300, "g3")});
    for (const bool localOnly : {false, true}) {
        SCOPED_TRACE(localOnly ? "hiscorelocal" : "online offered");
        TPlatform::SetConfig("hiscorelocal", localOnly ? "1" : "0");
        THiscore* screen = OpenScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(TextOf(screen, "name1"), "Ann");
        EXPECT_EQ(TextOf(screen, "score2"), "500");
        EXPECT_EQ(TextOf(screen, "3"), "3.");
        EXPECT_FALSE(Shown("name4"));
        // Local scores carry no player's mark.
        EXPECT_FALSE(Shown("p1_1"));
        EXPECT_EQ(Shown("local"), !localOnly);
        EXPECT_EQ(Shown("topplayers"), localOnly);
        EXPECT_EQ(Shown("info"), !localOnly);
        // Ann's 300 waits to be sent.
        EXPECT_EQ(Shown("eligible"), !localOnly);
        EXPECT_EQ(Shown("rightpanel"), !localOnly);
        EXPECT_FALSE(Shown("rightpanelsmall"));
        EXPECT_FALSE(Shown("scrolldown"));
        // Only local tables: the left panel moves right by 130.
        EXPECT_EQ(screen->FindChild("leftpanel")->GetRect().left, localOnly ? 160 : 30);
        EXPECT_FALSE(Shown("emptytable"));
        EXPECT_EQ(TextOf(screen, "gamemode"), "Classic");
        mDialog->DeleteChildren();
        GGameSettings::Destroy();
    }
}

// A table without entries says so, the local one of a new player and an empty one of the
// service alike; a table with entries does not.
TEST_F(HiscoreWindowTest, AnEmptyTableSaysSo) {
    THiscore* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(Shown("local"));
    EXPECT_FALSE(Shown("name1"));
    EXPECT_TRUE(Shown("emptytable"));
    EXPECT_NE(TextOf(screen, "emptytable"), "");
    ViewOnline(screen, 0);
    EXPECT_TRUE(Shown("global"));
    EXPECT_TRUE(Shown("emptytable"));
    EXPECT_FALSE(Shown("onlinetitle"));
    mDialog->DeleteChildren();
    GGameSettings::Destroy();

    screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ViewOnline(screen, 3);
    EXPECT_TRUE(Shown("name3"));
    EXPECT_FALSE(Shown("emptytable"));
}

TEST_F(HiscoreWindowTest, AnonymousScoresShowNoMark) {
    TPlatform::SetConfig("hiscoreanon", "1");
    THiscore* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    ViewOnline(screen, 3);
    EXPECT_TRUE(Shown("name1"));
    EXPECT_FALSE(Shown("p1_1"));
}

TEST_F(HiscoreWindowTest, ALongNameShrinksUntilItFits) {
    SaveLocal({LocalScore(1, "Ann", 900, "g1", true),
               LocalScore(2, "Bartholomew Maximilian Wolfeschlegel", 500, "g2", true)});
    THiscore* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    auto* shortName = TWindow::CastTo<TText>(screen->FindChild("name1"));
    auto* longName = TWindow::CastTo<TText>(screen->FindChild("name2"));
    ASSERT_NE(shortName, nullptr);
    ASSERT_NE(longName, nullptr);
    // The skin's size stays where the name fits.
    EXPECT_EQ(shortName->GetLayout()->GetFontSize(), 20);
    const int size = longName->GetLayout()->GetFontSize();
    EXPECT_LT(size, 20);
    EXPECT_GE(size, 1);
    const auto fits = [longName] {
        TRect bounds;
        longName->GetTextBounds(bounds);
        return bounds.right < longName->GetWidth() && bounds.top >= 0 &&
               bounds.bottom <= longName->GetHeight();
    };
    EXPECT_TRUE(fits());
    // One size larger it did not fit.
    longName->GetLayout()->SetFontSize(size + 1);
    EXPECT_FALSE(fits());
}

TEST_F(HiscoreWindowTest, ThePrivacyPageIsBesideTheServiceInUse) {
    std::vector<std::vector<std::string>> launched;
    port::control::SetLinkLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    PointAt("http://127.0.0.1:8123/go/hiscore?x=1\n");
    ASSERT_NE(OpenScreen(), nullptr);
    EXPECT_EQ(Run("LaunchPrivacyPolicy()"), "");
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0].back(), "http://127.0.0.1:8123/privacypolicy.html");
    // It needs no window: it works on after the screen went.
    mDialog->DeleteChildren();
    mManager->ProcessPostedMessages();
    EXPECT_EQ(Run("LaunchPrivacyPolicy()"), "");
    EXPECT_EQ(launched.size(), 2u);
    port::control::SetLinkLauncher({});

    const struct {
        const char* address;
        const char* page;
    } cases[] = {
        {TBvHiscores::kBuiltInAddress, "https://hiscores.umbrava.invalid/privacypolicy.html"},
        {"http://host", "http://host/privacypolicy.html"},
        {"https://host:99#part", "https://host:99/privacypolicy.html"},
        {"no address", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PrivacyPolicyAddress(c.address), str(c.page)) << c.address;
}

TEST_F(HiscoreWindowTest, GetStateIsSharedWithTheGameState) {
    TGameState* state = TGameState::Get();
    ASSERT_NE(state, nullptr);
    state->SetState("level", "3");
    EXPECT_EQ(Run("return GetState('level')"), "3");

    THiscore* first = OpenScreen();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Run("return GetState('level')"), "3");
    EXPECT_EQ(Run("return GetState()"), "0");
    mDialog->RemoveChild(first);
    delete first;
    EXPECT_EQ(Run("return GetState('level')"), "3");
    EXPECT_EQ(Run("return ScoreAvailable"), "nil");

    // Two screens in turn: the older one's end leaves the newer one's globals.
    auto* older = static_cast<THiscore*>(THiscore::Create());
    auto* newer = static_cast<THiscore*>(THiscore::Create());
    EXPECT_EQ(Run("keptOlder = UpdateText"), "");
    delete older;
    EXPECT_EQ(Run("return GetState()"), "0");
    EXPECT_EQ(Run("return ScoreAvailable()"), "false");
    EXPECT_EQ(Run("UpdateText()"), "");
    // The newer one passes a key on to what it replaced, the older one's binding, which is gone:
    // an error, never a call into the older window.
    EXPECT_NE(Run("return GetState('level')").find("no longer bound"), std::string::npos);
    delete newer;
    EXPECT_NE(Run("return GetState('level')").find("no longer bound"), std::string::npos);
    EXPECT_NE(Run("keptOlder()").find("error"), std::string::npos);
    EXPECT_EQ(Run("return UpdateText"), "nil");
}

}  // namespace
}  // namespace screens_test
