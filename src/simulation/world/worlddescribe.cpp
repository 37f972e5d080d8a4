// Describing a world object for the windows (objectdescription.h): creatures by what their
// current task is and where it leads, monsters by theirs, graves by their death. Places are
// described in worlddescribeplace.cpp. Describing changes nothing in the world.
#include <cstdint>
#include <iterator>

#include "simulation/nameprefix.h"
#include "simulation/params/localtext.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/world/world.h"
#include "simulation/world/worldpass.h"

namespace {

using worldpass::FullNameOf;

// The mode of monsters and graves, which have no gauge.
constexpr int kNoGaugeMode = 25;

// The product labels of a creature making an item (ItemInWork); 2 is the shovel or the
// fertilizer unloaded.
struct ProductLabel {
    int item;
    const char* label;
};
constexpr ProductLabel kProductLabels[] = {
    {1, "product_stick"}, {3, "product_hammer"}, {4, "product_tomahawk"}, {5, "product_fertilizer"},
    {6, "product_nail"},  {9, "product_stone"},  {10, "product_stone2"},  {11, "chop_wood"},
};
constexpr int kItemShovelOrFertilizer = 2;

// The ark parts a mover carries, by the number in its carrier's SpecialMessage.
const char* const kArkPartNames[] = {"Weird Wooden Things", "Odd Roof", "Wooden Beam",
                                     "Siding Slats"};

// Returns the task data's object, or null when there is no task or the task has no data.
GObject* DescribedTaskObject(const GScheduleTask* task) {
    const GTaskData* data = task != nullptr ? task->GetTaskData() : nullptr;
    return data != nullptr ? data->object : nullptr;
}

// Returns the task data's subject, or null when there is no task or no task data. It is read only
// for the passive doctor label, to name the subject.
GObject* TaskSubject(const GScheduleTask* task) {
    const GTaskData* data = task != nullptr ? task->GetTaskData() : nullptr;
    return data != nullptr ? data->subject : nullptr;
}

// Takes the text by value, so only a copy is lowercased and the caller's string keeps its case.
str Lower(str text) {
    text.ToLower();
    return text;
}

// Matches whole full names exactly, not prefixes. DescribeBuildWalk uses it to tell a walk that
// fetches material from a walk to the building site itself.
bool IsPile(const str& fullName) {
    return fullName == "Sticks Pile" || fullName == "Metal Pile" ||
           fullName == "Rock Oblings Pile" || fullName == "Rock Wedges Pile";
}

// A creature's evolution progress: the furthest of its counted steps in percent, 100 when no
// step counts. Devolving and steps without a level do not count; nor does a step that takes no
// time, which would divide by zero.
int32_t EvolutionProgress(const GCreatureData& data) {
    // Holds the best percent seen. For steps at 30 of 120 and 45 of 75, the percents are 25 and
    // 60, so the result is 60.
    int32_t progress = 0;
    bool counted = false;
    for (const GEvolutionData& step : data.evolutionDatas) {
        if (step.taskId == kTaskDevolve || step.maxLevel == 0 || step.time[0] == 0) continue;
        // Set even when the step's percent is 0, so a creature with only fresh counted steps gets
        // 0, not 100.
        counted = true;
        const uint32_t percent =
            static_cast<uint32_t>(step.timeSpent) * 100u / static_cast<uint32_t>(step.time[0]);
        if (static_cast<int32_t>(percent) > progress) progress = static_cast<int32_t>(percent);
    }
    // A creature with no steps, or with only devolving, levelless or zero-time steps, gets 100.
    return counted ? progress : 100;
}

}  // namespace

// Only creatures, monsters and graves carry a nickname. Null, locations and any other kind give an
// empty string.
str GWorld::NickNameOf(const GObject* object) {
    if (object == nullptr) return str();
    switch (object->GetKind()) {
        case GObject::kCreature:
            return static_cast<const GCreature*>(object)->GetNickName();
        case GObject::kMonster:
            return static_cast<const GMonster*>(object)->GetNickName();
        case GObject::kGrave:
            return static_cast<const GGrave*>(object)->GetNickName();
        default:
            return str();
    }
}

// A location's name is the one DescribeLocation settles on, so it follows the same event-dependent
// renaming the window shows. Every other kind falls back to its nickname.
str GWorld::DisplayNameOf(const GObject* object) const {
    if (object == nullptr) return str();
    if (object->GetKind() != GObject::kLocation) return NickNameOf(object);
    GObjectDescription description;
    DescribeLocation(*static_cast<const GLocation*>(object), description);
    return description.name;
}

// With nothing selected, mSelected is null and the description stays default-built.
GObjectDescription GWorld::DescribeSelected() const {
    return DescribeObject(mSelected);
}

// Every branch fills the caller's fresh description in place. Unknown kinds and null return it
// untouched.
GObjectDescription GWorld::DescribeObject(const GObject* object) const {
    GObjectDescription description;
    if (object == nullptr) return description;
    switch (object->GetKind()) {
        case GObject::kCreature:
            DescribeCreature(*static_cast<const GCreature*>(object), description);
            break;
        case GObject::kGrave: {
            const auto& grave = *static_cast<const GGrave*>(object);
            description.kind = GObject::kGrave;
            description.name = grave.GetNickName();
            description.deathText = grave.GetDeath();
            // Graves have no task and no gauge, so only the name, the death text and the no-gauge
            // mode are set.
            description.mode = kNoGaugeMode;
            break;
        }
        case GObject::kMonster:
            DescribeMonster(*static_cast<const GMonster*>(object), description);
            break;
        case GObject::kLocation:
            DescribeLocation(*static_cast<const GLocation*>(object), description);
            break;
        default:
            break;
    }
    return description;
}

void GWorld::DescribeCreature(const GCreature& creature, GObjectDescription& d) const {
    d.kind = GObject::kCreature;
    d.name = creature.GetNickName();
    d.itemName = mNames.GetItemName(creature.GetItemType());
    d.diseaseName = mNames.GetDiseaseName(creature.GetDisease());
    // Must follow the disease name, because the passive doctor label lowercases d.diseaseName into
    // its text.
    DescribeCreatureTask(creature, d);
    // The held creature shows no task label. Any task target set just above is kept.
    if (&creature == mHeld) d.taskLabel = str();
    const GCreatureData* data = creature.GetCreatureData();
    // Without creature data the health, level, mode and progress fields keep their default values.
    if (data == nullptr) return;
    d.value = data->currentHealth;
    d.maxValue = data->startHealth;
    d.level = data->level;
    d.levelNumber = data->level;
    // For creatures the mode field carries the age rather than a gauge mode.
    d.mode = static_cast<int32_t>(creature.GetAge());
    d.progress = EvolutionProgress(*data);
}

// Fills taskLabel, and sometimes taskTarget, from the current task. Only the general build case,
// celebrations, carried ark parts and some walks set a target.
void GWorld::DescribeCreatureTask(const GCreature& creature, GObjectDescription& d) const {
    const GScheduleTask* task = creature.GetTask();
    if (task == nullptr) {
        d.taskLabel = "waiting";
        return;
    }
    const int kind = task->GetKind();
    const GObject* object = DescribedTaskObject(task);
    switch (kind) {
        // Prefixes are tried in order, and the first that fits wins. Only a target that fits none
        // of them is named in taskTarget, by the name the player knows it by.
        case kTaskBuild: {
            const str target = FullNameOf(object);
            if (object == nullptr) {
                d.taskLabel = "build";
            } else if (BeginsWith(target, "Ark Materials")) {
                d.taskLabel = "gather_ark_materials";
            } else if (BeginsWith(target, "Pre Konut Bush")) {
                d.taskLabel = "using_fertilizer";
            } else if (BeginsWith(target, "PreFlower")) {
                d.taskLabel = "clearing_flower";
            } else if (BeginsWith(target, "Pre_")) {
                d.taskLabel = "building_clear";
            } else if (BeginsWith(target, "Ark Part Place") || BeginsWith(target, "Well") ||
                       target == "Konut Bush") {
                d.taskLabel = "digging";
            } else {
                d.taskLabel = "build";
                d.taskTarget = DisplayNameOf(object);
            }
            break;
        }
        // No object means research. An object other than the creature itself means it is the
        // doctor. An object equal to the creature means it is the patient, and the label is
        // formatted with the subject's nickname and the lowercased disease name.
        case kTaskDoctor:
            if (object == nullptr) {
                d.taskLabel = "research_cure";
            } else if (object != &creature) {
                d.taskLabel = "doctor";
            } else {
                d.taskLabel = FormatParams(GetLocalizedText("doctor_passive"), true,
                                           NickNameOf(TaskSubject(task)), Lower(d.diseaseName));
            }
            break;
        case kTaskFlakeOut: {
            const GCreatureData* data = creature.GetCreatureData();
            // Missing creature data counts as no patrol distance.
            const bool patrols = data != nullptr && data->patrolDistance > 0;
            // Both a patrol distance and a patrol center are needed for "patrol"; otherwise the
            // label is "flakeout".
            d.taskLabel = patrols && creature.HasPatrolCenter() ? "patrol" : "flakeout";
            break;
        }
        case kTaskProductItem:
            d.taskLabel = ProductLabelOf(creature.GetItemInWork(), object);
            break;
        case kTaskGoToTarget:
            // Walks are described by the task that led to them, not by the walk itself.
            DescribeWalk(creature, object, d);
            break;
        case kTaskCelebrate:
        case kTaskCelebrateVictory:
            d.taskLabel = "celebrate";
            // The target of a celebration is the creature's own nickname.
            d.taskTarget = creature.GetNickName();
            break;
        case kTaskSpecialFlakeOut:
            // A special flake-out shows its special message, lowercased, as the label.
            d.taskLabel = Lower(creature.GetSpecialMessage());
            break;
        case kTaskCarryArkPart: {
            d.taskLabel = "carry_ark_part";
            // The special message holds the part index as text. For example, "2" names "Wooden
            // Beam". A value outside 0 to 3 leaves the target unset.
            const int part = creature.GetSpecialMessage().ToInt();
            if (part >= 0 && part < static_cast<int>(std::size(kArkPartNames)))
                d.taskTarget = kArkPartNames[part];
            break;
        }
        default:
            // Kinds without their own rule use the name table's text.
            d.taskLabel = mNames.GetTaskName(kind);
            break;
    }
}

// Item 2 is told apart by the object's full name. An exact "Fertilizer" means unloading
// fertilizer; any other object, or none, means a shovel. Other items are looked up in
// kProductLabels, and an unlisted item falls back to the product task's table name.
str GWorld::ProductLabelOf(int item, const GObject* object) const {
    if (item == kItemShovelOrFertilizer)
        return object != nullptr && object->GetFullName() == "Fertilizer" ? "unload_fertilizer"
                                                                          : "product_shovel";
    for (const ProductLabel& product : kProductLabels)
        if (product.item == item) return product.label;
    return mNames.GetTaskName(kTaskProductItem);
}

void GWorld::DescribeWalk(const GCreature& creature, const GObject* object,
                          GObjectDescription& d) const {
    // The last task decides most of the label. Its table name is used for the generic "go_" and
    // "go_from_" labels.
    const int last = creature.GetLastTask();
    const str lastName = mNames.GetTaskName(last);
    // Special flake-outs and celebrations are checked before GetGoThere, so they win whichever way
    // the creature walks.
    if (last == kTaskSpecialFlakeOut) {
        d.taskLabel = mNames.GetTaskName(kTaskFlakeOut);
    } else if (last == kTaskCelebrate) {
        d.taskLabel = "go_celebrate";
    } else if (creature.GetGoThere()) {
        if (last == kTaskDefend) {
            d.taskLabel = "go_defend";
            const GObject* monster = creature.GetBeforeTarget(kTaskDefend);
            if (monster != nullptr && monster->GetKind() == GObject::kMonster)
                d.taskTarget = NickNameOf(monster);
        } else if (last == kTaskBuild) {
            DescribeBuildWalk(creature, object, d);
        } else if (IsPlace(object, kFoodBin)) {
            d.taskLabel = "go_to_food_bin";
        } else if (IsPlace(object, kWaterTank)) {
            d.taskLabel = "go_to_water_tank";
        } else if (last == kTaskDoctor) {
            if (IsPlace(object, kHospital)) {
                // At the hospital, a creature with no prescriptions goes to research, and one with
                // prescriptions researches the cure.
                d.taskLabel = creature.GetPrescriptions().empty() ? "go_research" : "research_cure";
            } else {
                // The label goes where the target would stand.
                d.taskTarget = "go_doctor";
            }
        } else {
            // Builds the label from the last task's table name, e.g. "go_" followed by that name.
            d.taskLabel = str("go_") + lastName;
        }
    } else if (last == kTaskForage || IsPlace(object, kFoodBin)) {
        d.taskLabel = "go_to_food_bin";
    } else if (last == kTaskGatherWater || IsPlace(object, kWaterTank)) {
        d.taskLabel = "go_to_water_tank";
    } else if (BeginsWith(FullNameOf(object), "Ark Part")) {
        d.taskLabel = "go_build";
        // An ark part is named by its definition's name, not by DisplayNameOf.
        d.taskTarget = object->GetData()->name;
    } else if (BeginsWith(FullNameOf(object), "Ark Materials")) {
        d.taskLabel = "gather_ark_materials";
    } else {
        // Any other walk is described as coming from the last task.
        d.taskLabel = str("go_from_") + lastName;
    }
}

// Starts from a generic "go_" build label with an empty target, so callers can override both. A
// null target leaves the target empty. A well is named with "the " in front and labelled as
// digging.
void GWorld::DescribeBuildTarget(const GObject* target, GObjectDescription& d) const {
    d.taskLabel = str("go_") + mNames.GetTaskName(kTaskBuild);
    d.taskTarget = str();
    if (target == nullptr) return;
    const bool well = BeginsWith(target->GetFullName(), "Well");
    d.taskTarget = well ? str("the ") + DisplayNameOf(target) : DisplayNameOf(target);
    if (well) d.taskLabel = "digging";
}

void GWorld::DescribeBuildWalk(const GCreature& creature, const GObject* object,
                               GObjectDescription& d) const {
    // The default label and target are set first. The checks below replace them only for trees and
    // ark materials, piles and "Pre_" sites.
    DescribeBuildTarget(object, d);
    const str target = FullNameOf(object);
    if (target == "Tree" || BeginsWith(target, "Ark Materials")) {
        d.taskLabel = "gather_ark_materials";
        return;
    }
    if (IsPile(target)) {
        // On the way to fetch material: the place it is for says what the walk is.
        const GObject* site = creature.GetBeforeTarget(kTaskBuild);
        if (site == nullptr) {
            d.taskLabel = "str_go_for_materials";
            d.taskTarget = str();
            return;
        }
        // The site replaces the pile as the described target, so the label names where the
        // material goes.
        DescribeBuildTarget(site, d);
        const GCreatureData* data = creature.GetCreatureData();
        // Only an Elephant fetching for the fertilizer place shows "product_shovel". Other
        // creatures keep the site's build label.
        if (IsPlace(site, kFertilizer) && data != nullptr && data->name == "Elephant") {
            d.taskLabel = "product_shovel";
            d.taskTarget = str();
        } else if (BeginsWith(site->GetFullName(), "Pre_")) {
            d.taskLabel = "building_clear";
            d.taskTarget = str();
        }
        return;
    }
    if (BeginsWith(target, "Pre_")) {
        d.taskLabel = "building_clear";
        d.taskTarget = str();
    }
}

// Monster labels all start with "hyena_" and are lowercased at the end, so "hyena_Waiting" becomes
// "hyena_waiting", and table names mixed in lose their case too.
void GWorld::DescribeMonster(const GMonster& monster, GObjectDescription& d) const {
    d.kind = GObject::kMonster;
    d.name = monster.GetNickName();
    d.mode = kNoGaugeMode;
    const GScheduleTask* task = monster.GetTask();
    // kTaskNone is only a placeholder, because the null task is handled in the first branch.
    const int kind = task != nullptr ? task->GetKind() : kTaskNone;
    if (task == nullptr) {
        d.taskLabel = "hyena_Waiting";
    } else if (kind == kTaskForage) {
        d.taskLabel = "hyena_eating";
    } else if (kind == kTaskBuild) {
        d.taskLabel = "hyena_build";
        d.taskTarget = DisplayNameOf(DescribedTaskObject(task));
    } else if (kind == kTaskGoToTarget) {
        const int last = monster.GetLastTask();
        if (last == kTaskDefend) {
            d.taskLabel = "hyena_go_defend";
            // The target of a defence walk, or of running away, is the attacker's nickname. A null
            // attacker gives an empty target.
            d.taskTarget = NickNameOf(monster.GetAttacker());
        } else if (last == kTaskForage) {
            d.taskLabel = "hyena_go_for_food";
        } else {
            d.taskLabel = str("hyena_go_") + mNames.GetTaskName(last);
        }
    } else if (kind == kTaskRunAway) {
        d.taskLabel = "hyena_runaway";
        d.taskTarget = NickNameOf(monster.GetAttacker());
    } else {
        d.taskLabel = str("hyena_") + mNames.GetTaskName(kind);
    }
    d.taskLabel.ToLower();
}
