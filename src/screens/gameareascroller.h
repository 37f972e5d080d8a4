// GGameAreaScrollerWindow ("GGameAreaScrollerWindow"): the transparent window laid over the play
// screen that scrolls the landscape while the pointer rests near an edge of the screen. The
// nearer the edge, the harder it pushes: the view accelerates up to a cap, and coasts to a stop
// with friction once the pointer leaves the edge. It keeps clear of the fixed controls of the
// 800 x 600 screen, plays the scrolling sound while the view moves, shows an arrow for the
// direction (or all four pulsing, as a hint, until the player first scrolls), turns the wheel
// into the world's wheel requests, and counts scrolling for the tutorial's first step.
//
// Every 30 ms (its window timer) it reads the pointer the main loop recorded in the world, moves
// the view and updates its arrows; its sound goes through the world's sound hook
// (simulation/worldsounds.h). The play screen ("game_area" beside it, looked for until found)
// locks it (frozen) and reads and clears its acceleration and velocity; the game window gives it
// the view port to move.
// The view port is borrowed from the play screen's scene: it is let go when the play screen
// found beside the scroller goes (and the play screen takes it back from the scroller it knows).
// The play screen and the arrows are held weakly. Main thread only.
#pragma once

#include <cstdint>

#include "gv/gvrect.h"
#include "math/vec2.h"
#include "ui/window.h"
#include "ui/windowref.h"

class GGameAreaWindow;
class GImageEx;
class GVViewPort;

class GGameAreaScrollerWindow : public TWindow {
public:
    static constexpr uint32_t kTimerPeriod = 30;
    // The scrolling sound of the sound scheme.
    static constexpr int kScrollSound = 59;
    enum Arrow { kArrowUp, kArrowDown, kArrowLeft, kArrowRight, kArrowCount };

    static TClassId TypeId() { return &Create; }
    static void* Create();

    // TWindow.
    const char* GetClassName() const override { return "GGameAreaScrollerWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // Tracks the pointer; the inner rectangle from "borders", the scroll numbers.
    void Init(TWindowStyle& style) override;
    // The play screen (which hides its tutorial arrow), the 30 ms timer, the four arrows hidden.
    void PostInit(TWindowStyle& style) override;
    // The recorded pointer, the scroll, the arrows. True.
    bool OnTimer() override;
    // The wheel (6 up, 7 down) becomes the world's wheel requests.
    bool OnMouseButton(const TPoint& point, int code) override;
    // Tracking and acceleration by the point's zone; the pointer from the world. False.
    bool OnMouseMove(const TPoint& point) override;
    // Tracking off, and the play screen hears the pointer left. True.
    bool OnMouseLeave() override;
    // Keys pass on.
    bool OnKeyDown(uint8_t /*key*/, int /*modifiers*/) override { return false; }

    void SetViewPort(GVViewPort* view) { mView = view; }
    // The view port; null once the play screen found beside the scroller has gone.
    GVViewPort* GetViewPort();
    // Frozen, the view does not move and the arrows are hidden.
    void SetFrozen(bool frozen);
    bool IsFrozen() const { return mFrozen; }
    void StopAccelerating() { mAccelerating = false; }
    bool IsAccelerating() const { return mAccelerating; }
    void SetVelocity(const TVec2& velocity) { mVelocity = velocity; }
    const TVec2& GetVelocity() const { return mVelocity; }
    void SetHintMode(bool on) { mHintMode = on; }
    bool IsHintMode() const { return mHintMode; }

    // Whether the point (in the scroller's pixels) scrolls the view; its strength, -1 to 1 on
    // each axis (stronger nearer the edge), into strength when given.
    bool GetScrollVector(const TPoint& point, TVec2* strength);
    // Whether the view can go further down or right within its bounds.
    bool CanScrollDown();
    bool CanScrollRight();
    // One tick of the motion: accelerated in a scroll zone, else slowed by friction; the view
    // moved by twice the velocity, the held creature with it.
    void UpdateScroll();
    // One tick of the arrows: the hint's four, or the one of the direction, as bright as the
    // velocity is near its cap.
    void UpdateArrows();

    const GVRect& GetInnerRect() const { return mInner; }
    // Read from the style and kept; nothing uses it.
    float GetScrollCoeff() const { return mScrollCoeff; }
    const TPoint& GetPointer() const { return mPointer; }
    bool IsTracking() const { return mTracking; }
    // The arrow, when the window is a GImageEx that still lives; else null.
    GImageEx* GetArrow(Arrow arrow) const;
    // The "game_area" beside the scroller when it is a play screen, looked for until found; null
    // without one, and once it has gone.
    GGameAreaWindow* GetPlayScreen();

private:
    void Track(bool on);
    void ShowArrow(Arrow arrow, bool show);

    GVRect mInner{0.0f, 0.0f, 0.0f, 0.0f};
    float mScrollCoeff = 0.0f;
    float mMaxVelocity = 0.0f;
    float mAcceleration = 0.0f;
    float mFriction = 0.0f;
    bool mDrawBorders = false;
    bool mAccelerating = false;
    TVec2 mVelocity;
    bool mTracking = false;
    TPoint mPointer{0, 0};
    GVViewPort* mView = nullptr;
    TWindowRef mPlayScreen;
    bool mFoundPlayScreen = false;
    TWindowRef mArrows[kArrowCount];
    bool mFrozen = false;
    bool mHintMode = false;
};
