#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/draw/renderer.h"
#include "platform/draw/rendersink.h"
#include "testwindows.h"
#include "ui/window.h"
#include "ui/windowmanager.h"
#include "ui/windowspider.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using uitest::MakeWindow;
using uitest::TJournal;

// Notes, when it draws, the renderer's top viewport and the display's clip rectangle.
class TViewportWindow : public uitest::TTestWindow {
public:
    TViewportWindow(const str& name, TJournal* journal) : TTestWindow(name, journal) {}
    void Draw() override {
        TTestWindow::Draw();
        TRenderer* renderer = TRenderer::GetInstance();
        tops.push_back(renderer->GetTopViewport());
        clips.push_back(renderer->GetViewport());
    }
    std::vector<TRect> tops;
    std::vector<TRect> clips;
};

class WindowDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        mRenderer = TRenderer::GetInstance();
        mRenderer->SetSink(&mSink);
        mRenderer->PushViewport({0, 0, 640, 480});
        mRoot = MakeWindow<TViewportWindow>(nullptr, {0, 0, 640, 480}, "root", &mJournal);
    }
    void TearDown() override {
        delete mRoot;
        mRenderer->SetSink(nullptr);
    }
    TViewportWindow* Add(TWindow* parent, TRect rect, const char* name) {
        return MakeWindow<TViewportWindow>(parent, rect, name, &mJournal);
    }
    // The drawing left the renderer's stacks as it found them.
    void ExpectStacksBalanced() {
        EXPECT_EQ(mRenderer->GetViewportCount(), 1u);
        EXPECT_THAT(mSink.mSavedStates, IsEmpty());
    }

    TWindowManager mManager;
    TRecordingRenderSink mSink;
    TRenderer* mRenderer = nullptr;
    TJournal mJournal;
    TViewportWindow* mRoot = nullptr;
};

TEST_F(WindowDrawTest, ChildrenOldestFirstAndModalsSkipped) {
    Add(mRoot, {10, 10, 100, 100}, "old");
    auto* hidden = Add(mRoot, {10, 10, 100, 100}, "hidden");
    hidden->SetFlags(0);
    Add(hidden, {0, 0, 10, 10}, "underHidden");
    Add(mRoot, {0, 0, 640, 480}, "modal")->SetAllFlags(0x101);
    auto* young = Add(mRoot, {50, 50, 200, 200}, "young");
    Add(young, {5, 5, 20, 20}, "inner");

    EXPECT_TRUE(mRoot->DrawTree(0));
    EXPECT_THAT(mJournal,
                ElementsAre("root.draw", "old.draw", "old.postdraw", "young.draw", "inner.draw",
                            "inner.postdraw", "young.postdraw", "root.postdraw"));
    EXPECT_FALSE(hidden->DrawTree(0));
    ExpectStacksBalanced();
}

// A window's children are drawn inside its own call and its grandchildren by calls of their own:
// the order, the hidden windows and the modal roots hold at every depth.
TEST_F(WindowDrawTest, EveryDepthDrawsInOrderAndSkipsHiddenAndModalWindows) {
    TWindow* parent = mRoot;
    std::vector<std::string> expected = {"root.draw"};
    for (int depth = 1; depth <= 5; ++depth) {
        const std::string n = std::to_string(depth);
        Add(parent, {1, 1, 300, 300}, ("older" + n).c_str());
        Add(parent, {1, 1, 300, 300}, ("hidden" + n).c_str())->SetFlags(0);
        Add(parent, {0, 0, 640, 480}, ("modal" + n).c_str())->SetAllFlags(0x101);
        parent = Add(parent, {1, 1, 300, 300}, ("newer" + n).c_str());
        expected.insert(expected.end(), {"older" + n + ".draw", "older" + n + ".postdraw",
                                         "newer" + n + ".draw"});
    }
    for (int depth = 5; depth >= 1; --depth)
        expected.push_back("newer" + std::to_string(depth) + ".postdraw");
    expected.push_back("root.postdraw");

    EXPECT_TRUE(mRoot->DrawTree(0));
    EXPECT_EQ(mJournal, expected);
    ExpectStacksBalanced();
}

TEST_F(WindowDrawTest, EachWindowDrawsClippedInItsScreenRectangle) {
    auto* panel = Add(mRoot, {600, 400, 700, 500}, "panel");  // reaches past the root
    auto* inner = Add(panel, {10, 10, 30, 30}, "inner");
    ASSERT_TRUE(mRoot->DrawTree(0));
    EXPECT_THAT(panel->tops, ElementsAre(TRect{600, 400, 640, 480}));
    EXPECT_THAT(panel->clips, ElementsAre(TRect{600, 400, 700, 500}));
    EXPECT_THAT(inner->tops, ElementsAre(TRect{610, 410, 630, 430}));
    EXPECT_THAT(inner->clips, ElementsAre(TRect{610, 410, 630, 430}));
    // After the subtree the viewport stack is back, and the display has its state again.
    EXPECT_EQ(mSink.mViewports.back(), (TRect{0, 0, 640, 480}));
    EXPECT_EQ(mSink.mClipRect, TRect{});
    ExpectStacksBalanced();
}

TEST_F(WindowDrawTest, AnEmptyClipDrawsNothingBelowIt) {
    auto* outside = Add(mRoot, {700, 10, 800, 100}, "outside");
    Add(outside, {-200, 0, 50, 50}, "reachingBack");
    auto* flat = Add(mRoot, {10, 10, 10, 100}, "flat");
    EXPECT_TRUE(outside->DrawTree(0));
    EXPECT_TRUE(flat->DrawTree(0));
    EXPECT_THAT(mJournal, IsEmpty());

    // No viewport at all: nothing is drawn.
    mRenderer->SetSink(nullptr);
    TRenderer::DestroyInstance();
    mRenderer = TRenderer::GetInstance();
    mRenderer->SetSink(&mSink);
    EXPECT_TRUE(mRoot->DrawTree(0));
    EXPECT_THAT(mJournal, IsEmpty());
}

TEST_F(WindowDrawTest, TheStateIsSavedOnlyForARightEdgeOtherThanZero) {
    mRenderer->PopViewport();
    TRenderer::DestroyInstance();
    mRenderer = TRenderer::GetInstance();
    mRenderer->SetSink(&mSink);
    mRenderer->PushViewport({-100, 0, 640, 480});
    auto* left = Add(mRoot, {-50, 0, 0, 10}, "left");
    ASSERT_TRUE(left->DrawTree(0));
    EXPECT_THAT(left->tops, ElementsAre(TRect{-50, 0, 0, 10}));
    EXPECT_THAT(left->clips, ElementsAre(TRect{}));  // the display's state was left alone
    ExpectStacksBalanced();
}

TEST_F(WindowDrawTest, ScreenRectanglesClampAtTheIntRangeAndFollowEveryChange) {
    // A viewport as large as the int range, so that windows far out still draw; each case is a
    // free window and its child, and the screen rectangle the child draws in (the display's clip
    // rectangle while it draws). Origins are summed exactly down the tree and only then clamped.
    constexpr int kMin = INT32_MIN;
    constexpr int kMax = INT32_MAX;
    mRenderer->PushViewport({kMin, kMin, kMax, kMax});
    const struct {
        const char* what;
        TRect parent;
        TRect child;
        TRect drawn;
    } cases[] = {
        {"inside", {100, 50, 300, 250}, {10, 20, 60, 70}, {110, 70, 160, 120}},
        {"origin below the range", {kMin + 10, 0, kMin + 110, 10}, {-20, 0, 180, 10},
         {kMin, 0, kMin + 190, 10}},
        {"width past the range", {kMin + 10, 0, kMin + 110, 10}, {-20, 0, kMax, 10},
         {kMin, 0, -11, 10}},
        {"right edge past the range", {kMax - 100, 0, kMax, 10}, {50, 0, 150, 10},
         {kMax - 50, 0, kMax, 10}},
        {"bottom past the range", {0, kMax - 100, 10, kMax}, {0, 50, 10, 150},
         {0, kMax - 50, 10, kMax}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* parent = MakeWindow<TViewportWindow>(nullptr, c.parent, "parent", &mJournal);
        auto* child = Add(parent, c.child, "child");
        ASSERT_TRUE(parent->DrawTree(0));
        ASSERT_TRUE(parent->DrawTree(0));
        EXPECT_THAT(child->clips, ElementsAre(c.drawn, c.drawn));
        delete parent;
    }

    // Drawn on its own the child's origin is summed up the tree with clamping at each step; a
    // frame through the parent sums exactly: each draws where its own way puts it, in any order.
    auto* parent = MakeWindow<TViewportWindow>(nullptr, {kMin + 10, 0, kMin + 110, 10}, "parent",
                                               &mJournal);
    auto* child = Add(parent, {-20, 0, 180, 10}, "child");
    ASSERT_TRUE(parent->DrawTree(0));
    ASSERT_TRUE(child->DrawTree(0));
    ASSERT_TRUE(parent->DrawTree(0));
    EXPECT_THAT(child->clips, ElementsAre(TRect{kMin, 0, kMin + 190, 10},
                                          TRect{kMin, 0, kMin + 200, 10},
                                          TRect{kMin, 0, kMin + 190, 10}));

    // Each change between two drawings moves where the child draws next.
    child->clips.clear();
    parent->SetRect({100, 0, 300, 10});
    ASSERT_TRUE(parent->DrawTree(0));
    child->MoveTo(30, 0);
    ASSERT_TRUE(parent->DrawTree(0));
    child->SetSize(50, 10);
    ASSERT_TRUE(parent->DrawTree(0));
    auto* grandparent = MakeWindow<TViewportWindow>(nullptr, {1000, 0, 2000, 10}, "grandparent",
                                                    &mJournal);
    grandparent->AddChild(parent, false);
    ASSERT_TRUE(grandparent->DrawTree(0));
    EXPECT_THAT(child->clips,
                ElementsAre(TRect{80, 0, 280, 10}, TRect{130, 0, 330, 10}, TRect{130, 0, 180, 10},
                            TRect{1130, 0, 1180, 10}));
    delete grandparent;
    mRenderer->PopViewport();
    ExpectStacksBalanced();
}

TEST_F(WindowDrawTest, PassOneNeedsAMarkedParentAndPassTwoSkipsMarkedWindows) {
    auto* first = Add(mRoot, {0, 0, 100, 100}, "first");
    first->SetAllFlags(0x104);
    auto* second = Add(first, {0, 0, 50, 50}, "second");
    second->SetAllFlags(0x104);
    Add(first, {0, 0, 50, 50}, "plain");

    // The root lacks the mark: nothing in pass 1.
    EXPECT_FALSE(first->DrawTree(1));
    EXPECT_THAT(mJournal, IsEmpty());
    mRoot->SetAllFlags(0x500);
    EXPECT_TRUE(first->DrawTree(1));
    EXPECT_THAT(mJournal,
                ElementsAre("first.draw", "second.draw", "second.postdraw", "first.postdraw"));
    EXPECT_NE(first->GetFlags() & TWindow::kDrawnInPass1, 0u);
    EXPECT_NE(second->GetFlags() & TWindow::kDrawnInPass1, 0u);

    // Pass 2 draws what pass 1 did not.
    mJournal.clear();
    EXPECT_FALSE(mRoot->DrawTree(2));  // the root carries the mark itself
    mRoot->SetAllFlags(0x100);
    EXPECT_TRUE(mRoot->DrawTree(2));
    EXPECT_THAT(mJournal, ElementsAre("root.draw", "root.postdraw"));

    // The frame's clearing of the marks.
    TWindowClearFlags clear(0xFFFFFBFFu, true);
    clear.Visit(mRoot);
    EXPECT_EQ(first->GetFlags(), 0x104u);
    EXPECT_EQ(second->GetFlags(), 0x104u);
    mJournal.clear();
    EXPECT_TRUE(mRoot->DrawTree(2));
    EXPECT_EQ(mJournal.size(), 8u);
    ExpectStacksBalanced();
}

}  // namespace
