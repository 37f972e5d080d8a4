// The starter of work on a target: defending against a monster, the ark part places that the
// treasure search opens, exploring, the bonuses by species, and what a build records (the
// builder's target, the site it goes back to, the idol timer).
#include <gtest/gtest.h>

#include "simulation/taskkind.h"
#include "../testobjects.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

// Resource kind used in the build-site records below; the tests read build progress only through
// tasks, targets and timers.
constexpr int kWorkResourceBuild = 3;
// Flakeout's duration; build is defined with 0, and the build test expects a build to take this
// value instead.
constexpr int kWorkFlakeOut = 6;

class WorkTest : public SmallWorld {
protected:
    // Build and defend get 0 durations so the tests can see the fallbacks: a build lasts
    // flakeout's time, and a fight lasts the hyena's 17. Explore has its own 20, which the
    // tutorial case shortens.
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        puff.aiCoefs[kTaskFlakeOut].duration = kWorkFlakeOut;
        puff.aiCoefs[kTaskBuild].duration = 0;
        puff.aiCoefs[kTaskDefend].duration = 0;
        puff.aiCoefs[kTaskExplore].duration = 20;
        DefineCreature("BasicZebra", "Zebra");
        // Places that need only a name; the build sites below carry build records.
        for (const char* name : {"Ark Part Place 1", "Ark Part Place 2", "Ark Part Place 3",
                                 "Ark Part Place 4", "Ark Materials 3", "Treasure",
                                 "Bonus Special Shovel", "Bonus Special Hammer", "Idol_2"})
            DefineLocation(name);
        DefineLocation("Pre_foodbin", {Record(kWorkResourceBuild, 4, 4)});
        DefineLocation("Pre_hospital", {Record(kWorkResourceBuild, 4, 4)});
        DefineLocation("Konut Roots", {Record(kWorkResourceBuild, 4, 4)});
        DefineHyena().aiCoefs[kTaskDefend].duration = 17;
        UseViews();
    }
};

// Build starts on the four Ark Part Places, checked for each search state and treasure number.
TEST_F(WorkTest, TheArkPartPlacesOpenAsTheTreasureSearchFindsThem) {
    GCreature* puff = MakeCreature("BasicPuff");
    GLocation* places[4];
    for (int pair = 0; pair < 4; ++pair)
        places[pair] = MakeLocation(str::Format("Ark Part Place %d", pair + 1).c_str());
    // With state 0 or 2 no place opens. With state 1 the places up to num + 1 open: num 0 opens
    // place 1, num 2 opens places 1 to 3, and num 3 opens all four.
    const struct {
        int state, num;
        bool open[4];
    } rows[] = {
        {0, 3, {false, false, false, false}}, {2, 3, {false, false, false, false}},
        {1, 0, {true, false, false, false}},  {1, 2, {true, true, true, false}},
        {1, 3, {true, true, true, true}},
    };
    for (const auto& row : rows) {
        world.GetPlay().treasureSearchState = static_cast<int16_t>(row.state);
        world.GetPlay().treasureNum = static_cast<int16_t>(row.num);
        for (int pair = 0; pair < 4; ++pair) {
            SCOPED_TRACE(::testing::Message() << row.state << " " << row.num << " " << pair);
            EXPECT_EQ(world.StartTask(kTaskBuild, puff, places[pair]), row.open[pair]);
            // Canceled after each try so the next start finds the Puff idle.
            world.CancelTasks(puff);
        }
    }
}

TEST_F(WorkTest, ExploringByTheSearchState) {
    GCreature* puff = MakeCreature("BasicPuff");
    GLocation* treasure = MakeLocation("Treasure");
    GLocation* place = MakeLocation("Ark Part Place 3");
    world.BindLocations();
    // Pair 2 links Ark Materials 3 to Ark Part Place 3; the state 1 case below relies on this
    // pair.
    world.SetPair(2, MakeLocation("Ark Materials 3"), place);
    // Search state 0: the treasure, once.
    ASSERT_TRUE(world.StartTask(kTaskExplore, puff, treasure));
    EXPECT_EQ(puff->GetTask()->GetDuration(), 20u);
    GCreature* second = MakeCreature("BasicPuff");
    // In state 0 the treasure takes a single explorer; a second start on it is refused while the
    // first is on it.
    EXPECT_FALSE(world.StartTask(kTaskExplore, second, treasure));
    world.CancelTasks(puff);
    // The treasure lesson on screen makes it short; the delayed tutorial event does not.
    world.GetPlay().tutorialEvent = 18;
    ASSERT_TRUE(world.StartTask(kTaskExplore, puff, treasure));
    EXPECT_EQ(puff->GetTask()->GetDuration(), 20u);
    world.CancelTasks(puff);
    world.GetPlay().tutorialEvent = 0;
    world.GetGlobalData().currentTutorialEvent = 18;
    ASSERT_TRUE(world.StartTask(kTaskExplore, puff, treasure));
    // Only the global data's current event 18 cuts the explore to 3 ticks; play's tutorialEvent 18
    // left it at 20.
    EXPECT_EQ(puff->GetTask()->GetDuration(), 3u);
    world.CancelTasks(puff);
    world.GetGlobalData().currentTutorialEvent = 0;

    // State 1 with TreasureNum 2: a build on "Ark Part Place 3".
    world.GetPlay().treasureSearchState = 1;
    world.GetPlay().treasureNum = 2;
    // With treasure number 2 the explore becomes a build on the paired place, which is also
    // recorded as a valid build target.
    ASSERT_TRUE(world.StartTask(kTaskExplore, puff, treasure));
    EXPECT_EQ(puff->GetTask()->GetKind(), kTaskBuild);
    EXPECT_EQ(puff->GetTask()->GetObjectListener(), place);
    EXPECT_TRUE(puff->IsValidBuildTarget(place));
    world.CancelTasks(puff);

    world.GetPlay().treasureSearchState = 2;
    // State 2 refuses exploring.
    EXPECT_FALSE(world.StartTask(kTaskExplore, puff, treasure));
}

TEST_F(WorkTest, DefendingAgainstAMonster) {
    GCreature* puff = MakeCreature("BasicPuff");
    GMonster* running = MakeHyena();
    simtest::AddTask(world.GetSchedule(), running, nullptr, 100000, kTaskRunAway);
    // A hyena that is running away cannot be fought; the refusal queues tutorial event 22 once and
    // leaves the hyena's task as it was.
    EXPECT_FALSE(world.StartTask(kTaskDefend, puff, running));
    EXPECT_EQ(messages.Count("QueueTutorialEvent 22"), 1);
    EXPECT_EQ(running->GetTask()->GetKind(), kTaskRunAway);  // nothing cleared

    GMonster* hyena = MakeHyena();
    simtest::AddTask(world.GetSchedule(), hyena, nullptr, 100000, kTaskFlakeOut);
    // An accepted defence puts the defender and the hyena on one shared task, and the hyena has no
    // other.
    ASSERT_TRUE(world.StartTask(kTaskDefend, puff, hyena));
    GScheduleTask* fight = puff->GetTask();
    EXPECT_EQ(hyena->GetTask(), fight);
    EXPECT_EQ(fight->GetDuration(), 17u);  // the hyena's, the defender having none
    EXPECT_EQ(world.GetSchedule().CountTasksOf(hyena, true), 1);
    // A defender already fighting is refused.
    EXPECT_FALSE(world.StartTask(kTaskDefend, puff, MakeHyena()));
}

TEST_F(WorkTest, BonusesBySpecies) {
    GCreature* puff = MakeCreature("BasicPuff");
    GCreature* zebra = MakeCreature("BasicZebra");
    GLocation* shovel = MakeLocation("Bonus Special Shovel");
    GLocation* hammer = MakeLocation("Bonus Special Hammer");
    // The shovel bonus is open to both species and the hammer bonus to neither.
    EXPECT_TRUE(world.StartTask(kTaskGettingBonus, zebra, shovel));
    world.CancelTasks(zebra);
    EXPECT_FALSE(world.StartTask(kTaskGettingBonus, zebra, hammer));
    EXPECT_FALSE(world.StartTask(kTaskGettingBonus, puff, hammer));
    EXPECT_TRUE(world.StartTask(kTaskGettingBonus, puff, shovel));
}

TEST_F(WorkTest, ABuildRecordsItsSiteAndArmsTheIdolTimerOnce) {
    GCreature* puff = MakeCreature("BasicPuff");
    GLocation* site = MakeLocation("Pre_foodbin");
    GLocation* roots = MakeLocation("Konut Roots");
    ASSERT_TRUE(world.StartTask(kTaskBuild, puff, site));
    EXPECT_EQ(puff->GetTask()->GetDuration(), static_cast<uint32_t>(kWorkFlakeOut));  // kind 7's
    // Pre_foodbin is recorded as a site the builder goes back to and arms no global event, while
    // Konut Roots is not recorded, leaving one target.
    EXPECT_TRUE(puff->IsValidBuildTarget(site));
    EXPECT_EQ(world.GetPlay().globalEvent, 0);
    world.CancelTasks(puff);
    ASSERT_TRUE(world.StartTask(kTaskBuild, puff, roots));
    EXPECT_FALSE(puff->IsValidBuildTarget(roots));
    EXPECT_EQ(puff->GetValidBuildTargets().size(), 1u);
    world.CancelTasks(puff);

    // Both Idol_2 and Pre_hospital set timer 30 and event 43; the timer and event are reset first
    // so each build must arm them anew.
    for (const char* name : {"Idol_2", "Pre_hospital"}) {
        SCOPED_TRACE(name);
        world.GetPlay().globalTimer = 0;
        world.GetPlay().globalEvent = 0;
        ASSERT_TRUE(world.StartTask(kTaskBuild, puff, MakeLocation(name)));
        EXPECT_EQ(world.GetPlay().globalTimer, 30);
        EXPECT_EQ(world.GetPlay().globalEvent, 43);
        world.CancelTasks(puff);
    }
    // Once event 43 is marked in the global data, a later idol build leaves the timer at 0.
    world.GetGlobalData().SetEvent(43, true);
    world.GetPlay().globalTimer = 0;
    world.GetPlay().globalEvent = 0;
    ASSERT_TRUE(world.StartTask(kTaskBuild, puff, MakeLocation("Idol_2")));
    EXPECT_EQ(world.GetPlay().globalTimer, 0);
}

}  // namespace
}  // namespace worldtest
