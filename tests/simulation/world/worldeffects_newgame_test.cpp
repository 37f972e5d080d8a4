// The effects of the world events on a new game of the game's own data, on the world driver:
// the snow melt drying the water fall, then one row per event of the rest of the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldlocation.h"
#include "support/worlddriver.h"
#include "../worldfixture.h"

namespace {

using testing_support::WorldDriver;

// This searches the locations in order and returns the first one whose full name matches, or
// nullptr if none does.
GLocation* Named(GWorld& world, const char* fullName) {
    for (const std::unique_ptr<GLocation>& location : world.GetLocations())
        if (location->GetFullName() == str(fullName)) return location.get();
    return nullptr;
}

// Gives -1 when the place has no location view, so any expected level such as 0.5 or 1.0 fails to
// match.
float Level(const GObject* place) {
    const GVWorldLocation* view = GLocation::AsLocationView(place->GetView());
    return view != nullptr ? view->GetBuildLevel() : -1.0f;
}

// Returns the first water record. A place with none gets one shared static record, so callers can
// read its fields without a null check.
const GResourceRecord& Water(const GLocation* place) {
    for (const GResourceRecord& record : place->GetLocationData()->resources)
        if (record.type == kResourceWater) return record;
    static const GResourceRecord none;
    return none;
}

// The records of the history, the last one's position and whether it has one.
struct Recorded {
    std::vector<int> ids;
    bool hasPosition = false;
    std::pair<float, float> at;
};

// Every record's id is collected, but the position fields are overwritten on each pass, so only
// the last record's remain. An empty history leaves hasPosition false.
Recorded History(GWorld& world) {
    Recorded recorded;
    for (const GEventRecord& record : world.GetEvents()) {
        recorded.ids.push_back(record.eventId);
        recorded.hasPosition = record.hasPosition;
        recorded.at = {record.x, record.y};
    }
    return recorded;
}

// The object must have a view, since both of its coordinates are read without a check.
std::pair<float, float> ViewPoint(const GObject* object) {
    return {object->GetView()->GetX(), object->GetView()->GetY()};
}

TEST(WorldEffectsTest, TheSnowMeltDriesTheWaterFall) {
    WorldDriver driver;
    GWorld& world = driver.World();
    GLocation* fall = world.GetPlace(GWorld::kWaterFall);
    GLocation* tank = world.GetPlace(GWorld::kWaterTank);
    GLocation* pool = world.GetPlace(GWorld::kPool);
    ASSERT_NE(fall, nullptr);
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(pool, nullptr);
    GCreature* drinker = world.GetCreatures()[0].get();
    drinker->SetPlace(GCreature::kWaterPlace, fall);
    GCreature* gatherer = world.GetCreatures()[1].get();
    world.CancelTasks(gatherer);
    ASSERT_TRUE(world.StartTask(kTaskGatherWater, gatherer, fall));
    // The drinker, the gatherer's task and the selection all point at the fall, so the event must
    // move or clear each of them.
    world.SelectObject(fall);
    // The water records that are to be turned off.
    std::vector<GResourceRecord*> open;
    // Open water records (action 0) at every place except the tank and pool are the ones event 5
    // must turn to action 3.
    for (const std::unique_ptr<GLocation>& location : world.GetLocations()) {
        if (location.get() == tank || location.get() == pool) continue;
        for (GResourceRecord& record : location->GetLocationData()->resources)
            if (record.type == kResourceWater && record.action == 0) open.push_back(&record);
    }
    ASSERT_FALSE(open.empty());
    // The pool's records are copied now, so their actions can be compared with those left after
    // the event.
    const std::vector<GResourceRecord> keptPool = pool->GetLocationData()->resources;

    world.FireWorldEvent(5);
    EXPECT_EQ(drinker->GetPlace(GCreature::kWaterPlace), tank);
    EXPECT_EQ(world.GetSchedule().CountTasksOf(fall, true), 0);
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
    EXPECT_EQ(Water(fall).maxQuantity, 0);
    EXPECT_EQ(Water(fall).quantity, 0);
    EXPECT_EQ(Water(fall).addition, 0);
    for (const GResourceRecord* record : open)
        EXPECT_EQ(record->action, 3);
    for (size_t i = 0; i < keptPool.size(); ++i)
        EXPECT_EQ(pool->GetLocationData()->resources[i].action, keptPool[i].action);
    // The fall's own sound stops (the cancelled task stops its sound too).
    const auto& stopped = driver.Sounds().stopped;
    // There must be exactly one stop of sound 58 for the fall at (0, 0), even though cancelling
    // the gatherer's task also stops a sound.
    EXPECT_EQ(std::count_if(stopped.begin(), stopped.end(),
                            [fall](const auto& stop) {
                                return stop.object == fall && stop.event == 58 && stop.x == 0.0f &&
                                       stop.y == 0.0f;
                            }),
              1);
    EXPECT_FALSE(world.PlayWaterPlaceEffect());

    const struct {
        const char* name;
        float level;
    } levels[] = {{"Snow", 1.0f},    {"Water Fall", 1.0f}, {"Metal Pile", 0.5f},
                  {"Well_1", 0.25f}, {"Well_3", 0.25f},    {"Pool", 1.0f}};
    for (const auto& row : levels) {
        const GLocation* place = Named(world, row.name);
        ASSERT_NE(place, nullptr) << row.name;
        EXPECT_EQ(Level(place), row.level) << row.name;
    }
    const Recorded recorded = History(world);
    EXPECT_EQ(recorded.ids, (std::vector<int>{5}));
    EXPECT_TRUE(recorded.hasPosition);
    EXPECT_EQ(recorded.at, ViewPoint(fall));
    // After the event, the world's global event is 43 and its timer is 900.
    EXPECT_EQ(world.GetPlay().globalEvent, 43);
    EXPECT_EQ(world.GetPlay().globalTimer, 900);
    // Twenty ticks on the driver must run without a reported problem after the changes.
    EXPECT_TRUE(driver.Ticks(20)) << driver.Problem();
}

TEST(WorldEffectsTest, ThePiranhasSpoilTheFall) {
    WorldDriver driver;
    GWorld& world = driver.World();
    GLocation* fall = world.GetPlace(GWorld::kWaterFall);
    GCreature* gatherer = world.GetCreatures()[1].get();
    world.CancelTasks(gatherer);
    ASSERT_TRUE(world.StartTask(kTaskGatherWater, gatherer, fall));
    // Event 16 spoils every water record at the fall (action 3, required event 2) and cancels the
    // task there, but it writes no history record.
    world.FireWorldEvent(16);
    for (const GResourceRecord& record : fall->GetLocationData()->resources) {
        if (record.type != kResourceWater) continue;
        EXPECT_EQ(record.action, 3);
        EXPECT_EQ(record.requiredEvent, 2);
    }
    EXPECT_EQ(world.GetSchedule().CountTasksOf(fall, true), 0);
    EXPECT_TRUE(world.GetEvents().empty());
    EXPECT_TRUE(driver.Ticks(20)) << driver.Problem();
}

TEST(WorldEffectsTest, TheWaterTankTakesTheWaterAndBringsThePiranhas) {
    WorldDriver driver;
    GWorld& world = driver.World();
    GLocation* fall = world.GetPlace(GWorld::kWaterFall);
    GLocation* tank = world.GetPlace(GWorld::kWaterTank);
    // The fall is nearly empty before event 2, which must then fill it to its maximum, with the
    // addition also set to that maximum.
    fall->SetQuantity(kResourceWater, 1);
    world.FireWorldEvent(2);
    for (const std::unique_ptr<GLocation>& location : world.GetLocations()) {
        for (const GResourceRecord& record : location->GetLocationData()->resources) {
            if (record.type != kResourceWater) continue;
            if (location.get() != tank) {
                EXPECT_EQ(record.action, 3) << location->GetFullName().c_str();
            }
        }
    }
    EXPECT_EQ(Water(fall).quantity, Water(fall).maxQuantity);
    EXPECT_EQ(Water(fall).addition, Water(fall).maxQuantity);
    EXPECT_TRUE(world.IsEventSet(16));
    const Recorded recorded = History(world);
    EXPECT_EQ(recorded.ids, (std::vector<int>{2}));
    EXPECT_EQ(recorded.at, ViewPoint(tank));
}

// Each row uses a fresh driver. An event already set in before stops the record: 25 after 40, 44
// after 19, 43 after 4 and 45 after 11, and 18 is never recorded. A place named in the row must
// show the given build level.
TEST(WorldEffectsTest, EachEventChangesItsPlacesAndWritesItsRecord) {
    enum Where { kNowhere, kAtPlace, kAtSaltWater };
    const struct {
        int event;
        std::vector<int> before;
        const char* place;  // the place whose level shows the event
        float level;
        Where where;
        const char* recordPlace;
        bool recorded;
    } rows[] = {
        {20, {}, "Salt Water", 0.5f, kAtSaltWater, nullptr, true},
        {21, {}, "Salt Water", 1.0f, kAtSaltWater, nullptr, true},
        {3, {}, "PreFlower", 0.5f, kAtPlace, "Pre_hospital", true},
        {25, {}, "PreFlower", 1.0f, kNowhere, nullptr, true},
        {25, {40}, "PreFlower", 1.0f, kNowhere, nullptr, false},
        {10, {}, "Channel", 1.0f, kAtPlace, "Channel", true},
        {12, {}, nullptr, 0.0f, kNowhere, nullptr, true},
        {44, {}, nullptr, 0.0f, kNowhere, nullptr, true},
        {44, {19}, nullptr, 0.0f, kNowhere, nullptr, false},
        {43, {}, nullptr, 0.0f, kNowhere, nullptr, true},
        {43, {4}, nullptr, 0.0f, kNowhere, nullptr, false},
        {45, {}, nullptr, 0.0f, kNowhere, nullptr, true},
        {45, {11}, nullptr, 0.0f, kNowhere, nullptr, false},
        {18, {}, nullptr, 0.0f, kNowhere, nullptr, false},
    };
    for (const auto& row : rows) {
        WorldDriver driver;
        GWorld& world = driver.World();
        for (int id : row.before)
            world.GetGlobalData().SetEvent(id, true);
        world.FireWorldEvent(row.event);
        EXPECT_TRUE(world.IsEventSet(row.event));
        if (row.place != nullptr) {
            const GLocation* place = Named(world, row.place);
            ASSERT_NE(place, nullptr) << row.place;
            EXPECT_EQ(Level(place), row.level) << row.event;
        }
        const Recorded recorded = History(world);
        EXPECT_EQ(recorded.ids, row.recorded ? std::vector<int>{row.event} : std::vector<int>{})
            << row.event;
        if (!row.recorded) continue;
        EXPECT_EQ(recorded.hasPosition, row.where != kNowhere) << row.event;
        // Salt water events are recorded at the fixed point (0, 1800), not at a view's position.
        if (row.where == kAtSaltWater) {
            EXPECT_EQ(recorded.at, worldtest::Point(0, 1800));
        } else if (row.where == kAtPlace) {
            EXPECT_EQ(recorded.at, ViewPoint(Named(world, row.recordPlace))) << row.event;
        }
        EXPECT_TRUE(driver.Ticks(5)) << driver.Problem();
    }
}

TEST(WorldEffectsTest, IrrigationFinishesTheKonutBush) {
    WorldDriver driver;
    GWorld& world = driver.World();
    GLocation* bush = Named(world, "Konut Bush");
    ASSERT_NE(bush, nullptr);
    // The bush must still need building work before event 10, so the event's clearing of it to 0
    // is seen.
    ASSERT_GT(bush->GetResourceQuantity(kResourceBuild), 0);
    world.FireWorldEvent(10);
    EXPECT_EQ(bush->GetResourceQuantity(kResourceBuild), 0);
    EXPECT_EQ(Level(bush), 1.0f);
}

TEST(WorldEffectsTest, TheTumrotEventInfectsTheTribe) {
    WorldDriver driver;
    GWorld& world = driver.World();
    // Event 42 gives the first creature disease 2, sets event 43 and queues tutorial event 25
    // once.
    world.FireWorldEvent(42);
    EXPECT_EQ(world.GetCreatures()[0]->GetDisease(), 2);
    EXPECT_TRUE(world.IsEventSet(43));
    EXPECT_EQ(driver.Messages().Count("QueueTutorialEvent 25"), 1);
    EXPECT_TRUE(driver.Ticks(20)) << driver.Problem();
}

}  // namespace
