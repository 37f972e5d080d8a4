// The "game" scene (gamescene.cpp): the game screen from the game's folder on a new island, with
// the tutorial's first step and the character dialog, grabbed from the X server.
#pragma once

namespace uiscreens {

// Runs the scene in the framework; 0 when every check passed.
int RunGameScene();

}  // namespace uiscreens
