// The tick's timed features on a small world with views: the treasure map part through its
// states, the hidden bonus through its cycle, the hyenas of a wave, and the hiding places both
// hide at (mini-game points, drawn spots and their tests, the bound on the draws).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gv/gvobject.h"
#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldkeys.h"
#include "../testobjects.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

// Event id whose flag lets FindHidingPlace use the mini-game points or draw a spot; while it is
// clear the spot is fixed, with x 550 (550, 1075 in later tests).
constexpr int kEventHerbsFound = 18;
// Sound event expected on the bonus each time a hidden bonus shows itself again.
constexpr int kSoundBonusShown = 61;
// A seed whose first spot is (311, 1475), the corner of the rest zone.
constexpr uint32_t kSeedOfTheRestCorner = 292471;

// Five bonus location names, defined in SetUp; the cycle test below names them konuts, cactus,
// tomahawk, shovel and hammer in this order.
const char* const kBonuses[] = {"Bonus Hidden Konuts", "Bonus Water Cactus",
                                "Bonus Special Tomahawk", "Bonus Special Shovel",
                                "Bonus Special Hammer"};

// Fixture with a creature, hyenas, every location the timed steps look up, views, and fixed
// timings, so timers can be checked against exact values.
class TimedTest : public SmallWorld {
protected:
    // Secret map min and max are both 100, so that timer has no spread. The hide times 777 and 555
    // reappear as the treasure and bonus timers right after each shows itself. The hidden bonus
    // timer is drawn from 20 to 30. Well_1 holds one build resource, which the cycle test uses to
    // let the shovel bonus come.
    void SetUp() override {
        SmallWorld::SetUp();
        DefineCreature("BasicPuff");
        DefineHyena();
        for (const char* name : {"Treasure map part", "Hyena Pit", "Hut"})
            DefineLocation(name);
        for (const char* name : kBonuses)
            DefineLocation(name);
        DefineLocation("Well_1", {Record(kResourceBuild, 1, 1)});
        for (int pair = 1; pair <= 4; ++pair)
            DefineLocation(str::Format("Ark Part Place %d", pair).c_str());
        // LevelCells is virtual so a subclass can hand a blocked landscape to UseViews; the base
        // gives an empty, open one.
        UseViews(LevelCells());
        GlobalData& data = world.GetGlobalData();
        data.secretMapMinTime = 100;
        data.secretMapMaxTime = 100;
        data.secretMapHideTime = 777;
        data.hiddenObjectMinTime = 20;
        data.hiddenObjectMaxTime = 30;
        data.hiddenObjectHideTime = 555;
    }
    // The landscape; open by default.
    virtual std::string LevelCells() { return std::string(); }

    // BindLocations must run after MakeLocation, or GetPlace(kTreasure) would not yet return the
    // new map part.
    GLocation* Treasure() {
        GLocation* treasure = MakeLocation("Treasure map part", 50, 50);
        world.BindLocations();
        EXPECT_EQ(world.GetPlace(GWorld::kTreasure), treasure);
        return treasure;
    }
    // Reads the sprite state through the view, so it needs the views set up in SetUp.
    static GNameMask StateOf(const GObject* object) {
        return object->GetView()->GetSprite()->GetStateId();
    }
    static std::pair<float, float> At(const GObject* object) {
        return Point(object->GetView()->GetPosition());
    }
    // Every event is cleared first, so each call leaves exactly the listed ids set and nothing
    // from an earlier row.
    void SetEvents(const std::vector<int>& ids) {
        for (int id = 0; id < GlobalData::kEventCount; ++id)
            world.GetGlobalData().SetEvent(id, false);
        for (int id : ids)
            world.GetGlobalData().SetEvent(id, true);
    }
};

// --- Hiding places.

TEST_F(TimedTest, MiniGamePointsAreScaledByTheCellSize) {
    GlobalData& data = world.GetGlobalData();
    // With cell size 20, point (3, 5) becomes (3*20, 5*20) = (60, 100), and (10, 1) below becomes
    // (200, 20).
    ASSERT_EQ(Manager().GetCellSize(), 20.0f);
    data.miniGamePoints = {GGridPoint{3, 5}};
    EXPECT_EQ(world.FindHidingPlace().x, 550);  // until the herbs are found
    data.SetEvent(kEventHerbsFound, true);
    const GGridPoint spot = world.FindHidingPlace();
    EXPECT_EQ(std::make_pair(spot.x, spot.y), std::make_pair(60, 100));

    // Two points are drawn evenly, and both stay.
    data.miniGamePoints = {GGridPoint{3, 5}, GGridPoint{10, 1}};
    // A count per drawn x: 60 comes from (3, 5) and 200 from (10, 1). Over 850 each of 2000 draws
    // means both are picked about evenly.
    std::map<int, int> drawn;
    for (int draw = 0; draw < 2000; ++draw)
        ++drawn[world.FindHidingPlace().x];
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_GT(drawn[60], 850);
    EXPECT_GT(drawn[200], 850);
    // Drawing does not remove a point from the list.
    EXPECT_EQ(data.miniGamePoints.size(), 2u);
}

TEST_F(TimedTest, DrawnSpotsLieInTheIslandAndOffTheRestZone) {
    world.GetGlobalData().SetEvent(kEventHerbsFound, true);
    // Every draw must fall in x 100..2300 and y 100..1500, and never in the rest zone, x 311..789
    // with y at least 1475.
    for (int draw = 0; draw < 3000; ++draw) {
        const GGridPoint spot = world.FindHidingPlace();
        ASSERT_TRUE(spot.x >= 100 && spot.x <= 2300 && spot.y >= 100 && spot.y <= 1500)
            << spot.x << ", " << spot.y;
        ASSERT_FALSE(spot.x >= 311 && spot.x <= 789 && spot.y >= 1475) << spot.x << ", " << spot.y;
    }
    // The zone's corner is drawn first and drawn again.
    world.GetRandom().Seed(kSeedOfTheRestCorner);
    // A copy of the generator replays the world's sequence without advancing it, so the test can
    // predict each draw.
    TRandom copy = world.GetRandom();
    ASSERT_EQ(copy.NextRange(100, 2300), 311);
    ASSERT_EQ(copy.NextRange(100, 1500), 1475);
    // The first pair (311, 1475) lies in the rest zone and is rejected, so the result is the
    // second pair the copy draws.
    const GGridPoint spot = world.FindHidingPlace();
    EXPECT_EQ(spot.x, copy.NextRange(100, 2300));
    EXPECT_EQ(spot.y, copy.NextRange(100, 1500));
}

// Even with the herbs event clear, the fixed spot (550, 1075) still uses one x and one y draw. The
// copy, advanced by those two, must then give the same next value as the world.
TEST_F(TimedTest, TheFirstTreasuresSpotStillDrawsAsTheSearchWould) {
    TRandom copy = world.GetRandom();
    const GGridPoint spot = world.FindHidingPlace();
    EXPECT_EQ(std::make_pair(spot.x, spot.y), std::make_pair(550, 1075));
    copy.NextRange(100, 2300);
    copy.NextRange(100, 1500);
    EXPECT_EQ(copy.Next(), world.GetRandom().Next());
}

// Same fixture on a blocked landscape, so no drawn spot is walkable.
class BlockedTimedTest : public TimedTest {
protected:
    std::string LevelCells() override { return BlockedLevel(); }
};

TEST_F(BlockedTimedTest, OnABlockedIslandTheSearchEndsAfterAThousandDraws) {
    // Walkability must be rebuilt from the blocked cells before IsWalkable can report the island
    // centre as blocked.
    Manager().RebuildWalkability();
    ASSERT_FALSE(Manager().IsWalkable(1200, 900));
    world.GetGlobalData().SetEvent(kEventHerbsFound, true);
    TRandom copy = world.GetRandom();
    GGridPoint last;
    // The copy makes the same 1000 pairs the search will make, keeping only the last one.
    for (int draw = 0; draw < 1000; ++draw) {
        last.x = copy.NextRange(100, 2300);
        last.y = copy.NextRange(100, 1500);
    }
    const GGridPoint spot = world.FindHidingPlace();
    // The search gives up after 1000 pairs and returns the last pair drawn. Exactly 2000 values
    // are used, as the following Next check shows.
    EXPECT_EQ(std::make_pair(spot.x, spot.y), std::make_pair(last.x, last.y));
    EXPECT_EQ(copy.Next(), world.GetRandom().Next());
}

// --- The treasure map part.

TEST_F(TimedTest, AHiddenMapPartShowsItselfInAFreshOrder) {
    GLocation* treasure = Treasure();
    GWorldPlay& play = world.GetPlay();
    world.StepTreasureMap();  // state 0, no part found yet
    // The eight order entries must be a shuffle of 0..7.
    std::vector<int16_t> order(play.treasureMapPartsOrder, play.treasureMapPartsOrder + 8);
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int16_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    // In state 0 the part moves to the hiding place, shows itself, takes the hide time 777 as its
    // timer and queues tutorial event 18 once.
    EXPECT_EQ(At(treasure), Point(550, 1075));
    EXPECT_EQ(StateOf(treasure), WorldKeys().normal);
    EXPECT_EQ(play.treasureTimer, 777);
    EXPECT_EQ(treasure->GetLocationData()->fullName, str("Treasure map part"));
    EXPECT_EQ(messages.Count("QueueTutorialEvent 18"), 1);

    // A later part keeps the order.
    const std::vector<int16_t> kept(play.treasureMapPartsOrder, play.treasureMapPartsOrder + 8);
    // With parts already found, a step keeps the order unchanged.
    play.treasureMapParts = 3;
    world.StepTreasureMap();
    EXPECT_EQ(std::vector<int16_t>(play.treasureMapPartsOrder, play.treasureMapPartsOrder + 8),
              kept);

    // Orders differ from one map to the next.
    std::set<std::vector<int16_t>> orders;
    // With no part found, each step shuffles again; more than 15 distinct orders in 20 steps shows
    // the shuffle varies.
    play.treasureMapParts = 0;
    for (int map = 0; map < 20; ++map) {
        world.StepTreasureMap();
        orders.insert(
            std::vector<int16_t>(play.treasureMapPartsOrder, play.treasureMapPartsOrder + 8));
    }
    EXPECT_GT(orders.size(), 15u);
}

// In state 1 the part moves to an ark place and is renamed "Treasure"; here treasureNum 1 selects
// "Ark Part Place 2" at (400, 500).
TEST_F(TimedTest, TheWholeMapMarksTheTreasureAtItsArkPlace) {
    GLocation* treasure = Treasure();
    MakeLocation("Ark Part Place 2", 400, 500);
    world.BindLocations();
    GWorldPlay& play = world.GetPlay();
    play.treasureSearchState = 1;
    play.treasureNum = 1;
    world.StepTreasureMap();
    EXPECT_EQ(At(treasure), Point(400, 500));
    EXPECT_EQ(treasure->GetLocationData()->fullName, str("Treasure"));
    // A damaged number names no ark place: the hiding place.
    play.treasureNum = 200;
    world.StepTreasureMap();
    EXPECT_EQ(At(treasure), Point(550, 1075));
}

// In state 2 the part stays hidden with its name. Its timer is 0 while tutorial flag 18 is clear.
// Otherwise it is 400 less 100 for each of events 1, 2 and 3 that is set; for example, events {2,
// 3} give 400 - 200 = 200.
TEST_F(TimedTest, AFoundPartWaitsLongerTheLessTheTribeHasBuilt) {
    GLocation* treasure = Treasure();
    GWorldPlay& play = world.GetPlay();
    const struct {
        bool tutorial;
        std::vector<int> events;
        int timer;
    } rows[] = {
        {false, {}, 0},         {true, {}, 400},  {true, {1}, 300},    {true, {1, 2}, 200},
        {true, {1, 2, 3}, 100}, {true, {2}, 300}, {true, {2, 3}, 200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.timer);
        world.GetGlobalData().SetTutorialEventFlag(18, row.tutorial);
        SetEvents(row.events);
        play.treasureSearchState = 2;
        world.StepTreasureMap();
        EXPECT_EQ(play.treasureTimer, row.timer);
        EXPECT_EQ(play.treasureSearchState, 2);
        EXPECT_EQ(StateOf(treasure), WorldKeys().hidden);
        EXPECT_EQ(treasure->GetLocationData()->fullName, str("Treasure map part"));
    }
    // An explorer on its way: the part shows itself again.
    GCreature* explorer = MakeCreature("BasicPuff", 600, 600);
    // An explore task aimed at the part sends the state from 2 back to 0.
    simtest::AddTask(world.GetSchedule(), explorer, treasure, 100000, kTaskExplore);
    world.StepTreasureMap();
    EXPECT_EQ(play.treasureSearchState, 0);
}

TEST_F(TimedTest, TheLastTreasureLeavesTheWorld) {
    world.StepTreasureMap();  // no treasure: nothing
    EXPECT_TRUE(messages.calls.empty());
    GLocation* treasure = Treasure();
    world.GetPlay().treasureSearchState = 3;
    // State 3 queues the part for deletion and clears the kTreasure slot at once.
    world.StepTreasureMap();
    EXPECT_TRUE(world.IsQueuedForDeletion(treasure));
    EXPECT_EQ(world.GetPlace(GWorld::kTreasure), nullptr);
}

// --- The hidden bonus.

TEST_F(TimedTest, NoBonusComesBeforeTheStoryOpensOne) {
    // With no event set no bonus is made; the state goes to 1 with a timer from 20 to 30 and the
    // cycle stays 0.
    world.StepHiddenObject();
    EXPECT_EQ(world.GetPlay().hiddenObjectState, 1);
    EXPECT_GE(world.GetPlay().hiddenObjectTimer, 20);
    EXPECT_LE(world.GetPlay().hiddenObjectTimer, 30);
    EXPECT_TRUE(world.GetLocations().empty());
    EXPECT_EQ(world.GetPlay().hiddenObjectCycle, 0);
}

TEST_F(TimedTest, BonusesComeInTheirCycleAsTheStoryOpensThem) {
    // Each turn steps once and records the bonus made, then deletes it so the next step can make
    // another. The first step that makes none ends the list early.
    const auto turns = [this](int count) {
        std::vector<std::string> names;
        for (int turn = 0; turn < count; ++turn) {
            world.StepHiddenObject();
            GLocation* bonus = world.GetPlace(GWorld::kBonus);
            if (bonus == nullptr) return names;
            names.push_back(bonus->GetLocationData()->fullName.c_str());
            world.QueueForDeletion(bonus);
        }
        return names;
    };
    const std::string konuts = kBonuses[0], cactus = kBonuses[1], tomahawk = kBonuses[2],
                      shovel = kBonuses[3], hammer = kBonuses[4];
    // These events open every bonus; the well with a build resource lets the shovel come.
    SetEvents({1, 2, 6, 7, 14});
    MakeLocation("Well_1");
    EXPECT_EQ(turns(13),
              (std::vector<std::string>{hammer, shovel, cactus, hammer, tomahawk, shovel, hammer,
                                        shovel, hammer, tomahawk, hammer, konuts, hammer}));
    // Without a well to dig the shovel waits; only the food bin: the konuts each time.
    for (const std::unique_ptr<GLocation>& location : world.GetLocations())
        location->SetQuantity(kResourceBuild, 0);
    EXPECT_EQ(turns(4), (std::vector<std::string>{cactus, hammer, tomahawk, hammer}));
    // With only event 1 set, the konuts come every turn and the cycle ends at 0.
    SetEvents({1});
    EXPECT_EQ(turns(2), (std::vector<std::string>{konuts, konuts}));
    EXPECT_EQ(world.GetPlay().hiddenObjectCycle, 0);
}

TEST_F(TimedTest, ABonusHidesAndShowsItself) {
    SetEvents({1});
    world.StepHiddenObject();
    GLocation* bonus = world.GetPlace(GWorld::kBonus);
    ASSERT_NE(bonus, nullptr);
    GWorldPlay& play = world.GetPlay();
    // Made at the hiding place and hidden at once.
    EXPECT_EQ(At(bonus), Point(550, 1075));
    EXPECT_EQ(play.hiddenObjectState, 1);
    EXPECT_EQ(StateOf(bonus), WorldKeys().hidden);
    EXPECT_TRUE(play.hiddenObjectTimer >= 20 && play.hiddenObjectTimer <= 30);

    // The bonus is moved away and its state is forced to 0, so the next step must both put it back
    // and show it.
    bonus->GetView()->SetPosition(10, 10);
    play.hiddenObjectState = 0;
    world.StepHiddenObject();
    EXPECT_EQ(At(bonus), Point(550, 1075));
    EXPECT_EQ(StateOf(bonus), WorldKeys().normal);
    // Showing takes the hide time 555 as the timer and plays the shown sound on this bonus.
    EXPECT_EQ(play.hiddenObjectTimer, 555);
    ASSERT_FALSE(sounds.played.empty());
    EXPECT_EQ(sounds.played.back().event, kSoundBonusShown);
    EXPECT_EQ(sounds.played.back().object, bonus);

    // A creature on its way to it: it stays to be taken.
    GCreature* taker = MakeCreature("BasicPuff", 600, 600);
    // A getting-bonus task aimed at it turns state 1 back to 0, and the bonus stays visible
    // instead of hiding.
    simtest::AddTask(world.GetSchedule(), taker, bonus, 100000, kTaskGettingBonus);
    play.hiddenObjectState = 1;
    world.StepHiddenObject();
    EXPECT_EQ(play.hiddenObjectState, 0);
    EXPECT_EQ(StateOf(bonus), WorldKeys().normal);
}

// --- Hyena waves.

TEST_F(TimedTest, TheWavesBoostedHyenasComeFirstAndTheWaveCountsDown) {
    MakeLocation("Hyena Pit", 700, 800);
    world.BindLocations();
    GlobalData& data = world.GetGlobalData();
    data.monstersMaxCount = 5;
    data.tomahawkHealthBoost = 50;
    data.additionDelay = 7;
    GWorldPlay& play = world.GetPlay();
    // A wave of two with one boosted count left: the first spawn is boosted and uses up
    // hyenaWaveCount.
    play.hyenaWaveSize = 2;
    play.hyenaWaveCount = 1;
    const struct {
        int health;
        int look;
        int16_t left;
        int16_t countdown;
    } rows[] = {{75, 4, 1, 7}, {50, 0, 0, 7}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.health);
        world.SpawnHyena();
        const GMonster* hyena = world.GetMonsters().back().get();
        EXPECT_EQ(hyena->GetMonsterData()->currentHealth, row.health);
        EXPECT_EQ(static_cast<const GVWorldCreature*>(hyena->GetView())->GetVariant(), row.look);
        EXPECT_EQ(play.hyenaWaveSize, row.left);
        EXPECT_EQ(play.hyenaWaveCount, 0);
        EXPECT_EQ(play.hyenaCountdown, row.countdown);
    }
    // Hyenas are made at the pit's position.
    EXPECT_EQ(At(world.GetMonsters().front().get()), Point(700, 800));
    // The wave is over; then a full island.
    world.SpawnHyena();
    EXPECT_EQ(world.GetMonsters().size(), 2u);
    EXPECT_EQ(play.hyenaCountdown, 0);
    data.monstersMaxCount = 2;
    play.hyenaWaveSize = 3;
    play.hyenaCountdown = 4;
    // Two monsters already reach monstersMaxCount 2, so nothing is made, the wave size stays 3 and
    // the countdown is still cleared.
    world.SpawnHyena();
    EXPECT_EQ(world.GetMonsters().size(), 2u);
    EXPECT_EQ(play.hyenaWaveSize, 3);
    EXPECT_EQ(play.hyenaCountdown, 0);
}

TEST_F(TimedTest, WithoutAPitNoHyenaComes) {
    world.GetGlobalData().monstersMaxCount = 5;
    world.GetPlay().hyenaWaveSize = 2;
    world.GetPlay().hyenaCountdown = 3;
    // Without a bound "Hyena Pit" nothing is made and the countdown is cleared.
    world.SpawnHyena();
    EXPECT_TRUE(world.GetMonsters().empty());
    EXPECT_EQ(world.GetPlay().hyenaCountdown, 0);
}

}  // namespace
}  // namespace worldtest
