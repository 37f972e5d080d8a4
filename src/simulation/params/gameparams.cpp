/*
 * Reads the game's tuning and interface parameters from XML nodes into GlobalData. Each tuning
 * section has its own reader: some overwrite every field, some keep old values for absent keys
 * through ReadIfGiven, several lists are cleared first, and points of interest merge by name.
 * ReadTuning runs the sections, FinishLoad resets run time and reads the interface values, and
 * GameParams::Load does names, tuning and finish in that order. KeptLoad skips the tuning read
 * when the same nodes, registry and prior tuning come back, restoring only the names and redoing
 * FinishLoad.
 */
#include "simulation/params/gameparams.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "foundation/log.h"
#include "foundation/xml/xmlnode.h"
#include "simulation/params/globaldata.h"
#include "simulation/nameregistry.h"
#include "simulation/data/savedvalues.h"

namespace {

int ReadInt(const TXmlNode* node, const char* name) {
    return ReadIntAttribute(node, name);
}

int16_t ReadShort(const TXmlNode* node, const char* name) {
    return ReadShortAttribute(node, name);
}

float ReadFloat(const TXmlNode* node, const char* name) {
    return node->GetAttribute(name).ToFloat();
}

// "When present": an absent or empty key leaves the field as it was.
void ReadIfGiven(const TXmlNode* node, const char* name, int& field) {
    field = ReadIntOr(node, name, field);
}

void ReadIfGiven(const TXmlNode* node, const char* name, int16_t& field) {
    field = ReadShortOr(node, name, field);
}

void ReadIfGiven(const TXmlNode* node, const char* name, float& field) {
    field = ReadTextFloatOr(node, name, field);
}

// Replaces the names list with each child's Value attribute, in document order.
void ReadNames(GlobalData& data, TXmlNode* namesList) {
    std::vector<str> names;
    for (TXmlNode* child : namesList->GetChildren())
        names.push_back(child->GetAttribute("Value"));
    data.SetNames(std::move(names));
}

// Every field here but AutosavePeriod is overwritten on each load; speedMults holds slow, normal
// and fast, the middle one fixed at 1.
void ReadEventTresholds(GlobalData& data, TXmlNode* node) {
    if (node == nullptr) return;
    data.starvationMinFood = ReadInt(node, "StarvationMinFood");
    data.piranhasAppearTime = ReadInt(node, "PiranhasAppearTime");
    data.piranhasAppearAfter = ReadInt(node, "PiranhasAppearAfter");
    ReadIfGiven(node, "AutosavePeriod", data.autosavePeriod);
    data.secretMapMinTime = ReadShort(node, "SecretMapMinTime");
    data.secretMapMaxTime = ReadShort(node, "SecretMapMaxTime");
    data.secretMapHideTime = ReadShort(node, "SecretMapHideTime");
    data.hiddenObjectMinTime = ReadShort(node, "HiddenObjectMinTime");
    data.hiddenObjectMaxTime = ReadShort(node, "HiddenObjectMaxTime");
    data.hiddenObjectHideTime = ReadShort(node, "HiddenObjectHideTime");
    data.speedMults[0] = ReadFloat(node, "SpeedMultSlow");
    data.speedMults[1] = 1.0f;
    data.speedMults[2] = ReadFloat(node, "SpeedMultFast");
    data.inGameHintsNum = ReadShort(node, "InGameHintsNum");
}

void ReadPopulation(GlobalData& data, TXmlNode* node) {
    if (node == nullptr) return;
    ReadIfGiven(node, "Max", data.maxPopulation);
    ReadIfGiven(node, "BreedFoodCoef", data.breedFoodCoef);
    ReadIfGiven(node, "BreedWaterCoef", data.breedWaterCoef);
    ReadIfGiven(node, "OldAge", data.oldAge);
}

void ReadDuration(GlobalData& data, TXmlNode* node) {
    if (node == nullptr) return;
    ReadIfGiven(node, "DefaultTask", data.defaultTask);
    ReadIfGiven(node, "CycleLength", data.cycleLength);
    ReadIfGiven(node, "TutorialDelay", data.tutorialDelay);
    ReadIfGiven(node, "YearLength", data.yearLength);
}

void ReadAIOverrides(GlobalData& data, TXmlNode* node, const GNameRegistry& names) {
    // Cleared first, so a file without AI leaves no overrides, while WeightAddition and
    // OverrideProbPercents keep earlier values when absent.
    data.aiOverrides.clear();
    if (node == nullptr) return;
    ReadIfGiven(node, "WeightAddition", data.weightAddition);
    ReadIfGiven(node, "OverrideProbPercents", data.overrideProbPercents);
    for (TXmlNode* action : node->GetChildren()) {
        // Action names fold case through GetTaskKind; an unknown action, or "none", gives 0 and
        // its whole element is skipped.
        const int kind = names.GetTaskKind(action->GetAttribute("Action"));
        if (kind == 0) continue;
        std::map<int, int16_t> weights;
        for (TXmlNode* task : action->GetChildren()) {
            // Each child's element name is a task kind; unknown ones are skipped, and a repeated
            // one keeps its last Weight.
            const int taskKind = names.GetTaskKind(task->GetName());
            if (taskKind != 0) weights[taskKind] = ReadShort(task, "Weight");
        }
        // A second element for the same action replaces the first one's weights.
        data.aiOverrides[kind] = std::move(weights);
    }
}

void ReadHealthShares(GlobalData& data, TXmlNode* node) {
    if (node == nullptr) return;
    ReadIfGiven(node, "HealthPercentsToEat", data.healthPercentsToEat);
    ReadIfGiven(node, "HungerAddCoefMin", data.hungerAddCoefMin);
    ReadIfGiven(node, "HungerAddCoefMax", data.hungerAddCoefMax);
    ReadIfGiven(node, "HungerHRR", data.hungerHRR);
    ReadIfGiven(node, "ThirstHRR", data.thirstHRR);
    ReadIfGiven(node, "GlobalHRR", data.globalHRR);
    ReadIfGiven(node, "HungerHAR", data.hungerHAR);
    ReadIfGiven(node, "ThirstHAR", data.thirstHAR);
    ReadIfGiven(node, "NeedFood", data.needFood);
    ReadIfGiven(node, "NeedWater", data.needWater);
    // The easy values default to the normal ones just read: with NeedFood 50 and no NeedFoodEasy,
    // needFoodEasy becomes 50; with neither key it takes the needFood left by an earlier load.
    data.needFoodEasy = data.needFood;
    data.needWaterEasy = data.needWater;
    ReadIfGiven(node, "NeedFoodEasy", data.needFoodEasy);
    ReadIfGiven(node, "NeedWaterEasy", data.needWaterEasy);
    ReadIfGiven(node, "HungerReduction", data.hungerReduction);
    ReadIfGiven(node, "HungerHealthLost", data.hungerHealthLost);
    ReadIfGiven(node, "HungerHealthAdd", data.hungerHealthAdd);
    ReadIfGiven(node, "ThirstReduction", data.thirstReduction);
    ReadIfGiven(node, "ThirstHealthLost", data.thirstHealthLost);
    ReadIfGiven(node, "ThirstHealthAdd", data.thirstHealthAdd);
    ReadIfGiven(node, "MinAge", data.minAge);
    ReadIfGiven(node, "ProbMin", data.probMin);
    ReadIfGiven(node, "DiseaseHealthLost", data.diseaseHealthLost);
    ReadIfGiven(node, "ProbMax", data.probMax);
    ReadIfGiven(node, "DeathAgeMin", data.deathAgeMin);
    ReadIfGiven(node, "DeathAgeMax", data.deathAgeMax);
    ReadIfGiven(node, "DeathAgeMinHosp", data.deathAgeMinHosp);
    ReadIfGiven(node, "DeathAgeMaxHosp", data.deathAgeMaxHosp);
}

// A second point of the same name replaces the first, so that loading the file again changes
// nothing.
void ReadPointsOfInterest(GlobalData& data, TXmlNode* node) {
    if (node == nullptr) return;
    // The map is not cleared, so names absent from this file keep their points from an earlier
    // load.
    for (TXmlNode* child : node->GetChildren()) {
        GPointOfInterest point;
        point.x = ReadInt(child, "x");
        point.y = ReadInt(child, "y");
        point.text = child->GetAttribute("TextID");
        point.startEvent = ReadInt(child, "StartEvent");
        point.stopEvent = ReadInt(child, "StopEvent");
        data.pointsOfInterest[child->GetName()] = point;
    }
}

void ReadHints(GlobalData& data, TXmlNode* node) {
    // Cleared first; hints keep the file's order.
    data.hints.clear();
    if (node == nullptr) return;
    for (TXmlNode* child : node->GetChildren()) {
        GHint hint;
        hint.startEvent = ReadInt(child, "StartEvent");
        hint.stopEvent = ReadInt(child, "StopEvent");
        hint.id = child->GetAttribute("ID");
        data.hints.push_back(hint);
    }
}

// Ranges are walked with 64-bit counters (a range may end at the last int) and stop at the cap.
void LogMiniGamePointsCapped() {
    LogPrintf("GameParams::Load: more than %d mini-game points, the rest are dropped",
              GameParams::kMaxMiniGamePoints);
}

// Whether the points were capped (logged).
bool ReadMiniGamePoints(GlobalData& data, TXmlNode* node) {
    data.miniGamePoints.clear();
    if (node == nullptr) return false;
    bool capped = false;
    // Appends one point unless the list is full; then it marks the cap and answers false so the
    // caller stops.
    auto add = [&](int64_t x, int64_t y) {
        if (static_cast<int>(data.miniGamePoints.size()) >= GameParams::kMaxMiniGamePoints) {
            capped = true;
            return false;
        }
        data.miniGamePoints.push_back({static_cast<int>(x), static_cast<int>(y)});
        return true;
    };
    for (TXmlNode* child : node->GetChildren()) {
        const int x = ReadInt(child, "x");
        const int y = ReadInt(child, "y");
        // Without x2 the child is one point; with it, the inclusive rectangle x..x2 by y..y2.
        if (!IsGiven(child, "x2")) {
            if (!add(x, y)) break;
            continue;
        }
        const int x2 = ReadInt(child, "x2");
        const int y2 = ReadInt(child, "y2");
        // A reversed range gives nothing; past this test height is at least 1, so the division
        // below never divides by 0.
        if (x > x2 || y > y2) continue;
        // Column by column into room made at once: one range may give tens of thousands of
        // points, and adding them one at a time took most of a load.
        const int64_t room = GameParams::kMaxMiniGamePoints -
                             static_cast<int64_t>(data.miniGamePoints.size());
        const int64_t width = int64_t{x2} - x + 1;
        const int64_t height = int64_t{y2} - y + 1;
        // The division avoids a huge product: width > room / height holds exactly when width *
        // height > room. Example: room 5, width 3, height 2 gives 3 > 2, so capped and take 5.
        capped = width > room / height;  // more points than room
        const int64_t take = capped ? room : width * height;
        const size_t start = data.miniGamePoints.size();
        data.miniGamePoints.resize(start + static_cast<size_t>(take));
        GGridPoint* out = data.miniGamePoints.data() + start;
        for (int64_t k = 0; k < take; ++k)
            out[k] = {static_cast<int>(x + k / height), static_cast<int>(y + k % height)};
        if (capped) break;
    }
    if (capped) LogMiniGamePointsCapped();
    return capped;
}

void ReadArk(GlobalData& data, TXmlNode* node) {
    if (node == nullptr) return;
    data.monkeyNeed = ReadShort(node, "MonkeyNeed");
    data.alphaAddPerSecond = ReadFloat(node, "AlphaAddPerSecond");
    // The negated test also catches NaN, so zero, negative and NaN values all become 0.1.
    if (!(data.alphaAddPerSecond > 0.0f)) data.alphaAddPerSecond = 0.1f;
    // The file's parts replace those of an earlier load: every new game reads the file again,
    // and appending would grow the lists at each one and mix in the points of another file.
    for (int part = 0; part < GlobalData::kArkPartCount; ++part) {
        data.arkParts[part].clear();
        // Lists are named Part1 upward; a missing list leaves that part empty.
        TXmlNode* list = node->FindChild(str::Format("Part%d", part + 1));
        if (list == nullptr) continue;
        for (TXmlNode* child : list->GetChildren()) {
            data.arkParts[part].push_back({ReadInt(child, "x"), ReadInt(child, "y")});
        }
    }
}

void ReadMonsters(GlobalData& data, TXmlNode* world) {
    // Monsters sits inside World; without either, every monster field keeps its value.
    TXmlNode* node = world != nullptr ? world->FindChild("Monsters") : nullptr;
    if (node == nullptr) return;
    data.monstersMaxCount = ReadShort(node, "MaxCount");
    data.monstersPeriod = ReadShort(node, "Period");
    // Period, DistanceToDefend and AdditionDelay fall back for values of 0 or below: to 1, to
    // DistanceToRun and to 5.
    if (data.monstersPeriod <= 0) data.monstersPeriod = 1;
    data.monstersProbability = ReadShort(node, "Probability");
    data.healthPercentsToStop = ReadShort(node, "HealthPercentsToStop");
    data.distanceToRun = ReadShort(node, "DistanceToRun");
    data.distanceToDefend = ReadShort(node, "DistanceToDefend");
    if (data.distanceToDefend <= 0) data.distanceToDefend = data.distanceToRun;
    data.tomahawkProb = ReadShort(node, "TomahawkProb");
    data.tomahawkHealthBoost = ReadShort(node, "TomahawkHealthBoost");
    data.tomahawkVulnerability = ReadShort(node, "TomahawkVulnerability");
    data.additionDelay = ReadShort(node, "AdditionDelay");
    if (data.additionDelay <= 0) data.additionDelay = 5;
    for (int level = 0; level < GlobalData::kLevelCount; ++level) {
        // One event per level, from Level1Event, Level2Event and so on.
        data.levelEvents[level] = ReadInt(node, str::Format("Level%dEvent", level + 1).c_str());
    }
}

void ReadInterface(GlobalData& data, TXmlNode* root) {
    // Without BlinkDelays all four delays take fixed defaults; with it, each is read from its
    // attribute.
    if (TXmlNode* blink = root->FindChild("BlinkDelays")) {
        data.blinkDelayTopLeftIcon = ReadInt(blink, "iBlinkDelayTopLeftIcon");
        data.blinkDelayBlinkingButtons = ReadInt(blink, "iBlinkDelayBlinkingButtons");
        data.blinkDelayBlinkingImages = ReadInt(blink, "iBlinkDelayBlinkingImages");
        data.blinkDelayBlinkingProgressBars = ReadInt(blink, "iBlinkDelayBlinkingProgressBars");
    } else {
        data.blinkDelayTopLeftIcon = 30;
        data.blinkDelayBlinkingButtons = 30;
        data.blinkDelayBlinkingImages = 30;
        data.blinkDelayBlinkingProgressBars = 300;
    }
    TXmlNode* wheel = root->FindChild("MouseWheelScrollSpeed");
    data.mouseWheelScrollSpeed = wheel != nullptr ? ReadInt(wheel, "iMouseWheelScrollSpeed") : 30;
    TXmlNode* speed = root->FindChild("iSpeedCoef");
    // Read as an integer and widened to float; 1 without the element.
    data.speedCoef = speed != nullptr ? static_cast<float>(ReadInt(speed, "iSpeedCoef")) : 1.0f;
}

// The values of the tuning file's elements (GameTuning's part); whether the mini-game points were
// capped.
bool ReadTuning(GlobalData& data, TXmlNode* root, const GNameRegistry& names) {
    ReadEventTresholds(data, root->FindChild("EventTresholds"));
    ReadPopulation(data, root->FindChild("Population"));
    ReadDuration(data, root->FindChild("Duration"));
    ReadAIOverrides(data, root->FindChild("AI"), names);
    ReadHealthShares(data, root->FindChild("Health"));
    ReadPointsOfInterest(data, root->FindChild("POI"));
    ReadHints(data, root->FindChild("Hints"));
    const bool capped = ReadMiniGamePoints(data, root->FindChild("MiniGamePoints"));
    ReadArk(data, root->FindChild("Ark"));
    ReadMonsters(data, root->FindChild("World"));
    return capped;
}

// What every load does after the tuning values, kept or read.
void FinishLoad(GlobalData& data, TXmlNode* root) {
    // Runs on both paths of KeptLoad, so run time is reset and interface values are read from root
    // even when the tuning is kept, and bFreezeTimeShownInStats always ends false.
    data.ResetRunTime();
    ReadInterface(data, root);
    data.bFreezeTimeShownInStats = false;
}

}  // namespace

void GameParams::Load(GlobalData& data, TXmlNode* root, TXmlNode* namesList,
                      const GNameRegistry& names) {
    // A null root or names list leaves data untouched; the cap result matters here only for its
    // log line.
    if (root == nullptr || namesList == nullptr) return;
    ReadNames(data, namesList);
    ReadTuning(data, root, names);
    FinishLoad(data, root);
}

void GameParams::KeptLoad::Load(GlobalData& data, TXmlNode* root, TXmlNode* namesList,
                                const GNameRegistry& names, bool sameFiles) {
    // Cleared first, so after any call it tells whether that call took the kept values.
    mLastKept = false;
    if (root == nullptr || namesList == nullptr) return;
    // The reading's result depends on the documents, the registry's task kinds and, for the
    // values a file may leave out, on the values before: the kept values stand for the reading
    // only when all of them are those of the reading that made them. A reading of the same file
    // over its own result gives that result again.
    if (mHeld && sameFiles && root == mRoot && namesList == mNamesList && &names == mRegistry &&
        static_cast<const GameTuning&>(data) == mTuning) {
        // Only the names and FinishLoad's values are written here: the test above already found
        // the tuning fields equal to mTuning, and the cap message is logged as a fresh read would.
        data.SetNames(mNames);
        if (mCapped) LogMiniGamePointsCapped();
        FinishLoad(data, root);
        mLastKept = true;
        return;
    }
    mHeld = false;
    ReadNames(data, namesList);
    mCapped = ReadTuning(data, root, names);
    FinishLoad(data, root);
    mNames = data.GetNames();
    // Only the GameTuning part of data is copied, and after FinishLoad, so the next call compares
    // against the state this call left.
    mTuning = data;
    // Nodes and registry are kept by address: identity, not contents, is compared, and sameFiles
    // has to cover the rest.
    mRoot = root;
    mNamesList = namesList;
    mRegistry = &names;
    mHeld = true;
}

void GameParams::KeptLoad::Forget() {
    // After Forget the next Load always reads the files.
    mHeld = false;
    mLastKept = false;
    mTuning = GameTuning();
    mNames.clear();
}
