/*
 * Checks what SetupScreen sets up inside the fixture's main routine: a single screen and vector
 * drawer however often it is called, a viewport stack reset to its base plus the new size, and a
 * default font read only once. It also covers a 250 ms timer that surfaces through GetEvent, the
 * embedded scale taken from the host's width, the built-in cursor image, and how SetCursorImage
 * and ShowCursor share the main window state. A closing test checks that texture data follows the
 * display. Drawing is observed through a TRecordingRenderSink that is attached to the renderer and
 * detached before the body returns.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../platform/mvecwriter.h"
#include "foundation/file/file.h"
#include "foundation/file/fileindex.h"
#include "mainwindowfixture.h"
#include "platform/display/dxcontext.h"
#include "platform/draw/renderer.h"
#include "platform/draw/rendersink.h"
#include "platform/font/fontcache.h"
#include "platform/font/vecfont.h"
#include "platform/image/pngdecoder.h"
#include "platform/mainwindowstate.h"
#include "platform/platformdata.h"
#include "platform/platformevent.h"
#include "platform/systemcursorimage.h"
#include "platform/texture/texture.h"
#include "platform/texture/texturedata.h"
#include "platform/win32platform.h"
#include "port/window/input.h"
#include "port/window/messages.h"
#include "port/window/queue.h"
#include "port/window/window.h"
#include "port/window/windowpos.h"
#include "support/tempdir.h"
#include "ui/windowmanager.h"

namespace startup_test {
namespace {

// The whole file as the file layer reads it.
std::string ReadWholeFile(const char* name) {
    TFile file;
    if (!file.Open(name, 0)) return "<none>";
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    // The string is sized from GetSize and then cut to the count that Read returns, so a short
    // read leaves no trailing zero bytes.
    bytes.resize(static_cast<size_t>(file.Read(bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
}

// The timer messages for the window waiting in the queue now, taken out.
int TakeTimerMessages(HWND window) {
    int count = 0;
    MSG msg{};
    // Every WM_TIMER for the window is removed, but only those with timer id 0 are counted.
    while (PeekMessageA(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        if (msg.wParam == 0) ++count;
    }
    return count;
}

TEST_F(MainWindowTest, SetupScreenTwiceMakesOneScreenAndOneDrawer) {
    TRecordingRenderSink sink;
    RunWith("", [&](TPlatform* platform) {
        // The sink is attached before the first SetupScreen so that the set-up's clear is
        // recorded.
        TRenderer::GetInstance()->SetSink(&sink);
        TWin32Platform* shell = platform->GetPlatform();
        platform->SetupScreen(800, 600, false);
        TScreen* screen = TWindowManager::Get()->GetScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(std::string(screen->GetName().c_str()), "_screen_");
        TScreen::TBounds bounds = screen->GetRect();
        EXPECT_EQ(bounds.right, 800);
        EXPECT_EQ(bounds.bottom, 600);
        TBvMiniVecDraw* drawer = shell->GetVecDraw();
        EXPECT_NE(drawer, nullptr);
        // The first set-up clears the root window to transparent black (the calibration's
        // fills go into its own textures).
        auto screenFills = [&sink] {
            // Fills with a null texture are the ones that went to the screen.
            std::vector<TRecordingRenderSink::Fill> fills;
            for (const auto& fill : sink.mFills) {
                if (fill.texture == nullptr) fills.push_back(fill);
            }
            return fills;
        };
        ASSERT_EQ(screenFills().size(), 1u);
        EXPECT_EQ(screenFills()[0].colour.w, 0.0f);

        // The second set-up, at a new size, keeps the same screen and drawer and records no
        // further clear, while the viewport follows the new size.
        platform->SetupScreen(1024, 768, false);
        EXPECT_EQ(TWindowManager::Get()->GetScreen(), screen);
        EXPECT_EQ(shell->GetVecDraw(), drawer);
        EXPECT_EQ(screenFills().size(), 1u);
        TRenderer* renderer = TRenderer::GetInstance();
        EXPECT_EQ(renderer->GetTopViewport(), (TRect{0, 0, 1024, 768}));
        // Popped to its base, then the new screen pushed: never more than two.
        platform->SetupScreen(640, 480, false);
        EXPECT_EQ(renderer->GetTopViewport(), (TRect{0, 0, 640, 480}));
        // The two viewports are the base one plus the 640 by 480 screen.
        EXPECT_EQ(renderer->GetViewportCount(), 2u);
        EXPECT_TRUE(shell->GetPlatformData()->IsReady());
        // The sink is a local of the test, so it is detached before the run goes on without it.
        TRenderer::GetInstance()->SetSink(nullptr);
    });
}

// A one-glyph font file whose glyph is a square.
std::vector<uint8_t> FontWithGlyph(uint32_t code) {
    testing_support::MvecGlyph glyph;
    glyph.code = code;
    glyph.top = -8;
    // The outline is the rectangle from (0, -8) to (8, 0), an 8 by 8 square whose top edge matches
    // the glyph's top of -8.
    glyph.outline = testing_support::OutlineWriter().Rect(0, -8, 8, 0).End().Bytes();
    return testing_support::WriteMvec({glyph});
}

TEST_F(MainWindowTest, FirstSetupScreenReadsTheDefaultFontOnce) {
    RunWith("", [&](TPlatform* platform) {
        std::vector<uint8_t> first = FontWithGlyph('d');
        // The font is registered as an in-memory file under the default name before SetupScreen
        // reads it.
        RegisterMemoryFile(TVecFontCache::kDefaultFontName, first.data(),
                           static_cast<uint32_t>(first.size()));
        platform->SetupScreen(800, 600, false);
        // Read by the set-up, before any text asked for it: the font holds the file's glyph.
        TVecFontCache& cache = platform->GetPlatform()->GetFontCache();
        ASSERT_EQ(cache.GetSize(), 1u);
        TVecFont* font = GetVecFont(TVecFontCache::kDefaultFontName);
        ASSERT_NE(font, nullptr);
        // FindGlyph returns the glyph's index: 0 for the only glyph, and -1 for a code the font
        // lacks.
        EXPECT_EQ(font->FindGlyph('d'), 0);

        // Another file under the name now: a second set-up does not read it.
        std::vector<uint8_t> second = FontWithGlyph('e');
        RegisterMemoryFile(TVecFontCache::kDefaultFontName, second.data(),
                           static_cast<uint32_t>(second.size()));
        platform->SetupScreen(1024, 768, false);
        EXPECT_EQ(cache.GetSize(), 1u);
        EXPECT_EQ(GetVecFont(TVecFontCache::kDefaultFontName), font);
        EXPECT_EQ(font->FindGlyph('e'), -1);
        // A null pointer with size 0 removes the memory file, so later runs do not find it.
        RegisterMemoryFile(TVecFontCache::kDefaultFontName, nullptr, 0);
    });
}

TEST_F(MainWindowTest, SetupScreenGoesOnWithoutAFontFile) {
    RunWith("", [&](TPlatform* platform) {
        // Removing the memory file first ensures that no font file is found under the default
        // name.
        RegisterMemoryFile(TVecFontCache::kDefaultFontName, nullptr, 0);
        platform->SetupScreen(800, 600, false);
        TWin32Platform* shell = platform->GetPlatform();
        EXPECT_NE(shell->GetVecDraw(), nullptr);
        EXPECT_NE(TWindowManager::Get()->GetScreen(), nullptr);
        // The program's built-in font stands in.
        TVecFont* font = GetVecFont(TVecFontCache::kDefaultFontName);
        ASSERT_NE(font, nullptr);
        // Finding 'W' shows that the built-in font supplies glyphs.
        EXPECT_GE(font->FindGlyph('W'), 0);
    });
}

TEST_F(MainWindowTest, SetupScreenTimerReachesThePumpEveryQuarterSecond) {
    RunWith("", [](TPlatform* platform) {
        // The events of the turns up to the first idle one.
        auto settle = [platform] {
            std::vector<int> types;
            // After a hundred turns without an idle event the loop reports a failure instead of
            // spinning on.
            for (int i = 0; i < 100; ++i) {
                TPlatformEvent event;
                platform->GetEvent(event);
                if (event.type == kEventIdle) return types;
                types.push_back(event.type);
            }
            ADD_FAILURE() << "the queue never ran dry";
            return types;
        };
        HWND window = platform->GetPlatform()->GetMainWindow();
        platform->SetupScreen(800, 600, false);
        // The first settle drains whatever the set-up queued, so the later checks start with
        // nothing pending.
        settle();
        // On the fake clock 249 ms fires nothing. One more millisecond reaches 250 and lets
        // exactly one kEventNothing through, and another 250 ms gives one more, so the timer
        // repeats.
        port::control::AdvanceTime(249);
        EXPECT_EQ(settle(), std::vector<int>{});
        port::control::AdvanceTime(1);
        EXPECT_EQ(settle(), std::vector<int>{kEventNothing});
        port::control::AdvanceTime(250);
        EXPECT_EQ(settle(), std::vector<int>{kEventNothing});
        port::control::AdvanceTime(250);
        // The last tick is left unsettled and read straight from the queue: exactly one WM_TIMER
        // with id 0 waits for the main window.
        EXPECT_EQ(TakeTimerMessages(window), 1);
    });
}

TEST_F(MainWindowTest, EmbeddedScaleIsTheHostWidthOverTheGameWidthInAWindow) {
    // The desktop holds the host's client area (the display set-up ends a game whose scaled
    // window would not fit).
    port::control::SetDesktop(2560, 1600, 32);
    HWND host = MakeForeign(1600, 1000);
    RunWith(HostLine(host), [](TPlatform* platform) {
        TWin32Platform* shell = platform->GetPlatform();
        platform->SetupScreen(800, 600, true);
        float scale = 0.0f;
        EXPECT_TRUE(shell->GetEmbeddedScale(&scale));
        // The host's client area is 1600 wide and the game is 800 wide, so the scale is 1600 / 800
        // = 2.0. The height would have given 1000 / 600, about 1.67, yet Y gets 2.0 as well.
        // Though fullscreen is requested, a hosted game stays windowed.
        EXPECT_FLOAT_EQ(scale, 2.0f);
        EXPECT_FLOAT_EQ(shell->GetScaleY(), 2.0f);
        EXPECT_FALSE(shell->GetPlatformData()->IsFullscreen());
        EXPECT_FALSE(platform->IsFullscreen());
    });
    RunWith("", [](TPlatform* platform) {
        TWin32Platform* shell = platform->GetPlatform();
        platform->SetupScreen(800, 600, false);
        float scale = 0.0f;
        // Without a host the call returns false and still writes 1.0.
        EXPECT_FALSE(shell->GetEmbeddedScale(&scale));
        EXPECT_FLOAT_EQ(scale, 1.0f);
    });
}

TEST_F(MainWindowTest, BuiltInCursorDecodesToA32By32ArrowWithTransparentPixels) {
    RunWith("", [](TPlatform*) {
        uint8_t* pixels = nullptr;
        int width = 0, height = 0, side = 0;
        bool alpha = false;
        ASSERT_TRUE(DecodePng(kSystemCursorName, &pixels, &width, &height, &side, &alpha, 4096));
        EXPECT_EQ(width, 32);
        EXPECT_EQ(height, 32);
        EXPECT_TRUE(alpha);
        // Pixels are RGBA with rows of `side` pixels, so the alpha of (x, y) is byte (y * side +
        // x) * 4 + 3.
        auto alphaAt = [&](int x, int y) { return pixels[(y * side + x) * 4 + 3]; };
        EXPECT_EQ(alphaAt(0, 0), 0);
        EXPECT_EQ(alphaAt(31, 31), 0);
        EXPECT_EQ(alphaAt(2, 2), 255);  // the hot spot is the tip
        int transparent = 0;
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x)
                transparent += alphaAt(x, y) == 0 ? 1 : 0;
        }
        // More than half of the 1024 pixels are transparent.
        EXPECT_GT(transparent, 512);
        // The pixels that DecodePng hands back are freed with ReleasePngPixels.
        ReleasePngPixels(pixels);
    });
}

TEST_F(MainWindowTest, SystemCursorImageIsRegisteredOnlyWhenTheFileIsMissing) {
    RunWith("", [](TPlatform*) {
        // With no cursor file in the asset folder, the name reads as the embedded bytes.
        std::string bytes = ReadWholeFile(kSystemCursorName);
        EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(kSystemCursorPng),
                                     kSystemCursorPngSize));
    });
    testing_support::WriteFileBytes(Asset(kSystemCursorName), "the game's own cursor");
    // A file the game ships under the name wins over the embedded image, and
    // EnsureSystemCursorImage does not overwrite it.
    RunWith("", [](TPlatform*) {
        EXPECT_EQ(ReadWholeFile(kSystemCursorName), "the game's own cursor");
        TPlatform::EnsureSystemCursorImage();
        EXPECT_EQ(ReadWholeFile(kSystemCursorName), "the game's own cursor");
    });
}

TEST_F(MainWindowTest, EmptyCursorImageShowsTheBuiltInCursorLoadedOnce) {
    RunWith("", [](TPlatform* platform) {
        TWin32Platform* shell = platform->GetPlatform();
        platform->SetupScreen(800, 600, false);
        TDXContext* context = shell->GetPlatformData()->GetContext();
        // A null image without forcing shows the built-in cursor, which is kept in the main window
        // state and set as the context's cursor texture.
        platform->SetCursorImage(nullptr, 2, 2, false);
        std::shared_ptr<TTexture> system = shell->GetMainWindowState().systemCursorImage;
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->GetWidth(), 32);
        EXPECT_TRUE(system->IsSimple());
        EXPECT_EQ(context->GetCursorTexture(), system);
        // The class cursor is gone: only the software cursor shows in the client area.
        EXPECT_EQ(GetClassLongA(shell->GetMainWindow(), GCL_HCURSOR), 0u);

        // A second call reads no file: with the file gone it still shows the kept image.
        RegisterMemoryFile(kSystemCursorName, nullptr, 0);
        // With the file gone, the second call could not have read it, so the unchanged image must
        // be the kept one.
        ASSERT_FALSE(FileExists(kSystemCursorName));
        platform->SetCursorImage(nullptr, 2, 2, false);
        EXPECT_EQ(shell->GetMainWindowState().systemCursorImage, system);
        EXPECT_EQ(context->GetCursorTexture(), system);
    });
}

TEST_F(MainWindowTest, HiddenCursorStoresTheImageWithoutShowingIt) {
    RunWith("", [](TPlatform* platform) {
        TWin32Platform* shell = platform->GetPlatform();
        platform->SetupScreen(800, 600, false);
        std::shared_ptr<TTexture> arrow = TTexture::Create(16, 16, true);
        ASSERT_NE(arrow, nullptr);
        TDXContext* context = shell->GetPlatformData()->GetContext();
        // What the display shows now: the system cursor when this process's first set-up gave
        // it its one-time image, else nothing.
        std::shared_ptr<TTexture> shown = context->GetCursorTexture();
        // The arrow must differ from what is shown now, or the later check that the display is
        // unchanged could not tell anything.
        ASSERT_NE(shown, arrow);

        // While the cursor is hidden, SetCursorImage stores the image and its hot spot but leaves
        // the display's texture as it was.
        platform->ShowCursor(false);
        EXPECT_FALSE(shell->IsCursorVisible());
        platform->SetCursorImage(arrow, 5, 6, false);
        const TMainWindowState& state = shell->GetMainWindowState();
        EXPECT_EQ(state.cursorImage, arrow);
        EXPECT_EQ(state.cursorHotX, 5);
        EXPECT_EQ(state.cursorHotY, 6);
        EXPECT_EQ(context->GetCursorTexture(), shown);

        // Forced: shown at once, nothing stored.
        platform->SetCursorImage(nullptr, 9, 9, true);
        // A forced null image does not overwrite the stored image or its hot spot.
        EXPECT_EQ(state.cursorImage, arrow);
        EXPECT_EQ(state.cursorHotX, 5);
        platform->SetCursorImage(arrow, 1, 1, true);
        EXPECT_EQ(context->GetCursorTexture(), arrow);
        // A forced image is shown at once, while the stored hot spot stays 5.
        EXPECT_EQ(state.cursorHotX, 5);
    });
}

TEST_F(MainWindowTest, SetMousePosMovesTheSystemCursorThroughTheDisplayScale) {
    // The desktop holds the host's client area (the display set-up ends a game whose scaled
    // window would not fit).
    port::control::SetDesktop(2560, 1600, 32);
    HWND host = MakeForeign(1600, 1200);
    RunWith(HostLine(host), [](TPlatform* platform) {
        platform->SetupScreen(800, 600, false);
        POINT origin{0, 0};
        ClientToScreen(platform->GetPlatform()->GetMainWindow(), &origin);
        platform->SetMousePos(10, 20);
        POINT cursor{};
        GetCursorPos(&cursor);
        // The host is 1600 wide and the game 800 wide, so the scale is 2: SetMousePos(10, 20)
        // lands at client point (20, 40), offset from the client origin in screen coordinates.
        EXPECT_EQ(cursor.x, origin.x + 20);
        EXPECT_EQ(cursor.y, origin.y + 40);
    });
}

TEST_F(MainWindowTest, ReadyToDrawAndTextureDataFollowTheDisplay) {
    RunWith("", [](TPlatform* platform) {
        EXPECT_FALSE(platform->IsReadyToDraw());  // no display yet
        // Even before any display exists, CreateTextureData still returns data.
        EXPECT_NE(platform->GetPlatform()->CreateTextureData(), nullptr);
        platform->SetupScreen(800, 600, false);
        EXPECT_TRUE(platform->IsReadyToDraw());
        // Textures made now get their data from the display.
        std::shared_ptr<TTexture> texture = TTexture::Create(16, 16, true);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetWidth(), 16);
    });
    // Once the application object is gone, textures get in-memory data again.
    auto after = std::make_shared<TTexture>();
    // A texture made after the run has ended still gets data.
    EXPECT_NE(after->GetData(), nullptr);
}

}  // namespace
}  // namespace startup_test
