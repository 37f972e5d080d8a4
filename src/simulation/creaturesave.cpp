// The creature's saved element, after GObject's "TaskID" and "Data": its own attributes, then
// the children "Items", "LastTasks", "OverrideTask", "TasksMemory", "Resources", "Disease",
// "ExcludedTasks", "ValidBuildTargets" and "EvolutionMemory". Object references are save ids of
// the one save's registry and are read back through the world's load registry (objects only).
//
// A save is untrusted: numbers go through the saturating readers; a task kind outside 0 to 38 or
// a disease outside 0 to 5 reads as 0 (a memory entry or excluded kind of such a kind is
// skipped), as they index counters and fixed tables; a build place that does not resolve to a
// location stays as a null entry. HealthPercentsToStop is in no saved form.
#include <memory>

#include "foundation/xml/xmlnode.h"
#include "simulation/creature.h"
#include "simulation/data/savedvalues.h"
#include "simulation/location.h"
#include "simulation/schedule/loadidregistry.h"
#include "simulation/schedule/saveidregistry.h"
#include "simulation/taskkind.h"

namespace {

// The highest disease number.
constexpr int kLastDisease = 5;

// Flags are written as 1 or 0. Load treats item_special and Collected as true only for exactly 1,
// and the other flags for any nonzero value.
void SetBool(TXmlNode* node, const char* name, bool value) {
    node->SetAttributeInt(name, value ? 1 : 0);
}

// Only a set reference is written.
void SetReference(TXmlNode* node, const char* name, const GObject* object, SaveIdRegistry& ids) {
    if (object != nullptr) node->SetAttributeInt(name, ids.GetId(object));
}

// A missing attribute gives null without asking the registry. Otherwise the saved id is looked up
// in the load registry.
GObject* ReadReference(const TXmlNode* node, const char* name, const LoadIdRegistry& ids) {
    if (!IsGiven(node, name)) return nullptr;
    return ids.FindObject(ReadIntAttribute(node, name));
}

// A number that is not a task kind collapses to kTaskNone.
int ReadTaskKind(const TXmlNode* node, const char* name) {
    const int kind = ReadIntAttribute(node, name);
    return IsTaskKind(kind) ? kind : kTaskNone;
}

// For example, 7 or -1 read as 0, while 0 to 5 are kept.
int ReadDisease(const TXmlNode* node, const char* name) {
    const int disease = ReadIntAttribute(node, name);
    return disease >= 0 && disease <= kLastDisease ? disease : 0;
}

}  // namespace

// The base object is written first, then the creature's attributes, then its nine children. Load
// finds each child by name.
void GCreature::Save(TXmlNode* node, SaveIdRegistry& ids) const {
    GObject::Save(node, ids);
    node->SetAttribute("NickName", mNickName);
    node->SetAttributeInt("BirthDate", mBirthDate);
    // Written and read with the same kSavedAgeFactor, so the two calls must change together.
    WriteFloatAttribute(node, "Age", mAge, kSavedAgeFactor);
    node->SetAttributeInt("DeathAge", mDeathAge);
    node->SetAttributeInt("Hunger", mHunger);
    node->SetAttributeInt("Thirst", mThirst);
    SetBool(node, "BreedAllowed", mBreedAllowed);
    SetBool(node, "DefendAllowed", mDefendAllowed);
    node->SetAttribute("SpecialMessage", mSpecialMessage);

    TXmlNode* items = node->AddChild("Items");
    items->SetAttributeInt("item_type", mItemType);
    items->SetAttributeInt("old_item", mOldItem);
    SetBool(items, "item_special", mItemSpecial);
    items->SetAttributeInt("before_repair_item", mBeforeRepairItem);
    // Without it a creature saved while making a tool would finish with empty hands.
    items->SetAttributeInt("item_in_work", mItemInWork);

    TXmlNode* last = node->AddChild("LastTasks");
    SetReference(last, "LastTarget_AfterTarget", mLastAfterTarget, ids);
    SetReference(last, "LastTarget_BeforeTarget", mLastBeforeTarget, ids);
    last->SetAttributeInt("LastTask", mLastTask);
    SetBool(last, "GoThere", mGoThere);

    TXmlNode* override = node->AddChild("OverrideTask");
    override->SetAttributeInt("OverrideTask", mOverrideTask);
    override->SetAttributeInt("OverrideProb", mOverrideProb);
    SetReference(override, "OverrideTarget", mOverrideTarget, ids);

    TXmlNode* memory = node->AddChild("TasksMemory");
    // There is one Task child per memory entry, keyed by kind. A null target writes no attribute,
    // and Load reads that back as null.
    for (const auto& [kind, targets] : mTasksMemory) {
        TXmlNode* task = memory->AddChild("Task");
        task->SetAttributeInt("id", kind);
        SetReference(task, "AfterTarget", targets.after, ids);
        SetReference(task, "BeforeTarget", targets.before, ids);
    }

    TXmlNode* resources = node->AddChild("Resources");
    for (const auto& [type, value] : mResources) {
        TXmlNode* resource = resources->AddChild("Resource");
        resource->SetAttributeInt("type", type);
        resource->SetAttributeInt("value", value);
    }

    TXmlNode* disease = node->AddChild("Disease");
    disease->SetAttributeInt("Disease", mDisease);
    disease->SetAttributeInt("DiseaseToHeal", mDiseaseToHeal);
    for (const GPrescription& prescription : mPrescriptions) {
        TXmlNode* child = disease->AddChild("Prescription");
        child->SetAttributeInt("Type", prescription.type);
        SetBool(child, "Collected", prescription.collected);
    }

    // Excluded kinds are written in list order, duplicates included.
    TXmlNode* excluded = node->AddChild("ExcludedTasks");
    for (int kind : mExcludedTasks)
        excluded->AddChild("ExcludedTask")->SetAttributeInt("id", kind);

    TXmlNode* places = node->AddChild("ValidBuildTargets");
    // Null places are dropped on save, so a list holding nulls comes back shorter. The order of
    // the rest is kept.
    for (const GLocation* place : mValidBuildTargets) {
        if (place != nullptr)
            places->AddChild("ValidBuildTarget")->SetAttributeInt("t", ids.GetId(place));
    }

    TXmlNode* evolution = node->AddChild("EvolutionMemory");
    for (const GEvolutionMemory& entry : mEvolutionMemory) {
        TXmlNode* child = evolution->AddChild("Evolution");
        child->SetAttribute("full_name", entry.fullName);
        child->SetAttribute("name", entry.name);
        child->SetAttributeInt("level", entry.level);
    }
}

void GCreature::Load(TXmlNode* node, LoadIdRegistry& ids) {
    // The creature data block is replaced by a fresh one before the base object is read, so
    // nothing from the data held before the load survives it.
    SetData(std::make_unique<GCreatureData>());
    GObject::Load(node, ids);
    mNickName = node->GetAttribute("NickName");
    mBirthDate = ReadIntAttribute(node, "BirthDate");
    mAge = ReadFloatAttribute(node, "Age", kSavedAgeFactor);
    mDeathAge = ReadIntAttribute(node, "DeathAge");
    mHunger = ReadIntAttribute(node, "Hunger");
    mThirst = ReadIntAttribute(node, "Thirst");
    mBreedAllowed = ReadIntAttribute(node, "BreedAllowed") != 0;
    mDefendAllowed = ReadIntAttribute(node, "DefendAllowed") != 0;
    mSpecialMessage = node->GetAttribute("SpecialMessage");

    // Each group is reset to its empty value before its child is looked up. A save lacking that
    // child therefore loads as empty instead of keeping the creature's earlier state.
    mItemType = mOldItem = mBeforeRepairItem = mItemInWork = 0;
    mItemSpecial = false;
    if (const TXmlNode* items = node->FindChild("Items")) {
        mItemType = ReadIntAttribute(items, "item_type");
        mOldItem = ReadIntAttribute(items, "old_item");
        // Only exactly 1 makes the item special, while the other flags accept any nonzero value.
        mItemSpecial = ReadIntAttribute(items, "item_special") == 1;
        mBeforeRepairItem = ReadIntAttribute(items, "before_repair_item");
        mItemInWork = ReadIntAttribute(items, "item_in_work");
    }

    mLastAfterTarget = mLastBeforeTarget = nullptr;
    mLastTask = kTaskNone;
    mGoThere = false;
    if (const TXmlNode* last = node->FindChild("LastTasks")) {
        mLastAfterTarget = ReadReference(last, "LastTarget_AfterTarget", ids);
        mLastBeforeTarget = ReadReference(last, "LastTarget_BeforeTarget", ids);
        mLastTask = ReadTaskKind(last, "LastTask");
        mGoThere = ReadIntAttribute(last, "GoThere") != 0;
    }

    mOverrideTask = kTaskNone;
    mOverrideProb = 0;
    mOverrideTarget = nullptr;
    if (const TXmlNode* override = node->FindChild("OverrideTask")) {
        mOverrideTask = ReadTaskKind(override, "OverrideTask");
        // The probability, resource values and evolution levels are read through the short reader.
        mOverrideProb = ReadShortAttribute(override, "OverrideProb");
        mOverrideTarget = ReadReference(override, "OverrideTarget", ids);
    }

    mTasksMemory.clear();
    if (const TXmlNode* memory = node->FindChild("TasksMemory")) {
        for (const TXmlNode* task : memory->GetChildren()) {
            // A kind that is not a task kind is skipped. When an id repeats, the later entry
            // overwrites the earlier one.
            if (!IsTaskKind(ReadIntAttribute(task, "id"))) continue;
            mTasksMemory[ReadIntAttribute(task, "id")] = {ReadReference(task, "BeforeTarget", ids),
                                                          ReadReference(task, "AfterTarget", ids)};
        }
    }

    mResources.clear();
    if (const TXmlNode* resources = node->FindChild("Resources")) {
        // Resource types are not range-checked, and a repeated type keeps the last value.
        for (const TXmlNode* resource : resources->GetChildren())
            mResources[ReadIntAttribute(resource, "type")] = ReadShortAttribute(resource, "value");
    }

    mDisease = mDiseaseToHeal = 0;
    mPrescriptions.clear();
    if (const TXmlNode* disease = node->FindChild("Disease")) {
        mDisease = ReadDisease(disease, "Disease");
        mDiseaseToHeal = ReadDisease(disease, "DiseaseToHeal");
        for (const TXmlNode* child : disease->GetChildren()) {
            // Only children named Prescription are read. Their types are not range-checked.
            if (child->GetName() != "Prescription") continue;
            mPrescriptions.push_back(
                {ReadIntAttribute(child, "Type"), ReadIntAttribute(child, "Collected") == 1});
        }
    }

    mExcludedTasks.clear();
    if (const TXmlNode* excluded = node->FindChild("ExcludedTasks")) {
        for (const TXmlNode* child : excluded->GetChildren()) {
            const int kind = ReadIntAttribute(child, "id");
            if (IsTaskKind(kind)) mExcludedTasks.push_back(kind);
        }
    }

    mValidBuildTargets.clear();
    if (const TXmlNode* places = node->FindChild("ValidBuildTargets")) {
        // Child names are not checked here: every child becomes an entry, as with the memory,
        // resource, excluded-task and evolution lists.
        for (const TXmlNode* child : places->GetChildren())
            mValidBuildTargets.push_back(AsLocation(ReadReference(child, "t", ids)));
    }

    mEvolutionMemory.clear();
    if (const TXmlNode* evolution = node->FindChild("EvolutionMemory")) {
        for (const TXmlNode* child : evolution->GetChildren()) {
            GEvolutionMemory entry;
            entry.fullName = child->GetAttribute("full_name");
            entry.name = child->GetAttribute("name");
            entry.level = ReadShortAttribute(child, "level");
            mEvolutionMemory.push_back(entry);
        }
    }
}
