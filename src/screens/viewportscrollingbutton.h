// GViewPortScrollingButton: the button that scripts lay over the edges of the play area
// ("GViewPortScrollingButton"). It is a GButtonEx that also hands every pointer movement over it
// to the play screen, in screen coordinates, through the Lua function "OnGlobalMouseMove", so that
// edge scrolling goes on while the pointer rests on the button; and a press clears the play
// screen's pointer state (the OnMouseLeave of the nearest ancestor named "game_area").
//
// The screen origin is taken once, in PostInit: a button moved later keeps reporting from where
// it was. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/str.h"
#include "screens/buttonex.h"

class GViewPortScrollingButton : public GButtonEx {
public:
    const char* GetClassName() const override { return "GViewPortScrollingButton"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || GButtonEx::IsKindOf(id); }
    static TClassId TypeId() { return &Create; }
    static void* Create();

    // GButtonEx's, then the screen origin.
    void PostInit(TWindowStyle& style) override;
    // GButtonEx's press, then the play screen forgets the pointer. True.
    bool OnMouseDown(const TPoint& point) override;
    // GButtonEx's move, then "OnGlobalMouseMove" with the point on the screen. True.
    bool OnMouseMove(const TPoint& point) override;

    int32_t GetScreenOriginX() const { return mScreenX; }
    int32_t GetScreenOriginY() const { return mScreenY; }
    const str& GetLuaText() const { return mLuaText; }

private:
    int32_t mScreenX = 0;
    int32_t mScreenY = 0;
    str mLuaText;
};
