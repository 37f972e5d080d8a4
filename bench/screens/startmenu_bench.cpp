// From the process's start to the main menu's first presented frame, on the headless backend with
// the built game's data (umbrava's folder, GAME_PROGRAM): startmenu_probe, a new process each
// round over a new user folder (a first start), timed from the outside in wall time. Its peer is
// the same start from a copy of the game's folder whose precache list is empty, so the difference
// is the start-up loader's precaching. Aim: under half a second.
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

// One start of the probe; its wall time in seconds, or a negative number when it did not reach
// the menu.
double StartOnce(const std::string& program) {
    const fs::path user = fs::path(TheScratch().path) / "data";
    std::error_code ignored;
    fs::remove_all(user, ignored);
    fs::create_directories(user / "user", ignored);
    fs::create_directories(user / "common", ignored);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl(PROBE, PROBE, program.c_str(), user.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? took.count() : -1;
}

void StartToMenu(benchmark::State& state, const std::string& program) {
    if (TheScratch().path.empty() || program.empty()) {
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
    StartToMenu(state, EmptyPrecacheProgram());
}
BENCHMARK(BM_StartToMenu_EmptyPrecache)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void PrintSummary(const bench::TSummaryReporter& times) {
    std::printf("\n%-28s %12s %12s %8s\n", "start to main menu", "ours (ms)", "peer (ms)", "ratio");
    const double ours = times.BestUs("BM_StartToMenu");
    const double theirs = times.BestUs("BM_StartToMenu_EmptyPrecache");
    std::printf("%-28s ", "best");
    bench::PrintTime(ours / 1000.0, 12);
    bench::PrintTime(theirs / 1000.0, 12);
    bench::PrintRatio(ours, theirs, 8);
    std::printf("\n%-28s ", "median");
    bench::PrintTime(times.MedianUs("BM_StartToMenu") / 1000.0, 12);
    bench::PrintTime(times.MedianUs("BM_StartToMenu_EmptyPrecache") / 1000.0, 12);
    bench::PrintRatio(times.MedianUs("BM_StartToMenu"),
                      times.MedianUs("BM_StartToMenu_EmptyPrecache"), 8);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, PrintSummary);
}
