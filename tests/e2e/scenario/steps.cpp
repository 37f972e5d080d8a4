// The scenario's steps, as a new player meets the game (README.md of tests/e2e):
//   first start: the start-up loader, the main menu in full screen with the name dialog opened by
//   itself; "Ann" typed and confirmed; the menu greets Ann; Alt+Enter leaves full screen; New
//   tribe: the play screen with its panel buttons grey and the tutorial's first step; the
//   tutorial's steps 2 to 5 (the view scrolled, the map button, the map, ok) and Skip; the
//   alerts that follow closed; the tribe and history dialogs from the panel; then the game left
//   through the pause menu (steps_leave.cpp, as the start again is).
// Every grab is checked against the layouts and the built pictures.
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "scenario.h"
#include "simulation/world/world.h"
#include "stepkit.h"
#include "steps_sticklesson.h"

namespace e2e {
namespace {

// The grabs the scroll arrows' pulse is looked for in, and the time between them (the pulse
// goes from full opacity to half and back in well under a second).
constexpr int kPulseGrabs = 6;
constexpr auto kPulseGap = std::chrono::milliseconds(110);
// The least mean change of a channel over the arrow's rectangle between two grabs that shows a
// pulse (an arrow at half opacity over the island differs from one at full by tens).
constexpr double kPulseChange = 4;

void Append(std::vector<Step>& steps, std::vector<Step> more) {
    std::move(more.begin(), more.end(), std::back_inserter(steps));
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

// The mean difference of two grabs' channels over a rectangle of the screen.
double MeanDifference(const testing_support::ArgbImage& a, const testing_support::ArgbImage& b,
                      const ScreenMap& map, const Rect& rect) {
    double sum = 0;
    int count = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            uint32_t first = 0, second = 0;
            if (!GrabAt(a, map, x + 0.5, y + 0.5, &first) ||
                !GrabAt(b, map, x + 0.5, y + 0.5, &second))
                continue;
            for (int shift = 0; shift < 24; shift += 8)
                sum += std::abs(Channel(first, shift) - Channel(second, shift));
            count += 3;
        }
    }
    return count > 0 ? sum / count : 0;
}

// The tutorial's first step has the scroller's edge arrows pulse between half and full
// opacity: grabs a few frames apart show the bottom arrow's picture (in one at least, near full
// opacity) and its pixels changing from grab to grab.
std::vector<Step> ScrollArrowsPulse() {
    auto grabs = std::make_shared<std::vector<testing_support::ArgbImage>>();
    std::vector<Step> steps;
    for (int i = 1; i <= kPulseGrabs; ++i) {
        steps.push_back({"the scroll arrows pulse: grab " + std::to_string(i) + " of " +
                             std::to_string(kPulseGrabs),
                         [](Scenario& s) { return OnTutorialStep(s, "tutorial_scroll"); },
                         [grabs, i](Scenario& s) {
                             grabs->push_back(s.Grab("play-pulse-" + std::to_string(i)));
                             if (i < kPulseGrabs) return;
                             const Layout* game = s.LayoutOf(kGameScreen, true);
                             const LayoutWindow* arrow =
                                 game ? game->Find("ScrollArrowDown") : nullptr;
                             if (arrow == nullptr) {
                                 s.Check("the scroll arrow down in the layout", false);
                                 return;
                             }
                             int seen = 0;
                             std::string detail;
                             for (const auto& grab : *grabs) {
                                 const CheckOutcome look =
                                     s.Expect().ImageOf(grab, s.Map(), *game, "ScrollArrowDown");
                                 seen += look.ok ? 1 : 0;
                                 detail += (detail.empty() ? "" : "; ") + look.detail;
                             }
                             s.Check("the scroll arrow down shown in " + std::to_string(seen) +
                                         " of " + std::to_string(kPulseGrabs) + " grabs",
                                     seen > 0, detail);
                             double change = 0;
                             for (size_t g = 1; g < grabs->size(); ++g)
                                 change =
                                     std::max(change, MeanDifference((*grabs)[g - 1], (*grabs)[g],
                                                                     s.Map(), arrow->screen));
                             s.Check("the scroll arrow down pulses", change >= kPulseChange,
                                     "its pixels change by " + std::to_string(change) +
                                         " on average between grabs at most");
                         },
                         std::chrono::seconds(30), kPulseGap});
    }
    return steps;
}

// The first start up to New tribe: the loader, the name dialog, the greeting, a window.
std::vector<Step> MenuSteps() {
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
         // The loader is up for a fraction of a second (it reads the descriptions; their
         // pictures are decoded later): it is taken as soon as two frames have shown it.
         std::chrono::seconds(60), std::chrono::milliseconds(0), false});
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
             // The pointer starts in the middle of the screen, over the field the dialog's
             // panel now holds there: the grab of the typed name would show it over the text.
             s.PointAt(700, 100);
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
                         s.Click("ok");
                         // Then away from the menu's buttons, which light up under the pointer
                         // (in full screen and in the window Alt+Enter makes).
                         s.PointAt(700, 100);
                     }});
    steps.push_back({std::string("the menu greets ") + kPlayer,
                     [](Scenario& s) { return Greets(s, kPlayer, true); },
                     [](Scenario& s) {
                         // The menu's music plays from here on (the sound check after the run).
                         s.MarkSound("menu");
                         CheckMenu(s, s.Grab("greeting"), "full screen");
                         s.Tap(XK_Return, {XK_Alt_L});
                     }});
    steps.push_back({"Alt+Enter leaves full screen",
                     [](Scenario& s) { return !s.Fullscreen() && Greets(s, kPlayer, true); },
                     [](Scenario& s) {
                         CheckMenu(s, s.Grab("windowed"), "in a window");
                         // The window dragged into the screen's top left, as a player would, so
                         // that the whole of it shows on the 1280 x 720 screen.
                         s.MoveWindow(0, 0);
                         // The button's click sounds just after this mark.
                         s.MarkSound("click");
                         s.Click("newgame");
                     }});
    return steps;
}

// The new tribe's play screen, the pause menu, and the tutorial from its first step to Skip.
std::vector<Step> TutorialSteps() {
    std::vector<Step> steps;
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
                     },
                     std::chrono::seconds(90)});
    Append(steps, ScrollArrowsPulse());
    steps.back().act = [act = steps.back().act](Scenario& s) {
        act(s);
        s.Tap(XK_Escape);
    };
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
    // From here on the island's clock runs faster, as the setting for tests would have it.
    steps.back().act = [act = steps.back().act](Scenario& s) {
        act(s);
        RunWorldAt(kTickScale);
    };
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
                     }});
    // On to "Good work!", another Puff making the first stick; its last step clicks Skip.
    Append(steps, StickLessonSteps());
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
                     }});
    return steps;
}

// The tribe and history dialogs opened from the panel and closed.
std::vector<Step> PanelDialogSteps() {
    std::vector<Step> steps;
    steps.push_back({"the play screen: the panel button tribe",
                     [](Scenario& s) { return OnPlayScreen(s); },
                     [](Scenario& s) { s.Click("tribe"); }});
    steps.push_back(PanelDialog("tribe", kTribeDialog, "tribe_window", "tribe_title"));
    steps.push_back({"the tribe dialog closed: back on the play screen",
                     [](Scenario& s) { return OnPlayScreen(s); },
                     [](Scenario& s) { s.Click("history"); }});
    steps.push_back(PanelDialog("history", kHistoryDialog, "history_body", "history_title"));
    steps.push_back({"the history dialog closed: back on the play screen",
                     [](Scenario& s) { return OnPlayScreen(s); }, [](Scenario&) {}});
    return steps;
}

}  // namespace

std::vector<Step> FirstStartSteps() {
    std::vector<Step> steps = MenuSteps();
    Append(steps, TutorialSteps());
    Append(steps, PanelDialogSteps());
    Append(steps, PlaySteps());
    Append(steps, PlayOnSteps());
    Append(steps, BirthSteps());
    Append(steps, LeaveSteps());
    return steps;
}

}  // namespace e2e
