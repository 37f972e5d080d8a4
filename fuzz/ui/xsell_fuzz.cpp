// The input as the cross-sell data file "xsell/xsell.xml" (a memory file, plain or "ZXML"), read
// by SetupXSell, called from Lua, in a dialog with every window the cross-sell window looks for
// (tests/ui/xselldialog.h); then a click on the first description's link text, whose button's
// command is queued, and a frame drawn into a recording sink. The texts use the text tests'
// monospace font. A fresh window manager and script for each input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/file/fileindex.h"
#include "monofont.h"
#include "platform/draw/renderer.h"
#include "platform/draw/rendersink.h"
#include "platform/platformevent.h"
#include "script/lua/lua.h"
#include "ui/modalwindow.h"
#include "ui/screen.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "xselldialog.h"

namespace {

const char kDataFile[] = "xsell/xsell.xml";
const char kDialog[] =
    "gMessageQueue = {} gCommandQueue = {}\n"
    "BuildXSellDialog(0, 0, { 'fonts/mono.mvec', 20 }, 'missing.png')\n"
    "SetupXSell()\n";

TRecordingRenderSink& Sink() {
    static TRecordingRenderSink* sink = [] {
        static const std::vector<uint8_t> mono = testing_support::MonoFont();
        RegisterMemoryFile("fonts/mono.mvec", mono.data(), static_cast<uint32_t>(mono.size()));
        auto* made = new TRecordingRenderSink;
        TRenderer::GetInstance()->SetSink(made);
        TRenderer::GetInstance()->PushViewport({0, 0, 640, 480});
        return made;
    }();
    return *sink;
}

TPlatformEvent Event(int32_t type, int32_t x, int32_t y) {
    TPlatformEvent event;
    event.type = type;
    event.x = x;
    event.y = y;
    return event;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    TRecordingRenderSink& sink = Sink();
    sink.mFills.clear();
    sink.mViewports.clear();
    RegisterMemoryFile(kDataFile, data, static_cast<uint32_t>(size));
    {
        TWindowManager manager;
        auto* screen = new TScreen;
        manager.SetScreen(screen);
        screen->SetSize(640, 480);
        manager.SetScript(new TWindowScript);
        auto* modal = new TModalWindow;
        modal->SetName("xsell dialog");
        modal->SetRect({0, 0, 640, 480});
        manager.PushModal(modal);

        lua_State* L = manager.GetScript()->GetState();
        lua_dostring(L, xselltest::kBuildXSellDialog);
        lua_dostring(L, kDialog);
        lua_settop(L, 0);

        // Across the first description's line, where a link text would stand.
        for (int32_t x = 20; x < 300; x += 40) {
            manager.HandleEvent(Event(kEventLeftDown, x, 15));
            manager.HandleEvent(Event(kEventLeftUp, x, 15));
        }
        TRenderer* renderer = TRenderer::GetInstance();
        if (renderer->BeginDraw(false)) {
            const auto& modals = manager.GetModals();
            for (auto it = modals.rbegin(); it != modals.rend(); ++it)
                (*it)->DrawTree(0);
            renderer->EndDraw(0);
        }
    }
    RegisterMemoryFile(kDataFile, nullptr, 0);
    return 0;
}
