// Hyenas on a small world with views: the monsters' starter (the target of a walk by the aim,
// the stealing, wrecking, running home and idling tasks, their lengths and walks) and the
// monster's own rules (the weighted draw, reacting to a target, plundering, the fight's blow).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "foundation/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldpass.h"
#include "../testobjects.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

// The play's clock at the start of each test; the plunder test moves it on by 12, the forage
// length, so that task reaches its end.
constexpr uint32_t kMonstersNow = 500;
// The world's default task length, which a started task takes when its own length is 0, as the
// water and frozen pause rows of the kinds table show.
constexpr int kMonstersDefault = 10;
// The event the Food Bin's food record requires; while it is unset the bin is not a foraging
// target.
constexpr int kEventLocked = 12;
// The event that, while simulating, must be set before a hyena aims at wrecking a hut.
constexpr int kEventFirstBroken = 41;

// The hyena's aiCoefs entries hold the draw weight first and the task length last, as the draw and
// the length checks show; idling lasts 7, foraging 12 and wrecking 15.
class HyenaTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        // A puff at exactly this health is passed over by the hunt.
        puff.healthPercentsToStop = 35;
        puff.aiCoefs[kTaskDefend].production = 10;
        GResourceRecord food = Record(kResourceFood, 0, 100);
        food.requiredEvent = kEventLocked;
        DefineLocation("Food Bin", {food, Record(kResourceBuild, 0, 4)});
        DefineLocation("Water Hole", {Record(kResourceWater, 0, 100)});
        DefineLocation("Hut", {Record(kResourceBuild, 0, 4)});
        // Hut has this broken form to be wrecked into; Food Bin and Hyena Pit have none, so
        // wrecking them is refused.
        DefineLocation("Hut Broken");
        DefineLocation("Hyena Pit");
        GMonsterData& hyena = DefineHyena();
        // The run home sets this speed on the hyena's view.
        hyena.runSpeed = 4.0f;
        hyena.runAnimSpeedKoef = 1.5f;
        hyena.aiCoefs[kTaskFlakeOut] = {0, 0, 7};
        hyena.aiCoefs[kTaskForage] = {0, 3, 12};
        hyena.aiCoefs[kTaskGatherWater] = {0, 2, 0};
        hyena.aiCoefs[kTaskBuild] = {0, 0, 15};
        UseViews();
        world.GetGlobalData().defaultTask = kMonstersDefault;
        // Bounds the hunt: a puff 300 away is reached, one at 301 is not.
        world.GetGlobalData().distanceToRun = 300;
        // With one here the fight costs health; at 0 the fight ends at once with the defender as
        // attacker.
        world.GetGlobalData().lionsNum = 1;
        world.GetPlay().currentTime = kMonstersNow;
    }

    // Makes a hyena with no pending task and the given aim as its last task, which the
    // go-to-target starter reads to choose what to look for.
    GMonster* Hyena(float x, float y, int aim = 0) {
        GMonster* hyena = MakeHyena();
        world.CancelTasks(hyena);  // the factory's idling
        hyena->GetView()->SetPosition(x, y);
        hyena->SetLastTask(aim);
        return hyena;
    }
    // The optional long task marks the puff as busy with that kind, which the hunt checks.
    GCreature* Puff(float x, float y, int kind = kTaskNone) {
        GCreature* puff = MakeCreature("BasicPuff");
        world.CancelTasks(puff);
        puff->GetView()->SetPosition(x, y);
        if (kind != kTaskNone) simtest::AddTask(world.GetSchedule(), puff, nullptr, 100000, kind);
        return puff;
    }
    // Locations are rebound after each placement so that later searches see the new place.
    GLocation* Place(const char* name, float x, float y) {
        GLocation* place = MakeLocation(name);
        place->GetView()->SetPosition(x, y);
        world.BindLocations();
        return place;
    }
    // Casts without a check, so it holds only while the object's view is a creature view.
    static GVWorldCreature* ViewOf(const GObject* object) {
        return static_cast<GVWorldCreature*>(object->GetView());
    }
};

// A bin is a target only with food above 0, no build work left and its event set; each row starts
// from no task.
TEST_F(HyenaTest, AHyenaAimingAtFoodGoesOnlyToAFinishedStockedOpenBin) {
    GMonster* hyena = Hyena(100, 100, kTaskForage);
    world.GetPlay().simulating = true;                               // no walk: the task alone
    EXPECT_FALSE(world.StartTask(kTaskGoToTarget, hyena, nullptr));  // no bin at all
    GLocation* bin = Place("Food Bin", 700, 100);
    const struct {
        const char* name;
        int food, work;
        bool open;
        bool starts;
    } rows[] = {
        {"empty", 0, 0, true, false},
        {"unfinished", 50, 1, true, false},
        {"waiting for its event", 50, 0, false, false},
        {"stocked", 50, 0, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Cancelling first keeps an earlier row's task and prey from carrying over.
        world.CancelTasks(hyena);
        bin->SetQuantity(kResourceFood, row.food);
        bin->SetQuantity(kResourceBuild, row.work);
        world.GetGlobalData().SetEvent(kEventLocked, row.open);
        EXPECT_EQ(world.StartTask(kTaskGoToTarget, hyena, nullptr), row.starts);
        EXPECT_EQ(hyena->GetPrey(), row.starts ? bin : nullptr);
    }
    // The walk lasts the view's travel time itself.
    GScheduleTask* task = hyena->GetTask();
    EXPECT_EQ(task->GetKind(), kTaskGoToTarget);
    EXPECT_EQ(task->GetObjectListener(), bin);
    // The task is the last row's, so the length is the travel ticks to that bin, truncated.
    EXPECT_EQ(task->GetDuration(),
              static_cast<uint32_t>(TruncateToInt(ViewOf(hyena)->TicksToObject(bin->GetView()))));
}

// Only stocked holes are drawn from; the dry one at 300 is nearer but never chosen.
TEST_F(HyenaTest, AHyenaAimingAtWaterDrawsOneStockedPlace) {
    GMonster* hyena = Hyena(100, 100, kTaskGatherWater);
    world.GetPlay().simulating = true;
    GLocation* dry = Place("Water Hole", 300, 100);
    GLocation* first = Place("Water Hole", 500, 100);
    GLocation* second = Place("Water Hole", 700, 100);
    dry->SetQuantity(kResourceWater, 0);
    first->SetQuantity(kResourceWater, 5);
    second->SetQuantity(kResourceWater, 5);
    for (int draw = 0; draw < 6; ++draw) {
        world.CancelTasks(hyena);
        // A copy of the generator taken before the start replays the draw the starter makes,
        // leaving the world's own sequence untouched: 0 picks the first stocked hole, 1 the
        // second.
        TRandom replay = world.GetRandom();
        GLocation* expected = replay.NextRange(0, 1) == 0 ? first : second;
        ASSERT_TRUE(world.StartTask(kTaskGoToTarget, hyena, nullptr));
        EXPECT_EQ(hyena->GetPrey(), expected);
    }
}

// The kTaskDefend aim makes the go-to-target starter hunt creatures rather than places.
TEST_F(HyenaTest, TheHuntTakesTheNearestCreatureWorthHuntingWithinReach) {
    GMonster* hyena = Hyena(1000, 1000, kTaskDefend);
    world.GetPlay().simulating = true;
    // Near, but carrying an ark part, going to the graveyard, devolving, or too weak.
    Puff(1010, 1000, kTaskCarryArkPart);
    Puff(1010, 1000, kTaskGoToGraveyard);
    Puff(1010, 1000, kTaskDevolve);
    Puff(1010, 1000)->GetCreatureData()->currentHealth = 35;
    GCreature* far = Puff(1301, 1000);  // beyond "DistanceToRun"
    // Every near puff is excluded and the only fit one is out of reach, so no prey is kept.
    EXPECT_FALSE(world.StartTask(kTaskGoToTarget, hyena, nullptr));
    EXPECT_EQ(hyena->GetPrey(), nullptr);
    far->GetView()->SetPosition(1300.0f, 1000.0f);  // exactly at it
    ASSERT_TRUE(world.StartTask(kTaskGoToTarget, hyena, nullptr));
    EXPECT_EQ(hyena->GetPrey(), far);
    // Cancel so the next start chooses afresh; the defender at 100 away is nearer than the one at
    // 300.
    world.CancelTasks(hyena);
    GCreature* fighting = Puff(1100, 1000, kTaskDefend);  // a defender is fair game
    ASSERT_TRUE(world.StartTask(kTaskGoToTarget, hyena, nullptr));
    EXPECT_EQ(hyena->GetPrey(), fighting);
}

// While simulating, wrecking needs kEventFirstBroken; outside it the event is not needed and a
// path is walked.
TEST_F(HyenaTest, WreckingWaitsForTheFirstBreakDuringCatchUp) {
    GMonster* hyena = Hyena(100, 100, kTaskBuild);
    GLocation* hut = Place("Hut", 600, 100);
    Place("Hyena Pit", 900, 900);  // no broken form
    world.GetPlay().simulating = true;
    // The hut is unbuilt-free and has a broken form, yet the event is unset, so nothing starts.
    EXPECT_FALSE(world.StartTask(kTaskGoToTarget, hyena, nullptr));
    world.GetGlobalData().SetEvent(kEventFirstBroken, true);
    ASSERT_TRUE(world.StartTask(kTaskGoToTarget, hyena, nullptr));
    EXPECT_EQ(hyena->GetPrey(), hut);
    world.GetGlobalData().SetEvent(kEventFirstBroken, false);
    // With simulating off the event is cleared yet the start succeeds.
    world.GetPlay().simulating = false;
    world.CancelTasks(hyena);
    ASSERT_TRUE(world.StartTask(kTaskGoToTarget, hyena, nullptr));
    EXPECT_FALSE(ViewOf(hyena)->GetPath().empty());  // it walks there
    // A hut with building work left is not wrecked.
    world.CancelTasks(hyena);
    hut->SetQuantity(kResourceBuild, 2);
    // Build work left blocks both the aimed search and a direct wrecking start on the hut.
    EXPECT_FALSE(world.StartTask(kTaskGoToTarget, hyena, nullptr));
    EXPECT_FALSE(world.StartTask(kTaskBuild, hyena, hut));
    // Aim 0 leaves the starter nothing to look for.
    hyena->SetLastTask(0);
    EXPECT_FALSE(world.StartTask(kTaskGoToTarget, hyena, nullptr));  // no aim
}

// Direct starts of each kind on a given object; a fresh hyena per row so no earlier task stays
// pending.
TEST_F(HyenaTest, EachKindItsObjectAndLength) {
    GLocation* bin = Place("Food Bin", 700, 100);
    GLocation* hole = Place("Water Hole", 700, 300);
    GLocation* hut = Place("Hut", 700, 500);
    bin->SetQuantity(kResourceFood, 4);
    hole->SetQuantity(kResourceWater, 4);
    const struct {
        int kind;
        GObject* object;
        bool starts;
        int duration;
    } rows[] = {
        {kTaskForage, bin, true, 12},
        {kTaskForage, hole, false, 0},
        {kTaskGatherWater, hole, true, kMonstersDefault},  // its own of 0
        {kTaskGatherWater, nullptr, false, 0},
        {kTaskBuild, hut, true, 15},
        {kTaskBuild, bin, false, 0},  // no broken form
        {kTaskFrozenPause2, nullptr, true, kMonstersDefault},
        {kTaskRest, nullptr, false, 0},
        {kTaskRunAway, nullptr, false, 0},  // no pit
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        GMonster* hyena = Hyena(100, 100);
        // A refused start must leave no task at all.
        ASSERT_EQ(world.StartTask(row.kind, hyena, row.object), row.starts);
        if (!row.starts) {
            EXPECT_EQ(hyena->GetTask(), nullptr);
            continue;
        }
        EXPECT_EQ(hyena->GetTask()->GetKind(), row.kind);
        EXPECT_EQ(hyena->GetTask()->GetDuration(), static_cast<uint32_t>(row.duration));
        // The started task keeps the object it was given, null included.
        EXPECT_EQ(hyena->GetTask()->GetTaskData()->object, row.object);
    }
    // A monster without a creature view is served by nobody.
    GMonster* blind = Hyena(100, 100);
    blind->SetView(nullptr);
    EXPECT_FALSE(world.StartTask(kTaskFlakeOut, blind, nullptr));
}

// Running home ends every task of the hyena, among them the fight a defender holds against it,
// before heading to the pit.
TEST_F(HyenaTest, IdlingWalksAnywhereAndRunningHomeRunsToThePit) {
    GMonster* hyena = Hyena(100, 100);
    ASSERT_TRUE(world.StartTask(kTaskFlakeOut, hyena, nullptr));
    EXPECT_EQ(hyena->GetTask()->GetDuration(), 7u);
    EXPECT_FALSE(ViewOf(hyena)->GetPath().empty());

    GLocation* pit = Place("Hyena Pit", 1600, 1200);
    GCreature* defender = Puff(120, 100);
    simtest::AddTask(world.GetSchedule(), defender, hyena, 100000, kTaskDefend);
    sounds.played.clear();
    // The expected run length: travel ticks scaled by 30/1000 and truncated, at least 1; 2000
    // ticks give 60, 20 ticks give 0 and so 1.
    const int walking = TruncateToInt(ViewOf(hyena)->TicksToObject(pit->GetView()) * 30.0 / 1000.0);
    ASSERT_TRUE(world.StartTask(kTaskRunAway, hyena, nullptr));
    // Only the run itself is left to the hyena.
    EXPECT_EQ(world.GetSchedule().CountTasksOf(hyena, true),
              1);  // its idling and the fight are over
    EXPECT_EQ(hyena->GetTask()->GetObjectListener(), pit);
    EXPECT_EQ(hyena->GetTask()->GetDuration(), static_cast<uint32_t>(std::max(walking, 1)));
    // The run uses runSpeed 4.0, not the walking speed.
    EXPECT_EQ(ViewOf(hyena)->GetSpeed(), 4.0f);
    // The defender, its fight cancelled, wanders off before the run's sound plays.
    ASSERT_EQ(sounds.played.size(), 2u);
    EXPECT_EQ(sounds.played[0].object, defender);
    EXPECT_EQ(sounds.played[1].object, hyena);
    EXPECT_EQ(sounds.played[1].event, 20);
    EXPECT_FALSE(ViewOf(hyena)->GetPath().empty());
}

// DrawKind walks the map by ascending kind, each weight covering that many values of r: kind 2
// (weight 1) takes 0, kind 3 (weight 3) takes 1 to 3; r at or past the total 4, or negative, gives
// 0, and so do weights that are all 0.
TEST(MonsterDrawTest, TheDrawWalksTheKindsInAscendingOrder) {
    const std::map<int, GMonsterAICoef> coefs = {{3, {3, 0, 0}}, {2, {1, 0, 0}}};
    const struct {
        int64_t r;
        int kind;
    } rows[] = {{0, 2}, {1, 3}, {2, 3}, {3, 3}, {4, 0}, {-1, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(GMonster::DrawKind(coefs, row.r), row.kind) << row.r;
    EXPECT_EQ(GMonster::DrawKind({{2, {0, 0, 0}}, {3, {0, 0, 0}}}, 0), 0);
}

// starters.calls records each start the choice makes, in order.
TEST_F(HyenaTest, TheChoiceOfTheNextTask) {
    GMonster* hyena = Hyena(100, 100);
    GMonsterData* data = hyena->GetMonsterData();
    // All weights 0: idle.
    hyena->ChooseNextTask();
    EXPECT_EQ(worldpass::TaskKindOf(hyena), kTaskFlakeOut);
    // A drawn aim with nothing to find: idle, the aim kept.
    data->aiCoefs[kTaskForage].weight = 1;
    world.CancelTasks(hyena);
    starters.calls.clear();
    hyena->ChooseNextTask();
    // The drawn aim is tried through go-to-target first, and when that finds nothing the hyena
    // idles.
    EXPECT_EQ(starters.Kinds(hyena), (std::vector<int>{kTaskGoToTarget, kTaskFlakeOut}));
    EXPECT_EQ(hyena->GetLastTask(), kTaskForage);
    // After a fight it idles and forgets its aim.
    hyena->SetLastTask(kTaskDefend);
    starters.calls.clear();
    hyena->ChooseNextTask();
    EXPECT_EQ(starters.Kinds(hyena), std::vector<int>{kTaskFlakeOut});
    // A kTaskDefend last task is not kept as an aim but cleared to 0.
    EXPECT_EQ(hyena->GetLastTask(), 0);
    // Without health it runs home, whatever its weights.
    data->currentHealth = 0;
    starters.calls.clear();
    hyena->ChooseNextTask();
    // Zero health wins over the weights: only the run home is started.
    EXPECT_EQ(starters.Kinds(hyena), std::vector<int>{kTaskRunAway});
    // Without a world nothing at all.
    hyena->SetWorld(nullptr);
    starters.calls.clear();
    hyena->ChooseNextTask();
    // Without a world no start is tried.
    EXPECT_TRUE(starters.calls.empty());
}

// Production 5 exceeds the 3 stocked, so the bin ends at 0 rather than below it.
TEST_F(HyenaTest, PlunderingTakesNoMoreThanThePlaceHolds) {
    GLocation* bin = Place("Food Bin", 105, 100);
    bin->SetQuantity(kResourceFood, 3);
    GMonster* hyena = Hyena(100, 100);
    hyena->GetMonsterData()->aiCoefs[kTaskForage].production = 5;
    ASSERT_TRUE(hyena->ReactToTarget(bin));
    EXPECT_EQ(hyena->GetTask()->GetKind(), kTaskForage);
    EXPECT_EQ(ViewOf(hyena)->GetState(), WorldKeys().work);
    // The clock moves before the schedule update, so the forage ending at now plus 12 completes
    // and the hyena chooses again.
    world.GetPlay().currentTime = kMonstersNow + 12;  // as the tick does, before the schedule
    world.GetSchedule().Update(kMonstersNow + 12, false);
    EXPECT_EQ(bin->GetResourceQuantity(kResourceFood), 0);
    // Then it chose again: idle with no weights.
    EXPECT_EQ(worldpass::TaskKindOf(hyena), kTaskFlakeOut);
    // A place with neither food nor water to hold: it idles.
    world.CancelTasks(hyena);
    // The pit holds no food or water record, so the reaction fails and the hyena idles instead.
    EXPECT_FALSE(hyena->ReactToTarget(MakeLocation("Hyena Pit")));
    EXPECT_EQ(worldpass::TaskKindOf(hyena), kTaskFlakeOut);
}

// From health 50, a bare-handed defender costs 10 and one with a tomahawk, at vulnerability 50,
// costs 15; with lionsNum 0 health drops to 0 and the defender becomes the attacker.
TEST_F(HyenaTest, AFightCostsWhatTheDefenderHits) {
    world.GetGlobalData().tomahawkVulnerability = 50;
    GMonster* hyena = Hyena(100, 100);
    GCreature* defender = Puff(110, 100);
    const struct {
        int item;
        int lions;
        int health;
        bool attacker;
    } rows[] = {
        {kItemNone, 1, 40, false},
        {kItemTomahawk, 1, 35, false},
        {kItemNone, 0, 0, true},  // the world's counter is clear: at once
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        hyena->GetMonsterData()->currentHealth = 50;
        // Attacker and health are reset so each row starts alike.
        hyena->SetAttacker(nullptr);
        defender->SetItemType(row.item);
        world.GetGlobalData().lionsNum = static_cast<int16_t>(row.lions);
        ASSERT_TRUE(hyena->Attack(defender));
        EXPECT_EQ(ViewOf(defender)->GetState(), WorldKeys().fight);
        EXPECT_EQ(ViewOf(hyena)->GetState(), WorldKeys().fight);
        const GScheduleTask* fight = defender->GetTask();
        // Both sides share the one fight task, held by the defender.
        ASSERT_EQ(hyena->GetTask(), fight);
        const uint32_t end = fight->GetEndTime();
        // Running the schedule to the fight's end applies the blow.
        world.GetSchedule().Update(end, false);
        EXPECT_EQ(hyena->GetMonsterData()->currentHealth, row.health);
        EXPECT_EQ(hyena->GetAttacker(), row.attacker ? defender : nullptr);
        world.CancelTasks(hyena);
        world.CancelTasks(defender);
        // Moving the clock to the old end lets the next row's fight start after it.
        world.GetPlay().currentTime = end;
    }
}

// Cancelling the fight through the defender clears the hyena's attacker and makes it choose again,
// which idles with no weights.
TEST_F(HyenaTest, ACancelledTaskForgetsTheAttackerAndGoesOn) {
    GMonster* hyena = Hyena(100, 100);
    GCreature* defender = Puff(110, 100);
    ASSERT_TRUE(hyena->Attack(defender));
    hyena->SetAttacker(defender);
    starters.calls.clear();
    world.GetSchedule().CancelTasksOf(defender, false, kTaskNone);
    EXPECT_EQ(hyena->GetAttacker(), nullptr);
    EXPECT_EQ(starters.Kinds(hyena), std::vector<int>{kTaskFlakeOut});
    // A task that is not its current one is not its business.
    GScheduleTask* old = simtest::AddTask(world.GetSchedule(), hyena, nullptr, 100000, kTaskForage);
    // Starting the idling after the forage makes the idling the hyena's current task.
    ASSERT_TRUE(world.StartTask(kTaskFlakeOut, hyena, nullptr));
    starters.calls.clear();
    world.GetSchedule().RemoveTask(old, false);
    // Removing a task that is not current starts nothing and leaves the idling in place.
    EXPECT_TRUE(starters.calls.empty());
    EXPECT_EQ(worldpass::TaskKindOf(hyena), kTaskFlakeOut);
}

}  // namespace
}  // namespace worldtest
