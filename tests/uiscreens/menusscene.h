// ui_screens --scene menus: the game's menus played end to end through the framework's main
// routine and the game's main function on the SDL backend, driven through the X server
// (menusscene.cpp). Like "dialog", it runs the game's main loop, so it is not a Scene of
// scenes.h. It starts the program a second time ("--scene menus-again") to see what the first
// start stored.
//
// Main thread, before the framework starts.
#pragma once

namespace uiscreens {

// The first start; what main returns (0 when every check passed, the second start's included).
int RunMenusScene();
// The second start, over the first start's data folders.
int RunMenusAgainScene();
// The first start with the built world's data: the loader's bar filling, then the menu.
int RunLoaderScene();

}  // namespace uiscreens
