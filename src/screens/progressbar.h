// GProgressBar: the common base of the game's progress bars. It holds a range and a value and
// draws nothing; GTwoImagesProgressBar (twoimagesprogressbar.h) is the drawn bar. The windows
// that show progress find a bar by name, check it against GProgressBar::TypeId(), write the
// fields directly and then call OnValueChanged, once per assignment.
//
// No invariant ties the three numbers together: the value is not clamped to the range and the
// range may be empty or reversed; the drawing subclass decides what such a bar shows.
//
// Virtual operations after TWindow's: OnValueChanged. Scripts cannot make this class by name
// (its id is no creator); its subclasses are registered under their own names. Main thread only.
#pragma once

#include "ui/window.h"

class GProgressBar : public TWindow {
public:
    GProgressBar() = default;

    const char* GetClassName() const override { return "GProgressBar"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // "MinValue", "MaxValue" and "Value" (0, 100 and 0 when missing), after the window's keys.
    void Init(TWindowStyle& style) override;

    // Told after an owner changed MinValue, MaxValue or Value.
    virtual void OnValueChanged() {}

    static TClassId TypeId() { return &SelfClassId<GProgressBar>; }

    float MinValue = 0.0f;
    float MaxValue = 100.0f;
    float Value = 0.0f;
};
