// "menus": the game's menus as a player meets them. The framework's main routine runs the game's
// main function on the SDL backend from a program folder of the scene's own: the game's scripts,
// strings, fonts and menu pictures (the game's folder beside the program) with the stand-in game
// screen of tests/screens/menus where the game has none. A task on the main thread publishes, every
// turn, the top dialog and the places of the windows the driver uses; a driver thread with an X
// session of its own plays through XTest and grabs the window:
//   first start: the name dialog; "Ann" typed and OK; the menu greeting Ann (menus-name.png,
//   menus-greeting.png); the pointer on Players, its picture under the pointer
//   (menus-pointer-away.png, then menus-rollover.png); Players, New, "Bob", OK: the player choice with two players
//   (menus-players.png); Close; Options, the effects slider's thumb dragged to a quarter, Done
//   (menus-options.png); Quit, Yes;
//   second start ("--scene menus-again", a new process over the same data folders): the menu
//   greeting Bob, Options with the effects slider where it was left (menus-again-options.png);
//   Done, Quit, Yes.
// "--scene loader" plays the first start from a folder that also holds the built world's
// descriptions and pictures ("xml/", "anim/", the build's precache list among them): the loader
// fills its bar before the menu (loader-1.png, then loader-2.png with the bar wider; the game's
// turns are held while each grab is taken, so the loader cannot finish under it), then the name
// dialog over the menu, "Ann", the greeting (loader-menu.png); New tribe: the island in play
// (loader-play.png); the map button: the map dialog, the whole world shrunk into its rectangle
// (loader-map.png); a click on the map's lower right: the play view there (loader-lowerright.png);
// back; Continue: the loading window's bar over the saved island being brought back
// (loader-loading.png), then the island in play (loader-continued.png); back, Quit, Yes.
// The play screen and the map dialog are the scene's own (tests/uiscreens/loadermap) until the
// game's own screens come.
// Each start must end by itself and with no Lua error in its log.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/prefs/prefs.h"
#include "foundation/task/task.h"
#include "ink.h"
#include "menusscene.h"
#include "online/onlineservices.h"
#include "patience.h"
#include "platform/frameworkmain.h"
#include "platform/platform.h"
#include "port/startup.h"
#include "port/system/control.h"
#include "port/system/showcommand.h"
#include "scenedriver.h"
#include "screens/gamearea.h"
#include "screens/gamemain.h"
#include "screens/loaderwindow.h"
#include "screens/loadingwindow.h"
#include "screens/progressbar.h"
#include "screensgame.h"
#include "simulation/world/world.h"
#include "support/imagewriter.h"
#include "support/tempdir.h"
#include "support/xsession.h"
#include "ui/modalwindow.h"
#include "ui/slider.h"
#include "ui/text.h"
#include "ui/windowmanager.h"

namespace uiscreens {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing_support::ArgbImage;
using testing_support::XSession;
using testing_support::XWindowId;

constexpr char kMenusTitle[] = "Umbrava menus";
constexpr char kGameTitle[] = "Umbrava";
constexpr auto kMenusWait = Patience(std::chrono::seconds(15));
constexpr auto kSettle = std::chrono::milliseconds(300);
// A turn of the game while the loading window works (see TPublisher).
constexpr auto kLoadingTurn = std::chrono::milliseconds(40);
// Where the first start drags the effects slider's thumb: a quarter of the rail.
constexpr float kDraggedValue = 0.25f;
// How near the drag must bring it (the rail takes the pointer's place, the thumb's half aside).
constexpr float kDragTolerance = 0.06f;
// The slider's value comes back from a level in thousandths.
constexpr float kStoredTolerance = 0.0015f;

// The windows the driver looks at.
const char* const kWatched[] = {"nameedit", "ok",       "welcome", "players",        "options",
                                "quit",     "new",      "close",   "button0",        "button1",
                                "button2",  "done",     "yes",     "sfxlevelslider", "error",
                                "newgame",  "continue", "back",    "openmap"};

struct WindowState {
    TRect rect;  // on the screen
    bool shown = false;
    std::string text;
};

// What the main thread publishes each turn.
struct Snapshot {
    std::string top;
    std::map<std::string, WindowState> windows;
    float soundValue = -1;
    // The start-up loader's bar: its value and range, and its place.
    float loaderValue = -1;
    float loaderMax = -1;
    TRect loaderBar;
    // The play screen's camera (its top-left) and the world's state; -1 without a play screen.
    float cameraX = -1;
    float cameraY = -1;
    int worldState = -1;
    // The loading window in the play screen: shown, its bar's value and place.
    bool loadingShown = false;
    float loadingValue = -1;
    TRect loadingBar;
    TRect thumb;
};

std::mutex gSnapshotMutex;
Snapshot gSnapshot;
// Held by the driver while it grabs: the game's turn waits for it, so nothing changes meanwhile.
std::mutex gHoldTurns;

bool ShownInTree(TWindow* window) {
    for (; window != nullptr; window = window->GetParent())
        if ((window->GetFlags() & TWindow::kVisible) == 0) return false;
    return true;
}

class TPublisher : public TTask {
public:
    bool Execute() override {
        { std::lock_guard<std::mutex> hold(gHoldTurns); }
        Snapshot snapshot;
        TWindowManager* manager = TWindowManager::Get();
        TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
        if (top != nullptr) {
            snapshot.top = top->GetName().c_str();
            for (const char* name : kWatched) {
                TWindow* window = top->FindChild(name);
                if (window == nullptr) continue;
                WindowState state;
                state.rect = window->GetScreenRect();
                state.shown = ShownInTree(window);
                if (auto* text = TWindow::CastTo<TText>(window))
                    state.text = text->GetText().c_str();
                snapshot.windows[name] = state;
            }
            if (auto* slider = TWindow::CastTo<TSlider>(top->FindChild("sfxlevelslider"))) {
                snapshot.soundValue = slider->GetValue();
                if (TWindow* thumb = slider->GetFirstChild())
                    snapshot.thumb = thumb->GetScreenRect();
            }
        }
        if (auto* loader = top != nullptr
                               ? TWindow::CastTo<GLoaderWindow>(top->FindChild("loader_window"))
                               : nullptr) {
            if (GProgressBar* bar = loader->GetProgressBar()) {
                snapshot.loaderValue = bar->Value;
                snapshot.loaderMax = bar->MaxValue;
                snapshot.loaderBar = bar->GetScreenRect();
            }
        }
        if (GGameAreaWindow* play = GGameAreaWindow::Current()) {
            const GVRect& camera = play->GetScene().GetViewPort().GetRect();
            snapshot.cameraX = camera.left;
            snapshot.cameraY = camera.top;
            snapshot.worldState = GWorld::Instance().GetPlay().worldState;
            auto* loading = TWindow::CastTo<GLoadingWnd>(play->FindChild("loading"));
            if (loading != nullptr && loading->GetProgressBar() != nullptr) {
                snapshot.loadingShown = ShownInTree(loading);
                snapshot.loadingValue = loading->GetProgressBar()->Value;
                snapshot.loadingBar = loading->GetProgressBar()->GetScreenRect();
            }
        }
        {
            std::lock_guard<std::mutex> lock(gSnapshotMutex);
            gSnapshot = snapshot;
        }
        // A loaded world takes a few turns only: while the loading window works, each turn is
        // made long enough for a frame, so that the driver sees the bar.
        if (snapshot.loadingShown && snapshot.worldState >= 1 && snapshot.worldState <= 2)
            std::this_thread::sleep_for(kLoadingTurn);
        return true;
    }
};

Snapshot Now() {
    std::lock_guard<std::mutex> lock(gSnapshotMutex);
    return gSnapshot;
}

// Pixels of the rectangle (on the screen) that differ from the colour at its top left corner.
int MenusInkIn(const ArgbImage& image, const TRect& rect) {
    if (rect.right > image.width || rect.bottom > image.height || rect.left < 0 || rect.top < 0)
        return 0;
    const uint32_t background = image.At(rect.left + 1, rect.top + 1);
    int ink = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            ink += IsInk(image.At(x, y), background) ? 1 : 0;
    return ink;
}

// Pixels of the rectangle that differ between two grabs, a box of 48 x 48 round its middle (where
// the pointer rests) left out.
int ChangedOutsideMiddle(const ArgbImage& before, const ArgbImage& after, const TRect& rect) {
    if (rect.right > before.width || rect.bottom > before.height || rect.left < 0 ||
        rect.top < 0 || before.width != after.width || before.height != after.height)
        return 0;
    const int middleX = (rect.left + rect.right) / 2, middleY = (rect.top + rect.bottom) / 2;
    int changed = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (std::abs(x - middleX) >= 24 || std::abs(y - middleY) >= 24)
                changed += IsInk(after.At(x, y), before.At(x, y)) ? 1 : 0;
    return changed;
}

class MenusDriver : public SceneDriver {
public:
    MenusDriver(std::string grabPrefix, std::function<bool(MenusDriver&)> steps)
        : mGrabPrefix(std::move(grabPrefix)), mSteps(std::move(steps)) {
        Start([this] { Drive(); });
    }

    // Waits until the snapshot passes the check; false (with the failure) when the time is up.
    bool Until(const std::string& what, const std::function<bool(const Snapshot&)>& check) {
        auto end = Clock::now() + kMenusWait;
        while (Clock::now() < end) {
            if (check(Now())) return true;
            std::this_thread::sleep_for(kPoll);
        }
        Fail("waited in vain for " + what + " (top: " + Now().top + ")");
        return false;
    }
    bool OnTop(const std::string& file) {
        if (!Until(file + " on top", [&file](const Snapshot& s) { return s.top == file; }))
            return false;
        std::this_thread::sleep_for(kSettle);
        return true;
    }
    // The pointer to the middle of the window of the name, on the screen.
    bool PointAt(const char* name) {
        const Snapshot now = Now();
        auto it = now.windows.find(name);
        if (it == now.windows.end() || !it->second.shown) {
            Fail(std::string("no window \"") + name + "\" shown on " + now.top);
            return false;
        }
        const TRect& r = it->second.rect;
        mX->MovePointer(mLeft + (r.left + r.right) / 2, mTop + (r.top + r.bottom) / 2);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    }
    bool Click(const char* name) {
        if (!PointAt(name)) return false;
        mX->Button(1, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        mX->Button(1, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return true;
    }
    // A click at a point of the window.
    void ClickAt(int x, int y) {
        mX->MovePointer(mLeft + x, mTop + y);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        mX->Click(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    void TapKey(testing_support::XKeySym key) { mX->Tap(key); }
    bool Type(const char* field, const std::string& text) {
        if (!Click(field)) return false;
        mX->Type(text);
        return Until("\"" + text + "\" in " + field, [field, &text](const Snapshot& s) {
            auto it = s.windows.find(field);
            return it != s.windows.end() && it->second.text == text;
        });
    }
    // Presses the thumb of the effects slider and drags it to the value.
    bool DragSoundSlider(float value) {
        const Snapshot now = Now();
        auto slider = now.windows.find("sfxlevelslider");
        if (slider == now.windows.end()) {
            Fail("no effects slider");
            return false;
        }
        const TRect& rail = slider->second.rect;
        const TRect& thumb = now.thumb;
        const int thumbWidth = thumb.right - thumb.left;
        const int y = mTop + (thumb.top + thumb.bottom) / 2;
        mX->MovePointer(mLeft + (thumb.left + thumb.right) / 2, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        mX->Button(1, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int target =
            rail.left + thumbWidth / 2 +
            static_cast<int>(std::lround(value * (rail.right - rail.left - thumbWidth)));
        const int from = (thumb.left + thumb.right) / 2;
        for (int step = 1; step <= 8; ++step) {
            mX->MovePointer(mLeft + from + (target - from) * step / 8, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        mX->Button(1, false);
        return Until("the effects slider at " + std::to_string(value), [value](const Snapshot& s) {
            return std::fabs(s.soundValue - value) < kDragTolerance;
        });
    }
    // Grabs once things have settled, keeps the grab as <prefix><name>.png and answers it.
    ArgbImage Keep(const std::string& name) {
        std::this_thread::sleep_for(kSettle);
        ArgbImage image = mX->Grab(mWindow);
        const std::string path = RunFolder() + mGrabPrefix + name + ".png";
        if (image.pixels.empty() || !testing_support::WriteArgbPng(image, path))
            Fail("could not grab or write " + path);
        std::printf("grab: %s\n", path.c_str());
        return image;
    }
    // Keep with the game's turns held: the grab shows the state the snapshot was taken in, give
    // or take the frame not yet drawn.
    ArgbImage KeepHeld(const std::string& name) {
        std::lock_guard<std::mutex> hold(gHoldTurns);
        return Keep(name);
    }
    bool Expect(bool condition, const std::string& what) {
        if (!condition) Fail(what);
        return condition;
    }

private:
    void Drive() {
        XSession x;
        if (!x.Connected()) {
            Fail("no X server: " + x.WhyNot());
            return;
        }
        mX = &x;
        auto end = Clock::now() + kMenusWait;
        // The scene's title until the game's main function gives the window the game's own.
        while ((mWindow = x.FindWindow(kMenusTitle)) == 0 &&
               (mWindow = x.FindWindow(kGameTitle)) == 0 && Clock::now() < end)
            std::this_thread::sleep_for(kPoll);
        int width = 0, height = 0;
        if (mWindow == 0 || !x.Geometry(mWindow, &mLeft, &mTop, &width, &height)) {
            Fail(std::string("the window \"") + kMenusTitle + "\" is not on the X server");
        } else if (mSteps(*this)) {
            mX = nullptr;
            WaitForTheEnd("Quit");
            return;
        }
        mX = nullptr;
        // Something failed: nothing else ends the program.
        ExitFailed();
    }

    std::string mGrabPrefix;
    std::function<bool(MenusDriver&)> mSteps;
    XSession* mX = nullptr;
    XWindowId mWindow = 0;
    int mLeft = 0;
    int mTop = 0;
};

std::unique_ptr<MenusDriver> gMenusDriver;
std::function<bool(MenusDriver&)> gSteps;
std::string gGrabPrefix;

std::string SceneFolder() {
    return RunFolder() + "menus/";
}

// A player's first greeting, with no game yet, welcomes; every later one welcomes back.
bool Greets(MenusDriver& d, const std::string& name, bool first = false) {
    const std::string greeting = (first ? "Welcome, " : "Welcome back, ") + name + "!";
    return d.Until("the greeting of " + name, [&greeting](const Snapshot& s) {
        auto it = s.windows.find("welcome");
        return s.top == "scripts/mainmenu.lua" && it != s.windows.end() && it->second.shown &&
               it->second.text == greeting;
    });
}

bool QuitTheGame(MenusDriver& d) {
    return d.OnTop("scripts/mainmenu.lua") && d.Click("quit") && d.OnTop("quitverify") &&
           d.Click("yes");
}

bool FirstStart(MenusDriver& d) {
    if (!d.OnTop("scripts/entername_v2_v2.lua")) return false;
    if (!d.Type("nameedit", "Ann")) return false;
    const ArgbImage named = d.Keep("-name");
    d.Expect(MenusInkIn(named, Now().windows["nameedit"].rect) > 40,
             "no letters in the name field");
    if (!d.Click("ok") || !Greets(d, "Ann", true)) return false;
    const ArgbImage greeting = d.Keep("-greeting");
    d.Expect(MenusInkIn(greeting, Now().windows["welcome"].rect) > 100, "the greeting has no ink");
    // The pointer resting on a menu button shows the button's own picture under the pointer (a
    // gold ring round its face) in place of its normal one, against a grab with the pointer off
    // the buttons (on the greeting).
    if (!d.PointAt("welcome")) return false;
    const ArgbImage away = d.Keep("-pointer-away");
    if (!d.PointAt("players")) return false;
    const ArgbImage rollover = d.Keep("-rollover");
    const int changed = ChangedOutsideMiddle(away, rollover, Now().windows["players"].rect);
    d.Expect(changed > 300, "the button under the pointer changed only " + std::to_string(changed) +
                                " pixels");

    if (!d.Click("players") || !d.OnTop("scripts/chooseplayer.lua") || !d.Click("new") ||
        !d.OnTop("scripts/entername_v2_v2.lua") || !d.Type("nameedit", "Bob") || !d.Click("ok"))
        return false;
    if (!d.Until("two players listed", [](const Snapshot& s) {
            return s.top == "scripts/chooseplayer.lua" && s.windows.count("button2") != 0 &&
                   s.windows.at("button0").shown && s.windows.at("button1").shown &&
                   !s.windows.at("button2").shown;
        }))
        return false;
    const ArgbImage players = d.Keep("-players");
    for (const char* button : {"button0", "button1"})
        d.Expect(MenusInkIn(players, Now().windows[button].rect) > 40,
                 std::string(button) + " shows nothing");
    if (!d.Click("close") || !Greets(d, "Bob", true)) return false;

    if (!d.Click("options") || !d.OnTop("scripts/options.lua")) return false;
    if (!d.DragSoundSlider(kDraggedValue)) return false;
    d.Keep("-options");
    // For the second start: where the slider was left.
    const std::string left = std::to_string(Now().soundValue);
    d.Expect(testing_support::WriteFileBytes(SceneFolder() + "slider.txt", left),
             "could not note the slider's value");
    if (!d.Click("done")) return false;
    return QuitTheGame(d);
}

// The scene's play view and map dialog (tests/uiscreens/loadermap): the play area over the window
// above the buttons, and the map's rectangle, 600 x 450 at (100, 75).
constexpr TRect kPlayRect{0, 0, 800, 500};
constexpr TRect kMapRect{100, 75, 700, 525};
constexpr TRect kBesideMapRect{0, 75, 90, 525};

// How many different colours the rectangle of the grab holds (a world drawn holds many; an empty
// area a few).
int Colours(const ArgbImage& image, const TRect& rect) {
    if (rect.left < 0 || rect.top < 0 || rect.right > image.width || rect.bottom > image.height)
        return 0;
    std::vector<uint32_t> seen;
    for (int y = rect.top; y < rect.bottom; y += 2)
        for (int x = rect.left; x < rect.right; x += 2)
            seen.push_back(image.At(x, y) & 0xFFFFFFu);
    std::sort(seen.begin(), seen.end());
    return static_cast<int>(std::unique(seen.begin(), seen.end()) - seen.begin());
}

// Pixels of the bar's middle row unlike its right end's (an empty bar's background there).
int FillWidth(const ArgbImage& image, const TRect& bar) {
    const int y = (bar.top + bar.bottom) / 2;
    if (bar.left < 0 || bar.right > image.width || y < 0 || y >= image.height || bar.right < 12)
        return -1;
    const uint32_t empty = image.At(bar.right - 12, y);
    int filled = 0;
    for (int x = bar.left; x < bar.right; ++x)
        filled += IsInk(image.At(x, y), empty) ? 1 : 0;
    return filled;
}

bool LoaderStart(MenusDriver& d) {
    // The loader's first value, and then one a quarter of the list further on.
    float first = 0;
    if (!d.Until("the loader's bar under way", [&first](const Snapshot& s) {
            first = s.loaderValue;
            return s.top == "loader" && s.loaderValue >= 1 && s.loaderMax > 8;
        }))
        return false;
    const Snapshot before = Now();
    const ArgbImage one = d.KeepHeld("-1");
    const float step = before.loaderMax / 4;
    if (!d.Until("the loader's bar a quarter further", [&](const Snapshot& s) {
            return s.top == "loader" && s.loaderValue >= first + step;
        }))
        return false;
    const Snapshot after = Now();
    const ArgbImage two = d.KeepHeld("-2");
    const int width1 = FillWidth(one, before.loaderBar);
    const int width2 = FillWidth(two, after.loaderBar);
    std::printf("loader: %.0f then %.0f of %.0f; fill %d then %d pixels\n", before.loaderValue,
                after.loaderValue, after.loaderMax, width1, width2);
    d.Expect(width1 > 0, "the first grab shows no fill");
    d.Expect(width2 > width1 + 20, "the bar is not wider in the second grab");
    if (!d.OnTop("scripts/entername_v2_v2.lua")) return false;
    if (!d.Type("nameedit", "Ann") || !d.Click("ok") || !Greets(d, "Ann", true)) return false;
    d.Keep("-menu");

    if (!d.Click("newgame") || !d.Until("the new island in play", [](const Snapshot& s) {
            return s.top == "scripts/game.lua" && s.worldState >= 3;
        }))
        return false;
    const ArgbImage play = d.Keep("-play");
    d.Expect(Colours(play, kPlayRect) > 200, "the play view shows little of the world");
    // The map button: the play screen keeps Z for itself, and a new island's map is off until
    // the tutorial gives it.
    if (!d.Click("openmap") || !d.OnTop("map")) return false;
    const ArgbImage map = d.Keep("-map");
    const int mapColours = Colours(map, kMapRect);
    d.Expect(mapColours > 200, "the map holds little of the world");
    d.Expect(Colours(map, kBesideMapRect) < mapColours / 4, "the map's world spills beside it");
    d.ClickAt(kMapRect.right - 30, kMapRect.bottom - 25);
    if (!d.Until("the play view at the world's lower right", [](const Snapshot& s) {
            return s.top == "scripts/game.lua" && s.cameraX >= 1500 && s.cameraY >= 1200;
        }))
        return false;
    const ArgbImage lowerRight = d.Keep("-lowerright");
    d.Expect(Colours(lowerRight, kPlayRect) > 200, "the play view shows little there");
    if (!d.Click("back") || !Greets(d, "Ann")) return false;

    // Continued: the saved island brought back behind the loading window's bar.
    if (!d.Click("continue") || !d.Until("the loading window's bar", [](const Snapshot& s) {
            return s.top == "scripts/game.lua" && s.loadingShown && s.worldState >= 1 &&
                   s.worldState <= 2 && s.loadingValue > 0;
        }))
        return false;
    const Snapshot loading = Now();
    const ArgbImage bar = d.KeepHeld("-loading");
    d.Expect(FillWidth(bar, loading.loadingBar) > 0, "the loading window's bar shows no fill");
    if (!d.Until("the continued island in play", [](const Snapshot& s) {
            return s.top == "scripts/game.lua" && s.worldState >= 3 && !s.loadingShown;
        }))
        return false;
    const ArgbImage continued = d.Keep("-continued");
    d.Expect(Colours(continued, kPlayRect) > 200, "the continued game shows little of the world");
    if (!d.Click("back") || !Greets(d, "Ann")) return false;
    return QuitTheGame(d);
}

bool SecondStart(MenusDriver& d) {
    if (!Greets(d, "Bob")) return false;
    if (!d.Click("options") || !d.OnTop("scripts/options.lua")) return false;
    const Snapshot now = Now();
    const float left =
        std::strtof(testing_support::ReadFileBytes(SceneFolder() + "slider.txt").c_str(), nullptr);
    d.Expect(std::fabs(now.soundValue - left) < kStoredTolerance,
             "the effects slider is at " + std::to_string(now.soundValue) + ", not at " +
                 std::to_string(left) + " where it was left");
    const TRect& rail = now.windows.at("sfxlevelslider").rect;
    const int thumbMiddle = (now.thumb.left + now.thumb.right) / 2;
    d.Expect(thumbMiddle < (rail.left + rail.right) / 2,
             "the thumb is not in the rail's left half");
    const ArgbImage options = d.Keep("-options");
    d.Expect(MenusInkIn(options, now.thumb) > 20, "the thumb does not show");
    if (!d.Click("done")) return false;
    return QuitTheGame(d);
}

void MenusGameMain(TPlatform* platform, const char* commandLine) {
    platform->SetWindowTitle(kMenusTitle);
    platform->ShowCursor(false);
    TPrefs(true).SetInt("fullscreen", 0, -1, true);
    platform->AddTask(new TPublisher);
    gMenusDriver = std::make_unique<MenusDriver>(gGrabPrefix, gSteps);
    GameMain(platform, commandLine);
}

// The scene's program folder: the game's scripts, strings, fonts and menu pictures from the game
// folder beside the program, and the test's stand-in game screen where the game has none.
// With world, also the built world's descriptions and pictures (the precache list among them).
std::string MakeGameFolder(const std::string& game, bool world = false) {
    const fs::path source = fs::path(RunFolder()).parent_path().parent_path() / "assets";
    std::error_code error;
    fs::create_directories(game + "/assets", error);
    std::vector<std::string> parts = {"scripts", "fonts", "ui", "strings.xml"};
    if (world) parts.insert(parts.end(), {"xml", "anim"});
    for (const std::string& part : parts) {
        fs::copy(source / part, fs::path(game) / "assets" / part,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
        if (error) return "copying " + (source / part).string() + ": " + error.message();
    }
    for (const auto& entry :
         fs::directory_iterator(fs::path(MENU_TEST_ASSETS) / "scripts", error)) {
        const fs::path target = fs::path(game) / "assets/scripts" / entry.path().filename();
        if (!fs::exists(target)) fs::copy_file(entry.path(), target, error);
    }
    return error ? "copying the stand-in screens: " + error.message() : "";
}

int RunStart(const std::string& folder, const std::string& prefix,
             std::function<bool(MenusDriver&)> steps) {
    std::error_code ignored;
    for (const char* data : {"user", "common"}) {
        fs::create_directories(folder + data, ignored);
        setenv(std::string(data) == "user" ? "UMBRAVA_USER_DATA_DIR" : "UMBRAVA_COMMON_DATA_DIR",
               (folder + data).c_str(), 1);
    }
    port::control::SetModulePath(folder + "game/ui_screens");
    RegisterOnlineServices();
    if (!port::SelectBackendFromEnvironment("sdl")) return 1;
    gSteps = std::move(steps);
    gGrabPrefix = prefix;

    FrameworkMain(nullptr, nullptr, "--multiple", SW_SHOWNORMAL, &MenusGameMain, false);

    std::vector<std::string> failed;
    if (gMenusDriver == nullptr) {
        failed.emplace_back("the game's main function did not run");
    } else {
        gMenusDriver->ProgramEnded();
        gMenusDriver->Join();
        failed = gMenusDriver->Failures();
        gMenusDriver.reset();
    }
    const std::string log = testing_support::ReadLogBelow(folder + "user");
    if (log.find("Lua error") != std::string::npos || log.find("DoModal:") != std::string::npos)
        failed.push_back("the log holds a script error:\n" + log);
    if (GameExitStatus() != 0) failed.emplace_back("the game ended with a failure");
    for (const std::string& line : failed)
        std::printf("FAIL %s\n", line.c_str());
    std::printf("scene %s: %zu check(s) failed\n", prefix.c_str(), failed.size());
    std::fflush(stdout);
    return failed.empty() ? 0 : 1;
}

}  // namespace

int RunMenusScene() {
    const std::string folder = SceneFolder();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    const std::string made = MakeGameFolder(folder + "game");
    if (!made.empty()) {
        std::printf("FAIL %s\n", made.c_str());
        return 1;
    }
    if (RunStart(folder, "menus", FirstStart) != 0) return 1;
    // The second start is a program of its own, as a player's would be.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        std::printf("FAIL the program cannot find itself: %s\n", error.message().c_str());
        return 1;
    }
    const std::string command = "'" + self.string() + "' --scene menus-again";
    const int status = std::system(command.c_str());
    if (status != 0) {
        std::printf("FAIL the second start ended with %d\n", status);
        return 1;
    }
    return 0;
}

int RunMenusAgainScene() {
    return RunStart(SceneFolder(), "menus-again", SecondStart);
}

int RunLoaderScene() {
    const std::string folder = RunFolder() + "loader/";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    const std::string made = MakeGameFolder(folder + "game", true);
    if (!made.empty()) {
        std::printf("FAIL %s\n", made.c_str());
        return 1;
    }
    // The scene's play screen and map dialog over the stand-in game screen.
    std::error_code error;
    fs::copy(fs::path(LOADER_MAP_ASSETS) / "scripts", folder + "game/assets/scripts",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    if (error) {
        std::printf("FAIL copying the scene's screens: %s\n", error.message().c_str());
        return 1;
    }
    return RunStart(folder, "loader", LoaderStart);
}

}  // namespace uiscreens
