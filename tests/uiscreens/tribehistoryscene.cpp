// "tribehistory": the tribe and history dialogs from the game's folder on an 800 x 600 window,
// opened by the game screen's panel buttons ("scripts/game.lua") over a new island whose tribe grew
// to twelve creatures of six kinds and a few history records, driven through the X server. Three
// grabs are written beside the program and checked, with the program's own state:
//   tribe.png    the tribe sorted by kind (the kind toggle clicked), its second page: the last
//                three creatures by kind in the first three rows with their pictures, the other
//                six rows empty;
//   history.png  the history, newest record first, after Escape closed the tribe dialog;
//   character-lion.png  a Lion's character dialog from the panel's button: the level bar's
//                caption, the breed and build toggles hidden and their empty sockets shown.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "foundation/prefs/prefs.h"
#include "ink.h"
#include "platform/platform.h"
#include "screens/characterinfoelement.h"
#include "screens/gamearea.h"
#include "screens/gamesettings.h"
#include "screens/historywindow.h"
#include "screens/tribewindow.h"
#include "screens/worldhooks.h"
#include "script/lua/lua.h"
#include "simulation/creature.h"
#include "simulation/world/world.h"
#include "simulation/world/worldpass.h"
#include "support/xsession.h"
#include "tribehistoryscene.h"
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

constexpr char kTribeTitle[] = "Umbrava tribe and history dialogs";
constexpr unsigned long kEscapeKey = 0xff1b;

void TribeFail(const std::string& line) {
    SceneFail(line);
}

TWindow* TribeFindOnTop(const char* name) {
    TModalWindow* top = TWindowManager::Get()->GetTopModal();
    return top != nullptr ? top->FindChild(name) : nullptr;
}

Box TribeBoxOf(const TWindow* window) {
    const TRect rect = window->GetScreenRect();
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The text's ink against the paper at its top-right corner.
int TribeTextInk(const ArgbImage& image, const TWindow* text) {
    const Box box = TribeBoxOf(text);
    return InkIn(image, box, image.At(box.right - 2, box.top + 1) & 0xFFFFFFu);
}

std::string TribeTextOf(TWindow* row, const char* name) {
    auto* text = row != nullptr ? TWindow::CastTo<TText>(row->FindChild(name)) : nullptr;
    return text != nullptr ? text->GetText().c_str() : "<none>";
}

// The game screen's panel button of the name, its command run.
void Press(const char* name) {
    if (auto* button = TWindow::CastTo<TButton>(TribeFindOnTop(name)))
        button->Command();
    else
        TribeFail(std::string("no button ") + name);
}

// Whether the panel's text after its dialog ran ("gPanelOn", see the game function).
bool PanelOn(TWindowScript* script) {
    lua_State* L = script->GetState();
    lua_pushstring(L, "gPanelOn");
    lua_gettable(L, LUA_GLOBALSINDEX);
    const bool on = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    return on;
}

std::string TribeTopName() {
    TModalWindow* top = TWindowManager::Get()->GetTopModal();
    return top != nullptr ? top->GetName().c_str() : "";
}

// The tribe grown to twelve creatures of six kinds, and three history records an hour apart.
void TribeFillWorld(GWorld& world) {
    if (world.GetCreatures().size() >= 12 || !world.GetEvents().empty())
        TribeFail("the island is not a new one");
    const char* kinds[] = {"BasicLion",     "BasicZebra", "BasicGiraffe", "BasicGorilla",
                           "BasicElephant", "BasicLion",  "BasicGiraffe", "BasicGorilla",
                           "BasicElephant", "BasicPuff",  "BasicZebra",   "BasicPuff"};
    for (size_t i = 0; world.GetCreatures().size() < 12 && i < std::size(kinds); ++i) {
        if (!world.CreateCreature(kinds[i], -1, -1))
            TribeFail(std::string("no creature ") + kinds[i]);
    }
    if (world.GetCreatures().size() != 12) TribeFail("the tribe did not grow to twelve");
    const char* records[][2] = {{"Welcome", "The tribe came to the island."},
                                {"Food Bin", "The tribe built a food bin."},
                                {"Birth", "A new Puff was born."}};
    int time = 1200000000;
    for (const auto& entry : records) {
        GEventRecord record;
        record.time = time;
        record.name = entry[0];
        record.text = entry[1];
        world.AddEvent(record);
        time += 3600;
    }
}

// The kinds of the tribe in the order by kind.
std::vector<std::string> KindsInOrder(GWorld& world) {
    std::vector<std::string> kinds;
    for (const auto& creature : world.GetCreatures())
        kinds.push_back(worldpass::NameOf(creature.get()).c_str());
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

void TribeHistoryGame(TPlatform* platform, const char* /*commandLine*/) {
    XSession x;
    if (!StartXScene(platform, kTribeTitle, x)) return;
    TWindowManager* manager = TWindowManager::Get();
    TWindowScript* script = manager->GetScript();
    // A new player's first game, as the main loop starts it, on a new island on every run (not
    // the world a previous run saved).
    LendNewPlayersGame(platform, "Tester");
    GGameSettings* settings = GGameSettings::Get();
    settings->OnNewGame();
    // The panel's dialogs tell when their text after the dialog ran (the flow's own does nothing).
    script->DoLuaString("gPanelOn = true function SetPanelButtonsEnabled(on) gPanelOn = on end");
    GWorld& world = GWorld::Instance();

    XDriver driver(platform, x, kTribeTitle, TribeFail);
    if (!driver.FindWindow()) {
        TribeFail("the window \"" + std::string(kTribeTitle) + "\" is not on the X server");
        return;
    }
    // The pointer in the middle of the play area: at an edge it would scroll.
    driver.PointAt(400, 250);
    world.SetLastMousePosition(400, 250);
    script->DoLuaString("return function() DoModal('scripts/game.lua') end");
    GGameAreaWindow* screen = nullptr;
    if (!driver.TurnUntil([&] {
            screen = TWindow::CastTo<GGameAreaWindow>(TribeFindOnTop("game_area"));
            return screen != nullptr && world.GetPlay().worldState == GWorldPlay::kRunning &&
                   !world.GetCreatures().empty();
        })) {
        TribeFail("the new island did not start");
        return;
    }
    // The world held still: a world event's alert would come over the dialogs on a slow run.
    screen->SetGamePausedInstantly();
    TribeFillWorld(world);
    const std::vector<std::string> kinds = KindsInOrder(world);
    const bool enabled[GGameAreaWindow::kPanelButtonCount] = {true, true, true, true, true};
    screen->EnablePanelButtons(enabled);

    // The tribe from its panel button (pressed as the game screen's scene presses its panel's: the
    // tutorial's step decides the buttons' state from turn to turn).
    Press("tribe");
    if (!driver.TurnUntil([] { return TribeFindOnTop("tribe_window") != nullptr; })) {
        TribeFail("the tribe button opened no tribe dialog");
        return;
    }
    auto* tribe = TWindow::CastTo<GTribeWindow>(TribeFindOnTop("tribe_window"));
    if (tribe == nullptr || tribe->GetRows().size() != 9) {
        TribeFail("the tribe dialog has no body of nine rows");
        return;
    }
    if (tribe->GetGameArea() != screen) TribeFail("the tribe dialog did not find the play screen");
    if (tribe->GetSorted().size() != 12)
        TribeFail("the tribe dialog does not list twelve creatures");
    driver.PointAt(700, 580);
    driver.Click(TribeBoxOf(tribe->FindChild("type_sort")));
    if (settings->prefs->GetInt("tribe_wnd_sorting_order", 0, settings->GetCurrentUser()) != 3)
        TribeFail("the kind toggle did not store the order by kind");
    driver.Click(TribeBoxOf(tribe->FindChild("page_down")));
    if (tribe->GetFirstIndex() != 9) TribeFail("the page button did not show the second page");
    for (size_t i = 0; i < 9; ++i) {
        GCreature* creature = tribe->GetRows()[i]->GetCreature();
        const std::string kind = creature != nullptr ? worldpass::NameOf(creature).c_str() : "";
        const std::string expected = 9 + i < kinds.size() ? kinds[9 + i] : "";
        if (kind != expected)
            TribeFail("row " + std::to_string(i) + " shows \"" + kind + "\", not \"" + expected +
                      "\"");
    }
    driver.PointAt(700, 580);
    const ArgbImage list = driver.Grab("tribe");
    TWindow* firstRow = tribe->GetRows()[0];
    TWindow* emptyRow = tribe->GetRows()[5];
    if (TribeTextInk(list, firstRow->FindChild("name")) == 0)
        TribeFail("the first row shows no name");
    if (TribeTextInk(list, firstRow->FindChild("task_str")) == 0)
        TribeFail("the first row shows no task");
    if (!TribeTextOf(emptyRow, "name").empty() || !TribeTextOf(emptyRow, "age").empty())
        TribeFail("an empty row shows " + TribeTextOf(emptyRow, "name") + " " +
                  TribeTextOf(emptyRow, "age"));

    // Escape closes it; the history from its panel button.
    x.Tap(kEscapeKey);
    // Closed, and its close message taken, once the panel's text after the dialog ran.
    if (!driver.TurnUntil([&] { return TribeTopName() == "game" && PanelOn(script); })) {
        TribeFail("Escape did not close the tribe dialog");
        return;
    }
    screen->EnablePanelButtons(enabled);
    Press("history");
    if (!driver.TurnUntil([] { return TribeFindOnTop("history_body") != nullptr; })) {
        TribeFail("the history button opened no history; on top: " + TribeTopName());
        return;
    }
    auto* history = TWindow::CastTo<GHistoryWindow>(TribeFindOnTop("history_body"));
    TWindow* top = history != nullptr ? history->FindChild("element_0") : nullptr;
    if (TribeTextOf(top, "Name") != "Birth" || TribeTextOf(top, "Text") != "A new Puff was born.")
        TribeFail("the history's first row reads " + TribeTextOf(top, "Name") + ": " +
                  TribeTextOf(top, "Text"));
    const ArgbImage story = driver.Grab("history");
    // Looked up again: the turns of the grab run the flow.
    history = TWindow::CastTo<GHistoryWindow>(TribeFindOnTop("history_body"));
    top = history != nullptr ? history->FindChild("element_0") : nullptr;
    if (top == nullptr) {
        TribeFail("the history closed by itself; on top: " + TribeTopName());
        return;
    }
    if (TribeTextInk(story, top->FindChild("Time")) == 0)
        TribeFail("the first record shows no time");
    x.Tap(kEscapeKey);
    if (!driver.TurnUntil([] { return TribeFindOnTop("history_body") == nullptr; }))
        TribeFail("Escape did not close the history");

    // A Lion's character dialog from the panel's button: its level bar captioned, the toggles of
    // the work a Lion cannot do (breed, build) hidden over their empty sockets.
    GCreature* lion = nullptr;
    for (const auto& creature : world.GetCreatures())
        if (lion == nullptr && worldpass::NameOf(creature.get()) == "Lion") lion = creature.get();
    if (lion == nullptr) {
        TribeFail("the tribe has no Lion");
    } else if (driver.TurnUntil([&] { return TribeTopName() == "game" && PanelOn(script); })) {
        world.SelectObject(lion);
        screen->EnablePanelButtons(enabled);
        Press("character");
        if (!driver.TurnUntil([] { return TribeTopName() == "character"; })) {
            TribeFail("the character button opened no character dialog; on top: " + TribeTopName());
        } else {
            driver.TurnFor(std::chrono::milliseconds(300));
            const ArgbImage card = driver.Grab("character-lion");
            if (TribeTextInk(card, TribeFindOnTop("character_ability")) == 0)
                TribeFail("the Lion's level bar has no caption");
            for (const char* work : {"breed", "build"}) {
                TWindow* toggle = TribeFindOnTop(work);
                TWindow* socket = TribeFindOnTop((std::string("socket_") + work).c_str());
                if (toggle == nullptr || (toggle->GetFlags() & TWindow::kVisible) != 0)
                    TribeFail(std::string("the Lion's toggle ") + work + " is not hidden");
                // The socket's hollow against the frame's paper just above it.
                if (socket == nullptr) {
                    TribeFail(std::string("no socket under ") + work);
                } else {
                    const Box box = TribeBoxOf(socket);
                    if (InkIn(card, box, card.At(box.left + 24, box.top - 4) & 0xFFFFFFu) < 200)
                        TribeFail(std::string("the empty socket of ") + work + " does not show");
                }
            }
            x.Tap(kEscapeKey);
            if (!driver.TurnUntil([] { return TribeTopName() == "game"; }))
                TribeFail("Escape did not close the character dialog");
        }
    }

    while (manager->GetModals().size() > 1)
        manager->PopModal();
    driver.TurnFor(std::chrono::milliseconds(100));
    TakeGameFromWorld();
    GGameSettings::Destroy();
}

}  // namespace

int RunTribeHistoryScene() {
    return RunXScene("tribehistory", &TribeHistoryGame);
}

}  // namespace uiscreens
