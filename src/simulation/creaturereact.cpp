// What a creature does with a target it was dropped on or led to: a creature it may cure or breed
// with, a monster it may fight, and a place, whose rules run in order (treasure, bonus, research,
// the hospital, the ark's places and channels, then the place's records) until a task starts.
// Nothing started: the failure (task 22), turned to the place.
#include <algorithm>
#include <cstdint>

#include "simulation/creature.h"
#include "simulation/data/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/location.h"
#include "simulation/monster.h"
#include "simulation/nameprefix.h"
#include "simulation/objectlistener.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldpass.h"

namespace {

// The depth of a creature placed on a treasure or bonus: behind the place.
constexpr float kBehindDepth = -10.0f;

}  // namespace

// Turns this creature's view to face the object's view, and does nothing when the object or either
// view is null.
void GCreature::TurnViewTo(const GObject* object) {
    GVWorldCreature* view = GetCreatureView();
    const GVWorldObject* target = object != nullptr ? object->GetView() : nullptr;
    if (view != nullptr && target != nullptr) view->TurnTo(target);
}

// Moves this creature's view onto the object's position at kBehindDepth, so the creature is drawn
// behind the place it stands on. It is skipped when either view is missing.
void GCreature::PlaceViewAt(const GObject* object) {
    GVWorldObject* view = GetView();
    const GVWorldObject* target = object != nullptr ? object->GetView() : nullptr;
    if (view != nullptr && target != nullptr)
        view->SetPositionXYZ(target->GetPosition(), kBehindDepth);
}

// Entry point after a walk or a drop. It dispatches on the target's dynamic type, trying creature,
// then location, then monster, and returns that reaction's result. A null target, or an object of
// none of the three kinds, always returns false after starting an idle or drop task.
bool GCreature::ReactToTarget(GObject* target) {
    // Cleared before the world check, so even a creature with no world leaves here with no
    // excluded tasks.
    ClearExcludedTasks();
    if (mWorld == nullptr) return false;
    // With nothing under it, a patroller (patrolDistance of at least 1) makes its current spot the
    // patrol center and flakes out, and any other creature drops. Both paths forget the last task.
    if (target == nullptr) {
        mLastTask = kTaskNone;
        const GCreatureData* data = GetCreatureData();
        if (data != nullptr && data->patrolDistance >= 1) {
            if (const GVWorldObject* view = GetView())
                mPatrolCenter = {TruncateToInt(view->GetX()), TruncateToInt(view->GetY())};
            StartTask(kTaskFlakeOut, nullptr);
        } else {
            StartTask(kTaskDrop, nullptr);
        }
        return false;
    }
    // The first cast that succeeds decides the reaction, so the order of these checks sets the
    // priority.
    if (GCreature* creature = AsCreature(target)) return ReactToCreature(creature);
    if (GLocation* place = AsLocation(target)) return ReactToLocation(place);
    if (GMonster* monster = AsMonster(target)) return ReactToMonster(monster);
    mLastTask = kTaskNone;
    StartTask(kTaskFlakeOut, nullptr);
    return false;
}

// A doctor facing an ill creature only tries to cure it. Otherwise two creatures whose data both
// hold a breed coefficient try to breed. Every other case, and every start that fails, runs
// kTaskFailure2 and returns false.
bool GCreature::ReactToCreature(GCreature* target) {
    if (HasTaskData(kTaskDoctor) && target->IsIll()) {
        if (StartTask(kTaskDoctor, target)) return true;
        // When the cure cannot start, breeding is not tried at all.
        StartTask(kTaskFailure2, nullptr);
        return false;
    }
    const GCreatureData* own = GetCreatureData();
    const GCreatureData* other = target->GetCreatureData();
    const bool bothBreed = own != nullptr && other != nullptr &&
                           own->aiCoefs.count(kTaskBreed) != 0 &&
                           other->aiCoefs.count(kTaskBreed) != 0;
    // A target whose task kind is already breed is not paired again and gets the plain failure
    // below.
    if (bothBreed && worldpass::TaskKindOf(target) != kTaskBreed) {
        if (StartTask(kTaskBreed, target)) return true;
        StartTask(kTaskFailure2, nullptr);
        // The partner gets an idle task only when it holds none, so a partner already at work
        // keeps its task.
        if (target->GetTask() == nullptr) target->StartTask(kTaskFlakeOut, nullptr);
        return false;
    }
    StartTask(kTaskFailure2, nullptr);
    return false;
}

// A fight needs defend data, a monster that is not running away, and a defend task that starts.
// Failing any of these runs the failure task. On success both views take the fight state and hide
// their shadows; only this creature also hides its mark.
bool GCreature::ReactToMonster(GMonster* monster) {
    if (!HasTaskData(kTaskDefend) || worldpass::TaskKindOf(monster) == kTaskRunAway ||
        !StartTask(kTaskDefend, monster)) {
        StartTask(kTaskFailure2, nullptr);
        return false;
    }
    const GWorldKeys& keys = WorldKeys();
    if (GVWorldCreature* view = GetCreatureView()) {
        view->SetState(keys.fight);
        view->ApplyState(keys.shadowHidden);
        view->ApplyState(keys.markHidden);
    }
    GVWorldObject* enemy = monster->GetView();
    // The static cast is guarded by IsKindOf, so a monster whose view is not a creature view keeps
    // its look.
    if (enemy != nullptr && enemy->IsKindOf(GVViewClass::kCreature)) {
        auto* enemyView = static_cast<GVWorldCreature*>(enemy);
        enemyView->SetState(keys.fight);
        enemyView->ApplyState(keys.shadowHidden);
    }
    // Lets the fight's time count: AddTimeSpent adds defend time only while mDefendAllowed is set.
    mDefendAllowed = true;
    const GCreatureData* data = GetCreatureData();
    const GVWorldObject* view = GetView();
    // A patroller with no patrol center yet takes its spot at the start of the fight as the
    // center. An existing center is kept.
    if (data != nullptr && data->patrolDistance >= 1 && !HasPatrolCenter() && view != nullptr)
        mPatrolCenter = {TruncateToInt(view->GetX()), TruncateToInt(view->GetY())};
    return true;
}

// Every place rule returns as soon as one task starts. If CanUse refuses the creature, no rule
// runs and it goes straight to the failure.
bool GCreature::ReactToLocation(GLocation* place) {
    const GCreatureData* data = GetCreatureData();
    const str name = data != nullptr ? data->name : str();
    if (place->CanUse(name, GetLevel())) {
        TurnViewTo(place);
        // The build target is remembered before any rule runs, so it stays remembered even when a
        // different rule starts the task.
        if (IsValidBuildTarget(place)) RememberTaskTargets(kTaskBuild, place, nullptr);
        const str fullName = place->GetFullName();
        // A map part can be explored with any item in hand, but a full treasure only with a
        // shovel. Only a map part moves the creature's view onto the place.
        const bool mapPart = fullName == "Treasure map part";
        if ((mapPart || (fullName == "Treasure" && mItemType == kItemShovel)) &&
            StartTask(kTaskExplore, place)) {
            ShowWork();
            if (mapPart) PlaceViewAt(place);
            return true;
        }
        // A place whose name begins with "Bonus" but cannot be collected skips research, the
        // hospital, the ark rules and the records, and falls through to the failure.
        if (BeginsWith(fullName, "Bonus")) {
            if (StartTask(kTaskGettingBonus, place)) {
                ShowWork();
                PlaceViewAt(place);
                return true;
            }
        } else {
            // Components are tried in order. One naming another creature is skipped. One that can
            // be researched starts research. One whose researchQuantity is zero or below starts
            // herb collecting when it needs no item or the item in hand. The first start ends the
            // search.
            if (HasTaskData(kTaskResearch)) {
                // A copy: starting a task may change the place's lists.
                const std::vector<GComponentRecord> components =
                    place->GetLocationData()->components;
                for (const GComponentRecord& component : components) {
                    const str& required = component.nameRequiredToResearch;
                    // An empty required name lets every creature try the component.
                    if (required.Length() != 0 && required != name) continue;
                    if (CanResearch(component)) {
                        if (StartTask(kTaskResearch, place)) return true;
                    } else if (component.researchQuantity <= 0 &&
                               (component.itemRequiredToResearch == 0 ||
                                component.itemRequiredToResearch == mItemType) &&
                               StartTask(kTaskCollectHerbs, place)) {
                        return true;
                    }
                }
            }
            // Only a built hospital counts, both for the doctor and for an ill creature.
            const bool hospital = fullName == "Hospital" && place->IsBuilt();
            if (HasTaskData(kTaskDoctor) && hospital) {
                const bool started = StartTask(kTaskDoctor, place);
                // The work look is shown only when the started task is not a walk to the target.
                // The marks are refreshed whether or not the task started.
                if (started && CurrentTaskKind() != kTaskGoToTarget) ShowWork();
                RefreshViewMarks();
                if (started) return true;
                // A Puff or Zebra that cannot doctor here researches instead. Its training and
                // doctor times are lifted from zero to one if they were zero.
                if ((name == "Puff" || name == "Zebra") && StartTask(kTaskResearch, place)) {
                    TouchTimeSpent(kTaskTraining);
                    TouchTimeSpent(kTaskDoctor);
                    return true;
                }
            } else if (IsIll() && hospital && StartTask(kTaskGoToHospital, nullptr)) {
                return true;
            }
            // Ark and channel rules are tried before the records, so an ark place's own rules take
            // precedence over its resource records.
            if (ReactToArkPlaces(place) || ReactToRecords(place)) return true;
        }
    }
    // Reached when CanUse refused or every rule failed; in both cases the view turns to the place
    // before the failure runs.
    TurnViewTo(place);
    StartTask(kTaskFailure2, nullptr);
    return false;
}

// Work is the place's build resource quantity, and paired is the world's paired object when it is
// a location. Each branch returns whether a task started, except a materials pile with no work
// left, which returns true even when only the idle fallback started.
bool GCreature::ReactToArkPlaces(GLocation* place) {
    const str fullName = place->GetFullName();
    const int work = place->GetResourceQuantity(kResourceBuild);
    GLocation* paired = AsLocation(mWorld->GetPairedObject(place));
    // "Ark Part Place" also begins with "Ark Part", so it is excluded by name. Such a place gets
    // none of these branches and returns false.
    if (BeginsWith(fullName, "Ark Part") && !BeginsWith(fullName, "Ark Part Place")) {
        // A part with no build work left is carried, or waited for when carrying cannot start.
        if (work < 1) {
            return StartTask(kTaskCarryArkPart, place) || StartTask(kTaskWaitForArk, place);
        }
        const GCreatureData* data = GetCreatureData();
        // A wood carrier at a part that still needs work is sent to the paired place if it may use
        // that place. The build task and target are recorded even when the walk fails to start.
        if (mItemType == kItemWood && paired != nullptr &&
            paired->CanUse(data != nullptr ? data->name : str(), GetLevel())) {
            mLastTask = kTaskBuild;
            RememberTaskTargets(kTaskBuild, paired, nullptr);
            if (StartTask(kTaskGoToTarget, paired)) return true;
        }
        return false;
    }
    if (BeginsWith(fullName, "Ark Materials")) {
        if (work < 1) {
            // With the pile complete, stone or wood in hand is swapped for a tool. The creature
            // gets a hammer if its old item was one, otherwise a tomahawk.
            if (mItemType == kItemStone || mItemType == kItemStone2 || mItemType == kItemWood)
                mItemType = mOldItem == kItemHammer ? kItemHammer : kItemTomahawk;
            if (!StartTask(kTaskGoBuildArk, place)) StartTask(kTaskFlakeOut, nullptr);
            return true;
        }
        // While the pile still needs work, the creature gathers only if the paired part has work
        // for the item it holds.
        return paired != nullptr && paired->HasWorkFor(mItemType) && GatherForArkPart(paired, place);
    }
    // A channel or "Well_3" with no build work left starts a bush repair with no target.
    if ((fullName == "Channel" || fullName == "Well_3") && work <= 0)
        return StartTask(kTaskBushRepair, nullptr);
    return false;
}

// Walks the records in order and starts the first task a record allows: devolution, item
// production, storing into or taking from a stock (records with no action), or the record's own
// action. A record whose task cannot start is passed over.
bool GCreature::ReactToRecords(GLocation* place) {
    const str fullName = place->GetFullName();
    const bool arkPart =
        BeginsWith(fullName, "Ark Part") && !BeginsWith(fullName, "Ark Part Place");
    const GCreatureData* data = GetCreatureData();
    const str name = data != nullptr ? data->name : str();
    // By index, the list read again each time: starting a task may change it.
    for (size_t i = 0;
         place->GetLocationData() != nullptr && i < place->GetLocationData()->resources.size();
         ++i) {
        // The record is copied, so a task that changes the list cannot invalidate the values read
        // below.
        const GResourceRecord record = place->GetLocationData()->resources[i];
        if (record.type == kResourceDevolution) {
            if (StartDevolve()) return true;
        } else if (record.type == kResourceItem) {
            if (CanProduceItem(record) && StartTask(kTaskProductItem, place)) {
                GVWorldCreature* view = GetCreatureView();
                // A gorilla making wood shows the chopping state instead of the general work look.
                if (view != nullptr && name == "Gorilla" && mItemInWork == kItemWood) {
                    view->SetState(WorldKeys().chopWoods);
                } else {
                    ShowWork();
                }
                return true;
            }
        } else if (record.action == kTaskNone) {
            // A record with no action is a stock. Only a built place lets the creature store into
            // it or eat and drink from it.
            if (place->IsBuilt() && ReactToStore(place, i)) return true;
        } else if (IsTaskKind(record.action) && record.quantity > 0 && CanDoAction(record)) {
            const int kind = record.action;
            if (arkPart && kind == kTaskBuild) {
                // A part is shaped only from a full pile: while its materials are still owed,
                // the tool holder joins the gathering instead.
                GLocation* materials = AsLocation(mWorld->GetPairedObject(place));
                // When gathering cannot start, the record is skipped; the creature does not build
                // the part.
                if (materials != nullptr && materials->GetResourceQuantity(kResourceBuild) >= 1) {
                    if (GatherForArkPart(place, materials)) return true;
                    continue;
                }
            }
            if (!StartTask(kind, place)) continue;
            // After a start, the place becomes the kind's remembered target and the kind becomes
            // the last task. The remembered before and after targets are copied into the last
            // targets.
            RememberTaskTargets(kind, place, nullptr);
            mLastTask = kind;
            const GTaskTargets targets = GetTaskTargets(kind);
            SetLastTargets(targets.before, targets.after);
            GVWorldCreature* view = GetCreatureView();
            if (view != nullptr && name == "Giraffe" && kind == kTaskForage) {
                view->SetState(WorldKeys().forage);
            } else if (view != nullptr && name == "Elephant" && kind == kTaskGatherWater) {
                view->SetState(WorldKeys().gatherWater);
            } else {
                ShowWork();
            }
            return true;
        }
    }
    return false;
}

bool GCreature::GatherForArkPart(GLocation* part, GLocation* materials) {
    // A drop on the pile, or on its part while the pile still lacks materials: both become build
    // targets and the creature's own building rule fetches what the pile lacks.
    AddValidBuildTarget(part);
    AddValidBuildTarget(materials);
    // Touched rather than added: time already spent is kept, and only a zero becomes one.
    TouchTimeSpent(kTaskProductItem);
    TouchTimeSpent(kTaskBuild);
    mLastTask = kTaskBuild;
    // The pile becomes the last before-target and the build target. An override of kind build is
    // redirected to the pile.
    mLastBeforeTarget = materials;
    RememberTaskTargets(kTaskBuild, materials, nullptr);
    if (mOverrideTask == kTaskBuild) mOverrideTarget = materials;
    // The walk is started with no target of its own.
    return StartTask(kTaskGoToTarget, nullptr);
}

// Stores what the creature carries into a stock, or feeds from it. Room is maximum minus quantity,
// never below zero, and moved is the carried amount clamped to that room. Example: maximum 50,
// quantity 45, carrying 8 gives room 5, moved 5 and stock 50. The carried amount of that type is
// then zeroed, including the 3 that did not fit.
bool GCreature::ReactToStore(GLocation* place, size_t index) {
    GResourceRecord& record = place->GetLocationData()->resources[index];
    const int type = record.type;
    const int64_t room = std::max<int64_t>(int64_t{record.maxQuantity} - record.quantity, 0);
    const int64_t moved = std::clamp<int64_t>(GetResource(type), 0, room);
    // SaturateToInt keeps the sum within int range.
    record.quantity = SaturateToInt(record.quantity + moved);
    const int stock = record.quantity;
    if (mResources.count(type) != 0) mResources[type] = 0;
    if (moved > 0) place->RefreshStockViews();
    // Eating or drinking happens only when nothing was moved and the stock is positive. Hunger or
    // thirst is reset only when that task starts.
    if (moved == 0 && type == kResourceFood && stock > 0) {
        if (!StartTask(kTaskEating, place)) return false;
        mHunger = 0;
        return true;
    }
    if (moved == 0 && type == kResourceWater && stock > 0) {
        if (!StartTask(kTaskDrinking, place)) return false;
        mThirst = 0;
        return true;
    }
    // After unloading, the creature's hands are emptied, and the result is whether the unload task
    // started.
    if (moved > 0) {
        mItemType = kItemNone;
        RefreshViewMarks();
        return StartTask(kTaskUnload, place);
    }
    return false;
}
