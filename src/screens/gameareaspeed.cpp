// The play screen's driving of the world: the game speed, the save into the player's slots, the
// frozen clock, and the listener's message line and tutorial queue.
#include <algorithm>
#include <cmath>

#include "foundation/prefs/stringtable.h"
#include "screens/gamearea.h"
#include "simulation/params/localtext.h"
#include "simulation/saveslots.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"
#include "ui/text.h"

namespace {

// Per player: the camera's top-left at the last save; kNoCamera without a saved game.
constexpr char kCameraXKey[] = "game_camera_x";
constexpr char kCameraYKey[] = "game_camera_y";
constexpr int kNoCamera = -1;

struct SpeedSetting {
    int index;
    float factor;
};

// The speed index and factor of a stored game speed level.
SpeedSetting StoredSpeed(int level) {
    switch (level) {
        case 0:
            return {0, 1.0f};
        case 2:
            return {2, 1.0f};
        case 3:
            return {1, 4.0f};
        default:
            return {1, 1.0f};
    }
}

// trunc(B / F); a factor not above 0 (a damaged save, a paused world) counts as 1.0.
uint32_t PeriodFor(float base, float factor) {
    if (!(factor > 0.0f)) factor = 1.0f;
    const double period = std::trunc(static_cast<double>(base) / factor);
    if (!(period >= 1.0)) return 1;
    return period > 4.0e9 ? 4000000000u : static_cast<uint32_t>(period);
}

}  // namespace

uint32_t GGameAreaWindow::WorldStepPeriod() const {
    const GWorld& world = GWorld::Instance();
    return PeriodFor(world.GetBaseTickPeriod(), world.GetSpeedFactor());
}

void GGameAreaWindow::RetimeWorldStep() {
    AddTask(&GGameAreaWindow::WorldStep, WorldStepPeriod());
}

void GGameAreaWindow::GiveSpeed(int index, float factor) {
    GWorld::Instance().SetSpeedIndex(index);
    if (mViewManager != nullptr) mViewManager->SetAnimationSpeed(factor);
}

void GGameAreaWindow::SetCurrentGameSpeedLevel(int level) {
    if (mSpeedLocked) {
        mSpeedPending = true;
        mPendingSpeedLevel = level;
        return;
    }
    mSpeedPending = false;
    GWorld& world = GWorld::Instance();
    GWorldPrefs& prefs = world.GetPrefs();
    if (level >= 0 && level <= 3) {
        const SpeedSetting speed = level == 3 ? StoredSpeed(3) : SpeedSetting{level, 1.0f};
        world.SetSpeedFactor(speed.factor);
        GiveSpeed(speed.index, speed.factor);
        AddTask(&GGameAreaWindow::WorldStep, PeriodFor(world.GetBaseTickPeriod(), speed.factor));
        prefs.SetInt("gamespeedlevel", level, true);
        prefs.SetInt("gamespeedlevel_pause", 0, true);
    } else if (level == 4) {
        const SpeedSetting speed = StoredSpeed(prefs.GetInt("gamespeedlevel", 1));
        GiveSpeed(speed.index, speed.factor);
        AddTask(&GGameAreaWindow::WorldStep, PeriodFor(world.GetBaseTickPeriod(), speed.factor));
        if (prefs.GetInt("gamespeedlevel_pause", 0) != 1)
            prefs.SetInt("gamespeedlevel_pause", 1, true);
    } else {
        prefs.SetInt("gamespeedlevel_pause", 0, true);
    }
    world.SetPaused(false);
    if (mMenuHold) {
        mResumeAfterMenu = true;
        world.SetPaused(true, false);
    }
    mSpeedLocked = true;
}

void GGameAreaWindow::SetGamePausedInstantly() {
    if (mSpeedLocked) {
        mSpeedPending = true;
        mPendingSpeedLevel = -1;
        return;
    }
    mSpeedPending = false;
    GWorld::Instance().SetPaused(true);
    mResumeAfterMenu = false;
    mSpeedLocked = true;
}

void GGameAreaWindow::HoldWorldForMenu() {
    if (mMenuHold) return;
    GWorld& world = GWorld::Instance();
    mMenuHold = true;
    mResumeAfterMenu = !world.GetPlay().paused;
    if (mResumeAfterMenu) world.SetPaused(true, false);
}

void GGameAreaWindow::ReleaseWorldAfterMenu() {
    if (!mMenuHold) return;
    mMenuHold = false;
    if (mResumeAfterMenu) GWorld::Instance().SetPaused(false);
}

void GGameAreaWindow::ApplyStoredSpeed() {
    GWorld& world = GWorld::Instance();
    GWorldPrefs& prefs = world.GetPrefs();
    const SpeedSetting speed = StoredSpeed(prefs.GetInt("gamespeedlevel", 1));
    if (prefs.GetInt("game_paused", 0) == 1) {
        world.SetPaused(true);
        return;
    }
    world.SetSpeedFactor(speed.factor);
    GiveSpeed(speed.index, speed.factor);
}

bool GGameAreaWindow::SaveWorld(bool discard) {
    GWorld& world = GWorld::Instance();
    if (mSlots == nullptr) mSlots = std::make_unique<GSaveSlots>(world.GetPrefs().GetStore());
    GWorldPrefs& prefs = world.GetPrefs();
    if (discard) {
        prefs.SetInt(kCameraXKey, kNoCamera, false);
        prefs.SetInt(kCameraYKey, kNoCamera, false);
        mSlots->Discard();
        return true;
    }
    // The camera goes with the save (the slots' write saves the file), so that Continue opens
    // where the player left.
    const GVRect& view = mScene.GetViewPort().GetRect();
    prefs.SetInt(kCameraXKey, static_cast<int>(view.left), false);
    prefs.SetInt(kCameraYKey, static_cast<int>(view.top), false);
    return mSlots->Save(world);
}

void GGameAreaWindow::RestoreSavedCamera() {
    const GWorldPrefs& prefs = GWorld::Instance().GetPrefs();
    const int x = prefs.GetInt(kCameraXKey, kNoCamera);
    const int y = prefs.GetInt(kCameraYKey, kNoCamera);
    if (x < 0 || y < 0) return;
    mScene.GetViewPort().MoveTo(TVec2(static_cast<float>(x), static_cast<float>(y)));
}

void GGameAreaWindow::FreezeWorldClock() {
    GWorld& world = GWorld::Instance();
    GWorldPlay& play = world.GetPlay();
    GWorldPrefs& prefs = world.GetPrefs();
    if (prefs.GetInt("is_frozen_time_already_set", 0) != 0) return;
    const int64_t now = RealClock();
    play.frozenAt = now;
    play.frozenGameTime = std::max<int64_t>(play.currentTime, now);
    prefs.SetInt("is_frozen_time_already_set", 1, true);
}

void GGameAreaWindow::ShowMessage(const str& label) {
    if (mMessageWindow == nullptr) return;
    // The world hands over labels ("msg_starving") and texts it has finished already (a hover
    // message with the creature's name in it). Only a label is looked up: a finished text is
    // shown as it stands, without a lookup that would fail and log it as a missing label.
    const TStringTable* table = GetStringTable();
    const str text =
        table != nullptr && !table->HasLabel(label) ? label : GetLocalizedText(label);
    mMessageShown = text.Length() != 0;
    mMessageWindow->SetText(text);
    if (mMessageShown && !(text == mLastMessage) &&
        GWorld::Instance().GetGlobalData().currentTutorialEvent == 7)
        ++mTutorialScrollSteps;
    mLastMessage = text;
}

void GGameAreaWindow::QueueTutorialEvent(int id) {
    const GlobalData& data = GWorld::Instance().GetGlobalData();
    if (data.IsTutorialEventSet(id) || id == data.currentTutorialEvent) return;
    mPendingTutorialEvents.push_back(id);
    if (IsRunning()) ProcessTutorialEvent();
}
