// The progress dialog on the play screen's fixture world: milestones shown and glowing once, the
// hover hints and their placement, the treasure button and its hint, the Lua globals, keys, the
// tutorial's arrows handed over and given back by every way the dialog closes, the tutorial's
// steps 15 to 17 with the dialog open, and layouts with fewer rows or images than the chart has.
#include <gtest/gtest.h>

#include <string>

#include "platform/texture/texture.h"
#include "screens/buttonex.h"
#include "screens/imageex.h"
#include "screens/progresswindow.h"
#include "simulation/params/localtext.h"
#include "support/playscreenfixture.h"
#include "support/tutorialfixture.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;

constexpr int kRowWidth = 150;
constexpr int kRowHeight = 60;

// Where a row of the test layout stands: rows 1 to 9 down the left column, 10 to 18 down the
// right one.
TPoint RowOrigin(int row) {
    const int index = (row - 1) % 9;
    return TPoint{row <= 9 ? 20 : 400, 20 + index * kRowHeight};
}

// A chart of rows 1 to count; the row skipped has no "im1".
std::string ProgressLayout(int count, int withoutAchieved = 0) {
    std::string layout =
        "GProgressWindow{ name = 'body', x = 0, y = 0, w = 800, h = 600,"
        "  Bitmap{ name = 'question', w = 40, h = 40 },";
    for (int row = 1; row <= count; ++row) {
        const TPoint at = RowOrigin(row);
        layout += "Window{ name = 'element_" + std::to_string(row) +
                  "', x = " + std::to_string(at.x) + ", y = " + std::to_string(at.y) +
                  ", w = " + std::to_string(kRowWidth) + ", h = " + std::to_string(kRowHeight) +
                  ",";
        if (row != withoutAchieved)
            layout += "GImageEx{ name = 'im1', x = 60, y = 12, w = 80, h = 40 },";
        layout += "Bitmap{ name = 'im2', x = 60, y = 12, w = 80, h = 40 } },";
    }
    layout +=
        "  Bitmap{ name = 'fl_hint_bg_image', w = 200, h = 100,"
        "    Text{ name = 'TitleText', w = 200, h = 20 },"
        "    Text{ name = 'BodyText', y = 20, w = 200, h = 80 } },"
        "  Bitmap{ name = 'fl_hint_treasure_map', w = 300, h = 100 },"
        "  GButtonEx{ name = 'treasure', w = 92, h = 104 },"
        "  GButtonEx{ name = 'stats', x = 200, y = 420, w = 90, h = 40 },"
        "  GButtonEx{ name = 'progress_wnd_ok_button', x = 200, y = 345, w = 90, h = 40 },"
        "  Bitmap{ name = 'arrow_2nd', w = 48, h = 48 },"
        "  Window{ name = 'tut_wnd_stuff', w = 800, h = 600,"
        "    Window{ name = 'TutorialWindow', w = 300, h = 100, Text{ name = 'TutorialText' },"
        "      Button{ name = 'ok', w = 40, h = 20 } },"
        "    Window{ name = 'TutorialWindowSmall', w = 200, h = 100 },"
        "    Button{ name = 'skip', w = 40, h = 20 },"
        "    Bitmap{ name = 'arrow', w = 48, h = 48 } },"
        "}";
    return layout;
}

bool Shown(TWindow* window) {
    return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
}

class ProgressWindowTest : public PlayScreenTest {
protected:
    GlobalData& Data() { return GWorld::Instance().GetGlobalData(); }
    GWorldPlay& Play() { return GWorld::Instance().GetPlay(); }

    // The dialog in a modal "progress" of its own, filled as its script does.
    GProgressWindow* Open(int rows = GProgressWindow::kMilestoneCount, int withoutAchieved = 0) {
        mModal = Push("progress", {0, 0, 800, 600});
        EXPECT_EQ(Run(ProgressLayout(rows, withoutAchieved) + "()"), "");
        mBody = TWindow::CastTo<GProgressWindow>(mModal->FindChild("body"));
        EXPECT_NE(mBody, nullptr);
        if (mBody != nullptr) {
            EXPECT_EQ(Run("PostProgressWindowCreated()"), "");
        }
        return mBody;
    }
    // The dialog's modal taken off the stack from outside and deleted.
    void PopFromOutside() {
        mManager->PopModal();
        Idle();
        mModal = nullptr;
        mBody = nullptr;
    }
    TWindow* Row(int row) { return mBody->FindChild(("element_" + std::to_string(row)).c_str()); }
    GImageEx* Achieved(int row) { return TWindow::CastTo<GImageEx>(Row(row)->FindChild("im1")); }
    TWindow* NotYet(int row) { return Row(row)->FindChild("im2"); }
    GButtonEx* Button(const char* name) {
        return TWindow::CastTo<GButtonEx>(mBody->FindChild(name));
    }
    std::string Text(TWindow* parent, const char* name) {
        auto* text = TWindow::CastTo<TText>(parent->FindChild(name));
        return text != nullptr ? text->GetText().c_str() : "(none)";
    }
    // The pointer over the point of the dialog, then one timer call.
    void HoverAt(TPoint point) {
        mBody->OnMouseMove(point);
        mBody->OnTimer();
    }
    // The middle of a row's hover zone.
    static TPoint ZoneMiddle(int row) {
        const TPoint at = RowOrigin(row);
        return TPoint{at.x + 100, at.y + 30};
    }

    uitest::TTestModal* mModal = nullptr;
    GProgressWindow* mBody = nullptr;
};

TEST_F(ProgressWindowTest, AMilestoneReachedGlowsOnTheFirstOpeningOnly) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    Data().SetEvent(1, true);
    Data().SetEvent(6, true);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(mBody->GetGameArea(), mScreen);
    EXPECT_EQ(mBody->GetRowCount(), 18u);
    EXPECT_TRUE(Shown(Achieved(1)));
    EXPECT_FALSE(Shown(NotYet(1)));
    EXPECT_TRUE(Achieved(1)->IsGlowOn());
    EXPECT_EQ(Achieved(1)->GetTaskPeriod(), Data().blinkDelayBlinkingImages);
    EXPECT_TRUE(Achieved(3)->IsGlowOn());
    EXPECT_FALSE(Shown(Achieved(2)));
    EXPECT_TRUE(Shown(NotYet(2)));
    EXPECT_EQ(Data().GetSeenProgressEvent(1), 2);
    EXPECT_EQ(Data().GetSeenProgressEvent(3), 2);
    EXPECT_EQ(Data().GetSeenProgressEvent(2), 0);
    EXPECT_EQ(Data().achievementsNum, 2);
    EXPECT_EQ(Data().maxAchievementsNum, 18);
    EXPECT_EQ(Play().progressDialogOpen, 1);
    EXPECT_EQ(mBody->GetHoverIds(), (std::vector<int>{1, 6}));
    const TPoint row1 = RowOrigin(1);
    EXPECT_EQ(mBody->GetHoverZones()[0],
              (TRect{row1.x + 60, row1.y + 12, row1.x + 140, row1.y + 40}));

    EXPECT_EQ(Run("if CanCloseProgressWnd() then OnProgressWndClose(); CloseWindow() end"), "");
    Idle();
    EXPECT_EQ(Play().progressDialogOpen, 0);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Shown(Achieved(1)));
    EXPECT_FALSE(Achieved(1)->IsGlowOn());
    EXPECT_FALSE(Achieved(3)->IsGlowOn());
    EXPECT_EQ(Data().GetSeenProgressEvent(1), 2);
}

TEST_F(ProgressWindowTest, RestingOnAMilestoneEndsEveryGlowAndShowsItsHint) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    for (int event : {1, 6, 29, 51})
        Data().SetEvent(event, true);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Achieved(1)->IsGlowOn());
    EXPECT_TRUE(Achieved(18)->IsGlowOn());
    TWindow* hint = mBody->FindChild("fl_hint_bg_image");
    EXPECT_FALSE(Shown(hint));

    // Row 1 at the top left: the hint at the zone's left and bottom.
    HoverAt(ZoneMiddle(1));
    EXPECT_TRUE(Shown(hint));
    EXPECT_EQ(Text(hint, "TitleText"), Data().GetEventRecord(1).name.c_str());
    EXPECT_EQ(Text(hint, "BodyText"), GetLocalizedText("gleProgressFoodBinBuiltText").c_str());
    EXPECT_EQ(hint->GetRect().left, RowOrigin(1).x + 60);
    EXPECT_EQ(hint->GetRect().top, RowOrigin(1).y + 40);
    for (int row : {1, 3, 6, 18}) {
        EXPECT_FALSE(Achieved(row)->IsGlowOn()) << row;
        EXPECT_EQ(Data().GetSeenProgressEvent(row), 2) << row;
    }

    // Row 18 at the bottom right: moved back by 181 and up by 210.
    HoverAt(ZoneMiddle(18));
    EXPECT_EQ(Text(hint, "BodyText"), GetLocalizedText("gleProgressArkPart4Text").c_str());
    EXPECT_EQ(hint->GetRect().left, RowOrigin(18).x + 60 - 181);
    EXPECT_EQ(hint->GetRect().top, RowOrigin(18).y + 40 - 210);

    // Event 51's title is the text of its name, not the record's.
    HoverAt(ZoneMiddle(6));
    EXPECT_EQ(Text(hint, "TitleText"), GetLocalizedText("gleAllIdolsBuilt").c_str());
    EXPECT_EQ(Text(hint, "BodyText"), GetLocalizedText("gleProgressAllIdolsBuiltText").c_str());

    // Off every zone (and on a milestone not reached) the hint goes.
    HoverAt(ZoneMiddle(2));
    EXPECT_EQ(mBody->GetHoverIndex(), -1);
    EXPECT_FALSE(Shown(hint));
}

TEST_F(ProgressWindowTest, TheTreasureButtonStandsOnTheNextArkPartWhileAMapIsHeld) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    Play().treasureMapParts = 1;
    Data().SetSeenProgressEvent(19, 1);
    ASSERT_NE(Open(), nullptr);
    GButtonEx* treasure = Button("treasure");
    ASSERT_NE(treasure, nullptr);
    EXPECT_TRUE(Shown(treasure));
    EXPECT_EQ(treasure->GetRect().left, RowOrigin(15).x + 65);
    EXPECT_EQ(treasure->GetRect().top, RowOrigin(15).y + 10);
    EXPECT_FALSE(Shown(NotYet(15)));
    EXPECT_EQ(Data().GetSeenProgressEvent(19), 3);
    EXPECT_TRUE(Data().stillShowTreasureMapButtonBlinking);
    // The other parts and the full ark show the question picture.
    TWindow* question = mBody->FindChild("question");
    EXPECT_FALSE(Shown(question));
    EXPECT_TRUE(Shown(NotYet(16)));
    EXPECT_TRUE(mBody->IsTreasureZoneActive());
    EXPECT_EQ(mBody->GetTreasureZone(),
              (TRect{RowOrigin(15).x + 65, RowOrigin(15).y + 10, RowOrigin(15).x + 65 + 92,
                     RowOrigin(15).y + 10 + 104}));

    mBody->OnTimer();
    EXPECT_TRUE(treasure->IsFlashing());
    EXPECT_EQ(treasure->GetFlashRefreshPeriod(), Data().blinkDelayBlinkingButtons);

    // The hint over the button tells the world the part was seen; the flashing ends.
    HoverAt(TPoint{RowOrigin(15).x + 70, RowOrigin(15).y + 20});
    TWindow* treasureHint = mBody->FindChild("fl_hint_treasure_map");
    EXPECT_TRUE(mBody->IsTreasureHintShown());
    EXPECT_TRUE(Shown(treasureHint));
    EXPECT_EQ(treasureHint->GetRect().left, RowOrigin(15).x + 65 - 350);
    EXPECT_EQ(treasureHint->GetRect().top, RowOrigin(15).y + 10 + 104 - 210 - 80);
    EXPECT_EQ(Data().GetSeenProgressEvent(19), 2);
    EXPECT_FALSE(Data().stillShowTreasureMapButtonBlinking);
    mBody->OnTimer();
    EXPECT_FALSE(treasure->IsFlashing());
    HoverAt(TPoint{5, 5});
    EXPECT_FALSE(Shown(treasureHint));
}

TEST_F(ProgressWindowTest, TheButtonFollowsTheTreasuresFoundAndGoesWithTheLast) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    Play().treasureMapParts = 2;
    Data().SetEvent(35, true);
    Data().SetEvent(26, true);
    ASSERT_NE(Open(), nullptr);
    EXPECT_TRUE(Shown(Button("treasure")));
    EXPECT_EQ(Button("treasure")->GetRect().top, RowOrigin(16).y + 10);
    EXPECT_TRUE(Shown(Achieved(15)));
    EXPECT_EQ(Run("OnProgressWndClose(); CloseWindow()"), "");
    Idle();

    for (int event = 36; event <= 38; ++event)
        Data().SetEvent(event, true);
    ASSERT_NE(Open(), nullptr);
    EXPECT_FALSE(Shown(Button("treasure")));
    EXPECT_FALSE(mBody->IsTreasureZoneActive());
}

TEST_F(ProgressWindowTest, AHiddenArkPartGetsItsOwnPictureBackOnceBuilt) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    // Part 2's row shows its not-yet picture alone, reached or not.
    ASSERT_NE(Open(18, 16), nullptr);
    const std::shared_ptr<TTexture> own = TTexture::Create(8, 8, true);
    const std::shared_ptr<TTexture> question = TTexture::Create(8, 8, true);
    auto* notYet = TWindow::CastTo<TImage>(NotYet(16));
    auto* full = TWindow::CastTo<TImage>(NotYet(14));
    notYet->SetTexture(own, 1.0f);
    full->SetTexture(own, 1.0f);
    TWindow::CastTo<TImage>(mBody->FindChild("question"))->SetTexture(question, 1.0f);
    // Refreshed again and again (as the hover does), the row keeps its own picture saved.
    mBody->Refresh();
    mBody->Refresh();
    EXPECT_EQ(notYet->GetTexture(), question);
    EXPECT_EQ(full->GetTexture(), question);
    for (int event = 26; event <= 29; ++event)
        Data().SetEvent(event, true);
    mBody->Refresh();
    EXPECT_EQ(notYet->GetTexture(), own);
    // All four parts built: the full ark's own picture comes back before it is finished.
    EXPECT_EQ(full->GetTexture(), own);
    EXPECT_TRUE(Shown(full));
}

TEST_F(ProgressWindowTest, TheGlobalsAnswerForTheTutorialAndThePlayScreen) {
    // Without a play screen the dialog cannot be closed by its OK button.
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(mBody->GetGameArea(), nullptr);
    EXPECT_EQ(Run("return tostring(CanCloseProgressWnd())"), "false");
    Data().currentTutorialEvent = 0;
    EXPECT_EQ(Run("return tostring(CanTreasureMapBtnBePressed())"), "true");
    Data().currentTutorialEvent = 16;
    EXPECT_EQ(Run("return tostring(CanTreasureMapBtnBePressed())"), "false");
    Data().currentTutorialEvent = 17;
    EXPECT_EQ(Run("return tostring(CanTreasureMapBtnBePressed())"), "true");
    PopFromOutside();
    EXPECT_EQ(Run("return type(CanCloseProgressWnd)"), "nil");

    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(Run("return tostring(CanCloseProgressWnd())"), "true");
    Button("progress_wnd_ok_button")->SetEnabled(false);
    EXPECT_EQ(Run("return tostring(CanCloseProgressWnd())"), "false");
}

TEST_F(ProgressWindowTest, EveryKeyIsSwallowed) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_NE(Open(), nullptr);
    for (int key : {27, 13, int{'a'}, 128, 255})
        EXPECT_TRUE(mBody->OnKeyDown(static_cast<uint8_t>(key), 0)) << key;
    Send(uitest::Event(kEventKeyDown, 0, 0, 27));
    Idle();
    EXPECT_EQ(Stack().front(), "progress");
}

TEST_F(ProgressWindowTest, AShorterChartAndARowWithoutItsPictureAreShownAsFarAsTheyGo) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    for (int event : {1, 2, 6, 12, 26, 30})
        Data().SetEvent(event, true);
    ASSERT_NE(Open(10), nullptr);
    EXPECT_EQ(mBody->GetRowCount(), 10u);
    EXPECT_EQ(Data().achievementsNum, 3);
    EXPECT_EQ(mBody->GetHoverIds(), (std::vector<int>{1, 2, 6}));
    EXPECT_EQ(Run("OnProgressWndClose(); CloseWindow()"), "");
    Idle();

    ASSERT_NE(Open(18, 15), nullptr);
    EXPECT_EQ(mBody->GetHoverIds(), (std::vector<int>{1, 2, 6, 12, 30}));
    HoverAt(ZoneMiddle(14));
    EXPECT_TRUE(Shown(mBody->FindChild("fl_hint_bg_image")));
}

TEST_F(ProgressWindowTest, TheDialogTakesTheTutorialArrowsOverWhileOpen) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_NE(Open(), nullptr);
    TWindow* stuff = mBody->FindChild("tut_wnd_stuff");
    TWindow* arrow = stuff->FindChild("arrow");

    Play().showTutorialArrow = 1;
    mBody->OnTimer();
    EXPECT_EQ(Play().showTutorialArrow, 0);
    EXPECT_EQ(mScreen->GetTutorialContainer(), stuff);
    EXPECT_TRUE(Shown(arrow));
    EXPECT_EQ(arrow->GetRect().left, GProgressWindow::kArrowAtStats.x);
    EXPECT_EQ(arrow->GetRect().top, GProgressWindow::kArrowAtStats.y);

    // The second arrow points at the treasure button; the treasure hint takes it away.
    Play().treasureMapParts = 1;
    Play().showSecondArrow = 1;
    Play().hideSecondArrow = 1;
    mBody->Refresh();
    mBody->BuildHoverZones();
    mBody->OnTimer();
    TWindow* second = mBody->FindChild("arrow_2nd");
    EXPECT_TRUE(Shown(second));
    EXPECT_EQ(second->GetRect().left, GProgressWindow::kSecondArrowAt.x);
    EXPECT_EQ(second->GetRect().top, GProgressWindow::kSecondArrowAt.y);
    EXPECT_EQ(Play().showSecondArrow, 0);
    HoverAt(TPoint{RowOrigin(15).x + 70, RowOrigin(15).y + 20});
    EXPECT_EQ(Play().hideSecondArrow, 0);
    EXPECT_FALSE(Shown(second));

    // Not allowed yet, the treasure hint stays hidden and the request stays.
    HoverAt(TPoint{5, 5});
    Play().treasureHintAllowed = 0;
    Play().hideSecondArrow = 1;
    HoverAt(TPoint{RowOrigin(15).x + 70, RowOrigin(15).y + 20});
    EXPECT_FALSE(Shown(mBody->FindChild("fl_hint_treasure_map")));
    EXPECT_EQ(Play().hideSecondArrow, 1);
}

TEST_F(ProgressWindowTest, EveryWayOfClosingGivesTheTutorialBack) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    // By its OK button's script.
    ASSERT_NE(Open(), nullptr);
    Play().showTutorialArrow = 1;
    mBody->OnTimer();
    ASSERT_NE(mScreen->GetTutorialContainer(), nullptr);
    EXPECT_EQ(Run("if CanCloseProgressWnd() then OnProgressWndClose(); CloseWindow() end"), "");
    Idle();
    EXPECT_EQ(Play().progressDialogOpen, 0);
    EXPECT_EQ(mScreen->GetTutorialContainer(), nullptr);
    EXPECT_EQ(Stack().front(), "game");

    // Popped from outside: the destructor does what the script did not.
    ASSERT_NE(Open(), nullptr);
    Play().showTutorialArrow = 1;
    mBody->OnTimer();
    ASSERT_NE(mScreen->GetTutorialContainer(), nullptr);
    PopFromOutside();
    EXPECT_EQ(Play().progressDialogOpen, 0);
    EXPECT_EQ(mScreen->GetTutorialContainer(), nullptr);
    EXPECT_EQ(mScreen->FindTutorialWindow(), nullptr);
    EXPECT_EQ(mScreen->FindTutorialSkip(), nullptr);
}

TEST_F(ProgressWindowTest, ADyingDialogLeavesANewerDialogsGlobalsBound) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_NE(Open(), nullptr);
    GProgressWindow* first = mBody;
    // A second body made while the first lives binds the same names over it.
    auto* second = static_cast<GProgressWindow*>(static_cast<TWindow*>(GProgressWindow::Create()));
    mModal->RemoveChild(first);
    delete first;
    EXPECT_EQ(Play().progressDialogOpen, 0);
    EXPECT_EQ(Run("return type(PostProgressWindowCreated)"), "function");
    EXPECT_EQ(Run("return tostring(CanTreasureMapBtnBePressed())"), "true");
    // A body that never filled itself leaves the world's byte alone when it goes.
    Play().progressDialogOpen = 1;
    delete second;
    EXPECT_EQ(Play().progressDialogOpen, 1);
    EXPECT_EQ(Run("return type(PostProgressWindowCreated)"), "nil");
}

// The real tutorial steps 16 and 17 run inside the dialog, opened over the tutorial's play screen
// in place of the fixture's stand-in.
class ProgressTutorialTest : public testing_support::TutorialTest {
protected:
    void OpenDialog() {
        // The fixture's stand-in makes room (gone once a dialog was opened and closed).
        if (TWindow* standIn = Dialog("progress")) {
            mRoot->RemoveChild(standIn);
            delete standIn;
        }
        Focus(mScreen);
        mModal = Push("progress", {0, 0, 800, 600});
        ASSERT_EQ(Run(ProgressLayout(GProgressWindow::kMilestoneCount) + "()"), "");
        mBody = TWindow::CastTo<GProgressWindow>(mModal->FindChild("body"));
        ASSERT_NE(mBody, nullptr);
        Play().treasureMapParts = 1;
        ASSERT_EQ(Run("PostProgressWindowCreated()"), "");
        ASSERT_EQ(Play().progressDialogOpen, 1);
        Focus(mBody);
    }
    // The step raised as the world raises it: queued and shown at once.
    void Raise(int event) {
        Data().SetTutorialEventFlag(event, false);
        if (Data().currentTutorialEvent == event) Data().currentTutorialEvent = 0;
        mScreen->QueueTutorialEvent(event);
    }
    // Steps 16 and 17 seen through with their ok, the dialog's timer running between.
    void RunSteps16And17() {
        Raise(16);
        mBody->OnTimer();
        mScreen->TutorialOkAction();
        mBody->OnTimer();
        Raise(17);
        mScreen->TutorialOkAction();
        mBody->OnTimer();
    }
    bool SecondWobbling() const {
        return mScreen->Find(&GGameAreaWindow::SecondArrowWobble) != nullptr;
    }
    TWindow* Own(const char* name) { return mBody->FindChild(name); }
    static TPoint At(TWindow* window) { return {window->GetRect().left, window->GetRect().top}; }

    uitest::TTestModal* mModal = nullptr;
    GProgressWindow* mBody = nullptr;
};

TEST_F(ProgressTutorialTest, StepsSixteenAndSeventeenRunInTheDialog) {
    // 15 on the play screen locks the dialog the player opens next; its ok, with the dialog
    // open, raises 16.
    Raise(15);
    OpenDialog();
    mScreen->TutorialOkAction();
    EXPECT_EQ(Play().tutorialEvent, 16);
    TWindow* stuff = Own("tut_wnd_stuff");
    auto* treasure = TWindow::CastTo<GButtonEx>(Own("treasure"));
    auto* ok = TWindow::CastTo<GButtonEx>(Own("progress_wnd_ok_button"));

    // 16: the dialog's own tutorial windows, the treasure locked, the dialog kept open.
    Raise(16);
    EXPECT_EQ(mScreen->GetTutorialContainer(), stuff);
    EXPECT_TRUE(Shown(stuff->FindChild("TutorialWindow")));
    EXPECT_FALSE(treasure->IsEnabled());
    EXPECT_EQ(Run("return tostring(CanTreasureMapBtnBePressed())"), "false");
    mBody->OnTimer();
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_EQ(Run("return tostring(CanCloseProgressWnd())"), "false");

    // Its ok frees the dialog and sends the second arrow to the treasure button, wobbling.
    mScreen->TutorialOkAction();
    mBody->OnTimer();
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_TRUE(Shown(ok));
    TWindow* second = Own("arrow_2nd");
    EXPECT_TRUE(Shown(second));
    EXPECT_EQ(At(second), GProgressWindow::kSecondArrowAt);
    EXPECT_TRUE(SecondWobbling());
    EXPECT_EQ(Play().showSecondArrow, 0);

    // 17 points at the statistics; its ok gives the arrow to the dialog, which holds it at its
    // own point and wobbles it.
    Raise(17);
    EXPECT_TRUE(treasure->IsEnabled());
    EXPECT_EQ(Run("return tostring(CanTreasureMapBtnBePressed())"), "true");
    mScreen->TutorialOkAction();
    EXPECT_EQ(Play().showTutorialArrow, 1);
    mBody->OnTimer();
    EXPECT_EQ(Play().showTutorialArrow, 0);
    EXPECT_EQ(mScreen->GetTutorialContainer(), stuff);
    TWindow* arrow = stuff->FindChild("arrow");
    EXPECT_EQ(mScreen->GetTutorialArrow(), arrow);
    EXPECT_TRUE(Shown(arrow));
    EXPECT_EQ(At(arrow), GProgressWindow::kArrowAtStats);
    EXPECT_TRUE(Wobbling());

    // The treasure hint clears the request and takes the second arrow, whose wobble then ends.
    mBody->Refresh();
    mBody->BuildHoverZones();
    EXPECT_EQ(Play().hideSecondArrow, 1);
    mBody->OnMouseMove(TPoint{RowOrigin(15).x + 70, RowOrigin(15).y + 20});
    mBody->OnTimer();
    EXPECT_TRUE(Shown(Own("fl_hint_treasure_map")));
    EXPECT_EQ(Play().hideSecondArrow, 0);
    EXPECT_FALSE(Shown(second));
    mScreen->SecondArrowWobble();
    EXPECT_FALSE(SecondWobbling());
}

TEST_F(ProgressTutorialTest, EveryWayOfClosingLeavesTheNextStepNothingOfTheDialog) {
    for (const bool byOk : {true, false}) {
        SCOPED_TRACE(byOk ? "its OK button" : "popped from outside");
        if (byOk) {
            OpenDialog();
        } else {
            mModal = Push("progress", {0, 0, 800, 600});
            ASSERT_EQ(Run(ProgressLayout(GProgressWindow::kMilestoneCount) + "()"), "");
            mBody = TWindow::CastTo<GProgressWindow>(mModal->FindChild("body"));
            ASSERT_EQ(Run("PostProgressWindowCreated()"), "");
            Focus(mBody);
        }
        RunSteps16And17();
        ASSERT_TRUE(Wobbling());
        ASSERT_EQ(mScreen->GetTutorialContainer(), Own("tut_wnd_stuff"));
        if (byOk) {
            EXPECT_EQ(Run("if CanCloseProgressWnd() then OnProgressWndClose(); CloseWindow() end"),
                      "");
            // Idle turns until the closed modal is gone.
            Idle();
            Idle();
        } else {
            mManager->PopModal();
            Idle();
        }
        mModal = nullptr;
        mBody = nullptr;
        EXPECT_EQ(Play().progressDialogOpen, 0);
        EXPECT_FALSE(Wobbling());
        // The play screen's own windows and arrow are the tutorial's again; its hold on the
        // dialog's second arrow reads as none.
        EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
        EXPECT_EQ(mScreen->GetTutorialArrow(), Stuff()->FindChild("arrow"));
        EXPECT_EQ(Stack().front(), "game");
        EXPECT_EQ(mScreen->GetSecondArrow(), nullptr);

        // The next steps run on the play screen's own windows.
        Raise(18);
        EXPECT_TRUE(Shown(TutorialWindow()));
        EXPECT_EQ(mScreen->GetTutorialWindow(), TutorialWindow());
        mScreen->ShowTutorialArrow(true);
        mScreen->ArrowWobble();
        mScreen->SecondArrowWobble();
        EXPECT_FALSE(mScreen->IsTutOver());
        mScreen->ShowTutorialArrow(false);
    }
}

// Step 17 also ends, as its ok ends it, when the player presses the treasure button it points
// at or closes the dialog. Either way and the tutorial hyena's step that follows shows
// on the play screen's own windows once the dialog is closed.
class StepSeventeenTest : public ProgressTutorialTest {
protected:
    // The dialog opened at step 15, its steps 16 and 17 shown, the treasure map's part held.
    void ReachStepSeventeen() {
        // The lessons before it done (the world raises the first one at every tick until then).
        for (int lesson = 1; lesson < 15; ++lesson)
            Data().SetTutorialEventFlag(lesson, true);
        Raise(15);
        OpenDialog();
        mScreen->TutorialOkAction();
        Raise(16);
        mBody->OnTimer();
        mScreen->TutorialOkAction();
        mBody->OnTimer();
        Raise(17);
        ASSERT_EQ(Data().currentTutorialEvent, 17);
    }
    void CloseAsThePlayer() {
        EXPECT_EQ(Run("if CanCloseProgressWnd() then OnProgressWndClose(); CloseWindow() end"), "");
        Idle();
        Idle();
        mModal = nullptr;
        mBody = nullptr;
        ASSERT_EQ(Stack().front(), "game");
    }
    // Step 17 ended and the dialog closed: the hyena comes with its step on the play screen.
    void ExpectTheHyenaStepNext() {
        EXPECT_TRUE(Data().IsTutorialEventSet(17));
        EXPECT_EQ(Data().currentTutorialEvent, 0);
        EXPECT_EQ(Play().tutorialEvent, 32);
        // No dialog is left to take an arrow over: the next one opens without one.
        EXPECT_EQ(Play().showTutorialArrow, 0);
        EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());
        EXPECT_EQ(mScreen->GetTutorialArrow(), Stuff()->FindChild("arrow"));
        EXPECT_FALSE(Wobbling());

        const size_t monsters = World().GetMonsters().size();
        Steps(2);
        EXPECT_EQ(World().GetMonsters().size(), monsters + 1);
        EXPECT_EQ(Data().currentTutorialEvent, 21);
        EXPECT_TRUE(Shown(TutorialWindow()));
        EXPECT_EQ(TextOf(TutorialWindow()), GetLocalizedText("tutorial_hyenas").c_str());
    }
};

TEST_F(StepSeventeenTest, TheTreasureButtonEndsIt) {
    ReachStepSeventeen();
    // The button stands on the first ark part: the tribe holds the lesson's map part.
    ASSERT_TRUE(Shown(Own("treasure")));
    ASSERT_TRUE(TWindow::CastTo<GButtonEx>(Own("treasure"))->IsEnabled());
    Press("treasure");
    Idle();
    EXPECT_EQ(Data().currentTutorialEvent, 0);
    EXPECT_EQ(Play().progressDialogOpen, 1);
    // The dialog takes the arrow over and points it at the statistics, as after an ok.
    mBody->OnTimer();
    EXPECT_EQ(mScreen->GetTutorialContainer(), Own("tut_wnd_stuff"));
    EXPECT_EQ(At(Own("tut_wnd_stuff")->FindChild("arrow")), GProgressWindow::kArrowAtStats);
    EXPECT_TRUE(TWindow::CastTo<GButtonEx>(Own("stats"))->IsEnabled());
    CloseAsThePlayer();
    ExpectTheHyenaStepNext();
}

TEST_F(StepSeventeenTest, ThePlayersCloseEndsIt) {
    ReachStepSeventeen();
    CloseAsThePlayer();
    ExpectTheHyenaStepNext();
}

// Taken away from outside, the dialog leaves step 17 as it was (a game left with it open comes
// back to the progress lessons); a treasure press or a close at another step ends nothing.
TEST_F(StepSeventeenTest, OnlyThePlayerEndsItAndOnlyIt) {
    ReachStepSeventeen();
    mManager->PopModal();
    Idle();
    mModal = nullptr;
    mBody = nullptr;
    EXPECT_EQ(Data().currentTutorialEvent, 17);
    EXPECT_FALSE(Data().IsTutorialEventSet(17));
    EXPECT_EQ(mScreen->GetTutorialContainer(), Stuff());

    Data().currentTutorialEvent = 20;
    OpenDialog();
    Press("treasure");
    Idle();
    CloseAsThePlayer();
    EXPECT_EQ(Data().currentTutorialEvent, 20);
    EXPECT_FALSE(Data().IsTutorialEventSet(20));
    EXPECT_FALSE(Data().IsTutorialEventSet(17));
}

}  // namespace
