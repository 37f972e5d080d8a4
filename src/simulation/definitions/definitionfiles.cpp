/*
 * Loads the creature, location and monster definitions from XML files named in a fixed table, then
 * computes evolution times once the whole table has been read. Each file is parsed into a local
 * document, and its document element is handed to LoadDefinition. LoadDefinition picks the typed
 * loader by element name and checks that an optional base block is of the same kind. When a file
 * yields no block, DefinitionRefusal re-reads the same element to name the first required part
 * that is missing, so the log can say why. The Store overloads pass a typed block to the registry
 * and report its address only when the registry accepts it.
 */
#include "simulation/definitions/definitionfiles.h"

#include <iterator>
#include <memory>

#include "foundation/log.h"
#include "foundation/xml/xmlnode.h"
#include "simulation/data/savedvalues.h"
#include "simulation/definitions/documentelement.h"
#include "simulation/nameregistry.h"
#include "simulation/params/globaldata.h"

// Base names only, in load order: LoadDefinitionFiles adds the folder in front and ".xml" after
// each one.
const char* const kDefinitionFiles[] = {
    "puff_basic",
    "puff_skilled",
    "puff_expert",
    "puff_guru",
    "lion_basic",
    "lion_skilled",
    "lion_expert",
    "lion_guru",
    "giraffe_basic",
    "giraffe_skilled",
    "giraffe_expert",
    "giraffe_guru",
    "zebra_basic",
    "zebra_skilled",
    "zebra_expert",
    "zebra_guru",
    "elephant_basic",
    "elephant_skilled",
    "elephant_expert",
    "elephant_guru",
    "gorilla_basic",
    "gorilla_skilled",
    "gorilla_expert",
    "gorilla_guru",
    "hyena",
    "konutbush",
    "pre_konutbush2",
    "konutbush2",
    "konutbush3",
    "konutbush4",
    "konutbush_small",
    "pre_flower",
    "flower1",
    "flower2",
    "roots",
    "foodbin",
    "foodbin_broken",
    "well_1",
    "well_2",
    "well_3",
    "pool",
    "watertank",
    "watertank_broken",
    "hospital",
    "hospital_broken",
    "waterfall",
    "devpool",
    "metalpile",
    "rockoblingspile",
    "rockwedgespile",
    "stickspile",
    "saltwater",
    "snow",
    "hyena_pit",
    "fertilizer",
    "idol_elephant_1",
    "idol_elephant_2",
    "idol_elephant_3",
    "idol_elephant_4",
    "idol_giraffe_1",
    "idol_giraffe_2",
    "idol_giraffe_3",
    "idol_giraffe_4",
    "idol_lion_1",
    "idol_lion_2",
    "idol_lion_3",
    "idol_lion_4",
    "idol_monkey_1",
    "idol_monkey_2",
    "idol_monkey_3",
    "idol_monkey_4",
    "idol_zebra_1",
    "idol_zebra_2",
    "idol_zebra_3",
    "idol_zebra_4",
    "ark",
    "ark_part_1",
    "ark_part_2",
    "ark_part_3",
    "ark_part_4",
    "ark_part_place_1",
    "ark_part_place_2",
    "ark_part_place_3",
    "ark_part_place_4",
    "ark_pre_part_1",
    "ark_pre_part_2",
    "ark_pre_part_3",
    "ark_pre_part_4",
    "dummy",
    "pre_hospital",
    "pre_foodbin",
    "pre_watertank",
    "beach",
    "channel",
    "totem",
    "treasure_map_part",
    "bonus_hidden_konuts",
    "bonus_special_hammer",
    "bonus_special_shovel",
    "bonus_special_tomahawk",
    "bonus_water_cactus",
    "tree",
};
// Taken from the array itself, so adding or removing a name keeps the count in step.
const size_t kDefinitionFileCount = std::size(kDefinitionFiles);

namespace {

// Why a definition element gave nothing, as the loaders decide it: the first required part that
// is missing, in the order they read them.
str DefinitionRefusal(const TXmlNode* element, bool overBase) {
    // A null element stands for every failure before the element check, whether the file could not
    // be read or parsed or had no document element.
    if (element == nullptr) return "the file is missing, damaged or holds no element";
    const str kind = element->GetName();
    const bool creature = kind == str("Creature");
    const bool location = kind == str("Location");
    if (!creature && !location && kind != str("Monster"))
        return str::Format("its element <%s> is none of Creature, Location and Monster",
                           kind.c_str());
    if (!IsGiven(element, "Name")) return "it has no Name";
    const TXmlNode* animator = element->FindChild("Animator");
    // Only a Location loaded over a base skips the Animator check; every other case needs an
    // Animator child with a Name.
    if ((!overBase || !location) && (animator == nullptr || !IsGiven(animator, "Name")))
        return animator == nullptr ? "it has no Animator element" : "its Animator has no Name";
    // Locations are never asked for Health, while creatures and monsters need Health with
    // StartHealth.
    if (!location) {
        const TXmlNode* health = element->FindChild("Health");
        if (health == nullptr || !IsGiven(health, "StartHealth"))
            return health == nullptr ? "it has no Health element" : "its Health has no StartHealth";
    }
    // Evolution and AI are demanded of creatures alone; a Creature with Name, Animator Name and
    // Health StartHealth but no Evolution gets "it has no Evolution element".
    if (creature && element->FindChild("Evolution") == nullptr)
        return "it has no Evolution element";
    if (creature && element->FindChild("AI") == nullptr) return "it has no AI element";
    // Every part it checks is present, so the refusal must have come from a step it cannot see
    // from the element alone.
    return "a definition of its name is loaded already, or its base is of another kind";
}

}  // namespace

GLoadedDefinition GNameRegistry::LoadDefinitionFile(const str& fileName, const GObjectData* base) {
    TXmlNode document;
    document.LoadFile(fileName);
    TXmlNode* element = DocumentElement(document);
    // Without a base, every kind is loaded bare; with one, a base of the wrong kind yields an
    // empty result.
    GLoadedDefinition loaded = LoadDefinition(element, base);
    // A definition left out changes the island in silence (a creature without its form makes no
    // creatures): the log names the file and what it lacks.
    if (loaded.Block() == nullptr)
        LogPrintf("Definition file %s gives no definition: %s", fileName.c_str(),
                  DefinitionRefusal(element, base != nullptr).c_str());
    return loaded;
}

// A null base casts to a null typed pointer and the loader runs without a base; a non-null base
// that fails the cast is refused. An element name other than the three yields an empty result.
GLoadedDefinition GNameRegistry::LoadDefinition(TXmlNode* element, const GObjectData* base) {
    if (element == nullptr) return GLoadedDefinition();
    const str name = element->GetName();
    // A base of another kind is not a base for this element: nothing is made.
    if (name == str("Creature")) {
        const auto* typed = dynamic_cast<const GCreatureData*>(base);
        if (base != nullptr && typed == nullptr) return GLoadedDefinition();
        return LoadCreatureDefinition(element, typed);
    }
    if (name == str("Location")) {
        const auto* typed = dynamic_cast<const GLocationData*>(base);
        if (base != nullptr && typed == nullptr) return GLoadedDefinition();
        return LoadLocationDefinition(element, typed);
    }
    if (name == str("Monster")) {
        const auto* typed = dynamic_cast<const GMonsterData*>(base);
        if (base != nullptr && typed == nullptr) return GLoadedDefinition();
        return LoadMonsterDefinition(element, typed);
    }
    return GLoadedDefinition();
}

// The folder is joined as plain text, so it needs its own trailing separator, for example "defs/"
// + "lion_basic" + ".xml". Files that fail are logged and skipped, and the loop goes on.
void GNameRegistry::LoadDefinitionFiles(const str& folder) {
    for (const char* name : kDefinitionFiles) {
        LoadDefinitionFile(folder + str(name) + str(".xml"));
    }
    // Runs once, after every file in the table has been tried, whether or not any of them loaded.
    ComputeEvolutionTimes();
}

// When the parameters are unset, it logs the calling loader's name and still returns null, so
// callers must check the result.
GlobalData* GNameRegistry::ParamsFor(const char* loader) const {
    if (mGameParams == nullptr) {
        LogPrintf("GNameRegistry::%s: the game parameters are not set", loader);
    }
    return mGameParams;
}

// The address is taken before the move, since block is empty afterwards. A null result from
// AddCreatureDefinition counts as accepted and returns that address; any other result returns
// null.
const GObjectData* GNameRegistry::Store(std::unique_ptr<GCreatureData> block) {
    const GObjectData* kept = block.get();
    return AddCreatureDefinition(std::move(block)) == nullptr ? kept : nullptr;
}

const GObjectData* GNameRegistry::Store(std::unique_ptr<GLocationData> block) {
    const GObjectData* kept = block.get();
    return AddLocationDefinition(std::move(block)) == nullptr ? kept : nullptr;
}

const GObjectData* GNameRegistry::Store(std::unique_ptr<GMonsterData> block) {
    const GObjectData* kept = block.get();
    return AddMonsterDefinition(std::move(block)) == nullptr ? kept : nullptr;
}
