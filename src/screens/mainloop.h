// The game's one event loop: it fetches platform events until the quit (type 4, never passed
// on), answers the few the game itself handles and hands every other event, handled or not, to
// the window manager, which dispatches, updates and draws. Idle turns, frame pacing, sound
// streaming and periodic tasks all happen inside the fetch and the window manager; the loop has
// no timing of its own.
//
// Handled here: a close request runs "scripts/quitverify.lua" (every time, also while its dialog is
// open; when that script does not run the close posts the quit itself, logged once, so the window
// can always be closed); the system's end of the program's run (a close of value 1: the session
// ends, SIGTERM) asks nothing: a running game is saved and left as the question's yes does, the
// quit is posted and one line logged, and any close after it does nothing; a switch between window
// and full screen is stored in the settings; the program going to the background stops the sound
// scheme and clears its "active" flag, coming back while a game runs sets it, replays the water
// place and runs one scheme update; while a game runs the mouse events' position becomes the
// world's last mouse position.
//
// Main thread only.
#pragma once

#include <functional>

struct TPlatformEvent;
class TPlatform;

// Where events come from and where they go: the platform's fetch and the window manager's
// dispatch in the game, a test's own otherwise.
struct GEventLoopEnds {
    std::function<void(TPlatformEvent&)> fetch;
    std::function<void(const TPlatformEvent&)> dispatch;
};

void RunEventLoop(const GEventLoopEnds& ends);
// The loop over the platform's events and its window manager.
void RunEventLoop(TPlatform& platform);
