// umbrava_contactsheet [--run FOLDER]: every screen and dialog of the game grabbed under an X
// server and laid out on one contact sheet, for a person to look at (README.md of tests/e2e).
//
// It plays umbrava's built game folder through the scenario's driver (scenario/scenario.h) as a
// new player (the steps: sheetsteps.h): the start-up loader, the name dialog, the main menu and
// the dialogs it opens (the hiscores also online, from a hiscore service of its own on 127.0.0.1,
// and their Privacy, which asks the system to open a page in a browser: the sheet notes the page
// instead), New tribe (the tutorial's first window), Skip, the panel's dialogs, the treasure map,
// the character dialog, the pause menu with its options and the quit question, the way out to the
// main menu and back in through the loading window, every alert card the world can show (each
// event of the alert table put into the world's history as the world words it), the game over
// and what follows it, a new tribe's tutorial windows in the dialogs, the game's end; then Alt+F4
// and the quit question. Each grab is kept as "sheet-<name>.png" in the run folder
// ("umbrava_contactsheet-run/" beside the program) and the sheet as "contact-sheet.png", its tiles
// listed left to right, top to bottom, in "contact-sheet.txt". It ends with 0 when every step ran
// and the sheet was written; it judges nothing of what the screens show.
//
// The game runs from a folder of the run folder ("game/", its "assets" a link to the built
// game's): its working folder, where it reads "hiscoreserver.txt", is then the sheet's own, and
// other runs of the built game never see that file.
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
#include "screens/gamemain.h"
#include "screens/programentry.h"
#include "screens/worldtickscale.h"
#include "sheetsteps.h"
#include "stepkit.h"
#include "support/boxanswerer.h"
#include "support/fakehiscore.h"
#include "support/tempdir.h"
#include "support/xsession.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ArgbImage;

// A tile of the sheet: a grab scaled to a third, with a gap between tiles.
constexpr int kTileWidth = 320;
constexpr int kTileHeight = 240;
constexpr int kGap = 8;
constexpr int kColumns = 6;
// The service's key deciphers what a submission sends; the sheet submits nothing.
constexpr char kServiceKey[] = "ContactSheetKey";

std::string gRunFolder;
std::string gProgram = UMBRAVA_PROGRAM;
std::unique_ptr<e2e::LayoutExpect> gExpect;
e2e::Outcome gOutcome;
sheet::Online gOnline;

// The service's tables: one category, a dozen players.
std::string ServiceTable() {
    static const char* const kNames[] = {"Tomas", "Ilse", "Kwame", "Rita", "Jun", "Maren",
                                         "Paolo", "Sanna", "Dev", "Olga", "Finn", "Amara"};
    std::string inner = "<tables><table table=\"t1\" name=\"All time\"/></tables><scores>";
    int score = 48200;
    int rank = 0;
    for (const char* name : kNames) {
        ++rank;
        inner += "<score name=\"" + std::string(name) + "\" score=\"" + std::to_string(score) +
                 "\" rank=\"" + std::to_string(rank) + "\" data=\"d\" guid=\"g" +
                 std::to_string(rank) + "\"/>";
        score -= 2950;
    }
    return testing_support::HiscoreReply(inner + "</scores>");
}

// The game's folder of the run: "assets" a link to the built game's.
std::string MakeGameFolder(const std::string& serviceUrl) {
    const fs::path folder = fs::path(gRunFolder) / "game";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    fs::create_directory_symlink(fs::path(gProgram).parent_path() / "assets", folder / "assets",
                                 ignored);
    testing_support::WriteFileBytes((folder / "hiscoreserver.txt").string(), serviceUrl + "\n");
    return (folder / fs::path(gProgram).filename()).string();
}

void SheetMain(TPlatform* platform, const char* commandLine) {
    platform->AddTask(new e2e::Scenario(platform, "sheet", gRunFolder, gRunFolder + "/user",
                                        *gExpect, sheet::SheetSteps(gOnline), gOutcome));
    GameMainGuarded(platform, commandLine);
}

// The grabs on one sheet, each scaled to its tile (the nearest pixel of the grab's middle 4:3,
// the screen's), left to right, top to bottom.
bool WriteSheet() {
    const auto& grabs = sheet::Grabs();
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
    // Privacy opens a page of the service's site in the system's browser, not in the game.
    index << "privacy page the game asked the browser to open: "
          << (gOnline.privacyPage.empty() ? "(none)" : gOnline.privacyPage) << "\n";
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
    // The island's clock four times faster than real time (a setting for tests, which the game
    // logs), unless the environment names a pace: an alert or a tutorial window comes at the
    // world's next tick, and the sheet judges nothing of how far the world has gone.
    setenv(kWorldTickScaleVariable, e2e::kTickScaleText, 0);
    testing_support::FakeHiscoreService service(kServiceKey);
    service.AnswerText(200, ServiceTable());
    port::control::SetModulePath(MakeGameFolder(service.Url()));
    port::control::SetInstanceLockFolder(gRunFolder);
    port::control::SetLinkLauncher([](const std::vector<std::string>& command) {
        gOnline.privacyPage = command.empty() ? std::string() : command.back();
        return true;
    });
    gExpect = std::make_unique<e2e::LayoutExpect>(fs::path(gProgram).parent_path().string(),
                                                  DEJAVU_SANS);
    testing_support::BoxAnswerer boxes;
    char* arguments[] = {argv[0], nullptr};
    const int status = RunProgram(1, arguments, &SheetMain);
    const bool written = WriteSheet();
    port::control::SetLinkLauncher(nullptr);
    std::printf("the privacy page the game asked the system to open: %s\n",
                gOnline.privacyPage.c_str());
    std::printf("%s every step ran; %s the sheet of %zu grabs: %s/contact-sheet.png\n",
                gOutcome.finished ? "ok" : "FAIL", written ? "ok" : "FAIL",
                sheet::Grabs().size(), gRunFolder.c_str());
    return status == 0 && gOutcome.finished && written ? 0 : 1;
}
