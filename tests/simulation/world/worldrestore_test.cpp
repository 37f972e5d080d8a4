// Restoring creatures after a load or a catch-up, on a small world with views over open ground:
// where idle creatures are put down, which walks start again and which tasks start anew, and the
// ark part carriers whose mover moves on one route point, or who lose a task whose mover a saved
// text no longer names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldkeys.h"
#include "../testobjects.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

// The current time that SetUp gives the world's play state for every restore.
constexpr uint32_t kRestoreNow = 500;

// An axis-aligned box, inclusive on all four edges, used to check where a restored creature is put
// or sent.
struct Zone {
    float x0, x1, y0, y1;
};
constexpr Zone kRestZone = {311, 789, 1475, 1664};
constexpr Zone kCelebrationZone = {800, 1600, 600, 1200};
constexpr Zone kHospitalGrounds = {1689, 2150, 1570, 1791};
// This box is the hospital grounds stretched down to y 1370, so a sick creature's graveyard walk
// may end there.
constexpr Zone kGraveDisease = {1689, 2150, 1370, 1791};
constexpr Zone kGraveThirst = {780, 955, 560, 870};
constexpr Zone kGraveOldAge = {878, 1280, 1508, 1740};

bool Inside(const Zone& zone, const TVec2& point) {
    return point.x >= zone.x0 && point.x <= zone.x1 && point.y >= zone.y0 && point.y <= zone.y1;
}

// Creature and location kinds are defined before UseViews and before anything is made.
// BindLocations runs once the hospital exists.
class RestoreTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        puff.aiCoefs[kTaskFlakeOut].duration = 6;
        puff.aiCoefs[kTaskBeIll].duration = 6;
        // Two creatures who patrol a single point each: one below the hospital grounds, one
        // on them.
        for (const auto& [name, y] : {std::pair{"AwayPuff", 1400}, std::pair{"TherePuff", 1600}}) {
            GCreatureData& patrol = DefineCreature(name);
            patrol.patrolDistance = 50;
            patrol.patrol.push_back(GPatrolZone{1600, 1300, 1800, 1700, {{1700, y}}});
        }
        GCreatureData& route = DefineCreature("RoutePuff");
        route.patrolDistance = 100;
        // The creature's home at (50, 50) lies in both zones, but the first zone has no route
        // points, so the second zone's three points are the ones used.
        route.patrol.push_back(GPatrolZone{0, 0, 100, 100, {}});  // no route: passed over
        route.patrol.push_back(GPatrolZone{0, 0, 400, 400, {{110, 120}, {210, 220}, {310, 320}}});
        for (const char* name : {"Hospital", "Ark", "Ark Part Place 1", "Ark Materials 1"})
            DefineLocation(name);
        UseViews();
        // These sprites are the four ark part movers that carriers can use.
        for (int mover = 1; mover <= 4; ++mover)
            Sprites().Add("ark_part_mover_" + std::to_string(mover));
        world.GetPlay().currentTime = kRestoreNow;
        world.GetGlobalData().defaultTask = 10;
        hospital = MakeLocation("Hospital", 1900, 1650);
        world.BindLocations();
    }
    // Cancelling tasks leaves the creature idle. Placing its view at (50, 50) gives a known start
    // that is away from the hospital grounds.
    GCreature* Creature(const char* fullName, int16_t homeX = 0, int16_t homeY = 0) {
        GCreature* creature = MakeCreature(fullName);
        world.CancelTasks(creature);
        creature->SetPatrolCenter({homeX, homeY});
        creature->GetView()->SetPosition(50.0f, 50.0f);
        return creature;
    }
    GScheduleTask* Give(GObject* subject, GObject* object, int kind) {
        return simtest::AddTask(world.GetSchedule(), subject, object, 100000, kind);
    }
    // The cast assumes every restored object has a creature view.
    static GVWorldCreature* ViewOf(const GObject* object) {
        return static_cast<GVWorldCreature*>(object->GetView());
    }
    static int KindOf(const GObject* object) {
        // A creature without a task reports kTaskNone, so tests can compare kinds without a null
        // check.
        return object->GetTask() != nullptr ? object->GetTask()->GetKind() : kTaskNone;
    }

    GLocation* hospital = nullptr;
};

TEST_F(RestoreTest, ASickCreatureWithoutATaskByWhereItStands) {
    const struct {
        const char* what;
        const char* fullName;
        int16_t homeY;
        int disease;
        int startedKind;  // none when it only lies down
        bool liesDown;
    } kRows[] = {
        {"Kopox below the hospital grounds", "AwayPuff", 1400, 3, kTaskGoToHospital, false},
        {"Kopox on the hospital grounds", "TherePuff", 1600, 3, kTaskNone, true},
        {"the Sneezies anywhere", "TherePuff", 1600, 1, kTaskBeIll, false},
        {"healthy", "AwayPuff", 1400, 0, kTaskNone, false},
    };
    // Each row makes a fresh creature, so no earlier row's disease or task carries over.
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        GCreature* puff = Creature(row.fullName, 1700, row.homeY);
        puff->SetDisease(row.disease);
        starters.calls.clear();
        world.RestoreCreature(puff);
        // Put down on its one route point first.
        EXPECT_EQ(Point(ViewOf(puff)->GetPosition()), Point(1700, row.homeY));
        if (row.startedKind == kTaskNone) {
            EXPECT_TRUE(starters.Kinds(puff).empty());
            EXPECT_EQ(puff->GetTask(), nullptr);
        } else {
            EXPECT_EQ(starters.Kinds(puff), std::vector<int>{row.startedKind});
        }
        if (row.startedKind == kTaskGoToHospital) {
            EXPECT_EQ(starters.calls.back().object, hospital);
            EXPECT_EQ(KindOf(puff), kTaskGoToHospital);
        }
        // A creature that lies down shows the flakeOut state on its view, even though it has no
        // task.
        EXPECT_EQ(ViewOf(puff)->GetState() == WorldKeys().flakeOut, row.liesDown);
    }
}

// The task-step word picks what a GoToTarget walk becomes. Steps 9 and 24 walk again into the rest
// and celebration zones, 27 restarts as a flakeout, and step 4 keeps its task with a goal but
// restarts as a flakeout without one.
TEST_F(RestoreTest, TasksRestartOrWalkAgainByKind) {
    const struct {
        const char* what;
        int kind;
        int step;  // the task-step word (LastTask)
        bool withObject;
        int restartedAs;  // kind started anew, none for a walk or nothing
        const Zone* walksInto;
    } kRows[] = {
        {"a runaway after a load", kTaskRunAway, 0, false, kTaskFlakeOut, nullptr},
        {"a special flakeout", kTaskSpecialFlakeOut, 0, false, kTaskFlakeOut, nullptr},
        {"a flakeout", kTaskFlakeOut, 0, false, kTaskFlakeOut, nullptr},
        {"an ill one", kTaskBeIll, 0, false, kTaskBeIll, nullptr},
        {"a walk to rest", kTaskGoToTarget, 9, true, kTaskNone, &kRestZone},
        {"a walk to rest without goal", kTaskGoToTarget, 9, false, kTaskNone, &kRestZone},
        {"a walk to celebrate", kTaskGoToTarget, 24, true, kTaskNone, &kCelebrationZone},
        {"a walk before a special flakeout", kTaskGoToTarget, 27, true, kTaskFlakeOut, nullptr},
        {"a walk without goal", kTaskGoToTarget, 4, false, kTaskFlakeOut, nullptr},
        {"a walk to work", kTaskGoToTarget, 4, true, kTaskNone, nullptr},
        {"a walk to the hospital", kTaskGoToHospital, 0, true, kTaskNone, &kHospitalGrounds},
        {"the work at the hospital", kTaskDoctor, 0, true, kTaskNone, nullptr},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        GCreature* puff = Creature("BasicPuff");
        GScheduleTask* task = Give(puff, row.withObject ? hospital : nullptr, row.kind);
        puff->SetLastTask(row.step);
        starters.calls.clear();
        world.RestoreCreature(puff);
        // A restart unschedules the old task and starts exactly one new task of the expected kind.
        // Otherwise the old task stays and nothing is started.
        if (row.restartedAs != kTaskNone) {
            EXPECT_EQ(starters.Kinds(puff), std::vector<int>{row.restartedAs});
            EXPECT_FALSE(world.GetSchedule().IsScheduled(task));
        } else {
            EXPECT_TRUE(starters.Kinds(puff).empty());
            EXPECT_EQ(puff->GetTask(), task);
        }
        if (row.walksInto != nullptr) {
            ASSERT_FALSE(ViewOf(puff)->GetPath().empty());
            EXPECT_TRUE(Inside(*row.walksInto, ViewOf(puff)->GetDestination()))
                << ViewOf(puff)->GetDestination().x << ", " << ViewOf(puff)->GetDestination().y;
        }
        // Cancelling the tasks leaves nothing of this row scheduled when the next row starts.
        world.CancelTasks(puff);
    }
}

// Each creature has one cause: disease 3, thirst 90 with hunger only 10, or an age of 80 against a
// death age of 70.
TEST_F(RestoreTest, TheWalkToTheGraveyardLeadsAgainToTheAreaOfItsCause) {
    GCreature* sick = Creature("BasicPuff");
    sick->SetDisease(3);
    GCreature* thirsty = Creature("BasicPuff");
    thirsty->SetThirst(90);
    thirsty->SetHunger(10);
    GCreature* old = Creature("BasicPuff");
    old->SetAge(80.0f);
    for (GCreature* young : {sick, thirsty})
        young->SetDeathAge(70);
    old->SetDeathAge(70);
    for (const auto& [creature, zone] :
         {std::pair{sick, kGraveDisease}, {thirsty, kGraveThirst}, {old, kGraveOldAge}}) {
        Give(creature, nullptr, kTaskGoToGraveyard);
        // Five restores from the same start check that every destination picked falls inside the
        // zone of the creature's cause.
        for (int again = 0; again < 5; ++again) {
            ViewOf(creature)->SetPosition(50.0f, 50.0f);
            world.RestoreCreature(creature);
            ASSERT_EQ(KindOf(creature), kTaskGoToGraveyard);
            const TVec2 to = ViewOf(creature)->GetDestination();
            EXPECT_TRUE(Inside(zone, to)) << to.x << ", " << to.y;
        }
    }
}

TEST_F(RestoreTest, IdleCreaturesArePutDownOnTheirRouteOrInTheirArea) {
    // On one of the route points of the first zone with a route that holds the home point.
    std::vector<std::pair<float, float>> seen;
    // Thirty draws from the same home must land only on the three route points and reach each of
    // them at least once.
    for (int draw = 0; draw < 30; ++draw) {
        GCreature* router = Creature("RoutePuff", 50, 50);
        world.RestoreCreature(router);
        const auto at = Point(router->GetView()->GetPosition());
        EXPECT_TRUE(at == Point(110, 120) || at == Point(210, 220) || at == Point(310, 320))
            << at.first << ", " << at.second;
        if (std::find(seen.begin(), seen.end(), at) == seen.end()) seen.push_back(at);
        world.QueueForDeletion(router);
    }
    EXPECT_EQ(seen.size(), 3u);
    // A home outside every zone: within the patrol distance of home.
    GCreature* homed = Creature("RoutePuff", 1000, 900);
    world.RestoreCreature(homed);
    const TVec2 at = homed->GetView()->GetPosition();
    // The box is the home (1000, 900) widened on each side by the patrol distance of 100.
    EXPECT_TRUE(Inside({900, 1100, 800, 1000}, at)) << at.x << ", " << at.y;
    // No home: anywhere on the island.
    GCreature* roamer = Creature("BasicPuff");
    world.RestoreCreature(roamer);
    EXPECT_TRUE(Inside({0, 2400, 0, 1800}, roamer->GetView()->GetPosition()));
    // Working creatures stay where they are.
    GCreature* worker = Creature("RoutePuff", 50, 50);
    Give(worker, hospital, kTaskDoctor);
    world.RestoreCreature(worker);
    // A creature with a doctor task is not moved, even though its home lies on a route.
    EXPECT_EQ(Point(worker->GetView()->GetPosition()), Point(50, 50));
}

TEST_F(RestoreTest, CarriersMoveTheirMoverOnOrLoseATaskWithoutOne) {
    GLocation* ark = MakeLocation("Ark", 1500, 900);
    MakeLocation("Ark Materials 1", 200, 300);
    GLocation* place = MakeLocation("Ark Part Place 1", 200, 500);
    world.BindLocations();
    GlobalData& data = world.GetGlobalData();
    // The route for mover 0 has three points: (700, 1200), (750, 1200) and (800, 1200).
    data.monkeyNeed = 2;
    for (int point = 0; point < 3; ++point)
        data.arkParts[0].push_back(GGridPoint{700 + 50 * point, 1200});
    GCreature* waiting = Creature("BasicPuff");
    ASSERT_TRUE(world.StartTask(kTaskWaitForArk, waiting, place));
    GCreature* asker = Creature("BasicPuff");
    ASSERT_TRUE(world.StartTask(kTaskCarryArkPart, asker, place));
    auto* mover = static_cast<GVWorldCreature*>(world.GetArkMover(0));
    ASSERT_NE(mover, nullptr);
    const float speed = mover->GetSpeed();

    // Each carrier restored moves the mover to the next point of its route.
    world.RestoreCreature(asker);
    EXPECT_EQ(Point(mover->GetPosition()), Point(700, 1200));
    world.RestoreCreature(waiting);
    EXPECT_EQ(Point(mover->GetPosition()), Point(750, 1200));
    EXPECT_EQ(mover->GetSpeed(), speed);
    EXPECT_EQ(KindOf(asker), kTaskCarryArkPart);
    EXPECT_EQ(KindOf(waiting), kTaskCarryArkPart);

    // A text that names no mover, or none, or a mover not made: the task goes.
    for (const char* text : {"7", "", "-1", "1", "00"}) {
        SCOPED_TRACE(text);
        GCreature* carrier = Creature("BasicPuff");
        Give(carrier, ark, kTaskCarryArkPart);
        carrier->SetSpecialMessage(text);
        world.RestoreCreature(carrier);
        EXPECT_EQ(carrier->GetTask(), nullptr);
        EXPECT_EQ(world.GetSchedule().CountTasksOfKind(kTaskCarryArkPart), 2);
    }
    EXPECT_EQ(Point(mover->GetPosition()), Point(750, 1200));
}

TEST_F(RestoreTest, NoneIsNothing) {
    // Null creatures and monsters are ignored, and no task is started.
    world.RestoreCreature(nullptr);
    world.ResumeMonster(nullptr);
    EXPECT_TRUE(starters.calls.empty());
}

}  // namespace
}  // namespace worldtest
