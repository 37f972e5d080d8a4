// GHistoryWindow ("GHistoryWindow"): the body of the history dialog. It shows the world's history
// records (time, name, text) in its rows "element_0", "element_1", ..., each with up to three
// texts "Time", "Name" and "Text", newest first or oldest first as the current player's preference
// "historydirection" says (0 newest first, the toggle "revert" switches it), scrolled one entry at
// a time by two Lua commands or by "slider". A row past the last entry keeps what the layout gave
// it.
//
// The preference is read with two defaults: 1 when "revert" is set up (the toggle starts on for a
// player without the value), 0 when the rows are filled (newest first): a fresh player sees the
// newest entry first with the toggle on. A new game stores 0.
//
// Lua: the constructor binds "SlideHistoryList" and "ToggleDirection" to this window; the
// destructor unbinds those that still hold its binding (a newer history window keeps its own).
// Main thread only.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "foundation/str.h"
#include "screens/doubleclick.h"
#include "script/luabinding.h"
#include "ui/window.h"

class TSlider;

class GHistoryWindow : public TWindow {
public:
    GHistoryWindow();
    ~GHistoryWindow() override;

    static void* Create();
    static TClassId TypeId() { return &Create; }

    // TWindow.
    const char* GetClassName() const override { return "GHistoryWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // The default focus of its modal.
    void Init(TWindowStyle& style) override;
    // "revert" set from the preference, the rows and slider found, the rows filled.
    void PostInit(TWindowStyle& style) override;
    // A value of this window's slider: the entries from the one it points at shown.
    bool OnMessage(TMessage* message) override;
    // Whether the point lies in a row; the second click of a double click is taken and ignored.
    bool OnMouseDown(const TPoint& point) override;
    // Escape runs "CloseWindow();" and is taken; other keys are not.
    bool OnKeyDown(uint8_t key, int modifiers) override;

    // Every row whose position is below the entry count shows its entry.
    void FillRows();
    // The Lua globals: 0 one entry back, 1 one on, then the slider set silently; the direction
    // switched and saved at once (the position kept).
    void SlideHistoryList(int direction);
    void ToggleDirection();

    // The time (seconds since 1970) in local time as "dd/mm/yyyy hh:mm:ss"; "" when it cannot be
    // converted.
    static str FormatEventTime(int64_t time);

    // What tests read.
    int GetFirstShown() const { return mFirstShown; }
    size_t GetRowCount() const { return mRows.size(); }
    TSlider* GetSlider() const { return mSlider; }

private:
    int EntryCount() const;
    int RowCount() const { return static_cast<int>(mRows.size()); }

    std::vector<TWindow*> mRows;
    TSlider* mSlider = nullptr;
    int mFirstShown = 0;
    // The second click of a double click is taken and ignored.
    GDoubleClick mDoubleClick;
    TLuaBindings mBindings;
};
