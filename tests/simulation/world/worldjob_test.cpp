// The walk to work and doctoring on a small world with views: the rules that choose a target by
// the kind the creature pursues (breeding against the population and the stores, resting,
// points of interest, training, the food bin's forager), and a doctor with a patient.
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/itemkind.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

constexpr uint32_t kJobNow = 900;

class JobTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        puff.aiCoefs[kTaskBreed].duration = 10;
        puff.aiCoefs[kTaskFlakeOut].duration = 6;
        puff.aiCoefs[kTaskDoctor].duration = 8;
        DefineCreature("BasicLion", "Lion").timeSpent[kTaskTraining] = 5;
        DefineCreature("BasicZebra", "Zebra").timeSpent[kTaskTraining] = 5;
        DefineCreature("BasicGiraffe", "Giraffe").timeSpent[kTaskTraining] = 5;
        DefineLocation("Food Bin", {Record(kResourceFood, 0, 1000)});
        DefineLocation("Water Tank", {Record(kResourceWater, 0, 1000)});
        DefineLocation("Dummy");
        DefineLocation("Hospital");
        DefineLocation("Pre_hospital", {Record(kResourceBuild, 4, 4)});
        UseViews();
        world.GetPlay().currentTime = kJobNow;
    }
    GCreature* Make(const char* name, int x = 600, int y = 600) {
        return MakeCreature(name, static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    GLocation* Place(const char* name, int x = 1000, int y = 1000) {
        GLocation* place = MakeLocation(name, static_cast<int16_t>(x), static_cast<int16_t>(y));
        world.BindLocations();
        return place;
    }
    bool Pursue(GCreature* creature, int kind) {
        creature->SetLastTask(kind);
        return world.StartTask(kTaskGoToTarget, creature, nullptr);
    }
    static GObject* TargetOf(const GCreature* creature) {
        const GScheduleTask* task = creature->GetTask();
        return task != nullptr ? task->GetTaskData()->object : nullptr;
    }
};

TEST_F(JobTest, BreedingCountsThePopulationAndTheStores) {
    GLocation* bin = Place("Food Bin");
    GLocation* tank = Place("Water Tank");
    world.GetGlobalData().SetEvent(1, true);  // the bin and the tank are counted
    world.GetGlobalData().SetEvent(2, true);
    GlobalData& data = world.GetGlobalData();
    data.needFood = 2;
    data.needWater = 3;
    GCreature* puff = Make("BasicPuff");
    GCreature* partner = Make("BasicPuff", 800, 600);
    ASSERT_TRUE(world.StartTask(kTaskFlakeOut, partner, nullptr));
    // Two creatures and no birth on the way: (2 + 1) x need of each.
    bin->SetQuantity(kResourceFood, 6);
    tank->SetQuantity(kResourceWater, 9);
    data.maxPopulation = 2;
    EXPECT_FALSE(Pursue(puff, kTaskBreed));
    data.maxPopulation = 3;
    tank->SetQuantity(kResourceWater, 8);
    EXPECT_FALSE(Pursue(puff, kTaskBreed));
    tank->SetQuantity(kResourceWater, 9);  // exactly the need
    ASSERT_TRUE(Pursue(puff, kTaskBreed));
    EXPECT_EQ(TargetOf(puff), partner);
    EXPECT_EQ(partner->GetTask(), nullptr);  // stopped to wait
    EXPECT_EQ(puff->GetTask()->GetType(), GScheduleTask::kByTimeWhileSimulating);
}

TEST_F(JobTest, AFrozenSelectionIdlesAndACreatureWithoutAViewIsRefused) {
    GLocation* dummy = Place("Dummy");
    GCreature* lion = Make("BasicLion");
    world.GetPlay().freezeSelection = true;
    starters.calls.clear();
    ASSERT_TRUE(world.StartTask(kTaskGoToTarget, lion, dummy));
    EXPECT_EQ(worldpass::TaskKindOf(lion), kTaskFlakeOut);
    world.GetPlay().freezeSelection = false;
    world.CancelTasks(lion);
    lion->SetView(nullptr);  // the manager keeps the view
    EXPECT_FALSE(world.StartTask(kTaskGoToTarget, lion, dummy));
}

TEST_F(JobTest, ARestingCreatureInsideTheAreaStaysNearWhereItStands) {
    GCreature* puff = Make("BasicPuff", 500, 1550);
    for (int i = 0; i < 20; ++i) {
        world.CancelTasks(puff);
        ASSERT_TRUE(Pursue(puff, kTaskRest));
        const TVec2 goal = puff->GetCreatureView()->GetDestination();
        EXPECT_LE(std::fabs(goal.x - 500.0f), 50.0f);
        EXPECT_LE(std::fabs(goal.y - 1550.0f), 50.0f);
        EXPECT_EQ(TargetOf(puff), nullptr);
    }
}

TEST_F(JobTest, PointsOfInterestByTheirEvents) {
    GCreature* puff = Make("BasicPuff");
    std::vector<GPointOfInterest>& points = puff->GetCreatureData()->poi;
    EXPECT_FALSE(Pursue(puff, kTaskSpecialFlakeOut));  // none at all
    points.push_back({300, 300, "closed", 0, 5});
    points.push_back({1500, 900, "open", 0, 0});
    world.GetGlobalData().SetEvent(5, true);
    for (int i = 0; i < 10; ++i) {
        world.CancelTasks(puff);
        ASSERT_TRUE(Pursue(puff, kTaskSpecialFlakeOut));
        EXPECT_EQ(puff->GetSpecialMessage(), str("open"));
        EXPECT_EQ(puff->GetTask()->GetDuration(), 6u);
    }
    points.pop_back();
    world.CancelTasks(puff);
    EXPECT_FALSE(Pursue(puff, kTaskSpecialFlakeOut));
}

TEST_F(JobTest, TrainingPlaces) {
    GLocation* dummy = Place("Dummy");
    GLocation* site = Place("Pre_hospital");
    GCreature* lion = Make("BasicLion");
    ASSERT_TRUE(Pursue(lion, kTaskTraining));
    EXPECT_EQ(TargetOf(lion), dummy);
    GCreature* zebra = Make("BasicZebra");
    EXPECT_FALSE(Pursue(zebra, kTaskTraining));  // the hospital is a site
    world.QueueForDeletion(site);
    GLocation* hospital = Place("Hospital");
    ASSERT_TRUE(Pursue(zebra, kTaskTraining));
    EXPECT_EQ(TargetOf(zebra), hospital);
    EXPECT_FALSE(Pursue(Make("BasicGiraffe"), kTaskTraining));
}

TEST_F(JobTest, TheFoodBinWithoutFoodMakesAForagerWhoNeverLoops) {
    GLocation* bin = Place("Food Bin");
    GCreature* puff = Make("BasicPuff");
    puff->SetLastTask(kTaskGatherWater);
    // No forage time: the second choice refuses, and the creature is a forager now.
    EXPECT_FALSE(world.StartTask(kTaskGoToTarget, puff, bin));
    EXPECT_EQ(puff->GetLastTask(), kTaskForage);
    // A bin that offers forage work itself would be chosen again: refused, not looped.
    GResourceRecord forage = Record(kResourceFood, 5, 10);
    forage.action = kTaskForage;
    bin->GetLocationData()->resources.push_back(forage);
    bin->GetLocationData()->canUse["Puff"] = 0;
    puff->GetCreatureData()->aiCoefs[kTaskForage].duration = 4;
    puff->GetCreatureData()->timeSpent[kTaskForage] = 3;
    world.GetGlobalData().SetEvent(1, true);
    puff->SetLastTask(kTaskGatherWater);
    EXPECT_FALSE(world.StartTask(kTaskGoToTarget, puff, bin));
    EXPECT_EQ(puff->GetTask(), nullptr);
}

TEST_F(JobTest, ADoctorTreatsOnlyAKnownCureAndFetchesItsPlantsFirst) {
    GLocation* hospital = Place("Hospital", 1800, 1600);
    GCreature* doctor = Make("BasicPuff");
    GCreature* patient = Make("BasicPuff", 700, 600);
    patient->SetDisease(3);
    ASSERT_TRUE(world.StartTask(kTaskBeIll, patient, nullptr));
    const GScheduleTask* own = patient->GetTask();
    EXPECT_FALSE(world.StartTask(kTaskDoctor, doctor, patient));  // no cure known
    EXPECT_EQ(patient->GetTask(), own);

    world.GetOpenPrescriptions()[3] = {GPrescription{7, false}};
    ASSERT_TRUE(world.StartTask(kTaskDoctor, doctor, patient));
    EXPECT_EQ(worldpass::TaskKindOf(doctor), kTaskGoForMedicine);
    EXPECT_EQ(TargetOf(doctor), hospital);
    EXPECT_EQ(doctor->GetDiseaseToHeal(), 3);
    EXPECT_EQ(doctor->GetBeforeTarget(kTaskDoctor), patient);
    EXPECT_EQ(patient->GetTask(), nullptr);  // it stops and waits

    world.CancelTasks(doctor);
    doctor->GetPrescriptions() = {GPrescription{7, true}};
    ASSERT_TRUE(world.StartTask(kTaskDoctor, doctor, patient));
    const GScheduleTask* task = doctor->GetTask();
    EXPECT_EQ(task->GetKind(), kTaskDoctor);
    EXPECT_EQ(task->GetDuration(), 8u);
    EXPECT_EQ(task->GetObjectListener(), patient);
    EXPECT_EQ(patient->GetTask(), task);
    EXPECT_EQ(Point(doctor->GetView()->GetPosition()),
              Point(patient->GetView()->GetX(), patient->GetView()->GetY() + 10.0f));
}

TEST_F(JobTest, ADoctorWithoutAPatientGoesToABuiltHospitalOnSomeDraws) {
    GCreature* doctor = Make("BasicPuff");
    doctor->GetCreatureData()->timeSpent[kTaskDoctor] = 4;
    Place("Pre_hospital");
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(Pursue(doctor, kTaskDoctor));  // a site is no place to go
    world.QueueForDeletion(world.GetPlace(GWorld::kHospital));
    GLocation* hospital = Place("Hospital", 1800, 1600);
    int went = 0;
    for (int i = 0; i < 40; ++i) {
        world.CancelTasks(doctor);
        if (!Pursue(doctor, kTaskDoctor)) continue;
        ++went;
        EXPECT_EQ(TargetOf(doctor), hospital);
    }
    EXPECT_GT(went, 5);
    EXPECT_LT(went, 35);
    // Preferring doctoring, it always goes.
    doctor->SetOverrideTask(kTaskDoctor);
    for (int i = 0; i < 10; ++i) {
        world.CancelTasks(doctor);
        EXPECT_TRUE(Pursue(doctor, kTaskDoctor));
    }
    // Without any time spent doctoring, never.
    doctor->GetCreatureData()->timeSpent[kTaskDoctor] = 0;
    world.CancelTasks(doctor);
    EXPECT_FALSE(Pursue(doctor, kTaskDoctor));
}

TEST_F(JobTest, ADoctorWhoLacksThePlantsOfItsPatientsCureFetchesThem) {
    GLocation* hospital = Place("Hospital", 1800, 1600);
    GCreature* doctor = Make("BasicPuff");
    doctor->GetCreatureData()->timeSpent[kTaskDoctor] = 4;
    GCreature* patient = Make("BasicPuff", 700, 600);
    patient->SetDisease(4);
    world.GetOpenPrescriptions()[4] = {GPrescription{9, false}};
    ASSERT_TRUE(world.StartTask(kTaskBeIll, patient, nullptr));
    ASSERT_TRUE(Pursue(doctor, kTaskDoctor));
    EXPECT_EQ(worldpass::TaskKindOf(doctor), kTaskGoForMedicine);
    EXPECT_EQ(TargetOf(doctor), hospital);
    EXPECT_EQ(doctor->GetBeforeTarget(kTaskDoctor), patient);
    EXPECT_EQ(patient->GetTask(), nullptr);
    // With the plants it walks to the patient, at half the walking time.
    world.CancelTasks(doctor);
    doctor->SetDiseaseToHeal(4);
    doctor->RememberTaskTargets(kTaskDoctor, patient, nullptr);
    doctor->GetPrescriptions() = {GPrescription{9, true}};
    ASSERT_TRUE(Pursue(doctor, kTaskDoctor));
    EXPECT_EQ(TargetOf(doctor), patient);
    EXPECT_EQ(patient->GetTask(), nullptr);  // a creature is no party of the walk
}

TEST_F(JobTest, ADefenderTakesTheNearestHyenaAndDuringCatchUpAtAnyDistance) {
    DefineHyena();
    GCreatureData& lion = DefineCreature("FightingLion", "Lion");
    lion.healthPercentsToStop = 50;
    world.GetGlobalData().distanceToDefend = 300;
    GCreature* defender = Make("FightingLion", 500, 500);
    EXPECT_FALSE(Pursue(defender, kTaskDefend));  // no hyena at all
    GMonster* far = MakeHyena(1500, 500);
    GMonster* near = MakeHyena(1100, 500);
    EXPECT_FALSE(Pursue(defender, kTaskDefend));  // both beyond reach
    world.GetPlay().simulating = true;
    ASSERT_TRUE(Pursue(defender, kTaskDefend));
    EXPECT_EQ(TargetOf(defender), near);
    EXPECT_EQ(defender->GetBeforeTarget(kTaskDefend), near);
    world.CancelTasks(defender);
    world.GetPlay().simulating = false;
    near->GetView()->SetPosition(700.0f, 500.0f);
    ASSERT_TRUE(Pursue(defender, kTaskDefend));
    EXPECT_EQ(TargetOf(defender), near);
    // Below its stop share of health it does not fight.
    world.CancelTasks(defender);
    defender->GetCreatureData()->currentHealth = 49;
    EXPECT_FALSE(Pursue(defender, kTaskDefend));
    (void)far;
}

// The builder's steps, each on a world set up to reach it.
TEST_F(JobTest, TheBuildersSteps) {
    GResourceRecord needsSticks = Record(kResourceBuild, 4, 4);
    needsSticks.requiredItem = kItemStick;
    GResourceRecord needsHammer = Record(kResourceBuild, 4, 4);
    needsHammer.requiredItem = kItemHammer;
    GResourceRecord buildWork = needsSticks;
    buildWork.action = kTaskBuild;
    for (const char* name : {"Sticks Pile", "Rock Wedges Pile", "Rock Oblings Pile", "Metal Pile",
                             "Tree", "Ark", "Fertilizer"})
        DefineLocation(name).canUse["Puff"] = 0;
    DefineLocation("Hut", {needsSticks}).canUse["Puff"] = 0;
    DefineLocation("Hut Broken", {needsSticks}).canUse["Puff"] = 0;
    DefineLocation("Tower Broken", {needsHammer}).canUse["Puff"] = 0;
    DefineLocation("Idol 4", {buildWork}).canUse["Puff"] = 0;
    DefineLocation("Wall", {buildWork}).canUse["Puff"] = 0;
    DefineLocation("Well_2", {Record(kResourceBuild, 4, 4)}).canUse["Elephant"] = 0;
    DefineCreature("DiggingElephant", "Elephant");
    DefineLocation("Ark Materials 1").canUse["Puff"] = 0;
    DefineLocation("Ark Part Place 1");
    GLocation* sticks = Place("Sticks Pile", 100, 100);
    GLocation* wedges = Place("Rock Wedges Pile", 200, 100);
    GLocation* metal = Place("Metal Pile", 400, 100);
    GLocation* ark = Place("Ark", 500, 100);
    const auto builder = [&](const char* name, int item) {
        GCreature* creature = Make(name);
        creature->GetCreatureData()->timeSpent[kTaskBuild] = 3;
        creature->GetCreatureData()->timeSpent[kTaskProductItem] = 3;
        creature->GetCreatureData()->level = 1;
        creature->GetCreatureData()->aiCoefs[kTaskBuild].duration = 5;
        creature->SetItemType(item);
        return creature;
    };

    // 1. Without time spent building and making things: nothing.
    GCreature* novice = Make("BasicPuff");
    EXPECT_FALSE(Pursue(novice, kTaskBuild));
    // 2. The preferred site with work for the item held.
    GLocation* hut = Place("Hut", 800, 800);
    GCreature* one = builder("BasicPuff", kItemStick);
    one->SetOverrideTask(kTaskBuild);
    one->SetOverrideTarget(hut);
    ASSERT_TRUE(Pursue(one, kTaskBuild));
    EXPECT_EQ(TargetOf(one), hut);
    EXPECT_EQ(one->GetBeforeTarget(kTaskBuild), hut);  // remembered: not a pile
    // 2. A preferred ark materials place with nothing left to build: its ark part place.
    GLocation* materials = Place("Ark Materials 1", 700, 300);
    GLocation* partPlace = Place("Ark Part Place 1", 750, 300);
    world.SetPair(0, materials, partPlace);
    GCreature* two = builder("BasicPuff", kItemStick);
    two->SetOverrideTask(kTaskBuild);
    two->SetOverrideTarget(materials);
    ASSERT_TRUE(Pursue(two, kTaskBuild));
    EXPECT_EQ(TargetOf(two), partPlace);
    EXPECT_TRUE(two->IsValidBuildTarget(partPlace));
    world.QueueForDeletion(materials);
    world.QueueForDeletion(partPlace);
    // 3. Repair, at most three builders a broken place; one without the item takes sticks.
    GLocation* broken = Place("Hut Broken", 900, 900);
    for (int i = 0; i < 3; ++i) {
        GCreature* repairer = builder("BasicPuff", kItemStick);
        ASSERT_TRUE(Pursue(repairer, kTaskBuild));
        EXPECT_EQ(TargetOf(repairer), broken);
        EXPECT_EQ(repairer->GetBeforeRepairItem(), kItemStick);
    }
    GCreature* fourth = builder("BasicPuff", kItemHammer);
    GLocation* tower = Place("Tower Broken", 950, 950);
    ASSERT_TRUE(Pursue(fourth, kTaskBuild));  // the hut is full: the tower takes its hammer
    EXPECT_EQ(TargetOf(fourth), tower);
    world.QueueForDeletion(tower);
    world.QueueForDeletion(broken);
    // 4. The item held before the repair fetched back: a tomahawk from the wedges.
    GCreature* back = builder("BasicPuff", kItemStick);
    back->SetBeforeRepairItem(kItemTomahawk);
    ASSERT_TRUE(Pursue(back, kTaskBuild));
    EXPECT_EQ(TargetOf(back), wedges);
    EXPECT_EQ(back->GetBeforeTarget(kTaskBuild), nullptr);  // piles are not remembered
    // 6. The ark: a hammer fetches metal.
    GCreature* smith = builder("BasicPuff", kItemHammer);
    smith->AddValidBuildTarget(ark);
    ASSERT_TRUE(Pursue(smith, kTaskBuild));
    EXPECT_EQ(TargetOf(smith), metal);
    // 7. An elephant digs its well with a shovel.
    GLocation* well = Place("Well_2", 1200, 400);
    GCreature* elephant = builder("DiggingElephant", kItemShovel);
    elephant->AddValidBuildTarget(well);
    ASSERT_TRUE(Pursue(elephant, kTaskBuild));
    EXPECT_EQ(TargetOf(elephant), well);
    // 8. Food in hand: sticks while a site of its own takes them, else nothing.
    GCreature* carrier = builder("BasicPuff", kItemFood);
    EXPECT_FALSE(Pursue(carrier, kTaskBuild));
    carrier->AddValidBuildTarget(hut);
    ASSERT_TRUE(Pursue(carrier, kTaskBuild));
    EXPECT_EQ(TargetOf(carrier), sticks);
    // 10. The common rule among its sites; a finished idol only when nothing else is left.
    GLocation* idol = Place("Idol 4", 1300, 1300);
    GCreature* common = builder("BasicPuff", kItemStick);
    common->AddValidBuildTarget(idol);
    ASSERT_TRUE(Pursue(common, kTaskBuild));
    EXPECT_EQ(TargetOf(common), idol);
    GLocation* wall = Place("Wall", 1400, 1300);
    common->AddValidBuildTarget(wall);
    for (int i = 0; i < 10; ++i) {
        world.CancelTasks(common);
        ASSERT_TRUE(Pursue(common, kTaskBuild));
        EXPECT_EQ(TargetOf(common), wall);
    }
}

}  // namespace
}  // namespace worldtest
