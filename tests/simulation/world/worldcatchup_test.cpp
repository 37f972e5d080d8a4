// The catch-up on a new game of the game's data (world driver, fake clock): where each pass puts
// the clock, the step count, the progress the loading window reads, and the end in its order
// (the message line, the save, the sounds, the tutorial, the parked infection and selection, the
// ark full).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/worldpass.h"
#include "../testobjects.h"
#include "worldcatchup_support.h"

namespace {

using catchuptest::RunCatchUp;
using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;

// Driver options with every tutorial flag set; the fixture's driver, and so every test below, is
// built from them.
WorldDriverOptions Finished() {
    WorldDriverOptions options;
    options.allTutorialFlags = true;
    return options;
}

// Each test gets its own driver and world, one tick into a new game, so rows and tests do not
// share a clock or a schedule.
class CatchUpTest : public ::testing::Test {
protected:
    // A tick first: a new game's tribe has no tasks yet, and a catch-up without any jumps.
    CatchUpTest() : driver(Finished()), world(driver.World()) { driver.Tick(); }

    // Counts the "QueueTutorialEvent 1" lines the driver has recorded; the tests read the change
    // across a pass as the number of ticks that pass ran.
    int Ticks() { return driver.Messages().Count("QueueTutorialEvent 1"); }
    // The tasks of the tribe cancelled, then one task of the first creature ending at endTime.
    GCreature* OneTaskEndingAt(uint32_t endTime) {
        // Cancelling every creature's tasks first leaves the schedule empty, as the next line
        // checks, so the single task added after it alone decides where the next pass ticks.
        for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
            world.CancelTasks(creature.get());
        EXPECT_EQ(world.GetSchedule().GetTaskCount(), 0u);
        GCreature* first = world.GetCreatures().front().get();
        simtest::AddTask(world.GetSchedule(), first, nullptr, endTime, kTaskRest);
        return first;
    }

    // Declared before world: world is bound to driver.World() in the constructor's initializer
    // list, and members are initialized in declaration order.
    WorldDriver driver;
    GWorld& world;
};

// The rows fit a step count of the span divided by 300 with a floor of 10: 3300/300 = 11, 6000/300
// = 20, 604800/300 = 2016, and every span up to 3000 gives 10.
TEST_F(CatchUpTest, BeginningSilencesTheSoundsAndSetsTheStepCountBySpan) {
    world.GetPlay().currentTime = 5000;
    const struct {
        uint32_t span;
        int steps;
    } kRows[] = {{0, 10}, {1000, 10}, {3000, 10}, {3300, 11}, {6000, 20}, {604800, 2016}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.span);
        // Both values are set again on each row because BeginCatchUp clears them; otherwise every
        // row after the first would pass without testing anything.
        driver.Sounds().enabled = true;
        world.GetPlay().pendingInfection = 3;
        world.BeginCatchUp(5000 + row.span);
        const GWorldPlay& play = world.GetPlay();
        EXPECT_EQ(play.worldState, GWorldPlay::kCatchingUp);
        EXPECT_TRUE(play.simulating);
        EXPECT_EQ(play.catchUpStart, 5000u);
        EXPECT_EQ(play.catchUpTarget, 5000 + row.span);
        EXPECT_EQ(play.catchUpSpan, row.span);
        EXPECT_EQ(play.pendingInfection, 0);
        EXPECT_EQ(play.stepCount, row.steps);
        EXPECT_FALSE(driver.Sounds().enabled);
    }
}

// With no creatures left, the first pass reaches the target at once and runs no tick, which is why
// the tick count stays the same.
TEST_F(CatchUpTest, WithoutCreaturesTheFirstPassJumpsToTheTarget) {
    for (GCreature* creature : worldpass::ListCopy(world.GetCreatures()))
        world.QueueForDeletion(creature);
    const uint32_t start = world.GetPlay().currentTime;
    world.BeginCatchUp(start + 100);
    const int ticks = Ticks();
    EXPECT_TRUE(world.CatchUpStep(10));
    EXPECT_EQ(world.GetPlay().currentTime, start + 100);
    EXPECT_EQ(Ticks(), ticks);
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
}

// The rows trace the jump rule. With 5000 left, a pass ticks no sooner than 20 on, or at a later
// task end. With 3000 left, it ticks at the task end itself. A task ending now keeps the clock
// where it is, and a task end in the past moves it one tick.
TEST_F(CatchUpTest, EachPassTicksAtTheNextTaskEndWithTheJumpRule) {
    const uint32_t now = 1000;
    const struct {
        const char* what;
        uint32_t left;
        int64_t endOffset;  // of the one task, from now
        uint32_t tickAt;
    } kRows[] = {
        {"an hour and more left: at least 20 ticks on", 5000, 3, now + 20},
        {"an hour and more left, a task ending later", 5000, 50, now + 50},
        {"less left: the task end itself", 3000, 3, now + 3},
        {"a task ending now: the clock stays", 3000, 0, now},
        {"a task end in the past: one tick on", 3000, -5, now + 1},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        world.GetPlay().currentTime = now;
        // The offset is added in 64 bits before the cast, so the past row's -5 gives 995, not a
        // wrapped time.
        GCreature* first = OneTaskEndingAt(static_cast<uint32_t>(now + row.endOffset));
        const float age = first->GetAge();
        world.BeginCatchUp(now + row.left);
        const int ticks = Ticks();
        const uint64_t completed = world.GetSchedule().GetCompletedCount();
        EXPECT_FALSE(world.CatchUpStep(1));
        EXPECT_EQ(Ticks(), ticks + 1);
        EXPECT_EQ(world.GetPlay().currentTime, row.tickAt);
        // A task that ends at or before the tick is completed by that pass, so the completed count
        // rises by exactly one.
        if (row.endOffset <= 0) {
            EXPECT_EQ(world.GetSchedule().GetCompletedCount(), completed + 1);
        }
        // A pass that leaves the clock in place still runs one tick. A year in ticks is yearLength
        // divided by the speed value, and one tick adds its inverse to the age.
        if (row.tickAt == now) {
            // The tick counted one: the tribe aged by one tick.
            const float year =
                static_cast<float>(world.GetGlobalData().yearLength) / world.GetSpeedValue();
            EXPECT_FLOAT_EQ(first->GetAge(), 1.0f / year + age);
        }
    }
}

// A tribe whose schedule is empty lives through more than an hour left 20 ticks a pass; only the
// last hour is let go in one jump.
TEST_F(CatchUpTest, ATribeWithoutTasksLivesThroughALongAbsence) {
    // These rows set the boundary: 3601 left still ticks 20 on and does not end, while exactly
    // 3600 left jumps to the target in one pass without a tick.
    const uint32_t now = 1000;
    const struct {
        uint32_t left;
        bool ended;
        uint32_t clockAfter;
    } kRows[] = {{5000, false, now + 20}, {3601, false, now + 20}, {3600, true, now + 3600}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.left);
        world.GetPlay().currentTime = now;
        for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
            world.CancelTasks(creature.get());
        ASSERT_EQ(world.GetSchedule().GetTaskCount(), 0u);
        world.BeginCatchUp(now + row.left);
        const int ticks = Ticks();
        EXPECT_EQ(world.CatchUpStep(1), row.ended);
        EXPECT_EQ(world.GetPlay().currentTime, row.clockAfter);
        EXPECT_EQ(Ticks(), row.ended ? ticks : ticks + 1);
    }
}

// The clock starts 5000 ticks before its last value, so the target kLast sits at the very top of
// the uint32 range.
TEST_F(CatchUpTest, ATargetAtTheEndOfTheClockDoesNotWrap) {
    constexpr uint32_t kLast = 0xFFFFFFFFu;
    GWorldPlay& play = world.GetPlay();
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
        world.CancelTasks(creature.get());
    play.currentTime = kLast - 5000;
    play.lastCycleTime = play.currentTime;
    play.lastPeriodicTime = play.currentTime;
    // Work that ends now and then, the last just before the end of the clock.
    uint32_t end = play.currentTime;
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
        simtest::AddTask(world.GetSchedule(), creature.get(), nullptr, end += 1200, kTaskRest);
    // A task started at the end of the clock ends at its last tick, not at a wrapped time.
    GCreature* late = world.GetCreatures().front().get();
    // The check runs at kLast - 3; the clock is restored to now afterwards so the catch-up starts
    // from kLast - 5000 again.
    world.CancelTasks(late);
    const uint32_t now = play.currentTime;
    play.currentTime = kLast - 3;
    ASSERT_TRUE(world.StartTask(kTaskRest, late, nullptr));
    EXPECT_EQ(late->GetTask()->GetEndTime(), kLast);
    world.CancelTasks(late);
    play.currentTime = now;
    simtest::AddTask(world.GetSchedule(), late, nullptr, end += 1200, kTaskRest);

    world.BeginCatchUp(kLast);
    // 5000/300 is 16.67, and the step count is 16, so the division rounds down.
    EXPECT_EQ(play.catchUpSpan, 5000u);
    EXPECT_EQ(play.stepCount, 16);
    uint32_t last = play.currentTime;
    // The clock must never drop between passes; a wrap past kLast would show up as a drop.
    while (!world.CatchUpStep(1)) {
        ASSERT_GE(play.currentTime, last);
        last = play.currentTime;
    }
    EXPECT_EQ(play.currentTime, kLast);
    EXPECT_EQ(play.worldState, GWorldPlay::kRunning);
}

// Progress is 0.5 plus half the share of the span covered. A pass that leaves the clock 1000 past
// start reads 0.5 + 1000/5000 × 0.5 = 0.6.
TEST_F(CatchUpTest, ProgressRisesFromHalfToWholeAndTheEndSavesOnce) {
    const uint32_t start = world.GetPlay().currentTime;
    const uint32_t target = start + 5000;
    // Work that ends every thousand ticks.
    uint32_t end = start;
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures()) {
        world.CancelTasks(creature.get());
        simtest::AddTask(world.GetSchedule(), creature.get(), nullptr, end += 1000, kTaskRest);
    }
    world.BeginCatchUp(target);
    // Starting at 0.5 makes the first pass prove that progress is already above half.
    float last = 0.5f;
    for (int step = 0; step < 4; ++step) {
        ASSERT_FALSE(world.CatchUpStep(1));
        const GWorldPlay& play = world.GetPlay();
        const float expected =
            (static_cast<float>(play.currentTime) - static_cast<float>(start)) / 5000.0f * 0.5f +
            0.5f;
        EXPECT_FLOAT_EQ(play.progress, expected);
        EXPECT_GT(play.progress, last);
        EXPECT_LT(play.progress, 1.0f);
        last = play.progress;
    }
    // Saves are counted just before the rest of the catch-up, so exactly one more "SaveGame" means
    // the end saved once.
    const int saves = driver.Messages().Count("SaveGame");
    RunCatchUp(world);
    EXPECT_EQ(world.GetPlay().currentTime, target);
    EXPECT_EQ(world.GetPlay().lastAutoSaveTime, target);
    EXPECT_EQ(driver.Messages().Count("SaveGame"), saves + 1);
    EXPECT_FALSE(world.GetPlay().simulating);
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
    EXPECT_FLOAT_EQ(world.GetPlay().progress, 1.0f);
    EXPECT_TRUE(driver.Problem().empty()) << driver.Problem();
}

// The message listener and the sound scheme write into one journal.
class Journal {
public:
    // Message calls are recorded as short lines in the shared journal, so their order relative to
    // the sound calls is kept.
    class Messages : public testing_support::RecordingMessages {
    public:
        explicit Messages(std::vector<std::string>& journal) : mJournal(journal) {}
        void ShowMessage(const str& text) override { Note("ShowMessage " + Text(text)); }
        void QueueTutorialEvent(int id) override { Note("Queue " + std::to_string(id)); }
        void SaveGame() override { Note("SaveGame"); }
        void ShowArkFullScene() override { Note("ShowArkFullScene"); }

    private:
        static std::string Text(const str& text) { return text.c_str(); }
        void Note(const std::string& line) { mJournal.push_back(line); }
        std::vector<std::string>& mJournal;
    };
    class Sounds : public testing_support::RecordingSounds {
    public:
        explicit Sounds(std::vector<std::string>& journal) : mJournal(journal) {}
        // The end's own sounds: the water fall and the ark full (the tasks it starts play
        // theirs).
        void PlayEvent(GObject*, float, float, int event, int) override {
            if (event == 58 || event == 60) mJournal.push_back("Play " + std::to_string(event));
        }
        void Update() override { mJournal.push_back("Update"); }
        // Besides noting the call, it keeps the inherited enabled field in step with it.
        void SetEnabled(bool on) override {
            enabled = on;
            mJournal.push_back(on ? "Enable" : "Disable");
        }

    private:
        std::vector<std::string>& mJournal;
    };

    // Declared before messages and sounds, which hold references to it, so it is constructed
    // first.
    std::vector<std::string> lines;
    Messages messages{lines};
    Sounds sounds{lines};
};

// The ark's build resources are zeroed so the ark counts as full at the end. pendingInfection is
// set after BeginCatchUp because BeginCatchUp clears it.
TEST_F(CatchUpTest, TheEndRunsItsStepsInOrder) {
    Journal journal;
    world.SetViews(&driver.Manager(), &journal.messages);
    GLocation* ark = world.GetPlace(GWorld::kArk);
    ASSERT_NE(ark, nullptr);
    for (GResourceRecord& record : ark->GetLocationData()->resources)
        if (record.type == kResourceBuild) record.quantity = 0;
    world.GetGlobalData().currentTutorialEvent = 13;
    world.BeginCatchUp(world.GetPlay().currentTime + 200);
    world.GetPlay().pendingInfection = 1;
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
        creature->SetDisease(0);
    bool ended = false;
    // The journal is cleared before each pass, so only the final pass's lines remain for the
    // comparison.
    while (!ended) {
        journal.lines.clear();
        ended = world.CatchUpStep(1);
    }
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"ShowMessage ", "SaveGame", "Enable", "Play 58", "Update",
                                        "Queue 12",  // the tutorial resumed
                                        "Queue 25",  // the parked infection
                                        "SaveGame",  // the ark full's history record
                                        "Play 60", "ShowArkFullScene"}));
    const GWorldPlay& play = world.GetPlay();
    EXPECT_EQ(play.worldState, GWorldPlay::kRunning);
    EXPECT_EQ(play.pendingInfection, 0);
    EXPECT_TRUE(play.gameOverPending);
    EXPECT_TRUE(world.IsEventSet(30));
    ASSERT_FALSE(world.GetEvents().empty());
    EXPECT_EQ(world.GetEvents().back().eventId, 30);
    // The infected creature was parked (and then cured with the tribe as the ark is full).
    EXPECT_GE(play.parkedA, 0);
    // The views are reset to the driver's own objects because the journal is destroyed when the
    // test returns, while the world lives on in the fixture.
    world.SetViews(&driver.Manager(), &driver.Messages());
}

// A parked index is kept only while it names a sick creature of the tribe; a healthy creature, or
// index 40 past the tribe, resets all three fields to -1, and -1 for both is kept.
TEST_F(CatchUpTest, ParkedWordsMustNameASickCreature) {
    const struct {
        const char* what;
        int16_t a;
        int16_t b;
        bool sick;
        bool kept;
    } kRows[] = {
        {"a healthy creature", 0, -1, false, false},
        {"a sick creature", 0, -1, true, true},
        {"a sick creature as the second", -1, 0, true, true},
        {"past the tribe", 40, -1, true, false},
        {"none", -1, -1, false, true},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        GCreature* first = world.GetCreatures().front().get();
        for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
            creature->SetDisease(0);
        first->SetDisease(row.sick ? 3 : 0);
        // A target equal to the clock gives a zero span, so the first pass must end the catch-up.
        world.BeginCatchUp(world.GetPlay().currentTime);
        GWorldPlay& play = world.GetPlay();
        // The parked fields are written after BeginCatchUp, so only the end's check can change
        // them.
        play.parkedA = row.a;
        play.parkedCountdown = 30;
        play.parkedB = row.b;
        ASSERT_TRUE(world.CatchUpStep(1));
        EXPECT_EQ(play.parkedA, row.kept ? row.a : -1);
        EXPECT_EQ(play.parkedCountdown, row.kept ? 30 : -1);
        EXPECT_EQ(play.parkedB, row.kept ? row.b : -1);
    }
}

// The first half has build resources left at the ark, so the end neither sets event 30 nor marks
// game over.
TEST_F(CatchUpTest, AnArkWithWorkLeftOrAlreadyFullEndsNothing) {
    GLocation* ark = world.GetPlace(GWorld::kArk);
    ASSERT_NE(ark, nullptr);
    ASSERT_GE(ark->GetResourceQuantity(kResourceBuild), 1);
    world.BeginCatchUp(world.GetPlay().currentTime);
    ASSERT_TRUE(world.CatchUpStep(1));
    EXPECT_FALSE(world.GetPlay().gameOverPending);
    EXPECT_FALSE(world.IsEventSet(30));

    for (GResourceRecord& record : ark->GetLocationData()->resources)
        if (record.type == kResourceBuild) record.quantity = 0;
    // The second half has the ark full but event 30 already set, so no new event record is added
    // and game over stays unmarked.
    world.GetGlobalData().SetEvent(30, true);
    const size_t records = world.GetEvents().size();
    world.BeginCatchUp(world.GetPlay().currentTime);
    ASSERT_TRUE(world.CatchUpStep(1));
    EXPECT_FALSE(world.GetPlay().gameOverPending);
    EXPECT_EQ(world.GetEvents().size(), records);
}

TEST_F(CatchUpTest, AnHourOfTheTribeEndsAtTheTargetWithEveryoneOnTheGround) {
    const uint32_t target = world.GetPlay().currentTime + 3600;
    world.BeginCatchUp(target);
    const int ticks = Ticks();
    const int passes = RunCatchUp(world);
    EXPECT_EQ(world.GetPlay().currentTime, target);
    // Far fewer ticks than seconds.
    EXPECT_LT(Ticks() - ticks, 3600);
    // Every pass but the last runs one tick; the last lets the final stretch go in one jump
    // without a tick.
    EXPECT_EQ(Ticks() - ticks, passes - 1);
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures()) {
        const GVWorldObject* view = creature->GetView();
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(driver.Manager().IsWalkable(view->GetX(), view->GetY()))
            << creature->GetNickName().c_str();
    }
    // Fifty more ordinary ticks must run cleanly after the catch-up, proving the world was left
    // playable.
    EXPECT_TRUE(driver.Ticks(50)) << driver.Problem();
}

}  // namespace
