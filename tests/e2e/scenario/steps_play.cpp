// The play after the panel dialogs, as a player goes about it (README.md of tests/e2e): Escape,
// the pause menu's options and the fast speed; the camera preset keys "5" and "7", each view
// checked against the landscape's own pictures at the place the key names; "M" brings a creature
// into view; Space pauses (the world stands still on the screen); a click on bare ground clears
// the panel's name line and a click on a creature shows its name; a double click opens its
// character dialog, where it is renamed and given its favourite work; Space resumes (the world
// moves again); the hint button gives a hint and turns grey. Then play goes on until the world
// has run its ticks (PlayOnSteps, the first start's last play).
//
// The world and the window tree are read to aim (where a creature stands, where the camera is)
// and to wait (the camera at rest, the world paused); every check is made on a grab, against the
// layouts and the built pictures.
#include <X11/keysym.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "island.h"
#include "screens/gamearea.h"
#include "simulation/creature.h"
#include "simulation/views/worldmanager.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "stepkit.h"
#include "support/tempdir.h"

namespace e2e {
namespace {

using testing_support::ArgbImage;

// The camera presets the player tries, as the keys name them (the view's top-left in the world).
struct CameraPreset {
    const char* key;
    testing_support::XKeySym symbol;
    TVec2 topLeft;
};
constexpr CameraPreset kPresetFive{"5", XK_5, TVec2(800, 650)};
constexpr CameraPreset kPresetSeven{"7", XK_7, TVec2(0, 150)};

// The game's rules, which list the hints.
constexpr char kLogicFile[] = "xml/logic/main.xml";
// Where the pointer keeps clear of the edge scroller while it aims into the play area.
constexpr int kAimMargin = 50;
// How far around a creature's foot point the aim looks for its picture, in world pixels.
constexpr int kAimReachX = 60;
constexpr int kAimUp = 100;
constexpr int kAimDown = 20;
constexpr int kAimStep = 4;
// Where the pointer rests while a grab should not show it over the world or a button: on the
// status panel, between its text lines and its buttons, clear of the edge scroller's borders.
constexpr int kRestX = 700;
constexpr int kRestY = 525;
// The still world while paused: at most this share of the play area changes between two grabs a
// second apart; once resumed, at least this share does.
constexpr double kStillShare = 0.001;
constexpr double kMovingShare = 0.002;
// How much better the landscape of the key's place matches the grab than that of the other key.
constexpr double kLandscapeMargin = 0.2;
constexpr double kLandscapeShare = 0.5;
// The event icons that pulse over the play area whatever the world does, and the edge arrows.
const char* const kPulsing[] = {"hyena",           "icon_disease",    "icon_birth",
                                "ScrollArrowUp",   "ScrollArrowDown", "ScrollArrowLeft",
                                "ScrollArrowRight"};

GGameAreaWindow* PlayScreen(Scenario& s) {
    return TWindow::CastTo<GGameAreaWindow>(s.Shown("game_area"));
}

const GVViewPort* Camera(Scenario& s) {
    GGameAreaWindow* screen = PlayScreen(s);
    return screen != nullptr ? &screen->GetScene().GetViewPort() : nullptr;
}

// The camera at rest at the preset's place (kept inside the world's bounds, as the camera keeps
// itself).
bool CameraRestsAt(Scenario& s, const CameraPreset& preset) {
    const GVViewPort* camera = Camera(s);
    if (camera == nullptr || camera->GetStepsLeft() > 0) return false;
    const GVRect& view = camera->GetRect();
    const GVRect& bounds = camera->GetBounds();
    const float x = std::clamp(preset.topLeft.x, bounds.left,
                               std::max(bounds.left, bounds.right - (view.right - view.left)));
    const float y = std::clamp(preset.topLeft.y, bounds.top,
                               std::max(bounds.top, bounds.bottom - (view.bottom - view.top)));
    return std::fabs(view.left - x) < 1 && std::fabs(view.top - y) < 1;
}

bool CameraStill(Scenario& s) {
    const GVViewPort* camera = Camera(s);
    return camera != nullptr && camera->GetStepsLeft() == 0;
}

// The play area on the screen: above the status panel, as the game's layout places it.
Rect PlayArea(const Layout& game) {
    const LayoutWindow* panel = game.Find("bottompanel");
    return {0, 0, 800, panel != nullptr ? panel->screen.top : 500};
}

// The windows over the play area that move on their own (the event icons' pulse, the edge
// arrows), left out of the comparisons of the world.
std::vector<Rect> PulsingWindows(const Layout& game) {
    std::vector<Rect> rects;
    for (const char* name : kPulsing)
        if (const LayoutWindow* window = game.Find(name)) rects.push_back(window->screen);
    return rects;
}

bool InsideAny(const std::vector<Rect>& rects, int x, int y) {
    return std::any_of(rects.begin(), rects.end(), [x, y](const Rect& r) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    });
}

// The share of the area's screen pixels (outside the covered rectangles) whose colour differs
// between the two grabs by more than a few levels in a channel.
double ChangedShare(const ArgbImage& a, const ArgbImage& b, const ScreenMap& map, const Rect& area,
                    const std::vector<Rect>& covered) {
    constexpr int kLevels = 12;
    if (a.width != b.width || a.height != b.height) return 1;
    long compared = 0, changed = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            if (InsideAny(covered, x, y)) continue;
            const int gx = static_cast<int>(map.left + (x + 0.5) * map.scale);
            const int gy = static_cast<int>(map.top + (y + 0.5) * map.scale);
            if (gx < 0 || gy < 0 || gx >= a.width || gy >= a.height) continue;
            ++compared;
            const uint32_t pa = a.At(gx, gy), pb = b.At(gx, gy);
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(static_cast<int>((pa >> shift) & 0xff) -
                             static_cast<int>((pb >> shift) & 0xff)) > kLevels) {
                    ++changed;
                    break;
                }
        }
    return compared > 0 ? static_cast<double>(changed) / compared : 1;
}

// ---- The landscape as the player should see it at a camera place: the level's picture
// (worldchecks.h: its tiles and still decor as the level file places them), cut to the play area.
drawkit::Image LandscapeAt(LayoutExpect& expect, const TVec2& topLeft, const Rect& area) {
    drawkit::Image view(area.Width(), area.Height());
    std::string error;
    const LevelPicture* level = expect.Level(&error);
    if (level == nullptr) return view;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const int lx = static_cast<int>(topLeft.x) + x;
            const int ly = static_cast<int>(topLeft.y) + y;
            if (lx < 0 || ly < 0 || lx >= level->picture.width || ly >= level->picture.height)
                continue;
            std::copy_n(level->picture.At(lx, ly), 4, view.At(x, y));
        }
    return view;
}

// The view after a camera key: the grab's play area matches the landscape at the key's place,
// and much better than at the other key's place.
void CheckLandscape(Scenario& s, const ArgbImage& grab, const CameraPreset& preset,
                    const CameraPreset& other) {
    const Layout* game = s.LayoutOf(kGameScreen, true);
    if (game == nullptr) return;
    const Rect area = PlayArea(*game);
    ImageCompare compare;
    compare.covered = PulsingWindows(*game);
    const double here =
        ImageMatch(grab, s.Map(), area, LandscapeAt(s.Expect(), preset.topLeft, area), compare);
    const double there =
        ImageMatch(grab, s.Map(), area, LandscapeAt(s.Expect(), other.topLeft, area), compare);
    char detail[120];
    std::snprintf(detail, sizeof detail, "%.0f%% of the landscape there, %.0f%% of that of \"%s\"",
                  here * 100, there * 100, other.key);
    s.Check(std::string("the key \"") + preset.key + "\": the view shows the landscape at (" +
                std::to_string(static_cast<int>(preset.topLeft.x)) + ", " +
                std::to_string(static_cast<int>(preset.topLeft.y)) + ")",
            here >= kLandscapeShare && here >= there + kLandscapeMargin, detail);
}

// ---- Aiming at the world through the camera.
struct Aim {
    int x = 0;
    int y = 0;
};

// Whether the screen point lies in the play area, clear of the edge scroller and of the windows
// over the world (the event icon takes its own clicks).
bool Aimable(Scenario& s, int x, int y) {
    static std::vector<Rect> over;
    if (over.empty())
        if (const Layout* game = s.LayoutOf(kGameScreen, true)) over = PulsingWindows(*game);
    return x >= kAimMargin && x < 800 - kAimMargin && y >= kAimMargin && y < 500 - kAimMargin &&
           !InsideAny(over, x, y);
}

// A screen point where the game's own pick finds the creature's view, the hit nearest the middle
// of all hits; false when none lies in the play area.
bool AimAtCreature(Scenario& s, const GCreature& creature, Aim* aim) {
    const GVViewPort* camera = Camera(s);
    GVWorldManager* views = GWorld::Instance().GetViewManager();
    const GVWorldObject* view = creature.GetView();
    if (camera == nullptr || views == nullptr || view == nullptr) return false;
    const GVRect& rect = camera->GetRect();
    const TVec2 foot = view->GetPosition();
    std::vector<Aim> hits;
    for (int dy = -kAimUp; dy <= kAimDown; dy += kAimStep)
        for (int dx = -kAimReachX; dx <= kAimReachX; dx += kAimStep) {
            const TVec2 world(foot.x + dx, foot.y + dy);
            const int x = static_cast<int>(std::floor(world.x - rect.left));
            const int y = static_cast<int>(std::floor(world.y - rect.top));
            if (Aimable(s, x, y) && views->PickObjectAt(TVec2(x + rect.left, y + rect.top), nullptr,
                                                        GVWorldManager::kPickAny,
                                                        GVWorldManager::kPickFootprint) == view)
                hits.push_back({x, y});
        }
    if (hits.empty()) return false;
    double mx = 0, my = 0;
    for (const Aim& hit : hits) {
        mx += hit.x;
        my += hit.y;
    }
    mx /= hits.size();
    my /= hits.size();
    *aim = *std::min_element(hits.begin(), hits.end(), [mx, my](const Aim& a, const Aim& b) {
        return std::hypot(a.x - mx, a.y - my) < std::hypot(b.x - mx, b.y - my);
    });
    return true;
}

// A creature in view to click, other than the selected one where there is such; null for none.
const GCreature* CreatureInView(Scenario& s, Aim* aim) {
    const GWorld& world = GWorld::Instance();
    const GCreature* chosen = nullptr;
    for (const auto& creature : world.GetCreatures()) {
        Aim at;
        if (creature == nullptr || !AimAtCreature(s, *creature, &at)) continue;
        if (chosen == nullptr || world.GetSelectedObject() == chosen) {
            chosen = creature.get();
            *aim = at;
        }
    }
    return chosen;
}

// A point of the play area where the game's pick finds nothing: bare ground.
bool AimAtGround(Scenario& s, Aim* aim) {
    const GVViewPort* camera = Camera(s);
    GVWorldManager* views = GWorld::Instance().GetViewManager();
    if (camera == nullptr || views == nullptr) return false;
    const GVRect& rect = camera->GetRect();
    for (int y = kAimMargin; y < 500 - kAimMargin; y += 2 * kAimStep)
        for (int x = kAimMargin; x < 800 - kAimMargin; x += 2 * kAimStep) {
            const TVec2 world(x + rect.left, y + rect.top);
            if (Aimable(s, x, y) &&
                views->PickObjectAt(world, nullptr, GVWorldManager::kPickAny,
                                    GVWorldManager::kPickFootprint) == nullptr &&
                views->PickObjectAt(world, nullptr, GVWorldManager::kPickAny,
                                    GVWorldManager::kPickSprite) == nullptr) {
                *aim = {x, y};
                return true;
            }
        }
    return false;
}

const GCreature* Selected() {
    const GWorld& world = GWorld::Instance();
    for (const auto& creature : world.GetCreatures())
        if (creature.get() == world.GetSelectedObject()) return creature.get();
    return nullptr;
}

bool Paused() {
    return GWorld::Instance().GetPlay().paused;
}

// ---- Checks of a window's look that the layout alone does not name.
// The picture at the window's top-left, at the picture's size (a check button's box left of its
// label).
void CheckPictureAt(Scenario& s, const ArgbImage& grab, const Layout& layout, const char* window,
                    const char* picture, const std::string& what) {
    s.Check(what, s.Expect().PictureAt(grab, s.Map(), layout, window, picture));
}

// The window's text in its layout's font shows the name.
void CheckNameLine(Scenario& s, const ArgbImage& grab, const std::string& name,
                   const std::string& what) {
    if (const Layout* game = s.LayoutOf(kGameScreen, true))
        s.Check(what, s.Expect().TextOf(grab, s.Map(), *game, "selected_creature_info", name));
}

// The hints of the game's data, any of which the hint button may give.
std::vector<std::string> Hints(const std::string& folder) {
    const std::string logic = testing_support::ReadFileBytes(folder + "/assets/" + kLogicFile);
    static const std::regex kHint(R"re(<Hint [^>]*ID="([^"]+)")re");
    std::vector<std::string> hints;
    for (std::sregex_iterator it(logic.begin(), logic.end(), kHint), end; it != end; ++it)
        hints.push_back((*it)[1].str());
    return hints;
}

// Whether the message line holds one of the hints' texts (rather than the selected creature's
// doings, which it shows when no message does).
bool ShowsHint(Scenario& s) {
    // Read once: the step asks every tenth of a second.
    static const std::vector<std::string> kTexts = [&s] {
        std::vector<std::string> texts;
        for (const std::string& hint : Hints(s.Expect().Folder()))
            texts.push_back(s.Expect().Text(hint));
        return texts;
    }();
    const std::string shown = s.TextOf("message_info");
    return std::find(kTexts.begin(), kTexts.end(), shown) != kTexts.end();
}

// The message line shows a hint: ink as wide as one of the hints' texts.
void CheckHint(Scenario& s, const ArgbImage& grab, const Layout& game) {
    const std::vector<std::string> hints = Hints(s.Expect().Folder());
    CheckOutcome outcome{false, "the game's data has no hints"};
    for (const std::string& hint : hints) {
        const CheckOutcome one =
            s.Expect().TextOf(grab, s.Map(), game, "message_info", s.Expect().Text(hint));
        if (one.ok) {
            outcome = {true, hint + ": " + one.detail};
            break;
        }
        outcome = {false,
                   "none of the " + std::to_string(hints.size()) + " hints' widths: " + one.detail};
    }
    s.Check("the message line shows a hint", outcome);
}

// ---- The steps.
// Escape, the pause menu's options, the fast speed, Done and back to the game.
void OptionsSteps(std::vector<Step>& steps) {
    steps.push_back(
        {"the play screen: Escape for the pause menu", [](Scenario& s) { return OnPlayScreen(s); },
         [](Scenario& s) {
             std::printf("the world has run %u ticks\n", GWorld::Instance().GetPlay().currentTime);
             s.Tap(XK_Escape);
         }});
    steps.push_back(
        {"the pause menu: its options",
         [](Scenario& s) { return s.TopModal() == kPause && s.Shown("options") != nullptr; },
         [](Scenario& s) { s.Click("options"); }});
    steps.push_back({"the options dialog, at the normal speed",
                     [](Scenario& s) {
                         return s.TopModal() == kOptionsDialog && RadioChecked(s, "speed_normal");
                     },
                     [](Scenario& s) {
                         const auto grab = s.Grab("options");
                         if (const Layout* options = s.LayoutOf(kOptionsDialog, true)) {
                             s.Check("the options dialog's panel",
                                     s.Expect().ImageOf(grab, s.Map(), *options, "background"));
                             s.Check("the options dialog's title",
                                     s.Expect().TextOf(grab, s.Map(), *options, "title",
                                                       s.Expect().Text("options_title")));
                             CheckPictureAt(s, grab, *options, "speed_normal", kRadioOn,
                                            "the speed normal chosen");
                             CheckPictureAt(s, grab, *options, kChosenSpeed, kRadioOff,
                                            "the speed fast not chosen");
                         }
                         s.Click(kChosenSpeed);
                         s.PointAt(kRestX, kRestY);
                     }});
    steps.push_back({"the fast speed chosen",
                     [](Scenario& s) {
                         return s.TopModal() == kOptionsDialog && RadioChecked(s, kChosenSpeed) &&
                                !RadioChecked(s, "speed_normal");
                     },
                     [](Scenario& s) {
                         const auto grab = s.Grab("options-fast");
                         if (const Layout* options = s.LayoutOf(kOptionsDialog, true)) {
                             CheckPictureAt(s, grab, *options, kChosenSpeed, kRadioOn,
                                            "the speed fast chosen");
                             CheckPictureAt(s, grab, *options, "speed_normal", kRadioOff,
                                            "the speed normal no longer chosen");
                         }
                         s.Click("done");
                     }});
    steps.push_back(
        {"Done: back on the pause menu, which resumes the game",
         [](Scenario& s) { return s.TopModal() == kPause && s.Shown("resume") != nullptr; },
         [](Scenario& s) { s.Click("resume"); }});
}

// A camera key pressed on the play screen, and the view it brings checked on the grab.
void CameraKeySteps(std::vector<Step>& steps, const CameraPreset& preset,
                    const CameraPreset& other) {
    steps.push_back({std::string("the play screen: the camera key \"") + preset.key + "\"",
                     [](Scenario& s) { return OnPlayScreen(s) && CameraStill(s); },
                     [preset](Scenario& s) {
                         s.PointAt(kRestX, kRestY);
                         s.Tap(preset.symbol);
                     }});
    steps.push_back({std::string("the camera at the place of the key \"") + preset.key + "\"",
                     [preset](Scenario& s) { return OnPlayScreen(s) && CameraRestsAt(s, preset); },
                     [preset, other](Scenario& s) {
                         CheckLandscape(s, s.Grab(std::string("camera-") + preset.key), preset,
                                        other);
                     }});
}

// The world's part of the screen, grabbed once the world is paused (still) or running, and
// compared with the grab of the step before, a second earlier: the same while paused, changed
// while the world runs. No sign on the screen says that the game is paused: the world standing
// still does.
ArgbImage gEarlier;

Step WorldOnScreen(const char* what, const char* grabName, bool still, bool compare) {
    // Paused, the camera may still glide on to the creature it follows (the key "M" brought one
    // into view): the paused world is grabbed once the camera has stopped (it moved 8 px between
    // the two grabs on a loaded machine, and 27 % of the play area changed).
    return {what,
            [still](Scenario& s) {
                return OnPlayScreen(s) && Paused() == still && (!still || e2e::CameraAtRest());
            },
            [grabName, still, compare](Scenario& s) {
                const auto grab = s.Grab(grabName);
                const Layout* game = s.LayoutOf(kGameScreen, true);
                if (compare && game != nullptr) {
                    const double share = ChangedShare(gEarlier, grab, s.Map(), PlayArea(*game),
                                                      PulsingWindows(*game));
                    char detail[80];
                    std::snprintf(detail, sizeof detail,
                                  "%.2f%% of the play area changed in a second", share * 100);
                    s.Check(still ? "paused: the world stands still on the screen"
                                  : "resumed: the world moves on the screen",
                            still ? share <= kStillShare : share >= kMovingShare, detail);
                }
                gEarlier = grab;
            },
            std::chrono::seconds(60), std::chrono::milliseconds(compare ? 1000 : 400)};
}

// What one step found for the next: the bare ground aimed at, the name of the creature clicked,
// and its name before the player renamed it.
Aim gGround;
std::string gClicked;
std::string gBefore;

void PauseAndSelectSteps(std::vector<Step>& steps) {
    steps.push_back({"the next-creature key \"M\" brings a creature into view",
                     [](Scenario& s) { return OnPlayScreen(s) && CameraStill(s); },
                     [](Scenario& s) { s.Tap(XK_m); }});
    steps.push_back({"a creature in view: Space pauses the game",
                     [](Scenario& s) {
                         Aim aim;
                         return OnPlayScreen(s) && CameraStill(s) &&
                                CreatureInView(s, &aim) != nullptr;
                     },
                     [](Scenario& s) { s.Tap(XK_space); }});
    steps.push_back(WorldOnScreen("paused", "paused", true, false));
    steps.push_back(WorldOnScreen("paused, a second later", "paused-later", true, true));
    steps.push_back({"a click on bare ground",
                     [](Scenario& s) { return OnPlayScreen(s) && AimAtGround(s, &gGround); },
                     [](Scenario& s) { s.ClickAt(gGround.x, gGround.y); }});
    steps.push_back(
        {"nothing selected",
         [](Scenario& s) { return OnPlayScreen(s) && s.TextOf("selected_creature_info").empty(); },
         [](Scenario& s) {
             const auto grab = s.Grab("nothing-selected");
             const Layout* game = s.LayoutOf(kGameScreen, true);
             const LayoutWindow* line =
                 game != nullptr ? game->Find("selected_creature_info") : nullptr;
             if (line == nullptr) return;
             s.Check("the name line empty after a click on bare ground",
                     ExpectNoText(grab, s.Map(), line->screen, line->font.rgba));
         }});
    steps.push_back({"a click on a creature",
                     [](Scenario& s) {
                         Aim aim;
                         return OnPlayScreen(s) && CreatureInView(s, &aim) != nullptr;
                     },
                     [](Scenario& s) {
                         Aim aim;
                         const GCreature* creature = CreatureInView(s, &aim);
                         gClicked = creature->GetNickName().c_str();
                         std::printf("click: the creature %s at (%d, %d)\n", gClicked.c_str(),
                                     aim.x, aim.y);
                         s.ClickAt(aim.x, aim.y);
                     }});
    steps.push_back({"the clicked creature selected",
                     [](Scenario& s) {
                         return OnPlayScreen(s) && s.TextOf("selected_creature_info") == gClicked;
                     },
                     [](Scenario& s) {
                         CheckNameLine(s, s.Grab("selected"), gClicked,
                                       "the name line shows the clicked creature " + gClicked);
                     }});
}

// The double click on the selected creature, its character dialog: renamed, its favourite work
// chosen, closed.
void CharacterSteps(std::vector<Step>& steps) {
    steps.push_back({"a double click on the selected creature",
                     [](Scenario& s) {
                         Aim aim;
                         return OnPlayScreen(s) && Selected() != nullptr &&
                                AimAtCreature(s, *Selected(), &aim);
                     },
                     [](Scenario& s) {
                         Aim aim;
                         AimAtCreature(s, *Selected(), &aim);
                         gBefore = Selected()->GetNickName().c_str();
                         std::printf("double click: the creature %s at (%d, %d)\n", gBefore.c_str(),
                                     aim.x, aim.y);
                         s.DoubleClickAt(aim.x, aim.y);
                     }});
    steps.push_back(
        {"the character dialog",
         [](Scenario& s) { return s.TopModal() == kCharacter && s.TextOf("name") == gBefore; },
         [](Scenario& s) {
             const auto grab = s.Grab("character");
             if (const Layout* dialog = s.LayoutOf(kCharacterDialog, true)) {
                 s.Check("the character dialog's frame",
                         s.Expect().ImageOf(grab, s.Map(), *dialog, "background"));
                 s.Check("the character dialog's heading of the tasks",
                         s.Expect().TextOf(grab, s.Map(), *dialog, "character_tasks",
                                           s.Expect().Text("character_tasks")));
                 s.Check("the character dialog's name " + gBefore,
                         s.Expect().TextOf(grab, s.Map(), *dialog, "name", gBefore));
             }
             // The name typed anew: the field takes the click, the old name goes letter by
             // letter.
             s.Click("name");
             for (size_t i = 0; i < gBefore.size(); ++i)
                 s.Tap(XK_BackSpace);
             s.Type(kRenamed);
         }});
    steps.push_back(
        {std::string("the creature renamed \"") + kRenamed + "\"",
         [](Scenario& s) { return s.TopModal() == kCharacter && s.TextOf("name") == kRenamed; },
         [](Scenario& s) {
             const auto grab = s.Grab("renamed");
             if (const Layout* dialog = s.LayoutOf(kCharacterDialog, true))
                 s.Check(std::string("the character dialog's name ") + kRenamed,
                         s.Expect().TextOf(grab, s.Map(), *dialog, "name", kRenamed));
             s.Click(kPreferredTask);
         }});
    steps.push_back(
        {std::string("\"") + kPreferredTask + "\" chosen as its favourite work",
         [](Scenario& s) { return s.TopModal() == kCharacter && RadioChecked(s, kPreferredTask); },
         [](Scenario& s) {
             const auto grab = s.Grab("preferred");
             if (const Layout* dialog = s.LayoutOf(kCharacterDialog, true)) {
                 const std::string on =
                     std::string("ui/character/task_") + kPreferredTask + "_on.png";
                 CheckPictureAt(s, grab, *dialog, kPreferredTask, on.c_str(),
                                std::string("the toggle ") + kPreferredTask + " on");
                 s.Check("the toggle forage off",
                         s.Expect().ImageOf(grab, s.Map(), *dialog, "forage"));
             }
             s.Click("char_wnd_ok_button");
         }});
    steps.push_back({"the character dialog closed: the name line shows the new name",
                     [](Scenario& s) {
                         return OnPlayScreen(s) && s.TextOf("selected_creature_info") == kRenamed;
                     },
                     [](Scenario& s) {
                         CheckNameLine(s, s.Grab("renamed-panel"), kRenamed,
                                       std::string("the name line shows ") + kRenamed);
                         // For the start again, which looks for the creature by its new name.
                         Note(s, kNoteRenamed, kRenamed);
                         s.PointAt(kRestX, kRestY);
                         s.Tap(XK_space);
                     }});
    steps.push_back(WorldOnScreen("resumed", "resumed", false, false));
    steps.push_back(WorldOnScreen("resumed, a second later", "resumed-later", false, true));
}

void HintSteps(std::vector<Step>& steps) {
    steps.push_back({"the hint button",
                     [](Scenario& s) { return OnPlayScreen(s) && PanelButtonEnabled(s, "hint"); },
                     [](Scenario& s) {
                         // The hint shows for five ticks: at the scenario's faster clock about a
                         // second, less than a grab can take on a busy machine. The clock is held
                         // slow until the hint is grabbed.
                         RunWorldAt(kHoldTickScale);
                         s.Click("hint");
                         s.PointAt(kRestX, kRestY);
                     }});
    steps.push_back({"a hint given, the hint button disabled",
                     [](Scenario& s) {
                         return OnPlayScreen(s) && s.Shown("hint") != nullptr &&
                                !PanelButtonEnabled(s, "hint") && ShowsHint(s);
                     },
                     [](Scenario& s) {
                         const auto grab = s.Grab("hint");
                         RunWorldAt(kTickScale);
                         const Layout* game = s.LayoutOf(kGameScreen, true);
                         if (game == nullptr) return;
                         ImageCompare grey;
                         grey.grey = true;
                         s.Check("the hint button in grey",
                                 s.Expect().ImageOf(grab, s.Map(), *game, "hint", grey));
                         CheckHint(s, grab, *game);
                         // The hint keeps to its line: the name line above it shows the name
                         // alone.
                         if (const GCreature* creature = Selected())
                             CheckNameLine(s, grab, creature->GetNickName().c_str(),
                                           "the name line beside the hint");
                     },
                     std::chrono::seconds(60), std::chrono::milliseconds(100)});
}

}  // namespace

std::vector<Step> PlaySteps() {
    std::vector<Step> steps;
    OptionsSteps(steps);
    CameraKeySteps(steps, kPresetFive, kPresetSeven);
    CameraKeySteps(steps, kPresetSeven, kPresetFive);
    PauseAndSelectSteps(steps);
    CharacterSteps(steps);
    HintSteps(steps);
    return steps;
}

std::vector<Step> PlayOnSteps() {
    std::vector<Step> steps;
    steps.push_back({"play goes on: the island's clock faster while the scenario waits on it",
                     [](Scenario&) { return true; },
                     [](Scenario&) { RunWorldAt(kWaitTickScale); }, std::chrono::seconds(60),
                     std::chrono::milliseconds(0)});
    steps.push_back(
        {"play on until the world has run its ticks",
         [](Scenario& s) {
             return OnPlayScreen(s) && GWorld::Instance().GetPlay().currentTime >= kPlayTicks;
         },
         [](Scenario& s) {
             RunWorldAt(kTickScale);
             std::printf("the world has run %u ticks\n", GWorld::Instance().GetPlay().currentTime);
             const auto grab = s.Grab("played");
             if (const Layout* game = s.LayoutOf(kGameScreen, true)) {
                 ImageCompare grey;
                 grey.grey = true;
                 s.Check("the hint button still in grey",
                         s.Expect().ImageOf(grab, s.Map(), *game, "hint", grey));
             }
         },
         std::chrono::seconds(kPlayTicks + 60)});
    return steps;
}

}  // namespace e2e
