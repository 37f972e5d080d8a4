// The play screen's world step: what a paused world still gets, the history entries as alerts
// (one per step, only with the focus and nothing held; pictures, sounds, the camera, texts that
// arrive as they are), the event icon, the progress news on the "progress" button, the parked
// speed requests and the damaged-save notice.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "screens/alerttable.h"
#include "screens/buttonex.h"
#include "screens/chooseplayer.h"
#include "screens/imageex.h"
#include "support/playscreenfixture.h"
#include "support/worldrecorders.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;
using testing_support::RecordingMusic;
using testing_support::RecordingSounds;

// The alert dialog's script stands in: each alert is logged as "-[script|image|title|text]+",
// the minus and plus being the panel buttons switched off and on again around it.
constexpr const char* kAlertStandIns =
    "gLog = ''\n"
    "function SetPanelButtonsEnabled(on) gLog = gLog .. (on and '+' or '-') end\n"
    "function DoModal(file)\n"
    "  gLog = gLog .. '[' .. file .. '|' .. path_to_alert_image .. '|' .. AlertTitleText ..\n"
    "         '|' .. AlertBodyText .. ']'\n"
    "end\n";

// Each test starts from a fresh play screen whose alert dialog is replaced by the logging script
// above. Every alert therefore becomes text in gLog and no modal ever opens. The helpers below
// read the world's history, the log and the recorded sounds.
class GameAreaStepTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        // An ASSERT inside SetUp stops the test at once when the screen cannot be made, so no test
        // body runs against a null mScreen.
        ASSERT_NE(MakePlayScreen(), nullptr);
        // Run gives an empty string when the script ran without error, and every Run call here is
        // checked that way.
        ASSERT_EQ(Run(kAlertStandIns), "");
    }
    // A new island running, its history so far read.
    void Start() {
        // The window-created call goes through the script, as the screen would receive it. The
        // island must be running afterwards, or no later step would tick anything.
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        GWorld& world = GWorld::Instance();
        ASSERT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
        // Marking every entry so far as viewed means only the entries a test adds become alerts.
        // Otherwise the island's own first entries would come first and shift every expected log.
        world.SetViewedWorldEventsCount(static_cast<int>(world.GetEvents().size()));
    }
    // The name becomes the alert title and the text its body. A non-empty lua command runs after
    // the alert, and the logs show it as text after the closing plus.
    static GEventRecord Entry(int id, const char* name, const char* text, const char* lua = "") {
        GEventRecord entry;
        entry.eventId = id;
        entry.name = name;
        entry.text = text;
        entry.luaCommand = lua;
        return entry;
    }
    // Appending straight to the event list leaves the viewed count behind, so the screen sees the
    // new entry as unread at its next step.
    static void Add(const GEventRecord& entry) { GWorld::Instance().GetEvents().push_back(entry); }
    // What the alerts logged since the last call.
    std::string TakeLog() {
        // Reading gLog and then clearing it lets each check see only what one stretch of steps
        // logged. EXPECT is used rather than ASSERT because a helper that returns a value cannot
        // use ASSERT.
        const std::string log = Global("gLog");
        EXPECT_EQ(Run("gLog = ''"), "");
        return log;
    }
    // The alert sounds played since the last call (events of no object at (0, 0), variant 0).
    std::vector<int> TakeAlertSounds() {
        std::vector<int> events;
        // Only calls with no object and event 65 or 66 count as alert sounds. The other calls are
        // dropped, but they are still cleared below.
        for (const RecordingSounds::Call& call : mSounds.played)
            if (call.object == nullptr && (call.event == 65 || call.event == 66)) {
                EXPECT_EQ(call.x, 0.0f);
                EXPECT_EQ(call.y, 0.0f);
                EXPECT_EQ(call.variant, 0);
                events.push_back(call.event);
            }
        // Clearing every recorded sound, alert or not, keeps the next call from seeing sounds from
        // earlier steps.
        mSounds.played.clear();
        return events;
    }
    // Counts the entries the screen has not yet turned into alerts. It is 0 after Start, and one
    // Add makes it 1.
    int Unread() const {
        GWorld& world = GWorld::Instance();
        return static_cast<int>(world.GetEvents().size()) - world.GetViewedWorldEventsCount();
    }
    static bool Visible(TWindow* window) {
        // A null window counts as hidden, so a missing icon fails the visibility checks instead of
        // crashing.
        return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
    }
    // The indexes used here start at 1: 1 is the hyena icon, 2 the disease icon and 3 the birth
    // icon, as IconRows checks them.
    GImageEx* Icon(int index) { return TWindow::CastTo<GImageEx>(mScreen->GetIcon(index)); }

    // The screen's sounds and music are read back from these recorders. TakeAlertSounds clears
    // mSounds.played, while mMusic keeps growing for the whole test.
    RecordingSounds mSounds;
    RecordingMusic mMusic;
};

TEST_F(GameAreaStepTest, APausedWorldGetsThePanelAndTheMusicButNoTickAlertIconOrNews) {
    Start();
    GWorld& world = GWorld::Instance();
    // Pausing before anything is added means no world tick ever sees the entry, the progress event
    // or the monster below.
    world.SetPaused(true);
    const uint32_t time = world.GetPlay().currentTime;
    // Each of these would cause something in a running world: an unread entry gives an alert,
    // progress event 1 gives news on the progress button, and a monster gives the hyena icon.
    Add(Entry(1, "Food", "A bin"));
    world.GetGlobalData().SetEvent(1, true);
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 1500, 400));
    // The stale text proves the population count is rewritten at a paused step, not left over from
    // before.
    mScreen->GetPopulationWindow()->SetText("stale");

    Steps(1);
    EXPECT_EQ(std::string(mScreen->GetPopulationWindow()->GetText().c_str()),
              std::to_string(world.GetCreatures().size()));
    // Exactly one music request, 4, is made while the monster is on the island.
    EXPECT_EQ(mMusic.played, std::vector<int>({4}));
    // The monsters leave while paused: the music follows at the next step.
    world.QueueForDeletion(world.GetMonsters().front().get());
    mScreen->GetPopulationWindow()->SetText("stale");
    Steps(2);
    EXPECT_NE(mScreen->GetPopulationWindow()->GetText(), str("stale"));
    // A second music request, to something other than 4, once the monster has gone during the
    // pause.
    EXPECT_EQ(mMusic.played.size(), 2u);
    EXPECT_NE(mMusic.current, 4);

    // The clock did not move, and every tick-driven effect is still missing: no alert logged, the
    // entry still unread, no icon, progress event 1 unseen and the button not flashing.
    EXPECT_EQ(world.GetPlay().currentTime, time);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(Unread(), 1);
    EXPECT_EQ(mScreen->GetCurrentIcon(), GGameAreaWindow::kNoIcon);
    EXPECT_EQ(world.GetGlobalData().GetSeenProgressEvent(1), 0);
    EXPECT_FALSE(mScreen->GetProgressButton()->IsFlashing());
}

TEST_F(GameAreaStepTest, EntriesComeOnePerStepOldestFirstOnlyWithTheFocusAndNothingHeld) {
    Start();
    // The lua commands append to gLog, so the logs show that each one runs after its alert and
    // after the panel buttons come back on.
    Add(Entry(1, "One", "First", "gLog = gLog .. 'cmd1'"));
    Add(Entry(2, "Two", "Second", "gLog = gLog .. 'cmd2'"));
    Add(Entry(3, "Three", "Third"));
    // Only the oldest unread entry is shown at a step, even with three waiting.
    Steps(1);
    EXPECT_EQ(TakeLog(),
              "-[scripts/ub_alert.lua|ui/alert_window_items/gle_foodbin.png|One|First]+cmd1");
    Steps(1);
    EXPECT_EQ(TakeLog(),
              "-[scripts/ub_alert.lua|ui/alert_window_items/gle_watertank.png|Two|Second]+cmd2");
    Steps(1);
    EXPECT_EQ(TakeLog(),
              "-[scripts/ub_alert.lua|ui/alert_window_items/gle_hospital.png|Three|Third]+");
    EXPECT_EQ(Unread(), 0);
    Steps(1);
    // A step with nothing unread logs nothing.
    EXPECT_EQ(TakeLog(), "");

    // A dialog in front: the entries wait, then come one per step once it has gone.
    Add(Entry(4, "Four", "A"));
    Add(Entry(6, "Six", "B"));
    // A pushed dialog takes the focus away from the play screen, and that holds every entry back.
    Push("dialog", {0, 0, 100, 100});
    ASSERT_NE(mManager->GetFocusWindow(), mScreen);
    // Three steps without the focus consume nothing, so both entries stay unread.
    Steps(3);
    EXPECT_EQ(TakeLog(), "");
    EXPECT_EQ(Unread(), 2);
    // Popping the dialog gives the focus back, and the entries then come in the order they were
    // added.
    mManager->PopModal();
    ASSERT_EQ(mManager->GetFocusWindow(), mScreen);
    Steps(1);
    EXPECT_NE(TakeLog().find("|Four|A]"), std::string::npos);
    Steps(1);
    EXPECT_NE(TakeLog().find("|Six|B]"), std::string::npos);

    // A held creature holds them back.
    GWorld& world = GWorld::Instance();
    Add(Entry(7, "Seven", "C"));
    // Holding the first creature holds alerts back just as a dialog does. Releasing it with a null
    // creature lets the entry through.
    world.SetHeldCreature(world.GetCreatures().front().get(), TVec2());
    Steps(2);
    EXPECT_EQ(TakeLog(), "");
    world.SetHeldCreature(nullptr, TVec2());
    Steps(1);
    EXPECT_NE(TakeLog().find("|Seven|C]"), std::string::npos);
    // Six alerts, each with sound 65: none of ids 1, 2, 3, 4, 6 or 7 is in the bad-news set
    // checked in AlertTableTest.
    EXPECT_EQ(TakeAlertSounds(), std::vector<int>({65, 65, 65, 65, 65, 65}));
}

// One history entry per row, with the log, alert sound and camera request expected after a single
// step.
struct AlertRow {
    const char* name;
    int id;
    // flag 0 marks an entry that is consumed without an alert.
    int flag;
    // position, x and y give the entry's point on the island. A row with position false never
    // expects a scroll.
    bool position;
    float x;
    float y;
    // The log of the step; "" for an entry consumed silently.
    const char* log;
    // The event TakeAlertSounds should return, or 0 for none.
    int sound;
    // True when the step must ask the camera to scroll to (x, y).
    bool scrolls;
};

TEST_F(GameAreaStepTest, AlertRows) {
    Start();
    GWorld& world = GWorld::Instance();
    // The view is (800, 500) to (1600, 1000); the alerts scroll to points outside (900, 600) to
    // (1500, 900).
    const AlertRow rows[] = {
        {"an event with an image", 8, 1, false, 0, 0,
         "-[scripts/ub_alert.lua|ui/alert_window_items/gle_well.png|T|X]+", 65, false},
        {"an image completed by the assets", 19, 1, false, 0, 0,
         "-[scripts/ub_alert.lua|ui/alert_window_items/gle_kopoxcure|T|X]+", 65, false},
        {"an event without an image", 17, 1, false, 0, 0, "-[scripts/ub_alert.lua||T|X]+", 65,
         false},
        {"the tribe perished", 54, 1, false, 0, 0,
         "-[scripts/ub_alert_game_over.lua|ui/alert_window_items/gle_perished.png|T|X]+", 66,
         false},
        {"bad news", 20, 1, false, 0, 0,
         "-[scripts/ub_alert.lua|ui/alert_window_items/gle_waterrise1|T|X]+", 66, false},
        {"a broken place with nothing broken", 41, 1, false, 0, 0, "", 0, false},
        {"not to be shown", 8, 0, true, 10, 10, "", 0, false},
        {"positioned inside the shrunk view", 9, 1, true, 1000, 700,
         "-[scripts/ub_alert.lua|ui/alert_window_items/gle_idol1.png|T|X]+", 65, false},
        {"positioned near the view's edge", 9, 1, true, 850, 700,
         "-[scripts/ub_alert.lua|ui/alert_window_items/gle_idol1.png|T|X]+", 65, true},
        {"an id from a damaged save", 999, 1, true, 100, 100, "-[scripts/ub_alert.lua||T|X]+", 65,
         true},
        {"a negative id", -4, 1, false, 0, 0, "-[scripts/ub_alert.lua||T|X]+", 65, false},
    };
    // All rows run in order on the same screen, one step each, so a scroll request from an earlier
    // row may still be set when a later row starts.
    for (const AlertRow& r : rows) {
        SCOPED_TRACE(r.name);
        GEventRecord entry = Entry(r.id, "T", "X");
        entry.flag = r.flag;
        entry.hasPosition = r.position;
        entry.x = r.x;
        entry.y = r.y;
        Add(entry);
        mScreen->SetCharacterHook(false);  // clears the second flag
        // The request is read before the step so that a row which does not scroll can check the
        // request was left as it was, rather than checking that it is false.
        const bool before = mScreen->IsAutoScrollRequested();
        Steps(1);
        // Every row's entry is consumed by its step, whether it is shown or not.
        EXPECT_EQ(Unread(), 0);
        EXPECT_EQ(TakeLog(), r.log);
        EXPECT_EQ(TakeAlertSounds(), r.sound != 0 ? std::vector<int>{r.sound} : std::vector<int>{});
        // Worked from the view comment above: (1000, 700) lies inside (900, 600)-(1500, 900), so
        // it does not scroll. (850, 700) has x below 900, and (100, 100) is outside on both axes,
        // so both scroll. The hidden row at (10, 10) does not scroll even though it lies outside.
        if (r.scrolls) {
            EXPECT_TRUE(mScreen->IsAutoScrollRequested());
            // An alert asks for the plain scroll, never the second kind.
            EXPECT_FALSE(mScreen->IsAutoScroll2());
            EXPECT_EQ(mScreen->GetAutoScrollTarget().x, r.x);
            EXPECT_EQ(mScreen->GetAutoScrollTarget().y, r.y);
        } else {
            EXPECT_EQ(mScreen->IsAutoScrollRequested(), before);
        }
    }

    // With a broken place (its name holds "Broken" after the first letter) 41 is shown.
    ASSERT_TRUE(world.CreateLocation("Hospital Broken", 1200, 1200));
    Add(Entry(41, "Broke", "Down"));
    Steps(1);
    EXPECT_EQ(TakeLog(), "-[scripts/ub_alert.lua|ui/alert_window_items/gle_broken|Broke|Down]+");
    // 41 counts as bad news, so its alert plays 66, like the perished-tribe and rising-water rows.
    EXPECT_EQ(TakeAlertSounds(), std::vector<int>({66}));
}

// The image table and the bad-news set are plain functions, so they are checked without a screen.
TEST(AlertTableTest, ImagesBadNewsAndIdsOutsideTheTable) {
    // Ids that have no image, and ids outside the table (negative or too large), all give an empty
    // path. The alert then shows an empty image field.
    for (const int id : {0, 16, 17, 18, 22, 23, 24, 42, 46, 47, 48, 55, -1, 56, 999})
        EXPECT_EQ(AlertImagePath(id), str()) << id;
    // These four ids share one image.
    for (const int id : {31, 32, 33, 34})
        EXPECT_EQ(AlertImagePath(id), str("ui/alert_window_items/gle_map")) << id;
    EXPECT_EQ(AlertImagePath(1), str("ui/alert_window_items/gle_foodbin.png"));
    EXPECT_EQ(AlertImagePath(40), str("ui/alert_window_items/gle_fever"));
    EXPECT_EQ(AlertImagePath(53), str("ui/alert_window_items/gle_glow.png"));
    EXPECT_EQ(AlertImagePath(54), str("ui/alert_window_items/gle_perished.png"));
    int bad = 0;
    // Counting over -2 to 59 gives exactly ten, and each of the ten below is bad news, so within
    // that range they are the whole set.
    for (int id = -2; id < 60; ++id)
        bad += IsBadNewsEvent(id) ? 1 : 0;
    EXPECT_EQ(bad, 10);
    for (const int id : {5, 16, 20, 21, 25, 41, 43, 44, 45, 54})
        EXPECT_TRUE(IsBadNewsEvent(id)) << id;
}

TEST_F(GameAreaStepTest, TextsTheTribeTypedArriveAsTheyAreAndRunNothing) {
    Start();
    const char* const texts[] = {"O'Hara",       "two\nlines",         "back\\slash",
                                 "]]",           "'); gHacked = 1 --", "\"quoted\"",
                                 "cr\rtab\t\x01"};
    // Each text carries one of: a quote, a line break, a backslash, a Lua long-bracket end, an
    // attempt to close a string and run code, double quotes, or control bytes. Every one must
    // reach the globals byte for byte.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The entry's lua command counts how many times it ran, separately from the texts.
        Add(Entry(1, text, text, "gAfter = (gAfter or 0) + 1"));
        Steps(1);
        EXPECT_EQ(Global("AlertTitleText"), text);
        EXPECT_EQ(Global("AlertBodyText"), text);
        EXPECT_EQ(Global("path_to_alert_image"), "ui/alert_window_items/gle_foodbin.png");
    }
    // Global reads "nil" for an unset global, so the injected code never ran.
    EXPECT_EQ(Global("gHacked"), "nil");
    // The command ran once per text, seven times in all.
    EXPECT_EQ(Global("gAfter"), std::to_string(std::size(texts)));
}

TEST_F(GameAreaStepTest, AnyByteStringSurvivesTheQuotingAndTheLexer) {
    // A fixed seed keeps the 2000 rounds the same on every run, so a failing round number can be
    // run again.
    std::mt19937 random(94);
    // Lengths start at 0, which covers the empty text.
    std::uniform_int_distribution<int> length(0, 40);
    // Texts are C strings (they come from the string table and saved XML): every byte but 0.
    std::uniform_int_distribution<int> byte(1, 255);
    for (int round = 0; round < 2000; ++round) {
        std::string text(static_cast<size_t>(length(random)), '\0');
        for (char& c : text)
            c = static_cast<char>(byte(random));
        // The str is built from the data pointer and the explicit size.
        const str quoted = LuaQuoted(str(text.data(), static_cast<unsigned int>(text.size())));
        // ASSERT stops at the first failing round and names it. The quoted text must lex as a Lua
        // literal and read back as the same bytes.
        ASSERT_EQ(Run("gFuzz = " + std::string(quoted.c_str(), quoted.Length())), "") << round;
        ASSERT_EQ(Global("gFuzz"), text) << round;
    }
}

TEST_F(GameAreaStepTest, IconRows) {
    Start();
    GWorld& world = GWorld::Instance();
    // The world's blink delay becomes the icon's task period, which is checked below.
    world.GetGlobalData().blinkDelayTopLeftIcon = 45;
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 1500, 400));
    // Infecting creature 1 makes parkedA non-negative, and the disease icon follows it: setting
    // parkedA to -1 further down takes that icon away.
    world.InfectCreature(1, true);
    ASSERT_GE(world.GetPlay().parkedA, 0);
    Steps(1);
    // Monsters win over the sick creature.
    EXPECT_EQ(mScreen->GetCurrentIcon(), GGameAreaWindow::kHyenaIcon);
    // The previous icon is none because the icon changed from none.
    EXPECT_EQ(mScreen->GetPreviousIcon(), GGameAreaWindow::kNoIcon);
    EXPECT_TRUE(mScreen->IsIconShown());
    EXPECT_TRUE(Visible(Icon(1)));
    EXPECT_FALSE(Visible(Icon(2)));
    // 45 comes from blinkDelayTopLeftIcon.
    EXPECT_EQ(Icon(1)->GetTaskPeriod(), 45);
    // The shown icon carries the pulse task.
    EXPECT_NE(Icon(1)->Find(&GImageEx::PulseStepSecond), nullptr);
    // Icons stand at (20, 20).
    EXPECT_EQ(Icon(1)->GetRect().left, 20);
    EXPECT_EQ(Icon(1)->GetRect().top, 20);

    // A current icon is left alone: hidden by hand, it stays hidden.
    Icon(1)->SetFlags(Icon(1)->GetFlags() & ~TWindow::kVisible);
    // The current icon did not change, so the step does not show it again.
    Steps(1);
    EXPECT_FALSE(Visible(Icon(1)));

    // Once the monster is gone, the sick creature's icon takes over and the hyena becomes the
    // previous icon.
    world.QueueForDeletion(world.GetMonsters().front().get());
    Steps(1);
    EXPECT_EQ(mScreen->GetCurrentIcon(), GGameAreaWindow::kDiseaseIcon);
    EXPECT_EQ(mScreen->GetPreviousIcon(), GGameAreaWindow::kHyenaIcon);
    EXPECT_TRUE(Visible(Icon(2)));
    EXPECT_FALSE(Visible(Icon(1)));
    EXPECT_NE(Icon(2)->Find(&GImageEx::PulseStepSecond), nullptr);

    // parkedA at -1 ends the disease case, and selectionIndex 0 brings the birth icon.
    world.GetPlay().parkedA = -1;
    world.GetPlay().selectionIndex = 0;
    Steps(1);
    EXPECT_EQ(mScreen->GetCurrentIcon(), GGameAreaWindow::kBirthIcon);
    EXPECT_TRUE(Visible(Icon(3)));
    EXPECT_FALSE(Visible(Icon(2)));
    // The icon switched away from stops pulsing only when it is hidden as the current one.
    world.GetPlay().selectionIndex = -1;
    Steps(1);
    EXPECT_EQ(mScreen->GetCurrentIcon(), GGameAreaWindow::kNoIcon);
    EXPECT_FALSE(mScreen->IsIconShown());
    // With no current icon, every icon from 1 to kIconCount - 1 is hidden.
    for (int index = 1; index < GGameAreaWindow::kIconCount; ++index)
        EXPECT_FALSE(Visible(Icon(index))) << index;
    EXPECT_EQ(Icon(3)->Find(&GImageEx::PulseStepSecond), nullptr);
}

TEST_F(GameAreaStepTest, ProgressRows) {
    Start();
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    GButtonEx* progress = mScreen->GetProgressButton();
    ASSERT_NE(progress, nullptr);
    // The flash period the button must take once there is news.
    data.blinkDelayBlinkingButtons = 70;
    Steps(1);
    // A fresh island's first step brings no news.
    EXPECT_FALSE(mScreen->IsProgressNews());
    EXPECT_FALSE(progress->IsFlashing());
    // After the first step, maxAchievementsNum is 18.
    EXPECT_EQ(data.maxAchievementsNum, 18);

    // A milestone reached: news, and the button flashes at the world's period.
    data.SetEvent(1, true);
    Steps(1);
    // Seen value 1 marks news not yet looked at; value 2 below marks news the dialog has shown.
    EXPECT_EQ(data.GetSeenProgressEvent(1), 1);
    EXPECT_TRUE(mScreen->IsProgressNews());
    EXPECT_TRUE(progress->IsFlashing());
    EXPECT_EQ(progress->GetFlashRefreshPeriod(), 70);
    // The dialog has shown it: no more news.
    data.SetSeenProgressEvent(1, 2);
    Steps(1);
    // A value of 2 is kept, not raised back to 1, and the button stops flashing.
    EXPECT_EQ(data.GetSeenProgressEvent(1), 2);
    EXPECT_FALSE(progress->IsFlashing());
    // Value 18 is the fourth ark part (event 29).
    data.SetEvent(29, true);
    Steps(1);
    // The news lands on value 18, not on 29.
    EXPECT_EQ(data.GetSeenProgressEvent(18), 1);
    data.SetSeenProgressEvent(18, 2);

    // Value 19 at 1 without map parts is no news.
    data.SetSeenProgressEvent(19, 1);
    Steps(1);
    EXPECT_FALSE(mScreen->IsProgressNews());
    // A first part: news; looked at (2), the same count is no news again.
    data.SetSeenProgressEvent(19, 0);
    world.GetPlay().treasureMapParts = 1;
    // Cleared first so the check below shows the step sets it.
    data.stillShowTreasureMapButtonBlinking = false;
    Steps(1);
    EXPECT_EQ(data.GetSeenProgressEvent(19), 1);
    EXPECT_TRUE(data.stillShowTreasureMapButtonBlinking);
    EXPECT_TRUE(progress->IsFlashing());
    // The part count is remembered, so the same count later brings no news.
    EXPECT_EQ(data.previousTreasureMapOpenPartsNum, 1);
    data.SetSeenProgressEvent(19, 2);
    data.stillShowTreasureMapButtonBlinking = false;
    // The same count, 1, with seen value 2 brings no news, and the flashing stops.
    Steps(1);
    EXPECT_EQ(data.GetSeenProgressEvent(19), 2);
    EXPECT_FALSE(progress->IsFlashing());
    // A new part after the count was remembered is news again.
    world.GetPlay().treasureMapParts = 2;
    // 2 parts differs from the remembered 1, so the seen value goes back to 1 and the remembered
    // count becomes 2.
    Steps(1);
    EXPECT_EQ(data.GetSeenProgressEvent(19), 1);
    EXPECT_EQ(data.previousTreasureMapOpenPartsNum, 2);
    EXPECT_TRUE(data.stillShowTreasureMapButtonBlinking);
    EXPECT_TRUE(progress->IsFlashing());
    // Once every treasure is found the parts bring no news.
    data.SetSeenProgressEvent(19, 2);
    for (const int treasure : {35, 36, 37, 38})
        data.SetEvent(treasure, true);
    // A third part, with all four treasures 35 to 38 found, leaves the seen value at 2.
    world.GetPlay().treasureMapParts = 3;
    Steps(1);
    EXPECT_EQ(data.GetSeenProgressEvent(19), 2);
}

TEST_F(GameAreaStepTest, ParkedLevelsZeroToTwoApplyAtTheSecondStepThreeAndFourNever) {
    Start();
    GWorld& world = GWorld::Instance();
    // Each level is requested, is still pending after one step and is applied at the second. Both
    // the world's speed and the user setting gamespeedlevel take it. The loop ends at 1, and the
    // later checks rely on that.
    for (const int level : {0, 2, 1}) {
        SCOPED_TRACE(level);
        mScreen->SetCurrentGameSpeedLevel(level);
        ASSERT_TRUE(mScreen->IsSpeedRequestPending());
        Steps(1);
        EXPECT_TRUE(mScreen->IsSpeedRequestPending());
        Steps(1);
        EXPECT_FALSE(mScreen->IsSpeedRequestPending());
        EXPECT_EQ(world.GetPlay().speedLevel, level);
        // UserInt gives -1 when the setting is missing.
        EXPECT_EQ(UserInt("gamespeedlevel", -1), level);
    }
    // After the first loop the speed is locked. Requests for 3 and 4 are parked, and the lock is
    // released after four steps, but the level is never applied: the setting stays 1.
    for (const int level : {3, 4}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(mScreen->IsSpeedLocked());
        mScreen->SetCurrentGameSpeedLevel(level);
        Steps(4);
        EXPECT_FALSE(mScreen->IsSpeedLocked());
        EXPECT_TRUE(mScreen->IsSpeedRequestPending());
        EXPECT_EQ(mScreen->GetPendingSpeedLevel(), level);
        EXPECT_EQ(UserInt("gamespeedlevel", -1), 1);
        // The next change applies at once.
        mScreen->SetCurrentGameSpeedLevel(2);
        EXPECT_EQ(world.GetPlay().speedLevel, 2);
        EXPECT_FALSE(mScreen->IsSpeedRequestPending());
        // Applying a level at once locks the speed again.
        EXPECT_TRUE(mScreen->IsSpeedLocked());
        // Going back to 1 over two steps means the next level starts from the same locked state,
        // with the setting at 1.
        mScreen->SetCurrentGameSpeedLevel(1);
        Steps(2);
    }
}

TEST_F(GameAreaStepTest, TheDamagedSaveNoticeComesFirstAndOnceThenTheHistory) {
    // Two saved worlds the play screen cannot read: one cut off mid-element and one whose root is
    // not World.
    Prefs().SetString("SavedWorld0", "<World>not a world", 0, false);
    Prefs().SetString("SavedWorld1", "<Other/>", 0, true);
    Start();
    // Start leaves the notice pending rather than showing it at once.
    ASSERT_TRUE(mScreen->IsSaveNoticePending());
    Add(Entry(2, "Tank", "Built"));
    Steps(1);
    // The notice comes before the unread entry, with no image, its own title and the localized
    // damaged-save text. The entry stays unread.
    EXPECT_EQ(TakeLog(), "-[scripts/ub_alert.lua||The tribe could not be read|" +
                             std::string(GetLocalizedText("save_damaged_text").c_str()) + "]+");
    EXPECT_FALSE(mScreen->IsSaveNoticePending());
    EXPECT_EQ(Unread(), 1);
    // The next step shows the entry, and the notice does not come again.
    Steps(1);
    EXPECT_EQ(TakeLog(),
              "-[scripts/ub_alert.lua|ui/alert_window_items/gle_watertank.png|Tank|Built]+");
    Steps(1);
    EXPECT_EQ(TakeLog(), "");
}

}  // namespace
