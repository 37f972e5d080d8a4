// TMsnZylomHandler: the portal's game-state handler. The game and its scripts never talk to the
// portal host: they set game-state keys, which reach HandleState, and the host's messages arrive
// as the key "windowmessage" with the message code. The handler turns both into commands to the
// host (portal.h: PortalCommand) and into the portal state, and answers the game state's queries
// (restart, back to the menu, mute, suspend). Outside the portal modes it takes nothing and
// changes nothing.
//
// Keys it acts on: "windowmessage", "loadbroadcast", "sessionready", "cmdline", "level",
// "sublevel", "pause", "mute", "breaknow", "score", "gamemode", "gameover", "restartbutton"; it
// answers the reads of "systemmode" and "restartbutton".
//
// Host message codes: 1 back to the menu, 2 and 3 host mute on and off, 4 suspend (hosted, the
// mouse capture is released first), 5, 6, 9 and 10 resume, 7 a new session, 8 restart; each code,
// known or not, ends with the mute update.
//
// One instance serves the process (portal.cpp keeps it and registers it with the game state).
// Main thread only.
#pragma once

#include "ui/gamestate.h"

class TMsnZylomHandler : public TGameStateHandler {
public:
    bool HandleState(const char* key, const char* value) override;
    const char* FilterState(const char* key, const char* value) override;
    bool QueryRestartMode() override;
    bool QueryJumpToMenu() override;
    bool QueryMuteGame() override;
    bool QuerySuspend() override;

    // Set by "-aol" in the command line outside the second mode; "systemmode" then reads "aol".
    bool IsAol() const { return mAol; }
    void SetAol(bool aol) { mAol = aol; }

    // "-com_interval" read from a command line: the number that starts 14 characters after the
    // option (the option, one separator, the number), by atoi's rules; -1 when the option is
    // absent or the text ends before that position.
    static int ReadCommercialInterval(const char* commandLine);

private:
    void HostMessage(int code);
    void SetGamePaused(bool paused);
    void ScoreBroadcast(int score);
    void GameOver();
    // Whether the commercial interval has passed: one is set and the session's seconds are
    // above it.
    static bool CommercialIntervalPassed();

    bool mAol = false;
};
