/*
 * Tests GlobalData's event flags and the records SetEvent returns, the static event labels, the
 * range-checked tutorial and seen-progress accessors, and the shuffled name bag. They also cover
 * levels, the piranha event, wrapped ark part reads, hunger coefficients drawn on a grid of
 * hundredths and points of interest. Saving to and loading from a TXmlNode is tested as well, as
 * are the LocalText helpers FormatParams and GetLocalizedText. The fixture installs a string table
 * that holds both labels of event 1, so event records get localized text. The LocalText tests
 * install their own table and set it back to null at the end.
 */
#include "simulation/params/globaldata.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/prefs/stringtable.h"
#include "foundation/random.h"
#include "foundation/xml/xmlnode.h"
#include "simulation/data/savedvalues.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "xmlfixture.h"

namespace {

using simtest::XmlDoc;

class GlobalDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only event 1's two labels are in the table; the other events' records fall back to their
        // labels.
        simtest::FillTable(table, {{"gleFoodBinBuilt", "Food bin built"},
                                   {"gleFoodBinBuiltText", "The tribe can store food."}});
        SetStringTable(&table);
    }

    TStringTable table;
    GlobalData data;
};

TEST_F(GlobalDataTest, SetEventGivesARecordOnlyOnAChange) {
    // The record is filled only when the flag changes; the repeat call further down gets an empty
    // one.
    GEventRecord record = data.SetEvent(1, true);
    EXPECT_EQ(record.eventId, 1);
    EXPECT_EQ(record.name, str("Food bin built"));
    EXPECT_EQ(record.text, str("The tribe can store food."));
    EXPECT_EQ(record.flag, 1);
    EXPECT_TRUE(data.IsEventSet(1));

    record = data.SetEvent(1, true);
    EXPECT_EQ(record.eventId, 0);
    EXPECT_EQ(record.name, str(""));

    // An event without a row in the table shows its label.
    record = data.SetEvent(2, true);
    EXPECT_EQ(record.name, str("gleWaterTankBuilt"));
    EXPECT_EQ(record.text, str("gleWaterTankBuiltText"));
    // Ids without labels still have flags.
    record = data.SetEvent(0, true);
    EXPECT_EQ(record.name, str(""));
    EXPECT_TRUE(data.IsEventSet(0));

    // The ids run from 0 to 55. Anything outside that range is not stored and has no record.
    for (int id : {56, -1, 1000000}) {
        record = data.SetEvent(id, true);
        EXPECT_EQ(record.eventId, 0);
        EXPECT_FALSE(data.IsEventSet(id));
        EXPECT_EQ(data.GetEventRecord(id).eventId, 0);
    }
    EXPECT_EQ(data.GetEventRecord(1).name, str("Food bin built"));
    // Event 3 was never set here, so its record is empty.
    EXPECT_EQ(data.GetEventRecord(3).eventId, 0);
    data.SetEvent(1, false);
    EXPECT_FALSE(data.IsEventSet(1));
}

TEST_F(GlobalDataTest, EventLabels) {
    EXPECT_EQ(GlobalData::GetEventTitleLabel(26), str("gleArkPart1"));
    EXPECT_EQ(GlobalData::GetEventTitleLabel(38), str("gleTreasure4Found"));
    EXPECT_EQ(GlobalData::GetEventTextLabel(51), str("gleAllIdolsBuiltText"));
    int labelled = 0;
    // Counts the ids whose title label is not empty.
    for (int id = 0; id < GlobalData::kEventCount; ++id) {
        if (GlobalData::GetEventTitleLabel(id).Length() != 0) ++labelled;
    }
    EXPECT_EQ(labelled, 42);
}

TEST_F(GlobalDataTest, CheckedAccessors) {
    // Tutorial flags take ids 0..32 and seen-progress values take indices 0..19. Writes outside
    // these ranges are dropped, and reads there give false or 0.
    data.SetTutorialEventFlag(32, true);
    data.SetTutorialEventFlag(33, true);
    data.SetTutorialEventFlag(-1, true);
    EXPECT_TRUE(data.IsTutorialEventSet(32));
    EXPECT_FALSE(data.IsTutorialEventSet(33));
    EXPECT_FALSE(data.IsTutorialEventSet(-1));
    data.SetSeenProgressEvent(19, 4);
    data.SetSeenProgressEvent(20, 4);
    EXPECT_EQ(data.GetSeenProgressEvent(19), 4);
    EXPECT_EQ(data.GetSeenProgressEvent(20), 0);
    EXPECT_EQ(data.GetSeenProgressEvent(-5), 0);
}

TEST_F(GlobalDataTest, NicknamesComeOutOfAShuffledBag) {
    data.SetNames({"Ana", "Bo", "Cy", "Di", "Ed"});
    // Each round of five draws yields all five names, so a name is not drawn twice before the bag
    // empties.
    for (int round = 0; round < 3; ++round) {
        std::set<std::string> drawn;
        for (int i = 0; i < 5; ++i)
            drawn.insert(data.PickRandomName().c_str());
        EXPECT_EQ(drawn.size(), 5u) << round;
    }
    // A shorter list in the middle of a round: the bag starts over with only its names.
    data.PickRandomName();
    data.PickRandomName();
    // Two names into a round, the new list restarts the bag, so no name from the old list is
    // drawn.
    data.SetNames({"Fay", "Gus"});
    for (int round = 0; round < 3; ++round) {
        std::set<std::string> drawn;
        for (int i = 0; i < 2; ++i)
            drawn.insert(data.PickRandomName().c_str());
        EXPECT_EQ(drawn, (std::set<std::string>{"Fay", "Gus"})) << round;
    }
    data.SetNames({});
    // An empty list gives an empty name.
    EXPECT_EQ(data.PickRandomName(), str(""));
}

TEST_F(GlobalDataTest, Levels) {
    EXPECT_EQ(data.GetCurrentLevel(), 4);  // level events (0, 0, 0, 0, 0)
    const int events[] = {0, 1, 5, 35, 37};
    for (int i = 0; i < 5; ++i)
        data.levelEvents[i] = events[i];
    EXPECT_EQ(data.GetCurrentLevel(), 0);
    data.SetEvent(5, true);
    // Event 5 is listed at index 2, so setting it gives level 2. Setting 37, at index 4, then
    // gives 4.
    EXPECT_EQ(data.GetCurrentLevel(), 2);
    data.SetEvent(37, true);
    EXPECT_EQ(data.GetCurrentLevel(), 4);
    data.levelEvents[0] = 99;  // out of range: never set
    data.levelEvents[4] = -1;
    data.SetEvent(5, false);
    data.SetEvent(1, false);
    // Event 37 is no longer listed and no listed event is set, so the level is 0.
    EXPECT_EQ(data.GetCurrentLevel(), 0);
}

TEST_F(GlobalDataTest, TheWorldAnswersFromItsGlobalData) {
    GWorld world;
    // GWorld answers from its own GlobalData, with the same id range: 56 and -1 read false.
    EXPECT_FALSE(world.IsEventSet(5));
    world.GetGlobalData().SetEvent(5, true);
    EXPECT_TRUE(world.IsEventSet(5));
    EXPECT_FALSE(world.IsEventSet(56));
    EXPECT_FALSE(world.IsEventSet(-1));
}

TEST_F(GlobalDataTest, Piranhas) {
    EXPECT_EQ(data.CheckPiranhas(), 0);
    data.SetEvent(2, true);
    // With event 2 set, the first check sets event 16 and returns its id. Later calls return 0
    // because 16 is already set.
    EXPECT_EQ(data.CheckPiranhas(), 16);
    EXPECT_TRUE(data.IsEventSet(16));
    EXPECT_EQ(data.CheckPiranhas(), 0);
}

TEST_F(GlobalDataTest, ArkPartPoints) {
    // An empty list gives a zeroed point.
    EXPECT_EQ(data.GetArkPartPoint(0, 3).x, 0);
    data.arkParts[0] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    data.arkParts[2] = {{9, 9}};
    EXPECT_EQ(data.GetArkPartPoint(7, 0).x, 1);  // any other part reads list 0
    // Indices wrap over the list size: 5 in a list of four reads index 1, -1 reads the last point,
    // and INT_MIN, a multiple of 4, reads index 0.
    EXPECT_EQ(data.GetArkPartPoint(0, 5).x, 2);
    EXPECT_EQ(data.GetArkPartPoint(0, -1).x, 4);
    EXPECT_EQ(data.GetArkPartPoint(0, -2147483647 - 1).x, 1);
    EXPECT_EQ(data.GetArkPartPoint(2, 100).y, 9);
    EXPECT_EQ(data.GetArkPartPoint(1, 0).x, 0);
}

TEST_F(GlobalDataTest, HungerCoefficientsLieOnTheGrid) {
    data.hungerAddCoefMin = 0.53f;
    data.hungerAddCoefMax = 0.6f;
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        // The bounds 0.53 and 0.6 are 53 and 60 hundredths, so all eight grid values appear within
        // 400 draws.
        const float value = data.RandomHungerAddCoef();
        const int hundredths = SavedFloatToInt(value);
        EXPECT_GE(hundredths, 53);
        EXPECT_LE(hundredths, 60);
        EXPECT_EQ(value, SavedIntToFloat(hundredths));
        seen.insert(hundredths);
    }
    EXPECT_EQ(seen.size(), 8u);
    // Any generator draws the same way, and where TRandom::NextRange is defined it gives what
    // NextRange gives over the hundredths.
    const struct {
        float min, max;
    } bounds[] = {{0.5f, 0.5f}, {0.5f, 0.52f}, {0.53f, 1.2f}, {-0.07f, 0.03f}, {2.0f, 1.0f}};
    for (const auto& b : bounds) {
        TRandom drawing, reference;
        for (int i = 0; i < 20; ++i) {
            const float value = GlobalData::DrawHundredths(drawing, b.min, b.max);
            const int expected =
                reference.NextRange(SavedFloatToInt(b.min), SavedFloatToInt(b.max));
            EXPECT_EQ(value, SavedIntToFloat(expected)) << b.min << ".." << b.max;
        }
    }
    // Bounds that saturate: no overflow, still between them.
    data.hungerAddCoefMin = -1e30f;
    data.hungerAddCoefMax = 1e30f;
    for (int i = 0; i < 50; ++i) {
        const float value = data.RandomHungerAddCoef();
        // The bounds saturate to the int range of hundredths, ±21474836.48.
        EXPECT_GE(value, -21474836.48f);
        EXPECT_LE(value, 21474836.47f);
    }
}

TEST_F(GlobalDataTest, PointsOfInterest) {
    data.pointsOfInterest["Beach"] = {10, 20, "poi_beach", 1, 2};
    EXPECT_EQ(data.GetPointOfInterest("Beach").y, 20);
    // An unknown name gives a point with every field zero or empty.
    const GPointOfInterest none = data.GetPointOfInterest("Nowhere");
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.text, str(""));
    EXPECT_EQ(none.stopEvent, 0);
}

TEST_F(GlobalDataTest, SavedFormRoundTripsInOrder) {
    data.SetEvent(3, true);
    data.SetEvent(55, true);
    data.SetTutorialEventFlag(0, true);
    data.currentTutorialEvent = 7;
    data.SetSeenProgressEvent(4, 12);
    data.maxAchievementsNum = 20;
    data.totalHoursPlayed = 100;
    data.realHoursPlayedFrozen = 3;
    data.bFreezeTimeShownInStats = true;
    data.devolutionsNum = 2;
    data.previousTreasureMapOpenPartsNum = 5;
    data.stillShowTreasureMapButtonBlinking = true;
    data.speedCoef = 2.0f;
    TXmlNode first("GlobalData");
    // Save writes these children and the attributes below in a fixed order, and the comparisons
    // depend on that order.
    data.Save(&first);

    std::vector<std::string> children;
    for (TXmlNode* child : first.GetChildren())
        children.push_back(child->GetName().c_str());
    EXPECT_EQ(children, (std::vector<std::string>{"GlobalEvents", "TutorialEvents",
                                                  "SeenProgressEvents", "iSpeedCoef"}));
    std::vector<std::string> attributes;
    str name, value;
    first.ResetAttributes();
    while (first.GetNextAttribute(name, value))
        attributes.push_back(name.c_str());
    EXPECT_EQ(attributes,
              (std::vector<std::string>{
                  "MaxAchievementsNum", "AchievementsNum", "StatMaxPopulation", "TotalHoursPlayed",
                  "RealHoursPlayed", "TotalHoursPlayedFrozen", "RealHoursPlayedFrozen",
                  "bFreezeTimeShownInStats", "TribeMembersCreated", "GiraffesNum", "ElephantsNum",
                  "ZebrasNum", "LionsNum", "GorillasNum", "DevolutionsNum",
                  "PreviousTreasureMapOpenPartsNum", "StillShowTreasureMapButtonBlinking"}));
    // Each list is written in full, 56, 33 and 20 entries, whether or not an entry is set.
    EXPECT_EQ(first.FindChild("GlobalEvents")->GetChildren().size(), 56u);
    EXPECT_EQ(first.FindChild("TutorialEvents")->GetChildren().size(), 33u);
    EXPECT_EQ(first.FindChild("SeenProgressEvents")->GetChildren().size(), 20u);

    GlobalData loaded;
    loaded.Load(&first);
    TXmlNode second("GlobalData");
    loaded.Save(&second);
    // Loading the first save and saving again gives the same text.
    EXPECT_EQ(second.ToString(), first.ToString());
    EXPECT_TRUE(loaded.IsEventSet(55));
    // With bFreezeTimeShownInStats set, both getters return the frozen fields.
    // TotalHoursPlayedFrozen was never set, so it gives 0, and RealHoursPlayedFrozen gives 3.
    EXPECT_EQ(loaded.GetTotalHoursPlayed(), 0);  // frozen
    EXPECT_EQ(loaded.GetRealHoursPlayed(), 3);
}

TEST_F(GlobalDataTest, LoadingDamagedOrOldSaves) {
    std::string events = "<GlobalData><GlobalEvents>";
    for (int i = 0; i < 57; ++i)
        events += "<Event v=\"1\"/>";
    events += "</GlobalEvents><TutorialEvents><X v=\"2\"/><Y v=\"1\"/></TutorialEvents>";
    events += "<SeenProgressEvents><A v=\"99999999999\"/></SeenProgressEvents></GlobalData>";
    XmlDoc doc(events.c_str());
    // The 57th event entry has no slot and is ignored. Tutorial entries are read by position: X's
    // v="2" does not set flag 0, while Y's v="1" sets flag 1. The progress value above the int
    // range saturates to INT_MAX.
    data.Load(doc.Top());
    EXPECT_TRUE(data.IsEventSet(55));
    EXPECT_FALSE(data.IsTutorialEventSet(0));  // "v" 2 is not set
    EXPECT_TRUE(data.IsTutorialEventSet(1));
    EXPECT_EQ(data.GetSeenProgressEvent(0), 2147483647);
    EXPECT_EQ(data.speedCoef, 1.0f);  // no "iSpeedCoef"

    XmlDoc big(R"(<GlobalData><iSpeedCoef iSpeedCoef="2147483647"/></GlobalData>)");
    // An iSpeedCoef of INT_MAX survives two save and load rounds as the same text.
    data.Load(big.Top());
    TXmlNode saved("GlobalData");
    data.Save(&saved);
    EXPECT_EQ(saved.FindChild("iSpeedCoef")->GetAttribute("iSpeedCoef"), str("2147483647"));
    GlobalData again;
    again.Load(&saved);
    TXmlNode savedAgain("GlobalData");
    again.Save(&savedAgain);
    EXPECT_EQ(savedAgain.FindChild("iSpeedCoef")->GetAttribute("iSpeedCoef"), str("2147483647"));
}

// Every flag and value a save leaves out reads as 0: nothing of the game played before the load
// (its events, tutorial, seen progress, statistics) carries over into the loaded one.
TEST_F(GlobalDataTest, ALoadKeepsNothingOfTheGamePlayedBefore) {
    // One save has no lists, and the other has a single unset entry in each list.
    const char* const kSaves[] = {
        "<GlobalData/>",
        "<GlobalData><GlobalEvents><Event v=\"0\"/></GlobalEvents>"
        "<TutorialEvents><Event v=\"0\"/></TutorialEvents>"
        "<SeenProgressEvents><Event v=\"0\"/></SeenProgressEvents></GlobalData>",
    };
    for (const char* save : kSaves) {
        SCOPED_TRACE(save);
        for (int id : {0, 3, 55})
            data.SetEvent(id, true);
        for (int id : {0, 32})
            data.SetTutorialEventFlag(id, true);
        data.currentTutorialEvent = 7;
        data.SetSeenProgressEvent(0, 4);
        data.SetSeenProgressEvent(19, 5);
        data.achievementsNum = 9;
        data.previousTreasureMapOpenPartsNum = 3;

        XmlDoc doc(save);
        data.Load(doc.Top());
        for (int id = 0; id < 56; ++id)
            EXPECT_FALSE(data.IsEventSet(id)) << id;
        for (int id = 0; id < 33; ++id)
            EXPECT_FALSE(data.IsTutorialEventSet(id)) << id;
        EXPECT_EQ(data.currentTutorialEvent, 0);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(data.GetSeenProgressEvent(i), 0) << i;
        EXPECT_EQ(data.achievementsNum, 0);
        EXPECT_EQ(data.previousTreasureMapOpenPartsNum, 0);
    }
}

TEST(LocalTextTest, FormatParamsAndLookups) {
    const struct {
        const char* text;
        bool append;
        const char* result;
    } rows[] = {
        {"Give $PARAM1$ to $PARAM2$, $PARAM1$!", false, "Give a to b, a!"},
        {"Only $PARAM2$", true, "Only $PARAM2$ a"},
        {"Plain", true, "Plain a"},
        {"Plain", false, "Plain"},
        {"", true, " a"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(FormatParams(row.text, row.append, "a", "b"), str(row.result)) << row.text;
    }
    // With no table set, the label itself comes back.
    EXPECT_EQ(GetLocalizedText("anything"), str("anything"));  // no table
    TStringTable table;
    simtest::FillTable(table, {{"hello", "Hi"}});
    SetStringTable(&table);
    EXPECT_EQ(GetLocalizedText("hello"), str("Hi"));
    EXPECT_EQ(GetLocalizedText("missing_label"), str("missing_label"));
    SetStringTable(nullptr);
}

// An empty text is no label: it comes back empty without a lookup, so nothing is logged (a
// creature row without a task asked for it many times a second).
TEST(LocalTextTest, EmptyTextIsNotLookedUp) {
    testing_support::LogCapture log;
    TStringTable table;
    simtest::FillTable(table, {{"hello", "Hi"}});
    SetStringTable(&table);
    // The empty text logs nothing; only the absent label produces the one message.
    EXPECT_EQ(GetLocalizedText(""), str(""));
    EXPECT_EQ(GetLocalizedText("absent"), str("absent"));
    SetStringTable(nullptr);
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("'absent'"), std::string::npos);
}

}  // namespace
