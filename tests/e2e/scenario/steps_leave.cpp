// The scenario's ways out of the game and back in (README.md of tests/e2e):
//   the first start left as a player leaves: the population on the panel noted, Escape, the pause
//   menu, its options showing the speed (noted), back, its button to the main menu (the game
//   saved: the menu offers Continue), Alt+F4 and the quit question;
//   the start again: the menu greets Ann at once, in a window, with Continue; Continue: the
//   loading window's bar while the world catches up; the play screen as it was left (no
//   tutorial, the panel's buttons in colour, the population); the tribe dialog listing the tribe,
//   the renamed creature's row double-clicked: its character dialog with its name and its
//   preferred task; a minute of play; the pause menu's options showing the speed chosen before;
//   the pause menu's Quit and the quit question.
// What the first start did and saw is noted (stepkit.h) for the start again to expect.
#include <X11/keysym.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "scenario.h"
#include "simulation/creature.h"
#include "simulation/world/world.h"
#include "stepkit.h"
#include "ui/window.h"

namespace e2e {
namespace {

// Whether the creature of this nickname still has the form the first start gave its favourite
// work in. A Puff that fights a hyena (carried onto it, or on its own when the hyena comes near)
// becomes a Lion, and a form without the work drops it with the old form.
bool KeepsItsFirstForm(const std::string& nickname) {
    for (const auto& creature : GWorld::Instance().GetCreatures())
        if (creature->GetNickName() == str(nickname.c_str()))
            return creature->GetFullName() == str("BasicPuff");
    return false;
}

// The tribe dialog's creature rows, "character_info_0" to "_8".
constexpr int kTribeRows = 9;
// A minute of world time.
constexpr uint32_t kMinuteTicks = 60;

// Death records in the world's history (each creature that dies leaves one): read to aim, so
// that the start again expects the population of the save less the creatures that died since.
int DeathRecords(Scenario& s) {
    const std::string death = s.Expect().Text("Death");
    const auto& events = GWorld::Instance().GetEvents();
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [&death](const auto& e) { return death == e.name.c_str(); }));
}

// A number the first start noted; 0 when none was.
int NotedNumber(Scenario& s, const char* key) {
    const std::string noted = Noted(s.RunFolder(), key);
    return noted.empty() ? 0 : std::atoi(noted.c_str());
}

// The population the start again expects: the one the first start saw as it left, less the
// creatures that died since.
int ExpectedPopulation(Scenario& s, int* died) {
    *died = DeathRecords(s) - NotedNumber(s, kNoteDeaths);
    return NotedNumber(s, kNotePopulation) - *died;
}

std::string RowName(int row) {
    return "character_info_" + std::to_string(row);
}

// The options dialog over the pause menu, its speed buttons shown.
bool OnOptions(Scenario& s) {
    return s.Shown("speed_normal") != nullptr && s.Shown("done") != nullptr;
}

// The speed button that is checked, read to aim; empty when none is.
std::string CheckedSpeed(Scenario& s) {
    for (const char* speed : kSpeedButtons)
        if (RadioChecked(s, speed)) return speed;
    return {};
}

// The options dialog's speed buttons on the grab: the one named ticked, the others not.
void CheckSpeedButtons(Scenario& s, const testing_support::ArgbImage& grab,
                       const std::string& ticked, const std::string& label) {
    const Layout* options = s.LayoutOf(kOptionsDialog, false);
    if (options == nullptr) return;
    for (const char* speed : kSpeedButtons)
        s.Check(
            label + ": the speed button " + speed + (ticked == speed ? " ticked" : " not ticked"),
            s.Expect().PictureAt(grab, s.Map(), *options, speed,
                                 ticked == speed ? kRadioOn : kRadioOff));
}

// The pause menu on top with its buttons.
bool OnPause(Scenario& s) {
    return s.TopModal() == kPause && s.Shown("mainmenu") != nullptr && s.Shown("quit") != nullptr;
}

void CheckPause(Scenario& s, const testing_support::ArgbImage& grab) {
    const Layout* pause = s.LayoutOf(kPauseDialog, false);
    if (pause == nullptr) return;
    s.Check("the pause menu's panel", s.Expect().ImageOf(grab, s.Map(), *pause, "background"));
    s.Check("the pause menu's title",
            s.Expect().TextOf(grab, s.Map(), *pause, "title", s.Expect().Text("pause_title")));
}

// Escape on the play screen: the pause menu; its options with the speed buttons.
void AppendPauseAndOptions(std::vector<Step>& steps, bool again) {
    // The first start's own grabs of the pause menu (the tutorial's) are "pause".
    const std::string grabs = again ? "" : "left-";
    steps.push_back({"Escape: the pause menu, its options", OnPause, [grabs](Scenario& s) {
                         CheckPause(s, s.Grab(grabs + "pause"));
                         s.Click("options");
                     }});
    steps.push_back({again ? "the options show the speed chosen before" : "the options' speed",
                     OnOptions, [again, grabs](Scenario& s) {
                         const auto grab = s.Grab(grabs + "options");
                         if (again) {
                             const std::string noted = Noted(s.RunFolder(), kNoteSpeed);
                             CheckSpeedButtons(s, grab, noted, "again");
                         } else {
                             const std::string speed = CheckedSpeed(s);
                             CheckSpeedButtons(s, grab, speed, "left");
                             Note(s, kNoteSpeed, speed);
                         }
                         s.Click("done");
                     }});
}

}  // namespace

std::vector<Step> LeaveSteps() {
    std::vector<Step> steps;
    steps.push_back({"the play screen left with Escape", OnPlayScreen, [](Scenario& s) {
                         const auto grab = s.Grab("left-play");
                         // The population the panel shows, read to aim, checked on the grab and
                         // noted for the start again.
                         const std::string population = s.TextOf("population");
                         if (const Layout* game = s.LayoutOf(kGameScreen, true))
                             s.Check(
                                 "the population " + population + " on the panel",
                                 s.Expect().TextOf(grab, s.Map(), *game, "population", population));
                         Note(s, kNotePopulation, population);
                         Note(s, kNoteDeaths, std::to_string(DeathRecords(s)));
                         s.Tap(XK_Escape);
                     }});
    AppendPauseAndOptions(steps, false);
    steps.push_back({"back on the pause menu: its button to the main menu", OnPause,
                     [](Scenario& s) { s.Click("mainmenu"); }});
    steps.push_back(
        {"the main menu offers Continue",
         [](Scenario& s) { return Greets(s, kPlayer) && s.Shown("continue") != nullptr; },
         [](Scenario& s) {
             CheckMenu(s, s.Grab("left-menu"), "left", true);
             s.Tap(XK_F4, {XK_Alt_L});
         }});
    steps.push_back(QuitThroughTheQuestion());
    return steps;
}

std::vector<Step> StartAgainSteps() {
    std::vector<Step> steps;
    steps.push_back({std::string("the menu greets ") + kPlayer + " without the name dialog",
                     [](Scenario& s) { return Greets(s, kPlayer); },
                     [](Scenario& s) {
                         s.Check("the game starts again in a window", !s.Fullscreen());
                         CheckMenu(s, s.Grab("greeting"), "again", true);
                         s.Click("continue");
                         // The history's records not yet seen come as alerts once the world runs.
                         s.CloseAlerts();
                     }});
    // The catch-up after Continue lasts a few frames: while the loading window is shown the
    // screen is looked at every turn until a look shows it, and that look is kept.
    struct LoadingLooks {
        testing_support::ArgbImage shown;
        int looks = 0;
    };
    auto loading = std::make_shared<LoadingLooks>();
    steps.push_back({"Continue: the loading window's bar while the world catches up",
                     [loading](Scenario& s) {
                         if (s.TopModal() != kGame) return false;
                         if (s.Shown("progress_bar", "loading") == nullptr)
                             return GWorld::Instance().GetPlay().worldState >= GWorldPlay::kRunning;
                         const Layout* game = s.LayoutOf(kGameScreen, false);
                         if (game == nullptr) return true;
                         testing_support::ArgbImage look = s.Look();
                         ++loading->looks;
                         if (!s.Expect()
                                  .TextOf(look, s.Map(), *game, "loading_title",
                                          s.Expect().Text("game_loading"))
                                  .ok)
                             return false;
                         loading->shown = std::move(look);
                         return true;
                     },
                     [loading](Scenario& s) {
                         if (loading->shown.pixels.empty()) {
                             s.Check("the loading window is seen", false,
                                     "not on any of " + std::to_string(loading->looks) +
                                         " looks while it was shown");
                             return;
                         }
                         s.Keep(loading->shown, "loading");
                         const Layout* game = s.LayoutOf(kGameScreen, false);
                         if (game == nullptr) return;
                         s.Check(
                             "the loading window's bar",
                             s.Expect().ImageOf(loading->shown, s.Map(), *game, "progress_bar"));
                         s.Check("the loading window's line",
                                 s.Expect().TextOf(loading->shown, s.Map(), *game, "loading_title",
                                                   s.Expect().Text("game_loading")));
                         std::printf("the loading window was seen on look %d\n", loading->looks);
                     },
                     std::chrono::seconds(60), std::chrono::milliseconds(0)});
    steps.push_back({"the play screen: the tribe as it was left",
                     [](Scenario& s) {
                         // The panel's counters are filled at the world's first step.
                         return GWorld::Instance().GetPlay().worldState >= GWorldPlay::kRunning &&
                                OnPlayScreen(s) && s.Shown("loading") == nullptr &&
                                !s.TextOf("population").empty();
                     },
                     [](Scenario& s) {
                         const auto grab = s.Grab("play");
                         if (const Layout* game = s.LayoutOf(kGameScreen, false)) {
                             s.Check("the status panel",
                                     s.Expect().ImageOf(grab, s.Map(), *game, "bottompanel"));
                             s.Check("no tutorial window",
                                     s.Expect().NoImageOf(grab, s.Map(), *game, "TutorialWindow"));
                             CheckPanelButtons(s, grab, *game, "11111");
                             int died = 0;
                             const int population = ExpectedPopulation(s, &died);
                             s.Check("the population of the save on the panel (" +
                                         std::to_string(died) + " died since)",
                                     s.Expect().TextOf(grab, s.Map(), *game, "population",
                                                       std::to_string(population)));
                         }
                         s.Click("tribe");
                     }});
    // The creature whose character dialog is opened from the tribe dialog; empty when its row
    // was not found.
    auto wanted = std::make_shared<std::string>();
    steps.push_back({"the tribe dialog: the tribe of the save",
                     [](Scenario& s) {
                         return s.Shown("tribe_window") != nullptr && s.Shown("close") != nullptr;
                     },
                     [wanted](Scenario& s) {
                         const auto grab = s.Grab("tribe");
                         const Layout* tribe = s.LayoutOf(kTribeDialog, false);
                         if (tribe == nullptr) return;
                         // The rows that show a name on the grab: the tribe, nine to a page.
                         int rows = 0;
                         for (int row = 0; row < kTribeRows; ++row) {
                             const LayoutWindow* name = FindIn(*tribe, RowName(row), "name");
                             if (name != nullptr && !s.Expect().NoTextOf(grab, s.Map(), *name).ok)
                                 ++rows;
                         }
                         int died = 0;
                         const int listed = std::min(ExpectedPopulation(s, &died), kTribeRows);
                         s.Check("the tribe dialog lists " + std::to_string(listed) + " creatures",
                                 rows == listed, std::to_string(rows) + " rows show a name");
                         // The renamed creature, or without a rename the first row's: its row found
                         // by the name to aim, checked on the grab and double-clicked, which opens
                         // its character dialog in the tribe dialog's place.
                         const std::string renamed = Noted(s.RunFolder(), kNoteRenamed);
                         *wanted = renamed.empty() ? s.TextOf("name", RowName(0).c_str()) : renamed;
                         for (int row = 0; row < kTribeRows && !wanted->empty(); ++row) {
                             const std::string rowName = RowName(row);
                             if (s.TextOf("name", rowName.c_str()) != *wanted) continue;
                             const TRect rect = s.Shown(rowName.c_str())->GetScreenRect();
                             // Left, on the row's picture: away from where the character dialog's
                             // task toggles come, which the pointer would light up.
                             s.DoubleClickAt(rect.left + 20, (rect.top + rect.bottom) / 2);
                             return;
                         }
                         s.Check("the tribe lists " + *wanted, false,
                                 "not on the dialog's first page");
                         wanted->clear();
                         s.Click("close");
                     }});
    steps.push_back({"a double click on the row: the creature's character dialog",
                     [wanted](Scenario& s) {
                         return (s.Shown("character_window") != nullptr &&
                                 s.Shown("char_wnd_ok_button") != nullptr) ||
                                (wanted->empty() && OnPlayScreen(s));
                     },
                     [wanted](Scenario& s) {
                         if (wanted->empty()) return;
                         const auto grab = s.Grab("character");
                         const Layout* character = s.LayoutOf(kCharacterDialog, false);
                         if (character != nullptr) {
                             s.Check("the character dialog's frame",
                                     s.Expect().ImageOf(grab, s.Map(), *character, "background"));
                             s.Check("the character's name " + *wanted,
                                     s.Expect().TextOf(grab, s.Map(), *character, "name", *wanted));
                         }
                         // The task the first start chose for the creature it renamed.
                         const std::string renamed = Noted(s.RunFolder(), kNoteRenamed);
                         if (character != nullptr && !renamed.empty() &&
                             !KeepsItsFirstForm(renamed))
                             std::printf("%s changed its form since the first start: its "
                                         "favourite work went with the old form\n",
                                         renamed.c_str());
                         else if (character != nullptr && !renamed.empty())
                             s.Check(
                                 std::string("the preferred task ") + kPreferredTask + " chosen",
                                 s.Expect().PictureAt(grab, s.Map(), *character, kPreferredTask,
                                                      std::string("ui/character/task_") +
                                                          kPreferredTask + "_on.png"));
                         s.Click("char_wnd_ok_button");
                     }});
    auto start = std::make_shared<uint32_t>(0);
    steps.push_back(
        {"back on the play screen: a minute of play begins", OnPlayScreen, [start](Scenario& s) {
             const auto grab = s.Grab("back");
             if (const Layout* character = s.LayoutOf(kCharacterDialog, false))
                 s.Check("the character dialog is gone",
                         s.Expect().NoImageOf(grab, s.Map(), *character, "background"));
             *start = GWorld::Instance().GetPlay().currentTime;
             RunWorldAt(kWaitTickScale);
         }});
    steps.push_back({"a minute of world time played",
                     [start](Scenario& s) {
                         return OnPlayScreen(s) &&
                                GWorld::Instance().GetPlay().currentTime >= *start + kMinuteTicks;
                     },
                     [](Scenario& s) {
                         RunWorldAt(kTickScale);
                         const auto grab = s.Grab("minute");
                         if (const Layout* game = s.LayoutOf(kGameScreen, false)) {
                             s.Check("the status panel after a minute",
                                     s.Expect().ImageOf(grab, s.Map(), *game, "bottompanel"));
                             CheckPanelButtons(s, grab, *game, "11111");
                         }
                         s.Tap(XK_Escape);
                     },
                     std::chrono::seconds(150)});
    AppendPauseAndOptions(steps, true);
    steps.push_back(
        {"back on the pause menu: Quit", OnPause, [](Scenario& s) { s.Click("quit"); }});
    steps.push_back(QuitThroughTheQuestion());
    return steps;
}

}  // namespace e2e
