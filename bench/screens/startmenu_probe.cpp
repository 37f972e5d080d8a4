// startmenu_probe PROGRAM USERFOLDER: umbrava's start on the headless backend, with the program
// folder of PROGRAM and the player's and common data below USERFOLDER, ended as soon as the main
// menu's first frame has been presented (the frame drawn after the turn in which the menu, or the
// name dialog it opens over itself at a first start, came on top). It exits 0 then, 1 when the
// game ended without a menu. The benchmark beside it (startmenu_bench.cpp) times it from the
// outside. A game that shows no menu within kLimit (a folder without the screens' flow) ends it
// with 1. The backend is headless unless UMBRAVA_BACKEND names another (sdl, with DISPLAY set).
//
// With UMBRAVA_PROBE_PHASES set it prints to the standard error where the start's time went: the
// milliseconds (wall, and the process's processor time) from the probe's main to the game's
// entry, to its first turn (the set-up before it), after that turn (the pause it makes), at each
// change of the top modal, and at the menu's frame, with the turns counted.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/task/task.h"
#include "platform/platform.h"
#include "port/system/control.h"
#include "screens/gamemain.h"
#include "screens/programentry.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace {

constexpr auto kLimit = std::chrono::seconds(30);

const std::chrono::steady_clock::time_point gMainStart = std::chrono::steady_clock::now();
bool gPhases = false;

// The process's processor time so far (user and system, all its threads), in milliseconds: on a
// loaded machine the wall time also holds the waits for the core.
double ProcessorMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void Phase(const char* what, long turns) {
    if (!gPhases) return;
    const std::chrono::duration<double, std::milli> since =
        std::chrono::steady_clock::now() - gMainStart;
    std::fprintf(stderr, "%8.1f ms  %8.1f ms cpu  turn %5ld  %s\n", since.count(),
                 ProcessorMilliseconds(), turns, what);
}

// Watches the top modal every turn; once the menu is there, waits for the window manager to have
// drawn and presented a frame after that turn (frames are paced, so the next turn need not draw
// one), then ends the process.
class TMenuWatch : public TTask {
public:
    bool Execute() override {
        ++mTurns;
        if (mTurns == 1) Phase("first pass of the tasks (after the first turn's pause)", mTurns);
        TWindowManager* manager = TWindowManager::Get();
        if (mSeen && manager != nullptr && manager->GetFramesDrawn() > mFramesWhenSeen) {
            Phase("the menu's frame presented", mTurns);
            std::_Exit(0);
        }
        if (std::chrono::steady_clock::now() - mStart > kLimit) std::_Exit(1);
        if (mSeen) return true;
        TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
        const char* name = top != nullptr ? top->GetName().c_str() : "";
        if (gPhases && mTop != name) {
            mTop = name;
            Phase(("top modal: " + mTop).c_str(), mTurns);
        }
        mSeen = std::strcmp(name, "scripts/mainmenu.lua") == 0 ||
                std::strcmp(name, "scripts/entername_v2_v2.lua") == 0;
        if (mSeen) mFramesWhenSeen = manager->GetFramesDrawn();
        return true;
    }

private:
    const std::chrono::steady_clock::time_point mStart = std::chrono::steady_clock::now();
    bool mSeen = false;
    uint64_t mFramesWhenSeen = 0;
    long mTurns = 0;
    std::string mTop = "-";
};

void ProbeMain(TPlatform* platform, const char* commandLine) {
    Phase("the game's entry (the platform made)", 0);
    platform->AddTask(new TMenuWatch);
    GameMainGuarded(platform, commandLine);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    gPhases = std::getenv("UMBRAVA_PROBE_PHASES") != nullptr;
    Phase("main", 0);
    const std::string user = std::string(argv[2]) + "/user";
    const std::string common = std::string(argv[2]) + "/common";
    setenv("UMBRAVA_USER_DATA_DIR", user.c_str(), 1);
    setenv("UMBRAVA_COMMON_DATA_DIR", common.c_str(), 1);
    // Headless unless the caller names a backend (sdl, under an X server).
    setenv("UMBRAVA_BACKEND", "headless", 0);
    port::control::SetModulePath(argv[1]);
    char* arguments[] = {argv[0], nullptr};
    RunProgram(1, arguments, &ProbeMain);
    return 1;
}
