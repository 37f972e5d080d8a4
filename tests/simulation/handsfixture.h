// A new game of the game's own data on the world driver whose creatures' sprites also show the
// selection mark and the shadow (children "mark" and "shadow" of the stand-in with their two
// states each) and whose food bin has a work area (its own cell), for the tests of the player's
// hands and of the tutorial's staging. Small look-ups of the world's objects by name and of what
// their views show.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gv/gvobject.h"
#include "simulation/schedule/scheduletask.h"
#include "simulation/schedule/taskdata.h"
#include "simulation/taskkind.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "simulation/world/worldkeys.h"
#include "support/worlddriver.h"
#include "support/worldsprites.h"

namespace handstest {

inline testing_support::WorldDriverOptions LaterGame() {
    testing_support::WorldDriverOptions options;
    options.newGame = false;
    return options;
}

// The stand-in with the two children of its own states each.
inline std::string MarkedDescription() {
    std::string text = testing_support::WorldSprites::Description();
    const size_t from = text.find("<images>");
    const size_t to = text.find("</framelist>") + std::string("</framelist>").size();
    const std::string frame = text.substr(from, to - from);
    const auto child = [&frame](const char* id, const char* a, const char* b) {
        return std::string("<obj id=\"") + id + "\">" + frame + "<states><state id=\"" + a +
               "\" framelist=\"0\"/><state id=\"" + b + "\" framelist=\"0\"/></states></obj>";
    };
    const std::string extra = child("mark", "mark_hidden", "mark_normal") +
                              child("shadow", "shadow_normal", "shadow_hidden");
    text.insert(text.rfind("</objects>"), extra);
    return text;
}

class HandsWorld : public ::testing::Test {
protected:
    HandsWorld() : driver(LaterGame()), world(driver.World()) {
        const std::string marked = MarkedDescription();
        world.GetNames().ForEachDefinition([&](const GObjectData& block) {
            if (dynamic_cast<const GCreatureData*>(&block) != nullptr)
                driver.Sprites().Put("xml/" + std::string(block.animatorName.c_str()) + ".xml",
                                     marked);
        });
        // The food bin's work area is its own cell: a click can be handed on to it.
        if (const GLocationData* bin = world.GetNames().FindLocationDefinition("Pre_foodbin"))
            driver.Sprites().Put("xml/" + std::string(bin->animatorName.c_str()) + ".layout",
                                 "<layout><level><WorkAreas><p x=\"0\" y=\"0\"/></WorkAreas>"
                                 "</level></layout>");
        world.NewGame("xml/logic/main.xml");
        driver.Messages().calls.clear();
    }

    GLocation* Place(const char* name) const {
        for (const auto& location : world.GetLocations())
            if (location->GetData()->name == name) return location.get();
        return nullptr;
    }
    GCreature* Creature(size_t index) const { return world.GetCreatures().at(index).get(); }

    // The state key of the view's child; none without it.
    static GNameMask ChildState(const GObject* object, const char* child) {
        const GVWorldObject* view = object != nullptr ? object->GetView() : nullptr;
        const GVObject* sprite = view != nullptr ? view->GetSprite() : nullptr;
        const GVObject* part = sprite != nullptr ? sprite->GetChild(child) : nullptr;
        return part != nullptr ? part->GetStateId() : GNameMask();
    }
    static int TaskKind(const GObject* object) {
        return object->GetTask() != nullptr ? object->GetTask()->GetKind() : kTaskNone;
    }
    std::vector<std::string>& Calls() { return driver.Messages().calls; }

    // The subject's current task becomes a scheduled task of the kind on the object, due long
    // after the test; the subject's task before is cancelled first.
    GScheduleTask* GiveTask(GObject* subject, int kind, GObject* object = nullptr) {
        world.CancelTasks(subject);
        auto task = std::make_unique<GScheduleTask>();
        auto data = std::make_unique<GTaskData>();
        data->subject = subject;
        data->object = object;
        const uint32_t now = world.GetPlay().currentTime;
        task->Init(std::move(data), subject, nullptr, now + 100000, 100000, kind,
                   GScheduleTask::kByTime);
        GScheduleTask* kept = world.GetSchedule().AddTask(std::move(task));
        subject->SetTask(kept);
        return kept;
    }

    testing_support::WorldDriver driver;
    GWorld& world;
};

}  // namespace handstest
