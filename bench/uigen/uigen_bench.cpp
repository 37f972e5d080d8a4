// The UI generator's run, a fresh process each time as the build starts it: every recipe drawn
// and written with the contact sheet, and its peer, the same run without the sheet, so the
// difference is the sheet's share. Counters: the pictures written and their bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void Generate(benchmark::State& state, bool sheet) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / (sheet ? "bench_uigen.sheet" : "bench_uigen");
    std::string command = std::string(UIGEN) + " --style " + UI_STYLE + " --out " +
                          (out / "assets").string() + UI_RECIPE_ARGUMENTS;
    if (sheet) command += " --contact " + (out / "ui.png").string();
    for (auto _ : state) {
        std::filesystem::remove_all(out);
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("uigen failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    uint64_t pictures = 0, bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(out / "assets")) {
        if (!entry.is_regular_file()) continue;
        ++pictures;
        bytes += entry.file_size();
    }
    state.counters["pictures"] = double(pictures);
    state.counters["file_MB"] = double(bytes) / 1e6;
    std::filesystem::remove_all(out);
}

void BM_Uigen(benchmark::State& state) {
    Generate(state, true);
}
void BM_UigenWithoutSheet(benchmark::State& state) {
    Generate(state, false);
}

BENCHMARK(BM_Uigen)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UigenWithoutSheet)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
