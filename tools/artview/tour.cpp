/*
 * Drives a started viewer through a scripted check of the island's art and prints one "ok" or
 * "FAIL" line per check, counting failures in mFailed. Run fixes the order: it finds the window,
 * photographs camera shots and parades, freezes the island, measures every creature on each ground
 * against a grab of the bare ground, checks contrast, silhouettes, outlines and tile seams, then
 * sends the figures home, unfreezes, photographs the map and presses keys, Escape last. Every grab
 * first runs frames through ArtViewer::RunFrames so that changes made just before it are drawn,
 * then reads the window found by FindWindow through the X session.
 */
#include "tour.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/log.h"
#include "gv/gvchilds.h"
#include "gv/gvobject.h"
#include "gv/gvrect.h"
#include "gv/keys/flagmasktext.h"
#include "lookmeasures.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldlocation.h"
#include "simulation/views/worldmanager.h"
#include "style.h"
#include "support/xsession.h"
#include "viewer.h"

namespace artview {
namespace {

using testing_support::CastKind;
using testing_support::XKeySym;
using testing_support::XSession;
using testing_support::XWindowId;

// How long the window may take to show, and a frame to reach the screen (milliseconds).
constexpr int kWait = 5000;
// A still grab: two in a row alike, at most this many times.
constexpr int kStillTries = 6;

// The island's places to photograph: the camera (the world point at the window's top-left).
struct CameraShot {
    // Name handed to ScreenshotPath for the saved grab.
    const char* file;
    // Words used in the check's message.
    const char* what;
    TVec2 camera;
    // True sets the ark view's level to 1.0 for this shot, false to 0.0.
    bool arkFinished;
};
const CameraShot kCameraShots[] = {
    {"island-green.png", "the village green", TVec2(800, 550), false},
    {"island-mountain.png", "the mountain and the waterfall", TVec2(0, 0), false},
    {"island-pillars.png", "the stone pillars and the hospital", TVec2(1500, 1150), false},
    {"island-ark.png", "the ark site with the finished ark", TVec2(800, 700), true},
    {"island-ark-tour-end.png", "the end of the ark tour", TVec2(1275, 893), true},
};

// Where the figures stand for the look: a spot (a figure's feet) on each ground of the island.
struct Ground {
    const char* name;
    // World point where the middle of the parade and the measured figure's feet are put.
    TVec2 spot;
};
const Ground kGrounds[] = {
    {"grass", TVec2(1800, 1520)},
    {"sand", TVec2(300, 1760)},
    {"path", TVec2(800, 852)},
};

// The box around a figure's feet that holds the figure and its rings (screen pixels).
constexpr int kBoxHalfWidth = 110;
// With kBoxHalfWidth, the mask box is 220 × 230 pixels: x from feetX − 110, y from feetY − 190 to
// feetY + 40.
constexpr int kBoxAbove = 190;
constexpr int kBoxBelow = 40;
// A pixel belongs to the figure when the grab with it differs from the bare ground by more.
constexpr int kMaskTolerance = 24;
// An outline pixel lies this close to the style's ink ramp, channel by channel.
constexpr int kInkTolerance = 20;

// The look's thresholds.
constexpr double kLeastContrast = 0.2;
// Highest pairwise silhouette overlap allowed among the Basic animals on grass.
constexpr double kMostOverlap = 0.8;
// A Guru's mask area over its Basic's must reach this, e.g. a 2000-pixel Basic needs a Guru of at
// least 2500 pixels.
constexpr double kLeastGuruArea = 1.25;
// Accepted outline widths lie in [style − 1, style + 1], e.g. 1.0 to 3.0 px for a style width of
// 2.0.
constexpr double kOutlineSlack = 1.0;

// What the look measured of one figure on one ground.
struct Sitting {
    // Stays null until MeasureGround fills the sitting.
    const ParadeFigure* figure = nullptr;
    Mask mask;
    RingContrast rings;
    double outline = 0.0;
    // Screen x of the feet, which SilhouetteOverlap uses to line two masks up.
    int feetX = 0;
};

// Packs 0..1 channels into 0xRRGGBB with the top byte zero, clamped and rounded; r 1.0, g 0.5, b 0
// gives 255, 128, 0, that is 0xFF8000.
uint32_t Rgb(const drawkit::Rgb& colour) {
    auto channel = [](double c) { return uint32_t(std::clamp(c, 0.0, 1.0) * 255.0 + 0.5); };
    return channel(colour.r) << 16 | channel(colour.g) << 8 | channel(colour.b);
}

// Fixed(0.8) gives "0.80"; Fixed(1.0 / 3, 3) gives "0.333".
std::string Fixed(double value, int decimals = 2) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// One tour run: holds the X session, the found window, the style read from ART_STYLE and the
// failure count.
class Tour {
public:
    // Keeps references to the viewer and its island, so the tour must not outlive the viewer.
    explicit Tour(ArtViewer& viewer) : mViewer(viewer), mIsland(viewer.Island()) {}

    bool Run();

private:
    void Expect(bool ok, const std::string& what);
    bool FindWindow();
    ArgbImage Grab();
    // Frames drawn until two grabs in a row are alike (a still island) or the tries run out.
    ArgbImage StillGrab();
    void Save(const ArgbImage& image, const std::string& name);
    IslandPlace* FindPlace(const char* fullName);
    // The creature descriptions of the data in their first variant, in the cast's order.
    std::vector<ParadeFigure*> Creatures();
    void Stand(ParadeFigure& figure, const TVec2& at);

    void PhotographIsland();
    void PhotographParades();
    void MeasureGround(const Ground& ground, std::vector<Sitting>* sittings);
    void CheckContrast(const Ground& ground, const std::vector<Sitting>& sittings);
    void CheckSilhouettes(const std::vector<Sitting>& grass);
    void CheckOutlines(const std::vector<Sitting>& all);
    void CheckSeams();
    void PhotographMap();
    // Presses the key as a person would; whether the title then names the chosen subject as the
    // island describes it, and that description changed.
    bool KeyChangesLook(XKeySym key);
    void CheckKeys();

    ArtViewer& mViewer;
    ArtIsland& mIsland;
    XSession mX;
    XWindowId mWindow = 0;
    int mFailed = 0;
    drawkit::Style mStyle;
};

// Flushes at once so each line is out before the next step, and logs the same result; failures
// decide Run's return value.
void Tour::Expect(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    LogPrintf("artview tour: %s %s", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++mFailed;
}

// Runs one frame at a time, at most 200 ms each, until the titled window appears, the viewer ends
// or 5 s pass.
bool Tour::FindWindow() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
    while (mWindow == 0 && !mViewer.Ended() && std::chrono::steady_clock::now() < end) {
        mViewer.RunFrames(1, 200);
        mWindow = mX.FindWindow(kWindowTitle);
    }
    return mWindow != 0;
}

ArgbImage Tour::Grab() {
    // Two frames, so a camera, position or level set just before is drawn before the grab.
    mViewer.RunFrames(2, kWait);
    // Lets the X server finish pending requests before the window is read.
    mX.Sync();
    return mX.Grab(mWindow);
}

// At most 1 + 6 = 7 grabs; when no two in a row match, the last one is returned anyway.
ArgbImage Tour::StillGrab() {
    ArgbImage last = Grab();
    for (int i = 0; i < kStillTries; ++i) {
        ArgbImage next = Grab();
        // Whole pixel vectors compared, so a single changed pixel means not yet still.
        if (next.pixels == last.pixels) return next;
        last = std::move(next);
    }
    return last;
}

void Tour::Save(const ArgbImage& image, const std::string& name) {
    const std::string path = ScreenshotPath(name);
    // A grab of the wrong size fails the check and is not written, because the write is
    // short-circuited.
    Expect(image.width == kScreenWidth && image.height == kScreenHeight &&
               testing_support::WriteArgbPng(image, path),
           "the grab is written to " + path);
}

// First place whose cast's fullName matches, or nullptr when none does.
IslandPlace* Tour::FindPlace(const char* fullName) {
    for (IslandPlace& place : mIsland.Places())
        if (place.cast->fullName == fullName) return &place;
    return nullptr;
}

std::vector<ParadeFigure*> Tour::Creatures() {
    std::vector<ParadeFigure*> list;
    // The variant is read from the current look, so a figure whose variant was stepped away from 0
    // drops out.
    for (ParadeFigure& figure : mIsland.Parade())
        if (figure.cast->kind == CastKind::kCreature && figure.look.variant == 0)
            list.push_back(&figure);
    return list;
}

// Puts a figure at a world point in its plain look, keeping only its variant.
void Tour::Stand(ParadeFigure& figure, const TVec2& at) {
    const int variant = figure.look.variant;
    // Every other look field goes back to its default, so measured figures differ only in
    // description and variant.
    figure.look = FigureLook();
    figure.look.variant = variant;
    // From another activity, so that "stay" shows afresh: its first frame, the head straight.
    figure.view->SetState(ParseFlagMask("hidden"));
    mIsland.ApplyLook(figure);
    // No figure shows as chosen.
    figure.view->GetSprite()->SetStateRecursive(ParseFlagMask("mark_hidden"), true, false);
    figure.view->SetPosition(at);
}

// The island as a player finds it: the views alive, the figures of the parade where they stand.
void Tour::PhotographIsland() {
    // Without an ark the shots are still taken, but the finished-ark shots show no ark level
    // change.
    IslandPlace* ark = FindPlace("Ark");
    Expect(ark != nullptr, "the start layout has its ark");
    for (const CameraShot& shot : kCameraShots) {
        if (ark != nullptr) ark->view->SetLevel(shot.arkFinished ? 1.0f : 0.0f);
        mIsland.MoveCamera(shot.camera);
        const ArgbImage image = Grab();
        // Painted ground holds many colours; an empty or failed frame a few.
        std::map<uint32_t, int> colours;
        // Samples every 7th pixel and stops at 1000 distinct colours; an 800 × 600 grab gives
        // 68,572 samples.
        for (size_t i = 0; i < image.pixels.size() && colours.size() < 1000; i += 7)
            ++colours[image.pixels[i]];
        Expect(colours.size() >= 1000, std::string(shot.what) + " shows the painted island");
        Save(image, shot.file);
    }
    // The ark goes back unfinished for the steps that follow.
    if (ark != nullptr) ark->view->SetLevel(0.0f);
}

// Each ground's parade: the six Basic animals in front, the six Gurus behind them, and on the
// grass the hyenas, the grave and the movers behind those.
void Tour::PhotographParades() {
    // The non-creature figures, placed only on the first ground.
    std::vector<ParadeFigure*> others;
    for (ParadeFigure& figure : mIsland.Parade())
        if (figure.cast->kind != CastKind::kCreature) others.push_back(&figure);
    for (const Ground& ground : kGrounds) {
        mIsland.ShowParade(false);
        // Puts the ground's spot in the middle across and 400 px below the top: grass (1800, 1520)
        // gives the camera (1400, 1120).
        mIsland.MoveCamera(TVec2(ground.spot.x - kScreenWidth / 2.0f, ground.spot.y - 400.0f));
        int basic = 0, guru = 0;
        for (ParadeFigure* figure : Creatures()) {
            const int level = figure->cast->level;
            // Only level 1 and level 4 creatures stand; Basic and Guru each count their own
            // columns.
            if (level != 1 && level != 4) continue;
            int& column = level == 1 ? basic : guru;
            // Columns 0 to 5 give offsets −250, −150, −50, 50, 150, 250 around the spot; Gurus
            // stand 60 px higher, behind the row.
            const float x = ground.spot.x + float(column++ - 3) * 100.0f + 50.0f;
            Stand(*figure, TVec2(x, ground.spot.y - (level == 4 ? 60.0f : 0.0f)));
        }
        // Matching the first ground's x picks the grass; others stand 130 px up, spaced 70 px,
        // e.g. ten figures span −315 to 315.
        if (ground.spot.x == kGrounds[0].spot.x) {
            for (size_t i = 0; i < others.size(); ++i)
                Stand(*others[i],
                      TVec2(ground.spot.x + (float(i) - 4.5f) * 70.0f, ground.spot.y - 130.0f));
        }
        Save(Grab(), std::string("parade-") + ground.name + ".png");
    }
    // Every parade figure goes back home, including those not stood on this ground.
    for (ParadeFigure& figure : mIsland.Parade())
        Stand(figure, figure.home);
}

// Grabs the bare ground first, then each creature alone at the spot, and turns each pair into a
// mask, ring contrasts and an outline width.
void Tour::MeasureGround(const Ground& ground, std::vector<Sitting>* sittings) {
    mIsland.ShowParade(false);
    mIsland.MoveCamera(TVec2(ground.spot.x - kScreenWidth / 2.0f, ground.spot.y - 400.0f));
    const TVec2 camera = mIsland.GetCamera();
    // Uses the camera read back, so the feet fall where the view really ended up if it differs
    // from the one asked for.
    const int feetX = int(ground.spot.x - camera.x), feetY = int(ground.spot.y - camera.y);
    // The bare grab is the reference for every figure here, so the island must stay still; Run
    // freezes it before these calls.
    const ArgbImage bare = StillGrab();
    const drawkit::Ramp& outline = mStyle.Outline();
    // The style's three outline inks; OutlineWidth counts mask pixels within 20 per channel of any
    // of them.
    const uint32_t ink[3] = {Rgb(outline.light), Rgb(outline.base), Rgb(outline.shade)};
    for (ParadeFigure* figure : Creatures()) {
        Stand(*figure, ground.spot);
        // Its own frame, without the shadow beneath it.
        GVObject* sprite = figure->view->GetSprite();
        sprite->SetStateRecursive(ParseFlagMask("shadow_hidden"), true, false);
        const ArgbImage alone = StillGrab();
        // The shadow comes back for the following grabs and the figure's home look.
        sprite->SetStateRecursive(ParseFlagMask("shadow_normal"), true, false);
        // Far off the world, so this figure is absent from the next figure's grab.
        figure->view->SetPosition(TVec2(-4000, -4000));
        Sitting sitting;
        sitting.figure = figure;
        sitting.feetX = feetX;
        // Pixels inside the box that differ from the bare ground by more than 24.
        sitting.mask = DifferenceMask(alone, bare, feetX - kBoxHalfWidth, feetY - kBoxAbove,
                                      2 * kBoxHalfWidth, kBoxAbove + kBoxBelow, kMaskTolerance);
        sitting.rings = MeasureRings(alone, bare, sitting.mask);
        sitting.outline = OutlineWidth(alone, sitting.mask, ink, kInkTolerance);
        sittings->push_back(std::move(sitting));
    }
    Save(bare, std::string("ground-") + ground.name + ".png");
}

void Tour::CheckContrast(const Ground& ground, const std::vector<Sitting>& sittings) {
    std::map<std::string, std::string> lines;
    std::map<std::string, bool> good;
    for (const Sitting& s : sittings) {
        const std::string& species = s.figure->cast->species;
        const double difference = s.rings.Difference();
        // A species starts good; one weak level, e.g. 0.31 then 0.18, turns it false.
        if (good.count(species) == 0) good[species] = true;
        good[species] = good[species] && difference >= kLeastContrast && s.mask.Area() > 0;
        // Differences are listed in the order of the sittings, and the map prints species in name
        // order.
        lines[species].append(" ").append(Fixed(difference));
    }
    for (const auto& [species, values] : lines)
        Expect(good[species], species + " stands out on " + ground.name +
                                  " (outline against ground, levels 1 to 4:" + values +
                                  "; at least " + Fixed(kLeastContrast) + ")");
}

// Takes the Basic and Guru sitting of each species on grass; a later sitting of the same species
// and level replaces an earlier one.
void Tour::CheckSilhouettes(const std::vector<Sitting>& grass) {
    std::map<std::string, const Sitting*> basic, guru;
    for (const Sitting& s : grass) {
        if (s.figure->cast->level == 1) basic[s.figure->cast->species] = &s;
        if (s.figure->cast->level == 4) guru[s.figure->cast->species] = &s;
    }
    double most = 0.0;
    std::string pair;
    // Every unordered pair once: six species give 15 pairs.
    for (auto a = basic.begin(); a != basic.end(); ++a)
        for (auto b = std::next(a); b != basic.end(); ++b) {
            const double overlap = SilhouetteOverlap(a->second->mask, a->second->feetX,
                                                     b->second->mask, b->second->feetX);
            // With >=, the first pair is recorded even when every overlap is 0, so the message
            // always names a pair.
            if (overlap >= most) {
                most = overlap;
                pair = a->first + " and " + b->first;
            }
        }
    // Fewer or more than six Basic species fails the check even when the overlaps are low.
    Expect(basic.size() == 6 && most < kMostOverlap,
           "the six Basic animals read apart (the most alike, " + pair + ", overlap " +
               Fixed(most, 3) + "; less than " + Fixed(kMostOverlap) + ")");
    for (const auto& [species, sitting] : basic) {
        const auto found = guru.find(species);
        // A missing Guru or an empty Basic mask gives ratio 0, failing the check rather than
        // dividing by zero.
        const double ratio = found == guru.end() || sitting->mask.Area() == 0
                                 ? 0.0
                                 : double(found->second->mask.Area()) / sitting->mask.Area();
        Expect(ratio >= kLeastGuruArea, "a Guru " + species + " draws " + Fixed(ratio) +
                                            " x its Basic's area (at least " +
                                            Fixed(kLeastGuruArea) + ")");
    }
}

void Tour::CheckOutlines(const std::vector<Sitting>& all) {
    const double style = mStyle.OutlineWidth();
    // least starts at 1e9 so the first figure sets it; an empty list fails the check.
    double least = 1e9, most = 0.0;
    std::string off;
    for (const Sitting& s : all) {
        least = std::min(least, s.outline);
        most = std::max(most, s.outline);
        // Names each figure outside the allowed width band, with its width to one decimal.
        if (s.outline < style - kOutlineSlack || s.outline > style + kOutlineSlack)
            off += " " + s.figure->cast->name + " " + Fixed(s.outline, 1);
    }
    Expect(!all.empty() && off.empty(),
           "the outline is " + Fixed(least, 1) + " to " + Fixed(most, 1) +
               " px wide across the figures' edges (the style's " + Fixed(style, 1) +
               " within 1 px)" + (off.empty() ? "" : "; off:" + off));
}

// The whole landscape, grabbed window by window with the parade away and stitched into one world
// picture; every seam between two tiles of "level1" measured in it.
void Tour::CheckSeams() {
    // Stitches grabs into one world-sized image, finds the tile edges from the level sprite, and
    // measures every seam segment between crossing edges.
    GVWorldManager& manager = mIsland.Manager();
    const int worldWidth = int(manager.GetWorldWidth()),
              worldHeight = int(manager.GetWorldHeight());
    ArgbImage world;
    world.width = worldWidth;
    world.height = worldHeight;
    // Zero-filled, so pieces that are skipped stay black.
    world.pixels.assign(size_t(worldWidth) * size_t(worldHeight), 0);
    mIsland.ShowParade(false);
    // Camera steps of one window size across and down the world.
    for (int top = 0; top < worldHeight; top += kScreenHeight)
        for (int left = 0; left < worldWidth; left += kScreenWidth) {
            mIsland.MoveCamera(TVec2(float(left), float(top)));
            const TVec2 camera = mIsland.GetCamera();
            const ArgbImage piece = StillGrab();
            // A grab of the wrong size is left out of the picture.
            if (piece.width != kScreenWidth || piece.height != kScreenHeight) continue;
            for (int y = 0; y < kScreenHeight; ++y)
                std::copy_n(piece.pixels.data() + size_t(y) * kScreenWidth, kScreenWidth,
                            world.pixels.data() + size_t(int(camera.y) + y) * size_t(worldWidth) +
                                size_t(camera.x));
        }
    // The tiles' edges, from the level sprite's children.
    std::vector<int> columns, rows;
    GVObject* level = manager.GetLevelSprite();
    for (int32_t i = 0; level != nullptr && i < level->GetChildCount(); ++i) {
        GVObject* child = level->GetChilds()->GetAt(i);
        // The tiles, not the decorations standing on them.
        if (child->GetName().Find("tile") != 0) continue;
        GVRect bounds;
        child->GetBounds(bounds, nullptr);
        // Edges are rounded to whole pixels, and only interior edges are kept: the world's borders
        // are not seams.
        const int left = int(bounds.left + 0.5f), top = int(bounds.top + 0.5f);
        if (left > 0 && left < worldWidth) columns.push_back(left);
        if (top > 0 && top < worldHeight) rows.push_back(top);
    }
    // Sorted and made unique, since neighbouring tiles share an edge.
    for (std::vector<int>* edges : {&columns, &rows}) {
        std::sort(edges->begin(), edges->end());
        edges->erase(std::unique(edges->begin(), edges->end()), edges->end());
    }
    // n interior edges on an axis mean n + 1 tiles.
    Expect(!columns.empty() && !rows.empty(), "the landscape is drawn in tiles (" +
                                                  std::to_string(columns.size() + 1) + " x " +
                                                  std::to_string(rows.size() + 1) + ")");
    // Each seam in pieces a tile long.
    int seams = 0;
    double worst = 0.0;
    std::string failures;
    // Splits one seam line at the crossing edges, e.g. rows {600, 1200} and a height of 1800 give
    // 0..600, 600..1200 and 1200..1800.
    auto measure = [&](bool vertical, int position, const std::vector<int>& across, int length) {
        int from = 0;
        for (size_t i = 0; i <= across.size(); ++i) {
            const int to = i < across.size() ? across[i] : length;
            const SeamSteps steps = MeasureSeam(world, {vertical, position, from, to}, 12);
            ++seams;
            // The ratio only counts segments with a non-zero inside step, which keeps the division
            // defined.
            if (steps.inside99 > 0) worst = std::max(worst, steps.seam / steps.inside99);
            // A segment fails when its seam step exceeds the 99th percentile step inside.
            if (steps.seam > steps.inside99)
                failures += (vertical ? " x=" : " y=") + std::to_string(position) + " " +
                            std::to_string(from) + ".." + std::to_string(to) + " (" +
                            Fixed(steps.seam, 1) + " > " + Fixed(steps.inside99, 1) + ")";
            from = to;
        }
    };
    for (int x : columns)
        measure(true, x, rows, worldHeight);
    for (int y : rows)
        measure(false, y, columns, worldWidth);
    Expect(failures.empty(), "no tile seam shows: " + std::to_string(seams) +
                                 " seams, the largest step " + Fixed(worst) +
                                 " x the 99th percentile step inside" + failures);
    testing_support::WriteArgbPng(world, ScreenshotPath("island-whole.png"));
    // The parade is shown again after the landscape pass.
    mIsland.ShowParade(true);
}

// Shows the map, grabs it and hides it again before checking.
void Tour::PhotographMap() {
    mIsland.ShowMap(true);
    const ArgbImage image = Grab();
    mIsland.ShowMap(false);
    // The island a quarter of its size in the middle, painted (many colours, mostly green), and
    // the map's sea at the corners.
    bool shown = image.width == kScreenWidth && image.height == kScreenHeight;
    // Both corners must be within 8 of the map's sea colour.
    for (const auto& [x, y] : {std::pair(10, 10), std::pair(790, 590)})
        shown = shown && ChannelStep(image.At(x, y), kMapSea) < 8;
    std::map<uint32_t, int> colours;
    int green = 0;
    // Samples every 3rd pixel of the middle area; when the corners fail, no sampling happens.
    for (int y = 100; shown && y < 500; y += 3)
        for (int x = 125; x < 675; x += 3) {
            const uint32_t p = image.At(x, y);
            ++colours[p];
            // Counts a pixel as green when its green channel exceeds both red and blue.
            green += ((p >> 8) & 0xFF) > ((p >> 16) & 0xFF) && ((p >> 8) & 0xFF) > (p & 0xFF);
        }
    // More than half of 133 × 183 = 24,339, so at least 12,170 green pixels among the 134 × 184
    // sampled.
    Expect(shown && colours.size() >= 1000 && green * 2 > int((400 / 3) * (550 / 3)),
           "M shows the whole island at a quarter of its size (" + std::to_string(colours.size()) +
               " colours)");
    Save(image, "island-quarter.png");
}

// Waits up to 5 s, 200 ms per frame, for the description to change, then runs one more frame
// before searching for the new title.
bool Tour::KeyChangesLook(XKeySym key) {
    const std::string before = mIsland.Describe();
    mX.Tap(key);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
    while (mIsland.Describe() == before && !mViewer.Ended() &&
           std::chrono::steady_clock::now() < end)
        mViewer.RunFrames(1, 200);
    mViewer.RunFrames(1, kWait);
    const std::string title = std::string(kWindowTitle) + " - " + mIsland.Describe();
    return mIsland.Describe() != before && mX.FindWindow(title) != 0;
}

// The keys of a person at the desktop, through the X server.
void Tour::CheckKeys() {
    // Keys go to the focused window, so the viewer must have focus before any tap.
    mX.Focus(mWindow);
    bool changed = KeyChangesLook(XK_Tab);
    Expect(changed, "Tab chooses the next figure: " + mIsland.Describe());
    // Each key should change the description of the figure Tab chose.
    const struct {
        XKeySym key;
        const char* what;
    } figureKeys[] = {{XK_a, "activity"},     {XK_d, "direction"},   {XK_v, "variant"},
                      {XK_i, "carried item"}, {XK_f, "forage load"}, {XK_h, "disease mark"},
                      {XK_c, "hint icon"}};
    for (const auto& k : figureKeys) {
        changed = KeyChangesLook(k.key);
        Expect(changed,
               std::string("a key steps the figure's ") + k.what + ": " + mIsland.Describe());
    }
    const std::string screenshot = ScreenshotPath("screenshot-1.png");
    std::error_code ignored;
    // Removes an earlier file so its existence afterwards shows S wrote it; the viewer's first
    // screenshot of a run is numbered 1.
    std::filesystem::remove(screenshot, ignored);
    mX.Tap(XK_s);
    mViewer.RunFrames(3, kWait);
    Expect(std::filesystem::exists(screenshot, ignored), "S writes " + screenshot);
    mX.Tap(XK_m);
    mViewer.RunFrames(2, kWait);
    // Read between the two taps: the first must show the map, the second hide it.
    const bool map = mIsland.IsMapShown();
    mX.Tap(XK_m);
    mViewer.RunFrames(2, kWait);
    Expect(map && !mIsland.IsMapShown(), "M shows the map and goes back to the island");
    // On to the first place that keeps a stock.
    auto keepsStock = [&] {
        const std::string text = mIsland.Describe();
        // The find succeeding means the text is over 5 characters, so the end comparison stays in
        // range.
        return text.find(": level ") != std::string::npos &&
               text.compare(text.size() - 5, 5, " of 0") != 0;
    };
    // At most one step per figure and place, so it stops after a full cycle when nothing keeps a
    // stock.
    for (size_t i = 0; i < mIsland.Parade().size() + mIsland.Places().size() && !keepsStock(); ++i)
        mIsland.ChooseNext();
    changed = KeyChangesLook(XK_l);
    Expect(changed, "L steps the place's level: " + mIsland.Describe());
    changed = KeyChangesLook(XK_k);
    Expect(changed, "K steps the place's stock: " + mIsland.Describe());
    // Last, since Escape ends the viewer and no later frames run.
    mX.Tap(XK_Escape);
    mViewer.RunFrames(5, 2000);
    Expect(mViewer.Ended(), "Escape ends the viewer");
}

bool Tour::Run() {
    if (!mX.Connected()) {
        Expect(false, "the X server answers: " + mX.WhyNot());
        return false;
    }
    std::string error;
    Expect(mStyle.Load(ART_STYLE, &error), std::string("the style is read from ") + ART_STYLE +
                                               (error.empty() ? "" : ": " + error));
    if (!FindWindow()) {
        Expect(false, std::string("the window \"") + kWindowTitle + "\" shows");
        return false;
    }
    // The pointer off the window: no cursor in the grabs.
    mX.MovePointer(1279, 719);
    PhotographIsland();
    PhotographParades();
    // Frozen only after the photographs, so the measures compare grabs of an unchanging island.
    mIsland.SetFrozen(true);
    std::vector<Sitting> all;
    for (const Ground& ground : kGrounds) {
        std::vector<Sitting> sittings;
        MeasureGround(ground, &sittings);
        CheckContrast(ground, sittings);
        // Silhouettes are checked on grass only.
        if (&ground == &kGrounds[0]) CheckSilhouettes(sittings);
        // Every ground's sittings are gathered for one outline check across all of them.
        all.insert(all.end(), sittings.begin(), sittings.end());
    }
    CheckOutlines(all);
    CheckSeams();
    for (ParadeFigure& figure : mIsland.Parade())
        Stand(figure, figure.home);
    // The figures go home before the island moves again.
    mIsland.SetFrozen(false);
    PhotographMap();
    CheckKeys();
    std::printf("%s: %d checks failed\n", mFailed == 0 ? "ok" : "FAIL", mFailed);
    return mFailed == 0;
}

}  // namespace

// Builds a tour for this call only; true when no check failed.
bool RunTour(ArtViewer& viewer) {
    return Tour(viewer).Run();
}

}  // namespace artview
