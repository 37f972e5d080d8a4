// GameParams::Load: reads the game's tuning file ("xml/logic/main.xml") and the nickname pool
// ("xml/logic/names.xml") into the world's GlobalData (globaldata.h). The world's logic loading
// calls it at start and for every new game, then hands GlobalData to the names registry.
//
// Every step has its own presence rule, and they differ: some keys change a value only when
// given; in other elements an absent key reads 0; a few elements reset their values to the
// defaults when they are missing. Integers are read as saved integers (atoi rules, clamped to the
// 32-bit range), 16-bit fields keep the low 16 bits, floats are read as the string's ToFloat.
// Main thread only.
#pragma once

#include <vector>

#include "foundation/str.h"
#include "simulation/params/gametuning.h"

class GNameRegistry;
class GlobalData;
class TXmlNode;

namespace GameParams {

// The most mini-game points all ranges together may add; further points are dropped (logged).
constexpr int kMaxMiniGamePoints = 65536;

// Nothing is read without root or namesList. names turns task names into task kinds.
void Load(GlobalData& data, TXmlNode* root, TXmlNode* namesList, const GNameRegistry& names);

// Load for a reader of the same two documents again and again (the world's new game): what a
// reading gave is kept, and given again without reading while the documents, the registry and
// the data's tuning values are all those that reading had and left. Any other call reads.
class KeptLoad {
public:
    // As Load. sameFiles: the caller's documents are those of the last call, unchanged since
    // (TKeptXmlDocument::LastReadWasKept of both).
    void Load(GlobalData& data, TXmlNode* root, TXmlNode* namesList, const GNameRegistry& names,
              bool sameFiles);
    // Whether the last Load gave what was kept.
    bool LastLoadWasKept() const { return mLastKept; }
    // The next Load reads.
    void Forget();

private:
    bool mHeld = false;
    bool mLastKept = false;
    const TXmlNode* mRoot = nullptr;
    const TXmlNode* mNamesList = nullptr;
    const GNameRegistry* mRegistry = nullptr;
    // The tuning values and the nickname pool (in the file's order) the reading left.
    GameTuning mTuning;
    std::vector<str> mNames;
    // The reading dropped mini-game points (its log line comes again).
    bool mCapped = false;
};

}  // namespace GameParams
