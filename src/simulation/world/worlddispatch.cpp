// Task dispatch: every task of the world starts through StartTask, which hands it to the starter
// of its kind (a monster's to the monster's starter, whatever the kind) and plays the task's
// sound when one started. Objects that have left the world start nothing and are no object of
// a task: the tick deletes them, and no task may outlive its parties.
#include "simulation/nameprefix.h"
#include "simulation/taskkind.h"
#include "simulation/world/world.h"
#include "simulation/world/worldsounds.h"

namespace {

// The sound of a building site that is an ark part place, a well or the konut bush.
constexpr int kSoundBuildingStarted = 62;

}  // namespace

// The kind range is checked before the monster test, so a monster with an out-of-range kind still
// gets kNone. Any valid kind for a monster goes to the monster starter. Valid kinds not listed
// below also give kNone.
GStarter GWorld::StarterFor(int kind, int subjectKind) {
    if (kind < 1 || kind >= kTaskKindCount) return GStarter::kNone;
    if (subjectKind == GObject::kMonster) return GStarter::kMonster;
    switch (kind) {
        case kTaskBreed:
            return GStarter::kBreeding;
        case kTaskForage:
        case kTaskGatherWater:
        case kTaskBuild:
        case kTaskDefend:
        case kTaskResearch:
        case kTaskExplore:
        case kTaskGettingBonus:
        case kTaskTraining:
            return GStarter::kWorkOnTarget;
        case kTaskDoctor:
            return GStarter::kDoctoring;
        case kTaskFlakeOut:
        case kTaskBeIll:
            return GStarter::kWander;
        case kTaskRest:
        case kTaskCelebrate:
        case kTaskCelebrateVictory:
        case kTaskWaitForArk:
        case kTaskSpecialFlakeOut:
        case kTaskUnload:
            return GStarter::kStayAndAct;
        case kTaskGoForFood:
        case kTaskGoForWater:
            return GStarter::kStoreWalk;
        case kTaskEating:
        case kTaskDrinking:
            return GStarter::kConsuming;
        case kTaskGoToHospital:
        case kTaskGoForMedicine:
            return GStarter::kTreatment;
        case kTaskDevolve:
            return GStarter::kDevolving;
        case kTaskProductItem:
            return GStarter::kProducing;
        case kTaskCollectHerbs:
            return GStarter::kHerbCollecting;
        case kTaskGoToTarget:
            return GStarter::kJob;
        case kTaskRunAway:
            return GStarter::kRunAway;
        case kTaskFailure:
            return GStarter::kFailing;
        case kTaskFailure2:
        case kTaskDrop:
            return GStarter::kShortPause;
        case kTaskCarryArkPart:
            return GStarter::kCarryArkPart;
        case kTaskBushRepair:
            return GStarter::kBushRepair;
        case kTaskGoBuildArk:
            return GStarter::kCarryToArk;
        case kTaskFrozenPause:
        case kTaskFrozenPause2:
            return GStarter::kFrozenPause;
        case kTaskGoToGraveyard:
            return GStarter::kGraveyard;
        default:
            return GStarter::kNone;
    }
}

// Returns 0 for silence. Running away is silent. Building on an ark part place, a well or the
// konut bush, judged by the definition's name, plays the building sound. Every other kind plays
// the sound whose number equals the kind.
int GWorld::StartSound(int kind, const GObject* object) {
    if (kind == kTaskRunAway) return 0;
    const GObjectData* data = object != nullptr ? object->GetData() : nullptr;
    if (kind == kTaskBuild && data != nullptr &&
        (BeginsWith(data->name, "Ark Part Place") || BeginsWith(data->name, "Well") ||
         data->name == "Konut Bush"))
        return kSoundBuildingStarted;
    return kind;
}

// Checks run in order: no subject, no starter for this kind and subject, and then a subject or
// object queued for deletion. Any of these returns false before a starter runs, and no sound
// plays. A null object passes the deletion check.
bool GWorld::StartTask(int kind, GObject* subject, GObject* object) {
    if (subject == nullptr) return false;
    const GStarter starter = StarterFor(kind, subject->GetKind());
    if (starter == GStarter::kNone || subject->IsQueuedForDeletion() ||
        (object != nullptr && object->IsQueuedForDeletion()))
        return false;
    // Passes true as dispatched, so the listener can tell StartTask calls from direct CallStarter
    // calls.
    if (!RunStarter(starter, kind, subject, object, true)) return false;
    // The monster's starter plays its own sounds.
    if (starter == GStarter::kMonster) return true;
    // The sound plays only after the starter reports success.
    if (const int sound = StartSound(kind, object); sound != 0)
        WorldSounds().PlayEvent(subject, 0.0f, 0.0f, sound, 0);
    return true;
}

// Runs the given starter directly. It skips StarterFor, the deletion checks and the start sound,
// and is reported to the listener with dispatched false.
bool GWorld::CallStarter(GStarter starter, int kind, GObject* subject, GObject* object) {
    return RunStarter(starter, kind, subject, object, false);
}

// Maps the starter to its member function and calls it with the kind, subject and object. Each
// call is reported to the listener, including kNone and failed starts, with whether the task
// started.
bool GWorld::RunStarter(GStarter starter, int kind, GObject* subject, GObject* object,
                        bool dispatched) {
    using Starter = bool (GWorld::*)(int, GObject*, GObject*);
    Starter run = nullptr;
    switch (starter) {
        case GStarter::kNone:
            break;
        case GStarter::kBreeding:
            run = &GWorld::StartBreeding;
            break;
        case GStarter::kWorkOnTarget:
            run = &GWorld::StartWorkOnTarget;
            break;
        case GStarter::kDoctoring:
            run = &GWorld::StartDoctoring;
            break;
        case GStarter::kWander:
            run = &GWorld::StartWander;
            break;
        case GStarter::kStayAndAct:
            run = &GWorld::StartStayAndAct;
            break;
        case GStarter::kStoreWalk:
            run = &GWorld::StartStoreWalk;
            break;
        case GStarter::kConsuming:
            run = &GWorld::StartConsuming;
            break;
        case GStarter::kTreatment:
            run = &GWorld::StartTreatment;
            break;
        case GStarter::kDevolving:
            run = &GWorld::StartDevolving;
            break;
        case GStarter::kProducing:
            run = &GWorld::StartProducing;
            break;
        case GStarter::kHerbCollecting:
            run = &GWorld::StartHerbCollecting;
            break;
        case GStarter::kJob:
            run = &GWorld::StartJobTask;
            break;
        case GStarter::kRunAway:
            run = &GWorld::StartRunAway;
            break;
        case GStarter::kFailing:
            run = &GWorld::StartFailing;
            break;
        case GStarter::kShortPause:
            run = &GWorld::StartShortPause;
            break;
        case GStarter::kCarryArkPart:
            run = &GWorld::StartCarryArkPart;
            break;
        case GStarter::kBushRepair:
            run = &GWorld::StartBushRepair;
            break;
        case GStarter::kCarryToArk:
            run = &GWorld::StartCarryToArk;
            break;
        case GStarter::kFrozenPause:
            run = &GWorld::StartFrozenPause;
            break;
        case GStarter::kGraveyard:
            run = &GWorld::StartGraveyardWalk;
            break;
        case GStarter::kMonster:
            run = &GWorld::StartMonsterTask;
            break;
    }
    // With kNone, run stays null and the short-circuit returns false without calling anything.
    const bool started = run != nullptr && (this->*run)(kind, subject, object);
    // The listener is optional. When it is null, nothing is reported.
    if (mStarterListener != nullptr)
        mStarterListener->OnStarterCalled({starter, kind, subject, object, started, dispatched});
    return started;
}
