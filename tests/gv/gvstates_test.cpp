// Animation states on objects in a scene whose window has a test host, run on the fake clock.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "animfixture.h"
#include "gv/anim/gveffects.h"
#include "gv/anim/gvinterpolator.h"
#include "gv/anim/gvstate.h"
#include "gv/keys/statekeys.h"

namespace gv_test {
namespace {

// Each test gets a window from the host and a scene built on it. Objects made with mScene put
// their timers on that window's list, which runs only when StepWindow turns it, so frame steps
// happen exactly where a test asks for them.
class StatesTest : public AnimTest {
protected:
    void SetUp() override {
        AnimTest::SetUp();
        mWindow = mHost.MakeWindow();
        mScene = MakeScene(mWindow);
    }
    // Advances by ms and turns the window's list.
    void StepWindow(uint32_t ms) {
        // The clock moves before the turn, so a timer whose period is ms comes due within this
        // same turn and steps once.
        Advance(ms);
        TestWindowHost::Turn(mWindow);
    }
    TWindow* mWindow = nullptr;
    GVScene* mScene = nullptr;
};

TEST_F(StatesTest, LoadKeepsTheFirstOfAnIdDropsStatesWithoutOneAndAddsNormal) {
    GVObject* object = MakeObject(6,
                                  "<states><state id=\"walk\" framelist=\"1..3\" defdelay=\"80\"/>"
                                  "<state framelist=\"0\"/><state id=\"walk\" framelist=\"4\"/>"
                                  "<other id=\"x\"/></states>",
                                  nullptr);
    GVStates* states = object->GetStates();
    // The state with no id and the <other> element are both dropped. The duplicate "walk" still
    // takes a place in the list.
    ASSERT_EQ(states->GetCount(), 3);  // walk, the second walk, normal
    // FindByKey returns the first "walk", so its frames come from "1..3", expanded inclusively to
    // 1, 2, 3, and not from the later "4".
    const GVState* walk = states->GetAt(states->FindByKey(Key("walk")));
    EXPECT_EQ(walk->frames, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(walk->defdelay, 80);
    const GVState* normal = states->GetAt(states->FindByKey(GetStateKeys().normal));
    // The added "normal" covers every frame of the six-frame object (0..5) with delay 100 and no
    // effects.
    EXPECT_EQ(normal->frames, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(normal->defdelay, 100);
    EXPECT_EQ(normal->GetEffects(), nullptr);

    // A description with its own "normal" keeps it alone.
    GVObject* own =
        MakeObject(4, "<states><state id=\"normal\" framelist=\"2\"/></states>", nullptr);
    // No second "normal" is added, because the description already names one.
    EXPECT_EQ(own->GetStates()->GetCount(), 1);
    EXPECT_EQ(own->GetStates()->GetAt(0)->frames, (std::vector<int32_t>{2}));
}

TEST_F(StatesTest, SaveWritesDefaultsEmptyAndFramesOnlyWhenThereAreAny) {
    GVObject* object = MakeObject(8,
                                  "<states><state id=\"run_left\" framelist=\"0,1,2,3,6\" "
                                  "nextstate=\"stand\" defdelay=\"70\"/>"
                                  "<state id=\"gone\" framelist=\"9\"/></states>",
                                  nullptr);
    GVStates* states = object->GetStates();
    TXmlNode run("state");
    ASSERT_TRUE(states->GetOwnAt(0)->Save(&run));
    EXPECT_EQ(std::string(run.GetAttribute("id").c_str()), "run_left");
    // The run 0, 1, 2, 3 is written as "0..3", and the lone 6 is written as it stands.
    EXPECT_EQ(std::string(run.GetAttribute("framelist").c_str()), "0..3,6");
    EXPECT_EQ(std::string(run.GetAttribute("nextstate").c_str()), "stand");
    EXPECT_EQ(std::string(run.GetAttribute("defdelay").c_str()), "70");

    TXmlNode gone("state");
    // The object has 8 frames (0..7), so frame 9 is dropped on load and the state ends up with no
    // frames.
    ASSERT_TRUE(states->GetOwnAt(1)->Save(&gone));  // "9" is out of range: no frames
    EXPECT_TRUE(states->GetAt(1)->frames.empty());
    bool quoted = false;
    gone.GetAttribute("framelist", &quoted);
    EXPECT_FALSE(quoted);  // not written at all
    // "gone" gave no defdelay, so the default is written as an empty value.
    EXPECT_EQ(std::string(gone.GetAttribute("defdelay").c_str()), "");

    TXmlNode list("states");
    EXPECT_FALSE(states->Save(&list));
    EXPECT_TRUE(list.GetChildren().empty());
}

TEST_F(StatesTest, CopyClonesTheOwnEffects) {
    GVObject* object = MakeObject(
        4,
        "<states><state id=\"glow\" nextstate=\"normal\" defdelay=\"50\" framelist=\"1..3\">"
        "<ScaleInterpolator keys=\"1 2\" time=\"400\"/><Unknown/></state></states>",
        nullptr);
    GVState* glow = object->GetStates()->GetOwnAt(0);
    ASSERT_NE(glow->GetEffects(), nullptr);
    // The <Unknown/> element is skipped, so only the scale interpolator is loaded.
    ASSERT_EQ(glow->GetEffects()->GetCount(), 1);

    GVState copy;
    ASSERT_EQ(glow->CopyTo(&copy), &copy);
    EXPECT_EQ(copy.id, glow->id);
    EXPECT_EQ(copy.nextState, glow->nextState);
    EXPECT_EQ(copy.frames, glow->frames);
    EXPECT_EQ(copy.defdelay, 50);
    ASSERT_NE(copy.GetEffects(), nullptr);
    ASSERT_EQ(copy.GetEffects()->GetCount(), 1);
    // CopyTo clones each effect into a new object, and the clone's list belongs to the copy, not
    // to the original state.
    EXPECT_NE(copy.GetEffects()->GetAt(0), glow->GetEffects()->GetAt(0));
    EXPECT_EQ(copy.GetEffects()->GetOwner(), &copy);
    auto* scale = dynamic_cast<GVScaleInterpolator*>(copy.GetEffects()->GetAt(0));
    ASSERT_NE(scale, nullptr);
    // The time attribute of 400 carries over into the cloned interpolator.
    EXPECT_EQ(scale->time, 400u);
}

TEST_F(StatesTest, ASelfLoopingStateRearmsItsTimerAtEachPass) {
    GVObject* object = MakeObject(
        5, "<states><state id=\"blink\" framelist=\"0..2\" nextstate=\"blink\"/></states>", mScene);
    // SetState answers the length of one pass of the list: 3 frames at the default delay of 100
    // gives 300.
    EXPECT_EQ(object->SetState(Key("blink"), true, false), 300);
    ASSERT_NE(object->GetTimer(), nullptr);
    // The count is of tasks added to the host window's list.
    EXPECT_EQ(TestWindowHost::ModalOf(mWindow)->added, 1);  // the window's list, not the platform's
    std::vector<int32_t> positions;
    for (int step = 0; step < 7; ++step) {
        StepWindow(100);
        positions.push_back(object->GetFramePosition());
        // Every pass re-arms the timer one period from now.
        EXPECT_EQ(object->GetTimer()->GetOverdue(), -100);
        EXPECT_EQ(object->GetStateId(), Key("blink"));
    }
    // Position 0 is set by SetState, and each step moves one frame. After position 2 the list
    // starts again at 0, because the next state is "blink" itself.
    EXPECT_EQ(positions, (std::vector<int32_t>{1, 2, 0, 1, 2, 0, 1}));
}

TEST_F(StatesTest, AListWithoutNextStateLoopsAtZero) {
    GVObject* object = MakeObject(
        5, "<states><state id=\"idle\" framelist=\"3,4\" defdelay=\"40\"/></states>", mScene);
    // 2 frames at 40 ms each gives 80.
    EXPECT_EQ(object->SetState(Key("idle"), true, false), 80);
    std::vector<int32_t> positions;
    for (int step = 0; step < 5; ++step) {
        StepWindow(40);
        positions.push_back(object->GetFramePosition());
    }
    // With no next state the list wraps to position 0 and the state id stays "idle".
    EXPECT_EQ(positions, (std::vector<int32_t>{1, 0, 1, 0, 1}));
    EXPECT_EQ(object->GetStateId(), Key("idle"));
}

TEST_F(StatesTest, ClonesSharePlainStatesAndAChangeIsTheChangersOwn) {
    std::unique_ptr<GVObject> source = NewObject(
        6,
        "<states><state id=\"walk\" framelist=\"1..3\" defdelay=\"80\"/>"
        "<state id=\"glow\" framelist=\"0\"><AlphaInterpolator keys=\"1 0\"/></state></states>");
    GVObject first;
    GVObject second;
    ASSERT_EQ(source->CopyTo(&first), &first);
    ASSERT_EQ(source->CopyTo(&second), &second);
    // Only the first clone binds the effects. Its "glow" becomes its own state whose effects
    // target it, while the second clone is left unbound.
    first.GetStates()->BindEffects(&first);
    const int32_t walk = source->GetStates()->FindByKey(Key("walk"));
    const int32_t glow = source->GetStates()->FindByKey(Key("glow"));
    ASSERT_GE(walk, 0);
    ASSERT_GE(glow, 0);
    // A state with no effects is shared by pointer between the description and both clones.
    EXPECT_EQ(first.GetStates()->GetAt(walk), source->GetStates()->GetAt(walk));
    EXPECT_EQ(second.GetStates()->GetAt(walk), source->GetStates()->GetAt(walk));
    // A state with effects is the clone's own, its effects acting on the clone.
    const GVState* firstGlow = first.GetStates()->GetAt(glow);
    const GVState* sourceGlow = source->GetStates()->GetAt(glow);
    ASSERT_NE(firstGlow, sourceGlow);
    EXPECT_EQ(firstGlow->GetEffects()->GetAt(0)->GetTarget(), &first);
    EXPECT_EQ(sourceGlow->GetEffects()->GetAt(0)->GetTarget(), source.get());

    // The first GetOwnAt on a shared state puts a private copy at the same index. Later calls
    // return that copy, and lookup by key still gives the same index.
    GVState* own = first.GetStates()->GetOwnAt(walk);
    EXPECT_NE(own, source->GetStates()->GetAt(walk));
    EXPECT_EQ(first.GetStates()->GetOwnAt(walk), own);  // copied once
    EXPECT_EQ(first.GetStates()->FindByKey(Key("walk")), walk);
    own->defdelay = 40;
    own->frames = {0};
    // The changed copy plays 1 frame at 40 ms, which gives 40. The second clone and the source
    // keep the shared 3 frames at 80 ms, which gives 240.
    EXPECT_EQ(first.SetState(Key("walk"), true, false), 40);
    EXPECT_EQ(second.SetState(Key("walk"), true, false), 240);
    EXPECT_EQ(source->SetState(Key("walk"), true, false), 240);

    // The description may go before its clones: they keep what they share.
    source.reset();
    EXPECT_EQ(second.SetState(Key("walk"), true, false), 240);
    EXPECT_EQ(second.GetCurrentState()->frames, (std::vector<int32_t>{1, 2, 3}));
    // With the source gone, the second clone is the only holder of "walk", so GetOwnAt returns the
    // current state itself without making a copy.
    EXPECT_EQ(second.GetStates()->GetOwnAt(walk), second.GetCurrentState());  // its alone now
}

TEST_F(StatesTest, EachCloneRecomposesAfterItsOwnSwitchToASharedState) {
    std::unique_ptr<GVObject> source =
        NewObject(4, "<states><state id=\"lean\" framelist=\"0\" deltaX=\"5\"/></states>");
    GVObject first;
    GVObject second;
    ASSERT_EQ(source->CopyTo(&first), &first);
    ASSERT_EQ(source->CopyTo(&second), &second);
    // Update composes the object and clears its changed flag, so both clones start unchanged.
    first.Update();
    second.Update();
    ASSERT_FALSE(second.IsChanged());
    first.SetState(Key("lean"), true, false);
    second.SetState(Key("lean"), true, false);
    first.Update();  // composes the shared state
    EXPECT_FALSE(first.IsChanged());
    // Composing the shared state through the first clone does not clear the second clone's flag:
    // each object tracks its own switch.
    EXPECT_TRUE(second.IsChanged());
    second.Update();
    // deltaX comes from the "lean" attribute of 5.
    EXPECT_FLOAT_EQ(second.GetComposed().deltaX, 5.0f);

    // A change made through the clone's own copy recomposes that clone alone.
    GVState* own = second.GetStates()->GetOwnAt(second.GetStateIndex());
    own->deltaX = 7.0f;
    // Marking only the private copy as changed flags the one clone that holds it.
    own->changed = 1;
    EXPECT_TRUE(second.IsChanged());
    EXPECT_FALSE(first.IsChanged());
    second.Update();
    first.Update();
    EXPECT_FLOAT_EQ(second.GetComposed().deltaX, 7.0f);
    // The first clone still composes the shared state's 5.
    EXPECT_FLOAT_EQ(first.GetComposed().deltaX, 5.0f);
}

// A list copied into itself or into a list that holds states already appends what it holds: a
// shared state then stands twice in one list and must be released once per place, and freed
// once, whichever list goes first.
TEST_F(StatesTest, AStateHeldTwiceByOneListIsFreedOnceWithItsLastPlace) {
    std::unique_ptr<GVObject> source =
        NewObject(4, "<states><state id=\"walk\" framelist=\"1..3\" defdelay=\"80\"/></states>");
    GVStates* states = source->GetStates();
    // The list holds "walk" from the description and the added "normal", so count is 2.
    const int32_t count = states->GetCount();  // walk, normal
    // Copying the list into itself appends its own states: the count doubles, and place count
    // holds the same pointer as place 0.
    ASSERT_EQ(states->CopyTo(states), states);
    ASSERT_EQ(states->GetCount(), 2 * count);
    EXPECT_EQ(states->GetAt(count), states->GetAt(0));
    EXPECT_EQ(states->FindByKey(Key("walk")), 0);  // the first of a key wins

    auto other = std::make_unique<GVStates>(4, nullptr);
    // Loading with no nodes leaves only the added "normal".
    ASSERT_TRUE(other->Load(nullptr, nullptr));  // holds its own "normal"
    ASSERT_EQ(states->CopyTo(other.get()), other.get());
    // The list's own "normal" plus the 2 × 2 appended states gives 5, with "walk" first among the
    // appended ones at index 1.
    ASSERT_EQ(other->GetCount(), 1 + 2 * count);
    const GVState* walk = other->GetAt(1);
    EXPECT_EQ(walk, states->GetAt(0));

    // The first place of the state takes a copy of its own; the second keeps the shared one.
    GVState* own = states->GetOwnAt(0);
    // GetOwnAt(0) gives only place 0 a private copy. Place count still points to the shared state,
    // so it keeps delay 80.
    own->defdelay = 30;
    EXPECT_EQ(states->GetAt(count)->defdelay, 80);
    source.reset();
    EXPECT_EQ(walk->defdelay, 80);  // still held by the other list, twice
    EXPECT_EQ(other->GetAt(1 + count), walk);
    other.reset();  // the sanitizer build would see a second free or a leak here
}

TEST_F(StatesTest, AnUnknownKeyPlaysAnyOrChangesNothing) {
    GVObject* withAny = MakeObject(
        6, "<states><state id=\"any\" framelist=\"0..3\" defdelay=\"25\"/></states>", mScene);
    // An unknown key falls back to the "any" state: 4 frames at 25 ms gives 100.
    EXPECT_EQ(withAny->SetState(Key("nosuchstate"), true, false), 100);
    EXPECT_EQ(withAny->GetStateId(), GetStateKeys().any);

    GVObject* without = MakeObject(6, nullptr, mScene);
    // "normal" covers all 6 frames at delay 100, which gives 600.
    ASSERT_EQ(without->SetState(GetStateKeys().normal, true, false), 600);
    // With no "any" state, an unknown key answers 0 whether or not it would apply. Nothing is
    // queued, and the current state stays.
    EXPECT_EQ(without->SetState(Key("nosuchstate"), true, false), 0);
    EXPECT_EQ(without->SetState(Key("nosuchstate"), false, false), 0);
    EXPECT_EQ(without->GetStateId(), GetStateKeys().normal);
    EXPECT_TRUE(without->GetStates()->queued.IsEmpty());

    GVObject bare;  // no states at all
    // An object that has no state list at all answers 0.
    EXPECT_EQ(bare.SetState(GetStateKeys().normal, true, false), 0);
}

TEST_F(StatesTest, ASwitchWithoutApplyPlaysTheCurrentListToItsEnd) {
    GVObject* object = MakeObject(6,
                                  "<states><state id=\"walk\" framelist=\"0..2\"/>"
                                  "<state id=\"work\" framelist=\"4,5\"/></states>",
                                  mScene);
    object->SetState(Key("walk"), true, false);
    StepWindow(100);
    // Without apply, "work" is only queued. The answer is its own length (2 frames × 100 = 200),
    // while "walk" goes on playing.
    EXPECT_EQ(object->SetState(Key("work"), false, false), 200);
    EXPECT_EQ(object->GetStateId(), Key("walk"));
    StepWindow(100);
    EXPECT_EQ(object->GetStateId(), Key("walk"));
    EXPECT_EQ(object->GetFramePosition(), 2);
    StepWindow(100);  // past the end: the queued state
    EXPECT_EQ(object->GetStateId(), Key("work"));
    EXPECT_EQ(object->GetFramePosition(), 0);
}

TEST_F(StatesTest, AStatesOwnEffectsStartAndStopWithIt) {
    GVObject* object = MakeObject(4,
                                  "<states><state id=\"glow\" framelist=\"0\"><AlphaInterpolator "
                                  "keys=\"1 0\"/></state></states>",
                                  mScene);
    auto* alpha =
        dynamic_cast<GVDefInterpolator*>(object->GetStates()->GetAt(0)->GetEffects()->GetAt(0));
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetTarget(), object);
    // The object has no effects list until a state with effects plays.
    EXPECT_EQ(object->GetEffects(), nullptr);

    object->SetState(Key("glow"), true, false);
    ASSERT_NE(object->GetEffects(), nullptr);  // made for them
    EXPECT_EQ(object->GetEffects()->GetRunningCount(), 1);
    ASSERT_NE(alpha->GetTimer(), nullptr);
    EXPECT_FALSE(alpha->GetTimer()->IsStopped());
    // One frame, but a running effect: the object has a timer too.
    EXPECT_NE(object->GetTimer(), nullptr);

    // Leaving "glow" stops the alpha timer but keeps it, so the same timer can start again later.
    object->SetState(GetStateKeys().normal, true, false);
    EXPECT_EQ(object->GetEffects()->GetRunningCount(), 0);
    ASSERT_NE(alpha->GetTimer(), nullptr);
    EXPECT_TRUE(alpha->GetTimer()->IsStopped());

    object->SetState(Key("glow"), true, false);  // the same timer starts again
    EXPECT_EQ(object->GetEffects()->GetRunningCount(), 1);
    EXPECT_FALSE(alpha->GetTimer()->IsStopped());
}

TEST_F(StatesTest, SpeedScalesThePeriod) {
    GVObject* object = MakeObject(4, nullptr, mScene);
    object->SetState(GetStateKeys().normal, true, false);
    ASSERT_NE(object->GetTimer(), nullptr);
    // "normal" uses the default delay of 100 at speed 1.
    EXPECT_EQ(object->GetTimer()->GetPeriod(), 100u);
    object->SetSpeed(0.5f, false);
    // The period is the delay times the speed: 100 × 0.5 = 50.
    EXPECT_EQ(object->GetTimer()->GetPeriod(), 50u);
    object->SetSpeed(0.0f, false);
    EXPECT_EQ(object->GetTimer()->GetPeriod(), 0u);
    // Period 0: a step on every turn of the list, without the clock moving.
    const int32_t before = object->GetFramePosition();
    TestWindowHost::Turn(mWindow);
    TestWindowHost::Turn(mWindow);
    // Two turns give two steps, wrapping modulo the 4 frames.
    EXPECT_EQ(object->GetFramePosition(), (before + 2) % 4);
    // Speeds whose product leaves the int range saturate instead of overflowing.
    object->SetSpeed(1e30f, false);
    // 100 × 1e30 is beyond the int range, so the period is clamped to 2147483647.
    EXPECT_EQ(object->GetTimer()->GetPeriod(), 2147483647u);
    object->SetSpeed(-2.0f, false);
    // A negative product is clamped to 0.
    EXPECT_EQ(object->GetTimer()->GetPeriod(), 0u);
}

TEST_F(StatesTest, ANonFiniteSpeedParksTheFramesUntilAFiniteOneReArmsThem) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Delay 0 gives period 0, which would otherwise step on every turn. The parked state must hold
    // in both cases.
    for (const char* delay : {"100", "0"}) {
        const std::string states =
            std::string("<states><state id=\"run\" framelist=\"0..3\" defdelay=\"") + delay +
            "\"/><state id=\"walk\" framelist=\"0..3\" defdelay=\"" + delay + "\"/></states>";
        GVObject* object = MakeObject(4, states.c_str(), mScene);
        object->SetState(Key("run"), true, false);
        ASSERT_NE(object->GetTimer(), nullptr) << delay;
        for (float factor : {inf, nan}) {
            object->SetSpeed(factor, false);
            EXPECT_TRUE(object->GetTimer()->IsStopped()) << delay;
            StepWindow(1000);
            StepWindow(1000);
            // Two seconds pass and the position stays 0 while the speed is not finite.
            EXPECT_EQ(object->GetFramePosition(), 0) << delay;
            // A state played while parked starts parked.
            object->SetState(Key("walk"), true, false);
            EXPECT_TRUE(object->GetTimer()->IsStopped()) << delay;
            StepWindow(1000);
            EXPECT_EQ(object->GetFramePosition(), 0) << delay;
            object->SetSpeed(1.0f, false);
            // A finite speed arms the timer again, so one 100 ms step moves to position 1 for
            // either delay.
            EXPECT_FALSE(object->GetTimer()->IsStopped()) << delay;
            StepWindow(100);
            EXPECT_EQ(object->GetFramePosition(), 1) << delay;
            // Going back to "run" gives the next factor the same starting state.
            object->SetState(Key("run"), true, false);
        }
    }
}

TEST_F(StatesTest, KeepFrameKeepsThePosition) {
    GVObject* object = MakeObject(8,
                                  "<states><state id=\"walk_n\" framelist=\"0..3\"/>"
                                  "<state id=\"walk_s\" framelist=\"4..7\"/></states>",
                                  mScene);
    object->SetState(Key("walk_n"), true, false);
    StepWindow(100);
    StepWindow(100);
    ASSERT_EQ(object->GetFramePosition(), 2);
    // The third argument keeps the frame position: "walk_s" starts at position 2 instead of 0.
    object->SetState(Key("walk_s"), true, true);
    EXPECT_EQ(object->GetStateId(), Key("walk_s"));
    EXPECT_EQ(object->GetFramePosition(), 2);
    object->SetState(Key("walk_n"), true, false);
    // Without it the new state starts at position 0.
    EXPECT_EQ(object->GetFramePosition(), 0);
}

TEST_F(StatesTest, TimersAreMadeOnlyWhenThereIsSomethingToAnimate) {
    // One frame, nothing queued, no effect.
    GVObject* still = MakeObject(1, nullptr, mScene);
    still->SetState(GetStateKeys().normal, true, false);
    // A single frame with nothing queued and no effect gives no timer.
    EXPECT_EQ(still->GetTimer(), nullptr);
    // No scene.
    GVObject* outside = MakeObject(4, nullptr, nullptr);
    outside->SetState(GetStateKeys().normal, true, false);
    EXPECT_EQ(outside->GetTimer(), nullptr);
    // States but no current state: its frames count as none.
    GVObject* fresh = MakeObject(4, nullptr, mScene);
    // EnsureTimer answers false when there is nothing to animate.
    EXPECT_FALSE(fresh->EnsureTimer());
    // A queued state is something to do; the timer is made unarmed.
    fresh->GetStates()->queued = GetStateKeys().normal;
    EXPECT_TRUE(fresh->EnsureTimer());
    EXPECT_TRUE(fresh->GetTimer()->IsStopped());
}

TEST_F(StatesTest, ScenesRouteTimersToTheirHostOrThePlatform) {
    GVScene* plain = MakeScene(nullptr);
    GVObject* object = MakeObject(4, nullptr, plain);
    object->SetState(GetStateKeys().normal, true, false);
    ASSERT_NE(object->GetTimer(), nullptr);
    // A scene made without a window sends its timers to the platform's list, not to the host
    // window's list.
    EXPECT_EQ(TestWindowHost::ModalOf(mWindow)->added, 0);
    // Step runs the platform's list, unlike StepWindow.
    Step(100);  // the platform's list runs it
    EXPECT_EQ(object->GetFramePosition(), 1);

    // A window without a modal parent: the platform's list too.
    GVScene* orphan = MakeScene(mHost.MakeWindow(false));
    // A window without a modal parent gives its scene no task host.
    EXPECT_EQ(orphan->GetTaskHost(), nullptr);
    GVObject* other = MakeObject(4, nullptr, orphan);
    other->SetState(GetStateKeys().normal, true, false);
    Step(100);
    EXPECT_EQ(other->GetFramePosition(), 1);

    // The first scene decides.
    GVObject* both = MakeObject(4, nullptr, mScene);
    // The object joined mScene before the plain scene, so its timer is added to mWindow's list.
    both->AttachToScene(plain, false);
    both->SetState(GetStateKeys().normal, true, false);
    EXPECT_EQ(TestWindowHost::ModalOf(mWindow)->added, 1);
}

}  // namespace
}  // namespace gv_test
