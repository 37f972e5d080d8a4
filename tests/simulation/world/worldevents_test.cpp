// World events on a small world: an event handled once with the idle pass after it, the
// piranhas derived from the tank, the snow and the piranhas undone during catch-up, the
// game-over record, the tutorial's delayed events, the item produced last, infections and the
// ark full.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "simulation/itemkind.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

// Fixture for world events: a small world with three creature kinds and the hyena monster defined,
// and views in use.
class EventsTest : public SmallWorld {
protected:
    // Three kinds let the infection tests mix creatures that are passed over with puffs that are
    // not. Views let the tutorial hyena get a view whose position and destination can be checked.
    void SetUp() override {
        SmallWorld::SetUp();
        DefineCreature("BasicPuff");
        DefineCreature("BasicZebra", "Zebra");
        DefineCreature("Spotted", "Hyena");
        DefineHyena();
        UseViews();
    }
    void TearDown() override {
        // The tasks the test made go before the world: nobody keeps them.
        for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
            creature->SetTask(nullptr);
        for (const std::unique_ptr<GMonster>& monster : world.GetMonsters())
            monster->SetTask(nullptr);
        // Every creature and monster has cleared its task pointer before the base teardown runs.
        // None of them is left pointing at a task that mTasks frees with the fixture.
        SmallWorld::TearDown();
    }

    // MakeCreature starts a flake-out for the new creature, and CancelTasks drops it. The creature
    // is left with no task, so an idle pass after an event shows up as a fresh start call for it.
    GCreature* Idle(const char* fullName = "BasicPuff") {
        GCreature* creature = MakeCreature(fullName, 600, 600);
        world.CancelTasks(creature);
        return creature;
    }
    // The object's current task is of the kind (a task of the test's, outside the schedule).
    void GiveTask(GObject* subject, int kind) {
        auto data = std::make_unique<GTaskData>();
        data->subject = subject;
        auto task = std::make_unique<GScheduleTask>();
        task->Init(std::move(data), subject, nullptr, 0, 1, kind, 0);
        // The task never enters the world's schedule. The subject holds a raw pointer while mTasks
        // owns the task, which is why TearDown clears the pointer first.
        subject->SetTask(task.get());
        mTasks.push_back(std::move(task));
    }
    // Ids of the world's history records in the order they were added, so a whole sequence can be
    // compared at once.
    std::vector<int> History() {
        std::vector<int> ids;
        for (const GEventRecord& record : world.GetEvents())
            ids.push_back(record.eventId);
        return ids;
    }
    // Only the flag is read. A flag can be set without any history record, as the derived piranha
    // flag 16 shows.
    bool Has(int event) { return world.IsEventSet(event); }

private:
    // Keeps every task made by GiveTask alive for the fixture's lifetime.
    std::vector<std::unique_ptr<GScheduleTask>> mTasks;
};

TEST_F(EventsTest, AnEventIsHandledOnceAndTheTribeHearsOfItAtOnce) {
    GCreature* puff = Idle();
    // Drops the start call that creation recorded, so only calls caused by the event are counted.
    starters.calls.clear();
    world.FireWorldEvent(12);
    EXPECT_TRUE(Has(12));
    EXPECT_EQ(History(), (std::vector<int>{12}));
    EXPECT_EQ(starters.Kinds(puff), (std::vector<int>{kTaskFlakeOut}));

    // Set already, or nothing at all: no idle pass, no record.
    world.CancelTasks(puff);
    // The puff is taskless again, so another idle pass would append a second flake-out to its
    // kinds. The unchanged list shows that neither a repeated id nor 0 runs one.
    world.FireWorldEvent(12);
    world.FireWorldEvent(0);
    EXPECT_EQ(starters.Kinds(puff), (std::vector<int>{kTaskFlakeOut}));
    EXPECT_EQ(History(), (std::vector<int>{12}));
}

TEST_F(EventsTest, ASetTankStillBringsThePiranhas) {
    Idle();
    // The tank flag 2 is set by hand, so firing 2 counts as already set and adds no record. The
    // piranha flag 16 is still derived from the tank flag.
    world.GetGlobalData().SetEvent(2, true);
    world.FireWorldEvent(2);
    EXPECT_TRUE(Has(16));
    // Piranhas are never recorded in the history, and the repeated 2 is not recorded either.
    EXPECT_TRUE(History().empty());
}

TEST_F(EventsTest, IdsWithoutAFlagChangeNothing) {
    GCreature* puff = Idle();
    starters.calls.clear();
    // None of these ids has a flag. Firing any of them sets nothing, starts no task and adds no
    // record.
    for (int id : {-1, 56, 70000}) {
        world.FireWorldEvent(id);
        EXPECT_FALSE(Has(id));
    }
    EXPECT_TRUE(starters.Kinds(puff).empty());
    EXPECT_TRUE(History().empty());
}

TEST_F(EventsTest, CatchUpUndoesTheSnowMeltAndThePiranhas) {
    Idle();
    // In catch-up mode the snow event and the piranhas derived from the tank are both held back.
    world.GetPlay().simulating = true;
    world.FireWorldEvent(5);
    EXPECT_FALSE(Has(5));
    // Besides its flag, the snow event leaves the world's global event at 0 while simulating.
    EXPECT_EQ(world.GetPlay().globalEvent, 0);
    // The tank event itself is kept and recorded during catch-up; only its derived piranha flag
    // stays off.
    world.FireWorldEvent(2);
    EXPECT_TRUE(Has(2));
    EXPECT_FALSE(Has(16));
    EXPECT_EQ(History(), (std::vector<int>{2}));

    // Once the world runs again the derived check brings the piranhas back.
    world.GetPlay().simulating = false;
    // Id 0 adds no flag or record but still runs the derived check, which now sets flag 16 from
    // the tank flag.
    world.FireWorldEvent(0);
    EXPECT_TRUE(Has(16));
    world.FireWorldEvent(5);
    EXPECT_TRUE(Has(5));
    // Outside catch-up the snow event starts the world's global event 43 with a timer of 900.
    EXPECT_EQ(world.GetPlay().globalEvent, 43);
    EXPECT_EQ(world.GetPlay().globalTimer, 900);
}

TEST_F(EventsTest, TheGameOverRecordCountsTheRestAsSeen) {
    Idle();
    world.FireWorldEvent(12);
    world.FireWorldEvent(3);
    world.QueueForDeletion(world.GetCreatures()[0].get());
    world.AddGameOverEvent();
    // The two records added before the game-over one are counted as viewed; the new game-over
    // record is not among them.
    EXPECT_EQ(world.GetViewedWorldEventsCount(), 2);
    // The game-over record carries id 54 and is appended after the earlier events.
    ASSERT_EQ(History(), (std::vector<int>{12, 3, 54}));
    const GEventRecord& last = world.GetEvents().back();
    // Its title and text are the strings that str gives for the game-over keys, and its flag is 1.
    EXPECT_EQ(last.name, str("gameover_title_str"));
    EXPECT_EQ(last.text, str("gameover_default_str"));
    EXPECT_EQ(last.flag, 1);
}

TEST_F(EventsTest, TutorialEventsRunNowOrWhenTheirTimerRunsOut) {
    // With a delay of 0 the event is queued at once and the timer stays 0.
    world.SetTutorialEvent(0, 12);
    EXPECT_EQ(messages.Count("QueueTutorialEvent 12"), 1);
    EXPECT_EQ(world.GetPlay().tutorialTimer, 0);

    // With a delay of 3 the event is stored and nothing is queued yet. The updates at ticks 1 and
    // 2 still queue nothing; the update at 3 queues it and clears the stored event back to 0.
    world.SetTutorialEvent(3, 9);
    EXPECT_EQ(world.GetPlay().tutorialEvent, 9);
    for (uint32_t tick = 1; tick <= 2; ++tick)
        world.Update(tick);
    EXPECT_EQ(messages.Count("QueueTutorialEvent 9"), 0);
    world.Update(3);
    EXPECT_EQ(messages.Count("QueueTutorialEvent 9"), 1);
    EXPECT_EQ(world.GetPlay().tutorialEvent, 0);

    // 32 brings the tutorial hyena out of its pit instead.
    DefineLocation("Hyena Pit");
    MakeLocation("Hyena Pit", 300, 300);
    world.BindLocations();
    // With the cap at 3, event 32 makes exactly one hyena.
    world.GetGlobalData().monstersMaxCount = 3;
    world.SetTutorialEvent(0, 32);
    ASSERT_EQ(world.GetMonsters().size(), 1u);
    // Event 32 queues tutorial event 21 in its place and never queues itself.
    EXPECT_EQ(messages.Count("QueueTutorialEvent 21"), 1);
    EXPECT_EQ(messages.Count("QueueTutorialEvent 32"), 0);
    const auto* view = static_cast<const GVWorldCreature*>(world.GetMonsters()[0]->GetView());
    ASSERT_NE(view, nullptr);
    // The hyena's view starts at (1520, 150) and heads for (1320, 330), not at the pit's own point
    // (300, 300).
    EXPECT_EQ(Point(view->GetPosition()), Point(1520, 150));
    EXPECT_EQ(Point(view->GetDestination()), Point(1320, 330));
}

TEST_F(EventsTest, TheItemProducedLastRaisesItsEventOnce) {
    Idle();
    // Each producible item with the world event its production raises.
    const struct {
        int item;
        int event;
    } rows[] = {{kItemTomahawk, 6}, {kItemShovel, 7}, {kItemHammer, 14}, {kItemNail, 15}};
    for (const auto& row : rows) {
        // Each item is flushed twice. The first flush raises the event and the second finds the
        // flag set, so the history ends with exactly four ids.
        for (int time = 0; time < 2; ++time) {
            world.GetPlay().lastProduct = row.item;
            world.FlushProductEvent();
            // Every flush clears lastProduct to 0, whether or not it raised anything.
            EXPECT_EQ(world.GetPlay().lastProduct, 0);
        }
        EXPECT_TRUE(Has(row.event)) << row.item;
    }
    EXPECT_EQ(History(), (std::vector<int>{6, 7, 14, 15}));

    // A stick is no world event: the tutorial hears of it from its maker (worldcompletion).
    for (int item : {kItemStick, kItemFertilizer}) {
        world.GetPlay().lastProduct = item;
        world.FlushProductEvent();
        EXPECT_EQ(world.GetPlay().tutorialEvent, 0);
        EXPECT_EQ(world.GetPlay().lastProduct, 0);
    }
    EXPECT_EQ(History().size(), 4u);
}

// --- Infections.

TEST_F(EventsTest, NoOneToInfectChangesNothing) {
    // The puff is ill already, and the zebra and the spotted creature are healthy but are passed
    // over. No creature is left to infect.
    GCreature* sick = Idle();
    sick->SetDisease(3);
    Idle("BasicZebra");
    Idle("Spotted");
    // With no candidate, diseases, the tutorial queue, the parking countdown (-1) and flag 43 all
    // stay as they were.
    world.InfectCreature(2, true);
    EXPECT_EQ(sick->GetDisease(), 3);
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
        if (creature.get() != sick) {
            EXPECT_EQ(creature->GetDisease(), 0);
        }
    EXPECT_EQ(messages.Count("QueueTutorialEvent 25"), 0);
    EXPECT_EQ(world.GetPlay().parkedCountdown, -1);
    EXPECT_FALSE(Has(43));
}

TEST_F(EventsTest, TheFirstHealthyCreatureIsInfectedAndParked) {
    // Each disease number with the flag it raises; disease 1 raises none.
    const struct {
        int disease;
        int event;
    } rows[] = {{1, 0}, {2, 43}, {3, 44}, {4, 25}, {5, 45}};
    // The zebra is made first and is passed over, so each new puff, always the last creature, is
    // the one infected.
    Idle("BasicZebra");
    for (const auto& row : rows) {
        // Earlier puffs are ill already, so the newest puff is the first healthy one.
        GCreature* puff = Idle();
        world.InfectCreature(row.disease, true);
        EXPECT_EQ(puff->GetDisease(), row.disease);
        // parkedA holds the infected creature's index, the parking countdown restarts at 60 and
        // parkedB goes back to -1.
        EXPECT_EQ(world.GetPlay().parkedA, static_cast<int16_t>(world.GetCreatures().size() - 1));
        EXPECT_EQ(world.GetPlay().parkedCountdown, 60);
        EXPECT_EQ(world.GetPlay().parkedB, -1);
        if (row.event != 0) {
            EXPECT_TRUE(Has(row.event)) << row.disease;
        }
    }
    // Each of the five infections, made with the second argument true, queues tutorial event 25.
    // Disease 4 also sets flag 25 as its own event.
    EXPECT_EQ(messages.Count("QueueTutorialEvent 25"), 5);
    // Disease 1 records nothing; the other four record their flags in order.
    EXPECT_EQ(History(), (std::vector<int>{43, 44, 25, 45}));

    // A number that names no disease infects no one.
    GCreature* puff = Idle();
    // 0 and 6 fall outside diseases 1 to 5.
    world.InfectCreature(0, true);
    world.InfectCreature(6, true);
    EXPECT_EQ(puff->GetDisease(), 0);
}

TEST_F(EventsTest, TumrotBeforeTheHospitalIsOnlyTheSneeziesOnceKnown) {
    GCreature* first = Idle();
    GCreature* second = Idle();
    // With flag 43 set and the second argument false, disease 2 becomes disease 1 for the first
    // puff and no record is added.
    world.GetGlobalData().SetEvent(43, true);
    world.InfectCreature(2, false);
    EXPECT_EQ(first->GetDisease(), 1);
    EXPECT_TRUE(History().empty());
    // With true, the same number gives the next healthy puff disease 2.
    world.InfectCreature(2, true);
    EXPECT_EQ(second->GetDisease(), 2);
    // With the hospital built it is Tumrot again.
    world.GetGlobalData().SetEvent(3, true);
    GCreature* third = Idle();
    world.InfectCreature(2, false);
    EXPECT_EQ(third->GetDisease(), 2);
}

TEST_F(EventsTest, TheTumrotEventInfectsOutsideCatchUp) {
    GCreature* puff = Idle();
    // During catch-up, event 42 sets its flag but infects no one.
    world.GetPlay().simulating = true;
    world.FireWorldEvent(42);
    EXPECT_EQ(puff->GetDisease(), 0);
    // The flag is cleared by hand so the second firing is not taken as already set.
    world.GetGlobalData().SetEvent(42, false);
    world.GetPlay().simulating = false;
    // Outside catch-up, event 42 gives the puff disease 2, which in turn sets flag 43.
    world.FireWorldEvent(42);
    EXPECT_EQ(puff->GetDisease(), 2);
    EXPECT_TRUE(Has(43));
}

// --- The ark full.

TEST_F(EventsTest, BeforeTheArkIsFullWorkersWalkToCelebrate) {
    // A healthy forager, a breeder, a sick forager and a taskless creature; flag 30 is unset.
    GCreature* worker = Idle();
    GiveTask(worker, kTaskForage);
    GCreature* breeder = Idle();
    GiveTask(breeder, kTaskBreed);
    GCreature* sick = Idle();
    GiveTask(sick, kTaskForage);
    sick->SetDisease(2);
    GCreature* idle = Idle();
    starters.calls.clear();
    // The healthy forager's last task becomes celebrate and it starts a walk to a target. The
    // breeder and the sick one keep their tasks, the idle one gets nothing, and no ark scene is
    // shown.
    world.OnArkFull();
    EXPECT_EQ(worker->GetLastTask(), kTaskCelebrate);
    EXPECT_EQ(starters.Kinds(worker), (std::vector<int>{kTaskGoToTarget}));
    EXPECT_NE(breeder->GetTask(), nullptr);
    EXPECT_NE(sick->GetTask(), nullptr);
    EXPECT_EQ(sick->GetDisease(), 2);
    for (const GCreature* untouched : {breeder, sick, idle})
        EXPECT_TRUE(starters.Kinds(untouched).empty());
    EXPECT_EQ(messages.Count("ShowArkFullScene"), 0);
}

TEST_F(EventsTest, AFinishedStoreOrHospitalSendsTheWorkersToCelebrate) {
    for (const char* name : {"Water Tank", "Food Bin", "Hospital"}) {
        DefineLocation(name);
        GLocation* place = MakeLocation(name, 300, 300);
        world.BindLocations();
        GCreature* worker = Idle();
        GiveTask(worker, kTaskForage);
        starters.calls.clear();
        // A water tank, food bin or hospital reported with no second object sends the foraging
        // worker off exactly as the ark does before it is full.
        world.OnObjectEvent(place, nullptr);
        EXPECT_EQ(worker->GetLastTask(), kTaskCelebrate) << name;
        EXPECT_EQ(starters.Kinds(worker), (std::vector<int>{kTaskGoToTarget})) << name;
    }
}

TEST_F(EventsTest, OnceTheArkIsFullTheTribeIsCuredAndTheHyenasRunHome) {
    GCreature* sick = Idle();
    GiveTask(sick, kTaskForage);
    sick->SetDisease(4);
    GCreature* defender = Idle();
    GiveTask(defender, kTaskDefend);
    GMonster* hyena = MakeHyena(400, 400);
    GiveTask(hyena, kTaskFlakeOut);
    GMonster* leaving = MakeHyena(500, 400);
    GiveTask(leaving, kTaskRunAway);
    starters.calls.clear();

    // With flag 30 set, the sick forager is cured and starts celebrating at once, and the defender
    // is left alone. The flaking hyena starts running away, the hyena already running is not
    // restarted, and the ark scene is shown once.
    world.GetGlobalData().SetEvent(30, true);
    world.OnArkFull();
    EXPECT_EQ(sick->GetDisease(), 0);
    EXPECT_EQ(starters.Kinds(sick), (std::vector<int>{kTaskCelebrate}));
    EXPECT_TRUE(starters.Kinds(defender).empty());
    EXPECT_EQ(starters.Kinds(hyena), (std::vector<int>{kTaskRunAway}));
    EXPECT_TRUE(starters.Kinds(leaving).empty());
    EXPECT_EQ(messages.Count("ShowArkFullScene"), 1);
}

}  // namespace
}  // namespace worldtest
