// A new game played headless on the game's own data, faster than real time, by a scripted player,
// and its timeline: the world tick (one second of play at normal speed) at which each milestone
// is first reached, and every sample period the tribe's size, births, deaths, stores and the
// share of creatures idling. It runs on the world driver (worlddriver.h), with the tutorial
// skipped as the play screen's "skip" does at the start of the game.
//
// The players:
// - none: does nothing after the skip.
// - tutorial: no skip; follows the tutorial's steps as their texts say (playthroughtutorial.cpp),
//   and between its lessons plays as the casual player would with the panel the tutorial leaves
//   it: no favourite work (the character window is closed), the hospital's site and the idols
//   left alone (building them brings the first Tumrot, while the doctor's lesson is on the
//   Sneezies), and three Puffs kept foraging once the food bin stands until one of them grows
//   into the animal the next lesson waits for. It presses Skip when no step comes for 45
//   minutes; after the tutorial's end (or Skip) it plays as the casual player.
// - casual: every 30 ticks looks once at the island: pairs two Puffs when the stores allow a
//   birth, and takes one idle creature and drops it where it can work on what the tribe needs
//   most (a hyena, a sick creature, the next unfinished building or its material, an empty
//   store), trying the places in that order as the hover hints would tell it; a creature that
//   holds what the next of food bin, water tank and hospital waits for (or the stick to make
//   it) takes it there before any store. It does what the
//   tutorial taught besides: a map part lying on the ground is picked up by an idle creature
//   (the glowing treasure dug by one with a shovel), and the character window's favourite work
//   keeps two young Puffs breeding and, once the tank stands, two Puffs fetching water (the
//   tribe's future well diggers); while a well waits, an Elephant is taken from other work to
//   dig it. Once a treasure asks for wood, which only a Gorilla wise enough for that part of the
//   ark chops, the player grows one as the hints tell: a Puff builds (its favourite work, and
//   dropped on every site still to build) until it is a Gorilla, for the first part's wood the
//   least wise free Puff, for a later part's the most experienced creature, bathed in the
//   Devolution Pool to become a Puff of its level again; a Gorilla of the part's level carries
//   wood from the Tree to the pile with a tomahawk. The last part asks a Guru Gorilla, and the
//   island's build work is too little to grow one along the Gorilla's own chain, so from the
//   first treasure on the player also trains a Lion at the Dummy (its favourite work) into a
//   Guru, bathes it and has it build until it is the Guru Gorilla that chops for every pile
//   after the first. With no Lion to train (Lions die of their illnesses like anyone), the
//   player makes one as the tutorial did: one free Puff, the same each time, fights every hyena
//   that comes until it is a Lion. A gathered pile's part is shaped by the free creatures that
//   hold a hammer or a tomahawk, and with none, one is sent for the tool (not while the Guru in
//   training builds). A shaped part gets its crew: idle creatures are dropped on it until the
//   crew carries it off to the ark.
//
//   With no Puff left to breed, the youngest free grown animal bathes in the Devolution Pool and
//   breeds as the Puff it becomes.
//
// Time away (AwayFor) is the catch-up that Continue runs, the views told as the loading window
// tells them. The casual player prepares its leaving first (playthroughleaving.cpp): it pairs
// the youngest Puffs (busy ones too) and makes the newborns and the five youngest other Puffs
// breeders, the youngest others foragers (four) and water carriers (two) and the youngest
// creatures left that have doctored doctors (grown animals first for these two, to leave the
// Puffs free as partners).
//
// GoogleTest-free: the playthrough tool and the tests share it. One at a time; main thread only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "simulation/params/globaldata.h"
#include "support/worlddriver.h"

class GCreature;
class GObject;
class GLocation;

namespace testing_support {

enum class PlayerPolicy { kNone, kCasual, kTutorial };

// "none", "casual" or "tutorial"; false for another name.
bool ParsePlayerPolicy(const std::string& name, PlayerPolicy* policy);
const char* PlayerPolicyName(PlayerPolicy policy);

struct PlaythroughOptions {
    PlayerPolicy policy = PlayerPolicy::kCasual;
    // The world's random generator is seeded with it after the new game.
    uint32_t seed = 1;
    // Ticks between two samples of the tribe.
    int samplePeriod = 600;
    // Ticks between two looks of the casual player.
    int playerPeriod = 30;
};

// The tribe at one moment.
struct PlaySample {
    uint32_t tick = 0;
    int population = 0;
    int births = 0;
    int deaths = 0;
    int food = 0;
    int water = 0;
    // Percent of the creature-ticks since the last sample spent idling.
    int idlePercent = 0;
};

class Playthrough {
public:
    // Death causes as the world counts them: defending, hunger, thirst, disease, old age.
    static constexpr int kCauseCount = 5;

    explicit Playthrough(const PlaythroughOptions& options);
    ~Playthrough();
    Playthrough(const Playthrough&) = delete;
    Playthrough& operator=(const Playthrough&) = delete;

    // Plays the ticks (the player looking every period); false when the driver's check failed.
    bool Play(uint32_t ticks);
    // The player away for the ticks: the catch-up as Continue runs it, then one sample. With a
    // trace period, the tribe is also written down every period of the time away (AwayTrace).
    void AwayFor(uint32_t ticks, uint32_t tracePeriod = 0);
    // One line for each trace period of the last time away.
    const std::vector<std::string>& AwayTrace() const { return mAwayTrace; }

    // The tick a milestone was first reached; -1 when not (yet).
    int64_t MilestoneTick(const std::string& name) const;
    // Milestones in the order they were reached.
    const std::vector<std::pair<std::string, uint32_t>>& Milestones() const { return mMilestones; }
    const std::vector<PlaySample>& Samples() const { return mSamples; }
    int Births() const;
    int Deaths() const { return mDeaths; }
    int DeathsOf(int cause) const;
    // Percent of all creature-ticks played (not away) spent idling.
    int IdlePercent() const;
    uint32_t Now() const;
    int Population() const;

    // The timeline as text: one line per milestone, then one per sample.
    std::string Report() const;
    // The island now as text: each creature's task, last task, item, hunger, thirst and
    // disease, and each place's food, water and remaining work.
    std::string Island();

    WorldDriver& Driver() { return *mDriver; }
    GWorld& World() { return mDriver->World(); }

private:
    void SkipTutorial();
    void Observe();
    void Reach(const std::string& name);
    void TakeSample();
    std::string TraceLine(uint32_t awayFor);
    void CasualLook();
    bool PairPuffs();
    void KeepFavourites();
    void BathePuff();
    // The preparations before the time away (playthroughleaving.cpp).
    void LeaveIsland();
    void KeepStores();
    void TeachWork(int task);
    // Between the tutorial's lessons, in playthrough.cpp beside the casual player's drops.
    void TrainApprentices();
    // The tutorial player (playthroughtutorial.cpp).
    bool TutorialOver() const;
    bool TutorialWaiting() const;
    bool TutorialHoldsOff(const GObject* target) const;
    void TutorialTick();
    void QueueStep(int id);
    void ShowStep(int step);
    bool AnswerStep(int step);
    bool LessonDrop(GCreature* creature, GObject* target);
    void SetFlags(std::initializer_list<int> ids);
    void ArmStep(int id);
    bool SeekTreasure();
    bool DigWell();
    bool ChopWood();
    void GrowGuru();
    bool RecruitLion();
    bool ShapeArkPart();
    bool FetchTool(const GLocation& part);
    bool CarryArkPart();
    bool NailArk();
    bool ArkWaits(const GLocation* site);
    bool TrainWoodcutter(GCreature* creature);
    bool BirthAllowed();
    bool PutToWork(GCreature* creature);
    bool FillStores(GCreature* creature);
    bool TryDrop(GCreature* creature, GObject* target);
    bool TryBuild(GCreature* creature, GLocation* site);
    // The woodcutter, the Guru in training, the Puff to become a Lion and the tutorial's
    // apprentices: the player keeps them to their work.
    bool Reserved(const GCreature* creature) const {
        return creature == mWoodcutter || creature == mGuruTrainee || creature == mLionRecruit ||
               std::find(mApprentices.begin(), mApprentices.end(), creature) != mApprentices.end();
    }
    GCreature* NextIdle();

    // The diseases a creature can catch are numbered from 1.
    static constexpr int kDiseaseKinds = 5;

    PlaythroughOptions mOptions;
    std::unique_ptr<WorldDriver> mDriver;
    uint32_t mStart = 0;
    // The tutorial: the message listener's calls read, the steps raised and not yet shown, the
    // step on screen (0: none) and when the player answers it, and the tick of its last answer.
    size_t mCallsSeen = 0;
    std::vector<int> mSteps;
    int mStepShown = 0;
    uint32_t mStepAt = 0;
    uint32_t mLastProgress = 0;
    // When the casual player last paired two Puffs; -1: never.
    int64_t mLastPairing = -1;
    size_t mEventsSeen = 0;
    int mDeaths = 0;
    int mCauses[kCauseCount] = {};
    int mBirthsAtStart = 0;
    int64_t mIdleTicks = 0;
    int64_t mCreatureTicks = 0;
    int64_t mIdleTicksSample = 0;
    int64_t mCreatureTicksSample = 0;
    size_t mIdleTurn = 0;
    bool mStoresFirst = false;
    // The creature the player grows into the ark's wood chopper (a Puff building, or a Gorilla).
    GCreature* mWoodcutter = nullptr;
    // The Lion the player trains into a Guru, to bathe and grow into the Guru Gorilla.
    GCreature* mGuruTrainee = nullptr;
    // The Puff the player sends against the hyenas to become a Lion when the tribe has none.
    GCreature* mLionRecruit = nullptr;
    // The animal sent to the Devolution Pool to come back a Puff and breed.
    GCreature* mBather = nullptr;
    // The Puffs the tutorial player keeps at one work until one grows into an animal.
    std::vector<GCreature*> mApprentices;
    // Each creature's disease at the last look, by creature; the next look's list is made in
    // mDiseasesNow.
    std::vector<std::pair<const GCreature*, int>> mDiseases;
    std::vector<std::pair<const GCreature*, int>> mDiseasesNow;
    // The events and diseases whose milestones were reached.
    bool mEventReached[GlobalData::kEventCount] = {};
    bool mDiseaseSeen[kDiseaseKinds + 1] = {};
    std::set<std::string> mReached;
    std::vector<std::pair<std::string, uint32_t>> mMilestones;
    std::vector<PlaySample> mSamples;
    std::vector<std::string> mAwayTrace;
};

}  // namespace testing_support
