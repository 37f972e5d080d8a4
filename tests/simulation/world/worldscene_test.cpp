// A new game of the game's own data played as a new player would: Puffs picked up and dropped
// on the sticks pile, the food bin's site, another Puff and a sneezing creature, then left to
// the world's ticks, which carry each drop through to its end.
#include <gtest/gtest.h>

#include <functional>

#include "simulation/itemkind.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"
#include "support/worlddriver.h"

namespace {

using testing_support::WorldDriver;

constexpr int kPatience = 3000;

class SceneTest : public ::testing::Test {
protected:
    GLocation* PlaceNamed(const char* fullName) {
        for (const auto& location : world.GetLocations())
            if (location->GetFullName() == fullName) return location.get();
        return nullptr;
    }
    // The first Puff of the new game other than the one given.
    GCreature* Puff(const GCreature* other = nullptr) {
        for (const auto& creature : world.GetCreatures())
            if (creature.get() != other && creature->GetFullName() == "BasicPuff")
                return creature.get();
        return nullptr;
    }
    void Drop(GCreature* creature, GObject* target) {
        const GVWorldObject* view = creature->GetView();
        world.SetHeldCreature(creature, view != nullptr ? view->GetPosition() : TVec2());
        world.SetHoveredObject(target);
        world.DropHeldCreature();
        world.SetHoveredObject(nullptr);
    }
    // Ticks until the condition holds; false when it never did within the patience.
    bool TickUntil(const std::function<bool()>& done) {
        for (int tick = 0; tick < kPatience; ++tick) {
            if (done()) return true;
            if (!driver.Tick()) {
                ADD_FAILURE() << driver.Problem();
                return false;
            }
        }
        return done();
    }

    WorldDriver driver;
    GWorld& world = driver.World();
};

TEST_F(SceneTest, APuffOnTheSticksPileMakesAStick) {
    GCreature* puff = Puff();
    GLocation* pile = PlaceNamed("Sticks Pile");
    ASSERT_NE(puff, nullptr);
    ASSERT_NE(pile, nullptr);
    puff->SetItemType(kItemNone);
    Drop(puff, pile);
    EXPECT_EQ(worldpass::TaskKindOf(puff), kTaskProductItem);
    EXPECT_TRUE(TickUntil([&] { return puff->GetItemType() == kItemStick; }));
}

TEST_F(SceneTest, APuffBuildsTheFoodBinAndGoesBackToItByItself) {
    GCreature* puff = Puff();
    GLocation* site = PlaceNamed("Pre_foodbin");
    ASSERT_NE(site, nullptr);
    puff->SetItemType(kItemStick);
    puff->SetOverrideTask(kTaskBuild);
    Drop(puff, site);
    ASSERT_EQ(worldpass::TaskKindOf(puff), kTaskBuild);
    EXPECT_EQ(puff->GetOverrideTarget(), site);  // the drop made it the preferred site
    // The build step ends, the puff does something else, and then walks back to the site.
    ASSERT_TRUE(TickUntil([&] { return worldpass::TaskKindOf(puff) != kTaskBuild; }));
    const auto backAtTheSite = [&] {
        const GScheduleTask* task = puff->GetTask();
        return task != nullptr && task->GetTaskData()->object == site &&
               (task->GetKind() == kTaskGoToTarget || task->GetKind() == kTaskBuild);
    };
    puff->SetItemType(kItemStick);
    EXPECT_TRUE(TickUntil(backAtTheSite));
}

TEST_F(SceneTest, TwoPuffsBreedAndABasicPuffIsBorn) {
    GCreature* mother = Puff();
    GCreature* father = Puff(mother);
    ASSERT_NE(father, nullptr);
    const size_t before = world.GetCreatures().size();
    Drop(mother, father);
    ASSERT_EQ(worldpass::TaskKindOf(mother), kTaskBreed);
    ASSERT_TRUE(TickUntil([&] { return world.GetCreatures().size() > before; }));
    EXPECT_EQ(world.GetCreatures().back()->GetFullName(), str("BasicPuff"));
}

TEST_F(SceneTest, APuffCuresASneezingCreature) {
    GCreature* patient = Puff();
    GCreature* doctor = Puff(patient);
    ASSERT_NE(doctor, nullptr);
    const int sneezies = world.GetNames().GetDiseaseKind("Sneezies");
    ASSERT_GT(sneezies, 0);
    ASSERT_EQ(world.GetOpenPrescriptions().count(sneezies), 1u);  // known from the start
    EXPECT_TRUE(world.GetOpenPrescriptions()[sneezies].empty());
    patient->SetDisease(sneezies);
    Drop(doctor, patient);
    ASSERT_EQ(worldpass::TaskKindOf(doctor), kTaskDoctor);
    EXPECT_TRUE(TickUntil([&] { return patient->GetDisease() == 0; }));
}

}  // namespace
