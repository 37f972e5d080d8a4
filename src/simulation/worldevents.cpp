// The world's story: the events history, the one-time world events, the game-over record,
// diseases breaking out, and the timed treasure map, hidden bonus and hyena waves. The history
// is written here, and a world event sets its flag and runs the derived-event check; the events'
// effects and the rest so far do nothing and come with the world's rules.
#include "port/system/clock.h"

#include "simulation/views/worldobject.h"
#include "simulation/world.h"

namespace {

// The one record kept when no creature is left: the tribe's end.
constexpr int kEventTribeGone = 54;
constexpr int kEventFoodBinBuilt = 1;
constexpr int kEventFirstArkPart = 26;
constexpr int kEventFirstTreasureFound = 35;

}  // namespace

GObject* GWorld::HistoryPlaceOf(int id) const {
    if (id == kEventFoodBinBuilt) return GetPlace(kFoodBin);
    if (id >= kEventFirstArkPart && id < kEventFirstArkPart + kPairCount)
        return GetArkPartPlace(id - kEventFirstArkPart);
    if (id >= kEventFirstTreasureFound && id < kEventFirstTreasureFound + kPairCount)
        return GetArkPartPlace(id - kEventFirstTreasureFound);
    return nullptr;
}

void GWorld::AddEvent(GEventRecord record) {
    if (mCreatures.empty() && record.eventId != kEventTribeGone) return;
    if (record.name.Length() > 0) {
        const GObject* place = HistoryPlaceOf(record.eventId);
        if (const GVWorldObject* view = place != nullptr ? place->GetView() : nullptr) {
            record.hasPosition = true;
            record.x = view->GetX();
            record.y = view->GetY();
        }
        if (record.time == 0) {
            // During catch-up the record is dated by the world time since the catch-up began,
            // counted from the last save or load.
            const int64_t stamp =
                mPlay.simulating ? mPlay.saveRealTime + (static_cast<int64_t>(mPlay.currentTime) -
                                                         static_cast<int64_t>(mPlay.catchUpStart))
                                 : CalendarTime();
            record.time = static_cast<int>(stamp);
        }
        mEvents.push_back(std::move(record));
    }
    if (mPlay.simulating) return;
    mPlay.lastAutoSaveTime = mPlay.currentTime;
    mListener->SaveGame();
}

void GWorld::SetEventWithRecord(int id) {
    AddEvent(mGlobalData.SetEvent(id, true));
}

void GWorld::AddGameOverEvent() {}

void GWorld::HandleWorldEvent(int id) {
    // The events' own effects come with their rules; the flag and the derived check are here.
    if (id != 0 && !mGlobalData.IsEventSet(id)) mGlobalData.SetEvent(id, true);
    mGlobalData.CheckPiranhas();
}

void GWorld::StepTreasureMap() {}

void GWorld::StepHiddenObject() {}

void GWorld::SpawnHyena() {}

void GWorld::InfectCreature(int, bool) {}
