// The history window on the play-screen fixture: a fixture layout of three rows, the "revert"
// toggle and a slider, over the world's history records e0 ... e4 (e4 the newest).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "port/system/clock.h"
#include "port/system/control.h"
#include "screens/historywindow.h"
#include "screens/scriptaccess.h"
#include "support/playscreenfixture.h"
#include "ui/button.h"
#include "ui/message.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;

// Row n sits 50 units below row n - 1, starting at y = 100: row 0 spans y 100 to 150, so the click
// at (10, 110) in ClicksAndEscape lands in it. Every Text starts with the '#layout' label, which
// stays visible in a row that no entry fills.
std::string Row(int n) {
    return "Window{ name = 'element_" + std::to_string(n) +
           "', x = 0, y = " + std::to_string(100 + n * 50) +
           ", w = 500, h = 50,"
           "  Text{ name = 'Time', x = 0, y = 0, w = 150, h = 20, label = '#layout' },"
           "  Text{ name = 'Name', x = 150, y = 0, w = 150, h = 20, label = '#layout' },"
           "  Text{ name = 'Text', x = 0, y = 20, w = 500, h = 30, label = '#layout' } },";
}

// The slider spans y 100 to 250, beside the same band as the three rows. The name is a parameter
// so that two windows can coexist in one test.
std::string HistoryLayout(const char* name = "history") {
    return std::string("GHistoryWindow{ name = '") + name + "', x = 0, y = 0, w = 800, h = 600," +
           Row(0) + Row(1) + Row(2) +
           "  Button{ name = 'revert', x = 0, y = 0, w = 20, h = 20, type = 1 },"
           "  Slider{ name = 'slider', x = 520, y = 100, w = 20, h = 150 },"
           "}()";
}

class HistoryWindowTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        ASSERT_NE(MakePlayScreen(), nullptr);
    }
    // Records e0 ... e(count - 1), an hour apart.
    static void MakeEntries(int count) {
        std::vector<GEventRecord>& events = GWorld::Instance().GetEvents();
        events.clear();
        for (int i = 0; i < count; ++i) {
            GEventRecord record;
            // The first time, 1200000000, is the one TheTimeIsLocalTime checks in row 0's Time
            // text.
            record.time = 1200000000 + i * 3600;
            record.name = str::Format("n%d", i);
            record.text = str::Format("e%d", i);
            events.push_back(record);
        }
    }
    // Run returns "" when the layout script succeeds. The cast gives nullptr if the named child is
    // missing or is not a GHistoryWindow, which each test asserts against.
    GHistoryWindow* Open(const char* name = "history") {
        mDialog = Push("historydialog", {0, 0, 800, 600});
        EXPECT_EQ(Run(HistoryLayout(name)), "");
        return TWindow::CastTo<GHistoryWindow>(mDialog->FindChild(name));
    }
    std::string RowText(GHistoryWindow* history, int row, const char* child = "Text") {
        TWindow* element = history->FindChild(("element_" + std::to_string(row)).c_str());
        auto* text = TWindow::CastTo<TText>(element->FindChild(child));
        // "(none)" stands in for a missing or non-text child, so a failed lookup shows as a
        // readable mismatch.
        return text != nullptr ? text->GetText().c_str() : "(none)";
    }
    std::vector<std::string> Shown(GHistoryWindow* history) {
        return {RowText(history, 0), RowText(history, 1), RowText(history, 2)};
    }
    static void TimerAt(uint32_t ms) {
        // Shifts the controlled system time so that, with the platform timer counting from a fixed
        // start on that clock, the timer afterwards reads ms.
        port::control::SetTime(timeGetTime() - TPlatform::GetTimer() + ms);
    }
    using Texts = std::vector<std::string>;

    uitest::TTestModal* mDialog = nullptr;
};

// With 5 entries and 3 rows the first shown index runs from 0 to 5 - 3 = 2, and the slider shows
// index / 2. One slide gives 1 and 0.5; two slides give 2 and 1.0.
TEST_F(HistoryWindowTest, NewestFirstSlidesOneEntryAtATime) {
    MakeEntries(5);
    // Direction 0 lists the newest entry in row 0.
    Prefs().SetInt("historydirection", 0, 0, true);
    GHistoryWindow* history = Open();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetRowCount(), 3u);
    EXPECT_EQ(Shown(history), (Texts{"e4", "e3", "e2"}));
    EXPECT_EQ(RowText(history, 0, "Name"), "n4");

    EXPECT_EQ(Run("SlideHistoryList(1)"), "");
    EXPECT_EQ(Shown(history), (Texts{"e3", "e2", "e1"}));
    EXPECT_EQ(history->GetSlider()->GetValue(), 0.5f);
    EXPECT_EQ(Run("SlideHistoryList(1)"), "");
    EXPECT_EQ(Shown(history), (Texts{"e2", "e1", "e0"}));
    EXPECT_EQ(history->GetSlider()->GetValue(), 1.0f);
    // The last entry is in the last row: no further.
    EXPECT_EQ(Run("SlideHistoryList(1)"), "");
    EXPECT_EQ(history->GetFirstShown(), 2);
    // An argument of 5 still moves at most one step forward. An argument of 0 steps back one, from
    // 2 to 1.
    EXPECT_EQ(Run("SlideHistoryList(5)"), "");
    EXPECT_EQ(history->GetFirstShown(), 2);
    EXPECT_EQ(Run("SlideHistoryList(0)"), "");
    EXPECT_EQ(Shown(history), (Texts{"e3", "e2", "e1"}));
}

// Two entries in three rows leave no room to slide, so the first index stays 0 and the slider
// stays at 0.
TEST_F(HistoryWindowTest, RowsPastTheEntriesKeepTheirLayoutTexts) {
    MakeEntries(2);
    // Direction 1 lists the oldest entry in row 0.
    Prefs().SetInt("historydirection", 1, 0, true);
    GHistoryWindow* history = Open();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(RowText(history, 0), "e0");
    EXPECT_EQ(RowText(history, 1), "e1");
    const std::string layout = RowText(history, 2);
    EXPECT_NE(layout.find("layout"), std::string::npos);
    EXPECT_EQ(RowText(history, 2, "Time"), layout);
    EXPECT_EQ(Run("SlideHistoryList(1)"), "");
    EXPECT_EQ(history->GetFirstShown(), 0);
    EXPECT_EQ(history->GetSlider()->GetValue(), 0.0f);
}

// Toggling keeps the first shown index and only reverses the order. At index 1, oldest first would
// show e1, e2, e3; after the toggle it shows e3, e2, e1.
TEST_F(HistoryWindowTest, ToggleDirectionKeepsThePositionAndSavesAtOnce) {
    MakeEntries(5);
    Prefs().SetInt("historydirection", 0, 0, true);
    GHistoryWindow* history = Open();
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(Run("ToggleDirection()"), "");
    EXPECT_EQ(Shown(history), (Texts{"e0", "e1", "e2"}));
    // The reloaded preferences already hold the new direction, so the toggle saved it without the
    // window closing.
    EXPECT_EQ(Reloaded()->GetInt("historydirection", -1, 0), 1);

    EXPECT_EQ(Run("SlideHistoryList(1)"), "");
    EXPECT_EQ(Run("ToggleDirection()"), "");
    EXPECT_EQ(history->GetFirstShown(), 1);
    EXPECT_EQ(Shown(history), (Texts{"e3", "e2", "e1"}));
    EXPECT_EQ(Reloaded()->GetInt("historydirection", -1, 0), 0);
}

// A slider message answers true and moves the rows only when it carries this window's slider name.
// The index is trunc(2 * value): 1.0 gives 2.
TEST_F(HistoryWindowTest, OnlyItsOwnSlidersValueMovesTheRows) {
    MakeEntries(5);
    GHistoryWindow* history = Open();
    ASSERT_NE(history, nullptr);
    TSlider* slider = history->GetSlider();
    slider->SetValue(1.0f, true);
    TMessage other(TMessage::kSliderValChanged, "volume");
    EXPECT_FALSE(history->OnMessage(&other));
    EXPECT_EQ(history->GetFirstShown(), 0);
    TMessage own(TMessage::kSliderValChanged, "slider");
    EXPECT_TRUE(history->OnMessage(&own));
    EXPECT_EQ(history->GetFirstShown(), 2);
    // trunc(2 * 0.7) = 1.
    slider->SetValue(0.7f, true);
    EXPECT_TRUE(history->OnMessage(&own));
    EXPECT_EQ(history->GetFirstShown(), 1);
    EXPECT_EQ(Shown(history), (Texts{"e3", "e2", "e1"}));
}

// The -1 default confirms no saved direction. The window then falls back to newest first with
// revert checked.
TEST_F(HistoryWindowTest, AFreshPlayerSeesNewestFirstWithRevertOn) {
    MakeEntries(5);
    ASSERT_EQ(Prefs().GetInt("historydirection", -1, 0), -1);
    GHistoryWindow* history = Open();
    ASSERT_NE(history, nullptr);
    auto* revert = TWindow::CastTo<TButton>(history->FindChild("revert"));
    ASSERT_NE(revert, nullptr);
    EXPECT_TRUE(revert->IsChecked());
    EXPECT_EQ(Shown(history), (Texts{"e4", "e3", "e2"}));
}

TEST_F(HistoryWindowTest, TheTimeIsLocalTime) {
    const char* old = std::getenv("TZ");
    const std::string saved = old != nullptr ? old : "";
    // With TZ set to UTC, local time equals UTC, so the expected strings are fixed day/month/year
    // 24-hour times.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2009-02-13 23:31:30 UTC.
    EXPECT_EQ(std::string(GHistoryWindow::FormatEventTime(1234567890).c_str()),
              "13/02/2009 23:31:30");
    EXPECT_EQ(std::string(GHistoryWindow::FormatEventTime(0).c_str()), "01/01/1970 00:00:00");
    MakeEntries(1);
    GHistoryWindow* history = Open();
    ASSERT_NE(history, nullptr);
    // 1200000000 is 2008-01-10 21:20:00 UTC.
    EXPECT_EQ(RowText(history, 0, "Time"), "10/01/2008 21:20:00");
    // Restores the caller's TZ, or its absence, and tzset applies it for later tests.
    if (old != nullptr)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(HistoryWindowTest, ClicksAndEscape) {
    MakeEntries(5);
    GHistoryWindow* history = Open();
    ASSERT_NE(history, nullptr);
    // Soon after the timer's start, a first click: the second at its point is swallowed.
    TimerAt(100);
    EXPECT_FALSE(history->OnMouseDown({600, 500}));
    Advance(100);
    EXPECT_TRUE(history->OnMouseDown({600, 500}));
    // In a row, outside every row.
    Advance(400);
    // A click inside element_0 is handled (true) even 400 ms after the last click.
    EXPECT_TRUE(history->OnMouseDown({10, 110}));
    Advance(400);
    EXPECT_FALSE(history->OnMouseDown({600, 500}));
    // The second click of a double click is swallowed, even outside the rows.
    Advance(200);
    // A repeat at the same point 200 ms after a first click is still within the double-click
    // window.
    EXPECT_TRUE(history->OnMouseDown({600, 500}));
    // ... once: the next is a first click again.
    EXPECT_FALSE(history->OnMouseDown({600, 500}));

    // Defines the script's CloseWindow so that Escape's call to it leaves a visible global.
    ASSERT_EQ(Run("function CloseWindow() closed = true end"), "");
    EXPECT_FALSE(history->OnKeyDown('a', 0));
    EXPECT_TRUE(history->OnKeyDown(kEscapeKey, 0));
    EXPECT_EQ(Global("closed"), "true");
}

// The second window has 2 rows over 5 entries, so one slide moves it to index 1. With no slider,
// nothing is there to update.
TEST_F(HistoryWindowTest, ASecondHistoryWindowKeepsItsGlobalsAndAMissingSliderIsSkipped) {
    MakeEntries(5);
    GHistoryWindow* first = Open("first");
    ASSERT_NE(first, nullptr);
    uitest::TTestModal* firstDialog = mDialog;
    // The second without a slider.
    mDialog = Push("seconddialog", {0, 0, 800, 600});
    ASSERT_EQ(Run("GHistoryWindow{ name = 'second', w = 800, h = 600," + Row(0) + Row(1) + "}()"),
              "");
    auto* second = TWindow::CastTo<GHistoryWindow>(mDialog->FindChild("second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetSlider(), nullptr);
    // The first window is detached from its dialog before it is deleted, so the dialog keeps no
    // pointer to it.
    firstDialog->RemoveChild(first);
    delete first;
    // With the first window gone, SlideHistoryList reaches the second window and the globals stay
    // defined.
    EXPECT_EQ(Run("SlideHistoryList(1)"), "");
    EXPECT_EQ(second->GetFirstShown(), 1);
    EXPECT_EQ(Run("return type(ToggleDirection)"), "function");
    mDialog->RemoveChild(second);
    delete second;
    // Deleting the last history window clears both script globals.
    EXPECT_EQ(Run("return type(SlideHistoryList), type(ToggleDirection)"), "nil, nil");
}

}  // namespace
