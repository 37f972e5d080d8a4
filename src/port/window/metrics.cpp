/*
 * Keeps one process-wide desktop model behind a single mutex and answers the metric,
 * system-parameter and monitor queries from it. Backends and tests write it through the Deliver
 * and control::Set functions, and every reader takes the same lock; helpers named Locked expect it
 * already held. Each query rebuilds the monitor list with MonitorsLocked, so the primary monitor
 * is fitted to the current mode when it is read, and the delivered list itself stays as delivered.
 * Monitor handles are positions in that list.
 */
#include "port/window/metrics.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "port/system/lasterror.h"
#include "port/window/control.h"
#include "port/window/desktop.h"
#include "port/window/events.h"
#include "port/window/windowpos.h"

namespace port {
namespace {

constexpr int kPanelHeight = 30;  // the default work area leaves a panel at the bottom
// The one monitor of the fallback, as the multi-monitor stubs answer it.
const HMONITOR kFallbackMonitor = reinterpret_cast<HMONITOR>(0x00061001);
// Handles of the listed monitors are this base plus 0x10 per position, as MonitorHandle makes them
// and GetMonitorInfoA takes them apart.
constexpr uintptr_t kMonitorBase = 0x00060010;

// Every field is read and written with mutex held. customWork tells whether work was delivered or
// the panel default applies; metrics holds overrides that win over DefaultMetricLocked.
struct DesktopState {
    std::mutex mutex;
    DesktopMode mode{1024, 768, 32, 60};
    bool customWork = false;
    RECT work{};
    std::vector<MonitorSpec> monitors;  // empty: the default monitor
    bool monitorFunctions = true;
    std::map<int, int> metrics;
    UINT hoverTime = 400;
};

DesktopState& TheDesktopMetrics() {
    // Made once and never deleted, so it is never destroyed while the program exits and a late
    // call still finds it.
    static DesktopState* state = new DesktopState;
    return *state;
}

RECT DefaultWorkLocked(const DesktopState& state) {
    if (state.customWork) return state.work;
    // Without a delivered work area: the full width and all but the panel, so a 1024 x 768 mode
    // gives {0, 0, 1024, 738}; a mode under 30 high gives a height of 0, not a negative one.
    return RECT{0, 0, state.mode.width, std::max(0, state.mode.height - kPanelHeight)};
}

// A coordinate moved by an offset, held within the int range.
LONG Shifted(LONG value, long long by) {
    // The sum is taken in 64 bits first, so INT32_MAX shifted by 10 stays INT32_MAX instead of
    // wrapping.
    return static_cast<LONG>(std::clamp<long long>(value + by, INT32_MIN, INT32_MAX));
}

// The primary monitor shows the desktop's mode: while the program has set a mode of another size
// than the monitor the desktop reported (full screen), the monitor takes the mode's size at its
// place, and its work area keeps its margins (a panel stays as thick at the same edge; margins
// that leave nothing give the whole monitor).
MonitorSpec PrimaryInModeLocked(const DesktopState& state, MonitorSpec monitor) {
    RECT& area = monitor.area;
    RECT& work = monitor.work;
    // A primary monitor already the mode's size is kept as delivered, work area included.
    if (area.right - static_cast<long long>(area.left) == state.mode.width &&
        area.bottom - static_cast<long long>(area.top) == state.mode.height) {
        return monitor;
    }
    // Each margin is the distance from the monitor's edge to the work area's edge, never negative:
    // area {0, 0, 1920, 1080} with work {0, 0, 1920, 1040} gives margins 0, 0, 0 and 40.
    long long left = std::max<long long>(0, static_cast<long long>(work.left) - area.left);
    long long top = std::max<long long>(0, static_cast<long long>(work.top) - area.top);
    long long right = std::max<long long>(0, static_cast<long long>(area.right) - work.right);
    long long bottom = std::max<long long>(0, static_cast<long long>(area.bottom) - work.bottom);
    // The area keeps its top-left corner and takes the mode's size; a 640 x 480 mode makes the
    // example {0, 0, 640, 480}.
    area.right = Shifted(area.left, state.mode.width);
    area.bottom = Shifted(area.top, state.mode.height);
    // Margins are kept only while they leave some width and height: the example's work becomes {0,
    // 0, 640, 440}, while a mode 40 or fewer pixels high makes the work area the whole monitor.
    if (left + right < state.mode.width && top + bottom < state.mode.height) {
        work = RECT{Shifted(area.left, left), Shifted(area.top, top), Shifted(area.right, -right),
                    Shifted(area.bottom, -bottom)};
    } else {
        work = area;
    }
    return monitor;
}

std::vector<MonitorSpec> MonitorsLocked(const DesktopState& state) {
    if (!state.monitors.empty()) {
        // A copy, so the stored list keeps the reported size and each later mode is fitted from it
        // again.
        std::vector<MonitorSpec> monitors = state.monitors;
        for (MonitorSpec& monitor : monitors) {
            if (monitor.primary) monitor = PrimaryInModeLocked(state, monitor);
        }
        return monitors;
    }
    // No delivered monitors: one primary monitor covering the mode, with the default or delivered
    // work area.
    MonitorSpec primary;
    primary.area = RECT{0, 0, state.mode.width, state.mode.height};
    primary.work = DefaultWorkLocked(state);
    primary.device = "\\\\.\\DISPLAY1";
    primary.primary = true;
    return {primary};
}

RECT PrimaryWorkLocked(const DesktopState& state) {
    // If the delivered list marks no monitor primary, the default work area answers.
    for (const MonitorSpec& monitor : MonitorsLocked(state)) {
        if (monitor.primary) return monitor.work;
    }
    return DefaultWorkLocked(state);
}

// Indices that share a value (SM_CXDLGFRAME and SM_CXFIXEDFRAME, SM_CXFRAME and SM_CXSIZEFRAME)
// share one case.
int DefaultMetricLocked(const DesktopState& state, int index) {
    switch (index) {
        case SM_CXSCREEN:
            return state.mode.width;
        case SM_CYSCREEN:
            return state.mode.height;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
            return 16;
        case SM_CYCAPTION:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXFIXEDFRAME:
        case SM_CYFIXEDFRAME:
            return 3;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CYMENU:
            return 19;
        case SM_MOUSEPRESENT:
            return 1;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXSIZEFRAME:
        case SM_CYSIZEFRAME:
            return 4;
        case SM_CMOUSEBUTTONS:
            return 5;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CYSMCAPTION:
            return 15;
        case SM_CXMINIMIZED:
            return 160;
        case SM_CYMINIMIZED:
            return 24;
        case SM_MOUSEWHEELPRESENT:
            return 1;
        case SM_SAMEDISPLAYFORMAT:
            return 1;
        case SM_CMONITORS:
            return static_cast<int>(MonitorsLocked(state).size());
        default:
            break;
    }
    // The virtual screen is the bounding box of every monitor's area; MonitorsLocked returns at
    // least one, so the box starts from a real monitor. Areas {0, 0, 1024, 768} and {1024, -200,
    // 2304, 824} give x 0, y -200, width 2304, height 1024.
    if (index >= SM_XVIRTUALSCREEN && index <= SM_CYVIRTUALSCREEN) {
        RECT box{0, 0, 0, 0};
        bool first = true;
        for (const MonitorSpec& monitor : MonitorsLocked(state)) {
            const RECT& r = monitor.area;
            box = first ? r
                        : RECT{std::min(box.left, r.left), std::min(box.top, r.top),
                               std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
            first = false;
        }
        switch (index) {
            case SM_XVIRTUALSCREEN:
                return box.left;
            case SM_YVIRTUALSCREEN:
                return box.top;
            case SM_CXVIRTUALSCREEN:
                return box.right - box.left;
            default:
                return box.bottom - box.top;
        }
    }
    // Any other index, SM_SWAPBUTTON included, answers 0 unless a test has set it.
    return 0;
}

// In 64 bits: a caller's rectangle may lie anywhere in the int range.
long long Overlap(const RECT& a, const RECT& b) {
    // Rectangles that only touch, or that have an empty side, give 0.
    long long width = std::min<long long>(a.right, b.right) - std::max<long long>(a.left, b.left);
    long long height = std::min<long long>(a.bottom, b.bottom) - std::max<long long>(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// Squared distance between two rectangles (0 when they touch or overlap); in double, since the
// square of a distance across the int range does not fit 64 bits.
double Distance(const RECT& a, const RECT& b) {
    // Each gap is the space between the nearer edges on that axis, 0 where the ranges overlap;
    // gaps of 3 and 4 give 25.
    double dx = static_cast<double>(std::max<long long>(
        {0, static_cast<long long>(b.left) - a.right, static_cast<long long>(a.left) - b.right}));
    double dy = static_cast<double>(std::max<long long>(
        {0, static_cast<long long>(b.top) - a.bottom, static_cast<long long>(a.top) - b.bottom}));
    return dx * dx + dy * dy;
}

HMONITOR MonitorHandle(size_t index) {
    // Position 0 gives the base itself, position 2 the base plus 0x20.
    return reinterpret_cast<HMONITOR>(kMonitorBase + index * 0x10);
}

}  // namespace

DesktopMode CurrentDesktopMode() {
    DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.mode;
}

int DesktopColourCount(int bitsPerPixel) {
    // 8 bits give 256 colours and 4 give 16; deeper modes answer -1.
    return bitsPerPixel > 8 ? -1 : 1 << bitsPerPixel;
}

void ResetDesktop() {
    DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The values DesktopState starts with; the stored work rectangle stays but goes unused while
    // customWork is false.
    state.mode = DesktopMode{1024, 768, 32, 60};
    state.customWork = false;
    state.monitors.clear();
    state.monitorFunctions = true;
    state.metrics.clear();
    state.hoverTime = 400;
}

void DeliverDesktop(int width, int height, int bitsPerPixel) {
    DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The refresh rate is left as it was; only DeliverRefreshRate sets it.
    state.mode.width = width;
    state.mode.height = height;
    state.mode.bitsPerPixel = bitsPerPixel;
}

void DeliverRefreshRate(int hertz) {
    DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.mode.refreshRate = hertz;
}

void DeliverWorkArea(const RECT& work) {
    DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Sets both the default work area and the primary entry of the current list; a list delivered
    // afterwards replaces that entry, so the sdl backend's ReadDesktop delivers its monitors
    // before the work area.
    state.customWork = true;
    state.work = work;
    for (MonitorSpec& monitor : state.monitors) {
        if (monitor.primary) monitor.work = work;
    }
}

void DeliverMonitors(const std::vector<MonitorSpec>& monitors) {
    DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Replaces the list whole: a handle given out earlier now names whatever monitor sits at its
    // position, or none.
    state.monitors = monitors;
}

namespace control {

void SetDesktop(int width, int height, int bitsPerPixel) {
    DeliverDesktop(width, height, bitsPerPixel);
}

void SetDesktopRefreshRate(int hertz) {
    DeliverRefreshRate(hertz);
}

void SetWorkArea(const RECT& work) {
    DeliverWorkArea(work);
}

void SetMonitors(const std::vector<MonitorSpec>& monitors) {
    DeliverMonitors(monitors);
}

void SetMonitorFunctionsAvailable(bool available) {
    DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    // With false, the monitor calls answer the single fallback monitor and GetMonitorInfoA refuses
    // every listed handle.
    state.monitorFunctions = available;
}

void SetSystemMetric(int index, int value) {
    DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    // An override lasts until ResetDesktop and wins even over the values derived from the mode and
    // monitors.
    state.metrics[index] = value;
}

void SetMouseHoverTime(UINT milliseconds) {
    DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.hoverTime = milliseconds;
}

}  // namespace control
}  // namespace port

using port::TheDesktopMetrics;

int GetSystemMetrics(int index) {
    port::DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto it = state.metrics.find(index);
    return it != state.metrics.end() ? it->second : port::DefaultMetricLocked(state, index);
}

BOOL SystemParametersInfoA(UINT action, UINT, void* value, UINT) {
    port::DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The second and fourth arguments are ignored; a null value fails before the action is looked
    // at.
    if (value == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (action) {
        case SPI_GETWORKAREA:
            *static_cast<RECT*>(value) = port::PrimaryWorkLocked(state);
            return TRUE;
        // The hover rectangle is a fixed 4 x 4 pixels; only the hover time can be set.
        case SPI_GETMOUSEHOVERWIDTH:
        case SPI_GETMOUSEHOVERHEIGHT:
            *static_cast<UINT*>(value) = 4;
            return TRUE;
        case SPI_GETMOUSEHOVERTIME:
            *static_cast<UINT*>(value) = state.hoverTime;
            return TRUE;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    // A null rectangle answers no monitor and sets no last error.
    if (rect == nullptr) return nullptr;
    port::DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.monitorFunctions) {
        // Without monitor functions, a rectangle overlapping the mode's screen, or any rectangle
        // under a flag other than MONITOR_DEFAULTTONULL, gets the one fallback handle.
        RECT screen{0, 0, state.mode.width, state.mode.height};
        bool onScreen = port::Overlap(*rect, screen) > 0;
        return onScreen || flags != MONITOR_DEFAULTTONULL ? port::kFallbackMonitor : nullptr;
    }
    std::vector<port::MonitorSpec> monitors = port::MonitorsLocked(state);
    // best equal to the list's size means no monitor found yet.
    size_t best = monitors.size();
    long long bestOverlap = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        long long overlap = port::Overlap(*rect, monitors[i].area);
        // Only a strictly larger overlap replaces the best, so the earlier monitor wins a tie.
        // With {0, 0, 1024, 768} and {1024, 0, 2048, 768}, the rectangle {1000, 0, 1100, 100}
        // overlaps them by 2400 and 7600 and gets the second.
        if (overlap > bestOverlap) {
            best = i;
            bestOverlap = overlap;
        }
    }
    if (best == monitors.size()) {
        if (flags == MONITOR_DEFAULTTONULL) return nullptr;
        double bestDistance = -1;
        for (size_t i = 0; i < monitors.size(); ++i) {
            // MONITOR_DEFAULTTOPRIMARY takes the last monitor marked primary, or none; any other
            // flag takes the nearest, the earlier on a tie, the first monitor always being taken
            // to set bestDistance.
            bool pick =
                flags == MONITOR_DEFAULTTOPRIMARY
                    ? monitors[i].primary
                    : bestDistance < 0 || port::Distance(*rect, monitors[i].area) < bestDistance;
            if (pick) {
                best = i;
                bestDistance = port::Distance(*rect, monitors[i].area);
            }
        }
    }
    return best < monitors.size() ? port::MonitorHandle(best) : nullptr;
}

HMONITOR MonitorFromWindow(HWND window, DWORD flags) {
    RECT rect{};
    // If the window's rectangle cannot be had, MONITOR_DEFAULTTONULL answers none and other flags
    // look up the rectangle as it stands after the failed call, which starts as all zeros.
    if (!GetWindowRect(window, &rect)) {
        return flags == MONITOR_DEFAULTTONULL ? nullptr : MonitorFromRect(&rect, flags);
    }
    return MonitorFromRect(&rect, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
    // The pixel at the point; at the end of the int range no monitor can hold it, and an empty
    // rectangle there finds the same answer without overflowing.
    auto next = [](LONG value) { return value == INT32_MAX ? value : value + 1; };
    // At (1023, 5) with the two monitors above, the rectangle {1023, 5, 1024, 6} overlaps only the
    // first.
    RECT rect{point.x, point.y, next(point.x), next(point.y)};
    return MonitorFromRect(&rect, flags);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info) {
    // cbSize must equal one of the two structures' sizes exactly; any other fails before the lock
    // is taken.
    if (info == nullptr ||
        (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    port::DesktopState& state = TheDesktopMetrics();
    std::lock_guard<std::mutex> lock(state.mutex);
    port::MonitorSpec found;
    // The fallback handle is answered whether or not the monitor functions are available: the
    // mode's whole screen, with SPI_GETWORKAREA's work area.
    if (monitor == port::kFallbackMonitor) {
        found.area = RECT{0, 0, state.mode.width, state.mode.height};
        found.work = port::PrimaryWorkLocked(state);
        found.device = "DISPLAY";
        found.primary = true;
    } else {
        std::vector<port::MonitorSpec> monitors = port::MonitorsLocked(state);
        uintptr_t value = reinterpret_cast<uintptr_t>(monitor);
        // Below the base this unsigned difference wraps, but the checks that follow reject that
        // case before index is used.
        size_t index = (value - port::kMonitorBase) / 0x10;
        // A handle is accepted only while the monitor functions are on and it lies exactly on a
        // position of the current list.
        if (!state.monitorFunctions || value < port::kMonitorBase ||
            (value - port::kMonitorBase) % 0x10 != 0 || index >= monitors.size()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        found = monitors[index];
    }
    info->rcMonitor = found.area;
    info->rcWork = found.work;
    info->dwFlags = found.primary ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXA)) {
        char* device = reinterpret_cast<MONITORINFOEXA*>(info)->szDevice;
        // Zero-filled and copied at most 31 bytes, so the name always ends in a null and a longer
        // one is cut.
        std::memset(device, 0, CCHDEVICENAME);
        std::strncpy(device, found.device.c_str(), CCHDEVICENAME - 1);
    }
    return TRUE;
}
