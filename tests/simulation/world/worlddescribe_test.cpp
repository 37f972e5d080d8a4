// Descriptions of world objects on a new game of the game's own data: creatures by their task,
// their walk and their evolution, hyenas, graves and every rule of the places; the message texts
// name objects as their descriptions do; describing changes nothing in the world.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/prefs/stringtable.h"
#include "foundation/xml/xmlnode.h"
#include "../handsfixture.h"
#include "simulation/params/localtext.h"
#include "simulation/schedule/saveidregistry.h"
#include "simulation/views/worldlocation.h"
#include "../worldfixture.h"
#include "../xmlfixture.h"

namespace {

using handstest::HandsWorld;
using worldtest::Record;

// The texts and numbers of a description in one line, to compare and print.
std::string Line(const GObjectDescription& d) {
    // Fifteen fields joined by bars: the nine texts first, then the six numbers. An empty
    // description therefore reads "0" and nine bars, then six zeros, and a failing comparison
    // shows every field at once.
    return std::to_string(d.kind) + "|" + d.fullName.c_str() + "|" + d.name.c_str() + "|" +
           d.taskLabel.c_str() + "|" + d.taskTarget.c_str() + "|" + d.itemName.c_str() + "|" +
           d.diseaseName.c_str() + "|" + d.deathText.c_str() + "|" + d.comment.c_str() + "|" +
           std::to_string(d.value) + "|" + std::to_string(d.maxValue) + "|" +
           std::to_string(d.mode) + "|" + std::to_string(d.level) + "|" +
           std::to_string(d.progress) + "|" + std::to_string(d.levelNumber);
}

class DescribeTest : public HandsWorld {
protected:
    GObjectDescription Describe(const GObject* object) const {
        return world.DescribeObject(object);
    }
    // Each helper builds a new description and returns one of its texts as a std::string, so a
    // check reflects the world at that moment and compares directly with a literal.
    std::string Name(const GObject* object) const { return Describe(object).name.c_str(); }
    std::string Label(const GObject* object) const { return Describe(object).taskLabel.c_str(); }
    std::string Target(const GObject* object) const { return Describe(object).taskTarget.c_str(); }
    // The place's definition name and resource records replaced.
    GLocation* Reshape(const char* place, const char* fullName,
                       std::vector<GResourceRecord> records) {
        // Writes straight into the place's location data, so the change lasts for the rest of the
        // test and a later Reshape of the same place overwrites it.
        GLocation* location = Place(place);
        location->GetLocationData()->fullName = fullName;
        location->GetLocationData()->resources = std::move(records);
        return location;
    }
};

TEST_F(DescribeTest, NothingGivesKindZeroAndEmptyTexts) {
    // A null object gives kind 0, every text empty and every number 0. With nothing selected,
    // DescribeSelected gives the same. Once Snow is selected, its line matches describing Snow
    // directly.
    EXPECT_EQ(Line(world.DescribeObject(nullptr)), "0|||||||||0|0|0|0|0|0");
    world.SelectObject(nullptr);
    EXPECT_EQ(Line(world.DescribeSelected()), "0|||||||||0|0|0|0|0|0");
    world.SelectObject(Place("Snow"));
    EXPECT_EQ(Line(world.DescribeSelected()), Line(Describe(Place("Snow"))));
}

TEST_F(DescribeTest, ACreaturesOwnFields) {
    GCreature* creature = Creature(0);
    creature->SetNickName("Abbet");
    creature->SetItemType(3);
    creature->SetDisease(4);
    creature->SetAge(12.75f);
    GCreatureData& data = *creature->GetCreatureData();
    data.currentHealth = 61;
    data.startHealth = 90;
    data.level = 2;
    data.evolutionDatas.clear();
    // With its tasks cancelled and nothing holding it, the creature's label is "waiting".
    world.CancelTasks(creature);
    // The expected line: name from the nickname, item type 3 as Hammer, disease 4 as Fever, and
    // value 61 with maximum 90 from current and start health. Level 2 fills both level fields, and
    // progress is 100 because the evolution list was emptied above.
    EXPECT_EQ(Line(Describe(creature)), "1||Abbet|waiting||Hammer|Fever|||61|90|12|2|100|2");
    // Held: no label.
    ASSERT_TRUE(world.TakeCreature(creature));
    world.CancelTasks(creature);
    // While held, the same task-less creature shows no label instead of "waiting".
    EXPECT_EQ(Label(creature), "");
}

TEST_F(DescribeTest, EvolutionProgress) {
    // Only the first time slot of the step is set; the others keep their defaults.
    const auto step = [](int task, int maxLevel, int spent, int time0) {
        GEvolutionData data;
        data.taskId = task;
        data.maxLevel = maxLevel;
        data.timeSpent = spent;
        data.time[0] = time0;
        return data;
    };
    // In every row the expected progress is timeSpent × 100 / time[0] of the last step. So 30 ×
    // 100 / 120 = 25, 60 × 100 / 100 = 60 even though the earlier step alone gives 25, and 300 ×
    // 100 / 120 = 250, so nothing caps it at 100. An empty list, or a last step whose time[0] is
    // 0, gives 100.
    const struct {
        std::vector<GEvolutionData> steps;
        int progress;
    } rows[] = {
        {{}, 100},
        {{step(15, 2, 50, 100), step(15, 1, 10, 10)}, 100},
        {{step(4, 1, 30, 120)}, 25},
        {{step(4, 1, 30, 120), step(2, 2, 60, 100)}, 60},
        {{step(4, 0, 90, 100), step(2, 1, 5, 100)}, 5},
        {{step(4, 1, 30, 0)}, 100},
        {{step(4, 1, 30, 0), step(2, 1, 30, 120)}, 25},
        {{step(4, 1, 300, 120)}, 250},
    };
    GCreature* creature = Creature(0);
    for (const auto& row : rows) {
        creature->GetCreatureData()->evolutionDatas = row.steps;
        // Prints the step count with a failure so the rows can be told apart.
        EXPECT_EQ(Describe(creature).progress, row.progress) << row.steps.size();
    }
}

TEST_F(DescribeTest, WhatACreatureIsDoing) {
    GCreature* creature = Creature(0);
    GCreature* doctor = Creature(1);
    GLocation* snow = Place("Snow");
    creature->SetNickName("Abbet");
    doctor->SetNickName("Bryn");
    // Disease 2 appears as "tumrot" in the doctor text below. The special message is what the
    // special flake-out row shows, lowercased to "looking_around".
    creature->SetDisease(2);
    creature->SetSpecialMessage("Looking_Around");
    struct Row {
        int kind;
        GObject* object;
        // Whatever setUp changes stays on the creature for later rows, so each item-work row sets
        // its own item in work.
        std::function<void()> setUp;
        const char* label;
        const char* target;
    };
    // Build labels follow the target place. Ark materials are gathered, while Pre Konut Bush 2,
    // PreFlower and Pre_hospital each get their own word. A well, an ark part place and the konut
    // bush are dug. An idol is built with its description name, Stone Pillar, as target. For item
    // work the item in work picks the label, and item 2 at the fertilizer place becomes unloading.
    const std::vector<Row> rows = {
        {kTaskBuild, nullptr, nullptr, "build", ""},
        {kTaskBuild, Place("Ark Materials 1"), nullptr, "gather_ark_materials", ""},
        {kTaskBuild, Place("Pre Konut Bush 2"), nullptr, "using_fertilizer", ""},
        {kTaskBuild, Place("PreFlower"), nullptr, "clearing_flower", ""},
        {kTaskBuild, Place("Pre_hospital"), nullptr, "building_clear", ""},
        {kTaskBuild, Place("Well_2"), nullptr, "digging", ""},
        {kTaskBuild, Place("Ark Part Place 2"), nullptr, "digging", ""},
        {kTaskBuild, Place("Konut Bush"), nullptr, "digging", ""},
        {kTaskBuild, Place("Idol Lion 1"), nullptr, "build", "Stone Pillar"},
        {kTaskDoctor, nullptr, nullptr, "research_cure", ""},
        {kTaskDoctor, doctor, nullptr, "doctor", ""},
        {kTaskFlakeOut, nullptr, nullptr, "flakeout", ""},
        {kTaskProductItem, nullptr, [&] { creature->SetItemInWork(1); }, "product_stick", ""},
        {kTaskProductItem, nullptr, [&] { creature->SetItemInWork(2); }, "product_shovel", ""},
        {kTaskProductItem, Place("Fertilizer"), [&] { creature->SetItemInWork(2); },
         "unload_fertilizer", ""},
        {kTaskProductItem, nullptr, [&] { creature->SetItemInWork(11); }, "chop_wood", ""},
        {kTaskProductItem, nullptr, [&] { creature->SetItemInWork(7); }, "productitem", ""},
        {kTaskCelebrate, nullptr, nullptr, "celebrate", "Abbet"},
        {kTaskCelebrateVictory, nullptr, nullptr, "celebrate", "Abbet"},
        {kTaskSpecialFlakeOut, nullptr, nullptr, "looking_around", ""},
        {kTaskCarryArkPart, nullptr, [&] { creature->SetSpecialMessage("3"); }, "carry_ark_part",
         "Siding Slats"},
        {kTaskCarryArkPart, nullptr, [&] { creature->SetSpecialMessage("4"); }, "carry_ark_part",
         ""},
        {kTaskForage, snow, nullptr, "forage", ""},
        {kTaskFrozenPause, snow, nullptr, "none", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.kind << " " << row.label);
        if (row.setUp) row.setUp();
        // Each row gives a fresh task of the row's kind aimed at the row's object, after its setUp
        // has run.
        GiveTask(creature, row.kind, row.object);
        EXPECT_EQ(Label(creature), row.label);
        EXPECT_EQ(Target(creature), row.target);
    }

    // Treated by a doctor: the finished text with the doctor's name and the disease.
    GScheduleTask* task = GiveTask(doctor, kTaskDoctor, creature);
    creature->SetTask(task);
    EXPECT_EQ(Label(creature), "doctor_passive Bryn");
    SetStringTable(nullptr);
    TStringTable strings;
    // $PARAM1$ takes the doctor's nickname and $PARAM2$ the patient's disease name, giving "Bryn
    // treats the tumrot".
    simtest::FillTable(strings, {{"doctor_passive", "$PARAM1$ treats the $PARAM2$"}});
    SetStringTable(&strings);
    EXPECT_EQ(Label(creature), "Bryn treats the tumrot");
    // Removed again so the labels checked below read as raw keys.
    SetStringTable(nullptr);

    // A patrol needs a distance and a home.
    GiveTask(creature, kTaskFlakeOut);
    // A patrol distance alone keeps the plain flake-out label. Only when a patrol centre is set as
    // well does it read "patrol".
    creature->GetCreatureData()->patrolDistance = 100;
    EXPECT_EQ(Label(creature), "flakeout");
    creature->SetPatrolCenter(GGridPoint{3, 4});
    EXPECT_EQ(Label(creature), "patrol");
}

TEST_F(DescribeTest, TheWalks) {
    GCreature* creature = Creature(0);
    GLocation* snow = Place("Snow");
    GLocation* bin = world.GetPlace(GWorld::kFoodBin);
    GLocation* tank = world.GetPlace(GWorld::kWaterTank);
    GLocation* hospital = world.GetPlace(GWorld::kHospital);
    GLocation* well = Place("Well_1");
    GLocation* pile = Place("Sticks Pile");
    // On success the hyena is appended, so the back of the monster list is the one just made.
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 1500, 400));
    GMonster* hyena = world.GetMonsters().back().get();
    // Read once, so the expected well targets are the well's description name after "the ".
    const std::string wellName = Describe(well).name.c_str();
    struct Row {
        int last;
        bool goThere;
        GObject* object;
        std::function<void()> setUp;
        const char* label;
        std::string target;
    };
    // The last task, the going-there flag and the walk's target pick the label. A hospital walk
    // with a prescription reads research_cure, and away from the hospital the label is empty with
    // "go_doctor" in the target. At Sticks Pile the task targets decide instead of the pile: with
    // none it is str_go_for_materials, a well gives digging, an idol gives go_build, and the
    // fertilizer place gives go_build with Dark Dirt.
    const std::vector<Row> rows = {
        {27, true, snow, nullptr, "flakeout", ""},
        {24, false, snow, nullptr, "go_celebrate", ""},
        {6, true, snow, nullptr, "go_defend", ""},
        {6, true, snow, [&] { creature->RememberTaskTargets(6, hyena, nullptr); }, "go_defend",
         "Hyena?"},
        {2, true, bin, nullptr, "go_to_food_bin", ""},
        {3, true, tank, nullptr, "go_to_water_tank", ""},
        {5, true, hospital, nullptr, "go_research", ""},
        {5, true, hospital,
         [&] {
             // The prescription stays on the creature for every later row.
             creature->GetPrescriptions().push_back({2, false});
         },
         "research_cure", ""},
        {5, true, snow, nullptr, "", "go_doctor"},
        {8, true, snow, nullptr, "go_research", ""},
        {2, false, snow, nullptr, "go_to_food_bin", ""},
        {9, false, bin, nullptr, "go_to_food_bin", ""},
        {3, false, snow, nullptr, "go_to_water_tank", ""},
        {9, false, tank, nullptr, "go_to_water_tank", ""},
        {9, false, Place("Ark Part Place 4"), nullptr, "go_build", "Ark Part Place 4"},
        {9, false, Place("Ark Materials 4"), nullptr, "gather_ark_materials", ""},
        {9, false, snow, nullptr, "go_from_rest", ""},
        {9, false, nullptr, nullptr, "go_from_rest", ""},
        // The build walk.
        {4, true, nullptr, nullptr, "go_build", ""},
        {4, true, well, nullptr, "digging", "the " + wellName},
        {4, true, Place("Idol Zebra 1"), nullptr, "go_build", "Stone Pillar"},
        {4, true, Place("Tree"), nullptr, "gather_ark_materials", "Tree"},
        {4, true, Place("Ark Materials 2"), nullptr, "gather_ark_materials",
         Name(Place("Ark Materials 2"))},
        {4, true, Place("Pre_watertank"), nullptr, "building_clear", ""},
        {4, true, pile, [&] { creature->SetTaskTargets(4, nullptr, nullptr); },
         "str_go_for_materials", ""},
        {4, true, pile, [&] { creature->RememberTaskTargets(4, well, nullptr); }, "digging",
         "the " + wellName},
        {4, true, pile, [&] { creature->SetTaskTargets(4, Place("Idol Giraffe 1"), nullptr); },
         "go_build", "Stone Pillar"},
        {4, true, pile, [&] { creature->SetTaskTargets(4, Place("Pre_foodbin"), nullptr); },
         "building_clear", ""},
        {4, true, pile, [&] { creature->SetTaskTargets(4, Place("Fertilizer"), nullptr); },
         "go_build", "Dark Dirt"},
        {4, true, pile, [&] { creature->GetCreatureData()->name = "Elephant"; }, "product_shovel",
         ""},
    };
    // Set after the rows are built, but nicknames are read only when describing, so the go_defend
    // row still finds "Hyena?".
    hyena->SetNickName("Hyena?");
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.last << " " << row.label << " " << row.target);
        // The task is given before setUp, so a row's set or remembered targets land on the new
        // walk rather than the one before it. The last task and going-there flag are set after
        // both.
        GiveTask(creature, kTaskGoToTarget, row.object);
        if (row.setUp) row.setUp();
        creature->SetLastTask(row.last);
        creature->SetGoThere(row.goThere);
        EXPECT_EQ(Label(creature), row.label);
        EXPECT_EQ(Target(creature), row.target);
    }
}

TEST_F(DescribeTest, GravesAndHyenas) {
    GCreature* creature = Creature(0);
    creature->SetNickName("Abbet");
    // The death appends a grave, which describes as kind 4, named by the creature's nickname, with
    // the grave's own death text and mode 25.
    ASSERT_TRUE(world.OnCreatureDeath(creature, 1));
    const GGrave* grave = world.GetGraves().back().get();
    EXPECT_EQ(Line(Describe(grave)),
              std::string("4||Abbet|||||") + grave->GetDeath().c_str() + "||0|0|25|0|0|0");

    ASSERT_TRUE(world.CreateMonster("BasicHyena", 1500, 400));
    GMonster* hyena = world.GetMonsters().back().get();
    hyena->SetNickName("Grin");
    Creature(1)->SetNickName("Bryn");
    world.CancelTasks(hyena);
    // With no task the hyena reads hyena_waiting as kind 3, and its mode stays 25 in every row
    // below.
    EXPECT_EQ(Line(Describe(hyena)), "3||Grin|hyena_waiting||||||0|0|25|0|0|0");
    struct Row {
        int kind;
        int last;
        GObject* object;
        GObject* attacker;
        const char* label;
        const char* target;
    };
    // Walks choose by last task: 6 gives defend, 2 food and 20 run away. Defending and running
    // away show the row's foe, Bryn, as target, and show none when the foe is null.
    const Row rows[] = {
        {kTaskForage, 0, nullptr, nullptr, "hyena_eating", ""},
        {kTaskBuild, 0, Place("Idol Lion 1"), nullptr, "hyena_build", "Stone Pillar"},
        {kTaskBuild, 0, nullptr, nullptr, "hyena_build", ""},
        {kTaskGoToTarget, 6, nullptr, Creature(1), "hyena_go_defend", "Bryn"},
        {kTaskGoToTarget, 6, nullptr, nullptr, "hyena_go_defend", ""},
        {kTaskGoToTarget, 2, nullptr, nullptr, "hyena_go_for_food", ""},
        {kTaskGoToTarget, 20, nullptr, nullptr, "hyena_go_runaway", ""},
        {kTaskRunAway, 0, nullptr, Creature(1), "hyena_runaway", "Bryn"},
        {kTaskRunAway, 0, nullptr, nullptr, "hyena_runaway", ""},
        {kTaskDefend, 0, nullptr, nullptr, "hyena_defend", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        GiveTask(hyena, row.kind, row.object);
        hyena->SetLastTask(row.last);
        // Set on every row, null included, so no foe carries over from the row before.
        hyena->SetAttacker(row.attacker);
        EXPECT_EQ(Label(hyena), row.label);
        EXPECT_EQ(Target(hyena), row.target);
        EXPECT_EQ(Describe(hyena).mode, 25);
    }
}

TEST_F(DescribeTest, EveryRuleOfThePlacesOnTheIsland) {
    // One place of the new game for each rule, in the rules' order, as the game starts.
    const struct {
        const char* place;
        const char* line;
    } rows[] = {
        {"Pre_foodbin", "2|Pre_foodbin|Clear Space|||||||15|15|0|0|0|0"},
        {"Pre_watertank", "2|Pre_watertank|Clear Space|||||||20|20|0|0|0|0"},
        {"Water Fall", "2|Water Fall|Water Fall|||||||0|0|3|0|0|0"},
        {"Well_3", "2|Well_3|Soggy Spot|||||||60|60|0|0|0|0"},
        {"Fertilizer", "2|Fertilizer|Dark Dirt|||||||0|0|3|0|0|0"},
        {"Salt Water", "2|Salt Water|Salt Water|||||||0|0|3|0|0|0"},
        {"Snow", "2|Snow|Snow|||||||0|0|3|0|0|0"},
        {"Pre_hospital", "2|Pre_hospital|Clear Space|||||||20|20|0|0|0|0"},
        {"Smallberry",
         "2|Smallberry|Smallberry||||||These are too bitter to eat. What else can they be used "
         "for?|0|0|3|0|0|0"},
        {"Rock Wedges Pile",
         "2|Rock Wedges Pile|Rock Wedges Pile||||||They look sharp!|0|0|3|0|0|0"},
        {"Metal Pile", "2|Metal Pile|Crack in the Mountain||||||What's in there?|0|0|3|0|0|0"},
        {"Ark Materials 3", "2|Ark Materials 3|Picture of a tree|||||||110|110|0|0|0|0"},
        {"Ark", "2|Ark|Ark|||||||120|120|0|0|0|0"},
        {"Pool", "2|Pool|Dry Puddle|||||||0|250|1|0|0|0"},
        {"Idol Lion 1", "2|Idol Lion 1|Stone Pillar|||||||40|40|0|0|0|0"},
        {"Ark Part Place 3", "2|Ark Part Place 3|Ark Part Place 3|||||||20|20|0|0|0|0"},
        {"PreFlower", "2|PreFlower|PreFlower|||||||20|20|0|0|0|0"},
        {"Konut Bush", "2|Konut Bush|Unhealthy Konut Tree|||||||60|200|1|0|0|0"},
        {"Pre Konut Bush 2",
         "2|Pre Konut Bush 2|Pre Konut Bush 2||||||Looks Unhealthy|10|20|1|0|0|0"},
        {"Channel", "2|Channel|Channel|||||||0|150|1|0|0|0"},
        {"Devolution Pool", "2|Devolution Pool|Devolution Pool|||||||0|0|3|0|0|0"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Line(Describe(Place(row.place))), row.line) << row.place;

    // What the events change.
    GlobalData& data = world.GetGlobalData();
    // Event flags act on the next description with nothing else changed: event 5 turns Snow into a
    // mountain with a comment.
    data.SetEvent(5, true);
    EXPECT_EQ(Line(Describe(Place("Snow"))), "2|Snow|Mountain||||||Where is the snow?|0|0|3|0|0|0");
    data.SetEvent(12, true);
    EXPECT_EQ(Describe(Place("Fertilizer")).name, str("Fertilizer"));
    data.SetEvent(10, true);
    EXPECT_EQ(Describe(Place("Konut Bush")).name, str("Konut Bush"));
    GLocation* metal = Place("Metal Pile");
    // After SetQuantity(3, 0) the pile reads as Mysterious Substance. Event 15 then gives it its
    // own name and no comment.
    metal->SetQuantity(3, 0);
    EXPECT_EQ(Line(Describe(metal)),
              "2|Metal Pile|Mysterious Substance||||||What's that Shiny Stuff?|0|0|3|0|0|0");
    data.SetEvent(15, true);
    EXPECT_EQ(Line(Describe(metal)), "2|Metal Pile|Metal Pile|||||||0|0|3|0|0|0");
}

TEST_F(DescribeTest, PlacesReshaped) {
    const struct {
        const char* place;
        const char* fullName;
        std::vector<GResourceRecord> records;
        const char* line;
    } rows[] = {
        // The water tank and the hospital, by their roles.
        {"Pre_watertank",
         "Water Tank",
         {Record(3, 6, 6)},
         "2|Water Tank|Structure near the River|||||||5|6|0|0|0|0"},
        {"Pre_watertank",
         "Water Tank",
         {Record(3, 2, 6)},
         "2|Water Tank|Structure near the River|||||||2|6|0|0|0|0"},
        {"Pre_watertank",
         "Water Tank",
         {Record(3, 0, 6), Record(2, 30, 80)},
         "2|Water Tank|Pre_watertank|||||||30|0|4|0|0|0"},
        {"Pre_hospital",
         "Hospital",
         {Record(3, 4, 4)},
         "2|Hospital|Structure near the Stone Pillars|||||||3|4|0|0|0|0"},
        {"Pre_hospital",
         "Hospital",
         {Record(3, 0, 4), Record(1, 9, 9)},
         "2|Hospital|Pre_hospital|||||||0|0|3|0|0|0"},
        // The ark parts once placed.
        {"Ark Part Place 2",
         "Ark Part 2",
         {Record(3, 8, 8)},
         "2|Ark Part 2|Mysterious Pattern||||||What could it be for?|8|8|0|0|0|0"},
        {"Ark Part Place 2",
         "Ark Part 2",
         {Record(3, 3, 8)},
         "2|Ark Part 2|Ark Part Place 2||||||What could it be for?|3|8|0|0|0|0"},
        {"Ark Part Place 2",
         "Ark Part 2",
         {Record(3, 0, 8)},
         "2|Ark Part 2|Ark Part Place 2||||||What do we do with it?|0|0|3|0|0|0"},
        // A store's name away from its role.
        {"PreFlower", "Food Bin", {Record(3, 6, 6)}, "2|Food Bin|Structure?|||||||5|6|0|0|0|0"},
        {"PreFlower", "Food Bin", {Record(3, 5, 6)}, "2|Food Bin|PreFlower|||||||5|6|0|0|0|0"},
        // Water without food: a stock, but for the water fall's name.
        {"Konut Roots", "Spring", {Record(2, 4, 7)}, "2|Spring|Konut Roots|||||||4|7|1|0|0|0"},
    };
    // Rows reuse places, each Reshape overwriting the last. A full record shows one less than its
    // maximum (6 of 6 as 5, 4 of 4 as 3), while 2 of 6 shows as is, and an ark part keeps 8 of 8.
    // Once the first record is emptied the place shows its definition name. A second Record(2, 30,
    // 80) then gives 30, maximum 0 and mode 4, but a second Record(1, 9, 9) gives 0, 0 and mode 3.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(Line(Describe(Reshape(row.place, row.fullName, row.records))), row.line);
    }
    GLocation* spring = Reshape("Konut Roots", "Spring", {Record(2, 4, 7)});
    spring->GetLocationData()->name = "Water Fall";
    // With the definition name set to Water Fall, the same record shows no stock: 0, 0 and mode 3,
    // like the Water Fall place.
    EXPECT_EQ(Line(Describe(spring)), "2|Spring|Water Fall|||||||0|0|3|0|0|0");
}

TEST_F(DescribeTest, PlacesEdgeCases) {
    // The food bin, not yet built: work shown left even before any was done.
    GLocation* bin = world.GetPlace(GWorld::kFoodBin);
    // Describing bin shows the reshaped data, so the food bin role here is the place named
    // Pre_foodbin. Its 5 of 5 shows as 4, and once emptied the second record's 7 appears with
    // maximum 0 and mode 4.
    Reshape("Pre_foodbin", "Food Bin", {Record(3, 5, 5), Record(1, 7, 20)});
    EXPECT_EQ(Line(Describe(bin)), "2|Food Bin| Structure near the Big Tree|||||||4|5|0|0|0|0");
    Reshape("Pre_foodbin", "Food Bin", {Record(3, 0, 5), Record(1, 7, 20)});
    EXPECT_EQ(Line(Describe(bin)), "2|Food Bin|Pre_foodbin|||||||7|0|4|0|0|0");

    GLocation* well = Reshape("Well_1", "Well_1", {Record(3, 3, 3), Record(2, 6, 9)});
    // Unlike the structures, the well's full 3 of 3 is not reduced.
    EXPECT_EQ(Line(Describe(well)), "2|Well_1|Soggy Spot|||||||3|3|0|0|0|0");
    Reshape("Well_1", "Well_1", {Record(3, 0, 3), Record(2, 6, 9)});
    // Emptied, the well shows its own name and the second record's 6 of 9 as a stock with mode 1.
    EXPECT_EQ(Line(Describe(well)), "2|Well_1|Well_1|||||||6|9|1|0|0|0");

    GLocation* salt = Place("Salt Water");
    EXPECT_EQ(Describe(salt).comment, str());
    world.GetGlobalData().SetEvent(20, true);
    // The comment stays empty until event 20 is set.
    EXPECT_EQ(Describe(salt).comment, str("Is it rising???"));

    // An idol at its fourth stage with work left goes past rule 16.
    GLocation* idol = Reshape("Idol Lion 1", "Idol Lion 4", {Record(3, 2, 5)});
    // At the fourth stage with 2 of 5 left, the idol shows its definition name with 0, 0 and mode
    // 3. At the third stage, a full 5 of 5 still reads Stone Pillar.
    EXPECT_EQ(Line(Describe(idol)), "2|Idol Lion 4|Idol Lion 1|||||||0|0|3|0|0|0");
    Reshape("Idol Lion 1", "Idol Lion 3", {Record(3, 5, 5)});
    EXPECT_EQ(Line(Describe(idol)), "2|Idol Lion 3|Stone Pillar|||||||5|5|0|0|0|0");

    GLocation* materials = Reshape("Ark Materials 1", "Ark Materials 1", {Record(1, 4, 4)});
    // With only a record of kind 1, the materials keep the tree picture name but show 0, 0 and
    // mode 3.
    EXPECT_EQ(Line(Describe(materials)), "2|Ark Materials 1|Picture of a tree|||||||0|0|3|0|0|0");

    // The ark by its view's level; without a view it is any place.
    GLocation* ark = world.GetPlace(GWorld::kArk);
    ark->GetLocationData()->resources = {Record(3, 2, 8)};
    GLocation::AsLocationView(ark->GetView())->SetBuildLevel(0.0f);
    // At build level 0 the ark with 2 of 8 reads as a stack of wooden things; at 0.25 it reads
    // Ark.
    EXPECT_EQ(Line(Describe(ark)), "2|Ark|Stack of Strange Wooden Things|||||||2|8|0|0|0|0");
    GLocation::AsLocationView(ark->GetView())->SetBuildLevel(0.25f);
    EXPECT_EQ(Describe(ark).name, str("Ark"));
    GVWorldObject* view = ark->GetView();
    ark->SetView(nullptr);
    ark->GetLocationData()->resources = {Record(3, 8, 8)};
    // Without a view the ark shows its own name and its 8 of 8 unchanged.
    EXPECT_EQ(Line(Describe(ark)), "2|Ark|Ark|||||||8|8|0|0|0|0");
    // The view is put back so the ark keeps the view it started with.
    ark->SetView(view);
}

TEST_F(DescribeTest, MessagesNameObjectsAsTheirDescriptionsDo) {
    TStringTable strings;
    // $NAME2$ is filled with the hovered object's name.
    simtest::FillTable(strings, {{"t_name", "over $NAME2$"}});
    SetStringTable(&strings);
    simtest::XmlDoc doc(
        "<Messages><Message Type=\"Hover\" ID=\"1\" ObjectName=\"Metal Pile\" "
        "TextID=\"t_name\"/></Messages>");
    MessageTable& messages = world.GetMessages();
    // Cleared first so this single message is the only one FormatHover can use.
    messages.Clear();
    messages.Load(doc.Top(), world.GetNames());
    GLocation* pile = Place("Metal Pile");
    const str name = Describe(pile).name;
    // The description renames the pile, so a match below shows the message used the described
    // name, not the raw one.
    EXPECT_NE(name, str("Metal Pile"));
    EXPECT_EQ(messages.FormatHover(Creature(0), pile), str("over ") + name);
    SetStringTable(nullptr);
}

TEST_F(DescribeTest, DescribingChangesNothing) {
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 1500, 400));
    ASSERT_TRUE(world.OnCreatureDeath(Creature(3), 1));
    // Fails with the driver's problem text if the five ticks do not run.
    ASSERT_TRUE(driver.Ticks(5)) << driver.Problem();
    world.SelectObject(Creature(0));
    ASSERT_TRUE(world.TakeCreature(Creature(1)));
    // A snapshot: every creature, place, hyena and grave, then the schedule and the global data,
    // saved into one XML tree and printed. A new id registry per call numbers objects the same way
    // both times.
    const auto state = [this] {
        TXmlNode root;
        SaveIdRegistry ids;
        const auto save = [&](const GObject* object) {
            object->Save(root.AddChild("Object"), ids);
        };
        for (const auto& c : world.GetCreatures())
            save(c.get());
        for (const auto& l : world.GetLocations())
            save(l.get());
        for (const auto& m : world.GetMonsters())
            save(m.get());
        for (const auto& g : world.GetGraves())
            save(g.get());
        world.GetSchedule().Save(root.AddChild("Schedule"), ids);
        world.GetGlobalData().Save(root.AddChild("GlobalData"));
        return std::string(root.ToString().c_str());
    };
    const std::string before = state();
    // The generator is copied before anything is described. Drawing one number from the world and
    // one from the copy afterwards exposes any draw made while describing.
    const TRandom random = world.GetRandom();
    std::vector<std::string> lines;
    for (const auto& c : world.GetCreatures())
        lines.push_back(Line(Describe(c.get())));
    for (const auto& l : world.GetLocations())
        lines.push_back(Line(Describe(l.get())));
    for (const auto& m : world.GetMonsters())
        lines.push_back(Line(Describe(m.get())));
    for (const auto& g : world.GetGraves())
        lines.push_back(Line(Describe(g.get())));
    // The selection is Creature(0), chosen above.
    lines.push_back(Line(world.DescribeSelected()));
    EXPECT_EQ(state(), before);
    TRandom copy = random;
    EXPECT_EQ(world.GetRandom().Next(), copy.Next());
    // Two for the one hyena and one grave made here, one for the selected description.
    EXPECT_EQ(lines.size(), world.GetCreatures().size() + world.GetLocations().size() + 2 + 1);
}

}  // namespace
