// GameTuning: the tuning values of "xml/logic/main.xml" that GameParams::Load reads (gameparams.h),
// with their defaults: the part of GlobalData (globaldata.h) that a new game reads again from the
// file, apart from the interface's few values. It is a plain value, so that the values a load
// left can be kept and compared: a new game of an unchanged file whose values are still those
// needs no second reading of it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "foundation/str.h"
#include "simulation/data/pointofinterest.h"

struct GHint {
    int startEvent = 0;
    int stopEvent = 0;
    // The text label.
    str id;

    bool operator==(const GHint&) const = default;
};

struct GameTuning {
    static constexpr int kArkPartCount = 4;
    static constexpr int kLevelCount = 5;

    // "EventTresholds"
    int starvationMinFood = 0;
    int piranhasAppearTime = 100;
    int piranhasAppearAfter = 10;
    // World time between autosaves; 0 or less: none.
    int autosavePeriod = -1;
    int16_t secretMapMinTime = 0;
    int16_t secretMapMaxTime = 10;
    int16_t secretMapHideTime = 10000;
    int16_t hiddenObjectMinTime = 0;
    int16_t hiddenObjectMaxTime = 10;
    int16_t hiddenObjectHideTime = 10000;
    // The game-speed factors: slow, normal, fast.
    float speedMults[3] = {0.5f, 1.0f, 2.0f};
    int16_t inGameHintsNum = 0;
    // "Population"
    int16_t maxPopulation = 70;
    float breedFoodCoef = 1.0f;
    float breedWaterCoef = 1.0f;
    int16_t oldAge = 80;
    // "Duration"
    int defaultTask = 10;
    int cycleLength = 100;
    int tutorialDelay = 1;
    int yearLength = 100;
    // "AI": for an action's task kind, the weights that override the creature's own, by kind.
    int weightAddition = 5;
    int16_t overrideProbPercents = 90;
    std::map<int, std::map<int, int16_t>> aiOverrides;
    // "Health"
    float healthPercentsToEat = 15.0f;
    float hungerAddCoefMin = 1.0f;
    float hungerAddCoefMax = 1.0f;
    float hungerHRR = 1.0f;
    float thirstHRR = 1.0f;
    float globalHRR = 1.0f;
    float hungerHAR = 1.0f;
    float thirstHAR = 1.0f;
    int needFood = 0;
    int needWater = 0;
    int needFoodEasy = 0;
    int needWaterEasy = 0;
    int hungerReduction = 0;
    int hungerHealthLost = 0;
    int hungerHealthAdd = 0;
    int thirstReduction = 0;
    int thirstHealthLost = 0;
    int thirstHealthAdd = 0;
    int minAge = 0;
    float probMin = 0.0f;
    float diseaseHealthLost = 0.0f;
    float probMax = 100.0f;
    int16_t deathAgeMin = 0;
    int16_t deathAgeMax = 0;
    int16_t deathAgeMinHosp = 0;
    int16_t deathAgeMaxHosp = 0;
    // "POI", "Hints", "MiniGamePoints"
    std::map<str, GPointOfInterest> pointsOfInterest;
    std::vector<GHint> hints;
    std::vector<GGridPoint> miniGamePoints;
    // "Ark"
    int16_t monkeyNeed = 0;
    float alphaAddPerSecond = 0.0f;
    std::vector<GGridPoint> arkParts[kArkPartCount];
    // "World" / "Monsters"
    int16_t monstersMaxCount = 0;
    int16_t monstersPeriod = 0;
    int16_t monstersProbability = 0;
    int16_t healthPercentsToStop = 0;
    int16_t distanceToRun = 0;
    int16_t distanceToDefend = 0;
    int16_t tomahawkProb = 50;
    int16_t tomahawkHealthBoost = 100;
    int16_t tomahawkVulnerability = 100;
    int16_t additionDelay = 5;
    int levelEvents[kLevelCount] = {0, 0, 0, 0, 0};

    // Whether every value is the same (floats as numbers, texts as str compares them).
    bool operator==(const GameTuning&) const = default;
};
