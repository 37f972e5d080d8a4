/*
 * Runs smoke checks of the ported DirectDraw and window layer on an Xvfb screen through SDL. It
 * draws a test scene, grabs X windows or the root window, and compares sampled pixels with the
 * scene's probes. RunDisplayChecks opens one WindowedDisplay and hands it to the checks in a fixed
 * order: modes and refresh, windowed drawing, focus, control-plane loss, a blit from a worker
 * thread, off-screen placement, and last full screen. Full screen closes the windowed surfaces and
 * keeps only the DirectDraw object. Each check reports through Expect, pumps the program's
 * messages while it waits for the X server, and puts the window back where later checks expect it.
 * The cursor check runs after the DirectDraw object is released, because it uses only the window
 * calls.
 */
#include "displaychecks.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "port/display/bitmap.h"
#include "port/display/control.h"
#include "port/display/ddraw.h"
#include "port/window/cursor.h"
#include "port/window/input.h"
#include "port/window/messages.h"
#include "port/window/metrics.h"
#include "port/window/sdl/sdlbackend.h"
#include "port/window/windowpos.h"
#include "smokeexpect.h"
#include "smokescene.h"
#include "smokewindow.h"

namespace smoke {
namespace {

using testing_support::ArgbImage;
using testing_support::XSession;
using testing_support::XWindowId;

// The Xvfb screen of the tests, and the full-screen mode shown on it.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr int kModeWidth = 800;
constexpr int kModeHeight = 600;
// 800 x 600 scaled to fit 1280 x 720: 960 x 720, bars of 160 left and right.
constexpr int kScaledLeft = 160;
constexpr int kScaledWidth = 960;

// Builds a zeroed descriptor with dwSize set, as DirectDraw requires. fields names which members
// are valid and caps gives the requested capabilities.
DDSURFACEDESC2 Desc(DWORD fields, DWORD caps) {
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = fields;
    desc.ddsCaps.dwCaps = caps;
    return desc;
}

RECT ClientOnScreen(HWND window) {
    // The size is the fixed kClientWidth x kClientHeight, not read from the window. The rectangle
    // is the blit destination on the primary, which spans the whole desktop.
    POINT origin = ClientOrigin(window);
    return RECT{origin.x, origin.y, origin.x + kClientWidth, origin.y + kClientHeight};
}

std::string Hex(uint32_t value) {
    char text[16];
    // Only the low 24 bits are printed, so alpha is dropped: 0xFF102030 gives "102030". Callers
    // that want the alpha byte join two calls.
    std::snprintf(text, sizeof text, "%06X", value & 0xFFFFFF);
    return text;
}

// Where the scene shows in an image: at (left, top), scaled to width x height.
struct Placed {
    int left;
    int top;
    int width;
    int height;
};

// The probes of the scene that fall inside the image, checked; "" when all match, else the first
// that does not. *count gets how many were checked.
std::string SceneMismatch(const ArgbImage& image, const Placed& at, int* count = nullptr) {
    int checked = 0;
    for (const Probe& probe : SceneProbes()) {
        // Probe coordinates are scaled by the placed size and offset by its corner. With
        // Placed{160, 0, 960, 720}, a probe at x = 0.5 lands at 160 + 480 = 640.
        int x = at.left + static_cast<int>(probe.x * at.width);
        int y = at.top + static_cast<int>(probe.y * at.height);
        // Probes outside the grab are skipped, so a window partly off the screen is judged only by
        // its visible part.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        ++checked;
        uint32_t pixel = image.At(x, y);
        if (!Matches(probe, pixel)) {
            if (count != nullptr) *count = checked;
            return std::string(probe.what) + " at (" + std::to_string(x) + ", " +
                   std::to_string(y) + ") is " + Hex(pixel);
        }
    }
    if (count != nullptr) *count = checked;
    // With nothing checked the answer is not empty, so a grab that misses the scene entirely never
    // counts as a match.
    return checked == 0 ? "no probe on the image" : "";
}

// Pumps until the grab of a window shows the scene (at most kWait); the last grab in *image,
// the mismatch (or "") answered.
std::string WaitForScene(XSession& x, XWindowId window, const Placed& at, ArgbImage* image) {
    std::string why;
    // Each poll takes a fresh grab. why keeps the last mismatch, so a timeout still explains what
    // was seen.
    PumpUntil(
        [&] {
            *image = x.Grab(window);
            why = SceneMismatch(*image, at);
            return why.empty();
        },
        kWait);
    return why;
}

void WritePng(const ArgbImage& image, const char* path) {
    Expect(testing_support::WriteArgbPng(image, path),
           std::string("the grab is written to ") + path);
}

bool Black(uint32_t pixel) {
    // Only the RGB bytes are compared; the alpha of a grab does not matter.
    return (pixel & 0xFFFFFF) == 0;
}

// The windowed display: the desktop as primary, clipped to the window, and a back buffer of the
// client area's size that the scene is drawn into and blitted from.
struct WindowedDisplay {
    IDirectDraw7* draw = nullptr;
    IDirectDrawSurface7* front = nullptr;
    IDirectDrawSurface7* back = nullptr;
    SmokeScene scene;

    // Sets the cooperative level first and the surfaces after it. On a failure part way, the
    // objects made so far stay in the fields, and CloseSurfaces and the caller's Release clean
    // them up.
    bool Open(HWND window) {
        if (DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&draw), IID_IDirectDraw7,
                               nullptr) != DD_OK ||
            draw->SetCooperativeLevel(window, DDSCL_NORMAL) != DD_OK) {
            return false;
        }
        DDSURFACEDESC2 desc = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
        if (draw->CreateSurface(&desc, &front, nullptr) != DD_OK) return false;
        IDirectDrawClipper* clipper = nullptr;
        // A clipper bound to the window limits blits on the desktop-wide primary to the window's
        // visible area.
        if (draw->CreateClipper(0, &clipper, nullptr) != DD_OK) return false;
        bool clipped = clipper->SetHWnd(0, window) == DD_OK && front->SetClipper(clipper) == DD_OK;
        // The local reference is dropped whether or not attaching worked; once attached, the
        // surface holds the clipper.
        clipper->Release();
        if (!clipped) return false;
        // The back buffer carries DDSCAPS_3DDEVICE so the scene's Direct3D device can render into
        // it.
        desc = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                    DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_VIDEOMEMORY);
        desc.dwWidth = kClientWidth;
        desc.dwHeight = kClientHeight;
        if (draw->CreateSurface(&desc, &back, nullptr) != DD_OK) return false;
        return scene.Open(draw, back, kClientWidth, kClientHeight);
    }

    // Draws the scene and blits it onto the window's client area.
    bool Show(HWND window) {
        RECT onScreen = ClientOnScreen(window);
        // The back buffer and the destination both measure kClientWidth x kClientHeight, so the
        // blit copies one to one without scaling. The scene must draw before the blit, or the old
        // frame is copied.
        return scene.Draw() && front->Blt(&onScreen, back, nullptr, DDBLT_WAIT, nullptr) == DD_OK;
    }

    // The surfaces go; the DirectDraw object stays.
    void CloseSurfaces() {
        // The scene renders into back, so it closes before the surfaces go. Each pointer is
        // null-checked because Open may have failed before creating it.
        scene.Close();
        if (back != nullptr) back->Release();
        if (front != nullptr) front->Release();
        back = nullptr;
        front = nullptr;
    }
};

void CheckWindowed(XSession& x, HWND window, XWindowId gameWindow, WindowedDisplay& display) {
    Expect(display.Show(window), "the scene is drawn by the device and blitted onto the primary");
    ArgbImage grab;
    // The grab is of the game's own X window, so the scene sits at (0, 0) at the client's size.
    std::string why = WaitForScene(x, gameWindow, Placed{0, 0, kClientWidth, kClientHeight}, &grab);
    Expect(why.empty(),
           "the X server shows the scene in the window: background, Gouraud triangle, textured "
           "quad with alpha " +
               why);
    WritePng(grab, "sdl_smoke_window.png");
    // Xvfb has no graphics card: OpenGL there is drawn by the processor, and presenting through
    // it costs several times what SDL's own software renderer costs for the same picture.
    SDL_RendererInfo info{};
    // The renderer is read from the backend's current SDL window. If no renderer is found,
    // info.name stays null and the message reports "none".
    SDL_Renderer* renderer = SDL_GetRenderer(port::sdl::CurrentWindow());
    const bool known = renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0;
    Expect(known && info.name != nullptr && std::strcmp(info.name, "software") == 0,
           std::string("the window draws with SDL's software renderer under Xvfb (it has ") +
               (info.name != nullptr ? info.name : "none") + ")");
    // Xvfb offers no direct rendering (DRI3, DRI2): the choice is made without making an
    // OpenGL renderer, so no OpenGL library is in the process.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    std::string openGl;
    // Any mapped line that contains "/libGL" or "/libEGL" counts, so libGLX and similar names
    // match too. The last such line found is the one reported.
    while (std::getline(maps, line)) {
        if (line.find("/libGL") != std::string::npos || line.find("/libEGL") != std::string::npos)
            openGl = line.substr(line.rfind('/') + 1);
    }
    Expect(openGl.empty(), "under Xvfb no OpenGL library is loaded to choose the renderer (" +
                               (openGl.empty() ? std::string("none") : openGl) + ")");
}

void CheckWindowedFocus(XSession& x, HWND window, XWindowId gameWindow, WindowedDisplay& display) {
    POINT origin = ClientOrigin(window);
    // A second X window is placed right of the client area, 20 pixels past its edge, so taking
    // focus does not cover the scene.
    XWindowId other =
        x.MakeWindow(origin.x + kClientWidth + 20, origin.y + 300, 100, 100, 0x996633);
    // from marks where WaitFor starts looking, so only messages after the focus change count.
    size_t from = Mark();
    x.Focus(other);
    bool away = WaitFor(from, WM_ACTIVATEAPP, 0);
    // Windowed at the normal level, focus loss must leave both surfaces and the cooperative level
    // intact. Compare the full-screen case, where they are lost.
    Expect(away && display.front->IsLost() == DD_OK && display.back->IsLost() == DD_OK &&
               display.draw->TestCooperativeLevel() == DD_OK,
           "windowed, the focus to another X window loses nothing");
    from = Mark();
    x.Focus(gameWindow);
    Expect(WaitFor(from, WM_ACTIVATEAPP, 1), "the focus back: WM_ACTIVATEAPP(1)");
}

void CheckControlPlaneLoss(XSession& x, HWND window, XWindowId gameWindow,
                           WindowedDisplay& display) {
    // Marks every surface lost at once, outside any focus or mode change.
    port::control::LoseAllSurfaces();
    Expect(display.front->IsLost() == DDERR_SURFACELOST,
           "the control plane's lose-all: IsLost answers DDERR_SURFACELOST");
    // A window of another program passes over and goes: the window shows again, and keeps the
    // frame it had.
    POINT origin = ClientOrigin(window);
    // The cover overlaps the client area at (200, 150). After 30 ms of pumping it is moved to the
    // far bottom-right corner, so only 40 x 40 of it stays on the screen, instead of being
    // destroyed.
    XWindowId cover = x.MakeWindow(origin.x + 200, origin.y + 150, 300, 200, 0xFFFFFF);
    PumpFor(30);
    x.Move(cover, kScreenWidth - 40, kScreenHeight - 40);
    x.Focus(gameWindow);
    // The part the cover left is drawn again at the program's next look at its events.
    ArgbImage grab;
    std::string why;
    // The surfaces are still lost here, so the uncovered part must come back from the window's
    // last frame without a new blit.
    PumpUntil(
        [&] {
            grab = x.Grab(gameWindow);
            why = SceneMismatch(grab, Placed{0, 0, kClientWidth, kClientHeight});
            return why.empty();
        },
        kWait);
    Expect(why.empty(), "while lost, the window keeps its last frame " + why);
    // Restore must come before Show; a blit onto a lost primary would fail.
    Expect(display.draw->RestoreAllSurfaces() == DD_OK && display.front->IsLost() == DD_OK &&
               display.Show(window),
           "RestoreAllSurfaces, then the scene drawn and blitted again");
    why = WaitForScene(x, gameWindow, Placed{0, 0, kClientWidth, kClientHeight}, &grab);
    Expect(why.empty(), "restored and redrawn, the window shows the scene " + why);
}

void CheckWorkerBlit(XSession& x, HWND window, XWindowId gameWindow, WindowedDisplay& display) {
    POINT origin = ClientOrigin(window);
    // The fill sits at (20, 400)–(120, 460) in the client. Its centre, ((20 + 120) / 2, (400 +
    // 460) / 2) = (70, 430), is the pixel checked below.
    RECT fill{origin.x + 20, origin.y + 400, origin.x + 120, origin.y + 460};
    // The grab waits on blitted, so it never reads the window before the worker's Blt has
    // returned.
    std::atomic<bool> blitted{false};
    // The worker writes result and the main thread reads it only after join, which orders the
    // write before the read.
    HRESULT result = E_FAIL;
    std::thread worker([&] {
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = 0x00FF00FF;
        result = display.front->Blt(&fill, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
        blitted = true;
    });
    // The main thread only takes its messages.
    ArgbImage grab;
    bool shown = PumpUntil(
        [&] {
            if (!blitted) return false;
            grab = x.Grab(gameWindow);
            // The expected pixel is the fill colour 0x00FF00FF with an opaque alpha byte added by
            // the grab.
            return grab.width > 70 && grab.height > 430 && grab.At(70, 430) == 0xFFFF00FF;
        },
        kWait);
    worker.join();
    Expect(result == DD_OK && shown,
           "a second thread blits onto the front buffer while the main thread only takes its "
           "messages: the window shows the blit");
    // Redraws the scene over the magenta fill so later checks start from a clean window.
    display.Show(window);
}

void CheckOffScreen(XSession& x, HWND window, XWindowId gameWindow, WindowedDisplay& display) {
    POINT before = ClientOrigin(window);
    constexpr int kLeft = -200;
    constexpr int kTop = 150;
    // The X window is moved directly, not through the window model. The model must follow the X
    // server's new position.
    x.Move(gameWindow, kLeft, kTop);
    bool followed = PumpUntil(
        [&] {
            POINT now = ClientOrigin(window);
            return now.x == kLeft && now.y == kTop;
        },
        kWait);
    // The program paints its new place, as after WM_MOVE.
    bool shown = followed && display.Show(window);
    ArgbImage grab;
    std::string why =
        WaitForScene(x, x.Root(), Placed{kLeft, kTop, kClientWidth, kClientHeight}, &grab);
    Expect(shown && why.empty(),
           "moved to (-200, 150), partly off the screen: the visible part shows the scene " + why);
    WritePng(grab, "sdl_smoke_offscreen.png");
    // The window goes back to its earlier origin, and the model must follow before the next check.
    x.Move(gameWindow, before.x, before.y);
    PumpUntil(
        [&] {
            POINT now = ClientOrigin(window);
            return now.x == before.x && now.y == before.y;
        },
        kWait);
    display.Show(window);
}

// The displayed mode's WM_DISPLAYCHANGE since from: bits 32, the given size.
bool DisplayChanged(size_t from, int width, int height) {
    // Find answers a negative index when no message is left, which ends the loop. Every
    // WM_DISPLAYCHANGE after from is examined, not just the first.
    for (long i = Find(from, WM_DISPLAYCHANGE); i >= 0; i = Find(i + 1, WM_DISPLAYCHANGE)) {
        // wParam is the bit depth and lParam packs the width low and the height high, so 800 x 600
        // matches MAKELPARAM(800, 600).
        if (At(i).wParam == 32 && At(i).lParam == MAKELPARAM(width, height)) return true;
    }
    return false;
}

bool Covers(XSession& x, XWindowId window, int left, int top, int width, int height) {
    int gotLeft = 0, gotTop = 0, gotWidth = 0, gotHeight = 0;
    // A failed Geometry query counts as not covering, whatever sizes were requested.
    return x.Geometry(window, &gotLeft, &gotTop, &gotWidth, &gotHeight) && gotLeft == left &&
           gotTop == top && gotWidth == width && gotHeight == height;
}

// Whether the X window is where the window model has the window's client area.
bool XAgrees(XSession& x, HWND window, XWindowId gameWindow) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin = ClientOrigin(window);
    // GetClientRect gives an origin of (0, 0), so right and bottom are the client's width and
    // height.
    return Covers(x, gameWindow, origin.x, origin.y, client.right, client.bottom);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The primary monitor's area as the window model reports it.
RECT PrimaryMonitor() {
    POINT corner{0, 0};
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // MONITOR_DEFAULTTOPRIMARY makes the corner point resolve to the primary even if no monitor
    // contains it.
    GetMonitorInfoA(MonitorFromPoint(corner, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

// A left click at a point of the screen, and the press the window got (-1: none).
long ClickAt(XSession& x, int screenX, int screenY) {
    x.MovePointer(screenX, screenY);
    // The 30 ms pump lets the motion reach the window before the press, so the press lands at the
    // new point.
    PumpFor(30);
    size_t from = Mark();
    x.Click();
    // Waiting for the release makes sure the press that precedes it is already recorded. The
    // answer is the index of the first press since the mark.
    WaitFor(from, WM_LBUTTONUP);
    return Find(from, WM_LBUTTONDOWN);
}

void CheckFullScreen(XSession& x, HWND window, XWindowId gameWindow, WindowedDisplay& display) {
    IDirectDraw7* draw = display.draw;
    // Only draw is kept. The windowed primary and back buffer are released before the exclusive
    // level and the flip chain are set up.
    display.CloseSurfaces();
    // The windowed client origin is saved to check where RestoreDisplayMode puts the window back.
    POINT origin = ClientOrigin(window);
    size_t from = Mark();
    bool exclusive =
        draw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) == DD_OK &&
        draw->SetDisplayMode(kModeWidth, kModeHeight, 32, 0, 0) == DD_OK;
    PumpUntil([&] { return DisplayChanged(from, kModeWidth, kModeHeight); }, kWait);
    Expect(exclusive && DisplayChanged(from, kModeWidth, kModeHeight),
           "exclusive level and 800 x 600 x 32: WM_DISPLAYCHANGE (32, 800 x 600)");
    // A complex flipping primary with one back buffer. The back buffer is fetched with
    // GetAttachedSurface and the scene renders into it.
    DDSURFACEDESC2 desc =
        Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
             DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE);
    desc.dwBackBufferCount = 1;
    IDirectDrawSurface7* front = nullptr;
    IDirectDrawSurface7* back = nullptr;
    DDSCAPS2 backCaps{};
    backCaps.dwCaps = DDSCAPS_BACKBUFFER;
    SmokeScene scene;
    bool made = draw->CreateSurface(&desc, &front, nullptr) == DD_OK &&
                front->GetAttachedSurface(&backCaps, &back) == DD_OK &&
                scene.Open(draw, back, kModeWidth, kModeHeight);
    bool flipped = made && scene.Draw() && front->Flip(nullptr, DDFLIP_WAIT) == DD_OK;
    Expect(flipped,
           "the flip chain and device made, the scene drawn and flipped " + scene.WhyNot());
    // Without a flip chain the rest cannot run, so the mode and the level are undone here and the
    // check ends.
    if (!made) {
        if (back != nullptr) back->Release();
        if (front != nullptr) front->Release();
        draw->RestoreDisplayMode();
        draw->SetCooperativeLevel(window, DDSCL_NORMAL);
        return;
    }

    // On the X server the window fills the real 1280 x 720 screen, while in the model it covers
    // only the 800 x 600 mode. The mode is scaled on the X side.
    bool covers =
        PumpUntil([&] { return Covers(x, gameWindow, 0, 0, kScreenWidth, kScreenHeight); }, kWait);
    Expect(covers, "the full-screen window covers the whole screen (0, 0, 1280 x 720)");
    RECT covering{};
    GetWindowRect(window, &covering);
    const RECT mode{0, 0, kModeWidth, kModeHeight};
    Expect(SameRect(covering, mode) && SameRect(PrimaryMonitor(), mode),
           "in the model the window covers the mode at (0, 0), the monitor has the mode's size");
    const Placed scaled{kScaledLeft, 0, kScaledWidth, kScreenHeight};
    ArgbImage grab;
    std::string why = WaitForScene(x, x.Root(), scaled, &grab);
    Expect(why.empty(), "the scene shows scaled to 960 x 720 at x = 160 " + why);
    bool bars = grab.width == kScreenWidth && grab.height == kScreenHeight;
    // Every ninth row is sampled. Columns 0 and 159 (left bar) and 1120 and 1279 (right bar) must
    // be black, and the scene's edge columns 160 and 1119 must not be.
    for (int y = 0; bars && y < kScreenHeight; y += 9) {
        for (int x0 : {0, kScaledLeft - 1, kScaledLeft + kScaledWidth, kScreenWidth - 1})
            bars = bars && Black(grab.At(x0, y));
        bars = bars && !Black(grab.At(kScaledLeft, y)) &&
               !Black(grab.At(kScaledLeft + kScaledWidth - 1, y));
    }
    Expect(bars, "black bars of 160 pixels left and right, the scene between them");
    WritePng(grab, "sdl_smoke_fullscreen.png");

    // The pointer, mapped from the screen into the mode and back.
    POINT shown = ClientOrigin(window);
    // The screen centre (640, 360) maps to ((640 − 160) / 1.2, 360 / 1.2) = (400, 300) in the
    // mode. lParam is in client coordinates, so the client origin shown is subtracted.
    long press = ClickAt(x, kScreenWidth / 2, kScreenHeight / 2);
    POINT cursor{};
    GetCursorPos(&cursor);
    Expect(
        press >= 0 &&
            At(press).lParam == MAKELPARAM(kModeWidth / 2 - shown.x, kModeHeight / 2 - shown.y) &&
            cursor.x == kModeWidth / 2 && cursor.y == kModeHeight / 2,
        "a click at the screen's centre arrives at (400, 300) of the mode");
    // Near the mode's corners, far outside the window's size before full screen (below its
    // caption): the mode's (20, 580) shows at (184, 696), its (780, 40) at (1096, 48).
    press = ClickAt(x, kScaledLeft + 24, 696);
    long corner = ClickAt(x, kScaledLeft + 936, 48);
    Expect(press >= 0 && At(press).lParam == MAKELPARAM(20 - shown.x, 580 - shown.y) &&
               corner >= 0 && At(corner).lParam == MAKELPARAM(780 - shown.x, 40 - shown.y),
           "clicks near the mode's corners reach the window, at (20, 580) and (780, 40)");
    // The reverse mapping: the X pointer should land at (160 + 200 × 1.2, 150 × 1.2) = (400, 180),
    // while GetCursorPos keeps reporting mode coordinates.
    SetCursorPos(200, 150);
    int pointerX = 0, pointerY = 0;
    PumpUntil(
        [&] {
            x.PointerPosition(&pointerX, &pointerY);
            return pointerX == kScaledLeft + 240 && pointerY == 180;
        },
        kWait);
    GetCursorPos(&cursor);
    Expect(pointerX == kScaledLeft + 240 && pointerY == 180 && cursor.x == 200 && cursor.y == 150,
           "SetCursorPos(200, 150) puts the X pointer at (400, 180), where the mode's (200, 150) "
           "shows (at (" +
               std::to_string(pointerX) + ", " + std::to_string(pointerY) + "))");

    // Focus loss in full screen. Xvfb has no window manager to minimise the window: the request
    // to one is what shows.
    XWindowId other = x.MakeWindow(40, 40, 120, 90, 0x669933);
    // Watching starts before the focus change, so the iconify request sent on losing focus is
    // caught.
    x.WatchWindowManagerRequests();
    from = Mark();
    x.Focus(other);
    bool away = WaitFor(from, WM_ACTIVATEAPP, 0);
    // Unlike the windowed case, losing focus in full screen loses both surfaces and the exclusive
    // level.
    Expect(away && front->IsLost() == DDERR_SURFACELOST && back->IsLost() == DDERR_SURFACELOST &&
               draw->TestCooperativeLevel() == DDERR_NOEXCLUSIVEMODE,
           "full screen, the focus to another X window: WM_ACTIVATEAPP(0), IsLost "
           "DDERR_SURFACELOST, TestCooperativeLevel DDERR_NOEXCLUSIVEMODE");
    bool iconify = PumpUntil([&] { return x.IconifyRequested(gameWindow); }, kWait);
    Expect(iconify, "the full-screen window asks to be minimised");
    from = Mark();
    x.Focus(gameWindow);
    bool back1 = WaitFor(from, WM_ACTIVATEAPP, 1);
    // Focus regains the exclusive level, but the surfaces stay lost until RestoreAllSurfaces is
    // called.
    Expect(back1 && draw->TestCooperativeLevel() == DD_OK && front->IsLost() == DDERR_SURFACELOST,
           "the focus back: TestCooperativeLevel DD_OK, the surfaces still lost");
    Expect(draw->RestoreAllSurfaces() == DD_OK && front->IsLost() == DD_OK &&
               back->IsLost() == DD_OK && scene.Draw() &&
               front->Flip(nullptr, DDFLIP_WAIT) == DD_OK,
           "RestoreAllSurfaces restores them; the scene drawn and flipped again");
    why = WaitForScene(x, x.Root(), scaled, &grab);
    Expect(why.empty(), "the screen shows the scene again " + why);

    from = Mark();
    // Leaving the mode must report the screen's own size, return the window to the saved origin at
    // the client size on both sides, and give the monitor the screen's size again.
    bool restored = draw->RestoreDisplayMode() == DD_OK;
    bool placed = PumpUntil(
        [&] { return Covers(x, gameWindow, origin.x, origin.y, kClientWidth, kClientHeight); },
        kWait);
    Expect(restored && DisplayChanged(from, kScreenWidth, kScreenHeight) && placed &&
               SameRect(ClientOnScreen(window), RECT{origin.x, origin.y, origin.x + kClientWidth,
                                                     origin.y + kClientHeight}) &&
               SameRect(PrimaryMonitor(), RECT{0, 0, kScreenWidth, kScreenHeight}),
           "RestoreDisplayMode: WM_DISPLAYCHANGE (32, 1280 x 720), the window back at its size "
           "and place in the model and on the X server, the monitor the screen again");
    // The program reads the pointer again once the window is back: waited for, then a moment
    // more in which a stray motion of the full screen would still move it.
    PumpUntil(
        [&] {
            GetCursorPos(&cursor);
            x.PointerPosition(&pointerX, &pointerY);
            return cursor.x == pointerX && cursor.y == pointerY;
        },
        kWait);
    PumpFor(50);
    GetCursorPos(&cursor);
    x.PointerPosition(&pointerX, &pointerY);
    Expect(cursor.x == pointerX && cursor.y == pointerY,
           "the pointer is where the X server has it, (" + std::to_string(pointerX) + ", " +
               std::to_string(pointerY) + "), not moved by SDL's motions of the full screen (at (" +
               std::to_string(cursor.x) + ", " + std::to_string(cursor.y) + "))");
    // The scene closes before the flip chain it renders into. Releasing front frees the chain;
    // back is released for the reference GetAttachedSurface returned.
    scene.Close();
    back->Release();
    front->Release();

    // Full screen again, left through the normal level, and the window placed by the program
    // before the backend has looked at the events (as Alt+Enter does: the window fitted to the
    // new display, then centred): the X window ends where the model has it, and stays there.
    RECT first{};
    // The window's rectangle before this part is kept, and the window is put back there at the
    // end.
    GetWindowRect(window, &first);
    bool again =
        draw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) == DD_OK &&
        draw->SetDisplayMode(kModeWidth, kModeHeight, 32, 0, 0) == DD_OK &&
        PumpUntil([&] { return Covers(x, gameWindow, 0, 0, kScreenWidth, kScreenHeight); }, kWait);
    bool normal = draw->SetCooperativeLevel(window, DDSCL_NORMAL) == DD_OK;
    RECT outer{};
    GetWindowRect(window, &outer);
    // The resize (40 wider, 30 taller) and the move to (150, 70) happen with no pumping between
    // them or after leaving full screen. The backend sees them only at its next look at events.
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 40,
                 outer.bottom - outer.top + 30, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(window, nullptr, 150, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT wanted{};
    GetWindowRect(window, &wanted);
    bool agree = PumpUntil([&] { return XAgrees(x, window, gameWindow); }, kWait);
    // The 200 ms pump after agreement catches a late event from the full-screen period moving the
    // window again.
    PumpFor(200);
    RECT after{};
    GetWindowRect(window, &after);
    Expect(again && normal && agree && XAgrees(x, window, gameWindow) && SameRect(after, wanted),
           "full screen left at the normal level and the window sized and moved at once: the X "
           "window and the model agree on its place and size (window at (150, 70))");

    // Full screen left while the window is minimised: it takes its place when restored.
    again =
        draw->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) == DD_OK &&
        draw->SetDisplayMode(kModeWidth, kModeHeight, 32, 0, 0) == DD_OK &&
        PumpUntil([&] { return Covers(x, gameWindow, 0, 0, kScreenWidth, kScreenHeight); }, kWait);
    // Minimised before the level drops, so the backend has to place the window once SW_RESTORE
    // shows it.
    ShowWindow(window, SW_MINIMIZE);
    normal = draw->SetCooperativeLevel(window, DDSCL_NORMAL) == DD_OK;
    PumpFor(50);
    ShowWindow(window, SW_RESTORE);
    agree = PumpUntil([&] { return XAgrees(x, window, gameWindow); }, kWait);
    Expect(again && normal && agree,
           "full screen left while minimised, then restored: the X window and the model agree");

    SetWindowPos(window, nullptr, first.left, first.top, first.right - first.left,
                 first.bottom - first.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Expect(PumpUntil([&] { return XAgrees(x, window, gameWindow); }, kWait),
           "the window back at its first place");
}

HRESULT CollectMode(DDSURFACEDESC2* desc, void* context) {
    // Each mode becomes width x height x bits, e.g. "800x600x32". DDENUMRET_OK keeps the
    // enumeration going.
    static_cast<std::vector<std::string>*>(context)->push_back(
        std::to_string(desc->dwWidth) + "x" + std::to_string(desc->dwHeight) + "x" +
        std::to_string(desc->ddpfPixelFormat.dwRGBBitCount));
    return DDENUMRET_OK;
}

// The modes of the real 1280 x 720 screen, its refresh rate and its vertical blank.
void CheckModesAndRefresh(IDirectDraw7* draw) {
    std::vector<std::string> modes;
    draw->EnumDisplayModes(0, nullptr, &modes, &CollectMode);
    std::string listed;
    for (const std::string& mode : modes)
        listed += " " + mode;
    // The list is compared in order, so a change in the enumeration order also fails.
    Expect(modes == std::vector<std::string>{"640x480x16", "640x480x32", "800x600x16", "800x600x32",
                                             "1280x720x16", "1280x720x32"},
           "the modes are the common sizes that fit the screen and the screen's own, at 16 and 32 "
           "bits:" +
               listed);
    DWORD hertz = 0;
    draw->GetMonitorFrequency(&hertz);
    // Each wait ends at the start of a refresh period after it began: three in a row end more
    // than one period apart.
    draw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    auto first = std::chrono::steady_clock::now();
    draw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    draw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    auto apart = std::chrono::steady_clock::now() - first;
    // The guard on hertz only avoids a division by zero; a zero frequency already fails the first
    // term.
    Expect(hertz > 0 && apart >= std::chrono::microseconds(1000000 / (hertz > 0 ? hertz : 1)),
           "GetMonitorFrequency gives " + std::to_string(hertz) +
               " Hz; WaitForVerticalBlank waits for the next refresh period");
}

void CheckCursor(XSession& x, HWND window) {
    constexpr int kSide = 32;
    constexpr int kHotX = 5;
    constexpr int kHotY = 7;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSide;
    // A negative height makes the 32-bit DIB top-down, so row y of image is row y of the cursor.
    info.bmiHeader.biHeight = -kSide;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HBITMAP mask = CreateBitmap(kSide, kSide, 1, 1, nullptr);
    std::vector<uint32_t> image(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x0 = 0; x0 < kSide; ++x0) {
            // Left half red and right half green; rows from 24 down are half-transparent white;
            // the 8 x 8 block where x ≥ 24 and y < 8 is fully transparent.
            uint32_t pixel = x0 < kSide / 2 ? 0xFFFF0000 : 0xFF00C000;  // red | green
            if (y >= 24) pixel = 0x80FFFFFF;                            // half-transparent white
            if (x0 >= 24 && y < 8) pixel = 0;                           // transparent
            image[y * kSide + x0] = pixel;
        }
    }
    if (bits != nullptr) std::memcpy(bits, image.data(), image.size() * 4);
    // fIcon FALSE makes a cursor whose hot spot is (kHotX, kHotY), here (5, 7).
    ICONINFO icon{FALSE, kHotX, kHotY, mask, colour};
    HCURSOR cursor = CreateIconIndirect(&icon);
    POINT origin = ClientOrigin(window);
    // The pointer is put inside the client area so the cursor set next applies to it.
    x.MovePointer(origin.x + 300, origin.y + 200);
    PumpFor(30);
    SetCursor(cursor);
    ArgbImage shown;
    std::string mismatch;
    int hotX = -1, hotY = -1;
    bool same = PumpUntil(
        [&] {
            if (!x.CursorImage(&shown, &hotX, &hotY) || shown.width != kSide ||
                shown.height != kSide || hotX != kHotX || hotY != kHotY) {
                return false;
            }
            // The server keeps the colours premultiplied by the alpha.
            for (size_t i = 0; i < image.size(); ++i) {
                uint32_t a = image[i] >> 24;
                uint32_t expected = a << 24;
                for (int shift : {16, 8, 0})
                    expected |= (((image[i] >> shift) & 0xFF) * a + 127) / 255 << shift;
                if (shown.pixels[i] != expected) {
                    // Hex(p >> 8) gives the top six digits (alpha, red, green) and
                    // Hex(p).substr(4) adds blue, so the message shows all eight ARGB digits.
                    mismatch = "pixel " + std::to_string(i) + " is " + Hex(shown.pixels[i] >> 8) +
                               Hex(shown.pixels[i]).substr(4) + ", not " + Hex(expected >> 8) +
                               Hex(expected).substr(4);
                    return false;
                }
            }
            return true;
        },
        kWait);
    Expect(cursor != nullptr && same,
           "a 32 x 32 cursor from CreateIconIndirect is what the X server shows, image and hot "
           "spot (5, 7) (shown " +
               std::to_string(shown.width) + " x " + std::to_string(shown.height) + ", hot spot (" +
               std::to_string(hotX) + ", " + std::to_string(hotY) + ") " + mismatch + ")");
    // The cursor is taken out of use before it is destroyed.
    SetCursor(nullptr);
    DestroyCursor(cursor);
    DeleteObject(colour);
    DeleteObject(mask);
}

}  // namespace

void RunDisplayChecks(XSession& x, HWND window, XWindowId gameWindow) {
    WindowedDisplay display;
    bool opened = display.Open(window);
    // The scene's own reason is added, so a failure in the device or texture shows which step
    // failed.
    Expect(opened,
           "a windowed DirectDraw display with a clipper, a Direct3D device and a texture " +
               display.scene.WhyNot());
    if (opened) {
        CheckModesAndRefresh(display.draw);
        CheckWindowed(x, window, gameWindow, display);
        CheckWindowedFocus(x, window, gameWindow, display);
        CheckControlPlaneLoss(x, window, gameWindow, display);
        CheckWorkerBlit(x, window, gameWindow, display);
        CheckOffScreen(x, window, gameWindow, display);
        CheckFullScreen(x, window, gameWindow, display);
    }
    // Runs whether or not Open succeeded, releasing whatever part of the display exists; the
    // DirectDraw object is released on its own afterwards.
    display.CloseSurfaces();
    if (display.draw != nullptr) display.draw->Release();
    // Needs only the window and the X session, so it runs even when the display did not open.
    CheckCursor(x, window);
}

}  // namespace smoke
