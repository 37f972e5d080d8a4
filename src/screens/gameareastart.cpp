// The play screen's start of a game (the newest save resumed, or a new island), its end (the
// player leaves, or the world ends the game), and the callbacks of the alert and the map dialog.
#include "gamesound/soundeffects.h"
#include "gamesound/soundscheme.h"
#include "gv/gvobject.h"
#include "screens/buttonex.h"
#include "screens/gamearea.h"
#include "screens/gameareascroller.h"
#include "screens/imageex.h"
#include "screens/scriptaccess.h"
#include "screens/tribewindow.h"
#include "simulation/saveslots.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"
#include "ui/image.h"

namespace {

constexpr const char* kMainFile = "xml/logic/main.xml";
constexpr const char* kPanelButtons[GGameAreaWindow::kPanelButtonCount] = {
    "progress", "map", "character", "tribe", "history"};
// The notification icons of kinds 1 to 3.
constexpr const char* kIconNames[GGameAreaWindow::kIconCount] = {nullptr, "hyena", "icon_disease",
                                                                 "icon_birth"};

void Hide(TWindow* window) {
    if (window != nullptr) window->SetFlags(window->GetFlags() & ~TWindow::kVisible);
}

}  // namespace

bool GGameAreaWindow::PostGameAreaWindowCreated() {
    // The loading window ("loading", GLoadingWnd) reads the load's and the catch-up's progress
    // from the world, which reports to no listener: nothing is handed over.
    GWorld& world = GWorld::Instance();
    mWorldUnmade = false;
    if (!LoadSavedWorld()) {
        const bool off[kPanelButtonCount] = {};
        EnablePanelButtons(off);
        // A world that cannot be made would keep the loading window up for ever.
        mWorldUnmade = !world.NewGame(kMainFile);
    }
    mIcons[0] = nullptr;
    for (int kind = 1; kind < kIconCount; ++kind)
        mIcons[kind] = TWindow::CastTo<GImageEx>(FindChild(kIconNames[kind]));
    for (TWindow* icon : mIcons)
        Hide(icon);
    if (mHyenaImage == nullptr) mHyenaImage = TWindow::CastTo<TImage>(FindChild("hyena"));
    Hide(mHyenaImage);
    if (mHintBackground != nullptr) mHintBackground->SetFlags(0);
    mProgressButton = TWindow::CastTo<GButtonEx>(FindChild("progress"));
    if (mTutorialContainer)
        FindTutorialWindow();
    else
        mTutorialWindow.Reset();
    mLastHintTime = 0;
    return !mWorldUnmade;
}

bool GGameAreaWindow::LoadSavedWorld() {
    ApplyStoredSpeed();
    GWorld& world = GWorld::Instance();
    if (mSlots == nullptr) mSlots = std::make_unique<GSaveSlots>(world.GetPrefs().GetStore());
    mSaveNotices.clear();
    mLoadRepairsToTell = false;
    switch (mSlots->Load(world)) {
        case GSaveSlots::LoadResult::kLoaded:
            RestoreSavedCamera();
            if (mSlots->LoadedOlderSlot())
                mSaveNotices.emplace_back("save_older_title", "save_older_text");
            mLoadRepairsToTell = true;
            if (GVObject* root =
                    mViewManager != nullptr ? mViewManager->GetLevelSprite() : nullptr) {
                root->scaling = 1.0f;
                root->changed = 1;
            }
            return true;
        case GSaveSlots::LoadResult::kDamaged:
            // The player is told once, by the world step, that the tribe could not be read.
            mSaveNotices.emplace_back("save_damaged_title", "save_damaged_text");
            return false;
        case GSaveSlots::LoadResult::kNoSave:
            break;
    }
    return false;
}

void GGameAreaWindow::OnExitGame(bool discard) {
    GWorldPlay& play = GWorld::Instance().GetPlay();
    play.worldState = GWorldPlay::kMade;
    if (mWorldUnmade) {
        // An empty world must not replace a save.
    } else if (play.gameEnded) {
        SaveWorld(false);
        FreezeWorldClock();
        play.leftAfterEnd = 1;
    } else {
        SaveWorld(discard);
    }
    GSoundScheme::Get().StopAll();
    GSoundEffects::Get().StopAll();
}

void GGameAreaWindow::ShowGameEnd(bool show) {
    if (!show) return;
    OnExitGame(false);
    if (TWindowScript* script = GameWindowScript())
        script->DoLuaString("DoModal('scripts/ub_game_end.lua');CloseWindow();");
}

void GGameAreaWindow::RefreshTribe() {
    TWindow* tribe = nullptr;
    for (TWindow* from = GetParent(); from != nullptr && tribe == nullptr; from = from->GetParent())
        tribe = from->FindChild("tribe_window");
    if (tribe == nullptr) return;
    GWorld::Instance().GetPlay().creaturesChanged = true;
    if (auto* window = TWindow::CastTo<GTribeWindow>(tribe)) window->Refresh(true);
}

void GGameAreaWindow::OnAlertWindowClose() {
    GWorld& world = GWorld::Instance();
    if (world.IsEventSet(30)) world.OnArkFull();
}

void GGameAreaWindow::OnCloseMapWindow() {
    GVObject* root = mViewManager != nullptr ? mViewManager->GetLevelSprite() : nullptr;
    if (root != nullptr) {
        GWorldPlay& play = GWorld::Instance().GetPlay();
        play.mapViewX = 0.0f;
        play.mapViewY = 0.0f;
        play.mapViewScale = 1.0f;
        root->deltaX = 0.0f;
        root->deltaY = 0.0f;
        root->scaling = 1.0f;
        root->changed = 1;
        root->Update();
    }
    mDrawWorld = true;
    mCameraMoved = true;
    if (auto* scroller = static_cast<GGameAreaScrollerWindow*>(mScroller.Get()))
        scroller->SetFrozen(false);
    mCameraJumping = false;
}

void GGameAreaWindow::EnablePanelButtons(const bool (&enabled)[kPanelButtonCount]) {
    for (int i = 0; i < kPanelButtonCount; ++i)
        if (auto* button = TWindow::CastTo<GButtonEx>(FindChild(kPanelButtons[i])))
            button->SetEnabled(enabled[i]);
    mMapEnabled = enabled[1];
    mCharacterEnabled = enabled[2];
}
