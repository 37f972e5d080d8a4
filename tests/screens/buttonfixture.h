// The game's buttons as scripts make them: the window script of the window-system tests (the
// application on the headless backend with the fake clock, a recording render sink, the library's
// stand-in) with the game's window types registered, pictures written as PNG files, and a text
// window that notes when it is drawn, to stand in for a button's label.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/draw/renderer.h"
#include "screens/buttonex.h"
#include "screens/windowtypes.h"
#include "ui/imagefiles.h"
#include "ui/scriptfixture.h"
#include "ui/text.h"

namespace buttontest {

using uitest::TJournal;

// A label that notes each drawing, with the number of textured draws made before it and the
// renderer's viewport (its own rectangle on the screen when drawn in its place).
class TRecordingText : public TText {
public:
    static inline TJournal* sJournal = nullptr;
    static inline const TRecordingRenderSink* sSink = nullptr;
    static inline std::vector<TRect> sViewports;

    static void* Create() { return static_cast<TWindow*>(new TRecordingText); }
    static TClassId TypeId() { return &Create; }
    const char* GetClassName() const override { return "TRecordingText"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TText::IsKindOf(id); }

    void Draw() override {
        if (sJournal == nullptr) return;
        size_t draws = sSink != nullptr ? sSink->mDraws.size() : 0;
        sJournal->push_back(std::string(GetName().c_str()) + ".draw@" + std::to_string(draws));
        sViewports.push_back(TRenderer::GetInstance()->GetTopViewport());
    }
};

class ButtonExTest : public uitest::ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        RegisterGameWindowTypes(*mManager);
        mManager->RegisterWindowType("RecordingText", TRecordingText::TypeId());
        TRecordingText::sJournal = &mJournal;
        TRecordingText::sSink = &mSink;
        TRecordingText::sViewports.clear();
        mFiles.PutSolid("a.png", 40, 20, 0xFFFF0000u);
        mFiles.PutSolid("b.png", 40, 20, 0xFF00FF00u);
        mDialog = Push("dialog", {20, 30, 620, 470});
    }
    void TearDown() override {
        TRecordingText::sJournal = nullptr;
        TRecordingText::sSink = nullptr;
        ScriptTest::TearDown();
    }

    // A window of the type made by the factory under the current window from the table's fields.
    template <class T = GButtonEx>
    T* Make(const std::string& type, const std::string& name, const std::string& fields) {
        EXPECT_EQ(Run(type + "{ name = '" + name + "', " + fields + " }()"), "") << fields;
        auto* window = TWindow::CastTo<T>(mManager->GetTopModal()->FindChild(name.c_str()));
        EXPECT_NE(window, nullptr) << fields;
        return window;
    }
    // A button with a 40 x 20 picture and a label.
    template <class T = GButtonEx>
    T* MakeWhole(const std::string& type, const std::string& name, const std::string& more = "") {
        return Make<T>(type, name,
                       "x = 10, y = 10, graphics = { 'a.png', 'b.png' }, " + more +
                           " RecordingText{ name = 'label', w = 40, h = 20 }");
    }
    // Takes the window out of its parent and deletes it.
    static void Destroy(TWindow* window) {
        window->GetParent()->RemoveChild(window);
        delete window;
    }
    // A pointer event at the window's own point.
    void Pointer(int32_t type, TWindow* window, int x, int y) {
        TPoint point{x, y};
        window->ClientToScreen(point);
        Send(uitest::Event(type, point.x, point.y));
    }
    // Draws the window's tree in one frame on the recording sink, its records emptied first.
    void DrawAlone(TWindow* window) {
        mSink.mDraws.clear();
        mSink.mBlendModes.clear();
        mJournal.clear();
        TRecordingText::sViewports.clear();
        TRenderer* renderer = TRenderer::GetInstance();
        ASSERT_TRUE(renderer->BeginDraw(false));
        window->DrawTree(0);
        renderer->EndDraw(0);
    }

    uitest::TImageFiles mFiles;
    uitest::TTestModal* mDialog = nullptr;
};

}  // namespace buttontest
