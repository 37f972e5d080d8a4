// The world's story: the events history, the game-over record, the tutorial's delayed events,
// the item produced last and the ark full. A world event sets its flag and has its effects
// (worldeffects.cpp); diseases break out in worlddisease.cpp. The timed treasure map, hidden
// bonus and hyena waves are in worldtimed.cpp.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/saturate.h"
#include "port/system/clock.h"
#include "simulation/itemkind.h"
#include "simulation/params/localtext.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"

using worldpass::ListCopy;
using worldpass::TaskKindOf;

namespace {

// The one record kept when no creature is left: the tribe's end.
constexpr int kEventTribeGone = 54;
constexpr int kTutorialFirstStick = 10;
// The place in the tribe of the creature that the lesson of the Sticks Pile sends (the one the
// food bin's lesson stages next).
constexpr size_t kLessonCreature = 2;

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

void GWorld::AddGameOverEvent() {
    mViewedWorldEventsCount = SaturateToInt(static_cast<int64_t>(mEvents.size()));
    GEventRecord record;
    record.name = GetLocalizedText("gameover_title_str");
    record.text = GetLocalizedText("gameover_default_str");
    record.flag = 1;
    record.eventId = kEventTribeGone;
    AddEvent(record);
}

void GWorld::SetTutorialEvent(int timer, int id) {
    mPlay.tutorialEvent = id;
    mPlay.tutorialTimer = timer;
    if (timer == 0) RunTutorialEvent(id);
}

int GWorld::ProductEventOf(int item) {
    static const struct {
        int item;
        int event;
    } kProductEvents[] = {{kItemTomahawk, 6}, {kItemShovel, 7}, {kItemHammer, 14}, {kItemNail, 15}};
    for (const auto& entry : kProductEvents)
        if (entry.item == item) return entry.event;
    return 0;
}

void GWorld::FlushProductEvent() {
    const int item = mPlay.lastProduct;
    mPlay.lastProduct = kItemNone;
    if (const int event = ProductEventOf(item); event != 0) {
        if (!IsEventSet(event)) SetEventWithRecord(event);
    }
}

void GWorld::ArmFirstStickLesson(const GCreature* maker) {
    // The food bin's lesson names its creature and says it has a stick: only that creature's
    // stick, made while the Sticks Pile's lesson is on screen, moves the tutorial on (in the next
    // tick). A stick another Puff makes on its own would strand the player with a creature that
    // holds nothing, and would overwrite the lesson's own armed event.
    if (mGlobalData.IsTutorialEventSet(kTutorialFirstStick)) return;
    if (mGlobalData.currentTutorialEvent != kStepSticksPile) return;
    if (maker == nullptr || maker != CreatureAt(kLessonCreature)) return;
    mPlay.tutorialEvent = kTutorialFirstStick;
    mPlay.tutorialTimer = 1;
}

void GWorld::OnArkFull() {
    const bool full = IsEventSet(kEventArkFull);
    if (full) {
        for (const std::unique_ptr<GCreature>& creature : mCreatures)
            creature->SetDisease(0);
        for (GMonster* monster : ListCopy(mMonsters)) {
            if (!IsInWorld(monster) || TaskKindOf(monster) == kTaskRunAway) continue;
            CancelTasks(monster);
            StartTask(kTaskRunAway, monster, nullptr);
        }
        mListener->ShowArkFullScene();
    }
    for (GCreature* creature : ListCopy(mCreatures)) {
        if (!IsInWorld(creature) || creature == mHeld || creature->IsIll()) continue;
        const int kind = TaskKindOf(creature);
        if (kind == kTaskNone || kind == kTaskRunAway || kind == kTaskBreed ||
            kind == kTaskDevolve || kind == kTaskDefend)
            continue;
        CancelTasks(creature);
        if (full) {
            StartTask(kTaskCelebrate, creature, nullptr);
        } else {
            // The walk ends in the celebration.
            creature->SetLastTask(kTaskCelebrate);
            StartTask(kTaskGoToTarget, creature, nullptr);
        }
    }
}
