// The crash guard's question, asked by the program's second copy (RunCrashPrompt) on the backend
// the environment names, answered on headless through UMBRAVA_MESSAGE_BOXES.
#include <gtest/gtest.h>

#include <cstdlib>

#include "port/window/control.h"
#include "port/window/messagebox.h"
#include "screens/crashguard.h"

namespace {

TEST(CrashPromptTest, ThePromptAsksTheQuestion) {
    setenv("UMBRAVA_BACKEND", "headless", 1);
    setenv("UMBRAVA_MESSAGE_BOXES", "no", 1);
    EXPECT_EQ(RunCrashPrompt(), IDNO);
    const auto boxes = port::control::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text,
              "Error occured! Press \"Yes\" for create full dump( large size ),\"No\" for create "
              "mini dump or \"Cancel\" not create dump;Please send crash.mdp to developers! Thank "
              "you.... ");
    EXPECT_EQ(boxes[0].flags,
              MB_YESNOCANCEL | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
}

}  // namespace
