// The shipped sound sources made again, every item, by this build's generator code into a folder
// of the test's own, give the bytes of the game folder's sounds. The sanitized build makes its
// game folder with the optimised build's generator (cmake/HostGenerators.cmake): this is where
// its own sanitized code still runs over every real source.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "item.h"
#include "support/tempdir.h"

namespace sndgen {
namespace {

namespace fs = std::filesystem;

TEST(SndgenShippedSources, EveryItemMadeAgainGivesTheGameFoldersBytes) {
    InstrumentFile instruments;
    std::string error;
    ASSERT_TRUE(
        ReadInstrumentFile(std::string(SNDGEN_SOURCES) + "/instruments.txt", &instruments, &error))
        << error;
    testing_support::TempDir dir;
    ItemOptions options;
    options.sources = SNDGEN_SOURCES;
    options.out = dir.File("out");
    std::vector<std::string> items;
    for (const char* kind : {"music", "sfx", "voice", "ambience"})
        for (const auto& entry : fs::directory_iterator(fs::path(SNDGEN_SOURCES) / kind))
            if (entry.path().extension() == ".txt")
                items.push_back(std::string(kind) + "/" + entry.path().stem().string());
    ASSERT_FALSE(items.empty());
    for (const std::string& item : items) {
        std::vector<std::string> lines;
        EXPECT_TRUE(MakeItem(options, instruments, item, &lines, &error)) << item << ": " << error;
        EXPECT_FALSE(lines.empty()) << item << " wrote nothing";
    }
    const auto written = testing_support::ReadFolderFiles(options.out);
    ASSERT_FALSE(written.empty());
    for (const auto& [name, bytes] : written)
        EXPECT_TRUE(testing_support::ReadFileBytes(std::string(SOUND_GAME_FOLDER) + "/" + name) ==
                    bytes)
            << name << " differs from the built game folder's";
}

}  // namespace
}  // namespace sndgen
