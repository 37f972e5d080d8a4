#include "screens/mainloop.h"

#include "foundation/log.h"
#include "gamesound/soundscheme.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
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
    TPlatformEvent event;
    event.x = 0;
    event.y = 0;
    for (;;) {
        ends.fetch(event);
        if (event.type == kEventQuit) break;
        switch (event.type) {
            case kEventClose:
                OnCloseRequested(quitLogged);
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
