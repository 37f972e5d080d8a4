// The world's Lua globals: the treasure-map screen reads the map parts found so far and where the
// treasure lies, marks the map as seen and asks whether the game has ended; a click in the ark's
// borders makes a creature of the tribe speak. The world binds them into the script that is lent
// to it (SetScript): the handler of clicks at once, all six again when the logic loads. Lending
// another script, or none, and the world's end undo the bindings, so a copy of a global a script
// kept raises a Lua error instead of reaching the world.
#include <algorithm>
#include <memory>

#include "script/lua/lua.h"
#include "script/luabinding.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"
#include "simulation/world/worldsounds.h"

namespace {

// The seen-progress slot of the treasure map, and its value once the map has been looked at.
constexpr int kSeenTreasureMap = 19;
constexpr int kSeenValue = 2;

}  // namespace

void GWorld::SetScript(TScript* script) {
    mLuaBindings.reset();
    mScript = script;
    if (script == nullptr) return;
    mLuaBindings = std::make_unique<TLuaBindings>(script);
    mLuaBindings->Bind("OnMouseClickedInBordersOfArkArea", this,
                       &GWorld::OnMouseClickedInBordersOfArkArea);
}

void GWorld::RegisterLuaGlobals() {
    // The old bindings go first: undoing them clears their globals, whatever they hold.
    mLuaBindings.reset();
    if (mScript == nullptr) return;
    mLuaBindings = std::make_unique<TLuaBindings>(mScript);
    TLuaBindings& bindings = *mLuaBindings;
    bindings.Bind("GetTreasureMapMaxParts", this, &GWorld::GetTreasureMapMaxParts);
    bindings.BindStack("GetTreasureMapPartPos", this, &GWorld::GetTreasureMapPartPos);
    bindings.BindStack("GetTreasureMapOpenParts", this, &GWorld::GetTreasureMapOpenParts);
    bindings.Bind("TreasureMapPartHaveBeenSeen", this, &GWorld::TreasureMapPartHaveBeenSeen);
    bindings.Bind("WhenGameEnded", this, &GWorld::WhenGameEnded);
    bindings.Bind("OnMouseClickedInBordersOfArkArea", this,
                  &GWorld::OnMouseClickedInBordersOfArkArea);
}

int16_t GWorld::GetTreasureMapMaxParts() {
    return GWorldPlay::kTreasureMapParts;
}

int GWorld::GetTreasureMapPartPos(lua_State* L) {
    const GLocation* treasure = mPlaces[kTreasure];
    const GVWorldObject* view = treasure != nullptr ? treasure->GetView() : nullptr;
    lua_pushnumber(L, view != nullptr ? view->GetX() : 0.0);
    lua_pushnumber(L, view != nullptr ? view->GetY() : 0.0);
    return 2;
}

int GWorld::GetTreasureMapOpenParts(lua_State* L) {
    // A saved world may hold any count and any part numbers: a count beyond the order list reads
    // the list alone, and a number outside 0 to 7 opens no part.
    const int found = std::clamp<int>(mPlay.treasureMapParts, 0, GWorldPlay::kTreasureMapParts);
    const int16_t* order = mPlay.treasureMapPartsOrder;
    for (int part = 0; part < GWorldPlay::kTreasureMapParts; ++part) {
        const bool open = std::find(order, order + found, part) != order + found;
        lua_pushnumber(L, open ? 1.0 : 0.0);
    }
    return GWorldPlay::kTreasureMapParts;
}

void GWorld::TreasureMapPartHaveBeenSeen() {
    mGlobalData.SetSeenProgressEvent(kSeenTreasureMap, kSeenValue);
    mGlobalData.stillShowTreasureMapButtonBlinking = false;
}

bool GWorld::WhenGameEnded() {
    return mGameEnded;
}

void GWorld::OnMouseClickedInBordersOfArkArea() {
    if (mCreatures.empty()) return;
    const size_t count = mCreatures.size();
    const auto index = std::min(static_cast<size_t>(mRandom.NextDouble() * count), count - 1);
    GCreature* creature = mCreatures[index].get();
    WorldSounds().PlayEvent(creature, 0.0f, 0.0f, kSoundClicked, worldpass::VoiceOf(creature));
}
