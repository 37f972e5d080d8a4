// A lived-in world of the game's data saved through the save slots into the player's file, read
// back by a new preference store into a fresh world, and saved again: the same text, byte for
// byte; then the loaded world plays on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/file/fileindex.h"
#include "foundation/prefs/prefs.h"
#include "foundation/xml/xmlnode.h"
#include "port/control.h"
#include "port/system/clock.h"
#include "simulation/itemkind.h"
#include "simulation/saveslots.h"
#include "gv/gvobject.h"
#include "simulation/views/worldcreature.h"
#include "support/tempdir.h"
#include "support/worlddriver.h"

namespace {

using testing_support::WorldDriver;

GLocation* PlaceNamed(GWorld& world, const char* fullName) {
    for (const auto& location : world.GetLocations())
        if (location->GetFullName() == fullName) return location.get();
    return nullptr;
}

// A creature with nothing to do, as the player picks one up.
GCreature* IdlePuff(GWorld& world, size_t skip = 0) {
    for (const auto& creature : world.GetCreatures()) {
        if (creature->GetCreatureData()->name != "Puff") continue;
        if (skip-- > 0) continue;
        world.CancelTasks(creature.get());
        creature->SetTask(nullptr);
        return creature.get();
    }
    return nullptr;
}

// What the saved form does not hold but the load gives back.
struct Kept {
    std::vector<int> healthPercentsToStop;
    std::vector<int> itemsInWork;
    std::vector<std::string> tags;

    static Kept Of(GWorld& world) {
        Kept kept;
        for (const auto& creature : world.GetCreatures()) {
            kept.healthPercentsToStop.push_back(creature->GetCreatureData()->healthPercentsToStop);
            kept.itemsInWork.push_back(creature->GetItemInWork());
        }
        for (const auto& grave : world.GetGraves()) {
            const GVWorldObject* view = grave->GetView();
            kept.tags.push_back(view != nullptr && view->IsKindOf(GVViewClass::kCreature)
                                    ? static_cast<const GVWorldCreature*>(view)->GetTag().c_str()
                                    : "no view");
        }
        return kept;
    }
    bool operator==(const Kept& other) const {
        return healthPercentsToStop == other.healthPercentsToStop &&
               itemsInWork == other.itemsInWork && tags == other.tags;
    }
};

// A new user's first hour: the drops a player makes, a death and a hyena, between ticks.
void LiveIn(WorldDriver& driver) {
    GWorld& world = driver.World();
    for (int tick = 0; tick < 3000; ++tick) {
        switch (tick) {
            case 100:
                if (GCreature* puff = IdlePuff(world))
                    puff->ReactToTarget(PlaceNamed(world, "Sticks Pile"));
                break;
            case 400:
                if (GCreature* puff = IdlePuff(world, 1)) {
                    puff->SetItemType(kItemStick);
                    puff->ReactToTarget(PlaceNamed(world, "Pre_foodbin"));
                }
                break;
            case 700:
                // Two puffs brought together, and a member born to the tribe.
                if (GCreature* puff = IdlePuff(world, 2)) puff->ReactToTarget(IdlePuff(world, 3));
                world.CreateCreature("BasicPuff", 900, 900);
                break;
            case 1000:
                if (GCreature* patient = IdlePuff(world, 2)) {
                    patient->SetDisease(1);
                    if (GCreature* doctor = IdlePuff(world, 3)) doctor->ReactToTarget(patient);
                }
                break;
            case 2800:
                if (GCreature* puff = IdlePuff(world, 3)) world.OnCreatureDeath(puff, 1);
                break;
            case 2996:
                // A tool in the hands of one who works at it when the game is saved. The tribe
                // makes sticks by itself by now: the puff puts its own down first.
                for (size_t n = 0; n < world.GetCreatures().size(); ++n) {
                    GCreature* puff = IdlePuff(world, n);
                    if (puff == nullptr) continue;
                    puff->SetItemType(kItemNone);
                    puff->ReactToTarget(PlaceNamed(world, "Sticks Pile"));
                    if (puff->GetItemInWork() != 0) break;
                }
                break;
            case 2999:
                EXPECT_TRUE(world.CreateMonster("BasicHyena", 1000, 800));
                break;
            default:
                break;
        }
        ASSERT_TRUE(driver.Tick()) << driver.Problem();
    }
}

TEST(WorldRoundTripTest, ALivedInWorldComesBackWhole) {
    std::string file;
    std::string first;
    Kept kept;
    int64_t calendar = 0;
    {
        WorldDriver driver;
        LiveIn(driver);
        GWorld& world = driver.World();
        ASSERT_FALSE(world.GetGraves().empty());
        ASSERT_FALSE(world.GetMonsters().empty());
        kept = Kept::Of(world);
        GSaveSlots slots(&driver.Prefs());
        calendar = CalendarTime();
        ASSERT_TRUE(slots.Save(world));
        first = driver.Prefs().GetString("SavedWorld0", "", -1).c_str();
        ASSERT_FALSE(first.empty());
        EXPECT_NE(first.find("<Task"), std::string::npos);
        EXPECT_NE(first.find("item_in_work=\"1\""), std::string::npos);
        file = testing_support::ReadFileBytes(DiskPathOf("user:prefs.dat").c_str());
        ASSERT_FALSE(file.empty());
    }

    testing_support::WorldDriverOptions fresh;
    fresh.newGame = false;
    WorldDriver driver(fresh);
    GWorld& world = driver.World();
    testing_support::WriteFileBytes(DiskPathOf("user:prefs.dat").c_str(), file);
    port::control::SetCalendarTime(calendar);
    TPrefs prefs(false);
    world.SetPrefs(&prefs);
    GSaveSlots slots(&prefs);
    ASSERT_EQ(slots.Load(world), GSaveSlots::LoadResult::kLoaded);
    EXPECT_FALSE(world.LoadObjectsStep(world.GetPlay().objectsToLoad));
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kLoading);

    TXmlNode again("World");
    ASSERT_TRUE(world.Save(&again));
    const std::string second = again.ToString().c_str();
    EXPECT_EQ(second, first);
    EXPECT_TRUE(Kept::Of(world) == kept);

    EXPECT_TRUE(world.LoadObjectsStep(1));
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
    world.SetPrefs(&driver.Prefs());
    EXPECT_TRUE(driver.Ticks(500)) << driver.Problem();
}

// The visible variant of a creature view's part ("body" or "head"): 0 for the plain one, 2 to 9,
// then 10 for "…0"; -1 when none or more than one shows.
int ShownVariant(const GObject* creature, const char* part) {
    const GVWorldObject* view = creature->GetView();
    const GVObject* sprite = view != nullptr ? view->GetSprite() : nullptr;
    if (sprite == nullptr) return -1;
    int shown = -1;
    const char* suffixes[] = {"", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 0; i < 10; ++i) {
        const GVObject* child = sprite->GetChild(str(part) + suffixes[i]);
        if (child == nullptr || child->visible == 0) continue;
        if (shown != -1) return -1;
        shown = i;
    }
    return shown;
}

// Continue shows every creature as it looked: the head and body variants the views showed are
// saved with the world, loaded into a fresh one and shown again by the views the load makes.
TEST(WorldRoundTripTest, EveryCreatureKeepsItsLooksThroughASaveAndALoad) {
    std::string file;
    std::vector<std::pair<int, int>> looks;
    int64_t calendar = 0;
    {
        WorldDriver driver;
        GWorld& world = driver.World();
        ASSERT_TRUE(driver.Ticks(5)) << driver.Problem();
        int index = 0;
        for (const auto& creature : world.GetCreatures()) {
            // Looks of their own, none two alike on both parts.
            GCreatureData* data = creature->GetCreatureData();
            data->curHeadAnimator = static_cast<int16_t>((index * 3 + 1) % 10);
            data->curAnimator = static_cast<int16_t>((index + 2) % 6);
            auto* view = static_cast<GVWorldCreature*>(creature->GetView());
            view->ShowHead(data->curHeadAnimator);
            view->ShowBody(data->curAnimator);
            looks.emplace_back(ShownVariant(creature.get(), "head"),
                               ShownVariant(creature.get(), "body"));
            ASSERT_EQ(looks.back(), std::make_pair(static_cast<int>(data->curHeadAnimator),
                                                   static_cast<int>(data->curAnimator)));
            ++index;
        }
        ASSERT_GE(looks.size(), 4u);
        GSaveSlots slots(&driver.Prefs());
        calendar = CalendarTime();
        ASSERT_TRUE(slots.Save(world));
        file = testing_support::ReadFileBytes(DiskPathOf("user:prefs.dat").c_str());
        ASSERT_FALSE(file.empty());
    }

    testing_support::WorldDriverOptions fresh;
    fresh.newGame = false;
    WorldDriver driver(fresh);
    GWorld& world = driver.World();
    testing_support::WriteFileBytes(DiskPathOf("user:prefs.dat").c_str(), file);
    port::control::SetCalendarTime(calendar);
    TPrefs prefs(false);
    world.SetPrefs(&prefs);
    GSaveSlots slots(&prefs);
    ASSERT_EQ(slots.Load(world), GSaveSlots::LoadResult::kLoaded);
    world.LoadObjectsStep(world.GetPlay().objectsToLoad);
    EXPECT_TRUE(world.LoadObjectsStep(1));
    ASSERT_EQ(world.GetCreatures().size(), looks.size());
    for (size_t i = 0; i < looks.size(); ++i) {
        SCOPED_TRACE(i);
        const GCreature* creature = world.GetCreatures()[i].get();
        EXPECT_EQ(ShownVariant(creature, "head"), looks[i].first);
        EXPECT_EQ(ShownVariant(creature, "body"), looks[i].second);
    }
    world.SetPrefs(&driver.Prefs());
}

}  // namespace
