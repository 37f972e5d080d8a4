// The tutorial's staging on a new game of the game's own data: each step's creature placed,
// selected and waiting, the rest frozen; the same steps with a smaller tribe; letting go again.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../handsfixture.h"
#include "../worldfixture.h"
#include "simulation/itemkind.h"
#include "simulation/views/worldmanager.h"

namespace {

using handstest::HandsWorld;
using worldtest::Point;

class TutorialStagingTest : public HandsWorld {
protected:
    void Run(int step) {
        world.GetGlobalData().currentTutorialEvent = step;
        world.RunTutorialStep();
    }
    std::vector<int> Kinds() const {
        std::vector<int> kinds;
        for (const auto& creature : world.GetCreatures())
            kinds.push_back(TaskKind(creature.get()));
        return kinds;
    }
    static std::pair<float, float> At(const GObject* object) {
        return Point(object->GetView()->GetPosition());
    }
    // The first walkable point from start by step, as the world searches it; checked walkable.
    std::pair<float, float> Stepped(const TVec2& start, const TVec2& step) {
        const TVec2 point = world.SteppedWalkablePoint(start, step);
        EXPECT_TRUE(driver.Manager().IsWalkable(point.x, point.y));
        return Point(point);
    }
};

TEST_F(TutorialStagingTest, TheFirstCreatures) {
    Run(5);
    EXPECT_TRUE(world.GetPlay().freezeSelection);
    EXPECT_EQ(world.GetSelectedObject(), Creature(0));
    EXPECT_EQ(At(Creature(0)), Point(1400, 1000));
    EXPECT_EQ(At(Creature(1)), Stepped(TVec2(1450, 1000), TVec2(10, 0)));
    EXPECT_EQ(At(Creature(1)).second, 1000.0f);
    EXPECT_EQ(Kinds(), (std::vector<int>{35, 35, 36, 36}));
    EXPECT_TRUE(driver.Ticks(3)) << driver.Problem();
}

// A creature carrying food or water to its store while the tribe is held: the work at the store
// is held too, so the creature wanders with its load (it once went round between the two starters
// until the stack ran out).
TEST_F(TutorialStagingTest, AHeldCarrierWandersWithItsLoad) {
    for (const int item : {kItemFood, kItemWater}) {
        SCOPED_TRACE(item);
        ASSERT_NE(world.GetPlace(item == kItemFood ? GWorld::kFoodBin : GWorld::kWaterTank),
                  nullptr);
        GCreature* carrier = Creature(3);
        world.CancelTasks(carrier);
        carrier->SetTask(nullptr);
        carrier->SetItemType(item);
        world.GetPlay().freezeSelection = true;
        EXPECT_TRUE(world.StartTask(kTaskFlakeOut, carrier, nullptr));
        EXPECT_EQ(TaskKind(carrier), kTaskFlakeOut);
        EXPECT_EQ(carrier->GetItemType(), item);
    }
    EXPECT_TRUE(driver.Ticks(3)) << driver.Problem();
}

TEST_F(TutorialStagingTest, PickingUpLetsTheSelectionGo) {
    Run(5);
    Run(7);
    EXPECT_FALSE(world.GetPlay().freezeSelection);
    EXPECT_EQ(world.GetSelectedObject(), Creature(2));
    EXPECT_EQ(Kinds(), (std::vector<int>{35, 35, 35, 36}));
}

TEST_F(TutorialStagingTest, TheSticksPile) {
    ASSERT_TRUE(world.TakeCreature(Creature(0)));
    const TVec2 pile = Place("Sticks Pile")->GetView()->GetPosition();
    Run(9);
    EXPECT_EQ(world.GetHeldCreature(), nullptr);
    EXPECT_EQ(world.GetSelectedObject(), Creature(2));
    EXPECT_EQ(At(Creature(2)), Stepped(TVec2(pile.x + 50, pile.y), TVec2(10, 0)));
    EXPECT_EQ(TaskKind(Creature(2)), kTaskFrozenPause);

    // Without the pile the held creature is only let go.
    world.SelectObject(nullptr);
    world.GetPlay().freezeSelection = false;
    ASSERT_TRUE(world.TakeCreature(Creature(1)));
    ASSERT_TRUE(world.QueueForDeletion(Place("Sticks Pile")));
    GiveTask(Creature(2), kTaskFlakeOut);
    Run(9);
    EXPECT_EQ(world.GetHeldCreature(), nullptr);
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
    EXPECT_EQ(TaskKind(Creature(2)), kTaskFlakeOut);
}

// A creature that picked up a stick on its own before the lesson: the pile refused it, it could
// not be taken again, and nothing else could be hovered, so the lesson never ended.
TEST_F(TutorialStagingTest, TheSticksPileLessonStartsEmptyHanded) {
    GCreature* third = Creature(2);
    third->SetItemType(kItemStick);
    Creature(3)->SetItemType(kItemStick);
    Run(9);
    EXPECT_EQ(third->GetItemType(), kItemNone);
    EXPECT_EQ(Creature(3)->GetItemType(), kItemStick);

    ASSERT_TRUE(world.TakeCreature(third));
    ASSERT_TRUE(world.Hover(Place("Sticks Pile")));
    world.DropHeldCreature();
    EXPECT_EQ(TaskKind(third), kTaskProductItem);
}

TEST_F(TutorialStagingTest, TheFoodBinTheCharacterAndTheTreasure) {
    const TVec2 bin = world.GetPlace(GWorld::kFoodBin)->GetView()->GetPosition();
    Run(10);
    EXPECT_EQ(world.GetSelectedObject(), Creature(2));
    EXPECT_EQ(At(Creature(2)), Stepped(TVec2(bin.x, bin.y + 250), TVec2(0, 10)));
    EXPECT_EQ(At(Creature(2)).first, bin.x);
    EXPECT_EQ(TaskKind(Creature(2)), kTaskFrozenPause);

    world.SelectObject(nullptr);
    Run(12);
    EXPECT_EQ(world.GetSelectedObject(), Creature(2));
    EXPECT_EQ(TaskKind(Creature(2)), kTaskFrozenPause2);

    const TVec2 treasure = world.GetPlace(GWorld::kTreasure)->GetView()->GetPosition();
    Run(18);
    EXPECT_EQ(world.GetSelectedObject(), Creature(0));
    EXPECT_EQ(At(Creature(0)), Stepped(TVec2(treasure.x - 50, treasure.y), TVec2(-10, 0)));
    EXPECT_EQ(TaskKind(Creature(0)), kTaskFrozenPause);
}

TEST_F(TutorialStagingTest, TheHyenaLesson) {
    // Without hyenas the tribe is only scattered and frozen.
    Run(21);
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
    EXPECT_EQ(Kinds(), (std::vector<int>{36, 36, 36, 36}));
    for (const auto& creature : world.GetCreatures()) {
        const auto [x, y] = At(creature.get());
        EXPECT_TRUE(x >= 0 && x <= 500 && y >= 900 && y <= 1800) << x << ", " << y;
    }
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 1500, 400));
    ASSERT_TRUE(world.CreateCreature("BasicLion", 500, 1000));
    Run(21);
    // The last "Puff", not the lion after it.
    EXPECT_EQ(world.GetSelectedObject(), Creature(3));
    EXPECT_EQ(At(Creature(3)), Point(1230, 380));
    EXPECT_EQ(Kinds(), (std::vector<int>{36, 36, 36, 35, 36}));
}

TEST_F(TutorialStagingTest, TheSickCreature) {
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 1500, 400));
    Creature(0)->SetDisease(0);
    Creature(1)->SetDisease(2);
    Calls().clear();
    Run(26);
    EXPECT_EQ(TaskKind(world.GetMonsters()[0].get()), kTaskFrozenPause2);
    const std::pair<float, float> sick = Stepped(TVec2(900, 440), TVec2(-10, 0));
    EXPECT_EQ(At(Creature(1)), sick);
    EXPECT_EQ(world.GetSelectedObject(), Creature(0));
    EXPECT_EQ(At(Creature(0)), Stepped(TVec2(sick.first - 50, sick.second), TVec2(-10, 0)));
    EXPECT_EQ(TaskKind(Creature(0)), kTaskFrozenPause);
    // Without a string table the disease's label stands for its text.
    EXPECT_EQ(Calls().back(), "ShowMessage Tumrot");

    // Nobody sick: only the hyenas are frozen.
    Creature(1)->SetDisease(0);
    world.SelectObject(nullptr);
    GiveTask(Creature(0), kTaskFlakeOut);
    Run(26);
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
    EXPECT_EQ(TaskKind(Creature(0)), kTaskFlakeOut);
}

// The lesson asks the player to drop the Puff on the sick creature while the view is locked on
// the Puff: the sick creature must stay where it is put beside it, not wander on out of view.
TEST_F(TutorialStagingTest, TheSickCreatureStaysWhereTheLessonPutsIt) {
    // The tutorial's own Sneezies, caught by the first creature, which wanders about ill.
    world.InfectCreature(1, false);
    GCreature* sick = Creature(0);
    ASSERT_TRUE(sick->IsIll());
    ASSERT_TRUE(world.StartTask(kTaskBeIll, sick, nullptr));
    Run(26);
    const std::pair<float, float> placed = At(sick);
    EXPECT_EQ(placed, Stepped(TVec2(900, 440), TVec2(-10, 0)));
    ASSERT_TRUE(driver.Ticks(5));
    EXPECT_EQ(At(sick), placed);
    // The Puff beside it, dropped on it, heals it there.
    auto* puff = static_cast<GCreature*>(world.GetSelectedObject());
    ASSERT_NE(puff, nullptr);
    ASSERT_TRUE(world.TakeCreature(puff));
    ASSERT_TRUE(world.Hover(sick));
    world.DropHeldCreature();
    EXPECT_EQ(TaskKind(puff), kTaskDoctor);
    for (int tick = 0; tick < 300 && sick->IsIll(); ++tick)
        ASSERT_TRUE(driver.Tick());
    EXPECT_FALSE(sick->IsIll());
}

TEST_F(TutorialStagingTest, OtherStepsOnlyFreezeTheSelection) {
    for (const auto& creature : world.GetCreatures())
        GiveTask(creature.get(), kTaskFlakeOut);
    Run(3);
    EXPECT_TRUE(world.GetPlay().freezeSelection);
    EXPECT_EQ(Kinds(), (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
}

TEST_F(TutorialStagingTest, SmallTribesStageWhatThereIs) {
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 1500, 400));
    // Each step and the creature it selects when the tribe has it (-1: the last creature;
    // step 26: the first healthy one, which is the first while there are two or more).
    const struct {
        int step;
        int selects;
    } steps[] = {{5, 0}, {7, 2}, {9, 2}, {10, 2}, {12, 2}, {18, 0}, {21, -1}, {26, 0}};
    for (size_t size = 3; size + 1 > 0; --size) {
        while (world.GetCreatures().size() > size)
            ASSERT_TRUE(world.QueueForDeletion(world.GetCreatures().back().get()));
        for (const auto& row : steps) {
            SCOPED_TRACE(::testing::Message() << size << " creatures, step " << row.step);
            world.SelectObject(nullptr);
            // The second creature is the sick one; alone, the first is.
            if (size > 0) Creature(0)->SetDisease(size > 1 ? 0 : 3);
            if (size > 1) Creature(1)->SetDisease(3);
            Run(row.step);
            const int index = row.selects < 0 ? static_cast<int>(size) - 1 : row.selects;
            const bool exists =
                index >= 0 && index < static_cast<int>(size) && !(row.step == 26 && size < 2);
            EXPECT_EQ(world.GetSelectedObject(), exists ? Creature(index) : nullptr);
            ASSERT_TRUE(driver.Tick()) << driver.Problem();
        }
    }
}

TEST_F(TutorialStagingTest, StopCelebrationsLetsTheTribeGo) {
    Run(5);
    GiveTask(Creature(3), kTaskForage);
    driver.Starters().calls.clear();
    world.StopCelebrations();
    EXPECT_FALSE(world.GetPlay().freezeSelection);
    // The paused creatures are asked to flake out; the forager goes on.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(driver.Starters().Kinds(Creature(i)), std::vector<int>{kTaskFlakeOut}) << i;
        EXPECT_NE(TaskKind(Creature(i)), kTaskFrozenPause);
        EXPECT_NE(TaskKind(Creature(i)), kTaskFrozenPause2);
    }
    EXPECT_TRUE(driver.Starters().Kinds(Creature(3)).empty());
    EXPECT_EQ(TaskKind(Creature(3)), kTaskForage);
}

}  // namespace
