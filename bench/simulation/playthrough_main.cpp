// playthrough: new games played headless on the game's own data by a scripted player, faster
// than real time, and their timelines (support/playthrough.h).
//
//   playthrough [--policy none|casual|tutorial] [--seed N] [--minutes M] [--island M] [--check] [--away]
//               [--trace-away] [--away-for H] [--check-ark]
//
// Plays M minutes of world time (360 by default) and prints when each milestone was reached and,
// every 10 minutes, the tribe's size, births, deaths, stores and share of idle creatures. With
// --away, the game at M minutes is also left for an hour, 8 hours, a day and a week (each from
// the same game, played again), and the tribe found on coming back is printed. --island M prints
// every creature and place at minute M; --trace-away prints the tribe every hour of each time
// away; --away-for H leaves for H hours only. --check fails (status 1) when the casual player's
// first hour and a half misses its bounds (MeetsBounds), or, with the tutorial player, when the
// tutorial does not reach its own end in time (MeetsTutorialBounds); the tests of the same names
// run them. --check-ark fails (status 1) when the ark is not full within the M minutes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulation/world/worldnumbers.h"
#include "support/playthrough.h"

namespace {

using testing_support::Playthrough;
using testing_support::PlaythroughOptions;

int Usage() {
    std::fprintf(stderr,
                 "usage: playthrough [--policy none|casual|tutorial] [--seed N] [--minutes M] [--island M] [--check] "
                 "[--away] [--trace-away] [--away-for H] [--check-ark]\n");
    return 2;
}

void Away(const PlaythroughOptions& options, uint32_t played, uint32_t away, const char* label,
          bool trace) {
    Playthrough game(options);
    game.Play(played);
    const int before = game.Population();
    const int birthsBefore = game.Births();
    int causes[Playthrough::kCauseCount];
    for (int cause = 0; cause < Playthrough::kCauseCount; ++cause)
        causes[cause] = game.DeathsOf(cause);
    game.AwayFor(away, trace ? 3600 : 0);
    for (int cause = 0; cause < Playthrough::kCauseCount; ++cause)
        causes[cause] = game.DeathsOf(cause) - causes[cause];
    std::printf("away %-7s: population %d -> %d, births %d, deaths of hunger %d, thirst %d, "
                "disease %d, old age %d, fights %d\n",
                label, before, game.Population(), game.Births() - birthsBefore, causes[1],
                causes[2], causes[3], causes[4], causes[0]);
    for (const std::string& line : game.AwayTrace()) std::printf("%s\n", line.c_str());
}

// Nobody died of hunger or thirst.
bool NoneStarved(const Playthrough& game) {
    bool met = true;
    for (const char* death : {"first death of hunger", "first death of thirst"}) {
        if (game.MilestoneTick(death) >= 0) {
            std::printf("bound missed: %s\n", death);
            met = false;
        }
    }
    return met;
}

// The tutorial player's bounds: the tutorial ends by its own last step, never by Skip, within
// the half hour the game's design gives it, and nobody dies of hunger or thirst meanwhile.
bool MeetsTutorialBounds(const Playthrough& game) {
    constexpr int64_t kLatestEnd = 30 * 60;
    bool met = NoneStarved(game);
    for (const auto& [milestone, tick] : game.Milestones()) {
        if (milestone.rfind("tutorial stalled", 0) == 0) {
            std::printf("bound missed: %s\n", milestone.c_str());
            met = false;
        }
    }
    const int64_t end = game.MilestoneTick("tutorial step 28");
    if (end < 0 || end > kLatestEnd) {
        std::printf("bound missed: tutorial step 28 by %lld s (reached at %lld)\n",
                    static_cast<long long>(kLatestEnd), static_cast<long long>(end));
        met = false;
    }
    return met;
}

// The bounds of the casual player's first hour and a half: the stores built in their order in
// time, the tribe grown, nobody dead of hunger or thirst.
bool MeetsBounds(const Playthrough& game) {
    struct Bound {
        const char* milestone;
        int64_t latest;
    };
    static constexpr Bound kBounds[] = {{"event 1 gleFoodBinBuilt", 25 * 60},
                                        {"event 2 gleWaterTankBuilt", 45 * 60},
                                        {"event 3 gleHospitalBuilt", 90 * 60},
                                        {"population 12", 30 * 60}};
    bool met = true;
    for (const Bound& bound : kBounds) {
        const int64_t tick = game.MilestoneTick(bound.milestone);
        if (tick < 0 || tick > bound.latest) {
            std::printf("bound missed: %s by %lld s (reached at %lld)\n", bound.milestone,
                        static_cast<long long>(bound.latest), static_cast<long long>(tick));
            met = false;
        }
    }
    met = NoneStarved(game) && met;
    if (game.Population() < 12) {
        std::printf("bound missed: population %d, at least 12\n", game.Population());
        met = false;
    }
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    PlaythroughOptions options;
    uint32_t minutes = 360;
    bool away = false;
    bool traceAway = false;
    bool check = false;
    bool checkArk = false;
    uint32_t islandAt = 0;
    uint32_t awayHours = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--policy" && hasValue) {
            if (!testing_support::ParsePlayerPolicy(argv[++i], &options.policy)) return Usage();
        } else if (arg == "--seed" && hasValue) {
            options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--minutes" && hasValue) {
            minutes = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--island" && hasValue) {
            islandAt = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--check-ark") {
            checkArk = true;
        } else if (arg == "--away") {
            away = true;
        } else if (arg == "--away-for" && hasValue) {
            awayHours = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            away = true;
        } else if (arg == "--trace-away") {
            away = true;
            traceAway = true;
        } else {
            return Usage();
        }
    }

    const auto start = std::chrono::steady_clock::now();
    Playthrough game(options);
    bool sound = true;
    if (islandAt > 0 && islandAt < minutes) {
        sound = game.Play(islandAt * 60);
        std::fputs(game.Island().c_str(), stdout);
    }
    sound = sound && game.Play((minutes - std::min(islandAt, minutes)) * 60);
    std::fputs(game.Report().c_str(), stdout);
    if (!sound) std::printf("the world driver's check failed: %s\n", game.Driver().Problem().c_str());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%u minutes of play in %.1f s of wall time\n", minutes, seconds);
    const bool tutorial = options.policy == testing_support::PlayerPolicy::kTutorial;
    if (check && !(tutorial ? MeetsTutorialBounds(game) : MeetsBounds(game))) return 1;
    if (checkArk && !game.World().IsEventSet(kEventArkFull)) {
        std::printf("bound missed: the ark not full within %u minutes\n", minutes);
        return 1;
    }
    constexpr uint32_t kHour = 3600;
    if (away && awayHours > 0) {
        const std::string label = std::to_string(awayHours) + " h";
        Away(options, minutes * 60, awayHours * kHour, label.c_str(), traceAway);
    } else if (away) {
        Away(options, minutes * 60, kHour, "1 hour", traceAway);
        Away(options, minutes * 60, 8 * kHour, "8 hours", traceAway);
        Away(options, minutes * 60, 24 * kHour, "1 day", traceAway);
        Away(options, minutes * 60, 7 * 24 * kHour, "1 week", traceAway);
    }
    return sound ? 0 : 1;
}
