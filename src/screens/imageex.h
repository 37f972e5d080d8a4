// GImageEx: an image window (the window type "GImageEx") that can draw attention to itself in
// three ways, each switched on and off by the window that owns it:
//   - a glow: a second copy of its texture drawn additively over it, whose opacity falls and
//     rises over a period on the modal's clock (between glowMin and glowMax, in 1/256, of the
//     image's own alpha);
//   - two alpha pulses: the whole image fades between half and full opacity, a step per task
//     run. Each pulse keeps one direction and one alpha for the whole program, shared by every
//     image that runs it: two images on one pulse advance it twice per period, in step.
// Switching a pulse clears the glow flag (the redraw task stays); switching an effect on again
// only re-times its task. Switching one off puts the alpha back to 1.0.
//
// The effect tasks run on the platform's task list (memberfunctasks.h) every taskPeriod
// milliseconds (10 unless the owner writes another period before switching a pulse on); the
// second base owns them and removes them before the image goes. An image outside any modal
// times its glow on the application clock. Main thread only.
#pragma once

#include <cstdint>

#include "screens/memberfunctasks.h"
#include "ui/image.h"

class GImageEx : public TImage, public GMemberFuncAsAnimTaskManager<GImageEx> {
public:
    static constexpr int kDefaultTaskPeriod = 10;
    static constexpr int kGlowPeriod = 500;
    static constexpr int kGlowMin = 0;
    static constexpr int kGlowMax = 50;

    GImageEx();
    ~GImageEx() override;

    const char* GetClassName() const override { return "GImageEx"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TImage::IsKindOf(id); }
    // The task period (10 when still 0), then the image's keys.
    void Init(TWindowStyle& style) override;
    // The glow's period, low and high levels.
    void PostInit(TWindowStyle& style) override;
    // The glow over the image and its children.
    void PostDraw() override;

    static void* Create();
    static TClassId TypeId() { return &Create; }

    void SetGlow(bool on);
    void SetPulse(bool on);
    void SetPulseSecond(bool on);

    // The task bodies; each answers true, so that its task goes on.
    bool RequestRedraw();
    bool PulseStep();
    bool PulseStepSecond();

    int GetTaskPeriod() const { return mTaskPeriod; }
    void SetTaskPeriod(int period) { mTaskPeriod = period; }
    bool IsGlowOn() const { return mGlowOn; }
    uint32_t GetGlowStart() const { return mGlowStart; }
    int GetGlowPeriod() const { return mGlowPeriod; }
    // The glow's opacity at the time (on the glow's clock), before the image's alpha; 0 for a
    // period that is not positive.
    float GlowLevel(uint32_t now) const;

    // The two pulses' shared state back to its start (tests).
    static void ResetPulses();

private:
    // Direction and alpha of one pulse.
    struct TPulse {
        int direction = 1;
        float alpha = 1.0f;
    };
    static TPulse& FirstPulse();
    static TPulse& SecondPulse();

    void SwitchPulse(bool on, Member step);
    void Step(TPulse& pulse);
    // The modal's clock, or the application clock outside any modal.
    uint32_t GlowClockTime() const;

    int mTaskPeriod = 0;
    uint32_t mGlowStart = 0;
    bool mGlowOn = false;
    int mGlowPeriod = 0;
    int mGlowMin = 0;
    int mGlowMax = 0;
};
