// GMainMenuWindow: the body of the main menu screen (the window type "GMainMenuWindow"). The menu's
// buttons and what they answer live in its script; the window places the two logo buttons in the
// lower corners of their containers, opens the name dialog while no player profile exists, greets
// the current player once (a player never greeted before and without a game is welcomed, the
// others welcomed back; the per-player preference "greeted" remembers it), and gives scripts
// "OpenPartnerURL_FromMainMenu".
//
// The windows it looks for (each optional, at any depth): "partner_button_container" with
// "partner_button", "quorrin_button_container" with "quorrin_button", and the script's "welcome"
// text, which the greeting fills and enables.
//
// Lua: the constructor binds "OpenPartnerURL_FromMainMenu" as a plain function (it uses nothing of
// the window), so it stays bound after the menu is gone and still does the same. The checks run on
// the window's 10 ms timer, on the menu's modal clock. Main thread only.
#pragma once

#include "ui/window.h"

class GMainMenuWindow : public TWindow {
public:
    static constexpr int kCornerMargin = 5;
    static constexpr uint32_t kCheckPeriod = 10;

    GMainMenuWindow();

    const char* GetClassName() const override { return "GMainMenuWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    static void* Create();
    static TClassId TypeId() { return &Create; }

    // The window's own, then the logo buttons into their corners, then the timer.
    void PostInit(TWindowStyle& style) override;
    // The name dialog while there is no profile; the greeting until it is shown. Always true.
    bool OnTimer() override;

    // Greets the current player when one exists and has a name; else nothing (the next tick
    // tries again).
    void ShowWelcome();
    bool IsWelcomeShown() const { return mWelcomeShown; }

    // Opens the string table's "partner_link"; nothing when the label is missing or empty.
    static void OpenPartnerURL_FromMainMenu();

private:
    bool mWelcomeShown = false;
};
