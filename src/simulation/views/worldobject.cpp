/*
 * Wraps one sprite as a view of a world object: the position lives in the sprite's deltas, and the
 * depth is derived from the position unless the world holds this view. Animation speed is the
 * view's own factor times the world's, re-applied whenever either factor changes. State switches
 * are cached per key as the sprite objects they touch. Hit tests go through the sprite, and
 * listeners are collected for later notification.
 */
#include "simulation/views/worldobject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "gv/anim/gvstate.h"
#include "gv/gvchilds.h"
#include "gv/gvobject.h"
#include "gv/keys/statekeys.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"

GVWorldObject::GVWorldObject(GVWorldManager* manager, GVObject* sprite, GVLayout* layout)
    : mLayout(layout), mManager(manager), mSprite(sprite) {
    // The sprite starts at the combined speed of both factors.
    ApplyAnimationSpeed();
}

GVWorldObject::~GVWorldObject() {
    // The view owns its sprite and deletes it with itself.
    delete mSprite;
}

void GVWorldObject::ApplyAnimationSpeed() {
    if (mSprite == nullptr) return;
    // A paused world gives 1 / 0: the sprite parks its frames on an infinite speed.
    const double product =
        static_cast<double>(mOwnSpeedFactor) * static_cast<double>(mWorldSpeedFactor);
    // Speed is the inverse of the product: own 2 and world 0.5 give 1, own 1 and world 2 give 0.5.
    mSprite->SetSpeed(static_cast<float>(1.0 / product), true);
}

float GVWorldObject::GetX() const {
    return mSprite != nullptr ? mSprite->deltaX : 0.0f;
}

float GVWorldObject::GetY() const {
    return mSprite != nullptr ? mSprite->deltaY : 0.0f;
}

float GVWorldObject::GetDepth() const {
    return mSprite != nullptr ? mSprite->deltaZ : 0.0f;
}

void GVWorldObject::SetPosition(float x, float y) {
    if (mSprite == nullptr) return;
    const GWorld* world = mManager != nullptr ? mManager->GetWorld() : nullptr;
    const bool held = world != nullptr && world->GetHeldVisual() == this;
    // Rows dominate the depth because x adds at most 2400 × 0.004 = 9.6, less than one pixel of y
    // (10). For example, (2400, 49) gives 499.6, which is below (0, 50) at 500.
    const float depth =
        held ? kHeldDepth
             : static_cast<float>(static_cast<double>(x) * 0.004 + static_cast<double>(y) * 10.0);
    SetPositionXYZ(TVec2(x, y), depth);
}

void GVWorldObject::SetPositionXYZ(const TVec2& point, float depth) {
    if (mSprite == nullptr) return;
    mSprite->deltaX = point.x;
    mSprite->deltaY = point.y;
    mSprite->deltaZ = depth;
    mSprite->changed = 1;
}

float GVWorldObject::DistanceTo(const GVWorldObject* other) const {
    if (other == nullptr) return 0.0f;
    // Without another view, the distance is 0.
    return std::hypot(other->GetX() - GetX(), other->GetY() - GetY());
}

void GVWorldObject::SetOwnSpeedFactor(float factor) {
    const GWorld* world = mManager != nullptr ? mManager->GetWorld() : nullptr;
    // The same factor is skipped only while the world's views are quiet; otherwise it is applied
    // again.
    if (factor == mOwnSpeedFactor && world != nullptr && world->AreViewsQuiet()) return;
    mOwnSpeedFactor = factor;
    ApplyAnimationSpeed();
}

void GVWorldObject::SetWorldSpeedFactor(float factor) {
    mWorldSpeedFactor = factor;
    ApplyAnimationSpeed();
}

namespace {

// The objects SetState(key) changes, in SetStateRecursive's order: those with a state of the key
// and, for another key, those with an "any" state.
void CollectSwitched(GVObject* object, GNameMask key, std::vector<GVObject*>& into) {
    if (const GVStates* states = object->GetStates()) {
        const GNameMask any = GetStateKeys().any;
        if (states->FindByKey(key) >= 0 || (key != any && states->FindByKey(any) >= 0))
            into.push_back(object);
    }
    if (const GVChilds* childs = object->GetChilds())
        for (int32_t i = 0; i < childs->GetCount(); ++i)
            CollectSwitched(childs->GetAt(i), key, into);
}

}  // namespace

void GVWorldObject::ApplyState(GNameMask key) {
    if (mSprite == nullptr) return;
    // Each key's object list is collected once, by walking the sprite tree; later calls with that
    // key reuse the list.
    auto found = std::find_if(mSwitched.begin(), mSwitched.end(),
                              [key](const SwitchedObjects& one) { return one.key == key.Bits(); });
    if (found == mSwitched.end()) {
        SwitchedObjects made{key.Bits(), {}};
        CollectSwitched(mSprite, key, made.objects);
        mSwitched.push_back(std::move(made));
        found = std::prev(mSwitched.end());
    }
    for (GVObject* object : found->objects)
        object->SetState(key, true, false);
}

bool GVWorldObject::HitTestSprite(const TVec2& point) const {
    return mSprite != nullptr && mSprite->FindObjectAt(point.x, point.y, INT32_MAX, nullptr);
}

void GVWorldObject::AddListener(GVWorldObjectListener* listener) {
    // A null listener is ignored; a listener added twice is kept twice.
    if (listener != nullptr) mListeners.push_back(listener);
}
