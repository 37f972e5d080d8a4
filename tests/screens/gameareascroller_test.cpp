// The game-area scroller: its style, the scroll zones and their strengths, acceleration and
// friction, the arrows and their hint, the scrolling sound, the wheel, freezing, the held
// creature, the pointer tracking. The fixture's scroller: 800 x 600, inner rectangle 40, 40, 760,
// 490, the bottom panel from 500 down, scroll_max_vel 10, scroll_accel 2, scroll_friction 0.9.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "camerafixture.h"
#include "gv/gvobject.h"
#include "screens/gameareascroller.h"
#include "screens/gamewindow.h"
#include "screens/imageex.h"
#include "screens/windowtypes.h"
#include "simulation/views/worldobject.h"
#include "support/worldrecorders.h"

namespace {

using testing_support::RecordingSounds;
using Arrow = GGameAreaScrollerWindow::Arrow;

constexpr int kScrollerSound = GGameAreaScrollerWindow::kScrollSound;

class ScrollerTest : public cameratest::CameraFixture {
protected:
    // An arrow counts as shown only when it exists and carries the kVisible flag, so a scroller
    // without arrows, such as the bare one built without borders, reads as showing none.
    bool Shown(Arrow arrow) {
        GImageEx* image = mScroller->GetArrow(arrow);
        return image != nullptr && (image->GetFlags() & TWindow::kVisible) != 0;
    }
    // The arrows shown, as "udlr" letters.
    std::string ShownArrows() {
        std::string shown;
        // Arrow value i maps to letters[i], so the result lists the shown arrows in enumeration
        // order; the loop relies on kArrowCount not exceeding the four letters.
        const char letters[] = "udlr";
        for (int arrow = 0; arrow < GGameAreaScrollerWindow::kArrowCount; ++arrow)
            if (Shown(static_cast<Arrow>(arrow))) shown += letters[arrow];
        return shown;
    }
    // An arrow pulses while it holds a task bound to GImageEx::PulseStep; Find returning nullptr
    // means no pulse is running.
    bool Pulsing(Arrow arrow) {
        GImageEx* image = mScroller->GetArrow(arrow);
        return image != nullptr && image->Find(&GImageEx::PulseStep) != nullptr;
    }
};

TEST_F(ScrollerTest, ItIsAWindowTypeAndReadsItsStyle) {
    bool listed = false;
    // The registry entry must match on both counts: the class name as a string and a creator equal
    // to TypeId().
    for (const GWindowType& type : GameWindowTypes())
        listed |= std::string(type.name) == "GGameAreaScrollerWindow" &&
                  type.creator == GGameAreaScrollerWindow::TypeId();
    EXPECT_TRUE(listed);
    StartGame();
    EXPECT_STREQ(mScroller->GetClassName(), "GGameAreaScrollerWindow");
    EXPECT_EQ(mScroller->GetInnerRect(), (GVRect{40, 40, 760, 490}));
    EXPECT_EQ(mScroller->GetScrollCoeff(), 0.25f);
    EXPECT_TRUE(mScroller->IsTracking());
    const auto& tracked = mManager->GetTrackedWindows();
    EXPECT_NE(std::find(tracked.begin(), tracked.end(), mScroller), tracked.end());
    // PostInit: the play screen beside it, which hid its tutorial arrow; the arrows hidden.
    EXPECT_EQ(mScroller->GetPlayScreen(), mScreen);
    EXPECT_EQ(mScreen->Find(&GGameAreaWindow::ArrowWobble), nullptr);
    for (int arrow = 0; arrow < GGameAreaScrollerWindow::kArrowCount; ++arrow)
        ASSERT_NE(mScroller->GetArrow(static_cast<Arrow>(arrow)), nullptr);
    EXPECT_EQ(ShownArrows(), "");
    // The play screen finds it by name.
    EXPECT_EQ(mScreen->GetScroller(), mScroller);
    // Its timer runs every 30 ms on the modal's clock.
    PointerAt(1, 300);
    // At 29 ms the timer has not fired and the view stays at 800. At 30 ms the first tick sets the
    // velocity to -2 and moves the view by twice that, to 796. The next 30 ms bring velocity -4
    // and a move of 8, to 788.
    Advance(29);
    mGame->UpdateTasks(0);
    EXPECT_EQ(Left(), 800.0f);
    Advance(1);
    mGame->UpdateTasks(0);
    EXPECT_EQ(Left(), 796.0f);
    Advance(30);
    mGame->UpdateTasks(0);
    EXPECT_EQ(Left(), 788.0f);

    // Without "borders" the inner rectangle stays empty.
    ASSERT_EQ(Run("GGameAreaScrollerWindow{ name = 'bare', w = 100, h = 100 }()"), "");
    // CastTo yields nullptr when the found child is not a scroller, so the assertion also checks
    // the type created from the script.
    auto* bare = TWindow::CastTo<GGameAreaScrollerWindow>(mGame->FindChild("bare"));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetInnerRect(), (GVRect{0, 0, 0, 0}));
    EXPECT_EQ(bare->GetArrow(GGameAreaScrollerWindow::kArrowUp), nullptr);
}

TEST_F(ScrollerTest, TheGameWindowHandsTheCameraToAScrollerMadeBeforeThePlayArea) {
    mGame = Push("game", {0, 0, 800, 600});
    ASSERT_EQ(
        Run("GGameWindow{ name = 'game_window', w = 800, h = 600, " +
            testing_support::ScrollerLayout() + "," + testing_support::PlayScreenLayout() + " }()"),
        "");
    mScreen = TWindow::CastTo<GGameAreaWindow>(mGame->FindChild("game_area"));
    mScroller = TWindow::CastTo<GGameAreaScrollerWindow>(mGame->FindChild("game_area_scroller"));
    ASSERT_NE(mScreen, nullptr);
    ASSERT_NE(mScroller, nullptr);
    // The viewport handed over is the fixture's own camera view, not a copy.
    EXPECT_EQ(mScroller->GetViewPort(), &View());
    EXPECT_EQ(mScreen->GetScroller(), mScroller);
    // Not there at the scroller's PostInit, found afterwards.
    EXPECT_EQ(mScroller->GetPlayScreen(), mScreen);
}

TEST_F(ScrollerTest, ScrollVectorTable) {
    StartGame();
    GlobalData& data = World().GetGlobalData();
    // Each row sets the play screen's state, then asks about one point. Strength is the depth into
    // a border divided by its width. x = 20 is 20 of 40 pixels into the left border, giving -0.5.
    // y = 495 is 5 of the 10 pixels between 490 and 500, giving 0.5. Inside the bottom panel only
    // its corners and the bottom 7 rows scroll, and they scroll down at full strength.
    struct Row {
        const char* what;
        int x, y;
        int icon;        // the play screen's current event icon
        bool skipShown;  // the tutorial's "skip"
        int event;       // the current tutorial step
        bool scrolls;
        float ex, ey;
    } rows[] = {
        {"mid-screen", 400, 300, 0, false, 0, false, 0, 0},
        {"left of the window", -1, 300, 0, false, 0, false, 0, 0},
        {"right of the window", 801, 300, 0, false, 0, false, 0, 0},
        {"the window's corner", 800, 600, 0, false, 0, true, 1, 1},
        {"left edge", 0, 300, 0, false, 0, true, -1, 0},
        {"half way into the left border", 20, 300, 0, false, 0, true, -0.5f, 0},
        {"just inside the left border", 39, 300, 0, false, 0, true, -0.025f, 0},
        {"on the inner left edge", 40, 300, 0, false, 0, false, 0, 0},
        {"on the inner right edge", 760, 300, 0, false, 0, false, 0, 0},
        {"just past the inner right edge", 761, 300, 0, false, 0, true, 0.025f, 0},
        {"right edge", 800, 300, 0, false, 0, true, 1, 0},
        {"top border", 400, 10, 0, false, 0, true, 0, -0.75f},
        {"bottom border", 400, 495, 0, false, 0, true, 0, 0.5f},
        {"the bottom panel", 400, 550, 0, false, 0, false, 0, 0},
        {"above the bottom 7 pixels", 400, 592, 0, false, 0, false, 0, 0},
        {"the bottom 7 pixels", 400, 593, 0, false, 0, true, 0, 1},
        {"the last row", 400, 599, 0, false, 0, true, 0, 1},
        {"the panel's left corner", 25, 500, 0, false, 0, true, -0.375f, 1},
        {"below the panel's left corner", 25, 560, 0, false, 0, false, 0, 0},
        {"the panel's left edge", 10, 580, 0, false, 0, true, -0.75f, 1},
        {"the panel's right corner", 760, 520, 0, false, 0, true, 0, 1},
        {"the event icon, none shown", 30, 100, 0, false, 0, true, -0.25f, 0},
        {"the event icon, shown", 30, 100, 2, false, 0, false, 0, 0},
        {"the skip, hidden", 700, 10, 0, false, 0, true, 0, -0.75f},
        {"the skip, shown", 700, 10, 0, true, 0, false, 0, 0},
        {"the hyena step's button, other step", 100, 492, 0, false, 20, true, 0, 0.2f},
        {"the hyena step's button, step 21", 100, 492, 0, false, 21, false, 0, 0},
        {"the hyena step's button, step 23", 100, 492, 0, false, 23, false, 0, 0},
        {"the hyena step's button, step 24", 100, 492, 0, false, 24, true, 0, 0.2f},
        {"the panel's right controls", 790, 560, 0, false, 0, false, 0, 0},
        {"beside the right controls", 790, 590, 0, false, 0, true, 0.75f, 1},
        {"the panel's left controls", 100, 597, 0, false, 0, false, 0, 0},
        {"beside the left controls", 200, 597, 0, false, 0, true, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        mScreen->SetCurrentIcon(row.icon);
        mScreen->ShowTutorialSkip(row.skipShown);
        data.currentTutorialEvent = row.event;
        // Seeding 9, 9 means a zero component in an expected result proves the call wrote it
        // rather than leaving the seed in place.
        TVec2 strength(9.0f, 9.0f);
        EXPECT_EQ(mScroller->GetScrollVector(TPoint{row.x, row.y}, &strength), row.scrolls);
        // The yes/no answer must not depend on the strength pointer, and a null pointer must be
        // accepted.
        EXPECT_EQ(mScroller->GetScrollVector(TPoint{row.x, row.y}, nullptr), row.scrolls);
        if (!row.scrolls) continue;
        EXPECT_FLOAT_EQ(strength.x, row.ex);
        EXPECT_FLOAT_EQ(strength.y, row.ey);
    }
}

TEST_F(ScrollerTest, FrictionStopsTheCoastOnTheTickBothSpeedsFallBelowOne) {
    StartGame();
    PointerAt(400, 300);
    mScroller->SetVelocity(TVec2(10.0f, -5.0f));
    // With the pointer mid-screen nothing accelerates, so each tick only multiplies both speeds by
    // the friction of 0.9.
    Timer(21);
    // 10 × 0.9^21 ≈ 1.09; 5 × 0.9^21 ≈ 0.55 is below 1 but the other is not.
    EXPECT_NEAR(mScroller->GetVelocity().x, 1.094f, 0.001f);
    EXPECT_NEAR(mScroller->GetVelocity().y, -0.547f, 0.001f);
    // One more tick brings x to about 0.985. With both speeds now under 1, the coast stops
    // outright instead of decaying further.
    Timer();
    EXPECT_EQ(mScroller->GetVelocity().x, 0.0f);
    EXPECT_EQ(mScroller->GetVelocity().y, 0.0f);
}

TEST_F(ScrollerTest, AccelerationIsCappedByTheEdgeStrength) {
    StartGame();
    PointerAt(1, 300);  // e = (-0.975, 0)
    // Each tick adds the acceleration of 2 until the cap of 0.975 × 10 = 9.75. The fifth tick
    // clamps -10 to -9.75, and the cap then holds.
    const float expected[] = {-2, -4, -6, -8, -9.75f, -9.75f};
    for (float vx : expected) {
        Timer();
        EXPECT_FLOAT_EQ(mScroller->GetVelocity().x, vx);
        EXPECT_EQ(mScroller->GetVelocity().y, 0.0f);
    }
    EXPECT_TRUE(mScroller->IsAccelerating());
    // The view moved by twice each velocity, truncated.
    EXPECT_EQ(Left(), 800.0f - (4 + 8 + 12 + 16 + 19 + 19));
}

TEST_F(ScrollerTest, ADiagonalShowsOnlyTheVerticalArrowAsBrightAsItsSpeed) {
    StartGame();
    // Both axes build speed equally, yet only the vertical arrow is shown. Its alpha is speed over
    // the maximum: 6 / 10 after three ticks.
    PointerAt(1, 1);  // e = (-0.975, -0.975)
    Timer(3);
    EXPECT_EQ(ShownArrows(), "u");
    EXPECT_FLOAT_EQ(mScroller->GetArrow(GGameAreaScrollerWindow::kArrowUp)->GetAlpha(), 0.6f);
    PointerAt(1, 300);
    // Resetting the velocity makes the alpha reflect only the ticks that follow, -4 after two.
    mScroller->SetVelocity(TVec2());
    Timer(2);
    EXPECT_EQ(ShownArrows(), "l");
    EXPECT_FLOAT_EQ(mScroller->GetArrow(GGameAreaScrollerWindow::kArrowLeft)->GetAlpha(), 0.4f);
    // The vertical cap here is 0.5 × 10 = 5. Two ticks give vy = 4 and alpha 0.4, while vx is also
    // 4 but its arrow stays hidden.
    PointerAt(799, 495);  // e = (0.975, 0.5): the vertical one again
    mScroller->SetVelocity(TVec2());
    Timer(2);
    EXPECT_EQ(ShownArrows(), "d");
    EXPECT_FLOAT_EQ(mScroller->GetArrow(GGameAreaScrollerWindow::kArrowDown)->GetAlpha(), 0.4f);
    // Coasting shows nothing.
    PointerAt(400, 300);
    // With the pointer out of the zones the scroller only coasts, and every arrow is hidden on
    // that tick.
    Timer();
    EXPECT_FALSE(mScroller->IsAccelerating());
    EXPECT_EQ(ShownArrows(), "");
}

TEST_F(ScrollerTest, TheHintPulsesAllFourArrowsUntilTheFirstScroll) {
    StartGame();
    PointerAt(400, 300);
    mScreen->SetScrollHint(true);
    // The scroller's timer, then the pulses' tasks, 30 ms a turn: the timer starting the pulse
    // again each turn would put its step off for good.
    for (int turn = 0; turn < 10; ++turn) {
        Advance(30);
        Timer();
        mApp->UpdateTasks();
    }
    EXPECT_EQ(ShownArrows(), "udlr");
    for (int arrow = 0; arrow < GGameAreaScrollerWindow::kArrowCount; ++arrow) {
        EXPECT_TRUE(Pulsing(static_cast<Arrow>(arrow)));
        GImageEx* image = mScroller->GetArrow(static_cast<Arrow>(arrow));
        // The pulse task runs at the global blink period for blinking images.
        EXPECT_EQ(image->GetTaskPeriod(), World().GetGlobalData().blinkDelayBlinkingImages);
        // The pulse runs: the arrows have faded from full.
        EXPECT_LT(image->GetAlpha(), 1.0f);
    }
    EXPECT_TRUE(mScroller->IsHintMode());
    // A real scroll ends hint mode. Only the arrow for the direction taken stays shown, and every
    // pulse task is removed.
    PointerAt(799, 300);
    Timer();
    EXPECT_FALSE(mScroller->IsHintMode());
    EXPECT_EQ(ShownArrows(), "r");
    EXPECT_FALSE(Pulsing(GGameAreaScrollerWindow::kArrowRight));
    EXPECT_FALSE(Pulsing(GGameAreaScrollerWindow::kArrowUp));
    // Before the game runs nothing is shown.
    World().GetPlay().worldState = GWorldPlay::kCatchingUp;
    // Re-enabling the hint while the world catches up starts no pulse and leaves the arrows as the
    // last scroll set them.
    mScroller->SetHintMode(true);
    Timer();
    EXPECT_EQ(ShownArrows(), "r");
    EXPECT_FALSE(Pulsing(GGameAreaScrollerWindow::kArrowUp));
}

TEST_F(ScrollerTest, TheScrollSoundPlaysWhileTheViewMovesAndStopsWhenItStops) {
    StartGame();
    RecordingSounds sounds;
    PointerAt(799, 300);
    // The first tick that moves the view plays the sound once, with no object attached and at x =
    // 0.
    Timer();
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].event, kScrollerSound);
    EXPECT_EQ(sounds.played[0].object, nullptr);
    EXPECT_EQ(sounds.played[0].x, 0.0f);
    EXPECT_TRUE(sounds.stopped.empty());
    PointerAt(400, 300);
    // The loop is capped at 100 ticks, so a coast that never reaches zero fails the assertion
    // below instead of hanging.
    for (int tick = 0; tick < 100 && mScroller->GetVelocity().x != 0.0f; ++tick)
        Timer();
    ASSERT_FALSE(sounds.stopped.empty());
    EXPECT_EQ(sounds.stopped.back().event, kScrollerSound);

    // The camera moving by itself: the sound stops while the view moves.
    sounds.played.clear();
    sounds.stopped.clear();
    // A non-forced target: the camera then drives the view itself.
    mScreen->RequestCameraTarget(TVec2(2300.0f, 750.0f), false);
    PointerAt(799, 300);
    // The pointer is in the right zone, but the view follows the camera, so the tick stops the
    // sound and plays nothing.
    Timer();
    EXPECT_TRUE(sounds.played.empty());
    ASSERT_EQ(sounds.stopped.size(), 1u);
    EXPECT_EQ(sounds.stopped[0].event, kScrollerSound);

    // A forced target moved to: no sound for the first move, whose force the move clears.
    mScroller->SetVelocity(TVec2());
    // A forced target: after ViewTask the forced flag alone remains set.
    mScreen->RequestCameraTarget(TVec2(300.0f, 750.0f), true);
    mScreen->ViewTask();  // the camera heads there: no longer by itself, still forced
    ASSERT_FALSE(mScreen->IsAutoScrollRequested());
    ASSERT_TRUE(mScreen->IsAutoScroll2());
    sounds.played.clear();
    // The first tick clears that flag and stays silent. The sound returns only on the tick after
    // it.
    Timer();
    EXPECT_TRUE(sounds.played.empty());
    EXPECT_FALSE(mScreen->IsAutoScroll2());
    Timer();
    EXPECT_EQ(sounds.played.size(), 1u);
}

TEST_F(ScrollerTest, TheWheelAsksTheWorldWhileTheViewCanGoThatWay) {
    StartGame();
    GWorldPlay& play = World().GetPlay();
    play.wheelDownRequest = true;
    // Button 6 is the wheel going up. It sets the up request and clears a pending down request, so
    // at most one request stands.
    EXPECT_TRUE(mScroller->OnMouseButton(TPoint{0, 0}, 6));
    EXPECT_TRUE(play.wheelUpRequest);
    EXPECT_FALSE(play.wheelDownRequest);
    EXPECT_TRUE(mScroller->OnMouseButton(TPoint{0, 0}, 7));
    EXPECT_FALSE(play.wheelUpRequest);
    EXPECT_TRUE(play.wheelDownRequest);
    // Any other button is not consumed, yet it still clears both requests.
    EXPECT_FALSE(mScroller->OnMouseButton(TPoint{0, 0}, 1));
    EXPECT_FALSE(play.wheelUpRequest);
    EXPECT_FALSE(play.wheelDownRequest);

    // At the lower bound (1800 − 500) wheel down is taken without a request; at the top, up.
    View().MoveTo(TVec2(1600.0f, 1300.0f));
    EXPECT_FALSE(mScroller->CanScrollDown());
    EXPECT_FALSE(mScroller->CanScrollRight());
    // Wheel down is still consumed at the lower bound, but no request is raised. At x = 1600
    // scrolling right is blocked as well.
    EXPECT_TRUE(mScroller->OnMouseButton(TPoint{0, 0}, 7));
    EXPECT_FALSE(play.wheelDownRequest);
    // One pixel left of 1600 frees both directions, while y = 0 is the top. Wheel up there is
    // consumed without a request.
    View().MoveTo(TVec2(1599.0f, 0.0f));
    EXPECT_TRUE(mScroller->CanScrollDown());
    EXPECT_TRUE(mScroller->CanScrollRight());
    EXPECT_TRUE(mScroller->OnMouseButton(TPoint{0, 0}, 6));
    EXPECT_FALSE(play.wheelUpRequest);
    // Keys are never handled by the scroller.
    EXPECT_FALSE(mScroller->OnKeyDown('A', 0));
}

TEST_F(ScrollerTest, AFrozenScrollerNeitherMovesNorShowsArrows) {
    StartGame();
    PointerAt(1, 1);
    Timer(2);
    ASSERT_EQ(ShownArrows(), "u");
    // Freezing hides the arrows at once, before any tick runs.
    mScroller->SetFrozen(true);
    EXPECT_EQ(ShownArrows(), "");
    const float left = Left();
    const float top = Top();
    Timer(5);
    EXPECT_EQ(Left(), left);
    EXPECT_EQ(Top(), top);
    EXPECT_EQ(ShownArrows(), "");
    // Unfreezing resumes on the next tick: the view moves left again and the up arrow returns.
    mScroller->SetFrozen(false);
    Timer();
    EXPECT_LT(Left(), left);
    EXPECT_EQ(ShownArrows(), "u");
}

TEST_F(ScrollerTest, TheHeldCreatureFollowsTheScrolledView) {
    StartGame();
    GVWorldObject* view = World().GetCreatures().front()->GetView();
    ASSERT_NE(view, nullptr);
    World().SetHeldVisual(view);
    PointerAt(799, 5);
    Timer(3);
    // The held sprite sits at a fixed offset from the view's corner, 780 and 30 for this pointer,
    // so it moves with every scroll. Its depth is set to 64000.
    EXPECT_EQ(view->GetSprite()->deltaX, Left() + 780.0f);
    EXPECT_EQ(view->GetSprite()->deltaY, Top() + 30.0f);
    EXPECT_EQ(view->GetSprite()->deltaZ, 64000.0f);
    // The held visual is cleared so it does not outlast the test.
    World().SetHeldVisual(nullptr);
}

TEST_F(ScrollerTest, TrackingFollowsThePointersZone) {
    StartGame();
    // A pointer outside every zone stops tracking and removes the scroller from the manager's
    // tracked windows.
    mScroller->OnMouseMove(TPoint{400, 300});
    EXPECT_FALSE(mScroller->IsTracking());
    const auto& tracked = mManager->GetTrackedWindows();
    EXPECT_EQ(std::find(tracked.begin(), tracked.end(), mScroller), tracked.end());
    // Entering a zone restores tracking and starts accelerating in the same call.
    mScroller->OnMouseMove(TPoint{0, 300});
    EXPECT_TRUE(mScroller->IsTracking());
    EXPECT_TRUE(mScroller->IsAccelerating());
    mScroller->StopAccelerating();
    // Out of the zones while the camera heads for a target: still tracking.
    mScreen->RequestCameraTarget(TVec2(2300.0f, 750.0f), false);
    mScroller->OnMouseMove(TPoint{400, 300});
    EXPECT_TRUE(mScroller->IsTracking());
    EXPECT_FALSE(mScroller->IsAccelerating());

    // At tutorial step 10 a scroll zone hides the play screen's tutorial arrow.
    ASSERT_EQ(Run("Window{ name = 'tut_wnd_stuff', w = 800, h = 600,"
                  "  Bitmap{ name = 'arrow', w = 20, h = 20 } }()"),
              "");
    mScreen->SetTutorialContainer(mGame->FindChild("tut_wnd_stuff", 1), false);
    mScreen->ShowTutorialArrow(true);
    TWindow* arrow = mScreen->GetTutorialArrow();
    ASSERT_NE(arrow, nullptr);
    World().GetGlobalData().currentTutorialEvent = 10;
    // At step 10, entering a zone hides the tutorial arrow and removes its wobble task.
    mScroller->OnMouseMove(TPoint{0, 300});
    EXPECT_EQ(arrow->GetFlags() & TWindow::kVisible, 0u);
    EXPECT_EQ(mScreen->Find(&GGameAreaWindow::ArrowWobble), nullptr);

    // The pointer is taken from the world when it lies on the screen and is not (0, 0).
    struct Row {
        int x, y;
        bool taken;
    } rows[] = {{300, 200, true}, {0, 0, false}, {0, 10, false}, {801, 10, false},
                {800, 600, true}, {1, 1, true},  {5, 601, false}};
    // Each row first parks the pointer at (123, 45) with a mid-screen move, so a rejected point
    // leaves that value. (800, 600) is taken, while (801, 10) and (5, 601) are not. (0, 10) is
    // rejected along with (0, 0).
    for (const Row& row : rows) {
        PointerAt(123, 45);
        mScroller->OnMouseMove(TPoint{400, 300});
        PointerAt(row.x, row.y);
        mScroller->OnMouseMove(TPoint{400, 300});
        const TPoint expected = row.taken ? TPoint{row.x, row.y} : TPoint{123, 45};
        EXPECT_EQ(mScroller->GetPointer(), expected) << row.x << ", " << row.y;
    }

    // Leaving is consumed. It stops tracking and clears the play screen's pointer-inside flag.
    mScreen->SetPointerInside(true);
    EXPECT_TRUE(mScroller->OnMouseLeave());
    EXPECT_FALSE(mScroller->IsTracking());
    EXPECT_FALSE(mScreen->IsPointerInside());
}

TEST_F(ScrollerTest, TheViewPortGoesWithThePlayScreen) {
    StartGame();
    ASSERT_EQ(mScroller->GetViewPort(), &View());
    // Destroying the play screen clears both the viewport and the play screen pointers.
    DestroyPlayScreen();
    EXPECT_EQ(mScroller->GetViewPort(), nullptr);
    EXPECT_EQ(mScroller->GetPlayScreen(), nullptr);
    // With no viewport, ticks must run without moving anything, and the wheel is still consumed
    // while raising no request.
    PointerAt(1, 1);
    Timer(3);
    EXPECT_TRUE(mScroller->OnMouseButton(TPoint{0, 0}, 6));
    EXPECT_FALSE(World().GetPlay().wheelUpRequest);
    EXPECT_TRUE(mScroller->OnMouseLeave());
}

}  // namespace
