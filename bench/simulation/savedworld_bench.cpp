// The saved world of a tribe of the game's size: a new game of the game's data on the world
// driver, grown to 70 creatures and played for an hour (3,600 ticks), then saved and loaded.
//
// BM_SavedWorldSave is GWorld::Save with the element turned into text; BM_SavedWorldWrite is the
// preference file's write of that text under its slot key; BM_SavedWorldSlotSave is both, as an
// autosave runs them (the goal: under 50 ms on one core, or play stalls); BM_SavedWorldLoad is the
// text parsed, GWorld::Load and every object filled. The peers are the bare XML parse and write of
// the same text, TXmlNode::ParseString and ToString, the share of the text itself in the save and
// the load; the rest is the world's own work.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/prefs/prefs.h"
#include "foundation/xml/xmlnode.h"
#include "simulation/saveslots.h"
#include "support/worlddriver.h"

namespace {

constexpr int kSavedCreatures = 70;
constexpr int kTicksOfAnHour = 3600;

struct HourWorld {
    HourWorld() {
        testing_support::WorldDriverOptions options;
        options.allTutorialFlags = true;
        driver = std::make_unique<testing_support::WorldDriver>(options);
        GWorld& world = driver->World();
        while (static_cast<int>(world.GetCreatures().size()) < kSavedCreatures)
            world.CreateCreature("BasicPuff", -1, -1);
        driver->Ticks(kTicksOfAnHour);
        TXmlNode node("World");
        world.Save(&node);
        text = node.ToString().c_str();
    }

    std::unique_ptr<testing_support::WorldDriver> driver;
    std::string text;
};

HourWorld& HourWorldOnce() {
    static HourWorld world;
    return world;
}

void Counters(benchmark::State& state) {
    state.counters["bytes"] = static_cast<double>(HourWorldOnce().text.size());
    state.counters["creatures"] =
        static_cast<double>(HourWorldOnce().driver->World().GetCreatures().size());
}

void BM_SavedWorldSave(benchmark::State& state) {
    GWorld& world = HourWorldOnce().driver->World();
    for (auto _ : state) {
        TXmlNode node("World");
        world.Save(&node);
        benchmark::DoNotOptimize(node.ToString());
    }
    Counters(state);
}
BENCHMARK(BM_SavedWorldSave)->Unit(benchmark::kMillisecond);

void BM_SavedWorldWrite(benchmark::State& state) {
    TPrefs& prefs = HourWorldOnce().driver->Prefs();
    const str text = HourWorldOnce().text.c_str();
    for (auto _ : state) {
        prefs.SetString("SavedWorld0", text, -1, false);
        prefs.Save();
    }
    Counters(state);
}
BENCHMARK(BM_SavedWorldWrite)->Unit(benchmark::kMillisecond);

void BM_SavedWorldSlotSave(benchmark::State& state) {
    GWorld& world = HourWorldOnce().driver->World();
    GSaveSlots slots(&HourWorldOnce().driver->Prefs());
    for (auto _ : state)
        benchmark::DoNotOptimize(slots.Save(world));
    Counters(state);
}
BENCHMARK(BM_SavedWorldSlotSave)->Unit(benchmark::kMillisecond);

void BM_SavedWorldLoad(benchmark::State& state) {
    GWorld& world = HourWorldOnce().driver->World();
    const std::string& text = HourWorldOnce().text;
    for (auto _ : state) {
        TXmlNode root;
        std::string problem;
        TXmlNode* node = GSaveSlots::ParseSavedWorld(text.data(), text.size(), root, problem);
        world.Load(node);
        world.LoadObjectsStep(world.GetPlay().objectsToLoad);
        benchmark::DoNotOptimize(world.GetCreatures().size());
    }
    world.LoadObjectsStep(1);
    Counters(state);
}
BENCHMARK(BM_SavedWorldLoad)->Unit(benchmark::kMillisecond);

void BM_SavedWorldPeerParse(benchmark::State& state) {
    const std::string& text = HourWorldOnce().text;
    for (auto _ : state) {
        TXmlNode root;
        root.ParseString(text.data(), text.size());
        benchmark::DoNotOptimize(root.FindChild("World"));
    }
    Counters(state);
}
BENCHMARK(BM_SavedWorldPeerParse)->Unit(benchmark::kMillisecond);

void BM_SavedWorldPeerToString(benchmark::State& state) {
    TXmlNode root;
    root.ParseString(HourWorldOnce().text.c_str());
    TXmlNode* world = root.FindChild("World");
    for (auto _ : state)
        benchmark::DoNotOptimize(world->ToString());
    Counters(state);
}
BENCHMARK(BM_SavedWorldPeerToString)->Unit(benchmark::kMillisecond);

}  // namespace
