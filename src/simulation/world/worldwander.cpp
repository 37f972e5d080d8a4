// The wander (flakeout and be_ill): what an idle or ill creature does when it has nothing else.
// It sees to its errands first (the hospital when it is ill, the store its load belongs to, food
// and water when it needs them); otherwise it walks: to the next point of its patrol route when
// it patrols, else to a random walkable point of the island, for the time its definition gives
// the kind. The arrival of its view picks the next point (worldarrival.cpp) until the time is up.
// A creature without a creature view cannot walk and is refused.
#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "simulation/world/world.h"
#include "simulation/world/worldpass.h"

namespace {

// The diseases from this one on send a creature to the hospital.
constexpr int kHospitalDisease = 2;
// A patrol walks a route point by point: its wander lasts this many times longer.
constexpr int kPatrolDurationFactor = 10;

}  // namespace

bool GWorld::StartWanderErrand(GCreature* creature) {
    if (creature->GetDisease() >= kHospitalDisease &&
        StartTask(kTaskGoToHospital, creature, mPlaces[kHospital]))
        return true;
    // While the tutorial holds the tribe, work at a store would come straight back here as a
    // wander, and its errand again as work, with no end: the creature wanders with its load.
    if (creature->GetDisease() == 0 && !mPlay.freezeSelection) {
        GLocation* store = creature->GetItemType() == kItemFood    ? mPlaces[kFoodBin]
                           : creature->GetItemType() == kItemWater ? mPlaces[kWaterTank]
                                                                   : nullptr;
        if (store != nullptr && StartTask(kTaskGoToTarget, creature, store)) return true;
    }
    if (creature->IsHungry() && StartTask(kTaskGoForFood, creature, nullptr)) return true;
    return creature->IsThirsty() && StartTask(kTaskGoForWater, creature, nullptr);
}

bool GWorld::StartWander(int kind, GObject* subject, GObject*) {
    auto* creature = dynamic_cast<GCreature*>(subject);
    GVWorldCreature* view = worldpass::CreatureViewOf(subject);
    if (creature == nullptr || view == nullptr) return false;
    if (StartWanderErrand(creature)) return true;

    const GCreatureData* data = creature->GetCreatureData();
    int duration = creature->GetTaskDuration(creature->HasTaskData(kind) ? kind : kTaskFlakeOut);
    const bool patrols = kind == kTaskFlakeOut && data != nullptr && data->patrolDistance >= 1;
    if (patrols) duration *= kPatrolDurationFactor;
    ScheduleTask(kind, GScheduleTask::kByTime, subject, nullptr, false, false, duration);

    if (mPlay.simulating) return true;
    if (patrols) {
        WanderOn(creature, view, kStartTurnRange);
    } else {
        view->GoTo(RandomWalkablePoint(0, kWidth, 0, kHeight), 0.0f);
    }
    return true;
}
