// What the window system's fuzz targets share: the recording sink every frame goes to (made on
// first use, with a 640 x 480 viewport), the set-up of a fresh window manager for one input (a
// 640 x 480 screen, a new window script and a modal of the name on top), and one frame of its
// modals drawn into the sink; and the fixed Lua texts the targets run in each input's script,
// compiled once per process.
#pragma once

#include <map>
#include <string>

#include "platform/draw/renderer.h"
#include "platform/draw/rendersink.h"
#include "script/compiledtext.h"
#include "script/lua/lib/auxlib.h"
#include "script/lua/lua.h"
#include "ui/modalwindow.h"
#include "ui/screen.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace uifuzz {

// Emptied of the previous input's drawing.
inline TRecordingRenderSink& FreshSink() {
    static TRecordingRenderSink* sink = [] {
        auto* made = new TRecordingRenderSink;
        TRenderer::GetInstance()->SetSink(made);
        TRenderer::GetInstance()->PushViewport({0, 0, 640, 480});
        return made;
    }();
    sink->mFills.clear();
    sink->mViewports.clear();
    return *sink;
}

// Answers the modal.
inline TModalWindow* SetUpManager(TWindowManager& manager, const char* modalName) {
    auto* screen = new TScreen;
    manager.SetScreen(screen);
    screen->SetSize(640, 480);
    manager.SetScript(new TWindowScript);
    auto* modal = new TModalWindow;
    modal->SetName(modalName);
    manager.PushModal(modal);
    return modal;
}

inline void DrawFrame(TWindowManager& manager) {
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->BeginDraw(false)) return;
    const auto& modals = manager.GetModals();
    for (auto it = modals.rbegin(); it != modals.rend(); ++it)
        (*it)->DrawTree(0);
    renderer->EndDraw(0);
}

// Runs a fixed text (one of the target's constants) as lua_dostring would, from its binary chunk,
// made on first use: parsing the text again for every input took a large part of the time.
inline void RunFixedText(lua_State* L, const char* text) {
    static std::map<const char*, std::string> chunks;
    std::string& chunk = chunks[text];
    if (chunk.empty()) {
        chunk = CompileText(text, text);
        if (chunk.empty()) chunk = text;
    }
    lua_dobuffer(L, chunk.data(), chunk.size(), text);
}

}  // namespace uifuzz
