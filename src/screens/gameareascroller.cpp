/*
 * Scrolls the play screen's view port while the pointer rests in an edge zone, and draws the
 * direction arrows. Each timer tick, OnTimer reads the pointer recorded in the world and clamps it
 * to the screen. It passes that point to OnMouseMove, which sets tracking and starts acceleration,
 * then runs UpdateScroll to change the velocity and move the view, and UpdateArrows when borders
 * are drawn. GetScrollVector decides both whether a point scrolls and how hard it pushes, and it
 * is shared by the mouse and timer paths. mVelocity, mAccelerating and mPointer carry the motion
 * from one tick to the next. The view port must be given from outside before anything moves.
 */
#include "screens/gameareascroller.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gamesound/soundscheme.h"
#include "gv/gvviewport.h"
#include "screens/gamearea.h"
#include "screens/imageex.h"
#include "script/luatable.h"
#include "simulation/params/globaldata.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldsounds.h"
#include "ui/windowmanager.h"
#include "ui/windowstyle.h"

namespace {

// The bottom of the scroller where the panel lies: only the forced zones scroll there.
constexpr float kPanelHeight = 100.0f;
// The depth of the held creature while the scroller carries it along.
constexpr float kScrollerHeldDepth = 64000.0f;

// The names are in the order of the Arrow enum, so an arrow's index is also its position here.
const char* const kArrowNames[GGameAreaScrollerWindow::kArrowCount] = {
    "ScrollArrowUp", "ScrollArrowDown", "ScrollArrowLeft", "ScrollArrowRight"};

// A rectangle of the screen: left and top inclusive, right and bottom exclusive.
struct ZoneRect {
    float left, top, right, bottom;
    // Half-open on both axes, so two zones that share an edge never both contain a point on it.
    bool Contains(float x, float y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

// The fixed controls the pointer may rest on without scrolling (the event icon, the tutorial's
// skip, the tutorial's hyena button, two corners of the panel).
constexpr ZoneRect kIconRect{20, 20, 140, 140};
// These are fixed pixels of the 800 x 600 screen and do not follow the window's size.
constexpr ZoneRect kSkipRect{680, 0, 780, 28};
constexpr ZoneRect kHyenaStepRect{50, 460, 150, 495};
constexpr ZoneRect kPanelRightRect{737, 548, 797, 583};
constexpr ZoneRect kPanelLeftRect{86, 560, 190, 598};

// The pointer as the main loop recorded it in the world.
TPoint RecordedPointer() {
    const auto [x, y] = GWorld::Instance().GetLastMousePosition();
    return TPoint{x, y};
}

int ScrollerTutorialEvent() {
    return GWorld::Instance().GetGlobalData().currentTutorialEvent;
}

}  // namespace

// The new window is cast to TWindow before void*, so a factory that casts the pointer back to
// TWindow gets the right base.
void* GGameAreaScrollerWindow::Create() {
    return static_cast<TWindow*>(new GGameAreaScrollerWindow);
}

void GGameAreaScrollerWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    // Tracking starts on, and mTracking is set to match so that Track's early return stays in step
    // with the manager.
    if (TWindowManager* manager = TWindowManager::Get()) manager->TrackMouse(this);
    mTracking = true;
    if (std::unique_ptr<TLuaTable> borders{style.GetTable("borders")};
        borders != nullptr && borders->IsTable()) {
        const auto width = static_cast<float>(GetWidth());
        const auto height = static_cast<float>(GetHeight());
        // Without a "borders" table mInner stays all zero, and then every point right of x = 0
        // lies outside it. Example: left 40, right 40, bottom 40 on 800 x 600 gives an inner
        // rectangle of 40..760 by 40..460, since the bottom also leaves room for the panel.
        mInner.left = static_cast<float>(borders->GetNumber("left", 0.0));
        mInner.top = static_cast<float>(borders->GetNumber("top", 0.0));
        mInner.right = width - static_cast<float>(borders->GetNumber("right", 0.0));
        mInner.bottom =
            height - static_cast<float>(borders->GetNumber("bottom", 0.0)) - kPanelHeight;
    }
    // A missing key gives 0, and a cap of 0 then clamps every velocity to 0, so the view never
    // moves.
    mScrollCoeff = static_cast<float>(style.GetNumber("scroll_coeff", 0.0));
    mMaxVelocity = static_cast<float>(style.GetNumber("scroll_max_vel", 0.0));
    mAcceleration = static_cast<float>(style.GetNumber("scroll_accel", 0.0));
    mFriction = static_cast<float>(style.GetNumber("scroll_friction", 0.0));
    mDrawBorders = style.GetBool("scroll_draw_borders", false);
}

void GGameAreaScrollerWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    if (GGameAreaWindow* screen = GetPlayScreen()) screen->ShowTutorialArrow(false);
    SetTimer(kTimerPeriod, true, true, false);
    for (int arrow = 0; arrow < kArrowCount; ++arrow) {
        mArrows[arrow].Reset(TWindow::CastTo<GImageEx>(FindChild(kArrowNames[arrow])));
        ShowArrow(static_cast<Arrow>(arrow), false);
    }
}

GVViewPort* GGameAreaScrollerWindow::GetViewPort() {
    // Once the play screen has been found and then destroyed, the view is dropped for good; before
    // it is found, the view set from outside is returned as it is.
    if (mFoundPlayScreen && mPlayScreen.Get() == nullptr) mView = nullptr;
    return mView;
}

GGameAreaWindow* GGameAreaScrollerWindow::GetPlayScreen() {
    // A layout may make the scroller before the play screen: it is looked for until found.
    if (!mFoundPlayScreen && GetParent() != nullptr) {
        auto* screen = TWindow::CastTo<GGameAreaWindow>(GetParent()->FindChild("game_area"));
        mPlayScreen.Reset(screen);
        mFoundPlayScreen = screen != nullptr;
    }
    return static_cast<GGameAreaWindow*>(mPlayScreen.Get());
}

GImageEx* GGameAreaScrollerWindow::GetArrow(Arrow arrow) const {
    // Out-of-range values give null, which makes ShowArrow and the loops skip them.
    return arrow >= 0 && arrow < kArrowCount ? static_cast<GImageEx*>(mArrows[arrow].Get())
                                             : nullptr;
}

void GGameAreaScrollerWindow::ShowArrow(Arrow arrow, bool show) {
    if (GImageEx* image = GetArrow(arrow)) {
        const uint32_t flags = image->GetFlags();
        // Only the visible bit changes, and the image's other flags are kept.
        image->SetFlags(show ? flags | kVisible : flags & ~kVisible);
    }
}

void GGameAreaScrollerWindow::Track(bool on) {
    // Repeated calls with the same state return here, so the manager sees a single TrackMouse or
    // UntrackMouse per change.
    if (on == mTracking) return;
    mTracking = on;
    TWindowManager* manager = TWindowManager::Get();
    if (manager == nullptr) return;
    if (on)
        manager->TrackMouse(this);
    else
        manager->UntrackMouse(this);
}

void GGameAreaScrollerWindow::SetFrozen(bool frozen) {
    // Unfreezing shows no arrow again: that is left to the next UpdateArrows.
    mFrozen = frozen;
    if (!frozen) return;
    for (int arrow = 0; arrow < kArrowCount; ++arrow)
        ShowArrow(static_cast<Arrow>(arrow), false);
}

bool GGameAreaScrollerWindow::GetScrollVector(const TPoint& point, TVec2* strength) {
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    const auto width = static_cast<float>(GetWidth());
    const auto height = static_cast<float>(GetHeight());
    if (x < 0.0f || x > width || y < 0.0f || y > height) return false;

    if (GGameAreaWindow* screen = GetPlayScreen()) {
        // The fixed controls veto scrolling even inside the edge zones, so the player can click
        // them without the view running off.
        if ((screen->GetCurrentIcon() != 0 && kIconRect.Contains(x, y)) ||
            (screen->IsTutorialSkipShown() && kSkipRect.Contains(x, y)) ||
            (screen->IsTutorialStep21To23() && kHyenaStepRect.Contains(x, y)) ||
            kPanelRightRect.Contains(x, y) || kPanelLeftRect.Contains(x, y))
            return false;
    }

    const float panelTop = height - kPanelHeight;
    // Outside the inner rectangle counts as a scroll zone. With left 40, x = 10 is active.
    bool active = x < mInner.left || x > mInner.right || y < mInner.top || y > mInner.bottom;
    // The panel strip never scrolls by the inner-rectangle rule alone; only the forced zones below
    // can scroll inside it.
    if (ZoneRect{0.0f, panelTop, width, height}.Contains(x, y)) active = false;
    // The forced zones are the bottom 7 pixels, a 50-wide left column down to 40 above the bottom,
    // a 50-wide right column, and a 15 by 40 bottom-left corner.
    const ZoneRect forced[] = {{0.0f, height - 7.0f, width, height},
                               {0.0f, panelTop, 50.0f, height - 40.0f},
                               {width - 50.0f, panelTop, width, height},
                               {0.0f, height - 40.0f, 15.0f, height}};
    for (const ZoneRect& zone : forced)
        active = active || zone.Contains(x, y);
    if (!active) return false;

    if (strength != nullptr) {
        // The divisors are the borders' widths, never 0 where they are used: a point lies
        // beyond a border only when the border is wider than nothing.
        *strength = TVec2();
        // Strength grows linearly across the border. With left 40 and x = 10 it is -(30)/40 =
        // -0.75; with right 760, width 800 and x = 790 it is 30/40 = 0.75.
        if (x < mInner.left)
            strength->x = -(mInner.left - x) / mInner.left;
        else if (x > mInner.right)
            strength->x = (x - mInner.right) / (width - mInner.right);
        if (y < mInner.top)
            strength->y = -(mInner.top - y) / mInner.top;
        else if (y > mInner.bottom && y <= panelTop)
            strength->y = (y - mInner.bottom) / (panelTop - mInner.bottom);
        else if (y > panelTop && y <= height)
            strength->y = 1.0f;
    }
    return true;
}

bool GGameAreaScrollerWindow::CanScrollDown() {
    const GVViewPort* view = GetViewPort();
    if (view == nullptr) return false;
    const GVRect& rect = view->GetRect();
    const GVRect& bounds = view->GetBounds();
    // True while the top edge is above the lowest start the bounds allow. With bounds 1200 high
    // and a view 600 high, the view can go down while top < 600.
    return rect.top < (bounds.bottom - bounds.top) - (rect.bottom - rect.top);
}

bool GGameAreaScrollerWindow::CanScrollRight() {
    const GVViewPort* view = GetViewPort();
    if (view == nullptr) return false;
    const GVRect& rect = view->GetRect();
    const GVRect& bounds = view->GetBounds();
    return rect.left < (bounds.right - bounds.left) - (rect.right - rect.left);
}

bool GGameAreaScrollerWindow::OnMouseMove(const TPoint& point) {
    GGameAreaWindow* screen = GetPlayScreen();
    if (GetScrollVector(point, nullptr)) {
        // During tutorial event 10, reaching a scroll zone hides the tutorial arrow.
        if (screen != nullptr && ScrollerTutorialEvent() == 10) screen->ShowTutorialArrow(false);
        mAccelerating = true;
        Track(true);
    } else if (screen != nullptr && screen->IsAutoScrollRequested()) {
        Track(true);
    } else {
        Track(false);
    }
    const TPoint recorded = RecordedPointer();
    // A recorded position outside 1..800 by 1..600 leaves mPointer at its last value.
    if ((recorded.x != 0 || recorded.y != 0) && recorded.x >= 1 && recorded.x <= 800 &&
        recorded.y >= 1 && recorded.y <= 600)
        mPointer = recorded;
    return false;
}

bool GGameAreaScrollerWindow::OnMouseLeave() {
    Track(false);
    if (GGameAreaWindow* screen = GetPlayScreen()) screen->OnMouseLeave();
    return true;
}

bool GGameAreaScrollerWindow::OnMouseButton(const TPoint& /*point*/, int code) {
    GWorldPlay& play = GWorld::Instance().GetPlay();
    if (code == 6) {
        const GVViewPort* view = GetViewPort();
        // Wheel up is requested only while the view is below its top, so a wheel turn at the top
        // asks for nothing.
        if (view != nullptr && view->GetRect().top > 0.0f) {
            play.wheelUpRequest = true;
            play.wheelDownRequest = false;
        }
        return true;
    }
    if (code == 7) {
        if (CanScrollDown()) {
            play.wheelUpRequest = false;
            play.wheelDownRequest = true;
        }
        return true;
    }
    // Any other button clears both requests and returns false, so the click passes on.
    play.wheelUpRequest = false;
    play.wheelDownRequest = false;
    return false;
}

bool GGameAreaScrollerWindow::OnTimer() {
    const TPoint recorded = RecordedPointer();
    // The clamp keeps the point on screen, at 0..799 by 0..599, even when the recorded pointer
    // lies outside it.
    OnMouseMove(TPoint{std::clamp(recorded.x, 0, 799), std::clamp(recorded.y, 0, 599)});
    UpdateScroll();
    if (mDrawBorders) UpdateArrows();
    return true;
}

void GGameAreaScrollerWindow::UpdateScroll() {
    GVViewPort* view = GetViewPort();
    if (view == nullptr || mFrozen) return;
    TVec2 strength;
    // When the pointer is out of a zone, acceleration stops and strength stays (0, 0).
    if (!GetScrollVector(mPointer, &strength)) mAccelerating = false;

    if (!mAccelerating) {
        // Friction is a factor per tick. With 0.9, a speed of 10 falls to 9, then 8.1, and so on,
        // and it snaps to zero once both axes are below 1.
        mVelocity.x *= mFriction;
        mVelocity.y *= mFriction;
        if (std::fabs(mVelocity.x) < 1.0f && std::fabs(mVelocity.y) < 1.0f) mVelocity = TVec2();
    } else {
        // A strength of 0 counts as negative here. The cap below then clamps that axis to 0.
        // Example: acceleration 2, cap 20, strength (0.75, 0) gives x rising by 2 up to 15, while
        // y is held at 0.
        mVelocity.x += (strength.x > 0.0f ? 1.0f : -1.0f) * mAcceleration;
        mVelocity.y += (strength.y > 0.0f ? 1.0f : -1.0f) * mAcceleration;
        if (std::fabs(mMaxVelocity * strength.x) < std::fabs(mVelocity.x))
            mVelocity.x = mMaxVelocity * strength.x;
        if (std::fabs(mMaxVelocity * strength.y) < std::fabs(mVelocity.y))
            mVelocity.y = mMaxVelocity * strength.y;
    }

    GGameAreaWindow* screen = GetPlayScreen();
    const GVRect& rect = view->GetRect();
    // The view moves only with at least a whole pixel of velocity and room left in a direction it
    // is heading.
    const bool moving =
        (std::trunc(mVelocity.x) != 0.0f || std::trunc(mVelocity.y) != 0.0f) &&
        ((mVelocity.x < 0.0f && rect.left > 0.0f) || (mVelocity.y < 0.0f && rect.top > 0.0f) ||
         (mVelocity.x > 0.0f && CanScrollRight()) || (mVelocity.y > 0.0f && CanScrollDown()));
    if (!moving) {
        mAccelerating = false;
        if (screen != nullptr) screen->NoteTutorialScrollEnd();
        // Stopping always ends the sound, whatever started it.
        WorldSounds().StopEvent(nullptr, 0.0f, 0.0f, kScrollSound);
        return;
    }

    if (screen != nullptr) screen->NoteTutorialScrollStep();
    const bool byItself = screen != nullptr && screen->IsAutoScrollRequested();
    // A requested auto scroll stays silent, and the second kind of auto scroll starts no sound but
    // stops none either.
    if (!byItself && (screen == nullptr || !screen->IsAutoScroll2()))
        WorldSounds().PlayEvent(nullptr, 0.0f, 0.0f, kScrollSound, 0);
    if (byItself) WorldSounds().StopEvent(nullptr, 0.0f, 0.0f, kScrollSound);

    // Each tick moves by twice the truncated velocity. From left 100 with vx = 15.7, trunc(31.4) =
    // 31 gives 131.
    const float left = std::trunc(rect.left + std::trunc(2.0f * mVelocity.x));
    const float top = std::trunc(rect.top + std::trunc(2.0f * mVelocity.y));
    view->MoveTo(TVec2(left, top));
    // The held creature is replaced after every move so that it stays under the pointer.
    GGameAreaWindow::PlaceHeldCreature(*view, kScrollerHeldDepth);
    GSoundScheme::Get().UpdateVolumes();
    if (screen != nullptr) screen->ClearAutoScroll2();
}

void GGameAreaScrollerWindow::UpdateArrows() {
    GWorld& world = GWorld::Instance();
    // Arrows change only once the world is running.
    if (world.GetPlay().worldState < GWorldPlay::kRunning) return;
    const int hintPeriod = world.GetGlobalData().blinkDelayBlinkingImages;
    for (int index = 0; index < kArrowCount; ++index) {
        GImageEx* arrow = GetArrow(static_cast<Arrow>(index));
        if (arrow == nullptr) continue;
        if (mHintMode) {
            ShowArrow(static_cast<Arrow>(index), true);
            // Started once: starting it again every tick would put its next step off each time.
            if (arrow->Find(&GImageEx::PulseStep) == nullptr ||
                arrow->GetTaskPeriod() != hintPeriod) {
                arrow->SetTaskPeriod(hintPeriod);
                arrow->SetPulse(true);
            }
        } else {
            arrow->SetPulse(false);
            ShowArrow(static_cast<Arrow>(index), false);
        }
    }

    const bool movingX = std::trunc(mVelocity.x) != 0.0f;
    const bool movingY = std::trunc(mVelocity.y) != 0.0f;
    // Any motion or acceleration ends hint mode. It stays off until SetHintMode turns it on again.
    if (movingX || movingY || mAccelerating) {
        if (mHintMode) {
            for (int index = 0; index < kArrowCount; ++index)
                if (GImageEx* arrow = GetArrow(static_cast<Arrow>(index))) arrow->SetPulse(false);
        }
        mHintMode = false;
    }
    if (mHintMode) return;
    // An axis's arrows stay only while that axis moves under acceleration.
    if (!(movingX && mAccelerating)) {
        ShowArrow(kArrowLeft, false);
        ShowArrow(kArrowRight, false);
    }
    if (!(movingY && mAccelerating)) {
        ShowArrow(kArrowUp, false);
        ShowArrow(kArrowDown, false);
    }
    if (!movingX && !movingY) return;

    // A view that is coasting or frozen shows no arrow.
    if (!mAccelerating || mFrozen) {
        for (int index = 0; index < kArrowCount; ++index)
            ShowArrow(static_cast<Arrow>(index), false);
        return;
    }
    // In this order, so that a diagonal shows the vertical arrow.
    const struct {
        bool when;
        Arrow arrow;
        float component;
    } choices[] = {{mVelocity.x < 0.0f, kArrowLeft, mVelocity.x},
                   {mVelocity.x > 0.0f, kArrowRight, mVelocity.x},
                   {mVelocity.y < 0.0f, kArrowUp, mVelocity.y},
                   {mVelocity.y > 0.0f, kArrowDown, mVelocity.y}};
    // Each matching choice hides every other arrow, so the last match wins. Its alpha is the share
    // of the cap: vy = 10 with a cap of 20 gives 0.5.
    for (const auto& choice : choices) {
        if (!choice.when) continue;
        for (int index = 0; index < kArrowCount; ++index)
            ShowArrow(static_cast<Arrow>(index), index == choice.arrow);
        if (GImageEx* arrow = GetArrow(choice.arrow))
            arrow->SetAlpha(std::fabs(choice.component / mMaxVelocity));
    }
}
