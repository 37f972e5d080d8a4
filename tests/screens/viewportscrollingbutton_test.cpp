// GViewPortScrollingButton: pointer moves handed to "OnGlobalMouseMove" in screen coordinates
// from the origin taken at PostInit, and a press that clears the nearest "game_area" window.
#include "screens/viewportscrollingbutton.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "buttonfixture.h"

namespace buttontest {
namespace {

using ::testing::Contains;

class ScrollingButtonTest : public ButtonExTest {
protected:
    void SetUp() override {
        ButtonExTest::SetUp();
        mManager->PopModal();
        mDialog = Push("play", {100, 200, 740, 680});
        // A window between the modal and the buttons, where the play screen would be.
        mArea = Add(mDialog, {0, 0, 640, 480}, "game_area");
    }
    // A scrolling button made by the factory under the window.
    GViewPortScrollingButton* MakeUnder(TWindow* parent, const char* name, int x, int y) {
        mScript->PushCurrentWindow(parent);
        auto* button = Make<GViewPortScrollingButton>(
            "GViewPortScrollingButton", name,
            "x = " + std::to_string(x) + ", y = " + std::to_string(y) + ", w = 30, h = 30");
        mScript->PopCurrentWindow();
        return button;
    }

    uitest::TTestWindow* mArea = nullptr;
};

TEST_F(ScrollingButtonTest, IdentityAndWindowType) {
    GViewPortScrollingButton* button = MakeUnder(mDialog, "edge", 10, 20);
    EXPECT_STREQ(button->GetClassName(), "GViewPortScrollingButton");
    EXPECT_TRUE(button->IsKindOf(GButtonEx::TypeId()));
    EXPECT_TRUE(button->IsKindOf(TButton::TypeId()));
    EXPECT_FALSE(button->IsKindOf(GButtonExMouseDownResponse::TypeId()));
    EXPECT_EQ(GButtonEx::AsButtonEx(button), button);
    bool listed = false;
    for (const GWindowType& type : GameWindowTypes()) {
        listed |= std::string(type.name) == "GViewPortScrollingButton" &&
                  type.creator == GViewPortScrollingButton::TypeId();
    }
    EXPECT_TRUE(listed);
}

TEST_F(ScrollingButtonTest, AMoveReachesThePlayScreenInScreenCoordinates) {
    GViewPortScrollingButton* button = MakeUnder(mDialog, "edge", 10, 20);
    Run("function OnGlobalMouseMove(x, y) gMoved = x .. ',' .. y end");
    EXPECT_TRUE(button->OnMouseMove({5, 5}));
    EXPECT_EQ(button->GetLuaText(),
              str("if OnGlobalMouseMove then OnGlobalMouseMove(115,225); end;"));
    EXPECT_EQ(Global("gMoved"), "115,225");

    // Moved after PostInit, it keeps the origin it took then.
    button->MoveTo(300, 300);
    button->OnMouseMove({1, 2});
    EXPECT_EQ(Global("gMoved"), "111,222");

    // Without a play screen the text runs and does nothing else.
    Run("OnGlobalMouseMove = nil gMoved = nil");
    EXPECT_TRUE(button->OnMouseMove({0, 0}));
    EXPECT_EQ(button->GetLuaText(),
              str("if OnGlobalMouseMove then OnGlobalMouseMove(110,220); end;"));
    EXPECT_EQ(Global("gMoved"), "nil");
}

TEST_F(ScrollingButtonTest, APressClearsTheNearestGameArea) {
    // Two windows of the name: the inner one notes into a journal of its own.
    uitest::TJournal innerJournal;
    auto* inner = new uitest::TTestWindow("game_area", &innerJournal);
    inner->SetRect({50, 50, 400, 400});
    mArea->AddChild(inner, false);
    GViewPortScrollingButton* button = MakeUnder(inner, "edge", 10, 20);
    GViewPortScrollingButton* outside = MakeUnder(mDialog, "outside", 600, 20);
    mJournal.clear();
    EXPECT_TRUE(button->OnMouseDown({5, 5}));
    EXPECT_EQ(button->GetState(), TButton::kPressed);
    EXPECT_EQ(innerJournal, std::vector<std::string>{"game_area.leave"});
    EXPECT_TRUE(Entries("game_area.").empty());
    mJournal.clear();

    // Without one it still presses.
    EXPECT_TRUE(outside->OnMouseDown({5, 5}));
    EXPECT_EQ(outside->GetState(), TButton::kPressed);
    EXPECT_TRUE(Entries("game_area.").empty());
    EXPECT_TRUE(outside->OnMouseUp({5, 5}));
    Idle();
    EXPECT_THAT(Entries("message("), Contains("play.message(outside)"));
}

}  // namespace
}  // namespace buttontest
