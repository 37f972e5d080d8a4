// The creature's saved element: a creature with every container filled saves to a fixed text,
// loads into a fresh registry that holds the objects it names, and saves again to the same text;
// references of the wrong kind, kinds and diseases out of range, and the values the load reads
// specially.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/xml/xmlnode.h"
#include "recordingworld.h"
#include "simulation/creature.h"
#include "simulation/data/savedvalues.h"
#include "simulation/location.h"
#include "simulation/schedule/loadidregistry.h"
#include "simulation/schedule/saveidregistry.h"
#include "simulation/taskkind.h"

namespace {

using simtest::CreatureBlock;
using simtest::MakePlace;

// The creature of FilledCreature as saved, its "Data" element left out (the block's own test
// covers it).
constexpr const char* kGolden = R"(<Creature
    id="4"
    TaskID=""
    NickName="Mo"
    BirthDate="120"
    Age="127500"
    DeathAge="77"
    Hunger="12"
    Thirst="34"
    BreedAllowed="1"
    DefendAllowed="0"
    SpecialMessage="2">
    <Items
        item_type="3"
        old_item="6"
        item_special="1"
        before_repair_item="4"
        item_in_work="11">
    </Items>
    <LastTasks
        LastTarget_AfterTarget="2"
        LastTarget_BeforeTarget="1"
        LastTask="2"
        GoThere="0">
    </LastTasks>
    <OverrideTask
        OverrideTask="4"
        OverrideProb="75"
        OverrideTarget="3">
    </OverrideTask>
    <TasksMemory>
        <Task
            id="2"
            AfterTarget="2"
            BeforeTarget="1">
        </Task>
        <Task
            id="5"
            BeforeTarget="3">
        </Task>
    </TasksMemory>
    <Resources>
        <Resource
            type="1"
            value="40">
        </Resource>
        <Resource
            type="3"
            value="-2">
        </Resource>
    </Resources>
    <Disease
        Disease="3"
        DiseaseToHeal="2">
        <Prescription
            Type="1"
            Collected="1">
        </Prescription>
        <Prescription
            Type="3"
            Collected="0">
        </Prescription>
    </Disease>
    <ExcludedTasks>
        <ExcludedTask
            id="8">
        </ExcludedTask>
        <ExcludedTask
            id="1">
        </ExcludedTask>
    </ExcludedTasks>
    <ValidBuildTargets>
        <ValidBuildTarget
            t="1">
        </ValidBuildTarget>
        <ValidBuildTarget
            t="2">
        </ValidBuildTarget>
    </ValidBuildTargets>
    <EvolutionMemory>
        <Evolution
            full_name="BasicGiraffe"
            name="Giraffe"
            level="2">
        </Evolution>
    </EvolutionMemory>
</Creature>
)";

// Two places, a creature and the creature under test, with ids 1 to 4 in that order.
struct Objects {
    // patient gets its data block here, but the creature under test gets none until Fill, so a
    // fresh Objects holds an empty creature to load into.
    Objects() {
        field = MakePlace("Field");
        bin = MakePlace("Food bin");
        patient = std::make_unique<GCreature>();
        patient->SetData(CreatureBlock("Puff"));
        creature = std::make_unique<GCreature>();
    }
    std::unique_ptr<GLocation> field;
    std::unique_ptr<GLocation> bin;
    std::unique_ptr<GCreature> patient;
    std::unique_ptr<GCreature> creature;
};

void Fill(Objects& o) {
    GCreature& c = *o.creature;
    c.SetData(CreatureBlock("Puff"));
    c.SetNickName("Mo");
    c.SetBirthDate(120);
    // Age is saved scaled by 10000: 12.75 becomes "127500".
    c.SetAge(12.75f);
    c.SetDeathAge(77);
    c.SetHunger(12);
    c.SetThirst(34);
    c.SetOverrideTask(kTaskBuild);
    c.SetOverrideTarget(o.patient.get());
    c.SetOverrideProb(75);
    c.SetBreedAllowed(true);
    c.SetDefendAllowed(false);
    c.SetSpecialMessage("2");
    c.SetItemType(3);
    c.SetOldItem(6);
    c.SetItemSpecial(true);
    c.SetBeforeRepairItem(4);
    c.SetItemInWork(11);
    // The doctor memory has no after-target, so its Task element carries only BeforeTarget; null
    // references are left out of the text.
    c.RememberTaskTargets(kTaskDoctor, o.patient.get(), nullptr);
    // Doctor is remembered first, yet the saved memory lists the forage task (id 2) before the
    // doctor task (id 5).
    c.RememberTaskTargets(kTaskForage, o.field.get(), o.bin.get());
    c.SetLastTask(kTaskForage);
    c.SetLastTargets(o.field.get(), o.bin.get());
    c.SetGoThere(false);
    // Resources are set as type 3 then type 1, yet the golden text lists type 1 first; the
    // negative value -2 is kept as is.
    c.SetResource(3, -2);
    c.SetResource(1, 40);
    c.SetDisease(3);
    c.SetDiseaseToHeal(2);
    c.GetPrescriptions() = {{1, true}, {3, false}};
    // Excluded tasks keep the order they were added in: 8, then 1.
    c.ExcludeTask(8);
    c.ExcludeTask(1);
    c.AppendValidBuildTarget(o.field.get());
    // The null entry is skipped when saving, so the text holds t="1" and t="2" only.
    c.AppendValidBuildTarget(nullptr);
    c.AppendValidBuildTarget(o.bin.get());
    c.GetEvolutionMemory().push_back({"Giraffe", "BasicGiraffe", 2});
}

// The creature's element saved after the other three, without its "Data".
std::string SaveCreature(Objects& o) {
    // GetId hands out ids in call order, 1 to 3, so the creature saved next gets id 4, as the
    // golden text shows.
    SaveIdRegistry ids;
    for (const GObject* object :
         {static_cast<const GObject*>(o.field.get()), static_cast<const GObject*>(o.bin.get()),
          static_cast<const GObject*>(o.patient.get())})
        ids.GetId(object);
    TXmlNode element("Creature");
    o.creature->Save(&element, ids);
    element.RemoveChild(element.FindChild("Data"));
    // Copied into a std::string through c_str, so the test compares plain strings.
    return element.ToString().c_str();
}

// Loads the element into the fourth of a fresh set of objects, entered under ids 1 to 4 (or as
// the test's maker says).
void LoadCreature(const std::string& text, Objects& o) {
    TXmlNode root;
    root.ParseString(text.c_str());
    // The parsed root wraps the text, and the creature element is its first child.
    TXmlNode* element = root.GetChildren().front();
    TXmlNode holder("Objects");
    LoadIdRegistry ids;
    // The registry takes ownership of the three objects under the ids the text uses, so Load can
    // resolve references to them. The creature being loaded is not registered.
    ids.AddObject(1, std::move(o.field), element);
    ids.AddObject(2, std::move(o.bin), element);
    ids.AddObject(3, std::move(o.patient), element);
    o.creature->Load(element, ids);
    // After loading, ownership goes back to Objects, so the loaded creature's references can be
    // compared with loaded.field, loaded.bin and loaded.patient.
    o.field.reset(static_cast<GLocation*>(ids.ClaimObject(1).release()));
    o.bin.reset(static_cast<GLocation*>(ids.ClaimObject(2).release()));
    o.patient.reset(static_cast<GCreature*>(ids.ClaimObject(3).release()));
}

TEST(CreatureSaveTest, FilledCreatureRoundTrips) {
    Objects saved;
    Fill(saved);
    const std::string text = SaveCreature(saved);
    EXPECT_EQ(text, kGolden);

    Objects loaded;
    // The loaded objects are new ones at other addresses, so matching references proves they were
    // resolved through the ids, not copied.
    LoadCreature(text, loaded);
    const GCreature& c = *loaded.creature;
    EXPECT_FLOAT_EQ(c.GetAge(), 12.75f);
    EXPECT_FALSE(c.GetGoThere());
    EXPECT_EQ(c.GetItemInWork(), 11);
    EXPECT_EQ(c.GetOverrideTarget(), loaded.patient.get());
    EXPECT_EQ(c.GetBeforeTarget(kTaskForage), loaded.field.get());
    EXPECT_EQ(c.GetLastAfterTarget(), loaded.bin.get());
    EXPECT_EQ(c.GetValidBuildTargets().size(), 2u);  // the null entry was not saved
    // Saving the loaded creature with the same id order gives back the same text, so nothing read
    // was lost or changed.
    EXPECT_EQ(SaveCreature(loaded), text);
}

TEST(CreatureSaveTest, SavedValuesReadSafely) {
    const struct {
        const char* row;
        const char* element;
        std::function<void(const GCreature&, const Objects&)> check;
    } rows[] = {
        {"a place where a creature is expected is a reference all the same, but a creature "
         "is no build place",
         "<Creature><ValidBuildTargets><ValidBuildTarget t=\"3\"/><ValidBuildTarget t=\"99\"/>"
         "<ValidBuildTarget t=\"1\"/></ValidBuildTargets></Creature>",
         [](const GCreature& c, const Objects& o) {
             // t="3" names the patient, a creature: it still takes a slot, but as null. The
             // unknown id 99 also gives null. IsValidBuildTarget still rejects null.
             ASSERT_EQ(c.GetValidBuildTargets().size(), 3u);
             EXPECT_EQ(c.GetValidBuildTargets()[0], nullptr);
             EXPECT_EQ(c.GetValidBuildTargets()[1], nullptr);
             EXPECT_EQ(c.GetValidBuildTargets()[2], o.field.get());
             EXPECT_FALSE(c.IsValidBuildTarget(nullptr));
         }},
        {"kinds and diseases out of range read 0",
         "<Creature><LastTasks LastTask=\"39\" GoThere=\"7\"/><OverrideTask OverrideTask=\"-1\"/>"
         "<TasksMemory><Task id=\"40\" BeforeTarget=\"1\"/><Task id=\"3\"/></TasksMemory>"
         "<ExcludedTasks><ExcludedTask id=\"99\"/><ExcludedTask id=\"6\"/></ExcludedTasks>"
         "<Disease Disease=\"6\" DiseaseToHeal=\"-1\"/></Creature>",
         [](const GCreature& c, const Objects&) {
             // LastTask 39 reads 0, while GoThere="7" reads true, unlike the flags of the next
             // row.
             EXPECT_EQ(c.GetLastTask(), 0);
             EXPECT_TRUE(c.GetGoThere());
             EXPECT_EQ(c.GetOverrideTask(), 0);
             // Task 40 is dropped with its target and task 3 is kept without targets; excluded 99
             // is dropped and 6 kept. Disease 6 and DiseaseToHeal -1 both read 0.
             EXPECT_EQ(c.GetTasksMemory().size(), 1u);
             EXPECT_EQ(c.GetTasksMemory().count(3), 1u);
             EXPECT_EQ(c.GetExcludedTasks(), std::vector<int>{6});
             EXPECT_EQ(c.GetDisease(), 0);
             EXPECT_EQ(c.GetDiseaseToHeal(), 0);
         }},
        {"flags true only for 1, references of other ids none",
         "<Creature BreedAllowed=\"2\" Age=\"abc\"><Items item_special=\"2\"/>"
         "<LastTasks LastTarget_BeforeTarget=\"77\"/><Disease><Prescription Type=\"1\" "
         "Collected=\"2\"/></Disease></Creature>",
         [](const GCreature& c, const Objects&) {
             EXPECT_TRUE(c.IsBreedAllowed());
             // item_special="2" and Collected="2" read false, the unknown reference 77 reads null,
             // and the unparsable Age "abc" reads 0.
             EXPECT_FALSE(c.IsItemSpecial());
             EXPECT_EQ(c.GetLastBeforeTarget(), nullptr);
             EXPECT_FALSE(c.GetGoThere());
             EXPECT_EQ(c.GetAge(), 0.0f);
             ASSERT_EQ(c.GetPrescriptions().size(), 1u);
             EXPECT_FALSE(c.GetPrescriptions()[0].collected);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        Objects o;
        Fill(o);  // what was there before goes
        LoadCreature(row.element, o);
        row.check(*o.creature, o);
        // Fill set a nickname and an evolution memory, but neither is in these elements, and both
        // come back empty, so loading replaces old values rather than merging.
        EXPECT_EQ(o.creature->GetNickName(), str(""));
        EXPECT_EQ(o.creature->GetEvolutionMemory().size(), 0u);
    }
}

}  // namespace
