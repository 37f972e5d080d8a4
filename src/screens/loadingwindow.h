// GLoadingWnd ("GLoadingWnd"): the bar in front of a world being prepared. While it is visible,
// each call of its timer (every pass of its modal's task manager, see loaderwindow.h) does one
// slice of the world's preparation: up to five visuals of a loaded save created (state 1), or one
// catch-up call of the world's own step count (state 2); the bar shows the world's progress from 0
// to 500. Once the world runs (state 3 or more) the window hides itself, and the next call lets the
// timer go. A window its dialog hides stops calling the world the same way.
//
// The second base is the catch-up's progress listener; the world keeps its progress itself, which
// the window reads, so the report does nothing. Main thread only.
#pragma once

#include "simulation/simulateprogresslistener.h"
#include "ui/window.h"

class GProgressBar;

class GLoadingWnd : public TWindow, public GSimulateProgressListener {
public:
    static constexpr float kBarMax = 500.0f;
    static constexpr int kVisualsPerCall = 5;

    GLoadingWnd() = default;

    static TClassId TypeId() { return &Create; }
    static void* Create();

    // TWindow.
    const char* GetClassName() const override { return "GLoadingWnd"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // The base, the bar, the timer, the bar from 0 to 500 at 0, the factory's folders.
    void PostInit(TWindowStyle& style) override;
    // One slice of the world's preparation and the bar; hidden once the world runs. True.
    bool OnTimer() override;

    // GSimulateProgressListener.
    void OnSimulateProgress(float /*value*/) override {}

    float GetProgress() const { return mProgress; }
    GProgressBar* GetProgressBar() const { return mProgressBar; }

private:
    float mProgress = 0.0f;
    GProgressBar* mProgressBar = nullptr;
};
