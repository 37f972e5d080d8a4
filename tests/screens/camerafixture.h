// The camera's tests: a running new island on the play screen with the game's scroller beside
// it (support/playscreenfixture.h), the creatures standing still (the world paused) unless a test
// resumes it; the camera's top-left, the view task and the scroller's timer run by hand. Main
// thread only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gv/gvviewport.h"
#include "screens/gameareascroller.h"
#include "support/playscreenfixture.h"

namespace cameratest {

class CameraFixture : public testing_support::PlayScreenTest {
protected:
    void StartGame(bool paused = true) {
        ASSERT_NE(MakePlayScreen(std::string(), true), nullptr);
        ASSERT_NE(mScroller, nullptr);
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        ASSERT_EQ(World().GetPlay().worldState, GWorldPlay::kRunning);
        World().SetPaused(paused);
    }
    static GWorld& World() { return GWorld::Instance(); }
    GVViewPort& View() { return mScreen->GetScene().GetViewPort(); }
    float Left() { return View().GetRect().left; }
    float Top() { return View().GetRect().top; }
    // The view task, count ticks.
    void Tick(int count = 1) {
        for (int i = 0; i < count; ++i)
            mScreen->ViewTask();
    }
    // The main loop records the pointer there.
    static void PointerAt(int x, int y) { World().SetLastMousePosition(x, y); }
    // The scroller's timer, count times.
    void Timer(int count = 1) {
        for (int i = 0; i < count; ++i)
            mScroller->OnTimer();
    }
};

}  // namespace cameratest
