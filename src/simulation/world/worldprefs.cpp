/*
 * Reads and writes integer preferences for the current player through a borrowed store, and passes
 * game-speed requests on to a setter installed from outside. Each per-player read or write first
 * reads "curuser" from the global values (user -1) and then uses that number as the user.
 */
#include "simulation/world/worldprefs.h"

#include "foundation/prefs/prefs.h"

namespace {

constexpr int kGlobalPrefsUser = -1;

GameSpeedSetter gGameSpeedSetter = nullptr;

}  // namespace

int GWorldPrefs::GetCurrentUser() const {
    return mPrefs != nullptr ? mPrefs->GetInt("curuser", kGlobalPrefsUser, kGlobalPrefsUser)
                             : kGlobalPrefsUser;
}

int GWorldPrefs::GetInt(const str& key, int fallback) const {
    return GetInt(key.c_str(), fallback);
}

int GWorldPrefs::GetInt(const char* key, int fallback) const {
    // Without a store the fallback comes back unchanged; with one, each call makes two lookups,
    // the player first and then the key.
    return mPrefs != nullptr ? mPrefs->GetInt(key, fallback, GetCurrentUser()) : fallback;
}

void GWorldPrefs::SetInt(const str& key, int value, bool save) {
    if (mPrefs != nullptr) mPrefs->SetInt(key, value, GetCurrentUser(), save);
}

void SetGameSpeedSetter(GameSpeedSetter setter) {
    gGameSpeedSetter = setter;
}

void SetWorldGameSpeed(int level) {
    if (gGameSpeedSetter != nullptr) gGameSpeedSetter(level);
}
