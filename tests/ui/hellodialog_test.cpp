// The greeting dialog played end to end on the headless backend: the framework's main routine with
// the game's main function runs the dialog's main loop script from a program folder of the test's
// own, and a task on the application's task list plays the player through the port's control plane,
// one step per turn of the main loop (each turn moves the fake clock on).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialog/dialogfolder.h"
#include "foundation/prefs/prefs.h"
#include "foundation/task/task.h"
#include "platform/platform.h"
#include "platform/win32platform.h"
#include "port/control.h"
#include "port/window/vkeys.h"
#include "screens/gamemain.h"
#include "script/lua/lib/auxlib.h"
#include "script/lua/lua.h"
#include "support/startupfixture.h"
#include "support/stepplayer.h"
#include "support/tempdir.h"
#include "ui/message.h"
#include "ui/modalwindow.h"
#include "ui/textedit.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace startup_test {
namespace {

using testing_support::ReadFileBytes;

using TPlayer = testing_support::TStepPlayer;

class HelloDialogTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        port::control::SetSleepAdvancesClock(true);
        ASSERT_EQ(dialogtest::MakeDialogAssets(DIALOG_ASSETS, DEFAULT_FONT_FILE,
                                               mProgramFolder + "assets"),
                  "");
    }

    // Plays the steps in FrameworkMain with the game's main function, in a window (the points
    // are the window's). Answers how the run ended.
    int Play(std::vector<TPlayer::Step> steps) {
        gGameBody = [this, steps](TPlatform* platform, const char* commandLine) {
            TPrefs(true).SetInt("fullscreen", 0, -1, true);
            platform->AddTask(new TPlayer(steps, &mNotes));
            GameMain(platform, commandLine);
            // The main loop is over: what the dialog left behind.
            TWindowManager* manager = TWindowManager::Get();
            for (TModalWindow* modal : manager->GetModals())
                mStackAfter.push_back(modal->GetName().c_str());
            lua_State* L = manager->GetScript()->GetState();
            mLeftInLua = RunLua(L,
                                "return table.getn(gMessageQueue) + table.getn(gCommandQueue),"
                                " next(gClosedWindows) == nil");
        };
        return Run("");
    }
    static std::string RunLua(lua_State* L, const char* code) {
        int top = lua_gettop(L);
        std::string out;
        if (luaL_loadbuffer(L, code, std::strlen(code), "=check") == 0 &&
            lua_pcall(L, 0, 2, 0) == 0) {
            out = std::to_string(static_cast<int>(lua_tonumber(L, -2))) +
                  (lua_toboolean(L, -1) ? " empty" : " remembered");
        }
        lua_settop(L, top);
        return out;
    }

    // The dialog is up and drawn: its windows exist and a few frames have passed.
    TPlayer::Step DialogShown() {
        return [turns = 0]() mutable {
            TWindowManager* manager = TWindowManager::Get();
            TModalWindow* top = manager->GetTopModal();
            if (top == nullptr || top->GetName() != "scripts/hello.lua") return false;
            return ++turns > 30;
        };
    }
    // Waits the turns.
    static TPlayer::Step Wait(int turns) {
        return [turns, count = 0]() mutable { return ++count > turns; };
    }
    static TPlayer::Step Do(std::function<void()> action) {
        return [action] {
            action();
            return true;
        };
    }
    static TWindow* Find(const char* name) {
        TModalWindow* top = TWindowManager::Get()->GetTopModal();
        return top != nullptr ? top->FindChild(name, TWindow::kAnyDepth) : nullptr;
    }
    // The pointer to a point of the screen (the main window's client area).
    static void PointAt(int x, int y) {
        HWND window = TPlatform::GetInstance()->GetPlatform()->GetMainWindow();
        port::control::InjectMouseMoveClient(window, x, y);
    }
    static void Tap(UINT key) {
        port::control::InjectKey(key, true);
        port::control::InjectKey(key, false);
    }

    void ExpectEnded(int result, const std::string& answer) {
        EXPECT_THAT(mNotes, ::testing::IsEmpty());
        EXPECT_EQ(result, kReturned);
        EXPECT_EQ(gGameMainCalls, 1);
        std::string log = ReadFileBytes(UserFolder() + "/logfile.txt");
        EXPECT_THAT(log, ::testing::HasSubstr("hello returned " + answer + "\n")) << log;
        EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("Lua error"))) << log;
        EXPECT_EQ(GameExitStatus(), 0);
        EXPECT_THAT(mStackAfter, ::testing::ElementsAre("_screen_"));
        // The dialog's closing notice was its own wait's: nothing queued, nothing remembered.
        EXPECT_EQ(mLeftInLua, "0 empty");
        EXPECT_EQ(TWindow::GetLiveCount(), 0);
        EXPECT_EQ(TMessage::GetLiveCount(), 0);
    }

    std::vector<std::string> mNotes;
    std::vector<std::string> mStackAfter;
    std::string mLeftInLua;
};

TEST_F(HelloDialogTest, TypingANameAndEnterAnswersTheName) {
    std::vector<std::string> names;
    TRect panel{};
    bool focused = false;
    std::string typed;
    int result = Play({
        DialogShown(),
        Do([&] {
            for (const char* name : {"panel", "background", "title", "who", "ok", "cancel"}) {
                if (Find(name) != nullptr) names.push_back(name);
            }
            if (TWindow* window = Find("panel")) panel = window->GetScreenRect();
            focused = TWindowManager::Get()->GetFocusWindow() == Find("who");
            port::control::InjectText("Ada");
        }),
        Wait(5),
        Do([&] {
            if (auto* field = TWindow::CastTo<TTextEdit>(Find("who")))
                typed = field->GetText().c_str();
            Tap(VK_RETURN);
        }),
    });
    EXPECT_THAT(names,
                ::testing::ElementsAre("panel", "background", "title", "who", "ok", "cancel"));
    EXPECT_EQ(panel.left, dialogtest::kPanelLeft);
    EXPECT_EQ(panel.top, dialogtest::kPanelTop);
    EXPECT_EQ(panel.right, dialogtest::kPanelLeft + dialogtest::kPanelWidth);
    EXPECT_EQ(panel.bottom, dialogtest::kPanelTop + dialogtest::kPanelHeight);
    EXPECT_TRUE(focused);
    EXPECT_EQ(typed, "Ada");
    ExpectEnded(result, "Ada");
}

TEST_F(HelloDialogTest, ClickingOkAnswersTheName) {
    constexpr int kX = dialogtest::kPanelLeft + dialogtest::kOkLeft + 60;
    constexpr int kY = dialogtest::kPanelTop + dialogtest::kButtonTop + 24;
    int result = Play({
        DialogShown(),
        Do([] { port::control::InjectText("Ada"); }),
        Wait(5),
        Do([] { PointAt(kX, kY); }),
        Wait(5),
        Do([] { port::control::InjectButton(port::MouseButton::Left, true); }),
        Wait(5),
        Do([] { port::control::InjectButton(port::MouseButton::Left, false); }),
    });
    ExpectEnded(result, "Ada");
}

class HelloDialogCancelTest : public HelloDialogTest,
                              public ::testing::WithParamInterface<const char*> {};

TEST_P(HelloDialogCancelTest, TheCancelKeysAnswerCancel) {
    const bool hotKey = std::string(GetParam()) == "AltC";
    int result = Play({
        DialogShown(),
        Do([] { port::control::InjectText("Bo"); }),
        Wait(5),
        Do([hotKey] {
            if (hotKey) {
                port::control::InjectKey(VK_MENU, true);
                Tap('C');
                port::control::InjectKey(VK_MENU, false);
            } else {
                Tap(VK_ESCAPE);
            }
        }),
    });
    ExpectEnded(result, "cancel");
}

INSTANTIATE_TEST_SUITE_P(Keys, HelloDialogCancelTest, ::testing::Values("AltC", "Escape"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace startup_test
