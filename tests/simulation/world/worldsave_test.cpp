// The world saved whole and loaded in two phases, on small worlds made by the test: the saved
// text's order and names, the edge cases of the attributes and of the objects' placement, hostile
// but well-formed saves, and what a load leaves of the game played before it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/xml/xmlnode.h"
#include "port/control.h"
#include "../savedtext.h"
#include "simulation/data/savedvalues.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldlocation.h"
#include "support/logcapture.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

using savedtext::Replace;
using savedtext::WithoutElement;

// The calendar time that SetUp fixes, so every real time in the saves can be worked out from it: a
// saved RealTime of 1299999000 lies 1000 seconds before it, and a saved RealTime of 1300000500
// lies 500 seconds after it.
constexpr int64_t kCalendar = 1300000000;

// Each test starts from the small world that SmallWorld sets up, with the views and prefs in use,
// a fixed calendar, the creature and place kinds the tests make, and three global names.
class SavedWorldTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        UseViews();
        UsePrefs();
        // The save writes the calendar time as RealTime and uses it to work out SpentTime, so a
        // fixed calendar keeps the saved text the same from run to run.
        port::control::SetCalendarTime(kCalendar);
        DefineCreature("BasicPuff");
        DefineLocation("Hut");
        DefineLocation("Field");
        DefineLocation("Rock");
        DefineHyena();
        world.GetGlobalData().SetNames({"Abbet", "Bryn", "Cato"});
    }

    // Saves into a fresh "World" node. A refused save fails the expectation but still returns the
    // text of the empty node, so callers go on with something they can parse.
    std::string SaveText() {
        TXmlNode node("World");
        EXPECT_TRUE(world.Save(&node));
        return node.ToString().c_str();
    }
    // The first phase from the text; the document lives in the fixture.
    bool LoadText(const std::string& text) {
        // The parsed document is replaced on each call, which frees the previous one. The world
        // reads its objects from this document later, during LoadObjectsStep, so the document has
        // to outlive this call.
        mDocument = std::make_unique<TXmlNode>();
        mDocument->ParseString(text.c_str());
        // When the text has no "World" element, FindChild gives null, and the world refuses a null
        // node (see DamagedTreesAreRefusedUntouched).
        return world.Load(mDocument->FindChild("World"));
    }
    // Both phases.
    void LoadWhole(const std::string& text) {
        // An ASSERT in a void helper returns only from the helper, so the test that called it runs
        // on after a failed first phase.
        ASSERT_TRUE(LoadText(text));
        // A budget of exactly objectsToLoad fills the objects but leaves play unstarted, and
        // LoadObjectsStep returns false (see EveryAttributeComesBackAsItWas). One step more also
        // starts play and returns true.
        EXPECT_TRUE(world.LoadObjectsStep(world.GetPlay().objectsToLoad + 1));
    }
    void Ticks(int count) {
        for (int i = 0; i < count; ++i) {
            // Each tick moves the world clock on by one, and the views are refreshed after every
            // tick.
            world.Update(world.GetPlay().currentTime + 1);
            Manager().RefreshAll();
        }
    }
    // Two creatures, a monster, three places and a grave.
    void MakeSmallWorld() {
        MakeLocation("Hut", 300, 400);
        MakeLocation("Field", 900, 700);
        MakeLocation("Rock", 1500, 200);
        GCreature* doomed = MakeCreature("BasicPuff", 500, 500);
        MakeCreature("BasicPuff", 600, 520);
        MakeCreature("BasicPuff", 700, 540);
        MakeHyena(1200, 900);
        // The first creature dies here, which leaves two living creatures and a grave at its
        // place, (500, 500). WhatTheSaveDropsComesBack checks that grave after a load.
        world.OnCreatureDeath(doomed, 2);
        world.Update(world.GetPlay().currentTime + 1);
        // The stamp lies 60 seconds before the calendar, so the next save adds 60 to the time
        // spent. In TimesOfTheSave the same rule turns 100 plus 30 into 130.
        world.GetPlay().realTimeStamp = kCalendar - 60;
    }

    std::unique_ptr<TXmlNode> mDocument;
};

std::string GoldenText() {
    // The file is read in binary so that line ends are compared byte for byte. A file that is
    // missing yields an empty text, and the golden comparison then fails.
    std::ifstream file(std::string(UMBRAVA_SIMULATION_TEST_DATA) + "/small_world_save.xml",
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(SavedWorldTest, GoldenSmallWorld) {
    MakeSmallWorld();
    world.GetOpenPrescriptions()[2] = {GPrescription{7, true}, GPrescription{9, false}};
    world.GetEvents().push_back(GEventRecord{40, "Birth", "A puff was born", "", 1, 12, true});
    world.GetEvents().push_back(GEventRecord{55, "Death", "A puff died", "Hint(3)", 1, 0, false});
    world.SetViewedWorldEventsCount(1);
    world.GetPlay().arkPartAlpha[1] = 0.5f;
    // The mover comes in through a load: the world makes one only for a carrying crew.
    const std::string made = Replace(
        SaveText(), "<Arks>",
        "<Arks><Ark id=\"1\" x=\"400\" y=\"300\" v=\"2.500000\" dx=\"440\" dy=\"330\"></Ark>");
    LoadWhole(made);
    const std::string text = SaveText();
    // With the variable set, the golden file is first rewritten with the current text, so the
    // comparison that follows passes against what was just written.
    if (const char* update = std::getenv("UMBRAVA_UPDATE_GOLDEN"); update != nullptr) {
        std::ofstream(std::string(UMBRAVA_SIMULATION_TEST_DATA) + "/small_world_save.xml",
                      std::ios::binary)
            << text;
    }
    EXPECT_EQ(text, GoldenText());

    // The schedule names its parties first: an object keeps the id a task gave it.
    TXmlNode root;
    root.ParseString(text.c_str());
    const TXmlNode* saved = root.FindChild("World");
    ASSERT_NE(saved, nullptr);
    // front() is the first task in the saved schedule. The task gets id 1, and its subject is the
    // object with id 2.
    const TXmlNode* task = saved->FindChild("Schedule")->GetChildren().front();
    EXPECT_EQ(ReadIntAttribute(task, "id"), 1);
    EXPECT_EQ(ReadIntAttribute(task, "TaskData_iSubject"), 2);
    // The first task is the first creature's wander; the monster's idling comes third.
    const TXmlNode* creature = saved->FindChild("Objects")->FindChild("Creature");
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(ReadIntAttribute(creature, "id"), 2);
    EXPECT_EQ(ReadIntAttribute(creature, "TaskID"), 1);
    const TXmlNode* monster = saved->FindChild("Objects")->FindChild("Monster");
    ASSERT_NE(monster, nullptr);
    // The monster's id and task id come after those of the creatures and places saved before it.
    EXPECT_EQ(ReadIntAttribute(monster, "id"), 6);
    EXPECT_EQ(ReadIntAttribute(monster, "TaskID"), 5);
}

TEST_F(SavedWorldTest, EmptyWorldHasOnlyAnEmptyArks) {
    TXmlNode root;
    root.ParseString(SaveText().c_str());
    const TXmlNode* objects = root.FindChild("World")->FindChild("Objects");
    // The ASSERT stops the test before front() is read from an empty list of children.
    ASSERT_EQ(objects->GetChildren().size(), 1u);
    EXPECT_EQ(objects->GetChildren().front()->GetName(), str("Arks"));
    EXPECT_TRUE(objects->GetChildren().front()->GetChildren().empty());
}

TEST_F(SavedWorldTest, WorldAttributes) {
    // Every row edits this one save of the empty world and loads it whole, so no row sees what an
    // earlier row loaded.
    const std::string empty = SaveText();
    const struct {
        const char* row;
        std::function<std::string(const std::string&)> edit;
        std::function<void(const GWorldPlay&)> check;
    } rows[] = {
        {"an ark part's opacity of 0.5 saves as 50 and loads as 0.5",
         [](const std::string& t) {
             // The pattern matches whatever number the save wrote. The saved value is a
             // percentage: 50 is divided by 100 and loads as 0.5 in the first ark part.
             return Replace(t, "ArkPart1Alpha=\"\\d+\"", "ArkPart1Alpha=\"50\"");
         },
         [](const GWorldPlay& p) { EXPECT_FLOAT_EQ(p.arkPartAlpha[0], 0.5f); }},
        {"33 loads as 0.33",
         [](const std::string& t) {
             return Replace(t, "ArkPart1Alpha=\"\\d+\"", "ArkPart1Alpha=\"33\"");
         },
         [](const GWorldPlay& p) { EXPECT_FLOAT_EQ(p.arkPartAlpha[0], 0.33f); }},
        {"a save from the future catches up nothing",
         [](const std::string& t) {
             return Replace(Replace(t, "CurrentTime=\"\\d+\"", "CurrentTime=\"700\""),
                            "RealTime=\"\\d+\"", "RealTime=\"1300000500\"");
         },
         [](const GWorldPlay& p) { EXPECT_EQ(p.catchUpTarget, 700u); }},
        {"a second of the calendar is a tick of catch-up",
         [](const std::string& t) {
             // The real time of 1299999000 lies 1000 seconds before the calendar, so the target is
             // 700 plus 1000, which gives 1700.
             return Replace(Replace(t, "CurrentTime=\"\\d+\"", "CurrentTime=\"700\""),
                            "RealTime=\"\\d+\"", "RealTime=\"1299999000\"");
         },
         [](const GWorldPlay& p) { EXPECT_EQ(p.catchUpTarget, 1700u); }},
        {"no real time catches up nothing",
         [](const std::string& t) {
             // The pattern also takes the whitespace before the attribute, so no stray space is
             // left in the element.
             return Replace(Replace(t, "CurrentTime=\"\\d+\"", "CurrentTime=\"700\""),
                            "\\s*RealTime=\"\\d+\"", "");
         },
         [](const GWorldPlay& p) { EXPECT_EQ(p.catchUpTarget, 700u); }},
        {"a real time of 0 catches up nothing",
         [](const std::string& t) { return Replace(t, "RealTime=\"\\d+\"", "RealTime=\"0\""); },
         [](const GWorldPlay& p) { EXPECT_EQ(p.catchUpTarget, 0u); }},
        {"a real time of 2^40 is read whole: from the future",
         [](const std::string& t) {
             // 1099511627776 is 2 to the 40th and does not fit in 32 bits. It is kept whole in
             // saveRealTime, and because it lies after the calendar, it owes nothing.
             return Replace(t, "RealTime=\"\\d+\"", "RealTime=\"1099511627776\"");
         },
         [](const GWorldPlay& p) {
             EXPECT_EQ(p.catchUpTarget, 0u);
             EXPECT_EQ(p.saveRealTime, int64_t{1} << 40);
         }},
        {"the catch-up ends within the clock",
         [](const std::string& t) {
             // A CurrentTime of -2 reads as the unsigned value 0xFFFFFFFE. The time owed since
             // RealTime 1 would run past the top of the clock, so the target stops at 0xFFFFFFFF
             // instead of wrapping round.
             return Replace(Replace(t, "CurrentTime=\"\\d+\"", "CurrentTime=\"-2\""),
                            "RealTime=\"\\d+\"", "RealTime=\"1\"");
         },
         [](const GWorldPlay& p) {
             EXPECT_EQ(p.currentTime, 0xFFFFFFFEu);
             EXPECT_EQ(p.catchUpTarget, 0xFFFFFFFFu);
         }},
        {"the catch-up covers 30 days at most",
         [](const std::string& t) {
             // RealTime 1 owes about 1.3 billion seconds, but the catch-up is capped at 30 days of
             // 86400 seconds each. The target is 7 + 2592000 = 2592007.
             return Replace(Replace(t, "CurrentTime=\"\\d+\"", "CurrentTime=\"7\""),
                            "RealTime=\"\\d+\"", "RealTime=\"1\"");
         },
         [](const GWorldPlay& p) {
             EXPECT_EQ(p.currentTime, 7u);
             EXPECT_EQ(p.catchUpTarget, 7u + 30u * 24u * 3600u);
         }},
        {"only 1 freezes the selection",
         [](const std::string& t) {
             // Any value other than 1 loads as false, including 2.
             return Replace(t, "FreezeSelection=\"\\d+\"", "FreezeSelection=\"2\"");
         },
         [](const GWorldPlay& p) { EXPECT_FALSE(p.freezeSelection); }},
        // With a lesson armed to come: without one, nothing holds the tribe on loading.
        {"1 does",
         [](const std::string& t) {
             // The leading space keeps the pattern from matching any longer attribute name that
             // ends in TutorialEvent.
             return Replace(Replace(t, "FreezeSelection=\"\\d+\"", "FreezeSelection=\"1\""),
                            " TutorialEvent=\"\\d+\"", " TutorialEvent=\"13\"");
         },
         [](const GWorldPlay& p) { EXPECT_TRUE(p.freezeSelection); }},
        {"1 with no lesson on screen or coming does not",
         [](const std::string& t) {
             return Replace(Replace(t, "FreezeSelection=\"\\d+\"", "FreezeSelection=\"1\""),
                            " TutorialEvent=\"\\d+\"", " TutorialEvent=\"0\"");
         },
         [](const GWorldPlay& p) { EXPECT_FALSE(p.freezeSelection); }},
        {"clocks after the world time read as the world time",
         [](const std::string& t) {
             // LastCycleTime 5000 lies after the world time of 90, so it is brought down to 90.
             // LastAutoSaveTime -1 reads as the largest unsigned value and is also brought down to
             // 90.
             return Replace(Replace(Replace(t, "CurrentTime=\"\\d+\"", "CurrentTime=\"90\""),
                                    "LastCycleTime=\"\\d+\"", "LastCycleTime=\"5000\""),
                            "LastAutoSaveTime=\"\\d+\"", "LastAutoSaveTime=\"-1\"");
         },
         [](const GWorldPlay& p) {
             EXPECT_EQ(p.lastCycleTime, 90u);
             EXPECT_EQ(p.lastAutoSaveTime, 90u);
         }},
        {"the treasure's misspelt state is read",
         [](const std::string& t) {
             // The pattern allows a minus sign, so it matches whatever value the empty save wrote
             // for this state.
             return Replace(t, "TreasureSeacrhState=\"-?\\d+\"", "TreasureSeacrhState=\"2\"");
         },
         [](const GWorldPlay& p) { EXPECT_EQ(p.treasureSearchState, 2); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        LoadWhole(row.edit(empty));
        row.check(world.GetPlay());
    }
    // An opacity of 0.333 is 33.3 percent and is written as the whole number 33.
    world.GetPlay().arkPartAlpha[0] = 0.333f;
    EXPECT_NE(SaveText().find("ArkPart1Alpha=\"33\""), std::string::npos);
}

// Every attribute of "World" but the two times of the calendar, given a value of its own, loads
// and saves back as the same text in the same place: none is missed on either side.
TEST_F(SavedWorldTest, EveryAttributeComesBackAsItWas) {
    TXmlNode root;
    root.ParseString(SaveText().c_str());
    TXmlNode* saved = root.FindChild("World");
    ASSERT_NE(saved, nullptr);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < saved->GetAttributeCount(); ++i)
        names.emplace_back(saved->GetAttributeNameView(i));
    int value = 11;
    for (const std::string& name : names) {
        // Save rewrites both calendar times from the calendar, so a value given to them here would
        // not come back as it was.
        if (name == "RealTime" || name == "SpentTime") continue;
        // FreezeSelection holds 1 or 0; the other clocks lie before the world time.
        const int given = name == "FreezeSelection" ? 1 : name == "CurrentTime" ? 900 : value++;
        saved->SetAttributeInt(name.c_str(), given);
    }
    const std::string text = root.ToString().c_str();

    ASSERT_TRUE(LoadText(text));
    // Filled but not started: the start of play has rules of its own on these fields.
    EXPECT_FALSE(world.LoadObjectsStep(world.GetPlay().objectsToLoad));
    TXmlNode again;
    again.ParseString(SaveText().c_str());
    const TXmlNode* loaded = again.FindChild("World");
    ASSERT_NE(loaded, nullptr);
    // The counts and the positions are both compared, so a missing, extra or reordered attribute
    // fails.
    ASSERT_EQ(loaded->GetAttributeCount(), saved->GetAttributeCount());
    for (uint32_t i = 0; i < saved->GetAttributeCount(); ++i) {
        const std::string name(saved->GetAttributeNameView(i));
        SCOPED_TRACE(name);
        EXPECT_EQ(std::string(loaded->GetAttributeNameView(i)), name);
        if (name == "RealTime" || name == "SpentTime") continue;
        EXPECT_EQ(loaded->GetAttributeValueView(i), saved->GetAttributeValueView(i));
    }
}

TEST_F(SavedWorldTest, PlacesDrawnAnew) {
    MakeLocation("Hut", 300, 400);
    MakeLocation("Field", 900, 700);
    const std::string text = SaveText();
    const struct {
        const char* row;
        const char* x;
        const char* y;
        // Which draws of the generator give x and y (0: as saved).
        int xDraw;
        int yDraw;
    } rows[] = {
        {"a negative x", "-5", "400", 1, 0},         {"a negative y", "300", "-1", 0, 1},
        {"both: y first", "-1", "-1", 2, 1},         {"x beyond the world", "99999", "400", 1, 0},
        {"y beyond the world", "300", "1801", 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        const std::string edited =
            Replace(Replace(text, "x=\"300\"", std::string("x=\"") + row.x + "\""), "y=\"400\"",
                    std::string("y=\"") + row.y + "\"");
        ASSERT_TRUE(LoadText(edited));
        // The generator is copied so that the test can replay the draws the load is about to make
        // without moving the world's own generator.
        TRandom draws = world.GetRandom();
        std::vector<int> drawn;
        const bool bothDrawn = row.xDraw != 0 && row.yDraw != 0;
        // When both x and y are outside the world, y is drawn first: in the "both" row, drawn[0]
        // is y and drawn[1] is x.
        if (row.yDraw != 0) drawn.push_back(draws.NextRange(0, GWorld::kHeight));
        if (row.xDraw != 0) drawn.push_back(draws.NextRange(0, GWorld::kWidth));
        const int expectX = row.xDraw == 0 ? 300 : drawn[bothDrawn ? 1 : 0];
        const int expectY = row.yDraw == 0 ? 400 : drawn[0];
        // Ten steps cover the two places and "Arks", so LoadObjectsStep returns true and play
        // starts.
        EXPECT_TRUE(world.LoadObjectsStep(10));
        const GVWorldObject* view = world.GetLocations()[0]->GetView();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(Point(view->GetPosition()), Point(expectX, expectY));
        // The edits match only the Hut's saved x of 300 and y of 400, so the Field keeps its place
        // at (900, 700).
        EXPECT_EQ(Point(world.GetLocations()[1]->GetView()->GetPosition()), Point(900, 700));
    }
}

TEST_F(SavedWorldTest, UpgradeLevelOfTheView) {
    MakeLocation("Hut", 300, 400);
    const std::string text = SaveText();
    for (const auto& [given, level] : std::vector<std::pair<std::string, float>>{
             {"0.750000", 0.75f}, {"nan", 0.0f}, {"inf", 0.0f}, {"", 0.0f}}) {
        SCOPED_TRACE(given);
        LoadWhole(Replace(text, "UpgradeLevel=\"[^\"]*\"", "UpgradeLevel=\"" + given + "\""));
        const GVWorldLocation* view = GLocation::AsLocationView(world.GetLocations()[0]->GetView());
        ASSERT_NE(view, nullptr);
        EXPECT_FLOAT_EQ(view->GetBuildLevel(), level);
    }
}

TEST_F(SavedWorldTest, ArkMovers) {
    const std::string text = SaveText();
    const struct {
        const char* row;
        const char* arks;
        std::vector<int> movers;
    } rows[] = {
        {"ids 0 to 3 make movers 1 to 4",
         "<Ark id=\"0\" x=\"10\" y=\"20\" v=\"1.0\" dx=\"10\" dy=\"20\"></Ark>"
         "<Ark id=\"3\" x=\"10\" y=\"20\" v=\"1.0\" dx=\"10\" dy=\"20\"></Ark>",
         {0, 3}},
        {"ids 4 and -1 are ignored",
         "<Ark id=\"4\" x=\"10\" y=\"20\" v=\"1\" dx=\"1\" dy=\"2\"></Ark>"
         "<Ark id=\"-1\" x=\"10\" y=\"20\" v=\"1\" dx=\"1\" dy=\"2\"></Ark>",
         {}},
        {"a mover at no number is left out",
         "<Ark id=\"1\" x=\"nan\" y=\"20\" v=\"1\" dx=\"1\" dy=\"2\"></Ark>"
         "<Ark id=\"2\" x=\"10\" y=\"20\" v=\"inf\" dx=\"1\" dy=\"2\"></Ark>",
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        testing_support::LogCapture log;
        LoadWhole(Replace(text, "<Arks>", std::string("<Arks>") + row.arks));
        std::vector<int> movers;
        // Every mover index is visited, so a mover made at an id that should have been ignored
        // would show up in the list.
        for (int i = 0; i < GWorld::kPairCount; ++i) {
            const GVWorldObject* mover = world.GetArkMover(i);
            if (mover == nullptr) continue;
            movers.push_back(i);
            // The ASSERT ends the row before the static_cast is applied to a view that is not a
            // creature.
            ASSERT_TRUE(mover->IsKindOf(GVViewClass::kCreature));
            EXPECT_EQ(static_cast<const GVWorldCreature*>(mover)->GetTag(), str("ArkMover"));
        }
        EXPECT_EQ(movers, row.movers);
    }
}

TEST_F(SavedWorldTest, ObjectsFilledAFewAtATime) {
    for (int i = 0; i < 4; ++i)
        MakeLocation("Hut", static_cast<int16_t>(100 + i), 100);
    for (int i = 0; i < 5; ++i)
        MakeCreature("BasicPuff", 200, 200);
    MakeHyena(300, 300);
    // Eleven objects with "Arks", and one element of a name the world does not know.
    const std::string text = Replace(SaveText(), "<Arks>", "<Unknown id=\"77\"></Unknown><Arks>");
    ASSERT_TRUE(LoadText(text));
    EXPECT_EQ(world.GetPlay().objectsToLoad, 12);
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kLoading);
    EXPECT_FALSE(world.LoadObjectsStep(5));
    // Progress is the share of objects filled, times one half. Five of twelve gives 5/12 * 0.5, or
    // about 0.208.
    EXPECT_FLOAT_EQ(world.GetPlay().progress, 5.0f / 12.0f * 0.5f);
    EXPECT_EQ(world.GetCreatures().size(), 5u);
    EXPECT_FALSE(world.LoadObjectsStep(5));
    EXPECT_FLOAT_EQ(world.GetPlay().progress, 10.0f / 12.0f * 0.5f);
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kLoading);
    // Only two objects remain, so this call fills them within its budget of five, starts play and
    // returns true.
    EXPECT_TRUE(world.LoadObjectsStep(5));
    EXPECT_EQ(world.GetPlay().objectsLoaded, 12);
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
    EXPECT_EQ(world.GetLocations().size(), 4u);
    EXPECT_EQ(world.GetMonsters().size(), 1u);
    // Each creature that is filled is tied to the world as its listener and to the world's own
    // generator.
    EXPECT_EQ(world.GetCreatures()[0]->GetWorld(), static_cast<GObjectListener*>(&world));
    EXPECT_EQ(world.GetCreatures()[0]->GetRandom(), &world.GetRandom());
}

TEST_F(SavedWorldTest, SavingWhileObjectsRemainIsRefused) {
    MakeSmallWorld();
    const std::string text = SaveText();
    ASSERT_TRUE(LoadText(text));
    // Only two of the objects are filled here, so the load is still in progress when the save
    // below is tried.
    EXPECT_FALSE(world.LoadObjectsStep(2));
    testing_support::LogCapture log;
    TXmlNode node("World");
    // While the load is in progress, Save refuses, writes no children and logs exactly one
    // message.
    EXPECT_FALSE(world.Save(&node));
    EXPECT_TRUE(node.GetChildren().empty());
    EXPECT_EQ(log.Messages().size(), 1u);
    // The objects not filled yet are freed once (the sanitizers watch).
    world.Clear();
    EXPECT_TRUE(world.GetCreatures().empty());
    // After Clear has freed the objects, the same node can be saved again.
    EXPECT_TRUE(world.Save(&node));
}

TEST_F(SavedWorldTest, DamagedTreesAreRefusedUntouched) {
    MakeSmallWorld();
    const std::string text = SaveText();
    const size_t creatures = world.GetCreatures().size();
    const uint32_t time = world.GetPlay().currentTime;
    // Each damaged save lacks one element that the load requires, and each is loaded over the same
    // world.
    for (const std::string& damaged :
         {WithoutElement(text, "Objects"), WithoutElement(text, "Schedule"),
          WithoutElement(text, "GlobalData"), WithoutElement(text, "Arks")}) {
        testing_support::LogCapture log;
        EXPECT_FALSE(LoadText(damaged));
        EXPECT_EQ(log.Messages().size(), 1u);
        // A refused load changes nothing: the world keeps its creatures, its clock and its state,
        // kMade.
        EXPECT_EQ(world.GetCreatures().size(), creatures);
        EXPECT_EQ(world.GetPlay().currentTime, time);
        EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kMade);
    }
    EXPECT_FALSE(world.Load(nullptr));
}

TEST_F(SavedWorldTest, HostileSavesPlay) {
    MakeSmallWorld();
    // There are exactly two events, so a viewed count of 99 is brought down to 2.
    world.GetEvents().clear();
    world.GetEvents().push_back(GEventRecord{40, "Birth", "", ""});
    world.GetEvents().push_back(GEventRecord{50, "Death", "", ""});
    const std::string text = SaveText();
    const struct {
        const char* row;
        std::function<std::string(const std::string&)> edit;
        std::function<void(GWorld&)> check;
    } rows[] = {
        {"no real time",
         [](const std::string& t) { return Replace(t, "\\s*RealTime=\"\\d+\"", ""); }, nullptr},
        {"a real time of 0",
         [](const std::string& t) { return Replace(t, "RealTime=\"\\d+\"", "RealTime=\"0\""); },
         nullptr},
        {"a real time of 2^40",
         [](const std::string& t) {
             return Replace(t, "RealTime=\"\\d+\"", "RealTime=\"1099511627776\"");
         },
         nullptr},
        {"a mover at no number",
         [](const std::string& t) {
             return Replace(t, "<Arks>",
                            "<Arks><Ark id=\"1\" x=\"nan\" y=\"5\" v=\"1\" dx=\"5\" "
                            "dy=\"5\"></Ark><Ark id=\"2\" x=\"50\" y=\"60\" v=\"1\" "
                            "dx=\"400\" dy=\"300\"></Ark>");
         },
         [](GWorld& w) {
             // The mover with a coordinate that is not a number is left out, while the valid mover
             // beside it is still made.
             EXPECT_EQ(w.GetArkMover(1), nullptr);
             EXPECT_NE(w.GetArkMover(2), nullptr);
         }},
        {"the last cycle after the world time",
         [](const std::string& t) {
             return Replace(t, "LastCycleTime=\"\\d+\"", "LastCycleTime=\"999999\"");
         },
         nullptr},
        {"more events viewed than there are",
         [](const std::string& t) {
             return Replace(t, "ViewedWorldEventsCount=\"\\d+\"", "ViewedWorldEventsCount=\"99\"");
         },
         [](GWorld& w) { EXPECT_EQ(w.GetViewedWorldEventsCount(), 2); }},
        {"fewer than none",
         [](const std::string& t) {
             return Replace(t, "ViewedWorldEventsCount=\"\\d+\"", "ViewedWorldEventsCount=\"-4\"");
         },
         [](GWorld& w) { EXPECT_EQ(w.GetViewedWorldEventsCount(), 0); }},
        {"a place far outside the world",
         [](const std::string& t) { return Replace(t, "x=\"300\"", "x=\"99999\""); },
         [](GWorld& w) {
             // A place saved far outside the world is given a new position inside 0 to kWidth.
             const float x = w.GetLocations()[0]->GetView()->GetX();
             EXPECT_TRUE(x >= 0 && x <= GWorld::kWidth) << x;
         }},
        {"a place a task names as its subject",
         [](const std::string& t) {
             TXmlNode root;
             root.ParseString(t.c_str());
             // This local node shadows the fixture's world only inside the lambda. The lambda
             // captures nothing.
             TXmlNode* world = root.FindChild("World");
             const str place =
                 world->FindChild("Objects")->FindChild("Location")->GetAttribute("id");
             world->FindChild("Schedule")
                 ->GetChildren()
                 .front()
                 ->SetAttribute("TaskData_iSubject", place);
             // Only the "World" element is returned, which is the same form that SaveText gives
             // and that LoadText finds.
             return std::string(world->ToString().c_str());
         },
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        LoadWhole(row.edit(text));
        // Rows without a check rely on the ticks and the running state below alone.
        if (row.check) row.check(world);
        // A hundred ticks after each hostile load must leave the world running.
        Ticks(100);
        EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
    }
}

TEST_F(SavedWorldTest, NothingOfTheGameBeforeCarriesOver) {
    MakeSmallWorld();
    const std::string text = SaveText();
    GWorldPlay& play = world.GetPlay();
    // These are set after the save, so they are not in the text, and the load alone has to reset
    // them to their defaults.
    play.parkedA = 1;
    play.parkedCountdown = 30;
    play.gameOverPending = true;
    play.hyenaCountdown = 12;
    play.hyenaWaveSize = 3;
    play.pendingInfection = 2;
    play.messageCountdown = 4;
    LoadWhole(text);
    EXPECT_EQ(play.parkedA, -1);
    EXPECT_EQ(play.parkedCountdown, -1);
    EXPECT_FALSE(play.gameOverPending);
    EXPECT_EQ(play.hyenaCountdown, 0);
    EXPECT_EQ(play.hyenaWaveSize, 0);
    EXPECT_EQ(play.pendingInfection, 0);
    EXPECT_EQ(play.messageCountdown, 0);
}

TEST_F(SavedWorldTest, TimesOfTheSave) {
    MakeSmallWorld();
    GWorldPlay& play = world.GetPlay();
    play.spentTime = 100;
    play.realTimeStamp = kCalendar - 30;
    std::string text = SaveText();
    // SpentTime is 100 plus the 30 seconds from the stamp to the calendar, which gives 130.
    EXPECT_NE(text.find("SpentTime=\"130\""), std::string::npos);
    EXPECT_NE(text.find("RealTime=\"1300000000\""), std::string::npos);
    // The save moves both stamps to the calendar, so the next interval is measured from this save.
    EXPECT_EQ(play.realTimeStamp, kCalendar);
    EXPECT_EQ(play.saveRealTime, kCalendar);

    // The calendar went back: the time spent does not shrink.
    port::control::SetCalendarTime(kCalendar - 500);
    text = SaveText();
    // The stamp is now 500 seconds after the calendar. That negative interval is not counted, so
    // SpentTime stays at 130.
    EXPECT_NE(text.find("SpentTime=\"130\""), std::string::npos);

    // During the catch-up, the ticks not yet simulated are owed to the next load.
    port::control::SetCalendarTime(kCalendar);
    play.worldState = GWorldPlay::kCatchingUp;
    play.catchUpTarget = play.currentTime + 40;
    text = SaveText();
    // Forty ticks are still owed, so RealTime is written 40 seconds early: 1300000000 - 40 =
    // 1299999960.
    EXPECT_NE(text.find("RealTime=\"1299999960\""), std::string::npos);
    LoadText(text);
    // The load gives back the 40 seconds as 40 ticks past the world time. The return value of
    // LoadText is not checked here.
    EXPECT_EQ(play.catchUpTarget, play.currentTime + 40);
}

// Ticks of the time away are owed to the next load only while the world is still to catch
// them up. A world that started play without the catch-up (paused, or before the tribe lives on
// while the game is closed) owes nothing, also when it is saved on leaving, where the world's
// state is set back to 0 first: else every such save would carry the time away on to the next
// load, and it would add up for the first catch-up.
TEST_F(SavedWorldTest, TicksOwedOnlyUntilPlayStarts) {
    MakeSmallWorld();
    GWorldPlay& play = world.GetPlay();
    const struct {
        const char* row;
        int16_t state;
        bool simulating;
        const char* realTime;
    } rows[] = {
        {"filled, play not started", GWorldPlay::kLoading, false, "RealTime=\"1299999960\""},
        {"catching up", GWorldPlay::kCatchingUp, true, "RealTime=\"1299999960\""},
        {"left during the catch-up", GWorldPlay::kMade, true, "RealTime=\"1299999960\""},
        {"playing without the catch-up", GWorldPlay::kRunning, false, "RealTime=\"1300000000\""},
        {"left a game that did not catch up", GWorldPlay::kMade, false, "RealTime=\"1300000000\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        play.worldState = row.state;
        play.simulating = row.simulating;
        play.catchUpTarget = play.currentTime + 40;
        EXPECT_NE(SaveText().find(row.realTime), std::string::npos);
    }
    // Each row sets simulating, so it is set back to false after the loop, whichever row ran last.
    play.simulating = false;
}

TEST_F(SavedWorldTest, WhatTheSaveDropsComesBack) {
    // The StrongPuff definition carries its own threshold of 35, while the game-wide threshold is
    // 20.
    DefineCreature("StrongPuff").healthPercentsToStop = 35;
    world.GetGlobalData().healthPercentsToStop = 20;
    MakeSmallWorld();
    MakeCreature("StrongPuff", 100, 100);
    // Renaming every BasicPuff in the text leaves those creatures with a kind that the logic does
    // not define.
    const std::string text = Replace(SaveText(), "BasicPuff", "VanishedPuff");
    LoadWhole(text);
    // The two renamed creatures and the StrongPuff are loaded. The StrongPuff is third and keeps
    // its own value of 35.
    ASSERT_EQ(world.GetCreatures().size(), 3u);
    // A definition the logic no longer has: the game's own value.
    EXPECT_EQ(world.GetCreatures()[0]->GetCreatureData()->healthPercentsToStop, 20);
    EXPECT_EQ(world.GetCreatures()[2]->GetCreatureData()->healthPercentsToStop, 35);
    ASSERT_EQ(world.GetGraves().size(), 1u);
    const GVWorldObject* grave = world.GetGraves()[0]->GetView();
    ASSERT_NE(grave, nullptr);
    ASSERT_TRUE(grave->IsKindOf(GVViewClass::kCreature));
    EXPECT_EQ(static_cast<const GVWorldCreature*>(grave)->GetTag(), str("Grave"));
    // The grave keeps the place where the doomed creature died, (500, 500).
    EXPECT_EQ(Point(grave->GetPosition()), Point(500, 500));
}

// -1 means the setter was never called. The first check below relies on that starting value.
int gSpeedAsked = -1;

TEST_F(SavedWorldTest, AWorldSavedPausedAsksForSpeedFour) {
    const std::string text = SaveText();
    SetGameSpeedSetter([](int level) { gSpeedAsked = level; });
    world.GetPrefs().SetInt("game_paused", 0, false);
    LoadWhole(text);
    // A world that was not paused asks for no speed.
    EXPECT_EQ(gSpeedAsked, -1);
    world.GetPrefs().SetInt("game_paused", 1, false);
    LoadWhole(text);
    EXPECT_EQ(gSpeedAsked, 4);
    // The setter is cleared so that later tests do not write to gSpeedAsked.
    SetGameSpeedSetter(nullptr);
}

}  // namespace
}  // namespace worldtest
