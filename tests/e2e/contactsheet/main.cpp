// umbrava_contactsheet [--run FOLDER]: every screen and dialog of the game grabbed under an X
// server and laid out on one contact sheet, for a person to look at (README.md of tests/e2e).
//
// It plays umbrava's built game folder through the scenario's driver (scenario/scenario.h) as a
// new player: the start-up loader, the name dialog, the main menu and the dialogs it opens, New
// tribe (the tutorial's first window), Skip, the panel's dialogs, the character dialog, the pause
// menu with its options and the quit question, every alert card the world can show (each event
// of the alert table put into the world's history in turn), the game over and what follows it;
// then Alt+F4 and the quit question. Each grab is kept as "sheet-<name>.png" in the run folder
// ("umbrava_contactsheet-run/" beside the program) and the sheet as "contact-sheet.png", its tiles
// listed left to right, top to bottom, in "contact-sheet.txt". It ends with 0 when every step ran
// and the sheet was written; it judges nothing of what the screens show.
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "port/system/control.h"
#include "scenario.h"
#include "screens/alerttable.h"
#include "screens/gamemain.h"
#include "screens/programentry.h"
#include "simulation/data/eventrecord.h"
#include "simulation/world/world.h"
#include "stepkit.h"
#include "support/boxanswerer.h"
#include "support/xsession.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ArgbImage;

// A tile of the sheet: a grab scaled to a third, with a gap between tiles.
constexpr int kTileWidth = 320;
constexpr int kTileHeight = 240;
constexpr int kGap = 8;
constexpr int kColumns = 6;
// The game over's event: its alert ends the game, so it comes last.
constexpr int kTribePerished = 54;
constexpr int kPlaceBroken = 41;

std::string gRunFolder;
std::string gProgram = UMBRAVA_PROGRAM;
std::unique_ptr<e2e::LayoutExpect> gExpect;
e2e::Outcome gOutcome;

// The grabs, in the order they were taken.
std::vector<std::pair<std::string, ArgbImage>>& Grabs() {
    static std::vector<std::pair<std::string, ArgbImage>> grabs;
    return grabs;
}

void Keep(e2e::Scenario& s, const std::string& name) {
    Grabs().emplace_back(name, s.Grab(name));
}

// A step that waits for the top dialog to be the one named, grabs it and then does what follows.
e2e::Step GrabWhen(const std::string& name, std::function<bool(e2e::Scenario&)> ready,
                   std::function<void(e2e::Scenario&)> then) {
    return {"the " + name + " grabbed", std::move(ready),
            [name, then](e2e::Scenario& s) {
                Keep(s, name);
                then(s);
            },
            std::chrono::seconds(60), std::chrono::milliseconds(700)};
}

std::function<bool(e2e::Scenario&)> Top(const std::string& modal) {
    return [modal](e2e::Scenario& s) { return s.TopModal() == modal; };
}

std::function<bool(e2e::Scenario&)> TopIsNot(const std::string& modal) {
    return [modal](e2e::Scenario& s) { return !s.TopModal().empty() && s.TopModal() != modal; };
}

// A dialog opened from the top one by its button: grabbed, closed with Escape, back on the parent.
void Dialog(std::vector<e2e::Step>& steps, const std::string& name, const std::string& parent,
            const char* button) {
    steps.push_back({"open the " + name, Top(parent),
                     [button](e2e::Scenario& s) { s.Click(button); }});
    steps.push_back(GrabWhen(name, TopIsNot(parent), [](e2e::Scenario& s) { s.Tap(XK_Escape); }));
    steps.push_back({"back from the " + name, Top(parent), [](e2e::Scenario&) {}});
}

std::vector<e2e::Step> SheetSteps() {
    using e2e::Scenario;
    std::vector<e2e::Step> steps;
    steps.push_back({"the start-up loader",
                     [](Scenario& s) { return s.TopModal() == e2e::kLoader; },
                     [](Scenario& s) { Keep(s, "loader"); }, std::chrono::seconds(60),
                     std::chrono::milliseconds(200), false});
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
    Dialog(steps, "hiscores", e2e::kMenu, "hiscores");
    Dialog(steps, "credits", e2e::kMenu, "credits");
    steps.push_back({"New tribe", Top(e2e::kMenu), [](Scenario& s) { s.Click("newgame"); }});
    steps.push_back(GrabWhen(
        "play screen with the tutorial's first window",
        [](Scenario& s) {
            return s.TopModal() == e2e::kGame && s.Shown(e2e::kTutorialWindow) != nullptr;
        },
        [](Scenario& s) { s.Click("skip", e2e::kTutorialWindow); }));
    // Skip records the island's limited resources: its alert comes at the next world step.
    steps.push_back(GrabWhen("alert after Skip", Top("alert"),
                             [](Scenario& s) { s.Click("ok"); }));
    steps.push_back({"the world held still for the dialogs", Top(e2e::kGame),
                     [](Scenario& s) {
                         Keep(s, "play screen");
                         s.Tap(XK_space);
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
    steps.push_back({"back to the game", Top(e2e::kPause),
                     [](Scenario& s) { s.Click("resume"); }});
    steps.push_back({"the world runs again for the alerts", Top(e2e::kGame),
                     [](Scenario& s) { s.Tap(XK_space); }});
    // Every alert card: one history entry of each event with a card, shown by the next world step.
    for (int event = 0; event < kAlertEventCount; ++event) {
        // A broken place's alert shows only while a place of the island is broken.
        if (event == kTribePerished || event == kPlaceBroken ||
            AlertImagePath(event).Length() == 0)
            continue;
        const std::string name = "alert of event " + std::to_string(event);
        steps.push_back({name + " put into the history", Top(e2e::kGame), [event](Scenario&) {
                             GEventRecord record;
                             record.name = str("Event ") + str::Format("%d", event);
                             record.text = AlertImagePath(event);
                             record.eventId = event;
                             record.flag = 1;
                             GWorld::Instance().AddEvent(record);
                         }});
        steps.push_back(GrabWhen(name, Top("alert"), [](Scenario& s) { s.Click("ok"); }));
    }
    steps.push_back({"the game over put into the history", Top(e2e::kGame), [](Scenario&) {
                         GEventRecord record;
                         record.name = "The tribe is gone";
                         record.eventId = kTribePerished;
                         record.flag = 1;
                         GWorld::Instance().AddEvent(record);
                     }});
    steps.push_back(GrabWhen("game over", TopIsNot(e2e::kGame),
                             [](Scenario& s) { s.Click("mainmenu"); }));
    steps.push_back(GrabWhen("screen after the game over", TopIsNot("alert_game_over"),
                             [](Scenario& s) { s.Tap(XK_F4, {XK_Alt_L}); }));
    steps.push_back(e2e::QuitThroughTheQuestion());
    return steps;
}

void SheetMain(TPlatform* platform, const char* commandLine) {
    platform->AddTask(new e2e::Scenario(platform, "sheet", gRunFolder, gRunFolder + "/user",
                                        *gExpect, SheetSteps(), gOutcome));
    GameMainGuarded(platform, commandLine);
}

// The grabs on one sheet, each scaled to its tile (the nearest pixel of the grab's middle 4:3,
// the screen's), left to right, top to bottom.
bool WriteSheet() {
    const auto& grabs = Grabs();
    const int rows = static_cast<int>((grabs.size() + kColumns - 1) / kColumns);
    ArgbImage sheet;
    sheet.width = kColumns * (kTileWidth + kGap) + kGap;
    sheet.height = rows * (kTileHeight + kGap) + kGap;
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0xFF202020u);
    std::ofstream index(gRunFolder + "/contact-sheet.txt");
    for (size_t i = 0; i < grabs.size(); ++i) {
        const ArgbImage& grab = grabs[i].second;
        const int column = static_cast<int>(i % kColumns);
        const int row = static_cast<int>(i / kColumns);
        index << row + 1 << "," << column + 1 << ": " << grabs[i].first << "\n";
        if (grab.width <= 0 || grab.height <= 0) continue;
        // The screen's 4:3 in the middle of the grab (a full-screen grab has bars beside it).
        const int width = std::min(grab.width, grab.height * 4 / 3);
        const int left = (grab.width - width) / 2;
        const int left0 = kGap + column * (kTileWidth + kGap);
        const int top0 = kGap + row * (kTileHeight + kGap);
        for (int y = 0; y < kTileHeight; ++y)
            for (int x = 0; x < kTileWidth; ++x) {
                const int gx = left + x * width / kTileWidth;
                const int gy = y * grab.height / kTileHeight;
                sheet.pixels[static_cast<size_t>(top0 + y) * sheet.width + left0 + x] =
                    grab.At(gx, gy) | 0xFF000000u;
            }
    }
    return testing_support::WriteArgbPng(sheet, gRunFolder + "/contact-sheet.png");
}

}  // namespace

int main(int argc, char** argv) {
    gRunFolder = (fs::absolute(argv[0]).parent_path() / "umbrava_contactsheet-run").string();
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0) {
        gRunFolder = fs::absolute(argv[2]).string();
    } else if (argc != 1) {
        std::fputs("usage: umbrava_contactsheet [--run FOLDER]\n", stderr);
        return 2;
    }
    std::error_code ignored;
    fs::remove_all(gRunFolder + "/user", ignored);
    fs::remove_all(gRunFolder + "/common", ignored);
    fs::create_directories(gRunFolder + "/user", ignored);
    fs::create_directories(gRunFolder + "/common", ignored);
    setenv("UMBRAVA_USER_DATA_DIR", (gRunFolder + "/user").c_str(), 1);
    setenv("UMBRAVA_COMMON_DATA_DIR", (gRunFolder + "/common").c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    port::control::SetModulePath(gProgram);
    port::control::SetInstanceLockFolder(gRunFolder);
    gExpect = std::make_unique<e2e::LayoutExpect>(fs::path(gProgram).parent_path().string(),
                                                  DEJAVU_SANS);
    testing_support::BoxAnswerer boxes;
    char* arguments[] = {argv[0], nullptr};
    const int status = RunProgram(1, arguments, &SheetMain);
    const bool written = WriteSheet();
    std::printf("%s every step ran; %s the sheet of %zu grabs: %s/contact-sheet.png\n",
                gOutcome.finished ? "ok" : "FAIL", written ? "ok" : "FAIL", Grabs().size(),
                gRunFolder.c_str());
    return status == 0 && gOutcome.finished && written ? 0 : 1;
}
