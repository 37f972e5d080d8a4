/*
 * Small members of the world: the single instance, the borrowed views and listener, tests of
 * whether an object is in the object lists, the ark pairs, and the short answers the world gives
 * its objects as their listener. Most answers read the global data, the names registry or the play
 * fields. The pairs array and the four object lists are the state these members share.
 */
#include "simulation/world/world.h"

#include <algorithm>
#include <cstdint>

#include "foundation/saturate.h"

#include "script/luabinding.h"
#include "script/script.h"
#include "simulation/itemkind.h"
#include "simulation/location.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/worldkeys.h"

namespace {

// Global events the world's small answers read.
constexpr int kEventLastTreasureFound = 38;

// Compares addresses only, scanning the whole list, so it works on any pointer, even one to an
// object that was never listed.
template <class T>
bool Holds(const GWorld::Owned<T>& list, const GObject* object) {
    return std::any_of(list.begin(), list.end(),
                       [object](const std::unique_ptr<T>& entry) { return entry.get() == object; });
}

}  // namespace

GWorld::GWorld() {
    // The global data, names and facts are declared before mMessages, so they are already built
    // when the table is attached to them.
    mMessages.Attach(&mGlobalData, &mNames, &mFacts);
}

GWorld::~GWorld() {
    // Deletes every object while the schedule and registries they may refer to are still alive.
    Clear();
}

GWorld& GWorld::Instance() {
    static GWorld world;
    return world;
}

void GWorld::RunLuaText(const str& text) {
    if (mScript != nullptr) mScript->DoLuaString(text);
}

void GWorld::SetViews(GVWorldManager* viewManager, GMessageListener* listener) {
    mViewManager = viewManager;
    // A null listener puts the silent one back, so GetMessageListener can always dereference
    // mListener.
    mListener = listener != nullptr ? listener : &mSilentListener;
}

bool GWorld::IsQueuedForDeletion(const GObject* object) const {
    return object != nullptr && mQueuedForDeletion.count(object) != 0;
}

bool GWorld::IsInWorld(const GObject* object) const {
    return object != nullptr && (Holds(mCreatures, object) || Holds(mLocations, object) ||
                                 Holds(mMonsters, object) || Holds(mGraves, object));
}

// An index outside 0 to kPairCount - 1 gives none rather than reading past the array.
GObject* GWorld::GetArkMaterials(int index) const {
    return index >= 0 && index < kPairCount ? mPairs[index].first : nullptr;
}

GObject* GWorld::GetArkPartPlace(int index) const {
    return index >= 0 && index < kPairCount ? mPairs[index].second : nullptr;
}

void GWorld::SetPair(int index, GObject* first, GObject* second) {
    if (index < 0 || index >= kPairCount) return;
    mPairs[index] = {first, second};
}

GObject* GWorld::GetPairedObject(GObject* object) {
    if (object == nullptr) return nullptr;
    // Pairs are checked in order, and the first match decides; within a pair the second side is
    // tested first. For example, the second side of pair 2 answers pair 2's first side.
    for (const auto& [first, second] : mPairs) {
        if (second == object) return first;
        if (first != nullptr && first == object) return second;
    }
    return nullptr;
}

bool GWorld::IsEventSet(int id) {
    return mGlobalData.IsEventSet(id);
}

int GWorld::GetRegistryValue(int index) {
    return mNames.GetEvolutionTotal(index);
}

void GWorld::FireWorldEvent(int id) {
    HandleWorldEvent(id);
}

bool GWorld::IsCounterClear() {
    return mGlobalData.lionsNum <= 0;
}

float GWorld::GetSpeedValue() {
    const int level = mPlay.speedLevel;
    // Any stored level outside 0 to 2 uses the normal multiplier; for example, level 5 reads
    // speedMults[1].
    return level >= 0 && level <= 2 ? mGlobalData.speedMults[level] : mGlobalData.speedMults[1];
}

bool GWorld::IsLastPairReady() {
    // Ready only when the last pair's materials side is a location holding wood and at least one
    // build resource, and global event 38 is set.
    const auto* materials = dynamic_cast<const GLocation*>(GetArkMaterials(kPairCount - 1));
    return materials != nullptr && materials->HasResourceType(kItemWood) &&
           materials->GetResourceQuantity(kResourceBuild) >= 1 &&
           mGlobalData.IsEventSet(kEventLastTreasureFound);
}

// The world's rules for these arrive with the objects and rules they need.
bool GWorld::ResetTaskAnimations(GTaskData* taskData) {
    // Null task data counts as handled.
    if (taskData == nullptr) return true;
    const GWorldKeys& keys = WorldKeys();
    const auto setState = [](const GObject* object, GNameMask key) {
        if (GVWorldObject* view = object != nullptr ? object->GetView() : nullptr)
            view->ApplyState(key);
    };
    GObject* subject = taskData->subject;
    const bool creatureSubject = subject != nullptr && subject->GetKind() == GObject::kCreature;
    // The selection mark is reset only for the selected creature; any creature subject gets its
    // normal shadow back.
    if (creatureSubject && mSelected == subject) setState(subject, keys.markNormal);
    if (creatureSubject) setState(subject, keys.shadowNormal);
    const GObject* object = taskData->object;
    // The object's shadow is reset only when it is a creature or a monster; places keep their
    // state.
    if (object != nullptr &&
        (object->GetKind() == GObject::kCreature || object->GetKind() == GObject::kMonster))
        setState(object, keys.shadowNormal);
    return true;
}

int GWorld::GetTaskBonusPercents(int kind) {
    // Summed in 64 bits so that many places cannot overflow the total before SaturateToInt clamps
    // it to the int range.
    int64_t sum = 0;
    for (const std::unique_ptr<GLocation>& location : mLocations) {
        const GLocationData* data = location->GetLocationData();
        // The percents are a 16-bit field of the place.
        if (data != nullptr && data->locationBonusID == kind)
            sum += static_cast<int16_t>(data->locationBonusPercents);
    }
    return SaturateToInt(sum);
}

bool GWorld::IsCarrierAtStep() {
    return std::any_of(mCreatures.begin(), mCreatures.end(),
                       [](const std::unique_ptr<GCreature>& creature) {
                           // True when any creature is walking to a target and its previous task
                           // was a celebration.
                           const GScheduleTask* task = creature->GetTask();
                           return task != nullptr && task->GetKind() == kTaskGoToTarget &&
                                  creature->GetLastTask() == kTaskCelebrate;
                       });
}
