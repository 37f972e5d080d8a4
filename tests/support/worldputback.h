// The process's one world (GWorld::Instance) put back as a new process has it, for fixtures whose
// test started a game on it or stored definitions in it: no objects, no views, no definitions, the
// play fields, the run-time data and the generators as the world was made, and no cached place
// layouts. A new game a test started leaves the island on the world (the program's way out to the
// menu, or the process's end, would deal with it); the next test's island would otherwise be made
// beside it, from its definitions or from its layouts.
// Main thread only, with no play screen left that lends the world its views.
#pragma once

#include "foundation/random.h"
#include "simulation/walk/layoutcache.h"
#include "simulation/world/world.h"

namespace testing_support {

inline void PutBackTheWorld() {
    GWorld& world = GWorld::Instance();
    world.SetViews(nullptr, nullptr);
    world.Clear();
    // A definition a test stored (or the game's, loaded once) would otherwise hold its full
    // name against the next load: the first stored stays.
    world.GetNames().ClearDefinitions();
    world.GetPlay() = GWorldPlay{};
    world.GetGlobalData().ResetRunTime();
    world.GetRandom() = TRandom();
    world.GetGlobalData().GetRandom() = TRandom();
    GVLayoutCache::Clear();
}

}  // namespace testing_support
