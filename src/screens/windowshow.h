// Small helpers for the game's windows that look up and show the windows of other dialogs, any
// of which may be missing: a child by name in a window that may be null, and the visible flag
// set, cleared or read on a window that may be null. Main thread only, like the windows.
#pragma once

#include "ui/window.h"

// The child of the name in the window (at any depth); null without a window.
inline TWindow* ChildOf(TWindow* in, const char* name) {
    return in != nullptr ? in->FindChild(name) : nullptr;
}

// Sets or clears the visible flag; nothing without a window.
inline void SetShown(TWindow* window, bool show) {
    if (window == nullptr) return;
    const uint32_t flags = window->GetFlags();
    window->SetFlags(show ? flags | TWindow::kVisible : flags & ~TWindow::kVisible);
}

inline bool IsShown(const TWindow* window) {
    return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
}
