// The start of play after a load (the last step of LoadObjectsStep): the places bound again, the
// walk grid rebuilt over the loaded places, every creature restored and every monster resumed;
// the game's end shown again when the ark was full; then the catch-up of the time the player
// was away, or play at once. Also the tutorial brought back to a step it can go on from, and a
// monster's walk or task restarted, which the catch-up's end uses too.
#include <memory>

#include "port/system/clock.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"

using worldpass::TaskKindOf;

namespace {

constexpr int kTutorialFlagCount = 33;
// With fewer creatures the tutorial cannot go on.
constexpr size_t kTutorialTribe = 4;
const TVec2 kTutorialHyenaPoint(1220.0f, 330.0f);

}  // namespace

bool GWorld::StartPlay() {
    BindLocations();
    if (mViewManager != nullptr) mViewManager->RebuildWalkability();
    mArkMoverPlacement.fill(0);
    for (GCreature* creature : worldpass::ListCopy(mCreatures)) {
        if (IsInWorld(creature)) RestoreCreature(creature);
    }
    for (GMonster* monster : worldpass::ListCopy(mMonsters)) {
        if (IsInWorld(monster)) ResumeMonster(monster);
    }
    const bool paused = mPrefs.GetInt("game_paused", 0) != 0;
    if (IsEventSet(kEventArkFull)) RunLuaText("DoModal('scripts/ub_game_end.lua');CloseWindow();");
    if (paused) {
        SetPaused(true);
        mPlay.worldState = GWorldPlay::kRunning;
        ResumeTutorial();
    } else if (mGlobalData.IsTutorialEventSet(kTutorialHyenasRolled)) {
        BeginCatchUp(mPlay.catchUpTarget);
        SetPaused(false);
    } else {
        mPlay.worldState = GWorldPlay::kRunning;
        ResumeTutorial();
        SetPaused(false);
    }
    mPlay.runningSince = mPlay.currentTime;
    mPlay.realTimeStamp = CalendarTime();
    return true;
}

void GWorld::ResumeMonster(GMonster* monster) {
    if (monster == nullptr) return;
    monster->RefreshView();
    const int kind = TaskKindOf(monster);
    GVWorldCreature* view = worldpass::CreatureViewOf(monster);
    switch (kind) {
        case kTaskNone:
            break;
        case kTaskFlakeOut:
            if (view != nullptr) view->GoTo(RandomWalkablePoint(0, kWidth, 0, kHeight), 0.0f);
            break;
        case kTaskRunAway: {
            const GLocation* pit = mPlaces[kHyenaPit];
            if (view != nullptr && pit != nullptr) view->GoToObject(pit->GetView(), 0.0f, false);
            break;
        }
        default:
            StartTask(kTaskFlakeOut, monster, nullptr);
            break;
    }
}

void GWorld::ResumeTutorial() {
    const int step = mGlobalData.currentTutorialEvent;
    if (step == 0) {
        // No lesson on screen and none coming: nothing holds the tribe any more. A game saved
        // after "Good work!" by an earlier version kept it held, so that no creature worked or
        // could be carried, for good.
        if (mPlay.tutorialEvent == 0) mPlay.freezeSelection = false;
        return;
    }
    mGlobalData.currentTutorialEvent = 0;
    if (mCreatures.size() < kTutorialTribe) {
        for (int id = 0; id < kTutorialFlagCount; ++id)
            mGlobalData.SetTutorialEventFlag(id, true);
        return;
    }
    const auto setFlags = [this](std::initializer_list<int> ids, bool value) {
        for (int id : ids)
            mGlobalData.SetTutorialEventFlag(id, value);
    };
    int queued = step;
    switch (step) {
        case 9:
        case 10:
        case 11:
            setFlags({9, 10, 11}, false);
            for (const std::unique_ptr<GCreature>& creature : mCreatures) {
                if (creature->GetItemType() == 0) continue;
                creature->SetItemType(0);
                if (GVWorldCreature* view = creature->GetCreatureView()) view->SetItem(0, false);
            }
            queued = 9;
            break;
        case 25:
        case 26:
            setFlags({25, 26, 27}, false);
            for (size_t index = 0; index < mCreatures.size(); ++index) {
                if (mCreatures[index]->GetDisease() != kSneezies) continue;
                mPlay.parkedA = static_cast<int16_t>(index);
                mPlay.parkedCountdown = kParkedPeriod;
                mPlay.parkedB = -1;
            }
            for (GCreature* creature : worldpass::ListCopy(mCreatures)) {
                if (!IsInWorld(creature)) continue;
                CancelTasks(creature);
                StartTask(kTaskFrozenPause2, creature, nullptr);
            }
            queued = 25;
            break;
        case 27:
            setFlags({25, 26, 27}, true);
            queued = 12;
            break;
        case 12:
        case 13:
        case 14:
            setFlags({12, 13, 14}, false);
            queued = 12;
            break;
        case 15:
        case 16:
        case 17:
            setFlags({15, 16, 17}, false);
            queued = 15;
            break;
        case 31:
            setFlags({3, 31}, false);
            queued = 3;
            break;
        case 21:
            if (!mMonsters.empty()) {
                GMonster* monster = mMonsters.back().get();
                CancelTasks(monster);
                if (GVWorldCreature* view = worldpass::CreatureViewOf(monster)) {
                    view->SetPosition(kTutorialHyenaPoint);
                    view->GoTo(kTutorialHyenaPoint, 0.0f);
                }
                SelectObject(monster);
            }
            break;
        default:
            break;
    }
    mListener->QueueTutorialEvent(queued);
}
