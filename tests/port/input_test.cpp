// Input: key messages and characters, the pointer, buttons, the wheel, capture, tracking.
#include "port/window/input.h"
#include "port/system/lasterror.h"
#include "port/window/activation.h"
#include "port/window/cursor.h"
#include "port/window/metrics.h"
#include "port/window/vkeys.h"
#include "windowfixture.h"

namespace {

using port::MouseButton;
using port::control::InjectKey;
using window_testing::WindowTest;

bool Extended(const MSG& msg) {
    return (HIWORD(static_cast<uintptr_t>(msg.lParam)) & KF_EXTENDED) != 0;
}
bool AltBit(const MSG& msg) {
    return (HIWORD(static_cast<uintptr_t>(msg.lParam)) & KF_ALTDOWN) != 0;
}

std::vector<MSG> Only(const std::vector<MSG>& messages, std::initializer_list<UINT> kinds) {
    std::vector<MSG> out;
    for (const MSG& msg : messages) {
        for (UINT kind : kinds) {
            if (msg.message == kind) out.push_back(msg);
        }
    }
    return out;
}

// Every key in the table is injected before a single pump, so the queue must hold exactly one key
// message per step, in step order. WM_CHAR and any other message the pump takes are filtered out
// before counting.
TEST_F(WindowTest, KeyMessagesAsWindowsMakesThem) {
    HWND window = MakeWindow();
    // One injected transition: the key and direction given to InjectKey, then the message, wParam
    // and two lParam flags the window must receive for it.
    struct Step {
        UINT key;
        bool down;
        UINT message;
        WPARAM wParam;
        bool extended;
        bool alt;
    } steps[] = {
        // Alt+X: system keys with the Alt bit; the Alt release itself is a plain key up.
        {VK_MENU, true, WM_SYSKEYDOWN, VK_MENU, false, true},
        {'X', true, WM_SYSKEYDOWN, 'X', false, true},
        {'X', false, WM_SYSKEYUP, 'X', false, true},
        {VK_MENU, false, WM_KEYUP, VK_MENU, false, false},
        // Alt alone: its release is a system key too, without the Alt bit.
        {VK_MENU, true, WM_SYSKEYDOWN, VK_MENU, false, true},
        {VK_MENU, false, WM_SYSKEYUP, VK_MENU, false, false},
        // Arrows and the navigation block are extended keys.
        {VK_LEFT, true, WM_KEYDOWN, VK_LEFT, true, false},
        {VK_LEFT, false, WM_KEYUP, VK_LEFT, true, false},
        {VK_DELETE, true, WM_KEYDOWN, VK_DELETE, true, false},
        {VK_DELETE, false, WM_KEYUP, VK_DELETE, true, false},
        {'A', true, WM_KEYDOWN, 'A', false, false},
        {'A', false, WM_KEYUP, 'A', false, false},
        // F10 is a system key without Alt.
        {VK_F10, true, WM_SYSKEYDOWN, VK_F10, false, false},
        {VK_F10, false, WM_SYSKEYUP, VK_F10, false, false},
        // Right Ctrl and right Alt are extended and arrive as the generic keys.
        {VK_RCONTROL, true, WM_KEYDOWN, VK_CONTROL, true, false},
        {VK_RCONTROL, false, WM_KEYUP, VK_CONTROL, true, false},
        {VK_RMENU, true, WM_SYSKEYDOWN, VK_MENU, true, true},
        {VK_RMENU, false, WM_SYSKEYUP, VK_MENU, true, false},
        // Ctrl+Alt is not a system key, but still carries the Alt bit.
        {VK_CONTROL, true, WM_KEYDOWN, VK_CONTROL, false, false},
        {VK_MENU, true, WM_KEYDOWN, VK_MENU, false, true},
        {'Q', true, WM_KEYDOWN, 'Q', false, true},
        {'Q', false, WM_KEYUP, 'Q', false, true},
        {VK_MENU, false, WM_KEYUP, VK_MENU, false, false},
        {VK_CONTROL, false, WM_KEYUP, VK_CONTROL, false, false},
    };
    for (const Step& step : steps)
        InjectKey(step.key, step.down);
    std::vector<MSG> keys = Only(Pump(), {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP});
    // The count is checked first because a missing or extra key message would shift every later
    // indexed comparison.
    ASSERT_EQ(keys.size(), std::size(steps));
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].hwnd, window);
        EXPECT_EQ(keys[i].message, steps[i].message);
        EXPECT_EQ(keys[i].wParam, steps[i].wParam);
        EXPECT_EQ(Extended(keys[i]), steps[i].extended);
        EXPECT_EQ(AltBit(keys[i]), steps[i].alt);
        // The low word is the repeat count, one per message, since each injection is a single
        // transition.
        EXPECT_EQ(keys[i].lParam & 0xFFFF, 1);
        // Bit 31 is the transition state and is set on releases. For example, the VK_LEFT up step
        // must have it and the VK_LEFT down step must not.
        EXPECT_EQ((keys[i].lParam & 0x80000000) != 0, !steps[i].down);
    }
}

// GetKeyState follows the messages this thread has removed from its queue, while GetAsyncKeyState
// follows the injected transitions as they happen. Messages are taken one at a time here to see
// the two states differ.
TEST_F(WindowTest, KeyStateFollowsTheMessagesTaken) {
    MakeWindow();
    InjectKey(VK_CONTROL, true);
    InjectKey('C', true);
    InjectKey(VK_CONTROL, false);
    // Nothing taken yet: the synchronous state has not moved, the asynchronous one has.
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);
    EXPECT_LT(GetAsyncKeyState('C'), 0);
    MSG msg;
    // The first removal takes Ctrl down and the second takes 'C' down. Ctrl up is still queued, so
    // the synchronous state sees Ctrl held while the asynchronous state already sees it released.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('C'));
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    // The generic Ctrl injection also counts as the left-hand key in the synchronous state.
    EXPECT_LT(GetKeyState(VK_LCONTROL), 0);
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);

    // A key held down repeats with the "previous state" bit.
    InjectKey('C', true);
    // The queue still holds the earlier Ctrl up, so it is taken first and the repeated 'C' comes
    // second.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));  // Ctrl up
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    // 'C' was never released, so the new press is a repeat and has the previous-state bit, bit 30
    // of lParam, set.
    EXPECT_NE(HIWORD(static_cast<uintptr_t>(msg.lParam)) & KF_REPEAT, 0);
    // Caps Lock toggles.
    InjectKey(VK_CAPITAL, true);
    InjectKey(VK_CAPITAL, false);
    // Pump removes both Caps Lock messages. The low bit of GetKeyState is the toggle state, which
    // turns on after this one press, given Caps Lock starts off.
    Pump();
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
}

// TakeKeyPress reports whether a press has come since the last take for that key, whether or not
// the key is still down. A poll that runs less often than the keyboard still sees a short tap.
TEST_F(WindowTest, AKeyPressIsTakenOnceEvenWhenReleasedBeforeThePoll) {
    MakeWindow();
    EXPECT_FALSE(port::TakeKeyPress(VK_INSERT));
    // Pressed and released between two polls: one press, taken once.
    InjectKey(VK_INSERT, true);
    InjectKey(VK_INSERT, false);
    EXPECT_GE(GetAsyncKeyState(VK_INSERT), 0);
    EXPECT_TRUE(port::TakeKeyPress(VK_INSERT));
    EXPECT_FALSE(port::TakeKeyPress(VK_INSERT));
    // Held: the repeat counts again; the release does not.
    InjectKey(VK_INSERT, true);
    EXPECT_TRUE(port::TakeKeyPress(VK_INSERT));
    // A second down while the key is held is a repeat and counts as a new press. The release after
    // it adds none, so one take succeeds and the next fails.
    InjectKey(VK_INSERT, true);
    InjectKey(VK_INSERT, false);
    EXPECT_TRUE(port::TakeKeyPress(VK_INSERT));
    EXPECT_FALSE(port::TakeKeyPress(VK_INSERT));
    // Each key keeps its own; a left-hand key also counts for its generic code.
    InjectKey(VK_LSHIFT, true);
    // Left Shift marks both VK_LSHIFT and VK_SHIFT as pressed, and each is taken separately.
    // VK_INSERT and VK_RSHIFT are left untouched.
    EXPECT_FALSE(port::TakeKeyPress(VK_INSERT));
    EXPECT_TRUE(port::TakeKeyPress(VK_SHIFT));
    EXPECT_TRUE(port::TakeKeyPress(VK_LSHIFT));
    EXPECT_FALSE(port::TakeKeyPress(VK_RSHIFT));
}

TEST_F(WindowTest, TranslateMessageMakesTheControlCharacters) {
    MakeWindow();
    // Keys in held are pressed before the key and released after it, in the same order they were
    // pressed. A character of -1 means the case expects no WM_CHAR.
    struct Case {
        std::initializer_list<UINT> held;
        UINT key;
        int character;  // -1: none
    } cases[] = {
        {{}, VK_BACK, 8},
        {{}, VK_TAB, 9},
        {{}, VK_RETURN, 13},
        {{}, VK_ESCAPE, 27},
        {{VK_CONTROL}, 'A', 1},
        {{VK_CONTROL}, 'Z', 26},
        {{VK_CONTROL}, VK_BACK, 127},
        {{VK_CONTROL}, VK_RETURN, 10},
        {{}, 'A', -1},
        {{}, VK_SPACE, -1},
        {{VK_SHIFT}, '1', -1},
        {{}, VK_F1, -1},
    };
    // Each case is pumped on its own so its characters cannot be counted in the next case.
    for (const Case& c : cases) {
        for (UINT key : c.held)
            InjectKey(key, true);
        InjectKey(c.key, true);
        InjectKey(c.key, false);
        for (UINT key : c.held)
            InjectKey(key, false);
        std::vector<MSG> taken = Pump();
        std::vector<MSG> chars = Only(taken, {WM_CHAR});
        SCOPED_TRACE(c.key);
        // Plain letters, space, Shift+1 and F1 make no WM_CHAR from key translation. Only control
        // characters come from keys here; printable text arrives through InjectText, as the next
        // test shows.
        if (c.character < 0) {
            EXPECT_TRUE(chars.empty());
            continue;
        }
        ASSERT_EQ(chars.size(), 1u);
        // With Ctrl held, a letter gives its position in the alphabet, so 'A' gives 1 and 'Z'
        // gives 26. Ctrl+Backspace gives 127, and Ctrl+Enter gives 10 instead of 13.
        EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(c.character));
        // The character comes right after its key press.
        for (size_t i = 0; i < taken.size(); ++i) {
            // Each WM_CHAR must sit directly after a WM_KEYDOWN in the pumped sequence, and never
            // first.
            if (taken[i].message == WM_CHAR) {
                ASSERT_GT(i, 0u);
                EXPECT_EQ(taken[i - 1].message, static_cast<UINT>(WM_KEYDOWN));
            }
        }
    }
}

TEST_F(WindowTest, TextBecomesCharactersOfTheWindowsKind) {
    HWND wide = MakeWindow();
    // A wide window gets UTF-16, so U+1F600 becomes a surrogate pair. 0x1F600 minus 0x10000 is
    // 0xF600; its top ten bits, 0x3D, give 0xD800 + 0x3D = 0xD83D, and its low ten bits, 0x200,
    // give 0xDC00 + 0x200 = 0xDE00.
    port::control::InjectText("\xC3\xA9\xF0\x9F\x98\x80");  // é😀
    std::vector<MSG> chars = Only(Pump(), {WM_CHAR});
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].wParam, 0xE9u);
    EXPECT_EQ(chars[1].wParam, 0xD83Du);
    EXPECT_EQ(chars[2].wParam, 0xDE00u);
    EXPECT_EQ(chars[0].hwnd, wide);

    // An ANSI window gets Windows-1252, "?" for what it lacks.
    HWND ansi = MakeWindow(window_testing::kMainStyle, 0, true, RECT{0, 0, 100, 100}, true);
    port::control::InjectText("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");  // é€😀
    chars = Only(Pump(), {WM_CHAR});
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[0].wParam, 0xE9u);
    // U+20AC sits at 0x80 in Windows-1252, while é keeps 0xE9. The emoji has no code there and
    // becomes a single '?', not a pair, so the count stays three.
    EXPECT_EQ(chars[1].wParam, 0x80u);
    EXPECT_EQ(chars[2].wParam, static_cast<WPARAM>('?'));
    EXPECT_EQ(chars[0].hwnd, ansi);
}

TEST_F(WindowTest, KeyboardGoesToTheFocusInTheForegroundOnly) {
    HWND window = MakeWindow();
    HWND child = MakeChild(window, RECT{0, 0, 50, 50});
    SetFocus(child);
    InjectKey('A', true);
    std::vector<MSG> keys = Only(Pump(), {WM_KEYDOWN});
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].hwnd, child);
    // Another program in front: the keys are not the program's.
    port::control::InjectFocus(nullptr);
    // With no focus in the program, the key is dropped rather than queued for later, so the next
    // pump finds no WM_KEYDOWN.
    EXPECT_EQ(GetFocus(), nullptr);
    InjectKey('B', true);
    EXPECT_TRUE(Only(Pump(), {WM_KEYDOWN}).empty());
}

// Alt+F4 reaches the default procedure as WM_SYSKEYDOWN, which becomes WM_SYSCOMMAND with SC_CLOSE
// and then WM_CLOSE. The hook answers WM_CLOSE itself, so the default procedure never destroys the
// window.
TEST_F(WindowTest, AltF4ClosesThroughTheDefaultProcedure) {
    HWND window = MakeWindow();
    // A value returned by the hook answers the message in place of the default procedure;
    // std::nullopt lets the default run.
    window_testing::SetHook([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CLOSE) return 0;  // as the program does: no destruction
        return std::nullopt;
    });
    InjectKey(VK_MENU, true);
    InjectKey(VK_F4, true);
    InjectKey(VK_F4, false);
    InjectKey(VK_MENU, false);
    Pump();
    ASSERT_EQ(Messages(WM_SYSCOMMAND, window).size(), 1u);
    EXPECT_EQ(Messages(WM_SYSCOMMAND, window)[0].wParam, SC_CLOSE);
    EXPECT_EQ(Messages(WM_CLOSE, window).size(), 1u);
    EXPECT_TRUE(IsWindow(window));
    // The desktop's close request takes the same road; unanswered, the window goes.
    window_testing::SetHook(nullptr);
    port::control::InjectClose(window);
    Pump();
    // The log was not cleared, so the count of two includes the Alt+F4 close. With the hook gone,
    // the default procedure destroys the window.
    EXPECT_EQ(Messages(WM_CLOSE, window).size(), 2u);
    EXPECT_FALSE(IsWindow(window));
}

// The system's end of the run reaches each top-level window of the program once, at once (sent),
// and no child or other program's window.
TEST_F(WindowTest, TheSessionsEndIsSentToEachTopLevelWindowOfTheProgram) {
    HWND first = MakeWindow();
    HWND second = MakeWindow(WS_POPUP, 0, false, RECT{10, 10, 110, 110});
    HWND child = MakeChild(first, RECT{0, 0, 50, 50});
    port::control::ForeignWindowSpec spec;
    HWND foreign = port::control::CreateForeignWindow(spec);
    port::control::InjectEndSession();
    for (HWND window : {first, second}) {
        std::vector<window_testing::Seen> ends = Messages(WM_ENDSESSION, window);
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].wParam, static_cast<WPARAM>(TRUE));
        // wParam TRUE says the session is really ending, and lParam 0 carries no reason flags.
        EXPECT_EQ(ends[0].lParam, 0);
    }
    EXPECT_TRUE(Messages(WM_ENDSESSION, child).empty());
    EXPECT_TRUE(port::control::ForeignMessages(foreign).empty());
    // Seen before any pump: sent, not posted; nothing is closed by it.
    Pump();
    // The count is still two after the pump, so nothing was also posted to arrive a second time.
    EXPECT_EQ(Messages(WM_ENDSESSION).size(), 2u);
    EXPECT_TRUE(Messages(WM_CLOSE).empty());
    EXPECT_TRUE(IsWindow(first));
    EXPECT_TRUE(IsWindow(second));
}

// The client area starts at screen (100,100), so the move to (150,120) arrives as client (50,20).
// Shift is held across the button and wheel events, so each carries MK_SHIFT.
TEST_F(WindowTest, MouseMessagesCarryClientPositionAndKeys) {
    HWND window = MakeWindow(WS_POPUP, 0, true, RECT{100, 100, 500, 400});
    port::control::InjectMouseMove(150, 120);
    InjectKey(VK_SHIFT, true);
    port::control::InjectButton(MouseButton::Left, true);
    port::control::InjectButton(MouseButton::Left, false);
    port::control::InjectButton(MouseButton::X2, true);
    port::control::InjectWheel(-WHEEL_DELTA);
    InjectKey(VK_SHIFT, false);
    port::control::InjectMouseMove(99, 120);  // outside: no message
    std::vector<MSG> mouse =
        Only(Pump(), {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_XBUTTONDOWN, WM_MOUSEWHEEL});
    ASSERT_EQ(mouse.size(), 5u);
    EXPECT_EQ(mouse[0].message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_EQ(mouse[0].lParam, MAKELPARAM(50, 20));
    EXPECT_EQ(mouse[1].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(mouse[1].wParam, MK_LBUTTON | MK_SHIFT);
    // The release that follows the left press reports only Shift, because the left button is
    // already up.
    EXPECT_EQ(mouse[2].wParam, MK_SHIFT);
    // For an X button, the low word of wParam holds the key state and the high word names which X
    // button changed.
    EXPECT_EQ(LOWORD(mouse[3].wParam), MK_XBUTTON2 | MK_SHIFT);
    EXPECT_EQ(HIWORD(mouse[3].wParam), XBUTTON2);
    EXPECT_EQ(static_cast<SHORT>(HIWORD(mouse[4].wParam)), -WHEEL_DELTA);
    EXPECT_EQ(GET_X_LPARAM(mouse[4].lParam), 150);  // the wheel gives screen coordinates
    EXPECT_EQ(mouse[0].hwnd, window);
    // Every message in the window was preceded by WM_SETCURSOR over the client area.
    std::vector<window_testing::Seen> cursors = Messages(WM_SETCURSOR, window);
    // Four WM_SETCURSOR messages are expected against five mouse messages taken. The first belongs
    // to the move, with HTCLIENT as the hit test and WM_MOUSEMOVE as the triggering message.
    ASSERT_EQ(cursors.size(), 4u);
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(cursors[0].lParam)), HTCLIENT);
    EXPECT_EQ(HIWORD(static_cast<uintptr_t>(cursors[0].lParam)), WM_MOUSEMOVE);
}

TEST_F(WindowTest, ClickIntoAnInactiveWindowActivatesIt) {
    HWND window = MakeWindow(WS_POPUP, 0, true, RECT{0, 0, 200, 200});
    // InjectFocus(nullptr) puts another program in front, so the window is inactive when the
    // button goes down.
    port::control::InjectFocus(nullptr);
    ClearLog();
    port::control::InjectMouseMove(10, 10);
    port::control::InjectButton(MouseButton::Left, true);
    Pump();
    std::vector<window_testing::Seen> activate = Messages(WM_MOUSEACTIVATE, window);
    ASSERT_EQ(activate.size(), 1u);
    // wParam is the top-level window being activated, the window itself here, and the high word of
    // lParam is the mouse message that caused the request.
    EXPECT_EQ(reinterpret_cast<HWND>(activate[0].wParam), window);
    EXPECT_EQ(HIWORD(static_cast<uintptr_t>(activate[0].lParam)), WM_LBUTTONDOWN);
    EXPECT_EQ(GetForegroundWindow(), window);
    ASSERT_EQ(Messages(WM_ACTIVATE, window).size(), 1u);
    // WA_CLICKACTIVE marks an activation caused by a click.
    EXPECT_EQ(LOWORD(Messages(WM_ACTIVATE, window)[0].wParam), WA_CLICKACTIVE);
    // WM_MOUSEACTIVATE, then activation, then the press itself.
    std::vector<UINT> order;
    for (const auto& seen : window_testing::Log()) {
        if (seen.message == WM_MOUSEACTIVATE || seen.message == WM_ACTIVATEAPP ||
            seen.message == WM_LBUTTONDOWN) {
            order.push_back(seen.message);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATEAPP, WM_LBUTTONDOWN}));

    // A click into the active window asks nothing.
    ClearLog();
    // The button is released first so that the next press is a fresh down, not a second down while
    // held.
    port::control::InjectButton(MouseButton::Left, false);
    port::control::InjectButton(MouseButton::Left, true);
    Pump();
    EXPECT_TRUE(Messages(WM_MOUSEACTIVATE).empty());

    // Eaten: the press never arrives, and without activation.
    port::control::InjectFocus(nullptr);
    window_testing::SetHook([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // MA_NOACTIVATEANDEAT refuses activation and discards the press, so neither the foreground
        // nor the window's input changes.
        if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
        return std::nullopt;
    });
    port::control::InjectButton(MouseButton::Left, false);
    port::control::InjectButton(MouseButton::Left, true);
    EXPECT_TRUE(Only(Pump(), {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WindowTest, ClickOnTheFrameOfAnInactiveWindowAsksItFirst) {
    // kMainStyle gives the window a caption, and screen (200,10) lies on it, so WM_MOUSEACTIVATE
    // carries HTCAPTION. No pump runs before the checks, so the request and the activation happen
    // during the press itself.
    HWND window = MakeWindow(window_testing::kMainStyle, 0, true, RECT{0, 0, 480, 360});
    port::control::InjectFocus(nullptr);
    ClearLog();
    port::control::InjectMouseMove(200, 10);  // the caption
    port::control::InjectButton(MouseButton::Left, true);
    std::vector<window_testing::Seen> activate = Messages(WM_MOUSEACTIVATE, window);
    ASSERT_EQ(activate.size(), 1u);
    EXPECT_EQ(reinterpret_cast<HWND>(activate[0].wParam), window);
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(activate[0].lParam)), HTCAPTION);
    EXPECT_EQ(HIWORD(static_cast<uintptr_t>(activate[0].lParam)), WM_LBUTTONDOWN);
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(LOWORD(Messages(WM_ACTIVATE, window).at(0).wParam), WA_CLICKACTIVE);
    port::control::InjectButton(MouseButton::Left, false);

    // Refused: the window stays inactive.
    port::control::InjectFocus(nullptr);
    window_testing::SetHook([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // MA_NOACTIVATE refuses activation without eating the press, and the foreground stays
        // empty.
        if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
        return std::nullopt;
    });
    port::control::InjectButton(MouseButton::Left, true);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
}

TEST_F(WindowTest, FocusChangesBetweenProgramsSendActivateApp) {
    HWND first = MakeWindow();
    HWND second = MakeWindow();
    // The foreign window belongs to another program. Moving the foreground to it makes this
    // program inactive, so each of its windows hears WM_ACTIVATEAPP with FALSE and GetActiveWindow
    // reports nothing.
    HWND other = port::control::CreateForeignWindow({});
    ClearLog();
    port::control::InjectFocus(other);
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    for (HWND window : {first, second}) {
        ASSERT_EQ(Messages(WM_ACTIVATEAPP, window).size(), 1u);
        EXPECT_EQ(Messages(WM_ACTIVATEAPP, window)[0].wParam, static_cast<WPARAM>(FALSE));
    }
    ClearLog();
    port::control::InjectFocus(first);
    // Coming back, the first window hears TRUE, seen straight after the focus change without a
    // pump.
    EXPECT_EQ(Messages(WM_ACTIVATEAPP, first)[0].wParam, static_cast<WPARAM>(TRUE));
    // Between the program's own windows, only WM_ACTIVATE.
    ClearLog();
    SetForegroundWindow(second);
    EXPECT_TRUE(Messages(WM_ACTIVATEAPP).empty());
    // Within the program, first loses activation and second gains it, with no WM_ACTIVATEAPP.
    EXPECT_EQ(LOWORD(Messages(WM_ACTIVATE, first)[0].wParam), WA_INACTIVE);
    EXPECT_EQ(LOWORD(Messages(WM_ACTIVATE, second)[0].wParam), WA_ACTIVE);
}

TEST_F(WindowTest, ForegroundFailureAndBackgroundActivation) {
    HWND window = MakeWindow();
    port::control::InjectFocus(nullptr);
    // The injected failure makes the next SetForegroundWindow fail with ERROR_ACCESS_DENIED as the
    // last error. With a count of one, the later call succeeds.
    port::control::InjectFailure("SetForegroundWindow", ERROR_ACCESS_DENIED, 1);
    EXPECT_FALSE(SetForegroundWindow(window));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    // In the background SetActiveWindow does not take the foreground.
    EXPECT_EQ(SetActiveWindow(window), nullptr);
    EXPECT_EQ(GetForegroundWindow(), nullptr);
    EXPECT_TRUE(SetForegroundWindow(window));
    EXPECT_EQ(GetForegroundWindow(), window);
    EXPECT_EQ(GetActiveWindow(), window);
}

TEST_F(WindowTest, CaptureChangesArePosted) {
    HWND window = MakeWindow(WS_POPUP, 0, true, RECT{0, 0, 200, 200});
    HWND other = MakeChild(window, RECT{0, 0, 10, 10});
    EXPECT_EQ(SetCapture(window), nullptr);
    EXPECT_EQ(SetCapture(window), window);  // the same window hears of it too
    EXPECT_EQ(SetCapture(other), window);
    EXPECT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    std::vector<MSG> changes = Only(Pump(), {WM_CAPTURECHANGED});
    // Three changes are posted and seen only after the pump: window re-captured by itself (lParam
    // window), window losing to other (lParam other), and other losing on release (lParam 0).
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].hwnd, window);
    EXPECT_EQ(reinterpret_cast<HWND>(changes[0].lParam), window);
    EXPECT_EQ(changes[1].hwnd, window);
    EXPECT_EQ(reinterpret_cast<HWND>(changes[1].lParam), other);
    EXPECT_EQ(changes[2].hwnd, other);
    EXPECT_EQ(changes[2].lParam, 0);

    // The capture window gets the pointer outside its client area too.
    SetCapture(window);
    // Drains the change posted by this capture so the next pump holds only the move.
    Pump();
    // The window sits at screen (0,0), so client coordinates equal screen ones. (300,-5) lies
    // outside the 200x200 client area yet is still delivered, and GET_Y_LPARAM's sign extension
    // keeps the negative y.
    port::control::InjectMouseMove(300, -5);
    std::vector<MSG> moves = Only(Pump(), {WM_MOUSEMOVE});
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 300);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), -5);
}

// Each test starts with a 200x200 window at screen (100,100), the pointer inside it at client
// (50,50), and hover and leave tracking armed with the default hover time.
class TrackingTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        mWindow = MakeWindow(WS_POPUP, 0, true, RECT{100, 100, 300, 300});
        port::control::InjectMouseMove(150, 150);
        // Takes the pending move first so tracking starts on an empty queue.
        Pump();
        mTrack =
            TRACKMOUSEEVENT{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, mWindow, HOVER_DEFAULT};
        ASSERT_TRUE(TrackMouseEvent(&mTrack));
    }
    HWND mWindow = nullptr;
    // Kept so a test can arm the same request again after it has fired or been cancelled.
    TRACKMOUSEEVENT mTrack{};
};

TEST_F(TrackingTest, HoverAfterTheHoverTimeInsideTheRectangle) {
    // One millisecond short of the hover time is too early. The move to (152,149) stays within the
    // hover rectangle, so the next millisecond completes the wait.
    port::control::AdvanceTime(399);
    EXPECT_TRUE(Only(Pump(), {WM_MOUSEHOVER}).empty());
    // Small moves keep the wait; a move out of the hover rectangle starts it again.
    port::control::InjectMouseMove(152, 149);
    port::control::AdvanceTime(1);
    std::vector<MSG> hover = Only(Pump(), {WM_MOUSEHOVER});
    ASSERT_EQ(hover.size(), 1u);
    // These are client coordinates: 152-100 and 149-100.
    EXPECT_EQ(hover[0].lParam, MAKELPARAM(52, 49));
    // Answered once.
    port::control::AdvanceTime(1000);
    EXPECT_TRUE(Only(Pump(), {WM_MOUSEHOVER}).empty());

    // Hover tracking ended when it fired, so it is armed again. The 10-pixel move after 300 ms
    // leaves the hover rectangle and restarts the wait, so 300 ms later is early and 100 ms more
    // completes it.
    ASSERT_TRUE(TrackMouseEvent(&mTrack));
    port::control::AdvanceTime(300);
    port::control::InjectMouseMove(160, 150);
    port::control::AdvanceTime(300);
    EXPECT_TRUE(Only(Pump(), {WM_MOUSEHOVER}).empty());
    port::control::AdvanceTime(100);
    EXPECT_EQ(Only(Pump(), {WM_MOUSEHOVER}).size(), 1u);
}

TEST_F(TrackingTest, InjectedPointerPositionsStayInTheRangeOfTheMessages) {
    // Far away: the hover wait starts again, and the window is left, without overflow.
    port::control::InjectMouseMove(INT32_MAX, INT32_MIN);
    POINT point{};
    GetCursorPos(&point);
    // Positions are clamped to the signed 16-bit range a message's lParam can hold, so INT32_MAX
    // becomes 32767 and INT32_MIN becomes -32768.
    EXPECT_EQ(point.x, 32767);
    EXPECT_EQ(point.y, -32768);
    port::control::AdvanceTime(1000);
    EXPECT_EQ(Only(Pump(), {WM_MOUSELEAVE}).size(), 1u);
    port::control::InjectMouseMove(INT32_MIN, INT32_MAX);
    GetCursorPos(&point);
    EXPECT_EQ(point.x, -32768);
    EXPECT_EQ(point.y, 32767);
}

TEST_F(TrackingTest, LeaveWhenThePointerLeavesTheClientArea) {
    // The client area runs from 100 to 300 with the right and bottom edges excluded, so 299 is
    // inside and 300 is outside.
    port::control::InjectMouseMove(299, 299);
    EXPECT_TRUE(Only(Pump(), {WM_MOUSELEAVE}).empty());
    port::control::InjectMouseMove(300, 299);
    std::vector<MSG> leave = Only(Pump(), {WM_MOUSELEAVE});
    ASSERT_EQ(leave.size(), 1u);
    EXPECT_EQ(leave[0].hwnd, mWindow);
    // Leaving ended the hover request too.
    port::control::InjectMouseMove(150, 150);
    port::control::AdvanceTime(1000);
    // The leave ended both requests, so returning and waiting brings neither message.
    EXPECT_TRUE(Only(Pump(), {WM_MOUSEHOVER, WM_MOUSELEAVE}).empty());

    // Tracking asked for outside the window answers at once.
    port::control::InjectPointerLeave();
    // With the pointer already off the window, arming leave tracking posts WM_MOUSELEAVE at once.
    ASSERT_TRUE(TrackMouseEvent(&mTrack));
    EXPECT_EQ(Only(Pump(), {WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(TrackingTest, LeaveWaitsForTheCaptureToEnd) {
    // While the window holds the capture, a move outside does not count as leaving; WM_MOUSELEAVE
    // comes only after ReleaseCapture.
    SetCapture(mWindow);
    port::control::InjectMouseMove(400, 400);
    EXPECT_TRUE(Only(Pump(), {WM_MOUSELEAVE}).empty());
    ReleaseCapture();
    EXPECT_EQ(Only(Pump(), {WM_MOUSELEAVE}).size(), 1u);
}

TEST_F(TrackingTest, FailureLeavesTrackingOff) {
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, mWindow, HOVER_DEFAULT};
    TRACKMOUSEEVENT cancel{sizeof(TRACKMOUSEEVENT), TME_CANCEL | TME_LEAVE | TME_HOVER, mWindow, 0};
    // Every request is cancelled first, so only a later successful call could arm anything.
    ASSERT_TRUE(TrackMouseEvent(&cancel));
    port::control::InjectFailure("TrackMouseEvent", ERROR_ACCESS_DENIED, 1);
    EXPECT_FALSE(TrackMouseEvent(&track));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // The failed call armed nothing, so moving out and waiting past the hover time brings neither
    // message.
    port::control::InjectMouseMove(400, 400);
    port::control::AdvanceTime(1000);
    EXPECT_TRUE(Only(Pump(), {WM_MOUSELEAVE, WM_MOUSEHOVER}).empty());
}

TEST_F(WindowTest, CursorShowsByCountAndImage) {
    bool shown = false;
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // ShownCursor returns the image on screen and writes whether it is visible; at the start it
    // shows the arrow.
    EXPECT_EQ(port::control::ShownCursor(&shown), arrow);
    EXPECT_TRUE(shown);
    // SetCursor returns the previous image, and with no image set, nothing is shown.
    EXPECT_EQ(SetCursor(nullptr), arrow);
    port::control::ShownCursor(&shown);
    EXPECT_FALSE(shown);
    SetCursor(arrow);
    // ShowCursor returns the new display count. At -1 the cursor stays hidden even though the
    // arrow is set again, and the next call brings the count back to 0.
    EXPECT_EQ(ShowCursor(FALSE), -1);
    port::control::ShownCursor(&shown);
    EXPECT_FALSE(shown);
    EXPECT_EQ(ShowCursor(TRUE), 0);

    // Over the client area the class cursor is set; a class without one leaves the cursor.
    HWND window = MakeWindow(WS_POPUP, 0, true, RECT{0, 0, 100, 100});
    SetCursor(nullptr);
    // Moving into the client area lets WM_SETCURSOR set the class cursor, the arrow here.
    port::control::InjectMouseMove(10, 10);
    Pump();
    EXPECT_EQ(GetCursor(), arrow);
    // With the class cursor set to none, the cursor is left as it was. The move goes to a new
    // position so that a move is made again.
    SetClassLongA(window, GCL_HCURSOR, 0);
    SetCursor(nullptr);
    port::control::InjectMouseMove(11, 10);
    Pump();
    EXPECT_EQ(GetCursor(), nullptr);
}

TEST_F(WindowTest, SetCursorPosMovesThePointerWithAMove) {
    MakeWindow(WS_POPUP, 0, true, RECT{0, 0, 100, 100});
    // SetCursorPos also queues one WM_MOUSEMOVE, as a real pointer move would.
    ASSERT_TRUE(SetCursorPos(50, 60));
    POINT point{};
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 50);
    EXPECT_EQ(point.y, 60);
    EXPECT_EQ(Only(Pump(), {WM_MOUSEMOVE}).size(), 1u);
    // Out-of-range positions are clamped to the screen: x -10 becomes 0, and y 5000 becomes the
    // last row, the screen height minus one.
    SetCursorPos(-10, 5000);
    GetCursorPos(&point);
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, GetSystemMetrics(SM_CYSCREEN) - 1);
}

}  // namespace
