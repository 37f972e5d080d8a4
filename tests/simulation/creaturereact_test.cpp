// What a creature does with a target it was dropped on or led to, over hand-made targets: one row
// per rule of the place rules and per outcome, creatures, monsters, other objects and none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "recordingworld.h"
#include "simulation/creature.h"
#include "simulation/data/locationdata.h"
#include "simulation/data/monsterdata.h"
#include "simulation/grave.h"
#include "simulation/itemkind.h"
#include "simulation/location.h"
#include "simulation/monster.h"
#include "simulation/schedule/schedule.h"
#include "simulation/taskkind.h"
#include "testobjects.h"

namespace {

using simtest::CreatureBlock;
using simtest::MakeCreature;
using simtest::MakePlace;
using simtest::RecordingWorld;
using simtest::ResourceRecord;

// A place that admits "Puff" from level 0.
std::unique_ptr<GLocation> Place(const char* fullName, std::vector<GResourceRecord> records = {}) {
    // MakePlace alone leaves no canUse entry for "Puff", and such a place does not admit the
    // creature: the "closed" field below is built that way and its row fails.
    auto place = MakePlace(fullName, std::move(records));
    place->GetLocationData()->canUse[str("Puff")] = 0;
    return place;
}

// One row of a table: ReactToTarget is called on target, which may be null. setUp runs before the
// call and check after it. started lists the task kinds the recording world must have seen
// started, in order. answer is the expected return value.
struct Case {
    GObject* target;
    const char* row;
    std::function<void(GCreature&, RecordingWorld&)> setUp;
    // A refused kind is still recorded, followed by whatever the creature falls back to, as in
    // {kTaskGettingBonus, kTaskFailure2}.
    std::vector<int> started;
    bool answer;
    std::function<void(GCreature&)> check;
};

// Each row gets its own world and creature, so no started task, item or resource carries over from
// one row to the next; SCOPED_TRACE tags any failure with the row's text.
void React(const Case& row) {
    GObject* target = row.target;
    SCOPED_TRACE(row.row);
    RecordingWorld world;
    auto creature = MakeCreature(&world, CreatureBlock("Puff"));
    creature->SetLastTask(kTaskForage);
    creature->ExcludeTask(kTaskBuild);
    // setUp runs after the defaults above, so a row can override them, for example the item,
    // disease or hunger, and the world's refusals and paired place.
    if (row.setUp) row.setUp(*creature, world);
    EXPECT_EQ(creature->ReactToTarget(target), row.answer);
    EXPECT_EQ(world.Kinds(), row.started);
    EXPECT_TRUE(creature->GetExcludedTasks().empty());
    if (row.check) row.check(*creature);
}

// Builds a setUp that sets the aiCoefs weight of each given kind to 1. Rows whose task needs the
// creature to be able to do it (research, doctor, build, forage, breed, defend) use this; the
// others leave the weights as CreatureBlock("Puff") made them.
const auto kCanDo = [](std::set<int> kinds) {
    return [kinds](GCreature& c, RecordingWorld&) {
        for (int kind : kinds)
            c.GetCreatureData()->aiCoefs[kind].weight = 1;
    };
};

TEST(CreatureReactTest, PlaceRules) {
    auto mapPart = Place("Treasure map part");
    auto treasure = Place("Treasure");
    auto bonus = Place("Bonus Hidden Konuts");
    GComponentRecord herb;
    herb.type = 2;
    herb.researchQuantity = 5;
    auto lab = Place("Lab");
    lab->GetLocationData()->components = {herb};
    herb.researchQuantity = 0;
    auto herbs = Place("Herbs");
    herbs->GetLocationData()->components = {herb};
    auto hospital = Place("Hospital");
    // Same name as the hospital but with build work of 4 still owed, so it counts as being built
    // and an ill creature fails there.
    auto site = Place("Hospital", {ResourceRecord(kResourceBuild, 4)});
    // A build quantity of 0 marks a finished part. The worked part below still owes 3 and carries
    // kTaskBuild as its record's task.
    auto part = Place("Ark Part 1", {ResourceRecord(kResourceBuild, 0)});
    auto workedPart = Place("Ark Part 1", {ResourceRecord(kResourceBuild, 3, kTaskBuild)});
    auto partPlace = Place("Ark Part Place 1", {ResourceRecord(kResourceBuild, 3)});
    // A place whose build work needs a stone; it is the paired place that "wants the item" a
    // stone-carrying creature brings.
    GResourceRecord stoneWork = ResourceRecord(kResourceBuild, 3);
    stoneWork.requiredItem = kItemStone;
    auto stonePlace = Place("Ark Part Place 2", {stoneWork});
    // Build 0 makes a full pile ("finished materials"); build 2 makes a pile that still owes
    // materials.
    auto materials = Place("Ark Materials 1", {ResourceRecord(kResourceBuild, 0)});
    auto stockedMaterials = Place("Ark Materials 2", {ResourceRecord(kResourceBuild, 2)});
    auto channel = Place("Channel", {ResourceRecord(kResourceBuild, 0)});
    auto pool = Place("Pool", {ResourceRecord(kResourceDevolution, 1)});
    GResourceRecord shovels = ResourceRecord(kResourceItem, 1);
    shovels.productionItem = kItemShovel;
    shovels.requiredItemSave = 1;
    auto workshop = Place("Workshop", {shovels});
    // The bin holds 5 of a maximum of 10. The same record then gets quantity 12 and is copied into
    // a second bin that is already above its maximum.
    GResourceRecord foodStore = ResourceRecord(kResourceFood, 5);
    foodStore.maxQuantity = 10;
    auto bin = Place("Food bin", {foodStore});
    foodStore.quantity = 12;
    auto overfull = Place("Food bin", {foodStore});
    auto field = Place("Field", {ResourceRecord(kResourceFood, 5, kTaskForage)});
    auto bareField = Place("Field", {ResourceRecord(kResourceFood, 0, kTaskForage)});
    // Same food record as the field but built without Place, so the place does not admit the
    // creature.
    auto closed = MakePlace("Field", {ResourceRecord(kResourceFood, 5, kTaskForage)});

    const Case rows[] = {
        {mapPart.get(), "a map part is explored", nullptr, {kTaskExplore}, true, nullptr},
        {treasure.get(),
         "a treasure with a shovel is explored",
         [](GCreature& c, RecordingWorld&) { c.SetItemType(kItemShovel); },
         {kTaskExplore},
         true,
         nullptr},
        {treasure.get(), "a treasure without one fails", nullptr, {kTaskFailure2}, false, nullptr},
        {bonus.get(), "a bonus is taken", nullptr, {kTaskGettingBonus}, true, nullptr},
        {bonus.get(),
         "a refused bonus fails at once",
         [](GCreature&, RecordingWorld& w) { w.Refuse({kTaskGettingBonus}); },
         {kTaskGettingBonus, kTaskFailure2},
         false,
         nullptr},
        {lab.get(), "research", kCanDo({kTaskResearch}), {kTaskResearch}, true, nullptr},
        {herbs.get(),
         "herbs of finished research",
         kCanDo({kTaskResearch}),
         {kTaskCollectHerbs},
         true,
         nullptr},
        {hospital.get(),
         "a doctor at the hospital",
         kCanDo({kTaskDoctor}),
         {kTaskDoctor},
         true,
         nullptr},
        {hospital.get(),
         "a refused Puff doctor trains instead",
         [](GCreature& c, RecordingWorld& w) {
             // Setups compose: the creature is made able to be a doctor, then the world refuses
             // the doctor task, so the fallback path is taken.
             kCanDo({kTaskDoctor})(c, w);
             w.Refuse({kTaskDoctor});
         },
         {kTaskDoctor, kTaskResearch},
         true,
         [](GCreature& c) {
             // The refused doctor falls back to research, and one unit of time is counted both for
             // training and for the doctor task.
             EXPECT_EQ(c.GetCreatureData()->timeSpent[kTaskTraining], 1);
             EXPECT_EQ(c.GetCreatureData()->timeSpent[kTaskDoctor], 1);
         }},
        {hospital.get(),
         "an ill creature rests there",
         [](GCreature& c, RecordingWorld&) { c.SetDisease(2); },
         {kTaskGoToHospital},
         true,
         nullptr},
        {site.get(),
         "a hospital being built heals nobody",
         [](GCreature& c, RecordingWorld&) { c.SetDisease(2); },
         {kTaskFailure2},
         false,
         nullptr},
        {part.get(), "a finished ark part is carried", nullptr, {kTaskCarryArkPart}, true, nullptr},
        {part.get(),
         "or waited for",
         [](GCreature&, RecordingWorld& w) { w.Refuse({kTaskCarryArkPart}); },
         {kTaskCarryArkPart, kTaskWaitForArk},
         true,
         nullptr},
        {workedPart.get(),
         "wood goes to the paired place",
         [&partPlace](GCreature& c, RecordingWorld& w) {
             c.SetItemType(kItemWood);
             // paired names the place the recording world reports as paired with the target. Here
             // it is the part's place, which takes the wood.
             w.paired = partPlace.get();
         },
         {kTaskGoToTarget},
         true,
         [&partPlace](GCreature& c) {
             // The walk is filed under build, with the paired place as build's before-target,
             // rather than under the target itself.
             EXPECT_EQ(c.GetLastTask(), kTaskBuild);
             EXPECT_EQ(c.GetBeforeTarget(kTaskBuild), partPlace.get());
         }},
        {workedPart.get(),
         "a part without a pile is shaped",
         kCanDo({kTaskBuild}),
         {kTaskBuild},
         true,
         [&workedPart](GCreature& c) {
             // With no paired place the creature shapes the part itself, and build's before-target
             // is the part.
             EXPECT_EQ(c.GetLastTask(), kTaskBuild);
             EXPECT_EQ(c.GetBeforeTarget(kTaskBuild), workedPart.get());
         }},
        {workedPart.get(),
         "a part whose pile is full is shaped",
         [&materials](GCreature& c, RecordingWorld& w) {
             kCanDo({kTaskBuild})(c, w);
             w.paired = materials.get();
         },
         {kTaskBuild},
         true,
         nullptr},
        {workedPart.get(),
         "a part whose pile still owes materials sends its shaper to gather them",
         [&stockedMaterials](GCreature& c, RecordingWorld& w) {
             kCanDo({kTaskBuild})(c, w);
             c.SetOverrideTask(kTaskBuild);
             w.paired = stockedMaterials.get();
         },
         {kTaskGoToTarget},
         true,
         [&workedPart, &stockedMaterials](GCreature& c) {
             EXPECT_EQ(c.GetLastTask(), kTaskBuild);
             // Both the part and its pile become valid build targets, and the pile becomes the
             // last before-target, build's before-target and the override target.
             EXPECT_TRUE(c.IsValidBuildTarget(workedPart.get()));
             EXPECT_TRUE(c.IsValidBuildTarget(stockedMaterials.get()));
             EXPECT_EQ(c.GetLastBeforeTarget(), stockedMaterials.get());
             EXPECT_EQ(c.GetBeforeTarget(kTaskBuild), stockedMaterials.get());
             EXPECT_EQ(c.GetOverrideTarget(), stockedMaterials.get());
         }},
        {workedPart.get(),
         "and when that walk is refused, fails without shaping",
         [&stockedMaterials](GCreature& c, RecordingWorld& w) {
             kCanDo({kTaskBuild})(c, w);
             w.paired = stockedMaterials.get();
             // Refusing the walk yields a failure and a false answer; no build task is started.
             w.Refuse({kTaskGoToTarget});
         },
         {kTaskGoToTarget, kTaskFailure2},
         false,
         nullptr},
        {materials.get(),
         "a stone at finished materials goes to build the ark",
         [](GCreature& c, RecordingWorld&) {
             c.SetItemType(kItemStone);
             // On the way to build the ark, the creature's item becomes its old item: hammer,
             // checked after the call.
             c.SetOldItem(kItemHammer);
         },
         {kTaskGoBuildArk},
         true,
         [](GCreature& c) { EXPECT_EQ(c.GetItemType(), kItemHammer); }},
        {materials.get(),
         "or flakes out",
         [](GCreature& c, RecordingWorld& w) {
             c.SetItemType(kItemWood);
             // When going to build the ark is refused, the creature flakes out and the answer is
             // still true; its item becomes kItemTomahawk.
             w.Refuse({kTaskGoBuildArk});
         },
         {kTaskGoBuildArk, kTaskFlakeOut},
         true,
         [](GCreature& c) { EXPECT_EQ(c.GetItemType(), kItemTomahawk); }},
        {stockedMaterials.get(),
         "materials with a paired place that wants the item",
         [&stonePlace](GCreature& c, RecordingWorld& w) {
             c.SetItemType(kItemStone);
             c.SetOverrideTask(kTaskBuild);
             w.paired = stonePlace.get();
         },
         {kTaskGoToTarget},
         true,
         [&stonePlace, &stockedMaterials](GCreature& c) {
             EXPECT_TRUE(c.IsValidBuildTarget(stonePlace.get()));
             EXPECT_TRUE(c.IsValidBuildTarget(stockedMaterials.get()));
             EXPECT_EQ(c.GetLastBeforeTarget(), stockedMaterials.get());
             EXPECT_EQ(c.GetOverrideTarget(), stockedMaterials.get());
             // Besides the walk to the stone place, one unit of kTaskProductItem time is counted.
             EXPECT_EQ(c.GetCreatureData()->timeSpent[kTaskProductItem], 1);
         }},
        {channel.get(), "a broken channel is repaired", nullptr, {kTaskBushRepair}, true, nullptr},
        {pool.get(), "the pool devolves", nullptr, {kTaskDevolve}, true, nullptr},
        {workshop.get(),
         "a workshop makes the item",
         nullptr,
         {kTaskProductItem},
         true,
         [](GCreature& c) { EXPECT_EQ(c.GetItemInWork(), kItemShovel); }},
        {bin.get(),
         "a store takes the load",
         [](GCreature& c, RecordingWorld&) {
             c.SetItemType(kItemFood);
             // Carrying 8 food to a bin that holds 5 of 10: 5 + 8 = 13 is held to the maximum of
             // 10, and the creature ends with no food and no item.
             c.SetResource(kResourceFood, 8);
         },
         {kTaskUnload},
         true,
         [&bin](GCreature& c) {
             EXPECT_EQ(bin->GetResourceQuantity(kResourceFood), 10);  // the room left
             EXPECT_EQ(c.GetResource(kResourceFood), 0);
             EXPECT_EQ(c.GetItemType(), 0);
         }},
        {bin.get(),
         "an empty-handed creature eats",
         [](GCreature& c, RecordingWorld&) { c.SetHunger(60); },
         {kTaskEating},
         true,
         [](GCreature& c) { EXPECT_EQ(c.GetHunger(), 0); }},
        {overfull.get(),
         "an overfull store takes nothing",
         [](GCreature& c, RecordingWorld&) { c.SetResource(kResourceFood, 3); },
         {kTaskEating},
         true,
         [&overfull](GCreature& c) {
             // The store already above its maximum stays at 12; the creature's 3 food is still
             // cleared and it eats instead of unloading.
             EXPECT_EQ(overfull->GetResourceQuantity(kResourceFood), 12);
             EXPECT_EQ(c.GetResource(kResourceFood), 0);
         }},
        {field.get(),
         "an action record",
         kCanDo({kTaskForage}),
         {kTaskForage},
         true,
         [&field](GCreature& c) {
             // An ordinary action record makes the field the target of forage both in the task
             // memory and as the last before-target.
             EXPECT_EQ(c.GetLastTask(), kTaskForage);
             EXPECT_EQ(c.GetBeforeTarget(kTaskForage), field.get());
             EXPECT_EQ(c.GetLastBeforeTarget(), field.get());
         }},
        {bareField.get(),
         "a used-up record fails",
         kCanDo({kTaskForage}),
         {kTaskFailure2},
         false,
         nullptr},
        {closed.get(),
         "a place that does not admit fails",
         kCanDo({kTaskForage}),
         {kTaskFailure2},
         false,
         nullptr},
    };
    for (const auto& row : rows)
        React(row);
}

TEST(CreatureReactTest, OtherTargets) {
    RecordingWorld otherWorld;
    // Targets live in a separate world, so tasks started on them are recorded there and never
    // appear in a row's started list. Both creatures have a breed entry of 1, and ill also has
    // disease 1.
    auto ill = MakeCreature(&otherWorld, CreatureBlock("Puff", {{kTaskBreed, 1}}));
    ill->SetDisease(1);
    auto mate = MakeCreature(&otherWorld, CreatureBlock("Puff", {{kTaskBreed, 1}}));
    auto hyena = std::make_unique<GMonster>();
    hyena->SetData(std::make_unique<GMonsterData>());
    auto runner = std::make_unique<GMonster>();
    runner->SetData(std::make_unique<GMonsterData>());
    GSchedule schedule;
    // The runner is given a run-away task in the schedule, which is what makes the defender let it
    // go.
    simtest::AddTask(schedule, runner.get(), nullptr, 10, kTaskRunAway);
    // An object that is neither a place, a creature nor a monster.
    GGrave grave;

    const Case rows[] = {
        {ill.get(), "a doctor cures", kCanDo({kTaskDoctor}), {kTaskDoctor}, true, nullptr},
        {ill.get(),
         "a refused cure fails",
         [](GCreature& c, RecordingWorld& w) {
             kCanDo({kTaskDoctor})(c, w);
             w.Refuse({kTaskDoctor});
         },
         {kTaskDoctor, kTaskFailure2},
         false,
         nullptr},
        {mate.get(), "two breeders breed", kCanDo({kTaskBreed}), {kTaskBreed}, true, nullptr},
        {mate.get(), "one alone fails", nullptr, {kTaskFailure2}, false, nullptr},
        {hyena.get(),
         "a defender fights",
         kCanDo({kTaskDefend}),
         {kTaskDefend},
         true,
         [](GCreature& c) { EXPECT_TRUE(c.IsDefendAllowed()); }},
        {runner.get(),
         "a running monster is let go",
         kCanDo({kTaskDefend}),
         {kTaskFailure2},
         false,
         nullptr},
        {&grave,
         "another object: flakeout",
         nullptr,
         {kTaskFlakeOut},
         false,
         [](GCreature& c) { EXPECT_EQ(c.GetLastTask(), 0); }},
        {nullptr,
         "none with a patrol flakes out",
         [](GCreature& c, RecordingWorld&) { c.GetCreatureData()->patrolDistance = 5; },
         {kTaskFlakeOut},
         false,
         nullptr},
        {nullptr,
         "none without one drops",
         nullptr,
         {kTaskDrop},
         false,
         [](GCreature& c) { EXPECT_EQ(c.GetLastTask(), 0); }},
    };
    for (const auto& row : rows)
        React(row);
    // The mate has no task: a refused breeding sends it to flake out.
    RecordingWorld world;
    // A breeder whose breeding is refused. The mate has no task of its own, and it is the mate
    // that gets the flake-out.
    auto creature = MakeCreature(&world, CreatureBlock("Puff", {{kTaskBreed, 1}}));
    world.Refuse({kTaskBreed});
    EXPECT_FALSE(creature->ReactToTarget(mate.get()));
    // No earlier row started anything in otherWorld, so the mate's flake-out is the only kind
    // recorded there.
    EXPECT_EQ(otherWorld.Kinds(), std::vector<int>{kTaskFlakeOut});
    // Clears the runner's task. Locals are destroyed in reverse order, so the schedule, declared
    // later, goes before the runner.
    runner->SetTask(nullptr);
}

}  // namespace
