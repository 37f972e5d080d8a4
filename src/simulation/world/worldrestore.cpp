// Restoring creatures: a saved world keeps every creature's task but not where its view stands or
// where it was walking, and a catch-up moves the clock without moving any view. After a load and
// after a catch-up each creature is restored once: an idle or wandering creature is put down at a
// likely spot (its patrol route, its home area or anywhere walkable), its view shows its task
// again, and the walks that mean something (to the rest zone, to the ark, to the hospital, to the
// graveyard) start again, or the task is started anew.
#include <algorithm>

#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"

using worldpass::TaskKindOf;

namespace {

struct Zone {
    int x0, x1, y0, y1;
};

// The hospital grounds: a sick creature standing there only rests.
constexpr Zone kHospitalGrounds = {1689, 2150, 1570, 1791};
// Where the walks of kind 19 lead by the step they stand for: the rest zone, the celebration.
constexpr Zone kRestZone = {311, 789, 1475, 1664};
constexpr Zone kCelebrationZone = {800, 1600, 600, 1200};
constexpr int kStepRest = 9;
constexpr int kStepCelebrate = 24;
constexpr int kStepSpecialFlakeOut = 27;

bool Inside(const Zone& zone, const TVec2& point) {
    return point.x >= static_cast<float>(zone.x0) && point.x <= static_cast<float>(zone.x1) &&
           point.y >= static_cast<float>(zone.y0) && point.y <= static_cast<float>(zone.y1);
}

// Kinds whose creature is placed again: idle ones, the ill, walkers and the hospital-bound.
bool IsPlacedAgain(int kind) {
    return kind == kTaskNone || kind == kTaskFlakeOut || kind == kTaskBeIll ||
           kind == kTaskGoToTarget || kind == kTaskGoToHospital || kind == kTaskSpecialFlakeOut;
}

TVec2 PointOf(GGridPoint point) {
    return TVec2(static_cast<float>(point.x), static_cast<float>(point.y));
}

}  // namespace

void GWorld::RestoreCreature(GCreature* creature) {
    if (creature == nullptr) return;
    GVWorldObject* view = creature->GetView();
    if (view != nullptr && IsPlacedAgain(TaskKindOf(creature))) PlaceRestored(creature, view);
    creature->UpdateViewState();
    RestartRestored(creature, view);
}

void GWorld::PlaceRestored(GCreature* creature, GVWorldObject* view) {
    const GCreatureData* data = creature->GetCreatureData();
    const int distance = data != nullptr ? data->patrolDistance : 0;
    if (distance < 1 || !creature->HasPatrolCenter()) {
        view->SetPosition(RandomWalkablePoint(0, kWidth, 0, kHeight));
        return;
    }
    const GGridPoint home = creature->GetPatrolCenter();
    const auto zone = std::find_if(data->patrol.begin(), data->patrol.end(), [home](const auto& z) {
        return home.x >= z.x1 && home.x <= z.x2 && home.y >= z.y1 && home.y <= z.y2 &&
               !z.points.empty();
    });
    if (zone != data->patrol.end()) {
        const int count = static_cast<int>(zone->points.size());
        const GGridPoint point = zone->points[static_cast<size_t>(mRandom.NextRange(0, count - 1))];
        if (point.x != 0 || point.y != 0) {
            view->SetPosition(PointOf(point));
            return;
        }
    }
    view->SetPosition(RandomWalkablePoint(home.x - distance, home.x + distance, home.y - distance,
                                          home.y + distance));
}

void GWorld::RestartRestored(GCreature* creature, GVWorldObject* view) {
    const GScheduleTask* task = creature->GetTask();
    auto* walker = worldpass::CreatureViewOf(creature);
    const auto walkInto = [this, walker](const Zone& zone) {
        if (walker != nullptr)
            walker->GoTo(RandomWalkablePoint(zone.x0, zone.x1, zone.y0, zone.y1), 0.0f);
    };
    const auto restart = [this, creature](int kind) {
        CancelTasks(creature);
        StartTask(kind, creature, nullptr);
    };
    if (task == nullptr) {
        const int disease = creature->GetDisease();
        if (disease == kSneezies) {
            StartTask(kTaskBeIll, creature, nullptr);
        } else if (disease > kSneezies) {
            if (walker != nullptr && Inside(kHospitalGrounds, view->GetPosition())) {
                walker->SetState(WorldKeys().flakeOut);
            } else {
                CancelTasks(creature);
                StartTask(kTaskGoToHospital, creature, mPlaces[kHospital]);
            }
        }
        return;
    }
    const GTaskData* data = task->GetTaskData();
    switch (task->GetKind()) {
        case kTaskFlakeOut:
        case kTaskBeIll: {
            const int kind = task->GetKind();
            creature->SetTask(nullptr);
            mSchedule.CancelTasksOf(creature, false, kTaskNone);
            StartTask(kind, creature, nullptr);
            break;
        }
        case kTaskGoToTarget:
            if (creature->GetLastTask() == kStepRest) {
                walkInto(kRestZone);
            } else if (creature->GetLastTask() == kStepCelebrate) {
                walkInto(kCelebrationZone);
            } else if (creature->GetLastTask() == kStepSpecialFlakeOut || data == nullptr ||
                       data->object == nullptr) {
                restart(kTaskFlakeOut);
            }
            break;
        case kTaskGoToHospital:
            walkInto(kHospitalGrounds);
            break;
        case kTaskCarryArkPart:
            MoveMoverOn(creature);
            break;
        case kTaskGoToGraveyard:
            if (walker != nullptr) walker->GoTo(GraveyardPoint(*creature), 0.0f);
            break;
        case kTaskRunAway:
        case kTaskSpecialFlakeOut:
            restart(kTaskFlakeOut);
            break;
        default:
            break;
    }
}

void GWorld::MoveMoverOn(GCreature* creature) {
    // A saved text that names no mover (outside 0 to 3, or none) leaves the carrier nothing to
    // carry.
    const int index = MoverIndexOf(creature->GetSpecialMessage());
    GVWorldObject* found = GetArkMover(index);
    auto* mover = found != nullptr && found->IsKindOf(GVViewClass::kCreature)
                      ? static_cast<GVWorldCreature*>(found)
                      : nullptr;
    if (mover == nullptr) {
        CancelTasks(creature);
        return;
    }
    int& placement = mArkMoverPlacement[static_cast<size_t>(index)];
    mover->SetPosition(PointOf(mGlobalData.GetArkPartPoint(index, placement)));
    mover->SetSpeed(mover->GetSpeed());
    ++placement;
}
