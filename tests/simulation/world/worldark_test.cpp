// Carrying to the ark on a small world with views: bush repair, the walk with material to an
// ark part place, the two material look-ups over the four ark pairs, and the crew that carries
// an ark part behind its mover (waiting, asking, the mover's path, the removed place).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldlocation.h"
#include "simulation/world/worldpass.h"
#include "../testobjects.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

// The play clock's current time, set in SetUp before any task starts.
constexpr uint32_t kArkNow = 500;
// Build duration given to BasicPuff; a build started through bush repair lasts exactly this long.
constexpr int kBuildDuration = 9;
constexpr int kActionBuild = 4;

// A record of building work left: quantity for the item, by action 4 unless told.
GResourceRecord Work(int item, int quantity, const char* name = "", int level = 0) {
    // Quantity and its maximum start equal, so Work(item, 0) is a record with no work left, as the
    // finished bush and the done place use.
    GResourceRecord record = Record(kResourceBuild, quantity, quantity);
    record.requiredItem = item;
    record.action = kActionBuild;
    record.requiredName = name;
    // The name and level narrow who may do the work: the bush whose only work names Gorilla is
    // passed over for a BasicPuff.
    record.requiredLevel = static_cast<int16_t>(level);
    return record;
}

// Adds the ark's definitions to the small world: SetUp defines two creatures, every named place
// and four mover sprites; MakeIsland then creates and binds the places, and Puff makes an idle
// creature at a point holding an item.
class ArkTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        puff.aiCoefs[kTaskBuild].duration = kBuildDuration;
        puff.aiCoefs[kTaskFlakeOut].duration = 6;
        puff.level = 1;
        // IdlePuff gets no build coefficients, which is why bush repair refuses it at the end of
        // the first test.
        DefineCreature("IdlePuff");  // no building in its definition
        for (const char* name : {"Ark", "Konut Bush", "Sticks Pile", "Tree", "Rock Oblings Pile",
                                 "Rock Wedges Pile", "Smallberry"})
            DefineLocation(name);
        for (int pair = 1; pair <= 4; ++pair) {
            DefineLocation(str::Format("Ark Materials %d", pair).c_str());
            DefineLocation(str::Format("Ark Part Place %d", pair).c_str());
        }
        UseViews();
        // One sprite per ark part mover, named 1 to 4.
        for (int mover = 1; mover <= 4; ++mover)
            Sprites().Add("ark_part_mover_" + std::to_string(mover));
        world.GetPlay().currentTime = kArkNow;
        world.GetGlobalData().defaultTask = 10;
    }

    // Every place the ark rules know, bound; the pairs' sides at (200 + 100 pair, 300) and
    // (200 + 100 pair, 500), the ark at (1500, 900).
    void MakeIsland() {
        ark = MakeLocation("Ark", 1500, 900);
        // All four piles share one point; their order here fixes the pile indices the material
        // tables name.
        for (const char* name : {"Sticks Pile", "Tree", "Rock Oblings Pile", "Rock Wedges Pile"})
            piles.push_back(MakeLocation(name, 1000, 300));
        for (int pair = 0; pair < 4; ++pair) {
            // Pair 0 at x 200 up to pair 3 at x 500, so materials[i] and places[i] are the two
            // sides of pair i.
            const auto x = static_cast<int16_t>(200 + 100 * pair);
            materials.push_back(
                MakeLocation(str::Format("Ark Materials %d", pair + 1).c_str(), x, 300));
            places.push_back(
                MakeLocation(str::Format("Ark Part Place %d", pair + 1).c_str(), x, 500));
        }
        // Called once every place exists, before any test asks the world for pairs, piles or the
        // ark.
        world.BindLocations();
    }
    // Replaces the place's whole work list, so each call starts from just the records given.
    static void SetWork(GLocation* place, std::vector<GResourceRecord> records) {
        place->GetLocationData()->resources = std::move(records);
    }
    GCreature* Puff(float x, float y, int item = kItemNone) {
        GCreature* puff = MakeCreature("BasicPuff");
        // Tasks the new creature got on creation are cancelled, so each test starts it idle.
        world.CancelTasks(puff);
        puff->GetView()->SetPosition(x, y);
        puff->SetItemType(item);
        return puff;
    }
    static GVWorldCreature* ViewOf(const GObject* object) {
        return static_cast<GVWorldCreature*>(object->GetView());
    }
    // Task duration for a walk: the view's ticks to the target times 30, divided by 1000 and
    // truncated; 2000 ticks give 60.
    static int Walking(const GObject* from, const GObject* to) {
        return TruncateToInt(ViewOf(from)->TicksToObject(to->GetView()) * 30.0 / 1000.0);
    }

    GLocation* ark = nullptr;
    std::vector<GLocation*> piles;  // sticks, tree, oblings, wedges
    // materials[i] is the first side of pair i, places[i] the second.
    std::vector<GLocation*> materials;
    std::vector<GLocation*> places;
};

// Of three bushes, the one with 0 left and the one whose only work names Gorilla are passed over;
// the third offers a record with no item or name, so the build goes there.
TEST_F(ArkTest, BushRepairBuildsTheFirstBushWithWorkTheCreatureMayDo) {
    GLocation* done = MakeLocation("Konut Bush", 100, 100);
    GLocation* gorillas = MakeLocation("Konut Bush", 200, 100);
    GLocation* open = MakeLocation("Konut Bush", 300, 100);
    SetWork(done, {Work(kItemNone, 0)});
    SetWork(gorillas, {Work(kItemNone, 5, "Gorilla")});
    SetWork(open, {Work(kItemStick, 5, "Gorilla"), Work(kItemNone, 5)});
    GCreature* puff = Puff(600, 600);
    ASSERT_TRUE(world.StartTask(kTaskBushRepair, puff, nullptr));
    GScheduleTask* task = puff->GetTask();
    EXPECT_EQ(task->GetKind(), kTaskBuild);
    EXPECT_EQ(task->GetObjectListener(), open);
    EXPECT_EQ(task->GetDuration(), static_cast<uint32_t>(kBuildDuration));

    world.CancelTasks(puff);
    SetWork(open, {Work(kItemStick, 5)});  // wants a stick the puff does not carry
    EXPECT_FALSE(world.StartTask(kTaskBushRepair, puff, nullptr));
    GCreature* idle = MakeCreature("IdlePuff");
    world.CancelTasks(idle);
    SetWork(open, {Work(kItemNone, 5)});
    EXPECT_FALSE(world.StartTask(kTaskBushRepair, idle, nullptr));  // it does not build
}

TEST_F(ArkTest, CarryingToTheArkWalksToThePlaceOfThePair) {
    MakeIsland();
    SetWork(places[1], {Work(kItemWood, 3)});
    GCreature* puff = Puff(900, 900, kItemWood);
    EXPECT_FALSE(world.StartTask(kTaskGoBuildArk, puff, materials[0]));  // no wood wanted there
    EXPECT_FALSE(world.StartTask(kTaskGoBuildArk, puff, places[1]));     // not a materials place
    puff->SetItemType(kItemStick);
    EXPECT_FALSE(world.StartTask(kTaskGoBuildArk, puff, materials[1]));  // wood, not sticks
    puff->SetItemType(kItemWood);

    ASSERT_TRUE(world.StartTask(kTaskGoBuildArk, puff, materials[1]));
    GScheduleTask* task = puff->GetTask();
    EXPECT_EQ(task->GetType(), GScheduleTask::kByTimeWhileSimulating);
    EXPECT_EQ(task->GetObjectListener(), places[1]);
    EXPECT_EQ(places[1]->GetTask(), nullptr);  // the place does not take part
    // The task lasts as long as the walk to the second side of the pair, and a path there is set
    // on the view.
    EXPECT_EQ(task->GetDuration(), static_cast<uint32_t>(Walking(puff, places[1])));
    EXPECT_FALSE(ViewOf(puff)->GetPath().empty());

    // Caught up: the task alone.
    world.CancelTasks(puff);
    ViewOf(puff)->StopMoving();
    // During catch-up the task is scheduled but no path is laid.
    world.GetPlay().simulating = true;
    ASSERT_TRUE(world.StartTask(kTaskGoBuildArk, puff, materials[1]));
    EXPECT_TRUE(ViewOf(puff)->GetPath().empty());
}

// MaterialSourceForPair reads the item of the first side's work to pick a pile: stone to the
// oblings, stone2 to the wedges, sticks to the sticks pile, wood to the tree.
TEST_F(ArkTest, TheMaterialSourceOfEachPair) {
    MakeIsland();
    // The first side's work names the pile; the second side wants what the carrier holds.
    const struct {
        int firstItem;
        GLocation* source;
    } rows[] = {
        {kItemStone, piles[2]},
        {kItemStone2, piles[3]},
        {kItemStick, piles[0]},
        {kItemWood, piles[1]},
    };
    GCreature* carrier = Puff(900, 900, kItemNail);
    for (int pair = 0; pair < 4; ++pair) {
        SCOPED_TRACE(pair);
        SetWork(materials[pair], {Work(rows[pair].firstItem, 2)});
        SetWork(places[pair], {Work(kItemHammer, 2)});  // a nail serves for a hammer
        EXPECT_EQ(world.MaterialSourceForPair(carrier, pair), nullptr);  // not its build target
        // Once the first side is a valid build target, the lookup finds the pile and remembers
        // that side as the build's target before.
        carrier->AddValidBuildTarget(materials[pair]);
        EXPECT_EQ(world.MaterialSourceForPair(carrier, pair), rows[pair].source);
        EXPECT_EQ(carrier->GetBeforeTarget(kTaskBuild), materials[pair]);
        // With the second side wanting sticks the nail no longer fits, so no source is given.
        SetWork(places[pair], {Work(kItemStick, 2)});
        EXPECT_EQ(world.MaterialSourceForPair(carrier, pair), nullptr);
    }
    // Pair indices outside 0 to 3 give nullptr.
    EXPECT_EQ(world.MaterialSourceForPair(carrier, 4), nullptr);
    EXPECT_EQ(world.MaterialSourceForPair(carrier, -1), nullptr);
}

// MaterialSourceAtPlace, for a carrier whose build target is the place of a pair: each row sets
// both sides' work and the carrier's item and names the source expected, checked at all four
// pairs.
TEST_F(ArkTest, TheMaterialSourceAtEachPlace) {
    MakeIsland();
    GCreature* carrier = Puff(900, 900, kItemStick);
    for (GLocation* place : places)
        carrier->AddValidBuildTarget(place);
    const struct {
        const char* name;
        std::vector<GResourceRecord> first, second;
        int item;
        int source;  // -1 none, 4 the first side, else the pile's index
        // Whether the lookup drops the remembered place as the build's target before.
        bool forgets;
    } rows[] = {
        {"the first side wants it",
         {Work(kItemStick, 1)},
         {Work(kItemWood, 1)},
         kItemStick,
         4,
         false},
        {"the first side still wants other work",
         {Work(kItemWood, 1)},
         {Work(kItemStick, 1)},
         kItemStick,
         -1,
         false},
        {"the place is done", {}, {Work(kItemStick, 0)}, kItemStick, -1, false},
        {"no work of its kind", {}, {Work(kItemStick, 1, "Puff", 1)}, kItemStick, -1, true},
        {"the place wants it", {}, {Work(kItemStick, 1, "Puff", 2)}, kItemStick, 4, false},
        {"sticks for a tomahawk", {}, {Work(kItemTomahawk, 1, "Puff", 2)}, kItemStick, 3, false},
        {"sticks for a hammer", {}, {Work(kItemHammer, 1, "Puff", 2)}, kItemStick, 2, false},
        {"sticks for nothing known", {}, {Work(kItemShovel, 1, "Puff", 2)}, kItemStick, -1, false},
        {"wood", {}, {Work(kItemShovel, 1, "Puff", 2)}, kItemWood, 4, false},
        {"anything else", {}, {Work(kItemShovel, 1, "Puff", 2)}, kItemStone, 0, false},
    };
    for (const auto& row : rows) {
        for (int pair = 0; pair < 4; ++pair) {
            SCOPED_TRACE(std::string(row.name) + " at pair " + std::to_string(pair));
            SetWork(materials[pair], row.first);
            SetWork(places[pair], row.second);
            carrier->SetItemType(row.item);
            // The place is remembered afresh each time, so the forgets column is measured from a
            // known target.
            carrier->RememberTaskTargets(kTaskBuild, places[pair], nullptr);
            // Maps the source column: -1 to nullptr, 4 to the pair's first side, 0 to 3 to the
            // pile of that index, so the stone row expects the sticks pile.
            const GLocation* expected = row.source < 0    ? nullptr
                                        : row.source == 4 ? materials[pair]
                                                          : piles[row.source];
            EXPECT_EQ(world.MaterialSourceAtPlace(carrier, pair), expected);
            EXPECT_EQ(carrier->GetBeforeTarget(kTaskBuild), row.forgets ? nullptr : places[pair]);
        }
    }
    // A place the carrier may not use.
    SetWork(materials[0], {Work(kItemStick, 1)});
    carrier->SetItemType(kItemStick);
    EXPECT_EQ(world.MaterialSourceAtPlace(carrier, 0), materials[0]);
    // Removing place 0 from the valid targets turns the same first-side match into nullptr.
    carrier->RemoveValidBuildTarget(places[0]);
    EXPECT_EQ(world.MaterialSourceAtPlace(carrier, 0), nullptr);
}

// SetUp builds the island, asks for three carriers per part and gives each of the four parts three
// carrying points at y 1200 and x 700 + 50 point + 10 part, so part 2's point 1 is (770, 1200).
class CrewTest : public ArkTest {
protected:
    void SetUp() override {
        ArkTest::SetUp();
        MakeIsland();
        // Three carriers: two waiting on the place plus the one asking, as the first crew test
        // starts.
        world.GetGlobalData().monkeyNeed = 3;
        for (int part = 0; part < 4; ++part)
            for (int point = 0; point < 3; ++point)
                world.GetGlobalData().arkParts[part].push_back(
                    GGridPoint{700 + 50 * point + 10 * part, 1200});
    }
    // A creature dropped on the place to wait for the crew.
    GCreature* Waiting(GLocation* place, float x) {
        GCreature* puff = Puff(x, 600);
        EXPECT_TRUE(world.StartTask(kTaskWaitForArk, puff, place));
        return puff;
    }
    // Turns a grid point into the float pair Point gives, to compare with view destinations.
    static std::pair<float, float> PointOf(const GGridPoint& point) {
        return Point(static_cast<float>(point.x), static_cast<float>(point.y));
    }
};

TEST_F(CrewTest, TwoWaitingAndOneAskingCarryThePart) {
    GLocation* place = places[2];
    const TVec2 placeAt = place->GetView()->GetPosition();
    GCreature* first = Waiting(place, 100);
    GCreature* second = Waiting(place, 200);
    GCreature* asker = Puff(300, 700);
    // The mover below takes this speed: its GetSpeed reads 3.
    ViewOf(asker)->SetSpeed(3.0f);
    asker->RememberTaskTargets(kTaskBuild, place, nullptr);
    // Measured before the start, as each carrier's task is expected to last this walk of the
    // asker's to the ark.
    const int duration = Walking(asker, ark);
    ASSERT_GT(duration, 1);

    ASSERT_TRUE(world.StartTask(kTaskCarryArkPart, asker, place));
    for (GCreature* carrier : {asker, first, second}) {
        GScheduleTask* task = carrier->GetTask();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetKind(), kTaskCarryArkPart);
        EXPECT_EQ(task->GetObjectListener(), ark);
        EXPECT_EQ(task->GetDuration(), static_cast<uint32_t>(duration));
        // Each carrier's special message is the index of the part's mover, a digit MoverIndexOf
        // reads back.
        EXPECT_EQ(std::string(carrier->GetSpecialMessage().c_str()), "2");
    }
    EXPECT_EQ(world.GetSchedule().GetTaskCount(), 3u);  // the waiting was cancelled
    // Each walks to its carrying point: the asker to point 0, the crew to 1 and 2.
    const GlobalData& data = world.GetGlobalData();
    EXPECT_EQ(Point(ViewOf(asker)->GetDestination()), PointOf(data.GetArkPartPoint(2, 0)));
    EXPECT_EQ(Point(ViewOf(first)->GetDestination()), PointOf(data.GetArkPartPoint(2, 1)));
    EXPECT_EQ(Point(ViewOf(second)->GetDestination()), PointOf(data.GetArkPartPoint(2, 2)));

    // The place left the world for the removed places, and nobody refers to it.
    EXPECT_EQ(world.GetArkPartPlace(2), nullptr);
    EXPECT_FALSE(world.IsInWorld(place));
    ASSERT_EQ(world.GetRemovedPlaces().size(), 1u);
    EXPECT_EQ(world.GetRemovedPlaces()[0].get(), place);
    // Removal also clears the place's view and the asker's remembered build target.
    EXPECT_EQ(place->GetView(), nullptr);
    EXPECT_EQ(asker->GetBeforeTarget(kTaskBuild), nullptr);

    // The mover walks the part from the place to the ark by its fixed way.
    auto* mover = static_cast<GVWorldCreature*>(world.GetArkMover(2));
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(std::string(mover->GetTag().c_str()), "ArkMover");
    EXPECT_EQ(mover->GetSpeed(), 3.0f);
    // Mover 2's way: the place's point, three fixed turns, then the ark.
    const std::vector<std::pair<float, float>> path = {Point(placeAt), Point(1260, 470),
                                                       Point(800, 750), Point(800, 850),
                                                       Point(ark->GetView()->GetPosition())};
    std::vector<std::pair<float, float>> walked;
    for (const TVec2& point : mover->GetPath())
        walked.push_back(Point(point));
    EXPECT_EQ(walked, path);
    EXPECT_EQ(world.GetArkMover(0), nullptr);

    // Clear frees the removed place once (the sanitizer's build checks it).
    world.Clear();
    EXPECT_TRUE(world.GetRemovedPlaces().empty());
    EXPECT_EQ(world.GetArkMover(2), nullptr);
}

// Nothing starts while the crew is short or the ark is queued for deletion, and a refusal leaves
// the waiter waiting, the place in the world and no mover made.
TEST_F(CrewTest, ATooSmallCrewOrNoArkCarriesNothing) {
    GLocation* place = places[0];
    GCreature* waiting = Waiting(place, 100);
    GCreature* asker = Puff(300, 700);
    EXPECT_FALSE(world.StartTask(kTaskCarryArkPart, asker, place));      // one waiting of two
    EXPECT_FALSE(world.StartTask(kTaskCarryArkPart, asker, places[1]));  // none waiting there
    Waiting(place, 200);
    world.QueueForDeletion(ark);
    EXPECT_FALSE(world.StartTask(kTaskCarryArkPart, asker, place));
    EXPECT_EQ(asker->GetTask(), nullptr);
    EXPECT_EQ(waiting->GetTask()->GetKind(), kTaskWaitForArk);
    EXPECT_TRUE(world.IsInWorld(place));
    EXPECT_EQ(world.GetArkMover(0), nullptr);
}

// With two carriers needed, one waiter and the asker move each part; mover 0 gets two turns
// between the place and the ark, movers 1 and 3 none.
TEST_F(CrewTest, MoversOfPlacesOneAndThreeGoStraightToTheArk) {
    world.GetGlobalData().monkeyNeed = 2;
    for (int index : {0, 1, 3}) {
        SCOPED_TRACE(index);
        GLocation* place = places[static_cast<size_t>(index)];
        const TVec2 from = place->GetView()->GetPosition();
        Waiting(place, 100);
        ASSERT_TRUE(world.StartTask(kTaskCarryArkPart, Puff(300, 700), place));
        auto* mover = static_cast<GVWorldCreature*>(world.GetArkMover(index));
        ASSERT_NE(mover, nullptr);
        const size_t points = index == 0 ? 4u : 2u;  // the start, its way, the ark
        ASSERT_EQ(mover->GetPath().size(), points);
        EXPECT_EQ(Point(mover->GetPath().front()), Point(from));
        EXPECT_EQ(Point(mover->GetPath().back()), Point(ark->GetView()->GetPosition()));
    }
}

// Catch-up: all three tasks get the asker's walking duration, taken with speed level 2 set, and no
// carrier is given a path.
TEST_F(CrewTest, DuringCatchUpTheTasksAreScheduledAndNoCarrierWalks) {
    GCreature* first = Waiting(places[3], 100);
    GCreature* second = Waiting(places[3], 200);
    GCreature* asker = Puff(300, 700);
    // The duration divides by the walking-speed divisor, whatever the speed level.
    world.GetPlay().speedLevel = 2;
    const int duration = Walking(asker, ark);
    world.GetPlay().simulating = true;
    ASSERT_TRUE(world.StartTask(kTaskCarryArkPart, asker, places[3]));
    for (GCreature* carrier : {asker, first, second}) {
        EXPECT_EQ(carrier->GetTask()->GetDuration(), static_cast<uint32_t>(duration));
        EXPECT_TRUE(ViewOf(carrier)->GetPath().empty());
    }
}

// Two crews, one per mover, plus a carrier whose message names no mover: stopping one mover ends
// only its own crew's carry.
TEST_F(CrewTest, AMoversArrivalPutsDownItsOwnCarriersOnly) {
    world.GetGlobalData().monkeyNeed = 2;
    GCreature* crewA = Waiting(places[2], 100);
    GCreature* askerA = Puff(300, 700);
    ASSERT_TRUE(world.StartTask(kTaskCarryArkPart, askerA, places[2]));
    GCreature* crewB = Waiting(places[0], 150);
    GCreature* askerB = Puff(350, 700);
    ASSERT_TRUE(world.StartTask(kTaskCarryArkPart, askerB, places[0]));
    // A carrier whose message names no mover (a damaged save).
    GCreature* lost = Puff(400, 700);
    // A long carry task toward the ark, added straight to the schedule without a mover.
    simtest::AddTask(world.GetSchedule(), lost, ark, 100000, kTaskCarryArkPart);
    lost->SetSpecialMessage("7");
    ViewOf(lost)->GoTo(TVec2(800.0f, 1200.0f), 0.0f);

    // Each takes hold of its mover where its walk to its carrying point ends.
    GVWorldObject* moverA = world.GetArkMover(2);
    GVWorldObject* moverB = world.GetArkMover(0);
    for (GCreature* carrier : {crewA, askerA, crewB, askerB, lost}) {
        // Stopping a carrier's walk is where it takes hold of its mover; the lost one has none to
        // take.
        ViewOf(carrier)->StopMoving();
        if (carrier == lost) continue;
        GVWorldObject* mover = carrier == crewA || carrier == askerA ? moverA : moverB;
        EXPECT_EQ(ViewOf(carrier)->GetFollowed(), mover);
    }
    EXPECT_EQ(ViewOf(lost)->GetFollowed(), nullptr);

    // Mover A arriving lets go of and completes crew A only; crew B still follows mover B and the
    // lost carrier keeps its task.
    static_cast<GVWorldCreature*>(moverA)->StopMoving();
    for (GCreature* carrier : {crewA, askerA}) {
        EXPECT_EQ(ViewOf(carrier)->GetFollowed(), nullptr);
        EXPECT_NE(worldpass::TaskKindOf(carrier), kTaskCarryArkPart);  // completed
    }
    for (GCreature* carrier : {crewB, askerB}) {
        EXPECT_EQ(ViewOf(carrier)->GetFollowed(), moverB);
        EXPECT_EQ(carrier->GetTask()->GetKind(), kTaskCarryArkPart);
    }
    EXPECT_EQ(lost->GetTask()->GetKind(), kTaskCarryArkPart);
}

// All four parts are carried; every mover stays and the ark's build level stays 0 until the fourth
// mover arrives, which removes every mover, raises the level to 0.5 and lets go of any follower.
TEST_F(CrewTest, TheLastCarryEndingPutsTheArkTogether) {
    world.GetGlobalData().monkeyNeed = 2;
    std::vector<GCreature*> carriers;
    for (int index = 0; index < 4; ++index) {
        carriers.push_back(Waiting(places[static_cast<size_t>(index)], 100.0f + 10.0f * index));
        carriers.push_back(Puff(300, 700));
        ASSERT_TRUE(world.StartTask(kTaskCarryArkPart, carriers.back(), places[index]));
    }
    // A creature left holding on to a mover is let go with it.
    GCreature* holding = Puff(600, 700);
    // Follows mover 3 at an offset of (5, 5) with no carry task of its own.
    ViewOf(holding)->Follow(world.GetArkMover(3), TVec2(5.0f, 5.0f));
    auto* arkView = static_cast<GVWorldLocation*>(ark->GetView());
    arkView->SetBuildLevel(0.0f);

    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        // Carriers not yet holding on end their walks and take hold before their mover arrives.
        for (GCreature* carrier : carriers)
            if (ViewOf(carrier)->GetFollowed() == nullptr) ViewOf(carrier)->StopMoving();
        static_cast<GVWorldCreature*>(world.GetArkMover(index))->StopMoving();
        const bool last = index == 3;
        for (int mover = 0; mover < 4; ++mover)
            EXPECT_EQ(world.GetArkMover(mover) == nullptr, last) << mover;
        EXPECT_EQ(arkView->GetBuildLevel(), last ? 0.5f : 0.0f);
    }
    EXPECT_EQ(ViewOf(holding)->GetFollowed(), nullptr);
    EXPECT_EQ(world.GetSchedule().CountTasksOfKind(kTaskCarryArkPart), 0);
}

// Only a one-character text from 0 to 3 names a mover; a sign, a space, a second digit, a letter
// or nothing gives -1.
TEST(MoverIndexTest, OnlyOneDigitFromZeroToThreeNamesAMover) {
    const struct {
        const char* text;
        int index;
    } rows[] = {{"0", 0}, {"3", 3},   {"4", -1}, {"-1", -1},
                {"", -1}, {"12", -1}, {"a", -1}, {" 1", -1}};
    for (const auto& row : rows)
        EXPECT_EQ(GWorld::MoverIndexOf(row.text), row.index) << row.text;
}

}  // namespace
}  // namespace worldtest
