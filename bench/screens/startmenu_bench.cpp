// From the process's start to the main menu's first presented frame, with the built game's data
// (umbrava's folder, GAME_PROGRAM): startmenu_probe, a new process each round over a new user
// folder (a first start), timed from the outside in wall time; on the headless backend, or on the
// one UMBRAVA_BACKEND names (sdl, under an X server such as tests/support/xvfbrun.sh's). Beside it:
// the same start from a copy of the game's folder whose precache list is empty, so the difference
// is the start-up loader's precaching; and an empty program linked to the same libraries
// (EMPTY_PROGRAM), what any process with them costs to start and end. Aim: under half a second,
// the first turn's pause of 500 ms aside.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "../support/summary.h"

namespace {

namespace fs = std::filesystem;

// A folder of the benchmark's own below the system's temporary folder, removed at the end.
struct Scratch {
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "umbrava-startmenu-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    std::string path;
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

// The game's folder copied with an empty precache list; its program path, empty on failure.
std::string EmptyPrecacheProgram() {
    static const std::string program = [] {
        const fs::path from = fs::path(GAME_PROGRAM).parent_path() / "assets";
        const fs::path folder = fs::path(TheScratch().path) / "empty-precache";
        std::error_code error;
        fs::create_directories(folder, error);
        fs::copy(from, folder / "assets", fs::copy_options::recursive, error);
        if (error) return std::string();
        std::ofstream(folder / "assets/xml/precache_files.cfg", std::ios::trunc);
        return (folder / "umbrava").string();
    }();
    return program;
}

// The first turn of the platform pauses this long (it tells a portal host that the game has
// loaded, hosted or not).
constexpr double kFirstTurnPause = 0.5;

// One start of the probe, or of the empty program when program is empty; its wall time in
// seconds, or a negative number when it did not reach the menu (or did not end well).
double StartOnce(const std::string& program) {
    const fs::path user = fs::path(TheScratch().path) / "data";
    std::error_code ignored;
    fs::remove_all(user, ignored);
    fs::create_directories(user / "user", ignored);
    fs::create_directories(user / "common", ignored);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (program.empty()) {
            execl(EMPTY_PROGRAM, EMPTY_PROGRAM, static_cast<char*>(nullptr));
        } else {
            execl(PROBE, PROBE, program.c_str(), user.c_str(), static_cast<char*>(nullptr));
        }
        std::_Exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

void StartToMenu(benchmark::State& state, const std::string& program) {
    if (TheScratch().path.empty()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    for (auto _ : state) {
        const double seconds = StartOnce(program);
        if (seconds < 0) {
            state.SkipWithError("the game did not reach its main menu");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_StartToMenu(benchmark::State& state) {
    StartToMenu(state, GAME_PROGRAM);
}
BENCHMARK(BM_StartToMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartToMenu_EmptyPrecache(benchmark::State& state) {
    const std::string program = EmptyPrecacheProgram();
    if (program.empty()) {
        state.SkipWithError("no copy of the game's folder");
        return;
    }
    StartToMenu(state, program);
}
BENCHMARK(BM_StartToMenu_EmptyPrecache)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A process of the empty program, linked to the same libraries.
void BM_EmptyProgram(benchmark::State& state) {
    StartToMenu(state, std::string());
}
BENCHMARK(BM_EmptyProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void PrintSummary(const bench::TSummaryReporter& times) {
    const char* backend = std::getenv("UMBRAVA_BACKEND");
    std::printf("\nstart to main menu, %s backend (ms)\n%-36s %10s %10s\n",
                backend != nullptr && *backend != '\0' ? backend : "headless", "", "best",
                "median");
    const struct {
        const char* what;
        const char* name;
        double less;
    } rows[] = {
        {"start", "BM_StartToMenu", 0.0},
        {"start, the first turn's pause aside", "BM_StartToMenu", kFirstTurnPause},
        {"start, empty precache list", "BM_StartToMenu_EmptyPrecache", 0.0},
        {"empty program, the same libraries", "BM_EmptyProgram", 0.0},
    };
    for (const auto& row : rows) {
        std::printf("%-36s ", row.what);
        bench::PrintTime(times.BestUs(row.name) / 1000.0 - row.less * 1000.0, 10);
        bench::PrintTime(times.MedianUs(row.name) / 1000.0 - row.less * 1000.0, 10);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, PrintSummary);
}
