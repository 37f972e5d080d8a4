// Small helpers of the world's passes over its objects (the tick and its creature and monster
// passes): the kind of an object's current task, its definition names, an object's view as a
// creature view, a creature's voice, the distance of two views, a creature's health against its
// stop share, the object of a list that a view shows, and the list a pass walks.
//
// A pass that calls out (asks for tasks, runs a creature's cycle) walks a copy of the list taken
// before it starts and asks IsInWorld of each entry before using it: an object that left the
// world during the pass waits in the deletion queue until the next tick, so its pointer stays
// good, and it is passed over; one that came during the pass waits for the next. Nobody is
// visited twice and nobody is skipped. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "simulation/creature.h"
#include "simulation/object.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"

namespace worldpass {

// The kind of the object's current task; kTaskNone without one.
inline int TaskKindOf(const GObject* object) {
    const GScheduleTask* task = object->GetTask();
    return task != nullptr ? task->GetKind() : kTaskNone;
}

// The object's definition name; empty for none or an object without a block.
inline str FullNameOf(const GObject* object) {
    return object != nullptr ? object->GetFullName() : str();
}

// The block's "Name" (the definition name, "Puff" for every form of it); empty for none or an
// object without a block.
inline str NameOf(const GObject* object) {
    const GObjectData* data = object != nullptr ? object->GetData() : nullptr;
    return data != nullptr ? data->name : str();
}

// The object's view when it is a creature view; none otherwise.
inline GVWorldCreature* CreatureViewOf(const GObject* object) {
    GVWorldObject* view = object != nullptr ? object->GetView() : nullptr;
    return view != nullptr && view->IsKindOf(GVViewClass::kCreature)
               ? static_cast<GVWorldCreature*>(view)
               : nullptr;
}

// The squared distance of two views' positions.
// The voice a creature's sounds are played in; 0 for no object and for one that is no creature.
inline int VoiceOf(const GObject* object) {
    const auto* data =
        object != nullptr ? dynamic_cast<const GCreatureData*>(object->GetData()) : nullptr;
    return data != nullptr ? data->curVoice : 0;
}

inline float DistanceSquared(const GVWorldObject& a, const GVWorldObject& b) {
    const float dx = a.GetX() - b.GetX();
    const float dy = a.GetY() - b.GetY();
    return dx * dx + dy * dy;
}

// More health than the creature's stop share of its full health (whole numbers); false
// without a block.
inline bool HasHealthAboveStop(const GCreature& creature) {
    const GCreatureData* data = creature.GetCreatureData();
    if (data == nullptr) return false;
    const int64_t stop = static_cast<int64_t>(data->startHealth) * data->healthPercentsToStop / 100;
    return data->currentHealth > stop;
}

// The object of the list whose view is the view; none for none.
template <class T>
T* FindByView(const std::vector<std::unique_ptr<T>>& list, const GVWorldObject* view) {
    if (view == nullptr) return nullptr;
    for (const std::unique_ptr<T>& entry : list)
        if (entry->GetView() == view) return entry.get();
    return nullptr;
}

// The objects of a list as a pass starts, in the list's order. A tribe of ordinary size is held
// in place: several passes of every tick take one, and a block of its own for each was a good
// part of a tick's allocations. Neither copied nor moved; walked where it is made.
template <class T>
class PassList {
public:
    explicit PassList(const std::vector<std::unique_ptr<T>>& list) : mSize(list.size()) {
        if (mSize > kHeldInPlace) mMore.resize(mSize);
        T** out = Data();
        for (size_t i = 0; i < mSize; ++i)
            out[i] = list[i].get();
    }
    PassList(const PassList&) = delete;
    PassList& operator=(const PassList&) = delete;

    T* const* begin() const { return Data(); }
    T* const* end() const { return Data() + mSize; }
    size_t size() const { return mSize; }

private:
    static constexpr size_t kHeldInPlace = 64;
    T** Data() { return mMore.empty() ? mHeld : mMore.data(); }
    T* const* Data() const { return mMore.empty() ? mHeld : mMore.data(); }

    T* mHeld[kHeldInPlace];
    std::vector<T*> mMore;
    size_t mSize;
};

template <class T>
PassList<T> ListCopy(const std::vector<std::unique_ptr<T>>& list) {
    return PassList<T>(list);
}

}  // namespace worldpass
