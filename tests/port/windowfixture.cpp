/*
 * Shared fixture for the window tests: every class it registers routes its messages through
 * RecordingProc, which appends each message to a process-wide log and then lets an optional
 * per-test hook answer before DefWindowProcW runs. Tests create windows with MakeWindow or
 * MakeChild, drain the queue with Pump and filter the log with Messages. BothBackendsTest runs
 * each test once per backend parameter; for "sdl" it selects the SDL backend on an X display,
 * pumps repeatedly so events can settle, and reads the real clipboard instead of the port's own.
 * SetUp must run first in each test, since it resets the clock, the log and the hook and registers
 * the classes.
 */
#include "windowfixture.h"

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "port/startup.h"
#include "port/window/cursor.h"
#include "port/window/sdl/sdlbackend.h"

namespace window_testing {
namespace {

// A global, so that RecordingProc, stored in the class as a plain function pointer, can reach it;
// SetUp and TearDown clear it so one test's hook never answers in the next test.
Hook gHook;

}  // namespace

// A function-local static, so the log exists on first use and is shared by all windows; SetUp
// clears it.
std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}

void SetHook(Hook hook) {
    gHook = std::move(hook);
}

LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The WINDOWPOS is copied only for the two position messages, and the copy is taken before the
    // hook runs, so the log shows what the window procedure received, not what a hook wrote. For
    // other messages pos stays zeroed.
    window_testing::Seen seen{window, message, wParam, lParam, WINDOWPOS{}};
    if (message == WM_WINDOWPOSCHANGING || message == WM_WINDOWPOSCHANGED) {
        seen.pos = *reinterpret_cast<WINDOWPOS*>(lParam);
    }
    Log().push_back(seen);
    // A hook that returns a value ends the message there; returning nullopt lets default
    // processing run, so a hook can edit a WINDOWPOS and still have it applied.
    if (gHook) {
        if (std::optional<LRESULT> answer = gHook(window, message, wParam, lParam)) return *answer;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WindowTest::SetUp() {
    // Pins the fake clock at 100000, so every run reads the same time.
    port::control::UseFakeClock(true);
    port::control::SetTime(100000);
    Log().clear();
    gHook = nullptr;
    RegisterClasses();
}

void WindowTest::TearDown() {
    gHook = nullptr;
}

void WindowTest::RegisterClasses() {
    WNDCLASSW wide{};
    wide.style = CS_HREDRAW | CS_VREDRAW;
    wide.lpfnWndProc = RecordingProc;
    // Reserves four bytes of extra data per window in both classes.
    wide.cbWndExtra = 4;
    wide.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wide.hbrBackground = reinterpret_cast<HBRUSH>(1);
    wide.lpszClassName = u"RECORD_WNDCLASS";
    // A failed ASSERT inside this void helper returns only from RegisterClasses, not from SetUp,
    // so the test body would still run.
    ASSERT_NE(RegisterClassW(&wide), 0);
    WNDCLASSA ansi{};
    ansi.style = CS_HREDRAW | CS_VREDRAW;
    ansi.lpfnWndProc = RecordingProc;
    ansi.cbWndExtra = 4;
    ansi.lpszClassName = "ANSI_WNDCLASS";
    ASSERT_NE(RegisterClassA(&ansi), 0);
}

// Width and height come from the rectangle's edges, so RECT{30, 40, 510, 400} makes a 480×360
// window at (30, 40).
HWND WindowTest::MakeWindow(DWORD style, DWORD exStyle, bool show, RECT rect, bool ansi) {
    HWND window = ansi ? CreateWindowExA(exStyle, "ANSI_WNDCLASS", "Brisvel", style, rect.left,
                                         rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                         nullptr, nullptr, nullptr, nullptr)
                       : CreateWindowExW(exStyle, u"RECORD_WNDCLASS", u"Brisvel", style, rect.left,
                                         rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                         nullptr, nullptr, nullptr, nullptr);
    // EXPECT rather than ASSERT because the function returns a value; a null window is still
    // returned to the caller.
    EXPECT_NE(window, nullptr);
    if (show) ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

HWND WindowTest::MakeChild(HWND parent, RECT rect) {
    HWND window = CreateWindowExW(0, u"RECORD_WNDCLASS", u"", WS_CHILD | WS_VISIBLE, rect.left,
                                  rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                                  nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}

std::vector<MSG> WindowTest::Pump() {
    std::vector<MSG> taken;
    MSG msg;
    // WM_PAINT stays until validated: dispatching validates it through DefWindowProc.
    for (int guard = 0; guard < 1000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
        taken.push_back(msg);
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return taken;
}

// A null window matches every window; otherwise only that window's entries are kept, in log order.
std::vector<Seen> WindowTest::Messages(UINT message, HWND window) const {
    std::vector<window_testing::Seen> out;
    for (const window_testing::Seen& seen : Log()) {
        if (seen.message == message && (window == nullptr || seen.window == window)) {
            out.push_back(seen);
        }
    }
    return out;
}

void BothBackendsTest::SetUp() {
    WindowTest::SetUp();
    // Only the sdl parameter needs a display. Without DISPLAY the test is skipped rather than
    // failed, and the x11 driver is forced before the backend is selected.
    if (!IsSdl()) return;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "no X display: CTest runs this under xvfb-run -a";
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(port::SelectWindowBackend("sdl"))
        << "SDL cannot open " << display << ": " << SDL_GetError();
}

bool BothBackendsTest::IsSdl() const {
    return std::strcmp(GetParam(), "sdl") == 0;
}

// On SDL the X server delivers events on its own schedule, so the queue is pumped 15 times with 10
// ms sleeps, about 150 ms in all, before a final pump; the other backend needs just that one pump.
std::vector<MSG> BothBackendsTest::Settle() {
    std::vector<MSG> taken;
    if (IsSdl()) {
        for (int i = 0; i < 15; ++i) {
            std::vector<MSG> more = Pump();
            taken.insert(taken.end(), more.begin(), more.end());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::vector<MSG> more = Pump();
    taken.insert(taken.end(), more.begin(), more.end());
    return taken;
}

// Only SDL has a real window to compare: its size must equal the client area, whose origin is 0,0.
void BothBackendsTest::ExpectShownSize(HWND window) {
    if (!IsSdl()) return;
    SDL_Window* shown = port::sdl::CurrentWindow();
    ASSERT_NE(shown, nullptr);
    RECT client{};
    GetClientRect(window, &client);
    int width = 0, height = 0;
    SDL_GetWindowSize(shown, &width, &height);
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);
}

// Reads the clipboard as another program would see it: the real one through SDL, or the port's
// own. SDL's string is allocated and must be freed with SDL_free; a null result becomes empty
// text.
bool BothBackendsTest::OutsideClipboard(std::string* text) {
    if (!IsSdl()) return port::control::ClipboardText(text);
    if (!SDL_HasClipboardText()) return false;
    char* utf8 = SDL_GetClipboardText();
    if (text != nullptr) *text = utf8 != nullptr ? utf8 : "";
    SDL_free(utf8);
    return true;
}

void BothBackendsTest::PutOutside(const std::string& text) {
    if (IsSdl()) {
        SDL_SetClipboardText(text.c_str());
    } else {
        port::control::SetClipboardText(text);
    }
}

void BothBackendsTest::ClearOutside() {
    if (IsSdl()) {
        // On SDL, clearing sets empty text rather than emptying the clipboard.
        SDL_SetClipboardText("");
    } else {
        port::control::ClearClipboard();
    }
}

// Names each instance after its backend parameter, so test names end in that backend's name.
std::string BackendName(const ::testing::TestParamInfo<const char*>& info) {
    return info.param;
}

}  // namespace window_testing
