// What the screens ask of the world beyond its objects: the food and water of the cheats panel,
// the next record of the history window, and the play screen's small setters (host flag, game
// speed, the global-event timer, a view's place).
#include <cstdint>
#include <memory>

#include "foundation/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"

namespace {

// The speed levels: 0 slow, 1 normal, 2 fast.
constexpr int16_t kNormalSpeed = 1;
constexpr int16_t kSpeedLevels = 3;

}  // namespace

int GWorld::GetFoodTotal() const {
    int64_t total = GetFoodNum();
    if (mGlobalData.IsEventSet(kEventFoodBinBuilt)) total += FieldFood(mPlaces[kFoodBin]);
    return SaturateToInt(total);
}

int GWorld::GetWaterTotal() const {
    int64_t total = GetWaterNum();
    if (!mGlobalData.IsEventSet(kEventWaterTankBuilt)) return SaturateToInt(total);
    for (const std::unique_ptr<GLocation>& location : mLocations) {
        const GLocationData* data = location->GetLocationData();
        if (data != nullptr && data->name == "Pool")
            total += location->GetResourceQuantity(kResourceWater);
    }
    return SaturateToInt(total);
}

bool GWorld::ViewNextHistoryEvent() {
    if (static_cast<int64_t>(mViewedWorldEventsCount) >= static_cast<int64_t>(mEvents.size()))
        return false;
    ++mViewedWorldEventsCount;
    return true;
}

void GWorld::SetSpeedLevel(int16_t level) {
    mPlay.speedLevel = level >= kSpeedLevels ? kNormalSpeed : level;
}

void GWorld::SetGlobalTimer(int32_t timer, int32_t event) {
    mPlay.globalTimer = timer;
    mPlay.globalEvent = event;
}

void GWorld::PlaceView(GVWorldObject* view, const TVec2& point) {
    if (view != nullptr) view->SetPosition(point);
}
