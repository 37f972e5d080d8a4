// The "progress" scene (progressscene.cpp): the progress dialog, its hint, the treasure map and
// the statistics from the game's folder, driven through the X server and grabbed.
#pragma once

namespace uiscreens {

// Runs the scene in the framework; 0 when every check passed.
int RunProgressScene();

}  // namespace uiscreens
