/*
 * Drives the main window's services through the fixture's RunWith, which runs the framework's main
 * routine with a body that is given the TPlatform. The tests cover the window title in Unicode and
 * ANSI mode, OpenURL with and without a host window, fullscreen as a message to the host or as the
 * display's own state, and IsActive against the injected foreground window. Host windows come from
 * MakeForeign and reach the game through the "-wnd=" option that HostLine builds. Links are read
 * back from mLaunched, which keeps its contents across runs until it is cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file/file.h"
#include "foundation/file/fileindex.h"
#include "mainwindowfixture.h"
#include "platform/display/dxcontext.h"
#include "platform/draw/renderer.h"
#include "platform/draw/rendersink.h"
#include "platform/image/pngdecoder.h"
#include "platform/platformdata.h"
#include "platform/systemcursorimage.h"
#include "platform/texture/texture.h"
#include "platform/win32platform.h"
#include "port/system/globalmem.h"
#include "port/system/textconv.h"
#include "port/window/clipboard.h"
#include "port/window/input.h"
#include "port/window/messages.h"
#include "port/window/queue.h"
#include "port/window/window.h"
#include "port/window/windowpos.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace startup_test {
namespace {

constexpr const char* kTitle =
    "\xC3\x9C"
    "mbrava \xE2\x82\xAC";  // "Ümbrava €"

// The buffer starts zeroed and holds 64 units, so a longer title comes back cut short but still
// terminated.
std::u16string WideTitle(HWND window) {
    WCHAR buffer[64] = {};
    GetWindowTextW(window, buffer, 64);
    return port::WideFrom(buffer);
}

// The ANSI read uses the same 64-byte limit; comparing it with kTitle checks that the stored bytes
// come back unchanged.
std::string AnsiTitle(HWND window) {
    char buffer[64] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

// UseUnicodeMode writes the settings file before the run, so SetWindowTitle takes the title as
// UTF-8 and each non-ASCII character reads back as one code point.
TEST_F(MainWindowTest, TitleInUnicodeModeIsTheUtf8TextReadAsUtf8) {
    UseUnicodeMode();
    RunWith("", [](TPlatform* platform) {
        ASSERT_TRUE(platform->GetPlatform()->IsUnicodeMode());
        platform->SetWindowTitle(kTitle);
        EXPECT_EQ(WideTitle(platform->GetPlatform()->GetMainWindow()), u"\u00DCmbrava \u20AC");
    });
}

// Without the settings file the window is made in ANSI mode.
TEST_F(MainWindowTest, TitleInAnsiModeKeepsTheBytesReadAsWindows1252) {
    RunWith("", [](TPlatform* platform) {
        ASSERT_FALSE(platform->GetPlatform()->IsUnicodeMode());
        HWND window = platform->GetPlatform()->GetMainWindow();
        platform->SetWindowTitle(kTitle);
        EXPECT_EQ(AnsiTitle(window), kTitle);
        // The A title holds the UTF-8 bytes, so a Unicode reader sees them as Windows-1252.
        EXPECT_EQ(WideTitle(window), port::Utf8ToUtf16(port::AnsiToUtf8(kTitle)));
        // This check fails if the ANSI path converts the title the way Unicode mode does.
        EXPECT_NE(WideTitle(window), u"\u00DCmbrava \u20AC");
    });
}

// Only the https and mailto links reach the launcher, each as a two-element vector of the opener
// and the link, in call order; the file link and the bare program name are dropped.
TEST_F(MainWindowTest, OpenUrlOnItsOwnGivesOnlyLinksToTheSystemOpener) {
    RunWith("", [](TPlatform* platform) {
        platform->OpenURL("https://example.com/umbrava?x=1");
        platform->OpenURL("file:///etc/passwd");
        platform->OpenURL("calc.exe");
        platform->OpenURL("mailto:someone@example.com");
    });
    std::vector<std::vector<std::string>> expected{{"xdg-open", "https://example.com/umbrava?x=1"},
                                                   {"xdg-open", "mailto:someone@example.com"}};
    EXPECT_EQ(mLaunched, expected);
}

// With a host window, links go to the "-host=" program instead of xdg-open; "--kiosk" does not
// appear in the vector, and the file link is still dropped.
TEST_F(MainWindowTest, OpenUrlEmbeddedRunsTheHostProgramWithTheLink) {
    HWND host = MakeForeign(800, 600);
    RunWith(HostLine(host, "-host=/opt/portal/browser --kiosk"), [](TPlatform* platform) {
        platform->OpenURL("https://example.com/a");
        platform->OpenURL("file:///etc/passwd");
    });
    std::vector<std::vector<std::string>> expected{
        {"/opt/portal/browser", "https://example.com/a"}};
    EXPECT_EQ(mLaunched, expected);

    // mLaunched outlives a run, so it is cleared before the second run, which has the same host
    // but no "-host=" option.
    mLaunched.clear();
    RunWith(HostLine(host),
            [](TPlatform* platform) { platform->OpenURL("https://example.com/b"); });
    expected = {{"xdg-open", "https://example.com/b"}};  // "iexplore.exe": the system's opener
    EXPECT_EQ(mLaunched, expected);
}

// With "-pq=portal", a link opened while fullscreen minimises the frame that parents the host;
// before fullscreen the frame is left as it is. Both links are launched.
TEST_F(MainWindowTest, OpenUrlHostedWithTheWishMinimisesTheHostsTopWindow) {
    HWND frame = MakeForeign(1024, 768);
    HWND host = MakeForeign(800, 600, frame);
    RunWith(HostLine(host, "-pq=portal"), [&](TPlatform* platform) {
        platform->OpenURL("https://example.com/before");
        EXPECT_FALSE(IsIconic(frame));
        EXPECT_TRUE(platform->SetFullscreen(true));
        platform->OpenURL("https://example.com/after");
        EXPECT_TRUE(IsIconic(frame));
    });
    EXPECT_EQ(mLaunched.size(), 2u);
}

TEST_F(MainWindowTest, HostedFullscreenIsAWishToldToTheHost) {
    HWND host = MakeForeign(800, 600);
    RunWith(HostLine(host, "-pq=portal"), [&](TPlatform* platform) {
        platform->SetupScreen(800, 600, false);
        TPlatformData* display = platform->GetPlatform()->GetPlatformData();
        ASSERT_NE(display, nullptr);
        // Drops the host's earlier messages from start-up and SetupScreen, so only the two
        // SetFullscreen calls are counted.
        port::control::ClearForeignMessages(host);

        EXPECT_TRUE(platform->SetFullscreen(true));
        EXPECT_TRUE(platform->IsFullscreen());
        EXPECT_FALSE(display->IsFullscreen());
        EXPECT_TRUE(platform->SetFullscreen(false));
        EXPECT_FALSE(platform->IsFullscreen());

        std::vector<std::pair<WPARAM, LPARAM>> told;
        // Each change reaches the host as WM_USER with wParam 1 for on and 0 for off, and lParam
        // 0; all other messages are skipped.
        for (const auto& message : port::control::ForeignMessages(host)) {
            if (message.message == WM_USER) told.emplace_back(message.wParam, message.lParam);
        }
        std::vector<std::pair<WPARAM, LPARAM>> expected{{1, 0}, {0, 0}};
        EXPECT_EQ(told, expected);
    });
}

// Without a host there is no display before SetupScreen, so SetFullscreen(true) fails; a
// SetupScreen whose third argument is true makes both the platform and the display fullscreen.
TEST_F(MainWindowTest, NotHostedFullscreenIsTheDisplays) {
    RunWith("", [](TPlatform* platform) {
        EXPECT_FALSE(platform->IsFullscreen());  // no display yet
        EXPECT_FALSE(platform->SetFullscreen(true));
        platform->SetupScreen(800, 600, true);
        EXPECT_TRUE(platform->IsFullscreen());
        EXPECT_TRUE(platform->GetPlatform()->GetPlatformData()->IsFullscreen());
    });
}

TEST_F(MainWindowTest, ActiveWhenTheForegroundIsTheWindowOrHostedAnAncestor) {
    HWND frame = MakeForeign(1024, 768);
    HWND host = MakeForeign(800, 600, frame);
    struct Row {
        const char* extra;
        bool activeWithFrameInFront;
    };
    // Each row runs the game once with the same host and frame; only with "-pq=portal" does the
    // host's parent in front count as active.
    for (Row row : {Row{"-pq=portal", true}, Row{"", false}}) {
        RunWith(HostLine(host, row.extra), [&](TPlatform* platform) {
            port::control::InjectFocus(frame);
            EXPECT_EQ(platform->IsActive(), row.activeWithFrameInFront) << row.extra;
            port::control::InjectFocus(nullptr);
            EXPECT_FALSE(platform->IsActive()) << row.extra;
        });
    }
    // Without a host, only the main window itself in front makes the game active.
    RunWith("", [](TPlatform* platform) {
        HWND window = platform->GetPlatform()->GetMainWindow();
        port::control::InjectFocus(window);
        EXPECT_TRUE(platform->IsActive());
        port::control::InjectFocus(nullptr);
        EXPECT_FALSE(platform->IsActive());
    });
}

}  // namespace
}  // namespace startup_test
