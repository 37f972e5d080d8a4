// The DirectDraw object: creation and enumeration of devices, cooperative levels, surface
// creation with video-memory placement, and restoring lost surfaces. Display modes, caps and the
// device identifier are in directdrawmodes.cpp.
#include "port/display/directdraw.h"

#include "port/display/clipper.h"
#include "port/display/cooperation.h"
#include "port/display/displaystate.h"
#include "port/display/flipchain.h"
#include "port/display/surface.h"
#include "port/failinjection.h"
#include "port/window/desktop.h"
#include "port/window/events.h"
#include "port/window/watch.h"
#include "port/window/window.h"
#include "port/window/windowpos.h"

// Identifiers of our own.
const IID IID_IDirectDraw7 = {
    0x8F0E6A10, 0x0002, 0x4D55, {0x9A, 0x1E, 0x55, 0x4D, 0x42, 0x52, 0x41, 0x02}};
const IID IID_IDirectDrawSurface7 = {
    0x8F0E6A10, 0x0003, 0x4D55, {0x9A, 0x1E, 0x55, 0x4D, 0x42, 0x52, 0x41, 0x03}};
const IID IID_IDirectDrawClipper = {
    0x8F0E6A10, 0x0004, 0x4D55, {0x9A, 0x1E, 0x55, 0x4D, 0x42, 0x52, 0x41, 0x04}};

namespace port::display {
namespace {

// After DDSCL_FPUPRESERVE is removed, exactly this pair counts as the exclusive level.
constexpr DWORD kFullScreen = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;

// What the window model tells: an exclusive display whose window left the foreground loses its
// surfaces; a display mode change loses every surface and puts the normal-level objects into the
// wrong mode.
void OnForeground(HWND foreground) {
    // ForegroundChanged gives the id of the holder that just lost focus; 0 means none, and nothing
    // is lost.
    if (uint32_t lostFocus = ForegroundChanged(foreground)) LoseSurfaces(lostFocus);
}

void OnDisplayMode() {
    DisplayModeChanged();
    LoseSurfaces(0);
}

void WatchTheWindows() {
    static std::once_flag once;
    // The watchers are registered once per process, by whichever DirectDraw is made first; later
    // objects share them.
    std::call_once(once, [] {
        WatchForeground(&OnForeground);
        WatchDisplayMode(&OnDisplayMode);
    });
}

bool IsTopLevel(HWND window) {
    // The window must exist and lack WS_CHILD; a null handle fails.
    return window != nullptr && IsWindow(window) &&
           (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD) == 0;
}

}  // namespace

void CoverTheMode(HWND window, int width, int height) {
    // Moves the window to the origin at the mode's size, keeping its z-order and leaving
    // activation alone.
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PutBackDesktop(const KeptDesktop& desktop) {
    // Sends the kept mode's refresh rate and display change first, then returns the window to its
    // kept place.
    DeliverRefreshRate(desktop.mode.refreshRate);
    DeliverDisplayChange(desktop.mode.width, desktop.mode.height, desktop.mode.bitsPerPixel);
    // A window minimised meanwhile keeps the place it comes back to.
    if (desktop.placed && IsWindow(desktop.window) && !IsIconic(desktop.window)) {
        const RECT& place = desktop.place;
        SetWindowPos(desktop.window, nullptr, place.left, place.top, place.right - place.left,
                     place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

DirectDraw::DirectDraw(std::shared_ptr<const Adapter> adapter)
    : mId(NextObjectId()), mAdapter(std::move(adapter)) {
    WatchTheWindows();
    // Registers mId so the cooperation calls can find this object; the destructor's
    // RemoveCooperator undoes this.
    AddCooperator(mId);
}

DirectDraw::~DirectDraw() {
    // When this object still held exclusive mode, the kept desktop is put back after the
    // cooperation mutex is released.
    if (std::optional<KeptDesktop> kept = RemoveCooperator(mId)) PutBackDesktop(*kept);
}

HRESULT DirectDraw::QueryInterface(const IID& iid, void** object) {
    ClearOut(object);
    return TracedCall("IDirectDraw7::QueryInterface", {{"object", mId}}, [&] {
        // IID_IDirect3D7 makes a new Direct3D object; every other iid goes to QueryOwn with
        // IID_IDirectDraw7.
        if (object != nullptr && IsEqualGUID(iid, IID_IDirect3D7)) {
            return CreateDirect3D(this, object);
        }
        return QueryOwn(IID_IDirectDraw7, iid, object);
    });
}

HRESULT DirectDraw::SetCooperativeLevel(HWND window, DWORD flags) {
    return TracedCall("SetCooperativeLevel", {{"object", mId}, {"flags", flags, true}},
                      [&] { return DoSetCooperativeLevel(window, flags); });
}

HRESULT DirectDraw::DoSetCooperativeLevel(HWND window, DWORD flags) {
    // DDSCL_FPUPRESERVE is ignored. What remains must be exactly full-screen exclusive or exactly
    // normal, so DDSCL_EXCLUSIVE alone is rejected.
    DWORD level = flags & ~DDSCL_FPUPRESERVE;
    if (level == kFullScreen) {
        // Exclusive mode belongs to a top-level window.
        if (!IsTopLevel(window)) return DDERR_INVALIDPARAMS;
        HRESULT result = SetExclusive(mId, window);
        // On failure mWindow keeps its earlier value.
        if (result != DD_OK) return result;
    } else if (level == DDSCL_NORMAL) {
        if (window != nullptr && !IsWindow(window)) return DDERR_INVALIDPARAMS;
        // Going from exclusive to normal puts back the desktop the hold kept.
        if (std::optional<KeptDesktop> kept = SetNormal(mId, window)) PutBackDesktop(*kept);
    } else {
        return DDERR_INVALIDPARAMS;
    }
    // mWindow is guarded by mMutex, under which CreatePrimary and CreateFlipChain read it for
    // SetPlayerWindow.
    std::lock_guard<std::mutex> lock(mMutex);
    mWindow = window;
    return DD_OK;
}

HRESULT DirectDraw::TestCooperativeLevel() {
    return TracedCall("TestCooperativeLevel", {{"object", mId}},
                      [&] { return CooperationStatus(mId); });
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC2* desc, IDirectDrawSurface7** surface,
                                  IUnknown* outer) {
    ClearOut(surface);
    // A description with the wrong dwSize is not read for the trace, which then shows zeros; it is
    // still passed on to DoCreateSurface.
    bool described = desc != nullptr && desc->dwSize == sizeof *desc;
    const DDPIXELFORMAT* format =
        described && (desc->dwFlags & DDSD_PIXELFORMAT) ? &desc->ddpfPixelFormat : nullptr;
    return TracedCall(
        "CreateSurface",
        {{"object", mId},
         {"caps", described ? desc->ddsCaps.dwCaps : 0, true},
         {"width", described ? desc->dwWidth : 0},
         {"height", described ? desc->dwHeight : 0},
         {"bits", format != nullptr ? format->dwRGBBitCount : 0},
         {"alpha", format != nullptr && (format->dwFlags & DDPF_ALPHAPIXELS) ? 1 : 0}},
        [&] {
            if (surface == nullptr) return DDERR_INVALIDPARAMS;
            *surface = nullptr;
            // Aggregation is refused.
            if (outer != nullptr || desc == nullptr) return DDERR_INVALIDPARAMS;
            return DoCreateSurface(desc, surface);
        });
}

HRESULT DirectDraw::DoCreateSurface(const DDSURFACEDESC2* desc, IDirectDrawSurface7** out) {
    DesktopMode mode = CurrentDesktopMode();
    SurfaceShape shape;
    // The shape is read against the current desktop mode's format and size.
    HRESULT result =
        ReadShape(*desc, DesktopFormat(mode.bitsPerPixel), mode.width, mode.height, &shape);
    if (result != DD_OK) return result;
    // A flip request wins over a plain primary request.
    if (shape.caps & DDSCAPS_FLIP) return CreateFlipChain(shape, out);
    if (shape.caps & DDSCAPS_PRIMARYSURFACE) return CreatePrimary(shape, out);

    // Video memory when asked, or when nothing is asked and it fits; else system memory.
    VideoBudget& budget = *mAdapter->budget;
    uint64_t bytes = StoreBytes(shape.width, shape.height, shape.pixels);
    bool video = false;
    // An explicit video-memory request fails when the budget is short. With no memory asked, the
    // surface falls back to system memory, and the place chosen is written into its caps.
    if (shape.caps & DDSCAPS_VIDEOMEMORY) {
        if (!budget.Take(bytes)) return DDERR_OUTOFVIDEOMEMORY;
        video = true;
    } else if ((shape.caps & DDSCAPS_SYSTEMMEMORY) == 0) {
        video = budget.Take(bytes);
        shape.caps |= video ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY;
    }
    std::shared_ptr<PixelStore> store = MakeStore(shape.width, shape.height, shape.pixels);
    if (store == nullptr) {
        // The bytes taken above go back to the budget when the store cannot be made.
        if (video) budget.Give(bytes);
        return E_OUTOFMEMORY;
    }
    *out = video ? new Surface(mId, shape, std::move(store), mAdapter->budget, bytes)
                 : new Surface(mId, shape, std::move(store));
    return DD_OK;
}

HRESULT DirectDraw::CreatePrimary(const SurfaceShape& asked, IDirectDrawSurface7** out) {
    // The windowed primary is the desktop's memory, outside the budget.
    SurfaceShape shape = asked;
    // With neither memory bit asked, the primary is tagged as video memory, though nothing is
    // taken from the budget.
    if ((shape.caps & (DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY)) == 0) {
        shape.caps |= DDSCAPS_VIDEOMEMORY;
    }
    std::lock_guard<std::mutex> lock(mMutex);
    // One primary per object at a time.
    if (mPrimaryId != 0 && IsLiveSurface(mPrimaryId)) return DDERR_INVALIDPARAMS;
    std::shared_ptr<PixelStore> store = DesktopStore();
    if (store == nullptr) return DDERR_INVALIDPIXELFORMAT;
    auto* primary = new Surface(mId, shape, std::move(store));
    mPrimaryId = primary->Id();
    // SetPlayerWindow gets the window from the last SetCooperativeLevel.
    SetPlayerWindow(mWindow);
    *out = primary;
    return DD_OK;
}

HRESULT DirectDraw::CreateFlipChain(const SurfaceShape& asked, IDirectDrawSurface7** out) {
    // Full screen only: the chain has the mode's size and format, both buffers in video memory.
    HRESULT status = ExclusiveStatus(mId);
    if (status != DD_OK) return status;
    std::lock_guard<std::mutex> lock(mMutex);
    if (mPrimaryId != 0 && IsLiveSurface(mPrimaryId)) return DDERR_INVALIDPARAMS;
    VideoBudget& budget = *mAdapter->budget;
    // Both buffers are charged as one amount, held by the front surface.
    uint64_t bytes = 2 * StoreBytes(asked.width, asked.height, asked.pixels);
    if (!budget.Take(bytes)) return DDERR_OUTOFVIDEOMEMORY;
    std::shared_ptr<PixelStore> front = MakeStore(asked.width, asked.height, asked.pixels);
    std::shared_ptr<PixelStore> back = MakeStore(asked.width, asked.height, asked.pixels);
    if (front == nullptr || back == nullptr) {
        budget.Give(bytes);
        return E_OUTOFMEMORY;
    }
    auto chain = std::make_shared<FlipChain>(std::move(front), std::move(back));
    // common drops PRIMARYSURFACE, so only the front buffer gets it back; both buffers get
    // VIDEOMEMORY.
    DWORD common = (asked.caps & ~DDSCAPS_PRIMARYSURFACE) | DDSCAPS_VIDEOMEMORY;
    SurfaceShape frontShape = asked;
    frontShape.caps = common | DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER | DDSCAPS_VISIBLE;
    SurfaceShape backShape = asked;
    backShape.caps = common | DDSCAPS_BACKBUFFER;
    // The front surface gets the budget and the whole charge; the back surface gets neither.
    auto* primary = new Surface(mId, frontShape, chain, true, mAdapter->budget, bytes);
    primary->AttachBackBuffer(new Surface(mId, backShape, chain, false));
    mPrimaryId = primary->Id();
    SetPlayerWindow(mWindow);
    // The chain is registered as the full-screen chain.
    SetFullScreenChain(chain);
    *out = primary;
    return DD_OK;
}

HRESULT DirectDraw::CreateClipper(DWORD flags, IDirectDrawClipper** clipper, IUnknown* outer) {
    ClearOut(clipper);
    return TracedCall("CreateClipper", {{"object", mId}, {"flags", flags, true}}, [&] {
        if (clipper == nullptr) return DDERR_INVALIDPARAMS;
        *clipper = nullptr;
        // Flags must be 0, and aggregation is refused.
        if (flags != 0 || outer != nullptr) return DDERR_INVALIDPARAMS;
        *clipper = new Clipper();
        return DD_OK;
    });
}

HRESULT DirectDraw::RestoreAllSurfaces() {
    return TracedCall("RestoreAllSurfaces", {{"object", mId}}, [&] { return DoRestoreAll(); });
}

HRESULT DirectDraw::DoRestoreAll() {
    // The cooperation status is checked first, then the answer the control plane set.
    HRESULT status = CooperationStatus(mId);
    if (status != DD_OK) return status;
    HRESULT answer = RestoreAllAnswer();
    if (answer != DD_OK) return answer;
    HRESULT result = DD_OK;
    ForEachSurface([&](Surface& surface) {
        // Only this object's lost surfaces are restored.
        if (surface.OwnerId() != mId || !surface.Lost()) return;
        // A back buffer kept past its chain stays lost; the others must come back.
        if (!surface.Resident()) return;
        HRESULT restored = surface.RestoreMemory();
        // The first failure is kept, but the remaining surfaces are still tried.
        if (result == DD_OK) result = restored;
    });
    return result;
}

}  // namespace port::display

HRESULT DirectDrawCreateEx(GUID* device, void** object, const IID& iid, IUnknown* outer) {
    port::ClearOut(object);
    // The trace records only whether the default device was asked for.
    return port::TracedCall("DirectDrawCreateEx", {{"default", device == nullptr ? 1 : 0}}, [&] {
        if (object == nullptr) return DDERR_INVALIDPARAMS;
        *object = nullptr;
        if (!IsEqualGUID(iid, IID_IDirectDraw7) || outer != nullptr) return DDERR_INVALIDPARAMS;
        std::shared_ptr<const port::display::Adapter> adapter = port::display::FindAdapter(device);
        // With no adapter found, the call fails with invalid parameters.
        if (adapter == nullptr) return DDERR_INVALIDPARAMS;
        *object = static_cast<IDirectDraw7*>(new port::display::DirectDraw(std::move(adapter)));
        return DD_OK;
    });
}

HRESULT DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA callback, void* context, DWORD flags) {
    return port::TracedCall("DirectDrawEnumerateExA", {{"flags", flags, true}}, [&] {
        constexpr DWORD kKnown = DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES;
        if (callback == nullptr || (flags & ~kKnown) != 0) return DDERR_INVALIDPARAMS;
        auto adapters = port::display::Adapters();
        // The callback gets copies: it may keep or change what it is shown.
        auto show = [&](const port::display::Adapter& adapter, bool withGuid) {
            GUID guid = adapter.spec.guid;
            std::string description = adapter.spec.description;
            std::string driver = adapter.spec.driver;
            return callback(withGuid ? &guid : nullptr, description.data(), driver.data(), context,
                            nullptr) != FALSE;
        };
        // The first adapter is always offered first with a null GUID; a FALSE from the callback
        // ends the listing there.
        if (!show(*adapters.front(), false)) return DD_OK;
        for (const auto& adapter : adapters) {
            // Only adapters with hasGuid are offered again with their GUID, the first one included
            // when it has one.
            if (adapter->spec.hasGuid && !show(*adapter, true)) break;
        }
        return DD_OK;
    });
}
