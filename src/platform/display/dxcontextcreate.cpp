// TDXContext::Create: the display, the choice of the Direct3D device, its z-buffer and the
// device itself, and the report of what was made.
#include <cstring>

#include "foundation/log.h"
#include "platform/display/dxcontext.h"
#include "platform/display/dxerror.h"
#include "platform/display/hexformat.h"
#include "platform/display/mouselock.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "platform/win32platform.h"

namespace {

// Both the maximum texture width and height must reach this value, or Create releases the device
// and fails.
constexpr DWORD kSmallestTextureSide = 1024;

// Null when there is no application or it has no platform.
TWin32Platform* Platform() {
    TPlatform* application = TPlatform::GetInstance();
    return application != nullptr ? application->GetPlatform() : nullptr;
}

// The game runs inside a host window.
bool IsEmbedded() {
    TWin32Platform* platform = Platform();
    return platform != nullptr && platform->GetHostWindow() != nullptr;
}

// The horizontal scale is used for both width and height; 1 without a platform.
float PlatformScale() {
    TWin32Platform* platform = Platform();
    return platform != nullptr ? platform->GetScaleX() : 1.0f;
}

// Turns the display's bits per pixel into the DirectDraw depth flag. Any other depth, such as 15
// or 32, is treated as 32.
DWORD RenderDepthBit(DWORD bitsPerPixel) {
    switch (bitsPerPixel) {
        case 8:
            return DDBD_8;
        case 16:
            return DDBD_16;
        case 24:
            return DDBD_24;
        default:
            return DDBD_32;
    }
}

struct DeviceChoice {
    TDXContext* context;
    DWORD depthBit;
    bool embedded;
};

// A device qualifies when it rasterizes in hardware (or at all, when embedded), renders at the
// display's depth and does RGB Gouraud shading.
HRESULT ConsiderDevice(char*, char*, D3DDEVICEDESC7* desc, void* data) {
    auto* choice = static_cast<DeviceChoice*>(data);
    bool hardware = (desc->dwDevCaps & D3DDEVCAPS_HWRASTERIZATION) != 0;
    bool qualifies = (hardware || choice->embedded) &&
                     (desc->dwDeviceRenderBitDepth & choice->depthBit) != 0 &&
                     (desc->dpcTriCaps.dwShadeCaps & D3DPSHADECAPS_COLORGOURAUDRGB) != 0;
    if (!qualifies) return D3DENUMRET_OK;
    // A later qualifying device replaces an earlier one, unless the earlier one did transform
    // and lighting in hardware too: that one is the best there is.
    choice->context->SetDeviceCapsCopy(*desc, hardware);
    if (hardware && (desc->dwDevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0) {
        // CANCEL ends the enumeration, so no later device can replace this one.
        return D3DENUMRET_CANCEL;
    }
    return D3DENUMRET_OK;
}

HRESULT ConsiderDepthFormat(DDPIXELFORMAT* format, void* data) {
    // Formats with any flag besides DDPF_ZBUFFER, or under 16 bits, are skipped. The first match
    // is stored and ends the enumeration. With no match the format stays zeroed, with only dwSize
    // set.
    if (format->dwFlags != DDPF_ZBUFFER || format->dwZBufferBitDepth < 16) return D3DENUMRET_OK;
    static_cast<TDXContext*>(data)->SetZBufferFormat(*format);
    return D3DENUMRET_CANCEL;
}

bool ContainsText(const char* text, const char* part) {
    return std::strstr(text, part) != nullptr;
}

}  // namespace

bool TDXContext::Create(HWND window, bool fullscreen, int width, int height, int bitsPerPixel,
                        DWORD flags) {
    bool embedded = IsEmbedded();
    if (embedded) {
        // Embedded games are always windowed, and an earlier out-of-video-memory mark does not
        // stop them.
        fullscreen = false;
        mOutOfVideoMemory = false;
    }
    // The mouse mutex is held for the whole creation; failing to take it fails Create.
    TMouseLock lock(mMouseMutex, true);
    if (!lock.Held()) return false;

    // Any earlier device is released before the desktop is read again.
    ReleaseDevice();
    ReadDesktop();
    if (!embedded && !fullscreen && WindowExceedsDesktop(this, width, height)) return false;
    // -1 means no desktop colour limit. At 16 colours or fewer the context is marked palettized
    // and fails. Any other recorded value allows only fullscreen.
    if (mDesktopColours != -1) {
        if (mDesktopColours <= 16) {
            mPalettized = true;
            return false;
        }
        if (!fullscreen) return false;
    }
    // Once a windowed attempt ran out of video memory, only fullscreen attempts go on, unless
    // embedded cleared the mark.
    if (mOutOfVideoMemory && !fullscreen) return false;

    // Width and height go by pointer because the embedded path scales them, and the z-buffer is
    // then made at the scaled size.
    if (!CreateDisplay(window, fullscreen, embedded, &width, &height, bitsPerPixel, flags)) {
        return false;
    }
    if (!ChooseDevice(embedded)) return false;
    if (!CreateDeviceOn(fullscreen, width, height)) return false;

    ResetMouse();
    D3DDEVICEDESC7 caps{};
    // A failed GetCaps is only logged; caps stays zeroed, so the texture size check then fails.
    HRESULT result = mDevice->GetCaps(&caps);
    if (result != D3D_OK) LOG_DX_ERROR(result);
    if (caps.dwMaxTextureWidth < kSmallestTextureSide ||
        caps.dwMaxTextureHeight < kSmallestTextureSide) {
        LogPrintf("TDXContext::Create - context does not support 1024x1024 textures! Failing!");
        ReleaseDevice();
        return false;
    }
    ReportDevice();
    return true;
}

bool TDXContext::CreateDisplay(HWND window, bool fullscreen, bool embedded, int* width, int* height,
                               int bitsPerPixel, DWORD flags) {
    HRESULT result;
    if (fullscreen) {
        result = mDisplay.CreateFullScreenDisplay(window, *width, *height, bitsPerPixel, flags);
    } else {
        if (embedded) {
            float scale = PlatformScale();
            *width = static_cast<int>(static_cast<float>(*width) * scale + 0.5f);
            *height = static_cast<int>(static_cast<float>(*height) * scale + 0.5f);
        }
        result = mDisplay.CreateWindowedDisplay(window, mClipWindow, *width, *height,
                                                mRenderTargetNotInVideoMemory, flags);
        // The mark makes the next non-embedded windowed Create fail early.
        if (result == DDERR_OUTOFVIDEOMEMORY) mOutOfVideoMemory = true;
    }
    if (result != S_OK) {
        LOG_DX_ERROR(result);
        return false;
    }

    mDisplayMode = DDSURFACEDESC2{};
    // DirectDraw requires dwSize to be set on the zeroed description before the call.
    mDisplayMode.dwSize = sizeof mDisplayMode;
    result = mDisplay.GetDirectDraw()->GetDisplayMode(&mDisplayMode);
    if (result != DD_OK) {
        LOG_DX_ERROR(result);
        return false;
    }
    result = mDisplay.GetDirectDraw()->QueryInterface(IID_IDirect3D7,
                                                      reinterpret_cast<void**>(&mDirect3D));
    if (result != DD_OK) {
        mDirect3D = nullptr;
        LOG_DX_ERROR(result);
        return false;
    }
    return true;
}

bool TDXContext::ChooseDevice(bool embedded) {
    mDeviceDesc = D3DDEVICEDESC7{};
    mHardwareDevice = false;
    mDeviceFound = false;
    // The depth flag comes from the current display mode: a 16-bit mode asks devices for DDBD_16.
    DeviceChoice choice{this, RenderDepthBit(mDisplayMode.ddpfPixelFormat.dwRGBBitCount), embedded};
    HRESULT result = mDirect3D->EnumDevices(&ConsiderDevice, &choice);
    if (result != D3D_OK) LOG_DX_ERROR(result);
    // A software device is accepted only when embedded.
    if (!mDeviceFound || (!mHardwareDevice && !embedded)) {
        LogPrintf("TDXContext::Create failed! Could not find a hardware renderer.");
        return false;
    }
    mZBufferFormat = DDPIXELFORMAT{};
    mZBufferFormat.dwSize = sizeof mZBufferFormat;
    result = mDirect3D->EnumZBufferFormats(mDeviceDesc.deviceGUID, &ConsiderDepthFormat, this);
    // A failed z-format enumeration is logged but does not stop creation.
    if (result != D3D_OK) LOG_DX_ERROR(result);
    return true;
}

bool TDXContext::CreateDeviceOn(bool fullscreen, int width, int height) {
    DDSCAPS2 caps{};
    // The z-buffer goes in video memory for a hardware device, in system memory otherwise.
    caps.dwCaps = DDSCAPS_ZBUFFER | (mHardwareDevice ? DDSCAPS_VIDEOMEMORY : DDSCAPS_SYSTEMMEMORY);
    CSurface* zbuffer = nullptr;
    HRESULT result = mDisplay.CreateSurface(&zbuffer, width, height, &mZBufferFormat, &caps);
    if (result != S_OK) {
        if (!fullscreen && result == DDERR_OUTOFVIDEOMEMORY) mOutOfVideoMemory = true;
        LOG_DX_ERROR(result);
        return false;
    }
    // mZBuffer takes ownership of the surface from here on.
    mZBuffer.reset(zbuffer);

    IDirectDrawSurface7* back = mDisplay.GetBackBuffer();
    result = back->AddAttachedSurface(mZBuffer->GetDDrawSurface());
    // A failed attachment is only logged; device creation is still tried.
    if (result != DD_OK) LOG_DX_ERROR(result);

    // The device renders to the display's back buffer.
    result = mDirect3D->CreateDevice(mDeviceDesc.deviceGUID, back, &mDevice);
    if (result != D3D_OK) {
        mDevice = nullptr;
        // Both answers steer the next attempt of the display set-up: a back buffer in video
        // memory, or a desktop taken for 32 bits.
        if (result == D3DERR_TARGETINSYSTEMMEMORY) mRenderTargetNotInVideoMemory = true;
        if (result == D3DERR_DESKTOPCOLOURS) mDesktopColours = 32;
        LOG_DX_ERROR(result);
        return false;
    }
    return true;
}

void TDXContext::ReportDevice() {
    IDirectDraw7* directDraw = mDisplay.GetDirectDraw();
    DDCAPS caps{};
    caps.dwSize = sizeof caps;
    HRESULT result = directDraw->GetCaps(&caps, nullptr);
    if (result != DD_OK) LOG_DX_ERROR(result);
    // Records whether the driver can blit with a source colour key.
    mColourKey = (caps.dwCKeyCaps & DDCKEYCAPS_SRCBLT) != 0;

    DDDEVICEIDENTIFIER2 id{};
    result = directDraw->GetDeviceIdentifier(&id, 0);
    if (result != DD_OK) LOG_DX_ERROR(result);
    uint32_t guid[4];
    static_assert(sizeof guid == sizeof id.guidDeviceIdentifier);
    // The GUID is copied into four words so it can be printed as hex.
    std::memcpy(guid, &id.guidDeviceIdentifier, sizeof guid);
    // The texts are the driver's: the copies are cut to their fields' size, ended for sure.
    id.szDriver[MAX_DDDEVICEID_STRING - 1] = '\0';
    id.szDescription[MAX_DDDEVICEID_STRING - 1] = '\0';
    // Each numeric id is printed both in hex and in decimal.
    str report = str::Format(
        "Device identifier:  \n  Driver: '%s'\n  Description: '%s'\n  Version: %x:%x\n  Vendor "
        "ID: %x (%d)\n  Device ID: %x (%d)\n  SubSys:  : %x (%d)\n  Revision:  %x (%d)\n  "
        "GUID:      %x:%x:%x:%x\n",
        id.szDriver, id.szDescription, id.dwDriverVersionHighPart, id.dwDriverVersionLowPart,
        id.dwVendorId, static_cast<int>(id.dwVendorId), id.dwDeviceId,
        static_cast<int>(id.dwDeviceId), id.dwSubSysId, static_cast<int>(id.dwSubSysId),
        id.dwRevision, static_cast<int>(id.dwRevision), guid[0], guid[1], guid[2], guid[3]);
    LogPrintf("%s", report.c_str());
    mInfo += report;

    // Chips that draw indexed vertices wrongly.
    if (ContainsText(id.szDescription, "Intel") &&
        (ContainsText(id.szDescription, "82810E") || ContainsText(id.szDescription, "82845") ||
         ContainsText(id.szDescription, " 965 "))) {
        // The flag is set in the platform configuration for other code to read.
        TPlatform::SetConfig("brokenindexedverts", "1");
    }

    // Both capability structures are appended as raw hex bytes of their full size.
    mInfo += str::Format("DDCAPS: %s\n", FormatHex(&caps, sizeof caps).c_str());
    mInfo += str::Format("D3DDESC: %s\n", FormatHex(&mDeviceDesc, sizeof mDeviceDesc).c_str());
}
