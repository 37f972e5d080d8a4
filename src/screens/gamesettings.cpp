/*
 * Holds the game's single settings object, made by Create, reached through Get and ended by
 * Destroy. It owns the player preferences and the hiscore store. Players are indexed records in
 * the preferences, and "curuser" in the global record names the current one. Choosing a player
 * sends its name to the hiscores and its volumes to the sound manager. The display set-up reads
 * the stored full-screen choice, and the toggle writes it back only once the platform has made the
 * switch.
 */
#include "screens/gamesettings.h"

#include "audio/soundmanager.h"
#include "foundation/log.h"
#include "foundation/prefs/prefs.h"
#include "foundation/xml/xmlnode.h"
#include "online/bvhiscores.h"
#include "platform/platform.h"
#include "screens/identity.h"
#include "screens/settingsglobals.h"
#include "simulation/params/localtext.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace {

// Record index for values shared by all players, as against a player's own index.
constexpr int kGlobal = -1;
// Volumes are stored in thousandths: 750 becomes 0.75 when ApplyUserSoundSettings divides by 1000.
constexpr int kDefaultLevel = 750;

GGameSettings* gSettings = nullptr;

TSoundManager* SoundManager() {
    TPlatform* platform = TPlatform::GetInstance();
    return platform != nullptr ? platform->GetSoundManager() : nullptr;
}

// Muting acts only on the master volume: soundoff 0 gives 1.0 and any other value 0.0, so the
// group volumes keep their levels for unmuting.
void SetMasterVolume(int soundOff) {
    if (TSoundManager* sound = SoundManager()) sound->SetMasterVolume(soundOff == 0 ? 1.0f : 0.0f);
}

// A save counts only when its text parses to a document with a "World" child; empty text is
// refused before parsing.
bool HoldsWorld(const str& text) {
    if (text.c_str()[0] == '\0') return false;
    TXmlNode document;
    document.ParseString(text.c_str());
    return document.FindChild("World") != nullptr;
}

}  // namespace

GGameSettings* GGameSettings::Get() {
    return gSettings;
}

// Destroy runs first, so a second Create deletes the earlier object before the new one exists.
void GGameSettings::Create() {
    Destroy();
    gSettings = new GGameSettings();
    InstallSettingsWorldHooks();
}

void GGameSettings::Destroy() {
    delete gSettings;
    gSettings = nullptr;
}

// The hiscore store must exist before SetCurrentUser sends the player's name to it, so the current
// player is applied last.
GGameSettings::GGameSettings() {
    BindSettingsGlobals();
    prefs = std::make_unique<TPrefs>(true);
    hiscores = std::make_unique<TBvHiscores>(true);
    gameMode = 0;
    hiscores->SetParameter(TBvHiscores::kGameMode, kGameModeNames[0]);
    int current = prefs->GetInt("curuser", -1, kGlobal);
    // A current player beyond the players the file holds (a damaged or edited file) would leave
    // every player's saves out of sight; the first player is chosen instead, and the log says so.
    const int players = GetNumUsers();
    // With 2 players and a stored "curuser" of 5 this picks 0; with no players it picks -1. A
    // negative value passes on to SetCurrentUser, which stores -1.
    if (current >= players) {
        const int chosen = players > 0 ? 0 : -1;
        LogPrintf("Preference file %s: the current player %d is not one of its %d players; %s.",
                  prefs->GetFileName().c_str(), current, players,
                  chosen == 0 ? "the first player is chosen" : "no player is chosen");
        current = chosen;
    }
    SetCurrentUser(current);
}

GGameSettings::~GGameSettings() = default;

int GGameSettings::CurrentPlayer() const {
    return prefs->GetInt("curuser", -1, kGlobal);
}

void GGameSettings::InitDisplay() {
    if (TPlatform* platform = TPlatform::GetInstance())
        platform->SetupScreen(kScreenWidth, kScreenHeight,
                              prefs->GetInt("fullscreen", 1, kGlobal) == 1);
    ApplyUserSoundSettings();
}

// A soundlevel of 500 gives 0.5 to both the effects and default groups; music has its own level.
void GGameSettings::ApplyUserSoundSettings() {
    const int user = CurrentPlayer();
    const float sound =
        static_cast<float>(prefs->GetInt("soundlevel", kDefaultLevel, user) / 1000.0);
    const float music =
        static_cast<float>(prefs->GetInt("musiclevel", kDefaultLevel, user) / 1000.0);
    const int soundOff = prefs->GetInt("soundoff", 0, user);
    if (TSoundManager* manager = SoundManager()) {
        manager->SetGroupVolume(kEffectsGroup, sound);
        manager->SetGroupVolume(kDefaultGroup, sound);
        manager->SetGroupVolume(kMusicGroup, music);
    }
    SetMasterVolume(soundOff);
}

void GGameSettings::StoreFullScreenState() {
    prefs->SetInt("fullscreen", IsFullScreen() ? 1 : 0, kGlobal, true);
}

bool GGameSettings::IsFullScreen() const {
    TPlatform* platform = TPlatform::GetInstance();
    return platform != nullptr && platform->IsFullscreen();
}

str GGameSettings::GetUserName(int index) const {
    return prefs->GetString("name", "", index);
}

// The preference changes only after SetFullscreen succeeds; a refused switch returns false and
// leaves the stored choice as it was.
bool GGameSettings::ToggleFullScreen() {
    TPlatform* platform = TPlatform::GetInstance();
    if (platform == nullptr) return false;
    const bool wanted = !platform->IsFullscreen();
    if (!platform->SetFullscreen(wanted)) return false;
    prefs->SetInt("fullscreen", wanted ? 1 : 0, kGlobal, true);
    return true;
}

void GGameSettings::ToggleNotebookLayout() {
    const int user = CurrentPlayer();
    const int on = prefs->GetInt("notebook_layout_on", 0, user);
    prefs->SetInt("notebook_layout_on", on == 0 ? 1 : 0, user, true);
}

void GGameSettings::ToggleSoundMute() {
    const int user = CurrentPlayer();
    const int soundOff = (prefs->GetInt("soundoff", 0, user) + 1) % 2;
    prefs->SetInt("soundoff", soundOff, user, true);
    SetMasterVolume(soundOff);
}

// Modes other than 0 and 1 are ignored, which also keeps the index into kGameModeNames in range.
void GGameSettings::SetCurrentGameMode(int mode) {
    if (mode != 0 && mode != 1) return;
    gameMode = mode;
    hiscores->SetParameter(TBvHiscores::kGameMode, kGameModeNames[mode]);
}

int GGameSettings::GetCurrentUser() const {
    return prefs->GetInt("curuser", -1, kGlobal);
}

str GGameSettings::GetCurrentUserName() const {
    // With no "curuser" stored this reads player 0's name, where GetCurrentUser would give -1.
    return GetUserName(prefs->GetInt("curuser", 0, kGlobal));
}

int GGameSettings::GetNumUsers() const {
    return prefs->GetUserCount();
}

// The new player takes the next index, the old count. It copies the current player's sound level,
// music level and mute, or their defaults, and then becomes current.
void GGameSettings::CreateNewUser(const str& name) {
    const int created = GetNumUsers();
    prefs->SetString("name", name, created, true);
    const int user = CurrentPlayer();
    const struct {
        const char* key;
        int fallback;
    } kCopied[] = {{"soundlevel", kDefaultLevel}, {"musiclevel", kDefaultLevel}, {"soundoff", 0}};
    for (const auto& entry : kCopied)
        prefs->SetInt(entry.key, prefs->GetInt(entry.key, entry.fallback, user), created, true);
    SetCurrentUser(created);
}

// An index at or beyond the player count is ignored and the current player stays as it was.
void GGameSettings::SetCurrentUser(int index) {
    if (index >= GetNumUsers()) return;
    if (index < 0) {
        // Any negative index means no player.
        prefs->SetInt("curuser", -1, kGlobal, true);
        return;
    }
    prefs->SetInt("curuser", index, kGlobal, true);
    hiscores->SetParameter(TBvHiscores::kPlayer, GetCurrentUserName());
    ApplyUserSoundSettings();
}

void GGameSettings::ChangeCurrentUserName(const str& name) {
    prefs->SetString("name", name, prefs->GetInt("curuser", 0, kGlobal), true);
}

// The player before the deleted one becomes current. Deleting player 0 picks the last one left,
// and with no players left next is -1, which stores no player.
void GGameSettings::DeleteUser(int index) {
    if (index < 0 || index >= GetNumUsers()) return;
    prefs->DeleteUser(index);
    int next = index - 1;
    if (next < 0) next = GetNumUsers() - 1;
    SetCurrentUser(next);
}

bool GGameSettings::IsNameInUse(const str& name) const {
    const int count = GetNumUsers();
    for (int i = 0; i < count; ++i) {
        if (GetUserName(i) == name) return true;
    }
    return false;
}

// Modal windows are popped from the top until none is left or the top one has no parent, which
// stays open.
void GGameSettings::QuitToMainMenu() {
    TWindowManager* manager = TWindowManager::Get();
    if (manager == nullptr) return;
    for (;;) {
        TModalWindow* top = manager->GetTopModal();
        if (top == nullptr || top->GetParent() == nullptr) return;
        manager->DoPopModal(top->GetIdString());
        if (manager->GetTopModal() == top) {
            // A pop that changes nothing would be asked again for ever.
            LogPrintf("QuitToMainMenu: the window %s would not close.", top->GetName().c_str());
            return;
        }
    }
}

// Level 4 only sets the pause flag and keeps the stored speed. Any other level clears the pause,
// and a level outside 0 to 3 stores speed 1.
void GGameSettings::SetCurrentGameSpeed(int level) {
    const int user = CurrentPlayer();
    if (level == 4) {
        prefs->SetInt("gamespeedlevel_pause", 1, user, true);
        return;
    }
    prefs->SetInt("gamespeedlevel", level >= 0 && level <= 3 ? level : 1, user, true);
    prefs->SetInt("gamespeedlevel_pause", 0, user, true);
}

// Returns 1 when neither save slot holds a parsed world, otherwise 0.
int GGameSettings::IsFirstGame() const {
    const int user = CurrentPlayer();
    const bool saved = HoldsWorld(prefs->GetString("SavedWorld0", "", user)) ||
                       HoldsWorld(prefs->GetString("SavedWorld1", "", user));
    return saved ? 0 : 1;
}

// The notice is given only once per settings object, and only when the preferences report damaged
// records. Islands here are players with any non-empty slot text, not parsed worlds.
str GGameSettings::TakePreferenceDamageNotice() {
    if (mDamageTold || prefs == nullptr || prefs->DamagedRecordCount() == 0) return str();
    mDamageTold = true;
    const int players = prefs->GetUserCount();
    int islands = 0;
    for (int user = 0; user < players; ++user)
        if (prefs->GetString("SavedWorld0", "", user).Length() != 0 ||
            prefs->GetString("SavedWorld1", "", user).Length() != 0)
            ++islands;
    return GetLocalizedText("prefs_kept_players") + str::Format(" %d    ", players) +
           GetLocalizedText("prefs_kept_islands") + str::Format(" %d", islands);
}

// Both slots are emptied: for slot 1 it clears SavedWorld1 and then SavedWorld0.
void GGameSettings::OnNewGame() {
    const int user = CurrentPlayer();
    const int slot = prefs->GetInt("game_save_slot", 0, user);
    prefs->SetString(str::Format("SavedWorld%d", slot), "", user, true);
    prefs->SetString(str::Format("SavedWorld%d", (slot + 1) % 2), "", user, true);
}

void GGameSettings::SetGamePaused() {
    prefs->SetInt("game_paused", 1, CurrentPlayer(), true);
}
