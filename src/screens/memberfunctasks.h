// Member functions of a game window run as periodic tasks. A window class takes
// GMemberFuncAsAnimTaskManager<T> as a further base and hands it member functions of the form
// bool T::Member(): each becomes a GAnimTaskMemberFuncWrapper<T> on the platform's main task list
// (TPlatform::AddTask), run every period on the manager's clock (null: the application clock).
// A member that answers false ends its task. A member has at most one task per owner: adding it
// again only re-times the task.
//
// Ownership: the platform's task list owns the tasks it runs and deletes one that ends; the
// manager's vector only lists them, and a task leaves the vector as it is deleted, so the vector
// never holds a deleted task. RemoveTask and the manager's destructor take a task back from the
// list and delete it. A task is never deleted while it runs: one removed during its own run (a
// member that removes itself, or whose owner goes) is detached from its manager and owner, and
// its run answers false so that the list deletes it afterwards.
//
// Main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/task/animtask.h"
#include "platform/platform.h"

template <class T>
class GMemberFuncAsAnimTaskManager;

template <class T>
class GAnimTaskMemberFuncWrapper : public TAnimTask {
public:
    using Member = bool (T::*)();

    GAnimTaskMemberFuncWrapper(TClock* clock, T* owner, Member member,
                               GMemberFuncAsAnimTaskManager<T>* manager)
        : TAnimTask(clock), mMember(member), mOwner(owner), mManager(manager) {}
    ~GAnimTaskMemberFuncWrapper() override {
        if (mManager != nullptr) mManager->Forget(this);
    }

    bool Execute() override {
        mRunning = true;
        bool more = TAnimTask::Execute();
        mRunning = false;
        return more && mManager != nullptr;
    }
    // No owner: nothing to call, and the task goes on.
    bool Animate() override { return mOwner == nullptr || (mOwner->*mMember)(); }

    // The same owner and the same member function (compared as pointers to members).
    bool IsSame(const T* owner, Member member) const {
        return mOwner == owner && mMember == member;
    }
    bool IsRunning() const { return mRunning; }
    // The manager lets go: the task no longer calls its owner and ends after its current run.
    void Detach() {
        mOwner = nullptr;
        mManager = nullptr;
    }

private:
    Member mMember;
    T* mOwner;
    GMemberFuncAsAnimTaskManager<T>* mManager;
    bool mRunning = false;
};

template <class T>
class GMemberFuncAsAnimTaskManager {
public:
    using Member = bool (T::*)();
    using Task = GAnimTaskMemberFuncWrapper<T>;

    explicit GMemberFuncAsAnimTaskManager(TClock* clock = nullptr) : mClock(clock) {}
    GMemberFuncAsAnimTaskManager(const GMemberFuncAsAnimTaskManager&) = delete;
    GMemberFuncAsAnimTaskManager& operator=(const GMemberFuncAsAnimTaskManager&) = delete;
    virtual ~GMemberFuncAsAnimTaskManager() {
        std::vector<Task*> tasks;
        tasks.swap(mTasks);
        for (Task* task : tasks)
            Release(task);
    }

    // Runs the member every period milliseconds, the first run one period from now. A member
    // that already has a task: that task is re-timed from now and the answer is false.
    bool AddTask(Member member, uint32_t period) {
        if (Task* task = Find(member)) {
            task->SetTimer(period, true, true, false);
            return false;
        }
        auto* task = new Task(mClock, Owner(), member, this);
        mTasks.push_back(task);
        if (TPlatform* platform = TPlatform::GetInstance()) platform->AddTask(task);
        task->SetTimer(period, true, true, false);
        return true;
    }
    // Ends the member's task; nothing when it has none.
    void RemoveTask(Member member) {
        Task* task = Find(member);
        if (task == nullptr) return;
        mTasks.erase(std::find(mTasks.begin(), mTasks.end(), task));
        Release(task);
    }

    const std::vector<Task*>& GetTasks() const { return mTasks; }
    // The member's task; null when it has none.
    Task* Find(Member member) const {
        const T* owner = Owner();
        for (Task* task : mTasks) {
            if (task->IsSame(owner, member)) return task;
        }
        return nullptr;
    }

private:
    friend class GAnimTaskMemberFuncWrapper<T>;

    T* Owner() { return static_cast<T*>(this); }
    const T* Owner() const { return static_cast<const T*>(this); }

    // A task being deleted by the list leaves the vector.
    void Forget(Task* task) {
        mTasks.erase(std::remove(mTasks.begin(), mTasks.end(), task), mTasks.end());
    }

    // A task already out of the vector: taken back from the list and deleted, or, while it runs,
    // detached so that the list deletes it when its run is over.
    static void Release(Task* task) {
        task->Detach();
        if (task->IsRunning()) return;
        if (TPlatform* platform = TPlatform::GetInstance()) platform->RemoveTask(task);
        delete task;
    }

    TClock* mClock;
    std::vector<Task*> mTasks;
};
