/*
 * Keeps track of the foreground, active and focus windows in the shared window world and sends the
 * activation and focus messages that Windows programs expect. Each function changes state under
 * the world lock and records which windows must hear about it. The messages are sent only after
 * the lock is released, so handlers run without it. Foreign windows take part in the state but
 * receive no messages. The public calls are built on ChangeForeground and ChangeFocus, and
 * PassForegroundOn picks a successor when the foreground window leaves.
 */
#include "port/window/activation.h"

#include "port/failinjection.h"
#include "port/system/lasterror.h"
#include "port/window/backend.h"
#include "port/window/messages.h"
#include "port/window/watch.h"
#include "port/window/windowinternal.h"

namespace port {
namespace {

// The caller must hold the world lock. Unknown handles and foreign windows both give false.
bool IsOwnLocked(WindowWorld& world, HWND handle) {
    Window* window = FindLocked(world, handle);
    return window != nullptr && !window->foreign;
}

}  // namespace

void ChangeForeground(HWND target, bool byClick) {
    HWND previous = nullptr;
    HWND lostFocus = nullptr;
    bool wasOwn = false;
    bool willBeOwn = false;
    bool minimised = false;
    std::vector<HWND> own;
    {
        WorldLock lock = LockWorld();
        WindowWorld& world = World();
        if (target != nullptr) {
            // A child window brings forward its top-level window, and an unknown handle changes
            // nothing.
            Window* window = TopLevelLocked(world, FindLocked(world, target));
            if (window == nullptr) return;
            target = window->handle;
            minimised = (window->style & WS_MINIMIZE) != 0;
        }
        if (world.foreground == target) {
            // Clearing a foreground that is already clear still records that the foreground is
            // elsewhere.
            if (target == nullptr) world.foregroundElsewhere = true;
            return;
        }
        previous = world.foreground;
        wasOwn = previous != nullptr && IsOwnLocked(world, previous);
        willBeOwn = target != nullptr && IsOwnLocked(world, target);
        world.foreground = target;
        world.foregroundElsewhere = target == nullptr;
        if (target != nullptr) RaiseLocked(world, target);
        // Only an own window becomes active; a foreign foreground leaves the active window as it
        // was.
        if (willBeOwn) world.active = target;
        // The focus is dropped when it lies outside the new foreground's top-level window, and
        // WM_KILLFOCUS is sent later with wParam 0.
        if (world.focus != nullptr) {
            Window* top = TopLevelLocked(world, FindLocked(world, world.focus));
            if (top == nullptr || top->handle != target) {
                lostFocus = world.focus;
                world.focus = nullptr;
            }
        }
        // WM_ACTIVATEAPP goes only when the foreground crosses between own and other windows. It
        // is sent to every own window, in z-order.
        if (wasOwn != willBeOwn) {
            for (HWND handle : world.zOrder) {
                if (IsOwnLocked(world, handle)) own.push_back(handle);
            }
        }
    }
    NotifyForeground(target);
    if (lostFocus != nullptr) SendTo(lostFocus, WM_KILLFOCUS, 0, 0);
    // Example: moving from own window A to foreign window F sends A WA_INACTIVE with lParam F,
    // then sends WM_ACTIVATEAPP FALSE to each own window; F gets nothing.
    if (wasOwn) {
        SendTo(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(target));
    }
    for (HWND handle : own)
        SendTo(handle, WM_ACTIVATEAPP, willBeOwn ? TRUE : FALSE, 0);
    if (willBeOwn) {
        // The high word carries whether the target is minimised.
        SendTo(target, WM_ACTIVATE, MAKEWPARAM(byClick ? WA_CLICKACTIVE : WA_ACTIVE, minimised),
               reinterpret_cast<LPARAM>(previous));
    }
}

void PassForegroundOn(HWND leaving) {
    HWND next = nullptr;
    {
        WorldLock lock = LockWorld();
        WindowWorld& world = World();
        // If the leaving window is only active and not foreground, it loses the active role and
        // nothing else changes.
        if (world.active == leaving && world.foreground != leaving) world.active = nullptr;
        if (world.foreground != leaving) return;
        for (HWND handle : world.zOrder) {
            Window* window = FindLocked(world, handle);
            if (handle == leaving || window == nullptr || window->destroying) continue;
            // The next foreground is the first window in z-order that is visible, not minimised
            // and not being destroyed; it may be foreign. With no such window, the foreground is
            // cleared.
            if ((window->style & (WS_VISIBLE | WS_MINIMIZE)) == WS_VISIBLE) {
                next = handle;
                break;
            }
        }
        if (world.active == leaving) world.active = nullptr;
    }
    ChangeForeground(next, false);
}

void ChangeFocus(HWND target) {
    HWND previous = nullptr;
    bool previousOwn = false;
    bool targetOwn = false;
    {
        WorldLock lock = LockWorld();
        WindowWorld& world = World();
        if (world.focus == target) return;
        previous = world.focus;
        world.focus = target;
        previousOwn = previous != nullptr && IsOwnLocked(world, previous);
        targetOwn = target != nullptr && IsOwnLocked(world, target);
    }
    // The window losing focus learns the new one in wParam, and the window gaining focus learns
    // the old one.
    if (previousOwn) SendTo(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(target), 0);
    if (targetOwn) SendTo(target, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
}

}  // namespace port

using port::LockWorld;
using port::World;
using port::WorldLock;

BOOL SetForegroundWindow(HWND window) {
    if (port::ShouldFail("SetForegroundWindow")) return FALSE;
    if (!port::IsLiveWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    port::ChangeForeground(window, false);
    return TRUE;
}

BOOL BringWindowToTop(HWND window) {
    bool ownTop = false;
    {
        WorldLock lock = LockWorld();
        port::WindowWorld& world = World();
        port::Window* found = port::FindLocked(world, window);
        if (found == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        port::RaiseLocked(world, window);
        // Only own top-level windows are reported to the backend.
        ownTop = found->parent == nullptr && !found->foreign;
    }
    if (ownTop) port::Backend().WindowRaised(window);
    return TRUE;
}

HWND GetForegroundWindow() {
    WorldLock lock = LockWorld();
    return World().foreground;
}

HWND SetActiveWindow(HWND handle) {
    HWND previous = nullptr;
    bool activateNow = false;
    {
        WorldLock lock = LockWorld();
        port::WindowWorld& world = World();
        port::Window* window = port::FindOwnLocked(world, handle);
        // An unknown or foreign handle gives null and sets no error.
        if (window == nullptr) return nullptr;
        if (window->parent != nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        bool ownForeground = world.foreground != nullptr && world.foreground == world.active;
        previous = ownForeground ? world.active : nullptr;
        // The window is activated now when an own window holds the foreground, or when nothing
        // holds it and it was not given away. Otherwise it is only recorded as active, and null is
        // returned.
        activateNow = ownForeground || (world.foreground == nullptr && !world.foregroundElsewhere);
        if (!activateNow) world.active = handle;
    }
    if (activateNow) port::ChangeForeground(handle, false);
    return previous;
}

HWND GetActiveWindow() {
    WorldLock lock = LockWorld();
    port::WindowWorld& world = World();
    // The answer is null unless the active window is also the foreground window.
    return world.foreground != nullptr && world.foreground == world.active ? world.active : nullptr;
}

HWND SetFocus(HWND window) {
    HWND previous = nullptr;
    {
        WorldLock lock = LockWorld();
        // Null is allowed and clears the focus; a handle that is not an own window is refused.
        if (window != nullptr && port::FindOwnLocked(World(), window) == nullptr) return nullptr;
        previous = World().focus;
    }
    port::ChangeFocus(window);
    return previous;
}

HWND GetFocus() {
    WorldLock lock = LockWorld();
    return World().focus;
}
