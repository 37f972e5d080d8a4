// The catch-up's shortcuts for work nobody sees leave the world as the general path leaves it:
// the same living tribe (the casual game raised to 50 under a limit of 70, kept as livingtribe.h
// says) away for the same time, once with the shortcuts and once without, saves the same text,
// byte for byte. DUMPSAVE=prefix writes both texts to prefix.fast and prefix.general.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "support/livingtribe.h"

namespace {

using testing_support::AwayCounts;
using testing_support::LivingTribe;
using testing_support::LivingTribeOptions;

struct Absence {
    std::string saved;
    AwayCounts counts;
    size_t sceneObjects = 0;
};

Absence Away(bool shortcuts, uint32_t ticks) {
    LivingTribeOptions options;
    options.playedTicks = 2 * 3600;
    // Room for births: views are made while away.
    options.size = 50;
    LivingTribe tribe(options);
    tribe.World().SetCatchUpShortcuts(shortcuts);
    Absence absence;
    absence.counts = tribe.AwayFor(ticks);
    absence.saved = tribe.SavedWorld();
    absence.sceneObjects = tribe.Driver().Scene().GetObjectCount();
    return absence;
}

TEST(CatchUpShortcutsTest, ALivingTribeAwaySavesTheSameWorldWithAndWithoutThem) {
    constexpr uint32_t kEightHours = 8 * 3600;
    const Absence fast = Away(true, kEightHours);
    const Absence general = Away(false, kEightHours);

    // A tribe that lived and was born while away: views were made.
    EXPECT_GE(fast.counts.populationAfter, 40);
    EXPECT_GT(fast.counts.births, 5);
    EXPECT_GT(fast.counts.updates, 1000);

    EXPECT_EQ(fast.counts.updates, general.counts.updates);
    EXPECT_EQ(fast.counts.completions, general.counts.completions);
    EXPECT_EQ(fast.sceneObjects, general.sceneObjects);
    ASSERT_EQ(fast.saved.size(), general.saved.size());
    EXPECT_TRUE(fast.saved == general.saved) << "the saved worlds differ";
    if (const char* dump = std::getenv("DUMPSAVE")) {
        std::ofstream(std::string(dump) + ".fast") << fast.saved;
        std::ofstream(std::string(dump) + ".general") << general.saved;
    }
}

}  // namespace
