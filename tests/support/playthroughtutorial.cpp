// The "tutorial" player: the tutorial followed step by step as its texts say, with the play
// screen's part of each step done here (the world only raises the steps through its message
// listener, which the driver records). Each step the world raises is shown at once, as the play
// screen shows it: its flags, the world's staging of the scene, the arming of the next step. The
// player reads for a few ticks, then does what the text asks (a drop, a window opened, OK). When
// the last step's OK is pressed (or Skip, when no step comes) the tutorial is over and the
// casual player plays on.
#include <algorithm>
#include <cmath>
#include <string>

#include "support/playthrough.h"
#include "support/playthroughcreatures.h"

#include "simulation/nameprefix.h"
#include "simulation/params/localtext.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/worldpass.h"

namespace testing_support {

namespace {

// Ticks the player spends reading a step before acting.
constexpr uint32_t kReading = 8;
// The step that ends the tutorial.
constexpr int kLastStep = 28;
// "Good work!": the first step whose OK lets the tribe go.
constexpr int kBuildEnd = 11;
constexpr int kSneezies = 1;
// The map window reports these when it opens and closes.
constexpr int kMapOpened = 31;
constexpr int kMapClosed = 4;
constexpr int kDiseaseClicked = 26;
// The play area the player sees, 800 x 500: while a lesson locks the view, a drop's creature and
// its target must lie within one such view.
constexpr float kViewWidth = 800.0f;
constexpr float kViewHeight = 500.0f;
// A player that sees no new step for this long presses Skip. The longest wait is the one for
// the first grown animal: eighteen trips of a forager after the food bin stands.
constexpr uint32_t kStall = 45 * 60;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool IsPuff(const GCreature* creature) {
    return worldpass::NameOf(creature) == str("Puff");
}

bool InOneView(const GObject* a, const GObject* b) {
    const GVWorldObject* va = a != nullptr ? a->GetView() : nullptr;
    const GVWorldObject* vb = b != nullptr ? b->GetView() : nullptr;
    if (va == nullptr || vb == nullptr) return false;
    const TVec2 pa = va->GetPosition();
    const TVec2 pb = vb->GetPosition();
    return std::fabs(pa.x - pb.x) < kViewWidth && std::fabs(pa.y - pb.y) < kViewHeight;
}

// The tribe's n-th creature, whom the world's staging of a step names by its place.
GCreature* Nth(GWorld& world, size_t index) {
    return index < world.GetCreatures().size() ? world.GetCreatures()[index].get() : nullptr;
}

}  // namespace

bool Playthrough::TutorialOver() const {
    return mDriver->World().GetGlobalData().IsTutorialEventSet(kLastStep);
}

// Between lessons: "Good work!" has been answered and no step is on screen or waiting, so the
// player plays on as it would after the tutorial until the world raises the next step.
bool Playthrough::TutorialWaiting() const {
    const GlobalData& data = mDriver->World().GetGlobalData();
    return data.IsTutorialEventSet(kBuildEnd) && data.currentTutorialEvent == 0 &&
           mStepShown == 0 && mSteps.empty();
}

// The first Tumrot breaks out half a minute after the first creature builds at the hospital's
// site or at an idol, and the tutorial's lesson on the sick asks for a disease the tribe can
// cure. So while the tutorial runs the player leaves those sites alone.
bool Playthrough::TutorialHoldsOff(const GObject* target) const {
    if (mOptions.policy != PlayerPolicy::kTutorial || TutorialOver()) return false;
    const auto* place = dynamic_cast<const GLocation*>(target);
    if (place == nullptr) return false;
    const str name = worldpass::NameOf(place);
    return name == str("Pre_hospital") || BeginsWith(name, "Idol");
}

void Playthrough::SetFlags(std::initializer_list<int> ids) {
    for (int id : ids)
        World().GetGlobalData().SetTutorialEventFlag(id, true);
}

void Playthrough::ArmStep(int id) {
    World().SetTutorialEvent(World().GetGlobalData().tutorialDelay, id);
}

void Playthrough::QueueStep(int id) {
    const GlobalData& data = World().GetGlobalData();
    if (data.IsTutorialEventSet(id) || id == data.currentTutorialEvent) return;
    if (std::find(mSteps.begin(), mSteps.end(), id) != mSteps.end()) return;
    mSteps.push_back(id);
}

// One tick of the tutorial: the steps the world raised since the last tick, the next one shown,
// and the player's answer to the step on screen once it has read it.
void Playthrough::TutorialTick() {
    GWorld& world = World();
    GlobalData& data = world.GetGlobalData();
    const std::vector<std::string>& calls = mDriver->Messages().calls;
    const std::string raised = "QueueTutorialEvent ";
    for (; mCallsSeen < calls.size(); ++mCallsSeen)
        if (StartsWith(calls[mCallsSeen], raised))
            QueueStep(std::stoi(calls[mCallsSeen].substr(raised.size())));
    while (!mSteps.empty()) {
        const int step = mSteps.front();
        mSteps.erase(mSteps.begin());
        ShowStep(step);
    }
    if (mStepShown != 0 && Now() >= mStepAt) {
        const int step = mStepShown;
        mStepShown = 0;
        if (AnswerStep(step)) {
            Reach("tutorial step " + std::to_string(step) + " answered");
            mLastProgress = Now();
        } else {
            // Not yet possible on the screen: the player looks again at the next tick.
            mStepShown = step;
            mStepAt = Now() + 1;
        }
    }
    if (!TutorialOver() && Now() > mLastProgress + kStall) {
        Reach("tutorial stalled at step " + std::to_string(data.currentTutorialEvent) +
              ": skipped");
        SkipTutorial();
        Reach("tutorial ended");
    }
}

// The play screen shows the step: its flags, the world's staging and what the step arms itself.
void Playthrough::ShowStep(int step) {
    GWorld& world = World();
    world.GetGlobalData().currentTutorialEvent = step;
    Reach("tutorial step " + std::to_string(step));
    switch (step) {
        case 2:
            SetFlags({1});
            break;
        case 4:
            SetFlags({3, 31});
            break;
        case 5:
            world.RunTutorialStep();
            break;
        case 6:
            SetFlags({5, 6});
            break;
        case 7:
            world.SelectPendingCreature();
            world.SelectClickedVisual(nullptr);
            world.StopCelebrations();
            world.RunTutorialStep();
            break;
        case 8:
            SetFlags({7});
            world.SetTutorialEvent(15, 9);
            break;
        case 9:
            SetFlags({8});
            world.RunTutorialStep();
            break;
        case 10:
            world.RunTutorialStep();
            break;
        case 11:
            SetFlags({10, 11});
            break;
        case 12:
        case 18:
        case 21:
            world.RunTutorialStep();
            break;
        case 19:
            SetFlags({18});
            break;
        case 22:
            SetFlags({21});
            world.RunTutorialStep();
            break;
        case 23:
            SetFlags({22});
            break;
        case kDiseaseClicked:
            SetFlags({25});
            world.RunTutorialStep();
            break;
        case 27:
            SetFlags({25, 26});
            break;
        default:
            break;
    }
    mStepShown = step;
    mStepAt = Now() + kReading;
}

// A lesson's drop as the player makes it: the view is locked on the lesson, so the creature and
// its target must both be in it.
bool Playthrough::LessonDrop(GCreature* creature, GObject* target) {
    return InOneView(creature, target) && TryDrop(creature, target);
}

// What the text asks: the drop, the window, or OK (the OK's effects as the play screen's); false
// when the screen does not let the player do it yet.
bool Playthrough::AnswerStep(int step) {
    GWorld& world = World();
    GlobalData& data = world.GetGlobalData();
    const auto ok = [&](int next) {
        data.SetTutorialEventFlag(step, true);
        if (step == data.piranhasAppearAfter)
            world.SetGlobalTimer(data.piranhasAppearTime, kPiranhasEvent);
        data.currentTutorialEvent = 0;
        if (next != 0) ArmStep(next);
    };
    switch (step) {
        case 1:  // scrolled about the island
            data.currentTutorialEvent = 0;
            ArmStep(2);
            break;
        case 2:
            ok(3);
            break;
        case 3:
            QueueStep(kMapOpened);
            break;  // the map button
        case kMapOpened:
            QueueStep(kMapClosed);
            break;  // the map closed again
        case 4:
            ok(5);
            break;
        case 5:
            return LessonDrop(Nth(world, 0), Nth(world, 1));
        case 7:
            return world.TakeCreature(Nth(world, 2));
        case 8:
            // Held over the Sticks Pile to read the hint; the next step lets go of it.
            world.Hover(world.GetPlace(GWorld::kSticksPile));
            ok(9);
            break;
        case 9:
            return LessonDrop(Nth(world, 2), world.GetPlace(GWorld::kSticksPile));
        case 10:
            return LessonDrop(Nth(world, 2), world.GetPlace(GWorld::kFoodBin));
        case 11:
            // "Good work!": its OK lets the held tribe go back to work (the play screen's OK does
            // the same); the first creature grown into an animal raises the next step.
            ok(0);
            world.StopCelebrations();
            break;
        case 6:
        case 22:
            break;  // no OK: the world raises the next step
        case 12:
            ok(13);
            break;  // the character button
        case 13:
            ok(14);
            break;
        case 14:  // a favourite work chosen
            ok(kLastStep);
            world.StopCelebrations();
            break;
        case 15:
            ok(16);
            break;  // the progress button
        case 16:
            ok(17);
            break;
        case 17:
            // The treasure button the step points at (the lesson's map part is held) ends it as
            // its OK does, and the tutorial hyena comes at the next tick.
            ok(0);
            world.SetTutorialEvent(1, kTutorialHyena);
            break;
        case 18:
            return LessonDrop(Nth(world, 0), world.GetPlace(GWorld::kTreasure));
        case 19:
            ok(15);
            break;
        case 20:
            ok(0);
            break;
        case 21:
            // The Puff on the hill, dropped on the hyena.
            for (auto it = world.GetCreatures().rbegin(); it != world.GetCreatures().rend(); ++it) {
                if (IsPuff(it->get()) && !world.GetMonsters().empty())
                    return LessonDrop(it->get(), world.GetMonsters().front().get());
            }
            return false;
        case 23:
            ok(0);
            world.StopCelebrations();
            world.InfectCreature(kSneezies, false);
            break;
        case 25:
            // The icon in the corner: the sick creature's shows only once no hyena is left on
            // the island (the hyena's comes first) and while the world keeps the sick creature
            // for it. Its click selects the creature and arms the next step; the step stays.
            if (!world.GetMonsters().empty() || world.GetPlay().parkedA < 0) return false;
            world.SelectParkedCreature();
            ArmStep(kDiseaseClicked);
            break;
        case kDiseaseClicked:
            for (const auto& patient : world.GetCreatures()) {
                if (!patient->IsIll()) continue;
                for (const auto& doctor : world.GetCreatures())
                    if (!doctor->IsIll() && IsPuff(doctor.get()) &&
                        LessonDrop(doctor.get(), patient.get()))
                        return true;
            }
            return false;
        case 27:
            ok(12);
            world.StopCelebrations();
            break;
        case kLastStep:
            ok(0);
            {
                GEventRecord record;
                record.name = GetLocalizedText("gleLimitedRes");
                record.text = GetLocalizedText("gleLimitedResText");
                world.AddEvent(record);
            }
            Reach("tutorial ended");
            break;
        default:
            ok(0);
            break;
    }
    return true;
}

}  // namespace testing_support
