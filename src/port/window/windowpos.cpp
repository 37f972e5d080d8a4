/*
 * Keeps window geometry: frames from system metrics, screen and client rectangles, hit testing,
 * the z-order and the moving, sizing and showing of windows. Every move goes through one
 * WINDOWPOS. SetWindowPosInternal or ChangeState fills it under the world lock, sends
 * WM_WINDOWPOSCHANGING unlocked, and ApplyWindowPos clamps it again, applies it locked, then
 * activates, sends WM_WINDOWPOSCHANGED, tells the backend and rechecks pointer tracking.
 * ShowWindowInternal reads the window's state once, then picks ChangeState or a plain show, hide
 * or activation. The exported functions at the end lock the world for queries and add failure
 * injection in front of the internal calls.
 */
#include "port/window/windowpos.h"

#include <algorithm>
#include <cstdint>

#include "port/failinjection.h"
#include "port/system/lasterror.h"
#include "port/window/metrics.h"
#include "port/window/windowinternal.h"

namespace port {
namespace {

// Half-open, as RECT is: {0,0,10,10} contains (9,9) but not (10,5), so neighbouring rectangles
// never both claim a point.
bool Contains(const RECT& rect, POINT point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
           point.y < rect.bottom;
}

void Offset(RECT& rect, int dx, int dy) {
    rect.left += dx;
    rect.right += dx;
    rect.top += dy;
    rect.bottom += dy;
}

// Top-level windows get or lose WS_EX_TOPMOST as the insert-after handle implies; child windows
// only move in their sibling list.
void ApplyZOrderLocked(WindowWorld& world, Window& window, HWND after) {
    bool topLevel = window.parent == nullptr;
    // HWND_NOTOPMOST leaves a window that is not topmost where it is.
    if (after == HWND_NOTOPMOST && topLevel && (window.exStyle & WS_EX_TOPMOST) == 0) return;
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        if (topLevel) {
            if (after == HWND_TOPMOST) {
                window.exStyle |= WS_EX_TOPMOST;
            } else {
                window.exStyle &= ~WS_EX_TOPMOST;
            }
        }
        RaiseLocked(world, window.handle);
        return;
    }
    if (after == HWND_TOP) {
        RaiseLocked(world, window.handle);
        return;
    }
    // The window is taken out first, so that the search below sees the list without it; an after
    // equal to the window itself is then not found, and the window goes to the front.
    std::vector<HWND>& siblings = SiblingsLocked(world, &window);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    if (after == HWND_BOTTOM) {
        if (topLevel) window.exStyle &= ~WS_EX_TOPMOST;
        siblings.push_back(window.handle);
        return;
    }
    auto position = std::find(siblings.begin(), siblings.end(), after);
    // An after that is not a sibling, such as a stale handle or a window from another list, puts
    // the window in front.
    if (position == siblings.end()) {
        siblings.insert(siblings.begin(), window.handle);
        return;
    }
    // Taking the topmost bit of the window it follows keeps the topmost group leading: placed
    // after the last topmost window, it becomes topmost itself.
    if (topLevel) {
        Window* other = FindLocked(world, after);
        window.exStyle = (window.exStyle & ~WS_EX_TOPMOST) |
                         (other != nullptr ? other->exStyle & WS_EX_TOPMOST : 0);
    }
    siblings.insert(position + 1, window.handle);
}

// Moves, sizes, stacks and shows as the final WINDOWPOS says, then activates and reports.
BOOL ApplyWindowPos(WINDOWPOS pos) {
    // These are copied out of the locked block because activation and the messages below run
    // unlocked.
    bool foreign = false;
    bool hidden = false;
    bool activate = false;
    {
        WorldLock lock = LockWorld();
        WindowWorld& world = World();
        Window* window = FindLocked(world, pos.hwnd);
        if (window == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        foreign = window->foreign;
        RECT old = window->rect;
        RECT rect = old;
        // The window procedure may have put anything into the WINDOWPOS.
        if ((pos.flags & SWP_NOMOVE) == 0) {
            // Moving keeps the old size. Example: old {10,20,110,70} with pos.x = -40000 gives x =
            // -32768 and rect {-32768,20,-32668,70}.
            int x = ClampPosition(pos.x);
            int y = ClampPosition(pos.y);
            rect = RECT{x, y, x + (old.right - old.left), y + (old.bottom - old.top)};
        }
        if ((pos.flags & SWP_NOSIZE) == 0) {
            rect.right = rect.left + ClampSize(pos.cx);
            rect.bottom = rect.top + ClampSize(pos.cy);
        }
        window->rect = rect;
        // Compared with the old rectangle, so that the flags reported below name only what really
        // changed.
        bool moved = rect.left != old.left || rect.top != old.top;
        bool resized = rect.right - rect.left != old.right - old.left ||
                       rect.bottom - rect.top != old.bottom - old.top;
        if ((pos.flags & SWP_NOZORDER) == 0) ApplyZOrderLocked(world, *window, pos.hwndInsertAfter);
        bool shown = false;
        if ((pos.flags & SWP_SHOWWINDOW) != 0 && (window->style & WS_VISIBLE) == 0) {
            window->style |= WS_VISIBLE;
            shown = true;
        }
        if ((pos.flags & SWP_HIDEWINDOW) != 0 && (window->style & WS_VISIBLE) != 0) {
            window->style &= ~WS_VISIBLE;
            hidden = true;
        }
        // Either class style makes any size change repaint, including a change of width alone with
        // only CS_VREDRAW.
        bool redrawClass = window->windowClass != nullptr &&
                           (window->windowClass->style & (CS_HREDRAW | CS_VREDRAW)) != 0;
        if ((pos.flags & SWP_NOREDRAW) == 0 &&
            (shown || (resized && redrawClass) || (pos.flags & SWP_STATECHANGED) != 0)) {
            InvalidateLocked(*window, nullptr, true);
        }
        // Outside state changes, a move to the same clamped place reports SWP_NOMOVE, and an
        // unchanged size SWP_NOSIZE; state changes keep both unset, so that the window hears of
        // them.
        if ((pos.flags & SWP_STATECHANGED) == 0) {
            if (!moved) pos.flags |= SWP_NOMOVE;
            if (!resized) pos.flags |= SWP_NOSIZE;
        }
        // WM_WINDOWPOSCHANGED then carries the final, clamped rectangle, not what was asked for.
        pos.x = rect.left;
        pos.y = rect.top;
        pos.cx = rect.right - rect.left;
        pos.cy = rect.bottom - rect.top;
        // Only a visible, not minimised top-level window of the program's own is activated;
        // activate needs WS_VISIBLE, so it is never true together with hidden.
        activate = (pos.flags & SWP_NOACTIVATE) == 0 && !foreign && window->parent == nullptr &&
                   (window->style & (WS_VISIBLE | WS_MINIMIZE)) == WS_VISIBLE;
    }
    if (hidden) PassForegroundOn(pos.hwnd);
    if (activate) ChangeForeground(pos.hwnd, false);
    // The LPARAM points at this local copy and holds only for the length of the send.
    if (!foreign) SendTo(pos.hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    NotifyChanged(pos.hwnd);
    // The window may now lie under the pointer or have left it, so leave and hover tracking are
    // checked again under a new lock.
    WorldLock lock = LockWorld();
    CheckTrackingLocked(World());
    return TRUE;
}

// Minimise, maximise and restore: the style first (so that the window sees its new state in
// the WINDOWPOS messages), then the move.
enum class Placement { Minimised, Maximised, Normal };

// The WINDOWPOS is built under the lock with SWP_STATECHANGED, and the move is then made through
// the same path as SetWindowPos, so that the window sees both messages.
void ChangeState(HWND handle, Placement state, bool show, bool activate) {
    WINDOWPOS pos{handle,
                  nullptr,
                  0,
                  0,
                  0,
                  0,
                  SWP_STATECHANGED | SWP_NOZORDER | SWP_FRAMECHANGED | (show ? SWP_SHOWWINDOW : 0) |
                      (activate ? 0 : SWP_NOACTIVATE)};
    {
        WorldLock lock = LockWorld();
        WindowWorld& world = World();
        Window* window = FindLocked(world, handle);
        if (window == nullptr) return;
        bool normal = (window->style & (WS_MINIMIZE | WS_MAXIMIZE)) == 0;
        // The rectangle is saved only when leaving the normal state, so maximised then minimised
        // still restores to the normal place.
        if (normal && state != Placement::Normal) window->restoreRect = window->rect;
        if (state == Placement::Minimised) {
            // Read by SW_RESTORE, which maximises again a window that was minimised from
            // maximised.
            window->restoreMaximized = (window->style & WS_MAXIMIZE) != 0;
            window->style = (window->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            pos.x = pos.y = MINIMIZED_POSITION;
            pos.cx = GetSystemMetrics(SM_CXMINIMIZED);
            pos.cy = GetSystemMetrics(SM_CYMINIMIZED);
        } else if (state == Placement::Maximised) {
            window->style = (window->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            RECT area{};
            // A child window fills its parent's client area in the parent's client coordinates
            // (origin 0,0); a top-level one fills the work area.
            if (Window* parent = window->parent ? FindLocked(world, window->parent) : nullptr) {
                RECT client = ClientScreenRectLocked(world, *parent);
                area = RECT{0, 0, client.right - client.left, client.bottom - client.top};
            } else {
                SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
            }
            // The sizing frame lies outside the area, as on Windows.
            Frame frame = FrameLocked(*window);
            // The top is offset by frame.bottom, not frame.top, so the caption and menu stay
            // inside the area. Example: frame {4,27,4,4}, area {0,0,1920,1040}: x = -4, y = -4, cx
            // = 1928, cy = 1048, client {0,23,1920,1040}.
            pos.x = area.left - frame.left;
            pos.y = area.top - frame.bottom;
            pos.cx = area.right - area.left + frame.left + frame.right;
            pos.cy = area.bottom - area.top + 2 * frame.bottom;
        } else {
            window->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            const RECT& back = window->restoreRect;
            pos.x = back.left;
            pos.y = back.top;
            pos.cx = back.right - back.left;
            pos.cy = back.bottom - back.top;
        }
        // Foreign windows are moved without WM_WINDOWPOSCHANGING.
        if (window->foreign) {
            pos.flags |= SWP_NOSENDCHANGING;
        }
    }
    // Sent unlocked; the procedure may rewrite the WINDOWPOS, which ApplyWindowPos clamps again.
    if ((pos.flags & SWP_NOSENDCHANGING) == 0) {
        SendTo(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    }
    ApplyWindowPos(pos);
}

}  // namespace

// A thick frame wins over a dialog frame, which wins over a thin border; a client edge adds to any
// of them. The caption needs both bits of WS_CAPTION, and the caption and menu add only to the
// top.
Frame FrameOf(DWORD style, DWORD exStyle, bool hasMenu) {
    int x = 0;
    int y = 0;
    if ((style & WS_THICKFRAME) != 0) {
        x = GetSystemMetrics(SM_CXSIZEFRAME);
        y = GetSystemMetrics(SM_CYSIZEFRAME);
    } else if ((style & WS_DLGFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0) {
        x = GetSystemMetrics(SM_CXFIXEDFRAME);
        y = GetSystemMetrics(SM_CYFIXEDFRAME);
    } else if ((style & WS_BORDER) != 0) {
        x = GetSystemMetrics(SM_CXBORDER);
        y = GetSystemMetrics(SM_CYBORDER);
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0) {
        x += GetSystemMetrics(SM_CXEDGE);
        y += GetSystemMetrics(SM_CYEDGE);
    }
    Frame frame{x, y, x, y};
    if ((style & WS_CAPTION) == WS_CAPTION) {
        frame.top +=
            GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) != 0 ? SM_CYSMCAPTION : SM_CYCAPTION);
    }
    if (hasMenu) frame.top += GetSystemMetrics(SM_CYMENU);
    return frame;
}

Frame FrameLocked(const Window& window) {
    // Foreign windows have no frame; a menu counts only on a top-level window, as HitTestLocked
    // also assumes.
    if (window.foreign) return Frame{};
    return FrameOf(window.style, window.exStyle,
                   window.menu != nullptr && window.parent == nullptr);
}

RECT ScreenRectLocked(WindowWorld& world, const Window& window) {
    RECT rect = window.rect;
    // A child's rectangle is relative to its parent's client area, so this recurses up the parent
    // chain through ClientScreenRectLocked; a parent that cannot be found leaves the rectangle as
    // it is.
    if (window.parent != nullptr) {
        if (Window* parent = FindLocked(world, window.parent)) {
            RECT client = ClientScreenRectLocked(world, *parent);
            Offset(rect, client.left, client.top);
        }
    }
    return rect;
}

RECT ClientScreenRectLocked(WindowWorld& world, const Window& window) {
    RECT rect = ScreenRectLocked(world, window);
    // A minimised window has an empty client area at its top-left corner.
    if ((window.style & WS_MINIMIZE) != 0) return RECT{rect.left, rect.top, rect.left, rect.top};
    Frame frame = FrameLocked(window);
    RECT client{rect.left + frame.left, rect.top + frame.top, rect.right - frame.right,
                rect.bottom - frame.bottom};
    // A window smaller than its frame gets an empty client area rather than a negative width.
    client.right = std::max(client.right, client.left);
    client.bottom = std::max(client.bottom, client.top);
    return client;
}

LRESULT HitTestLocked(WindowWorld& world, const Window& window, POINT point) {
    RECT rect = ScreenRectLocked(world, window);
    // Checked in this order: outside, minimised (all caption), client area, sizing edges and
    // corners, other borders, caption buttons, caption, menu.
    if (!Contains(rect, point)) return HTNOWHERE;
    if ((window.style & WS_MINIMIZE) != 0) return HTCAPTION;
    if (Contains(ClientScreenRectLocked(world, window), point)) return HTCLIENT;
    Frame frame = FrameLocked(window);
    int borderX = frame.left;
    // frame.top includes the caption and menu, so the bottom width stands for the top border.
    int borderY = frame.bottom;
    bool left = point.x < rect.left + borderX;
    bool right = point.x >= rect.right - borderX;
    bool top = point.y < rect.top + borderY;
    bool bottom = point.y >= rect.bottom - borderY;
    if ((window.style & WS_THICKFRAME) != 0 && (left || right || top || bottom)) {
        // Corners reach along each edge as far as a caption button and the frame.
        int cornerX = GetSystemMetrics(SM_CXSIZE) + borderX;
        int cornerY = GetSystemMetrics(SM_CYSIZE) + borderY;
        bool nearLeft = point.x < rect.left + cornerX;
        bool nearRight = point.x >= rect.right - cornerX;
        bool nearTop = point.y < rect.top + cornerY;
        bool nearBottom = point.y >= rect.bottom - cornerY;
        // The top and bottom edges are tested before the left and right, so those decide the
        // corners they share.
        if (top) return nearLeft ? HTTOPLEFT : nearRight ? HTTOPRIGHT : HTTOP;
        if (bottom) return nearLeft ? HTBOTTOMLEFT : nearRight ? HTBOTTOMRIGHT : HTBOTTOM;
        if (left) return nearTop ? HTTOPLEFT : nearBottom ? HTBOTTOMLEFT : HTLEFT;
        return nearTop ? HTTOPRIGHT : nearBottom ? HTBOTTOMRIGHT : HTRIGHT;
    }
    if (left || right || top || bottom) return HTBORDER;
    if ((window.style & WS_CAPTION) == WS_CAPTION) {
        // The caption band starts below the top border. Its buttons are laid out from the right:
        // close, then maximise, then minimise.
        int captionBottom = rect.top + borderY + GetSystemMetrics(SM_CYCAPTION);
        if (point.y < captionBottom) {
            int button = GetSystemMetrics(SM_CXSIZE);
            int edge = rect.right - borderX;
            if ((window.style & WS_SYSMENU) != 0) {
                if (point.x >= edge - button) return HTCLOSE;
                edge -= button;
            }
            // Either box style reserves both the maximise and the minimise slot.
            if ((window.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0) {
                if (point.x >= edge - button) return HTMAXBUTTON;
                if (point.x >= edge - 2 * button) return HTMINBUTTON;
            }
            if ((window.style & WS_SYSMENU) != 0 && point.x < rect.left + borderX + button) {
                return HTSYSMENU;
            }
            return HTCAPTION;
        }
    }
    // The rest of the non-client area of a top-level window with a menu is taken as the menu bar.
    if (window.menu != nullptr && window.parent == nullptr) return HTMENU;
    return HTBORDER;
}

namespace {

// Children are stored front first, so the first visible child holding the point wins, and the
// search recurses into it; hidden children are passed over with everything inside them.
Window* DeepestLocked(WindowWorld& world, Window* window, POINT point) {
    for (HWND handle : window->children) {
        Window* child = FindLocked(world, handle);
        if (child == nullptr || (child->style & WS_VISIBLE) == 0) continue;
        if (Contains(ScreenRectLocked(world, *child), point)) {
            return DeepestLocked(world, child, point);
        }
    }
    return window;
}

}  // namespace

// The z-order is front first, so the first visible, not minimised top-level window holding the
// point is searched, and later windows are never looked at.
Window* WindowFromPointLocked(WindowWorld& world, POINT point, bool* client) {
    *client = false;
    for (HWND handle : world.zOrder) {
        Window* window = FindLocked(world, handle);
        if (window == nullptr || (window->style & (WS_VISIBLE | WS_MINIMIZE)) != WS_VISIBLE) {
            continue;
        }
        if (!Contains(ScreenRectLocked(world, *window), point)) continue;
        Window* found = DeepestLocked(world, window, point);
        *client = Contains(ClientScreenRectLocked(world, *found), point);
        return found;
    }
    return nullptr;
}

BOOL SetWindowPosInternal(HWND handle, HWND after, int x, int y, int width, int height,
                          UINT flags) {
    // SWP_STATECHANGED is stripped, so only ChangeState can set it. SWP_NOMOVE and SWP_NOSIZE fill
    // in the current values, so WM_WINDOWPOSCHANGING always sees real numbers.
    WINDOWPOS pos{handle, after, x, y, width, height, flags & ~SWP_STATECHANGED};
    bool foreign = false;
    {
        WorldLock lock = LockWorld();
        Window* window = FindLocked(World(), handle);
        if (window == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        foreign = window->foreign;
        if ((flags & SWP_NOMOVE) != 0) {
            pos.x = window->rect.left;
            pos.y = window->rect.top;
        } else {
            pos.x = ClampPosition(x);
            pos.y = ClampPosition(y);
        }
        if ((flags & SWP_NOSIZE) != 0) {
            pos.cx = window->rect.right - window->rect.left;
            pos.cy = window->rect.bottom - window->rect.top;
        } else {
            pos.cx = ClampSize(width);
            pos.cy = ClampSize(height);
        }
    }
    // The lock is released before the send, and foreign windows get no WM_WINDOWPOSCHANGING.
    if (!foreign && (flags & SWP_NOSENDCHANGING) == 0) {
        SendTo(handle, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    }
    return ApplyWindowPos(pos);
}

// The window's state is read once under the lock and the command is then carried out unlocked. The
// return is the visibility before the call, except for hiding a hidden window and unknown
// commands, which give FALSE.
BOOL ShowWindowInternal(HWND handle, int command) {
    bool visible = false;
    bool minimised = false;
    bool maximised = false;
    bool child = false;
    bool foreign = false;
    {
        WorldLock lock = LockWorld();
        Window* window = FindLocked(World(), handle);
        if (window == nullptr) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        visible = (window->style & WS_VISIBLE) != 0;
        minimised = (window->style & WS_MINIMIZE) != 0;
        maximised = (window->style & WS_MAXIMIZE) != 0;
        child = window->parent != nullptr;
        foreign = window->foreign;
    }
    auto announce = [&](bool show) {
        // WM_SHOWWINDOW goes out only when visibility really changes, and before the move.
        if (!foreign && show != visible) SendTo(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    };
    UINT showFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
    switch (command) {
        case SW_HIDE:
            // Hiding a hidden window sends nothing.
            if (!visible) return FALSE;
            announce(false);
            SetWindowPosInternal(handle, nullptr, 0, 0, 0, 0,
                                 showFlags | SWP_HIDEWINDOW | SWP_NOACTIVATE);
            return TRUE;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            announce(true);
            // Minimising never activates. A hidden window is shown as part of the state change;
            // one already minimised but hidden is only shown.
            if (!minimised) {
                ChangeState(handle, Placement::Minimised, !visible, false);
            } else if (!visible) {
                SetWindowPosInternal(handle, nullptr, 0, 0, 0, 0,
                                     showFlags | SWP_SHOWWINDOW | SWP_NOACTIVATE);
            }
            // Every minimising command except SW_SHOWMINIMIZED hands the foreground on.
            if (command != SW_SHOWMINIMIZED) PassForegroundOn(handle);
            return visible ? TRUE : FALSE;
        case SW_SHOWMAXIMIZED:
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWNOACTIVATE:
        case SW_SHOW:
        case SW_SHOWNA: {
            announce(true);
            // Child windows are never activated; the others are, unless asked not to.
            bool activate =
                command != SW_SHOWNOACTIVATE && command != SW_SHOWNA && !child && !foreign;
            // Only these three restore a minimised or maximised window; SW_SHOW and SW_SHOWNA keep
            // its state.
            bool normal =
                command == SW_SHOWNORMAL || command == SW_RESTORE || command == SW_SHOWNOACTIVATE;
            bool backToMaximised = false;
            if (command == SW_RESTORE && minimised) {
                // Restoring a window minimised from maximised maximises it again.
                WorldLock lock = LockWorld();
                Window* window = FindLocked(World(), handle);
                backToMaximised = window != nullptr && window->restoreMaximized;
            }
            // Maximise when not yet maximised or when restoring a window minimised from maximised;
            // otherwise restore, show a hidden window, or only activate a visible one.
            if ((command == SW_SHOWMAXIMIZED && !maximised) || backToMaximised) {
                ChangeState(handle, Placement::Maximised, !visible, activate);
            } else if (normal && (minimised || maximised)) {
                ChangeState(handle, Placement::Normal, !visible, activate);
            } else if (!visible) {
                SetWindowPosInternal(handle, nullptr, 0, 0, 0, 0,
                                     showFlags | SWP_SHOWWINDOW | (activate ? 0 : SWP_NOACTIVATE));
            } else if (activate) {
                ChangeForeground(handle, false);
            }
            return visible ? TRUE : FALSE;
        }
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}

}  // namespace port

using port::LockWorld;
using port::World;
using port::WorldLock;

namespace {

// The caller's point may lie anywhere in the int range: the sum wraps around as the machine's
// 32-bit addition does on Windows, instead of overflowing.
LONG AddWrapping(LONG value, LONG by) {
    // Example: 0x7FFFFFFF plus 1 gives -2147483648, not undefined signed overflow.
    return static_cast<LONG>(static_cast<uint32_t>(value) + static_cast<uint32_t>(by));
}

// Runs a geometry query on a window with the world locked; FALSE for a missing window or
// output.
template <typename Out, typename Query>
BOOL QueryWindow(HWND handle, Out* out, Query query) {
    WorldLock lock = LockWorld();
    port::Window* window = port::FindLocked(World(), handle);
    // A null output pointer is reported as a bad window handle as well.
    if (window == nullptr || out == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    query(*window, *out);
    return TRUE;
}

}  // namespace

BOOL GetClientRect(HWND handle, RECT* rect) {
    return QueryWindow(handle, rect, [](const port::Window& window, RECT& out) {
        RECT client = port::ClientScreenRectLocked(World(), window);
        // The client rectangle's origin is always 0,0; only its size comes from the window.
        out = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    });
}

BOOL GetWindowRect(HWND handle, RECT* rect) {
    return QueryWindow(handle, rect, [](const port::Window& window, RECT& out) {
        out = port::ScreenRectLocked(World(), window);
    });
}

BOOL ClientToScreen(HWND handle, POINT* point) {
    return QueryWindow(handle, point, [](const port::Window& window, POINT& out) {
        RECT client = port::ClientScreenRectLocked(World(), window);
        // Adds the client area's screen origin; ScreenToClient below subtracts it.
        out.x = AddWrapping(out.x, client.left);
        out.y = AddWrapping(out.y, client.top);
    });
}

BOOL ScreenToClient(HWND handle, POINT* point) {
    return QueryWindow(handle, point, [](const port::Window& window, POINT& out) {
        RECT client = port::ClientScreenRectLocked(World(), window);
        out.x = AddWrapping(out.x, -client.left);
        out.y = AddWrapping(out.y, -client.top);
    });
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Grows a client rectangle by the frame into a window rectangle. Example: frame {4,27,4,4}
    // turns {0,0,100,100} into {-4,-27,104,104}.
    port::Frame frame = port::FrameOf(style, exStyle, hasMenu != FALSE);
    // Saturating: a caller's rectangle may lie anywhere in the int range.
    auto grow = [](LONG value, int by) {
        int64_t grown = static_cast<int64_t>(value) + by;
        // Computed in 64 bits and clamped, so left = INT32_MIN with a frame of 4 stays at
        // INT32_MIN.
        return static_cast<LONG>(std::clamp<int64_t>(grown, INT32_MIN, INT32_MAX));
    };
    rect->left = grow(rect->left, -frame.left);
    rect->top = grow(rect->top, -frame.top);
    rect->right = grow(rect->right, frame.right);
    rect->bottom = grow(rect->bottom, frame.bottom);
    return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    // When failure injection picks this call it returns FALSE before the window is looked up or
    // touched.
    if (port::ShouldFail("SetWindowPos")) return FALSE;
    return port::SetWindowPosInternal(window, insertAfter, x, y, width, height, flags);
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    if (port::ShouldFail("MoveWindow")) return FALSE;
    // MoveWindow never changes the z-order or activates; a repaint of FALSE suppresses the
    // invalidation in ApplyWindowPos.
    return port::SetWindowPosInternal(window, nullptr, x, y, width, height,
                                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND window, int command) {
    return port::ShowWindowInternal(window, command);
}
