// GlobalData: the world's store of everything that is not an object. It holds the tuning values
// of "xml/logic/main.xml" (read by GameParams::Load, gameparams.h, into the public fields below
// with their defaults), the 56 global-event flags with their labels, the 33 tutorial flags, the
// 20 progress events the player has seen, statistics, play hours and achievement counts, the
// nickname pool and the tables of points and hints.
//
// The run-time part is saved as the element "GlobalData" of a saved world (Save, Load); the
// nickname pool, the tables and the generator are not saved: they come from the files at every
// start. Event, tutorial and progress ids come from data files and saves, so every accessor
// checks its range: outside it a flag reads as not set, a value as 0, and a write does nothing.
//
// GlobalData draws from a generator of its own (nicknames, hunger coefficients), default-seeded
// when it is made. The world owns one. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/random.h"
#include "foundation/str.h"
#include "simulation/data/eventrecord.h"
#include "simulation/data/pointofinterest.h"
#include "simulation/params/gametuning.h"

class TXmlNode;

class GlobalData : public GameTuning {
public:
    static constexpr int kEventCount = 56;
    static constexpr int kTutorialEventCount = 33;
    static constexpr int kSeenProgressEventCount = 20;

    GlobalData();
    GlobalData(const GlobalData&) = delete;
    GlobalData& operator=(const GlobalData&) = delete;

    bool IsEventSet(int id) const;
    bool IsTutorialEventSet(int id) const;
    void SetTutorialEventFlag(int id, bool value);
    int GetSeenProgressEvent(int index) const;
    void SetSeenProgressEvent(int index, int value);

    // Sets the flag of a global event. When that changes it, the answer carries the event id
    // and its localised title and text; otherwise (or for an id outside 0 to 55) it is an
    // empty record.
    GEventRecord SetEvent(int id, bool value);
    // The record of a set event; an empty record otherwise.
    GEventRecord GetEventRecord(int id) const;
    // The labels of an event's title and text; empty for ids without a row.
    static str GetEventTitleLabel(int id);
    static str GetEventTextLabel(int id);

    // The frozen counters while bFreezeTimeShownInStats is set.
    int GetTotalHoursPlayed() const;
    int GetRealHoursPlayed() const;

    // A nickname from the pool, as from a shuffled bag: every name once before any repeats.
    // The empty text for an empty pool.
    str PickRandomName();
    // Replaces the pool; the bag starts over.
    void SetNames(std::vector<str> names);
    const std::vector<str>& GetNames() const { return mNames; }

    // Point index (modulo the list, wrapping negative indices) of ark part part (0 to 3; any
    // other part reads list 0); (0, 0) for an empty list.
    GGridPoint GetArkPartPoint(int part, int index) const;
    // The text label of a hint the player may read now, drawn evenly from this data's generator
    // among the hints whose start event is 0 or set and whose stop event is 0 or not set; the
    // empty text when none is.
    str PickHint();
    // A mini-game point drawn evenly from this data's generator; (-1, -1) without points.
    GGridPoint GetRandomMiniGamePoint();
    // The highest level (0 to 4) whose level event is 0 or set.
    int GetCurrentLevel() const;
    // Sets event 16 (the piranhas) and answers 16 when event 2 is set and 16 is not; else 0.
    int CheckPiranhas();
    // The point of that name; a zero record when there is none.
    GPointOfInterest GetPointOfInterest(const str& name) const;
    // A value between HungerAddCoefMin and HungerAddCoefMax on a grid of 0.01.
    float RandomHungerAddCoef();
    // The same draw between min and max from another generator (the world's, for a new
    // creature): the bounds are taken in hundredths as saved floats are, so a minimum of 0.53 is
    // 53, not 52, and the span is drawn in 64 bits.
    static float DrawHundredths(TRandom& random, float min, float max);

    // The run-time part back to zero: events, the tutorial's step and flags, seen progress
    // events, treasure map, achievements, hours and counts.
    void ResetRunTime();

    // The saved element "GlobalData".
    void Save(TXmlNode* node) const;
    void Load(TXmlNode* node);

    TRandom& GetRandom() { return mRandom; }

    // ---- Tuning values ("xml/logic/main.xml"): those of GameTuning, and these ----
    // "BlinkDelays", "MouseWheelScrollSpeed", "iSpeedCoef"
    int blinkDelayTopLeftIcon = 30;
    int blinkDelayBlinkingButtons = 30;
    int blinkDelayBlinkingImages = 30;
    int blinkDelayBlinkingProgressBars = 300;
    int mouseWheelScrollSpeed = 30;
    float speedCoef = 1.0f;

    // ---- Used by the world, neither read from main.xml nor saved ----
    // Walk durations are travel time x 30 / this.
    float walkingSpeedDivisor = 1000.0f;
    // What the food bin and the water tank hold at most; the world's binding sets them.
    int foodBinCapacity = 9999;
    int waterTankCapacity = 9999;
    int16_t worldValue3 = 1;

    // ---- Run-time part, saved ----
    // The tutorial step on screen, 0 none: the play screen shows it, the world's rules stage it
    // and a load brings the tutorial back from it.
    int currentTutorialEvent = 0;
    int16_t previousTreasureMapOpenPartsNum = 0;
    bool stillShowTreasureMapButtonBlinking = false;
    int16_t maxAchievementsNum = 0;
    int16_t achievementsNum = 0;
    int16_t statMaxPopulation = 0;
    int totalHoursPlayed = 0;
    int realHoursPlayed = 0;
    int totalHoursPlayedFrozen = 0;
    int realHoursPlayedFrozen = 0;
    bool bFreezeTimeShownInStats = false;
    int16_t tribeMembersCreated = 0;
    int16_t giraffesNum = 0;
    int16_t elephantsNum = 0;
    int16_t zebrasNum = 0;
    int16_t lionsNum = 0;
    int16_t gorillasNum = 0;
    int16_t devolutionsNum = 0;

private:
    GEventRecord RecordOf(int id) const;

    uint8_t mEvents[kEventCount] = {};
    uint8_t mTutorialEvents[kTutorialEventCount] = {};
    int mSeenProgressEvents[kSeenProgressEventCount] = {};
    std::vector<str> mNames;
    int mShuffleIndex = -1;
    TRandom mRandom;
};
