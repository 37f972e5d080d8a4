// The world's tick on small worlds made by the test: the clock, ageing, the timers, autosave,
// music, the game over, the parked selection, the periodic hyena roll and pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "../testobjects.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

class TickTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        DefineCreature("BasicPuff");
        GlobalData& params = world.GetGlobalData();
        // The death age is fixed at 90, far beyond any age these tests reach, so only the test
        // that lowers it sees weakening.
        params.deathAgeMin = 90;
        params.deathAgeMax = 90;
        // A year of 600 ticks ages a creature by 1 every 600 ticks at normal speed.
        params.yearLength = 600;
        params.cycleLength = 100;
        // A period of 0 never autosaves, as the autosave test checks first.
        params.autosavePeriod = 0;
    }
    // Tick advances the world by exactly one time unit past its current time.
    void Tick() { world.Update(world.GetPlay().currentTime + 1); }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i)
            Tick();
    }
};

TEST_F(TickTest, TheSameTimeTwiceStillCountsOneTick) {
    world.Update(10);
    EXPECT_EQ(world.GetPlay().currentTime, 10u);
    world.GetPlay().globalTimer = 5;
    world.GetPlay().globalEvent = 12;
    world.Update(10);
    EXPECT_EQ(world.GetPlay().currentTime, 10u);
    // Updating to the time the world already has still counts as a tick: the global timer goes
    // from 5 to 4.
    EXPECT_EQ(world.GetPlay().globalTimer, 4);
    world.Update(3);  // back in time: one tick all the same
    // Going back in time sets the clock to 3 and still counts one tick, taking the timer from 4 to
    // 3.
    EXPECT_EQ(world.GetPlay().currentTime, 3u);
    EXPECT_EQ(world.GetPlay().globalTimer, 3);
    world.Update(6);  // three ticks at once
    // From 3 to 6 is three ticks. The timer runs from 3 to 0 and fires its event, which clears it
    // to 0.
    EXPECT_EQ(world.GetPlay().globalTimer, 0);
    EXPECT_EQ(world.GetPlay().globalEvent, 0);
}

TEST_F(TickTest, EveryTickQueuesTutorialEventOne) {
    Ticks(3);
    // Each of the three ticks queues tutorial event 1 once.
    EXPECT_EQ(messages.Count("QueueTutorialEvent 1"), 3);
}

TEST_F(TickTest, TheCycleRunsEveryCycleLengthWithoutCreaturesToo) {
    world.Update(99);
    // The cycle runs once at least cycleLength has passed since the last one. At 99 nothing
    // happens, at 100 it runs, at 150 (50 later) nothing, and at 230 (130 later) it runs again.
    EXPECT_EQ(world.GetPlay().lastCycleTime, 0u);
    world.Update(100);
    EXPECT_EQ(world.GetPlay().lastCycleTime, 100u);
    world.Update(150);
    EXPECT_EQ(world.GetPlay().lastCycleTime, 100u);
    world.Update(230);
    EXPECT_EQ(world.GetPlay().lastCycleTime, 230u);
}

TEST_F(TickTest, AgeingByYearLengthAndSpeed) {
    GCreature* creature = MakeCreature("BasicPuff");
    Ticks(600);
    // 600 ticks at normal speed with a year of 600 make an age of 1.
    EXPECT_NEAR(creature->GetAge(), 1.0f, 1e-3f);

    world.GetGlobalData().speedMults[2] = 2.0f;  // "SpeedMultFast": the year takes half as long
    world.GetPlay().speedLevel = 2;
    // At a factor of 2, 300 ticks age the creature one more year.
    Ticks(300);
    EXPECT_NEAR(creature->GetAge(), 2.0f, 1e-3f);

    world.GetPlay().speedLevel = 7;        // no such level: the normal factor
    world.GetGlobalData().yearLength = 0;  // no year: ages as 100 ticks
    Ticks(100);
    EXPECT_NEAR(creature->GetAge(), 3.0f, 1e-3f);
    // A negative year length is also treated as no year: 50 ticks age half of 100, taking 3 to
    // 3.5.
    world.GetGlobalData().yearLength = -20;
    Ticks(50);
    EXPECT_NEAR(creature->GetAge(), 3.5f, 1e-3f);

    // A jump of 120 ticks ages by 120 ticks.
    world.GetGlobalData().yearLength = 600;
    world.Update(world.GetPlay().currentTime + 120);
    // 120 ticks over a year of 600 add 0.2.
    EXPECT_NEAR(creature->GetAge(), 3.7f, 1e-3f);
}

TEST_F(TickTest, PastItsDeathAgeACreatureWeakensThenAsksForTheGraveyard) {
    // A death age of 0 makes both creatures old from the first tick. Each tick then takes 10
    // health.
    world.GetGlobalData().deathAgeMin = 0;
    world.GetGlobalData().deathAgeMax = 0;
    GCreature* old = MakeCreature("BasicPuff");
    GCreature* next = MakeCreature("BasicPuff");
    old->GetCreatureData()->startHealth = 100;
    old->GetCreatureData()->currentHealth = 25;
    next->GetCreatureData()->currentHealth = 100;
    // Busy, so the idle pass asks nothing for them.
    simtest::AddTask(world.GetSchedule(), old, nullptr, 100000, kTaskRest);
    simtest::AddTask(world.GetSchedule(), next, nullptr, 100000, kTaskRest);
    starters.calls.clear();

    Tick();  // 25 - 10
    EXPECT_EQ(old->GetCreatureData()->currentHealth, 15);
    EXPECT_EQ(next->GetCreatureData()->currentHealth, 90);
    Tick();
    Tick();  // 15 - 10 - 10, raised to 0
    EXPECT_EQ(old->GetCreatureData()->currentHealth, 0);
    // Reaching 0 on the third tick starts nothing yet; the graveyard call waits for the next tick.
    EXPECT_TRUE(starters.calls.empty());

    const float nextAge = next->GetAge();
    Tick();  // without health: the graveyard, and nobody after it ages this tick
    ASSERT_EQ(starters.calls.size(), 1u);
    EXPECT_EQ(starters.calls[0].kind, kTaskGoToGraveyard);
    EXPECT_EQ(starters.calls[0].subject, old);
    EXPECT_EQ(starters.calls[0].object, nullptr);
    EXPECT_EQ(next->GetAge(), nextAge);
    // Next lost 10 on each of the first three ticks, 100 to 70. On the graveyard tick neither its
    // age nor its health changed.
    EXPECT_EQ(next->GetCreatureData()->currentHealth, 70);

    // While the ark is full nobody weakens.
    world.GetGlobalData().SetEvent(30, true);
    Tick();
    EXPECT_EQ(next->GetCreatureData()->currentHealth, 70);
}

TEST_F(TickTest, ACreatureOnItsWayToTheGraveyardDoesNotAge) {
    GCreature* creature = MakeCreature("BasicPuff");
    simtest::AddTask(world.GetSchedule(), creature, nullptr, 10000, kTaskGoToGraveyard);
    Ticks(60);
    // Over 60 ticks a creature on its way to the graveyard stays at age 0.
    EXPECT_EQ(creature->GetAge(), 0.0f);
}

TEST_F(TickTest, AnEmptyWaterFallFillsUp) {
    DefineLocation("Water Fall", {Record(kResourceWater, 0, 40)});
    GLocation* fall = MakeLocation("Water Fall");
    world.BindLocations();
    Tick();
    // The empty fall is filled in a single tick to 40, the record's last value.
    EXPECT_EQ(fall->GetResourceQuantity(kResourceWater), 40);
    fall->SetQuantity(kResourceWater, 1);
    Tick();
    // A fall holding even 1 is not refilled.
    EXPECT_EQ(fall->GetResourceQuantity(kResourceWater), 1);
}

TEST_F(TickTest, GlobalTimersFireTheirEventsOnce) {
    GWorldPlay& play = world.GetPlay();
    play.globalTimer = 2;
    play.globalEvent = 12;
    play.globalTimer2 = 1;
    play.globalEvent2 = 13;
    Tick();
    EXPECT_EQ(play.globalEvent, 12);
    // The second timer started at 1, so it fires on the first tick and clears its event. The first
    // timer, at 2, is still running.
    EXPECT_EQ(play.globalEvent2, 0);  // fired
    Tick();
    EXPECT_EQ(play.globalEvent, 0);
    EXPECT_EQ(play.globalTimer, 0);
}

TEST_F(TickTest, TheSnowDoesNotMeltDuringCatchUpAndWaitsForTheWaterTank) {
    GWorldPlay& play = world.GetPlay();
    play.simulating = true;
    play.globalTimer = 3;
    play.globalEvent = 5;
    Ticks(10);
    // While the world catches up, ten ticks leave the timer and its event untouched.
    EXPECT_EQ(play.globalTimer, 3);
    EXPECT_EQ(play.globalEvent, 5);

    play.simulating = false;
    play.globalTimer2 = 1;
    play.globalEvent2 = 5;
    Tick();  // runs out while the tank is not built: again in 60
    // The second timer's event 5 fires only once event 2 is set. Until then, running out restarts
    // the timer at 60.
    EXPECT_EQ(play.globalTimer2, 60);
    EXPECT_EQ(play.globalEvent2, 5);
    world.GetGlobalData().SetEvent(2, true);
    Ticks(59);
    // With event 2 set, 59 ticks bring the timer from 60 to 1, and the next tick fires it.
    EXPECT_EQ(play.globalTimer2, 1);
    Tick();
    EXPECT_EQ(play.globalEvent2, 0);
}

TEST_F(TickTest, TheTutorialEventWaitsForItsTimer) {
    GWorldPlay& play = world.GetPlay();
    play.tutorialTimer = 2;
    play.tutorialEvent = 14;
    Tick();
    EXPECT_EQ(messages.Count("QueueTutorialEvent 14"), 0);
    Tick();
    // The tutorial event is queued on the tick its timer of 2 runs out, then cleared so it is
    // never queued again.
    EXPECT_EQ(messages.Count("QueueTutorialEvent 14"), 1);
    EXPECT_EQ(play.tutorialEvent, 0);
    Ticks(3);
    EXPECT_EQ(messages.Count("QueueTutorialEvent 14"), 1);
}

TEST_F(TickTest, TheMessageLineClearsWhenItsCountdownEnds) {
    world.GetPlay().messageCountdown = 2;
    Tick();
    EXPECT_EQ(messages.Count("ShowMessage "), 0);
    Tick();
    // The message line is cleared exactly once, on the tick its countdown of 2 ends.
    EXPECT_EQ(messages.Count("ShowMessage "), 1);
    Ticks(2);
    EXPECT_EQ(messages.Count("ShowMessage "), 1);
}

TEST_F(TickTest, AutosaveOnEveryMultipleOfItsPeriodOnce) {
    Ticks(10);
    EXPECT_EQ(messages.Count("SaveGame"), 0);  // period 0: never
    world.GetGlobalData().autosavePeriod = 5;
    world.Update(15);
    // With a period of 5, reaching time 15 saves once.
    EXPECT_EQ(messages.Count("SaveGame"), 1);
    world.Update(15);  // the same multiple again
    EXPECT_EQ(messages.Count("SaveGame"), 1);
    world.Update(19);
    world.Update(20);
    // Time 19 is no multiple, and 20 is a new one, so it saves again.
    EXPECT_EQ(messages.Count("SaveGame"), 2);
    // Not while the world catches up.
    world.GetPlay().simulating = true;
    world.Update(25);
    EXPECT_EQ(messages.Count("SaveGame"), 2);
}

TEST_F(TickTest, TheCelebrationHasItsTrack) {
    GCreature* creature = MakeCreature("BasicPuff");
    Tick();
    // With no celebrating creature, no track is played.
    EXPECT_TRUE(music.played.empty());
    GScheduleTask* party =
        simtest::AddTask(world.GetSchedule(), creature, nullptr, 1000, kTaskCelebrate);
    Tick();
    Tick();
    // While a creature celebrates, track 6 is played once over two ticks.
    EXPECT_EQ(music.played, (std::vector<int>{6}));
    world.GetSchedule().RemoveTask(party, false);
    Tick();
    Tick();
    // Once the celebration task is removed, track 7 follows, once.
    EXPECT_EQ(music.played, (std::vector<int>{6, 7}));
    EXPECT_TRUE(music.playedAsTheWorldDoes);
}

TEST_F(TickTest, AGameOverWaitsForTheViewsAndThePlayScreenOnTop) {
    GWorldPlay& play = world.GetPlay();
    play.gameOverPending = true;
    Tick();
    // A pending game over is held until the views are ready.
    EXPECT_EQ(messages.Count("GameOver"), 0);  // the views have not run
    play.viewsReady = true;
    windows.topModal = "options";
    Ticks(3);
    EXPECT_EQ(messages.Count("GameOver"), 0);
    // With views ready but another screen on top, it stays pending.
    EXPECT_TRUE(play.gameOverPending);
    windows.topModal = "game";
    Tick();
    EXPECT_EQ(messages.Count("GameOver"), 1);
    EXPECT_FALSE(play.gameOverPending);
    Tick();
    // Once shown, the game over clears its pending flag and is not shown again.
    EXPECT_EQ(messages.Count("GameOver"), 1);
}

TEST_F(TickTest, WithoutScreensTheGameOverComesAtOnce) {
    // Without windows there is no top screen to wait for, so readiness alone lets the game over
    // through.
    SetWorldWindows(nullptr);
    world.GetPlay().gameOverPending = true;
    world.GetPlay().viewsReady = true;
    Tick();
    EXPECT_EQ(messages.Count("GameOver"), 1);
}

TEST_F(TickTest, TheParkedCreaturesSwapEverySixtyTicks) {
    GWorldPlay& play = world.GetPlay();
    play.parkedA = 2;
    play.parkedB = -1;
    play.parkedCountdown = 60;
    Ticks(59);
    EXPECT_EQ(play.parkedA, 2);
    Tick();
    // After 60 ticks A and B swap, and the countdown restarts at 60.
    EXPECT_EQ(play.parkedA, -1);
    EXPECT_EQ(play.parkedB, 2);
    EXPECT_EQ(play.parkedCountdown, 60);
    Ticks(60);
    EXPECT_EQ(play.parkedA, 2);
    EXPECT_EQ(play.parkedB, -1);
    // At tutorial step 25 the countdown stays at 60 and nothing swaps.
    world.GetGlobalData().currentTutorialEvent = 25;  // they stay
    Ticks(60);
    EXPECT_EQ(play.parkedA, 2);
    EXPECT_EQ(play.parkedCountdown, 60);
    // Nothing parked: nothing counts.
    play.parkedCountdown = -1;
    Ticks(5);
    // A countdown of -1 means nothing is parked; it is left unchanged.
    EXPECT_EQ(play.parkedCountdown, -1);
}

TEST_F(TickTest, TheHyenaCountdownCountsTicks) {
    world.GetPlay().hyenaCountdown = 2;
    // A jump from 0 to 50 counts the hyena countdown down by only 1.
    world.Update(50);  // one per tick, not by dt
    EXPECT_EQ(world.GetPlay().hyenaCountdown, 1);
    Tick();
    EXPECT_EQ(world.GetPlay().hyenaCountdown, 0);
    Tick();
    // The countdown stops at 0 and does not go below it.
    EXPECT_EQ(world.GetPlay().hyenaCountdown, 0);
}

TEST_F(TickTest, DuringCatchUpTheTickEndsAfterTheHyenaCountdown) {
    world.GetPlay().simulating = true;
    world.GetPlay().messageCountdown = 1;
    world.GetPlay().parkedCountdown = 1;
    Tick();
    // During catch-up the tick ends before the message and parked countdowns are counted down, so
    // both stay at 1.
    EXPECT_EQ(world.GetPlay().messageCountdown, 1);
    EXPECT_EQ(world.GetPlay().parkedCountdown, 1);
}

// --- The periodic hyena roll.

class HyenaRollTest : public TickTest {
protected:
    void SetUp() override {
        TickTest::SetUp();
        // A hyena pit must exist, tutorial flag 28 must be set and the probability must be 100 for
        // a roll to reach the wave.
        DefineLocation("Hyena Pit");
        MakeLocation("Hyena Pit");
        world.BindLocations();
        world.GetGlobalData().SetTutorialEventFlag(28, true);
        world.GetGlobalData().monstersProbability = 100;
    }
    // The draws of a roll that goes on to the wave, on a copy of the world's generator.
    struct Draws {
        int roll;
        std::vector<int> chances;
    };
    // The draws are made on a copy, so the world's generator is untouched. The roll comes first,
    // then one chance per hyena of the wave, each an integer from 0 to 99.
    Draws Expected(int waveSize) {
        TRandom copy = world.GetRandom();
        Draws draws;
        draws.roll = static_cast<int>(copy.NextDouble() * 100.0);
        for (int i = 0; i < waveSize; ++i)
            draws.chances.push_back(static_cast<int>(copy.NextDouble() * 100.0));
        return draws;
    }
};

TEST_F(HyenaRollTest, TheWaveIsOneHyenaForEightCreaturesWithTheChanceOfTheEvents) {
    for (int i = 0; i < 17; ++i)
        MakeCreature("BasicPuff");
    const struct {
        int event;
        int chance;
    } rows[] = {{0, 0}, {5, 50}, {20, 80}};
    for (const auto& row : rows) {
        if (row.event != 0) world.GetGlobalData().SetEvent(row.event, true);
        const Draws draws = Expected(2);
        world.RollHyenas();
        // 17 creatures make a wave of 2, one hyena per full eight.
        EXPECT_EQ(world.GetPlay().hyenaWaveSize, 2);
        int count = 0;
        for (int drawn : draws.chances)
            count += drawn < row.chance ? 1 : 0;
        EXPECT_EQ(world.GetPlay().hyenaWaveCount, count) << row.event;
    }
}

TEST_F(HyenaRollTest, RowsThatRollNothing) {
    MakeCreature("BasicPuff");
    const TRandom before = world.GetRandom();
    // The check compares the next draw of the saved generator with the world's, so it is true only
    // if the roll drew nothing and no wave was set.
    const auto untouched = [&] {
        TRandom a = before, b = world.GetRandom();
        return a.Next() == b.Next() && world.GetPlay().hyenaWaveSize == 0;
    };
    world.GetGlobalData().SetTutorialEventFlag(28, false);
    world.RollHyenas();
    EXPECT_TRUE(untouched());
    world.GetGlobalData().SetTutorialEventFlag(28, true);
    world.GetGlobalData().currentTutorialEvent = 9;
    world.RollHyenas();
    EXPECT_TRUE(untouched());
    world.GetGlobalData().currentTutorialEvent = 0;
    world.GetGlobalData().SetEvent(30, true);
    world.RollHyenas();
    EXPECT_TRUE(untouched());
    world.GetGlobalData().SetEvent(30, false);

    // A probability of 0 rolls but never comes.
    world.GetGlobalData().monstersProbability = 0;
    world.RollHyenas();
    // A probability of 0 still uses a draw, so the generator moves on even though the wave stays
    // empty.
    EXPECT_FALSE(untouched());
    EXPECT_EQ(world.GetPlay().hyenaWaveSize, 0);
    // With the pit gone nothing comes either.
    world.GetGlobalData().monstersProbability = 100;
    world.QueueForDeletion(world.GetPlace(GWorld::kHyenaPit));
    world.RollHyenas();
    EXPECT_EQ(world.GetPlay().hyenaWaveSize, 0);
}

TEST_F(HyenaRollTest, TheRollComesEveryPeriod) {
    MakeCreature("BasicPuff");
    world.GetGlobalData().monstersPeriod = 10;
    world.Update(9);
    EXPECT_EQ(world.GetPlay().hyenaWaveSize, 0);
    world.Update(10);
    // At time 10 the period of 10 has passed and one creature brings a wave of 1. Time 9 was too
    // early.
    EXPECT_EQ(world.GetPlay().hyenaWaveSize, 1);
    EXPECT_EQ(world.GetPlay().lastPeriodicTime, 10u);
}

TEST_F(HyenaRollTest, DuringCatchUpHalfTheRollsAreSkipped) {
    MakeCreature("BasicPuff");
    world.GetPlay().simulating = true;
    int rolled = 0;
    for (int i = 0; i < 40; ++i) {
        TRandom copy = world.GetRandom();
        // During catch-up, a first draw that maps to 1 out of 0 and 1 skips the whole roll.
        const bool skipped = static_cast<int>(copy.NextDouble() * 2.0) == 1;
        world.GetPlay().hyenaWaveSize = 0;
        world.RollHyenas();
        EXPECT_EQ(world.GetPlay().hyenaWaveSize, skipped ? 0 : 1);
        rolled += skipped ? 0 : 1;
    }
    // 40 rolls that skip about half land well between 5 and 35.
    EXPECT_GT(rolled, 5);
    EXPECT_LT(rolled, 35);
}

// --- Pause and speed.

TEST_F(TickTest, PauseStopsTheViewsAndIsRemembered) {
    TPrefs& prefs = UsePrefs();
    world.SetPaused(true);
    EXPECT_TRUE(world.GetPlay().paused);
    EXPECT_EQ(world.GetSpeedFactor(), 0.0f);
    // Pausing stores 1 under "game_paused" and sets the speed factor to 0.
    EXPECT_EQ(prefs.GetInt("game_paused", -1, -1), 1);

    // Resumed at each stored level, after a pause each time: the fourfold speed keeps its factor.
    const struct {
        int stored;
        int level;
        float factor;
    } rows[] = {{0, 0, 1.0f}, {2, 2, 1.0f}, {1, 1, 1.0f}, {3, 1, 4.0f}, {-1, 1, 1.0f}};
    for (const auto& row : rows) {
        prefs.SetInt("gamespeedlevel", row.stored, -1, false);
        world.SetPaused(true);
        EXPECT_EQ(world.GetSpeedFactor(), 0.0f);
        world.GetGlobalData().speedCoef = 3.0f;
        world.SetPaused(false);
        EXPECT_EQ(world.GetPlay().speedLevel, row.level) << row.stored;
        // Resuming resets speedCoef from 3 back to 1.
        EXPECT_EQ(world.GetGlobalData().speedCoef, 1.0f);
        EXPECT_EQ(world.GetSpeedFactor(), row.factor) << row.stored;
        EXPECT_EQ(prefs.GetInt("game_paused", -1, -1), 0);
    }
    // The current player's values: "curuser" names the player.
    prefs.SetInt("curuser", 2, -1, false);
    // The level is stored under player 2, the one "curuser" names. Resuming reads it there and
    // writes "game_paused" there too.
    prefs.SetInt("gamespeedlevel", 2, 2, false);
    world.SetPaused(false);
    EXPECT_EQ(world.GetPlay().speedLevel, 2);
    EXPECT_EQ(prefs.GetInt("game_paused", -1, 2), 0);
}

TEST_F(TickTest, SpeedValuesByLevel) {
    GlobalData& params = world.GetGlobalData();
    params.speedMults[0] = 0.5f;
    params.speedMults[1] = 1.0f;
    params.speedMults[2] = 3.0f;
    const struct {
        int level;
        float value;
    } rows[] = {{0, 0.5f}, {1, 1.0f}, {2, 3.0f}, {3, 1.0f}, {-1, 1.0f}};
    for (const auto& row : rows) {
        world.GetPlay().speedLevel = static_cast<int16_t>(row.level);
        EXPECT_EQ(world.GetSpeedValue(), row.value) << row.level;
    }
}

TEST_F(TickTest, SmallAnswers) {
    EXPECT_TRUE(world.IsCounterClear());
    world.GetGlobalData().lionsNum = 1;
    EXPECT_FALSE(world.IsCounterClear());
    world.GetGlobalData().lionsNum = -3;
    // A negative lion count counts as clear, the same as 0.
    EXPECT_TRUE(world.IsCounterClear());

    EXPECT_FALSE(world.IsLastPairReady());
    GResourceRecord wood = Record(kItemWood, 0, 0);
    DefineLocation("Ark Materials 4", {wood, Record(kResourceBuild, 1, 5)});
    MakeLocation("Ark Materials 4");
    world.BindLocations();
    // The materials place exists and still needs building, but event 38 is not set.
    EXPECT_FALSE(world.IsLastPairReady());  // event 38 is not set
    world.GetGlobalData().SetEvent(38, true);
    EXPECT_TRUE(world.IsLastPairReady());
    world.GetLocations().back()->SetQuantity(kResourceBuild, 0);
    // With event 38 set, the pair is ready only while the place's build quantity is above 0.
    EXPECT_FALSE(world.IsLastPairReady());
}

}  // namespace
}  // namespace worldtest
