// What the screens ask of the world: the food and water totals, the history window's next
// record, the play screen's setters, and the Lua globals of the treasure-map screen, called from
// Lua in a script lent to the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "foundation/random.h"
#include "script/luascript.h"
#include "script/script.h"
#include "simulation/itemkind.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "support/worlddriver.h"

namespace {

using testing_support::WorldDriver;

// The six globals in the order Bound() reports them, so the last character of its string stands
// for the ark click, the one global that SetScript binds by itself.
const char* const kGlobals[] = {"GetTreasureMapMaxParts",  "GetTreasureMapPartPos",
                                "GetTreasureMapOpenParts", "TreasureMapPartHaveBeenSeen",
                                "WhenGameEnded",           "OnMouseClickedInBordersOfArkArea"};

// Each test lends the fixture's script to the driver's world. The destructor body runs before any
// member is destroyed, so the world drops its globals from the script while both still exist.
class WorldQueriesTest : public ::testing::Test {
protected:
    ~WorldQueriesTest() override { world.SetScript(nullptr); }

    // Returns the chunk's results as text, joined by ", " (for example "512, 1081.5"), and an
    // empty string when the chunk returns nothing.
    std::string Run(const std::string& code) { return RunLuaChunk(script.GetState(), code); }
    // Which of the six globals are functions, as "1" and "0".
    std::string Bound() {
        // Builds one character per entry of kGlobals, in order, so the result always has six
        // characters.
        std::string bound;
        for (const char* name : kGlobals)
            bound += LuaGlobalText(script.GetState(), name) == "function" ? "1" : "0";
        return bound;
    }
    // Searches linearly by the data name and returns nullptr when no location has that name.
    // Callers that dereference the result without a check rely on the world having that location.
    GLocation* Place(const char* name) const {
        for (const auto& location : world.GetLocations())
            if (location->GetData()->name == name) return location.get();
        return nullptr;
    }

    // Members are built in declaration order, so driver exists before world binds to it. They are
    // destroyed in reverse order, so script outlives the driver's world.
    TScript script;
    WorldDriver driver;
    GWorld& world = driver.World();
};

TEST_F(WorldQueriesTest, FoodAndWaterTotals) {
    GLocation* bin = world.GetPlace(GWorld::kFoodBin);
    GLocation* tank = world.GetPlace(GWorld::kWaterTank);
    GLocation* pool = Place("Pool");
    ASSERT_NE(bin, nullptr);
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(pool, nullptr);
    const int fields = world.FieldFood(bin);
    ASSERT_GT(fields, 0);
    pool->SetQuantity(kResourceWater, 6);
    ASSERT_EQ(pool->GetResourceQuantity(kResourceWater), 6);

    // Before the bin and the tank: what the panels show.
    EXPECT_EQ(world.GetFoodTotal(), world.GetFoodNum());
    EXPECT_EQ(world.GetFoodTotal(), fields);
    EXPECT_EQ(world.GetWaterTotal(), world.GetWaterNum());
    // Once built: the stores and what lies around.
    world.GetGlobalData().SetEvent(1, true);
    world.GetGlobalData().SetEvent(2, true);
    // After events 1 and 2 are set, the totals become store plus surroundings: food is the bin's
    // stock plus the fields' food, and water is the tank's stock plus the pool's 6.
    EXPECT_EQ(world.GetFoodTotal(), bin->GetResourceQuantity(kResourceFood) + fields);
    EXPECT_EQ(world.GetWaterTotal(), tank->GetResourceQuantity(kResourceWater) +
                                         pool->GetResourceQuantity(kResourceWater));
}

// Each successful view raises the viewed count by one while it is below the number of events.
// Trace: with no events it returns false; after resizing to 2 it returns true (count 1), true
// (count 2), then false with the count left at 2. A negative count is not clamped: -1 steps to 0,
// which is below 2, so the call returns true.
TEST_F(WorldQueriesTest, HistoryRecordsAreViewedOneByOne) {
    EXPECT_FALSE(world.ViewNextHistoryEvent());
    world.GetEvents().resize(2);
    EXPECT_TRUE(world.ViewNextHistoryEvent());
    EXPECT_TRUE(world.ViewNextHistoryEvent());
    EXPECT_FALSE(world.ViewNextHistoryEvent());
    EXPECT_EQ(world.GetViewedWorldEventsCount(), 2);
    world.SetViewedWorldEventsCount(-1);
    EXPECT_TRUE(world.ViewNextHistoryEvent());
    EXPECT_EQ(world.GetViewedWorldEventsCount(), 0);
}

// Each row pairs a level with what ends up in speedLevel. Levels 0, 2 and -1 are stored as given,
// while 3 and 4 are both stored as 1.
TEST_F(WorldQueriesTest, Setters) {
    const struct {
        int16_t level;
        int16_t stored;
    } speeds[] = {{0, 0}, {2, 2}, {3, 1}, {4, 1}, {-1, -1}};
    for (const auto& speed : speeds) {
        world.SetSpeedLevel(speed.level);
        EXPECT_EQ(world.GetPlay().speedLevel, speed.stored) << speed.level;
    }
    world.SetGlobalTimer(12, 7);
    EXPECT_EQ(world.GetPlay().globalTimer, 12);
    EXPECT_EQ(world.GetPlay().globalEvent, 7);
    world.SetHostFlag(3);
    EXPECT_EQ(world.GetHostFlag(), 3);
    // "Snow" is dereferenced unchecked, so the driver's world must hold a location of that name.
    GVWorldObject* view = Place("Snow")->GetView();
    GWorld::PlaceView(view, TVec2(321.0f, 654.0f));
    EXPECT_EQ(view->GetX(), 321.0f);
    EXPECT_EQ(view->GetY(), 654.0f);
    GWorld::PlaceView(nullptr, TVec2(1.0f, 1.0f));
}

TEST_F(WorldQueriesTest, GlobalsAreBoundIntoTheLentScript) {
    // No script: nothing to bind into, and nothing fails.
    world.RegisterLuaGlobals();
    EXPECT_EQ(Bound(), "000000");
    // Lending binds the ark's click; the logic's loading binds all six.
    world.SetScript(&script);
    EXPECT_EQ(Bound(), "000001");
    world.RegisterLuaGlobals();
    EXPECT_EQ(Bound(), "111111");
    world.RegisterLuaGlobals();
    EXPECT_EQ(Bound(), "111111");
    // Another script: the first one's globals are undone.
    TScript other;
    // Switching to another script unbinds all six globals from the first one, and the new script
    // gets only the ark click until RegisterLuaGlobals is called again.
    world.SetScript(&other);
    EXPECT_EQ(Bound(), "000000");
    EXPECT_EQ(LuaGlobalText(other.GetState(), "OnMouseClickedInBordersOfArkArea"), "function");
    // Unlending removes the ark click even from a script that never had the other five bound.
    world.SetScript(nullptr);
    EXPECT_EQ(LuaGlobalText(other.GetState(), "OnMouseClickedInBordersOfArkArea"), "nil");
}

TEST_F(WorldQueriesTest, LoadingTheLogicBindsTheGlobals) {
    world.SetScript(&script);
    // Loading the main logic file registers the globals itself, with no separate
    // RegisterLuaGlobals call.
    world.LoadLogic("xml/logic/main.xml");
    EXPECT_EQ(Bound(), "111111");
}

TEST_F(WorldQueriesTest, TreasureMapParts) {
    world.SetScript(&script);
    world.RegisterLuaGlobals();
    GWorldPlay& play = world.GetPlay();
    // The result is one flag per part, eight in all.
    EXPECT_EQ(Run("return GetTreasureMapMaxParts()"), "8");
    play.treasureMapParts = 0;
    EXPECT_EQ(Run("return GetTreasureMapOpenParts()"), "0, 0, 0, 0, 0, 0, 0, 0");
    // The first treasureMapParts entries of the order name the open parts. With a count of 3 the
    // open parts are 5, 0 and 7, which gives flags at indices 0, 5 and 7.
    const int16_t order[] = {5, 0, 7, 1, 2, 3, 4, 6};
    std::copy(std::begin(order), std::end(order), play.treasureMapPartsOrder);
    play.treasureMapParts = 3;
    EXPECT_EQ(Run("return GetTreasureMapOpenParts()"), "1, 0, 0, 0, 0, 1, 0, 1");
    // A damaged save: any count, any part numbers.
    const int16_t damaged[] = {-1, 9, 3, 3, 32767, -32768, 8, 2};
    std::copy(std::begin(damaged), std::end(damaged), play.treasureMapPartsOrder);
    // The count is capped at the eight slots, and any part number outside 0 to 7 is skipped.
    // Trace: -1, 9, 32767, -32768 and 8 are dropped, 3 appears twice and sets one flag, and 2 sets
    // another, which yields flags at indices 2 and 3.
    play.treasureMapParts = 40;
    EXPECT_EQ(Run("return GetTreasureMapOpenParts()"), "0, 0, 1, 1, 0, 0, 0, 0");
    play.treasureMapParts = -5;
    EXPECT_EQ(Run("return GetTreasureMapOpenParts()"), "0, 0, 0, 0, 0, 0, 0, 0");
    // Extra arguments raise no error and change nothing.
    EXPECT_EQ(Run("return GetTreasureMapOpenParts(1, 2)"), "0, 0, 0, 0, 0, 0, 0, 0");

    // The treasure's place, and (0, 0) without its view.
    GLocation* treasure = world.GetPlace(GWorld::kTreasure);
    ASSERT_NE(treasure, nullptr);
    // The coordinates come from the view unrounded, as 1081.5 shows.
    GWorld::PlaceView(treasure->GetView(), TVec2(512.0f, 1081.5f));
    EXPECT_EQ(Run("return GetTreasureMapPartPos()"), "512, 1081.5");
    GVWorldObject* view = treasure->GetView();
    treasure->SetView(nullptr);
    EXPECT_EQ(Run("return GetTreasureMapPartPos()"), "0, 0");
    treasure->SetView(view);

    // Seen: the progress slot and the blinking button.
    world.GetGlobalData().stillShowTreasureMapButtonBlinking = true;
    EXPECT_EQ(Run("return TreasureMapPartHaveBeenSeen()"), "");
    EXPECT_EQ(world.GetGlobalData().GetSeenProgressEvent(19), 2);
    EXPECT_FALSE(world.GetGlobalData().stillShowTreasureMapButtonBlinking);
    EXPECT_EQ(Run("return WhenGameEnded()"), "false");
}

// A click picks one creature, makes it play sound event 40 with its current voice, and takes one
// draw from the world's random source. Copying that source before the click predicts the pick as
// floor(draw × 4); a draw of 0.6, for example, picks index 2.
TEST_F(WorldQueriesTest, AClickInTheArksBordersMakesACreatureSpeak) {
    world.SetScript(&script);
    const auto& creatures = world.GetCreatures();
    ASSERT_EQ(creatures.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        TRandom copy = world.GetRandom();
        const size_t index = static_cast<size_t>(copy.NextDouble() * 4);
        driver.Sounds().played.clear();
        EXPECT_EQ(Run("OnMouseClickedInBordersOfArkArea()"), "");
        ASSERT_EQ(driver.Sounds().played.size(), 1u);
        const auto& call = driver.Sounds().played[0];
        EXPECT_EQ(call.event, 40);
        EXPECT_EQ(call.object, creatures[index].get());
        EXPECT_EQ(call.variant, creatures[index]->GetCreatureData()->curVoice);
    }
    // Without creatures: nothing, and no draw.
    while (!creatures.empty())
        world.QueueForDeletion(creatures.front().get());
    driver.Sounds().played.clear();
    TRandom before = world.GetRandom();
    EXPECT_EQ(Run("OnMouseClickedInBordersOfArkArea()"), "");
    EXPECT_TRUE(driver.Sounds().played.empty());
    // Equal next values from the world's source and its earlier copy show that the click took no
    // draw.
    EXPECT_EQ(world.GetRandom().Next(), before.Next());
}

TEST(WorldQueriesLifetime, AKeptGlobalOutlivingTheWorldRaisesAnError) {
    TScript script;
    auto world = std::make_unique<GWorld>();
    world->SetScript(&script);
    world->RegisterLuaGlobals();
    // Copies of two bound functions are kept in ordinary Lua globals, which the world does not
    // clear.
    EXPECT_EQ(RunLuaChunk(script.GetState(),
                          "keep, keepParts = WhenGameEnded, "
                          "GetTreasureMapOpenParts return keep()"),
              "false");
    // Destroying the world clears its globals by name, and calling a kept copy afterwards raises a
    // Lua error instead of reaching the destroyed world.
    world.reset();
    EXPECT_EQ(LuaGlobalText(script.GetState(), "WhenGameEnded"), "nil");
    EXPECT_EQ(RunLuaChunk(script.GetState(), "return pcall(keep)"),
              "false, call of a native function that is no longer bound");
    EXPECT_EQ(RunLuaChunk(script.GetState(), "return pcall(keepParts)"),
              "false, call of a native function that is no longer bound");
}

// This test has no expectations: it passes if neither destroying the lent script nor unlending it
// afterwards fails.
TEST(WorldQueriesLifetime, AScriptGoneBeforeTheWorldIsLeftAlone) {
    GWorld world;
    {
        TScript script;
        world.SetScript(&script);
        world.RegisterLuaGlobals();
    }
    world.SetScript(nullptr);
}

}  // namespace
