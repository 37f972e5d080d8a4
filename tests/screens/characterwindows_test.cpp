// The creature row and picture, the character dialog and the cheats panel on the play-screen
// fixture, over a new game's tribe.
#include <gtest/gtest.h>

#include <string>

#include "gv/gvobject.h"
#include "screens/buttonex.h"
#include "screens/characterinfoelement.h"
#include "screens/characterpicwindow.h"
#include "screens/characterwindow.h"
#include "screens/cheatswindow.h"
#include "screens/twoimagesprogressbar.h"
#include "simulation/creature.h"
#include "simulation/views/worldobject.h"
#include "support/playscreenfixture.h"
#include "ui/button.h"
#include "ui/message.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;

std::string Text(const str& text) {
    return std::string(text.c_str(), text.Length());
}

// The row's children, as the tribe list and the dialog lay them out.
const char kRowChildren[] =
    "Text{ name = 'name', x = 0, y = 0, w = 100, h = 20 },"
    "Text{ name = 'age', x = 0, y = 20, w = 100, h = 20 },"
    "GCharacterPicWindow{ name = 'picture', x = 200, y = 0, w = 100, h = 80 },"
    "GTwoImagesProgressBar{ name = 'ability_bar', x = 0, y = 40, w = 100, h = 10 },"
    "GTwoImagesProgressBar{ name = 'health_bar', x = 0, y = 50, w = 100, h = 10 },"
    "Text{ name = 'task_str', x = 0, y = 60, w = 100, h = 20 },";

class CharacterWindowsTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        ASSERT_NE(MakePlayScreen(), nullptr);
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        ASSERT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kRunning);
        ASSERT_FALSE(GWorld::Instance().GetCreatures().empty());
        mDialog = Push("dialog", {0, 0, 800, 600});
    }
    GCharacterInfoElement* MakeRow() {
        EXPECT_EQ(Run(std::string("GCharacterInfoElement{ name = 'row', w = 400, h = 100,") +
                      kRowChildren + "}()"),
                  "");
        return TWindow::CastTo<GCharacterInfoElement>(mDialog->FindChild("row"));
    }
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
        for (uint32_t done = 0; done < ms; done += 10) {
            Advance(10);
            Idle();
            mApp->UpdateTasks();
        }
    }
    static GCreature* FirstCreature() { return GWorld::Instance().GetCreatures().front().get(); }
    static bool Visible(const TWindow* window) {
        return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
    }
    uitest::TTestModal* mDialog = nullptr;
};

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
}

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

    c.name->SetText("Bonzo");
    TMessage message(TMessage::kTextEditChanged, "name");
    EXPECT_TRUE(row->OnMessage(&message));
    EXPECT_EQ(Text(creature->GetNickName()), "Bonzo");

    // Enter on an emptied name puts the shown name back.
    row->Refresh(true);
    c.name->SetText("");
    mManager->SetFocusWindow(c.name);
    EXPECT_FALSE(row->OnKeyDown(13, 0));
    EXPECT_EQ(Text(c.name->GetText()), "Bonzo");
    EXPECT_EQ(mManager->GetFocusWindow(), c.picture);
}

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

TEST_F(CharacterWindowsTest, ThePictureCentresItsCreature) {
    GCharacterInfoElement* row = MakeRow();
    GCharacterPicWindow* picture = row->GetChildren().picture;
    GVViewPort& view = picture->GetScene().GetViewPort();
    EXPECT_EQ(view.GetBounds(), (GVRect{-100, -80, 2500, 1880}));
    EXPECT_EQ(view.GetRect(), (GVRect{0, 0, 100, 80}));
    row->SetCreature(FirstCreature(), false);
    GVObject* visual = picture->GetVisual();
    ASSERT_NE(visual, nullptr);
    picture->Draw();
    const GVRect& rect = view.GetRect();
    EXPECT_FLOAT_EQ(visual->deltaX - rect.left, 50.0f);
    EXPECT_FLOAT_EQ(visual->deltaY - rect.top, 60.0f);
    ASSERT_NE(picture->Find(&GCharacterPicWindow::UpdateScene), nullptr);
}

struct SpeciesRow {
    const char* name;
    // forage, water, defend, build, doctor, breed
    bool shown[6];
};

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
    const str original = creature->GetData()->name;
    for (const SpeciesRow& row : rows) {
        creature->GetData()->name = row.name;
        window->Refresh(false);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(Visible(window->GetTaskButton(i + 1)), row.shown[i]) << row.name << " " << i;
    }
    creature->GetData()->name = original;
}

TEST_F(CharacterWindowsTest, APreferredTaskChecksItsButtonOnly) {
    GCharacterWindow* window = MakeCharacterWindow();
    GWorld::Instance().SelectObject(FirstCreature());
    EXPECT_EQ(Run("SetPrefferedTask(3)"), "");
    EXPECT_EQ(FirstCreature()->GetMode(), 6);
    for (int i = 1; i <= 6; ++i)
        EXPECT_EQ(window->GetTaskButton(i)->IsChecked(), i == 3) << i;
    EXPECT_EQ(Run("return IsChecked(3), IsChecked(1), IsChecked(0), IsChecked(7)"),
              "true, false, false, false");
    EXPECT_EQ(Run("SetPrefferedTask(9)"), "");
    EXPECT_EQ(FirstCreature()->GetMode(), 6);
    // A button the player holds pressed is left alone.
    window->GetTaskButton(1)->SetState(TButton::kPressed);
    EXPECT_EQ(Run("SetPrefferedTask(1)"), "");
    EXPECT_FALSE(window->GetTaskButton(1)->IsChecked());
    EXPECT_FALSE(window->GetTaskButton(3)->IsChecked());
}

TEST_F(CharacterWindowsTest, PreviousAndNextWrapAroundTheTribe) {
    MakeCharacterWindow();
    GWorld& world = GWorld::Instance();
    world.SelectObject(FirstCreature());
    EXPECT_EQ(Run("SelectPreviousCreature()"), "");
    EXPECT_EQ(world.GetSelectedObject(), world.GetCreatures().back().get());
    EXPECT_EQ(Run("SelectNextCreature()"), "");
    EXPECT_EQ(world.GetSelectedObject(), FirstCreature());
}

TEST_F(CharacterWindowsTest, TheOpenFlagAndTheOkButton) {
    GCharacterWindow* window = MakeCharacterWindow();
    GWorld& world = GWorld::Instance();
    EXPECT_EQ(world.GetPlay().characterDialogOpen, 1);
    EXPECT_EQ(window->GetPlayScreen(), mScreen);
    EXPECT_EQ(Run("return CanCloseCharWnd()"), "true");
    auto* ok = TWindow::CastTo<GButtonEx>(window->FindChild("char_wnd_ok_button"));
    ok->SetEnabled(false);
    EXPECT_EQ(Run("return CanCloseCharWnd()"), "false");
    Tick(30);
    EXPECT_TRUE(ok->IsEnabled());
    EXPECT_EQ(Run("OnCharWndClose()"), "");
    EXPECT_EQ(world.GetPlay().characterDialogOpen, 0);
}

TEST_F(CharacterWindowsTest, AClickOnThePictureClosesTheDialogSafely) {
    GCharacterWindow* window = MakeCharacterWindow();
    EXPECT_EQ(Run("function CloseWindow() closed = (closed or 0) + 1 end"), "");
    EXPECT_TRUE(window->OnMouseDown(TPoint{250, 40}));
    EXPECT_EQ(Run("return closed"), "1");
    EXPECT_EQ(window->GetFirstChild(), nullptr);
    // The refreshes and ticks until the dialog is gone touch no deleted window.
    Tick(120);
    window->Refresh(true);
    EXPECT_EQ(Run("return closed"), "1");
}

TEST_F(CharacterWindowsTest, AnEmptyTribeClosesTheDialog) {
    GCharacterWindow* window = MakeCharacterWindow();
    EXPECT_EQ(Run("function CloseWindow() closed = (closed or 0) + 1 end"), "");
    GWorld& world = GWorld::Instance();
    while (!world.GetCreatures().empty())
        ASSERT_TRUE(world.QueueForDeletion(world.GetCreatures().front().get()));
    Tick(60);
    EXPECT_EQ(Run("return closed"), "1");
    EXPECT_EQ(window->GetFirstChild(), nullptr);
    Tick(120);
    EXPECT_EQ(Run("return closed"), "1");
}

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

TEST_F(CharacterWindowsTest, TheTimeCheatJumpsThroughTheCatchUp) {
    EXPECT_EQ(Run(std::string("GCheatsWindow{ name = 'cheats', w = 100, h = 50,"
                              "Text{ name = 'time_text', w = 50, h = 20 } }()")),
              "");
    auto* cheats = TWindow::CastTo<GCheatsWindow>(mDialog->FindChild("cheats"));
    ASSERT_NE(cheats, nullptr);
    GWorld& world = GWorld::Instance();
    const uint32_t start = world.GetPlay().currentTime;
    struct Case {
        const char* text;
        int cheat;
        uint32_t moved;
    };
    const Case cases[] = {{"-50", 0, 0}, {"3600", 1, 0}, {"abc", 0, 0}, {"0", 0, 0},
                          {"3600", 0, 3600}};
    uint32_t expected = start;
    for (const Case& c : cases) {
        cheats->GetTimeText()->SetText(c.text);
        EXPECT_EQ(Run("EnableCheat(" + std::to_string(c.cheat) + ")"), "");
        expected += c.moved;
        EXPECT_EQ(world.GetPlay().currentTime, expected) << c.text;
        EXPECT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning) << c.text;
    }
    EXPECT_EQ(Run("return GetFoodNum() == " + std::to_string(world.GetFoodNum()) +
                  ", GetWaterNum() == " + std::to_string(world.GetWaterNum())),
              "true, true");

    EXPECT_EQ(Run("function OnCheatTimer() ticks = (ticks or 0) + 1 end"), "");
    Tick(290);
    EXPECT_EQ(Run("return ticks"), "nil");
    Tick(10);
    EXPECT_EQ(Run("return ticks"), "1");
    Tick(300);
    EXPECT_EQ(Run("return ticks"), "2");
}

}  // namespace
