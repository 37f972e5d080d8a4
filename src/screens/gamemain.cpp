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
#include "port/window/messagebox.h"
#include "screens/cppprintf.h"
#include "screens/crashguard.h"
#include "screens/gamesettings.h"
#include "screens/mainloop.h"
#include "screens/scriptaccess.h"
#include "screens/windowtypes.h"
#include "screens/worldhooks.h"
#include "script/luabinding.h"
#include "ui/screen.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace {

constexpr char kMainLoopScript[] = "scripts/mainloop.lua";

int gExitStatus = 0;
bool gScriptFailureTold = false;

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

// A script the game cannot start without failed: one log line, a box that names the file and
// the log (which holds the script layer's reason), and the game ends with a failure. Told once:
// a second failure on the way out adds nothing the player needs.
void TellStartupScriptFailure(const str& file) {
    gExitStatus = 1;
    if (gScriptFailureTold) return;
    gScriptFailureTold = true;
    const str log = GetLogPath();
    LogPrintf("The script %s failed to load or run; the game cannot go on and ends.",
              file.c_str());
    const str text = str::Format(
        "The game cannot start: its script \"%s\" failed to load or run.\n\nThe log file says "
        "why:\n%s",
        file.c_str(), log.Length() != 0 ? log.c_str() : "(no log file)");
    MessageBoxA(nullptr, text.c_str(), "Umbrava", MB_OK | MB_ICONERROR);
}

// For the screens' flow: a screen it cannot do without (the loader, the main menu) failed.
void EndWithScriptFailure(str file) {
    TellStartupScriptFailure(file);
    TPlatform::Quit(1);
}

// False when the script is missing, does not compile or fails as it runs.
bool RunMainLoopScript(TWindowScript* script) {
    if (script == nullptr || !FileExists(kMainLoopScript)) {
        LogPrintf("The main loop script %s is missing.", kMainLoopScript);
        return false;
    }
    // The chunk may hand the flow to a coroutine, which starts at once and may fail at once.
    if (!script->RunScript(kMainLoopScript) || script->HasCoroutineFailed()) {
        LogPrintf("The main loop script %s failed to load or run.", kMainLoopScript);
        return false;
    }
    return true;
}

}  // namespace

void GameMain(TPlatform* platform, const char* /*commandLine*/) {
    gExitStatus = 0;
    gScriptFailureTold = false;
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
    if (script != nullptr) LuaBindFunction(script->GetState(), "EndWithScriptFailure", &EndWithScriptFailure);
    TPlatform::SetConfig("texturememorymax", "300000000");
    StopAudio();

    LendGameToWorld(platform->GetStringTable(), settings->prefs.get(), script);
    // Without the screens' flow the window would stay black for as long as it is open.
    if (RunMainLoopScript(script))
        RunEventLoop(*platform);
    else
        TellStartupScriptFailure(kMainLoopScript);
    TakeGameFromWorld();
    // The music player bound its functions into this run's window script and keeps its fade
    // timer in this application object's task list: it goes with them, not at the process's exit.
    GMusicManager::ForgetInstance();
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
