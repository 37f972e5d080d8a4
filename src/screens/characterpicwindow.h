// GCharacterPicWindow ("GCharacterPicWindow"): one creature's own animated visual, shown in a small
// scene of the window's own and kept horizontally centred with the creature's feet 20 pixels above
// the bottom edge, moved from there by the style's "characterX" (right) and "characterY" (down)
// pixels: a picture too low for the whole creature (the tribe list's rows) shows its head that
// way. The creature row and the character dialog give it the visual of their creature.
//
// The scene is the window's; the visual is the world view's, which the view manager destroys when
// the creature goes. A visual that dies leaves every scene it is in, so the window knows its
// visual only while its own scene still holds it: a destroyed visual reads as none and is never
// touched again. Every 25 ms a member task updates the scene's objects. Main thread only.
#pragma once

#include "gv/gvscene.h"
#include "screens/memberfunctasks.h"
#include "ui/window.h"

class GVObject;

class GCharacterPicWindow : public TWindow,
                            public GMemberFuncAsAnimTaskManager<GCharacterPicWindow> {
public:
    static constexpr uint32_t kUpdatePeriod = 25;
    // The creature's feet stand this far above the bottom edge.
    static constexpr float kFootMargin = 20.0f;

    GCharacterPicWindow() = default;
    ~GCharacterPicWindow() override;

    static TClassId TypeId() { return &Create; }
    static void* Create();

    const char* GetClassName() const override { return "GCharacterPicWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // "characterX" and "characterY" (the creature's offset, default 0); the scene's update task.
    void Init(TWindowStyle& style) override;
    // The scene bound to this window; the view port the window's size, its bounds from (-w, -h)
    // to (w + 2400, h + 1800).
    void PostInit(TWindowStyle& style) override;
    // The view port moved at once onto the visual (and the offset), then the scene drawn.
    void Draw() override;
    bool OnMouseDown(const TPoint& /*point*/) override { return false; }
    bool OnKeyDown(uint8_t /*key*/, int /*modifiers*/) override { return false; }

    // The old visual leaves the scene (once the scene is bound), the new one joins it.
    void SetVisual(GVObject* visual);
    // The visual shown; none once it was destroyed.
    GVObject* GetVisual() const;
    bool UpdateScene();

    GVScene& GetScene() { return mScene; }
    int GetCharacterX() const { return mCharacterX; }
    int GetCharacterY() const { return mCharacterY; }

private:
    GVScene mScene;
    GVObject* mVisual = nullptr;
    int mCharacterX = 0;
    int mCharacterY = 0;
};
