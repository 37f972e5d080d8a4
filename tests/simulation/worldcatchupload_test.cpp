// The catch-up as a load asks for it, on a new game of the game's data saved and loaded again: the
// last step of the load starts play, which catches up the hour since the save; a save that tells
// no real time, or 0, starts play with nothing to catch up.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "foundation/xml/xmlnode.h"
#include "port/control.h"
#include "simulation/saveslots.h"
#include "worldcatchup_support.h"

namespace {

using catchuptest::RunCatchUp;
using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;

std::string Replace(const std::string& text, const char* pattern, const char* with) {
    return std::regex_replace(text, std::regex(pattern), with);
}

// Loads the text into the world and fills its objects; false when the load refused it.
bool LoadAndFill(GWorld& world, const std::string& text, TXmlNode& root) {
    std::string problem;
    TXmlNode* node = GSaveSlots::ParseSavedWorld(text.data(), text.size(), root, problem);
    if (node == nullptr || !world.Load(node)) return false;
    for (int step = 0; step < 100000; ++step)
        if (world.LoadObjectsStep(5)) return true;
    return false;
}

WorldDriverOptions Finished() {
    WorldDriverOptions options;
    options.allTutorialFlags = true;
    return options;
}

// A finished tutorial's new game saved ten ticks in; then the calendar moves an hour on.
class CatchUpLoadTest : public ::testing::Test {
protected:
    CatchUpLoadTest() : driver(Finished()), world(driver.World()) {
        EXPECT_TRUE(driver.Ticks(10)) << driver.Problem();
        TXmlNode node("World");
        EXPECT_TRUE(world.Save(&node));
        saved = node.ToString().c_str();
        savedTime = world.GetPlay().currentTime;
        port::control::AdvanceTime(kHour * 1000);
    }

    static constexpr uint32_t kHour = 3600;
    WorldDriver driver;
    GWorld& world;
    std::string saved;
    uint32_t savedTime = 0;
};

TEST_F(CatchUpLoadTest, ASaveWithoutItsRealTimeCatchesUpNothing) {
    for (const std::string& text : {Replace(saved, "\\s*RealTime=\"\\d+\"", ""),
                                    Replace(saved, "RealTime=\"\\d+\"", "RealTime=\"0\"")}) {
        TXmlNode root;
        ASSERT_TRUE(LoadAndFill(world, text, root));
        EXPECT_EQ(world.GetPlay().catchUpTarget, savedTime);
        const int ticks = driver.Messages().Count("QueueTutorialEvent 1");
        EXPECT_EQ(RunCatchUp(world), 1);
        EXPECT_EQ(driver.Messages().Count("QueueTutorialEvent 1"), ticks);
        EXPECT_EQ(world.GetPlay().currentTime, savedTime);
        EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
        EXPECT_TRUE(driver.Ticks(20)) << driver.Problem();
    }
}

TEST_F(CatchUpLoadTest, TheLoadStartsPlayAndCatchesUpTheHourAway) {
    TXmlNode root;
    ASSERT_TRUE(LoadAndFill(world, saved, root));
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kCatchingUp);
    EXPECT_EQ(world.GetPlay().catchUpTarget, savedTime + kHour);
    EXPECT_EQ(world.GetPlay().stepCount, 12);
    RunCatchUp(world);
    EXPECT_EQ(world.GetPlay().currentTime, savedTime + kHour);
    EXPECT_EQ(world.GetPlay().lastAutoSaveTime, savedTime + kHour);
    EXPECT_TRUE(driver.Ticks(20)) << driver.Problem();
}

}  // namespace
