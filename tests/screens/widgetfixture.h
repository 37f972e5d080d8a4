// The game's widgets under the window system as the program has it (the ui tests' ScriptTest:
// the headless application on the fake clock, the window script and a recording render sink),
// with the game's window types registered, a 400 x 300 dialog pushed, and pictures of known sizes
// as memory files: "bg.png" 240 x 24, "fg.png" 200 x 16, "alt2.png" 120 x 10, "icon.png"
// 32 x 32.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "screens/windowtypes.h"
#include "ui/imagefiles.h"
#include "ui/scriptfixture.h"

namespace screens_test {

class WidgetTest : public uitest::ScriptTest {
protected:
    void SetUp() override {
        uitest::ScriptTest::SetUp();
        RegisterGameWindowTypes(*mManager);
        mFiles.PutSolid("bg.png", 240, 24, 0xFF303030u);
        mFiles.PutSolid("fg.png", 200, 16, 0xFF20C020u);
        mFiles.PutSolid("alt2.png", 120, 10, 0xFFC02020u);
        mFiles.PutSolid("icon.png", 32, 32, 0xFF4060A0u);
        mDialog = Push("dialog", {0, 0, 400, 300});
    }

    // Runs the Lua window table (for example "GImageEx{ name = 'i', image = 'icon.png' }") under
    // the dialog and answers the window of the name as the class (null when it is not one).
    template <class T>
    T* Make(const std::string& table, const char* name) {
        EXPECT_EQ(Run(table + "()"), "") << table;
        return TWindow::CastTo<T>(mDialog->FindChild(name));
    }
    // Moves the clock on and runs the dialog's tasks (window timers) and the application's task
    // list (the member-function tasks).
    void Pass(uint32_t ms) {
        Advance(ms);
        mDialog->UpdateTasks(0);
        mApp->UpdateTasks();
    }

    uitest::TImageFiles mFiles;
    uitest::TTestModal* mDialog = nullptr;
};

}  // namespace screens_test
