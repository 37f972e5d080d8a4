// The tutorial's staging: when the play screen shows a step, the world freezes the tribe with
// pause tasks and puts the creature the lesson is about next to the thing it is about, selected
// and waiting for the player (a frozen pause of its own, kind 35). A step whose creature the
// tribe does not have (a small tribe, a death just before) stages nothing for it and does the
// rest. StopCelebrations lets the tribe go again.
#include <memory>

#include "simulation/itemkind.h"
#include "simulation/params/localtext.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"

namespace {

using worldpass::TaskKindOf;

// Where the first lesson begins, and the neighbour's distance from it along the walkable x.
const TVec2 kFirstSpot(1400.0f, 1000.0f);
constexpr float kBeside = 50.0f;
constexpr float kBelowFoodBin = 250.0f;
constexpr float kStep = 10.0f;
// The hyena lesson: the tribe scattered over the west, the "Puff" on the hill.
constexpr int kScatterX0 = 0, kScatterX1 = 500, kScatterY0 = 900, kScatterY1 = 1800;
const TVec2 kHyenaLessonSpot(1230.0f, 380.0f);
// The sick creature's lesson: from this point westward.
const TVec2 kSickSpot(900.0f, 440.0f);

TVec2 PositionOf(const GObject* object) {
    const GVWorldObject* view = object != nullptr ? object->GetView() : nullptr;
    return view != nullptr ? view->GetPosition() : TVec2();
}

bool IsPuff(const GObject* object) {
    return worldpass::NameOf(object) == "Puff";
}

}  // namespace

GCreature* GWorld::CreatureAt(size_t index) const {
    return index < mCreatures.size() ? mCreatures[index].get() : nullptr;
}

void GWorld::FreezeForTutorial(GObject* object) {
    CancelTasks(object);
    StartTask(kTaskFrozenPause2, object, nullptr);
}

void GWorld::StageForTutorial(GObject* creature, const TVec2* spot, bool select) {
    if (creature == nullptr) return;
    if (select) SelectObject(creature);
    if (spot != nullptr) PlaceView(creature->GetView(), *spot);
    CancelTasks(creature);
    StartTask(kTaskFrozenPause, creature, nullptr);
}

void GWorld::RunTutorialStep() {
    mPlay.freezeSelection = true;
    switch (mGlobalData.currentTutorialEvent) {
        case kStepFirstCreatures: {
            for (GCreature* creature : worldpass::ListCopy(mCreatures))
                if (IsInWorld(creature)) FreezeForTutorial(creature);
            if (GCreature* first = CreatureAt(0)) {
                StageForTutorial(first, &kFirstSpot);
                const TVec2 beside = SteppedWalkablePoint(
                    TVec2(PositionOf(first).x + kBeside, kFirstSpot.y), TVec2(kStep, 0.0f));
                StageForTutorial(CreatureAt(1), &beside, false);
            }
            break;
        }
        case kStepPickUp:
            mPlay.freezeSelection = false;
            StageForTutorial(CreatureAt(2), nullptr);
            break;
        case kStepSticksPile:
            TakeCreature(nullptr);
            if (const GLocation* pile = mPlaces[kSticksPile]) {
                const TVec2 at = PositionOf(pile);
                const TVec2 spot =
                    SteppedWalkablePoint(TVec2(at.x + kBeside, at.y), TVec2(kStep, 0.0f));
                GCreature* third = CreatureAt(2);
                StageForTutorial(third, &spot);
                // The lesson fetches the stick: a creature that picked one up on its own before
                // would be refused at the pile and could not be taken again, and the step, which
                // lets nothing else be hovered, would never end. It comes empty-handed, as after
                // a load at this step.
                if (third != nullptr && third->GetItemType() != kItemNone) {
                    third->SetItemType(kItemNone);
                    if (GVWorldCreature* view = third->GetCreatureView())
                        view->SetItem(kItemNone, false);
                }
            }
            break;
        case kStepFoodBin:
            if (const GLocation* bin = mPlaces[kFoodBin]) {
                const TVec2 at = PositionOf(bin);
                const TVec2 spot =
                    SteppedWalkablePoint(TVec2(at.x, at.y + kBelowFoodBin), TVec2(0.0f, kStep));
                StageForTutorial(CreatureAt(2), &spot);
            }
            break;
        case kStepCharacter:
            if (GCreature* third = CreatureAt(2)) {
                SelectObject(third);
                FreezeForTutorial(third);
            }
            break;
        case kStepTreasure:
            if (const GLocation* treasure = mPlaces[kTreasure]) {
                const TVec2 at = PositionOf(treasure);
                const TVec2 spot =
                    SteppedWalkablePoint(TVec2(at.x - kBeside, at.y), TVec2(-kStep, 0.0f));
                StageForTutorial(CreatureAt(0), &spot);
            }
            break;
        case kStepHyena:
            StageHyenaLesson();
            break;
        case kStepSickCreature:
            StageSickCreatureLesson();
            break;
        default:
            break;
    }
}

void GWorld::StageHyenaLesson() {
    for (GCreature* creature : worldpass::ListCopy(mCreatures)) {
        if (!IsInWorld(creature)) continue;
        if (GVWorldObject* view = creature->GetView())
            PlaceView(view, RandomWalkablePoint(kScatterX0, kScatterX1, kScatterY0, kScatterY1));
        FreezeForTutorial(creature);
    }
    if (mMonsters.empty()) return;
    for (auto it = mCreatures.rbegin(); it != mCreatures.rend(); ++it) {
        if (!IsPuff(it->get())) continue;
        StageForTutorial(it->get(), &kHyenaLessonSpot);
        return;
    }
}

void GWorld::StageSickCreatureLesson() {
    for (GMonster* monster : worldpass::ListCopy(mMonsters))
        if (IsInWorld(monster)) FreezeForTutorial(monster);
    GCreature* sick = nullptr;
    GCreature* puff = nullptr;
    for (const std::unique_ptr<GCreature>& creature : mCreatures) {
        if (sick == nullptr && creature->IsIll()) sick = creature.get();
        if (puff == nullptr && !creature->IsIll() && IsPuff(creature.get())) puff = creature.get();
    }
    if (sick == nullptr) return;
    PlaceView(sick->GetView(), SteppedWalkablePoint(kSickSpot, TVec2(-kStep, 0.0f)));
    // Held where it is put: the lesson locks the view on the Puff beside it, and a sick creature
    // left to its wandering walked off out of view, where the player could not drop on it.
    FreezeForTutorial(sick);
    if (puff == nullptr) return;
    const TVec2 at = PositionOf(sick);
    const TVec2 spot = SteppedWalkablePoint(TVec2(at.x - kBeside, at.y), TVec2(-kStep, 0.0f));
    StageForTutorial(puff, &spot);
    GetMessageListener().ShowMessage(GetLocalizedText(mNames.GetDiseaseName(sick->GetDisease())));
}

void GWorld::StopCelebrations() {
    for (GCreature* creature : worldpass::ListCopy(mCreatures)) {
        if (!IsInWorld(creature)) continue;
        const int kind = TaskKindOf(creature);
        if (kind != kTaskFrozenPause && kind != kTaskFrozenPause2) continue;
        CancelTasks(creature);
        StartTask(kTaskFlakeOut, creature, nullptr);
    }
    mPlay.freezeSelection = false;
}
