/*
 * TRenderSink's window calls are built from its own state calls. Entering saves the screen
 * rectangle when asked and applies the clip, while leaving restores the saved state and reapplies
 * any viewport it is given. TRecordingRenderSink keeps a record of each draw.
 */
#include "platform/draw/rendersink.h"

void TRenderSink::EnterWindow(const TRect& screen, const TRect& clip, bool saveState) {
    if (saveState) PushState(screen);
    SetViewport(clip);
}

void TRenderSink::LeaveWindow(bool restoreState, const TRect* viewport) {
    if (restoreState) PopState();
    if (viewport != nullptr) SetViewport(*viewport);
}

void TRecordingRenderSink::DrawVertices(int primitive, const TVertexBatch& batch) {
    Draw draw{primitive, batch.GetKind(), {}, mBound};
    // Vertices are copied only for the lit and screen kinds, and only when present and non-empty;
    // mBound is recorded with every draw.
    if (batch.GetKind() == TVertexBatch::kLitVertexList && batch.GetVertices() != nullptr &&
        batch.GetCount() > 0) {
        const TLVertex* first = static_cast<const TLVertex*>(batch.GetVertices());
        draw.vertices.assign(first, first + batch.GetCount());
    }
    if (batch.GetKind() == TVertexBatch::kScreenVertex && batch.GetVertices() != nullptr &&
        batch.GetCount() > 0) {
        const TTLVertex* first = static_cast<const TTLVertex*>(batch.GetVertices());
        draw.screenVertices.assign(first, first + batch.GetCount());
    }
    mDraws.push_back(draw);
}
