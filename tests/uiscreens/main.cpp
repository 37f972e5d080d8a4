// ui_screens --scene NAME: one scene of the window system, drawn by the window manager on the SDL
// backend and checked at named pixels of a grab from the X server (README.md). The grabs go into
// "ui_screens-run/" beside the program, each scene's data folders and log into a folder of the
// scene's name there.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "dialogscene.h"
#include "gamescene.h"
#include "hiscoresscene.h"
#include "lostserverscene.h"
#include "menusscene.h"
#include "online/onlineservices.h"
#include "platform/frameworkmain.h"
#include "port/startup.h"
#include "port/system/showcommand.h"
#include "progressscene.h"
#include "scenes.h"
#include "screensgame.h"
#include "tribehistoryscene.h"
#include "ui/windowsystem.h"

namespace {

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s --scene NAME\nscenes:", program);
    for (const std::string& name : uiscreens::SceneNames())
        std::fprintf(stderr, " %s", name.c_str());
    std::fprintf(stderr, " dialog menus loader hiscores progress game tribehistory lost-server\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--scene") != 0) return Usage(argv[0]);
    if (std::strcmp(argv[2], "dialog") == 0) {
        RegisterWindowSystem();
        return uiscreens::RunDialogScene();
    }
    if (std::strcmp(argv[2], "menus") == 0 || std::strcmp(argv[2], "menus-again") == 0) {
        RegisterWindowSystem();
        return std::strcmp(argv[2], "menus") == 0 ? uiscreens::RunMenusScene()
                                                  : uiscreens::RunMenusAgainScene();
    }
    if (std::strcmp(argv[2], "loader") == 0) {
        RegisterWindowSystem();
        return uiscreens::RunLoaderScene();
    }
    if (std::strcmp(argv[2], "hiscores") == 0) {
        RegisterWindowSystem();
        return uiscreens::RunHiscoresScene();
    }
    if (std::strcmp(argv[2], "progress") == 0) {
        RegisterWindowSystem();
        return uiscreens::RunProgressScene();
    }
    if (std::strcmp(argv[2], "game") == 0) {
        RegisterWindowSystem();
        return uiscreens::RunGameScene();
    }
    if (std::strcmp(argv[2], "tribehistory") == 0) {
        RegisterWindowSystem();
        return uiscreens::RunTribeHistoryScene();
    }
    if (std::strcmp(argv[2], "lost-server") == 0) return uiscreens::RunLostServerScene();
    if (std::strcmp(argv[2], "lost-server-copy") == 0) return uiscreens::RunLostServerCopy();
    const uiscreens::Scene* scene = uiscreens::FindScene(argv[2]);
    if (scene == nullptr) return Usage(argv[0]);

    RegisterOnlineServices();
    RegisterWindowSystem();
    // The choice says itself, in one line, why it refuses.
    if (!port::SelectBackendFromEnvironment("sdl")) return 1;
    // Data folders of the scene's own: scenes run side by side.
    for (const char* folder : {"user", "common"}) {
        std::string path = uiscreens::RunFolder() + scene->name + "/" + folder;
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        setenv(
            std::strcmp(folder, "user") == 0 ? "UMBRAVA_USER_DATA_DIR" : "UMBRAVA_COMMON_DATA_DIR",
            path.c_str(), 1);
    }
    uiscreens::SetScene(scene);
    FrameworkMain(nullptr, nullptr, "--multiple", SW_SHOWNORMAL, &uiscreens::ScreensMain, false);
    return uiscreens::ExitCode();
}
