// The tutorial from its fifth step to "Good work!" (steps_sticklesson.h), played with another Puff
// taking the first stick: the first Puff carried onto the second (they pair), the newborn's
// arrival, the lesson creature (the world stages its third) held over things, another Puff
// carried onto the "Sticks Pile" while the player may carry any, and its stick made; the Sticks
// Pile's lesson must then still ask for the lesson creature's own stick (a stick made by another
// Puff once moved the tutorial on with a creature that held nothing, and locked the player out of
// everything but Skip). The lesson creature carried onto the pile, its stick made: the food bin's
// lesson; carried onto the clear space: "Good work!" with its ok, and Skip.
//
// The world and the window tree are read to aim (where a creature stands, where the game's own
// pick finds it) and to wait (a tutorial step current, a creature held, a stick made); the
// checks are on the tutorial's window and text.
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "steps_sticklesson.h"
#include "screens/gamearea.h"
#include "simulation/creature.h"
#include "simulation/itemkind.h"
#include "simulation/location.h"
#include "simulation/views/worldmanager.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "island.h"
#include "stepkit.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The tutorial's steps played here.
constexpr int kStepPair = 5;
constexpr int kStepPaired = 6;
constexpr int kStepHover = 7;
constexpr int kStepHoverOk = 8;
constexpr int kStepSticksPile = 9;
constexpr int kStepFoodBin = 10;
constexpr int kStepGoodWork = 11;
// The creature the world stages for the lessons from the seventh step on: its third.
constexpr size_t kLessonCreature = 2;
constexpr char kLessonSticksPile[] = "Sticks Pile";
constexpr char kLessonFoodBin[] = "Pre_foodbin";

// Where a creature is pressed and a target pointed at: inside the box the carried creature is
// kept in, away from the edges that scroll the view, and below the tutorial window.
constexpr Rect kLessonAim{50, 180, 750, 480};
// Where the pointer rests to scroll the view towards a point beyond each side of the aim box:
// in the scroller's borders, clear of the tutorial window and of "skip".
constexpr int kEdgeLeft = 3, kEdgeRight = 796, kEdgeTop = 3, kEdgeBottom = 496;

// What the steps share: the lesson creature and the Puff that takes the first stick.
struct Lesson {
    GCreature* lesson = nullptr;
    GCreature* other = nullptr;
    uint32_t stickTime = 0;
};
using SharedLesson = std::shared_ptr<Lesson>;

// The one record both parts of the lesson share.
const SharedLesson& TheLesson() {
    static const SharedLesson lesson = std::make_shared<Lesson>();
    return lesson;
}

GWorld& World() {
    return GWorld::Instance();
}

// The world's creature of the index (its order of making); null past the last.
GCreature* CreatureAt(size_t index) {
    const auto& creatures = World().GetCreatures();
    return index < creatures.size() ? creatures[index].get() : nullptr;
}

int CurrentStep() {
    return World().GetGlobalData().currentTutorialEvent;
}

// The step current with the play screen's tutorial window shown (and its ok, when asked).
bool OnStep(Scenario& s, int step, bool withOk = false) {
    return s.TopModal() == kGame && CurrentStep() == step &&
           s.Shown(kTutorialWindow) != nullptr &&
           (!withOk || s.Shown("ok", kTutorialWindow) != nullptr);
}

// The step's text with the creature's name in it.
std::string Named(Scenario& s, const char* key, const GCreature* creature) {
    std::string text = s.Expect().Text(key);
    const std::string name = creature != nullptr ? creature->GetNickName().c_str() : "";
    for (size_t at = text.find("$PARAM1$"); at != std::string::npos; at = text.find("$PARAM1$"))
        text.replace(at, 8, name);
    return text;
}

bool HoldsStick(const GCreature* creature) {
    return Alive(creature) && creature->GetItemType() == kItemStick;
}

TVec2 LessonOnScreen(const TVec2& point) {
    const GVRect& camera = Area()->GetScene().GetViewPort().GetRect();
    return {point.x - camera.left, point.y - camera.top};
}

bool InAim(const TVec2& screen) {
    return screen.x >= kLessonAim.left && screen.x < kLessonAim.right &&
           screen.y >= kLessonAim.top && screen.y < kLessonAim.bottom;
}

// A point of the screen on the creature's body where the game's own pick finds its view (another
// creature may stand over part of it); false when none lies inside the aim box.
bool AimAt(const GCreature* creature, TPoint* at) {
    if (!Alive(creature) || Area() == nullptr || Area()->GetViewManager() == nullptr) return false;
    GVWorldManager& manager = *Area()->GetViewManager();
    const GVWorldObject* view = creature->GetView();
    const TVec2 base = view->GetPosition();
    for (int dy : {-25, -20, -30, -15, -35, -10, -40, -5})
        for (int dx : {0, -6, 6, -12, 12, -18, 18}) {
            const TVec2 point(base.x + static_cast<float>(dx), base.y + static_cast<float>(dy));
            if (manager.PickObjectAt(point, nullptr, GVWorldManager::kPickCreatures,
                                     GVWorldManager::kPickFootprint) != view)
                continue;
            const TVec2 screen = LessonOnScreen(point);
            if (!InAim(screen)) continue;
            *at = TPoint{static_cast<int>(screen.x), static_cast<int>(screen.y)};
            return true;
        }
    return false;
}

// A step that brings the world point into the aim box as a player does, with the pointer resting
// at the edge of the view towards it (the scroller scrolls), then in the middle until the view
// stops. Where the view is locked the point is in view already.
Step BringIntoView(const std::string& what, std::function<bool(TVec2*)> point,
                   std::function<bool()> still) {
    // Where the step last put the pointer: input is sent only when that changes (the scenario
    // asks a condition again only once its input is sent, and starts its settle afresh).
    auto pointed = std::make_shared<TPoint>(TPoint{-1, -1});
    return {what,
            [point, still, pointed](Scenario& s) {
                TVec2 at;
                if (s.TopModal() != kGame || !still() || !point(&at)) return false;
                const TVec2 screen = LessonOnScreen(at);
                TPoint rest{(kLessonAim.left + kLessonAim.right) / 2,
                            (kLessonAim.top + kLessonAim.bottom) / 2};
                if (!InAim(screen)) {
                    rest.x = screen.x < kLessonAim.left     ? kEdgeLeft
                             : screen.x >= kLessonAim.right ? kEdgeRight
                                                            : 400;
                    rest.y = screen.y < kLessonAim.top       ? kEdgeTop
                             : screen.y >= kLessonAim.bottom ? kEdgeBottom
                                                             : 330;
                }
                if (rest.x != pointed->x || rest.y != pointed->y) {
                    *pointed = rest;
                    s.PointAt(rest.x, rest.y);
                    return false;
                }
                return InAim(screen) && CameraAtRest();
            },
            [pointed](Scenario&) { *pointed = TPoint{-1, -1}; }};
}

// A creature carried onto a target as a player does it: the view brought to it, pressed where
// the game's pick finds it, moved with the button held (picked up), the view brought to the
// target while it is carried, the pointer over the target and the button let go.
std::vector<Step> CarryLesson(const std::string& what, std::function<GCreature*()> creature,
                              std::function<bool(TVec2*)> target) {
    std::vector<Step> steps;
    steps.push_back(BringIntoView(
        what + ": the view on the creature",
        [creature](TVec2* at) {
            if (!Alive(creature())) return false;
            *at = creature()->GetView()->GetPosition();
            at->y -= 25;
            return true;
        },
        [] { return World().GetHeldCreature() == nullptr; }));
    steps.push_back({what + ": pressed and moved with the button held",
                     [creature](Scenario& s) {
                         TPoint at;
                         return s.TopModal() == kGame && CameraAtRest() && AimAt(creature(), &at);
                     },
                     [creature](Scenario& s) {
                         TPoint at;
                         AimAt(creature(), &at);
                         s.PressAt(at.x, at.y);
                         s.PointAt(at.x + 4, at.y + 4);
                         s.PointAt(at.x + 12, at.y + 8);
                     }});
    steps.push_back({what + ": picked up",
                     [creature](Scenario&) { return World().GetHeldCreature() == creature(); },
                     [](Scenario&) {}});
    steps.push_back(BringIntoView(what + ": the view on the target while it is carried", target,
                                  [creature] { return World().GetHeldCreature() == creature(); }));
    steps.push_back({what + ": over the target and let go",
                     [creature, target](Scenario&) {
                         TVec2 point;
                         return World().GetHeldCreature() == creature() && target(&point) &&
                                InAim(LessonOnScreen(point));
                     },
                     [target](Scenario& s) {
                         TVec2 point;
                         target(&point);
                         const TVec2 screen = LessonOnScreen(point);
                         s.PointAt(static_cast<int>(screen.x) - 6, static_cast<int>(screen.y));
                         s.PointAt(static_cast<int>(screen.x), static_cast<int>(screen.y));
                         s.Release();
                     }});
    steps.push_back({what + ": put down",
                     [](Scenario& s) {
                         return s.TopModal() == kGame && World().GetHeldCreature() == nullptr;
                     },
                     [](Scenario&) {}});
    return steps;
}

// A place of the world as a drop target: a little above the point it stands on.
std::function<bool(TVec2*)> LessonPlaceTarget(const char* name) {
    return [name](TVec2* point) {
        const GLocation* place = FindPlace(name);
        if (place == nullptr) return false;
        *point = place->GetView()->GetPosition();
        point->y -= 10;
        return true;
    };
}

void AppendLesson(std::vector<Step>& steps, std::vector<Step> more) {
    for (Step& step : more)
        steps.push_back(std::move(step));
}

}  // namespace

std::vector<Step> StickLessonSteps() {
    const SharedLesson& shared = TheLesson();
    std::vector<Step> steps;

    // The fifth step: the selected Puff onto the one beside it.
    auto first = [] { return CreatureAt(0); };
    auto second = [] { return CreatureAt(1); };
    AppendLesson(steps, CarryLesson("the fifth step: its Puff onto the other", first,
                                    [second](TVec2* point) {
                                        if (!Alive(second())) return false;
                                        *point = second()->GetView()->GetPosition();
                                        point->y -= 25;
                                        return true;
                                    }));
    steps.push_back({"paired: the sixth step",
                     [](Scenario& s) { return OnStep(s, kStepPaired); },
                     [](Scenario& s) {
                         const auto grab = s.Grab("tutorial-6");
                         if (const Layout* game = s.LayoutOf(kGameScreen, true))
                             CheckTutorialWindow(s, grab, *game, "tutorial_character_end");
                     }});
    steps.push_back({"a Puff born: the seventh step, the lesson creature selected",
                     [](Scenario& s) { return OnStep(s, kStepHover) && CameraAtRest(); },
                     [shared](Scenario& s) {
                         shared->lesson = CreatureAt(kLessonCreature);
                         const auto grab = s.Grab("tutorial-7");
                         if (const Layout* game = s.LayoutOf(kGameScreen, true))
                             CheckTutorialWindow(s, grab, *game, "tutorial_hover");
                         s.Check("the seventh step selects the lesson creature",
                                 shared->lesson != nullptr &&
                                     World().GetSelectedObject() == shared->lesson);
                     },
                     std::chrono::seconds(90)});
    // Held over things and put down a little further on: the eighth step comes with the pick-up.
    AppendLesson(steps,
                 CarryLesson(
                     "the lesson creature held over things", [shared] { return shared->lesson; },
                     [shared](TVec2* point) {
                         if (!Alive(shared->lesson)) return false;
                         *point = shared->lesson->GetView()->GetPosition();
                         point->x += 60;
                         point->y += 40;
                         return true;
                     }));
    // The tribe, let go at the seventh step, chooses its own work; the Puff nearest to the pile
    // (but the lesson's and the pair's) is sent there as its own choice would send it (a Puff
    // the player drops during the eighth step only lazes about, as its lesson has it, and from
    // the first step to the sixth only the lessons' creatures may be taken).
    steps.push_back(
        {"the eighth step: another Puff goes to the Sticks Pile of its own accord",
         [](Scenario& s) { return OnStep(s, kStepHoverOk, true); },
         [shared](Scenario& s) {
             s.Grab("tutorial-8");
             const GLocation* pile = FindPlace(kLessonSticksPile);
             float best = 1e9f;
             for (const auto& creature : World().GetCreatures()) {
                 GCreature* puff = creature.get();
                 if (puff == shared->lesson || puff == CreatureAt(0) || puff == CreatureAt(1) ||
                     !Alive(puff) || creature->GetCreatureData()->name != "Puff" ||
                     pile == nullptr)
                     continue;
                 const float distance = puff->GetView()->DistanceTo(pile->GetView());
                 if (distance < best) {
                     best = distance;
                     shared->other = puff;
                 }
             }
             s.Check("another Puff to make the first stick", shared->other != nullptr);
             if (shared->other == nullptr) return;
             World().CancelTasks(shared->other);
             shared->other->SetTask(nullptr);
             shared->other->ReactToTarget(const_cast<GLocation*>(pile));
         }});
    steps.push_back(
        {"another Puff holds the first stick: the Sticks Pile's step still asks for the lesson "
         "creature's",
         [shared](Scenario& s) {
             return HoldsStick(shared->other) &&
                    (OnStep(s, kStepSticksPile) || OnStep(s, kStepFoodBin));
         },
         [shared](Scenario& s) {
             std::printf("%s holds the first stick\n", shared->other->GetNickName().c_str());
             s.Grab("tutorial-9-other-stick");
             s.Check("the lesson creature holds no stick", !HoldsStick(shared->lesson));
             s.Check("the Sticks Pile's step shows while another Puff holds the first stick",
                     CurrentStep() == kStepSticksPile &&
                         s.TextOf("TutorialText", kTutorialWindow) ==
                             Named(s, "tutorial_world_interaction", shared->lesson),
                     "step " + std::to_string(CurrentStep()) + ": \"" +
                         s.TextOf("TutorialText", kTutorialWindow) + "\"");
             shared->stickTime = World().GetPlay().currentTime;
         },
         std::chrono::seconds(120)});
    steps.push_back(
        {"three ticks on: still the Sticks Pile's step",
         [shared](Scenario&) { return World().GetPlay().currentTime >= shared->stickTime + 3; },
         [](Scenario& s) {
             s.Check("the Sticks Pile's step stays three ticks after another Puff's stick",
                     CurrentStep() == kStepSticksPile,
                     "step " + std::to_string(CurrentStep()));
         }});
    AppendLesson(
        steps, CarryLesson(
                   "the lesson creature onto the Sticks Pile", [shared] { return shared->lesson; },
                   LessonPlaceTarget(kLessonSticksPile)));
    steps.push_back(
        {"the lesson creature's own stick: the food bin's step",
         [shared](Scenario& s) {
             return OnStep(s, kStepFoodBin) && HoldsStick(shared->lesson) && CameraAtRest();
         },
         [shared](Scenario& s) {
             s.Grab("tutorial-10");
             s.Check("the food bin's step names the lesson creature, which holds its stick",
                     s.TextOf("TutorialText", kTutorialWindow) ==
                         Named(s, "tutorial_build", shared->lesson));
         },
         std::chrono::seconds(90)});
    AppendLesson(
        steps, CarryLesson(
                   "the lesson creature onto the clear space", [shared] { return shared->lesson; },
                   LessonPlaceTarget(kLessonFoodBin)));
    steps.push_back({"\"Good work!\": the eleventh step with its ok",
                     [](Scenario& s) { return OnStep(s, kStepGoodWork, true); },
                     [](Scenario& s) {
                         const auto grab = s.Grab("tutorial-11");
                         if (const Layout* game = s.LayoutOf(kGameScreen, true))
                             CheckTutorialWindow(s, grab, *game, "tutorial_build_end");
                         s.Click("skip", kTutorialWindow);
                         // The tutorial's end brings world events: their alerts are closed.
                         s.CloseAlerts();
                     }});
    return steps;
}

}  // namespace e2e
