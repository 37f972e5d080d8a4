// GGameWindow ("GGameWindow"): the container of the play screen. Its layout holds the play area
// "game_area", the play area's scroller "game_area_scroller" and the tutorial's container
// "tut_wnd_stuff" with its "arrow"; once they exist (PostInit) the window wires them together and
// does nothing more: no drawing, no input, no globals.
//
// The play area is the tree's (not owned). A layout without "game_area" wires nothing into it;
// one without "tut_wnd_stuff" leaves the play area's tutorial container and arrow as they were.
// Main thread only.
#pragma once

#include "ui/window.h"

class GGameAreaWindow;

class GGameWindow : public TWindow {
public:
    GGameWindow() = default;

    static TClassId TypeId() { return &Create; }
    static void* Create();

    // TWindow.
    const char* GetClassName() const override { return "GGameWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // The base; then the play area found, the scroller given its camera, the tutorial container
    // and its arrow (an image, else none) stored in the play area.
    void PostInit(TWindowStyle& style) override;

    GGameAreaWindow* GetGameArea() const { return mGameArea; }

private:
    GGameAreaWindow* mGameArea = nullptr;
};
