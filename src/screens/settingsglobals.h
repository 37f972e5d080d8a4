// The game settings as the screen scripts and the world see them: the 17 Lua globals of the
// settings, bound in the window script to free functions that reach GGameSettings::Get() at each
// call (without settings they do nothing and answer false, 0 or ""), and the world's game-speed
// setter. Main thread only.
#pragma once

// Binds the globals in the window manager's script; nothing without one.
void BindSettingsGlobals();
// The world's game-speed calls go to the settings' SetCurrentGameSpeed.
void InstallSettingsWorldHooks();
