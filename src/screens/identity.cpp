/*
 * Writes the game's identity settings: fixed names and a key first, then one numbered setting for
 * each game mode and each medal.
 */
#include "screens/identity.h"

#include "foundation/str.h"
#include "platform/platform.h"

void StoreIdentitySettings() {
    TPlatform::SetConfig("publisher", "Quorrin");
    TPlatform::SetConfig("gamename", "Umbrava");
    TPlatform::SetConfig("encryptionkey", "rnwkqjtzDMFX");
    TPlatform::SetConfig("bvgamehandle", "Umbrava");
    // Numbering starts at 1, so the first mode is stored under bvgamemodename1.
    for (size_t i = 0; i < kGameModeNames.size(); ++i)
        TPlatform::SetConfig(str::Format("%s%d", "bvgamemodename", static_cast<int>(i + 1)),
                             kGameModeNames[i]);
    for (size_t i = 0; i < kGameMedalNames.size(); ++i)
        TPlatform::SetConfig(str::Format("%s%d", "bvgamemedalname", static_cast<int>(i + 1)),
                             kGameMedalNames[i]);
}
