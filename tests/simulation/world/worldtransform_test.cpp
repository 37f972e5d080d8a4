// A creature turned into another definition on a small world with views: the evolution totals
// and looks of a "Puff" that evolves, a devolution, a higher elephant or zebra, the preferred
// task its new form cannot do, the view made again where it stood, and the first evolved
// creature shown to the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/taskkind.h"
#include "../worldfixture.h"

namespace worldtest {
namespace {

// Sound event played on each evolution; 375 is the devolution sound.
constexpr int kSoundEvolved = 51;
constexpr int kSoundDevolved = 52;

// Build durations mark BasicPuff, Puff Again and Gorilla 1 as able to build, while Lion 1 cannot.
// Elephant and zebra levels set apart the higher forms.
class TransformTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        DefineCreature("BasicPuff").aiCoefs[kTaskBuild].duration = 5;
        DefineCreature("Puff Again").aiCoefs[kTaskBuild].duration = 5;
        DefineCreature("Giraffe 1", "Giraffe");
        DefineCreature("Elephant 1", "Elephant").level = 1;
        DefineCreature("Elephant 2", "Elephant").level = 2;
        DefineCreature("Zebra 1", "Zebra").level = 1;
        DefineCreature("Zebra 2", "Zebra").level = 2;
        DefineCreature("Lion 1", "Lion");
        DefineCreature("Gorilla 1", "Gorilla").aiCoefs[kTaskBuild].duration = 5;
        DefineLocation("Hut");
        UseViews();
        // The first evolution's showing is tested on its own.
        world.GetGlobalData().SetTutorialEventFlag(20, true);
    }
    // Tasks are cancelled before the mode is set, so no task started by MakeCreature affects the
    // transform.
    GCreature* Make(const char* fullName, int16_t mode = 0) {
        GCreature* creature = MakeCreature(fullName, 600, 650);
        world.CancelTasks(creature);
        creature->SetMode(mode);
        return creature;
    }
    // Counts how many times one sound event was played since the last clear.
    int Played(int event) const {
        int count = 0;
        for (int played : sounds.PlayedEvents())
            count += played == event ? 1 : 0;
        return count;
    }
    static int Look(const GCreature* creature) {
        return static_cast<const GVWorldCreature*>(creature->GetView())->GetVariant();
    }
};

TEST_F(TransformTest, APuffThatEvolvesCountsAndLosesTheLookItsKindLacks) {
    GlobalData& data = world.GetGlobalData();
    const struct {
        const char* to;
        int16_t* counter;
        int16_t lostMode;
        int16_t keptMode;
    } rows[] = {
        {"Giraffe 1", &data.giraffesNum, 4, 2}, {"Elephant 1", &data.elephantsNum, 4, 2},
        {"Zebra 1", &data.zebrasNum, 4, 2},     {"Lion 1", &data.lionsNum, 2, 4},
        {"Gorilla 1", &data.gorillasNum, 2, 4},
    };
    // Each row transforms two Puffs. One has the mode the new kind lacks and drops to mode and
    // look 0; the other keeps its mode as its look. The kind's counter rises by 2, two evolution
    // sounds play, and tutorial event 23 is queued twice only for the lion.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.to);
        sounds.played.clear();
        messages.calls.clear();
        const int16_t before = *row.counter;
        GCreature* losing = Make("BasicPuff", row.lostMode);
        world.Transform(losing, row.to);
        EXPECT_EQ(losing->GetFullName(), str(row.to));
        EXPECT_EQ(losing->GetMode(), 0);
        EXPECT_EQ(Look(losing), 0);
        GCreature* keeping = Make("BasicPuff", row.keptMode);
        world.Transform(keeping, row.to);
        EXPECT_EQ(keeping->GetMode(), row.keptMode);
        EXPECT_EQ(Look(keeping), row.keptMode);
        EXPECT_EQ(*row.counter, before + 2);
        EXPECT_EQ(Played(kSoundEvolved), 2);
        const bool lion = std::string(row.to) == "Lion 1";
        EXPECT_EQ(messages.Count("QueueTutorialEvent 23"), lion ? 2 : 0);
    }
    EXPECT_EQ(data.devolutionsNum, 0);
}

TEST_F(TransformTest, GoingBackToPuffCountsADevolution) {
    // Mode 2 is dropped on the way back. One devolution is counted and played, and giraffesNum
    // stays 0.
    GCreature* giraffe = Make("Giraffe 1", 2);
    world.Transform(giraffe, "Puff Again");
    EXPECT_EQ(giraffe->GetMode(), 0);
    EXPECT_EQ(Played(kSoundDevolved), 1);
    EXPECT_EQ(Played(kSoundEvolved), 0);
    EXPECT_EQ(world.GetGlobalData().devolutionsNum, 1);
    EXPECT_EQ(world.GetGlobalData().giraffesNum, 0);
    // Only the second look goes.
    GCreature* zebra = Make("Zebra 1", 4);
    // Mode 4 survives the devolution; only mode 2 is dropped.
    world.Transform(zebra, "Puff Again");
    EXPECT_EQ(zebra->GetMode(), 4);
    EXPECT_EQ(world.GetGlobalData().devolutionsNum, 2);
}

TEST_F(TransformTest, AHigherElephantOrZebraRaisesItsEvent) {
    const struct {
        const char* from;
        const char* to;
        int event;
    } rows[] = {
        {"Elephant 1", "Elephant 2", 22},
        {"Zebra 1", "Zebra 2", 17},
        {"Giraffe 1", "Elephant 1", 0},
        {"Giraffe 1", "Zebra 1", 0},
    };
    // Each change plays one evolution sound. Event 22 is set only for Elephant 1 to 2 and event 17
    // only for Zebra 1 to 2; arriving from a giraffe sets neither.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.to);
        sounds.played.clear();
        world.GetGlobalData().SetEvent(22, false);
        world.GetGlobalData().SetEvent(17, false);
        world.Transform(Make(row.from), row.to);
        EXPECT_EQ(Played(kSoundEvolved), 1);
        EXPECT_EQ(world.IsEventSet(22), row.event == 22);
        EXPECT_EQ(world.IsEventSet(17), row.event == 17);
    }
    // Giraffe to Elephant 1 is not counted in elephantsNum, unlike the Puff evolutions above.
    EXPECT_EQ(world.GetGlobalData().elephantsNum, 0);
}

TEST_F(TransformTest, APreferredTaskTheNewFormCannotDoIsDropped) {
    GLocation* hut = MakeLocation("Hut");
    const struct {
        const char* from;
        const char* to;
        bool dropped;
    } rows[] = {
        {"BasicPuff", "Gorilla 1", false},  // it builds too
        {"BasicPuff", "Lion 1", true},      // it does not
        {"Gorilla 1", "BasicPuff", true},   // back to the start: always
    };
    // When dropped, the preferred task, its target and the build place are cleared and the mode
    // falls to 0. When kept, all four stay, including mode 4.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.to);
        GCreature* creature = Make(row.from, 4);
        creature->SetOverrideTask(kTaskBuild);
        creature->SetOverrideTarget(hut);
        creature->SetPlace(GCreature::kBuildPlace, hut);
        world.Transform(creature, row.to);
        EXPECT_EQ(creature->GetOverrideTask(), row.dropped ? kTaskNone : kTaskBuild);
        EXPECT_EQ(creature->GetOverrideTarget(), row.dropped ? nullptr : hut);
        EXPECT_EQ(creature->GetPlace(GCreature::kBuildPlace), row.dropped ? nullptr : hut);
        EXPECT_EQ(creature->GetMode(), row.dropped ? 0 : 4);
    }
}

TEST_F(TransformTest, TheViewIsMadeAgainWhereTheCreatureStood) {
    GCreature* puff = Make("BasicPuff");
    puff->GetView()->SetPosition(321, 456);
    const size_t views = Manager().GetViews().size();
    // The old view is replaced rather than added to, so the view count stays the same and the new
    // view sits where the old one stood.
    world.Transform(puff, "Giraffe 1");
    ASSERT_NE(puff->GetView(), nullptr);
    EXPECT_EQ(Point(puff->GetView()->GetPosition()), Point(321, 456));
    EXPECT_EQ(Manager().GetViews().size(), views);

    // An unknown definition changes nothing.
    sounds.played.clear();
    // A name with no definition leaves the name unchanged and plays no sound.
    world.Transform(puff, "Unicorn");
    EXPECT_EQ(puff->GetFullName(), str("Giraffe 1"));
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(TransformTest, TheFirstEvolvedCreatureIsShown) {
    world.GetGlobalData().SetTutorialEventFlag(20, false);
    GCreature* giraffe = Make("Giraffe 1");
    // A devolution neither selects the creature nor queues tutorial event 20.
    world.Transform(giraffe, "Puff Again");  // back to "Puff": not shown
    EXPECT_EQ(world.GetSelectedObject(), nullptr);
    EXPECT_EQ(messages.Count("QueueTutorialEvent 20"), 0);
    GCreature* puff = Make("BasicPuff");
    // The first evolution with flag 20 clear selects the creature and queues event 20 once.
    world.Transform(puff, "Lion 1");
    EXPECT_EQ(world.GetSelectedObject(), puff);
    EXPECT_EQ(messages.Count("QueueTutorialEvent 20"), 1);
    // Once the tutorial has shown it, no more.
    world.GetGlobalData().SetTutorialEventFlag(20, true);
    world.Transform(Make("BasicPuff"), "Zebra 1");
    EXPECT_EQ(world.GetSelectedObject(), puff);
    EXPECT_EQ(messages.Count("QueueTutorialEvent 20"), 1);
}

}  // namespace
}  // namespace worldtest
