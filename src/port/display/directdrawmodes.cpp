// The DirectDraw object's device side: caps, the device identifier, display modes (listed,
// set, put back and read) with the monitor frequency, and the vertical blank.
#include <cstdio>
#include <cstring>

#include "port/display/backend.h"
#include "port/display/cooperation.h"
#include "port/display/directdraw.h"
#include "port/display/pixelstore.h"
#include "port/failinjection.h"
#include "port/window/desktop.h"
#include "port/window/events.h"
#include "port/window/windowpos.h"

namespace port::display {
namespace {

// A display mode as EnumDisplayModes and GetDisplayMode describe it. The caps name no surface
// type: surfaces made from the description are plain ones.
DDSURFACEDESC2 DescribeMode(int width, int height, int bitsPerPixel, int refreshRate) {
    // The memset zeroes every field first, so any field that dwFlags does not name reads as zero.
    // That includes ddsCaps, which is what makes the description name no surface type.
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags =
        DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT | DDSD_REFRESHRATE;
    desc.dwWidth = static_cast<DWORD>(width);
    desc.dwHeight = static_cast<DWORD>(height);
    desc.dwRefreshRate = static_cast<DWORD>(refreshRate);
    raster::TPixelFormat format = DesktopFormat(bitsPerPixel);
    if (format != raster::TPixelFormat::Unknown) {
        desc.ddpfPixelFormat = DescribeFormat(format);
        // StoreBytes with a height of 1 gives one aligned row. For example, 100 pixels at 32 bits
        // is 400 bytes, which rounds up to a pitch of 448.
        desc.lPitch = static_cast<LONG>(StoreBytes(width, 1, format));
    } else {
        // A palettised desktop: its depth only.
        desc.ddpfPixelFormat.dwSize = sizeof desc.ddpfPixelFormat;
        desc.ddpfPixelFormat.dwRGBBitCount = static_cast<DWORD>(bitsPerPixel);
        // This is the same row rounding that StoreBytes does, using the depth alone. For example,
        // 100 pixels at 8 bits is 100 bytes, which gives a pitch of 128. A width of 640 at 8 bits
        // stays 640.
        desc.lPitch =
            (width * bitsPerPixel / 8 + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    }
    return desc;
}

// A null filter takes every mode. Otherwise a field is compared only when the filter's dwFlags
// names it, and the pixel format is compared by its bit count only. A filter with just DDSD_WIDTH
// set to 640 matches every 640-wide mode at any depth and rate.
bool Matches(const DDSURFACEDESC2* filter, const control::DisplayModeSpec& mode) {
    if (filter == nullptr) return true;
    DWORD fields = filter->dwFlags;
    return (!(fields & DDSD_WIDTH) || filter->dwWidth == static_cast<DWORD>(mode.width)) &&
           (!(fields & DDSD_HEIGHT) || filter->dwHeight == static_cast<DWORD>(mode.height)) &&
           (!(fields & DDSD_PIXELFORMAT) ||
            filter->ddpfPixelFormat.dwRGBBitCount == static_cast<DWORD>(mode.bitsPerPixel)) &&
           (!(fields & DDSD_REFRESHRATE) ||
            filter->dwRefreshRate == static_cast<DWORD>(mode.refreshRate));
}

// snprintf cuts a longer text to fit and always ends it with a NUL, so at most
// MAX_DDDEVICEID_STRING - 1 characters are kept.
void CopyText(char (&to)[MAX_DDDEVICEID_STRING], const std::string& from) {
    std::snprintf(to, sizeof to, "%s", from.c_str());
}

// A budget above 4 GiB is reported as 0xFFFFFFFF. A plain cast would wrap instead: 6 GiB would
// read as 2 GiB.
DWORD Clamp32(uint64_t bytes) {
    return bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(bytes);
}

}  // namespace

HRESULT DirectDraw::GetCaps(DDCAPS* driverCaps, DDCAPS* emulationCaps) {
    return TracedCall("GetCaps", {{"object", mId}}, [&] {
        // At least one structure must be given, and each one given must carry its own size. Both
        // are checked before either is written, so a bad call leaves both untouched.
        if ((driverCaps == nullptr && emulationCaps == nullptr) ||
            (driverCaps != nullptr && driverCaps->dwSize != sizeof *driverCaps) ||
            (emulationCaps != nullptr && emulationCaps->dwSize != sizeof *emulationCaps)) {
            return DDERR_INVALIDPARAMS;
        }
        if (driverCaps != nullptr) {
            std::memset(driverCaps, 0, sizeof *driverCaps);
            driverCaps->dwSize = sizeof *driverCaps;
            // The source colour key for blits is the only cap that can be set. Every other caps
            // field stays zero from the memset.
            driverCaps->dwCKeyCaps = mAdapter->spec.sourceColourKey ? DDCKEYCAPS_SRCBLT : 0;
            driverCaps->dwVidMemTotal = Clamp32(mAdapter->budget->Total());
            driverCaps->dwVidMemFree = Clamp32(mAdapter->budget->Free());
        }
        if (emulationCaps != nullptr) {
            // The emulation layer has no video memory.
            std::memset(emulationCaps, 0, sizeof *emulationCaps);
            emulationCaps->dwSize = sizeof *emulationCaps;
        }
        return DD_OK;
    });
}

HRESULT DirectDraw::GetDeviceIdentifier(DDDEVICEIDENTIFIER2* identifier, DWORD flags) {
    return TracedCall("GetDeviceIdentifier", {{"object", mId}, {"flags", flags, true}}, [&] {
        // Only flags of 0 are taken. The memset leaves the unused bytes of the strings, and every
        // field not set below, as zero.
        if (identifier == nullptr || flags != 0) return DDERR_INVALIDPARAMS;
        const control::AdapterSpec& spec = mAdapter->spec;
        std::memset(identifier, 0, sizeof *identifier);
        CopyText(identifier->szDriver, spec.driver);
        CopyText(identifier->szDescription, spec.description);
        identifier->dwDriverVersionHighPart = spec.driverVersionHigh;
        identifier->dwDriverVersionLowPart = spec.driverVersionLow;
        identifier->dwVendorId = spec.vendorId;
        identifier->dwDeviceId = spec.deviceId;
        identifier->dwSubSysId = spec.subSysId;
        identifier->dwRevision = spec.revision;
        identifier->guidDeviceIdentifier = spec.identifier;
        return DD_OK;
    });
}

HRESULT DirectDraw::EnumDisplayModes(DWORD flags, DDSURFACEDESC2* filter, void* context,
                                     LPDDENUMMODESCALLBACK2 callback) {
    return TracedCall("EnumDisplayModes", {{"object", mId}, {"flags", flags, true}}, [&] {
        // Modes are offered in the adapter's list order. A callback return of DDENUMRET_CANCEL
        // stops the walk, and any other return goes on. The result is DD_OK even when nothing
        // matched or the walk was cancelled.
        if (callback == nullptr || flags != 0 ||
            (filter != nullptr && filter->dwSize != sizeof *filter)) {
            return DDERR_INVALIDPARAMS;
        }
        for (const control::DisplayModeSpec& mode : mAdapter->modes) {
            if (!Matches(filter, mode)) continue;
            // Each call gets a fresh description: the callback may change it.
            DDSURFACEDESC2 desc =
                DescribeMode(mode.width, mode.height, mode.bitsPerPixel, mode.refreshRate);
            if (callback(&desc, context) == DDENUMRET_CANCEL) break;
        }
        return DD_OK;
    });
}

HRESULT DirectDraw::SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel, DWORD refreshRate,
                                   DWORD flags) {
    return TracedCall(
        "SetDisplayMode",
        {{"object", mId},
         {"width", width},
         {"height", height},
         {"bits", bitsPerPixel},
         {"refresh", refreshRate}},
        [&] { return DoSetDisplayMode(width, height, bitsPerPixel, refreshRate, flags); });
}

HRESULT DirectDraw::DoSetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel,
                                     DWORD refreshRate, DWORD flags) {
    if (flags != 0) return DDERR_INVALIDPARAMS;
    // Only an object that holds the exclusive level may change the mode.
    if (ExclusiveStatus(mId) != DD_OK) return DDERR_NOEXCLUSIVEMODE;
    const control::DisplayModeSpec* chosen = nullptr;
    // The first listed mode that fits is chosen. A refresh rate of 0 accepts any rate: asking for
    // 640x480x16 at 0, with 60 Hz listed before 75 Hz, gives 60 Hz.
    for (const control::DisplayModeSpec& mode : mAdapter->modes) {
        if (static_cast<DWORD>(mode.width) == width && static_cast<DWORD>(mode.height) == height &&
            static_cast<DWORD>(mode.bitsPerPixel) == bitsPerPixel &&
            (refreshRate == 0 || static_cast<DWORD>(mode.refreshRate) == refreshRate)) {
            chosen = &mode;
            break;
        }
    }
    if (chosen == nullptr) return DDERR_INVALIDMODE;
    HWND window = nullptr;
    {
        // The window is copied under the mutex, because SetCooperativeLevel may change it from
        // another thread. The copy is used after the lock is released.
        std::lock_guard<std::mutex> lock(mMutex);
        window = mWindow;
    }
    // The desktop the hold started from, and its window's place, come back at its end.
    KeptDesktop kept{CurrentDesktopMode(), window};
    // The mode in force before this change is captured before the change is delivered. When
    // GetWindowRect fails, for example for a null window, placed is false.
    kept.placed = GetWindowRect(window, &kept.place) != FALSE;
    KeepDesktop(mId, kept);
    // The chosen mode's own values are delivered, not the requested ones, so a requested rate of 0
    // becomes the listed rate.
    DeliverRefreshRate(chosen->refreshRate);
    DeliverDisplayChange(chosen->width, chosen->height, chosen->bitsPerPixel);
    // The window is stretched over the new mode only when its former place was read, so that place
    // can be put back later.
    if (kept.placed) CoverTheMode(window, chosen->width, chosen->height);
    return DD_OK;
}

HRESULT DirectDraw::RestoreDisplayMode() {
    return TracedCall("RestoreDisplayMode", {{"object", mId}}, [&] {
        // Something is put back only when a desktop was kept for this object's id. Otherwise the
        // call does nothing and still returns DD_OK.
        if (std::optional<KeptDesktop> kept = TakeKeptDesktop(mId)) PutBackDesktop(*kept);
        return DD_OK;
    });
}

HRESULT DirectDraw::GetDisplayMode(DDSURFACEDESC2* desc) {
    return TracedCall("GetDisplayMode", {{"object", mId}}, [&] {
        // The current desktop mode is reported, whichever object set it. The whole caller
        // structure is overwritten, and DescribeMode sets dwSize to the same size.
        if (desc == nullptr || desc->dwSize != sizeof *desc) return DDERR_INVALIDPARAMS;
        DesktopMode mode = CurrentDesktopMode();
        *desc = DescribeMode(mode.width, mode.height, mode.bitsPerPixel, mode.refreshRate);
        return DD_OK;
    });
}

HRESULT DirectDraw::GetMonitorFrequency(DWORD* hertz) {
    return TracedCall("GetMonitorFrequency", {{"object", mId}}, [&] {
        if (hertz == nullptr) return DDERR_INVALIDPARAMS;
        *hertz = static_cast<DWORD>(CurrentDesktopMode().refreshRate);
        return DD_OK;
    });
}

HRESULT DirectDraw::WaitForVerticalBlank(DWORD flags, HANDLE event) {
    return TracedCall("WaitForVerticalBlank", {{"object", mId}, {"flags", flags, true}}, [&] {
        // Only a blocking wait for the start of the blank is taken, with no event. The backend
        // performs the wait.
        if (flags != DDWAITVB_BLOCKBEGIN || event != nullptr) return DDERR_INVALIDPARAMS;
        Backend().WaitForVerticalBlank();
        return DD_OK;
    });
}

HRESULT DirectDraw::FlipToGDISurface() {
    // The desktop is always what a window shows; nothing to bring to the front.
    return TracedCall("FlipToGDISurface", {{"object", mId}}, [] { return DD_OK; });
}

}  // namespace port::display
