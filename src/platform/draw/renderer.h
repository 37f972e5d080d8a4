// TRenderer: the one front through which everything draws: windows, sprites, text, textures,
// vector fonts and the statistics overlay. It keeps the draw state (drawstate.h: which phase is
// open, the texture bound for the next draws, the viewport stack, the frame rate and the overlay),
// refuses calls made in the wrong phase with a log line, and passes the device work on to its
// sink (rendersink.h). The sink is the display's (display/displaysink.h), which answers as "no
// device" while there is no display; tests install TRecordingRenderSink in its place.
//
// The phases nest so: BeginDraw (or BeginRenderTarget) opens a frame; inside it at most one of
// Begin2d and Begin3d is open at a time; DrawVertices needs one of them. The other operations do
// not check the phase.
//
// One process-wide instance, made with its draw state on first use by GetInstance and destroyed by
// DestroyInstance (the application's teardown). The display object itself is made by the screen
// set-up and owned by the platform object, which the cursor worker reads it from.
//
// Main thread only; no locks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/str.h"
#include "math/rect.h"
#include "math/vec4.h"
#include "platform/draw/drawstate.h"
#include "platform/draw/rendersink.h"
#include "platform/draw/viewportcut.h"

class TRenderSink;
class TTexture;
class TVertexBatch;
struct TDrawState;

class TRenderer {
public:
    // What PopState answers without a sink: E_FAIL.
    static constexpr int32_t kNoDisplay = static_cast<int32_t>(0x80004005u);

    // The primitive types DrawVertices is given.
    enum Primitive : int {
        kLineList = 2,
        kLineStrip = 3,
        kTriangleList = 4,
        kTriangleFan = 6,
    };

    // Inline: every window's drawing asks for it, several times a window.
    static TRenderer* GetInstance() { return sInstance != nullptr ? sInstance : MakeInstance(); }
    // Destroys the draw state (the overlay's layout, the viewport stack, the bound texture) and
    // the instance; the next GetInstance makes a new one.
    static void DestroyInstance();

    // The sink the device work goes to (not owned). GetInstance installs the display's; null: no
    // device at all.
    void SetSink(TRenderSink* sink) { mSink = sink; }
    TRenderSink* GetSink() const { return mSink; }

    // Opens a frame: the sink's answer (false: skip the frame) becomes the in-frame flag and is
    // returned. keepFrontBuffer: in full screen the frame starts from what is shown.
    bool BeginDraw(bool keepFrontBuffer);
    // Measures the frame rate, draws the statistics overlay when it is shown, closes the frame and
    // has the sink end it (the argument, non-zero to present, goes with it). Safe after a
    // BeginDraw that failed.
    void EndDraw(uint32_t argument);
    // Enter 2-D or 3-D drawing inside a frame; refused (logged, false) when a phase is already
    // open or no frame is. The sink's answer opens the phase.
    bool Begin2d();
    bool Begin3d();
    // Leave the phase (logged and ignored when it is not open; logged and still done after the
    // frame has ended).
    void End2d();
    void End3d();
    bool IsIn2d() const;
    bool IsIn3d() const;
    // Inside BeginDraw … EndDraw or a render target.
    bool IsDrawing() const;

    // Draws into the texture instead of the screen until EndRenderTarget: only when no frame or
    // target is open and the texture is not simple; then the sink's answer opens the target and
    // the frame. False changes nothing. The mode is the display's: 0 and 1 start from what the
    // back buffer holds, 2 and 3 copy the texture in first, 4 clears to transparent black.
    bool BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int32_t mode = 0);
    // The sink ends an open target (draws go back to the screen); the target and frame flags
    // clear.
    void EndRenderTarget();

    // Draws the list, only inside a 2-D or 3-D phase (otherwise logged, nothing drawn).
    void DrawVertices(int primitive, TVertexBatch* batch);
    // Drawing textured vertices as one quad: the slider's rail asks for it with 0 before drawing
    // its pieces, and nothing more is asked of it; it accepts the argument and does nothing.
    void DrawTexturedQuad(int32_t mode);

    // Binds the texture for the following draws (an empty pointer unbinds); a simple texture binds
    // as none.
    void SetTexture(const std::shared_ptr<TTexture>& texture);
    void SetTexture(std::shared_ptr<TTexture>&& texture);
    // The bound texture (a new reference).
    std::shared_ptr<TTexture> GetTexture() const;
    // Fills the rectangle with the colour (red, green, blue, alpha). Without a texture the
    // rectangle is in viewport coordinates: moved by the left and top of the display's viewport
    // (GetViewport) and cut to it. With one it is in the texture's coordinates, unchanged. The
    // sink does the fill.
    void FillRect(const TRect& rect, const TVec4& colour, const std::shared_ptr<TTexture>& texture);
    // 0 alpha, 1 opaque, 2 additive, 3 subtractive, 4 multiply.
    void SetBlendMode(int32_t mode);
    // Linear (true) or point texture filtering.
    void SetFiltering(bool linear);
    // 1 no culling, 2 clockwise, 3 counter-clockwise; any other value means 1.
    void SetCullMode(int32_t mode);
    // Whether textures must be square on this device (the texture loader asks).
    bool NeedsSquareTextures() const;
    // A drawing option for the display ("antialias", "hint_antialias", "new_subtractive",
    // "new_render_blend"; others are ignored there).
    void SetOption(const str& key, const str& value);

    // The viewport stack: the screen set-up pushes the full window; windows push and pop their
    // own rectangles around their drawing. PushViewport makes the rectangle the display's
    // viewport and answers the display's result; PopViewport never removes the bottom entry and
    // applies the new top; GetTopViewport answers zeros while the stack is empty.
    // Inline, with SetViewport and PopState: each window's drawing calls them.
    bool PushViewport(const TRect& rect) {
        mState->mViewports.push_back(rect);
        return mSink == nullptr || mSink->SetViewport(rect);
    }
    void PopViewport() {
        if (mState->mViewports.size() <= 1) return;
        mState->mViewports.pop_back();
        if (mSink != nullptr) mSink->SetViewport(mState->mViewports.back());
    }
    TRect GetTopViewport() const {
        return mState->mViewports.empty() ? TRect{} : mState->mViewports.back();
    }
    size_t GetViewportCount() const;
    // The display's current clip rectangle (zeros without a sink).
    TRect GetViewport() const;
    // Saves the display's clip rectangle on its own list (apart from the viewport stack) and
    // applies the new one; PopState takes the newest back (the display's result: 0 done, negative
    // failed, also when nothing was saved).
    void SetViewport(const TRect& rect) {
        if (mSink != nullptr) mSink->PushState(rect);
    }
    int32_t PopState() { return mSink != nullptr ? mSink->PopState() : kNoDisplay; }
    // A window's drawing begins and ends. EnterWindow cuts the window's screen rectangle to the
    // top viewport; when nothing is left it does nothing and answers false. Otherwise it is
    // SetViewport(screen) when saveState, then PushViewport of the cut rectangle; LeaveWindow is
    // PopState when savedState, then PopViewport. The sink hears each as one call
    // (TRenderSink::EnterWindow and LeaveWindow), whose answers nobody reads.
    bool EnterWindow(const TRect& screen, bool saveState) {
        std::vector<TRect>& viewports = mState->mViewports;
        // An empty stack reads as a zero viewport, which leaves nothing of any rectangle.
        if (viewports.empty()) return false;
        TRect clip;
        if (!CutToViewport(screen, viewports.back(), &clip)) return false;
        // The stack grows out of line: kept apart, the common path keeps its values in scratch
        // registers instead of saving six of the caller's.
        if (viewports.size() == viewports.capacity()) [[unlikely]]
            return EnterWindowGrowing(screen, clip, saveState);
        viewports.push_back(clip);
        // The sink reads the pushed copy, as LeaveWindow's does: a copy of its own on the stack
        // for the call was one more store and load of the rectangle on every window.
        if (mSink != nullptr) mSink->EnterWindow(screen, viewports.back(), saveState);
        return true;
    }
    void LeaveWindow(bool savedState) {
        std::vector<TRect>& viewports = mState->mViewports;
        const TRect* back = nullptr;
        if (viewports.size() > 1) {
            viewports.pop_back();
            back = &viewports.back();
        }
        if (mSink != nullptr) mSink->LeaveWindow(savedState, back);
    }

    // Shows or hides the statistics overlay (Alt+F1); answers true when it is now hidden.
    bool ToggleStats();
    bool IsStatsVisible() const;
    // Frames per second as last measured (every 15th EndDraw).
    float GetFps() const;

private:
    TRenderer();
    ~TRenderer();
    TRenderer(const TRenderer&) = delete;
    TRenderer& operator=(const TRenderer&) = delete;

    static TRenderer* MakeInstance();
    // EnterWindow's push, and the rest of it, when the viewport stack is full.
    bool EnterWindowGrowing(const TRect& screen, TRect clip, bool saveState);
    static inline TRenderer* sInstance = nullptr;

    // rendererstats.cpp: the frame-rate stamp of one EndDraw, and the overlay.
    void MeasureFrameRate();
    void DrawStats();

    TDrawState* mState;
    TRenderSink* mSink;
};
