/*
 * Implements GlobalData's range-checked flag and counter accessors, event labels, random picks and
 * the save of its run-time part. Event labels come from a fixed table indexed by event id, and
 * GetLocalizedText turns them into the texts of an event record. Nicknames, hints, mini-game
 * points and hunger coefficients are all drawn from the data's own mRandom, so the order of those
 * calls shapes each result. Save writes flags as ordered child lists and counters as attributes of
 * the given node. Load clears the run-time part first and then reads that same layout back by
 * position.
 */
#include "simulation/params/globaldata.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "foundation/xml/xmlnode.h"
#include "simulation/data/savedvalues.h"
#include "simulation/params/localtext.h"

namespace {

// The title label of each global event that has one; the text label adds "Text".
const char* const kEventTitles[GlobalData::kEventCount] = {
    nullptr,
    "gleFoodBinBuilt",
    "gleWaterTankBuilt",
    "gleHospitalBuilt",
    "gleTumrotPrescriptionResearched",
    "gleSnowMelted",
    "gleTomahawkProducted",
    "gleShovelProducted",
    "gleWellBuilt",
    "gleIdolsBuilt",
    "gleIrrigationInvented",
    "gleCombinedMedicine",
    "gleFertilizerInvented",
    "gleMetalFound",
    "gleHammerProducted",
    "gleNailProducted",
    "glePiranhas",
    nullptr,
    nullptr,
    "gleKopoxPrescriptionResearched",
    "gleSaltWaterRise1",
    "gleSaltWaterRise2",
    nullptr,
    nullptr,
    nullptr,
    "gleFirstFeverDisease",
    "gleArkPart1",
    "gleArkPart2",
    "gleArkPart3",
    "gleArkPart4",
    "gleArkFull",
    "gleTreasure1FirstMap",
    "gleTreasure2FirstMap",
    "gleTreasure3FirstMap",
    "gleTreasure4FirstMap",
    "gleTreasure1Found",
    "gleTreasure2Found",
    "gleTreasure3Found",
    "gleTreasure4Found",
    "gleIdolsCompletelyBuilt",
    "gleFeverPrescriptionResearched",
    "gleFirstBroken",
    nullptr,
    "gleFirstTumrotDisease",
    "gleFirstKopoxDisease",
    "gleFirstEbolioDisease",
    nullptr,
    nullptr,
    nullptr,
    "gleAllWellsBuilt",
    "gleAllFoodBuilt",
    "gleAllIdolsBuilt",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Indices into kEventTitles: row 16 is "glePiranhas" and row 2 is "gleWaterTankBuilt";
// CheckPiranhas relies on both.
constexpr int kPiranhasEvent = 16;
constexpr int kWaterTankEvent = 2;

// The guard shared by every accessor: a negative index or one at or past count is outside.
bool InRange(int index, int count) {
    return index >= 0 && index < count;
}

// Writes exactly count "Event" children in slot order, each with v as 0 or 1; LoadFlags reads them
// back by position, so this order must stay.
void SaveFlags(TXmlNode* list, const uint8_t* flags, int count) {
    for (int i = 0; i < count; ++i)
        list->AddChild("Event")->SetAttributeInt("v", flags[i] ? 1 : 0);
}

// Fills the slots in document order, whatever the children are called, up to count.
void LoadFlags(TXmlNode* list, uint8_t* flags, int count) {
    // Children past count are ignored; slots with no child keep their value, which is 0 after
    // ResetRunTime. Any v other than 1 reads as 0.
    int slot = 0;
    for (TXmlNode* child : list->GetChildren()) {
        if (slot >= count) break;
        flags[slot++] = ReadIntAttribute(child, "v") == 1 ? 1 : 0;
    }
}

}  // namespace

GlobalData::GlobalData() = default;

bool GlobalData::IsEventSet(int id) const {
    return InRange(id, kEventCount) && mEvents[id] != 0;
}

bool GlobalData::IsTutorialEventSet(int id) const {
    return InRange(id, kTutorialEventCount) && mTutorialEvents[id] != 0;
}

void GlobalData::SetTutorialEventFlag(int id, bool value) {
    if (InRange(id, kTutorialEventCount)) mTutorialEvents[id] = value ? 1 : 0;
}

int GlobalData::GetSeenProgressEvent(int index) const {
    return InRange(index, kSeenProgressEventCount) ? mSeenProgressEvents[index] : 0;
}

void GlobalData::SetSeenProgressEvent(int index, int value) {
    if (InRange(index, kSeenProgressEventCount)) mSeenProgressEvents[index] = value;
}

// Rows holding nullptr give the empty text; for example id 0 gives empty and id 1 gives
// "gleFoodBinBuilt".
str GlobalData::GetEventTitleLabel(int id) {
    if (!InRange(id, kEventCount) || kEventTitles[id] == nullptr) return str();
    return str(kEventTitles[id]);
}

str GlobalData::GetEventTextLabel(int id) {
    const str title = GetEventTitleLabel(id);
    // Only ids with a title get a text label, so "Text" on its own is never returned; id 1 gives
    // "gleFoodBinBuiltText".
    return title.Length() != 0 ? title + str("Text") : str();
}

GEventRecord GlobalData::RecordOf(int id) const {
    GEventRecord record;
    record.eventId = id;
    record.name = GetLocalizedText(GetEventTitleLabel(id));
    record.text = GetLocalizedText(GetEventTextLabel(id));
    return record;
}

GEventRecord GlobalData::SetEvent(int id, bool value) {
    if (!InRange(id, kEventCount)) return GEventRecord();
    const uint8_t flag = value ? 1 : 0;
    // An unchanged flag yields an empty record, so a caller sees a record only on a change,
    // whether the flag was set or cleared.
    if (mEvents[id] == flag) return GEventRecord();
    GEventRecord record = RecordOf(id);
    mEvents[id] = flag;
    return record;
}

GEventRecord GlobalData::GetEventRecord(int id) const {
    return IsEventSet(id) ? RecordOf(id) : GEventRecord();
}

int GlobalData::GetTotalHoursPlayed() const {
    return bFreezeTimeShownInStats ? totalHoursPlayedFrozen : totalHoursPlayed;
}

int GlobalData::GetRealHoursPlayed() const {
    return bFreezeTimeShownInStats ? realHoursPlayedFrozen : realHoursPlayed;
}

void GlobalData::SetNames(std::vector<str> names) {
    mNames = std::move(names);
    mShuffleIndex = -1;
}

// A partial Fisher–Yates shuffle: slots 0 to mShuffleIndex are still in the bag. The drawn name is
// swapped to the slot at mShuffleIndex and the index shrinks. For example, with A,B,C and index 2,
// a draw of 0 gives A and leaves C,B,A with index 1.
str GlobalData::PickRandomName() {
    if (mNames.empty()) return str();
    // The bag refills when it is exhausted (index -1) and also after SetNames. It refills as well
    // if the index would run past the pool.
    if (mShuffleIndex < 0 || mShuffleIndex >= static_cast<int>(mNames.size())) {
        mShuffleIndex = static_cast<int>(mNames.size()) - 1;
    }
    const int i = mRandom.NextRange(0, mShuffleIndex);
    const str picked = mNames[i];
    mNames[i] = mNames[mShuffleIndex];
    mNames[mShuffleIndex] = picked;
    --mShuffleIndex;
    return picked;
}

GGridPoint GlobalData::GetArkPartPoint(int part, int index) const {
    // With 3 points, index -1 gives -1 % 3 = -1, plus 3 = 2, which is the last point; index 4
    // gives 1.
    const std::vector<GGridPoint>& points = arkParts[InRange(part, kArkPartCount) ? part : 0];
    if (points.empty()) return GGridPoint();
    const int64_t count = static_cast<int64_t>(points.size());
    int64_t at = static_cast<int64_t>(index) % count;
    if (at < 0) at += count;
    return points[static_cast<size_t>(at)];
}

str GlobalData::PickHint() {
    std::vector<const GHint*> open;
    for (const GHint& hint : hints) {
        if ((hint.startEvent == 0 || IsEventSet(hint.startEvent)) &&
            (hint.stopEvent == 0 || !IsEventSet(hint.stopEvent)))
            open.push_back(&hint);
    }
    if (open.empty()) return str();
    // The min keeps the index inside the list should the product reach open.size().
    const auto index = static_cast<size_t>(mRandom.NextDouble() * static_cast<double>(open.size()));
    return open[std::min(index, open.size() - 1)]->id;
}

GGridPoint GlobalData::GetRandomMiniGamePoint() {
    if (miniGamePoints.empty()) return GGridPoint{-1, -1};
    const int last = static_cast<int>(miniGamePoints.size()) - 1;
    return miniGamePoints[static_cast<size_t>(mRandom.NextRange(0, last))];
}

int GlobalData::GetCurrentLevel() const {
    // Scans from the top level down, so a level event of 0 counts as reached. With levelEvents
    // {0,5,7,0,0}, level 4's 0 answers 4 at once. With the default all-zero events the answer is
    // 4.
    for (int i = kLevelCount - 1; i >= 0; --i) {
        if (levelEvents[i] == 0 || IsEventSet(levelEvents[i])) return i;
    }
    return 0;
}

int GlobalData::CheckPiranhas() {
    // Writes the flag directly: no record is built, unlike SetEvent.
    if (!IsEventSet(kWaterTankEvent) || IsEventSet(kPiranhasEvent)) return 0;
    mEvents[kPiranhasEvent] = 1;
    return kPiranhasEvent;
}

GPointOfInterest GlobalData::GetPointOfInterest(const str& name) const {
    const auto found = pointsOfInterest.find(name);
    return found != pointsOfInterest.end() ? found->second : GPointOfInterest();
}

float GlobalData::RandomHungerAddCoef() {
    return DrawHundredths(mRandom, hungerAddCoefMin, hungerAddCoefMax);
}

// Example: min 0.5 and max 1.5 give lo 50 and hi 150, so span is 101 and drawn falls in 0 to 100.
// The result lies between 0.50 and 1.50 in steps of 0.01.
float GlobalData::DrawHundredths(TRandom& random, float min, float max) {
    const int64_t lo = SavedFloatToInt(min);
    const int64_t hi = SavedFloatToInt(max);
    // The draw of TRandom::NextRange (0, hi - lo), taken in 64 bits: the span of two saturated
    // bounds does not fit in 32.
    const double span = static_cast<double>(hi - lo) + 1.0;
    const int64_t drawn = static_cast<int64_t>(random.NextDouble() * span);
    return static_cast<float>(static_cast<double>(lo + drawn) / kSavedFloatFactor);
}

// bFreezeTimeShownInStats, speedCoef, the tuning values, the nickname pool and the generator are
// left as they are; Load reads the first two again itself.
void GlobalData::ResetRunTime() {
    currentTutorialEvent = 0;
    for (uint8_t& flag : mEvents)
        flag = 0;
    for (uint8_t& flag : mTutorialEvents)
        flag = 0;
    for (int& value : mSeenProgressEvents)
        value = 0;
    previousTreasureMapOpenPartsNum = 0;
    stillShowTreasureMapButtonBlinking = false;
    maxAchievementsNum = 0;
    achievementsNum = 0;
    statMaxPopulation = 0;
    totalHoursPlayed = 0;
    realHoursPlayed = 0;
    totalHoursPlayedFrozen = 0;
    realHoursPlayedFrozen = 0;
    tribeMembersCreated = 0;
    giraffesNum = 0;
    elephantsNum = 0;
    zebrasNum = 0;
    lionsNum = 0;
    gorillasNum = 0;
    devolutionsNum = 0;
}

// The flag lists and the seen-progress list are child elements; every counter is an attribute of
// node itself. Load reads the same names, so a rename must be made in both.
void GlobalData::Save(TXmlNode* node) const {
    SaveFlags(node->AddChild("GlobalEvents"), mEvents, kEventCount);
    TXmlNode* tutorial = node->AddChild("TutorialEvents");
    tutorial->SetAttributeInt("CurrentTutorialEvent", currentTutorialEvent);
    SaveFlags(tutorial, mTutorialEvents, kTutorialEventCount);
    node->SetAttributeInt("MaxAchievementsNum", maxAchievementsNum);
    node->SetAttributeInt("AchievementsNum", achievementsNum);
    node->SetAttributeInt("StatMaxPopulation", statMaxPopulation);
    node->SetAttributeInt("TotalHoursPlayed", totalHoursPlayed);
    node->SetAttributeInt("RealHoursPlayed", realHoursPlayed);
    node->SetAttributeInt("TotalHoursPlayedFrozen", totalHoursPlayedFrozen);
    node->SetAttributeInt("RealHoursPlayedFrozen", realHoursPlayedFrozen);
    node->SetAttributeInt("bFreezeTimeShownInStats", bFreezeTimeShownInStats ? 1 : 0);
    node->SetAttributeInt("TribeMembersCreated", tribeMembersCreated);
    node->SetAttributeInt("GiraffesNum", giraffesNum);
    node->SetAttributeInt("ElephantsNum", elephantsNum);
    node->SetAttributeInt("ZebrasNum", zebrasNum);
    node->SetAttributeInt("LionsNum", lionsNum);
    node->SetAttributeInt("GorillasNum", gorillasNum);
    node->SetAttributeInt("DevolutionsNum", devolutionsNum);
    TXmlNode* seen = node->AddChild("SeenProgressEvents");
    for (int value : mSeenProgressEvents)
        seen->AddChild("Event")->SetAttributeInt("v", value);
    node->SetAttributeInt("PreviousTreasureMapOpenPartsNum", previousTreasureMapOpenPartsNum);
    node->SetAttributeInt("StillShowTreasureMapButtonBlinking",
                          stillShowTreasureMapButtonBlinking ? 1 : 0);
    // speedCoef is stored as an integer through TruncateToInt, and Load reads back that integer.
    node->AddChild("iSpeedCoef")->SetAttributeInt("iSpeedCoef", TruncateToInt(speedCoef));
}

void GlobalData::Load(TXmlNode* node) {
    // A list or attribute the save lacks reads as 0, never as what the game played before held.
    ResetRunTime();
    if (TXmlNode* events = node->FindChild("GlobalEvents")) {
        LoadFlags(events, mEvents, kEventCount);
    }
    if (TXmlNode* tutorial = node->FindChild("TutorialEvents")) {
        currentTutorialEvent = ReadIntAttribute(tutorial, "CurrentTutorialEvent");
        LoadFlags(tutorial, mTutorialEvents, kTutorialEventCount);
    }
    // The 16-bit counters go through ReadShortAttribute, the others through ReadIntAttribute, to
    // match their field types.
    maxAchievementsNum = ReadShortAttribute(node, "MaxAchievementsNum");
    achievementsNum = ReadShortAttribute(node, "AchievementsNum");
    statMaxPopulation = ReadShortAttribute(node, "StatMaxPopulation");
    totalHoursPlayed = ReadIntAttribute(node, "TotalHoursPlayed");
    realHoursPlayed = ReadIntAttribute(node, "RealHoursPlayed");
    totalHoursPlayedFrozen = ReadIntAttribute(node, "TotalHoursPlayedFrozen");
    realHoursPlayedFrozen = ReadIntAttribute(node, "RealHoursPlayedFrozen");
    // Only a saved 1 sets these booleans; an absent or other value clears them.
    bFreezeTimeShownInStats = ReadIntAttribute(node, "bFreezeTimeShownInStats") == 1;
    tribeMembersCreated = ReadShortAttribute(node, "TribeMembersCreated");
    giraffesNum = ReadShortAttribute(node, "GiraffesNum");
    elephantsNum = ReadShortAttribute(node, "ElephantsNum");
    zebrasNum = ReadShortAttribute(node, "ZebrasNum");
    lionsNum = ReadShortAttribute(node, "LionsNum");
    gorillasNum = ReadShortAttribute(node, "GorillasNum");
    devolutionsNum = ReadShortAttribute(node, "DevolutionsNum");
    // Uses the same positional rule as LoadFlags, but each slot keeps the whole integer rather
    // than 0 or 1.
    if (TXmlNode* seen = node->FindChild("SeenProgressEvents")) {
        int slot = 0;
        for (TXmlNode* child : seen->GetChildren()) {
            if (slot >= kSeenProgressEventCount) break;
            mSeenProgressEvents[slot++] = ReadIntAttribute(child, "v");
        }
    }
    previousTreasureMapOpenPartsNum = ReadShortAttribute(node, "PreviousTreasureMapOpenPartsNum");
    stillShowTreasureMapButtonBlinking =
        ReadIntAttribute(node, "StillShowTreasureMapButtonBlinking") == 1;
    TXmlNode* speed = node->FindChild("iSpeedCoef");
    // A save without this element gives a speed of 1, not the 0 that other absent values read as.
    speedCoef = speed != nullptr ? static_cast<float>(ReadIntAttribute(speed, "iSpeedCoef")) : 1.0f;
}
