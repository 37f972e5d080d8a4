// The island the art viewer shows: the real world views without the simulation. A world view
// manager on "level1" holds the places of the start layout ("xml/logic/main.xml") at level 0 with
// their start stock, and a parade of figures standing in rows across the island: every creature
// description in every variant, the hyenas, the grave and the ark-part movers, each made and
// configured as the world makes it (support/worldcast.h). The camera is the world point at the
// top-left of the 800 × 600 window.
//
// One subject at a time is chosen (Tab): a figure, whose activity, facing, variant, carried
// item, forage load, disease mark and hint icon the keys cycle, or a place, whose build level and
// stock they step. The map view shows the whole island at a quarter of its size, drawn once
// (piece by piece through the back buffer) when it is first asked for.
//
// Owns its manager, views, scene and world; the game's platform and renderer must outlive it.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gv/gvscene.h"
#include "math/vec2.h"
#include "simulation/world/world.h"
#include "support/worldcast.h"

class GVWorldCreature;
class GVWorldLocation;
class GVWorldManager;
class TTexture;

namespace artview {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// The map's sea, around the island (0xRRGGBB).
constexpr uint32_t kMapSea = 0x1B4A6B;

// What the figure keys cycle through; each counter is taken modulo its number of values.
struct FigureLook {
    int activity = 0;
    int direction = 3;  // "SE"
    int variant = 0;
    int item = 0;  // 1 to 14 the items, 16 to 29 the same with special (taken modulo 30)
    int load = 0;  // bits: smallberries, roots, yayaflowers
    int disease = 0;
    int icon = 0;
};

struct ParadeFigure {
    const testing_support::CastFigure* cast = nullptr;
    GVWorldCreature* view = nullptr;
    TVec2 home;
    FigureLook look;
};

struct IslandPlace {
    const testing_support::CastPlace* cast = nullptr;
    GVWorldLocation* view = nullptr;
    float level = 0.0f;
    float stock = 0.0f;
};

class ArtIsland {
public:
    ArtIsland();
    ~ArtIsland();
    ArtIsland(const ArtIsland&) = delete;
    ArtIsland& operator=(const ArtIsland&) = delete;

    // The cast, the manager, the places and the parade; false, logged, when one cannot be made.
    bool Load();

    // One view update: the views refreshed (walks, idle variations) and the sprites' timers run.
    // A frozen island keeps every picture as it is.
    void Update();
    void SetFrozen(bool frozen) { mFrozen = frozen; }
    // The frame: the island (or the map) drawn and presented; false when the renderer refused it.
    bool DrawFrame();

    TVec2 GetCamera() const { return mCamera; }
    // Kept inside the world.
    void MoveCamera(const TVec2& topLeft);
    void Scroll(float dx, float dy) { MoveCamera(TVec2(mCamera.x + dx, mCamera.y + dy)); }
    void ShowMap(bool on);
    bool IsMapShown() const { return mMapShown; }

    // The subjects: the parade's figures, then the places. Tab chooses the next and centres the
    // camera on it.
    void ChooseNext();
    // The keys of the chosen subject; a figure key on a place (and the other way) does nothing.
    // The next value of one of the chosen figure's FigureLook fields (&FigureLook::activity ...).
    void StepFigure(int FigureLook::*field);
    void NextLevel();
    void NextStock();
    // What is chosen and how it looks, for the window title.
    std::string Describe() const;

    // For the tour.
    const testing_support::WorldCast& Cast() const { return *mCast; }
    std::vector<ParadeFigure>& Parade() { return mParade; }
    std::vector<IslandPlace>& Places() { return mPlaces; }
    GVWorldManager& Manager() { return *mManager; }
    // Shows the figure's look (every key of FigureLook).
    void ApplyLook(ParadeFigure& figure);
    // Every parade figure back home (true) or out of the world's sight (false).
    void ShowParade(bool shown);

private:
    bool DrawMap();
    void ChooseSubject(size_t index, bool chosen);
    ParadeFigure* ChosenFigure();
    IslandPlace* ChosenPlace();

    std::unique_ptr<testing_support::WorldCast> mCast;
    GWorld mWorld;
    GVScene mScene;
    std::unique_ptr<GVWorldManager> mManager;
    std::vector<ParadeFigure> mParade;
    std::vector<IslandPlace> mPlaces;
    TVec2 mCamera;
    bool mFrozen = false;
    bool mMapShown = false;
    std::shared_ptr<TTexture> mMap;
    // The chosen subject: an index into the parade, then into the places.
    size_t mChosen = 0;
};

}  // namespace artview
