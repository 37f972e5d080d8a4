// The play screen's view task and camera: the run-state gate and the views-ready flag, the Insert
// key, the ark tour, the wheel, the map opened once the camera stops, the scroller given back,
// the held creature, the follow of the selected creature, a requested target, and the tutorial's
// first step as the scroller counts it. The view task is called directly, one call a tick.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "camerafixture.h"
#include "gv/gvobject.h"
#include "port/window/control.h"
#include "port/window/vkeys.h"
#include "screens/gameareascroller.h"
#include "screens/imageex.h"
#include "screens/scriptaccess.h"
#include "simulation/creature.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldobject.h"
#include "support/worldrecorders.h"

namespace {

using testing_support::RecordingSounds;

constexpr int kScrollSound = GGameAreaScrollerWindow::kScrollSound;

// A play screen that keeps the keys it is given instead of acting on them.
class KeyRecordingArea : public GGameAreaWindow {
public:
    static void* Create() { return static_cast<TWindow*>(new KeyRecordingArea); }
    bool OnKeyDown(uint8_t key, int modifiers) override {
        keys.emplace_back(key, modifiers);
        return true;
    }
    std::vector<std::pair<int, int>> keys;
};

// The camera's left edge, for a script to read.
int CameraLeft(lua_State* L) {
    GGameAreaWindow* screen = GGameAreaWindow::Current();
    lua_pushnumber(L, screen != nullptr ? screen->GetScene().GetViewPort().GetRect().left : -1);
    return 1;
}

class CameraTest : public cameratest::CameraFixture {
protected:
    // A creature of the island selected, its view placed at the point.
    GVWorldObject* SelectCreatureAt(float x, float y) {
        GCreature* creature = World().GetCreatures().front().get();
        World().SelectObject(creature);
        GVWorldObject* view = creature->GetView();
        if (view != nullptr) view->SetPosition(x, y);
        return view;
    }
    // The tutorial over and no step on screen: the wheel may be served.
    static void EndTutorial() {
        World().GetGlobalData().SetTutorialEventFlag(28, true);
        World().GetGlobalData().currentTutorialEvent = 0;
    }
    // The tour played to its end; false when it does not end.
    bool PlayTourToItsEnd() {
        for (int tick = 0; tick < 2000 && mScreen->IsTourPlaying(); ++tick) {
            const float left = Left();
            const float top = Top();
            Tick();
            if (std::fabs(Left() - left) > 10.0f || std::fabs(Top() - top) > 10.0f) {
                ADD_FAILURE() << "the tour jumped from (" << left << ", " << top << ") to ("
                              << Left() << ", " << Top() << ")";
                return false;
            }
        }
        return !mScreen->IsTourPlaying();
    }
};

TEST_F(CameraTest, NothingRunsBeforeTheWorldRunsAndTheFirstRunTellsTheWorldItsViewsAreReady) {
    ASSERT_NE(MakePlayScreen(std::string(), true), nullptr);
    View().ScrollBy(TVec2(10.0f, 0.0f), 1, false);
    Tick(3);
    EXPECT_EQ(Left(), 800.0f);
    EXPECT_FALSE(World().GetPlay().viewsReady);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    EXPECT_FALSE(World().GetPlay().viewsReady);
    Tick();
    EXPECT_TRUE(World().GetPlay().viewsReady);
    EXPECT_EQ(Left(), 810.0f);
    // The view task is the 30 ms task.
    auto* task = mScreen->Find(&GGameAreaWindow::ViewTask);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetPeriod(), 30u);
}

TEST_F(CameraTest, OneInsertPressGivesOneNextCreatureKeyEvenWhenReleasedBeforeTheTick) {
    mManager->RegisterWindowType("GGameAreaWindow", &KeyRecordingArea::Create);
    StartGame();
    auto* area = static_cast<KeyRecordingArea*>(mScreen);
    port::control::InjectKey(VK_INSERT, true);
    port::control::InjectKey(VK_INSERT, false);
    Tick(3);
    ASSERT_EQ(area->keys.size(), 1u);
    EXPECT_EQ(area->keys[0], std::make_pair(96, 0));
    port::control::InjectKey(VK_INSERT, true);
    Tick();
    port::control::InjectKey(VK_INSERT, false);
    Tick();
    EXPECT_EQ(area->keys.size(), 2u);
}

TEST_F(CameraTest, ATourFromXOneHundredFiftySnapsToTheFirstWaypointInOneTick) {
    StartGame();
    View().MoveTo(TVec2(150.0f, 700.4f));
    RecordingSounds sounds;
    mScreen->ShowArkFullScene();
    EXPECT_TRUE(mScreen->IsTourPlaying());
    EXPECT_TRUE(mScreen->IsTourArmed());
    EXPECT_TRUE(mScroller->IsFrozen());
    ASSERT_FALSE(sounds.stopped.empty());
    EXPECT_EQ(sounds.stopped.back().event, kScrollSound);
    EXPECT_EQ(sounds.stopped.back().object, nullptr);
    Tick();
    EXPECT_EQ(Left(), 200.0f);
    EXPECT_EQ(Top(), 700.0f);
    EXPECT_EQ(mScreen->GetTourIndex(), 1u);
}

TEST_F(CameraTest, ALegEndsOnItsWaypointAndTheNextLegMovesFromTheFollowingTick) {
    StartGame();
    View().MoveTo(TVec2(200.0f, 0.0f));
    mScreen->StartArkTour();
    Tick(2);  // the first two legs end where the camera stands
    ASSERT_EQ(mScreen->GetTourIndex(), 2u);
    Tick();
    EXPECT_EQ(Left(), 210.0f);
    View().MoveTo(TVec2(1395.0f, 0.0f));
    Tick();
    EXPECT_EQ(Left(), 1400.0f);
    EXPECT_EQ(Top(), 0.0f);
    EXPECT_EQ(mScreen->GetTourIndex(), 3u);
    Tick();
    EXPECT_EQ(Left(), 1400.0f);
    EXPECT_EQ(Top(), 10.0f);
}

TEST_F(CameraTest, TheWholeTourEndsOverTheArkWithTheWorldToldAndTheScrollerLocked) {
    StartGame();
    EndTutorial();
    World().GetPlay().wheelDownRequest = true;
    mScreen->StartArkTour();
    ASSERT_TRUE(PlayTourToItsEnd());
    EXPECT_EQ(Left(), 1275.0f);
    EXPECT_EQ(Top(), 893.0f);
    EXPECT_TRUE(World().GetPlay().arkTourFinished);
    EXPECT_TRUE(mScroller->IsFrozen());
    // The wheel waits for good, also at rest after the tour.
    Tick(5);
    EXPECT_TRUE(World().GetPlay().wheelDownRequest);
    EXPECT_EQ(Top(), 893.0f);
    EXPECT_TRUE(mScreen->IsTourArmed());
    // A map request is not taken while the tour plays.
    mScreen->StartArkTour();
    ASSERT_EQ(Run("OnOpenMapWindow()"), "");
    EXPECT_FALSE(mScreen->IsMapOpenRequested());
}

TEST_F(CameraTest, WheelRequestsAreServedOneATickUpFirstOnlyAfterTheTutorialWithTheCameraAtRest) {
    StartGame();
    GWorldPlay& play = World().GetPlay();
    GlobalData& data = World().GetGlobalData();
    const auto distance = static_cast<float>(data.mouseWheelScrollSpeed);
    ASSERT_GT(distance, 0.0f);
    struct Row {
        const char* what;
        bool flag28;
        int event;
        bool moving;
        bool served;
    } rows[] = {
        {"tutorial over, at rest", true, 0, false, true},
        {"tutorial running", false, 0, false, false},
        {"a tutorial step on screen", true, 5, false, false},
        {"the camera moving", true, 0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        View().MoveTo(TVec2(800.0f, 500.0f));
        View().StopScroll();
        Tick(2);
        data.SetTutorialEventFlag(28, row.flag28);
        data.currentTutorialEvent = row.event;
        if (row.moving) View().ScrollBy(TVec2(0.0f, 200.0f), 50, false);
        play.wheelUpRequest = true;
        play.wheelDownRequest = true;
        const float before = Top();
        Tick();
        EXPECT_EQ(play.wheelUpRequest, !row.served);
        EXPECT_TRUE(play.wheelDownRequest);
        if (!row.served) continue;
        // The up scroll runs on the next tick, the down request waits for the camera to rest.
        Tick();
        EXPECT_EQ(Top(), before - distance);
        EXPECT_TRUE(play.wheelDownRequest);
        Tick();
        EXPECT_FALSE(play.wheelDownRequest);
        Tick();
        EXPECT_EQ(Top(), before);
    }
}

TEST_F(CameraTest, TheMapOpensOnTheNextTickOnceTheScrollUnderWayHasEnded) {
    StartGame();
    SetPlainGlobal(mScript, "CameraLeft", &CameraLeft);
    ASSERT_EQ(
        Run("opened = '' "
            "DoModal = function(name) opened = opened .. name .. ' at ' .. CameraLeft() .. ';' "
            "end"),
        "");
    View().ScrollTo(TVec2(1000.0f, 500.0f), 2, false);
    Tick();
    ASSERT_EQ(Left(), 900.0f);
    ASSERT_EQ(Run("OnOpenMapWindow()"), "");
    EXPECT_TRUE(mScreen->IsMapOpenRequested());
    EXPECT_EQ(Run("return opened"), "");
    mScroller->SetFrozen(true);
    Tick();
    EXPECT_EQ(Run("return opened"), "scripts/ub_map.lua at 1000;");
    EXPECT_FALSE(mScreen->IsMapOpenRequested());
    EXPECT_EQ(View().GetStepsLeft(), 0);
    // The text closes the map too: the world is drawn again and the scroller unlocked.
    EXPECT_TRUE(mScreen->IsDrawingWorld());
    EXPECT_FALSE(mScroller->IsFrozen());
    Tick();
    EXPECT_EQ(Run("return opened"), "scripts/ub_map.lua at 1000;");
}

TEST_F(CameraTest, TheScrollerIsGivenBackOnceTheCameraRests) {
    StartGame();
    mScroller->SetFrozen(true);
    mScroller->StopAccelerating();
    View().ScrollTo(TVec2(1000.0f, 500.0f), 2, false);
    mScreen->RestoreScrollerWhenStopped();
    Tick(2);
    EXPECT_TRUE(mScroller->IsFrozen());
    Tick();
    // At rest: unlocked, and told of a pointer at (1, 1), in its edge zone.
    EXPECT_FALSE(mScroller->IsFrozen());
    EXPECT_TRUE(mScroller->IsAccelerating());
}

TEST_F(CameraTest, TheHeldCreatureStaysUnderThePointerInItsBoxEachTick) {
    StartGame();
    GVWorldObject* view = World().GetCreatures().front()->GetView();
    ASSERT_NE(view, nullptr);
    World().SetHeldVisual(view);
    struct Row {
        int x, y;
        float expectX, expectY;
    } rows[] = {{400, 200, 400, 200}, {5, 2, 20, 30}, {799, 599, 780, 470}, {780, 470, 780, 470}};
    for (const Row& row : rows) {
        PointerAt(row.x, row.y);
        Tick();
        EXPECT_EQ(view->GetSprite()->deltaX, Left() + row.expectX) << row.x;
        EXPECT_EQ(view->GetSprite()->deltaY, Top() + row.expectY) << row.y;
        EXPECT_EQ(view->GetSprite()->deltaZ, 32000.0f);
    }
    // Not while the map hides the world.
    mScreen->SetDrawWorld(false);
    PointerAt(100, 100);
    Tick();
    EXPECT_NE(view->GetSprite()->deltaX, Left() + 100.0f);
    World().SetHeldVisual(nullptr);
}

TEST_F(CameraTest, ThePausedWorldsViewsAreNotRefreshed) {
    StartGame(false);
    GCreature* creature = World().GetCreatures().front().get();
    auto* view = static_cast<GVWorldCreature*>(creature->GetView());
    ASSERT_NE(view, nullptr);
    view->SetPosition(1000.0f, 700.0f);
    view->SetPath({TVec2(1000.0f, 700.0f), TVec2(1200.0f, 700.0f)});
    World().SetPaused(true);
    // Its own speed kept: only a refresh that should not come would move it.
    view->SetWorldSpeedFactor(1.0f);
    Tick(5);
    EXPECT_EQ(view->GetX(), 1000.0f);
    World().SetPaused(false);
    Tick(5);
    EXPECT_GT(view->GetX(), 1000.0f);
}

TEST_F(CameraTest, ATargetNinetyNinePixelsInsideTheEdgeStartsAScrollAndOneHundredDoesNot) {
    StartGame();
    // The view: 800 x 500 at (800, 500).
    struct Row {
        float x, y;
        bool force;
        bool armed;
    } rows[] = {
        {899, 750, false, true},   {900, 750, false, false},  {900, 750, true, true},
        {1501, 750, false, true},  {1500, 750, false, false}, {1200, 599, false, true},
        {1200, 600, false, false}, {1200, 901, false, true},  {1200, 900, false, false},
    };
    for (const Row& row : rows) {
        Tick();  // the last row's request is used up
        View().MoveTo(TVec2(800.0f, 500.0f));
        View().StopScroll();
        Tick();
        ASSERT_FALSE(mScreen->IsAutoScrollRequested());
        mScreen->RequestCameraTarget(TVec2(row.x, row.y), row.force);
        EXPECT_EQ(mScreen->IsAutoScrollRequested(), row.armed) << row.x << ", " << row.y;
        if (row.armed) {
            EXPECT_EQ(mScreen->IsAutoScroll2(), row.force);
            EXPECT_EQ(mScreen->GetAutoScrollTarget().x, row.x);
        }
    }
}

TEST_F(CameraTest, AFarTargetIsCentredInOneStepAndTheScrollerCoastsOnAtItsTopSpeedAtMost) {
    StartGame();
    mScreen->RequestCameraTarget(TVec2(899.0f, 750.0f), false);
    Tick();
    EXPECT_FALSE(mScreen->IsAutoScrollRequested());
    EXPECT_EQ(mScreen->GetEdgeScrollVelocity().x, -301.0f);
    // game.lua's scroll_max_vel.
    EXPECT_EQ(mScroller->GetVelocity().x, -12.0f);
    EXPECT_EQ(mScroller->GetVelocity().y, 0.0f);
    Tick();
    EXPECT_EQ(Left(), 499.0f);
    EXPECT_EQ(Top(), 500.0f);
}

// The next-creature key or an alert far away: the camera comes to rest with the target in view,
// not at the world's edge past it.
TEST_F(CameraTest, AFarTargetStaysInViewOnceTheScrollerHasCoastedToRest) {
    StartGame();
    PointerAt(400, 250);
    View().MoveTo(TVec2(0.0f, 150.0f));
    View().StopScroll();
    Tick();
    const TVec2 target(1072.0f, 1383.0f);
    mScreen->RequestCameraTarget(target, false);
    for (int i = 0; i < 60; ++i) {
        Tick();
        Timer();
    }
    EXPECT_EQ(mScroller->GetVelocity().x, 0.0f);
    EXPECT_EQ(mScroller->GetVelocity().y, 0.0f);
    EXPECT_TRUE(mScreen->IsInsideView(target, 100.0f, 100.0f)) << Left() << ", " << Top();
}

TEST_F(CameraTest, AForcedTargetTheCameraCannotReachArrivesAndTheRequestedFollowStarts) {
    StartGame();
    View().MoveTo(TVec2(0.0f, 500.0f));
    View().StopScroll();
    Tick();
    GVWorldObject* view = SelectCreatureAt(100.0f, 750.0f);
    ASSERT_NE(view, nullptr);
    mScroller->SetVelocity(TVec2(5.0f, 5.0f));
    mScreen->SetFollowRequested(true);
    // Left of the centre, with the camera at the left bound.
    mScreen->RequestCameraTarget(TVec2(100.0f, 750.0f), true);
    EXPECT_FALSE(mScreen->CanScrollTowards(TVec2(100.0f, 750.0f)));
    Tick();
    EXPECT_FALSE(mScreen->IsAutoScrollRequested());
    EXPECT_FALSE(mScreen->IsFollowRequested());
    EXPECT_TRUE(mScreen->IsFollowActive());
    EXPECT_EQ(mScroller->GetVelocity().x, 0.0f);
    EXPECT_EQ(mScreen->GetEdgeScrollVelocity().x, 0.0f);
    Tick(2);
    EXPECT_EQ(Left(), 0.0f);
}

TEST_F(CameraTest, IsInsideViewAndCanScrollTowardsTables) {
    StartGame();
    // The view: 800 x 500 at (800, 500); all edges inclusive.
    struct Inside {
        float x, y, mx, my;
        bool inside;
    } insides[] = {
        {800, 500, 0, 0, true},      {1600, 1000, 0, 0, true},   {799.5f, 700, 0, 0, false},
        {1600.5f, 700, 0, 0, false}, {850, 550, 50, 50, true},   {849, 550, 50, 50, false},
        {1550, 950, 50, 50, true},   {1551, 950, 50, 50, false},
    };
    for (const Inside& row : insides)
        EXPECT_EQ(mScreen->IsInsideView(TVec2(row.x, row.y), row.mx, row.my), row.inside)
            << row.x << ", " << row.y << " by " << row.mx;

    struct Towards {
        float left, top, x, y;
        bool can;
    } towards[] = {
        {800, 500, 2000, 700, true},  // outside the view
        {800, 500, 900, 600, true},        {0, 500, 100, 700, false},
        {0, 500, 700, 700, true},          {1600, 500, 2300, 700, false},
        {1598, 500, 2300, 700, true},      {1599.5f, 500, 2300, 700, false},
        {800, 0, 1200, 100, false},        {800, 1300, 1200, 1700, false},
        {800, 1299.5f, 1200, 1700, false}, {800, 1299, 1200, 1700, true},
    };
    for (const Towards& row : towards) {
        View().MoveTo(TVec2(row.left, row.top));
        EXPECT_EQ(mScreen->CanScrollTowards(TVec2(row.x, row.y)), row.can)
            << "from " << row.left << ", " << row.top << " to " << row.x << ", " << row.y;
    }
}

TEST_F(CameraTest, ACreatureMovingLessThanAPixelATickNeverMovesTheCamera) {
    StartGame();
    // Just inside the left margin of the follow (23): outside the followed area.
    GVWorldObject* view = SelectCreatureAt(810.0f, 750.0f);
    ASSERT_NE(view, nullptr);
    mScreen->FollowFrom(view->GetPosition());
    for (int tick = 0; tick < 100; ++tick) {
        view->SetPosition(view->GetX() - 0.4f, 750.0f);
        Tick();
        ASSERT_TRUE(mScreen->IsFollowActive());
    }
    EXPECT_EQ(Left(), 800.0f);
    EXPECT_EQ(Top(), 500.0f);
    EXPECT_EQ(mScreen->GetFollowAccumulator().x, 0.0f);
}

TEST_F(CameraTest, ACreatureMovingThirtyPixelsATickIsKeptInView) {
    StartGame();
    GVWorldObject* view = SelectCreatureAt(1200.0f, 750.0f);
    ASSERT_NE(view, nullptr);
    mScreen->FollowFrom(view->GetPosition());
    for (int tick = 0; tick < 30; ++tick) {
        view->SetPosition(view->GetX() + 30.0f, view->GetY() + 10.0f);
        Tick();
        ASSERT_TRUE(mScreen->IsInsideView(view->GetPosition(), 0.0f, 0.0f)) << tick;
    }
    EXPECT_GT(Left(), 1000.0f);
    EXPECT_GT(Top(), 550.0f);
}

TEST_F(CameraTest, TheFollowStopsWhileACreatureIsHeldOrThePlayerScrolls) {
    StartGame();
    GVWorldObject* view = SelectCreatureAt(1200.0f, 750.0f);
    ASSERT_NE(view, nullptr);
    mScreen->FollowFrom(view->GetPosition());
    Tick();
    EXPECT_TRUE(mScreen->IsFollowActive());
    World().SetHeldVisual(view);
    Tick();
    EXPECT_FALSE(mScreen->IsFollowActive());
    World().SetHeldVisual(nullptr);
    mScreen->FollowFrom(view->GetPosition());
    mScroller->OnMouseMove(TPoint{0, 300});
    ASSERT_TRUE(mScroller->IsAccelerating());
    Tick();
    EXPECT_FALSE(mScreen->IsFollowActive());
    // A selected place is not followed.
    mScroller->StopAccelerating();
    World().SelectObject(World().GetLocations().front().get());
    mScreen->FollowFrom(view->GetPosition());
    Tick();
    EXPECT_FALSE(mScreen->IsFollowActive());
}

TEST_F(CameraTest, LockingTheScrollerHidesItsArrowsAndStopsTheScrollSound) {
    StartGame();
    RecordingSounds sounds;
    GImageEx* up = mScroller->GetArrow(GGameAreaScrollerWindow::kArrowUp);
    ASSERT_NE(up, nullptr);
    up->SetFlags(up->GetFlags() | TWindow::kVisible);
    mScreen->SetScrollerLocked(true);
    EXPECT_TRUE(mScroller->IsFrozen());
    EXPECT_EQ(up->GetFlags() & TWindow::kVisible, 0u);
    mScreen->SetScrollerLocked(false);
    EXPECT_FALSE(mScroller->IsFrozen());
    ASSERT_EQ(sounds.stopped.size(), 2u);
    EXPECT_EQ(sounds.stopped[1].event, kScrollSound);
    mScreen->SetScrollHint(true);
    EXPECT_TRUE(mScroller->IsHintMode());
}

TEST_F(CameraTest, ThePointersWorldPositionIsTheCameraPlusThePointer) {
    StartGame();
    PointerAt(30, 40);
    const TVec2 at = mScreen->GetPointerWorldPosition();
    EXPECT_EQ(at.x, 830.0f);
    EXPECT_EQ(at.y, 540.0f);
}

TEST_F(CameraTest, ElevenScrollStepsEndTheFirstTutorialStepAndTenDoNot) {
    StartGame();
    GlobalData& data = World().GetGlobalData();
    data.currentTutorialEvent = 1;
    mScreen->ShowTutorialSkip(true);
    // Pushing right at full strength from the right edge.
    PointerAt(799, 300);
    mScroller->OnMouseMove(TPoint{799, 300});
    for (int step = 0; step < 10; ++step)
        mScroller->UpdateScroll();
    EXPECT_EQ(mScreen->GetTutorialScrollSteps(), 10);
    EXPECT_TRUE(mScreen->IsTutorialScrolled());
    EXPECT_EQ(data.currentTutorialEvent, 1);
    // The tutorial's windows hidden hide its "skip" too.
    EXPECT_TRUE(mScreen->IsTutorialSkipShown());
    EXPECT_EQ(World().GetPlay().tutorialEvent, 0);
    mScroller->UpdateScroll();
    EXPECT_FALSE(mScreen->IsTutorialSkipShown());
    EXPECT_EQ(data.currentTutorialEvent, 0);
    EXPECT_EQ(World().GetPlay().tutorialEvent, 2);
    EXPECT_EQ(World().GetPlay().tutorialTimer, data.tutorialDelay);
    // Later steps, at event 0, count no more.
    mScroller->UpdateScroll();
    EXPECT_EQ(mScreen->GetTutorialScrollSteps(), 11);
}

TEST_F(CameraTest, AScrollThatEndsAtStepOneAfterElevenStepsArmsStepTwoAndKeepsTheEvent) {
    StartGame();
    GlobalData& data = World().GetGlobalData();
    // The count was raised elsewhere (the message line at step 7) while step 1 is on screen.
    data.currentTutorialEvent = 7;
    for (int i = 0; i < 11; ++i)
        mScreen->ShowMessage(str::Format("message %d", i));
    ASSERT_EQ(mScreen->GetTutorialScrollSteps(), 11);
    data.currentTutorialEvent = 1;
    // The tutorial's windows hidden hide its "skip" too.
    mScreen->ShowTutorialSkip(true);
    mScreen->NoteTutorialScrollEnd();
    EXPECT_TRUE(mScreen->IsTutorialSkipShown());  // the player has not scrolled
    PointerAt(400, 300);
    mScroller->UpdateScroll();
    EXPECT_TRUE(mScreen->IsTutorialSkipShown());
    mScreen->NoteTutorialScrollStep();
    EXPECT_FALSE(mScreen->IsTutorialSkipShown());
    mScreen->ShowTutorialSkip(true);
    data.currentTutorialEvent = 1;
    World().GetPlay().tutorialEvent = 0;
    mScroller->UpdateScroll();  // the pointer mid-screen: the view does not move
    EXPECT_FALSE(mScreen->IsTutorialSkipShown());
    EXPECT_EQ(data.currentTutorialEvent, 1);
    EXPECT_EQ(World().GetPlay().tutorialEvent, 2);
}

}  // namespace
