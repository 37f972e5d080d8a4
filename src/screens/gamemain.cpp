#include "screens/gamemain.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/file/assetfolder.h"
#include "foundation/file/file.h"
#include "foundation/log.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
#include "ui/screen.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace {

constexpr char kMainLoopScript[] = "scripts/mainloop.lua";
// The screen the main loop script's dialogs are shown on, in a window.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

int gExitStatus = 0;

// The program reads its data from "assets" in the working folder, which the framework has made
// the program's own folder. Without it nothing can run; a player sees why on the terminal, and a
// report sees it in the log.
bool FoundGameData() {
    if (HasAssetFolder()) return true;
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    const str line =
        str::Format("No game data: there is no folder \"assets\" in %s; the game cannot start.",
                    error ? "the working folder" : folder.c_str());
    LogPrintf("%s", line.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
    return false;
}

// Every event of the platform to the window manager, until the platform says the program ends.
void RunMainLoop(TPlatform* platform, TWindowManager* manager) {
    TPlatformEvent event;
    do {
        platform->GetEvent(event);
        manager->HandleEvent(event);
    } while (event.type != kEventQuit);
}

}  // namespace

void GameMain(TPlatform* platform, const char* /*commandLine*/) {
    gExitStatus = 0;
    if (!FoundGameData()) {
        gExitStatus = 1;
        return;
    }
    TWindowManager* manager = TWindowManager::Get();
    TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
    if (script == nullptr || !FileExists(kMainLoopScript)) {
        LogPrintf("The main loop script %s did not run; the game ends.", kMainLoopScript);
        return;
    }
    platform->SetupScreen(kScreenWidth, kScreenHeight, false);
    // Nothing draws a game below the dialogs: the screen clears to opaque black every frame, so
    // that a dialog shown from the first frame on stands on black, not on what the display held.
    if (TScreen* screen = manager->GetScreen()) {
        screen->SetClearColor(TVec4{0.0f, 0.0f, 0.0f, 1.0f});
        screen->SetAlwaysClear(true);
    }
    if (!script->RunScript(kMainLoopScript)) {
        LogPrintf("The main loop script %s failed to load or run; the game ends with a failure.",
                  kMainLoopScript);
        gExitStatus = 1;
        return;
    }
    RunMainLoop(platform, manager);
}

int GameExitStatus() {
    return gExitStatus;
}
