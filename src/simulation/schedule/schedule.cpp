/*
 * Schedules tasks in a multimap keyed by end time and keeps a count of each task kind, updated by
 * Enter and TakeOut. Update repeatedly takes the earliest open due task out, puts it in the
 * finished list and finishes it; RemoveTask and CancelTasksOf do the same for chosen tasks.
 * Telling counts the nested calls that may reach listeners. When the outermost one ends, it frees
 * the finished list if an Update or a Clear asked for that. Save and Load carry tasks through id
 * registries.
 */
#include "simulation/schedule/schedule.h"

#include <utility>

#include "foundation/xml/xmlnode.h"
#include "simulation/data/savedvalues.h"
#include "simulation/schedule/loadidregistry.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/schedule/tasklistener.h"
#include "simulation/taskkind.h"

// The constructor raises the depth and the destructor lowers it. Freeing happens only when the
// depth is back to zero and a flag is set, so tasks finished by RemoveTask or CancelTasksOf alone
// wait for the next Update or Clear.
class GSchedule::Telling {
public:
    explicit Telling(GSchedule& schedule) : mSchedule(schedule) { ++mSchedule.mTellingDepth; }
    ~Telling() {
        if (--mSchedule.mTellingDepth == 0 && (mSchedule.mFreeAtEnd || mSchedule.mClearPending)) {
            mSchedule.FreeFinished();
        }
    }
    Telling(const Telling&) = delete;
    Telling& operator=(const Telling&) = delete;

private:
    GSchedule& mSchedule;
};

GSchedule::GSchedule() = default;

GSchedule::~GSchedule() {
    // Runs Clear, which deletes the finished and the scheduled tasks when no call is telling
    // listeners.
    Clear();
}

// A null task answers null. Otherwise the schedule takes ownership through the raw pointer the map
// stores, until FreeFinished or Clear deletes it.
GScheduleTask* GSchedule::AddTask(std::unique_ptr<GScheduleTask> task) {
    if (task == nullptr) return nullptr;
    GScheduleTask* added = task.release();
    Enter(added);
    return added;
}

void GSchedule::Enter(GScheduleTask* task) {
    mTasks.emplace(task->GetEndTime(), task);
    // Kinds outside the task kinds are not counted here; CountTasksOfKind walks the schedule for
    // them.
    if (IsTaskKind(task->GetKind())) ++mKindCounts[static_cast<size_t>(task->GetKind())];
}

// Answers the entry after the erased one, which lets CancelTasksOf erase while it walks.
GSchedule::Tasks::const_iterator GSchedule::TakeOut(Tasks::const_iterator entry) {
    const int kind = entry->second->GetKind();
    if (IsTaskKind(kind)) --mKindCounts[static_cast<size_t>(kind)];
    return mTasks.erase(entry);
}

void GSchedule::Update(uint32_t now, bool simulating) {
    Telling telling(*this);
    // Set even when nothing is due, so the outermost Telling also frees tasks finished earlier by
    // RemoveTask or CancelTasksOf.
    mFreeAtEnd = true;
    // An update inside a listener keeps the later of the two times for as long as it runs.
    const uint32_t outerTime = mUpdateTime;
    // Example: an outer Update at 100 whose listener calls Update(90) keeps 100; a top-level
    // Update always takes its own time, and the outer time is restored at the end.
    mUpdateTime = mUpdateDepth > 0 && outerTime > now ? outerTime : now;
    ++mUpdateDepth;
    // The scan restarts from the beginning after each completion, because a listener may have
    // added or removed entries and left any held iterator invalid.
    for (;;) {
        auto next = mTasks.begin();
        while (next != mTasks.end() &&
               ((next->second->GetType() == GScheduleTask::kByTimeWhileSimulating && !simulating) ||
                next->second->GetState() == GScheduleTask::kClosed)) {
            ++next;
        }
        // The entries are in end-time order, so the first eligible task that is not yet due means
        // none after it is due either.
        if (next == mTasks.end() || next->first > now) break;
        GScheduleTask* task = next->second;
        // The task leaves the map before Finish, so a listener's RemoveTask or CancelTasksOf
        // cannot find it and finish it a second time.
        TakeOut(next);
        mFinished.push_back(task);
        ++mCompleted;
        task->Finish(true);
    }
    mUpdateTime = outerTime;
    --mUpdateDepth;
}

// The search covers only the entries with the task's end time, which depends on that time not
// changing while the task is scheduled.
GSchedule::Tasks::const_iterator GSchedule::Find(const GScheduleTask* task) const {
    if (task == nullptr) return mTasks.end();
    auto [first, last] = mTasks.equal_range(task->GetEndTime());
    for (auto it = first; it != last; ++it) {
        if (it->second == task) return it;
    }
    return mTasks.end();
}

bool GSchedule::IsScheduled(const GScheduleTask* task) const {
    return Find(task) != mTasks.end();
}

void GSchedule::RemoveTask(GScheduleTask* task, bool completed) {
    const auto found = Find(task);
    // A task that is not scheduled returns before a Telling is made, so nothing is freed either.
    if (found == mTasks.end()) return;
    Telling telling(*this);
    TakeOut(found);
    mFinished.push_back(task);
    // This path does not add to the completed count, even when completed is true.
    task->Finish(completed);
}

void GSchedule::CancelTasksOf(GTaskListener* listener, bool alsoAsObject, int kind) {
    if (listener == nullptr) return;
    Telling telling(*this);
    std::vector<GScheduleTask*> taken;
    for (auto it = mTasks.cbegin(); it != mTasks.cend();) {
        GScheduleTask* task = it->second;
        // Kind 0 matches every kind; a null listener never gets here.
        const bool matches = (kind == 0 || task->GetKind() == kind) &&
                             (task->GetSubjectListener() == listener ||
                              (alsoAsObject && task->GetObjectListener() == listener));
        if (matches) {
            it = TakeOut(it);
            taken.push_back(task);
        } else {
            ++it;
        }
    }
    // In the finished list before anyone is told, so that everything taken is freed once
    // whatever the listeners do.
    mFinished.insert(mFinished.end(), taken.begin(), taken.end());
    for (GScheduleTask* task : taken)
        task->Finish(false);
}

int16_t GSchedule::CountTasksOfKind(int kind) const {
    // Kinds in range are answered from the counts; the rest by a walk. Both are cut to int16_t.
    if (IsTaskKind(kind)) return static_cast<int16_t>(mKindCounts[static_cast<size_t>(kind)]);
    int count = 0;
    for (const auto& [end, task] : mTasks) {
        if (task->GetKind() == kind) ++count;
    }
    return static_cast<int16_t>(count);
}

int16_t GSchedule::CountTasksOf(GTaskListener* listener, bool alsoAsObject) const {
    int count = 0;
    for (const auto& [end, task] : mTasks) {
        // A null listener matches tasks that have no subject listener.
        if (task->GetSubjectListener() == listener ||
            (alsoAsObject && task->GetObjectListener() == listener)) {
            ++count;
        }
    }
    return static_cast<int16_t>(count);
}

uint32_t GSchedule::NextEndTime() const {
    // A task that ends at time 0 also gives 0.
    return mTasks.empty() ? 0 : mTasks.begin()->first;
}

void GSchedule::RefreshProgress(uint32_t now) {
    // The Telling keeps a task that a listener cancels from being freed while this loop still
    // holds it in its copy.
    Telling telling(*this);
    const std::vector<GScheduleTask*> tasks = GetTasks();
    for (GScheduleTask* task : tasks) {
        // A task a listener cancelled meanwhile has been told its end; it hears no more.
        if (task->GetState() != GScheduleTask::kClosed) task->UpdateProgress(now);
    }
}

void GSchedule::Clear() {
    // With no listener being told, deletion is immediate. The tasks are swapped out first, so the
    // schedule is already empty when any task is deleted.
    if (mTellingDepth == 0) {
        FreeFinished();
        Tasks tasks;
        tasks.swap(mTasks);
        mKindCounts.fill(0);
        for (const auto& [end, task] : tasks)
            delete task;
        return;
    }
    // Called while listeners are being told: close everything now, free it when the outermost
    // call returns.
    for (const auto& [end, task] : mTasks)
        mFinished.push_back(task);
    mTasks.clear();
    mKindCounts.fill(0);
    for (GScheduleTask* task : mFinished)
        task->SetState(GScheduleTask::kClosed);
    mClearPending = true;
}

void GSchedule::FreeFinished() {
    // The list is swapped out, so it is empty while its tasks are deleted.
    std::vector<GScheduleTask*> finished;
    finished.swap(mFinished);
    for (GScheduleTask* task : finished)
        delete task;
    mFreeAtEnd = false;
    mClearPending = false;
}

std::vector<GScheduleTask*> GSchedule::GetTasks() const {
    std::vector<GScheduleTask*> tasks;
    tasks.reserve(mTasks.size());
    for (const auto& [end, task] : mTasks)
        tasks.push_back(task);
    return tasks;
}

void GSchedule::Save(TXmlNode* node, SaveIdRegistry& ids) const {
    for (const auto& [end, task] : mTasks)
        task->Save(node->AddChild("Task"), ids);
}

void GSchedule::Load(TXmlNode* node, LoadIdRegistry& ids) {
    for (TXmlNode* child : node->GetChildren()) {
        // Ids that made no task are skipped.
        GScheduleTask* task = ids.TaskToLoad(child);
        if (task == nullptr) continue;
        task->Load(child, ids);
        const int id = ReadIntAttribute(child, "id");
        if (IsTaskKind(task->GetKind())) {
            // Ownership passes from the registry to the schedule; a null claim adds nothing.
            AddTask(ids.ClaimTask(id));
        } else {
            ids.DiscardTask(id);
        }
    }
}
