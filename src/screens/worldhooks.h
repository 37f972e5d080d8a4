// What the game's start-up lends the world for the time of the event loop, and the world's
// upward hooks it installs: the string table (the simulation's localised texts), the player's
// preferences, the window script (the world's Lua texts), the name of the top modal window (the
// window system never links the world), the game's sounds and music, and the world's tick period
// (a setting for tests may run it faster: worldtickscale.h). TakeGameFromWorld
// takes everything back and puts the defaults back. Main thread only.
#pragma once

class TPrefs;
class TScript;
class TStringTable;

void LendGameToWorld(const TStringTable* strings, TPrefs* prefs, TScript* script);
void TakeGameFromWorld();
