/*
 * Tests for GSchedule, which holds tasks that have a subject, an object, an end time, a kind and
 * optionally a type and a duration, and tells both parties when a task completes, is cancelled or
 * makes progress. Each TestObject writes a line such as "a completed" to its Journal, so the order
 * in which parties were told can be checked. Several tests give a TestObject listeners that change
 * the schedule while they are being told, which checks that Update, RemoveTask, CancelTasksOf,
 * RefreshProgress and Clear can be called again from inside a listener.
 */
#include "simulation/schedule/schedule.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "simulation/schedule/scheduletask.h"
#include "testobjects.h"

namespace {

using simtest::AddTask;
using simtest::Journal;
using simtest::TestObject;
using Lines = std::vector<std::string>;

TEST(ScheduleTest, DueTasksCompleteInEndTimeOrderWithTiesInOrderAdded) {
    Journal journal;
    TestObject a("a", &journal), b("b", &journal), e("e", &journal), d("d", &journal);
    GSchedule schedule;
    // e is added first but ends later, so the order of adding only breaks ties between equal end
    // times.
    AddTask(schedule, &e, nullptr, 12);
    AddTask(schedule, &a, nullptr, 10);
    AddTask(schedule, &b, nullptr, 10);
    // A task added during a completion with an earlier end time completes next.
    a.onCompleted = [&](GTaskData*) { AddTask(schedule, &d, nullptr, 9); };
    // Update(10) completes every task ending at or before 10. d, added at 9 by a's listener, comes
    // ahead of b's tied task at 10, while e at 12 stays scheduled.
    schedule.Update(10, false);
    EXPECT_EQ(journal, (Lines{"a completed", "d completed", "b completed"}));
    EXPECT_EQ(schedule.GetTaskCount(), 1u);
    EXPECT_EQ(schedule.NextEndTime(), 12u);
    // A completed task is released from its subject, but e still holds its pending task.
    EXPECT_EQ(a.GetTask(), nullptr);
    EXPECT_NE(e.GetTask(), nullptr);
}

TEST(ScheduleTest, CatchUpTasksCompleteOnlyWhileSimulating) {
    for (const bool simulating : {false, true}) {
        Journal journal;
        TestObject one("one", &journal), zero("zero", &journal);
        GSchedule schedule;
        // One task is typed kByTimeWhileSimulating at end time 5, and a plain task ends at 8.
        AddTask(schedule, &one, nullptr, 5, 2, GScheduleTask::kByTimeWhileSimulating);
        AddTask(schedule, &zero, nullptr, 8);
        EXPECT_EQ(schedule.NextEndTime(), 5u);
        // When not simulating, the earlier catch-up task is passed over but does not block the
        // plain task at 8, which still completes.
        schedule.Update(10, simulating);
        if (simulating) {
            EXPECT_EQ(journal, (Lines{"one completed", "zero completed"}));
        } else {
            EXPECT_EQ(journal, (Lines{"zero completed"}));
            EXPECT_EQ(schedule.NextEndTime(), 5u);  // the skipped task stays first
        }
    }
}

TEST(ScheduleTest, OtherTypesEndByTime) {
    Journal journal;
    TestObject odd("odd", &journal);
    GSchedule schedule;
    // Type 7 is not a named type, yet the task completes when the time reaches its end time of 3
    // exactly.
    AddTask(schedule, &odd, nullptr, 3, 2, 7);
    schedule.Update(3, false);
    EXPECT_EQ(journal, (Lines{"odd completed"}));
}

TEST(ScheduleTest, PartiesAreToldInOrderAndReleasedAfterBoth) {
    for (const bool completed : {true, false}) {
        Journal journal;
        TestObject subject("subject", &journal), object("object", &journal);
        GSchedule schedule;
        GScheduleTask* task = AddTask(schedule, &subject, &object, 10);
        auto check = [&](GTaskData* data) {
            // Both still hold the task while either is told.
            EXPECT_EQ(subject.GetTask(), task);
            EXPECT_EQ(object.GetTask(), task);
            EXPECT_EQ(data->subject, &subject);
            EXPECT_EQ(data->object, &object);
            EXPECT_EQ(task->GetState(), GScheduleTask::kClosed);
        };
        subject.onCompleted = subject.onCancelled = check;
        object.onCompleted = object.onCancelled = check;
        // A completion tells the object first and then the subject, while a cancellation tells the
        // subject first. The task is already closed for both calls and is released only after both
        // parties have been told.
        schedule.RemoveTask(task, completed);
        if (completed) {
            EXPECT_EQ(journal, (Lines{"object completed", "subject completed"}));
        } else {
            EXPECT_EQ(journal, (Lines{"subject cancelled", "object cancelled"}));
        }
        EXPECT_EQ(subject.GetTask(), nullptr);
        EXPECT_EQ(object.GetTask(), nullptr);
        // Closed: never told again, and no longer scheduled.
        journal.clear();
        task->Finish(true);
        schedule.RemoveTask(task, true);
        EXPECT_TRUE(journal.empty());
    }
}

TEST(ScheduleTest, AListenerHoldingAnotherTaskKeepsIt) {
    TestObject subject("subject"), object("object");
    GSchedule schedule;
    // object takes the later task `other` as its current one when it is added.
    GScheduleTask* first = AddTask(schedule, &subject, &object, 10);
    GScheduleTask* other = AddTask(schedule, &object, nullptr, 20);
    EXPECT_EQ(object.GetTask(), other);
    // Removing first releases subject, but object keeps `other` because the task it holds is not
    // the one removed.
    schedule.RemoveTask(first, true);
    EXPECT_EQ(subject.GetTask(), nullptr);
    EXPECT_EQ(object.GetTask(), other);
}

// A task is found by its end time and then by itself among the tasks that end with it.
TEST(ScheduleTest, RemovingATaskAmongTiesTakesThatOneAndKeepsTheOrderOfTheRest) {
    Journal journal;
    TestObject a("a", &journal), b("b", &journal), c("c", &journal), d("d", &journal);
    GSchedule schedule;
    AddTask(schedule, &a, nullptr, 10);
    GScheduleTask* middle = AddTask(schedule, &b, nullptr, 10);
    AddTask(schedule, &c, nullptr, 10);
    GScheduleTask* later = AddTask(schedule, &d, nullptr, 11);
    // The cancelled middle tie is told at once, so "b cancelled" comes first. a and c then
    // complete in the order they were added, followed by d at 11.
    schedule.RemoveTask(middle, false);
    EXPECT_FALSE(schedule.IsScheduled(middle));
    EXPECT_TRUE(schedule.IsScheduled(later));
    // Four tasks minus the removed one leaves three.
    EXPECT_EQ(schedule.GetTaskCount(), 3u);
    schedule.Update(11, false);
    EXPECT_EQ(journal, (Lines{"b cancelled", "a completed", "c completed", "d completed"}));
}

TEST(ScheduleTest, CancelTasksOfTable) {
    // x works on kind 2 and kind 3 tasks and has a kind 2 task done to it.
    const struct {
        bool alsoAsObject;
        int kind;
        Lines cancelled;
    } rows[] = {
        {false, 0, {"x-works-2", "x-works-3"}},
        {true, 0, {"x-works-2", "x-works-3", "done-to-x-2"}},
        {false, 2, {"x-works-2"}},
        {true, 2, {"x-works-2", "done-to-x-2"}},
        {true, 5, {}},
    };
    // Kind 0 matches every kind, and alsoAsObject adds the tasks that are done to x. Kind 5
    // matches none of x's tasks, so nothing is cancelled.
    for (const auto& row : rows) {
        Journal journal;
        TestObject x("x"), other("other");
        TestObject works2("x-works-2", &journal), works3("x-works-3", &journal),
            doneTo("done-to-x-2", &journal);
        GSchedule schedule;
        // The journal objects are the other parties: they hear the cancellations.
        AddTask(schedule, &x, &works2, 30, 2);
        AddTask(schedule, &x, &works3, 20, 3);
        AddTask(schedule, &doneTo, &x, 25, 2);
        AddTask(schedule, &other, nullptr, 10, 2);
        journal.clear();
        schedule.CancelTasksOf(&x, row.alsoAsObject, row.kind);
        Lines cancelled;
        // Only cancellation lines are kept, each trimmed to the name before its first space. They
        // are compared as sets, so the order of cancellation is not checked.
        for (const std::string& line : journal) {
            if (line.find(" cancelled") != std::string::npos) {
                cancelled.push_back(line.substr(0, line.find(' ')));
            }
        }
        std::set<std::string> got(cancelled.begin(), cancelled.end());
        std::set<std::string> want(row.cancelled.begin(), row.cancelled.end());
        EXPECT_EQ(got, want) << row.alsoAsObject << " " << row.kind;
        // x takes part in three tasks, so the count of its remaining tasks is three minus the
        // number cancelled.
        EXPECT_EQ(schedule.CountTasksOf(&x, true),
                  static_cast<int16_t>(3 - static_cast<int>(row.cancelled.size())));
    }
}

TEST(ScheduleTest, CancelTasksOfTakesEverythingOutBeforeTellingAnyone) {
    TestObject x("x"), y("y");
    GSchedule schedule;
    AddTask(schedule, &x, nullptr, 10);
    AddTask(schedule, &x, &y, 20);
    AddTask(schedule, &y, nullptr, 30);
    std::vector<size_t> countsSeen;
    x.onCancelled = [&](GTaskData*) { countsSeen.push_back(schedule.GetTaskCount()); };
    schedule.CancelTasksOf(&x, false, 0);
    // x is told twice, and both times only y's task remains, so both of x's tasks were taken out
    // before either listener ran.
    EXPECT_EQ(countsSeen, (std::vector<size_t>{1, 1}));
    // A null party matches no task, so y's task survives.
    schedule.CancelTasksOf(nullptr, true, 0);
    EXPECT_EQ(schedule.GetTaskCount(), 1u);
}

TEST(ScheduleTest, Counts) {
    TestObject x("x"), y("y");
    GSchedule schedule;
    // An empty schedule reports 0 as its next end time.
    EXPECT_EQ(schedule.NextEndTime(), 0u);
    AddTask(schedule, &x, &y, 10, 4);
    AddTask(schedule, &x, nullptr, 11, 4);
    AddTask(schedule, &y, &x, 12, 2);
    EXPECT_EQ(schedule.CountTasksOfKind(4), 2);
    EXPECT_EQ(schedule.CountTasksOfKind(7), 0);
    // Without the object flag only x's tasks as subject are counted (2). With it, y's task done to
    // x is added (3).
    EXPECT_EQ(schedule.CountTasksOf(&x, false), 2);
    EXPECT_EQ(schedule.CountTasksOf(&x, true), 3);
    EXPECT_EQ(schedule.CountTasksOf(&y, false), 1);
}

// The count of a kind follows every way a task leaves: completed, removed, cancelled, cleared
// (also from inside a listener); a kind outside the task kinds is counted too.
TEST(ScheduleTest, KindCountsFollowEveryWayATaskLeaves) {
    TestObject x("x"), y("y"), z("z");
    GSchedule schedule;
    AddTask(schedule, &x, nullptr, 10, 4);
    GScheduleTask* removed = AddTask(schedule, &y, nullptr, 20, 4);
    AddTask(schedule, &z, nullptr, 30, 4);
    AddTask(schedule, &z, nullptr, 30, 7);
    AddTask(schedule, &x, nullptr, 40, 1000);
    EXPECT_EQ(schedule.CountTasksOfKind(4), 3);
    EXPECT_EQ(schedule.CountTasksOfKind(1000), 1);
    // Update(10) completes x's kind 4 task, RemoveTask takes y's, and CancelTasksOf takes z's kind
    // 4 task but leaves its kind 7 task.
    schedule.Update(10, false);
    EXPECT_EQ(schedule.CountTasksOfKind(4), 2);
    schedule.RemoveTask(removed, false);
    EXPECT_EQ(schedule.CountTasksOfKind(4), 1);
    schedule.CancelTasksOf(&z, false, 4);
    EXPECT_EQ(schedule.CountTasksOfKind(4), 0);
    EXPECT_EQ(schedule.CountTasksOfKind(7), 1);
    AddTask(schedule, &y, nullptr, 50, 7);
    x.onCompleted = [&](GTaskData*) { schedule.Clear(); };
    AddTask(schedule, &x, nullptr, 35, 7);
    // By time 35, z's kind 7 task (30) completes, then x's (35). x's listener clears y's task at
    // 50 and x's kind 1000 task at 40 without completing them, and both kind counts drop to 0.
    schedule.Update(35, false);
    EXPECT_EQ(schedule.CountTasksOfKind(7), 0);
    EXPECT_EQ(schedule.CountTasksOfKind(1000), 0);
    AddTask(schedule, &y, nullptr, 60, 7);
    EXPECT_EQ(schedule.CountTasksOfKind(7), 1);
    schedule.Clear();
    EXPECT_EQ(schedule.CountTasksOfKind(7), 0);
}

TEST(ScheduleTest, EndTimesCompareUnsigned) {
    Journal journal;
    TestObject late("late", &journal), early("early", &journal);
    GSchedule schedule;
    // 0xFFFFFFF0 would be negative as a signed value and would sort first. Compared unsigned it
    // stays last and is not reached at 0x7FFFFFFF.
    AddTask(schedule, &late, nullptr, 0xFFFFFFF0u);
    AddTask(schedule, &early, nullptr, 5);
    EXPECT_EQ(schedule.NextEndTime(), 5u);
    schedule.Update(0x7FFFFFFFu, false);
    EXPECT_EQ(journal, (Lines{"early completed"}));
}

TEST(ScheduleTest, Progress) {
    const struct {
        uint32_t endTime, duration, now;
        float progress;
    } rows[] = {
        {100, 50, 75, 0.5f},
        {100, 50, 100, 0.99f},
        {100, 50, 130, 0.99f},
        {100, 50, 40, -0.2f},
        {100, 0, 40, 0.99f},
        {100, 0, 100, 0.99f},
        {100, 50, 51, 1.0f - 49.0f / 50.0f},
    };
    for (const auto& row : rows) {
        Journal journal;
        TestObject subject("subject", &journal), object("object", &journal);
        GSchedule schedule;
        GScheduleTask* task = AddTask(schedule, &subject, &object, row.endTime, 2, 0, row.duration);
        EXPECT_FLOAT_EQ(task->UpdateProgress(row.now), row.progress) << row.now;
        EXPECT_FLOAT_EQ(subject.lastProgress, row.progress);
        // Progress, like completion, is told to the object before the subject.
        EXPECT_EQ(journal, (Lines{"object progress", "subject progress"}));
    }
}

TEST(ScheduleTest, FinishingStopsTheSubjectsSounds) {
    testing_support::RecordingSounds sounds;
    TestObject builder("builder"), site("site");
    GSchedule schedule;
    // Each finished task stops sounds for its subject along with its kind. The completed kind 4
    // task is expected to stop two, the cancelled kind 2 task one, and the task with no subject is
    // recorded under "none".
    schedule.RemoveTask(AddTask(schedule, &builder, &site, 10, 4), true);
    schedule.RemoveTask(AddTask(schedule, &builder, &site, 10, 2), false);
    schedule.Update(100, false);
    GScheduleTask* orphan = AddTask(schedule, nullptr, &site, 10, 3);
    schedule.RemoveTask(orphan, true);
    EXPECT_EQ(simtest::NamedSoundCalls(sounds.stopped),
              (Lines{"builder 4", "builder 62", "builder 2", "none 3"}));
}

// Listeners that cancel the other party's tasks and their own, and add tasks (one due now),
// while being told; every task must be freed once (the sanitizers check).
TEST(ScheduleTest, ListenersChangeTheScheduleWhileTold) {
    Journal journal;
    TestObject a("a", &journal), b("b", &journal), c("c", &journal);
    GSchedule schedule;
    // Eighteen tasks in chains a→b, b→c and c, with end times 3 to 20.
    for (uint32_t t = 1; t <= 6; ++t) {
        AddTask(schedule, &a, &b, t * 3);
        AddTask(schedule, &b, &c, t * 3 + 1);
        AddTask(schedule, &c, nullptr, t * 3 + 2);
    }
    int added = 0;
    a.onCompleted = [&](GTaskData* data) {
        schedule.CancelTasksOf(data->object, true, 0);  // the other party's
        // The cap of five ends the cycle: each added task is due at 4 and completes within the
        // same Update, which calls this listener again.
        if (added++ < 5) AddTask(schedule, &a, &c, 4);  // due now
    };
    b.onCancelled = [&](GTaskData*) {
        schedule.CancelTasksOf(&b, false, 0);  // its own
        // The task re-added at 50 is due by the final Update(60), which is why the schedule ends
        // empty.
        AddTask(schedule, &b, nullptr, 50);
    };
    c.onCompleted = [&](GTaskData*) { schedule.CancelTasksOf(&c, true, 0); };
    schedule.Update(4, false);
    schedule.Update(30, false);
    schedule.Update(60, false);
    EXPECT_FALSE(journal.empty());
    EXPECT_EQ(schedule.GetTaskCount(), 0u);
}

TEST(ScheduleTest, RefreshProgressWhileAListenerCancelsATask) {
    Journal journal;
    TestObject a("a", &journal), b("b", &journal);
    GSchedule schedule;
    AddTask(schedule, &a, nullptr, 10);
    AddTask(schedule, &b, nullptr, 20);
    a.onProgress = [&](GTaskData*) { schedule.CancelTasksOf(&b, false, 0); };
    // a's progress listener cancels b's task during the walk, so b is told it was cancelled and
    // never gets a progress call.
    schedule.RefreshProgress(5);
    EXPECT_EQ(journal, (Lines{"a progress", "b cancelled"}));
    schedule.Update(100, false);
    EXPECT_EQ(schedule.GetTaskCount(), 0u);
}

TEST(ScheduleTest, ClearTellsNobodyEvenFromInsideAListener) {
    Journal journal;
    TestObject a("a", &journal), b("b", &journal), c("c", &journal);
    GSchedule schedule;
    AddTask(schedule, &a, nullptr, 1);
    AddTask(schedule, &b, nullptr, 1);
    AddTask(schedule, &c, nullptr, 50);
    // Clearing from inside a's completion drops b's task, also due at time 1, without telling b.
    a.onCompleted = [&](GTaskData*) { schedule.Clear(); };
    schedule.Update(10, false);
    EXPECT_EQ(journal, (Lines{"a completed"}));
    EXPECT_EQ(schedule.GetTaskCount(), 0u);

    AddTask(schedule, &a, nullptr, 1);
    a.onCompleted = nullptr;
    // Clear outside a listener is silent too, so the later Update finds nothing to complete.
    schedule.Clear();
    schedule.Update(10, false);
    EXPECT_EQ(journal, (Lines{"a completed"}));
}

TEST(ScheduleTest, AnUpdateInsideAListenerFreesNothingUnderIt) {
    Journal journal;
    TestObject a("a", &journal), b("b", &journal);
    GSchedule schedule;
    GScheduleTask* first = AddTask(schedule, &a, nullptr, 1);
    AddTask(schedule, &b, nullptr, 2);
    a.onCompleted = [&](GTaskData*) {
        // The nested Update completes b's task while the outer one is still telling a.
        schedule.Update(5, false);
        EXPECT_EQ(first->GetState(), GScheduleTask::kClosed);  // still readable
    };
    schedule.Update(5, false);
    EXPECT_EQ(journal, (Lines{"a completed", "b completed"}));
}

}  // namespace
