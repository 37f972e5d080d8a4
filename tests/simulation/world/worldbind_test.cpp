// Binding the world's well-known locations, the gate of the stone and wood piles, and the ark
// materials' view, on small worlds made by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gv/gvobject.h"
#include "gv/keys/flagmasktext.h"
#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldlocation.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

using BindTest = SmallWorld;

// Before any place is bound, PlayWaterPlaceEffect returns false and plays nothing. Once a water
// fall is bound, it plays the fall sound at that place. After the snow-melted event is set, it
// returns false again without any rebinding.
TEST_F(BindTest, TheWaterFallPlaysAgainUntilTheSnowHasMelted) {
    constexpr int kSoundWaterFall = 58;
    constexpr int kEventSnowMelted = 5;
    EXPECT_FALSE(world.PlayWaterPlaceEffect());
    EXPECT_TRUE(sounds.played.empty());
    DefineLocation("Water Fall");
    GLocation* fall = MakeLocation("Water Fall");
    world.BindLocations();
    // BindLocations already plays the fall sound once, as EachNameBindsItsRole expects, so the
    // list is emptied here to isolate the explicit call.
    sounds.played.clear();
    EXPECT_TRUE(world.PlayWaterPlaceEffect());
    ASSERT_EQ(sounds.PlayedEvents(), std::vector<int>{kSoundWaterFall});
    EXPECT_EQ(sounds.played[0].object, fall);
    sounds.played.clear();
    // Only the global event changes; the place stays bound, yet the effect is off from here on.
    world.GetGlobalData().SetEvent(kEventSnowMelted, true);
    EXPECT_FALSE(world.PlayWaterPlaceEffect());
    EXPECT_TRUE(sounds.played.empty());
}

// Every row's name is defined and made once, and then a single BindLocations runs. Each role must
// then hold the location named exactly as its row says.
TEST_F(BindTest, EachNameBindsItsRole) {
    const struct {
        const char* name;
        GWorld::Role role;
    } rows[] = {
        {"Pre_foodbin", GWorld::kFoodBin},
        {"Pre_watertank", GWorld::kWaterTank},
        {"Pre_hospital", GWorld::kHospital},
        {"Sticks Pile", GWorld::kSticksPile},
        {"Metal Pile", GWorld::kMetalPile},
        {"Hyena Pit", GWorld::kHyenaPit},
        {"Devolution Pool", GWorld::kDevolutionPool},
        {"Ark", GWorld::kArk},
        {"Fertilizer", GWorld::kFertilizer},
        {"Treasure map part", GWorld::kTreasure},
        {"Bonus Hidden Konuts", GWorld::kBonus},
        {"Tree", GWorld::kTree},
        {"Rock Oblings Pile", GWorld::kRockOblingsPile},
        {"Rock Wedges Pile", GWorld::kRockWedgesPile},
        {"Dummy", GWorld::kDummy},
        {"Pool", GWorld::kPool},
        {"Water Fall", GWorld::kWaterFall},
    };
    for (const auto& row : rows) {
        DefineLocation(row.name);
        MakeLocation(row.name);
    }
    // These names look like roles ("Arkade" begins with "Ark") but bind none. A binder that
    // matched them would put the wrong name on a role and fail the name check at the end.
    for (const char* unbound : {"Konut Bush", "PreFlower", "Salt Water", "Arkade"}) {
        DefineLocation(unbound);
        MakeLocation(unbound);
    }
    // Nonzero wave settings before binding; the checks after binding show that both are reset to
    // 0.
    world.GetPlay().hyenaWaveSize = 3;
    world.GetPlay().hyenaWaveCount = 2;
    world.BindLocations();
    for (const auto& row : rows) {
        const GLocation* bound = world.GetPlace(row.role);
        ASSERT_NE(bound, nullptr) << row.name;
        EXPECT_EQ(bound->GetLocationData()->name, str(row.name));
    }
    EXPECT_EQ(world.GetPlay().hyenaWaveSize, 0);
    EXPECT_EQ(world.GetPlay().hyenaWaveCount, 0);
    // The water fall is heard at its view.
    ASSERT_EQ(sounds.played.size(), 1u);
    EXPECT_EQ(sounds.played[0].object, world.GetPlace(GWorld::kWaterFall));
    EXPECT_EQ(sounds.played[0].event, 58);
    // The place was made with no coordinates, and the sound is reported at 0,0.
    EXPECT_EQ(sounds.played[0].x, 0.0f);
    EXPECT_EQ(sounds.played[0].y, 0.0f);
}

// Names near the bound ones, one place at a time: a role binds by its whole name (the name's text
// up to a NUL, should it hold one) or, for the stores and the bonus, by its beginning; an ark
// pair by its word and a number 1 to 4 as written in decimal.
TEST_F(BindTest, NearNamesBindOnlyAsTheirWholeNameOrBeginningSays) {
    // The loop indices below start at 0, so -1 never equals a role or a pair. A row with kNone
    // therefore expects every lookup in that column to be null.
    constexpr int kNone = -1;
    const struct {
        std::string name;
        int role;  // GWorld::Role, or kNone
        // The pair (0 to 3) whose materials or part place it binds; kNone for neither.
        int materials = kNone;
        // Pairs are numbered one less than in the name: "Ark Part 1" is pair 0, and "Ark Part 4"
        // is pair 3.
        int partPlace = kNone;
    } rows[] = {
        {"", kNone},
        {"Pre_foodbin ", kNone},
        {"Pre_foodbi", kNone},
        {"pre_foodbin", kNone},
        {"Food Bin", GWorld::kFoodBin},
        {"Food Bin 2", GWorld::kFoodBin},
        {"Food Bi", kNone},
        {"food bin", kNone},
        {"Water Tank East", GWorld::kWaterTank},
        {"Water Tan", kNone},
        {"Bonus", GWorld::kBonus},
        {"Bonuses", GWorld::kBonus},
        {"Bonu", kNone},
        {"Hospitals", kNone},
        {"Ark ", kNone},
        {"Ar", kNone},
        {"Treasure map", kNone},
        {"Treasure map part 2", kNone},
        {"Trees", kNone},
        {"Pool ", kNone},
        {"Water Falls", kNone},
        {std::string("Pool\0Side", 9), GWorld::kPool},
        {std::string("Ark\0 Part 1", 11), GWorld::kArk},
        {std::string("Food\0 Bin", 9), kNone},
        {"Ark Part 1", kNone, kNone, 0},
        {"Ark Part 4", kNone, kNone, 3},
        {"Ark Part 0", kNone},
        {"Ark Part 5", kNone},
        {"Ark Part 01", kNone},
        {"Ark Part 1 ", kNone},
        {"Ark Part ", kNone},
        {"Ark Part -1", kNone},
        {"Ark Part Place 2", kNone, kNone, 1},
        {"Ark Part Place 12", kNone},
        {"Ark Part Place", kNone},
        {"Ark Materials 3", kNone, 2},
        {"Ark Materials 30", kNone},
        {"Ark Materials  3", kNone},
    };
    // Each row gets its own definition key, such as "Near name 1". The row's name is written into
    // the definition's name field instead, so lookups by key stay plain while binding sees the
    // tricky text.
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.name));
        const std::string fullName = "Near name " + std::to_string(++made);
        GLocationData& definition = DefineLocation(fullName.c_str());
        // The explicit length carries embedded NULs into the name. "Pool\0Side" (9 chars) binds as
        // "Pool", while "Food\0 Bin" reads as "Food" and binds nothing.
        definition.name = str(row.name.data(), static_cast<int>(row.name.size()));
        GLocation* place = MakeLocation(fullName.c_str());
        ASSERT_NE(place, nullptr);
        // Binding runs once per row, with only that row's place made. Any role or pair that comes
        // out non-null can only be this place.
        world.BindLocations();
        // Every role is checked, not just the expected one, so a near name that also binds some
        // other role fails here.
        for (int role = 0; role < GWorld::kRoleCount; ++role) {
            EXPECT_EQ(world.GetPlace(static_cast<GWorld::Role>(role)),
                      role == row.role ? place : nullptr)
                << role;
        }
        for (int pair = 0; pair < 4; ++pair) {
            EXPECT_EQ(world.GetArkMaterials(pair), pair == row.materials ? place : nullptr) << pair;
            EXPECT_EQ(world.GetArkPartPlace(pair), pair == row.partPlace ? place : nullptr) << pair;
        }
        // Clearing before the next row keeps one place in the world at a time. A later row then
        // can't pass through an earlier row's binding.
        world.Clear();
    }
}

// Both "Food Bin" and its site "Pre_foodbin" are made; the built one takes the role. The capacity
// comes from the record's last argument, 80 rather than 5. "Water Tank Broken" binds the tank by
// its beginning and gives 60. Plain "Treasure" binds the treasure role.
TEST_F(BindTest, BuiltStoresWinOverTheirSitesAndGiveTheCapacities) {
    DefineLocation("Pre_foodbin");
    DefineLocation("Food Bin", {Record(kResourceFood, 5, 80)});
    DefineLocation("Water Tank Broken", {Record(kResourceWater, 5, 60)});
    DefineLocation("Treasure");
    DefineLocation("Hospital");
    MakeLocation("Food Bin");
    MakeLocation("Pre_foodbin");
    MakeLocation("Water Tank Broken");
    MakeLocation("Treasure");
    MakeLocation("Hospital");
    world.BindLocations();
    EXPECT_EQ(world.GetPlace(GWorld::kFoodBin)->GetLocationData()->name, str("Food Bin"));
    EXPECT_EQ(world.GetGlobalData().foodBinCapacity, 80);
    EXPECT_EQ(world.GetPlace(GWorld::kWaterTank)->GetLocationData()->name,
              str("Water Tank Broken"));
    EXPECT_EQ(world.GetGlobalData().waterTankCapacity, 60);
    EXPECT_EQ(world.GetPlace(GWorld::kTreasure)->GetLocationData()->name, str("Treasure"));
    EXPECT_EQ(world.GetPlace(GWorld::kHospital)->GetLocationData()->name, str("Hospital"));

    // With only the site left, the capacity is 0, since the site's definition has no records. With
    // no tank made, the water tank role is null.
    world.Clear();
    MakeLocation("Pre_foodbin");
    world.BindLocations();
    EXPECT_EQ(world.GetGlobalData().foodBinCapacity, 0);
    EXPECT_EQ(world.GetPlace(GWorld::kWaterTank), nullptr);
}

// All twelve names are defined, but only eight places are made: four materials, plus for each pair
// either its part place or, for pair 2, the finished part. Binding must pair each materials place
// with whichever one exists.
TEST_F(BindTest, TheArkPlacesArePaired) {
    for (int i = 1; i <= 4; ++i) {
        DefineLocation(str::Format("Ark Materials %d", i).c_str());
        DefineLocation(str::Format("Ark Part Place %d", i).c_str());
        DefineLocation(str::Format("Ark Part %d", i).c_str());
    }
    for (int i = 1; i <= 4; ++i) {
        MakeLocation(str::Format("Ark Materials %d", i).c_str());
        // Part 2 is in place already; the others still have their places.
        MakeLocation(str::Format(i == 2 ? "Ark Part %d" : "Ark Part Place %d", i).c_str());
    }
    world.BindLocations();
    // Pair index i belongs to names numbered i + 1, so i == 1 is "Ark Part 2".
    for (int i = 0; i < 4; ++i) {
        const auto* materials = static_cast<GLocation*>(world.GetArkMaterials(i));
        const auto* place = static_cast<GLocation*>(world.GetArkPartPlace(i));
        ASSERT_NE(materials, nullptr);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(materials->GetLocationData()->name, str::Format("Ark Materials %d", i + 1));
        EXPECT_EQ(place->GetLocationData()->name,
                  str::Format(i == 1 ? "Ark Part %d" : "Ark Part Place %d", i + 1));
        // The pairing is looked up from the materials side and must give the same place that
        // GetArkPartPlace returned.
        EXPECT_EQ(world.GetPairedObject(const_cast<GLocation*>(materials)), place);
    }
}

// From the negative states tested here, binding sets the treasure search to 2 and the bonus to 1.
// From 1 and 1, a second binding leaves both as they are.
TEST_F(BindTest, ANewWorldStartsItsTreasureAndBonusCycles) {
    world.GetPlay().treasureSearchState = -1;
    world.GetPlay().hiddenObjectState = -4;
    world.BindLocations();
    EXPECT_EQ(world.GetPlay().treasureSearchState, 2);
    // The bonus step ran from state 0; with no bonus open yet it waits in state 1.
    EXPECT_EQ(world.GetPlay().hiddenObjectState, 1);
    world.GetPlay().treasureSearchState = 1;
    world.GetPlay().hiddenObjectState = 1;
    world.BindLocations();
    EXPECT_EQ(world.GetPlay().treasureSearchState, 1);
    EXPECT_EQ(world.GetPlay().hiddenObjectState, 1);
}

TEST_F(BindTest, TheFirstMakingRecordOfEachPileWaitsForTheFirstTreasure) {
    // Builds an item-making record. The level is narrowed to int16_t to fit the record's field.
    const auto making = [](int item, int event, int level) {
        GResourceRecord record = Record(kResourceItem, 1, 1);
        record.action = kTaskProductItem;
        record.productionItem = item;
        record.requiredEvent = event;
        record.requiredLevel = static_cast<int16_t>(level);
        return record;
    };
    DefineLocation("Rock Oblings Pile", {making(kItemShovel, 0, 0), making(kItemStone, 20, 1),
                                         making(kItemStone, 20, 1)});
    DefineLocation("Rock Wedges Pile", {making(kItemStone2, 40, 0)});
    DefineLocation("Tree", {making(kItemWood, 35, 3)});
    DefineLocation("Sticks Pile", {making(kItemStone, 0, 0)});
    for (const char* name : {"Rock Oblings Pile", "Rock Wedges Pile", "Tree", "Sticks Pile"})
        MakeLocation(name);
    world.BindLocations();
    const auto records = [this](GWorld::Role role) {
        return world.GetPlace(role)->GetLocationData()->resources;
    };
    // Traced: only the oblings pile's first stone record changes, from 20 to 35. The shovel before
    // it keeps 0 and the second stone keeps 20. The wedges' 40, the tree's 35 and the sticks
    // pile's 0 all stay as they were.
    const auto oblings = records(GWorld::kRockOblingsPile);
    EXPECT_EQ(oblings[0].requiredEvent, 0);  // a shovel: not a material
    EXPECT_EQ(oblings[1].requiredEvent, 35);
    EXPECT_EQ(oblings[1].requiredLevel, 1);   // the level stays
    EXPECT_EQ(oblings[2].requiredEvent, 20);  // only the first
    EXPECT_EQ(records(GWorld::kRockWedgesPile)[0].requiredEvent, 40);
    EXPECT_EQ(records(GWorld::kTree)[0].requiredEvent, 35);
    EXPECT_EQ(records(GWorld::kTree)[0].requiredLevel, 3);
    EXPECT_EQ(records(GWorld::kSticksPile)[0].requiredEvent, 0);
    // The prototype is untouched.
    EXPECT_EQ(
        world.GetNames().FindLocationDefinition("Rock Oblings Pile")->resources[1].requiredEvent,
        20);
}

// --- What the binding and the ark materials show on the views.

// A description whose root has the given states and whose children "wood" and "level" have
// the ark-part wood switches and the materials' levels, so that each shows the last of its
// kind the world switched to.
std::string Description(const std::vector<std::string>& rootStates) {
    // One image and one frame list, shared by the root and every child. Each state points at frame
    // list 0.
    const std::string frame =
        "<images><img name=\"standin.png\"/></images><framelist centering=\"left\"><frame "
        "x=\"0\" y=\"0\" w=\"8\" h=\"8\" regx=\"4\" regy=\"8\"/></framelist>";
    const auto states = [](const std::vector<std::string>& ids) {
        std::string text = "<states>";
        for (const std::string& id : ids)
            text += "<state id=\"" + id + "\" framelist=\"0\"/>";
        return text + "</states>";
    };
    // One "all off" state plus 4 kinds times levels 0 to 3 gives 17 states, e.g.
    // "materials_stones_2_level_3". The world can switch to any of them.
    std::vector<std::string> levels = {"materials_all_off"};
    for (const char* kind : {"sticks", "woods", "stones", "stones_2"})
        for (int level = 0; level <= 3; ++level)
            levels.push_back(std::string("materials_") + kind + "_level_" + std::to_string(level));
    // "sand" has a frame but no states; TheViewsShowTheWorldsProgress reads only its alpha.
    return "<main>" + frame + states(rootStates) + "<objects><obj id=\"wood\">" + frame +
           states({"ark_part_wood_off", "ark_part_wood_on"}) + "</obj><obj id=\"level\">" + frame +
           states(levels) + "</obj><obj id=\"sand\">" + frame + "</obj></objects></main>";
}

// Reads the current state id of the sprite, or of its named child, and formats it as text so it
// can be compared with state names. GetChild's result is used unchecked, so the child must exist
// in the description.
std::string Shown(const GObject* object, const char* child = nullptr) {
    const GVObject* sprite = object->GetView()->GetSprite();
    if (child != nullptr) sprite = sprite->GetChild(child);
    return FormatFlagMask(sprite->GetStateId()).c_str();
}

// Views are on for every test. Place registers a description under "xml/<animatorName>.xml" before
// making the location, so the new view is built from it.
class BindViewTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        UseViews();
    }
    // A location of the name whose view has the description above.
    GLocation* Place(const char* name, std::vector<GResourceRecord> records = {},
                     const std::vector<std::string>& rootStates = {"normal"}) {
        GLocationData& data = DefineLocation(name, std::move(records));
        mDescriptions.push_back(Description(rootStates));
        Sprites().Put(("xml/" + std::string(data.animatorName.c_str()) + ".xml").c_str(),
                      mDescriptions.back());
        return MakeLocation(name);
    }

private:
    // One description per Place call, kept for the fixture's lifetime.
    std::vector<std::string> mDescriptions;
};

// Before any event: the hospital shows "normal" and both plants are at level 0. After events 11, 3
// and 18: the hospital shows its cure state, the flower is at 0.5 and the roots at 1.0. Event 25
// then lifts the flower to 1.0.
TEST_F(BindViewTest, TheViewsShowTheWorldsProgress) {
    GLocation* hospital = Place("Hospital", {}, {"normal", "cure_ebolio_on"});
    GLocation* flower = Place("PreFlower");
    GLocation* roots = Place("Konut Roots");
    GLocation* place = Place("Ark Part Place 2");
    // Index 1 belongs to "Ark Part Place 2"; its sand child takes this alpha on binding.
    world.GetPlay().arkPartAlpha[1] = 0.4f;
    world.BindLocations();
    EXPECT_EQ(Shown(hospital), "normal");
    const auto level = [](const GLocation* location) {
        return GLocation::AsLocationView(location->GetView())->GetBuildLevel();
    };
    EXPECT_EQ(level(flower), 0.0f);
    EXPECT_EQ(level(roots), 0.0f);
    EXPECT_FLOAT_EQ(place->GetView()->GetSprite()->GetChild("sand")->alpha, 0.4f);

    GlobalData& data = world.GetGlobalData();
    data.SetEvent(11, true);
    data.SetEvent(3, true);
    data.SetEvent(18, true);
    world.BindLocations();
    EXPECT_EQ(Shown(hospital), "cure_ebolio_on");
    EXPECT_FLOAT_EQ(level(flower), 0.5f);
    EXPECT_FLOAT_EQ(level(roots), 1.0f);
    data.SetEvent(25, true);
    world.BindLocations();
    EXPECT_FLOAT_EQ(level(flower), 1.0f);
}

// The quantity is what is left to gather. Traced from the rows: 6 of 10 gathered gives level 1, 8
// of 10 gives level 2, and 999 of 1000 still gives 2. Everything gathered, or more than asked (-5
// left), gives 3, and nothing gathered gives 0. The wood shows "on" only when nothing is gathered
// and a paired place still has work left.
TEST_F(BindViewTest, TheArkMaterialsShowHowFarEachMaterialIsGathered) {
    const auto materialRecord = [](int item, int quantity, int maxQuantity) {
        GResourceRecord record = Record(kResourceBuild, quantity, maxQuantity);
        record.requiredItem = item;
        return record;
    };
    const struct {
        const char* name;
        int item;
        int quantity;
        int maxQuantity;
        // The paired place's building work: left, and its maximum; none for a left of -1.
        int placeLeft;
        int placeMax;
        const char* level;
        const char* wood;
    } rows[] = {
        {"4 of 10 left", kItemStick, 4, 10, -1, 0, "materials_sticks_level_1", "ark_part_wood_off"},
        {"8 of 10 left", kItemStone, 8, 10, -1, 0, "materials_stones_level_1", "ark_part_wood_off"},
        {"2 of 10 left", kItemStone, 2, 10, -1, 0, "materials_stones_level_2", "ark_part_wood_off"},
        {"1 of 1000 left", kItemStone, 1, 1000, -1, 0, "materials_stones_level_2",
         "ark_part_wood_off"},
        {"nothing gathered", kItemWood, 10, 10, 10, 10, "materials_woods_level_0",
         "ark_part_wood_on"},
        {"all gathered, place finished", kItemStone2, 0, 10, 0, 0, "materials_stones_2_level_3",
         "ark_part_wood_off"},
        {"nothing gathered, place being built", kItemStick, 10, 10, 4, 10,
         "materials_sticks_level_0", "ark_part_wood_on"},
        {"some gathered, place being built", kItemStick, 2, 10, 4, 10, "materials_sticks_level_1",
         "ark_part_wood_off"},
        {"more than asked", kItemStick, -5, 10, -1, 0, "materials_sticks_level_3",
         "ark_part_wood_off"},
    };
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty world. The suffix keeps names distinct, and the place's
        // "X" keeps it off the numbered part-place form, so its pairing comes only from SetPair.
        world.Clear();
        const std::string suffix = std::to_string(++index);
        GLocation* materials = Place(("Ark Materials " + suffix).c_str(),
                                     {materialRecord(row.item, row.quantity, row.maxQuantity)});
        GLocation* place = nullptr;
        // A placeLeft of -1 leaves the place null, so the pair has materials only.
        if (row.placeLeft >= 0)
            place = Place(("Ark Part Place X" + suffix).c_str(),
                          {Record(kResourceBuild, row.placeLeft, row.placeMax)});
        // The pair is set first; the wood column differs only with the paired place's remaining
        // work.
        world.SetPair(0, materials, place);
        world.SetArkMaterials(materials);
        EXPECT_EQ(Shown(materials, "level"), row.level);
        EXPECT_EQ(Shown(materials, "wood"), row.wood);
    }
}

// A Tree given to SetArkMaterials keeps its level state. "Ark Materials 9" is made without Place,
// so no description from this fixture is registered for its view, and the call must simply return.
TEST_F(BindViewTest, OnlyAnArkMaterialsPlaceWithAViewIsShown) {
    GLocation* tree = Place("Tree", {Record(kResourceBuild, 0, 10)});
    const std::string before = Shown(tree, "level");
    world.SetArkMaterials(tree);
    EXPECT_EQ(Shown(tree, "level"), before);
    world.SetArkMaterials(nullptr);
    DefineLocation("Ark Materials 9", {Record(kResourceBuild, 0, 10)});
    GLocation* hidden = MakeLocation("Ark Materials 9");
    ASSERT_NE(hidden->GetView(), nullptr);
    world.SetArkMaterials(hidden);  // the stand-in has no such states: nothing to see, no fault
}

}  // namespace
}  // namespace worldtest
