/*
 * Runs the developers' panel. The constructor binds "EnableCheat" to the panel, PostInit binds the
 * two store globals to the world, and a 300 ms timer calls the script's "OnCheatTimer();". A time
 * cheat reads the tick count from "time_text" and runs the world's catch-up until it finishes, all
 * inside one call. Draw paints a red frame before the children.
 */
#include "screens/cheatswindow.h"

#include <cstdint>

#include "foundation/log.h"
#include "math/vec4.h"
#include "platform/draw/renderer.h"
#include "screens/scriptaccess.h"
#include "simulation/world/world.h"
#include "ui/text.h"

namespace {

// Catch-up passes per step of the jump.
constexpr int kCatchUpPasses = 10;

}  // namespace

void* GCheatsWindow::Create() {
    return static_cast<TWindow*>(new GCheatsWindow());
}

GCheatsWindow::GCheatsWindow() : mBindings(std::make_unique<TLuaBindings>(GameWindowScript())) {
    mBindings->Bind("EnableCheat", this, &GCheatsWindow::EnableCheat);
}

GCheatsWindow::~GCheatsWindow() {
    // The globals are cleared only while they are still this panel's.
    mBindings->UnbindAllIfOwn();
}

void GCheatsWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    mTimeText = TWindow::CastTo<TText>(FindChild("time_text"));
    GWorld* world = &GWorld::Instance();
    mBindings->Bind("GetWaterNum", world, &GWorld::GetWaterNum);
    mBindings->Bind("GetFoodNum", world, &GWorld::GetFoodNum);
    // The timer is started after the store globals are bound, so OnCheatTimer can query them.
    SetTimer(kTimerPeriod, true, true, false);
}

bool GCheatsWindow::OnTimer() {
    if (TWindowScript* script = GameWindowScript()) script->DoLuaString("OnCheatTimer();");
    return true;
}

void GCheatsWindow::EnableCheat(int cheat) {
    // Any cheat number other than 0, or a panel without "time_text", does nothing.
    if (cheat == kTimeCheat && mTimeText != nullptr) JumpInTime();
}

void GCheatsWindow::JumpInTime() {
    const int ticks = mTimeText->GetText().ToInt();
    if (ticks < 0) {
        // The catch-up would set the world's clock back behind its tasks and saves.
        LogPrintf("Time cheat: %d ticks back ignored\n", ticks);
        return;
    }
    GWorld& world = GWorld::Instance();
    // Adding in 64 bits avoids a wrap. For example, a clock at 4294967000 plus 500 ticks gives
    // 4294967500, which exceeds UINT32_MAX and is refused.
    const uint64_t target = uint64_t{world.GetPlay().currentTime} + static_cast<uint64_t>(ticks);
    if (target > UINT32_MAX) {
        // Past the clock's range the target would wrap round behind the present.
        LogPrintf("Time cheat: %d ticks go past the end of the clock, ignored\n", ticks);
        return;
    }
    world.BeginCatchUp(static_cast<uint32_t>(target));
    // Each step runs 10 passes, and the loop blocks until CatchUpStep reports that the target has
    // been reached.
    while (!world.CatchUpStep(kCatchUpPasses)) {
    }
}

void GCheatsWindow::Draw() {
    TWindow::Draw();
    TRenderer* renderer = TRenderer::GetInstance();
    if (renderer == nullptr) return;
    // 2D mode is entered only when it is not already active, and only what was entered here is
    // ended.
    const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
    const int w = GetWidth();
    const int h = GetHeight();
    const TVec4 red{1.0f, 0.0f, 0.0f, 1.0f};
    // For a 100 by 50 window, the edges are the left {0,0,2,50}, the top {0,0,100,2}, the right
    // {98,0,100,50} and the bottom {0,48,100,50}.
    const TRect edges[] = {{0, 0, kFrameWidth, h},
                           {0, 0, w, kFrameWidth},
                           {w - kFrameWidth, 0, w, h},
                           {0, h - kFrameWidth, w, h}};
    for (const TRect& edge : edges)
        renderer->FillRect(edge, red, nullptr);
    if (entered) renderer->End2d();
}
