// Member functions as periodic tasks on the platform's main task list, on the headless backend
// with the fake clock: one task per member and owner, re-timing, removal (also from inside a
// running task), tasks that end themselves, and the owner's destruction.
#include "screens/memberfunctasks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "port/system/control.h"

namespace {

// The owner whose members the tasks call: each member records its name in runs and answers true to
// stay on the list, except Once, which answers false. The last three members change the list, or
// destroy the owner, from inside a running task.
class TOwner : public GMemberFuncAsAnimTaskManager<TOwner> {
public:
    bool Tick() {
        runs.push_back("tick");
        return true;
    }
    bool Tock() {
        runs.push_back("tock");
        return true;
    }
    bool Once() {
        runs.push_back("once");
        return false;
    }
    // Takes its own task off while the list is running it, yet still answers true; the test shows
    // it runs only once.
    bool RemoveSelf() {
        runs.push_back("removeself");
        RemoveTask(&TOwner::RemoveSelf);
        return true;
    }
    // Removing Tock here, in the same turn, keeps Tock from running even though it is due then.
    bool RemoveTock() {
        runs.push_back("removetock");
        RemoveTask(&TOwner::Tock);
        return true;
    }
    // Nothing after the delete touches a member, since the owner is gone; only the return value is
    // left.
    bool DeleteSelf() {
        runs.push_back("deleteself");
        delete this;
        return true;
    }

    // The calls in the order they came, compared as whole vectors.
    std::vector<std::string> runs;
};

class MemberTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        port::control::UseFakeClock(true);
        // The fake clock starts from a fixed time before the platform exists, so every timing in a
        // test is counted from it.
        port::control::SetTime(1000000);
        mApp = std::make_unique<TPlatform>();
        // The platform may list tasks of its own; counting them here lets Listed report only the
        // tests' tasks.
        mBaseTasks = mApp->GetTaskList()->GetTaskCount();
    }
    // The owners in the test bodies are destroyed before this runs, so their destructors still
    // find the platform's list.
    void TearDown() override { mApp.reset(); }

    // Moves the clock and turns the main task list.
    void Turn(uint32_t milliseconds) {
        port::control::AdvanceTime(milliseconds);
        mApp->UpdateTasks();
    }
    // The platform's tasks beyond those it had at the start.
    size_t Listed() const { return mApp->GetTaskList()->GetTaskCount() - mBaseTasks; }

    std::unique_ptr<TPlatform> mApp;
    size_t mBaseTasks = 0;
};

TEST_F(MemberTaskTest, AMemberRunsEveryPeriodFromOnePeriodAfterItWasAdded) {
    TOwner owner;
    EXPECT_TRUE(owner.AddTask(&TOwner::Tick, 20));
    EXPECT_EQ(Listed(), 1u);
    // Added at time t with a period of 20: nothing at t+19, the first run at t+20, the second at
    // t+40.
    Turn(19);
    EXPECT_TRUE(owner.runs.empty());
    Turn(1);
    Turn(20);
    EXPECT_EQ(owner.runs, (std::vector<std::string>{"tick", "tick"}));
}

TEST_F(MemberTaskTest, AddingTheSameMemberAgainKeepsOneTaskAndRetimesIt) {
    TOwner owner;
    ASSERT_TRUE(owner.AddTask(&TOwner::Tick, 100));
    Turn(60);
    // Added again at 60 with a period of 50, the task is now due at 110 rather than 100, and then
    // every 50.
    EXPECT_FALSE(owner.AddTask(&TOwner::Tick, 50));
    EXPECT_EQ(owner.GetTasks().size(), 1u);
    EXPECT_EQ(Listed(), 1u);
    // The first timing would have run at 100; the new one runs 50 after the second call.
    Turn(40);
    EXPECT_TRUE(owner.runs.empty());
    Turn(10);
    EXPECT_EQ(owner.runs.size(), 1u);
    Turn(50);
    EXPECT_EQ(owner.runs.size(), 2u);
}

TEST_F(MemberTaskTest, TwoMembersOrTwoOwnersAreTwoTasks) {
    TOwner first;
    TOwner second;
    EXPECT_TRUE(first.AddTask(&TOwner::Tick, 10));
    EXPECT_TRUE(first.AddTask(&TOwner::Tock, 10));
    EXPECT_TRUE(second.AddTask(&TOwner::Tick, 10));
    EXPECT_EQ(first.GetTasks().size(), 2u);
    EXPECT_EQ(second.GetTasks().size(), 1u);
    EXPECT_EQ(Listed(), 3u);
    // Within one turn, the tasks run in the order they were added.
    Turn(10);
    EXPECT_EQ(first.runs, (std::vector<std::string>{"tick", "tock"}));
    EXPECT_EQ(second.runs, (std::vector<std::string>{"tick"}));
}

TEST_F(MemberTaskTest, RemovingEndsTheTaskAndAnAbsentMemberIsNothing) {
    TOwner owner;
    owner.AddTask(&TOwner::Tick, 10);
    owner.RemoveTask(&TOwner::Tock);
    EXPECT_EQ(owner.GetTasks().size(), 1u);
    owner.RemoveTask(&TOwner::Tick);
    EXPECT_TRUE(owner.GetTasks().empty());
    EXPECT_EQ(Listed(), 0u);
    Turn(50);
    EXPECT_TRUE(owner.runs.empty());
    // Removing a member that is no longer listed does nothing.
    owner.RemoveTask(&TOwner::Tick);
}

TEST_F(MemberTaskTest, AMemberAnsweringFalseIsDeletedByTheListAndLeavesTheVector) {
    TOwner owner;
    owner.AddTask(&TOwner::Once, 10);
    owner.AddTask(&TOwner::Tick, 10);
    // Once answers false, so the list deletes its task, and the owner's vector drops it as well.
    Turn(10);
    EXPECT_EQ(owner.runs, (std::vector<std::string>{"once", "tick"}));
    ASSERT_EQ(owner.GetTasks().size(), 1u);
    EXPECT_EQ(owner.Find(&TOwner::Once), nullptr);
    EXPECT_NE(owner.Find(&TOwner::Tick), nullptr);
    EXPECT_EQ(Listed(), 1u);
    // The member may be added again as a new task.
    EXPECT_TRUE(owner.AddTask(&TOwner::Once, 10));
}

TEST_F(MemberTaskTest, DestroyingTheOwnerTakesEveryTaskOffTheList) {
    {
        TOwner owner;
        owner.AddTask(&TOwner::Tick, 10);
        owner.AddTask(&TOwner::Tock, 30);
        EXPECT_EQ(Listed(), 2u);
    }
    EXPECT_EQ(Listed(), 0u);
    // Turning after the owner is gone checks that no task of it is still run.
    Turn(100);
}

TEST_F(MemberTaskTest, TasksRemovedWhileTheListRunsThemAreSafe) {
    TOwner owner;
    owner.AddTask(&TOwner::RemoveSelf, 10);
    owner.AddTask(&TOwner::RemoveTock, 10);
    owner.AddTask(&TOwner::Tock, 10);
    Turn(10);
    // Tock was taken off before its turn came.
    EXPECT_EQ(owner.runs, (std::vector<std::string>{"removeself", "removetock"}));
    EXPECT_EQ(owner.GetTasks().size(), 1u);
    EXPECT_EQ(Listed(), 1u);
    // Only RemoveTock is left, so the second turn adds just one more removetock.
    Turn(10);
    EXPECT_EQ(owner.runs.back(), "removetock");
    EXPECT_EQ(owner.runs.size(), 3u);
}

TEST_F(MemberTaskTest, AnOwnerDestroyedByItsOwnTaskLeavesTheTaskToEnd) {
    auto* owner = new TOwner;
    owner->AddTask(&TOwner::DeleteSelf, 10);
    owner->AddTask(&TOwner::Tick, 10);
    Turn(10);
    // Tick was due in the same turn, yet the owner's destruction took it off too.
    EXPECT_EQ(Listed(), 0u);
    Turn(10);
}

TEST_F(MemberTaskTest, WithoutThePlatformTheTasksStayWithTheManager) {
    // Without the platform, the manager still keeps its own vector and still answers false for a
    // member added again.
    mApp.reset();
    TOwner owner;
    EXPECT_TRUE(owner.AddTask(&TOwner::Tick, 10));
    EXPECT_FALSE(owner.AddTask(&TOwner::Tick, 10));
    owner.AddTask(&TOwner::Tock, 10);
    owner.RemoveTask(&TOwner::Tick);
    EXPECT_EQ(owner.GetTasks().size(), 1u);
}

}  // namespace
