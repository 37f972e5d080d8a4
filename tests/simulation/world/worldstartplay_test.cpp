// The start of play on a new game of the game's data (world driver, fake clock and calendar):
// paused, played at once, or caught up; the game's end shown again in the lent script; the
// tutorial brought back to a step it can go on from; monsters sent back to their business.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "port/system/clock.h"
#include "script/lua/lua.h"
#include "script/script.h"
#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldpass.h"
#include "../testobjects.h"
#include "worldcatchup_support.h"
#include "../worldfixture.h"

namespace {

using catchuptest::RunCatchUp;
using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;
using worldtest::Point;

// Builds driver options with allTutorialFlags taken from finished. Every test below except the
// first passes the default of true.
WorldDriverOptions StartFinished(bool finished = true) {
    WorldDriverOptions options;
    options.allTutorialFlags = finished;
    return options;
}

// Of the four rows, only the unpaused one with tutorial flag 28 set enters catch-up. Being paused,
// or lacking flag 28, keeps the world running at its saved time.
TEST(StartPlayTest, PausedPlayedAtOnceOrCaughtUp) {
    const struct {
        const char* what;
        bool paused;
        bool hyenasCame;  // tutorial flag 28
        int16_t state;
    } kRows[] = {
        {"paused", true, true, GWorldPlay::kRunning},
        {"paused in the tutorial", true, false, GWorldPlay::kRunning},
        {"in the tutorial", false, false, GWorldPlay::kRunning},
        {"after the tutorial", false, true, GWorldPlay::kCatchingUp},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        // A fresh driver for each row, so the pause preference, the flags and the clock of one row
        // cannot leak into the next.
        WorldDriver driver;
        GWorld& world = driver.World();
        world.GetGlobalData().SetTutorialEventFlag(28, row.hyenasCame);
        world.GetPrefs().SetInt("game_paused", row.paused ? 1 : 0, false);
        // Step 16 belongs to the group 15 to 17, which the tutorial table below sends back to 15.
        // That is why event 15 is the one expected to be queued.
        world.GetGlobalData().currentTutorialEvent = 16;
        const uint32_t start = world.GetPlay().currentTime;
        // The target lies 1000 ticks ahead and the fake clock moves on 5000. StartPlay is expected
        // to keep this preset target rather than derive one from the clock.
        world.GetPlay().catchUpTarget = start + 1000;
        port::control::AdvanceTime(5000);

        EXPECT_TRUE(world.StartPlay());
        const GWorldPlay& play = world.GetPlay();
        EXPECT_EQ(play.worldState, row.state);
        EXPECT_EQ(play.paused, row.paused);
        // A paused start gives a speed factor of 0 and an unpaused one 1, whichever state the
        // world enters.
        EXPECT_EQ(world.GetSpeedFactor(), row.paused ? 0.0f : 1.0f);
        EXPECT_EQ(world.GetPrefs().GetInt("game_paused", -1), row.paused ? 1 : 0);
        // The stamp is checked against the fake calendar, so it must equal CalendarTime() exactly.
        EXPECT_EQ(play.realTimeStamp, CalendarTime());
        const bool catchingUp = row.state == GWorldPlay::kCatchingUp;
        EXPECT_EQ(play.simulating, catchingUp);
        // The tutorial resumes now, or at the catch-up's end.
        EXPECT_EQ(driver.Messages().Count("QueueTutorialEvent 15"), catchingUp ? 0 : 1);
        // Without catch-up the world time must not move, even though the clock advanced.
        if (!catchingUp) {
            EXPECT_EQ(play.currentTime, start);
            continue;
        }
        EXPECT_EQ(play.catchUpTarget, start + 1000);
        EXPECT_EQ(play.stepCount, 10);
        // Drives the catch-up to its target. Only then is event 15 queued, once. After that, ten
        // ordinary ticks must run without the driver reporting a problem.
        RunCatchUp(world);
        EXPECT_EQ(world.GetPlay().currentTime, start + 1000);
        EXPECT_EQ(driver.Messages().Count("QueueTutorialEvent 15"), 1);
        EXPECT_TRUE(driver.Ticks(10)) << driver.Problem();
    }
}

// A script whose "DoModal" and "CloseWindow" note their calls.
std::vector<std::string> gScriptCalls;

// Records the first Lua argument as text next to the call's name. The log is a global because a
// registered C function takes only the Lua state.
int DoModal(lua_State* L) {
    gScriptCalls.push_back(std::string("DoModal ") + lua_tostring(L, 1));
    return 0;
}

int CloseWindow(lua_State*) {
    gScriptCalls.emplace_back("CloseWindow");
    return 0;
}

// With event 30 set, StartPlay runs the game-end dialog through the lent script, if there is one.
// Play still starts when no script is lent.
TEST(StartPlayTest, AFullArkShowsTheGamesEndInTheLentScript) {
    WorldDriver driver(StartFinished());
    GWorld& world = driver.World();
    world.GetPrefs().SetInt("game_paused", 1, false);
    // Without a script nothing runs, and play starts all the same.
    world.GetGlobalData().SetEvent(30, true);
    EXPECT_TRUE(world.StartPlay());

    TScript script;
    // Both functions are registered as globals in the script's state before the world receives it,
    // so the game-end script finds them.
    lua_register(script.GetState(), "DoModal", DoModal);
    lua_register(script.GetState(), "CloseWindow", CloseWindow);
    // The world gets a pointer to this local script, which is why it is taken back at the end
    // before the script goes out of scope.
    world.SetScript(&script);
    gScriptCalls.clear();
    EXPECT_TRUE(world.StartPlay());
    EXPECT_EQ(gScriptCalls,
              (std::vector<std::string>{"DoModal scripts/ub_game_end.lua", "CloseWindow"}));

    // Before the ark is full: nothing.
    world.GetGlobalData().SetEvent(30, false);
    // The log is cleared so the check below sees only this call's effects.
    gScriptCalls.clear();
    EXPECT_TRUE(world.StartPlay());
    EXPECT_TRUE(gScriptCalls.empty());
    world.SetScript(nullptr);
}

// A creature left running away is started idling again (the only start recorded for it), and every
// creature's view ends on walkable ground.
TEST(StartPlayTest, CreaturesAreRestoredAndTheCarriedAreResumed) {
    WorldDriver driver(StartFinished());
    GWorld& world = driver.World();
    world.GetPrefs().SetInt("game_paused", 1, false);
    GCreature* runner = world.GetCreatures().front().get();
    world.CancelTasks(runner);
    simtest::AddTask(world.GetSchedule(), runner, nullptr, 100000, kTaskRunAway);
    // Clears the starters' log so only the starts made by StartPlay are counted.
    driver.Starters().calls.clear();
    ASSERT_TRUE(world.StartPlay());
    EXPECT_EQ(driver.Starters().Kinds(runner), std::vector<int>{kTaskFlakeOut});
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures()) {
        const GVWorldObject* view = creature->GetView();
        EXPECT_TRUE(driver.Manager().IsWalkable(view->GetX(), view->GetY()));
    }
}

class ResumeTutorialTest : public ::testing::Test {
protected:
    // world binds to the driver's world, so driver must be declared before world, as it is below.
    ResumeTutorialTest() : driver(StartFinished()), world(driver.World()) {}

    // Keeps only the message calls that begin with "QueueTutorialEvent". rfind from position 0
    // acts as a prefix test.
    std::vector<std::string> Queued() {
        std::vector<std::string> queued;
        for (const std::string& call : driver.Messages().calls)
            if (call.rfind("QueueTutorialEvent", 0) == 0) queued.push_back(call);
        return queued;
    }
    // Clears the message log, sets the step and resumes. Every resume must leave the current
    // tutorial step at 0.
    void Resume(int step) {
        driver.Messages().calls.clear();
        world.GetGlobalData().currentTutorialEvent = step;
        world.ResumeTutorial();
        EXPECT_EQ(world.GetGlobalData().currentTutorialEvent, 0);
    }
    bool Flag(int id) const { return world.GetGlobalData().IsTutorialEventSet(id); }

    WorldDriver driver;
    GWorld& world;
};

// Each row maps a step to the event queued and the flags cleared or set. For example, step 11
// queues 9 and clears 9, 10 and 11. Step 31 queues 3 and clears 3 and 31.
TEST_F(ResumeTutorialTest, EachStepGoesBackToOneThatCanGoOn) {
    const struct {
        int step;
        int queued;  // -1 for none
        std::vector<int> cleared;
        std::vector<int> set;
    } kRows[] = {
        {0, -1, {}, {}},
        {9, 9, {9, 10, 11}, {}},
        {11, 9, {9, 10, 11}, {}},
        {27, 12, {}, {25, 26, 27}},
        {12, 12, {12, 13, 14}, {}},
        {14, 12, {12, 13, 14}, {}},
        {15, 15, {15, 16, 17}, {}},
        {17, 15, {15, 16, 17}, {}},
        {31, 3, {3, 31}, {}},
        {5, 5, {}, {}},
        {21, 21, {}, {}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.step);
        // Before each row, every flag from 0 to 32 except 25 to 27 is set, and 25 is cleared.
        // Flags 26 and 27 keep whatever the previous row left.
        world.GetGlobalData().SetTutorialEventFlag(25, false);
        for (int id = 0; id < 33; ++id) {
            if (id != 25 && id != 26 && id != 27)
                world.GetGlobalData().SetTutorialEventFlag(id, true);
        }
        Resume(row.step);
        const std::vector<std::string> expected =
            row.queued < 0
                ? std::vector<std::string>{}
                : std::vector<std::string>{"QueueTutorialEvent " + std::to_string(row.queued)};
        EXPECT_EQ(Queued(), expected);
        for (int id : row.cleared)
            EXPECT_FALSE(Flag(id)) << id;
        for (int id : row.set)
            EXPECT_TRUE(Flag(id)) << id;
    }
}

// A game saved with the tribe held and no lesson on screen or armed (after "Good work!" in an
// earlier version) no longer keeps it held: nobody would ever work or be carried again. A lesson
// armed to come keeps the hold for it.
TEST_F(ResumeTutorialTest, NoLessonOnScreenOrComingLetsTheTribeGo) {
    const struct {
        int armed;
        bool held;
    } kRows[] = {{0, false}, {13, true}};
    // With nothing armed the hold on the tribe is released. With event 13 armed it stays. Neither
    // case queues a lesson.
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.armed);
        world.GetPlay().freezeSelection = true;
        world.GetPlay().tutorialEvent = row.armed;
        Resume(0);
        EXPECT_EQ(world.GetPlay().freezeSelection, row.held);
        EXPECT_TRUE(Queued().empty());
    }
    // Held, no creature could be taken; let go, one can.
    world.GetPlay().tutorialEvent = 0;
    world.GetPlay().freezeSelection = true;
    // While held, taking the first creature fails. Resuming with nothing armed lets the same take
    // succeed.
    GCreature* first = world.GetCreatures().front().get();
    EXPECT_FALSE(world.TakeCreature(first));
    Resume(0);
    EXPECT_TRUE(world.TakeCreature(first));
    world.TakeCreature(nullptr);
}

// All flags cleared and one creature deleted leaves three creatures. Resuming step 10 then sets
// all 33 flags and queues nothing.
TEST_F(ResumeTutorialTest, ThreeCreaturesMarkTheTutorialDone) {
    for (int id = 0; id < 33; ++id)
        world.GetGlobalData().SetTutorialEventFlag(id, false);
    world.QueueForDeletion(world.GetCreatures().back().get());
    ASSERT_EQ(world.GetCreatures().size(), 3u);
    Resume(10);
    EXPECT_TRUE(Queued().empty());
    for (int id = 0; id < 33; ++id)
        EXPECT_TRUE(Flag(id)) << id;
}

// Every creature is given a stick in its data and its view. Resuming step 10 queues event 9 and
// leaves every creature empty-handed.
TEST_F(ResumeTutorialTest, StepTenDropsEveryCarriedItem) {
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures()) {
        creature->SetItemType(kItemStick);
        creature->GetCreatureView()->SetItem(kItemStick, false);
    }
    Resume(10);
    EXPECT_EQ(Queued(), std::vector<std::string>{"QueueTutorialEvent 9"});
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
        EXPECT_EQ(creature->GetItemType(), kItemNone);
}

// The creatures at index 2 and 3 fall ill. Resuming step 26 queues 25, sets the parked values and
// the countdown of 60, gives every creature a frozen pause and clears flags 25 to 27.
TEST_F(ResumeTutorialTest, StepTwentySixParksThePatientsAndFreezesEveryone) {
    world.GetCreatures()[2]->SetDisease(1);
    world.GetCreatures()[3]->SetDisease(2);
    Resume(26);
    EXPECT_EQ(Queued(), std::vector<std::string>{"QueueTutorialEvent 25"});
    const GWorldPlay& play = world.GetPlay();
    EXPECT_EQ(play.parkedA, 2);
    EXPECT_EQ(play.parkedCountdown, 60);
    EXPECT_EQ(play.parkedB, -1);
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
        EXPECT_EQ(worldpass::TaskKindOf(creature.get()), kTaskFrozenPause2);
    for (int id : {25, 26, 27})
        EXPECT_FALSE(Flag(id));
}

// Of two hyenas, the one made last is selected, loses its task and is placed at (1220, 330) while
// event 21 is queued.
TEST_F(ResumeTutorialTest, StepTwentyOneShowsTheLastHyenaAgain) {
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 100, 100));
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 200, 100));
    GMonster* last = world.GetMonsters().back().get();
    Resume(21);
    EXPECT_EQ(Queued(), std::vector<std::string>{"QueueTutorialEvent 21"});
    EXPECT_EQ(world.GetSelectedObject(), last);
    EXPECT_EQ(last->GetTask(), nullptr);
    EXPECT_EQ(Point(last->GetView()->GetPosition()), Point(1220, 330));
}

// Idling and running away only give the hyena a new path. Stealing starts an idle task and a path.
// A hyena without a task stays put and shows the stay state.
TEST(ResumeMonsterTest, ByItsTask) {
    WorldDriver driver(StartFinished());
    GWorld& world = driver.World();
    GLocation* pit = world.GetPlace(GWorld::kHyenaPit);
    ASSERT_NE(pit, nullptr);
    const struct {
        const char* what;
        int kind;
        int started;  // none when it only walks, or nothing happens
        bool walks;
    } kRows[] = {
        {"idling walks somewhere", kTaskFlakeOut, kTaskNone, true},
        {"running home walks to the pit", kTaskRunAway, kTaskNone, true},
        {"stealing idles again", kTaskGoToTarget, kTaskFlakeOut, true},
        {"without a task stays", kTaskNone, kTaskNone, false},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        // Each row makes a fresh hyena at the same spot, then cancels its factory task and stops
        // it. Any path found afterwards therefore comes from ResumeMonster.
        ASSERT_TRUE(world.CreateMonster("BasicHyena", 1000, 900));
        GMonster* hyena = world.GetMonsters().back().get();
        world.CancelTasks(hyena);
        auto* view = static_cast<GVWorldCreature*>(hyena->GetView());
        view->StopMoving();
        if (row.kind != kTaskNone)
            simtest::AddTask(world.GetSchedule(), hyena, nullptr, 100000, row.kind);
        // Cleared so only the starts made by ResumeMonster are compared.
        driver.Starters().calls.clear();
        world.ResumeMonster(hyena);
        EXPECT_EQ(driver.Starters().Kinds(hyena),
                  row.started == kTaskNone ? std::vector<int>{} : std::vector<int>{row.started});
        EXPECT_EQ(!view->GetPath().empty(), row.walks);
        if (row.kind == kTaskNone) {
            EXPECT_EQ(view->GetState(), WorldKeys().stay);
        }
    }
}

}  // namespace
