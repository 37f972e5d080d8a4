// GStatsWindow ("GStatsWindow"): the body of the statistics dialog. Once its children exist it
// brings the world's play times up to date and writes the tribe's figures into the text "Value"
// of its rows "element_1", "element_2", ...: the milestones reached of all, the play time in the
// world and at the screen, and eight counters of the world's GlobalData. The figures are a
// snapshot: nothing changes while the dialog stays open. A layout with fewer rows gets only
// those; a row without a text "Value" is left as the layout made it. Escape closes the dialog.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/str.h"
#include "ui/window.h"

class GStatsWindow : public TWindow {
public:
    static constexpr uint8_t kEscape = 27;

    GStatsWindow() = default;

    static void* Create();
    static TClassId TypeId() { return &Create; }

    // TWindow.
    const char* GetClassName() const override { return "GStatsWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // The window's own keys, then the default focus of its modal.
    void Init(TWindowStyle& style) override;
    // The rows collected and filled.
    void PostInit(TWindowStyle& style) override;
    // Escape runs "CloseWindow();" and is taken; other keys are not.
    bool OnKeyDown(uint8_t key, int modifiers) override;

    void FillRows();

    // A number of seconds as "hh:mm:ss"; from 100 hours on the hours take as many digits as
    // they have ("123:04:05").
    static str PlayTimeText(uint32_t seconds);

    size_t GetRowCount() const { return mRows.size(); }
    // The figures of the last fill, in the order MaxAchievementsNum, AchievementsNum, the two
    // play times' low 16 bits, the eight counters.
    const std::vector<uint16_t>& GetValues() const { return mValues; }

private:
    std::vector<TWindow*> mRows;
    std::vector<uint16_t> mValues;
};
