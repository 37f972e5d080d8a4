/*
 * Implements the extended push button: the grey look when disabled, the pulsing additive glow, its
 * Lua globals and the rebuild after a display restore. Init puts a listener on the platform and
 * starts the 20 ms Update, and PostInit then finds the image and label, makes the grey copy and
 * binds the globals. A restore only sets mRebuildPending through the listener; the next Update
 * remakes the grey copy and reapplies the enabled look. SetFlashing, the Lua "SetFlashing",
 * FlashRefresh and PostDraw share the flashing flag and start time, and PostDraw works out the
 * glow's level from the modal clock on every draw.
 */
#include "screens/buttonex.h"

#include "platform/draw/color.h"
#include "platform/draw/drawspec.h"
#include "platform/draw/renderer.h"
#include "platform/platform.h"
#include "platform/texture/texture.h"
#include "ui/image.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "ui/windowstyle.h"

namespace {

// Multiplied into the image's and label's alpha while disabled; enabling sets both back to 1.0.
constexpr float kDisabledImageAlpha = 0.9f;
constexpr float kDisabledLabelAlpha = 0.7f;
// The glow's level is on a scale of 256.
constexpr float kLevelScale = 0.00390625f;
constexpr int32_t kAdditiveBlend = 2;

void MarkDirty() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->MarkDirty();
}

TWindowScript* ManagerScript() {
    TWindowManager* manager = TWindowManager::Get();
    return manager != nullptr ? manager->GetScript() : nullptr;
}

}  // namespace

// ---- GButtonExListener

GButtonExListener::GButtonExListener(GButtonEx* owner) : mOwner(owner) {
    // From here on, every restore reaches the owner through Execute.
    if (TPlatform* platform = TPlatform::GetInstance()) platform->AddListener(this);
}

// Leaving the list here means no restore calls Execute once the listener is gone.
GButtonExListener::~GButtonExListener() {
    if (TPlatform* platform = TPlatform::GetInstance()) platform->RemoveListener(this);
}

bool GButtonExListener::IsReady(uint32_t /*mode*/) {
    return true;
}

bool GButtonExListener::Execute() {
    mOwner->OnDisplayRestored();
    return true;
}

// ---- GButtonEx

GButtonEx::GButtonEx() : mScript(ManagerScript()), mBindings(mScript) {}

// The enable global is undone and the flash task removed before the listener and textures go, so
// neither Lua nor the task reaches a half-destroyed button.
GButtonEx::~GButtonEx() {
    mBindings.UnbindAllIfOwn();
    RemoveTask(&GButtonEx::FlashRefresh);
    // Dropping the listener takes it off the platform's list before the textures it would ask to
    // rebuild are released.
    mListener.reset();
    mNormalTexture.reset();
    mDisabledTexture.reset();
}

void* GButtonEx::Create() {
    return static_cast<TWindow*>(new GButtonEx);
}

GButtonEx* GButtonEx::AsButtonEx(TWindow* window) {
    return CastTo<GButtonEx>(window);
}

TImage* GButtonEx::GetImage() const {
    return CastTo<TImage>(mImage.Get());
}

TText* GButtonEx::GetLabel() const {
    return CastTo<TText>(mLabel.Get());
}

void GButtonEx::Init(TWindowStyle& style) {
    TButton::Init(style);
    // A restore that comes before PostInit only sets the flag; Update clears it and skips the
    // rebuild while there is no image.
    mListener = std::make_unique<GButtonExListener>(this);
    AddTask(&GButtonEx::Update, kUpdatePeriod);
}

void GButtonEx::PostInit(TWindowStyle& style) {
    TButton::PostInit(style);
    mImage.Reset(CastTo<TImage>(FindChild("image0")));
    mLabel.Reset(CastTo<TText>(FindChild("label")));
    if (TImage* image = GetImage()) {
        // The texture the image has at this point becomes the normal look, and SetEnabled swaps
        // between it and the grey copy made from it.
        mNormalTexture = image->GetTexture();
        MakeDisabledTexture();
    }
    // Runs after the grey copy exists, so a style with "enabled" false shows grey at once.
    SetEnabled(style.GetBool("enabled", true));

    // For a window named "ok", the global is "SetButtonEnabled_ok".
    mEnableFunctionName = str("SetButtonEnabled_") + GetName();
    mBindings.Bind(mEnableFunctionName.c_str(), this, &GButtonEx::SetEnabled);
    if (mScript != nullptr) {
        // Every button binds the same function; the global holds it, so no reference is kept
        // (one per button would pile up in the registry).
        lua_State* L = mScript->GetState();
        luaL_unref(L, LUA_REGISTRYINDEX, LuaBindFunction(L, "SetFlashing", &ScriptSetFlashing));
    }

    // Replaces the initial 1000 / 0 / 164 with 500 / 0 / 50 for the glow from here on.
    mFlashPeriod = kFlashPeriod;
    mFlashMinimum = 0;
    mFlashMaximum = kFlashMaximum;
}

void GButtonEx::MakeDisabledTexture() {
    if (mNormalTexture == nullptr) return;
    const int width = mNormalTexture->GetWidth();
    const int height = mNormalTexture->GetHeight();
    // A 1024 by 1024 picture is greyed. At 1025 on either side the function returns and any
    // earlier grey copy stays.
    if (width > kMaxGreySide || height > kMaxGreySide) return;
    // A grey copy made again (after a restore) replaces the old one.
    mDisabledTexture = TTexture::Create(width, height, true);
    // The assignment has already happened, so a failed creation leaves no grey copy at all, not
    // the old one.
    if (mDisabledTexture == nullptr) return;
    mNormalTexture->CopyRectTo(0, 0, nullptr, mDisabledTexture);

    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!mDisabledTexture->Lock(&pixels, &pitch)) return;
    // Pitch counts uint32_t pixels per row, so a pitch shorter than the width skips the whole
    // walk.
    if (pixels != nullptr && pitch >= width) {
        for (int y = 0; y < height; ++y) {
            uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
            for (int x = 0; x < width; ++x) {
                TColor color(row[x]);
                // Integer mean of the three channels: (200, 100, 0) gives 100, and (1, 1, 0) gives
                // 0. Alpha is kept.
                auto grey =
                    static_cast<uint8_t>((color.GetRed() + color.GetGreen() + color.GetBlue()) / 3);
                row[x] = TColor(grey, grey, grey, color.GetAlpha()).GetPacked();
            }
        }
    }
    // Runs after every successful lock, whether or not the pixels were walked.
    mDisabledTexture->Unlock();
}

void GButtonEx::SetEnabled(bool enabled) {
    // The flag is set first, so the mouse handlers follow it even when a child is missing.
    mEnabled = enabled;
    TImage* image = GetImage();
    TText* label = GetLabel();
    if (image == nullptr || label == nullptr) return;
    if (enabled) {
        image->SetTexture(mNormalTexture, 1.0f);
        image->SetAlpha(1.0f);
        label->SetAlpha(1.0f);
    } else {
        image->SetTexture(mDisabledTexture, 1.0f);
        image->SetAlpha(kDisabledImageAlpha);
        label->SetAlpha(kDisabledLabelAlpha);
        // Drops any hover or pressed look, so a grey button does not keep showing it.
        OnMouseLeave();
    }
}

bool GButtonEx::Update() {
    // The flag is cleared before the rebuild. A restore that comes during the rebuild is picked up
    // at the next tick.
    if (mRebuildPending) {
        mRebuildPending = false;
        if (GetImage() != nullptr) {
            MakeDisabledTexture();
            // Reapplies the current state so the image points at the new grey copy when disabled.
            SetEnabled(mEnabled);
        }
    }
    // The redraw on every tick is what animates a glow that Lua started, because that path
    // schedules no FlashRefresh.
    MarkDirty();
    return true;
}

bool GButtonEx::OnDisplayRestored() {
    mRebuildPending = true;
    return true;
}

// A disabled button ignores the press but still answers true.
bool GButtonEx::OnMouseDown(const TPoint& point) {
    if (mEnabled) TButton::OnMouseDown(point);
    return true;
}

bool GButtonEx::OnMouseUp(const TPoint& point) {
    if (!mEnabled) return true;
    TButton::OnMouseUp(point);
    // The action may have run within the release (the script waited for it) and disabled the
    // button, after which TButton lit it again for the pointer over it. Only another disable
    // would end that look: a disabled button takes no moves and is no longer tracked.
    if (!mEnabled && GetState() != kNormal) OnMouseLeave();
    return true;
}

bool GButtonEx::OnMouseMove(const TPoint& point) {
    if (mEnabled) TButton::OnMouseMove(point);
    return false;
}

void GButtonEx::SetImageAlpha(float alpha) {
    if (TImage* image = GetImage()) image->SetAlpha(alpha);
}

void GButtonEx::SetFlashing(bool on) {
    if (on) {
        // The start is now on the modal clock, so the glow begins at its maximum (see DrawGlow).
        AddTask(&GButtonEx::FlashRefresh, static_cast<uint32_t>(mFlashRefreshPeriod));
        mFlashing = true;
        mFlashStart = ModalTime();
    } else {
        // The image's alpha goes back to 1.0 before the task ends.
        SetImageAlpha(1.0f);
        RemoveTask(&GButtonEx::FlashRefresh);
        mFlashing = false;
    }
}

bool GButtonEx::FlashRefresh() {
    // A flag cleared from Lua never removes this task, so the task does the clean-up itself on its
    // next run.
    if (!mFlashing) {
        SetImageAlpha(1.0f);
        RemoveTask(&GButtonEx::FlashRefresh);
    }
    MarkDirty();
    return true;
}

uint32_t GButtonEx::ModalTime() const {
    TModalWindow* modal = GetModalParent();
    // Outside a modal, start and now are both 0, so the glow holds at its maximum.
    return modal != nullptr ? modal->GetClock().GetTime() : 0;
}

void GButtonEx::ScriptSetFlashing(str name, bool flashing) {
    TWindowManager* manager = TWindowManager::Get();
    TModalWindow* modal = manager != nullptr ? manager->GetTopModal() : nullptr;
    // A name that is not in the top modal, or that is not a GButtonEx there, does nothing. Only
    // the flag and start are set, and Update's redraws animate the glow.
    if (modal == nullptr) return;
    GButtonEx* button = AsButtonEx(modal->FindChild(name));
    if (button == nullptr) return;
    button->mFlashing = flashing;
    button->mFlashStart = button->ModalTime();
}

void GButtonEx::PostDraw() {
    TButton::PostDraw();
    if (!mFlashing) return;
    TRenderer* renderer = TRenderer::GetInstance();
    // Begins 2D only if no 2D pass is open and ends only what it began, so a caller's pass stays
    // open.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    const uint32_t now = ModalTime();
    for (TWindow* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        auto* image = CastTo<TImage>(child);
        if (image != nullptr && image->GetInheritedFlag()) DrawGlow(image, now);
    }
    if (entered) renderer->End2d();
    // The labels again, above the glow: through DrawTree, as the button's viewport is current
    // here and a label's Draw alone would land at the button's corner.
    for (TWindow* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling()) {
        if (child->IsKindOf(TText::TypeId()) && child->GetInheritedFlag()) child->DrawTree(0);
    }
}

void GButtonEx::DrawGlow(TImage* image, uint32_t now) const {
    std::shared_ptr<TTexture> texture = image->GetTexture();
    if (texture == nullptr || mFlashPeriod <= 0) return;
    const auto period = static_cast<uint32_t>(mFlashPeriod);
    // Unsigned, so that a start after now (a clock set back) still gives a level in range.
    const uint32_t phase = (now - mFlashStart) % (2 * period);
    // A triangle wave. With period 500, minimum 0 and maximum 50: phase 0 gives distance 500 and
    // level 50; phase 250 gives 25; phase 500 gives 0; phase 750 gives 25 again.
    const uint32_t distance = phase > period ? phase - period : period - phase;
    const float level = static_cast<float>(mFlashMinimum) +
                        static_cast<float>(mFlashMaximum - mFlashMinimum) *
                            static_cast<float>(distance) / static_cast<float>(period);
    // The level scales the image's own alpha, and kLevelScale maps level 50 to about 0.2.
    TDrawSpec spec(0.0f, 0.0f, image->GetAlpha() * level * kLevelScale, image->GetScale(),
                   TDrawSpec::kUseOffset);
    spec.mBlendMode = kAdditiveBlend;
    texture->Draw(spec);
}

// ---- GButtonExMouseDownResponse

void* GButtonExMouseDownResponse::Create() {
    return static_cast<TWindow*>(new GButtonExMouseDownResponse);
}

bool GButtonExMouseDownResponse::OnMouseDown(const TPoint& point) {
    // The base up follows the base down at once, so the action fires on the press and GButtonEx's
    // enabled checks still apply.
    GButtonEx::OnMouseDown(point);
    GButtonEx::OnMouseUp(point);
    return true;
}

// The action already ran on the press, so the release is ignored.
bool GButtonExMouseDownResponse::OnMouseUp(const TPoint& /*point*/) {
    return true;
}
