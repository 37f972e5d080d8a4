// The start of play after a loaded world's objects are filled, in its least form: the well-known
// places bound again, the walk grid rebuilt over the loaded places, and the world running. The
// creatures' and monsters' resumption and the catch-up towards the target the load set come
// with the start's own rules.
#include "port/system/clock.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world.h"

bool GWorld::StartPlay() {
    BindLocations();
    if (mViewManager != nullptr) mViewManager->RebuildWalkability();
    mPlay.worldState = GWorldPlay::kRunning;
    mPlay.realTimeStamp = CalendarTime();
    return true;
}
