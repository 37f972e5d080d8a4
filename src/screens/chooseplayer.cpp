/*
 * Feeds the player choice dialog's script with the saved profiles and reads back the player's
 * pick. PostInit, and the plain "SetPlayerChoices" global, build a call to UpdatePlayerChoices
 * from the game settings and run it in the window script. Each name is passed through LuaQuoted so
 * it stays one Lua string literal. GetCurrentSelectedUser scans "button0" to "button9" for a
 * checked one, and GetSelectedPlayerName maps that index back to a profile name.
 */
#include "screens/chooseplayer.h"

#include "screens/gamesettings.h"
#include "screens/scriptaccess.h"
#include "script/luabinding.h"
#include "ui/button.h"

namespace {

// A plain Lua C function: it pushes nothing and returns no results.
int SetPlayerChoicesGlobal(lua_State*) {
    TChoosePlayer::SetPlayerChoices();
    return 0;
}

}  // namespace

str LuaQuoted(const str& text) {
    str out = "'";
    for (unsigned int i = 0; i < text.Length(); ++i) {
        const auto byte = static_cast<unsigned char>(text.GetAt(i));
        // Example: O'Neil becomes 'O\039Neil'. Three digits are always written, so a digit that
        // follows the escape cannot join it.
        if (byte < 0x20 || byte == 0x7F || byte == '\\' || byte == '\'' || byte == '"') {
            out += str::Format("\\%03u", static_cast<unsigned>(byte));
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += "'";
    return out;
}

TChoosePlayer::TChoosePlayer() {
    TWindowScript* script = GameWindowScript();
    SetPlainGlobal(script, "SetPlayerChoices", &SetPlayerChoicesGlobal);
    mBindings = std::make_unique<TLuaBindings>(script);
    mBindings->Bind("GetCurrentSelectedUser", this, &TChoosePlayer::GetCurrentSelectedUser);
    mBindings->Bind("GetSelectedPlayerName", this, &TChoosePlayer::GetSelectedPlayerName);
}

TChoosePlayer::~TChoosePlayer() {
    mBindings->UnbindAllIfOwn();
}

void* TChoosePlayer::Create() {
    return static_cast<TWindow*>(new TChoosePlayer);
}

void TChoosePlayer::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    SetPlayerChoices();
}

str TChoosePlayer::PlayerChoicesCall() {
    GGameSettings* settings = GGameSettings::Get();
    // Without settings, the call lists no names and reports -1 as the current profile.
    const int count = settings != nullptr ? settings->GetNumUsers() : 0;
    const int current = settings != nullptr ? settings->GetCurrentUser() : -1;
    str names = "{";
    // At most ten names are listed, while count still reports the full number of profiles.
    for (int i = 0; i < count && i < kSlots; ++i) {
        names += LuaQuoted(settings->GetUserName(i));
        names += ",";
    }
    names += "}";
    // Example: current profile 1 with two names A and B gives "UpdatePlayerChoices( 1, 2,
    // {'A','B',} )".
    return str::Format("UpdatePlayerChoices( %d, %d, ", current, count) + names + " )";
}

void TChoosePlayer::SetPlayerChoices() {
    if (TWindowScript* script = GameWindowScript()) script->DoLuaString(PlayerChoicesCall());
}

int TChoosePlayer::GetCurrentSelectedUser() {
    for (int i = 0; i < kSlots; ++i) {
        auto* button = CastTo<TButton>(FindChild(str::Format("button%d", i)));
        if (button != nullptr && button->IsChecked()) return i;
    }
    // With no checked button, the first profile is returned.
    return 0;
}

str TChoosePlayer::GetSelectedPlayerName() {
    GGameSettings* settings = GGameSettings::Get();
    return settings != nullptr ? settings->GetUserName(GetCurrentSelectedUser()) : str();
}
