// The monster's rules: what it does next when a task of its ends (a weighted draw over its
// block's weights), how it reacts to the target its walk brought it to (attacks a creature,
// plunders or wrecks a place), what a fight against it costs it, and how its view shows its
// task. Every task goes through the world's StartTask; without a world the monster does nothing.
//
// The monster hears only its current task: a task that ended after another took its place is
// ignored (a hyena that started a new walk does not react to the end of an old one), and a
// finished task stops being its current task before the next is chosen.
#include <algorithm>
#include <cstdint>

#include "foundation/random.h"
#include "gv/gvobject.h"
#include "simulation/creature.h"
#include "simulation/data/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/location.h"
#include "simulation/monster.h"
#include "simulation/objectlistener.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/schedule/taskdata.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldpass.h"

using worldpass::CreatureViewOf;

namespace {

// Sets the effect state on the view's sprite and its children; a null view or a null sprite is
// skipped.
void SetEffect(GVWorldObject* view, GNameMask key) {
    if (GVObject* sprite = view != nullptr ? view->GetSprite() : nullptr)
        sprite->SetStateRecursive(key, true, false);
}

}  // namespace

// Weights {2:3, 3:1, 7:2}: r from 0 to 2 gives 2, r 3 gives 3, r 4 or 5 gives 7, and r 6 or more
// gives none. An entry with weight 0 takes no value.
int GMonster::DrawKind(const std::map<int, GMonsterAICoef>& coefs, int64_t r) {
    int64_t sum = 0;
    for (const auto& [kind, coef] : coefs) {
        if (sum <= r && r < sum + coef.weight) return kind;
        sum += coef.weight;
    }
    return kTaskNone;
}

void GMonster::ChooseNextTask() {
    if (mWorld == nullptr) return;
    const GMonsterData* data = GetMonsterData();
    // With no health, it runs away before anything else is checked, including a pending fight aim.
    if (data != nullptr && data->currentHealth <= 0) {
        mWorld->StartTask(kTaskRunAway, this, nullptr);
        return;
    }
    // A fight aim means the last task was a fight, so it idles once and clears the aim, and the
    // next choice draws again.
    if (mLastTask == kTaskDefend) {
        mWorld->StartTask(kTaskFlakeOut, this, nullptr);
        mLastTask = kTaskNone;
        return;
    }
    TRandom* random = GetRandom();
    if (random != nullptr && data != nullptr) {
        int64_t total = 0;
        for (const auto& entry : data->aiCoefs)
            total += entry.second.weight;
        // A total of 0 gives r 0, which no entry takes, so the draw falls through to idling.
        const auto r = static_cast<int64_t>(random->NextDouble() * static_cast<double>(total));
        const int kind = DrawKind(data->aiCoefs, r);
        if (kind != kTaskNone && kind != kTaskFlakeOut) {
            // The aim is stored before the walk starts because the world's starter reads it to
            // find the target. The aim stays set even when the walk is refused.
            mLastTask = kind;
            if (mWorld->StartTask(kTaskGoToTarget, this, nullptr)) return;
        }
    }
    mWorld->StartTask(kTaskFlakeOut, this, nullptr);
}

bool GMonster::ReactToTarget(GObject* target) {
    if (target == nullptr) return false;
    // Creatures are recognised by kind, and places by their type. A target that is neither is a
    // missed aim, and a new choice is made.
    if (target->GetKind() == kCreature) return Attack(target);
    if (auto* place = dynamic_cast<GLocation*>(target)) return Plunder(place);
    ChooseNextTask();
    return false;
}

bool GMonster::Attack(GObject* creature) {
    if (mWorld == nullptr || creature == nullptr) return false;
    // The creature is the subject of the fight and the monster is its object; OnTaskCompleted
    // depends on this when it deals the defender's blow.
    const bool started = mWorld->StartTask(kTaskDefend, creature, this);
    const GWorldKeys& keys = WorldKeys();
    // Both views show the fight even when the task was refused; the new choice that follows then
    // sets the views again.
    if (GVWorldCreature* view = CreatureViewOf(creature)) {
        SetEffect(view, keys.shadowHidden);
        SetEffect(view, keys.markHidden);
        view->SetState(keys.fight);
    }
    if (GVWorldCreature* view = CreatureViewOf(this)) {
        SetEffect(view, keys.shadowHidden);
        view->SetState(keys.fight);
    }
    if (!started) ChooseNextTask();
    return started;
}

bool GMonster::Plunder(GLocation* place) {
    if (mWorld == nullptr || place == nullptr) return false;
    int kind = kTaskNone;
    // A wreck is tried only on a wreck aim, and it is started inside the condition; if it is
    // refused, food and then water are tried.
    if (mLastTask == kTaskBuild && mWorld->StartTask(kTaskBuild, this, place)) {
        kind = kTaskBuild;
    } else if (place->GetMaxQuantity(kResourceFood) >= 1) {
        kind = kTaskForage;
    } else if (place->GetMaxQuantity(kResourceWater) >= 1) {
        kind = kTaskGatherWater;
    }
    // A wreck was already started above, so only food or water is started here; nothing to do, or
    // a refusal, makes it idle.
    if (kind == kTaskNone || (kind != kTaskBuild && !mWorld->StartTask(kind, this, place))) {
        mWorld->StartTask(kTaskFlakeOut, this, nullptr);
        return false;
    }
    ShowPillage();
    return true;
}

void GMonster::ShowPillage() {
    // Checks the exact view type, unlike CreatureViewOf elsewhere.
    if (GetView() == nullptr || GetView()->GetType() != GVWorldObject::kCreatureView) return;
    auto* view = static_cast<GVWorldCreature*>(GetView());
    view->SetState(WorldKeys().work);
    SetEffect(view, WorldKeys().pillageOnLeft);
}

void GMonster::RefreshView() {
    GVWorldCreature* view = CreatureViewOf(this);
    if (view == nullptr) return;
    const GScheduleTask* task = GetTask();
    const int kind = task != nullptr ? task->GetKind() : kTaskNone;
    const GTaskData* data = task != nullptr ? task->GetTaskData() : nullptr;
    const GObject* object = data != nullptr ? data->object : nullptr;
    // Walks and runs resume toward the object's view from progress 0, and a run also restores the
    // block's run speed and animation factor.
    if (kind == kTaskGoToTarget || kind == kTaskRunAway) {
        if (object != nullptr) view->GoToObject(object->GetView(), 0.0f, false);
        const GMonsterData* block = GetMonsterData();
        if (kind == kTaskRunAway && block != nullptr) {
            view->SetSpeed(block->runSpeed);
            view->SetOwnSpeedFactor(block->runAnimSpeedKoef);
        }
    } else if (kind == kTaskNone) {
        view->SetState(WorldKeys().stay);
    } else if (kind != kTaskFlakeOut) {
        ShowPillage();
    }
    view->SetItem(mItemType, false);
}

void GMonster::OnTaskCancelled(GTaskData* taskData) {
    const GScheduleTask* task = GetTask();
    // Only its current task counts; the cancellation of an older task is ignored.
    if (task == nullptr || taskData == nullptr || task->GetTaskData() != taskData) return;
    const int kind = task->GetKind();
    mAttacker = nullptr;
    SetTask(nullptr);
    if (mWorld == nullptr) return;
    const bool aimed = kind == kTaskGoToTarget;
    // A cancelled fight, or a walk toward one, makes it idle. A cancelled theft, or a walk toward
    // one, makes it choose again. Any other kind leaves it with no task.
    if (kind == kTaskDefend || (aimed && mLastTask == kTaskDefend)) {
        mWorld->StartTask(kTaskFlakeOut, this, nullptr);
    } else if (kind == kTaskForage || kind == kTaskGatherWater ||
               (aimed && (mLastTask == kTaskForage || mLastTask == kTaskGatherWater))) {
        ChooseNextTask();
    }
}

void GMonster::OnTaskCompleted(GTaskData* taskData) {
    GScheduleTask* task = GetTask();
    if (task == nullptr || taskData == nullptr || task->GetTaskData() != taskData) return;
    const int kind = task->GetKind();
    // It is the object only in a fight a creature completed; other tasks where it is not the
    // subject are ignored.
    if (taskData->subject != this) {
        // The object of a fight: the defender's blow.
        if (kind != kTaskDefend) return;
        SetTask(nullptr);
        TakeBlow(taskData->subject);
        ChooseNextTask();
        return;
    }
    // The world's rules run before the monster's own reaction, and they may replace its task.
    if (mWorld != nullptr) mWorld->OnTaskCompleted(taskData);
    // The world's rules gave it something else to do.
    if (GetTask() != task) return;
    SetTask(nullptr);
    GObject* object = taskData->object;
    auto* place = dynamic_cast<GLocation*>(object);
    switch (kind) {
        case kTaskGoToTarget:
            ReactToTarget(object);
            break;
        case kTaskForage:
        case kTaskGatherWater:
            if (place != nullptr) {
                const int resource = kind == kTaskForage ? kResourceFood : kResourceWater;
                // Taken in 64 bits and floored at 0: food 5 with production 8 leaves 0.
                const int64_t left = static_cast<int64_t>(place->GetResourceQuantity(resource)) -
                                     GetAIProduction(kind);
                place->SetQuantity(resource, static_cast<int>(std::max<int64_t>(left, 0)));
            }
            ChooseNextTask();
            break;
        // The run home ends without a new choice.
        case kTaskRunAway:
            break;
        default:
            ChooseNextTask();
            break;
    }
}

void GMonster::TakeBlow(GObject* defender) {
    GMonsterData* data = GetMonsterData();
    auto* creature = dynamic_cast<GCreature*>(defender);
    if (data == nullptr || creature == nullptr) return;
    int64_t damage = creature->GetTaskProduction(kTaskDefend);
    // Damage 10 with vulnerability 50 becomes 10 + 10 × 50 / 100 = 15, so health 20 drops to 5.
    if (creature->GetItemType() == kItemTomahawk)
        damage += damage * data->tomahawkVulnerability / 100;
    int64_t health = static_cast<int64_t>(data->currentHealth) - damage;
    // A clear world counter sets health to 0 whatever the damage.
    if (health < 0 || (mWorld != nullptr && mWorld->IsCounterClear())) health = 0;
    data->currentHealth = SaturateToShort(health);
    // The attacker is stored only when the blow leaves no health.
    if (data->currentHealth < 1) mAttacker = defender;
}

void GMonster::OnTaskProgress(GTaskData* taskData, float progress) {
    const GScheduleTask* task = GetTask();
    if (taskData == nullptr || taskData->subject != this || taskData->object == nullptr ||
        task == nullptr)
        return;
    const int kind = task->GetKind();
    // Only walks and runs move the view; progress is the fraction of the way to the object's view.
    if (kind != kTaskGoToTarget && kind != kTaskRunAway) return;
    if (GVWorldCreature* view = CreatureViewOf(this))
        view->GoToObject(taskData->object->GetView(), progress, false);
}
