// The threat pass on small worlds with views: who runs from a hyena and who turns to fight it,
// the fighting lion's follow-up, and the hyena's choice of prey, read from the recording of
// starter calls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "simulation/taskkind.h"
#include "../testobjects.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

// Every creature in the threat tests stands on this point and each hyena is placed along x from
// it, so a row's distance is exactly the gap between the two views.
constexpr float kX = 600.0f;
constexpr float kY = 600.0f;
// A kind of 0 means no task. Creature and Hyena then add nothing, and the GetLastTask checks read
// it as the cleared state.
constexpr int kNoTask = 0;

// The fixture defines a Puff, a Lion, a Zebra, a Rock and the hyena, and turns views on so
// positions and walks exist. It also sets the two ranges the pass measures against.
class ThreatTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        DefineCreature("BasicPuff");
        GCreatureData& lion = DefineCreature("BasicLion", "Lion");
        // A lion's stop share of 35 decides the fight rows: at health 36 it turns on the hyena,
        // and at 35 it does not.
        lion.healthPercentsToStop = 35;
        // The zebra has the same stop share, but its row shows it runs even at health 10 and sick.
        DefineCreature("BasicZebra", "Zebra").healthPercentsToStop = 35;
        DefineLocation("Rock");
        DefineHyena();
        UseViews();
        // Both ranges are inclusive. A puff at 260 runs and one at 261 does not; a lion at 420
        // fights and one at 421 does not.
        world.GetGlobalData().distanceToRun = 260;
        world.GetGlobalData().distanceToDefend = 420;
    }

    // A creature whose view stands at (x, y), on a running task of the kind (none for 0).
    GCreature* Creature(const char* fullName, float x, float y, int kind) {
        GCreature* creature = MakeCreature(fullName);
        creature->GetView()->SetPosition(x, y);
        // The task is long enough to stay running through every pass below, so its kind is what
        // the pass sees.
        if (kind != kNoTask) simtest::AddTask(world.GetSchedule(), creature, nullptr, 100000, kind);
        return creature;
    }
    GMonster* Hyena(float x, float y, int kind) {
        GMonster* hyena = MakeHyena();
        world.CancelTasks(hyena);  // the factory's idling
        hyena->GetView()->SetPosition(x, y);
        // As with creatures, the hyena's own task kind decides whether it counts as a threat (a
        // running or fighting hyena does not) and whether it looks for prey.
        if (kind != kNoTask) simtest::AddTask(world.GetSchedule(), hyena, nullptr, 100000, kind);
        return hyena;
    }
    // The calls with the subject: "kind object", the object "monster", "creature", "none".
    std::vector<std::string> CallsOf(const GObject* subject) const {
        std::vector<std::string> lines;
        for (const GStarterCall& call : starters.calls) {
            if (call.subject != subject) continue;
            // Only monsters print as "monster". Any other non-null object prints as "creature",
            // including a place.
            const char* object = call.object == nullptr                        ? "none"
                                 : call.object->GetKind() == GObject::kMonster ? "monster"
                                                                               : "creature";
            lines.push_back(std::to_string(call.kind) + " " + object);
        }
        return lines;
    }
    // This is the plain Euclidean distance. The walk checks use it to show a destination moved
    // toward a target by a margin.
    static float Distance(const TVec2& a, const TVec2& b) {
        return std::hypot(a.x - b.x, a.y - b.y);
    }
};

TEST_F(ThreatTest, CreaturesRunFromOrTurnOnANearHyena) {
    struct Row {
        const char* name;
        const char* creature;
        int task;
        int health;
        int disease;
        float distance;
        int hyenaTask;
        int tutorialStep;
        std::vector<std::string> calls;
    };
    // Each row gives the creature's kind and task, its current health and disease, and the hyena's
    // x offset and own task. It also gives the tutorial step and the exact calls the creature
    // should get: "20 monster" to run, "19 monster" to fight.
    const std::vector<Row> rows = {
        {"a puff at exactly the run distance runs",
         "BasicPuff",
         kTaskForage,
         100,
         0,
         260.0f,
         kNoTask,
         0,
         {"20 monster"}},
        {"a pixel beyond it does not", "BasicPuff", kTaskForage, 100, 0, 261.0f, kNoTask, 0, {}},
        {"a zebra runs whatever its health",
         "BasicZebra",
         kTaskForage,
         10,
         3,
         100.0f,
         kTaskFlakeOut,
         0,
         {"20 monster"}},
        {"a lion at 400 turns to fight",
         "BasicLion",
         kTaskForage,
         100,
         0,
         400.0f,
         kNoTask,
         0,
         {"19 monster"}},
        {"a lion at exactly its defend distance too",
         "BasicLion",
         kTaskForage,
         36,
         0,
         420.0f,
         kNoTask,
         0,
         {"19 monster"}},
        {"beyond it not", "BasicLion", kTaskForage, 100, 0, 421.0f, kNoTask, 0, {}},
        {"a lion at its stop share does not",
         "BasicLion",
         kTaskForage,
         35,
         0,
         100.0f,
         kNoTask,
         0,
         {}},
        {"a sick lion does not", "BasicLion", kTaskForage, 100, 3, 100.0f, kNoTask, 0, {}},
        {"a creature on kind 28 is left alone",
         "BasicPuff",
         kTaskCarryArkPart,
         100,
         0,
         10.0f,
         kNoTask,
         0,
         {}},
        {"so is one already running", "BasicPuff", kTaskRunAway, 100, 0, 10.0f, kNoTask, 0, {}},
        {"and one without a task", "BasicPuff", kNoTask, 100, 0, 10.0f, kNoTask, 0, {}},
        {"a running hyena is no threat",
         "BasicPuff",
         kTaskForage,
         100,
         0,
         10.0f,
         kTaskRunAway,
         0,
         {}},
        {"nor a fighting one", "BasicPuff", kTaskForage, 100, 0, 10.0f, kTaskDefend, 0, {}},
        {"tutorial step 21 skips the pass",
         "BasicPuff",
         kTaskForage,
         100,
         0,
         10.0f,
         kNoTask,
         21,
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty world, so no creature or hyena from an earlier row stands
        // in range.
        world.Clear();
        // The tutorial step is set before the objects exist. The row at step 21 expects no calls
        // at all, even with the hyena 10 away.
        world.GetGlobalData().currentTutorialEvent = row.tutorialStep;
        GCreature* creature = Creature(row.creature, kX, kY, row.task);
        // The row's health overrides the defined data after creation. The lion row at 36 against
        // 35 tests the stop share edge.
        creature->GetCreatureData()->currentHealth = static_cast<int16_t>(row.health);
        creature->SetDisease(row.disease);
        GMonster* hyena = Hyena(kX + row.distance, kY, row.hyenaTask);
        // Calls made while building the row are dropped, so only what the pass itself starts is
        // compared.
        starters.calls.clear();

        world.RunThreatPass();
        EXPECT_EQ(CallsOf(creature), row.calls);
        // A row counts as a fight only when the single call is the fight call against the monster.
        const bool fights = row.calls == std::vector<std::string>{"19 monster"};
        if (fights) {
            // Turning to fight drops what the lion was doing: it walks to the hyena, and the
            // pass's follow-up then lets its choice go while it walks.
            ASSERT_NE(creature->GetTask(), nullptr);
            EXPECT_EQ(creature->GetTask()->GetKind(), kTaskGoToTarget);
            EXPECT_EQ(creature->GetTask()->GetTaskData()->object, hyena);
        } else {
            // Outside a fight, the creature still has a task exactly when the row gave it one.
            EXPECT_EQ(creature->GetTask() == nullptr, row.task == kNoTask);
        }
        // In every row, fight or not, the pass leaves the last task cleared and no before-target
        // for Defend.
        EXPECT_EQ(creature->GetLastTask(), kNoTask);
        EXPECT_EQ(creature->GetBeforeTarget(kTaskDefend), nullptr);
    }
}

TEST_F(ThreatTest, ACreatureRunsFromTheFirstNearHyenaOnly) {
    GCreature* puff = Creature("BasicPuff", kX, kY, kTaskForage);
    GMonster* far = Hyena(kX + 500.0f, kY, kNoTask);
    GMonster* near = Hyena(kX + 100.0f, kY, kNoTask);
    Hyena(kX + 50.0f, kY, kNoTask);
    starters.calls.clear();
    world.RunThreatPass();
    ASSERT_EQ(CallsOf(puff), std::vector<std::string>{"20 monster"});
    // Three hyenas stand at 500, 100 and 50. The one at 100 is chosen: it is the first made within
    // 260, even though the one at 50 is nearer.
    EXPECT_EQ(starters.calls.front().object, near);
    EXPECT_NE(starters.calls.front().object, far);
}

// Each row sets the lion's walk object and last task. It then checks whether the pass re-aims the
// walk at the hyena and what it does to the last task and the remembered Defend targets.
TEST_F(ThreatTest, AFightingLionWalksAfterItsTargetAndLetsItGo) {
    struct Row {
        const char* name;
        // The walk's object: 0 none, 1 the hyena, 2 a rock.
        int object;
        int lastTask;
        bool walks;
        int lastTaskAfter;
        bool targetKept;
    };
    const std::vector<Row> rows = {
        {"a walk to a monster follows the target", 1, kTaskDefend, true, kNoTask, false},
        {"a walk without an object clears the fight", 0, kTaskDefend, false, kNoTask, false},
        {"a walk to a place changes nothing", 2, kTaskDefend, false, kTaskDefend, true},
        {"another task step changes nothing", 1, kTaskBuild, false, kTaskBuild, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.Clear();
        GCreature* lion = Creature("BasicLion", kX, kY, kNoTask);
        GMonster* hyena = Hyena(kX + 1000.0f, kY + 400.0f, kTaskDefend);
        GLocation* rock = MakeLocation("Rock", 100, 100);
        // The row's object index picks from this array: 0 is none, 1 the hyena, 2 the rock.
        GObject* objects[] = {nullptr, hyena, rock};
        // The hyena's own Defend task is saved before the lion's walk names it as object and is
        // put back afterwards. The rock's task is cleared, so each object ends with the task the
        // row intends.
        GScheduleTask* hyenasOwn = hyena->GetTask();
        simtest::AddTask(world.GetSchedule(), lion, objects[row.object], 100000, kTaskGoToTarget);
        hyena->SetTask(hyenasOwn);
        rock->SetTask(nullptr);
        lion->SetLastTask(row.lastTask);
        // Before the pass the lion remembers the hyena as its before-target and the rock as its
        // after-target for Defend.
        lion->RememberTaskTargets(kTaskDefend, hyena, rock);
        const TVec2 start = lion->GetView()->GetPosition();

        world.RunThreatPass();
        const TVec2 goal = lion->GetCreatureView()->GetDestination();
        if (row.walks) {
            // The hyena stands at (1000, 400) from the lion, about 1077 away. A followed walk must
            // end more than 500 nearer to it than the lion's start.
            EXPECT_LT(Distance(goal, hyena->GetView()->GetPosition()),
                      Distance(start, hyena->GetView()->GetPosition()) - 500.0f);
        } else {
            // Without a follow-up the view has no new destination, so it still reports the
            // starting position.
            EXPECT_EQ(Point(goal), Point(start));
        }
        EXPECT_EQ(lion->GetLastTask(), row.lastTaskAfter);
        EXPECT_EQ(lion->GetBeforeTarget(kTaskDefend), row.targetKept ? hyena : nullptr);
        // The after-target survives every row; only the before-target is let go.
        EXPECT_EQ(lion->GetAfterTarget(kTaskDefend), rock);
    }
}

TEST_F(ThreatTest, AHyenaPicksTheFirstEligibleCreature) {
    // Busy creatures, out of the hyena's reach by what they do, or too weak or sick to be worth it.
    Creature("BasicPuff", kX, kY, kTaskDefend);
    Creature("BasicPuff", kX, kY, kTaskCarryArkPart);
    Creature("BasicPuff", kX, kY, kTaskGoToGraveyard);
    Creature("BasicPuff", kX, kY, kTaskDevolve);
    GCreature* weak = Creature("BasicZebra", kX, kY, kNoTask);
    weak->GetCreatureData()->currentHealth = 35;
    GCreature* sick = Creature("BasicPuff", kX, kY, kNoTask);
    sick->SetDisease(1);
    Creature("BasicPuff", kX + 300.0f, kY, kNoTask);  // beyond the run distance
    // The prey is the first creature made that is both eligible and within 260. The puff made
    // after it at distance 0 is nearer but is not chosen.
    GCreature* prey = Creature("BasicPuff", kX + 200.0f, kY, kNoTask);
    Creature("BasicPuff", kX, kY, kNoTask);
    // The hyena is on the FlakeOut task, the state in which these tests expect it to look for
    // prey.
    GMonster* hyena = Hyena(kX, kY, kTaskFlakeOut);
    starters.calls.clear();
    // The hyena stands on creatures: its walk would end at once and it would attack. Caught
    // up, no view walks and the pass's choice stands alone.
    world.GetPlay().simulating = true;

    world.RunThreatPass();
    ASSERT_EQ(CallsOf(hyena), std::vector<std::string>{"19 creature"});
    EXPECT_EQ(starters.calls.back().object, prey);
    // The call is made as a monster starter, unlike the creature calls in the earlier tests.
    EXPECT_EQ(starters.calls.back().starter, GStarter::kMonster);
    // After the choice the hyena's last task is 6, the state the later rows name chasing.
    EXPECT_EQ(hyena->GetLastTask(), 6);
    // The starter then walks the hyena to the nearest creature it may hunt, its prey now.
    ASSERT_NE(hyena->GetTask(), nullptr);
    EXPECT_EQ(hyena->GetTask()->GetKind(), kTaskGoToTarget);
    EXPECT_EQ(hyena->GetTask()->GetTaskData()->object, hyena->GetPrey());
    // The walk is the hyena's only task.
    EXPECT_EQ(world.GetSchedule().CountTasksOf(hyena, true), 1);  // its idling was cancelled
}

TEST_F(ThreatTest, AHyenaWithAPreyLooksOnlyForANearerOne) {
    struct Row {
        const char* name;
        int huntingState;
        float otherDistance;
        bool switches;
    };
    // Without chasing, another creature must be strictly nearer than the prey at 100: at 100 it is
    // passed over and at 99 it is taken. While chasing, the first other creature within 260 is
    // taken even at 250.
    const std::vector<Row> rows = {
        {"not chasing: one as near as the prey is passed over", 0, 100.0f, false},
        {"not chasing: a nearer one is taken", 0, 99.0f, true},
        {"chasing: the first other one in reach is taken", 6, 250.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.Clear();
        // The other creature is made first, so while chasing it is the first in reach ahead of the
        // prey.
        GCreature* other = Creature("BasicPuff", kX + row.otherDistance, kY, kNoTask);
        GCreature* prey = Creature("BasicPuff", kX, kY + 100.0f, kNoTask);
        GMonster* hyena = Hyena(kX, kY, kTaskFlakeOut);
        hyena->SetLastTask(row.huntingState);
        hyena->SetPrey(prey);
        starters.calls.clear();

        world.RunThreatPass();
        ASSERT_EQ(CallsOf(hyena).size(), row.switches ? 1u : 0u);
        if (row.switches) {
            EXPECT_EQ(starters.calls.back().object, other);
        } else {
            EXPECT_EQ(hyena->GetPrey(), prey);
        }
        // A new prey: the idling gives way to the walk.
        ASSERT_NE(hyena->GetTask(), nullptr);
        // Keeping the prey leaves the FlakeOut idling running. A switch replaces it with a walk to
        // the new prey.
        EXPECT_EQ(hyena->GetTask()->GetKind(), row.switches ? kTaskGoToTarget : kTaskFlakeOut);
    }
}

TEST_F(ThreatTest, AHyenaGivesUpAPreyThatGotAway) {
    // At 261 the prey stands one beyond the run distance of 260, so the chasing hyena loses it.
    GCreature* prey = Creature("BasicPuff", kX + 261.0f, kY, kNoTask);
    GMonster* hyena = Hyena(kX, kY, kTaskFlakeOut);
    hyena->SetLastTask(6);
    hyena->SetPrey(prey);
    starters.calls.clear();
    world.RunThreatPass();
    EXPECT_TRUE(CallsOf(hyena).empty());
    EXPECT_EQ(hyena->GetTask(), nullptr);
    // Giving up leaves the hyena with no task of any kind in the schedule.
    EXPECT_EQ(world.GetSchedule().CountTasksOf(hyena, true), 0);
}

TEST_F(ThreatTest, BusyHyenasDoNotLook) {
    struct Row {
        const char* name;
        int task;
        int state;
    };
    // A hyena with no task, one walking in states 2 or 4, one running and one fighting each ignore
    // a puff 10 away.
    const std::vector<Row> rows = {
        {"no task", kNoTask, 0},
        {"on its walk at a place (2)", kTaskGoToTarget, 2},
        {"on its walk at a place (4)", kTaskGoToTarget, 4},
        {"running", kTaskRunAway, 0},
        {"fighting", kTaskDefend, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.Clear();
        Creature("BasicPuff", kX + 10.0f, kY, kNoTask);
        GMonster* hyena = Hyena(kX, kY, row.task);
        hyena->SetLastTask(row.state);
        starters.calls.clear();
        world.RunThreatPass();
        EXPECT_TRUE(CallsOf(hyena).empty());
        // No prey is recorded for a busy hyena either, not just no call.
        EXPECT_EQ(hyena->GetPrey(), nullptr);
    }
}

TEST_F(ThreatTest, AChasingHyenaWalksAfterItsPrey) {
    GCreature* prey = Creature("BasicPuff", kX + 200.0f, kY + 100.0f, kNoTask);
    GMonster* hyena = Hyena(kX, kY, kNoTask);
    // The walk is added with the prey as its object, and the prey's task is then cleared so the
    // prey itself is idle.
    simtest::AddTask(world.GetSchedule(), hyena, prey, 100000, kTaskGoToTarget);
    prey->SetTask(nullptr);
    hyena->SetLastTask(6);
    hyena->SetPrey(prey);
    const TVec2 start = hyena->GetView()->GetPosition();
    starters.calls.clear();
    world.RunThreatPass();
    EXPECT_TRUE(CallsOf(hyena).empty());
    const auto* view = static_cast<GVWorldCreature*>(hyena->GetView());
    // The prey starts about 224 away (200 by 100). The pass must move the walk's destination more
    // than 100 nearer, with no new starter call.
    EXPECT_LT(Distance(view->GetDestination(), prey->GetView()->GetPosition()),
              Distance(start, prey->GetView()->GetPosition()) - 100.0f);
}

TEST_F(ThreatTest, ObjectsWithoutAViewTakeNoPart) {
    GCreature* puff = Creature("BasicPuff", kX, kY, kTaskForage);
    GMonster* hyena = Hyena(kX + 10.0f, kY, kTaskFlakeOut);
    // The visual is removed from the manager before the view pointer is cleared, so nothing still
    // refers to the view.
    Manager().RemoveVisual(hyena->GetView());
    hyena->SetView(nullptr);
    starters.calls.clear();
    world.RunThreatPass();
    // A hyena without a view is no threat: the puff 10 away gets no run call.
    EXPECT_TRUE(starters.calls.empty());

    // In the second half the first hyena, still without a view, stays in the world. A new hyena
    // with a view meets a puff whose view is gone.
    GMonster* other = Hyena(kX + 10.0f, kY, kTaskFlakeOut);
    Manager().RemoveVisual(puff->GetView());
    puff->SetView(nullptr);
    starters.calls.clear();
    world.RunThreatPass();
    EXPECT_TRUE(CallsOf(puff).empty());
    EXPECT_TRUE(CallsOf(other).empty());
}

TEST_F(ThreatTest, APreyThatLeavesIsForgotten) {
    GCreature* prey = Creature("BasicPuff", kX, kY, kNoTask);
    GMonster* hyena = Hyena(kX, kY, kTaskFlakeOut);
    hyena->SetPrey(prey);
    // Queueing the prey for deletion clears the hyena's reference at once, with no tick or pass
    // needed.
    world.QueueForDeletion(prey);
    EXPECT_EQ(hyena->GetPrey(), nullptr);
}

// Hears the starters' calls and takes the subject of a kind out of the world at once, as a task
// that ends with its subject leaving would.
class LeaveOnStart : public GStarterListener {
public:
    LeaveOnStart(GWorld& world, int kind) : mWorld(world), mKind(kind) {}
    void OnStarterCalled(const GStarterCall& call) override {
        calls.push_back(call);
        // Only creature subjects leave, so a hyena's calls are recorded and pass through
        // untouched.
        if (call.kind == mKind && call.subject->GetKind() == GObject::kCreature)
            mWorld.QueueForDeletion(call.subject);
    }
    // Every call heard is kept, including those that do not remove their subject.
    std::vector<GStarterCall> calls;

private:
    GWorld& mWorld;
    int mKind;
};

TEST_F(ThreatTest, CreaturesThatLeaveInThePassUpsetNobody) {
    std::vector<GCreature*> puffs;
    for (int i = 0; i < 4; ++i)
        puffs.push_back(Creature("BasicPuff", kX + 10.0f * i, kY, kTaskForage));
    GMonster* hyena = Hyena(kX, kY, kTaskFlakeOut);
    LeaveOnStart leaving(world, kTaskRunAway);
    // The listener is a local, so it must be unset at the end of the test.
    world.SetStarterListener(&leaving);

    world.RunThreatPass();
    // Each ran once and left; the hyena found nobody left to chase.
    std::vector<GObject*> runners;
    for (const GStarterCall& call : leaving.calls) {
        EXPECT_EQ(call.kind, kTaskRunAway);
        runners.push_back(call.subject);
    }
    // Each puff ran exactly once, in the order they were made, although each left the world during
    // its own call.
    EXPECT_EQ(runners, std::vector<GObject*>(puffs.begin(), puffs.end()));
    EXPECT_TRUE(world.GetCreatures().empty());
    // The hyena's prey search, after all four left, found no creature to take.
    EXPECT_EQ(hyena->GetPrey(), nullptr);
    world.SetStarterListener(nullptr);
}

}  // namespace
}  // namespace worldtest
