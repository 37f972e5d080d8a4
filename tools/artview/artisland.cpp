/*
 * Builds and drives the art viewer's island. Load makes the cast and the world view manager, one
 * view for each start-layout place, and a parade of figure views in rows, then marks the first
 * subject and places the camera. Each frame, Update refreshes the views unless the island is
 * frozen, and DrawFrame draws either the world at the camera or the map texture, which DrawMap
 * builds the first time the map is asked for. A single index, mChosen, runs over the parade and
 * then the places. ChooseNext moves it, and the step methods change whichever kind of subject it
 * points at and push the new look to that subject's view.
 */
#include "artisland.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "foundation/log.h"
#include "gv/gvfactory.h"
#include "gv/gvobject.h"
#include "gv/keys/flagmasktext.h"
#include "platform/display/displayrecord.h"
#include "platform/draw/renderer.h"
#include "platform/platform.h"
#include "platform/platformdata.h"
#include "platform/texture/texture.h"
#include "port/display/control.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldlocation.h"
#include "simulation/views/worldmanager.h"
#include "simulation/walk/layoutcache.h"

namespace artview {
namespace {

using testing_support::ActivitiesOf;
using testing_support::CastFigure;

// The parade's rows: where the first figure stands, the steps between figures and rows, and
// where a row ends.
constexpr float kParadeLeft = 200.0f;
constexpr float kParadeTop = 330.0f;
constexpr float kParadeStepX = 96.0f;
constexpr float kParadeStepY = 130.0f;
// After each figure x grows by 96 and wraps once it passes 2220, so a row holds 22 figures: the
// 22nd stands at 2216 and the next step, 2312, starts a new row.
constexpr float kParadeRight = 2220.0f;
// Far outside the world: where a figure waits while the tour keeps it out of sight.
const TVec2 kAway(-4000.0f, -4000.0f);

// The map: the island at a quarter, centred in the window.
constexpr int kMapScale = 4;
// The map's texture: the window's picture in its top-left corner.
constexpr int kTextureSide = 1024;

const char* const kDirections[] = {"NE", "NW", "SW", "SE"};
// Paired by index with kDirections, and both are taken modulo 4, so the default direction 3 gives
// "SE" and the vector (0, 1).
const TVec2 kDirectionVectors[] = {TVec2(1, 0), TVec2(0, -1), TVec2(-1, 0), TVec2(0, 1)};
// Indexed with the same modulo 6 that ApplyLook passes to SetDiseaseMark, so the title names the
// mark that is shown.
const char* const kDiseases[] = {"None", "Sneezies", "Tumrot", "Kopox", "Fever", "Ebolio"};
const char* const kIcons[] = {"icon_null", "icon_lb", "icon_lbn", "icon_qm"};
// FigureLook::item is taken modulo 2 * kItems, and the upper half repeats the items with the
// special flag: item 17 shows item 2, special.
constexpr int kItems = 15;
// Build level moves in tenths from 0 to 1 and stock in quarters of the maximum, each wrapping back
// to 0 after its last step.
constexpr int kLevelSteps = 10;
constexpr int kStockSteps = 4;

GNameMask Key(const char* name) {
    return ParseFlagMask(name);
}

// A figure gets as many parade entries as its larger count of bodies or heads; ApplyLook wraps the
// smaller count, so with 3 bodies and 2 heads, variant 2 shows body 2 and head 0.
int Variants(const CastFigure& figure) {
    return std::max(figure.bodies, figure.heads);
}

}  // namespace

ArtIsland::ArtIsland() = default;

// Entries and the manager go first, then the factory drops its objects and its scene pointer;
// mScene and mWorld are members, destroyed only after this body has run.
ArtIsland::~ArtIsland() {
    mParade.clear();
    mPlaces.clear();
    mManager.reset();
    mMap.reset();
    GVFactory::Instance().ReleaseAll();
    GVFactory::Instance().SetScene(nullptr);
    GVLayoutCache::Clear();
}

// Each failure logs and returns false at once, leaving what was already built for the destructor.
bool ArtIsland::Load() {
    mCast = std::make_unique<testing_support::WorldCast>();
    if (!mCast->Loaded()) {
        LogPrintf("artview: the game's logic files cannot be read");
        return false;
    }
    mManager = std::make_unique<GVWorldManager>(&mScene, &mWorld);
    if (!mManager->Init()) {
        LogPrintf("artview: the level \"%s\" cannot be made", testing_support::kLevelName);
        return false;
    }
    // The world gets its views and the viewport gets the world's size before any place or figure
    // view is made.
    mWorld.SetViews(mManager.get(), nullptr);
    mScene.GetViewPort().SetBounds({0, 0, mManager->GetWorldWidth(), mManager->GetWorldHeight()});
    for (const testing_support::CastPlace& place : mCast->StartLayout()) {
        IslandPlace island;
        island.cast = &place;
        island.view = testing_support::MakePlaceView(*mManager, place);
        island.stock = place.quantity;
        if (island.view == nullptr) {
            LogPrintf("artview: the place %s (%s) cannot be made", place.fullName.c_str(),
                      place.animator.c_str());
            return false;
        }
        mPlaces.push_back(island);
    }
    TVec2 at(kParadeLeft, kParadeTop);
    for (const CastFigure& figure : mCast->Figures()) {
        for (int v = 0; v < Variants(figure); ++v) {
            ParadeFigure parade;
            parade.cast = &figure;
            parade.home = at;
            parade.look.variant = v;
            parade.view = testing_support::MakeFigureView(*mManager, figure, at.x, at.y);
            if (parade.view == nullptr) {
                LogPrintf("artview: the figure %s cannot be made", figure.name.c_str());
                return false;
            }
            // ApplyLook runs on the stored element, so the view shows the variant set above
            // together with the default look.
            mParade.push_back(parade);
            ApplyLook(mParade.back());
            at.x += kParadeStepX;
            if (at.x > kParadeRight) at = TVec2(kParadeLeft, at.y + kParadeStepY);
        }
    }
    LogPrintf("artview: %zu places and %zu figures on the island", mPlaces.size(), mParade.size());
    // Marks subject 0 to match mChosen's start value; the camera's start point is still clamped by
    // MoveCamera.
    ChooseSubject(0, true);
    MoveCamera(TVec2(800, 550));
    return true;
}

void ArtIsland::Update() {
    // While frozen, neither views nor platform tasks advance, so every sprite holds its current
    // frame.
    if (mFrozen) return;
    mManager->RefreshAll();
    TPlatform::GetInstance()->UpdateTasks();
}

void ArtIsland::MoveCamera(const TVec2& topLeft) {
    // The largest top-left that keeps the window inside the world: for a 3200 × 2400 world, x
    // stays in 0 to 2400 and y in 0 to 1800.
    const float right = mManager->GetWorldWidth() - float(kScreenWidth);
    const float bottom = mManager->GetWorldHeight() - float(kScreenHeight);
    mCamera = TVec2(std::clamp(topLeft.x, 0.0f, right), std::clamp(topLeft.y, 0.0f, bottom));
    mScene.GetViewPort().MoveTo(mCamera);
}

bool ArtIsland::DrawFrame() {
    // The map is built on the first frame that shows it; on failure the map view is switched off,
    // so later frames draw the world instead of retrying.
    if (mMapShown && mMap == nullptr && !DrawMap()) mMapShown = false;
    TRenderer* renderer = TRenderer::GetInstance();
    if (!renderer->BeginDraw(false)) return false;
    if (mMapShown) {
        if (renderer->Begin2d()) {
            mMap->DrawAt(kTextureSide / 2.0f, kTextureSide / 2.0f, 1.0f, 1.0f, 0.0f, 0);
            renderer->End2d();
        }
    } else {
        mManager->Draw(mCamera);
    }
    // Argument 1 presents the frame, unlike the 0 that DrawMap passes while it reads pieces back.
    renderer->EndDraw(1);
    return true;
}

void ArtIsland::ShowMap(bool on) {
    mMapShown = on;
}

// The island in window-sized pieces, each drawn into the back buffer without being presented and
// read back, shrunk by averaging into a texture that holds the whole window's picture.
bool ArtIsland::DrawMap() {
    std::shared_ptr<TTexture> map = TTexture::Create(kTextureSide, kTextureSide, false);
    TPlatformData* display = TPlatformData::GetInstance();
    IDirectDrawSurface7* back = display != nullptr ? display->GetRecord()->mBackBuffer : nullptr;
    if (map == nullptr || back == nullptr) {
        LogPrintf("artview: the map cannot be drawn without a texture and a back buffer");
        return false;
    }
    const int worldWidth = int(mManager->GetWorldWidth());
    const int worldHeight = int(mManager->GetWorldHeight());
    // The shrunk island is centred in the window's area: a 2400 × 2000 world gives a 600 × 500 map
    // at (100, 50).
    const int mapLeft = (kScreenWidth - worldWidth / kMapScale) / 2;
    const int mapTop = (kScreenHeight - worldHeight / kMapScale) / 2;
    // Every texel starts as opaque sea, so whatever the pieces do not cover stays sea.
    std::vector<uint32_t> picture(size_t(kTextureSide) * kTextureSide, 0xFF000000u | kMapSea);
    TRenderer* renderer = TRenderer::GetInstance();
    // The viewer's camera is put back on every exit below, whether the map succeeded or not.
    const TVec2 camera = mCamera;
    // Pieces step by the window's size; MoveCamera pulls the last row and column back inside, so
    // for a world 2000 wide the lefts 0, 800, 1600 become 0, 800, 1200 and the overlap is written
    // twice with the same values.
    for (int top = 0; top < worldHeight; top += kScreenHeight) {
        for (int left = 0; left < worldWidth; left += kScreenWidth) {
            MoveCamera(TVec2(float(left), float(top)));
            if (!renderer->BeginDraw(false)) {
                MoveCamera(camera);
                return false;
            }
            mManager->Draw(mCamera);
            // The piece is left unpresented in the back buffer, so it can be read back without
            // showing on screen.
            renderer->EndDraw(0);
            const port::control::Image piece = port::control::SurfaceImage(back);
            if (piece.width < kScreenWidth || piece.height < kScreenHeight) {
                MoveCamera(camera);
                return false;
            }
            // The piece the camera showed (the last row and column may be pulled back inside).
            const int pieceLeft = int(mCamera.x), pieceTop = int(mCamera.y);
            // Only 4 × 4 blocks that lie wholly inside the window are averaged; 800 and 600 divide
            // by 4, so every pixel is used.
            for (int y = 0; y + kMapScale <= kScreenHeight; y += kMapScale) {
                for (int x = 0; x + kMapScale <= kScreenWidth; x += kMapScale) {
                    uint32_t sum[3] = {0, 0, 0};
                    for (int dy = 0; dy < kMapScale; ++dy)
                        for (int dx = 0; dx < kMapScale; ++dx) {
                            const uint32_t p = piece.At(x + dx, y + dy);
                            sum[0] += (p >> 16) & 0xFF;
                            sum[1] += (p >> 8) & 0xFF;
                            sum[2] += p & 0xFF;
                        }
                    // Each channel is averaged over the 16 pixels of its block, and alpha is
                    // forced opaque.
                    constexpr uint32_t n = kMapScale * kMapScale;
                    // pieceLeft + x is the world column; for example, piece 1200 and x 400 give
                    // world 1600, map column mapLeft + 400.
                    const int mx = mapLeft + (pieceLeft + x) / kMapScale;
                    const int my = mapTop + (pieceTop + y) / kMapScale;
                    picture[size_t(my) * kTextureSide + size_t(mx)] =
                        0xFF000000u | (sum[0] / n) << 16 | (sum[1] / n) << 8 | (sum[2] / n);
                }
            }
        }
    }
    MoveCamera(camera);
    uint32_t* pixels = nullptr;
    int pitch = 0;
    if (!map->Lock(&pixels, &pitch) || pixels == nullptr) {
        LogPrintf("artview: the map's texture cannot be written");
        return false;
    }
    for (int y = 0; y < kTextureSide; ++y)
        std::copy_n(picture.data() + size_t(y) * kTextureSide, kTextureSide,
                    pixels + size_t(y) * size_t(pitch));
    map->Unlock();
    // mMap is set only on full success, so a failed build leaves it null for a later retry.
    mMap = map;
    return true;
}

void ArtIsland::ApplyLook(ParadeFigure& figure) {
    GVWorldCreature* view = figure.view;
    const CastFigure& cast = *figure.cast;
    const FigureLook& look = figure.look;
    const std::vector<std::string> activities = ActivitiesOf(cast);
    // Counters only grow through StepFigure; each one is wrapped here, so activity 7 on a figure
    // with 3 activities shows activity 1.
    view->SetState(Key(activities[size_t(look.activity) % activities.size()].c_str()));
    view->SetDirection(kDirectionVectors[look.direction % 4]);
    view->ShowBody(look.variant % cast.bodies);
    view->ShowHead(look.variant % cast.heads);
    const int item = look.item % (2 * kItems);
    view->ShowCarriedItem(item % kItems, item >= kItems);
    // Bits 0, 1 and 2 of load each switch on one forage item.
    view->ShowForageLoad((look.load & 1) != 0, (look.load & 2) != 0, (look.load & 4) != 0);
    view->SetDiseaseMark(look.disease % 6);
    view->SetIcon(look.icon % 4);
}

void ArtIsland::ShowParade(bool shown) {
    for (ParadeFigure& figure : mParade)
        figure.view->SetPosition(shown ? figure.home : kAway);
}

// Indices past the parade, which are places, get no mark, so only figures show the chosen mark.
void ArtIsland::ChooseSubject(size_t index, bool chosen) {
    if (index < mParade.size())
        mParade[index].view->GetSprite()->SetStateRecursive(
            Key(chosen ? "mark_normal" : "mark_hidden"), true, false);
}

ParadeFigure* ArtIsland::ChosenFigure() {
    return mChosen < mParade.size() ? &mParade[mChosen] : nullptr;
}

IslandPlace* ArtIsland::ChosenPlace() {
    // Indices past the parade select a place, counted from the end of the parade.
    return mChosen >= mParade.size() ? &mPlaces[mChosen - mParade.size()] : nullptr;
}

void ArtIsland::ChooseNext() {
    ChooseSubject(mChosen, false);
    // Wraps over both lists: with 5 figures and 3 places, index 7 goes back to 0.
    mChosen = (mChosen + 1) % (mParade.size() + mPlaces.size());
    ChooseSubject(mChosen, true);
    const ParadeFigure* figure = ChosenFigure();
    const TVec2 at =
        figure != nullptr ? figure->view->GetPosition() : ChosenPlace()->view->GetPosition();
    // Centres the subject in the window, within the clamping MoveCamera applies.
    MoveCamera(TVec2(at.x - kScreenWidth / 2.0f, at.y - kScreenHeight / 2.0f));
}

// A pointer to a FigureLook member lets this one method step any field; the raw counter grows and
// ApplyLook wraps it.
void ArtIsland::StepFigure(int FigureLook::*field) {
    if (ParadeFigure* figure = ChosenFigure()) {
        ++(figure->look.*field);
        ApplyLook(*figure);
    }
}

void ArtIsland::NextLevel() {
    if (IslandPlace* place = ChosenPlace()) {
        // Rounding level × 10 absorbs float error, so 0.3 goes to 0.4; from 1.0 the step is (10 +
        // 1) % 11, which is 0.
        const int step = (int(place->level * kLevelSteps + 0.5f) + 1) % (kLevelSteps + 1);
        place->level = float(step) / kLevelSteps;
        place->view->SetLevel(place->level);
    }
}

void ArtIsland::NextStock() {
    if (IslandPlace* place = ChosenPlace()) {
        const float maximum = place->cast->maximum;
        // With no positive maximum there is nothing to divide by, so stock is left alone.
        if (maximum <= 0.0f) return;
        // Stock snaps to the nearest quarter and moves on one: maximum 20 and stock 7 give 1.4 +
        // 0.5, so step 1, then 2, and stock becomes 10; full stock wraps to 0.
        const int step = (int(place->stock / maximum * kStockSteps + 0.5f) + 1) % (kStockSteps + 1);
        place->stock = maximum * float(step) / kStockSteps;
        place->view->ShowStock(place->stock, maximum);
    }
}

std::string ArtIsland::Describe() const {
    // Uses the same modulos as ApplyLook, so the title describes what the view shows.
    if (mChosen < mParade.size()) {
        const ParadeFigure& figure = mParade[mChosen];
        const FigureLook& look = figure.look;
        const std::vector<std::string> activities = ActivitiesOf(*figure.cast);
        return figure.cast->name + " variant " +
               std::to_string(look.variant % Variants(*figure.cast)) + ": " +
               activities[size_t(look.activity) % activities.size()] + " " +
               kDirections[look.direction % 4] + ", item " + std::to_string(look.item % kItems) +
               (look.item % (2 * kItems) >= kItems ? " special" : "") + ", load " +
               std::to_string(look.load % 8) + ", " + kDiseases[look.disease % 6] + ", " +
               kIcons[look.icon % 4];
    }
    const IslandPlace& place = mPlaces[mChosen - mParade.size()];
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, ": level %.1f, stock %.0f of %.0f", place.level,
                  place.stock, place.cast->maximum);
    return place.cast->fullName + " (" + place.cast->animator + ")" + numbers;
}

}  // namespace artview
