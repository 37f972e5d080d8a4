#include "support/livingtribe.h"

#include <algorithm>
#include <vector>

#include "foundation/xml/xmlnode.h"
#include "simulation/creature.h"
#include "simulation/itemkind.h"
#include "simulation/location.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"
#include "simulation/world/worldsounds.h"
#include "support/playthroughcreatures.h"

namespace testing_support {

namespace {

// Enough for 70 creatures eating and drinking 2 a cycle for a week, with room to spare.
constexpr int kStoreCapacity = 1000000;

// Counts the ticks (each begins with tutorial event 1) and keeps nothing.
class TickCounter : public GMessageListener {
public:
    void ShowMessage(const str&) override {}
    void QueueTutorialEvent(int id) override {
        if (id == 1) ++ticks;
    }
    void SaveGame() override {}
    void RefreshTribe() override {}
    void GameOver() override {}
    void ShowArkFullScene() override {}
    TVec2 GetPointerWorldPosition() override { return TVec2(); }
    void ShowHoverHint() override {}

    int64_t ticks = 0;
};

void FillStore(GLocation* store, int resource) {
    if (store == nullptr) return;
    if (store->GetMaxQuantity(resource) < kStoreCapacity)
        store->SetCapacity(resource, kStoreCapacity, -1);
    store->SetQuantity(resource, kStoreCapacity);
}

}  // namespace

LivingTribe::LivingTribe(const LivingTribeOptions& options) : mOptions(options) {
    PlaythroughOptions play;
    play.policy = PlayerPolicy::kCasual;
    play.seed = options.seed;
    mGame = std::make_unique<Playthrough>(play);
    mGame->Play(options.playedTicks);
    GWorld& world = World();
    world.GetGlobalData().maxPopulation = static_cast<int16_t>(options.maxPopulation);
    while (static_cast<int>(world.GetCreatures().size()) < options.size &&
           world.CreateCreature("BasicPuff", -1, -1)) {
    }
}

LivingTribe::~LivingTribe() = default;

void LivingTribe::Keep() {
    GWorld& world = World();
    FillStore(world.GetPlace(GWorld::kFoodBin), kResourceFood);
    FillStore(world.GetPlace(GWorld::kWaterTank), kResourceWater);
    std::vector<GCreature*> youngest;
    int breeders = 0;
    int doctors = 0;
    for (const auto& creature : world.GetCreatures()) {
        youngest.push_back(creature.get());
        if (creature->GetOverrideTask() == kTaskBreed) ++breeders;
        if (creature->GetOverrideTask() == kTaskDoctor) ++doctors;
    }
    std::stable_sort(youngest.begin(), youngest.end(), [](const GCreature* a, const GCreature* b) {
        return a->GetAge() < b->GetAge();
    });
    for (GCreature* creature : youngest) {
        if (creature->GetOverrideTask() != kTaskNone || creature->IsIll()) continue;
        if (breeders < mOptions.breeders && worldpass::NameOf(creature) == str("Puff")) {
            SetFavourite(creature, kTaskBreed);
            ++breeders;
        } else if (doctors < mOptions.doctors) {
            SetFavourite(creature, kTaskDoctor);
            ++doctors;
        }
    }
}

AwayCounts LivingTribe::AwayFor(uint32_t ticks) {
    GWorld& world = World();
    WorldDriver& driver = Driver();
    AwayCounts counts;
    counts.populationBefore = static_cast<int>(world.GetCreatures().size());
    const int createdBefore = world.GetGlobalData().tribeMembersCreated;
    const uint64_t completedBefore = world.GetSchedule().GetCompletedCount();
    // The play screen hears no starter calls; a week of them would fill the driver's log.
    TickCounter counter;
    world.SetViews(&driver.Manager(), &counter);
    world.SetStarterListener(nullptr);
    // The game's scheme refuses every sound while the catch-up keeps it off; the driver's
    // recorder would keep a week of calls (millions, some 60 MB) that nobody reads, and its
    // growth would weigh on the catch-up's benchmark as no game's scheme does. The world's own
    // silent scheme hears them instead.
    GWorldSounds& recorder = WorldSounds();
    SetWorldSounds(nullptr);
    WorldSounds().SetEnabled(recorder.IsEnabled());

    Keep();
    world.BeginCatchUp(world.GetPlay().currentTime + ticks);
    const int passes = mOptions.turnPasses > 0 ? mOptions.turnPasses : world.GetPlay().stepCount;
    while (!world.CatchUpStep(passes)) {
        ++counts.turns;
        Keep();
    }

    recorder.SetEnabled(WorldSounds().IsEnabled());
    SetWorldSounds(&recorder);
    world.SetStarterListener(&driver.Starters());
    world.SetViews(&driver.Manager(), &driver.Messages());
    counts.updates = counter.ticks;
    counts.completions = world.GetSchedule().GetCompletedCount() - completedBefore;
    counts.births = world.GetGlobalData().tribeMembersCreated - createdBefore;
    counts.populationAfter = static_cast<int>(world.GetCreatures().size());
    counts.deaths = counts.populationBefore + counts.births - counts.populationAfter;
    return counts;
}

std::string LivingTribe::SavedWorld() {
    TXmlNode node("World");
    World().Save(&node);
    return node.ToString().c_str();
}

}  // namespace testing_support
