// Animation states. A GVState is a named list of frames of its object, shown one after another
// every defdelay milliseconds, with its own parameter block (composed into the object's while the
// state is current), its own effects (started and stopped with it) and, optionally, the key of the
// state that follows when its list ends. GVStates holds an object's states in description order,
// found by key (the first state of a key wins); it always holds a state "normal".
//
// Frame numbers are positions in the object's frame list, checked against its count when the
// states load (framelist.h). A state whose list ends up empty shows nothing (see GVObject).
//
// Sharing: a view is a clone of its description, and most of its states are the description's
// unchanged, so a clone of a GVStates holds the very states of the original instead of copies
// (a creature's tree has some two hundred). Only a state with effects of its own is copied, as
// effects run per object, bound to it. A state held by more than one list is never changed:
// the lists hand out states read-only (GetAt), and GetOwnAt first gives the list a copy of its
// own when another list holds the state too (copy on write).
//
// Ownership: the object owns its GVStates. Each state counts the lists holding it (a state
// twice in one list counts twice) and dies with the last; a state owns its effects.
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "gv/gvconteiner.h"
#include "gv/gvdata.h"
#include "gv/anim/gveffects.h"
#include "gv/keys/namemask.h"

class GVObject;
class GVStates;

class GVState : public GVData {
public:
    GVState() : GVData(kState) {}
    GVState(const GVState&) = delete;
    GVState& operator=(const GVState&) = delete;
    ~GVState() override;

    // The parameter block, "defdelay" (default 100), "framelist" against the states' frame count
    // (owner is the GVStates; without one the count is 0), "id" (required) and "nextstate" as name
    // keys; own effects from the element's children when it has any. False without "id".
    bool Load(TXmlNode* node, GVBase* owner) override;
    // The parameter block, "defdelay" (empty at 100), "id", "framelist" (only with frames),
    // "nextstate".
    bool Save(TXmlNode* node) override;
    // The parameter block, defdelay, frames, keys and a clone of the own effects.
    GVBase* CopyTo(GVBase* target) override;

    // The frame number at the position; -1 outside the list.
    int32_t GetFrameAt(int32_t position) const;
    int32_t GetFrameCount() const { return static_cast<int32_t>(frames.size()); }
    GVCustomEffects* GetEffects() const { return mEffects; }

    int32_t defdelay = 100;
    std::vector<int32_t> frames;
    GNameMask id;
    GNameMask nextState;

private:
    friend class GVStates;

    GVCustomEffects* mEffects = nullptr;
    // The holdings of the state by lists; a state made by new has one, its maker's.
    int32_t mHolders = 1;
};

// The key of the index is the state's id key.
class GVStates : public GVConteiner<GVState, uint64_t> {
public:
    // frameCount: the number of frames of the owner's frame list.
    GVStates(int32_t frameCount, GVObject* owner);
    // The base's destructor would delete the states outright: they are released here first.
    ~GVStates() override { Clear(); }

    GVBase* GetOwner() override;
    // The "state" children (node may be null), then "normal" over every frame when no state has
    // that key. Always true.
    bool Load(TXmlNode* node, GVBase* owner) override;
    // Releases every state: each dies when no other list holds it.
    void Clear() override;
    // The same state, held once more, when it has no effects; else a copy of its own. Never null.
    GVState* CloneItem(GVState* item) override;
    // As the base list's; into an empty list of states the clones keep their positions and keys,
    // so the key index is taken as it is rather than entered again.
    GVBase* CopyTo(GVBase* target) override;

    // The state at the position, read-only as other lists may hold it; i below the count.
    const GVState* GetAt(int32_t i) const { return mItems[static_cast<size_t>(i)]; }
    // The state at the position for changing: when another list holds it too, this list's entry
    // is first replaced by a copy (the position and key stay). i below the count.
    GVState* GetOwnAt(int32_t i);
    // Clears the changed flag of the state at the position once an object composed it. On a
    // shared state the flag is every holder's, which is sound: an object that switches to a
    // state marks its own composed block changed until its next update, so no holder depends on
    // the state's flag but for changes made through GetOwnAt, which are the holder's own.
    void MarkComposed(int32_t i) { mItems[static_cast<size_t>(i)]->changed = 0; }

    // The position of the first state of the key, or -1.
    int32_t FindByKey(GNameMask key) const { return Find(key.Bits()); }
    // Gives the own effects of every state the object as target.
    void BindEffects(GVObject* object);

    int32_t GetFrameCount() const { return mFrameCount; }
    // The state to switch to when the current list ends; 0 for none.
    GNameMask queued;

protected:
    uint64_t GetKey(const GVState* item) const override { return item->id.Bits(); }

private:
    GVObject* mOwner;
    int32_t mFrameCount;
};
