// The object factories, the view makers and clearing the world, on small worlds made by the test.
#include <gtest/gtest.h>

#include <set>

#include "foundation/random.h"
#include "gv/gvobject.h"
#include "gv/keys/flagmasktext.h"
#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldlocation.h"
#include "../testobjects.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

using FactoryTest = SmallWorld;

TEST_F(FactoryTest, ACreatureIsACopyOfItsDefinitionWithTheWorldsFields) {
    GCreatureData& puff = DefineCreature("BasicPuff");
    // A pool of one name, so the nickname can only be that one.
    world.GetGlobalData().SetNames({"Abbet"});
    world.GetGlobalData().overrideProbPercents = 70;
    DefineLocation("Food Bin");
    world.BindLocations();  // no water tank
    world.GetPlay().currentTime = 1234;

    // The factory copies the definition and fills in the world's name, current time, random source
    // and override percent.
    GCreature* creature = MakeCreature("BasicPuff");
    ASSERT_NE(creature, nullptr);
    EXPECT_NE(creature->GetCreatureData(), &puff);
    creature->GetCreatureData()->level = 4;
    EXPECT_EQ(puff.level, 0);  // the definition is untouched
    EXPECT_EQ(creature->GetNickName(), str("Abbet"));
    EXPECT_EQ(creature->GetBirthDate(), 1234);
    EXPECT_EQ(creature->GetWorld(), &world);
    EXPECT_EQ(creature->GetRandom(), &world.GetRandom());
    EXPECT_EQ(creature->GetOverrideProb(), 70);
    EXPECT_EQ(creature->GetPlace(GCreature::kFoodPlace), nullptr);  // the bin is not in the world
    EXPECT_EQ(creature->GetPlace(GCreature::kWaterPlace), nullptr);
    // Adding a creature marks the creature list changed; a new location does not.
    EXPECT_TRUE(world.GetPlay().creaturesChanged);
    // It starts to wander through StartTask.
    ASSERT_EQ(starters.calls.size(), 1u);
    EXPECT_EQ(starters.calls[0].kind, kTaskFlakeOut);
    EXPECT_EQ(starters.calls[0].subject, creature);
    EXPECT_TRUE(starters.calls[0].dispatched);
}

TEST_F(FactoryTest, ACreatureKnowsTheFoodBinAndTheWaterTankOfTheWorld) {
    DefineCreature("BasicPuff");
    DefineLocation("Pre_foodbin");
    DefineLocation("Water Tank");
    GLocation* bin = MakeLocation("Pre_foodbin");
    GLocation* tank = MakeLocation("Water Tank");
    // Binding after both places exist lets a creature made afterwards find them. A Pre_foodbin
    // serves as the food bin.
    world.BindLocations();
    GCreature* creature = MakeCreature("BasicPuff");
    EXPECT_EQ(creature->GetPlace(GCreature::kFoodPlace), bin);
    EXPECT_EQ(creature->GetPlace(GCreature::kWaterPlace), tank);
}

TEST_F(FactoryTest, HungerCoefficientsLieOnAGridOfHundredths) {
    DefineCreature("BasicPuff");
    GlobalData& params = world.GetGlobalData();
    params.hungerAddCoefMin = 0.5f;
    params.hungerAddCoefMax = 0.5f;
    // Equal bounds give exactly 0.5 on every draw.
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(MakeCreature("BasicPuff")->GetCreatureData()->hungerAddCoef, 0.5f);
    // With 0.50 to 0.52, 60 creatures give coefficients that round (coef x 100 + 0.5) only to 50,
    // 51 or 52, and all three appear.
    params.hungerAddCoefMax = 0.52f;
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        const float coef = MakeCreature("BasicPuff")->GetCreatureData()->hungerAddCoef;
        seen.insert(static_cast<int>(coef * 100.0f + 0.5f));
    }
    EXPECT_EQ(seen, (std::set<int>{50, 51, 52}));
}

TEST_F(FactoryTest, DeathAgesComeFromThePlainOrTheHospitalRange) {
    DefineCreature("BasicPuff");
    GlobalData& params = world.GetGlobalData();
    params.deathAgeMin = 70;
    params.deathAgeMax = 70;
    params.deathAgeMinHosp = 90;
    params.deathAgeMaxHosp = 90;
    EXPECT_EQ(MakeCreature("BasicPuff")->GetDeathAge(), 70);  // no hospital

    // A hospital with 5 of 5 build resource left still counts as under construction.
    DefineLocation("Hospital", {Record(kResourceBuild, 5, 5)});
    MakeLocation("Hospital");
    world.BindLocations();
    EXPECT_EQ(MakeCreature("BasicPuff")->GetDeathAge(), 70);  // still being built
    // Build resource at 0 counts as finished, so the hospital range 90 to 90 applies.
    world.GetPlace(GWorld::kHospital)->SetQuantity(kResourceBuild, 0);
    EXPECT_EQ(MakeCreature("BasicPuff")->GetDeathAge(), 90);

    // A range upside down gives its minimum.
    params.deathAgeMinHosp = 95;
    params.deathAgeMaxHosp = 60;
    EXPECT_EQ(MakeCreature("BasicPuff")->GetDeathAge(), 95);
    // With 95 to 96, every age drawn lies on one of the two ends.
    params.deathAgeMaxHosp = 96;
    for (int i = 0; i < 20; ++i) {
        const int age = MakeCreature("BasicPuff")->GetDeathAge();
        EXPECT_TRUE(age == 95 || age == 96) << age;
    }
}

TEST_F(FactoryTest, UnknownNamesMakeNothing) {
    DefineCreature("BasicPuff");
    // Unknown names and a null definition make nothing: no object, no start call and no sound.
    EXPECT_FALSE(world.CreateCreature("BasicNobody", 1, 1));
    EXPECT_FALSE(world.CreateLocation("Nowhere", 1, 1));
    // No hyena is defined in this test, so CreateMonster fails as well.
    EXPECT_FALSE(world.CreateMonster("BasicHyena", 1, 1));
    EXPECT_FALSE(world.AddCreature(nullptr, 1, 1));
    EXPECT_TRUE(world.GetCreatures().empty());
    EXPECT_TRUE(world.GetLocations().empty());
    EXPECT_TRUE(world.GetMonsters().empty());
    EXPECT_TRUE(starters.calls.empty());
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(FactoryTest, AMonsterIsAHyenaThatWandersAndIsHeard) {
    // The definition's vulnerability of 10 is replaced by the world's 50.
    DefineHyena().tomahawkVulnerability = 10;
    world.GetGlobalData().tomahawkVulnerability = 50;
    GMonster* hyena = MakeHyena();  // without views: no view could be placed
    ASSERT_NE(hyena, nullptr);
    EXPECT_EQ(hyena->GetNickName(), str("Hyena"));
    EXPECT_EQ(hyena->GetMonsterData()->tomahawkVulnerability, 50);
    EXPECT_EQ(hyena->GetWorld(), &world);
    EXPECT_EQ(hyena->GetView(), nullptr);
    ASSERT_EQ(starters.calls.size(), 1u);
    // Monsters start through the monster starter, with a flake-out as creatures do.
    EXPECT_EQ(starters.calls[0].starter, GStarter::kMonster);
    EXPECT_EQ(starters.calls[0].kind, kTaskFlakeOut);
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].object, hyena);
    // Creation plays sound event 50 on the new hyena.
    EXPECT_EQ(sounds.played[0].event, 50);
}

TEST_F(FactoryTest, ALocationStartsWithoutATask) {
    DefineLocation("Tree");
    GLocation* tree = MakeLocation("Tree", 10, 20);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetTask(), nullptr);
    EXPECT_TRUE(starters.calls.empty());
    // Unlike a creature, a new location leaves creaturesChanged false.
    EXPECT_FALSE(world.GetPlay().creaturesChanged);
}

TEST_F(FactoryTest, ClearingTheWorldDeletesEveryObjectAndTask) {
    DefineCreature("BasicPuff");
    DefineLocation("Pre_foodbin");
    DefineHyena();
    GCreature* creature = MakeCreature("BasicPuff");
    GLocation* bin = MakeLocation("Pre_foodbin");
    MakeHyena();
    world.BindLocations();
    // Every piece of state that Clear resets is set up first: a selection, a scheduled build task,
    // both times, a history record and the hover preference.
    world.SelectObject(creature);
    simtest::AddTask(world.GetSchedule(), creature, bin, 50, kTaskBuild);
    world.GetPlay().currentTime = 40;
    world.GetPlay().lastCycleTime = 30;
    world.GetEvents().push_back(GEventRecord());
    world.SetHoverFirstPlaces(GWorld::kFoodBin, GWorld::kFoodBin);
    // Before clearing, the hover places resolve to the bound bin.
    ASSERT_EQ(world.GetHoverFirstPlace(0), bin);

    world.Clear();
    EXPECT_TRUE(world.GetCreatures().empty());
    EXPECT_TRUE(world.GetLocations().empty());
    EXPECT_TRUE(world.GetMonsters().empty());
    EXPECT_EQ(world.GetSchedule().GetTaskCount(), 0u);
    EXPECT_EQ(world.GetPlace(GWorld::kFoodBin), nullptr);
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
    EXPECT_EQ(world.GetPlay().currentTime, 0u);
    EXPECT_EQ(world.GetPlay().lastCycleTime, 0u);
    EXPECT_TRUE(world.GetEvents().empty());
    // Clearing marks the creature list changed, so listeners rebuild from the empty world.
    EXPECT_TRUE(world.GetPlay().creaturesChanged);
    // The next game's food bin does not win the hover unless that game asks.
    MakeLocation("Pre_foodbin");
    world.BindLocations();
    ASSERT_NE(world.GetPlace(GWorld::kFoodBin), nullptr);
    EXPECT_EQ(world.GetHoverFirstPlace(0), nullptr);
    EXPECT_EQ(world.GetHoverFirstPlace(1), nullptr);
}

// --- The view makers.

class ViewMakerTest : public SmallWorld {
protected:
    // Ten head and ten body variants let the counter sequence run without wrapping on the head.
    // Speed, animation factor and hit rect are set so the view can be compared against them.
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        puff.maxAnimatorsHeads = 10;
        puff.maxAnimatorsBodies = 10;
        puff.speed = 3.0f;
        puff.animSpeedKoef = 1.5f;
        puff.hitRect = GHitRect{-10, -40, 20, 40};
        DefineHyena();
        UseViews();
    }
    // The object's view as a creature view; null when it has none or the view is of another class.
    GVWorldCreature* ViewOf(const GObject* object) {
        GVWorldObject* view = object->GetView();
        return view != nullptr && view->IsKindOf(GVViewClass::kCreature)
                   ? static_cast<GVWorldCreature*>(view)
                   : nullptr;
    }
    // A child missing from the sprite counts as hidden.
    static bool Shows(const GVWorldObject* view, const char* child) {
        const GVObject* part = view->GetSprite()->GetChild(child);
        return part != nullptr && part->visible != 0;
    }
};

TEST_F(ViewMakerTest, HeadAndBodyVariantsFollowTheSequenceInTurn) {
    TPrefs& prefs = UsePrefs();
    struct Row {
        int head, body;
    } expected[] = {{0, 0}, {8, 8}, {1, 1}, {9, 9}, {5, 5}, {7, 7}, {3, 0}, {6, 8}};
    for (const Row& row : expected) {
        GCreature* creature = MakeCreature("BasicPuff");
        ASSERT_NE(creature, nullptr);
        EXPECT_EQ(creature->GetCreatureData()->curHeadAnimator, row.head);
        EXPECT_EQ(creature->GetCreatureData()->curAnimator, row.body);
    }
    // The default -5 would show a counter that was never written.
    EXPECT_EQ(prefs.GetInt("currentHeadCounter", -5, -1), 8);
    EXPECT_EQ(prefs.GetInt("currentBodyCounter", -5, -1), 2);
    // A counter out of its range reads 0.
    prefs.SetInt("currentHeadCounter", 42, -1, false);
    prefs.SetInt("currentBodyCounter", 6, -1, false);
    GCreature* next = MakeCreature("BasicPuff");
    EXPECT_EQ(next->GetCreatureData()->curHeadAnimator, 0);
    EXPECT_EQ(next->GetCreatureData()->curAnimator, 0);
    // Without preferences every creature reads 0.
    world.SetPrefs(nullptr);
    EXPECT_EQ(MakeCreature("BasicPuff")->GetCreatureData()->curHeadAnimator, 0);
    EXPECT_EQ(MakeCreature("BasicPuff")->GetCreatureData()->curHeadAnimator, 0);
}

TEST_F(ViewMakerTest, VariantsAreTakenModuloTheirCountsAndKeptOnceChosen) {
    UsePrefs().SetInt("currentHeadCounter", 1, -1, false);  // head value 8
    GCreatureData& few = DefineCreature("BasicZebra", "Zebra");
    few.maxAnimatorsHeads = 3;
    few.maxAnimatorsBodies = 5;
    GCreature* zebra = MakeCreature("BasicZebra");
    ASSERT_NE(zebra, nullptr);
    // With three heads, value 8 gives 8 % 3 = 2; the body counter at its start gives 0.
    EXPECT_EQ(zebra->GetCreatureData()->curHeadAnimator, 8 % 3);
    EXPECT_EQ(zebra->GetCreatureData()->curAnimator, 0);
    zebra->GetCreatureData()->curVoice = 3;
    world.MakeCreatureView(zebra, 10, 10);  // made again: the choice stays
    EXPECT_EQ(zebra->GetCreatureData()->curHeadAnimator, 2);
    EXPECT_EQ(zebra->GetCreatureData()->curVoice, 3);
    // The counter moved once, from 1 to 2. Remaking the view took no further step.
    EXPECT_EQ(world.GetPrefs().GetInt("currentHeadCounter", 0), 2);
}

TEST_F(ViewMakerTest, TheViewIsConfiguredFromTheBlockAndPlacedOnWalkableGround) {
    GCreature* creature = MakeCreature("BasicPuff");
    GVWorldCreature* view = ViewOf(creature);
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->GetSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(view->GetOwnSpeedFactor(), 1.5f);
    EXPECT_EQ(view->GetHitRect().anchorX, -10);
    EXPECT_EQ(view->GetHitRect().height, 40);
    EXPECT_TRUE(Shows(view, "head"));
    EXPECT_TRUE(Shows(view, "body"));
    EXPECT_FALSE(Shows(view, "stick"));
    // Without a given point, the view lands on a walkable cell.
    EXPECT_TRUE(Manager().IsWalkable(view->GetX(), view->GetY()));
    // curVoice is drawn from 0 to 4.
    const int third = creature->GetCreatureData()->curVoice;
    EXPECT_GE(third, 0);
    EXPECT_LE(third, 4);

    // A given point is kept as it is.
    GCreature* placed = MakeCreature("BasicPuff", 321, 654);
    EXPECT_EQ(worldtest::Point(ViewOf(placed)->GetPosition()), worldtest::Point(321, 654));
}

TEST_F(ViewMakerTest, AKindWithoutVariantsShowsTheFirstAndLeavesTheCountersAlone) {
    GCreatureData& lion = DefineCreature("BasicLion", "Lion");
    // With no head variants, both variants stay 0 and the base animator name is used. Neither
    // counter is written, so the -5 default reads back.
    lion.maxAnimatorsHeads = 0;
    lion.maxAnimatorsBodies = 4;
    lion.baseAnimatorName = "lion_base";
    TPrefs& prefs = UsePrefs();
    GCreature* plain = MakeCreature("BasicLion", 5, 5);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetCreatureData()->curHeadAnimator, 0);
    EXPECT_EQ(plain->GetCreatureData()->curAnimator, 0);
    EXPECT_EQ(plain->GetCreatureData()->animatorName, str("lion_base"));
    EXPECT_EQ(plain->GetView(), nullptr);  // no sprite of that name
    EXPECT_EQ(prefs.GetInt("currentHeadCounter", -5, -1), -5);
    EXPECT_EQ(prefs.GetInt("currentBodyCounter", -5, -1), -5);
}

TEST_F(ViewMakerTest, AHyenaLooksLikeTheCurrentLevel) {
    GlobalData& params = world.GetGlobalData();
    params.levelEvents[0] = 0;
    params.levelEvents[1] = 1;
    params.levelEvents[2] = 5;
    params.levelEvents[3] = 35;
    params.levelEvents[4] = 37;
    // With flag 5 set and 35 unset, the hyena takes the hyena_l3 animator with variant 0.
    params.SetEvent(5, true);  // level 2 at most: event 35 is not set
    GMonster* hyena = MakeHyena();
    ASSERT_NE(hyena, nullptr);
    EXPECT_EQ(hyena->GetMonsterData()->animatorName, str("hyena_l3"));
    EXPECT_EQ(hyena->GetMonsterData()->currentAnimator, 0);
    ASSERT_NE(ViewOf(hyena), nullptr);
    EXPECT_TRUE(Manager().IsWalkable(hyena->GetView()->GetX(), hyena->GetView()->GetY()));
    // A variant chosen before keeps its look.
    params.SetEvent(35, true);
    // Setting flag 35 does not change a look already chosen; the view is placed at the given
    // point.
    world.MakeMonsterView(hyena, 50, 60);
    EXPECT_EQ(hyena->GetMonsterData()->animatorName, str("hyena_l3"));
    EXPECT_EQ(worldtest::Point(hyena->GetView()->GetPosition()), worldtest::Point(50, 60));
}

TEST_F(ViewMakerTest, ALocationTakesItsLevelAndAnySpot) {
    GLocationData& well = DefineLocation("Well_1", {Record(kResourceWater, 3, 10)});
    well.animatorStartLevel = 0.25f;
    // An x of -1 lets the factory pick x within 0 to 2400, while y 77 is kept.
    GLocation* place = MakeLocation("Well_1", -1, 77);
    ASSERT_NE(place, nullptr);
    GVWorldLocation* view = GLocation::AsLocationView(place->GetView());
    ASSERT_NE(view, nullptr);
    // The build level starts at the definition's animatorStartLevel.
    EXPECT_FLOAT_EQ(view->GetBuildLevel(), 0.25f);
    EXPECT_EQ(view->GetY(), 77.0f);
    EXPECT_GE(view->GetX(), 0.0f);
    EXPECT_LE(view->GetX(), 2400.0f);
}

TEST_F(ViewMakerTest, TheViewPortStandsAtTheOriginOnlyWhileAViewIsMade) {
    GVViewPort& port = Scene().GetViewPort();
    // The port is moved off the origin first. After the creature is made, it is back at (700, 500)
    // and the view scale is 1.
    port.SetBounds(GVRect{0, 0, 2400, 1800});
    port.MoveTo(TVec2(700, 500));
    MakeCreature("BasicPuff");
    EXPECT_EQ(port.GetRect().left, 700.0f);
    EXPECT_EQ(port.GetRect().top, 500.0f);
    EXPECT_FLOAT_EQ(world.GetViewScale(), 1.0f);
}

// No views until each test loads its own level.
class BlockedViewMakerTest : public SmallWorld {};

TEST_F(BlockedViewMakerTest, EveryCreatureIsPlacedOnAGridWithoutWalkableCells) {
    DefineCreature("BasicPuff");
    UseViews(BlockedLevel());
    // With the whole grid blocked, the spot search for each creature can never succeed.
    Manager().RebuildWalkability();
    ASSERT_FALSE(Manager().IsWalkable(1200, 900));
    for (int i = 0; i < 3; ++i) {
        GCreature* creature = MakeCreature("BasicPuff");
        ASSERT_NE(creature, nullptr);
        ASSERT_NE(creature->GetView(), nullptr);
    }
    // Each search gave up after 1,000 draws of two numbers.
    TRandom expected;
    for (int i = 0; i < 3; ++i) {
        expected.Next();  // the hunger coefficient
        expected.Next();
        expected.NextRange(0, 4);  // the third variant
        // 1,000 tries, each drawing an x and a y from 0 to 2400.
        for (int draw = 0; draw < 2000; ++draw)
            expected.NextRange(0, 2400);
        expected.NextDouble();  // the death age
        // The wander it starts draws its point the same way.
        for (int draw = 0; draw < 2000; ++draw)
            expected.NextRange(0, 2400);
    }
    // A match means the world drew exactly this many numbers, no more and no fewer.
    EXPECT_EQ(world.GetRandom().Next(), expected.Next());
}

// A level whose row 10 is blocked left of x 1200.
std::string HalfBlockedRow() {
    // The count goes first as four bytes, lowest byte first. Then each column 0 to 59 adds three
    // bytes: its index, 10 and 255. Sixty columns reach x 1200, so a cell is 20 wide, and row 10
    // holds y 210 but not y 190.
    const int count = 60;
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8)
        bytes += static_cast<char>((count >> shift) & 0xFF);
    for (int column = 0; column < count; ++column)
        bytes += std::string{static_cast<char>(column), 10, static_cast<char>(255)};
    return bytes;
}

TEST_F(BlockedViewMakerTest, SteppedSearchesStopAtTheGridsEdge) {
    // Before any level is loaded, the start point comes back unchanged.
    EXPECT_EQ(Point(world.SteppedWalkablePoint(TVec2(100, 210), TVec2(10, 0))), Point(100, 210));
    UseViews(HalfBlockedRow());
    Manager().RebuildWalkability();
    ASSERT_FALSE(Manager().IsWalkable(100, 210));
    // Stepping right by 10 from x 100 on the blocked row stops at x 1200, the first free point.
    EXPECT_EQ(Point(world.SteppedWalkablePoint(TVec2(100, 210), TVec2(10, 0))), Point(1200, 210));
    // A start that is already walkable is returned unchanged.
    EXPECT_EQ(Point(world.SteppedWalkablePoint(TVec2(100, 190), TVec2(10, 0))), Point(100, 190));
    // Leftwards the grid ends first: the nearest free point of the start.
    const TVec2 snapped = world.SteppedWalkablePoint(TVec2(100, 210), TVec2(-10, 0));
    EXPECT_TRUE(Manager().IsWalkable(snapped.x, snapped.y));
    EXPECT_EQ(Point(snapped), Point(Manager().SnapToFreePoint(100, 210)));
    // A step that does not move looks once.
    const TVec2 still = world.SteppedWalkablePoint(TVec2(100, 210), TVec2(0, 0));
    EXPECT_TRUE(Manager().IsWalkable(still.x, still.y));
}

}  // namespace
}  // namespace worldtest
