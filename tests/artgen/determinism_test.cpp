// The generator's output depends on its sources alone. Two runs write the same files with the
// same bytes, and only under "anim/" and "xml/": the build's own run (one process per group, one
// job, into the game folder) and a run of the test's (every group in one process, two jobs, into
// a folder of its own). So the bytes depend neither on the folder written, nor on the number of
// jobs, nor on which groups share a process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/tempdir.h"

namespace {

int RunGenerator(const std::string& out, int jobs) {
    const std::string command = std::string(ARTGEN) + " --recipes " + ART_RECIPES + " --style " +
                                ART_STYLE + " --logic " + ART_LOGIC + " --out " + out + " --jobs " +
                                std::to_string(jobs) + " " + ART_GROUPS;
    return std::system(command.c_str());
}

TEST(ArtgenOutput, TwoRunsIntoTwoFoldersWriteTheSameBytes) {
    testing_support::TempDir dir;
    ASSERT_EQ(RunGenerator(dir.File("out"), 2), 0);
    const auto written = testing_support::ReadFolderFiles(dir.File("out"));
    ASSERT_FALSE(written.empty());
    for (const auto& [name, bytes] : written) {
        EXPECT_TRUE(name.rfind("anim/", 0) == 0 || name.rfind("xml/", 0) == 0) << name;
        EXPECT_TRUE(testing_support::ReadFileBytes(std::string(ART_GAME_FOLDER) + "/" + name) ==
                    bytes)
            << name << " differs from the built game folder's";
    }
    // Every group drew its pictures.
    std::istringstream groups(ART_GROUPS);
    for (std::string group; groups >> group;) {
        const std::string folder = "anim/" + group + "/";
        const auto first = written.lower_bound(folder);  // the paths are in order
        EXPECT_TRUE(first != written.end() && first->first.rfind(folder, 0) == 0)
            << group << " wrote no pictures";
    }
}

}  // namespace
