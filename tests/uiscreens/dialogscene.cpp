// "dialog": the greeting dialog (tests/ui/dialog) played end to end as a player would. The
// framework's main routine runs the game's main function on the SDL backend, from a program folder
// of the scene's own that holds the dialog's game, with data folders of its own and "--multiple",
// as the platform demo runs. A driver thread with an X session of its own grabs the window until
// the panel shows with ink in the title and on OK's label, watches the empty field's caret blink,
// types "Ada" through XTest, presses the pointer on OK and waits for the pressed picture, then
// releases it. The program must end by itself with "hello returned Ada" in its log and exit 0.
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "dialogscene.h"
#include "foundation/prefs/prefs.h"
#include "ink.h"
#include "online/onlineservices.h"
#include "patience.h"
#include "platform/frameworkmain.h"
#include "platform/platform.h"
#include "port/startup.h"
#include "port/system/control.h"
#include "port/system/showcommand.h"
#include "scenedriver.h"
#include "screens/gamemain.h"
#include "screensgame.h"
#include "support/tempdir.h"
#include "support/xsession.h"
#include "ui/dialog/dialogfolder.h"

namespace uiscreens {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::ArgbImage;
using testing_support::XSession;
using testing_support::XWindowId;

constexpr char kDialogTitle[] = "Umbrava greeting dialog";
// How long the window and each picture may take to show.
constexpr auto kDialogWait = Patience(std::chrono::seconds(10));
constexpr auto kPoll = std::chrono::milliseconds(50);
// The caret's phases are looked for among grabs this far apart, at most this many.
constexpr auto kBlinkEvery = std::chrono::milliseconds(200);
constexpr int kDialogMaxBlinkGrabs = 10;
// A channel may differ this much from a picture's colour.
constexpr int kDialogTolerance = 8;

constexpr int kPanelLeft = dialogtest::kPanelLeft;
constexpr int kPanelTop = dialogtest::kPanelTop;
constexpr Box kPanelBox = {kPanelLeft, kPanelTop, kPanelLeft + dialogtest::kPanelWidth,
                           kPanelTop + dialogtest::kPanelHeight};
constexpr Box kTitleBox = {kPanelLeft, kPanelTop + dialogtest::kTitleTop,
                           kPanelLeft + dialogtest::kPanelWidth,
                           kPanelTop + dialogtest::kTitleBottom};
constexpr Box kFieldBox = {kPanelLeft + dialogtest::kFieldLeft, kPanelTop + dialogtest::kFieldTop,
                           kPanelLeft + dialogtest::kFieldRight,
                           kPanelTop + dialogtest::kFieldBottom};
constexpr Box kOkBox = {kPanelLeft + dialogtest::kOkLeft, kPanelTop + dialogtest::kButtonTop,
                        kPanelLeft + dialogtest::kOkLeft + dialogtest::kButtonWidth,
                        kPanelTop + dialogtest::kButtonTop + dialogtest::kButtonHeight};

bool DialogNear(uint32_t argb, uint32_t rgb) {
    for (int shift : {16, 8, 0}) {
        int have = static_cast<int>((argb >> shift) & 0xFF);
        int want = static_cast<int>((rgb >> shift) & 0xFF);
        if (std::abs(have - want) > kDialogTolerance) return false;
    }
    return true;
}

// A few points of the box well inside it and away from its text show the colour.
bool Shows(const ArgbImage& image, const Box& box, uint32_t rgb) {
    if (box.right > image.width || box.bottom > image.height) return false;
    const int points[][2] = {{box.left + 3, box.top + 3},
                             {box.right - 4, box.top + 3},
                             {box.left + 3, box.bottom - 4},
                             {box.right - 4, box.bottom - 4}};
    for (const auto& point : points) {
        if (!DialogNear(image.At(point[0], point[1]), rgb)) return false;
    }
    return true;
}

// The driver's run: what failed and the grabs worth keeping.
class Driver : public SceneDriver {
public:
    explicit Driver(std::string title) : mTitle(std::move(title)) {
        Start([this] { Drive(); });
    }

private:
    void Keep(const ArgbImage& image, const std::string& name) {
        std::string path = RunFolder() + "dialog" + name + ".png";
        if (!testing_support::WriteArgbPng(image, path)) Fail("could not write " + path);
        std::printf("grab: %s\n", path.c_str());
    }
    // Grabs until the check passes or the time is up; the last grab.
    template <class Check>
    ArgbImage GrabUntil(XSession& x, XWindowId window, Check check) {
        ArgbImage image;
        auto end = Clock::now() + kDialogWait;
        while (Clock::now() < end) {
            image = x.Grab(window);
            if (!image.pixels.empty() && check(image)) return image;
            std::this_thread::sleep_for(kPoll);
        }
        return image;
    }

    void Drive() {
        XSession x;
        if (!x.Connected()) {
            Fail("no X server: " + x.WhyNot());
            return;
        }
        if (Steps(x)) return;
        // Something failed: the dialog is cancelled so that the program ends.
        x.Tap(XK_Escape);
        WaitForTheEnd();
    }

    // The player's steps; false when one failed.
    bool Steps(XSession& x) {
        XWindowId window = 0;
        auto end = Clock::now() + kDialogWait;
        while ((window = x.FindWindow(mTitle)) == 0 && Clock::now() < end)
            std::this_thread::sleep_for(kPoll);
        int left = 0, top = 0, width = 0, height = 0;
        if (window == 0 || !x.Geometry(window, &left, &top, &width, &height)) {
            Fail("the window \"" + mTitle + "\" is not on the X server");
            return false;
        }

        // The dialog as it opens.
        ArgbImage shown = GrabUntil(x, window, [](const ArgbImage& image) {
            return Shows(image, kPanelBox, dialogtest::kPanel) &&
                   Shows(image, kOkBox, dialogtest::kButton) &&
                   InkIn(image, kTitleBox, dialogtest::kPanel) > 0 &&
                   InkIn(image, kOkBox, dialogtest::kButton) > 0;
        });
        Keep(shown, "");
        if (shown.pixels.empty() || !Shows(shown, kPanelBox, dialogtest::kPanel)) {
            Fail("the panel does not show in its centred rectangle");
            return false;
        }
        // Around the panel only the screen's black.
        for (const Box& around :
             {Box{0, 0, dialogtest::kScreenWidth, kPanelBox.top},
              Box{0, kPanelBox.bottom, dialogtest::kScreenWidth, dialogtest::kScreenHeight}}) {
            if (InkIn(shown, around, 0x000000) != 0)
                Fail("the screen around the panel is not black");
        }
        if (InkIn(shown, kTitleBox, dialogtest::kPanel) == 0) Fail("the title has no ink");
        if (InkIn(shown, kOkBox, dialogtest::kButton) == 0) Fail("OK's label has no ink");

        // The empty field's caret, on and off.
        int leastInk = -1;
        int mostInk = -1;
        int grabs = 0;
        while (grabs < kDialogMaxBlinkGrabs && (leastInk != 0 || mostInk <= 0)) {
            ArgbImage image = x.Grab(window);
            if (image.pixels.empty()) break;
            ++grabs;
            int ink = InkIn(image, kFieldBox, dialogtest::kField);
            leastInk = leastInk < 0 ? ink : std::min(leastInk, ink);
            mostInk = std::max(mostInk, ink);
            std::this_thread::sleep_for(kBlinkEvery);
        }
        if (leastInk != 0 || mostInk <= 0) {
            Fail("the caret was not seen in both phases in " + std::to_string(grabs) + " grabs");
        }

        // The keyboard follows the pointer: it goes into the window first.
        x.MovePointer(left + (kFieldBox.left + kFieldBox.right) / 2,
                      top + (kFieldBox.top + kFieldBox.bottom) / 2);
        x.Type("Ada");
        ArgbImage typed = GrabUntil(x, window, [](const ArgbImage& image) {
            return InkIn(image, kFieldBox, dialogtest::kField) > 60;
        });
        Keep(typed, "-typed");

        // OK held down shows its pressed picture.
        x.MovePointer(left + kOkBox.left + 20, top + kOkBox.top + 20);
        std::this_thread::sleep_for(kBlinkEvery);
        x.Button(1, true);
        ArgbImage pressed = GrabUntil(x, window, [](const ArgbImage& image) {
            return Shows(image, kOkBox, dialogtest::kButtonPressed);
        });
        Keep(pressed, "-pressed");
        bool shownPressed = Shows(pressed, kOkBox, dialogtest::kButtonPressed);
        if (!shownPressed) Fail("OK held down does not show its pressed picture");
        x.Button(1, false);
        WaitForTheEnd();
        return Failures().empty();
    }

    void WaitForTheEnd() { SceneDriver::WaitForTheEnd("the dialog"); }

    std::string mTitle;
};

std::unique_ptr<Driver> gDriver;

void DialogGameMain(TPlatform* platform, const char* commandLine) {
    // The title the driver finds the window by (the game's main function sets it again from the
    // dialog's string table); the software cursor would draw into the pictures; the dialog is
    // played in a window, as a player who chose one has it.
    platform->SetWindowTitle(kDialogTitle);
    platform->ShowCursor(false);
    TPrefs(true).SetInt("fullscreen", 0, -1, true);
    gDriver = std::make_unique<Driver>(kDialogTitle);
    GameMain(platform, commandLine);
}

}  // namespace

int RunDialogScene() {
    std::string folder = RunFolder() + "dialog/";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    std::string made =
        dialogtest::MakeDialogAssets(DIALOG_ASSETS, DEFAULT_FONT_FILE, folder + "game/assets");
    if (!made.empty()) {
        std::printf("FAIL %s\n", made.c_str());
        return 1;
    }
    for (const char* data : {"user", "common"}) {
        fs::create_directories(folder + data, ignored);
        setenv(std::string(data) == "user" ? "UMBRAVA_USER_DATA_DIR" : "UMBRAVA_COMMON_DATA_DIR",
               (folder + data).c_str(), 1);
    }
    // The program's own folder is the dialog's game.
    port::control::SetModulePath(folder + "game/ui_screens");
    RegisterOnlineServices();
    if (!port::SelectBackendFromEnvironment("sdl")) return 1;

    FrameworkMain(nullptr, nullptr, "--multiple", SW_SHOWNORMAL, &DialogGameMain, false);

    std::vector<std::string> failed;
    if (gDriver == nullptr) {
        failed.emplace_back("the game's main function did not run");
    } else {
        gDriver->ProgramEnded();
        gDriver->Join();
        failed = gDriver->Failures();
        gDriver.reset();
    }
    std::string log = testing_support::ReadLogBelow(folder + "user");
    if (log.find("hello returned Ada\n") == std::string::npos)
        failed.push_back("the log lacks \"hello returned Ada\":\n" + log);
    if (GameExitStatus() != 0) failed.emplace_back("the game ended with a failure");
    for (const std::string& line : failed)
        std::printf("FAIL %s\n", line.c_str());
    std::printf("scene dialog: %zu check(s) failed\n", failed.size());
    std::fflush(stdout);
    return failed.empty() ? 0 : 1;
}

}  // namespace uiscreens
