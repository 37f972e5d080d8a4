// An object turned into another definition (GWorld::Transform): a place by the finished-place
// rules (worldfinished.cpp), a creature here. A creature that evolves from a "Puff" counts
// toward its kind's evolution total and loses a look its new kind does not have; one that goes
// back to "Puff" counts as a devolution; a higher elephant or zebra raises its world event. The
// creature then takes the definition, its view is made again where it stood, and a preferred
// task its new form cannot do is dropped. The first evolved creature is shown to the player.
#include "foundation/saturate.h"
#include "simulation/data/saturate.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldcreature.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldsounds.h"

namespace {

constexpr int kSoundEvolved = 51;
constexpr int kSoundDevolved = 52;
constexpr int kEventZebraLevel2 = 17;
constexpr int kEventElephantLevel2 = 22;
constexpr int kTutorialLion = 23;
constexpr int kTutorialEvolved = 20;
// The looks the world gives creatures (GCreature::SetMode): the plain one, and two that not
// every form has.
constexpr int16_t kModePlain = 0;
constexpr int16_t kModeTwo = 2;
constexpr int16_t kModeFour = 4;

void Raise(int16_t& counter) {
    counter = SaturateToShort(static_cast<int64_t>(counter) + 1);
}

}  // namespace

void GWorld::Transform(GObject* object, const str& fullName) {
    if (auto* place = dynamic_cast<GLocation*>(object)) {
        TransformPlace(place, fullName);
        return;
    }
    auto* creature = dynamic_cast<GCreature*>(object);
    const GCreatureData* definition = mNames.FindCreatureDefinition(fullName);
    if (creature != nullptr && definition != nullptr) TransformCreature(creature, *definition);
}

void GWorld::TransformCreature(GCreature* creature, const GCreatureData& definition) {
    const GCreatureData* data = creature->GetCreatureData();
    const str oldName = data != nullptr ? data->name : str();
    // The definition is the registry's prototype: it outlives the creature's change of block.
    const str newName = definition.name;
    const str newFullName = definition.fullName;
    GlobalData& global = mGlobalData;
    auto& sounds = WorldSounds();
    if (oldName == "Puff") {
        sounds.PlayEvent(creature, 0.0f, 0.0f, kSoundEvolved, 0);
        const struct {
            const char* name;
            int16_t* counter;
            int16_t lostMode;
        } kEvolutions[] = {
            {"Giraffe", &global.giraffesNum, kModeFour},
            {"Elephant", &global.elephantsNum, kModeFour},
            {"Zebra", &global.zebrasNum, kModeFour},
            {"Lion", &global.lionsNum, kModeTwo},
            {"Gorilla", &global.gorillasNum, kModeTwo},
        };
        for (const auto& evolution : kEvolutions) {
            if (newName != str(evolution.name)) continue;
            Raise(*evolution.counter);
            if (creature->GetMode() == evolution.lostMode) creature->SetMode(kModePlain);
        }
        if (newName == "Lion") mListener->QueueTutorialEvent(kTutorialLion);
    } else if (newName == "Puff") {
        if (creature->GetMode() == kModeTwo) creature->SetMode(kModePlain);
        sounds.PlayEvent(creature, 0.0f, 0.0f, kSoundDevolved, 0);
        Raise(global.devolutionsNum);
    } else {
        sounds.PlayEvent(creature, 0.0f, 0.0f, kSoundEvolved, 0);
        if (newName == "Elephant" && definition.level >= 2)
            FireWorldEvent(kEventElephantLevel2);
        if (newName == "Zebra" && definition.level >= 2) FireWorldEvent(kEventZebraLevel2);
    }

    const GVWorldObject* view = creature->GetView();
    const int16_t x = view != nullptr ? SaturateToShort(TruncateToInt(view->GetX())) : -1;
    const int16_t y = view != nullptr ? SaturateToShort(TruncateToInt(view->GetY())) : -1;
    creature->ChangeData(definition);
    if (view != nullptr && MakeCreatureView(creature, x, y)) {
        // The new view shows the look the creature kept.
        creature->SetMode(creature->GetMode());
    }
    if (newFullName == "BasicPuff" || !creature->HasTaskData(creature->GetOverrideTask())) {
        creature->SetMode(kModePlain);
        creature->SetOverrideTarget(nullptr);
        creature->SetOverrideTask(kTaskNone);
        creature->SetPlace(GCreature::kBuildPlace, nullptr);
    }
    if (!global.IsTutorialEventSet(kTutorialEvolved) && newName != "Puff") {
        SelectObject(creature);
        mListener->QueueTutorialEvent(kTutorialEvolved);
    }
    if (mSelected == creature) ShowPlaceState(creature, WorldKeys().markNormal);
}
