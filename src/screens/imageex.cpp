/*
 * Runs an image's glow and pulse effects as periodic member tasks. The glow task only marks the
 * window manager dirty, so that PostDraw runs each frame and draws an additive copy of the
 * texture, its strength taken from GlowLevel on the glow clock since mGlowStart. The pulse tasks
 * step one of two shared static TPulse states and set the image's alpha from it. Each task is
 * scheduled with mTaskPeriod as it stands when the effect is switched on.
 */
#include "screens/imageex.h"

#include <cstdlib>
#include <memory>

#include "platform/draw/drawspec.h"
#include "platform/draw/renderer.h"
#include "platform/platform.h"
#include "platform/texture/texture.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace {

// The pulse's step and turn, single-precision constants applied in double.
constexpr double kPulseStep = 0.04f;
constexpr double kPulseTurn = 0.08f;
constexpr double kPulseLow = 0.5;
constexpr double kPulseHigh = 1.0;
// The glow's levels are on a scale of 256.
constexpr float kGlowScale = 256.0f;
constexpr int32_t kImageAdditiveBlend = 2;

}  // namespace

GImageEx::GImageEx() : TImage(true) {}

GImageEx::~GImageEx() = default;

void* GImageEx::Create() {
    return static_cast<TWindow*>(new GImageEx);
}

GImageEx::TPulse& GImageEx::FirstPulse() {
    // A function-local static, created on first use, holds one pulse state for the whole program.
    static TPulse pulse;
    return pulse;
}

GImageEx::TPulse& GImageEx::SecondPulse() {
    static TPulse pulse;
    return pulse;
}

void GImageEx::ResetPulses() {
    FirstPulse() = TPulse();
    SecondPulse() = TPulse();
}

void GImageEx::Init(TWindowStyle& style) {
    // A period the owner set before Init is kept; only 0 is replaced.
    if (mTaskPeriod == 0) mTaskPeriod = kDefaultTaskPeriod;
    TImage::Init(style);
}

void GImageEx::PostInit(TWindowStyle& style) {
    TImage::PostInit(style);
    mGlowPeriod = kGlowPeriod;
    mGlowMin = kGlowMin;
    mGlowMax = kGlowMax;
}

uint32_t GImageEx::GlowClockTime() const {
    TModalWindow* modal = GetModalParent();
    return modal != nullptr ? modal->GetClock().GetTime() : TPlatform::GetTimer();
}

void GImageEx::SetGlow(bool on) {
    if (on) {
        AddTask(&GImageEx::RequestRedraw, static_cast<uint32_t>(mTaskPeriod));
        mGlowOn = true;
        mGlowStart = GlowClockTime();
    } else {
        mGlowOn = false;
        RemoveTask(&GImageEx::RequestRedraw);
        // Full opacity back, whatever alpha an earlier pulse left.
        SetAlpha(1.0f);
    }
}

void GImageEx::SwitchPulse(bool on, Member step) {
    // Clearing the flag stops PostDraw from drawing the glow; the redraw task is not removed here.
    mGlowOn = false;
    if (on) {
        AddTask(step, static_cast<uint32_t>(mTaskPeriod));
    } else {
        RemoveTask(step);
        SetAlpha(1.0f);
    }
}

void GImageEx::SetPulse(bool on) {
    SwitchPulse(on, &GImageEx::PulseStep);
}

void GImageEx::SetPulseSecond(bool on) {
    SwitchPulse(on, &GImageEx::PulseStepSecond);
}

bool GImageEx::RequestRedraw() {
    if (TWindowManager* manager = TWindowManager::Get()) manager->MarkDirty();
    return true;
}

void GImageEx::Step(TPulse& pulse) {
    // Alpha falls by 0.04 while direction is 1; below 0.5 the direction flips and 0.08 is added
    // back: from 0.52 the step gives 0.48, which becomes 0.56 with direction -1, and later steps
    // rise.
    double alpha = static_cast<double>(pulse.alpha) - pulse.direction * kPulseStep;
    if (alpha < kPulseLow) {
        pulse.direction = -1;
        alpha += kPulseTurn;
    }
    if (alpha > kPulseHigh) {
        pulse.direction = 1;
        alpha -= kPulseTurn;
    }
    pulse.alpha = static_cast<float>(alpha);
    SetAlpha(pulse.alpha);
}

bool GImageEx::PulseStep() {
    Step(FirstPulse());
    return true;
}

bool GImageEx::PulseStepSecond() {
    Step(SecondPulse());
    return true;
}

float GImageEx::GlowLevel(uint32_t now) const {
    if (mGlowPeriod <= 0) return 0.0f;
    // Signed, the remainder taking the sign of the elapsed time: the phase falls from the period
    // to 0 and rises back over each double period.
    const int64_t elapsed = static_cast<int32_t>(now - mGlowStart);
    const int64_t phase = std::llabs(elapsed % (2 * int64_t{mGlowPeriod}) - mGlowPeriod);
    // With period 500, min 0 and max 50: elapsed 0 gives phase 500 and level 50, elapsed 500 gives
    // 0, and elapsed 750 gives phase 250 and level 25.
    return static_cast<float>(mGlowMax - mGlowMin) *
               (static_cast<float>(phase) / static_cast<float>(mGlowPeriod)) +
           static_cast<float>(mGlowMin);
}

void GImageEx::PostDraw() {
    TImage::PostDraw();
    if (!mGlowOn) return;
    TRenderer* renderer = TRenderer::GetInstance();
    // 2D mode is begun, and later ended, only when the renderer was not already in it, so a
    // caller's 2D pass stays open.
    const bool entered = !renderer->IsIn2d();
    if (entered && !renderer->Begin2d()) return;
    const uint32_t now = GlowClockTime();
    std::shared_ptr<TTexture> texture = GetTexture();
    if (GetInheritedFlag() && texture != nullptr && mGlowPeriod > 0) {
        // Level 50 out of 256 at image alpha 1 draws the copy at about 0.2 opacity.
        TDrawSpec spec(0.0f, 0.0f, GlowLevel(now) / kGlowScale * GetAlpha(), GetScale(),
                       TDrawSpec::kUseOffset);
        spec.mBlendMode = kImageAdditiveBlend;
        texture->Draw(spec);
    }
    if (entered) renderer->End2d();
}
