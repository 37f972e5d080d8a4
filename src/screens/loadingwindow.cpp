/*
 * Drives the world's preparation one slice per timer call and shows the world's progress on the
 * bar. The world's state picks the slice, and reaching the running state hides the window, which
 * ends the timer on the next call.
 */
#include "screens/loadingwindow.h"

#include "screens/loaderwindow.h"
#include "simulation/world/world.h"

void* GLoadingWnd::Create() {
    return static_cast<TWindow*>(new GLoadingWnd);
}

void GLoadingWnd::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    mProgressBar = slicedwork::FindProgressBar(*this);
    SetTimer(slicedwork::kTimerInterval, false, true, false);
    mProgress = 0.0f;
    slicedwork::ResetProgressBar(mProgressBar, kBarMax);
    slicedwork::PointFactoryAtGameFolders();
}

bool GLoadingWnd::OnTimer() {
    // A hidden window releases its timer instead of stepping the world.
    if ((GetFlags() & kVisible) == 0) {
        ReleaseTimer();
        return true;
    }
    GWorld& world = GWorld::Instance();
    GWorldPlay& play = world.GetPlay();
    if (play.worldState == GWorldPlay::kLoading)
        world.LoadObjectsStep(kVisualsPerCall);
    else if (play.worldState == GWorldPlay::kCatchingUp)
        world.CatchUpStep(play.stepCount);
    // The world's progress fraction is scaled to the bar, so 0.4 shows as 200.
    mProgress = play.progress * kBarMax;
    slicedwork::ShowProgress(mProgressBar, mProgress);
    if (play.worldState >= GWorldPlay::kRunning) SetFlags(GetFlags() & ~kVisible);
    return true;
}
