// A second start of the game on the real desktop (run under Xvfb by CTest): the first copy shows
// its window, a plain X window of the test's covers it, and a second copy started meanwhile exits
// 0 at once, after which the first copy's window is in front again: a grab of the screen over it
// shows no more of the cover; SIGTERM then ends the first copy by itself, with 0. Both copies are
// the real program on the sdl backend, in folders of the test's own (its lock and its knock in a
// runtime folder of their own).
// The file is a .cc so that the start-up test program, which takes every .cpp here, leaves it out.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/tempdir.h"
#include "support/xsession.h"

namespace {

using testing_support::ArgbImage;
using testing_support::XSession;
using testing_support::XWindowId;

constexpr uint32_t kCover = 0xFF2020;
constexpr char kTitle[] = "Umbrava";

int gFailures = 0;

void Expect(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++gFailures;
}

pid_t Start() {
    const pid_t child = fork();
    if (child == 0) {
        execl(UMBRAVA_PROGRAM, UMBRAVA_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// Waits for the child's end for at most the time given; -1 when it has not ended.
int WaitExit(pid_t child, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// The share of the screen's pixels over the rectangle that show the cover's colour.
double CoveredShare(const XSession& x, int left, int top, int width, int height) {
    const ArgbImage screen = x.Grab(x.Root());
    int covered = 0, all = 0;
    for (int y = std::max(top, 0); y < std::min(top + height, screen.height); y += 4) {
        for (int px = std::max(left, 0); px < std::min(left + width, screen.width); px += 4) {
            ++all;
            if ((screen.At(px, y) & 0xFFFFFF) == kCover) ++covered;
        }
    }
    return all > 0 ? static_cast<double>(covered) / all : 0.0;
}

template <typename Condition>
bool WaitUntil(std::chrono::seconds limit, Condition condition) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return condition();
}

}  // namespace

int main() {
    XSession x;
    if (!x.Connected()) {
        std::printf("FAIL no X server: %s\n", x.WhyNot().c_str());
        return 1;
    }
    testing_support::TempDir folder;
    for (const char* sub : {"run", "data"})
        std::filesystem::create_directories(folder.File(sub));
    setenv("HOME", folder.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", folder.File("data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", folder.File("run").c_str(), 1);
    setenv("UMBRAVA_BACKEND", "sdl", 1);

    const pid_t first = Start();
    XWindowId window = 0;
    int left = 0, top = 0, width = 0, height = 0;
    Expect(WaitUntil(std::chrono::seconds(60),
                     [&] {
                         window = x.FindWindow(kTitle);
                         return window != 0 && x.Geometry(window, &left, &top, &width, &height) &&
                                width > 100 && height > 100;
                     }),
           "the first copy shows its window");
    if (window != 0) {
        // Time for the first frames, so that the window shows the game rather than nothing.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        x.MakeWindow(left - 10, top - 10, width + 20, height + 20, kCover);
        x.Sync();
        Expect(WaitUntil(std::chrono::seconds(10),
                         [&] { return CoveredShare(x, left, top, width, height) > 0.99; }),
               "a window of the test's covers it");

        const pid_t second = Start();
        Expect(WaitExit(second, std::chrono::seconds(30)) == 0, "the second copy exits 0");
        Expect(WaitUntil(std::chrono::seconds(10),
                         [&] { return CoveredShare(x, left, top, width, height) < 0.01; }),
               "the first copy's window is in front of the cover again");
        testing_support::WriteArgbPng(x.Grab(x.Root()), folder.File("front.png"));
    }
    Expect(WaitExit(first, std::chrono::seconds(0)) == -1, "the first copy still runs");
    // SIGTERM, as a session's end or kill sends it: no quit question holds the program up (no
    // game runs, so nothing is saved), it ends by itself with 0. One that does not is stopped
    // outright.
    kill(first, SIGTERM);
    const int ended = WaitExit(first, std::chrono::seconds(30));
    Expect(ended == 0, "the first copy ends with 0 on SIGTERM (" + std::to_string(ended) + ")");
    if (ended == -1) {
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
    }
    return gFailures == 0 ? 0 : 1;
}
