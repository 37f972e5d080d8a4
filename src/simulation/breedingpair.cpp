/*
 * Puts the views of two creatures into the breeding pair's states and places the partner's view on
 * the subject's place.
 */
#include "simulation/breedingpair.h"

#include "simulation/object.h"
#include "simulation/views/worldcreature.h"
#include "simulation/world/worldkeys.h"

namespace {

// A null object, an object without a view, or a view that is not a creature view all give null.
GVWorldCreature* CreatureView(const GObject* object) {
    GVWorldObject* view = object != nullptr ? object->GetView() : nullptr;
    return view != nullptr && view->IsKindOf(GVViewClass::kCreature)
               ? static_cast<GVWorldCreature*>(view)
               : nullptr;
}

}  // namespace

void ShowBreedingPair(GObject* subject, GObject* partner) {
    const GWorldKeys& keys = WorldKeys();
    GVWorldCreature* near = CreatureView(subject);
    GVWorldCreature* far = CreatureView(partner);
    if (near != nullptr) near->SetState(keys.breed);
    if (far == nullptr) return;
    // Without the near one's place the far half would stand alone: the partner hides.
    if (near == nullptr) {
        far->SetState(keys.hidden);
        return;
    }
    far->SetState(keys.breedM);
    far->SetPosition(near->GetX(), near->GetY());
}
