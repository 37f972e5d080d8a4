// What the steps that play on the island share: the play screen, the world's creatures and places
// as the scenario looks them up, and whether the camera has come to rest. Read on the game's own
// thread (the scenario's steps run there).
#pragma once

class GCreature;
class GGameAreaWindow;
class GLocation;

namespace e2e {

// The play screen shown now; null when none is.
GGameAreaWindow* Area();
// Whether the creature is still one of the world's, with a view.
bool Alive(const GCreature* creature);
// The place of the full name that has a view; null when none has.
const GLocation* FindPlace(const char* name);
// The camera has come to rest: no scroll under way, and where it was at the last call.
bool CameraAtRest();

}  // namespace e2e
