// What the character dialog asks of the play screen, in one place: centring on the selected
// creature, the tutorial container and its small window, the arrow and whether the dialog may be
// closed, each the play screen's own operation. Main thread only.
#pragma once

#include "screens/gamearea.h"
#include "ui/image.h"

namespace characterplay {

// The play screen's camera asked, forced, to bring the selected creature into view and follow it.
inline void CentreOnSelected(GGameAreaWindow& screen) {
    screen.ScrollToSelected(true);
}

// The arrow's wobble stopped and the container made the play screen's tutorial container.
inline void TakeTutorialContainer(GGameAreaWindow& screen, TWindow* container) {
    screen.RemoveTask(&GGameAreaWindow::ArrowWobble);
    screen.SetTutorialContainer(container, screen.IsSmallTutorialWindow());
}

// The play screen's small tutorial mode switched on.
inline void UseSmallTutorialWindow(GGameAreaWindow& screen) {
    screen.SetSmallTutorialWindow(true);
}

// The arrow's wobble stopped and the tutorial container forgotten.
inline void ForgetTutorialContainer(GGameAreaWindow& screen) {
    screen.RemoveTask(&GGameAreaWindow::ArrowWobble);
    screen.SetTutorialContainer(nullptr, screen.IsSmallTutorialWindow());
}

// The tutorial's arrow in the container, which the play screen keeps as its tutorial arrow.
inline TImage* FindTutorialArrow(GGameAreaWindow& screen) {
    return screen.FindTutorialArrow();
}

// Whether the tutorial lets the dialog be closed.
inline bool AllowsClosing(const GGameAreaWindow& screen) {
    return screen.IsCharacterWindowClosable();
}

}  // namespace characterplay
