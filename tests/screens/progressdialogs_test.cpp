// The shipped dialog scripts over the play screen on the headless backend with the v1 data: the
// progress dialog holds every window its body looks up (of the class it looks for), the tutorial's
// arrows point at the controls they name, "stats" opens the statistics filled from the world, and
// "treasure" opens the treasure map with the world's open pieces.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "screens/buttonex.h"
#include "screens/imageex.h"
#include "screens/progresswindow.h"
#include "screens/statswindow.h"
#include "support/playscreenfixture.h"
#include "support/tempdir.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;

// The tutorial arrow's picture is 48 x 48 with its tip at the bottom-left pixel.
constexpr int kArrowTipDown = 47;

class ProgressDialogsTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        ASSERT_NE(MakePlayScreen(), nullptr);
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    }
    // Whether the arrow drawn at the point has its tip on the window (or within two pixels).
    static bool TipOn(TPoint arrowAt, TWindow* window) {
        if (window == nullptr) return false;
        const TRect rect = window->GetScreenRect();
        const TPoint tip{arrowAt.x, arrowAt.y + kArrowTipDown};
        return tip.x >= rect.left - 2 && tip.x <= rect.right + 2 && tip.y >= rect.top - 2 &&
               tip.y <= rect.bottom + 2;
    }
    void OpenProgress() {
        Start("DoModal('scripts/ub_progress.lua')");
        ASSERT_EQ(Top(), "progress");
        mBody = TWindow::CastTo<GProgressWindow>(Find("progress_body"));
        ASSERT_NE(mBody, nullptr);
    }

    GProgressWindow* mBody = nullptr;
};

TEST_F(ProgressDialogsTest, EveryLabelTheScriptsNameIsInTheStringTable) {
    // Labels of windows, and the statistics' captions, listed apart.
    const std::regex named("(?:label = |    |, )\"([a-z][a-z0-9_]*)\"");
    int labels = 0;
    for (const char* script : {"ub_progress.lua", "ub_stats.lua", "ub_treasure_map.lua"}) {
        const std::string text =
            testing_support::ReadFileBytes(std::string("assets/scripts/") + script);
        ASSERT_FALSE(text.empty()) << script;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
             it != std::sregex_iterator(); ++it, ++labels) {
            const std::string label = (*it)[1];
            EXPECT_EQ(std::string(mStrings.GetString(label.c_str()).c_str()).find("#####"),
                      std::string::npos)
                << script << ": " << label;
        }
    }
    EXPECT_GE(labels, 19);
}

TEST_F(ProgressDialogsTest, TheProgressDialogHoldsEveryWindowItsBodyLooksUp) {
    OpenProgress();
    EXPECT_EQ(mBody->GetGameArea(), mScreen);
    EXPECT_EQ(mBody->GetRowCount(), 18u);
    for (int row = 1; row <= 18; ++row) {
        TWindow* element = mBody->FindChild(("element_" + std::to_string(row)).c_str());
        ASSERT_NE(element, nullptr) << row;
        EXPECT_NE(TWindow::CastTo<GImageEx>(element->FindChild("im1")), nullptr) << row;
        EXPECT_NE(TWindow::CastTo<TImage>(element->FindChild("im2")), nullptr) << row;
    }
    EXPECT_NE(TWindow::CastTo<GButtonEx>(mBody->FindChild("treasure")), nullptr);
    EXPECT_NE(TWindow::CastTo<GButtonEx>(mBody->FindChild("stats")), nullptr);
    EXPECT_NE(TWindow::CastTo<GButtonEx>(mBody->FindChild("progress_wnd_ok_button")), nullptr);
    EXPECT_NE(TWindow::CastTo<TImage>(mBody->FindChild("question")), nullptr);
    auto* hint = TWindow::CastTo<TImage>(mBody->FindChild("fl_hint_bg_image"));
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(TWindow::CastTo<TText>(hint->FindChild("TitleText")), nullptr);
    EXPECT_NE(TWindow::CastTo<TText>(hint->FindChild("BodyText")), nullptr);
    EXPECT_NE(mBody->FindChild("fl_hint_treasure_map"), nullptr);
    EXPECT_NE(mBody->FindChild("arrow_2nd"), nullptr);
    // The tutorial finds the dialog's own windows from the root.
    TWindow* stuff = mManager->GetScreen()->FindChild("progress")->FindChild("tut_wnd_stuff");
    ASSERT_NE(stuff, nullptr);
    for (const char* name :
         {"TutorialWindow", "TutorialWindowSmall", "TutorialText", "ok", "skip", "arrow"})
        EXPECT_NE(stuff->FindChild(name), nullptr) << name;
    EXPECT_EQ(GWorld::Instance().GetPlay().progressDialogOpen, 1);

    // The arrows' places point at the controls they are for.
    auto row = [&](int n) { return mBody->FindChild(("element_" + std::to_string(n)).c_str()); };
    EXPECT_TRUE(TipOn(GProgressWindow::kArrowAtOk, mBody->FindChild("progress_wnd_ok_button")));
    EXPECT_TRUE(TipOn(GProgressWindow::kArrowAtStats, mBody->FindChild("stats")));
    EXPECT_TRUE(TipOn(GProgressWindow::kArrowAtChart, row(1)->FindChild("im1")));
    // The treasure button on the first ark part.
    const TRect part1 = row(15)->GetScreenRect();
    auto* treasure = mBody->FindChild("treasure");
    treasure->MoveTo(part1.left + 65, part1.top + 10);
    EXPECT_TRUE(TipOn(GProgressWindow::kSecondArrowAt, treasure));

    // Its OK button closes it and gives the play screen back.
    Press("progress_wnd_ok_button");
    EXPECT_EQ(Top(), "game");
    EXPECT_EQ(GWorld::Instance().GetPlay().progressDialogOpen, 0);
}

TEST_F(ProgressDialogsTest, StatsOpensTheStatisticsOfTheWorld) {
    GlobalData& data = GWorld::Instance().GetGlobalData();
    data.SetEvent(1, true);
    data.giraffesNum = 12;
    OpenProgress();
    Press("stats");
    ASSERT_EQ(Top(), "stats");
    auto* stats = TWindow::CastTo<GStatsWindow>(Find("stats_body"));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetRowCount(), 11u);
    auto value = [&](int row) {
        TWindow* element = stats->FindChild(("element_" + std::to_string(row)).c_str());
        auto* text = TWindow::CastTo<TText>(element->FindChild("Value"));
        return std::string(text != nullptr ? text->GetText().c_str() : "(none)");
    };
    EXPECT_EQ(value(1), "01 / 18");
    EXPECT_EQ(value(6), "012");
    Press("close");
    EXPECT_EQ(Top(), "progress");
}

TEST_F(ProgressDialogsTest, TreasureOpensTheMapWithTheWorldsOpenPieces) {
    GWorldPlay& play = GWorld::Instance().GetPlay();
    play.treasureMapParts = 3;
    play.treasureMapPartsOrder[0] = 4;
    play.treasureMapPartsOrder[1] = 0;
    play.treasureMapPartsOrder[2] = 7;
    OpenProgress();
    EXPECT_TRUE((mBody->FindChild("treasure")->GetFlags() & TWindow::kVisible) != 0);
    Press("treasure");
    ASSERT_EQ(Top(), "treasure_map");
    for (int piece = 1; piece <= 8; ++piece) {
        const bool open = piece == 1 || piece == 5 || piece == 8;
        EXPECT_EQ(Find(("piece_" + std::to_string(piece)).c_str()) != nullptr, open) << piece;
    }
    EXPECT_EQ(Find("x_mark"), nullptr);
    Press("close");
    EXPECT_EQ(Top(), "progress");

    // Every piece found: the X shows where the treasure lies.
    play.treasureMapParts = 8;
    for (int16_t piece = 0; piece < 8; ++piece)
        play.treasureMapPartsOrder[piece] = piece;
    Press("treasure");
    ASSERT_EQ(Top(), "treasure_map");
    EXPECT_NE(Find("x_mark"), nullptr);
}

TEST_F(ProgressDialogsTest, TheTreasureButtonDoesNothingAtTutorialStepSixteen) {
    GWorld::Instance().GetPlay().treasureMapParts = 1;
    GWorld::Instance().GetGlobalData().currentTutorialEvent = 16;
    OpenProgress();
    Press("treasure");
    EXPECT_EQ(Top(), "progress");
}

// Step 17 points the player at the treasure button: its press ends the step as the step's ok
// does and opens the map as ever.
TEST_F(ProgressDialogsTest, TheTreasureButtonEndsTutorialStepSeventeen) {
    GWorld& world = GWorld::Instance();
    world.GetPlay().treasureMapParts = 1;
    world.GetGlobalData().currentTutorialEvent = 17;
    OpenProgress();
    Press("treasure");
    EXPECT_EQ(Top(), "treasure_map");
    EXPECT_TRUE(world.GetGlobalData().IsTutorialEventSet(17));
    EXPECT_EQ(world.GetGlobalData().currentTutorialEvent, 0);
    // The tutorial hyena comes at the next tick.
    EXPECT_EQ(world.GetPlay().tutorialEvent, 32);
    EXPECT_EQ(world.GetPlay().tutorialTimer, 1);
}

// A progress dialog opened once the tutorial's progress lesson is behind the player starts with
// its treasure button off; the dialog then asks whether the tutorial is over, and only a tutorial
// that is over (its last lesson done, or skipped) gives the button back.
class TreasureAfterTheLessonTest : public ProgressDialogsTest {
protected:
    // Tutorial flags 0 to lastFlag set, no step on screen, a piece of the map found; the
    // progress dialog opened.
    void OpenWithFlagsUpTo(int lastFlag) {
        GlobalData& data = GWorld::Instance().GetGlobalData();
        for (int id = 0; id < GlobalData::kTutorialEventCount; ++id)
            data.SetTutorialEventFlag(id, id <= lastFlag);
        data.currentTutorialEvent = 0;
        GWorld::Instance().GetPlay().treasureMapParts = 1;
        OpenProgress();
    }
    bool TreasureEnabled() {
        auto* treasure = TWindow::CastTo<GButtonEx>(Find("treasure"));
        return treasure != nullptr && treasure->IsEnabled();
    }
};

TEST_F(TreasureAfterTheLessonTest, TheTutorialOverOrSkippedTheTreasureMapOpens) {
    OpenWithFlagsUpTo(GlobalData::kTutorialEventCount - 1);
    EXPECT_TRUE(TreasureEnabled());
    Press("treasure");
    EXPECT_EQ(Top(), "treasure_map");
}

TEST_F(TreasureAfterTheLessonTest, TheTutorialStillOnTheButtonStaysOff) {
    OpenWithFlagsUpTo(16);
    EXPECT_FALSE(TreasureEnabled());
}

}  // namespace
