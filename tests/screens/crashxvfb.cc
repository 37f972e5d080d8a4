// The crash question on the real desktop (run under Xvfb by CTest): a child dies of a null write
// under the crash guard on the sdl backend; the question comes up as an X window titled "Error",
// is answered "No" through XTEST, and the child writes the normal report and exits 1.
// The file is a .cc so that the screens test program, which takes every .cpp here, leaves it out.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "port/system/crashreport.h"
#include "screens/crashguard.h"
#include "support/tempdir.h"
#include "support/xsession.h"

namespace {

using testing_support::XSession;
using testing_support::XWindowId;

int gFailures = 0;

void Expect(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++gFailures;
}

[[gnu::noinline]] volatile int* NullPointer() {
    static volatile int* volatile pointer = nullptr;
    return pointer;
}

[[noreturn]] void DieUnderTheGuard(const std::string& folder) {
    setenv("UMBRAVA_BACKEND", "sdl", 1);
    unsetenv("UMBRAVA_MESSAGE_BOXES");
    port::control::SetCrashPromptProgram(UMBRAVA_PROGRAM);
    if (chdir(folder.c_str()) != 0) _exit(3);
    LoadDumpWriter();
    RunUnderCrashGuard([] { *NullPointer() = 1; });
    _exit(2);
}

// The middle one of the box's three buttons ("No"): the buttons stand in one row at the bottom,
// centred, so the middle one lies on the middle column, above the box's bottom margin. The
// first pixel from the bottom of that column that differs from the margin is the button's edge.
bool ClickNo(XSession& x, XWindowId box) {
    int left = 0, top = 0, width = 0, height = 0;
    if (!x.Geometry(box, &left, &top, &width, &height)) return false;
    testing_support::ArgbImage image = x.Grab(box);
    if (image.width != width || image.height != height || height < 4) return false;
    const int column = width / 2;
    const uint32_t margin = image.At(column, height - 1);
    int edge = height - 1;
    while (edge > 0 && image.At(column, edge) == margin)
        --edge;
    if (edge <= 0) return false;
    x.MovePointer(left + column, top + edge - 4);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    x.Click(1);
    return true;
}

}  // namespace

int main() {
    XSession x;
    if (!x.Connected()) {
        std::printf("FAIL no X server: %s\n", x.WhyNot().c_str());
        return 1;
    }
    testing_support::TempDir folder;
    const pid_t child = fork();
    if (child == 0) DieUnderTheGuard(folder.Path());
    XWindowId box = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (box == 0 && std::chrono::steady_clock::now() < end) {
        box = x.FindWindow("Error");
        if (box == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Expect(box != 0, "the question appears as an X window titled \"Error\"");
    if (box != 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        Expect(ClickNo(x, box), "the middle button (\"No\") is found and clicked");
    }
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    Expect(ended && WIFEXITED(status) && WEXITSTATUS(status) == 1, "the dying copy exits 1");
    const std::string report = testing_support::ReadFileBytes(folder.File("crash.mdmp"));
    Expect(report.find("Signal: SIGSEGV") != std::string::npos, "the report names SIGSEGV");
    Expect(!report.empty() && report.find("Memory map:") == std::string::npos,
           "\"No\" writes the normal report, without the memory map");
    return gFailures == 0 ? 0 : 1;
}
