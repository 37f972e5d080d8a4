// The play screen's mouse and keys: a click selects, a double click opens the creature's dialog,
// a press on a creature and a move of two pixels picks it up, moving carries it over the island
// with the object under it hovered, and the release drops it there; the event icon finds the
// hyena, the sick and the newborn; keys jump the camera, pause, open the pause menu and the map
// and step through the tribe.
//
// Points are the play screen's pixels; a world point is a point plus the camera's top-left.
#include <algorithm>
#include <cstdlib>

#include "platform/platform.h"
#include "screens/gamearea.h"
#include "screens/gameareascroller.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldlocation.h"
#include "simulation/views/worldmanager.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldpass.h"
#include "ui/windowmanager.h"

namespace {

// Two presses closer than this are a double click (milliseconds).
constexpr uint32_t kDoubleClickTime = 301;
// A pressed creature is picked up once the pointer has moved this far on either axis.
constexpr int kPickUpDistance = 2;
// A view type the player may select besides creatures and locations.
constexpr int kFurtherSelectableView = 4;
// The tutorial steps the mouse reads: the character dialog is off at 12, the hyena icon at 21,
// and 25 waits for a click on the disease icon, which arms 26.
constexpr int kTutorialCharacterOff = 12;
constexpr int kTutorialHyenaIconOff = 21;
constexpr int kTutorialDiseaseIcon = 25;
constexpr int kTutorialAfterDiseaseIcon = 26;
// The camera presets' scroll.
constexpr int32_t kPresetSteps = 2;

// The key codes windows receive.
constexpr uint8_t kKeyClear = 12;
constexpr uint8_t kKeyEscape = 27;
constexpr uint8_t kKeySpace = 32;
constexpr uint8_t kKeyEnd = 35;
constexpr uint8_t kKeyHome = 36;
constexpr uint8_t kKeyGrave = 96;
constexpr uint8_t kKeyUp = 128;
constexpr uint8_t kKeyDown = 129;
constexpr uint8_t kKeyLeft = 130;
constexpr uint8_t kKeyRight = 131;
constexpr uint8_t kKeyPageUp = 133;
constexpr uint8_t kKeyPageDown = 134;

// The camera's nine presets: the keys of each and the top-left it scrolls to.
struct CameraPreset {
    uint8_t keys[3];
    float x;
    float y;
};
constexpr CameraPreset kPresets[] = {
    {{'1', kKeyEnd, 'J'}, 0.0f, 1150.0f},         {{'2', kKeyDown, 'K'}, 800.0f, 1150.0f},
    {{'3', kKeyPageDown, 'L'}, 1600.0f, 1150.0f}, {{'4', kKeyLeft, 'U'}, 0.0f, 650.0f},
    {{'5', kKeyClear, 'I'}, 800.0f, 650.0f},      {{'6', kKeyRight, 'O'}, 1600.0f, 650.0f},
    {{'7', kKeyHome, 0}, 0.0f, 150.0f},           {{'8', kKeyUp, 0}, 800.0f, 150.0f},
    {{'9', kKeyPageUp, 0}, 1600.0f, 150.0f},
};

constexpr char kCharacterText[] =
    "SetPanelButtonsEnabled(false);PreCharWndOpen();DoModal('scripts/ub_character.lua');"
    "PostCharWndClose();SetFocus('game_area');SetPanelButtonsEnabled(true);";
// The pause menu says "Paused": the world stands still under it.
constexpr char kPauseText[] =
    "SetPanelButtonsEnabled(false); HoldWorldForPauseMenu(); DoModal('scripts/pause.lua'); "
    "ReleaseWorldAfterPauseMenu(); SetPanelButtonsEnabled(true);";

bool IsRunning() {
    return GWorld::Instance().GetPlay().worldState >= GWorldPlay::kRunning;
}

int CurrentTutorialEvent() {
    return GWorld::Instance().GetGlobalData().currentTutorialEvent;
}

// The view of the world's selected object; none.
GVWorldObject* SelectedView(const GWorld& world) {
    const GObject* selected = world.GetSelectedObject();
    return selected != nullptr ? selected->GetView() : nullptr;
}

bool IsCreatureView(const GVWorldObject* view) {
    return view != nullptr && view->GetType() == GVWorldObject::kCreatureView;
}

TVec2 ToVec(const TPoint& point) {
    return TVec2(static_cast<float>(point.x), static_cast<float>(point.y));
}

// The view under the world point, or none without a view manager.
GVWorldObject* Pick(GVWorldManager* manager, const TVec2& at, const GVWorldObject* skip, int type,
                    int mode) {
    return manager != nullptr ? manager->PickObjectAt(at, skip, type, mode) : nullptr;
}

// The view under the world point, else under the point moved by the offset.
GVWorldObject* PickWithOffset(GVWorldManager* manager, const TVec2& at, const TVec2& offset,
                              const GVWorldObject* skip, int type) {
    GVWorldObject* found = Pick(manager, at, skip, type, GVWorldManager::kPickWorkArea);
    return found != nullptr ? found
                            : Pick(manager, at + offset, skip, type, GVWorldManager::kPickWorkArea);
}

void RunForScreen(TWindow* screen, const char* text) {
    if (TWindowManager* manager = TWindowManager::Get()) manager->DoLuaStringFor(screen, text);
}

}  // namespace

bool GGameAreaWindow::OnMouseDown(const TPoint& point) {
    if (!::IsRunning()) return true;
    const uint32_t now = TPlatform::GetTimer();
    if (mHasLastClick && now - mLastClickTime < kDoubleClickTime) {
        // The press after a double click starts afresh.
        mHasLastClick = false;
        mLastClickTime = 0;
        OpenCharacterWindowAt(point);
        return true;
    }
    mHasLastClick = true;
    mLastClickTime = now;
    mLastClickPoint = point;

    if (static_cast<float>(point.y) > mAreaHeight) return false;
    const GVRect& view = mScene.GetViewPort().GetRect();
    const TVec2 at = ToVec(point) + TVec2(view.left, view.top);
    mLeftDown = true;

    const int mode = mViewManager != nullptr ? mViewManager->GetEditMode() : 0;
    if (mode >= GVWorldManager::kEditLevelCells && mode <= GVWorldManager::kEditSpecialPoints) {
        mViewManager->EditAt(at, true);
        if (mode == GVWorldManager::kEditChooseLocation) {
            const GVWorldObject* edited = mViewManager->GetEditedLocation();
            mEditOffset = edited != nullptr ? edited->GetPosition() + -at : TVec2();
        }
        return true;
    }

    GWorld& world = GWorld::Instance();
    GVWorldObject* held = world.GetHeldVisual();
    GVWorldObject* visual = Pick(mViewManager.get(), at, held, GVWorldManager::kPickCreatures,
                                 GVWorldManager::kPickFootprint);
    if (visual == nullptr)
        visual = Pick(mViewManager.get(), at, held, GVWorldManager::kPickAny,
                      GVWorldManager::kPickFootprint);
    const int type = visual != nullptr ? visual->GetType() : GVWorldObject::kPlainView;
    if (type == GVWorldObject::kCreatureView || type == GVWorldObject::kLocationView ||
        type == kFurtherSelectableView) {
        SelectAt(visual, at);
        if (type == GVWorldObject::kCreatureView) mDropDone = false;
    } else {
        visual = Pick(mViewManager.get(), at, nullptr, GVWorldManager::kPickAny,
                      GVWorldManager::kPickSprite);
        if (visual == nullptr || visual->GetType() != GVWorldObject::kLocationView) {
            world.SelectObject(nullptr);
        } else {
            // The sea and the water fall are scenery, never selected.
            const str name = worldpass::NameOf(worldpass::FindByView(world.GetLocations(), visual));
            SelectAt(name == "Salt Water" || name == "Water Fall" ? nullptr : visual, at);
        }
    }

    if (mCurrentIcon >= kHyenaIcon && mCurrentIcon <= kBirthIcon && kEventIconRect.Contains(point))
        OnNotificationIconClick(mCurrentIcon);
    UpdateStatusPanel();
    mLastPressPoint = point;
    return true;
}

void GGameAreaWindow::SelectAt(GVWorldObject* visual, const TVec2& at) {
    GWorld& world = GWorld::Instance();
    if (visual == nullptr) {
        world.SelectObject(nullptr);
        return;
    }
    world.SelectClickedVisual(visual);
    GVWorldObject* selected = SelectedView(world);
    if (IsCreatureView(selected)) {
        mGrabOffset = selected->GetPosition() + -at;
        FollowFrom(selected->GetPosition());
    } else {
        mFollowActive = false;
        mFollowRequested = false;
    }
}

bool GGameAreaWindow::OnMouseUp(const TPoint& point) {
    if (!::IsRunning()) return true;
    if (static_cast<float>(point.y) > mAreaHeight) return false;
    mLeftDown = false;
    mDragStarted = false;
    if (!mDropDone) DropAt(ToVec(point), true);
    UpdateStatusPanel();
    return true;
}

void GGameAreaWindow::DropAt(const TVec2& point, bool isScreenPoint) {
    GWorld& world = GWorld::Instance();
    TVec2 at = point;
    if (isScreenPoint) {
        const GVRect& view = mScene.GetViewPort().GetRect();
        at += TVec2(view.left, view.top);
    }
    const TVec2 offset = world.GetHeldCreature() != nullptr ? mGrabOffset : TVec2();
    GVWorldObject* held = world.GetHeldVisual();
    GVWorldObject* target =
        PickWithOffset(mViewManager.get(), at, offset, held, GVWorldManager::kPickLocations);
    if (target == nullptr || !world.HoverByVisual(target)) {
        target = PickWithOffset(mViewManager.get(), at, offset, held, GVWorldManager::kPickAny);
        world.HoverByVisual(target);
    }
    world.DropHeldCreature();
    mDragStarted = false;
    mDropDone = true;
}

bool GGameAreaWindow::OnMouseMove(const TPoint& point) {
    if (!::IsRunning()) return true;
    GWorld& world = GWorld::Instance();
    UpdateCounterHover(point);
    if (world.GetHeldVisual() == nullptr && IsOverTutorialWindow(point)) {
        OnMouseLeave();
        return false;
    }
    mPointerInside = true;
    mLastMousePoint = point;
    const GVViewPort& viewPort = mScene.GetViewPort();
    const GVRect& view = viewPort.GetRect();
    HoverAt(ToVec(point) + TVec2(view.left, view.top));

    const bool inside = point.x >= 1 && static_cast<float>(point.x) < mAreaWidth && point.y >= 1 &&
                        static_cast<float>(point.y) < mAreaHeight;
    if (!inside) {
        if (world.GetHeldVisual() != nullptr) {
            // The carried creature keeps the pointer over the play area.
            const int bottom = static_cast<int>(mAreaHeight) - 1;
            if (point.y >= bottom)
                if (TPlatform* platform = TPlatform::GetInstance())
                    platform->SetMousePos(point.x, bottom);
            return false;
        }
        if (mCameraMoved || mFollowActive) return false;
        OnMouseLeave();
        return false;
    }

    GVWorldObject* selected = SelectedView(world);
    if (mLeftDown && IsPrimaryMouseButtonDown() && !mDragStarted && !mDropDone &&
        IsCreatureView(selected) &&
        (std::abs(point.x - mLastPressPoint.x) >= kPickUpDistance ||
         std::abs(point.y - mLastPressPoint.y) >= kPickUpDistance)) {
        if (world.TakeCreatureByVisual(selected)) {
            static_cast<GVWorldCreature*>(selected)->SetState(WorldKeys().stay);
            mDragStarted = true;
        }
        UpdateStatusPanel();
    }
    if (world.GetHeldVisual() != nullptr && !IsScrollerFree())
        PlaceHeldCreature(viewPort, GVWorldObject::kHeldDepth);
    if (!IsPrimaryMouseButtonDown() && mDragStarted && !mDropDone) DropAt(ToVec(point), true);
    return true;
}

void GGameAreaWindow::HoverAt(const TVec2& at) {
    GWorld& world = GWorld::Instance();
    const float scale = world.GetViewScale() > 0.0f ? world.GetViewScale() : 1.0f;
    for (int index = 0; index < 2 && mViewManager != nullptr; ++index) {
        const GLocation* place = world.GetHoverFirstPlace(index);
        GVWorldObject* view = place != nullptr ? place->GetView() : nullptr;
        if (view != nullptr &&
            mViewManager->IsInWorkArea(view, at / scale + -(view->GetPosition() / scale))) {
            world.HoverByVisual(view);
            return;
        }
    }
    GVWorldObject* held = world.GetHeldVisual();
    GVWorldObject* target = Pick(mViewManager.get(), at, held, GVWorldManager::kPickLocations,
                                 GVWorldManager::kPickWorkArea);
    if (target != nullptr && world.HoverByVisual(target)) return;
    world.HoverByVisual(Pick(mViewManager.get(), at, held, GVWorldManager::kPickAny,
                             GVWorldManager::kPickWorkArea));
}

bool GGameAreaWindow::IsOverTutorialWindow(const TPoint& point) {
    const TWindow* window = FindTutorialWindow();
    return window != nullptr && window->GetInheritedFlag() && window->GetRect().Contains(point);
}

bool GGameAreaWindow::OpenCharacterWindowAt(const TPoint& point) {
    const GVRect& view = mScene.GetViewPort().GetRect();
    GVWorldObject* visual = Pick(mViewManager.get(), ToVec(point) + TVec2(view.left, view.top),
                                 nullptr, GVWorldManager::kPickAny, GVWorldManager::kPickFootprint);
    // Step 12 of the tutorial switches the dialog off until the byte is set again.
    mCharacterEnabled = mCharacterEnabled && CurrentTutorialEvent() != kTutorialCharacterOff;
    if (mCharacterEnabled && IsCreatureView(visual) && visual->GetLayoutName().Length() == 0) {
        SelectAt(visual, visual->GetPosition());
        RunForScreen(this, kCharacterText);
    }
    return true;
}

void GGameAreaWindow::ScrollToSelected(bool force) {
    const GVWorldObject* selected = SelectedView(GWorld::Instance());
    if (selected == nullptr) return;
    mFollowActive = false;
    mFollowRequested = true;
    RequestCameraTarget(selected->GetPosition(), force);
}

void GGameAreaWindow::OnNotificationIconClick(int kind) {
    GWorld& world = GWorld::Instance();
    switch (kind) {
        case kHyenaIcon:
            if (CurrentTutorialEvent() != kTutorialHyenaIconOff && world.SelectNextMonster())
                ScrollToSelected(false);
            break;
        case kDiseaseIcon: {
            const bool selected = world.SelectParkedCreature();
            if (CurrentTutorialEvent() == kTutorialDiseaseIcon) {
                // The tutorial waited for this click.
                ShowTutorialWindows(false);
                SetScrollerLocked(false);
                world.SetTutorialEvent(world.GetGlobalData().tutorialDelay,
                                       kTutorialAfterDiseaseIcon);
            } else if (selected) {
                ScrollToSelected(false);
            }
            break;
        }
        case kBirthIcon:
            if (world.SelectPendingCreature()) ScrollToSelected(false);
            break;
        default:
            break;
    }
}

bool GGameAreaWindow::PresetTarget(uint8_t key, TVec2& target) {
    for (const CameraPreset& preset : kPresets) {
        if (key == 0 ||
            std::find(std::begin(preset.keys), std::end(preset.keys), key) == std::end(preset.keys))
            continue;
        target = TVec2(preset.x, preset.y);
        return true;
    }
    return false;
}

bool GGameAreaWindow::OnKeyDown(uint8_t key, int modifiers) {
    if (!::IsRunning()) return true;
    GWorld& world = GWorld::Instance();
    TVec2 target;
    if (modifiers == 0 && PresetTarget(key, target)) {
        if (!IsScrollerFree()) return true;
        TakeCamera();
        mScene.GetViewPort().ScrollTo(target, kPresetSteps, false);
        // The view task gives the scroller back once the camera stops.
        RestoreScrollerWhenStopped();
        mCameraJumping = false;
        return true;
    }
    switch (key) {
        case kKeySpace:
            world.SetPaused(!world.GetPlay().paused);
            return false;
        case kKeyEscape:
            RunForScreen(this, kPauseText);
            return true;
        case 'Z':
            if (!mTourPlaying && mMapEnabled) {
                world.SelectObject(nullptr);
                // The camera jump stays on until the map closes.
                TakeCamera();
                RequestMapOpen();
            }
            return true;
        case kKeyGrave:
        case '0':
        case 'M':
            if (IsScrollerFree()) {
                FindTutorialWindow();
                world.SelectNextCreature();
                ScrollToSelected(false);
            }
            return true;
        default:
            return false;
    }
}

void GGameAreaWindow::TakeCamera() {
    mCameraMoved = false;
    mAutoScroll = false;
    mFollowActive = false;
    HoldScroller();
    mCameraJumping = true;
    mEdgeScrollVelocity = TVec2();
}

bool GGameAreaWindow::IsScrollerFree() {
    const GGameAreaScrollerWindow* scroller = GetScroller();
    return scroller != nullptr && !scroller->IsFrozen();
}

void GGameAreaWindow::HoldScroller() {
    if (GGameAreaScrollerWindow* scroller = GetScroller()) {
        scroller->StopAccelerating();
        scroller->SetFrozen(true);
    }
}
