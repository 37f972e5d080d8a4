// The numbers that several of the world's files share with the game's data: global events (the
// flags of GlobalData, as the data files and the saves number them), tutorial flags and steps,
// diseases, sound events, the actions of resource records, and the ticks of a parked tribe. A
// number that only one file uses stays in that file.
#pragma once

// Global events.
inline constexpr int kEventFoodBinBuilt = 1;
inline constexpr int kEventWaterTankBuilt = 2;
inline constexpr int kEventHospitalBuilt = 3;
inline constexpr int kEventTumrotCure = 4;
inline constexpr int kEventSnowMelted = 5;
inline constexpr int kEventIdolsBuilt = 9;
inline constexpr int kEventIrrigation = 10;
inline constexpr int kEventCombinedMedicine = 11;
inline constexpr int kEventFertilizer = 12;
inline constexpr int kEventPiranhas = 16;
inline constexpr int kEventHerbsFound = 18;
inline constexpr int kEventKopoxCure = 19;
inline constexpr int kEventSaltWaterRise1 = 20;
inline constexpr int kEventSaltWaterRise2 = 21;
inline constexpr int kEventFirstFever = 25;
inline constexpr int kEventFirstArkPart = 26;
// The ark is full: nobody dies any more, and the celebration goes on.
inline constexpr int kEventArkFull = 30;
// 35 to 38: the treasure of ark part 1 to 4 was found.
inline constexpr int kEventFirstTreasureFound = 35;
inline constexpr int kEventFeverCure = 40;
// Set once the first place was broken; until then a catch-up breaks nothing.
inline constexpr int kEventFirstBroken = 41;
inline constexpr int kEventTumrotComing = 42;
inline constexpr int kEventFirstTumrot = 43;
inline constexpr int kEventFirstKopox = 44;
inline constexpr int kEventFirstEbolio = 45;

// Tutorial flags: the treasure map shown, the hyena shown, and the first hyenas come (from then
// on the world lives on while the game is closed).
inline constexpr int kTutorialTreasureMap = 18;
inline constexpr int kTutorialHyenaShown = 21;
inline constexpr int kTutorialHyenasRolled = 28;

// The tutorial steps the world stages.
enum TutorialStep {
    kStepFirstCreatures = 5,
    kStepPickUp = 7,
    kStepSticksPile = 9,
    kStepFoodBin = 10,
    kStepCharacter = 12,
    kStepTreasure = 18,
    kStepHyena = 21,
    kStepSickCreature = 26,
};

// The diseases.
enum Disease {
    kSneezies = 1,
    kTumrot = 2,
    kKopox = 3,
    kFever = 4,
    kEbolio = 5,
};

// Sound events: a creature spoken to, the water fall (stopped once the snow has melted), a work
// finished.
inline constexpr int kSoundClicked = 40;
inline constexpr int kSoundWaterFall = 58;
inline constexpr int kSoundFinished = 60;

// The actions of resource records: none yet, the water turned off, building work.
inline constexpr int kActionNone = 0;
inline constexpr int kActionWaterOff = 3;
inline constexpr int kActionBuild = 4;

// Where the countdown of a parked pair (the play state's parkedCountdown) starts.
inline constexpr int kParkedPeriod = 60;
