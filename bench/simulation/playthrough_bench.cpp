// Six hours of a new game on the game's own data, played headless by each scripted player of the
// playthrough (tests/support/playthrough.h): none and casual, seed 1. One iteration a
// player: a run takes a few seconds, and it is the game's timeline that the counters give, which
// the tuning of the data moves. Counters, in minutes of world time from the start (0 when not
// reached in the six hours): the food bin, the water tank, the hospital, the snow melt, the first
// well, the first and the fourth treasure, the ark full; and at six hours the tribe, the births,
// the deaths and the share of creature time spent idling.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "support/playthrough.h"

namespace {

using testing_support::Playthrough;
using testing_support::PlaythroughOptions;
using testing_support::PlayerPolicy;

constexpr uint32_t kSixHours = 6 * 3600;

struct Milestone {
    const char* counter;
    const char* name;
};

constexpr Milestone kMilestones[] = {
    {"bin_min", "event 1 gleFoodBinBuilt"},      {"tank_min", "event 2 gleWaterTankBuilt"},
    {"hospital_min", "event 3 gleHospitalBuilt"}, {"melt_min", "event 5 gleSnowMelted"},
    {"well_min", "event 8 gleWellBuilt"},         {"treasure1_min", "event 35 gleTreasure1Found"},
    {"treasure4_min", "event 38 gleTreasure4Found"}, {"ark_full_min", "event 30 gleArkFull"},
};

void BM_PlaySixHours(benchmark::State& state) {
    const auto policy = static_cast<PlayerPolicy>(state.range(0));
    state.SetLabel(testing_support::PlayerPolicyName(policy));
    for (auto _ : state) {
        PlaythroughOptions options;
        options.policy = policy;
        Playthrough game(options);
        if (!game.Play(kSixHours)) {
            state.SkipWithError("the world driver's check failed");
            return;
        }
        for (const Milestone& milestone : kMilestones) {
            const int64_t tick = game.MilestoneTick(milestone.name);
            state.counters[milestone.counter] = tick < 0 ? 0.0 : static_cast<double>(tick) / 60.0;
        }
        state.counters["population"] = game.Population();
        state.counters["births"] = game.Births();
        state.counters["deaths"] = game.Deaths();
        state.counters["idle_pct"] = game.IdlePercent();
    }
}
BENCHMARK(BM_PlaySixHours)
    ->Arg(static_cast<int>(PlayerPolicy::kNone))
    ->Arg(static_cast<int>(PlayerPolicy::kCasual))
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
