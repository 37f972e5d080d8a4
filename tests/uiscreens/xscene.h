// What the scenes that drive the program through the X server themselves (hiscoresscene.cpp,
// progressscene.cpp) share around their driver: the failed checks, one line each (a scene runs
// alone in its process); the run inside the framework on the SDL backend with data folders of its
// own; and the screen set up as every such scene wants it. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "support/xsession.h"

class TPlatform;

namespace uiscreens {

std::vector<std::string>& SceneFailures();
inline void SceneFail(const std::string& line) {
    SceneFailures().push_back(line);
}

// The scene's game function run by the framework on the SDL backend, with the player's and the
// common data folders under the run folder's NAME/; each failure printed, then the count. 0 when
// none failed.
int RunXScene(const char* name, void (*game)(TPlatform*, const char*));

// The 800 x 600 screen titled, without the system cursor, the game's window types registered, the
// window script's queues made, cleared to the scenes' dark blue each frame. False (with the
// failure noted) without an X server.
bool StartXScene(TPlatform* platform, const char* title, testing_support::XSession& x);

// A new player's game as the main loop starts it: the settings made, the player of the name the
// current profile 0, the world lent the string table, the preferences and the window script, the
// game's logic loaded, the flow's functions (mainloop.lua) defined. GGameSettings::Get() holds the
// settings; TakeGameFromWorld and GGameSettings::Destroy end it.
void LendNewPlayersGame(TPlatform* platform, const char* player);

}  // namespace uiscreens
