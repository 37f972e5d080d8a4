// ui_screens --scene hiscores: the game's hiscore screens on the SDL backend, driven through the
// X server (hiscoresscene.cpp). It runs a game function of its own on the game's folder and a
// fake hiscore service, so it is not a Scene of scenes.h.
//
// Main thread, before the framework starts.
#pragma once

namespace uiscreens {

// Runs the scene; what main returns (0 when every check passed).
int RunHiscoresScene();

}  // namespace uiscreens
