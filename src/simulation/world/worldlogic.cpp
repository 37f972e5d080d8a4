// Loading the game logic at start-up, and a new game: the island of the start layout in
// "xml/logic/main.xml" with its creatures, every clock and timer at its start, and play running.
#include <algorithm>
#include <vector>

#include "foundation/log.h"
#include "foundation/xml/xmlnode.h"
#include "port/system/clock.h"
#include "simulation/data/saturate.h"
#include "simulation/data/savedvalues.h"
#include "simulation/definitions/documentelement.h"
#include "simulation/params/gameparams.h"
#include "simulation/views/worldmanager.h"
#include "simulation/world/world.h"
#include "simulation/world/worldsounds.h"

namespace {

const char* const kNamesFile = "xml/logic/names.xml";
const char* const kSoundSchemeFile = "xml/sound_scheme.xml";
const char* const kMessagesFile = "xml/logic/messages.xml";

// A document read whole, and its element.
class Document {
public:
    explicit Document(const str& fileName) { mDocument.LoadFile(fileName); }
    TXmlNode* Element() const { return DocumentElement(mDocument); }
    TXmlNode& Node() { return mDocument; }

private:
    TXmlNode mDocument;
};

// The main file and the names file, read into the game parameters; null when either has no
// element (nothing is read then). The world keeps both documents, and what they gave: a new
// game reads them again, and reads them through only when either changed.
TXmlNode* ReadParams(const TKeptXmlDocument& main, TXmlNode* root, TKeptXmlDocument& names,
                     GameParams::KeptLoad& kept, GlobalData& params,
                     const GNameRegistry& registry) {
    if (root == nullptr) return nullptr;
    TXmlNode* namesList = DocumentElement(names.Read(kNamesFile));
    if (namesList == nullptr) return nullptr;
    kept.Load(params, root, namesList, registry, main.LastReadWasKept() && names.LastReadWasKept());
    return root;
}

// Why ReadParams gave nothing: the main file or the names file has no element.
str NoParamsReason(const TXmlNode* root, const str& mainFile) {
    if (root == nullptr)
        return str::Format("the main file %s is missing, damaged or holds no element",
                           mainFile.c_str());
    return str::Format("the names file %s is missing, damaged or holds no element", kNamesFile);
}

}  // namespace

void GWorld::LoadLogic(const str& mainFile) {
    SetViews(nullptr, nullptr);
    TXmlNode* main = DocumentElement(mMainDocument.Read(mainFile));
    TXmlNode* root =
        ReadParams(mMainDocument, main, mNamesDocument, mKeptParams, mGlobalData, mNames);
    if (root == nullptr) {
        LogPrintf("Game logic not loaded: %s", NoParamsReason(main, mainFile).c_str());
        return;
    }
    mNames.SetGameParams(&mGlobalData);
    mNames.LoadDefinitionFiles();

    Document scheme(kSoundSchemeFile);
    WorldSounds().Load(&scheme.Node(), &mNames);
    LoadPrescriptions(root->FindChild("Prescriptions"));

    mMessages.Clear();
    Document messages(kMessagesFile);
    if (TXmlNode* list = messages.Element()) mMessages.Load(list, mNames);

    RegisterLuaGlobals();
}

void GWorld::LoadPrescriptions(TXmlNode* prescriptions) {
    mPrescriptionDefinitions.clear();
    if (prescriptions == nullptr) return;
    for (TXmlNode* entry : prescriptions->GetChildren()) {
        const int disease = mNames.GetDiseaseKind(entry->GetName());
        if (disease == 0) continue;
        int count = ReadShortAttribute(entry, "ComponentsNum");
        // Each component is an attribute of the entry. A count beyond them (a damaged file)
        // made a cure of up to 32,767 components naming no plant, which every save then wrote
        // out; read as many as the entry has attributes, of which one or more names no plant
        // still, so the cure stays out of reach as the file made it.
        const int attributes = static_cast<int>(entry->GetAttributeCount());
        if (count > attributes) {
            LogPrintf("Prescription %s: ComponentsNum %d, more than its %d attributes; read %d",
                      entry->GetName().c_str(), count, attributes, attributes);
            count = attributes;
        }
        std::vector<int> components;
        for (int i = 1; i <= count; ++i) {
            const str plant = entry->GetAttribute(str::Format("Component%d", i));
            components.push_back(mNames.GetPlantKind(plant));
        }
        mPrescriptionDefinitions[disease] = std::move(components);
    }
}

bool GWorld::NewGame(const str& mainFile) {
    mPlay.worldState = GWorldPlay::kMade;
    mLoadRepairs = GLoadRepairs();
    mPlay.stepCount = 10;
    mPlay.viewsReady = false;
    mPlay.startFlags[0] = 1;
    mPlay.startFlags[1] = 0;
    mPlay.startFlags[2] = 0;
    mPlay.treasureHintAllowed = 1;
    mPrefs.SetInt("is_frozen_time_already_set", 0, false);
    SetPaused(false);
    const int speedLevel = mPrefs.GetInt("gamespeedlevel", 1);
    mPlay.speedLevel = speedLevel > 2 ? 1 : SaturateToShort(speedLevel);
    mGlobalData.speedCoef = 1.0f;

    Clear();
    if (mViewManager != nullptr) mViewManager->Clear();
    mPrefs.SetInt("currentHeadCounter", 0, false);
    mPrefs.SetInt("currentBodyCounter", 0, false);

    TXmlNode* main = DocumentElement(mMainDocument.Read(mainFile));
    TXmlNode* root =
        ReadParams(mMainDocument, main, mNamesDocument, mKeptParams, mGlobalData, mNames);
    TXmlNode* world = root != nullptr ? root->FindChild("World") : nullptr;
    if (world == nullptr) {
        LogPrintf("No new island: %s",
                  (root == nullptr ? NoParamsReason(main, mainFile)
                                   : str::Format("the main file %s has no World element",
                                                 mainFile.c_str()))
                      .c_str());
        return false;
    }
    PlaceStartLayout(world);
    // An island without a tribe is over before it starts (a creature's definition was left
    // out, say): no game is made of it.
    if (mCreatures.empty()) {
        LogPrintf("No new island: the World of the main file %s places no creature (is a "
                  "creature's definition left out?)",
                  mainFile.c_str());
        Clear();
        if (mViewManager != nullptr) mViewManager->Clear();
        return false;
    }

    mOpenPrescriptions.clear();
    // Only the cures that need no herbs are known at the start; the others are researched.
    for (const auto& [disease, components] : mPrescriptionDefinitions) {
        if (components.empty()) mOpenPrescriptions[disease] = {};
    }
    std::fill(std::begin(mPlay.arkPartAlpha), std::end(mPlay.arkPartAlpha), 1.0f);
    std::fill(std::begin(mPlay.lastDeath), std::end(mPlay.lastDeath), 0);
    WorldSounds().SetEnabled(true);
    mPlay.spentTime = 0;
    mPlay.realTimeStamp = CalendarTime();
    mGlobalData.statMaxPopulation = SaturateToShort(static_cast<int64_t>(mCreatures.size()));
    mViewedWorldEventsCount = 0;
    mEvents.clear();
    mPrefs.SetInt("historydirection", 0, true);

    mPlay.worldState = GWorldPlay::kRunning;
    mPlay.runningSince = mPlay.currentTime;
    mPlay.gameOverPending = false;
    mPlay.selectionIndex = -1;
    mPlay.selectionIndex2 = -1;
    mPlay.parkedA = -1;
    mPlay.parkedCountdown = -1;
    mPlay.parkedB = -1;
    return true;
}

void GWorld::PlaceStartLayout(TXmlNode* world) {
    // The views of the places, and then those of the tribe and the hyenas, each in one batch:
    // each alone would update the whole scene twice. The tribe's batch comes after the walk grid
    // is built, which places them. The grid is built once, from every place, when the places'
    // batch is done: nothing in it reads the grid.
    struct Batch {
        GWorld& world;
        explicit Batch(GWorld& w) : world(w) { world.BeginViewBatch(); }
        ~Batch() { world.EndViewBatch(); }
    };
    struct WalkabilityHold {
        GVWorldManager* manager;
        explicit WalkabilityHold(GVWorldManager* m) : manager(m) {
            if (manager != nullptr) manager->HoldWalkability();
        }
        ~WalkabilityHold() {
            if (manager != nullptr) manager->ReleaseWalkability();
        }
    };
    {
        WalkabilityHold grid(mViewManager);
        if (TXmlNode* locations = world->FindChild("Locations")) {
            Batch places(*this);
            for (TXmlNode* entry : locations->GetChildren()) {
                if (entry->GetName() != "Location") continue;
                CreateLocation(entry->GetAttribute("Name"), ReadShortAttribute(entry, "PosX"),
                               ReadShortAttribute(entry, "PosY"));
            }
        }
    }
    mPlay.messageCountdown = 0;
    mPlay.tutorialEvent = 0;
    mPlay.tutorialTimer = 0;
    mPlay.globalEvent = 0;
    mPlay.globalTimer = 0;
    mPlay.globalEvent2 = 0;
    mPlay.globalTimer2 = 0;
    mPlay.treasureNum = 0;
    mPlay.treasureMapParts = 0;
    mPlay.treasureTimer = 0;
    mPlay.treasureSearchState = -1;
    mPlay.hiddenObjectState = -1;
    mPlay.hiddenObjectTimer = 0;
    mPlay.hiddenObjectCycle = 0;
    BindLocations();

    Batch tribe(*this);
    // The file's counts stop at the tribe's and the monsters' limits.
    if (TXmlNode* animals = world->FindChild("Animals")) {
        for (TXmlNode* entry : animals->GetChildren()) {
            const str name = entry->GetAttribute("Name");
            const str count = entry->GetAttribute("Count");
            if (entry->GetName() != "Animal" || name.Length() == 0 || count.Length() == 0)
                continue;
            for (int i = ParseSavedInt(count);
                 i > 0 && static_cast<int>(mCreatures.size()) < mGlobalData.maxPopulation; --i) {
                if (!CreateCreature(name, -1, -1)) break;
            }
        }
    }
    if (TXmlNode* monsters = world->FindChild("Monsters")) {
        for (int i = ReadIntAttribute(monsters, "Count");
             i > 0 && static_cast<int>(mMonsters.size()) < mGlobalData.monstersMaxCount; --i) {
            if (!CreateMonster("BasicHyena", -1, -1)) break;
        }
    }
}
