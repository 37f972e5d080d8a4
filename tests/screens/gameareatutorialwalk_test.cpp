// The tutorial walked as a player walks it, headless on a new island of the game's data: the
// world's ticks raise the steps, the player scrolls, presses ok and opens and closes the map; a
// save and load in the middle resumes the tutorial at the first step of its group.
#include <gtest/gtest.h>

#include <string>

#include "screens/buttonex.h"
#include "screens/characterplayscreen.h"
#include "simulation/params/localtext.h"
#include "support/tutorialfixture.h"
#include "ui/message.h"

namespace {

using testing_support::TutorialTest;

class TutorialWalkTest : public TutorialTest {
protected:
    // World steps until the step shows; false when it has not after a hundred.
    bool StepUntil(int event) {
        for (int step = 0; step < 100; ++step) {
            if (Data().currentTutorialEvent == event) return true;
            Steps(1);
        }
        return Data().currentTutorialEvent == event;
    }
    // One scroll step as the game-area scroller reports it.
    void ScrollStep() { mScreen->NoteTutorialScrollStep(); }
    std::string PanelMask() {
        std::string mask;
        for (const char* name : {"progress", "map", "character", "tribe", "history"}) {
            auto* button = TWindow::CastTo<GButtonEx>(mScreen->FindChild(name));
            mask += button != nullptr && button->IsEnabled() ? '1' : '0';
        }
        return mask;
    }
    std::string Shows() { return TextOf(mScreen->GetTutorialWindow()); }
    // The character dialog opened and closed as the panel's "character" button does it: the
    // button's press reaches the play screen, the dialog takes the tutorial's windows while it
    // is open, and its OK gives them back.
    void OpenCharacterDialog() {
        TMessage press(3, "character");
        mScreen->OnMessage(&press);
        ASSERT_EQ(Run("PreCharWndOpen()"), "");
        characterplay::TakeTutorialContainer(*mScreen, Stuff("character"));
        characterplay::UseSmallTutorialWindow(*mScreen);
        Play().characterDialogOpen = 1;
        Focus(Dialog("character"));
    }
    void CloseCharacterDialog() {
        characterplay::ForgetTutorialContainer(*mScreen);
        Play().characterDialogOpen = 0;
        ASSERT_EQ(Run("PostCharWndClose()"), "");
        Focus(mScreen);
    }
    static std::string Text(const char* key) { return GetLocalizedText(key).c_str(); }
};

TEST_F(TutorialWalkTest, FromTheFirstScrollToTheFirstCreature) {
    ASSERT_EQ(Data().currentTutorialEvent, 0);
    Steps(1);
    ASSERT_EQ(Data().currentTutorialEvent, 1);
    EXPECT_EQ(Shows(), Text("tutorial_scroll"));
    EXPECT_TRUE(Shown(TutorialWindow()));
    EXPECT_TRUE(mScroller->IsHintMode());
    EXPECT_EQ(PanelMask(), "00000");

    for (int step = 0; step < 11; ++step)
        ScrollStep();
    EXPECT_FALSE(Shown(TutorialWindow()));
    ASSERT_TRUE(StepUntil(2));
    EXPECT_EQ(Shows(), Text("tutorial_scroll_end"));
    EXPECT_TRUE(Data().IsTutorialEventSet(1));
    EXPECT_TRUE(Shown(TutorialWindow()->FindChild("ok")));

    ASSERT_EQ(Run("TutorialWindow_OnOkButtonPress()"), "");
    ASSERT_TRUE(StepUntil(3));
    EXPECT_EQ(Shows(), Text("tutorial_z_button"));
    EXPECT_EQ(PanelMask(), "01000");
    TWindow* arrow = Stuff()->FindChild("arrow");
    EXPECT_TRUE(Shown(arrow));
    EXPECT_EQ(arrow->GetRect().left, 200);
    EXPECT_EQ(arrow->GetRect().top, 547);

    // The map opens (it reports 31) and closes (it reports 4).
    Play().mapOpen = 1;
    Focus(Dialog("map"));
    mScreen->QueueTutorialEvent(31);
    EXPECT_EQ(Data().currentTutorialEvent, 31);
    EXPECT_EQ(TextOf(Dialog("map")->FindChild("map_wnd_tut_wnd_stuff")), Text("tutorial_zoom"));
    Play().mapOpen = 0;
    Focus(mScreen);
    mScreen->QueueTutorialEvent(4);
    EXPECT_EQ(Data().currentTutorialEvent, 4);
    EXPECT_EQ(Shows(), Text("tutorial_0_button"));
    EXPECT_FALSE(Shown(arrow));
    EXPECT_TRUE(Data().IsTutorialEventSet(3));
    EXPECT_TRUE(Data().IsTutorialEventSet(31));

    ASSERT_EQ(Run("TutorialWindow_OnOkButtonPress()"), "");
    ASSERT_TRUE(StepUntil(5));
    EXPECT_EQ(Shows(), Text("tutorial_character"));
    // The world's staging: a creature selected, brought into view; the scroller locked.
    EXPECT_NE(World().GetSelectedObject(), nullptr);
    EXPECT_TRUE(mScreen->IsFollowRequested() || mScreen->IsFollowActive());
    EXPECT_TRUE(mScroller->IsFrozen());
}

// The character lesson's last step lets the dialog be closed with its own OK: closing it is the
// player's answer to the step, as the small window's ok is, and the tutorial goes on to its end.
// (It stayed on a step no window showed, with the tribe held and no creature to pick up.)
TEST_F(TutorialWalkTest, TheCharacterDialogClosedOnItsLastStepEndsTheLesson) {
    for (int id = 1; id < 12; ++id)
        Data().SetTutorialEventFlag(id, true);
    mScreen->QueueTutorialEvent(12);
    ASSERT_EQ(Data().currentTutorialEvent, 12);
    ASSERT_FALSE(mScreen->IsCharacterWindowClosable());
    OpenCharacterDialog();
    ASSERT_TRUE(StepUntil(13));
    EXPECT_TRUE(Shown(TutorialWindow("character", true)));
    ASSERT_EQ(Run("TutorialWindow_OnOkButtonPress()"), "");
    ASSERT_TRUE(StepUntil(14));
    EXPECT_EQ(TextOf(TutorialWindow("character", true)), Text("tutorial_character_button_2"));
    ASSERT_TRUE(mScreen->IsCharacterWindowClosable());

    CloseCharacterDialog();
    EXPECT_TRUE(Data().IsTutorialEventSet(14));
    ASSERT_TRUE(StepUntil(28));
    EXPECT_EQ(Shows(), Text("tutorial_go_to_it"));
    EXPECT_TRUE(Shown(TutorialWindow()));
    EXPECT_EQ(PanelMask(), "11111");
    // The tribe is free again: any creature may be picked up.
    EXPECT_FALSE(Play().freezeSelection);
    EXPECT_TRUE(World().TakeCreature(World().GetCreatures().front().get()));
    World().TakeCreature(nullptr);
}

TEST_F(TutorialWalkTest, ALoadResumesAtTheFirstStepOfTheGroup) {
    Steps(1);
    for (int step = 0; step < 11; ++step)
        ScrollStep();
    ASSERT_TRUE(StepUntil(2));
    mScreen->TutorialOkAction();
    ASSERT_TRUE(StepUntil(3));
    Play().mapOpen = 1;
    Focus(Dialog("map"));
    mScreen->QueueTutorialEvent(31);
    ASSERT_EQ(Data().currentTutorialEvent, 31);
    ASSERT_TRUE(mScreen->SaveWorld(false));

    // The game left and loaded again: the map is closed, the windows hidden.
    Play().mapOpen = 0;
    Focus(mScreen);
    mScreen->ShowTutorialWindows(false);
    mScreen->ShowTutorialArrow(false);
    ASSERT_TRUE(mScreen->LoadSavedWorld());
    ASSERT_TRUE(FinishLoad());
    EXPECT_EQ(Data().currentTutorialEvent, 3);
    EXPECT_TRUE(Shown(TutorialWindow()));
    EXPECT_EQ(Shows(), Text("tutorial_z_button"));
    EXPECT_EQ(PanelMask(), "01000");
    EXPECT_TRUE(Shown(Stuff()->FindChild("arrow")));
    EXPECT_FALSE(Data().IsTutorialEventSet(31));
}

}  // namespace
