// The casual player's leaving: before the time away it sets the favourite work that keeps the
// tribe going without it (breeders, keepers of the stores, doctors) and teaches the youngest idle
// creatures to forage and to fetch water. Part of Playthrough (playthrough.h); main thread only.
#include <algorithm>
#include <vector>

#include "support/playthrough.h"
#include "support/playthroughcreatures.h"

#include "simulation/data/creaturedata.h"
#include "simulation/nameprefix.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"

namespace testing_support {

namespace {

using worldpass::NameOf;
using worldpass::TaskKindOf;

// Before leaving, the player pairs this many pairs of Puffs, makes this many Puffs breeders
// besides the newborns, and this many creatures doctors.
constexpr size_t kPairsAway = 3;
constexpr size_t kBreedersAway = 5;
constexpr size_t kDoctorsAway = 3;
// and teaches this many creatures each to forage and to fetch water.
constexpr size_t kTaughtAway = 10;
// and makes this many of the youngest creatures foragers, and this many water carriers: food
// is what the breeders lack when the first generation dies (a birth asks three times the
// tribe's food, and as much water as the tribe), so the stores' keepers forage first.
constexpr size_t kForagersAway = 4;
constexpr size_t kCarriersAway = 2;

// The healthy creatures that pass the test, the youngest first.
std::vector<GCreature*> YoungestFirst(GWorld& world, bool (*fits)(const GCreature&)) {
    std::vector<GCreature*> found;
    for (const auto& creature : world.GetCreatures())
        if (!creature->IsIll() && fits(*creature)) found.push_back(creature.get());
    std::stable_sort(found.begin(), found.end(), [](const GCreature* a, const GCreature* b) {
        return a->GetAge() < b->GetAge();
    });
    return found;
}

// The grown animals of the list first, the Puffs after them, each in the list's order. A Puff
// given work by favourite grows into another animal within hours and breeds no more, and a
// breeder needs another Puff, flaking out, to breed with: the free Puffs are kept for that.
std::vector<GCreature*> GrownFirst(std::vector<GCreature*> creatures) {
    std::stable_partition(creatures.begin(), creatures.end(), [](const GCreature* creature) {
        return NameOf(creature) != str("Puff");
    });
    return creatures;
}

}  // namespace

// Before leaving, the player sets the favourite work that keeps the tribe going without it. Its
// tribe is of one generation, which will die of old age together while it is away, so it pairs
// the youngest Puffs, busy or not (it takes them from their work: the idle ones alone were often
// too few for a pair), and makes the newborns breeders (they will outlive their elders by hours,
// and breed when the deaths of their elders leave food in store), the youngest other Puffs
// besides; the youngest others keep the stores (KeepStores); and the youngest creatures left
// that have doctored doctor, since nobody else treats the sick while the player is away (grown
// animals first for both, GrownFirst: a tribe at the cap has no room for newborns, and its
// breeders then find their partners only among the older Puffs left free). Last it
// teaches the youngest idle creatures to forage and to fetch water (own choice takes up only a
// work done once): the tribe's foragers and carriers are of the same generation, and with none
// left the stores stay empty and nobody is born as it dies out.
void Playthrough::LeaveIsland() {
    GWorld& world = World();
    const uint32_t pairedAt = Now();
    std::vector<GCreature*> puffs = YoungestFirst(world, [](const GCreature& creature) {
        return NameOf(&creature) == str("Puff") && TaskKindOf(&creature) != kTaskBreed;
    });
    size_t pairs = 0;
    for (size_t i = 0; i + 1 < puffs.size() && pairs < kPairsAway; i += 2)
        if (!Reserved(puffs[i]) && !Reserved(puffs[i + 1]) &&
            TryDrop(puffs[i], puffs[i + 1]))
            ++pairs;
    // The player waits for the births (a breeding takes well under two minutes).
    for (int wait = 0; wait < 120 && world.GetSchedule().CountTasksOfKind(kTaskBreed) > 0; ++wait)
        Play(1);
    puffs = YoungestFirst(world, [](const GCreature& creature) {
        return NameOf(&creature) == str("Puff") && creature.GetOverrideTask() != kTaskGatherWater;
    });
    size_t breeders = 0;
    for (GCreature* puff : puffs) {
        if (Reserved(puff)) continue;
        const bool newborn = static_cast<uint32_t>(puff->GetBirthDate()) >= pairedAt;
        if (newborn || breeders < kBreedersAway) {
            SetFavourite(puff, kTaskBreed);
            ++breeders;
        }
    }
    KeepStores();
    // A breeder or a keeper keeps its work.
    const std::vector<GCreature*> doctors =
        GrownFirst(YoungestFirst(world, [](const GCreature& creature) {
            const GCreatureData* data = creature.GetCreatureData();
            return data != nullptr && data->timeSpent[kTaskDoctor] > 0 &&
                   creature.GetOverrideTask() == kTaskNone;
        }));
    for (size_t i = 0; i < doctors.size() && i < kDoctorsAway; ++i)
        if (!Reserved(doctors[i])) SetFavourite(doctors[i], kTaskDoctor);
    TeachWork(kTaskForage);
    TeachWork(kTaskGatherWater);
}

// The stores' keepers: the youngest creatures without favourite work, grown animals first,
// forage and fetch water by favourite work (kForagersAway, kCarriersAway), so that the stores
// still fill while the tribe's first generation dies and its breeders find the food and water a
// birth asks for. The keepers by own choice alone were the same generation's foragers and
// carriers: with them dead the bin or the tank stayed empty through the hours in which a child
// born would live to the player's return. A Giraffe only forages and a Zebra only fetches
// water; the others take the work with fewer keepers (foraging on a tie) until it has its
// count. Each is dropped where the work is done, to start it there (own choice takes up only
// work done once).
void Playthrough::KeepStores() {
    GWorld& world = World();
    size_t foragers = 0;
    size_t carriers = 0;
    std::vector<std::pair<GCreature*, int>> keepers;
    for (GCreature* creature : GrownFirst(YoungestFirst(world, [](const GCreature& creature) {
             return creature.GetOverrideTask() == kTaskNone;
         }))) {
        if (foragers >= kForagersAway && carriers >= kCarriersAway) break;
        if (Reserved(creature) || creature == mBather) continue;
        const bool forages = creature->HasTaskData(kTaskForage) && foragers < kForagersAway;
        const bool carries = creature->HasTaskData(kTaskGatherWater) && carriers < kCarriersAway;
        if (!forages && !carries) continue;
        const int task = forages && (!carries || foragers <= carriers) ? kTaskForage
                                                                       : kTaskGatherWater;
        ++(task == kTaskForage ? foragers : carriers);
        SetFavourite(creature, task);
        keepers.emplace_back(creature, task);
    }
    for (const auto& [creature, task] : keepers)
        for (GLocation* place : WorkPlaces(world, *creature, task))
            if (TryDrop(creature, place)) break;
}

// The youngest idle creatures with no favourite work that have never done the work are dropped
// on the richest place of the work, up to kTaughtAway of them; the player waits (at most five
// minutes) until each has done it once.
void Playthrough::TeachWork(int task) {
    GWorld& world = World();
    const auto untaught = [task](const GCreature* creature) {
        const GCreatureData* data = creature->GetCreatureData();
        return data != nullptr && data->timeSpent[task] == 0;
    };
    std::vector<GCreature*> taught;
    for (GCreature* creature : YoungestFirst(world, [](const GCreature& creature) {
             return Idles(creature) && creature.GetOverrideTask() == kTaskNone;
         })) {
        if (taught.size() >= kTaughtAway) break;
        if (Reserved(creature) || !untaught(creature)) continue;
        for (GLocation* place : WorkPlaces(world, *creature, task)) {
            if (TryDrop(creature, place)) {
                taught.push_back(creature);
                break;
            }
        }
    }
    const auto learning = [&] {
        return std::any_of(taught.begin(), taught.end(), [&](GCreature* creature) {
            return world.IsInWorld(creature) && untaught(creature);
        });
    };
    for (int wait = 0; wait < 300 && learning(); ++wait) Play(1);
}

}  // namespace testing_support
