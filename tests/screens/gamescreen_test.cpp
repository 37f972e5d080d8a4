// The game screen as its script builds it ("scripts/game.lua" with the character and map dialogs),
// headless on the game's data: the play screen, the game window and the scroller find every
// window they look up, of their class; the panel's places agree with the screen's fixed places
// (the counters, where the scroller leaves the pointer alone, where the tutorial's arrow points);
// the panel buttons open their dialogs, which close through their own buttons; the tutorial walks
// through the character dialog's own windows, and an alert during its map step leaves the map
// button alone enabled; the cheat key works in cheat mode only; a new island opens on the
// tutorial's first step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/file/assetfolder.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
#include "platform/text/textlayout.h"
#include "port/control.h"
#include "port/window/vkeys.h"
#include "screens/buttonex.h"
#include "screens/characterpicwindow.h"
#include "screens/characterwindow.h"
#include "screens/cheatswindow.h"
#include "screens/gamewindow.h"
#include "screens/imageex.h"
#include "screens/loadingwindow.h"
#include "screens/mapwindow.h"
#include "screens/tutorialsteps.h"
#include "screens/twoimagesprogressbar.h"
#include "simulation/creature.h"
#include "simulation/params/globaldata.h"
#include "simulation/params/localtext.h"
#include "support/logcapture.h"
#include "support/playscreenfixture.h"
#include "support/tempdir.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {

using testing_support::PlayScreenTest;

// The tutorial arrow's picture (48 x 48) has its tip at its bottom-left pixel.
constexpr TPoint kArrowTip{1, 46};
// How far from what it points at the arrow's tip may stay.
constexpr int kPointSlack = 12;
constexpr const char* kScreenPanelButtons[] = {"progress", "map", "character", "tribe", "history"};

class GameScreenTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        UseBuiltGame(GAME_FOLDER);
    }
    void TearDown() override {
        EXPECT_EQ(LuaErrors(), std::vector<std::string>{});
        PlayScreenTest::TearDown();
    }

    // The game screen opened as the main loop opens it; fails the test when it is not on top.
    void OpenGame() {
        Start("DoModal('scripts/game.lua')");
        ASSERT_EQ(Top(), "game");
        mScreen = TWindow::CastTo<GGameAreaWindow>(Find("game_area"));
        ASSERT_NE(mScreen, nullptr);
        mScroller = TWindow::CastTo<GGameAreaScrollerWindow>(Find("game_area_scroller"));
        ASSERT_EQ(GWorld::Instance().GetPlay().worldState, GWorldPlay::kRunning);
    }
    // The clock moved on by ms in 10 ms idle turns: the dialogs' timers run.
    void IdleFor(uint32_t ms) {
        for (uint32_t done = 0; done < ms; done += 10) {
            Advance(10);
            Idle();
        }
    }
    void Key(uint8_t key) {
        TPlatformEvent event;
        event.type = kEventKeyDown;
        event.value = key;
        mManager->HandleEvent(event);
        Idle();
    }
    // A key pressed and released as the player does it: through the port's keyboard, the
    // platform's event pump (a key-down, then its character, then the key-up) and the window
    // manager's dispatch.
    void Tap(UINT virtualKey) {
        port::control::InjectKey(virtualKey, true);
        port::control::InjectKey(virtualKey, false);
        for (int turn = 0; turn < 8; ++turn) {
            TPlatformEvent event;
            mApp->GetEvent(event);
            mManager->HandleEvent(event);
        }
        Idle();
    }
    static bool Shown(const TWindow* window) {
        return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
    }
    static GWorldPlay& Play() { return GWorld::Instance().GetPlay(); }

    // The log's lines that tell of a script that failed.
    std::vector<std::string> LuaErrors() const {
        std::vector<std::string> errors;
        for (const std::string& line : mLog.Messages())
            if (line.find("lua_resume") != std::string::npos ||
                line.find("DoModal:") != std::string::npos ||
                line.find("DoLuaString") != std::string::npos ||
                line.find("Failed to run script") != std::string::npos)
                errors.push_back(line);
        return errors;
    }

    // A point on the creature's stand-in sprite (8 x 8 above its position), the camera brought
    // over it first.
    TPoint On(const GObject* object) {
        const TVec2 position = object->GetView()->GetPosition();
        GVViewPort& view = mScreen->GetScene().GetViewPort();
        view.MoveTo(TVec2(position.x - 400.0f, position.y - 250.0f));
        const GVRect& rect = view.GetRect();
        return TPoint{static_cast<int>(position.x - rect.left),
                      static_cast<int>(position.y - 3.0f - rect.top)};
    }

    testing_support::LogCapture mLog;
};

// Whether the arrow placed at the point touches the rectangle from above right: its tip within
// the slack of the rectangle, which reaches below the tip and starts left of it.
bool PointsAt(TPoint arrowAt, const TRect& rect) {
    const TPoint tip{arrowAt.x + kArrowTip.x, arrowAt.y + kArrowTip.y};
    const int dx = std::max({rect.left - tip.x, 0, tip.x - rect.right});
    const int dy = std::max({rect.top - tip.y, 0, tip.y - rect.bottom});
    return std::max(dx, dy) <= kPointSlack && rect.left < tip.x && rect.bottom > tip.y;
}

// The actions of the tutorial's steps of one kind, with the step's event.
struct StepAction {
    int event;
    const TutorialStep* step;
    TutorialAction action;
};
std::vector<StepAction> StepActions(TutorialOp op) {
    std::vector<StepAction> found;
    for (int event = 1; event <= kTutorialStepCount; ++event) {
        const TutorialStep* step = FindTutorialStep(event);
        for (const TutorialAction& action : step->actions)
            if (action.op == op) found.push_back({event, step, action});
    }
    return found;
}

TEST_F(GameScreenTest, EveryWindowThePlayScreenLooksUpIsThereOfItsClass) {
    OpenGame();
    TWindow* panel = mScreen->FindChild("bottompanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(mScreen->GetBottomPanel(), panel);
    for (const char* name : {"selected_creature_info", "message_info", "population"})
        EXPECT_NE(TWindow::CastTo<TText>(panel->FindChild(name)), nullptr) << name;
    EXPECT_EQ(mScreen->GetMessageWindow(), panel->FindChild("message_info"));
    EXPECT_EQ(mScreen->GetPopulationWindow(), panel->FindChild("population"));
    for (const char* name : {"food_bar", "water_bar"})
        EXPECT_NE(TWindow::CastTo<GTwoImagesProgressBar>(panel->FindChild(name)), nullptr) << name;
    for (const char* name : {"panel_water_none", "panel_food_none"})
        EXPECT_NE(TWindow::CastTo<TImage>(panel->FindChild(name)), nullptr) << name;
    // Each panel button has the picture and the label through which the program greys it.
    std::vector<const char*> buttons(std::begin(kScreenPanelButtons), std::end(kScreenPanelButtons));
    buttons.push_back("hint");
    for (const char* name : buttons) {
        auto* button = TWindow::CastTo<GButtonEx>(panel->FindChild(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_NE(TWindow::CastTo<TImage>(button->FindChild("image0")), nullptr) << name;
        EXPECT_NE(TWindow::CastTo<TText>(button->FindChild("label")), nullptr) << name;
    }
    EXPECT_EQ(mScreen->GetProgressButton(), panel->FindChild("progress"));
    auto* hint = TWindow::CastTo<TImage>(mScreen->FindChild("foodwater_hint_bg_image"));
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(TWindow::CastTo<TText>(hint->FindChild("BodyText")), nullptr);
    const char* icons[] = {"hyena", "icon_disease", "icon_birth"};
    for (int i = 1; i < GGameAreaWindow::kIconCount; ++i) {
        EXPECT_NE(mScreen->GetIcon(i), nullptr) << icons[i - 1];
        EXPECT_EQ(mScreen->GetIcon(i), mScreen->FindChild(icons[i - 1]));
    }
    auto* loading = TWindow::CastTo<GLoadingWnd>(mScreen->FindChild("loading"));
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(loading->GetProgressBar(), nullptr);

    // The game window wired the scroller and the tutorial in.
    TWindow* game = mScreen->GetParent();
    ASSERT_NE(TWindow::CastTo<GGameWindow>(game), nullptr);
    ASSERT_NE(mScroller, nullptr);
    EXPECT_EQ(mScroller->GetParent(), game);
    EXPECT_EQ(mScroller->GetViewPort(), &mScreen->GetScene().GetViewPort());
    EXPECT_EQ(mScroller->GetPlayScreen(), mScreen);
    for (int arrow = 0; arrow < GGameAreaScrollerWindow::kArrowCount; ++arrow)
        EXPECT_NE(mScroller->GetArrow(static_cast<GGameAreaScrollerWindow::Arrow>(arrow)), nullptr)
            << arrow;
    TWindow* stuff = game->FindChild("tut_wnd_stuff", 1);
    ASSERT_NE(stuff, nullptr);
    EXPECT_EQ(mScreen->GetTutorialContainer(), stuff);
    EXPECT_EQ(mScreen->GetTutorialArrow(), stuff->FindChild("arrow"));
    EXPECT_NE(TWindow::CastTo<TImage>(stuff->FindChild("arrow")), nullptr);
    for (const char* name : {"TutorialWindow", "TutorialWindowSmall"}) {
        TWindow* window = stuff->FindChild(name, 1);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_NE(TWindow::CastTo<TText>(window->FindChild("TutorialText")), nullptr) << name;
        EXPECT_NE(TWindow::CastTo<TButton>(window->FindChild("ok")), nullptr) << name;
        EXPECT_NE(TWindow::CastTo<TButton>(window->FindChild("skip")), nullptr) << name;
    }
    // The play screen's own "skip" is the one found from its parent.
    EXPECT_EQ(mScreen->FindTutorialSkip(), stuff->FindChild("skip"));
    TWindow* skip = game->FindChild("skip");
    ASSERT_NE(TWindow::CastTo<TButton>(skip), nullptr);
    EXPECT_EQ(skip->GetParent(), game);
}

TEST_F(GameScreenTest, TheBarsLieOnTheirCountersAndTheIconsOnTheirRectangle) {
    OpenGame();
    struct Case {
        const char* bar;
        TRect counter;
    } cases[] = {{"water_bar", GGameAreaWindow::kWaterCounterRect},
                 {"food_bar", GGameAreaWindow::kFoodCounterRect}};
    for (const Case& c : cases) {
        const TRect rect = mScreen->FindChild(c.bar)->GetScreenRect();
        EXPECT_GE(rect.left, c.counter.left) << c.bar;
        EXPECT_GE(rect.top, c.counter.top) << c.bar;
        EXPECT_LE(rect.right, c.counter.right) << c.bar;
        EXPECT_LE(rect.bottom, c.counter.bottom) << c.bar;
        EXPECT_GT(rect.right - rect.left, 100) << c.bar;
    }
    // A click in the icon rectangle is a click on the event icon shown.
    for (int i = 1; i < GGameAreaWindow::kIconCount; ++i) {
        const TRect rect = mScreen->GetIcon(i)->GetScreenRect();
        EXPECT_EQ(rect.left, GGameAreaWindow::kEventIconRect.left) << i;
        EXPECT_EQ(rect.top, GGameAreaWindow::kEventIconRect.top) << i;
        EXPECT_EQ(rect.right, GGameAreaWindow::kEventIconRect.right) << i;
        EXPECT_EQ(rect.bottom, GGameAreaWindow::kEventIconRect.bottom) << i;
    }
}

TEST_F(GameScreenTest, ThePointerOverAControlNeverScrolls) {
    OpenGame();
    ASSERT_NE(mScroller, nullptr);
    // Every pixel of the window, as the scroller's zones see it.
    auto scrollsOver = [this](const char* name) {
        TWindow* window = mScreen->GetParent()->FindChild(name);
        if (window == nullptr) return std::string(name) + " missing";
        const TRect rect = window->GetScreenRect();
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                if (mScroller->GetScrollVector({x, y}, nullptr))
                    return std::string(name) + " scrolls at " + std::to_string(x) + "," +
                           std::to_string(y);
        return std::string();
    };
    // The panel's buttons, the screen's bottom and right edges among them.
    std::vector<const char*> buttons(std::begin(kScreenPanelButtons), std::end(kScreenPanelButtons));
    buttons.push_back("hint");
    for (const char* name : buttons)
        EXPECT_EQ(scrollsOver(name), "");
    // "skip" in the top edge while it is shown; an event icon while one is current.
    mScreen->ShowTutorialSkip(true);
    EXPECT_EQ(scrollsOver("skip"), "");
    mScreen->SetCurrentIcon(2);
    EXPECT_EQ(scrollsOver("icon_disease"), "");
    // The edges themselves still scroll.
    EXPECT_TRUE(mScroller->GetScrollVector({400, 2}, nullptr));
    EXPECT_TRUE(mScroller->GetScrollVector({400, 597}, nullptr));
}

TEST_F(GameScreenTest, TheTutorialsArrowPointsAtTheButtonOfItsStep) {
    OpenGame();
    int pointed = 0;
    for (const StepAction& at : StepActions(TutorialOp::kArrowAt)) {
        const TPoint arrow{at.action.a, at.action.b};
        // The one panel button the step enables is what its arrow points at.
        const std::string panel = at.step->panel != nullptr ? at.step->panel : "";
        if (std::count(panel.begin(), panel.end(), '1') == 1) {
            const char* target = kScreenPanelButtons[panel.find('1')];
            EXPECT_TRUE(PointsAt(arrow, mScreen->FindChild(target)->GetScreenRect()))
                << "step " << at.event << " at " << arrow.x << "," << arrow.y << ": " << target;
            ++pointed;
        }
    }
    EXPECT_EQ(pointed, 3);
    // The step before the doctor points at the sick creature's icon.
    int icon = 0;
    for (const StepAction& at : StepActions(TutorialOp::kArrowAt)) {
        if (std::string(GetLocalizedText(at.step->key).c_str()).find("icon") == std::string::npos)
            continue;
        EXPECT_TRUE(PointsAt({at.action.a, at.action.b},
                             mScreen->FindChild("icon_disease")->GetScreenRect()))
            << "step " << at.event;
        ++icon;
    }
    EXPECT_EQ(icon, 1);
}

TEST_F(GameScreenTest, ANewIslandOpensOnTheTutorialsFirstStep) {
    OpenGame();
    for (int step = 0; step < 100 && GWorld::Instance().GetGlobalData().currentTutorialEvent != 1;
         ++step)
        Steps(1);
    ASSERT_EQ(GWorld::Instance().GetGlobalData().currentTutorialEvent, 1);
    TWindow* window = mScreen->GetTutorialWindow();
    ASSERT_TRUE(Shown(window));
    auto* text = TWindow::CastTo<TText>(window->FindChild("TutorialText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->GetText().c_str()), GetLocalizedText("tutorial_scroll").c_str());
    EXPECT_FALSE(Shown(window->FindChild("ok")));
    EXPECT_TRUE(Shown(mScreen->GetParent()->FindChild("skip")));
    for (const char* name : kScreenPanelButtons)
        EXPECT_FALSE(TWindow::CastTo<GButtonEx>(mScreen->FindChild(name))->IsEnabled()) << name;

    // Wherever a step moves the tutorial's windows, they stay on the screen above the panel.
    const TRect first = window->GetScreenRect();
    std::vector<TPoint> places = {{first.left, first.top}};
    for (const StepAction& at : StepActions(TutorialOp::kWindowAt))
        places.push_back({at.action.a, at.action.b});
    TWindow* stuff = mScreen->GetTutorialContainer();
    for (const char* name : {"TutorialWindow", "TutorialWindowSmall"}) {
        TWindow* each = stuff->FindChild(name, 1);
        for (const TPoint& at : places) {
            EXPECT_GE(at.x, 0) << name;
            EXPECT_LE(at.x + each->GetWidth(), 800) << name << " at " << at.x << "," << at.y;
            EXPECT_LE(at.y + each->GetHeight(), 500) << name << " at " << at.x << "," << at.y;
        }
    }
}

// The player rests the pointer on ok while reading, and the next step comes before the click (the
// step "Hold a creature over things" arms the Sticks Pile's step itself): the click where ok was
// must not end that step, which has no ok, or the player is left without a lesson, a window or a
// way on.
TEST_F(GameScreenTest, AClickWhereOkWasLeavesTheStepThatCameMeanwhile) {
    OpenGame();
    GlobalData& data = GWorld::Instance().GetGlobalData();
    for (int flag = 1; flag <= 7; ++flag)
        data.SetTutorialEventFlag(flag, true);
    mScreen->QueueTutorialEvent(8);
    ASSERT_EQ(data.currentTutorialEvent, 8);
    TWindow* window = mScreen->GetTutorialWindow();
    TWindow* ok = window->FindChild("ok");
    ASSERT_TRUE(Shown(ok));
    TPoint at{ok->GetWidth() / 2, ok->GetHeight() / 2};
    ok->ClientToScreen(at);
    auto pointer = [this, at](int32_t type) {
        TPlatformEvent event;
        event.type = type;
        event.x = at.x;
        event.y = at.y;
        mManager->HandleEvent(event);
    };

    for (bool pressedFirst : {false, true}) {
        SCOPED_TRACE(pressedFirst ? "pressed, then the step" : "over ok, then the step");
        data.SetTutorialEventFlag(9, false);
        data.currentTutorialEvent = 0;
        data.SetTutorialEventFlag(8, false);
        mScreen->QueueTutorialEvent(8);
        ASSERT_TRUE(Shown(ok));
        pointer(kEventMouseMove);
        if (pressedFirst) pointer(kEventLeftDown);
        mScreen->QueueTutorialEvent(9);
        ASSERT_EQ(data.currentTutorialEvent, 9);
        ASSERT_FALSE(Shown(ok));
        if (!pressedFirst) pointer(kEventLeftDown);
        pointer(kEventLeftUp);
        Idle();
        EXPECT_EQ(data.currentTutorialEvent, 9);
        EXPECT_FALSE(data.IsTutorialEventSet(9));
        EXPECT_TRUE(Shown(mScreen->GetTutorialWindow()));
        EXPECT_FALSE(Shown(ok));
    }
}

TEST_F(GameScreenTest, TheCharacterDialogOpensOnACreatureAndClosesThroughOk) {
    OpenGame();
    GWorld& world = GWorld::Instance();
    ASSERT_FALSE(world.GetCreatures().empty());
    GCreature* creature = world.GetCreatures().front().get();
    creature->SetNickName("Pebble");
    // The panel's buttons on, as once the tutorial is done; the double click's action, on the
    // creature.
    const bool enabled[GGameAreaWindow::kPanelButtonCount] = {true, true, true, true, true};
    mScreen->EnablePanelButtons(enabled);
    EXPECT_TRUE(mScreen->OpenCharacterWindowAt(On(creature)));
    ASSERT_EQ(Top(), "character");
    EXPECT_EQ(Play().characterDialogOpen, 1);
    auto* body = TWindow::CastTo<GCharacterWindow>(Find("character_window"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetPlayScreen(), mScreen);
    const GCreatureRowChildren& c = body->GetChildren();
    EXPECT_NE(c.name, nullptr);
    EXPECT_NE(c.age, nullptr);
    EXPECT_NE(c.picture, nullptr);
    EXPECT_NE(c.abilityBar, nullptr);
    EXPECT_NE(c.healthBar, nullptr);
    EXPECT_NE(c.taskText, nullptr);
    ASSERT_NE(c.name, nullptr);
    EXPECT_EQ(std::string(c.name->GetText().c_str()), "Pebble");
    for (int index = 1; index <= GCharacterWindow::kTaskButtonCount; ++index)
        EXPECT_NE(body->GetTaskButton(index), nullptr) << index;
    EXPECT_NE(TWindow::CastTo<GButtonEx>(Find("char_wnd_ok_button")), nullptr);
    // The dialog's own tutorial windows, found from the root, and the arrow of the step that
    // points at the task toggles.
    TWindow* stuff = Find("character")->FindChild("tut_wnd_stuff", 1);
    ASSERT_NE(stuff, nullptr);
    for (const char* name : {"TutorialWindow", "TutorialWindowSmall", "TutorialText", "ok", "skip"})
        EXPECT_NE(stuff->FindChild(name), nullptr) << name;
    EXPECT_NE(TWindow::CastTo<TImage>(stuff->FindChild("arrow")), nullptr);
    int onToggles = 0;
    // The character dialog's steps are those that switch to the small tutorial window.
    auto inCharacterDialog = [](const TutorialStep* step) {
        return std::any_of(step->actions.begin(), step->actions.end(),
                           [](const TutorialAction& a) { return a.op == TutorialOp::kSmall; });
    };
    for (const StepAction& at : StepActions(TutorialOp::kArrowAt)) {
        if (!inCharacterDialog(at.step)) continue;
        for (int index = 1; index <= GCharacterWindow::kTaskButtonCount; ++index)
            if (PointsAt({at.action.a, at.action.b}, body->GetTaskButton(index)->GetScreenRect()))
                ++onToggles;
    }
    EXPECT_EQ(onToggles, 1);
    // The small tutorial window at its step's place stays inside the screen.
    for (const StepAction& at : StepActions(TutorialOp::kWindowAt)) {
        TWindow* small = stuff->FindChild("TutorialWindowSmall", 1);
        EXPECT_LE(at.action.a + small->GetWidth(), 800);
        EXPECT_LE(at.action.b + small->GetHeight(), 600);
    }

    // A toggle makes its task the creature's favourite; chosen again, it leaves the creature free.
    TButton* build = body->GetTaskButton(4);
    build->DoAction();
    EXPECT_EQ(creature->GetMode(), 4);
    Advance(GCharacterWindow::kRefreshPeriod);
    RunFor(GCharacterWindow::kRefreshPeriod);
    EXPECT_TRUE(build->IsChecked());
    build->DoAction();
    EXPECT_EQ(creature->GetMode(), 0);
    // Next and previous step through the tribe.
    Press("next");
    EXPECT_NE(world.GetSelectedObject(), creature);
    Press("previous");
    EXPECT_EQ(world.GetSelectedObject(), creature);
    Press("char_wnd_ok_button");
    EXPECT_EQ(Top(), "game");
    EXPECT_EQ(Play().characterDialogOpen, 0);
    EXPECT_EQ(mScreen->GetTutorialContainer(), mScreen->GetParent()->FindChild("tut_wnd_stuff"));
}

TEST_F(GameScreenTest, TheTutorialWalksThroughTheCharacterDialogsOwnWindows) {
    OpenGame();
    GlobalData& data = GWorld::Instance().GetGlobalData();
    auto stepUntil = [&](int event) {
        for (int step = 0; step < 200 && data.currentTutorialEvent != event; ++step)
            Steps(1);
        return data.currentTutorialEvent == event;
    };
    // The steps before done; step 12 asks for the character button, which it leaves alone
    // enabled.
    for (int done = 1; done < 12; ++done)
        data.SetTutorialEventFlag(done, true);
    mManager->SetFocusWindow(mScreen);
    mScreen->QueueTutorialEvent(12);
    ASSERT_EQ(data.currentTutorialEvent, 12);
    ASSERT_TRUE(TWindow::CastTo<GButtonEx>(Find("character"))->IsEnabled());
    Press("character");
    ASSERT_EQ(Top(), "character");
    TWindow* stuff = Find("character")->FindChild("tut_wnd_stuff", 1);
    ASSERT_NE(stuff, nullptr);
    auto* ok = TWindow::CastTo<GButtonEx>(Find("char_wnd_ok_button"));
    ASSERT_NE(ok, nullptr);

    // Step 13 talks in the dialog's small window, at its place, and the dialog may not close.
    ASSERT_TRUE(stepUntil(13));
    TWindow* small = stuff->FindChild("TutorialWindowSmall", 1);
    ASSERT_TRUE(Shown(small));
    EXPECT_FALSE(Shown(stuff->FindChild("TutorialWindow", 1)));
    const TRect place = small->GetScreenRect();
    EXPECT_GE(place.left, 0);
    EXPECT_LE(place.right, 800);
    EXPECT_LE(place.bottom, 600);
    EXPECT_EQ(
        std::string(TWindow::CastTo<TText>(small->FindChild("TutorialText"))->GetText().c_str()),
        GetLocalizedText("tutorial_character_button_1").c_str());
    IdleFor(GCharacterWindow::kRefreshPeriod);
    EXPECT_FALSE(ok->IsEnabled());

    // Its ok leads to step 14: the arrow on the task toggles, and the dialog may close again.
    TWindow* tutorialOk = small->FindChild("ok");
    ASSERT_TRUE(Shown(tutorialOk));
    TWindow::CastTo<TButton>(tutorialOk)->Command();
    ASSERT_TRUE(stepUntil(14));
    TWindow* arrow = stuff->FindChild("arrow");
    ASSERT_TRUE(Shown(arrow));
    auto* body = TWindow::CastTo<GCharacterWindow>(Find("character_window"));
    bool onToggle = false;
    for (int index = 1; index <= GCharacterWindow::kTaskButtonCount; ++index)
        onToggle |= PointsAt({arrow->GetRect().left, arrow->GetRect().top},
                             body->GetTaskButton(index)->GetScreenRect());
    EXPECT_TRUE(onToggle);
    IdleFor(GCharacterWindow::kRefreshPeriod);
    EXPECT_TRUE(ok->IsEnabled());
    Press("char_wnd_ok_button");
    EXPECT_EQ(Top(), "game");
}

TEST_F(GameScreenTest, AnAlertDuringTheMapStepLeavesOnlyTheMapButtonEnabled) {
    OpenGame();
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    for (int done = 1; done < 3; ++done)
        data.SetTutorialEventFlag(done, true);
    world.SetViewedWorldEventsCount(static_cast<int>(world.GetEvents().size()));
    mManager->SetFocusWindow(mScreen);
    mScreen->QueueTutorialEvent(3);
    ASSERT_EQ(data.currentTutorialEvent, 3);
    auto enabled = [this] {
        std::string mask;
        for (const char* name : kScreenPanelButtons)
            mask += TWindow::CastTo<GButtonEx>(mScreen->FindChild(name))->IsEnabled() ? '1' : '0';
        return mask;
    };
    ASSERT_EQ(enabled(), "01000");
    // A world event: its alert opens over the step and closes through its OK.
    GEventRecord entry;
    entry.eventId = 2;
    entry.name = "The water tank";
    entry.text = "The tribe built a water tank.";
    entry.flag = 1;
    world.GetEvents().push_back(entry);
    Steps(1);
    ASSERT_EQ(Top(), "alert");
    Press("ok");
    EXPECT_EQ(Top(), "game");
    EXPECT_EQ(data.currentTutorialEvent, 3);
    EXPECT_EQ(enabled(), "01000");
}

TEST_F(GameScreenTest, TheCharacterButtonOpensTheSameDialog) {
    OpenGame();
    GWorld::Instance().SelectObject(GWorld::Instance().GetCreatures().front().get());
    Press("character");
    ASSERT_EQ(Top(), "character");
    Press("char_wnd_ok_button");
    EXPECT_EQ(Top(), "game");
    EXPECT_EQ(mScreen->GetTutorialContainer(), mScreen->GetParent()->FindChild("tut_wnd_stuff"));
}

TEST_F(GameScreenTest, TheMapOpensFromItsButtonAndClosesThroughItsOwn) {
    OpenGame();
    GVViewPort& view = mScreen->GetScene().GetViewPort();
    view.MoveTo(TVec2(700.0f, 500.0f));
    // The tutorial's map step already seen: the map opens without its tutorial window.
    GWorld::Instance().GetGlobalData().SetTutorialEventFlag(GMapWindow::kMapOpenedEvent, true);
    Press("map");
    Idle();
    // The view task opens it on its next turn.
    RunFor(GGameAreaWindow::kViewTaskPeriod);
    ASSERT_EQ(Top(), "map");
    auto* map = TWindow::CastTo<GMapWindow>(Find("map_body"));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetGameArea(), mScreen);
    EXPECT_EQ(Play().mapOpen, 1);
    EXPECT_FALSE(mScreen->IsDrawingWorld());
    auto* text = TWindow::CastTo<TText>(Find("map_wnd_tut_wnd_stuff")->FindChild("TutorialText"));
    EXPECT_NE(text, nullptr);
    EXPECT_FALSE(Shown(Find("map_wnd_tut_wnd_stuff")));
    Press("close");
    EXPECT_EQ(Top(), "game");
    EXPECT_EQ(Play().mapOpen, 0);
    EXPECT_TRUE(mScreen->IsDrawingWorld());
    // The view back where it was, not where the map parked it.
    EXPECT_GT(view.GetRect().left, 600.0f);
    EXPECT_GT(view.GetRect().top, 400.0f);
}

TEST_F(GameScreenTest, TheMapOpenedAtTheMapStepShowsItsTutorialText) {
    OpenGame();
    GlobalData& data = GWorld::Instance().GetGlobalData();
    for (int done = 1; done < 3; ++done)
        data.SetTutorialEventFlag(done, true);
    mManager->SetFocusWindow(mScreen);
    mScreen->QueueTutorialEvent(3);
    ASSERT_EQ(data.currentTutorialEvent, 3);
    Press("map");
    Idle();
    RunFor(GGameAreaWindow::kViewTaskPeriod);
    ASSERT_EQ(Top(), "map");
    // The dialog's own script hides the window once it is made; the step comes after.
    RunFor(GMapWindow::kRedrawPeriod);
    EXPECT_EQ(data.currentTutorialEvent, 31);
    TWindow* stuff = Find("map_wnd_tut_wnd_stuff");
    EXPECT_TRUE(Shown(stuff));
    auto* text = TWindow::CastTo<TText>(stuff->FindChild("TutorialText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->GetText().c_str()), GetLocalizedText("tutorial_zoom").c_str());
}

TEST_F(GameScreenTest, TheMapKeepsTheWholeIslandWhileACameraMoveWasUnderWay) {
    OpenGame();
    GVViewPort& view = mScreen->GetScene().GetViewPort();
    view.MoveTo(TVec2(700.0f, 500.0f));
    // A move to a far place asked for (as an alert or a dialog asks), not yet done.
    mScreen->RequestCameraTarget(TVec2(1800.0f, 1500.0f), true);
    ASSERT_TRUE(mScreen->IsAutoScrollRequested());
    Press("map");
    RunFor(GGameAreaWindow::kViewTaskPeriod);
    ASSERT_EQ(Top(), "map");
    // The map parked the camera at its origin, and there it stays.
    RunFor(20 * GGameAreaWindow::kViewTaskPeriod);
    EXPECT_EQ(view.GetRect().left, 0.0f);
    EXPECT_EQ(view.GetRect().top, 0.0f);
    Press("close");
    EXPECT_EQ(Top(), "game");
    EXPECT_EQ(view.GetRect().left, 700.0f);
    EXPECT_EQ(view.GetRect().top, 500.0f);
    EXPECT_FALSE(mScroller->IsFrozen());
}

TEST_F(GameScreenTest, TheProgressAndHintButtonsDoTheirWork) {
    OpenGame();
    Press("progress");
    ASSERT_EQ(Top(), "progress");
    Press("progress_wnd_ok_button");
    EXPECT_EQ(Top(), "game");
    auto* hint = TWindow::CastTo<GButtonEx>(Find("hint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsEnabled());
    Press("hint");
    Idle();
    EXPECT_FALSE(hint->IsEnabled());
    EXPECT_NE(mScreen->GetLastHintTime(), 0u);
}

// The message line is one line high: a hint broken into two would draw its first line over the
// name line and lose the rest.
TEST_F(GameScreenTest, EveryHintFitsTheMessageLineOnOneLine) {
    OpenGame();
    TText* line = mScreen->GetMessageWindow();
    ASSERT_NE(line, nullptr);
    const std::vector<GHint>& hints = GWorld::Instance().GetGlobalData().hints;
    ASSERT_FALSE(hints.empty());
    for (const GHint& hint : hints) {
        line->SetText(GetLocalizedText(hint.id));
        ASSERT_NE(line->GetLayout(), nullptr);
        EXPECT_EQ(line->GetLayout()->GetLineCount(), 1) << hint.id.c_str();
    }
}

TEST_F(GameScreenTest, EscapeFromTheKeyboardOpensThePauseMenuAndEscapeClosesIt) {
    OpenGame();
    EXPECT_EQ(mManager->GetFocusWindow(), mScreen);
    Tap(VK_ESCAPE);
    ASSERT_EQ(Top(), "pause");
    // The same key on the pause menu is its cancel button: back to the game.
    Tap(VK_ESCAPE);
    EXPECT_EQ(Top(), "game");
}

TEST_F(GameScreenTest, TheCheatKeyDoesNothingOutsideCheatMode) {
    TPlatform::SetConfig("cheatmode", "0");
    OpenGame();
    mManager->SetFocusWindow(mScreen);
    Key('C');
    EXPECT_EQ(Find("cheats"), nullptr);
    EXPECT_EQ(Top(), "game");
}

TEST_F(GameScreenTest, TheCheatKeyShowsAndHidesTheCheatsPanelInCheatMode) {
    TPlatform::SetConfig("cheatmode", "1");
    // The window script's own string table, as the program loads it.
    const std::string strings = testing_support::ReadFileBytes("assets/strings.xml");
    TPlatform::GetInstance()->GetStringTable()->LoadText(strings.data(), strings.size());
    OpenGame();
    auto* cheats = TWindow::CastTo<GCheatsWindow>(Find("cheats"));
    ASSERT_NE(cheats, nullptr);
    EXPECT_FALSE(Shown(cheats));
    mManager->SetFocusWindow(mScreen);
    Key('C');
    EXPECT_TRUE(Shown(cheats));
    EXPECT_NE(TWindow::CastTo<TText>(cheats->FindChild("time_text")), nullptr);
    // Its timer shows the stores.
    IdleFor(400);
    auto* stores = TWindow::CastTo<TText>(cheats->FindChild("cheats_stores"));
    ASSERT_NE(stores, nullptr);
    EXPECT_NE(std::string(stores->GetText().c_str()).find(GetLocalizedText("cheats_food").c_str()),
              std::string::npos);
    Key('C');
    EXPECT_FALSE(Shown(cheats));
    TPlatform::SetConfig("cheatmode", "0");
}

}  // namespace
