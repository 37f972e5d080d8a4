// The desktop: metrics, the work area, monitors with and without the run-time monitor
// functions, the screen's capabilities and display changes.
#include <algorithm>
#include <cstring>

#include "port/system/lasterror.h"
#include "port/window/gdi.h"
#include "port/window/menu.h"
#include "port/window/metrics.h"
#include "windowfixture.h"

namespace {

using window_testing::WindowTest;

// Compares the four edges one by one, so a test can check a rectangle with a single EXPECT_TRUE.
bool SameDesktopRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Metrics come from the desktop set through the control interface, and single values can be
// overridden. Unknown indices answer 0.
TEST_F(WindowTest, MetricsFollowTheDesktopAndOverrides) {
    port::control::SetDesktop(800, 600, 16);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
    // The 800 x 600 window with its frame does not fit this desktop.
    EXPECT_LT(GetSystemMetrics(SM_CXSCREEN),
              800 + GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXFRAME));
    // An overridden caption height is reported back and used by AdjustWindowRectEx.
    port::control::SetSystemMetric(SM_CYCAPTION, 30);
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 30);
    RECT rect{0, 0, 100, 100};
    // The top moves from 0 to -33: the 30 set above plus 3 more.
    AdjustWindowRectEx(&rect, WS_CAPTION, FALSE, 0);
    EXPECT_EQ(rect.top, -33);
    EXPECT_EQ(GetSystemMetrics(12345), 0);
}

// NUMCOLORS is -1 at 16 bits and above, and the palette size at 8 bits and below: 256 at 8 bits,
// 16 at 4 bits.
TEST_F(WindowTest, ScreenCapabilities) {
    struct Case {
        int bitsPerPixel;
        int colours;
    } cases[] = {{32, -1}, {24, -1}, {16, -1}, {8, 256}, {4, 16}};
    for (const Case& c : cases) {
        port::control::SetDesktop(1280, 1024, c.bitsPerPixel);
        HDC screen = GetDC(nullptr);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
        EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1024);
        EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), c.colours) << c.bitsPerPixel;
        EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), c.bitsPerPixel);
        // The first ReleaseDC of the screen DC returns 1 and the second returns 0. After that, the
        // handle reports 0 for its capabilities.
        EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
        EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
        EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 0);
    }
}

// A display change sends one WM_DISPLAYCHANGE, to the top-level window only. wParam carries the
// bits per pixel and lParam the width and height.
TEST_F(WindowTest, DisplayChangeReachesTheTopLevelWindows) {
    HWND window = MakeWindow();
    HWND child = MakeChild(window, RECT{0, 0, 10, 10});
    port::control::InjectDisplayChange(640, 480, 8);
    std::vector<window_testing::Seen> changes = Messages(WM_DISPLAYCHANGE);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].window, window);
    EXPECT_NE(changes[0].window, child);
    EXPECT_EQ(changes[0].wParam, 8u);
    EXPECT_EQ(changes[0].lParam, MAKELPARAM(640, 480));
    HDC screen = GetDC(nullptr);
    // The 8-bit mode takes effect on the screen DC as well, which now reports 256 colours.
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), 256);
    ReleaseDC(nullptr, screen);
}

// With no monitors set, the work area comes from SetWorkArea. With monitors set, lookups choose a
// monitor by overlap or by the default flag.
TEST_F(WindowTest, WorkAreaAndMonitors) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_TRUE(SameDesktopRect(work, RECT{0, 0, 1024, 738}));
    port::control::SetWorkArea(RECT{0, 40, 1024, 768});
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.top, 40);

    // Each MonitorSpec gives the monitor area, its work area, its device name and whether it is
    // the primary.
    port::MonitorSpec left{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 738}, "\\\\.\\DISPLAY1", true};
    port::MonitorSpec right{RECT{1024, 0, 2304, 1024}, RECT{1024, 0, 2304, 1024}, "\\\\.\\DISPLAY2",
                            false};
    port::control::SetMonitors({left, right});
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    // The virtual screen spans from 0 to the right monitor's right edge at 2304.
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);
    // The window lies mostly on the second monitor.
    HWND window = MakeWindow(WS_POPUP, 0, true, RECT{900, 100, 1500, 500});
    // The window covers 124 pixels on the left monitor and 476 on the right, so the right monitor
    // wins.
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(monitor, reinterpret_cast<MONITORINFO*>(&info)));
    EXPECT_STREQ(info.szDevice, "\\\\.\\DISPLAY2");
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_TRUE(SameDesktopRect(info.rcWork, right.work));
    // Off every monitor: by the flags.
    RECT away{5000, 5000, 5100, 5100};
    EXPECT_EQ(MonitorFromRect(&away, MONITOR_DEFAULTTONULL), nullptr);
    // The nearest monitor to (5000, 5000) is the right one, which reaches 2304 x 1024.
    EXPECT_EQ(MonitorFromRect(&away, MONITOR_DEFAULTTONEAREST), monitor);
    HMONITOR primary = MonitorFromRect(&away, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO plain{};
    plain.cbSize = sizeof plain;
    ASSERT_TRUE(GetMonitorInfoA(primary, &plain));
    EXPECT_EQ(plain.dwFlags, MONITORINFOF_PRIMARY);
    // A size smaller than MONITORINFO is refused.
    plain.cbSize = 3;
    EXPECT_FALSE(GetMonitorInfoA(primary, &plain));
}

TEST_F(WindowTest, ThePrimaryMonitorTakesTheSizeOfTheDisplayMode) {
    // Monitors as a desktop reports them: the primary with a panel of 30 at its bottom.
    port::control::SetDesktop(1280, 720, 32);
    const port::MonitorSpec primary{RECT{0, 0, 1280, 720}, RECT{0, 0, 1280, 690}, "\\\\.\\DISPLAY1",
                                    true};
    const port::MonitorSpec second{RECT{1280, 0, 2560, 1024}, RECT{1280, 0, 2560, 1024},
                                   "\\\\.\\DISPLAY2", false};
    port::control::SetMonitors({primary, second});
    // Returns a MONITORINFO with cbSize 0 when no monitor lies at the point or the info cannot be
    // read. One ASSERT on cbSize then covers both failures.
    auto infoAt = [](POINT point) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        HMONITOR monitor = MonitorFromPoint(point, MONITOR_DEFAULTTONULL);
        if (monitor == nullptr || !GetMonitorInfoA(monitor, &info)) info.cbSize = 0;
        return info;
    };
    // primaryWork is set before the display change. area and work are what the primary must report
    // afterwards.
    struct Case {
        const char* what;
        RECT primaryWork;
        int width, height;
        RECT area, work;
    } cases[] = {
        {"a smaller mode: the panel as thick", RECT{0, 0, 1280, 690}, 800, 600,
         RECT{0, 0, 800, 600}, RECT{0, 0, 800, 570}},
        {"a panel at the top and left", RECT{40, 25, 1280, 720}, 640, 480, RECT{0, 0, 640, 480},
         RECT{40, 25, 640, 480}},
        {"margins that leave nothing: the whole monitor", RECT{0, 0, 1280, 200}, 640, 480,
         RECT{0, 0, 640, 480}, RECT{0, 0, 640, 480}},
        {"a larger mode", RECT{0, 0, 1280, 690}, 1600, 1200, RECT{0, 0, 1600, 1200},
         RECT{0, 0, 1600, 1170}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The work area is set before the change, so the primary's margins are taken from it.
        port::control::SetWorkArea(c.primaryWork);
        port::control::InjectDisplayChange(c.width, c.height, 32);
        MONITORINFO info = infoAt(POINT{0, 0});
        ASSERT_EQ(info.cbSize, sizeof info);
        EXPECT_TRUE(SameDesktopRect(info.rcMonitor, c.area));
        EXPECT_TRUE(SameDesktopRect(info.rcWork, c.work));
        RECT work{};
        ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
        EXPECT_TRUE(SameDesktopRect(work, c.work));
        // The other monitor stays as it was.
        info = infoAt(POINT{1700, 10});
        ASSERT_EQ(info.cbSize, sizeof info);
        EXPECT_TRUE(SameDesktopRect(info.rcMonitor, second.area));
        EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2560);
        // The virtual screen keeps the second monitor's right edge. Its height is the larger of
        // 1024 and the mode's height, for example 1200 for the larger mode.
        EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), std::max(1024, c.height));
    }
    // Between the smaller mode and the second monitor lies no monitor.
    port::control::InjectDisplayChange(800, 600, 32);
    // At 800 pixels wide the primary ends at 800, and the second monitor starts at 1280, so x =
    // 1000 lies on neither.
    EXPECT_EQ(MonitorFromPoint(POINT{1000, 10}, MONITOR_DEFAULTTONULL), nullptr);
    // The desktop's own mode again: the monitor as reported.
    port::control::SetWorkArea(primary.work);
    port::control::InjectDisplayChange(1280, 720, 32);
    MONITORINFO info = infoAt(POINT{1000, 10});
    ASSERT_EQ(info.cbSize, sizeof info);
    EXPECT_TRUE(SameDesktopRect(info.rcMonitor, primary.area));
    EXPECT_TRUE(SameDesktopRect(info.rcWork, primary.work));
}

// Without the monitor functions, every lookup gives one primary monitor named "DISPLAY". It covers
// the screen metrics and uses the SPI work area.
TEST_F(WindowTest, MonitorFallbackWithoutTheRunTimeFunctions) {
    port::control::SetMonitors(
        {{RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 700}, "\\\\.\\DISPLAY1", true},
         {RECT{1024, 0, 2048, 768}, RECT{1024, 0, 2048, 768}, "\\\\.\\DISPLAY2", false}});
    port::control::SetMonitorFunctionsAvailable(false);
    // The window lies wholly on the second listed monitor, yet the single fallback monitor is
    // returned.
    HWND window = MakeWindow(WS_POPUP, 0, true, RECT{1100, 100, 1500, 500});
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    ASSERT_NE(monitor, nullptr);
    MONITORINFOEXA info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(monitor, reinterpret_cast<MONITORINFO*>(&info)));
    EXPECT_STREQ(info.szDevice, "DISPLAY");
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_TRUE(SameDesktopRect(info.rcMonitor,
                         RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_TRUE(SameDesktopRect(info.rcWork, work));
    // The fallback work area takes its bottom of 700 from the primary monitor's work area.
    EXPECT_EQ(work.bottom, 700);
    RECT away{5000, 5000, 5100, 5100};
    EXPECT_EQ(MonitorFromRect(&away, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromRect(&away, MONITOR_DEFAULTTONEAREST), monitor);
}

// The system menu is one record per window. Changes to its items persist until GetSystemMenu with
// TRUE restores them.
TEST_F(WindowTest, SystemMenuIsARecord) {
    HWND window = MakeWindow();
    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    // Repeated calls return the same handle, and the system menu is not the window's own menu.
    EXPECT_EQ(GetSystemMenu(window, FALSE), menu);
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 7);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STATE;
    info.fState = MFS_GRAYED | MFS_DISABLED;
    // Items can be addressed by command (FALSE) or by position (TRUE). Positions 0 to 3 are all
    // changed here.
    EXPECT_TRUE(SetMenuItemInfoA(menu, SC_SIZE, FALSE, &info));
    for (UINT position = 0; position < 4; ++position) {
        EXPECT_TRUE(SetMenuItemInfoA(menu, position, TRUE, &info));
    }
    // An unknown command fails and sets ERROR_MENU_ITEM_NOT_FOUND as the last error.
    EXPECT_FALSE(SetMenuItemInfoA(menu, 0x1234, FALSE, &info));
    EXPECT_EQ(GetLastError(), ERROR_MENU_ITEM_NOT_FOUND);
    MENUITEMINFOA read{};
    read.cbSize = sizeof read;
    read.fMask = MIIM_STATE | MIIM_ID;
    // Position 3 holds SC_MINIMIZE, and its state reads back as MFS_GRAYED.
    ASSERT_TRUE(GetMenuItemInfoA(menu, 3, TRUE, &read));
    EXPECT_EQ(read.wID, SC_MINIMIZE);
    EXPECT_EQ(read.fState, MFS_GRAYED);
    // SC_CLOSE was not touched and stays enabled.
    ASSERT_TRUE(GetMenuItemInfoA(menu, SC_CLOSE, FALSE, &read));
    EXPECT_EQ(read.fState, MFS_ENABLED);
    // Reverting returns null and restores the states, so SC_SIZE reads as enabled again through
    // the same handle.
    EXPECT_EQ(GetSystemMenu(window, TRUE), nullptr);
    ASSERT_TRUE(GetMenuItemInfoA(menu, SC_SIZE, FALSE, &read));
    EXPECT_EQ(read.fState, MFS_ENABLED);
    // No system menu without WS_SYSMENU.
    EXPECT_EQ(GetSystemMenu(MakeWindow(WS_POPUP), FALSE), nullptr);
}

}  // namespace
