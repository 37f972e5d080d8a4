// The game window's wiring over layouts of the play screen's container: the play area found by
// name and class, the tutorial's container and arrow stored in it, and what a layout that lacks
// one of them leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "screens/gamewindow.h"
#include "support/playscreenfixture.h"

namespace {

using testing_support::PlayScreenLayout;
using testing_support::PlayScreenTest;

class GameWindowTest : public PlayScreenTest {
protected:
    // The container in a new "game" modal over the children's Lua text; the container.
    GGameWindow* MakeGameWindow(const std::string& children) {
        mGame = Push("game", {0, 0, 800, 600});
        EXPECT_EQ(Run("GGameWindow{ name = 'game_window', w = 800, h = 600, " + children + " }()"),
                  "");
        mScreen = TWindow::CastTo<GGameAreaWindow>(mGame->FindChild("game_area"));
        if (mScreen == nullptr)
            mScreen = TWindow::CastTo<GGameAreaWindow>(mGame->FindChild("other_area"));
        return TWindow::CastTo<GGameWindow>(mGame->FindChild("game_window"));
    }
};

constexpr char kScroller[] = "Window{ name = 'game_area_scroller', w = 10, h = 10 },";
constexpr char kTutorial[] =
    "Window{ name = 'tut_wnd_stuff', w = 300, h = 200,"
    "  GImageEx{ name = 'arrow', w = 32, h = 32 },"
    "  Window{ name = 'TutorialWindow', w = 200, h = 100 } },";

TEST_F(GameWindowTest, TheLayoutsWireWhatTheyHold) {
    struct Row {
        const char* what;
        std::string children;
        bool areaFound;
        const char* container;  // the play area's tutorial container afterwards, null for none
        const char* arrow;      // its arrow afterwards
    };
    const Row rows[] = {
        {"complete", kScroller + std::string(kTutorial) + PlayScreenLayout(), true, "tut_wnd_stuff",
         "arrow"},
        {"without the scroller", kTutorial + PlayScreenLayout(), true, "tut_wnd_stuff", "arrow"},
        {"a play area under another name",
         "Window{ name = 'game_area', w = 10, h = 10 }," + std::string(kScroller) + kTutorial +
             "GGameAreaWindow{ name = 'other_area', w = 800, h = 600 }",
         false, nullptr, nullptr},
        {"an arrow that is no image",
         "Window{ name = 'tut_wnd_stuff', w = 300, h = 200,"
         "  Window{ name = 'arrow', w = 32, h = 32 } }," +
             PlayScreenLayout(),
         true, "tut_wnd_stuff", nullptr},
        {"an arrow outside the container",
         "Window{ name = 'tut_wnd_stuff', w = 300, h = 200 },"
         "GImageEx{ name = 'arrow', w = 32, h = 32 }," +
             PlayScreenLayout(),
         true, "tut_wnd_stuff", nullptr},
        {"without the tutorial's container", kScroller + PlayScreenLayout(), true, nullptr,
         nullptr},
        {"without a play area", kScroller + std::string(kTutorial), false, nullptr, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GGameWindow* game = MakeGameWindow(row.children);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetGameArea() != nullptr, row.areaFound);
        if (row.areaFound) {
            EXPECT_EQ(game->GetGameArea(), mScreen);
        }
        if (mScreen != nullptr) {
            TWindow* container = mScreen->GetTutorialContainer();
            EXPECT_EQ(container, row.container ? mGame->FindChild(row.container) : nullptr);
            TWindow* arrow = mScreen->GetTutorialArrow();
            EXPECT_EQ(arrow, row.arrow ? mGame->FindChild(row.arrow) : nullptr);
        }
        // The container's window is the tutorial's once the play screen is set up.
        if (row.container != nullptr && mScreen != nullptr) {
            EXPECT_EQ(mScreen->FindTutorialWindow(), mGame->FindChild("TutorialWindow"));
        }
        mManager->PopModal();
        mScreen = nullptr;
        Idle();
    }
}

}  // namespace
