// The event pump: TWin32Platform::GetEvent, one turn of the game's main loop, with the message
// translation, the mouse modes and the full-screen guard. The window procedure that runs under
// the dispatch is in windowproc.cpp.
#include "audio/soundmanager.h"
#include "foundation/log.h"
#include "platform/display/dxcontext.h"
#include "platform/draw/renderer.h"
#include "platform/keymap.h"
#include "platform/onlinehooks.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "platform/platformevent.h"
#include "platform/win32platform.h"
#include "platform/windowsystemhooks.h"
#include "port/system/clock.h"
#include "port/system/lasterror.h"
#include "port/system/showcommand.h"
#include "port/window/activation.h"
#include "port/window/input.h"
#include "port/window/paint.h"
#include "port/window/queue.h"
#include "port/window/vkeys.h"
#include "port/window/window.h"
#include "port/window/windowpos.h"

namespace {

// Clicks this soon after the press that activated the window are swallowed.
constexpr DWORD kFocusClickTime = 400;
// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM kAltDown = LPARAM{1} << 29;
// Bit 24: an extended key.
constexpr LPARAM kExtendedKey = LPARAM{1} << 24;

// Process-wide, as the first turn and a character split in two are.
bool gFirstTurnDone = false;
// The high half of a UTF-16 pair kept from the previous WM_CHAR until its low half comes; 0 means
// none is waiting, and no high surrogate is 0, so TranslateChar can test it directly.
WPARAM gHighSurrogate = 0;

// GetKeyState sets the high bit of its SHORT when the key is down, which makes the value negative.
// It reads the key state as of the message being processed, not the live keyboard.
bool IsHeld(int virtualKey) {
    return GetKeyState(virtualKey) < 0;
}

}  // namespace

// After this the next GetEvent repeats the first-turn broadcast, and any half-received surrogate
// pair is forgotten.
void TWin32Platform::ResetProcessEventState() {
    gFirstTurnDone = false;
    gHighSurrogate = 0;
    ResetOffScreenFlag();
}

// x and y are cut to their low 16 bits and read as signed: 70000 becomes 4464 and 65535 becomes
// -1.
void TWin32Platform::SetEvent(TPlatformEvent& event, int type, int x, int y, int value,
                              int extra) {
    event.type = type;
    event.value = value;
    event.x = static_cast<int16_t>(static_cast<uint16_t>(x));
    event.y = static_cast<int16_t>(static_cast<uint16_t>(y));
    event.extra = extra;
}

// Starts the window in which TranslateButton swallows clicks; focusTime is in
// TPlatform::GetTimer's units, the same units kFocusClickTime is compared in.
void TWin32Platform::NoteFocusClick() {
    mPump.focusClick = true;
    mPump.focusTime = TPlatform::GetTimer();
}

// The point is in window coordinates. It is scaled to client pixels and then offset by the client
// origin in screen coordinates: with point (400,300), scale 1.5 and origin (100,50) the cursor
// goes to (700,500).
void TWin32Platform::CentreMouse(POINT point) {
    POINT origin{0, 0};
    ClientToScreen(mMainWindow, &origin);
    float scale = GetScaleX();
    SetCursorPos(origin.x + static_cast<int>(static_cast<float>(point.x) * scale),
                 origin.y + static_cast<int>(static_cast<float>(point.y) * scale));
}

// The centre is worked out only on entering mode 1 from another mode; setting mode 1 again, or any
// other mode, only stores the value.
void TWin32Platform::SetMouseMode(int mode) {
    if (mode == 1 && mPump.mouseMode != 1) {
        RECT root = windowsystemhooks::GetScreenRect(GetWindowManager());
        float scale = GetScaleX();
        mPump.centre = POINT{root.right / 2, root.bottom / 2};
        // Rounds a coordinate through pixels and back, so the centre a recentred cursor reads as
        // gives a zero delta. With scale 1.5, 333 becomes 499.5, then 499, then 332.67, then 332.
        auto pixels = [scale](LONG value) {
            int scaled = static_cast<int>(static_cast<float>(value) * scale);
            return static_cast<LONG>(static_cast<float>(scaled) / scale);
        };
        mPump.centrePixels = POINT{pixels(mPump.centre.x), pixels(mPump.centre.y)};
        CentreMouse(mPump.centre);
    }
    mPump.mouseMode = mode;
}

// The fallback divides by the scale and truncates toward zero, so several screen pixels can read
// as one window coordinate.
POINT TWin32Platform::CurrentMousePosition() {
    if (TPlatformData* display = GetPlatformData()) {
        return display->GetContext()->UpdateMousePosition();
    }
    // Without a display, the same reading from the main window's client area.
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    if (mMainWindow != nullptr) {
        ScreenToClient(mMainWindow, &cursor);
    }
    float scale = GetScaleX();
    return POINT{static_cast<LONG>(static_cast<float>(cursor.x) / scale),
                 static_cast<LONG>(static_cast<float>(cursor.y) / scale)};
}

// Runs from the idle turn while full screen and active. When the window is lost in the background
// it only sleeps 50 ms, which slows idle turns instead of fighting for the foreground.
void TWin32Platform::EnsureTopmost() {
    if (mPump.lostInBackground) {
        Sleep(50);
        return;
    }
    bool topmost = (GetWindowLongA(mMainWindow, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (!topmost && !mPump.topmostMissingLogged) {
        LogPrintf("Window does NOT have topmost style");
    }
    // The flag follows the condition itself, so the line is logged again each time the style goes
    // missing after being present.
    mPump.topmostMissingLogged = !topmost;

    bool failed = false;
    DWORD error = 0;
    // SetForegroundWindow is tried only when another window is in front; its error is kept for the
    // log.
    if (GetForegroundWindow() != mMainWindow && !SetForegroundWindow(mMainWindow)) {
        failed = true;
        error = GetLastError();
    }
    SetActiveWindow(mMainWindow);
    RECT rect{};
    GetWindowRect(mMainWindow, &rect);
    // Any position other than the origin, a minimised window's among them, restores the window
    // with SW_SHOWNORMAL.
    if (rect.left != 0 || rect.top != 0) {
        ShowWindow(mMainWindow, SW_SHOWNORMAL);
    }
    // GW_HWNDFIRST gives the top of the z-order. When some other visible window is there, the main
    // window is raised and sized to the display's clip rectangle, or to an empty RECT without a
    // display.
    HWND first = GetWindow(mMainWindow, GW_HWNDFIRST);
    if (first != nullptr && first != mMainWindow && IsWindowVisible(first)) {
        TPlatformData* display = GetPlatformData();
        RECT clip = display != nullptr ? display->GetClipRect() : RECT{};
        if (!SetWindowPos(mMainWindow, HWND_TOP, 0, 0, clip.right - clip.left,
                          clip.bottom - clip.top, SWP_NOCOPYBITS | SWP_DEFERERASE) &&
            !failed) {
            failed = true;
            error = GetLastError();
        }
    }
    if (failed && !mPump.bringToTopErrorLogged) {
        LogPrintf("Error using BringWindowToTop: %x", static_cast<unsigned>(error));
    }
    mPump.bringToTopErrorLogged = failed;
}

// With Alt held the event carries the raw virtual key; otherwise it carries FrameworkKeyCode's
// mapping of it.
void TWin32Platform::TranslateKeyDown(const MSG& msg, TPlatformEvent& event) {
    auto virtualKey = static_cast<UINT>(msg.wParam);
    bool ctrl = IsHeld(VK_CONTROL);
    bool shift = IsHeld(VK_SHIFT);
    bool extended = (msg.lParam & kExtendedKey) != 0;

    // F10 also arrives as WM_SYSKEYDOWN, but without bit 29, so it takes the ordinary path below.
    if (msg.message == WM_SYSKEYDOWN && (msg.lParam & kAltDown) != 0) {
        if (virtualKey == VK_RETURN) {
            bool hosted = IsHostedMode();
            // An embedded window that is not hosted swallows Alt+Enter without switching anything.
            if (mEmbedded && !hosted) {
                SetEvent(event, kEventNothing, 0, 0, 0, 0);
                return;
            }
            TPlatformData* display = GetPlatformData();
            if (hosted) {
                TPlatform* application = TPlatform::GetInstance();
                if (application != nullptr) {
                    application->SetFullscreen(!application->IsFullscreen());
                }
            } else if (display != nullptr) {
                display->SetFullscreen(!display->IsFullscreen());
            }
            // Read after the toggle, so the event reports the display's state. In hosted mode the
            // application did the switch, and the value is still whatever the display answers.
            bool fullscreen = display != nullptr && display->IsFullscreen();
            SetEvent(event, kEventFullscreenSwitch, 0, 0, fullscreen ? 1 : 0, 0);
            return;
        }
        if (virtualKey == VK_F1) {
            TRenderer::GetInstance()->ToggleStats();
            SetEvent(event, kEventNothing, 0, 0, 0, 0);
            return;
        }
        int modifiers = kKeyModAlt | (ctrl ? kKeyModCtrl : 0) | (shift ? kKeyModShift : 0) |
                        (extended ? kKeyModExtended : 0);
        SetEvent(event, kEventKeyDown, 0, 0, static_cast<int>(virtualKey), modifiers);
        return;
    }

    // Insert alone would clash with the text entry's use of it: only Shift+Insert passes.
    if (virtualKey == VK_INSERT && !(shift && !ctrl)) {
        // Plain Insert, Ctrl+Insert and Ctrl+Shift+Insert all end here.
        SetEvent(event, kEventNothing, 0, 0, 0, 0);
        return;
    }
    int modifiers =
        (ctrl ? kKeyModCtrl : 0) | (shift ? kKeyModShift : 0) | (extended ? kKeyModExtended : 0);
    SetEvent(event, kEventKeyDown, 0, 0, FrameworkKeyCode(virtualKey), modifiers);
}

void TWin32Platform::TranslateChar(const MSG& msg, TPlatformEvent& event) {
    WPARAM unit = msg.wParam;
    if (!mUnicodeMode) {
        SetEvent(event, kEventChar, 0, 0, static_cast<int>(unit), MouseModifiers(unit));
        return;
    }
    // Nothing is sent for the high half. A second high half replaces the first.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        gHighSurrogate = unit;
        SetEvent(event, kEventNothing, 0, 0, 0, 0);
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (gHighSurrogate == 0) {
            SetEvent(event, kEventNothing, 0, 0, 0, 0);
            return;
        }
        // For high 0xD83D and low 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x10000 + 0xF400 +
        // 0x200 = 0x1F600.
        int codePoint =
            0x10000 + ((static_cast<int>(gHighSurrogate) - 0xD800) << 10) +
            (static_cast<int>(unit) - 0xDC00);
        gHighSurrogate = 0;
        SetEvent(event, kEventUnicodeChar, 0, 0, codePoint, 0);
        return;
    }
    // A character outside the surrogate range leaves a waiting high half in place, so a later low
    // half still pairs with it.
    SetEvent(event, kEventUnicodeChar, 0, 0, static_cast<int>(unit), 0);
}

void TWin32Platform::TranslateMouseMove(TPlatformEvent& event) {
    POINT position = CurrentMousePosition();
    // In relative mode, putting the cursor back on the centre makes a move of its own; the delta
    // of that move is zero, and it is dropped below.
    if (mPump.mouseMode == 1) {
        int dx = position.x - mPump.centrePixels.x;
        int dy = position.y - mPump.centrePixels.y;
        if (dx != 0 || dy != 0) {
            SetEvent(event, kEventMouseMove, dx, dy, 0, 0);
            CentreMouse(mPump.centre);
        } else {
            // The move that put the cursor back on the centre.
            SetEvent(event, kEventNothing, 0, 0, 0, 0);
        }
    } else {
        SetEvent(event, kEventMouseMove, position.x, position.y, 0, 0);
    }
    // Each request is answered once; a failed one is tried again on the next move.
    if (!mPump.hoverArmed) {
        // Hover tracking lasts for one report. WM_MOUSEHOVER re-arms it, and WM_PAINT clears
        // hoverArmed so the next move arms it again.
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER, mMainWindow, HOVER_DEFAULT};
        mPump.hoverArmed = TrackMouseEvent(&track) != FALSE;
    }
    if (!mPump.leaveArmed) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, mMainWindow, 0};
        mPump.leaveArmed = TrackMouseEvent(&track) != FALSE;
    }
}

void TWin32Platform::TranslateButton(const MSG& msg, TPlatformEvent& event) {
    bool release = msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP ||
                   msg.message == WM_MBUTTONUP;
    bool wheel = msg.message == WM_MOUSEWHEEL;
    TWindowManager* manager = GetWindowManager();

    // While the focus click is pending, every button message within kFocusClickTime of focusTime
    // is dropped. The first release clears the flag but is itself dropped when inside the time.
    // With a press at 1000 and a release at 1150, the release is swallowed; a press at 1500
    // passes.
    if (mPump.focusClick && !windowsystemhooks::IsDrawingSuspended(manager)) {
        if (release) {
            mPump.focusClick = false;
        }
        if (TPlatform::GetTimer() - mPump.focusTime < kFocusClickTime) {
            SetEvent(event, kEventNothing, 0, 0, 0, 0);
            return;
        }
    }
    if (windowsystemhooks::IsInputLocked(manager)) {
        SetEvent(event, kEventNothing, 0, 0, 0, 0);
        return;
    }
    // Capturing on a press keeps the release coming to the main window when it happens outside it;
    // the wheel leaves capture alone.
    if (release) {
        ReleaseCapture();
    } else if (!wheel) {
        if (mHostWindow != nullptr) {
            SetFocus(mMainWindow);
        }
        SetCapture(mMainWindow);
    }

    POINT position = CurrentMousePosition();
    int modifiers = MouseModifiers(msg.wParam);
    int x = position.x;
    int y = position.y;
    switch (msg.message) {
        case WM_LBUTTONDOWN: SetEvent(event, kEventLeftDown, x, y, 0, modifiers); break;
        case WM_RBUTTONDOWN: SetEvent(event, kEventButton, x, y, kButtonRightDown, modifiers); break;
        case WM_MBUTTONDOWN: SetEvent(event, kEventButton, x, y, kButtonMiddleDown, modifiers); break;
        // The extra buttons and all releases carry no modifiers.
        case WM_XBUTTONDOWN:
            if ((msg.wParam & MK_XBUTTON1) != 0) {
                SetEvent(event, kEventButton, x, y, kButtonExtra1Down, 0);
            } else if ((msg.wParam & MK_XBUTTON2) != 0) {
                SetEvent(event, kEventButton, x, y, kButtonExtra2Down, 0);
            } else {
                SetEvent(event, kEventNothing, 0, 0, 0, 0);
            }
            break;
        case WM_MOUSEWHEEL: {
            // The wheel delta is the signed high word; a positive value is a turn away from the
            // user, and zero counts as toward.
            auto delta = static_cast<SHORT>(HIWORD(msg.wParam));
            SetEvent(event, kEventButton, x, y, delta > 0 ? kButtonWheelAway : kButtonWheelToward,
                     modifiers);
            break;
        }
        case WM_LBUTTONUP: SetEvent(event, kEventLeftUp, x, y, 0, 0); break;
        case WM_RBUTTONUP: SetEvent(event, kEventButton, x, y, kButtonRightUp, 0); break;
        case WM_MBUTTONUP: SetEvent(event, kEventButton, x, y, kButtonMiddleUp, 0); break;
        default: SetEvent(event, kEventNothing, 0, 0, 0, 0); break;
    }
}

void TWin32Platform::TranslateToEvent(const MSG& msg, TPlatformEvent& event) {
    switch (msg.message) {
        case WM_PAINT: {
            PAINTSTRUCT paint{};
            // BeginPaint and EndPaint validate the update region; without this the system would
            // keep generating WM_PAINT for the window.
            BeginPaint(msg.hwnd, &paint);
            EndPaint(msg.hwnd, &paint);
            mPump.hoverArmed = false;
            SetEvent(event, kEventPaint, 0, 0, 0, 0);
            return;
        }
        case WM_QUIT:
            SetEvent(event, kEventQuit, 0, 0, 0, 0);
            return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            TranslateKeyDown(msg, event);
            return;
        case WM_KEYUP:
            SetEvent(event, kEventKeyUp, 0, 0, FrameworkKeyUpCode(static_cast<UINT>(msg.wParam)),
                     MouseModifiers(msg.wParam));
            return;
        case WM_CHAR:
            TranslateChar(msg, event);
            return;
        case WM_MOUSEMOVE:
            TranslateMouseMove(event);
            return;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_XBUTTONDOWN:
        case WM_MOUSEWHEEL:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            TranslateButton(msg, event);
            return;
        // lParam is the window gaining capture; any other window, including none, is reported as
        // the mouse leaving.
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(msg.lParam) != mMainWindow) {
                SetEvent(event, kEventMouseLeft, 0, 0, 0, 0);
            } else {
                SetEvent(event, kEventNothing, 0, 0, 0, 0);
            }
            return;
        case WM_MOUSEHOVER: {
            // Re-armed at once, so the next pause of the mouse is reported too.
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER, mMainWindow, HOVER_DEFAULT};
            mPump.hoverArmed = TrackMouseEvent(&track) != FALSE;
            POINT position = CurrentMousePosition();
            SetEvent(event, kEventMouseHover, position.x, position.y, 0, 0);
            return;
        }
        default:
            SetEvent(event, kEventNothing, 0, 0, 0, 0);
            return;
    }
}

// One call yields exactly one event. The steps run in a fixed priority and each returns as soon as
// it fills the event, so flags not reached wait for later turns.
void TWin32Platform::GetEvent(TPlatformEvent& event) {
    // 1. A lost host ends the game.
    if ((onlinehooks::ZylomMode() || IsHostedMode()) && mHostWindow != nullptr &&
        !IsWindow(mHostWindow)) {
        SetEvent(event, kEventQuit, 0, 0, 0, 0);
        return;
    }

    // 2. The first turn tells the host that the game has loaded.
    if (!gFirstTurnDone) {
        // The first turn blocks for half a second between the two game-state settings.
        windowsystemhooks::SetGameStateInt("loadbroadcast", 0);
        Sleep(500);
        windowsystemhooks::SetGameStateInt("sessionready", 0);
        gFirstTurnDone = true;
    }

    // 3. While the game state holds the game, window messages are only passed on.
    MSG msg{};
    // While suspended, the pump polls every millisecond and dispatches messages without making
    // events, so the window keeps answering; only WM_QUIT ends the wait.
    while (windowsystemhooks::IsGameSuspended()) {
        Sleep(1);
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                SetEvent(event, kEventQuit, 0, 0, 0, 0);
                return;
            }
            ::TranslateMessage(&msg);
            if (mUnicodeMode) {
                DispatchMessageW(&msg);
            } else {
                DispatchMessageA(&msg);
            }
        }
    }

    TPlatformData* display = GetPlatformData();
    bool active = IsActive();

    // 4. The window's activation changed.
    if (mPump.activationPending) {
        mPump.activationPending = false;
        // On deactivation the display's working count is reset before the activation event is
        // sent.
        if (!active && display != nullptr) {
            display->ResetWorkingCount();
        }
        SetEvent(event, kEventActivation, 0, 0, active ? 1 : 0, 0);
        return;
    }

    // 5, 6. A display that does not work takes only WM_QUIT from the queue, and is restored
    // while the window is in front and active.
    bool notWorking = display != nullptr && !display->IsWorking();
    if (notWorking) {
        // Only WM_QUIT is removed here; other messages stay queued. When the window is in the
        // background or inactive, the turn falls through to the flags and to step 12, which takes
        // them.
        if (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
            SetEvent(event, kEventQuit, 0, 0, 0, 0);
            return;
        }
        if (!mPump.lostInBackground && active) {
            display->Restore();
            SetEvent(event, kEventNothing, 0, 0, 0, 0);
            return;
        }
    }

    // 7 to 11. The flags the window procedure and the display set-up raised, one per turn.
    if (mPump.displayRecreated) {
        mPump.displayRecreated = false;
        SetEvent(event, kEventDisplayRecreated, 0, 0, 0, 0);
        return;
    }
    if (mPump.paintPending) {
        mPump.paintPending = false;
        SetEvent(event, kEventPaint, 0, 0, 0, 0);
        // A paint also retries the restore, active or not, unless the window is lost in the
        // background.
        if (display != nullptr && !display->IsWorking() && !mPump.lostInBackground) {
            display->Restore();
        }
        return;
    }
    if (mPump.appActivationChanged) {
        mPump.appActivationChanged = false;
        SetEvent(event, kEventActivation, 0, 0, mPump.appActive ? 1 : 0, 0);
        return;
    }
    if (mPump.closeRequested || mPump.endSessionRequested) {
        // The system's end outranks a close waiting beside it: one event says both.
        int32_t systemEnd = mPump.endSessionRequested ? 1 : 0;
        mPump.closeRequested = false;
        mPump.endSessionRequested = false;
        // Any movie is ended before the close is reported.
        windowsystemhooks::EndMovie(GetWindowManager());
        SetEvent(event, kEventClose, 0, 0, systemEnd, 0);
        return;
    }
    if (mPump.mouseLeft) {
        mPump.mouseLeft = false;
        POINT position = CurrentMousePosition();
        SetEvent(event, kEventMouseLeft, position.x, position.y, 0, 0);
        return;
    }

    // 12. One message: translated, then dispatched so the window procedure sees it too.
    BOOL got = mUnicodeMode ? PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)
                            : PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    if (got) {
        // The event is made before TranslateMessage runs, so a WM_CHAR that it posts is read on a
        // later turn.
        TranslateToEvent(msg, event);
        bool rightButton = msg.message == WM_RBUTTONDOWN || msg.message == WM_RBUTTONUP;
        // An embedded window's right-button messages become events but never reach the window
        // procedure.
        if (!(mEmbedded && rightButton && msg.hwnd == mMainWindow)) {
            ::TranslateMessage(&msg);
            if (mUnicodeMode) {
                DispatchMessageW(&msg);
            } else {
                DispatchMessageA(&msg);
            }
        }
        return;
    }

    // 13. Idle: the guard, the sound notifications, the tasks, then a 1 ms wait.
    if (display != nullptr && display->IsFullscreen() && IsActive() &&
        !mPump.activationPending) {
        EnsureTopmost();
    }
    if (TSoundManager* sound = GetSoundManager()) {
        sound->DispatchCallbacks();
    }
    if (TPlatform* application = TPlatform::GetInstance()) {
        application->UpdateTasks();
    }
    SetEvent(event, kEventIdle, 0, 0, 0, 0);
    // With no handles this waits up to 1 ms before the turn returns.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, 0);
}

void TPlatform::GetEvent(TPlatformEvent& event) {
    // TPlatform forwards to its Win32 object; the mouse mode calls below do the same.
    mPlatform->GetEvent(event);
}

int TPlatform::GetMouseMode() const {
    return mPlatform->GetMouseMode();
}

void TPlatform::SetMouseMode(int mode) {
    mPlatform->SetMouseMode(mode);
}
