// The disease a creature catches (RollOutcome) as a table of branches: the events set, whether
// the world catches up, the draws the world's generator is made to give, and the outcome with
// the disease parked for the end of the catch-up and the events fired.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../worldfixture.h"

namespace worldtest {
namespace {

// A draw of TRandom::NextRange (lo, hi) and the value it is to give.
struct Draw {
    int lo;
    int hi;
    int value;
};

class DiseaseTest : public SmallWorld {
protected:
    // Advances the world's generator until its next draws give the values.
    void Script(const std::vector<Draw>& draws) {
        // Each pass replays the whole list of draws on a copy, so a failed check uses none of the
        // world's own draws. When any draw misses, the real generator moves on by one Next and the
        // check starts again. An empty list matches at once and leaves the generator where it was.
        // The loop ends only at a position where every draw matches.
        for (;;) {
            TRandom copy = world.GetRandom();
            bool matches = true;
            for (const Draw& draw : draws)
                matches = matches && copy.NextRange(draw.lo, draw.hi) == draw.value;
            if (matches) return;
            world.GetRandom().Next();
        }
    }
};

TEST_F(DiseaseTest, TheOutcomeFollowsTheTribesProgress) {
    // In catch-up, RollOutcome's first draw is {0, 1}. A 0 lets it go on to choose a disease, and
    // a 1 ends at outcome 0 with no further draw, as the "catch-up skips the roll" row shows.
    const Draw half{0, 1, 0};
    const struct {
        const char* what;
        std::vector<int> events;
        bool simulating;
        std::vector<Draw> draws;
        // The second draw's range grows with progress: 50 at the start, 65 after event 35, 85
        // after event 36 and 100 after event 28. Each earlier disease keeps its lower part of that
        // range. For example, Tumrot's 30 to 50 is reached as 49 in the Kopox range.
        int outcome;
        int parked;
        std::vector<int> fired;
    } rows[] = {
        {"the start", {}, false, {}, 1, 0, {}},
        {"Tumrot announced", {42}, false, {{0, 50, 0}}, 2, 0, {43}},
        {"idols built", {9}, false, {{0, 50, 0}}, 2, 0, {43}},
        {"Sneezies drawn", {42, 43}, false, {{0, 50, 29}}, 1, 0, {}},
        {"Tumrot before the hospital", {42, 43}, false, {{0, 50, 30}}, 1, 0, {}},
        {"Tumrot without its cure", {42, 43, 3}, false, {{0, 50, 30}}, 1, 0, {}},
        {"Tumrot once cured", {42, 43, 3, 4}, false, {{0, 50, 30}}, 2, 0, {}},
        {"first Kopox", {42, 43, 3, 35}, false, {{0, 65, 0}}, 3, 0, {44}},
        {"Kopox without its cure", {42, 43, 3, 35, 44}, false, {{0, 65, 50}}, 1, 0, {}},
        {"Kopox once cured", {42, 43, 3, 35, 44, 19}, false, {{0, 65, 65}}, 3, 0, {}},
        {"Tumrot among three", {42, 43, 3, 4, 35, 44}, false, {{0, 65, 49}}, 2, 0, {}},
        {"first Fever", {42, 43, 3, 35, 44, 36}, false, {{0, 85, 0}}, 4, 0, {25}},
        {"Fever without its cure", {42, 43, 3, 35, 44, 36, 25}, false, {{0, 85, 65}}, 1, 0, {}},
        {"Fever once cured", {42, 43, 3, 35, 44, 36, 25, 40}, false, {{0, 85, 85}}, 4, 0, {}},
        {"Kopox among four", {42, 43, 3, 35, 44, 19, 36, 25}, false, {{0, 85, 64}}, 3, 0, {}},
        {"first Ebolio", {42, 43, 3, 35, 44, 36, 25, 28}, false, {{0, 100, 0}}, 5, 0, {45}},
        {"Ebolio without its cure",
         {42, 43, 3, 35, 44, 36, 25, 28, 45},
         false,
         {{0, 100, 85}},
         1,
         0,
         {}},
        {"Ebolio once cured",
         {42, 43, 3, 35, 44, 36, 25, 28, 45, 11},
         false,
         {{0, 100, 100}},
         5,
         0,
         {}},
        {"Fever among five",
         {42, 43, 3, 35, 44, 36, 25, 40, 28, 45},
         false,
         {{0, 100, 84}},
         4,
         0,
         {}},
        {"catch-up skips the roll", {42}, true, {{0, 1, 1}}, 0, 0, {}},
        {"catch-up parks a first Tumrot", {42}, true, {half, {0, 50, 30}}, 1, 2, {}},
        {"catch-up parks a first Kopox", {42, 43, 3, 35}, true, {half, {0, 65, 50}}, 1, 3, {}},
        {"catch-up Sneezies", {42}, true, {half, {0, 50, 29}}, 1, 0, {}},
        {"catch-up Tumrot once cured", {42, 43, 3, 4}, true, {half, {0, 50, 30}}, 2, 0, {}},
        {"catch-up Kopox without its cure",
         {42, 43, 3, 35, 44},
         true,
         {half, {0, 65, 50}},
         1,
         0,
         {}},
    };
    // Without tutorial flag 26, RollOutcome gives 0 and draws nothing, as the next test shows. The
    // flag is set once here and kept for every row.
    world.GetGlobalData().SetTutorialEventFlag(26, true);
    // Rows share one world and one generator, so each row first resets its own state: events, the
    // catch-up flag and the parked infection.
    for (const auto& row : rows) {
        GlobalData& data = world.GetGlobalData();
        for (int id = 0; id < GlobalData::kEventCount; ++id)
            data.SetEvent(id, false);
        for (int id : row.events)
            data.SetEvent(id, true);
        world.GetPlay().simulating = row.simulating;
        world.GetPlay().pendingInfection = 0;
        // The script runs before the copy is taken. This puts the copy at the same position as the
        // world's generator, and it then makes exactly the scripted draws.
        Script(row.draws);
        TRandom expected = world.GetRandom();
        for (const Draw& draw : row.draws)
            expected.NextRange(draw.lo, draw.hi);

        EXPECT_EQ(world.RollOutcome(), row.outcome) << row.what;
        EXPECT_EQ(world.GetPlay().pendingInfection, row.parked) << row.what;
        for (int id : row.fired)
            EXPECT_TRUE(world.IsEventSet(id)) << row.what << " " << id;
        // Counting every set event means the call may set no event outside the row's fired list.
        // For example, "first Fever" starts with 6 events and fires 25, so 7 must be set.
        int set = 0;
        for (int id = 0; id < GlobalData::kEventCount; ++id)
            set += world.IsEventSet(id) ? 1 : 0;
        EXPECT_EQ(set, static_cast<int>(row.events.size() + row.fired.size())) << row.what;
        // Exactly the scripted draws were made.
        EXPECT_EQ(world.GetRandom().Next(), expected.Next()) << row.what;
    }
}

// Event 42 alone would start Tumrot, as the "Tumrot announced" row shows. Here the roll must give
// 0, first without the tutorial flag and then with the flag but with event 30 set. The generator
// must be left untouched, and event 43 must not fire.
TEST_F(DiseaseTest, NoDiseaseBeforeTheTutorialShowsOneOrOnceTheArkIsFull) {
    world.GetGlobalData().SetEvent(42, true);
    const TRandom before = world.GetRandom();
    EXPECT_EQ(world.RollOutcome(), 0);
    world.GetGlobalData().SetTutorialEventFlag(26, true);
    world.GetGlobalData().SetEvent(30, true);
    EXPECT_EQ(world.RollOutcome(), 0);
    TRandom untouched = before;
    EXPECT_EQ(world.GetRandom().Next(), untouched.Next());
    EXPECT_FALSE(world.IsEventSet(43));
}

// The 200 rolls are not scripted, so roughly half of them should hit the {0, 1} draw's empty side.
// The bounds allow 30 either way of 100.
TEST_F(DiseaseTest, DuringCatchUpHalfOfTheRollsGiveNothing) {
    world.GetGlobalData().SetTutorialEventFlag(26, true);
    world.GetPlay().simulating = true;
    int healthy = 0;
    for (int roll = 0; roll < 200; ++roll)
        healthy += world.RollOutcome() == 0 ? 1 : 0;
    EXPECT_GT(healthy, 70);
    EXPECT_LT(healthy, 130);
}

}  // namespace
}  // namespace worldtest
