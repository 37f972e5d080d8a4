// The player's drop: the held creature let go over the object under it (the hovered object; none
// over open ground). The creature's own rule (GCreature::ReactToTarget) decides the task; the
// world tells the player why a drop was refused or what was started, keeps that message on the
// line for a while, teaches the creature the kind it was given, and makes the tutorial's steps
// keep to their lesson.
#include <array>
#include <memory>

#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/params/localtext.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"
#include "simulation/world/worldsounds.h"

using worldpass::NameOf;

namespace {

// Tutorial steps that restrict the drop, and the kinds their lessons ask for.
constexpr int kStepBreed = 5;
constexpr int kStepFlakeOut = 8;
constexpr int kStepExplore = 18;
constexpr int kStepDefend = 21;
constexpr int kStepDoctor = 26;
// The tutorial flag that opens the fertilizer shortcut, and the tutorial's events of a pair
// dropped to breed and of a first build.
constexpr int kTutorialFertilizer = 5;
constexpr int kTutorialPairDropped = 6;
constexpr int kTutorialBuild = 11;
// A refused drop's sound, and the ticks a drop message stays.
constexpr int kSoundRefused = 43;
constexpr int kDropMessageTicks = 5;
// The step-10 redirect: below the food bin, then further down.
constexpr float kBelowBin = 250.0f;
constexpr float kBelowStep = 10.0f;
// The treasure events of the first three ark parts.
constexpr int kEventFirstTreasure = 35;
// A part's treasure event is the first treasure event plus its index, so part 2 checks event 37.
constexpr int kTutorialArkParts = 3;

}  // namespace

// Order matters here: the hovered target is read before the creature is let go. After that, the
// food-bin step can stop everything, and the fertilizer shortcut can skip ReactToTarget. Otherwise
// the creature's own rule picks the task, the player is told, the task's weight rises and the
// lesson check may replace it.
void GWorld::DropHeldCreature() {
    GCreature* creature = mHeld;
    if (creature == nullptr) return;
    GObject* target = mHovered;
    TakeCreature(nullptr);
    if (mHeldVisual == creature->GetView()) mHeldVisual = nullptr;
    // Dropping a creature onto itself counts as a drop on open ground.
    if (target == creature) target = nullptr;
    GVWorldObject* view = creature->GetView();
    const int step = mGlobalData.currentTutorialEvent;

    GLocation* bin = mPlaces[kFoodBin];
    // While the food-bin lesson runs, any drop not on the bin puts the creature below the bin and
    // freezes it. It returns before ReactToTarget, so the drop gives no task, message or weight.
    if (step == kStepFoodBin && bin != nullptr && target != bin) {
        // The lesson is the food bin: the creature waits below it.
        if (view != nullptr && bin->GetView() != nullptr) {
            const TVec2 below = bin->GetView()->GetPosition() + TVec2(0.0f, kBelowBin);
            view->SetPosition(SteppedWalkablePoint(below, TVec2(0.0f, kBelowStep)));
        }
        creature->SetTask(nullptr);
        CancelTasks(creature);
        StartTask(kTaskFrozenPause, creature, nullptr);
        return;
    }
    // During the flake-out step, a drop on another creature is handled as a drop on open ground,
    // so ReactToTarget gets null.
    if (step == kStepFlakeOut && target != nullptr && target->GetKind() == GObject::kCreature)
        target = nullptr;
    if (target == nullptr) {
        if (view != nullptr && mViewManager != nullptr &&
            !mViewManager->IsWalkable(view->GetX(), view->GetY())) {
            const TVec2 free = mViewManager->SnapToFreePoint(view->GetX(), view->GetY());
            // The snapped point is used only when both coordinates are positive. A result such as
            // (0, 120) leaves the creature where it was dropped.
            if (free.x > 0.0f && free.y > 0.0f) view->SetPosition(free);
        }
    } else if (DropOnFertilizer(*creature, target)) {
        return;
    }

    const bool accepted = creature->ReactToTarget(target);
    if (!accepted) {
        TellRefusal(*creature, target);
    } else if (const int kind = worldpass::TaskKindOf(creature);
               kind != kTaskNone && kind != kTaskFlakeOut && kind != kTaskBeIll) {
        TellAcceptance(*creature, target, kind);
    }
    // The kind is read again, so any task the creature now has gains weight, even a flake-out or
    // illness, and even after a refused drop. The lesson check may then cancel that task.
    if (const int kind = worldpass::TaskKindOf(creature); kind != kTaskNone) {
        creature->RaiseTaskWeight(kind, mGlobalData.weightAddition);
        KeepToTheLesson(*creature, kind);
    }
    if (GVWorldObject* settled = creature->GetView()) settled->SetPosition(settled->GetPosition());
}

// Every condition must hold, or the drop goes on as usual. When they all hold, the giraffe is
// started walking to the fertilizer place through the job starter.
bool GWorld::DropOnFertilizer(GCreature& creature, GObject* target) {
    GLocation* fertilizer = mPlaces[kFertilizer];
    if (fertilizer == nullptr || target != fertilizer ||
        !mGlobalData.IsTutorialEventSet(kTutorialFertilizer) ||
        NameOf(&creature) != "Giraffe" || creature.GetItemType() != kItemShovel ||
        !BeginsWith(fertilizer->GetFullName(), "Pre Konut Bush") ||
        !fertilizer->CanUse(NameOf(&creature), creature.GetLevel()))
        return false;
    CallStarter(GStarter::kJob, kTaskGoToTarget, &creature, fertilizer);
    return true;
}

// Only the selected creature plays the refusal sound. The message comes from the first case that
// matches. The message line then stays for the current task's duration plus one, e.g. 30 gives 31
// ticks. It stays 5 ticks with no task, or the default task length plus one when the duration is
// not positive.
void GWorld::TellRefusal(GCreature& creature, GObject* target) {
    if (&creature == mSelected)
        WorldSounds().PlayEvent(&creature, 0.0f, 0.0f, kSoundRefused,
                                worldpass::VoiceOf(&creature));
    const str targetName = NameOf(target);
    auto* patient = dynamic_cast<GCreature*>(target);
    if (patient != nullptr && patient->GetDisease() != 0 &&
        mOpenPrescriptions.count(patient->GetDisease()) == 0) {
        GetMessageListener().ShowMessage(FormatParams(
            GetLocalizedText(str("no_cure")), false, mNames.GetDiseaseName(patient->GetDisease())));
    } else if ((targetName == "Konut Bush" || targetName == "Channel") &&
               creature.GetFullName() == "GuruGiraffe") {
        const GLocation* well = nullptr;
        // This finds the first location named Well_3. If there is none, no message is shown for
        // this case.
        for (const std::unique_ptr<GLocation>& location : mLocations) {
            if (NameOf(location.get()) == "Well_3") {
                well = location.get();
                break;
            }
        }
        if (well != nullptr) {
            // The well's positive build quantity wins over the tool check. A stick then gives
            // WrongTool, and anything else gives BareHands.
            const char* label = well->GetResourceQuantity(kResourceBuild) > 0 ? "NeedIrr"
                                : creature.GetItemType() == kItemStick        ? "WrongTool"
                                                                              : "BareHands";
            ShowNamedText(creature, label);
        }
    } else if (target != nullptr && target == mPlaces[kTree] &&
               NameOf(&creature) == "Gorilla") {
        const char* label = "wood_hammer_noneed";
        // The first ark part that still needs wood and whose treasure event is set picks the
        // label, based on the gorilla's level. If no part qualifies, the label stays as no need.
        for (int part = 0; part < kTutorialArkParts; ++part) {
            const auto* place = dynamic_cast<const GLocation*>(GetArkPartPlace(part));
            if (place == nullptr || !NeedsWood(*place) || !IsEventSet(kEventFirstTreasure + part))
                continue;
            label = place->CanUse(str("Gorilla"), creature.GetLevel()) ? "wood_hammer_need"
                                                                       : "wood_hammer_level";
            break;
        }
        ShowNamedText(creature, label);
    } else {
        GetMessageListener().ShowMessage(mMessages.FormatDropFailure(&creature, target));
    }
    const GScheduleTask* task = creature.GetTask();
    if (task == nullptr) {
        mPlay.messageCountdown = kDropMessageTicks;
    } else if (const int duration = creature.GetTaskDuration(task->GetKind()); duration > 0) {
        mPlay.messageCountdown = duration + 1;
    } else {
        mPlay.messageCountdown = mGlobalData.defaultTask + 1;
    }
}

// This is true only while the place still has some build quantity left, and its data lists a build
// resource with positive quantity that needs wood.
bool GWorld::NeedsWood(const GLocation& place) {
    const GLocationData* data = place.GetLocationData();
    if (data == nullptr || place.GetResourceQuantity(kResourceBuild) <= 0) return false;
    for (const GResourceRecord& record : data->resources)
        if (record.type == kResourceBuild && record.quantity > 0 &&
            record.requiredItem == kItemWood)
            return true;
    return false;
}

void GWorld::ShowNamedText(const GCreature& creature, const char* label) {
    str text = GetLocalizedText(str(label));
    // Every $NAME$ in the localized text becomes the creature's nickname.
    text.Replace("$NAME$", creature.GetNickName(), str::kAllOccurrences);
    GetMessageListener().ShowMessage(text);
}

void GWorld::TellAcceptance(GCreature& creature, GObject* target, int kind) {
    // A drop that gives the creature its override kind moves the override to the new target.
    if (kind == creature.GetOverrideTask()) {
        creature.SetOverrideTarget(target);
    } else if (NameOf(&creature) == "Elephant" && kind == kTaskBuild) {
        // An elephant sent to build drops its water override. Its water place becomes the task's
        // object, or null when that object is not a location.
        if (creature.GetOverrideTask() == kTaskGatherWater) creature.SetOverrideTarget(nullptr);
        const GTaskData* data = creature.GetTask()->GetTaskData();
        creature.SetPlace(GCreature::kWaterPlace,
                          dynamic_cast<GLocation*>(data != nullptr ? data->object : nullptr));
    }
    // A zebra's success message does not cover a message that is still counting down, such as a
    // research refusal. The countdown is reset to 5 in every case.
    if (NameOf(&creature) != "Zebra" || mPlay.messageCountdown <= 0)
        GetMessageListener().ShowMessage(mMessages.FormatDropSuccess(&creature, target));
    mPlay.messageCountdown = kDropMessageTicks;
    if (kind == kTaskBreed) GetMessageListener().QueueTutorialEvent(kTutorialPairDropped);
    if (kind == kTaskBuild) GetMessageListener().QueueTutorialEvent(kTutorialBuild);
}

// At each listed tutorial step, only the lesson's kind is kept. Any other task is cancelled, and
// the creature is frozen and put back at the drop return point; only the first matching entry
// acts. At the flake-out step, any other kind is replaced by a flake-out where the creature
// stands.
void GWorld::KeepToTheLesson(GCreature& creature, int kind) {
    struct Lesson {
        int step;
        int kind;
    };
    static constexpr std::array<Lesson, 4> kBackToTheStart = {{{kStepBreed, kTaskBreed},
                                                               {kStepExplore, kTaskExplore},
                                                               {kStepDoctor, kTaskDoctor},
                                                               {kStepDefend, kTaskDefend}}};
    const int step = mGlobalData.currentTutorialEvent;
    for (const Lesson& lesson : kBackToTheStart) {
        if (step != lesson.step || kind == lesson.kind) continue;
        creature.SetTask(nullptr);
        CancelTasks(&creature);
        StartTask(kTaskFrozenPause, &creature, nullptr);
        if (GVWorldObject* view = creature.GetView()) view->SetPosition(mDropReturnPoint);
        return;
    }
    if (step == kStepFlakeOut && kind != kTaskFlakeOut) {
        creature.SetTask(nullptr);
        CancelTasks(&creature);
        StartTask(kTaskFlakeOut, &creature, nullptr);
    }
}
