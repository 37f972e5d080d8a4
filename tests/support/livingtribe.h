// A living tribe away for a while, for the catch-up's benchmark and for the test that the
// catch-up's shortcuts leave the saved world as the general path leaves it.
//
// The tribe is the casual player's game (playthrough.h) played for some hours, so that the food
// bin, the water tank and the hospital stand, then raised to its size through the factories.
// While the player is away, the tribe is kept alive the way the game's design keeps it, with its
// needs as they are (hunger, thirst, illness, old age and death all run):
// - stores kept filled: the food bin and the water tank hold enough for any absence and are
//   filled again at every turn of the loading window;
// - breeders: the youngest healthy Puffs without favourite work breed by favourite, so that
//   children take the place of those who die (the design's promise for a long absence, which the
//   own-choice rules alone do not keep: a newborn inherits no favourite work);
// - doctors: the youngest healthy creatures without favourite work doctor by favourite.
// The keeper acts between two steps of the catch-up (a turn of the loading window's timer) and
// never inside one, so the catch-up itself runs as in the game. While away the world's sounds go
// to a scheme that keeps nothing, as the game's refuses them while the catch-up keeps it off.
//
// GoogleTest-free. One at a time; main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "support/playthrough.h"

namespace testing_support {

struct LivingTribeOptions {
    uint32_t seed = 1;
    // Ticks of casual play before the tribe is raised to its size.
    uint32_t playedTicks = 3 * 3600;
    // The tribe is raised to size creatures under a population limit of maxPopulation.
    int size = 70;
    int maxPopulation = 70;
    // Catch-up passes per turn of the loading window (the keeper acts between turns); 0 for the
    // world's own step count, as the loading window steps it.
    int turnPasses = 0;
    int breeders = 6;
    int doctors = 4;
};

// What an absence did.
struct AwayCounts {
    int64_t updates = 0;
    uint64_t completions = 0;
    int turns = 0;
    int births = 0;
    int deaths = 0;
    int populationBefore = 0;
    int populationAfter = 0;
};

class LivingTribe {
public:
    explicit LivingTribe(const LivingTribeOptions& options = LivingTribeOptions());
    ~LivingTribe();
    LivingTribe(const LivingTribe&) = delete;
    LivingTribe& operator=(const LivingTribe&) = delete;

    // The catch-up of ticks away, run to its end turn by turn with the keeper between turns.
    AwayCounts AwayFor(uint32_t ticks);
    // The world as GWorld::Save writes it, as text.
    std::string SavedWorld();

    GWorld& World() { return mGame->World(); }
    WorldDriver& Driver() { return mGame->Driver(); }

private:
    void Keep();

    LivingTribeOptions mOptions;
    std::unique_ptr<Playthrough> mGame;
};

}  // namespace testing_support
