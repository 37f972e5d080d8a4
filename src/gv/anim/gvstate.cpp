/*
 * Loads, saves and copies animation states, and keeps the list of states an object holds. A
 * GVState reads its delay, frame list, id and next-state keys, and its effects from its children.
 * GVStates loads the states and adds a "normal" state over every frame when none has that key.
 * States without effects are shared between lists, counted in mHolders. Clear and GetOwnAt release
 * or split shared states by that count instead of deleting or changing them outright.
 */
#include "gv/anim/gvstate.h"

#include "foundation/xml/xmlnode.h"
#include "gv/attributes.h"
#include "gv/keys/flagmasktext.h"
#include "gv/framelist.h"
#include "gv/gvobject.h"
#include "gv/keys/statekeys.h"

GVState::~GVState() {
    delete mEffects;
}

bool GVState::Load(TXmlNode* node, GVBase* owner) {
    if (!GVData::Load(node, owner)) return false;
    defdelay = ReadIntAttr(node, "defdelay", 100);
    // When the GVStates list loads the state it is the owner, and frame numbers are checked
    // against its frame count; any other owner checks them against 0.
    const GVStates* states = dynamic_cast<const GVStates*>(owner);
    // A bad number ends the list with what came before it: the state keeps that.
    ParseFrameList(frames, states != nullptr ? states->GetFrameCount() : 0,
                   node->GetAttribute("framelist"));
    const str idText = node->GetAttribute("id");
    // Without an id the load fails, and the base list's CreateItem then deletes the state.
    if (idText.Length() == 0) return false;
    id = ParseFlagMask(idText);
    nextState = ParseFlagMask(node->GetAttribute("nextstate"));
    // A repeated Load releases earlier effects before reading new ones rather than keeping them.
    delete mEffects;
    mEffects = nullptr;
    if (!node->GetChildren().empty()) {
        mEffects = new GVCustomEffects();
        // Effects that fail to load leave the state without effects, but the state itself still
        // loads.
        if (!mEffects->Load(node, this)) {
            delete mEffects;
            mEffects = nullptr;
        }
    }
    return true;
}

bool GVState::Save(TXmlNode* node) {
    if (!GVData::Save(node)) return false;
    WriteIntAttr(node, "defdelay", defdelay, 100);
    node->SetAttribute("id", FormatFlagMask(id));
    if (!frames.empty()) node->SetAttribute("framelist", FormatFrameList(frames));
    node->SetAttribute("nextstate", FormatFlagMask(nextState));
    if (mEffects != nullptr) mEffects->Save(node);
    return true;
}

GVBase* GVState::CopyTo(GVBase* target) {
    if (GVData::CopyTo(target) == nullptr) return nullptr;
    GVState* state = dynamic_cast<GVState*>(target);
    if (state == nullptr) return target;
    state->defdelay = defdelay;
    state->frames = frames;
    state->id = id;
    state->nextState = nextState;
    // The target's own effects are released first, whatever this state has.
    delete state->mEffects;
    state->mEffects = nullptr;
    if (mEffects != nullptr) {
        auto* effects = new GVCustomEffects();
        mEffects->CopyTo(effects);
        // The clone belongs to the new state, not to this one.
        effects->SetOwner(state);
        state->mEffects = effects;
    }
    return target;
}

int32_t GVState::GetFrameAt(int32_t position) const {
    // Example: with three frames, positions 0 to 2 give frames, and 3 or -1 give -1.
    if (position < 0 || position >= GetFrameCount()) return -1;
    return frames[static_cast<size_t>(position)];
}

namespace {

// Shared by every list: each object cloned makes one, and a text of its own each time was an
// allocation per clone.
const str& StateItemName() {
    static const str name("state");
    return name;
}

}  // namespace

GVStates::GVStates(int32_t frameCount, GVObject* owner)
    : GVConteiner<GVState, uint64_t>(kStates, StateItemName()),
      mOwner(owner),
      mFrameCount(frameCount) {}

GVBase* GVStates::GetOwner() {
    return mOwner;
}

bool GVStates::Load(TXmlNode* node, GVBase* owner) {
    if (node != nullptr) GVConteiner<GVState, uint64_t>::Load(node, owner);
    const GNameMask normal = GetStateKeys().normal;
    // FindByKey gives -1 when no loaded state has the normal key. A state over frames 0 to
    // mFrameCount-1 is then made, so 4 frames give 0,1,2,3.
    if (FindByKey(normal) < 0) {
        auto* state = new GVState();
        state->id = normal;
        for (int32_t n = 0; n < mFrameCount; ++n)
            state->frames.push_back(n);
        Add(state);
    }
    return true;
}

void GVStates::Clear() {
    mClearing = true;
    for (GVState* state : mItems)
        if (--state->mHolders == 0) delete state;
    mItems.clear();
    mIndex.Clear();
    mClearing = false;
}

GVState* GVStates::CloneItem(GVState* item) {
    // The count goes up and the same pointer is returned. A state with effects gets a full copy,
    // so its effects can be bound to each object separately.
    if (item->mEffects == nullptr) {
        ++item->mHolders;
        return item;
    }
    return GVConteiner<GVState, uint64_t>::CloneItem(item);
}

GVBase* GVStates::CopyTo(GVBase* target) {
    auto* into = dynamic_cast<GVStates*>(target);
    // Self-copies, targets that are not state lists and non-empty targets fall back to the base's
    // appending copy.
    if (into == nullptr || into == this || into->GetCount() != 0)
        return GVConteiner<GVState, uint64_t>::CopyTo(target);
    if (GVBase::CopyTo(target) == nullptr) return nullptr;
    into->mItems.reserve(mItems.size());
    for (GVState* state : mItems)
        into->mItems.push_back(CloneItem(state));
    // Each state gives one entry at its own position, so this list's key index fits the target and
    // is shared instead of rebuilt.
    into->mIndex.Share(mIndex);
    return target;
}

GVState* GVStates::GetOwnAt(int32_t i) {
    GVState*& entry = mItems[static_cast<size_t>(i)];
    // Only states without effects are shared (CloneItem), so the copy has none to bind.
    if (entry->mHolders == 1) return entry;
    auto* own = new GVState();
    entry->CopyTo(own);
    // The copy starts with one holding, this list's, and the original keeps its other holders.
    --entry->mHolders;
    entry = own;
    return own;
}

void GVStates::BindEffects(GVObject* object) {
    for (GVState* state : mItems)
        if (state->GetEffects() != nullptr) state->GetEffects()->SetTargets(object);
}
