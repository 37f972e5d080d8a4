// The world's rules for a completed task on a small world with views, one case per kind and
// branch: births within the population limit, cures researched, a hyena's build breaking a
// place, the treasure map explored part by part, the bonus taken, a hyena running home.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/prefs/stringtable.h"
#include "gv/gvobject.h"
#include "gv/keys/flagmasktext.h"
#include "simulation/itemkind.h"
#include "simulation/params/localtext.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldlocation.h"
#include "simulation/world/worldkeys.h"
#include "../testobjects.h"
#include "../worldfixture.h"
#include "../xmlfixture.h"

namespace worldtest {
namespace {

// Sound event ids that Played counts among the sounds the fixture recorded; tests that count them
// more than once clear sounds.played first.
constexpr int kSoundBirth = 63;
constexpr int kSoundFinished = 60;

// Every test here gets a small world with Puffs that breed, an elephant, a lion and a hyena kind,
// the locations the completions need, and views. Views must be on because StateOf, the position
// checks and the build levels read the view and its sprite.
class CompletionTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        GCreatureData& puff = DefineCreature("BasicPuff");
        // A breed yields up to three newborns: a tribe of five under a limit of ten grows to
        // eight, while a tribe of nine is cut to one birth by the limit.
        puff.aiCoefs[kTaskBreed].production = 3;
        puff.aiCoefs[kTaskRest].duration = 50;
        DefineCreature("Elephant", "Elephant");
        DefineCreature("Lion", "Lion");
        DefineHyena();
        for (const char* name :
             {"Hut", "Hut Broken", "Hospital", "Bonus Shovel", "Food Bin", "Water Tank", "Well_1",
              "Fertilizer", "Treasure map part", "Ark Part Place 1", "Ark Materials 1"})
            DefineLocation(name);
        // Herb and Bush carry the same two record values in swapped order. This lets the herb test
        // tell which place a learnt prescription type came from.
        DefineLocation("Herb", {Record(2, 5, 5), Record(3, 1, 1)});
        DefineLocation("Bush", {Record(3, 5, 5), Record(2, 1, 1)});
        // Views are turned on after every kind and location is defined, so the objects the tests
        // make get their views.
        UseViews();
    }

    // The subject's current task is of the kind while the world is told of its end. True when
    // the subject still had that task afterwards.
    bool Complete(int kind, GObject* subject, GObject* object = nullptr) {
        // The task lives on the stack for this call only. Because of that, the subject's task
        // pointer is put back before returning, so the stack task's address does not stay in the
        // subject.
        GScheduleTask task;
        auto data = std::make_unique<GTaskData>();
        data->subject = subject;
        data->object = object;
        // Kind and object are what OnTaskCompleted branches on; the subject is also given as the
        // task's owner.
        task.Init(std::move(data), subject, object, 0, 1, kind, 0);
        // The earlier task is kept so it can be restored once the world has handled the
        // completion.
        GScheduleTask* before = subject->GetTask();
        subject->SetTask(&task);
        world.OnTaskCompleted(task.GetTaskData());
        // This is true when OnTaskCompleted left the stack task in place, and false when the world
        // replaced or cleared it, for example by starting a new task for the subject.
        const bool kept = subject->GetTask() == &task;
        // The earlier task is restored only while the subject is still in the world or waiting in
        // the deletion queue. An object in neither place is not touched again.
        if (world.IsInWorld(subject) || world.IsQueuedForDeletion(subject))
            subject->SetTask(before);
        return kept;
    }
    // A scheduled task of its own: the creature rests.
    void Rest(GCreature* creature) { ASSERT_TRUE(world.StartTask(kTaskRest, creature, nullptr)); }
    // This reads the state id of the object's sprite. The object needs a view with a sprite, which
    // the fixture's UseViews gives.
    static GNameMask StateOf(const GObject* object) {
        return object->GetView()->GetSprite()->GetStateId();
    }
    // Each Puff stands at 600,600 and has its scheduled tasks cancelled. This way only the
    // completions a test runs change it.
    GCreature* Puff() {
        GCreature* puff = MakeCreature("BasicPuff", 600, 600);
        world.CancelTasks(puff);
        return puff;
    }
    // Played counts how many times one event id appears among the sounds played so far, so a
    // repeated sound shows as a count above one.
    int Played(int event) const {
        const std::vector<int> events = sounds.PlayedEvents();
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // History lists the event ids of the world's history records in order, so a test can compare
    // the whole history at once.
    std::vector<int> History() {
        std::vector<int> ids;
        for (const GEventRecord& record : world.GetEvents())
            ids.push_back(record.eventId);
        return ids;
    }
};

// Each row is the tribe before the breed and the births expected under a limit of ten. With 9
// members the limit allows one birth, with 5 the full three, and with 10 or 11 none.
TEST_F(CompletionTest, BirthsStayWithinThePopulationLimit) {
    world.GetGlobalData().maxPopulation = 10;
    const struct {
        int tribe;
        int births;
    } kCases[] = {{9, 1}, {5, 3}, {10, 0}, {11, 0}};
    for (const auto& row : kCases) {
        // Each row starts from an empty world, with the sounds and messages cleared, so counts
        // from one row do not reach the next.
        world.Clear();
        sounds.played.clear();
        messages.calls.clear();
        // The counter is set to 4 before the breed, so it must rise by exactly the number of
        // births.
        world.GetGlobalData().tribeMembersCreated = 4;
        std::vector<GCreature*> tribe;
        for (int i = 0; i < row.tribe; ++i)
            tribe.push_back(Puff());
        Complete(kTaskBreed, tribe[0], tribe[1]);
        EXPECT_EQ(static_cast<int>(world.GetCreatures().size()), row.tribe + row.births)
            << row.tribe;
        EXPECT_EQ(world.GetGlobalData().tribeMembersCreated, 4 + row.births) << row.tribe;
        // The birth sound plays once per breed, however many are born, and not at all when the
        // limit allows none.
        EXPECT_EQ(Played(kSoundBirth), row.births > 0 ? 1 : 0) << row.tribe;
        // The tutorial event is queued on every breed completion, even in the rows where nobody is
        // born.
        EXPECT_EQ(messages.Count("QueueTutorialEvent 7"), 1);
        // This is checked with at least, not equal: the statistic only has to reach the largest
        // population seen.
        EXPECT_GE(world.GetGlobalData().statMaxPopulation, row.tribe + row.births);
    }
}

// Each newborn is a line of the tribe's story, with its name and no alert of its own; outside
// catch-up the last one is parked for selection, which the play screen's birth icon offers.
TEST_F(CompletionTest, ABirthIsToldInTheHistoryAndParkedForSelection) {
    // In the table, $NAME$ in the record text is replaced by each newborn's nickname.
    TStringTable table;
    simtest::FillTable(table, {{"history_birth", "A Puff Is Born"},
                               {"history_birth_text", "$NAME$ joins the tribe."}});
    SetStringTable(&table);
    world.GetGlobalData().maxPopulation = 10;
    // The same breed is run outside catch-up and during it. Only the parking for selection differs
    // between the two runs.
    for (bool simulating : {false, true}) {
        world.Clear();
        world.GetPlay().simulating = simulating;
        std::vector<GCreature*> tribe = {Puff(), Puff()};
        const size_t records = world.GetEvents().size();
        Complete(kTaskBreed, tribe[0], tribe[1]);
        // Two Puffs under a limit of ten breed three newborns, found at indexes 2 to 4.
        ASSERT_EQ(world.GetCreatures().size(), 5u) << simulating;
        ASSERT_EQ(world.GetEvents().size(), records + 3) << simulating;
        for (size_t i = 0; i < 3; ++i) {
            const GEventRecord& record = world.GetEvents()[records + i];
            EXPECT_EQ(record.name, str("A Puff Is Born"));
            EXPECT_EQ(record.text,
                      world.GetCreatures()[2 + i]->GetNickName() + str(" joins the tribe."));
            // A zero flag is what the file's own comment calls no alert of its own for a birth
            // line.
            EXPECT_EQ(record.flag, 0);
        }
        // Simulating is cleared before asking, so the result shows what the breed parked and not
        // the flag at the time of asking.
        world.GetPlay().simulating = false;
        EXPECT_EQ(world.SelectPendingCreature(), !simulating);
        EXPECT_EQ(world.GetSelectedObject(),
                  simulating ? nullptr : world.GetCreatures().back().get());
        // The parked creature is used up by the first selection, so a second call finds nothing.
        EXPECT_FALSE(world.SelectPendingCreature()) << "parked once";
    }
    // The table is a local of this test. It is unset here so no later use reaches it after it is
    // gone.
    SetStringTable(nullptr);
}

TEST_F(CompletionTest, ResearchOpensTheCureAndSetsItsEvent) {
    // The hospital's picture with the cure's state.
    std::string picture = testing_support::WorldSprites::Description();
    // The state is inserted right after the opening tag. The offset 8 is the length of "<states>",
    // so the new state becomes the first child of the states list.
    picture.insert(picture.find("<states>") + 8, R"(<state id="cure_tumrot_on" framelist="0"/>)");
    Sprites().Put("xml/place_Hospital.xml", picture);
    GLocation* hospital = MakeLocation("Hospital");
    // The locations are bound before the cure, so the world has its hospital when the cure changes
    // the hospital's picture.
    world.BindLocations();
    GCreature* doctor = Puff();
    // The definitions have no public setter, so they are replaced through a const_cast. Disease 2
    // opens prescription types 1 and 3; disease 5 has a definition with no types.
    const_cast<std::map<int, std::vector<int>>&>(world.GetPrescriptionDefinitions()) = {{2, {1, 3}},
                                                                                        {5, {}}};
    doctor->SetDiseaseToHeal(2);
    Complete(kTaskDoctor, doctor);
    const auto& open = world.GetOpenPrescriptions();
    // The cure of disease 2 opens both of its types in order, so the second entry has type 3.
    ASSERT_EQ(open.count(2), 1u);
    ASSERT_EQ(open.at(2).size(), 2u);
    EXPECT_EQ(open.at(2)[1].type, 3);
    EXPECT_EQ(doctor->GetDiseaseToHeal(), 0);
    EXPECT_TRUE(world.IsEventSet(4));
    // Exactly one history record comes from the cure.
    EXPECT_EQ(History(), (std::vector<int>{4}));
    EXPECT_EQ(StateOf(hospital), ParseFlagMask("cure_tumrot_on"));

    // Disease 5 plays its sound only the first time.
    for (int round = 0; round < 2; ++round) {
        doctor->SetDiseaseToHeal(5);
        Complete(kTaskDoctor, doctor);
    }
    EXPECT_EQ(Played(kSoundFinished), 1);
    EXPECT_TRUE(world.IsEventSet(11));

    // A disease without a definition changes nothing.
    doctor->SetDiseaseToHeal(3);
    // Disease 3 has no definition, so the doctor keeps it and the event stays unset.
    Complete(kTaskDoctor, doctor);
    EXPECT_EQ(doctor->GetDiseaseToHeal(), 3);
    EXPECT_FALSE(world.IsEventSet(19));
}

TEST_F(CompletionTest, AHyenasBuildBreaksThePlace) {
    Puff();
    GLocation* hut = MakeLocation("Hut");
    GMonster* hyena = MakeHyena(300, 300);
    ASSERT_NE(hyena, nullptr);
    // The hyena's build turns the hut into its broken form, which SetUp defined as Hut Broken.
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
        // The search state is reset before each part, so each completion starts from the same
        // state. The state then ends at 2 after parts 1 to 7 and at 1 after the eighth.
        play.treasureSearchState = 0;
        Complete(kTaskExplore, explorer);
        EXPECT_EQ(play.treasureMapParts, part);
        EXPECT_EQ(play.treasureSearchState, part < 8 ? 2 : 1) << part;
    }
    // The first map's event waits for its tutorial flag; its first part raises the tutorial's
    // step on it, and only its first part.
    EXPECT_FALSE(world.IsEventSet(31));
    // Eight parts queue tutorial step 19 only once.
    EXPECT_EQ(messages.Count("QueueTutorialEvent 19"), 1);
    ASSERT_FALSE(world.GetEvents().empty());
    // The eighth part's record is event 53, named gleGlow, and it is the last of the history.
    EXPECT_EQ(world.GetEvents().back().eventId, 53);
    EXPECT_EQ(world.GetEvents().back().name, str("gleGlow"));

    // A completion in search state 1 finds the treasure. It numbers it 1, empties the map parts
    // and sets the state back to 2 for the next map.
    Complete(kTaskExplore, explorer);
    EXPECT_TRUE(world.IsEventSet(35));
    EXPECT_EQ(play.treasureNum, 1);
    EXPECT_EQ(play.treasureMapParts, 0);
    EXPECT_EQ(play.treasureSearchState, 2);

    // A damaged saved number names no treasure.
    play.treasureSearchState = 1;
    play.treasureNum = 200;
    // Finding the treasure from state 1 still adds one to the number (200 becomes 201), but the
    // state goes to 3 instead of 2.
    Complete(kTaskExplore, explorer);
    EXPECT_EQ(play.treasureNum, 201);
    EXPECT_EQ(play.treasureSearchState, 3);
}

// Once the tutorial's step on the map is behind the player (or skipped), the first map part
// records the first map; a later treasure's first part records its own map whatever the flag,
// and raises no tutorial step.
TEST_F(CompletionTest, AFirstMapPartRecordsItsMap) {
    GCreature* explorer = Puff();
    GWorldPlay& play = world.GetPlay();
    // The tutorial flag is set before the first part. The first map's part then records event 31
    // at once, and tutorial step 19 is still queued once.
    world.GetGlobalData().SetTutorialEventFlag(19, true);
    play.treasureSearchState = 0;
    Complete(kTaskExplore, explorer);
    EXPECT_TRUE(world.IsEventSet(31));
    ASSERT_FALSE(world.GetEvents().empty());
    EXPECT_EQ(world.GetEvents().back().eventId, 31);
    EXPECT_EQ(messages.Count("QueueTutorialEvent 19"), 1);

    // With the flag cleared and treasure 1 already found, the next first part records event 32. No
    // further tutorial step is queued, so the count stays at 1.
    world.GetGlobalData().SetTutorialEventFlag(19, false);
    play.treasureNum = 1;
    play.treasureMapParts = 0;
    play.treasureSearchState = 0;
    Complete(kTaskExplore, explorer);
    EXPECT_TRUE(world.IsEventSet(32));
    EXPECT_EQ(world.GetEvents().back().eventId, 32);
    EXPECT_EQ(messages.Count("QueueTutorialEvent 19"), 1);
}

TEST_F(CompletionTest, TheBonusIsTakenOnceAndAFleeingHyenaLeaves) {
    GCreature* puff = Puff();
    GLocation* bonus = MakeLocation("Bonus Shovel");
    world.BindLocations();
    // Binding gives the bonus location the bonus role, and the first completion takes it from that
    // role.
    ASSERT_EQ(world.GetPlace(GWorld::kBonus), bonus);
    Complete(kTaskGettingBonus, puff, bonus);
    // The second completion finds no bonus in the role, so the location is queued for deletion
    // only once.
    Complete(kTaskGettingBonus, puff, bonus);
    EXPECT_EQ(std::count_if(world.GetDeletionQueue().begin(), world.GetDeletionQueue().end(),
                            [bonus](const std::unique_ptr<GObject>& queued) {
                                return queued.get() == bonus;
                            }),
              1);
    EXPECT_EQ(world.GetPlace(GWorld::kBonus), nullptr);
    // Taking the bonus sets the hidden-object state to 1.
    EXPECT_EQ(world.GetPlay().hiddenObjectState, 1);

    GMonster* hyena = MakeHyena(300, 300);
    // A hyena that runs home leaves the monster list at once and waits in the deletion queue.
    Complete(kTaskRunAway, hyena);
    EXPECT_TRUE(world.GetMonsters().empty());
    EXPECT_TRUE(world.IsQueuedForDeletion(hyena));
}

TEST_F(CompletionTest, TheSelectedCreaturesSuccessIsToldOnTheMessageLine) {
    // A single Success message, with ID 1 and text well_done, is loaded for the rows below.
    simtest::XmlDoc doc(
        R"(<Messages><Message Type="Success" ID="1" TextID="well_done"/></Messages>)");
    world.GetMessages().Load(doc.Top(), world.GetNames());
    GCreature* puff = Puff();
    GCreature* other = Puff();
    const struct {
        const char* name;
        GCreature* selected;
        bool simulating;
        bool told;
    } rows[] = {
        {"selected", puff, false, true},
        {"another one selected", other, false, false},
        {"nothing selected", nullptr, false, false},
        {"catching up", puff, true, false},
    };
    // Only the selected subject outside catch-up is told. Another selection, no selection or
    // catching up shows nothing and leaves the countdown at 0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        messages.calls.clear();
        // The countdown is reset to 0 in each row, so a value of 5 can only come from this
        // completion's message.
        world.GetPlay().messageCountdown = 0;
        world.GetPlay().simulating = row.simulating;
        world.SelectObject(row.selected);
        Complete(kTaskRest, puff);
        EXPECT_EQ(messages.Count("ShowMessage well_done"), row.told ? 1 : 0);
        EXPECT_EQ(world.GetPlay().messageCountdown, row.told ? 5 : 0);
    }
    // No fitting message: nothing is shown.
    world.GetPlay().simulating = false;
    // With the messages cleared, no message fits the success, so no call of any kind starts with
    // ShowMessage.
    world.GetMessages().Clear();
    world.SelectObject(puff);
    messages.calls.clear();
    Complete(kTaskRest, puff);
    EXPECT_EQ(
        std::count_if(messages.calls.begin(), messages.calls.end(),
                      [](const std::string& call) { return call.rfind("ShowMessage", 0) == 0; }),
        0);
    EXPECT_EQ(world.GetPlay().messageCountdown, 0);
}

TEST_F(CompletionTest, CatchingUpPutsTheSubjectWhereItsTaskEnded) {
    // The four places stand at distinct positions, so the place where each subject ends up names
    // the place its task kind leads to.
    GLocation* bin = MakeLocation("Food Bin", 100, 150);
    GLocation* tank = MakeLocation("Water Tank", 200, 250);
    GLocation* hospital = MakeLocation("Hospital", 300, 350);
    GLocation* hut = MakeLocation("Hut", 900, 950);
    world.BindLocations();
    GCreature* puff = Puff();
    const struct {
        int kind;
        const GObject* end;
    } rows[] = {
        {kTaskGoToTarget, hut},  {kTaskGoBuildArk, hut},        {kTaskGoForFood, bin},
        {kTaskGoForWater, tank}, {kTaskGoToHospital, hospital}, {kTaskGoForMedicine, hospital},
        {kTaskRest, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        // The creature is put back at 600,600 in every row, so a row that leaves it alone is seen
        // by its unchanged position.
        puff->GetView()->SetPosition(600, 600);
        world.GetPlay().simulating = true;
        // The hut is passed as the object in every row. Even so, food, water, hospital and
        // medicine tasks end at their own bound place, and only the go-to and ark tasks end at the
        // hut. Rest does not move the creature.
        Complete(row.kind, puff, hut);
        const TVec2 expected =
            row.end != nullptr ? row.end->GetView()->GetPosition() : TVec2(600.0f, 600.0f);
        EXPECT_EQ(Point(puff->GetView()->GetPosition()), Point(expected));
    }
    // Outside catch-up, and without an object, the creature stays where it is.
    for (bool simulating : {false, true}) {
        puff->GetView()->SetPosition(600, 600);
        world.GetPlay().simulating = simulating;
        // Each pass leaves out one condition: the first runs outside catch-up with an object, the
        // second catches up with no object. Either way the creature stays put.
        Complete(kTaskGoForFood, puff, simulating ? nullptr : hut);
        EXPECT_EQ(Point(puff->GetView()->GetPosition()), Point(600, 600)) << simulating;
    }
}

TEST_F(CompletionTest, AHerbIsLearntOnceAndTheFirstCureHerbOpensTheWay) {
    GCreature* collector = Puff();
    GLocation* bush = MakeLocation("Bush");
    GLocation* herb = MakeLocation("Herb");
    // The herb's view is a location view, and the build level is read and set through that type.
    auto* herbView = static_cast<GVWorldLocation*>(herb->GetView());
    // The build level is set to 0, so the restored level of 1 can only come from collecting.
    herbView->SetBuildLevel(0.0f);
    // Collecting at the bush learns a type but does not set event 18.
    Complete(kTaskCollectHerbs, collector, bush);
    EXPECT_FALSE(world.IsEventSet(18));
    // The herb is collected twice, yet the creature still knows only one prescription from it.
    // This shows a herb is learnt once.
    for (int round = 0; round < 2; ++round)
        Complete(kTaskCollectHerbs, collector, herb);
    const std::vector<GPrescription>& known = collector->GetPrescriptions();
    ASSERT_EQ(known.size(), 2u);
    EXPECT_EQ(known[0].type, 3);
    EXPECT_EQ(known[1].type, 2);
    EXPECT_TRUE(known[1].collected);
    EXPECT_TRUE(world.IsEventSet(18));
    EXPECT_EQ(herbView->GetBuildLevel(), 1.0f);
}

TEST_F(CompletionTest, ACureStopsTheOtherDoctorsAndForgetsTheParkedPatient) {
    GLocation* hut = MakeLocation("Hut");
    GCreature* doctor = Puff();
    GCreature* patient = Puff();  // index 1
    GCreature* other = Puff();
    GCreature* third = Puff();
    GCreature* walker = Puff();
    GCreature* bystander = Puff();
    // This finds whether any scheduled task still has this subject with this kind.
    const auto scheduled = [this](const GObject* subject, int kind) {
        const std::vector<GScheduleTask*> tasks = world.GetSchedule().GetTasks();
        return std::any_of(tasks.begin(), tasks.end(), [&](const GScheduleTask* task) {
            return task->GetTaskData()->subject == subject && task->GetKind() == kind;
        });
    };
    const struct {
        int disease;
        bool parked;
    } rows[] = {{2, true}, {3, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.disease);
        // Event 55 is cleared in each row, so the second row shows that disease 3 does not set it.
        world.GetGlobalData().SetEvent(55, false);
        messages.calls.clear();
        doctor->SetDiseaseToHeal(row.disease);
        // The doctor and the other doctor both remember the patient. The bystander remembers the
        // other doctor instead, so it is not linked to the patient.
        for (GCreature* one : {doctor, other})
            one->RememberTaskTargets(kTaskDoctor, patient, nullptr);
        bystander->RememberTaskTargets(kTaskDoctor, other, nullptr);
        simtest::AddTask(world.GetSchedule(), other, hut, 100000, kTaskRest);
        simtest::AddTask(world.GetSchedule(), third, patient, 100000, kTaskDoctor);
        simtest::AddTask(world.GetSchedule(), walker, patient, 100000, kTaskGoToTarget);
        simtest::AddTask(world.GetSchedule(), bystander, hut, 100000, kTaskGoToTarget);
        GWorldPlay& play = world.GetPlay();
        play.parkedA = row.parked ? 3 : 4;
        play.parkedB = row.parked ? 1 : 5;
        play.parkedCountdown = 40;

        // The doctor keeps its ending task: the cure is its own to give.
        EXPECT_TRUE(Complete(kTaskDoctor, doctor, patient));
        EXPECT_EQ(messages.Count("QueueTutorialEvent 27"), 1);
        EXPECT_EQ(world.IsEventSet(55), row.disease == 2);
        EXPECT_TRUE(History().empty());
        // The other doctor's memory of the patient is cleared. All of its scheduled tasks are also
        // cancelled, including the rest at the hut that does not name the patient.
        EXPECT_EQ(other->GetBeforeTarget(kTaskDoctor), nullptr);
        EXPECT_FALSE(scheduled(other, kTaskRest));
        EXPECT_FALSE(scheduled(third, kTaskDoctor));
        EXPECT_FALSE(scheduled(walker, kTaskGoToTarget));
        // The bystander's task and memory name only the other doctor and the hut, so they stay.
        EXPECT_TRUE(scheduled(bystander, kTaskGoToTarget));
        EXPECT_EQ(bystander->GetBeforeTarget(kTaskDoctor), other);
        EXPECT_EQ(play.parkedA, row.parked ? -1 : 4);
        EXPECT_EQ(play.parkedB, row.parked ? -1 : 5);
        EXPECT_EQ(play.parkedCountdown, row.parked ? -1 : 40);
        // The bystander's task is cancelled so the next row's AddTask does not pile a second one
        // onto it.
        world.GetSchedule().CancelTasksOf(bystander, false, 0);
    }
}

TEST_F(CompletionTest, AfterABuildElephantsFertilizeWellsAndArkPlacesHideTheTreasure) {
    GLocation* well = MakeLocation("Well_1");
    GLocation* fertilizer = MakeLocation("Fertilizer");
    GLocation* hut = MakeLocation("Hut");
    GLocation* treasure = MakeLocation("Treasure map part");
    GLocation* place = MakeLocation("Ark Part Place 1");
    world.BindLocations();
    // The treasure map part must hold the treasure role, because the ark part place's build hides
    // it through that role.
    ASSERT_EQ(world.GetPlace(GWorld::kTreasure), treasure);
    GCreature* elephant = MakeCreature("Elephant", 600, 600);
    world.CancelTasks(elephant);

    // The elephant remembers the hut both before and after its build.
    elephant->RememberTaskTargets(kTaskBuild, hut, hut);
    // A build on the well keeps the remembered hut before it and sets the fertilizer as what comes
    // after.
    Complete(kTaskBuild, elephant, well);
    EXPECT_EQ(elephant->GetBeforeTarget(kTaskBuild), hut);
    EXPECT_EQ(elephant->GetAfterTarget(kTaskBuild), fertilizer);
    // A build on the hut clears what comes after but keeps what came before.
    Complete(kTaskBuild, elephant, hut);
    EXPECT_EQ(elephant->GetBeforeTarget(kTaskBuild), hut);
    EXPECT_EQ(elephant->GetAfterTarget(kTaskBuild), nullptr);

    // Another creature's build on an ark part place: the treasure hides.
    GCreature* puff = Puff();
    ASSERT_NE(StateOf(treasure), WorldKeys().hidden);
    // A build on an ordinary place leaves the treasure visible; only the ark part place hides it.
    Complete(kTaskBuild, puff, hut);
    EXPECT_NE(StateOf(treasure), WorldKeys().hidden);
    Complete(kTaskBuild, puff, place);
    EXPECT_EQ(StateOf(treasure), WorldKeys().hidden);
}

TEST_F(CompletionTest, TheMedicineIsFetchedForThePatient) {
    GCreature* carrier = Puff();
    GCreature* patient = Puff();
    GLocation* hut = MakeLocation("Hut");
    // Disease 3's cure needs types 1 and 4, and neither has been collected yet.
    world.GetOpenPrescriptions()[3] = {GPrescription{1, false}, GPrescription{4, false}};

    // A disease whose cure is not open: the carrier gives up.
    carrier->SetDiseaseToHeal(2);
    carrier->RememberTaskTargets(kTaskDoctor, patient, hut);
    Complete(kTaskGoForMedicine, carrier);
    EXPECT_EQ(carrier->GetDiseaseToHeal(), 0);
    EXPECT_EQ(carrier->GetBeforeTarget(kTaskDoctor), nullptr);
    EXPECT_EQ(carrier->GetAfterTarget(kTaskDoctor), nullptr);

    // The cure's herbs are collected and the patient waits.
    carrier->SetDiseaseToHeal(3);
    // The carrier already knows type 1 uncollected. After the fetch, type 1 is marked collected
    // and type 4 is added as collected.
    carrier->GetPrescriptions() = {GPrescription{1, false}};
    carrier->RememberTaskTargets(kTaskDoctor, patient, nullptr);
    GScheduleTask* resting = simtest::AddTask(world.GetSchedule(), patient, hut, 100000, kTaskRest);
    Complete(kTaskGoForMedicine, carrier);
    const std::vector<GPrescription>& known = carrier->GetPrescriptions();
    ASSERT_EQ(known.size(), 2u);
    EXPECT_TRUE(known[0].type == 1 && known[0].collected);
    EXPECT_TRUE(known[1].type == 4 && known[1].collected);
    EXPECT_EQ(carrier->GetDiseaseToHeal(), 3);
    // The patient's rest task is cancelled and nothing is scheduled for it. It waits in the
    // flakeOut state while the medicine comes.
    EXPECT_NE(patient->GetTask(), resting);
    EXPECT_EQ(world.GetSchedule().CountTasksOf(patient, true), 0);
    EXPECT_EQ(StateOf(patient), WorldKeys().flakeOut);

    // Without a patient the medicine is not carried on.
    carrier->SetTaskTargets(kTaskDoctor, nullptr, nullptr);
    Complete(kTaskGoForMedicine, carrier);
    EXPECT_EQ(carrier->GetDiseaseToHeal(), 0);
}

TEST_F(CompletionTest, TheFirstOfEachToolIsHeardAndALionsTomahawkIsKnown) {
    GCreature* maker = Puff();
    const struct {
        int item;
        int event;
    } rows[] = {{kItemTomahawk, 6}, {kItemShovel, 7}, {kItemHammer, 14}, {kItemNail, 15}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        // Sounds are cleared per tool, so a count of one shows that only the first make of that
        // tool plays the finished sound.
        sounds.played.clear();
        maker->SetItemInWork(row.item);
        const size_t records = world.GetEvents().size();
        Complete(kTaskProductItem, maker);
        EXPECT_EQ(Played(kSoundFinished), 1);
        EXPECT_EQ(world.GetPlay().lastProduct, 0);
        // The first one sets its event with its record; then the tool is no news.
        EXPECT_TRUE(world.IsEventSet(row.event));
        Complete(kTaskProductItem, maker);
        EXPECT_EQ(Played(kSoundFinished), 1);
        // Only the first make adds a history record: two makes of a tool leave a single new
        // record, carrying the tool's event.
        ASSERT_EQ(world.GetEvents().size(), records + 1);
        EXPECT_EQ(world.GetEvents().back().eventId, row.event);
    }
    sounds.played.clear();
    // A stick is no news: it plays no finished sound.
    maker->SetItemInWork(kItemStick);
    Complete(kTaskProductItem, maker);
    EXPECT_EQ(Played(kSoundFinished), 0);
    maker->SetItemInWork(kItemTomahawk);
    // A Puff's tomahawk does not set event 24. A lion's tomahawk sets it without adding a history
    // record.
    Complete(kTaskProductItem, maker);
    EXPECT_FALSE(world.IsEventSet(24));

    GCreature* lion = MakeCreature("Lion", 600, 600);
    world.CancelTasks(lion);
    lion->SetItemInWork(kItemTomahawk);
    const size_t records = world.GetEvents().size();
    Complete(kTaskProductItem, lion);
    EXPECT_TRUE(world.IsEventSet(24));
    EXPECT_EQ(world.GetEvents().size(), records);
}

TEST_F(CompletionTest, OnlyTheLessonsCreatureMovesTheTutorialOnWithItsStick) {
    // The tribe of a new game: the Sticks Pile's lesson is on screen for the third creature.
    GCreature* first = Puff();
    GCreature* second = Puff();
    GCreature* lessons = Puff();
    // Lesson 9 is on screen with no pending step and the timer at 0, so any change comes from the
    // stick completions below.
    world.GetGlobalData().currentTutorialEvent = 9;
    world.GetPlay().tutorialEvent = 0;
    world.GetPlay().tutorialTimer = 0;
    // Sticks made by the first two Puffs never move the tutorial on.
    for (GCreature* other : {first, second}) {
        other->SetItemInWork(kItemStick);
        Complete(kTaskProductItem, other);
        EXPECT_EQ(world.GetPlay().tutorialEvent, 0) << "another Puff's stick";
    }
    // Before the lesson (the hover lesson, say) even the lesson's creature's stick waits.
    world.GetGlobalData().currentTutorialEvent = 8;
    lessons->SetItemInWork(kItemStick);
    Complete(kTaskProductItem, lessons);
    EXPECT_EQ(world.GetPlay().tutorialEvent, 0);

    // With lesson 9 current, the lesson creature's stick sets the pending step to 10 and starts
    // its timer at 1.
    world.GetGlobalData().currentTutorialEvent = 9;
    Complete(kTaskProductItem, lessons);
    EXPECT_EQ(world.GetPlay().tutorialEvent, 10);
    EXPECT_EQ(world.GetPlay().tutorialTimer, 1);

    // Once the food bin's lesson was shown a stick is no news.
    world.GetPlay().tutorialEvent = 0;
    // Tutorial flag 10 marks the food bin's lesson as shown, so a later stick leaves the pending
    // step at 0.
    world.GetGlobalData().SetTutorialEventFlag(10, true);
    Complete(kTaskProductItem, lessons);
    EXPECT_EQ(world.GetPlay().tutorialEvent, 0);
}

}  // namespace
}  // namespace worldtest
