// Hyenas living by their own rules on a new game of the game's own data, on the world driver:
// nobody gives them tasks but the world, every task keeps naming objects of the world, and two
// runs of the same game go the same way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"
#include "support/worlddriver.h"

namespace {

using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;

class KindCount : public GStarterListener {
public:
    void OnStarterCalled(const GStarterCall& call) override {
        if (call.started && call.subject != nullptr && call.subject->GetKind() == GObject::kMonster)
            ++started[call.kind];
    }
    int started[kTaskKindCount] = {};
};

// The hyenas' task kinds and whole positions after each tick.
std::vector<std::string> RunHyenas(int ticks, KindCount& count) {
    WorldDriverOptions options;
    options.allTutorialFlags = true;
    WorldDriver driver(options);
    GWorld& world = driver.World();
    world.SetStarterListener(&count);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(world.CreateMonster("BasicHyena", -1, -1));
    std::vector<std::string> trace;
    for (int tick = 0; tick < ticks; ++tick) {
        if (!driver.Tick()) {
            ADD_FAILURE() << driver.Problem();
            break;
        }
        std::string line;
        for (const auto& hyena : world.GetMonsters()) {
            line += std::to_string(worldpass::TaskKindOf(hyena.get()));
            if (const GVWorldObject* view = hyena->GetView())
                line += "@" + std::to_string(static_cast<int>(view->GetX())) + "," +
                        std::to_string(static_cast<int>(view->GetY()));
            line += " ";
        }
        trace.push_back(line);
    }
    world.SetStarterListener(nullptr);
    return trace;
}

TEST(WorldHyenasTest, HyenasPlanTheirOwnDaysTheSameWayTwice) {
    constexpr int kTicks = 400;
    KindCount first;
    const std::vector<std::string> once = RunHyenas(kTicks, first);
    KindCount second;
    const std::vector<std::string> again = RunHyenas(kTicks, second);
    ASSERT_EQ(once.size(), static_cast<size_t>(kTicks));
    EXPECT_EQ(once, again);
    // They idle, and they go after what their draws aim at.
    EXPECT_GT(first.started[kTaskFlakeOut], 0);
    EXPECT_GT(first.started[kTaskGoToTarget], 0);
}

}  // namespace
