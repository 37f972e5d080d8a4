// The play screen's status panel: the selected object's two lines, the population, the stores'
// bars with their warning blink and the pointers to the missing stores, the hint button's
// cooldown, the panel buttons, the counters' hover hint, and the music the island's state asks
// for.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "port/system/clock.h"
#include "screens/buttonex.h"
#include "screens/panellines.h"
#include "screens/twoimagesprogressbar.h"
#include "simulation/objectdescription.h"
#include "support/playscreenfixture.h"
#include "support/worldrecorders.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;
using testing_support::RecordingMusic;

// Copies exactly Length() characters from the engine string.
std::string PlainText(const str& text) {
    return std::string(text.c_str(), text.Length());
}
// The localized text for a label, as a std::string.
std::string Localized(const char* label) {
    return PlainText(GetLocalizedText(label));
}

// Every test starts with a play screen made in SetUp. Start then runs the post-creation script and
// requires the world to be running.
class GameAreaStatusTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        // An ASSERT failure in SetUp stops the test before its body runs.
        ASSERT_NE(MakePlayScreen(), nullptr);
    }
    void Start() {
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        // The panel shows nothing before kRunning, so tests that read it need a running world.
        ASSERT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kRunning);
    }
    template <class T>
    T* Child(const char* name) {
        return TWindow::CastTo<T>(mScreen->FindChild(name));
    }
    std::string TextOf(const char* name) { return PlainText(Child<TText>(name)->GetText()); }
    // A null window counts as hidden.
    static bool Visible(TWindow* window) {
        return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
    }
    GButtonEx* Hint() { return Child<GButtonEx>("hint"); }
};

// One case of DescribeForPanel: a description and the two lines expected from it.
struct LinesRow {
    const char* name;
    GObjectDescription d;
    std::string nameLine;
    std::string detail;
};

// A kind 1 description named Ugg, with a task label, its target and a disease name.
GObjectDescription Creature(const char* task, const char* target, const char* disease) {
    GObjectDescription d;
    d.kind = 1;
    d.name = "Ugg";
    d.taskLabel = task;
    d.taskTarget = target;
    d.diseaseName = disease;
    return d;
}

// A kind 2 description named Hut with comment Cosy. Its mode decides how value and maxValue appear
// on the detail line.
GObjectDescription Place(const char* fullName, int mode, int a, int b) {
    GObjectDescription d;
    d.kind = 2;
    d.fullName = fullName;
    d.name = "Hut";
    d.comment = "Cosy";
    d.mode = mode;
    d.value = a;
    d.maxValue = b;
    return d;
}

TEST_F(GameAreaStatusTest, PanelLinesTable) {
    // "no_cure" has "$PARAM1$" in its text; "waiting" has none.
    ASSERT_NE(Localized("no_cure").find("$PARAM1$"), std::string::npos);
    ASSERT_EQ(Localized("waiting").find("$PARAM1$"), std::string::npos);
    const std::string waiting = Localized("waiting");
    // Built with the same FormatParams call, so the row compares against the localized text with
    // the target put in.
    const std::string withParam =
        PlainText(FormatParams(GetLocalizedText("no_cure"), true, GetLocalizedText("Bob")));
    GObjectDescription monster;
    monster.kind = 3;
    monster.name = "Hyena";
    monster.taskLabel = "waiting";
    monster.diseaseName = "Fever";
    GObjectDescription grave;
    grave.kind = 4;
    grave.name = "Grave";
    grave.deathText = "Died of old age";
    grave.taskLabel = "waiting";
    GObjectDescription unknown;
    unknown.kind = 7;
    unknown.name = "Thing";

    // Worked gauge: value 1 of maxValue 4 leaves 3 of 4 done, shown as 75%. 199 of 200 is 0.5%
    // done, shown as 1%. Equal values, a zero or negative maxValue, or value above it leave only
    // the comment and a blank. Only Fever and Ebolio, in exact case, add a disease after a comma.
    const LinesRow rows[] = {
        {"a creature with Fever", Creature("waiting", "", "Fever"), "Ugg",
         waiting + ", " + Localized("has_fever")},
        {"Ebolio", Creature("waiting", "", "Ebolio"), "Ugg",
         waiting + ", " + Localized("has_ebolio")},
        {"an unknown disease adds nothing", Creature("waiting", "", "Plague"), "Ugg", waiting},
        {"a disease compared exactly", Creature("waiting", "", "fever"), "Ugg", waiting},
        {"a parameter in the text", Creature("no_cure", "Bob", ""), "Ugg", withParam},
        {"a parameter after a blank", Creature("waiting", "Bob", ""), "Ugg", waiting + " Bob"},
        {"construction not begun", Place("Hut", 0, 0, 10), "Hut", "Cosy "},
        {"three quarters built", Place("Hut", 0, 1, 4), "Hut", "Cosy 75% completed"},
        {"nearly nothing left to do", Place("Hut", 0, 199, 200), "Hut", "Cosy 1% completed"},
        {"nothing done", Place("Hut", 0, 10, 10), "Hut", "Cosy "},
        {"no whole", Place("Hut", 0, 1, 0), "Hut", "Cosy "},
        {"a negative whole", Place("Hut", 0, 1, -5), "Hut", "Cosy "},
        {"more left than the whole", Place("Hut", 0, 12, 10), "Hut", "Cosy "},
        {"a broken place", Place("Food Bin Broken", 0, 1, 4), "Hut", "Cosy under repair"},
        {"stock of maximum", Place("Hut", 1, 12, 40), "Hut", "Cosy 12 / 40"},
        {"stock alone", Place("Hut", 4, 33, 40), "Hut", "Cosy 33 "},
        {"no gauge", Place("Hut", 3, 33, 40), "Hut", "Cosy "},
        {"a monster", monster, "Hyena - ", waiting},
        {"a grave", grave, "Grave - Died of old age", ""},
        {"no selection", GObjectDescription(), "", ""},
        {"another kind", unknown, "", ""},
    };
    for (const LinesRow& r : rows) {
        SCOPED_TRACE(r.name);
        const GPanelLines lines = DescribeForPanel(r.d);
        EXPECT_EQ(PlainText(lines.name), r.nameLine);
        EXPECT_EQ(PlainText(lines.detail), r.detail);
    }
}

TEST_F(GameAreaStatusTest, ThePanelShowsTheSelectionAndPopulationButNotOverAMessage) {
    Start();
    GWorld& world = GWorld::Instance();
    GCreature* creature = world.GetCreatures().front().get();
    world.SelectObject(creature);
    mScreen->UpdateStatusPanel();
    // The expected lines come from the same describer applied to the world's selection.
    const GPanelLines lines = DescribeForPanel(world.DescribeSelected());
    EXPECT_FALSE(PlainText(lines.name).empty());
    EXPECT_EQ(TextOf("selected_creature_info"), PlainText(lines.name));
    EXPECT_EQ(TextOf("message_info"), PlainText(lines.detail));
    // Population is shown as the creature count.
    EXPECT_EQ(TextOf("population"), std::to_string(world.GetCreatures().size()));

    // A shown world message is not overwritten.
    world.SelectObject(nullptr);
    // With the selection cleared, a message shown on the detail line survives an update.
    mScreen->ShowMessage("save_damaged_title");
    mScreen->UpdateStatusPanel();
    EXPECT_EQ(TextOf("selected_creature_info"), "");
    EXPECT_EQ(TextOf("message_info"), Localized("save_damaged_title"));

    // Nothing before the world runs.
    world.GetPlay().worldState = GWorldPlay::kLoading;
    world.SelectObject(creature);
    mScreen->UpdateStatusPanel();
    EXPECT_EQ(TextOf("selected_creature_info"), "");
}

TEST_F(GameAreaStatusTest, StoreBarsShowBlinkAndThePointersGoForGood) {
    Start();
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    // The blink period is the world's, which outlives the test: put back when it ends.
    struct PeriodBack {
        GlobalData& data;
        int period;
        ~PeriodBack() { data.blinkDelayBlinkingProgressBars = period; }
    } periodBack{data, data.blinkDelayBlinkingProgressBars};
    auto* food = Child<GTwoImagesProgressBar>("food_bar");
    auto* water = Child<GTwoImagesProgressBar>("water_bar");
    ASSERT_NE(food, nullptr);
    ASSERT_NE(water, nullptr);
    // Before either store is built, both bars are hidden and the none images are shown, yet the
    // bars already hold the capacities and current amounts.
    mScreen->UpdateStatusPanel();
    EXPECT_FALSE(Visible(food));
    EXPECT_FALSE(Visible(water));
    EXPECT_TRUE(Visible(Child<TImage>("panel_food_none")));
    EXPECT_TRUE(Visible(Child<TImage>("panel_water_none")));
    EXPECT_EQ(food->MaxValue, static_cast<float>(data.foodBinCapacity));
    EXPECT_EQ(food->Value, static_cast<float>(world.GetFoodNum()));
    EXPECT_EQ(water->MaxValue, static_cast<float>(data.waterTankCapacity));
    EXPECT_EQ(water->Value, static_cast<float>(world.GetWaterNum()));

    data.SetEvent(1, true);
    data.blinkDelayBlinkingProgressBars = 123;
    // The bin is built: the panel shows what it holds.
    const int amount = world.GetFoodNum();
    // Food exactly at the minimum does not blink. With the minimum at the amount plus 1 it blinks,
    // in the first group, at the period set above.
    data.starvationMinFood = amount;
    mScreen->UpdateStatusPanel();
    EXPECT_TRUE(Visible(food));
    EXPECT_FALSE(Visible(water));
    EXPECT_FALSE(Visible(Child<TImage>("panel_food_none")));
    EXPECT_TRUE(Visible(Child<TImage>("panel_water_none")));
    EXPECT_FALSE(food->IsBlinking());
    data.starvationMinFood = amount + 1;
    mScreen->UpdateStatusPanel();
    EXPECT_TRUE(food->IsBlinking());
    EXPECT_FALSE(food->IsBlinking2());
    EXPECT_EQ(food->GetBlinkPeriod(), 123);
    data.starvationMinFood = amount;
    mScreen->UpdateStatusPanel();
    EXPECT_FALSE(food->IsBlinking());

    // The water tank blinks in the second group.
    data.SetEvent(2, true);
    // Water below the minimum blinks only in the second group.
    data.starvationMinFood = world.GetWaterNum() + 1;
    mScreen->UpdateStatusPanel();
    EXPECT_TRUE(Visible(water));
    EXPECT_TRUE(water->IsBlinking2());
    EXPECT_FALSE(water->IsBlinking());
    EXPECT_FALSE(Visible(Child<TImage>("panel_water_none")));

    // The pointers are not shown again.
    data.SetEvent(1, false);
    data.SetEvent(2, false);
    // With both events off the food bar hides again, but the none images stay hidden.
    mScreen->UpdateStatusPanel();
    EXPECT_FALSE(Visible(Child<TImage>("panel_food_none")));
    EXPECT_FALSE(Visible(Child<TImage>("panel_water_none")));
    EXPECT_FALSE(Visible(food));
}

TEST_F(GameAreaStatusTest, TheHintButtonCoolsDownForHalfAnHourOfRealTime) {
    Start();
    GWorld& world = GWorld::Instance();
    mScreen->UpdateStatusPanel();
    ASSERT_NE(Hint(), nullptr);
    EXPECT_TRUE(Hint()->IsEnabled());
    ASSERT_EQ(Run("OnHintButtonPressed()"), "");
    EXPECT_FALSE(Hint()->IsEnabled());
    // The press time is calendar time plus the world's clock offset.
    const uint32_t pressed = mScreen->GetLastHintTime();
    EXPECT_EQ(static_cast<int64_t>(pressed), CalendarTime() + world.GetPlay().clockOffset);
    // A hint was put on the message line (or the line cleared when none fits).
    EXPECT_EQ(mScreen->GetMessageWindow()->GetText(), str(mScreen->GetLastMessage()));

    // 1799 seconds after the press the button is still off. At 1800 it comes back, so the cooldown
    // is 1800 seconds.
    world.GetPlay().clockOffset += 1799;
    mScreen->UpdateStatusPanel();
    EXPECT_FALSE(Hint()->IsEnabled());
    world.GetPlay().clockOffset += 1;
    mScreen->UpdateStatusPanel();
    EXPECT_TRUE(Hint()->IsEnabled());

    // A fresh start forgets the press.
    world.GetPlay().clockOffset -= 1000;
    mScreen->UpdateStatusPanel();
    EXPECT_FALSE(Hint()->IsEnabled());
    Start();
    EXPECT_EQ(mScreen->GetLastHintTime(), 0u);
    mScreen->UpdateStatusPanel();
    EXPECT_TRUE(Hint()->IsEnabled());
}

TEST_F(GameAreaStatusTest, PanelButtonsSkipMissingAndPlainButtons) {
    mGame = Push("game", {0, 0, 800, 600});
    std::string layout = testing_support::PlayScreenLayout();
    // Replaces the first match of from. std::string::replace throws std::out_of_range if the text
    // is not in the layout.
    const auto replace = [&layout](const std::string& from, const std::string& to) {
        layout.replace(layout.find(from), from.size(), to);
    };
    // tribe is removed and history becomes a plain Button, so the panel has one missing button and
    // one of another type.
    replace("GButtonEx{ name = 'tribe', w = 30, h = 30 },", "");
    replace("GButtonEx{ name = 'history'", "Button{ name = 'history'");
    ASSERT_EQ(Run(layout + "()"), "");
    // The screen from SetUp is removed before the one built from the edited layout is taken.
    DestroyPlayScreen();
    mScreen = TWindow::CastTo<GGameAreaWindow>(mGame->FindChild("game_area"));
    ASSERT_NE(mScreen, nullptr);
    ASSERT_EQ(mScreen->FindChild("tribe"), nullptr);
    ASSERT_NE(mScreen->FindChild("history"), nullptr);

    // The first three flags go to progress, map and character. The missing tribe and the plain
    // history must be skipped without failing.
    const bool flags[GGameAreaWindow::kPanelButtonCount] = {false, true, false, true, false};
    mScreen->EnablePanelButtons(flags);
    EXPECT_FALSE(Child<GButtonEx>("progress")->IsEnabled());
    EXPECT_TRUE(Child<GButtonEx>("map")->IsEnabled());
    EXPECT_FALSE(Child<GButtonEx>("character")->IsEnabled());
    // IsMapEnabled and IsCharacterEnabled follow the flags most recently passed.
    EXPECT_TRUE(mScreen->IsMapEnabled());
    EXPECT_FALSE(mScreen->IsCharacterEnabled());
    const bool others[GGameAreaWindow::kPanelButtonCount] = {true, false, true, false, true};
    mScreen->EnablePanelButtons(others);
    EXPECT_TRUE(Child<GButtonEx>("progress")->IsEnabled());
    EXPECT_FALSE(mScreen->IsMapEnabled());
    EXPECT_TRUE(mScreen->IsCharacterEnabled());
}

TEST_F(GameAreaStatusTest, TheCountersShowTheirHoverHintOnceTheirStoreIsBuilt) {
    Start();
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    TWindow* hint = mScreen->FindChild("foodwater_hint_bg_image");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(Visible(hint));
    // Points on the water counter and the food counter of the layout.
    const TPoint inWater{210, 555};
    const TPoint inFood{400, 586};

    // Before the water tank is built (event 2), hovering its counter shows no hint.
    mScreen->UpdateCounterHover(inWater);
    EXPECT_EQ(mScreen->GetHoveredCounter(), GGameAreaWindow::kNoCounter);
    EXPECT_FALSE(Visible(hint));

    data.SetEvent(2, true);
    mScreen->UpdateCounterHover(inWater);
    EXPECT_EQ(mScreen->GetHoveredCounter(), GGameAreaWindow::kWaterCounter);
    EXPECT_TRUE(Visible(hint));
    EXPECT_EQ(PlainText(TWindow::CastTo<TText>(hint->FindChild("BodyText"))->GetText()),
              "Water: " + std::to_string(world.GetWaterNum()));
    EXPECT_EQ(hint->GetRect().left, 230);
    EXPECT_EQ(hint->GetRect().top, 50);

    // Right and bottom are outside; food counts only once its bin is built.
    mScreen->UpdateCounterHover(TPoint{350, 560});
    EXPECT_EQ(mScreen->GetHoveredCounter(), GGameAreaWindow::kNoCounter);
    EXPECT_FALSE(Visible(hint));
    // Before event 1 the food counter does not react either.
    mScreen->UpdateCounterHover(inFood);
    EXPECT_EQ(mScreen->GetHoveredCounter(), GGameAreaWindow::kNoCounter);
    data.SetEvent(1, true);
    mScreen->UpdateCounterHover(inFood);
    EXPECT_EQ(mScreen->GetHoveredCounter(), GGameAreaWindow::kFoodCounter);
    EXPECT_EQ(PlainText(TWindow::CastTo<TText>(hint->FindChild("BodyText"))->GetText()),
              "Food: " + std::to_string(world.GetFoodNum()));
    // The hint moves with the counter: left 390 for food against 230 for water. At 587, one below
    // 586, the point is outside.
    EXPECT_EQ(hint->GetRect().left, 390);
    mScreen->UpdateCounterHover(TPoint{400, 587});
    EXPECT_FALSE(Visible(hint));
}

// One ChooseMusic case: the track already playing, whether monsters exist, whether a store is
// short, and the track expected to start.
struct MusicRow {
    const char* name;
    int current;
    bool monsters;
    // The threshold one above the smaller total, else at it.
    bool below;
    // The track started; 0 for none.
    int played;
};

TEST_F(GameAreaStatusTest, MusicTable) {
    Start();
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    RecordingMusic music;
    // The smaller of the two totals. Putting the threshold there leaves neither store short.
    const int smaller = std::min(world.GetFoodTotal(), world.GetWaterTotal());
    // Worked: track 6 is never replaced. With monsters, 4 starts unless 4 already plays. Without
    // monsters, 7 starts when no store is short and 5 when one is, each unless it already plays.
    const MusicRow rows[] = {
        {"the celebration plays on", 6, true, true, 0},
        {"monsters bring the hyena theme", 7, true, false, 4},
        {"once", 4, true, false, 0},
        {"both at the threshold: game music", 4, false, false, 7},
        {"game music is not restarted", 7, false, false, 0},
        {"one below: the starvation theme", 7, false, true, 5},
        {"once", 5, false, true, 0},
        {"the celebration holds it too", 6, false, true, 0},
    };
    for (const MusicRow& r : rows) {
        SCOPED_TRACE(r.name);
        music.current = r.current;
        music.played.clear();
        // A hyena is made only when a row needs monsters and none exist.
        if (r.monsters && world.GetMonsters().empty()) {
            ASSERT_TRUE(world.CreateMonster("BasicHyena", 1500, 400));
        }
        // Rows without monsters queue every monster for deletion, and the loop runs until the list
        // is empty.
        while (!r.monsters && !world.GetMonsters().empty())
            world.QueueForDeletion(world.GetMonsters().front().get());
        data.starvationMinFood = r.below ? smaller + 1 : smaller;
        mScreen->ChooseMusic();
        // At most one track starts per call. A 0 in the row means none should.
        EXPECT_EQ(music.played, r.played != 0 ? std::vector<int>{r.played} : std::vector<int>{});
        EXPECT_TRUE(music.playedAsTheWorldDoes);
    }
}

}  // namespace
