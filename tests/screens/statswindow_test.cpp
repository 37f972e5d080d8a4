// The statistics dialog: the play-time texts, the figures written into the rows from the world's
// GlobalData (the play times brought up to date first, the frozen ones shown when asked), a layout
// with fewer rows, and Escape.
#include <gtest/gtest.h>

#include <string>

#include "foundation/xml/xmlnode.h"
#include "port/system/clock.h"
#include "port/system/control.h"
#include "screens/statswindow.h"
#include "support/playscreenfixture.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;

// The calendar time every test starts from; SetUp sets the port clock to it, and the tests place
// the world's timestamps relative to it.
constexpr int64_t kCalendar = 1'700'000'000;

// Hours are neither wrapped at 24 nor capped at two digits. The largest uint32 value, 4294967295
// s, gives 1193046 h (4294965600 s) with 1695 s left, which is 28 min 15 s.
TEST(StatsPlayTimeText, HoursMinutesAndSecondsWithTheHoursGrowingPastTwoDigits) {
    const struct {
        uint32_t seconds;
        const char* text;
    } kCases[] = {
        {0, "00:00:00"},
        {59, "00:00:59"},
        {3661, "01:01:01"},
        {359999, "99:59:59"},
        {360000, "100:00:00"},
        {123 * 3600 + 4 * 60 + 5, "123:04:05"},
        {4294967295u, "1193046:28:15"},
    };
    // The seconds value is streamed on failure so the failing case can be identified.
    for (const auto& c : kCases)
        EXPECT_EQ(std::string(GStatsWindow::PlayTimeText(c.seconds).c_str()), c.text) << c.seconds;
}

// Rows 1 to count, each with its "Value"; the row skipped has none.
std::string StatsLayout(int count, int withoutValue = 0) {
    // Open appends "()" and runs this text as a script, so the body's name must match what Open
    // looks up.
    std::string layout = "GStatsWindow{ name = 'stats_body', w = 600, h = 500,";
    for (int row = 1; row <= count; ++row) {
        // Each row sits 30 pixels below the one before it, starting at y = 30, so eleven rows end
        // at 360, inside the 500-high body.
        layout += "Window{ name = 'element_" + std::to_string(row) +
                  "', y = " + std::to_string(row * 30) + ", w = 400, h = 30,";
        // withoutValue defaults to 0, which matches no row because rows start at 1, so by default
        // every row gets its Value text.
        if (row != withoutValue) layout += "Text{ name = 'Value', x = 300, w = 100, h = 30 },";
        layout += "},";
    }
    return layout + "}";
}

class StatsWindowTest : public PlayScreenTest {
protected:
    // The calendar is pinned before any test sets timestamps, and each row's figure differs, so a
    // mix-up between rows shows up in the expected strings.
    void SetUp() override {
        PlayScreenTest::SetUp();
        port::control::SetCalendarTime(kCalendar);
        GlobalData& data = Data();
        data.achievementsNum = 3;
        data.maxAchievementsNum = 18;
        data.statMaxPopulation = 7;
        data.tribeMembersCreated = 1234;
        data.giraffesNum = 1;
        data.elephantsNum = 2;
        data.zebrasNum = 3;
        data.lionsNum = 4;
        data.gorillasNum = 5;
        data.devolutionsNum = 6;
    }
    GlobalData& Data() { return GWorld::Instance().GetGlobalData(); }

    // The modal is kept in mModal so that Value can look rows up in it; the cast returns null if
    // the body is not a GStatsWindow.
    GStatsWindow* Open(int rows = 11, int withoutValue = 0) {
        mModal = Push("stats", {0, 0, 800, 600});
        EXPECT_EQ(Run(StatsLayout(rows, withoutValue) + "()"), "");
        return TWindow::CastTo<GStatsWindow>(mModal->FindChild("stats_body"));
    }
    // A missing row and a missing Value text both give "(none)", so an absent text compares as a
    // string instead of dereferencing null.
    std::string Value(int row) {
        TWindow* element = mModal->FindChild(("element_" + std::to_string(row)).c_str());
        auto* text =
            TWindow::CastTo<TText>(element != nullptr ? element->FindChild("Value") : nullptr);
        return text != nullptr ? text->GetText().c_str() : "(none)";
    }

    uitest::TTestModal* mModal = nullptr;
};

// The stamp is 100 s behind the calendar, and 100 plus spentTime 3600 gives 3700 s, shown as
// 01:01:40. Because currentTime 10 is lower, both counts become 3700. The values list starts with
// 18 and then 3, while row 1 shows them as "03 / 18".
TEST_F(StatsWindowTest, TheElevenRowsShowTheWorldsFigures) {
    GWorldPlay& play = GWorld::Instance().GetPlay();
    play.realTimeStamp = kCalendar - 100;
    play.spentTime = 3600;
    play.currentTime = 10;
    GStatsWindow* stats = Open();
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetRowCount(), 11u);
    EXPECT_EQ(Data().realHoursPlayed, 3700);
    EXPECT_EQ(Data().totalHoursPlayed, 3700);
    const char* kExpected[] = {"03 / 18", "01:01:40", "01:01:40", "007", "1234", "001",
                               "002",     "003",      "004",      "005", "006"};
    for (int row = 1; row <= 11; ++row)
        EXPECT_EQ(Value(row), kExpected[row - 1]) << row;
    EXPECT_EQ(stats->GetValues(),
              (std::vector<uint16_t>{18, 3, 3700, 3700, 7, 1234, 1, 2, 3, 4, 5, 6}));
}

// Here currentTime 360000 exceeds spentTime 5 plus the 0 s elapsed, so the total in row 2 takes
// the larger figure, while the real time in row 3 stays at 5 s.
TEST_F(StatsWindowTest, TheWorldsClockWinsWhenItRanAheadOfTheScreensTime) {
    GWorldPlay& play = GWorld::Instance().GetPlay();
    play.realTimeStamp = kCalendar;
    play.spentTime = 5;
    play.currentTime = 360000;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Value(2), "100:00:00");
    EXPECT_EQ(Value(3), "00:00:05");
}

// Rows 2 and 3 take the frozen 359999 s and 61 s, yet both live counts still advance to 50.
TEST_F(StatsWindowTest, FrozenTimesAreShownWhileTheRunningOnesAreStillUpdated) {
    GWorldPlay& play = GWorld::Instance().GetPlay();
    play.realTimeStamp = kCalendar;
    play.spentTime = 50;
    play.currentTime = 0;
    Data().bFreezeTimeShownInStats = true;
    Data().totalHoursPlayedFrozen = 359999;
    Data().realHoursPlayedFrozen = 61;
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Value(2), "99:59:59");
    EXPECT_EQ(Value(3), "00:01:01");
    EXPECT_EQ(Data().realHoursPlayed, 50);
    EXPECT_EQ(Data().totalHoursPlayed, 50);
}

TEST_F(StatsWindowTest, PausedSecondsAreNeitherPlayedNorSpentInTheWorld) {
    GWorld& world = GWorld::Instance();
    GWorldPlay& play = world.GetPlay();
    world.SetPaused(false);
    play.realTimeStamp = kCalendar;
    play.spentTime = 0;
    play.currentTime = 0;
    // 10 s played, a pause of 20 s, 5 s played again, then the dialog during a second pause.
    port::control::SetCalendarTime(kCalendar + 10);
    world.SetPaused(true);
    port::control::SetCalendarTime(kCalendar + 30);
    world.SetPaused(false);
    port::control::SetCalendarTime(kCalendar + 35);
    world.SetPaused(true);
    port::control::SetCalendarTime(kCalendar + 95);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Value(2), "00:00:15");
    EXPECT_EQ(Value(3), "00:00:15");
    // A save during the pause keeps the count as it is; the time after the pause counts again.
    TXmlNode saved("World");
    // Saving while paused leaves spentTime at 15, so the 60 s of the open pause are not folded in.
    ASSERT_TRUE(world.Save(&saved));
    EXPECT_EQ(play.spentTime, 15u);
    world.SetPaused(false);
    port::control::SetCalendarTime(kCalendar + 100);
    // Unpaused at +95 and read at +100, so 5 more seconds are added to the saved 15.
    EXPECT_EQ(world.RealSecondsPlayed(CalendarTime()), 20);
}

// Values are placed by row position, so rows 1, 4 and 5 still get their figures even though row 2
// has no text.
TEST_F(StatsWindowTest, AShorterLayoutAndARowWithoutItsTextAreFilledAsFarAsTheyGo) {
    GStatsWindow* stats = Open(5, 2);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->GetRowCount(), 5u);
    EXPECT_EQ(Value(1), "03 / 18");
    EXPECT_EQ(Value(2), "(none)");
    EXPECT_EQ(Value(4), "007");
    EXPECT_EQ(Value(5), "1234");
}

TEST_F(StatsWindowTest, EscapeClosesTheDialogAndOtherKeysPassOn) {
    GStatsWindow* stats = Open();
    ASSERT_NE(stats, nullptr);
    // This stub counts calls to CloseWindow, so the test can check whether a key handler invoked
    // it.
    ASSERT_EQ(Run("gClosed = 0 function CloseWindow() gClosed = gClosed + 1 end"), "");
    EXPECT_FALSE(stats->OnKeyDown('a', 0));
    EXPECT_FALSE(stats->OnKeyDown(13, 0));
    EXPECT_EQ(Run("return gClosed"), "0");
    EXPECT_TRUE(stats->OnKeyDown(GStatsWindow::kEscape, 0));
    EXPECT_EQ(Run("return gClosed"), "1");
}

}  // namespace
