// The tutorial's windows and arrows on the play screen: which tutorial window shows, the wobble
// of the arrows, the character dialog's Lua calls, IsTutOver, and dialogs destroyed while the
// tutorial holds their windows.
#include <gtest/gtest.h>

#include <vector>

#include "screens/buttonex.h"
#include "support/tutorialfixture.h"

namespace {

using testing_support::TutorialTest;

class TutorialWindowsTest : public TutorialTest {
protected:
    void ShowAll() {
        for (int index = 0; index < 4; ++index)
            if (TWindow* window = mScreen->GetRememberedTutorialWindow(index))
                window->SetFlags(window->GetFlags() | TWindow::kVisible);
    }
    // The arrow shown at (x, y), then its left edge after each of nine wobble ticks; its top
    // stays where it was put.
    std::vector<int> WobbledLefts(int x, int y) {
        mScreen->MoveTutorialArrow(x, y);
        mScreen->ShowTutorialArrow(true);
        std::vector<int> lefts;
        TWindow* arrow = mScreen->GetTutorialArrow();
        EXPECT_NE(arrow, nullptr);
        if (arrow == nullptr) return lefts;
        for (int tick = 0; tick < 9; ++tick) {
            mScreen->ArrowWobble();
            lefts.push_back(arrow->GetRect().left);
            EXPECT_EQ(arrow->GetRect().top, y);
        }
        return lefts;
    }
    // The dialog out of the tree and deleted, as a close that does not hand the container back.
    void Destroy(const char* name) {
        TWindow* dialog = Dialog(name);
        ASSERT_NE(dialog, nullptr);
        dialog->GetParent()->RemoveChild(dialog);
        delete dialog;
    }
};

// The nine lefts trace the wobble for a start at 100: one tick in place, then 2 pixels a tick out
// to 96, back through 100 to 104, and back to 100. The arrow ends where it began and its wobble
// task is still running.
TEST_F(TutorialWindowsTest, ANineTickWobbleReturnsTheArrowToItsPlace) {
    EXPECT_EQ(WobbledLefts(100, 50), (std::vector<int>{100, 98, 96, 98, 100, 102, 104, 102, 100}));
    ASSERT_TRUE(Wobbling());
    TWindow* arrow = mScreen->GetTutorialArrow();
    // The arrow pointer is taken before it is hidden so the hidden window itself can be checked.
    // Hiding the arrow is also what ends the wobble task.
    mScreen->ShowTutorialArrow(false);
    EXPECT_FALSE(Wobbling());
    EXPECT_FALSE(Shown(arrow));
}

// This drives the wobble through the scheduled task instead of calling ArrowWobble directly.
// Advance moves the test clock one period and UpdateTasks runs whatever is due, so each pair of
// calls is one tick.
TEST_F(TutorialWindowsTest, TheWobbleRunsEveryTwentyFiveMilliseconds) {
    mScreen->MoveTutorialArrow(100, 50);
    mScreen->ShowTutorialArrow(true);
    TWindow* arrow = mScreen->GetTutorialArrow();
    // The first tick remembers the place, the second moves the arrow.
    Advance(GGameAreaWindow::kArrowWobblePeriod);
    mApp->UpdateTasks();
    EXPECT_EQ(arrow->GetRect().left, 100);
    Advance(GGameAreaWindow::kArrowWobblePeriod);
    mApp->UpdateTasks();
    // The second tick gives 98, the same as the second entry of the direct nine-tick sequence.
    EXPECT_EQ(arrow->GetRect().left, 98);
}

// A game started again from the menu has a play screen of its own: the arrow wobbles from the
// first phase even though the screen before stopped midway, no tutorial window of the screen
// before is remembered, and its first parked speed request waits a step as the first one did.
TEST_F(TutorialWindowsTest, ASecondPlayScreenStartsAfresh) {
    // The first screen: the windows remembered, the wobble stopped at phase 4, a parked request
    // taken up after one step of two.
    Play().characterDialogOpen = 1;
    // With the character dialog flagged open, showing the windows fills slot 2, so the old screen
    // has something remembered that the new one must not inherit.
    mScreen->ShowTutorialWindows(true);
    ASSERT_NE(mScreen->GetRememberedTutorialWindow(2), nullptr);
    mScreen->MoveTutorialArrow(100, 50);
    mScreen->ShowTutorialArrow(true);
    // After four ticks the left is at 98, the fourth entry of the sequence. A new screen that kept
    // this phase would not start its lefts at 100.
    for (int tick = 0; tick < 4; ++tick)
        mScreen->ArrowWobble();
    mScreen->SetCurrentGameSpeedLevel(0);
    // One step of the two a parked request waits, so the request is still pending when the screen
    // is destroyed.
    Steps(1);
    ASSERT_TRUE(mScreen->IsSpeedRequestPending());

    DestroyPlayScreen();
    // The window stack is reset so the layout's Lua builds the new game_area into mGame, as a
    // fresh start from the menu would.
    mManager->GetScript()->ResetWindowStack(mGame);
    // Run answers with the Lua error text, so an empty string means the layout chunk ran.
    ASSERT_EQ(Run(testing_support::PlayScreenLayout() + "()"), "");
    mScreen = TWindow::CastTo<GGameAreaWindow>(mGame->FindChild("game_area"));
    ASSERT_NE(mScreen, nullptr);
    // The new screen gets the default container before PostGameAreaWindowCreated, the same order
    // used for the first screen.
    mScreen->SetTutorialContainer(Stuff(), false);
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    Focus(mScreen);

    for (int index = 0; index < 4; ++index)
        EXPECT_EQ(mScreen->GetRememberedTutorialWindow(index), nullptr) << index;
    // The full sequence starting at 100 shows the wobble phase began again at its first phase
    // rather than at the old screen's fourth.
    EXPECT_EQ(WobbledLefts(100, 50), (std::vector<int>{100, 98, 96, 98, 100, 102, 104, 102, 100}));
    mScreen->SetCurrentGameSpeedLevel(2);
    ASSERT_TRUE(mScreen->IsSpeedRequestPending());
    // After one step the new request is still pending and it clears only on the second, matching
    // the first screen's wait.
    Steps(1);
    EXPECT_TRUE(mScreen->IsSpeedRequestPending());
    Steps(1);
    EXPECT_FALSE(mScreen->IsSpeedRequestPending());
}

TEST_F(TutorialWindowsTest, WithoutAContainerEveryWindowHidesAndSkipShows) {
    // Both dialogs are flagged open so that every one of the four slots is filled with a window.
    Play().characterDialogOpen = 1;
    Play().progressDialogOpen = 1;
    // The windows are hidden and then forced visible, so the next ShowTutorialWindows(true) can be
    // seen to hide each one rather than just leaving them hidden.
    mScreen->ShowTutorialWindows(false);
    ShowAll();
    mScreen->SetTutorialContainer(nullptr, false);
    mScreen->ShowTutorialWindows(true);
    for (int index = 0; index < 4; ++index) {
        TWindow* window = mScreen->GetRememberedTutorialWindow(index);
        ASSERT_NE(window, nullptr) << index;
        EXPECT_FALSE(Shown(window)) << index;
    }
    EXPECT_EQ(mScreen->GetTutorialWindow(), nullptr);
    EXPECT_TRUE(mScreen->IsTutorialSkipShown());
    // Nothing else needs a container either.
    mScreen->MoveTutorialWindow(1, 2);
    mScreen->SetTutorialText("text");
    mScreen->ShowTutorialOkButton(true);
    mScreen->ShowTutorialArrow(true);
    EXPECT_EQ(mScreen->FindTutorialArrow(), nullptr);
    EXPECT_FALSE(Wobbling());
}

TEST_F(TutorialWindowsTest, OnlyTheCurrentWindowShows) {
    Play().characterDialogOpen = 1;
    Play().progressDialogOpen = 0;
    // With the character dialog's container and the true argument, slot 3 holds the character
    // container's small window, and that is the only window shown. Slot 1 stays null because the
    // progress dialog is closed.
    mScreen->SetTutorialContainer(Stuff("character"), true);
    mScreen->ShowTutorialWindows(true);
    EXPECT_EQ(mScreen->GetRememberedTutorialWindow(0), TutorialWindow());
    EXPECT_EQ(mScreen->GetRememberedTutorialWindow(1), nullptr);
    EXPECT_EQ(mScreen->GetRememberedTutorialWindow(2), TutorialWindow("character"));
    EXPECT_EQ(mScreen->GetRememberedTutorialWindow(3), TutorialWindow("character", true));
    EXPECT_TRUE(Shown(TutorialWindow("character", true)));
    EXPECT_FALSE(Shown(TutorialWindow("character")));
    EXPECT_FALSE(Shown(TutorialWindow()));
    // Hiding the windows hides the shown small window and the skip as well.
    mScreen->ShowTutorialWindows(false);
    EXPECT_FALSE(Shown(TutorialWindow("character", true)));
    EXPECT_FALSE(mScreen->IsTutorialSkipShown());
}

TEST_F(TutorialWindowsTest, TheWindowsTextOkAndPlace) {
    mScreen->MoveTutorialWindow(40, 60);
    mScreen->SetTutorialText("Hello");
    // The ok button is hidden while the skip button is still shown, so the two are shown
    // independently of each other.
    mScreen->ShowTutorialOkButton(false);
    TWindow* window = TutorialWindow();
    EXPECT_EQ(window->GetRect().left, 40);
    EXPECT_EQ(window->GetRect().top, 60);
    EXPECT_EQ(TextOf(window), "Hello");
    EXPECT_FALSE(Shown(window->FindChild("ok")));
    EXPECT_TRUE(Shown(window->FindChild("skip")));
    mScreen->ShowTutorialOkButton(true);
    EXPECT_TRUE(Shown(window->FindChild("ok")));
}

TEST_F(TutorialWindowsTest, TurningTheSmallWindowOnHidesTheWindowsFirst) {
    mScreen->ShowTutorialWindows(true);
    ASSERT_TRUE(Shown(TutorialWindow()));
    // Switching to the small window hides the windows that were shown. The next
    // ShowTutorialWindows then picks the small one.
    mScreen->SetSmallTutorialWindow(true);
    EXPECT_FALSE(Shown(TutorialWindow()));
    EXPECT_TRUE(mScreen->IsSmallTutorialWindow());
    mScreen->ShowTutorialWindows(true);
    EXPECT_EQ(mScreen->GetTutorialWindow(), TutorialWindow(nullptr, true));
    // Already small: nothing is hidden.
    mScreen->SetSmallTutorialWindow(true);
    EXPECT_TRUE(Shown(TutorialWindow(nullptr, true)));
    mScreen->SetSmallTutorialWindow(false);
    EXPECT_FALSE(mScreen->IsSmallTutorialWindow());
}

TEST_F(TutorialWindowsTest, TheCharacterDialogsCallsMoveTheContainer) {
    // The arrow is shown before each Lua call, so any wobble that has stopped was stopped by the
    // call itself.
    mScreen->ShowTutorialArrow(true);
    ASSERT_EQ(Run("PreCharWndOpen()"), "");
    EXPECT_EQ(mScreen->GetTutorialContainer(), nullptr);
    EXPECT_FALSE(Wobbling());
    mScreen->SetTutorialContainer(Stuff("character"), false);
    mScreen->ShowTutorialArrow(true);
    ASSERT_EQ(Run("PostCharWndClose()"), "");
    // Closing the character window gives the screen back its default container.
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
    EXPECT_FALSE(Wobbling());
}

TEST_F(TutorialWindowsTest, IsTutOverWithNoDialogAnswersFalseAndKeepsTheContainer) {
    for (int id = 0; id < GlobalData::kTutorialEventCount; ++id)
        Data().SetTutorialEventFlag(id, true);
    Data().currentTutorialEvent = 0;
    ASSERT_EQ(Run("gOver = IsTutOver()"), "");
    // The assert runs inside Lua, so a wrong value comes back as error text rather than as an
    // empty string.
    EXPECT_EQ(Run("assert(gOver == false)"), "");
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
}

TEST_F(TutorialWindowsTest, IsTutOverInTheCharacterDialog) {
    Play().characterDialogOpen = 1;
    TWindow* skip = Stuff("character")->FindChild("skip");
    // With this flag set and no current event the tutorial counts as over. The container moves to
    // the character dialog's and its skip button hides.
    Data().SetTutorialEventFlag(28, true);
    Data().currentTutorialEvent = 0;
    EXPECT_TRUE(mScreen->IsTutOver());
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff("character"));
    EXPECT_FALSE(Shown(skip));
    // A step still on screen: not over.
    Data().currentTutorialEvent = 14;
    EXPECT_FALSE(mScreen->IsTutOver());
    EXPECT_TRUE(Shown(skip));
    Data().currentTutorialEvent = 0;
    Data().SetTutorialEventFlag(28, false);
    EXPECT_FALSE(mScreen->IsTutOver());
}

TEST_F(TutorialWindowsTest, IsTutOverInTheProgressDialogFreesTheTreasure) {
    Play().progressDialogOpen = 1;
    auto* treasure = TWindow::CastTo<GButtonEx>(Dialog("progress")->FindChild("treasure"));
    Data().SetTutorialEventFlag(28, true);
    Data().currentTutorialEvent = 0;
    // When the tutorial is over, the progress dialog's treasure button is enabled. When event 17
    // becomes current, the same call disables the button again.
    EXPECT_TRUE(mScreen->IsTutOver());
    EXPECT_TRUE(treasure->IsEnabled());
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff("progress"));
    Data().currentTutorialEvent = 17;
    EXPECT_FALSE(mScreen->IsTutOver());
    EXPECT_FALSE(treasure->IsEnabled());
}

TEST_F(TutorialWindowsTest, TheSecondArrowStopsItsOwnWobble) {
    auto wobbling = [&] { return mScreen->Find(&GGameAreaWindow::SecondArrowWobble) != nullptr; };
    mScreen->WobbleSecondArrow(true);
    // Before FindProgressArrow there is no second arrow, so asking for its wobble schedules no
    // task.
    EXPECT_FALSE(wobbling());
    mScreen->FindProgressArrow();
    TWindow* arrow = Dialog("progress")->FindChild("arrow_2nd");
    ASSERT_EQ(mScreen->GetSecondArrow(), arrow);
    mScreen->WobbleSecondArrow(true);
    EXPECT_TRUE(wobbling());
    // Two direct ticks leave the arrow at 48. Once the arrow is hidden, the next tick removes the
    // task and leaves the arrow where it is.
    mScreen->SecondArrowWobble();
    mScreen->SecondArrowWobble();
    EXPECT_EQ(arrow->GetRect().left, 48);
    arrow->SetFlags(arrow->GetFlags() & ~TWindow::kVisible);
    mScreen->SecondArrowWobble();
    EXPECT_FALSE(wobbling());
    EXPECT_EQ(arrow->GetRect().left, 48);
}

TEST_F(TutorialWindowsTest, TheHyenaImageIsFoundOnce) {
    TImage* hyena = mScreen->FindHyenaImage();
    ASSERT_NE(hyena, nullptr);
    EXPECT_EQ(hyena, mScreen->FindChild("hyena"));
    // A second call returns the same window as the first.
    EXPECT_EQ(mScreen->FindHyenaImage(), hyena);
}

// A dialog destroyed while the tutorial holds its windows (no PostCharWndClose): the container,
// the arrow and the remembered windows read as none; nothing reads freed memory.
TEST_F(TutorialWindowsTest, ADestroyedDialogLeavesNoWindowBehind) {
    Play().characterDialogOpen = 1;
    Focus(Dialog("character"));
    // The flag is cleared so that queueing event 13 runs it and moves the container to the
    // character dialog's.
    Data().SetTutorialEventFlag(13, false);
    mScreen->QueueTutorialEvent(13);
    ASSERT_EQ(mScreen->GetTutorialContainer(), Stuff("character"));
    mScreen->MoveTutorialArrow(30, 30);
    mScreen->ShowTutorialArrow(true);
    ASSERT_TRUE(Wobbling());
    ASSERT_NE(mScreen->GetRememberedTutorialWindow(3), nullptr);

    // Focus is moved off the dialog before it is destroyed.
    Focus(mScreen);
    // The dialog is removed and deleted without PostCharWndClose, so the screen's container, arrow
    // and slot 3 are cleared by the destruction alone.
    Destroy("character");
    EXPECT_EQ(mScreen->GetTutorialContainer(), nullptr);
    EXPECT_EQ(mScreen->GetTutorialArrow(), nullptr);
    EXPECT_EQ(mScreen->GetTutorialWindow(), nullptr);
    EXPECT_EQ(mScreen->GetRememberedTutorialWindow(3), nullptr);
    // These ticks run after the arrow's window is gone and must touch no arrow.
    for (int tick = 0; tick < 9; ++tick)
        mScreen->ArrowWobble();
    // The next step and its ok find no window.
    Data().SetTutorialEventFlag(14, false);
    mScreen->QueueTutorialEvent(14);
    EXPECT_EQ(Data().currentTutorialEvent, 14);
    // The ok of the next event finds no window and puts back the default container. The skip that
    // follows also runs without a window.
    mScreen->TutorialOkAction();
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
    mScreen->TutorialSkipAction();
}

TEST_F(TutorialWindowsTest, ADestroyedProgressDialogLeavesNoSecondArrow) {
    Play().progressDialogOpen = 1;
    mScreen->FindProgressArrow();
    mScreen->WobbleSecondArrow(true);
    mScreen->SetTutorialContainer(Stuff("progress"), false);
    mScreen->ShowTutorialWindows(true);
    // Destroying the progress dialog clears the second arrow and slot 1. The next tick then
    // removes the wobble task, and showing the windows finds none.
    Destroy("progress");
    EXPECT_EQ(mScreen->GetSecondArrow(), nullptr);
    EXPECT_EQ(mScreen->GetRememberedTutorialWindow(1), nullptr);
    mScreen->SecondArrowWobble();
    EXPECT_EQ(mScreen->Find(&GGameAreaWindow::SecondArrowWobble), nullptr);
    mScreen->ShowTutorialWindows(true);
    EXPECT_EQ(mScreen->GetTutorialWindow(), nullptr);
}

}  // namespace
