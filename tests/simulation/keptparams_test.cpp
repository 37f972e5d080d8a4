// GameParams::KeptLoad against GameParams::Load: the same documents, the same changes made to the
// data between loads, and the same results (the tuning values, the nickname pool in its order,
// the interface's values, the run-time part and the log lines), whether the kept load read the
// documents or gave what it kept.
#include "simulation/params/gameparams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "simulation/nameregistry.h"
#include "simulation/params/globaldata.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "xmlfixture.h"

namespace {

using simtest::XmlDoc;

// Leaves out Population, Duration and most of Health, so that those keep what the data held;
// gives the rest, the AI and points of interest (which merge by name) among them.
const char* const kKeptMain = R"(<Game>
    <EventTresholds AutosavePeriod="300" SpeedMultSlow="0.25" SpeedMultFast="4"/>
    <AI WeightAddition="7"><A Action="Build"><Eat Weight="3"/></A></AI>
    <Health NeedFood="4" HungerAddCoefMin="0.53"/>
    <POI><Beach x="1" y="2" TextID="poi_beach"/></POI>
    <Hints><H ID="hint_a" StartEvent="1"/></Hints>
    <MiniGamePoints><R x="1" x2="2" y="5" y2="6"/></MiniGamePoints>
    <Ark MonkeyNeed="3"><Part2><P x="5" y="6"/></Part2></Ark>
    <World><Monsters MaxCount="4" DistanceToRun="9"/></World>
    <iSpeedCoef iSpeedCoef="3"/>
</Game>)";
const char* const kKeptNames = R"(<Names><N Value="Ana"/><N Value="Bo"/><N Value="Cy"/></Names>)";

void ExpectSameLoad(GlobalData& kept, GlobalData& read) {
    EXPECT_TRUE(static_cast<const GameTuning&>(kept) == static_cast<const GameTuning&>(read));
    EXPECT_EQ(kept.GetNames(), read.GetNames());
    EXPECT_EQ(kept.speedCoef, read.speedCoef);
    EXPECT_EQ(kept.blinkDelayTopLeftIcon, read.blinkDelayTopLeftIcon);
    EXPECT_EQ(kept.mouseWheelScrollSpeed, read.mouseWheelScrollSpeed);
    EXPECT_EQ(kept.bFreezeTimeShownInStats, read.bFreezeTimeShownInStats);
    EXPECT_EQ(kept.IsEventSet(5), read.IsEventSet(5));
    EXPECT_EQ(kept.currentTutorialEvent, read.currentTutorialEvent);
    // The bag of names starts over in the file's order: both draw the same names.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(kept.PickRandomName(), read.PickRandomName());
}

// What a game does to its data between two new games.
using KeptChange = std::function<void(GlobalData&)>;

struct KeptCase {
    const char* what;
    KeptChange change;
    // The second load may give what was kept.
    bool kept;
};

TEST(KeptParamsTest, AKeptLoadGivesWhatAReadingGives) {
    const KeptCase cases[] = {
        {"nothing changed", [](GlobalData&) {}, true},
        {"names drawn, a game played",
         [](GlobalData& data) {
             data.PickRandomName();
             data.PickRandomName();
             data.SetEvent(5, true);
             data.currentTutorialEvent = 6;
             data.bFreezeTimeShownInStats = true;
             data.speedCoef = 1.0f;
         },
         true},
        {"a value the file leaves out", [](GlobalData& data) { data.maxPopulation = 12; }, false},
        {"a value the file gives", [](GlobalData& data) { data.needFood = 40; }, false},
        {"a value copied from another", [](GlobalData& data) { data.needFoodEasy = 1; }, false},
        {"a point of interest of another name",
         [](GlobalData& data) {
             data.pointsOfInterest["Cave"] = {3, 4, "poi_cave", 0, 0};
         },
         false},
        {"a list emptied", [](GlobalData& data) { data.arkParts[1].clear(); }, false},
        {"an override added", [](GlobalData& data) { data.aiOverrides[1][2] = 3; }, false},
    };
    for (const KeptCase& c : cases) {
        SCOPED_TRACE(c.what);
        XmlDoc main(kKeptMain), names(kKeptNames);
        GNameRegistry registry;
        GlobalData read, kept;
        GameParams::KeptLoad loader;
        for (int load = 0; load < 3; ++load) {
            GameParams::Load(read, main.Top(), names.Top(), registry);
            loader.Load(kept, main.Top(), names.Top(), registry, load > 0);
            EXPECT_EQ(loader.LastLoadWasKept(), load > 0 && (c.kept || load == 2)) << load;
            ExpectSameLoad(kept, read);
            if (load == 0) {
                c.change(read);
                c.change(kept);
            }
        }
    }
}

TEST(KeptParamsTest, OnlyTheSameDocumentsAndRegistryAreKept) {
    XmlDoc main(kKeptMain), other(kKeptMain), names(kKeptNames);
    GNameRegistry registry, another;
    GlobalData data;
    GameParams::KeptLoad loader;
    loader.Load(data, main.Top(), names.Top(), registry, true);
    EXPECT_FALSE(loader.LastLoadWasKept());
    loader.Load(data, main.Top(), names.Top(), registry, false);
    EXPECT_FALSE(loader.LastLoadWasKept());
    loader.Load(data, other.Top(), names.Top(), registry, true);
    EXPECT_FALSE(loader.LastLoadWasKept());
    loader.Load(data, other.Top(), names.Top(), another, true);
    EXPECT_FALSE(loader.LastLoadWasKept());
    loader.Load(data, other.Top(), names.Top(), another, true);
    EXPECT_TRUE(loader.LastLoadWasKept());
    loader.Forget();
    loader.Load(data, other.Top(), names.Top(), another, true);
    EXPECT_FALSE(loader.LastLoadWasKept());
    // Nothing is read without either document, and what was kept stays.
    data.maxPopulation = 3;
    loader.Load(data, nullptr, names.Top(), another, true);
    loader.Load(data, other.Top(), nullptr, another, true);
    EXPECT_EQ(data.maxPopulation, 3);
    data.maxPopulation = 70;
    loader.Load(data, other.Top(), names.Top(), another, true);
    EXPECT_TRUE(loader.LastLoadWasKept());
}

// A value that is not the same as itself (a NaN read from the file) never matches what was kept:
// every load reads, and gives what a reading gives.
TEST(KeptParamsTest, AFileThatGivesNaNIsReadEveryTime) {
    XmlDoc main("<Game><EventTresholds SpeedMultSlow=\"nan\"/></Game>"), names(kKeptNames);
    GNameRegistry registry;
    GlobalData data;
    GameParams::KeptLoad loader;
    for (int load = 0; load < 2; ++load) {
        loader.Load(data, main.Top(), names.Top(), registry, true);
        EXPECT_FALSE(loader.LastLoadWasKept());
        EXPECT_TRUE(std::isnan(data.speedMults[0]));
    }
}

TEST(KeptParamsTest, TheCapsLogLineComesAtEveryLoad) {
    XmlDoc main(R"(<Game><MiniGamePoints><R x="0" x2="2147483647" y="0" y2="2"/>
                   </MiniGamePoints></Game>)"),
        names(kKeptNames);
    GNameRegistry registry;
    GlobalData data;
    GameParams::KeptLoad loader;
    for (int load = 0; load < 2; ++load) {
        testing_support::LogCapture log;
        loader.Load(data, main.Top(), names.Top(), registry, true);
        EXPECT_EQ(loader.LastLoadWasKept(), load == 1);
        EXPECT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(data.miniGamePoints.size(), static_cast<size_t>(GameParams::kMaxMiniGamePoints));
    }
}

}  // namespace
