// "progress": the progress dialog from the game's folder on an 800 x 600 window, over a world
// whose tribe has reached five milestones (the fifth for the first time, so it glows) and holds
// three pieces of the first treasure map, driven through the X server. Four grabs are written
// beside the program and checked, with the program's own state:
//   progress.png          the chart: the reached milestones in colour, the others grey, the
//                         treasure button on the first ark part, the key's three lines;
//   progress-hint.png     the pointer resting on the first milestone: its hint shown;
//   progress-treasure.png the treasure map with its three open pieces;
//   progress-stats.png    the statistics, their values in the rows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ink.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
#include "port/startup.h"
#include "port/system/clock.h"
#include "progressscene.h"
#include "screens/gamesettings.h"
#include "screens/imageex.h"
#include "screens/progresswindow.h"
#include "screens/statswindow.h"
#include "screensgame.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"
#include "support/xsession.h"
#include "ui/modalwindow.h"
#include "ui/screen.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "xdriver.h"
#include "xscene.h"

namespace uiscreens {
namespace {

using testing_support::ArgbImage;
using testing_support::XSession;

constexpr char kProgressTitle[] = "Umbrava progress dialogs";
constexpr uint32_t kProgressBackground = 0x102030;

// Where ub_progress.lua puts things: a milestone's picture (row n's origin + (60, 12), 64 x 52),
// the treasure button on the first ark part, the statistics button.
Box Milestone(int row) {
    const int x = row <= 7 ? (row - 1) * 100 : 50 + (row - 8) * 100;
    const int y = row <= 7 ? 136 : 198;
    return {x + 60, y + 12, x + 124, y + 64};
}
constexpr Box kTreasureButton = {310, 270, 402, 374};
constexpr Box kStatsButton = {135, 473, 245, 513};
// The treasure map's panel (480 x 400) and the statistics' (480 x 480) are centred.
constexpr int kMapLeft = 160 + 60, kMapTop = 100 + 80;
constexpr Box kMapClose = {160 + 180, 100 + 330, 160 + 300, 100 + 370};
Box Piece(int piece) {
    const int column = (piece - 1) % 4;
    const int row = (piece - 1) / 4;
    return {kMapLeft + column * 90, kMapTop + row * 110, kMapLeft + column * 90 + 90,
            kMapTop + row * 110 + 110};
}
Box StatsValue(int row) {
    const int top = 60 + 86 + (row - 1) * 30;
    return {160 + 60 + 256, top, 160 + 60 + 360, top + 30};
}

void ProgressFail(const std::string& line) {
    SceneFail(line);
}

// The shared driver; a click waits a little longer for the command's dialog.
class ProgressDriver : public XDriver {
public:
    ProgressDriver(TPlatform* platform, XSession& x)
        : XDriver(platform, x, kProgressTitle, ProgressFail) {}
    void Click(const Box& box) {
        XDriver::Click(box);
        TurnFor(std::chrono::milliseconds(150));
    }
};

std::string TopName() {
    TModalWindow* top = TWindowManager::Get()->GetTopModal();
    return top != nullptr ? top->GetName().c_str() : "";
}

TWindow* FindOnTop(const std::string& name) {
    TModalWindow* top = TWindowManager::Get()->GetTopModal();
    return top != nullptr ? top->FindChild(name.c_str()) : nullptr;
}

// The mean spread of the box's pixels' channels (largest less smallest): 0 for grey.
int MeanColour(const ArgbImage& image, const Box& box) {
    long sum = 0;
    long count = 0;
    for (int y = box.top; y < box.bottom && y < image.height; ++y) {
        for (int x = box.left; x < box.right && x < image.width; ++x) {
            const uint32_t pixel = image.At(x, y);
            const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
            sum += std::max({r, g, b}) - std::min({r, g, b});
            ++count;
        }
    }
    return count > 0 ? static_cast<int>(sum / count) : 0;
}

// A text's ink against the paper at its top-right corner; 0 without the text.
int TextInk(const ArgbImage& image, const TWindow* text) {
    if (text == nullptr) return 0;
    const TRect rect = text->GetScreenRect();
    const Box box = {rect.left, rect.top, rect.right, rect.bottom};
    return InkIn(image, box, image.At(box.right - 2, box.top + 1) & 0xFFFFFFu);
}

// The pixels of the box that differ between two grabs.
int Changed(const ArgbImage& a, const ArgbImage& b, const Box& box) {
    int changed = 0;
    for (int y = box.top; y < box.bottom && y < a.height && y < b.height; ++y) {
        for (int x = box.left; x < box.right && x < a.width && x < b.width; ++x)
            changed += IsInk(a.At(x, y), b.At(x, y) & 0xFFFFFFu) ? 1 : 0;
    }
    return changed;
}

// Five milestones reached (rows 1 to 5), the first four seen before; three pieces of the first
// map held.
void FillWorld(GWorld& world) {
    GlobalData& data = world.GetGlobalData();
    for (int event : {1, 2, 6, 14, 7})
        data.SetEvent(event, true);
    for (int row = 1; row <= 4; ++row)
        data.SetSeenProgressEvent(row, 2);
    data.SetSeenProgressEvent(19, 1);
    data.giraffesNum = 4;
    data.tribeMembersCreated = 23;
    GWorldPlay& play = world.GetPlay();
    // An hour, a minute and five seconds at the screen before the dialog opened.
    play.realTimeStamp = CalendarTime() - 3665;
    play.treasureMapParts = 3;
    play.treasureMapPartsOrder[0] = 0;
    play.treasureMapPartsOrder[1] = 3;
    play.treasureMapPartsOrder[2] = 5;
}

void ProgressGame(TPlatform* platform, const char* /*commandLine*/) {
    XSession x;
    if (!StartXScene(platform, kProgressTitle, x)) return;
    TWindowManager* manager = TWindowManager::Get();
    SetStringTable(platform->GetStringTable());
    GWorld& world = GWorld::Instance();
    world.SetScript(manager->GetScript());
    world.RegisterLuaGlobals();
    FillWorld(world);

    ProgressDriver driver(platform, x);
    if (!driver.FindWindow()) {
        ProgressFail("the window \"" + std::string(kProgressTitle) + "\" is not on the X server");
        return;
    }

    // The dialog opened as the play screen's button opens it: its script waits in DoModal.
    manager->GetScript()->DoLuaString("return function() DoModal('scripts/ub_progress.lua') end");
    if (!driver.TurnUntil([] { return TopName() == "progress"; })) {
        ProgressFail("the progress dialog did not open");
        return;
    }
    auto* body = TWindow::CastTo<GProgressWindow>(FindOnTop("progress_body"));
    if (body == nullptr) {
        ProgressFail("the progress dialog has no body");
        return;
    }
    auto* fifth = TWindow::CastTo<GImageEx>(FindOnTop("element_5")->FindChild("im1"));
    if (fifth == nullptr || !fifth->IsGlowOn()) ProgressFail("the new milestone does not glow");
    if (world.GetGlobalData().GetSeenProgressEvent(5) != 2)
        ProgressFail("the new milestone was not noted as seen");
    // The pointer starts in the middle of the window, over the treasure button; away from it the
    // treasure hint goes.
    driver.PointAt(700, 560);
    driver.PointAt(710, 570);
    const ArgbImage chart = driver.Grab("progress");
    // A reached milestone is in colour, one not reached grey.
    if (MeanColour(chart, Milestone(1)) <= MeanColour(chart, Milestone(6)) + 30)
        ProgressFail("a reached milestone is not in colour beside one not reached");
    if (InkIn(chart, kTreasureButton, kProgressBackground) == 0)
        ProgressFail("no treasure button on part 1");
    // The key beside the buttons reads what the three looks mean.
    for (const char* line : {"progress_key_reached", "progress_key_waiting", "progress_key_hidden"})
        if (TextInk(chart, FindOnTop(line)) == 0)
            ProgressFail(std::string("the key shows no ") + line);

    // The pointer rests on the first milestone: the hint comes, every glow ends.
    const Box first = Milestone(1);
    // Two moves: the first may only end what the window under the pointer tracked before.
    driver.PointAt(first.left + 10, first.top + 10);
    driver.PointAt((first.left + first.right) / 2, first.top + 20);
    if (!driver.TurnUntil([&] { return body->GetHoverIndex() == 0; }))
        ProgressFail("the first milestone is not under the pointer");
    TWindow* hint = FindOnTop("fl_hint_bg_image");
    driver.TurnFor(std::chrono::milliseconds(200));
    if (hint == nullptr || (hint->GetFlags() & TWindow::kVisible) == 0)
        ProgressFail("the milestone's hint is not shown");
    if (fifth != nullptr && fifth->IsGlowOn()) ProgressFail("the glow goes on under the hint");
    const ArgbImage hinted = driver.Grab("progress-hint");
    if (hint != nullptr) {
        const TRect rect = hint->GetScreenRect();
        if (Changed(chart, hinted, {rect.left, rect.top, rect.right, rect.bottom}) == 0)
            ProgressFail("the hint's place looks as it did without it");
    }
    driver.PointAt(700, 560);

    // The treasure map with the world's three pieces.
    driver.Click(kTreasureButton);
    if (!driver.TurnUntil([] { return TopName() == "treasure_map"; })) {
        ProgressFail("the treasure button opened no map");
    } else {
        for (int piece = 1; piece <= 8; ++piece) {
            const bool open = piece == 1 || piece == 4 || piece == 6;
            if ((FindOnTop("piece_" + std::to_string(piece)) != nullptr) != open)
                ProgressFail("piece " + std::to_string(piece) +
                             (open ? " is missing" : " is shown"));
        }
        const ArgbImage map = driver.Grab("progress-treasure");
        if (InkIn(map, Piece(1), kProgressBackground) == 0)
            ProgressFail("the first piece shows nothing");
        driver.Click(kMapClose);
        if (!driver.TurnUntil([] { return TopName() == "progress"; }))
            ProgressFail("the map's Close did not close it");
    }

    // The statistics.
    driver.Click(kStatsButton);
    if (!driver.TurnUntil([] { return TopName() == "stats"; })) {
        ProgressFail("the statistics button opened nothing");
        return;
    }
    auto* stats = TWindow::CastTo<GStatsWindow>(FindOnTop("stats_body"));
    auto value = [&](int row) {
        TWindow* element = FindOnTop("element_" + std::to_string(row));
        auto* text =
            element != nullptr ? TWindow::CastTo<TText>(element->FindChild("Value")) : nullptr;
        return std::string(text != nullptr ? text->GetText().c_str() : "<none>");
    };
    if (stats == nullptr || value(1) != "05 / 18" || value(3).rfind("01:01:", 0) != 0 ||
        value(5) != "023" || value(6) != "004")
        ProgressFail("the statistics read " + value(1) + ", " + value(3) + ", " + value(5) + ", " +
                     value(6));
    const ArgbImage figures = driver.Grab("progress-stats");
    // The text's ink against the paper just left of it.
    const Box firstValue = StatsValue(1);
    const uint32_t paper = figures.At(firstValue.left - 4, firstValue.top + 2) & 0xFFFFFFu;
    if (InkIn(figures, firstValue, paper) == 0) ProgressFail("the first statistic shows no text");
    while (manager->GetModals().size() > 1)
        manager->PopModal();
    driver.TurnFor(std::chrono::milliseconds(100));
    world.SetScript(nullptr);
    SetStringTable(nullptr);
}

}  // namespace

int RunProgressScene() {
    return RunXScene("progress", &ProgressGame);
}

}  // namespace uiscreens
