// The play screen's mouse and keys on a new island: the pointer, the buttons and the keys are
// injected through the control plane and reach the play screen through the event pump, the main
// loop and the window manager, as a player's would; the fake clock times the double click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gv/gvobject.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
#include "platform/win32platform.h"
#include "port/system/control.h"
#include "port/window/control.h"
#include "port/window/input.h"
#include "port/window/vkeys.h"
#include "screens/mainloop.h"
#include "screens/scriptaccess.h"
#include "screens/windowshow.h"
#include "simulation/location.h"
#include "simulation/monster.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldlocation.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldpass.h"
#include "support/logcapture.h"
#include "support/playscreenfixture.h"

namespace {

using testing_support::PlayScreenTest;

// The application clock starts here (ManagerTest's fake time at the platform's creation).
constexpr DWORD kClockStart = 1000000;

std::vector<std::string> gModals;

// DoModal as the dialog scripts call it: the file and the window the text runs for.
int RecordModal(lua_State* L) {
    const char* file = lua_tostring(L, 1);
    TWindowScript* script = GameWindowScript();
    TWindow* window = script != nullptr ? script->GetCurrentWindow() : nullptr;
    gModals.push_back(std::string(file != nullptr ? file : "?") + " for " +
                      (window != nullptr ? window->GetName().c_str() : "none"));
    return 0;
}

class GameAreaInputTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        gModals.clear();
    }

    // A running new island on the play screen, paused (the island holds still), with the
    // dialog scripts' globals recorded.
    void StartIsland(const std::string& extra = std::string(), bool withScroller = false) {
        ASSERT_NE(MakePlayScreen(extra, withScroller), nullptr);
        ASSERT_EQ(Run("PostGameAreaWindowCreated()"), "");
        GWorld& world = GWorld::Instance();
        ASSERT_EQ(world.GetPlay().worldState, GWorldPlay::kRunning);
        world.SetPaused(true);
        // The panel's buttons on, as once the tutorial is done.
        const bool enabled[GGameAreaWindow::kPanelButtonCount] = {true, true, true, true, true};
        mScreen->EnablePanelButtons(enabled);
        SetPlainGlobal(mScript, "DoModal", &RecordModal);
        ASSERT_EQ(Run("gCalls = ''\n"
                      "function SetPanelButtonsEnabled(on) gCalls = gCalls .. 'panel ' .. "
                      "tostring(on) .. ';' end\n"
                      "function SetFocus(name) gCalls = gCalls .. 'focus ' .. name .. ';' end"),
                  "");
        // The pump's first turn waits half a second: on the fake clock, before the test's own.
        port::control::SetSleepAdvancesClock(true);
        Pump();
        port::control::SetSleepAdvancesClock(false);
        ASSERT_EQ(mManager->GetFocusWindow(), mScreen);
    }

    // The queued input through the event pump, the main loop and the window manager, until the
    // pump finds nothing waiting.
    void Pump() {
        RunEventLoop(
            GEventLoopEnds{[this](TPlatformEvent& event) {
                               mApp->GetEvent(event);
                               if (event.type == kEventIdle) event.type = kEventQuit;
                           },
                           [this](const TPlatformEvent& event) { mManager->HandleEvent(event); }});
    }
    static HWND MainWindow() { return TPlatform::GetInstance()->GetPlatform()->GetMainWindow(); }
    void MoveTo(const TPoint& point) {
        port::control::InjectMouseMoveClient(MainWindow(), point.x, point.y);
        Pump();
    }
    void Press(const TPoint& point) {
        MoveTo(point);
        port::control::InjectButton(port::MouseButton::Left, true);
        Pump();
    }
    void Release() {
        port::control::InjectButton(port::MouseButton::Left, false);
        Pump();
    }
    void Click(const TPoint& point) {
        Press(point);
        Release();
    }
    void Tap(UINT key) {
        port::control::InjectKey(key, true);
        port::control::InjectKey(key, false);
        Pump();
    }
    // The key as the numeric pad gives it without Num Lock: never an extended key.
    void TapPad(UINT key) {
        port::control::InjectKeyEx(key, false, true);
        port::control::InjectKeyEx(key, false, false);
        Pump();
    }

    static GWorld& World() { return GWorld::Instance(); }
    TVec2 Camera() const {
        const GVRect& view = mScreen->GetScene().GetViewPort().GetRect();
        return TVec2(view.left, view.top);
    }
    // The camera's top-left moved to the point.
    void CameraAt(float x, float y) { mScreen->GetScene().GetViewPort().MoveTo(TVec2(x, y)); }
    // The play screen's point of a world point.
    TPoint ScreenPoint(const TVec2& at) const {
        const TVec2 camera = Camera();
        return TPoint{static_cast<int>(at.x - camera.x), static_cast<int>(at.y - camera.y)};
    }
    // A point on the creature's stand-in (8 x 8 above its position), the camera brought over
    // it first.
    TPoint On(const GObject* object) {
        const TVec2 position = object->GetView()->GetPosition();
        CameraAt(position.x - 400.0f, position.y - 250.0f);
        return ScreenPoint(position + TVec2(0.0f, -3.0f));
    }
    GCreature* Creature(size_t index) const {
        const auto& creatures = World().GetCreatures();
        return index < creatures.size() ? creatures[index].get() : nullptr;
    }
    GLocation* PlaceNamed(const char* name) const {
        for (const auto& location : World().GetLocations())
            if (worldpass::NameOf(location.get()) == name) return location.get();
        return nullptr;
    }
    // A world point near the object's position that the view manager finds as the object's
    // view by the pick given, and where no other view lies by any other pick; none found: the
    // object's position and false; false alone for an object without a view.
    bool FindPointOf(const GObject* object, int type, int mode, TVec2& found) {
        GVWorldManager& manager = *mScreen->GetViewManager();
        const GVWorldObject* view = object->GetView();
        if (view == nullptr) return false;
        const TVec2 centre = view->GetPosition();
        for (int dy = -120; dy <= 120; dy += 2)
            for (int dx = -120; dx <= 120; dx += 2) {
                const TVec2 at = centre + TVec2(static_cast<float>(dx), static_cast<float>(dy));
                if (manager.PickObjectAt(at, nullptr, type, mode) != view) continue;
                if (manager.PickObjectAt(at, nullptr, GVWorldManager::kPickCreatures,
                                         GVWorldManager::kPickFootprint) != nullptr &&
                    type != GVWorldManager::kPickCreatures)
                    continue;
                found = at;
                return true;
            }
        found = centre;
        return false;
    }
    // A world point where nothing at all is picked.
    bool FindBareGround(TVec2& found) {
        GVWorldManager& manager = *mScreen->GetViewManager();
        for (int y = 300; y < 1500; y += 17)
            for (int x = 300; x < 2100; x += 19) {
                const TVec2 at(static_cast<float>(x), static_cast<float>(y));
                bool any = false;
                for (int mode : {GVWorldManager::kPickFootprint, GVWorldManager::kPickWorkArea,
                                 GVWorldManager::kPickSprite})
                    any |= manager.PickObjectAt(at, nullptr, GVWorldManager::kPickAny, mode) !=
                           nullptr;
                if (!any) {
                    found = at;
                    return true;
                }
            }
        return false;
    }
    // The camera over the world point; the play screen's point of it.
    TPoint Over(const TVec2& at) {
        CameraAt(at.x - 400.0f, at.y - 250.0f);
        return ScreenPoint(at);
    }
    std::string Calls() { return Run("return gCalls"); }
    // The place of the definition gets a layout before the island is made: its own cell as
    // footprint and the three cells below as work area, at every level.
    void GiveLayout(const char* fullName) {
        std::string text = "<layout>";
        for (int level = 0; level < 10; ++level)
            text +=
                "<level><WalkabilityCells><c x=\"0\" y=\"0\"/></WalkabilityCells>"
                "<WorkAreas><p x=\"-1\" y=\"1\"/><p x=\"0\" y=\"1\"/>"
                "<p x=\"1\" y=\"1\"/></WorkAreas></level>";
        text += "</layout>";
        GWorld::Instance().GetNames().ForEachDefinition([&](const GObjectData& block) {
            if (block.name == fullName)
                mSprites->Put("xml/" + std::string(block.animatorName.c_str()) + ".layout", text);
        });
    }
};

// --- The double click.

TEST_F(GameAreaInputTest, DoubleClicksAsOneTable) {
    struct Case {
        const char* name;
        std::vector<uint32_t> gaps;  // before each press after the first
        int dialogs;
    } cases[] = {
        {"300 ms apart", {300}, 1},
        {"301 ms apart", {301}, 0},
        {"the press after a double click is single", {100, 100}, 1},
        {"three presses 301 apart", {301, 301}, 0},
        {"a double click, then another", {100, 400, 100}, 2},
    };
    StartIsland();
    GCreature* creature = Creature(0);
    ASSERT_NE(creature, nullptr);
    const TPoint point = On(creature);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gModals.clear();
        Advance(1000);
        Click(point);
        for (uint32_t gap : c.gaps) {
            Advance(gap);
            Click(point);
        }
        ASSERT_EQ(gModals.size(), static_cast<size_t>(c.dialogs)) << Calls();
        if (c.dialogs > 0) {
            EXPECT_EQ(gModals[0], "scripts/ub_character.lua for game_area");
            EXPECT_EQ(World().GetSelectedObject(), creature);
        }
    }
    EXPECT_EQ(Calls(),
              "panel false;focus game_area;panel true;panel false;focus game_area;"
              "panel true;panel false;focus game_area;panel true;panel false;"
              "focus game_area;panel true;");
}

TEST_F(GameAreaInputTest, AFirstPressSoonAfterTheClockStartsIsSingle) {
    StartIsland();
    const TPoint point = On(Creature(0));
    // The application clock reads 100: there was no press before this one.
    port::control::SetTime(kClockStart + 100);
    ASSERT_EQ(TPlatform::GetTimer(), 100u);
    Click(point);
    EXPECT_TRUE(gModals.empty());
    Advance(200);
    Click(point);
    EXPECT_EQ(gModals.size(), 1u);
}

TEST_F(GameAreaInputTest, ACreatureWhoseSpriteRootCarriesAnIdStillOpensItsDialog) {
    // Every description's root carries an id, as the world's art gives them.
    std::string described = testing_support::WorldSprites::Description();
    described.replace(0, 6, "<main id=\"art_root\">");
    const std::vector<std::string> names = mSprites->GetNames();
    for (const std::string& name : names)
        mSprites->Put("xml/" + name + ".xml", described);
    StartIsland();
    GCreature* creature = Creature(1);
    ASSERT_NE(creature, nullptr);
    ASSERT_EQ(std::string(creature->GetView()->GetSprite()->GetName().c_str()), "art_root");
    ASSERT_EQ(creature->GetView()->GetLayoutName().Length(), 0u);
    const TPoint point = On(creature);
    Click(point);
    Advance(50);
    Click(point);
    EXPECT_EQ(gModals.size(), 1u);
}

TEST_F(GameAreaInputTest, TutorialStepTwelveSwitchesTheDialogOff) {
    StartIsland();
    World().GetGlobalData().currentTutorialEvent = 12;
    const TPoint point = On(Creature(0));
    Click(point);
    Advance(50);
    Click(point);
    EXPECT_TRUE(gModals.empty());
    EXPECT_FALSE(mScreen->IsCharacterEnabled());
    // The byte stays off after the step.
    World().GetGlobalData().currentTutorialEvent = 0;
    Advance(1000);
    Click(point);
    Advance(50);
    Click(point);
    EXPECT_TRUE(gModals.empty());
}

// --- Presses.

TEST_F(GameAreaInputTest, APressBelowTheAreaIsThePanels) {
    StartIsland();
    Advance(1000);
    EXPECT_FALSE(mScreen->OnMouseDown({300, 501}));
    EXPECT_FALSE(mScreen->IsLeftDown());
    Advance(1000);
    EXPECT_TRUE(mScreen->OnMouseDown({300, 500}));
    EXPECT_TRUE(mScreen->IsLeftDown());
    EXPECT_EQ(mScreen->GetLastPressPoint(), (TPoint{300, 500}));
    EXPECT_TRUE(mScreen->OnMouseUp({300, 500}));
    EXPECT_FALSE(mScreen->OnMouseUp({300, 501}));
}

TEST_F(GameAreaInputTest, AClickOnACreatureSelectsAndFollowsIt) {
    StartIsland();
    GCreature* creature = Creature(0);
    const TPoint point = On(creature);
    Click(point);
    EXPECT_EQ(World().GetSelectedObject(), creature);
    EXPECT_TRUE(mScreen->IsFollowActive());
    const TVec2 position = creature->GetView()->GetPosition();
    const TVec2 pressed =
        Camera() + TVec2(static_cast<float>(point.x), static_cast<float>(point.y));
    EXPECT_FLOAT_EQ(mScreen->GetGrabOffset().x, position.x - pressed.x);
    EXPECT_FLOAT_EQ(mScreen->GetGrabOffset().y, position.y - pressed.y);
    EXPECT_EQ(mScreen->GetLastPressPoint(), point);
}

TEST_F(GameAreaInputTest, AClickOnBareGroundClearsTheSelection) {
    StartIsland();
    World().SelectObject(Creature(0));
    TVec2 bare;
    ASSERT_TRUE(FindBareGround(bare));
    Click(Over(bare));
    EXPECT_EQ(World().GetSelectedObject(), nullptr);
    EXPECT_FALSE(mScreen->IsFollowActive());
}

TEST_F(GameAreaInputTest, TheSeaAndTheWaterFallAreNeverSelected) {
    StartIsland();
    for (const char* name : {"Salt Water", "Water Fall"}) {
        SCOPED_TRACE(name);
        GLocation* place = PlaceNamed(name);
        ASSERT_NE(place, nullptr);
        TVec2 at;
        ASSERT_TRUE(FindPointOf(place, GVWorldManager::kPickAny, GVWorldManager::kPickSprite, at));
        World().SelectObject(Creature(0));
        Advance(1000);
        Click(Over(at));
        EXPECT_EQ(World().GetSelectedObject(), nullptr);
    }
}

// --- Picking up, carrying and dropping.

TEST_F(GameAreaInputTest, AMoveOfTwoPixelsPicksThePressedCreatureUp) {
    StartIsland();
    GCreature* creature = Creature(0);
    const TPoint point = On(creature);
    Press(point);
    MoveTo({point.x + 1, point.y + 1});
    EXPECT_EQ(World().GetHeldCreature(), nullptr);
    EXPECT_FALSE(mScreen->IsDragStarted());
    MoveTo({point.x + 2, point.y + 1});
    EXPECT_EQ(World().GetHeldCreature(), creature);
    EXPECT_TRUE(mScreen->IsDragStarted());
    auto* view = static_cast<GVWorldCreature*>(creature->GetView());
    EXPECT_EQ(view->GetState(), WorldKeys().stay);
    Release();
    EXPECT_EQ(World().GetHeldCreature(), nullptr);
    EXPECT_TRUE(mScreen->IsDropDone());
    EXPECT_FALSE(mScreen->IsDragStarted());
}

// A walking Puff is taken where the screen shows it, at every speed level. The Puff wears its
// own picture (the built game's description and sheets), so that the frame drawn is one of its
// walk's. The player aims at the frame on the screen, and the press reaches the play screen after
// the view task has walked the Puff on once more (its speed times the world's factor: 1.8
// pixels at the three levels the options offer, 7.2 at the fourth, whose factor is 4). Aimed at
// the middle of the body and of the head as the frame drew them.
TEST_F(GameAreaInputTest, APressOnAWalkingPuffTakesItAtEverySpeedLevel) {
    std::ifstream file(std::string(GAME_FOLDER) + "/xml/puff_l1.xml", std::ios::binary);
    const std::string puffArt((std::istreambuf_iterator<char>(file)),
                              std::istreambuf_iterator<char>());
    ASSERT_FALSE(puffArt.empty());
    mSprites->Put("xml/puff_l1.xml", puffArt);
    ScanAssetFolder("anim", (std::string(GAME_FOLDER) + "/anim").c_str());
    StartIsland();
    ASSERT_EQ(Run("TutorialWindow_OnSkipButtonPress()"), "");
    const GWorldKeys& keys = WorldKeys();
    for (int level = 0; level <= 3; ++level) {
        World().GetPrefs().SetInt("gamespeedlevel", level, true);
        mScreen->ApplyStoredSpeed();
        World().SetPaused(false);
        ASSERT_EQ(World().GetSpeedFactor(), level == 3 ? 4.0f : 1.0f);
        for (const char* part : {"body", "head"}) {
            SCOPED_TRACE(std::string("level ") + std::to_string(level) + ", the " + part);
            // Far from the last press (no double click), a Puff well under way.
            GCreature* puff = nullptr;
            GVWorldCreature* view = nullptr;
            RunFor(400);
            for (int turn = 0; turn < 1000 && puff == nullptr; ++turn) {
                RunFor(kViewSlice);
                for (const auto& creature : World().GetCreatures()) {
                    auto* walker = static_cast<GVWorldCreature*>(creature->GetView());
                    const TVec2 to = walker->GetDestination() + -walker->GetPosition();
                    if (worldpass::NameOf(creature.get()) == "Puff" &&
                        walker->GetState() == keys.walk && std::hypot(to.x, to.y) > 40.0f) {
                        puff = creature.get();
                        view = walker;
                        break;
                    }
                }
            }
            ASSERT_NE(puff, nullptr) << "no Puff walked";
            const TVec2 position = view->GetPosition();
            CameraAt(position.x - 400.0f, position.y - 250.0f);
            // The frame as the scene draws it: the shown part's rectangle on the island.
            mScreen->GetScene().UpdateObjects();
            GVRect drawn;
            for (const char* variant : {"", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) {
                GVObject* piece = view->GetSprite()->GetChild(str(part) + variant);
                if (piece == nullptr || piece->GetComposed().visible == 0 ||
                    piece->GetCurrentFrame() == nullptr)
                    continue;
                piece->GetBounds(drawn, nullptr);
                break;
            }
            ASSERT_GT(drawn.right - drawn.left, 10.0f) << drawn.left << "," << drawn.top << " " << drawn.right << "," << drawn.bottom << " at " << position.x << "," << position.y;
            const TVec2 aim((drawn.left + drawn.right) / 2.0f, (drawn.top + drawn.bottom) / 2.0f);
            RunFor(kViewSlice);
            ASSERT_NE(view->GetPosition().x, position.x + 1000.0f);
            const TPoint point = ScreenPoint(aim);
            Press(point);
            MoveTo({point.x + 3, point.y});
            EXPECT_EQ(World().GetHeldCreature(), puff)
                << "drawn " << drawn.left << "," << drawn.top << " to " << drawn.right << ","
                << drawn.bottom << "; the Puff at " << view->GetX() << "," << view->GetY();
            Release();
        }
    }
}

TEST_F(GameAreaInputTest, ACreatureTheWorldWillNotLetGoStays) {
    StartIsland();
    World().GetPlay().freezeSelection = true;
    const TPoint point = On(Creature(0));
    Press(point);
    MoveTo({point.x, point.y + 5});
    EXPECT_EQ(World().GetHeldCreature(), nullptr);
    EXPECT_FALSE(mScreen->IsDragStarted());
    Release();
}

TEST_F(GameAreaInputTest, AMoveThatFindsTheButtonUpDrops) {
    StartIsland();
    const TPoint point = On(Creature(0));
    Press(point);
    MoveTo({point.x + 3, point.y});
    ASSERT_NE(World().GetHeldCreature(), nullptr);
    // The release has not reached the play screen yet.
    port::control::InjectButton(port::MouseButton::Left, false);
    EXPECT_TRUE(mScreen->OnMouseMove({point.x + 4, point.y}));
    EXPECT_EQ(World().GetHeldCreature(), nullptr);
    EXPECT_TRUE(mScreen->IsDropDone());
    Pump();
}

TEST_F(GameAreaInputTest, TheCarriedCreatureStaysInsideTheBoxWhereverThePointerGoes) {
    StartIsland();
    GCreature* creature = Creature(0);
    const TPoint point = On(creature);
    Press(point);
    MoveTo({point.x + 3, point.y});
    ASSERT_EQ(World().GetHeldCreature(), creature);
    const TVec2 camera = Camera();
    for (TPoint to :
         {TPoint{1, 1}, TPoint{799, 499}, TPoint{5, 480}, TPoint{790, 10}, TPoint{400, 250}}) {
        SCOPED_TRACE(testing::Message() << to.x << "," << to.y);
        MoveTo(to);
        const GVObject* sprite = creature->GetView()->GetSprite();
        EXPECT_GE(sprite->deltaX, camera.x + 20.0f);
        EXPECT_LE(sprite->deltaX, camera.x + 780.0f);
        EXPECT_GE(sprite->deltaY, camera.y + 30.0f);
        EXPECT_LE(sprite->deltaY, camera.y + 470.0f);
        EXPECT_EQ(sprite->deltaZ, 32000.0f);
    }
    // Below the panel's edge the pointer is pulled back.
    MoveTo({300, 550});
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    POINT origin{0, 0};
    ClientToScreen(MainWindow(), &origin);
    EXPECT_EQ(cursor.x - origin.x, 300);
    EXPECT_EQ(cursor.y - origin.y, 499);
    Release();
}

// Drops: the press on the creature, a move of three pixels to pick it up, then the release at
// the point; the grab offset is the creature's position less the press.
TEST_F(GameAreaInputTest, DropsGiveTheWorldsResults) {
    GiveLayout("Sticks Pile");
    StartIsland();
    GWorld& world = World();
    GLocation* pile = world.GetPlace(GWorld::kSticksPile);
    ASSERT_NE(pile, nullptr);
    TVec2 onPile;
    ASSERT_TRUE(
        FindPointOf(pile, GVWorldManager::kPickLocations, GVWorldManager::kPickWorkArea, onPile));
    TVec2 bare;
    ASSERT_TRUE(FindBareGround(bare));

    struct Case {
        const char* name;
        int target;  // 0 the pile, 1 another creature, 2 bare ground
        bool missByOffset;
        int task;
        const char* message;
    } cases[] = {
        {"on the pile", 0, false, kTaskProductItem, "is making a tool."},
        {"on the pile through the grab offset", 0, true, kTaskProductItem, "is making a tool."},
        {"on another creature", 1, false, kTaskBreed, "are starting a family."},
        {"on bare ground (a refusal)", 2, false, kTaskDrop, "cannot do anything useful there."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GCreature* carried = Creature(0);
        GCreature* other = Creature(2);
        ASSERT_NE(other, nullptr);
        // Pressed 3 pixels left of the creature's foot: the grab offset is (3, 3).
        const TPoint press = On(carried);
        Advance(1000);
        Press({press.x - 3, press.y});
        MoveTo({press.x + 3, press.y});
        ASSERT_EQ(world.GetHeldCreature(), carried);
        const TVec2 offset = mScreen->GetGrabOffset();
        TVec2 at = c.target == 0   ? onPile
                   : c.target == 1 ? other->GetView()->GetPosition() + TVec2(0.0f, -3.0f)
                                   : bare;
        if (c.missByOffset) {
            // A point just off the work area whose point plus the offset is on it.
            GVWorldManager& manager = *mScreen->GetViewManager();
            bool found = false;
            for (int step = 0; step < 80 && !found; ++step) {
                const TVec2 probe = onPile + TVec2(0.0f, -static_cast<float>(step));
                found = manager.PickObjectAt(probe, carried->GetView(), GVWorldManager::kPickAny,
                                             GVWorldManager::kPickWorkArea) == nullptr &&
                        manager.PickObjectAt(probe + offset, carried->GetView(),
                                             GVWorldManager::kPickAny,
                                             GVWorldManager::kPickWorkArea) == pile->GetView();
                if (found) at = probe;
            }
            ASSERT_TRUE(found);
        }
        MoveTo(Over(at));
        mScreen->SetDrawWorld(false);
        Release();
        EXPECT_EQ(world.GetHeldCreature(), nullptr);
        EXPECT_TRUE(mScreen->IsDropDone());
        const GScheduleTask* task = carried->GetTask();
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetKind(), c.task);
        EXPECT_NE(std::string(mScreen->GetLastMessage().c_str()).find(c.message), std::string::npos)
            << mScreen->GetLastMessage().c_str();
        if (c.target == 0) {
            ASSERT_NE(task->GetTaskData(), nullptr);
            EXPECT_EQ(task->GetTaskData()->object, pile);
        }
        world.SelectObject(nullptr);
    }
}

// --- The hover.

TEST_F(GameAreaInputTest, ThePriorityPlacesWorkAreasWinTheHover) {
    GiveLayout("Sticks Pile");
    GiveLayout("Tree");
    StartIsland();
    GWorld& world = World();
    GLocation* pile = world.GetPlace(GWorld::kSticksPile);
    GLocation* tree = world.GetPlace(GWorld::kTree);
    ASSERT_NE(tree, nullptr);
    GCreature* creature = Creature(0);
    TVec2 onPile;
    ASSERT_TRUE(
        FindPointOf(pile, GVWorldManager::kPickLocations, GVWorldManager::kPickWorkArea, onPile));
    // The tree stands where the pile does, after it in the views' order, and a creature is drawn
    // over both work areas.
    tree->GetView()->SetPosition(pile->GetView()->GetPosition());
    creature->GetView()->SetPosition(onPile + TVec2(0.0f, 3.0f));
    GVWorldManager& manager = *mScreen->GetViewManager();
    ASSERT_EQ(manager.PickObjectAt(onPile, nullptr, GVWorldManager::kPickAny,
                                   GVWorldManager::kPickWorkArea),
              creature->GetView());
    ASSERT_EQ(manager.PickObjectAt(onPile, nullptr, GVWorldManager::kPickLocations,
                                   GVWorldManager::kPickWorkArea),
              pile->GetView());
    const TPoint point = Over(onPile);
    // Without first places the pick decides: the first location's work area.
    MoveTo(point);
    EXPECT_EQ(world.GetHoveredObject(), pile);
    world.SetHoverFirstPlaces(GWorld::kFoodBin, GWorld::kTree);
    MoveTo({point.x + 1, point.y});
    EXPECT_EQ(world.GetHoveredObject(), tree);
    // Elsewhere the views under the pointer decide.
    TVec2 bare;
    ASSERT_TRUE(FindBareGround(bare));
    MoveTo(Over(bare));
    EXPECT_EQ(world.GetHoveredObject(), nullptr);
    EXPECT_TRUE(mScreen->IsPointerInside());
}

// The hover and drop messages reach the message line finished, the creature's name in them:
// they show as they are, and are not looked up again as labels (each such lookup logged a missing
// label, a line for every new text).
TEST_F(GameAreaInputTest, ACarriedCreaturesHoverAndDropShowTheirTextWithoutAMissingLabel) {
    StartIsland();
    GWorld& world = World();
    GCreature* carried = Creature(0);
    ASSERT_NE(carried, nullptr);
    TVec2 bare;
    ASSERT_TRUE(FindBareGround(bare));
    testing_support::LogCapture log;
    const TPoint press = On(carried);
    Advance(1000);
    Press(press);
    MoveTo({press.x + 3, press.y});
    ASSERT_EQ(world.GetHeldCreature(), carried);
    MoveTo(Over(bare));
    ASSERT_EQ(world.GetHoveredObject(), nullptr);
    const str hover = str("What would ") + carried->GetNickName() + str(" do here?");
    EXPECT_EQ(mScreen->GetLastMessage(), hover);
    EXPECT_EQ(mScreen->GetMessageWindow()->GetText(), hover);
    Release();
    EXPECT_EQ(world.GetHeldCreature(), nullptr);
    EXPECT_NE(std::string(mScreen->GetLastMessage().c_str()).find("cannot do anything useful"),
              std::string::npos)
        << mScreen->GetLastMessage().c_str();
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message.find("Missing string"), std::string::npos) << message;
}

TEST_F(GameAreaInputTest, AMoveOverTheShownTutorialWindowLeavesThePlayArea) {
    StartIsland(
        "Window{ name = 'tutorial', x = 0, y = 0, w = 800, h = 500,"
        "  Window{ name = 'TutorialWindow', x = 200, y = 100, w = 300, h = 200 } },");
    mScreen->SetTutorialContainer(mScreen->FindChild("tutorial"), false);
    GWorld& world = World();
    GCreature* creature = Creature(0);
    // The creature under a point inside the tutorial window.
    CameraAt(400.0f, 400.0f);
    creature->GetView()->SetPosition(Camera() + TVec2(300.0f, 203.0f));
    MoveTo({300, 200});
    EXPECT_EQ(world.GetHoveredObject(), nullptr);
    EXPECT_FALSE(mScreen->IsPointerInside());
    // Hidden, it lets the hover through.
    TWindow* window = mScreen->FindTutorialWindow();
    window->SetFlags(window->GetFlags() & ~TWindow::kVisible);
    MoveTo({301, 200});
    EXPECT_EQ(world.GetHoveredObject(), creature);
    EXPECT_TRUE(mScreen->IsPointerInside());
}

// --- The event icon.

TEST_F(GameAreaInputTest, TheHyenaIconSelectsTheNextMonsterInsideItsRectangleOnly) {
    StartIsland();
    GWorld& world = World();
    world.GetPlay().hyenaWaveSize = 1;
    world.SpawnHyena();
    ASSERT_FALSE(world.GetMonsters().empty());
    GMonster* hyena = world.GetMonsters().front().get();
    CameraAt(0.0f, 0.0f);
    mScreen->SetCurrentIcon(GGameAreaWindow::kHyenaIcon);
    Advance(1000);
    Click({76, 89});
    EXPECT_NE(world.GetSelectedObject(), hyena);
    Advance(1000);
    Click({20, 20});
    EXPECT_EQ(world.GetSelectedObject(), hyena);
    EXPECT_TRUE(mScreen->IsFollowRequested());
    EXPECT_FALSE(mScreen->IsFollowActive());
    EXPECT_TRUE(mScreen->IsAutoScrollRequested());
    EXPECT_EQ(mScreen->GetAutoScrollTarget().x, hyena->GetView()->GetPosition().x);
    EXPECT_EQ(mScreen->GetAutoScrollTarget().y, hyena->GetView()->GetPosition().y);
}

TEST_F(GameAreaInputTest, TheDiseaseIconAtTutorialStep25ArmsStep26) {
    StartIsland(std::string(), true);
    GWorld& world = World();
    world.GetGlobalData().currentTutorialEvent = 25;
    world.GetGlobalData().tutorialDelay = 7;
    world.GetPlay().parkedA = 1;
    mScroller->SetFrozen(true);
    mScreen->SetCurrentIcon(GGameAreaWindow::kDiseaseIcon);
    ASSERT_EQ(Run("Window{ name = 'tut_wnd_stuff', w = 800, h = 600,"
                  "  Window{ name = 'TutorialWindow', w = 300, h = 100 } }()"),
              "");
    mScreen->SetTutorialContainer(mGame->FindChild("tut_wnd_stuff", 1), false);
    TWindow* tutorial = mScreen->FindTutorialWindow();
    ASSERT_NE(tutorial, nullptr);
    mScreen->ShowTutorialWindows(true);
    ASSERT_TRUE(IsShown(tutorial));
    CameraAt(0.0f, 0.0f);
    Advance(1000);
    Click({50, 50});
    EXPECT_EQ(world.GetSelectedObject(), Creature(1));
    EXPECT_EQ(world.GetPlay().tutorialEvent, 26);
    EXPECT_EQ(world.GetPlay().tutorialTimer, 7);
    EXPECT_FALSE(mScroller->IsFrozen());
    EXPECT_FALSE(IsShown(tutorial));
    EXPECT_FALSE(mScreen->IsAutoScrollRequested());
}

TEST_F(GameAreaInputTest, TheBirthIconSelectsTheNewborn) {
    StartIsland();
    GWorld& world = World();
    const size_t newborn = world.GetCreatures().size() - 1;
    world.GetPlay().selectionIndex = static_cast<int16_t>(newborn);
    mScreen->SetCurrentIcon(GGameAreaWindow::kBirthIcon);
    CameraAt(0.0f, 0.0f);
    Advance(1000);
    Click({75, 88});
    EXPECT_EQ(world.GetSelectedObject(), Creature(newborn));
    EXPECT_TRUE(mScreen->IsFollowRequested());
    EXPECT_EQ(world.GetPlay().selectionIndex, -1);
}

// --- Keys.

TEST_F(GameAreaInputTest, KeysAsOneTable) {
    StartIsland();
    GWorld& world = World();
    // Space toggles the pause, and passes on.
    ASSERT_TRUE(world.GetPlay().paused);
    Tap(VK_SPACE);
    EXPECT_FALSE(world.GetPlay().paused);
    EXPECT_FALSE(mScreen->OnKeyDown(32, 0));
    EXPECT_TRUE(world.GetPlay().paused);
    // Escape: the pause menu, run for the play screen.
    Tap(VK_ESCAPE);
    ASSERT_EQ(gModals.size(), 1u);
    EXPECT_EQ(gModals[0], "scripts/pause.lua for game_area");
    EXPECT_EQ(Calls(), "panel false;panel true;");
    // An unknown key answers false.
    EXPECT_FALSE(mScreen->OnKeyDown('Q', 0));
    EXPECT_FALSE(mScreen->OnKeyDown('1', 1));
}

TEST_F(GameAreaInputTest, CameraPresetKeysAsOneTable) {
    struct Case {
        UINT key;
        float x;
        float y;
    } cases[] = {
        {'1', 0, 1150},        {VK_END, 0, 1150},    {'J', 0, 1150},    {'2', 800, 1150},
        {VK_DOWN, 800, 1150},  {'K', 800, 1150},     {'3', 1600, 1150}, {VK_NEXT, 1600, 1150},
        {'L', 1600, 1150},     {'4', 0, 650},        {VK_LEFT, 0, 650}, {'U', 0, 650},
        {'5', 800, 650},       {VK_CLEAR, 800, 650}, {'I', 800, 650},   {'6', 1600, 650},
        {VK_RIGHT, 1600, 650}, {'O', 1600, 650},     {'7', 0, 150},     {VK_HOME, 0, 150},
        {'8', 800, 150},       {VK_UP, 800, 150},    {'9', 1600, 150},  {VK_PRIOR, 1600, 150},
    };
    StartIsland(std::string(), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        CameraAt(1200.0f, 900.0f);
        ASSERT_FALSE(mScroller->IsFrozen());
        TapPad(c.key);
        EXPECT_TRUE(mScroller->IsFrozen());
        EXPECT_FALSE(mScroller->IsAccelerating());
        EXPECT_FALSE(mScreen->IsFollowActive());
        // Two view-task steps bring the camera there; the scroller is given back once it rests.
        RunFor(4 * kViewSlice);
        const GVRect& view = mScreen->GetScene().GetViewPort().GetRect();
        EXPECT_EQ(view.left, std::min(c.x, 2400.0f - 800.0f));
        EXPECT_EQ(view.top, std::min(c.y, 1800.0f - 500.0f));
        EXPECT_FALSE(mScroller->IsFrozen());
    }
    // The navigation keys beside the pad are extended keys, a modifier: nothing.
    CameraAt(1200.0f, 900.0f);
    Tap(VK_END);
    RunFor(4 * kViewSlice);
    EXPECT_EQ(mScreen->GetScene().GetViewPort().GetRect().left, 1200.0f);
    EXPECT_FALSE(mScroller->IsFrozen());
    // With Shift held, nothing.
    port::control::InjectKey(VK_SHIFT, true);
    Tap('5');
    port::control::InjectKey(VK_SHIFT, false);
    Pump();
    RunFor(4 * kViewSlice);
    EXPECT_EQ(mScreen->GetScene().GetViewPort().GetRect().left, 1200.0f);
    // A locked scroller: nothing.
    mScroller->SetFrozen(true);
    Tap('5');
    RunFor(4 * kViewSlice);
    EXPECT_EQ(mScreen->GetScene().GetViewPort().GetRect().left, 1200.0f);
}

TEST_F(GameAreaInputTest, NextCreatureKeysStepThroughTheTribe) {
    StartIsland(std::string(), true);
    GWorld& world = World();
    for (UINT key : {UINT{'M'}, UINT{'0'}, UINT{VK_OEM_3}}) {
        SCOPED_TRACE(testing::Message() << "key " << key);
        GObject* before = world.GetSelectedObject();
        Tap(key);
        EXPECT_NE(world.GetSelectedObject(), before);
        EXPECT_NE(world.GetSelectedObject(), nullptr);
        EXPECT_TRUE(mScreen->IsFollowRequested());
    }
    // A locked scroller: nothing.
    mScroller->SetFrozen(true);
    GObject* before = world.GetSelectedObject();
    Tap('M');
    EXPECT_EQ(world.GetSelectedObject(), before);
}

TEST_F(GameAreaInputTest, TheMapKeyOpensTheMapOnlyWhenEnabledAndNoTourPlays) {
    StartIsland();
    GWorld& world = World();
    world.SelectObject(Creature(0));
    const bool mapOff[GGameAreaWindow::kPanelButtonCount] = {true, false, true, true, true};
    mScreen->EnablePanelButtons(mapOff);
    Tap('Z');
    EXPECT_FALSE(mScreen->IsMapOpenRequested());
    EXPECT_EQ(world.GetSelectedObject(), Creature(0));
    const bool mapOn[GGameAreaWindow::kPanelButtonCount] = {true, true, true, true, true};
    mScreen->EnablePanelButtons(mapOn);
    Tap('Z');
    EXPECT_TRUE(mScreen->IsMapOpenRequested());
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
    EXPECT_FALSE(mScreen->IsFollowActive());
}

// --- Layout editing and the run state.

TEST_F(GameAreaInputTest, LayoutEditingTakesThePress) {
    GiveLayout("Sticks Pile");
    StartIsland();
    GVWorldManager& manager = *mScreen->GetViewManager();
    // Mode 2 chooses the location under the press and keeps the offset.
    GLocation* pile = World().GetPlace(GWorld::kSticksPile);
    TVec2 onPile;
    ASSERT_TRUE(
        FindPointOf(pile, GVWorldManager::kPickLocations, GVWorldManager::kPickFootprint, onPile));
    manager.SetEditMode(GVWorldManager::kEditChooseLocation);
    Advance(1000);
    Click(Over(onPile));
    EXPECT_EQ(static_cast<GVWorldObject*>(manager.GetEditedLocation()), pile->GetView());
    const TVec2 position = pile->GetView()->GetPosition();
    EXPECT_FLOAT_EQ(mScreen->GetEditOffset().x, position.x - onPile.x);
    EXPECT_FLOAT_EQ(mScreen->GetEditOffset().y, position.y - onPile.y);
    EXPECT_EQ(World().GetSelectedObject(), nullptr);

    // Mode 1 blocks the cell under the press.
    TVec2 bare;
    ASSERT_TRUE(FindBareGround(bare));
    ASSERT_TRUE(manager.IsWalkable(bare.x, bare.y));
    manager.SetEditMode(GVWorldManager::kEditLevelCells);
    Advance(1000);
    Click(Over(bare));
    EXPECT_FALSE(manager.IsWalkable(bare.x, bare.y));
}

TEST_F(GameAreaInputTest, BelowRunStateThreeEveryHandlerAnswersTrueAndDoesNothing) {
    StartIsland();
    GWorld& world = World();
    const TPoint point = On(Creature(0));
    world.GetPlay().worldState = GWorldPlay::kCatchingUp;
    EXPECT_TRUE(mScreen->OnMouseDown(point));
    EXPECT_TRUE(mScreen->OnMouseMove({point.x + 5, point.y}));
    EXPECT_TRUE(mScreen->OnMouseUp({300, 560}));
    EXPECT_TRUE(mScreen->OnKeyDown('Q', 0));
    EXPECT_TRUE(mScreen->OnKeyDown(32, 0));
    EXPECT_TRUE(world.GetPlay().paused);
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
    EXPECT_FALSE(mScreen->IsLeftDown());
    EXPECT_FALSE(mScreen->IsPointerInside());
    world.GetPlay().worldState = GWorldPlay::kRunning;
}

}  // namespace

