// The scenario's steps, as a new player meets the game (README.md of tests/e2e):
//   first start: the start-up loader, the main menu in full screen with the name dialog opened by
//   itself; "Ann" typed and confirmed; the menu greets Ann; Alt+Enter leaves full screen; New
//   tribe: the play screen with its panel buttons grey and the tutorial's first step; the
//   tutorial's steps 2 to 5 (the view scrolled, the map button, the map, ok) and Skip; the
//   alerts that follow closed; the tribe and history dialogs from the panel; Alt+F4 and Yes (the
//   game saved);
//   start again: the menu greets Ann at once, in a window, with Continue; Alt+F4 and Yes.
// Every grab is checked against the layouts and the built pictures.
#include <X11/keysym.h>

#include <iterator>

#include "scenario.h"
#include "screens/buttonex.h"
#include "simulation/world.h"

namespace e2e {
namespace {

// The start-up loader's dialog file, and the name it gives its modal.
constexpr char kLoaderDialog[] = "scripts/loader.lua";
constexpr char kLoader[] = "loader";
constexpr char kNameDialog[] = "scripts/entername_v2_v2.lua";
constexpr char kMenu[] = "scripts/mainmenu.lua";
// The quit question (scripts/quitverify.lua) names its modal so.
constexpr char kQuitQuestion[] = "quitverify";
constexpr char kPlayer[] = "Ann";
// The game screen's file and its modal.
constexpr char kGameScreen[] = "scripts/game.lua";
constexpr char kGame[] = "game";
// The pause menu (scripts/pause.lua) names its modal so.
constexpr char kPause[] = "pause";
// The status panel's five buttons, which the tutorial enables one by one.
const char* const kPanelButtons[] = {"progress", "map", "character", "tribe", "history"};
// The play screen's large tutorial window; the small one, which comes first among its siblings,
// holds windows of the same names.
constexpr char kTutorialWindow[] = "TutorialWindow";
constexpr char kTribeDialog[] = "scripts/ub_tribe.lua";
constexpr char kHistoryDialog[] = "scripts/ub_history.lua";
constexpr char kMapDialog[] = "scripts/ub_map.lua";
constexpr char kMap[] = "map";
// Where the pointer rests to scroll the view right: inside the scroller's right border, above
// the panel.
constexpr int kRightEdgeX = 792;
constexpr int kRightEdgeY = 250;
// How far the tutorial's arrow wobbles from its place, each way.
constexpr int kArrowWobble = 4;
// The menu's buttons (a player with a saved tribe has "continue" above them).
const char* const kMenuButtons[] = {"newgame", "players", "options", "hiscores", "credits", "quit"};

// A tutorial step is current: its window shown on the play screen with the step's text.
bool OnTutorialStep(Scenario& s, const char* key) {
    return s.TopModal() == kGame &&
           s.TextOf("TutorialText", kTutorialWindow) == s.Expect().Text(key);
}

bool PanelButtonEnabled(Scenario& s, const char* name) {
    auto* button = TWindow::CastTo<GButtonEx>(s.Shown(name));
    return button != nullptr && button->IsEnabled();
}

// The tutorial window at its place with the step's text.
void CheckTutorialWindow(Scenario& s, const testing_support::ArgbImage& grab, const Layout& game,
                         const char* key) {
    s.Check(std::string("the tutorial window (") + key + ")",
            s.Expect().ImageOf(grab, s.Map(), game, "TutorialWindow"));
    s.Check(std::string("the tutorial text ") + key,
            s.Expect().TextOf(grab, s.Map(), game, "TutorialText", s.Expect().Text(key)));
}

// The five panel buttons, each in its colours where enabled ('1' in the order of kPanelButtons)
// and in the grey of its picture where not.
void CheckPanelButtons(Scenario& s, const testing_support::ArgbImage& grab, const Layout& game,
                       const std::string& enabled) {
    for (size_t i = 0; i < std::size(kPanelButtons); ++i) {
        ImageCompare look;
        look.grey = enabled[i] != '1';
        s.Check(std::string("the panel button ") + kPanelButtons[i] +
                    (look.grey ? " in grey" : " in colour"),
                s.Expect().ImageOf(grab, s.Map(), game, kPanelButtons[i], look));
    }
}

// A tutorial step with its ok button, the panel buttons all grey: checked, then ok clicked.
Step TutorialStepWithOk(const char* what, const char* key, const char* grabName) {
    return {what,
            [key](Scenario& s) {
                return OnTutorialStep(s, key) && s.Shown("ok", kTutorialWindow) != nullptr;
            },
            [key, grabName](Scenario& s) {
                const auto grab = s.Grab(grabName);
                if (const Layout* game = s.LayoutOf(kGameScreen, true)) {
                    CheckTutorialWindow(s, grab, *game, key);
                    CheckPanelButtons(s, grab, *game, "00000");
                }
                s.Click("ok", kTutorialWindow);
            }};
}

// The play screen on top with its panel buttons enabled (no dialog of the panel open).
bool OnPlayScreen(Scenario& s) {
    return s.TopModal() == kGame && PanelButtonEnabled(s, "tribe") &&
           PanelButtonEnabled(s, "history");
}

// A dialog opened by a panel button: its frame's picture and its title as its layout has them,
// then its close button.
Step PanelDialog(const char* what, const char* dialogFile, const char* body, const char* title) {
    return {
        std::string("the panel button ") + what + ": its dialog",
        [body](Scenario& s) {
            return s.TopModal() != kGame && s.Shown(body) != nullptr && s.Shown("close") != nullptr;
        },
        [what, dialogFile, title](Scenario& s) {
            const auto grab = s.Grab(what);
            if (const Layout* dialog = s.LayoutOf(dialogFile, true)) {
                s.Check(std::string("the ") + what + " dialog's frame",
                        s.Expect().ImageOf(grab, s.Map(), *dialog, "background"));
                s.Check(std::string("the ") + what + " dialog's title",
                        s.Expect().TextOf(grab, s.Map(), *dialog, "title", s.Expect().Text(title)));
            }
            s.Click("close");
        }};
}

bool Greets(Scenario& s, const std::string& name) {
    return s.TopModal() == kMenu && s.TextOf("welcome") == s.Expect().Text("welcome", name);
}

// The menu's picture, its buttons and the greeting of the player, as the layout has them.
void CheckMenu(Scenario& s, const testing_support::ArgbImage& grab, const std::string& label,
               bool saved = false) {
    const Layout* menu = s.LayoutOf(kMenu, !saved);
    if (menu == nullptr) return;
    s.Check(label + ": the menu's picture", s.Expect().ImageOf(grab, s.Map(), *menu, "background"));
    if (saved)
        s.Check(label + ": the button continue",
                s.Expect().ImageOf(grab, s.Map(), *menu, "continue"));
    for (const char* button : kMenuButtons)
        s.Check(label + ": the button " + button, s.Expect().ImageOf(grab, s.Map(), *menu, button));
    s.Check(
        label + ": the greeting of " + kPlayer,
        s.Expect().TextOf(grab, s.Map(), *menu, "welcome", s.Expect().Text("welcome", kPlayer)));
}

Step QuitThroughTheQuestion() {
    return {"the quit question, answered yes",
            [](Scenario& s) { return s.TopModal() == kQuitQuestion && s.Shown("yes") != nullptr; },
            [](Scenario& s) {
                s.Grab("quit");
                s.Click("yes");
            }};
}

}  // namespace

std::vector<Step> FirstStartSteps() {
    std::vector<Step> steps;
    steps.push_back(
        {"the start-up loader shows before the menu",
         [](Scenario& s) {
             return (s.TopModal() == kLoader && s.Shown("progress_bar") != nullptr) ||
                    s.TopModal() == kNameDialog;
         },
         [](Scenario& s) {
             if (s.TopModal() != kLoader) {
                 s.Check("the start-up loader is seen", false, "the name dialog came first");
                 return;
             }
             const auto grab = s.Grab("loader");
             const Layout* loader = s.LayoutOf(kLoaderDialog, true);
             if (loader == nullptr) return;
             s.Check("the loader's title picture",
                     s.Expect().ImageOf(grab, s.Map(), *loader, "title"));
             s.Check("the loader's line", s.Expect().TextOf(grab, s.Map(), *loader, "loading_title",
                                                            s.Expect().Text("loading_title")));
         },
         std::chrono::seconds(60), std::chrono::milliseconds(300), false});
    steps.push_back(
        {"the name dialog opens by itself over the menu",
         [](Scenario& s) { return s.TopModal() == kNameDialog && s.Shown("nameedit") != nullptr; },
         [](Scenario& s) {
             s.Check("the first start is full screen", s.Fullscreen());
             const auto grab = s.Grab("name");
             if (const Layout* dialog = s.LayoutOf(kNameDialog, true)) {
                 s.Check("the name dialog's panel",
                         s.Expect().ImageOf(grab, s.Map(), *dialog, "background"));
                 s.Check("the name dialog's field",
                         s.Expect().ImageOf(grab, s.Map(), *dialog, "fieldback"));
                 s.Check("the name dialog's title",
                         s.Expect().TextOf(grab, s.Map(), *dialog, "title",
                                           s.Expect().Text("entername_title")));
             }
             s.Type(kPlayer);
         }});
    steps.push_back({std::string("\"") + kPlayer + "\" typed into the name field",
                     [](Scenario& s) { return s.TextOf("nameedit") == kPlayer; },
                     [](Scenario& s) {
                         const auto grab = s.Grab("name-typed");
                         if (const Layout* dialog = s.LayoutOf(kNameDialog, true))
                             s.Check(
                                 "the typed name in the field",
                                 s.Expect().TextOf(grab, s.Map(), *dialog, "nameedit", kPlayer));
                         // Confirmed as the dialog's default, with Return: under Xvfb a click on
                         // OK is not taken while the first start is in full screen (README.md).
                         s.Tap(XK_Return);
                     }});
    steps.push_back({std::string("the menu greets ") + kPlayer,
                     [](Scenario& s) { return Greets(s, kPlayer); },
                     [](Scenario& s) {
                         CheckMenu(s, s.Grab("greeting"), "full screen");
                         s.Tap(XK_Return, {XK_Alt_L});
                     }});
    steps.push_back({"Alt+Enter leaves full screen",
                     [](Scenario& s) { return !s.Fullscreen() && Greets(s, kPlayer); },
                     [](Scenario& s) {
                         CheckMenu(s, s.Grab("windowed"), "in a window");
                         // The window dragged into the screen's top left, as a player would, so
                         // that the whole of it shows on the 1280 x 720 screen.
                         s.MoveWindow(0, 0);
                         s.Click("newgame");
                     }});
    steps.push_back({"New tribe: the play screen on the tutorial's first step",
                     [](Scenario& s) {
                         return GWorld::Instance().GetPlay().worldState >= GWorldPlay::kRunning &&
                                OnTutorialStep(s, "tutorial_scroll") &&
                                s.Shown("bottompanel") != nullptr;
                     },
                     [](Scenario& s) {
                         const auto grab = s.Grab("play");
                         if (const Layout* game = s.LayoutOf(kGameScreen, true)) {
                             s.Check("the status panel",
                                     s.Expect().ImageOf(grab, s.Map(), *game, "bottompanel"));
                             CheckTutorialWindow(s, grab, *game, "tutorial_scroll");
                             CheckPanelButtons(s, grab, *game, "00000");
                         }
                         s.Tap(XK_Escape);
                     },
                     std::chrono::seconds(90)});
    steps.push_back(
        {"Escape on the play screen opens the pause menu",
         [](Scenario& s) { return s.TopModal() == kPause && s.Shown("resume") != nullptr; },
         [](Scenario& s) {
             s.Grab("pause");
             s.Tap(XK_Escape);
         }});
    steps.push_back({"Escape on the pause menu goes back to the game",
                     [](Scenario& s) { return OnTutorialStep(s, "tutorial_scroll"); },
                     [](Scenario& s) {
                         // The pointer rests at the right edge, above the panel, until the view
                         // has scrolled far enough for the second step.
                         s.PointAt(kRightEdgeX, kRightEdgeY);
                     }});
    steps.push_back(TutorialStepWithOk("the view scrolled: the tutorial's second step",
                                       "tutorial_scroll_end", "tutorial-2"));
    steps.push_back({"ok: the third step, the map button alone enabled, the arrow at it",
                     [](Scenario& s) {
                         return OnTutorialStep(s, "tutorial_z_button") &&
                                s.Shown("arrow") != nullptr && PanelButtonEnabled(s, "map");
                     },
                     [](Scenario& s) {
                         const auto grab = s.Grab("tutorial-3");
                         if (const Layout* game = s.LayoutOf(kGameScreen, true)) {
                             CheckTutorialWindow(s, grab, *game, "tutorial_z_button");
                             CheckPanelButtons(s, grab, *game, "01000");
                             // The arrow wobbles a few pixels either way of its place.
                             ImageCompare wobbling;
                             wobbling.slack = kArrowWobble;
                             s.Check("the tutorial's arrow at the map button",
                                     s.Expect().ImageOf(grab, s.Map(), *game, "arrow", wobbling));
                         }
                         s.Click("map");
                     }});
    steps.push_back({"the map button: the map with its tutorial text",
                     [](Scenario& s) {
                         return s.TopModal() == kMap &&
                                s.TextOf("TutorialText") == s.Expect().Text("tutorial_zoom");
                     },
                     [](Scenario& s) {
                         const auto grab = s.Grab("tutorial-map");
                         if (const Layout* map = s.LayoutOf(kMapDialog, true)) {
                             s.Check(
                                 "the map's tutorial window",
                                 s.Expect().ImageOf(grab, s.Map(), *map, "map_wnd_tut_wnd_stuff"));
                             s.Check("the map's tutorial text",
                                     s.Expect().TextOf(grab, s.Map(), *map, "TutorialText",
                                                       s.Expect().Text("tutorial_zoom")));
                         }
                         s.Click("close");
                     }});
    steps.push_back(
        TutorialStepWithOk("the map closed: the fourth step", "tutorial_0_button", "tutorial-4"));
    steps.push_back({"ok: the fifth step",
                     [](Scenario& s) {
                         return OnTutorialStep(s, "tutorial_character") &&
                                s.Shown("skip", kTutorialWindow) != nullptr;
                     },
                     [](Scenario& s) {
                         const auto grab = s.Grab("tutorial-5");
                         if (const Layout* game = s.LayoutOf(kGameScreen, true))
                             CheckTutorialWindow(s, grab, *game, "tutorial_character");
                         s.Click("skip", kTutorialWindow);
                         // The tutorial's end brings world events: their alerts are closed.
                         s.CloseAlerts();
                     }});
    steps.push_back({"Skip: no tutorial window, the five panel buttons enabled",
                     [](Scenario& s) {
                         if (s.TopModal() != kGame || s.Shown(kTutorialWindow) != nullptr)
                             return false;
                         for (const char* button : kPanelButtons)
                             if (!PanelButtonEnabled(s, button)) return false;
                         return true;
                     },
                     [](Scenario& s) {
                         const auto grab = s.Grab("skipped");
                         if (const Layout* game = s.LayoutOf(kGameScreen, true)) {
                             s.Check("no tutorial window",
                                     s.Expect().NoImageOf(grab, s.Map(), *game, "TutorialWindow"));
                             CheckPanelButtons(s, grab, *game, "11111");
                         }
                         s.Click("tribe");
                     }});
    steps.push_back(PanelDialog("tribe", kTribeDialog, "tribe_window", "tribe_title"));
    steps.push_back({"the tribe dialog closed: back on the play screen",
                     [](Scenario& s) { return OnPlayScreen(s); },
                     [](Scenario& s) { s.Click("history"); }});
    steps.push_back(PanelDialog("history", kHistoryDialog, "history_body", "history_title"));
    steps.push_back({"the history dialog closed: back on the play screen",
                     [](Scenario& s) { return OnPlayScreen(s); },
                     [](Scenario& s) {
                         // The window closed from the game: the quit question, which saves.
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
                         // The window closed as a player closes it: the quit question comes.
                         s.Tap(XK_F4, {XK_Alt_L});
                     }});
    steps.push_back(QuitThroughTheQuestion());
    return steps;
}

}  // namespace e2e
