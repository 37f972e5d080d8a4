// The monsters' starter: every task a hyena asks for (its own rules in monster.cpp, the threat
// pass, a defender's fight) comes here through StartTask. It chooses the object and the length
// of the task, schedules it and moves the hyena's view.
//
// A walk to a target (kind 19) looks for what the hyena's aim (its LastTask) names: the food
// bin, a water place, the nearest creature it may hunt, or a place it may break; what it finds
// becomes its prey, the target its later reaction (GMonster::ReactToTarget) works on. That walk
// lasts the view's travel time itself, while its run home lasts the walking time of the
// creatures' walks. A task of no length lasts the default time.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"
#include "simulation/world/worldsounds.h"

namespace {

// The hyena's aims for a walk to a target.
constexpr int kAimFood = 2;
constexpr int kAimWater = 3;
constexpr int kAimBreak = 4;
constexpr int kAimCreature = 6;
constexpr int kSoundRunHome = 20;

// Creatures a hyena does not hunt: carrying an ark part, going to the graveyard, devolving.
bool IsSpared(int kind) {
    return kind == kTaskCarryArkPart || kind == kTaskGoToGraveyard || kind == kTaskDevolve;
}

}  // namespace

bool GWorld::HasStock(const GLocation& place, int resource) const {
    const int required = place.GetRequiredEvent(resource);
    return place.GetResourceQuantity(resource) > 0 &&
           place.GetResourceQuantity(kResourceBuild) <= 0 &&
           (required == 0 || mGlobalData.IsEventSet(required));
}

bool GWorld::IsBreakable(const GLocation& place) const {
    const GObjectData* data = place.GetData();
    if (data == nullptr || place.GetResourceQuantity(kResourceBuild) > 0) return false;
    str broken = data->fullName;
    broken += " Broken";
    return mNames.FindLocationDefinition(broken) != nullptr;
}

GObject* GWorld::MonsterTarget(const GMonster& monster, const GVWorldCreature& view) {
    std::vector<GLocation*> places;
    switch (monster.GetLastTask()) {
        case kAimFood: {
            GLocation* bin = mPlaces[kFoodBin];
            return bin != nullptr && HasStock(*bin, kResourceFood) ? bin : nullptr;
        }
        case kAimWater:
            for (const std::unique_ptr<GLocation>& place : mLocations)
                if (HasStock(*place, kResourceWater)) places.push_back(place.get());
            break;
        case kAimCreature:
            return NearestPrey(view);
        case kAimBreak:
            if (mPlay.simulating && !IsEventSet(kEventFirstBroken)) return nullptr;
            for (const std::unique_ptr<GLocation>& place : mLocations)
                if (IsBreakable(*place)) places.push_back(place.get());
            break;
        default:
            return nullptr;
    }
    if (places.empty()) return nullptr;
    const int last = static_cast<int>(places.size()) - 1;
    return places[static_cast<size_t>(mRandom.NextRange(0, last))];
}

GCreature* GWorld::NearestPrey(const GVWorldCreature& view) const {
    GCreature* nearest = nullptr;
    float best = 0.0f;
    for (const std::unique_ptr<GCreature>& creature : mCreatures) {
        const GVWorldObject* at = creature->GetView();
        if (at == nullptr || creature.get() == mHeld ||
            IsSpared(worldpass::TaskKindOf(creature.get())) ||
            !worldpass::HasHealthAboveStop(*creature))
            continue;
        const float ticks = view.TicksToObject(at);
        if (nearest == nullptr || ticks < best) {
            nearest = creature.get();
            best = ticks;
        }
    }
    if (nearest == nullptr) return nullptr;
    const auto reach = static_cast<float>(mGlobalData.distanceToRun);
    return worldpass::DistanceSquared(view, *nearest->GetView()) > reach * reach ? nullptr
                                                                                 : nearest;
}

bool GWorld::StartMonsterTask(int kind, GObject* subject, GObject* object) {
    auto* monster = dynamic_cast<GMonster*>(subject);
    GVWorldCreature* view = worldpass::CreatureViewOf(subject);
    if (monster == nullptr || view == nullptr) return false;
    auto* place = dynamic_cast<GLocation*>(object);
    int duration = 0;
    switch (kind) {
        case kTaskFlakeOut:
            object = nullptr;
            duration = monster->GetAIDuration(kind);
            break;
        case kTaskGoToTarget:
            object = MonsterTarget(*monster, *view);
            monster->SetPrey(object);
            if (object == nullptr) return false;
            duration = TruncateToInt(view->TicksToObject(object->GetView()));
            break;
        case kTaskForage:
        case kTaskGatherWater:
            if (place == nullptr || place->GetResourceQuantity(
                                        kind == kTaskForage ? kResourceFood : kResourceWater) <= 0)
                return false;
            duration = monster->GetAIDuration(kind);
            break;
        case kTaskBuild:
            if (place == nullptr || !IsBreakable(*place)) return false;
            duration = monster->GetAIDuration(kind);
            break;
        case kTaskRunAway:
            object = mPlaces[kHyenaPit];
            if (object == nullptr) return false;
            CancelTasks(monster);
            duration = WalkingTime(view, object);
            if (const GMonsterData* data = monster->GetMonsterData()) {
                view->SetSpeed(data->runSpeed);
                view->SetOwnSpeedFactor(data->runAnimSpeedKoef);
            }
            WorldSounds().PlayEvent(monster, 0.0f, 0.0f, kSoundRunHome, 0);
            break;
        case kTaskFrozenPause2:
            CancelTasks(monster);
            break;
        default:
            return false;
    }
    if (duration <= 0) duration = mGlobalData.defaultTask;
    ScheduleTask(kind, GScheduleTask::kByTime, monster, object, true, false, duration);
    if (kind == kTaskFlakeOut) {
        view->GoTo(RandomWalkablePoint(0, kWidth, 0, kHeight), 0.0f);
    } else if ((kind == kTaskGoToTarget || kind == kTaskRunAway) && !mPlay.simulating) {
        view->GoToObject(object->GetView(), 0.0f, false);
    }
    return true;
}
