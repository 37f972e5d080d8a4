#include "online/portal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <string>

#include "foundation/log.h"
#include "online/portalhandler.h"
#include "platform/mainwindowstate.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "platform/portalpause.h"
#include "platform/win32platform.h"
#include "port/system/clock.h"
#include "port/window/messages.h"
#include "port/window/queue.h"

namespace {

TPortalSession gSession;
// Read by the application clock on any thread; written on the main thread.
std::atomic<DWORD> gSuspendedTime{0};
// The one handler of the process.
TMsnZylomHandler gHandler;
// The command names already logged as dropped for want of a host window.
std::set<std::string> gDroppedKinds;

TWin32Platform* Platform() {
    TPlatform* application = TPlatform::GetInstance();
    return application != nullptr ? application->GetPlatform() : nullptr;
}

// The game state's list is emptied with the game state, so membership is asked of the list
// itself: after a teardown the next switch registers the handler again.
void RegisterHandler() {
    const auto& handlers = TGameState::GetHandlers();
    if (std::find(handlers.begin(), handlers.end(), &gHandler) == handlers.end()) {
        TGameState::AddHandler(&gHandler);
    }
}

uint32_t LittleEndianWord(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void PostPieces(HWND host, const str& text) {
    const char* bytes = text.c_str();
    size_t length = std::strlen(bytes) + 1;  // with its NUL
    for (size_t at = 0; at < length; at += 8) {
        uint8_t piece[8] = {};
        std::memcpy(piece, bytes + at, std::min<size_t>(sizeof piece, length - at));
        PostMessageA(host, WM_USER, static_cast<WPARAM>(LittleEndianWord(piece)),
                     static_cast<LPARAM>(LittleEndianWord(piece + 4)));
    }
}

// The text up to its "(", which names the command.
std::string CommandName(const str& text) {
    std::string name = text.c_str();
    return name.substr(0, name.find('('));
}

}  // namespace

TPortalSession& GetPortalSession() {
    return gSession;
}

void ResetPortalSession() {
    gSession = TPortalSession{};
    gSuspendedTime.store(0);
    gHandler.SetAol(false);
    gDroppedKinds.clear();
}

DWORD GetPortalPauseTime() {
    // Only a host message in portal mode suspends the game, and the modes are never switched off
    // but together with this time (the resets): outside the modes it is 0.
    return gSuspendedTime.load(std::memory_order_relaxed);
}

void EnableMsnMode() {
    GetPortalState().msnMode = true;
    RegisterHandler();
}

void EnableZylomMode() {
    GetPortalState().zylomMode = true;
    RegisterHandler();
}

bool IsMsnMode() {
    return GetPortalState().msnMode;
}

bool IsZylomMode() {
    return GetPortalState().zylomMode;
}

bool IsPortalMode() {
    return IsMsnMode() || IsZylomMode();
}

bool IsHostedPortal() {
    TWin32Platform* platform = Platform();
    return platform != nullptr && platform->IsHostedMode();
}

void PortalResume() {
    TPortalState& state = GetPortalState();
    if (!state.paused) return;
    state.paused = false;
    gSuspendedTime.store(gSuspendedTime.load() + (GetTickCount() - state.pauseStart));
    state.pauseStart = 0;
    if (state.inBreak) return;
    state.gameClock.Start();
    TPlatform* application = TPlatform::GetInstance();
    if (application == nullptr) return;
    const TMainWindowState& window = application->GetPlatform()->GetMainWindowState();
    application->SetCursorImage(window.cursorImage, window.cursorHotX, window.cursorHotY, false);
    application->ShowCursor(true);
    if (TPlatformData* display = application->GetPlatform()->GetPlatformData()) {
        display->ApplyCursor(true);
    }
}

void PortalCommand(const str& text, bool pauseAfter) {
    TPortalState& state = GetPortalState();
    if (IsHostedPortal()) {
        state.session = true;
        return;
    }
    if (state.zylomMode) pauseAfter = false;
    TWin32Platform* platform = Platform();
    HWND host = platform != nullptr ? platform->GetHostWindow() : nullptr;
    if (host == nullptr) {
        // No host to resume the game either: a suspension now would hold it for good.
        if (gDroppedKinds.insert(CommandName(text)).second) {
            LogPrintf("Portal: no host window, %s not sent\n", text.c_str());
        }
        pauseAfter = false;
    } else {
        PostPieces(host, text);
    }
    if (pauseAfter) PortalPause();
    PortalUpdateMute();
}
