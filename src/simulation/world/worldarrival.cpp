// Arrivals: a view of a creature, a monster or an ark part mover that comes to the end of its
// walk shows "stay", and the world hears it (OnVisualEvent). A walk to a goal then ends at once,
// a runaway from a monster runs on, an idle creature wanders on along its patrol route or to a
// random point, a hyena's walk ends, a carrier that reached its carrying point takes hold of its
// mover, and a mover that reached the ark puts its part down.
//
// Nothing happens while the world catches up (no view walks then), for location views and for
// the creature in the player's hand. A view reports "stay" from inside GoTo when a new walk has
// no path, so the rules that send a view walking again (running on, wandering on) could arrive
// again inside their own arrival without end: an arrival of a view the world is still handling
// is ignored then. A walk to a goal that began and ended inside such an arrival would wait for a
// report that never comes (a view reports "stay" once, and a walk to a goal ends only on its
// report outside catch-up), so each tick a walk to a goal past its end time whose view stands
// arrives then (EndStalledWalks).
#include <algorithm>
#include <memory>
#include <vector>

#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldpass.h"

namespace {

// The chance out of 101 that a patrol turns round at a route point.
constexpr int kTurnChance = 20;

bool IsWalkToGoal(int kind) {
    switch (kind) {
        case kTaskGoForFood:
        case kTaskGoForWater:
        case kTaskGoToHospital:
        case kTaskGoToTarget:
        case kTaskFailure:
        case kTaskGoBuildArk:
        case kTaskGoToGraveyard:
        case kTaskGoForMedicine:
            return true;
        default:
            return false;
    }
}

bool ZoneContains(const GPatrolZone& zone, GGridPoint point) {
    return point.x >= zone.x1 && point.x <= zone.x2 && point.y >= zone.y1 && point.y <= zone.y2;
}

// The object in the task's data; none without one.
GObject* TaskObject(const GScheduleTask* task) {
    const GTaskData* data = task->GetTaskData();
    return data != nullptr ? data->object : nullptr;
}

}  // namespace

// Marks a view as arriving for as long as it lives.
class GWorld::ArrivalScope {
public:
    ArrivalScope(std::vector<const GVWorldObject*>& arriving, const GVWorldObject* view)
        : mArriving(arriving) {
        mArriving.push_back(view);
    }
    ~ArrivalScope() { mArriving.pop_back(); }
    ArrivalScope(const ArrivalScope&) = delete;
    ArrivalScope& operator=(const ArrivalScope&) = delete;

private:
    std::vector<const GVWorldObject*>& mArriving;
};

int GWorld::MoverIndexOf(const str& message) {
    if (message.Length() != 1) return -1;
    const int index = message.GetAt(0) - '0';
    return index >= 0 && index < kPairCount ? index : -1;
}

void GWorld::OnVisualEvent(GVWorldObject* visual, const GNameMask* event) {
    if (visual == nullptr || event == nullptr || *event != WorldKeys().stay || mPlay.simulating ||
        visual == mHeldVisual || !visual->IsKindOf(GVViewClass::kCreature))
        return;
    if (std::find(mArrivingViews.begin(), mArrivingViews.end(), visual) != mArrivingViews.end())
        return;
    ArrivalScope scope(mArrivingViews, visual);
    auto* view = static_cast<GVWorldCreature*>(visual);
    for (const std::unique_ptr<GCreature>& creature : mCreatures) {
        if (creature->GetView() == visual) {
            CreatureArrived(creature.get(), view);
            return;
        }
    }
    for (const std::unique_ptr<GMonster>& monster : mMonsters) {
        if (monster->GetView() != visual) continue;
        GScheduleTask* task = monster->GetTask();
        if (task != nullptr &&
            (task->GetKind() == kTaskGoToTarget || task->GetKind() == kTaskRunAway))
            mSchedule.RemoveTask(task, true);
        return;
    }
    for (int index = 0; index < kPairCount; ++index) {
        if (mArkMovers[index] == visual) {
            MoverArrived(index);
            return;
        }
    }
}

void GWorld::CreatureArrived(GCreature* creature, GVWorldCreature* view) {
    GScheduleTask* task = creature->GetTask();
    if (task == nullptr) return;
    const int kind = task->GetKind();
    const GCreatureData* data = creature->GetCreatureData();
    if (IsWalkToGoal(kind)) {
        mSchedule.RemoveTask(task, true);
    } else if (kind == kTaskRunAway) {
        GObject* threat = TaskObject(task);
        if (threat == nullptr || threat->GetKind() != GObject::kMonster) {
            mSchedule.RemoveTask(task, true);
            return;
        }
        view->GoTo(FleePoint(view, threat->GetView()), 0.0f);
        if (data != nullptr) {
            view->SetSpeed(data->runSpeed);
            view->SetOwnSpeedFactor(data->runAnimSpeedKoef);
        }
    } else if (kind == kTaskFlakeOut || kind == kTaskBeIll) {
        WanderOn(creature, view, kArrivalTurnRange);
    } else if (kind == kTaskCarryArkPart) {
        // At its carrying point: the carrier goes along with its mover while the mover walks.
        const int index = MoverIndexOf(creature->GetSpecialMessage());
        auto* mover = static_cast<GVWorldCreature*>(GetArkMover(index));
        if (mover != nullptr && mover->GetState() == WorldKeys().walk &&
            view->GetFollowed() == nullptr)
            view->Follow(mover, view->GetPosition() + -mover->GetPosition());
    }
}

void GWorld::EndStalledWalks() {
    for (GCreature* creature : worldpass::ListCopy(mCreatures)) {
        if (!IsInWorld(creature) || creature == mHeld) continue;
        const GScheduleTask* task = creature->GetTask();
        if (task == nullptr || !IsWalkToGoal(task->GetKind()) ||
            task->GetEndTime() > mPlay.currentTime)
            continue;
        GVWorldCreature* view = creature->GetCreatureView();
        if (view == nullptr || view->GetState() != WorldKeys().stay ||
            view->GetFollowed() != nullptr)
            continue;
        ArrivalScope scope(mArrivingViews, view);
        CreatureArrived(creature, view);
    }
}

void GWorld::WanderOn(GCreature* creature, GVWorldCreature* view, int turnRange) {
    const GCreatureData* data = creature->GetCreatureData();
    int x0 = 0, x1 = kWidth, y0 = 0, y1 = kHeight;
    const GGridPoint home = creature->GetPatrolCenter();
    if (data != nullptr && data->patrolDistance >= 1 && creature->HasPatrolCenter()) {
        x0 = home.x - data->patrolDistance;
        x1 = home.x + data->patrolDistance;
        y0 = home.y - data->patrolDistance;
        y1 = home.y + data->patrolDistance;
    }
    if (data != nullptr && !data->patrol.empty()) {
        const auto zone =
            std::find_if(data->patrol.begin(), data->patrol.end(),
                         [home](const GPatrolZone& one) { return ZoneContains(one, home); });
        if (zone != data->patrol.end() && !zone->points.empty()) {
            const int count = static_cast<int>(zone->points.size());
            int index = creature->GetRouteIndex();
            if (index < 0) index = count - 1;
            if (index >= count) index = 0;
            const GGridPoint target = zone->points[static_cast<size_t>(index)];
            const int step = creature->GetRouteStep();
            creature->SetRouteIndex(static_cast<int16_t>(index + step));
            if (mRandom.NextRange(0, turnRange) < kTurnChance)
                creature->SetRouteStep(static_cast<int16_t>(-step));
            if (target.x != 0 || target.y != 0) {
                view->GoTo(TVec2(static_cast<float>(target.x), static_cast<float>(target.y)), 0.0f);
                return;
            }
        }
    }
    view->GoTo(RandomWalkablePoint(x0, x1, y0, y1), 0.0f);
}

void GWorld::MoverArrived(int index) {
    GVWorldObject* mover = mArkMovers[index];
    std::vector<GCreature*> carriers;
    for (const std::unique_ptr<GCreature>& creature : mCreatures) {
        GVWorldCreature* view = creature->GetCreatureView();
        if (worldpass::TaskKindOf(creature.get()) == kTaskCarryArkPart && view != nullptr &&
            view->GetFollowed() == mover && MoverIndexOf(creature->GetSpecialMessage()) == index)
            carriers.push_back(creature.get());
    }
    for (GCreature* carrier : carriers)
        carrier->GetCreatureView()->Follow(nullptr, TVec2());
    for (GCreature* carrier : carriers) {
        GScheduleTask* task = carrier->GetTask();
        if (IsInWorld(carrier) && task != nullptr && task->GetKind() == kTaskCarryArkPart)
            mSchedule.RemoveTask(task, true);
    }
}
