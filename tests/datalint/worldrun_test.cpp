// The world run over the shipped data: a new game binds every well-known place and fills the
// four ark pairs, and a tribe that has finished the tutorial lives 50,000 ticks on the world
// driver without an update that never returns, within the population limit, with hunger and
// thirst within 0 to 100, and without a creature that keeps an item for ever (what is fetched is
// used). Under a sanitizer the run is the first 5,000 ticks, so that the test stays short. A
// failed check names the creature, the tick and the check.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "simulation/world/world.h"
#include "support/worlddriver.h"

namespace {

using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kTicks = 5000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kTicks = 5000;
#else
constexpr int kTicks = 50000;
#endif
#else
constexpr int kTicks = 50000;
#endif

// Ten in-game years of the shipped data (600 ticks a year): longer than any fetch and use.
constexpr int kLongestHold = 6000;

TEST(WorldRunTest, ANewGameBindsEveryPlaceAndFillsTheArkPairs) {
    WorldDriver driver;
    GWorld& world = driver.World();
    EXPECT_EQ(world.GetLocations().size(), 45u);
    EXPECT_EQ(world.GetCreatures().size(), 4u);
    EXPECT_EQ(world.GetMonsters().size(), 0u);
    for (int role = 0; role < GWorld::kRoleCount; ++role) {
        // The treasure and the hidden bonus come with the search and the bonus cycle.
        if (role == GWorld::kTreasure || role == GWorld::kBonus) continue;
        EXPECT_NE(world.GetPlace(static_cast<GWorld::Role>(role)), nullptr) << "role " << role;
    }
    for (int pair = 0; pair < GWorld::kPairCount; ++pair) {
        EXPECT_NE(world.GetArkMaterials(pair), nullptr) << "pair " << pair;
        EXPECT_NE(world.GetArkPartPlace(pair), nullptr) << "pair " << pair;
    }
}

// What one creature has held since when.
struct Holding {
    int item = 0;
    int since = 0;
};

// The checks of one tick; empty when all hold.
std::string CheckTribe(GWorld& world, int tick, std::map<const GCreature*, Holding>& holdings) {
    std::ostringstream problems;
    const int limit = world.GetGlobalData().maxPopulation;
    if (static_cast<int>(world.GetCreatures().size()) > limit)
        problems << "tick " << tick << ": " << world.GetCreatures().size()
                 << " creatures, above the population limit " << limit << "\n";
    std::map<const GCreature*, Holding> now;
    for (const std::unique_ptr<GCreature>& creature : world.GetCreatures()) {
        const std::string name = creature->GetNickName().c_str();
        const auto report = [&](const std::string& check) {
            problems << "tick " << tick << ": " << name << ": " << check << "\n";
        };
        if (creature->GetHunger() < 0 || creature->GetHunger() > 100)
            report("hunger " + std::to_string(creature->GetHunger()));
        if (creature->GetThirst() < 0 || creature->GetThirst() > 100)
            report("thirst " + std::to_string(creature->GetThirst()));
        Holding holding{creature->GetItemType(), tick};
        const auto before = holdings.find(creature.get());
        if (before != holdings.end() && before->second.item == holding.item)
            holding.since = before->second.since;
        if (holding.item != 0 && tick - holding.since > kLongestHold)
            report("holds item " + std::to_string(holding.item) + " since tick " +
                   std::to_string(holding.since));
        now[creature.get()] = holding;
    }
    holdings = std::move(now);
    return problems.str();
}

TEST(WorldRunTest, AFinishedTutorialsTribeLivesOnWithinItsLimits) {
    WorldDriverOptions options;
    options.allTutorialFlags = true;
    WorldDriver driver(options);
    GWorld& world = driver.World();
    std::map<const GCreature*, Holding> holdings;
    for (int tick = 1; tick <= kTicks; ++tick) {
        ASSERT_TRUE(driver.Tick()) << "tick " << tick << ": " << driver.Problem();
        const std::string problems = CheckTribe(world, tick, holdings);
        ASSERT_TRUE(problems.empty()) << problems;
    }
}

}  // namespace
