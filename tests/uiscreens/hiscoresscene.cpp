// "hiscores": the game's hiscore screens from the game's folder on an 800 x 600 window, with the
// game's window types, the game settings and a fake hiscore service on 127.0.0.1, each screen
// opened as the main menu opens it (a modal filled from its script) and driven by clicks through
// the X server. Four grabs are written beside the program and checked for ink where the texts
// stand, and the program's own state is checked beside them:
//   hiscores-error.png   the built-in address, which the test programs' loopback-only switch
//                        refuses as no network would: the error text of state 5;
//   hiscores.png         a table of 12 from the fake service, scrolled to its second page, which
//                        shows five rows;
//   hiscores-entry.png   the submission dialog as it opens, its fields to fill (kept to look at);
//   hiscores-submit.png  the submission dialog, its score refused by the service with a message
//                        (the local store, written by the scene, holds the one entry);
//   credits.png          the credits a few seconds after they opened.
// The service's address goes to "hiscoreserver.txt" in the program's folder, removed at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "foundation/prefs/crypt.h"
#include "hiscoresscene.h"
#include "ink.h"
#include "online/hiscorestore.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
#include "port/startup.h"
#include "screens/gamesettings.h"
#include "screens/hiscorewindow.h"
#include "screens/identity.h"
#include "screensgame.h"
#include "support/fakehiscore.h"
#include "support/tempdir.h"
#include "support/xsession.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "xdriver.h"
#include "xscene.h"

namespace uiscreens {
namespace {

namespace fs = std::filesystem;
using testing_support::ArgbImage;
using testing_support::XSession;

constexpr char kHiscoresTitle[] = "Umbrava hiscore screens";
constexpr char kKey[] = "Umbrava12Key";
constexpr char kRefusal[] = "The hiscore tables are closed for the night";
constexpr char kUnableToConnect[] = "Unable to connect to server. Please try again later.";
constexpr uint32_t kHiscoresBackground = 0x102030;

// Where the scripts put things, on the 800 x 600 screen.
constexpr Box kViewButton = {40, 548, 190, 588};
constexpr Box kSubmitButton = {230, 548, 380, 588};
constexpr Box kScrollDown = {440, 470, 472, 502};
constexpr Box kErrorText = {70, 230, 450, 320};
// Row n (1 to 10) of the table on its board: rank, name and score.
Box Row(int n) {
    const int top = 30 + 102 + (n - 1) * 37;
    return {48, top, 430, top + 32};
}
// Points of the boards where nothing is written: their colour is the texts' background.
constexpr int kTableBoardX = 260, kTableBoardY = 505;
// The submission dialog's panel is centred: 460 x 340.
constexpr Box kSendButton = {170 + 10, 130 + 80 + 190, 170 + 10 + 200, 130 + 80 + 190 + 32};
constexpr Box kSubmitError = {170 + 20, 130 + 100, 170 + 440, 130 + 240};
constexpr Box kCreditsArea = {0, 0, 800, 540};

void Fail(const std::string& line) {
    SceneFail(line);
}

// The shared driver; after a click, the commands it queued run as the window library's modal
// loop runs them.
class HiscoresDriver : public XDriver {
public:
    HiscoresDriver(TPlatform* platform, XSession& x) : XDriver(platform, x, kHiscoresTitle, Fail) {}
    void Click(const Box& box) {
        XDriver::Click(box);
        TWindowManager::Get()->GetScript()->DoLuaString(
            "for i = 1, table.getn(gCommandQueue) do gCommandQueue[i]() end "
            "gCommandQueue = {} gMessageQueue = {}");
        TurnFor(std::chrono::milliseconds(50));
    }
};

// A modal over the screen filled from the script; the window of the name in it.
TWindow* Open(const char* script, const char* window) {
    TWindowManager* manager = TWindowManager::Get();
    auto* modal = new TModalWindow;
    modal->SetName(script);
    if (!manager->PushModal(modal)) {
        Fail(std::string("could not push the modal of ") + script);
        delete modal;
        return nullptr;
    }
    if (!manager->RunScriptFor(modal, script)) Fail(std::string(script) + " did not run");
    manager->MarkDirty();
    TWindow* found = modal->FindChild(window);
    if (found == nullptr) Fail(std::string(script) + " made no \"" + window + "\"");
    return found;
}

void CloseAll() {
    TWindowManager* manager = TWindowManager::Get();
    while (manager->GetModals().size() > 1)
        manager->PopModal();
}

std::string TextOf(TWindow* within, const char* name) {
    auto* text = within != nullptr ? TWindow::CastTo<TText>(within->FindChild(name)) : nullptr;
    return text != nullptr ? text->GetText().c_str() : "<none>";
}

void HiscoresGame(TPlatform* platform, const char* /*commandLine*/) {
    XSession x;
    if (!StartXScene(platform, kHiscoresTitle, x)) return;
    TWindowManager* manager = TWindowManager::Get();
    TPlatform::SetConfig("encryptionkey", kKey);
    TPlatform::SetConfig("bvgamehandle", "umbrava");

    // The player's one unsubmitted score: the game itself records none.
    {
        THiscoreEntry entry;
        entry.rank = 1;
        entry.name = "Ann";
        entry.score = 4321;
        entry.guid = "scene";
        THiscoreStore store(true);
        store.Tables()[kGameModeNames[0]] = THiscoreTable{kGameModeNames[0], {entry}};
        TCrypt crypt(kKey);
        store.Save(crypt);
    }
    testing_support::FakeHiscoreService service(kKey);
    const std::string pointer = "hiscoreserver.txt";
    std::error_code ignored;
    fs::remove(pointer, ignored);

    HiscoresDriver driver(platform, x);
    if (!driver.FindWindow()) {
        Fail("the window \"" + std::string(kHiscoresTitle) + "\" is not on the X server");
        return;
    }

    // The built-in address: no network for the test programs.
    GGameSettings::Create();
    GGameSettings::Get()->CreateNewUser("Ann");
    auto* screen = TWindow::CastTo<THiscore>(Open("scripts/hiscores.lua", "hiscores"));
    if (screen == nullptr) return;
    driver.TurnFor(std::chrono::milliseconds(200));
    driver.Click(kViewButton);
    if (!driver.TurnUntil([&] { return screen->GetState() == THiscore::kError; }))
        Fail("\"view\" with the built-in address left the screen in state " +
             std::to_string(screen->GetState()));
    if (TextOf(screen, "error") != kUnableToConnect)
        Fail("the error text is \"" + TextOf(screen, "error") + "\"");
    ArgbImage error = driver.Grab("hiscores-error");
    if (InkIn(error, kErrorText, error.At(kTableBoardX, kTableBoardY)) == 0)
        Fail("the error text has no ink");
    CloseAll();
    GGameSettings::Destroy();

    // The fake service's table of 12, on its second page.
    if (!testing_support::WriteFileBytes(pointer, service.Url())) Fail("no " + pointer);
    GGameSettings::Create();
    GGameSettings::Get()->SetCurrentUser(0);
    std::string inner = "<tables><table table=\"t1\" name=\"All time\"/></tables><scores>";
    for (int i = 1; i <= 12; ++i) {
        inner += "<score name=\"Player " + std::to_string(i) + "\" score=\"" +
                 std::to_string(2000 - 100 * i) + "\" rank=\"" + std::to_string(i) +
                 "\" data=\"d\" guid=\"g" + std::to_string(i) + "\"/>";
    }
    service.AnswerText(200, testing_support::HiscoreReply(inner + "</scores>"));
    screen = TWindow::CastTo<THiscore>(Open("scripts/hiscores.lua", "hiscores"));
    if (screen == nullptr) return;
    driver.TurnFor(std::chrono::milliseconds(200));
    driver.Click(kViewButton);
    if (!driver.TurnUntil([&] { return screen->GetState() == THiscore::kOnline; }))
        Fail("\"view\" did not show the service's table: state " +
             std::to_string(screen->GetState()) + ", " + screen->GetErrorText().c_str());
    driver.Click(kScrollDown);
    if (screen->GetScrollOffset() != 7)
        Fail("scrolled to " + std::to_string(screen->GetScrollOffset()) + ", not 7");
    ArgbImage table = driver.Grab("hiscores");
    const uint32_t board = table.At(kTableBoardX, kTableBoardY);
    if (!IsInk(board, kHiscoresBackground)) Fail("the table stands on no board");
    for (int n = 1; n <= 10; ++n) {
        const bool ink = InkIn(table, Row(n), board) > 0;
        if (ink != (n <= 5))
            Fail("row " + std::to_string(n) + (ink ? " shows ink" : " has no ink"));
    }

    // The submission dialog, its score refused.
    service.AnswerMessage(kRefusal);
    driver.Click(kSubmitButton);
    TModalWindow* dialog = manager->GetTopModal();
    if (dialog == nullptr || dialog->FindChild("submittoserver") == nullptr) {
        Fail("\"submit\" opened no submission dialog");
    } else {
        driver.Grab("hiscores-entry");
        driver.Click(kSendButton);
        if (!driver.TurnUntil([&] { return TextOf(dialog, "submiterror") == kRefusal; }))
            Fail("the submission's error reads \"" + TextOf(dialog, "submiterror") + "\"");
        ArgbImage refused = driver.Grab("hiscores-submit");
        if (InkIn(refused, kSubmitError, kHiscoresBackground) == 0)
            Fail("the submission's error has no ink");
    }
    CloseAll();
    GGameSettings::Destroy();
    fs::remove(pointer, ignored);

    // The credits, a few seconds in.
    Open("scripts/credits.lua", "credits");
    driver.TurnFor(std::chrono::seconds(3));
    ArgbImage credits = driver.Grab("credits");
    if (InkIn(credits, kCreditsArea, kHiscoresBackground) == 0) Fail("the credits show no ink");
    CloseAll();
}

}  // namespace

int RunHiscoresScene() {
    return RunXScene("hiscores", &HiscoresGame);
}

}  // namespace uiscreens
