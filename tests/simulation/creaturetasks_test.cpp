// A creature's task callbacks over a recording world: what follows each kind of completed task,
// eating and drinking, the experience a task gives, the general completion of work (building
// progress, tool wear, the hospital's event), the success roll, failures, evolution, and the
// cancellation of a task.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "recordingworld.h"
#include "simulation/creature.h"
#include "simulation/data/creaturedata.h"
#include "simulation/data/locationdata.h"
#include "simulation/data/monsterdata.h"
#include "simulation/itemkind.h"
#include "simulation/location.h"
#include "simulation/monster.h"
#include "simulation/schedule/schedule.h"
#include "simulation/taskkind.h"
#include "testobjects.h"

namespace {

using simtest::AddTask;
using simtest::CreatureBlock;
using simtest::MakeCreature;
using simtest::MakePlace;
using simtest::RecordingWorld;
using simtest::ResourceRecord;

// A creature of the recording world that completes, fails and cancels tasks of the schedule.
// Its LastTask is 2 (forage) unless a row says otherwise, so that choosing its next task asks
// for the walk (19) and shows apart from flaking out (7).
struct Bench {
    // The creature is built from the block of the given name, so a row can test rules that depend
    // on the animal (Lion, Elephant) just by naming it. Members are destroyed in reverse order of
    // declaration, so the creature goes before the schedule and world it was made with.
    explicit Bench(const char* name = "Puff") {
        creature = MakeCreature(&world, CreatureBlock(name));
        creature->SetLastTask(kTaskForage);
    }
    // Returns the creature's live block by reference, so rows that write aiCoefs, timeSpent or
    // health here change what the callbacks read afterwards.
    GCreatureData& Block() { return *creature->GetCreatureData(); }
    // The task of the kind on the object, completed.
    void Complete(int kind, GObject* object = nullptr) {
        // The task goes on the bench's own schedule with the creature as its subject, and only its
        // task data is handed to the completion callback, as the schedule would hand it.
        GScheduleTask* task = AddTask(schedule, creature.get(), object, 100, kind);
        creature->OnTaskCompleted(task->GetTaskData());
    }
    // The subject is passed in rather than fixed to the creature, so rows can cancel tasks whose
    // subject is another object.
    void Cancel(int kind, GObject* subject, GObject* object) {
        GScheduleTask* task = AddTask(schedule, subject, object, 100, kind);
        creature->OnTaskCancelled(task->GetTaskData());
    }

    // Collects the starts, deaths, transforms, fired events and rule runs that the callbacks
    // cause; the tests read its vectors instead of a real world.
    RecordingWorld world;
    GSchedule schedule;
    std::unique_ptr<GCreature> creature;
};

// A build record with work units still to do out of maxQuantity total: BuildRecord(10, 20) is half
// built, and with production 5 it reaches 15 of 20, shown as 0.75. A nonzero keepsTool leaves the
// builder's tool unworn.
GResourceRecord BuildRecord(int work, int total, int requiredItem = 0, int16_t keepsTool = 0) {
    GResourceRecord record = ResourceRecord(kResourceBuild, work, kTaskBuild);
    record.maxQuantity = total;
    record.requiredItem = requiredItem;
    record.requiredItemSave = keepsTool;
    return record;
}

// The damage is stored as the monster block's defend production; DefendCompletion shows it as the
// health a defender loses, for example 50 - 20 = 30.
std::unique_ptr<GMonster> MakeMonster(int damage) {
    auto monster = std::make_unique<GMonster>();
    auto block = std::make_unique<GMonsterData>();
    block->name = "Hyena";
    block->aiCoefs[kTaskDefend].production = static_cast<int16_t>(damage);
    monster->SetData(std::move(block));
    return monster;
}

// Each row completes one kind of task on a fresh Bench, then compares the kinds the world was
// asked to start, in order, and runs an optional extra check.
TEST(CreatureTasksTest, CompletionByKind) {
    auto food = MakePlace("Food bin", {ResourceRecord(kResourceFood, 5)});
    auto emptyFood = MakePlace("Food bin", {ResourceRecord(kResourceFood, 0)});
    auto water = MakePlace("Water tank", {ResourceRecord(kResourceWater, 5)});
    // The site has 3 units of build work left and builtSite none; that alone decides between
    // building and flaking out in the two kind-33 rows.
    auto site = MakePlace("Ark Materials 1", {ResourceRecord(kResourceBuild, 3)});
    auto builtSite = MakePlace("Ark Materials 1", {ResourceRecord(kResourceBuild, 0)});
    // These places have no records; the bonus task reads only their names, and a name it does not
    // know starts nothing.
    auto named = [](const char* name) { return MakePlace(name); };
    auto konuts = named("Bonus Hidden Konuts");
    auto cactus = named("Bonus Water Cactus");
    auto tomahawk = named("Bonus Special Tomahawk");
    auto shovel = named("Bonus Special Shovel");
    auto hammer = named("Bonus Special Hammer");
    auto unknownBonus = named("Bonus Of Nothing");
    GResourceRecord woodshop = ResourceRecord(kResourceItem, 1, kTaskProductItem);
    // requiredType 6 is the creature's resource slot that the kind-16 row fills with 4 and expects
    // emptied once the item is made.
    woodshop.requiredType = 6;
    auto workshop = MakePlace("Sticks Pile", {woodshop});
    // A plain creature used only as a remembered doctor target; it is declared before the rows
    // that capture it by reference, so it outlives them.
    GCreature patient;

    // setUp and check may be null; started lists the requested kinds in order and is empty where
    // the creature should stay idle.
    const struct {
        const char* row;
        int kind;
        GObject* object;
        std::function<void(Bench&)> setUp;
        std::vector<int> started;
        std::function<void(Bench&)> check;
    } rows[] = {
        {"19 after celebrating celebrates",
         kTaskGoToTarget,
         nullptr,
         [](Bench& b) { b.creature->SetLastTask(kTaskCelebrate); },
         {kTaskCelebrate},
         nullptr},
        {"19 otherwise reacts to no target: drop",
         kTaskGoToTarget,
         nullptr,
         nullptr,
         {kTaskDrop},
         [](Bench& b) { EXPECT_EQ(b.creature->GetLastTask(), 0); }},
        {"33 with work builds", kTaskGoBuildArk, site.get(), nullptr, {kTaskBuild}, nullptr},
        {"33 without work flakes out",
         kTaskGoBuildArk,
         builtSite.get(),
         nullptr,
         {kTaskFlakeOut},
         nullptr},
        {"35 again", kTaskFrozenPause, nullptr, nullptr, {kTaskFrozenPause}, nullptr},
        {"36 again", kTaskFrozenPause2, nullptr, nullptr, {kTaskFrozenPause2}, nullptr},
        {"21 chooses", kTaskFailure, nullptr, nullptr, {kTaskGoToTarget}, nullptr},
        {"30 chooses", kTaskExplore, nullptr, nullptr, {kTaskGoToTarget}, nullptr},
        {"24 with the ark full again",
         kTaskCelebrate,
         nullptr,
         [](Bench& b) { b.world.events = {30}; },
         {kTaskCelebrate},
         nullptr},
        {"24 with a carrier at its step again",
         kTaskCelebrate,
         nullptr,
         [](Bench& b) { b.world.carrierAtStep = true; },
         {kTaskCelebrate},
         nullptr},
        {"24 otherwise chooses", kTaskCelebrate, nullptr, nullptr, {kTaskGoToTarget}, nullptr},
        {"31 without object chooses",
         kTaskGettingBonus,
         nullptr,
         nullptr,
         {kTaskGoToTarget},
         nullptr},
        {"31 konuts",
         kTaskGettingBonus,
         konuts.get(),
         [](Bench& b) { b.creature->SetItemSpecial(true); },
         {kTaskFlakeOut},
         [](Bench& b) {
             // The konuts bonus sets the food resource to 100, shows food in hand and clears the
             // special flag that setUp turned on.
             EXPECT_EQ(b.creature->GetResource(kResourceFood), 100);
             EXPECT_EQ(b.creature->GetItemType(), kItemFood);
             EXPECT_FALSE(b.creature->IsItemSpecial());
         }},
        {"31 cactus",
         kTaskGettingBonus,
         cactus.get(),
         [](Bench& b) { b.creature->SetResource(kResourceWater, 32700); },
         {kTaskFlakeOut},
         [](Bench& b) {
             // 32700 plus the cactus's water would pass the 16-bit maximum; the row pins that the
             // sum stops at 32767 and does not wrap to a negative value.
             EXPECT_EQ(b.creature->GetResource(kResourceWater), 32767);  // saturated
             EXPECT_EQ(b.creature->GetItemType(), kItemWater);
         }},
        {"31 tomahawk",
         kTaskGettingBonus,
         tomahawk.get(),
         nullptr,
         {kTaskGoToTarget},
         [](Bench& b) {
             EXPECT_EQ(b.creature->GetItemType(), kItemTomahawk);
             EXPECT_TRUE(b.creature->IsItemSpecial());
             // The first tool bonus counts one unit of item-making experience, from 0 to 1.
             EXPECT_EQ(b.Block().timeSpent[kTaskProductItem], 1);
         }},
        {"31 shovel",
         kTaskGettingBonus,
         shovel.get(),
         nullptr,
         {kTaskGoToTarget},
         [](Bench& b) { EXPECT_EQ(b.creature->GetItemType(), kItemShovel); }},
        {"31 hammer",
         kTaskGettingBonus,
         hammer.get(),
         [](Bench& b) { b.Block().timeSpent[kTaskProductItem] = 5; },
         {kTaskGoToTarget},
         [](Bench& b) {
             EXPECT_EQ(b.creature->GetItemType(), kItemHammer);
             // With 5 units of item-making already spent, the hammer bonus leaves the count at 5,
             // unlike the tomahawk row, where it goes from 0 to 1.
             EXPECT_EQ(b.Block().timeSpent[kTaskProductItem], 5);
         }},
        {"31 an unknown name does nothing",
         kTaskGettingBonus,
         unknownBonus.get(),
         nullptr,
         {},
         [](Bench& b) { EXPECT_EQ(b.creature->GetTask(), nullptr); }},
        {"26 chooses", kTaskWaitForArk, nullptr, nullptr, {kTaskGoToTarget}, nullptr},
        {"28 chooses", kTaskCarryArkPart, nullptr, nullptr, {kTaskGoToTarget}, nullptr},
        {"10 with stock eats", kTaskGoForFood, food.get(), nullptr, {kTaskEating}, nullptr},
        {"10 without stock chooses",
         kTaskGoForFood,
         emptyFood.get(),
         nullptr,
         {kTaskGoToTarget},
         nullptr},
        {"12 with stock drinks", kTaskGoForWater, water.get(), nullptr, {kTaskDrinking}, nullptr},
        {"12 at a food place chooses",
         kTaskGoForWater,
         food.get(),
         nullptr,
         {kTaskGoToTarget},
         nullptr},
        {"14 rests without a task",
         kTaskGoToHospital,
         nullptr,
         nullptr,
         {},
         [](Bench& b) { EXPECT_EQ(b.creature->GetTask(), nullptr); }},
        {"38 with a remembered patient walks to it",
         kTaskGoForMedicine,
         nullptr,
         [&patient](Bench& b) {
             // A disease to heal plus a remembered doctor target is what lets the medicine walk go
             // on to the patient instead of flaking out.
             b.creature->SetDiseaseToHeal(1);
             b.creature->RememberTaskTargets(kTaskDoctor, &patient, nullptr);
         },
         {kTaskGoToTarget},
         [&patient](Bench& b) {
             // LastTask switches to doctoring, and the walk's object is the remembered patient
             // itself.
             EXPECT_EQ(b.creature->GetLastTask(), kTaskDoctor);
             EXPECT_EQ(b.world.starts.back().object, &patient);
         }},
        {"38 without one flakes out",
         kTaskGoForMedicine,
         nullptr,
         [](Bench& b) { b.creature->SetDiseaseToHeal(1); },
         {kTaskFlakeOut},
         nullptr},
        {"16 gives the item in work and empties the store's material",
         kTaskProductItem,
         workshop.get(),
         [](Bench& b) {
             // A special stick in hand with a tomahawk in work and in repair, and 4 units of
             // material in slot 6.
             b.creature->SetItemType(kItemStick);
             b.creature->SetItemSpecial(true);
             b.creature->SetItemInWork(kItemTomahawk);
             b.creature->SetBeforeRepairItem(kItemTomahawk);
             b.creature->SetResource(6, 4);
         },
         {kTaskGoToTarget},
         [](Bench& b) {
             // The made item replaces the stick, which moves to the old item; the work, repair and
             // material fields are all reset.
             EXPECT_EQ(b.creature->GetItemType(), kItemTomahawk);
             EXPECT_EQ(b.creature->GetOldItem(), kItemStick);
             EXPECT_FALSE(b.creature->IsItemSpecial());
             EXPECT_EQ(b.creature->GetItemInWork(), 0);
             EXPECT_EQ(b.creature->GetBeforeRepairItem(), 0);
             EXPECT_EQ(b.creature->GetResource(6), 0);
         }},
        {"17 counts for doctoring too",
         kTaskCollectHerbs,
         nullptr,
         nullptr,
         {kTaskGoToTarget},
         [](Bench& b) {
             // Collecting herbs counts one unit for itself and one for doctoring, which the
             // evolution test relies on.
             EXPECT_EQ(b.Block().timeSpent[kTaskCollectHerbs], 1);
             EXPECT_EQ(b.Block().timeSpent[kTaskDoctor], 1);
         }},
        {"15 takes the form of its step",
         kTaskDevolve,
         nullptr,
         [](Bench& b) {
             // An evolution step keyed on the devolve kind; completing that kind transforms the
             // creature into the step's nextFullName.
             GEvolutionData step;
             step.taskId = kTaskDevolve;
             step.nextFullName = "BasicPuff";
             b.Block().evolutionDatas.push_back(step);
         },
         {kTaskGoToTarget},
         [](Bench& b) { EXPECT_EQ(b.world.transforms, std::vector<std::string>{"BasicPuff"}); }},
    };
    // Each row gets a fresh Bench so that no state leaks from one row into the next.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        Bench bench;
        if (row.setUp) row.setUp(bench);
        bench.Complete(row.kind, row.object);
        EXPECT_EQ(bench.world.Kinds(), row.started);
        // Every completion, including those that start nothing, runs the world's rules exactly
        // once.
        EXPECT_EQ(bench.world.ruleRuns, 1);
        if (row.check) row.check(bench);
    }
}

// Each pair of rows differs in one condition: age 100.5 against 99.9 with the same disease changes
// cause 3 to 4, and, without disease, hunger and thirst of 10 and 90 against 50 and 50 change
// cause 1 to 2.
TEST(CreatureTasksTest, DeathCauses) {
    const struct {
        float age;
        int disease;
        int hunger;
        int thirst;
        int cause;
    } rows[] = {
        {100.5f, 2, 0, 90, 4}, {99.9f, 2, 0, 90, 3}, {10, 0, 10, 90, 2}, {10, 0, 50, 50, 1}};
    for (const auto& row : rows) {
        Bench bench;
        bench.creature->SetAge(row.age);
        bench.creature->SetDisease(row.disease);
        bench.creature->SetHunger(row.hunger);
        bench.creature->SetThirst(row.thirst);
        bench.Complete(kTaskGoToGraveyard);
        EXPECT_EQ(bench.world.deaths, std::vector<int>{row.cause}) << row.age;
    }
}

// The rows pin the edges of the gain: a zero duration still gives 1, a bonus of -300 percent at
// speed 1 leaves duration 10 at 10, and a huge duration times speed 2 saturates at the int maximum
// instead of overflowing.
TEST(CreatureTasksTest, GainOfATask) {
    const struct {
        int duration;
        float speed;
        int bonus;
        int gain;
    } rows[] = {
        {0, 1.0f, 0, 1},
        {10, 0.05f, 250, 3},
        {10, 0.7f, 50, 10},
        {10, 1.0f, -300, 10},
        {2000000000, 2.0f, 100, 2147483647},
    };
    for (const auto& row : rows) {
        Bench bench;
        // Duration, speed and bonus are the only inputs changed, so each gain follows from these
        // three values alone.
        bench.Block().aiCoefs[kTaskResearch].duration = row.duration;
        bench.world.speedValue = row.speed;
        bench.world.bonusPercents = row.bonus;
        EXPECT_EQ(bench.creature->GetTaskGain(kTaskResearch), row.gain) << row.duration;
    }
}

// Each row completes one task and compares the experience of kinds 3, 4, 5, 6 and 17 afterwards;
// the row names tie a task to the kinds it adds to.
TEST(CreatureTasksTest, ExperienceRules) {
    auto well = MakePlace("Well 2", {BuildRecord(5, 10)});
    const struct {
        const char* row;
        const char* name;
        int kind;
        GObject* object;
        bool defendAllowed;
        std::vector<int> spent;  // TimeSpent of kinds 3, 4, 5, 6, 17 after
    } rows[] = {
        {"defend while not allowed gains nothing",
         "Puff",
         kTaskDefend,
         nullptr,
         false,
         {0, 0, 0, 0, 0}},
        {"defend while allowed", "Lion", kTaskDefend, nullptr, true, {0, 0, 0, 1, 0}},
        {"herbs also count for 5", "Puff", kTaskCollectHerbs, nullptr, false, {0, 0, 1, 0, 1}},
        {"an elephant at a well learns water",
         "Elephant",
         kTaskBuild,
         well.get(),
         false,
         {1, 1, 0, 0, 0}},
        {"training raises defend", "Puff", kTaskTraining, nullptr, false, {0, 0, 0, 1, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        Bench bench(row.name);
        bench.creature->SetDefendAllowed(row.defendAllowed);
        bench.Complete(row.kind, row.object);
        // Reads the block's experience array by index, so the literal kinds 3, 4, 5, 6 and 17 are
        // compared without going through the kind names.
        const int* spent = bench.Block().timeSpent;
        EXPECT_EQ((std::vector<int>{spent[3], spent[4], spent[5], spent[6], spent[17]}), row.spent);
    }
}

// The amount taken is the least of stock, portion and room left: stock 3 with portion 5 takes 3;
// level 18 with maximum 20 takes 2 and, now full, chooses a new task; a level above the maximum
// takes 0.
TEST(CreatureTasksTest, EatingAndDrinking) {
    const struct {
        const char* row;
        int kind;
        int stock;
        int16_t level;
        int16_t max;
        int16_t portion;
        int taken;
        std::vector<int> started;
    } rows[] = {
        {"less than the portion takes what there is", kTaskEating, 3, 0, 20, 5, 3, {kTaskEating}},
        {"a portion", kTaskEating, 30, 0, 20, 5, 5, {kTaskEating}},
        {"the last portion fills and chooses", kTaskEating, 30, 18, 20, 5, 2, {kTaskGoToTarget}},
        {"full takes nothing and chooses", kTaskEating, 30, 20, 20, 5, 0, {kTaskGoToTarget}},
        {"above the maximum leaves the stock", kTaskDrinking, 30, 25, 20, 5, 0, {kTaskGoToTarget}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        Bench bench;
        // Eating draws on food and drinking on water, so one table covers both callbacks.
        const int resource = row.kind == kTaskEating ? kResourceFood : kResourceWater;
        auto place = MakePlace("Store", {ResourceRecord(resource, row.stock)});
        // A reference into the block's consumption entry for that resource, read again after
        // completion to see the level it rose by.
        GConsumption& consumption = bench.Block().consumptions[resource];
        consumption.curLevel = row.level;
        consumption.maxLevel = row.max;
        consumption.portion = row.portion;
        // Both rates are 2, so the same health formula holds for eating and drinking rows.
        bench.Block().hungerHAR = 2.0f;
        bench.Block().thirstHAR = 2.0f;
        bench.Block().startHealth = 100;
        bench.Block().currentHealth = 50;
        // LostHealthD 45 caps health at 100 - 45 = 55: taking 5 gives 50 + 10 = 60, capped to 55,
        // while taking 2 gives 54.
        bench.Block().lostHealthD = 45;
        bench.Block().lostHealthH = 3;
        bench.Block().lostHealthT = 3;
        bench.creature->SetHunger(40);
        bench.creature->SetThirst(40);
        bench.Complete(row.kind, place.get());
        EXPECT_EQ(place->GetResourceQuantity(resource), row.stock - row.taken);
        EXPECT_EQ(consumption.curLevel, row.level + row.taken);
        EXPECT_EQ(bench.world.Kinds(), row.started);
        // Health regained, capped at StartHealth - LostHealthD.
        EXPECT_EQ(bench.Block().currentHealth, std::min(50 + 2 * row.taken, 55));
        // The lost health of the kind consumed falls by twice the amount taken, never below 0: 3 -
        // 2 × 2 = -1 becomes 0.
        const int16_t lost =
            row.kind == kTaskEating ? bench.Block().lostHealthH : bench.Block().lostHealthT;
        EXPECT_EQ(lost, std::max(3 - 2 * row.taken, 0));
        EXPECT_EQ(
            row.kind == kTaskEating ? bench.creature->GetHunger() : bench.creature->GetThirst(), 0);
    }
}

// The build step on hand-made places: the progress shown, the tool worn, the events fired.
TEST(CreatureTasksTest, BuildProgressAndWear) {
    // The shown level comes from the share of build work done after this step: 11 of 20 gives 0.55
    // and 12 of 20 at the hospital gives 0.6. Rows for the ark, wells, metal piles and ark parts
    // show other levels for the same work, and 98 of 100 is held at 0.95 while work remains.
    const struct {
        const char* row;
        const char* place;
        std::vector<GResourceRecord> records;
        float from;
        int item;
        int oldItem;
        bool special;
        int production;
        float level;  // the view's build level; -1 when none is set
        int itemAfter;
        bool specialAfter;
        std::vector<int> fired;
        int finished;
    } rows[] = {
        {"half built", "Hut", {BuildRecord(10, 20)}, 0.0f, 1, 0, false, 5, 0.75f, 0, false, {}, 0},
        {"the ark", "Ark", {BuildRecord(20, 20)}, 0.0f, 0, 0, false, 10, 0.83f, 0, false, {}, 0},
        {"a well below a half",
         "Well 2",
         {BuildRecord(20, 20)},
         0.0f,
         0,
         0,
         false,
         1,
         0.5f,
         0,
         false,
         {},
         0},
        {"metal pile",
         "Metal Pile",
         {BuildRecord(20, 20)},
         0.0f,
         0,
         0,
         false,
         2,
         0.6f,
         0,
         false,
         {},
         0},
        {"ark part at least",
         "Ark Part 2",
         {BuildRecord(20, 20)},
         0.0f,
         0,
         0,
         false,
         1,
         0.36f,
         0,
         false,
         {},
         0},
        {"the hold at 0.95",
         "Hut",
         {BuildRecord(3, 100)},
         0.0f,
         0,
         0,
         false,
         1,
         0.95f,
         0,
         false,
         {},
         0},
        {"no build work shows the end level",
         "Hut",
         {},
         0.2f,
         0,
         0,
         false,
         1,
         1.0f,
         0,
         false,
         {},
         1},
        {"the hospital at 0.6",
         "Hospital",
         {BuildRecord(10, 20)},
         0.0f,
         0,
         0,
         false,
         2,
         0.6f,
         0,
         false,
         {42},
         0},
        {"the hospital at 0.59",
         "Hospital",
         {BuildRecord(100, 100)},
         0.0f,
         0,
         0,
         false,
         59,
         0.59f,
         0,
         false,
         {},
         0},
        {"the last work finishes",
         "Hut",
         {BuildRecord(1, 10)},
         0.0f,
         0,
         0,
         false,
         5,
         1.0f,
         0,
         false,
         {},
         1},
        {"a nail wears to a hammer",
         "Hut",
         {BuildRecord(10, 20)},
         0.0f,
         kItemNail,
         0,
         true,
         1,
         0.55f,
         kItemHammer,
         true,
         {},
         0},
        {"wood with a hammer before",
         "Hut",
         {BuildRecord(10, 20)},
         0.0f,
         kItemWood,
         kItemHammer,
         false,
         1,
         0.55f,
         kItemHammer,
         false,
         {},
         0},
        {"wood otherwise",
         "Hut",
         {BuildRecord(10, 20)},
         0.0f,
         kItemWood,
         kItemStick,
         true,
         1,
         0.55f,
         kItemTomahawk,
         true,
         {},
         0},
        {"a stick is used up",
         "Hut",
         {BuildRecord(10, 20)},
         0.0f,
         kItemStick,
         0,
         true,
         1,
         0.55f,
         0,
         false,
         {},
         0},
        {"a record that keeps the tool",
         "Hut",
         {BuildRecord(10, 20, 0, 1)},
         0.0f,
         kItemShovel,
         0,
         false,
         1,
         0.55f,
         kItemShovel,
         false,
         {},
         0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        Bench bench;
        bench.Block().aiCoefs[kTaskBuild].production = static_cast<int16_t>(row.production);
        // With build experience 1, the success roll never decides these rows, so no random source
        // is needed.
        bench.Block().timeSpent[kTaskBuild] = 1;  // builds always succeed below 2
        bench.creature->SetItemType(row.item);
        bench.creature->SetOldItem(row.oldItem);
        bench.creature->SetItemSpecial(row.special);
        auto place = MakePlace(row.place, row.records);
        // The start level matters only in the row without build work, whose view jumps to 1.0 from
        // 0.2.
        place->GetLocationData()->animatorStartLevel = row.from;
        simtest::FakeLocationView view;
        // The view is local to the iteration and is detached at the end before it goes out of
        // scope, so the place never keeps a pointer to a destroyed view.
        place->SetView(&view);
        bench.Complete(kTaskBuild, place.get());
        EXPECT_NEAR(view.GetBuildLevel(), row.level, 1e-5);
        EXPECT_EQ(bench.creature->GetItemType(), row.itemAfter);
        EXPECT_EQ(bench.creature->IsItemSpecial(), row.specialAfter);
        EXPECT_EQ(bench.world.fired, row.fired);
        // An object event is recorded only when the build ends, either by the last work being done
        // or by there being no build record.
        EXPECT_EQ(static_cast<int>(bench.world.objectEvents.size()), row.finished);
        place->SetView(nullptr);
    }
}

TEST(CreatureTasksTest, BuildingSpecialPlaces) {
    // An elephant at a well with work left holds fertilizer.
    Bench elephant("Elephant");
    // Production 1 against 10 units left means work remains after the step, which is when the
    // elephant ends up holding fertilizer.
    elephant.Block().aiCoefs[kTaskBuild].production = 1;
    auto well = MakePlace("Well 2", {BuildRecord(10, 20)});
    elephant.Complete(kTaskBuild, well.get());
    EXPECT_EQ(elephant.creature->GetItemType(), kItemFertilizer);
    // Kind 3 gets the experience, and the experience step of kind 3 counts it.
    EXPECT_EQ(elephant.Block().timeSpent[kTaskGatherWater], 1);

    // Ark materials go to the world; no NaN reaches a view without work.
    Bench builder;
    // Completing a build on a place named as ark materials hands that place to the world, which
    // the world records once.
    auto materials = MakePlace("Ark Materials 3", {BuildRecord(5, 10)});
    builder.Complete(kTaskBuild, materials.get());
    EXPECT_EQ(builder.world.arkMaterials, std::vector<GObject*>{materials.get()});
}

TEST(CreatureTasksTest, SuccessRoll) {
    // ProbTop 100 x registry 100 / 100: top 100; MinProb 20; TimeSpent 50: p = 80 x 50 / 100 +
    // 20 = 60. The draw at 60 succeeds, at 61 fails.
    const struct {
        const char* row;
        int spent;
        int drawn;
        bool success;
    } rows[] = {{"p at the draw", 50, 60, true},
                {"p one below", 50, 61, false},
                {"negative experience rolls as 0 (p 20)", -500, 20, true},
                {"negative experience fails above 20", -500, 21, false},
                {"experience at the top", 100, 100, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        Bench bench;
        GAICoef& coef = bench.Block().aiCoefs[kTaskResearch];
        coef.probTop = 100;
        coef.minProb = 20;
        bench.world.registryValue = 100;
        bench.Block().timeSpent[kTaskResearch] = row.spent;
        const int drawn = row.drawn;
        // The seed is chosen so that a draw in 0..100 from this generator gives the row's number;
        // the roll inside IsTaskSuccessful then meets that value.
        TRandom random =
            simtest::SeedWhere([drawn](TRandom& r) { return r.NextRange(0, 100) == drawn; });
        // The generator is only pointed to, and it lives until the end of the iteration, past the
        // call that uses it.
        bench.creature->SetRandom(&random);
        EXPECT_EQ(bench.creature->IsTaskSuccessful(kTaskResearch), row.success);
    }
    // ProbTop x registry 0 always succeeds; without AI values too.
    Bench bench;
    // A fresh world leaves the registry value at 0, so the top is 0 and the roll always succeeds;
    // kTaskForage has no AI values set at all.
    bench.Block().aiCoefs[kTaskResearch].probTop = 100;
    EXPECT_TRUE(bench.creature->IsTaskSuccessful(kTaskResearch));
    EXPECT_TRUE(bench.creature->IsTaskSuccessful(kTaskForage));
}

// With ProbTop 100, registry 100 and MinProb 0, p is the build experience itself, and a draw of
// 100 fails every p below 100; the rows show which places, events and counters bypass that roll.
TEST(CreatureTasksTest, SuccessRules) {
    auto fertilizer = MakePlace("Fertilizer");
    auto placeOfPart = MakePlace("Ark Part Place 2");
    auto hut = MakePlace("Hut");
    const struct {
        const char* row;
        int kind;
        GObject* object;
        int spentOnBuild;
        std::set<int> events;
        bool counterClear;
        bool success;
    } rows[] = {
        {"fertilizer always builds", kTaskBuild, fertilizer.get(), 50, {}, false, true},
        {"an ark part place always builds", kTaskBuild, placeOfPart.get(), 50, {}, false, true},
        {"an unskilled builder builds", kTaskBuild, hut.get(), 1, {}, false, true},
        {"a skilled builder rolls", kTaskBuild, hut.get(), 2, {}, false, false},
        {"doctoring without event 55", kTaskDoctor, hut.get(), 50, {}, false, true},
        {"doctoring with event 55 rolls", kTaskDoctor, hut.get(), 50, {55}, false, false},
        {"doctoring by an unskilled builder", kTaskDoctor, hut.get(), 1, {55}, false, true},
        {"defending with the counter clear", kTaskDefend, nullptr, 0, {}, true, true},
        {"defending otherwise rolls", kTaskDefend, nullptr, 0, {}, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        Bench bench;
        for (int kind : {kTaskBuild, kTaskDoctor, kTaskDefend}) {
            bench.Block().aiCoefs[kind].probTop = 100;
            bench.Block().aiCoefs[kind].minProb = 0;
        }
        bench.world.registryValue = 100;
        bench.world.events = row.events;
        bench.world.counterClear = row.counterClear;
        bench.Block().timeSpent[kTaskBuild] = row.spentOnBuild;
        // A draw of 100 fails every roll below 100.
        TRandom random = simtest::SeedWhere([](TRandom& r) { return r.NextRange(0, 100) == 100; });
        bench.creature->SetRandom(&random);
        // IsTaskSuccessful takes only the kind, so the object these rows depend on reaches it
        // through the task added here.
        AddTask(bench.schedule, bench.creature.get(), row.object, 100, row.kind);
        EXPECT_EQ(bench.creature->IsTaskSuccessful(row.kind), row.success);
    }
}

TEST(CreatureTasksTest, FailedTasks) {
    // A failed build wears the tool once per record that does not keep it.
    Bench builder;
    builder.creature->SetItemType(kItemNail);
    auto hut = MakePlace("Hut", {BuildRecord(5, 5), BuildRecord(5, 5, 0, 1), BuildRecord(5, 5)});
    // Kind 4 is the build kind; the failed build still adds one unit of build experience and asks
    // for the failure task.
    GScheduleTask* task = AddTask(builder.schedule, builder.creature.get(), hut.get(), 100, 4);
    builder.creature->OnTaskFailed(task->GetTaskData());
    EXPECT_EQ(builder.creature->GetItemType(), 0);  // nail, hammer, nothing
    EXPECT_EQ(builder.Block().timeSpent[kTaskBuild], 1);
    EXPECT_EQ(builder.world.Kinds(), std::vector<int>{kTaskFailure});

    // A failed doctor forgets its patient and prescriptions.
    Bench doctor;
    GCreature patient;
    // Every field a failed doctoring clears is set here first, so each expectation below shows a
    // real reset.
    doctor.creature->RememberTaskTargets(kTaskDoctor, &patient, nullptr);
    doctor.creature->GetPrescriptions().push_back({2, true});
    doctor.creature->SetDiseaseToHeal(2);
    doctor.creature->SetLastTask(kTaskDoctor);
    task = AddTask(doctor.schedule, doctor.creature.get(), &patient, 100, kTaskDoctor);
    doctor.creature->OnTaskFailed(task->GetTaskData());
    EXPECT_EQ(doctor.creature->GetBeforeTarget(kTaskDoctor), nullptr);
    EXPECT_TRUE(doctor.creature->GetPrescriptions().empty());
    EXPECT_EQ(doctor.creature->GetDiseaseToHeal(), 0);
    EXPECT_EQ(doctor.creature->GetLastTask(), 0);

    // A failed defender runs away; when it cannot, it fails.
    for (bool canRun : {true, false}) {
        Bench defender("Lion");
        auto hyena = MakeMonster(5);
        // Refuse makes the world decline the run-away start while still recording the request in
        // Kinds.
        if (!canRun) defender.world.Refuse({kTaskRunAway});
        task = AddTask(defender.schedule, defender.creature.get(), hyena.get(), 100, kTaskDefend);
        defender.creature->OnTaskFailed(task->GetTaskData());
        const std::vector<int> expected =
            canRun ? std::vector<int>{kTaskRunAway} : std::vector<int>{kTaskRunAway, kTaskFailure};
        EXPECT_EQ(defender.world.Kinds(), expected);
        // Whether or not it can run, a failed defence leaves the defender allowed to defend.
        EXPECT_TRUE(defender.creature->IsDefendAllowed());
    }
}

TEST(CreatureTasksTest, Evolution) {
    // A Puff defending while the counter is clear becomes a lion.
    Bench puff;
    // With the counter clear, one unit of defend experience is enough to turn a Puff into
    // BasicLion.
    puff.world.counterClear = true;
    EXPECT_TRUE(puff.creature->AddExperience(kTaskDefend, 1));
    EXPECT_EQ(puff.world.transforms, std::vector<std::string>{"BasicLion"});

    // A step leading back uses Time m for m remembered forms, Time3 beyond three.
    const struct {
        int remembered;
        int threshold;
    } rows[] = {{0, 100}, {1, 11}, {3, 33}, {5, 33}};
    for (const auto& row : rows) {
        Bench bench;
        GEvolutionData step;
        step.taskId = kTaskForage;
        step.nextFullName = "BasicGiraffe";
        step.time[0] = 100;
        step.time[1] = 11;
        step.time[2] = 22;
        step.time[3] = 33;
        bench.Block().evolutionDatas.push_back(step);
        for (int i = 0; i < row.remembered; ++i)
            bench.creature->GetEvolutionMemory().push_back({"Giraffe", "BasicGiraffe", 1});
        // The change of form frees the block: the transform swaps it as the world does.
        bench.world.onTransform = [&bench](GObject*, const str&) {
            bench.creature->ChangeData(*CreatureBlock("Giraffe"));
        };
        // One unit short of the threshold does not evolve, and the next unit does, so the
        // threshold is exact.
        EXPECT_FALSE(bench.creature->AddExperience(kTaskForage, row.threshold - 1));
        EXPECT_TRUE(bench.creature->AddExperience(kTaskForage, 1)) << row.remembered;
        // Going back to a remembered form leaves the evolution memory the same size.
        EXPECT_EQ(bench.creature->GetEvolutionMemory().size(), static_cast<size_t>(row.remembered));
    }

    // A trade done long enough: the Puff becomes its animal and forgets what it was.
    Bench bench;
    GEvolutionData step;
    step.taskId = kTaskDoctor;  // herbs count as doctoring
    step.nextFullName = "BasicZebra";
    // A threshold of 2 is reached by two herb completions, since each one also counts toward
    // doctoring.
    step.time[0] = 2;
    bench.Block().evolutionDatas.push_back(step);
    bench.creature->GetEvolutionMemory().push_back({"Giraffe", "BasicGiraffe", 1});
    EXPECT_FALSE(bench.creature->AddExperience(kTaskCollectHerbs, 1));
    EXPECT_TRUE(bench.creature->AddExperience(kTaskCollectHerbs, 1));
    EXPECT_TRUE(bench.creature->GetEvolutionMemory().empty());
}

// Health 5 is below 10 percent of 100, so it takes no damage; health 15 against 20 damage is
// killed, recorded as death cause 0, and starts nothing.
TEST(CreatureTasksTest, DefendCompletion) {
    const struct {
        const char* row;
        int16_t health;
        int16_t stopPercent;
        int damage;
        bool monsterRuns;
        int16_t healthAfter;
        std::vector<int> deaths;
        std::vector<int> started;
    } rows[] = {
        {"takes the damage", 50, 10, 20, false, 30, {}, {kTaskGoToTarget}},
        {"below the stop share takes none", 5, 10, 20, false, 5, {}, {kTaskGoToTarget}},
        {"killed", 15, 10, 20, false, 0, {0}, {}},
        {"the monster runs: celebrates", 50, 10, 20, true, 30, {}, {kTaskCelebrateVictory}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        Bench bench("Lion");
        bench.Block().startHealth = 100;
        bench.Block().currentHealth = row.health;
        bench.Block().healthPercentsToStop = row.stopPercent;
        auto hyena = MakeMonster(row.damage);
        // The monster's run-away task lives on a schedule of its own, separate from the bench's.
        GSchedule other;
        // The monster turns to run while the world's rules run.
        bench.world.onRules = [&] {
            if (row.monsterRuns) AddTask(other, hyena.get(), nullptr, 100, kTaskRunAway);
        };
        bench.Complete(kTaskDefend, hyena.get());
        EXPECT_EQ(bench.Block().currentHealth, row.healthAfter);
        EXPECT_EQ(bench.world.deaths, row.deaths);
        EXPECT_EQ(bench.world.Kinds(), row.started);
        // other is destroyed before hyena at the end of the iteration, so the monster's task
        // pointer is cleared first.
        hyena->SetTask(nullptr);
    }
}

// Production 4 from a field of 10 moves 4 units of food to the creature and leaves 6; the walk
// then goes to the second remembered target, the bin.
TEST(CreatureTasksTest, NextTargetAfterWork) {
    auto field = MakePlace("Field", {ResourceRecord(kResourceFood, 10, kTaskForage)});
    auto bin = MakePlace("Food bin");
    Bench bench;
    bench.Block().aiCoefs[kTaskForage].production = 4;
    bench.creature->RememberTaskTargets(kTaskForage, field.get(), bin.get());
    bench.Complete(kTaskForage, field.get());
    EXPECT_EQ(bench.creature->GetResource(kResourceFood), 4);
    EXPECT_EQ(field->GetResourceQuantity(kResourceFood), 6);
    EXPECT_EQ(bench.creature->GetItemType(), kItemFood);
    ASSERT_EQ(bench.world.Kinds(), std::vector<int>{kTaskGoToTarget});
    EXPECT_EQ(bench.world.starts[0].object, bin.get());
}

// A load carried under another item (a stick made, water fetched on the way) is taken up again:
// the creature shows its food or water and goes to the store, rather than working on at the
// field for nothing while its load stays in its hands for good.
TEST(CreatureTasksTest, ALoadCarriedUnderAnotherItemIsTakenToTheStore) {
    // Loads are capped by the production of 4: carrying 1 picks 3 more to reach 4, a full load of
    // 4 picks none, and an empty field leaves a carried 2 at 2. Any nonzero load replaces the item
    // in hand, and every row walks to the store.
    const struct {
        const char* row;
        int kind;
        int resource;
        int stock;
        int carried;
        int itemBefore;
        int carriedAfter;
        int itemAfter;
    } rows[] = {
        {"a full load of food under a stick", kTaskForage, kResourceFood, 10, 4, kItemStick, 4,
         kItemFood},
        {"a full load of food under water", kTaskForage, kResourceFood, 10, 4, kItemWater, 4,
         kItemFood},
        {"part of a load, the rest picked", kTaskForage, kResourceFood, 10, 1, kItemNone, 4,
         kItemFood},
        {"a load of food, the field empty", kTaskForage, kResourceFood, 0, 2, kItemStone, 2,
         kItemFood},
        {"nothing carried, the field empty: the item stays", kTaskForage, kResourceFood, 0, 0,
         kItemStick, 0, kItemStick},
        {"a full load of water under a stone", kTaskGatherWater, kResourceWater, 10, 4,
         kItemStone, 4, kItemWater},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        auto field = MakePlace("Field", {ResourceRecord(row.resource, row.stock, row.kind)});
        auto store = MakePlace("Store");
        Bench bench;
        bench.Block().aiCoefs[row.kind].production = 4;
        // LastTask is set to the task being completed so that the remembered field and store
        // targets belong to the current work.
        bench.creature->SetLastTask(row.kind);
        bench.creature->SetItemType(row.itemBefore);
        // Rows carrying nothing leave the resource untouched rather than writing a zero.
        if (row.carried > 0)
            bench.creature->SetResource(row.resource, static_cast<int16_t>(row.carried));
        bench.creature->RememberTaskTargets(row.kind, field.get(), store.get());
        bench.Complete(row.kind, field.get());
        EXPECT_EQ(bench.creature->GetResource(row.resource), row.carriedAfter);
        EXPECT_EQ(bench.creature->GetItemType(), row.itemAfter);
        ASSERT_EQ(bench.world.Kinds(), std::vector<int>{kTaskGoToTarget});
        EXPECT_EQ(bench.world.starts[0].object, store.get());
    }
}

// Objects of the wrong kind where a rule reads a location, a creature or a monster.
TEST(CreatureTasksTest, WrongKindsCountAsNone) {
    auto place = MakePlace("Hut", {BuildRecord(5, 10)});
    auto hyena = MakeMonster(10);
    GCreature creature;
    for (int kind = 1; kind < kTaskKindCount; ++kind) {
        for (GObject* object : std::vector<GObject*>{place.get(), hyena.get(), &creature}) {
            Bench bench;
            // Full health is given for the kinds whose rules read health, such as defending.
            bench.Block().startHealth = 100;
            bench.Block().currentHealth = 100;
            bench.Complete(kind, object);
            Bench failing;
            GScheduleTask* task =
                AddTask(failing.schedule, failing.creature.get(), object, 1, kind);
            failing.creature->OnTaskFailed(task->GetTaskData());
            failing.Cancel(kind, failing.creature.get(), object);
            // The shared objects outlive each pass's benches and their schedules, so any task they
            // were given is cleared before the next pass.
            creature.SetTask(nullptr);
            hyena->SetTask(nullptr);
            place->SetTask(nullptr);
        }
    }
}

TEST(CreatureTasksTest, Cancellation) {
    GCreature partner;
    // The partner has a real Puff block, unlike the patient in CompletionByKind, since some rows
    // read it as a busy or idle creature.
    partner.SetData(CreatureBlock("Puff"));
    auto hyena = MakeMonster(1);
    const struct {
        const char* row;
        std::function<void(Bench&)> run;
        std::vector<int> started;
        std::function<void(Bench&)> check;
    } rows[] = {
        {"only the object, busy elsewhere: nothing",
         [&partner](Bench& b) {
             AddTask(b.schedule, b.creature.get(), nullptr, 100, kTaskResearch);
             b.creature->SetDiseaseToHeal(2);
             AddTask(b.schedule, &partner, nullptr, 100, kTaskBreed);
             // Here the partner is the subject and the bench creature only the object, which is
             // busy with its own research, so cancelling leaves its task and disease untouched.
             GTaskData data{&partner, b.creature.get()};
             b.creature->OnTaskCancelled(&data);
         },
         {},
         [](Bench& b) {
             EXPECT_EQ(b.creature->GetDiseaseToHeal(), 2);
             EXPECT_NE(b.creature->GetTask(), nullptr);
         }},
        {"LastTask 6 clears only the kind-6 pair",
         [&partner](Bench& b) {
             // With LastTask defend, the cancellation clears the defend target pair but keeps the
             // doctor pair and the disease to heal.
             b.creature->SetLastTask(kTaskDefend);
             b.creature->RememberTaskTargets(kTaskDefend, &partner, &partner);
             b.creature->RememberTaskTargets(kTaskDoctor, &partner, &partner);
             b.creature->SetDiseaseToHeal(2);
             b.Cancel(kTaskResearch, b.creature.get(), nullptr);
         },
         {kTaskFlakeOut},
         [&partner](Bench& b) {
             EXPECT_EQ(b.creature->GetBeforeTarget(kTaskDefend), nullptr);
             EXPECT_EQ(b.creature->GetBeforeTarget(kTaskDoctor), &partner);
             EXPECT_EQ(b.creature->GetDiseaseToHeal(), 2);
         }},
        {"a cancelled walk with LastTask 1 flakes out",
         [&partner](Bench& b) {
             // A walk cancelled after breeding flakes out and resets LastTask to 0.
             b.creature->SetLastTask(kTaskBreed);
             b.Cancel(kTaskGoToTarget, b.creature.get(), &partner);
         },
         {kTaskFlakeOut},
         [](Bench& b) { EXPECT_EQ(b.creature->GetLastTask(), 0); }},
        {"a cancelled walk to a monster after defending flakes out",
         [&hyena](Bench& b) {
             b.creature->SetLastTask(kTaskDefend);
             b.Cancel(kTaskGoToTarget, b.creature.get(), hyena.get());
         },
         {kTaskFlakeOut},
         nullptr},
        {"a cancelled walk otherwise stays idle",
         [](Bench& b) { b.Cancel(kTaskGoToTarget, b.creature.get(), nullptr); },
         {},
         [](Bench& b) { EXPECT_EQ(b.creature->GetTask(), nullptr); }},
        {"other work chooses",
         [](Bench& b) { b.Cancel(kTaskResearch, b.creature.get(), nullptr); },
         {kTaskFlakeOut},
         [](Bench& b) { EXPECT_EQ(b.creature->GetLastTask(), 0); }},
        {"an idle object of a creature's task flakes out",
         [&partner](Bench& b) {
             // An idle creature that was the object of another creature's task flakes out when
             // that task is cancelled.
             GTaskData data{&partner, b.creature.get()};
             b.creature->OnTaskCancelled(&data);
         },
         {kTaskFlakeOut},
         nullptr},
        {"an idle object of a place's task stays",
         [](Bench& b) {
             auto place = MakePlace("Hut");
             // The same cancellation with a place as the subject starts nothing.
             GTaskData data{place.get(), b.creature.get()};
             b.creature->OnTaskCancelled(&data);
         },
         {},
         nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        Bench bench;
        row.run(bench);
        EXPECT_EQ(bench.world.Kinds(), row.started);
        if (row.check) row.check(bench);
        // The partner and hyena outlive each bench's schedule, so their tasks are cleared after
        // each row.
        partner.SetTask(nullptr);
        hyena->SetTask(nullptr);
    }
}

}  // namespace
