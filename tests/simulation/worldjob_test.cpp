// The walk to work and doctoring on a small world with views: the rules that choose a target by
// the kind the creature pursues (breeding against the population and the stores, resting,
// points of interest, training, the food bin's forager), and a doctor with a patient.
#include <gtest/gtest.h>

#include <cmath>

#include "simulation/itemkind.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/worldpass.h"
#include "worldfixture.h"

namespace worldtest {
namespace {

// The world clock for every test, set after the views are made.
constexpr uint32_t kNow = 900;

// The durations set here come back as task durations below: 6 for a special flake-out and 8 for
// doctoring. The three training creatures differ only in which place accepts them.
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
        // A building site with its full build stock, standing in the way of the real hospital in
        // the training test.
        DefineLocation("Pre_hospital", {Record(kResourceBuild, 4, 4)});
        UseViews();
        world.GetPlay().currentTime = kNow;
    }
    GCreature* Make(const char* name, int x = 600, int y = 600) {
        return MakeCreature(name, static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    // Binding after each new place lets the world's target choices see it.
    GLocation* Place(const char* name, int x = 1000, int y = 1000) {
        GLocation* place = MakeLocation(name, static_cast<int16_t>(x), static_cast<int16_t>(y));
        world.BindLocations();
        return place;
    }
    // With no object given, the world chooses the target from the kind set as the last task, and
    // the result is whether a task started.
    bool Pursue(GCreature* creature, int kind) {
        creature->SetLastTask(kind);
        return world.StartTask(kTaskGoToTarget, creature, nullptr);
    }
    // Null when the creature has no task or its task has no object.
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
    // The partner already has a task, yet it is still chosen and stopped to wait below.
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

TEST_F(JobTest, ARestingCreatureInsideTheAreaStaysNearWhereItStands) {
    GCreature* puff = Make("BasicPuff", 500, 1550);
    // Twenty fresh picks, each after cancelling, must all land within 50 units of the creature on
    // both axes and have no target object.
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
    // An empty list of points refuses the pursuit.
    EXPECT_FALSE(Pursue(puff, kTaskSpecialFlakeOut));  // none at all
    points.push_back({300, 300, "closed", 0, 5});
    points.push_back({1500, 900, "open", 0, 0});
    world.GetGlobalData().SetEvent(5, true);
    // With event 5 set, the point whose last field is 5 is never chosen in ten tries. The open
    // point gives its message and the flake-out duration of 6.
    for (int i = 0; i < 10; ++i) {
        world.CancelTasks(puff);
        ASSERT_TRUE(Pursue(puff, kTaskSpecialFlakeOut));
        EXPECT_EQ(puff->GetSpecialMessage(), str("open"));
        EXPECT_EQ(puff->GetTask()->GetDuration(), 6u);
    }
    points.pop_back();
    world.CancelTasks(puff);
    // With only the first point left, the pursuit is refused.
    EXPECT_FALSE(Pursue(puff, kTaskSpecialFlakeOut));
}

TEST_F(JobTest, TrainingPlaces) {
    GLocation* dummy = Place("Dummy");
    GLocation* site = Place("Pre_hospital");
    GCreature* lion = Make("BasicLion");
    // A lion trains at the dummy.
    ASSERT_TRUE(Pursue(lion, kTaskTraining));
    EXPECT_EQ(TargetOf(lion), dummy);
    GCreature* zebra = Make("BasicZebra");
    EXPECT_FALSE(Pursue(zebra, kTaskTraining));  // the hospital is a site
    world.QueueForDeletion(site);
    GLocation* hospital = Place("Hospital");
    // Once the site is queued for deletion and a hospital is bound, the zebra trains there, while
    // a giraffe finds nowhere.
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
    // The bin now offers forage work itself, with event 1 set, so choosing it again would start
    // the same pursuit; the world refuses instead and starts no task.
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
    // Without an open cure for disease 3 the doctor is refused, and the patient keeps its illness
    // task.
    EXPECT_FALSE(world.StartTask(kTaskDoctor, doctor, patient));  // no cure known
    EXPECT_EQ(patient->GetTask(), own);

    // Cure 7 is open, but the doctor does not hold it yet, so it first goes to the hospital for
    // medicine. It remembers the patient as its target before that, and the patient stops.
    world.GetOpenPrescriptions()[3] = {GPrescription{7, false}};
    ASSERT_TRUE(world.StartTask(kTaskDoctor, doctor, patient));
    EXPECT_EQ(worldpass::TaskKindOf(doctor), kTaskGoForMedicine);
    EXPECT_EQ(TargetOf(doctor), hospital);
    EXPECT_EQ(doctor->GetDiseaseToHeal(), 3);
    EXPECT_EQ(doctor->GetBeforeTarget(kTaskDoctor), patient);
    EXPECT_EQ(patient->GetTask(), nullptr);  // it stops and waits

    world.CancelTasks(doctor);
    // Holding cure 7, the doctor starts at once. The task lasts 8, the patient shares it and
    // listens, and the doctor stands 10 units below the patient.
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

}  // namespace
}  // namespace worldtest
