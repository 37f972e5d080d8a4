// Loading the game's logic and a new game on the game's own data, on the world driver; a
// thousand ticks of it; and the logic's failures on small worlds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/prefs/prefs.h"
#include "foundation/xml/xmlnode.h"
#include "gv/gvdata.h"
#include "gv/gvobject.h"
#include "gv/gvscene.h"
#include "platform/draw/drawspec.h"
#include "port/system/clock.h"
#include "simulation/definitions/documentelement.h"
#include "simulation/schedule/saveidregistry.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldmanager.h"
#include "foundation/file/fileindex.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include "support/worlddriver.h"
#include "../worldfixture.h"

namespace {

using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;

std::string NameOf(const GObject* object) {
    return object != nullptr ? object->GetData()->name.c_str() : "(none)";
}

TEST(WorldLogicTest, TheGamesLogicLoadsOnce) {
    WorldDriverOptions options;
    options.newGame = false;
    WorldDriver driver(options);
    GWorld& world = driver.World();
    int definitions = 0;
    world.GetNames().ForEachDefinition([&](const GObjectData&) { ++definitions; });
    EXPECT_EQ(definitions, 102);
    EXPECT_GT(world.GetRegistryValue(2), 0);  // the evolution times are computed

    const std::map<int, std::vector<int>> prescriptions = {
        {1, {}}, {2, {3}}, {3, {2, 3}}, {4, {1, 2}}, {5, {1, 2, 3}}};
    EXPECT_EQ(world.GetPrescriptionDefinitions(), prescriptions);

    EXPECT_EQ(driver.Sounds().loads, 1);
    EXPECT_TRUE(driver.Sounds().loadedWithNames);

    // The messages as the table reads them alone, once.
    TXmlNode document;
    document.LoadFile("xml/logic/messages.xml");
    MessageTable alone;
    alone.Load(DocumentElement(document), world.GetNames());
    for (int list = 0; list < MessageTable::kListCount; ++list) {
        const auto which = static_cast<MessageTable::List>(list);
        EXPECT_FALSE(world.GetMessages().GetList(which).empty()) << list;
        EXPECT_EQ(world.GetMessages().GetList(which).size(), alone.GetList(which).size()) << list;
    }
    EXPECT_EQ(world.GetGlobalData().GetNames().size(), 60u);
}

TEST(WorldLogicTest, APrescriptionsCountStopsAtTheEntrysAttributes) {
    WorldDriverOptions options;
    options.newGame = false;
    WorldDriver driver(options);
    GWorld& world = driver.World();
    const int tumrot = world.GetNames().GetDiseaseKind("Tumrot");
    const int berry = world.GetNames().GetPlantKind("Smallberry");
    const int root = world.GetNames().GetPlantKind("KonutRoot");
    ASSERT_NE(berry, 0);
    struct Case {
        const char* entry;
        std::vector<int> components;
        bool logged;
    };
    const Case cases[] = {
        {"<Tumrot ComponentsNum=\"2\" Component1=\"Smallberry\" Component2=\"KonutRoot\"/>",
         {berry, root},
         false},
        // A gap and an unknown plant are read as the file has them: no plant.
        {"<Tumrot ComponentsNum=\"3\" Component1=\"Smallberry\" Component3=\"Moss\"/>",
         {berry, 0, 0},
         false},
        {"<Tumrot ComponentsNum=\"-4\" Component1=\"Smallberry\"/>", {}, false},
        {"<Tumrot/>", {}, false},
        // Beyond the attributes: as many as there are, one naming no plant still.
        {"<Tumrot ComponentsNum=\"5\" Component1=\"Smallberry\"/>", {berry, 0}, true},
        {"<Tumrot ComponentsNum=\"32767\"/>", {0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TXmlNode document;
        const std::string text = std::string("<Prescriptions>") + c.entry + "</Prescriptions>";
        document.ParseString(text.data(), text.size());
        const size_t before =
            testing_support::CountOccurrences(driver.LogText(), "Prescription Tumrot");
        world.LoadPrescriptions(DocumentElement(document));
        const std::map<int, std::vector<int>> expected = {{tumrot, c.components}};
        EXPECT_EQ(world.GetPrescriptionDefinitions(), expected);
        EXPECT_EQ(testing_support::CountOccurrences(driver.LogText(), "Prescription Tumrot"),
                  before + (c.logged ? 1 : 0));
    }
}

TEST(WorldLogicTest, ANewGameBuildsTheIsland) {
    WorldDriver driver;
    GWorld& world = driver.World();

    // The start layout, in order and in place.
    TXmlNode document;
    document.LoadFile("xml/logic/main.xml");
    const TXmlNode* layout = DocumentElement(document)->FindChild("World")->FindChild("Locations");
    ASSERT_EQ(world.GetLocations().size(), 45u);
    ASSERT_EQ(layout->GetChildren().size(), 45u);
    for (size_t i = 0; i < 45; ++i) {
        const TXmlNode* entry = layout->GetChildren()[i];
        const GLocation& location = *world.GetLocations()[i];
        SCOPED_TRACE(entry->GetAttribute("Name").c_str());
        EXPECT_EQ(location.GetLocationData()->name, entry->GetAttribute("Name"));
        ASSERT_NE(location.GetView(), nullptr);
        EXPECT_EQ(location.GetView()->GetX(), entry->GetAttribute("PosX").ToInt());
        EXPECT_EQ(location.GetView()->GetY(), entry->GetAttribute("PosY").ToInt());
    }

    // Every role bound, each to the one location of its name.
    const std::map<GWorld::Role, std::string> roles = {
        {GWorld::kFoodBin, "Pre_foodbin"},
        {GWorld::kWaterTank, "Pre_watertank"},
        {GWorld::kSticksPile, "Sticks Pile"},
        {GWorld::kHospital, "Pre_hospital"},
        {GWorld::kHyenaPit, "Hyena Pit"},
        {GWorld::kDevolutionPool, "Devolution Pool"},
        {GWorld::kArk, "Ark"},
        {GWorld::kMetalPile, "Metal Pile"},
        {GWorld::kWaterFall, "Water Fall"},
        {GWorld::kFertilizer, "Fertilizer"},
        {GWorld::kTreasure, "Treasure map part"},
        {GWorld::kTree, "Tree"},
        {GWorld::kRockOblingsPile, "Rock Oblings Pile"},
        {GWorld::kRockWedgesPile, "Rock Wedges Pile"},
        {GWorld::kDummy, "Dummy"},
        {GWorld::kPool, "Pool"},
    };
    std::set<const GObject*> bound;
    for (const auto& [role, name] : roles) {
        EXPECT_EQ(NameOf(world.GetPlace(role)), name);
        bound.insert(world.GetPlace(role));
    }
    // The piles' gate holds in the data already: the binding changes none of their records.
    for (GWorld::Role pile : {GWorld::kRockOblingsPile, GWorld::kRockWedgesPile, GWorld::kTree}) {
        const GLocationData* data = world.GetPlace(pile)->GetLocationData();
        const GLocationData* prototype = world.GetNames().FindLocationDefinition(data->fullName);
        ASSERT_EQ(data->resources.size(), prototype->resources.size());
        for (size_t i = 0; i < data->resources.size(); ++i) {
            EXPECT_EQ(data->resources[i].requiredEvent, prototype->resources[i].requiredEvent);
            EXPECT_EQ(data->resources[i].requiredLevel, prototype->resources[i].requiredLevel);
        }
    }
    // No hidden bonus lies on the island at the start.
    EXPECT_EQ(world.GetPlace(GWorld::kBonus), nullptr);
    for (int i = 0; i < GWorld::kPairCount; ++i) {
        EXPECT_EQ(NameOf(world.GetArkMaterials(i)), "Ark Materials " + std::to_string(i + 1));
        EXPECT_EQ(NameOf(world.GetArkPartPlace(i)), "Ark Part Place " + std::to_string(i + 1));
        bound.insert(world.GetArkMaterials(i));
        bound.insert(world.GetArkPartPlace(i));
    }
    EXPECT_EQ(bound.size(), roles.size() + 2 * GWorld::kPairCount);

    // The water fall is heard at its place.
    int falls = 0;
    for (const auto& call : driver.Sounds().played) {
        if (call.event != 58) continue;
        ++falls;
        EXPECT_EQ(call.object, world.GetPlace(GWorld::kWaterFall));
        EXPECT_EQ(call.x, 0.0f);
        EXPECT_EQ(call.y, 0.0f);
    }
    EXPECT_EQ(falls, 1);

    // Four Puffs on walkable ground, each named and looking different.
    ASSERT_EQ(world.GetCreatures().size(), 4u);
    std::set<std::string> nicknames;
    std::vector<int> heads;
    for (const auto& creature : world.GetCreatures()) {
        EXPECT_EQ(creature->GetCreatureData()->fullName, str("BasicPuff"));
        ASSERT_NE(creature->GetView(), nullptr);
        EXPECT_TRUE(
            driver.Manager().IsWalkable(creature->GetView()->GetX(), creature->GetView()->GetY()));
        nicknames.insert(creature->GetNickName().c_str());
        heads.push_back(creature->GetCreatureData()->curHeadAnimator);
    }
    EXPECT_EQ(nicknames.size(), 4u);
    EXPECT_EQ(heads, (std::vector<int>{0, 8, 1, 9}));
    EXPECT_TRUE(world.GetMonsters().empty());

    // Only the cure that needs no herbs is known.
    ASSERT_EQ(world.GetOpenPrescriptions().size(), 1u);
    EXPECT_TRUE(world.GetOpenPrescriptions()[1].empty());

    const GWorldPlay& play = world.GetPlay();
    EXPECT_EQ(play.worldState, GWorldPlay::kRunning);
    EXPECT_EQ(play.treasureSearchState, 2);
    // No bonus may come yet: the cycle waits.
    EXPECT_EQ(play.hiddenObjectState, 1);
    EXPECT_EQ(play.realTimeStamp, CalendarTime());
    EXPECT_EQ(play.parkedA, -1);
    EXPECT_TRUE(world.GetEvents().empty());
    EXPECT_EQ(world.GetGlobalData().statMaxPopulation, 4);
    EXPECT_TRUE(driver.Sounds().enabled);
    EXPECT_EQ(driver.Prefs().GetInt("currentHeadCounter", -1, -1), 4);
    EXPECT_EQ(driver.Prefs().GetInt("historydirection", -1, -1), 0);
}

// Every object of the world, saved as the saved world writes them.
std::string SaveObjects(GWorld& world) {
    TXmlNode root;
    TXmlNode* objects = root.AddChild("Objects");
    SaveIdRegistry ids;
    for (const auto& creature : world.GetCreatures())
        creature->Save(objects->AddChild("Creature"), ids);
    for (const auto& location : world.GetLocations())
        location->Save(objects->AddChild("Location"), ids);
    world.GetSchedule().Save(objects->AddChild("Schedule"), ids);
    return root.ToString().c_str();
}

TEST(WorldLogicTest, TwoNewGamesAreAlike) {
    std::string first;
    {
        WorldDriver driver;
        first = SaveObjects(driver.World());
    }
    WorldDriver driver;
    EXPECT_EQ(SaveObjects(driver.World()), first);
    EXPECT_NE(first.find("BasicPuff"), std::string::npos);
}

// Every view of the scene in depth order: its composed place, bounds and drawing transform.
std::string SceneText(GVScene& scene) {
    std::string text;
    char line[512];
    for (GVObject* object : scene.GetDepthOrder()) {
        GVRect bounds{};
        object->GetBounds(bounds, object->GetCurrentFrame());
        const GVData& c = object->GetComposed();
        std::snprintf(line, sizeof line, "%g %g %g %g %d %g %u [%g %g %g %g]", c.deltaX,
                      c.deltaY, c.deltaZ, c.scaling, c.visible, c.alpha, c.flip, bounds.left,
                      bounds.top, bounds.right, bounds.bottom);
        text += line;
        if (const TDrawSpec* spec = object->GetDrawSpec()) {
            const TVec2 origin = TMat3::TransformPoint(TVec2(0.0f, 0.0f), spec->mTransform);
            const TVec2 unit = TMat3::TransformPoint(TVec2(1.0f, 1.0f), spec->mTransform);
            std::snprintf(line, sizeof line, " spec %g %g %g %g %g %g", origin.x, origin.y,
                          unit.x, unit.y, spec->mOffset.x, spec->mOffset.y);
            text += line;
        }
        text += "\n";
    }
    return text;
}

// The places' views are made in one batch, and the tribe's and the hyenas' in another, with one
// move of the camera for each: every view still stands, once the new game is made, as a move of
// the camera away and back (which updates every view) leaves it.
TEST(WorldLogicTest, ANewIslandsViewsStandAsAFullUpdateLeavesThem) {
    WorldDriverOptions options;
    options.newGame = false;
    WorldDriver driver(options);
    GVScene& scene = *driver.World().GetViewManager()->GetScene();
    // The camera away from the origin, where the batch moves it while the views are made.
    scene.GetViewPort().Place(TVec2(300.0f, 200.0f));
    scene.UpdateObjects();
    ASSERT_TRUE(driver.World().NewGame(options.mainFile.c_str()));
    EXPECT_EQ(scene.GetViewPort().GetRect().left, 300.0f);
    EXPECT_EQ(scene.GetViewPort().GetRect().top, 200.0f);
    const std::string made = SceneText(scene);
    // 45 places' views of three objects each, and the figures'.
    EXPECT_GT(std::count(made.begin(), made.end(), '\n'), 200);
    GVViewPort& view = scene.GetViewPort();
    const GVRect rect = view.GetRect();
    view.Place(TVec2(rect.left + 37.0f, rect.top + 11.0f));
    scene.UpdateObjects();
    view.Place(TVec2(rect.left, rect.top));
    scene.UpdateObjects();
    EXPECT_EQ(SceneText(scene), made);
}

TEST(WorldLogicTest, ANewGameRunsAThousandTicks) {
    WorldDriverOptions options;
    options.allTutorialFlags = true;
    WorldDriver driver(options);
    EXPECT_TRUE(driver.Ticks(1000)) << driver.Problem();
    EXPECT_EQ(driver.World().GetPlay().currentTime, 1000u);
}

TEST(WorldLogicTest, TheTutorialHyenaComesOutOfItsPit) {
    WorldDriver driver;
    GWorld& world = driver.World();
    world.GetPlay().tutorialTimer = 1;
    world.GetPlay().tutorialEvent = 32;
    driver.Tick();
    ASSERT_EQ(world.GetMonsters().size(), 1u);
    const GMonster& hyena = *world.GetMonsters()[0];
    EXPECT_EQ(hyena.GetMonsterData()->fullName, str("BasicHyena"));
    EXPECT_TRUE(world.GetGlobalData().IsTutorialEventSet(32));
    EXPECT_EQ(driver.Messages().Count("QueueTutorialEvent 21"), 1);
    ASSERT_NE(hyena.GetView(), nullptr);
    const auto* view = static_cast<const GVWorldCreature*>(hyena.GetView());
    EXPECT_EQ(worldtest::Point(view->GetDestination()), worldtest::Point(1320, 330));

    // Once only.
    world.GetPlay().tutorialTimer = 1;
    world.GetPlay().tutorialEvent = 32;
    driver.Tick();
    EXPECT_EQ(world.GetMonsters().size(), 1u);
}

TEST(WorldLogicTest, TheFirstHyenaOfARollIsShownToThePlayer) {
    WorldDriver driver;
    GWorld& world = driver.World();
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 200, 200));
    world.GetGlobalData().SetTutorialEventFlag(28, true);
    world.GetGlobalData().monstersProbability = 100;
    world.RollHyenas();
    // The wave's first hyena comes from the pit at once and is the one shown.
    ASSERT_EQ(world.GetMonsters().size(), 2u);
    const GMonster* hyena = world.GetMonsters().back().get();
    EXPECT_EQ(world.GetSelectedObject(), hyena);
    EXPECT_EQ(driver.Messages().Count("QueueTutorialEvent 21"), 1);
    const auto* view = static_cast<const GVWorldCreature*>(hyena->GetView());
    EXPECT_EQ(worldtest::Point(view->GetDestination()), worldtest::Point(1620, 330));
    EXPECT_EQ(world.GetPlay().hyenaWaveSize, 0);
    EXPECT_EQ(world.GetPlay().hyenaCountdown, world.GetGlobalData().additionDelay);
}

// --- Failures, on small worlds.

using LogicFailureTest = worldtest::SmallWorld;

TEST_F(LogicFailureTest, AMainFileWithoutAnElementStopsWithALogLine) {
    testing_support::LogCapture log;
    world.LoadLogic("xml/logic/nothing.xml");
    EXPECT_FALSE(world.HasMessageListener());  // the views are let go first
    int definitions = 0;
    world.GetNames().ForEachDefinition([&](const GObjectData&) { ++definitions; });
    EXPECT_EQ(definitions, 0);
    EXPECT_EQ(sounds.loads, 0);
    EXPECT_TRUE(world.GetPrescriptionDefinitions().empty());

    DefineCreature("BasicPuff");
    MakeCreature("BasicPuff");
    world.GetPlay().worldState = GWorldPlay::kRunning;
    EXPECT_FALSE(world.NewGame("xml/logic/nothing.xml"));
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kMade);
    EXPECT_TRUE(world.GetCreatures().empty());  // cleared before the file was read
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{
                  "Game logic not loaded: the main file xml/logic/nothing.xml is missing, "
                  "damaged or holds no element",
                  "No new island: the main file xml/logic/nothing.xml is missing, damaged or "
                  "holds no element"}));
}

// A main file that gives no island with a tribe makes no game: the state stays made, so that the
// play screen can tell the player rather than wait for a world that never runs.
TEST_F(LogicFailureTest, ANewGameWithoutAWorldOrATribeIsRefusedWithALogLine) {
    const std::string names = "<Names/>";
    RegisterMemoryFile("xml/logic/names.xml", names.data(), static_cast<uint32_t>(names.size()));
    struct Row {
        std::string main;
        std::string line;
    };
    const Row rows[] = {
        {"<Game/>", "No new island: the main file xml/logic/small.xml has no World element"},
        {"<Game><World><Animals><Animal Name=\"Nobody\" Count=\"4\"/></Animals></World></Game>",
         "No new island: the World of the main file xml/logic/small.xml places no creature (is a "
         "creature's definition left out?)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.main);
        testing_support::LogCapture log;
        RegisterMemoryFile("xml/logic/small.xml", row.main.data(),
                           static_cast<uint32_t>(row.main.size()));
        EXPECT_FALSE(world.NewGame("xml/logic/small.xml"));
        EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kMade);
        EXPECT_TRUE(world.GetCreatures().empty());
        EXPECT_EQ(log.Messages(), std::vector<std::string>{row.line});
    }
    RegisterMemoryFile("xml/logic/small.xml", nullptr, 0);
    RegisterMemoryFile("xml/logic/names.xml", nullptr, 0);
}

// The game's own main file cut in half: no new game, and the log says why.
TEST(WorldLogicTest, ACutMainFileGivesNoNewGame) {
    const std::string whole =
        testing_support::ReadFileBytes(WorldDriver::AssetFolder() + "/xml/logic/main.xml");
    const std::string cut = whole.substr(0, whole.size() / 2);
    RegisterMemoryFile("xml/logic/cut_main.xml", cut.data(), static_cast<uint32_t>(cut.size()));
    {
        WorldDriverOptions options;
        options.newGame = false;
        options.mainFile = "xml/logic/cut_main.xml";
        WorldDriver driver(options);
        testing_support::LogCapture log;
        EXPECT_FALSE(driver.World().NewGame("xml/logic/cut_main.xml"));
        EXPECT_EQ(driver.World().GetPlay().worldState, GWorldPlay::kMade);
        const std::vector<std::string> lines = log.Messages();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back().rfind("No new island: ", 0), 0u) << lines.back();
        EXPECT_NE(lines.back().find("xml/logic/cut_main.xml"), std::string::npos) << lines.back();
    }
    RegisterMemoryFile("xml/logic/cut_main.xml", nullptr, 0);
}

}  // namespace
