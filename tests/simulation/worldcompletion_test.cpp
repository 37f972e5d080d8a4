// The world's rules for a completed task on a small world with views, one case per kind and
// branch: births within the population limit, cures researched, a hyena's build breaking a
// place, the treasure map explored part by part, the bonus taken, a hyena running home.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "worldfixture.h"

namespace worldtest {
namespace {

// Sound event ids as the recorded sound scheme reports them, counted by Played below.
constexpr int kSoundBirth = 63;
constexpr int kSoundFinished = 60;

// Each test here builds one idle creature or hyena, puts a task of a chosen kind on it and tells
// the world that the task ended. The puff definition breeds three young per completion, and the
// four places cover the build, cure and bonus cases.
class CompletionTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        puff.aiCoefs[kTaskBreed].production = 3;
        DefineHyena();
        for (const char* name : {"Hut", "Hut Broken", "Hospital", "Bonus Shovel"})
            DefineLocation(name);
        UseViews();
    }

    // The subject's current task is of the kind while the world is told of its end.
    void Complete(int kind, GObject* subject, GObject* object = nullptr) {
        // The task lives on this stack frame, so the subject must not keep pointing at it after
        // the call. It gets its earlier task back, but only while the world still holds the
        // subject in its lists or its deletion queue.
        GScheduleTask task;
        auto data = std::make_unique<GTaskData>();
        data->subject = subject;
        data->object = object;
        task.Init(std::move(data), subject, object, 0, 1, kind, 0);
        GScheduleTask* before = subject->GetTask();
        subject->SetTask(&task);
        world.OnTaskCompleted(task.GetTaskData());
        if (world.IsInWorld(subject) || world.IsQueuedForDeletion(subject))
            subject->SetTask(before);
    }
    // Made at 600,600 with its tasks cancelled, so the completion under test is the only task it
    // has had.
    GCreature* Puff() {
        GCreature* puff = MakeCreature("BasicPuff", 600, 600);
        world.CancelTasks(puff);
        return puff;
    }
    int Played(int event) const {
        const std::vector<int> events = sounds.PlayedEvents();
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // Recorded event ids in the order the world set them.
    std::vector<int> History() {
        std::vector<int> ids;
        for (const GEventRecord& record : world.GetEvents())
            ids.push_back(record.eventId);
        return ids;
    }
};

// Production 3 is capped by the room left under a limit of 10. With 9 members there is 1 birth,
// with 5 there are 3, and with 10 or 11 there are none.
TEST_F(CompletionTest, BirthsStayWithinThePopulationLimit) {
    world.GetGlobalData().maxPopulation = 10;
    const struct {
        int tribe;
        int births;
    } kCases[] = {{9, 1}, {5, 3}, {10, 0}, {11, 0}};
    for (const auto& row : kCases) {
        // Each row starts from an empty world and empty recorders, so the counts below belong to
        // that row alone.
        world.Clear();
        sounds.played.clear();
        messages.calls.clear();
        // A base of 4 lets the check below see exactly the row's births added to it.
        world.GetGlobalData().tribeMembersCreated = 4;
        std::vector<GCreature*> tribe;
        for (int i = 0; i < row.tribe; ++i)
            tribe.push_back(Puff());
        Complete(kTaskBreed, tribe[0], tribe[1]);
        EXPECT_EQ(static_cast<int>(world.GetCreatures().size()), row.tribe + row.births)
            << row.tribe;
        EXPECT_EQ(world.GetGlobalData().tribeMembersCreated, 4 + row.births) << row.tribe;
        // Any number of births plays the birth sound once.
        EXPECT_EQ(Played(kSoundBirth), row.births > 0 ? 1 : 0) << row.tribe;
        // The tutorial event is queued once per completion, even when the limit allows no birth.
        EXPECT_EQ(messages.Count("QueueTutorialEvent 7"), 1);
        EXPECT_GE(world.GetGlobalData().statMaxPopulation, row.tribe + row.births);
    }
}

TEST_F(CompletionTest, ResearchOpensTheCureAndSetsItsEvent) {
    GCreature* doctor = Puff();
    // Disease 2 opens cures of types 1 and 3 in that order, while disease 5 has a definition with
    // no cures.
    const_cast<std::map<int, std::vector<int>>&>(world.GetPrescriptionDefinitions()) = {{2, {1, 3}},
                                                                                        {5, {}}};
    doctor->SetDiseaseToHeal(2);
    Complete(kTaskDoctor, doctor);
    const auto& open = world.GetOpenPrescriptions();
    ASSERT_EQ(open.count(2), 1u);
    ASSERT_EQ(open.at(2).size(), 2u);
    EXPECT_EQ(open.at(2)[1].type, 3);
    // Researching clears the doctor's disease to heal, and event 4 is the only event recorded.
    EXPECT_EQ(doctor->GetDiseaseToHeal(), 0);
    EXPECT_TRUE(world.IsEventSet(4));
    EXPECT_EQ(History(), (std::vector<int>{4}));

    // Disease 5 plays its sound only the first time.
    for (int round = 0; round < 2; ++round) {
        doctor->SetDiseaseToHeal(5);
        Complete(kTaskDoctor, doctor);
    }
    EXPECT_EQ(Played(kSoundFinished), 1);
    EXPECT_TRUE(world.IsEventSet(11));

    // A disease without a definition changes nothing.
    doctor->SetDiseaseToHeal(3);
    Complete(kTaskDoctor, doctor);
    EXPECT_EQ(doctor->GetDiseaseToHeal(), 3);
    EXPECT_FALSE(world.IsEventSet(19));
}

TEST_F(CompletionTest, AHyenasBuildBreaksThePlace) {
    Puff();
    GLocation* hut = MakeLocation("Hut");
    GMonster* hyena = MakeHyena(300, 300);
    ASSERT_NE(hyena, nullptr);
    // The hut takes the definition whose name adds " Broken", and event 41 is set.
    Complete(kTaskBuild, hyena, hut);
    EXPECT_EQ(hut->GetLocationData()->fullName, str("Hut Broken"));
    EXPECT_TRUE(world.IsEventSet(41));
    // No broken form of a broken place: it stays.
    Complete(kTaskBuild, hyena, hut);
    EXPECT_EQ(hut->GetLocationData()->fullName, str("Hut Broken"));
}

TEST_F(CompletionTest, TheEighthMapPartMakesTheTreasureGlow) {
    GCreature* explorer = Puff();
    GWorldPlay& play = world.GetPlay();
    for (int part = 1; part <= 8; ++part) {
        // Resetting before each completion shows the state that this one completion leaves: 2 for
        // parts one to seven, and 1 once the eighth part arrives.
        play.treasureSearchState = 0;
        Complete(kTaskExplore, explorer);
        EXPECT_EQ(play.treasureMapParts, part);
        EXPECT_EQ(play.treasureSearchState, part < 8 ? 2 : 1) << part;
    }
    // The first map's event waits for its tutorial flag.
    EXPECT_FALSE(world.IsEventSet(31));
    ASSERT_FALSE(world.GetEvents().empty());
    EXPECT_EQ(world.GetEvents().back().eventId, 53);
    EXPECT_EQ(world.GetEvents().back().name, str("gleGlow"));

    // The ninth completion finds treasure 1, resets the parts to 0 and sets event 35.
    Complete(kTaskExplore, explorer);
    EXPECT_TRUE(world.IsEventSet(35));
    EXPECT_EQ(play.treasureNum, 1);
    EXPECT_EQ(play.treasureMapParts, 0);
    EXPECT_EQ(play.treasureSearchState, 2);

    // A damaged saved number names no treasure.
    play.treasureSearchState = 1;
    play.treasureNum = 200;
    Complete(kTaskExplore, explorer);
    EXPECT_EQ(play.treasureNum, 201);
    EXPECT_EQ(play.treasureSearchState, 3);
}

TEST_F(CompletionTest, TheBonusIsTakenOnceAndAFleeingHyenaLeaves) {
    GCreature* puff = Puff();
    GLocation* bonus = MakeLocation("Bonus Shovel");
    // Binding lets the world look the bonus up by its role, and GetPlace checks that.
    world.BindLocations();
    ASSERT_EQ(world.GetPlace(GWorld::kBonus), bonus);
    Complete(kTaskGettingBonus, puff, bonus);
    Complete(kTaskGettingBonus, puff, bonus);
    // The second completion finds no bonus bound any more, so the place is queued only once.
    EXPECT_EQ(std::count_if(world.GetDeletionQueue().begin(), world.GetDeletionQueue().end(),
                            [bonus](const std::unique_ptr<GObject>& queued) {
                                return queued.get() == bonus;
                            }),
              1);
    EXPECT_EQ(world.GetPlace(GWorld::kBonus), nullptr);
    EXPECT_EQ(world.GetPlay().hiddenObjectState, 1);

    GMonster* hyena = MakeHyena(300, 300);
    // A hyena that finished running away is taken from the monsters and queued for deletion.
    Complete(kTaskRunAway, hyena);
    EXPECT_TRUE(world.GetMonsters().empty());
    EXPECT_TRUE(world.IsQueuedForDeletion(hyena));
}

}  // namespace
}  // namespace worldtest
