// The main window's procedure: the hit test, the size lock, minimise and restore, close and the
// system's end of the run, the host messages, the cursor, the display change, activation, a window
// whose data does not hold the application object yet, and the right button of an embedded window.
#include "audio/soundmanager.h"
#include "math/rect.h"
#include "platform/display/dxcontext.h"
#include "platform/draw/renderer.h"
#include "port/system/control.h"
#include "port/window/activation.h"
#include "port/window/cursor.h"
#include "port/window/input.h"
#include "port/window/menu.h"
#include "port/window/metrics.h"
#include "port/window/queue.h"
#include "pumpfixture.h"

namespace {

using pump_testing::Describe;
using pump_testing::gSystem;
using pump_testing::PumpTest;

using WindowProcTest = PumpTest;

// Points on the left border, the top border and the bottom-right corner must hit-test as
// HTNOWHERE, so the frame offers no sizing. The client area and the caption keep their usual
// answers, so the window can still be dragged. Each point is taken from the window's actual frame
// and client origin, so the cases hold for any border width.
TEST_F(WindowProcTest, NoSizingByTheMouse) {
    Start();
    RECT frame{};
    GetWindowRect(mWindow, &frame);
    POINT client{0, 0};
    ClientToScreen(mWindow, &client);
    struct {
        int x;
        int y;
        LRESULT hit;
    } cases[] = {
        {client.x + 10, client.y + 10, HTCLIENT},
        {frame.left + 1, client.y + 50, HTNOWHERE},      // left border
        {frame.right - 1, frame.bottom - 1, HTNOWHERE},  // bottom-right corner
        {client.x + 50, frame.top + 1, HTNOWHERE},       // top border
        {client.x + 50, client.y - 5, HTCAPTION},        // the caption stays
    };
    for (const auto& c : cases) {
        // WM_NCHITTEST carries screen coordinates packed by MAKELPARAM, which is why the points
        // above are in screen space.
        LRESULT hit = SendMessageA(mWindow, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(hit, c.hit) << c.x << ", " << c.y;
    }
}

// Resize asks for a 300 x 200 frame. Locked is the frame a 640 x 480 client needs: two sizing
// borders each way, plus the caption in height. With borders of 4 and a caption of 19, for
// example, that gives 648 x 507.
class SizeLockTest : public WindowProcTest {
protected:
    // Asks for a 300 x 200 frame; answers the frame's size.
    TRect Resize() {
        SetWindowPos(mWindow, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
        RECT frame{};
        GetWindowRect(mWindow, &frame);
        return TRect{0, 0, frame.right - frame.left, frame.bottom - frame.top};
    }
    TRect Locked() const {
        return TRect{0, 0, 640 + 2 * GetSystemMetrics(SM_CXSIZEFRAME),
                     480 + 2 * GetSystemMetrics(SM_CYSIZEFRAME) + GetSystemMetrics(SM_CYCAPTION)};
    }
};

// On 5.1, with a display and a 640 x 480 viewport, the request for 300 x 200 is overridden and the
// frame takes the locked size. Only right and bottom are compared, since Resize always puts left
// and top at 0.
TEST_F(SizeLockTest, FromVersion51TheFrameFollowsTheViewport) {
    port::control::SetOsVersion(5, 1, 2600);
    Start();
    MakeDisplay();
    TRenderer::GetInstance()->PushViewport(TRect{0, 0, 640, 480});
    TRect size = Resize();
    EXPECT_EQ(size.right, Locked().right);
    EXPECT_EQ(size.bottom, Locked().bottom);
}

// Below 5.1 the request goes through unchanged.
TEST_F(SizeLockTest, NotBeforeVersion51) {
    port::control::SetOsVersion(5, 0, 2195);
    Start();
    MakeDisplay();
    TRenderer::GetInstance()->PushViewport(TRect{0, 0, 640, 480});
    TRect size = Resize();
    EXPECT_EQ(size.right, 300);
    EXPECT_EQ(size.bottom, 200);
}

// The version passes the check, so each 300 shows one condition alone holding off the lock. The
// last line shows the lock taking hold once all three are cleared.
TEST_F(SizeLockTest, NotWhenEmbeddedNorFullScreenNorWithoutADisplay) {
    port::control::SetOsVersion(6, 1, 7601);
    Start();
    TRenderer::GetInstance()->PushViewport(TRect{0, 0, 640, 480});
    EXPECT_EQ(Resize().right, 300);  // no display
    TPlatformData* display = MakeDisplay();
    // Only the display's flag, as a full-screen set-up leaves it.
    display->GetRecord()->mFullscreen.store(true);
    EXPECT_EQ(Resize().right, 300);
    display->GetRecord()->mFullscreen.store(false);
    mPlatform->SetEmbedded(true);
    EXPECT_EQ(Resize().right, 300);
    mPlatform->SetEmbedded(false);
    EXPECT_EQ(Resize().right, Locked().right);
}

// While minimised, every activation event carries 0 and the pump marks the application as lost in
// the background. After the restore, the last activation event carries 1 and the flags turn back.
TEST_F(WindowProcTest, MinimisedTheWindowIsLostInTheBackground) {
    Start();
    port::control::InjectMinimise(mWindow);
    std::vector<TPlatformEvent> events = Settle();
    std::vector<TPlatformEvent> activation = OfType(events, kEventActivation);
    ASSERT_FALSE(activation.empty());
    for (const TPlatformEvent& event : activation)
        EXPECT_EQ(event.value, 0);
    EXPECT_TRUE(Pump().lostInBackground);
    EXPECT_FALSE(Pump().appActive);
    EXPECT_FALSE(mPlatform->IsActive());

    port::control::InjectRestore(mWindow);
    events = Settle();
    activation = OfType(events, kEventActivation);
    ASSERT_FALSE(activation.empty());
    EXPECT_EQ(activation.back().value, 1);
    EXPECT_FALSE(Pump().lostInBackground);
    EXPECT_TRUE(Pump().appActive);
    EXPECT_TRUE(mPlatform->IsActive());
}

// A second start's knock reaches the window as a message: minimised, it is restored; behind
// another program's window, it comes to the front and the application is active again.
TEST_F(WindowProcTest, ASecondStartBringsTheWindowToTheFront) {
    Start();
    port::control::ForeignWindowSpec spec;
    spec.title = "another program";
    HWND other = port::control::CreateForeignWindow(spec);
    // The minimised pass runs first, so the covered pass starts from a window the first pass
    // restored and only has to push it behind the other program.
    for (bool minimised : {true, false}) {
        SCOPED_TRACE(minimised ? "minimised" : "covered");
        if (minimised) port::control::InjectMinimise(mWindow);
        SetForegroundWindow(other);
        port::control::RaiseWindow(other);
        Settle();
        ASSERT_NE(GetForegroundWindow(), mWindow);
        EXPECT_EQ(IsIconic(mWindow) != FALSE, minimised);

        // After the posted message the window must not be iconic, must be in the foreground and
        // must be first in the z-order.
        PostMessageA(mWindow, TWin32Platform::kShowForSecondStart, 0, 0);
        Settle();
        EXPECT_FALSE(IsIconic(mWindow));
        EXPECT_EQ(GetForegroundWindow(), mWindow);
        EXPECT_EQ(GetWindow(mWindow, GW_HWNDFIRST), mWindow);
        EXPECT_FALSE(Pump().lostInBackground);
        EXPECT_TRUE(mPlatform->IsActive());
    }
    port::control::DestroyForeignWindow(other);
}

// A window the program moves without drawing a frame: a click right after is measured against
// its new place on the screen.
TEST_F(WindowProcTest, AClickAfterAMoveWithoutARedrawIsMeasuredWhereTheWindowIsNow) {
    // UpdateMousePosition has to answer relative to the window's current client origin. The cursor
    // sits 40,30 inside the client both before and after the move, so the answer must stay 40,30.
    Start();
    TDXContext* context = MakeDisplay()->GetContext();
    Settle();
    const auto clientOrigin = [this] {
        POINT origin{0, 0};
        ClientToScreen(mWindow, &origin);
        return origin;
    };
    POINT before = clientOrigin();
    SetCursorPos(before.x + 40, before.y + 30);
    EXPECT_EQ(context->UpdateMousePosition().x, 40);
    SetWindowPos(mWindow, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    POINT after = clientOrigin();
    // The window has to have really moved; otherwise the second reading would prove nothing.
    ASSERT_NE(after.x, before.x);
    SetCursorPos(after.x + 40, after.y + 30);
    const POINT position = context->UpdateMousePosition();
    EXPECT_EQ(position.x, 40);
    EXPECT_EQ(position.y, 30);
}

// The threshold lies between x = -10001, which counts as minimised and loses activity, and x =
// -10000, which counts as on screen and is active again.
TEST_F(WindowProcTest, MovedFarOffScreenCountsAsMinimised) {
    Start();
    SetWindowPos(mWindow, nullptr, -10001, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(Pump().lostInBackground);
    EXPECT_FALSE(Pump().appActive);
    SetWindowPos(mWindow, nullptr, -10000, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(Pump().lostInBackground);
    EXPECT_TRUE(Pump().appActive);  // back on screen: active again
}

// A close is reported once as an event, the window is not destroyed, and closeRequested is left
// false.
TEST_F(WindowProcTest, CloseIsReportedAndTheWindowStays) {
    Start();
    port::control::InjectClose(mWindow);
    std::vector<TPlatformEvent> events = Settle();
    EXPECT_EQ(OfType(events, kEventClose).size(), 1u);
    EXPECT_TRUE(IsWindow(mWindow));
    EXPECT_FALSE(Pump().closeRequested);
}

// The system's end of the run is a close of value 1, which the game answers without asking; a
// window close waiting beside it is the same one event. An end called off (wParam FALSE) is
// nothing.
TEST_F(WindowProcTest, TheSessionsEndIsReportedAsACloseOfValueOne) {
    Start();
    // An end of session that is called off produces no close event.
    SendMessageA(mWindow, WM_ENDSESSION, FALSE, 0);
    EXPECT_TRUE(OfType(Settle(), kEventClose).empty());

    // An end of session gives exactly one close of value 1, leaves the window in place and stops
    // the movie once.
    port::control::InjectEndSession();
    std::vector<TPlatformEvent> closes = OfType(Settle(), kEventClose);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].value, 1);
    EXPECT_TRUE(IsWindow(mWindow));
    EXPECT_EQ(gSystem.movieStops, 1);

    // This stands in for a window close already waiting. The end of session still gives a single
    // close of value 1, and it clears both request flags.
    Pump().closeRequested = true;
    port::control::InjectEndSession();
    closes = OfType(Settle(), kEventClose);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].value, 1);
    EXPECT_FALSE(Pump().closeRequested);
    EXPECT_FALSE(Pump().endSessionRequested);

    // The window's own close keeps value 0.
    port::control::InjectClose(mWindow);
    closes = OfType(Settle(), kEventClose);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].value, 0);
}

// A posted WM_USER produces no pump event but stores its wParam as the "windowmessage" state
// value. The sent WM_USER messages and WM_ERASEBKGND answer 1, while WM_TIMER answers 0.
TEST_F(WindowProcTest, HostMessages) {
    Start();
    PostMessageA(mWindow, WM_USER, 42, 0);
    EXPECT_EQ(Turn().type, kEventNothing);
    using Values = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(gSystem.stateInts, (Values{{"windowmessage", 42}}));
    EXPECT_EQ(SendMessageA(mWindow, WM_USER, 1, 0), 1);
    EXPECT_EQ(SendMessageA(mWindow, WM_USER + 100, 0, 0), 1);
    EXPECT_EQ(SendMessageA(mWindow, WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(SendMessageA(mWindow, WM_TIMER, 1, 0), 0);
}

// Started with a host window as the last argument, the window hands a sent WM_USER + 2 on to the
// host as a sent message with the same wParam and lParam.
TEST_F(WindowProcTest, PassedOnToTheHostParent) {
    HWND host = port::control::CreateForeignWindow({});
    Start("", false, true, host);
    ASSERT_EQ(mPlatform->GetHostParent(), host);
    // The host's record is cleared, so only messages from after the start are searched.
    port::control::ClearForeignMessages(host);
    EXPECT_EQ(SendMessageA(mWindow, WM_USER + 2, 5, 6), 1);
    std::vector<port::control::RecordedMessage> seen = port::control::ForeignMessages(host);
    bool passed = false;
    for (const auto& message : seen) {
        if (message.message == WM_USER + 2 && message.wParam == 5 && message.lParam == 6 &&
            message.sent) {
            passed = true;
        }
    }
    EXPECT_TRUE(passed);
}

// Slot 0 of the window data is set to 0 and its old value kept. With the slot empty, size,
// activation and paint messages must leave the platform and pump flags as they were. The old value
// is put back at the end for the fixture's teardown.
TEST_F(WindowProcTest, WithoutTheApplicationObjectInItsDataTheDefaultAnswers) {
    Start();
    LONG_PTR application = SetWindowLongA(mWindow, 0, 0);
    SendMessageA(mWindow, WM_SIZE, SIZE_MINIMIZED, 0);
    SendMessageA(mWindow, WM_ACTIVATEAPP, 0, 0);
    SendMessageA(mWindow, WM_PAINT, 0, 0);
    EXPECT_TRUE(mPlatform->IsActive());
    EXPECT_FALSE(Pump().activationPending);
    EXPECT_TRUE(Pump().appActive);
    EXPECT_FALSE(Pump().paintPending);
    SetWindowLongA(mWindow, 0, application);
}

// In full screen, SetActive with both flags false still tells the sound manager but leaves the
// platform active. Only OnActivateApp(false) deactivates it and marks it lost in the background;
// OnActivateApp(true) brings the sound back.
TEST_F(WindowProcTest, ActivationInFullScreenUnlessForced) {
    Start();
    mApp->CreateSoundManager();
    TSoundManager* sound = mApp->GetSoundManager();
    TPlatformData* display = MakeDisplay();
    Settle();
    display->GetRecord()->mFullscreen.store(true);
    TWin32Platform::SetActive(mWindow, false, false);
    EXPECT_FALSE(sound->IsActive());  // the sound is told all the same
    EXPECT_TRUE(mPlatform->IsActive());
    EXPECT_FALSE(Pump().activationPending);

    TWin32Platform::OnActivateApp(mWindow, false);
    EXPECT_FALSE(mPlatform->IsActive());
    EXPECT_TRUE(Pump().lostInBackground);  // full screen: deactivated means lost
    EXPECT_TRUE(Pump().appActivationChanged);
    TWin32Platform::OnActivateApp(mWindow, true);
    EXPECT_TRUE(sound->IsActive());
    EXPECT_FALSE(Pump().lostInBackground);
}

TEST_F(WindowProcTest, TheDisplaySetsTheCursorInTheClientArea) {
    Start();
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    // The cursor is cleared before each message, so GetCursor afterwards shows only what the
    // handler set.
    auto setCursor = [&](LRESULT hit) {
        SetCursor(nullptr);
        return SendMessageA(mWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(mWindow),
                            MAKELPARAM(static_cast<int>(hit), WM_MOUSEMOVE));
    };
    // No display: the default puts up the class cursor.
    setCursor(HTCLIENT);
    EXPECT_EQ(GetCursor(), arrow);
    // The display's software cursor: no Windows cursor over the client area.
    MakeDisplay();
    SetCursor(arrow);
    // With a display, WM_SETCURSOR over the client area answers 1 and leaves no system cursor,
    // even though the arrow was set just before.
    EXPECT_EQ(SendMessageA(mWindow, WM_SETCURSOR, reinterpret_cast<WPARAM>(mWindow),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              1);
    EXPECT_EQ(GetCursor(), nullptr);
    // Elsewhere the default.
    setCursor(HTCAPTION);
    EXPECT_EQ(GetCursor(), arrow);
}

// While active, a display change leaves the desktop size alone. Once inactive, the new 1280 x 1024
// is read into the context.
TEST_F(WindowProcTest, DesktopMetricsAreReadAgainWhileInactive) {
    Start();
    TPlatformData* display = MakeDisplay();
    TDXContext* context = display->GetContext();
    port::control::InjectDisplayChange(800, 600, 32);
    Settle();
    EXPECT_NE(context->GetDesktopWidth(), 800);  // active: the display set-up handles it
    mPlatform->SetActive(false);
    port::control::InjectDisplayChange(1280, 1024, 32);
    Settle();
    EXPECT_EQ(context->GetDesktopWidth(), 1280);
    EXPECT_EQ(context->GetDesktopHeight(), 1024);
}

TEST_F(WindowProcTest, TheSystemMenuPopupGreysSize) {
    Start();
    HMENU menu = GetSystemMenu(mWindow, FALSE);
    ASSERT_NE(menu, nullptr);
    GetSystemMenu(mWindow, TRUE);  // the items back as they were
    // The popup's initialisation answers 0.
    EXPECT_EQ(SendMessageA(mWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0), 0);
    MENUITEMINFOA item{};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_STATE;
    // FALSE looks the item up by its command, SC_SIZE, rather than by its position.
    ASSERT_TRUE(GetMenuItemInfoA(menu, static_cast<UINT>(SC_SIZE), FALSE, &item));
    EXPECT_EQ(item.fState & MFS_GRAYED, MFS_GRAYED);
}

// Records what reaches the window procedure, then hands it on.
std::vector<UINT> gSeen;
// This holds the procedure that Recording replaced and hands every message on to. It must be set
// before Recording sees any message.
WNDPROC gOriginal = nullptr;
LRESULT Recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    gSeen.push_back(message);
    return gOriginal(window, message, wParam, lParam);
}

// In an embedded window the right button still reaches the pump as down and up events, but
// WM_RBUTTONDOWN and WM_RBUTTONUP never reach the window procedure. The left button is still
// dispatched.
TEST_F(WindowProcTest, EmbeddedRightButtonsReachThePumpOnly) {
    HWND host = port::control::CreateForeignWindow({});
    Start("", false, true, host);
    gSeen.clear();
    gOriginal = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(mWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recording)));
    // The cursor is moved into the client first so the buttons land on the window. gSeen is
    // cleared again afterwards, so only the button messages are checked.
    port::control::InjectMouseMoveClient(mWindow, 40, 30);
    Settle();
    gSeen.clear();
    port::control::InjectButton(port::MouseButton::Right, true);
    port::control::InjectButton(port::MouseButton::Right, false);
    std::vector<TPlatformEvent> buttons = OfType(Settle(), kEventButton);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].value, kButtonRightDown);
    EXPECT_EQ(buttons[1].value, kButtonRightUp);
    for (UINT message : gSeen) {
        EXPECT_NE(message, WM_RBUTTONDOWN);
        EXPECT_NE(message, WM_RBUTTONUP);
    }
    // The left button is dispatched as always.
    port::control::InjectButton(port::MouseButton::Left, true);
    Settle();
    EXPECT_NE(std::find(gSeen.begin(), gSeen.end(), WM_LBUTTONDOWN), gSeen.end());
    // The original procedure is put back, so nothing calls Recording after this test.
    SetWindowLongPtrA(mWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gOriginal));
}

// WM_MOUSEACTIVATE leaves focusClick unset while the window is embedded and sets it once the
// window is not embedded.
TEST_F(WindowProcTest, EmbeddedWindowsTakeNoFocusClick) {
    HWND host = port::control::CreateForeignWindow({});
    Start("", false, true, host);
    SendMessageA(mWindow, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(host),
                 MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_FALSE(Pump().focusClick);
    mPlatform->SetEmbedded(false);
    SendMessageA(mWindow, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(host),
                 MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_TRUE(Pump().focusClick);
}

TEST_F(WindowProcTest, DestroyingTheWindowQuits) {
    Start();
    // With the platform told it does not own the window's host, destroying the window yields a
    // quit event.
    mPlatform->SetOwnWindowHost(false);
    DestroyWindow(mWindow);
    std::vector<TPlatformEvent> events = Settle();
    EXPECT_FALSE(OfType(events, kEventQuit).empty());
}

}  // namespace
