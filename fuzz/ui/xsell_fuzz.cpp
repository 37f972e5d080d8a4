// The input as the cross-sell data file "xsell/xsell.xml" (a memory file, plain or "ZXML"), read
// by SetupXSell, called from Lua, in a dialog with every window the cross-sell window looks for
// (tests/ui/xselldialog.h); then a click on the first description's link text, whose button's
// command is queued, and a frame drawn into a recording sink. The texts use the text tests'
// monospace font. A fresh window manager and script for each input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/file/fileindex.h"
#include "fuzzwindows.h"
#include "monofont.h"
#include "platform/platformevent.h"
#include "script/lua/lua.h"
#include "xselldialog.h"

namespace {

const char kDataFile[] = "xsell/xsell.xml";
const char kDialog[] =
    "gMessageQueue = {} gCommandQueue = {}\n"
    "BuildXSellDialog(0, 0, { 'fonts/mono.mvec', 20 }, 'missing.png')\n"
    "SetupXSell()\n";

// The texts' font (registering the same block again changes nothing).
void RegisterFont() {
    static const std::vector<uint8_t> mono = testing_support::MonoFont();
    RegisterMemoryFile("fonts/mono.mvec", mono.data(), static_cast<uint32_t>(mono.size()));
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
    RegisterFont();
    uifuzz::FreshSink();
    RegisterMemoryFile(kDataFile, data, static_cast<uint32_t>(size));
    {
        TWindowManager manager;
        uifuzz::SetUpManager(manager, "xsell dialog")->SetRect({0, 0, 640, 480});

        lua_State* L = manager.GetScript()->GetState();
        uifuzz::RunFixedText(L, xselltest::kBuildXSellDialog);
        uifuzz::RunFixedText(L, kDialog);
        lua_settop(L, 0);

        // Across the first description's line, where a link text would stand.
        for (int32_t x = 20; x < 300; x += 40) {
            manager.HandleEvent(Event(kEventLeftDown, x, 15));
            manager.HandleEvent(Event(kEventLeftUp, x, 15));
        }
        uifuzz::DrawFrame(manager);
    }
    RegisterMemoryFile(kDataFile, nullptr, 0);
    return 0;
}
