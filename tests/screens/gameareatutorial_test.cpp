// The tutorial's 31 steps on the play screen, with fixture character, progress and map dialogs:
// what each step shows (window, text, ok, skip, arrow, panel buttons, scroller lock, flags), the
// ok and skip buttons, the queue's gating, and the dialogs destroyed under the tutorial.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gv/gvviewport.h"
#include "screens/buttonex.h"
#include "screens/tutorialsteps.h"
#include "simulation/creature.h"
#include "simulation/objectdescription.h"
#include "simulation/params/localtext.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"
#include "support/tutorialfixture.h"

namespace {

using testing_support::TutorialTest;

// The order matters. PanelMask reads the buttons by these names into a mask, while SetPanel passes
// its mask by position to EnablePanelButtons. A "10101" that is set reads back as "10101" only
// while both use the same order.
const char* const kTutorialPanelButtons[] = {"progress", "map", "character", "tribe", "history"};

// What a step leaves on screen. ok, arrow and lock: 1 on, 0 off, -1 not touched. panel: the
// five buttons' enabled states, null for untouched. where: the dialog whose windows show it.
struct StepCase {
    // The tutorial step that is raised.
    int event;
    // The localized key of the step's text. Steps 9, 10, 20, 26 and 29 fill values into it.
    const char* key;
    int ok;
    // 1 means shown and wobbling at (arrowX, arrowY), and 0 means hidden. -1 means untouched,
    // which also reads as hidden because the arrow is hidden before each raise.
    int arrow;
    int arrowX;
    int arrowY;
    // Five characters in kTutorialPanelButtons order. Null expects the "10101" set before the
    // raise.
    const char* panel;
    // 1 freezes the scroller and 0 frees it. -1 expects the frozen state the row starts from.
    int lock;
    // Tutorial flags the step must set. They are cleared before the raise, so the check shows the
    // step itself set them.
    std::vector<int> flags;
    // Null means the play screen's own tutorial windows.
    const char* where;
    // Used only for the character dialog: which of its two tutorial windows the step takes.
    bool small;
    // Where the step's window must end up.
    int windowX;
    int windowY;
};

// One row for each step from 1 to 30. Step 31 writes only in the map and has its own test.
const StepCase kStepCases[] = {
    {1, "tutorial_scroll", 0, -1, 0, 0, "00000", -1, {}, nullptr, false, 180, 20},
    {2, "tutorial_scroll_end", 1, -1, 0, 0, "00000", -1, {1}, nullptr, false, 180, 20},
    {3, "tutorial_z_button", 0, 1, 200, 547, "01000", -1, {}, nullptr, false, 180, 20},
    {4, "tutorial_0_button", 1, 0, 0, 0, "00000", -1, {3, 31}, nullptr, false, 180, 20},
    {5, "tutorial_character", 0, -1, 0, 0, "00000", 1, {}, nullptr, false, 180, 20},
    {6, "tutorial_character_end", 0, -1, 0, 0, "00000", 1, {5, 6}, nullptr, false, 180, 20},
    {7, "tutorial_hover", 0, -1, 0, 0, "00000", 1, {}, nullptr, false, 180, 20},
    {8, "tutorial_hover", 1, -1, 0, 0, "00000", 0, {7}, nullptr, false, 180, 20},
    {9, "tutorial_world_interaction", 0, -1, 0, 0, "00000", 1, {8}, nullptr, false, 180, 20},
    {10, "tutorial_build", 0, 1, 500, 260, "00000", 1, {}, nullptr, false, 180, 20},
    {11, "tutorial_build_end", 1, 0, 0, 0, "00000", 1, {10, 11}, nullptr, false, 180, 20},
    {12, "tutorial_character_button", 0, 1, 740, 507, "00100", -1, {}, nullptr, false, 180, 20},
    {13, "tutorial_character_button_1", 1, 0, 0, 0, nullptr, -1, {}, "character", true, 0, 20},
    {14, "tutorial_character_button_2", 0, 1, 460, 410, nullptr, -1, {}, "character", true, 0, 20},
    {15, "tutorial_progress_button", 0, 1, 195, 507, "10000", -1, {}, nullptr, false, 180, 20},
    {16, "tutorial_progress_button_1", 1, 0, 0, 0, nullptr, -1, {}, "progress", false, 0, 300},
    {17, "tutorial_progress_button_2", 1, 1, 245, 435, nullptr, -1, {}, "progress", false, 180, 20},
    {18, "tutorial_treasure_map_appeared", 0, -1, 0, 0, "00000", 1, {}, nullptr, false, 180, 20},
    {19, "tutorial_treasure_map", 1, -1, 0, 0, "00000", -1, {18}, nullptr, false, 180, 20},
    {20, "tutorial_evolution", 1, -1, 0, 0, "00000", -1, {}, nullptr, false, 180, 20},
    {21, "tutorial_hyenas", 0, -1, 0, 0, "00000", 1, {}, nullptr, false, 0, 320},
    {22, "tutorial_hyenas", 0, -1, 0, 0, "00000", 1, {21}, nullptr, false, 0, 320},
    {23, "tutorial_hyenas_afterfight", 1, -1, 0, 0, "00000", 1, {22}, nullptr, false, 0, 320},
    {24, "tutorial_devolution", 1, -1, 0, 0, nullptr, -1, {}, nullptr, false, 180, 20},
    {25, "tutorial_before_doctor", 0, 1, 80, 20, "00000", 1, {}, nullptr, false, 180, 20},
    {26, "tutorial_doctor", 0, 0, 0, 0, "00000", 1, {25}, nullptr, false, 180, 20},
    {27, "tutorial_doctor_end", 1, -1, 0, 0, "00000", -1, {25, 26}, nullptr, false, 180, 20},
    {28, "tutorial_go_to_it", 1, 0, 0, 0, "11111", 0, {}, nullptr, false, 180, 20},
    {29, "tutorial_tool", 1, -1, 0, 0, nullptr, -1, {}, nullptr, false, 180, 20},
    {30, "tutorial_repair", 1, -1, 0, 0, nullptr, -1, {}, nullptr, false, 180, 20},
};

// Helpers for the fixture's character, progress and map dialogs, for the focus, and for raising
// steps the way the world does.
class GameAreaTutorialTest : public TutorialTest {
protected:
    std::string PanelMask() {
        std::string mask;
        for (const char* name : kTutorialPanelButtons) {
            auto* button = TWindow::CastTo<GButtonEx>(mScreen->FindChild(name));
            // A missing button, or a child that is not a GButtonEx, reads as off.
            mask += button != nullptr && button->IsEnabled() ? '1' : '0';
        }
        return mask;
    }
    void SetPanel(const char* mask) {
        // The mask must have at least kPanelButtonCount characters, and only '1' enables a button.
        bool enabled[GGameAreaWindow::kPanelButtonCount];
        for (int i = 0; i < GGameAreaWindow::kPanelButtonCount; ++i)
            enabled[i] = mask[i] == '1';
        mScreen->EnablePanelButtons(enabled);
    }
    // The dialogs' open bytes and the focus as for the step: its dialog in front.
    void OpenDialogFor(int event) {
        // All three flags are written, so the dialog of one row does not carry over into the next.
        Play().characterDialogOpen = event == 13 || event == 14;
        Play().progressDialogOpen = event >= 15 && event <= 17;
        Play().mapOpen = event == 31;
        const char* dialog = Play().characterDialogOpen  ? "character"
                             : Play().progressDialogOpen ? "progress"
                             : Play().mapOpen            ? "map"
                                                         : nullptr;
        // Step 15 is raised from the play screen even with the progress dialog flagged open, so
        // the screen keeps the focus for it. The other dialog steps get their dialog in front.
        Focus(dialog != nullptr && event != 15 ? Dialog(dialog) : mScreen);
    }
    // The step raised as the world raises it: queued and shown at once.
    void Raise(int event) {
        // Clearing the step's flag, and the current event if it is this step, keeps the queue from
        // refusing it, since seen and current steps are never queued.
        Data().SetTutorialEventFlag(event, false);
        if (Data().currentTutorialEvent == event) Data().currentTutorialEvent = 0;
        mScreen->QueueTutorialEvent(event);
    }
    static std::string Text(const char* key) { return GetLocalizedText(key).c_str(); }
    static std::string SelectedName() { return World().DescribeSelected().name.c_str(); }
    // The key's text with the selected creature's name filled in.
    static std::string WithName(const char* key) {
        return FormatParams(GetLocalizedText(key), true, World().DescribeSelected().name).c_str();
    }
};

TEST_F(GameAreaTutorialTest, EachStepShowsItsRow) {
    // Every step but the map's has a row.
    ASSERT_EQ(std::size(kStepCases), static_cast<size_t>(kTutorialStepCount - 1));
    for (const StepCase& step : kStepCases) {
        SCOPED_TRACE("step " + std::to_string(step.event));
        // The container the step finds: the dialog steps 14 and 17 go on in the one the step
        // before took.
        if (step.event != 14 && step.event != 17) mScreen->SetTutorialContainer(Stuff(), false);
        // A known start that differs from what the steps set: the arrow hidden, the panel "10101",
        // and the scroller frozen unless the row expects it frozen. For example, lock 1 starts
        // free and must end frozen, while lock 0 starts frozen and must end free.
        mScreen->ShowTutorialArrow(false);
        SetPanel("10101");
        mScreen->SetScrollerLocked(step.lock == -1 ? true : step.lock == 0);
        for (int flag : step.flags)
            Data().SetTutorialEventFlag(flag, false);
        // Step 26 quotes the message on the line.
        mScreen->ShowMessage("hint_water");
        const std::string message = Text("hint_water");
        OpenDialogFor(step.event);

        Raise(step.event);

        // The raise showed the step at once and left nothing waiting.
        EXPECT_EQ(Data().currentTutorialEvent, step.event);
        EXPECT_TRUE(mScreen->GetPendingTutorialEvents().empty());
        // The fixture window for the row's dialog and size.
        TWindow* window = TutorialWindow(step.where, step.small);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(mScreen->GetTutorialWindow(), window);
        EXPECT_TRUE(Shown(window));
        EXPECT_EQ(window->GetRect().left, step.windowX);
        EXPECT_EQ(window->GetRect().top, step.windowY);
        // The other tutorial windows known are hidden.
        EXPECT_EQ(Shown(TutorialWindow()), step.where == nullptr);
        if (step.where != nullptr && std::string(step.where) == "character") {
            // The character dialog's window of the other size stays hidden.
            EXPECT_FALSE(Shown(TutorialWindow("character", !step.small)));
        }
        // Every step shows skip.
        EXPECT_TRUE(mScreen->IsTutorialSkipShown());

        std::string expected = Text(step.key);
        // These steps fill the selected creature's name into their text. Step 26 fills in the
        // quoted message first and then the name.
        if (step.event == 9 || step.event == 10 || step.event == 20 || step.event == 29)
            expected = WithName(step.key);
        if (step.event == 26)
            expected = FormatParams(GetLocalizedText(step.key), true, message.c_str(),
                                    World().DescribeSelected().name)
                           .c_str();
        EXPECT_EQ(TextOf(window), expected);
        // Step 14's "no ok" comes before the small window is taken: the small window keeps the
        // ok of step 13, which is how the player leaves step 14. Step 17 has an ok of its own:
        // nothing else leads on from it.
        EXPECT_EQ(Shown(window->FindChild("ok")), step.ok == 1 || step.event == 14);
        EXPECT_TRUE(Shown(window->FindChild("skip")));

        TWindow* arrow = Stuff(step.where)->FindChild("arrow");
        if (step.arrow != -1 || step.event == 13 || step.event == 16) {
            EXPECT_EQ(mScreen->GetTutorialArrow(), arrow);
        }
        // Only rows that turn the arrow on show it, and it wobbles exactly when it is shown.
        EXPECT_EQ(Shown(arrow), step.arrow == 1);
        EXPECT_EQ(Wobbling(), step.arrow == 1);
        if (step.arrow == 1) {
            EXPECT_EQ(arrow->GetRect().left, step.arrowX);
            EXPECT_EQ(arrow->GetRect().top, step.arrowY);
        }
        EXPECT_EQ(PanelMask(), step.panel != nullptr ? step.panel : "10101");
        // The scroller is frozen when the row locks or leaves the lock untouched, and free when
        // the row unlocks.
        EXPECT_EQ(mScroller->IsFrozen(), step.lock == -1 ? true : step.lock == 1);
        for (int flag : step.flags)
            EXPECT_TRUE(Data().IsTutorialEventSet(flag)) << "flag " << flag;
    }
}

TEST_F(GameAreaTutorialTest, TheStepTableHasEveryStepAndNothingElse) {
    // 0 and 32 have no step, so the table runs from 1 to kTutorialStepCount.
    EXPECT_EQ(FindTutorialStep(0), nullptr);
    EXPECT_EQ(FindTutorialStep(32), nullptr);
    for (int event = 1; event <= kTutorialStepCount; ++event) {
        const TutorialStep* step = FindTutorialStep(event);
        ASSERT_NE(step, nullptr);
        // A key whose localized text is the key itself fails here.
        EXPECT_NE(GetLocalizedText(step->key), str(step->key)) << step->key;
        // Every row shows its windows, but the map's own step.
        bool shows = false;
        for (const TutorialAction& action : step->actions)
            shows = shows || action.op == TutorialOp::kShow;
        // Step 31's text goes into the map rather than the tutorial windows, so it has no show
        // action.
        EXPECT_EQ(shows, event != 31) << event;
    }
}

TEST_F(GameAreaTutorialTest, OtherActionsOfTheSteps) {
    // 1: the scroll hint; the scroll's progress starts again.
    Raise(1);
    // Hint mode goes on and the scroll count starts again at 0.
    EXPECT_TRUE(mScroller->IsHintMode());
    EXPECT_EQ(mScreen->GetTutorialScrollSteps(), 0);
    // 5 brings the selected creature into view, forced; 20 and 24 only when it is far.
    Raise(5);
    // Step 5 needs a selected creature to bring into view.
    ASSERT_NE(World().GetSelectedObject(), nullptr);
    EXPECT_TRUE(mScreen->IsFollowRequested());
    // Following, a scroll request and the forced second kind are all set.
    EXPECT_TRUE(mScreen->IsAutoScrollRequested());
    EXPECT_TRUE(mScreen->IsAutoScroll2());
    // Cleared so step 20's result is seen on its own: the creature is near, so 20 does not force a
    // scroll.
    mScreen->ClearAutoScroll2();
    Raise(20);
    EXPECT_FALSE(mScreen->IsAutoScroll2());
    // 8 arms 9 itself, 15 ticks later.
    Raise(8);
    // Step 8 arms 9 without the player's ok, 15 ticks later.
    EXPECT_EQ(Play().tutorialEvent, 9);
    EXPECT_EQ(Play().tutorialTimer, 15);
    // 10: the camera asked to the building site when it lies out of view.
    mScreen->GetScene().GetViewPort().MoveTo(TVec2(0, 0));
    Raise(10);
    EXPECT_TRUE(mScreen->IsAutoScrollRequested());
    EXPECT_FALSE(mScreen->IsAutoScroll2());
    EXPECT_EQ(mScreen->GetAutoScrollTarget().x, 1367.0f);
    EXPECT_EQ(mScreen->GetAutoScrollTarget().y, 794.0f);
    // 12: the character dialog may not be closed; the camera follows the selected creature.
    Raise(12);
    // While step 12 shows, the character dialog cannot be closed.
    EXPECT_FALSE(mScreen->IsCharacterWindowClosable());
    EXPECT_TRUE(mScreen->IsFollowActive());
    // 21: "skip" shown.
    mScreen->ShowTutorialSkip(false);
    Raise(21);
    EXPECT_TRUE(mScreen->IsTutorialSkipShown());
    // 26 clears the message line it quoted.
    mScreen->ShowMessage("hint_water");
    Raise(26);
    // The shown message is cleared once step 26 has put it into its text.
    EXPECT_EQ(std::string(mScreen->GetMessageWindow()->GetText().c_str()), "");
}

TEST_F(GameAreaTutorialTest, StepTenLeavesACameraAlreadyThereAlone) {
    // With the view's corner 400 and 250 short of the site, the site lies in view and away from
    // the step's window, so step 10 asks for no scroll.
    const TVec2 site(1367.0f - 400.0f, 794.0f - 250.0f);
    mScreen->GetScene().GetViewPort().MoveTo(site);
    Raise(10);
    EXPECT_FALSE(mScreen->IsAutoScrollRequested());
}

// The building site must show: lying under the step's window (in view, so the step would not
// have moved the camera), it is brought to the view's middle; beside the window it stays.
TEST_F(GameAreaTutorialTest, StepTenBringsASiteUnderItsWindowIntoView) {
    const TVec2 site(1367.0f, 794.0f);
    GVViewPort& view = mScreen->GetScene().GetViewPort();
    struct Case {
        float screenX, screenY;
        bool scrolls;
    };
    // The fixture's window stands at (180, 20), 300 x 120, once the step has moved it.
    const Case cases[] = {{300, 120, true}, {300, 175, true}, {510, 120, true},
                          {300, 205, false}, {560, 120, false}, {400, 300, false}};
    // The window spans x 180 to 480 and y 20 to 140. (300, 120) lies inside it, and (300, 175) and
    // (510, 120) lie just outside but still count as under it. (300, 205), (560, 120) and (400,
    // 300) are far enough away that the site shows and the camera stays.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenX) + ", " + std::to_string(c.screenY));
        // Each case starts with no request and no current step, so step 10 is raised afresh.
        mScreen->ClearAutoScrollRequest();
        Data().currentTutorialEvent = 0;
        // The corner is placed so that the site lands at the case's screen point.
        view.MoveTo(TVec2(site.x - c.screenX, site.y - c.screenY));
        // Confirms the view was not clamped, since a clamped view would put the site at a
        // different screen point.
        ASSERT_EQ(view.GetRect().left, site.x - c.screenX);
        Raise(10);
        EXPECT_EQ(mScreen->IsAutoScrollRequested(), c.scrolls);
        if (c.scrolls) {
            EXPECT_EQ(mScreen->GetAutoScrollTarget().x, site.x);
            EXPECT_EQ(mScreen->GetAutoScrollTarget().y, site.y);
        }
    }
}

// "Good work!" waited for nothing the player could do (the next lesson comes when a creature
// grows into another animal, minutes of work later), the view locked and every panel button
// off. Its ok gives the view and the map back, and arms nothing.
TEST_F(GameAreaTutorialTest, OkOfElevenGivesTheViewAndTheMapBack) {
    // A delay that tutorialTimer would take if the ok armed anything. tutorialEvent staying 0
    // shows that nothing was armed.
    Data().tutorialDelay = 7;
    Play().tutorialEvent = 0;
    Raise(11);
    ASSERT_TRUE(Shown(TutorialWindow()->FindChild("ok")));
    ASSERT_TRUE(mScroller->IsFrozen());
    ASSERT_EQ(PanelMask(), "00000");
    ASSERT_EQ(Run("TutorialWindow_OnOkButtonPress()"), "");
    EXPECT_FALSE(mScroller->IsFrozen());
    // Of the panel, only the map button comes back: "01000" in kTutorialPanelButtons order.
    EXPECT_EQ(PanelMask(), "01000");
    // The flag is set and the step is over.
    EXPECT_TRUE(Data().IsTutorialEventSet(11));
    EXPECT_EQ(Data().currentTutorialEvent, 0);
    EXPECT_EQ(Play().tutorialEvent, 0);
    EXPECT_FALSE(Shown(TutorialWindow()));
}

// The lessons from the pairing on hold every creature but the lesson's (no work of their own,
// none to be taken). After "Good work!" the next lesson waits for a creature grown into another
// animal by its work: its ok lets the tribe go, so the Puffs keep at it and the player can carry
// them, as the step says.
TEST_F(GameAreaTutorialTest, OkOfElevenLetsTheTribeWorkAndBeCarried) {
    Data().tutorialDelay = 7;
    // The steps before 11 are raised in order, so the tribe is held as it would be in play.
    for (int step : {5, 7, 9, 10}) {
        Raise(step);
        ASSERT_EQ(Data().currentTutorialEvent, step);
    }
    Raise(11);
    ASSERT_TRUE(Play().freezeSelection);
    GWorld& world = World();
    // A creature that cannot be taken is one being held. Taking null afterwards leaves no creature
    // in hand.
    std::vector<GCreature*> held;
    for (const auto& creature : world.GetCreatures())
        if (!world.TakeCreature(creature.get())) held.push_back(creature.get());
    world.TakeCreature(nullptr);
    // At least one creature must be held, or the check after the ok proves nothing.
    ASSERT_FALSE(held.empty());

    ASSERT_EQ(Run("TutorialWindow_OnOkButtonPress()"), "");
    // The ok lifts freezeSelection, and every held creature can be taken.
    EXPECT_FALSE(Play().freezeSelection);
    for (GCreature* creature : held) {
        EXPECT_TRUE(world.TakeCreature(creature)) << creature->GetFullName().c_str();
        world.TakeCreature(nullptr);
    }
    // One of them carried onto the Sticks Pile goes to work there, not to laze about.
    GCreature* carried = held.front();
    // Carried, and dropped on the Sticks Pile.
    ASSERT_TRUE(world.TakeCreature(carried));
    ASSERT_TRUE(world.Hover(world.GetPlace(GWorld::kSticksPile)));
    world.DropHeldCreature();
    const int kind = worldpass::TaskKindOf(carried);
    // Its task is neither flake out nor none.
    EXPECT_NE(kind, kTaskFlakeOut);
    EXPECT_NE(kind, kTaskNone);
}

TEST_F(GameAreaTutorialTest, StepNineRunsAScrollToItsEndBeforeTheJump) {
    GVViewPort& view = mScreen->GetScene().GetViewPort();
    view.MoveTo(TVec2(0, 0));
    // A ten-step scroll with one update done, so the view is mid-scroll when step 9 is raised.
    view.ScrollBy(TVec2(300, 200), 10, false);
    view.Update();
    ASSERT_GT(view.GetStepsLeft(), 0);
    Raise(9);
    // Step 9 runs the scroll out before moving: no steps are left, the last offset's x is 0, and
    // the view stands at the asserted (661, 0).
    EXPECT_EQ(view.GetStepsLeft(), 0);
    EXPECT_EQ(view.GetLastOffset().x, 0.0f);
    EXPECT_EQ(view.GetRect().left, 661.0f);
    EXPECT_EQ(view.GetRect().top, 0.0f);
}

TEST_F(GameAreaTutorialTest, TheMapStepWritesInTheMapOnly) {
    TWindow* mapStuff = Dialog("map")->FindChild("map_wnd_tut_wnd_stuff");
    // The map's tutorial area and the screen's windows start hidden. The screen window's text is
    // kept to show that step 31 leaves it alone.
    mapStuff->SetFlags(mapStuff->GetFlags() & ~TWindow::kVisible);
    mScreen->ShowTutorialWindows(false);
    const std::string before = TextOf(TutorialWindow());
    OpenDialogFor(31);
    Raise(31);
    EXPECT_EQ(Data().currentTutorialEvent, 31);
    // Step 31 shows the map's area with the zoom text, while the screen's window stays hidden with
    // its text unchanged.
    EXPECT_TRUE(Shown(mapStuff));
    EXPECT_EQ(TextOf(mapStuff), Text("tutorial_zoom"));
    EXPECT_FALSE(Shown(TutorialWindow()));
    EXPECT_EQ(TextOf(TutorialWindow()), before);
}

TEST_F(GameAreaTutorialTest, DialogStepsWithoutTheirDialogOnlyHideTheWindows) {
    mScreen->ShowTutorialWindows(true);
    // With the dialog flag cleared, step 13 still becomes current but only hides the windows, and
    // the container stays the screen's.
    Play().characterDialogOpen = 0;
    Raise(13);
    EXPECT_EQ(Data().currentTutorialEvent, 13);
    EXPECT_FALSE(Shown(TutorialWindow()));
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
    mScreen->ShowTutorialWindows(true);
    Play().progressDialogOpen = 0;
    // The same holds for step 16, which also leaves the treasure hint off.
    Raise(16);
    EXPECT_FALSE(Shown(TutorialWindow()));
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
    EXPECT_EQ(Play().treasureHintAllowed, 0);
}

TEST_F(GameAreaTutorialTest, TheProgressStepsLockAndFreeItsButtons) {
    // Buttons of the progress dialog, found by name.
    auto button = [&](const char* name) {
        return TWindow::CastTo<GButtonEx>(Dialog("progress")->FindChild(name));
    };
    OpenDialogFor(15);
    Raise(15);
    // Step 15 makes the progress dialog impossible to close and turns treasure off.
    EXPECT_FALSE(mScreen->IsProgressWindowClosable());
    EXPECT_FALSE(button("treasure")->IsEnabled());
    OpenDialogFor(16);
    Raise(16);
    // Step 16 moves the container into the progress dialog, hides the dialog's own ok and turns
    // stats off as well.
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff("progress"));
    EXPECT_FALSE(Shown(Dialog("progress")->FindChild("progress_wnd_ok_button")));
    EXPECT_FALSE(button("stats")->IsEnabled());
    EXPECT_FALSE(button("treasure")->IsEnabled());
    EXPECT_EQ(Play().treasureHintAllowed, 0);
    // Step 17 turns treasure back on.
    Raise(17);
    EXPECT_TRUE(button("treasure")->IsEnabled());
}

// --- Ok.

struct OkCase {
    // The step whose ok is pressed.
    int event;
    int armed;     // the event armed after the tutorial delay; 0 none
    bool cleared;  // the current event back to none; else it stays until the next one shows
};

TEST_F(GameAreaTutorialTest, OkArmsTheNextStep) {
    const OkCase cases[] = {
        {1, 3, false},  {2, 3, false},  {3, 5, false},  {4, 5, false},  {8, 9, false},
        {12, 13, true}, {13, 14, true}, {15, 16, true}, {19, 15, true}, {27, 12, true},
        {5, 0, true},   {30, 0, true},  {24, 0, true},
    };
    // Every armed step waits these 7 ticks.
    Data().tutorialDelay = 7;
    for (const OkCase& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.event));
        // Each case starts with nothing armed and its step unseen and current, with the windows
        // and the arrow shown.
        Play().tutorialEvent = 0;
        Play().tutorialTimer = 0;
        Data().SetTutorialEventFlag(c.event, false);
        Data().currentTutorialEvent = c.event;
        mScreen->ShowTutorialWindows(true);
        mScreen->ShowTutorialArrow(true);
        // The ok goes through the script, as the window's button calls it.
        ASSERT_EQ(Run("TutorialWindow_OnOkButtonPress()"), "");
        EXPECT_TRUE(Data().IsTutorialEventSet(c.event));
        // Steps 1 to 8 stay current until the next step shows. From step 12 on, and for steps that
        // arm nothing, the current event goes back to 0.
        EXPECT_EQ(Data().currentTutorialEvent, c.cleared ? 0 : c.event);
        EXPECT_EQ(Play().tutorialEvent, c.armed);
        if (c.armed != 0) {
            EXPECT_EQ(Play().tutorialTimer, 7);
        }
        // Every ok hides the window and the arrow and stops the wobble.
        EXPECT_FALSE(Shown(TutorialWindow()));
        EXPECT_FALSE(Shown(Stuff()->FindChild("arrow")));
        EXPECT_FALSE(Wobbling());
    }
}

TEST_F(GameAreaTutorialTest, OkOnStepSevenWaitsForTwoCountedSteps) {
    Data().currentTutorialEvent = 7;
    mScreen->ShowTutorialWindows(true);
    // The count starts at 0.
    ASSERT_EQ(mScreen->GetTutorialScrollSteps(), 0);
    mScreen->TutorialOkAction();
    // While the count is short, ok only hides the window: the step stays current and unseen.
    EXPECT_FALSE(Shown(TutorialWindow()));
    EXPECT_EQ(Data().currentTutorialEvent, 7);
    EXPECT_FALSE(Data().IsTutorialEventSet(7));
    // Two messages counted: the flag is set, the step stays until the world raises 8.
    mScreen->ShowMessage("hint_water");
    mScreen->ShowMessage("hint_food");
    mScreen->TutorialOkAction();
    EXPECT_TRUE(Data().IsTutorialEventSet(7));
    EXPECT_EQ(Data().currentTutorialEvent, 7);
}

// With nothing current, ok sets no flag 0 and arms nothing.
TEST_F(GameAreaTutorialTest, OkWithoutAStepArmsNothing) {
    Data().currentTutorialEvent = 0;
    Play().tutorialEvent = 0;
    mScreen->TutorialOkAction();
    EXPECT_FALSE(Data().IsTutorialEventSet(0));
    EXPECT_EQ(Play().tutorialEvent, 0);
}

// The piranhas are armed when the ok's step equals piranhasAppearAfter. Here that is 19, so
// globalTimer takes 123 and globalEvent becomes 16. At step 18 the timer stays 0.
TEST_F(GameAreaTutorialTest, OkAtThePiranhaStepArmsThePiranhas) {
    Data().piranhasAppearAfter = 19;
    Data().piranhasAppearTime = 123;
    Data().currentTutorialEvent = 19;
    mScreen->TutorialOkAction();
    EXPECT_EQ(Play().globalTimer, 123);
    EXPECT_EQ(Play().globalEvent, 16);
    Play().globalTimer = 0;
    Data().currentTutorialEvent = 18;
    mScreen->TutorialOkAction();
    EXPECT_EQ(Play().globalTimer, 0);
}

// Steps 13 and 14 both use the character dialog's container. The ok of 14 hands the container and
// the arrow back, clears the current step and arms 28.
TEST_F(GameAreaTutorialTest, OkOfFourteenGivesThePlayScreenItsWindowsBack) {
    OpenDialogFor(13);
    Raise(13);
    ASSERT_EQ(mScreen->GetTutorialContainer(), Stuff("character"));
    mScreen->TutorialOkAction();
    Raise(14);
    ASSERT_EQ(mScreen->GetTutorialContainer(), Stuff("character"));
    mScreen->TutorialOkAction();
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
    EXPECT_EQ(mScreen->GetTutorialArrow(), Stuff()->FindChild("arrow"));
    EXPECT_EQ(Data().currentTutorialEvent, 0);
    EXPECT_EQ(Play().tutorialEvent, 28);
}

TEST_F(GameAreaTutorialTest, OkOfSixteenAndSeventeenHandTheProgressDialogOn) {
    OpenDialogFor(16);
    Raise(16);
    // The ok of 16 brings the dialog's ok back, allows the treasure hint and finds and flags the
    // second arrow. It also lets the dialog close again and arms 17.
    mScreen->TutorialOkAction();
    EXPECT_TRUE(Shown(Dialog("progress")->FindChild("progress_wnd_ok_button")));
    EXPECT_EQ(Play().treasureHintAllowed, 1);
    EXPECT_EQ(Play().hideSecondArrow, 1);
    EXPECT_EQ(Play().showSecondArrow, 1);
    EXPECT_TRUE(mScreen->IsProgressWindowClosable());
    EXPECT_EQ(mScreen->GetSecondArrow(), Dialog("progress")->FindChild("arrow_2nd"));
    EXPECT_EQ(Play().tutorialEvent, 17);

    Raise(17);
    // The ok of 17 arms 32 one tick later and sets the arrow flag. It hands the container and the
    // arrow back with the arrow hidden, and stats and treasure are on again.
    mScreen->TutorialOkAction();
    EXPECT_EQ(Play().showTutorialArrow, 1);
    EXPECT_EQ(Play().tutorialEvent, 32);
    EXPECT_EQ(Play().tutorialTimer, 1);
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
    EXPECT_EQ(mScreen->GetTutorialArrow(), Stuff()->FindChild("arrow"));
    EXPECT_FALSE(Shown(Stuff()->FindChild("arrow")));
    for (const char* name : {"stats", "treasure"})
        EXPECT_TRUE(TWindow::CastTo<GButtonEx>(Dialog("progress")->FindChild(name))->IsEnabled());
}

TEST_F(GameAreaTutorialTest, OkOfTwentyTicksTheWorldAtOnce) {
    // Every step seen: the tick raises none.
    for (int id = 0; id < GlobalData::kTutorialEventCount; ++id)
        Data().SetTutorialEventFlag(id, true);
    const uint32_t before = Play().currentTime;
    Data().currentTutorialEvent = 20;
    // The ok of 20 ticks the world once. With every flag set that tick raises no step, so the
    // current event is 0.
    mScreen->TutorialOkAction();
    EXPECT_EQ(Play().currentTime, before + 1);
    EXPECT_EQ(Data().currentTutorialEvent, 0);
}

TEST_F(GameAreaTutorialTest, OkOfTwentyThreeMakesACreatureSick) {
    // Counts the creatures that have a disease.
    auto sick = [] {
        int count = 0;
        for (const auto& creature : World().GetCreatures())
            count += creature->GetDisease() != 0 ? 1 : 0;
        return count;
    };
    ASSERT_EQ(sick(), 0);
    Data().currentTutorialEvent = 23;
    // Exactly one creature is made sick.
    mScreen->TutorialOkAction();
    EXPECT_EQ(sick(), 1);
    // The world raises the doctor's step as it infects the creature.
    EXPECT_EQ(Data().currentTutorialEvent, 25);
}

TEST_F(GameAreaTutorialTest, TheLimitedResourcesRecordComesOnce) {
    // Counts the history records named by the localized limited-resources text.
    auto records = [] {
        int count = 0;
        for (const GEventRecord& record : World().GetEvents())
            count += record.name == GetLocalizedText("gleLimitedRes") ? 1 : 0;
        return count;
    };
    const int before = records();
    Data().currentTutorialEvent = 28;
    // The ok of 28 adds one record.
    mScreen->TutorialOkAction();
    EXPECT_EQ(records(), before + 1);
    EXPECT_EQ(Data().currentTutorialEvent, 0);
    // 29 adds it only while flag 28 is unset, and once.
    Data().currentTutorialEvent = 29;
    mScreen->TutorialOkAction();
    EXPECT_EQ(records(), before + 1);
    // With 28 unset, the ok of 29 adds one. Its third ok adds none, so the record comes only once.
    Data().SetTutorialEventFlag(28, false);
    Data().currentTutorialEvent = 29;
    mScreen->TutorialOkAction();
    EXPECT_EQ(records(), before + 2);
    Data().currentTutorialEvent = 29;
    mScreen->TutorialOkAction();
    EXPECT_EQ(records(), before + 2);
}

// The character button at step 12 and the progress button at step 15 act as the ok: step 12 goes
// back to 0 and arms 13, and step 15 arms 16.
TEST_F(GameAreaTutorialTest, ThePanelButtonsPressAsOkAtTheirSteps) {
    Data().currentTutorialEvent = 12;
    TMessage message(3, "character");
    mScreen->OnMessage(&message);
    EXPECT_EQ(Data().currentTutorialEvent, 0);
    EXPECT_EQ(Play().tutorialEvent, 13);
    Data().currentTutorialEvent = 15;
    TMessage progress(3, "progress");
    mScreen->OnMessage(&progress);
    EXPECT_EQ(Play().tutorialEvent, 16);
}

// --- Skip.

TEST_F(GameAreaTutorialTest, SkipEndsTheTutorialForGood) {
    // Step 5 is current. Then 6, and 20 with the character dialog in front, are queued, leaving
    // one event waiting when skip is pressed.
    Raise(5);
    mScreen->QueueTutorialEvent(6);
    Focus(Dialog("character"));
    mScreen->QueueTutorialEvent(20);
    ASSERT_EQ(mScreen->GetPendingTutorialEvents().size(), 1u);
    Focus(mScreen);
    ASSERT_EQ(Run("TutorialWindow_OnSkipButtonPress()"), "");
    // Every flag but 32 is set; 32 is left for the hyena that skip arms.
    for (int id = 0; id < GlobalData::kTutorialEventCount; ++id)
        if (id != 32) {
            EXPECT_TRUE(Data().IsTutorialEventSet(id)) << id;
        }
    EXPECT_EQ(Data().currentTutorialEvent, 0);
    EXPECT_TRUE(mScreen->GetPendingTutorialEvents().empty());
    EXPECT_FALSE(Shown(TutorialWindow()));
    EXPECT_FALSE(Shown(Stuff()->FindChild("arrow")));
    // The scroller is free, hint mode is off and every panel button is on.
    EXPECT_FALSE(mScroller->IsFrozen());
    EXPECT_FALSE(mScroller->IsHintMode());
    EXPECT_EQ(PanelMask(), "11111");
    // Nothing queued before comes back, and nothing new is queued.
    Steps(3);
    // Three steps bring back nothing that was queued.
    EXPECT_EQ(Data().currentTutorialEvent, 0);
    // After skip the queue takes nothing.
    mScreen->QueueTutorialEvent(20);
    EXPECT_TRUE(mScreen->GetPendingTutorialEvents().empty());
}

TEST_F(GameAreaTutorialTest, SkipBeforeTheHyenaStepStillBringsTheHyena) {
    // Skip with step 3 current, before 21 is seen: 32 is armed 5 ticks away, but its flag stays
    // unset until it runs.
    Data().currentTutorialEvent = 3;
    mScreen->TutorialSkipAction();
    EXPECT_FALSE(Data().IsTutorialEventSet(32));
    EXPECT_EQ(Play().tutorialEvent, 32);
    EXPECT_EQ(Play().tutorialTimer, 5);
    const size_t monsters = World().GetMonsters().size();
    Steps(5);
    // Five steps later there is one more monster, and flag 32 is set.
    EXPECT_EQ(World().GetMonsters().size(), monsters + 1);
    EXPECT_TRUE(Data().IsTutorialEventSet(32));
}

TEST_F(GameAreaTutorialTest, SkipAfterTheHyenaStepBringsNone) {
    // With 21 seen, skip arms nothing, and no monster comes in six steps.
    Data().SetTutorialEventFlag(21, true);
    Play().tutorialEvent = 0;
    mScreen->TutorialSkipAction();
    EXPECT_EQ(Play().tutorialEvent, 0);
    const size_t monsters = World().GetMonsters().size();
    Steps(6);
    EXPECT_EQ(World().GetMonsters().size(), monsters);
}

TEST_F(GameAreaTutorialTest, SkipArmsThePiranhasUnlessTheirStepWasSeen) {
    // With their step unseen, skip arms the piranhas with their appear time, 77, and event 16.
    Data().piranhasAppearTime = 77;
    mScreen->TutorialSkipAction();
    EXPECT_EQ(Play().globalTimer, 77);
    EXPECT_EQ(Play().globalEvent, 16);
}

TEST_F(GameAreaTutorialTest, SkipWithTheCharacterDialogInFront) {
    OpenDialogFor(13);
    Raise(13);
    // Skip with the character dialog in front hands the container and the arrow back. It hides the
    // screen's window and the dialog's small one, lets the dialog close and hides its skip.
    mScreen->TutorialSkipAction();
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
    EXPECT_EQ(mScreen->GetTutorialArrow(), Stuff()->FindChild("arrow"));
    EXPECT_FALSE(Shown(TutorialWindow()));
    EXPECT_FALSE(Shown(TutorialWindow("character", true)));
    EXPECT_TRUE(mScreen->IsCharacterWindowClosable());
    EXPECT_FALSE(Shown(Stuff("character")->FindChild("skip")));
}

TEST_F(GameAreaTutorialTest, SkipWithTheProgressDialogInFront) {
    OpenDialogFor(16);
    Raise(16);
    // The second arrow is found first, so skip has it to hide.
    mScreen->FindProgressArrow();
    mScreen->TutorialSkipAction();
    TWindow* progress = Dialog("progress");
    EXPECT_TRUE(Shown(progress->FindChild("progress_wnd_ok_button")));
    EXPECT_FALSE(Shown(progress->FindChild("arrow_2nd")));
    EXPECT_FALSE(Shown(Stuff("progress")->FindChild("arrow")));
    EXPECT_FALSE(Shown(TutorialWindow("progress")));
    for (const char* name : {"stats", "treasure"})
        EXPECT_TRUE(TWindow::CastTo<GButtonEx>(progress->FindChild(name))->IsEnabled());
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
    EXPECT_TRUE(mScreen->IsProgressWindowClosable());
}

TEST_F(GameAreaTutorialTest, SkipWithTheMapInFront) {
    SetPanel("00000");
    OpenDialogFor(31);
    Raise(31);
    // With the map in front, skip hides the map's tutorial area and leaves the panel at "00000",
    // unlike the skip from step 5, which ends at "11111".
    mScreen->TutorialSkipAction();
    EXPECT_FALSE(Shown(Dialog("map")->FindChild("map_wnd_tut_wnd_stuff")));
    EXPECT_EQ(PanelMask(), "00000");
}

// --- The queue.

TEST_F(GameAreaTutorialTest, TheQueueWaitsForTheFocusButForTheDialogSteps) {
    // The ticks' own step 1 seen already.
    Data().SetTutorialEventFlag(1, true);
    // With a dialog in front, 20 and 13 both wait, and the steps do not run them.
    Focus(Dialog("character"));
    mScreen->QueueTutorialEvent(20);
    mScreen->QueueTutorialEvent(13);
    EXPECT_EQ(mScreen->GetPendingTutorialEvents().size(), 2u);
    EXPECT_EQ(Data().currentTutorialEvent, 0);
    Steps(2);
    EXPECT_EQ(mScreen->GetPendingTutorialEvents().size(), 2u);
    // With 13 at the head, it runs while the dialog is in front.
    Focus(mScreen);
    // With the screen focused, the head of the queue, 20, runs first.
    mScreen->ProcessTutorialEvent();
    EXPECT_EQ(Data().currentTutorialEvent, 20);
    Focus(Dialog("character"));
    // 13 runs with its dialog in front once that dialog is flagged open, and the queue is then
    // empty.
    Play().characterDialogOpen = 1;
    mScreen->ProcessTutorialEvent();
    EXPECT_EQ(Data().currentTutorialEvent, 13);
    EXPECT_TRUE(mScreen->GetPendingTutorialEvents().empty());
}

TEST_F(GameAreaTutorialTest, SeenOrCurrentStepsAreNeverQueued) {
    Focus(Dialog("character"));
    Data().SetTutorialEventFlag(20, true);
    // A seen step and the current step are dropped rather than queued.
    mScreen->QueueTutorialEvent(20);
    Data().currentTutorialEvent = 24;
    mScreen->QueueTutorialEvent(24);
    EXPECT_TRUE(mScreen->GetPendingTutorialEvents().empty());
}

TEST_F(GameAreaTutorialTest, AnEventWithoutAStepHidesTheWindows) {
    mScreen->ShowTutorialWindows(true);
    // Event 32 has no step, so raising it hides the windows and skip.
    Raise(32);
    EXPECT_FALSE(Shown(TutorialWindow()));
    EXPECT_FALSE(mScreen->IsTutorialSkipShown());
}

}  // namespace
