/*
 * Tests the movie player in a program where no movie control can be hosted. The fixture starts the
 * platform on the fake clock, shows the main window with a 640 x 480 screen and sends the
 * renderer's fills to a recording sink. Each failed Create is checked to leave the cursor, the
 * mouse capture, the class cursor and the main window's children as they were. Close must repaint
 * the screen with its clear colour and show the cursor again, and the window script's StartMovie
 * must answer false. The static helpers are tested on their own: choosing the control and its
 * required version, parsing text variable names and labels, and finding the movie file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "foundation/file/datafolder.h"
#include "online/flashplayer.h"
#include "online/onlineservices.h"
#include "platform/draw/renderer.h"
#include "platform/draw/rendersink.h"
#include "platform/platform.h"
#include "platform/win32platform.h"
#include "port/system/control.h"
#include "port/window/cursor.h"
#include "port/window/input.h"
#include "port/window/window.h"
#include "script/lua/lua.h"
#include "support/screenup.h"
#include "support/tempdir.h"
#include "ui/screen.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "ui/windowsystem.h"

namespace {

// The program as it starts: the online services and the window system registered, the main
// window shown with a 640 x 480 screen, the renderer's work going to a recording sink.
class FlashPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fake clock is switched on and set before the platform is made, so everything built
        // here reads the set time.
        port::control::UseFakeClock(true);
        port::control::SetTime(100000);
        RegisterOnlineServices();
        RegisterWindowSystem();
        mApp = std::make_unique<TPlatform>();
        testing_support::ShowWindowAndSetupScreen(*mApp, 640, 480);
        mSink.mClipRect = TRect{0, 0, 640, 480};  // the display's viewport
        // Every fill the renderer makes is recorded in mSink, clipped to the 640 x 480 viewport.
        TRenderer::GetInstance()->SetSink(&mSink);
        mManager = TWindowManager::Get();
        mMain = mApp->GetPlatform()->GetMainWindow();
    }
    void TearDown() override { mApp.reset(); }

    bool CursorShown() const { return mApp->GetPlatform()->IsCursorVisible(); }
    // The main window's children: a movie would live in one.
    int ChildWindows() const {
        int count = 0;
        // GW_CHILD gives the first direct child, and GW_HWNDNEXT walks along its siblings.
        // Grandchildren are not counted.
        for (HWND child = GetWindow(mMain, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            ++count;
        }
        return count;
    }
    void ExpectNothingShown() const {
        EXPECT_FALSE(mManager->IsMovieShowing());
        EXPECT_FALSE(mManager->IsMovieInput());
        EXPECT_EQ(ChildWindows(), mChildren);
    }

    TRecordingRenderSink mSink;
    std::unique_ptr<TPlatform> mApp;
    TWindowManager* mManager = nullptr;
    HWND mMain = nullptr;
    // This is the baseline child count. Tests that do not set it expect the main window to have no
    // children.
    int mChildren = 0;
};

TEST_F(FlashPlayerTest, BrokenDisplayFailsAtOnce) {
    mChildren = ChildWindows();
    // With "dxbroken" set to 1, Create fails at once and leaves the cursor as it was, shown or
    // hidden.
    TPlatform::SetConfig("dxbroken", "1");
    for (bool shown : {true, false}) {
        mApp->ShowCursor(shown);
        TFlashPlayer player("intro.swf");
        EXPECT_FALSE(player.Create(false, true, false));
        EXPECT_EQ(CursorShown(), shown);
        ExpectNothingShown();
    }
}

// Nothing hosts a movie here: Create fails with the cursor as it found it, whether shown or
// hidden, and no window or movie byte left behind.
TEST_F(FlashPlayerTest, CreateFailsWithTheCursorAsSaved) {
    mChildren = ChildWindows();
    TPlatform::SetConfig("dxbroken", "0");
    for (bool shown : {true, false}) {
        for (bool allowInput : {false, true}) {
            mApp->ShowCursor(shown);
            TFlashPlayer player("intro.swf");
            EXPECT_FALSE(player.Create(false, false, allowInput));
            EXPECT_FALSE(player.Create(true, true, allowInput));
            EXPECT_EQ(CursorShown(), shown);
            EXPECT_FALSE(player.IsPlaying());
            EXPECT_EQ(player.GetFlashVersion(), 0);
            ExpectNothingShown();
        }
    }
}

TEST_F(FlashPlayerTest, InputAllowedReleasesTheCaptureAndKeepsTheClassCursor) {
    HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
    // A hand class cursor is set so the test can see that Create leaves it in place.
    SetClassLongA(mMain, GCL_HCURSOR, static_cast<LONG>(reinterpret_cast<intptr_t>(hand)));
    DWORD before = GetClassLongA(mMain, GCL_HCURSOR);
    SetCapture(mMain);
    TFlashPlayer player("intro.swf");
    EXPECT_FALSE(player.Create(false, true, true));
    // With input allowed, the capture is released even though Create fails.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetClassLongA(mMain, GCL_HCURSOR), before);

    // Without input the capture stays.
    SetCapture(mMain);
    EXPECT_FALSE(player.Create(false, true, false));
    EXPECT_EQ(GetCapture(), mMain);
}

TEST_F(FlashPlayerTest, CloseRepaintsTheScreenEachTime) {
    TScreen* screen = mManager->GetScreen();
    ASSERT_NE(screen, nullptr);
    screen->SetClearColor(TVec4{0.25f, 0.5f, 0.75f, 1.0f});
    mApp->ShowCursor(true);
    TFlashPlayer player("intro.swf");
    mApp->ShowCursor(false);  // hidden after the player took the flag
    player.Close();
    // Close shows the cursor again, as it was when the player was built, whatever happened to it
    // after that.
    EXPECT_TRUE(CursorShown());
    mApp->ShowCursor(false);
    player.Close();
    EXPECT_TRUE(CursorShown());
    // Each Close records one fill covering the screen rectangle in the clear colour, so two calls
    // give two fills.
    ASSERT_EQ(mSink.mFills.size(), 2u);
    for (const auto& fill : mSink.mFills) {
        EXPECT_EQ(fill.rect, screen->GetScreenRect());
        EXPECT_EQ(fill.colour.x, 0.25f);
        EXPECT_EQ(fill.colour.y, 0.5f);
        EXPECT_EQ(fill.colour.z, 0.75f);
        EXPECT_EQ(fill.colour.w, 1.0f);
    }
    ExpectNothingShown();
}

// The window script's movie: the factory makes this player, which does not start, so the script
// goes on without a movie.
TEST_F(FlashPlayerTest, ScriptStartMovieAnswersFalse) {
    TWindowScript* script = mManager->GetScript();
    script->DoLuaString(
        "gStarted = StartMovie('intro.swf', true, false) "
        "gPlaying = IsMoviePlaying() StopMovie()");
    lua_State* L = script->GetState();
    // Both globals must be booleans set to false, not nil, which shows the script ran through to
    // its end.
    for (const char* name : {"gStarted", "gPlaying"}) {
        lua_pushstring(L, name);
        lua_gettable(L, LUA_GLOBALSINDEX);
        EXPECT_TRUE(lua_isboolean(L, -1)) << name;
        EXPECT_FALSE(lua_toboolean(L, -1)) << name;
        lua_pop(L, 1);
    }
    EXPECT_TRUE(CursorShown());
    ExpectNothingShown();
}

TEST(FlashPlayerChoicesTest, ControlAndVersion) {
    const struct {
        bool useVersion6;
        const char* configured;
        const char* progId;
        int required;
    } cases[] = {
        {false, "", "ShockwaveFlash.ShockwaveFlash.4", 4},
        {true, "", "ShockwaveFlash.ShockwaveFlash.6", 6},
        {true, "8", "ShockwaveFlash.ShockwaveFlash.8", 8},
        {true, "5", "ShockwaveFlash.ShockwaveFlash.6", 6},
        {false, "5", "ShockwaveFlash.ShockwaveFlash.5", 5},
        {true, "6", "ShockwaveFlash.ShockwaveFlash.6", 6},
        {false, "abc", "ShockwaveFlash.ShockwaveFlash.4", 4},
    };
    // The required version is the larger of the base (4, or 6 when version 6 is asked for) and a
    // numeric configured value, and the control follows it. A non-numeric value such as "abc" is
    // ignored.
    for (const auto& c : cases) {
        TFlashPlayer::TControlChoice choice =
            TFlashPlayer::ChooseControl(c.useVersion6, c.configured);
        EXPECT_EQ(choice.progId, str(c.progId)) << c.configured;
        EXPECT_EQ(choice.requiredVersion, c.required) << c.configured;
    }
    // A control of major version 7 is older than the 8 asked for.
    EXPECT_LT(TFlashPlayer::MajorVersion(0x00070000u), 8);
    // The major version is bits 16 to 23: 0x0A1B2C3D gives 0x1B, and 0x00070000 gives 7.
    EXPECT_EQ(TFlashPlayer::MajorVersion(0x0A1B2C3Du), 0x1B);
}

TEST(FlashPlayerChoicesTest, TextVariablesAndLabels) {
    using Names = std::vector<str>;
    // A name counts only when a ';' ends it: a trailing "b" with no ';' is dropped, and empty
    // pieces are skipped.
    EXPECT_EQ(TFlashPlayer::TextVariableNames("a;b;"), (Names{"a", "b"}));
    EXPECT_EQ(TFlashPlayer::TextVariableNames("a;b"), (Names{"a"}));
    EXPECT_EQ(TFlashPlayer::TextVariableNames(""), Names{});
    EXPECT_EQ(TFlashPlayer::TextVariableNames("title"), Names{});
    EXPECT_EQ(TFlashPlayer::TextVariableNames(";x;;"), (Names{"x"}));

    str variable = "unchanged";
    // The "FLASH_" prefix is matched case-sensitively and the rest becomes the variable. When the
    // prefix does not match, the variable is left untouched.
    EXPECT_TRUE(TFlashPlayer::FlashLabelVariable("FLASH_title", &variable));
    EXPECT_EQ(variable, str("title"));
    variable = "unchanged";
    EXPECT_FALSE(TFlashPlayer::FlashLabelVariable("FLASHY", &variable));
    EXPECT_FALSE(TFlashPlayer::FlashLabelVariable("FLASH", &variable));
    EXPECT_FALSE(TFlashPlayer::FlashLabelVariable("flash_title", &variable));
    EXPECT_EQ(variable, str("unchanged"));
}

TEST(FlashPlayerChoicesTest, MoviePath) {
    testing_support::TempDir dir;
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);  // the test state puts the working folder back
    std::filesystem::create_directory(dir.File("assets"));
    testing_support::WriteFileBytes(dir.File("assets/both.swf"), "x");
    testing_support::WriteFileBytes(dir.File("both.swf"), "x");
    testing_support::WriteFileBytes(dir.File("bare.swf"), "x");
    str path;
    ASSERT_TRUE(TFlashPlayer::FindMoviePath("both.swf", &path));
    // A copy under "assets" wins over one in the current folder. When neither exists the answer is
    // false and the path is left as it was.
    EXPECT_EQ(path, GetFullPath("assets/both.swf"));
    ASSERT_TRUE(TFlashPlayer::FindMoviePath("bare.swf", &path));
    EXPECT_EQ(path, GetFullPath("bare.swf"));
    path = "unchanged";
    EXPECT_FALSE(TFlashPlayer::FindMoviePath("none.swf", &path));
    EXPECT_EQ(path, str("unchanged"));
}

}  // namespace
