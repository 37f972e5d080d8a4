// Where a builder goes by itself (the walk to work of worldjob.cpp for build): its preferred
// site, a broken place to repair (at most three builders each), the pile of the item it left for
// a repair, the materials of the ark pairs, the ark, an elephant's well, sticks for the sites
// that take them, and otherwise a place that offers build work, as for every other kind.
#include <memory>

#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/taskkind.h"
#include "simulation/world/world.h"
#include "simulation/world/worldpass.h"

namespace {

// Builders that may repair one broken place together.
constexpr int kRepairCrew = 3;

bool HoldsArkTool(int item) {
    return item == kItemHammer || item == kItemTomahawk;
}

}  // namespace

int GWorld::FirstSideOfPair(const GObject* place) const {
    for (int pair = 0; pair < kPairCount; ++pair)
        if (place != nullptr && mPairs[pair].first == place) return pair;
    return -1;
}

bool GWorld::ChooseBuildWork(GCreature& creature, GVWorldCreature& view) {
    const GCreatureData* data = creature.GetCreatureData();
    if (data == nullptr || data->timeSpent[kTaskBuild] <= 0 ||
        data->timeSpent[kTaskProductItem] <= 0)
        return false;
    const int item = creature.GetItemType();
    const auto walk = [&](GObject* target) { return StartJobWalk(creature, view, target); };

    // The preferred site.
    auto* site = creature.GetOverrideTask() == kTaskBuild
                     ? dynamic_cast<GLocation*>(creature.GetOverrideTarget())
                     : nullptr;
    if (site != nullptr && site->CanUse(data->name, creature.GetLevel())) {
        const int pair = FirstSideOfPair(site);
        if (site->GetResourceQuantity(kResourceBuild) > 0) {
            if (site->HasWorkFor(item)) return walk(site);
            GLocation* place = pair >= 0 && HoldsArkTool(item) ? mPlaces[kTree] : site;
            if (place != nullptr && place == mPlaces[kTree]) return walk(place);
        } else if (pair >= 0) {
            auto* partPlace = dynamic_cast<GLocation*>(GetArkPartPlace(pair));
            creature.AddValidBuildTarget(partPlace);
            if (partPlace != nullptr) return walk(partPlace);
        } else {
            return walk(site);
        }
    }

    // A broken place to repair. A builder asks at nearly every task's end, so the cheap questions
    // come first: most places have no build work, and the crew is counted only where there is
    // work for this builder.
    for (const std::unique_ptr<GLocation>& location : mLocations) {
        if (location->GetResourceQuantity(kResourceBuild) <= 0) continue;
        const GLocationData* block = location->GetLocationData();
        if (block == nullptr || block->fullName.Find(" Broken", 0, 1) == str::npos ||
            !location->CanUse(data->name, creature.GetLevel()))
            continue;
        const bool itemWork = location->HasWorkFor(item);
        if (!itemWork && !location->HasWorkFor(kItemStick)) continue;
        int crew = 0;
        for (const std::unique_ptr<GCreature>& other : mCreatures)
            if (other->GetBeforeTarget(kTaskBuild) == location.get()) ++crew;
        if (crew >= kRepairCrew) continue;
        creature.SetBeforeRepairItem(item);
        if (itemWork) return walk(location.get());
        if (mPlaces[kSticksPile] != nullptr) return walk(mPlaces[kSticksPile]);
        break;
    }

    // The item it held before a repair, fetched back.
    const int before = creature.GetBeforeRepairItem();
    if ((before != kItemStick && before != kItemHammer && before != kItemTomahawk) ||
        before == item) {
        creature.SetBeforeRepairItem(kItemNone);
    } else {
        GLocation* pile = item != kItemStick        ? mPlaces[kSticksPile]
                          : before == kItemTomahawk ? mPlaces[kRockWedgesPile]
                          : before == kItemHammer   ? mPlaces[kRockOblingsPile]
                                                    : nullptr;
        if (pile != nullptr) return walk(pile);
    }

    // The materials of the ark pairs, first for the pair it last worked on.
    GObject* last = creature.GetLastBeforeTarget();
    for (int pair = 0; pair < kPairCount; ++pair) {
        if (last == nullptr || (mPairs[pair].first != last && mPairs[pair].second != last))
            continue;
        GLocation* source = MaterialSourceAtPlace(&creature, pair);
        if (source == nullptr && HoldsArkTool(item))
            source = MaterialSourceForPair(&creature, pair);
        if (source != nullptr) return walk(source);
    }
    for (int pair = 0; pair < kPairCount; ++pair)
        if (GLocation* source = MaterialSourceAtPlace(&creature, pair)) return walk(source);

    // The ark.
    GLocation* ark = mPlaces[kArk];
    if (ark != nullptr && creature.IsValidBuildTarget(ark)) {
        if (item == kItemNail) return walk(ark);
        if (item == kItemHammer) return walk(mPlaces[kMetalPile]);
        if (item == kItemStick) return walk(mPlaces[kRockOblingsPile]);
    }

    // An elephant digs its well.
    if (data->name == "Elephant") {
        GLocation* well = nullptr;
        auto* preferred = creature.GetOverrideTask() == kTaskBuild
                              ? dynamic_cast<GLocation*>(creature.GetOverrideTarget())
                              : nullptr;
        if (preferred != nullptr && BeginsWith(worldpass::FullNameOf(preferred), "Well") &&
            preferred->GetResourceQuantity(kResourceBuild) > 0) {
            well = preferred;
        } else {
            for (const std::unique_ptr<GLocation>& location : mLocations) {
                if (BeginsWith(worldpass::FullNameOf(location.get()), "Well") &&
                    creature.IsValidBuildTarget(location.get()) &&
                    location->GetResourceQuantity(kResourceBuild) > 0 &&
                    location->CanUse(str("Elephant"), creature.GetLevel())) {
                    well = location.get();
                    break;
                }
            }
        }
        if (well != nullptr) {
            GLocation* target = item == kItemShovel       ? well
                                : item == kItemFertilizer ? mPlaces[kFertilizer]
                                : item == kItemStick      ? mPlaces[kRockWedgesPile]
                                                          : mPlaces[kSticksPile];
            if (target != nullptr) return walk(target);
        }
    }

    // Items no site takes: sticks, while a site of its own takes them.
    switch (item) {
        case kItemStick:
        case kItemShovel:
        case kItemHammer:
        case kItemTomahawk:
        case kItemNail:
        case kItemStone:
        case kItemStone2:
        case kItemWood:
            break;
        default:
            return creature.HasValidBuildTargets(kItemStick) && walk(mPlaces[kSticksPile]);
    }

    // Hammers, tomahawks and nails: the materials of a pair.
    if (HoldsArkTool(item) || item == kItemNail) {
        for (int pair = 0; pair < kPairCount; ++pair) {
            if (last == nullptr || (mPairs[pair].first != last && mPairs[pair].second != last))
                continue;
            if (GLocation* source = MaterialSourceForPair(&creature, pair)) return walk(source);
        }
        for (int pair = 0; pair < kPairCount; ++pair)
            if (GLocation* source = MaterialSourceForPair(&creature, pair)) return walk(source);
    }
    return walk(ChooseCommonWork(creature));
}
