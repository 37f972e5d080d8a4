// A new game on the world driver from a main file whose "World" and "Prescriptions" come from
// the input: the game's own "xml/logic/main.xml" with the text from its "<World>" to the end of
// its "</Prescriptions>" replaced by the input's bytes. The game's logic stays loaded on the
// process's one driver (shareddriver.h); the input's prescriptions are read, a new game starts
// from its tuning and its island, and the world runs a hundred ticks with the views refreshed.
// Aborts when a scheduled task names an object that is not in the world (the driver's check).
// The game's own parameters and prescriptions are read back once the input is done.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/file/fileindex.h"
#include "foundation/xml/xmlnode.h"
#include "shareddriver.h"
#include "simulation/definitions/documentelement.h"
#include "simulation/params/gameparams.h"
#include "support/tempdir.h"

namespace {

const char* const kMainFile = "xml/logic/fuzz_main.xml";
constexpr int kTicks = 100;

// The game's main file, the start and end of the part the input replaces.
struct MainText {
    std::string head;
    std::string tail;
};

const MainText& Shipped() {
    static const MainText text = [] {
        const std::string whole = testing_support::ReadFileBytes(
            testing_support::WorldDriver::AssetFolder() + "/xml/logic/main.xml");
        const std::string endTag = "</Prescriptions>";
        const size_t from = whole.find("<World>");
        const size_t to = whole.find(endTag);
        if (from == std::string::npos || to == std::string::npos || to < from) std::abort();
        return MainText{whole.substr(0, from), whole.substr(to + endTag.size())};
    }();
    return text;
}

// The parameters and prescriptions of the game's own main and names files read again. The
// input's main file replaced the names, hints and prescriptions and added its points of interest
// (a load adds to those rather than replacing them): left there, they would reach the worlds of
// later inputs, and, holding more blocks than the shipped ones, make libFuzzer run the input
// again to look for a leak.
void PutBackShippedParams(GWorld& world) {
    static TXmlNode* const main = [] {
        auto* document = new TXmlNode();
        document->LoadFile("xml/logic/main.xml");
        return document;
    }();
    static TXmlNode* const names = [] {
        auto* document = new TXmlNode();
        document->LoadFile("xml/logic/names.xml");
        return document;
    }();
    TXmlNode* mainRoot = DocumentElement(*main);
    TXmlNode* namesRoot = DocumentElement(*names);
    if (mainRoot == nullptr || namesRoot == nullptr) std::abort();
    world.GetGlobalData().pointsOfInterest.clear();
    GameParams::Load(world.GetGlobalData(), mainRoot, namesRoot, world.GetNames());
    world.LoadPrescriptions(mainRoot->FindChild("Prescriptions"));
}

int RunInput(const uint8_t* data, size_t size) {
    const MainText& shipped = Shipped();
    const std::string main =
        shipped.head + std::string(reinterpret_cast<const char*>(data), size) + shipped.tail;
    RegisterMemoryFile(kMainFile, main.data(), static_cast<uint32_t>(main.size()));
    {
        // The logic stays the game's; what the input's main file adds to it is read here: its
        // prescriptions, and (by the new game) its tuning and its island.
        testing_support::WorldDriverOptions options;
        options.newGame = false;
        testing_support::WorldDriver& driver = fuzzworld::SharedDriver(options);
        TXmlNode document;
        document.LoadFile(kMainFile);
        TXmlNode* root = DocumentElement(document);
        driver.World().LoadPrescriptions(root != nullptr ? root->FindChild("Prescriptions")
                                                         : nullptr);
        driver.World().NewGame(kMainFile);
        if ((size % 2) == 1) driver.SetAllTutorialFlags();
        if (!driver.Ticks(kTicks)) {
            std::fprintf(stderr, "%s\n", driver.Problem().c_str());
            std::abort();
        }
        PutBackShippedParams(driver.World());
        // The input's main file, kept by the world for its next new game, is freed with the
        // input: held until the next one, an input larger than the one before left more blocks
        // taken than it found, and libFuzzer ran it again to look for a leak (a tenth of the
        // target's time).
        driver.World().ForgetMainFile();
    }
    RegisterMemoryFile(kMainFile, nullptr, 0);
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzworld::RunChecked(RunInput, data, size);
}
