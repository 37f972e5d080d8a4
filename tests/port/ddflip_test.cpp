// Full-screen flip chains and lost surfaces: what a flip exchanges, what a chain's back buffer is
// after the chain, loss by the control plane, by a focus change of the exclusive display and by
// a display mode change, and what Restore and RestoreAllSurfaces give back.
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "displayfixture.h"
#include "port/display/control.h"
#include "port/startup.h"
#include "port/window/messages.h"
#include "port/window/window.h"

namespace {

using display_testing::DisplayTest;
using display_testing::EmptyDesc;
using display_testing::Held;
using display_testing::SurfacePtr;
using raster::TPixelFormat;

using DrawPtr = Held<IDirectDraw7>;
// Cooperative-level flags that make a display exclusive and full screen; SetUp and the chain tests
// need this level before a flip chain can be made.
constexpr DWORD kFullScreen = DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN;

// dwSize must be set to the structure's size before DDBLTFX is passed to Blt; only the fill colour
// is set besides.
DDBLTFX FlipFillWith(DWORD color) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = color;
    return fx;
}

HRESULT Fill(IDirectDrawSurface7* surface, DWORD color) {
    DDBLTFX fx = FlipFillWith(color);
    // A null destination rectangle fills the whole surface, and DDBLT_WAIT waits rather than
    // giving up when the surface is busy.
    return surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
}

DDSURFACEDESC2 ChainDesc() {
    // No width, height or pixel format is set: the chain takes them from the current display mode,
    // as the first flip test checks against kWidth, kHeight and 32 bits.
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps =
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
    // One back buffer is the only count the chain tests accept; a count of two is one of the
    // rejected cases.
    desc.dwBackBufferCount = 1;
    return desc;
}

// Every pixel of the image, or the first that differs.
bool FlipAllAre(const port::control::Image& image, uint32_t argb) {
    for (uint32_t pixel : image.argb) {
        if (pixel != argb) return false;
    }
    // An empty image gives false, so a view with no pixels cannot pass a colour check.
    return !image.Empty();
}

// A display at the exclusive level in a small mode of its own, with its window in front.
class FullScreenTest : public DisplayTest {
protected:
    // At 32 bits a 64-pixel row is 256 bytes, so one buffer of this mode takes 256 * 48 = 12288
    // bytes of video memory; the tests below count memory this way.
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    // The adapter list offers this size at 32 and 16 bits, so the tests can switch between both.
    void SetUp() override {
        DisplayTest::SetUp();
        port::control::AdapterSpec adapter;
        adapter.modes = {{kWidth, kHeight, 32, 60}, {kWidth, kHeight, 16, 60}};
        port::control::SetAdapters({adapter});
        // The fixture's object is released and made again after SetAdapters, so the object in use
        // is created with the adapter list just set.
        mDraw->Release();
        mDraw = nullptr;
        ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&mDraw), IID_IDirectDraw7,
                                     nullptr),
                  DD_OK);
        mWindow = MakeWindow(WS_POPUP, 0, true, RECT{0, 0, kWidth, kHeight});
        // The exclusive level is taken before SetDisplayMode, in that order, on a popup window
        // covering the mode's size.
        ASSERT_EQ(mDraw->SetCooperativeLevel(mWindow, kFullScreen), DD_OK);
        ASSERT_EQ(mDraw->SetDisplayMode(kWidth, kHeight, 32, 0, 0), DD_OK);
    }

    // The chain's front buffer, and its back buffer into *back.
    IDirectDrawSurface7* MakeChain(SurfacePtr* back) {
        // EXPECT rather than ASSERT is used because gtest's ASSERT macros cannot be used in a
        // function that returns a value; on failure null is returned and *back is left as it was.
        // The caller owns the returned front.
        DDSURFACEDESC2 desc = ChainDesc();
        IDirectDrawSurface7* front = nullptr;
        EXPECT_EQ(mDraw->CreateSurface(&desc, &front, nullptr), DD_OK);
        if (front == nullptr) return nullptr;
        DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
        EXPECT_EQ(front->GetAttachedSurface(&caps, back->Out()), DD_OK);
        return front;
    }

    HWND mWindow = nullptr;
};

// ---- Flip chains

TEST_F(FullScreenTest, FlipExchangesWhatFrontAndBackShow) {
    // The back buffer comes out of MakeChain and the front is taken over by a SurfacePtr, so both
    // are released when the test ends.
    SurfacePtr back;
    SurfacePtr front(MakeChain(&back));
    ASSERT_NE(back.get(), nullptr);
    // The mode's size and format, both buffers in video memory.
    DDSURFACEDESC2 desc = EmptyDesc();
    ASSERT_EQ(back->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.dwWidth, static_cast<DWORD>(kWidth));
    EXPECT_EQ(desc.dwHeight, static_cast<DWORD>(kHeight));
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 32u);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_BACKBUFFER);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_VIDEOMEMORY);
    // Two buffers of 12288 bytes each: 2 * 256 * 48 = 24576 bytes taken.
    EXPECT_EQ(port::control::VideoMemory().used, 2u * 256u * kHeight);

    // Before any flip the view shows the front's blue; a fill of 0x000000FF reads back as
    // 0xFF0000FF because the view reports the unused top byte as opaque.
    ASSERT_EQ(Fill(front.get(), 0x000000FF), DD_OK);
    ASSERT_EQ(Fill(back.get(), 0x00FF0000), DD_OK);
    EXPECT_TRUE(FlipAllAre(port::control::PlayerView(), 0xFF0000FF));
    // After the flip the view shows what was filled into the back buffer, 0x00FF0000, read as
    // 0xFFFF0000.
    ASSERT_EQ(front->Flip(nullptr, 0), DD_OK);
    EXPECT_TRUE(FlipAllAre(port::control::PlayerView(), 0xFFFF0000));
    // Each interface keeps its role and shows the other memory.
    EXPECT_TRUE(FlipAllAre(port::control::SurfaceImage(front.get()), 0xFFFF0000));
    EXPECT_TRUE(FlipAllAre(port::control::SurfaceImage(back.get()), 0xFF0000FF));
    ASSERT_EQ(back->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_TRUE(desc.ddsCaps.dwCaps & DDSCAPS_BACKBUFFER);
    // What draws into the back buffer now draws into the new back memory.
    ASSERT_EQ(Fill(back.get(), 0x0000FF00), DD_OK);
    EXPECT_TRUE(FlipAllAre(port::control::PlayerView(), 0xFFFF0000));
    // Flipping with the back buffer named as the target gives the same exchange as a null target;
    // DDFLIP_WAIT is accepted as a flag.
    ASSERT_EQ(front->Flip(back.get(), DDFLIP_WAIT), DD_OK);
    EXPECT_TRUE(FlipAllAre(port::control::PlayerView(), 0xFF00FF00));

    // The attached back buffer is one interface.
    SurfacePtr again;
    DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
    // After two flips, asking the front again for its back buffer gives the very pointer held, not
    // a new interface.
    ASSERT_EQ(front->GetAttachedSurface(&caps, again.Out()), DD_OK);
    EXPECT_EQ(again.get(), back.get());
}

TEST_F(FullScreenTest, AChainInA16BitModeIsR5G6B5) {
    // The mode changes after SetUp, and the chain made afterwards follows the 16-bit mode.
    ASSERT_EQ(mDraw->SetDisplayMode(kWidth, kHeight, 16, 0, 0), DD_OK);
    SurfacePtr back;
    SurfacePtr front(MakeChain(&back));
    DDSURFACEDESC2 desc = EmptyDesc();
    ASSERT_EQ(front->GetSurfaceDesc(&desc), DD_OK);
    EXPECT_EQ(desc.ddpfPixelFormat.dwRGBBitCount, 16u);
    // 0x07E0 is the R5G6B5 green mask, six bits above five blue bits.
    EXPECT_EQ(desc.ddpfPixelFormat.dwGBitMask, 0x07E0u);
    // The front of a chain reports both the primary and the front-buffer caps.
    EXPECT_EQ(desc.ddsCaps.dwCaps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER),
              DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER);
}

TEST_F(FullScreenTest, OnlyAFrontBufferFlipsAndNotWhileBusy) {
    SurfacePtr back;
    SurfacePtr front(MakeChain(&back));
    SurfacePtr plain(MakeSurface(8, 8, TPixelFormat::X8R8G8B8));
    // Only the front of a chain flips: the back buffer and a plain surface are refused as not
    // flippable.
    EXPECT_EQ(back->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
    EXPECT_EQ(plain->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
    // A target outside the chain, or a flag value the test expects to be rejected, is refused as
    // invalid.
    EXPECT_EQ(front->Flip(plain.get(), 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(front->Flip(nullptr, 0x100), DDERR_INVALIDPARAMS);

    DDSURFACEDESC2 desc = EmptyDesc();
    // A lock on the back buffer or a DC on the front each keep the chain busy; once both are given
    // back, Flip succeeds again.
    ASSERT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DD_OK);
    EXPECT_EQ(front->Flip(nullptr, 0), DDERR_SURFACEBUSY);
    ASSERT_EQ(back->Unlock(nullptr), DD_OK);
    HDC dc = nullptr;
    ASSERT_EQ(front->GetDC(&dc), DD_OK);
    EXPECT_EQ(front->Flip(nullptr, 0), DDERR_SURFACEBUSY);
    ASSERT_EQ(front->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(front->Flip(nullptr, 0), DD_OK);
}

TEST_F(DisplayTest, TheWindowedPrimaryDoesNotFlip) {
    // A primary made at the normal level has no chain, so it cannot flip.
    SurfacePtr primary(MakePrimary());
    EXPECT_EQ(primary->Flip(nullptr, 0), DDERR_NOTFLIPPABLE);
}

TEST_F(FullScreenTest, AChainNeedsTheExclusiveLevelOneBackBufferAndVideoMemory) {
    DrawPtr windowed;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(windowed.Out()),
                                 IID_IDirectDraw7, nullptr),
              DD_OK);
    // A second object at the normal level, with no window, is refused a chain because it lacks the
    // exclusive level, before its description is checked.
    ASSERT_EQ(windowed->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    DDSURFACEDESC2 desc = ChainDesc();
    SurfacePtr made;
    EXPECT_EQ(windowed->CreateSurface(&desc, made.Out(), nullptr), DDERR_NOEXCLUSIVEMODE);

    struct Case {
        const char* what;
        DWORD fields;
        DWORD caps;
        DWORD count;
    } cases[] = {
        {"two back buffers", DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
         DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 2},
        {"no count", DDSD_CAPS, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 1},
        {"not complex", DDSD_CAPS | DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP, 1},
        {"not a primary", DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
         DDSCAPS_OFFSCREENPLAIN | DDSCAPS_FLIP | DDSCAPS_COMPLEX, 1},
        {"system memory", DDSD_CAPS | DDSD_BACKBUFFERCOUNT,
         DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_SYSTEMMEMORY, 1},
    };
    // desc is reused for each row and changed only in the three fields a row names; each row must
    // fail as invalid on the exclusive object.
    for (const Case& c : cases) {
        desc.dwFlags = c.fields;
        desc.ddsCaps.dwCaps = c.caps;
        desc.dwBackBufferCount = c.count;
        EXPECT_EQ(mDraw->CreateSurface(&desc, made.Out(), nullptr), DDERR_INVALIDPARAMS) << c.what;
    }

    // Two buffers must fit the budget.
    port::control::AdapterSpec small;
    // One byte short of two 12288-byte buffers: 2 * 256 * 48 - 1 = 24575.
    small.videoMemory = 256u * kHeight * 2 - 1;
    small.modes = {{kWidth, kHeight, 32, 60}};
    port::control::SetAdapters({small});
    DrawPtr tight;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(tight.Out()), IID_IDirectDraw7,
                                 nullptr),
              DD_OK);
    // mDraw gives up the exclusive level on mWindow before tight asks for it on the same window.
    ASSERT_EQ(mDraw->SetCooperativeLevel(mWindow, DDSCL_NORMAL), DD_OK);
    ASSERT_EQ(tight->SetCooperativeLevel(mWindow, kFullScreen), DD_OK);
    desc = ChainDesc();
    // The shortage fails the whole chain; no bytes stay taken from the front alone.
    EXPECT_EQ(tight->CreateSurface(&desc, made.Out(), nullptr), DDERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(port::control::VideoMemory().used, 0u);
}

TEST_F(FullScreenTest, ABackBufferKeptPastItsChainIsLostAndHoldsNoMemory) {
    SurfacePtr back;
    SurfacePtr front(MakeChain(&back));
    ASSERT_EQ(Fill(back.get(), 0x00123456), DD_OK);
    SurfacePtr source(MakeSurface(kWidth, kHeight, TPixelFormat::X8R8G8B8));
    // Releasing the front ends the chain while the back interface is still held by the test.
    front.Reset();
    // Only the plain surface's bytes remain taken.
    EXPECT_EQ(port::control::VideoMemory().used, 256u * kHeight);

    DDSURFACEDESC2 desc = EmptyDesc();
    HDC dc = nullptr;
    EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(back->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr), DDERR_SURFACELOST);
    // A failed lock leaves lpSurface null, so no stale pointer reaches the caller.
    EXPECT_EQ(desc.lpSurface, nullptr);
    EXPECT_EQ(Fill(back.get(), 0), DDERR_SURFACELOST);
    EXPECT_EQ(back->Blt(nullptr, source.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(source->Blt(nullptr, back.get(), nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(back->BltFast(0, 0, source.get(), nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(back->GetDC(&dc), DDERR_SURFACELOST);
    // Neither Restore nor RestoreAllSurfaces gives an orphaned back buffer memory again;
    // RestoreAllSurfaces still succeeds for the object's other surfaces.
    EXPECT_EQ(back->Restore(), DDERR_SURFACELOST);
    EXPECT_EQ(mDraw->RestoreAllSurfaces(), DD_OK);
    EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
    // The list shows it lost and without memory.
    bool listed = false;
    // The surface is looked up in the control plane's list by its id; listed proves the entry was
    // found at all.
    for (const port::control::SurfaceInfo& info : port::control::Surfaces()) {
        if (info.id != port::control::SurfaceId(back.get())) continue;
        listed = true;
        EXPECT_TRUE(info.lost);
        EXPECT_FALSE(info.resident);
    }
    EXPECT_TRUE(listed);
    // Full screen no longer shows a chain: the view is the window's again.
    EXPECT_EQ(port::control::PlayerView().width, kWidth);
}

// ---- Loss and restore

// One operation on a surface, as a row of the loss tables.
struct Operation {
    // Name of the row, used in failure messages.
    const char* name;
    // Runs the operation on the surface under test, with a second surface as partner for blits.
    HRESULT (*call)(IDirectDrawSurface7* surface, IDirectDrawSurface7* other);
};

const Operation kSurfaceOperations[] = {
    {"IsLost", [](IDirectDrawSurface7* s, IDirectDrawSurface7*) { return s->IsLost(); }},
    {"Lock",
     [](IDirectDrawSurface7* s, IDirectDrawSurface7*) {
         DDSURFACEDESC2 desc = EmptyDesc();
         // A successful lock is undone at once, so the next row is not answered busy.
         HRESULT result = s->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
         if (result == DD_OK) s->Unlock(nullptr);
         return result;
     }},
    {"Blt fill", [](IDirectDrawSurface7* s, IDirectDrawSurface7*) { return Fill(s, 0); }},
    {"Blt onto",
     [](IDirectDrawSurface7* s, IDirectDrawSurface7* other) {
         return s->Blt(nullptr, other, nullptr, DDBLT_WAIT, nullptr);
     }},
    {"Blt from",
     [](IDirectDrawSurface7* s, IDirectDrawSurface7* other) {
         return other->Blt(nullptr, s, nullptr, DDBLT_WAIT, nullptr);
     }},
    {"BltFast",
     [](IDirectDrawSurface7* s, IDirectDrawSurface7* other) {
         return s->BltFast(0, 0, other, nullptr, DDBLTFAST_WAIT);
     }},
    {"GetDC",
     [](IDirectDrawSurface7* s, IDirectDrawSurface7*) {
         HDC dc = nullptr;
         HRESULT result = s->GetDC(&dc);
         // The DC is given back for the same reason as the lock above.
         if (result == DD_OK) s->ReleaseDC(dc);
         return result;
     }},
};

// Runs every row of kSurfaceOperations and tags each failure with the row's name and the phase
// given in when.
void ExpectEveryOperation(IDirectDrawSurface7* surface, IDirectDrawSurface7* other,
                          HRESULT expected, const char* when) {
    for (const Operation& operation : kSurfaceOperations) {
        EXPECT_EQ(operation.call(surface, other), expected) << operation.name << ", " << when;
    }
}

TEST_F(DisplayTest, LoseAllSurfacesLosesThemUntilRestoreAllGivesMemoryHoldingNoise) {
    SurfacePtr plain(MakeSurface(32, 16, TPixelFormat::X8R8G8B8));
    SurfacePtr texture(MakeSurface(32, 16, TPixelFormat::R5G6B5, DDSCAPS_TEXTURE));
    // A system-memory surface serves as the partner for blits in both directions.
    SurfacePtr other(MakeSurface(32, 16, TPixelFormat::X8R8G8B8, DDSCAPS_SYSTEMMEMORY));
    SurfacePtr primary(MakePrimary());
    ASSERT_EQ(Fill(plain.get(), 0x00ABCDEF), DD_OK);
    ASSERT_EQ(Fill(texture.get(), 0), DD_OK);
    // Before loss, every row succeeds with plain and the system-memory partner.
    ExpectEveryOperation(plain.get(), other.get(), DD_OK, "before");

    // LoseAllSurfaces loses every surface, the primary and the system-memory one included.
    port::control::LoseAllSurfaces();
    for (IDirectDrawSurface7* surface : {plain.get(), texture.get(), primary.get()})
        EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
    // The other surface is lost too; restore it alone to see the plain one's answers.
    ASSERT_EQ(other->Restore(), DD_OK);
    // With only the partner restored, every row on plain, blits to and from it included, answers
    // lost.
    ExpectEveryOperation(plain.get(), other.get(), DDERR_SURFACELOST, "lost");
    EXPECT_EQ(plain->IsLost(), DDERR_SURFACELOST) << "Restore of one surface restores only it";
    for (const port::control::SurfaceInfo& info : port::control::Surfaces()) {
        // Only the restored partner is listed as not lost.
        EXPECT_EQ(info.lost, info.id != port::control::SurfaceId(other.get())) << info.id;
    }
    // Queries still answer.
    DDSURFACEDESC2 desc = EmptyDesc();
    EXPECT_EQ(plain->GetSurfaceDesc(&desc), DD_OK);

    // RestoreAllSurfaces brings back every surface of mDraw, the primary included.
    ASSERT_EQ(mDraw->RestoreAllSurfaces(), DD_OK);
    ExpectEveryOperation(plain.get(), other.get(), DD_OK, "restored");
    EXPECT_EQ(primary->IsLost(), DD_OK);
    // The memory holds noise: neither what was drawn before nor zero.
    for (IDirectDrawSurface7* surface : {plain.get(), texture.get()}) {
        // 32 x 16 gives 512 pixels per surface; fewer than 8 may match the old fill or be zero.
        // For the texture, filled with 0, both counts look for zero.
        std::vector<uint32_t> pixels = RawPixels(surface);
        int same = 0, zero = 0;
        for (uint32_t pixel : pixels) {
            same += pixel == (surface == plain.get() ? 0x00ABCDEFu : 0u);
            zero += pixel == 0;
        }
        EXPECT_LT(same, 8);
        EXPECT_LT(zero, 8);
    }
}

TEST_F(DisplayTest, RestoreAllSurfacesRestoresOnlyItsOwnObjects) {
    DrawPtr other;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(other.Out()), IID_IDirectDraw7,
                                 nullptr),
              DD_OK);
    // A second object with its own surface, both losing at LoseAllSurfaces.
    ASSERT_EQ(other->SetCooperativeLevel(nullptr, DDSCL_NORMAL), DD_OK);
    SurfacePtr mine(MakeSurface(8, 8, TPixelFormat::X8R8G8B8));
    DDSURFACEDESC2 desc = EmptyDesc();
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = desc.dwHeight = 8;
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    SurfacePtr theirs;
    ASSERT_EQ(other->CreateSurface(&desc, theirs.Out(), nullptr), DD_OK);
    port::control::LoseAllSurfaces();
    // RestoreAllSurfaces on mDraw restores mDraw's surface only; the other object's surface stays
    // lost.
    ASSERT_EQ(mDraw->RestoreAllSurfaces(), DD_OK);
    EXPECT_EQ(mine->IsLost(), DD_OK);
    EXPECT_EQ(theirs->IsLost(), DDERR_SURFACELOST);
}

TEST_F(FullScreenTest, AChainIsLostAndRestoredAsOne) {
    SurfacePtr back;
    SurfacePtr front(MakeChain(&back));
    port::control::LoseAllSurfaces();
    // A lost chain refuses to flip.
    EXPECT_EQ(front->Flip(nullptr, 0), DDERR_SURFACELOST);
    EXPECT_EQ(back->IsLost(), DDERR_SURFACELOST);
    // Restoring the back buffer alone restores the front as well, so the chain flips again.
    ASSERT_EQ(back->Restore(), DD_OK);
    EXPECT_EQ(front->IsLost(), DD_OK);
    EXPECT_EQ(front->Flip(nullptr, 0), DD_OK);
}

TEST_F(FullScreenTest, AnExclusiveDisplayLosingTheFocusLosesItsSurfacesUntilRestored) {
    SurfacePtr back;
    SurfacePtr front(MakeChain(&back));
    SurfacePtr plain(MakeSurface(8, 8, TPixelFormat::X8R8G8B8));
    // A second window of the test's own, not shown in front.
    HWND other = MakeWindow(WS_POPUP, 0, false, RECT{0, 0, 10, 10});
    // What the window procedure sees while its application is switched away from.
    std::optional<HRESULT> seenOnDeactivation;
    window_testing::SetHook(
        [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            // WM_ACTIVATEAPP with wParam FALSE marks the switch away; the hook records what
            // TestCooperativeLevel answers at that moment. The second pass overwrites the first,
            // so the last value is the one checked.
            if (message == WM_ACTIVATEAPP && wParam == FALSE) {
                seenOnDeactivation = mDraw->TestCooperativeLevel();
            }
            return std::nullopt;
        });
    ASSERT_EQ(front->Flip(nullptr, 0), DD_OK);

    // The first pass moves the focus to another window of ours, the second to no window, which
    // stands for another program. Each pass starts from the restored chain left by the one before.
    for (HWND away : {other, static_cast<HWND>(nullptr)}) {
        SCOPED_TRACE(away == nullptr ? "another program" : "another window of ours");
        port::control::InjectFocus(away);
        // The plain surface is lost as well as the chain: every surface of the exclusive object is
        // lost.
        for (IDirectDrawSurface7* surface : {front.get(), back.get(), plain.get()})
            EXPECT_EQ(surface->IsLost(), DDERR_SURFACELOST);
        EXPECT_EQ(front->Flip(nullptr, 0), DDERR_SURFACELOST);
        EXPECT_EQ(mDraw->TestCooperativeLevel(), DDERR_NOEXCLUSIVEMODE);
        // While the focus is away, asking for the level, restoring and changing the mode are all
        // refused as no exclusive mode.
        EXPECT_EQ(mDraw->SetCooperativeLevel(mWindow, kFullScreen), DDERR_NOEXCLUSIVEMODE);
        EXPECT_EQ(mDraw->RestoreAllSurfaces(), DDERR_NOEXCLUSIVEMODE);
        EXPECT_EQ(front->Restore(), DDERR_NOEXCLUSIVEMODE);
        EXPECT_EQ(mDraw->SetDisplayMode(kWidth, kHeight, 16, 0, 0), DDERR_NOEXCLUSIVEMODE);

        // With the focus back, the level is good again, but surfaces stay lost until
        // RestoreAllSurfaces.
        port::control::InjectFocus(mWindow);
        EXPECT_EQ(mDraw->TestCooperativeLevel(), DD_OK);
        EXPECT_EQ(mDraw->SetCooperativeLevel(mWindow, kFullScreen), DD_OK);
        EXPECT_EQ(front->IsLost(), DDERR_SURFACELOST) << "still lost until restored";
        ASSERT_EQ(mDraw->RestoreAllSurfaces(), DD_OK);
        for (IDirectDrawSurface7* surface : {front.get(), back.get(), plain.get()})
            EXPECT_EQ(surface->IsLost(), DD_OK);
        EXPECT_EQ(front->Flip(nullptr, 0), DD_OK);
    }
    ASSERT_TRUE(seenOnDeactivation.has_value());
    EXPECT_EQ(*seenOnDeactivation, DDERR_NOEXCLUSIVEMODE);
}

TEST_F(DisplayTest, AWindowedFocusChangeLosesNothing) {
    HWND main = MakeWindow();
    HWND other = MakeWindow();
    ASSERT_EQ(mDraw->SetCooperativeLevel(main, DDSCL_NORMAL), DD_OK);
    SurfacePtr primary(MakePrimary(main));
    SurfacePtr plain(MakeSurface(8, 8, TPixelFormat::X8R8G8B8));
    // At the normal level no focus change loses a surface or the level: not to another window, not
    // to none, not back to main.
    for (HWND focus : {other, static_cast<HWND>(nullptr), main}) {
        port::control::InjectFocus(focus);
        EXPECT_EQ(primary->IsLost(), DD_OK);
        EXPECT_EQ(plain->IsLost(), DD_OK);
        EXPECT_EQ(mDraw->TestCooperativeLevel(), DD_OK);
    }
}

TEST_F(DisplayTest, ADesktopModeChangeLosesTheSurfacesAndGivesTheWrongMode) {
    // The desktop starts in a known mode before the object's surfaces are made.
    port::control::SetDesktop(1024, 768, 32);
    HWND main = MakeWindow();
    ASSERT_EQ(mDraw->SetCooperativeLevel(main, DDSCL_NORMAL), DD_OK);
    SurfacePtr primary(MakePrimary(main));
    SurfacePtr plain(MakeSurface(8, 8, TPixelFormat::X8R8G8B8));
    std::optional<HRESULT> seenOnChange;
    window_testing::SetHook([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Records what TestCooperativeLevel answers while WM_DISPLAYCHANGE is being handled.
        if (message == WM_DISPLAYCHANGE) seenOnChange = mDraw->TestCooperativeLevel();
        return std::nullopt;
    });

    port::control::InjectDisplayChange(800, 600, 16);
    ASSERT_TRUE(seenOnChange.has_value());
    EXPECT_EQ(*seenOnChange, DDERR_WRONGMODE);
    EXPECT_EQ(mDraw->TestCooperativeLevel(), DDERR_WRONGMODE);
    EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(plain->IsLost(), DDERR_SURFACELOST);
    // Neither one surface nor all can be restored while the object is in the wrong mode.
    EXPECT_EQ(plain->Restore(), DDERR_WRONGMODE);
    EXPECT_EQ(mDraw->RestoreAllSurfaces(), DDERR_WRONGMODE);
    // Going back to the first mode does not make the object right again: it is made anew.
    port::control::InjectDisplayChange(1024, 768, 32);
    EXPECT_EQ(mDraw->TestCooperativeLevel(), DDERR_WRONGMODE);
    // Only a newly created object answers OK in the restored desktop mode.
    DrawPtr fresh;
    ASSERT_EQ(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(fresh.Out()), IID_IDirectDraw7,
                                 nullptr),
              DD_OK);
    EXPECT_EQ(fresh->TestCooperativeLevel(), DD_OK);
}

TEST_F(FullScreenTest, TheExclusiveHolderIsNotInTheWrongModeAfterItsOwnModeChange) {
    EXPECT_EQ(mDraw->TestCooperativeLevel(), DD_OK);
    // A mode change made by the object holding the exclusive level leaves that object in the right
    // mode.
    ASSERT_EQ(mDraw->SetDisplayMode(kWidth, kHeight, 16, 0, 0), DD_OK);
    EXPECT_EQ(mDraw->TestCooperativeLevel(), DD_OK);
}

// ---- Still drawing

TEST_F(FullScreenTest, StillDrawingIsAnsweredOnlyAsOftenAsATestAsks) {
    SurfacePtr back;
    SurfacePtr front(MakeChain(&back));
    // Each case is the name given to InjectFailure and the call that name answers for.
    struct Case {
        const char* operation;
        HRESULT (*call)(IDirectDrawSurface7* front, IDirectDrawSurface7* back);
    } cases[] = {
        {"GetFlipStatus", [](IDirectDrawSurface7* f,
                             IDirectDrawSurface7*) { return f->GetFlipStatus(DDGFS_ISFLIPDONE); }},
        {"GetBltStatus", [](IDirectDrawSurface7*,
                            IDirectDrawSurface7* b) { return b->GetBltStatus(DDGBS_ISBLTDONE); }},
        {"Flip", [](IDirectDrawSurface7* f, IDirectDrawSurface7*) { return f->Flip(nullptr, 0); }},
        {"Blt",
         [](IDirectDrawSurface7* f, IDirectDrawSurface7* b) {
             return f->Blt(nullptr, b, nullptr, DDBLT_WAIT, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // The named operation answers WASSTILLDRAWING for the next 3 calls, then succeeds.
        port::control::InjectFailure(c.operation, DDERR_WASSTILLDRAWING, 3);
        // A present loop that repeats while the answer is "still drawing" ends.
        int repeats = 0;
        HRESULT result;
        // A loop repeating while still drawing ends after exactly the 3 injected answers.
        while ((result = c.call(front.get(), back.get())) == DDERR_WASSTILLDRAWING)
            ++repeats;
        EXPECT_EQ(result, DD_OK);
        EXPECT_EQ(repeats, 3);
        // One more call succeeds, so the injected failure does not come back after its count runs
        // out.
        EXPECT_EQ(c.call(front.get(), back.get()), DD_OK);
    }
}

// ---- Under the sdl backend

class SdlLossTest : public display_testing::SdlDisplayTest {};

TEST_F(SdlLossTest, SurfacesOfARealWindowAreLostAndRestored) {
    // A 64 x 48 popup window under the sdl backend, shown in front.
    HWND window = MakeWindow(WS_POPUP, 0, true, RECT{0, 0, 64, 48});
    ASSERT_EQ(mDraw->SetCooperativeLevel(window, DDSCL_NORMAL), DD_OK);
    {
        // The windowed primary lives in this block and is released before the level becomes
        // exclusive.
        SurfacePtr primary(MakePrimary(window));
        port::control::LoseAllSurfaces();
        EXPECT_EQ(primary->IsLost(), DDERR_SURFACELOST);
        ASSERT_EQ(mDraw->RestoreAllSurfaces(), DD_OK);
        EXPECT_EQ(Fill(primary.get(), 0x00FF0000), DD_OK);
        // After restore, a fill of 0x00FF0000 reaches the view as 0xFFFF0000 at the first pixel.
        EXPECT_EQ(port::control::PlayerView().At(0, 0), 0xFFFF0000u);
    }
    ASSERT_EQ(mDraw->SetCooperativeLevel(window, kFullScreen), DD_OK);
    DDSURFACEDESC2 desc = ChainDesc();
    SurfacePtr front;
    // The chain is made without MakeChain; only the front is held.
    ASSERT_EQ(mDraw->CreateSurface(&desc, front.Out(), nullptr), DD_OK);
    // Focus to no window, standing for another program, loses the chain and the exclusive level;
    // focus back brings the level back, and RestoreAllSurfaces lets the chain flip.
    port::control::InjectFocus(nullptr);
    EXPECT_EQ(front->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(mDraw->TestCooperativeLevel(), DDERR_NOEXCLUSIVEMODE);
    port::control::InjectFocus(window);
    EXPECT_EQ(mDraw->TestCooperativeLevel(), DD_OK);
    EXPECT_EQ(mDraw->RestoreAllSurfaces(), DD_OK);
    EXPECT_EQ(front->Flip(nullptr, 0), DD_OK);
}

}  // namespace
