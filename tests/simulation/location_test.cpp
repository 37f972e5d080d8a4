/*
 * Tests GLocation, the run-time place that holds one GLocationData block of resource records,
 * usage levels and saved settings. Each test builds a block with RecordOf and Block, hands it to a
 * place through SetData, then reads sums back, grows or finishes the records, or saves and reloads
 * them. A FakeLocationView set with SetView records one "quantity/maximum" string for each record
 * the place pushes to it, so the tests can check which records were shown and in what order.
 */
#include "simulation/location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/xml/xmlnode.h"
#include "simulation/schedule/loadidregistry.h"
#include "simulation/schedule/saveidregistry.h"
#include "support/printers.h"
#include "testobjects.h"
#include "xmlfixture.h"

namespace {

using simtest::FakeLocationView;
using simtest::FakeView;
using simtest::XmlDoc;
using Shown = std::vector<std::string>;

// Only the four fields the tests vary are set; every other field keeps the default GResourceRecord
// gives it.
GResourceRecord RecordOf(int type, int quantity, int maxQuantity, int addition = 0) {
    GResourceRecord record;
    record.type = type;
    record.quantity = quantity;
    record.maxQuantity = maxQuantity;
    record.addition = addition;
    return record;
}

// Only fullName varies between blocks, since IsBuilt and the ReplaceData checks read it.
std::unique_ptr<GLocationData> Block(std::vector<GResourceRecord> records,
                                     const char* fullName = "Food bin") {
    auto block = std::make_unique<GLocationData>();
    block->name = "Foodbin";
    block->fullName = fullName;
    block->resources = std::move(records);
    return block;
}

// Type 1 sums over both of its records, 3 + 4 = 7 and 10 + 20 = 30, but its required event comes
// from its first record alone, so the 9 on the third record is not seen.
TEST(LocationTest, QuantitiesAndTheFirstRecord) {
    GLocation place;
    EXPECT_EQ(place.GetResourceQuantity(1), 0);  // no block
    place.SetData(Block({RecordOf(1, 3, 10), RecordOf(2, 1, 5), RecordOf(1, 4, 20)}));
    place.GetLocationData()->resources[2].requiredEvent = 9;
    EXPECT_EQ(place.GetResourceQuantity(1), 7);
    EXPECT_EQ(place.GetMaxQuantity(1), 30);
    EXPECT_EQ(place.GetResourceQuantity(3), 0);
    EXPECT_TRUE(place.HasResourceType(2));
    EXPECT_FALSE(place.HasResourceType(3));
    EXPECT_EQ(place.GetRequiredEvent(1), 0);  // of the first record only
    FakeLocationView view;
    place.SetView(&view);
    place.SetQuantity(1, 50);  // no clamping
    EXPECT_EQ(place.GetLocationData()->resources[0].quantity, 50);
    // SetQuantity changes only the first record of the type, and the second type-1 record keeps
    // its 4.
    EXPECT_EQ(place.GetLocationData()->resources[2].quantity, 4);
    EXPECT_EQ(view.shown, (Shown{"50/10"}));
    view.shown.clear();
    // Lowering the maximum to 8 brings the quantity 50 down to 8, and the negative addition is not
    // stored, so it stays 0.
    place.SetCapacity(1, 8, -1);
    EXPECT_EQ(place.GetLocationData()->resources[0].quantity, 8);
    EXPECT_EQ(place.GetLocationData()->resources[0].addition, 0);
    place.SetCapacity(2, 9, 4);
    EXPECT_EQ(place.GetLocationData()->resources[1].quantity, 1);
    EXPECT_EQ(place.GetLocationData()->resources[1].addition, 4);
    place.SetCapacity(7, 9, 4);  // no record of the type: nothing
    // One string per changed record, in call order; the call for type 7 added none.
    EXPECT_EQ(view.shown, (Shown{"8/8", "1/9"}));
}

// Each row expects quantity + addition * factor, cut toward zero and held within 0 and the
// maximum: 5 + 3 * 0.5 = 6.5 gives 6, 5 - 3 * 0.5 = 3.5 gives 3, 5 + 3 * 2 = 11 is held at 10, 5 -
// 3 * 3 = -4 is held at 0, and a maximum of 0 holds 0 + 5 at 0.
TEST(LocationTest, GrowStaysWithinZeroAndTheMaximum) {
    const struct {
        int quantity, maxQuantity, addition;
        float factor;
        int grown;
    } rows[] = {
        {5, 10, 3, 1.0f, 8},
        {5, 10, 3, 2.0f, 10},
        {5, 10, -3, 3.0f, 0},
        {5, 10, 3, 0.5f, 6},
        {5, 10, -3, 0.5f, 3},
        {0, 0, 5, 1.0f, 0},
        {1, 2147483647, 2147483647, 2.0f, 2147483647},  // the product passes 2^31
        {0, 100, -2147483647, 2.0f, 0},
    };
    for (const auto& row : rows) {
        GLocation place;
        place.SetData(Block({RecordOf(1, row.quantity, row.maxQuantity, row.addition)}));
        place.Grow(row.factor);
        EXPECT_EQ(place.GetResourceQuantity(1), row.grown)
            << row.quantity << " " << row.addition << " x " << row.factor;
    }
}

// After FinishBuilding each record's maximum is its afterBuildQuantity; a record whose maximum was
// 0 is also filled to it (0/0 becomes 25/25), while one that had a maximum keeps its quantity
// whether the new maximum is lower (7/10 becomes 7/0) or higher (4/6 becomes 4/30).
TEST(LocationTest, FinishBuilding) {
    GLocation place;
    GResourceRecord work = RecordOf(3, 7, 10);
    work.afterBuildQuantity = 0;
    GResourceRecord food = RecordOf(1, 0, 0);
    food.afterBuildQuantity = 25;
    GResourceRecord water = RecordOf(2, 4, 6);
    water.afterBuildQuantity = 30;
    place.SetData(Block({work, food, water}));
    FakeLocationView view;
    place.SetView(&view);
    place.FinishBuilding();
    const auto& records = place.GetLocationData()->resources;
    EXPECT_EQ(records[0].quantity, 7);  // had a maximum: keeps its quantity
    EXPECT_EQ(records[0].maxQuantity, 0);
    EXPECT_EQ(records[1].quantity, 25);
    EXPECT_EQ(records[1].maxQuantity, 25);
    EXPECT_EQ(records[2].quantity, 4);
    EXPECT_EQ(records[2].maxQuantity, 30);
    EXPECT_EQ(view.shown, (Shown{"7/0", "25/25", "4/30"}));
    view.shown.clear();
    place.RefreshStockViews();
    EXPECT_EQ(view.shown, (Shown{"7/0", "25/25", "4/30"}));
    // A plain view is shown nothing.
    FakeView plain;
    place.SetView(&plain);
    place.RefreshStockViews();
    // The old location view still holds only the three strings of the last refresh, so the refresh
    // made with the plain view did not reach it.
    EXPECT_EQ(view.shown.size(), 3u);
}

// A place counts as built when its type-3 record has no quantity left or when its full name ends
// in " Broken" with the space: "X Broken" is built with 5 left, while " Broken bin" and
// "FoodBroken" are not.
TEST(LocationTest, BuiltAndBroken) {
    const struct {
        const char* fullName;
        int work;
        bool built;
    } rows[] = {
        {"Food bin", 0, true},     {"Food bin", 1, false},          {"Food bin Broken", 5, true},
        {" Broken bin", 5, false}, {" Broken bin Broken", 5, true}, {"X Broken", 5, true},
        {"FoodBroken", 5, false},
    };
    for (const auto& row : rows) {
        GLocation place;
        place.SetData(Block({RecordOf(3, row.work, 10)}, row.fullName));
        EXPECT_EQ(place.IsBuilt(), row.built) << '"' << row.fullName << '"';
    }
    GLocation empty;
    EXPECT_TRUE(empty.IsBuilt());
}

// HasWorkFor looks for a record that requires the given item and still has quantity left; the
// record for item 2 is at 0, so item 2 finds nothing.
TEST(LocationTest, WorkAndUse) {
    GLocation place;
    GResourceRecord hammerWork = RecordOf(3, 1, 5);
    hammerWork.requiredItem = 3;
    GResourceRecord done = RecordOf(3, 0, 5);
    done.requiredItem = 2;
    place.SetData(Block({done, hammerWork}));
    EXPECT_TRUE(place.HasWorkFor(3));
    EXPECT_TRUE(place.HasWorkFor(6));   // a nail does a hammer's work
    EXPECT_FALSE(place.HasWorkFor(2));  // no work left on that record
    EXPECT_FALSE(place.HasWorkFor(0));
    place.GetLocationData()->canUse["GuruGiraffe"] = 2;
    // A level below the stored 2 is refused, the stored level itself is accepted, and a name
    // missing from the table is refused at any level.
    EXPECT_FALSE(place.CanUse("GuruGiraffe", 1));
    EXPECT_TRUE(place.CanUse("GuruGiraffe", 2));
    EXPECT_FALSE(place.CanUse("Zebra", 9));
}

// Who may use the place, asked by a plain text and by a str: the same answers, for names on
// both sides of the high bytes, the empty name and names that are only a prefix of another.
TEST(LocationTest, UseAskedByTextAndByStrAnswersAlike) {
    GLocation place;
    place.SetData(Block({}));
    // Keys are compared whole: a prefix of a stored name, a longer name that starts with one, and
    // a stored name in another case each miss.
    auto& table = place.GetLocationData()->canUse;
    table["Puff"] = 0;
    table["Puffin"] = 3;
    table["\xC3\x9Cnal"] = 1;
    table["zebra"] = -2;
    table[""] = 5;
    struct Case {
        const char* name;
        int level;
        bool expected;
    };
    const Case cases[] = {
        {"Puff", 0, true},    {"Puff", -1, false},   {"Puffin", 2, false}, {"Puffin", 3, true},
        {"Puf", 9, false},    {"Puffins", 9, false}, {"\xC3\x9Cnal", 1, true},
        {"\xC3\x9C", 9, false}, {"zebra", -2, true},  {"Zebra", 9, false},  {"", 5, true},
        {"", 4, false},       {"\xFF", 9, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(place.CanUse(c.name, c.level), c.expected) << c.name << " at " << c.level;
        // Each case is asked twice, through the char pointer and through a str, and both must give
        // the expected answer.
        EXPECT_EQ(place.CanUse(str(c.name), c.level), c.expected) << c.name << " at " << c.level;
    }
    EXPECT_FALSE(GLocation().CanUse("Puff", 9));  // no block
}

// Save, parse and Load, then Save again: the two texts must match, so the records come back in the
// order given and the two type-2 records stay apart.
TEST(LocationTest, SavedFormKeepsTheOrder) {
    auto block = Block({RecordOf(2, 1, 5), RecordOf(1, 2, 6, 3), RecordOf(2, 3, 7)});
    block->resources[1].requiredName = "Puff";
    block->resources[1].requiredItemSave = -4;
    block->components = {{2, 5, "Zebra", 9}, {1, 0, "", 0}};
    block->canUse = {{"Puff", 1}, {"GuruGiraffe", 3}};
    block->afterBuildTransform = "Food bin 2";
    block->animatorStartLevel = 0.25f;
    block->animatorEndLevel = 0.53f;
    block->locationBonusID = 2;
    block->locationBonusPercents = 15;
    TXmlNode first("Data");
    block->Save(&first);

    XmlDoc doc(first.ToString().c_str());
    GLocationData loaded;
    loaded.Load(doc.Top());
    TXmlNode second("Data");
    loaded.Save(&second);
    EXPECT_EQ(second.ToString(), first.ToString());
    ASSERT_EQ(loaded.resources.size(), 3u);
    EXPECT_EQ(loaded.resources[2].quantity, 3);
    EXPECT_EQ(loaded.components[0].nameRequiredToResearch, str("Zebra"));
    EXPECT_EQ(loaded.animatorEndLevel, 0.53f);
    // The end level is saved as a whole percent, 0.53 as "53", and still loads back as exactly
    // 0.53f.
    EXPECT_EQ(first.GetAttribute("AnimatorEndLevel"), str("53"));

    GLocationData bare;
    XmlDoc empty("<Data/>");
    bare.Load(empty.Top());
    EXPECT_EQ(bare.animatorEndLevel, 0.0f);  // absent reads 0, not the default
}

// UpgradeLevel is written only when the view is a location view, taken from that view's build
// level; with no view or a plain view the name is absent.
TEST(LocationTest, UpgradeLevelOnlyWithALocationView) {
    SaveIdRegistry ids;
    GLocation place;
    place.SetData(Block({}));
    TXmlNode withoutView("Location");
    place.Save(&withoutView, ids);
    EXPECT_EQ(withoutView.ToString().Find("UpgradeLevel"), str::npos);
    FakeView plain;
    place.SetView(&plain);
    TXmlNode plainView("Location");
    place.Save(&plainView, ids);
    EXPECT_EQ(plainView.ToString().Find("UpgradeLevel"), str::npos);
    FakeLocationView view;
    view.SetBuildLevel(0.5f);
    place.SetView(&view);
    TXmlNode located("Location");
    place.Save(&located, ids);
    EXPECT_EQ(located.GetAttribute("UpgradeLevel"), str("0.500000"));

    // Loading makes a fresh block and reads it.
    LoadIdRegistry loadIds;
    GLocation loaded;
    loaded.Load(&located, loadIds);
    ASSERT_NE(loaded.GetLocationData(), nullptr);
    EXPECT_EQ(loaded.GetLocationData()->fullName, str("Food bin"));
}

TEST(LocationTest, ReplaceDataFreesTheOldBlockOnce) {
    GLocation place;
    place.SetData(Block({RecordOf(3, 5, 5)}, "Pre_foodbin"));
    // The temporary block dies at the end of this statement, so the checks below read only what
    // the place kept from it.
    place.ReplaceData(*Block({RecordOf(1, 2, 9)}, "Food bin"));
    EXPECT_EQ(place.GetLocationData()->fullName, str("Food bin"));
    EXPECT_EQ(place.GetResourceQuantity(1), 2);
    // The prototype may be the block itself.
    place.ReplaceData(*place.GetLocationData());
    EXPECT_EQ(place.GetResourceQuantity(1), 2);
    // A block of another kind is refused.
    place.SetData(std::make_unique<simtest::TestData>());
    EXPECT_EQ(place.GetLocationData()->fullName, str("Food bin"));
}

// Per-type sums are held within int: 2000000000 twice is held at 2147483647 for quantity and
// maximum, and -2000000000 twice at the lowest int.
TEST(LocationTest, SumsPassingTheRangeAreClamped) {
    GLocation place;
    place.SetData(Block({RecordOf(1, 2000000000, 2000000000), RecordOf(1, 2000000000, 2000000000),
                         RecordOf(2, -2000000000, 0), RecordOf(2, -2000000000, 0)}));
    EXPECT_EQ(place.GetResourceQuantity(1), 2147483647);
    EXPECT_EQ(place.GetMaxQuantity(1), 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 is not an int.
    EXPECT_EQ(place.GetResourceQuantity(2), -2147483647 - 1);
}

// AddTask gives the place a current task for the worker, and after the schedule's update the place
// holds none.
TEST(LocationTest, TasksOnlyClearTheCurrentTask) {
    GLocation place;
    GSchedule schedule;
    simtest::TestObject worker("worker");
    simtest::AddTask(schedule, &worker, &place, 5);
    EXPECT_NE(place.GetTask(), nullptr);
    schedule.Update(5, false);
    EXPECT_EQ(place.GetTask(), nullptr);
}

}  // namespace
