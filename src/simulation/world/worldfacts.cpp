/*
 * Answers the message facts by checking an object's kind before casting it. Creature answers go
 * through CreatureByKind and location stocks through LocationByKind, and each helper returns null
 * for no object or another kind, so the accessor falls back to an empty text, 0, 0.0f or false.
 * The display name asks no kind: with a world it is the name from the world's description, and
 * without one it is the definition's name.
 */
#include "simulation/world/worldfacts.h"

#include "simulation/creature.h"
#include "simulation/location.h"
#include "simulation/world/world.h"

namespace {

GCreature* CreatureByKind(GObject* object) {
    // The kind is compared before the static_cast, so a location passed here comes back null
    // instead of being read as a creature.
    return object != nullptr && object->GetKind() == GObject::kCreature
               ? static_cast<GCreature*>(object)
               : nullptr;
}

GLocation* LocationByKind(GObject* object) {
    return object != nullptr && object->GetKind() == GObject::kLocation
               ? static_cast<GLocation*>(object)
               : nullptr;
}

}  // namespace

str GWorldFacts::GetNickName(GObject* creature) {
    const GCreature* c = CreatureByKind(creature);
    return c != nullptr ? c->GetNickName() : str();
}

int GWorldFacts::GetLevel(GObject* creature) {
    const GCreature* c = CreatureByKind(creature);
    return c != nullptr ? c->GetLevel() : 0;
}

int GWorldFacts::GetItem(GObject* creature) {
    const GCreature* c = CreatureByKind(creature);
    return c != nullptr ? c->GetItemType() : 0;
}

float GWorldFacts::GetAge(GObject* creature) {
    const GCreature* c = CreatureByKind(creature);
    return c != nullptr ? c->GetAge() : 0.0f;
}

bool GWorldFacts::IsIll(GObject* creature) {
    const GCreature* c = CreatureByKind(creature);
    return c != nullptr && c->IsIll();
}

int GWorldFacts::GetResourceQuantity(GObject* location, int type) {
    const GLocation* l = LocationByKind(location);
    return l != nullptr ? l->GetResourceQuantity(type) : 0;
}

int GWorldFacts::GetMaxQuantity(GObject* location, int type) {
    const GLocation* l = LocationByKind(location);
    return l != nullptr ? l->GetMaxQuantity(type) : 0;
}

str GWorldFacts::GetDisplayName(GObject* object) {
    if (mWorld != nullptr) return object != nullptr ? mWorld->DescribeObject(object).name : str();
    const GObjectData* data = object != nullptr ? object->GetData() : nullptr;
    return data != nullptr ? data->name : str();
}
