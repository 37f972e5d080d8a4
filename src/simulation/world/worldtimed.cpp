// The timed features the tick and the completion rules step: the treasure map part, which hides
// and shows itself part by part until the treasure glows at its ark place; the hidden bonus,
// which comes in a fixed cycle of kinds as the story opens them, hides and shows itself; the
// hyenas of a wave, one after another; and the hiding places of the first two.
//
// The waiting times are whole numbers drawn from the world's generator between the tuning's
// bounds, both included. A missing view of the treasure or the bonus only leaves out what would
// be shown: the step's own bookkeeping goes on, so the story does not stall; without the pit's
// view no hyena comes.
#include <algorithm>
#include <array>

#include "foundation/saturate.h"
#include "simulation/data/saturate.h"
#include "simulation/itemkind.h"
#include "simulation/nameprefix.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "simulation/world/worldnumbers.h"
#include "simulation/world/worldpass.h"
#include "simulation/world/worldsounds.h"

namespace {

constexpr int kSoundBonusShown = 61;
// A boosted hyena's look (its view's variant).
constexpr int kBoostedLook = 4;

// The treasure timer is the drawn time times this, less one for each of the first buildings.
constexpr int kTreasureWaitFactor = 4;
constexpr int kTreasureWaitFactorFed = 3;

// The hiding places: drawn spots lie in this rectangle, never in the rest zone.
constexpr int kHideMinX = 100;
constexpr int kHideMaxX = 2300;
constexpr int kHideMinY = 100;
constexpr int kHideMaxY = 1500;
constexpr int kRestMinX = 311;
constexpr int kRestMaxX = 789;
constexpr int kRestMinY = 1475;
constexpr int kRestMaxY = 1664;
// The first treasure's spot, answered until the herbs are found.
constexpr GGridPoint kFirstHidingPlace{550, 1075};
// Refused draws before the search takes the last spot it drew.
constexpr int kMaxHidingDraws = 1000;

// The bonuses and the global events (and stock) each waits for, and the cycle of their turns.
enum BonusKind {
    kBonusKonuts,
    kBonusWaterCactus,
    kBonusTomahawk,
    kBonusShovel,
    kBonusHammer,
    kBonusKinds
};
constexpr const char* kBonusNames[kBonusKinds] = {"Bonus Hidden Konuts", "Bonus Water Cactus",
                                                  "Bonus Special Tomahawk", "Bonus Special Shovel",
                                                  "Bonus Special Hammer"};
constexpr int kBonusEvents[kBonusKinds] = {1, 2, 6, 7, 14};
constexpr std::array<int, 12> kBonusCycle = {
    kBonusKonuts, kBonusHammer, kBonusShovel, kBonusWaterCactus, kBonusHammer,   kBonusTomahawk,
    kBonusShovel, kBonusHammer, kBonusShovel, kBonusHammer,      kBonusTomahawk, kBonusHammer};

// Whether the spot may hide something: walkable under its whole footprint, and no place near.
bool IsClearSpot(GVWorldManager& manager, int x, int y) {
    const auto at = [](int px, int py) {
        return TVec2(static_cast<float>(px), static_cast<float>(py));
    };
    const TVec2 footprint[] = {at(x, y), at(x + 25, y + 25), at(x + 50, y + 50), at(x + 50, y),
                               at(x, y + 50)};
    for (const TVec2& point : footprint)
        if (!manager.IsWalkable(point.x, point.y)) return false;
    if (x >= kRestMinX && x <= kRestMaxX && y >= kRestMinY && y <= kRestMaxY) return false;
    const TVec2 around[] = {at(x - 40, y - 40), at(x + 90, y - 40), at(x - 40, y + 90),
                            at(x + 90, y + 90), at(x + 25, y + 25)};
    for (const TVec2& point : around) {
        if (manager.PickObjectAt(point, nullptr, GVWorldManager::kPickLocations,
                                 GVWorldManager::kPickWorkArea) != nullptr)
            return false;
    }
    return true;
}

void MoveView(const GObject* object, const TVec2& point) {
    if (GVWorldObject* view = object->GetView()) view->SetPosition(point);
}

TVec2 SpotPoint(const GGridPoint& spot) {
    return TVec2(static_cast<float>(spot.x), static_cast<float>(spot.y));
}

void Rename(GLocation* place, const char* fullName) {
    if (GLocationData* data = place->GetLocationData()) data->fullName = fullName;
}

}  // namespace

GGridPoint GWorld::FindHidingPlace() {
    GGridPoint spot = mGlobalData.GetRandomMiniGamePoint();
    if (spot.x >= 0 && mViewManager != nullptr) {
        const float cell = mViewManager->GetCellSize();
        spot = GGridPoint{TruncateToInt(static_cast<float>(spot.x) * cell),
                          TruncateToInt(static_cast<float>(spot.y) * cell)};
    } else {
        // Without a view manager there is nothing to test: the first spot (off the rest zone)
        // serves.
        for (int draw = 0; draw < kMaxHidingDraws; ++draw) {
            spot.x = mRandom.NextRange(kHideMinX, kHideMaxX);
            spot.y = mRandom.NextRange(kHideMinY, kHideMaxY);
            const bool resting = spot.x >= kRestMinX && spot.x <= kRestMaxX &&
                                 spot.y >= kRestMinY && spot.y <= kRestMaxY;
            if (mViewManager != nullptr ? IsClearSpot(*mViewManager, spot.x, spot.y) : !resting)
                break;
        }
    }
    // The draws are made all the same, so the generator moves on alike.
    return IsEventSet(kEventHerbsFound) ? spot : kFirstHidingPlace;
}

void GWorld::StepTreasureMap() {
    GLocation* treasure = mPlaces[kTreasure];
    if (treasure == nullptr) return;
    const GWorldKeys& keys = WorldKeys();
    switch (mPlay.treasureSearchState) {
        case 0: {
            if (mPlay.treasureMapParts == 0) {
                // The parts' order: each part drawn into a free slot of the eight.
                int16_t* order = mPlay.treasureMapPartsOrder;
                std::fill(order, order + GWorldPlay::kTreasureMapParts, int16_t{-1});
                for (int16_t part = 0; part < GWorldPlay::kTreasureMapParts; ++part) {
                    int slot = 0;
                    do {
                        slot = mRandom.NextRange(0, GWorldPlay::kTreasureMapParts - 1);
                    } while (order[slot] != -1);
                    order[slot] = part;
                }
            }
            MoveView(treasure, SpotPoint(FindHidingPlace()));
            ShowPlaceState(treasure, keys.normal);
            mPlay.treasureTimer = mGlobalData.secretMapHideTime;
            Rename(treasure, "Treasure map part");
            mListener->QueueTutorialEvent(kTutorialTreasureMap);
            break;
        }
        case 1: {
            TVec2 point = SpotPoint(FindHidingPlace());
            const GObject* arkPlace = GetArkPartPlace(mPlay.treasureNum);
            if (const GVWorldObject* view = arkPlace != nullptr ? arkPlace->GetView() : nullptr)
                point = view->GetPosition();
            MoveView(treasure, point);
            ShowPlaceState(treasure, keys.treasureMark);
            Rename(treasure, "Treasure");
            break;
        }
        case 2: {
            if (mSchedule.CountTasksOf(treasure, true) == 0) {
                ShowPlaceState(treasure, keys.hidden);
            } else {
                mPlay.treasureSearchState = 0;
            }
            int64_t timer =
                mRandom.NextRange(mGlobalData.secretMapMinTime, mGlobalData.secretMapMaxTime);
            if (mGlobalData.IsTutorialEventSet(kTutorialTreasureMap)) {
                int factor =
                    IsEventSet(kEventFoodBinBuilt) ? kTreasureWaitFactorFed : kTreasureWaitFactor;
                if (IsEventSet(kEventWaterTankBuilt)) --factor;
                if (IsEventSet(kEventHospitalBuilt)) --factor;
                timer *= factor;
            } else {
                timer = 0;
            }
            mPlay.treasureTimer = SaturateToShort(timer);
            Rename(treasure, "Treasure map part");
            break;
        }
        default:
            // The last treasure is found: the object leaves the world.
            QueueForDeletion(treasure);
            mPlaces[kTreasure] = nullptr;
            break;
    }
}

void GWorld::StepHiddenObject() {
    if (mPlaces[kBonus] == nullptr && !MakeNextBonus()) return;
    GLocation* bonus = mPlaces[kBonus];
    switch (mPlay.hiddenObjectState) {
        case 0:
            MoveView(bonus, SpotPoint(FindHidingPlace()));
            ShowPlaceState(bonus, WorldKeys().normal);
            mPlay.hiddenObjectTimer = mGlobalData.hiddenObjectHideTime;
            WorldSounds().PlayEvent(bonus, 0.0f, 0.0f, kSoundBonusShown, 0);
            break;
        case 1:
            if (mSchedule.CountTasksOf(bonus, true) > 0) {
                mPlay.hiddenObjectState = 0;
            } else {
                ShowPlaceState(bonus, WorldKeys().hidden);
            }
            mPlay.hiddenObjectTimer = SaturateToShort(mRandom.NextRange(
                mGlobalData.hiddenObjectMinTime, mGlobalData.hiddenObjectMaxTime));
            break;
        default:
            break;
    }
}

bool GWorld::MakeNextBonus() {
    bool wellWithStock = false;
    for (const std::unique_ptr<GLocation>& location : mLocations) {
        if (BeginsWith(worldpass::FullNameOf(location.get()), "Well") &&
            location->GetResourceQuantity(kResourceBuild) > 0)
            wellWithStock = true;
    }
    const auto mayCome = [this, wellWithStock](int kind) {
        return IsEventSet(kBonusEvents[kind]) && (kind != kBonusShovel || wellWithStock);
    };
    bool any = false;
    for (int kind = 0; kind < kBonusKinds; ++kind)
        any = any || mayCome(kind);
    if (!any) {
        mPlay.hiddenObjectState = 1;
        mPlay.hiddenObjectTimer = SaturateToShort(
            mRandom.NextRange(mGlobalData.hiddenObjectMinTime, mGlobalData.hiddenObjectMaxTime));
        return false;
    }
    const int count = static_cast<int>(kBonusCycle.size());
    // A saved place outside the cycle starts it again.
    int index = mPlay.hiddenObjectCycle >= 0 && mPlay.hiddenObjectCycle < count
                    ? mPlay.hiddenObjectCycle
                    : 0;
    do {
        index = (index + 1) % count;
    } while (!mayCome(kBonusCycle[static_cast<size_t>(index)]));
    mPlay.hiddenObjectCycle = static_cast<int16_t>(index);

    const GGridPoint spot = FindHidingPlace();
    if (!CreateLocation(kBonusNames[kBonusCycle[static_cast<size_t>(index)]],
                        SaturateToShort(spot.x), SaturateToShort(spot.y)))
        return false;
    mPlaces[kBonus] = mLocations.back().get();
    mPlay.hiddenObjectState = 1;
    return true;
}

void GWorld::SpawnHyena() {
    // Hyenas come out of the pit's view: without it the wave ends.
    const GLocation* pit = mPlaces[kHyenaPit];
    const GVWorldObject* pitView = pit != nullptr ? pit->GetView() : nullptr;
    if (static_cast<int>(mMonsters.size()) >= mGlobalData.monstersMaxCount ||
        mPlay.hyenaWaveSize < 1 || pitView == nullptr) {
        mPlay.hyenaCountdown = 0;
        return;
    }
    if (!CreateMonster("BasicHyena", SaturateToShort(TruncateToInt(pitView->GetX())),
                       SaturateToShort(TruncateToInt(pitView->GetY())))) {
        mPlay.hyenaCountdown = 0;
        return;
    }
    GMonster* hyena = mMonsters.back().get();
    if (mPlay.hyenaWaveCount > 0) {
        if (GVWorldCreature* view = worldpass::CreatureViewOf(hyena))
            view->SetVariant(kBoostedLook);
        if (GMonsterData* data = hyena->GetMonsterData()) {
            const int64_t health = data->currentHealth;
            data->currentHealth =
                SaturateToShort(health + health * mGlobalData.tomahawkHealthBoost / 100);
        }
        --mPlay.hyenaWaveCount;
    }
    --mPlay.hyenaWaveSize;
    mPlay.hyenaCountdown = mGlobalData.additionDelay;
}
