// A creature's task callbacks: the progress of a walk, the completion of a task in its steps
// (the world's rules, experience, then what follows by kind), eating and drinking, the doctor's
// cure, and the cancellation of a task. The general completion of work is in creaturework.cpp,
// the reactions to a target in creaturereact.cpp.
//
// The task the scheduler is completing stays the current task through the world's rules; from
// then on it is let go of before any new task starts, so a creature that starts nothing is idle
// instead of naming a task the scheduler frees.
#include <algorithm>
#include <cstdint>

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
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldsounds.h"

namespace {

// The sound of a creature cured.
constexpr int kSoundCured = 57;

// Pairs a bonus place's full name with the tool it gives.
struct Bonus {
    const char* fullName;
    int item;
};
// The bonus tools, each a special one.
constexpr Bonus kBonusTools[] = {{"Bonus Special Tomahawk", kItemTomahawk},
                                 {"Bonus Special Shovel", kItemShovel},
                                 {"Bonus Special Hammer", kItemHammer}};

// The walk kinds: the only tasks whose progress moves the view toward the task object.
bool IsWalk(int kind) {
    return kind == kTaskGoToTarget || kind == kTaskGoForFood || kind == kTaskGoForWater ||
           kind == kTaskGoToHospital || kind == kTaskGoBuildArk || kind == kTaskGoForMedicine;
}

}  // namespace

// Returns null when the object is null or of another type.
GLocation* GCreature::AsLocation(GObject* object) {
    return dynamic_cast<GLocation*>(object);
}

GCreature* GCreature::AsCreature(GObject* object) {
    return dynamic_cast<GCreature*>(object);
}

GMonster* GCreature::AsMonster(GObject* object) {
    return dynamic_cast<GMonster*>(object);
}

void GCreature::OnVisualEvent(GVWorldObject*, const GNameMask*) {}

// Progress moves the view only during one of this creature's walks that has an object, and is
// handed to the view's GoToObject. A walk for medicine runs at run speed. RestoreViewSpeed undoes
// this on completion and on cancellation.
void GCreature::OnTaskProgress(GTaskData*, float progress) {
    const GScheduleTask* task = GetTask();
    const GTaskData* data = task != nullptr ? task->GetTaskData() : nullptr;
    if (data == nullptr || data->subject != this || data->object == nullptr) return;
    const int kind = task->GetKind();
    if (!IsWalk(kind)) return;
    GVWorldCreature* view = GetCreatureView();
    GVWorldObject* target = data->object->GetView();
    if (view == nullptr || target == nullptr) return;
    const GCreatureData* block = GetCreatureData();
    if (kind == kTaskGoForMedicine && block != nullptr) view->SetSpeed(block->runSpeed);
    // An elephant walks to a well on its own way.
    const bool toWell = block != nullptr && block->name == "Elephant" &&
                        AsLocation(data->object) != nullptr &&
                        BeginsWith(data->object->GetFullName(), "Well");
    view->GoToObject(target, progress, toWell);
}

void GCreature::RestoreViewSpeed() {
    GVWorldCreature* view = GetCreatureView();
    const GCreatureData* data = GetCreatureData();
    if (view == nullptr || data == nullptr) return;
    // The creature's speed and its own animation factor are both reset, so any speed change made
    // during a walk is dropped.
    view->SetSpeed(GetSpeed());
    view->SetOwnSpeedFactor(data->animSpeedKoef);
}

// Only a food or water container whose matching resource is zero is put away: the item and special
// flag are cleared and the view shows empty hands. Every other item is kept.
void GCreature::DropEmptyContainer() {
    const bool empty = (mItemType == kItemFood && GetResource(kResourceFood) == 0) ||
                       (mItemType == kItemWater && GetResource(kResourceWater) == 0);
    if (!empty) return;
    mItemType = kItemNone;
    mItemSpecial = false;
    if (GVWorldCreature* view = GetCreatureView()) view->SetItem(kItemNone, false);
}

void GCreature::RefreshDefendAllowed() {
    const GCreatureData* data = GetCreatureData();
    // A lion may always defend; any other creature only while defend is its strongest task.
    mDefendAllowed = (data != nullptr && data->name == "Lion") || GetStrongestTask() == kTaskDefend;
}

// Marks a kind as tried. A time of 0 becomes 1, any other value stays (7 stays 7), and a number
// that is not a task kind is ignored.
void GCreature::TouchTimeSpent(int kind) {
    GCreatureData* data = GetCreatureData();
    if (data != nullptr && IsTaskKind(kind) && data->timeSpent[kind] == 0)
        data->timeSpent[kind] = 1;
}

void GCreature::OnTaskCompleted(GTaskData* taskData) {
    // Done before the ownership check, so these run even for a completion that does not belong to
    // this creature.
    ClearExcludedTasks();
    RestoreViewSpeed();
    GScheduleTask* task = GetTask();
    // Only the task data of the task this creature holds is completed. Any other data is ignored.
    const bool mine = task != nullptr && taskData != nullptr && task->GetTaskData() == taskData;
    if (!mine) return;
    // A creature that is not the subject, or that has no world, lets go of the task with no rules,
    // experience or follow-up.
    if (taskData->subject != this || mWorld == nullptr) {
        SetTask(nullptr);
        return;
    }
    CompleteTask(task->GetKind(), taskData);
    // CompleteTask may start a new task, so the old task is released only if it is still the
    // current one.
    if (GetTask() == task) SetTask(nullptr);
}

// Needs a world and this creature as the subject, both checked by OnTaskCompleted. An empty
// container is put away first. Failures go to OnTaskFailed. The world's rules run while the task
// is still current, then the task is released, time is added, and a follow-up is chosen by kind.
void GCreature::CompleteTask(int kind, GTaskData* taskData) {
    GScheduleTask* task = GetTask();
    GObject* object = taskData->object;
    DropEmptyContainer();
    if (!IsTaskSuccessful(kind)) {
        OnTaskFailed(taskData);
        return;
    }
    mWorld->OnTaskCompleted(taskData);
    // If the world's rules already let go of the task, the creature flakes out and gets no time
    // spent and no follow-up.
    if (GetTask() == nullptr) {
        StartTask(kTaskFlakeOut, nullptr);
        return;
    }
    if (GetTask() == task) SetTask(nullptr);
    // The gain feeds both the time spent and, for a doctor, the experience.
    const int gain = GetTaskGain(kind);
    AddTimeSpent(kind, gain, object);

    switch (kind) {
        case kTaskGoToTarget:
            // After a walk, a rest, celebration or special flake-out recorded as the last task
            // resumes with no target. Any other walk ends in a reaction to the object it reached.
            if (mLastTask == kTaskRest || mLastTask == kTaskCelebrate ||
                mLastTask == kTaskSpecialFlakeOut) {
                StartTask(mLastTask, nullptr);
            } else {
                ReactToTarget(object);
            }
            break;
        // Building starts only at a location with build work left, and the view then faces it.
        // Otherwise the creature flakes out.
        case kTaskGoBuildArk: {
            GLocation* place = AsLocation(object);
            if (place == nullptr || place->GetResourceQuantity(kResourceBuild) <= 0 ||
                !StartTask(kTaskBuild, place)) {
                StartTask(kTaskFlakeOut, nullptr);
                break;
            }
            TurnViewTo(place);
            ShowWork();
            break;
        }
        // A frozen pause restarts the same kind, so the creature keeps pausing.
        case kTaskFrozenPause:
        case kTaskFrozenPause2:
            StartTask(kind, nullptr);
            break;
        case kTaskGoToGraveyard: {
            // The first match wins: an age that reached the death age gives 4, a disease gives 3,
            // thirst above hunger gives 2, and anything else gives 1. Example: no disease, hunger
            // 5 and thirst 9 give 2; equal hunger and thirst give 1.
            int cause = 1;
            if (TruncateToInt(mAge) >= mDeathAge) {
                cause = 4;
            } else if (mDisease != 0) {
                cause = 3;
            } else if (mThirst > mHunger) {
                cause = 2;
            }
            mWorld->OnCreatureDeath(this, cause);
            break;
        }
        case kTaskBeIll:
        case kTaskFailure:
        case kTaskFailure2:
        case kTaskDrop:
        case kTaskExplore:
        case kTaskUnload:
        case kTaskWaitForArk:
            ChooseNextTask();
            break;
        case kTaskCelebrate:
            // Celebration repeats while the ark-full event is set or the carrier is at a step.
            // Otherwise the creature chooses again.
            if (mWorld->IsEventSet(kEventArkFull) || mWorld->IsCarrierAtStep()) {
                StartTask(kTaskCelebrate, nullptr);
            } else {
                ChooseNextTask();
            }
            break;
        case kTaskGettingBonus:
            CollectBonus(object);
            break;
        case kTaskCarryArkPart:
            // The view is told to follow nothing once the part is delivered.
            if (GVWorldCreature* view = GetCreatureView()) view->Follow(nullptr, TVec2());
            ChooseNextTask();
            break;
        case kTaskGoForFood:
        case kTaskGoForWater: {
            // Eating or drinking starts only when the place still holds some of that resource. An
            // empty place sends the creature to choose again.
            const int resource = kind == kTaskGoForFood ? kResourceFood : kResourceWater;
            GLocation* place = AsLocation(object);
            if (place != nullptr && place->GetResourceQuantity(resource) > 0 &&
                StartTask(kind == kTaskGoForFood ? kTaskEating : kTaskDrinking, place)) {
                ShowWork();
            } else {
                ChooseNextTask();
            }
            break;
        }
        case kTaskGoToHospital:
            // Arriving at the hospital releases the task and shows the flake-out state, but starts
            // no new task, so the creature stays idle here.
            SetTask(nullptr);
            if (GVWorldCreature* view = GetCreatureView()) view->SetState(WorldKeys().flakeOut);
            break;
        case kTaskGoForMedicine: {
            // A doctor holding medicine walks back to the patient remembered as the doctor task's
            // before-target. The last task is set to doctor, so the walk's completion reacts to
            // the patient, and ReactToCreature then starts the cure.
            GObject* patient = GetBeforeTarget(kTaskDoctor);
            if (mDiseaseToHeal != 0 && patient != nullptr) {
                mLastTask = kTaskDoctor;
                if (StartTask(kTaskGoToTarget, patient)) break;
            }
            StartTask(kTaskFlakeOut, nullptr);
            break;
        }
        case kTaskEating:
        case kTaskDrinking:
            Consume(kind, object);
            break;
        case kTaskDevolve:
            if (const GCreatureData* data = GetCreatureData()) {
                // The first evolution step whose task is devolve names the creature's next form.
                // Without such a step nothing is transformed, and the creature chooses again
                // either way.
                const auto step = std::find_if(
                    data->evolutionDatas.begin(), data->evolutionDatas.end(),
                    [](const GEvolutionData& one) { return one.taskId == kTaskDevolve; });
                if (step != data->evolutionDatas.end()) {
                    const str next = step->nextFullName;
                    mWorld->Transform(this, next);
                }
            }
            ChooseNextTask();
            break;
        case kTaskProductItem:
            FinishProducing(object);
            break;
        case kTaskCollectHerbs:
            RefreshViewMarks();
            ChooseNextTask();
            break;
        case kTaskDoctor:
            FinishDoctoring(object, gain);
            break;
        // Every other kind ends in the general work completion.
        default:
            FinishWork(kind, object, gain);
            break;
    }
}

void GCreature::AddTimeSpent(int kind, int gain, GObject* object) {
    GCreatureData* data = GetCreatureData();
    if (data == nullptr || !IsTaskKind(kind)) return;
    int* spent = data->timeSpent;
    // Time is added with saturation. Defend time counts only while mDefendAllowed is set, and herb
    // collecting also counts as doctoring.
    if (kind != kTaskDefend || mDefendAllowed) spent[kind] = SaturatingAdd(spent[kind], gain);
    if (kind == kTaskCollectHerbs) spent[kTaskDoctor] = SaturatingAdd(spent[kTaskDoctor], gain);
    // An elephant at a well learns to gather water, not to build.
    if (kind == kTaskBuild && data->name == "Elephant" && AsLocation(object) != nullptr &&
        BeginsWith(object->GetFullName(), "Well")) {
        // The build gain added above is taken back, keeping at least 1, and given to water
        // gathering instead. Example: build 10 and gain 4 go 10, 14, then back to 10, with water
        // +4. Build 0 and gain 4 end at 1.
        const int64_t left = static_cast<int64_t>(spent[kTaskBuild]) - gain;
        spent[kTaskBuild] = SaturateToInt(std::max<int64_t>(left, 1));
        spent[kTaskGatherWater] = SaturatingAdd(spent[kTaskGatherWater], gain);
    }
    // Training also lifts defend time from zero to one.
    if (kind == kTaskTraining) TouchTimeSpent(kTaskDefend);
}

// A food or water bonus adds 100 to the carried resource, puts the matching container in hand and
// flakes out. A tool bonus gives a special tool and touches item-making time. A bonus place with
// any other name starts no task here.
void GCreature::CollectBonus(GObject* object) {
    GLocation* place = AsLocation(object);
    if (place == nullptr) {
        ChooseNextTask();
        return;
    }
    const str name = place->GetFullName();
    const struct {
        const char* fullName;
        int resource;
        int item;
    } loads[] = {{"Bonus Hidden Konuts", kResourceFood, kItemFood},
                 {"Bonus Water Cactus", kResourceWater, kItemWater}};
    for (const auto& load : loads) {
        if (name != load.fullName) continue;
        // Example: carrying 30 food gives 130. The sum is saturated to the short range.
        SetResource(load.resource, SaturateToShort(int64_t{GetResource(load.resource)} + 100));
        mItemType = load.item;
        mItemSpecial = false;
        RefreshViewMarks();
        StartTask(kTaskFlakeOut, nullptr);
        return;
    }
    for (const Bonus& bonus : kBonusTools) {
        if (name != bonus.fullName) continue;
        mItemType = bonus.item;
        mItemSpecial = true;
        TouchTimeSpent(kTaskProductItem);
        RefreshViewMarks();
        ChooseNextTask();
        return;
    }
}

void GCreature::FinishProducing(GObject* object) {
    // The made item replaces the held one, which becomes the old item.
    mOldItem = mItemType;
    mItemType = mItemInWork;
    // Special survives only when the creature held a special item and the new one is a nail,
    // shovel or wood.
    mItemSpecial = mItemSpecial &&
                   (mItemType == kItemNail || mItemType == kItemShovel || mItemType == kItemWood);
    mItemInWork = kItemNone;
    // A pending repair item is cleared when it is the item just made.
    if (mBeforeRepairItem == mItemType) mBeforeRepairItem = kItemNone;
    if (const GLocation* place = AsLocation(object)) {
        if (const GLocationData* data = place->GetLocationData()) {
            // Each production record's required type is used up: the creature's amount of it is
            // zeroed. Types the creature does not carry are not added.
            for (const GResourceRecord& record : data->resources) {
                if (record.action == kTaskProductItem && record.requiredType != 0 &&
                    mResources.count(record.requiredType) != 0)
                    mResources[record.requiredType] = 0;
            }
        }
    }
    if (GVWorldCreature* view = GetCreatureView()) view->SetItem(mItemType, mItemSpecial);
    ChooseNextTask();
}

void GCreature::Consume(int kind, GObject* object) {
    GLocation* place = AsLocation(object);
    GCreatureData* data = GetCreatureData();
    if (place == nullptr || data == nullptr) {
        ChooseNextTask();
        return;
    }
    const bool eating = kind == kTaskEating;
    const int resource = eating ? kResourceFood : kResourceWater;
    const float rate = eating ? data->hungerHAR : data->thirstHAR;
    const auto found = data->consumptions.find(resource);
    int take = 0;
    if (found != data->consumptions.end()) {
        GConsumption& consumption = found->second;
        const int stock = place->GetResourceQuantity(resource);
        // Take is the smallest of room, portion and stock, never below zero. Example: maximum 10,
        // level 7, portion 5 and stock 2 give room 3 and take 2.
        const int64_t room = int64_t{consumption.maxLevel} - consumption.curLevel;
        // A level above its maximum (a damaged save) takes nothing rather than giving stock.
        take = static_cast<int>(
            std::max<int64_t>(0, std::min<int64_t>({room, consumption.portion, stock})));
        place->SetQuantity(resource, stock - take);
        place->RefreshStockViews();
        consumption.curLevel = SaturateToShort(int64_t{consumption.curLevel} + take);
    }
    // Regain is take times the rate. Example: take 2 at rate 1.5 gives regain 3, so a hunger loss
    // of 2 drops to 0.
    const float regain = static_cast<float>(take) * rate;
    int16_t& lost = eating ? data->lostHealthH : data->lostHealthT;
    const float loss = static_cast<float>(lost);
    lost = SaturateToShort(TruncateToInt(loss - std::min(regain, loss)));
    // Current health rises by the regain but is capped at start health minus the disease loss.
    // Example: health 40, start 50, disease loss 5 and regain 3 give 43, under the cap of 45.
    const int64_t cap = int64_t{data->startHealth} - data->lostHealthD;
    const int64_t health = TruncateToInt(static_cast<float>(data->currentHealth) + regain);
    data->currentHealth = SaturateToShort(std::min(health, cap));
    if (eating) {
        mHunger = 0;
    } else {
        mThirst = 0;
    }
    // The same kind starts again, with no target, while the level is below its maximum. Otherwise
    // the creature chooses again.
    if (found != data->consumptions.end() && found->second.curLevel < found->second.maxLevel &&
        StartTask(kind, nullptr))
        return;
    ChooseNextTask();
}

void GCreature::FinishDoctoring(GObject* object, int gain) {
    // Doctor targets and last targets are cleared before experience is added.
    SetTaskTargets(kTaskDoctor, nullptr, nullptr);
    SetLastTargets(nullptr, nullptr);
    AddExperience(kTaskDoctor, gain);
    if (GCreature* patient = AsCreature(object)) {
        // A cured patient flakes out and gets back its disease loss, capped at its start health.
        // Example: health 30, loss 25 and start 50 give 50, and the loss is reset to 0.
        patient->SetDisease(0);
        patient->StartTask(kTaskFlakeOut, nullptr);
        WorldSounds().PlayEvent(nullptr, 0.0f, 0.0f, kSoundCured, 0);
        if (GCreatureData* data = patient->GetCreatureData()) {
            const int64_t health = int64_t{data->currentHealth} + data->lostHealthD;
            data->currentHealth = SaturateToShort(std::min<int64_t>(health, data->startHealth));
            data->lostHealthD = 0;
        }
    }
    // Prescriptions are kept only when the disease to heal was 1. Any other value clears them and
    // refreshes the marks.
    if (mDiseaseToHeal != 1) {
        mPrescriptions.clear();
        RefreshViewMarks();
    }
    mDiseaseToHeal = 0;
    mLastTask = kTaskNone;
    ChooseNextTask();
}

// Defend permission and marks are refreshed first, even when the cancellation turns out to be
// ignored.
void GCreature::OnTaskCancelled(GTaskData* taskData) {
    RefreshDefendAllowed();
    RefreshViewMarks();
    GScheduleTask* task = GetTask();
    if (task != nullptr) {
        const bool onlyObject = taskData == nullptr || taskData->subject != this;
        // When the creature holds a task, a cancellation whose data is null or names another
        // subject is ignored, unless it is the held task's own data.
        if (onlyObject && task->GetTaskData() != taskData) return;
        if (mWorld != nullptr) mWorld->ResetTaskAnimations(task->GetTaskData());
    }
    RestoreViewSpeed();
    DropEmptyContainer();
    // After a fight, the heal target survives and only the defend targets are cleared. Otherwise
    // the heal target and doctor targets are dropped.
    if (mLastTask != kTaskDefend) {
        mDiseaseToHeal = 0;
        SetTaskTargets(kTaskDoctor, nullptr, nullptr);
    } else {
        SetTaskTargets(kTaskDefend, nullptr, nullptr);
    }
    ClearExcludedTasks();
    const bool subject = taskData != nullptr && taskData->subject == this;
    if (task != nullptr) {
        const int kind = task->GetKind();
        SetTask(nullptr);
        // A cancelled task other than an idle or a walk clears the last task and chooses again.
        // For an idle or walk, only a subject coming from a fight with a monster, or from
        // breeding, flakes out again.
        if (kind != kTaskFlakeOut && kind != kTaskGoToTarget) {
            mLastTask = kTaskNone;
            ChooseNextTask();
            return;
        }
        const bool fromFight =
            mLastTask == kTaskDefend && AsMonster(taskData != nullptr ? taskData->object : nullptr);
        if (subject && (fromFight || mLastTask == kTaskBreed)) {
            mLastTask = kTaskNone;
            StartTask(kTaskFlakeOut, nullptr);
        }
        return;
    }
    mLastTask = kTaskNone;
    // With no held task, a creature that was the object of another creature's task flakes out.
    if (!subject && taskData != nullptr && AsCreature(taskData->subject) != nullptr)
        StartTask(kTaskFlakeOut, nullptr);
}
