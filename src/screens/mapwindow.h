// GMapWindow ("GMapWindow"): the body of the map dialog, the modal "map" the play screen opens.
// It shows the whole world shrunk into a rectangle of the dialog by drawing the play area's own
// scene, after moving the world's root view object to the rectangle and scaling it down, with the
// play area's camera parked at (0, 0). A click on the map sends the camera to the clicked place
// (as the centre of an 800 x 500 view) and closes the map; Escape or Z close it and put the camera
// back; Space toggles the pause. Every way out clears the world's map-open flag and reports
// tutorial event 4 to the play screen.
//
// Style keys: "map_area_x" and "map_area_y" (truncated), the rectangle's top-left in the window,
// and "map_area_w", its width; the scale is that width over the width of the camera's bounds. A
// scale that is no positive finite number (no width given, or bounds without width) shrinks
// nothing, and clicks are then not handled; the keys still close the map.
//
// The play area is found three steps up the parent chain as the descendant "game_area" (the map
// sits that deep in its dialog above the play screen); without it the map draws nothing of the
// world. The window never puts the world's view back: the play screen's
// "OnCloseMapWindow_GameAreaWindow" does.
//
// Lua: the constructor binds "OnCloseMapWindow_MapWindow" to this window (the camera back, without
// closing the dialog); the destructor unbinds it only while it is still this window's, so a newer
// map keeps its own. The redraw task runs every 30 ms on the application's task list. Main
// thread only.
#pragma once

#include <memory>

#include "math/vec2.h"
#include "screens/memberfunctasks.h"
#include "ui/window.h"

class GGameAreaWindow;
class TLuaBindings;

class GMapWindow : public TWindow, public GMemberFuncAsAnimTaskManager<GMapWindow> {
public:
    static constexpr uint32_t kRedrawPeriod = 30;
    static constexpr int kMapOpenedEvent = 31;
    static constexpr int kMapClosedEvent = 4;
    // The tutorial step that shows the map: the closing keys wait for it.
    static constexpr int kMapTutorialStep = 31;
    // The sound-scheme event of the landslide, stopped when the map opens.
    static constexpr int kLandSlideEvent = 59;
    // A click puts its place at this point of the camera's view.
    static constexpr float kClickCentreX = 400.0f;
    static constexpr float kClickCentreY = 250.0f;

    GMapWindow();
    ~GMapWindow() override;

    static TClassId TypeId() { return &Create; }
    static void* Create();

    // TWindow.
    const char* GetClassName() const override { return "GMapWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // The base; the play area; the world shrunk into the map and the camera parked; the redraw
    // task.
    void Init(TWindowStyle& style) override;
    // The base; the map-open flag; tutorial event 31 on the next turn; the landslide's sound
    // stopped.
    void PostInit(TWindowStyle& style) override;
    // The play area's scene, and a redraw asked for.
    void Draw() override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnKeyDown(uint8_t key, int modifiers) override;

    // The camera back where it was when the map opened, tutorial event 4, the map-open flag
    // cleared; the dialog stays.
    void OnCloseMapWindow_MapWindow();

    GGameAreaWindow* GetGameArea() const { return mGameArea; }
    float GetScale() const { return mScale; }
    const TVec2& GetSavedViewPosition() const { return mSavedView; }

private:
    // Tutorial event 31, once the dialog is made; ends its task.
    bool ReportOpened();
    bool RedrawStep();
    // A play area with its world view manager, and a scale the map can use.
    bool IsMapShown() const;
    // Tutorial event 4 and the map-open flag cleared.
    void ReportClosed();

    GGameAreaWindow* mGameArea = nullptr;
    TVec2 mSavedView;
    float mScale = 1.0f;
    int mMapX = 0;
    int mMapY = 0;
    std::unique_ptr<TLuaBindings> mBindings;
};
