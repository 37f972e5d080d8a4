// The world's catch-up and its tick on the game's own data, on the world driver of the tests
// (tests/support/worlddriver.h: the stand-in sprites, the fake clock, the game's walk grid).
//
// BM_CatchUp: a tribe that has finished the tutorial, raised to 70 creatures through the
// factories and played for an hour, then away for an hour, a day or a week (604,800 ticks):
// the catch-up run to its end as the loading window runs it (CatchUpStep with the world's step
// count). Its peer, BM_CatchUpStepped, runs the same absence one tick per Update, so the
// difference is what the jump from task end to task end gains; the scheduler alone over a week
// (BM_ScheduleCatchUpWeek, schedule_bench.cpp) is the floor the world's rules add to. Counters:
// passes, Update calls, task completions, and the years the tribe ages per day away.
//
// BM_CatchUpLiving: the same absences over a living tribe (support/livingtribe.h: the casual
// game at three hours raised to 70, its stores kept filled, breeders and doctors kept, every need
// on), stepped with the world's step count as the loading window steps it, the keeper between
// turns. Counters as above, and the births, deaths and tribe left. BM_CatchUpLivingGeneral is
// the day and the week without the catch-up's shortcuts (GWorld::SetCatchUpShortcuts), the
// general path they must equal.
//
// BM_WorldTick: one tick of a tribe of 20, 70 or 140 in play (state 3), alone and with the 33
// view refreshes the play screen runs between two ticks; the tribe is brought back to its size
// and made young every 100 ticks (outside the measure). The creatures counter is the mean size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "simulation/world/world.h"
#include "support/livingtribe.h"
#include "support/worlddriver.h"

namespace {

using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;

constexpr uint32_t kHour = 3600;
constexpr uint32_t kDay = 24 * kHour;
constexpr uint32_t kWeek = 7 * kDay;

// Counts the ticks (each begins with tutorial event 1) instead of noting them.
class TickCounter : public testing_support::RecordingMessages {
public:
    void QueueTutorialEvent(int id) override {
        if (id == 1) {
            ++ticks;
        } else {
            RecordingMessages::QueueTutorialEvent(id);
        }
    }

    int64_t ticks = 0;
};

// A finished tutorial's tribe of the size, played for playTicks.
std::unique_ptr<WorldDriver> Tribe(int size, int playTicks) {
    WorldDriverOptions options;
    options.allTutorialFlags = true;
    auto driver = std::make_unique<WorldDriver>(options);
    GWorld& world = driver->World();
    world.GetGlobalData().maxPopulation = static_cast<int16_t>(size);
    while (static_cast<int>(world.GetCreatures().size()) < size &&
           world.CreateCreature("BasicPuff", -1, -1)) {
    }
    for (int tick = 0; tick < playTicks; ++tick) {
        world.Update(world.GetPlay().currentTime + 1);
        if (tick % 10 == 0) driver->RefreshViews();
    }
    return driver;
}

// Every pass but the last runs one Update.
void Report(benchmark::State& state, GWorld& world, int64_t ticks, uint64_t completions) {
    // Ageing's rule: a tick ages a creature by one year's length at the speed of play.
    const double year = world.GetGlobalData().yearLength / world.GetSpeedValue();
    state.counters["passes"] = static_cast<double>(ticks + 1);
    state.counters["updates"] = static_cast<double>(ticks);
    state.counters["completions"] = static_cast<double>(completions);
    state.counters["years_per_day"] = kDay / year;
    state.counters["creatures_left"] = static_cast<double>(world.GetCreatures().size());
}

void CatchUp(benchmark::State& state, bool stepped) {
    const auto span = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<WorldDriver> driver = Tribe(70, static_cast<int>(kHour));
        GWorld& world = driver->World();
        TickCounter counter;
        world.SetViews(&driver->Manager(), &counter);
        const uint64_t completedBefore = world.GetSchedule().GetCompletedCount();
        state.ResumeTiming();

        const uint32_t target = world.GetPlay().currentTime + span;
        world.BeginCatchUp(target);
        if (stepped) {
            while (world.GetPlay().currentTime + 1 < target)
                world.Update(world.GetPlay().currentTime + 1);
            world.CatchUpStep(1);
        } else {
            const int steps = world.GetPlay().stepCount;
            while (!world.CatchUpStep(steps)) {
            }
        }

        state.PauseTiming();
        Report(state, world, counter.ticks,
               world.GetSchedule().GetCompletedCount() - completedBefore);
        world.SetViews(&driver->Manager(), &driver->Messages());
        driver.reset();
        state.ResumeTiming();
    }
}

}  // namespace

static void BM_CatchUp(benchmark::State& state) {
    CatchUp(state, false);
}
BENCHMARK(BM_CatchUp)
    ->Arg(kHour)
    ->Arg(kDay)
    ->Arg(kWeek)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

static void BM_CatchUpStepped(benchmark::State& state) {
    CatchUp(state, true);
}
BENCHMARK(BM_CatchUpStepped)->Arg(kWeek)->Iterations(1)->Unit(benchmark::kMillisecond);

namespace {

void CatchUpLiving(benchmark::State& state, bool shortcuts) {
    const auto span = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto tribe = std::make_unique<testing_support::LivingTribe>();
        tribe->World().SetCatchUpShortcuts(shortcuts);
        state.ResumeTiming();

        const testing_support::AwayCounts counts = tribe->AwayFor(span);

        state.PauseTiming();
        state.counters["turns"] = counts.turns;
        state.counters["updates"] = static_cast<double>(counts.updates);
        state.counters["completions"] = static_cast<double>(counts.completions);
        state.counters["births"] = counts.births;
        state.counters["deaths"] = counts.deaths;
        state.counters["creatures_left"] = counts.populationAfter;
        tribe.reset();
        state.ResumeTiming();
    }
}

}  // namespace

static void BM_CatchUpLiving(benchmark::State& state) {
    CatchUpLiving(state, true);
}
BENCHMARK(BM_CatchUpLiving)
    ->Arg(kHour)
    ->Arg(kDay)
    ->Arg(kWeek)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

static void BM_CatchUpLivingGeneral(benchmark::State& state) {
    CatchUpLiving(state, false);
}
BENCHMARK(BM_CatchUpLivingGeneral)
    ->Arg(kDay)
    ->Arg(kWeek)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The tribe back to its size and young again, so that every measured tick has the same tribe.
void Renew(GWorld& world, int size) {
    while (static_cast<int>(world.GetCreatures().size()) < size &&
           world.CreateCreature("BasicPuff", -1, -1)) {
    }
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures())
        creature->SetAge(1.0f);
}

static void BM_WorldTick(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool refreshes = state.range(1) != 0;
    std::unique_ptr<WorldDriver> driver = Tribe(size, 600);
    GWorld& world = driver->World();
    int64_t ticks = 0;
    int64_t creatures = 0;
    for (auto _ : state) {
        if (++ticks % 100 == 0) {
            state.PauseTiming();
            Renew(world, size);
            state.ResumeTiming();
        }
        world.Update(world.GetPlay().currentTime + 1);
        if (refreshes) driver->RefreshViews();
        creatures += static_cast<int64_t>(world.GetCreatures().size());
    }
    state.counters["creatures"] = static_cast<double>(creatures) / static_cast<double>(ticks);
}
BENCHMARK(BM_WorldTick)
    ->ArgsProduct({{20, 70, 140}, {0, 1}})
    ->ArgNames({"creatures", "refreshes"})
    ->Unit(benchmark::kMicrosecond);
