/*
 * Runs XML documents through GameParams::Load into a GlobalData and checks which fields it sets,
 * keeps at their defaults, reads as zero or resets. Most tests go through the fixture's Load,
 * which passes the Top nodes of two XmlDoc documents and a shared GNameRegistry. Several tests
 * load the same GlobalData more than once, so their checks cover what a later load keeps or clears
 * from an earlier one. The cases cover defaults, sections read only for the keys they hold,
 * mini-game point ranges and their cap, ark parts and points of interest, AI override tables,
 * hints and names, and the reset of run-time state.
 */
#include "simulation/params/gameparams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/params/globaldata.h"
#include "simulation/nameregistry.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "xmlfixture.h"

namespace {

using simtest::XmlDoc;

// One registry and one GlobalData live for the whole test, so every Load in it writes over what
// the previous Load left.
class GameParamsTest : public ::testing::Test {
protected:
    // The default names list has one entry, so tests that care only about the main file still pass
    // a names root. A null names root stops the whole load (see NothingIsReadWithoutRootOrNames).
    void Load(const char* mainXml, const char* namesXml = "<Names><Name Value=\"Ana\"/></Names>") {
        // Both documents are destroyed when this returns; the checks that follow read only data.
        XmlDoc main(mainXml), names(namesXml);
        GameParams::Load(data, main.Top(), names.Top(), registry);
    }

    GNameRegistry registry;
    GlobalData data;
};

// "<Game/>" has no sections, so every value checked here is what GlobalData holds after a load
// that finds nothing, e.g. autosavePeriod -1 and speed multipliers 0.5, 1 and 2.
TEST_F(GameParamsTest, WithoutEventTresholdsTheDefaultsStay) {
    Load("<Game/>");
    EXPECT_EQ(data.autosavePeriod, -1);
    EXPECT_EQ(data.piranhasAppearTime, 100);
    EXPECT_EQ(data.piranhasAppearAfter, 10);
    EXPECT_EQ(data.secretMapMaxTime, 10);
    EXPECT_EQ(data.hiddenObjectHideTime, 10000);
    EXPECT_EQ(data.speedMults[0], 0.5f);
    EXPECT_EQ(data.speedMults[1], 1.0f);
    EXPECT_EQ(data.speedMults[2], 2.0f);
    EXPECT_EQ(data.maxPopulation, 70);
    EXPECT_EQ(data.defaultTask, 10);
    EXPECT_EQ(data.tomahawkProb, 50);
    EXPECT_EQ(data.additionDelay, 5);
    EXPECT_EQ(data.blinkDelayTopLeftIcon, 30);
    EXPECT_EQ(data.blinkDelayBlinkingProgressBars, 300);
    EXPECT_EQ(data.mouseWheelScrollSpeed, 30);
    EXPECT_EQ(data.speedCoef, 1.0f);
    EXPECT_EQ(data.probMax, 100.0f);
}

TEST_F(GameParamsTest, EventTresholdsReadAbsentKeysAsZeroButAutosave) {
    // Once EventTresholds is present, keys it omits become 0: piranhasAppearTime goes from 100 to
    // 0 and SpeedMultSlow from 0.5 to 0. autosavePeriod keeps -1 and the middle multiplier keeps
    // 1. SpeedMultFast="3" sets speedMults[2].
    Load("<Game><EventTresholds SpeedMultFast=\"3\" HiddenObjectMaxTime=\"70000\"/></Game>");
    EXPECT_EQ(data.piranhasAppearTime, 0);
    EXPECT_EQ(data.secretMapHideTime, 0);
    EXPECT_EQ(data.autosavePeriod, -1);
    EXPECT_EQ(data.speedMults[0], 0.0f);
    EXPECT_EQ(data.speedMults[1], 1.0f);
    EXPECT_EQ(data.speedMults[2], 3.0f);
    // 70000 does not fit, so 4464 is stored.
    EXPECT_EQ(data.hiddenObjectMaxTime, 70000 - 65536);  // the low 16 bits
    // A given AutosavePeriod is read; only its absence leaves -1.
    Load("<Game><EventTresholds AutosavePeriod=\"300\" SpeedMultSlow=\"0.25\"/></Game>");
    EXPECT_EQ(data.autosavePeriod, 300);
    EXPECT_EQ(data.speedMults[0], 0.25f);
}

TEST_F(GameParamsTest, PresentOnlyKeys) {
    // These sections overwrite only the keys they hold. The empty OldAge leaves oldAge at 80, and
    // the absent CycleLength and HungerAddCoefMax keep 100 and 1.
    Load(R"(<Game><Population Max="45" OldAge=""/><Duration YearLength="600"/>
         <Health NeedFood="4" NeedWater="6" NeedWaterEasy="2" HungerAddCoefMin="0.53"/>
         <AI WeightAddition="8"/></Game>)");
    EXPECT_EQ(data.maxPopulation, 45);
    EXPECT_EQ(data.oldAge, 80);
    EXPECT_EQ(data.breedFoodCoef, 1.0f);
    EXPECT_EQ(data.yearLength, 600);
    EXPECT_EQ(data.cycleLength, 100);
    // With NeedFoodEasy absent, needFoodEasy takes NeedFood's 4. The given NeedWaterEasy="2" is
    // used as is, not NeedWater's 6.
    EXPECT_EQ(data.needFoodEasy, 4);
    EXPECT_EQ(data.needWaterEasy, 2);
    EXPECT_EQ(data.hungerAddCoefMin, 0.53f);
    EXPECT_EQ(data.hungerAddCoefMax, 1.0f);
    EXPECT_EQ(data.weightAddition, 8);
    EXPECT_EQ(data.overrideProbPercents, 90);
}

// Periods 0 and -3 both read as 1, while 12 stays. DistanceToDefend 0 or absent takes
// DistanceToRun, which gives 420 and 100. AdditionDelay 0 or absent keeps 5. An absent
// TomahawkProb reads 0, not the default 50.
TEST_F(GameParamsTest, MonsterRules) {
    const struct {
        const char* monsters;
        int period, distanceToDefend, additionDelay, tomahawkProb;
    } rows[] = {
        {R"(Period="0" DistanceToRun="420" DistanceToDefend="0" AdditionDelay="0")", 1, 420, 5, 0},
        {R"(Period="-3" DistanceToRun="200" DistanceToDefend="300" AdditionDelay="9"
            TomahawkProb="70")",
         1, 300, 9, 70},
        {R"(Period="12" DistanceToRun="100")", 12, 100, 5, 0},
    };
    for (const auto& row : rows) {
        // A fresh GlobalData per row, so no row sees values left by the one before.
        GlobalData fresh;
        XmlDoc main((std::string("<Game><World><Monsters ") + row.monsters +
                     " Level2Event=\"1\"/></World></Game>")
                        .c_str());
        // An empty Names element is still a names root, so the load goes ahead.
        XmlDoc names("<Names/>");
        GameParams::Load(fresh, main.Top(), names.Top(), registry);
        EXPECT_EQ(fresh.monstersPeriod, row.period) << row.monsters;
        EXPECT_EQ(fresh.distanceToDefend, row.distanceToDefend) << row.monsters;
        EXPECT_EQ(fresh.additionDelay, row.additionDelay) << row.monsters;
        EXPECT_EQ(fresh.tomahawkProb, row.tomahawkProb) << row.monsters;
        // Level2Event fills levelEvents[1], one below the number in the key.
        EXPECT_EQ(fresh.levelEvents[1], 1);
    }
    // "World" without "Monsters" keeps the defaults.
    Load("<Game><World/></Game>");
    // Both are the defaults, since no Monsters element was read.
    EXPECT_EQ(data.tomahawkVulnerability, 100);
    EXPECT_EQ(data.monstersPeriod, 0);
}

TEST_F(GameParamsTest, MiniGamePoints) {
    // R adds the grid x..x2 by y..y2 with x in the outer loop, so 1..2 by 5..6 gives (1,5), (1,6),
    // (2,5), (2,6). P adds one point. Reversed (x above x2) and Flat (y above y2) add nothing,
    // although Flat's x2 is INT_MAX. That makes five points.
    Load(R"(<Game><MiniGamePoints><R x="1" x2="2" y="5" y2="6"/><P x="9" y="8"/>
         <Reversed x="3" x2="2" y="0" y2="0"/><Flat x="0" x2="2147483647" y="1" y2="0"/>
         </MiniGamePoints></Game>)");
    ASSERT_EQ(data.miniGamePoints.size(), 5u);
    const int expected[][2] = {{1, 5}, {1, 6}, {2, 5}, {2, 6}, {9, 8}};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(data.miniGamePoints[i].x, expected[i][0]);
        EXPECT_EQ(data.miniGamePoints[i].y, expected[i][1]);
    }
}

TEST_F(GameParamsTest, MiniGameRangesStopAtTheCap) {
    testing_support::LogCapture log;
    // The range spans 48 columns of 2^31 rows. Only the first column fills up to
    // kMaxMiniGamePoints, one message is logged, and the P after it is dropped.
    Load(R"(<Game><MiniGamePoints><R x="2147483600" x2="2147483647" y="0" y2="2147483647"/>
         <P x="1" y="1"/></MiniGamePoints></Game>)");
    EXPECT_EQ(data.miniGamePoints.size(), static_cast<size_t>(GameParams::kMaxMiniGamePoints));
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(data.miniGamePoints.back().x, 2147483600);
    EXPECT_EQ(data.miniGamePoints.back().y, GameParams::kMaxMiniGamePoints - 1);
    // Reached inside the second column of a range, after a point of its own.
    Load(R"(<Game><MiniGamePoints><P x="7" y="7"/><R x="0" x2="1" y="10" y2="40009"/>
         </MiniGamePoints></Game>)");
    // The P is index 0. Column x 0, y 10..40009, fills indices 1..40000. Index 40001 starts column
    // x 1 at y 10, and the last index, kMaxMiniGamePoints-1, lies 40001 rows below that.
    ASSERT_EQ(data.miniGamePoints.size(), static_cast<size_t>(GameParams::kMaxMiniGamePoints));
    EXPECT_EQ(data.miniGamePoints[1].x, 0);
    EXPECT_EQ(data.miniGamePoints[1].y, 10);
    EXPECT_EQ(data.miniGamePoints[40001].x, 1);
    EXPECT_EQ(data.miniGamePoints[40001].y, 10);
    EXPECT_EQ(data.miniGamePoints.back().x, 1);
    EXPECT_EQ(data.miniGamePoints.back().y, 10 + GameParams::kMaxMiniGamePoints - 1 - 40001);
}

TEST_F(GameParamsTest, ArkAndPointsOfInterest) {
    const char* main = R"(<Game><Ark MonkeyNeed="3" AlphaAddPerSecond="0">
        <Part1><P x="1" y="2"/><P x="3" y="4"/></Part1><Part4><P x="7" y="8"/></Part4></Ark>
        <POI><Beach x="10" y="20" TextID="poi_beach" StartEvent="2"/></POI></Game>)";
    Load(main);
    EXPECT_EQ(data.monkeyNeed, 3);
    // An AlphaAddPerSecond of 0 is not taken and 0.1 stays. The loop at the end shows -1 and
    // non-numeric text do the same.
    EXPECT_FLOAT_EQ(data.alphaAddPerSecond, 0.1f);
    ASSERT_EQ(data.arkParts[0].size(), 2u);
    EXPECT_EQ(data.arkParts[3][0].x, 7);
    EXPECT_EQ(data.GetPointOfInterest("Beach").text, str("poi_beach"));
    EXPECT_EQ(data.GetPointOfInterest("Beach").startEvent, 2);
    // A second load of the same file: the same parts (not appended again), the same POI.
    std::vector<int> before;
    // Indices -3..5 pass both ends of the two-point list, so the comparison also covers wrapped
    // reads.
    for (int i = -3; i < 6; ++i)
        before.push_back(data.GetArkPartPoint(0, i).x);
    Load(main);
    std::vector<int> after;
    for (int i = -3; i < 6; ++i)
        after.push_back(data.GetArkPartPoint(0, i).x);
    EXPECT_EQ(before, after);
    EXPECT_EQ(data.arkParts[0].size(), 2u);
    EXPECT_EQ(data.arkParts[3].size(), 1u);
    EXPECT_EQ(data.pointsOfInterest.size(), 1u);
    // Another file's parts replace these, those it leaves out too.
    Load(R"(<Game><Ark><Part2><P x="5" y="6"/></Part2></Ark></Game>)");
    EXPECT_TRUE(data.arkParts[0].empty());
    ASSERT_EQ(data.arkParts[1].size(), 1u);
    EXPECT_EQ(data.GetArkPartPoint(1, 7).x, 5);
    EXPECT_TRUE(data.arkParts[3].empty());
    // Puts the main file's parts and POI back before the POI cases below.
    Load(main);
    // A later point of the same name replaces the earlier; other points stay.
    Load(R"(<Game><POI><Beach x="1" y="2"/><Cave x="5"/><Beach x="30" TextID="later"/></POI>
         </Game>)");
    // Beach appears twice but counts once; Cave makes the second entry.
    EXPECT_EQ(data.pointsOfInterest.size(), 2u);
    EXPECT_EQ(data.GetPointOfInterest("Beach").x, 30);
    EXPECT_EQ(data.GetPointOfInterest("Beach").text, str("later"));
    EXPECT_EQ(data.GetPointOfInterest("Cave").x, 5);

    // Only 0.25 is taken; -1 and "abc" leave 0.1.
    for (const char* alpha : {"-1", "abc", "0.25"}) {
        Load((std::string("<Game><Ark AlphaAddPerSecond=\"") + alpha + "\"/></Game>").c_str());
        EXPECT_FLOAT_EQ(data.alphaAddPerSecond, std::string(alpha) == "0.25" ? 0.25f : 0.1f);
    }
}

TEST_F(GameParamsTest, AiOverrides) {
    // Only A yields an entry, under key 2. B's Action and C, which has none, add nothing. Of A's
    // children, walk is dropped, leaving build at key 4 and GatherWater at key 3 with its 70000
    // cut to 4464.
    Load(R"(<Game><AI><A Action="Forage"><build Weight="4"/><walk Weight="9"/>
         <GatherWater Weight="70000"/></A><B Action="walk"><build Weight="1"/></B>
         <C><build Weight="1"/></C></AI></Game>)");
    ASSERT_EQ(data.aiOverrides.size(), 1u);
    const auto& forage = data.aiOverrides.at(2);
    ASSERT_EQ(forage.size(), 2u);
    EXPECT_EQ(forage.at(4), 4);
    EXPECT_EQ(forage.at(3), 70000 - 65536);
    // The table starts afresh with every load.
    Load("<Game/>");
    EXPECT_TRUE(data.aiOverrides.empty());
}

TEST_F(GameParamsTest, InterfaceValues) {
    // BlinkDelays is present without iBlinkDelayBlinkingProgressBars, so that value reads 0. The
    // bare second load restores 300, 30 and 1.
    Load(R"(<Game><BlinkDelays iBlinkDelayTopLeftIcon="5"/><MouseWheelScrollSpeed
         iMouseWheelScrollSpeed="12"/><iSpeedCoef iSpeedCoef="3"/></Game>)");
    EXPECT_EQ(data.blinkDelayTopLeftIcon, 5);
    EXPECT_EQ(data.blinkDelayBlinkingProgressBars, 0);
    EXPECT_EQ(data.mouseWheelScrollSpeed, 12);
    EXPECT_EQ(data.speedCoef, 3.0f);
    Load("<Game/>");
    EXPECT_EQ(data.blinkDelayBlinkingProgressBars, 300);
    EXPECT_EQ(data.mouseWheelScrollSpeed, 30);
    EXPECT_EQ(data.speedCoef, 1.0f);
}

TEST_F(GameParamsTest, HintsAndNames) {
    // The hint without events is kept. Every child of Names counts as a name, the Value-less X
    // included, so there are three.
    Load(R"(<Game><Hints><H StartEvent="1" StopEvent="2" ID="hint_a"/><H ID="hint_b"/></Hints>
         </Game>)",
         R"(<Names><N Value="Ana"/><N Value="Bo"/><X/></Names>)");
    ASSERT_EQ(data.hints.size(), 2u);
    EXPECT_EQ(data.hints[0].id, str("hint_a"));
    EXPECT_EQ(data.hints[0].stopEvent, 2);
    EXPECT_EQ(data.GetNames().size(), 3u);
    // A load without Hints empties the list, and the default names file brings the count back to
    // one.
    Load("<Game/>");
    EXPECT_TRUE(data.hints.empty());
    EXPECT_EQ(data.GetNames().size(), 1u);
}

TEST_F(GameParamsTest, TheRunTimePartIsReset) {
    data.SetEvent(5, true);
    data.SetTutorialEventFlag(3, true);
    // The step a game left on screen: the next game's tutorial starts from none.
    data.currentTutorialEvent = 6;
    data.SetSeenProgressEvent(2, 9);
    data.lionsNum = 4;
    data.totalHoursPlayed = 12;
    data.stillShowTreasureMapButtonBlinking = true;
    data.bFreezeTimeShownInStats = true;
    // A load of a file without sections still clears every flag, counter and tutorial step set
    // above.
    Load("<Game/>");
    EXPECT_FALSE(data.IsEventSet(5));
    EXPECT_FALSE(data.IsTutorialEventSet(3));
    EXPECT_EQ(data.currentTutorialEvent, 0);
    EXPECT_EQ(data.GetSeenProgressEvent(2), 0);
    EXPECT_EQ(data.lionsNum, 0);
    EXPECT_EQ(data.totalHoursPlayed, 0);
    EXPECT_FALSE(data.stillShowTreasureMapButtonBlinking);
    EXPECT_FALSE(data.bFreezeTimeShownInStats);
}

TEST_F(GameParamsTest, NothingIsReadWithoutRootOrNames) {
    // With either root null nothing is read, so maxPopulation keeps its default 70 despite
    // Max="3".
    XmlDoc main("<Game><Population Max=\"3\"/></Game>"), names("<Names/>");
    GameParams::Load(data, main.Top(), nullptr, registry);
    GameParams::Load(data, nullptr, names.Top(), registry);
    EXPECT_EQ(data.maxPopulation, 70);
}

}  // namespace
