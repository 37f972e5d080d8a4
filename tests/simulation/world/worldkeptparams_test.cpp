// A new game reads the game's tuning through only when its main or names file changed, and
// otherwise gives what the last reading gave: a changed file, a second main file and a damaged
// one give at every new game what a reading of them gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file/fileindex.h"
#include "simulation/definitions/documentelement.h"
#include "simulation/params/gameparams.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include "support/worlddriver.h"

namespace {

using testing_support::WorldDriver;
using testing_support::WorldDriverOptions;

const char* const kKeptMainName = "xml/logic/kept_main.xml";

// The game's own main file with its population's maximum replaced.
std::string MainWithPopulationMaximum(const std::string& whole, int maximum) {
    const std::string key = "<Population Max=\"";
    const size_t at = whole.find(key);
    const size_t end = whole.find('"', at + key.size());
    return whole.substr(0, at + key.size()) + std::to_string(maximum) + whole.substr(end);
}

// The tuning values a reading of the text gives over the world's data as it stands.
GameTuning TuningReadFrom(const std::string& text, GWorld& world) {
    TXmlNode main, names;
    main.ParseString(text.c_str());
    names.LoadFile("xml/logic/names.xml");
    GlobalData data;
    static_cast<GameTuning&>(data) = world.GetGlobalData();
    GameParams::Load(data, DocumentElement(main), DocumentElement(names), world.GetNames());
    return data;
}

TEST(WorldKeptParamsTest, ANewGameGivesWhatItsFilesGiveAsTheyChange) {
    const std::string whole =
        testing_support::ReadFileBytes(WorldDriver::AssetFolder() + "/xml/logic/main.xml");
    // Each text stays where the index points until the next is registered in its place.
    const std::vector<std::string> texts = {MainWithPopulationMaximum(whole, 33),
                                            MainWithPopulationMaximum(whole, 33),
                                            MainWithPopulationMaximum(whole, 21)};
    RegisterMemoryFile(kKeptMainName, texts[0].data(), static_cast<uint32_t>(texts[0].size()));
    {
        WorldDriverOptions options;
        options.mainFile = kKeptMainName;
        WorldDriver driver(options);
        GWorld& world = driver.World();
        const auto expect = [&](const std::string& text, int maximum) {
            EXPECT_EQ(world.GetGlobalData().maxPopulation, maximum);
            EXPECT_TRUE(static_cast<const GameTuning&>(world.GetGlobalData()) ==
                        TuningReadFrom(text, world));
        };
        expect(texts[0], 33);
        // The same file again, after a game changed a value the file gives.
        driver.Ticks(5);
        world.GetGlobalData().maxPopulation = 5;
        ASSERT_TRUE(world.NewGame(kKeptMainName));
        expect(texts[0], 33);
        // The same text in another block, then a changed text: read again.
        for (size_t i = 1; i < texts.size(); ++i) {
            RegisterMemoryFile(kKeptMainName, texts[i].data(),
                               static_cast<uint32_t>(texts[i].size()));
            ASSERT_TRUE(world.NewGame(kKeptMainName));
            expect(texts[i], i == 1 ? 33 : 21);
            ASSERT_TRUE(world.NewGame(kKeptMainName));
            expect(texts[i], i == 1 ? 33 : 21);
        }
        // A second main file, then the first again.
        ASSERT_TRUE(world.NewGame("xml/logic/main.xml"));
        expect(whole, 45);
        ASSERT_TRUE(world.NewGame(kKeptMainName));
        expect(texts[2], 21);
        // A damaged file gives no new game, each time with its log line; then the whole one is
        // read again.
        const std::string cut = texts[2].substr(0, texts[2].size() / 2);
        RegisterMemoryFile(kKeptMainName, cut.data(), static_cast<uint32_t>(cut.size()));
        for (int attempt = 0; attempt < 2; ++attempt) {
            testing_support::LogCapture log;
            EXPECT_FALSE(world.NewGame(kKeptMainName));
            const std::vector<std::string> lines = log.Messages();
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.back().rfind("No new island: ", 0), 0u) << lines.back();
        }
        RegisterMemoryFile(kKeptMainName, texts[2].data(), static_cast<uint32_t>(texts[2].size()));
        ASSERT_TRUE(world.NewGame(kKeptMainName));
        expect(texts[2], 21);
    }
    RegisterMemoryFile(kKeptMainName, nullptr, 0);
}

}  // namespace
