// The in-game hints: the picker over the hints the story has opened and not yet closed, drawn
// evenly from the global data's own generator, the hint shown on the message line (or the line
// cleared when none fits); and the mini-game point picker of the same data.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/prefs/stringtable.h"
#include "simulation/params/localtext.h"
#include "../worldfixture.h"
#include "../xmlfixture.h"

namespace worldtest {
namespace {

GHint Hint(const char* id, int startEvent, int stopEvent) {
    GHint hint;
    hint.id = id;
    hint.startEvent = startEvent;
    hint.stopEvent = stopEvent;
    return hint;
}

TEST(HintPickerTest, OnlyOpenHintsAreDrawnAndEachEvenly) {
    GlobalData data;
    data.hints = {Hint("always", 0, 0), Hint("after_5", 5, 0), Hint("until_6", 0, 6),
                  Hint("between", 5, 6)};
    const struct {
        std::vector<int> events;
        std::vector<std::string> open;
    } rows[] = {
        {{}, {"always", "until_6"}},
        {{5}, {"always", "after_5", "until_6", "between"}},
        {{5, 6}, {"always", "after_5"}},
    };
    for (const auto& row : rows) {
        for (int id = 0; id < GlobalData::kEventCount; ++id)
            data.SetEvent(id, false);
        for (int id : row.events)
            data.SetEvent(id, true);
        std::map<std::string, int> drawn;
        const int draws = 400 * static_cast<int>(row.open.size());
        for (int draw = 0; draw < draws; ++draw)
            ++drawn[data.PickHint().c_str()];
        ASSERT_EQ(drawn.size(), row.open.size());
        for (const std::string& id : row.open)
            EXPECT_GT(drawn[id], 300) << id;
    }
    // Nothing open: the empty text.
    data.hints = {Hint("after_7", 7, 0)};
    EXPECT_EQ(data.PickHint(), str());
    data.hints.clear();
    EXPECT_EQ(data.PickHint(), str());
}

TEST(HintPickerTest, MiniGamePointsWithoutAnyAreNone) {
    GlobalData data;
    const GGridPoint none = data.GetRandomMiniGamePoint();
    EXPECT_EQ(std::make_pair(none.x, none.y), std::make_pair(-1, -1));
    data.miniGamePoints = {GGridPoint{4, 9}};
    const GGridPoint one = data.GetRandomMiniGamePoint();
    EXPECT_EQ(std::make_pair(one.x, one.y), std::make_pair(4, 9));
}

class HintTest : public SmallWorld {
protected:
    void TearDown() override {
        SetStringTable(nullptr);
        SmallWorld::TearDown();
    }
};

TEST_F(HintTest, AHintIsShownOnTheMessageLine) {
    TStringTable strings;
    simtest::FillTable(strings, {{"hint_water", "Build the tank"}});
    SetStringTable(&strings);
    world.GetGlobalData().hints = {Hint("hint_water", 0, 0)};
    world.ShowRandomHint();
    EXPECT_EQ(messages.Count("ShowMessage Build the tank"), 1);
    EXPECT_EQ(world.GetPlay().messageCountdown, 5);
    // A label the table lacks stands for itself.
    world.GetGlobalData().hints = {Hint("hint_unknown", 0, 0)};
    world.ShowRandomHint();
    EXPECT_EQ(messages.Count("ShowMessage hint_unknown"), 1);
}

TEST_F(HintTest, WithNoHintOpenTheLineIsCleared) {
    world.GetGlobalData().hints = {Hint("hint_later", 9, 0), Hint("hint_later_too", 12, 0)};
    world.GetPlay().messageCountdown = 0;
    world.ShowRandomHint();
    ASSERT_EQ(messages.calls.size(), 1u);
    EXPECT_EQ(messages.calls[0], "ShowMessage ");
    EXPECT_EQ(world.GetPlay().messageCountdown, 5);
}

}  // namespace
}  // namespace worldtest
