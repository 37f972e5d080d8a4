// The world's rules for a completed task: what a finished task changes beyond its two parties,
// chosen by the kind of the subject's current task (still set when the world is told). So far:
// breeding, research of cures, devolving, building by an elephant, a creature or a hyena,
// exploring the treasure map, taking the bonus and a hyena running home; the epilogue plays a
// hyena's sound and runs the derived-event check. Other kinds run only the epilogue.
#include <algorithm>

#include "simulation/data/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/params/localtext.h"
#include "simulation/taskkind.h"
#include "simulation/world.h"
#include "simulation/worldkeys.h"
#include "simulation/worldpass.h"
#include "simulation/worldsounds.h"

using worldpass::FullNameOf;

namespace {

constexpr int kSoundBirth = 63;
constexpr int kSoundFinished = 60;
constexpr int kSoundMonsterDone = 50;
constexpr int kTutorialBirth = 7;
constexpr int kTutorialFirstMap = 19;
constexpr int kDevolutionStock = 500;
constexpr int kEventFirstTreasureMap = 31;
constexpr int kEventFirstTreasureFound = 35;
constexpr int kEventGlow = 53;
constexpr int kEventCombinedMedicine = 11;

}  // namespace

// A null record or a record without a subject returns before anything, the animation reset
// included. Every other completed task reaches the sound and FireWorldEvent(0) at the end,
// whatever its kind.
void GWorld::OnTaskCompleted(GTaskData* taskData) {
    GObject* subject = taskData != nullptr ? taskData->subject : nullptr;
    if (subject == nullptr) return;
    // The marks and shadows of the parties, as a task that ends resets them.
    ResetTaskAnimations(taskData);
    GObject* object = taskData->object;
    // Read from the subject's current task, not from the record, so it must still be set when this
    // runs; a kind with no case here goes straight to the epilogue.
    const int kind = worldpass::TaskKindOf(subject);
    // Breed and FinishResearch take a creature, so they are skipped for any other subject; the
    // other branches work on the subject or object as they are.
    auto* creature =
        subject->GetKind() == GObject::kCreature ? static_cast<GCreature*>(subject) : nullptr;
    switch (kind) {
        case kTaskBreed:
            if (creature != nullptr) Breed(creature, object);
            break;
        case kTaskDoctor:
            // Research finishes only for a doctor's task with no object.
            if (creature != nullptr && object == nullptr) FinishResearch(creature);
            break;
        case kTaskDevolve:
            // Refills the pool's devolution resource to kDevolutionStock, and only when the pool
            // place exists.
            if (GLocation* pool = GetPlace(kDevolutionPool))
                pool->SetQuantity(kResourceDevolution, kDevolutionStock);
            break;
        case kTaskBuild:
            // Only a monster's build changes its object: the object is transformed into the one
            // named by its full name plus " Broken". A creature's build changes nothing here.
            if (subject->GetKind() == GObject::kMonster && object != nullptr)
                Transform(object, FullNameOf(object) + " Broken");
            break;
        case kTaskExplore:
            Explore();
            break;
        case kTaskGettingBonus:
            if (GLocation* bonus = GetPlace(kBonus)) {
                // The slot is cleared as well as the object queued, so GetPlace no longer hands
                // out the bonus; the hidden-object state is set to 1 before it is stepped.
                QueueForDeletion(bonus);
                mPlaces[kBonus] = nullptr;
                mPlay.hiddenObjectState = 1;
                StepHiddenObject();
            }
            break;
        case kTaskRunAway:
            // Only a monster is removed when it runs away; a creature's run-away task completes
            // with no effect here.
            if (subject->GetKind() == GObject::kMonster) QueueForDeletion(subject);
            break;
        default:
            break;
    }

    // A monster whose task kind is 2 or 3 plays kSoundMonsterDone for itself; creatures never do.
    if (subject->GetKind() == GObject::kMonster && (kind == 2 || kind == 3))
        WorldSounds().PlayEvent(subject, 0.0f, 0.0f, kSoundMonsterDone, 0);
    FireWorldEvent(0);
}

void GWorld::Breed(GCreature* subject, GObject* partner) {
    // The litter is the larger production of the two parents, and the partner counts only when it
    // is a creature.
    int births = subject->GetTaskProduction(kTaskBreed);
    if (partner != nullptr && partner->GetKind() == GObject::kCreature)
        births = std::max(births, static_cast<GCreature*>(partner)->GetTaskProduction(kTaskBreed));
    // Counted in 64 bits so that the sum with the births cannot overflow.
    const int64_t tribe = static_cast<int64_t>(mCreatures.size());
    const int64_t limit = mGlobalData.maxPopulation;
    // A tribe already above the limit (a lower limit in later data, a loaded save) makes none.
    if (limit < births + tribe) births = static_cast<int>(std::max<int64_t>(0, limit - tribe));
    const GVWorldObject* view = subject->GetView();
    // The view's position is truncated and then saturated into the 16-bit range. With no view both
    // coordinates are -1.
    const int16_t x = view != nullptr ? SaturateToShort(TruncateToInt(view->GetX())) : -1;
    const int16_t y = view != nullptr ? SaturateToShort(TruncateToInt(view->GetY())) : -1;
    for (int birth = 0; birth < births; ++birth)
        CreateCreature("BasicPuff", x, y);
    // The recorded maximum is taken after the births, so it counts the new creatures.
    const int16_t tribeNow = SaturateToShort(static_cast<int64_t>(mCreatures.size()));
    mGlobalData.statMaxPopulation = std::max(mGlobalData.statMaxPopulation, tribeNow);
    // One sound per breeding, however many are born, and none when the limit allowed no births.
    if (births > 0) WorldSounds().PlayEvent(nullptr, 0.0f, 0.0f, kSoundBirth, 0);
    // Summed in 64 bits and saturated, so the counter stops at the top of the short range instead
    // of wrapping.
    mGlobalData.tribeMembersCreated =
        SaturateToShort(static_cast<int64_t>(mGlobalData.tribeMembersCreated) + births);
    // Queued on every completed breeding, even one that made no births.
    mListener->QueueTutorialEvent(kTutorialBirth);
}

void GWorld::FinishResearch(GCreature* doctor) {
    const int disease = doctor->GetDiseaseToHeal();
    const auto definition = mPrescriptionDefinitions.find(disease);
    // A disease with no prescription definition returns here, before the doctor's disease to heal
    // is cleared.
    if (definition == mPrescriptionDefinitions.end()) return;
    // The open cure is built from the definition only the first time; an existing one is left
    // untouched, with the states its entries already have.
    if (mOpenPrescriptions.find(disease) == mOpenPrescriptions.end()) {
        std::vector<GPrescription>& cure = mOpenPrescriptions[disease];
        for (int type : definition->second)
            cure.push_back(GPrescription{type, false});
    }
    doctor->SetDiseaseToHeal(0);

    const GWorldKeys& keys = WorldKeys();
    GLocation* hospital = GetPlace(kHospital);
    const auto showCure = [this, hospital](GNameMask key) {
        if (hospital != nullptr) ShowPlaceState(hospital, key);
    };
    // Each known disease records its event and shows its cure on the hospital. Disease 2 shows it
    // only on a built hospital, and the others whenever the hospital exists; other diseases record
    // nothing.
    switch (disease) {
        case 2:
            SetEventWithRecord(4);
            if (hospital != nullptr && hospital->IsBuilt()) showCure(keys.cureTumrotOn);
            break;
        case 3:
            SetEventWithRecord(19);
            showCure(keys.cureKopoxOn);
            break;
        case 4:
            SetEventWithRecord(40);
            showCure(keys.cureFeverOn);
            break;
        case 5: {
            // Checked before the event is set below, so the voice plays only on the first combined
            // cure; checking it afterwards would never play it.
            if (!IsEventSet(kEventCombinedMedicine)) {
                const GCreatureData* data = doctor->GetCreatureData();
                WorldSounds().PlayEvent(doctor, 0.0f, 0.0f, kSoundFinished,
                                        data != nullptr ? data->curVoice : 0);
            }
            SetEventWithRecord(kEventCombinedMedicine);
            showCure(keys.cureEbolioOn);
            break;
        }
        default:
            break;
    }
}

// Each state of the treasure search ends in StepTreasureMap; a state other than 0 to 3 does
// nothing at all.
void GWorld::Explore() {
    switch (mPlay.treasureSearchState) {
        case 1:
            // The found event is recorded only for a treasure index within the pair count; the
            // count still goes up after it.
            if (mPlay.treasureNum >= 0 && mPlay.treasureNum < kPairCount)
                SetEventWithRecord(kEventFirstTreasureFound + mPlay.treasureNum);
            mPlay.treasureMapParts = 0;
            mPlay.treasureNum = SaturateToShort(static_cast<int64_t>(mPlay.treasureNum) + 1);
            // Example: a fourth treasure found moves treasureNum from 3 to 4, which is above 3 and
            // gives state 3; earlier treasures give state 2.
            mPlay.treasureSearchState = mPlay.treasureNum > 3 ? 3 : 2;
            StepTreasureMap();
            break;
        case 2:
        case 3:
            StepTreasureMap();
            break;
        case 0: {
            // Only the first map part of a treasure records its map event. For the first treasure
            // the event waits until the tutorial's first-map flag is set, and the tutorial event
            // is queued only then.
            if (mPlay.treasureMapParts == 0 && mPlay.treasureNum >= 0 &&
                mPlay.treasureNum < kPairCount) {
                const bool first = mPlay.treasureNum == 0;
                if (!first || mGlobalData.IsTutorialEventSet(kTutorialFirstMap)) {
                    SetEventWithRecord(kEventFirstTreasureMap + mPlay.treasureNum);
                    if (first) mListener->QueueTutorialEvent(kTutorialFirstMap);
                }
            }
            mPlay.treasureMapParts =
                SaturateToShort(static_cast<int64_t>(mPlay.treasureMapParts) + 1);
            // The part that brings the count up to kTreasureMapParts switches the search to state
            // 1 and adds the glow event; earlier parts keep it in state 2.
            if (mPlay.treasureMapParts < GWorldPlay::kTreasureMapParts) {
                mPlay.treasureSearchState = 2;
            } else {
                mPlay.treasureSearchState = 1;
                GEventRecord glow;
                glow.name = GetLocalizedText("gleGlow");
                glow.text = GetLocalizedText("gleGlowText");
                glow.eventId = kEventGlow;
                AddEvent(glow);
            }
            StepTreasureMap();
            break;
        }
        default:
            break;
    }
}
