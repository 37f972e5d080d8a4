// GCheatsWindow ("GCheatsWindow"): the developers' panel. "EnableCheat"(0) jumps the world forward
// by the number of ticks typed into its "time_text", through the catch-up, within the one call;
// "GetWaterNum" and "GetFoodNum" answer the world's stores; the panel's script is called every
// 300 ms ("OnCheatTimer();"). A 2-pixel red frame marks the panel, drawn before its children.
//
// The globals are cleared by the destructor only while they still hold this panel's binding (the
// two store globals are bound to the world itself). Main thread only.
#pragma once

#include <memory>

#include "ui/window.h"

class TLuaBindings;
class TText;

class GCheatsWindow : public TWindow {
public:
    static constexpr uint32_t kTimerPeriod = 300;
    static constexpr int kFrameWidth = 2;
    static constexpr int kTimeCheat = 0;

    GCheatsWindow();
    ~GCheatsWindow() override;

    static TClassId TypeId() { return &Create; }
    static void* Create();

    const char* GetClassName() const override { return "GCheatsWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // "time_text", the store globals, the 300 ms timer.
    void PostInit(TWindowStyle& style) override;
    // The red frame; the children then draw over it.
    void Draw() override;
    // "OnCheatTimer();" in the window script. True.
    bool OnTimer() override;
    bool OnMouseDown(const TPoint& /*point*/) override { return false; }
    bool OnKeyDown(uint8_t /*key*/, int /*modifiers*/) override { return false; }

    // Cheat 0: the time jump; any other number does nothing.
    void EnableCheat(int cheat);
    TText* GetTimeText() const { return mTimeText; }

private:
    // The world caught up to its time plus the typed number of ticks; a negative number changes
    // nothing.
    void JumpInTime();

    TText* mTimeText = nullptr;
    std::unique_ptr<TLuaBindings> mBindings;
};
