// The world's saved form: the attributes of the "World" element, then "OpenPrescriptions",
// "EventsHistory", "GlobalData", "Schedule" and "Objects" (every creature, monster, location and
// grave in list order, then "Arks" with one "Ark" per ark part mover). One id registry serves the
// whole save, so an object first named by a task keeps that id in its own element.
//
// Times: "RealTime" is the calendar at this save (a 64-bit number; until the catch-up is done
// less the ticks not yet simulated, so that the next load simulates them again) and SpentTime grows
// by the calendar seconds since it was last brought up to date (never by a calendar that went
// back).
#include <cstdint>

#include "foundation/log.h"
#include "foundation/xml/xmlnode.h"
#include "port/system/clock.h"
#include "simulation/data/savedvalues.h"
#include "simulation/schedule/saveidregistry.h"
#include "simulation/views/worldcreature.h"
#include "simulation/world/world.h"

namespace {

void SaveOpenPrescriptions(TXmlNode* node,
                           const std::map<int, std::vector<GPrescription>>& prescriptions) {
    for (const auto& [disease, components] : prescriptions) {
        TXmlNode* entry = node->AddChild("Prescriptions");
        entry->SetAttributeInt("DiseaseType", disease);
        for (const GPrescription& component : components) {
            TXmlNode* child = entry->AddChild("Prescription");
            child->SetAttributeInt("Type", component.type);
            child->SetAttributeInt("Collected", component.collected ? 1 : 0);
        }
    }
}

// A record's event id, flag and position are not saved.
void SaveHistory(TXmlNode* node, const std::vector<GEventRecord>& records, int viewed) {
    node->SetAttributeInt("ViewedWorldEventsCount", viewed);
    for (const GEventRecord& record : records) {
        TXmlNode* child = node->AddChild("Event");
        child->SetAttributeInt("Time", record.time);
        child->SetAttribute("Name", record.name);
        child->SetAttribute("Text", record.text);
        child->SetAttribute("LuaCommand", record.luaCommand);
    }
}

// The mover's destination: the last point of its walk, else where it stands.
void SaveArkMover(TXmlNode* arks, int index, const GVWorldObject* mover) {
    TVec2 destination = mover->GetPosition();
    if (mover->IsKindOf(GVViewClass::kCreature)) {
        const auto* walker = static_cast<const GVWorldCreature*>(mover);
        if (walker->GetPath().size() > 1) destination = walker->GetPath().back();
    }
    TXmlNode* ark = arks->AddChild("Ark");
    ark->SetAttributeInt("id", index);
    ark->SetAttributeInt("x", TruncateToInt(mover->GetX()));
    ark->SetAttributeInt("y", TruncateToInt(mover->GetY()));
    ark->SetAttribute("v", str::Format("%f", mover->GetVisibilityValue()));
    ark->SetAttributeInt("dx", TruncateToInt(destination.x));
    ark->SetAttributeInt("dy", TruncateToInt(destination.y));
}

// The clock values are unsigned in the world; the file holds their bits as signed integers.
int AsSaved(uint32_t value) {
    return static_cast<int>(value);
}

}  // namespace

// The ticks of the time away are owed while the loaded world waits for play or catches up
// (also once leaving sets the state back to 0); a world that started play without the catch-up
// (paused, or in the tutorial) has let that time go.
bool GWorld::OwesCatchUp() const {
    if (mPlay.catchUpTarget <= mPlay.currentTime) return false;
    return mPlay.worldState == GWorldPlay::kLoading ||
           mPlay.worldState == GWorldPlay::kCatchingUp || mPlay.simulating;
}

bool GWorld::Save(TXmlNode* node) {
    if (node == nullptr) return false;
    if (IsFillingObjects()) {
        LogPrintf("The world is not saved: %d of its %d objects are not loaded yet",
                  mPlay.objectsToLoad - mPlay.objectsLoaded, mPlay.objectsToLoad);
        return false;
    }
    // Thousands of nodes, attributes and values: placed in an arena of the tree's own rather
    // than each on the heap.
    node->UseArena();
    node->SetAttributeInt("CurrentTime", AsSaved(mPlay.currentTime));
    node->SetAttributeInt("LastCycleTime", AsSaved(mPlay.lastCycleTime));
    node->SetAttributeInt("LastAutoSaveTime", AsSaved(mPlay.lastAutoSaveTime));
    for (int i = 0; i < GWorldPlay::kArkPartCount; ++i)
        WriteFloatAttribute(node, str::Format("ArkPart%dAlpha", i + 1).c_str(),
                            mPlay.arkPartAlpha[i]);
    for (int i = 0; i < GWorldPlay::kLastDeaths; ++i)
        node->SetAttributeInt(str::Format("LastDeath%d", i + 1), mPlay.lastDeath[i]);
    node->SetAttributeInt("TutorialTimer", mPlay.tutorialTimer);
    node->SetAttributeInt("TutorialEvent", mPlay.tutorialEvent);
    node->SetAttributeInt("GlobalTimer", mPlay.globalTimer);
    node->SetAttributeInt("GlobalEvent", mPlay.globalEvent);
    node->SetAttributeInt("GlobalTimer2", mPlay.globalTimer2);
    node->SetAttributeInt("GlobalEvent2", mPlay.globalEvent2);
    node->SetAttributeInt("TreasureNum", mPlay.treasureNum);
    node->SetAttributeInt("TreasureMapParts", mPlay.treasureMapParts);
    node->SetAttributeInt("TreasureSeacrhState", mPlay.treasureSearchState);
    node->SetAttributeInt("TreasureTimer", mPlay.treasureTimer);
    for (int i = 0; i < GWorldPlay::kTreasureMapParts; ++i)
        node->SetAttributeInt(str::Format("TreasureMapPartsOrder%d", i),
                              mPlay.treasureMapPartsOrder[i]);
    node->SetAttributeInt("HiddenObjectState", mPlay.hiddenObjectState);
    node->SetAttributeInt("HiddenObjectTimer", mPlay.hiddenObjectTimer);

    const int64_t now = CalendarTime();
    int64_t realTime = now;
    if (OwesCatchUp()) realTime -= static_cast<int64_t>(mPlay.catchUpTarget - mPlay.currentTime);
    node->SetAttribute("RealTime", str::Format("%lld", static_cast<long long>(realTime)));
    CountRealSeconds(now);
    mPlay.saveRealTime = now;
    node->SetAttributeInt("SpentTime", AsSaved(mPlay.spentTime));
    node->SetAttributeInt("FreezeSelection", mPlay.freezeSelection ? 1 : 0);

    SaveOpenPrescriptions(node->AddChild("OpenPrescriptions"), mOpenPrescriptions);
    SaveHistory(node->AddChild("EventsHistory"), mEvents, mViewedWorldEventsCount);
    mGlobalData.Save(node->AddChild("GlobalData"));
    SaveIdRegistry ids;
    mSchedule.Save(node->AddChild("Schedule"), ids);
    TXmlNode* objects = node->AddChild("Objects");
    for (const auto& creature : mCreatures)
        creature->Save(objects->AddChild("Creature"), ids);
    for (const auto& monster : mMonsters)
        monster->Save(objects->AddChild("Monster"), ids);
    for (const auto& location : mLocations)
        location->Save(objects->AddChild("Location"), ids);
    for (const auto& grave : mGraves)
        grave->Save(objects->AddChild("Grave"), ids);
    TXmlNode* arks = objects->AddChild("Arks");
    for (int i = 0; i < kPairCount; ++i) {
        if (mArkMovers[i] != nullptr) SaveArkMover(arks, i, mArkMovers[i]);
    }
    return true;
}
