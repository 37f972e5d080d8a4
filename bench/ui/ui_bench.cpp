// The window manager's two hot paths on 2,000 windows (bench/ui/README.md): a pointer move routed
// to the window under it, and a frame drawn into a render sink that discards. Their peers, in the
// same run on the same rectangles: one flat loop that hit-tests every rectangle, and every
// rectangle filled straight through TRenderer::FillRect. An idle turn with nothing to redraw must
// draw nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../support/besttimes.h"
#include "foundation/file/fileindex.h"
#include "math/vec4.h"
#include "platform/draw/renderer.h"
#include "platform/draw/rendersink.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
#include "platform/texture/texture.h"
#include "platform/win32platform.h"
#include "port/control.h"
#include "port/window/control.h"
#include "script/lua/lua.h"
#include "support/imagewriter.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"
#include "ui/windowsystem.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Dialogs above the screen; the windows are shared among the screen and these.
constexpr int kDialogs = 3;
constexpr int kWindows = 2000;
constexpr TVec4 kColour{0.5f, 0.5f, 0.5f, 1.0f};

// Takes every call and draws nothing; counts the frames.
class TDiscardingSink : public TRenderSink {
public:
    bool BeginFrame(bool) override {
        ++frames;
        return true;
    }
    void EndFrame(uint32_t) override {}
    bool Begin2d() override { return true; }
    void End2d() override {}
    bool NeedsSquareTextures() override { return false; }
    void SetTexture(const std::shared_ptr<TTexture>&) override {}
    void SetBlendMode(int32_t) override {}
    void DrawVertices(int, const TVertexBatch&) override {}
    void EnterWindow(const TRect&, const TRect&, bool) override {}
    void LeaveWindow(bool, const TRect*) override {}
    void FillRect(const TRect& rect, const TVec4&, const std::shared_ptr<TTexture>&) override {
        benchmark::DoNotOptimize(rect.left + rect.bottom);
    }
    int64_t frames = 0;
};

// A panel that fills its rectangle, as a widget draws its background.
class TPanel : public TWindow {
public:
    void Draw() override { TRenderer::GetInstance()->FillRect(GetClientRect(), kColour, nullptr); }
};

TDiscardingSink& Sink() {
    static TDiscardingSink* sink = [] {
        port::control::UseFakeClock(true);
        RegisterWindowSystem();
        auto* app = new TPlatform();
        app->CreateMainWindow();
        port::control::InjectFocus(app->GetPlatform()->GetMainWindow());
        app->SetupScreen(kWidth, kHeight, false);
        auto* discarding = new TDiscardingSink;
        TRenderer::GetInstance()->SetSink(discarding);
        return discarding;
    }();
    return *sink;
}

const char* ShapeName(int shape) {
    return shape == 0 ? "nested" : shape == 1 ? "wide" : "deep";
}

TPanel* AddPanel(TWindow* parent, TRect rect, std::vector<TRect>* drawn) {
    auto* panel = new TPanel;
    panel->SetRect(rect);
    parent->AddChild(panel, false);
    drawn->push_back(panel->GetScreenRect());
    return panel;
}

// The windows of one dialog (kWindows / (kDialogs + 1) of them), in a shape: "nested" a grid of
// panels holding rows of cells, as dialogs are built; "wide" every window a child of the dialog;
// "deep" columns of windows each inside the one before. Each dialog's windows are shifted a
// little, so that the dialogs overlap but do not coincide. The screen rectangles are appended in
// drawing order.
void BuildDialog(TWindow* dialog, int shape, int shift, std::vector<TRect>* drawn) {
    const int count = kWindows / (kDialogs + 1);
    if (shape == 0) {
        // 20 panels of 4 rows of 5 cells: 25 windows each.
        for (int p = 0; p < 20; ++p) {
            int x = shift + (p % 5) * 150, y = shift + (p / 5) * 140;
            TPanel* panel = AddPanel(dialog, {x, y, x + 140, y + 130}, drawn);
            for (int r = 0; r < 4; ++r) {
                TPanel* row = AddPanel(panel, {5, 5 + r * 30, 135, 30 + r * 30}, drawn);
                for (int c = 0; c < 5; ++c)
                    AddPanel(row, {5 + c * 25, 2, 25 + c * 25, 22}, drawn);
            }
        }
    } else if (shape == 1) {
        for (int i = 0; i < count; ++i) {
            int x = shift + (i % 25) * 30, y = shift + (i / 25) * 28;
            AddPanel(dialog, {x, y, x + 28, y + 26}, drawn);
        }
    } else {
        // 20 columns, each 25 windows deep, each a little inside the one before.
        for (int column = 0; column < 20; ++column) {
            TWindow* parent = dialog;
            for (int depth = 0; depth < 25; ++depth) {
                int x = depth == 0 ? shift + (column % 5) * 150 : 2;
                int y = depth == 0 ? shift + (column / 5) * 140 : 2;
                parent = AddPanel(parent, {x, y, x + 140 - 4 * depth, y + 130 - 4 * depth}, drawn);
            }
        }
    }
}

struct Scene {
    // Every window's screen rectangle, in drawing order.
    std::vector<TRect> rects;
    std::vector<TPlatformEvent> moves;
};

// The manager's screen alone: what the last benchmark built taken down.
TWindowManager* EmptyScreen() {
    Sink();
    TWindowManager* manager = TWindowManager::Get();
    while (manager->GetModals().size() > 1)
        manager->PopModal();
    manager->GetScreen()->DeleteChildren();
    manager->DeleteQueued();
    return manager;
}

// Builds the shape on the manager's screen (taking down what the last one built).
Scene BuildScene(int shape) {
    TWindowManager* manager = EmptyScreen();
    TScreen* screen = manager->GetScreen();

    Scene scene;
    BuildDialog(screen, shape, 0, &scene.rects);
    for (int i = 1; i <= kDialogs; ++i) {
        auto* dialog = new TModalWindow;
        manager->PushModal(dialog);
        BuildDialog(dialog, shape, 7 * i, &scene.rects);
    }
    // Points spread over the screen, on windows and between them.
    for (int i = 0; i < 16; ++i) {
        TPlatformEvent move;
        move.type = kEventMouseMove;
        move.x = 13 + (i * 97) % (kWidth - 20);
        move.y = 17 + (i * 61) % (kHeight - 20);
        scene.moves.push_back(move);
    }
    return scene;
}

// A frame is due: the frame interval has passed and something changed.
void MakeFrameDue(TWindowManager* manager) {
    port::control::AdvanceTime(TWindowManager::kFrameInterval);
    manager->MarkDirty();
}

void BM_Frame_Floor(benchmark::State& state) {
    Scene scene = BuildScene(static_cast<int>(state.range(0)));
    TRenderer* renderer = TRenderer::GetInstance();
    for (auto _ : state) {
        renderer->BeginDraw(false);
        for (const TRect& rect : scene.rects)
            renderer->FillRect(rect, kColour, nullptr);
        renderer->EndDraw(1);
    }
    state.SetLabel(ShapeName(static_cast<int>(state.range(0))));
    state.counters["windows"] = static_cast<double>(scene.rects.size());
}

void BM_Frame_Manager(benchmark::State& state) {
    Scene scene = BuildScene(static_cast<int>(state.range(0)));
    TWindowManager* manager = TWindowManager::Get();
    TDiscardingSink& sink = Sink();
    int64_t before = sink.frames;
    // Making the frame due (a step of the fake clock and a flag) is timed with it: pausing the
    // timer around it reads the process's CPU time twice, through the kernel, and on a machine
    // whose kernel entries empty the TLB the frame after it pays for that, which the floor, never
    // paused, does not.
    for (auto _ : state) {
        MakeFrameDue(manager);
        manager->Update();
    }
    state.SetLabel(ShapeName(static_cast<int>(state.range(0))));
    state.counters["frames"] = benchmark::Counter(static_cast<double>(sink.frames - before),
                                                  benchmark::Counter::kAvgIterations);
}

// The topmost of the rectangles under the point: all of them tested, the last hit kept.
void BM_Move_Floor(benchmark::State& state) {
    Scene scene = BuildScene(static_cast<int>(state.range(0)));
    size_t next = 0;
    for (auto _ : state) {
        const TPlatformEvent& move = scene.moves[next++ % scene.moves.size()];
        const TPoint point{move.x, move.y};
        size_t hit = scene.rects.size();
        for (size_t i = 0; i < scene.rects.size(); ++i) {
            if (scene.rects[i].Contains(point)) hit = i;
        }
        benchmark::DoNotOptimize(hit);
    }
    state.SetLabel(ShapeName(static_cast<int>(state.range(0))));
}

void BM_Move_Manager(benchmark::State& state) {
    Scene scene = BuildScene(static_cast<int>(state.range(0)));
    TWindowManager* manager = TWindowManager::Get();
    size_t next = 0;
    for (auto _ : state) {
        manager->HandleEvent(scene.moves[next++ % scene.moves.size()]);
        benchmark::DoNotOptimize(manager->GetWindowUnderPointer());
    }
    state.SetLabel(ShapeName(static_cast<int>(state.range(0))));
}

// An idle turn with nothing to redraw: the top dialog's tasks and the posted messages, no frame.
// (The cursor worker may ask for a rare redraw of its own.)
void BM_IdleClean(benchmark::State& state) {
    Scene scene = BuildScene(static_cast<int>(state.range(0)));
    TWindowManager* manager = TWindowManager::Get();
    TDiscardingSink& sink = Sink();
    MakeFrameDue(manager);
    manager->Update();
    TPlatformEvent idle;
    idle.type = kEventIdle;
    int64_t before = sink.frames;
    for (auto _ : state) {
        state.PauseTiming();
        port::control::AdvanceTime(TWindowManager::kFrameInterval);
        state.ResumeTiming();
        manager->HandleEvent(idle);
    }
    state.SetLabel(ShapeName(static_cast<int>(state.range(0))));
    state.counters["frames"] = benchmark::Counter(static_cast<double>(sink.frames - before),
                                                  benchmark::Counter::kAvgIterations);
}

// ---- A dialog of 50 windows opened with DoModal from its file and closed again, against the same
// windows built and deleted natively under a pushed modal.

// Ten rows of a label, a picture, a push button of three pictures, a value and a second picture.
constexpr int kDialogRows = 10;
constexpr int kDialogWindows = kDialogRows * 5;
const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};

std::string DialogScript() {
    std::string text =
        "SetDefaultStyle({ font = { '__DEFAULT', 16, { 1, 1, 1, 1 } } })\n"
        "local images = { 'bench/normal.png', 'bench/pressed.png', 'bench/over.png' }\n"
        "MakeDialog { Window { name = 'panel', x = kCenter, y = kCenter, w = 600, h = 440,\n";
    for (int row = 0; row < kDialogRows; ++row) {
        std::string y = std::to_string(row * 44);
        std::string n = std::to_string(row);
        text += "  Text { name = 'label" + n + "', x = 0, y = " + y +
                ", w = 150, h = 40, label = '#Setting " + n + "' },\n";
        text += "  Bitmap { name = 'icon" + n + "', x = 160, y = " + y +
                ", image = 'bench/icon.png' },\n";
        text +=
            "  Button { name = 'button" + n + "', x = 210, y = " + y + ", graphics = images },\n";
        text += "  Text { name = 'value" + n + "', x = 340, y = " + y +
                ", w = 150, h = 40, label = '#Value " + n + "' },\n";
        text += "  Bitmap { name = 'mark" + n + "', x = 500, y = " + y +
                ", image = 'bench/icon.png' },\n";
    }
    text += "} }\nCloseWindow()\n";
    return text;
}

// The pictures and the dialog file, as memory files.
void RegisterDialogFiles() {
    static bool done = false;
    if (done) return;
    done = true;
    static const std::string script = DialogScript();
    RegisterMemoryFile("scripts/bench50.lua", script.data(), static_cast<uint32_t>(script.size()));
    static std::vector<std::string> pictures;
    const struct {
        const char* name;
        int width, height;
    } files[] = {{"bench/icon.png", 40, 40},
                 {"bench/normal.png", 120, 40},
                 {"bench/pressed.png", 120, 40},
                 {"bench/over.png", 120, 40}};
    pictures.reserve(std::size(files));
    for (const auto& file : files) {
        testing_support::PngImage image;
        image.width = file.width;
        image.height = file.height;
        image.colorType = 2;
        image.samples.assign(static_cast<size_t>(file.width * file.height * 3), 128);
        pictures.push_back(testing_support::WritePng(image));
        RegisterMemoryFile(file.name, pictures.back().data(),
                           static_cast<uint32_t>(pictures.back().size()));
    }
}

// Idle turns until the script's round count moves: the dialog's close message, the modal's
// closing notice that ends DoModal, and the next DoModal up to its wait.
void TurnUntilRound(TWindowManager* manager, lua_State* L, double* rounds) {
    TPlatformEvent idle;
    idle.type = kEventIdle;
    for (int turn = 0; turn < 100; ++turn) {
        manager->HandleEvent(idle);
        lua_pushstring(L, "benchRounds");
        lua_gettable(L, LUA_GLOBALSINDEX);
        double now = lua_tonumber(L, -1);
        lua_pop(L, 1);
        if (now != *rounds) {
            *rounds = now;
            return;
        }
    }
}

void BM_Dialog_DoModal(benchmark::State& state) {
    TWindowManager* manager = EmptyScreen();
    RegisterDialogFiles();
    TWindowScript* script = manager->GetScript();
    lua_State* L = script->GetState();
    int before = TWindow::GetLiveCount();
    script->DoLuaString(
        "benchRounds = 0 benchStop = false return function() while not benchStop do\n"
        "  DoModal('scripts/bench50.lua') benchRounds = benchRounds + 1 end end");
    int open = TWindow::GetLiveCount() - before;
    double rounds = 0;
    for (auto _ : state)
        TurnUntilRound(manager, L, &rounds);
    // The last dialog closes and the loop ends.
    script->DoLuaString("benchStop = true");
    TurnUntilRound(manager, L, &rounds);
    manager->DeleteQueued();
    state.counters["windows"] = open;
    state.counters["rounds"] = rounds;
}

void BM_Dialog_Native(benchmark::State& state) {
    TWindowManager* manager = EmptyScreen();
    RegisterDialogFiles();
    int open = 0;
    for (auto _ : state) {
        int before = TWindow::GetLiveCount();
        auto* modal = new TModalWindow;
        manager->PushModal(modal);
        auto* panel = new TWindow;
        panel->SetRect({100, 80, 700, 520});
        modal->AddChild(panel, true);
        auto add = [panel](TWindow* window, TRect rect) {
            window->SetRect(rect);
            panel->AddChild(window, true);
        };
        for (int row = 0; row < kDialogRows; ++row) {
            int y = row * 44;
            auto* label = new TText;
            add(label, {0, y, 150, y + 40});
            label->CreateLayout("Setting", 150, 40, 0, "__DEFAULT", 16, kWhite);
            auto* icon = new TImage;
            add(icon, {160, y, 200, y + 40});
            icon->SetTexture(TTexture::Get("bench/icon.png", 0), 1.0f);
            auto* button = new TButton;
            add(button, {210, y, 330, y + 40});
            for (int layer = 0; layer < 3; ++layer) {
                static const char* const kStates[] = {"bench/normal.png", "bench/pressed.png",
                                                      "bench/over.png"};
                auto* picture = new TImage;
                picture->SetTexture(TTexture::Get(kStates[layer], 0), 1.0f);
                button->SelectLayer(layer);
                button->AddChild(picture, true);
            }
            button->SelectLayer(TLayeredWindow::kAllLayers);
            auto* value = new TText;
            add(value, {340, y, 490, y + 40});
            value->CreateLayout("Value", 150, 40, 0, "__DEFAULT", 16, kWhite);
            auto* mark = new TImage;
            add(mark, {500, y, 540, y + 40});
            mark->SetTexture(TTexture::Get("bench/icon.png", 0), 1.0f);
        }
        open = TWindow::GetLiveCount() - before;
        manager->PopModal();
        manager->DeleteQueued();
    }
    state.counters["windows"] = open;
}

BENCHMARK(BM_Frame_Floor)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame_Manager)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Move_Floor)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Move_Manager)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleClean)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dialog_Native)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Dialog_DoModal)->Unit(benchmark::kMicrosecond);

// The console table, then per shape the manager's times over their floors' (best of the
// repetitions).
class TSummary : public bench::TBestTimesReporter {
public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        bool headed = false;
        for (int shape = 0; shape <= 2; ++shape) {
            // Each pair is printed when both its sides ran: a run filtered to the frames alone
            // still gets its frame ratios.
            const std::string arg = std::to_string(shape);
            const double frameFloor = Best("BM_Frame_Floor/" + arg);
            const double frame = Best("BM_Frame_Manager/" + arg);
            const double moveFloor = Best("BM_Move_Floor/" + arg);
            const double move = Best("BM_Move_Manager/" + arg);
            const double idle = Best("BM_IdleClean/" + arg);
            const bool frames = frameFloor > 0.0 && frame > 0.0;
            const bool moves = moveFloor > 0.0 && move > 0.0;
            if (!frames && !moves && idle <= 0.0) continue;
            if (!headed) {
                std::printf("\nthe manager against the floor (best times; goal: at most 3x):\n");
                headed = true;
            }
            std::printf("  %-6s", ShapeName(shape));
            if (frames) {
                std::printf(" frame %8.1f us, floor %8.1f us (%.2fx)", frame * 1e6,
                            frameFloor * 1e6, frame / frameFloor);
            }
            if (moves) {
                std::printf("   move %6.2f us, flat hit test %6.2f us (%.2fx)", move * 1e6,
                            moveFloor * 1e6, move / moveFloor);
            }
            if (idle > 0.0) std::printf("   clean idle %6.2f us", idle * 1e6);
            std::printf("\n");
        }
        const double native = Best("BM_Dialog_Native");
        const double doModal = Best("BM_Dialog_DoModal");
        if (native > 0.0 && doModal > 0.0) {
            std::printf(
                "\na dialog of %d windows opened and closed (goal: at most 10x the native "
                "round, well inside a 12 ms frame):\n  DoModal from its file %8.1f us,"
                " native %8.1f us (%.2fx)\n",
                kDialogWindows, doModal * 1e6, native * 1e6, doModal / native);
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    TSummary summary;
    return bench::RunWithReporter(argc, argv, summary);
}
