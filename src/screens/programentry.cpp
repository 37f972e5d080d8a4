/*
 * Runs the program: a lone crash-prompt argument leads only to the crash prompt; otherwise it
 * installs the service and window-system hooks, stores the identity, picks the backend, joins the
 * arguments into a command line and runs the framework.
 */
#include "screens/programentry.h"

#include <cstring>
#include <string>
#include <vector>

#include "online/onlineservices.h"
#include "platform/commandline.h"
#include "port/startup.h"
#include "port/system/crashreport.h"
#include "port/system/showcommand.h"
#include "screens/crashguard.h"
#include "screens/gamemain.h"
#include "screens/identity.h"
#include "ui/windowsystem.h"

int RunProgram(int argc, char** argv, GameMainFunction gameMain) {
    port::UseProgramHeap();
    // Checked before anything is registered, so the prompt runs with none of the game's hooks
    // installed.
    if (argc == 2 && std::strcmp(argv[1], port::kCrashPromptOption) == 0) return RunCrashPrompt();
    // The layers below reach the online services and the window system through hooks installed
    // here, first of all.
    RegisterOnlineServices();
    RegisterWindowSystem();
    StoreIdentitySettings();
    if (!port::SelectBackendFromEnvironment("sdl")) {
        return 1;
    }
    // The program's own name is skipped; with argc 0 the start and end are the same pointer and
    // the vector is empty.
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::string commandLine = commandline::JoinArguments(arguments);
    FrameworkMain(nullptr, nullptr, commandLine.c_str(), SW_SHOWNORMAL, gameMain, false);
    return GameExitStatus();
}
