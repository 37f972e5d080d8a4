// Schedules and objects saved by id and read back in the two phases of a load: the first makes
// empty tasks and objects under their ids and loads the schedule, the second fills the objects
// one element at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/xml/xmlnode.h"
#include "gv/gvobject.h"
#include "simulation/data/savedvalues.h"
#include "simulation/schedule/loadidregistry.h"
#include "simulation/schedule/saveidregistry.h"
#include "simulation/schedule/schedule.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/world/world.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "testobjects.h"

namespace {

using simtest::AddTask;
using simtest::FakeView;
using simtest::Journal;
using simtest::TestObject;

// What a load made, in a fresh world whose load registry and scheduler it fills. Declared so
// that the objects go before the schedule that names them.
struct Loaded {
    // root holds the parsed text that the ids and objects were read from.
    TXmlNode root;
    GWorld world;
    // These references are bound to registries inside world, so world must be declared before
    // them.
    LoadIdRegistry& ids = world.GetLoadIds();
    GSchedule& schedule = world.GetSchedule();
    // Holds the loaded objects once they are claimed from the registry.
    std::vector<std::unique_ptr<TestObject>> objects;
    Journal journal;
    // What EnterObjects returned. In the rows below it counts every child of Objects, including
    // elements that made no object.
    int counted = 0;

    // Answers null past the end, so a row that loaded too few objects fails its check instead of
    // indexing out of range.
    TestObject* Object(size_t i) const { return i < objects.size() ? objects[i].get() : nullptr; }
};

// Phase one clears the registry and enters tasks, then objects, before anything loads, so the
// schedule and each object can resolve ids that point forward. The maker builds a TestObject only
// for "Creature" elements. Phase two loads the schedule, then each object the registry chose to
// load, and claims each one by id into out.
void Load(const std::string& text, Loaded& out) {
    out.root.ParseString(text.c_str());
    TXmlNode* world = out.root.FindChild("World");
    ASSERT_NE(world, nullptr);
    TXmlNode* schedule = world->FindChild("Schedule");
    TXmlNode* objects = world->FindChild("Objects");
    out.ids.Clear();
    out.ids.EnterTasks(schedule);
    out.counted = out.ids.EnterObjects(objects, [&](const str& name) {
        std::unique_ptr<GObject> made;
        if (name == str("Creature")) made = std::make_unique<TestObject>("loaded", &out.journal);
        return made;
    });
    // A save without a Schedule element still loads its objects.
    if (schedule != nullptr) out.schedule.Load(schedule, out.ids);
    if (objects == nullptr) return;
    for (TXmlNode* child : objects->GetChildren()) {
        // Null for children the registry skipped, such as a duplicate id or an element that made
        // no object.
        GObject* object = out.ids.ObjectToLoad(child);
        if (object == nullptr) continue;
        object->Load(child, out.ids);
        // Claiming moves ownership out of the registry. The cast holds because the maker makes
        // only TestObject.
        std::unique_ptr<GObject> claimed = out.ids.ClaimObject(ReadIntAttribute(child, "id"));
        ASSERT_EQ(claimed.get(), object);
        out.objects.emplace_back(static_cast<TestObject*>(claimed.release()));
    }
}

// One SaveIdRegistry serves both the schedule and the objects, and the schedule is saved first.
// Ids are therefore given in the order things are first named: tasks and their parties, then any
// objects not yet named.
std::string Save(const GSchedule& schedule, const std::vector<GObject*>& objects) {
    TXmlNode world("World");
    SaveIdRegistry ids;
    schedule.Save(world.AddChild("Schedule"), ids);
    TXmlNode* list = world.AddChild("Objects");
    for (GObject* object : objects)
        object->Save(list->AddChild("Creature"), ids);
    return world.ToString().c_str();
}

std::vector<GObject*> Pointers(const Loaded& loaded) {
    std::vector<GObject*> pointers;
    for (const auto& object : loaded.objects)
        pointers.push_back(object.get());
    return pointers;
}

// o2 is the subject and o1 the object of a kind-4 task ending at 40. The bare task is initialised
// with o3 and two null arguments.
TEST(SaveLoadTest, ScheduleAndObjectsRoundTrip) {
    TestObject o1("o1"), o2("o2"), o3("o3");
    o1.Data()->value = 1;
    o2.Data()->value = 2;
    o3.Data()->value = 3;
    GSchedule schedule;
    AddTask(schedule, &o2, &o1, 40, 4);
    auto bare = std::make_unique<GScheduleTask>();
    bare->Init(nullptr, &o3, nullptr, 50, 10, 2, 1);
    o3.SetTask(schedule.AddTask(std::move(bare)));

    const std::string first = Save(schedule, {&o1, &o2, &o3});
    Loaded loaded;
    Load(first, loaded);
    ASSERT_EQ(loaded.objects.size(), 3u);
    // Saving the loaded world must reproduce the first text exactly.
    EXPECT_EQ(Save(loaded.schedule, Pointers(loaded)), first);

    // The object first named by a task keeps that id in its own element.
    TXmlNode root;
    root.ParseString(first.c_str());
    TXmlNode* objects = root.FindChild("World")->FindChild("Objects");
    // Task 1 takes id 1, its subject o2 id 2, its object o1 id 3, the bare task id 4 and o3 id 5.
    // The elements, in the order o1, o2, o3, therefore carry 3, 2 and 5.
    EXPECT_EQ(objects->GetChildren()[0]->GetAttribute("id"), str("3"));
    EXPECT_EQ(objects->GetChildren()[1]->GetAttribute("id"), str("2"));
    EXPECT_EQ(objects->GetChildren()[2]->GetAttribute("id"), str("5"));

    const std::vector<GScheduleTask*> tasks = loaded.schedule.GetTasks();
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[0]->GetTaskData()->subject, loaded.Object(1));
    EXPECT_EQ(tasks[0]->GetTaskData()->object, loaded.Object(0));
    EXPECT_EQ(tasks[0]->GetKind(), 4);
    // A task saved without task data loads with neither party.
    TXmlNode* bareElement = root.FindChild("World")->FindChild("Schedule")->GetChildren()[1];
    // Passing nullptr asks for the value alone; an absent attribute reads as empty.
    EXPECT_EQ(bareElement->GetAttribute("TaskData_iSubject", nullptr), str(""));
    EXPECT_EQ(bareElement->GetAttribute("TaskData_iObject", nullptr), str(""));
    ASSERT_NE(tasks[1]->GetTaskData(), nullptr);
    EXPECT_EQ(tasks[1]->GetTaskData()->subject, nullptr);
    EXPECT_EQ(tasks[1]->GetTaskData()->object, nullptr);
    EXPECT_EQ(tasks[1]->GetType(), 1);
    // Each object's link to its task is restored from its TaskID.
    EXPECT_EQ(loaded.Object(2)->GetTask(), tasks[1]);
    EXPECT_EQ(loaded.Object(1)->GetTask(), tasks[0]);
    EXPECT_EQ(loaded.Object(2)->Data()->value, 3);
}

// Tasks that end at the same time complete in the order they were added, so a save must bring
// them back in that order, and the loaded schedule must count them by kind as if they had been
// added there.
TEST(SaveLoadTest, TiesKeepTheirOrderAndKindsAreCountedAfterALoad) {
    // The end times 70, 70, 60 and 70 load with o3 first, then o1, o2 and o4 in their added order.
    TestObject o1("o1"), o2("o2"), o3("o3"), o4("o4");
    GSchedule schedule;
    AddTask(schedule, &o1, nullptr, 70, 4);
    AddTask(schedule, &o2, nullptr, 70, 7);
    AddTask(schedule, &o3, nullptr, 60, 4);
    AddTask(schedule, &o4, nullptr, 70, 4);

    const std::string saved = Save(schedule, {&o1, &o2, &o3, &o4});
    Loaded loaded;
    Load(saved, loaded);
    ASSERT_EQ(loaded.objects.size(), 4u);
    const std::vector<GScheduleTask*> tasks = loaded.schedule.GetTasks();
    ASSERT_EQ(tasks.size(), 4u);
    const size_t subjects[] = {2, 0, 1, 3};
    for (size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(tasks[i]->GetTaskData()->subject, loaded.Object(subjects[i])) << "task " << i;
    }
    // Kind 4 has three tasks (o1, o3, o4) and kind 7 has one.
    EXPECT_EQ(loaded.schedule.CountTasksOfKind(4), 3);
    EXPECT_EQ(loaded.schedule.CountTasksOfKind(7), 1);
    EXPECT_EQ(Save(loaded.schedule, Pointers(loaded)), saved);

    // At time 70 all four tasks end and both counts fall to zero, so completion takes away what
    // the load counted.
    loaded.schedule.Update(70, false);
    EXPECT_EQ(loaded.schedule.CountTasksOfKind(4), 0);
    EXPECT_EQ(loaded.schedule.CountTasksOfKind(7), 0);
}

TEST(SaveLoadTest, TaskAttributesInTheirOrder) {
    TestObject subject("subject"), object("object");
    GSchedule schedule;
    // An end time of 3000000000 does not fit in a signed int: 3000000000 - 4294967296 =
    // -1294967296.
    AddTask(schedule, &subject, &object, 3000000000u, 4, 1, 25);
    TXmlNode node("Schedule");
    SaveIdRegistry ids;
    schedule.Save(&node, ids);
    // End times past the signed range are written as "%d" writes them, and read back whole.
    const char* expected[][2] = {
        {"id", "1"},
        {"TaskID", "4"},
        {"Type", "1"},
        {"State", "1"},
        {"EndTime", "-1294967296"},
        {"Duration", "25"},
        {"SubjectListener", "2"},
        {"ObjectListener", "3"},
        {"TaskData_iObject", "3"},
        {"TaskData_iSubject", "2"},
    };
    TXmlNode* task = node.FindChild("Task");
    ASSERT_NE(task, nullptr);
    str name, value;
    // Attributes are walked in stored order, so the expected table also fixes their order, and no
    // eleventh attribute may follow.
    task->ResetAttributes();
    for (const auto& pair : expected) {
        ASSERT_TRUE(task->GetNextAttribute(name, value));
        EXPECT_EQ(name, str(pair[0]));
        EXPECT_EQ(value, str(pair[1])) << pair[0];
    }
    EXPECT_FALSE(task->GetNextAttribute(name, value));
    LoadIdRegistry loadIds;
    // Tasks must be entered before Load can resolve their ids.
    loadIds.EnterTasks(&node);
    GSchedule loaded;
    loaded.Load(&node, loadIds);
    ASSERT_EQ(loaded.GetTaskCount(), 1u);
    EXPECT_EQ(loaded.GetTasks()[0]->GetEndTime(), 3000000000u);
}

// An object without a task still writes TaskID, with empty text, and an object without a view
// writes no x position.
TEST(SaveLoadTest, ObjectElement) {
    SaveIdRegistry ids;
    TestObject idle("idle");
    TXmlNode node("Creature");
    idle.Save(&node, ids);
    EXPECT_EQ(node.GetAttribute("id"), str("1"));
    bool quoted = false;
    EXPECT_EQ(node.GetAttribute("TaskID", &quoted), str(""));
    EXPECT_NE(node.ToString().Find("TaskID"), str::npos);
    EXPECT_EQ(node.ToString().Find("\"x\""), str::npos);
    EXPECT_EQ(node.ToString().Find(" x"), str::npos);
    ASSERT_NE(node.FindChild("Data"), nullptr);

    // Positions are truncated toward zero (12.7 to 12, -3.9 to -3), NaN saves as 0, and values
    // past the range clamp.
    const struct {
        float x, y;
        const char* savedX;
        const char* savedY;
    } positions[] = {
        {12.7f, -3.9f, "12", "-3"},
        {std::numeric_limits<float>::quiet_NaN(), 1e20f, "0", "2147483647"},
        {-1e20f, 0.0f, "-2147483648", "0"},
    };
    for (const auto& row : positions) {
        FakeView view(GVWorldObject::kPlainView, new GVObject());
        view.SetPosition(row.x, row.y);
        TestObject seen("seen");
        seen.SetView(&view);
        TXmlNode element("Creature");
        seen.Save(&element, ids);
        EXPECT_EQ(element.GetAttribute("x"), str(row.savedX));
        EXPECT_EQ(element.GetAttribute("y"), str(row.savedY));
    }

    // An element without "Data" keeps the fresh block of the object.
    TXmlNode bare("Creature");
    bare.SetAttribute("TaskID", "");
    LoadIdRegistry loadIds;
    TestObject fresh("fresh");
    fresh.Load(&bare, loadIds);
    // 7 is the value a fresh TestObject block holds, and an empty TaskID leaves the object without
    // a task.
    EXPECT_EQ(fresh.Data()->value, 7);
    EXPECT_EQ(fresh.GetTask(), nullptr);
}

// Damaged saves: each loads without a crash, schedules nothing twice, and the next Update and
// Clear free every task once (the sanitizers check).
TEST(SaveLoadTest, DamagedSaves) {
    // logLines is the number of messages each load must log, and each row's check runs on its own
    // Loaded.
    const struct {
        const char* what;
        const char* xml;
        std::function<void(Loaded&)> check;
        int logLines;
    } rows[] = {
        {"unknown ids",
         R"(<World><Schedule><Task id="1" TaskID="2" EndTime="10" Duration="5" SubjectListener="99"
            ObjectListener="2" TaskData_iSubject="98" TaskData_iObject="2"/></Schedule>
            <Objects><Creature id="2" TaskID="77"/><Creature id="3" TaskID="1"/></Objects></World>)",
         [](Loaded& l) {
             // Ids 99 and 98 name nothing and load as null, while 2 finds the first creature. That
             // creature's TaskID of 77 names no task.
             ASSERT_EQ(l.schedule.GetTaskCount(), 1u);
             GScheduleTask* task = l.schedule.GetTasks()[0];
             EXPECT_EQ(task->GetSubjectListener(), nullptr);
             EXPECT_EQ(task->GetObjectListener(), l.Object(0));
             EXPECT_EQ(task->GetTaskData()->subject, nullptr);
             EXPECT_EQ(task->GetTaskData()->object, l.Object(0));
             EXPECT_EQ(l.Object(0)->GetTask(), nullptr);
             EXPECT_EQ(l.Object(1)->GetTask(), nullptr);  // not a party of task 1
         },
         0},
        {"duplicate task id",
         R"(<World><Schedule><Task id="1" TaskID="2" EndTime="10" SubjectListener="2"/>
            <Task id="1" TaskID="3" EndTime="20" SubjectListener="2"/></Schedule>
            <Objects><Creature id="2" TaskID="1"/></Objects></World>)",
         [](Loaded& l) {
             // The second task with id 1 is dropped with one message, and the first one (end 10)
             // is kept and bound to the creature.
             ASSERT_EQ(l.schedule.GetTaskCount(), 1u);
             EXPECT_EQ(l.schedule.GetTasks()[0]->GetEndTime(), 10u);
             EXPECT_EQ(l.Object(0)->GetTask(), l.schedule.GetTasks()[0]);
         },
         1},
        {"duplicate object id",
         R"(<World><Objects><Creature id="2"><Data Value="5"/></Creature>
            <Creature id="2"><Data Value="9"/></Creature><Arks/></Objects></World>)",
         [](Loaded& l) {
             // The first creature of id 2 is kept with value 5, and the count of 3 includes the
             // Arks element.
             EXPECT_EQ(l.counted, 3);
             ASSERT_EQ(l.objects.size(), 1u);
             EXPECT_EQ(l.Object(0)->Data()->value, 5);
         },
         1},
        {"a task and an object with one id",
         R"(<World><Schedule><Task id="2" TaskID="2" EndTime="10" SubjectListener="2"/></Schedule>
            <Objects><Creature id="2" TaskID="2"/><Creature id="3" TaskID="2"/></Objects></World>)",
         [](Loaded& l) {
             // The task keeps id 2, so creature 2 is never made and the task's subject 2 finds no
             // object. Creature 3 names task 2 but is not one of its parties.
             ASSERT_EQ(l.schedule.GetTaskCount(), 1u);
             EXPECT_EQ(l.schedule.GetTasks()[0]->GetSubjectListener(), nullptr);
             EXPECT_EQ(l.counted, 2);
             ASSERT_EQ(l.objects.size(), 1u);  // the object of id 2 was never made
             EXPECT_EQ(l.Object(0)->GetTask(), nullptr);
         },
         1},
        {"task id naming an object",
         R"(<World><Objects><Creature id="2" TaskID="3"/><Creature id="3"/></Objects></World>)",
         [](Loaded& l) {
             // Id 3 belongs to an object, so a TaskID naming it binds nothing.
             EXPECT_EQ(l.Object(0)->GetTask(), nullptr);
             EXPECT_EQ(l.ids.FindTask(3), nullptr);
             EXPECT_EQ(l.ids.FindObject(3), l.Object(1));
         },
         0},
        {"listener ids naming a task",
         R"(<World><Schedule><Task id="1" TaskID="2" EndTime="10" SubjectListener="1"
            ObjectListener="1" TaskData_iSubject="1" TaskData_iObject="1"/></Schedule></World>)",
         [](Loaded& l) {
             // Id 1 is a task, so the listeners and data parties naming it stay null, and no
             // object has that id.
             ASSERT_EQ(l.schedule.GetTaskCount(), 1u);
             GScheduleTask* task = l.schedule.GetTasks()[0];
             EXPECT_EQ(task->GetSubjectListener(), nullptr);
             EXPECT_EQ(task->GetObjectListener(), nullptr);
             EXPECT_EQ(task->GetTaskData()->subject, nullptr);
             EXPECT_EQ(l.ids.FindObject(1), nullptr);
         },
         0},
        {"task kinds out of range",
         R"(<World><Schedule><Task id="1" TaskID="39" EndTime="10" SubjectListener="2"/>
            <Task id="4" TaskID="-1" EndTime="10" SubjectListener="3"/>
            <Task id="5" TaskID="38" EndTime="10" SubjectListener="3"/></Schedule>
            <Objects><Creature id="2" TaskID="1"/><Creature id="3" TaskID="4"/></Objects></World>)",
         [](Loaded& l) {
             // Kinds 39 and -1 are dropped along with their tasks, so the objects naming ids 1 and
             // 4 get no task. Kind 38 is in range.
             ASSERT_EQ(l.schedule.GetTaskCount(), 1u);
             EXPECT_EQ(l.schedule.GetTasks()[0]->GetKind(), 38);
             EXPECT_EQ(l.Object(0)->GetTask(), nullptr);
             EXPECT_EQ(l.Object(1)->GetTask(), nullptr);
             EXPECT_EQ(l.ids.FindTask(1), nullptr);
         },
         0},
        {"closed state",
         R"(<World><Schedule><Task id="1" TaskID="2" State="4" EndTime="10"
            SubjectListener="2"/></Schedule><Objects><Creature id="2" TaskID="1"/></Objects></World>)",
         [](Loaded& l) {
             // The stored state 4 is not kept. The task loads as running and completes at its end
             // time of 10, which clears the object's task.
             ASSERT_EQ(l.schedule.GetTaskCount(), 1u);
             EXPECT_EQ(l.schedule.GetTasks()[0]->GetState(), GScheduleTask::kRunning);
             l.schedule.Update(10, false);
             EXPECT_EQ(l.journal, (Journal{"loaded completed"}));
             EXPECT_EQ(l.Object(0)->GetTask(), nullptr);
         },
         0},
        {"another pair's task",
         R"(<World><Schedule><Task id="1" TaskID="2" EndTime="10" SubjectListener="2"
            ObjectListener="3"/></Schedule><Objects><Creature id="2" TaskID="1"/>
            <Creature id="3" TaskID="1"/><Creature id="4" TaskID="1"/></Objects></World>)",
         [](Loaded& l) {
             // Creature 4 names task 1 but is neither its subject 2 nor its object 3, so only the
             // first two creatures bind to it.
             GScheduleTask* task = l.schedule.GetTasks()[0];
             EXPECT_EQ(l.Object(0)->GetTask(), task);
             EXPECT_EQ(l.Object(1)->GetTask(), task);
             EXPECT_EQ(l.Object(2)->GetTask(), nullptr);
         },
         0},
    };
    // After each check, no task or object may appear twice. Then every object's tasks are
    // cancelled, a late Update runs and Clear empties the schedule, so every task passes through
    // the freeing paths.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        testing_support::LogCapture log;
        Loaded loaded;
        Load(row.xml, loaded);
        row.check(loaded);
        EXPECT_EQ(log.Messages().size(), static_cast<size_t>(row.logLines));
        const std::vector<GScheduleTask*> tasks = loaded.schedule.GetTasks();
        EXPECT_EQ(std::set<GScheduleTask*>(tasks.begin(), tasks.end()).size(), tasks.size());
        std::set<GObject*> objects;
        for (const auto& object : loaded.objects)
            EXPECT_TRUE(objects.insert(object.get()).second);
        for (const auto& object : loaded.objects)
            loaded.schedule.CancelTasksOf(object.get(), true, 0);
        loaded.schedule.Update(1000, true);
        loaded.schedule.Clear();
    }
}

// Tasks that are entered but never loaded are found by FindTask yet not by FindScheduledTask, and
// Clear drops them. An object id already held is refused. Nothing here is claimed, so what remains
// stays with the registry until it is destroyed.
TEST(SaveLoadTest, UnclaimedThingsGoWithTheRegistry) {
    TXmlNode root;
    root.ParseString(R"(<Schedule><Task id="1"/><Task id="2"/></Schedule>)");
    LoadIdRegistry ids;
    ids.EnterTasks(root.FindChild("Schedule"));
    EXPECT_NE(ids.FindTask(1), nullptr);
    EXPECT_EQ(ids.FindScheduledTask(1), nullptr);
    EXPECT_EQ(ids.FindObject(1), nullptr);
    ids.Clear();
    EXPECT_EQ(ids.FindTask(1), nullptr);
    ids.EnterTasks(root.FindChild("Schedule"));
    ids.AddObject(7, std::make_unique<TestObject>("kept"), nullptr);
    EXPECT_FALSE(ids.AddObject(7, std::make_unique<TestObject>("dropped"), nullptr));
}

}  // namespace
