// The play screen with the tutorial's windows: a "root" modal holding the play screen's "game"
// modal, with the game's scroller and its own "tut_wnd_stuff" (the tutorial's container from the
// start), and after it, as dialogs opened later are, fixture character, progress and map dialogs
// with the children the tutorial looks up; a new island running, the play screen in focus. Each
// tutorial container holds "TutorialWindow" and "TutorialWindowSmall" (a "TutorialText", an "ok"
// and a "skip") and the "arrow". Main thread only.
#pragma once

#include <string>

#include "simulation/world/world.h"
#include "support/playscreenfixture.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace testing_support {

inline std::string TutorialWindowLayout(const char* name) {
    return std::string("Window{ name = '") + name +
           "', x = 10, y = 10, w = 300, h = 120,"
           "  Text{ name = 'TutorialText', w = 280, h = 80 },"
           "  Window{ name = 'ok', w = 40, h = 20 },"
           "  Window{ name = 'skip', w = 40, h = 20 } }";
}

inline std::string TutorialStuffLayout() {
    return "Window{ name = 'tut_wnd_stuff', x = 0, y = 0, w = 800, h = 600, " +
           TutorialWindowLayout("TutorialWindow") + ", " +
           TutorialWindowLayout("TutorialWindowSmall") +
           ", Bitmap{ name = 'arrow', x = 5, y = 5, w = 20, h = 20 } }";
}

class TutorialTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        mRoot = Push("root", {0, 0, 800, 600});
        ASSERT_NE(MakePlayScreen(std::string(), true), nullptr);
        ASSERT_NE(mScroller, nullptr);
        ASSERT_EQ(Run(TutorialStuffLayout() + "()"), "");
        // The dialogs open after the play screen: the newest children of the root, found first.
        mManager->GetScript()->ResetWindowStack(mRoot);
        ASSERT_EQ(
            Run("Window{ name = 'character', w = 600, h = 500, " + TutorialStuffLayout() + " }()"),
            "");
        ASSERT_EQ(Run("Window{ name = 'progress', w = 600, h = 500, " + TutorialStuffLayout() +
                      ", Bitmap{ name = 'arrow_2nd', x = 50, y = 60, w = 20, h = 20 },"
                      "  Window{ name = 'progress_wnd_ok_button', w = 40, h = 20 },"
                      "  GButtonEx{ name = 'stats', w = 30, h = 30 },"
                      "  GButtonEx{ name = 'treasure', w = 30, h = 30 } }()"),
                  "");
        ASSERT_EQ(Run("Window{ name = 'map', w = 600, h = 500,"
                      "  Window{ name = 'map_wnd_tut_wnd_stuff', w = 300, h = 100,"
                      "    Text{ name = 'TutorialText', w = 280, h = 80 } } }()"),
                  "");
        mManager->GetScript()->ResetWindowStack(mGame);
        mScreen->SetTutorialContainer(Stuff(), false);
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        ASSERT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kRunning);
        Focus(mScreen);
    }

    void Focus(TWindow* window) { mManager->SetFocusWindow(window); }
    TWindow* Dialog(const char* name) { return mRoot->FindChild(name, 1); }
    // The play screen's container (null), or the dialog's.
    TWindow* Stuff(const char* dialog = nullptr) {
        TWindow* in = dialog != nullptr ? Dialog(dialog) : mGame;
        return in != nullptr ? in->FindChild("tut_wnd_stuff", 1) : nullptr;
    }
    TWindow* TutorialWindow(const char* dialog = nullptr, bool small = false) {
        TWindow* stuff = Stuff(dialog);
        return stuff != nullptr
                   ? stuff->FindChild(small ? "TutorialWindowSmall" : "TutorialWindow", 1)
                   : nullptr;
    }
    static std::string TextOf(TWindow* window) {
        auto* text =
            window != nullptr ? TWindow::CastTo<TText>(window->FindChild("TutorialText")) : nullptr;
        return text != nullptr ? text->GetText().c_str() : "<none>";
    }
    static bool Shown(TWindow* window) {
        return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
    }
    static GWorld& World() { return GWorld::Instance(); }
    static GlobalData& Data() { return GWorld::Instance().GetGlobalData(); }
    static GWorldPlay& Play() { return GWorld::Instance().GetPlay(); }
    bool Wobbling() const { return mScreen->Find(&GGameAreaWindow::ArrowWobble) != nullptr; }

    uitest::TTestModal* mRoot = nullptr;
};

}  // namespace testing_support
