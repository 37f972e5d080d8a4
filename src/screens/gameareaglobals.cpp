// The play screen's Lua globals. Each is a free function that reaches the current play screen
// (GGameAreaWindow::Current): a global a script calls after the window is gone does nothing (no
// result, or false), but for the queries that only read the world, which keep answering.
#include "screens/gamearea.h"
#include "screens/scriptaccess.h"
#include "script/lua/lib/auxlib.h"
#include "script/lua/lua.h"
#include "simulation/world/world.h"

namespace {

// Calls the member on the current play screen; nothing without one.
template <class... A>
void OnScreen(void (GGameAreaWindow::*member)(A...), A... arguments) {
    if (GGameAreaWindow* screen = GGameAreaWindow::Current()) (screen->*member)(arguments...);
}

void OnAlertWindowClose() {
    OnScreen(&GGameAreaWindow::OnAlertWindowClose);
}
void OnExitGame(bool discard) {
    OnScreen(&GGameAreaWindow::OnExitGame, discard);
}
void OnOpenMapWindowGameArea() {
    OnScreen(&GGameAreaWindow::SetDrawWorld, false);
}
void OnCloseMapWindowGameArea() {
    OnScreen(&GGameAreaWindow::OnCloseMapWindow);
}
void TutorialOk() {
    OnScreen(&GGameAreaWindow::TutorialOkAction);
}
void TutorialSkip() {
    OnScreen(&GGameAreaWindow::TutorialSkipAction);
}
// The point is not used: a move over a scrolling button only means the pointer is in the area.
void OnGlobalMouseMove(float /*x*/, float /*y*/) {
    OnScreen(&GGameAreaWindow::SetPointerInside, true);
}
bool IsAny() {
    return !GWorld::Instance().GetCreatures().empty();
}
void SetCurrentGameSpeedLevel(int level) {
    OnScreen(&GGameAreaWindow::SetCurrentGameSpeedLevel, level);
}
// False only when the play screen could make no world.
bool PostGameAreaWindowCreated() {
    GGameAreaWindow* screen = GGameAreaWindow::Current();
    return screen == nullptr || screen->PostGameAreaWindowCreated();
}
bool MustShowComixOnExit() {
    return GWorld::Instance().GetPlay().gameEnded;
}
void OnHintButtonPressed() {
    OnScreen(&GGameAreaWindow::OnHintButtonPressed);
}
void PreCharWndOpen() {
    OnScreen(&GGameAreaWindow::PreCharWndOpen);
}
void PostCharWndClose() {
    OnScreen(&GGameAreaWindow::PostCharWndClose);
}
void OnOpenMapWindow() {
    OnScreen(&GGameAreaWindow::RequestMapOpen);
}
void SetGamePausedInstantly() {
    OnScreen(&GGameAreaWindow::SetGamePausedInstantly);
}
void HoldWorldForPauseMenu() {
    OnScreen(&GGameAreaWindow::HoldWorldForMenu);
}
void ReleaseWorldAfterPauseMenu() {
    OnScreen(&GGameAreaWindow::ReleaseWorldAfterMenu);
}
bool IsTutOver() {
    GGameAreaWindow* screen = GGameAreaWindow::Current();
    return screen != nullptr && screen->IsTutOver();
}
bool IsTutorialZoomEventActive() {
    return GWorld::Instance().GetGlobalData().currentTutorialEvent == 31;
}
bool IsArkFullWorldEventActive() {
    return GWorld::Instance().IsEventSet(30);
}
void OnRestartTribeButtonPressed() {
    if (GGameAreaWindow::Current() != nullptr)
        GWorld::Instance().GetPlay().worldState = GWorldPlay::kMade;
}

}  // namespace

void BindGameAreaGlobals(TLuaBindings& owned) {
    TWindowScript* script = GameWindowScript();
    if (script == nullptr) return;
    lua_State* L = script->GetState();
    // Bound for good: the closures only reach the current play screen, so the registry need not
    // keep a reference.
    auto bind = [L](const char* name, auto* function) {
        luaL_unref(L, LUA_REGISTRYINDEX, LuaBindFunction(L, name, function));
    };
    bind("OnAlertWindowClose", &OnAlertWindowClose);
    owned.BindFunction("OnExitGame", &OnExitGame);
    bind("OnOpenMapWindow_GameAreaWindow", &OnOpenMapWindowGameArea);
    bind("OnCloseMapWindow_GameAreaWindow", &OnCloseMapWindowGameArea);
    bind("TutorialWindow_OnOkButtonPress", &TutorialOk);
    bind("TutorialWindow_OnSkipButtonPress", &TutorialSkip);
    owned.BindFunction("OnGlobalMouseMove", &OnGlobalMouseMove);
    bind("IsAny", &IsAny);
    bind("SetCurrentGameSpeedLevel", &SetCurrentGameSpeedLevel);
    bind("PostGameAreaWindowCreated", &PostGameAreaWindowCreated);
    bind("MustShowComixOnExit", &MustShowComixOnExit);
    bind("OnHintButtonPressed", &OnHintButtonPressed);
    bind("PreCharWndOpen", &PreCharWndOpen);
    bind("PostCharWndClose", &PostCharWndClose);
    bind("OnOpenMapWindow", &OnOpenMapWindow);
    bind("SetGamePausedInstantly", &SetGamePausedInstantly);
    bind("HoldWorldForPauseMenu", &HoldWorldForPauseMenu);
    bind("ReleaseWorldAfterPauseMenu", &ReleaseWorldAfterPauseMenu);
    bind("IsTutOver", &IsTutOver);
    bind("IsTutorialZoomEventActive", &IsTutorialZoomEventActive);
    bind("IsArkFullWorldEventActive", &IsArkFullWorldEventActive);
    bind("OnRestartTribeButtonPressed", &OnRestartTribeButtonPressed);
}
