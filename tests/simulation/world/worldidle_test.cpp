// The idle pass on small worlds: the sick are sent to the hospital grounds through the kind-14
// starter itself, the healthy flake out unless a doctor is coming or a task names them, and idle
// monsters flake out while the tutorial's hyena is shown.
#include <gtest/gtest.h>

#include <vector>

#include "simulation/taskkind.h"
#include "../testobjects.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

// Fixture for the idle pass. SetUp defines the puff creature, the hospital and the hyena, but
// views come only from WithViews, so tests that skip it run on creatures without a view or a
// position.
class IdleTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        DefineCreature("BasicPuff");
        DefineLocation("Hospital");
        DefineHyena();
    }
    // UseViews comes before the hospital is made so it gets a view at (1900, 1700); BindLocations
    // then lets the pass find it as the target of the sick.
    void WithViews() {
        UseViews();
        hospital = MakeLocation("Hospital", 1900, 1700);
        world.BindLocations();
    }
    // Positioning is skipped when the creature has no view, as in tests that never call WithViews.
    GCreature* Creature(float x, float y) {
        GCreature* creature = MakeCreature("BasicPuff");
        if (creature->GetView() != nullptr) creature->GetView()->SetPosition(x, y);
        return creature;
    }

    GLocation* hospital = nullptr;
};

TEST_F(IdleTest, TheSickAreSentToTheHospitalGrounds) {
    struct Row {
        const char* name;
        int disease;
        float x;
        float y;
        bool sent;
    };
    // Worked edges around the hospital at (1900, 1700): x 1688 is sent but x 1689 is not, and y
    // 1792 is sent but y 1791 is not. Disease 1 is never sent, even far away.
    const std::vector<Row> rows = {
        {"sick, far from the hospital", 3, 500.0f, 500.0f, true},
        {"sick, just left of the grounds", 2, 1688.0f, 1700.0f, true},
        {"sick, just below them", 4, 1900.0f, 1792.0f, true},
        {"sick, on the grounds' corner", 3, 1689.0f, 1570.0f, false},
        {"sick, on the far corner", 3, 2150.0f, 1791.0f, false},
        {"with the harmless disease", 1, 500.0f, 500.0f, false},
    };
    WithViews();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GCreature* creature = Creature(row.x, row.y);
        creature->SetDisease(row.disease);
        // Cleared per row so only this row's pass is counted.
        starters.calls.clear();
        sounds.played.clear();
        world.RunIdlePass();
        if (row.sent) {
            ASSERT_EQ(starters.calls.size(), 1u);
            const GStarterCall& call = starters.calls.front();
            EXPECT_EQ(call.starter, GStarter::kTreatment);
            EXPECT_EQ(call.kind, kTaskGoToHospital);
            EXPECT_EQ(call.subject, creature);
            EXPECT_EQ(call.object, hospital);
            // The hospital call is expected undispatched, unlike the flake-out call in the healthy
            // test.
            EXPECT_FALSE(call.dispatched);
        } else {
            EXPECT_TRUE(starters.calls.empty());
        }
        EXPECT_TRUE(sounds.played.empty());
        // Removing the creature keeps the next row's pass to one sick creature.
        world.QueueForDeletion(creature);
    }
}

// Without a view there is no position to judge, so even a sick creature gets no call.
TEST_F(IdleTest, ASickCreatureWithoutAViewStaysWhereItIs) {
    MakeCreature("BasicPuff")->SetDisease(3);
    starters.calls.clear();
    world.RunIdlePass();
    EXPECT_TRUE(starters.calls.empty());
}

TEST_F(IdleTest, TheHealthyIdleFlakeOut) {
    GCreature* idle = MakeCreature("BasicPuff");
    GCreature* patient = MakeCreature("BasicPuff");
    GCreature* doctor = MakeCreature("BasicPuff");
    GCreature* busy = MakeCreature("BasicPuff");
    GCreature* named = MakeCreature("BasicPuff");
    // The patient is excluded because a doctor has it as a remembered target and holds a doctor
    // task. The named creature is excluded because the busy creature's task names it. Only the
    // idle creature is left to flake out.
    doctor->RememberTaskTargets(kTaskDoctor, patient, nullptr);
    simtest::AddTask(world.GetSchedule(), doctor, nullptr, 100000, kTaskDoctor);
    simtest::AddTask(world.GetSchedule(), busy, named, 100000, kTaskBreed);
    // Only the schedule names it: it has no task of its own.
    named->SetTask(nullptr);
    starters.calls.clear();

    world.RunIdlePass();
    ASSERT_EQ(starters.calls.size(), 1u);
    const GStarterCall& call = starters.calls.front();
    EXPECT_EQ(call.subject, idle);
    EXPECT_EQ(call.kind, kTaskFlakeOut);
    EXPECT_EQ(call.object, nullptr);
    EXPECT_TRUE(call.dispatched);
}

TEST_F(IdleTest, IdleMonstersFlakeOutWhileTheTutorialHyenaIsShown) {
    GMonster* idle = MakeHyena();
    GMonster* busy = MakeHyena();
    simtest::AddTask(world.GetSchedule(), busy, nullptr, 100000, kTaskGoToTarget);
    starters.calls.clear();
    world.RunIdlePass();
    // Tutorial flag 21 is unset, so neither hyena gets a call.
    EXPECT_TRUE(starters.calls.empty());

    // With the flag set, only the hyena without a task flakes out, through the monster starter.
    world.GetGlobalData().SetTutorialEventFlag(21, true);
    world.RunIdlePass();
    ASSERT_EQ(starters.calls.size(), 1u);
    EXPECT_EQ(starters.calls.front().subject, idle);
    EXPECT_EQ(starters.calls.front().kind, kTaskFlakeOut);
    EXPECT_EQ(starters.calls.front().starter, GStarter::kMonster);
}

TEST_F(IdleTest, TheTickRunsThePassEveryTick) {
    GCreature* idle = MakeCreature("BasicPuff");
    starters.calls.clear();
    world.Update(1);
    world.Update(2);
    // Each Update runs the pass once, so the idle creature gets one flake-out per tick.
    EXPECT_EQ(starters.Kinds(idle), (std::vector<int>{kTaskFlakeOut, kTaskFlakeOut}));
}

TEST_F(IdleTest, CreaturesThatLeaveInThePassUpsetNobody) {
    std::vector<GObject*> tribe;
    for (int i = 0; i < 4; ++i)
        tribe.push_back(MakeCreature("BasicPuff"));
    // Flaking out takes each away at once.
    struct Leaving : GStarterListener {
        explicit Leaving(GWorld& world) : world(world) {}
        void OnStarterCalled(const GStarterCall& call) override {
            subjects.push_back(call.subject);
            world.QueueForDeletion(call.subject);
        }
        GWorld& world;
        std::vector<GObject*> subjects;
    } leaving(world);
    world.SetStarterListener(&leaving);
    world.RunIdlePass();
    // All four are still visited, in creation order, despite the deletions made during the pass.
    EXPECT_EQ(leaving.subjects, tribe);
    // The queued deletions have already taken effect when the pass returns.
    EXPECT_TRUE(world.GetCreatures().empty());
    // Detached before the local listener goes out of scope.
    world.SetStarterListener(nullptr);
}

}  // namespace
}  // namespace worldtest
