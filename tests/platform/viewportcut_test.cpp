// A window's screen rectangle cut to its viewport (CutToViewport) answers as TRect::Intersect and
// IsEmpty do, at the int range's ends too; and the renderer's EnterWindow keeps pushing and
// telling the sink when its viewport stack has to grow.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/draw/renderer.h"
#include "platform/draw/rendersink.h"
#include "platform/draw/viewportcut.h"

namespace {

TEST(ViewportCutTest, CutsAsIntersectDoesAndTellsWhetherAnythingIsLeft) {
    const struct {
        const char* what;
        TRect screen;
        TRect viewport;
    } cases[] = {
        {"inside", {10, 20, 30, 40}, {0, 0, 800, 600}},
        {"cut on every side", {-5, -6, 900, 700}, {0, 0, 800, 600}},
        {"cut on the left and top only", {-20, -10, 80, 90}, {0, 0, 800, 600}},
        {"cut on the right and bottom only", {700, 500, 900, 650}, {0, 0, 800, 600}},
        {"touching on the right", {800, 10, 850, 20}, {0, 0, 800, 600}},
        {"touching below", {10, 600, 20, 650}, {0, 0, 800, 600}},
        {"one column left", {799, 10, 850, 20}, {0, 0, 800, 600}},
        {"disjoint", {900, 700, 950, 750}, {0, 0, 800, 600}},
        {"zero width", {10, 10, 10, 20}, {0, 0, 800, 600}},
        {"zero height", {10, 10, 20, 10}, {0, 0, 800, 600}},
        {"turned inside out", {30, 40, 10, 20}, {0, 0, 800, 600}},
        {"an empty viewport", {10, 10, 20, 20}, {0, 0, 0, 0}},
        {"negative coordinates", {-300, -200, -100, -50}, {-250, -250, -150, 0}},
        {"the whole int range", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {-1, -2, 3, 4}},
        {"the int range's ends on both sides", {INT_MIN, INT_MAX - 1, INT_MAX, INT_MAX},
         {INT_MIN, INT_MIN, INT_MIN + 1, INT_MAX}},
        {"the ends, disjoint", {INT_MAX - 1, 0, INT_MAX, 1}, {INT_MIN, 0, INT_MIN + 1, 1}},
        {"equal", {1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        for (bool swapped : {false, true}) {
            const TRect& a = swapped ? c.viewport : c.screen;
            const TRect& b = swapped ? c.screen : c.viewport;
            SCOPED_TRACE(std::string(c.what) + (swapped ? " (sides swapped)" : ""));
            const TRect expected = TRect::Intersect(a, b);
            const TRect untouched{7, 7, 7, 7};
            TRect clip = untouched;
            const bool left = CutToViewport(a, b, &clip);
            EXPECT_EQ(left, !expected.IsEmpty());
            EXPECT_EQ(clip, left ? expected : untouched);
        }
    }
}

// Each window entered pushes its cut and the sink hears it, beyond any capacity the stack
// started with; leaving gives every viewport back in order.
TEST(ViewportCutTest, EnteringManyNestedWindowsGrowsTheStackAndTellsTheSinkEachTime) {
    TRecordingRenderSink sink;
    TRenderer* renderer = TRenderer::GetInstance();
    renderer->SetSink(&sink);
    renderer->PushViewport(TRect{0, 0, 800, 600});
    constexpr int kLevels = 300;
    std::vector<TRect> expected{{0, 0, 800, 600}};
    for (int i = 0; i < kLevels; ++i) {
        // Each window inside the last, all reaching past the screen's right edge.
        const TRect screen{i, i, 900, 600 - i};
        ASSERT_TRUE(renderer->EnterWindow(screen, true));
        expected.push_back(TRect{i, i, 800, 600 - i});
        EXPECT_EQ(renderer->GetTopViewport(), expected.back());
    }
    EXPECT_EQ(renderer->GetViewportCount(), static_cast<size_t>(kLevels + 1));
    EXPECT_EQ(sink.mSavedStates.size(), static_cast<size_t>(kLevels));
    EXPECT_EQ(sink.mViewports, expected);
    // Nothing of a window outside the top viewport: no push, nothing heard.
    EXPECT_FALSE(renderer->EnterWindow(TRect{0, 0, 10, 10}, true));
    EXPECT_EQ(sink.mViewports.size(), expected.size());
    for (int i = 0; i < kLevels; ++i)
        renderer->LeaveWindow(true);
    EXPECT_EQ(renderer->GetViewportCount(), 1u);
    EXPECT_TRUE(sink.mSavedStates.empty());
    EXPECT_EQ(sink.mViewports.back(), (TRect{0, 0, 800, 600}));
    TRenderer::DestroyInstance();
}

}  // namespace
