// Carrying to the ark: a carrier's walk with its material to an ark part place (kind 33), the
// crew that carries a finished ark part to the ark behind a moving view of the part (kind 28),
// and the two look-ups that tell a carrier where to fetch the material an ark pair still needs.
//
// The crew: creatures dropped on an ark part place wait there (kind 26); the one that asks to
// carry completes the crew. The place then leaves the location list for the world's list of
// removed places (freed by Clear), and mover k, a view named after the place's index, walks
// its fixed path to the ark. Each carrier's SpecialMessage names its mover by index; a carrier
// takes hold of the mover when its walk to its carrying point ends (worldarrival.cpp), and the
// mover's arrival puts the part down.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "simulation/itemkind.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"

using worldpass::NameOf;

namespace {

// The mover's path before it reaches the ark: ark part places 1 and 3 go straight there.
const std::vector<TVec2>& MoverPath(int index) {
    // Indexed by pair index. MakeArkMover appends the ark's position to the path it copies from
    // here, so an empty entry means the mover walks straight to the ark.
    static const std::vector<TVec2> kPaths[GWorld::kPairCount] = {
        {TVec2(580.0f, 680.0f), TVec2(1100.0f, 895.0f)},
        {},
        {TVec2(1260.0f, 470.0f), TVec2(800.0f, 750.0f), TVec2(800.0f, 850.0f)},
        {},
    };
    // There is no bounds check here; the only caller, MakeArkMover from StartCarryArkPart, passes
    // an index already found below kPairCount.
    return kPaths[index];
}

GLocation* AsLocation(GObject* object) {
    // Gives null both for a null object and for an object that is not a location, so callers need
    // only one null test.
    return dynamic_cast<GLocation*>(object);
}

// Whether the place has building work the creature may do.
bool AcceptsBuilder(const GCreature& creature, const GLocation& place) {
    const GLocationData* data = place.GetLocationData();
    if (data == nullptr) return false;
    return std::any_of(data->resources.begin(), data->resources.end(),
                       [&](const GResourceRecord& record) {
                           // Only records whose action is building count. CanDoAction then
                           // decides, record by record, whether this creature may do it.
                           return record.action == kActionBuild && creature.CanDoAction(record);
                       });
}

// Whether the place has building work left for the item.
bool HoldsItem(const GObject* place, int item) {
    const auto* location = dynamic_cast<const GLocation*>(place);
    // A null object or one that is not a location holds no work.
    return location != nullptr && location->HasWorkFor(item);
}

}  // namespace

GVWorldObject* GWorld::GetArkMover(int index) const {
    // An out-of-range index gives null instead of reading outside mArkMovers. This includes the -1
    // that MoverIndexOf returns for a malformed message.
    return index >= 0 && index < kPairCount ? mArkMovers[index] : nullptr;
}

// Clears every reference the world keeps to the view: the held visual and any mover slot. After
// this, OnVisualEvent's comparisons and GetArkMover no longer match or return it.
void GWorld::ForgetView(const GVWorldObject* view) {
    if (view == nullptr) return;
    if (mHeldVisual == view) mHeldVisual = nullptr;
    for (GVWorldObject*& mover : mArkMovers)
        if (mover == view) mover = nullptr;
}

bool GWorld::StartBushRepair(int, GObject* subject, GObject*) {
    const GCreature* creature = dynamic_cast<GCreature*>(subject);
    if (creature == nullptr) return false;
    // Takes the first bush in list order that has build quantity left and accepts this creature as
    // a builder. That bush becomes the target of a build task.
    for (const std::unique_ptr<GLocation>& bush : mLocations) {
        if (NameOf(bush.get()) != "Konut Bush" ||
            bush->GetResourceQuantity(kResourceBuild) <= 0)
            continue;
        if (AcceptsBuilder(*creature, *bush))
            return StartWorkOnTarget(kTaskBuild, subject, bush.get());
    }
    return false;
}

bool GWorld::StartCarryToArk(int kind, GObject* subject, GObject* materials) {
    const GCreature* creature = dynamic_cast<GCreature*>(subject);
    if (creature == nullptr || materials == nullptr) return false;
    GLocation* place = nullptr;
    // Pairs hold (materials, place). The place chosen is the first whose materials side is the one
    // given, that still has work for the carried item, and that accepts the creature.
    for (const auto& [first, second] : mPairs) {
        GLocation* candidate = AsLocation(second);
        if (first == materials && candidate != nullptr &&
            candidate->HasWorkFor(creature->GetItemType()) &&
            AcceptsBuilder(*creature, *candidate)) {
            place = candidate;
            break;
        }
    }
    if (place == nullptr) return false;
    GVWorldCreature* view = worldpass::CreatureViewOf(subject);
    ScheduleTask(kind, GScheduleTask::kByTimeWhileSimulating, subject, place, true, false,
                 WalkingTime(view, place));
    // Without a view, the task stays scheduled but nothing walks on screen.
    if (view == nullptr) return true;
    // While the world catches up, views do not walk; the scheduled task alone carries the timing.
    if (!mPlay.simulating) view->GoToObject(place->GetView(), 0.0f, false);
    view->SetItem(kItemWood, false);
    return true;
}

GLocation* GWorld::MaterialSourceForPair(GCreature* carrier, int pair) {
    if (carrier == nullptr || pair < 0 || pair >= kPairCount) return nullptr;
    GLocation* first = AsLocation(mPairs[pair].first);
    if (first == nullptr || !carrier->IsValidBuildTarget(first) ||
        !HoldsItem(mPairs[pair].second, carrier->GetItemType()))
        return nullptr;
    // The first material the materials side still needs picks the pile, in the order stone, wedge
    // stone, stick, wood. For example, a side needing both stone and wood sends the carrier to the
    // rock oblings pile.
    GLocation* source = first->HasWorkFor(kItemStone)    ? mPlaces[kRockOblingsPile]
                        : first->HasWorkFor(kItemStone2) ? mPlaces[kRockWedgesPile]
                        : first->HasWorkFor(kItemStick)  ? mPlaces[kSticksPile]
                        : first->HasWorkFor(kItemWood)   ? mPlaces[kTree]
                                                         : nullptr;
    // The materials side is remembered as the build target only when a source was found.
    if (source != nullptr) carrier->RememberTaskTargets(kTaskBuild, first, nullptr);
    return source;
}

GLocation* GWorld::MaterialSourceAtPlace(GCreature* carrier, int pair) {
    if (carrier == nullptr || pair < 0 || pair >= kPairCount) return nullptr;
    GLocation* first = AsLocation(mPairs[pair].first);
    GLocation* place = AsLocation(mPairs[pair].second);
    if (first == nullptr || place == nullptr || !carrier->IsValidBuildTarget(place) ||
        NameOf(place).Find("Ark Part Place") == str::npos)
        return nullptr;
    const int item = carrier->GetItemType();
    // When the materials side itself takes the carried item, the carrier goes straight there.
    if (first->HasWorkFor(item)) return first;
    // Past this point the materials side has no build work left, and the place still has at least
    // one unit.
    if (first->GetResourceQuantity(kResourceBuild) > 0 ||
        place->GetResourceQuantity(kResourceBuild) < 1)
        return nullptr;
    const GCreatureData* job = carrier->GetCreatureData();
    const GLocationData* records = place->GetLocationData();
    // This matches a build record that names the carrier's kind and requires a level above the
    // carrier's own.
    const bool matches = job != nullptr && records != nullptr &&
                         std::any_of(records->resources.begin(), records->resources.end(),
                                     [&](const GResourceRecord& record) {
                                         return record.type == kResourceBuild &&
                                                record.requiredName == job->name &&
                                                record.requiredLevel > job->level;
                                     });
    if (!matches) {
        // The place has no work of this carrier's kind: it stops going there.
        if (carrier->GetBeforeTarget(kTaskBuild) == place)
            carrier->SetTaskTargets(kTaskBuild, nullptr, carrier->GetAfterTarget(kTaskBuild));
        return nullptr;
    }
    if (place->HasWorkFor(item)) return first;
    // Sticks lead to the wedges pile if the place takes a tomahawk, otherwise to the oblings pile
    // if it takes a hammer. Wood leads to the materials side, and any other item leads to the
    // sticks pile.
    switch (item) {
        case kItemStick:
            return place->HasWorkFor(kItemTomahawk) ? mPlaces[kRockWedgesPile]
                   : place->HasWorkFor(kItemHammer) ? mPlaces[kRockOblingsPile]
                                                    : nullptr;
        case kItemWood:
            return first;
        default:
            return mPlaces[kSticksPile];
    }
}

bool GWorld::StartCarryArkPart(int kind, GObject* subject, GObject* object) {
    auto* place = AsLocation(object);
    if (place == nullptr) return false;
    std::vector<GCreature*> crew;
    // The crew is every creature whose current task waits for the ark on this very place; the
    // asker is not among them.
    for (const std::unique_ptr<GCreature>& creature : mCreatures) {
        const GScheduleTask* task = creature->GetTask();
        if (task != nullptr && task->GetKind() == kTaskWaitForArk &&
            task->GetTaskData() != nullptr && task->GetTaskData()->object == place)
            crew.push_back(creature.get());
    }
    if (crew.empty()) return false;
    GLocation* ark = mPlaces[kArk];
    int index = 0;
    // This finds the pair whose place side is this place. The index equals kPairCount when there
    // is none.
    while (index < kPairCount && mPairs[index].second != place)
        ++index;
    // The crew plus the asker must reach monkeyNeed. For example, with monkeyNeed 4, at least
    // three creatures must be waiting.
    if (ark == nullptr || index == kPairCount ||
        static_cast<int>(crew.size()) < mGlobalData.monkeyNeed - 1)
        return false;

    GVWorldCreature* view = worldpass::CreatureViewOf(subject);
    // One duration serves the asker and every member, so all the carrying tasks end together.
    const int duration = WalkingTime(view, ark);
    ScheduleTask(kind, GScheduleTask::kByTime, subject, ark, true, false, duration);
    // The mover is made before RemovePlace, because MakeArkMover reads the place's view position
    // and RemovePlace drops that view.
    MakeArkMover(index, place, view, ark);
    RemovePlace(place);

    // The index is written in decimal. MoverIndexOf reads back exactly one digit, so this
    // round-trips only for indices 0 to 9.
    const str mover = str::Format("%d", index);
    auto* asker = dynamic_cast<GCreature*>(subject);
    if (asker != nullptr) asker->SetSpecialMessage(mover);
    for (GCreature* member : crew)
        member->SetSpecialMessage(mover);
    for (GCreature* member : crew) {
        // Each member's waiting task is cleared and its scheduled tasks cancelled before the
        // carrying task is scheduled.
        member->SetTask(nullptr);
        mSchedule.CancelTasksOf(member, false, kTaskNone);
        ScheduleTask(kind, GScheduleTask::kByTime, member, ark, true, false, duration);
    }
    if (mPlay.simulating) return true;
    const auto walk = [this, index](GObject* carrier, int point) {
        if (GVWorldCreature* carrierView = worldpass::CreatureViewOf(carrier)) {
            // Point 0 belongs to the asker; crew member n, counting from zero, takes point n + 1.
            const GGridPoint at = mGlobalData.GetArkPartPoint(index, point);
            carrierView->GoTo(TVec2(static_cast<float>(at.x), static_cast<float>(at.y)), 0.0f);
        }
    };
    for (size_t n = 0; n < crew.size(); ++n)
        walk(crew[n], static_cast<int>(n) + 1);
    walk(subject, 0);
    return true;
}

GVWorldCreature* GWorld::RemakeArkMover(int index) {
    if (mViewManager == nullptr) return nullptr;
    // Any old mover for this index is removed first, and the slot stays null until a valid
    // creature view is made.
    if (mArkMovers[index] != nullptr) mViewManager->RemoveVisual(mArkMovers[index]);
    mArkMovers[index] = nullptr;
    GVWorldObject* made =
        mViewManager->CreateVisual(str::Format("ark_part_mover_%d", index + 1), GObject::kCreature);
    // A made visual that is not a creature view is removed again; the slot stays null and the
    // caller gets null.
    if (made == nullptr || !made->IsKindOf(GVViewClass::kCreature)) {
        if (made != nullptr) mViewManager->RemoveVisual(made);
        return nullptr;
    }
    auto* mover = static_cast<GVWorldCreature*>(made);
    mArkMovers[index] = mover;
    // Listening delivers the mover's "stay" to OnVisualEvent, which calls MoverArrived to release
    // the carriers.
    mover->AddListener(this);
    mover->SetTag("ArkMover");
    return mover;
}

void GWorld::MakeArkMover(int index, const GLocation* place, const GVWorldCreature* carrier,
                          const GLocation* ark) {
    GVWorldCreature* mover = RemakeArkMover(index);
    if (mover == nullptr) return;
    if (const GVWorldObject* at = place->GetView()) mover->SetPosition(at->GetPosition());
    // The mover takes the asker's speed, or keeps its own when the asker has no view.
    if (carrier != nullptr) mover->SetSpeed(carrier->GetSpeed());
    std::vector<TVec2> path = MoverPath(index);
    // The path ends at the ark's view, or at the mover's own starting position when the ark has no
    // view.
    path.push_back(ark->GetView() != nullptr ? ark->GetView()->GetPosition()
                                             : mover->GetPosition());
    mover->SetPath(path);
}

void GWorld::RemovePlace(GLocation* place) {
    // Ownership leaves the location list here. A place not found in that list is left entirely
    // alone.
    std::unique_ptr<GObject> taken = TakeFromList(place);
    if (taken == nullptr) return;
    // The place lives on in the removed list until Clear frees it, so ForgetObject and CancelTasks
    // below still receive a live pointer.
    mRemovedPlaces.push_back(std::move(taken));
    ForgetObject(place);
    CancelTasks(place);
    if (mViewManager != nullptr) DropView(place);
}
