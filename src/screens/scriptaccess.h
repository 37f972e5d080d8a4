// The window script as the game's windows reach it: the window manager's script, and plain native
// functions set as its globals (no upvalues, nothing to unbind: they reach what they need at each
// call), and Escape closing a dialog through it. Main thread only.
#pragma once

#include <cstdint>

#include "script/lua/lua.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

// The window manager's script; null without a manager or a script.
inline TWindowScript* GameWindowScript() {
    TWindowManager* manager = TWindowManager::Get();
    return manager != nullptr ? manager->GetScript() : nullptr;
}

// The Escape key's code as windows receive it.
inline constexpr uint8_t kEscapeKey = 27;

// Escape runs "CloseWindow();" in the window script and is taken; other keys are not.
inline bool CloseOnEscape(uint8_t key) {
    if (key != kEscapeKey) return false;
    if (TWindowScript* script = GameWindowScript()) script->DoLuaString("CloseWindow();");
    return true;
}

// Sets the global to the native function; nothing without a script.
inline void SetPlainGlobal(TWindowScript* script, const char* name, lua_CFunction function) {
    if (script == nullptr) return;
    lua_State* L = script->GetState();
    lua_pushstring(L, name);
    lua_pushcfunction(L, function);
    lua_settable(L, LUA_GLOBALSINDEX);
}
