// The game settings and player profiles through the real Lua host: every change is read back
// from the preference file on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/soundmanager.h"
#include "foundation/prefs/prefs.h"
#include "gamefixture.h"
#include "platform/platform.h"
#include "port/window/control.h"
#include "screens/gamesettings.h"
#include "simulation/world/worldprefs.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace screens_test {
namespace {

// The user index of settings stored outside any profile, passed as the user argument of TPrefs
// calls; the volume checks also pass it to Volume as the sound group.
constexpr int kGlobal = -1;
// The default handed to GetInt in the checks, so a key that was never written reads as -7 and can
// be told apart from a stored 0 or -1.
constexpr int kAbsent = -7;

// Three profiles, "Ann", "Bob" and "Cid", the second one current.
void ThreeProfiles(TPrefs& prefs) {
    const char* names[] = {"Ann", "Bob", "Cid"};
    for (int i = 0; i < 3; ++i)
        prefs.SetString("name", names[i], i, false);
    // The current player is stored globally by index, so index 1 makes "Bob" current.
    prefs.SetInt("curuser", 1, kGlobal, false);
}

std::vector<std::string> Names(TPrefs& prefs) {
    std::vector<std::string> names;
    // The names are collected in index order, so a check also sees how the profiles shift after a
    // deletion.
    for (int i = 0; i < prefs.GetUserCount(); ++i)
        names.push_back(prefs.GetString("name", "", i).c_str());
    return names;
}

float Volume(int group) {
    TSoundManager* sound = TPlatform::GetInstance()->GetSoundManager();
    // Without a sound manager the result is -1, which matches none of the expected volumes (0,
    // 0.25, 0.5, 1), so that case fails instead of passing by accident.
    return sound != nullptr ? sound->GetVolume(group) : -1.0f;
}

using SettingsTest = GameTest;

// Each case writes its profiles to disk, creates the game settings, runs its Lua and then checks a
// TPrefs freshly reloaded from the file, so only what was saved counts.
TEST_F(SettingsTest, LuaGlobalsChangeTheStoredProfiles) {
    struct Case {
        const char* name;
        std::function<void(TPrefs&)> arrange;
        std::string lua;
        std::function<void(TPrefs&)> check;
    };
    const std::vector<std::string> threeNames = {"Ann", "Bob", "Cid"};
    const Case cases[] = {
        {"no profiles", [](TPrefs&) {}, "",
         [](TPrefs& prefs) {
             // With no profiles the getters still answer: current user -1, an empty name string
             // rather than nil, and IsFirstGame as the number 1.
             EXPECT_EQ(Eval("GetCurrentUser()").text, "-1");
             const LuaValue name = Eval("GetCurrentUserName()");
             EXPECT_EQ(name.type, "string");
             EXPECT_EQ(name.text, "");
             const LuaValue first = Eval("IsFirstGame()");
             EXPECT_EQ(first.type, "number");
             EXPECT_EQ(first.text, "1");
             EXPECT_EQ(Eval("GetNumUsers()").text, "0");
             EXPECT_EQ(prefs.GetInt("curuser", kAbsent, kGlobal), -1);
         }},
        {"a new player without global volumes", [](TPrefs&) {}, "CreateNewUser('Ann')",
         [](TPrefs& prefs) {
             EXPECT_EQ(prefs.GetString("name", "", 0), str("Ann"));
             // With no global volumes to copy, a new profile gets 750 for both levels and is not
             // muted; it also becomes current (index 0).
             EXPECT_EQ(prefs.GetInt("soundlevel", kAbsent, 0), 750);
             EXPECT_EQ(prefs.GetInt("musiclevel", kAbsent, 0), 750);
             EXPECT_EQ(prefs.GetInt("soundoff", kAbsent, 0), 0);
             EXPECT_EQ(prefs.GetInt("curuser", kAbsent, kGlobal), 0);
         }},
        {"a new player takes the global volumes",
         [](TPrefs& prefs) {
             prefs.SetInt("soundlevel", 300, kGlobal, false);
             prefs.SetInt("musiclevel", 400, kGlobal, false);
             prefs.SetInt("soundoff", 1, kGlobal, false);
         },
         "CreateNewUser('Ann')",
         [](TPrefs& prefs) {
             // The global values are copied into profile 0. The copied soundoff of 1 mutes group
             // 0, so its volume reads 0.
             EXPECT_EQ(prefs.GetInt("soundlevel", kAbsent, 0), 300);
             EXPECT_EQ(prefs.GetInt("musiclevel", kAbsent, 0), 400);
             EXPECT_EQ(prefs.GetInt("soundoff", kAbsent, 0), 1);
             EXPECT_EQ(Eval("GetCurrentUserName()").text, "Ann");
             EXPECT_FLOAT_EQ(Volume(0), 0.0f);  // muted
         }},
        {"deleting profile 0 of three selects the last one left", ThreeProfiles, "DeleteUser(0)",
         [](TPrefs& prefs) {
             // After index 0 is removed, Bob and Cid move down to indices 0 and 1. The old current
             // index 1 now names Cid, the last profile left.
             EXPECT_EQ(Names(prefs), (std::vector<std::string>{"Bob", "Cid"}));
             EXPECT_EQ(prefs.GetInt("curuser", kAbsent, kGlobal), 1);
         }},
        {"deleting the only profile leaves none current",
         [](TPrefs& prefs) { prefs.SetString("name", "Ann", 0, false); }, "DeleteUser(0)",
         [](TPrefs& prefs) {
             EXPECT_EQ(prefs.GetUserCount(), 0);
             EXPECT_EQ(prefs.GetInt("curuser", kAbsent, kGlobal), -1);
         }},
        {"deleting beyond the profiles does nothing", ThreeProfiles, "DeleteUser(7) DeleteUser(-1)",
         [&threeNames](TPrefs& prefs) {
             // Indices 7 and -1 both lie outside 0..2, so neither the names nor the current player
             // change.
             EXPECT_EQ(Names(prefs), threeNames);
             EXPECT_EQ(prefs.GetInt("curuser", kAbsent, kGlobal), 1);
         }},
        {"a negative player is stored as none", ThreeProfiles, "SetCurrentUser(-5)",
         [](TPrefs& prefs) { EXPECT_EQ(prefs.GetInt("curuser", kAbsent, kGlobal), -1); }},
        {"a player beyond the profiles is ignored", ThreeProfiles, "SetCurrentUser(3)",
         [](TPrefs& prefs) { EXPECT_EQ(prefs.GetInt("curuser", kAbsent, kGlobal), 1); }},
        {"a player number is truncated", ThreeProfiles, "SetCurrentUser(2.9)",
         [](TPrefs& prefs) { EXPECT_EQ(prefs.GetInt("curuser", kAbsent, kGlobal), 2); }},
        {"renaming the current player", ThreeProfiles, "ChangeCurrentUserName('Bo')",
         [](TPrefs& prefs) { EXPECT_EQ(prefs.GetString("name", "", 1), str("Bo")); }},
        {"names compare exactly", ThreeProfiles,
         "r1 = IsNameInUse('Cid') r2 = IsNameInUse('cid') r3 = IsNameInUse('Ci')",
         [](TPrefs&) {
             // The match is exact and case-sensitive: 'cid' differs in case and 'Ci' is only a
             // prefix, so both give false.
             EXPECT_EQ(Eval("r1").text, "true");
             EXPECT_EQ(Eval("r2").text, "false");
             EXPECT_EQ(Eval("r3").text, "false");
         }},
        {"speed 4 pauses, then 2 sets the speed",
         [](TPrefs& prefs) {
             ThreeProfiles(prefs);
             // The speed is stored per profile, here for profile 1, the current one.
             prefs.SetInt("gamespeedlevel", 3, 1, false);
         },
         "SetCurrentGameSpeed(4) r1 = GetCurrentUser()",
         [](TPrefs& prefs) {
             // Speed 4 pauses: the stored level stays 3 and only the pause flag is set.
             EXPECT_EQ(prefs.GetInt("gamespeedlevel", kAbsent, 1), 3);
             EXPECT_EQ(prefs.GetInt("gamespeedlevel_pause", kAbsent, 1), 1);
             // The prefs argument is a snapshot taken before this call, so each later step reloads
             // the file to see the new writes.
             Lua("SetCurrentGameSpeed(2)");
             auto again = Reloaded();
             EXPECT_EQ(again->GetInt("gamespeedlevel", kAbsent, 1), 2);
             EXPECT_EQ(again->GetInt("gamespeedlevel_pause", kAbsent, 1), 0);
             // Out-of-range speed 9 stores level 1 and clears the pause flag.
             Lua("SetCurrentGameSpeed(9)");
             again = Reloaded();
             EXPECT_EQ(again->GetInt("gamespeedlevel", kAbsent, 1), 1);
             EXPECT_EQ(again->GetInt("gamespeedlevel_pause", kAbsent, 1), 0);
         }},
        {"only game modes 0 and 1", [](TPrefs&) {}, "SetCurrentGameMode(2)",
         [](TPrefs&) {
             // Mode 2 is rejected, so the mode keeps its default of 0.
             EXPECT_EQ(GGameSettings::Get()->gameMode, 0);
             Lua("SetCurrentGameMode(1)");
             EXPECT_EQ(GGameSettings::Get()->gameMode, 1);
         }},
        {"a saved world is no first game",
         [](TPrefs& prefs) {
             ThreeProfiles(prefs);
             // Only SavedWorld1 parses as a world. One readable slot is enough for IsFirstGame to
             // give 0.
             prefs.SetString("SavedWorld1", "<World time=\"5\"/>", 1, false);
             prefs.SetString("SavedWorld0", "not a world", 1, false);
         },
         "",
         [](TPrefs&) {
             const LuaValue first = Eval("IsFirstGame()");
             EXPECT_EQ(first.type, "number");
             EXPECT_EQ(first.text, "0");
         }},
        {"a new game empties both slots",
         [](TPrefs& prefs) {
             ThreeProfiles(prefs);
             prefs.SetInt("game_save_slot", 1, 1, false);
             prefs.SetString("SavedWorld0", "<World/>", 1, false);
             prefs.SetString("SavedWorld1", "<World/>", 1, false);
         },
         "OnNewGame()",
         [](TPrefs& prefs) {
             // Both slots are written as empty strings, not removed; otherwise the "?" default
             // would come back. The next-slot index stays at 1.
             EXPECT_EQ(prefs.GetString("SavedWorld0", "?", 1), str(""));
             EXPECT_EQ(prefs.GetString("SavedWorld1", "?", 1), str(""));
             EXPECT_EQ(prefs.GetInt("game_save_slot", kAbsent, 1), 1);
             EXPECT_EQ(Eval("IsFirstGame()").text, "1");
         }},
        {"unmuting",
         [](TPrefs& prefs) {
             ThreeProfiles(prefs);
             prefs.SetInt("soundoff", 1, 1, false);
         },
         "",
         [](TPrefs&) {
             // The stored mute is applied when the settings are created, so the global group
             // starts at 0. Toggling writes 0 and restores full volume.
             EXPECT_FLOAT_EQ(Volume(kGlobal), 0.0f);
             Lua("ToggleSoundMute()");
             EXPECT_EQ(Reloaded()->GetInt("soundoff", kAbsent, 1), 0);
             EXPECT_FLOAT_EQ(Volume(kGlobal), 1.0f);
         }},
        {"notebook layout and pause", ThreeProfiles, "ToggleNotebookLayout() SetGamePaused()",
         [](TPrefs& prefs) {
             EXPECT_EQ(prefs.GetInt("notebook_layout_on", kAbsent, 1), 1);
             EXPECT_EQ(prefs.GetInt("game_paused", kAbsent, 1), 1);
             Lua("ToggleNotebookLayout()");
             EXPECT_EQ(Reloaded()->GetInt("notebook_layout_on", kAbsent, 1), 0);
         }},
        {"the player's volumes",
         [](TPrefs& prefs) {
             ThreeProfiles(prefs);
             prefs.SetInt("soundlevel", 250, 1, false);
             prefs.SetInt("musiclevel", 500, 1, false);
         },
         "",
         [](TPrefs&) {
             // Levels are stored out of 1000: 250 gives 0.25 and 500 gives 0.5. The default group
             // follows the effects level, and the global volume stays 1.
             EXPECT_FLOAT_EQ(Volume(GGameSettings::kEffectsGroup), 0.25f);
             EXPECT_FLOAT_EQ(Volume(GGameSettings::kDefaultGroup), 0.25f);
             EXPECT_FLOAT_EQ(Volume(GGameSettings::kMusicGroup), 0.5f);
             EXPECT_FLOAT_EQ(Volume(kGlobal), 1.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no preference file, so profiles from the previous case cannot leak
        // into it.
        std::filesystem::remove(UserFolder() + "/prefs.dat");
        RunGame([&c](TPlatform* platform) {
            // Sound is initialised before the settings are created, so Create has a sound manager
            // to apply the stored volumes to.
            platform->InitSound();
            {
                // The block ends this TPrefs before Create, so what arrange wrote is in place when
                // the settings load.
                TPrefs prefs(true);
                c.arrange(prefs);
            }
            GGameSettings::Create();
            // Cases with an empty script only check what Create itself did.
            if (!c.lua.empty()) Lua(c.lua);
            c.check(*Reloaded());
            // The settings are destroyed in each case, so the next case's Create starts fresh.
            GGameSettings::Destroy();
        });
    }
}

TEST_F(SettingsTest, FullScreenIsStoredOnlyWhenTheSwitchWorked) {
    const struct {
        const char* name;
        int desktopWidth;
        bool switched;
    } cases[] = {{"switched to a window", 1024, true}, {"a window would not fit", 800, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(UserFolder() + "/prefs.dat");
        // The height is three quarters of the width, giving 1024x768 or 800x600 at 32 bits per
        // pixel. At 800 wide the window does not fit, so the toggle fails.
        port::control::SetDesktop(c.desktopWidth, c.desktopWidth * 3 / 4, 32);
        RunGame([&c](TPlatform* platform) {
            GGameSettings::Create();
            GGameSettings::Get()->InitDisplay();
            ASSERT_TRUE(platform->IsFullscreen());
            EXPECT_EQ(Eval("ToggleFullScreen()").text, c.switched ? "true" : "false");
            EXPECT_EQ(platform->IsFullscreen(), !c.switched);
            // The global "fullscreen" key is written as 0 only when the switch worked; after a
            // failed switch it stays absent.
            EXPECT_EQ(Reloaded()->GetInt("fullscreen", kAbsent, kGlobal), c.switched ? 0 : kAbsent);
            GGameSettings::Destroy();
        });
    }
}

TEST_F(SettingsTest, QuitToMainMenuPopsTheModalsWithAParent) {
    RunGame([](TPlatform*) {
        GGameSettings::Create();
        GGameSettings::Get()->InitDisplay();
        TWindowManager* manager = TWindowManager::Get();
        // After InitDisplay the screen is the only modal, so it is the one a quit to the main menu
        // must keep.
        TModalWindow* screen = manager->GetTopModal();
        ASSERT_NE(screen, nullptr);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(manager->PushModal(new TModalWindow()));
        // The screen plus the three pushed modals makes four.
        ASSERT_EQ(manager->GetModals().size(), 4u);
        Lua("QuitToMainMenu()");
        // QuitToMainMenu pops every modal above the screen and leaves the screen on top.
        EXPECT_EQ(manager->GetTopModal(), screen);
        EXPECT_EQ(manager->GetModals().size(), 1u);
        GGameSettings::Destroy();
    });
}

TEST_F(SettingsTest, QuitToMainMenuStopsAtAStackThatWillNotPop) {
    RunGame([this](TPlatform*) {
        GGameSettings::Create();
        TWindowManager* manager = TWindowManager::Get();
        // No screen: the one modal is the bottom one, which is never popped, though it has a
        // parent.
        auto* bottom = new TModalWindow();
        ASSERT_TRUE(manager->PushModal(bottom));
        TWindow holder;
        // Giving the bottom modal a parent shows that having a parent alone does not get the
        // bottom modal popped.
        ASSERT_TRUE(holder.AddChild(bottom, false));
        Lua("QuitToMainMenu()");
        EXPECT_EQ(manager->GetTopModal(), bottom);
        // The modal is taken out of the stack-local holder again before the test ends.
        holder.RemoveChild(bottom);
        GGameSettings::Destroy();
        // When the stack will not pop, QuitToMainMenu stops and writes this line to the log.
        EXPECT_NE(Log().find("QuitToMainMenu: the window"), std::string::npos);
    });
}

TEST_F(SettingsTest, AWorldSavedPausedSetsSpeedFour) {
    RunGame([](TPlatform*) {
        {
            TPrefs prefs(true);
            ThreeProfiles(prefs);
        }
        GGameSettings::Create();
        // With settings present, a world speed of 4 sets the pause flag for the current profile,
        // 1.
        SetWorldGameSpeed(4);
        EXPECT_EQ(Reloaded()->GetInt("gamespeedlevel_pause", kAbsent, 1), 1);
        GGameSettings::Destroy();
        // After Destroy there is no settings object, so this call writes nothing and the speed key
        // stays absent.
        SetWorldGameSpeed(2);  // no settings: nothing
        EXPECT_EQ(Reloaded()->GetInt("gamespeedlevel", kAbsent, 1), kAbsent);
    });
}

// A current player the file does not hold (a damaged or edited file) would hide every player's
// saves: the first player is chosen, with one log line; with no player, none is.
TEST_F(SettingsTest, ACurrentPlayerBeyondThePlayersChoosesTheFirst) {
    struct Case {
        int stored;
        bool withPlayers;
        int chosen;
        size_t lines;
    };
    // Values 5000 and 3 lie beyond the three profiles, so index 0 is chosen and one line is
    // logged. Index 2 is valid and -1 means no player, and neither logs. With no profiles, 5000
    // becomes -1 but is still logged once.
    const Case cases[] = {{5000, true, 0, 1}, {3, true, 0, 1}, {2, true, 2, 0},
                          {-1, true, -1, 0},  {5000, false, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        std::filesystem::remove(UserFolder() + "/prefs.dat");
        RunGame([&c](TPlatform*) {
            {
                TPrefs prefs(true);
                if (c.withPlayers) ThreeProfiles(prefs);
                // This is written after ThreeProfiles, so it replaces the current index 1 that
                // ThreeProfiles stored.
                prefs.SetInt("curuser", c.stored, kGlobal, true);
            }
            GGameSettings::Create();
            EXPECT_EQ(GGameSettings::Get()->GetCurrentUser(), c.chosen);
            GGameSettings::Destroy();
            // The corrected choice is written back to the file, not only held in memory.
            EXPECT_EQ(Reloaded()->GetInt("curuser", kAbsent, kGlobal), c.chosen);
        });
        // The log is counted after RunGame returns, so it covers the whole run.
        EXPECT_EQ(testing_support::CountOccurrences(
                      Log(), "the current player " + std::to_string(c.stored) + " is not one of"),
                  c.lines)
            << Log();
    }
}

TEST_F(SettingsTest, GlobalsAfterDestroyDoNothing) {
    RunGame([](TPlatform*) {
        GGameSettings::Create();
        GGameSettings::Destroy();
        EXPECT_EQ(GGameSettings::Get(), nullptr);
        // A second Destroy with no settings object does nothing.
        GGameSettings::Destroy();  // without one: nothing
        // With no settings object, each of these globals returns without changing the file.
        Lua("CreateNewUser('Ann') SetCurrentUser(0) ToggleSoundMute() QuitToMainMenu()");
        // Without settings, GetCurrentUser gives 0 here, not the -1 seen with settings and no
        // profiles.
        EXPECT_EQ(Eval("GetCurrentUser()").text, "0");
        EXPECT_EQ(Eval("GetCurrentUserName()").text, "");
        EXPECT_EQ(Eval("IsNameInUse('Ann')").text, "false");
        EXPECT_EQ(Eval("ToggleFullScreen()").text, "false");
        EXPECT_EQ(Eval("IsFirstGame()").text, "0");
        // CreateNewUser stored nothing, so the file holds no profiles.
        EXPECT_EQ(Reloaded()->GetUserCount(), 0);
    });
}

}  // namespace
}  // namespace screens_test
