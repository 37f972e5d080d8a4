// "game": the game screen ("scripts/game.lua") from the game's folder on an 800 x 600 window, a new
// island of the game's data in a new player's first game. Two grabs are written beside the program
// and checked, with the program's own state:
//   game-tutorial.png  the island in play, the status panel below it and the tutorial's first
//                      step (its window with the step's text, "skip" top right);
//   game-alert.png     an alert of a world event over the island;
//   game-pause.png     the pause menu, as Escape opens it;
//   game-character.png the character dialog of the first creature (a Puff: no level bar, nor its
//                      caption), opened as a double click opens it, over the island;
//   game-map.png       the map dialog from the panel's map button: the whole island, small.
// Each dialog closes through its own button.
#include <chrono>
#include <string>

#include "gamescene.h"
#include "ink.h"
#include "platform/platform.h"
#include "screens/characterwindow.h"
#include "screens/gamearea.h"
#include "screens/gamesettings.h"
#include "screens/worldhooks.h"
#include "simulation/creature.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "support/xsession.h"
#include "ui/button.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "xdriver.h"
#include "xscene.h"

namespace uiscreens {
namespace {

using testing_support::ArgbImage;
using testing_support::XSession;

constexpr char kGameSceneTitle[] = "Umbrava game screen";

void GameFail(const std::string& line) {
    SceneFail(line);
}

std::string GameTopName() {
    TModalWindow* top = TWindowManager::Get()->GetTopModal();
    return top != nullptr ? top->GetName().c_str() : "";
}

TWindow* GameFindOnTop(const char* name) {
    TModalWindow* top = TWindowManager::Get()->GetTopModal();
    return top != nullptr ? top->FindChild(name) : nullptr;
}

bool Shown(const TWindow* window) {
    return window != nullptr && window->GetInheritedFlag();
}

Box BoxOf(const TWindow* window) {
    const TRect rect = window->GetScreenRect();
    return {rect.left, rect.top, rect.right, rect.bottom};
}

void PlayGame(TPlatform* platform, const char* /*commandLine*/) {
    XSession x;
    if (!StartXScene(platform, kGameSceneTitle, x)) return;
    TWindowManager* manager = TWindowManager::Get();
    TWindowScript* script = manager->GetScript();
    // A new player's first game, as the main loop starts it.
    LendNewPlayersGame(platform, "Ann");
    GWorld& world = GWorld::Instance();

    XDriver driver(platform, x, kGameSceneTitle, GameFail);
    if (!driver.FindWindow()) {
        GameFail("the window \"" + std::string(kGameSceneTitle) + "\" is not on the X server");
        return;
    }
    // The pointer in the middle of the play area, where the game's main loop would have recorded
    // it for the world: at an edge it would scroll, and ten steps of scrolling end the tutorial's
    // first step.
    driver.PointAt(400, 250);
    world.SetLastMousePosition(400, 250);
    script->DoLuaString("return function() DoModal('scripts/game.lua') end");
    GGameAreaWindow* screen = nullptr;
    const bool tutorial = driver.TurnUntil([&] {
        screen = TWindow::CastTo<GGameAreaWindow>(GameFindOnTop("game_area"));
        return screen != nullptr && world.GetGlobalData().currentTutorialEvent == 1 &&
               Shown(screen->GetTutorialWindow());
    });
    if (!tutorial || screen == nullptr) {
        GameFail("the new island did not reach the tutorial's first step");
        return;
    }
    driver.TurnFor(std::chrono::milliseconds(200));
    if (world.GetGlobalData().currentTutorialEvent != 1) GameFail("the first step ended by itself");
    const ArgbImage play = driver.Grab("game-tutorial");
    const uint32_t paper = play.At(BoxOf(screen->GetTutorialWindow()).left + 40,
                                   BoxOf(screen->GetTutorialWindow()).top + 8) &
                           0xFFFFFFu;
    TWindow* text = screen->GetTutorialWindow()->FindChild("TutorialText");
    if (text == nullptr || InkIn(play, BoxOf(text), paper) == 0)
        GameFail("the tutorial's window shows no text");
    const Box panel = BoxOf(screen->GetBottomPanel());
    if (InkIn(play, panel, 0x000000) == 0) GameFail("the status panel is not drawn");

    // An alert of a world event, as the world step opens it.
    manager->SetFocusWindow(screen);
    world.SetViewedWorldEventsCount(static_cast<int>(world.GetEvents().size()));
    GEventRecord entry;
    entry.eventId = 2;
    entry.name = "The water tank";
    entry.text = "The tribe built a water tank: the creatures drink from it now.";
    entry.flag = 1;
    world.GetEvents().push_back(entry);
    if (!driver.TurnUntil([] { return GameTopName() == "alert"; })) {
        GameFail("the world event opened no alert");
    } else {
        driver.TurnFor(std::chrono::milliseconds(300));
        const ArgbImage alert = driver.Grab("game-alert");
        if (TWindow* title = GameFindOnTop("title")) {
            const Box box = BoxOf(title);
            if (InkIn(alert, box, alert.At(box.left + 1, box.top + 1) & 0xFFFFFFu) == 0)
                GameFail("the alert shows no title");
        } else {
            GameFail("the alert has no title");
        }
        if (auto* ok = TWindow::CastTo<TButton>(GameFindOnTop("ok"))) ok->Command();
        if (!driver.TurnUntil([] { return GameTopName() == "game"; }))
            GameFail("OK did not close the alert");
    }

    // The pause menu, as Escape on the play screen opens it.
    screen->OnKeyDown(27, 0);
    if (!driver.TurnUntil([] { return GameTopName() == "pause"; })) {
        GameFail("Escape opened no pause menu");
    } else {
        driver.TurnFor(std::chrono::milliseconds(300));
        const ArgbImage pause = driver.Grab("game-pause");
        if (TWindow* resume = GameFindOnTop("resume")) {
            const Box box = BoxOf(resume);
            if (InkIn(pause, box, 0x000000) == 0) GameFail("the pause menu's resume is not drawn");
        } else {
            GameFail("the pause menu has no resume");
        }
        if (auto* resume = TWindow::CastTo<TButton>(GameFindOnTop("resume"))) resume->Command();
        if (!driver.TurnUntil([] { return GameTopName() == "game"; }))
            GameFail("resume did not close the pause menu");
    }

    // The character dialog of the first creature, as a double click opens it.
    const bool enabled[GGameAreaWindow::kPanelButtonCount] = {true, true, true, true, true};
    screen->EnablePanelButtons(enabled);
    GCreature* creature = world.GetCreatures().empty() ? nullptr : world.GetCreatures()[0].get();
    if (creature == nullptr) {
        GameFail("the island has no creature");
        return;
    }
    GVViewPort& view = screen->GetScene().GetViewPort();
    const TVec2 at = creature->GetView()->GetPosition();
    view.MoveTo(TVec2(at.x - 400.0f, at.y - 250.0f));
    const GVRect& rect = view.GetRect();
    screen->OpenCharacterWindowAt(
        {static_cast<int>(at.x - rect.left), static_cast<int>(at.y - 10.0f - rect.top)});
    if (!driver.TurnUntil([] { return GameTopName() == "character"; })) {
        GameFail("the double click opened no character dialog");
        return;
    }
    driver.TurnFor(std::chrono::milliseconds(400));
    const ArgbImage dialog = driver.Grab("game-character");
    auto* body = TWindow::CastTo<GCharacterWindow>(GameFindOnTop("character_window"));
    if (body == nullptr || body->GetChildren().name == nullptr) {
        GameFail("the character dialog has no body");
    } else {
        const Box name = BoxOf(body->GetChildren().name);
        if (InkIn(dialog, name, dialog.At(name.left + 2, name.top + 2) & 0xFFFFFFu) == 0)
            GameFail("the creature's name is not shown");
        // A Puff has no levels: its level bar is hidden, and the bar's caption with it.
        if (TWindow* caption = GameFindOnTop("character_ability")) {
            const Box box = BoxOf(caption);
            if (InkIn(dialog, box, dialog.At(box.right - 2, box.top + 1) & 0xFFFFFFu) != 0)
                GameFail("a Puff's dialog shows the level bar's caption");
        } else {
            GameFail("the character dialog has no caption for its level bar");
        }
    }
    if (auto* ok = TWindow::CastTo<TButton>(GameFindOnTop("char_wnd_ok_button"))) ok->Command();
    if (!driver.TurnUntil([] { return GameTopName() == "game"; }))
        GameFail("OK did not close the character dialog");

    // The map, from its panel button, closed through its own button.
    if (auto* map = TWindow::CastTo<TButton>(GameFindOnTop("map"))) map->Command();
    if (!driver.TurnUntil([] { return GameTopName() == "map"; })) {
        GameFail("the map button opened no map");
    } else {
        driver.TurnFor(std::chrono::milliseconds(300));
        const ArgbImage shown = driver.GrabRedrawing("game-map");
        // The island drawn small in the map's rectangle: its middle unlike the screen beside it.
        const uint32_t beside = shown.At(20, 320) & 0xFFFFFFu;
        if (InkIn(shown, {300, 200, 500, 400}, beside) < 30000) GameFail("the map shows no island");
        if (auto* close = TWindow::CastTo<TButton>(GameFindOnTop("close"))) close->Command();
        if (!driver.TurnUntil([] { return GameTopName() == "game"; }))
            GameFail("the map's close button did not close it");
    }

    while (manager->GetModals().size() > 1)
        manager->PopModal();
    driver.TurnFor(std::chrono::milliseconds(100));
    TakeGameFromWorld();
    GGameSettings::Destroy();
}

}  // namespace

int RunGameScene() {
    return RunXScene("game", &PlayGame);
}

}  // namespace uiscreens
