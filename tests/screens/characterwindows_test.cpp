// The creature row and picture, the character dialog and the cheats panel on the play-screen
// fixture, over a new game's tribe.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gv/gvobject.h"
#include "platform/texture/texture.h"
#include "screens/buttonex.h"
#include "screens/characterinfoelement.h"
#include "screens/characterpicwindow.h"
#include "screens/characterwindow.h"
#include "screens/cheatswindow.h"
#include "screens/twoimagesprogressbar.h"
#include "simulation/creature.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldobject.h"
#include "support/playscreenfixture.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/imagefiles.h"
#include "ui/message.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;

// Copies exactly Length() characters out of the str.
std::string Text(const str& text) {
    return std::string(text.c_str(), text.Length());
}

// The row's children, as the tribe list and the dialog lay them out.
const char kRowChildren[] =
    "Text{ name = 'name', x = 0, y = 0, w = 100, h = 20 },"
    "Text{ name = 'age', x = 0, y = 20, w = 100, h = 20 },"
    "GCharacterPicWindow{ name = 'picture', x = 200, y = 0, w = 100, h = 80 },"
    "GTwoImagesProgressBar{ name = 'ability_bar', x = 0, y = 40, w = 100, h = 10,"
    "  Foreground = 'fill_1.png', AltFg_1 = 'fill_1.png', AltFg_2 = 'fill_2.png',"
    "  AltFg_3 = 'fill_3.png', AltFg_4 = 'fill_4.png' },"
    "GTwoImagesProgressBar{ name = 'health_bar', x = 0, y = 50, w = 100, h = 10 },"
    "Text{ name = 'task_str', x = 0, y = 60, w = 100, h = 20 },";

// Each test runs on a started play screen with at least one creature, four level fills, the
// tutorial container, and a fresh 800 x 600 dialog modal the windows are made under.
class CharacterWindowsTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        ASSERT_NE(MakePlayScreen(), nullptr);
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        ASSERT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kRunning);
        // The fills below get widths 101 to 104 for levels 1 to 4, so a fill's width minus 100
        // gives its level.
        ASSERT_FALSE(GWorld::Instance().GetCreatures().empty());
        // The level fills tell themselves apart by their widths, 101 to 104.
        for (int n = 1; n <= 4; ++n)
            mFiles.PutSolid("fill_" + std::to_string(n) + ".png", 100 + n, 8, 0xFF20C020u);
        // The play screen's tutorial container, its small window hidden.
        ASSERT_EQ(Run("Window{ name = 'tut_wnd_stuff', w = 200, h = 100,"
                      "  Window{ name = 'TutorialWindowSmall', w = 100, h = 50 },"
                      "  Window{ name = 'TutorialWindow', w = 100, h = 50 },"
                      "  Bitmap{ name = 'arrow', w = 10, h = 10 } }()"),
                  "");
        // The small tutorial window starts hidden; tests that need it shown set its flag
        // themselves.
        mTutorialSmall = mGame->FindChild("TutorialWindowSmall");
        mTutorialSmall->SetFlags(mTutorialSmall->GetFlags() & ~TWindow::kVisible);
        // The dialog is pushed last, so the windows the scripts make go under it.
        mDialog = Push("dialog", {0, 0, 800, 600});
    }
    // The width of the level bar's fill: its alternative number plus 100.
    static int FillWidth(const GCreatureRowChildren& c) {
        // Returns 0 when the bar has no foreground image or that image has no texture.
        TImage* image = c.abilityBar->GetForeground();
        return image != nullptr && image->GetTexture() != nullptr ? image->GetTexture()->GetWidth()
                                                                  : 0;
    }
    // Builds the row from the shared child list and finds it under the dialog by name.
    GCharacterInfoElement* MakeRow() {
        EXPECT_EQ(Run(std::string("GCharacterInfoElement{ name = 'row', w = 400, h = 100,") +
                      kRowChildren + "}()"),
                  "");
        return TWindow::CastTo<GCharacterInfoElement>(mDialog->FindChild("row"));
    }
    // Adds six check buttons (type 1), read by GetTaskButton as 1 to 6 in the order listed, and
    // the GButtonEx OK button found by its name.
    GCharacterWindow* MakeCharacterWindow() {
        EXPECT_EQ(Run(std::string("GCharacterWindow{ name = 'character', w = 600, h = 400,") +
                      kRowChildren +
                      "Button{ name = 'forage', w = 20, h = 20, type = 1 },"
                      "Button{ name = 'water', w = 20, h = 20, type = 1 },"
                      "Button{ name = 'defend', w = 20, h = 20, type = 1 },"
                      "Button{ name = 'build', w = 20, h = 20, type = 1 },"
                      "Button{ name = 'doctor', w = 20, h = 20, type = 1 },"
                      "Button{ name = 'breed', w = 20, h = 20, type = 1 },"
                      "GButtonEx{ name = 'char_wnd_ok_button', w = 20, h = 20 },"
                      "}()"),
                  "");
        return TWindow::CastTo<GCharacterWindow>(mDialog->FindChild("character"));
    }
    // The clock moved on by ms in 10 ms idle turns: the modals' timers and the application's
    // tasks run.
    void Tick(uint32_t ms) {
        // Steps are 10 ms each, and the loop stops once ms is reached or passed, so Tick(25) runs
        // three steps, 30 ms.
        for (uint32_t done = 0; done < ms; done += 10) {
            Advance(10);
            Idle();
            mApp->UpdateTasks();
        }
    }
    // Assumes the tribe is not empty, as SetUp checks.
    static GCreature* FirstCreature() { return GWorld::Instance().GetCreatures().front().get(); }
    static bool Visible(const TWindow* window) {
        return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
    }
    uitest::TImageFiles mFiles;
    uitest::TTestModal* mDialog = nullptr;
    TWindow* mTutorialSmall = nullptr;
};

// With no creature the texts are empty and no visual shows. Both bars read 0, yet the level bar
// stays shown with the level 1 fill, width 101.
TEST_F(CharacterWindowsTest, ARowWithoutACreatureShowsNothing) {
    GCharacterInfoElement* row = MakeRow();
    ASSERT_NE(row, nullptr);
    const GCreatureRowChildren& c = row->GetChildren();
    ASSERT_NE(c.abilityBar, nullptr);
    EXPECT_EQ(Text(c.age->GetText()), "");
    EXPECT_EQ(Text(c.taskText->GetText()), "");
    EXPECT_EQ(c.picture->GetVisual(), nullptr);
    EXPECT_EQ(c.healthBar->Value, 0.0f);
    EXPECT_EQ(c.abilityBar->Value, 0.0f);
    EXPECT_TRUE(Visible(c.abilityBar));
    EXPECT_EQ(FillWidth(c), 101);
}

// A task of the kind on the creature, with the parties given, while the holder lives.
class TaskOn {
public:
    // Saves the creature's current task and installs this one. The creature then points at mTask,
    // so the holder must stay alive while the row reads the task.
    TaskOn(GCreature* creature, int kind, GObject* subject, GObject* object) : mCreature(creature) {
        mOld = creature->GetTask();
        // Only the kind and the subject and object parties matter here; the other arguments are
        // null or zero.
        mTask.Init(std::make_unique<GTaskData>(GTaskData{subject, object}), nullptr, nullptr, 0, 0,
                   kind, 0);
        creature->SetTask(&mTask);
    }
    // Restores the saved task, so tasks nest by scope.
    ~TaskOn() { mCreature->SetTask(mOld); }

private:
    GCreature* mCreature;
    GScheduleTask* mOld = nullptr;
    GScheduleTask mTask;
};

// One string row gives doctor_short the text Healing, the doctor task's short label below.
TEST_F(CharacterWindowsTest, TheRowsTextsLevelsAndPicture) {
    ASSERT_TRUE(mStrings.LoadText(
        "<Row><Cell><Data>doctor_short</Data></Cell><Cell><Data>Healing</Data></Cell></Row>", 82));
    GCharacterInfoElement* row = MakeRow();
    const GCreatureRowChildren& c = row->GetChildren();
    auto& creatures = GWorld::Instance().GetCreatures();
    ASSERT_GE(creatures.size(), 2u);
    GCreature* creature = creatures[0].get();
    GCreature* partner = creatures[1].get();
    GCreatureData* data = creature->GetCreatureData();
    // The creature's name and level are saved and put back at the end, since the test changes both
    // on the shared world.
    const str name = data->name;
    const auto level = data->level;
    row->SetCreature(creature, true);

    // The species: a "Puff" has no level part and no level bar.
    const std::string age = Text(StringTableText("character_age_label")) + " " +
                            std::to_string(static_cast<int>(creature->GetAge()));
    // A creature named Puff shows only the age, and its level bar is hidden even with a level set.
    data->name = "Puff";
    data->level = 2;
    row->Refresh(false);
    EXPECT_EQ(Text(c.age->GetText()), age);
    EXPECT_FALSE(Visible(c.abilityBar));
    // Any other name adds the level: for Giraffe at level 2 the age line gains ", ", the level
    // label and " 2", and the bar shows.
    data->name = "Giraffe";
    row->Refresh(false);
    EXPECT_EQ(Text(c.age->GetText()),
              age + ", " + Text(StringTableText("character_level_label")) + " 2");
    EXPECT_TRUE(Visible(c.abilityBar));

    // Levels outside 1 to 4 take the nearest fill.
    const int levels[][2] = {{0, 101}, {1, 101}, {3, 103}, {4, 104}, {7, 104}};
    // Level 0 takes the first fill (101) and level 7 the fourth (104); levels in between take
    // their own.
    for (const auto& [levelNumber, width] : levels) {
        data->level = static_cast<decltype(data->level)>(levelNumber);
        row->Refresh(false);
        EXPECT_EQ(FillWidth(c), width) << levelNumber;
    }

    // The task line: a short label, the plain text without one, a doctor's and a daydream's own.
    {
        // A doctor task shows its short label; the flake-out kind has no short label and shows its
        // localized text.
        TaskOn task(creature, kTaskDoctor, partner, creature);
        row->Refresh(false);
        EXPECT_EQ(Text(c.taskText->GetText()), "Healing");
    }
    {
        TaskOn task(creature, kTaskSpecialFlakeOut, creature, nullptr);
        row->Refresh(false);
        EXPECT_EQ(Text(c.taskText->GetText()), Text(GetLocalizedText("specialflakout")));
    }

    // The object of a breeding shows its partner; the subject shows itself.
    {
        // Subject partner, object creature: the row's creature is the object, so the picture shows
        // the partner.
        TaskOn task(creature, kTaskBreed, partner, creature);
        row->Refresh(false);
        EXPECT_EQ(c.picture->GetVisual(), partner->GetView()->GetSprite());
    }
    {
        // With the creature as subject, the picture shows the creature itself.
        TaskOn task(creature, kTaskBreed, creature, partner);
        row->Refresh(false);
        EXPECT_EQ(c.picture->GetVisual(), creature->GetView()->GetSprite());
    }
    data->name = name;
    data->level = level;
}

// The texts, bars and picture come from the world's description of the creature; a Puff again has
// no level part.
TEST_F(CharacterWindowsTest, ARowShowsItsCreatureAndRenames) {
    GCharacterInfoElement* row = MakeRow();
    GCreature* creature = FirstCreature();
    row->SetCreature(creature, true);
    const GCreatureRowChildren& c = row->GetChildren();
    const GObjectDescription d = GWorld::Instance().DescribeObject(creature);
    EXPECT_EQ(Text(c.name->GetText()), Text(d.name));
    std::string age = Text(StringTableText("character_age_label")) + " " + std::to_string(d.mode);
    if (!IsPuff(*creature))
        age += ", " + Text(LevelLine(StringTableText("character_level_label"), d.level));
    EXPECT_EQ(Text(c.age->GetText()), age);
    EXPECT_EQ(Visible(c.abilityBar), !IsPuff(*creature));
    EXPECT_EQ(c.healthBar->MaxValue, static_cast<float>(d.maxValue));
    EXPECT_EQ(c.healthBar->Value, static_cast<float>(d.value));
    EXPECT_EQ(c.picture->GetVisual(), creature->GetView()->GetSprite());

    // Changing the name edit and sending the edit-changed message named name renames the creature.
    c.name->SetText("Bonzo");
    TMessage message(TMessage::kTextEditChanged, "name");
    EXPECT_TRUE(row->OnMessage(&message));
    EXPECT_EQ(Text(creature->GetNickName()), "Bonzo");

    // Enter on an emptied name puts the shown name back.
    row->Refresh(true);
    // After a refresh the shown name is Bonzo. Enter (key 13) on an emptied edit puts Bonzo back,
    // returns false and moves focus to the picture.
    c.name->SetText("");
    mManager->SetFocusWindow(c.name);
    EXPECT_FALSE(row->OnKeyDown(13, 0));
    EXPECT_EQ(Text(c.name->GetText()), "Bonzo");
    EXPECT_EQ(mManager->GetFocusWindow(), c.picture);
}

// After the death is processed and the world updated past the present, a refresh drops the
// creature and empties the texts and visual. A rename message is then no longer handled.
TEST_F(CharacterWindowsTest, ACreatureThatDiesEmptiesTheRow) {
    GCharacterInfoElement* row = MakeRow();
    GWorld& world = GWorld::Instance();
    GCreature* creature = FirstCreature();
    row->SetCreature(creature, true);
    ASSERT_NE(row->GetChildren().picture->GetVisual(), nullptr);
    ASSERT_TRUE(world.OnCreatureDeath(creature, 0));
    Steps(3);
    world.Update(world.GetPlay().currentTime + 1);
    row->Refresh(false);
    EXPECT_EQ(row->GetCreature(), nullptr);
    EXPECT_EQ(Text(row->GetChildren().age->GetText()), "");
    EXPECT_EQ(row->GetChildren().picture->GetVisual(), nullptr);
    TMessage message(TMessage::kTextEditChanged, "name");
    EXPECT_FALSE(row->OnMessage(&message));
}

// A 100 x 80 picture starts with its view at 0, 0 and its bounds starting at minus its width and
// height.
TEST_F(CharacterWindowsTest, ThePictureCentresItsCreature) {
    GCharacterInfoElement* row = MakeRow();
    GCharacterPicWindow* picture = row->GetChildren().picture;
    GVViewPort& view = picture->GetScene().GetViewPort();
    EXPECT_EQ(view.GetBounds(), (GVRect{-100, -80, 2500, 1880}));
    EXPECT_EQ(view.GetRect(), (GVRect{0, 0, 100, 80}));
    row->SetCreature(FirstCreature(), false);
    GVObject* visual = picture->GetVisual();
    ASSERT_NE(visual, nullptr);
    // Drawing places the creature at 50, 60 within the view. By the formula traced with 'low'
    // below, that is 100 / 2 + 0 and 80 / 2 + 20.
    picture->Draw();
    const GVRect& rect = view.GetRect();
    EXPECT_FLOAT_EQ(visual->deltaX - rect.left, 50.0f);
    EXPECT_FLOAT_EQ(visual->deltaY - rect.top, 60.0f);
    ASSERT_NE(picture->Find(&GCharacterPicWindow::UpdateScene), nullptr);

    // A picture given an offset moves its creature by it: right and down.
    ASSERT_EQ(Run("GCharacterPicWindow{ name = 'low', w = 48, h = 40, characterX = 3, "
                  "characterY = 36 }()"),
              "");
    // 'low' is 48 x 40 with offsets 3 and 36, so the creature lands at 48 / 2 + 3 = 27 and 40 / 2
    // + 36 = 56.
    auto* low = TWindow::CastTo<GCharacterPicWindow>(mDialog->FindChild("low"));
    ASSERT_NE(low, nullptr);
    low->SetVisual(visual);
    low->Draw();
    const GVRect& lowRect = low->GetScene().GetViewPort().GetRect();
    EXPECT_FLOAT_EQ(visual->deltaX - lowRect.left, 24.0f + 3.0f);
    EXPECT_FLOAT_EQ(visual->deltaY - lowRect.top, 20.0f + 36.0f);
    low->SetVisual(nullptr);

    // A visual destroyed under the picture reads as none and is never touched again.
    auto* doomed = new GVObject();
    picture->SetVisual(doomed);
    EXPECT_EQ(picture->GetVisual(), doomed);
    delete doomed;
    EXPECT_EQ(picture->GetVisual(), nullptr);
    picture->Draw();
    picture->SetVisual(nullptr);
    EXPECT_EQ(picture->GetScene().GetObjectCount(), 0u);
}

struct SpeciesRow {
    const char* name;
    // forage, water, defend, build, doctor, breed
    bool shown[6];
};

// For each species name, the six buttons, forage to breed, must be shown or hidden as in its row;
// only Puff shows breed.
TEST_F(CharacterWindowsTest, TheTaskButtonsFollowTheSpecies) {
    GCharacterWindow* window = MakeCharacterWindow();
    ASSERT_NE(window, nullptr);
    const SpeciesRow rows[] = {
        {"Puff", {true, true, true, true, true, true}},
        {"Gorilla", {true, true, true, true, false, false}},
        {"Elephant", {true, true, false, true, true, false}},
        {"Giraffe", {true, false, true, true, true, false}},
        {"Lion", {true, true, true, false, true, false}},
        {"Zebra", {false, true, true, true, true, false}},
    };
    GCreature* creature = FirstCreature();
    GWorld::Instance().SelectObject(creature);
    // The original name is put back after the loop.
    const str original = creature->GetData()->name;
    for (const SpeciesRow& row : rows) {
        creature->GetData()->name = row.name;
        window->Refresh(false);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Visible(window->GetTaskButton(i + 1)), row.shown[i]) << row.name << " " << i;
    }
    creature->GetData()->name = original;
}

// SetPrefferedTask(3) sets the creature's mode to 6 and checks only button 3. IsChecked answers
// false for 0 and 7, outside 1 to 6.
TEST_F(CharacterWindowsTest, APreferredTaskChecksItsButtonOnly) {
    GCharacterWindow* window = MakeCharacterWindow();
    GWorld::Instance().SelectObject(FirstCreature());
    EXPECT_EQ(Run("SetPrefferedTask(3)"), "");
    EXPECT_EQ(FirstCreature()->GetMode(), 6);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(window->GetTaskButton(i)->IsChecked(), i == 3) << i;
    EXPECT_EQ(Run("return IsChecked(3), IsChecked(1), IsChecked(0), IsChecked(7)"),
              "true, false, false, false");
    // A choice of 9 matches no button and leaves the mode at 6.
    EXPECT_EQ(Run("SetPrefferedTask(9)"), "");
    EXPECT_EQ(FirstCreature()->GetMode(), 6);
    // A button the player holds pressed is left alone.
    window->GetTaskButton(1)->SetState(TButton::kPressed);
    EXPECT_EQ(Run("SetPrefferedTask(1)"), "");
    EXPECT_FALSE(window->GetTaskButton(1)->IsChecked());
    EXPECT_FALSE(window->GetTaskButton(3)->IsChecked());
}

// The choice is the creature's preferred task (the kind its choice of work follows and its save
// keeps), and the buttons show that preferred task: a creature loaded with one shows it chosen.
TEST_F(CharacterWindowsTest, ThePreferredTaskIsTheCreaturesOwnAndShowsAgainOnceLoaded) {
    GCharacterWindow* window = MakeCharacterWindow();
    GCreature* creature = FirstCreature();
    GWorld::Instance().SelectObject(creature);
    // Choices map to preferred tasks: 4 is build; 6 is breed and also allows breeding; 0 is none
    // and unchecks every button.
    EXPECT_EQ(Run("SetPrefferedTask(4)"), "");
    EXPECT_EQ(creature->GetOverrideTask(), kTaskBuild);
    EXPECT_EQ(Run("SetPrefferedTask(6)"), "");
    EXPECT_EQ(creature->GetOverrideTask(), kTaskBreed);
    EXPECT_TRUE(creature->IsBreedAllowed());
    EXPECT_EQ(Run("SetPrefferedTask(0)"), "");
    EXPECT_EQ(creature->GetOverrideTask(), kTaskNone);
    for (int i = 1; i <= 6; ++i)
        EXPECT_FALSE(window->GetTaskButton(i)->IsChecked()) << i;

    // As a creature loaded with "build" comes: its saved form keeps the preferred task, not the
    // look.
    creature->SetOverrideTask(kTaskBuild);
    // Mode 0 with a build override, as a loaded creature may come. The refresh checks button 4, so
    // the buttons follow the override, not the mode.
    creature->SetMode(0);
    window->Refresh(false);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(window->GetTaskButton(i)->IsChecked(), i == 4) << i;
    EXPECT_EQ(Run("return IsChecked(4)"), "true");
    creature->SetOverrideTask(kTaskNone);
}

TEST_F(CharacterWindowsTest, AnIllnessFollowsTheTaskAfterAComma) {
    GCharacterWindow* window = MakeCharacterWindow();
    GWorld& world = GWorld::Instance();
    GCreature* creature = FirstCreature();
    world.SelectObject(creature);
    // Looking for a cure: a task line without a parameter.
    TaskOn research(creature, kTaskDoctor, creature, nullptr);
    window->Refresh(true);
    const std::string task = Text(window->GetChildren().taskText->GetText());
    // With an illness the line is the task text, a comma and blank, then the illness text, with no
    // double blank.
    creature->SetDisease(world.GetNames().GetDiseaseKind("Sneezies"));
    window->Refresh(false);
    const std::string line = Text(window->GetChildren().taskText->GetText());
    EXPECT_EQ(line, Text(GetLocalizedText("research_cure")) + ", " +
                        Text(GetLocalizedText("has_sneezies")));
    EXPECT_EQ(line.find("  "), std::string::npos);
    // Without an illness the line keeps the blank its empty parameter left.
    EXPECT_EQ(task, Text(GetLocalizedText("research_cure")) + " ");
    creature->SetDisease(0);
}

TEST_F(CharacterWindowsTest, TheTutorialHoldsTheTribeAndThePicture) {
    GCharacterWindow* window = MakeCharacterWindow();
    // The dialog takes the small tutorial window and the arrow from the container.
    EXPECT_EQ(window->GetTutorialWindow(), mTutorialSmall);
    EXPECT_NE(window->GetArrow(), nullptr);
    // CloseWindow is replaced by a counter, so closing can be seen while the window stays.
    EXPECT_EQ(Run("function CloseWindow() closed = (closed or 0) + 1 end"), "");
    GWorld& world = GWorld::Instance();
    world.SelectObject(FirstCreature());
    mTutorialSmall->SetFlags(mTutorialSmall->GetFlags() | TWindow::kVisible);
    // During tutorial event 14 the selection cannot move off the first creature. A click on the
    // picture at 250, 40 is handled without closing the dialog.
    world.GetGlobalData().currentTutorialEvent = 14;
    EXPECT_EQ(Run("SelectNextCreature() SelectPreviousCreature() SelectPreviousCreature()"), "");
    EXPECT_EQ(world.GetSelectedObject(), FirstCreature());
    EXPECT_TRUE(window->OnMouseDown(TPoint{250, 40}));
    EXPECT_EQ(Run("return closed"), "nil");
    EXPECT_NE(window->GetFirstChild(), nullptr);
    // Another tutorial step lets the tribe be stepped through.
    world.GetGlobalData().currentTutorialEvent = 15;
    // At event 15 the next creature can be selected; the event is reset to 0 afterwards.
    EXPECT_EQ(Run("SelectNextCreature()"), "");
    EXPECT_EQ(world.GetSelectedObject(), world.GetCreatures()[1].get());
    world.GetGlobalData().currentTutorialEvent = 0;
}

// Without the OK button the dialog reports it cannot close, IsChecked(1) and IsChecked(6) read
// true, and six timer turns run with no OK to update.
TEST_F(CharacterWindowsTest, ADialogWithoutOkCannotBeClosed) {
    EXPECT_EQ(Run(std::string("GCharacterWindow{ name = 'bare', w = 600, h = 400,") + kRowChildren +
                  "}()"),
              "");
    auto* window = TWindow::CastTo<GCharacterWindow>(mDialog->FindChild("bare"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Run("return CanCloseCharWnd(), IsChecked(1), IsChecked(6)"), "false, true, true");
    Tick(60);
}

TEST_F(CharacterWindowsTest, PreviousAndNextWrapAroundTheTribe) {
    MakeCharacterWindow();
    GWorld& world = GWorld::Instance();
    world.SelectObject(FirstCreature());
    // Previous from the first wraps to the last, and the camera is asked, forced, to centre it;
    // next from the last wraps to the first.
    EXPECT_EQ(Run("SelectPreviousCreature()"), "");
    EXPECT_EQ(world.GetSelectedObject(), world.GetCreatures().back().get());
    // The camera is asked, forced, to centre the newly selected creature.
    const GVWorldObject* view = world.GetCreatures().back()->GetView();
    EXPECT_TRUE(mScreen->IsAutoScrollRequested());
    EXPECT_TRUE(mScreen->IsAutoScroll2());
    EXPECT_FLOAT_EQ(mScreen->GetAutoScrollTarget().x, view->GetX());
    EXPECT_FLOAT_EQ(mScreen->GetAutoScrollTarget().y, view->GetY());
    EXPECT_EQ(Run("SelectNextCreature()"), "");
    EXPECT_EQ(world.GetSelectedObject(), FirstCreature());
}

TEST_F(CharacterWindowsTest, TheOpenFlagAndTheOkButton) {
    GCharacterWindow* window = MakeCharacterWindow();
    GWorld& world = GWorld::Instance();
    // Opening sets the play's dialog-open flag to 1 and links the dialog to the play screen and
    // tutorial container.
    EXPECT_EQ(world.GetPlay().characterDialogOpen, 1);
    EXPECT_EQ(window->GetPlayScreen(), mScreen);
    EXPECT_EQ(mScreen->GetTutorialContainer(), mGame->FindChild("tut_wnd_stuff"));
    EXPECT_EQ(Run("return CanCloseCharWnd()"), "true");
    auto* ok = TWindow::CastTo<GButtonEx>(window->FindChild("char_wnd_ok_button"));
    // A disabled OK makes the dialog uncloseable until the timer enables it again within 30 ms,
    // since no tutorial event holds it.
    ok->SetEnabled(false);
    EXPECT_EQ(Run("return CanCloseCharWnd()"), "false");
    Tick(30);
    EXPECT_TRUE(ok->IsEnabled());
    // Closing clears the flag and the screen's tutorial container.
    EXPECT_EQ(Run("OnCharWndClose()"), "");
    EXPECT_EQ(world.GetPlay().characterDialogOpen, 0);
    EXPECT_EQ(mScreen->GetTutorialContainer(), nullptr);

    // A play screen gone under the dialog is no longer reached.
    DestroyPlayScreen();
    // With the play screen destroyed the dialog no longer reaches it. The timer still reports
    // true, a refresh runs, and the dialog cannot be closed.
    EXPECT_EQ(window->GetPlayScreen(), nullptr);
    EXPECT_TRUE(window->OnTimer());
    window->Refresh(false);
    EXPECT_EQ(Run("OnCharWndClose() return CanCloseCharWnd()"), "false");
}

TEST_F(CharacterWindowsTest, TheTutorialDecidesWhetherOkCloses) {
    GWorld& world = GWorld::Instance();
    // Tutorial event 12 is queued with its flag cleared, so it becomes current and holds the
    // dialog open.
    world.GetGlobalData().SetTutorialEventFlag(12, false);
    mScreen->QueueTutorialEvent(12);
    ASSERT_EQ(world.GetGlobalData().currentTutorialEvent, 12);
    ASSERT_FALSE(mScreen->IsCharacterWindowClosable());

    // The dialog opens with its OK disabled, and the timer keeps it so.
    GCharacterWindow* window = MakeCharacterWindow();
    auto* ok = TWindow::CastTo<GButtonEx>(window->FindChild("char_wnd_ok_button"));
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->IsEnabled());
    EXPECT_EQ(Run("return CanCloseCharWnd()"), "false");
    // Six timer turns keep OK disabled while the event holds.
    Tick(60);
    EXPECT_FALSE(ok->IsEnabled());
    // The dialog's arrow is the play screen's tutorial arrow.
    EXPECT_EQ(window->GetArrow(), mScreen->GetTutorialArrow());
    EXPECT_TRUE(mScreen->IsSmallTutorialWindow());

    // Once the tutorial lets the dialog go, the next timer call enables OK.
    mScreen->TutorialSkipAction();
    ASSERT_TRUE(mScreen->IsCharacterWindowClosable());
    // After the skip action, the next 30 ms of timer turns enable OK.
    Tick(30);
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_EQ(Run("return CanCloseCharWnd()"), "true");
}

TEST_F(CharacterWindowsTest, AClickOnThePictureClosesTheDialogSafely) {
    GCharacterWindow* window = MakeCharacterWindow();
    EXPECT_EQ(Run("function CloseWindow() closed = (closed or 0) + 1 end"), "");
    // A click in the picture's area calls CloseWindow once and removes the dialog's children at
    // once.
    EXPECT_TRUE(window->OnMouseDown(TPoint{250, 40}));
    EXPECT_EQ(Run("return closed"), "1");
    EXPECT_EQ(window->GetFirstChild(), nullptr);
    // The refreshes and ticks until the dialog is gone touch no deleted window.
    Tick(120);
    // Later ticks and a refresh do not call CloseWindow again.
    window->Refresh(true);
    EXPECT_EQ(Run("return closed"), "1");
}

TEST_F(CharacterWindowsTest, AnEmptyTribeClosesTheDialog) {
    GCharacterWindow* window = MakeCharacterWindow();
    EXPECT_EQ(Run("function CloseWindow() closed = (closed or 0) + 1 end"), "");
    GWorld& world = GWorld::Instance();
    // The loop ends only as each queued creature leaves the list.
    while (!world.GetCreatures().empty())
        ASSERT_TRUE(world.QueueForDeletion(world.GetCreatures().front().get()));
    // Within 60 ms the timer finds the tribe empty and closes once; later ticks close no more.
    Tick(60);
    EXPECT_EQ(Run("return closed"), "1");
    EXPECT_EQ(window->GetFirstChild(), nullptr);
    Tick(120);
    EXPECT_EQ(Run("return closed"), "1");
}

// Both windows' globals exist while the windows do, and every one reads nil once both are removed
// and deleted.
TEST_F(CharacterWindowsTest, TheGlobalsGoWithTheWindows) {
    GCharacterWindow* window = MakeCharacterWindow();
    EXPECT_EQ(Run(std::string("GCheatsWindow{ name = 'cheats', w = 100, h = 50,"
                              "Text{ name = 'time_text', w = 50, h = 20 } }()")),
              "");
    TWindow* cheats = mDialog->FindChild("cheats");
    ASSERT_NE(cheats, nullptr);
    EXPECT_EQ(Run("return type(SelectPreviousCreature), type(SelectNextCreature),"
                  "type(SetPrefferedTask), type(OnCharWndClose), type(IsChecked),"
                  "type(CanCloseCharWnd), type(EnableCheat), type(GetWaterNum),"
                  "type(GetFoodNum)"),
              "function, function, function, function, function, function, function, "
              "function, function");
    mDialog->RemoveChild(window);
    delete window;
    mDialog->RemoveChild(cheats);
    delete cheats;
    EXPECT_EQ(Run("return SelectPreviousCreature, SelectNextCreature, SetPrefferedTask,"
                  "OnCharWndClose, IsChecked, CanCloseCharWnd, EnableCheat, GetWaterNum,"
                  "GetFoodNum"),
              "nil, nil, nil, nil, nil, nil, nil, nil, nil");
}

TEST_F(CharacterWindowsTest, AnOlderDialogLeavesTheNewersGlobals) {
    GCharacterWindow* older = MakeCharacterWindow();
    ASSERT_NE(older, nullptr);
    // Renamed so the next MakeCharacterWindow finds the newer dialog by name, not this one.
    older->SetName("older");
    GCharacterWindow* newer = MakeCharacterWindow();
    ASSERT_NE(newer, nullptr);
    ASSERT_NE(older, newer);
    // Deleting the older dialog keeps the newer one's globals: choice 4 checks button 4 and sets
    // mode 4.
    mDialog->RemoveChild(older);
    delete older;
    GWorld::Instance().SelectObject(FirstCreature());
    EXPECT_EQ(Run("SetPrefferedTask(4) return IsChecked(4)"), "true");
    EXPECT_EQ(FirstCreature()->GetMode(), 4);
}

TEST_F(CharacterWindowsTest, TheTimeCheatJumpsThroughTheCatchUp) {
    EXPECT_EQ(Run(std::string("GCheatsWindow{ name = 'cheats', w = 100, h = 50,"
                              "Text{ name = 'time_text', w = 50, h = 20 } }()")),
              "");
    auto* cheats = TWindow::CastTo<GCheatsWindow>(mDialog->FindChild("cheats"));
    ASSERT_NE(cheats, nullptr);
    GWorld& world = GWorld::Instance();
    const uint32_t start = world.GetPlay().currentTime;
    // Each case gives the text in time_text, the cheat id passed to EnableCheat and the move
    // expected on the world clock.
    struct Case {
        const char* text;
        int cheat;
        uint32_t moved;
    };
    // Negative, non-numeric and zero texts, and cheat id 1, leave the clock as it was; "3600" with
    // id 0 moves it by 3600. The world keeps running every time.
    const Case cases[] = {
        {"-50", 0, 0}, {"3600", 1, 0}, {"abc", 0, 0}, {"0", 0, 0}, {"3600", 0, 3600}};
    uint32_t expected = start;
    for (const Case& c : cases) {
        cheats->GetTimeText()->SetText(c.text);
        EXPECT_EQ(Run("EnableCheat(" + std::to_string(c.cheat) + ")"), "");
        expected += c.moved;
        EXPECT_EQ(world.GetPlay().currentTime, expected) << c.text;
        EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning) << c.text;
    }
    // A jump past the end of the clock would wrap round behind the present.
    world.GetPlay().currentTime = UINT32_MAX - 10;
    // From UINT32_MAX - 10, adding 100 would pass the clock's end, so the time stays put; it is
    // set back afterwards.
    cheats->GetTimeText()->SetText("100");
    EXPECT_EQ(Run("EnableCheat(0)"), "");
    EXPECT_EQ(world.GetPlay().currentTime, UINT32_MAX - 10);
    EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
    world.GetPlay().currentTime = expected;

    // The Lua food and water counts equal the world's.
    EXPECT_EQ(Run("return GetFoodNum() == " + std::to_string(world.GetFoodNum()) +
                  ", GetWaterNum() == " + std::to_string(world.GetWaterNum())),
              "true, true");

    // OnCheatTimer has not fired at 290 ms; it fires first at 300 ms and again at 600 ms.
    EXPECT_EQ(Run("function OnCheatTimer() ticks = (ticks or 0) + 1 end"), "");
    Tick(290);
    EXPECT_EQ(Run("return ticks"), "nil");
    Tick(10);
    EXPECT_EQ(Run("return ticks"), "1");
    Tick(300);
    EXPECT_EQ(Run("return ticks"), "2");
}

TEST_F(CharacterWindowsTest, TheCheatsFrameIsDrawnBeforeTheChildren) {
    // The outer cheats window sits at 20, 30 in a dialog at 0, 0, and the inner one at 10, 10
    // within it, so the inner is at 30, 40 on screen.
    EXPECT_EQ(Run("GCheatsWindow{ name = 'cheats', x = 20, y = 30, w = 100, h = 50,"
                  "  GCheatsWindow{ name = 'inner', x = 10, y = 10, w = 20, h = 20 } }()"),
              "");
    ASSERT_NE(mDialog->FindChild("inner"), nullptr);
    mSink.mFills.clear();
    IdleAfterInterval();
    std::vector<TRect> red;
    for (const auto& fill : mSink.mFills) {
        // Only pure red fills count as frame edges.
        if (fill.colour.x == 1.0f && fill.colour.y == 0.0f && fill.colour.z == 0.0f &&
            fill.colour.w == 1.0f)
            red.push_back(fill.rect);
    }
    // Each frame is four 2-pixel edges, outer first. For the outer 100 x 50 at 20, 30 these are
    // left 20 to 22, top 30 to 32, right 118 to 120 and bottom 78 to 80. The inner 20 x 20 at 30,
    // 40 follows, so the parent's frame is filled before its child's.
    const std::vector<TRect> expected = {{20, 30, 22, 80},  {20, 30, 120, 32}, {118, 30, 120, 80},
                                         {20, 78, 120, 80}, {30, 40, 32, 60},  {30, 40, 50, 42},
                                         {48, 40, 50, 60},  {30, 58, 50, 60}};
    EXPECT_EQ(red, expected);
}

}  // namespace
