// The world's rules for a completed task: what a finished task changes beyond its two parties,
// chosen by the kind of the subject's current task (still set when the world is told; the first
// rule that matches is the only one). Before the rules the parties' marks and shadows are reset,
// the selected creature's success is told on the message line, and while the world catches up
// the subject is put where its task ended. The rules: births, herbs learnt, cures researched and
// given, devolving, building by an elephant, a creature or a hyena, the medicine fetched, the
// ark parts put down, items produced, the treasure map explored, the bonus taken and a hyena
// running home. Afterwards a hyena's sound and the world-event check with id 0, which handles
// what the rules raised.
#include <algorithm>

#include "simulation/data/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/params/localtext.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"
#include "simulation/world/worldsounds.h"

using worldpass::CreatureViewOf;
using worldpass::FullNameOf;
using worldpass::VoiceOf;

namespace {

constexpr int kSoundBirth = 63;
constexpr int kSoundMonsterDone = 50;
constexpr int kTutorialBirth = 7;
// The history record of a birth: its title, and its text with the newborn's name for "$NAME$".
constexpr char kBirthTitle[] = "history_birth";
constexpr char kBirthText[] = "history_birth_text";
constexpr int kTutorialFirstMap = 19;
constexpr int kTutorialCured = 27;
constexpr int kDevolutionStock = 500;
// A success told on the message line stays this many ticks.
constexpr int kMessageLineTicks = 5;
constexpr int kEventFirstTreasureMap = 31;
constexpr int kEventGlow = 53;
constexpr int kEventLionTomahawk = 24;
constexpr int kEventTumrotCured = 55;
// The herb type whose first gathering opens the way to the cures.
constexpr int kHerbFirstCure = 2;
// The ark's view once every part is in place.
constexpr float kArkAllPartsLevel = 0.5f;

// The creature's entry of the herb type; none when it does not know it.
GPrescription* KnownHerb(GCreature& creature, int type) {
    std::vector<GPrescription>& known = creature.GetPrescriptions();
    const auto found = std::find_if(known.begin(), known.end(),
                                    [type](const GPrescription& one) { return one.type == type; });
    return found != known.end() ? &*found : nullptr;
}

// The creature knows the herb type, collected; a type already known is marked collected.
void KnowCollected(GCreature& creature, int type) {
    if (GPrescription* herb = KnownHerb(creature, type)) {
        herb->collected = true;
    } else {
        creature.GetPrescriptions().push_back(GPrescription{type, true});
    }
}

}  // namespace

void GWorld::OnTaskCompleted(GTaskData* taskData) {
    GObject* subject = taskData != nullptr ? taskData->subject : nullptr;
    if (subject == nullptr) return;
    // The marks and shadows of the parties, as a task that ends resets them.
    ResetTaskAnimations(taskData);
    GObject* object = taskData->object;
    const int kind = worldpass::TaskKindOf(subject);
    auto* creature =
        subject->GetKind() == GObject::kCreature ? static_cast<GCreature*>(subject) : nullptr;
    if (!mPlay.simulating && creature != nullptr && mSelected == subject &&
        subject->GetTask() != nullptr) {
        const str text = mMessages.FormatSuccess(subject, object);
        if (text.Length() > 0) {
            mListener->ShowMessage(text);
            mPlay.messageCountdown = kMessageLineTicks;
        }
    }
    if (mPlay.simulating) PlaceAfterCatchUp(kind, subject, object);

    switch (kind) {
        case kTaskCollectHerbs:
            if (creature != nullptr) LearnHerb(creature, object);
            break;
        case kTaskDoctor:
            if (creature == nullptr) break;
            if (object == nullptr) {
                FinishResearch(creature);
            } else {
                FinishCure(creature, object);
            }
            break;
        case kTaskBreed:
            if (creature != nullptr) Breed(creature, object);
            break;
        case kTaskDevolve:
            if (GLocation* pool = GetPlace(kDevolutionPool))
                pool->SetQuantity(kResourceDevolution, kDevolutionStock);
            break;
        case kTaskBuild:
            if (creature != nullptr) {
                FinishCreatureBuild(creature, object);
            } else if (subject->GetKind() == GObject::kMonster && object != nullptr) {
                Transform(object, FullNameOf(object) + " Broken");
            }
            break;
        case kTaskExplore:
            Explore();
            break;
        case kTaskGettingBonus:
            if (GLocation* bonus = GetPlace(kBonus)) {
                QueueForDeletion(bonus);
                mPlaces[kBonus] = nullptr;
                mPlay.hiddenObjectState = 1;
                StepHiddenObject();
            }
            break;
        case kTaskGoForMedicine:
            if (creature != nullptr && creature->GetDiseaseToHeal() != 0) FetchMedicine(creature);
            break;
        case kTaskCarryArkPart:
            PutDownArkParts();
            break;
        case kTaskRunAway:
            if (subject->GetKind() == GObject::kMonster) QueueForDeletion(subject);
            break;
        case kTaskProductItem:
            if (creature != nullptr) RecordProduct(creature);
            break;
        default:
            break;
    }

    if (subject->GetKind() == GObject::kMonster && (kind == 2 || kind == 3))
        WorldSounds().PlayEvent(subject, 0.0f, 0.0f, kSoundMonsterDone, 0);
    FireWorldEvent(0);
}

void GWorld::PlaceAfterCatchUp(int kind, GObject* subject, GObject* object) {
    // Creatures stand where their task ended when the catch-up is over: no walk was shown.
    GVWorldCreature* view = CreatureViewOf(subject);
    if (view == nullptr || object == nullptr || object->GetView() == nullptr) return;
    const GObject* end = nullptr;
    switch (kind) {
        case kTaskGoToTarget:
        case kTaskGoBuildArk:
            end = object;
            break;
        case kTaskGoForFood:
            end = GetPlace(kFoodBin);
            break;
        case kTaskGoForWater:
            end = GetPlace(kWaterTank);
            break;
        case kTaskGoToHospital:
        case kTaskGoForMedicine:
            end = GetPlace(kHospital);
            break;
        default:
            break;
    }
    if (const GVWorldObject* at = end != nullptr ? end->GetView() : nullptr)
        view->SetPosition(at->GetPosition());
}

void GWorld::Breed(GCreature* subject, GObject* partner) {
    int births = subject->GetTaskProduction(kTaskBreed);
    if (partner != nullptr && partner->GetKind() == GObject::kCreature)
        births = std::max(births, static_cast<GCreature*>(partner)->GetTaskProduction(kTaskBreed));
    const int64_t tribe = static_cast<int64_t>(mCreatures.size());
    const int64_t limit = mGlobalData.maxPopulation;
    // A tribe already above the limit (a lower limit in later data, a loaded save) makes none.
    if (limit < births + tribe) births = static_cast<int>(std::max<int64_t>(0, limit - tribe));
    const GVWorldObject* view = subject->GetView();
    const int16_t x = view != nullptr ? SaturateToShort(TruncateToInt(view->GetX())) : -1;
    const int16_t y = view != nullptr ? SaturateToShort(TruncateToInt(view->GetY())) : -1;
    for (int birth = 0; birth < births; ++birth)
        if (CreateCreature("BasicPuff", x, y)) RecordBirth(static_cast<int>(mCreatures.size()) - 1);
    const int16_t tribeNow = SaturateToShort(static_cast<int64_t>(mCreatures.size()));
    mGlobalData.statMaxPopulation = std::max(mGlobalData.statMaxPopulation, tribeNow);
    if (births > 0) WorldSounds().PlayEvent(nullptr, 0.0f, 0.0f, kSoundBirth, 0);
    mGlobalData.tribeMembersCreated =
        SaturateToShort(static_cast<int64_t>(mGlobalData.tribeMembersCreated) + births);
    mListener->QueueTutorialEvent(kTutorialBirth);
}

void GWorld::RecordBirth(int index) {
    const GCreature& newborn = *mCreatures[index];
    // The tribe's story lists the newborn without an alert of its own (flag 0): the birth icon
    // tells the player, and a click on it selects the newborn parked here.
    GEventRecord record;
    record.name = GetLocalizedText(str(kBirthTitle));
    record.text = GetLocalizedText(str(kBirthText));
    record.text.Replace("$NAME$", newborn.GetNickName(), str::kAllOccurrences);
    record.flag = 0;
    AddEvent(record);
    if (!mPlay.simulating) mPlay.selectionIndex = SaturateToShort(index);
}

void GWorld::LearnHerb(GCreature* collector, GObject* plant) {
    const auto* place = dynamic_cast<const GLocation*>(plant);
    const GLocationData* data = place != nullptr ? place->GetLocationData() : nullptr;
    if (data == nullptr || data->resources.empty()) return;
    // The plant's first record names its herb type.
    const int type = data->resources.front().type;
    if (KnownHerb(*collector, type) == nullptr)
        collector->GetPrescriptions().push_back(GPrescription{type, true});
    if (type != kHerbFirstCure) return;
    FireWorldEvent(kEventHerbsFound);
    ShowPlaceLevel(plant, 1.0f);
}

void GWorld::FinishResearch(GCreature* doctor) {
    const int disease = doctor->GetDiseaseToHeal();
    const auto definition = mPrescriptionDefinitions.find(disease);
    if (definition == mPrescriptionDefinitions.end()) return;
    if (mOpenPrescriptions.find(disease) == mOpenPrescriptions.end()) {
        std::vector<GPrescription>& cure = mOpenPrescriptions[disease];
        for (int type : definition->second)
            cure.push_back(GPrescription{type, false});
    }
    doctor->SetDiseaseToHeal(0);

    const GWorldKeys& keys = WorldKeys();
    GLocation* hospital = GetPlace(kHospital);
    const auto showCure = [hospital](GNameMask key) {
        if (hospital != nullptr) ShowPlaceState(hospital, key);
    };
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
            if (!IsEventSet(kEventCombinedMedicine))
                WorldSounds().PlayEvent(doctor, 0.0f, 0.0f, kSoundFinished, VoiceOf(doctor));
            SetEventWithRecord(kEventCombinedMedicine);
            showCure(keys.cureEbolioOn);
            break;
        }
        default:
            break;
    }
}

void GWorld::FinishCure(GCreature* doctor, GObject* patient) {
    mListener->QueueTutorialEvent(kTutorialCured);
    if (doctor->GetDiseaseToHeal() == kTumrot) mGlobalData.SetEvent(kEventTumrotCured, true);
    const auto entry = std::find_if(mCreatures.begin(), mCreatures.end(),
                                    [patient](const std::unique_ptr<GCreature>& creature) {
                                        return creature.get() == patient;
                                    });
    const int index = entry != mCreatures.end() ? static_cast<int>(entry - mCreatures.begin()) : -1;
    if (index >= 0 && (index == mPlay.parkedA || index == mPlay.parkedB)) {
        mPlay.parkedA = -1;
        mPlay.parkedCountdown = -1;
        mPlay.parkedB = -1;
    }
    mSchedule.CancelTasksOf(patient, true, kTaskDoctor);
    mSchedule.CancelTasksOf(patient, true, kTaskGoToTarget);
    // Other doctors on their way to the patient stop. Only scheduled tasks are cancelled: the
    // doctor whose cure this is keeps its ending task and gives the cure.
    for (GCreature* other : worldpass::ListCopy(mCreatures)) {
        if (!IsInWorld(other) || other->GetBeforeTarget(kTaskDoctor) != patient) continue;
        other->SetTaskTargets(kTaskDoctor, nullptr, other->GetAfterTarget(kTaskDoctor));
        mSchedule.CancelTasksOf(other, true, kTaskNone);
    }
}

void GWorld::FetchMedicine(GCreature* carrier) {
    const auto cure = mOpenPrescriptions.find(carrier->GetDiseaseToHeal());
    if (cure == mOpenPrescriptions.end()) {
        carrier->SetDiseaseToHeal(0);
        carrier->SetTaskTargets(kTaskDoctor, nullptr, nullptr);
        return;
    }
    for (const GPrescription& component : cure->second)
        KnowCollected(*carrier, component.type);
    GObject* patient = carrier->GetBeforeTarget(kTaskDoctor);
    if (patient == nullptr) {
        carrier->SetDiseaseToHeal(0);
        return;
    }
    // The patient waits for the medicine where it is.
    CancelTasks(patient);
    if (GVWorldCreature* view = CreatureViewOf(patient)) view->SetState(WorldKeys().flakeOut);
}

void GWorld::FinishCreatureBuild(GCreature* builder, GObject* place) {
    const GCreatureData* data = builder->GetCreatureData();
    const str name = FullNameOf(place);
    if (data != nullptr && data->name == "Elephant") {
        // A well is watered with the fertilizer next; after other work nothing is carried on.
        if (place != nullptr && BeginsWith(name, "Well")) {
            builder->RememberTaskTargets(kTaskBuild, nullptr, GetPlace(kFertilizer));
        } else {
            builder->SetTaskTargets(kTaskBuild, builder->GetBeforeTarget(kTaskBuild), nullptr);
        }
        return;
    }
    if (place == nullptr) return;
    if (BeginsWith(name, "Ark Part Place")) {
        if (const GLocation* treasure = GetPlace(kTreasure))
            ShowPlaceState(treasure, WorldKeys().hidden);
    } else if (BeginsWith(name, "Ark Part")) {
        for (const auto& [materials, arkPlace] : mPairs)
            if (arkPlace == place) SetArkMaterials(materials);
    }
}

void GWorld::PutDownArkParts() {
    if (mSchedule.CountTasksOfKind(kTaskCarryArkPart) > 0) return;
    if (std::any_of(mArkMovers.begin(), mArkMovers.end(),
                    [](const GVWorldObject* mover) { return mover == nullptr; }))
        return;
    for (GVWorldObject*& mover : mArkMovers) {
        for (const std::unique_ptr<GCreature>& creature : mCreatures) {
            GVWorldCreature* view = creature->GetCreatureView();
            if (view != nullptr && view->GetFollowed() == mover) view->Follow(nullptr, TVec2());
        }
        GVWorldObject* gone = mover;
        mover = nullptr;
        if (mViewManager != nullptr) mViewManager->RemoveVisual(gone);
    }
    ShowPlaceLevel(GetPlace(kArk), kArkAllPartsLevel);
}

void GWorld::RecordProduct(GCreature* maker) {
    // The world hears of the task before the maker takes the item up: it is still the one in
    // work.
    const int item = maker->GetItemInWork();
    mPlay.lastProduct = item;
    if (const int event = ProductEventOf(item); event != 0 && !IsEventSet(event))
        WorldSounds().PlayEvent(maker, 0.0f, 0.0f, kSoundFinished, VoiceOf(maker));
    FlushProductEvent();
    if (item == kItemStick) ArmFirstStickLesson(maker);
    const GCreatureData* data = maker->GetCreatureData();
    if (item == kItemTomahawk && data != nullptr && data->name == "Lion")
        mGlobalData.SetEvent(kEventLionTomahawk, true);
}

void GWorld::Explore() {
    switch (mPlay.treasureSearchState) {
        case 1:
            if (mPlay.treasureNum >= 0 && mPlay.treasureNum < kPairCount)
                SetEventWithRecord(kEventFirstTreasureFound + mPlay.treasureNum);
            mPlay.treasureMapParts = 0;
            mPlay.treasureNum = SaturateToShort(static_cast<int64_t>(mPlay.treasureNum) + 1);
            mPlay.treasureSearchState = mPlay.treasureNum > 3 ? 3 : 2;
            StepTreasureMap();
            break;
        case 2:
        case 3:
            StepTreasureMap();
            break;
        case 0: {
            if (mPlay.treasureMapParts == 0 && mPlay.treasureNum >= 0 &&
                mPlay.treasureNum < kPairCount) {
                // The first map's record waits for the tutorial's own step on it, which the
                // first part raises (the play screen drops it once its flag is set); the
                // step's ok leads on to the progress window's lesson.
                const bool first = mPlay.treasureNum == 0;
                if (!first || mGlobalData.IsTutorialEventSet(kTutorialFirstMap))
                    SetEventWithRecord(kEventFirstTreasureMap + mPlay.treasureNum);
                if (first) mListener->QueueTutorialEvent(kTutorialFirstMap);
            }
            mPlay.treasureMapParts =
                SaturateToShort(static_cast<int64_t>(mPlay.treasureMapParts) + 1);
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
