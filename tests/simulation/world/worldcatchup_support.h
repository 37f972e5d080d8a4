// What the start-of-play and catch-up tests share: a new game of the game's data on the world
// driver, and the catch-up stepped pass by pass with its promise checked: every pass moves the
// clock or completes a task.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "support/worlddriver.h"

namespace catchuptest {

// Steps the catch-up one pass at a time until it ends (at most maxPasses); answers the passes.
inline int RunCatchUp(GWorld& world, int maxPasses = 1000000) {
    int passes = 0;
    for (; passes < maxPasses; ++passes) {
        const uint32_t before = world.GetPlay().currentTime;
        const uint64_t completed = world.GetSchedule().GetCompletedCount();
        if (world.CatchUpStep(1)) return passes + 1;
        if (world.GetPlay().currentTime == before) {
            EXPECT_GT(world.GetSchedule().GetCompletedCount(), completed)
                << "a pass at " << before << " neither moved the clock nor completed a task";
        }
    }
    ADD_FAILURE() << "the catch-up did not end in " << maxPasses << " passes";
    return passes;
}

}  // namespace catchuptest
