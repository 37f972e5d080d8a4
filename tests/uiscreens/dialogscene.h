// ui_screens --scene dialog: the greeting dialog played end to end through the framework's main
// routine and the game's main function, driven through the X server (dialogscene.cpp). Unlike the
// other scenes it runs the game's own main loop, so it is not a Scene of scenes.h.
//
// Main thread, before the framework starts.
#pragma once

namespace uiscreens {

// Runs the scene; what main returns (0 when every check passed).
int RunDialogScene();

}  // namespace uiscreens
