// The player's hands: the creature held in hand and the object it hovers over. A creature is
// picked up unless the tutorial's lesson wants another, or it carries an ark part, devolves,
// walks to the graveyard or is frozen; once held it does nothing, draws in front of everything
// and is dropped on a target (the drop lets go through TakeCreature with none). While it hovers,
// the message line says what it would do there and its view shows the hint's icon.
//
// Shadows are single keys switched on the view's sprite and its children, never the creature
// view's activity.
#include <algorithm>
#include <memory>

#include "simulation/nameprefix.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"

namespace {

using worldpass::FindByView;
using worldpass::NameOf;
using worldpass::TaskKindOf;

// The tutorial step the pick-up lesson queues next.
constexpr int kStepPickedUp = 8;
// The hint icon of none.
constexpr int kNoIcon = 0;

// The view placed where it stands again, so that it takes the depth of its new role.
void Replace(GVWorldObject* view) {
    if (view != nullptr) view->SetPosition(view->GetX(), view->GetY());
}

// Kinds during which a creature cannot be picked up: carrying an ark part, devolving, walking to
// the graveyard, frozen by the tutorial.
bool KeepsHold(int kind) {
    return kind == kTaskCarryArkPart || kind == kTaskDevolve || kind == kTaskGoToGraveyard ||
           kind == kTaskFrozenPause2;
}

}  // namespace

bool GWorld::MayHover(const GObject* object) const {
    if (object == mHeld) return false;
    if (mGlobalData.currentTutorialEvent == kStepSticksPile && object != mPlaces[kSticksPile])
        return false;
    if (IsPlace(object, kTreasure) && mPlay.treasureSearchState == 2) return false;
    if (IsPlace(object, kBonus) && mPlay.hiddenObjectState == 1) return false;
    const str name = NameOf(object);
    for (int pair = FirstHiddenPair(); pair < kPairCount; ++pair) {
        if (object == mPairs[pair].first) return false;
        if (object == mPairs[pair].second && BeginsWith(name, "Ark Part Place") &&
            !IsOpenArkPartPlace(pair))
            return false;
    }
    const GVWorldObject* view = object->GetView();
    if (name == "Channel" && view != nullptr && view->GetVisibilityValue() != 1.0f) return false;
    const bool snowMelted = mGlobalData.IsEventSet(kEventSnowMelted);
    if (IsPlace(object, kMetalPile) && !snowMelted) return false;
    if (BeginsWith(name, "Well") && !snowMelted) return false;
    if (name == "Beach" || name == "Salt Water") return false;
    return !(IsPlace(object, kArk) && ViewValueIs(object, 0.0f));
}

bool GWorld::Hover(GObject* object) {
    if (object != nullptr && !MayHover(object)) return false;
    mHovered = object;
    if (mHeld != nullptr) {
        int icon = kNoIcon;
        const str message = mMessages.FormatHover(mHeld, object, &icon);
        GetMessageListener().ShowMessage(message);
        mHeld->PassToView(icon);
    }
    return true;
}

bool GWorld::HoverByVisual(GVWorldObject* visual) {
    GObject* object = nullptr;
    if (visual != nullptr) {
        object = FindByView(mMonsters, visual);
        if (object == nullptr) object = FindByView(mCreatures, visual);
        if (object == nullptr) object = FindByView(mLocations, visual);
    }
    return Hover(object);
}

void GWorld::ReleaseHeldCreature() {
    if (mHeld == nullptr) return;
    ShowPlaceState(mHeld, WorldKeys().shadowNormal);
    mHeld->PassToView(kNoIcon);
    mHeld = nullptr;
    GVWorldObject* view = mHeldVisual;
    mHeldVisual = nullptr;
    Replace(view);
}

bool GWorld::MayTake(const GCreature& creature) const {
    if (mGlobalData.currentTutorialEvent == kStepHyena && NameOf(&creature) != "Puff") return false;
    const int kind = TaskKindOf(&creature);
    if (KeepsHold(kind)) return false;
    return !(mPlay.freezeSelection && kind != kTaskFrozenPause);
}

bool GWorld::TakeCreature(GObject* object) {
    ReleaseHeldCreature();
    if (object == nullptr || object->GetKind() != GObject::kCreature) return false;
    auto* creature = static_cast<GCreature*>(object);
    if (!MayTake(*creature)) return false;

    mHeld = creature;
    GVWorldObject* view = creature->GetView();
    mDropReturnPoint = view != nullptr ? view->GetPosition() : TVec2();
    if (creature->IsIll() && creature->GetTask() == nullptr) ReleaseDoctorsOf(creature);
    // The pick-up reaction: no hint until it hovers over something.
    creature->PassToView(kNoIcon);
    CancelTasks(creature);
    ShowPlaceState(creature, WorldKeys().shadowHidden);
    // A cancellation's callback may have let go of it already.
    if (mHeld != creature) return false;
    mHeldVisual = creature->GetView();
    Replace(mHeldVisual);
    if (mGlobalData.currentTutorialEvent == kStepPickUp)
        GetMessageListener().QueueTutorialEvent(kStepPickedUp);
    return true;
}

void GWorld::ReleaseDoctorsOf(const GCreature* patient) {
    for (GCreature* doctor : worldpass::ListCopy(mCreatures)) {
        if (!IsInWorld(doctor) || doctor->GetBeforeTarget(kTaskDoctor) != patient) continue;
        const int kind = TaskKindOf(doctor);
        const GScheduleTask* task = doctor->GetTask();
        const GTaskData* data = task != nullptr ? task->GetTaskData() : nullptr;
        const GObject* target = data != nullptr ? data->object : nullptr;
        const bool comingForIt =
            (kind == kTaskGoToTarget && (IsPlace(target, kHospital) || target == patient)) ||
            kind == kTaskGoForMedicine;
        if (!comingForIt) continue;
        doctor->SetTaskTargets(kTaskDoctor, nullptr, doctor->GetAfterTarget(kTaskDoctor));
        CancelTasks(doctor);
    }
}

bool GWorld::TakeCreatureByVisual(GVWorldObject* visual) {
    if (visual == nullptr) return TakeCreature(nullptr);
    GCreature* creature = FindByView(mCreatures, visual);
    return creature != nullptr && TakeCreature(creature);
}
