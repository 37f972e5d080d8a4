// The tribe window on the play-screen fixture: a fixture layout of nine rows, three sort toggles
// and a slider in a frame of its own modal, over worlds of chosen sizes, on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "port/system/clock.h"
#include "port/system/control.h"
#include "screens/characterinfoelement.h"
#include "screens/scriptaccess.h"
#include "screens/tribewindow.h"
#include "simulation/creature.h"
#include "simulation/data/creaturedata.h"
#include "simulation/objectdescription.h"
#include "support/playscreenfixture.h"
#include "ui/button.h"
#include "ui/message.h"
#include "ui/slider.h"

namespace {

using testing_support::PlayScreenTest;

// Nine rows of 400 x 40 from the top of the list area at (0, 100).
constexpr int kRowTop = 100;
constexpr int kTribeRowHeight = 40;

std::string TribeLayout(const char* name = "tribe_window") {
    std::string rows;
    for (int i = 0; i < 9; ++i)
        rows += "GCharacterInfoElement{ name = 'character_info_" + std::to_string(i) +
                "', x = 0, y = " + std::to_string(i * kTribeRowHeight) + ", w = 400, h = 40 },";
    return std::string(
               "Window{ name = 'frame', x = 0, y = 0, w = 800, h = 600,"
               "  GTribeWindow{ name = '") +
           name +
           "', x = 0, y = 0, w = 800, h = 600,"
           "    Window{ name = 'character_info_area', x = 0, y = 100, w = 400, h = 360," +
           rows +
           "    },"
           "    Button{ name = 'age_sort', x = 0, y = 0, w = 20, h = 20, type = 1 },"
           "    Button{ name = 'ability_sort', x = 30, y = 0, w = 20, h = 20, type = 1 },"
           "    Button{ name = 'type_sort', x = 60, y = 0, w = 20, h = 20, type = 1 },"
           "    Slider{ name = 'slider', x = 420, y = 100, w = 20, h = 360 },"
           "  } }()";
}

// The point in the middle of row i.
TPoint RowPoint(int i) {
    return {200, kRowTop + i * kTribeRowHeight + kTribeRowHeight / 2};
}

class TribeWindowTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        ASSERT_NE(MakePlayScreen(), nullptr);
    }
    // The world holds count creatures, each aged by its place in the list (1.5, 2.5, ...).
    static void MakeCreatures(size_t count) {
        GWorld& world = GWorld::Instance();
        while (world.GetCreatures().size() < count)
            ASSERT_TRUE(world.CreateCreature("BasicPuff", 900, 900));
        ASSERT_EQ(world.GetCreatures().size(), count);
        for (size_t i = 0; i < count; ++i)
            world.GetCreatures()[i]->SetAge(static_cast<float>(i) + 1.5f);
    }
    static GCreature* Creature(size_t i) { return GWorld::Instance().GetCreatures()[i].get(); }
    GTribeWindow* Open(const char* name = "tribe_window") {
        mDialog = Push("tribe", {0, 0, 800, 600});
        EXPECT_EQ(Run(TribeLayout(name)), "");
        return TWindow::CastTo<GTribeWindow>(mDialog->FindChild(name));
    }
    TButton* Toggle(const char* name) { return TWindow::CastTo<TButton>(mDialog->FindChild(name)); }
    // The creature each row shows.
    std::vector<GCreature*> Shown(GTribeWindow* tribe) {
        std::vector<GCreature*> shown;
        for (GCharacterInfoElement* row : tribe->GetRows())
            shown.push_back(row->GetCreature());
        return shown;
    }
    // The clock set so that the platform's timer reads ms.
    static void TimerAt(uint32_t ms) {
        port::control::SetTime(timeGetTime() - TPlatform::GetTimer() + ms);
    }
    // SetFocus and SwapToModal note what they were asked.
    void CatchCharacterDialog() {
        ASSERT_EQ(Run("function SetFocus(n) focused = n end "
                      "function SwapToModal(f) swapped = f end"),
                  "");
    }

    uitest::TTestModal* mDialog = nullptr;
};

TEST_F(TribeWindowTest, AnEmptyWorldShowsNoCreatureAndDoesNotPage) {
    ASSERT_TRUE(GWorld::Instance().GetCreatures().empty());
    GTribeWindow* tribe = Open();
    ASSERT_NE(tribe, nullptr);
    ASSERT_EQ(tribe->GetRows().size(), 9u);
    EXPECT_EQ(tribe->GetGameArea(), mScreen);
    for (GCreature* creature : Shown(tribe))
        EXPECT_EQ(creature, nullptr);
    ASSERT_NE(tribe->GetSlider(), nullptr);
    EXPECT_EQ(tribe->GetSlider()->GetValue(), 0.0f);
    EXPECT_EQ(Run("SlideCreatures(1)"), "");
    EXPECT_EQ(tribe->GetFirstIndex(), 0);
    EXPECT_EQ(tribe->GetSlider()->GetValue(), 0.0f);
}

TEST_F(TribeWindowTest, EighteenCreaturesPageByNine) {
    MakeCreatures(18);
    GTribeWindow* tribe = Open();
    ASSERT_NE(tribe, nullptr);
    EXPECT_EQ(Shown(tribe).front(), Creature(0));

    EXPECT_EQ(Run("SlideCreatures(1)"), "");
    EXPECT_EQ(tribe->GetFirstIndex(), 9);
    EXPECT_EQ(tribe->GetSlider()->GetValue(), 1.0f);
    EXPECT_EQ(Shown(tribe).front(), Creature(9));
    EXPECT_EQ(Shown(tribe).back(), Creature(17));
    // 18 is not below 18: no third page.
    EXPECT_EQ(Run("SlideCreatures(1)"), "");
    EXPECT_EQ(tribe->GetFirstIndex(), 9);
    // Another direction pages nothing.
    EXPECT_EQ(Run("SlideCreatures(2)"), "");
    EXPECT_EQ(tribe->GetFirstIndex(), 9);
    EXPECT_EQ(Run("SlideCreatures(0)"), "");
    EXPECT_EQ(tribe->GetFirstIndex(), 0);
    EXPECT_EQ(tribe->GetSlider()->GetValue(), 0.0f);
    EXPECT_EQ(Shown(tribe).front(), Creature(0));
}

TEST_F(TribeWindowTest, TheSliderPointsAtAPage) {
    MakeCreatures(10);
    GTribeWindow* tribe = Open();
    ASSERT_NE(tribe, nullptr);
    TSlider* slider = tribe->GetSlider();
    GWorldPlay& play = GWorld::Instance().GetPlay();
    TMessage moved(TMessage::kSliderValChanged, "slider");

    // Half way of two pages is still the first: consumed without a refresh (which would have
    // taken the tribe-changed byte).
    play.creaturesChanged = true;
    slider->SetValue(0.5f, true);
    EXPECT_TRUE(tribe->OnMessage(&moved));
    EXPECT_EQ(tribe->GetFirstIndex(), 0);
    EXPECT_TRUE(play.creaturesChanged);

    slider->SetValue(1.0f, true);
    EXPECT_TRUE(tribe->OnMessage(&moved));
    EXPECT_EQ(tribe->GetFirstIndex(), 9);
    EXPECT_FALSE(play.creaturesChanged);
    EXPECT_EQ(Shown(tribe)[0], Creature(9));
    EXPECT_EQ(Shown(tribe)[1], nullptr);

    // Another slider's message, or another message of this one, goes on up.
    TMessage other(TMessage::kSliderValChanged, "volume");
    EXPECT_FALSE(tribe->OnMessage(&other));
    TMessage notValue(TMessage::kTextEditChanged, "slider");
    EXPECT_FALSE(tribe->OnMessage(&notValue));
}

TEST_F(TribeWindowTest, SetSortingOrderStoresAKnownOrder) {
    MakeCreatures(3);
    GTribeWindow* tribe = Open();
    ASSERT_NE(tribe, nullptr);
    const struct {
        int given;
        int stored;
        GTribeWindow::Comparator comparator;
    } cases[] = {
        {2, 2, &GTribeWindow::CompareAbility}, {3, 3, &GTribeWindow::CompareType},
        {0, 1, &GTribeWindow::CompareAge},     {7, 1, &GTribeWindow::CompareAge},
        {-2, 1, &GTribeWindow::CompareAge},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run("SetSortingOrder(" + std::to_string(c.given) + ")"), "");
        EXPECT_EQ(Reloaded()->GetInt("tribe_wnd_sorting_order", -1, 0), c.stored) << c.given;
        EXPECT_EQ(tribe->GetComparator(), c.comparator) << c.given;
    }
}

TEST_F(TribeWindowTest, AStoredOrderOutsideTheThreeIsAge) {
    MakeCreatures(3);
    // Ages the other way round from the world's list.
    for (size_t i = 0; i < 3; ++i)
        Creature(i)->SetAge(10.0f - static_cast<float>(i));
    Prefs().SetInt("tribe_wnd_sorting_order", 4, 0, true);
    GTribeWindow* tribe = Open();
    ASSERT_NE(tribe, nullptr);
    EXPECT_TRUE(Toggle("age_sort")->IsChecked());
    EXPECT_FALSE(Toggle("ability_sort")->IsChecked());
    EXPECT_FALSE(Toggle("type_sort")->IsChecked());
    EXPECT_EQ(Reloaded()->GetInt("tribe_wnd_sorting_order", -1, 0), 1);
    EXPECT_EQ(tribe->GetComparator(), &GTribeWindow::CompareAge);
    EXPECT_EQ(tribe->GetSorted(), (std::vector<GCreature*>{Creature(2), Creature(1), Creature(0)}));

    // A stored type order moves the check to its toggle at the next full refresh.
    EXPECT_EQ(Run("SetSortingOrder(3)"), "");
    EXPECT_EQ(Run("return IsCheckedTribeWndCheckbox(1), IsCheckedTribeWndCheckbox(3)"),
              "true, false");
    tribe->Refresh(true);
    EXPECT_EQ(Run("return IsCheckedTribeWndCheckbox(1), IsCheckedTribeWndCheckbox(3)"),
              "false, true");
    EXPECT_EQ(Run("return IsCheckedTribeWndCheckbox(0), IsCheckedTribeWndCheckbox(4)"),
              "false, false");
    // A missing toggle reads as checked.
    TButton* ability = Toggle("ability_sort");
    ability->GetParent()->RemoveChild(ability);
    delete ability;
    EXPECT_EQ(Run("return IsCheckedTribeWndCheckbox(2)"), "true");
}

TEST_F(TribeWindowTest, TheComparators) {
    MakeCreatures(3);
    GCreature* a = Creature(0);
    GCreature* b = Creature(1);
    // Ages compare in whole years.
    a->SetAge(3.9f);
    b->SetAge(3.2f);
    EXPECT_FALSE(GTribeWindow::CompareAge(a, b));
    EXPECT_FALSE(GTribeWindow::CompareAge(b, a));
    b->SetAge(4.0f);
    EXPECT_TRUE(GTribeWindow::CompareAge(a, b));

    // Level 0 at 100 % (100) before level 1 at 0 % (200); a description that is not a
    // creature's after every creature's, and equal to another such.
    GObjectDescription low;
    low.kind = GObject::kCreature;
    low.level = 0;
    low.progress = 100;
    GObjectDescription high = low;
    high.level = 1;
    high.progress = 0;
    GObjectDescription none;
    EXPECT_TRUE(GTribeWindow::AbilityBefore(low, high));
    EXPECT_FALSE(GTribeWindow::AbilityBefore(high, low));
    EXPECT_TRUE(GTribeWindow::AbilityBefore(high, none));
    EXPECT_FALSE(GTribeWindow::AbilityBefore(none, low));
    EXPECT_FALSE(GTribeWindow::AbilityBefore(none, none));
    // On the world's creatures: the level of the data record counts 200 a level.
    a->GetCreatureData()->level = 2;
    b->GetCreatureData()->level = 1;
    EXPECT_TRUE(GTribeWindow::CompareAbility(b, a));
    EXPECT_FALSE(GTribeWindow::CompareAbility(a, b));

    // Types by the data record's name.
    a->GetCreatureData()->name = "Zebra";
    b->GetCreatureData()->name = "Lion";
    EXPECT_TRUE(GTribeWindow::CompareType(b, a));
    EXPECT_FALSE(GTribeWindow::CompareType(a, b));
    EXPECT_FALSE(GTribeWindow::CompareType(a, a));
}

TEST_F(TribeWindowTest, ClicksSelectAndADoubleClickOpensTheCharacterDialog) {
    MakeCreatures(5);
    GTribeWindow* tribe = Open();
    ASSERT_NE(tribe, nullptr);
    CatchCharacterDialog();
    GWorld& world = GWorld::Instance();
    TimerAt(5000);

    // 301 ms apart: two single clicks, each selecting.
    EXPECT_TRUE(tribe->OnMouseDown(RowPoint(1)));
    EXPECT_EQ(world.GetSelectedObject(), Creature(1));
    world.SelectObject(nullptr);
    Advance(301);
    EXPECT_TRUE(tribe->OnMouseDown(RowPoint(1)));
    EXPECT_EQ(world.GetSelectedObject(), Creature(1));
    EXPECT_EQ(Global("swapped"), "nil");

    // 300 ms apart at the same point: the character dialog over the row's creature.
    world.SelectObject(nullptr);
    Advance(300);
    EXPECT_TRUE(tribe->OnMouseDown(RowPoint(1)));
    EXPECT_EQ(world.GetSelectedObject(), Creature(1));
    EXPECT_EQ(Global("focused"), "character_info_area");
    EXPECT_EQ(Global("swapped"), "scripts/ub_character.lua");
}

TEST_F(TribeWindowTest, ClicksBeyondTheListAndOutsideTheRows) {
    MakeCreatures(2);
    GTribeWindow* tribe = Open();
    ASSERT_NE(tribe, nullptr);
    CatchCharacterDialog();
    GWorld& world = GWorld::Instance();
    TimerAt(5000);

    // A double click on a row without a creature does nothing and is taken.
    EXPECT_TRUE(tribe->OnMouseDown(RowPoint(4)));
    Advance(100);
    EXPECT_TRUE(tribe->OnMouseDown(RowPoint(4)));
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
    EXPECT_EQ(Global("swapped"), "nil");

    // Outside every row: not taken.
    Advance(1000);
    EXPECT_FALSE(tribe->OnMouseDown({600, 300}));
    EXPECT_FALSE(tribe->OnMouseDown({200, kRowTop - 1}));
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
}

TEST_F(TribeWindowTest, TheFirstClickSoonAfterTheTimersStartIsAFirstClick) {
    MakeCreatures(2);
    GTribeWindow* tribe = Open();
    ASSERT_NE(tribe, nullptr);
    CatchCharacterDialog();
    TimerAt(100);
    EXPECT_TRUE(tribe->OnMouseDown(RowPoint(0)));
    EXPECT_EQ(GWorld::Instance().GetSelectedObject(), Creature(0));
    EXPECT_EQ(Global("swapped"), "nil");
    // It counts as the first of a double click.
    Advance(100);
    EXPECT_TRUE(tribe->OnMouseDown(RowPoint(0)));
    EXPECT_EQ(Global("swapped"), "scripts/ub_character.lua");
}

TEST_F(TribeWindowTest, ALayoutWithoutTogglesOrSliderStillSortsAndPages) {
    MakeCreatures(12);
    Prefs().SetInt("tribe_wnd_sorting_order", 2, 0, true);
    mDialog = Push("tribe", {0, 0, 800, 600});
    ASSERT_EQ(Run("Window{ name = 'frame', w = 800, h = 600,"
                  "  GTribeWindow{ name = 'bare', w = 800, h = 600,"
                  "    GCharacterInfoElement{ name = 'character_info_0', w = 400, h = 40 } } }()"),
              "");
    auto* tribe = TWindow::CastTo<GTribeWindow>(mDialog->FindChild("bare"));
    ASSERT_NE(tribe, nullptr);
    EXPECT_EQ(tribe->GetComparator(), &GTribeWindow::CompareAbility);
    EXPECT_EQ(tribe->GetSlider(), nullptr);
    EXPECT_EQ(Run("SlideCreatures(1)"), "");
    EXPECT_EQ(tribe->GetFirstIndex(), 9);
    EXPECT_EQ(tribe->GetRows()[0]->GetCreature(), tribe->GetSorted()[9]);
    EXPECT_EQ(Run("return IsCheckedTribeWndCheckbox(1), IsCheckedTribeWndCheckbox(5)"),
              "true, false");
}

TEST_F(TribeWindowTest, EscapeClosesTheDialog) {
    GTribeWindow* tribe = Open();
    ASSERT_NE(tribe, nullptr);
    ASSERT_EQ(Run("function CloseWindow() closed = true end"), "");
    EXPECT_FALSE(tribe->OnKeyDown('a', 0));
    EXPECT_EQ(Global("closed"), "nil");
    EXPECT_TRUE(tribe->OnKeyDown(kEscapeKey, 0));
    EXPECT_EQ(Global("closed"), "true");
}

TEST_F(TribeWindowTest, ASecondTribeWindowKeepsItsGlobals) {
    MakeCreatures(12);
    GTribeWindow* first = Open("first");
    ASSERT_NE(first, nullptr);
    uitest::TTestModal* firstDialog = mDialog;
    GTribeWindow* second = Open("second");
    ASSERT_NE(second, nullptr);
    firstDialog->RemoveChild(first->GetParent());
    delete first->GetParent();
    EXPECT_EQ(Run("SlideCreatures(1)"), "");
    EXPECT_EQ(second->GetFirstIndex(), 9);
    EXPECT_EQ(Run("return type(SetSortingOrder), type(IsCheckedTribeWndCheckbox)"),
              "function, function");

    // The last one unbinds them.
    mDialog->RemoveChild(second->GetParent());
    delete second->GetParent();
    EXPECT_EQ(Run("return type(SlideCreatures), type(SetSortingOrder)"), "nil, nil");
}

TEST_F(TribeWindowTest, TheRowsAreRefreshedEverySecond) {
    MakeCreatures(2);
    GTribeWindow* tribe = Open();
    ASSERT_NE(tribe, nullptr);
    ASSERT_EQ(Shown(tribe)[2], nullptr);
    ASSERT_TRUE(GWorld::Instance().CreateCreature("BasicPuff", 900, 900));
    Creature(2)->SetAge(20.0f);
    RunFor(500);
    EXPECT_EQ(Shown(tribe)[2], nullptr);
    RunFor(600);
    EXPECT_EQ(Shown(tribe)[2], Creature(2));
}

// The world deletes a creature that dies while the list still holds it, and the byte that would
// have told the window is taken by another reader (the character dialog clears it too).
TEST_F(TribeWindowTest, ACreatureThatDiesIsNeverTouched) {
    GWorld& world = GWorld::Instance();
    ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
    MakeCreatures(std::max<size_t>(world.GetCreatures().size(), 4));
    // Under another name: the play screen's rebuild finds its stand-in, not this window.
    GTribeWindow* tribe = Open("tribe_list");
    ASSERT_NE(tribe, nullptr);
    GCreature* dying = Creature(0);
    GCreature* next = Creature(1);
    ASSERT_EQ(Shown(tribe)[0], dying);
    ASSERT_TRUE(world.OnCreatureDeath(dying, 0));
    Steps(3);
    world.Update(world.GetPlay().currentTime + 1);
    world.GetPlay().creaturesChanged = false;
    ASSERT_EQ(std::count_if(world.GetCreatures().begin(), world.GetCreatures().end(),
                            [&](const auto& c) { return c.get() == dying; }),
              0);

    TimerAt(9000);
    EXPECT_TRUE(tribe->OnMouseDown(RowPoint(0)));
    EXPECT_EQ(world.GetSelectedObject(), next);
    tribe->Refresh(false);
    EXPECT_EQ(Shown(tribe)[0], next);
    for (GCreature* creature : tribe->GetSorted())
        EXPECT_NE(creature, dying);
}

}  // namespace
