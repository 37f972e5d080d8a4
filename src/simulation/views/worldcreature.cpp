/*
 * Drives a figure's animation from its activity and facing, moves it along its waypoints each
 * refresh and plays its idle variations. Refresh puts a carried view at its followed view's
 * position plus the offset; otherwise it walks while the path has two points or more, and it
 * always runs the idle timer. Only SetState changes the activity, and it tells the listeners while
 * a ListenerCall holds the manager's removals back. Every idle variation draws from one generator
 * and two toggles kept in a function-local static, so all creature views share them.
 */
#include "simulation/views/worldcreature.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/log.h"
#include "foundation/random.h"
#include "gv/gvobject.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldobjectlistener.h"

namespace {

// The idle variations of every creature view: one generator, so that a test can seed it and no
// other random stream moves, and the two toggles that alternate the variations.
struct IdleVariations {
    TRandom random;
    bool failedToggle = false;
    bool idleToggle = false;
};

// Made on first use and kept for the run; ResetIdleVariations is the only way to put it back.
IdleVariations& Idle() {
    static IdleVariations idle;
    return idle;
}

// A number from 0 to 32767.
uint32_t NextIdleNumber() {
    return Idle().random.Next() >> 17;
}

GNameMask Join(GNameMask a, GNameMask b) {
    return GNameMask::Append(a, b);
}

// Keeps a threshold from wrapping: a base of UINT32_MAX plus any range gives UINT32_MAX.
uint32_t SaturatedSum(uint64_t sum) {
    return static_cast<uint32_t>(std::min<uint64_t>(sum, UINT32_MAX));
}

}  // namespace

void GVWorldCreature::ResetIdleVariations(uint32_t seed) {
    IdleVariations& idle = Idle();
    idle.random.Seed(seed);
    idle.failedToggle = false;
    idle.idleToggle = false;
}

GVWorldCreature::GVWorldCreature(GVWorldManager* manager, GVObject* sprite)
    : GVWorldObject(manager, sprite, nullptr),
      mState(WorldKeys().stay),
      mDirection(WorldKeys().dirNE) {
    ShowForageLoad(false, false, false);
}

GVWorldCreature::~GVWorldCreature() = default;

void GVWorldCreature::Configure(const GVViewConfig* config) {
    // A null config leaves the speed, the idle numbers and the hit rectangle as they were.
    if (config == nullptr) return;
    StoreSpeed(config->speed);
    mIdleBase = config->idleBase;
    mIdleRange = config->idleRange;
    mHitRect = config->hitRect;
}

void GVWorldCreature::SetSpeed(float speed) {
    StoreSpeed(speed);
}

void GVWorldCreature::StoreSpeed(float speed) {
    // NaN, infinities, zero and negatives all fail this test, so mSpeed stays positive and finite
    // and TicksTo never divides by zero.
    if (std::isfinite(speed) && speed > 0.0f) {
        mSpeed = speed;
        return;
    }
    // The travel times divide by the speed, and a view that does not move never arrives.
    if (!mSpeedLogged) {
        LogPrintf("GVWorldCreature: walking speed %g is not a positive number, 1.0 is used",
                  static_cast<double>(speed));
        mSpeedLogged = true;
    }
    mSpeed = 1.0f;
}

bool GVWorldCreature::HitTest(const TVec2& point) {
    // Recomputed at every test, so IsHitRectEmpty answers for the last one. A single zero value
    // counts as empty, and the manager's pick then falls back to the sprite's own hit test.
    mHitRectEmpty = mHitRect.anchorX == 0 || mHitRect.anchorY == 0 || mHitRect.width == 0 ||
                    mHitRect.height == 0;
    const float left = GetX() - static_cast<float>(mHitRect.anchorX);
    const float top = GetY() - static_cast<float>(mHitRect.anchorY);
    // Strict bounds exclude the edges. At (100, 50) with anchor (10, 20), width 20 and height 30,
    // the point must lie in x 90..110 and y 30..60, both ends left out.
    return left < point.x && point.x < left + static_cast<float>(mHitRect.width) && top < point.y &&
           point.y < top + static_cast<float>(mHitRect.height);
}

void GVWorldCreature::Apply(GNameMask key) {
    ApplyState(key);
}

void GVWorldCreature::SetState(GNameMask key) {
    // A repeated key reapplies nothing, tells no listener and keeps the path.
    if (key == mState) return;
    mState = key;
    const GWorldKeys& keys = WorldKeys();
    // Read before the "failed" branch turns the facing to SW.
    const bool facesEast = mDirection == keys.dirNE || mDirection == keys.dirSE;
    GNameMask shown = key;
    if (key == keys.walk || key == keys.stay) {
        shown = Join(key, mDirection);
    } else if (key == keys.failed) {
        mDirection = keys.dirSW;
        // UpdateIdle counts a failure's head turns from this zero.
        mHeadTurns = 0;
        shown = Join(keys.stay, keys.dirSW);
    } else if (key == keys.work) {
        shown = facesEast ? keys.work : keys.workM;
    } else if (facesEast) {
        // The two lists pair by index; a view facing west shows the left-hand key as given.
        const GNameMask lefts[] = {keys.dustOnLeft, keys.chipsOnLeft, keys.splintersOnLeft,
                                   keys.splashesOnLeft, keys.pillageOnLeft};
        const GNameMask rights[] = {keys.dustOnRight, keys.chipsOnRight, keys.splintersOnRight,
                                    keys.splashesOnRight, keys.pillageOnRight};
        for (size_t i = 0; i < std::size(lefts); ++i)
            if (key == lefts[i]) shown = rights[i];
    }
    Apply(shown);
    // GoTo and SetPath fill the path before they set "walk", which leaves it alone.
    if (key != keys.walk) {
        mTravelled = 0.0f;
        mPath.clear();
    }
    // A listener may ask the manager to remove views (this one too): that waits for the next
    // refresh. Listeners added meanwhile hear the next change.
    GVWorldManager::ListenerCall call(GetManager());
    // A local copy: a listener that changes the state still received the key of this change.
    const GNameMask told = key;
    const size_t count = GetListeners().size();
    for (size_t i = 0; i < count; ++i)
        GetListeners()[i]->OnVisualEvent(this, &told);
}

GNameMask GVWorldCreature::DirectionFromVector(const TVec2& vector) {
    constexpr double kPi = 3.14159265358979323846;
    // The screen's y grows downwards; the angle turns counter-clockwise from the right.
    double angle = std::atan2(-static_cast<double>(vector.y), static_cast<double>(vector.x));
    // Maps atan2's (−π, π] onto [0, 2π). Screen-up (0, −5) gives π/2, which is NW; exact left
    // gives π (SW) and exact down 3π/2 (SE).
    if (angle < 0.0) angle += 2.0 * kPi;
    const GWorldKeys& keys = WorldKeys();
    if (angle < kPi / 2.0) return keys.dirNE;
    if (angle < kPi) return keys.dirNW;
    if (angle < 3.0 * kPi / 2.0) return keys.dirSW;
    return keys.dirSE;
}

void GVWorldCreature::SetDirection(const TVec2& vector) {
    const GNameMask direction = DirectionFromVector(vector);
    if (direction == mDirection) return;
    mDirection = direction;
    Apply(Join(mState, mDirection));
}

void GVWorldCreature::UpdateDirectionFromPath() {
    if (mPath.size() > 1) SetDirection(TVec2(mPath[1].x - mPath[0].x, mPath[1].y - mPath[0].y));
}

void GVWorldCreature::CopyDirectionTo(GVWorldCreature* other) const {
    if (other != nullptr && mPath.size() >= 2)
        other->SetDirection(TVec2(mPath[1].x - mPath[0].x, mPath[1].y - mPath[0].y));
}

void GVWorldCreature::TurnTo(const GVWorldObject* target) {
    if (target != nullptr) SetDirection(TVec2(target->GetX() - GetX(), target->GetY() - GetY()));
}

void GVWorldCreature::GoTo(const TVec2& target, float progress) {
    mFollowed = nullptr;
    // Only exactly 1.0 jumps; any other progress goes through the path search.
    if (progress == 1.0f) {
        StopMoving();
        SetPosition(target);
        return;
    }
    if (GVWorldManager* manager = GetManager())
        manager->FindPath(this, target, mPath, progress);
    else
        mPath.clear();
    // Reset here as well, since SetState does nothing when the view is already walking.
    mTravelled = 0.0f;
    SetState(WorldKeys().walk);
    UpdateDirectionFromPath();
    // An empty path means stay in place. A single point holds only the start, so the view is put
    // on the target.
    if (mPath.empty()) {
        StopMoving();
    } else if (mPath.size() == 1) {
        SetPosition(target);
        StopMoving();
    }
}

void GVWorldCreature::GoToObject(GVWorldObject* target, float progress, bool special) {
    if (target == nullptr) return;
    const TVec2 from = GetPosition();
    GVWorldManager* manager = GetManager();
    // Passing the position makes the manager take the approach entry nearest the view; with null
    // it takes a random one.
    GoTo(manager != nullptr ? manager->GetApproachPoint(target, &from, special)
                            : target->GetPosition(),
         progress);
}

void GVWorldCreature::GoToObjectAnywhere(GVWorldObject* target, float progress, bool special) {
    if (target == nullptr) return;
    GVWorldManager* manager = GetManager();
    GoTo(manager != nullptr ? manager->GetApproachPoint(target, nullptr, special)
                            : target->GetPosition(),
         progress);
}

void GVWorldCreature::PlaceAt(GVWorldObject* target, bool useTarget, bool special) {
    GVWorldManager* manager = GetManager();
    if (useTarget) {
        if (target == nullptr) return;
        const TVec2 from = GetPosition();
        SetPosition(manager != nullptr ? manager->GetApproachPoint(target, &from, special)
                                       : target->GetPosition());
    } else if (manager != nullptr) {
        // Without useTarget and without a manager, the view is not moved.
        SetPosition(manager->SnapToFreePoint(GetX(), GetY()));
    }
}

void GVWorldCreature::SetPath(const std::vector<TVec2>& points) {
    // An empty list leaves any current walk or carrying as it is.
    if (points.empty()) return;
    mFollowed = nullptr;
    mPath.clear();
    // Walk measures from the first point, so the first segment starts where the view stands.
    mPath.push_back(GetPosition());
    mPath.insert(mPath.end(), points.begin(), points.end());
    mTravelled = 0.0f;
    SetState(WorldKeys().walk);
    UpdateDirectionFromPath();
}

void GVWorldCreature::Follow(GVWorldObject* view, const TVec2& offset) {
    mFollowed = view;
    mFollowOffset = offset;
    // The path is not cleared, but Refresh ignores it while a view is followed; letting go through
    // StopMoving clears it.
    if (view != nullptr)
        SetState(WorldKeys().walk);
    else
        StopMoving();
}

void GVWorldCreature::StopMoving() {
    mPath.clear();
    mTravelled = 0.0f;
    SetState(WorldKeys().stay);
}

TVec2 GVWorldCreature::GetDestination() const {
    return mPath.size() >= 2 ? mPath.back() : GetPosition();
}

float GVWorldCreature::TicksTo(float x, float y) const {
    // A distance of 30 at speed 1.5 takes 20 updates.
    return std::hypot(x - GetX(), y - GetY()) / mSpeed;
}

float GVWorldCreature::TicksToObject(const GVWorldObject* view) const {
    return view != nullptr ? TicksTo(view->GetX(), view->GetY()) : 0.0f;
}

void GVWorldCreature::Refresh() {
    // Carrying takes precedence over the path.
    if (mFollowed != nullptr) {
        SetPosition(mFollowed->GetX() + mFollowOffset.x, mFollowed->GetY() + mFollowOffset.y);
        // The static_cast is guarded by the kind check; a carried creature faces the way its
        // carrier walks.
        if (mFollowed->IsKindOf(GVViewClass::kCreature))
            static_cast<GVWorldCreature*>(mFollowed)->CopyDirectionTo(this);
    } else if (mPath.size() >= 2) {
        Walk();
    }
    UpdateIdle();
}

void GVWorldCreature::Walk() {
    // A paused world (factor 0) adds no distance.
    mTravelled += mSpeed * GetWorldSpeedFactor();
    // One update may pass several short segments.
    for (;;) {
        const TVec2 from = mPath[0];
        const float dx = mPath[1].x - from.x;
        const float dy = mPath[1].y - from.y;
        const float length = std::hypot(dx, dy);
        // Travelled 5 over segments of 3 and 4: the first is used up, 2 carries over, and the view
        // stands 2 along the second.
        if (length > mTravelled) {
            SetPosition(from.x + dx / length * mTravelled, from.y + dy / length * mTravelled);
            return;
        }
        mTravelled -= length;
        mPath.erase(mPath.begin());
        // The last point is reached exactly, and StopMoving switches to "stay".
        if (mPath.size() == 1) {
            SetPosition(mPath[0]);
            StopMoving();
            return;
        }
        // Each new first segment can change the facing.
        UpdateDirectionFromPath();
    }
}

void GVWorldCreature::UpdateIdle() {
    const GWorldKeys& keys = WorldKeys();
    IdleVariations& idle = Idle();
    const float world = GetWorldSpeedFactor();
    if (mState == keys.failed) {
        // The head turns of a failure: every 11 updates after the first, until more than 6.
        mIdleTimer += 10.0f * world;
        if (!(static_cast<float>(mIdleThreshold) < mIdleTimer)) return;
        // Head turns count only on every other firing, so the pose ends after seven turns. The
        // toggle is shared, so views that fail together interleave.
        if (mHeadTurns > 6) {
            StopMoving();
            return;
        }
        mIdleTimer = 0.0f;
        // The threshold is fixed at base plus range, with no random spread.
        mIdleThreshold = SaturatedSum(uint64_t(mIdleRange) + mIdleBase);
        GNameMask shown = Join(keys.stay, mDirection);
        if (idle.failedToggle) {
            shown = Join(shown, (mHeadTurns % 2) != 0 ? keys.headLeft : keys.headRight);
            ++mHeadTurns;
        }
        Apply(shown);
        idle.failedToggle = !idle.failedToggle;
        return;
    }
    mIdleTimer += world;
    if (!(static_cast<float>(mIdleThreshold) < mIdleTimer)) return;
    mIdleTimer = 0.0f;
    // A range of 0 gives no spread (the remainder would divide by it).
    const uint64_t spread =
        mIdleRange > 0 ? 2 * uint64_t(mIdleRange) - NextIdleNumber() % mIdleRange : 0;
    mIdleThreshold = SaturatedSum(spread + mIdleBase);
    const bool flakeOut = mState == keys.flakeOut;
    // "flakeOut" is shown without a facing.
    GNameMask shown = flakeOut ? mState : Join(mState, mDirection);
    // The shared toggle adds a random head turn on every other firing, counted across all creature
    // views.
    if (idle.idleToggle)
        shown = Join(shown, (NextIdleNumber() % 2) != 0 ? keys.headLeft : keys.headRight);
    Apply(shown);
    idle.idleToggle = !idle.idleToggle;
}
