// What a world event changes once its flag is set: the snow melts and the water fall dries up,
// the piranhas spoil the fall, the water tank takes over the water, the salt water rises, the
// hospital and the first fever bring the flowers up, irrigation reaches the channels and the
// bushes, and the first case of each disease is written into the history. Events without
// effects only keep their flag; their callers write their own records.
//
// The snow melt and the piranhas do not happen while the world catches up: their flags are
// cleared again, and the timers and the derived-event check bring them back later.
#include <memory>

#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"
#include "simulation/world/worldsounds.h"

using worldpass::FullNameOf;

namespace {

// After the snow melt the first Tumrot comes this late.
constexpr int kTumrotDelay = 900;
// The salt water's records stand at the bottom of the island.
constexpr float kSaltWaterX = 0.0f;
constexpr float kSaltWaterY = 1800.0f;

}  // namespace

void GWorld::HandleWorldEvent(int id) {
    // A flag already set is not handled again (it counts as 0); the derived check may yield
    // the piranhas once, so the loop handles at most two events.
    bool handled = false;
    bool undone = false;
    if (id > 0 && id < GlobalData::kEventCount && !mGlobalData.IsEventSet(id)) {
        mGlobalData.SetEvent(id, true);
        undone = !ApplyWorldEvent(id);
        handled = !undone;
    }
    while (!undone) {
        const int derived = mGlobalData.CheckPiranhas();
        if (derived == 0) break;
        undone = !ApplyWorldEvent(derived);
        handled = handled || !undone;
    }
    // The tribe hears of what happened at once.
    if (handled) RunIdlePass();
}

bool GWorld::ApplyWorldEvent(int id) {
    switch (id) {
        case kEventSnowMelted:
            if (mPlay.simulating) {
                mGlobalData.SetEvent(id, false);
                return false;
            }
            MeltSnow();
            break;
        case kEventPiranhas:
            if (mPlay.simulating) {
                mGlobalData.SetEvent(id, false);
                return false;
            }
            for (const std::unique_ptr<GLocation>& location : mLocations) {
                GLocationData* data = location->GetLocationData();
                if (data == nullptr || data->fullName != "Water Fall") continue;
                for (GResourceRecord& record : data->resources) {
                    if (record.type != kResourceWater) continue;
                    record.action = kActionWaterOff;
                    record.requiredEvent = kEventWaterTankBuilt;
                }
                mSchedule.CancelTasksOf(location.get(), true, 0);
            }
            break;
        case kEventWaterTankBuilt: {
            const GLocation* tank = mPlaces[kWaterTank];
            for (const std::unique_ptr<GLocation>& location : mLocations) {
                GLocationData* data = location->GetLocationData();
                if (location.get() == tank || data == nullptr) continue;
                const bool fall = data->fullName == "Water Fall";
                for (GResourceRecord& record : data->resources) {
                    if (record.type != kResourceWater ||
                        (record.action != kActionNone && record.action != kActionWaterOff))
                        continue;
                    record.action = kActionWaterOff;
                    if (fall) {
                        record.quantity = record.maxQuantity;
                        record.addition = record.maxQuantity;
                    }
                }
            }
            AddHistoryRecord(id, tank);
            break;
        }
        case kEventSaltWaterRise1:
        case kEventSaltWaterRise2: {
            ShowPlacesNamed("Salt Water", id == kEventSaltWaterRise1 ? 0.5f : 1.0f, false);
            GEventRecord record = mGlobalData.GetEventRecord(id);
            record.hasPosition = true;
            record.x = kSaltWaterX;
            record.y = kSaltWaterY;
            AddEvent(record);
            break;
        }
        case kEventHospitalBuilt:
            ShowPlacesNamed("PreFlower", 0.5f, true);
            AddHistoryRecord(id, mPlaces[kHospital]);
            break;
        case kEventFirstFever:
            ShowPlacesNamed("PreFlower", 1.0f, true);
            if (!IsEventSet(kEventFeverCure)) AddHistoryRecord(id, nullptr);
            break;
        case kEventIrrigation: {
            const GLocation* channel = ShowPlacesNamed("Channel", 1.0f, false);
            for (const std::unique_ptr<GLocation>& location : mLocations) {
                if (FullNameOf(location.get()) != "Konut Bush") continue;
                location->SetQuantity(kResourceBuild, 0);
                ShowPlaceLevel(location.get(), 1.0f);
                location->RefreshStockViews();
            }
            AddHistoryRecord(id, channel);
            break;
        }
        case kEventFertilizer:
            AddHistoryRecord(id, nullptr);
            break;
        case kEventFirstKopox:
            if (!IsEventSet(kEventKopoxCure)) AddHistoryRecord(id, nullptr);
            break;
        case kEventFirstTumrot:
            if (!IsEventSet(kEventTumrotCure)) AddHistoryRecord(id, nullptr);
            break;
        case kEventFirstEbolio:
            if (!IsEventSet(kEventCombinedMedicine)) AddHistoryRecord(id, nullptr);
            break;
        case kEventTumrotComing:
            if (!mPlay.simulating && !IsEventSet(kEventFirstTumrot)) InfectCreature(kTumrot, false);
            break;
        default:
            break;
    }
    return true;
}

void GWorld::MeltSnow() {
    mPlay.globalTimer = kTumrotDelay;
    mPlay.globalEvent = kEventFirstTumrot;
    // The water of every place but the stores turns off: the tribe drinks from the tank now.
    const GLocation* tank = mPlaces[kWaterTank];
    const GLocation* pool = mPlaces[kPool];
    for (const std::unique_ptr<GLocation>& location : mLocations) {
        GLocationData* data = location->GetLocationData();
        if (location.get() == tank || location.get() == pool || data == nullptr) continue;
        for (GResourceRecord& record : data->resources)
            if (record.type == kResourceWater && record.action == kActionNone)
                record.action = kActionWaterOff;
    }
    const GLocation* fall = nullptr;
    // By position, the length read again: the list does not change here, but the fall's
    // cancelled tasks call out.
    for (size_t i = 0; i < mLocations.size(); ++i) {
        GLocation* location = mLocations[i].get();
        const str name = FullNameOf(location);
        if (name == "Snow" || name == "Water Fall" || BeginsWith(name, "Pool")) {
            ShowPlaceLevel(location, 1.0f);
        } else if (name == "Metal Pile") {
            ShowPlaceLevel(location, 0.5f);
        } else if (BeginsWith(name, "Well")) {
            ShowPlaceLevel(location, 0.25f);
        }
        if (name == "Water Fall") {
            DryWaterFall(location);
            fall = location;
        }
    }
    AddHistoryRecord(kEventSnowMelted, fall);
}

void GWorld::DryWaterFall(GLocation* fall) {
    WorldSounds().StopEvent(fall, 0.0f, 0.0f, kSoundWaterFall);
    for (const std::unique_ptr<GCreature>& creature : mCreatures)
        if (creature->GetPlace(GCreature::kWaterPlace) == fall)
            creature->SetPlace(GCreature::kWaterPlace, mPlaces[kWaterTank]);
    fall->SetCapacity(kResourceWater, 0, 0);
    mSchedule.CancelTasksOf(fall, true, 0);
    UpdateWaterPlace();
    if (mSelected == fall) SelectObject(nullptr);
}

void GWorld::AddHistoryRecord(int id, const GObject* at) {
    GEventRecord record = mGlobalData.GetEventRecord(id);
    if (const GVWorldObject* view = at != nullptr ? at->GetView() : nullptr) {
        record.hasPosition = true;
        record.x = view->GetX();
        record.y = view->GetY();
    }
    AddEvent(record);
}

GLocation* GWorld::ShowPlacesNamed(const char* fullName, float level, bool firstOnly) {
    GLocation* last = nullptr;
    for (const std::unique_ptr<GLocation>& location : mLocations) {
        if (FullNameOf(location.get()) != fullName) continue;
        ShowPlaceLevel(location.get(), level);
        last = location.get();
        if (firstOnly) break;
    }
    return last;
}
