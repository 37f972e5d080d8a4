// The player's drops on a new game of the game's own data, run on the world driver: the input is
// a script read in steps. A step's first byte chooses: a drop (the creature and the target as
// indexes into the creatures and then the locations and monsters, one past them open ground; the
// item the creature holds, the kind it prefers and the tutorial step, each drawn from the input),
// or a few ticks. The driver checks after every tick that no scheduled task names an object out
// of the world; the target aborts when it fails, or when a drop leaves a creature held.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "shareddriver.h"

namespace {

// The steps of the tutorial that restrict drops, and none.
constexpr int kSteps[] = {0, 0, 0, 0, 5, 8, 10, 18, 21, 26};
constexpr int kMaxSteps = 64;
constexpr int kMaxTicksPerStep = 8;
constexpr int kItemCount = 12;
constexpr int kTaskKindCount = 39;

class Script {
public:
    Script(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool Done() const { return mAt >= mSize; }
    int Next() { return mAt < mSize ? mData[mAt++] : 0; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// The world's objects a drop may name, in list order; the held creature is one of the creatures.
std::vector<GObject*> Targets(const GWorld& world) {
    std::vector<GObject*> targets;
    for (const auto& creature : world.GetCreatures())
        targets.push_back(creature.get());
    for (const auto& location : world.GetLocations())
        targets.push_back(location.get());
    for (const auto& monster : world.GetMonsters())
        targets.push_back(monster.get());
    return targets;
}

void Fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

void Drop(GWorld& world, Script& script) {
    const int who = script.Next();
    const int what = script.Next();
    const int item = script.Next();
    const int preferred = script.Next();
    const int step = script.Next();
    if (world.GetCreatures().empty()) return;
    GCreature* creature =
        world.GetCreatures()[static_cast<size_t>(who) % world.GetCreatures().size()].get();
    const std::vector<GObject*> targets = Targets(world);
    const size_t index = static_cast<size_t>(what) % (targets.size() + 1);
    GObject* target = index < targets.size() ? targets[index] : nullptr;
    creature->SetItemType(item % kItemCount);
    creature->SetOverrideTask(preferred % kTaskKindCount);
    world.GetGlobalData().currentTutorialEvent =
        kSteps[static_cast<size_t>(step) % (sizeof(kSteps) / sizeof(kSteps[0]))];
    const GVWorldObject* view = creature->GetView();
    world.SetHeldCreature(creature, view != nullptr ? view->GetPosition() : TVec2());
    world.SetHoveredObject(target);
    world.DropHeldCreature();
    world.SetHoveredObject(nullptr);
    if (world.GetHeldCreature() != nullptr) Fail("a dropped creature is still held");
}

int RunInput(const uint8_t* data, size_t size) {
    testing_support::WorldDriver& driver = fuzzworld::SharedDriver({});
    GWorld& world = driver.World();
    Script script(data, size);
    for (int steps = 0; steps < kMaxSteps && !script.Done(); ++steps) {
        const int choice = script.Next();
        if (choice % 2 == 0) {
            Drop(world, script);
        } else if (!driver.Ticks(1 + (choice / 2) % kMaxTicksPerStep)) {
            Fail(driver.Problem().c_str());
        }
    }
    if (!driver.Ticks(2)) Fail(driver.Problem().c_str());
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzworld::RunChecked(RunInput, data, size);
}
