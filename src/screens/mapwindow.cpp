/*
 * Draws the play area's own scene as a shrunken world map. Init finds the play area, reads the map
 * rectangle from the style, derives the scale from the camera's bounds and saves the camera's
 * position; when the scale is usable it writes offset and scale into the world's play record and
 * the level sprite, then parks the camera. Draw renders that scene, and a periodic task keeps
 * asking for redraws. Every way out ends in ReportClosed; only the keys and the Lua binding put
 * the saved camera position back, while a click moves the camera to the clicked place instead.
 */
#include "screens/mapwindow.h"

#include <cmath>
#include <limits>

#include "gamesound/soundscheme.h"
#include "gv/gvobject.h"
#include "screens/gamearea.h"
#include "screens/scriptaccess.h"
#include "script/luabinding.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"
#include "ui/windowstyle.h"

namespace {

constexpr char kMapModal[] = "map";
constexpr uint8_t kEscape = 27;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kZ = 90;

TWindowManager* Manager() {
    return TWindowManager::Get();
}

// The map's width over the world's, as a float; 0 (no usable scale) when the quotient is not a
// float: a world without width, or a width no float holds.
float MapScale(double mapWidth, double worldWidth) {
    // Example: a map 400 wide over a world 8000 wide gives 0.05; a world without width gives 0,
    // which IsMapShown then refuses.
    const double scale = worldWidth != 0.0 ? mapWidth / worldWidth : 0.0;
    // A NaN or infinite quotient, or one beyond float's range, would make the float conversion
    // meaningless, so such scales collapse to 0.
    if (!std::isfinite(scale) || std::fabs(scale) > std::numeric_limits<float>::max()) return 0.0f;
    return static_cast<float>(scale);
}

}  // namespace

GMapWindow::GMapWindow() {
    mBindings = std::make_unique<TLuaBindings>(GameWindowScript());
    mBindings->Bind("OnCloseMapWindow_MapWindow", this, &GMapWindow::OnCloseMapWindow_MapWindow);
}

GMapWindow::~GMapWindow() {
    mBindings->UnbindAllIfOwn();
}

void* GMapWindow::Create() {
    return static_cast<TWindow*>(new GMapWindow);
}

void GMapWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    mGameArea = nullptr;
    TWindow* parent = GetParent();
    TWindow* grandParent = parent != nullptr ? parent->GetParent() : nullptr;
    if (TWindow* above = grandParent != nullptr ? grandParent->GetParent() : nullptr)
        mGameArea = CastTo<GGameAreaWindow>(above->FindChild("game_area"));

    // Without a view manager nothing is read, mScale keeps 1, and IsMapShown stays false anyway.
    if (mGameArea != nullptr && mGameArea->GetViewManager() != nullptr) {
        mMapX = style.GetInt("map_area_x", 0);
        mMapY = style.GetInt("map_area_y", 0);
        GVViewPort& camera = mGameArea->GetScene().GetViewPort();
        const GVRect& bounds = camera.GetBounds();
        mScale = MapScale(style.GetNumber("map_area_w", 0.0), bounds.right - bounds.left);
        // Saved before the camera is parked below, so OnCloseMapWindow_MapWindow can return to it.
        mSavedView = TVec2(camera.GetRect().left, camera.GetRect().top);
        if (IsMapShown()) {
            GWorldPlay& play = GWorld::Instance().GetPlay();
            play.mapViewX = static_cast<float>(mMapX);
            play.mapViewY = static_cast<float>(mMapY);
            play.mapViewScale = mScale;
            if (GVObject* root = mGameArea->GetViewManager()->GetLevelSprite()) {
                root->deltaX = static_cast<float>(mMapX);
                root->deltaY = static_cast<float>(mMapY);
                root->scaling = mScale;
                root->changed = 1;
                root->Update();
            }
            camera.MoveTo(TVec2(0.0f, 0.0f));
        }
    }
    // Added even when no map is shown; RedrawStep answers true, so the task lasts as long as the
    // window.
    AddTask(&GMapWindow::RedrawStep, kRedrawPeriod);
}

void GMapWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    GWorld::Instance().GetPlay().mapOpen = 1;
    // Reported on the next turn: the tutorial's step shows the map's tutorial window, which the
    // dialog makes after the map and hides once it is made.
    AddTask(&GMapWindow::ReportOpened, 0);
    GSoundScheme::Get().StopEvent(nullptr, 0.0f, 0.0f, kLandSlideEvent);
}

void GMapWindow::Draw() {
    TWindow::Draw();
    if (IsMapShown()) mGameArea->GetScene().Draw();
    if (TWindowManager* manager = Manager()) manager->MarkDirty();
}

bool GMapWindow::OnMouseUp(const TPoint& point) {
    if (!IsMapShown()) return false;
    GVViewPort& camera = mGameArea->GetScene().GetViewPort();
    const GVRect& bounds = camera.GetBounds();
    // In floats: a point and a map corner far apart must not overflow.
    const float x = static_cast<float>(point.x) - static_cast<float>(mMapX);
    const float y = static_cast<float>(point.y) - static_cast<float>(mMapY);
    const float mapWidth = (bounds.right - bounds.left) * mScale;
    const float mapHeight = (bounds.bottom - bounds.top) * mScale;
    // Strict bounds: a click exactly on an edge falls through. Example: corner (100, 50), scale
    // 0.05 and an 8000 x 5000 world give a 400 x 250 map; a click at (300, 150) yields x 200, y
    // 100.
    if (!(x > 0.0f && x < mapWidth && y > 0.0f && y < mapHeight)) return false;
    // Continuing the example: 200 / 0.05 - 400 = 3600 and 100 / 0.05 - 250 = 1750, fractions
    // dropped, so the clicked world point lands at the view's centre.
    camera.MoveTo(
        TVec2(std::trunc(x / mScale - kClickCentreX), std::trunc(y / mScale - kClickCentreY)));
    // The click path reports the close but skips the saved view, since the camera now shows the
    // clicked place.
    ReportClosed();
    if (TWindowManager* manager = Manager()) manager->DoPopModal(kMapModal);
    return true;
}

bool GMapWindow::OnKeyDown(uint8_t key, int /*modifiers*/) {
    GWorld& world = GWorld::Instance();
    // During the map tutorial step Escape and Z are swallowed without closing, so the step cannot
    // be left that way.
    const bool atMapTutorial = world.GetGlobalData().currentTutorialEvent == kMapTutorialStep;
    switch (key) {
        case kEscape:
            if (!atMapTutorial) {
                OnCloseMapWindow_MapWindow();
                if (TWindowScript* script = GameWindowScript())
                    script->DoLuaString("CloseWindow();");
            }
            return true;
        case kZ:
            if (!atMapTutorial) {
                OnCloseMapWindow_MapWindow();
                if (TWindowManager* manager = Manager()) manager->DoPopModal(kMapModal);
            }
            return true;
        // Unlike the closing keys, Space answers false even though it toggled the pause.
        case kSpace:
            world.SetPaused(!world.GetPlay().paused);
            return false;
        default:
            return false;
    }
}

void GMapWindow::OnCloseMapWindow_MapWindow() {
    if (mGameArea != nullptr) {
        GVViewPort& camera = mGameArea->GetScene().GetViewPort();
        camera.MoveTo(mSavedView);
        camera.Update();
    }
    ReportClosed();
}

bool GMapWindow::ReportOpened() {
    if (mGameArea != nullptr) mGameArea->QueueTutorialEvent(kMapOpenedEvent);
    // False ends the task after this one run, so the event is queued once.
    return false;
}

bool GMapWindow::RedrawStep() {
    if (TWindowManager* manager = Manager()) manager->MarkDirty();
    return true;
}

// Both Draw and OnMouseUp rely on this: OnMouseUp divides by mScale, so a zero or non-finite scale
// must never pass.
bool GMapWindow::IsMapShown() const {
    return mGameArea != nullptr && mGameArea->GetViewManager() != nullptr &&
           std::isfinite(mScale) && mScale > 0.0f;
}

void GMapWindow::ReportClosed() {
    if (mGameArea != nullptr) mGameArea->QueueTutorialEvent(kMapClosedEvent);
    GWorld::Instance().GetPlay().mapOpen = 0;
}
