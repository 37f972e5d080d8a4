// ui_screens --scene lost-server: the X server going away under a scene's driver thread. A copy
// of the program (--scene lost-server-copy) keeps its driver in a static, as the scenes that play
// the game's main function do; the driver, with an X session of its own, kills the server (an
// Xvfb only, never a desktop's) and asks it one thing more. The X library then ends the process
// from the driver's thread. The copy must end with exit status 1 and its own line saying that the
// connection was lost: neither by the exiting thread joining itself ("Resource deadlock avoided",
// an abort) nor by static objects destroyed under the threads still running (a crash).
#include "lostserverscene.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "scenedriver.h"
#include "support/xsession.h"

namespace uiscreens {
namespace {

// Static, as the scenes' drivers are: the process's exit destroys it.
std::unique_ptr<SceneDriver> gLostServerDriver;

// The name of a process ("Xvfb"); empty when it cannot be read.
std::string ProcessName(int process) {
    std::ifstream file("/proc/" + std::to_string(process) + "/comm");
    std::string name;
    std::getline(file, name);
    return name;
}

}  // namespace

int RunLostServerCopy() {
    gLostServerDriver = std::make_unique<SceneDriver>();
    gLostServerDriver->Start([] {
        testing_support::XSession x;
        if (!x.Connected()) {
            gLostServerDriver->Fail(x.WhyNot());
            gLostServerDriver->ExitFailed();
        }
        const int server = x.ServerProcess();
        if (server <= 0 || ProcessName(server) != "Xvfb") {
            gLostServerDriver->Fail("the X server is no Xvfb of the test's own: it is left alone");
            gLostServerDriver->ExitFailed();
        }
        kill(server, SIGKILL);
        for (;;) {  // the lost connection ends the process
            x.Sync();
            std::this_thread::sleep_for(SceneDriver::kPoll);
        }
    });
    gLostServerDriver->WaitForTheEnd("the X server was killed");
    return 1;
}

int RunLostServerScene() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        std::printf("FAIL the program's own path cannot be read\n");
        return 1;
    }
    const std::string command = "'" + self.string() + "' --scene lost-server-copy 2>&1";
    FILE* copy = popen(command.c_str(), "r");
    if (copy == nullptr) {
        std::printf("FAIL the copy could not start\n");
        return 1;
    }
    std::string output;
    char block[4096];
    for (size_t got; (got = std::fread(block, 1, sizeof block, copy)) > 0;)
        output.append(block, got);
    const int status = pclose(copy);
    std::printf("the copy's output:\n%s", output.c_str());

    int failed = 0;
    auto check = [&failed](bool ok, const char* what) {
        std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
        if (!ok) ++failed;
    };
    check(WIFEXITED(status) && WEXITSTATUS(status) == 1, "the copy exits with status 1");
    check(output.find("FAIL the connection to the X server") != std::string::npos,
          "the copy says that its connection to the X server was lost");
    check(output.find("Resource deadlock") == std::string::npos &&
              output.find("terminate called") == std::string::npos,
          "no thread joins itself on the way out");
    return failed == 0 ? 0 : 1;
}

}  // namespace uiscreens
