// The catch-up as a load asks for it, on a new game of the game's data saved and loaded again: the
// last step of the load starts play, which catches up the hour since the save; a save that tells
// no real time, or 0, starts play with nothing to catch up.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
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

// A world whose clock nears its end, saved and loaded an hour or two later: the load asks for the
// hour (or the clock's last tick, never a wrapped time) and the catch-up reaches it, whether the
// text holds the clock's bits as a signed integer, as the save writes them, or unsigned.
TEST_F(CatchUpLoadTest, AClockNearItsEndIsCaughtUpThroughALoad) {
    constexpr uint32_t kLast = 0xFFFFFFFFu;
    GWorldPlay& play = world.GetPlay();
    play.currentTime = kLast - 5000;
    play.lastCycleTime = play.currentTime;
    play.lastPeriodicTime = play.currentTime;
    play.lastAutoSaveTime = play.currentTime;
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
        world.CancelTasks(creature.get());
    TXmlNode node("World");
    ASSERT_TRUE(world.Save(&node));
    const std::string signedText = node.ToString().c_str();
    ASSERT_NE(signedText.find("CurrentTime=\"-5001\""), std::string::npos);
    std::string unsignedText =
        Replace(signedText, "CurrentTime=\"-5001\"", "CurrentTime=\"4294962295\"");
    unsignedText = Replace(unsignedText, "LastCycleTime=\"-5001\"", "LastCycleTime=\"4294962295\"");

    const struct {
        int hoursAway;
        uint32_t target;
    } kRows[] = {{1, kLast - 5000 + kHour}, {1, kLast}};  // one hour away, then two
    for (size_t row = 0; row < std::size(kRows); ++row) {
        const std::string* const texts[] = {&signedText, &unsignedText};
        for (const std::string* text : texts) {
            SCOPED_TRACE(testing::Message()
                         << "row " << row << (text == &signedText ? " signed" : " unsigned"));
            if (text == &signedText)
                port::control::AdvanceTime(kRows[row].hoursAway * kHour * 1000);
            TXmlNode root;
            ASSERT_TRUE(LoadAndFill(world, *text, root));
            EXPECT_EQ(play.lastCycleTime, kLast - 5000);
            EXPECT_EQ(play.catchUpTarget, kRows[row].target);
            RunCatchUp(world);
            EXPECT_EQ(play.currentTime, kRows[row].target);
            EXPECT_EQ(play.worldState, GWorldPlay::kRunning);
        }
    }
}

}  // namespace
