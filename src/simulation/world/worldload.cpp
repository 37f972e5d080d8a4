// Loading a saved world, in two phases. The first (Load) checks that the tree is a whole saved
// world, clears the world, reads its own fields and containers, makes an empty object per element
// of "Objects" and every task of "Schedule" under their ids, and loads the schedule. The second
// (LoadObjectsStep, a few objects per turn of the loading window) fills the objects in document
// order, makes their views and the ark part movers, and starts play after the last.
//
// A saved world is untrusted text: clock values after the world time read as the world time, the
// catch-up ends within the 32-bit clock and covers at most kLongestAbsence, creatures that play
// would keep alive are not dead on arrival (worldloadrange.cpp), a place outside the world is
// drawn anew, numbers that are no finite floats are not used, and the events history's viewed
// count stays within its records. Every repair that decides whether the tribe lives on is logged
// and kept for the player to be told (loadrepairs.h).
// Every field of the world's play state that the save does not hold starts afresh, so nothing of
// the game played before the load (a parked creature, a game over to show, hyenas on their way)
// carries over into it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "foundation/log.h"
#include "foundation/xml/xmlnode.h"
#include "port/system/clock.h"
#include "simulation/data/savedvalues.h"
#include "simulation/views/worldcreature.h"
#include "simulation/views/worldlocation.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"

namespace {

// The game speed level that a world saved while paused is loaded at.
constexpr int kPausedSpeedLevel = 4;

// The coordinate of a saved object, or -1 (a random one) when it is absent or outside 0 to limit.
int SavedCoordinate(const TXmlNode* element, const char* name, int limit) {
    if (!IsGiven(element, name)) return -1;
    const int value = ReadIntAttribute(element, name);
    return value >= 0 && value <= limit ? value : -1;
}

// A clock value: the save holds its bits as a signed integer, and a text that writes it unsigned
// (up to 4294967295) means the same clock; anything outside both ranges is held at its nearer end.
uint32_t ReadClock(const TXmlNode* node, const char* name) {
    const int64_t value = ReadInt64Attribute(node, name);
    if (value > static_cast<int64_t>(UINT32_MAX)) return UINT32_MAX;
    if (value < INT32_MIN) return static_cast<uint32_t>(INT32_MIN);
    return static_cast<uint32_t>(value);
}

// A float of the text; false for one that is no finite number ("nan", "inf").
bool ReadFiniteFloat(const TXmlNode* node, const char* name, float& value) {
    value = node->GetAttribute(name).ToFloat();
    return std::isfinite(value);
}

std::unique_ptr<GObject> MakeEmptyObject(const str& elementName) {
    if (elementName == "Creature") return std::make_unique<GCreature>();
    if (elementName == "Monster") return std::make_unique<GMonster>();
    if (elementName == "Location") return std::make_unique<GLocation>();
    if (elementName == "Grave") return std::make_unique<GGrave>();
    return nullptr;
}

std::map<int, std::vector<GPrescription>> ReadOpenPrescriptions(const TXmlNode* node) {
    std::map<int, std::vector<GPrescription>> prescriptions;
    for (const TXmlNode* entry : node->GetChildren()) {
        std::vector<GPrescription> components;
        for (const TXmlNode* child : entry->GetChildren())
            components.push_back(GPrescription{ReadIntAttribute(child, "Type"),
                                               ReadIntAttribute(child, "Collected") != 0});
        prescriptions[ReadIntAttribute(entry, "DiseaseType")] = std::move(components);
    }
    return prescriptions;
}

}  // namespace

const char* GWorld::SavedWorldProblem(const TXmlNode* world) {
    if (world == nullptr) return "there is no \"World\" element";
    if (world->FindChild("GlobalData") == nullptr) return "there is no \"GlobalData\"";
    if (world->FindChild("Schedule") == nullptr) return "there is no \"Schedule\"";
    const TXmlNode* objects = world->FindChild("Objects");
    if (objects == nullptr) return "there is no \"Objects\"";
    const TXmlNodeList& children = objects->GetChildren();
    if (children.empty() || children.back()->GetName() != "Arks")
        return "its objects do not end with \"Arks\"";
    return nullptr;
}

bool GWorld::IsFillingObjects() const {
    return mLoadObjects != nullptr && mLoadCursor < mLoadObjects->GetChildren().size();
}

bool GWorld::Load(TXmlNode* node) {
    if (const char* problem = SavedWorldProblem(node)) {
        LogPrintf("The saved world is not loaded: %s", problem);
        return false;
    }
    mPlay.worldState = GWorldPlay::kLoading;
    mLoadRepairs = GLoadRepairs();
    if (mPrefs.GetInt("game_paused", 0) != 0) SetWorldGameSpeed(kPausedSpeedLevel);
    Clear();
    if (mViewManager != nullptr) mViewManager->Clear();
    LoadWorldFields(node, CalendarTime());

    mOpenPrescriptions.clear();
    if (const TXmlNode* prescriptions = node->FindChild("OpenPrescriptions"))
        mOpenPrescriptions = ReadOpenPrescriptions(prescriptions);
    LoadHistory(node);
    if (TXmlNode* globalData = node->FindChild("GlobalData")) mGlobalData.Load(globalData);

    mLoadIds.Clear();
    TXmlNode* schedule = node->FindChild("Schedule");
    TXmlNode* objects = node->FindChild("Objects");
    mLoadIds.EnterTasks(schedule);
    mPlay.objectsToLoad = mLoadIds.EnterObjects(objects, MakeEmptyObject);
    if (schedule != nullptr) mSchedule.Load(schedule, mLoadIds);
    mLoadObjects = objects;
    mLoadCursor = 0;
    mPlay.objectsLoaded = 0;
    mPlay.progress = 0.0f;
    return true;
}

void GWorld::LoadWorldFields(const TXmlNode* world, int64_t now) {
    // What lives as long as the world stays; everything else of the play state starts afresh.
    GWorldPlay fresh;
    fresh.speedLevel = mPlay.speedLevel;
    fresh.stepCount = mPlay.stepCount;
    std::copy(std::begin(mPlay.startFlags), std::end(mPlay.startFlags), fresh.startFlags);
    mPlay = fresh;
    mPlay.worldState = GWorldPlay::kLoading;

    mPlay.currentTime = ReadClock(world, "CurrentTime");
    mPlay.lastCycleTime = std::min(ReadClock(world, "LastCycleTime"), mPlay.currentTime);
    mPlay.lastAutoSaveTime = std::min(ReadClock(world, "LastAutoSaveTime"), mPlay.currentTime);
    mPlay.spentTime = ReadClock(world, "SpentTime");
    mPlay.freezeSelection = ReadIntAttribute(world, "FreezeSelection") == 1;
    mPlay.treasureNum = ReadShortAttribute(world, "TreasureNum");
    mPlay.treasureMapParts = ReadShortAttribute(world, "TreasureMapParts");
    mPlay.treasureSearchState = ReadShortAttribute(world, "TreasureSeacrhState");
    mPlay.treasureTimer = ReadShortAttribute(world, "TreasureTimer");
    for (int i = 0; i < GWorldPlay::kTreasureMapParts; ++i)
        mPlay.treasureMapPartsOrder[i] =
            ReadShortAttribute(world, str::Format("TreasureMapPartsOrder%d", i).c_str());
    mPlay.hiddenObjectState = ReadShortAttribute(world, "HiddenObjectState");
    mPlay.hiddenObjectTimer = ReadShortAttribute(world, "HiddenObjectTimer");
    for (int i = 0; i < GWorldPlay::kArkPartCount; ++i)
        mPlay.arkPartAlpha[i] =
            ReadFloatAttribute(world, str::Format("ArkPart%dAlpha", i + 1).c_str());
    for (int i = 0; i < GWorldPlay::kLastDeaths; ++i)
        mPlay.lastDeath[i] = ReadIntAttribute(world, str::Format("LastDeath%d", i + 1).c_str());
    mPlay.tutorialTimer = ReadIntAttribute(world, "TutorialTimer");
    mPlay.tutorialEvent = ReadIntAttribute(world, "TutorialEvent");
    mPlay.globalTimer = ReadIntAttribute(world, "GlobalTimer");
    mPlay.globalEvent = ReadIntAttribute(world, "GlobalEvent");
    mPlay.globalTimer2 = ReadIntAttribute(world, "GlobalTimer2");
    mPlay.globalEvent2 = ReadIntAttribute(world, "GlobalEvent2");

    // One tick of catch-up per calendar second since the save, for at most kLongestAbsence:
    // a calendar time that far back is a clock that was wrong when the game saved, and the
    // world would go on for years. None for a save that tells no time, or one from the future.
    const int64_t realTime = ReadInt64Attribute(world, "RealTime");
    int64_t away = realTime > 0 ? std::max<int64_t>(0, now - realTime) : 0;
    if (away > kLongestAbsence) {
        LogPrintf("The saved world tells a time %lld seconds ago: only %lld are caught up",
                  static_cast<long long>(away), static_cast<long long>(kLongestAbsence));
        away = kLongestAbsence;
        mLoadRepairs.longAbsence = true;
    }
    if (realTime > 0 && realTime - now > kClockSlack) {
        LogPrintf("The saved world tells a time %lld seconds ahead of this clock: none passed",
                  static_cast<long long>(realTime - now));
        mLoadRepairs.clockAhead = true;
    }
    mPlay.catchUpTarget = static_cast<uint32_t>(
        std::min<int64_t>(static_cast<int64_t>(mPlay.currentTime) + away, UINT32_MAX));
    mPlay.saveRealTime = realTime;
    // Play before the load counts for nothing: SpentTime grows from now.
    mPlay.realTimeStamp = now;
}

void GWorld::LoadHistory(const TXmlNode* world) {
    mEvents.clear();
    mViewedWorldEventsCount = 0;
    const TXmlNode* history = world->FindChild("EventsHistory");
    if (history == nullptr) return;
    for (const TXmlNode* child : history->GetChildren()) {
        GEventRecord record;
        record.time = ReadIntAttribute(child, "Time");
        record.name = child->GetAttribute("Name");
        record.text = child->GetAttribute("Text");
        record.luaCommand = child->GetAttribute("LuaCommand");
        mEvents.push_back(record);
    }
    const int viewed = ReadIntAttribute(history, "ViewedWorldEventsCount");
    mViewedWorldEventsCount = std::clamp(viewed, 0, static_cast<int>(mEvents.size()));
}

bool GWorld::LoadObjectsStep(int count) {
    if (mPlay.worldState != GWorldPlay::kLoading) return true;
    // The objects filled in one step share one move of the camera to the origin and back, where
    // each view made would move it on its own, and every move updates the whole scene, which
    // grows with every view the load has made. The first view opens the batch; it closes before
    // play starts. Between steps the camera stands where it was, for the loading window's frames.
    const bool batch = mViewBatchScene == nullptr;
    mViewBatchOnFirstView = batch;
    const bool done = FillObjects(count);
    mViewBatchOnFirstView = false;
    if (batch) EndViewBatch();
    if (!done) return false;
    // The registry's task pointers dangle once the scheduler runs.
    mLoadIds.Clear();
    mLoadObjects = nullptr;
    mLoadCursor = 0;
    mPlay.progress = 0.5f;
    if (mLoadRepairs.creatures > 0)
        LogPrintf("%d creatures of the saved world held health, needs or ages that play never "
                  "gives: brought into range",
                  mLoadRepairs.creatures);
    return StartPlay();
}

bool GWorld::FillObjects(int count) {
    for (int i = 0; i < count; ++i) {
        if (!IsFillingObjects()) return true;
        TXmlNode* element = mLoadObjects->GetChildren()[mLoadCursor++];
        ++mPlay.objectsLoaded;
        FillObject(element);
    }
    if (mPlay.objectsToLoad > 0)
        mPlay.progress = static_cast<float>(mPlay.objectsLoaded) / mPlay.objectsToLoad * 0.5f;
    return false;
}

void GWorld::FillObject(TXmlNode* element) {
    if (element->GetName() == "Arks") {
        // The movers are made where the camera stands, as in play: the load's batch of views
        // closes first (a view after them opens it again).
        if (mViewBatchOnFirstView) EndViewBatch();
        LoadArkMovers(element);
        return;
    }
    GObject* object = mLoadIds.ObjectToLoad(element);
    if (object == nullptr) return;
    object->Load(element, mLoadIds);
    std::unique_ptr<GObject> owned = mLoadIds.ClaimObject(ReadIntAttribute(element, "id"));
    if (owned.get() != object) return;
    object->SetRandom(&mRandom);
    const int x = SavedCoordinate(element, "x", kWidth);
    const int y = SavedCoordinate(element, "y", kHeight);
    switch (object->GetKind()) {
        case GObject::kCreature: {
            auto* creature = static_cast<GCreature*>(owned.release());
            mCreatures.emplace_back(creature);
            creature->SetWorld(this);
            // In no saved form: the definition's, as when the creature was made.
            const GCreatureData* definition =
                mNames.FindCreatureDefinition(creature->GetFullName());
            creature->GetCreatureData()->healthPercentsToStop =
                definition != nullptr ? definition->healthPercentsToStop
                                      : mGlobalData.healthPercentsToStop;
            if (BringCreatureIntoRange(creature)) ++mLoadRepairs.creatures;
            mPlay.creaturesChanged = true;
            if (mViewManager != nullptr)
                MakeCreatureView(creature, static_cast<int16_t>(x), static_cast<int16_t>(y));
            break;
        }
        case GObject::kMonster: {
            auto* monster = static_cast<GMonster*>(owned.release());
            mMonsters.emplace_back(monster);
            monster->SetWorld(this);
            if (mViewManager != nullptr)
                MakeMonsterView(monster, static_cast<int16_t>(x), static_cast<int16_t>(y));
            break;
        }
        case GObject::kLocation:
            mLocations.emplace_back(static_cast<GLocation*>(owned.release()));
            MakeLoadedPlaceView(object, element);
            break;
        case GObject::kGrave:
            mGraves.emplace_back(static_cast<GGrave*>(owned.release()));
            MakeLoadedPlaceView(object, element);
            break;
        default:
            break;
    }
}

void GWorld::MakeLoadedPlaceView(GObject* object, const TXmlNode* element) {
    if (mViewManager == nullptr) return;
    int x = SavedCoordinate(element, "x", kWidth);
    int y = SavedCoordinate(element, "y", kHeight);
    if (y < 0) y = mRandom.NextRange(0, kHeight);
    if (x < 0) x = mRandom.NextRange(0, kWidth);
    if (object->GetKind() == GObject::kLocation) {
        auto* location = static_cast<GLocation*>(object);
        if (!MakeLocationView(location, static_cast<int16_t>(x), static_cast<int16_t>(y))) return;
        float level = 0.0f;
        if (!ReadFiniteFloat(element, "UpgradeLevel", level)) level = 0.0f;
        if (GVWorldLocation* view = GLocation::AsLocationView(location->GetView()))
            view->SetBuildLevel(level);
        return;
    }
    GVWorldObject* view = MakeView(object);
    if (view == nullptr) return;
    // Clicks prefer the creatures to a tagged view.
    if (view->IsKindOf(GVViewClass::kCreature))
        static_cast<GVWorldCreature*>(view)->SetTag("Grave");
    view->SetPosition(static_cast<float>(x), static_cast<float>(y));
}

void GWorld::LoadArkMovers(const TXmlNode* arks) {
    if (mViewManager == nullptr) return;
    for (const TXmlNode* ark : arks->GetChildren()) {
        const int index = ReadIntAttribute(ark, "id");
        if (index < 0 || index >= kPairCount) continue;
        float x, y, speed, toX, toY;
        if (!ReadFiniteFloat(ark, "x", x) || !ReadFiniteFloat(ark, "y", y) ||
            !ReadFiniteFloat(ark, "v", speed) || !ReadFiniteFloat(ark, "dx", toX) ||
            !ReadFiniteFloat(ark, "dy", toY)) {
            LogPrintf("Ark part mover %d of the saved world is left out: a number is not finite",
                      index);
            continue;
        }
        GVWorldCreature* mover = RemakeArkMover(index);
        if (mover == nullptr) continue;
        mover->SetPosition(x, y);
        mover->SetSpeed(speed);
        mover->GoTo(TVec2(toX, toY), 0.0f);
    }
}
