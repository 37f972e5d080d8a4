// The player's eyes and hands on a new game of the game's own data: what selecting, hovering and
// taking refuse, the selection marks and the starving warnings, cycling through the tribe and the
// hyenas, clicks handed on to the view under the pointer, and the creature held in hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/random.h"
#include "../handsfixture.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldlocation.h"
#include "simulation/views/worldmanager.h"

namespace {

using handstest::HandsWorld;

// Exercises the world's selection, hover, click and take rules on a new game from the game's own
// data through HandsWorld. Results are read from the selected, hovered and held objects, from
// child states of views, from play and global-data fields, and from recorded driver calls. The
// helpers give each check a clean start. Selects clears the selection before trying, MoveTribeAway
// parks every creature away from the pointer, SpotOf gives a point just above a place's position,
// and SetLevel changes a location view's build level. Many checks depend on play and global-data
// flags that the tests set and then put back.
class WorldHandsTest : public HandsWorld {
protected:
    void SetLevel(const char* place, float level) {
        GVWorldLocation* view = GLocation::AsLocationView(Place(place)->GetView());
        // An ASSERT can stop the test here because this helper returns void.
        ASSERT_NE(view, nullptr) << place;
        view->SetBuildLevel(level);
    }
    bool Selects(GObject* object) {
        // Clearing first makes the result reflect this object alone, not a selection left over
        // from before.
        world.SelectObject(nullptr);
        world.SelectObject(object);
        return world.GetSelectedObject() == object;
    }
    // Every creature out of the way of the pointer tests.
    void MoveTribeAway() {
        for (const auto& creature : world.GetCreatures())
            GWorld::PlaceView(creature->GetView(), TVec2(2350.0f, 60.0f));
    }
    // The place's view when nothing but its own sprite is under the point.
    TVec2 SpotOf(const char* place) const {
        const TVec2 at = Place(place)->GetView()->GetPosition();
        return TVec2(at.x, at.y - 2.0f);
    }
};

TEST_F(WorldHandsTest, SelectionRefusesWhatThePlayerMayNotSeeYet) {
    struct Row {
        const char* place;
        int event;  // set before the second look; 0 for none
        bool before;
        bool after;
    };
    // Channel opens on event 10, Water Fall closes on event 5, Totem stays refused, and Snow and
    // Sticks Pile are always selectable.
    const Row rows[] = {
        {"Channel", 10, false, true}, {"Water Fall", 5, true, false}, {"Totem", 0, false, false},
        {"Snow", 0, true, true},      {"Sticks Pile", 0, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.place);
        EXPECT_EQ(Selects(Place(row.place)), row.before);
        // Events stay set for the rows that follow.
        if (row.event != 0) world.GetGlobalData().SetEvent(row.event, true);
        EXPECT_EQ(Selects(Place(row.place)), row.after);
    }
    // The metal pile by its view's level.
    SetLevel("Metal Pile", 0.0f);
    EXPECT_FALSE(Selects(Place("Metal Pile")));
    SetLevel("Metal Pile", 0.5f);
    EXPECT_TRUE(Selects(Place("Metal Pile")));
}

TEST_F(WorldHandsTest, ArkPairsStayHiddenFromTheTreasureSearchOn) {
    GWorldPlay& play = world.GetPlay();
    for (int treasure : {-3, 0, 1, 2, 3, 4}) {
        for (int state : {0, 1, 2}) {
            play.treasureNum = static_cast<int16_t>(treasure);
            play.treasureSearchState = static_cast<int16_t>(state);
            for (int pair = 0; pair < GWorld::kPairCount; ++pair) {
                SCOPED_TRACE(::testing::Message() << "TreasureNum " << treasure << " state "
                                                  << state << " pair " << pair);
                // For example, treasure 2 hides pairs 2 and up, while -3 and 0 hide every pair.
                // State 1 with treasure 2 still shows the place of pair 2 but not its materials.
                const bool hidden = pair >= std::max(treasure, 0);
                const bool shown = state == 1 && pair == treasure;
                EXPECT_EQ(Selects(world.GetArkMaterials(pair)), !hidden);
                EXPECT_EQ(Selects(world.GetArkPartPlace(pair)), !hidden || shown);
                // Hovering refuses the same, for the places still named "Ark Part Place".
                EXPECT_EQ(world.Hover(world.GetArkMaterials(pair)), !hidden);
                EXPECT_EQ(world.Hover(world.GetArkPartPlace(pair)), !hidden || shown);
            }
        }
    }
}

TEST_F(WorldHandsTest, MarksFollowTheSelection) {
    const GWorldKeys& keys = WorldKeys();
    GCreature* first = Creature(0);
    GCreature* second = Creature(1);
    world.SelectObject(first);
    // The new selection shows markNormal, and the one left behind turns markHidden.
    EXPECT_EQ(ChildState(first, "mark"), keys.markNormal);
    world.SelectObject(second);
    EXPECT_EQ(ChildState(first, "mark"), keys.markHidden);
    EXPECT_EQ(ChildState(second, "mark"), keys.markNormal);

    // A breeding or hidden body shows no mark.
    GVObject* body = first->GetView()->GetSprite()->GetChild("body");
    ASSERT_NE(body, nullptr);
    // With the body hidden, reselecting the first creature still leaves its mark hidden.
    body->SetState(keys.hidden, true, false);
    world.SelectObject(first);
    EXPECT_EQ(ChildState(first, "mark"), keys.markHidden);

    // A grave left fades out.
    ASSERT_TRUE(world.OnCreatureDeath(second, 1));
    GGrave* grave = world.GetGraves().back().get();
    world.SelectObject(grave);
    EXPECT_EQ(world.GetSelectedObject(), grave);
    world.SelectObject(nullptr);
    EXPECT_EQ(ChildState(grave, "body"), keys.disappear);
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
}

TEST_F(WorldHandsTest, StarvingAndDehydratedBelowNinetyPercent) {
    struct Row {
        int health;
        int hunger;
        int thirst;
        const char* message;  // null: none
    };
    const Row rows[] = {
        {90, 60, 60, nullptr},         {89, 51, 0, "msg_starving"},
        {89, 0, 51, "msg_dehydrated"}, {89, 51, 51, "msg_starving_and_dehydrated"},
        {89, 50, 50, nullptr},         {10, 100, 20, "msg_starving"},
    };
    GCreature* creature = Creature(0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.health);
        creature->GetCreatureData()->startHealth = 100;
        creature->GetCreatureData()->currentHealth = static_cast<int16_t>(row.health);
        creature->SetHunger(row.hunger);
        creature->SetThirst(row.thirst);
        // Reset before each row, so the 5 checked below comes from this selection alone.
        world.GetPlay().messageCountdown = 0;
        Calls().clear();
        world.SelectObject(creature);
        // Each selection first sends an empty ShowMessage, then the warning if there is one.
        std::vector<std::string> expected = {"ShowMessage "};
        if (row.message != nullptr) expected.push_back(std::string("ShowMessage ") + row.message);
        EXPECT_EQ(Calls(), expected);
        EXPECT_EQ(world.GetPlay().messageCountdown, row.message != nullptr ? 5 : 0);
    }
}

TEST_F(WorldHandsTest, SelectingTheSelectedCreatureAgainKeepsItsMarkAndNoStaleMessage) {
    GCreature* starving = Creature(0);
    // Health 1 and hunger 80 would warn; the check is that nothing from it comes back.
    starving->GetCreatureData()->currentHealth = 1;
    starving->SetHunger(80);
    GCreature* healthy = Creature(1);
    world.SelectObject(starving);
    world.SelectObject(healthy);
    Calls().clear();
    world.SelectObject(healthy);
    EXPECT_EQ(ChildState(healthy, "mark"), WorldKeys().markNormal);
    // Only the empty message, with no warning carried over from the starving creature.
    EXPECT_EQ(Calls(), std::vector<std::string>{"ShowMessage "});
}

TEST_F(WorldHandsTest, CyclingThroughTheTribe) {
    const auto& creatures = world.GetCreatures();
    ASSERT_EQ(creatures.size(), 4u);
    // From nothing, next selects creature 0.
    world.SelectNextCreature();
    EXPECT_EQ(world.GetSelectedObject(), Creature(0));
    world.SelectNextCreature();
    EXPECT_EQ(world.GetSelectedObject(), Creature(1));
    world.SelectPreviousCreature();
    world.SelectPreviousCreature();
    // Two steps back from creature 1 wrap past 0 to creature 3; one step forward from 3 wraps back
    // to 0.
    EXPECT_EQ(world.GetSelectedObject(), Creature(3));
    world.SelectNextCreature();
    EXPECT_EQ(world.GetSelectedObject(), Creature(0));
    // A place selected: the first creature either way.
    world.SelectObject(Place("Snow"));
    world.SelectPreviousCreature();
    EXPECT_EQ(world.GetSelectedObject(), Creature(0));
    world.SelectObject(nullptr);
    world.SelectPreviousCreature();
    EXPECT_EQ(world.GetSelectedObject(), Creature(0));
}

TEST_F(WorldHandsTest, CyclingThroughTheHyenas) {
    // With no hyenas there is nothing to cycle, so the call returns false.
    EXPECT_FALSE(world.SelectNextMonster());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(world.CreateMonster("BasicHyena", 1000, 1000));
    const auto& monsters = world.GetMonsters();
    ASSERT_EQ(world.GetPlay().selectionIndex2, -1);
    // From selectionIndex2 -1 the first pick is the last hyena, index 2, and the next wraps round
    // to index 0.
    ASSERT_TRUE(world.SelectNextMonster());
    EXPECT_EQ(world.GetSelectedObject(), monsters[2].get());
    ASSERT_TRUE(world.SelectNextMonster());
    EXPECT_EQ(world.GetSelectedObject(), monsters[0].get());
    world.SelectNextMonster();
    world.SelectNextMonster();
    EXPECT_EQ(world.GetPlay().selectionIndex2, 2);
    // Two hyenas leave: the cursor past the end wraps.
    ASSERT_TRUE(world.QueueForDeletion(monsters[0].get()));
    ASSERT_TRUE(world.QueueForDeletion(monsters[0].get()));
    ASSERT_TRUE(world.SelectNextMonster());
    EXPECT_EQ(world.GetPlay().selectionIndex2, 0);
    EXPECT_EQ(world.GetSelectedObject(), monsters[0].get());
}

TEST_F(WorldHandsTest, PendingAndParkedCreaturesAreUsedUp) {
    GWorldPlay& play = world.GetPlay();
    play.selectionIndex = 2;
    // Index 2 selects creature 2 and is used up, resetting it to -1.
    EXPECT_TRUE(world.SelectPendingCreature());
    EXPECT_EQ(world.GetSelectedObject(), Creature(2));
    EXPECT_EQ(play.selectionIndex, -1);
    EXPECT_FALSE(world.SelectPendingCreature());
    play.selectionIndex = 4;
    // With four creatures, index 4 selects nothing but is reset all the same.
    EXPECT_FALSE(world.SelectPendingCreature());
    EXPECT_EQ(play.selectionIndex, -1);
    EXPECT_EQ(world.GetSelectedObject(), Creature(2));

    play.parkedA = 1;
    play.parkedCountdown = 30;
    play.parkedB = 3;
    // parkedA 1 selects creature 1 and clears parkedA, parkedCountdown and parkedB together.
    EXPECT_TRUE(world.SelectParkedCreature());
    EXPECT_EQ(world.GetSelectedObject(), Creature(1));
    EXPECT_EQ(play.parkedA, -1);
    EXPECT_EQ(play.parkedCountdown, -1);
    EXPECT_EQ(play.parkedB, -1);
    play.parkedA = -1;
    play.parkedB = 2;
    // With parkedA at -1 nothing is selected, yet parkedB is still cleared.
    EXPECT_FALSE(world.SelectParkedCreature());
    EXPECT_EQ(play.parkedB, -1);
}

TEST_F(WorldHandsTest, ClickedViews) {
    MoveTribeAway();
    auto& pointer = driver.Messages().pointer;
    GLocation* bin = Place("Pre_foodbin");
    ASSERT_EQ(world.GetPlace(GWorld::kFoodBin), bin);

    // A creature: selected, and it speaks (41 while it is ill).
    GCreature* creature = Creature(1);
    world.SelectClickedVisual(creature->GetView());
    EXPECT_EQ(world.GetSelectedObject(), creature);
    creature->SetDisease(2);
    world.SelectClickedVisual(creature->GetView());
    // Read from the end, so sounds played before these clicks do not matter.
    const auto& played = driver.Sounds().played;
    ASSERT_GE(played.size(), 2u);
    EXPECT_EQ(played[played.size() - 2].event, 40);
    EXPECT_EQ(played.back().event, 41);
    EXPECT_EQ(played.back().object, creature);
    EXPECT_EQ(played.back().variant, creature->GetCreatureData()->curVoice);

    // The food bin: what lies under the pointer decides.
    pointer = SpotOf("Pre_foodbin");
    // A click on the bin is settled by what lies under the pointer: the bin, the tree, or nothing
    // at all.
    world.SelectClickedVisual(bin->GetView());
    EXPECT_EQ(world.GetSelectedObject(), bin);
    pointer = SpotOf("Tree");
    world.SelectClickedVisual(bin->GetView());
    EXPECT_EQ(world.GetSelectedObject(), Place("Tree"));
    // A far corner with nothing under it clears the selection.
    pointer = TVec2(5.0f, 1795.0f);
    world.SelectClickedVisual(bin->GetView());
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
    // A creature under the pointer is no place: the selection stays.
    world.SelectObject(Place("Snow"));
    GWorld::PlaceView(creature->GetView(), TVec2(1000.0f, 1700.0f));
    pointer = TVec2(1000.0f, 1690.0f);
    world.SelectClickedVisual(bin->GetView());
    EXPECT_EQ(world.GetSelectedObject(), Place("Snow"));

    // An "Ark " place hands the click on to the creature in front of it.
    world.GetPlay().treasureNum = 4;
    GLocation* materials = Place("Ark Materials 1");
    // The pointer still rests on the creature at 1000, 1690, so the click passes on to it.
    world.SelectClickedVisual(materials->GetView());
    EXPECT_EQ(world.GetSelectedObject(), creature);
    pointer = SpotOf("Ark Materials 1");
    world.SelectClickedVisual(materials->GetView());
    EXPECT_EQ(world.GetSelectedObject(), materials);

    // A grave, a hyena; no view and an unknown view clear the selection.
    ASSERT_TRUE(world.CreateMonster("BasicHyena", 1000, 1000));
    GMonster* hyena = world.GetMonsters().back().get();
    world.SelectClickedVisual(hyena->GetView());
    EXPECT_EQ(world.GetSelectedObject(), hyena);
    world.SelectClickedVisual(nullptr);
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
}

TEST_F(WorldHandsTest, ClicksHandedOnEndWhenTwoPlacesPointAtEachOther) {
    MoveTribeAway();
    world.GetPlay().treasureNum = 4;
    GVWorldManager& manager = driver.Manager();
    GLocation* bin = world.GetPlace(GWorld::kFoodBin);
    GLocation* materials = Place("Ark Materials 1");
    // The bin's work area (its own cell) under the materials' picture, beside the bin's own
    // picture: the bin hands the click to the materials, which hand it back to the bin, and so
    // on.
    const TVec2 point = SpotOf("Ark Materials 1");
    // The bin is moved 9 right and 1 down of the point, so its work area lies under the point
    // beside the materials picture.
    GWorld::PlaceView(bin->GetView(), TVec2(point.x + 9.0f, point.y + 1.0f));
    manager.RefreshAll();  // the picture's hit test reads where it was drawn last
    ASSERT_EQ(
        manager.PickObjectAt(point, nullptr, GVWorldManager::kPickAny, GVWorldManager::kPickSprite),
        materials->GetView());
    ASSERT_EQ(manager.PickObjectAt(point, nullptr, GVWorldManager::kPickAny,
                                   GVWorldManager::kPickWorkArea),
              bin->GetView());
    driver.Messages().pointer = point;
    // Each click ends on the view it was given instead of being handed back and forth for ever.
    world.SelectClickedVisual(bin->GetView());
    EXPECT_EQ(world.GetSelectedObject(), bin);
    world.SelectClickedVisual(materials->GetView());
    EXPECT_EQ(world.GetSelectedObject(), materials);
}

TEST_F(WorldHandsTest, ArkMoversSelectTheArk) {
    GLocation* place = world.GetPlace(GWorld::kArk) != nullptr
                           ? static_cast<GLocation*>(world.GetArkPartPlace(0))
                           : nullptr;
    ASSERT_NE(place, nullptr);
    // monkeyNeed 2, with one creature waiting and one carrying, produces ark mover 0.
    world.GetGlobalData().monkeyNeed = 2;
    ASSERT_TRUE(world.StartTask(kTaskWaitForArk, Creature(1), place));
    ASSERT_TRUE(world.StartTask(kTaskCarryArkPart, Creature(0), place));
    ASSERT_NE(world.GetArkMover(0), nullptr);
    // Clicking the mover's view selects the ark place itself.
    world.SelectClickedVisual(world.GetArkMover(0));
    EXPECT_EQ(world.GetSelectedObject(), world.GetPlace(GWorld::kArk));

    // The carriers describe what they carry, and cannot be picked up meanwhile.
    EXPECT_EQ(world.DescribeObject(Creature(1)).taskLabel, str("carry_ark_part"));
    EXPECT_EQ(world.DescribeObject(Creature(1)).taskTarget, str("Weird Wooden Things"));
    EXPECT_FALSE(world.TakeCreature(Creature(1)));
}

TEST_F(WorldHandsTest, HoverRefusals) {
    // A refusal leaves the hovered object as it was.
    const auto hovers = [this](GObject* object) {
        EXPECT_TRUE(world.Hover(nullptr));
        const bool accepted = world.Hover(object);
        EXPECT_EQ(world.GetHoveredObject(), accepted ? object : nullptr);
        return accepted;
    };
    EXPECT_TRUE(hovers(Place("Snow")));
    // Beach is refused directly; Salt Water is refused through the helper, which leaves nothing
    // hovered.
    EXPECT_FALSE(world.Hover(Place("Beach")));
    EXPECT_FALSE(hovers(Place("Salt Water")));
    EXPECT_EQ(world.GetHoveredObject(), nullptr);

    // Channel is hovered only at full build level 1, not at 0.5.
    SetLevel("Channel", 1.0f);
    EXPECT_TRUE(hovers(Place("Channel")));
    SetLevel("Channel", 0.5f);
    EXPECT_FALSE(hovers(Place("Channel")));

    EXPECT_FALSE(hovers(Place("Metal Pile")));
    EXPECT_FALSE(hovers(Place("Well_1")));
    // Event 5 lets both Metal Pile and Well_1 be hovered.
    world.GetGlobalData().SetEvent(5, true);
    EXPECT_TRUE(hovers(Place("Metal Pile")));
    EXPECT_TRUE(hovers(Place("Well_1")));

    SetLevel("Ark", 0.0f);
    EXPECT_FALSE(hovers(Place("Ark")));
    SetLevel("Ark", 1.0f);
    EXPECT_TRUE(hovers(Place("Ark")));

    GWorldPlay& play = world.GetPlay();
    GLocation* treasure = world.GetPlace(GWorld::kTreasure);
    ASSERT_NE(treasure, nullptr);
    // Search state 2 refuses the treasure, and 0 accepts it.
    play.treasureSearchState = 2;
    EXPECT_FALSE(hovers(treasure));
    play.treasureSearchState = 0;
    EXPECT_TRUE(hovers(treasure));

    // The bonus place exists only once it is created and bound; hiddenObjectState 1 refuses it.
    ASSERT_TRUE(world.CreateLocation("Bonus Special Hammer", 100, 1500));
    world.BindLocations();
    GLocation* bonus = world.GetPlace(GWorld::kBonus);
    ASSERT_NE(bonus, nullptr);
    play.hiddenObjectState = 1;
    EXPECT_FALSE(hovers(bonus));
    play.hiddenObjectState = 0;
    EXPECT_TRUE(hovers(bonus));

    // The sticks pile lesson: nothing else.
    world.GetGlobalData().currentTutorialEvent = 9;
    EXPECT_FALSE(hovers(Place("Snow")));
    EXPECT_TRUE(hovers(Place("Sticks Pile")));
    world.GetGlobalData().currentTutorialEvent = 0;

    // Never the held creature itself.
    ASSERT_TRUE(world.TakeCreature(Creature(0)));
    EXPECT_FALSE(hovers(Creature(0)));
    EXPECT_TRUE(hovers(Creature(1)));
}

TEST_F(WorldHandsTest, TheHeldCreatureReadsWhatItWouldDoThere) {
    GCreature* held = Creature(0);
    ASSERT_TRUE(world.TakeCreature(held));
    GLocation* pile = Place("Sticks Pile");
    // The message the table gives, drawn from a copy of its generator.
    TRandom& random = world.GetMessages().GetRandom();
    // FormatHover draws from the messages' generator. Restoring the saved copy makes HoverByVisual
    // draw the same message.
    const TRandom saved = random;
    int icon = -1;
    const str expected = world.GetMessages().FormatHover(held, pile, &icon);
    random = saved;
    ASSERT_GT(expected.Length(), 0u);
    ASSERT_GT(icon, 0);

    Calls().clear();
    ASSERT_TRUE(world.HoverByVisual(pile->GetView()));
    EXPECT_EQ(world.GetHoveredObject(), pile);
    EXPECT_EQ(Calls(), std::vector<std::string>{std::string("ShowMessage ") + expected.c_str()});
    const GWorldKeys& keys = WorldKeys();
    // icon indexes these four states, and was asserted above 0.
    const GNameMask icons[] = {keys.iconNull, keys.iconLb, keys.iconLbn, keys.iconQm};
    EXPECT_EQ(ChildState(held, "icon"), icons[icon]);

    // By view: hyenas, creatures and places; another view hovers over nothing.
    ASSERT_TRUE(world.HoverByVisual(Creature(2)->GetView()));
    EXPECT_EQ(world.GetHoveredObject(), Creature(2));
    ASSERT_TRUE(world.HoverByVisual(nullptr));
    EXPECT_EQ(world.GetHoveredObject(), nullptr);
}

TEST_F(WorldHandsTest, TakingAndLettingGo) {
    const GWorldKeys& keys = WorldKeys();
    GCreature* creature = Creature(1);
    GVWorldObject* view = creature->GetView();
    GWorld::PlaceView(view, TVec2(600.0f, 900.0f));
    creature->PassToView(3);

    ASSERT_TRUE(world.TakeCreature(creature));
    EXPECT_EQ(world.GetHeldCreature(), creature);
    EXPECT_EQ(world.GetHeldVisual(), view);
    // The drop return point is where the creature stood when it was taken.
    EXPECT_EQ(world.GetDropReturnPoint().x, 600.0f);
    EXPECT_EQ(world.GetDropReturnPoint().y, 900.0f);
    EXPECT_EQ(ChildState(creature, "shadow"), keys.shadowHidden);
    EXPECT_EQ(ChildState(creature, "icon"), keys.iconNull);
    EXPECT_EQ(view->GetSprite()->deltaZ, GVWorldObject::kHeldDepth);
    GWorld::PlaceView(view, TVec2(700.0f, 950.0f));
    // The held depth stays even after the view is moved while held.
    EXPECT_EQ(view->GetSprite()->deltaZ, GVWorldObject::kHeldDepth);

    // Letting go: its shadow back, no icon, drawn by its place again.
    creature->PassToView(2);
    // A null view lets go of the creature and reports false.
    EXPECT_FALSE(world.TakeCreatureByVisual(nullptr));
    EXPECT_EQ(world.GetHeldCreature(), nullptr);
    EXPECT_EQ(world.GetHeldVisual(), nullptr);
    EXPECT_EQ(ChildState(creature, "shadow"), keys.shadowNormal);
    EXPECT_EQ(ChildState(creature, "icon"), keys.iconNull);
    // Depth follows position again: 700 * 0.004 + 950 * 10 = 9502.8.
    EXPECT_FLOAT_EQ(view->GetSprite()->deltaZ, 700.0f * 0.004f + 950.0f * 10.0f);

    // By view; a place's view holds nothing.
    EXPECT_TRUE(world.TakeCreatureByVisual(view));
    EXPECT_EQ(world.GetHeldCreature(), creature);
    EXPECT_FALSE(world.TakeCreatureByVisual(Place("Snow")->GetView()));
    EXPECT_FALSE(world.TakeCreature(Place("Snow")));
    EXPECT_EQ(world.GetHeldCreature(), nullptr);
}

TEST_F(WorldHandsTest, TakingRefusals) {
    GCreature* creature = Creature(0);
    // Each of these tasks blocks taking and leaves the task in place.
    for (int kind : {kTaskCarryArkPart, kTaskDevolve, kTaskGoToGraveyard, kTaskFrozenPause2}) {
        SCOPED_TRACE(kind);
        GScheduleTask* task = GiveTask(creature, kind);
        EXPECT_FALSE(world.TakeCreature(creature));
        EXPECT_EQ(world.GetHeldCreature(), nullptr);
        EXPECT_EQ(creature->GetTask(), task);
    }
    // Frozen: only the creature of the lesson.
    world.GetPlay().freezeSelection = true;
    GiveTask(creature, kTaskFlakeOut);
    EXPECT_FALSE(world.TakeCreature(creature));
    GiveTask(creature, kTaskFrozenPause);
    EXPECT_TRUE(world.TakeCreature(creature));
    // TakeCreature(nullptr) lets go of the held creature.
    world.TakeCreature(nullptr);
    world.GetPlay().freezeSelection = false;

    // The hyena lesson: only a "Puff".
    ASSERT_TRUE(world.CreateCreature("BasicLion", 500, 900));
    GCreature* lion = world.GetCreatures().back().get();
    // Lesson 21 refuses the lion but still takes the puff.
    world.GetGlobalData().currentTutorialEvent = 21;
    EXPECT_FALSE(world.TakeCreature(lion));
    EXPECT_TRUE(world.TakeCreature(creature));
    world.GetGlobalData().currentTutorialEvent = 0;
    EXPECT_TRUE(world.TakeCreature(lion));

    // The pick-up lesson goes on to its next step.
    world.GetGlobalData().currentTutorialEvent = 7;
    Calls().clear();
    EXPECT_TRUE(world.TakeCreature(creature));
    // Taking during lesson 7 queues lesson event 8 exactly once.
    EXPECT_EQ(driver.Messages().Count("QueueTutorialEvent 8"), 1);
}

TEST_F(WorldHandsTest, ASickIdleCreatureTakenReleasesItsDoctors) {
    GCreature* patient = Creature(0);
    GLocation* hospital = world.GetPlace(GWorld::kHospital);
    ASSERT_NE(hospital, nullptr);
    struct Doctor {
        GCreature* creature;
        int kind;
        GObject* object;
        bool released;
    };
    // Doctors heading to the hospital or for medicine are released; a doctor walking anywhere else
    // keeps its task.
    const Doctor doctors[] = {
        {Creature(1), kTaskGoToTarget, hospital, true},
        {Creature(2), kTaskGoForMedicine, Place("Snow"), true},
        {Creature(3), kTaskGoToTarget, Place("Snow"), false},
    };
    std::vector<GScheduleTask*> tasks;
    for (const Doctor& doctor : doctors) {
        tasks.push_back(GiveTask(doctor.creature, doctor.kind, doctor.object));
        doctor.creature->RememberTaskTargets(kTaskDoctor, patient, nullptr);
    }
    // The patient must be idle and sick for its doctors to be released.
    world.CancelTasks(patient);
    patient->SetDisease(1);
    ASSERT_TRUE(world.TakeCreature(patient));
    for (size_t i = 0; i < std::size(doctors); ++i) {
        SCOPED_TRACE(i);
        const Doctor& doctor = doctors[i];
        EXPECT_EQ(doctor.creature->GetBeforeTarget(kTaskDoctor) == nullptr, doctor.released);
        EXPECT_EQ(world.GetSchedule().IsScheduled(tasks[i]), !doctor.released);
    }

    // A doctor walking to the patient itself goes too; a busy patient keeps its doctors.
    world.TakeCreature(nullptr);
    GScheduleTask* walk = GiveTask(Creature(1), kTaskGoToTarget, patient);
    Creature(1)->RememberTaskTargets(kTaskDoctor, patient, nullptr);
    // A patient with a task keeps its doctors, so the walk stays scheduled until the patient is
    // idle again.
    GiveTask(patient, kTaskFlakeOut);
    ASSERT_TRUE(world.TakeCreature(patient));
    EXPECT_TRUE(world.GetSchedule().IsScheduled(walk));
    world.TakeCreature(nullptr);
    world.CancelTasks(patient);
    ASSERT_TRUE(world.TakeCreature(patient));
    EXPECT_FALSE(world.GetSchedule().IsScheduled(walk));
    EXPECT_EQ(Creature(1)->GetBeforeTarget(kTaskDoctor), nullptr);

    // Without a hospital a walk to nowhere is not one to it.
    world.TakeCreature(nullptr);
    ASSERT_TRUE(world.QueueForDeletion(hospital));
    // With the hospital gone, a walk to nullptr does not count as a walk to it, so the doctor
    // keeps both task and patient.
    walk = GiveTask(Creature(1), kTaskGoToTarget, nullptr);
    Creature(1)->RememberTaskTargets(kTaskDoctor, patient, nullptr);
    world.CancelTasks(patient);
    ASSERT_TRUE(world.TakeCreature(patient));
    EXPECT_TRUE(world.GetSchedule().IsScheduled(walk));
    EXPECT_EQ(Creature(1)->GetBeforeTarget(kTaskDoctor), patient);
}

}  // namespace
