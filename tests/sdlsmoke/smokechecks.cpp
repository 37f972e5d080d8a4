/*
 * Drives the shown window from outside through a second X connection and checks that keys, clicks,
 * drags, the wheel, focus changes, a close request, a forced resize, the clipboard, the cursor and
 * a message box come back as the Win32-style messages or effects the port layer gives. Each check
 * takes Mark() before it acts, acts through XSession, and pumps until the window procedure has
 * recorded the awaited message. It then searches only from that mark with Find and At, so it sees
 * only its own messages. Some checks set a SmokeOptions flag around the action so the procedure
 * keeps the window open, locks its size or captures drags, and they clear it afterwards. RunChecks
 * finds and checks the X window first, then runs the checks in a fixed order, with the message box
 * last.
 */
#include "smokechecks.h"

#include <X11/keysym.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "displaychecks.h"
#include "port/system/globalmem.h"
#include "port/window/activation.h"
#include "port/window/clipboard.h"
#include "port/window/cursor.h"
#include "port/window/input.h"
#include "port/window/messagebox.h"
#include "port/window/messages.h"
#include "port/window/vkeys.h"
#include "port/window/window.h"
#include "port/window/windowpos.h"
#include "smokeexpect.h"
#include "smokewindow.h"
#include "support/xsession.h"

namespace smoke {
namespace {

using testing_support::XSession;
using testing_support::XWindowId;

// The signed x of a mouse message: the low word is sign-extended through SHORT, so a point 40
// pixels left of the client area reads -40 rather than 65496.
int XOf(LPARAM lParam) {
    return static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam)));
}

// The upper word of a key message's lParam: KF_EXTENDED is bit 24 of lParam and KF_ALTDOWN bit 29,
// which are bits 8 and 13 of this word.
UINT KeyFlags(const Seen& seen) {
    return HIWORD(static_cast<uintptr_t>(seen.lParam));
}

bool Extended(const Seen& seen) {
    return (KeyFlags(seen) & KF_EXTENDED) != 0;
}

bool AltDown(const Seen& seen) {
    return (KeyFlags(seen) & KF_ALTDOWN) != 0;
}

// A letter must give WM_KEYDOWN with the upper-case virtual key and then WM_CHAR with the
// lower-case character. Waiting for WM_KEYUP before searching makes sure the whole tap has been
// dispatched.
void CheckKeys(XSession& x) {
    size_t from = Mark();
    x.Tap(XK_a);
    bool arrived = WaitFor(from, WM_CHAR);
    long down = Find(from, WM_KEYDOWN, 'A');
    long typed = Find(from, WM_CHAR, 'a');
    Expect(arrived && down >= 0 && typed > down, "\"a\": WM_KEYDOWN 65, then WM_CHAR 0x61");

    from = Mark();
    x.Tap(XK_Left);
    WaitFor(from, WM_KEYUP);
    long left = Find(from, WM_KEYDOWN, VK_LEFT);
    Expect(left >= 0 && Extended(At(left)), "Left: WM_KEYDOWN VK_LEFT with bit 24");

    from = Mark();
    x.Tap(XK_Control_R);
    WaitFor(from, WM_KEYUP);
    long control = Find(from, WM_KEYDOWN, VK_CONTROL);
    Expect(control >= 0 && Extended(At(control)), "right Ctrl: WM_KEYDOWN VK_CONTROL with bit 24");

    from = Mark();
    // Alt held while Enter is tapped makes Enter a system key; the wait is for the release of
    // VK_MENU, which comes after Enter's release.
    x.Tap(XK_Return, {XK_Alt_L});
    WaitFor(from, WM_KEYUP, VK_MENU);
    long enter = Find(from, WM_SYSKEYDOWN, VK_RETURN);
    Expect(enter >= 0 && AltDown(At(enter)), "Alt+Enter: WM_SYSKEYDOWN VK_RETURN with bit 29");
    PumpFor(50);  // the menu loop Alt's release may start ends at once: no menu

    from = Mark();
    // AltGr is sent as the ISO level-3 shift and must be reported as Ctrl plus Alt with ordinary
    // WM_KEYDOWN and no system-key messages, and the character must still follow the key as
    // WM_CHAR.
    x.Tap(XK_e, {XK_ISO_Level3_Shift});
    WaitFor(from, WM_KEYUP, VK_MENU);
    long key = Find(from, WM_KEYDOWN, 'E');
    Expect(key >= 0 && Find(from, WM_SYSKEYDOWN) < 0 && Find(from, WM_SYSKEYUP) < 0 &&
               Find(from, WM_KEYDOWN, VK_CONTROL) >= 0 && Find(from, WM_CHAR, 'e') > key,
           "AltGr+e: WM_KEYDOWN (Ctrl, Alt, E) and WM_CHAR, no WM_SYSKEYDOWN");
}

void CheckMouse(XSession& x, HWND window) {
    POINT origin = ClientOrigin(window);
    // The pointer is moved to a known client point and given time to arrive before the marked
    // action, so the press at client (100, 50) carries lParam MAKELPARAM(100, 50).
    x.MovePointer(origin.x + 100, origin.y + 50);
    PumpFor(30);
    size_t from = Mark();
    x.Key(XK_Shift_L, true);
    x.Click();
    x.Key(XK_Shift_L, false);
    WaitFor(from, WM_LBUTTONUP);
    long press = Find(from, WM_LBUTTONDOWN);
    long release = Find(from, WM_LBUTTONUP);
    Expect(press >= 0 && At(press).lParam == MAKELPARAM(100, 50) &&
               (At(press).wParam & MK_SHIFT) != 0 && release > press,
           "Shift+click at (100, 50): WM_LBUTTONDOWN (100, 50) with MK_SHIFT, then WM_LBUTTONUP");

    // A drag that leaves the window, the capture set on the press.
    Options().captureDrags = true;
    x.MovePointer(origin.x + 50, origin.y + 50);
    PumpFor(30);
    from = Mark();
    x.Button(1, true);
    WaitFor(from, WM_LBUTTONDOWN);
    // origin.x - 40 is 40 pixels left of the client area; only with the capture set on the press
    // do the moves and the release out there reach the window, with x = -40.
    x.MovePointer(origin.x - 40, origin.y + 60);
    PumpFor(50);
    x.Button(1, false);
    WaitFor(from, WM_LBUTTONUP);
    // Cleared straight after the release so that clicks in later checks set no capture.
    Options().captureDrags = false;
    bool movedOutside = false;
    // Scans every message recorded from the press up to the newest one, since Mark() is the count
    // so far, for a move at x = -40.
    for (long i = Find(from, WM_LBUTTONDOWN); i >= 0 && i < static_cast<long>(Mark()); ++i) {
        if (At(i).message == WM_MOUSEMOVE && XOf(At(i).lParam) == -40) {
            movedOutside = true;
        }
    }
    long up = Find(from, WM_LBUTTONUP);
    Expect(movedOutside && up >= 0 && XOf(At(up).lParam) == -40,
           "a captured drag out of the window: WM_MOUSEMOVE and WM_LBUTTONUP at x = -40");

    x.MovePointer(origin.x + 200, origin.y + 200);
    PumpFor(30);
    from = Mark();
    x.Wheel(1);
    WaitFor(from, WM_MOUSEWHEEL);
    long wheel = Find(from, WM_MOUSEWHEEL);
    // The wheel delta sits signed in the upper word of wParam, and one notch up is +120.
    Expect(wheel >= 0 && static_cast<SHORT>(HIWORD(At(wheel).wParam)) == 120,
           "wheel up: WM_MOUSEWHEEL +120");

    // TME_LEAVE asks for a WM_MOUSELEAVE when the pointer leaves the client area; moving 100
    // pixels past the right edge of the 640-wide area must produce it.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
    bool tracking = TrackMouseEvent(&track) != FALSE;
    from = Mark();
    x.MovePointer(origin.x + kClientWidth + 100, origin.y + 200);
    Expect(tracking && WaitFor(from, WM_MOUSELEAVE),
           "TrackMouseEvent(TME_LEAVE), the pointer out: WM_MOUSELEAVE");
}

void CheckFocus(XSession& x, HWND window, XWindowId gameWindow) {
    POINT origin = ClientOrigin(window);
    // A second X window, placed right of the game window, takes the focus away; that must
    // deactivate the application with WM_ACTIVATEAPP wParam 0.
    XWindowId other = x.MakeWindow(origin.x + kClientWidth + 100, origin.y, 200, 200, 0x336699);
    size_t from = Mark();
    x.Focus(other);
    Expect(WaitFor(from, WM_ACTIVATEAPP, 0), "the focus to another X window: WM_ACTIVATEAPP(0)");

    x.MovePointer(origin.x + 300, origin.y + 200);
    PumpFor(30);
    from = Mark();
    x.Click();
    WaitFor(from, WM_LBUTTONUP);
    // The backend gives its window the input focus at its next look at the X server.
    PumpUntil(
        [&] { return Find(from, WM_ACTIVATEAPP, 1) >= 0 && x.FocusedWindow() == gameWindow; },
        kWait);
    // A click into the inactive window must first ask WM_MOUSEACTIVATE, then deliver the press,
    // and must reactivate the application with WM_ACTIVATEAPP wParam 1.
    long activate = Find(from, WM_MOUSEACTIVATE);
    long press = Find(from, WM_LBUTTONDOWN);
    Expect(activate >= 0 && press > activate && Find(from, WM_ACTIVATEAPP, 1) >= 0,
           "a click into the window: WM_MOUSEACTIVATE before WM_LBUTTONDOWN, WM_ACTIVATEAPP(1)");
    Expect(x.FocusedWindow() == gameWindow, "the click gave the window the X input focus");
    from = Mark();
    // A key typed next shows that the X input focus really moved, not only the Win32 activation.
    x.Tap(XK_b);
    Expect(WaitFor(from, WM_KEYDOWN, 'B'), "a key typed next reaches the window");
}

void CheckClose(XSession& x, XWindowId gameWindow) {
    // keepOpen makes the procedure return 0 on WM_CLOSE, so the window survives the request; the
    // extra 100 ms of pumping gives a second WM_CLOSE or a WM_QUIT time to appear before they are
    // counted.
    Options().keepOpen = true;
    size_t from = Mark();
    x.RequestClose(gameWindow);
    bool closed = WaitFor(from, WM_CLOSE);
    PumpFor(100);
    Options().keepOpen = false;
    long first = Find(from, WM_CLOSE);
    Expect(closed && Find(first + 1, WM_CLOSE) < 0 && !QuitTaken(),
           "a close request from outside: one WM_CLOSE, no WM_QUIT");
}

void CheckForcedSize(XSession& x, HWND window, XWindowId gameWindow) {
    // lockSize makes WM_WINDOWPOSCHANGING put the outer size from creation back, so a 300 x 200
    // resize from outside must end with the X window at 640 x 480 and the client rectangle
    // unchanged. PumpUntil polls the X geometry until it matches or kWait runs out, so width and
    // height hold the last size read, for the report.
    Options().lockSize = true;
    size_t from = Mark();
    x.Resize(gameWindow, 300, 200);
    WaitFor(from, WM_WINDOWPOSCHANGING);
    int left = 0, top = 0, width = 0, height = 0;
    PumpUntil(
        [&] {
            return x.Geometry(gameWindow, &left, &top, &width, &height) && width == kClientWidth &&
                   height == kClientHeight;
        },
        kWait);
    Options().lockSize = false;
    RECT client{};
    GetClientRect(window, &client);
    Expect(Find(from, WM_WINDOWPOSCHANGING) >= 0 && width == kClientWidth &&
               height == kClientHeight && client.right == kClientWidth &&
               client.bottom == kClientHeight,
           "a size forced from outside comes back to the one WM_WINDOWPOSCHANGING leaves (" +
               std::to_string(width) + " x " + std::to_string(height) + ")");
}

void CheckClipboard(HWND window) {
    // The last character lies outside the Basic Multilingual Plane and so takes a surrogate pair:
    // sizeof kText is 10 bytes, four UTF-16 units plus the terminating zero that the reads below
    // need to end their copies.
    const char16_t kText[] = u"\u00E9\u20AC\U0001F600";
    bool put = false;
    if (OpenClipboard(window)) {
        EmptyClipboard();
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof kText);
        std::memcpy(GlobalLock(memory), kText, sizeof kText);
        GlobalUnlock(memory);
        put = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        CloseClipboard();
    }
    std::u16string wide;
    std::string bytes;
    // The text is read back in a second opening of the clipboard, apart from the one that put it.
    if (OpenClipboard(window)) {
        if (HGLOBAL data = GetClipboardData(CF_UNICODETEXT)) {
            wide = static_cast<const char16_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        // CF_TEXT was never put, so it must be made from the Unicode text, and the check wants it
        // as UTF-8.
        if (HGLOBAL data = GetClipboardData(CF_TEXT)) {
            bytes = static_cast<const char*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    Expect(put && wide == kText, "the clipboard: CF_UNICODETEXT round-trips \"é€😀\"");
    Expect(bytes == "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
           "the clipboard: CF_TEXT of that text is its UTF-8");
}

void CheckPointer(XSession& x, HWND window) {
    // The class has no cursor, so WM_SETCURSOR leaves the one the program set: none stays none
    // as the pointer moves over the client area, and the arrow stays the arrow.
    POINT origin = ClientOrigin(window);
    x.MovePointer(origin.x + 320, origin.y + 240);
    PumpFor(30);
    // The arrow is shown first, so the hidden pointer seen later can only come from
    // SetCursor(nullptr) and WM_SETCURSOR leaving it so.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    PumpFor(30);
    bool arrowShown = !x.CursorIsInvisible();
    // With no cursor set, moves to two points over the client area must raise WM_SETCURSOR and
    // still leave the pointer hidden.
    SetCursor(nullptr);
    size_t from = Mark();
    x.MovePointer(origin.x + 330, origin.y + 250);
    WaitFor(from, WM_SETCURSOR);
    x.MovePointer(origin.x + 20, origin.y + 460);
    PumpFor(50);
    Expect(arrowShown && x.CursorIsInvisible() && Find(from, WM_SETCURSOR) >= 0,
           "no cursor set and none in the class: the pointer stays hidden over the client area");
    // SetCursorPos takes screen coordinates, hence the client origin is added; the X pointer must
    // land exactly there.
    SetCursorPos(origin.x + 123, origin.y + 45);
    PumpFor(30);
    int pointerX = 0, pointerY = 0;
    x.PointerPosition(&pointerX, &pointerY);
    Expect(pointerX == origin.x + 123 && pointerY == origin.y + 45,
           "SetCursorPos moves the X pointer there");
}

// Whether this build runs under AddressSanitizer.
constexpr bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    // GCC defines __SANITIZE_ADDRESS__; Clang reports the sanitizer through __has_feature instead,
    // and a compiler with neither counts as not sanitised.
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

void CheckMessageBox(HWND window) {
    // The caption is how the answerer thread finds the box among the X windows.
    static constexpr char kCaption[] = "Umbrava smoke question";
    if (UnderAddressSanitizer()) {
        // SDL shows the box from a process it forks. The sanitizer's allocator takes no care of
        // a fork: a lock another thread (the renderer's, the sound's) held at that moment stays
        // held in the child, whose first allocation then waits for ever, and so does the box.
        std::printf("skipped the message box under AddressSanitizer: SDL's forked box can wait "
                    "for ever on the sanitizer allocator's lock (the optimised build checks it)\n");
        return;
    }
    // Written by the answerer thread and read on this one after the join.
    std::atomic<bool> found{false};
    // The answerer's own connection, opened before the box: SDL shows the box from a process it
    // forks, which must not inherit a lock of the X library that this thread holds (opening a
    // display takes one that is global).
    XSession x;
    // MessageBoxA blocks this thread until the box is answered, so the answer comes from another
    // thread, which looks for the box every 20 ms for at most kWait ms.
    std::thread answerer([&] {
        if (!x.Connected()) return;
        XWindowId box = 0;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
        while (box == 0 && std::chrono::steady_clock::now() < end) {
            box = x.FindWindow(kCaption);
            if (box == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (box == 0) {
            // Nothing to answer: the box must still end, or the program hangs.
            x.Tap(XK_Escape);
            return;
        }
        found = true;
        // After finding the box it waits 100 ms, then gives the box the focus so that Return goes
        // to it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        x.Focus(box);
        x.Tap(XK_Return);
    });
    int answer = MessageBoxA(window, "Press Return.", kCaption, MB_OKCANCEL | MB_ICONQUESTION);
    // The join comes before x is destroyed and before found is read, so found is final.
    answerer.join();
    Expect(found, "a message box appears as an X window titled with its caption");
    Expect(answer == IDOK,
           "Return answers the box with IDOK (answered " + std::to_string(answer) + ")");
}

}  // namespace

// Returns -1 when no X server can be reached, else the number of failed checks; without the game
// window the run stops early, as every later check needs it.
int RunChecks(HWND window) {
    XSession x;
    if (!x.Connected()) {
        std::printf("FAIL the checks need an X server: %s\n", x.WhyNot().c_str());
        return -1;
    }
    XWindowId gameWindow = 0;
    // Waits until the window is both found by its title and focused, so the first taps reach it.
    PumpUntil(
        [&] {
            gameWindow = x.FindWindow(kTitle);
            return gameWindow != 0 && x.FocusedWindow() == gameWindow;
        },
        kWait);
    Expect(gameWindow != 0, "the window is shown as an X window titled \"Umbrava smoke\"");
    if (gameWindow == 0) return FailedCount();
    Expect(x.FocusedWindow() == gameWindow, "the shown window has the X input focus");
    int left = 0, top = 0, width = 0, height = 0;
    x.Geometry(gameWindow, &left, &top, &width, &height);
    // The X window must coincide with the client area: its top-left at the client origin on the
    // screen, and 640 x 480 in size.
    POINT origin = ClientOrigin(window);
    Expect(left == origin.x && top == origin.y && width == kClientWidth && height == kClientHeight,
           "the X window is the client area, in place");
    x.MovePointer(origin.x + 10, origin.y + 10);
    PumpFor(50);

    CheckKeys(x);
    CheckMouse(x, window);
    CheckFocus(x, window, gameWindow);
    CheckClose(x, gameWindow);
    CheckForcedSize(x, window, gameWindow);
    CheckClipboard(window);
    CheckPointer(x, window);
    RunDisplayChecks(x, window, gameWindow);

    // Grabs the whole root window as an ARGB image and writes it out as a PNG.
    testing_support::ArgbImage shot = x.Grab(x.Root());
    Expect(testing_support::WriteArgbPng(shot, "sdl_smoke.png"),
           "the screen is grabbed to sdl_smoke.png");

    // Runs last; it blocks the main thread while the helper thread answers the box.
    CheckMessageBox(window);
    return FailedCount();
}

}  // namespace smoke
