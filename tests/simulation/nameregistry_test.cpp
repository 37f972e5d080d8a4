/*
 * Checks GNameRegistry, which maps task, resource, item, plant and disease names to kind numbers
 * and back. It also keeps creature, location and monster prototypes by full name, and derives
 * evolution levels and totals from creature chains that start at "BasicPuff". The chain tests add
 * creature definitions and must call ComputeEvolutionTimes before reading any level or total.
 * Prototypes are handed over as unique_ptr: a stored one answers null, and a refused one is
 * returned to the caller. Counted blocks record destructor runs, so the tests can see each
 * prototype freed once, whether on destruction or on ClearDefinitions.
 */
#include "simulation/nameregistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "support/printers.h"

namespace {

// Unknown names answer kind 0. Task lookups ignore case ("Forage" and "forage" both give 2), while
// resource, item and disease lookups do not ("food", "Stone2" and "FEVER" give 0). A resource name
// is not found among plants.
TEST(NameRegistryTest, NameLookups) {
    GNameRegistry registry;
    // got holds the answer computed when the table is built, and what labels a failing row.
    const struct {
        int got;
        int want;
        const char* what;
    } numbers[] = {
        {registry.GetTaskKind("Forage"), 2, "Forage"},
        {registry.GetTaskKind("forage"), 2, "forage"},
        {registry.GetTaskKind("FAILURE"), 22, "FAILURE"},
        {registry.GetTaskKind("go_for_medicine"), 38, "go_for_medicine"},
        {registry.GetTaskKind("walk"), 0, "walk"},
        {registry.GetTaskKind(""), 0, "empty task"},
        {registry.GetResourceKind("Food"), 1, "Food"},
        {registry.GetResourceKind("food"), 0, "food"},
        {registry.GetResourceKind("Item"), 5, "Item"},
        {registry.GetItemKind("Stone 2"), 10, "Stone 2"},
        {registry.GetItemKind("Stone2"), 0, "Stone2"},
        {registry.GetItemKind("Wood"), 11, "Wood"},
        {registry.GetItemKind("stick"), 0, "stick"},
        {registry.GetPlantKind("Smallberry"), 3, "Smallberry"},
        {registry.GetPlantKind("Food"), 0, "Food as a plant"},
        {registry.GetDiseaseKind("Fever"), 4, "Fever"},
        {registry.GetDiseaseKind("Kopox"), 3, "Kopox"},
        {registry.GetDiseaseKind("FEVER"), 0, "FEVER"},
    };
    for (const auto& row : numbers)
        EXPECT_EQ(row.got, row.want) << row.what;

    // Kinds 19, 29, 35, 36, 0 and 39 have no name and read back as "none", while 21 and 22 share
    // "failure". Disease names and labels differ in case: kind 4 has the label "FEVER" but is
    // found only by "Fever".
    const struct {
        str got;
        const char* want;
    } names[] = {
        {registry.GetTaskName(21), "failure"},
        {registry.GetTaskName(22), "failure"},
        {registry.GetTaskName(19), "none"},
        {registry.GetTaskName(29), "none"},
        {registry.GetTaskName(35), "none"},
        {registry.GetTaskName(36), "none"},
        {registry.GetTaskName(0), "none"},
        {registry.GetTaskName(39), "none"},
        {registry.GetTaskName(14), "go_to_hospital"},
        {registry.GetItemName(7), "None"},
        {registry.GetItemName(8), "None"},
        {registry.GetItemName(10), "Stone 2"},
        {registry.GetDiseaseName(0), "None"},
        {registry.GetDiseaseName(5), "Ebolio"},
        {registry.GetDiseaseLabel(4), "FEVER"},
        {registry.GetDiseaseLabel(0), "None"},
        {registry.GetResourceName(3), "Build"},
        {registry.GetPlantName(2), "KonutRoot"},
    };
    // The expected text doubles as the row's label.
    for (const auto& row : names)
        EXPECT_EQ(row.got, str(row.want)) << row.want;
}

// Kinds 21 and 22 share the name "failure", and that name looks up to 22, so kind 21 is counted
// but left out of the round trip. Every other named kind must find itself again.
TEST(NameRegistryTest, EveryNamedTaskKindFindsItsNameBack) {
    GNameRegistry registry;
    int named = 0;
    for (int kind = 1; kind < GNameRegistry::kTaskKindCount; ++kind) {
        const str name = registry.GetTaskName(kind);
        if (name == str("none")) continue;
        ++named;
        if (kind != 21) {
            EXPECT_EQ(registry.GetTaskKind(name), kind) << name.c_str();
        }
    }
    // Named kinds from 1 to kTaskKindCount - 1, with 21 included.
    EXPECT_EQ(named, 34);
}

// Builds a creature prototype whose name and full name are both the argument, with the evolution
// steps copied in the order given.
std::unique_ptr<GCreatureData> CreatureNamed(const char* fullName,
                                        std::initializer_list<GEvolutionData> steps) {
    auto block = std::make_unique<GCreatureData>();
    block->name = fullName;
    block->fullName = fullName;
    block->evolutionDatas = steps;
    return block;
}

// An evolution step of the task kind leading to next, with only the first time slot set; the chain
// tests sum that slot.
GEvolutionData Step(int kind, const char* next, int time0) {
    GEvolutionData step;
    step.taskId = kind;
    step.nextFullName = next;
    step.time[0] = time0;
    return step;
}

// The chain of kind 2 starts at "BasicPuff", whose step takes 100 to "SkilledPuff". Its kind-2
// step (index 1) takes 200 to "ExpertPuff", which has no kind-2 step, so the total is 100 + 200 =
// 300. Each step on the chain gets the sum before it as startLevel (0, then 100) and the total as
// maxLevel.
TEST(NameRegistryTest, EvolutionChainSetsLevelsAndTotal) {
    GNameRegistry registry;
    registry.AddCreatureDefinition(CreatureNamed("BasicPuff", {Step(2, "SkilledPuff", 100)}));
    registry.AddCreatureDefinition(
        CreatureNamed("SkilledPuff", {Step(3, "Elsewhere", 7), Step(2, "ExpertPuff", 200)}));
    registry.AddCreatureDefinition(CreatureNamed("ExpertPuff", {Step(4, "GuruPuff", 50)}));
    registry.ComputeEvolutionTimes();

    const GEvolutionData& first = registry.FindCreatureDefinition("BasicPuff")->evolutionDatas[0];
    EXPECT_EQ(first.startLevel, 0);
    EXPECT_EQ(first.maxLevel, 300);
    const GEvolutionData& second =
        registry.FindCreatureDefinition("SkilledPuff")->evolutionDatas[1];
    EXPECT_EQ(second.startLevel, 100);
    EXPECT_EQ(second.maxLevel, 300);
    // A step of another kind is not on the chain.
    EXPECT_EQ(registry.FindCreatureDefinition("SkilledPuff")->evolutionDatas[0].maxLevel, 0);
    // Only kinds with a step in "BasicPuff" get a total. Kind 3 first appears in "SkilledPuff", so
    // its total stays 0, as do kinds outside the table such as 39 and -1.
    EXPECT_EQ(registry.GetEvolutionTotal(2), 300);
    EXPECT_EQ(registry.GetEvolutionTotal(3), 0);
    EXPECT_EQ(registry.GetEvolutionTotal(39), 0);
    EXPECT_EQ(registry.GetEvolutionTotal(-1), 0);
}

// A walk stops at a full name it has already visited or at one with no definition, and it keeps
// the sum reached so far.
TEST(NameRegistryTest, BrokenChainsAnswerTheSumSoFar) {
    {
        GNameRegistry registry;  // a cycle of two definitions
        registry.AddCreatureDefinition(CreatureNamed("BasicPuff", {Step(2, "A", 100)}));
        registry.AddCreatureDefinition(CreatureNamed("A", {Step(2, "B", 200)}));
        registry.AddCreatureDefinition(CreatureNamed("B", {Step(2, "A", 300)}));
        registry.ComputeEvolutionTimes();
        // Steps of 100, 200 and 300 sum to 600. The return to "A" ends the walk, so A's start
        // level stays 100 and B's is 100 + 200.
        EXPECT_EQ(registry.GetEvolutionTotal(2), 600);
        EXPECT_EQ(registry.FindCreatureDefinition("A")->evolutionDatas[0].startLevel, 100);
        EXPECT_EQ(registry.FindCreatureDefinition("B")->evolutionDatas[0].startLevel, 300);
    }
    {
        GNameRegistry registry;  // a chain back to where it started
        registry.AddCreatureDefinition(CreatureNamed("BasicPuff", {Step(2, "A", 100)}));
        registry.AddCreatureDefinition(CreatureNamed("A", {Step(2, "BasicPuff", 200)}));
        registry.ComputeEvolutionTimes();
        // The total is 100 + 200 = 300, and the return to "BasicPuff" does not rewrite its start
        // level of 0.
        EXPECT_EQ(registry.GetEvolutionTotal(2), 300);
        EXPECT_EQ(registry.FindCreatureDefinition("BasicPuff")->evolutionDatas[0].startLevel, 0);
    }
    {
        GNameRegistry registry;  // a next full name without a definition
        registry.AddCreatureDefinition(CreatureNamed("BasicPuff", {Step(5, "A", 100)}));
        registry.AddCreatureDefinition(CreatureNamed("A", {Step(5, "Nowhere", 40)}));
        registry.ComputeEvolutionTimes();
        // The total is 100 from "BasicPuff" plus 40 from "A"; "Nowhere" has no definition and ends
        // the walk.
        EXPECT_EQ(registry.GetEvolutionTotal(5), 140);
    }
    {
        GNameRegistry registry;  // no "BasicPuff": nothing is computed
        registry.AddCreatureDefinition(CreatureNamed("SkilledPuff", {Step(2, "A", 100)}));
        registry.ComputeEvolutionTimes();
        // Every kind, 0 included, keeps a total of 0.
        for (int kind = 0; kind < GNameRegistry::kTaskKindCount; ++kind) {
            EXPECT_EQ(registry.GetEvolutionTotal(kind), 0);
        }
        EXPECT_EQ(registry.FindCreatureDefinition("SkilledPuff")->evolutionDatas[0].maxLevel, 0);
    }
    {
        GNameRegistry registry;  // two steps of one kind: the later sets the total
        registry.AddCreatureDefinition(
            CreatureNamed("BasicPuff", {Step(2, "A", 100), Step(2, "Nowhere", 30)}));
        registry.AddCreatureDefinition(CreatureNamed("A", {Step(2, "Nowhere", 5)}));
        registry.ComputeEvolutionTimes();
        // The first step walks 100 + 5 = 105 and sets maxLevel 105 on its own step. The second
        // step walks 30 and, coming later, leaves 30 as the total of kind 2.
        EXPECT_EQ(registry.GetEvolutionTotal(2), 30);
        EXPECT_EQ(registry.FindCreatureDefinition("BasicPuff")->evolutionDatas[0].maxLevel, 105);
    }
    {
        GNameRegistry registry;  // times that would pass the 32-bit range stop at its end
        registry.AddCreatureDefinition(CreatureNamed("BasicPuff", {Step(2, "A", 2000000000)}));
        registry.AddCreatureDefinition(CreatureNamed("A", {Step(2, "Nowhere", 2000000000)}));
        registry.ComputeEvolutionTimes();
        // 2000000000 + 2000000000 would pass 2147483647, the largest int, so the total holds at
        // that value.
        EXPECT_EQ(registry.GetEvolutionTotal(2), 2147483647);
    }
}

// A second prototype under a held full name is refused and handed back unchanged, and the first
// stays in place. Full-name lookups match case. Creatures, locations and monsters are looked up
// apart, so "Hyena" stored as a monster is not found as a location.
TEST(NameRegistryTest, TheFirstPrototypeOfAFullNameStays) {
    GNameRegistry registry;
    auto first = CreatureNamed("BasicPuff", {});
    const GCreatureData* kept = first.get();
    EXPECT_EQ(registry.AddCreatureDefinition(std::move(first)), nullptr);
    auto second = CreatureNamed("BasicPuff", {Step(2, "A", 1)});
    const GCreatureData* handed = second.get();
    std::unique_ptr<GCreatureData> back = registry.AddCreatureDefinition(std::move(second));
    // The block returned is the very block passed in.
    EXPECT_EQ(back.get(), handed);
    EXPECT_EQ(registry.FindCreatureDefinition("BasicPuff"), kept);
    EXPECT_EQ(registry.FindCreatureDefinition("basicpuff"), nullptr);

    auto location = std::make_unique<GLocationData>();
    location->fullName = "Food bin";
    EXPECT_EQ(registry.AddLocationDefinition(std::move(location)), nullptr);
    auto monster = std::make_unique<GMonsterData>();
    monster->fullName = "Hyena";
    EXPECT_EQ(registry.AddMonsterDefinition(std::move(monster)), nullptr);
    auto again = std::make_unique<GMonsterData>();
    again->fullName = "Hyena";
    // A second "Hyena" is refused, just like a duplicate creature.
    EXPECT_NE(registry.AddMonsterDefinition(std::move(again)), nullptr);
    EXPECT_NE(registry.FindLocationDefinition("Food bin"), nullptr);
    EXPECT_NE(registry.FindMonsterDefinition("Hyena"), nullptr);
    EXPECT_EQ(registry.FindLocationDefinition("Hyena"), nullptr);
}

// Blocks that count their destructions, to see the registry free each prototype once.
template <typename Block>
class Counted : public Block {
public:
    // fullName is set in the body because it is a member of Block, not of Counted.
    Counted(const char* fullName, int* freed) : mFreed(freed) { this->fullName = fullName; }
    // The override means the count is kept even when the registry frees the block through its base
    // type.
    ~Counted() override { ++*mFreed; }

private:
    // The counter belongs to the test, which must outlive every block.
    int* mFreed;
};

// Four blocks are stored and one is refused. The refused block is the unnamed return value, freed
// at the end of its statement, so the count is 1 while the registry lives and 5 after it goes.
TEST(NameRegistryTest, DestructionFreesEveryPrototypeOnce) {
    int freed = 0;
    {
        GNameRegistry registry;
        registry.AddCreatureDefinition(
            std::make_unique<Counted<GCreatureData>>("BasicPuff", &freed));
        registry.AddCreatureDefinition(std::make_unique<Counted<GCreatureData>>("Zebra", &freed));
        registry.AddLocationDefinition(std::make_unique<Counted<GLocationData>>("Well", &freed));
        registry.AddMonsterDefinition(std::make_unique<Counted<GMonsterData>>("Hyena", &freed));
        // A block under a held name comes back, and its holder frees it.
        registry.AddLocationDefinition(std::make_unique<Counted<GLocationData>>("Well", &freed));
        // Only the refused "Well" is freed so far.
        EXPECT_EQ(freed, 1);
    }
    EXPECT_EQ(freed, 5);
}

// A registry cleared for another load: every prototype freed once, the totals gone, and a full
// name it held is stored afresh.
TEST(NameRegistryTest, ClearingFreesEveryPrototypeAndTheTotals) {
    // "BasicPuff" is a plain block, so only the three Counted blocks show in the count.
    int freed = 0;
    GNameRegistry registry;
    registry.AddCreatureDefinition(CreatureNamed("BasicPuff", {Step(2, "A", 100)}));
    registry.AddCreatureDefinition(std::make_unique<Counted<GCreatureData>>("A", &freed));
    registry.AddLocationDefinition(std::make_unique<Counted<GLocationData>>("Well", &freed));
    registry.AddMonsterDefinition(std::make_unique<Counted<GMonsterData>>("Hyena", &freed));
    registry.ComputeEvolutionTimes();
    ASSERT_EQ(registry.GetEvolutionTotal(2), 100);

    registry.ClearDefinitions();
    // Clearing frees the Counted creature, location and monster, giving 3.
    EXPECT_EQ(freed, 3);
    EXPECT_EQ(registry.FindCreatureDefinition("BasicPuff"), nullptr);
    EXPECT_EQ(registry.FindLocationDefinition("Well"), nullptr);
    EXPECT_EQ(registry.FindMonsterDefinition("Hyena"), nullptr);
    EXPECT_EQ(registry.GetEvolutionTotal(2), 0);
    // The fixed name tables still answer after the definitions are gone.
    EXPECT_EQ(registry.GetTaskKind("Forage"), 2);
    auto well = std::make_unique<GLocationData>();
    well->fullName = "Well";
    const GLocationData* stored = well.get();
    EXPECT_EQ(registry.AddLocationDefinition(std::move(well)), nullptr);
    EXPECT_EQ(registry.FindLocationDefinition("Well"), stored);
}

}  // namespace
