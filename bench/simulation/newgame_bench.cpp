// A new game of the game's own data on the world driver, as the player's New tribe starts one
// and as every input of the world fuzz targets does: the island of the main file with its places,
// tribe and hyenas, each with its view. BM_NewGame is GWorld::NewGame on a driver of the full
// stand-in sprites, BM_NewGameLean on the lean ones the fuzz targets use (places without a layout
// show no level pictures); BM_DriverRestart is the fuzz targets' whole restart (the world emptied,
// the play fields, generators, clock and preferences put back, and the new game). The counters
// give the allocations a new game makes (operator new calls, allocationcount.cpp) and the objects
// it places.
#include <benchmark/benchmark.h>

#include <memory>

#include "allocationcount.h"
#include "simulation/world/world.h"
#include "support/worlddriver.h"

namespace {

constexpr char kMainFile[] = "xml/logic/main.xml";

std::unique_ptr<testing_support::WorldDriver> MakeDriver(bool lean) {
    testing_support::WorldDriverOptions options;
    options.newGame = false;
    options.leanSprites = lean;
    // As the fuzz targets' driver: the preferences stay in memory.
    options.writePrefs = false;
    return std::make_unique<testing_support::WorldDriver>(options);
}

void Counters(benchmark::State& state, GWorld& world, long allocations) {
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["objects"] = static_cast<double>(
        world.GetCreatures().size() + world.GetLocations().size() + world.GetMonsters().size());
}

void RunNewGame(benchmark::State& state, bool lean) {
    auto driver = MakeDriver(lean);
    GWorld& world = driver->World();
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        if (!world.NewGame(kMainFile)) state.SkipWithError("no new game");
        allocations += AllocationCount() - before;
    }
    Counters(state, world, allocations);
}

void BM_NewGame(benchmark::State& state) {
    RunNewGame(state, false);
}
BENCHMARK(BM_NewGame)->Unit(benchmark::kMillisecond);

void BM_NewGameLean(benchmark::State& state) {
    RunNewGame(state, true);
}
BENCHMARK(BM_NewGameLean)->Unit(benchmark::kMillisecond);

void BM_DriverRestart(benchmark::State& state) {
    auto driver = MakeDriver(true);
    testing_support::WorldDriverOptions options;
    long allocations = 0;
    for (auto _ : state) {
        const long before = AllocationCount();
        driver->Restart(options);
        allocations += AllocationCount() - before;
    }
    Counters(state, driver->World(), allocations);
}
BENCHMARK(BM_DriverRestart)->Unit(benchmark::kMillisecond);

}  // namespace
