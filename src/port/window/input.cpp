/*
 * Keeps keyboard and pointer state in the shared window world and turns pointer moves into queued
 * WM_MOUSEMOVE messages. Each key array holds a held bit (0x80) and a toggle bit (0x01) per
 * virtual key, and SetKeyLocked keeps the generic Shift, Ctrl and Alt entries in step with their
 * left and right keys. MovePointerLocked sends a move to the capture window or to the window under
 * the pointer, then CheckTrackingLocked decides on WM_MOUSELEAVE and restarts the hover wait.
 * CheckHoverLocked, called on its own, posts WM_MOUSEHOVER once the wait is over. Functions ending
 * in Locked expect the world lock held, while the exported calls take it themselves.
 */
#include "port/window/input.h"

#include <cstdlib>

#include "port/failinjection.h"
#include "port/system/clock.h"
#include "port/system/lasterror.h"
#include "port/window/backend.h"
#include "port/window/metrics.h"
#include "port/window/vkeys.h"
#include "port/window/windowinternal.h"

namespace port {
namespace {

void FollowPair(BYTE* keys, UINT generic, UINT left, UINT right) {
    // The generic entry keeps its own toggle bit and is held when either side is: left 0x80 and
    // right 0x00 give the generic entry 0x80 plus its old toggle bit.
    keys[generic] = static_cast<BYTE>((keys[generic] & 0x01) | ((keys[left] | keys[right]) & 0x80));
}

bool PointerInClientLocked(WindowWorld& world, HWND handle) {
    // Once the pointer is over another program, no window of this one has it in its client area.
    if (world.pointerOutside) return false;
    bool client = false;
    Window* under = WindowFromPointLocked(world, world.pointer, &client);
    // It must be the same window and its client area; a point on the frame does not count.
    return under != nullptr && under->handle == handle && client;
}

POINT ToClientLocked(WindowWorld& world, const Window& window, POINT screen) {
    RECT client = ClientScreenRectLocked(world, window);
    return POINT{screen.x - client.left, screen.y - client.top};
}

UINT HoverExtent(UINT query) {
    // 4 stays the answer if the query leaves the value untouched.
    UINT value = 4;
    SystemParametersInfoA(query, 0, &value, 0);
    return value;
}

}  // namespace

void SetKeyLocked(BYTE* keys, UINT code, bool down) {
    // The code is masked to 0..255 before indexing.
    BYTE& key = keys[code & 0xFF];
    if (down) {
        // The toggle flips only on the change from up to down, so repeats while held do not flip
        // it: 0x00 down gives 0x81, down again stays 0x81, up gives 0x01, and down again gives
        // 0x80.
        if ((key & 0x80) == 0) key ^= 0x01;
        key |= 0x80;
    } else {
        key &= ~0x80;
    }
    // Only the left and right codes update their generic entry; a generic code on its own updates
    // just itself.
    switch (code) {
        case VK_LSHIFT:
        case VK_RSHIFT:
            FollowPair(keys, VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
            break;
        case VK_LCONTROL:
        case VK_RCONTROL:
            FollowPair(keys, VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
            break;
        case VK_LMENU:
        case VK_RMENU:
            FollowPair(keys, VK_MENU, VK_LMENU, VK_RMENU);
            break;
        default:
            break;
    }
}

WPARAM MouseKeyFlagsLocked(WindowWorld& world) {
    // Reads the state as it is now, not as of the last message taken from the queue.
    const BYTE* keys = world.asyncKeys;
    WPARAM flags = 0;
    auto held = [keys](UINT code) { return (keys[code] & 0x80) != 0; };
    if (held(VK_LBUTTON)) flags |= MK_LBUTTON;
    if (held(VK_RBUTTON)) flags |= MK_RBUTTON;
    if (held(VK_SHIFT)) flags |= MK_SHIFT;
    if (held(VK_CONTROL)) flags |= MK_CONTROL;
    if (held(VK_MBUTTON)) flags |= MK_MBUTTON;
    if (held(VK_XBUTTON1)) flags |= MK_XBUTTON1;
    if (held(VK_XBUTTON2)) flags |= MK_XBUTTON2;
    return flags;
}

void CheckTrackingLocked(WindowWorld& world) {
    HWND leaving = world.leaveWindow;
    // No leave is posted while the tracked window holds the capture; ReleaseCapture runs this
    // check again so that it can fire then.
    if (leaving != nullptr && world.capture != leaving && !PointerInClientLocked(world, leaving)) {
        // WM_MOUSELEAVE ends every tracking request.
        world.leaveWindow = nullptr;
        // The leave also ends a hover request for the same window.
        if (world.hoverWindow == leaving) world.hoverWindow = nullptr;
        PostLocked(world, leaving, WM_MOUSELEAVE, 0, 0);
    }
    if (world.hoverWindow != nullptr) {
        // Leaving the hover rectangle starts the wait again where the pointer is now.
        int halfWidth = static_cast<int>(HoverExtent(SPI_GETMOUSEHOVERWIDTH) / 2);
        int halfHeight = static_cast<int>(HoverExtent(SPI_GETMOUSEHOVERHEIGHT) / 2);
        if (std::abs(world.pointer.x - world.hoverCentre.x) > halfWidth ||
            std::abs(world.pointer.y - world.hoverCentre.y) > halfHeight) {
            world.hoverCentre = world.pointer;
            world.hoverStart = timeGetTime();
        }
    }
}

void CheckHoverLocked(WindowWorld& world) {
    HWND hovering = world.hoverWindow;
    // Nothing is posted until hoverTime milliseconds have passed since hoverStart; a start of 1000
    // and a time of 400 post at 1400 or later.
    if (hovering == nullptr || timeGetTime() - world.hoverStart < world.hoverTime) return;
    // A pointer outside the client area leaves the request armed for a later call.
    if (!PointerInClientLocked(world, hovering)) return;
    Window* window = FindLocked(world, hovering);
    if (window == nullptr) return;
    // Cleared before posting, so each request yields one WM_MOUSEHOVER.
    world.hoverWindow = nullptr;
    POINT client = ToClientLocked(world, *window, world.pointer);
    PostLocked(world, hovering, WM_MOUSEHOVER, MouseKeyFlagsLocked(world),
               MAKELPARAM(client.x, client.y));
}

void MovePointerLocked(WindowWorld& world, POINT screen) {
    world.pointer = screen;
    world.pointerOutside = false;
    // While a window holds the capture it gets every move with client set true, even outside its
    // client area, where the coordinates can be negative.
    Window* target = world.capture != nullptr ? FindLocked(world, world.capture) : nullptr;
    bool client = target != nullptr;
    if (target == nullptr) target = WindowFromPointLocked(world, screen, &client);
    // Windows marked foreign, and frames, get no move message.
    if (target != nullptr && client && !target->foreign) {
        POINT point = ToClientLocked(world, *target, screen);
        QueuedMessage entry;
        entry.msg.hwnd = target->handle;
        entry.msg.message = WM_MOUSEMOVE;
        entry.msg.wParam = MouseKeyFlagsLocked(world);
        entry.msg.lParam = MAKELPARAM(point.x, point.y);
        entry.setCursor = world.capture == nullptr;
        PostInputLocked(world, entry);
    }
    // Tracking is checked after every move, including moves that post nothing.
    CheckTrackingLocked(world);
}

}  // namespace port

using port::LockWorld;
using port::World;
using port::WorldLock;

namespace {

SHORT KeyStateOf(const BYTE* keys, int virtualKey) {
    BYTE key = keys[virtualKey & 0xFF];
    // The held bit fills the high byte so that the SHORT is negative: 0x81 gives 0xFF81, and 0x01
    // gives 0x0001.
    return static_cast<SHORT>(((key & 0x80) != 0 ? 0xFF80 : 0) | (key & 0x01));
}

}  // namespace

SHORT GetKeyState(int virtualKey) {
    WorldLock lock = LockWorld();
    return KeyStateOf(World().syncKeys, virtualKey);
}

SHORT GetAsyncKeyState(int virtualKey) {
    WorldLock lock = LockWorld();
    return KeyStateOf(World().asyncKeys, virtualKey);
}

bool port::TakeKeyPress(int virtualKey) {
    WorldLock lock = LockWorld();
    // Read and cleared under the lock, so two callers cannot both see the same press.
    bool& pressed = World().keyPressed[virtualKey & 0xFF];
    const bool was = pressed;
    pressed = false;
    return was;
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WorldLock lock = LockWorld();
    *point = World().pointer;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    if (port::ShouldFail("SetCursorPos")) return FALSE;
    // With a virtual screen starting at 0 and 1920 wide, right is 1919: x = 2500 becomes 1919 and
    // x = -5 becomes 0.
    int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1;
    int bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
    POINT point{x < left ? left : x > right ? right : x, y < top ? top : y > bottom ? bottom : y};
    {
        WorldLock lock = LockWorld();
        port::MovePointerLocked(World(), point);
    }
    // Called after the lock is released, so the backend does not run with the world locked.
    port::Backend().CursorMoved(point);
    return TRUE;
}

HWND SetCapture(HWND window) {
    WorldLock lock = LockWorld();
    port::WindowWorld& world = World();
    // Windows that FindOwnLocked does not find are refused; the capture stays as it was and null
    // is returned.
    if (port::FindOwnLocked(world, window) == nullptr) return nullptr;
    HWND previous = world.capture;
    world.capture = window;
    if (previous != nullptr) {
        port::PostLocked(world, previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return previous;
}

BOOL ReleaseCapture() {
    WorldLock lock = LockWorld();
    port::WindowWorld& world = World();
    HWND previous = world.capture;
    // Releasing when nobody holds the capture succeeds and posts nothing.
    if (previous == nullptr) return TRUE;
    world.capture = nullptr;
    port::PostLocked(world, previous, WM_CAPTURECHANGED, 0, 0);
    // A TME_LEAVE held back during the capture may fire now.
    port::CheckTrackingLocked(world);
    return TRUE;
}

HWND GetCapture() {
    WorldLock lock = LockWorld();
    return World().capture;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
    if (port::ShouldFail("TrackMouseEvent")) return FALSE;
    if (track == nullptr || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT hoverTime = track->dwHoverTime;
    // HOVER_DEFAULT is replaced by the system hover time before the lock is taken.
    if (hoverTime == HOVER_DEFAULT) SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hoverTime, 0);
    WorldLock lock = LockWorld();
    port::WindowWorld& world = World();
    HWND window = track->hwndTrack;
    if (port::FindOwnLocked(world, window) == nullptr) return FALSE;
    // A cancel clears only this window's requests, succeeds even when there is none, and never
    // arms anything.
    if ((track->dwFlags & TME_CANCEL) != 0) {
        if ((track->dwFlags & TME_HOVER) != 0 && world.hoverWindow == window) {
            world.hoverWindow = nullptr;
        }
        if ((track->dwFlags & TME_LEAVE) != 0 && world.leaveWindow == window) {
            world.leaveWindow = nullptr;
        }
        return TRUE;
    }
    if ((track->dwFlags & TME_HOVER) != 0) {
        // There is one hover slot for the whole world, so a new request replaces one for any other
        // window; the rectangle is centred where the pointer is now.
        world.hoverWindow = window;
        world.hoverTime = hoverTime;
        world.hoverStart = timeGetTime();
        world.hoverCentre = world.pointer;
    }
    if ((track->dwFlags & TME_LEAVE) != 0) {
        world.leaveWindow = window;
        // Checked at once, so a pointer already outside the client area gets WM_MOUSELEAVE posted
        // straight away.
        port::CheckTrackingLocked(world);
    }
    return TRUE;
}
