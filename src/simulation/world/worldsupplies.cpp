// The walks to the stores (go_for_food, go_for_water): a creature goes to the food bin or the
// water tank, or, while that store is still a building site, to another place that offers the
// resource and admits it, drawn with the world's generator.
#include <memory>
#include <vector>

#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"

GLocation* GWorld::DrawSupplyPlace(const GCreature& creature, const GLocation* store,
                                   int resource) {
    const GObjectData* who = creature.GetData();
    if (who == nullptr) return nullptr;
    // A place stands in the list once for each of its records the creature may take from.
    std::vector<GLocation*> candidates;
    for (const std::unique_ptr<GLocation>& location : mLocations) {
        if (location.get() == store || location->GetResourceQuantity(resource) <= 0 ||
            !location->CanUse(who->name, creature.GetLevel()))
            continue;
        const GLocationData* data = location->GetLocationData();
        for (const GResourceRecord& record : data->resources) {
            if (record.type == resource && record.action == 0 && record.quantity > 0 &&
                creature.CanDoAction(record))
                candidates.push_back(location.get());
        }
    }
    if (candidates.empty()) return nullptr;
    const auto index =
        static_cast<size_t>(mRandom.NextDouble() * static_cast<double>(candidates.size()));
    return candidates[index < candidates.size() ? index : candidates.size() - 1];
}

bool GWorld::StartStoreWalk(int kind, GObject* subject, GObject*) {
    GVWorldCreature* view = worldpass::CreatureViewOf(subject);
    auto* creature = dynamic_cast<GCreature*>(subject);
    if (view == nullptr || creature == nullptr) return false;
    const bool food = kind == kTaskGoForFood;
    const int resource = food ? kResourceFood : kResourceWater;
    GLocation* place = mPlaces[food ? kFoodBin : kWaterTank];
    if (place == nullptr) return false;
    if (!place->IsBuilt()) place = DrawSupplyPlace(*creature, place, resource);
    if (place == nullptr || place->GetResourceQuantity(resource) <= 0 || !place->IsBuilt() ||
        (place == mPlaces[kWaterFall] && IsEventSet(kEventPiranhas)))
        return false;
    ScheduleTask(kind, GScheduleTask::kByTimeWhileSimulating, subject, place, true, true,
                 WalkingTime(view, place));
    if (!mPlay.simulating) view->GoToObject(place->GetView(), 0.0f, false);
    return true;
}
