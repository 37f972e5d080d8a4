// The window world itself: look-ups, the tree and z-order, foreign windows and the reset.
#include <algorithm>

#include "port/system/lasterror.h"
#include "port/window/backend.h"
#include "port/window/control.h"
#include "port/window/cursorimage.h"
#include "port/window/windowinternal.h"
#include "port/window/windowpos.h"

namespace port {

// Every call returns the same object, allocated once and never deleted, so its destructor never
// runs. Callers reach its fields only while holding the lock from LockWorld.
WindowWorld& World() {
    static WindowWorld* world = new WindowWorld;  // outlives threads still posting at exit
    return *world;
}

// Looks up the handle by its integer value. An entry marked destroyed stays in the map but counts
// as absent, so every look-up built on this one treats it as gone.
Window* FindLocked(WindowWorld& world, HWND handle) {
    auto it = world.windows.find(reinterpret_cast<uintptr_t>(handle));
    if (it == world.windows.end() || it->second->destroyed) return nullptr;
    return it->second.get();
}

// Foreign windows resolve in FindLocked but are refused here with the same error as an unknown
// handle, so callers of this function only ever get windows of their own.
Window* FindOwnLocked(WindowWorld& world, HWND handle) {
    Window* window = FindLocked(world, handle);
    if (window == nullptr || window->foreign) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return window;
}

// Climbs the parent links to the top. When a parent handle no longer resolves, the climb stops at
// the last window found, so that window counts as the top level. A null window gives null.
Window* TopLevelLocked(WindowWorld& world, Window* window) {
    while (window != nullptr && window->parent != nullptr) {
        Window* parent = FindLocked(world, window->parent);
        if (parent == nullptr) break;
        window = parent;
    }
    return window;
}

// The walk starts at the parent, so a handle is never its own ancestor. A chain broken by a
// missing parent ends with false.
bool IsAncestorLocked(WindowWorld& world, HWND ancestor, HWND handle) {
    Window* window = FindLocked(world, handle);
    while (window != nullptr && window->parent != nullptr) {
        if (window->parent == ancestor) return true;
        window = FindLocked(world, window->parent);
    }
    return false;
}

// Returns false if any window on the chain lacks WS_VISIBLE. A parent that no longer resolves ends
// the chain as if the top were reached. A null window gives true.
bool IsVisibleLocked(WindowWorld& world, Window* window) {
    for (; window != nullptr;
         window = window->parent ? FindLocked(world, window->parent) : nullptr) {
        if ((window->style & WS_VISIBLE) == 0) return false;
    }
    return true;
}

bool IsLiveWindow(HWND handle) {
    WorldLock lock = LockWorld();
    return FindLocked(World(), handle) != nullptr;
}

// Children are ordered within their parent's children list. Top-level windows, and children whose
// parent is gone, are ordered in the world's zOrder. The reference points into the world and stays
// valid only under the lock.
std::vector<HWND>& SiblingsLocked(WindowWorld& world, Window* window) {
    if (window->parent != nullptr) {
        if (Window* parent = FindLocked(world, window->parent)) return parent->children;
    }
    return world.zOrder;
}

// The front of the list is the top. Erasing first keeps each handle listed once. Example: zOrder
// {T1, T2, A} with T1 and T2 topmost; raising non-topmost B gives {T1, T2, B, A}. A topmost or
// child window goes straight to the front.
void RaiseLocked(WindowWorld& world, HWND handle) {
    Window* window = FindLocked(world, handle);
    if (window == nullptr) return;
    std::vector<HWND>& siblings = SiblingsLocked(world, window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
    auto position = siblings.begin();
    if (window->parent == nullptr && (window->exStyle & WS_EX_TOPMOST) == 0) {
        // Behind the topmost group.
        while (position != siblings.end()) {
            Window* other = FindLocked(world, *position);
            if (other == nullptr || (other->exStyle & WS_EX_TOPMOST) == 0) break;
            ++position;
        }
    }
    siblings.insert(position, handle);
}

// The ownership check is made under the lock; the backend is called only after the lock is
// released.
void NotifyChanged(HWND handle) {
    bool own = false;
    {
        WorldLock lock = LockWorld();
        Window* window = FindLocked(World(), handle);
        own = window != nullptr && !window->foreign && window->parent == nullptr;
    }
    if (own) Backend().WindowChanged(handle);
}

// Handles are collected before the map is cleared, and the backend is told after the lock is
// released. Only own top-level windows are reported; children and foreign windows are not.
void ResetWindowWorld() {
    std::vector<HWND> own;
    {
        WorldLock lock = LockWorld();
        WindowWorld& world = World();
        for (auto& entry : world.windows) {
            if (!entry.second->foreign && entry.second->parent == nullptr) {
                own.push_back(entry.second->handle);
            }
        }
        world.classes.clear();
        world.windows.clear();
        world.zOrder.clear();
        world.foreground = world.active = world.focus = world.capture = nullptr;
        world.foregroundElsewhere = false;
        world.posted.clear();
        world.input.clear();
        world.quit = false;
        world.quitCode = 0;
        world.timers.clear();
        std::fill(std::begin(world.syncKeys), std::end(world.syncKeys), 0);
        std::fill(std::begin(world.asyncKeys), std::end(world.asyncKeys), 0);
        std::fill(std::begin(world.keyPressed), std::end(world.keyPressed), false);
        world.altAlone = false;
        world.pointer = POINT{0, 0};
        world.pointerOutside = false;
        world.hoverWindow = world.leaveWindow = nullptr;
        world.hoverTime = 0;
    }
    for (HWND handle : own)
        Backend().WindowDestroyed(handle);
}

namespace control {

void ResetWindowing() {
    ResetWindowWorld();
    ResetClipboard();
    ResetMenus();
    ResetDesktop();
    ResetMessageBoxes();
    ResetCursors();
}

// Returns null when a parent is named but not live. Handles step by 0x10 from nextHandle. Topmost
// applies only to top-level windows. The new window goes to the top of its siblings.
HWND CreateForeignWindow(const ForeignWindowSpec& spec) {
    WorldLock lock = LockWorld();
    WindowWorld& world = World();
    if (spec.parent != nullptr && FindLocked(world, spec.parent) == nullptr) return nullptr;
    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(world.nextHandle);
    world.nextHandle += 0x10;
    window->foreign = true;
    window->className = spec.className;
    window->title = spec.title;
    window->style =
        (spec.parent != nullptr ? WS_CHILD : WS_POPUP) | (spec.visible ? WS_VISIBLE : 0);
    window->exStyle = spec.topmost && spec.parent == nullptr ? WS_EX_TOPMOST : 0;
    window->parent = spec.parent;
    window->rect = spec.rect;
    HWND handle = window->handle;
    world.windows[reinterpret_cast<uintptr_t>(handle)] = std::move(window);
    RaiseLocked(world, handle);
    return handle;
}

void RaiseWindow(HWND handle) {
    WorldLock lock = LockWorld();
    RaiseLocked(World(), handle);
}

// Finds the window directly rather than through FindLocked, so a window marked destroyed still
// yields its recorded messages. The caller receives a copy of the record.
std::vector<RecordedMessage> ForeignMessages(HWND handle) {
    WorldLock lock = LockWorld();
    auto it = World().windows.find(reinterpret_cast<uintptr_t>(handle));
    if (it == World().windows.end()) return {};
    return it->second->received;
}

void ClearForeignMessages(HWND handle) {
    WorldLock lock = LockWorld();
    auto it = World().windows.find(reinterpret_cast<uintptr_t>(handle));
    if (it != World().windows.end()) it->second->received.clear();
}

}  // namespace control
}  // namespace port
