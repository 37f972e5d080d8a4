/*
 * Looks up the play screen, the world's creatures and places through the game's singletons, and
 * tells whether the camera has settled by comparing its rectangle with the one seen at the
 * previous call.
 */
#include "island.h"

#include "screens/gamearea.h"
#include "simulation/creature.h"
#include "simulation/location.h"
#include "simulation/world/world.h"

namespace e2e {

GGameAreaWindow* Area() {
    return GGameAreaWindow::Current();
}

bool Alive(const GCreature* creature) {
    for (const auto& member : GWorld::Instance().GetCreatures())
        if (member.get() == creature) return creature->GetView() != nullptr;
    return false;
}

const GLocation* FindPlace(const char* name) {
    for (const auto& place : GWorld::Instance().GetLocations())
        if (place->GetFullName() == str(name) && place->GetView() != nullptr) return place.get();
    return nullptr;
}

bool CameraAtRest() {
    // Shared by every caller: a rest needs two calls in a row at the same top left, so the first
    // call after the camera moves returns false.
    static GVRect last;
    if (Area() == nullptr) return false;
    const GVViewPort& camera = Area()->GetScene().GetViewPort();
    const GVRect now = camera.GetRect();
    const bool still = now.left == last.left && now.top == last.top;
    last = now;
    return still && camera.GetStepsLeft() == 0;
}

}  // namespace e2e
