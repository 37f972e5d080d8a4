// The world driver's check of the schedule, which the world's fuzz targets abort on: a task
// naming an object outside the world's lists is reported, the first such in the schedule's order,
// while objects of the world and those waiting to be deleted pass.
#include <gtest/gtest.h>

#include <string>

#include "simulation/world/world.h"
#include "support/worlddriver.h"
#include "../testobjects.h"

namespace {

using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;

std::string Report(int kind, uint32_t time) {
    return "a task of kind " + std::to_string(kind) + " at time " + std::to_string(time) +
           " names an object that is not in the world";
}

TEST(WorldDriverCheckTest, ReportsTheFirstTaskNamingAnObjectOutsideTheWorld) {
    simtest::TestObject stray("stray");  // outlives the driver's schedule
    WorldDriverOptions options;
    options.leanSprites = true;
    WorldDriver driver(options);
    GWorld& world = driver.World();
    GSchedule& schedule = world.GetSchedule();
    const uint32_t now = world.GetPlay().currentTime;
    ASSERT_GE(world.GetCreatures().size(), 3u);
    ASSERT_FALSE(world.GetLocations().empty());
    GCreature* worker = world.GetCreatures()[0].get();
    GCreature* leaving = world.GetCreatures()[1].get();
    GLocation* place = world.GetLocations().back().get();
    EXPECT_EQ(driver.CheckTasks(), "");

    simtest::AddTask(schedule, worker, place, now + 900000, 5);
    simtest::AddTask(schedule, world.GetCreatures()[2].get(), nullptr, now + 900001, 7);
    EXPECT_EQ(driver.CheckTasks(), "");

    simtest::AddTask(schedule, worker, &stray, now + 2000000, 6);
    EXPECT_EQ(driver.CheckTasks(), Report(6, now));
    simtest::AddTask(schedule, &stray, nullptr, now + 1500000, 9);
    EXPECT_EQ(driver.CheckTasks(), Report(9, now));

    // Out of the lists but waiting to be deleted: still the world's.
    ASSERT_TRUE(world.QueueForDeletion(leaving));
    simtest::AddTask(schedule, leaving, place, now + 1000000, 4);
    EXPECT_EQ(driver.CheckTasks(), Report(9, now));
}

}  // namespace
