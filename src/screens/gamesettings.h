// GGameSettings: the game's one owner of the player's preference store (TPrefs) and the hiscore
// store (TBvHiscores), and the player profiles kept in the preferences: creating, choosing,
// renaming and deleting players, and the per-player settings the screen scripts toggle (sound
// mute, notebook layout, game speed, pause, a new game's empty save slots).
//
// One instance on the heap behind Get(): Create makes it (deleting a previous one first),
// Destroy deletes it. Windows and the world reach the preferences through Get()->prefs.
//
// Preference keys: global (user -1) "curuser" (the current profile, -1 none) and "fullscreen";
// per player "name", "soundlevel", "musiclevel", "soundoff", "notebook_layout_on",
// "gamespeedlevel", "gamespeedlevel_pause", "game_paused", "game_save_slot",
// "is_frozen_time_already_set", "SavedWorld0" and "SavedWorld1". The current player is the
// profile "curuser" names; without one the global values are read and written. Every write is
// saved at once.
//
// The constructor binds the 17 Lua globals of settingsglobals.cpp in the window script; they
// reach the settings through Get() at each call, so they outlive Destroy and then do nothing.
//
// Main thread only.
#pragma once

#include <memory>

#include "foundation/str.h"

class TBvHiscores;
class TPrefs;

class GGameSettings {
public:
    // The sound groups the player's volumes set.
    static constexpr int kEffectsGroup = 1000;
    static constexpr int kDefaultGroup = 0;
    static constexpr int kMusicGroup = 1001;
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;

    // The instance, or null before Create and after Destroy.
    static GGameSettings* Get();
    // Deletes a previous instance, then makes one. Also answers the world's game-speed calls.
    static void Create();
    // Deletes the instance (the stores with it); nothing without one.
    static void Destroy();

    ~GGameSettings();
    GGameSettings(const GGameSettings&) = delete;
    GGameSettings& operator=(const GGameSettings&) = delete;

    // An 800 x 600 screen, full screen when the global "fullscreen" reads 1 (default 1), then
    // the player's volumes.
    void InitDisplay();
    // Groups 1000 and 0 from "soundlevel", 1001 from "musiclevel", then the master volume from
    // "soundoff", of the current player (the global values without one).
    void ApplyUserSoundSettings();
    // The global "fullscreen" from the display's state now.
    void StoreFullScreenState();
    bool IsFullScreen() const;
    // "name" of the profile; "" without one.
    str GetUserName(int index) const;

    // The operations behind the Lua globals of the same names.
    bool ToggleFullScreen();
    void ToggleNotebookLayout();
    void ToggleSoundMute();
    // Only 0 and 1; other modes change nothing.
    void SetCurrentGameMode(int mode);
    // "curuser" (default -1).
    int GetCurrentUser() const;
    // The name of the profile "curuser" names, read with default 0.
    str GetCurrentUserName() const;
    int GetNumUsers() const;
    // A new profile with the current player's volumes, made current.
    void CreateNewUser(const str& name);
    // An index below the profile count becomes "curuser" (a negative one as -1); a profile's
    // name goes to the hiscore store and its volumes are applied. Others change nothing.
    void SetCurrentUser(int index);
    void ChangeCurrentUserName(const str& name);
    // Deletes a profile (0 to count - 1; others do nothing) and makes the one before it current,
    // or after profile 0 the last one left (none when none is left).
    void DeleteUser(int index);
    // Exact comparison, from profile 0 upward.
    bool IsNameInUse(const str& name) const;
    // Pops the modal windows that have a parent, top first.
    static void QuitToMainMenu();
    // 0 to 3 the speed, 4 the pause; anything else speed 1.
    void SetCurrentGameSpeed(int level);
    // 1 when neither save slot of the current player holds a "World" element, else 0.
    int IsFirstGame() const;
    // Empties both save slots of the current player.
    void OnNewGame();
    void SetGamePaused();
    // Once, when the preference file was damaged when it was read: what was kept, as the player
    // reads it (the players and the saved islands found); empty otherwise and after the first
    // call.
    str TakePreferenceDamageNotice();

    std::unique_ptr<TPrefs> prefs;
    std::unique_ptr<TBvHiscores> hiscores;
    int gameMode = 0;

private:
    GGameSettings();

    // The profile whose values are read and written: "curuser", -1 for the global values.
    int CurrentPlayer() const;

    bool mDamageTold = false;
};
