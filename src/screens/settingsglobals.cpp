/*
 * Gives the window script and the world the game settings through free functions that look
 * GGameSettings up at every call, so without settings each one does nothing or answers its
 * fallback of false, 0 or an empty string. BindSettingsGlobals sets them as Lua globals in the
 * window manager's script, and InstallSettingsWorldHooks hands the game-speed one to the world.
 * Neither needs the settings to exist yet, because nothing is looked up until a global or the hook
 * is called.
 */
#include "screens/settingsglobals.h"

#include "screens/gamesettings.h"
#include "script/luabinding.h"
#include "simulation/world/worldprefs.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace {

// Calls the settings' operation, or answers fallback without settings.
template <class R, class F>
R WithSettings(R fallback, F operation) {
    // The settings are fetched anew on each call rather than kept, so a global bound before the
    // settings exist reaches them once they do. R is deduced from the fallback alone and the
    // operation's answer is converted to it: GetCurrentUserName passes str() and so returns a str.
    GGameSettings* settings = GGameSettings::Get();
    return settings != nullptr ? operation(*settings) : fallback;
}

// This form is for operations with no answer; a call with one argument picks it, and a call with
// two picks the form above.
template <class F>
void WithSettings(F operation) {
    if (GGameSettings* settings = GGameSettings::Get()) operation(*settings);
}

bool ToggleFullScreen() {
    return WithSettings(false, [](GGameSettings& s) { return s.ToggleFullScreen(); });
}
void ToggleNotebookLayout() {
    WithSettings([](GGameSettings& s) { s.ToggleNotebookLayout(); });
}
void ToggleSoundMute() {
    WithSettings([](GGameSettings& s) { s.ToggleSoundMute(); });
}
void SetCurrentGameMode(int mode) {
    WithSettings([mode](GGameSettings& s) { s.SetCurrentGameMode(mode); });
}
int GetCurrentUser() {
    return WithSettings(0, [](GGameSettings& s) { return s.GetCurrentUser(); });
}
str GetCurrentUserName() {
    return WithSettings(str(), [](GGameSettings& s) { return s.GetCurrentUserName(); });
}
int GetNumUsers() {
    return WithSettings(0, [](GGameSettings& s) { return s.GetNumUsers(); });
}
// The by-value name is captured by reference; it outlives the lambda, which runs and ends within
// this call.
void CreateNewUser(str name) {
    WithSettings([&name](GGameSettings& s) { s.CreateNewUser(name); });
}
void SetCurrentUser(int index) {
    WithSettings([index](GGameSettings& s) { s.SetCurrentUser(index); });
}
void ChangeCurrentUserName(str name) {
    WithSettings([&name](GGameSettings& s) { s.ChangeCurrentUserName(name); });
}
void DeleteUser(int index) {
    WithSettings([index](GGameSettings& s) { s.DeleteUser(index); });
}
bool IsNameInUse(str name) {
    return WithSettings(false, [&name](GGameSettings& s) { return s.IsNameInUse(name); });
}
// QuitToMainMenu is static and ignores the settings passed in, but going through WithSettings
// means the global does nothing while no settings exist.
void QuitToMainMenu() {
    WithSettings([](GGameSettings&) { GGameSettings::QuitToMainMenu(); });
}
void SetCurrentGameSpeed(int level) {
    WithSettings([level](GGameSettings& s) { s.SetCurrentGameSpeed(level); });
}
int IsFirstGame() {
    return WithSettings(0, [](GGameSettings& s) { return s.IsFirstGame(); });
}
void OnNewGame() {
    WithSettings([](GGameSettings& s) { s.OnNewGame(); });
}
void SetGamePaused() {
    WithSettings([](GGameSettings& s) { s.SetGamePaused(); });
}
str TakePreferenceDamageNotice() {
    return WithSettings(str(), [](GGameSettings& s) { return s.TakePreferenceDamageNotice(); });
}

}  // namespace

// Finds the script the way GameWindowScript does; without a manager or a script nothing is bound.
void BindSettingsGlobals() {
    TWindowManager* manager = TWindowManager::Get();
    TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
    if (script == nullptr) return;
    lua_State* L = script->GetState();
    // Never unbound: the globals live as long as the script.
    LuaBindFunction(L, "ToggleFullScreen", &ToggleFullScreen);
    LuaBindFunction(L, "ToggleNotebookLayout", &ToggleNotebookLayout);
    LuaBindFunction(L, "ToggleSoundMute", &ToggleSoundMute);
    LuaBindFunction(L, "SetCurrentGameMode", &SetCurrentGameMode);
    LuaBindFunction(L, "GetCurrentUser", &GetCurrentUser);
    LuaBindFunction(L, "GetCurrentUserName", &GetCurrentUserName);
    LuaBindFunction(L, "GetNumUsers", &GetNumUsers);
    LuaBindFunction(L, "CreateNewUser", &CreateNewUser);
    LuaBindFunction(L, "SetCurrentUser", &SetCurrentUser);
    LuaBindFunction(L, "ChangeCurrentUserName", &ChangeCurrentUserName);
    LuaBindFunction(L, "DeleteUser", &DeleteUser);
    LuaBindFunction(L, "IsNameInUse", &IsNameInUse);
    LuaBindFunction(L, "QuitToMainMenu", &QuitToMainMenu);
    LuaBindFunction(L, "SetCurrentGameSpeed", &SetCurrentGameSpeed);
    LuaBindFunction(L, "IsFirstGame", &IsFirstGame);
    LuaBindFunction(L, "OnNewGame", &OnNewGame);
    LuaBindFunction(L, "SetGamePaused", &SetGamePaused);
    LuaBindFunction(L, "TakePreferenceDamageNotice", &TakePreferenceDamageNotice);
}

// The world gets the same wrapper as the Lua global, so a speed change from the world also does
// nothing while no settings exist.
void InstallSettingsWorldHooks() {
    SetGameSpeedSetter(&SetCurrentGameSpeed);
}
