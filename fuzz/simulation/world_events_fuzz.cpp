// A new game of the game's own data on the world driver, then the input read as a script of the
// world's story: world events fired (ids outside the flags too), places finished, diseases
// rolled, the treasure map and the hidden bonus stepped, the catch-up switched on and off, the
// play fields a damaged save may hold, and ticks. Aborts when a scheduled task names an object
// that is not in the world (the driver's check, made after every step and every tick).
//
// Each step is an opcode byte and its operands; the script ends with the input, after at most
// kMaxSteps steps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "shareddriver.h"

namespace {

constexpr int kMaxSteps = 64;

class Script {
public:
    Script(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool AtEnd() const { return mAt >= mSize; }
    // The next byte; 0 past the end.
    uint8_t Next() { return mAt < mSize ? mData[mAt++] : 0; }
    int16_t NextShort() {
        const auto high = static_cast<uint16_t>(Next() << 8);
        return static_cast<int16_t>(high | Next());
    }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

void Check(const testing_support::WorldDriver& driver, bool ticked) {
    const std::string problem = ticked ? driver.Problem() : driver.CheckTasks();
    if (problem.empty()) return;
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
}

// The object at the index of a list, or none past its end.
template <class T>
T* Choose(const std::vector<std::unique_ptr<T>>& list, uint8_t index) {
    return index < list.size() ? list[index].get() : nullptr;
}

void RunStep(testing_support::WorldDriver& driver, Script& script) {
    GWorld& world = driver.World();
    GWorldPlay& play = world.GetPlay();
    switch (script.Next() % 8) {
        case 0:
            // A few ids below and above the flags.
            world.FireWorldEvent(static_cast<int>(script.Next() % 64) - 4);
            break;
        case 1: {
            GLocation* place = Choose(world.GetLocations(), script.Next());
            GCreature* worker = Choose(world.GetCreatures(), script.Next());
            world.OnObjectEvent(place, worker);
            break;
        }
        case 2:
            world.RollOutcome();
            break;
        case 3:
            world.StepTreasureMap();
            break;
        case 4:
            world.StepHiddenObject();
            break;
        case 5:
            play.simulating = !play.simulating;
            break;
        case 6:
            // What a damaged save may hold.
            switch (script.Next() % 5) {
                case 0:
                    play.treasureNum = script.NextShort();
                    break;
                case 1:
                    play.treasureSearchState = script.NextShort();
                    break;
                case 2:
                    play.hiddenObjectState = script.NextShort();
                    break;
                case 3:
                    play.pendingInfection = script.NextShort();
                    break;
                default:
                    play.lastProduct = script.NextShort();
                    world.FlushProductEvent();
                    break;
            }
            break;
        default: {
            const int ticks = script.Next() % 16 + 1;
            driver.Ticks(ticks);
            Check(driver, true);
            return;
        }
    }
    Check(driver, false);
}

int RunInput(const uint8_t* data, size_t size) {
    Script script(data, size);
    testing_support::WorldDriverOptions options;
    options.allTutorialFlags = (script.Next() & 1) != 0;
    testing_support::WorldDriver& driver = fuzzworld::SharedDriver(options);
    for (int step = 0; step < kMaxSteps && !script.AtEnd(); ++step)
        RunStep(driver, script);
    // The world goes on from where the script left it.
    driver.World().GetPlay().simulating = false;
    driver.Ticks(5);
    Check(driver, true);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzworld::RunChecked(RunInput, data, size);
}
