// The one world driver of a world fuzz target's process. Loading the game's logic, making the
// stand-in sprites and the view manager take far longer than a few ticks of play, so the driver
// is made once, at the first input, with the logic of the game's own main file, and every input
// restarts it (WorldDriver::Restart puts back what play changes). Its folder, which holds its
// log, goes on /dev/shm where there is one. The driver is never destroyed (the game's own
// statics, some made after it, may go before it at the process's end, and a driver still
// reachable is no leak to libFuzzer's search), so its folder is removed by itself when the
// process ends normally; a crash leaves it, with the driver's log in it.
//
// The driver works in the game's folder (its data is read as "assets" below the working folder),
// while libFuzzer reads its inputs and writes new ones by the paths it was given, which may be
// relative to the folder the process started in: RunChecked runs each input in the game's folder
// and goes back after it.
//
// RunChecked is the check that nothing of one input reaches the next: with the environment
// variable UMBRAVA_FUZZ_RESET_CHECK set, every input runs twice in a row, and the world each run
// leaves (its save, its object counts, its clock, the recorders' counts and the driver's
// problem) must be the same; the first run comes after whatever input ran before, the second
// after itself. Replaying a corpus this way checks the restart.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "foundation/xml/xmlnode.h"
#include "support/worlddriver.h"

namespace fuzzworld {

// The driver as the last input left it.
inline testing_support::WorldDriver& Driver() {
    static testing_support::WorldDriver* driver = [] {
        struct stat shm;
        if (std::getenv("TMPDIR") == nullptr && stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode))
            setenv("TMPDIR", "/dev/shm", 0);
        testing_support::WorldDriverOptions first;
        first.newGame = false;
        // No input gives a place a layout.
        first.leanSprites = true;
        // Frames of 90 ms: an input runs up to a few hundred ticks, and the views' refreshes
        // were most of its time, though their code runs the same way in fewer, longer frames.
        first.refreshesPerTick = 11;
        // The world reads the preferences from the store alone; writing their file at every
        // new game and creature view was a tenth of an input's time.
        first.writePrefs = false;
        // Kept for the life of the process.
        auto* made = new testing_support::WorldDriver(first);
        // The check reads how many messages came, never their text.
        made->Messages().keepText = false;
        static const std::string folder = made->Folder();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return made;
    }();
    return *driver;
}

// The driver restarted for an input.
inline testing_support::WorldDriver& SharedDriver(
    const testing_support::WorldDriverOptions& options) {
    testing_support::WorldDriver& driver = Driver();
    driver.Restart(options);
    return driver;
}

// What a run left in the shared driver's world.
inline std::string Fingerprint(testing_support::WorldDriver& driver) {
    GWorld& world = driver.World();
    TXmlNode saved("World");
    std::string text = world.Save(&saved) ? saved.ToString().c_str() : "(no save)";
    text += "\ncreatures " + std::to_string(world.GetCreatures().size()) + " locations " +
            std::to_string(world.GetLocations().size()) + " monsters " +
            std::to_string(world.GetMonsters().size()) + " time " +
            std::to_string(world.GetPlay().currentTime) + " state " +
            std::to_string(world.GetPlay().worldState) + " sounds " +
            std::to_string(driver.Sounds().played.size()) + " messages " +
            std::to_string(driver.Messages().calls.size()) + " starters " +
            std::to_string(driver.Starters().calls.size()) + " problem " + driver.Problem();
    return text;
}

// The world emptied of its objects and their views once an input is done. The input then
// frees about what it took, which keeps libFuzzer from running it again to look for a leak (it
// does so for an input that leaves more blocks taken than it found, and a whole world is a
// costly search).
inline void Empty(testing_support::WorldDriver& driver) {
    driver.Empty();
}

// The game's folder while an input runs, the process's own folder again after it.
class InGameFolder {
public:
    InGameFolder() {
        StartFolder();
        Enter(GameFolder());
    }
    ~InGameFolder() { Enter(StartFolder()); }
    InGameFolder(const InGameFolder&) = delete;
    InGameFolder& operator=(const InGameFolder&) = delete;

private:
    // Read at the first input, before anything moves.
    static const std::string& StartFolder() {
        static const std::string folder = [] {
            std::error_code error;
            return std::filesystem::current_path(error).string();
        }();
        return folder;
    }
    static const std::string& GameFolder() {
        static const std::string folder = testing_support::WorldDriver::GameFolder();
        return folder;
    }
    static void Enter(const std::string& folder) {
        if (chdir(folder.c_str()) == 0) return;
        std::fprintf(stderr, "cannot enter %s\n", folder.c_str());
        std::abort();
    }
};

// Runs the input with run (which uses SharedDriver), twice under the reset check.
template <class Run>
int RunChecked(Run run, const uint8_t* data, size_t size) {
    static const bool check = std::getenv("UMBRAVA_FUZZ_RESET_CHECK") != nullptr;
    const InGameFolder inGameFolder;
    run(data, size);
    if (!check) {
        Empty(Driver());
        return 0;
    }
    const std::string first = Fingerprint(Driver());
    Empty(Driver());
    run(data, size);
    const std::string second = Fingerprint(Driver());
    Empty(Driver());
    if (first != second) {
        std::fprintf(stderr, "the input left a different world when run again:\n%s\n----\n%s\n",
                     first.c_str(), second.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace fuzzworld
