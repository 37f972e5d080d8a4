/*
 * Starts the program through the start-up fixture and checks two things: when it exits before the
 * game main function runs, and what main window it makes. A lock named after the program's path
 * keeps a second copy out unless several copies are allowed. A host given with "-wnd=" that is
 * zero, empty or already destroyed ends start-up with -1. Look runs as the game body inside Run
 * and copies the window's styles, rectangles, class data, configuration values and system menu
 * state into a WindowView, which each test checks after Run returns and the teardown has run.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "foundation/log.h"
#include "platform/platform.h"
#include "platform/win32platform.h"
#include "port/system/process.h"
#include "port/system/sync.h"
#include "port/window/control.h"
#include "port/window/menu.h"
#include "port/window/metrics.h"
#include "port/window/window.h"
#include "port/window/windowpos.h"
#include "support/printers.h"
#include "support/startupfixture.h"
#include "support/tempdir.h"

namespace startup_test {
namespace {

using testing_support::ReadFileBytes;

// The lock name a copy of the program at this path takes.
std::string LockName(const std::string& programPath) {
    // Drops every '/' and ':' and upper-cases the rest, so "/opt/app/umbrava" gives
    // "OPTAPPUMBRAVA_MUTEX". The first Run below returns 0 only if this name matches the one the
    // program takes for mProgramFolder + "umbrava".
    std::string name;
    for (char c : programPath) {
        if (c != '/' && c != ':') name += static_cast<char>(std::toupper(c));
    }
    return name + "_MUTEX";
}

// A plain 800 by 600 foreign window, passed to the program as its host through "-wnd=".
HWND MakeHost() {
    port::control::ForeignWindowSpec spec;
    spec.rect = RECT{0, 0, 800, 600};
    return port::control::CreateForeignWindow(spec);
}

// What the game main function sees of the main window.
struct WindowView {
    HWND window = nullptr;
    LONG_PTR style = 0;
    LONG_PTR exStyle = 0;
    // The window's extra bytes at offset 0, which TopLevelWindow compares with the platform
    // pointer.
    LONG_PTR data = 0;
    TPlatform* platform = nullptr;
    std::string title;
    std::string hwnd;
    std::string activex;
    RECT rect{};
    RECT client{};
    HWND parent = nullptr;
    HWND host = nullptr;
    DWORD classStyle = 0;
    DWORD windowBytes = 0;
    // Starts true because Look ANDs in each of the first four system menu items; if the window has
    // no system menu, it stays true.
    bool menuGreyed = true;
};

void Look(WindowView& view, TPlatform* platform) {
    TWin32Platform* shell = platform->GetPlatform();
    HWND window = shell->GetMainWindow();
    view.window = window;
    view.platform = platform;
    view.style = GetWindowLongA(window, GWL_STYLE);
    view.exStyle = GetWindowLongA(window, GWL_EXSTYLE);
    // Reads the first window extra bytes; TopLevelWindow expects the class to reserve 4 bytes and
    // these to hold the TPlatform pointer.
    view.data = GetWindowLongA(window, 0);
    char title[64] = {};
    GetWindowTextA(window, title, sizeof title);
    view.title = title;
    view.hwnd = TPlatform::GetConfig("hwnd", "").c_str();
    view.activex = TPlatform::GetConfig("activex", "").c_str();
    GetWindowRect(window, &view.rect);
    GetClientRect(window, &view.client);
    view.parent = GetParent(window);
    view.host = shell->GetHostWindow();
    view.classStyle = GetClassLongA(window, GCL_STYLE);
    view.windowBytes = GetClassLongA(window, GCL_CBWNDEXTRA);
    // FALSE asks for the window's current system menu without resetting it to the default one.
    HMENU menu = GetSystemMenu(window, FALSE);
    if (menu != nullptr) {
        for (UINT position = 0; position < 4; ++position) {
            MENUITEMINFOA item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_STATE;
            // If this call fails, fState stays 0, and that clears menuGreyed just as an enabled
            // item would.
            GetMenuItemInfoA(menu, position, TRUE, &item);
            view.menuGreyed = view.menuGreyed && (item.fState & MFS_GRAYED) == MFS_GRAYED;
        }
    }
}

TEST_F(StartupTest, SecondInstanceExitsWithoutAWindow) {
    // Holding the lock plays a copy that is already running. A Run that does not allow several
    // copies then returns 0, never reaches game main and leaves no window of the program's class.
    HANDLE held = CreateInstanceMutexA(LockName(mProgramFolder + "umbrava").c_str());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(Run("", false), 0);
    EXPECT_EQ(gGameMainCalls, 0);
    EXPECT_EQ(FindWindowA(TWin32Platform::GetClassName().c_str(), nullptr), nullptr);

    // Several instances allowed: by the caller, "--multiple" (anywhere) and "-wnd=".
    EXPECT_EQ(Run("", true), kReturned);
    // The switch is found even when it is buried inside other text.
    EXPECT_EQ(Run("x--multiplex", false), kReturned);
    HWND host = MakeHost();
    char line[64];
    // "-wnd=" takes the host handle in hexadecimal, so the handle is formatted with %x.
    std::snprintf(line, sizeof line, "-wnd=%x",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(host)));
    EXPECT_EQ(Run(line, false), kReturned);
    // The blocked run added no game main call, and each of the three allowed runs added one.
    EXPECT_EQ(gGameMainCalls, 3);
    CloseHandle(held);

    // The lock is free again: a single start runs.
    EXPECT_EQ(Run("", false), kReturned);
}

TEST_F(StartupTest, BadHostWindowsExitWithMinusOne) {
    HWND gone = MakeHost();
    port::control::DestroyForeignWindow(gone);
    char line[64];
    std::snprintf(line, sizeof line, "-wnd=%x",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(gone)));
    // Each of the three handles (zero, empty and destroyed) ends with -1 before game main runs,
    // and no platform instance is left afterwards.
    for (const char* commandLine : {"-wnd=0", "-wnd=", static_cast<const char*>(line)}) {
        EXPECT_EQ(Run(commandLine), -1) << commandLine;
    }
    EXPECT_EQ(gGameMainCalls, 0);
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
}

TEST_F(StartupTest, HostLostBeforeTheWindowIsMade) {
    testing_support::TempDir logFolder;
    // The log goes to a temporary folder so that the error line can be read back.
    SetLogFile(logFolder.Path().c_str());
    HWND host = MakeHost();
    TPlatform application;
    application.GetPlatform()->SetHostWindow(host);
    // The host is destroyed after it is set but before the window is made, so window creation
    // finds it gone.
    port::control::DestroyForeignWindow(host);
    int code = 0;
    try {
        application.CreateMainWindow();
    } catch (const ExitCalled& exit) {
        code = exit.code;
    }
    EXPECT_EQ(code, -1);
    EXPECT_EQ(application.GetPlatform()->GetMainWindow(), nullptr);
    std::string log = ReadFileBytes(logFolder.File("logfile.txt"));
    EXPECT_NE(log.find("Error: mExternalWindowParent is lost, exiting!"), std::string::npos);
    // Unsets the log file so that logging does not stay pointed at logFolder after this test.
    SetLogFile(nullptr);
}

TEST_F(StartupTest, TopLevelWindow) {
    WindowView view;
    // The body runs inside Run while the window exists; the checks come after the teardown, so
    // Look has to capture everything first.
    gGameBody = [&](TPlatform* platform, const char*) { Look(view, platform); };
    Run("");
    ASSERT_NE(view.window, nullptr);
    // The system adds WS_CLIPSIBLINGS to every top-level window.
    EXPECT_EQ(view.style & ~static_cast<LONG_PTR>(WS_VISIBLE | WS_CLIPSIBLINGS),
              static_cast<LONG_PTR>(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX));
    EXPECT_EQ(view.exStyle & WS_EX_APPWINDOW, static_cast<LONG_PTR>(WS_EX_APPWINDOW));
    EXPECT_EQ(view.title, "Brisvel");
    EXPECT_EQ(view.rect.left, 0);
    EXPECT_EQ(view.rect.top, 0);
    // 480 by 360 here is the outer rectangle of a top-level window, frame included, unlike the
    // client size checked with "--axtest".
    EXPECT_EQ(view.rect.right - view.rect.left, 480);
    EXPECT_EQ(view.rect.bottom - view.rect.top, 360);
    EXPECT_EQ(view.classStyle, static_cast<DWORD>(CS_HREDRAW | CS_VREDRAW));
    EXPECT_EQ(view.windowBytes, 4u);
    EXPECT_EQ(view.data, reinterpret_cast<LONG_PTR>(view.platform));
    // The "hwnd" setting holds the window handle written in decimal.
    EXPECT_EQ(view.hwnd, std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(view.window))));
    EXPECT_EQ(view.parent, nullptr);
    EXPECT_TRUE(view.menuGreyed);
    EXPECT_EQ(view.activex, "");
    // Destroyed by the teardown.
    EXPECT_FALSE(IsWindow(view.window));
}

TEST_F(StartupTest, EmbeddedWindowIsAChildOfTheHost) {
    HWND host = MakeHost();
    char line[64];
    std::snprintf(line, sizeof line, "-wnd=%x",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(host)));
    WindowView view;
    gGameBody = [&](TPlatform* platform, const char*) { Look(view, platform); };
    EXPECT_EQ(Run(line), kReturned);
    // Embedded in a host, the window has exactly these two styles: no caption, no frame and no
    // extended style.
    EXPECT_EQ(view.style, static_cast<LONG_PTR>(WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(view.exStyle, 0);
    EXPECT_EQ(view.parent, host);
    EXPECT_EQ(view.activex, "1");
    EXPECT_TRUE(IsWindow(host));
}

TEST_F(StartupTest, AxTestMakesTheClientExactlyTheGameSize) {
    // Two caption heights give two different frames; the outer size must change with the frame so
    // that the client size stays fixed.
    for (int caption : {19, 40}) {  // whatever the frame
        port::control::SetSystemMetric(SM_CYCAPTION, caption);
        WindowView view;
        gGameBody = [&](TPlatform* platform, const char*) { Look(view, platform); };
        EXPECT_EQ(Run("--axtest"), kReturned);
        EXPECT_EQ(view.client.right - view.client.left, 480) << caption;
        EXPECT_EQ(view.client.bottom - view.client.top, 360) << caption;
        EXPECT_EQ(view.activex, "1");
        EXPECT_EQ(view.host, view.window);  // its own window plays the host
        EXPECT_NE(view.style & WS_VISIBLE, 0);
        // The teardown leaves a window that is the host alone.
        EXPECT_TRUE(IsWindow(view.window));
        // Destroyed here because the teardown keeps it, so the next round starts without it.
        DestroyWindow(view.window);
    }
}

}  // namespace
}  // namespace startup_test
