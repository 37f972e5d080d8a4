// The first start's carrying and growing tribe (README.md of tests/e2e), as a player does it:
// a Puff picked up with the mouse (pressed, moved with the button held), the camera moved with a
// preset key while it is carried, and dropped on the "Sticks Pile"; another on the food bin's site;
// the tutorial's hyena fought off with Puffs dropped on it (its icon would hold the top left,
// where the birth's is to show); then one Puff dropped on another, which pairs them, and play
// until the pair's breeding ends (paired again, any hyena that came fought off first, until a
// breeding ends in a birth); a Puff born: the population on the panel one more, the birth icon
// at the top left, its click selecting the newborn (the panel's name line), and the history
// listing the birth.
//
// The grabs are checked against the layouts, the built pictures and the level's picture
// (worldchecks.h): every creature on screen shows its ink where its view stands, and the carried
// one under the pointer. The world and the window tree are read only to aim (where a Puff or a
// place stands, where the camera is) and to wait (a creature held, a pair breeding, a birth).
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "island.h"
#include "scenario.h"
#include "screens/gamearea.h"
#include "simulation/creature.h"
#include "simulation/location.h"
#include "simulation/monster.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldmanager.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "stepkit.h"
#include "ui/image.h"

namespace e2e {
namespace {

using testing_support::ArgbImage;

// The camera's nine places and their keys (the top left of the view, world pixels).
struct Preset {
    testing_support::XKeySym key;
    int x;
    int y;
};
constexpr Preset kPresets[] = {{XK_7, 0, 150},  {XK_8, 800, 150},  {XK_9, 1600, 150},
                               {XK_4, 0, 650},  {XK_5, 800, 650},  {XK_6, 1600, 650},
                               {XK_1, 0, 1150}, {XK_2, 800, 1150}, {XK_3, 1600, 1150}};
// Where a creature must stand on the screen to be pressed, and where the pointer goes while it
// carries one: inside the box that the carried creature is kept in (x 20 to 780, y 30 to 470),
// and away from the edges that scroll the view.
constexpr Rect kAim{50, 70, 750, 450};
using Clock = std::chrono::steady_clock;
// How long a carried Puff waits for its target to come where a preset shows it.
constexpr auto kPatience = std::chrono::seconds(15);
// The body of a creature, above the point it stands on, is where a press takes it.
constexpr int kBodyLift = 25;
// Where a press may land: the box the carried creature is kept in; and how far from the point
// a creature stands on a press is looked for, in steps of kPressStep pixels.
constexpr Rect kPressBox{20, 30, 780, 470};
constexpr int kPressReach = 40;
constexpr int kPressUp = 80;
constexpr int kPressDown = 10;
constexpr int kPressStep = 3;
// The windows of the play screen drawn over the play area where the world checks look.
const char* const kOverPlayArea[] = {"icon_birth", "ScrollArrowUp", "ScrollArrowDown",
                                     "ScrollArrowLeft", "ScrollArrowRight"};
constexpr char kPuff[] = "BasicPuff";
constexpr char kSticksPile[] = "Sticks Pile";
constexpr char kFoodBin[] = "Pre_foodbin";
constexpr char kFoodBinToBuild[] = "Food Bin";

// What the steps of this part share: the Puff carried now, where the pointer was put, the Puffs
// that already had their turn, the tribe before the pairing and the newborn.
struct Play {
    // The nickname of the creature the first start renamed and gave a preferred task, which the
    // start again expects to find with it: never carried (a Puff that fights the hyena becomes a
    // Lion, which cannot build, and its preferred task goes with its form; a birth would take
    // it from its work too).
    std::string spared;
    GCreature* carried = nullptr;
    GCreature* partner = nullptr;
    std::vector<GCreature*> used;
    int pointerX = 0;
    int pointerY = 0;
    size_t population = 0;
    std::string newborn;
    // The world's count of births when the first pairing began: a birth is one more, whatever
    // died meanwhile and whichever attempt made the pair.
    int births = -1;
    bool iconClicked = false;
    // The carry under way is left out (not wanted).
    bool leftOut = false;
    // The last carry that was not left out ended with its Puff dropped on the target.
    bool succeeded = false;
    // When the carry's last step began to wait.
    Clock::time_point since;
    // The preset the camera was last sent to by a carry.
    const Preset* camera = nullptr;
    // The island's clock runs faster while a pair breeds.
    bool fastClock = false;
};
using Shared = std::shared_ptr<Play>;

const GMonster* Hyena();

// The births the world has counted since it began.
int Births() {
    return GWorld::Instance().GetGlobalData().tribeMembersCreated;
}

// A pairing has made a birth since the first one began.
bool BornSince(const Play& play) {
    return play.births >= 0 && Births() > play.births;
}

// A pair of the tribe is breeding now.
bool Breeding() {
    const auto& tribe = GWorld::Instance().GetCreatures();
    return std::any_of(tribe.begin(), tribe.end(), [](const auto& creature) {
        return creature->GetTask() != nullptr && creature->GetTask()->GetKind() == kTaskBreed;
    });
}

// Where an object of the world stands, in world pixels.
TVec2 PlaceOf(const GObject& object) {
    return object.GetView()->GetPosition();
}

bool Inside(const Rect& rect, double x, double y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// The preset that shows the world point inside the aim box; null when none does.
const Preset* PresetFor(const TVec2& point) {
    for (const Preset& preset : kPresets)
        if (Inside(kAim, point.x - preset.x, point.y - preset.y)) return &preset;
    return nullptr;
}

// A world point on the screen, through the camera.
TVec2 OnScreen(const TVec2& point) {
    const GVRect& camera = Area()->GetScene().GetViewPort().GetRect();
    return {point.x - camera.left, point.y - camera.top};
}

// The world point shows inside the aim box, the camera at rest.
bool InView(const TVec2& point) {
    if (!CameraAtRest()) return false;
    const TVec2 at = OnScreen(point);
    return Inside(kAim, at.x, at.y);
}

// A Puff that may be taken: alive, not held, not in a birth, not the spared one, not yet used by
// this part (unless again is set), and where a preset shows it.
bool Free(const Play& play, const GCreature& creature, bool again = false) {
    if (!(creature.GetFullName() == str(kPuff)) || !Alive(&creature)) return false;
    if (!play.spared.empty() && creature.GetNickName() == str(play.spared.c_str())) return false;
    if (GWorld::Instance().GetHeldCreature() == &creature) return false;
    // A Puff in a birth is hidden; one that runs (from a hyena) is too quick to press; one in a
    // fight is not let go by it (a press on the last Puff dropped on the hyena missed it, four
    // times in 49 runs).
    const int kind = creature.GetTask() != nullptr ? creature.GetTask()->GetKind() : 0;
    if (kind == kTaskBreed || kind == kTaskRunAway || kind == kTaskDefend) return false;
    return (again || std::find(play.used.begin(), play.used.end(), &creature) == play.used.end()) &&
           PresetFor(PlaceOf(creature)) != nullptr;
}

// The free Puff nearest to the point (other than the one to leave out).
GCreature* NearestPuff(const Play& play, const TVec2& point, const GCreature* besides = nullptr,
                       bool again = false) {
    GCreature* nearest = nullptr;
    double best = 0;
    for (const auto& creature : GWorld::Instance().GetCreatures()) {
        if (creature.get() == besides || !Free(play, *creature, again)) continue;
        const TVec2 place = PlaceOf(*creature);
        const double distance = std::hypot(place.x - point.x, place.y - point.y);
        if (nearest == nullptr || distance < best) {
            nearest = creature.get();
            best = distance;
        }
    }
    return nearest;
}

// A place of the world stands near the creature, within reach (reachX and reachY along each
// axis): in front of it (drawn later, further down) when inFront, else on either side.
bool PlaceNear(const GCreature& creature, bool inFront, float reachX, float reachY) {
    const TVec2 at = PlaceOf(creature);
    for (const auto& place : GWorld::Instance().GetLocations()) {
        if (place->GetView() == nullptr) continue;
        const TVec2 other = PlaceOf(*place);
        const float below = other.y - at.y;
        if ((inFront ? below > 0 && below < reachY : std::fabs(below) < reachY) &&
            std::fabs(other.x - at.x) < reachX)
            return true;
    }
    return false;
}

// The creature may be hidden behind a place: within the tallest place's picture above its
// foot (the Big Tree's crown stands about 230 px over its base, 120 px to each side).
bool BehindAPlace(const GCreature& creature) {
    return PlaceNear(creature, true, 130, 260);
}

// A drop aimed at the creature may land on a place near it, which the drop prefers: one beside
// it, or one whose picture stands over it.
bool NearAPlace(const GCreature& creature) {
    return PlaceNear(creature, false, 110, 140) || BehindAPlace(creature);
}

// Where a press takes the creature (on the screen): a point where the game's own pick, which
// takes the creature drawn in front (a hyena that stands with a Puff just out of its fight may
// be), finds the creature's view, the one nearest its body; false when the press box holds none.
bool PressPoint(Scenario& s, const GCreature& creature, int* x, int* y) {
    GVWorldManager* views = GWorld::Instance().GetViewManager();
    const GVWorldObject* view = creature.GetView();
    const Layout* game = s.LayoutOf(kGameScreen, true);
    if (views == nullptr || view == nullptr || Area() == nullptr || game == nullptr) return false;
    const GVRect& camera = Area()->GetScene().GetViewPort().GetRect();
    const TVec2 foot = view->GetPosition();
    const TVec2 body = OnScreen(foot + TVec2(0, -kBodyLift));
    bool found = false;
    double best = 0;
    for (int dy = -kPressUp; dy <= kPressDown; dy += kPressStep)
        for (int dx = -kPressReach; dx <= kPressReach; dx += kPressStep) {
            // The whole pixel the pointer is put on, as the game reads the press.
            const TVec2 at = OnScreen(foot + TVec2(dx, dy));
            const int px = static_cast<int>(std::floor(at.x));
            const int py = static_cast<int>(std::floor(at.y));
            if (!Inside(kPressBox, px, py)) continue;
            bool covered = false;
            for (const char* name : kOverPlayArea)
                if (const LayoutWindow* window = game->Find(name))
                    covered = covered || Inside(window->screen, px, py);
            if (covered) continue;
            const TVec2 world(px + camera.left, py + camera.top);
            if (views->PickObjectAt(world, nullptr, GVWorldManager::kPickCreatures,
                                    GVWorldManager::kPickFootprint) != view)
                continue;
            const double distance = std::hypot(px - body.x, py - body.y);
            if (!found || distance < best) {
                *x = px;
                *y = py;
                best = distance;
                found = true;
            }
        }
    return found;
}

// The play screen's view of the world at the moment of a grab: the camera and the windows
// over the play area, as the layout places them.
WorldView ViewNow(const Layout& game) {
    WorldView view;
    const GVRect& camera = Area()->GetScene().GetViewPort().GetRect();
    view.left = camera.left;
    view.top = camera.top;
    view.area = {0, 0, static_cast<int>(Area()->GetAreaWidth()),
                 static_cast<int>(Area()->GetAreaHeight())};
    for (const char* name : kOverPlayArea)
        if (const LayoutWindow* window = game.Find(name)) view.covered.push_back(window->screen);
    return view;
}

// What the world checks compare with: the play screen's layout and the level's picture (a
// failed check when one cannot be read).
bool WorldExpected(Scenario& s, const std::string& label, const Layout** game,
                   const LevelPicture** level) {
    *game = s.LayoutOf(kGameScreen, true);
    std::string error;
    *level = s.Expect().Level(&error);
    if (*game != nullptr && *level != nullptr && Area() != nullptr) return true;
    s.Check(label + ": the level's picture", false, error);
    return false;
}

// Every creature on screen shows its ink where its view stands, over the level seen under the
// camera; left out are a carried one, the pair of a birth (which its task hides), one that
// stands close behind a place, and one too much behind the level's art or a window.
void CheckWorld(Scenario& s, const ArgbImage& grab, const std::string& label) {
    const Layout* game = nullptr;
    const LevelPicture* level = nullptr;
    if (!WorldExpected(s, label, &game, &level)) return;
    const WorldView view = ViewNow(*game);
    s.Check(label + ": the play area shows the level under the camera",
            ExpectLevel(grab, s.Map(), *level, view));
    int checked = 0, hidden = 0, away = 0;
    for (const auto& creature : GWorld::Instance().GetCreatures()) {
        if (creature->GetView() == nullptr) continue;
        const TVec2 at = OnScreen(PlaceOf(*creature));
        if (!Inside(view.area, at.x, at.y)) continue;
        if (GWorld::Instance().GetHeldCreature() == creature.get() ||
            (creature->GetTask() != nullptr && creature->GetTask()->GetKind() == kTaskBreed) ||
            BehindAPlace(*creature)) {
            ++away;
            continue;
        }
        const CreatureInk ink = ExpectCreatureAt(grab, s.Map(), *level, view, at.x, at.y);
        if (ink.hidden) {
            ++hidden;
            continue;
        }
        ++checked;
        s.Check(label + ": " + creature->GetNickName().c_str() + " stands where its view is (" +
                    std::to_string(static_cast<int>(at.x)) + ", " +
                    std::to_string(static_cast<int>(at.y)) + ")",
                ink.outcome);
    }
    std::printf(
        "%s: %d creature(s) on screen checked, %d behind the level's art or a window, "
        "%d carried, in a birth or behind a place\n",
        label.c_str(), checked, hidden, away);
}

// The carried creature under the pointer.
void CheckCarried(Scenario& s, const ArgbImage& grab, const Play& play, const std::string& label) {
    const Layout* game = nullptr;
    const LevelPicture* level = nullptr;
    if (!WorldExpected(s, label, &game, &level)) return;
    const CreatureInk ink =
        ExpectCreatureAt(grab, s.Map(), *level, ViewNow(*game), play.pointerX, play.pointerY, true);
    // A target at the top left of the view (a hyena) brings the pointer under the event icons,
    // which the play screen draws over the carried one: nothing of it can be seen there.
    if (ink.hidden) {
        std::printf(
            "%s: the carried Puff under the pointer at (%d, %d) is under the play "
            "screen's windows: %s\n",
            label.c_str(), play.pointerX, play.pointerY, ink.outcome.detail.c_str());
        return;
    }
    s.Check(label + ": the carried Puff under the pointer at (" + std::to_string(play.pointerX) +
                ", " + std::to_string(play.pointerY) + ")",
            ink.outcome);
}

// The camera sent with its key to the preset that shows the world point, unless a carry sent it
// there last (a thing that walks on into another preset's part is followed); false when no
// preset shows the point.
bool CameraTo(Scenario& s, Play& play, const TVec2& point) {
    const Preset* preset = PresetFor(point);
    if (preset == nullptr) return false;
    if (preset != play.camera) {
        s.Tap(preset->key);
        play.camera = preset;
    }
    return true;
}

void PointerTo(Scenario& s, Play& play, const TVec2& point) {
    play.pointerX = std::clamp(static_cast<int>(point.x), kAim.left, kAim.right);
    play.pointerY = std::clamp(static_cast<int>(point.y), kAim.top, kAim.bottom);
    s.PointAt(play.pointerX, play.pointerY);
}

void AppendSteps(std::vector<Step>& steps, std::vector<Step> more);

// A Puff carried onto a target as a player does it: the camera brought to the Puff with its
// preset key, the Puff pressed and moved with the button held (picked up), the camera brought
// to the target with its key while the Puff is carried, the pointer moved over the target and
// the button released. Grabs "<name>-start", "<name>-carried", "<name>" and "<name>-dropped".
struct Carry {
    std::string what;
    std::string name;
    // The Puff to carry (null while none can be taken).
    std::function<GCreature*(Play&)> choose;
    // Where it is dropped, in world pixels; false while there is no such place.
    std::function<bool(const Play&, TVec2*)> target;
    // Whether the carry is wanted, asked once at its start (none: always); a carry not wanted
    // is left out whole.
    std::function<bool()> wanted;
    // Whether its grabs are kept and checked (a carry repeated is done, not checked again).
    bool checked = true;
    // Whether the Puff carried is not taken again by a later carry.
    bool once = true;
};

Carry Onto(std::string what, std::string name, std::function<GCreature*(Play&)> choose,
           std::function<bool(const Play&, TVec2*)> target) {
    Carry carry;
    carry.what = std::move(what);
    carry.name = std::move(name);
    carry.choose = std::move(choose);
    carry.target = std::move(target);
    return carry;
}

// A step of a carry, left out when the carry is.
Step OrLeftOut(const Shared& play, Step step) {
    step.leftOut = [play](Scenario&) { return play->leftOut; };
    return step;
}

// A carry that cannot go on (a Puff or a target that walked away, a press that missed): told
// as a line, the button let go when it is down, and the rest of the carry's steps left out (a
// later attempt tries again).
void GiveUp(Scenario& s, Play& play, const Carry& carry, const std::string& why, bool release) {
    std::printf("%s: %s (after %.1f s): the carry is given up\n", carry.what.c_str(), why.c_str(),
                std::chrono::duration<double>(Clock::now() - play.since).count());
    if (release) s.Release();
    play.leftOut = true;
}

std::vector<Step> CarrySteps(const Shared& play, const Carry& carry) {
    std::vector<Step> steps;
    Step first{carry.what + ": the camera on a Puff",
               [play, carry](Scenario& s) {
                   play->succeeded = false;
                   if (!OnPlayScreen(s)) return false;
                   play->spared = Noted(s.RunFolder(), kNoteRenamed);
                   play->carried = carry.choose(*play);
                   TVec2 target;
                   return play->carried != nullptr && carry.target(*play, &target) &&
                          PresetFor(target) != nullptr;
               },
               [play, what = carry.what](Scenario& s) {
                   std::printf("%s: %s\n", what.c_str(), play->carried->GetNickName().c_str());
                   // Other steps move the camera too: the key is tapped whatever a carry did.
                   play->camera = nullptr;
                   CameraTo(s, *play, PlaceOf(*play->carried));
                   play->since = Clock::now();
               }};
    // Asked while the carry waits for a Puff too: a hyena that runs home meanwhile ends it.
    first.leftOut = [play, carry](Scenario&) {
        play->leftOut = carry.wanted && !carry.wanted();
        return play->leftOut;
    };
    steps.push_back(std::move(first));
    steps.push_back({carry.what + ": the Puff pressed and moved with the button held",
                     [play](Scenario& s) {
                         if (!OnPlayScreen(s)) return false;
                         int x = 0, y = 0;
                         if (!Alive(play->carried)) return true;
                         if (InView(PlaceOf(*play->carried))) {
                             if (PressPoint(s, *play->carried, &x, &y)) return true;
                         } else {
                             CameraTo(s, *play, PlaceOf(*play->carried));
                         }
                         return Clock::now() - play->since > kPatience;
                     },
                     [play, carry](Scenario& s) {
                         int x = 0, y = 0;
                         if (!Alive(play->carried) || !InView(PlaceOf(*play->carried))) {
                             GiveUp(s, *play, carry, "the Puff walked out of view", false);
                             return;
                         }
                         if (!PressPoint(s, *play->carried, &x, &y)) {
                             GiveUp(s, *play, carry, "no press would take the Puff", false);
                             return;
                         }
                         if (carry.checked)
                             CheckWorld(s, s.Grab(carry.name + "-start"), carry.what);
                         // The pointer ends where it would from a press on the body's middle.
                         s.PressAt(x, y);
                         s.PointAt(x + 4, y + 4);
                         PointerTo(s, *play, {x + 16.0f, y + 17.0f});
                         if (carry.once) play->used.push_back(play->carried);
                         play->since = Clock::now();
                     }});
    steps.push_back({carry.what + ": the Puff picked up",
                     [play](Scenario&) {
                         return GWorld::Instance().GetHeldCreature() == play->carried ||
                                Clock::now() - play->since > kPatience;
                     },
                     [play, carry](Scenario& s) {
                         if (GWorld::Instance().GetHeldCreature() != play->carried) {
                             // What the game made of the press, for the log.
                             const GScheduleTask* task =
                                 Alive(play->carried) ? play->carried->GetTask() : nullptr;
                             const GObject* selected = GWorld::Instance().GetSelectedObject();
                             std::printf(
                                 "%s: the Puff's task is of kind %d, the selected object: "
                                 "%s\n",
                                 carry.what.c_str(), task != nullptr ? task->GetKind() : -1,
                                 selected == play->carried ? "the Puff"
                                 : selected != nullptr     ? selected->GetFullName().c_str()
                                                           : "none");
                             GiveUp(s, *play, carry, "the press missed the Puff", true);
                             return;
                         }
                         if (carry.checked)
                             CheckCarried(s, s.Grab(carry.name + "-carried"), *play, carry.what);
                         TVec2 target;
                         if (carry.target(*play, &target)) CameraTo(s, *play, target);
                         play->since = Clock::now();
                     }});
    steps.push_back({carry.what + ": carried with the camera to it",
                     [play, carry](Scenario& s) {
                         if (GWorld::Instance().GetHeldCreature() != play->carried) return false;
                         TVec2 target;
                         if (carry.target(*play, &target)) {
                             if (InView(target)) return true;
                             CameraTo(s, *play, target);
                         }
                         // A carry no longer wanted (the hyena runs home) waits no more.
                         return (carry.wanted && !carry.wanted()) ||
                                Clock::now() - play->since > kPatience;
                     },
                     [play, carry](Scenario& s) {
                         TVec2 target;
                         if (carry.target(*play, &target) && InView(target)) {
                             PointerTo(s, *play, OnScreen(target));
                             return;
                         }
                         if (carry.wanted && !carry.wanted()) {
                             GiveUp(s, *play, carry, "no longer wanted", true);
                             return;
                         }
                         // A target that walked where no preset shows it (or went away): the Puff
                         // is put down where it is.
                         GiveUp(s, *play, carry, "the target is not where a preset shows it", true);
                     }});
    steps.push_back(
        {carry.what + ": dropped on it",
         [play](Scenario&) { return GWorld::Instance().GetHeldCreature() == play->carried; },
         [play, carry](Scenario& s) {
             if (carry.checked) CheckCarried(s, s.Grab(carry.name), *play, carry.what);
             // A target that walks is aimed at once more, just before the release.
             TVec2 target;
             if (carry.target(*play, &target)) PointerTo(s, *play, OnScreen(target));
             s.Release();
         }});
    steps.push_back({carry.what + ": the Puff put down",
                     [](Scenario& s) {
                         return OnPlayScreen(s) && GWorld::Instance().GetHeldCreature() == nullptr;
                     },
                     [play, carry](Scenario& s) {
                         play->succeeded = true;
                         if (carry.checked)
                             CheckWorld(s, s.Grab(carry.name + "-dropped"), carry.what);
                     }});
    for (size_t i = 1; i < steps.size(); ++i)
        steps[i] = OrLeftOut(play, std::move(steps[i]));
    return steps;
}

// A carry tried up to three times (a Puff may walk away before it is picked up), its grabs
// checked on the first; then whether one of them dropped its Puff on the target.
std::vector<Step> Attempts(const Shared& play, const Carry& carry) {
    constexpr int kAttempts = 3;
    std::vector<Step> steps;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Carry again = carry;
        again.checked = attempt == 0;
        if (attempt > 0) again.wanted = [play] { return !play->succeeded; };
        AppendSteps(steps, CarrySteps(play, again));
    }
    steps.push_back({carry.what + ": done", [](Scenario&) { return true; },
                     [play, carry](Scenario& s) {
                         s.Check(carry.what + ": the Puff dropped on it", play->succeeded,
                                 "within " + std::to_string(kAttempts) + " attempts");
                     },
                     std::chrono::seconds(60), std::chrono::milliseconds(0)});
    return steps;
}

// A place of the world as a drop target: a little above the point it stands on, inside its
// picture.
std::function<bool(const Play&, TVec2*)> PlaceTarget(const char* name) {
    return [name](const Play&, TVec2* target) {
        const GLocation* place = FindPlace(name);
        if (place == nullptr || PresetFor(PlaceOf(*place)) == nullptr) return false;
        *target = PlaceOf(*place);
        target->y -= 10;
        return true;
    };
}

std::function<GCreature*(Play&)> PuffNear(const char* name) {
    return [name](Play& play) -> GCreature* {
        const GLocation* place = FindPlace(name);
        return place != nullptr ? NearestPuff(play, PlaceOf(*place)) : nullptr;
    };
}

// The event icon at the top left after the birth: the birth's, unless a hyena is on the island
// (the tutorial's, which Skip brings when its step has not run), whose icon comes first.
const char* TopLeftIcon() {
    return GWorld::Instance().GetMonsters().empty() ? "icon_birth" : "hyena";
}

// The event icon shown and near the top of its pulse (its alpha goes from 0.5 to 1 and back),
// so that the grab shows its colours.
bool AtItsBrightest(Scenario& s, const char* icon) {
    constexpr float kBright = 0.9f;
    auto* image = TWindow::CastTo<TImage>(s.Shown(icon));
    return image != nullptr && image->GetAlpha() >= kBright;
}

// The history's row of the birth (the newest first; later news may stand above it), found by
// the texts the dialog gave its rows, and checked on the grab at the layout's place of that row:
// its title and its text with the newborn's name.
void CheckBirthRow(Scenario& s, const ArgbImage& grab, const Layout& history, const Play& play) {
    const std::string title = s.Expect().Text("history_birth");
    std::string text = s.Expect().Text("history_birth_text");
    const size_t name = text.find("$NAME$");
    if (name != std::string::npos) text.replace(name, 6, play.newborn);
    for (int row = 0;; ++row) {
        const std::string element = "element_" + std::to_string(row);
        const LayoutWindow* window = history.Find(element);
        if (window == nullptr || s.Shown(element.c_str()) == nullptr) break;
        if (s.TextOf("Name", element.c_str()) != title || s.TextOf("Text", element.c_str()) != text)
            continue;
        for (const LayoutWindow& part : window->children) {
            if (part.name == "Name")
                s.Check("the history's row " + std::to_string(row) + ": " + title,
                        s.Expect().TextOf(grab, s.Map(), part, title));
            if (part.name == "Text")
                s.Check("the history's row " + std::to_string(row) + ": " + text,
                        s.Expect().TextOf(grab, s.Map(), part, text));
        }
        return;
    }
    s.Check("the birth among the history's rows", false, "no row holds \"" + text + "\"");
}

// The pair's breeding takes world time alone: the island's clock runs faster while a pair
// breeds, and goes back once the breeding has ended, in a birth or cut short (a hyena that came
// makes the pair run), before any check. No pair breeding (a drop that missed): nothing.
std::vector<Step> BreedingSteps(const Shared& play) {
    std::vector<Step> steps;
    steps.push_back({"a pair breeding: the island's clock faster", [](Scenario&) { return true; },
                     [play](Scenario&) {
                         play->fastClock = true;
                         RunWorldAt(kWaitTickScale);
                     },
                     std::chrono::seconds(60), std::chrono::milliseconds(0),
                     /*needsWindow=*/true, [](Scenario&) { return !Breeding(); }});
    steps.push_back({"the breeding over: the island's clock back",
                     [](Scenario&) { return !Breeding(); },
                     [play](Scenario&) {
                         play->fastClock = false;
                         RunWorldAt(kTickScale);
                         // Without a birth: what may have cut it short.
                         std::printf(
                             "the breeding is over: %s (%zu hyena(s) on the island, "
                             "%s)\n",
                             BornSince(*play) ? "a Puff is born" : "no birth",
                             GWorld::Instance().GetMonsters().size(),
                             Hyena() != nullptr ? "one not running home" : "none hunting");
                     },
                     std::chrono::seconds(150), std::chrono::milliseconds(0),
                     /*needsWindow=*/true, [play](Scenario&) { return !play->fastClock; }});
    return steps;
}

// The steps after the birth: the panel, the icon and its click, the history.
std::vector<Step> BornSteps(const Shared& play) {
    std::vector<Step> steps;
    steps.push_back({"a pairing made a birth", [](Scenario&) { return true; },
                     [play](Scenario& s) {
                         s.Check("a Puff is born of a pairing", BornSince(*play),
                                 "the world counts " + std::to_string(Births()) + " births, " +
                                     std::to_string(play->births) + " before the first pairing");
                     },
                     std::chrono::seconds(60), std::chrono::milliseconds(0)});
    steps.push_back(
        {"a Puff is born: the population one more, the event icon at the top left",
         [play](Scenario& s) {
             // The panel shows the new count from the next world step on.
             return OnPlayScreen(s) && BornSince(*play) &&
                    s.TextOf("population") == std::to_string(play->population + 1) &&
                    AtItsBrightest(s, TopLeftIcon());
         },
         [play](Scenario& s) {
             play->newborn = GWorld::Instance().GetCreatures().back()->GetNickName().c_str();
             const std::string icon = TopLeftIcon();
             const auto grab = s.Grab("born");
             if (const Layout* game = s.LayoutOf(kGameScreen, true)) {
                 s.Check("the population on the panel, one more",
                         s.Expect().TextOf(grab, s.Map(), *game, "population",
                                           std::to_string(play->population + 1)));
                 // The three event icons share their place: the one shown is not covered by
                 // the others, which the layout has after it.
                 const LayoutWindow* window = game->Find(icon);
                 const drawkit::Image* picture =
                     window != nullptr ? s.Expect().Picture(window->image) : nullptr;
                 s.Check(icon == "hyena" ? "the hyena's icon at the top left, before the birth's"
                                         : "the birth icon at the top left",
                         picture != nullptr
                             ? ExpectImage(grab, s.Map(), window->screen, *picture, {})
                             : CheckOutcome{false, "no picture for " + icon});
             }
             CheckWorld(s, grab, "born");
             if (icon == "icon_birth") {
                 play->iconClicked = true;
                 s.Click("icon_birth");
             } else {
                 std::printf("the birth icon waits behind the hyena's: its click is not tried\n");
             }
         },
         std::chrono::seconds(150), std::chrono::milliseconds(50)});
    steps.push_back(
        {"the birth icon's click selects the newborn",
         [play](Scenario& s) {
             return OnPlayScreen(s) &&
                    (!play->iconClicked || s.TextOf("selected_creature_info") == play->newborn);
         },
         [play](Scenario& s) {
             if (play->iconClicked) {
                 const auto grab = s.Grab("newborn");
                 if (const Layout* game = s.LayoutOf(kGameScreen, true))
                     s.Check("the name line shows the newborn " + play->newborn,
                             s.Expect().TextOf(grab, s.Map(), *game, "selected_creature_info",
                                               play->newborn));
             }
             s.Click("history");
         }});
    steps.push_back({"the history lists the birth",
                     [](Scenario& s) {
                         return s.TopModal() != kGame && s.Shown("history_body") != nullptr &&
                                s.Shown("close") != nullptr;
                     },
                     [play](Scenario& s) {
                         const auto grab = s.Grab("history-birth");
                         if (const Layout* history = s.LayoutOf(kHistoryDialog, true))
                             CheckBirthRow(s, grab, *history, *play);
                         s.Click("close");
                     }});
    steps.push_back({"the history closed: back on the play screen",
                     [](Scenario& s) { return OnPlayScreen(s); }, [](Scenario&) {}});
    return steps;
}

// The hyena on the island (the tutorial's, which Skip brings when its step has not run), while
// it has not turned to run home.
const GMonster* Hyena() {
    for (const auto& monster : GWorld::Instance().GetMonsters())
        if (monster->GetView() != nullptr &&
            (monster->GetTask() == nullptr || monster->GetTask()->GetKind() != kTaskRunAway))
            return monster.get();
    return nullptr;
}

// Puffs dropped on the hyena, one at a time, each fighting it (a hyena in a fight takes no
// other), until it has had enough and runs home: its icon would hold the top left, where the
// birth's is to show. The first round's grabs are checked ("defend*.png").
std::vector<Step> DefenceSteps(const Shared& play, bool checked) {
    // Ten fights beat the hyena at the normal speed; a drop that lands on a place in front of
    // it (the Big Tree) is a round lost.
    constexpr int kRounds = 16;
    // Its lower body, which is seldom behind a tree's crown.
    constexpr float kHyenaLift = 12;
    std::vector<Step> steps;
    for (int round = 0; round < kRounds; ++round) {
        Carry defence = Onto(
            "a Puff onto the hyena", round == 0 ? "defend" : "defend-again",
            [](Play& p) -> GCreature* {
                const GMonster* hyena = Hyena();
                return hyena != nullptr ? NearestPuff(p, PlaceOf(*hyena), nullptr, true) : nullptr;
            },
            [](const Play&, TVec2* target) {
                const GMonster* hyena = Hyena();
                if (hyena == nullptr || PresetFor(PlaceOf(*hyena)) == nullptr ||
                    (hyena->GetTask() != nullptr && hyena->GetTask()->GetKind() == kTaskDefend))
                    return false;
                *target = PlaceOf(*hyena);
                target->y -= kHyenaLift;
                return true;
            });
        defence.wanted = [play] { return Hyena() != nullptr && !BornSince(*play); };
        defence.checked = checked && round == 0;
        defence.once = false;
        AppendSteps(steps, CarrySteps(play, defence));
    }
    return steps;
}

void AppendSteps(std::vector<Step>& steps, std::vector<Step> more) {
    std::move(more.begin(), more.end(), std::back_inserter(steps));
}

}  // namespace

std::vector<Step> BirthSteps() {
    auto play = std::make_shared<Play>();
    std::vector<Step> steps = Attempts(play, Onto("a Puff onto the Sticks Pile", "carry-pile",
                                                  PuffNear(kSticksPile), PlaceTarget(kSticksPile)));
    // The food bin's site: the clear space, or the bin to be built once the tutorial's lesson
    // cleared it (steps_sticklesson.cpp).
    const auto site = [] { return FindPlace(kFoodBin) != nullptr ? kFoodBin : kFoodBinToBuild; };
    AppendSteps(steps, Attempts(play, Onto(
                                          "a Puff onto the food bin's site", "carry-foodbin",
                                          [site](Play& p) { return PuffNear(site())(p); },
                                          [site](const Play& p, TVec2* target) {
                                              return PlaceTarget(site())(p, target);
                                          })));
    // One Puff onto another: the nearest pair of Puffs, those carried before among them (a
    // defender may have become the tribe's first Lion).
    const Carry pairing = Onto(
        "a Puff onto another", "pair",
        [](Play& p) -> GCreature* {
            p.partner = nullptr;
            GCreature* best = nullptr;
            double nearest = 0;
            for (const auto& creature : GWorld::Instance().GetCreatures()) {
                if (!Free(p, *creature, true)) continue;
                GCreature* other = NearestPuff(p, PlaceOf(*creature), creature.get(), true);
                // The drop aims at the partner's body, which a preset must show too.
                if (other == nullptr || NearAPlace(*other) ||
                    PresetFor(PlaceOf(*other) + TVec2(0, -kBodyLift)) == nullptr)
                    continue;
                const TVec2 a = PlaceOf(*creature), b = PlaceOf(*other);
                const double distance = std::hypot(a.x - b.x, a.y - b.y);
                if (best == nullptr || distance < nearest) {
                    best = creature.get();
                    p.partner = other;
                    nearest = distance;
                }
            }
            // The tribe before the first pairing: a later attempt may come after a birth that an
            // earlier one made.
            if (p.births < 0) {
                p.population = GWorld::Instance().GetCreatures().size();
                p.births = Births();
            }
            return best;
        },
        [](const Play& p, TVec2* target) {
            if (p.partner == nullptr || !Alive(p.partner)) return false;
            *target = PlaceOf(*p.partner);
            target->y -= kBodyLift;
            return true;
        });
    // Tried again while no pair has made a birth: the partner may walk out of reach, a drop may
    // miss, and a hyena that comes (they come in waves once the tutorial is over) makes a pair
    // that breeds near it run; each time a hyena on the island is fought off first.
    constexpr int kPairings = 4;
    for (int attempt = 0; attempt < kPairings; ++attempt) {
        AppendSteps(steps, DefenceSteps(play, attempt == 0));
        Carry again = pairing;
        again.checked = attempt == 0;
        again.wanted = [play] { return !BornSince(*play) && !Breeding(); };
        AppendSteps(steps, CarrySteps(play, again));
        AppendSteps(steps, BreedingSteps(play));
    }
    AppendSteps(steps, BornSteps(play));
    return steps;
}

}  // namespace e2e
