/*
 * Connects the world to the game for the time of the event loop. LendGameToWorld hands over the
 * string table, preferences, script, the top-modal hook, sounds and the tick scale, and
 * TakeGameFromWorld undoes them in reverse order.
 */
#include "screens/worldhooks.h"

#include "screens/worldtickscale.h"

#include "gamesound/gamesounds.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"
#include "simulation/world/worldwindows.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"

namespace {

// Answers the world's request for the top modal window's name; the answer is an empty name when
// there is no manager or no modal.
class ManagerWorldWindows final : public GWorldWindows {
public:
    str GetTopModalName() override {
        TWindowManager* manager = TWindowManager::Get();
        TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
        return top != nullptr ? top->GetName() : str();
    }
};

}  // namespace

void LendGameToWorld(const TStringTable* strings, TPrefs* prefs, TScript* script) {
    // A function-local static, so the pointer given to SetWorldWindows stays valid after this
    // returns, until TakeGameFromWorld clears it.
    static ManagerWorldWindows windows;
    SetStringTable(strings);
    GWorld& world = GWorld::Instance();
    world.SetPrefs(prefs);
    world.SetScript(script);
    SetWorldWindows(&windows);
    InstallGameSounds();
    ApplyWorldTickScale();
}

void TakeGameFromWorld() {
    ResetWorldTickScale();
    RemoveGameSounds();
    SetWorldWindows(nullptr);
    GWorld& world = GWorld::Instance();
    world.SetScript(nullptr);
    world.SetPrefs(nullptr);
    SetStringTable(nullptr);
}
