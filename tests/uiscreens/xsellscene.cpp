// "xsell": the cross-sell dialog of the cross-sell tests (tests/ui/xselldialog.h) on the screen at
// (20, 20), white texts in the default font and orange buttons. First it is filled from the
// shipped "xsell/xsell.xml" of the game's folder, which must hide every slot and leave every link
// empty; that dialog goes, and a second one is filled from a file with two games, each with a link
// text, and a site link. The grab must show ink in the two descriptions, the link colour (003cff)
// under both link texts, the first two buttons moved onto the centres the dialog gave, and the
// background where the hidden slots' texts and buttons stand. The program then clicks the first
// link text through the X server: the text presses the first button, whose command the window
// script queues; run from the queue (the window library's modal loop would run it), it opens game
// link 1, which the link launcher records.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file/fileindex.h"
#include "foundation/xml/xmlnode.h"
#include "ink.h"
#include "math/vec4.h"
#include "platform/text/textlayout.h"
#include "port/system/control.h"
#include "scenes.h"
#include "script/lua/lua.h"
#include "support/xsession.h"
#include "ui/imagefiles.h"
#include "ui/screen.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "ui/xselldialog.h"
#include "ui/xsellwindow.h"

namespace uiscreens {
namespace {

using testing_support::ArgbImage;

constexpr uint32_t kXSellBackground = 0x102030;
constexpr uint32_t kButton = 0xE08020;
constexpr int kLeft = 20;
constexpr int kTop = 20;
constexpr char kFirstLink[] = "https://example.org/marsh";

const char kData[] =
    "<xsell>\n"
    "  <gameinfo description=\"Marsh Tales\" linktext=\"Play\" "
    "link=\"https://example.org/marsh\"/>\n"
    "  <gameinfo description=\"Dune Run\" linktext=\"Try it\" link=\"https://example.org/dune\"/>\n"
    "  <sitelink link=\"https://example.org/\"/>\n"
    "</xsell>\n";

const char kBuild[] =
    "gMessageQueue = {} gCommandQueue = {}\n"
    "BuildXSellDialog(20, 20, { '__DEFAULT', 20, { 1, 1, 1, 1 } }, 'xsellbutton.png')\n"
    "SetupXSell()\n";

// What the scene learnt on its way, for verify.
struct State {
    std::vector<std::string> failed;
    std::vector<std::vector<std::string>> launched;
};

State& Seen() {
    static auto* state = new State;
    return *state;
}

TXSellWindow* Dialog(TWindowManager* manager) {
    return TWindow::CastTo<TXSellWindow>(manager->GetScreen()->FindChild("xsell"));
}

// A slot's box on the screen: "descrip" n.
struct XSellBox {
    int left, top, right, bottom;
};
XSellBox DescriptionBox(int slot) {
    int top = kTop + 5 + 30 * (slot - 1);
    return {kLeft + 10, top, kLeft + 310, top + 24};
}

void BuildFromTheShippedFile(TWindowManager* manager) {
    static auto* files = new uitest::TImageFiles;
    files->PutSolid("xsellbutton.png", 40, 20, 0xFF000000u | kButton);
    port::control::SetLinkLauncher([](const std::vector<std::string>& argv) {
        Seen().launched.push_back(argv);
        return true;
    });
    manager->GetScreen()->SetClearColor(TVec4{0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1});
    manager->GetScript()->DoLuaString(xselltest::kBuildXSellDialog);
    manager->GetScript()->DoLuaString(kBuild);

    // The shipped file is there and is an xsell document, so what follows tests its contents.
    TXmlNode shipped;
    shipped.LoadFile("xsell/xsell.xml");
    if (shipped.FindChild("xsell") == nullptr)
        Seen().failed.emplace_back("the game's folder holds no xsell/xsell.xml with an xsell root");

    TXSellWindow* xsell = Dialog(manager);
    if (xsell == nullptr) {
        Seen().failed.emplace_back("the shipped file's dialog was not made");
        return;
    }
    for (int n = 1; n <= TXSellWindow::kSlotWindows; ++n) {
        for (const char* kind : {"descrip", "xsellbutton"}) {
            TWindow* window = xsell->FindChild(str::Format("%s%d", kind, n));
            if (window == nullptr || (window->GetFlags() & TWindow::kVisible) != 0)
                Seen().failed.push_back(std::string("the shipped file left ") + kind +
                                        std::to_string(n) + " shown");
        }
    }
    for (int n = 0; n <= TXSellWindow::kGameSlots; ++n) {
        if ((n == 0 ? xsell->GetSiteLink() : xsell->GetGameLink(n)).Length() != 0)
            Seen().failed.push_back("the shipped file gave link " + std::to_string(n));
    }
    manager->GetScreen()->RemoveChild(xsell);
    manager->DeleteWindowLater(xsell);
    manager->MarkDirty();
}

void BuildFromTheFixture(TWindowManager* manager) {
    // The memory file takes the name's place in the file index.
    RegisterMemoryFile("xsell/xsell.xml", kData, sizeof kData - 1);
    manager->GetScript()->DoLuaString(kBuild);
    manager->MarkDirty();
}

// The first link text's middle, on the screen; (0, 0) when it cannot be found.
TPoint FirstLinkText() {
    TWindowManager* manager = TWindowManager::Get();
    TXSellWindow* xsell = manager != nullptr ? Dialog(manager) : nullptr;
    auto* text = xsell != nullptr ? TWindow::CastTo<TText>(xsell->FindChild("descrip1")) : nullptr;
    if (text == nullptr || text->GetLayout() == nullptr) return {};
    int first = -1;
    int last = -1;
    for (int x = 0; x < text->GetWidth(); ++x) {
        if (text->GetLayout()->GetLinkAt({x, 12}, text->GetPadding()) != str("xsellbutton1"))
            continue;
        if (first < 0) first = x;
        last = x;
    }
    if (first < 0) return {};
    TPoint point{(first + last) / 2, 12};
    text->ClientToScreen(point);
    return point;
}

void ClickTheFirstLinkText(testing_support::XSession& x, int windowX, int windowY) {
    TPoint link = FirstLinkText();
    if (link.x == 0) {
        Seen().failed.emplace_back("the first description has no link text to click");
        return;
    }
    x.MovePointer(windowX + link.x, windowY + link.y);
    x.Click(1);
}

// 003cff, allowing for the edges' blending.
bool IsLinkBlue(uint32_t argb) {
    int r = static_cast<int>((argb >> 16) & 0xFF);
    int g = static_cast<int>((argb >> 8) & 0xFF);
    int b = static_cast<int>(argb & 0xFF);
    return r < 0x20 && g > 0x30 && g < 0x48 && b > 0xE8;
}

std::vector<std::string> XSellInspect(const ArgbImage& image) {
    std::vector<std::string> failed;
    for (int slot = 1; slot <= TXSellWindow::kSlotWindows; ++slot) {
        XSellBox box = DescriptionBox(slot);
        int ink = 0;
        int blue = 0;
        for (int y = box.top; y < std::min(box.bottom, image.height); ++y) {
            for (int x = box.left; x < std::min(box.right, image.width); ++x) {
                ink += IsInk(image.At(x, y), kXSellBackground) ? 1 : 0;
                blue += IsLinkBlue(image.At(x, y)) ? 1 : 0;
            }
        }
        const std::string name = "description " + std::to_string(slot);
        if (slot <= 2 && ink == 0) failed.push_back(name + " has no ink");
        if (slot <= 2 && blue == 0) failed.push_back(name + " shows no link text in 003cff");
        if (slot > 2 && ink != 0) failed.push_back(name + ", hidden, shows ink");
    }
    TWindowManager* manager = TWindowManager::Get();
    lua_State* L = manager != nullptr ? manager->GetScript()->GetState() : nullptr;
    if (L != nullptr) {
        lua_pushstring(L, "gCommandQueue");
        lua_gettable(L, LUA_GLOBALSINDEX);
        bool queued = lua_istable(L, -1) && lua_getn(L, -1) > 0;
        lua_pop(L, 1);
        if (!queued) failed.emplace_back("the click on the first link text queued no command");
    }
    return failed;
}

std::vector<std::string> XSellVerify() {
    std::vector<std::string> failed = Seen().failed;
    TWindowManager* manager = TWindowManager::Get();
    if (manager != nullptr) {
        manager->GetScript()->DoLuaString(
            "for i = 1, table.getn(gCommandQueue) do gCommandQueue[i]() end gCommandQueue = {}");
    }
    const std::vector<std::vector<std::string>> want = {{"xdg-open", kFirstLink}};
    if (Seen().launched != want) {
        std::string line = "the link launcher recorded";
        for (const auto& argv : Seen().launched) {
            line += " [";
            for (const std::string& word : argv)
                line += " " + word;
            line += " ]";
        }
        failed.push_back(line + ", not game link 1 (" + kFirstLink + ")");
    }
    port::control::SetLinkLauncher({});
    RegisterMemoryFile("xsell/xsell.xml", nullptr, 0);
    return failed;
}

}  // namespace

Scene XSellScene() {
    Scene scene;
    scene.name = "xsell";
    scene.stages = {&BuildFromTheShippedFile, &BuildFromTheFixture};
    // The buttons: 40 x 20, centred on (390, 35 + 30 (n - 1)) by the dialog.
    scene.checks = {
        {"the background", 630, 470, kXSellBackground},
        {"the first button", kLeft + 355, kTop + 10, kButton},
        {"the second button", kLeft + 385, kTop + 40, kButton},
        {"the background where the first button's layout put its corner", kLeft + 405, kTop + 32,
         kXSellBackground},
        {"the third slot's button, hidden", kLeft + 370, kTop + 75, kXSellBackground},
        {"the eighth slot's button, hidden", kLeft + 390, kTop + 235, kXSellBackground},
    };
    scene.input = &ClickTheFirstLinkText;
    scene.inspect = &XSellInspect;
    scene.verify = &XSellVerify;
    return scene;
}

}  // namespace uiscreens
