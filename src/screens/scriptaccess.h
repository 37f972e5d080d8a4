// The window script as the game's windows reach it: the window manager's script, and plain native
// functions set as its globals (no upvalues, nothing to unbind: they reach what they need at each
// call). Main thread only.
#pragma once

#include "script/lua/lua.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

// The window manager's script; null without a manager or a script.
inline TWindowScript* GameWindowScript() {
    TWindowManager* manager = TWindowManager::Get();
    return manager != nullptr ? manager->GetScript() : nullptr;
}

// Sets the global to the native function; nothing without a script.
inline void SetPlainGlobal(TWindowScript* script, const char* name, lua_CFunction function) {
    if (script == nullptr) return;
    lua_State* L = script->GetState();
    lua_pushstring(L, name);
    lua_pushcfunction(L, function);
    lua_settable(L, LUA_GLOBALSINDEX);
}
