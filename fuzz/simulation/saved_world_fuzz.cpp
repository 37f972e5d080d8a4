// A saved world from the input, as a save slot holds it (plain or "ZXML"), loaded into the game's
// world on the world driver (the game's logic loaded once) and filled, then saved (A); A loaded,
// filled and saved again (B). When every number of the input lies within +-10^6, A and B must be
// the same text: a save loads back as itself. Then play starts, with the time away cut to a few
// hundred ticks so that an input cannot ask for years of catch-up, the catch-up runs to its end,
// and the world runs 50 ticks with the driver's check after each, and is cleared. Aborts on a
// difference, a catch-up that does not end, or a failed check.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/str.h"
#include "foundation/xml/xmlnode.h"
#include "simulation/saveslots.h"
#include "simulation/views/worldmanager.h"
#include "shareddriver.h"

namespace {

constexpr int kTicks = 50;
// The most time away an input may ask to catch up, in ticks; each pass moves at least one tick,
// so the catch-up ends within this many passes.
constexpr uint32_t kCatchUpTicks = 600;
constexpr int kPassesPerStep = 16;
// More digits than this, an exponent, "nan" or "inf" may stand for a number beyond +-10^6, which
// a 32-bit field or a float's precision may not keep through the first load.
constexpr size_t kLongestDigitRun = 6;

bool NumbersAreSmall(const char* text, size_t size) {
    size_t run = 0;
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c) != 0) {
            if (++run > kLongestDigitRun) return false;
            continue;
        }
        if (run > 0 && (c == 'e' || c == 'E')) return false;
        run = 0;
        const int lower = std::tolower(c);
        if ((lower == 'n' || lower == 'i') && i + 2 < size) {
            char word[3];
            for (size_t k = 0; k < 3; ++k)
                word[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + k])));
            if (std::memcmp(word, "nan", 3) == 0 || std::memcmp(word, "inf", 3) == 0) return false;
        }
    }
    return true;
}

// Loads the text's world and fills every object without starting play; the saved text after.
// Empty when the text is no whole saved world. The text is kept as the writer made it: a
// world's save is some 170 KB, and every copy of that size costs a mapping of its own under
// the address sanitizer.
str LoadAndSave(GWorld& world, const char* bytes, size_t size, TXmlNode& document) {
    std::string problem;
    TXmlNode* node = GSaveSlots::ParseSavedWorld(bytes, size, document, problem);
    if (node == nullptr || !world.Load(node)) return str();
    if (world.LoadObjectsStep(world.GetPlay().objectsToLoad)) std::abort();
    TXmlNode saved("World");
    if (!world.Save(&saved)) std::abort();
    return saved.ToString();
}

int RunInput(const uint8_t* data, size_t size) {
    testing_support::WorldDriverOptions options;
    options.newGame = false;
    testing_support::WorldDriver& driver = fuzzworld::SharedDriver(options);
    GWorld& world = driver.World();
    const char* input = reinterpret_cast<const char*>(data);

    TXmlNode first;
    const str a = LoadAndSave(world, input, size, first);
    if (a.Length() == 0) return 0;
    TXmlNode second;
    const str b = LoadAndSave(world, a.c_str(), a.Length(), second);
    if (b.Length() == 0) {
        std::fprintf(stderr, "a save of the world is no saved world:\n%s\n", a.c_str());
        std::abort();
    }
    if (a != b && NumbersAreSmall(input, size)) {
        std::fprintf(stderr, "the save does not load back as itself:\n%s\n----\n%s\n", a.c_str(),
                     b.c_str());
        std::abort();
    }

    GWorldPlay& play = world.GetPlay();
    const uint32_t now = play.currentTime;
    if (play.catchUpTarget > now && play.catchUpTarget - now > kCatchUpTicks)
        play.catchUpTarget = now + kCatchUpTicks;
    if (!world.LoadObjectsStep(1)) std::abort();
    for (uint32_t steps = 0; !world.CatchUpStep(kPassesPerStep); ++steps) {
        if (steps > kCatchUpTicks) {
            std::fprintf(stderr, "the catch-up did not end within %u passes\n", kCatchUpTicks);
            std::abort();
        }
    }
    if (!driver.Ticks(kTicks)) {
        std::fprintf(stderr, "%s\n", driver.Problem().c_str());
        std::abort();
    }
    world.Clear();
    driver.Manager().Clear();
    driver.Manager().RefreshAll();
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzworld::RunChecked(RunInput, data, size);
}
