// The catch-up as a load asks for it, on a new game of the game's data saved and loaded again: the
// last step of the load starts play, which catches up the hour since the save; a save that tells
// no real time, or 0, starts play with nothing to catch up. A damaged save's values are put into
// range, told in the log and kept for the player: creatures dead on arrival, and a save time far
// in the past or ahead of the clock.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <regex>
#include <string>

#include "foundation/xml/xmlnode.h"
#include "port/control.h"
#include "simulation/saveslots.h"
#include "support/logcapture.h"
#include "worldcatchup_support.h"

namespace {

using catchuptest::RunCatchUp;
using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;

// Whether some line of the log begins with the text.
bool Logged(const testing_support::LogCapture& log, const std::string& start) {
    for (const std::string& line : log.Messages())
        if (line.rfind(start, 0) == 0) return true;
    return false;
}

std::string Replaced(const std::string& text, const char* pattern, const char* with) {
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

WorldDriverOptions LoadFinished() {
    WorldDriverOptions options;
    options.allTutorialFlags = true;
    return options;
}

// A finished tutorial's new game saved ten ticks in; then the calendar moves an hour on.
class CatchUpLoadTest : public ::testing::Test {
protected:
    CatchUpLoadTest() : driver(LoadFinished()), world(driver.World()) {
        EXPECT_TRUE(driver.Ticks(10)) << driver.Problem();
        TXmlNode node("World");
        EXPECT_TRUE(world.Save(&node));
        saved = node.ToString().c_str();
        savedTime = world.GetPlay().currentTime;
        port::control::AdvanceTime(kHour * 1000);
    }

    // The calendar time the save tells.
    int64_t SavedRealTime() const {
        std::smatch found;
        EXPECT_TRUE(std::regex_search(saved, found, std::regex("RealTime=\"(\\d+)\"")));
        return std::stoll(found[1]);
    }

    static constexpr uint32_t kHour = 3600;
    WorldDriver driver;
    GWorld& world;
    std::string saved;
    uint32_t savedTime = 0;
};

TEST_F(CatchUpLoadTest, ASaveWithoutItsRealTimeCatchesUpNothing) {
    for (const std::string& text : {Replaced(saved, "\\s*RealTime=\"\\d+\"", ""),
                                    Replaced(saved, "RealTime=\"\\d+\"", "RealTime=\"0\"")}) {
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
        Replaced(signedText, "CurrentTime=\"-5001\"", "CurrentTime=\"4294962295\"");
    unsignedText = Replaced(unsignedText, "LastCycleTime=\"-5001\"", "LastCycleTime=\"4294962295\"");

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

// Creatures that the save says have no health left, needs and ages out of range: as the save
// stood, the tribe would be gone in the first tick and the next save would carry the dead world.
TEST_F(CatchUpLoadTest, CreaturesDeadOnArrivalAreBroughtIntoRange) {
    const size_t tribe = world.GetCreatures().size();
    ASSERT_GT(tribe, 0u);
    TXmlNode document;
    document.ParseString(saved.data(), saved.size());
    TXmlNode* objects = document.FindChild("World")->FindChild("Objects");
    for (TXmlNode* element : objects->GetChildren()) {
        if (element->GetName() != str("Creature")) continue;
        element->SetAttributeInt("Hunger", 900);
        element->SetAttributeInt("Thirst", -4);
        element->SetAttribute("Age", "-500");
        element->SetAttributeInt("DeathAge", -3);
        TXmlNode* data = element->FindChild("Data");
        data->SetAttributeInt("CurrentHealth", -1);
        data->SetAttributeInt("StartHealth", -7);
        data->SetAttributeInt("LostHealthD", 30000);
    }
    const std::string text = document.FindChild("World")->ToString().c_str();
    testing_support::LogCapture log;
    TXmlNode root;
    ASSERT_TRUE(LoadAndFill(world, text, root));
    EXPECT_EQ(world.GetLoadRepairs().creatures, static_cast<int>(tribe));
    EXPECT_TRUE(Logged(log, std::to_string(tribe) + " creatures of the saved world held"));
    for (const auto& creature : world.GetCreatures()) {
        const GCreatureData* data = creature->GetCreatureData();
        EXPECT_GT(data->startHealth, 0);
        EXPECT_GE(data->currentHealth, 1);
        EXPECT_LE(data->currentHealth, data->startHealth);
        EXPECT_LE(creature->GetHunger(), 100);
        EXPECT_GE(creature->GetThirst(), 0);
        EXPECT_GE(creature->GetDeathAge(), world.GetGlobalData().deathAgeMin);
        EXPECT_EQ(creature->GetAge(), 0.0f);
    }
    RunCatchUp(world);
    EXPECT_TRUE(driver.Ticks(20)) << driver.Problem();
    EXPECT_EQ(world.GetCreatures().size(), tribe);
    EXPECT_FALSE(world.IsEventSet(30));

    // The save as it was repairs nothing.
    TXmlNode again;
    ASSERT_TRUE(LoadAndFill(world, saved, again));
    EXPECT_FALSE(world.GetLoadRepairs().Any());
}

// A save time far back (a clock that was wrong when the game saved) catches up 30 days at most;
// one ahead of the clock (by more than the slack) catches up nothing; both are logged and kept
// for the player.
TEST_F(CatchUpLoadTest, SaveTimesOutOfRange) {
    const int64_t realTime = SavedRealTime();
    struct Row {
        const char* name;
        std::string realTime;
        uint32_t target;
        bool longAbsence;
        bool ahead;
    } rows[] = {
        {"a second after 1970", "1",
         static_cast<uint32_t>(savedTime + GWorld::kLongestAbsence), true, false},
        {"31 days before the save", std::to_string(realTime - 31 * 24 * kHour),
         static_cast<uint32_t>(savedTime + GWorld::kLongestAbsence), true, false},
        {"a day ahead of the clock", std::to_string(realTime + 25 * kHour), savedTime, false,
         true},
        {"ten minutes ahead of the clock", std::to_string(realTime + kHour + 600), savedTime,
         false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing_support::LogCapture log;
        TXmlNode root;
        const std::string text =
            Replaced(saved, "RealTime=\"\\d+\"", ("RealTime=\"" + row.realTime + "\"").c_str());
        ASSERT_TRUE(LoadAndFill(world, text, root));
        EXPECT_EQ(world.GetPlay().catchUpTarget, row.target);
        EXPECT_EQ(world.GetLoadRepairs().longAbsence, row.longAbsence);
        EXPECT_EQ(world.GetLoadRepairs().clockAhead, row.ahead);
        EXPECT_EQ(log.Messages().size(), row.longAbsence || row.ahead ? 1u : 0u);
    }
}

}  // namespace
