/*
 * Loads a visual object from its XML description (params, textures, frames, hit tester, children,
 * effects and states) and saves it back. It also copies a template into a clone and activates the
 * result into a scene, making each template child live through the factory. UpdateSelf composes
 * appearance in a fixed order: own data, description, current state, effects, then what the parent
 * handed down. HandDown passes the block composed so far to the children whose link number names
 * that stage. A timer drives the frames: SetState picks a state and arms the timer at its delay
 * times the speed, OnTimer steps the frame, and OnStateEnd switches to the queued state or loops.
 */
#include "gv/gvobject.h"

#include <algorithm>
#include <cmath>

#include "foundation/log.h"
#include "foundation/xml/xmlnode.h"
#include "gv/attributes.h"
#include "gv/gvchilds.h"
#include "gv/anim/gveffects.h"
#include "gv/gvfactory.h"
#include "gv/hittest/gvhittester.h"
#include "gv/gvscene.h"
#include "gv/anim/gvstate.h"
#include "gv/anim/gvtaskhost.h"
#include "gv/keys/statekeys.h"
#include "platform/draw/drawspec.h"

namespace {

// The sub-object rule of Save: a list with items saves into its element (found or made); with
// nothing to save, or when the save fails, the element of that name goes.
void SaveSubObject(TXmlNode* node, const char* name, GVBase* list, int32_t count) {
    // An existing element is saved into again rather than duplicated.
    TXmlNode* element = node->FindChild(name);
    if (list != nullptr && count > 0) {
        if (element == nullptr) element = node->AddChild(name);
        if (list->Save(element)) return;
    }
    node->RemoveChild(element);
}

}  // namespace

// The object itself is of kind kObject; its description, composed and inherited blocks are plain
// data.
GVObject::GVObject() : GVData(kObject), mDescription(kData), mComposed(kData), mInherited(kData) {}

GVObject::~GVObject() {
    // Leaving a scene takes it out of the list, first to last as they were joined; a copy of
    // the list to walk was an allocation for every object deleted.
    while (!mScenes.Empty())
        DetachFromScene(mScenes.At(0).scene, false);
    // During a parent's DeleteChildren the parent's list pointer is already null, so a dying child
    // skips this look-up.
    if (mParent != nullptr && mParent->mChilds != nullptr) mParent->mChilds->Remove(this);
    mParent = nullptr;
    // The draw record lives in mDrawCache, so only the pointer is dropped here.
    mDrawSpec = nullptr;
    // The running lists point into the states' effects: the object's container goes first.
    delete mEffects;
    mEffects = nullptr;
    ReleaseStates();
    DeleteChildren();
    if (mTimer != nullptr) mTimer->Detach();
}

GVBase* GVObject::GetOwner() {
    return mParent;
}

GVBase* GVObject::GetParent() {
    return mParent;
}

void GVObject::DeleteChildren() {
    // A child that dies looks for itself in its parent's list: the list is gone by then.
    GVChilds* childs = mChilds;
    mChilds = nullptr;
    delete childs;
}

bool GVObject::Load(TXmlNode* node, GVBase* parent) {
    // Both the base load and the description load must succeed before anything else is read.
    if (!GVBase::Load(node, parent) || !mDescription.Load(node, this)) return false;
    // The parent is set only while the load runs, so texture inheritance, the hit tester choice
    // and the children's keys can see it; it is cleared before returning, and Activate sets the
    // real one.
    if (parent != nullptr && parent->GetKind() == kObject)
        mParent = static_cast<GVObject*>(parent);
    else if (parent != nullptr && parent->GetKind() == kChilds)
        mParent = static_cast<GVChilds*>(parent)->GetOwnerObject();
    else
        mParent = nullptr;
    mName = node->GetAttribute("id");
    mParams.Load(node->FindChild("params"), this);

    GVFactory& factory = GVFactory::Instance();
    mTextures = factory.LoadTextures(node->FindChild("images"), this);
    // Frames are read only when a texture set exists, own or inherited; without both there are no
    // states either.
    mFrames = mTextures != nullptr ? factory.LoadFrames(node->FindChild("framelist"), this)
                                   : std::shared_ptr<GVFrames>();
    const bool hasFrames = mTextures != nullptr && mFrames != nullptr;
    LoadHitTester(node);
    LoadChildren(node);
    if (TXmlNode* effects = node->FindChild("effects")) {
        auto* list = new GVEffects();
        list->Load(effects, this);
        SetEffects(list);
    }
    // The state list is sized by the frame count, so states can check their frame numbers against
    // it.
    if (hasFrames) MakeStates(mFrames->GetCount())->Load(node->FindChild("states"), this);
    const str link = node->GetAttribute("link");
    // Link names the stage of the parent's UpdateSelf at which this object receives handed-down
    // data: 1 after the parent's own block, 2 after its description (the default), 3 after state
    // and effects.
    mLink = link.Length() != 0 ? TextToInt(link) : 2;
    mParent = nullptr;
    // A load counts only when there is something to draw or at least one child.
    return hasFrames || mChilds != nullptr;
}

void GVObject::LoadHitTester(TXmlNode* node) {
    str name = node->GetAttribute("hit_test");
    if (name.Length() == 0) {
        // Without a "hit_test" attribute, a top-level object gets "default" and a child gets its
        // parent's tester type, or "none" when the parent has none.
        if (mParent == nullptr)
            name = "default";
        else
            name = mParent->mHitTester != nullptr ? mParent->mHitTester->GetTypeName()
                                                   : str("none");
    }
    std::shared_ptr<GVHitTester> tester(GVHitTesterRegistry::Create(name));
    // A tester that fails to build for this object is dropped, leaving the object without one.
    if (tester != nullptr && !tester->Build(this)) tester.reset();
    mHitTester = std::move(tester);
}

void GVObject::LoadChildren(TXmlNode* node) {
    DeleteChildren();
    // The list exists while it loads: keys of unnamed children count the children so far.
    mChilds = new GVChilds();
    bool any = mChilds->Load(node->FindChild("objects"), this);
    const str exported = node->GetAttribute("export");
    if (exported.Length() != 0) {
        GVFactory& factory = GVFactory::Instance();
        unsigned int start = 0;
        for (;;) {
            // "export" is a ";"-separated list of description names: "a;b" makes "a" and then "b",
            // each added as a child and marked as exported.
            const unsigned int end = exported.FindChar(';', 0, start);
            const str name = exported.Substring(start, end == str::npos ? str::npos : end - start);
            // Under direct mode this is a fresh object the list then holds; otherwise it is the
            // cached template.
            if (GVObject* object = factory.MakeDescObject(name)) {
                mChilds->Add(object);
                mChilds->GetExported().push_back(object);
                any = true;
            }
            if (end == str::npos) break;
            start = end + 1;
        }
    }
    // A list with no child at all is deleted, so a null mChilds always means no children.
    if (!any) DeleteChildren();
}

bool GVObject::Save(TXmlNode* node) {
    // A failing description save leaves the node untouched.
    if (!mDescription.Save(node)) return false;
    TXmlNode* params = node->FindChild("params");
    if (params == nullptr) params = node->AddChild("params");
    mParams.Save(params);
    node->SetAttribute("id", mName);
    // Images are written only when the set belongs to this object; an inherited set stays with the
    // parent's element.
    if (mTextures != nullptr && mTextures->GetOwner() == this)
        SaveSubObject(node, "images", mTextures.get(), mTextures->GetCount());
    SaveSubObject(node, "framelist", mFrames.get(), mFrames != nullptr ? mFrames->GetCount() : 0);
    SaveSubObject(node, "objects", mChilds, GetChildCount());
    SaveSubObject(node, "effects", mEffects, mEffects != nullptr ? mEffects->GetCount() : 0);
    SaveSubObject(node, "states", mStates, mStates != nullptr ? mStates->GetCount() : 0);
    // The default link 2 clears the attribute instead of writing it.
    if (mLink != 2)
        node->SetAttributeInt("link", mLink);
    else
        node->SetAttribute("link", str());
    return true;
}

GVBase* GVObject::CopyTo(GVBase* target) {
    if (GVBase::CopyTo(target) == nullptr) return nullptr;
    GVObject* into = dynamic_cast<GVObject*>(target);
    // Copying into itself, or into anything that is not a GVObject, fails after the base part was
    // copied.
    if (into == nullptr || into == this) return nullptr;
    mDescription.CopyTo(&into->mDescription);
    into->mLink = mLink;
    // Frames, textures and the hit tester are shared with the clone; children, effects, states and
    // params are copied.
    into->mFrames = mFrames;
    into->mTextures = mTextures;
    into->mName = mName;
    into->DeleteChildren();
    if (mChilds != nullptr) {
        auto* childs = new GVChilds();
        // A copied list is kept only when it holds at least one child, so a null mChilds still
        // means none.
        if (mChilds->CopyTo(childs) == nullptr || childs->GetCount() == 0)
            delete childs;
        else
            into->mChilds = childs;
    }
    into->SetEffects(nullptr);
    if (mEffects != nullptr) {
        auto* effects = new GVEffects();
        mEffects->CopyTo(effects);
        // The copied effects are owned by, and point at, the clone.
        effects->SetOwner(into);
        into->SetEffects(effects);
    }
    into->SetStates(nullptr);
    if (mStates != nullptr) mStates->CopyTo(into->MakeStates(mStates->GetFrameCount()));
    mParams.CopyInto(into->mParams);
    into->mHitTester = mHitTester;
    // The clone and all its children enter the template's current state at once, from frame
    // position 0.
    into->SetStateRecursive(GetStateId(), true, false);
    return target;
}

bool GVObject::Activate(GVScene* scene, GVObject* parent, bool startStates) {
    AttachToScene(scene, false);
    SetParent(parent);
    if (mEffects != nullptr) mEffects->SetTargets(this);
    if (mStates != nullptr) mStates->BindEffects(this);
    if (mStates != nullptr && startStates) {
        // With startStates the object enters "normal" (or "any", through SetState's fallback);
        // otherwise it only gets a timer when it needs one and is composed once.
        SetState(GetStateKeys().normal, true, false);
    } else {
        EnsureTimer();
        Update();
    }
    if (mChilds != nullptr) {
        GVFactory& factory = GVFactory::Instance();
        // The live children join the list as they take this object as parent (SetParent), in
        // order, each entering the name index as it comes (a child that fails is never entered,
        // one that leaves rebuilds it); the templates are only listed, except under a direct
        // load, where each child is made live itself.
        std::vector<GVObject*> exported;
        // The exported marks are moved aside and the templates taken out, so the list is refilled
        // with live children only.
        exported.swap(mChilds->GetExported());
        const std::vector<GVObject*> templates = mChilds->TakeAll();
        mChilds->SetOwning(true);
        // One block each for the live list and its index rather than one per doubling.
        mChilds->Reserve(templates.size());
        for (GVObject* child : templates) {
            const bool direct = factory.GetMode() == GVFactory::kModeDirect;
            // Instantiate clones the template under cache mode, or activates the template itself
            // under direct mode.
            GVObject* live = factory.Instantiate(child, scene, this, startStates);
            if (live == nullptr) {
                LogPrintf("GVObject %s: the child %s could not be made live; dropped\n",
                          mName.c_str(), child->GetName().c_str());
                if (direct) delete child;
                continue;
            }
            mChilds->Add(live);
            // A live copy inherits its template's exported mark, matched by the template's
            // pointer.
            if (std::find(exported.begin(), exported.end(), child) != exported.end())
                mChilds->GetExported().push_back(live);
        }
    }
    return true;
}

bool GVObject::IsChanged() const {
    // The object must be recomposed when any of its blocks, its current state or its parent
    // changed.
    if (changed != 0 || mDescription.changed != 0 || mComposed.changed != 0) return true;
    if (const GVState* state = GetCurrentState(); state != nullptr && state->changed != 0)
        return true;
    return mParent != nullptr && mParent->changed != 0;
}

void GVObject::SetParent(GVObject* parent) {
    // The object moves from the old parent's list to the new one's, and the inherited block is
    // composed in at once.
    if (mParent != nullptr && mParent->mChilds != nullptr) mParent->mChilds->Remove(this);
    mParent = parent;
    if (parent != nullptr && parent->mChilds != nullptr) parent->mChilds->Add(this);
    mComposed.Compose(mInherited);
    mInherited.changed = 0;
}

int32_t GVObject::GetChildCount() const {
    return mChilds != nullptr ? mChilds->GetCount() : 0;
}

GVObject* GVObject::GetChild(const str& name) const {
    if (mChilds == nullptr) return nullptr;
    const int32_t index = mChilds->IndexOf(name);
    // IndexOf answers a negative index for an unknown name.
    return index >= 0 ? mChilds->GetAt(index) : nullptr;
}

GVObject* GVObject::GetChild(const char* name) const {
    if (mChilds == nullptr) return nullptr;
    const int32_t index = mChilds->IndexOf(name);
    return index >= 0 ? mChilds->GetAt(index) : nullptr;
}

void GVObject::Update() {
    GVObject* start = this;
    // Update climbs while the parent has changed and recomposes from the highest such ancestor, so
    // every block handed down on the way is fresh.
    while (start->mParent != nullptr && start->mParent->IsChanged())
        start = start->mParent;
    start->UpdateSelf();
}

void GVObject::UpdateSelf() {
    // The depth before composing tells whether the scenes must re-sort this object.
    const float oldDepth = mComposed.deltaZ;
    changed = 0;
    const GVState* state = GetCurrentState();
    if (state != nullptr) mStates->MarkComposed(mCurrentState);

    // The own block: GVData's copy, not the object's.
    mComposed = static_cast<const GVData&>(*this);
    changed = 0;
    HandDown(1);
    mComposed.Compose(mDescription);
    mDescription.changed = 0;
    HandDown(2);
    if (state != nullptr) {
        mComposed.Compose(*state);
        mStates->MarkComposed(mCurrentState);
    }
    if (mEffects != nullptr) mEffects->ApplyAll(mComposed);
    BuildMatrix();
    mComposed.changed = 0;
    HandDown(3);
    mComposed.Compose(mInherited);
    mInherited.changed = 0;
    // A changed depth reinserts the object into each of its scenes, passing the old depth.
    if (mComposed.deltaZ != oldDepth) {
        mComposed.changed = 1;
        for (size_t i = 0; i < mScenes.Size(); ++i)
            mScenes.At(i).scene->Reinsert(this, oldDepth);
    }
    mComposed.changed = 0;
    if (mChilds != nullptr) {
        // An update may not add or remove children; walk by position all the same.
        for (int32_t i = 0; i < mChilds->GetCount(); ++i) {
            GVObject* child = mChilds->GetAt(i);
            // Only children that HandDown flagged are recomposed.
            if (child->mInherited.changed != 0) child->UpdateSelf();
        }
    }
    UpdateDrawSpec(nullptr);
}

void GVObject::HandDown(int32_t link) {
    if (mChilds == nullptr) return;
    // The matrix is built once, and only when some child uses this stage.
    bool built = false;
    for (int32_t i = 0; i < mChilds->GetCount(); ++i) {
        GVObject* child = mChilds->GetAt(i);
        if (child->mLink != link) continue;
        if (!built) {
            BuildMatrix();
            built = true;
        }
        child->mInherited = mComposed;
        child->mInherited.Compose(mInherited);
        // An object that keeps no draw record (a text object without its image) still hands
        // down the transform it would have.
        if (mDrawSpec != nullptr)
            child->mParentMatrix = mDrawSpec->mTransform;
        else
            ComposeMatrix(child->mParentMatrix);
        child->mInherited.changed = 1;
    }
}

void GVObject::BuildMatrix() {
    if (mDrawSpec == nullptr) {
        UpdateDrawSpec(nullptr);
        return;
    }
    ComposeMatrix(mDrawSpec->mTransform);
}

void GVObject::ComposeMatrix(TMat3& out) const {
    const GVData& c = mComposed;
    TMat3 matrix;
    // The transform comes from the composed block: move by minus the centre, rotate and scale,
    // move back by the scaled centre plus the delta, then apply the matrix the parent handed down.
    matrix.m[6] = -c.centerX;
    matrix.m[7] = -c.centerY;
    TMat3 turn;
    turn.Rotate(c.rotate);
    turn.Scale(c.scaling);
    TMat3::Multiply(matrix, matrix, turn);
    matrix.m[6] += c.centerX * c.scaling + c.deltaX;
    matrix.m[7] += c.centerY * c.scaling + c.deltaY;
    TMat3::Multiply(out, matrix, mParentMatrix);
}

TDrawSpec* GVObject::EnsureDrawSpec() {
    if (mDrawSpec == nullptr) {
        // The record starts with default values, and its matrix is built at once.
        mDrawSpec = &mDrawCache.emplace(0.0f, 0.0f, 1.0f, 1.0f, 0);
        BuildMatrix();
    }
    return mDrawSpec;
}

const GVFrame* GVObject::GetCurrentFrame() const {
    const GVState* state = GetCurrentState();
    if (state == nullptr || mFramePosition < 0 || mFrames == nullptr) return nullptr;
    // The frame position is mapped through the state to a frame number.
    const int32_t number = state->GetFrameAt(mFramePosition);
    // States are checked against the list they loaded with; a number past this list is none.
    if (number < 0 || number >= mFrames->GetCount()) return nullptr;
    return mFrames->GetAt(number);
}

void GVObject::SetStates(GVStates* states) {
    if (states == mStates) return;
    // The running lists must not keep effects of the states about to go.
    const GVState* current = GetCurrentState();
    // The current state's effects are stopped while that state still exists.
    if (current != nullptr && mEffects != nullptr) mEffects->StopAll(current->GetEffects());
    ReleaseStates();
    mStates = states;
    mCurrentState = -1;
    mFramePosition = -1;
}

GVStates* GVObject::MakeStates(int32_t frameCount) {
    // As SetStates with a new list: the old one's effects stop, the position goes.
    SetStates(nullptr);
    // The new list lives in the object's own store.
    mStates = &mStateStore.emplace(frameCount, this);
    return mStates;
}

void GVObject::ReleaseStates() {
    // The store holds a list only while mStates points to it.
    if (mStateStore.has_value())
        mStateStore.reset();
    else
        delete mStates;
    mStates = nullptr;
}

void GVObject::SetEffects(GVEffects* effects) {
    if (effects == mEffects) return;
    delete mEffects;
    mEffects = effects;
}

const GVState* GVObject::GetCurrentState() const {
    if (mStates == nullptr || mCurrentState < 0 || mCurrentState >= mStates->GetCount())
        return nullptr;
    return mStates->GetAt(mCurrentState);
}

GNameMask GVObject::GetStateId() const {
    const GVState* state = GetCurrentState();
    return state != nullptr ? state->id : GNameMask();
}

uint32_t GVObject::PeriodOf(const GVState& state) const {
    // The period is the state's delay times the speed, truncated: delay 100 at speed 0.5 gives 50;
    // a result of 0 or less gives 0.
    const int32_t period =
        TruncateToInt(static_cast<double>(state.defdelay) * static_cast<double>(mSpeed));
    return period > 0 ? static_cast<uint32_t>(period) : 0;
}

int32_t GVObject::SetState(GNameMask key, bool apply, bool keepFrame) {
    if (mStates == nullptr) return 0;
    const int32_t index = mStates->FindByKey(key);
    // An unknown key falls back to "any" once; with no "any" either, nothing changes and 0 is
    // answered.
    if (index < 0) {
        const GNameMask any = GetStateKeys().any;
        return key == any ? 0 : SetState(any, apply, keepFrame);
    }
    const GVState* state = mStates->GetAt(index);
    if (apply) {
        const GVState* current = GetCurrentState();
        // The old state's effects stop before the new state's effects start.
        if (current != nullptr && mEffects != nullptr) mEffects->StopAll(current->GetEffects());
        mCurrentState = index;
        if (state->GetEffects() != nullptr) {
            if (mEffects == nullptr) mEffects = new GVEffects();
            mEffects->StartAll(state->GetEffects());
        }
        // The state's own next state is queued for when it ends.
        mStates->queued = state->nextState;
        ArmStateTimer(*state);
        // keepFrame keeps a valid frame position; otherwise the state starts at position 0.
        SetFrame(keepFrame && mFramePosition >= 0 ? mFramePosition : 0);
        mComposed.changed = 1;
    } else {
        // Without apply the key is only queued; it takes effect when the current state ends or,
        // for a frameless state, at the next timer step.
        mStates->queued = key;
        // A timer made now must also run, or the queued state would never play.
        if (mTimer == nullptr && EnsureTimer()) {
            if (const GVState* current = GetCurrentState()) ArmStateTimer(*current);
        }
    }
    // Answers the state's full length, delay times frame count, saturated to int: delay 100 with
    // 12 frames gives 1200.
    return SaturateToInt(static_cast<int64_t>(state->defdelay) * state->GetFrameCount());
}

int32_t GVObject::SetStateRecursive(GNameMask key, bool apply, bool keepFrame) {
    // The longest length anywhere in the subtree is answered.
    int32_t longest = SetState(key, apply, keepFrame);
    if (mChilds != nullptr)
        for (int32_t i = 0; i < mChilds->GetCount(); ++i)
            longest = std::max(longest, mChilds->GetAt(i)->SetStateRecursive(key, apply, keepFrame));
    return longest;
}

void GVObject::SetFrame(int32_t position) {
    const int32_t previous = mFramePosition;
    mFramePosition = position;
    const GVState* state = GetCurrentState();
    if (state == nullptr) return;
    if (state->frames.empty()) {
        // Nothing to show; the timer's steps switch to a queued state.
        mFramePosition = -1;
        return;
    }
    // A position that maps to -1 has run past the state's frames.
    if (state->GetFrameAt(position) == -1) {
        OnStateEnd();
        return;
    }
    if (mEffects != nullptr) mEffects->CallFrameChanged(previous);
    UpdateDrawSpec(nullptr);
}

void GVObject::OnStateEnd() {
    // Without states the queued key is empty, and the frames loop from 0.
    const GNameMask queued = mStates != nullptr ? mStates->queued : GNameMask();
    // A queued key that names no state, with no "any" to fall back on, switches nothing: the list
    // loops instead of running its position on for ever.
    if (!queued.IsEmpty() &&
        (mStates->FindByKey(queued) >= 0 || mStates->FindByKey(GetStateKeys().any) >= 0)) {
        SetState(queued, true, false);
        return;
    }
    SetFrame(0);
}

bool GVObject::OnTimer(TCustomOnTimerCaller* timer) {
    (void)timer;
    const GVState* state = GetCurrentState();
    if (state != nullptr && state->frames.empty()) {
        // One switch per step at most: a frameless state's own next state waits for the next.
        if (!mStates->queued.IsEmpty()) SetState(mStates->queued, true, false);
        return true;
    }
    // The first step after a reset starts at 0; later steps advance one position.
    SetFrame(mFramePosition < 0 ? 0 : mFramePosition + 1);
    return true;
}

void GVObject::RestartTimer(uint32_t period) {
    if (mTimer == nullptr && !EnsureTimer()) return;
    mTimer->SetTimer(period, true, true, false);
}

bool GVObject::EnsureTimer() {
    if (mTimer != nullptr) return true;
    // A timer is made only in a scene, with states, and when something can move: a queued state,
    // two or more frames, or running effects.
    if (mScenes.Empty() || mStates == nullptr) return false;
    const GVState* current = GetCurrentState();
    const int32_t frames = current != nullptr ? current->GetFrameCount() : 0;
    const int32_t running = mEffects != nullptr ? mEffects->GetRunningCount() : 0;
    if (mStates->queued.IsEmpty() && frames < 2 && running == 0) return false;
    auto* timer = new Timer(this, &GVObject::OnTimer);
    timer->Stop();  // unarmed until RestartTimer
    // The timer runs as a task of the first scene in mScenes; if adding it fails, it is deleted
    // and no timer is kept.
    if (!AddTimerTask(mScenes.At(0).scene, timer)) {
        delete timer;
        return false;
    }
    mTimer = timer;
    return true;
}

void GVObject::ForgetTimer(TCustomOnTimerCaller* timer) {
    // Only this object's own timer is forgotten; any other is ignored.
    if (mTimer == timer) mTimer = nullptr;
}

void GVObject::SetSpeed(float factor, bool recursive) {
    // Children take the speed first; the current state's timer is then armed again with the new
    // period.
    if (recursive && mChilds != nullptr)
        for (int32_t i = 0; i < mChilds->GetCount(); ++i)
            mChilds->GetAt(i)->SetSpeed(factor, true);
    mSpeed = factor;
    if (const GVState* state = GetCurrentState()) ArmStateTimer(*state);
}

void GVObject::ArmStateTimer(const GVState& state) {
    if (std::isfinite(mSpeed)) {
        RestartTimer(PeriodOf(state));
        return;
    }
    // No period to convert (a paused world gives an infinite factor): the frames stand still
    // until a finite speed arms the timer again.
    if (mTimer != nullptr) mTimer->Stop();
}

void GVObject::UpdateDrawSpec(const GVFrame* frame) {
    EnsureDrawSpec();
    // A null frame means the current one; with no current frame the record's values are left as
    // they were.
    if (frame == nullptr) frame = GetCurrentFrame();
    if (frame == nullptr) return;
    TDrawSpec& spec = *mDrawSpec;
    spec.mOpacity = mComposed.alpha;
    spec.mBlendMode = mComposed.blend;
    spec.mColor = TVec4{mComposed.colors[0], mComposed.colors[1], mComposed.colors[2],
                        mComposed.colors[3]};
    spec.mSourceRect = TRect{frame->left, frame->top, frame->right, frame->bottom};
    const uint32_t flip = mComposed.flip;
    // The low two bits of flip choose the frame's registration corner, and the flip bits become
    // the record's flip flags.
    spec.mOffset = frame->GetRegCorner(static_cast<int32_t>(flip & 3u));
    spec.mFlags = TDrawSpec::kUseSourceRect | TDrawSpec::kUseOffset;
    if ((flip & kFlipVertical) != 0) spec.mFlags |= TDrawSpec::kFlipVertical;
    if ((flip & kFlipHorizontal) != 0) spec.mFlags |= TDrawSpec::kFlipHorizontal;
}

GVScene* GVObject::GetScene(size_t index) const {
    return index < mScenes.Size() ? mScenes.At(index).scene : nullptr;
}

void GVObject::AttachToScene(GVScene* scene, bool recursive) {
    if (scene == nullptr) return;
    // Children join the scene before their parent.
    if (recursive && mChilds != nullptr)
        for (int32_t i = 0; i < mChilds->GetCount(); ++i)
            mChilds->GetAt(i)->AttachToScene(scene, true);
    scene->AddObject(this);
}

void GVObject::DetachFromScene(GVScene* scene, bool recursive) {
    // Children leave before their parent, even when scene is null.
    if (recursive && mChilds != nullptr)
        for (int32_t i = 0; i < mChilds->GetCount(); ++i)
            mChilds->GetAt(i)->DetachFromScene(scene, true);
    if (scene == nullptr) return;
    scene->RemoveObject(this);
}
