/*
 * Forwards each render-sink call to the display handler looked up at that call, so the sink keeps
 * working across handler replacements. When no handler exists, boolean calls answer false,
 * PopState answers E_FAIL, GetClipRect answers an empty rectangle and the rest do nothing.
 * SetOption is the exception: it queues options in a function-local list. ApplyHeldRenderOptions
 * replays that list onto a display and empties it. GetDisplayRenderSink hands out the one sink
 * instance.
 */
#include "platform/display/displaysink.h"

#include <utility>
#include <vector>

#include "platform/display/displayrecord.h"
#include "platform/platformdata.h"

namespace {

TPlatformData* Display() {
    return TPlatformData::GetInstance();
}

// Options given while there was no display, for the next display made.
std::vector<std::pair<str, str>>& HeldOptions() {
    // Built on first use and kept for the process; entries are pairs of key and value.
    static std::vector<std::pair<str, str>> held;
    return held;
}

RECT ToRECT(const TRect& rect) {
    return RECT{rect.left, rect.top, rect.right, rect.bottom};
}

}  // namespace

bool TDisplayRenderSink::BeginFrame(bool keepFrontBuffer) {
    TPlatformData* display = Display();
    // The && skips the display call when there is no handler.
    return display != nullptr && display->BeginDraw(keepFrontBuffer);
}

void TDisplayRenderSink::EndFrame(uint32_t argument) {
    // Any non-zero argument becomes true.
    if (TPlatformData* display = Display()) display->EndDraw(argument != 0);
}

bool TDisplayRenderSink::Begin2d() {
    TPlatformData* display = Display();
    return display != nullptr && display->Begin2d();
}

void TDisplayRenderSink::End2d() {
    if (TPlatformData* display = Display()) display->End2d();
}

bool TDisplayRenderSink::Begin3d() {
    TPlatformData* display = Display();
    return display != nullptr && display->Begin3d();
}

void TDisplayRenderSink::End3d() {
    if (TPlatformData* display = Display()) display->End3d();
}

bool TDisplayRenderSink::NeedsSquareTextures() {
    TPlatformData* display = Display();
    return display != nullptr && display->NeedsSquareTextures();
}

[[gnu::hot]] void TDisplayRenderSink::SetTexture(const std::shared_ptr<TTexture>& texture) {
    if (TPlatformData* display = Display()) display->SetTexture(texture);
}

void TDisplayRenderSink::SetBlendMode(int32_t mode) {
    if (TPlatformData* display = Display()) display->SetBlendMode(mode);
}

[[gnu::hot]] void TDisplayRenderSink::DrawVertices(int primitive, const TVertexBatch& batch) {
    if (TPlatformData* display = Display()) display->DrawVertices(primitive, batch);
}

bool TDisplayRenderSink::BeginRenderTarget(const std::shared_ptr<TTexture>& texture, int32_t mode) {
    TPlatformData* display = Display();
    return display != nullptr && display->BeginRenderTarget(texture, mode);
}

void TDisplayRenderSink::EndRenderTarget() {
    if (TPlatformData* display = Display()) display->EndRenderTarget();
}

void TDisplayRenderSink::FillRect(const TRect& rect, const TVec4& colour,
                                  const std::shared_ptr<TTexture>& texture) {
    if (TPlatformData* display = Display()) display->FillRect(rect, colour, texture);
}

void TDisplayRenderSink::SetFiltering(bool linear) {
    if (TPlatformData* display = Display()) display->SetTextureFilter(linear);
}

void TDisplayRenderSink::SetCullMode(int32_t mode) {
    TPlatformData* display = Display();
    // A handler is not enough here: its record must also hold a device.
    if (display != nullptr && display->GetRecord()->mDevice != nullptr) display->SetCullMode(mode);
}

void TDisplayRenderSink::SetOption(const str& key, const str& value) {
    // Held options keep their order and duplicates, so a key set twice ends with its later value
    // once replayed.
    if (TPlatformData* display = Display())
        display->SetOption(key, value);
    else
        HeldOptions().emplace_back(key, value);
}

void ApplyHeldRenderOptions(TPlatformData& display) {
    // The list is emptied after the replay, so a second call with nothing new held sets nothing.
    for (const auto& [key, value] : HeldOptions())
        display.SetOption(key, value);
    HeldOptions().clear();
}

bool TDisplayRenderSink::SetViewport(const TRect& rect) {
    TPlatformData* display = Display();
    // The display's HRESULT becomes a bool: any success code gives true.
    return display != nullptr && SUCCEEDED(display->SetViewport(ToRECT(rect)));
}

TRect TDisplayRenderSink::GetClipRect() {
    TPlatformData* display = Display();
    if (display == nullptr) return TRect{};
    RECT clip = display->GetClipRect();
    return TRect{clip.left, clip.top, clip.right, clip.bottom};
}

bool TDisplayRenderSink::PushState(const TRect& rect) {
    TPlatformData* display = Display();
    return display != nullptr &&
           SUCCEEDED(display->PushState(rect.left, rect.top, rect.right, rect.bottom));
}

int32_t TDisplayRenderSink::PopState() {
    TPlatformData* display = Display();
    // E_FAIL stands in as the failure result when there is no handler.
    return display != nullptr ? display->PopState() : E_FAIL;
}

void TDisplayRenderSink::EnterWindow(const TRect& screen, const TRect& clip, bool saveState) {
    TPlatformData* display = Display();
    if (display == nullptr) return;
    // The results of these push and viewport calls are not checked.
    if (saveState) display->PushState(screen.left, screen.top, screen.right, screen.bottom);
    display->SetViewport(ToRECT(clip));
}

void TDisplayRenderSink::LeaveWindow(bool restoreState, const TRect* viewport) {
    TPlatformData* display = Display();
    if (display == nullptr) return;
    if (restoreState) display->PopState();
    if (viewport != nullptr) display->SetViewport(ToRECT(*viewport));
}

bool TDisplayRenderSink::IsPresentDone() {
    TPlatformData* display = Display();
    return display != nullptr && display->IsPresentDone();
}

TRenderSink* GetDisplayRenderSink() {
    // A function-local static, constructed on the first call and returned on every call after.
    static TDisplayRenderSink sink;
    return &sink;
}
