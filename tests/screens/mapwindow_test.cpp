// The map dialog's body over the play screen's fixture (a world of 2400 x 1800, a camera of
// 800 x 500): the world shrunk into the map and the camera parked, a click that sends the camera
// and closes the map, the clicks it leaves alone, the keys, a map without a usable scale or
// without a play area, and the Lua global that a newer map keeps.
#include <gtest/gtest.h>

#include <string>

#include "gv/gvobject.h"
#include "screens/mapwindow.h"
#include "simulation/views/worldmanager.h"
#include "support/playscreenfixture.h"

namespace {

using testing_support::PlayScreenTest;

constexpr char kMapKeys[] = "map_area_x = 100, map_area_y = 60, map_area_w = 600";

class MapWindowTest : public PlayScreenTest {
protected:
    void SetUp() override {
        PlayScreenTest::SetUp();
        // The world's map view as a world that never showed its map has it.
        Play().mapViewX = 0.0f;
        Play().mapViewY = 0.0f;
        Play().mapViewScale = 1.0f;
        Play().mapOpen = 0;
        ASSERT_EQ(Run("gClosed = 0 function CloseWindow() gClosed = gClosed + 1 end"), "");
    }

    // The "map" modal over the top one, and in it, one window down, the map with the keys.
    GMapWindow* OpenMap(const std::string& keys = kMapKeys, const char* name = "map_window") {
        uitest::TTestModal* modal = Push("map", {0, 0, 800, 600});
        EXPECT_EQ(Run("Window{ name = 'map_frame', w = 800, h = 600, GMapWindow{ name = '" +
                      std::string(name) + "', w = 800, h = 600, " + keys + " } }()"),
                  "");
        return TWindow::CastTo<GMapWindow>(modal->FindChild(name));
    }
    GVViewPort& Camera() { return mScreen->GetScene().GetViewPort(); }
    TVec2 CameraAt() { return TVec2(Camera().GetRect().left, Camera().GetRect().top); }
    GVObject* Root() { return mScreen->GetViewManager()->GetLevelSprite(); }
    GWorldPlay& Play() { return GWorld::Instance().GetPlay(); }
    bool MapOnTop() { return Stack().front() == "map"; }
    bool Queued(int event) {
        for (int queued : mScreen->GetPendingTutorialEvents())
            if (queued == event) return true;
        return false;
    }
};

#define EXPECT_AT(point, ex, ey)     \
    do {                             \
        const TVec2 at = (point);    \
        EXPECT_FLOAT_EQ(at.x, (ex)); \
        EXPECT_FLOAT_EQ(at.y, (ey)); \
    } while (false)

TEST_F(MapWindowTest, OpeningShrinksTheWorldIntoTheMapAndParksTheCamera) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    ASSERT_NE(Root(), nullptr);
    const TVec2 before = CameraAt();
    GMapWindow* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetGameArea(), mScreen);
    EXPECT_FLOAT_EQ(map->GetScale(), 0.25f);
    EXPECT_FLOAT_EQ(Root()->deltaX, 100.0f);
    EXPECT_FLOAT_EQ(Root()->deltaY, 60.0f);
    EXPECT_FLOAT_EQ(Root()->scaling, 0.25f);
    EXPECT_FLOAT_EQ(Play().mapViewX, 100.0f);
    EXPECT_FLOAT_EQ(Play().mapViewY, 60.0f);
    EXPECT_FLOAT_EQ(Play().mapViewScale, 0.25f);
    EXPECT_AT(CameraAt(), 0.0f, 0.0f);
    EXPECT_AT(map->GetSavedViewPosition(), before.x, before.y);
    EXPECT_EQ(Play().mapOpen, 1);
    // Reported once the dialog is made, on the next turn.
    EXPECT_FALSE(Queued(GMapWindow::kMapOpenedEvent));
    RunFor(1);
    EXPECT_TRUE(Queued(GMapWindow::kMapOpenedEvent));

    // Drawn with the play area's scene; a redraw asked for by the drawing and every 30 ms.
    mManager->SetRedrawNeeded(false);
    map->Draw();
    EXPECT_TRUE(mManager->IsRedrawNeeded());
    mManager->SetRedrawNeeded(false);
    RunFor(GMapWindow::kRedrawPeriod);
    EXPECT_TRUE(mManager->IsRedrawNeeded());
}

TEST_F(MapWindowTest, AClickSendsTheCameraThereAndClosesTheMap) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    GMapWindow* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->OnMouseUp({400, 285}));
    EXPECT_AT(CameraAt(), 800.0f, 650.0f);
    EXPECT_TRUE(Queued(GMapWindow::kMapClosedEvent));
    EXPECT_EQ(Play().mapOpen, 0);
    EXPECT_FALSE(MapOnTop());
}

TEST_F(MapWindowTest, ClicksOnTheEdgeOrBeyondTheMapAreLeftAlone) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    GMapWindow* map = OpenMap();
    ASSERT_NE(map, nullptr);
    // The map is 600 x 450 at (100, 60).
    const TPoint outside[] = {{100, 200}, {300, 60},  {700, 200},         {300, 510},
                              {50, 30},   {900, 900}, {-2000000000, 200}, {300, 2000000000}};
    for (const TPoint& point : outside) {
        EXPECT_FALSE(map->OnMouseUp(point)) << point.x << ", " << point.y;
        EXPECT_AT(CameraAt(), 0.0f, 0.0f);
        EXPECT_EQ(Play().mapOpen, 1);
        EXPECT_TRUE(MapOnTop());
    }
    // The far right: the camera stops at its right bound (2400 - 800).
    EXPECT_TRUE(map->OnMouseUp({699, 200}));
    EXPECT_AT(CameraAt(), 1600.0f, 310.0f);
}

TEST_F(MapWindowTest, EscapeAndZPutTheCameraBackUnlessTheTutorialShowsTheMap) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    const TVec2 before = CameraAt();

    // At the map's tutorial step both keys are swallowed and the map stays.
    GMapWindow* map = OpenMap();
    ASSERT_NE(map, nullptr);
    GWorld::Instance().GetGlobalData().currentTutorialEvent = GMapWindow::kMapTutorialStep;
    EXPECT_TRUE(map->OnKeyDown(27, 0));
    EXPECT_TRUE(map->OnKeyDown(90, 0));
    EXPECT_AT(CameraAt(), 0.0f, 0.0f);
    EXPECT_EQ(Global("gClosed"), "0");
    EXPECT_TRUE(MapOnTop());
    GWorld::Instance().GetGlobalData().currentTutorialEvent = 0;

    // Escape: the camera back, the dialog's script closes it.
    EXPECT_TRUE(map->OnKeyDown(27, 0));
    EXPECT_AT(CameraAt(), before.x, before.y);
    EXPECT_EQ(Global("gClosed"), "1");
    EXPECT_EQ(Play().mapOpen, 0);
    EXPECT_TRUE(Queued(GMapWindow::kMapClosedEvent));
    EXPECT_TRUE(MapOnTop());
    mManager->PopModal();

    // Z: the camera back and the map popped.
    map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_AT(CameraAt(), 0.0f, 0.0f);
    EXPECT_TRUE(map->OnKeyDown(90, 0));
    EXPECT_AT(CameraAt(), before.x, before.y);
    EXPECT_EQ(Play().mapOpen, 0);
    EXPECT_FALSE(MapOnTop());
}

TEST_F(MapWindowTest, SpaceTogglesThePauseAndIsPassedOn) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    GMapWindow* map = OpenMap();
    ASSERT_NE(map, nullptr);
    const bool paused = Play().paused;
    EXPECT_FALSE(map->OnKeyDown(32, 0));
    EXPECT_EQ(Play().paused, !paused);
    EXPECT_FALSE(map->OnKeyDown(32, 0));
    EXPECT_EQ(Play().paused, paused);
    EXPECT_FALSE(map->OnKeyDown('A', 0));
    EXPECT_TRUE(MapOnTop());
}

TEST_F(MapWindowTest, TheGlobalPutsTheCameraBackWithoutClosing) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    const TVec2 before = CameraAt();
    ASSERT_NE(OpenMap(), nullptr);
    EXPECT_EQ(Run("OnCloseMapWindow_MapWindow()"), "");
    EXPECT_AT(CameraAt(), before.x, before.y);
    EXPECT_EQ(Play().mapOpen, 0);
    EXPECT_TRUE(Queued(GMapWindow::kMapClosedEvent));
    EXPECT_TRUE(MapOnTop());
}

TEST_F(MapWindowTest, WithoutAMapWidthNothingShrinksAndClicksAreNotHandled) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    const TVec2 before = CameraAt();
    for (const char* keys :
         {"map_area_x = 100, map_area_y = 60", "map_area_w = -600", "map_area_w = 1e300"}) {
        SCOPED_TRACE(keys);
        GMapWindow* map = OpenMap(keys);
        ASSERT_NE(map, nullptr);
        EXPECT_FLOAT_EQ(Root()->scaling, 1.0f);
        EXPECT_FLOAT_EQ(Root()->deltaX, 0.0f);
        EXPECT_FLOAT_EQ(Play().mapViewScale, 1.0f);
        EXPECT_AT(CameraAt(), before.x, before.y);
        EXPECT_FALSE(map->OnMouseUp({400, 285}));
        map->Draw();
        // The keys still close the map.
        EXPECT_TRUE(map->OnKeyDown(90, 0));
        EXPECT_AT(CameraAt(), before.x, before.y);
        EXPECT_FALSE(MapOnTop());
        Idle();
    }
}

TEST_F(MapWindowTest, WithoutAPlayAreaTheMapDrawsNothingOfTheWorld) {
    // A map dialog right over the screen: no third window above the map.
    GMapWindow* shallow = nullptr;
    {
        uitest::TTestModal* modal = Push("map", {0, 0, 800, 600});
        ASSERT_EQ(Run(std::string("GMapWindow{ name = 'shallow', w = 800, h = 600, ") + kMapKeys +
                      " }()"),
                  "");
        shallow = TWindow::CastTo<GMapWindow>(modal->FindChild("shallow"));
    }
    ASSERT_NE(shallow, nullptr);
    EXPECT_EQ(shallow->GetGameArea(), nullptr);
    mManager->PopModal();
    Idle();

    // Deep enough, but nothing named "game_area" above it.
    Push("game", {0, 0, 800, 600});
    GMapWindow* map = OpenMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetGameArea(), nullptr);
    EXPECT_EQ(Play().mapOpen, 1);
    map->Draw();
    EXPECT_FALSE(map->OnMouseUp({400, 285}));
    EXPECT_TRUE(map->OnKeyDown(90, 0));
    EXPECT_EQ(Play().mapOpen, 0);
    EXPECT_FALSE(MapOnTop());
    IdleAfterInterval();
}

TEST_F(MapWindowTest, ANewerMapKeepsItsGlobalWhenAnOlderOneGoes) {
    ASSERT_NE(MakePlayScreen(), nullptr);
    GMapWindow* first = OpenMap(kMapKeys, "first");
    ASSERT_NE(first, nullptr);
    // The second, beside the first in the dialog, finds the camera parked: it puts it back at
    // (0, 0).
    ASSERT_EQ(Run(std::string("Window{ name = 'frame2', w = 800, h = 600, GMapWindow{ name = "
                              "'second', w = 800, h = 600, ") +
                  kMapKeys + " } }()"),
              "");
    auto* second = TWindow::CastTo<GMapWindow>(mGame->FindChild("second"));
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetGameArea(), mScreen);
    first->GetParent()->RemoveChild(first);
    delete first;
    EXPECT_EQ(Run("return type(OnCloseMapWindow_MapWindow)"), "function");
    Camera().MoveTo(TVec2(300.0f, 200.0f));
    EXPECT_EQ(Run("OnCloseMapWindow_MapWindow()"), "");
    EXPECT_AT(CameraAt(), 0.0f, 0.0f);
    second->GetParent()->RemoveChild(second);
    delete second;
    EXPECT_EQ(Run("return type(OnCloseMapWindow_MapWindow)"), "nil");
}

}  // namespace
