// Diseases breaking out as the tribe progresses. A creature that falls ill asks RollOutcome
// which disease it catches: the harmless Sneezies at first, then Tumrot, and Kopox, Fever and
// Ebolio once the treasures are found and the ark parts are built. The first case of a disease
// fires its event (its history record); a disease whose cure is known but not yet researched
// is not caught again. While the world catches up, half of the creatures stay healthy and the
// first case of a disease waits for the end of the catch-up (the parked outcome).
//
// InfectCreature gives a disease to a creature of the world's choosing and parks it for the
// player to see. All draws come from the world's generator.
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "simulation/data/saturate.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"

namespace {

constexpr int kEventArkPart3 = 28;
constexpr int kEventTreasure1Found = 35;
constexpr int kEventTreasure2Found = 36;
// Diseases break out only once the tutorial has shown the first one.
constexpr int kTutorialDiseases = 26;
constexpr int kTutorialSickCreature = 25;

// The event of a disease's first case; 0 for the Sneezies and for no disease.
int FirstCaseEvent(int disease) {
    switch (disease) {
        case kTumrot:
            return kEventFirstTumrot;
        case kKopox:
            return kEventFirstKopox;
        case kFever:
            return kEventFirstFever;
        case kEbolio:
            return kEventFirstEbolio;
        default:
            return 0;
    }
}

// The disease a draw r of a band table gives: the first band whose bound r is below, else the
// last disease.
int DiseaseOfDraw(int r, std::initializer_list<int> bounds) {
    int disease = kSneezies;
    for (int bound : bounds) {
        if (r < bound) return disease;
        ++disease;
    }
    return disease;
}

}  // namespace

int GWorld::RollOutcome() {
    if (!mGlobalData.IsTutorialEventSet(kTutorialDiseases) || IsEventSet(kEventArkFull)) return 0;
    if (mPlay.simulating && mRandom.NextRange(0, 1) == 1) return 0;

    // The candidate by how far the tribe has come.
    int candidate = kSneezies;
    if (IsEventSet(kEventTumrotComing) || IsEventSet(kEventIdolsBuilt)) {
        if (!IsEventSet(kEventHospitalBuilt) || !IsEventSet(kEventTreasure1Found)) {
            candidate = DiseaseOfDraw(mRandom.NextRange(0, 50), {30});
        } else if (!IsEventSet(kEventTreasure2Found)) {
            candidate = DiseaseOfDraw(mRandom.NextRange(0, 65), {30, 50});
        } else if (!IsEventSet(kEventArkPart3)) {
            candidate = DiseaseOfDraw(mRandom.NextRange(0, 85), {30, 50, 65});
        } else {
            candidate = DiseaseOfDraw(mRandom.NextRange(0, 100), {30, 50, 65, 85});
        }
    }

    if (mPlay.simulating) {
        // A first case waits for the end of the catch-up; meanwhile the creature sneezes.
        const int firstCase = FirstCaseEvent(candidate);
        if (firstCase != 0 && !IsEventSet(firstCase)) {
            mPlay.pendingInfection = candidate;
            return kSneezies;
        }
    } else if (!IsEventSet(kEventFirstTumrot) &&
               (IsEventSet(kEventTumrotComing) || IsEventSet(kEventIdolsBuilt))) {
        candidate = kTumrot;
    } else if (!IsEventSet(kEventFirstKopox) && IsEventSet(kEventTreasure1Found)) {
        FireWorldEvent(kEventFirstKopox);
        return kKopox;
    } else if (!IsEventSet(kEventFirstFever) && IsEventSet(kEventTreasure2Found)) {
        FireWorldEvent(kEventFirstFever);
        return kFever;
    } else if (!IsEventSet(kEventFirstEbolio) && IsEventSet(kEventArkPart3)) {
        FireWorldEvent(kEventFirstEbolio);
        return kEbolio;
    }

    // A disease whose cure is known but not yet researched is not caught again.
    bool waitsForCure = false;
    switch (candidate) {
        case kKopox:
            waitsForCure = IsEventSet(kEventFirstKopox) && !IsEventSet(kEventKopoxCure);
            break;
        case kFever:
            waitsForCure = IsEventSet(kEventFirstFever) && !IsEventSet(kEventFeverCure);
            break;
        case kEbolio:
            waitsForCure = IsEventSet(kEventFirstEbolio) && !IsEventSet(kEventCombinedMedicine);
            break;
        case kTumrot:
            waitsForCure = IsEventSet(kEventFirstTumrot) &&
                           (!IsEventSet(kEventHospitalBuilt) || !IsEventSet(kEventTumrotCure));
            break;
        default:
            return kSneezies;
    }
    if (waitsForCure) return kSneezies;
    FireWorldEvent(FirstCaseEvent(candidate));
    return candidate;
}

void GWorld::InfectCreature(int disease, bool forced) {
    // A number that names no disease (a damaged save's parked outcome) gives none.
    if (disease < kSneezies || disease > kEbolio) return;
    // Before the hospital stands, Tumrot after its first case is only the Sneezies.
    if (!forced && disease == kTumrot && !IsEventSet(kEventHospitalBuilt) &&
        IsEventSet(kEventFirstTumrot))
        disease = kSneezies;
    for (size_t index = 0; index < mCreatures.size(); ++index) {
        GCreature* creature = mCreatures[index].get();
        const GCreatureData* data = creature->GetCreatureData();
        if (creature->IsIll() ||
            (data != nullptr && (data->name == "Zebra" || data->name == "Hyena")))
            continue;
        creature->SetDisease(disease);
        mPlay.parkedA = SaturateToShort(static_cast<int64_t>(index));
        mPlay.parkedCountdown = kParkedPeriod;
        mPlay.parkedB = -1;
        mListener->QueueTutorialEvent(kTutorialSickCreature);
        const int firstCase = FirstCaseEvent(disease);
        if (firstCase != 0) FireWorldEvent(firstCase);
        return;
    }
}
