// "tribehistory": the tribe and history dialogs from the game's folder on an 800 x 600 window,
// over a world of twelve creatures of six kinds and a few history records, driven through the X
// server. Two grabs are written beside the program and checked, with the program's own state:
//   tribe.png    the tribe sorted by kind (the kind toggle clicked), its second page: the last
//                two Puffs and the Zebra in the first three rows, the other six rows empty;
//   history.png  the history, newest record first, after Escape closed the tribe dialog.
#include <chrono>
#include <memory>
#include <string>

#include "foundation/prefs/prefs.h"
#include "ink.h"
#include "platform/platform.h"
#include "screens/characterinfoelement.h"
#include "screens/gamesettings.h"
#include "screens/historywindow.h"
#include "screens/tribewindow.h"
#include "simulation/creature.h"
#include "simulation/params/localtext.h"
#include "simulation/world.h"
#include "simulation/worldpass.h"
#include "support/xsession.h"
#include "tribehistoryscene.h"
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

constexpr char kTitle[] = "Umbrava tribe and history dialogs";
constexpr unsigned long kEscapeKey = 0xff1b;

void Fail(const std::string& line) {
    SceneFail(line);
}

TWindow* FindOnTop(const char* name) {
    TModalWindow* top = TWindowManager::Get()->GetTopModal();
    return top != nullptr ? top->FindChild(name) : nullptr;
}

Box BoxOf(const TWindow* window) {
    const TRect rect = window->GetScreenRect();
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The text's ink against the paper at its top-right corner.
int TextInk(const ArgbImage& image, const TWindow* text) {
    const Box box = BoxOf(text);
    return InkIn(image, box, image.At(box.right - 2, box.top + 1) & 0xFFFFFFu);
}

std::string TextOf(TWindow* row, const char* name) {
    auto* text = row != nullptr ? TWindow::CastTo<TText>(row->FindChild(name)) : nullptr;
    return text != nullptr ? text->GetText().c_str() : "<none>";
}

// Twelve creatures, two or three of each kind, and three history records an hour apart.
void FillWorld(GWorld& world) {
    const char* kinds[] = {"BasicPuff",    "BasicLion",     "BasicZebra",    "BasicGiraffe",
                           "BasicGorilla", "BasicElephant", "BasicPuff",     "BasicLion",
                           "BasicGiraffe", "BasicGorilla",  "BasicElephant", "BasicPuff"};
    int age = 2;
    for (const char* kind : kinds) {
        if (!world.CreateCreature(kind, 900, 900)) Fail(std::string("no creature ") + kind);
        world.GetCreatures().back()->SetAge(static_cast<float>(age++));
    }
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

void TribeHistoryGame(TPlatform* platform, const char* /*commandLine*/) {
    XSession x;
    if (!StartXScene(platform, kTitle, x)) return;
    TWindowManager* manager = TWindowManager::Get();
    SetStringTable(platform->GetStringTable());
    GGameSettings::Create();
    GGameSettings::Get()->CreateNewUser("Tester");
    GWorld& world = GWorld::Instance();
    world.SetPrefs(GGameSettings::Get()->prefs.get());
    world.SetScript(manager->GetScript());
    world.LoadLogic("xml/logic/main.xml");
    FillWorld(world);

    XDriver driver(platform, x, kTitle, Fail);
    if (!driver.FindWindow()) {
        Fail("the window \"" + std::string(kTitle) + "\" is not on the X server");
        return;
    }

    // The two dialogs one after the other, as the play screen's buttons open them.
    manager->GetScript()->DoLuaString(
        "return function() DoModal('scripts/ub_tribe.lua') DoModal('scripts/ub_history.lua') end");
    if (!driver.TurnUntil([] { return FindOnTop("tribe_window") != nullptr; })) {
        Fail("the tribe dialog did not open");
        return;
    }
    auto* tribe = TWindow::CastTo<GTribeWindow>(FindOnTop("tribe_window"));
    if (tribe == nullptr || tribe->GetRows().size() != 9) {
        Fail("the tribe dialog has no body of nine rows");
        return;
    }
    // A fresh player's order is by age: the youngest first.
    if (tribe->GetRows()[0]->GetCreature() != world.GetCreatures().front().get())
        Fail("the first row is not the youngest creature");
    driver.PointAt(700, 580);
    driver.Click(BoxOf(tribe->FindChild("type_sort")));
    GGameSettings* settings = GGameSettings::Get();
    if (settings->prefs->GetInt("tribe_wnd_sorting_order", 0, settings->GetCurrentUser()) != 3)
        Fail("the kind toggle did not store the order by kind");
    driver.Click(BoxOf(tribe->FindChild("page_down")));
    if (tribe->GetFirstIndex() != 9) Fail("the page button did not show the second page");
    const char* expected[] = {"Puff", "Puff", "Zebra"};
    for (int i = 0; i < 9; ++i) {
        GCreature* creature = tribe->GetRows()[i]->GetCreature();
        const std::string kind = creature != nullptr ? worldpass::NameOf(creature).c_str() : "";
        if (kind != (i < 3 ? expected[i] : ""))
            Fail("row " + std::to_string(i) + " shows \"" + kind + "\"");
    }
    driver.PointAt(700, 580);
    const ArgbImage list = driver.Grab("tribe");
    TWindow* firstRow = tribe->GetRows()[0];
    TWindow* emptyRow = tribe->GetRows()[5];
    if (TextInk(list, firstRow->FindChild("name")) == 0) Fail("the first row shows no name");
    if (TextInk(list, firstRow->FindChild("task_str")) == 0) Fail("the first row shows no task");
    if (!TextOf(emptyRow, "name").empty() || !TextOf(emptyRow, "age").empty())
        Fail("an empty row shows " + TextOf(emptyRow, "name") + " " + TextOf(emptyRow, "age"));

    // Escape closes it; the history comes next.
    x.Tap(kEscapeKey);
    if (!driver.TurnUntil([] { return FindOnTop("history_body") != nullptr; })) {
        Fail("Escape did not close the tribe dialog, or the history did not open");
        return;
    }
    auto* history = TWindow::CastTo<GHistoryWindow>(FindOnTop("history_body"));
    TWindow* top = history != nullptr ? history->FindChild("element_0") : nullptr;
    if (TextOf(top, "Name") != "Birth" || TextOf(top, "Text") != "A new Puff was born.")
        Fail("the history's first row reads " + TextOf(top, "Name") + ": " + TextOf(top, "Text"));
    const ArgbImage story = driver.Grab("history");
    if (top != nullptr && TextInk(story, top->FindChild("Time")) == 0)
        Fail("the first record shows no time");
    x.Tap(kEscapeKey);
    if (!driver.TurnUntil([] { return FindOnTop("history_body") == nullptr; }))
        Fail("Escape did not close the history");

    while (manager->GetModals().size() > 1)
        manager->PopModal();
    driver.TurnFor(std::chrono::milliseconds(100));
    world.Clear();
    world.SetScript(nullptr);
    world.SetPrefs(nullptr);
    GGameSettings::Destroy();
    SetStringTable(nullptr);
}

}  // namespace

int RunTribeHistoryScene() {
    return RunXScene("tribehistory", &TribeHistoryGame);
}

}  // namespace uiscreens
