// The play screen's view task and its camera: the ark tour, the wheel, the map opened once the
// camera stops, the held creature kept under the pointer, the follow of the selected creature,
// a requested target brought into view, the scroller's lock and hint, and the tutorial's first
// step as the scroller reports it.
#include <algorithm>
#include <cmath>

#include "gamesound/soundscheme.h"
#include "gv/gvviewport.h"
#include "port/window/input.h"
#include "port/window/vkeys.h"
#include "screens/gamearea.h"
#include "screens/gameareascroller.h"
#include "screens/scriptaccess.h"
#include "simulation/params/globaldata.h"
#include "simulation/views/worldmanager.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldsounds.h"

namespace {

// The play screen's own key for the next creature.
constexpr uint8_t kNextCreatureKey = 96;
// The depth of the held creature while the view task keeps it under the pointer.
constexpr float kCameraHeldDepth = 32000.0f;
// A target this far inside the view is near enough, unless forced.
constexpr float kTargetMargin = 100.0f;
// The tutorial flag set once the tutorial has ended.
constexpr int kTutorialOverFlag = 28;
// The tutorial's first step (scrolling) and what comes after it.
constexpr int kScrollStep = 1;
constexpr int kScrollEndStep = 2;
constexpr int kScrollStepsToEnd = 10;

constexpr char kOpenMapText[] =
    "OnOpenMapWindow_GameAreaWindow(); DoModal('scripts/ub_map.lua'); "
    "OnCloseMapWindow_GameAreaWindow();";

// The tour's legs: where each ends and the step towards it; the first leg's end takes the
// camera's height.
constexpr TPoint kTourWaypoints[] = {{200, 0},    {200, 0},   {1400, 0},  {1400, 1250},
                                     {200, 1250}, {200, 893}, {1275, 893}};
constexpr TPoint kTourSteps[] = {{-10, 0}, {0, -10}, {10, 0}, {0, 10}, {-10, 0}, {0, -10}, {10, 0}};

// Both scroll speeds 0: the camera's last step moved it nowhere.
bool AtRest(const GVViewPort& view) {
    const TVec2& offset = view.GetLastOffset();
    return offset.x == 0.0f && offset.y == 0.0f;
}

TVec2 Whole(const TVec2& v) {
    return TVec2(std::trunc(v.x), std::trunc(v.y));
}

// The velocity in its direction, no faster than speed.
TVec2 NoFasterThan(const TVec2& velocity, float speed) {
    const float length = std::hypot(velocity.x, velocity.y);
    if (length <= speed) return velocity;
    if (!(speed > 0.0f)) return TVec2();
    const float scale = speed / length;
    return TVec2(velocity.x * scale, velocity.y * scale);
}

// The view of the world's selected object; none.
GVWorldObject* CameraSelectedView(const GWorld& world) {
    const GObject* selected = world.GetSelectedObject();
    return selected != nullptr ? selected->GetView() : nullptr;
}

}  // namespace

bool GGameAreaWindow::ViewTask() {
    GWorld& world = GWorld::Instance();
    GWorldPlay& play = world.GetPlay();
    if (!IsRunning()) return true;
    play.viewsReady = true;
    GVViewPort& view = mScene.GetViewPort();

    if (port::TakeKeyPress(VK_INSERT)) OnKeyDown(kNextCreatureKey, 0);

    if (mTourPlaying)
        PlayArkTour();
    else
        view.Update();

    const GlobalData& data = world.GetGlobalData();
    if (data.IsTutorialEventSet(kTutorialOverFlag) && data.currentTutorialEvent == 0 &&
        !mTourArmed && AtRest(view)) {
        const auto distance = static_cast<float>(data.mouseWheelScrollSpeed);
        if (play.wheelUpRequest) {
            view.ScrollBy(TVec2(0.0f, -distance), 1, false);
            play.wheelUpRequest = false;
        } else if (play.wheelDownRequest) {
            view.ScrollBy(TVec2(0.0f, distance), 1, false);
            play.wheelDownRequest = false;
        }
    }

    if (mMapOpenRequested) {
        // The scroll under way runs to its end first: the map shows where the camera stops.
        // Each step lowers the steps left, and a step without any sets the speeds to 0.
        while (view.GetStepsLeft() > 0 || !AtRest(view))
            view.Update();
        mMapOpenRequested = false;
        // The map parks the camera at its origin: a camera move still asked for (a target, a
        // creature followed) would pull it away and empty the map. The map's close gives the
        // camera back.
        TakeCamera();
        if (TWindowScript* script = GameWindowScript()) script->DoLuaString(kOpenMapText);
        return true;
    }

    if (mRestoreScroller && AtRest(view)) {
        if (GGameAreaScrollerWindow* scroller = GetScroller()) {
            mRestoreScroller = false;
            scroller->SetFrozen(false);
            // Moved by a pixel, so that it looks at its edges again.
            scroller->OnMouseMove(TPoint{mLastMousePoint.x + 1, mLastMousePoint.y + 1});
        }
    }

    GSoundScheme::Get().UpdateVolumes();

    if (mDrawWorld) {
        PlaceHeldCreature(view, kCameraHeldDepth);
        if (TWindowManager* manager = TWindowManager::Get()) manager->MarkDirty();
    }

    FollowCamera();

    if (!play.paused) {
        if (mViewManager != nullptr) mViewManager->RefreshAll();
        GSoundScheme::Get().StartDueSounds();
    }
    return true;
}

void GGameAreaWindow::StartArkTour() {
    mTourWaypoints.assign(std::begin(kTourWaypoints), std::end(kTourWaypoints));
    mTourSteps.assign(std::begin(kTourSteps), std::end(kTourSteps));
    mTourWaypoints[0].y = static_cast<int>(mScene.GetViewPort().GetRect().top);
    mTourIndex = 0;
    SetScrollerLocked(true);
    mTourArmed = true;
    mTourPlaying = true;
}

void GGameAreaWindow::PlayArkTour() {
    if (mTourIndex >= mTourWaypoints.size() || mTourIndex >= mTourSteps.size()) {
        mTourPlaying = false;
        GWorld::Instance().GetPlay().arkTourFinished = true;
        return;
    }
    GVViewPort& view = mScene.GetViewPort();
    const GVRect& rect = view.GetRect();
    const TPoint step = mTourSteps[mTourIndex];
    const TPoint end = mTourWaypoints[mTourIndex];
    const TVec2 next(rect.left + static_cast<float>(step.x), rect.top + static_cast<float>(step.y));
    const auto endX = static_cast<float>(end.x);
    const auto endY = static_cast<float>(end.y);
    // Short of the leg's end the camera takes the step; otherwise it lands on the end and the
    // next leg starts on the following tick.
    bool shortOfEnd = false;
    if (step.x < 0)
        shortOfEnd = endX < next.x;
    else if (step.x > 0)
        shortOfEnd = endX > next.x;
    else if (step.y < 0)
        shortOfEnd = endY < next.y;
    else if (step.y > 0)
        shortOfEnd = endY > next.y;
    else {
        ++mTourIndex;
        return;
    }
    if (shortOfEnd) {
        view.MoveTo(next);
    } else {
        view.MoveTo(TVec2(endX, endY));
        ++mTourIndex;
    }
}

void GGameAreaWindow::PlaceHeldCreature(const GVViewPort& view, float depth) {
    const GWorld& world = GWorld::Instance();
    GVWorldObject* held = world.GetHeldVisual();
    if (held == nullptr) return;
    const GVRect& rect = view.GetRect();
    const auto [x, y] = world.GetLastMousePosition();
    held->SetPositionXYZ(TVec2(rect.left + static_cast<float>(std::clamp(x, 20, 780)),
                               rect.top + static_cast<float>(std::clamp(y, 30, 470))),
                         depth);
}

TVec2 GGameAreaWindow::GetMouseWorldPos() {
    const GVRect& rect = mScene.GetViewPort().GetRect();
    const auto [x, y] = GWorld::Instance().GetLastMousePosition();
    return TVec2(rect.left + static_cast<float>(x), rect.top + static_cast<float>(y));
}

void GGameAreaWindow::RequestCameraTarget(const TVec2& point, bool force) {
    if (!force && IsInsideView(point, kTargetMargin, kTargetMargin)) return;
    mAutoScroll = true;
    mAutoScroll2 = force;
    mAutoScrollTarget = point;
}

bool GGameAreaWindow::IsInsideView(const TVec2& point, float marginX, float marginY) const {
    const GVRect& rect = mScene.GetViewPort().GetRect();
    return rect.left + marginX <= point.x && point.x <= rect.left + mAreaWidth - marginX &&
           rect.top + marginY <= point.y && point.y <= rect.top + mAreaHeight - marginY;
}

bool GGameAreaWindow::CanScrollTowards(const TVec2& point) const {
    if (!IsInsideView(point, 0.0f, 0.0f)) return true;
    const GVViewPort& view = mScene.GetViewPort();
    const GVRect& rect = view.GetRect();
    const GVRect& bounds = view.GetBounds();
    const float towardsX = point.x - (rect.left + mAreaWidth * 0.5f);
    const float towardsY = point.y - (rect.top + mAreaHeight * 0.5f);
    const float maxX = bounds.right - bounds.left - mAreaWidth - 1.0f;
    const float maxY = bounds.bottom - bounds.top - mAreaHeight - 1.0f;
    return !((rect.left < 1.0f && towardsX < 0.0f) || (rect.left > maxX && towardsX > 0.0f) ||
             (rect.top < 1.0f && towardsY < 0.0f) || (rect.top > maxY && towardsY > 0.0f));
}

void GGameAreaWindow::FollowFrom(const TVec2& position) {
    mFollowActive = true;
    mFollowPosition = position;
    mFollowAccumulator = TVec2();
}

void GGameAreaWindow::FollowCamera() {
    if (mCameraJumping) return;
    GGameAreaScrollerWindow* scroller = GetScroller();
    GWorld& world = GWorld::Instance();
    GVWorldObject* selected = CameraSelectedView(world);
    if (world.GetHeldVisual() != nullptr || (scroller != nullptr && scroller->IsAccelerating()) ||
        selected == nullptr || selected->GetType() != GVWorldObject::kCreatureView)
        mFollowActive = false;
    GVViewPort& view = mScene.GetViewPort();

    if (mFollowActive) {
        const TVec2 position = selected->GetPosition();
        const bool settled = mFollowAccumulator.x == 0.0f && mFollowAccumulator.y == 0.0f;
        if (!settled || !IsInsideView(position, mScroll[kHFollowBorder], mScroll[kVFollowBorder])) {
            mFollowAccumulator += position + -mFollowPosition;
            const TVec2 whole = Whole(mFollowAccumulator);
            if (whole.x == 0.0f && whole.y == 0.0f) {
                // Less than a pixel: dropped, so that a slow creature never drags the camera.
                if (mFollowAccumulator.x != 0.0f || mFollowAccumulator.y != 0.0f) {
                    view.ScrollBy(TVec2(), 1, false);
                    mFollowAccumulator = TVec2();
                }
            } else {
                view.ScrollBy(whole, 1, false);
                mFollowAccumulator += -whole;
            }
        }
        mFollowPosition = position;
        return;
    }

    if (!mAutoScroll) return;
    const GVRect& rect = view.GetRect();
    const TVec2 centre = Whole(TVec2(rect.left + mAreaWidth * 0.5f, rect.top + mAreaHeight * 0.5f));
    const TVec2 towards = mAutoScrollTarget + -centre;
    const float speed = mScroll[kScrollMaxVel];
    const bool near = towards.x * towards.x + towards.y * towards.y < 4.0f * speed * speed;
    if ((near && !mAutoScroll2) || !CanScrollTowards(mAutoScrollTarget)) {
        mEdgeScrollVelocity = TVec2();
        if (scroller != nullptr) scroller->SetVelocity(TVec2());
        mAutoScroll = false;
        if (mFollowRequested) {
            mFollowRequested = false;
            if (selected != nullptr) FollowFrom(selected->GetPosition());
        }
        return;
    }
    mEdgeScrollVelocity = towards;
    // The camera is centred in this one step; the scroller coasts on from the velocity it is
    // handed, which at the full distance would carry the view on to the world's edge, far past
    // the target: it glides on no faster than the player's own scrolling.
    if (scroller != nullptr) scroller->SetVelocity(NoFasterThan(towards, speed));
    view.ScrollBy(Whole(towards), 1, false);
    mAutoScroll = false;
}

GGameAreaScrollerWindow* GGameAreaWindow::GetScroller() {
    if (mScroller.Get() == nullptr)
        mScroller.Reset(AsGameAreaScroller(FindInParent("game_area_scroller")));
    return static_cast<GGameAreaScrollerWindow*>(mScroller.Get());
}

void GGameAreaWindow::SetScrollerLocked(bool locked) {
    if (GGameAreaScrollerWindow* scroller = GetScroller()) scroller->SetFrozen(locked);
    WorldSounds().StopEvent(nullptr, 0.0f, 0.0f, GGameAreaScrollerWindow::kScrollSound);
}

void GGameAreaWindow::SetScrollHint(bool on) {
    if (GGameAreaScrollerWindow* scroller = GetScroller()) scroller->SetHintMode(on);
}

void GGameAreaWindow::NoteTutorialScrollStep() {
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    if (data.currentTutorialEvent != kScrollStep) return;
    mTutorialScrolled = true;
    ++mTutorialScrollSteps;
    if (mTutorialScrollSteps <= kScrollStepsToEnd) return;
    ShowTutorialWindows(false);
    data.currentTutorialEvent = 0;
    world.SetTutorialEvent(data.tutorialDelay, kScrollEndStep);
}

void GGameAreaWindow::NoteTutorialScrollEnd() {
    GWorld& world = GWorld::Instance();
    const GlobalData& data = world.GetGlobalData();
    if (data.currentTutorialEvent != kScrollStep || !mTutorialScrolled ||
        mTutorialScrollSteps <= kScrollStepsToEnd)
        return;
    ShowTutorialWindows(false);
    world.SetTutorialEvent(data.tutorialDelay, kScrollEndStep);
}
