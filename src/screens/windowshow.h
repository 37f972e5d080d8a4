// Small helpers for the game's windows that look up and show the windows of other dialogs, any
// of which may be missing: a child by name in a window that may be null, and the visible flag
// set, cleared or read on a window that may be null. Main thread only, like the windows.
#pragma once

#include <algorithm>
#include <vector>

#include "ui/window.h"
#include "ui/windowmanager.h"

// The child of the name in the window (at any depth); null without a window.
inline TWindow* ChildOf(TWindow* in, const char* name) {
    return in != nullptr ? in->FindChild(name) : nullptr;
}

// The windows of the tree that follow the pointer (a button pressed or lit under it) let it go:
// the window manager hands a followed window every press and release whether it is shown or not,
// so a button hidden while pressed would still act on the release.
inline void LetGoOfPointer(TWindow* tree) {
    TWindowManager* manager = TWindowManager::Get();
    if (tree == nullptr || manager == nullptr) return;
    const std::vector<TWindow*> followed = manager->GetTrackedWindows();
    for (TWindow* window : followed) {
        const std::vector<TWindow*>& now = manager->GetTrackedWindows();
        if (std::find(now.begin(), now.end(), window) == now.end() || !window->IsWithin(tree))
            continue;
        window->OnMouseLeave();
        manager->UntrackMouse(window);
    }
}

// Sets or clears the visible flag; nothing without a window. A window hidden lets go of the
// pointer, so that nothing in it acts on a press the player can no longer see.
inline void SetShown(TWindow* window, bool show) {
    if (window == nullptr) return;
    const uint32_t flags = window->GetFlags();
    window->SetFlags(show ? flags | TWindow::kVisible : flags & ~TWindow::kVisible);
    if (!show) LetGoOfPointer(window);
}

inline bool IsShown(const TWindow* window) {
    return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
}
