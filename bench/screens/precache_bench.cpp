// The start-up loader over the built game's precache list ("xml/precache_files.cfg" of the game's
// folder, GAME_FOLDER): the list read, one description loaded per pass of its modal's task
// manager (its timer fires on every pass) until the last, and the modal popped; the logic load at
// the end is left out (a subclass), as it is no part of the slicing. Its peer makes the same
// GetObjectDesc calls, in the same order, in one plain loop. Both start from an empty factory
// cache; the difference is the slicing's cost. Target: at most 1.05 x the peer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "../support/summary.h"
#include "foundation/file/assetfolder.h"
#include "gv/gvfactory.h"
#include "gv/gvscene.h"
#include "platform/platform.h"
#include "platform/win32platform.h"
#include "port/control.h"
#include "port/window/control.h"
#include "screens/loaderwindow.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "ui/windowsystem.h"

namespace {

constexpr char kListFile[] = "xml/precache_files.cfg";

// The loader without the logic load.
class TSlicesOnly : public GLoaderWindow {
public:
    static void* Create() { return static_cast<TWindow*>(new TSlicesOnly); }

protected:
    void LoadGameLogic() override {}
};

// The application on the headless backend with the fake clock, a screen, the built game's folder
// and the loader's window type, for the program's life.
TWindowManager* Manager() {
    static TWindowManager* manager = [] {
        port::control::UseFakeClock(true);
        RegisterWindowSystem();
        auto* app = new TPlatform();
        app->CreateMainWindow();
        port::control::InjectFocus(app->GetPlatform()->GetMainWindow());
        app->SetupScreen(800, 600, false);
        const std::filesystem::path folder(GAME_FOLDER);
        if (chdir(folder.parent_path().c_str()) != 0) std::abort();
        ScanAssetFolder("", "assets");
        TWindowManager* made = TWindowManager::Get();
        made->RegisterWindowType("SlicesOnly", &TSlicesOnly::Create);
        // What the window library's DoWindow does for a window made from a table: made, its
        // children, then PostCreate (the window's PostInit).
        made->GetScript()->DoLuaString(
            "function DoWindow(t) GenericCreate(t) MakeDialog(t) PopWindow() end\n"
            "function MakeDialog(t)\n"
            "  table.foreachi(t, function(i, child) child() end)\n"
            "  if t.typename then PostCreate(t, t.typename) end\n"
            "end\n");
        return made;
    }();
    return manager;
}

GVScene& Scene() {
    static GVScene scene;
    return scene;
}

void Cold() {
    GVFactory& factory = GVFactory::Instance();
    factory.ReleaseAll();
    factory.SetDescriptionPrefix("xml/");
    factory.SetTextureFolder("anim/");
    factory.SetScene(&Scene());
}

void BM_Precache_Loader(benchmark::State& state) {
    TWindowManager* manager = Manager();
    size_t passes = 0;
    size_t names = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Cold();
        auto* modal = new TModalWindow;
        modal->SetName("loader");
        manager->PushModal(modal);
        state.ResumeTiming();

        manager->GetScript()->DoLuaString("SlicesOnly{ name = 'loader_window' }()");
        auto* loader = TWindow::CastTo<GLoaderWindow>(modal->FindChild("loader_window"));
        if (loader == nullptr) {
            state.SkipWithError("no loader");
            return;
        }
        names = loader->GetPrecacheList().size();
        // The timer's first firing is due 5 ms on; every pass after it fires again.
        port::control::AdvanceTime(slicedwork::kTimerInterval);
        passes = 0;
        while (manager->GetTopModal() == modal && passes <= names + 1) {
            modal->UpdateTasks(0);
            ++passes;
        }
        if (manager->GetTopModal() == modal) {
            state.SkipWithError("the loader did not close");
            return;
        }

        state.PauseTiming();
        manager->DeleteQueued();
        state.ResumeTiming();
    }
    state.counters["descriptions"] = static_cast<double>(names);
    state.counters["passes"] = static_cast<double>(passes);
}
BENCHMARK(BM_Precache_Loader)->Unit(benchmark::kMillisecond);

void BM_Precache_PlainLoop(benchmark::State& state) {
    Manager();
    std::vector<str> names;
    if (!GLoaderWindow::ReadPrecacheList(kListFile, names) || names.empty()) {
        state.SkipWithError("no precache list in the game's folder");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Cold();
        state.ResumeTiming();
        GVFactory& factory = GVFactory::Instance();
        for (const str& name : names)
            benchmark::DoNotOptimize(factory.GetObjectDesc(name));
    }
    state.counters["descriptions"] = static_cast<double>(names.size());
}
BENCHMARK(BM_Precache_PlainLoop)->Unit(benchmark::kMillisecond);

void PrintSummary(const bench::TSummaryReporter& times) {
    const double ours = times.BestUs("BM_Precache_Loader");
    const double theirs = times.BestUs("BM_Precache_PlainLoop");
    std::printf("\nThe precache list loaded (ms; the loader's slices to the plain loop)\n");
    std::printf("%9s %9s %9s %9s %6s %6s\n", "loader", "median", "loop", "median", "ratio",
                "median");
    bench::PrintTime(ours / 1000.0, 9);
    bench::PrintTime(times.MedianUs("BM_Precache_Loader") / 1000.0, 9);
    bench::PrintTime(theirs / 1000.0, 9);
    bench::PrintTime(times.MedianUs("BM_Precache_PlainLoop") / 1000.0, 9);
    bench::PrintRatio(ours, theirs, 6);
    bench::PrintRatio(times.MedianUs("BM_Precache_Loader"), times.MedianUs("BM_Precache_PlainLoop"),
                      6);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, PrintSummary);
}
