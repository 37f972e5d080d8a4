/*
 * Implements the two-image bar. Init reads the style and builds up to three children: the
 * background image, which gives the bar its size, the foreground image, and the value text.
 * PostInit starts the timer and lays the fill out once. OnValueChanged works the foreground's
 * width out from Value within MinValue to MaxValue. OnTimer applies the shared blink phases
 * through SetChildrenAlpha. Each child is held in a TWindowRef and removed only through
 * DestroyChild, which SetAlternativeForeground also uses to swap the foreground.
 */
#include "screens/twoimagesprogressbar.h"

#include <memory>

#include "foundation/saturate.h"
#include "platform/texture/texture.h"
#include "simulation/world/world.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/windowstyle.h"

namespace {

// The value text: centred both ways, black, in the foreground's box.
constexpr uint32_t kTextCentred = 5;
constexpr const char* kTextFont = "arial";
constexpr int32_t kTextSize = 14;
constexpr float kTextBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// The opacity SetOpaque(false) gives; kBlinkLow is the low half of a blink, the high half being
// full opacity.
constexpr float kDimmed = 0.7f;
constexpr float kBlinkLow = 0.5f;

// The phase flags of the two blink groups, shared by every bar.
bool gBlinkPhase = false;
bool gBlinkPhase2 = false;

// The world's tuning, read also on the start-up loader before the logic is loaded; a period
// that is not positive would fire the timer on every pass.
int WorldBlinkPeriod() {
    // Read on each Init. For example, a tuning of 0 or -5 gives kDefaultBlinkPeriod, 300.
    int period = GWorld::Instance().GetGlobalData().blinkDelayBlinkingProgressBars;
    return period > 0 ? period : GTwoImagesProgressBar::kDefaultBlinkPeriod;
}

std::shared_ptr<TTexture> FindTexture(const str& name) {
    // An empty name never reaches TTexture::Get; the null it yields means the caller leaves that
    // image out.
    return name.Length() != 0 ? TTexture::Get(name, 0) : nullptr;
}

// The image comes back without a parent; each caller adds it as a child and stores it in a
// TWindowRef, so that DestroyChild can later remove it.
TImage* NewImage(std::shared_ptr<TTexture> texture) {
    auto* image = new TImage(true);
    image->SetTexture(std::move(texture), 1.0f);
    return image;
}

// One tick of a blink group: the phase decides the opacity, then flips.
float NextBlinkAlpha(bool& phase) {
    // With the flag false, the bar gets 0.5 and the flag becomes true; the next bar of the same
    // group on that tick then gets 1.0.
    float alpha = phase ? 1.0f : kBlinkLow;
    phase = !phase;
    return alpha;
}

}  // namespace

// DestroyChild clears each reference before deleting and skips a child with another parent, so
// each child is deleted at most once.
GTwoImagesProgressBar::~GTwoImagesProgressBar() {
    DestroyChild(mBackground);
    DestroyChild(mForeground);
    DestroyChild(mValueText);
}

void* GTwoImagesProgressBar::Create() {
    return static_cast<TWindow*>(new GTwoImagesProgressBar);
}

void GTwoImagesProgressBar::ResetBlinkPhases() {
    gBlinkPhase = false;
    gBlinkPhase2 = false;
}

TImage* GTwoImagesProgressBar::GetBackground() const {
    return static_cast<TImage*>(mBackground.Get());
}

TImage* GTwoImagesProgressBar::GetForeground() const {
    return static_cast<TImage*>(mForeground.Get());
}

TText* GTwoImagesProgressBar::GetValueText() const {
    return static_cast<TText*>(mValueText.Get());
}

void GTwoImagesProgressBar::DestroyChild(TWindowRef& child) {
    TWindow* window = child.Get();
    // Cleared first, so a later call for the same reference finds null and does nothing.
    child.Reset();
    // A child taken elsewhere meanwhile is no longer the bar's to destroy.
    if (window == nullptr || window->GetParent() != this) return;
    RemoveChild(window);
    delete window;
}

void GTwoImagesProgressBar::Init(TWindowStyle& style) {
    GProgressBar::Init(style);
    // Offsets of the foreground and the text inside the bar; OnValueChanged moves the foreground
    // to them again on every call.
    mDY = style.GetInt("dY", 0);
    mDX = style.GetInt("dX", 0);
    // Any positive number turns the value text on; a missing key or 0 leaves it off.
    mValueTextVisible = style.GetNumber("ValueTextVisible", 0.0) > 0.0;
    str background = style.GetString("Background", str());
    str foreground = style.GetString("Foreground", str());
    // AltFg_1 to AltFg_4 fill slots 0 to 3. Only the names are kept here; their textures are
    // looked up when SetAlternativeForeground asks for one.
    for (int n = 1; n <= kAlternatives; ++n)
        mAlternatives[n - 1] = style.GetString(str::Format("AltFg_%d", n), str());
    mBlinkPeriod = WorldBlinkPeriod();

    if (std::shared_ptr<TTexture> texture = FindTexture(background)) {
        // The size is read before the texture is moved into the image. Without a background, the
        // bar keeps the size the base class gave it.
        int width = texture->GetWidth();
        int height = texture->GetHeight();
        TImage* image = NewImage(std::move(texture));
        AddChild(image, true);
        mBackground.Reset(image);
        SetSize(width, height);
    }
    std::shared_ptr<TTexture> foregroundTexture = FindTexture(foreground);
    if (foregroundTexture != nullptr) {
        TImage* image = NewImage(foregroundTexture);
        AddChild(image, true);
        mForeground.Reset(image);
    }
    // The text takes its box from the foreground: without one there is no text.
    if (mValueTextVisible && foregroundTexture != nullptr) {
        auto* text = new TText(false);
        // The layout box is the whole foreground texture, so the text stays centred over the full
        // bar, not over the filled part.
        text->CreateLayout(str(), foregroundTexture->GetWidth(), foregroundTexture->GetHeight(),
                           kTextCentred, kTextFont, kTextSize, kTextBlack);
        text->SetSize(text->GetWidth(), text->GetHeight());
        text->MoveTo(mDX, mDY);
        AddChild(text, true);
        mValueText.Reset(text);
    }
}

void GTwoImagesProgressBar::PostInit(TWindowStyle& style) {
    GProgressBar::PostInit(style);
    // Uses mBlinkPeriod as it stands now, so a SetBlinkPeriod made before PostInit takes effect.
    // OnTimer changes nothing while neither blink flag is set.
    SetTimer(static_cast<uint32_t>(mBlinkPeriod), true, true, false);
    // Lays the fill out once, so the bar shows its starting value before any change arrives.
    OnValueChanged();
}

void GTwoImagesProgressBar::OnValueChanged() {
    TImage* foreground = GetForeground();
    if (foreground == nullptr) return;
    float fraction = 0.0f;
    // For example, with a range of 0 to 200 and Value 50, fraction is 0.25, so a 120-pixel
    // foreground is cut to 30. Value 250 gives 1.0, and an empty or inverted range gives 0.
    if (MinValue >= MaxValue)
        fraction = 0.0f;
    else if (Value > MaxValue)
        fraction = 1.0f;
    else
        fraction = (Value - MinValue) / (MaxValue - MinValue);
    // A value below the range (or not a number) shows an empty bar.
    if (!(fraction > 0.0f)) fraction = 0.0f;
    std::shared_ptr<TTexture> texture = foreground->GetTexture();
    int width = texture != nullptr ? texture->GetWidth() : 0;
    int height = texture != nullptr ? texture->GetHeight() : 0;
    // Only the width follows the fraction, truncated; the height stays the texture's.
    foreground->SetSize(TruncateToInt(static_cast<float>(width) * fraction), height);
    foreground->MoveTo(mDX, mDY);
    if (TText* text = GetValueText())
        text->SetText(str::Format("%d/%d", TruncateToInt(Value), TruncateToInt(MaxValue)));
}

bool GTwoImagesProgressBar::OnTimer() {
    // A bar in both groups flips both flags on one tick, and the second group's opacity is the one
    // left.
    if (mBlinking) SetChildrenAlpha(NextBlinkAlpha(gBlinkPhase));
    if (mBlinking2) SetChildrenAlpha(NextBlinkAlpha(gBlinkPhase2));
    return true;
}

void GTwoImagesProgressBar::SetOpaque(bool opaque) {
    SetChildrenAlpha(opaque ? 1.0f : kDimmed);
}

void GTwoImagesProgressBar::SetChildrenAlpha(float alpha) {
    if (TImage* foreground = GetForeground()) foreground->SetAlpha(alpha);
    if (TImage* background = GetBackground()) background->SetAlpha(alpha);
    if (TText* text = GetValueText()) text->SetAlpha(alpha);
}

void GTwoImagesProgressBar::SetAlternativeForeground(int n) {
    // An n outside 1 to 4, or a texture not found, leaves the current foreground in place.
    if (n < 1 || n > kAlternatives) return;
    std::shared_ptr<TTexture> texture = FindTexture(mAlternatives[n - 1]);
    if (texture == nullptr) return;
    // The old image goes only once the new texture is known. The new image keeps its full size
    // until the next OnValueChanged cuts it and moves it to (dX, dY).
    DestroyChild(mForeground);
    TImage* image = NewImage(std::move(texture));
    AddChild(image, true);
    mForeground.Reset(image);
}
