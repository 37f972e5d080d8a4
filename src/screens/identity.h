// The game's identity: who it is to the framework (publisher, game name, the preference and
// hiscore stores' key, the hiscore service's game handle, game modes and medals) and the names of
// its two game modes, which the settings also hand the hiscore store. StoreIdentitySettings runs
// before the framework's main routine, since the data folders and the stores read these.
// Any thread before start-up (the settings store has its own lock).
#pragma once

#include <array>

inline constexpr std::array<const char*, 2> kGameModeNames = {"corvane_gamemode1",
                                                              "corvane_gamemode2"};
inline constexpr std::array<const char*, 2> kGameMedalNames = {"corvane_medal1", "corvane_medal2"};

// Writes the eight identity settings (TPlatform::SetConfig), "publisher" first.
void StoreIdentitySettings();
