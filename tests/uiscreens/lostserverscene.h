// ui_screens --scene lost-server: how a scene's program ends when its X server goes away
// (lostserverscene.cpp). Main thread, before anything else.
#pragma once

namespace uiscreens {

// Starts the copy and checks how it ended; 0 when every check passed.
int RunLostServerScene();
// The copy: its driver thread kills the X server and finds the connection lost.
int RunLostServerCopy();

}  // namespace uiscreens
