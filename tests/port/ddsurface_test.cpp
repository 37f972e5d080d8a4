// DirectDraw surfaces: what CreateSurface accepts, what GetSurfaceDesc and Lock describe, the
// memory a new surface holds, busy surfaces, z-buffer attachment and lifetimes.
#include <algorithm>
#include <cstring>
#include <set>

#include "displayfixture.h"
#include "port/display/control.h"
#include "port/window/gdi.h"
#include "port/window/window.h"

namespace {

using display_testing::DisplayTest;
using display_testing::EmptyDesc;
using display_testing::FormatOf;
using display_testing::Held;
using display_testing::SurfacePtr;
using raster::TPixelFormat;

// Table-driven: each case lists only the description flags besides width and height, which the
// loop always adds, and the result CreateSurface must return.
TEST_F(DisplayTest, CreateSurfaceChecksTheDescription) {
    // The red and green masks are narrowed to 5 bits each, 0x7C00 and 0x03E0. This 555 layout must
    // be refused as a texture.
    DDPIXELFORMAT x555 = FormatOf(TPixelFormat::R5G6B5);
    x555.dwRBitMask = 0x7C00;
    x555.dwGBitMask = 0x03E0;
    // DDPF_LUMINANCE replaces DDPF_RGB in the flags, so the masks no longer describe an RGB format
    // and a texture in it is refused.
    DDPIXELFORMAT luminance = FormatOf(TPixelFormat::X8R8G8B8);
    luminance.dwFlags = DDPF_LUMINANCE;
    // A 24-bit depth with a stencil flag, built from D16 by widening the depth and mask. It must
    // be accepted as a z-buffer.
    DDPIXELFORMAT z24 = FormatOf(TPixelFormat::D16);
    z24.dwFlags |= DDPF_STENCILBUFFER;
    z24.dwZBufferBitDepth = 24;
    z24.dwZBitMask = 0xFFFFFF;
    // One CreateSurface call: fields goes into dwFlags, caps and caps2 into ddsCaps, and format is
    // copied only where DDSD_PIXELFORMAT is among the fields.
    struct Case {
        const char* what;
        DWORD fields;
        DWORD caps;
        DWORD caps2;
        int width, height;
        DDPIXELFORMAT format;
        HRESULT expected;
    } cases[] = {
        {"plain", DDSD_CAPS, DDSCAPS_OFFSCREENPLAIN, 0, 8, 8, {}, DD_OK},
        {"no type: plain", DDSD_CAPS, DDSCAPS_SYSTEMMEMORY, 0, 8, 8, {}, DD_OK},
        {"no caps at all", 0, 0, 0, 8, 8, {}, DD_OK},
        {"texture 4444", DDSD_CAPS | DDSD_PIXELFORMAT, DDSCAPS_TEXTURE, 0, 8, 8,
         FormatOf(TPixelFormat::A4R4G4B4), DD_OK},
        {"render target", DDSD_CAPS | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE,
         DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE, DDSCAPS2_HINTANTIALIASING, 8, 8,
         FormatOf(TPixelFormat::A8R8G8B8), DD_OK},
        {"24-bit plain", DDSD_CAPS | DDSD_PIXELFORMAT, DDSCAPS_OFFSCREENPLAIN, 0, 8, 8,
         FormatOf(TPixelFormat::R8G8B8), DD_OK},
        {"24-bit render target", DDSD_CAPS | DDSD_PIXELFORMAT,
         DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE, 0, 8, 8, FormatOf(TPixelFormat::R8G8B8),
         DDERR_INVALIDPIXELFORMAT},
        {"24-bit texture", DDSD_CAPS | DDSD_PIXELFORMAT, DDSCAPS_TEXTURE, 0, 8, 8,
         FormatOf(TPixelFormat::R8G8B8), DDERR_INVALIDPIXELFORMAT},
        {"z-buffer", DDSD_CAPS | DDSD_PIXELFORMAT, DDSCAPS_ZBUFFER, 0, 8, 8,
         FormatOf(TPixelFormat::D16), DD_OK},
        {"z24 with stencil", DDSD_CAPS | DDSD_PIXELFORMAT, DDSCAPS_ZBUFFER, 0, 8, 8, z24, DD_OK},
        {"z-buffer in a colour format", DDSD_CAPS | DDSD_PIXELFORMAT, DDSCAPS_ZBUFFER, 0, 8, 8,
         FormatOf(TPixelFormat::X8R8G8B8), DDERR_INVALIDPIXELFORMAT},
        {"depth format as a texture", DDSD_CAPS | DDSD_PIXELFORMAT, DDSCAPS_TEXTURE, 0, 8, 8,
         FormatOf(TPixelFormat::D16), DDERR_INVALIDPIXELFORMAT},
        {"555", DDSD_CAPS | DDSD_PIXELFORMAT, DDSCAPS_TEXTURE, 0, 8, 8, x555,
         DDERR_INVALIDPIXELFORMAT},
        {"luminance", DDSD_CAPS | DDSD_PIXELFORMAT, DDSCAPS_TEXTURE, 0, 8, 8, luminance,
         DDERR_INVALIDPIXELFORMAT},
        {"two types",
         DDSD_CAPS,
         DDSCAPS_TEXTURE | DDSCAPS_OFFSCREENPLAIN,
         0,
         8,
         8,
         {},
         DDERR_INVALIDPARAMS},
        {"both memories",
         DDSD_CAPS,
         DDSCAPS_VIDEOMEMORY | DDSCAPS_SYSTEMMEMORY,
         0,
         8,
         8,
         {},
         DDERR_INVALIDPARAMS},
        {"unknown capability", DDSD_CAPS, 0x80000000u, 0, 8, 8, {}, DDERR_INVALIDPARAMS},
        {"unknown field",
         DDSD_CAPS | 0x80000000u,
         DDSCAPS_OFFSCREENPLAIN,
         0,
         8,
         8,
         {},
         DDERR_INVALIDPARAMS},
        {"width 0", DDSD_CAPS, DDSCAPS_OFFSCREENPLAIN, 0, 0, 8, {}, DDERR_INVALIDPARAMS},
        {"largest", DDSD_CAPS, DDSCAPS_OFFSCREENPLAIN, 0, 16384, 1, {}, DD_OK},
        {"too large", DDSD_CAPS, DDSCAPS_OFFSCREENPLAIN, 0, 16385, 1, {}, DDERR_INVALIDPARAMS},
        {"primary with a size",
         DDSD_CAPS,
         DDSCAPS_PRIMARYSURFACE,
         0,
         8,
         8,
         {},
         DDERR_INVALIDPARAMS},
    };
    // Every case gives a size, so "primary with a size" fails only because a primary may not be
    // sized. "No caps at all" shows that a description without DDSD_CAPS still makes a plain
    // surface.
    for (const Case& c : cases) {
        DDSURFACEDESC2 desc = EmptyDesc();
        desc.dwFlags = c.fields | DDSD_WIDTH | DDSD_HEIGHT;
        desc.dwWidth = static_cast<DWORD>(c.width);
        desc.dwHeight = static_cast<DWORD>(c.height);
        desc.ddsCaps.dwCaps = c.caps;
        desc.ddsCaps.dwCaps2 = c.caps2;
        desc.ddpfPixelFormat = c.format;
        SurfacePtr surface;
        // The message names the case, so a failing row can be found in the table.
        EXPECT_EQ(mDraw->CreateSurface(&desc, surface.Out(), nullptr), c.expected) << c.what;
        // A surface must come back on DD_OK and only then. A failed call leaves the out pointer
        // null.
        EXPECT_EQ(surface.get() != nullptr, c.expected == DD_OK) << c.what;
    }
    // A description without its size, and no out pointer.
    DDSURFACEDESC2 desc = EmptyDesc();
    // dwSize of zero marks the description as unreadable, and CreateSurface refuses it before
    // looking at any other field.
    desc.dwSize = 0;
    SurfacePtr surface;
    EXPECT_EQ(mDraw->CreateSurface(&desc, surface.Out(), nullptr), DDERR_INVALIDPARAMS);
    desc = EmptyDesc();
    // A valid description with no place to put the surface is refused as well.
    EXPECT_EQ(mDraw->CreateSurface(&desc, nullptr, nullptr), DDERR_INVALIDPARAMS);
}

// GetSurfaceDesc must write every byte of the description. It must also report the memory the
// surface was placed in, even when creation did not ask for it.
TEST_F(DisplayTest, TheDescriptionTellsWhatWasMade) {
    SurfacePtr surface(MakeSurface(100, 3, TPixelFormat::X8R8G8B8, DDSCAPS_TEXTURE));
    DDSURFACEDESC2 desc;
    // Filling with 0xAB shows any field or padding byte that GetSurfaceDesc leaves unwritten. Only
    // dwSize is set to what the call expects.
    std::memset(&desc, 0xAB, sizeof desc);
    desc.dwSize = sizeof desc;
    ASSERT_EQ(surface->GetSurfaceDesc(&desc), DD_OK);
    // Pitch: 400 bytes a row rounded up to 64.
    EXPECT_EQ(desc.lPitch, 448);
    EXPECT_EQ(desc.dwWidth, 100u);
    EXPECT_EQ(desc.dwHeight, 3u);
    // The texture was created without a memory cap, and the description reports it as in video
    // memory.
    EXPECT_EQ(desc.ddsCaps.dwCaps, DDSCAPS_TEXTURE | DDSCAPS_VIDEOMEMORY);
    EXPECT_EQ(desc.ddpfPixelFormat.dwFlags, DDPF_RGB);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0x00FF0000u);
    // Scans the whole structure, padding included. A single 0xAB byte left means part of the
    // description was not filled.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&desc);
    for (size_t i = 0; i < sizeof desc; ++i)
        ASSERT_NE(bytes[i], 0xAB) << "byte " << i << " was left as it was";

    // A system-memory surface keeps that cap, and video memory is not added. A 5-pixel A4R4G4B4
    // row is 10 bytes, which rounds up to a pitch of 64.
    SurfacePtr system(
        MakeSurface(5, 5, TPixelFormat::A4R4G4B4, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY));
    ASSERT_EQ(system->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.ddsCaps.dwCaps, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
    // A format with an alpha mask carries DDPF_ALPHAPIXELS alongside DDPF_RGB.
    EXPECT_EQ(desc.ddpfPixelFormat.dwFlags, DDPF_RGB | DDPF_ALPHAPIXELS);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBAlphaBitMask, 0xF000u);
    EXPECT_EQ(desc.lPitch, 64);
    // The same structure with a size too small for the description is refused rather than partly
    // filled.
    desc.dwSize = 12;
    EXPECT_EQ(system->GetSurfaceDesc(&desc), DDERR_INVALIDPARAMS);
}

// Two surfaces of the same size must start with mostly non-zero contents, and each with different
// contents.
TEST_F(DisplayTest, ANewSurfaceHoldsNoiseAndDiffersFromTheNext) {
    SurfacePtr a(MakeSurface(64, 16, TPixelFormat::R5G6B5));
    SurfacePtr b(MakeSurface(64, 16, TPixelFormat::R5G6B5));
    // 64 x 16 gives 1024 pixels. Fewer than 16 of them may be zero, so cleared memory fails the
    // check.
    std::vector<uint32_t> first = RawPixels(a.get());
    int zeros = 0;
    for (uint32_t pixel : first)
        zeros += pixel == 0;
    EXPECT_LT(zeros, 16);
    // The second surface must not repeat the first's contents.
    EXPECT_NE(first, RawPixels(b.get()));
}

// A large surface's memory is kept when the surface goes and taken by the next one of its size:
// that one must hold fresh noise, not what the last left.
TEST_F(DisplayTest, ANewSurfaceInTheMemoryOfAReleasedOneHoldsNoise) {
    // 256 x 256 pixels x 4 bytes makes 262144 bytes. Each row is 1024 bytes, already a multiple of
    // 64, so the rows lie back to back with no padding.
    constexpr int kWidth = 256;
    constexpr int kHeight = 256;  // 256 KiB: kept
    // Locks the whole surface and returns its base address. The lock stays held, so each caller
    // must Unlock before the surface is released.
    auto lockedBase = [](IDirectDrawSurface7* surface) {
        DDSURFACEDESC2 desc = EmptyDesc();
        EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        return static_cast<uint8_t*>(desc.lpSurface);
    };
    SurfacePtr old(MakeSurface(kWidth, kHeight, TPixelFormat::X8R8G8B8));
    uint8_t* oldBase = lockedBase(old.get());
    ASSERT_NE(oldBase, nullptr);
    // Marks every byte of the old surface with 0x5A. Since the pitch equals kWidth * 4, this
    // covers all rows exactly.
    std::memset(oldBase, 0x5A, static_cast<size_t>(kWidth) * 4 * kHeight);
    ASSERT_EQ(old->Unlock(nullptr), DD_OK);
    // Releasing the locked-then-unlocked surface hands its memory back to be kept for the next
    // surface of this size.
    old.Reset();

    SurfacePtr next(MakeSurface(kWidth, kHeight, TPixelFormat::X8R8G8B8));
    const uint8_t* base = lockedBase(next.get());
    // Equal base addresses show that the new surface reuses the old memory. Without that, the
    // noise check below would prove nothing.
    ASSERT_EQ(base, oldBase) << "the released surface's memory was not kept";
    int leftRows = 0;
    for (int y = 0; y < kHeight; ++y) {
        // Row y starts at y * 1024 bytes, the same pitch the memset assumed.
        const uint8_t* row = base + static_cast<size_t>(y) * kWidth * 4;
        // A row counts only if all 1024 of its bytes still hold 0x5A. Fresh noise leaves no such
        // row, so the expected count is zero.
        leftRows += std::all_of(row, row + kWidth * 4, [](uint8_t b) { return b == 0x5A; });
    }
    EXPECT_EQ(leftRows, 0);
    EXPECT_EQ(next->Unlock(nullptr), DD_OK);
}

// Lock must return the address of the rectangle's first pixel, hold the surface until Unlock, and
// refuse rectangles outside the surface.
TEST_F(DisplayTest, LockGivesTheMemoryOfTheRectangle) {
    // An R8G8B8 row of 10 pixels is 30 bytes, which rounds up to a pitch of 64.
    SurfacePtr surface(MakeSurface(10, 6, TPixelFormat::R8G8B8));
    DDSURFACEDESC2 whole = EmptyDesc();
    ASSERT_EQ(surface->Lock(nullptr, &whole, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(whole.lPitch, 64);
    EXPECT_TRUE(whole.dwFlags & DDSD_LPSURFACE);
    // The base is kept after Unlock so the later rectangle lock can be compared with it. This
    // relies on the surface's memory staying where it is between locks.
    auto* base = static_cast<uint8_t*>(whole.lpSurface);
    ASSERT_EQ(surface->Unlock(nullptr), DD_OK);

    // Left 2, top 3, right 5, bottom 4: one row, three pixels wide.
    RECT part{2, 3, 5, 4};
    DDSURFACEDESC2 desc = EmptyDesc();
    ASSERT_EQ(surface->Lock(&part, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    // Row 3 at 3 * 64 bytes plus column 2 at 3 bytes a pixel gives base + 198.
    EXPECT_EQ(static_cast<uint8_t*>(desc.lpSurface), base + 3 * 64 + 2 * 3);
    EXPECT_EQ(desc.dwWidth, 10u);  // the surface's description, not the rectangle's
    // A second lock, and an Unlock too many.
    EXPECT_EQ(surface->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    // Unlock accepts the rectangle that was locked and ends the lock.
    EXPECT_EQ(surface->Unlock(&part), DD_OK);
    // With no lock held, a further Unlock is refused.
    EXPECT_EQ(surface->Unlock(nullptr), DDERR_NOTLOCKED);

    // A right edge of 11 on a 10-wide surface, a negative left edge and a zero-width rectangle are
    // bad rectangles. An unknown flag bit is a bad parameter. The whole surface with
    // DDLOCK_WRITEONLY is allowed.
    struct Case {
        RECT rect;
        DWORD flags;
        HRESULT expected;
    } cases[] = {
        {{0, 0, 11, 6}, DDLOCK_WAIT, DDERR_INVALIDRECT},
        {{-1, 0, 2, 2}, DDLOCK_WAIT, DDERR_INVALIDRECT},
        {{3, 3, 3, 4}, DDLOCK_WAIT, DDERR_INVALIDRECT},
        {{0, 0, 10, 6}, 0x80000000u, DDERR_INVALIDPARAMS},
        {{0, 0, 10, 6}, DDLOCK_WAIT | DDLOCK_WRITEONLY, DD_OK},
    };
    for (const Case& c : cases) {
        RECT rect = c.rect;
        EXPECT_EQ(surface->Lock(&rect, &desc, c.flags, nullptr), c.expected);
        // Only a successful lock is ended, so no case starts with the surface still busy.
        if (c.expected == DD_OK) {
            EXPECT_EQ(surface->Unlock(&rect), DD_OK);
        }
    }
}

// A lock and a device context each make a surface busy. While busy, it refuses blits, fills,
// further locks and further DCs, but still answers every query.
TEST_F(DisplayTest, ABusySurfaceRefusesWorkButAnswersQueries) {
    SurfacePtr target(MakeSurface(8, 8, TPixelFormat::X8R8G8B8));
    SurfacePtr source(MakeSurface(8, 8, TPixelFormat::X8R8G8B8));
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    // The same checks run once with the surface held by Lock and once by GetDC.
    for (bool byDc : {false, true}) {
        HDC dc = nullptr;
        DDSURFACEDESC2 desc = EmptyDesc();
        if (byDc) {
            ASSERT_EQ(target->GetDC(&dc), DD_OK);
        } else {
            ASSERT_EQ(target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
        }
        // A blit into the busy surface, a colour fill of it and a blit from it into another
        // surface are all refused.
        EXPECT_EQ(target->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr),
                  DDERR_SURFACEBUSY);
        EXPECT_EQ(target->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACEBUSY);
        EXPECT_EQ(source->Blt(nullptr, target.get(), nullptr, DDBLT_WAIT, nullptr),
                  DDERR_SURFACEBUSY);
        EXPECT_EQ(target->BltFast(0, 0, source.get(), nullptr, DDBLTFAST_WAIT), DDERR_SURFACEBUSY);
        // Neither a second lock nor a second device context may be taken. The refused GetDC leaves
        // its out handle null.
        EXPECT_EQ(target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
        HDC second = nullptr;
        EXPECT_EQ(target->GetDC(&second), DDERR_SURFACEBUSY);
        EXPECT_EQ(second, nullptr);
        // Status and description queries still succeed on the busy surface.
        DDSURFACEDESC2 query = EmptyDesc();
        EXPECT_EQ(target->GetSurfaceDesc(&query), DD_OK);
        EXPECT_EQ(target->GetFlipStatus(DDGFS_ISFLIPDONE), DD_OK);
        EXPECT_EQ(target->GetBltStatus(DDGBS_ISBLTDONE), DD_OK);
        EXPECT_EQ(target->IsLost(), DD_OK);
        bool busy = false;
        // Finds the surface in the control list by its id and reads the busy flag reported for it.
        for (const port::control::SurfaceInfo& info : port::control::Surfaces()) {
            if (info.id == port::control::SurfaceId(target.get())) busy = info.busy;
        }
        EXPECT_TRUE(busy);
        // Each hold ends only through its own call. Unlock does not end a DC, and ReleaseDC does
        // not end a lock. A second ReleaseDC finds nothing held.
        if (byDc) {
            EXPECT_EQ(target->Unlock(nullptr), DDERR_NOTLOCKED);
            EXPECT_EQ(target->ReleaseDC(dc), DD_OK);
            EXPECT_EQ(target->ReleaseDC(dc), DDERR_NOTLOCKED);
        } else {
            EXPECT_EQ(target->ReleaseDC(dc), DDERR_NOTLOCKED);
            EXPECT_EQ(target->Unlock(nullptr), DD_OK);
        }
        // A blit succeeding again shows the surface was freed before the next pass of the loop.
        EXPECT_EQ(target->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr), DD_OK);
    }
}

TEST_F(DisplayTest, ALockOnTheDesktopBelongsToThePrimaryThatTookIt) {
    // Primaries share the desktop's memory: a lock is ended by the surface that took it, or by
    // its last Release, never left behind for the other primaries.
    HWND window = MakeWindow(WS_POPUP, 0, true, RECT{0, 0, 40, 30});
    // The first primary comes from the fixture's DirectDraw object. The second comes from an
    // object created here on the same window.
    SurfacePtr first(MakePrimary(window));
    Held<IDirectDraw7> other;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(other.Out()), IID_IDirectDraw7,
                                 nullptr),
              DD_OK);
    // The second object needs a cooperative level before it may create its primary.
    ASSERT_EQ(other->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    SurfacePtr second;
    ASSERT_EQ(other->CreateSurface(&desc, second.Out(), nullptr), DD_OK);

    DDSURFACEDESC2 locked = EmptyDesc();
    // While the first primary holds the desktop, the second can neither lock it nor end the
    // first's lock with its own Unlock.
    ASSERT_EQ(first->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(second->Lock(nullptr, &locked, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(second->Unlock(nullptr), DDERR_NOTLOCKED);
    // The player's view stays empty while the desktop is locked.
    EXPECT_TRUE(port::control::PlayerView().Empty());

    first.Reset();  // released while locked
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0x00123456;
    RECT spot{0, 0, 40, 30};
    // The fill succeeding shows that releasing the locked first primary ended its lock.
    EXPECT_EQ(second->Blt(&spot, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    port::control::Image view = port::control::PlayerView();
    ASSERT_FALSE(view.Empty());
    // (39, 29) is the last pixel of the 40 x 30 fill. The filled 0x00123456 is read back from the
    // view with its top byte set, as 0xFF123456.
    EXPECT_EQ(view.At(39, 29), 0xFF123456u);
}

// Flip and blit status always report done. Each call must ask exactly one question: no flag or two
// flags together are refused.
TEST_F(DisplayTest, StatusQueriesAnswerDoneAndCheckTheirQuestion) {
    SurfacePtr surface(MakeSurface(4, 4, TPixelFormat::R5G6B5));
    EXPECT_EQ(surface->GetFlipStatus(DDGFS_ISFLIPDONE), DD_OK);
    EXPECT_EQ(surface->GetFlipStatus(DDGFS_CANFLIP), DD_OK);
    EXPECT_EQ(surface->GetBltStatus(DDGBS_ISBLTDONE), DD_OK);
    EXPECT_EQ(surface->GetFlipStatus(0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(surface->GetBltStatus(DDGBS_CANBLT | DDGBS_ISBLTDONE), DDERR_INVALIDPARAMS);
}

// Attaching a z-buffer gives the holder a reference to it. The z-buffer must match the holder's
// size, and it is let go on detach or when the holder is freed.
TEST_F(DisplayTest, AZBufferAttachesWithAReferenceOfItsHolder) {
    SurfacePtr target(
        MakeSurface(16, 8, TPixelFormat::X8R8G8B8, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE));
    DDSCAPS2 zcaps{DDSCAPS_ZBUFFER, 0, 0, 0};
    // Prefilled with a non-null value, so the test sees that a failed search clears the out
    // pointer.
    IDirectDrawSurface7* missing = reinterpret_cast<IDirectDrawSurface7*>(0x1);
    EXPECT_EQ(target->GetAttachedSurface(&zcaps, &missing), DDERR_NOTFOUND);
    EXPECT_EQ(missing, nullptr);
    SurfacePtr found;

    // Kept as a raw pointer so the test can drop its own reference by hand and watch the count.
    IDirectDrawSurface7* z = MakeSurface(16, 8, TPixelFormat::D16);
    SurfacePtr smallZ(MakeSurface(8, 8, TPixelFormat::D16));
    SurfacePtr plain(MakeSurface(16, 8, TPixelFormat::X8R8G8B8));
    // A z-buffer of another size, a colour surface, the attachment the wrong way round and a
    // second attachment of the same z-buffer are all refused.
    EXPECT_EQ(target->AddAttachedSurface(smallZ.get()), DDERR_INVALIDPARAMS);
    EXPECT_EQ(target->AddAttachedSurface(plain.get()), DDERR_INVALIDPARAMS);
    EXPECT_EQ(z->AddAttachedSurface(target.get()), DDERR_INVALIDPARAMS);
    ASSERT_EQ(target->AddAttachedSurface(z), DD_OK);
    EXPECT_EQ(target->AddAttachedSurface(z), DDERR_INVALIDPARAMS);
    // The last outside reference goes; the attachment keeps the z-buffer alive and usable.
    EXPECT_EQ(z->Release(), 1u);
    // The lookup returns the same z-buffer, now with a reference held by found.
    ASSERT_EQ(target->GetAttachedSurface(&zcaps, found.Out()), DD_OK);
    ASSERT_EQ(found.get(), z);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    // Fills the 16-bit depth surface with 0xFFFF. (15, 7) is its last pixel, so the fill reached
    // the end.
    fx.dwFillColor = 0xFFFF;
    EXPECT_EQ(found->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(RawPixel(found.get(), 15, 7), 0xFFFFu);
    // Detaching a surface that was never attached, or a null one, reports DDERR_NOTATTACHED. The
    // real z-buffer detaches once.
    EXPECT_EQ(target->DeleteAttachedSurface(0, smallZ.get()), DDERR_NOTATTACHED);
    EXPECT_EQ(target->DeleteAttachedSurface(0, found.get()), DD_OK);
    EXPECT_EQ(target->DeleteAttachedSurface(0, nullptr), DDERR_NOTATTACHED);
    // Ours is now the last reference (ASan sees the z-buffer freed with it).
    EXPECT_EQ(found.Take()->Release(), 0u);

    // A holder freed with its z-buffer attached lets it go.
    IDirectDrawSurface7* holder = MakeSurface(8, 8, TPixelFormat::R5G6B5);
    // smallZ is 8 x 8 like this holder, so the size rule lets it attach here.
    ASSERT_EQ(holder->AddAttachedSurface(smallZ.get()), DD_OK);
    // Freeing the holder must drop its reference on smallZ.
    holder->Release();
    // An AddRef result of 2 shows smallZ is back to the single reference held by its SurfacePtr.
    EXPECT_EQ(smallZ->AddRef(), 2u);
    smallZ->Release();
}

// The test releases each object explicitly and checks the counts returned.
TEST_F(DisplayTest, ObjectsLiveUntilTheirLastRelease) {
    // A surface, its clipper and a device context outlive the DirectDraw object that made them.
    IDirectDrawSurface7* surface = MakeSurface(4, 4, TPixelFormat::A8R8G8B8);
    IDirectDrawSurface7* other = MakeSurface(4, 4, TPixelFormat::R5G6B5);
    Held<IDirectDrawClipper> clipper;
    ASSERT_EQ(mDraw->CreateClipper(0, clipper.Out(), nullptr), DD_OK);
    ASSERT_EQ(surface->SetClipper(clipper.get()), DD_OK);
    // The DirectDraw object reaches zero even though its surfaces and clipper are still alive.
    // mDraw is cleared because its last reference is gone.
    EXPECT_EQ(mDraw->Release(), 0u);
    mDraw = nullptr;
    HDC dc = nullptr;
    ASSERT_EQ(surface->GetDC(&dc), DD_OK);
    EXPECT_EQ(surface->Release(), 1u);  // the device context holds the last one
    // The device context still describes the 4-pixel-wide, 32-bit surface after the surface's own
    // reference is gone.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    // The window system's ReleaseDC does not take a surface's device context away.
    EXPECT_EQ(ReleaseDC(nullptr, dc), 0);
    // The surface's ReleaseDC ends the DC, and with it the last reference. The handle then reports
    // 0 for its capabilities.
    EXPECT_EQ(surface->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);

    // QueryInterface adds a reference; an unknown interface answers none.
    void* same = nullptr;
    ASSERT_EQ(other->QueryInterface(IID_IDirectDrawSurface7, &same), DD_OK);
    EXPECT_EQ(same, other);
    // Prefilled with a non-null value, so the refusal is seen to clear the out pointer.
    void* none = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(other->QueryInterface(IID_IDirectDraw7, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    // Two releases: one for the reference QueryInterface added and one for MakeSurface's.
    EXPECT_EQ(other->Release(), 1u);
    EXPECT_EQ(other->Release(), 0u);
}

// Each DirectDraw object may hold one primary at a time. The primary takes the desktop's size and
// format, and it shares its memory with other objects' primaries.
TEST_F(DisplayTest, OnePrimaryPerObjectShowingTheDesktop) {
    port::control::SetDesktop(800, 600, 16);
    SurfacePtr primary(MakePrimary());
    ASSERT_NE(primary.get(), nullptr);
    DDSURFACEDESC2 desc = EmptyDesc();
    ASSERT_EQ(primary->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, 800u);
    EXPECT_EQ(desc.dwHeight, 600u);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
    // 0xF800 is the red mask of the 16-bit 565 format.
    EXPECT_EQ(desc.ddpfPixelFormat.dwRBitMask, 0xF800u);
    // 800 pixels at 2 bytes each.
    EXPECT_EQ(desc.lPitch, 1600);

    DDSURFACEDESC2 again = EmptyDesc();
    again.dwFlags = DDSD_CAPS;
    again.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    SurfacePtr second;
    // A second primary from the same object is refused while the first exists.
    EXPECT_EQ(mDraw->CreateSurface(&again, second.Out(), nullptr), DDERR_INVALIDPARAMS);

    // Another object's primary shares the memory: what one writes the other shows.
    Held<IDirectDraw7> other;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(other.Out()), IID_IDirectDraw7,
                                 nullptr),
              DD_OK);
    // A null window is accepted for the normal level, and the object can then make its own
    // primary.
    ASSERT_EQ(other->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(other->CreateSurface(&again, second.Out(), nullptr), DD_OK);
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = 0x1234;
    // A one-pixel fill at (10, 20) through the first primary, read back through the other object's
    // primary.
    RECT spot{10, 20, 11, 21};
    ASSERT_EQ(primary->Blt(&spot, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    EXPECT_EQ(RawPixel(second.get(), 10, 20), 0x1234u);

    // Without a primary left, the object may make one again; a palettised desktop has none.
    primary.Reset();
    port::control::SetDesktop(640, 480, 8);
    // The error is now about the 8-bit format rather than DDERR_INVALIDPARAMS. This shows the
    // one-primary rule no longer stands in the way.
    EXPECT_EQ(mDraw->CreateSurface(&again, primary.Out(), nullptr), DDERR_INVALIDPIXELFORMAT);
}

// Creation and levels refuse unknown devices, wrong interfaces, missing out pointers, unknown
// flags and destroyed windows.
TEST_F(DisplayTest, CreationAndLevelsCheckTheirArguments) {
    GUID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // Prefilled so the test sees the failed creation set the out pointer to null.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(DirectDrawCreateEx(&unknown, &object, IID_IDirectDraw7, nullptr),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, &object, IID_IDirectDrawSurface7, nullptr),
              DDERR_INVALIDPARAMS);
    EXPECT_EQ(DirectDrawCreateEx(nullptr, nullptr, IID_IDirectDraw7, nullptr), DDERR_INVALIDPARAMS);

    HWND window = MakeWindow();
    EXPECT_EQ(mDraw->SetCooperativeLevel(window, DDSCL_NORMAL | DDSCL_FPUPRESERVE), DD_OK);
    // FPUPRESERVE alone names no cooperative mode and is refused, as is an unknown flag bit next
    // to DDSCL_NORMAL.
    EXPECT_EQ(mDraw->SetCooperativeLevel(window, DDSCL_FPUPRESERVE), DDERR_INVALIDPARAMS);
    EXPECT_EQ(mDraw->SetCooperativeLevel(window, DDSCL_NORMAL | 0x40000000u), DDERR_INVALIDPARAMS);
    DestroyWindow(window);
    // A destroyed window's handle is refused.
    EXPECT_EQ(mDraw->SetCooperativeLevel(window, DDSCL_NORMAL), DDERR_INVALIDPARAMS);

    Held<IDirectDrawClipper> clipper;
    // CreateClipper takes no flags, and 1 is refused.
    EXPECT_EQ(mDraw->CreateClipper(1, clipper.Out(), nullptr), DDERR_INVALIDPARAMS);
    ASSERT_EQ(mDraw->CreateClipper(0, clipper.Out(), nullptr), DD_OK);
    EXPECT_EQ(clipper->SetHWnd(0, window), DDERR_INVALIDPARAMS);
    // Prefilled, so a clipper with no window is seen to report a null window.
    HWND bound = reinterpret_cast<HWND>(0x1);
    EXPECT_EQ(clipper->GetHWnd(&bound), DD_OK);
    EXPECT_EQ(bound, nullptr);
}

TEST(DisplayResults, OurOwnCodesAreDistinctAndApartFromTheFixedOnes) {
    // The program tells results apart by value: a code of our own that collided with another
    // would send it down the wrong path.
    const HRESULT fixed[] = {S_OK,
                             E_FAIL,
                             E_POINTER,
                             E_INVALIDARG,
                             E_NOINTERFACE,
                             E_OUTOFMEMORY,
                             DDERR_OUTOFVIDEOMEMORY,
                             DDERR_SURFACELOST,
                             DDERR_WASSTILLDRAWING,
                             D3DERR_TARGETINSYSTEMMEMORY,
                             D3DERR_DESKTOPCOLOURS,
                             DDERR_TEXTURENOTNOW};
    const HRESULT own[] = {
        DDERR_WRONGMODE,           DDERR_NOEXCLUSIVEMODE,    DDERR_EXCLUSIVEMODEALREADYSET,
        DDERR_CURRENTLYNOTAVAIL,   DDERR_INVALIDMODE,        DDERR_INVALIDOBJECT,
        DDERR_INVALIDPARAMS,       DDERR_INVALIDPIXELFORMAT, DDERR_INVALIDRECT,
        DDERR_SURFACEBUSY,         DDERR_NOTFLIPPABLE,       DDERR_NOTFOUND,
        DDERR_NOTLOCKED,           DDERR_NOTATTACHED,        D3DERR_SCENE_IN_SCENE,
        D3DERR_SCENE_NOT_IN_SCENE, D3DERR_SCENE_END_FAILED,  D3DERR_ZBUFFER_NOTPRESENT,
        D3DERR_INVALIDDEVICE};
    // The fixed codes are seeded first. The size check proves they are distinct among themselves.
    std::set<HRESULT> seen(std::begin(fixed), std::end(fixed));
    EXPECT_EQ(seen.size(), std::size(fixed));
    for (HRESULT code : own) {
        // Every code of our own must share the same upper 16 bits, 0x8876.
        EXPECT_EQ(static_cast<uint32_t>(code) >> 16, 0x8876u) << std::hex << code;
        EXPECT_TRUE(FAILED(code)) << std::hex << code;
        // insert reports false when the code is already present, whether among the fixed codes or
        // an earlier code of our own.
        EXPECT_TRUE(seen.insert(code).second) << std::hex << code << " is given twice";
    }
}

}  // namespace
