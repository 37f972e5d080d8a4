// What the scenario's steps share: the game's dialog files and modal names, the player's name,
// and the waits, checks and steps that more than one part of the scenario uses (a tutorial step
// current, the play screen on top, a panel button's dialog, the menu's greeting, the quit
// question). Each part of the scenario keeps its own steps in a file of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenario.h"

namespace e2e {

// The start-up loader's dialog file, and the name it gives its modal.
inline constexpr char kLoaderDialog[] = "scripts/loader.lua";
inline constexpr char kLoader[] = "loader";
inline constexpr char kNameDialog[] = "scripts/entername_v2_v2.lua";
inline constexpr char kMenu[] = "scripts/mainmenu.lua";
// The quit question (scripts/quitverify.lua) names its modal so.
inline constexpr char kQuitQuestion[] = "quitverify";
inline constexpr char kPlayer[] = "Ann";
// The game screen's file and its modal.
inline constexpr char kGameScreen[] = "scripts/game.lua";
inline constexpr char kGame[] = "game";
// The pause menu (scripts/pause.lua) names its modal so.
inline constexpr char kPause[] = "pause";
// The status panel's five buttons, which the tutorial enables one by one.
inline const char* const kPanelButtons[] = {"progress", "map", "character", "tribe", "history"};
// The play screen's large tutorial window; the small one, which comes first among its siblings,
// holds windows of the same names.
inline constexpr char kTutorialWindow[] = "TutorialWindow";
inline constexpr char kTribeDialog[] = "scripts/ub_tribe.lua";
inline constexpr char kHistoryDialog[] = "scripts/ub_history.lua";
inline constexpr char kMapDialog[] = "scripts/ub_map.lua";
inline constexpr char kMap[] = "map";
// Where the pointer rests to scroll the view right: inside the scroller's right border, above
// the panel.
inline constexpr int kRightEdgeX = 792;
inline constexpr int kRightEdgeY = 250;
// How far the tutorial's arrow wobbles from its place, each way.
inline constexpr int kArrowWobble = 4;
// The menu's buttons (a player with a saved tribe has "continue" above them).
inline const char* const kMenuButtons[] = {"newgame",  "players", "options",
                                           "hiscores", "credits", "quit"};

// ---- The play after the panel dialogs (steps_play.cpp), and what the second start finds of it.
// The options dialog (from the pause menu) and the radio button of the speed the player chooses
// there, with the "gamespeedlevel" it stores.
inline constexpr char kOptionsDialog[] = "scripts/options.lua";
// The pictures of a chosen and an unchosen radio button of the options dialog.
inline constexpr char kRadioOn[] = "ui/check_on.png";
inline constexpr char kRadioOff[] = "ui/check_off.png";
inline constexpr char kChosenSpeed[] = "speed_fast";
inline constexpr int kChosenSpeedLevel = 2;
// The character dialog (scripts/ub_character.lua names its modal so), the name the player gives
// the creature there and the toggle of the work it is to like best.
inline constexpr char kCharacterDialog[] = "scripts/ub_character.lua";
inline constexpr char kCharacter[] = "character";
inline constexpr char kRenamed[] = "Bo";
inline constexpr char kPreferredTask[] = "build";
// How much of a second the world's tick lasts where the scenario runs the island's clock faster
// (screens/worldtickscale.h): in the start again from its start, in the first from the
// tutorial's second step on (its first step races the scroller's start: its scroll hint ends
// while the view still moves, which at the player's pace it has stopped doing by the first tick).
inline constexpr double kTickScale = 0.25;
inline constexpr char kTickScaleText[] = "0.25";
// The island's clock where the scenario only waits on it (play on until its ticks, a pair's
// breeding, the start again's minute) and no check looks at the screen until the wait ends:
// twenty ticks a second. Each wait ends at its count of ticks; the clock goes back to kTickScale
// before the grab that follows.
inline constexpr double kWaitTickScale = 0.05;
// The island's clock while a grab must catch what lasts a few ticks (a hint shows for five): a
// tick of ten seconds, so that a grab delayed by a busy machine still finds it on the screen.
inline constexpr double kHoldTickScale = 10.0;
// Whether the scenario sets the island's clock itself: the environment named no scale when the
// part began (main.cpp notes it before the start again names kTickScaleText). A scale the
// environment names is left alone.
extern bool gScenarioClock;
// The world's tick at the scale of its base period from now on (the play screen's world step
// retimed at once); nothing when the scenario does not set the clock.
void RunWorldAt(double scale);
// The world ticks the first start plays at least (a tick is a second at every speed the options
// offer).
inline constexpr uint32_t kPlayTicks = 180;

// Selecting, the camera keys, the pause, the character dialog and the hint, at the speed chosen
// in the options dialog.
std::vector<Step> PlaySteps();
// Play on until the world has run kPlayTicks ticks: the first start's last play before leaving,
// so that the time of every part before it counts.
std::vector<Step> PlayOnSteps();

// A tutorial step is current: its window shown on the play screen with the step's text.
bool OnTutorialStep(Scenario& s, const char* key);

// A panel button of the top dialog, shown and enabled.
bool PanelButtonEnabled(Scenario& s, const char* name);

// The tutorial window at its place with the step's text.
void CheckTutorialWindow(Scenario& s, const testing_support::ArgbImage& grab, const Layout& game,
                         const char* key);

// The five panel buttons, each in its colours where enabled ('1' in the order of kPanelButtons)
// and in the grey of its picture where not.
void CheckPanelButtons(Scenario& s, const testing_support::ArgbImage& grab, const Layout& game,
                       const std::string& enabled);

// A toggle or radio button of the top dialog, shown and checked.
bool RadioChecked(Scenario& s, const char* name);

// The play screen on top with its panel buttons enabled (no dialog of the panel open).
bool OnPlayScreen(Scenario& s);

// A dialog opened by a panel button: its frame's picture and its title as its layout has them,
// then its close button.
Step PanelDialog(const char* what, const char* dialogFile, const char* body, const char* title);

// The main menu on top, greeting the player of the name: welcomed as new on the first start, else
// welcomed back.
bool Greets(Scenario& s, const std::string& name, bool newPlayer = false);

// The menu's picture, its buttons and the greeting of the player, as the layout has them.
void CheckMenu(Scenario& s, const testing_support::ArgbImage& grab, const std::string& label,
               bool saved = false);

// The quit question (after Alt+F4 or the menu's Quit) answered yes.
Step QuitThroughTheQuestion();

// ---- The first start cut short (steps_until.cpp).
// The first start's steps up to the first whose description holds the text, then Alt+F4 and the
// quit question, or (bySignal) a creature renamed kRenamedBeforeSignal and SIGTERM sent to the
// process; none when no step's description holds it.
inline constexpr char kRenamedBeforeSignal[] = "Tess";
std::vector<Step> FirstStartUntil(const std::string& what, bool bySignal = false);

// ---- Leaving the game and starting again (steps_leave.cpp).

// The start again finds the creature renamed in the first start's play (kRenamed) with its
// preferred task (kPreferredTask), and the speed chosen there.
inline constexpr char kPauseDialog[] = "scripts/pause.lua";
// The options dialog's speed buttons, a radio group.
inline const char* const kSpeedButtons[] = {"speed_slow", "speed_normal", "speed_fast",
                                            "game_pause"};

// The first start's record of what it did and saw (the creature it renamed, the population and
// the speed its grabs showed), a file of the run folder that the start again and the checks
// after it read: the test's own record of its actions, never the game's state. Noted answers
// the last value noted under the key, or empty.
void Note(const Scenario& s, const std::string& key, const std::string& value);
std::string Noted(const std::string& runFolder, const std::string& key);
// Keys of the record.
inline constexpr char kNoteRenamed[] = "renamed";
inline constexpr char kNotePopulation[] = "population";
inline constexpr char kNoteDeaths[] = "deaths";
inline constexpr char kNoteSpeed[] = "speed";

// The first start left as a player leaves: Escape, the pause menu (its options showing the
// speed), its button to the main menu (the game saved: the menu offers Continue), Alt+F4 and
// the quit question.
std::vector<Step> LeaveSteps();

// ---- The parts of the first start after the panel's dialogs, each in a file of its own.
// steps_birth.cpp: Puffs carried onto the "Sticks Pile" and "Pre_foodbin", the world and the
// carried creature checked on the grabs, two Puffs paired until one is born.
std::vector<Step> BirthSteps();

}  // namespace e2e
