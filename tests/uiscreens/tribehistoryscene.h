// The "tribehistory" scene (tribehistoryscene.cpp): the tribe and history dialogs from the game's
// folder over a world of twelve creatures, driven through the X server and grabbed.
#pragma once

namespace uiscreens {

// Runs the scene in the framework; 0 when every check passed.
int RunTribeHistoryScene();

}  // namespace uiscreens
