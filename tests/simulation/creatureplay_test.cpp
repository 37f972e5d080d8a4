// A creature's callbacks in a whole world: the world's own answers they read (the task bonus, the
// carrier at its step, the animations put back), creatures dropped on places and creatures of
// the game's data, and two thousand ticks of a new game in which the tribe gains experience and
// a Puff grows into an animal.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"
#include "support/worlddriver.h"
#include "testobjects.h"
#include "worldfixture.h"

namespace {

using testing_support::WorldDriver;
using worldtest::SmallWorld;

using WorldAnswersTest = SmallWorld;

TEST_F(WorldAnswersTest, TaskBonusPercentsSumThePlacesOfTheKind) {
    EXPECT_EQ(world.GetTaskBonusPercents(kTaskResearch), 0);
    const struct {
        const char* name;
        int kind;
        int percents;
    } places[] = {
        {"Idol 1", kTaskResearch, 20}, {"Idol 2", kTaskResearch, 15}, {"Hut", kTaskForage, 15}};
    for (const auto& place : places) {
        GLocationData& idol = DefineLocation(place.name);
        idol.locationBonusID = place.kind;
        idol.locationBonusPercents = place.percents;
        ASSERT_NE(MakeLocation(place.name), nullptr);
    }
    EXPECT_EQ(world.GetTaskBonusPercents(kTaskResearch), 35);
    EXPECT_EQ(world.GetTaskBonusPercents(kTaskForage), 15);
    EXPECT_EQ(world.GetTaskBonusPercents(kTaskBuild), 0);
}

TEST_F(WorldAnswersTest, ACarrierAtItsStepWalksBeforeCelebrating) {
    EXPECT_FALSE(world.IsCarrierAtStep());
    DefineCreature("BasicPuff");
    GCreature* puff = MakeCreature("BasicPuff");
    ASSERT_NE(puff, nullptr);
    simtest::AddTask(world.GetSchedule(), puff, nullptr, 100, kTaskGoToTarget);
    EXPECT_FALSE(world.IsCarrierAtStep());
    puff->SetLastTask(kTaskCelebrate);
    EXPECT_TRUE(world.IsCarrierAtStep());
    world.CancelTasks(puff);
    EXPECT_FALSE(world.IsCarrierAtStep());
}

TEST_F(WorldAnswersTest, ResetTaskAnimationsTouchesOnlyTheParties) {
    UseViews();
    DefineCreature("BasicPuff");
    GCreature* puff = MakeCreature("BasicPuff");
    ASSERT_NE(puff, nullptr);
    GTaskData alone{puff, nullptr};
    EXPECT_TRUE(world.ResetTaskAnimations(&alone));
    GTaskData none{};
    EXPECT_TRUE(world.ResetTaskAnimations(&none));
    EXPECT_TRUE(world.ResetTaskAnimations(nullptr));
}

// Creatures of the game's data dropped on places and creatures of a new game.
class DropTest : public ::testing::Test {
protected:
    GCreature* NewPuff() {
        EXPECT_TRUE(world.CreateCreature("BasicPuff", 1000, 900));
        GCreature* puff = world.GetCreatures().back().get();
        world.CancelTasks(puff);
        puff->SetTask(nullptr);
        return puff;
    }
    GLocation* PlaceNamed(const char* fullName) {
        for (const auto& location : world.GetLocations())
            if (location->GetFullName() == fullName) return location.get();
        return nullptr;
    }
    int KindOf(const GObject* object) const {
        return object->GetTask() != nullptr ? object->GetTask()->GetKind() : kTaskNone;
    }

    WorldDriver driver;
    GWorld& world = driver.World();
};

TEST_F(DropTest, APuffWithAStickBuildsTheFoodBin) {
    GLocation* site = PlaceNamed("Pre_foodbin");
    ASSERT_NE(site, nullptr);
    GCreature* puff = NewPuff();
    puff->SetItemType(kItemStick);
    EXPECT_TRUE(puff->ReactToTarget(site));
    EXPECT_EQ(KindOf(puff), kTaskBuild);
    EXPECT_EQ(puff->GetLastTask(), kTaskBuild);
}

TEST_F(DropTest, APuffAtTheSticksPileMakesAStick) {
    GLocation* pile = PlaceNamed("Sticks Pile");
    ASSERT_NE(pile, nullptr);
    GCreature* puff = NewPuff();
    EXPECT_TRUE(puff->ReactToTarget(pile));
    EXPECT_EQ(KindOf(puff), kTaskProductItem);
    EXPECT_EQ(puff->GetItemInWork(), kItemStick);
}

TEST_F(DropTest, AnIllCreatureAtABuiltHospitalRests) {
    ASSERT_TRUE(world.CreateLocation("Hospital", 600, 600));
    GLocation* hospital = world.GetLocations().back().get();
    for (GResourceRecord& record : hospital->GetLocationData()->resources)
        record.quantity = 0;  // built
    world.BindLocations();
    GCreature* puff = NewPuff();
    puff->GetCreatureData()->aiCoefs.erase(kTaskDoctor);  // one that cannot doctor
    puff->SetDisease(1);
    puff->ReactToTarget(hospital);
    EXPECT_EQ(KindOf(puff), kTaskGoToHospital);
}

// The Hospital of the game's data is a place to study once the snow has melted: a Puff that has
// never doctored goes there by its own choice of research and learns doctoring, so children born
// while the player is away come to treat the sick. A hyena's theft of the study place's stock
// closes it only until the next cycle's growth.
TEST_F(DropTest, APuffStudiesAtTheBuiltHospitalAfterTheMeltAndLearnsToDoctor) {
    constexpr int kEventSnowMelted = 5;
    ASSERT_TRUE(world.CreateLocation("Hospital", 600, 600));
    GLocation* hospital = world.GetLocations().back().get();
    for (GResourceRecord& record : hospital->GetLocationData()->resources)
        if (record.type == kResourceBuild) record.quantity = 0;  // built
    world.BindLocations();
    ASSERT_FALSE(world.IsEventSet(kEventSnowMelted));
    GCreature* puff = NewPuff();
    ASSERT_EQ(puff->GetCreatureData()->timeSpent[kTaskDoctor], 0);

    puff->SetLastTask(kTaskResearch);
    EXPECT_FALSE(world.StartTask(kTaskGoToTarget, puff, nullptr)) << "no study before the melt";

    world.GetGlobalData().SetEvent(kEventSnowMelted, true);
    puff->SetLastTask(kTaskResearch);
    ASSERT_TRUE(world.StartTask(kTaskGoToTarget, puff, nullptr));
    ASSERT_EQ(KindOf(puff), kTaskGoToTarget);
    EXPECT_EQ(puff->GetTask()->GetTaskData()->object, hospital);

    world.CancelTasks(puff);
    puff->SetTask(nullptr);
    EXPECT_TRUE(puff->ReactToTarget(hospital));
    EXPECT_EQ(KindOf(puff), kTaskResearch);
    EXPECT_GE(puff->GetCreatureData()->timeSpent[kTaskDoctor], 1);

    hospital->SetQuantity(kResourceWater, 0);
    GCreature* other = NewPuff();
    other->SetLastTask(kTaskResearch);
    EXPECT_FALSE(world.StartTask(kTaskGoToTarget, other, nullptr)) << "nothing left to study";
    hospital->Grow(1.0f);
    other->SetLastTask(kTaskResearch);
    EXPECT_TRUE(world.StartTask(kTaskGoToTarget, other, nullptr)) << "open again after a cycle";
}

// The way to the last pile's wood: a Guru of another trade bathes in the Devolution Pool and
// comes back a Puff of its own level, which builds on to a Guru Gorilla. Only a bath that leads
// back to a form the creature has been lowers the threshold: a bathed Guru Giraffe needs the
// Guru Puff's whole 1875 build points, a bathed Guru Gorilla half of them to be one again.
TEST_F(DropTest, ABathedGuruComesBackAGuruPuffThatBuildsIntoAGuruGorilla) {
    GLocation* pool = PlaceNamed("Devolution Pool");
    ASSERT_NE(pool, nullptr);
    ASSERT_TRUE(world.CreateCreature("GuruGiraffe", 1000, 900));
    GCreature* guru = world.GetCreatures().back().get();
    world.CancelTasks(guru);
    guru->SetTask(nullptr);
    const auto bathe = [&](GCreature* creature) {
        ASSERT_TRUE(creature->ReactToTarget(pool));
        ASSERT_EQ(KindOf(creature), kTaskDevolve);
        EXPECT_EQ(pool->GetResourceQuantity(kResourceDevolution), 0) << "one bather at a time";
        for (int tick = 0; tick < 600 && KindOf(creature) == kTaskDevolve; ++tick)
            ASSERT_TRUE(driver.Tick());
        EXPECT_EQ(pool->GetResourceQuantity(kResourceDevolution), 500) << "filled again";
        world.CancelTasks(creature);
        creature->SetTask(nullptr);
    };
    bathe(guru);
    EXPECT_EQ(guru->GetFullName(), "GuruPuff");
    EXPECT_EQ(guru->GetLevel(), 4);
    EXPECT_FALSE(guru->AddExperience(kTaskBuild, 1874));
    EXPECT_TRUE(guru->AddExperience(kTaskBuild, 1));
    EXPECT_EQ(guru->GetFullName(), "GuruGorilla");

    bathe(guru);
    EXPECT_EQ(guru->GetFullName(), "GuruPuff");
    EXPECT_FALSE(guru->AddExperience(kTaskBuild, 936));
    EXPECT_TRUE(guru->AddExperience(kTaskBuild, 1)) << "back to a form it has been";
    EXPECT_EQ(guru->GetFullName(), "GuruGorilla");
}

TEST_F(DropTest, APuffDroppedOnASneezingCreatureCuresIt) {
    GCreature* patient = NewPuff();
    patient->SetDisease(1);
    GCreature* puff = NewPuff();
    ASSERT_TRUE(puff->HasTaskData(kTaskDoctor));
    driver.Starters().calls.clear();
    puff->ReactToTarget(patient);
    // The doctoring is asked for first.
    ASSERT_FALSE(driver.Starters().calls.empty());
    EXPECT_EQ(driver.Starters().calls.front().kind, kTaskDoctor);
    EXPECT_EQ(driver.Starters().calls.front().object, patient);
}

TEST_F(DropTest, NoTargetFlakesOutOnPatrolAndDropsOtherwise) {
    GCreature* puff = NewPuff();
    puff->GetCreatureData()->patrolDistance = 0;
    EXPECT_FALSE(puff->ReactToTarget(nullptr));
    EXPECT_EQ(KindOf(puff), kTaskDrop);

    GCreature* guard = NewPuff();
    guard->GetCreatureData()->patrolDistance = 200;
    const GVWorldObject* view = guard->GetView();
    ASSERT_NE(view, nullptr);
    driver.Starters().calls.clear();
    EXPECT_FALSE(guard->ReactToTarget(nullptr));
    EXPECT_EQ(driver.Starters().Kinds(guard), std::vector<int>{kTaskFlakeOut});
    EXPECT_EQ(guard->GetPatrolCenter().x, TruncateToInt(view->GetX()));
    EXPECT_EQ(guard->GetPatrolCenter().y, TruncateToInt(view->GetY()));
}

// The first place with an action record of the kind; none without one.
GLocation* PlaceOfWork(GWorld& world, int kind) {
    for (const auto& location : world.GetLocations())
        for (const GResourceRecord& record : location->GetLocationData()->resources)
            if (record.action == kind) return location.get();
    return nullptr;
}

TEST(CreaturePlayTest, TwoThousandTicksOfANewGameTeachTheTribe) {
    WorldDriver driver;
    GWorld& world = driver.World();
    // Each Puff keeps to a trade of its own, given by the test whenever it does anything else;
    // every task ends through the creature's callbacks.
    const int trades[] = {kTaskForage, kTaskGatherWater, kTaskBuild, kTaskResearch};
    int64_t before = 0;
    for (const auto& creature : world.GetCreatures())
        for (int spent : creature->GetCreatureData()->timeSpent)
            before += spent;
    for (int tick = 0; tick < 2000; ++tick) {
        const uint32_t now = world.GetPlay().currentTime;
        for (size_t i = 0; i < world.GetCreatures().size(); ++i) {
            GCreature* creature = world.GetCreatures()[i].get();
            const int kind = trades[i % 4];
            if (worldpass::TaskKindOf(creature) == kind) continue;
            world.CancelTasks(creature);
            simtest::AddTask(world.GetSchedule(), creature, PlaceOfWork(world, kind), now + 5,
                             kind);
        }
        ASSERT_TRUE(driver.Tick()) << driver.Problem();
    }
    int64_t after = 0;
    int animals = 0;
    for (const auto& creature : world.GetCreatures()) {
        for (int spent : creature->GetCreatureData()->timeSpent)
            after += spent;
        if (creature->GetCreatureData()->name != "Puff") ++animals;
    }
    EXPECT_GT(after, before);
    EXPECT_GE(animals, 1);
}

}  // namespace
