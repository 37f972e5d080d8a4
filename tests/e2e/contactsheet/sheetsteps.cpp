#include "sheetsteps.h"

#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "screens/alerttable.h"
#include "simulation/data/eventrecord.h"
#include "simulation/params/globaldata.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"
#include "stepkit.h"
#include "ui/window.h"
#include "ui/windowmanager.h"

namespace sheet {
namespace {

using e2e::Scenario;
using e2e::Step;
using Ready = std::function<bool(Scenario&)>;

// The game over's event: its alert ends the game, so it comes last.
constexpr int kTribePerished = 54;
// A broken place's alert shows only while a place of the island is broken.
constexpr int kPlaceBroken = 41;
// The event of the treasure's glow (every piece of a map found): its record's title label, whose
// text label adds "Text" as the others' do.
constexpr int kGlow = 53;
constexpr char kGlowTitle[] = "gleGlow";
// The tutorial's steps shown in dialogs: the character button (its window on the play screen),
// the small window over the character dialog (two steps), the progress button, the window over
// the progress dialog (two steps).
constexpr int kCharacterButtonStep = 12;
constexpr int kProgressButtonStep = 15;
// The treasure map's pieces, and the order in which a new game's search would find them.
constexpr int16_t kMapOrder[GWorldPlay::kTreasureMapParts] = {5, 2, 7, 0, 3, 6, 1, 4};
// The end's story panels.
constexpr int kEndPanels = 3;
// The events of the progress dialog's first three milestones (the food bin, the water tank and
// the tomahawk).
constexpr int kFirstMilestoneEvents[] = {1, 2, 6};
// Where the pointer rests while an alert card is grabbed: on the status panel, clear of the card.
constexpr int kPointerRestX = 700;
constexpr int kPointerRestY = 525;

// The title of the last alert the sheet put into the history to grab it ("" before the first).
// Any other alert is the island's own news (a tool made, piranhas in the river), which comes
// whenever the world's clock gets there and is closed as it comes.
std::string& SheetAlertTitle() {
    static std::string title;
    return title;
}

bool IsSheetAlert(Scenario& s) {
    return !SheetAlertTitle().empty() && s.TextOf("title") == SheetAlertTitle();
}

// The window manager's count of the frames drawn (0 before it exists).
uint64_t FramesDrawn() {
    const TWindowManager* manager = TWindowManager::Get();
    return manager != nullptr ? manager->GetFramesDrawn() : 0;
}

void Keep(Scenario& s, const std::string& name) {
    Grabs().emplace_back(name, s.Grab(name));
}

// A step that waits for the condition, grabs the screen and then does what follows. It settles
// as every step does: the condition held a moment and the screen drawn since (or still).
Step GrabWhen(const std::string& name, Ready ready, std::function<void(Scenario&)> then) {
    return {"the " + name + " grabbed", std::move(ready), [name, then](Scenario& s) {
                Keep(s, name);
                then(s);
            }};
}

Ready Top(const std::string& modal) {
    return [modal](Scenario& s) { return s.TopModal() == modal; };
}

Ready TopIsNot(const std::string& modal) {
    return [modal](Scenario& s) { return !s.TopModal().empty() && s.TopModal() != modal; };
}

// The tutorial's window of the name shown with the text of the label.
Ready TutorialShows(const char* window, const char* label) {
    return [window, label](Scenario& s) {
        return s.Shown(window) != nullptr &&
               s.TextOf("TutorialText", window) == std::string(GetLocalizedText(label).c_str());
    };
}

// A dialog opened from the top one by its button: grabbed, closed with Escape, back on the parent.
void Dialog(std::vector<Step>& steps, const std::string& name, const std::string& parent,
            const char* button) {
    steps.push_back(
        {"open the " + name, Top(parent), [button](Scenario& s) { s.Click(button); }});
    steps.push_back(GrabWhen(name, TopIsNot(parent), [](Scenario& s) { s.Tap(XK_Escape); }));
    steps.push_back({"back from the " + name, Top(parent), [](Scenario&) {}});
}

void MenuSteps(std::vector<Step>& steps, Online& online) {
    // The loader is up for a fraction of a second (it reads the descriptions; their pictures are
    // decoded later): it is taken as soon as two frames have shown it, and a loader already gone
    // leaves its tile out (the scenario checks its look) rather than waiting for it in vain.
    steps.push_back({"the start-up loader",
                     [](Scenario& s) {
                         return s.TopModal() == e2e::kLoader || s.TopModal() == e2e::kNameDialog;
                     },
                     [](Scenario& s) {
                         if (s.TopModal() == e2e::kLoader) {
                             Keep(s, "loader");
                         } else {
                             std::printf("the start-up loader was gone before its grab\n");
                         }
                     },
                     std::chrono::seconds(60), std::chrono::milliseconds(0), false});
    steps.push_back(GrabWhen("name dialog", Top(e2e::kNameDialog), [](Scenario& s) {
        s.Type("Rita");
    }));
    steps.push_back({"the name typed", [](Scenario& s) { return s.TextOf("nameedit") == "Rita"; },
                     [](Scenario& s) {
                         s.Click("ok");
                         s.PointAt(700, 100);
                     }});
    steps.push_back(GrabWhen("main menu", Top(e2e::kMenu), [](Scenario&) {}));
    Dialog(steps, "players dialog", e2e::kMenu, "players");
    Dialog(steps, "options from the menu", e2e::kMenu, "options");
    // The hiscores: the local table, then the service's (its address is the sheet's service),
    // then Privacy, which asks the system to open the service's privacy page in a browser.
    steps.push_back({"open the hiscores", Top(e2e::kMenu),
                     [](Scenario& s) { s.Click("hiscores"); }});
    steps.push_back(GrabWhen("hiscores", [](Scenario& s) { return s.Shown("view") != nullptr; },
                             [](Scenario& s) { s.Click("view"); }));
    steps.push_back(GrabWhen(
        "online hiscores from the service",
        [](Scenario& s) { return s.Shown("viewlocal") != nullptr && s.TextOf("name1") != ""; },
        [](Scenario& s) {
            s.Click("privacy");
            s.PointAt(700, 100);
        }));
    steps.push_back(GrabWhen(
        "online hiscores after Privacy (the page opens in the browser)",
        [&online](Scenario&) { return !online.privacyPage.empty(); },
        [](Scenario& s) { s.Tap(XK_Escape); }));
    steps.push_back({"back from the hiscores", Top(e2e::kMenu), [](Scenario&) {}});
    Dialog(steps, "credits", e2e::kMenu, "credits");
}

// A game: the tutorial's first window, Skip, the panel's dialogs, the treasure map, the pause
// menu and its dialogs, the way out to the main menu and back in through the loading window.
void PlaySteps(std::vector<Step>& steps) {
    steps.push_back({"New tribe", Top(e2e::kMenu), [](Scenario& s) { s.Click("newgame"); }});
    steps.push_back(GrabWhen(
        "play screen with the tutorial's first window",
        [](Scenario& s) {
            return s.TopModal() == e2e::kGame && s.Shown(e2e::kTutorialWindow) != nullptr;
        },
        [](Scenario& s) { s.Click("skip", e2e::kTutorialWindow); }));
    // Skip records the island's limited resources: its alert comes at the next world step.
    steps.push_back(GrabWhen("alert after Skip", Top("alert"), [](Scenario& s) { s.Click("ok"); }));
    steps.push_back({"the world held still for the dialogs", Top(e2e::kGame),
                     [](Scenario& s) {
                         Keep(s, "play screen");
                         s.Tap(XK_space);
                         s.CloseAlerts(IsSheetAlert);
                     }});
    Dialog(steps, "map", e2e::kGame, "map");
    steps.push_back({"open the progress dialog", Top(e2e::kGame),
                     [](Scenario& s) { s.Click("progress"); }});
    steps.push_back(GrabWhen("progress dialog", TopIsNot(e2e::kGame),
                             [](Scenario& s) { s.Click("stats"); }));
    steps.push_back(GrabWhen("statistics", TopIsNot("progress"),
                             [](Scenario& s) { s.Tap(XK_Escape); }));
    // The progress dialog closes with its button only (it has no cancel button).
    steps.push_back({"back on the progress dialog", Top("progress"),
                     [](Scenario& s) { s.Click("progress_wnd_ok_button"); }});
    // Three pieces of the treasure map found: the progress dialog shows its button by the next
    // ark part, and the map its pieces; then all eight, with the X where the treasure lies.
    for (const int found : {3, static_cast<int>(GWorldPlay::kTreasureMapParts)}) {
        const std::string name = "treasure map, " + std::to_string(found) + " pieces found";
        steps.push_back({name + ": the progress dialog", Top(e2e::kGame), [found](Scenario& s) {
                             GWorldPlay& play = GWorld::Instance().GetPlay();
                             play.treasureMapParts = static_cast<int16_t>(found);
                             std::copy(std::begin(kMapOrder), std::end(kMapOrder),
                                       play.treasureMapPartsOrder);
                             s.Click("progress");
                         }});
        steps.push_back({name + ": its button", [](Scenario& s) {
                             return s.TopModal() == "progress" && s.Shown("treasure") != nullptr;
                         },
                         [found](Scenario& s) {
                             if (found == 3) Keep(s, "progress dialog with the treasure button");
                             s.Click("treasure");
                         }});
        steps.push_back(GrabWhen(name, TopIsNot("progress"), [](Scenario& s) {
            s.Tap(XK_Escape);
        }));
        steps.push_back({name + ": back on the progress dialog", Top("progress"),
                         [](Scenario& s) { s.Click("progress_wnd_ok_button"); }});
    }
    steps.push_back({"back from the progress dialog", Top(e2e::kGame), [](Scenario&) {}});
    Dialog(steps, "tribe dialog", e2e::kGame, "tribe");
    Dialog(steps, "history dialog", e2e::kGame, "history");
    steps.push_back({"a creature selected", Top(e2e::kGame), [](Scenario& s) { s.Tap(XK_m); }});
    Dialog(steps, "character dialog", e2e::kGame, "character");
    steps.push_back({"Escape: the pause menu", Top(e2e::kGame),
                     [](Scenario& s) { s.Tap(XK_Escape); }});
    steps.push_back(GrabWhen("pause menu", Top(e2e::kPause),
                             [](Scenario& s) { s.Click("options"); }));
    steps.push_back(GrabWhen("options in play", TopIsNot(e2e::kPause),
                             [](Scenario& s) { s.Tap(XK_Escape); }));
    steps.push_back({"back on the pause menu: its quit", Top(e2e::kPause),
                     [](Scenario& s) { s.Click("quit"); }});
    steps.push_back(GrabWhen("quit question from the pause menu", Top(e2e::kQuitQuestion),
                             [](Scenario& s) { s.Click("no"); }));
    // Out to the main menu (the game saved) and back in: the loading window shows while the world
    // catches up, for a few frames. The window is in the tree a frame before the screen shows it
    // (the menu was on the screen when its Continue was pressed), so the look waits for the second
    // frame drawn since the window was first seen, and is taken while the window still shows.
    steps.push_back({"back on the pause menu: its main menu", Top(e2e::kPause),
                     [](Scenario& s) { s.Click("mainmenu"); }});
    steps.push_back(GrabWhen(
        "main menu with Continue",
        [](Scenario& s) { return s.TopModal() == e2e::kMenu && s.Shown("continue") != nullptr; },
        [](Scenario& s) { s.Click("continue"); }));
    auto loading = std::make_shared<testing_support::ArgbImage>();
    // The frame count when the window was first seen in the tree.
    auto seenAt = std::make_shared<std::optional<uint64_t>>();
    steps.push_back({"Continue: the loading window",
                     [loading, seenAt](Scenario& s) {
                         if (s.TopModal() != e2e::kGame) return false;
                         if (s.Shown("progress_bar", "loading") == nullptr)
                             return GWorld::Instance().GetPlay().worldState >= GWorldPlay::kRunning;
                         if (!seenAt->has_value()) *seenAt = FramesDrawn();
                         if (FramesDrawn() < **seenAt + 2) return false;
                         *loading = s.Look();
                         return true;
                     },
                     [loading](Scenario& s) {
                         if (loading->pixels.empty()) {
                             s.Check("the loading window is seen", false,
                                     "the world ran before a look showed it");
                             return;
                         }
                         s.Keep(*loading, "loading window");
                         Grabs().emplace_back("loading window", *loading);
                     },
                     std::chrono::seconds(60), std::chrono::milliseconds(0)});
    // An alert of what happened while the game was away is closed as it comes.
    steps.push_back({"back in the game", Top(e2e::kGame), [](Scenario&) {}});
}

// The history full of the cards' records, in both orders; the progress dialog with its first
// milestones reached and the pointer on the first, whose hint tells what it was.
void HistoryAndProgressSteps(std::vector<Step>& steps) {
    steps.push_back({"open the history with the cards' records", Top(e2e::kGame),
                     [](Scenario& s) { s.Click("history"); }});
    steps.push_back(GrabWhen("history dialog, newest first", TopIsNot(e2e::kGame),
                             [](Scenario& s) { s.Click("revert"); }));
    steps.push_back(GrabWhen("history dialog, oldest first",
                             [](Scenario& s) {
                                 return s.TextOf("revert_label") ==
                                        std::string(
                                            GetLocalizedText("history_oldest_first").c_str());
                             },
                             [](Scenario& s) { s.Click("revert"); }));
    steps.push_back({"the history newest first again",
                     [](Scenario& s) {
                         return s.TextOf("revert_label") ==
                                std::string(GetLocalizedText("history_newest_first").c_str());
                     },
                     [](Scenario& s) { s.Tap(XK_Escape); }});
    steps.push_back({"milestones reached: the progress dialog", Top(e2e::kGame), [](Scenario& s) {
                         GlobalData& data = GWorld::Instance().GetGlobalData();
                         for (const int event : kFirstMilestoneEvents) data.SetEvent(event, true);
                         s.Click("progress");
                     }});
    steps.push_back({"the pointer on the first milestone",
                     [](Scenario& s) {
                         return s.TopModal() == "progress" && s.Shown("im1", "element_1");
                     },
                     [](Scenario& s) {
                         const TRect rect = s.Shown("im1", "element_1")->GetScreenRect();
                         s.PointAt((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                     }});
    steps.push_back(GrabWhen("progress dialog, the first milestone's hint",
                             [](Scenario& s) { return s.Shown("fl_hint_bg_image") != nullptr; },
                             [](Scenario& s) { s.Click("progress_wnd_ok_button"); }));
    steps.push_back({"back from the progress dialog", Top(e2e::kGame), [](Scenario&) {}});
}

// Every alert card: one history entry of each event with a card, made as the world makes it
// when the event happens (the event's title and text from the string table), shown by the next
// world step; then the game over, and the screen after it.
void AlertSteps(std::vector<Step>& steps) {
    steps.push_back({"the world runs for the alerts", Top(e2e::kGame), [](Scenario& s) {
                         if (GWorld::Instance().GetPlay().paused) s.Tap(XK_space);
                     }});
    for (int event = 0; event < kAlertEventCount; ++event) {
        // The glow's record has labels of its own; an event with neither a title nor a record
        // of its own never reaches the history, so its card is never shown.
        const str title =
            event == kGlow ? str(kGlowTitle) : GlobalData::GetEventTitleLabel(event);
        if (event == kTribePerished || event == kPlaceBroken || title.Length() == 0 ||
            AlertImagePath(event).Length() == 0)
            continue;
        const std::string name = "alert of event " + std::to_string(event);
        // Nothing is grabbed here: the event goes in as soon as the last card has left the top
        // (no settle), and its own card is grabbed once it has settled.
        steps.push_back({name + " put into the history", Top(e2e::kGame),
                         [event, title](Scenario& s) {
                             // The pointer off the card (the last OK was clicked where this
                             // card's OK comes).
                             s.PointAt(kPointerRestX, kPointerRestY);
                             GEventRecord record;
                             record.name = GetLocalizedText(title);
                             record.text = GetLocalizedText(title + "Text");
                             record.eventId = event;
                             GWorld::Instance().AddEvent(record);
                             SheetAlertTitle() = record.name.c_str();
                         },
                         std::chrono::seconds(60), std::chrono::milliseconds(0)});
        steps.push_back(GrabWhen(
            name, [](Scenario& s) { return s.TopModal() == "alert" && IsSheetAlert(s); },
            [](Scenario& s) { s.Click("ok"); }));
    }
    HistoryAndProgressSteps(steps);
    steps.push_back({"the game over put into the history", Top(e2e::kGame),
                     [](Scenario&) { GWorld::Instance().AddGameOverEvent(); }});
    steps.push_back(GrabWhen("game over", TopIsNot(e2e::kGame),
                             [](Scenario& s) { s.Click("mainmenu"); }));
    steps.push_back(GrabWhen("screen after the game over", TopIsNot("alert_game_over"),
                             [](Scenario&) {}));
}

// A new tribe's tutorial, moved on to its steps in the dialogs: the character button, the small
// window over the character dialog, the progress button and the window over the progress
// dialog; then the game's end, as the world opens it when the ark has sailed.
void TutorialAndEndSteps(std::vector<Step>& steps) {
    // The tribe the sheet ended is still saved (its creatures live): New tribe asks first.
    steps.push_back({"New tribe again", Top(e2e::kMenu), [](Scenario& s) { s.Click("newgame"); }});
    steps.push_back(GrabWhen("question before a new tribe", Top("scripts/yesno.lua"),
                             [](Scenario& s) { s.Click("yes"); }));
    steps.push_back({"the tutorial's first window, moved on to the character button",
                     [](Scenario& s) {
                         return s.TopModal() == e2e::kGame &&
                                s.Shown(e2e::kTutorialWindow) != nullptr;
                     },
                     [](Scenario&) {
                         // The lessons before it done, as a player who came this far did them
                         // (the world asks for the first lesson again at every tick until then).
                         GlobalData& data = GWorld::Instance().GetGlobalData();
                         for (int lesson = 1; lesson < kCharacterButtonStep; ++lesson)
                             data.SetTutorialEventFlag(lesson, true);
                         GWorld::Instance().SetTutorialEvent(1, kCharacterButtonStep);
                     }});
    steps.push_back(GrabWhen("tutorial: the character button",
                             TutorialShows(e2e::kTutorialWindow, "tutorial_character_button"),
                             [](Scenario& s) { s.Click("character"); }));
    steps.push_back(GrabWhen("tutorial: the small window over the character dialog",
                             TutorialShows("TutorialWindowSmall", "tutorial_character_button_1"),
                             [](Scenario& s) { s.Click("ok", "TutorialWindowSmall"); }));
    steps.push_back(GrabWhen("tutorial: the small window's next step",
                             TutorialShows("TutorialWindowSmall", "tutorial_character_button_2"),
                             [](Scenario& s) { s.Tap(XK_Escape); }));
    // The tribe holds the treasure map's first part, as it does once its lesson is done.
    steps.push_back({"the tutorial moved on to the progress button", Top(e2e::kGame),
                     [](Scenario&) {
                         GWorld::Instance().GetPlay().treasureMapParts = 1;
                         GWorld::Instance().SetTutorialEvent(1, kProgressButtonStep);
                     }});
    steps.push_back(GrabWhen("tutorial: the progress button",
                             TutorialShows(e2e::kTutorialWindow, "tutorial_progress_button"),
                             [](Scenario& s) { s.Click("progress"); }));
    steps.push_back(GrabWhen("tutorial: the window over the progress dialog",
                             TutorialShows(e2e::kTutorialWindow, "tutorial_progress_button_1"),
                             [](Scenario& s) { s.Click("ok", e2e::kTutorialWindow); }));
    // The treasure button the step points at ends it as its ok does, and opens the map.
    steps.push_back(GrabWhen("tutorial: the progress dialog's next step",
                             TutorialShows(e2e::kTutorialWindow, "tutorial_progress_button_2"),
                             [](Scenario& s) { s.Click("treasure"); }));
    steps.push_back(GrabWhen("tutorial: the treasure map from its lesson", Top("treasure_map"),
                             [](Scenario& s) { s.Tap(XK_Escape); }));
    steps.push_back(GrabWhen("tutorial: the progress dialog after its lessons", Top("progress"),
                             [](Scenario& s) { s.Click("progress_wnd_ok_button"); }));
    // The tutorial hyena's step follows on the play screen's own tutorial window.
    steps.push_back(GrabWhen("tutorial: the hyena's step after the progress dialog",
                             TutorialShows(e2e::kTutorialWindow, "tutorial_hyenas"),
                             [](Scenario&) {}));
    // The world's next tick ends the game as it does once the ark has sailed.
    steps.push_back({"back on the play screen: the game ends", Top(e2e::kGame),
                     [](Scenario&) { GWorld::Instance().GetPlay().gameOverPending = true; }});
    for (int panel = 1; panel <= kEndPanels; ++panel) {
        const std::string name = "game end, panel " + std::to_string(panel);
        steps.push_back(GrabWhen(
            name,
            [panel](Scenario& s) {
                const std::string story =
                    GetLocalizedText(str::Format("gameend_%d", panel)).c_str();
                return s.TopModal() == "game_end" && s.TextOf("story") == story;
            },
            [](Scenario& s) { s.Click("next"); }));
    }
    steps.push_back(GrabWhen("main menu after the game's end", Top(e2e::kMenu),
                             [](Scenario& s) { s.Tap(XK_F4, {XK_Alt_L}); }));
    steps.push_back(e2e::QuitThroughTheQuestion());
}

}  // namespace

std::vector<std::pair<std::string, testing_support::ArgbImage>>& Grabs() {
    static std::vector<std::pair<std::string, testing_support::ArgbImage>> grabs;
    return grabs;
}

std::vector<e2e::Step> SheetSteps(Online& online) {
    std::vector<Step> steps;
    MenuSteps(steps, online);
    PlaySteps(steps);
    AlertSteps(steps);
    TutorialAndEndSteps(steps);
    return steps;
}

}  // namespace sheet
