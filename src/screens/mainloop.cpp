#include "screens/mainloop.h"

#include "foundation/log.h"
#include "gamesound/soundscheme.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
#include "screens/gamearea.h"
#include "screens/gamesettings.h"
#include "simulation/world/world.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace {

constexpr char kQuitVerifyScript[] = "scripts/quitverify.lua";

bool IsGameRunning() {
    return GWorld::Instance().GetPlay().worldState == GWorldPlay::kRunning;
}

// The question waits for the player's answer, which only a coroutine can do. While the screens'
// flow waits, the question runs inside it; with no flow waiting (it ended or failed) the
// question becomes the script's coroutine itself: run as a plain call, its wait would be a yield
// across the call ("attempt to yield across metamethod/C-call boundary") and the close would do
// nothing but quit.
bool AskQuitQuestion(TWindowScript& script) {
    return script.StartScript(kQuitVerifyScript);
}

// Runs the quit question; without it the close quits.
void OnCloseRequested(bool& quitLogged) {
    TWindowManager* manager = TWindowManager::Get();
    TWindowScript* script = manager != nullptr ? manager->GetScript() : nullptr;
    if (script != nullptr && AskQuitQuestion(*script)) return;
    if (!quitLogged) {
        LogPrintf("The close request could not run %s; the game quits.", kQuitVerifyScript);
        quitLogged = true;
    }
    TPlatform::Quit(0);
}

// The system ends the program's run (the session ends, the process was told to stop): nobody is
// there to answer the quit question, and waiting for an answer would have the process ended hard,
// losing the island's progress since the last autosave. So the question's yes is taken without
// asking: a running game is saved and left, and the program quits. An open question is left to the
// quit, since its yes would do the same.
void OnSystemEnd() {
    LogPrintf(
        "The system asked the program to end: a running game is saved and the program quits.");
    if (GGameAreaWindow* screen = GGameAreaWindow::Current()) screen->OnExitGame(false);
    TPlatform::Quit(0);
}

void OnActivation(int value) {
    GSoundScheme& scheme = GSoundScheme::Get();
    if (value == 0) {
        scheme.SetEnabled(false);
        scheme.StopAll();
    } else if (value == 1 && IsGameRunning()) {
        scheme.SetEnabled(true);
        GWorld::Instance().PlayWaterPlaceEffect();
        scheme.Update();
    }
}

bool IsMouseEvent(int type) {
    return type >= kEventLeftDown && type <= kEventMouseHover;
}

}  // namespace

void RunEventLoop(const GEventLoopEnds& ends) {
    bool quitLogged = false;
    // The system's end was answered: the quit is on its way, and nothing asks or saves again.
    bool ending = false;
    TPlatformEvent event;
    event.x = 0;
    event.y = 0;
    for (;;) {
        ends.fetch(event);
        if (event.type == kEventQuit) break;
        switch (event.type) {
            case kEventClose:
                if (ending) break;
                if (event.value == 1) {
                    ending = true;
                    OnSystemEnd();
                } else {
                    OnCloseRequested(quitLogged);
                }
                break;
            case kEventFullscreenSwitch:
                if (GGameSettings* settings = GGameSettings::Get())
                    settings->StoreFullScreenState();
                break;
            case kEventActivation:
                OnActivation(event.value);
                break;
            default:
                break;
        }
        if (IsMouseEvent(event.type) && IsGameRunning())
            GWorld::Instance().SetLastMousePosition(event.x, event.y);
        ends.dispatch(event);
    }
}

void RunEventLoop(TPlatform& platform) {
    RunEventLoop(GEventLoopEnds{[&platform](TPlatformEvent& event) { platform.GetEvent(event); },
                                [&platform](const TPlatformEvent& event) {
                                    if (TWindowManager* manager = platform.GetWindowManager())
                                        manager->HandleEvent(event);
                                }});
}
