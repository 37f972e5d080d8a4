// The walks to the stores on a small world with views: to the built food bin or water tank, to a
// place drawn among those that offer the resource while the store is a building site, and the
// refusals (no place admits the creature, the piranhas at the "Water Fall"); and the tribe's
// food and water totals as the panels show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/saturate.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

constexpr int kSuppliesResourceFood = 1;
constexpr int kSuppliesResourceWater = 2;
constexpr int kSuppliesResourceBuild = 3;
constexpr int kSuppliesEventFoodBin = 1;
constexpr int kSuppliesEventWaterTank = 2;
constexpr int kSuppliesEventPiranhas = 16;
constexpr uint32_t kSuppliesNow = 500;

GLocationData& AdmitPuff(GLocationData& data) {
    data.canUse["Puff"] = 0;
    return data;
}

class SuppliesTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        DefineCreature("BasicPuff");
        DefineLocation("Food Bin", {Record(kSuppliesResourceFood, 0, 1000)});
        DefineLocation("Pre_foodbin",
                       {Record(kSuppliesResourceFood, 0, 1000), Record(kSuppliesResourceBuild, 4, 4)});
        DefineLocation("Pre_watertank",
                       {Record(kSuppliesResourceWater, 0, 1000), Record(kSuppliesResourceBuild, 4, 4)});
        // Two records of food: the field stands twice among the candidates.
        AdmitPuff(DefineLocation("Berry Field",
                                 {Record(kSuppliesResourceFood, 5, 10), Record(kSuppliesResourceFood, 5, 10)}));
        AdmitPuff(DefineLocation("Root Field", {Record(kSuppliesResourceFood, 5, 10)}));
        DefineLocation("Lion Field", {Record(kSuppliesResourceFood, 5, 10)}).canUse["Lion"] = 0;
        GResourceRecord taken = Record(kSuppliesResourceFood, 5, 10);
        taken.action = kTaskForage;  // food gathered there, not eaten
        AdmitPuff(DefineLocation("Forage Field", {taken}));
        GResourceRecord lions = Record(kSuppliesResourceFood, 5, 10);
        lions.requiredName = "Lion";
        AdmitPuff(DefineLocation("Lions' Corner", {lions}));
        AdmitPuff(DefineLocation("Water Fall", {Record(kSuppliesResourceWater, 9, 10)}));
        UseViews();
        world.GetPlay().currentTime = kSuppliesNow;
    }

    GLocation* Place(const char* name, int x = 100, int y = 100) {
        GLocation* place = MakeLocation(name, static_cast<int16_t>(x), static_cast<int16_t>(y));
        world.BindLocations();
        return place;
    }
    static GVWorldCreature* ViewOf(GObject* creature) {
        return static_cast<GVWorldCreature*>(creature->GetView());
    }
};

TEST_F(SuppliesTest, ACreatureWalksToTheBuiltStore) {
    GCreature* puff = MakeCreature("BasicPuff", 300, 300);
    EXPECT_FALSE(world.StartTask(kTaskGoForFood, puff, nullptr));  // no food bin
    GLocation* bin = Place("Food Bin", 1500, 900);
    EXPECT_FALSE(world.StartTask(kTaskGoForFood, puff, nullptr));  // an empty one
    bin->SetQuantity(kSuppliesResourceFood, 40);
    GVWorldCreature* view = ViewOf(puff);
    const int walking = TruncateToInt(view->TicksToObject(bin->GetView()) * 30.0 /
                                      world.GetGlobalData().walkingSpeedDivisor);
    ASSERT_TRUE(world.StartTask(kTaskGoForFood, puff, nullptr));
    const GScheduleTask* task = puff->GetTask();
    EXPECT_EQ(task->GetKind(), kTaskGoForFood);
    EXPECT_EQ(task->GetType(), GScheduleTask::kByTimeWhileSimulating);
    EXPECT_EQ(task->GetDuration(), static_cast<uint32_t>(std::max(walking, 1)));
    EXPECT_EQ(task->GetEndTime(), kSuppliesNow + task->GetDuration());
    EXPECT_EQ(task->GetObjectListener(), bin);
    EXPECT_EQ(bin->GetTask(), task);
    EXPECT_FALSE(view->GetPath().empty());

    // During catch-up the task alone; a walk of no length lasts a tick.
    world.CancelTasks(puff);
    view->StopMoving();
    view->SetPosition(bin->GetView()->GetPosition());
    world.GetPlay().simulating = true;
    ASSERT_TRUE(world.StartTask(kTaskGoForFood, puff, nullptr));
    EXPECT_EQ(puff->GetTask()->GetDuration(), 1u);
    EXPECT_TRUE(view->GetPath().empty());
}

TEST_F(SuppliesTest, WhileTheBinIsASiteAnotherPlaceThatAdmitsTheCreatureIsDrawn) {
    GCreature* puff = MakeCreature("BasicPuff", 300, 300);
    Place("Pre_foodbin");
    EXPECT_FALSE(world.StartTask(kTaskGoForFood, puff, nullptr));  // nothing admits it
    Place("Lion Field");
    Place("Forage Field");
    Place("Lions' Corner");
    EXPECT_FALSE(world.StartTask(kTaskGoForFood, puff, nullptr));
    EXPECT_EQ(puff->GetTask(), nullptr);

    GLocation* berries = Place("Berry Field");
    GLocation* roots = Place("Root Field");
    Place("Root Field")->SetQuantity(kSuppliesResourceFood, 0);  // nothing left there
    const std::vector<GLocation*> candidates = {berries, berries, roots};
    std::vector<int> visits(2, 0);
    for (int draw = 0; draw < 60; ++draw) {
        world.CancelTasks(puff);
        TRandom before = world.GetRandom();
        const auto index = static_cast<size_t>(before.NextDouble() * 3.0);
        ASSERT_TRUE(world.StartTask(kTaskGoForFood, puff, nullptr));
        ASSERT_EQ(puff->GetTask()->GetObjectListener(), candidates[index]);
        ++visits[candidates[index] == berries ? 0 : 1];
    }
    EXPECT_GT(visits[0], visits[1]);  // the field of two records stands twice
    EXPECT_GT(visits[1], 0);
}

TEST_F(SuppliesTest, NoWaterFromTheFallWhileThePiranhasAreThere) {
    GCreature* puff = MakeCreature("BasicPuff", 300, 300);
    Place("Pre_watertank");
    GLocation* fall = Place("Water Fall", 900, 500);
    ASSERT_TRUE(world.StartTask(kTaskGoForWater, puff, nullptr));
    EXPECT_EQ(puff->GetTask()->GetKind(), kTaskGoForWater);
    EXPECT_EQ(puff->GetTask()->GetObjectListener(), fall);
    world.CancelTasks(puff);
    world.GetGlobalData().SetEvent(kSuppliesEventPiranhas, true);
    EXPECT_FALSE(world.StartTask(kTaskGoForWater, puff, nullptr));
    EXPECT_EQ(puff->GetTask(), nullptr);
}

TEST_F(SuppliesTest, FoodAndWaterAsThePanelsShowThem) {
    EXPECT_EQ(world.GetFoodNum(), 0);
    EXPECT_EQ(world.GetWaterNum(), 0);
    GLocation* bin = Place("Food Bin");
    bin->SetQuantity(kSuppliesResourceFood, 70);
    Place("Berry Field");  // 5 + 5
    Place("Root Field");   // 5
    Place("Lion Field");   // not a Puff's
    GLocation* fall = Place("Water Fall");
    // Before the bin is built the fields count, never the bin; after, the bin alone.
    EXPECT_EQ(world.GetFoodNum(), 15);
    world.GetGlobalData().SetEvent(kSuppliesEventFoodBin, true);
    EXPECT_EQ(world.GetFoodNum(), 70);

    EXPECT_EQ(world.GetWaterNum(), 9);
    world.GetGlobalData().SetEvent(kSuppliesEventPiranhas, true);
    EXPECT_EQ(world.GetWaterNum(), 0);
    // The tank counts once it is built, piranhas or not.
    world.GetGlobalData().SetEvent(kSuppliesEventWaterTank, true);
    EXPECT_EQ(world.GetWaterNum(), 0);  // no tank yet
    Place("Pre_watertank")->SetQuantity(kSuppliesResourceWater, 33);
    EXPECT_EQ(world.GetWaterNum(), 33);
    fall->SetQuantity(kSuppliesResourceWater, 1);
    EXPECT_EQ(world.GetWaterNum(), 33);
}

}  // namespace
}  // namespace worldtest
