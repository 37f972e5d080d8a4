// A loaded creature's values brought into the range that play gives a living creature. A save
// whose creatures say they have no health left, or a death age the logic never draws, would end
// the tribe in the first ticks after the load, and the save after it would carry the dead world
// over the player's: such values are no play, only damage. A creature on its way to the graveyard
// is dying in play and is left as it is.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "simulation/taskkind.h"
#include "simulation/world/world.h"
#include "simulation/world/worldpass.h"

namespace {

constexpr int kLoadedNeedMax = 100;

}  // namespace

bool GWorld::BringCreatureIntoRange(GCreature* creature) {
    if (worldpass::TaskKindOf(creature) == kTaskGoToGraveyard) return false;
    bool changed = false;
    auto put = [&changed](auto& field, auto value) {
        if (field != value) {
            field = value;
            changed = true;
        }
    };

    int hunger = creature->GetHunger();
    put(hunger, std::clamp(hunger, 0, kLoadedNeedMax));
    creature->SetHunger(hunger);
    int thirst = creature->GetThirst();
    put(thirst, std::clamp(thirst, 0, kLoadedNeedMax));
    creature->SetThirst(thirst);

    // A death age outside every range the logic draws from (when it draws from real ones); an
    // age that is no number of years. An age past the death age is play (the old lose health
    // until they die, and nobody dies once the ark is full).
    const GlobalData& g = mGlobalData;
    const int lowest = std::min(g.deathAgeMin, g.deathAgeMinHosp);
    const int highest = std::max({g.deathAgeMax, g.deathAgeMaxHosp, g.deathAgeMin, g.deathAgeMinHosp});
    if (lowest >= 1) {
        int deathAge = creature->GetDeathAge();
        put(deathAge, std::clamp(deathAge, lowest, highest));
        creature->SetDeathAge(deathAge);
    }
    float age = creature->GetAge();
    if (!std::isfinite(age) || age < 0.0f) put(age, 0.0f);
    creature->SetAge(age);

    GCreatureData* data = creature->GetCreatureData();
    if (data == nullptr) return changed;
    if (data->startHealth < 1) {
        const GCreatureData* definition = mNames.FindCreatureDefinition(creature->GetFullName());
        const int16_t start = definition != nullptr && definition->startHealth > 0
                                  ? definition->startHealth
                                  : int16_t{1};
        put(data->startHealth, start);
    }
    for (int16_t* lost : {&data->lostHealthT, &data->lostHealthH})
        put(*lost, std::max<int16_t>(*lost, 0));
    // The disease's losses come off the health too, so a living creature has lost less than all
    // of it; a loss outside that is no loss at all.
    if (data->lostHealthD < 0 || data->lostHealthD >= data->startHealth)
        put(data->lostHealthD, int16_t{0});
    // No health left outside the graveyard walk: the creature would die in the first tick after
    // the load. It gets the most its losses leave (as when it was made, less the disease's), and
    // an old one loses it again as play takes it.
    const int16_t most = static_cast<int16_t>(data->startHealth - data->lostHealthD);
    if (data->currentHealth < 1 || data->currentHealth > most) put(data->currentHealth, most);
    return changed;
}
