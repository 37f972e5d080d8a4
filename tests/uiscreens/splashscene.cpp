// "splash": the window library's DisplaySplash given a movie and a picture, as a game's script
// calls it. The online services are registered as the program registers them, so the movie
// player is theirs; it cannot start a movie on this system, so StartMovie answers false and the
// splash falls back to its picture, which stays up for the splash's duration (longer than the
// scene). The movie file is there: the failure is the missing player, not the file.
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "math/vec4.h"
#include "online/flashplayer.h"
#include "scenes.h"
#include "screensgame.h"
#include "script/lua/lua.h"
#include "ui/imagefiles.h"
#include "ui/modalwindow.h"
#include "ui/movieplayer.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace uiscreens {
namespace {

constexpr uint32_t kSplashBackground = 0x102030;
constexpr uint32_t kSplashLeft = 0xF0C020;
constexpr uint32_t kRight = 0x3060E0;
// The picture's place on the screen: 240 x 120, centred.
constexpr int kLeftEdge = 200, kTopEdge = 180;

void SplashBuild(TWindowManager* manager) {
    static auto* files = new uitest::TImageFiles;
    files->Put("splash.png", 240, 120, false,
               [](int x, int /*y*/) { return 0xFF000000u | (x < 120 ? kSplashLeft : kRight); });
    std::string movie = RunFolder() + "intro.swf";
    std::ofstream(movie, std::ios::binary) << "FWS not a movie this player could show";
    manager->GetScreen()->SetClearColor(TVec4{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1});
    // Centred, as a game's default style places its splash.
    manager->GetScript()->DoLuaString(
        str::Format("SetDefaultStyle({ x = kCenter, y = kCenter })\n"
                    "return function() DisplaySplash('%s', 'splash.png', 600000) end\n",
                    movie.c_str()));
    manager->MarkDirty();
}

std::vector<std::string> SplashVerify() {
    std::vector<std::string> failed;
    TWindowManager* manager = TWindowManager::Get();
    // DisplaySplash keeps StartMovie's answer in the global "inMovie".
    lua_State* L = manager->GetScript()->GetState();
    lua_pushstring(L, "inMovie");
    lua_gettable(L, LUA_GLOBALSINDEX);
    if (!lua_isboolean(L, -1) || lua_toboolean(L, -1)) {
        failed.emplace_back("StartMovie did not answer false");
    }
    lua_pop(L, 1);
    if (manager->IsMovieShowing()) failed.emplace_back("a movie shows");
    // StartMovie's player came from the online layer's factory, not from the want of one.
    std::unique_ptr<TMoviePlayer> player(MakeMoviePlayer("intro.swf"));
    if (dynamic_cast<TFlashPlayer*>(player.get()) == nullptr) {
        failed.emplace_back("the movie player is not the online layer's");
    }
    TModalWindow* top = manager->GetTopModal();
    if (top == nullptr || top->GetName() != "DisplaySplash") {
        failed.emplace_back("the splash's modal is not on top");
    } else if (top->FindChild("splashimage") == nullptr) {
        failed.emplace_back("the splash's modal holds no \"splashimage\"");
    }
    return failed;
}

}  // namespace

Scene SplashScene() {
    Scene scene;
    scene.name = "splash";
    scene.stages = {&SplashBuild};
    scene.checks = {
        {"the background above the picture", 320, 150, kSplashBackground},
        {"the picture's left half", kLeftEdge + 4, kTopEdge + 4, kSplashLeft},
        {"the picture's left half at its foot", kLeftEdge + 60, kTopEdge + 115, kSplashLeft},
        {"the picture's right half", kLeftEdge + 235, kTopEdge + 4, kRight},
        {"the picture's right half at its foot", kLeftEdge + 180, kTopEdge + 115, kRight},
        {"the background below the picture", 320, kTopEdge + 130, kSplashBackground},
        {"the background left of the picture", kLeftEdge - 10, 240, kSplashBackground},
    };
    scene.verify = &SplashVerify;
    return scene;
}

}  // namespace uiscreens
