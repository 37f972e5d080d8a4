// The player's drop on a small world with views, a recording listener and a string table of the
// test's own: drops that count as open ground, the refusals' texts, the hold of the message
// line, the success text, the weight the dropped kind gains, and the tutorial's lessons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/prefs/stringtable.h"
#include "simulation/itemkind.h"
#include "simulation/params/localtext.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"
#include "../worldfixture.h"
#include "../xmlfixture.h"

namespace worldtest {
namespace {

// This is the world's current time during every drop, set in SetUp.
constexpr uint32_t kDropNow = 300;
// This is the failure pause's duration for puff and giraffe. A refused drop holds the message line
// for it plus 1, which gives 5.
constexpr int kFailure2 = 4;
// Stored as the global defaultTask. A drop on open ground, whose pause has no duration of its own,
// holds the message line for this plus 1, which gives 11.
constexpr int kDefault = 10;

class HeldDropTest : public SmallWorld {
protected:
    void SetUp() override {
        SmallWorld::SetUp();
        // $NAME$ is filled with the creature's nickname, which Make sets to "Bo". $PARAM1$ is
        // filled with the disease's name, as the cure test expects.
        simtest::FillTable(strings, {{"NeedIrr", "$NAME$ needs irrigation"},
                                     {"WrongTool", "$NAME$ has the wrong tool"},
                                     {"BareHands", "$NAME$ has bare hands"},
                                     {"no_cure", "No cure for $PARAM1$"},
                                     {"wood_hammer_noneed", "no wood needed"},
                                     {"wood_hammer_need", "$NAME$ needs a hammer"},
                                     {"wood_hammer_level", "$NAME$ is too young"},
                                     {"fail", "refused"},
                                     {"yes", "done"}});
        SetStringTable(&strings);
        // The drop failure message shows "refused" and the drop success message shows "done"; the
        // other texts come from the refusal rules themselves.
        simtest::XmlDoc messages(R"(<Messages>
            <Message Type="DropFailure" ID="1" TextID="fail"/>
            <Message Type="DropSuccess" ID="2" TextID="yes"/></Messages>)");
        world.GetMessages().Load(messages.Top(), world.GetNames());
        // The breed and flake-out weights of 40 each make the total of 80 from which the breeding
        // test's weight addition is worked out.
        GCreatureData& puff = DefineCreature("BasicPuff");
        puff.aiCoefs[kTaskBreed].duration = 12;
        puff.aiCoefs[kTaskBreed].weight = 40;
        puff.aiCoefs[kTaskFlakeOut].weight = 40;
        puff.aiCoefs[kTaskFailure2].duration = kFailure2;
        puff.aiCoefs[kTaskDoctor].duration = 8;
        DefineCreature("BasicZebra", "Zebra").aiCoefs[kTaskBreed].duration = 12;
        DefineCreature("GuruGiraffe", "Giraffe").aiCoefs[kTaskFailure2].duration = kFailure2;
        DefineCreature("BasicGorilla", "Gorilla");
        DefineLocation("Konut Bush");
        DefineLocation("Channel");
        DefineLocation("Tree");
        GResourceRecord water = Record(kResourceBuild, 0, 10);
        DefineLocation("Well_3", {water});
        GResourceRecord wood = Record(kResourceBuild, 5, 10);
        wood.requiredItem = kItemWood;
        // The gorilla test raises the gorilla's level to 2 to get past "too young" to the hammer
        // text.
        DefineLocation("Ark Part Place 1", {wood}).canUse["Gorilla"] = 2;
        DefineLocation("Ark Materials 1");
        UseViews();
        world.GetPlay().currentTime = kDropNow;
        world.GetGlobalData().defaultTask = kDefault;
        world.GetGlobalData().maxPopulation = 50;
    }
    // The global string table points at this fixture's member, so it is reset before the member is
    // destroyed.
    void TearDown() override {
        SetStringTable(nullptr);
        SmallWorld::TearDown();
    }
    // The nickname "Bo" is what $NAME$ turns into in every expected text.
    GCreature* Make(const char* name, int x = 600, int y = 600) {
        GCreature* creature = MakeCreature(name, static_cast<int16_t>(x), static_cast<int16_t>(y));
        creature->SetNickName("Bo");
        return creature;
    }
    // The held position (111, 222) is where a tutorial undo puts the creature back. Both recorders
    // are cleared so each check sees only this drop.
    void Drop(GCreature* creature, GObject* target) {
        world.SetHeldCreature(creature, TVec2(111.0f, 222.0f));
        world.SetHoveredObject(target);
        messages.calls.clear();
        starters.calls.clear();
        world.DropHeldCreature();
    }
    // Only the "ShowMessage " calls are kept, with the 12 characters of that prefix stripped off.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const std::string& call : messages.calls)
            if (call.rfind("ShowMessage ", 0) == 0) shown.push_back(call.substr(12));
        return shown;
    }

    TStringTable strings;
};

// At step 0 the puff is dropped on itself, and at step 8 on another puff. Both times the first
// starter call must be the plain drop with no object, as on open ground.
TEST_F(HeldDropTest, ItselfAndInStepEightAnotherCreatureCountAsOpenGround) {
    GCreature* puff = Make("BasicPuff");
    GCreature* other = Make("BasicPuff", 650, 600);
    for (int step : {0, 8}) {
        SCOPED_TRACE(step);
        world.GetGlobalData().currentTutorialEvent = step;
        world.CancelTasks(puff);
        Drop(puff, step == 0 ? static_cast<GObject*>(puff) : other);
        EXPECT_EQ(world.GetHeldCreature(), nullptr);
        ASSERT_FALSE(starters.calls.empty());
        EXPECT_EQ(starters.calls.front().kind, kTaskDrop);  // the open ground's own
        EXPECT_EQ(starters.calls.front().object, nullptr);
    }
}

// With no "Well_3" in the world, the drop on the bush shows nothing. Once the well exists, each
// row sets its build quantity and the giraffe's item. The rows give three refusals: irrigation is
// needed (work 3), the stick is the wrong tool at the bush, and the shovel is bare hands at the
// channel.
TEST_F(HeldDropTest, AGuruGiraffeAtTheBushHearsWhatTheWellSays) {
    GCreature* giraffe = Make("GuruGiraffe");
    GLocation* bush = MakeLocation("Konut Bush", 700, 600);
    GLocation* channel = MakeLocation("Channel", 700, 700);
    Drop(giraffe, bush);
    EXPECT_TRUE(Shown().empty());  // no "Well_3": no text
    GLocation* well = MakeLocation("Well_3", 900, 900);
    const struct {
        int work;
        int item;
        GObject* target;
        const char* text;
    } rows[] = {
        {3, kItemNone, bush, "Bo needs irrigation"},
        {0, kItemStick, bush, "Bo has the wrong tool"},
        {0, kItemShovel, channel, "Bo has bare hands"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        well->SetQuantity(kResourceBuild, row.work);
        giraffe->SetItemType(row.item);
        world.CancelTasks(giraffe);
        Drop(giraffe, row.target);
        EXPECT_EQ(Shown(), std::vector<std::string>{row.text});
    }
}

// Before event 35, the tree only says no wood is needed. With the event set, a level below the
// part place's canUse of 2 gives "too young", and level 2 gives the hammer text.
TEST_F(HeldDropTest, AGorillaAtTheTreeHearsOfTheHammer) {
    GCreature* gorilla = Make("BasicGorilla");
    GLocation* tree = MakeLocation("Tree", 700, 600);
    world.BindLocations();
    GLocation* part = MakeLocation("Ark Part Place 1", 800, 800);
    world.SetPair(0, MakeLocation("Ark Materials 1", 900, 800), part);
    Drop(gorilla, tree);
    EXPECT_EQ(Shown(), std::vector<std::string>{"no wood needed"});  // its treasure not found
    world.GetGlobalData().SetEvent(35, true);
    world.CancelTasks(gorilla);
    Drop(gorilla, tree);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Bo is too young"});
    gorilla->GetCreatureData()->level = 2;
    world.CancelTasks(gorilla);
    Drop(gorilla, tree);
    EXPECT_EQ(Shown(), std::vector<std::string>{"Bo needs a hammer"});
}

// The patient's disease 3 has no known cure, so the message names that disease through the world's
// names.
TEST_F(HeldDropTest, NoCureForAnIllnessNotYetKnown) {
    GCreature* doctor = Make("BasicPuff");
    GCreature* patient = Make("BasicPuff", 650, 600);
    patient->SetDisease(3);
    Drop(doctor, patient);
    const std::string name = world.GetNames().GetDiseaseName(3).c_str();
    EXPECT_EQ(Shown(), std::vector<std::string>{"No cure for " + name});
}

// The message countdown depends on how the drop ends. A refused place gives the failure pause's 4
// + 1, and open ground gives the default 10 + 1. With no view the pause does not start at all, and
// the countdown falls back to 5.
TEST_F(HeldDropTest, TheHoldOfARefusal) {
    GCreature* puff = Make("BasicPuff");
    GLocation* bush = MakeLocation("Konut Bush", 700, 600);
    // A refused place: the creature's short pause, its duration + 1.
    Drop(puff, bush);
    EXPECT_EQ(Shown(), std::vector<std::string>{"refused"});
    EXPECT_EQ(worldpass::TaskKindOf(puff), kTaskFailure2);
    EXPECT_EQ(world.GetPlay().messageCountdown, kFailure2 + 1);
    // Open ground: the drop pause of no duration of its own, the default + 1.
    world.CancelTasks(puff);
    Drop(puff, nullptr);
    EXPECT_EQ(worldpass::TaskKindOf(puff), kTaskDrop);
    EXPECT_EQ(world.GetPlay().messageCountdown, kDefault + 1);
    // Without a view the pause does not start: 5.
    world.CancelTasks(puff);
    puff->SetView(nullptr);
    Drop(puff, bush);
    EXPECT_EQ(puff->GetTask(), nullptr);
    EXPECT_EQ(world.GetPlay().messageCountdown, 5);
}

// With weightAddition 10, breeding gains 10 percent of 40 + 40, that is 8, and a success sets the
// countdown to 5. The zebra's first breed shows nothing while that countdown runs, and once it is
// set to 0 the same drop shows "done".
TEST_F(HeldDropTest, BreedingIsToldTaughtAndAZebraKeepsItsMessage) {
    GCreature* puff = Make("BasicPuff");
    GCreature* partner = Make("BasicPuff", 650, 600);
    const int before = puff->GetCreatureData()->aiCoefs[kTaskBreed].weight;
    world.GetGlobalData().weightAddition = 10;
    Drop(puff, partner);
    ASSERT_EQ(worldpass::TaskKindOf(puff), kTaskBreed);
    EXPECT_EQ(Shown(), std::vector<std::string>{"done"});
    EXPECT_EQ(messages.Count("QueueTutorialEvent 6"), 1);
    EXPECT_EQ(world.GetPlay().messageCountdown, 5);
    // 10 percent of the weights' total (40 + 40) added.
    EXPECT_EQ(puff->GetCreatureData()->aiCoefs[kTaskBreed].weight, before + 8);

    GCreature* zebra = Make("BasicZebra");
    GCreature* mate = Make("BasicZebra", 650, 650);
    Drop(zebra, mate);
    ASSERT_EQ(worldpass::TaskKindOf(zebra), kTaskBreed);
    EXPECT_TRUE(Shown().empty());  // the puff's message still holds
    world.CancelTasks(zebra);
    world.GetPlay().messageCountdown = 0;
    Drop(zebra, mate);
    EXPECT_EQ(Shown(), std::vector<std::string>{"done"});
}

// After the transform, the fertilizer binding still finds the place. Without tutorial flag 5, the
// job starter is not called first. With the flag, kJob is called directly, not dispatched, with
// the place as object, and the giraffe's task becomes the walk, with no message shown.
TEST_F(HeldDropTest, AGiraffeWithAShovelTakesTheTutorialsFertilizerPlace) {
    DefineLocation("Pre Konut Bush 1", {Record(kResourceBuild, 4, 4)}).canUse["Giraffe"] = 0;
    GCreature* giraffe = Make("GuruGiraffe");
    DefineLocation("Fertilizer");
    GLocation* place = MakeLocation("Fertilizer", 800, 600);
    world.BindLocations();
    world.Transform(place, "Pre Konut Bush 1");  // it keeps its binding
    ASSERT_EQ(world.GetPlace(GWorld::kFertilizer), place);
    giraffe->SetItemType(kItemShovel);
    Drop(giraffe, place);
    EXPECT_TRUE(starters.calls.empty() || starters.calls.front().starter != GStarter::kJob);
    world.CancelTasks(giraffe);
    world.GetGlobalData().SetTutorialEventFlag(5, true);
    Drop(giraffe, place);
    ASSERT_FALSE(starters.calls.empty());
    EXPECT_EQ(starters.calls.back().starter, GStarter::kJob);  // straight to the walk
    EXPECT_FALSE(starters.calls.back().dispatched);
    EXPECT_EQ(starters.calls.back().object, place);
    EXPECT_EQ(worldpass::TaskKindOf(giraffe), kTaskGoToTarget);
    EXPECT_TRUE(Shown().empty());
}

// At step 21, breeding is undone: the puff is frozen back at its held position. At step 5 the
// breed stays. At step 8, a drop on a place becomes flake-out at the puff's own view position, not
// the held one.
TEST_F(HeldDropTest, TheTutorialUndoesWhatItDoesNotTeach) {
    GCreature* puff = Make("BasicPuff");
    GCreature* partner = Make("BasicPuff", 650, 600);
    // Step 21 teaches defending: a birth is undone, the puff waits where it was taken from.
    world.GetGlobalData().currentTutorialEvent = 21;
    Drop(puff, partner);
    EXPECT_EQ(worldpass::TaskKindOf(puff), kTaskFrozenPause);
    EXPECT_EQ(Point(puff->GetView()->GetPosition()), Point(111.0f, 222.0f));
    // Step 5 teaches it: kept.
    world.CancelTasks(puff);
    world.CancelTasks(partner);
    world.GetGlobalData().currentTutorialEvent = 5;
    Drop(puff, partner);
    EXPECT_EQ(worldpass::TaskKindOf(puff), kTaskBreed);
    // Step 8 teaches idling: the drop on a place is undone where the puff stands.
    world.CancelTasks(puff);
    world.GetGlobalData().currentTutorialEvent = 8;
    puff->GetView()->SetPosition(400.0f, 400.0f);
    Drop(puff, MakeLocation("Konut Bush", 450, 400));
    EXPECT_EQ(worldpass::TaskKindOf(puff), kTaskFlakeOut);
    EXPECT_EQ(Point(puff->GetView()->GetPosition()), Point(400.0f, 400.0f));
}

}  // namespace
}  // namespace worldtest
