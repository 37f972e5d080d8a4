/*
 * Runs the score submission dialog. The constructor takes the settings' hiscore client and binds
 * SubmitToServer in the window script; GetVariablesText gives the script its pre-fill before the
 * dialog is pushed. SubmitToServer starts the send, switches the script to sending mode and starts
 * a repeating timer; OnTimer polls until the client answers, then shows the error or pops the
 * dialog and tells the owner. Meanwhile OnMessage keeps the send button shown only while a name or
 * an account is typed.
 */
#include "screens/hiscoresubmit.h"

#include "online/bvhiscores.h"
#include "screens/chooseplayer.h"
#include "screens/gamesettings.h"
#include "screens/hiscorewindow.h"
#include "screens/scriptaccess.h"
#include "screens/windowshow.h"
#include "script/luabinding.h"
#include "ui/button.h"
#include "ui/message.h"
#include "ui/text.h"
#include "ui/textedit.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace {

constexpr int kErrorBuffer = 512;

// The text of the named text field; empty when the child is missing or is not a text field.
str FieldText(TWindow* dialog, const char* name) {
    auto* field = TWindow::CastTo<TTextEdit>(dialog->FindChild(name));
    return field != nullptr ? field->GetText() : str();
}

}  // namespace

THiscoreSubmit::THiscoreSubmit(THiscore* owner) : mOwner(owner) {
    // Stays null without settings; every use of the client below checks for null, and OnTimer then
    // treats the submission as failed.
    if (GGameSettings* settings = GGameSettings::Get()) mClient = settings->hiscores.get();
    mBindings = std::make_unique<TLuaBindings>(GameWindowScript());
    mBindings->Bind("SubmitToServer", this, &THiscoreSubmit::SubmitToServer);
}

THiscoreSubmit::~THiscoreSubmit() {
    mBindings->UnbindAllIfOwn();
}

str THiscoreSubmit::GetVariablesText() const {
    GGameSettings* settings = GGameSettings::Get();
    const str player = settings != nullptr ? settings->GetCurrentUserName() : str();
    str text = str::Format("gNameEdit=%s; ", LuaQuoted(player).c_str());
    str account;
    str password;
    // Account and password are pre-filled, with remember on, only when the client has a stored
    // login; otherwise both start empty and remember off.
    if (mClient != nullptr && mClient->GetUserLogin(&account, &password)) {
        text += str::Format("gAccountEdit=%s; ", LuaQuoted(account).c_str());
        text += str::Format("gPassEdit=%s; ", LuaQuoted(password).c_str());
        text += "gRemember=true; ";
    } else {
        text += "gAccountEdit=''; gPassEdit=''; gRemember=false; ";
    }
    int score = 0;
    // The score stays 0 when there is no client.
    if (mClient != nullptr)
        mClient->GetUserEntry(TBvHiscores::kLocalEntry, &score, nullptr, nullptr, 0);
    return text + str::Format("gEligibleScore=%d", score);
}

void THiscoreSubmit::SwitchModes(bool sending) {
    if (TWindowScript* script = GameWindowScript())
        script->DoLuaString(sending ? "SwitchModes(true)" : "SwitchModes(false)");
}

void THiscoreSubmit::SubmitToServer(str name, str account, str password, bool remember) {
    if (mClient != nullptr) {
        // The answer is left to the poll, which reports a refusal as a failure.
        if (account.Length() != 0)
            mClient->SubmitScore(account, password, remember);
        else
            mClient->SubmitScore(name, "", remember);
    }
    SwitchModes(true);
    // The timer drives OnTimer, which keeps it running only while the poll answers kRunning.
    SetTimer(kPollInterval, true, true, false);
}

bool THiscoreSubmit::OnMessage(TMessage* message) {
    if (message->GetType() != TMessage::kTextEditChanged) return TModalWindow::OnMessage(message);
    TWindow* send = FindChild("submittoserver");
    if (FieldText(this, "nameedit").Length() != 0 || FieldText(this, "accountedit").Length() != 0) {
        SetShown(send, true);
    } else if (send != nullptr) {
        // The hidden button is also told the mouse has left it.
        SetShown(send, false);
        send->OnMouseLeave();
    }
    if (TWindowManager* manager = TWindowManager::Get()) manager->MarkDirty();
    return true;
}

bool THiscoreSubmit::OnTimer() {
    char error[kErrorBuffer] = "";
    bool entered = false;
    const int outcome =
        mClient != nullptr ? mClient->Poll(error, sizeof error, &entered) : TBvHiscores::kFailed;
    if (outcome == TBvHiscores::kRunning) return true;
    if (outcome == TBvHiscores::kFailed) {
        if (auto* text = CastTo<TText>(FindChild("submiterror"))) {
            SetShown(text, true);
            text->SetText(error);
        }
        SetShown(FindChild("submitconnect"), false);
        SetShown(FindChild("submiterrorok"), true);
        // False ends the polling; the dialog stays up with its error and the OK child.
        return false;
    }
    // The pop only queues this dialog for deletion; the owner is reached through its weak
    // reference, since it may have gone.
    TWindowRef owner = mOwner;
    if (TWindowManager* manager = TWindowManager::Get()) manager->DoPopModal(GetIdString());
    if (auto* hiscore = static_cast<THiscore*>(owner.Get())) hiscore->OnSubmitted(entered);
    return false;
}
