/*
 * Shows one creature's visual in a scene owned by the window, with the view port re-aimed at the
 * visual on every draw. Init reads the style's offsets and starts the periodic scene update.
 * PostInit binds the scene to the window and sizes its view port, so SetVisual can detach an old
 * visual only after PostInit has run. GetVisual only returns the stored pointer while the scene
 * still holds it, and every other method reaches the visual through GetVisual.
 */
#include "screens/characterpicwindow.h"

#include "gv/gvobject.h"
#include "ui/windowstyle.h"

namespace {

// The world the view port may show around the creature, beyond the window's own size.
constexpr float kBoundsWidth = 2400.0f;
constexpr float kBoundsHeight = 1800.0f;

}  // namespace

void* GCharacterPicWindow::Create() {
    return static_cast<TWindow*>(new GCharacterPicWindow());
}

GCharacterPicWindow::~GCharacterPicWindow() {
    // The visual is detached only when the scene still holds it; once the scene has dropped it,
    // the stored pointer is never dereferenced.
    if (GVObject* visual = GetVisual()) visual->DetachFromScene(&mScene, true);
    mVisual = nullptr;
}

void GCharacterPicWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    mCharacterX = style.GetInt("characterX", 0);
    mCharacterY = style.GetInt("characterY", 0);
    AddTask(&GCharacterPicWindow::UpdateScene, kUpdatePeriod);
}

void GCharacterPicWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    mScene.SetWindow(this);
    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    GVViewPort& view = mScene.GetViewPort();
    view = GVViewPort(w, h, 0.0f, 0.0f);
    // For a 200 by 100 window, the bounds run from (-200, -100) to (2600, 1900).
    view.SetBounds(GVRect{-w, -h, w + kBoundsWidth, h + kBoundsHeight});
}

bool GCharacterPicWindow::UpdateScene() {
    mScene.UpdateObjects();
    return true;
}

void GCharacterPicWindow::Draw() {
    TWindow::Draw();
    GVObject* visual = GetVisual();
    if (visual == nullptr) return;
    const float w = static_cast<float>(GetWidth());
    const float h = static_cast<float>(GetHeight());
    GVViewPort& view = mScene.GetViewPort();
    // The style's offset moves the creature within the window: a picture lower than the creature
    // shows its head and shoulders rather than its feet.
    const float x = visual->deltaX - w / 2.0f - static_cast<float>(mCharacterX);
    const float y = visual->deltaY - (h - kFootMargin) - static_cast<float>(mCharacterY);
    view.ScrollTo(TVec2(x, y), 0, true);
    view.Update();
    mScene.Draw();
}

GVObject* GCharacterPicWindow::GetVisual() const {
    // Checking HasObject is what makes a destroyed visual read as none, since a dying visual
    // leaves every scene it is in.
    return mVisual != nullptr && mScene.HasObject(mVisual) ? mVisual : nullptr;
}

void GCharacterPicWindow::SetVisual(GVObject* visual) {
    // Before PostInit the scene has no window, so an earlier visual is not detached there.
    if (mScene.GetWindow() != nullptr) {
        if (GVObject* old = GetVisual()) old->DetachFromScene(&mScene, true);
    }
    mVisual = visual;
    // The new visual joins the scene even before PostInit, and Draw then follows it.
    if (visual != nullptr) visual->AttachToScene(&mScene, true);
}
