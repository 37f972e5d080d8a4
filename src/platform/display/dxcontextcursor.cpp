// The software cursor of the DirectX context: its image (pixel runs and three surfaces), drawing
// and erasing it on the front or back buffer, and presenting frames with it. Every operation
// here holds the mouse mutex; the cursor worker draws through DrawMouse while the main thread
// presents, sets the display up again and changes the image.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "foundation/log.h"
#include "platform/display/cursorpixels.h"
#include "platform/display/dxcontext.h"
#include "platform/display/dxerror.h"
#include "platform/display/mouselock.h"
#include "platform/display/mousetexturelistener.h"
#include "platform/display/osversion.h"
#include "platform/platform.h"
#include "platform/texture/texture.h"
#include "platform/win32platform.h"
#include "platform/windowsystemhooks.h"
#include "port/window/cursor.h"

namespace {

// Unforced draws (those from ShouldDrawMouse without force) wait at least this many
// TPlatform::GetTimer units since the last draw.
constexpr DWORD kDrawInterval = 16;
// Returned by DrawMouse when nothing was drawn. As an input position, {-1, -1} means "read the
// current mouse position", which also makes the draw unforced.
constexpr POINT kNoDraw{-1, -1};

// Only one RestoreMouseImage runs at a time in the process.
std::atomic<bool> gRestoringMouseImage{false};

TWin32Platform* CursorPlatform() {
    TPlatform* application = TPlatform::GetInstance();
    return application != nullptr ? application->GetPlatform() : nullptr;
}

// Used for both axes. Falls back to 1 without a platform or when the platform reports zero or a
// negative scale.
float Scale() {
    TWin32Platform* platform = CursorPlatform();
    float scale = platform != nullptr ? platform->GetScaleX() : 1.0f;
    return scale > 0.0f ? scale : 1.0f;
}

// Rounds half up with floor(x + 0.5). Example: 10 at scale 1.25 gives 12.5, which becomes 13. -3
// at scale 1.5 gives -4.5, which becomes -4.
LONG ToScreen(LONG value, float scale) {
    return static_cast<LONG>(std::floor(static_cast<float>(value) * scale + 0.5f));
}

TWindowManager* WindowManager() {
    TWin32Platform* platform = CursorPlatform();
    return platform != nullptr ? platform->GetWindowManager() : nullptr;
}

// Marks the window manager dirty so the whole scene is drawn again. This is the fallback whenever
// the cursor cannot be drawn or erased in place. Does nothing without a window manager.
void RedrawEverything() {
    if (TWindowManager* manager = WindowManager()) windowsystemhooks::MarkDirty(manager);
}

}  // namespace

// True only when a Windows cursor has been built and the display is windowed. Otherwise the cursor
// is drawn in software.
bool TDXContext::UsesWindowsCursor() const {
    return mWindowsCursor != nullptr && mDisplay.IsWindowed();
}

bool TDXContext::AreCursorSurfacesLost() const {
    TMouseLock lock(mMouseMutex, true);
    return mSurfacesLost;
}

bool TDXContext::AreCursorSurfacesUnavailable() const {
    TMouseLock lock(mMouseMutex, true);
    return mSurfacesUnavailable;
}

// Empty while the image size is zero. SetMouseImage clears the size and sets it again only after
// the drawn image is set up, so callers get no texture in between.
std::shared_ptr<TTexture> TDXContext::GetCursorTexture() const {
    TMouseLock lock(mMouseMutex, true);
    if (mSoftwareCursorTexture == nullptr || mImageWidth < 1 || mImageHeight < 1) return {};
    return mSoftwareCursorTexture;
}

// The runs are cleared first, so they stay empty on any failure. A null texture gives empty runs
// and true. The runs are built in the back buffer's pixel format, so they must be built again
// whenever that format may have changed.
bool TDXContext::BuildRuns(TTexture* texture, std::vector<TCursorRun>* runs) {
    runs->clear();
    if (texture == nullptr) return true;
    IDirectDrawSurface7* back = mDisplay.GetBackBuffer();
    if (back == nullptr) return false;
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (back->GetSurfaceDesc(&desc) != DD_OK) return false;
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!texture->Lock(&pixels, &pitch)) return false;
    *runs = BuildCursorRuns(pixels, pitch, texture->GetWidth(), texture->GetHeight(),
                            TCursorPixelFormat::From(desc.ddpfPixelFormat));
    texture->Unlock();
    return true;
}

void TDXContext::DestroyCursorSurfaces() {
    for (CSurface& surface : mCursorSurfaces)
        surface.Destroy();
}

// Each cursor surface gets the image size and the back buffer's format. Slots 0 and 1 are used as
// alternating background saves and slot 2 as the composition. Any failure destroys every surface,
// so either all exist or none do. Without a back buffer or DirectDraw object the result is
// E_POINTER.
HRESULT TDXContext::CreateCursorSurfaces() {
    IDirectDrawSurface7* back = mDisplay.GetBackBuffer();
    IDirectDraw7* directDraw = mDisplay.GetDirectDraw();
    if (back == nullptr || directDraw == nullptr) return E_POINTER;
    DDSURFACEDESC2 backDesc{};
    backDesc.dwSize = sizeof backDesc;
    HRESULT result = back->GetSurfaceDesc(&backDesc);
    if (result != DD_OK) return result;
    for (CSurface& surface : mCursorSurfaces) {
        DDSURFACEDESC2 desc{};
        desc.dwSize = sizeof desc;
        desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        desc.dwWidth = static_cast<DWORD>(mImageWidth);
        desc.dwHeight = static_cast<DWORD>(mImageHeight);
        desc.ddpfPixelFormat = backDesc.ddpfPixelFormat;
        desc.ddsCaps.dwCaps =
            (mDisplayMode.ddsCaps.dwCaps & ~DDSCAPS_3DDEVICE) | DDSCAPS_OFFSCREENPLAIN;
        result = surface.Create(directDraw, &desc);
        if (result != DD_OK) {
            DestroyCursorSurfaces();
            return result;
        }
    }
    return DD_OK;
}

bool TDXContext::SetMouseImage(std::shared_ptr<TTexture> texture, bool hardware, int hotSpotX,
                               int hotSpotY) {
    // Without a device, the caller's reference is dropped and nothing changes.
    if (mDevice == nullptr) {
        texture.reset();
        return false;
    }
    TMouseLock lock(mMouseMutex, true);
    if (!lock.Held()) return false;
    // Embedded, a hardware image is a Windows cursor; elsewhere it is drawn in software.
    if (hardware && TPlatform::GetConfig("activex", "0") == "1") {
        if (!IsWindowsXPOrLater()) return false;
        mHardwareCursorTexture = std::move(texture);
        mHardwareHotSpot = POINT{hotSpotX, hotSpotY};
        return BuildWindowsCursor(mHardwareCursorTexture.get(), mHardwareHotSpot);
    }
    // The old drawing is erased before the runs and size change, while its saved background still
    // matches its rectangle.
    EraseMouse();

    const bool hadSoftware = mSoftwareCursorTexture != nullptr;
    const bool wasAlternate = mUseAlternateRuns;
    const bool hasTexture = texture != nullptr;
    // A hardware image fills the alternate runs and a software image fills the normal runs. A
    // build failure marks the surfaces lost so that Present restores the image later.
    if (!BuildRuns(texture.get(), hardware ? &mAlternateRuns : &mRuns)) {
        mSurfacesLost = true;
        mRecreateSurfaces = true;
    }
    if (hardware) {
        mHardwareCursorTexture = std::move(texture);
        mHardwareHotSpot = POINT{hotSpotX, hotSpotY};
    } else {
        mSoftwareCursorTexture = std::move(texture);
        mSoftwareHotSpot = POINT{hotSpotX, hotSpotY};
    }
    // Setting a hardware image switches drawing to the alternate runs. Removing the hardware image
    // switches back. Software changes leave the choice alone.
    if (hasTexture)
        mUseAlternateRuns = mUseAlternateRuns || hardware;
    else if (hardware)
        mUseAlternateRuns = false;
    mImageWidth = mImageHeight = 0;

    // Without a software texture nothing is set up, even if a hardware texture exists. The size
    // stays zero and nothing is drawn.
    if (mSoftwareCursorTexture == nullptr) return true;
    TPlatform* application = TPlatform::GetInstance();
    if (mListener == nullptr && application != nullptr) {
        mListener = new MouseTextureListener(this);
        application->AddListener(mListener);
    }
    // The image drawn is set up again even when the one just set is the other: the size was
    // cleared above, and leaving it so would leave no cursor at all. Only the drawn image's own
    // change draws at once (below).
    const bool normalBack = hardware && !hasTexture && wasAlternate;
    const bool drawnImageSet = mUseAlternateRuns == hardware || normalBack;
    TTexture* image =
        mUseAlternateRuns ? mHardwareCursorTexture.get() : mSoftwareCursorTexture.get();
    if (image == nullptr) return true;
    POINT hotSpot = mUseAlternateRuns ? mHardwareHotSpot : mSoftwareHotSpot;
    // The offset turns the mouse position into the image's top left. Example: hot spot (4, 2) with
    // the mouse at (100, 50) gives (96, 48).
    mHotSpotOffset = POINT{-hotSpot.x, -hotSpot.y};
    mImageWidth = image->GetWidth();
    mImageHeight = image->GetHeight();
    HRESULT result = CreateCursorSurfaces();
    // When video memory runs out, managed textures are evicted once and creation is retried.
    if (result == DDERR_OUTOFVIDEOMEMORY && mDirect3D != nullptr) {
        mDirect3D->EvictManagedTextures();
        result = CreateCursorSurfaces();
    }
    // Still out of memory: DrawMouse then asks for full redraws instead of drawing.
    // mRecreateSurfaces keeps its value.
    if (result == DDERR_OUTOFVIDEOMEMORY) {
        mSurfacesUnavailable = true;
    } else if (result != DD_OK) {
        LOG_DX_ERROR(result);
        DestroyCursorSurfaces();
        mRecreateSurfaces = true;
        mSurfacesLost = true;
        return false;
    } else {
        mSurfacesUnavailable = false;
        mRecreateSurfaces = false;
    }

    mDisplay.UpdateBounds();
    // An immediate redraw happens only when a cursor of this kind was already shown: for hardware,
    // the alternate runs or a software image; for software, a software image while the normal runs
    // were drawn.
    const bool inUse = hardware ? (wasAlternate || hadSoftware) : (hadSoftware && !wasAlternate);
    if (drawnImageSet && inUse) {
        ResetMouse();
        // The explicit position makes this a forced front-buffer draw.
        DrawMouse(UpdateMousePosition(), false);
    }
    return true;
}

// A forced draw sets mShown even when it then returns false. The desktop test uses unscaled
// coordinates. Example: on a 1920-wide desktop, a 32-wide image at left 1900 reaches 1932, so the
// scene is redrawn and the cursor is not drawn.
bool TDXContext::ShouldDrawMouse(bool forced, const POINT& position) {
    if (!forced) {
        if (!mShown) return false;
        if (TPlatform::GetTimer() - mLastDrawTime < kDrawInterval) return false;
    } else {
        mShown = true;
    }
    const LONG left = position.x + mHotSpotOffset.x;
    const LONG top = position.y + mHotSpotOffset.y;
    if (left < 0 || top < 0 || left + mImageWidth > mDesktopWidth ||
        top + mImageHeight > mDesktopHeight) {
        RedrawEverything();
        return false;
    }
    // From Vista on, forced draws are left out when the display is windowed or hosted.
    if (forced && IsWindowsVistaOrLater()) {
        TWin32Platform* platform = CursorPlatform();
        const bool hosted = platform != nullptr && platform->IsHostedMode();
        if (mDisplay.IsWindowed() || hosted) return false;
    }
    return true;
}

// Copies the background saved by the last draw back over mSavedRect on the target. Only a lost
// surface is recorded; other blit failures are ignored.
void TDXContext::PutBackground(IDirectDrawSurface7* target) {
    IDirectDrawSurface7* save = mCursorSurfaces[mSaveIndex].GetDDrawSurface();
    if (target == nullptr || save == nullptr) return;
    HRESULT result = target->Blt(&mSavedRect, save, &mSavedSource, DDBLT_WAIT, nullptr);
    if (result == DDERR_SURFACELOST) mSurfacesLost = true;
}

// Returns the position drawn, or kNoDraw. A back-buffer draw skips ShouldDrawMouse, so every
// presented frame carries the cursor regardless of the rate limit or mShown.
POINT TDXContext::DrawMouse(POINT position, bool backBuffer) {
    TMouseLock lock(mMouseMutex, true);
    if (!lock.Held()) return kNoDraw;
    TWin32Platform* platform = CursorPlatform();
    if (mSurfacesLost || (platform != nullptr && !platform->IsActive())) return kNoDraw;
    // With a Windows cursor, only the tracked position is refreshed.
    if (UsesWindowsCursor()) {
        UpdateMousePosition();
        return kNoDraw;
    }
    // A hidden cursor is not drawn into frames either.
    if (!mCursorVisible || mImageWidth < 1 || mImageHeight < 1) return kNoDraw;

    const bool explicitPosition = position.x != -1 || position.y != -1;
    if (!explicitPosition) position = UpdateMousePosition();
    if (!backBuffer && !ShouldDrawMouse(explicitPosition, position)) return kNoDraw;
    if (mSurfacesUnavailable || mCursorSurfaces[2].GetDDrawSurface() == nullptr) {
        RedrawEverything();
        return kNoDraw;
    }

    IDirectDrawSurface7* target = backBuffer ? mDisplay.GetBackBuffer() : mDisplay.GetFrontBuffer();
    if (target == nullptr) return kNoDraw;
    // On the back buffer, the earlier drawing is forgotten without putting its background back.
    if (backBuffer) mDrawn = false;
    // On the front buffer, the earlier drawing is first erased from whichever buffer it was drawn
    // on. If that loses the surfaces, drawing stops.
    if (mDrawn) {
        IDirectDrawSurface7* previous =
            mBackBufferSave ? mDisplay.GetBackBuffer() : mDisplay.GetFrontBuffer();
        PutBackground(previous);
        if (mSurfacesLost) return kNoDraw;
        mDrawn = false;
    }

    // The cursor's rectangle on the target and its bounds there.
    const float scale = Scale();
    RECT bounds = mDisplay.GetBounds();
    LONG originX = 0, originY = 0;
    // The front buffer is in screen coordinates, so the display bounds' origin is added. The back
    // buffer starts at 0 and is clipped to the scaled root screen rectangle, or to the display
    // bounds when that rectangle is empty.
    if (!backBuffer) {
        originX = bounds.left;
        originY = bounds.top;
    } else {
        RECT root = windowsystemhooks::GetScreenRect(WindowManager());
        if (root.right > root.left && root.bottom > root.top) {
            bounds = RECT{0, 0, ToScreen(root.right, scale), ToScreen(root.bottom, scale)};
        }
    }
    // The position is scaled but the image size is not. Example: scale 1.5, position (100, 40) and
    // hot spot (4, 4) give left ToScreen(96) = 144 and top ToScreen(36) = 54, each plus the
    // origin.
    RECT dest{originX + ToScreen(position.x + mHotSpotOffset.x, scale),
              originY + ToScreen(position.y + mHotSpotOffset.y, scale), 0, 0};
    dest.right = dest.left + mImageWidth;
    dest.bottom = dest.top + mImageHeight;
    if (dest.right <= bounds.left || dest.bottom <= bounds.top || dest.left > bounds.right ||
        dest.top > bounds.bottom) {
        return kNoDraw;
    }
    RECT source{0, 0, mImageWidth, mImageHeight};
    // Each clipped edge moves the same edge of the source. Example: bounds.left 0 and dest.left -5
    // give source.left 5 and dest.left 0.
    if (dest.left < bounds.left) {
        source.left += bounds.left - dest.left;
        dest.left = bounds.left;
    }
    if (dest.top < bounds.top) {
        source.top += bounds.top - dest.top;
        dest.top = bounds.top;
    }
    if (dest.right > bounds.right) {
        source.right -= dest.right - bounds.right;
        dest.right = bounds.right;
    }
    if (dest.bottom > bounds.bottom) {
        source.bottom -= dest.bottom - bounds.bottom;
        dest.bottom = bounds.bottom;
    }
    // Also catches an image starting exactly on the right or bottom bound, which the test above
    // lets through.
    if (source.right <= source.left || source.bottom <= source.top) return kNoDraw;

    // Background into the other save surface and into the composition, the runs blended there.
    const int other = mSaveIndex ^ 1;
    IDirectDrawSurface7* save = mCursorSurfaces[other].GetDDrawSurface();
    IDirectDrawSurface7* composition = mCursorSurfaces[2].GetDDrawSurface();
    HRESULT result = save->Blt(&source, target, &dest, DDBLT_WAIT, nullptr);
    if (result == DD_OK) result = composition->Blt(&source, target, &dest, DDBLT_WAIT, nullptr);
    if (result == DDERR_SURFACELOST) {
        mSurfacesLost = true;
        return kNoDraw;
    }
    if (result != DD_OK) {
        RedrawEverything();
        return kNoDraw;
    }
    DDSURFACEDESC2 locked{};
    locked.dwSize = sizeof locked;
    // If the lock fails, the composition holds only the background and is copied out anyway.
    if (composition->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr) == DD_OK) {
        BlendCursorRuns(mUseAlternateRuns ? mAlternateRuns : mRuns,
                        static_cast<uint8_t*>(locked.lpSurface), locked.lPitch,
                        TCursorPixelFormat::From(locked.ddpfPixelFormat), source);
        composition->Unlock(nullptr);
    }
    // A failed final blit asks for a full redraw, but the draw is still recorded as made.
    result = target->Blt(&dest, composition, &source, DDBLT_WAIT, nullptr);
    if (result != DD_OK) RedrawEverything();

    mLastPosition = position;
    mSavedRect = dest;
    mSavedSource = source;
    mSaveIndex = other;
    mBackBufferSave = backBuffer;
    mDrawn = true;
    mLastDrawTime = TPlatform::GetTimer();
    return position;
}

// Puts the background back on the buffer the cursor was drawn on. A cursor that was shown also
// resets and triggers a full redraw.
void TDXContext::EraseMouse() {
    TMouseLock lock(mMouseMutex, true);
    if (!lock.Held()) return;
    if (mDrawn)
        PutBackground(mBackBufferSave ? mDisplay.GetBackBuffer() : mDisplay.GetFrontBuffer());
    mDrawn = false;
    if (mShown) {
        ResetMouse();
        RedrawEverything();
    }
}

void TDXContext::ShowCursor(bool show) {
    TMouseLock lock(mMouseMutex, true);
    if (!lock.Held()) return;
    ApplyCursor(show);
    // With a Windows cursor, the class cursor is applied even when the visibility is unchanged. In
    // software, an unchanged visibility does nothing.
    if (UsesWindowsCursor()) {
        mCursorVisible = show;
        ApplyClassCursor();
    } else if (show == mCursorVisible) {
        return;
    }
    mCursorVisible = show;
    if (!show)
        EraseMouse();
    else
        DrawMouse(POINT{-1, -1}, true);
}

HRESULT TDXContext::Present() {
    TMouseLock lock(mMouseMutex, true);
    // Without the mutex the frame is presented without the cursor.
    if (!lock.Held()) return mDisplay.Present();
    mDisplay.UpdateBounds();
    if (mSurfacesLost) {
        RestoreMouseImage();
        // Returns 0 without presenting while the surfaces stay lost or cannot be created again.
        if (mSurfacesLost) return 0;
    }
    if (mRecreateSurfaces) {
        if (CreateCursorSurfaces() != DD_OK) return 0;
        mRecreateSurfaces = false;
    }
    // The earlier drawing is dropped, not erased, before the frame is drawn into.
    mDrawn = false;
    DrawMouse(POINT{-1, -1}, true);
    const bool windowed = mDisplay.IsWindowed();
    // The vertical-sync setting is read on every present. Only a windowed display waits for the
    // start of the vertical blank before presenting.
    if (TWin32Platform* platform = CursorPlatform())
        mWaitVerticalBlank = platform->GetVerticalSync();
    if (windowed && mWaitVerticalBlank && mDisplay.GetDirectDraw() != nullptr)
        mDisplay.GetDirectDraw()->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr);
    HRESULT result = mDisplay.Present();
    if (mDrawn) {
        // The cursor is on the screen now; the next frame starts from a clean back buffer. In a
        // window the screen shows the frame at the window's origin, so from here on the saved
        // background belongs there (the next erase or draw puts it back on the front buffer).
        if (windowed) {
            PutBackground(mDisplay.GetBackBuffer());
            const RECT& window = mDisplay.GetBounds();
            mSavedRect = RECT{mSavedRect.left + window.left, mSavedRect.top + window.top,
                              mSavedRect.right + window.left, mSavedRect.bottom + window.top};
        }
        mBackBufferSave = false;
    }
    return result;
}

// In fullscreen, the presented frame is copied back into the back buffer and the cursor's
// background is put over it, so the next frame starts without the cursor. A windowed display needs
// nothing here.
bool TDXContext::PrepareFrame() {
    if (mDisplay.IsWindowed()) return true;
    TMouseLock lock(mMouseMutex, true);
    if (!lock.Held()) return false;
    IDirectDrawSurface7* back = mDisplay.GetBackBuffer();
    IDirectDrawSurface7* front = mDisplay.GetFrontBuffer();
    if (back == nullptr || front == nullptr) return false;
    HRESULT result = back->BltFast(0, 0, front, nullptr, DDBLTFAST_WAIT);
    if (result != DD_OK) {
        LOG_DX_ERROR(result);
        return false;
    }
    if (mDrawn) PutBackground(back);
    return true;
}

bool TDXContext::IsRestoringMouseImage() {
    return gRestoringMouseImage.load();
}

void TDXContext::RestoreMouseImage() {
    // The flag is taken before the mutex: a second call, on any thread, while one waits for the
    // mutex or runs, is refused.
    bool expected = false;
    TWindowManager* manager = WindowManager();
    // While drawing is suspended, the drawn cursor is only forgotten and the surfaces stay lost.
    // This path does not take the flag.
    if (manager != nullptr && windowsystemhooks::IsDrawingSuspended(manager)) {
        if (gRestoringMouseImage.load()) {
            LogPrintf("Second concurrent call to RestoreMouseImage");
            return;
        }
        TMouseLock lock(mMouseMutex, true);
        if (lock.Held()) mDrawn = false;
        return;
    }
    if (!gRestoringMouseImage.compare_exchange_strong(expected, true)) {
        LogPrintf("Second concurrent call to RestoreMouseImage");
        return;
    }
    {
        TMouseLock lock(mMouseMutex, true);
        if (lock.Held()) RestoreMouseImageLocked();
    }
    // The flag is cleared even when the mutex could not be taken.
    gRestoringMouseImage.store(false);
}

// Both images are set again through SetMouseImage, which rebuilds runs and surfaces. Either
// success clears the lost mark. The hardware image goes last, so when it exists its alternate runs
// are the ones set up. With a Windows cursor, the hardware image needs no surfaces.
void TDXContext::RestoreMouseImageLocked() {
    if (mSoftwareCursorTexture != nullptr && !UsesWindowsCursor()) {
        if (SetMouseImage(mSoftwareCursorTexture, false, mSoftwareHotSpot.x, mSoftwareHotSpot.y))
            mSurfacesLost = false;
        if (GetCursorTexture() != nullptr) SetCursor(nullptr);
    }
    if (mHardwareCursorTexture != nullptr) {
        if (!UsesWindowsCursor()) {
            if (SetMouseImage(mHardwareCursorTexture, true, mHardwareHotSpot.x, mHardwareHotSpot.y))
                mSurfacesLost = false;
            if (GetCursorTexture() != nullptr) SetCursor(nullptr);
        } else {
            mSurfacesLost = false;
        }
    }
}
