// Doctoring and research (task kind 5): a doctor given a patient treats it where it stands, once
// the tribe knows the cure and the doctor holds its plants (else it fetches them first); given
// anything else it researches the first disease it may (by rank, a zebra by its level) whose
// plants it has collected, or goes on to its work by itself.
#include <memory>

#include "gv/gvobject.h"
#include "simulation/taskkind.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"

namespace {

constexpr int kEventTumrotResearched = 4;
// Ticks the refusal stays on the message line.
constexpr int kRefusalTicks = 5;
// The doctor stands beside its patient: below it, and in front.
constexpr float kBesideY = 10.0f;
constexpr float kBesideDepth = 4.0f;

}  // namespace

bool GWorld::StartDoctoring(int kind, GObject* subject, GObject* object) {
    auto* doctor = dynamic_cast<GCreature*>(subject);
    if (doctor == nullptr) return false;
    if (auto* patient = dynamic_cast<GCreature*>(object))
        return StartTreating(kind, *doctor, *patient);
    return StartResearch(kind, *doctor);
}

bool GWorld::StartTreating(int kind, GCreature& doctor, GCreature& patient) {
    // The Tumrot cure is found by a doctor who brings its plants.
    const auto tumrot = mPrescriptionDefinitions.find(kTumrot);
    if (patient.GetDisease() == kTumrot && tumrot != mPrescriptionDefinitions.end() &&
        doctor.HasCollectedPrescriptions(tumrot->second)) {
        if (mOpenPrescriptions.count(kTumrot) == 0) {
            std::vector<GPrescription>& cure = mOpenPrescriptions[kTumrot];
            for (int type : tumrot->second)
                cure.push_back(GPrescription{type, false});
        }
        SetEventWithRecord(kEventTumrotResearched);
    }
    const int disease = patient.GetDisease();
    if (disease == 0 || mOpenPrescriptions.count(disease) == 0) return false;
    if (patient.GetTask() != nullptr) StopInPlace(&patient);
    if (!doctor.HasCollectedPrescriptions(CureTypes(disease))) {
        doctor.SetDiseaseToHeal(disease);
        doctor.RememberTaskTargets(kTaskDoctor, &patient, nullptr);
        return StartTask(kTaskGoForMedicine, &doctor, mPlaces[kHospital]);
    }
    ScheduleTask(kind, GScheduleTask::kByTime, &doctor, &patient, true, true,
                 doctor.GetTaskDuration(kind));
    doctor.ShowWork();
    GVWorldObject* view = doctor.GetView();
    const GVWorldObject* beside = patient.GetView();
    const GVObject* besideSprite = beside != nullptr ? beside->GetSprite() : nullptr;
    if (view != nullptr && besideSprite != nullptr) {
        view->SetPositionXYZ(TVec2(beside->GetX(), beside->GetY() + kBesideY),
                             besideSprite->deltaZ + kBesideDepth);
    }
    return true;
}

bool GWorld::StartResearch(int kind, GCreature& doctor) {
    bool alreadyResearched = false;
    GLocation* hospital = mPlaces[kHospital];
    if (hospital != nullptr && hospital->IsBuilt()) {
        const GCreatureData* data = doctor.GetCreatureData();
        const int level = data != nullptr && data->name == "Zebra" ? data->level : 0;
        for (const auto& [disease, plants] : mPrescriptionDefinitions) {
            if (mOpenPrescriptions.count(disease) != 0) {
                if (!plants.empty() && !alreadyResearched)
                    alreadyResearched = doctor.HasCollectedPrescriptions(plants);
                continue;
            }
            const int rank = disease == kTumrot ? disease - 1 : disease;
            if (rank > level + 1 || !doctor.HasCollectedPrescriptions(plants)) continue;
            doctor.SetDiseaseToHeal(disease);
            ScheduleTask(kind, GScheduleTask::kByTime, &doctor, nullptr, false, false,
                         doctor.GetTaskDuration(kind));
            GetMessageListener().ShowMessage(str());
            GetMessageListener().ShowHoverHint();
            return true;
        }
    }
    // Nothing to research: the doctor goes on to its work by itself.
    const int preferred = doctor.GetOverrideTask();
    if (preferred == kTaskDoctor) doctor.SetOverrideTask(kTaskNone);
    doctor.SetLastTask(kTaskDoctor);
    const bool walking = StartTask(kTaskGoToTarget, &doctor, nullptr);
    doctor.SetOverrideTask(preferred);
    if (walking) {
        GetMessageListener().ShowMessage(str());
        GetMessageListener().ShowHoverHint();
        return true;
    }
    if (!doctor.GetPrescriptions().empty()) {
        GetMessageListener().ShowMessage(str(alreadyResearched ? "zebra_fail_already_reseacrhed"
                                                               : "zebra_fail_illegal_components"));
        mPlay.messageCountdown = kRefusalTicks;
    }
    doctor.GetPrescriptions().clear();
    return false;
}
