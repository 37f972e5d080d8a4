// The portal: a game portal's host program can run the game inside its page ("-wnd=" gives its
// window). Start-up switches the first portal mode on for "-msn" and "-pq=" and the second for
// "-zylom"; either is "portal mode". In portal mode the game tells the host of its session by
// posting command texts to the host window (PortalCommand), and the host steers the game with
// numbered messages; the handler that turns game-state keys and host messages into both lives in
// portalhandler.h.
//
// State. The mode flags and the host's suspension, mute and session live in the platform's
// portal state (platform/portalpause.h: TPortalState, whose "paused" is the host's suspension and
// "inBreak" the game's own pause); what only the protocol reads lives in TPortalSession below.
// Both are process-wide, one each. There is one handler for the whole process: the first
// Enable... call registers it with the game state, a later one only sets its flag.
//
// Threads: everything runs on the main thread, except GetPortalPauseTime, which the application
// clock reads from any thread (the cursor and sound workers): it is an atomic of its own.
#pragma once

#include "foundation/str.h"
#include "port/win32types.h"

// What the protocol keeps beside the platform's portal state.
struct TPortalSession {
    // The SessionReady command went out (once per run).
    bool sessionReadySent = false;
    // The host asked to go back to the menu, or to restart; taken by the handler's queries.
    bool menuRequest = false;
    bool restartRequest = false;
    // A ScoreSubmit went out in the second mode.
    bool scoreSubmitted = false;
    // GameBreak commands sent in this session.
    int breakpoint = 0;
    // Tick count of the last ScoreBroadcast.
    DWORD lastBroadcast = 0;
    // The last values of the game-state keys "level" and "sublevel".
    int level = 0;
    int sublevel = 0;
    // "-com_interval" in seconds; -1: none.
    int commercialInterval = -1;
    // The game answered the last menu request; true at start, so that the host's first new
    // session does not ask for a restart.
    bool menuDone = true;
};

TPortalSession& GetPortalSession();
// Puts the session record, the suspended time and the one handler back as the process starts
// (tests; the platform's part has ResetPortalState). The handler stays registered where it is.
void ResetPortalSession();

// Milliseconds for which the host has held the game suspended; 0 outside the portal modes. Any
// thread.
DWORD GetPortalPauseTime();

// Sets the mode's flag and, on the first call of either, registers the portal handler.
void EnableMsnMode();
void EnableZylomMode();
// The first mode ("-msn", "-pq="), the second ("-zylom"), and either.
bool IsMsnMode();
bool IsZylomMode();
bool IsPortalMode();
// The command line holds "-pq=" (the application object's platform says so).
bool IsHostedPortal();

// Ends the host's suspension: adds its length (in unsigned 32-bit tick arithmetic, so that a
// suspension across the wrap counts right) to the pause time and, unless the game is paused,
// starts the session clock and shows the game's cursor again. Nothing when not suspended.
void PortalResume();

// Sends a command text to the host. Hosted ("-pq="): only marks the session active. Otherwise
// the text and its NUL go to the host window in pieces of 8 bytes, each posted as WM_USER with
// bytes 0 to 3 in wParam and 4 to 7 in lParam (little-endian; zeros after the NUL); then, with
// pauseAfter outside the second mode, the suspension (PortalPause); then the mute update. Without
// a host window the text is logged, once per command name, and nothing is posted or suspended.
void PortalCommand(const str& text, bool pauseAfter);
