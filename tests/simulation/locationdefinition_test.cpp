// The location and monster definition loaders, and the files they come from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "simulation/definitions/definitionfiles.h"
#include "simulation/params/globaldata.h"
#include "simulation/nameregistry.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "support/tempdir.h"
#include "xmlfixture.h"

namespace {

using simtest::XmlDoc;

// Each test gets a fresh GlobalData with defaultTask 12 and a registry set to use it, so the
// monster test can see a Duration of 0 read as 12.
class DefinitionTest : public ::testing::Test {
protected:
    void SetUp() override {
        params.defaultTask = 12;
        registry.SetGameParams(&params);
    }

    // Loads with no base; the registry keeps the block, and the returned pointer is the one
    // FindLocationDefinition gives back, or null when the element is refused.
    const GLocationData* Location(const char* xml) {
        XmlDoc doc(xml);
        return static_cast<const GLocationData*>(
            registry.LoadLocationDefinition(doc.Top(), nullptr).stored);
    }
    // A block loaded over a base is never stored, so stored must be null, and the test takes over
    // the owned block, cast to its location type.
    std::unique_ptr<GLocationData> Over(const GLocationData& base, const char* xml) {
        XmlDoc doc(xml);
        GLoadedDefinition loaded = registry.LoadDefinition(doc.Top(), &base);
        EXPECT_EQ(loaded.stored, nullptr);
        return std::unique_ptr<GLocationData>(static_cast<GLocationData*>(loaded.owned.release()));
    }
    const GMonsterData* Monster(const char* xml) {
        XmlDoc doc(xml);
        return static_cast<const GMonsterData*>(registry.LoadDefinition(doc.Top()).stored);
    }

    // Declared before registry, so the members are destroyed in reverse and params outlives it.
    GlobalData params;
    GNameRegistry registry;
};

TEST_F(DefinitionTest, LocationFile) {
    // The element fills three resource records, a bonus, two components and a CanUse list, each
    // checked below by the value the loader gives it.
    const GLocationData* bin = Location(R"(<Location Name="Foodbin" FullName="Food bin">
        <Animator Name="loc_foodbin" EndLevel="0.5"/>
        <Resources><Food Quantity="5"/><Wood Quantity="3"/>
        <Build Quantity="10" MaxQuantity="12" AfterBuildQuantity="0" Action="Build"
            ItemRequired="Stone 2" SaveItemRequired="1" ItemProducted="Shovel" NameRequired="Puff"
            LevelRequired="2" EventRequired="7" ResourceRequired="Water" Addition="3"
            AfterBuildTransform="First"/>
        <Water AfterBuildTransform="Second"/></Resources>
        <Bonus Action="forage" Bonus="25"/>
        <Components><KonutRoot Research="4" ItemRequiredToResearch="Stick" NameRequired="Zebra"/>
        <Food Research="1"/></Components>
        <CanUse><GuruGiraffe Level="2"/><GuruGiraffe Level="3"/><Puff/></CanUse></Location>)");
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(registry.FindLocationDefinition("Food bin"), bin);
    EXPECT_EQ(bin->name, str("Foodbin"));
    EXPECT_EQ(bin->animatorName, str("loc_foodbin"));
    EXPECT_EQ(bin->animatorStartLevel, 0.0f);
    EXPECT_EQ(bin->animatorEndLevel, 0.5f);
    ASSERT_EQ(bin->resources.size(), 3u);  // "Wood" is an item, not a resource: skipped
    // A child with only a Quantity takes 5 as its quantity, its maximum and its afterBuildQuantity
    // alike.
    const GResourceRecord& food = bin->resources[0];
    EXPECT_EQ(food.type, 1);
    EXPECT_EQ(food.quantity, 5);
    EXPECT_EQ(food.maxQuantity, 5);
    EXPECT_EQ(food.afterBuildQuantity, 5);
    const GResourceRecord& build = bin->resources[1];
    EXPECT_EQ(build.maxQuantity, 12);
    EXPECT_EQ(build.afterBuildQuantity, 0);
    EXPECT_EQ(build.action, 4);
    EXPECT_EQ(build.requiredItem, 10);
    EXPECT_EQ(build.requiredItemSave, 1);
    EXPECT_EQ(build.productionItem, 2);
    EXPECT_EQ(build.requiredName, str("Puff"));
    EXPECT_EQ(build.requiredLevel, 2);
    EXPECT_EQ(build.requiredEvent, 7);
    EXPECT_EQ(build.requiredType, 2);
    EXPECT_EQ(build.addition, 3);
    // Two resource children carry an AfterBuildTransform; the block keeps the one read last,
    // "Second".
    EXPECT_EQ(bin->afterBuildTransform, str("Second"));
    // The Bonus Action "forage" is read as 2, as the resource Action is in the next test.
    EXPECT_EQ(bin->locationBonusID, 2);
    EXPECT_EQ(bin->locationBonusPercents, 25);
    // Of the two Components children only KonutRoot is kept; Food is not.
    ASSERT_EQ(bin->components.size(), 1u);
    EXPECT_EQ(bin->components[0].type, 2);
    EXPECT_EQ(bin->components[0].researchQuantity, 4);
    EXPECT_EQ(bin->components[0].itemRequiredToResearch, 1);
    EXPECT_EQ(bin->components[0].nameRequiredToResearch, str("Zebra"));
    // GuruGiraffe appears twice and the later level 3 wins, while Puff, given no Level, is left
    // out.
    ASSERT_EQ(bin->canUse.size(), 1u);
    EXPECT_EQ(bin->canUse.at("GuruGiraffe"), 3);

    // A block is refused with no Animator, with an Animator that has no Name, and with no Name on
    // the element.
    EXPECT_EQ(Location(R"(<Location Name="A"/>)"), nullptr);
    EXPECT_EQ(Location(R"(<Location Name="A"><Animator/></Location>)"), nullptr);
    EXPECT_EQ(Location(R"(<Location FullName="A"><Animator Name="x"/></Location>)"), nullptr);
    // A held full name: the earlier block stays and the new one gives nothing.
    EXPECT_EQ(Location(R"(<Location Name="Other" FullName="Food bin"><Animator Name="x"/>
        </Location>)"),
              nullptr);
    // The refused duplicate did not replace the first block.
    EXPECT_EQ(registry.FindLocationDefinition("Food bin"), bin);
}

// Two equal type-3 records and two type-1 components let the tests see that a child changes only
// the first match of its type.
GLocationData Prototype(const char* name, const char* fullName) {
    GLocationData base;
    base.name = name;
    base.fullName = fullName;
    base.animatorName = "loc_base";
    base.animatorStartLevel = 0.2f;
    base.animatorEndLevel = 0.8f;
    GResourceRecord build;
    build.type = 3;
    build.quantity = 0;
    build.maxQuantity = 10;
    build.afterBuildQuantity = 6;
    build.requiredItemSave = 2;
    build.requiredName = "Puff";
    build.requiredEvent = 9;
    base.resources = {build, build};
    base.components = {{1, 3, "Zebra", 4}, {1, 8, "Lion", 5}};
    base.afterBuildTransform = "";
    return base;
}

// A child over a base changes the first record of its type and leaves a field alone when its value
// is 0, empty or below 0, as the checks below show one by one.
TEST_F(DefinitionTest, LayoutElementsOverAPrototype) {
    const GLocationData base = Prototype("Foodbin", "Foodbin");
    auto block = Over(base, R"(<Location Name="Foodbin" FullName="Food bin 1">
        <Resources><Build Quantity="4" RequiredItemSave="7" SaveItemRequired="7" MaxQuantity="-5"
        EventRequired="0" NameRequired="" LevelRequired="3" AfterBuildTransform="Food bin"
        ResourceRequired="Water" Action="forage" ItemProducted="Shovel" Addition="-2"/>
        <Food Quantity="9"/></Resources>
        <Components><YayaFlower Research="5" ItemRequiredToResearch="Hammer"
        NameRequired="Gorilla"/><KonutRoot Research="2"/></Components></Location>)");
    ASSERT_NE(block, nullptr);
    // A block made over a base is returned, not kept by the registry.
    EXPECT_EQ(registry.FindLocationDefinition("Food bin 1"), nullptr);  // not stored
    EXPECT_EQ(block->name, str("Foodbin"));
    EXPECT_EQ(block->fullName, str("Food bin 1"));
    EXPECT_EQ(block->animatorName, str("loc_base"));  // no "Animator": as copied
    EXPECT_EQ(block->animatorEndLevel, 0.8f);
    ASSERT_EQ(block->resources.size(), 2u);  // "Food": no record of its type, skipped
    const GResourceRecord& first = block->resources[0];
    EXPECT_EQ(first.quantity, 4);
    // MaxQuantity -5 is ignored, so the base's 10 stays.
    EXPECT_EQ(first.maxQuantity, 10);
    EXPECT_EQ(first.afterBuildQuantity, 6);  // missing: no change
    EXPECT_EQ(first.requiredItemSave, 2);    // never changed
    // EventRequired 0 and an empty NameRequired leave the base's 9 and "Puff" in place.
    EXPECT_EQ(first.requiredEvent, 9);
    EXPECT_EQ(first.requiredName, str("Puff"));
    EXPECT_EQ(first.requiredLevel, 3);
    EXPECT_EQ(first.requiredType, 2);
    EXPECT_EQ(first.action, 2);
    EXPECT_EQ(first.productionItem, 2);
    EXPECT_EQ(first.addition, 0);  // not above 0: no change
    EXPECT_EQ(block->resources[1].quantity, 0);  // only the first of the type
    EXPECT_EQ(block->components[0].researchQuantity, 5);
    // YayaFlower changes the first type-1 component: its research and item are taken, but its
    // NameRequired "Gorilla" is not, so "Zebra" stays.
    EXPECT_EQ(block->components[0].itemRequiredToResearch, 3);
    EXPECT_EQ(block->components[0].nameRequiredToResearch, str("Zebra"));
    // KonutRoot finds no component of its type in the base and adds none; the second type-1
    // component keeps its 8.
    EXPECT_EQ(block->components[1].researchQuantity, 8);
    EXPECT_EQ(block->components.size(), 2u);
    EXPECT_EQ(block->afterBuildTransform, str("Food bin"));  // the base had none
}

TEST_F(DefinitionTest, BaseRules) {
    {
        // A base whose name differs from its full name keeps its name.
        const GLocationData base = Prototype("Idol", "Idol Lion 1");
        // A Name alone becomes the full name, and the base's differing name "Idol" is kept.
        auto block = Over(base, R"(<Location Name="Other"/>)");
        EXPECT_EQ(block->name, str("Idol"));
        EXPECT_EQ(block->fullName, str("Other"));
    }
    {
        // A base whose name is its full name takes the element's name.
        const GLocationData base = Prototype("Foodbin", "Foodbin");
        auto block = Over(base, R"(<Location Name="Bin" FullName="Bin 2"/>)");
        EXPECT_EQ(block->name, str("Bin"));
        EXPECT_EQ(block->fullName, str("Bin 2"));
    }
    {
        // An "Animator" without a name: the name stays, the levels are read (or defaulted).
        const GLocationData base = Prototype("A", "A");
        auto block = Over(base, R"(<Location Name="A"><Animator StartLevel="0.1"/></Location>)");
        EXPECT_EQ(block->animatorName, str("loc_base"));
        EXPECT_FLOAT_EQ(block->animatorStartLevel, 0.1f);
        // The absent EndLevel reads 1.0, not the base's 0.8.
        EXPECT_EQ(block->animatorEndLevel, 1.0f);
        auto named = Over(base, R"(<Location Name="A"><Animator Name="new"/></Location>)");
        EXPECT_EQ(named->animatorName, str("new"));
    }
    {
        // The base's transform wins over the children's.
        GLocationData base = Prototype("A", "A");
        base.afterBuildTransform = "Kept";
        auto block = Over(base, R"(<Location Name="A"><Resources><Build
            AfterBuildTransform="Child"/></Resources></Location>)");
        // "Kept" survives the Build child's "Child".
        EXPECT_EQ(block->afterBuildTransform, str("Kept"));
    }
    {
        // A base without records: the first child is appended with the table's defaults, the
        // ones after it change the record it made or are skipped.
        GLocationData base;
        base.name = "A";
        base.fullName = "A";
        auto block = Over(base, R"(<Location Name="A"><Resources><Build Quantity="4"/>
            <Build Quantity="2"/><Food Quantity="1"/></Resources><Components>
            <Smallberry Research="1" NameRequired="Lion"/><Smallberry Research="3"/>
            <KonutRoot Research="2"/></Components></Location>)");
        // The first Build makes the record with 4 as its quantity, maximum and afterBuildQuantity;
        // the second changes only the quantity to 2, and Food finds no record of its type.
        ASSERT_EQ(block->resources.size(), 1u);
        EXPECT_EQ(block->resources[0].quantity, 2);
        EXPECT_EQ(block->resources[0].maxQuantity, 4);
        EXPECT_EQ(block->resources[0].afterBuildQuantity, 4);
        // The first Smallberry is appended with its name "Lion", the second sets its research to 3
        // and keeps that name, and KonutRoot finds no component of its type.
        ASSERT_EQ(block->components.size(), 1u);
        EXPECT_EQ(block->components[0].researchQuantity, 3);
        EXPECT_EQ(block->components[0].nameRequiredToResearch, str("Lion"));
    }
    {
        // A base of another kind makes nothing.
        GMonsterData monster;
        XmlDoc doc(R"(<Location Name="A"><Animator Name="x"/></Location>)");
        // Block() on the result is null when the base is a GMonsterData.
        EXPECT_EQ(registry.LoadDefinition(doc.Top(), &monster).Block(), nullptr);
    }
}

// Speed 3 also sets the run speed, the run animation factor is 1, the current health starts at
// StartHealth 60, and of the six Task children the table keeps two, keyed 2 and 20.
TEST_F(DefinitionTest, Monsters) {
    const GMonsterData* hyena = Monster(R"(<Monster Name="Hyena">
        <Animator Name="hyena_l1" Speed="3" AnimatorsNum="5"/>
        <AI><Task Action="forage" Weight="4" Production="2" Duration="0"/>
        <Task Action="forage" Weight="9" Production="1"/>
        <Task Action="gatherwater" Weight="4"/>
        <Task Action="flakeout" Weight="4" Production="-1"/>
        <Task Action="defend" Production="3"/>
        <Task Action="runaway" Weight="1" Production="0" Duration="70"/></AI>
        <Health StartHealth="60"/></Monster>)");
    ASSERT_NE(hyena, nullptr);
    EXPECT_EQ(registry.FindMonsterDefinition("Hyena"), hyena);
    EXPECT_EQ(hyena->speed, 3.0f);
    EXPECT_EQ(hyena->runSpeed, 3.0f);
    EXPECT_EQ(hyena->runAnimSpeedKoef, 1.0f);
    EXPECT_EQ(hyena->animatorsNum, 5);
    EXPECT_EQ(hyena->currentAnimator, -1);
    EXPECT_EQ(hyena->startHealth, 60);
    EXPECT_EQ(hyena->currentHealth, 60);
    EXPECT_EQ(hyena->tomahawkVulnerability, 0);
    ASSERT_EQ(hyena->aiCoefs.size(), 2u);
    // Of the two forage tasks the first is kept, with weight 4, and its Duration 0 reads as
    // defaultTask 12.
    EXPECT_EQ(hyena->aiCoefs.at(2).weight, 4);
    EXPECT_EQ(hyena->aiCoefs.at(2).duration, 12);
    // The only task with a Duration, 70, is the one keyed 20.
    EXPECT_EQ(hyena->aiCoefs.at(20).duration, 70);

    // A monster is refused without Health, with a Health lacking StartHealth, and with an unnamed
    // Animator; with all three present one is made.
    EXPECT_EQ(Monster(R"(<Monster Name="B"><Animator Name="x"/></Monster>)"), nullptr);
    EXPECT_EQ(Monster(R"(<Monster Name="B"><Animator Name="x"/><Health/></Monster>)"), nullptr);
    EXPECT_EQ(Monster(R"(<Monster Name="B"><Animator/><Health StartHealth="1"/></Monster>)"),
              nullptr);
    EXPECT_NE(Monster(R"(<Monster Name="B"><Animator Name="x"/><Health StartHealth="1"/>
        </Monster>)"),
              nullptr);
}

// Root names are matched with their case: "creature" in lower case is refused like "Thing", and a
// null node gives nothing.
TEST_F(DefinitionTest, RootNames) {
    const char* rows[] = {
        R"(<creature Name="A"/>)",
        R"(<Thing Name="A"/>)",
    };
    for (const char* row : rows) {
        XmlDoc doc(row);
        EXPECT_EQ(registry.LoadDefinition(doc.Top()).Block(), nullptr) << row;
    }
    EXPECT_EQ(registry.LoadDefinition(nullptr).Block(), nullptr);
}

// A file of the definition list for a folder the test fills.
void Write(const testing_support::TempDir& dir, const std::string& name, const std::string& text) {
    // An ASSERT in a void helper returns from the helper only; the calling test goes on after the
    // failure.
    ASSERT_TRUE(testing_support::WriteFileBytes(dir.File(name + ".xml"), text));
}

// A creature with a single Evolve step naming its next form and its time, so several files chain
// from one form to the next.
std::string Puff(const char* fullName, const char* next, int time) {
    return std::string("<Creature Name=\"Puff\" FullName=\"") + fullName +
           "\"><Animator Name=\"puff\"/><Evolution><Evolve Action=\"forage\" Next=\"" + next +
           "\" Time=\"" + std::to_string(time) +
           "\"/></Evolution><AI/><Health StartHealth=\"10\"/></Creature>";
}

TEST_F(DefinitionTest, DefinitionFiles) {
    EXPECT_EQ(kDefinitionFileCount, 102u);
    testing_support::TempDir dir;
    // A missing file gives no block.
    EXPECT_EQ(registry.LoadDefinitionFile(str("::") + dir.File("missing.xml").c_str()).Block(),
              nullptr);
    // An XML declaration and a comment come before the root element.
    Write(dir, "puff_basic",
          "<?xml version=\"1.0\"?>\n<!-- first -->\n" + Puff("BasicPuff", "SkilledPuff", 100));
    Write(dir, "puff_skilled", Puff("SkilledPuff", "ExpertPuff", 200));
    // puff_expert is missing; puff_guru has another root; hyena fails.
    Write(dir, "puff_guru", "<Thing Name=\"X\"/>");
    // hyena lacks Health and is not stored, so FindMonsterDefinition finds nothing for it.
    Write(dir, "hyena", "<Monster Name=\"Hyena\"><Animator Name=\"h\"/></Monster>");
    Write(dir, "foodbin", "<Location Name=\"Foodbin\"><Animator Name=\"f\"/></Location>");
    Write(dir, "tree", "<Location Name=\"Tree\"><Animator Name=\"t\"/></Location>");
    // A later file with a held full name: the first stays.
    Write(dir, "dummy",
          "<Location Name=\"Foodbin\" FullName=\"Foodbin\"><Animator Name=\"d\"/>"
          "</Location>");
    registry.LoadDefinitionFiles(str("::") + dir.Path().c_str() + "/");
    ASSERT_NE(registry.FindCreatureDefinition("BasicPuff"), nullptr);
    EXPECT_NE(registry.FindCreatureDefinition("SkilledPuff"), nullptr);
    EXPECT_EQ(registry.FindMonsterDefinition("Hyena"), nullptr);
    // The later dummy file held the same full name "Foodbin", yet the block from foodbin, with
    // animator "f", stays.
    EXPECT_EQ(registry.FindLocationDefinition("Foodbin")->animatorName, str("f"));
    EXPECT_NE(registry.FindLocationDefinition("Tree"), nullptr);
    // 100 from BasicPuff plus 200 from SkilledPuff; ExpertPuff has no file.
    EXPECT_EQ(registry.GetEvolutionTotal(2), 300);  // the chain ends at the missing form
    const GEvolutionData& step = registry.FindCreatureDefinition("SkilledPuff")->evolutionDatas[0];
    // The step starts at 100, the time of the form before it, and ends at 100 + 200 = 300.
    EXPECT_EQ(step.startLevel, 100);
    EXPECT_EQ(step.maxLevel, 300);
}

// A file that gives no definition is named in the log with what it lacks, one line each.
TEST_F(DefinitionTest, AFileThatGivesNoDefinitionIsNamedWithTheReason) {
    // Each row: the file's text (empty: no file), the reason.
    const std::string animator = "<Animator Name=\"puff\"/>";
    const std::string evolution = "<Evolution/>";
    const std::string health = "<Health StartHealth=\"10\"/>";
    // Each row's text is written as def.xml and loaded once; the reason is the tail of the one log
    // line expected.
    const std::string rows[][2] = {
        {"", "the file is missing, damaged or holds no element"},
        // Cut inside its first tag: the element as far as it goes.
        {"<Creature Name=\"Puff\"", "it has no Animator element"},
        {"<Thing Name=\"X\"/>", "its element <Thing> is none of Creature, Location and Monster"},
        {"<Creature/>", "it has no Name"},
        {"<Creature Name=\"P\">" + evolution + "<AI/>" + health + "</Creature>",
         "it has no Animator element"},
        {"<Creature Name=\"P\"><Animator/>" + evolution + "<AI/>" + health + "</Creature>",
         "its Animator has no Name"},
        {"<Creature Name=\"P\">" + animator + evolution + "<AI/></Creature>",
         "it has no Health element"},
        {"<Monster Name=\"H\">" + animator + "<Health/></Monster>", "its Health has no StartHealth"},
        {"<Creature Name=\"P\">" + animator + "<AI/>" + health + "</Creature>",
         "it has no Evolution element"},
        {"<Creature Name=\"P\">" + animator + evolution + health + "</Creature>",
         "it has no AI element"},
        {"<Location Name=\"L\"/>", "it has no Animator element"},
    };
    testing_support::TempDir dir;
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        // A capture for each row, so each row counts only its own lines.
        testing_support::LogCapture log;
        const std::string file = dir.File("def.xml");
        // Removes the previous row's file, so an empty text leaves no file at all.
        std::filesystem::remove(file);
        if (!row[0].empty()) Write(dir, "def", row[0]);
        EXPECT_EQ(registry.LoadDefinitionFile((str("::") + file.c_str())).Block(), nullptr);
        const std::vector<std::string> lines = log.Messages();
        // The path keeps its "::" prefix in the logged line.
        const std::string line = "Definition file ::" + file + " gives no definition: " + row[1];
        // Exactly one match is required, so a repeated line fails as well.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << ::testing::PrintToString(lines);
    }
    // A whole one says nothing.
    testing_support::LogCapture log;
    Write(dir, "whole", Puff("WholePuff", "Next", 10));
    // A whole creature file loads and gives a block.
    EXPECT_NE(registry.LoadDefinitionFile(str("::") + dir.File("whole.xml").c_str()).Block(),
              nullptr);
    EXPECT_TRUE(log.Messages().empty()) << ::testing::PrintToString(log.Messages());
}

}  // namespace
