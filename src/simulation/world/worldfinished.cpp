// A place finished a stage of its building (OnObjectEvent), and a place turned into another
// definition (TransformPlace). Finishing ends the building work on the place, sets the world
// events the place stands for with their history records, opens work elsewhere, turns the place
// into its after-build definition, puts its builders back to work on that or lets every
// creature release it, moves the salt water on by the ark places filled, and ends with the
// derived-event check. A pass that starts tasks walks a copy of the creature list.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/saturate.h"
#include "gv/gvobject.h"
#include "simulation/data/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldlocation.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"
#include "simulation/world/worldsounds.h"

using worldpass::FullNameOf;

namespace {

constexpr int kSoundReleased = 55;
constexpr int kActionFoodStore = 2;
constexpr int kActionMakeItem = 16;

constexpr int kEventWellBuilt = 8;
constexpr int kEventMetalFound = 13;
constexpr int kEventWell3 = 23;
constexpr int kEventIdolsCompletelyBuilt = 39;
constexpr int kEventPreFoodBin = 46;
constexpr int kEventWellsDone = 49;
constexpr int kEventBushesDone = 50;
constexpr int kEventAllIdolsBuilt = 51;

// The water tank's timer after it is built: the snow melts that long after.
constexpr int kSnowMeltDelay = 2700;
constexpr int kSnowMeltEvent = 5;
constexpr int kSaltWaterDelay = 120;
// The treasures to find; the search ends once they all are.
constexpr int kTreasureCount = 4;

// The digit rule of idol names: whether the first occurrence of the digit is the last character.
bool EndsWithDigit(const str& name, char digit) {
    // Only the first occurrence counts: "Idol_1" gives true, but "Idol_11" gives false because its
    // first '1' is not the last character.
    const std::string text = name.c_str();
    const size_t found = text.find(digit);
    return found != std::string::npos && found + 1 == text.size();
}

// The pair index a name's last character gives ("1" is 0); outside 0 to 3 for other names.
int PairIndexOf(const str& name) {
    const std::string text = name.c_str();
    // The character minus '1', so "Ark Part 3" gives 2; an empty name gives -1, and any other last
    // character falls outside 0 to 3, which callers must check.
    return text.empty() ? -1 : text.back() - '1';
}

// " Broken" (or "Broken") after the first character.
bool NamesBroken(const str& name) {
    const std::string text = name.c_str();
    // The search starts at index 1, so "Hospital Broken" matches while a name that begins with
    // "Broken" does not.
    return text.size() > 1 && text.find("Broken", 1) != std::string::npos;
}

}  // namespace

// Does nothing when the object has no view or the view has no sprite; otherwise it switches the
// key on for the sprite through SetStateRecursive.
void GWorld::ShowPlaceState(const GObject* object, GNameMask key) {
    const GVWorldObject* view = object != nullptr ? object->GetView() : nullptr;
    if (GVObject* sprite = view != nullptr ? view->GetSprite() : nullptr)
        sprite->SetStateRecursive(key, true, false);
}

// Only a location view takes a build level; any other view, or none, is left alone.
void GWorld::ShowPlaceLevel(const GObject* object, float level) {
    GVWorldLocation* view =
        object != nullptr ? GLocation::AsLocationView(object->GetView()) : nullptr;
    if (view != nullptr) view->SetBuildLevel(level);
}

// Drops the place from the creature's build targets and its override target, and clears only the
// first build-task target, keeping the second.
void GWorld::ReleasePlace(GCreature* creature, GLocation* place) {
    creature->RemoveValidBuildTarget(place);
    if (creature->GetOverrideTarget() == place) creature->SetOverrideTarget(nullptr);
    const GTaskTargets targets = creature->GetTaskTargets(kTaskBuild);
    if (targets.before == place) creature->SetTaskTargets(kTaskBuild, nullptr, targets.after);
}

// A non-location, or a location without data, skips the finishing and goes straight to the
// derived-event check through FireWorldEvent(0).
void GWorld::OnObjectEvent(GObject* object, GObject* worker) {
    auto* place = dynamic_cast<GLocation*>(object);
    // An "Ark Part" of no pair ends the reaction at once.
    if (place != nullptr && place->GetLocationData() != nullptr && !FinishPlace(place, worker))
        return;
    FireWorldEvent(0);
}

// Returns false only for an "Ark Part" whose name gives no valid pair; that return skips the
// transform, the release and the caller's event check.
bool GWorld::FinishPlace(GLocation* place, GObject* worker) {
    const auto playFinished = [worker] {
        WorldSounds().PlayEvent(worker, 0.0f, 0.0f, kSoundFinished, worldpass::VoiceOf(worker));
    };

    // 1. The stock takes its after-build values; the builders are remembered.
    place->FinishBuilding();
    // The builders are gathered before the build tasks on the place are cancelled below, because
    // afterwards their tasks no longer point here; TransformFinished uses the list to set them to
    // work again.
    std::vector<GCreature*> builders;
    for (const std::unique_ptr<GCreature>& creature : mCreatures) {
        const GScheduleTask* task = creature->GetTask();
        const GTaskData* data = task != nullptr ? task->GetTaskData() : nullptr;
        // Only creatures whose current task is a build task on this very place count as builders.
        if (task == nullptr || task->GetKind() != kTaskBuild || data == nullptr ||
            data->object != place)
            continue;
        creature->RefreshViewMarks();
        builders.push_back(creature.get());
    }
    mSchedule.CancelTasksOf(place, true, kTaskBuild);

    // 2. The events the place stands for.
    const str name = place->GetLocationData()->fullName;
    bool treasureFound = false;
    if (name == "Water Tank") {
        mGlobalData.waterTankCapacity = place->GetMaxQuantity(kResourceWater);
        // The snow-melt timer starts only when the tank event is not yet set, so building the tank
        // again does not restart it; the check must come before FireWorldEvent sets the event.
        if (!IsEventSet(kEventWaterTankBuilt)) {
            mPlay.globalTimer2 = kSnowMeltDelay;
            mPlay.globalEvent2 = kSnowMeltEvent;
        }
        FireWorldEvent(kEventWaterTankBuilt);
        // The water action is given to every other place's water records that have no action yet;
        // this tank itself is skipped.
        SetResourceAction(place, kResourceWater, kActionWaterOff);
        OnArkFull();
    } else if (name == "Food Bin") {
        mGlobalData.foodBinCapacity = place->GetMaxQuantity(kResourceFood);
        place->RefreshStockViews();
        SetEventWithRecord(kEventFoodBinBuilt);
        SetResourceAction(place, kResourceFood, kActionFoodStore);
        OnArkFull();
    } else if (name == "Hospital") {
        FireWorldEvent(kEventHospitalBuilt);
        playFinished();
        OnArkFull();
        // The cure state is shown on the place registered as the hospital, and only once the
        // tumrot cure event is set.
        const GLocation* hospital = GetPlace(kHospital);
        if (hospital != nullptr && IsEventSet(kEventTumrotCure))
            ShowPlaceState(hospital, WorldKeys().cureTumrotOn);
    } else if (BeginsWith(name, "Well")) {
        if (name == "Well_3") mGlobalData.SetEvent(kEventWell3, true);
        // Checks whether any "Well" place still holds build stock. For example, if one well still
        // needs work the result is kEventWellBuilt; when none do, the wells-done event is set and
        // the special shovel is taken away.
        bool workLeft = false;
        for (const std::unique_ptr<GLocation>& location : mLocations) {
            const GLocationData* data = location->GetLocationData();
            if (data != nullptr && BeginsWith(data->fullName, "Well") &&
                location->GetResourceQuantity(kResourceBuild) > 0)
                workLeft = true;
        }
        if (workLeft) {
            SetEventWithRecord(kEventWellBuilt);
        } else {
            SetEventWithRecord(kEventWellsDone);
            TakeSpecialShovel();
        }
        playFinished();
    } else if (BeginsWith(name, "Idol") && EndsWithDigit(name, '1')) {
        SetEventWithRecord(kEventIdolsBuilt);
        playFinished();
    } else if (BeginsWith(name, "Idol") && EndsWithDigit(name, '3')) {
        // Looks at every other idol, leaving out this one. Finishing "Idol_3" while each other
        // idol's name ends in '4' gives the all-idols event; any idol still below that stage gives
        // the completely-built event instead.
        bool allAtFour = true;
        for (const std::unique_ptr<GLocation>& location : mLocations) {
            const str other = FullNameOf(location.get());
            if (location.get() != place && BeginsWith(other, "Idol") && !EndsWithDigit(other, '4'))
                allAtFour = false;
        }
        SetEventWithRecord(allAtFour ? kEventAllIdolsBuilt : kEventIdolsCompletelyBuilt);
    } else if (name == "Konut Bush") {
        FireWorldEvent(kEventIrrigation);
        // This count takes in every place, because a finished "Konut Bush" does not carry the
        // pre-bush name.
        if (CountPlacesNamed("Pre Konut Bush 2", nullptr) == 0)
            SetEventWithRecord(kEventBushesDone);
        playFinished();
    } else if (name == "Pre Konut Bush 2") {
        FireWorldEvent(kEventFertilizer);
        // The finished place still carries its "Pre Konut Bush 2" name until it is transformed in
        // step 3, so it is left out of the count.
        if (CountPlacesNamed("Pre Konut Bush 2", place) == 0 && IsEventSet(kEventIrrigation))
            SetEventWithRecord(kEventBushesDone);
        playFinished();
    } else if (name == "Metal Pile") {
        SetEventWithRecord(kEventMetalFound);
        playFinished();
    } else if (BeginsWith(name, "Ark Part") && !BeginsWith(name, "Ark Part Place")) {
        const int pair = PairIndexOf(name);
        if (pair < 0 || pair >= kPairCount) return false;
        FinishArkPart(pair);
        playFinished();
    } else if (name == "Ark") {
        // While simulating, the finished ark neither ends the game nor records the event.
        if (!mPlay.simulating) {
            mPlay.gameOverPending = true;
            SetEventWithRecord(kEventArkFull);
            playFinished();
        }
    } else if (BeginsWith(name, "Ark Materials")) {
        // The pair index is passed on unchecked; FinishArkMaterials tests its range itself.
        FinishArkMaterials(place, PairIndexOf(name));
    } else if (BeginsWith(name, "Ark Part Place")) {
        // A treasure number in 0 to kPairCount-1 records its own found event. The number then
        // rises saturating, and the state becomes 3 once it reaches kTreasureCount; for example,
        // number 3 records the fourth event, becomes 4 and sets state 3.
        treasureFound = true;
        mPlay.treasureMapParts = 0;
        if (mPlay.treasureNum >= 0 && mPlay.treasureNum < kPairCount)
            SetEventWithRecord(kEventFirstTreasureFound + mPlay.treasureNum);
        mPlay.treasureNum = SaturateToShort(static_cast<int64_t>(mPlay.treasureNum) + 1);
        mPlay.treasureSearchState = mPlay.treasureNum >= kTreasureCount ? 3 : 2;
        StepTreasureMap();
        SetArkMaterials(GetPairedObject(place));
    } else {
        // Each foundation name sets its event at kEventPreFoodBin plus its index, so
        // "Pre_watertank" sets kEventPreFoodBin + 1; these events go without a history record.
        static const char* const kFoundations[] = {"Pre_foodbin", "Pre_watertank", "Pre_hospital"};
        for (int index = 0; index < 3; ++index)
            if (name == str(kFoundations[index]))
                mGlobalData.SetEvent(kEventPreFoodBin + index, true);
    }

    // 3. The after-build definition; its own building work keeps the builders. 4. Else
    // everyone lets the place go.
    if (!TransformFinished(place, builders)) {
        // Reached when the place has no after-build definition or no build work left after it.
        // Every creature lets the place go, and one release sound plays with no source object.
        for (const std::unique_ptr<GCreature>& creature : mCreatures)
            ReleasePlace(creature.get(), place);
        WorldSounds().PlayEvent(nullptr, 0.0f, 0.0f, kSoundReleased, 0);
    }

    // 5. The salt water rises by the ark places filled.
    if (!treasureFound) return true;
    SetArkMaterials(GetPairedObject(place));
    // Counts pairs whose ark place is gone or renamed. For example, two filled pairs start the
    // first rise and four start the second, each after kSaltWaterDelay; any other count leaves the
    // timer alone.
    int filled = 0;
    for (int pair = 0; pair < kPairCount; ++pair) {
        const GObject* arkPlace = GetArkPartPlace(pair);
        if (arkPlace == nullptr || !BeginsWith(FullNameOf(arkPlace), "Ark Part Place")) ++filled;
    }
    if (filled == 2 || filled == 4) {
        mPlay.globalEvent = filled == 2 ? kEventSaltWaterRise1 : kEventSaltWaterRise2;
        mPlay.globalTimer = kSaltWaterDelay;
    }
    return true;
}

// Only records of the type that have no action yet take the new one; actions already set are kept,
// and the excepted place is skipped.
void GWorld::SetResourceAction(const GLocation* except, int type, int action) {
    for (const std::unique_ptr<GLocation>& location : mLocations) {
        GLocationData* data = location->GetLocationData();
        if (location.get() == except || data == nullptr) continue;
        for (GResourceRecord& record : data->resources)
            if (record.type == type && record.action == kActionNone) record.action = action;
    }
}

// With a null exception every place counts.
int GWorld::CountPlacesNamed(const char* fullName, const GLocation* except) const {
    int count = 0;
    for (const std::unique_ptr<GLocation>& location : mLocations)
        if (location.get() != except && FullNameOf(location.get()) == fullName) ++count;
    return count;
}

void GWorld::TakeSpecialShovel() {
    GLocation* bonus = GetPlace(kBonus);
    // Nothing happens while a getting-bonus task is scheduled or when the bonus is not the special
    // shovel.
    if (bonus == nullptr || mSchedule.CountTasksOfKind(kTaskGettingBonus) > 0 ||
        FullNameOf(bonus) != "Bonus Special Shovel")
        return;
    QueueForDeletion(bonus);
    // The slot is cleared right after queueing the bonus, so nothing looks it up while it waits
    // for deletion; the hidden-object step follows.
    mPlaces[kBonus] = nullptr;
    mPlay.hiddenObjectState = 1;
    StepHiddenObject();
}

void GWorld::FinishArkPart(int pair) {
    // The pair's materials leave the world in the leaving order: every creature forgets them
    // (build targets, preferred target, remembered build targets) before their tasks go.
    GObject* materials = mPairs[pair].first;
    if (materials != nullptr) QueueForDeletion(materials);
    if (GObject* arkPlace = mPairs[pair].second) mSchedule.CancelTasksOf(arkPlace, true, 0);
    // Only the materials slot is cleared; the pair keeps its ark place.
    mPairs[pair].first = nullptr;
    SetEventWithRecord(kEventFirstArkPart + pair);
}

void GWorld::FinishArkMaterials(GLocation* place, int pair) {
    auto* arkPlace =
        pair >= 0 && pair < kPairCount ? dynamic_cast<GLocation*>(mPairs[pair].second) : nullptr;
    // The redirect is skipped for an out-of-range pair or a non-location ark place, but the piles
    // below are still raised.
    if (arkPlace != nullptr) {
        for (const std::unique_ptr<GCreature>& creature : mCreatures) {
            const GCreatureData* data = creature->GetCreatureData();
            // Only creatures that could build the materials place, and that the ark place admits
            // at their level, are moved over to it.
            if (!creature->IsValidBuildTarget(place) || data == nullptr ||
                !arkPlace->CanUse(data->name, creature->GetLevel()))
                continue;
            creature->AddValidBuildTarget(arkPlace);
            if (creature->GetOverrideTarget() == place) creature->SetOverrideTarget(arkPlace);
            // The remembered build task is pointed at the ark place, keeping its second target.
            const auto entry = creature->GetTasksMemory().find(kTaskBuild);
            if (entry != creature->GetTasksMemory().end())
                creature->SetTaskTargets(kTaskBuild, arkPlace, entry->second.after);
        }
    }

    // The piles make the next materials: the level the tree's records ask for follows the first
    // pair whose materials still have work left.
    const auto hasWork = [this](int index) {
        const auto* materials = dynamic_cast<const GLocation*>(mPairs[index].first);
        return materials != nullptr && materials->GetResourceQuantity(kResourceBuild) > 0;
    };
    // For example, pair 0 with build work left gives 2; pair 0 done with pair 1 or 2 still
    // unfinished gives 3; none left gives 4.
    const int16_t level = hasWork(0) ? 2 : hasWork(1) || hasWork(2) ? 3 : 4;
    const auto isMaking = [](const GResourceRecord& record, int item) {
        return record.type == kResourceItem && record.action == kActionMakeItem &&
               record.productionItem == item;
    };
    // Only the first matching record of a pile has its required event raised, saturating at the
    // int range.
    const auto raiseFirst = [&isMaking](GLocation* pile, int item) {
        GLocationData* data = pile != nullptr ? pile->GetLocationData() : nullptr;
        if (data == nullptr) return;
        for (GResourceRecord& record : data->resources) {
            if (!isMaking(record, item)) continue;
            record.requiredEvent = SaturateToInt(static_cast<int64_t>(record.requiredEvent) + 1);
            return;
        }
    };
    raiseFirst(GetPlace(kRockOblingsPile), kItemStone);
    raiseFirst(GetPlace(kRockWedgesPile), kItemStone2);
    GLocation* tree = GetPlace(kTree);
    if (GLocationData* data = tree != nullptr ? tree->GetLocationData() : nullptr) {
        // On the tree every wood-making record is raised, and its required level can only go up,
        // never down.
        for (GResourceRecord& record : data->resources) {
            if (!isMaking(record, kItemWood)) continue;
            record.requiredEvent = SaturateToInt(static_cast<int64_t>(record.requiredEvent) + 1);
            record.requiredLevel = std::max(record.requiredLevel, level);
        }
    }
}

// Returns true only when the place took a new definition that still has build work; false makes
// the caller release the place.
bool GWorld::TransformFinished(GLocation* place, const std::vector<GCreature*>& builders) {
    const str next = place->GetLocationData()->afterBuildTransform;
    if (next.Length() == 0) return false;
    Transform(place, next);
    // The transform may have found no definition: the place keeps its own block then.
    const GLocationData* data = place->GetLocationData();
    // A null block here means Transform found no definition, and the caller then releases the
    // place.
    if (data == nullptr) return false;
    if (data->fullName == "Konut Bush 2") {
        ShowPlaceLevel(place, 1.0f);
        // A "Konut Bush 2" starts with its full food stock and its view drawn at build level 1.
        place->SetQuantity(kResourceFood, place->GetMaxQuantity(kResourceFood));
    }
    place->RefreshStockViews();
    // A new definition without build stock needs no builders.
    if (place->GetResourceQuantity(kResourceBuild) <= 0) return false;

    for (GCreature* builder : builders) {
        // Builders that have left the world since they were gathered are skipped.
        if (!IsInWorld(builder) || place->GetLocationData() == nullptr) continue;
        const GCreatureData* who = builder->GetCreatureData();
        const bool admitted = who != nullptr && place->CanUse(who->name, builder->GetLevel());
        bool hasWork = false;
        for (const GResourceRecord& record : place->GetLocationData()->resources) {
            // There is work only if the place admits the builder and holds a build record with
            // quantity that the builder can do.
            if (record.action == kActionBuild && record.quantity > 0 && admitted &&
                builder->CanDoAction(record)) {
                hasWork = true;
                break;
            }
        }
        if (hasWork) {
            // The current task is dropped and the builder's scheduled tasks cancelled before the
            // new build task starts, so two tasks never run at once.
            builder->SetTask(nullptr);
            mSchedule.CancelTasksOf(builder, false, 0);
            StartTask(kTaskBuild, builder, place);
            builder->ShowWork();
        } else if (!admitted) {
            ReleasePlace(builder, place);
        }
    }
    return true;
}

void GWorld::TransformPlace(GLocation* place, const str& fullName) {
    const GLocationData* definition = mNames.FindLocationDefinition(fullName);
    const GLocationData* data = place->GetLocationData();
    if (definition == nullptr || data == nullptr) return;
    // Stocks, old name and view position are read before ReplaceData, which swaps the block they
    // come from.
    const int food = place->GetResourceQuantity(kResourceFood);
    const int water = place->GetResourceQuantity(kResourceWater);
    const str oldName = data->fullName;
    const GVWorldObject* view = place->GetView();
    // The view's coordinates are truncated and saturated into int16; -1 stands where there is no
    // view, and then no view is made again.
    const int16_t x = view != nullptr ? SaturateToShort(TruncateToInt(view->GetX())) : -1;
    const int16_t y = view != nullptr ? SaturateToShort(TruncateToInt(view->GetY())) : -1;

    place->ReplaceData(*definition);
    GLocationData* replaced = place->GetLocationData();
    // Breaking or mending keeps the old food and water stocks and starts the animator at level 1.
    if (NamesBroken(fullName) || NamesBroken(oldName)) {
        place->SetQuantity(kResourceFood, food);
        place->SetQuantity(kResourceWater, water);
        replaced->animatorStartLevel = 1.0f;
        if (!NamesBroken(oldName)) {
            SetEventWithRecord(kEventFirstBroken);
        } else {
            // Mended: the building stands again. Its definition may ask for work of several
            // kinds (the tank's sticks and tomahawk work): none of it is left, or the mended
            // tank or hospital would count as never built and serve nobody.
            for (GResourceRecord& record : replaced->resources)
                if (record.type == kResourceBuild) record.quantity = 0;
            place->RefreshStockViews();
        }
    }
    // The view is rebuilt only when the place had one, at its old position.
    if (view != nullptr) MakeLocationView(place, x, y);

    if (!BeginsWith(fullName, "Hospital")) return;
    const GWorldKeys& keys = WorldKeys();
    // The tumrot cure shows only on a hospital that is built; the other cures show whenever their
    // events are set.
    if (IsEventSet(kEventTumrotCure) && place->IsBuilt()) ShowPlaceState(place, keys.cureTumrotOn);
    if (IsEventSet(kEventKopoxCure)) ShowPlaceState(place, keys.cureKopoxOn);
    if (IsEventSet(kEventFeverCure)) ShowPlaceState(place, keys.cureFeverOn);
    if (IsEventSet(kEventCombinedMedicine)) ShowPlaceState(place, keys.cureEbolioOn);
}
