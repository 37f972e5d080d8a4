// The input as the credits file "credits.txt" (a memory file), read by a CreditsWindow made from
// Lua with the text tests' monospace font, then two frames drawn into a recording sink. A fresh
// window manager and script for each input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/file/fileindex.h"
#include "fuzzwindows.h"
#include "monofont.h"
#include "screens/credits.h"
#include "script/lua/lua.h"

namespace {

const char kDataFile[] = "credits.txt";
const char kDoWindow[] = "function DoWindow(t) GenericCreate(t) PopWindow() end";
const char kDialog[] =
    "CreditsWindow{ name = 'credits', x = 0, y = 0, w = 640, h = 480, time = 1000, "
    "intropause = 0, columngap = 20, columnwidth = 290, font = 'fonts/mono.mvec', fontsize = 16, "
    "headercolor = { 1, 0.8, 0, 1 }, file = 'credits.txt' }()\n";

void RegisterFont() {
    static const std::vector<uint8_t> mono = testing_support::MonoFont();
    RegisterMemoryFile("fonts/mono.mvec", mono.data(), static_cast<uint32_t>(mono.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    RegisterFont();
    uifuzz::FreshSink();
    RegisterMemoryFile(kDataFile, data, static_cast<uint32_t>(size));
    {
        TWindowManager manager;
        uifuzz::SetUpManager(manager, "credits")->SetRect({0, 0, 640, 480});
        manager.RegisterWindowType("CreditsWindow", TCredits::TypeId());
        lua_State* L = manager.GetScript()->GetState();
        uifuzz::RunFixedText(L, kDoWindow);
        uifuzz::RunFixedText(L, kDialog);
        lua_settop(L, 0);
        uifuzz::DrawFrame(manager);
        uifuzz::DrawFrame(manager);
    }
    RegisterMemoryFile(kDataFile, nullptr, 0);
    return 0;
}
