/*
 * Wires the play screen's children together once its layout exists: PostInit finds the play area,
 * hands it the scroller, then stores the tutorial container and arrow in it.
 */
#include "screens/gamewindow.h"

#include "screens/gamearea.h"
#include "screens/gameareascroller.h"
#include "ui/image.h"

void* GGameWindow::Create() {
    return static_cast<TWindow*>(new GGameWindow);
}

void GGameWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    mGameArea = CastTo<GGameAreaWindow>(FindChild("game_area"));
    if (mGameArea == nullptr) return;
    if (GGameAreaScrollerWindow* scroller =
            GGameAreaWindow::AsGameAreaScroller(FindChild("game_area_scroller")))
        mGameArea->HandCameraTo(*scroller);
    TWindow* container = FindChild("tut_wnd_stuff");
    if (container == nullptr) return;
    mGameArea->SetTutorialContainer(container, mGameArea->IsSmallTutorialWindow());
    mGameArea->SetTutorialArrow(CastTo<TImage>(container->FindChild("arrow")));
}

void GGameAreaWindow::HandCameraTo(GGameAreaScrollerWindow& scroller) {
    // The scroller gets the scene's own viewport, and the play area then keeps the scroller.
    scroller.SetViewPort(&mScene.GetViewPort());
    mScroller.Reset(&scroller);
}
