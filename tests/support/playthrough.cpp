#include "support/playthrough.h"
#include "support/playthroughcreatures.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "simulation/data/creaturedata.h"
#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/params/localtext.h"
#include "simulation/taskkind.h"
#include "simulation/world/worldpass.h"

namespace testing_support {

namespace {

using worldpass::NameOf;
using worldpass::TaskKindOf;

// The play screen's skip: the flags of the tutorial's steps and the tutorial's hyena.
constexpr int kStepHyena = 21;
constexpr int kTutorialHyenaDelay = 5;
// The tutorial's lesson on the first grown animal.
constexpr int kStepEvolved = 20;
// The labels of the death causes, in the world's order of causes.
constexpr const char* kCauseLabels[] = {"death_default_str", "death_hunger_str", "death_thirst_str",
                                        "death_disease_str", "death_age_str"};
const char* const kSpecies[] = {"Lion", "Giraffe", "Elephant", "Gorilla", "Zebra"};
const int kPopulationMarks[] = {8, 12, 20, 30, 40};
using Names = std::vector<std::string>;

// prefix + n + suffix for n from 1 to count.
Names NumberedNames(const char* prefix, int count, const char* suffix) {
    Names names;
    for (int n = 1; n <= count; ++n) names.push_back(prefix + std::to_string(n) + suffix);
    return names;
}

Names SpeciesNames(const char* prefix) {
    Names names;
    for (const char* species : kSpecies) names.push_back(prefix + std::string(species));
    return names;
}
// The wisest form of every animal; the Tree gives the last pile's wood only to a Gorilla of it.
constexpr int kGuruLevel = 4;
constexpr int kEventFoodBinBuilt = 1;
constexpr int kEventWaterTankBuilt = 2;
constexpr int kEventSnowMelted = 5;
constexpr int kEventTreasure1Found = 35;
constexpr int kEventArkPart4Shaped = 29;
// The casual player keeps this many Puffs breeding by their favourite work.
constexpr int kBreeders = 2;
// and this many fetching water once the tank stands: the Elephants they grow into dig the wells.
constexpr int kCarriers = 2;
// Ticks the casual player waits after a pairing before the next: the design's player gets a
// birth every few minutes while the stores allow (pairing every look, the tribe was 40 at 0:20).
constexpr int64_t kPairingGap = 150;
// Between the tutorial's lessons the tutorial player keeps this many Puffs foraging: the lesson
// waits for the first of them to grow into an animal.
constexpr size_t kApprentices = 3;
// The treasure search: a map part lying on the ground, the treasure glowing at its ark place.
constexpr int16_t kTreasureLying = 0;
constexpr int16_t kTreasureGlowing = 1;

bool IsIdleKind(int kind) {
    return kind == kTaskNone || kind == kTaskFlakeOut || kind == kTaskRest ||
           kind == kTaskCelebrate || kind == kTaskSpecialFlakeOut;
}

// Kinds a drop may end in that are no work: the creature stays idle, or refused.
bool IsWork(int kind) {
    return !IsIdleKind(kind) && kind != kTaskBeIll && kind != kTaskFailure &&
           kind != kTaskFailure2 && kind != kTaskDrop;
}

// Building, or walking to build.
bool GoesToBuild(const GCreature& creature) {
    const int kind = TaskKindOf(&creature);
    return kind == kTaskBuild || (kind == kTaskGoToTarget && creature.GetLastTask() == kTaskBuild);
}

std::string Clock(uint32_t tick) {
    char text[32];
    std::snprintf(text, sizeof(text), "%u:%02u:%02u", tick / 3600, tick / 60 % 60, tick % 60);
    return text;
}

bool Unbuilt(const GLocation* location) {
    return location != nullptr && location->GetResourceQuantity(kResourceBuild) > 0;
}

// The location whose item record produces the item; none when no place does.
GLocation* SourceOf(GWorld& world, int item) {
    for (const auto& location : world.GetLocations()) {
        const GLocationData* data = location->GetLocationData();
        if (data == nullptr) continue;
        for (const GResourceRecord& record : data->resources)
            if (record.type == kResourceItem && record.productionItem == item)
                return location.get();
    }
    return nullptr;
}

// The places other than the store that hold the resource, the richest first.
std::vector<GLocation*> ByStock(GWorld& world, int resource, const GLocation* store) {
    std::vector<GLocation*> places;
    for (const auto& location : world.GetLocations())
        if (location.get() != store && location->GetResourceQuantity(resource) > 0)
            places.push_back(location.get());
    std::stable_sort(places.begin(), places.end(), [resource](GLocation* a, GLocation* b) {
        return a->GetResourceQuantity(resource) > b->GetResourceQuantity(resource);
    });
    return places;
}

}  // namespace

// A creature idling: no task, flaking out, resting, partying, visiting a point of interest, or
// walking to do one of these.
bool Idles(const GCreature& creature) {
    const int kind = TaskKindOf(&creature);
    if (kind == kTaskGoToTarget) return IsIdleKind(creature.GetLastTask());
    return IsIdleKind(kind);
}

// A breeder by its favourite work: the player leaves it to breed (work elsewhere would turn it
// into another animal, which does not breed).
bool Breeds(const GCreature& creature) {
    return creature.GetOverrideTask() == kTaskBreed;
}

// The places where the creature can do the work (forage or fetch water) now, the richest first,
// as its own choice would find them. A drop elsewhere that holds food or water teaches something
// else or nothing: the Pool and the stores are drunk or eaten from, the Hospital's water is
// studied, and the unhealthy Konut Bush, the richest field until irrigation, is not built: its
// harvest counts for nothing.
std::vector<GLocation*> WorkPlaces(GWorld& world, const GCreature& creature, int task) {
    std::vector<std::pair<int, GLocation*>> places;
    for (const auto& location : world.GetLocations()) {
        const GLocationData* data = location->GetLocationData();
        if (data == nullptr || !location->IsBuilt()) continue;
        for (const GResourceRecord& record : data->resources)
            if (record.action == task && record.quantity > 0 && creature.CanDoAction(record)) {
                places.emplace_back(record.quantity, location.get());
                break;
            }
    }
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<GLocation*> found;
    for (const auto& place : places) found.push_back(place.second);
    return found;
}

bool ParsePlayerPolicy(const std::string& name, PlayerPolicy* policy) {
    if (name == "none") {
        *policy = PlayerPolicy::kNone;
    } else if (name == "casual") {
        *policy = PlayerPolicy::kCasual;
    } else if (name == "tutorial") {
        *policy = PlayerPolicy::kTutorial;
    } else {
        return false;
    }
    return true;
}

const char* PlayerPolicyName(PlayerPolicy policy) {
    switch (policy) {
    case PlayerPolicy::kNone: return "none";
    case PlayerPolicy::kCasual: return "casual";
    case PlayerPolicy::kTutorial: return "tutorial";
    }
    return "casual";
}

Playthrough::Playthrough(const PlaythroughOptions& options) : mOptions(options) {
    mDriver = std::make_unique<WorldDriver>();
    World().GetRandom().Seed(options.seed);
    if (options.policy == PlayerPolicy::kTutorial) {
        mLastProgress = Now();
    } else {
        SkipTutorial();
    }
    mStart = Now();
    mBirthsAtStart = World().GetGlobalData().tribeMembersCreated;
    mEventsSeen = World().GetEvents().size();
    Observe();
}

Playthrough::~Playthrough() = default;

uint32_t Playthrough::Now() const {
    return mDriver->World().GetPlay().currentTime;
}

int Playthrough::Population() const {
    return static_cast<int>(mDriver->World().GetCreatures().size());
}

int Playthrough::Births() const {
    return mDriver->World().GetGlobalData().tribeMembersCreated - mBirthsAtStart;
}

int Playthrough::DeathsOf(int cause) const {
    return cause >= 0 && cause < kCauseCount ? mCauses[cause] : 0;
}

int Playthrough::IdlePercent() const {
    return mCreatureTicks == 0 ? 0 : static_cast<int>(mIdleTicks * 100 / mCreatureTicks);
}

int64_t Playthrough::MilestoneTick(const std::string& name) const {
    for (const auto& [milestone, tick] : mMilestones)
        if (milestone == name) return tick;
    return -1;
}

void Playthrough::SkipTutorial() {
    GWorld& world = World();
    GlobalData& data = world.GetGlobalData();
    if (!data.IsTutorialEventSet(data.piranhasAppearAfter))
        world.SetGlobalTimer(data.piranhasAppearTime, kPiranhasEvent);
    world.StopCelebrations();
    const bool hyenaUnseen = !data.IsTutorialEventSet(kStepHyena);
    for (int id = 0; id < GlobalData::kTutorialEventCount; ++id)
        data.SetTutorialEventFlag(id, true);
    data.currentTutorialEvent = 0;
    if (hyenaUnseen) {
        data.SetTutorialEventFlag(kTutorialHyena, false);
        world.SetTutorialEvent(kTutorialHyenaDelay, kTutorialHyena);
    }
}

bool Playthrough::Play(uint32_t ticks) {
    for (uint32_t i = 0; i < ticks; ++i) {
        const bool tutorial = mOptions.policy == PlayerPolicy::kTutorial;
        if (tutorial && !TutorialOver()) TutorialTick();
        const bool casual = mOptions.policy == PlayerPolicy::kCasual ||
                            (tutorial && (TutorialOver() || TutorialWaiting()));
        if (casual && mOptions.playerPeriod > 0 &&
            (Now() - mStart) % static_cast<uint32_t>(mOptions.playerPeriod) == 0)
            CasualLook();
        if (!mDriver->Tick()) return false;
        Observe();
        if (mOptions.samplePeriod > 0 &&
            (Now() - mStart) % static_cast<uint32_t>(mOptions.samplePeriod) == 0)
            TakeSample();
    }
    return true;
}

void Playthrough::AwayFor(uint32_t ticks, uint32_t tracePeriod) {
    GWorld& world = World();
    if (mOptions.policy != PlayerPolicy::kNone) LeaveIsland();
    mAwayTrace.clear();
    const uint32_t left = Now();
    world.BeginCatchUp(left + ticks);
    if (tracePeriod == 0) {
        const int steps = world.GetPlay().stepCount;
        while (!world.CatchUpStep(steps)) {
        }
    } else {
        // One pass a step is the same catch-up: a step is only a count of passes.
        uint32_t mark = left + tracePeriod;
        while (!world.CatchUpStep(1)) {
            if (Now() < mark) continue;
            mark += tracePeriod;
            Observe();
            mAwayTrace.push_back(TraceLine(Now() - left));
        }
    }
    Observe();
    TakeSample();
}

// The tribe while the player is away: who lives, who is ill, and how many can still feed the
// stores, fetch water and treat the sick on their own (they have done that work once).
std::string Playthrough::TraceLine(uint32_t awayFor) {
    int ill = 0;
    int foragers = 0;
    int carriers = 0;
    int doctors = 0;
    int breeders = 0;
    for (const auto& creature : World().GetCreatures()) {
        const GCreatureData* data = creature->GetCreatureData();
        if (creature->IsIll()) ++ill;
        if (Breeds(*creature)) ++breeders;
        if (data == nullptr) continue;
        if (data->timeSpent[kTaskForage] > 0) ++foragers;
        if (data->timeSpent[kTaskGatherWater] > 0) ++carriers;
        if (data->timeSpent[kTaskDoctor] > 0) ++doctors;
    }
    char line[240];
    std::snprintf(line, sizeof(line),
                  "  away %8s  pop %3d births %3d deaths %3d (disease %3d, old age %3d)  food %4d "
                  "water %4d  ill %2d  foragers %2d carriers %2d doctors %2d breeders %2d",
                  Clock(awayFor).c_str(), Population(), Births(), mDeaths, mCauses[3],
                  mCauses[4], World().GetFoodNum(), World().GetWaterNum(), ill, foragers,
                  carriers, doctors, breeders);
    return line;
}

void Playthrough::Reach(const std::string& name) {
    if (mReached.insert(name).second) mMilestones.emplace_back(name, Now() - mStart);
}

// Runs every tick: the names of milestones already reached are not built again, and the
// diseases are kept in two buffers that trade places, so a tick allocates nothing (the
// playthrough's own bookkeeping had been a tenth of a sanitized playthrough).
void Playthrough::Observe() {
    GWorld& world = World();
    GlobalData& data = world.GetGlobalData();
    for (int id = 1; id < GlobalData::kEventCount; ++id) {
        if (mEventReached[id] || !data.IsEventSet(id)) continue;
        mEventReached[id] = true;
        const str label = GlobalData::GetEventTitleLabel(id);
        Reach("event " + std::to_string(id) +
              (label.Length() > 0 ? " " + std::string(label.c_str()) : std::string()));
    }
    static const std::string kFirstHyena = "first hyena";
    if (!world.GetMonsters().empty()) Reach(kFirstHyena);
    static const Names kGathered = NumberedNames("ark materials ", 4, " gathered");
    static const Names kShaped = NumberedNames("ark part ", 4, " shaped");
    static const Names kCarried = NumberedNames("ark part ", 4, " carried off");
    for (int index = 0; index < 4; ++index) {
        if (!world.IsEventSet(kEventTreasure1Found + index)) continue;
        auto* materials = dynamic_cast<GLocation*>(world.GetArkMaterials(index));
        if (materials != nullptr && !Unbuilt(materials)) Reach(kGathered[index]);
        auto* shape = dynamic_cast<GLocation*>(world.GetArkPartPlace(index));
        if (shape != nullptr && !Unbuilt(shape) &&
            !BeginsWith(shape->GetFullName(), "Ark Part Place"))
            Reach(kShaped[index]);
        // A part carried away leaves no place behind.
        if (shape == nullptr && mReached.count(kShaped[index]) != 0) Reach(kCarried[index]);
    }
    const int population = Population();
    static const Names kPopulationNames = [] {
        Names names;
        for (int mark : kPopulationMarks) names.push_back("population " + std::to_string(mark));
        return names;
    }();
    for (size_t i = 0; i < std::size(kPopulationMarks); ++i)
        if (population >= kPopulationMarks[i]) Reach(kPopulationNames[i]);

    static const Names kFirstOf = SpeciesNames("first ");
    static const Names kFirstGuruOf = SpeciesNames("first Guru ");
    mDiseasesNow.clear();
    for (const auto& creature : world.GetCreatures()) {
        const str name = NameOf(creature.get());
        for (size_t i = 0; i < std::size(kSpecies); ++i)
            if (std::strcmp(name.c_str(), kSpecies[i]) == 0) {
                Reach(kFirstOf[i]);
                if (creature->GetLevel() >= kGuruLevel) Reach(kFirstGuruOf[i]);
            }
        const int disease = creature->GetDisease();
        const std::pair<const GCreature*, int> key(creature.get(), INT_MIN);
        const auto before = std::lower_bound(mDiseases.begin(), mDiseases.end(), key);
        if (before != mDiseases.end() && before->first == creature.get() && before->second != 0 &&
            disease == 0)
            Reach(std::string("first cure of ") +
                  world.GetNames().GetDiseaseName(before->second).c_str());
        if (disease > 0 && disease <= kDiseaseKinds && !mDiseaseSeen[disease]) {
            mDiseaseSeen[disease] = true;
            Reach(std::string("first ") + world.GetNames().GetDiseaseName(disease).c_str());
        }
        mDiseasesNow.emplace_back(creature.get(), disease);
        ++mCreatureTicks;
        ++mCreatureTicksSample;
        if (Idles(*creature)) {
            ++mIdleTicks;
            ++mIdleTicksSample;
        }
    }
    std::sort(mDiseasesNow.begin(), mDiseasesNow.end());
    mDiseases.swap(mDiseasesNow);

    const std::vector<GEventRecord>& events = world.GetEvents();
    if (events.size() < mEventsSeen) mEventsSeen = 0;
    if (mEventsSeen < events.size()) {
        const str death = GetLocalizedText("Death");
        for (; mEventsSeen < events.size(); ++mEventsSeen) {
            const GEventRecord& record = events[mEventsSeen];
            if (record.name != death) continue;
            ++mDeaths;
            int cause = 0;
            for (int c = kCauseCount - 1; c > 0; --c) {
                if (record.text.Find(GetLocalizedText(kCauseLabels[c])) != str::npos) {
                    cause = c;
                    break;
                }
            }
            ++mCauses[cause];
            if (cause == 1) Reach("first death of hunger");
            if (cause == 2) Reach("first death of thirst");
        }
    }
    if (population == 0) Reach("tribe gone");
}

void Playthrough::TakeSample() {
    GWorld& world = World();
    PlaySample sample;
    sample.tick = Now() - mStart;
    sample.population = Population();
    sample.births = Births();
    sample.deaths = mDeaths;
    sample.food = world.GetFoodNum();
    sample.water = world.GetWaterNum();
    sample.idlePercent = mCreatureTicksSample == 0
                             ? 0
                             : static_cast<int>(mIdleTicksSample * 100 / mCreatureTicksSample);
    mIdleTicksSample = 0;
    mCreatureTicksSample = 0;
    mSamples.push_back(sample);
}

// --- The casual player.

bool Playthrough::TryDrop(GCreature* creature, GObject* target) {
    GWorld& world = World();
    if (creature == nullptr || target == nullptr || !world.IsInWorld(creature)) return false;
    if (TutorialHoldsOff(target)) return false;
    if (!world.TakeCreature(creature)) return false;
    if (!world.Hover(target)) {
        world.TakeCreature(nullptr);
        return false;
    }
    world.DropHeldCreature();
    return world.IsInWorld(creature) && IsWork(TaskKindOf(creature));
}

bool Playthrough::BirthAllowed() {
    GWorld& world = World();
    const GlobalData& data = world.GetGlobalData();
    const int tribe = Population() + world.GetSchedule().CountTasksOfKind(kTaskBreed);
    if (tribe >= data.maxPopulation) return false;
    const auto next = static_cast<unsigned>(tribe + 1);
    const int food = static_cast<int>(static_cast<float>(next * data.needFood) * data.breedFoodCoef);
    const int water =
        static_cast<int>(static_cast<float>(next * data.needWater) * data.breedWaterCoef);
    return world.GetFoodNum() >= food && world.GetWaterNum() >= water;
}

bool Playthrough::PairPuffs() {
    GWorld& world = World();
    std::vector<GCreature*> puffs;
    for (const auto& creature : world.GetCreatures()) {
        if (NameOf(creature.get()) == str("Puff") && Idles(*creature) && !creature->IsIll() &&
            !Reserved(creature.get()))
            puffs.push_back(creature.get());
    }
    if (puffs.size() < 2) return false;
    const int kind = TaskKindOf(puffs[0]);
    if (kind == kTaskBreed) return false;
    if (mLastPairing >= 0 && Now() < mLastPairing + kPairingGap) return false;
    if (!TryDrop(puffs[0], puffs[1])) return false;
    mLastPairing = Now();
    return true;
}

GCreature* Playthrough::NextIdle() {
    GWorld& world = World();
    const size_t count = world.GetCreatures().size();
    for (size_t i = 0; i < count; ++i) {
        GCreature* creature = world.GetCreatures()[(mIdleTurn + i) % count].get();
        if (Idles(*creature) && !creature->IsIll() && !Breeds(*creature) &&
            !Reserved(creature)) {
            mIdleTurn = (mIdleTurn + i + 1) % count;
            return creature;
        }
    }
    return nullptr;
}

bool Playthrough::TryBuild(GCreature* creature, GLocation* site) {
    if (!Unbuilt(site) || ArkWaits(site)) return false;
    if (TryDrop(creature, site)) return true;
    // The site needs what the creature does not hold: the player fetches it from its source,
    // a stick first when the tool is made with one.
    GWorld& world = World();
    for (int item : {kItemStick, kItemTomahawk, kItemHammer, kItemShovel, kItemNail, kItemStone,
                     kItemStone2, kItemWood}) {
        if (!site->HasWorkFor(item) || creature->GetItemType() == item) continue;
        GLocation* source = SourceOf(world, item);
        if (source != nullptr && TryDrop(creature, source)) return true;
        if (creature->GetItemType() != kItemStick &&
            TryDrop(creature, world.GetPlace(GWorld::kSticksPile)))
            return true;
    }
    return false;
}

// The ark's nail work opens as soon as the last part is shaped, and a finished ark ends the game
// with every part not yet aboard left on the island: the player nails it once the four are
// aboard.
bool Playthrough::ArkWaits(const GLocation* site) {
    GWorld& world = World();
    if (site == nullptr || site != world.GetPlace(GWorld::kArk)) return false;
    for (int index = 0; index < 4; ++index)
        if (world.GetArkPartPlace(index) != nullptr) return true;
    return false;
}

bool Playthrough::PutToWork(GCreature* creature) {
    GWorld& world = World();
    // A hyena among the creatures.
    for (const auto& monster : world.GetMonsters())
        if (TryDrop(creature, monster.get())) return true;
    // A sick creature.
    for (const auto& patient : world.GetCreatures())
        if (patient->IsIll() && patient.get() != creature && TryDrop(creature, patient.get()))
            return true;
    // A tool or material in hand goes to the next unfinished building of the tribe's order (the
    // food bin, the water tank, the hospital) that takes it; a stick, fetched for the tool the
    // next of them waits for, goes on to be made into it. This comes before the stores: a
    // creature sent to forage or fetch water puts down what it holds, and the hammer the site
    // waits for (or the stick fetched to make one) is lost to it. A broken store that holds food
    // or water feeds the creature dropped on it instead: the player sees it is not building and
    // takes it elsewhere.
    const int item = creature->GetItemType();
    if (item != kItemNone) {
        for (GWorld::Role role : {GWorld::kFoodBin, GWorld::kWaterTank, GWorld::kHospital}) {
            GLocation* site = world.GetPlace(role);
            if (Unbuilt(site) && site->HasWorkFor(item) && TryDrop(creature, site) &&
                GoesToBuild(*creature))
                return true;
        }
        if (item == kItemStick)
            for (GWorld::Role role : {GWorld::kFoodBin, GWorld::kWaterTank, GWorld::kHospital}) {
                GLocation* site = world.GetPlace(role);
                if (!Unbuilt(site)) continue;
                if (TryBuild(creature, site)) return true;
                break;
            }
    }
    // Every other look the stores come first, else the buildings.
    mStoresFirst = !mStoresFirst;
    if (mStoresFirst && FillStores(creature)) return true;
    // Another tool or material in hand goes where it is needed.
    if (item != kItemNone)
        for (const auto& location : world.GetLocations())
            if (Unbuilt(location.get()) && location->HasWorkFor(item) &&
                !ArkWaits(location.get()) && TryDrop(creature, location.get()))
                return true;
    // The next unfinished building: the food bin, the water tank and the hospital in turn,
    // then the rest in the island's order.
    bool storesBuilt = true;
    for (GWorld::Role role : {GWorld::kFoodBin, GWorld::kWaterTank, GWorld::kHospital}) {
        GLocation* store = world.GetPlace(role);
        if (!Unbuilt(store)) continue;
        storesBuilt = false;
        if (TryBuild(creature, store)) return true;
        break;
    }
    if (storesBuilt) {
        for (const auto& location : world.GetLocations())
            if (TryBuild(creature, location.get())) return true;
    }
    return !mStoresFirst && FillStores(creature);
}

bool Playthrough::FillStores(GCreature* creature) {
    // A store running low, the emptier first: the richest place where the creature would gather
    // for it, as the hover hint tells ("can gather konuts here for the food bin", "can carry
    // water to the tank from here"). The richest place of food or water may be one where it
    // would only eat or drink (the Pool, a store), study (the Hospital) or nothing (the
    // unhealthy Konut Bush, unbuilt until irrigation).
    GWorld& world = World();
    const int need = 6 * (Population() + 1);
    const int food = world.GetFoodNum();
    const int water = world.GetWaterNum();
    const bool waterFirst = water < food;
    for (int pass = 0; pass < 2; ++pass) {
        const bool forWater = (pass == 0) == waterFirst;
        if ((forWater ? water : food) >= need) continue;
        for (GLocation* place :
             WorkPlaces(world, *creature, forWater ? kTaskGatherWater : kTaskForage))
            if (TryDrop(creature, place)) return true;
    }
    return false;
}

// The favourite work a player gives in the character window: the creature's preferred task and
// the look that shows it.
void SetFavourite(GCreature* creature, int kind) {
    creature->SetOverrideTask(kind);
    creature->SetMode(static_cast<int16_t>(kind));
}

void Playthrough::KeepFavourites() {
    GWorld& world = World();
    int breeders = 0;
    int carriers = 0;
    for (const auto& creature : world.GetCreatures()) {
        if (creature->GetOverrideTask() == kTaskBreed) ++breeders;
        if (creature->GetOverrideTask() == kTaskGatherWater) ++carriers;
    }
    // The youngest healthy Puffs breed: they live the longest.
    const auto& creatures = world.GetCreatures();
    for (auto it = creatures.rbegin(); it != creatures.rend() && breeders < kBreeders; ++it) {
        GCreature* creature = it->get();
        if (NameOf(creature) != str("Puff") || creature->IsIll() ||
            creature->GetOverrideTask() != kTaskNone || Reserved(creature))
            continue;
        SetFavourite(creature, kTaskBreed);
        ++breeders;
    }
    if (breeders < kBreeders) BathePuff();
    if (!world.IsEventSet(kEventWaterTankBuilt)) return;
    for (auto it = creatures.rbegin(); it != creatures.rend() && carriers < kCarriers; ++it) {
        GCreature* creature = it->get();
        const str name = NameOf(creature);
        if ((name != str("Puff") && name != str("Elephant")) || creature->IsIll() ||
            creature->GetOverrideTask() != kTaskNone || Reserved(creature))
            continue;
        SetFavourite(creature, kTaskGatherWater);
        ++carriers;
    }
}

// Between the tutorial's lessons: the next lesson waits for the tribe's first grown animal, which
// one kind of work done again and again makes (eighteen trips for a forager). The player keeps a
// few Puffs foraging for the built bin (its hint: foragers fill it) until then, as a player who
// wants the bin filled puts several to it; the first of them to grow raises the lesson.
void Playthrough::TrainApprentices() {
    GWorld& world = World();
    if (TutorialOver() || world.GetGlobalData().IsTutorialEventSet(kStepEvolved)) {
        mApprentices.clear();
        return;
    }
    std::erase_if(mApprentices,
                  [&world](GCreature* creature) { return !world.IsInWorld(creature); });
    if (!world.IsEventSet(kEventFoodBinBuilt)) return;
    for (const auto& creature : world.GetCreatures()) {
        if (mApprentices.size() >= kApprentices) break;
        if (NameOf(creature.get()) == str("Puff") && !creature->IsIll() && !Breeds(*creature) &&
            !Reserved(creature.get()))
            mApprentices.push_back(creature.get());
    }
    for (GCreature* apprentice : mApprentices) {
        if (apprentice->IsIll() || !Idles(*apprentice)) continue;
        for (GLocation* field : ByStock(world, kResourceFood, world.GetPlace(GWorld::kFoodBin)))
            if (TryDrop(apprentice, field)) break;
    }
}

// No Puff left to breed (every child put to work grew into another animal): the youngest free
// grown animal bathes in the Devolution Pool and comes back a Puff, which the player then makes
// a breeder. One at a time.
void Playthrough::BathePuff() {
    GWorld& world = World();
    if (mBather != nullptr && world.IsInWorld(mBather) && NameOf(mBather) != str("Puff")) {
        const int kind = TaskKindOf(mBather);
        if (kind == kTaskDevolve || kind == kTaskGoToTarget) return;
    }
    mBather = nullptr;
    GCreature* youngest = nullptr;
    for (const auto& creature : world.GetCreatures()) {
        const str name = NameOf(creature.get());
        if (name != str("Giraffe") && name != str("Elephant") && name != str("Lion") &&
            name != str("Gorilla"))
            continue;
        if (creature->IsIll() || creature->GetOverrideTask() != kTaskNone ||
            Reserved(creature.get()))
            continue;
        if (youngest == nullptr || creature->GetAge() < youngest->GetAge())
            youngest = creature.get();
    }
    if (youngest != nullptr && TryDrop(youngest, world.GetPlace(GWorld::kDevolutionPool)))
        mBather = youngest;
}

bool Playthrough::SeekTreasure() {
    GWorld& world = World();
    GLocation* treasure = world.GetPlace(GWorld::kTreasure);
    const int16_t state = world.GetPlay().treasureSearchState;
    if (treasure == nullptr || (state != kTreasureLying && state != kTreasureGlowing)) return false;
    if (state == kTreasureLying && world.GetSchedule().CountTasksOf(treasure, true) > 0) return false;
    for (const auto& entry : world.GetCreatures()) {
        GCreature* creature = entry.get();
        if (!Idles(*creature) || creature->IsIll() || Breeds(*creature)) continue;
        if (state == kTreasureLying) return TryDrop(creature, treasure);
        // The glowing treasure is dug with a shovel, which Giraffes and Elephants make.
        const str name = NameOf(creature);
        if (creature->GetItemType() == kItemShovel) return TryDrop(creature, treasure);
        if (name != str("Giraffe") && name != str("Elephant")) continue;
        if (creature->GetItemType() == kItemStick)
            return TryDrop(creature, world.GetPlace(GWorld::kRockWedgesPile));
        return TryDrop(creature, world.GetPlace(GWorld::kSticksPile));
    }
    return false;
}

namespace {

// The level a well's digging asks (its unfinished build work's); 0: any.
int LevelToDig(const GLocation& well) {
    int level = 0;
    if (const GLocationData* data = well.GetLocationData())
        for (const GResourceRecord& record : data->resources)
            if (record.type == kResourceBuild && record.quantity > 0)
                level = std::max(level, static_cast<int>(record.requiredLevel));
    return level;
}

}  // namespace

bool Playthrough::DigWell() {
    GWorld& world = World();
    if (!world.IsEventSet(kEventSnowMelted)) return false;
    for (const auto& location : world.GetLocations()) {
        if (!Unbuilt(location.get()) || !BeginsWith(location->GetFullName(), "Well")) continue;
        // Only an Elephant digs, and a deeper well only one wise enough (the drop of another
        // fails): the player takes one from whatever it does, unless it is digging or fetching
        // its shovel already. One too young for the well would fetch a shovel, put it down for
        // other work and fetch one again, at every look the player has.
        const int level = LevelToDig(*location);
        for (const auto& creature : world.GetCreatures()) {
            const int kind = TaskKindOf(creature.get());
            const bool onIt = kind == kTaskBuild || kind == kTaskProductItem ||
                              (kind == kTaskGoToTarget && creature->GetLastTask() == kTaskBuild);
            if (NameOf(creature.get()) == str("Elephant") && creature->GetLevel() >= level &&
                !onIt && !creature->IsIll() && TryBuild(creature.get(), location.get()))
                return true;
        }
    }
    return false;
}

namespace {

// The first pile of ark materials whose treasure is found and that still waits for wood, and the
// Gorilla level it admits (its place in the ark); none: 0.
int WoodWanted(GWorld& world, GLocation** pile) {
    for (int index = 0; index < 4; ++index) {
        auto* materials = dynamic_cast<GLocation*>(world.GetArkMaterials(index));
        if (materials == nullptr || !world.IsEventSet(kEventTreasure1Found + index)) continue;
        if (!Unbuilt(materials) || !materials->HasWorkFor(kItemWood)) continue;
        *pile = materials;
        // The pile admits Gorillas from its place in the ark; the Tree may ask a wiser one.
        int level = index + 1;
        if (GLocation* tree = world.GetPlace(GWorld::kTree); tree && tree->GetLocationData())
            for (const GResourceRecord& record : tree->GetLocationData()->resources)
                if (record.type == kResourceItem && record.productionItem == kItemWood)
                    level = std::max(level, static_cast<int>(record.requiredLevel));
        return level;
    }
    return 0;
}

// Busy on the wood chain: chopping, building, or walking to do either.
bool OnWoodWork(const GCreature& creature) {
    const int kind = TaskKindOf(&creature);
    if (kind == kTaskGoToTarget)
        return creature.GetLastTask() == kTaskBuild || creature.GetLastTask() == kTaskProductItem;
    return kind == kTaskBuild || kind == kTaskProductItem || kind == kTaskDevolve;
}

// The creature's task is at one of the places of the wood round.
bool OnChoppingRound(GWorld& world, const GCreature& creature, const GLocation* pile) {
    const GScheduleTask* task = creature.GetTask();
    const GObject* object =
        task != nullptr && task->GetTaskData() != nullptr ? task->GetTaskData()->object : nullptr;
    return object == nullptr || object == pile || object == world.GetPlace(GWorld::kTree) ||
           object == world.GetPlace(GWorld::kRockWedgesPile) ||
           object == world.GetPlace(GWorld::kSticksPile);
}

}  // namespace

// A Puff of the woodcutter's level builds until it is a Gorilla: with a hammer (a stick and a
// round rock make one) it carves the idols, opens the metal pile and shapes the ark's parts.
bool Playthrough::TrainWoodcutter(GCreature* creature) {
    GWorld& world = World();
    if (OnWoodWork(*creature) || creature->IsIll()) return false;
    if (creature->GetOverrideTask() != kTaskBuild) SetFavourite(creature, kTaskBuild);
    const int item = creature->GetItemType();
    if (item != kItemNone) {
        for (const auto& location : world.GetLocations())
            if (Unbuilt(location.get()) && location->HasWorkFor(item) &&
                !ArkWaits(location.get()) && TryDrop(creature, location.get()))
                return true;
        // A part is shaped once its pile is gathered; the drop goes to the pile, which sends
        // the tool holder on to the part.
        for (int index = 0; index < 4; ++index) {
            auto* materials = dynamic_cast<GLocation*>(world.GetArkMaterials(index));
            auto* part = dynamic_cast<GLocation*>(world.GetArkPartPlace(index));
            if (materials != nullptr && !Unbuilt(materials) && Unbuilt(part) &&
                !BeginsWith(part->GetFullName(), "Ark Part Place") && part->HasWorkFor(item) &&
                TryDrop(creature, materials))
                return true;
        }
    }
    // A stick makes a hammer; anything else is put down for a stick.
    if (item == kItemStick) return TryDrop(creature, world.GetPlace(GWorld::kRockOblingsPile));
    return TryDrop(creature, world.GetPlace(GWorld::kSticksPile));
}

bool Playthrough::ChopWood() {
    GWorld& world = World();
    GLocation* pile = nullptr;
    const int level = WoodWanted(world, &pile);
    if (level == 0) return false;
    if (mWoodcutter != nullptr && !world.IsInWorld(mWoodcutter)) mWoodcutter = nullptr;
    // A Gorilla wise enough chops: a tomahawk from a stick and a wedge, wood from the Tree with
    // it, the wood to the pile.
    GCreature* chopper = nullptr;
    for (const auto& creature : world.GetCreatures())
        if (NameOf(creature.get()) == str("Gorilla") && creature->GetLevel() >= level &&
            !creature->IsIll() && (chopper == nullptr || creature.get() == mWoodcutter))
            chopper = creature.get();
    if (chopper != nullptr) {
        // Its round is the Tree, the pile and the piles its tomahawk comes from; building
        // elsewhere by its own choice, it is taken back to the round (and builds no more by
        // favourite).
        if (OnWoodWork(*chopper) && OnChoppingRound(world, *chopper, pile)) return false;
        if (chopper->GetOverrideTask() == kTaskBuild) SetFavourite(chopper, kTaskNone);
        switch (chopper->GetItemType()) {
        case kItemWood: return TryDrop(chopper, pile);
        case kItemTomahawk: return TryDrop(chopper, world.GetPlace(GWorld::kTree));
        case kItemStick: return TryDrop(chopper, world.GetPlace(GWorld::kRockWedgesPile));
        default: return TryDrop(chopper, world.GetPlace(GWorld::kSticksPile));
        }
    }
    // Once the player grows a Guru, it is the chopper of every pile a Basic Gorilla cannot serve:
    // a second wise Gorilla grown meanwhile would take the build work the Guru grows on.
    if (level > 1 && mGuruTrainee != nullptr && world.IsInWorld(mGuruTrainee)) {
        if (mWoodcutter != nullptr && NameOf(mWoodcutter) == str("Puff") &&
            TaskKindOf(mWoodcutter) != kTaskDevolve) {
            mWoodcutter->SetOverrideTask(kTaskNone);
            mWoodcutter = nullptr;
        }
        return false;
    }
    // None: the player grows one from the wisest creature that is no Gorilla or breeder: it
    // bathes in the Devolution Pool to become a Puff of its level, then builds. Whatever its
    // trade (the water carriers and the doctors grow wisest, since they keep to one work), a
    // bath keeps the level; of equal ones a creature without favourite work goes, and the
    // favourite work of one taken from it passes to another (KeepFavourites). The one in
    // training builds on while it is wise enough for the pile, or no wiser creature can take its
    // place.
    // The first pile's wood asks any Gorilla: a free Puff builds into one soonest (no bath, and
    // a Basic one asks 750 points where an Expert asks 1500), so the least wise goes. A wiser
    // woodcutter, for the later piles, is the wisest creature below.
    if (mWoodcutter == nullptr && level <= 1) {
        GCreature* puff = nullptr;
        for (const auto& creature : world.GetCreatures()) {
            if (NameOf(creature.get()) != str("Puff") || creature->IsIll() || Breeds(*creature) ||
                Reserved(creature.get()) || creature.get() == mBather ||
                creature->GetOverrideTask() != kTaskNone)
                continue;
            if (puff == nullptr || creature->GetLevel() < puff->GetLevel()) puff = creature.get();
        }
        if (puff != nullptr) {
            mWoodcutter = puff;
            return TrainWoodcutter(puff);
        }
    }
    GCreature* wisest = nullptr;
    for (const auto& creature : world.GetCreatures()) {
        if (NameOf(creature.get()) == str("Gorilla") || creature->IsIll() || Breeds(*creature) ||
            creature.get() == mWoodcutter || creature.get() == mBather ||
            creature.get() == mGuruTrainee)
            continue;
        const bool wiser = wisest == nullptr || creature->GetLevel() > wisest->GetLevel() ||
                           (creature->GetLevel() == wisest->GetLevel() &&
                            wisest->GetOverrideTask() != kTaskNone &&
                            creature->GetOverrideTask() == kTaskNone);
        if (wiser) wisest = creature.get();
    }
    const str name = mWoodcutter != nullptr ? NameOf(mWoodcutter) : str();
    const bool training = name == str("Puff") || name == str("Gorilla");
    if (training && (wisest == nullptr || mWoodcutter->GetLevel() >= level ||
                     mWoodcutter->GetLevel() >= wisest->GetLevel()))
        return TrainWoodcutter(mWoodcutter);
    if (mWoodcutter != nullptr && TaskKindOf(mWoodcutter) == kTaskDevolve) return false;
    if (wisest == nullptr) return false;
    // The one replaced keeps building by its own choice.
    if (training) mWoodcutter->SetOverrideTask(kTaskNone);
    mWoodcutter = wisest;
    SetFavourite(wisest, kTaskNone);
    if (NameOf(wisest) == str("Puff")) return TrainWoodcutter(wisest);
    return TryDrop(wisest, world.GetPlace(GWorld::kDevolutionPool));
}

// The last pile's wood asks a Guru Gorilla, and by the time the other piles are done the idols
// and the parts have taken the build work a Gorilla grows wise on. So once the first treasure is
// found the player grows a Guru of another trade: a Lion that trains at the Dummy by its
// favourite work (30 points a task, the quickest trade to Guru). The Guru Lion bathes in the
// Devolution Pool, comes back a Guru Puff and builds while there is build work left, until it
// is the Guru Gorilla that chops the wood (ChopWood takes the wisest Gorilla).
void Playthrough::GrowGuru() {
    GWorld& world = World();
    if (!world.IsEventSet(kEventTreasure1Found)) return;
    if (mGuruTrainee != nullptr && !world.IsInWorld(mGuruTrainee)) mGuruTrainee = nullptr;
    if (mGuruTrainee == nullptr) {
        for (const auto& creature : world.GetCreatures()) {
            if (NameOf(creature.get()) != str("Lion") || creature->IsIll() ||
                creature.get() == mWoodcutter || creature->GetOverrideTask() != kTaskNone)
                continue;
            if (mGuruTrainee == nullptr || creature->GetLevel() > mGuruTrainee->GetLevel() ||
                (creature->GetLevel() == mGuruTrainee->GetLevel() &&
                 creature->GetAge() < mGuruTrainee->GetAge()))
                mGuruTrainee = creature.get();
        }
        if (mGuruTrainee == nullptr) {
            RecruitLion();
            return;
        }
    }
    GCreature* trainee = mGuruTrainee;
    const str name = NameOf(trainee);
    if (name == str("Gorilla") || trainee->IsIll()) return;
    if (name == str("Puff")) {
        TrainWoodcutter(trainee);
        return;
    }
    const int kind = TaskKindOf(trainee);
    if (kind == kTaskDevolve) return;
    if (trainee->GetLevel() >= kGuruLevel) {
        SetFavourite(trainee, kTaskNone);
        TryDrop(trainee, world.GetPlace(GWorld::kDevolutionPool));
        return;
    }
    if (trainee->GetOverrideTask() != kTaskTraining) SetFavourite(trainee, kTaskTraining);
    const GCreatureData* data = trainee->GetCreatureData();
    // Training by its own choice asks one training the player directed.
    if (data != nullptr && data->timeSpent[kTaskTraining] == 0 && Idles(*trainee))
        TryDrop(trainee, world.GetPlace(GWorld::kDummy));
}

// No Lion left (the tribe's Lions die like anyone, and only a Puff that fights becomes one): the
// player picks a free Puff and sends it against every hyena that comes, the same one each time
// (a Puff that loses a round runs off, and only the fights of one creature add up to a Lion),
// as the tutorial's first fight made the first Lion. It is kept from other work meanwhile, or
// it would grow into another animal.
bool Playthrough::RecruitLion() {
    GWorld& world = World();
    if (mLionRecruit != nullptr &&
        (!world.IsInWorld(mLionRecruit) || NameOf(mLionRecruit) != str("Puff")))
        mLionRecruit = nullptr;
    if (mLionRecruit == nullptr) {
        for (const auto& creature : world.GetCreatures()) {
            if (NameOf(creature.get()) != str("Puff") || !Idles(*creature) || creature->IsIll() ||
                Breeds(*creature) || Reserved(creature.get()) || creature.get() == mBather)
                continue;
            mLionRecruit = creature.get();
            SetFavourite(mLionRecruit, kTaskNone);
            break;
        }
        if (mLionRecruit == nullptr) return false;
    }
    const int kind = TaskKindOf(mLionRecruit);
    if (mLionRecruit->IsIll() || kind == kTaskDefend || kind == kTaskRunAway ||
        (kind == kTaskGoToTarget && mLionRecruit->GetLastTask() == kTaskDefend))
        return false;
    for (const auto& monster : world.GetMonsters())
        if (TryDrop(mLionRecruit, monster.get())) return true;
    return false;
}

// A pile of ark materials gathered, its part still to shape: an idle creature with a hammer or a
// tomahawk is dropped on the pile and goes to shape the part.
bool Playthrough::ShapeArkPart() {
    GWorld& world = World();
    // The Guru in training, a Puff again, grows on this build work: nobody else is sent for a
    // tool for it then.
    const bool guruBuilds = mGuruTrainee != nullptr && world.IsInWorld(mGuruTrainee) &&
                            NameOf(mGuruTrainee) == str("Puff");
    for (int index = 0; index < 4; ++index) {
        auto* materials = dynamic_cast<GLocation*>(world.GetArkMaterials(index));
        auto* part = dynamic_cast<GLocation*>(world.GetArkPartPlace(index));
        if (materials == nullptr || Unbuilt(materials) || !Unbuilt(part) ||
            BeginsWith(part->GetFullName(), "Ark Part Place"))
            continue;
        for (const auto& creature : world.GetCreatures()) {
            const int item = creature->GetItemType();
            if (!Idles(*creature) || creature->IsIll() || Breeds(*creature) ||
                (item != kItemHammer && item != kItemTomahawk) || !part->HasWorkFor(item))
                continue;
            if (TryDrop(creature.get(), materials)) return true;
        }
        if (!guruBuilds && FetchTool(*part)) return false;
    }
    return false;
}

// No free creature holds the tool a part's shaping asks: the player has one made, a stick
// taken to the tool's pile (a Giraffe or an Elephant makes a shovel there, not a tomahawk), by
// the next free creature. The look goes on: the part waits no longer than the tool takes, and
// the player's other work does not wait for it either.
bool Playthrough::FetchTool(const GLocation& part) {
    GWorld& world = World();
    for (int tool : {kItemHammer, kItemTomahawk}) {
        if (!part.HasWorkFor(tool)) continue;
        GLocation* source = SourceOf(world, tool);
        if (source == nullptr) continue;
        for (const auto& creature : world.GetCreatures()) {
            const str name = NameOf(creature.get());
            if (!Idles(*creature) || creature->IsIll() || Breeds(*creature) ||
                Reserved(creature.get()) ||
                (tool == kItemTomahawk && (name == str("Giraffe") || name == str("Elephant"))))
                continue;
            if (creature->GetItemType() == kItemStick) return TryDrop(creature.get(), source);
            return TryDrop(creature.get(), world.GetPlace(GWorld::kSticksPile));
        }
    }
    return false;
}

// A shaped part waits for its crew: idle creatures are dropped on it, one after another in the
// same look (a crew member waits beside the part only a little while); the one that completes
// the crew sets them all carrying it to the ark.
bool Playthrough::CarryArkPart() {
    GWorld& world = World();
    const int crew = std::max<int>(World().GetGlobalData().monkeyNeed, 1);
    bool dropped = false;
    for (int index = 0; index < 4; ++index) {
        auto* part = dynamic_cast<GLocation*>(world.GetArkPartPlace(index));
        if (part == nullptr || Unbuilt(part) || BeginsWith(part->GetFullName(), "Ark Part Place"))
            continue;
        int drops = 0;
        for (size_t i = 0; i < world.GetCreatures().size() && drops < crew; ++i) {
            GCreature* creature = world.GetCreatures()[i].get();
            if (!Idles(*creature) || creature->IsIll() || Breeds(*creature) || Reserved(creature))
                continue;
            if (!TryDrop(creature, part)) continue;
            dropped = true;
            ++drops;
            // Carried off: the place is gone.
            if (world.GetArkPartPlace(index) != part) break;
        }
    }
    return dropped;
}

// The ark's nail work, once the four parts are aboard (ArkWaits): one idle creature a look is
// sent on
// the way to it, a nail to the ark, a hammer to the Metal Pile for a nail, a stick to the Rock
// Oblings Pile for a hammer, anything else to the Sticks Pile. One that nails keeps building
// as its favourite work, the ark among its sites, and goes round by its own choice.
bool Playthrough::NailArk() {
    GWorld& world = World();
    GLocation* ark = world.GetPlace(GWorld::kArk);
    if (!Unbuilt(ark) || !world.IsEventSet(kEventArkPart4Shaped) || ArkWaits(ark)) return false;
    GCreature* chosen = nullptr;
    int rank = 0;
    for (const auto& creature : world.GetCreatures()) {
        if (!Idles(*creature) || creature->IsIll() || Breeds(*creature) ||
            Reserved(creature.get()))
            continue;
        const int item = creature->GetItemType();
        const int itsRank = item == kItemNail ? 4 : item == kItemHammer ? 3 : item == kItemStick ? 2 : 1;
        if (itsRank > rank) {
            chosen = creature.get();
            rank = itsRank;
        }
    }
    if (chosen == nullptr) return false;
    switch (chosen->GetItemType()) {
    case kItemNail:
        if (!TryDrop(chosen, ark)) return false;
        SetFavourite(chosen, kTaskBuild);
        return true;
    case kItemHammer: return TryDrop(chosen, world.GetPlace(GWorld::kMetalPile));
    case kItemStick: return TryDrop(chosen, world.GetPlace(GWorld::kRockOblingsPile));
    default: return TryDrop(chosen, world.GetPlace(GWorld::kSticksPile));
    }
}

void Playthrough::CasualLook() {
    if (World().GetHeldCreature() != nullptr) return;
    if (mOptions.policy == PlayerPolicy::kTutorial) TrainApprentices();
    // The character window, where favourite work is chosen, opens to the player only with the
    // tutorial's own lesson on it.
    if (mOptions.policy != PlayerPolicy::kTutorial || TutorialOver()) KeepFavourites();
    if (BirthAllowed()) PairPuffs();
    GrowGuru();
    ChopWood();
    if (CarryArkPart() || NailArk()) return;
    if (SeekTreasure() || DigWell() || ShapeArkPart()) return;
    if (GCreature* creature = NextIdle()) PutToWork(creature);
}

std::string Playthrough::Island() {
    GWorld& world = World();
    std::string text = "island at " + Clock(Now() - mStart) + "\n";
    char line[200];
    for (const auto& creature : world.GetCreatures()) {
        std::snprintf(line, sizeof(line),
                      "  %-14s task %2d last %2d item %2d hunger %3d thirst %3d disease %d\n",
                      creature->GetFullName().c_str(), TaskKindOf(creature.get()),
                      creature->GetLastTask(), creature->GetItemType(), creature->GetHunger(),
                      creature->GetThirst(), creature->GetDisease());
        text += line;
    }
    for (const auto& location : world.GetLocations()) {
        const int food = location->GetResourceQuantity(kResourceFood);
        const int water = location->GetResourceQuantity(kResourceWater);
        const int work = location->GetResourceQuantity(kResourceBuild);
        if (food == 0 && water == 0 && work == 0) continue;
        std::snprintf(line, sizeof(line), "  %-20s food %4d water %4d work %4d\n",
                      location->GetFullName().c_str(), food, water, work);
        text += line;
    }
    return text;
}

std::string Playthrough::Report() const {
    std::string text = std::string("policy ") + PlayerPolicyName(mOptions.policy) + ", seed " +
                       std::to_string(mOptions.seed) + "\nmilestones (time from the skip):\n";
    for (const auto& [name, tick] : mMilestones)
        text += "  " + Clock(tick) + "  " + name + "\n";
    text += "samples:\n      time  pop births deaths  food water idle%\n";
    char line[128];
    for (const PlaySample& sample : mSamples) {
        std::snprintf(line, sizeof(line), "  %8s %4d %6d %6d %5d %5d %5d\n",
                      Clock(sample.tick).c_str(), sample.population, sample.births, sample.deaths,
                      sample.food, sample.water, sample.idlePercent);
        text += line;
    }
    std::snprintf(line, sizeof(line),
                  "deaths: %d (defending %d, hunger %d, thirst %d, disease %d, old age %d); "
                  "idle %d%% of creature time\n",
                  mDeaths, mCauses[0], mCauses[1], mCauses[2], mCauses[3], mCauses[4],
                  IdlePercent());
    text += line;
    return text;
}

}  // namespace testing_support
