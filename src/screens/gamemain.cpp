#include "screens/gamemain.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/file/assetfolder.h"
#include "foundation/file/file.h"
#include "foundation/log.h"
#include "foundation/prefs/stringtable.h"
#include "gamesound/musicmanager.h"
#include "gamesound/soundeffects.h"
#include "gamesound/soundscheme.h"
#include "gv/gvfactory.h"
#include "platform/draw/renderer.h"
#include "platform/platform.h"
#include "platform/texture/texture.h"
#include "screens/cppprintf.h"
#include "screens/crashguard.h"
#include "screens/gamesettings.h"
#include "screens/mainloop.h"
#include "screens/scriptaccess.h"
#include "screens/windowtypes.h"
#include "screens/worldhooks.h"
#include "ui/screen.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace {

constexpr char kMainLoopScript[] = "scripts/mainloop.lua";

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

void SetWindowTitle(TPlatform& platform) {
    TStringTable* strings = platform.GetStringTable();
    platform.SetWindowTitle(strings != nullptr
                                ? strings->GetString("windowtitle", "", "", "", "", "")
                                : str("windowtitle"));
}

void StopAudio() {
    GMusicManager::Get().StopMusic();
    GSoundEffects::Get().StopAll();
    GSoundScheme::Get().StopAll();
}

void RunMainLoopScript(TWindowScript* script) {
    if (script == nullptr || !FileExists(kMainLoopScript)) {
        LogPrintf("The main loop script %s did not run; the game waits for the quit.",
                  kMainLoopScript);
        return;
    }
    if (!script->RunScript(kMainLoopScript)) {
        LogPrintf(
            "The main loop script %s failed to load or run; the game goes on and ends with a "
            "failure.",
            kMainLoopScript);
        gExitStatus = 1;
    }
}

}  // namespace

void GameMain(TPlatform* platform, const char* /*commandLine*/) {
    gExitStatus = 0;
    if (platform == nullptr) return;
    if (!FoundGameData()) {
        gExitStatus = 1;
        return;
    }
    TRenderer::GetInstance()->SetOption("new_subtractive", "1");
    SetWindowTitle(*platform);
    GGameSettings::Create();
    GGameSettings* settings = GGameSettings::Get();
    settings->InitDisplay();
    // Until a game draws below them, the screens stand on opaque black, cleared every frame, not
    // on what the display held.
    if (TWindowManager* windows = platform->GetWindowManager()) {
        if (TScreen* screen = windows->GetScreen()) {
            screen->SetClearColor(TVec4{0.0f, 0.0f, 0.0f, 1.0f});
            screen->SetAlwaysClear(true);
        }
    }
    platform->SetMouseMode(0);
    platform->SetCursorImage(TTexture::GetCursorTexture("cursor/cursor"), 1, 1, false);
    TWindowManager* manager = platform->GetWindowManager();
    TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
    if (manager != nullptr) RegisterGameWindowTypes(*manager);
    // A plain native function: the binding templates take a fixed list of arguments.
    SetPlainGlobal(script, "CPP_Printf", &CPP_Printf);
    TPlatform::SetConfig("texturememorymax", "300000000");
    StopAudio();

    LendGameToWorld(platform->GetStringTable(), settings->prefs.get(), script);
    RunMainLoopScript(script);
    RunEventLoop(*platform);
    TakeGameFromWorld();
    GVFactory::Instance().ReleaseAll();
    GGameSettings::Destroy();
}

void GameMainGuarded(TPlatform* platform, const char* commandLine) {
    LoadDumpWriter();
    RunUnderCrashGuard([platform, commandLine] { GameMain(platform, commandLine); });
}

int GameExitStatus() {
    return gExitStatus;
}
