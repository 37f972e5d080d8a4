// TChoosePlayer: the body of the player choice dialog (the window type "ChoosePlayerWindow"). The
// dialog's script makes the radio buttons "button0" to "button9" and supplies the Lua function
// UpdatePlayerChoices(current, count, names); the window tells it which profiles exist and reads
// back which button the player checked.
//
// Lua: the constructor binds "SetPlayerChoices" as a plain function (it uses nothing of the
// dialog, so it stays bound), and "GetCurrentSelectedUser" and "GetSelectedPlayerName" to this
// dialog; the destructor undoes those two only while they are still this dialog's (a newer choice
// dialog keeps its own). Main thread only.
#pragma once

#include <memory>

#include "foundation/str.h"
#include "ui/window.h"

class TLuaBindings;

class TChoosePlayer : public TWindow {
public:
    // The names listed, and the buttons looked at.
    static constexpr int kSlots = 10;

    TChoosePlayer();
    ~TChoosePlayer() override;

    const char* GetClassName() const override { return "TChoosePlayer"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    static void* Create();
    static TClassId TypeId() { return &Create; }

    // The window's own, then SetPlayerChoices.
    void PostInit(TWindowStyle& style) override;

    // Runs "UpdatePlayerChoices( current, count, {names} )" in the window script: the current
    // profile ("curuser", -1 for none), the profile count and the first ten names, each written
    // as a Lua string literal.
    static void SetPlayerChoices();
    // The text SetPlayerChoices runs.
    static str PlayerChoicesCall();
    // The number of the first checked button "button0" ... "button9"; 0 when none is.
    int GetCurrentSelectedUser();
    // The name of that profile; "" without one.
    str GetSelectedPlayerName();

private:
    std::unique_ptr<TLuaBindings> mBindings;
};

// The text as a single-quoted Lua string literal: backslash, both quotes, and every control byte
// written as a three-digit decimal escape, so no byte of the text can end the literal or join an
// escape; other bytes as they are.
str LuaQuoted(const str& text);
