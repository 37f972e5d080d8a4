// THiscoreSubmit: the modal dialog in which the player sends the best unsubmitted local score to
// the hiscore service, under the player name or under an account name with a password. The
// hiscore screen (hiscorewindow.h) makes it, runs its variables text, pushes it and fills it from
// "scripts/hiscoresubmit.lua"; the dialog starts the submission through the game settings'
// hiscore client, polls it, and shows the error or pops itself and sends its owner back to the
// service's table. It is no window type: only the hiscore screen makes it.
//
// Children used by name, each optional: "nameedit" and "accountedit" (text fields),
// "submittoserver" (a button), "submiterror" (a text), "submitconnect", "submiterrorok".
//
// The Lua global "SubmitToServer(name, account, password, remember)" is bound while the dialog
// lives; the destructor clears it only while it is still this dialog's. The script supplies
// "SwitchModes(sending)".
//
// Main thread only, like every window.
#pragma once

#include <memory>

#include "foundation/str.h"
#include "ui/modalwindow.h"
#include "ui/windowref.h"

class TBvHiscores;
class THiscore;
class TLuaBindings;

class THiscoreSubmit : public TModalWindow {
public:
    static constexpr uint32_t kPollInterval = 20;

    explicit THiscoreSubmit(THiscore* owner);
    ~THiscoreSubmit() override;

    bool IsKindOf(TClassId id) const override {
        return id == TypeId() || TModalWindow::IsKindOf(id);
    }
    static TClassId TypeId() { return &SelfClassId<THiscoreSubmit>; }
    // A text field's change shows "submittoserver" while either field holds text; consumed.
    // Other messages go to the modal window.
    bool OnMessage(TMessage* message) override;
    // Polls the submission: an error is shown, a finished one pops the dialog and tells the
    // owner; the timer ends with either.
    bool OnTimer() override;

    // The Lua text that tells the script what to pre-fill: "gNameEdit", "gAccountEdit",
    // "gPassEdit", "gRemember" and "gEligibleScore". The texts are Lua string literals.
    str GetVariablesText() const;
    // Runs the script's "SwitchModes(true)" or "SwitchModes(false)".
    void SwitchModes(bool sending);
    void SubmitToServer(str name, str account, str password, bool remember);

private:
    TWindowRef mOwner;
    TBvHiscores* mClient = nullptr;
    std::unique_ptr<TLuaBindings> mBindings;
};
