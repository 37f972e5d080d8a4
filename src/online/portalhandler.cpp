/*
 * Turns game-state keys and host messages into portal commands and state changes. HandleState and
 * FilterState take game-state keys, the Query methods answer polls, and a "windowmessage" key
 * carries a host code on to HostMessage. All of them read and write two process-wide records, the
 * platform's TPortalState and the TPortalSession, and most end with PortalUpdateMute so that the
 * mute follows each change. HandleState, FilterState and the restart, menu and suspend queries do
 * nothing outside the portal modes.
 */
#include "online/portalhandler.h"

#include <cstring>

#include "foundation/saturate.h"
#include "online/portal.h"
#include "platform/platform.h"
#include "platform/portalpause.h"
#include "platform/win32platform.h"
#include "port/system/clock.h"
#include "port/window/input.h"

namespace {

// At least this long (tick count) between two score broadcasts.
constexpr DWORD kBroadcastInterval = 5000;

bool Is(const char* key, const char* name) {
    return std::strcmp(key, name) == 0;
}

// Whole seconds on the session clock, truncated: 90 999 ms gives 90.
int SessionSeconds() {
    return static_cast<int>(GetPortalState().gameClock.GetTime() / 1000);
}

// The game-state value as a number; 0 when there is no game state.
int GameStateInt(const char* key) {
    TGameState* game = TGameState::Get();
    return game != nullptr ? TextToInt(game->GetStateValue(key)) : 0;
}

// Answers the request and clears it.
bool TakeRequest(bool* request) {
    bool requested = *request;
    *request = false;
    return requested;
}

void ReleaseGameCapture() {
    TPlatform* application = TPlatform::GetInstance();
    if (application == nullptr) return;
    // Releases the capture only when the game's main window holds it, so a capture held by another
    // window stays.
    HWND capture = GetCapture();
    if (capture != nullptr && capture == application->GetPlatform()->GetMainWindow()) {
        ReleaseCapture();
    }
}

}  // namespace

int TMsnZylomHandler::ReadCommercialInterval(const char* commandLine) {
    static constexpr char kOption[] = "-com_interval";
    // The option, one separator, then the number.
    static constexpr size_t kNumberAt = sizeof kOption;
    const char* found = std::strstr(commandLine, kOption);
    // kNumberAt counts the option's 13 characters plus its NUL, so it skips one separator:
    // "-com_interval=90" gives 90, while the bare option at the end of the line, 13 characters,
    // gives -1.
    if (found == nullptr || std::strlen(found) < kNumberAt) return -1;
    return TextToInt(found + kNumberAt);
}

bool TMsnZylomHandler::CommercialIntervalPassed() {
    int interval = GetPortalSession().commercialInterval;
    // -1 never passes. With 90, a session clock at 90.9 s gives 90, not past; at 91 s it passes.
    return interval >= 0 && SessionSeconds() > interval;
}

bool TMsnZylomHandler::HandleState(const char* key, const char* value) {
    if (!IsPortalMode()) return false;
    TPortalState& state = GetPortalState();
    TPortalSession& session = GetPortalSession();

    // Only these four keys answer true; the keys below act and then answer false.
    if (Is(key, "windowmessage")) {
        HostMessage(TextToInt(value));
        return true;
    }
    if (Is(key, "loadbroadcast")) {
        // Only the first mode, and only before SessionReady, reports loading, always as 100
        // percent.
        if (state.msnMode && !session.sessionReadySent) {
            PortalCommand(str::Format("LoadBroadcast(\"<data><percentcomplete>%d</percentcomplete>"
                                      "</data>\")",
                                      100),
                          true);
        }
        return true;
    }
    if (Is(key, "sessionready")) {
        if (!session.sessionReadySent) {
            session.sessionReadySent = true;
            PortalCommand("SessionReady(\"<data></data>\")", true);
        }
        return true;
    }
    if (Is(key, "mute")) {
        state.gameMute = TextToInt(value) != 0;
        PortalUpdateMute();
        return true;
    }
    if (Is(key, "cmdline")) {
        if (state.zylomMode) {
            session.commercialInterval = ReadCommercialInterval(value);
        } else if (std::strstr(value, "-aol") != nullptr) {
            mAol = true;
        }
    } else if (Is(key, "level")) {
        // Each of level and sublevel reads the other from the game state, so the pair that
        // ScoreSubmit sends stays in step.
        session.level = TextToInt(value);
        session.sublevel = GameStateInt("sublevel");
    } else if (Is(key, "sublevel")) {
        session.level = GameStateInt("level");
        session.sublevel = TextToInt(value);
    } else if (Is(key, "pause")) {
        SetGamePaused(TextToInt(value) != 0);
    } else if (Is(key, "breaknow")) {
        // Counted before it is sent, so the first GameBreak carries 1; host message 7 sets it back
        // to 0.
        ++session.breakpoint;
        PortalCommand(str::Format("GameBreak(\"<data><breakpoint>%d</breakpoint></data>\")",
                                  session.breakpoint),
                      true);
    } else if (Is(key, "score")) {
        ScoreBroadcast(TextToInt(value));
    } else if (Is(key, "gamemode")) {
        PortalCommand(str::Format("GameReady(\"<data><mode>%s</mode></data>\")", value), true);
    } else if (Is(key, "gameover")) {
        GameOver();
    } else if (Is(key, "restartbutton")) {
        // Restart goes out only in the second mode, once the commercial interval has passed and
        // GameOver has submitted a score.
        if (state.zylomMode && CommercialIntervalPassed() && session.scoreSubmitted) {
            PortalCommand("Restart", false);
        }
    }
    return false;
}

const char* TMsnZylomHandler::FilterState(const char* key, const char* value) {
    if (!IsPortalMode()) return value;
    if (Is(key, "systemmode")) {
        const char* mode = value;
        // Later checks win: "aol" over the first mode over the second, and the game's own value
        // when none applies.
        if (IsZylomMode()) mode = "zylom";
        if (IsMsnMode()) mode = "msn";
        if (mAol) mode = "aol";
        return mode;
    }
    // String literals, so the returned pointers outlive the call.
    if (Is(key, "restartbutton")) return CommercialIntervalPassed() ? "1" : "0";
    return value;
}

bool TMsnZylomHandler::QueryRestartMode() {
    if (!IsPortalMode() || !TakeRequest(&GetPortalSession().restartRequest)) return false;
    // TakeRequest clears the request, so each restart is answered once; a taken restart makes the
    // session active.
    GetPortalState().session = true;
    PortalUpdateMute();
    return true;
}

bool TMsnZylomHandler::QueryJumpToMenu() {
    if (!IsPortalMode() || !TakeRequest(&GetPortalSession().menuRequest)) return false;
    // Marks the menu request answered, so the host's next new session (message 7) starts clean
    // instead of asking for a restart.
    GetPortalSession().menuDone = true;
    GetPortalState().session = false;
    PortalUpdateMute();
    return true;
}

bool TMsnZylomHandler::QueryMuteGame() {
    // Not limited to the portal modes: it reports the game's own mute flag.
    return GetPortalState().gameMute;
}

bool TMsnZylomHandler::QuerySuspend() {
    return IsPortalMode() && GetPortalState().paused;
}

void TMsnZylomHandler::HostMessage(int code) {
    TPortalState& state = GetPortalState();
    TPortalSession& session = GetPortalSession();
    switch (code) {
        case 1:
            session.menuRequest = true;
            break;
        case 2:
            state.hostMute = true;
            break;
        case 3:
            state.hostMute = false;
            break;
        case 4:
            // When hosted, the mouse capture is let go before the suspension.
            if (IsHostedPortal()) ReleaseGameCapture();
            PortalPause();
            break;
        case 5:
        case 6:
        case 9:
        case 10:
            PortalResume();
            break;
        case 7:
            state.session = true;
            // Zero lets the first score broadcast of the new session through without the 5-second
            // wait, given a tick count of at least 5000.
            session.lastBroadcast = 0;
            // The break is cleared before PortalResume so that the resume restarts the clock,
            // which is then reset so the new session counts from zero.
            state.inBreak = false;
            PortalResume();
            state.gameClock.Reset();
            state.gameClock.Start();
            session.breakpoint = 0;
            // At start menuDone is true, so the first 7 only clears it; a further 7 with no
            // answered menu request in between becomes a restart request.
            if (session.menuDone) {
                session.menuDone = false;
            } else {
                session.restartRequest = true;
            }
            break;
        case 8:
            session.restartRequest = true;
            break;
        // Unknown codes change nothing but still run the mute update.
        default:
            break;
    }
    PortalUpdateMute();
}

void TMsnZylomHandler::SetGamePaused(bool paused) {
    TPortalState& state = GetPortalState();
    // Only a change of the game's own pause acts.
    if (paused == state.inBreak) return;
    state.inBreak = paused;
    // While the host holds the game suspended, only the flag changes: the clock stays stopped and
    // no GamePause is sent, and PortalResume reads the flag to decide whether to start the clock.
    if (!state.paused) {
        if (paused) {
            state.gameClock.Pause();
        } else {
            state.gameClock.Start();
        }
        if (state.zylomMode) {
            PortalCommand(
                paused ? "GamePause(\"<data>true</data>\")" : "GamePause(\"<data>false</data>\")",
                true);
        }
    }
    PortalUpdateMute();
}

void TMsnZylomHandler::ScoreBroadcast(int score) {
    TPortalSession& session = GetPortalSession();
    DWORD now = GetTickCount();
    // Unsigned tick arithmetic, so a wrap counts right: last at 10 000 and now 14 000 gives 4 000,
    // skipped; at 15 000 it is sent.
    if (!GetPortalState().session || now - session.lastBroadcast < kBroadcastInterval) return;
    session.lastBroadcast = now;
    PortalCommand(str::Format("ScoreBroadcast(\"<game><score>%ld</score><time>%ld</time></game>\")",
                              static_cast<long>(score), static_cast<long>(SessionSeconds())),
                  false);
}

void TMsnZylomHandler::GameOver() {
    TPortalState& state = GetPortalState();
    // The score is read from the game state, not from the key's value.
    long score = GameStateInt("score");
    long seconds = SessionSeconds();
    if (state.zylomMode) {
        TPortalSession& session = GetPortalSession();
        PortalCommand(str::Format("ScoreSubmit(\"<game><score>%ld</score><time>%ld</time>"
                                  "<level>%d</level><sublevel>%d</sublevel></game>\")",
                                  score, seconds, session.level, session.sublevel),
                      false);
        // This mark is what lets the restart button send Restart.
        session.scoreSubmitted = true;
    } else {
        PortalCommand(
            str::Format("ScoreSubmit(\"<game><score>%ld</score><time>%ld</time></game>\")", score,
                        seconds),
            false);
    }
    PortalCommand("GameEnd(\"<gamedata></gamedata>\")", true);
    // GameEnd suspends the game; the session then stays ended until the host starts a new one or a
    // restart is taken.
    state.session = false;
    PortalUpdateMute();
}
