// One frame of the play screen at 800 x 600 on the built game's data (GAME_FOLDER), a tribe of 70
// creatures in view: the play screen (GGameAreaWindow, made from a layout of its own with the
// status panel's windows it looks up) on a new island, grown to 70 creatures around the camera;
// a frame is the view task's run, one world step and the whole window tree drawn through
// TRenderer into the headless device. Its peer draws the bare world scene the play screen holds
// (GVScene::Draw) into the same device, after the same turn of the play run untimed, so that the
// screen layer's share shows. Goals: under 4 ms a frame on one core, and at most 1.5 x the peer.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "../support/summary.h"
#include "foundation/file/assetfolder.h"
#include "foundation/file/fileindex.h"
#include "foundation/prefs/prefs.h"
#include "foundation/prefs/stringtable.h"
#include "foundation/settingsmap.h"
#include "gv/gvscene.h"
#include "platform/draw/renderer.h"
#include "platform/platform.h"
#include "platform/win32platform.h"
#include "port/system/control.h"
#include "port/window/control.h"
#include "screens/gamearea.h"
#include "screens/windowtypes.h"
#include "simulation/creature.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"
#include "ui/modalwindow.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "ui/windowsystem.h"

namespace {

constexpr size_t kTribe = 70;

// The play screen with the windows it looks up, as the fixtures of its tests lay it out.
const char kLayout[] =
    "GGameAreaWindow{ name = 'game_area', x = 0, y = 0, w = 800, h = 600,"
    "  game_area_w = 800, game_area_h = 500,"
    "  hscroll_border = 20, vscroll_border = 21, v2scroll_border = 22,"
    "  hfollow_border = 23, vfollow_border = 24, scroll_coeff = 0.5,"
    "  scroll_max_vel = 12, scroll_accel = 2, scroll_friction = 0.75,"
    "  Window{ name = 'bottompanel', x = 0, y = 500, w = 800, h = 100,"
    "    Text{ name = 'selected_creature_info', x = 10, y = 10, w = 200, h = 20 },"
    "    Text{ name = 'message_info', x = 10, y = 40, w = 200, h = 20 },"
    "    Text{ name = 'population', x = 300, y = 10, w = 40, h = 20 },"
    "    GButtonEx{ name = 'progress', x = 500, y = 10, w = 30, h = 30 },"
    "    GButtonEx{ name = 'map', x = 540, y = 10, w = 30, h = 30 },"
    "    GButtonEx{ name = 'character', x = 580, y = 10, w = 30, h = 30 },"
    "    GButtonEx{ name = 'tribe', x = 620, y = 10, w = 30, h = 30 },"
    "    GButtonEx{ name = 'history', x = 660, y = 10, w = 30, h = 30 },"
    "    GButtonEx{ name = 'hint', x = 700, y = 10, w = 30, h = 30 },"
    "  },"
    "  GImageEx{ name = 'hyena', w = 32, h = 32 },"
    "  GImageEx{ name = 'icon_disease', w = 32, h = 32 },"
    "  GImageEx{ name = 'icon_birth', w = 32, h = 32 },"
    "}()";

// The application on the headless backend with the fake clock, the built game's folder, a
// player's preferences in a folder of the benchmark's own, the world's logic, and the play screen
// in a "game" modal over a new island of 70 creatures; for the program's life.
struct Play {
    Play() {
        port::control::UseFakeClock(true);
        RegisterWindowSystem();
        app = std::make_unique<TPlatform>();
        app->CreateMainWindow();
        port::control::InjectFocus(app->GetPlatform()->GetMainWindow());
        app->SetupScreen(800, 600, false);
        std::string user = (std::filesystem::temp_directory_path() / "umbrava-playframe-XXXXXX");
        if (mkdtemp(user.data()) == nullptr) return;
        userFolder = user;
        const std::filesystem::path folder(GAME_FOLDER);
        if (chdir(folder.parent_path().c_str()) != 0) return;
        ScanAssetFolder("", "assets");
        SetUserDataRoot(userFolder.c_str());
        TSettingsMap::GetInstance().Set("encryptionkey", "PlayFrameKey");
        TSettingsMap::GetInstance().Set("installkey", "PlayFrame");
        prefs = std::make_unique<TPrefs>(true);
        prefs->SetString("name", "Bench", 0, false);
        prefs->SetInt("curuser", 0, -1, true);
        if (!strings.LoadFile("strings.xml")) return;
        SetStringTable(&strings);
        TWindowManager* manager = TWindowManager::Get();
        RegisterGameWindowTypes(*manager);
        GWorld& world = GWorld::Instance();
        world.SetPrefs(prefs.get());
        world.SetScript(manager->GetScript());
        world.LoadLogic("xml/logic/main.xml");
        auto* modal = new TModalWindow;
        modal->SetName("game");
        modal->SetRect(TRect{0, 0, 800, 600});
        manager->PushModal(modal);
        manager->GetScript()->DoLuaString(kLayout);
        screen = TWindow::CastTo<GGameAreaWindow>(modal->FindChild("game_area"));
        if (screen == nullptr) return;
        manager->GetScript()->DoLuaString("PostGameAreaWindowCreated()");
        for (int turn = 0; turn < 100000 && !world.LoadObjectsStep(5); ++turn) {
        }
        if (world.GetCreatures().empty()) return;
        // The tribe grown around the camera with the first creature's kind.
        const GCreatureData* kind = world.GetCreatures().front()->GetCreatureData();
        const GVRect& view = screen->GetScene().GetViewPort().GetRect();
        for (size_t i = 0; world.GetCreatures().size() < kTribe && i < 4 * kTribe; ++i) {
            const auto x = static_cast<int16_t>(view.left + 60 + static_cast<float>(i % 10) * 68);
            const auto y =
                static_cast<int16_t>(view.top + 60 + static_cast<float>(i / 10 % 7) * 56);
            world.AddCreature(kind, x, y);
        }
        ready = world.GetCreatures().size() >= kTribe;
    }
    ~Play() {
        // The preferences write their file as they go, so they go before their folder does.
        GWorld::Instance().SetPrefs(nullptr);
        prefs.reset();
        std::error_code ignored;
        if (!userFolder.empty()) std::filesystem::remove_all(userFolder, ignored);
    }

    std::unique_ptr<TPlatform> app;
    std::string userFolder;
    std::unique_ptr<TPrefs> prefs;
    TStringTable strings;
    GGameAreaWindow* screen = nullptr;
    bool ready = false;
};

Play& ThePlay() {
    static Play play;
    return play;
}

// The play, or null (the benchmark skipped) when it could not be made.
Play* ReadyPlay(benchmark::State& state) {
    Play& play = ThePlay();
    if (play.ready) return &play;
    state.SkipWithError("the play screen with its tribe cannot be made");
    return nullptr;
}

// The whole window tree drawn into the device, as a frame of the window manager draws it.
void DrawTree() {
    TRenderer* renderer = TRenderer::GetInstance();
    if (renderer->BeginDraw(false)) {
        TWindowManager::Get()->DrawModals(0);
        renderer->EndDraw(1);
    }
}

// The frame's turn of the play: the clock moved on by one view-task period, the view task and
// one world step.
void StepPlay(Play& play) {
    port::control::AdvanceTime(GGameAreaWindow::kViewTaskPeriod);
    play.screen->ViewTask();
    play.screen->WorldStep();
}

// Times draw after a turn of the play outside the timing, so that it draws the scene the frame
// draws: animations moved on by the turn's time and the creatures moved by its world step. A
// scene drawn again without either has no object to update and its creatures stand in their
// first frames, which is less work than the frame's own drawing.
template <typename Draw>
void TimeAfterStep(benchmark::State& state, Play& play, Draw draw) {
    for (auto _ : state) {
        state.PauseTiming();
        StepPlay(play);
        state.ResumeTiming();
        draw();
    }
}

void BM_PlayFrame_Screen(benchmark::State& state) {
    Play* play = ReadyPlay(state);
    if (play == nullptr) return;
    for (auto _ : state) {
        StepPlay(*play);
        DrawTree();
    }
    state.counters["creatures"] = static_cast<double>(GWorld::Instance().GetCreatures().size());
}
BENCHMARK(BM_PlayFrame_Screen)->Unit(benchmark::kMicrosecond);

// The window tree's drawing alone, the view task and the world step run untimed: where the
// frame's time goes.
void BM_PlayFrame_TreeOnly(benchmark::State& state) {
    Play* play = ReadyPlay(state);
    if (play == nullptr) return;
    TimeAfterStep(state, *play, DrawTree);
}
BENCHMARK(BM_PlayFrame_TreeOnly)->Unit(benchmark::kMicrosecond);

void BM_PlayFrame_BareScene(benchmark::State& state) {
    Play* play = ReadyPlay(state);
    if (play == nullptr) return;
    TRenderer* renderer = TRenderer::GetInstance();
    TimeAfterStep(state, *play, [&] {
        if (renderer->BeginDraw(false)) {
            play->screen->GetScene().Draw();
            renderer->EndDraw(1);
        }
    });
}
BENCHMARK(BM_PlayFrame_BareScene)->Unit(benchmark::kMicrosecond);

void PrintSummary(const bench::TSummaryReporter& times) {
    std::printf("\n%-20s %12s %12s %8s\n", "play frame", "ours (us)", "peer (us)", "ratio");
    for (const char* kind : {"best", "median"}) {
        const bool best = kind[0] == 'b';
        const double ours =
            best ? times.BestUs("BM_PlayFrame_Screen") : times.MedianUs("BM_PlayFrame_Screen");
        const double theirs = best ? times.BestUs("BM_PlayFrame_BareScene")
                                   : times.MedianUs("BM_PlayFrame_BareScene");
        std::printf("%-20s ", kind);
        bench::PrintTime(ours, 12);
        bench::PrintTime(theirs, 12);
        bench::PrintRatio(ours, theirs, 8);
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithSummary(argc, argv, PrintSummary);
}
