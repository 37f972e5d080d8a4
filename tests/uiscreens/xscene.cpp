/*
 * Runs scenes that drive the program through the X server, and holds their failures in one list.
 * RunXScene gives each scene its own user and common data folders, runs the scene's game function
 * inside the framework on the SDL backend, then prints every failure recorded by SceneFail,
 * followed by the count. StartXScene and LendNewPlayersGame are called from inside that game
 * function.
 */
#include "xscene.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "foundation/prefs/prefs.h"
#include "math/vec4.h"
#include "online/onlineservices.h"
#include "platform/frameworkmain.h"
#include "platform/platform.h"
#include "port/startup.h"
#include "port/system/showcommand.h"
#include "screens/gamesettings.h"
#include "screens/windowtypes.h"
#include "screens/worldhooks.h"
#include "screensgame.h"
#include "simulation/world/world.h"
#include "ui/screen.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace uiscreens {

std::vector<std::string>& SceneFailures() {
    // A function-local static, so the list exists from the first call, whatever order files are
    // initialised in.
    static std::vector<std::string> failures;
    return failures;
}

int RunXScene(const char* name, void (*game)(TPlatform*, const char*)) {
    // For example, "tribehistory" gets RunFolder()+"tribehistory/user" and ".../common", each set
    // in its environment variable before the framework starts.
    for (const char* folder : {"user", "common"}) {
        const std::string path = RunFolder() + name + "/" + folder;
        std::error_code ignored;
        // Errors go into the error_code and are not thrown, so an existing folder doesn't stop the
        // run.
        std::filesystem::create_directories(path, ignored);
        setenv(std::string(folder) == "user" ? "UMBRAVA_USER_DATA_DIR" : "UMBRAVA_COMMON_DATA_DIR",
               path.c_str(), 1);
    }
    RegisterOnlineServices();
    // A backend that can't be chosen gives 1 without printing any failure.
    if (!port::SelectBackendFromEnvironment("sdl")) return 1;
    FrameworkMain(nullptr, nullptr, "--multiple", SW_SHOWNORMAL, game, false);
    for (const std::string& line : SceneFailures())
        std::printf("FAIL %s\n", line.c_str());
    std::printf("scene %s: %zu check(s) failed\n", name, SceneFailures().size());
    std::fflush(stdout);
    return SceneFailures().empty() ? 0 : 1;
}

bool StartXScene(TPlatform* platform, const char* title, testing_support::XSession& x) {
    platform->SetupScreen(GGameSettings::kScreenWidth, GGameSettings::kScreenHeight, false);
    platform->SetWindowTitle(title);
    platform->ShowCursor(false);
    // The screen is set up and titled before this check; on false, no window types are registered.
    if (!x.Connected()) {
        SceneFail("no X server: " + x.WhyNot());
        return false;
    }
    TWindowManager* manager = TWindowManager::Get();
    RegisterGameWindowTypes(*manager);
    // The screens are drawn over the main menu's picture in the game; here over the clear colour.
    manager->GetScreen()->SetClearColor(TVec4{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1.0f});
    manager->GetScreen()->SetAlwaysClear(true);
    manager->GetScript()->DoLuaString("gMessageQueue = {} gCommandQueue = {}");
    return true;
}

void LendNewPlayersGame(TPlatform* platform, const char* player) {
    TWindowScript* script = TWindowManager::Get()->GetScript();
    // Must come before Get() below, which reads the settings it makes.
    GGameSettings::Create();
    TPrefs& prefs = *GGameSettings::Get()->prefs;
    prefs.SetString("name", player, 0, false);
    prefs.SetInt("curuser", 0, -1, true);
    LendGameToWorld(platform->GetStringTable(), &prefs, script);
    GWorld::Instance().LoadLogic("xml/logic/main.xml");
    script->DoLuaString("dofile('assets/scripts/mainloop.lua')");
}

}  // namespace uiscreens
