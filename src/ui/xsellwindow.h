// TXSellWindow: the container of the dialog that advertises other games. The dialog, written in
// Lua, lays out the windows by name inside it; the window fills them from "xsell/xsell.xml" when
// the dialog calls SetupXSell, and opens a game's or the publisher's page when it calls
// LaunchGameLink. Scripts make it by the window type "XSellWindow", which the window manager
// defines when it receives its script.
//
// The windows it looks for (each optional, at any depth below it): "descrip1" to "descrip8" (texts
// showing each game's description, with its link text as an anchor named after the button),
// "xsellbutton1" to "xsellbutton8" (buttons whose commands call LaunchGameLink), "gamesite",
// "centertext1", "centertext2", "sitelogo", "brisvellogo".
//
// The Lua globals "SetupXSell" and "LaunchGameLink" are bound to the newest cross-sell window in
// the window manager's script. The destructor undoes its own bindings: a copy of either function
// that a script kept then raises the binding layer's "unbound" error, and each global is cleared
// only while it is still this window's, so a later cross-sell window keeps its own.
//
// Main thread only, like every window.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/str.h"
#include "ui/window.h"

class TLuaBindings;

class TXSellWindow : public TWindow {
public:
    // Game links 1 to 7; the dialog's description and button windows go up to 8.
    static constexpr int kGameSlots = 7;
    static constexpr int kSlotWindows = 8;

    TXSellWindow();
    ~TXSellWindow() override;

    const char* GetClassName() const override { return "TXSellWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }

    static void* Create();
    static TClassId TypeId() { return &Create; }

    // Fills the dialog from "xsell/xsell.xml" (plain or "ZXML"), hides the slots the file did not
    // fill and moves the centred windows (the buttons, "sitelogo", "brisvellogo", "gamesite") up
    // and left by half their size, since the layout gives them by their centres. A missing file,
    // or one without `xsell`, fills nothing and shows no message; every call moves the centred
    // windows again.
    void SetupXSell();
    // 0 opens the site link, 1 to 7 that game's link (empty links included: the shell refuses
    // them); other indexes do nothing.
    void LaunchGameLink(int index);

    // Game link 1 to 7; empty for any other slot.
    const str& GetGameLink(int slot) const;
    const str& GetSiteLink() const { return mSiteLink; }

private:
    str mGameLinks[kGameSlots];
    str mSiteLink;
    std::unique_ptr<TLuaBindings> mBindings;
};

// A new GUID as its four 32-bit words, in the order of the system's GUID record; zeros when none
// could be made (TPlatform::CreateGuid).
void NewGuid(uint32_t guid[4]);
