// The base of the world views: class identity, position and depth, the animation speed of both
// factors, listeners, sprite hit tests; and views without a sprite (the model's test doubles).
#include "simulation/views/worldobject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "gv/gvchilds.h"
#include "viewfixture.h"

namespace views_test {
namespace {

TEST_F(ViewTest, EveryViewClassAnswersItsNameTypeAndKinds) {
    GVWorldCreature* creature = MakeCreature(10, 10);
    GVWorldLocation* location = MakeLocation("loc_plain", 50, 50);
    // The plain view has no manager, is built straight from a fresh GVObject, and so sits outside
    // the manager's list of views.
    GVWorldObject plain(nullptr, new GVObject(), nullptr);
    ASSERT_NE(creature, nullptr);
    ASSERT_NE(location, nullptr);
    const struct {
        GVWorldObject* view;
        const char* name;
        int type;
        bool creature, location;
    } rows[] = {
        {&plain, "GVWorldObject", GVWorldObject::kPlainView, false, false},
        {creature, "GVWorldCreature", GVWorldObject::kCreatureView, true, false},
        {location, "GVWorldLocation", GVWorldObject::kLocationView, false, true},
    };
    // Each row checks the class name, the type constant and IsKindOf against all three classes:
    // every view counts as the base, while the creature and location flags exclude each other.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(row.view->GetClassName(), row.name);
        EXPECT_EQ(row.view->GetType(), row.type);
        EXPECT_TRUE(row.view->IsKindOf(GVWorldObject::ClassId()));
        EXPECT_EQ(row.view->IsKindOf(GVWorldCreature::ClassId()), row.creature);
        EXPECT_EQ(row.view->IsKindOf(GVWorldLocation::ClassId()), row.location);
        // A new view runs its animations at the speed 1, down to its parts.
        EXPECT_EQ(row.view->GetSprite()->GetSpeed(), 1.0f);
    }
    // The speed reaches the parts as well: the creature's "body" child also starts at 1.
    EXPECT_EQ(creature->GetSprite()->GetChild("body")->GetSpeed(), 1.0f);
    // The plain view answers false to HitTest at the origin even though its hit rect is not empty.
    EXPECT_FALSE(plain.HitTest(TVec2(0, 0)));
    EXPECT_FALSE(plain.IsHitRectEmpty());
}

// The depth is ten per row plus 0.004 per column. For (100, 50) that is 500 + 0.4 = 500.4. The
// whole width of 2400 adds only 9.6, so a lower row always lies in front.
TEST_F(ViewTest, SetPositionMovesTheSpriteAndGivesItTheDepthOfItsRowThenColumn) {
    GVWorldCreature* view = MakeCreature(0, 0);
    ASSERT_NE(view, nullptr);
    const struct {
        float x, y, depth;
    } rows[] = {
        {100, 50, static_cast<float>(500.4)},
        {0, 0, 0.0f},
        {2400, 1800, static_cast<float>(18009.6)},
        {2399, 10, static_cast<float>(109.596)},  // the whole width weighs less than a row
        {0, 11, 110.0f},
        {-5, 3, static_cast<float>(29.98)},
    };
    for (const auto& row : rows) {
        // The changed flag is cleared before each call, so the check below proves that SetPosition
        // itself marks the sprite.
        view->GetSprite()->changed = 0;
        view->SetPosition(row.x, row.y);
        EXPECT_EQ(view->GetX(), row.x);
        EXPECT_EQ(view->GetY(), row.y);
        EXPECT_EQ(view->GetSprite()->deltaX, row.x);
        // The expected depths are written as doubles and cast to float, so the exact comparison
        // matches float arithmetic.
        EXPECT_EQ(view->GetSprite()->deltaZ, row.depth) << row.x << "," << row.y;
        EXPECT_NE(view->GetSprite()->changed, 0);
    }
    // The carried creature is in front of everything; the depth is computed only by SetPosition.
    mWorld.SetHeldVisual(view);
    // While the world holds this view, SetPosition gives it kHeldDepth instead of the row depth.
    view->SetPosition(100, 50);
    EXPECT_EQ(view->GetSprite()->deltaZ, GVWorldObject::kHeldDepth);
    mWorld.SetHeldVisual(nullptr);
    // SetPositionXYZ takes the depth as given. The refresh after it leaves 7.5 alone, so
    // refreshing does not work the depth out again.
    view->SetPositionXYZ(TVec2(30, 40), 7.5f);
    EXPECT_EQ(view->GetPosition().x, 30.0f);
    EXPECT_EQ(view->GetPosition().y, 40.0f);
    EXPECT_EQ(view->GetSprite()->deltaZ, 7.5f);
    mManager->RefreshAll();
    EXPECT_EQ(view->GetSprite()->deltaZ, 7.5f);
}

// The sprite speed is 1 / (own × world). For example, own 2 and world 4 give 1/8 = 0.125, and a
// world factor of 0 gives infinity. The "icon" child carries the same value.
TEST_F(ViewTest, TheSpritesSpeedIsOneOverTheProductOfBothFactors) {
    GVWorldCreature* view = MakeCreature(0, 0);
    ASSERT_NE(view, nullptr);
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float own, world, speed;
    } rows[] = {
        {1, 1, 1}, {2, 1, 0.5f}, {2, 4, 0.125f}, {0.5f, 1, 2}, {1, 0, inf}, {3, 1, 1.0f / 3.0f},
    };
    for (const auto& row : rows) {
        view->SetOwnSpeedFactor(row.own);
        view->SetWorldSpeedFactor(row.world);
        EXPECT_EQ(view->GetSprite()->GetSpeed(), row.speed) << row.own << " x " << row.world;
        EXPECT_EQ(view->GetSprite()->GetChild("icon")->GetSpeed(), row.speed);
    }
    // The manager gives every view the world factor, and new views the world's.
    mManager->SetAnimationSpeed(4.0f);
    EXPECT_EQ(view->GetWorldSpeedFactor(), 4.0f);
    mWorld.SetSpeedFactor(0.0f);
    GVWorldCreature* paused = MakeCreature(0, 0);
    EXPECT_EQ(paused->GetWorldSpeedFactor(), 0.0f);
    EXPECT_EQ(paused->GetSprite()->GetSpeed(), inf);
}

// Both states reach frame 1 after 100 ms. They then hold that frame through five seconds at factor
// 0, and step to frame 2 once the factor is back to 1.
TEST_F(ViewTest, AWorldFactorOfZeroFreezesTheFramesAlsoOfAStateWithoutDelay) {
    mSprites->Put("xml/spinner.xml",
                  "<main><images><img name=\"standin.png\"/></images><framelist>"
                  "<frame x=\"0\" y=\"0\" w=\"2\" h=\"2\"/><frame x=\"2\" y=\"0\" w=\"2\" h=\"2\"/>"
                  "<frame x=\"4\" y=\"0\" w=\"2\" h=\"2\"/><frame x=\"6\" y=\"0\" w=\"2\" h=\"2\"/>"
                  "</framelist><states><state id=\"spin\" framelist=\"0..3\" defdelay=\"0\"/>"
                  "<state id=\"turn\" framelist=\"0..3\" defdelay=\"100\"/></states></main>");
    for (const char* state : {"spin", "turn"}) {
        SCOPED_TRACE(state);
        GVWorldObject* view = mManager->CreateVisual("spinner", 1);
        ASSERT_NE(view, nullptr);
        GVObject* sprite = view->GetSprite();
        sprite->SetStateRecursive(Key(state), true, false);
        Advance(100);
        EXPECT_EQ(sprite->GetFramePosition(), 1);
        mManager->SetAnimationSpeed(0.0f);
        for (int i = 0; i < 5; ++i)
            Advance(1000);
        EXPECT_EQ(sprite->GetFramePosition(), 1);
        mManager->SetAnimationSpeed(1.0f);
        Advance(100);
        EXPECT_EQ(sprite->GetFramePosition(), 2);
        // The view is removed so that the next state starts from a fresh view.
        mManager->RemoveVisual(view);
    }
}

// Each object of the tree, depth first: its state, frame and timer (the clock is the fake one).
std::string DescribeTree(const GVObject& object) {
    // Each line reads name:state@frame, followed by the timer's stop flag or due time.
    std::string text = std::string(object.GetName().c_str()) + ":" +
                       FormatFlagMask(object.GetStateId()).c_str() + "@" +
                       std::to_string(object.GetFramePosition());
    if (const TCustomOnTimerCaller* timer = object.GetTimer())
        text += timer->IsStopped() ? " stopped" : " due " + std::to_string(timer->GetDueTime());
    text += "\n";
    // Children follow their parent, one after another and depth first, so two trees compare equal
    // only if they match node for node.
    for (int32_t i = 0; i < object.GetChildCount(); ++i)
        text += DescribeTree(*object.GetChilds()->GetAt(i));
    return text;
}

// Two views of the same sprite get the same keys: one through ApplyState, the other through
// SetStateRecursive(key, true, false). Their trees must stay identical.
TEST_F(ViewTest, ApplyStateSwitchesTheTreeAsSetStateRecursiveDoes) {
    // Three levels; "b" falls back on its "any" state, "c" plays "walk" over two frames and
    // queues "normal", the root and "d" know neither "wave" nor "any".
    const std::string frames =
        "<images><img name=\"standin.png\"/></images><framelist><frame x=\"0\" y=\"0\" w=\"2\" "
        "h=\"2\"/><frame x=\"2\" y=\"0\" w=\"2\" h=\"2\"/></framelist>";
    // This builds one <obj> with the shared frames and its own states, and nests <objects> only
    // when children are given.
    const auto object = [&](const std::string& id, const std::string& states,
                            const std::string& children) {
        return "<obj id=\"" + id + "\">" + frames + "<states>" + states + "</states>" +
               (children.empty() ? "" : "<objects>" + children + "</objects>") + "</obj>";
    };
    const std::string state =
        "<state id=\"walk\" framelist=\"0..1\" defdelay=\"70\" "
        "nextstate=\"normal\"/><state id=\"normal\" framelist=\"0\"/>";
    const std::string anyState = "<state id=\"any\" framelist=\"1\"/>";
    // The root holds "a" (with children "b" and "c") and "d". Only the root and "d" know "hidden",
    // and only "b" has "any".
    mSprites->Put("xml/nested.xml",
                  "<main>" + frames + "<states>" + state +
                      "<state id=\"hidden\" framelist=\"1\"/>" + "</states><objects>" +
                      object("a", state + "<state id=\"wave\" framelist=\"0..1\"/>",
                             object("b", anyState, "") + object("c", state, "")) +
                      object("d", "<state id=\"hidden\" framelist=\"0\"/>", "") +
                      "</objects></main>");
    // The nested tree runs alongside the fixture's "puff_l1" sprite.
    for (const char* name : {"nested", "puff_l1"}) {
        SCOPED_TRACE(name);
        GVWorldObject* cached = mManager->CreateVisual(name, 1);
        GVWorldObject* walked = mManager->CreateVisual(name, 1);
        ASSERT_NE(cached, nullptr);
        ASSERT_NE(walked, nullptr);
        // Both trees must start equal, or the later comparisons would prove nothing.
        ASSERT_EQ(DescribeTree(*cached->GetSprite()), DescribeTree(*walked->GetSprite()));
        // Every key twice, with time between, so that kept lists are used and timers run.
        for (int round = 0; round < 2; ++round) {
            // The keys include names no object knows, and "walk" appears twice, so a repeated key
            // meets the state already set.
            for (const char* key : {"walk", "wave", "hidden", "any", "no_such_state", "normal",
                                    "Sneezies", "icon_qm", "disappear", "walk"}) {
                SCOPED_TRACE(key);
                cached->ApplyState(Key(key));
                walked->GetSprite()->SetStateRecursive(Key(key), true, false);
                EXPECT_EQ(DescribeTree(*cached->GetSprite()), DescribeTree(*walked->GetSprite()));
                // The trees are compared again after 45 ms, so the timers must be armed alike and
                // not only the state set.
                Advance(45);
                EXPECT_EQ(DescribeTree(*cached->GetSprite()), DescribeTree(*walked->GetSprite()));
            }
        }
    }
}

// Changing the own factor while the views are quiet (catching up with shortcuts) and the factor is
// unchanged must leave the running timer's due time as it is. Any other case re-arms the timer
// from now.
TEST_F(ViewTest, WhileTheWorldCatchesUpQuietlyAnUnchangedFactorLeavesTheTimersAsTheyRun) {
    mSprites->Put("xml/spinner.xml",
                  "<main><images><img name=\"standin.png\"/></images><framelist>"
                  "<frame x=\"0\" y=\"0\" w=\"2\" h=\"2\"/><frame x=\"2\" y=\"0\" w=\"2\" h=\"2\"/>"
                  "</framelist><states><state id=\"turn\" framelist=\"0..1\" defdelay=\"100\"/>"
                  "</states></main>");
    GVWorldObject* view = mManager->CreateVisual("spinner", 1);
    ASSERT_NE(view, nullptr);
    GVObject* sprite = view->GetSprite();
    const struct {
        bool catchingUp, shortcuts;
        float factor;
        // For example, factor 2 at 60 ms re-arms with 100 × 0.5 = 50, so the timer is due at 110.
        uint32_t due;  // after the factor, from the state's start at 0 and 60 ms on
        float speed;
    } rows[] = {
        {true, true, 1.0f, 100, 1.0f},        // quiet: the timer runs on
        {true, true, 2.0f, 60 + 50, 0.5f},    // a new factor takes effect at once
        {true, false, 1.0f, 60 + 100, 1.0f},  // the general path arms it again
        {false, true, 1.0f, 60 + 100, 1.0f},  // in play too
    };
    GWorldPlay& play = mWorld.GetPlay();
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.catchingUp) + std::to_string(row.shortcuts) +
                     std::to_string(row.factor));
        // This resets the own factor to 1, since the previous row may have left 2.
        view->SetOwnSpeedFactor(1.0f);
        sprite->SetStateRecursive(Key("turn"), true, false);
        // At speed 1 the "turn" timer falls due 100 ms after the state starts, which gives the
        // start time.
        const uint32_t start = sprite->GetTimer()->GetDueTime() - 100;
        Advance(60);
        play.worldState = row.catchingUp ? GWorldPlay::kCatchingUp : GWorldPlay::kRunning;
        mWorld.SetCatchUpShortcuts(row.shortcuts);
        // AreViewsQuiet is true only for catching up together with shortcuts.
        EXPECT_EQ(mWorld.AreViewsQuiet(), row.catchingUp && row.shortcuts);
        view->SetOwnSpeedFactor(row.factor);
        EXPECT_EQ(view->GetOwnSpeedFactor(), row.factor);
        EXPECT_EQ(sprite->GetSpeed(), row.speed);
        EXPECT_EQ(sprite->GetTimer()->GetDueTime() - start, row.due);
        // The world is put back to made with shortcuts on, and one second passes so the timer runs
        // out before the next row.
        play.worldState = GWorldPlay::kMade;
        mWorld.SetCatchUpShortcuts(true);
        Advance(1000);
    }
}

TEST_F(ViewTest, ListenersAreAddedAsGivenAndHearEveryChangeOnceForEachEntry) {
    GVWorldCreature* view = MakeCreature(0, 0);
    RecordingListener first;
    RecordingListener second;
    // Passing null adds nothing that is heard. A listener added twice hears each change twice.
    view->AddListener(nullptr);
    view->AddListener(&first);
    view->AddListener(&second);
    view->AddListener(&first);
    view->SetState(Key("walk"));
    EXPECT_EQ(first.events, (std::vector<std::string>{"walk", "walk"}));
    EXPECT_EQ(second.events, (std::vector<std::string>{"walk"}));
    EXPECT_EQ(first.views.front(), view);
}

TEST_F(ViewTest, HitTestSpriteTakesThePointsOfTheSpriteOrAnyPartOfIt) {
    GVWorldCreature* view = MakeCreature(100, 100);
    // The scene is updated first, so the hit test sees the sprite at its new place.
    mScene.UpdateObjects();
    // The stand-in's 8 x 8 frame hangs from its bottom centre: x 96 to 103, y 92 to 99.
    const struct {
        float x, y;
        // For example, 103.5 still hits, because pixel 103 covers up to 104. At 104, 95.5 and row
        // 100 the point is outside.
        bool hit;
    } rows[] = {{100, 95, true},  {96, 92, true},    {103.5f, 99.5f, true}, {95.5f, 95, false},
                {104, 95, false}, {100, 100, false}, {100, 91.5f, false}};
    for (const auto& row : rows)
        EXPECT_EQ(view->HitTestSprite(TVec2(row.x, row.y)), row.hit) << row.x << "," << row.y;
    // A part moved away from the root is hit where it stands.
    view->GetSprite()->GetChild("head")->deltaX = 50;
    view->GetSprite()->GetChild("head")->changed = 1;
    mScene.UpdateObjects();
    EXPECT_TRUE(view->HitTestSprite(TVec2(150, 95)));
}

TEST_F(ViewTest, DistanceToIsTheStraightLineBetweenBothPositions) {
    GVWorldCreature* a = MakeCreature(10, 20);
    GVWorldCreature* b = MakeCreature(40, 60);
    // From (10, 20) to (40, 60): dx 30 and dy 40 give 50. Against null the distance is 0.
    EXPECT_EQ(a->DistanceTo(b), 50.0f);
    EXPECT_EQ(b->DistanceTo(a), 50.0f);
    EXPECT_EQ(a->DistanceTo(nullptr), 0.0f);
}

// The model's test doubles: views without manager or sprite.
TEST(ViewWithoutSpriteTest, EveryOperationLeavesAMissingSpriteAlone) {
    GVWorldCreature creature(nullptr, nullptr);
    RecordingListener listener;
    creature.AddListener(&listener);
    creature.SetPosition(5, 6);
    // Without a sprite the position is not kept either, so X stays 0.
    EXPECT_EQ(creature.GetX(), 0.0f);
    creature.SetOwnSpeedFactor(2);
    creature.SetWorldSpeedFactor(0);
    creature.SetState(ParseFlagMask("work"));
    creature.SetDirection(TVec2(-1, 0));
    creature.ShowCarriedItem(3, true);
    creature.ShowBody(2);
    creature.SetDiseaseMark(3);
    creature.SetIcon(1);
    // With no manager GoTo finds no path: it reports "walk" and then "stay". Refresh adds no
    // event.
    creature.GoTo(TVec2(100, 100), 0.0f);  // no manager: no path, it stays
    creature.Refresh();
    EXPECT_FALSE(creature.HitTestSprite(TVec2(0, 0)));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"work", "walk", "stay"}));

    // A location with no layout reports no level record and no footprint cell, yet it keeps its
    // build level.
    GVWorldLocation location(nullptr, nullptr, nullptr);
    location.SetBuildLevel(0.5f);
    location.ShowStock(3, 4);
    EXPECT_EQ(location.GetBuildLevel(), 0.5f);
    EXPECT_EQ(location.GetLevelRecord(), nullptr);
    EXPECT_FALSE(location.IsInFootprint(0, 0));
}

}  // namespace
}  // namespace views_test
