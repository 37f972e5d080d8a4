// The walk to work (task kind 19): a creature given a target goes there; without one, the kind of
// work it pursues (LastTask) chooses the target: a partner to breed with while the stores allow
// another mouth, a patient or the hospital for a doctor, the nearest hyena for a defender, a spot
// to rest or celebrate, a point of interest, the training place, and for every other kind a
// place that offers that work. Building has its own steps (worldbuildjob.cpp).
//
// Every walk is a task of kind 19 that ends when the view arrives, or at its time during
// catch-up; the creature then starts the work itself. Searches for a walkable point are bounded.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldpass.h"

namespace {

// The areas of resting and celebrating; around a creature already inside, a box of 100.
struct JobArea {
    // Box bounds in world units, x0 to x1 across and y0 to y1 down the other axis;
    // RandomWalkablePoint takes them in this same order.
    int x0, x1, y0, y1;
};
// The box a resting creature walks into; StartRestWalk tests it with strict bounds, so a creature
// exactly on an edge counts as outside.
constexpr JobArea kRestArea = {311, 789, 1475, 1664};
constexpr JobArea kCelebrateArea = {800, 1600, 600, 1200};
// Half the side of the small box drawn around a creature already in its area, or around a point of
// interest; a creature at x 500 gets 450 to 550.
constexpr int kAroundHalf = 50;
// Most draws spent looking for a walkable spot near a point of interest; when none of them is
// walkable, the last draw is used anyway.
constexpr int kPointDraws = 1000;
// The "currentskilllevel" preference value that makes ChoosePartner use the easy food and water
// needs.
constexpr int kSkillEasy = 1;

// Null when the object is not a GCreature, so callers can tell creatures from places and monsters.
GCreature* DynamicCreature(GObject* object) {
    return dynamic_cast<GCreature*>(object);
}

}  // namespace

// Halts a creature where it stands: it drops its current task, the schedule cancels what it holds
// for it, and a creature view is set to stay. Used on a doctor's patient and a chosen breeding
// partner, so the one being walked to stops moving.
void GWorld::StopInPlace(GObject* object) {
    object->SetTask(nullptr);
    mSchedule.CancelTasksOf(object, false, kTaskNone);
    if (GVWorldCreature* view = worldpass::CreatureViewOf(object)) view->SetState(WorldKeys().stay);
}

// The component types of the open prescription for a disease, in stored order; empty when that
// disease has none. HasCollectedPrescriptions compares them against what a doctor carries.
std::vector<int> GWorld::CureTypes(int disease) const {
    std::vector<int> types;
    const auto found = mOpenPrescriptions.find(disease);
    if (found == mOpenPrescriptions.end()) return types;
    for (const GPrescription& component : found->second)
        types.push_back(component.type);
    return types;
}

// The first argument is unused. Needs both a creature view and a GCreature, or nothing starts.
// While selection is frozen, the creature flakes out instead. Returns whether a walk or task was
// started.
bool GWorld::StartJobTask(int, GObject* subject, GObject* object) {
    if (mPlay.freezeSelection) return StartTask(kTaskFlakeOut, subject, nullptr);
    GVWorldCreature* view = worldpass::CreatureViewOf(subject);
    GCreature* creature = DynamicCreature(subject);
    if (view == nullptr || creature == nullptr) return false;
    // A given target skips the choice by LastTask.
    if (object != nullptr) return StartJobWalk(*creature, *view, object);
    switch (creature->GetLastTask()) {
        case kTaskNone:
            return false;
        case kTaskBreed:
            return StartJobWalk(*creature, *view, ChoosePartner(*creature));
        case kTaskBuild:
            return ChooseBuildWork(*creature, *view);
        case kTaskDoctor:
            return ChooseDoctorsWork(*creature, *view);
        case kTaskDefend:
            return StartJobWalk(*creature, *view, ChooseMonsterToFight(*creature, *view));
        case kTaskRest:
        case kTaskCelebrate:
            return StartRestWalk(*creature, *view);
        case kTaskSpecialFlakeOut:
            return StartPointOfInterestWalk(*creature, *view);
        // Only a creature that has spent time training goes: a Lion to the dummy, a Zebra to the
        // hospital. Any other gets null, which StartJobWalk refuses.
        case kTaskTraining: {
            const GCreatureData* data = creature->GetCreatureData();
            if (data == nullptr || data->timeSpent[kTaskTraining] == 0) return false;
            GObject* target = data->name == "Lion"    ? mPlaces[kDummy]
                              : data->name == "Zebra" ? mPlaces[kHospital]
                                                           : nullptr;
            return StartJobWalk(*creature, *view, target);
        }
        default:
            return StartJobWalk(*creature, *view, ChooseCommonWork(*creature));
    }
}

// Refuses a target without a view, since the walk and its duration both need one.
bool GWorld::StartJobWalk(GCreature& creature, GVWorldCreature& view, GObject* target) {
    if (target == nullptr || target->GetView() == nullptr) return false;
    const int last = creature.GetLastTask();
    // A doctor walking to a creature stops that creature, so the patient waits where the doctor
    // arrives.
    if (last == kTaskDoctor && DynamicCreature(target) != nullptr) StopInPlace(target);
    GLocation* hospital = mPlaces[kHospital];
    // An unbuilt hospital is a target only for builders.
    if (last != kTaskBuild && target == hospital && !hospital->IsBuilt()) return false;
    if (target == mPlaces[kFoodBin] && last != kTaskBuild && last != kTaskGoForFood &&
        creature.GetItemType() != kItemFood) {
        // Without food to bring, the bin means forage work: choose again as a forager. A bin
        // that offers forage work itself would send it here again: refused instead.
        if (mChoosingForager) return false;
        creature.SetLastTask(kTaskForage);
        // The flag is set only around the nested call. A second landing on the bin then returns
        // false instead of recursing, and it is cleared whether or not a walk started.
        mChoosingForager = true;
        const bool started = StartJobTask(kTaskGoToTarget, &creature, nullptr);
        mChoosingForager = false;
        return started;
    }
    // Doctors take half the walking time; all others take 120 percent, in integer steps: 100 ticks
    // give 50 for a doctor and 120 otherwise.
    int duration = WalkingTime(&view, target);
    duration = last == kTaskDoctor ? duration / 2 : duration * 12 / 10;
    // True for places, false when the target is a creature or a monster; it is passed on to
    // ScheduleTask.
    const bool takesPart =
        target->GetKind() != GObject::kCreature && target->GetKind() != GObject::kMonster;
    ScheduleTask(kTaskGoToTarget, GScheduleTask::kByTimeWhileSimulating, &creature, target, true,
                 takesPart, duration);
    const GCreatureData* data = creature.GetCreatureData();
    // A doctor with a disease to heal moves at run speed.
    if (last == kTaskDoctor && creature.GetDiseaseToHeal() != 0 && data != nullptr)
        view.SetSpeed(data->runSpeed);
    const str targetName = worldpass::FullNameOf(target);
    // For builders the target is remembered under kTaskBuild, except when it is one of these
    // material sources. A build site stays remembered while materials are fetched.
    if (last == kTaskBuild) {
        static const char* const kPiles[] = {"Sticks Pile", "Metal Pile", "Rock Oblings Pile",
                                             "Rock Wedges Pile", "Tree"};
        const bool pile = std::any_of(std::begin(kPiles), std::end(kPiles),
                                      [&](const char* name) { return targetName == str(name); });
        if (!pile) creature.RememberTaskTargets(kTaskBuild, target, nullptr);
    }
    // While simulating, the view is not sent anywhere; only the scheduled duration counts.
    // Otherwise an Elephant bound for a Well passes true as the third argument of GoToObject.
    if (!mPlay.simulating) {
        const bool well =
            data != nullptr && data->name == "Elephant" && BeginsWith(targetName, "Well");
        view.GoToObject(target->GetView(), 0.0f, well);
    }
    return true;
}

// Population counts creatures plus queued breed tasks. At or above maxPopulation, no partner is
// chosen.
GObject* GWorld::ChoosePartner(GCreature& creature) {
    const int64_t count = static_cast<int64_t>(mSchedule.CountTasksOfKind(kTaskBreed)) +
                          static_cast<int64_t>(mCreatures.size());
    if (count >= mGlobalData.maxPopulation) return nullptr;
    const bool easy = mPrefs.GetInt("currentskilllevel", 0) == kSkillEasy;
    const int foodNeed = easy ? mGlobalData.needFoodEasy : mGlobalData.needFood;
    const int waterNeed = easy ? mGlobalData.needWaterEasy : mGlobalData.needWater;
    // Food and water must cover every mouth after the birth, times the breed coefficient: count 9,
    // need 2 and coefficient 1.5 give 10 × 2 × 1.5 = 30, so food below 30 refuses.
    const auto needed = [count](int need, float coefficient) {
        const auto mouths = static_cast<uint32_t>((count + 1) * static_cast<int64_t>(need));
        return static_cast<int64_t>(static_cast<double>(mouths) * coefficient);
    };
    if (GetFoodNum() < needed(foodNeed, mGlobalData.breedFoodCoef) ||
        GetWaterNum() < needed(waterNeed, mGlobalData.breedWaterCoef))
        return nullptr;
    // The first other creature in list order that has breed task data and is flaking out becomes
    // the partner. It is halted like StopInPlace, but in the other order: schedule first, then
    // task.
    for (const std::unique_ptr<GCreature>& other : mCreatures) {
        if (other.get() == &creature || !other->HasTaskData(kTaskBreed) ||
            worldpass::TaskKindOf(other.get()) != kTaskFlakeOut)
            continue;
        mSchedule.CancelTasksOf(other.get(), false, kTaskNone);
        other->SetTask(nullptr);
        if (GVWorldCreature* partner = other->GetCreatureView())
            partner->SetState(WorldKeys().stay);
        return other.get();
    }
    return nullptr;
}

// Only a creature that has spent time doctoring works as one. A doctor without a disease to heal
// adopts the first sick creature whose disease has an open prescription and that no doctor targets
// yet.
bool GWorld::ChooseDoctorsWork(GCreature& doctor, GVWorldCreature& view) {
    const GCreatureData* data = doctor.GetCreatureData();
    if (data == nullptr || data->timeSpent[kTaskDoctor] == 0) return false;
    GLocation* hospital = mPlaces[kHospital];
    if (doctor.GetDiseaseToHeal() == 0) {
        GCreature* patient = nullptr;
        for (const std::unique_ptr<GCreature>& candidate : mCreatures) {
            const int disease = candidate->GetDisease();
            if (disease == 0 || mOpenPrescriptions.count(disease) == 0) continue;
            const bool awaited = std::any_of(mCreatures.begin(), mCreatures.end(), [&](auto& one) {
                return one->GetBeforeTarget(kTaskDoctor) == candidate.get();
            });
            if (!awaited) {
                patient = candidate.get();
                break;
            }
        }
        if (patient != nullptr) {
            doctor.SetDiseaseToHeal(patient->GetDisease());
            doctor.RememberTaskTargets(kTaskDoctor, patient, nullptr);
            // A busy patient is stopped. If the doctor then lacks the cure, it fetches medicine at
            // the hospital first. A patient with no task falls through to the checks below.
            if (patient->GetTask() != nullptr) {
                StopInPlace(patient);
                if (!doctor.HasCollectedPrescriptions(CureTypes(patient->GetDisease())))
                    return StartTask(kTaskGoForMedicine, &doctor, hospital);
            }
        }
    }
    if (doctor.GetDiseaseToHeal() == 0) {
        // With no patient, a doctor not overridden to doctoring does nothing when the draw gives
        // 1. Otherwise it walks to the built hospital.
        if (doctor.GetOverrideTask() != kTaskDoctor && mRandom.NextRange(0, 1) == 1) return false;
        if (hospital == nullptr || !hospital->IsBuilt()) return false;
        return StartJobWalk(doctor, view, hospital);
    }
    const int disease = doctor.GetDiseaseToHeal();
    if (mOpenPrescriptions.count(disease) == 0) return false;
    if (!doctor.HasCollectedPrescriptions(CureTypes(disease)))
        return StartTask(kTaskGoForMedicine, &doctor, nullptr);
    // The walk goes to the remembered patient, or to the hospital when none is remembered. An
    // unbuilt hospital refuses.
    GObject* target = doctor.GetBeforeTarget(kTaskDoctor);
    if (target == nullptr) target = hospital;
    if (target != nullptr && target == hospital && !hospital->IsBuilt()) return false;
    return StartJobWalk(doctor, view, target);
}

GObject* GWorld::ChooseMonsterToFight(GCreature& creature, const GVWorldCreature& view) {
    const GCreatureData* data = creature.GetCreatureData();
    if (mMonsters.empty() || data == nullptr) return nullptr;
    // The fight stops below this share of starting health: start 80 with 25 percent gives 20, so
    // current health 19 returns none. Both health values are read as 16-bit.
    const int stop = static_cast<int16_t>(data->startHealth) * data->healthPercentsToStop / 100;
    if (static_cast<int16_t>(data->currentHealth) < stop) return nullptr;
    const auto fighting = [](const GObject* monster) {
        const int kind = worldpass::TaskKindOf(monster);
        return kind == kTaskRunAway || kind == kTaskDefend;
    };
    // The first monster starts as candidate even if it is fighting. The others are skipped while
    // fighting, and the nearest by ticks wins.
    GMonster* candidate = mMonsters.front().get();
    for (size_t i = 1; i < mMonsters.size(); ++i) {
        GMonster* monster = mMonsters[i].get();
        if (fighting(monster)) continue;
        if (view.TicksToObject(monster->GetView()) < view.TicksToObject(candidate->GetView()))
            candidate = monster;
    }
    // Only outside simulation must the candidate lie within distanceToDefend, compared squared,
    // and not be fighting. During simulation the first monster can be returned while it fights.
    if (!mPlay.simulating) {
        const GVWorldObject* target = candidate->GetView();
        const int64_t reach =
            static_cast<int64_t>(mGlobalData.distanceToDefend) * mGlobalData.distanceToDefend;
        if (target == nullptr ||
            worldpass::DistanceSquared(view, *target) > static_cast<float>(reach))
            return nullptr;
        if (fighting(candidate)) return nullptr;
    }
    creature.RememberTaskTargets(kTaskDefend, candidate, nullptr);
    return candidate;
}

// A creature already inside its area wanders a 100-wide box around itself instead: at (500, 1500)
// in the rest area, it picks x 450 to 550 and y 1450 to 1550. Unlike StartJobWalk, the view moves
// even while simulating.
bool GWorld::StartRestWalk(GCreature& creature, GVWorldCreature& view) {
    const bool celebrating = creature.GetLastTask() == kTaskCelebrate;
    JobArea area = celebrating ? kCelebrateArea : kRestArea;
    const float x = view.GetX();
    const float y = view.GetY();
    if (x > static_cast<float>(area.x0) && x < static_cast<float>(area.x1) &&
        y > static_cast<float>(area.y0) && y < static_cast<float>(area.y1)) {
        area = {TruncateToInt(x - kAroundHalf), TruncateToInt(x + kAroundHalf),
                TruncateToInt(y - kAroundHalf), TruncateToInt(y + kAroundHalf)};
    }
    const TVec2 point = RandomWalkablePoint(area.x0, area.x1, area.y0, area.y1);
    // The walk has no target object, and its time is the view's walking time to the chosen point.
    ScheduleTask(kTaskGoToTarget, GScheduleTask::kByTimeWhileSimulating, &creature, nullptr, false,
                 false, WalkingTimeTo(view, point));
    const GCreatureData* data = creature.GetCreatureData();
    if (celebrating && data != nullptr) view.SetSpeed(data->runSpeed);
    view.GoTo(point, 0.0f);
    return true;
}

// A point of interest is active when its start event is zero or set and its stop event is zero or
// not set. One active point is drawn at random, and the clamp keeps the index inside the list.
bool GWorld::StartPointOfInterestWalk(GCreature& creature, GVWorldCreature& view) {
    const GCreatureData* data = creature.GetCreatureData();
    if (data == nullptr) return false;
    std::vector<const GPointOfInterest*> active;
    for (const GPointOfInterest& point : data->poi) {
        if ((point.startEvent == 0 || IsEventSet(point.startEvent)) &&
            (point.stopEvent == 0 || !IsEventSet(point.stopEvent)))
            active.push_back(&point);
    }
    if (active.empty()) return false;
    const int index = mRandom.NextRange(0, static_cast<int>(active.size()) - 1);
    const GPointOfInterest& chosen =
        *active[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(active.size()) - 1))];
    creature.SetSpecialMessage(chosen.text);
    // The walk lasts the creature's flake-out duration, not the walking time to the point.
    ScheduleTask(kTaskGoToTarget, GScheduleTask::kByTimeWhileSimulating, &creature, nullptr, false,
                 false, creature.GetTaskDuration(kTaskFlakeOut));
    TVec2 point;
    for (int draw = 0; draw < kPointDraws; ++draw) {
        const int px = mRandom.NextRange(chosen.x - kAroundHalf, chosen.x + kAroundHalf);
        point = TVec2(static_cast<float>(px), static_cast<float>(mRandom.NextRange(
                                                  chosen.y - kAroundHalf, chosen.y + kAroundHalf)));
        // Without a view manager, the first draw is taken as walkable.
        if (mViewManager == nullptr || mViewManager->IsWalkable(point.x, point.y)) break;
    }
    view.GoTo(point, 0.0f);
    return true;
}

// View ticks scaled by 30 over walkingSpeedDivisor, truncated: 200 ticks with divisor 60 give 100.
int GWorld::WalkingTimeTo(const GVWorldCreature& view, const TVec2& point) const {
    return TruncateToInt(static_cast<double>(view.TicksTo(point.x, point.y)) * 30.0 /
                         static_cast<double>(mGlobalData.walkingSpeedDivisor));
}

GObject* GWorld::ChooseCommonWork(GCreature& creature) {
    const GCreatureData* data = creature.GetCreatureData();
    if (data == nullptr) return nullptr;
    const int last = creature.GetLastTask();
    const int item = creature.GetItemType();
    std::vector<GLocation*> candidates;
    for (const std::unique_ptr<GLocation>& location : mLocations) {
        const GLocationData* place = location->GetLocationData();
        if (place == nullptr) continue;
        // A place is listed once for each matching resource record. One with two such records is
        // therefore drawn twice as often below.
        for (const GResourceRecord& record : place->resources) {
            if (record.action == last && record.quantity > 0 &&
                location->CanUse(data->name, creature.GetLevel()) &&
                (last != kTaskBuild || creature.IsValidBuildTarget(location.get())) &&
                creature.CanDoAction(record))
                candidates.push_back(location.get());
        }
    }
    GObject* choice = nullptr;
    if (candidates.empty()) {
        // With no candidate, only carriers of stone, the second stone or wood get a target.
        // Builders return here, and others go on to the forage and water checks.
        if (item != kItemStone && item != kItemStone2 && item != kItemWood) return nullptr;
        // The last ark materials place that cannot use what it holds: the material goes there.
        for (int pair = 0; pair < kPairCount; ++pair) {
            auto* materials = dynamic_cast<GLocation*>(GetArkMaterials(pair));
            if (materials != nullptr && !materials->HasWorkFor(item)) choice = materials;
        }
        if (choice == nullptr || last == kTaskBuild) return choice;
    } else {
        const int index = mRandom.NextRange(0, static_cast<int>(candidates.size()) - 1);
        choice = candidates[static_cast<size_t>(
            std::clamp(index, 0, static_cast<int>(candidates.size()) - 1))];
        // The override target replaces the random pick when the last task is the override task and
        // that target is among the candidates.
        GObject* preferred = creature.GetOverrideTarget();
        if (last == creature.GetOverrideTask() && preferred != nullptr &&
            std::find(candidates.begin(), candidates.end(), preferred) != candidates.end())
            choice = preferred;
        if (last == kTaskBuild) return ArkPartMaterialOrIdol(creature, choice, candidates);
    }
    GLocation* bin = mPlaces[kFoodBin];
    GLocation* tank = mPlaces[kWaterTank];
    if (last == kTaskForage) {
        if (data->timeSpent[kTaskForage] == 0) return nullptr;
        if (item == kItemFood) {
            choice = bin;
        } else {
            auto* place = dynamic_cast<GLocation*>(choice);
            if (place != nullptr && !place->IsBuilt() &&
                worldpass::FullNameOf(place) != "Pre Konut Bush 2")
                choice = nullptr;
            for (GLocation* candidate : candidates) {
                if (!candidate->IsBuilt()) continue;
                auto* current = dynamic_cast<GLocation*>(choice);
                if (current == nullptr || candidate->GetResourceQuantity(kResourceFood) >
                                              current->GetResourceQuantity(kResourceFood))
                    choice = candidate;
            }
        }
    } else if (last == kTaskGatherWater) {
        if (data->timeSpent[kTaskGatherWater] == 0) return nullptr;
        if (item == kItemWater) {
            choice = tank;
        } else {
            // Unlike foraging, built state is not checked here: the candidate with the most water
            // wins, and on ties the earlier one stays.
            for (GLocation* candidate : candidates) {
                auto* current = dynamic_cast<GLocation*>(choice);
                if (current == nullptr || candidate->GetResourceQuantity(kResourceWater) >
                                              current->GetResourceQuantity(kResourceWater))
                    choice = candidate;
            }
        }
    }
    // A chosen bin or tank must be built. Foraging and water gathering also refuse whenever their
    // bin or tank is missing or unbuilt, whatever the choice.
    if ((choice == bin || choice == tank) && choice != nullptr &&
        !static_cast<GLocation*>(choice)->IsBuilt())
        return nullptr;
    if (last == kTaskForage && (bin == nullptr || !bin->IsBuilt())) return nullptr;
    if (last == kTaskGatherWater && (tank == nullptr || !tank->IsBuilt())) return nullptr;
    return choice;
}

GObject* GWorld::ArkPartMaterialOrIdol(GCreature& creature, GObject* choice,
                                       const std::vector<GLocation*>& candidates) {
    const str name = worldpass::FullNameOf(choice);
    // For an ark part, its pair's materials place decides the fetch. A tomahawk carrier chops the
    // tree when wood is wanted; otherwise the first needed of sticks, oblong rocks or wedges names
    // the pile. When nothing is needed, the result is null. Materials with no build quantity fall
    // through to the idol check.
    if (BeginsWith(name, "Ark Part") && !BeginsWith(name, "Ark Part Place")) {
        for (int pair = 0; pair < kPairCount; ++pair) {
            if (GetArkPartPlace(pair) != choice) continue;
            auto* materials = dynamic_cast<GLocation*>(GetArkMaterials(pair));
            if (materials == nullptr || materials->GetResourceQuantity(kResourceBuild) <= 0) break;
            if (creature.GetItemType() == kItemTomahawk && materials->HasWorkFor(kItemWood))
                return mPlaces[kTree];
            if (materials->HasWorkFor(kItemStick)) return mPlaces[kSticksPile];
            if (materials->HasWorkFor(kItemStone)) return mPlaces[kRockOblingsPile];
            if (materials->HasWorkFor(kItemStone2)) return mPlaces[kRockWedgesPile];
            return nullptr;
        }
    }
    // True when the name begins with Idol and its first '4' is the last character: "Idol 4"
    // counts, "Idol 42" does not.
    const auto finishedIdol = [](const GObject* place) {
        const str text = worldpass::FullNameOf(place);
        if (!BeginsWith(text, "Idol")) return false;
        const char* chars = text.c_str();
        const char* four = std::strchr(chars, '4');
        return four != nullptr && four[1] == '\0';
    };
    // A finished idol is swapped for the first unfinished candidate. If all candidates are
    // finished, it is kept.
    if (finishedIdol(choice)) {
        for (GLocation* candidate : candidates)
            if (!finishedIdol(candidate)) return candidate;
    }
    return choice;
}
