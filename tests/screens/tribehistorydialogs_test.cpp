// The shipped tribe and history dialogs over the play screen on the headless backend with the v1
// data: the tribe dialog holds every window its body looks up and lists the world's creatures, a
// creature born while it is open appears once the play screen rebuilds the list, a double click
// on a row puts the character dialog in its place; the history dialog shows the world's records;
// Escape closes both.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "foundation/prefs/stringtable.h"
#include "platform/platform.h"
#include "screens/characterinfoelement.h"
#include "screens/characterpicwindow.h"
#include "screens/characterwindow.h"
#include "screens/historywindow.h"
#include "screens/tribewindow.h"
#include "screens/twoimagesprogressbar.h"
#include "simulation/creature.h"
#include "support/playscreenfixture.h"
#include "support/tempdir.h"
#include "ui/button.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;
using uitest::Event;

constexpr char kTribeDialog[] = "scripts/ub_tribe.lua";

// The text of the window's child of the name; "(none)" without one.
std::string TextIn(TWindow* in, const char* name) {
    auto* text = TWindow::CastTo<TText>(in->FindChild(name));
    return text != nullptr ? text->GetText().c_str() : "(none)";
}

class TribeHistoryDialogsTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        ASSERT_NE(MakePlayScreen(), nullptr);
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        // The fixture's stand-in would hide the dialog's tribe window from the play screen.
        TWindow* standIn = mGame->FindChild("tribe_window");
        ASSERT_NE(standIn, nullptr);
        mGame->RemoveChild(standIn);
        delete standIn;
        ASSERT_FALSE(GWorld::Instance().GetCreatures().empty());
    }
    GTribeWindow* OpenTribe() {
        Start(std::string("DoModal('") + kTribeDialog + "')");
        EXPECT_EQ(Top(), kTribeDialog);
        return TWindow::CastTo<GTribeWindow>(Find("tribe_window"));
    }
    // A click at the middle of the window, through the window manager.
    void Click(TWindow* window) {
        const TRect rect = window->GetScreenRect();
        const int x = (rect.left + rect.right) / 2;
        const int y = (rect.top + rect.bottom) / 2;
        Send(Event(kEventLeftDown, x, y));
        Send(Event(kEventLeftUp, x, y));
    }
    void Escape() { Send(Event(kEventKeyDown, 0, 0, 27)); }
};

TEST_F(TribeHistoryDialogsTest, EveryLabelTheScriptsNameIsInTheStringTable) {
    const std::regex named("label = \"([a-z][a-z0-9_]*)\"|, \"(tribe_[a-z_]*)\"\\)");
    int labels = 0;
    for (const char* script : {"ub_tribe.lua", "ub_history.lua"}) {
        const std::string text =
            testing_support::ReadFileBytes(std::string("assets/scripts/") + script);
        ASSERT_FALSE(text.empty()) << script;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
             it != std::sregex_iterator(); ++it, ++labels) {
            const std::string label = (*it)[1].matched ? (*it)[1] : (*it)[2];
            EXPECT_EQ(std::string(mStrings.GetString(label.c_str()).c_str()).find("#####"),
                      std::string::npos)
                << script << ": " << label;
        }
    }
    EXPECT_GE(labels, 9);
}

TEST_F(TribeHistoryDialogsTest, TheTribeDialogListsTheWorldsCreatures) {
    GWorld& world = GWorld::Instance();
    GTribeWindow* tribe = OpenTribe();
    ASSERT_NE(tribe, nullptr);
    EXPECT_EQ(tribe->GetGameArea(), mScreen);
    ASSERT_EQ(tribe->GetRows().size(), 9u);
    ASSERT_NE(tribe->GetSlider(), nullptr);
    for (const char* name : {"age_sort", "ability_sort", "type_sort"})
        EXPECT_NE(TWindow::CastTo<TButton>(tribe->FindChild(name)), nullptr) << name;
    EXPECT_NE(tribe->FindChild("character_info_area"), nullptr);
    const GCreatureRowChildren& c = tribe->GetRows()[0]->GetChildren();
    EXPECT_NE(c.name, nullptr);
    EXPECT_NE(c.age, nullptr);
    EXPECT_NE(c.picture, nullptr);
    EXPECT_NE(c.abilityBar, nullptr);
    EXPECT_NE(c.healthBar, nullptr);
    EXPECT_NE(c.taskText, nullptr);
    // A fresh player sorts by age, its toggle on.
    EXPECT_EQ(tribe->GetComparator(), &GTribeWindow::CompareAge);
    EXPECT_TRUE(TWindow::CastTo<TButton>(tribe->FindChild("age_sort"))->IsChecked());

    const size_t count = world.GetCreatures().size();
    ASSERT_EQ(tribe->GetSorted().size(), count);
    for (size_t i = 0; i < 9; ++i) {
        GCharacterInfoElement* row = tribe->GetRows()[i];
        EXPECT_EQ(row->GetCreature(), i < count ? tribe->GetSorted()[i] : nullptr) << i;
    }
    GCreature* first = tribe->GetSorted()[0];
    EXPECT_EQ(TextIn(tribe->GetRows()[0], "name"), std::string(first->GetNickName().c_str()));

    // The kind toggle: stored, and the rows in that order at the next rebuild.
    Press("type_sort");
    Idle();
    EXPECT_EQ(tribe->GetComparator(), &GTribeWindow::CompareType);
    EXPECT_EQ(UserInt("tribe_wnd_sorting_order"), 3);
    EXPECT_TRUE(TWindow::CastTo<TButton>(tribe->FindChild("type_sort"))->IsChecked());
    EXPECT_FALSE(TWindow::CastTo<TButton>(tribe->FindChild("age_sort"))->IsChecked());

    // A creature born while the dialog is open: the play screen rebuilds the list.
    ASSERT_TRUE(world.CreateCreature("BasicPuff", 900, 900));
    GCreature* born = world.GetCreatures().back().get();
    mScreen->RefreshTribe();
    EXPECT_EQ(tribe->GetSorted().size(), count + 1);
    bool shown = false;
    for (GCharacterInfoElement* row : tribe->GetRows())
        shown = shown || row->GetCreature() == born;
    EXPECT_EQ(shown, count + 1 <= 9);
    EXPECT_TRUE(TWindow::CastTo<TButton>(tribe->FindChild("type_sort"))->IsChecked());
    EXPECT_FALSE(TWindow::CastTo<TButton>(tribe->FindChild("age_sort"))->IsChecked());

    Escape();
    EXPECT_EQ(Top(), "game");
}

TEST_F(TribeHistoryDialogsTest, ADoubleClickPutsTheCharacterDialogInItsPlace) {
    // Until the character dialog's script ships, a stand-in notes the swap and clears the
    // dialog's windows as the library's SwapToModal does.
    const bool shipped = std::filesystem::exists("assets/scripts/ub_character.lua");
    if (!shipped) {
        ASSERT_EQ(Run("function SwapToModal(f) swapped = f ClearModalChildren() end"), "");
    }
    GTribeWindow* tribe = OpenTribe();
    ASSERT_NE(tribe, nullptr);
    GCreature* second = tribe->GetSorted().size() > 1 ? tribe->GetSorted()[1] : nullptr;
    ASSERT_NE(second, nullptr);
    TWindow* row = tribe->GetRows()[1];
    // On the row's age line (the name takes the focus for editing).
    TWindow* age = row->FindChild("age");
    Click(age);
    EXPECT_EQ(GWorld::Instance().GetSelectedObject(), second);
    Advance(100);
    Click(age);
    EXPECT_EQ(GWorld::Instance().GetSelectedObject(), second);
    Idle();
    EXPECT_EQ(Find("tribe_window"), nullptr);
    // The character dialog's script names the modal after itself.
    if (shipped) {
        EXPECT_EQ(Top(), "character");
        EXPECT_NE(TWindow::CastTo<GCharacterWindow>(Find("character_window")), nullptr);
    } else {
        EXPECT_EQ(Top(), kTribeDialog);
        EXPECT_EQ(Global("swapped"), "scripts/ub_character.lua");
    }
}

TEST_F(TribeHistoryDialogsTest, TheHistoryDialogShowsTheWorldsRecords) {
    GWorld& world = GWorld::Instance();
    GEventRecord record;
    record.time = 1200000000;
    record.name = "Newest";
    record.text = "The newest record";
    world.AddEvent(record);
    const size_t count = world.GetEvents().size();
    Start("DoModal('scripts/ub_history.lua')");
    ASSERT_EQ(Top(), "history");
    auto* history = TWindow::CastTo<GHistoryWindow>(Find("history_body"));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(history->GetRowCount(), 7u);
    EXPECT_NE(history->GetSlider(), nullptr);
    auto* revert = TWindow::CastTo<TButton>(history->FindChild("revert"));
    ASSERT_NE(revert, nullptr);
    // A new game stores newest first.
    EXPECT_FALSE(revert->IsChecked());
    TWindow* first = history->FindChild("element_0");
    EXPECT_EQ(TextIn(first, "Name"), "Newest");
    EXPECT_EQ(TextIn(first, "Text"), "The newest record");
    EXPECT_FALSE(TextIn(first, "Time").empty());

    // The toggle shows the oldest first.
    Press("revert");
    Idle();
    EXPECT_EQ(UserInt("historydirection", -1), 1);
    EXPECT_EQ(TextIn(first, "Text"), std::string(world.GetEvents().front().text.c_str()));
    Press("revert");
    Idle();
    EXPECT_EQ(UserInt("historydirection", -1), 0);
    EXPECT_EQ(TextIn(first, "Name"), "Newest");
    Press("revert");
    Idle();
    if (count < 7) {
        // The layout's empty label, as the script's mode shows it.
        const std::string unused =
            TextIn(history->FindChild(("element_" + std::to_string(count)).c_str()), "Text");
        EXPECT_TRUE(unused.empty() || unused == "#") << unused;
    }

    Escape();
    EXPECT_EQ(Top(), "game");
}

// The dialogs from the game screen's panel, as the main loop opens the game screen.
class PanelDialogsTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        UseBuiltGame(GAME_FOLDER);
        if (HasFatalFailure()) return;
        Start("DoModal('scripts/game.lua')");
        ASSERT_EQ(Top(), "game");
        mScreen = TWindow::CastTo<GGameAreaWindow>(Find("game_area"));
        ASSERT_NE(mScreen, nullptr);
        ASSERT_FALSE(GWorld::Instance().GetCreatures().empty());
    }
    void Escape() {
        Send(Event(kEventKeyDown, 0, 0, 27));
        Idle();
    }
};

TEST_F(PanelDialogsTest, TheTribeButtonOpensTheTribeAndABirthAppears) {
    GWorld& world = GWorld::Instance();
    Press("tribe");
    ASSERT_EQ(Top(), kTribeDialog);
    auto* tribe = TWindow::CastTo<GTribeWindow>(Find("tribe_window"));
    ASSERT_NE(tribe, nullptr);
    EXPECT_EQ(tribe->GetGameArea(), mScreen);
    const size_t count = world.GetCreatures().size();
    ASSERT_EQ(tribe->GetSorted().size(), count);
    EXPECT_EQ(tribe->GetRows()[0]->GetCreature(), tribe->GetSorted()[0]);

    // Born while the dialog is open: listed once the play screen rebuilds the list.
    ASSERT_LT(count, 9u);
    ASSERT_TRUE(world.CreateCreature("BasicPuff", -1, -1));
    GCreature* born = world.GetCreatures().back().get();
    mScreen->RefreshTribe();
    EXPECT_EQ(tribe->GetSorted().size(), count + 1);
    bool shown = false;
    for (GCharacterInfoElement* row : tribe->GetRows())
        shown = shown || row->GetCreature() == born;
    EXPECT_TRUE(shown);

    Escape();
    EXPECT_EQ(Top(), "game");
}

TEST_F(PanelDialogsTest, TheHistoryButtonOpensTheWorldsRecords) {
    GEventRecord record;
    record.name = "Newest";
    record.text = "The newest record";
    GWorld::Instance().AddEvent(record);
    // The texts the script looks up itself, from the game's table.
    const std::string strings = testing_support::ReadFileBytes("assets/strings.xml");
    ASSERT_TRUE(
        TPlatform::GetInstance()->GetStringTable()->LoadText(strings.data(), strings.size()));
    Press("history");
    ASSERT_EQ(Top(), "history");
    auto* history = TWindow::CastTo<GHistoryWindow>(Find("history_body"));
    ASSERT_NE(history, nullptr);
    const std::vector<GEventRecord>& records = GWorld::Instance().GetEvents();
    ASSERT_FALSE(records.empty());
    TWindow* first = history->FindChild("element_0");
    EXPECT_EQ(TextIn(first, "Text"), "The newest record");
    // The text beside the order toggle names the order the rows show, both ways.
    auto* revert = TWindow::CastTo<TButton>(history->FindChild("revert"));
    ASSERT_NE(revert, nullptr);
    EXPECT_FALSE(revert->IsChecked());
    EXPECT_EQ(TextIn(history, "revert_label"), "Newest first");
    Press("revert");
    Idle();
    EXPECT_TRUE(revert->IsChecked());
    EXPECT_EQ(TextIn(history, "revert_label"), "Oldest first");
    EXPECT_EQ(TextIn(first, "Text"), std::string(records.front().text.c_str()));
    Press("revert");
    Idle();
    EXPECT_FALSE(revert->IsChecked());
    EXPECT_EQ(TextIn(history, "revert_label"), "Newest first");
    EXPECT_EQ(TextIn(first, "Text"), "The newest record");
    Escape();
    EXPECT_EQ(Top(), "game");
}

}  // namespace
