// GButtonEx: the game's push button, a TButton that scripts create as "GButtonEx". It adds an
// enabled state that greys the button out (its "image0" picture swapped for a grey copy, the
// picture and its "label" faded), a pulsing glow that draws attention to it ("flashing"), the Lua
// globals that switch both, and the rebuild of the grey copy after the display was restored.
// GButtonExMouseDownResponse is the same button acting on the press instead of the release.
//
// Lua: PostInit binds "SetButtonEnabled_" followed by the window's name to this button's
// SetEnabled, and "SetFlashing"(name, flashing), which finds a button by name in the top modal.
// The destructor undoes its own enable global only while the global still holds this button's
// closure (a newer button of the same name keeps its own); "SetFlashing" stays bound.
//
// Periodic work: Update every 20 ms (a rebuild after a restore, and a redraw, which also animates
// a glow that Lua started); FlashRefresh every 30 ms while SetFlashing(true) holds. Times of the
// glow are on the button's modal clock.
//
// Ownership: the button owns its listener (on the platform's listener list while it lives) and
// holds shares of its normal and grey textures; the image and label are its children, held
// weakly. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/str.h"
#include "foundation/task/task.h"
#include "screens/memberfunctasks.h"
#include "script/luabinding.h"
#include "ui/button.h"
#include "ui/windowref.h"

class GButtonEx;
class TImage;
class TText;
class TTexture;
class TWindowScript;

// Tells its button after every restore of the display device; the platform's listener list
// holds it from construction to destruction.
class GButtonExListener : public TTask {
public:
    explicit GButtonExListener(GButtonEx* owner);
    ~GButtonExListener() override;
    GButtonExListener(const GButtonExListener&) = delete;
    GButtonExListener& operator=(const GButtonExListener&) = delete;

    bool IsReady(uint32_t mode) override;
    // The owner's OnDisplayRestored; the listener stays.
    bool Execute() override;

private:
    GButtonEx* mOwner;
};

class GButtonEx : public TButton, public GMemberFuncAsAnimTaskManager<GButtonEx> {
public:
    // The flash values before PostInit, and after it.
    static constexpr int32_t kFlashRefreshPeriod = 30;
    static constexpr int32_t kInitialFlashPeriod = 1000;
    static constexpr int32_t kInitialFlashMaximum = 164;
    static constexpr int32_t kFlashPeriod = 500;
    static constexpr int32_t kFlashMaximum = 50;
    static constexpr uint32_t kUpdatePeriod = 20;
    // Neither side of a picture greyed may exceed this.
    static constexpr int kMaxGreySide = 1024;

    GButtonEx();
    ~GButtonEx() override;

    const char* GetClassName() const override { return "GButtonEx"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TButton::IsKindOf(id); }
    static TClassId TypeId() { return &Create; }
    static void* Create();
    // The window when it is a GButtonEx; null otherwise and for null.
    static GButtonEx* AsButtonEx(TWindow* window);

    // TButton's, then the listener and the 20 ms Update.
    void Init(TWindowStyle& style) override;
    // Finds the image and label, greys the picture, applies "enabled" (default true), binds the
    // Lua globals and sets the flash values.
    void PostInit(TWindowStyle& style) override;
    // The glow over each shown image child while flashing, then the shown text children again.
    void PostDraw() override;
    // Enabled: TButton's handling. Down and up answer true, move false, enabled or not. A release
    // whose action disabled the button leaves it in the normal state: the grey look, not the lit
    // one that TButton gives a button still under the pointer.
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;

    // With both image and label: the normal look, or the grey one (and the normal state).
    // Without them only the flag changes.
    virtual void SetEnabled(bool enabled);
    // Every 20 ms: a pending rebuild, then a redraw. Always true.
    virtual bool Update();
    // The display was restored: the grey picture is made again at the next Update.
    virtual bool OnDisplayRestored();

    // On: the 30 ms refresh, the flag, the start now. Off: the picture's alpha back to 1.0, the
    // refresh ended, the flag cleared.
    void SetFlashing(bool on);
    // Every 30 ms while flashing: a redraw. Once the flag is cleared (from Lua), the picture's
    // alpha goes back to 1.0 and the task ends itself.
    bool FlashRefresh();
    // The grey copy of the normal texture: nothing without one, or when a side exceeds
    // kMaxGreySide. A lock that fails leaves the copy's colours as copied.
    void MakeDisabledTexture();

    bool IsEnabled() const { return mEnabled; }
    bool IsFlashing() const { return mFlashing; }
    uint32_t GetFlashStart() const { return mFlashStart; }
    int32_t GetFlashPeriod() const { return mFlashPeriod; }
    // The period of the refresh while flashing; the next SetFlashing(true) takes it up.
    int32_t GetFlashRefreshPeriod() const { return mFlashRefreshPeriod; }
    void SetFlashRefreshPeriod(int32_t period) { mFlashRefreshPeriod = period; }
    int32_t GetFlashMinimum() const { return mFlashMinimum; }
    int32_t GetFlashMaximum() const { return mFlashMaximum; }
    bool IsRebuildPending() const { return mRebuildPending; }
    const str& GetEnableFunctionName() const { return mEnableFunctionName; }
    TImage* GetImage() const;
    TText* GetLabel() const;
    const std::shared_ptr<TTexture>& GetNormalTexture() const { return mNormalTexture; }
    const std::shared_ptr<TTexture>& GetDisabledTexture() const { return mDisabledTexture; }

private:
    // The Lua "SetFlashing": the flag and start of the named button in the top modal.
    static void ScriptSetFlashing(str name, bool flashing);
    // Now on the button's modal clock (0 outside a modal).
    uint32_t ModalTime() const;
    // Draws the glow over one image at the level for now.
    void DrawGlow(TImage* image, uint32_t now) const;
    void SetImageAlpha(float alpha);

    TWindowRef mImage;
    TWindowRef mLabel;
    std::shared_ptr<TTexture> mNormalTexture;
    std::shared_ptr<TTexture> mDisabledTexture;
    bool mEnabled = true;
    TWindowScript* mScript;
    str mEnableFunctionName;
    bool mRebuildPending = false;
    std::unique_ptr<GButtonExListener> mListener;
    int32_t mFlashRefreshPeriod = kFlashRefreshPeriod;
    uint32_t mFlashStart = 0;
    bool mFlashing = false;
    int32_t mFlashPeriod = kInitialFlashPeriod;
    int32_t mFlashMinimum = 0;
    int32_t mFlashMaximum = kInitialFlashMaximum;
    TLuaBindings mBindings;
};

// Acts on the press: the down runs GButtonEx's down and up at once; the release does nothing.
class GButtonExMouseDownResponse : public GButtonEx {
public:
    const char* GetClassName() const override { return "GButtonExMouseDownResponse"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || GButtonEx::IsKindOf(id); }
    static TClassId TypeId() { return &Create; }
    static void* Create();

    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
};
