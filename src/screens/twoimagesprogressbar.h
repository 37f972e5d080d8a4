// GTwoImagesProgressBar: the game's drawn progress bar, the window type "GTwoImagesProgressBar".
// A background image gives the bar its size; a foreground image is cut to the fill fraction from
// its left edge; an optional text over the foreground reads "value/max". An owner may switch the
// foreground to one of four alternative textures, and may make the bar blink: each tick of the
// bar's timer sets its images and text to half or full opacity.
//
// Blinking: two groups, each with one phase flag shared by every bar of the program. A blinking
// bar reads its group's flag on each tick and then inverts it, so two bars of one group flip the
// same flag in turn. Leaving a group keeps the last opacity until the owner calls SetOpaque.
//
// Ownership: the bar makes its children (background, foreground, text) and destroys them itself,
// each once; one that was destroyed meanwhile is simply gone. Any of them may be absent: a
// missing texture leaves its image out, and the text needs the foreground's box. Main thread
// only.
#pragma once

#include <array>

#include "foundation/str.h"
#include "screens/progressbar.h"
#include "ui/windowref.h"

class TImage;
class TText;

class GTwoImagesProgressBar : public GProgressBar {
public:
    // The blink period until the world's tuning gives one.
    static constexpr int kDefaultBlinkPeriod = 300;
    static constexpr int kAlternatives = 4;

    GTwoImagesProgressBar() = default;
    ~GTwoImagesProgressBar() override;

    const char* GetClassName() const override { return "GTwoImagesProgressBar"; }
    bool IsKindOf(TClassId id) const override {
        return id == TypeId() || GProgressBar::IsKindOf(id);
    }
    // After the range: "dY", "dX", "ValueTextVisible", "Background", "Foreground", "AltFg_1" to
    // "AltFg_4"; the blink period from the world. Makes the children.
    void Init(TWindowStyle& style) override;
    // Starts the blink timer, then lays the fill out.
    void PostInit(TWindowStyle& style) override;
    bool OnTimer() override;
    // Sizes the foreground to the fill and writes the text; nothing without a foreground.
    void OnValueChanged() override;

    static void* Create();
    static TClassId TypeId() { return &Create; }

    // Full opacity, or 0.7.
    void SetOpaque(bool opaque);
    void SetBlinking(bool blinking) { mBlinking = blinking; }
    void SetBlinking2(bool blinking) { mBlinking2 = blinking; }
    bool IsBlinking() const { return mBlinking; }
    bool IsBlinking2() const { return mBlinking2; }
    // Alternative n (1 to 4) becomes the foreground; nothing for another n, an empty name or a
    // texture not found. The new image is sized at the next OnValueChanged.
    void SetAlternativeForeground(int n);

    int GetBlinkPeriod() const { return mBlinkPeriod; }
    void SetBlinkPeriod(int period) { mBlinkPeriod = period; }
    TImage* GetBackground() const;
    TImage* GetForeground() const;
    TText* GetValueText() const;

    // The phase flags of the two groups (tests start from a known phase).
    static void ResetBlinkPhases();

private:
    // Opacity on the images and the text that exist.
    void SetChildrenAlpha(float alpha);
    // Removes the child from the bar and destroys it, when it is still there.
    void DestroyChild(TWindowRef& child);

    int mDX = 0;
    int mDY = 0;
    bool mValueTextVisible = false;
    TWindowRef mBackground;
    TWindowRef mForeground;
    TWindowRef mValueText;
    int mBlinkPeriod = kDefaultBlinkPeriod;
    bool mBlinking = false;
    bool mBlinking2 = false;
    std::array<str, kAlternatives> mAlternatives;
};
