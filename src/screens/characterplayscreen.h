// What the character dialog asks of the play screen, in one place: centring on the selected
// creature, the tutorial container and its small window, the arrow's task and whether the dialog
// may be closed. Until the play screen's tutorial offers its own, closing is always allowed and
// the arrow is looked up in the container here. Main thread only.
#pragma once

#include "gv/gvobject.h"
#include "screens/gamearea.h"
#include "simulation/world.h"

namespace characterplay {

// The play screen's camera asked, forced, to centre the selected creature's visual.
inline void CentreOnSelected(GGameAreaWindow& screen) {
    const GVObject* visual = GGameAreaWindow::SelectedVisual(GWorld::Instance());
    if (visual == nullptr) return;
    screen.SetFollowRequested(true);
    screen.RequestCameraTarget(TVec2(visual->deltaX, visual->deltaY), true);
}

// The container becomes the play screen's tutorial container (the arrow's task stopped).
inline void TakeTutorialContainer(GGameAreaWindow& screen, TWindow* container) {
    screen.SetTutorialContainer(container, screen.IsSmallTutorialWindow());
}

// The small tutorial mode switched on, keeping the container.
inline void UseSmallTutorialWindow(GGameAreaWindow& screen) {
    screen.SetTutorialContainer(screen.GetTutorialContainer(), true);
}

// The tutorial container forgotten and the arrow's task stopped.
inline void ForgetTutorialContainer(GGameAreaWindow& screen) {
    screen.SetTutorialContainer(nullptr, screen.IsSmallTutorialWindow());
}

// The tutorial's arrow, looked up in the container.
inline TWindow* FindTutorialArrow(GGameAreaWindow& screen) {
    TWindow* container = screen.GetTutorialContainer();
    return container != nullptr ? container->FindChild("arrow") : nullptr;
}

// Whether the tutorial lets the dialog be closed.
inline bool AllowsClosing(const GGameAreaWindow& screen) {
    (void)screen;
    return true;
}

}  // namespace characterplay
