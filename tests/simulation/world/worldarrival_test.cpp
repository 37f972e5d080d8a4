// Arrivals of views on a small world with views: walks that end, runaways that run on or stop,
// creatures wandering along their patrol route, hyenas at the end of their walk, and an arrival
// inside its own arrival (a walk that has no path reports "stay" from inside GoTo).
#include <gtest/gtest.h>

#include <vector>

#include "simulation/itemkind.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldpass.h"
#include "../testobjects.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

constexpr uint32_t kArrivalNow = 500;

class ArrivalTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        puff.runSpeed = 5.0f;
        puff.runAnimSpeedKoef = 2.0f;
        GCreatureData& lion = DefineCreature("PatrolLion", "Lion");
        lion.patrol.push_back(GPatrolZone{0, 0, 400, 400, {{100, 100}, {200, 200}, {300, 300}}});
        DefineLocation("Food Bin", {Record(kResourceFood, 5, 100)});
        DefineHyena();
    }
    void Start(const std::string& level = std::string()) {
        UseViews(level);
        world.GetPlay().currentTime = kArrivalNow;
        world.GetGlobalData().defaultTask = 10;
    }
    GCreature* Creature(const char* fullName, float x, float y) {
        GCreature* creature = MakeCreature(fullName);
        world.CancelTasks(creature);
        creature->GetView()->SetPosition(x, y);
        return creature;
    }
    GScheduleTask* Give(GObject* subject, GObject* object, int kind) {
        return simtest::AddTask(world.GetSchedule(), subject, object, 100000, kind);
    }
    // The view reports its arrival.
    void Arrive(const GObject* object) {
        world.OnVisualEvent(object->GetView(), &WorldKeys().stay);
    }
    static GVWorldCreature* ViewOf(const GObject* object) {
        return static_cast<GVWorldCreature*>(object->GetView());
    }
};

TEST_F(ArrivalTest, AWalkToAGoalEndsOnArrival) {
    Start();
    GLocation* bin = MakeLocation("Food Bin", 300, 300);
    for (int kind : {kTaskGoForFood, kTaskGoForWater, kTaskGoToHospital, kTaskGoToTarget,
                     kTaskFailure, kTaskGoBuildArk, kTaskGoToGraveyard, kTaskGoForMedicine}) {
        SCOPED_TRACE(kind);
        GCreature* puff = Creature("BasicPuff", 100, 100);
        Give(puff, bin, kind);
        // Caught up, or another event: nothing.
        world.GetPlay().simulating = true;
        Arrive(puff);
        world.GetPlay().simulating = false;
        world.OnVisualEvent(puff->GetView(), &WorldKeys().walk);
        ASSERT_NE(puff->GetTask(), nullptr);
        // The view's own arrival completes the task in the same call.
        ViewOf(puff)->GoTo(TVec2(400.0f, 400.0f), 0.0f);
        GScheduleTask* walk = puff->GetTask();
        ViewOf(puff)->StopMoving();
        // The walk is over; what the creature does next at the place is its own callbacks'.
        EXPECT_NE(puff->GetTask(), walk);
        EXPECT_EQ(world.GetSchedule().CountTasksOfKind(kind), 0);
    }
    // Work in place is not a walk.
    GCreature* resting = Creature("BasicPuff", 100, 100);
    Give(resting, nullptr, kTaskRest);
    Arrive(resting);
    EXPECT_NE(resting->GetTask(), nullptr);
    // A location's view arriving is nobody's business.
    Give(bin, nullptr, kTaskGoForFood);
    Arrive(bin);
    EXPECT_NE(bin->GetTask(), nullptr);
}

TEST_F(ArrivalTest, ARunawayRunsOnFromAMonsterAndStopsOtherwise) {
    Start();
    GCreature* puff = Creature("BasicPuff", 1000, 900);
    GMonster* hyena = MakeHyena();
    world.CancelTasks(hyena);
    hyena->GetView()->SetPosition(900.0f, 900.0f);
    Give(puff, hyena, kTaskRunAway);
    hyena->SetTask(nullptr);
    Arrive(puff);
    ASSERT_NE(puff->GetTask(), nullptr);
    EXPECT_EQ(ViewOf(puff)->GetSpeed(), 5.0f);
    EXPECT_GT(ViewOf(puff)->GetDestination().x, 1000.0f);  // away from the hyena

    world.CancelTasks(puff);
    Give(puff, Creature("BasicPuff", 900, 900), kTaskRunAway);
    Arrive(puff);
    EXPECT_NE(worldpass::TaskKindOf(puff), kTaskRunAway);
}

TEST_F(ArrivalTest, AnIdleLionWalksItsRouteBothWays) {
    Start();
    GCreature* lion = Creature("PatrolLion", 100, 100);
    lion->SetPatrolCenter(GGridPoint{150, 150});
    Give(lion, nullptr, kTaskFlakeOut);
    const GGridPoint route[] = {{100, 100}, {200, 200}, {300, 300}};
    lion->SetRouteIndex(2);
    lion->SetRouteStep(-1);
    int index = 2;
    int step = -1;
    int flips = 0;
    for (int arrival = 0; arrival < 40; ++arrival) {
        SCOPED_TRACE(arrival);
        // Below 0 the last point, past the end the first.
        if (index < 0) index = 2;
        if (index > 2) index = 0;
        const GGridPoint target = route[index];
        TRandom replay = world.GetRandom();
        const bool flipsNow = replay.NextRange(0, 100) < 20;
        lion->GetView()->SetPosition(700.0f, 700.0f);
        Arrive(lion);
        EXPECT_EQ(Point(ViewOf(lion)->GetDestination()),
                  Point(static_cast<float>(target.x), static_cast<float>(target.y)));
        index += step;
        if (flipsNow) {
            step = -step;
            ++flips;
        }
        EXPECT_EQ(lion->GetRouteIndex(), index);
        EXPECT_EQ(lion->GetRouteStep(), step);
    }
    EXPECT_GT(flips, 0);
    EXPECT_EQ(worldpass::TaskKindOf(lion), kTaskFlakeOut);
}

TEST_F(ArrivalTest, WithoutARouteTheCreatureWandersAroundItsHome) {
    Start();
    DefineCreature("HomePuff").patrolDistance = 50;
    GCreature* puff = Creature("HomePuff", 600, 600);
    puff->SetPatrolCenter(GGridPoint{1000, 800});
    Give(puff, nullptr, kTaskBeIll);
    for (int arrival = 0; arrival < 30; ++arrival) {
        Arrive(puff);
        const TVec2 to = ViewOf(puff)->GetDestination();
        ASSERT_TRUE(to.x >= 950 && to.x <= 1050 && to.y >= 750 && to.y <= 850)
            << to.x << "," << to.y;
        puff->GetView()->SetPosition(600.0f, 600.0f);
    }
}

TEST_F(ArrivalTest, AHyenaAtTheEndOfItsWalkReactsToItsTarget) {
    Start();
    GLocation* bin = MakeLocation("Food Bin", 300, 300);
    GMonster* hyena = MakeHyena();
    world.CancelTasks(hyena);
    GScheduleTask* walk = Give(hyena, bin, kTaskGoToTarget);
    bin->SetTask(nullptr);
    starters.calls.clear();
    Arrive(hyena);
    EXPECT_NE(hyena->GetTask(), walk);
    // It plunders the bin it came to.
    EXPECT_EQ(starters.Kinds(hyena), std::vector<int>{kTaskForage});
    // Its idling goes on.
    world.CancelTasks(hyena);
    ASSERT_TRUE(world.StartTask(kTaskFlakeOut, hyena, nullptr));
    starters.calls.clear();
    Arrive(hyena);
    EXPECT_EQ(worldpass::TaskKindOf(hyena), kTaskFlakeOut);
    EXPECT_TRUE(starters.calls.empty());
}

TEST_F(ArrivalTest, AnArrivalInsideItsOwnArrivalIsIgnored) {
    Start();
    // A route of one point where the lion stands: its next walk has no path and arrives inside
    // the arrival.
    DefineCreature("StillLion", "Lion").patrol.push_back(GPatrolZone{0, 0, 400, 400, {{205, 205}}});
    GCreature* lion = Creature("StillLion", 205, 205);
    lion->SetPatrolCenter(GGridPoint{150, 150});
    GScheduleTask* idle = Give(lion, nullptr, kTaskFlakeOut);
    Arrive(lion);
    EXPECT_EQ(lion->GetTask(), idle);
    EXPECT_EQ(ViewOf(lion)->GetState(), WorldKeys().stay);
}

class BlockedArrivalTest : public ArrivalTest {};

TEST_F(BlockedArrivalTest, OnAGridWithNoWalkableCellEveryoneStaysAndNothingHangs) {
    Start(BlockedLevel());
    DefineLocation("Hospital");
    GLocation* hospital = MakeLocation("Hospital", 1900, 1700);
    world.BindLocations();
    GCreature* puff = MakeCreature("BasicPuff", 600, 600);
    ASSERT_NE(puff, nullptr);
    world.CancelTasks(puff);
    GMonster* hyena = MakeHyena(700, 600);
    ASSERT_NE(hyena, nullptr);
    world.CancelTasks(hyena);

    // The bounded searches: the same draws as unbounded ones until the bound of 1,000.
    const auto expectThousandDraws = [this](TRandom before) {
        for (int draw = 0; draw < 2000; ++draw)
            before.NextDouble();
        EXPECT_EQ(before.NextDouble(), world.GetRandom().NextDouble());
    };
    TRandom before = world.GetRandom();
    ASSERT_TRUE(world.StartTask(kTaskGoToHospital, puff, nullptr));
    expectThousandDraws(before);
    EXPECT_EQ(world.GetSchedule().CountTasksOf(hospital, true), 1);

    world.CancelTasks(puff);
    before = world.GetRandom();
    ASSERT_TRUE(world.StartTask(kTaskGoToGraveyard, puff, nullptr));
    expectThousandDraws(before);

    before = world.GetRandom();
    ASSERT_TRUE(world.StartTask(kTaskFlakeOut, hyena, nullptr));
    expectThousandDraws(before);

    world.CancelTasks(puff);
    ASSERT_TRUE(world.StartTask(kTaskRunAway, puff, hyena));
    Arrive(puff);  // runs on, and, going nowhere, arrives inside its arrival
    EXPECT_EQ(puff->GetTask()->GetKind(), kTaskRunAway);

    world.CancelTasks(puff);
    Give(puff, nullptr, kTaskFlakeOut);
    Arrive(puff);
    EXPECT_EQ(puff->GetTask()->GetKind(), kTaskFlakeOut);
}

}  // namespace
}  // namespace worldtest
