// A finished place on a small world with views: the events its name stands for, the ark pairs
// moved on, the after-build definition with its builders kept or the place released, the salt
// water, places turned into their broken forms, and the events history the rules write to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "simulation/itemkind.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

// Drives the world's finished-place reaction (OnObjectEvent) and its Transform on a SmallWorld
// with views. The checks cover which events get set and which history records are written, how
// builders' targets and tasks are kept or let go, how ark pairs and piles move on, and how stock
// carries across a change of form. SetUp defines the creature and every location name the tests
// make, then turns on views, so places made later have views whose x the history records are
// compared with. Tests that expect history records first make a puff, because records are only
// kept once a creature exists.
constexpr int kFinishedActionBuild = 4;
constexpr int kActionMakeItem = 16;
constexpr int kFinishedSoundFinished = 60;
constexpr int kSoundReleased = 55;

// Both the current and the maximum quantity are set to quantity, so WorkOf(5) is building work of
// 5 out of 5, tagged with the build action.
GResourceRecord WorkOf(int quantity) {
    GResourceRecord record = Record(kResourceBuild, quantity, quantity);
    record.action = kFinishedActionBuild;
    return record;
}

// An item-making record with no stock, gated by requiredEvent and requiredLevel. The pile test
// reads these gates before and after the ark materials finish.
GResourceRecord Making(int item, int requiredEvent, int requiredLevel) {
    GResourceRecord record = Record(kResourceItem, 0, 0);
    record.action = kActionMakeItem;
    record.productionItem = item;
    record.requiredEvent = requiredEvent;
    record.requiredLevel = static_cast<int16_t>(requiredLevel);
    return record;
}

// materials and places hold the ark pairs only after MakePairs, indexed 0 to 3 in pair order;
// tests that never call it leave them empty.
class FinishedTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        // Edited on the definition before any puff is made, so every puff made later shares this
        // duration and level.
        puff.aiCoefs[kTaskBuild].duration = 9;
        puff.level = 1;
        // Every name a test makes or edits is defined here, because MakeLocation and Definition
        // look definitions up by full name.
        for (const char* name : {"Well_1", "Well_2", "Well_3", "Idol_1", "Idol_3", "Idol_4", "Tree",
                                 "Rock Oblings Pile", "Rock Wedges Pile", "Ark Part 3",
                                 "Ark Part 9", "Plain", "Hut", "Hut Broken", "Pre Hut", "Food Bin"})
            DefineLocation(name);
        // The names number the pairs 1 to 4, while the materials and places vectors index them 0
        // to 3.
        for (int pair = 1; pair <= 4; ++pair) {
            DefineLocation(str::Format("Ark Materials %d", pair).c_str());
            DefineLocation(str::Format("Ark Part Place %d", pair).c_str());
            DefineLocation(str::Format("Ark Part Done %d", pair).c_str());
        }
        UseViews();
    }

    // The four ark pairs bound, materials at y 300 and places at y 500.
    void MakePairs() {
        for (int pair = 0; pair < 4; ++pair) {
            // x runs 200, 300, 400, 500 for pairs 0 to 3, so each pair stands in its own column.
            const auto x = static_cast<int16_t>(200 + 100 * pair);
            materials.push_back(
                MakeLocation(str::Format("Ark Materials %d", pair + 1).c_str(), x, 300));
            places.push_back(
                MakeLocation(str::Format("Ark Part Place %d", pair + 1).c_str(), x, 500));
        }
        // Bound after all eight exist, so lookups such as GetArkMaterials(2) find the third
        // materials place.
        world.BindLocations();
    }
    GCreature* Puff() {
        GCreature* puff = MakeCreature("BasicPuff", 600, 600);
        // Cancels whatever tasks the new puff was given, so a test sees only the tasks and targets
        // it sets up itself.
        world.CancelTasks(puff);
        return puff;
    }
    // A definition made in SetUp, to change before places of it are made.
    GLocationData& Definition(const char* fullName) {
        // The names table only hands out const definitions. Tests edit them in place before making
        // places from them.
        return *const_cast<GLocationData*>(world.GetNames().FindLocationDefinition(fullName));
    }
    bool Has(int event) { return world.IsEventSet(event); }
    // The event ids of the history, in order.
    std::vector<int> History() {
        std::vector<int> ids;
        for (const GEventRecord& record : world.GetEvents())
            ids.push_back(record.eventId);
        return ids;
    }
    // Counts every play of the event since the fixture began, unless a test has cleared
    // sounds.played.
    int Played(int event) const {
        const std::vector<int> events = sounds.PlayedEvents();
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    std::vector<GLocation*> materials;
    std::vector<GLocation*> places;
};

TEST_F(FinishedTest, WellsSetTheirEventsByTheWorkLeft) {
    Puff();  // the history keeps records only while the tribe lives
    GLocation* first = MakeLocation("Well_1");
    GLocation* second = MakeLocation("Well_2");
    // Record takes the kind, the current quantity and the maximum, so Well_1 has 0 of 3 left and
    // Well_2 has all 3 of 3.
    first->GetLocationData()->resources = {Record(kResourceBuild, 0, 3)};  // its work done
    second->GetLocationData()->resources = {Record(kResourceBuild, 3, 3)};

    // Only Well_1 is finished here, so event 8 is set and 49 waits for Well_2.
    world.OnObjectEvent(first, nullptr);
    EXPECT_TRUE(Has(8));
    EXPECT_FALSE(Has(49));
    second->SetQuantity(kResourceBuild, 0);
    world.OnObjectEvent(second, nullptr);
    EXPECT_TRUE(Has(49));
    EXPECT_EQ(History(), (std::vector<int>{8, 49}));
    // One finished sound for each well finish that set an event.
    EXPECT_EQ(Played(kFinishedSoundFinished), 2);

    GLocation* third = MakeLocation("Well_3");
    // Well_3 keeps its definition's default resources and still sets its event.
    world.OnObjectEvent(third, nullptr);
    EXPECT_TRUE(Has(23));
    EXPECT_EQ(History(), (std::vector<int>{8, 49}));  // 23 has no record; 49 is set already
}

TEST_F(FinishedTest, IdolsFollowTheirDigits) {
    Puff();
    GLocation* first = MakeLocation("Idol_1");
    // Idol_1 sets event 9 as soon as it finishes.
    world.OnObjectEvent(first, nullptr);
    EXPECT_TRUE(Has(9));

    GLocation* third = MakeLocation("Idol_3");  // "Idol_1" is not at 4 yet
    world.OnObjectEvent(third, nullptr);
    EXPECT_TRUE(Has(39));
    EXPECT_FALSE(Has(51));

    // Turning the first idol into Idol_4 is what lets the same event on Idol_3 now also set 51.
    world.Transform(first, "Idol_4");
    world.OnObjectEvent(third, nullptr);
    EXPECT_TRUE(Has(51));
    EXPECT_EQ(History(), (std::vector<int>{9, 39, 51}));
}

// Plain has no after-build form, so finishing it strips it from both creatures, even though only
// puff is passed as the finisher.
TEST_F(FinishedTest, AFinishedPlaceWithoutAfterBuildFormIsReleasedByEveryone) {
    GLocation* plain = MakeLocation("Plain");
    GCreature* puff = Puff();
    GCreature* other = Puff();
    for (GCreature* creature : {puff, other}) {
        creature->AddValidBuildTarget(plain);
        creature->SetOverrideTarget(plain);
    }
    GLocation* fertilizer = MakeLocation("Tree");
    // Remembers the build task's before-target (plain) and after-target (the tree); the release
    // clears only the side that points at plain.
    puff->RememberTaskTargets(kTaskBuild, plain, fertilizer);

    world.OnObjectEvent(plain, puff);
    for (GCreature* creature : {puff, other}) {
        EXPECT_FALSE(creature->IsValidBuildTarget(plain));
        EXPECT_EQ(creature->GetOverrideTarget(), nullptr);
    }
    EXPECT_EQ(puff->GetBeforeTarget(kTaskBuild), nullptr);
    EXPECT_EQ(puff->GetAfterTarget(kTaskBuild), fertilizer);
    // A single released sound for the whole release, not one per creature.
    EXPECT_EQ(Played(kSoundReleased), 1);
}

TEST_F(FinishedTest, AnAfterBuildFormWithWorkOfItsOwnKeepsItsBuildersWorking) {
    GLocationData& pre = Definition("Pre Hut");
    // Both forms carry building work and admit Puff through canUse. Finishing Pre Hut therefore
    // hands the builder a new build task on the transformed place instead of releasing it.
    pre.resources = {WorkOf(5)};
    pre.canUse = {{"Puff", 0}};
    pre.afterBuildTransform = "Hut";
    auto& hut = Definition("Hut");
    hut.resources = {WorkOf(7)};
    hut.canUse = {{"Puff", 0}};
    GLocation* place = MakeLocation("Pre Hut");
    GCreature* builder = Puff();
    ASSERT_TRUE(world.StartTask(kTaskBuild, builder, place));
    const GScheduleTask* before = builder->GetTask();

    world.OnObjectEvent(place, builder);
    EXPECT_EQ(place->GetLocationData()->fullName, str("Hut"));
    ASSERT_NE(builder->GetTask(), nullptr);
    // A fresh task object, not the old one carried on.
    EXPECT_NE(builder->GetTask(), before);
    EXPECT_EQ(builder->GetTask()->GetKind(), kTaskBuild);
    EXPECT_EQ(builder->GetTask()->GetObjectListener(), place);
    EXPECT_EQ(Played(kSoundReleased), 0);

    // A builder the new form does not admit lets it go.
    hut.canUse.clear();
    const GLocationData& again = Definition("Pre Hut");
    world.Transform(place, "Pre Hut");
    // Transform left the Pre Hut definition's afterBuildTransform as it was.
    ASSERT_EQ(again.afterBuildTransform, str("Hut"));
    builder->AddValidBuildTarget(place);
    world.CancelTasks(builder);
    ASSERT_TRUE(world.StartTask(kTaskBuild, builder, place));
    world.OnObjectEvent(place, builder);
    EXPECT_FALSE(builder->IsValidBuildTarget(place));
    EXPECT_NE(worldpass::TaskKindOf(builder), kTaskBuild);  // cancelled with the others
    // Even this release plays no released sound.
    EXPECT_EQ(Played(kSoundReleased), 0);
}

TEST_F(FinishedTest, FilledArkPlacesRaiseTheSaltWater) {
    Puff();
    MakePairs();
    // Both values are preset to 7 and 55, so any change made by an ark place shows.
    world.GetPlay().globalEvent = 7;
    world.GetPlay().globalTimer = 55;
    // Another finished place leaves the timer alone.
    world.OnObjectEvent(MakeLocation("Plain"), nullptr);
    EXPECT_EQ(world.GetPlay().globalEvent, 7);
    EXPECT_EQ(world.GetPlay().globalTimer, 55);

    // Pair 0 leaves 7 and 55; pairs 1 and 3 set the timer to 120 with events 20 and 21. The row
    // for pair 2 is overridden below.
    const int expected[4][2] = {{7, 55}, {20, 120}, {20, 120}, {21, 120}};
    for (int pair = 0; pair < 4; ++pair) {
        world.GetPlay().globalTimer = 55;
        // With globalEvent put back to 7 before pair 2, finishing that pair leaves both values as
        // they were (7 and 55).
        if (pair == 2) world.GetPlay().globalEvent = 7;
        // Each place gets its after-build form first, so finishing it transforms it into the
        // matching Done place.
        places[pair]->GetLocationData()->afterBuildTransform =
            str::Format("Ark Part Done %d", pair + 1);
        world.OnObjectEvent(places[pair], nullptr);
        EXPECT_EQ(places[pair]->GetLocationData()->fullName,
                  str::Format("Ark Part Done %d", pair + 1));
        const int wanted = pair == 2 ? 7 : expected[pair][0];
        EXPECT_EQ(world.GetPlay().globalEvent, wanted) << pair;
        EXPECT_EQ(world.GetPlay().globalTimer, pair == 2 ? 55 : expected[pair][1]) << pair;
        // Pairs 0 to 3 set events 35 to 38 in turn.
        EXPECT_TRUE(Has(35 + pair));
    }
    EXPECT_EQ(world.GetPlay().treasureNum, 4);
    EXPECT_EQ(world.GetPlay().treasureSearchState, 3);
    // The records of the treasures stand at their ark places.
    ASSERT_EQ(History(), (std::vector<int>{35, 36, 37, 38}));
    // The record for pair 1 carries a position equal to its ark place's view x.
    EXPECT_TRUE(world.GetEvents()[1].hasPosition);
    EXPECT_EQ(world.GetEvents()[1].x, places[1]->GetView()->GetX());
}

// Two puffs are made: the first only makes the tribe live, the second holds the targets.
TEST_F(FinishedTest, AFinishedArkPartTakesItsMaterialsOutOfTheWorld) {
    Puff();
    MakePairs();
    GCreature* puff = Puff();
    puff->AddValidBuildTarget(materials[2]);
    puff->SetOverrideTarget(materials[2]);
    puff->RememberTaskTargets(kTaskBuild, materials[2], places[2]);
    // The last digit 3 picks index 2 of the 0-based pairs, which is why materials[2] is the one
    // removed.
    GLocation* part = MakeLocation("Ark Part 3");

    world.OnObjectEvent(part, nullptr);
    // The materials leave the world, the ark-materials slot for that pair goes empty, and the puff
    // loses its build target, override and remembered before-target.
    EXPECT_TRUE(world.IsQueuedForDeletion(materials[2]));
    EXPECT_FALSE(world.IsInWorld(materials[2]));
    EXPECT_EQ(world.GetArkMaterials(2), nullptr);
    EXPECT_FALSE(puff->IsValidBuildTarget(materials[2]));
    EXPECT_EQ(puff->GetOverrideTarget(), nullptr);
    EXPECT_EQ(puff->GetBeforeTarget(kTaskBuild), nullptr);
    EXPECT_TRUE(Has(28));
    EXPECT_EQ(History(), (std::vector<int>{28}));

    // Another last digit ends the reaction at once: no release, no derived-event check.
    sounds.played.clear();
    GLocation* odd = MakeLocation("Ark Part 9");
    puff->AddValidBuildTarget(odd);
    // Event 2 is set beforehand; event 16 appears only once the derived-event check actually runs.
    world.GetGlobalData().SetEvent(2, true);
    world.OnObjectEvent(odd, nullptr);
    EXPECT_TRUE(puff->IsValidBuildTarget(odd));
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_FALSE(world.IsEventSet(16));
    world.OnObjectEvent(nullptr, nullptr);  // a none place runs only that check
    EXPECT_TRUE(world.IsEventSet(16));
}

TEST_F(FinishedTest, FinishedArkMaterialsMoveThePilesOnAndHandTheWorkToTheArkPlace) {
    Puff();
    MakePairs();
    GLocation* tree = MakeLocation("Tree");
    GLocation* oblings = MakeLocation("Rock Oblings Pile");
    GLocation* wedges = MakeLocation("Rock Wedges Pile");
    // Three tree records: wood gated by 3 at level 1, wood gated by 4 at level 5, and ungated
    // stone.
    tree->GetLocationData()->resources = {Making(kItemWood, 3, 1), Making(kItemWood, 4, 5),
                                          Making(kItemStone, 0, 0)};
    oblings->GetLocationData()->resources = {Making(kItemStone, 1, 0), Making(kItemStone, 1, 0)};
    wedges->GetLocationData()->resources = {Making(kItemStone2, 2, 0)};
    world.BindLocations();
    materials[0]->GetLocationData()->resources = {WorkOf(4)};  // the first pair still unfinished
    // Only places[1] admits Puff, so the hand-over can happen for pair 1.
    places[1]->GetLocationData()->canUse = {{"Puff", 0}};
    GCreature* puff = Puff();
    puff->AddValidBuildTarget(materials[1]);
    puff->SetOverrideTarget(materials[1]);
    puff->RememberTaskTargets(kTaskBuild, materials[1], tree);
    GCreature* other = Puff();  // no build target here: nothing handed over
    other->AddValidBuildTarget(materials[3]);

    // The binding opened the piles' gates: the rule moves them on by one from there.
    const int treeGate = tree->GetLocationData()->resources[0].requiredEvent;
    const int treeGate2 = tree->GetLocationData()->resources[1].requiredEvent;
    const int oblingsGate = oblings->GetLocationData()->resources[0].requiredEvent;
    const int wedgesGate = wedges->GetLocationData()->resources[0].requiredEvent;
    const int secondGate = oblings->GetLocationData()->resources[1].requiredEvent;
    // Emptied so materials[1] has no after-build form when it finishes.
    materials[1]->GetLocationData()->afterBuildTransform = str();
    world.OnObjectEvent(materials[1], puff);
    const std::vector<GResourceRecord>& made = tree->GetLocationData()->resources;
    // Wood at level 1 moves up to 2 while level 5 stays. Every wood gate and the first gate of
    // each stone pile move up by one; the second oblings record and the tree's stone do not.
    EXPECT_EQ(made[0].requiredLevel, 2);
    EXPECT_EQ(made[0].requiredEvent, treeGate + 1);
    EXPECT_EQ(made[1].requiredLevel, 5);
    EXPECT_EQ(made[1].requiredEvent, treeGate2 + 1);
    EXPECT_EQ(made[2].requiredEvent, 0);  // not wood
    EXPECT_EQ(oblings->GetLocationData()->resources[0].requiredEvent, oblingsGate + 1);
    EXPECT_EQ(oblings->GetLocationData()->resources[1].requiredEvent, secondGate);
    EXPECT_EQ(wedges->GetLocationData()->resources[0].requiredEvent, wedgesGate + 1);

    // The build target, override and before-target move from materials[1] to places[1]. The
    // remembered after-target, the tree, stays.
    EXPECT_TRUE(puff->IsValidBuildTarget(places[1]));
    EXPECT_FALSE(puff->IsValidBuildTarget(materials[1]));  // released afterwards
    EXPECT_EQ(puff->GetOverrideTarget(), places[1]);
    EXPECT_EQ(puff->GetBeforeTarget(kTaskBuild), places[1]);
    EXPECT_EQ(puff->GetAfterTarget(kTaskBuild), tree);
    EXPECT_FALSE(other->IsValidBuildTarget(places[1]));
}

TEST_F(FinishedTest, ABrokenFormKeepsTheStockAndMarksTheFirstBreak) {
    Puff();
    auto& hut = Definition("Hut");
    // The hut holds food 10 of 40 and water 5 of 30. The broken form has the same stores empty
    // plus 6 of building work.
    hut.resources = {Record(kResourceFood, 10, 40), Record(kResourceWater, 5, 30)};
    GLocationData& broken = Definition("Hut Broken");
    broken.resources = {Record(kResourceFood, 0, 40), Record(kResourceWater, 0, 30), WorkOf(6)};
    GLocation* place = MakeLocation("Hut");
    place->SetQuantity(kResourceFood, 33);

    world.Transform(place, "Hut Broken");
    EXPECT_EQ(place->GetLocationData()->fullName, str("Hut Broken"));
    // The 33 food set on the hut and its 5 water carry over; the 6 of building work comes from the
    // broken definition.
    EXPECT_EQ(place->GetResourceQuantity(kResourceFood), 33);
    EXPECT_EQ(place->GetResourceQuantity(kResourceWater), 5);
    EXPECT_EQ(place->GetResourceQuantity(kResourceBuild), 6);
    EXPECT_EQ(place->GetLocationData()->animatorStartLevel, 1.0f);
    EXPECT_NE(place->GetView(), nullptr);
    // Event 41 marks the first break; the history below shows it recorded only once.
    EXPECT_TRUE(Has(41));

    // Mended: the stock is kept again and no building work is left.
    world.Transform(place, "Hut");
    // Mending keeps the 33 food once more.
    EXPECT_EQ(place->GetResourceQuantity(kResourceFood), 33);
    EXPECT_EQ(History(), (std::vector<int>{41}));

    // A name with no definition changes nothing.
    world.Transform(place, "Nowhere");
    EXPECT_EQ(place->GetLocationData()->fullName, str("Hut"));
}

TEST_F(FinishedTest, AMendedPlaceStandsBuiltWhateverWorkItsDefinitionAsks) {
    // As the water tank: sticks and tomahawk work, two records of building work.
    Puff();
    // Hut asks 60 of 300 water and two 30-work records; the broken form asks 15 work.
    Definition("Hut").resources = {Record(kResourceWater, 60, 300), WorkOf(30), WorkOf(30)};
    Definition("Hut Broken").resources = {Record(kResourceWater, 0, 300), WorkOf(15)};
    GLocation* place = MakeLocation("Hut Broken");
    place->SetQuantity(kResourceWater, 12);
    // The broken place's work is already at 0, and its water is at 12.
    place->SetQuantity(kResourceBuild, 0);

    world.Transform(place, "Hut");
    // Even though Hut's definition asks for 60 work in all, the mended place has 0 building work,
    // counts as built, and keeps the 12 water.
    EXPECT_EQ(place->GetResourceQuantity(kResourceBuild), 0);
    EXPECT_TRUE(place->IsBuilt());
    EXPECT_EQ(place->GetResourceQuantity(kResourceWater), 12);
}

TEST_F(FinishedTest, TheFoodBinStoresItsCapacityAndTakesOverTheFood) {
    Puff();
    auto& bin = Definition("Food Bin");
    GResourceRecord store = Record(kResourceFood, 0, 0);
    // afterBuildQuantity 250 becomes foodBinCapacity once the bin finishes.
    store.afterBuildQuantity = 250;
    bin.resources = {store};
    GLocation* food = MakeLocation("Food Bin", 400, 420);
    GLocation* bush = MakeLocation("Plain");
    bush->GetLocationData()->resources = {Record(kResourceFood, 5, 5), Record(kResourceFood, 5, 5)};
    // The second food record is preset to action 7, and only the first record is switched to
    // action 2.
    bush->GetLocationData()->resources[1].action = 7;
    world.BindLocations();

    world.OnObjectEvent(food, nullptr);
    EXPECT_EQ(world.GetGlobalData().foodBinCapacity, 250);
    EXPECT_EQ(bush->GetLocationData()->resources[0].action, 2);
    EXPECT_EQ(bush->GetLocationData()->resources[1].action, 7);
    // The bin's own food record ends up with action 0.
    EXPECT_EQ(food->GetLocationData()->resources[0].action, 0);
    // Finishing the bin sets event 1, with a record placed at the bin's view.
    ASSERT_EQ(History(), (std::vector<int>{1}));
    EXPECT_TRUE(world.GetEvents()[0].hasPosition);
    EXPECT_EQ(world.GetEvents()[0].x, food->GetView()->GetX());
}

TEST_F(FinishedTest, TheHistoryKeepsNamedRecordsWhileTheTribeLives) {
    GEventRecord record;
    record.eventId = 12;
    record.name = "Fire";
    // With no creature yet, event 12 leaves no record while 54 does.
    world.AddEvent(record);  // no creature yet
    record.eventId = 54;
    world.AddEvent(record);
    EXPECT_EQ(History(), (std::vector<int>{54}));

    Puff();
    messages.calls.clear();
    GEventRecord unnamed;
    unnamed.eventId = 3;
    // The record has no name, so nothing is kept in the history, yet the game is saved once
    // anyway.
    world.AddEvent(unnamed);
    EXPECT_EQ(History(), (std::vector<int>{54}));
    EXPECT_EQ(messages.Count("SaveGame"), 1);  // still saved

    // During catch-up: dated by the world time since the catch-up began, and not saved.
    world.GetPlay().simulating = true;
    world.GetPlay().saveRealTime = 1000;
    world.GetPlay().catchUpStart = 50;
    world.GetPlay().currentTime = 80;
    // Traced: saveRealTime 1000 plus (currentTime 80 minus catchUpStart 50) gives 1030.
    world.AddEvent(record);
    EXPECT_EQ(world.GetEvents().back().time, 1030);
    EXPECT_EQ(messages.Count("SaveGame"), 1);

    // A none place runs only the derived-event check.
    world.GetPlay().simulating = false;
    // Passing a null place adds no record, so the history still holds two.
    world.OnObjectEvent(nullptr, nullptr);
    EXPECT_EQ(world.GetEvents().size(), 2u);
}

}  // namespace
}  // namespace worldtest
