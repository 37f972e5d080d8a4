// The play screen's status panel: the selected object's two lines, the population, the food and
// water bars with their warning blink and the pointers to the missing stores; the hint button
// with its cooldown; the hover hint over the water and food counters.
#include "port/system/clock.h"
#include "screens/buttonex.h"
#include "screens/gamearea.h"
#include "screens/panellines.h"
#include "screens/twoimagesprogressbar.h"
#include "simulation/world/world.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {

// Global event ids read through IsEventSet. While one is unset, its store's bar stays hidden, its
// "none" pointer is left as it is, and hovering its counter shows no hint.
constexpr int kEventFoodBinBuilt = 1;
constexpr int kEventWaterTankBuilt = 2;
// Real seconds between two hints.
constexpr int64_t kHintCooldown = 1800;
// Where the hover hint sits: right of the counter's left edge, at a fixed height.
constexpr int kHoverHintShift = 20;
constexpr int kHoverHintTop = 50;

// Sets or clears only the kVisible bit and keeps the window's other flags. The window must not be
// null; each caller in this file checks first.
void SetVisible(TWindow* window, bool visible) {
    const uint32_t flags = window->GetFlags();
    window->SetFlags(visible ? flags | TWindow::kVisible : flags & ~TWindow::kVisible);
}

// The bar shows the store's amount once the store is built, and blinks (in its group) while the
// amount is below the starvation threshold.
void UpdateStoreBar(GTwoImagesProgressBar* bar, int maximum, int amount, bool built,
                    bool secondGroup) {
    // Maximum and value are pushed even for an unbuilt store, so the bar already holds the current
    // amount on the tick its event gets set.
    if (bar == nullptr) return;
    bar->MaxValue = static_cast<float>(maximum);
    bar->OnValueChanged();
    bar->Value = static_cast<float>(amount);
    bar->OnValueChanged();
    if (!built) {
        SetVisible(bar, false);
        return;
    }
    SetVisible(bar, true);
    bar->SetOpaque(true);
    const GlobalData& data = GWorld::Instance().GetGlobalData();
    // Food and water are both measured against starvationMinFood. For example, with a threshold of
    // 10, an amount of 9 is low and 10 is not.
    const bool low = amount < data.starvationMinFood;
    const bool blinking = secondGroup ? bar->IsBlinking2() : bar->IsBlinking();
    // Only a change between low and not low touches the blink, so ticks in the same state leave a
    // running blink alone.
    if (low == blinking) return;
    // The period is set only when a blink starts.
    if (low) bar->SetBlinkPeriod(data.blinkDelayBlinkingProgressBars);
    // The water bar uses the second blink group (IsBlinking2/SetBlinking2) and the food bar the
    // first, so the two are kept apart.
    if (secondGroup)
        bar->SetBlinking2(low);
    else
        bar->SetBlinking(low);
}

}  // namespace

// The calendar time shifted by the play's clockOffset. The hint cooldown is measured on this
// clock.
int64_t GGameAreaWindow::RealClock() {
    return CalendarTime() + GWorld::Instance().GetPlay().clockOffset;
}

// Looked up by name on each call, so a screen without a "hint" child yields null, which every
// caller checks.
GButtonEx* GGameAreaWindow::GetHintButton() {
    return TWindow::CastTo<GButtonEx>(FindChild("hint"));
}

void GGameAreaWindow::UpdateStatusPanel() {
    if (!IsRunning()) return;
    GWorld& world = GWorld::Instance();
    if (GButtonEx* hint = GetHintButton()) {
        // Example: with the last hint at 1000, the clock at 2500 is still cooling (2500 < 2800)
        // and the button stays off; from 2800 it is on. A last hint time of 0 means no hint yet,
        // so the button is on at any clock.
        const bool cooling = RealClock() < static_cast<int64_t>(mLastHintTime) + kHintCooldown;
        hint->SetEnabled(!(cooling && mLastHintTime != 0));
    }

    const GPanelLines lines = DescribeForPanel(world.DescribeSelected());
    if (mSelectedInfo != nullptr) mSelectedInfo->SetText(lines.name);
    // While a message is shown, its text is not overwritten by the selection's detail line.
    if (mMessageWindow != nullptr && !mMessageShown) mMessageWindow->SetText(lines.detail);
    if (mPopulation != nullptr)
        mPopulation->SetText(str::Format("%d", static_cast<int>(world.GetCreatures().size())));

    const GlobalData& data = world.GetGlobalData();
    const bool foodBin = data.IsEventSet(kEventFoodBinBuilt);
    const bool waterTank = data.IsEventSet(kEventWaterTankBuilt);
    // This method only hides the "none" pointers once their store is built; it never shows them
    // again.
    if (mWaterNone != nullptr && waterTank) SetVisible(mWaterNone, false);
    if (mFoodNone != nullptr && foodBin) SetVisible(mFoodNone, false);
    UpdateStoreBar(mFoodBar, data.foodBinCapacity, world.GetFoodNum(), foodBin, false);
    UpdateStoreBar(mWaterBar, data.waterTankCapacity, world.GetWaterNum(), waterTank, true);
}

void GGameAreaWindow::OnHintButtonPressed() {
    GWorld::Instance().ShowRandomHint();
    // Stamped with the press time and disabled at once, rather than waiting for the next status
    // update to start the cooldown.
    mLastHintTime = static_cast<uint32_t>(RealClock());
    if (GButtonEx* hint = GetHintButton()) hint->SetEnabled(false);
}

void GGameAreaWindow::UpdateCounterHover(const TPoint& point) {
    const GlobalData& data = GWorld::Instance().GetGlobalData();
    int16_t hovered = kNoCounter;
    // Water is tested first, so if both rectangles hold the point, the water counter wins. A
    // counter only counts once its store is built.
    if (data.IsEventSet(kEventWaterTankBuilt) && mWaterRect.Contains(point))
        hovered = kWaterCounter;
    else if (data.IsEventSet(kEventFoodBinBuilt) && mFoodRect.Contains(point))
        hovered = kFoodCounter;
    // An unchanged hover leaves the hint alone, so pointer moves within one counter do not rebuild
    // it.
    if (hovered == mHoveredCounter) return;
    mPreviousHoveredCounter = mHoveredCounter;
    mHoveredCounter = hovered;
    if (hovered == kNoCounter) {
        // Clearing all flags hides the hint background.
        if (mHintBackground != nullptr) mHintBackground->SetFlags(0);
    } else {
        UpdateWaterFoodHint();
    }
}

void GGameAreaWindow::UpdateWaterFoodHint() {
    if (mHintBackground == nullptr) return;
    // Any negative hover value means no counter, and the hint is hidden.
    if (mHoveredCounter < 0) {
        mHintBackground->SetFlags(0);
        return;
    }
    const GWorld& world = GWorld::Instance();
    const bool water = mHoveredCounter == kWaterCounter;
    if (auto* body = TWindow::CastTo<TText>(mHintBackground->FindChild("BodyText")))
        body->SetText(water ? str::Format("Water: %d", world.GetWaterNum())
                            : str::Format("Food: %d", world.GetFoodNum()));
    // The counter's rectangle is in screen coordinates and is turned into this window's. Example:
    // if the water counter's left edge comes out at 300, the hint goes to (320, 50).
    const TRect& counter = water ? mWaterRect : mFoodRect;
    TPoint corner{counter.left, counter.top};
    ScreenToClient(corner);
    mHintBackground->MoveTo(corner.x + kHoverHintShift, kHoverHintTop);
    SetVisible(mHintBackground, true);
}
