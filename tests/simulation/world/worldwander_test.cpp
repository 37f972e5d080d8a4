// The wander (flakeout, be_ill) on a small world with views: the errands it sees to first, the
// walk and its duration, the patrol, catch-up, and a chain of wanders that cannot hold an update.
#include <gtest/gtest.h>

#include <vector>

#include "simulation/itemkind.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

constexpr uint32_t kWanderNow = 700;
// Duration given to the flakeout entry; kept apart from kBeIll so each row of the duration test
// shows which entry its walk took.
constexpr int kFlakeOut = 6;
constexpr int kBeIll = 9;

// Each test builds on SmallWorld with the species, places and clock set here; every creature made
// through Puff starts at the same point, 600 by 600.
class WanderTest : public SmallWorld {
protected:
    // BasicPuff has entries for both wander kinds and IdlePuff for flakeout only. GuardLion has
    // flakeout and a patrol distance; the duration table expects its flakeout to last ten times
    // kFlakeOut. The bin and tank hold stores for the errand rows, and the clock is fixed so end
    // times are kWanderNow plus a duration.
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        puff.aiCoefs[kTaskFlakeOut].duration = kFlakeOut;
        puff.aiCoefs[kTaskBeIll].duration = kBeIll;
        DefineCreature("IdlePuff").aiCoefs[kTaskFlakeOut].duration = kFlakeOut;
        GCreatureData& guard = DefineCreature("GuardLion", "Lion");
        guard.aiCoefs[kTaskFlakeOut].duration = kFlakeOut;
        guard.patrolDistance = 40;
        DefineLocation("Food Bin", {Record(kResourceFood, 10, 1000)});
        DefineLocation("Water Tank", {Record(kResourceWater, 10, 1000)});
        DefineLocation("Hospital");
        UseViews();
        world.GetPlay().currentTime = kWanderNow;
    }
    GCreature* Puff(const char* name = "BasicPuff") { return MakeCreature(name, 600, 600); }
    // The starters the wander called, as (starter, kind) pairs, the wander's own last.
    std::vector<std::pair<GStarter, int>> Calls() const {
        // Copies the recorded starter calls into plain pairs so a test can compare them with a
        // braced list of expected calls.
        std::vector<std::pair<GStarter, int>> calls;
        for (const GStarterCall& call : starters.calls)
            calls.emplace_back(call.starter, call.kind);
        return calls;
    }
};

// Each row makes a new Puff, sets its disease, load, hunger and thirst, then starts a flakeout. It
// checks the starters called before the wander's own call and the task the creature is left with.
// For hospital and store errands it also checks the place that task listens to.
TEST_F(WanderTest, ErrandsComeFirst) {
    GLocation* bin = MakeLocation("Food Bin", 300, 300);
    MakeLocation("Water Tank", 900, 300);
    GLocation* hospital = MakeLocation("Hospital", 1800, 1600);
    world.BindLocations();
    using Calls = std::vector<std::pair<GStarter, int>>;
    const struct Row {
        const char* name;
        int disease;
        int item;
        bool hungry;
        bool thirsty;
        Calls calls;
        int kind;  // the task it ends with
    } rows[] = {
        {"ill: the hospital",
         2,
         kItemNone,
         false,
         false,
         {{GStarter::kTreatment, kTaskGoToHospital}},
         kTaskGoToHospital},
        {"the harmless disease stays", 1, kItemNone, false, false, {}, kTaskFlakeOut},
        {"food to the bin",
         0,
         kItemFood,
         false,
         false,
         {{GStarter::kJob, kTaskGoToTarget}},
         kTaskGoToTarget},
        {"an ill carrier keeps its load", 1, kItemFood, false, false, {}, kTaskFlakeOut},
        {"hungry",
         0,
         kItemNone,
         true,
         false,
         {{GStarter::kStoreWalk, kTaskGoForFood}},
         kTaskGoForFood},
        {"thirsty",
         0,
         kItemNone,
         false,
         true,
         {{GStarter::kStoreWalk, kTaskGoForWater}},
         kTaskGoForWater},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GCreature* puff = Puff();
        puff->SetDisease(row.disease);
        puff->SetItemType(row.item);
        // Every row starts at the same health, so only the row's own fields differ between rows.
        puff->GetCreatureData()->currentHealth = 10;
        // 60 is the hungry value in these rows and 0 the fed one; thirst below uses the same pair.
        puff->SetHunger(row.hungry ? 60 : 0);
        puff->SetThirst(row.thirsty ? 60 : 0);
        // Cleared per row so the comparison sees only this start's calls.
        starters.calls.clear();
        ASSERT_TRUE(world.StartTask(kTaskFlakeOut, puff, nullptr));
        Calls expected = row.calls;
        // The wander's own call is recorded last in every row, even when an errand took its place.
        expected.emplace_back(GStarter::kWander, kTaskFlakeOut);  // heard once it returns
        EXPECT_EQ(this->Calls(), expected);
        EXPECT_EQ(worldpass::TaskKindOf(puff), row.kind);
        if (row.kind == kTaskGoToHospital) {
            EXPECT_EQ(puff->GetTask()->GetObjectListener(), hospital);
        }
        if (row.kind == kTaskGoToTarget) {
            EXPECT_EQ(puff->GetTask()->GetObjectListener(), bin);
        }
        // Each row's creature is removed and the next row makes a fresh one.
        world.QueueForDeletion(puff);
    }
}

TEST_F(WanderTest, TheWalkTakesTheDurationOfItsKind) {
    const struct {
        const char* creature;
        int kind;
        uint32_t duration;
    } rows[] = {
        {"BasicPuff", kTaskFlakeOut, kFlakeOut},      {"BasicPuff", kTaskBeIll, kBeIll},
        {"IdlePuff", kTaskBeIll, kFlakeOut},           // no entry of its own: flakeout's
        {"GuardLion", kTaskFlakeOut, kFlakeOut * 10},  // a patrol
        {"GuardLion", kTaskBeIll, kFlakeOut},          // only flakeout patrols
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.creature);
        GCreature* creature = Puff(row.creature);
        ASSERT_TRUE(world.StartTask(row.kind, creature, nullptr));
        const GScheduleTask* task = creature->GetTask();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetKind(), row.kind);
        // A wander is timed, so its end is the clock plus the duration, e.g. 700 + 6 = 706 for
        // BasicPuff's flakeout.
        EXPECT_EQ(task->GetType(), GScheduleTask::kByTime);
        EXPECT_EQ(task->GetDuration(), row.duration);
        EXPECT_EQ(task->GetEndTime(), kWanderNow + row.duration);
        // The wander has no target object, unlike the errands.
        EXPECT_EQ(task->GetObjectListener(), nullptr);
        // A walk path exists as soon as the task starts.
        EXPECT_FALSE(creature->GetCreatureView()->GetPath().empty());
        world.QueueForDeletion(creature);
    }
}

TEST_F(WanderTest, APatrolWalksItsRouteAndCatchUpWalksNowhere) {
    GCreature* lion = Puff("GuardLion");
    // One patrol entry with a two-point route; the flakeout heads for the first point and the
    // route index moves on to 1.
    lion->GetCreatureData()->patrol.push_back({0, 0, 2400, 1800, {{500, 500}, {700, 500}}});
    lion->SetPatrolCenter({600, 600});
    ASSERT_TRUE(world.StartTask(kTaskFlakeOut, lion, nullptr));
    EXPECT_EQ(Point(lion->GetCreatureView()->GetDestination()), Point(500.0f, 500.0f));
    EXPECT_EQ(lion->GetRouteIndex(), 1);

    world.CancelTasks(lion);
    lion->GetCreatureView()->StopMoving();
    // While simulating (catching up) the restarted patrol sets no path.
    world.GetPlay().simulating = true;
    ASSERT_TRUE(world.StartTask(kTaskFlakeOut, lion, nullptr));
    EXPECT_TRUE(lion->GetCreatureView()->GetPath().empty());
}

TEST_F(WanderTest, WithoutACreatureViewItIsRefused) {
    GCreature* puff = Puff();
    // With no view the start fails and the schedule holds no task.
    puff->SetView(nullptr);  // the manager keeps the view
    EXPECT_FALSE(world.StartTask(kTaskFlakeOut, puff, nullptr));
    EXPECT_EQ(world.GetSchedule().GetTaskCount(), 0u);
}

// A caller of the schedule ahead of the world's clock: every wander that ends starts the next,
// each due one tick after the update's time, so the update returns with one wander left.
TEST_F(WanderTest, AChainOfWandersEndsOnePerUpdate) {
    DefineCreature("QuickPuff");  // every duration 0: one tick
    GCreature* puff = Puff("QuickPuff");
    ASSERT_TRUE(world.StartTask(kTaskFlakeOut, puff, nullptr));
    // At each update the task due at that time ends and starts the next one, due at time + 1, so
    // exactly one task is left after every update.
    for (uint32_t time = kWanderNow + 1; time < kWanderNow + 50; ++time) {
        world.GetSchedule().Update(time, false);
        ASSERT_EQ(world.GetSchedule().GetTaskCount(), 1u);
        EXPECT_EQ(puff->GetTask()->GetEndTime(), time + 1);
    }
}

}  // namespace
}  // namespace worldtest
