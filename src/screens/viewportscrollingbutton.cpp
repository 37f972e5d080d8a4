/*
 * Implements the edge-scroll button. PostInit records where the client origin lies on the screen.
 * OnMouseMove adds that origin to each pointer position and runs a Lua call through the window
 * manager's script. OnMouseDown walks up the parents to the first one named "game_area".
 */
#include "screens/viewportscrollingbutton.h"

#include "foundation/saturate.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

void* GViewPortScrollingButton::Create() {
    return static_cast<TWindow*>(new GViewPortScrollingButton);
}

void GViewPortScrollingButton::PostInit(TWindowStyle& style) {
    GButtonEx::PostInit(style);
    TPoint origin;
    ClientToScreen(origin);
    mScreenX = origin.x;
    mScreenY = origin.y;
}

bool GViewPortScrollingButton::OnMouseDown(const TPoint& point) {
    GButtonEx::OnMouseDown(point);
    for (TWindow* window = GetParent(); window != nullptr; window = window->GetParent()) {
        if (window->GetName() == "game_area") {
            window->OnMouseLeave();
            break;
        }
    }
    return true;
}

bool GViewPortScrollingButton::OnMouseMove(const TPoint& point) {
    GButtonEx::OnMouseMove(point);
    // The sums are taken in 64 bits and saturated, so a coordinate past the int range stops at its
    // limit instead of wrapping. The text is kept for GetLuaText.
    mLuaText = str::Format("if OnGlobalMouseMove then OnGlobalMouseMove(%d,%d); end;",
                           SaturateToInt(int64_t{point.x} + mScreenX),
                           SaturateToInt(int64_t{point.y} + mScreenY));
    TWindowManager* manager = TWindowManager::Get();
    // Without a window manager or script, the text is built but nothing runs.
    if (TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr)
        script->DoLuaString(mLuaText);
    return true;
}
