// The catch-up: the world lives on while the game is closed, one tick for each real second, and
// the load asks for the ticks that passed since the save. The loading window steps it; each pass
// is one tick, not at the next second but at the next time a task ends, so a week away costs one
// tick per task end. With more than an hour left a pass moves at least 20 ticks, so that dense
// task ends cannot stall it. While it runs the sound scheme is silent and the tick skips what
// only the player would see; its end puts the picture back in line with the tasks, saves the
// game and lets the parked rules (the infection, the ark full) act.
#include <algorithm>
#include <cstdint>

#include "gv/gvscene.h"
#include "simulation/itemkind.h"
#include "simulation/views/worldmanager.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"
#include "simulation/world/worldsounds.h"

namespace {

constexpr uint32_t kLongAbsence = 3600;
constexpr uint64_t kLeastJump = 20;
constexpr int kLeastSteps = 10;
constexpr double kTicksPerStep = 300.0;
constexpr int kSoundArkFull = 60;

}  // namespace

void GWorld::BeginCatchUp(uint32_t target) {
    mPlay.worldState = GWorldPlay::kCatchingUp;
    mPlay.simulating = true;
    mPlay.catchUpStart = mPlay.currentTime;
    mPlay.catchUpTarget = target;
    mPlay.pendingInfection = 0;
    WorldSounds().SetEnabled(false);
    WorldSounds().StopAll();
    mPlay.catchUpSpan = target - mPlay.currentTime;
    const double steps = static_cast<double>(mPlay.catchUpSpan) / kTicksPerStep;
    mPlay.stepCount = std::max(kLeastSteps, static_cast<int>(steps));
}

bool GWorld::CatchUpStep(int count) {
    if (mPlay.worldState != GWorldPlay::kCatchingUp) return true;
    // Births and hyenas make views; each would move the camera to the origin and back, and each
    // move updates the whole scene, which grows with every grave and every dead creature waiting
    // for the running tick to delete it. The step moves it at most once: the first view made
    // opens a batch of views that the step closes. Between steps the camera stands where the
    // player left it, for the loading window's frames.
    const bool batch = mCatchUpShortcuts && mViewBatchScene == nullptr;
    mViewBatchOnFirstView = batch;
    const bool ended = CatchUpPasses(count);
    mViewBatchOnFirstView = false;
    if (batch) EndViewBatch();
    if (ended) {
        EndCatchUp();
        return true;
    }
    const float origin = static_cast<float>(mPlay.catchUpStart);
    const float span = static_cast<float>(mPlay.catchUpSpan);
    if (span > 0.0f)
        mPlay.progress = (static_cast<float>(mPlay.currentTime) - origin) / span * 0.5f + 0.5f;
    return false;
}

bool GWorld::CatchUpPasses(int count) {
    for (int pass = 0; pass < count; ++pass) {
        const uint32_t endTime = mSchedule.NextEndTime();
        const uint64_t now = mPlay.currentTime;
        const bool longAbsence = mPlay.catchUpTarget - mPlay.currentTime > kLongAbsence;
        uint64_t next = endTime;
        if (longAbsence && next <= now + kLeastJump) next = now + kLeastJump;
        if (next < now) next = now + 1;
        // A tribe without tasks still lives through more than an hour left, 20 ticks a pass
        // (it grows hungry, old, ill); only the last hour is let go at once.
        if ((endTime == 0 && !longAbsence) || mCreatures.empty()) next = mPlay.catchUpTarget;
        if (next >= mPlay.catchUpTarget) return true;
        Update(static_cast<uint32_t>(next));
    }
    return false;
}

void GWorld::EndCatchUp() {
    mPlay.currentTime = mPlay.catchUpTarget;
    mListener->ShowMessage(str());
    mPlay.simulating = false;
    mSchedule.RefreshProgress(mPlay.catchUpTarget);
    for (GCreature* creature : worldpass::ListCopy(mCreatures)) {
        if (IsInWorld(creature)) RestoreCreature(creature);
    }
    mPlay.lastAutoSaveTime = mPlay.currentTime;
    mListener->SaveGame();

    GWorldSounds& sounds = WorldSounds();
    sounds.SetEnabled(true);
    PlayWaterPlaceEffect();
    sounds.Update();

    ResumeTutorial();
    if (mPlay.pendingInfection != 0) {
        InfectCreature(mPlay.pendingInfection, false);
        mPlay.pendingInfection = 0;
    }
    // The parked creatures must still be sick members of the tribe.
    const auto stale = [this](int16_t index) {
        return index >= 0 && (static_cast<size_t>(index) >= mCreatures.size() ||
                              !mCreatures[static_cast<size_t>(index)]->IsIll());
    };
    if (stale(mPlay.parkedA) || stale(mPlay.parkedB)) {
        mPlay.parkedA = -1;
        mPlay.parkedCountdown = -1;
        mPlay.parkedB = -1;
    }
    GLocation* ark = mPlaces[kArk];
    if (ark != nullptr && ark->GetResourceQuantity(kResourceBuild) < 1 &&
        !IsEventSet(kEventArkFull)) {
        mPlay.gameOverPending = true;
        SetEventWithRecord(kEventArkFull);
        WorldSounds().PlayEvent(ark, 0.0f, 0.0f, kSoundArkFull, 0);
        OnArkFull();
    }
    mPlay.progress = 1.0f;
    mPlay.worldState = GWorldPlay::kRunning;
    mPlay.runningSince = mPlay.currentTime;
    // The quiet views skipped the speeds that did not change: every view's timers run again at
    // its speed, as a last change would have left them. No step updated the scene (each batch's
    // moves of the camera would have): it is updated once.
    if (mCatchUpShortcuts && mViewManager != nullptr) {
        for (GVWorldObject* view : mViewManager->GetViews())
            view->ApplyAnimationSpeed();
        if (GVScene* scene = mViewManager->GetScene()) scene->UpdateObjects();
    }
}
