// What finished work gives a creature: the experience of a task, the success roll, the cost of a
// failure, experience on the evolution steps (and the change of form it brings), and the general
// completion of work: foraging and gathering water, building with its progress and tool wear,
// research, defending, and the walk on to where the result goes.
//
// Numbers come from definition files and saves: sums saturate, products are taken in 64 bits,
// and an experience below 0 counts as 0.
#include <algorithm>
#include <cstdint>

#include "foundation/random.h"
#include "gv/gvobject.h"
#include "simulation/creature.h"
#include "simulation/data/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/location.h"
#include "simulation/monster.h"
#include "simulation/nameprefix.h"
#include "simulation/objectlistener.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/schedule/taskdata.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldlocation.h"
#include "simulation/world/worldpass.h"

namespace {

// Global events: a doctor's work may fail; research of a type-2 component is done; the hospital
// is mostly built.
constexpr int kEventDoctorMayFail = 55;
constexpr int kEventResearchDone = 18;
constexpr int kEventHospitalRising = 42;
// The progress a place holds at while work remains.
constexpr float kProgressHold = 0.95f;

// Places whose building always succeeds.
bool AlwaysBuilds(const str& fullName) {
    return fullName == "Fertilizer" || fullName == "Konut Bush" || fullName == "Pre Konut Bush 2" ||
           fullName == "PreFlower" || BeginsWith(fullName, "Ark Part Place");
}

// Null when there is no task or the task carries no data, so callers check the result before use.
GObject* WorkTaskObject(const GScheduleTask* task) {
    const GTaskData* data = task != nullptr ? task->GetTaskData() : nullptr;
    return data != nullptr ? data->object : nullptr;
}

// The building work left and its total over the place's build records.
struct Work {
    int64_t remaining = 0;
    int64_t total = 0;
};

// Only build records count; other resources of the place are left out. Sums run in 64 bits.
// Example: build records holding 3 and 5 out of maxima 10 and 10 give remaining 8 and total 20.
Work WorkOf(const GLocationData& data) {
    Work work;
    for (const GResourceRecord& record : data.resources) {
        if (record.type != kResourceBuild) continue;
        work.remaining += record.quantity;
        work.total += record.maxQuantity;
    }
    return work;
}

// The place's build progress with its adjustments by name. Without any building work the
// progress is the end level.
float ProgressOf(const GLocationData& data) {
    const Work work = WorkOf(data);
    const float from = data.animatorStartLevel;
    const float to = data.animatorEndLevel;
    float f = to;
    // The zero check keeps the division from running; the share done moves the level linearly from
    // start to end. Example: start 0, end 1, 8 of 20 remaining gives share 0.6 and f 0.6.
    if (work.total != 0) {
        const double share =
            1.0 - static_cast<double>(work.remaining) / static_cast<double>(work.total);
        f = from + (to - from) * static_cast<float>(share);
    }
    const str& name = data.fullName;
    if (name == "Ark") {
        f += 0.33f;
    } else if (BeginsWith(name, "Well")) {
        f += 0.25f;
        if (f >= 0.25f && f < 0.5f) f = 0.5f;
    } else if (name == "Metal Pile") {
        f += 0.5f;
    } else if (BeginsWith(name, "Ark Materials")) {
        f = std::max(f, 0.2f);
    } else if (BeginsWith(name, "Ark Part")) {
        // Ark Part Place names also match here and show at least 0.36; Ark Materials is tested
        // first and gets its own floor of 0.2.
        f = std::max(f, 0.36f);
    }
    return f;
}

bool IsElephantAtWell(const GCreatureData* data, const GLocation* place) {
    return data != nullptr && place != nullptr && data->name == "Elephant" &&
           BeginsWith(place->GetFullName(), "Well");
}

}  // namespace

// Scales the task's duration by the world speed, truncates with a floor of 1, then adds the
// world's bonus percent, a negative bonus counting as 0; without a world the speed is 1 and the
// bonus 0. Example: duration 10 at speed 1.5 gives 15, and a 20 percent bonus adds 3 for a gain of
// 18.
int GCreature::GetTaskGain(int kind) const {
    const int64_t bonus = mWorld != nullptr ? std::max(mWorld->GetTaskBonusPercents(kind), 0) : 0;
    const float speed = mWorld != nullptr ? mWorld->GetSpeedValue() : 1.0f;
    const float scaled = static_cast<float>(GetTaskDuration(kind)) * speed;
    const int64_t t = std::max(TruncateToInt(scaled), 1);
    return SaturateToInt(t * bonus / 100 + t);
}

// The checks run in order and the first that decides wins: building an always-built place
// succeeds; a doctor rolls only when the build counter exceeds 1, the world event is set and the
// task, if any, has an object; defending succeeds while the world counter is clear; building with
// a build counter below 2 succeeds; everything else rolls.
bool GCreature::IsTaskSuccessful(int kind) {
    const GCreatureData* data = GetCreatureData();
    const int spentOnBuild = data != nullptr ? data->timeSpent[kTaskBuild] : 0;
    GObject* object = WorkTaskObject(GetTask());
    if (kind == kTaskBuild && AsLocation(object) != nullptr && AlwaysBuilds(object->GetFullName()))
        return true;
    if (kind == kTaskDoctor) {
        const bool rolls = (GetTask() == nullptr || object != nullptr) && spentOnBuild > 1 &&
                           mWorld != nullptr && mWorld->IsEventSet(kEventDoctorMayFail);
        return !rolls || RollForSuccess(kind);
    }
    if (kind == kTaskDefend && mWorld != nullptr && mWorld->IsCounterClear()) return true;
    if (kind == kTaskBuild && spentOnBuild < 2) return true;
    return RollForSuccess(kind);
}

bool GCreature::RollForSuccess(int kind) {
    const GCreatureData* data = GetCreatureData();
    // A missing block, a value that is no task kind, or no coefficient for the kind means success
    // without a roll.
    if (data == nullptr || !IsTaskKind(kind)) return true;
    const auto coef = data->aiCoefs.find(kind);
    if (coef == data->aiCoefs.end()) return true;
    int64_t experience = data->timeSpent[kind];
    // The last evolution step for this task replaces the counter with its spent time plus its
    // start level.
    for (const GEvolutionData& step : data->evolutionDatas) {
        if (step.taskId == kind) experience = int64_t{step.timeSpent} + step.startLevel;
    }
    experience = std::max<int64_t>(experience, 0);
    const int registry = mWorld != nullptr ? mWorld->GetRegistryValue(kind) : 0;
    // The ceiling is the coefficient's top scaled by the world's registry percent; with no world
    // the registry is 0, and any top of 0 or below makes the check after it succeed, so the
    // division by top never runs with such a top.
    const int64_t top = int64_t{coef->second.probTop} * registry / 100;
    if (experience >= top) return true;
    const int64_t minProb = coef->second.minProb;
    // The chance rises linearly from minProb with no experience to 100 at the top. Example:
    // minProb 40, top 200 and experience 50 give 60 * 50 / 200 + 40 = 55.
    const int64_t p = (100 - minProb) * experience / top + minProb;
    if (p >= 100) return true;
    TRandom* random = GetRandom();
    // Without a random source the draw is 0, so the roll passes whenever p is 0 or more.
    const int drawn = random != nullptr ? random->NextRange(0, 100) : 0;
    return drawn <= p;
}

// A nail wears down to a hammer; wood to a hammer only when the previous item was a hammer and to
// a tomahawk otherwise; any other item is used up.
void GCreature::WearTool() {
    switch (mItemType) {
        case kItemNail:
            mItemType = kItemHammer;
            break;
        case kItemWood:
            mItemType = mOldItem == kItemHammer ? kItemHammer : kItemTomahawk;
            break;
        default:
            mItemType = kItemNone;
            break;
    }
    // The special flag survives only on the four item kinds listed, so an item used up to none
    // always loses it.
    mItemSpecial = mItemSpecial && (mItemType == kItemHammer || mItemType == kItemTomahawk ||
                                    mItemType == kItemFertilizer || mItemType == kItemWood);
}

// The failure task starts at the end unless a defender manages to start running away from the
// object.
void GCreature::OnTaskFailed(GTaskData* taskData) {
    const int kind = CurrentTaskKind();
    GObject* object = taskData != nullptr ? taskData->object : nullptr;
    if (kind == kTaskBuild) {
        TouchTimeSpent(kTaskBuild);
        const GLocation* place = AsLocation(object);
        const GLocationData* data = place != nullptr ? place->GetLocationData() : nullptr;
        if (data == nullptr) {
            WearTool();
        } else {
            // Wear applies once per build record with no saved required item, so a place with two
            // such records wears the tool twice; without location data it wears once.
            for (const GResourceRecord& record : data->resources)
                if (record.type == kResourceBuild && record.requiredItemSave == 0) WearTool();
        }
        if (GVWorldCreature* view = GetCreatureView()) view->SetItem(mItemType, mItemSpecial);
    } else if (kind == kTaskDoctor) {
        TouchTimeSpent(kTaskDoctor);
        SetTaskTargets(kTaskDoctor, nullptr, nullptr);
        // Collected prescriptions are kept only when the disease to heal is 1; the targets,
        // disease and last task are reset either way.
        if (mDiseaseToHeal != 1) {
            mPrescriptions.clear();
            RefreshViewMarks();
        }
        mDiseaseToHeal = 0;
        mLastTask = kTaskNone;
    } else if (kind == kTaskDefend) {
        RefreshDefendAllowed();
        if (StartTask(kTaskRunAway, object)) return;
    }
    StartTask(kTaskFailure, nullptr);
}

// Returns true only when the creature changed form, which replaces its block; FinishWork reads its
// block again afterwards.
bool GCreature::AddExperience(int kind, int amount) {
    if (mWorld == nullptr) return false;
    if (kind == kTaskDefend) {
        const GCreatureData* data = GetCreatureData();
        // A Puff defending while the world counter is clear turns into BasicLion at once, without
        // adding experience.
        if (data != nullptr && data->name == "Puff" && mWorld->IsCounterClear()) {
            mWorld->Transform(this, str("BasicLion"));
            return true;
        }
        if (!mDefendAllowed) return false;
    }
    // Collecting herbs counts toward the doctor's steps.
    if (kind == kTaskCollectHerbs) kind = kTaskDoctor;
    GCreatureData* data = GetCreatureData();
    if (data == nullptr) return false;
    for (GEvolutionData& step : data->evolutionDatas) {
        if (step.taskId != kind) continue;
        // Every step of the task gets the amount, saturating, until one reaches its threshold and
        // ends the loop with a change of form.
        step.timeSpent = SaturatingAdd(step.timeSpent, amount);
        // A step leads back when its next form is the last remembered one and then uses the
        // threshold for the remembered count. Example: with five remembered forms the clamp gives
        // 3, so time[3]; with none, time[0].
        const bool leadsBack =
            !mEvolutionMemory.empty() && mEvolutionMemory.back().fullName == step.nextFullName;
        // Up to three remembered forms have thresholds of their own; more use the third's.
        const size_t remembered = std::clamp<size_t>(mEvolutionMemory.size(), 1, 3);
        const int threshold = leadsBack ? step.time[remembered] : step.time[0];
        if (step.timeSpent < threshold) continue;
        // Going forward forgets the remembered forms; going back keeps them.
        if (!leadsBack) mEvolutionMemory.clear();
        // The block (and the step with it) goes with the change of form.
        const str next = step.nextFullName;
        mWorld->Transform(this, next);
        return true;
    }
    return false;
}

void GCreature::FinishWork(int kind, GObject* object, int gain) {
    // A creature as the object is set to flake out before anything else.
    if (GCreature* partner = AsCreature(object)) partner->StartTask(kTaskFlakeOut, nullptr);
    GLocation* place = AsLocation(object);
    // An elephant building a well earns gather-water experience instead of build experience.
    const bool elephantAtWell = kind == kTaskBuild && IsElephantAtWell(GetCreatureData(), place);
    AddExperience(elephantAtWell ? kTaskGatherWater : kind, gain);

    // The form may have changed: the block is read again.
    if (GCreatureData* data = GetCreatureData()) {
        // The hunger and thirst costs come from the coefficient of the work kind itself, even when
        // the experience went to gather water.
        const auto coef = data->aiCoefs.find(kind);
        if (coef != data->aiCoefs.end()) {
            const struct {
                int resource;
                int16_t cost;
            } costs[] = {{kResourceFood, coef->second.hunger},
                         {kResourceWater, coef->second.thirst}};
            for (const auto& cost : costs) {
                const auto consumption = data->consumptions.find(cost.resource);
                if (consumption == data->consumptions.end()) continue;
                int16_t& level = consumption->second.curLevel;
                // The need level drops by the cost and stops at 0. Example: level 30 and cost 45
                // leave 0.
                level = SaturateToShort(std::max<int64_t>(int64_t{level} - cost.cost, 0));
            }
        }
    }

    GLocationData* placeData = place != nullptr ? place->GetLocationData() : nullptr;
    if ((kind == kTaskForage || kind == kTaskGatherWater) && placeData != nullptr) {
        // Only the first record whose action is this work is used.
        const auto record =
            std::find_if(placeData->resources.begin(), placeData->resources.end(),
                         [kind](const GResourceRecord& one) { return one.action == kind; });
        if (record != placeData->resources.end()) {
            const int64_t production = GetTaskProduction(kind);
            // The creature takes the least of what the place holds, its production, and the room
            // left under its production, never below 0. Example: place 50, production 10, carrying
            // 4 takes 6, leaving 44 and carrying 10; carrying 12 takes 0.
            const int64_t amount =
                std::max<int64_t>(0, std::min({int64_t{record->quantity}, production,
                                               production - GetResource(record->type)}));
            record->quantity = SaturateToInt(record->quantity - amount);
            SetResource(record->type, SaturateToShort(GetResource(record->type) + amount));
            place->RefreshStockViews();
            // A creature that carries food or water takes up its container even when this
            // trip added nothing: one that came with a full load under another item (a tool made
            // or water fetched on the way) would otherwise forage or fetch on for nothing and
            // never take its load to the store.
            if (amount > 0 || GetResource(record->type) > 0) {
                mItemType = kind == kTaskForage ? kItemFood : kItemWater;
                mItemSpecial = false;
                RefreshViewMarks();
            }
        }
    }
    // A false result from BuildOn or Fight ends the work here without walking on to the after
    // target.
    if (kind == kTaskBuild && placeData != nullptr && !BuildOn(place)) return;
    if (kind == kTaskResearch && placeData != nullptr) Research(place);
    if (kind == kTaskDefend) {
        if (GMonster* monster = AsMonster(object); monster != nullptr && !Fight(monster)) return;
    }
    GoOnToAfterTarget(kind);
}

bool GCreature::BuildOn(GLocation* place) {
    GLocationData* data = place->GetLocationData();
    // The level shown so far; a place without a location view shows none.
    const GVWorldLocation* shown = GLocation::AsLocationView(place->GetView());
    const float before = shown != nullptr ? shown->GetBuildLevel() : 0.0f;
    // The first build record that needs no item or the carried item takes the production; if none
    // matches, no work is done but the progress is still shown.
    const auto record =
        std::find_if(data->resources.begin(), data->resources.end(), [this](const auto& one) {
            return one.type == kResourceBuild &&
                   (one.requiredItem == 0 || one.requiredItem == mItemType);
        });
    if (record != data->resources.end()) {
        const int64_t left = int64_t{record->quantity} - GetTaskProduction(kTaskBuild);
        record->quantity = SaturateToInt(std::max<int64_t>(left, 0));
        if (record->requiredItemSave == 0) WearTool();
        if (GVWorldCreature* view = GetCreatureView()) view->SetItem(mItemType, mItemSpecial);
    }
    const bool workLeft = WorkOf(*data).remaining > 0;
    float progress = ProgressOf(*data);
    // While work remains, a jump from below 0.95 to above it is held at 0.95. Example: shown 0.9
    // and computed 0.97 give 0.95; once the shown level is 0.95 or more, the computed level passes
    // through.
    if (workLeft && progress > kProgressHold && before < kProgressHold) progress = kProgressHold;
    ShowBuildProgress(place, progress);
    // The hospital event fires on every build step once progress reaches 0.6, not only the first.
    if (place->GetFullName() == "Hospital" && progress >= 0.6f)
        mWorld->FireWorldEvent(kEventHospitalRising);
    if (!workLeft) {
        mWorld->OnObjectEvent(place, this);
        // Finished work is reported to the world first; false comes back when the creature is then
        // going to a target with celebrate as its last task, so FinishWork does not walk on.
        return !(CurrentTaskKind() == kTaskGoToTarget && mLastTask == kTaskCelebrate);
    }
    // An elephant still building a well comes away with fertilizer.
    if (IsElephantAtWell(GetCreatureData(), place)) {
        mItemType = kItemFertilizer;
        RefreshViewMarks();
    }
    return true;
}

void GCreature::ShowBuildProgress(GLocation* place, float progress) {
    const str name = place->GetFullName();
    // Ark Materials places hand their progress to the world and need no view; other places without
    // a view show nothing.
    if (BeginsWith(name, "Ark Materials")) {
        mWorld->SetArkMaterials(place);
        return;
    }
    GVWorldObject* view = place->GetView();
    if (view == nullptr) return;
    if (BeginsWith(name, "Ark Part Place")) {
        GVObject* sprite = view->GetSprite();
        if (GVObject* sand = sprite != nullptr ? sprite->GetChild("sand") : nullptr) {
            sand->visible = 1;
            // The sand fades as building goes on: progress 0.36 gives alpha 0.64.
            sand->alpha = 1.0f - progress;
            sand->changed = 1;
        }
        return;
    }
    if (GVWorldLocation* location = GLocation::AsLocationView(view))
        location->SetBuildLevel(progress);
}

void GCreature::Research(GLocation* place) {
    GLocationData* data = place->GetLocationData();
    const GCreatureData* block = GetCreatureData();
    const str name = block != nullptr ? block->name : str();
    const int64_t production = GetTaskProduction(kTaskResearch);
    bool done = false;
    // Each component open to this creature's name, or to any name when its required name is empty,
    // loses the full production; the production is not split among them.
    for (GComponentRecord& component : data->components) {
        const bool mine = component.nameRequiredToResearch.Length() == 0 ||
                          component.nameRequiredToResearch == name;
        if (!mine || component.researchQuantity <= 0) continue;
        const int64_t left = int64_t{component.researchQuantity} - production;
        component.researchQuantity = SaturateToShort(std::max<int64_t>(left, 0));
        if (left <= 0 && component.type == 2) done = true;
    }
    // The event fires once per call, however many type-2 components finish.
    if (done) mWorld->FireWorldEvent(kEventResearchDone);
}

// Returns false when the creature died or started celebrating a victory over a monster that runs
// away; true lets FinishWork walk on.
bool GCreature::Fight(GMonster* monster) {
    RefreshDefendAllowed();
    GCreatureData* data = GetCreatureData();
    if (data == nullptr) return true;
    // Damage is taken only while health is above the stop level, but a health already at 0 still
    // ends in death.
    if (worldpass::HasHealthAboveStop(*this)) {
        const int64_t left = int64_t{data->currentHealth} - monster->GetAIProduction(kTaskDefend);
        data->currentHealth = SaturateToShort(std::max<int64_t>(left, 0));
    }
    if (data->currentHealth <= 0) {
        mWorld->OnCreatureDeath(this, 0);
        return false;
    }
    return !(worldpass::TaskKindOf(monster) == kTaskRunAway &&
             StartTask(kTaskCelebrateVictory, nullptr));
}

void GCreature::GoOnToAfterTarget(int kind) {
    GObject* after = GetAfterTarget(kind);
    // With no after target a breeder flakes out and any other creature chooses its next task.
    if (after == nullptr) {
        if (kind == kTaskBreed) {
            StartTask(kTaskFlakeOut, nullptr);
        } else {
            ChooseNextTask();
        }
        return;
    }
    if (StartTask(kTaskGoToTarget, after)) {
        // mGoThere records whether the walk that started aims at something other than the after
        // target asked for; if no walk starts, the creature flakes out.
        mGoThere = WorkTaskObject(GetTask()) != after;
    } else {
        StartTask(kTaskFlakeOut, nullptr);
    }
}
