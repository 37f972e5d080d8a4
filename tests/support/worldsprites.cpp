#include "support/worldsprites.h"

#include <png.h>

#include <algorithm>
#include <cstdint>

#include "foundation/file/fileindex.h"
#include "gv/gvfactory.h"
#include "simulation/data/locationdata.h"
#include "simulation/nameregistry.h"
#include "support/imagewriter.h"

namespace testing_support {
namespace {

const char* const kImage = "anim/standin.png";
// Matches the frame's w and h in Frame.
constexpr int kImageSize = 8;

// One frame covering the whole image, anchored at (4, 8), the middle of its bottom edge.
std::string Frame() {
    return "<images><img name=\"standin.png\"/></images><framelist centering=\"left\"><frame "
           "x=\"0\" y=\"0\" w=\"8\" h=\"8\" regx=\"4\" regy=\"8\"/></framelist>";
}

// Every state shows framelist 0, the single frame, so a state's only effect is that its id exists.
std::string States(const std::vector<std::string>& ids) {
    std::string text = "<states>";
    for (const std::string& id : ids)
        text += "<state id=\"" + id + "\" framelist=\"0\"/>";
    return text + "</states>";
}

// "body" can play "disappear", which goes on to "hidden" after a delay of 100; "disease" and
// "icon" get their named states; any other child has a frame but no states.
std::string Child(const std::string& id) {
    std::string states;
    if (id == "body") {
        states =
            "<states><state id=\"disappear\" framelist=\"0\" defdelay=\"100\" "
            "nextstate=\"hidden\"/><state id=\"hidden\" framelist=\"0\"/></states>";
    } else if (id == "disease") {
        states = States({"None", "Sneezies", "Tumrot", "Kopox", "Fever", "Ebolio"});
    } else if (id == "icon") {
        states = States({"icon_null", "icon_lb", "icon_lbn", "icon_qm"});
    }
    return "<obj id=\"" + id + "\">" + Frame() + states + "</obj>";
}

std::string Root(const std::vector<std::string>& states, const std::vector<std::string>& children) {
    std::string text = "<main>" + Frame() + States(states) + "<objects>";
    for (const std::string& child : children)
        text += Child(child);
    return text + "</objects></main>";
}

// Every sample is 255: 8 × 8 pixels × 4 RGBA channels = 256 bytes, fully opaque white.
std::string StandInImage() {
    PngImage image;
    image.width = kImageSize;
    image.height = kImageSize;
    image.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    image.samples.assign(size_t(kImageSize) * kImageSize * 4, 255);
    return WritePng(image);
}

}  // namespace

// 2 activities × 4 directions × 3 head turns = 24 names, then 10 single activities and 5 effects ×
// 2 sides = 10, 44 in all.
std::vector<std::string> WorldSprites::FigureStateNames() {
    std::vector<std::string> names;
    for (const char* activity : {"stay", "walk"})
        for (const char* direction : {"NE", "NW", "SW", "SE"})
            for (const char* head : {"", "_headLeft", "_headRight"})
                names.push_back(std::string(activity) + "_" + direction + head);
    for (const char* activity : {"work", "workM", "think", "breed", "hidden", "celebrate", "fight",
                                 "flakeOut", "flakeOut_headLeft", "flakeOut_headRight"})
        names.push_back(activity);
    for (const char* effect : {"dust", "chips", "splinters", "splashes", "pillage"})
        for (const char* side : {"_on_left", "_on_right"})
            names.push_back(std::string(effect) + side);
    return names;
}

// Adds "level0_capacity0" to "level9_capacity9", 100 names, for 144 in all.
std::vector<std::string> WorldSprites::StateNames() {
    std::vector<std::string> names = FigureStateNames();
    for (int level = 0; level <= 9; ++level)
        for (int capacity = 0; capacity <= 9; ++capacity)
            names.push_back("level" + std::to_string(level) + "_capacity" +
                            std::to_string(capacity));
    return names;
}

// Each part gives its bare name, then variants 2 to 9, then 0: ten names per part; with the 20
// items, 40 children.
std::vector<std::string> WorldSprites::ChildNames() {
    std::vector<std::string> names;
    for (const char* part : {"body", "head"}) {
        names.push_back(part);
        for (int variant = 2; variant <= 9; ++variant)
            names.push_back(part + std::to_string(variant));
        names.push_back(std::string(part) + "0");
    }
    for (const char* item : {"stick", "shovel",      "hammer",   "tomahawk",   "fertilizer",
                             "nail",  "food",        "water",    "rock",       "stone_2",
                             "woods", "s-shovel",    "s-hammer", "s-tomahawk", "smallberries",
                             "roots", "yayaflowers", "disease",  "icon",       "sand"})
        names.push_back(item);
    return names;
}

// 14 children, against the full 40.
std::vector<std::string> WorldSprites::LeanChildNames() {
    // A second variant, so that showing one hides another; the hammer and the nail it is
    // carried with, and a special tool.
    return {"body",     "body2",        "head",  "head2",       "stick",   "hammer", "nail",
            "s-hammer", "smallberries", "roots", "yayaflowers", "disease", "icon",   "sand"};
}

// 10 names: "skeleton", "hyena_l1" to "hyena_l5", "ark_part_mover_1" to "ark_part_mover_4".
std::vector<std::string> WorldSprites::FixedNames() {
    std::vector<std::string> names = {"skeleton"};
    for (int level = 1; level <= 5; ++level)
        names.push_back("hyena_l" + std::to_string(level));
    for (int part = 1; part <= 4; ++part)
        names.push_back("ark_part_mover_" + std::to_string(part));
    return names;
}

std::vector<std::string> WorldSprites::PlaceChildNames() {
    return {"body", "sand"};
}

// Full: 144 states and 40 children; lean: the 44 figure states and 14 children.
std::string WorldSprites::Description(bool lean) {
    return Root(lean ? FigureStateNames() : StateNames(), lean ? LeanChildNames() : ChildNames());
}

std::string WorldSprites::PlaceDescription(bool lean) {
    // Nothing reads a place's "body": the lean places keep the ark part places' sand alone.
    return Root(lean ? std::vector<std::string>{"hidden"} : StateNames(),
                lean ? std::vector<std::string>{"sand"} : PlaceChildNames());
}

WorldSprites::WorldSprites(bool lean)
    : mDescription(Description(lean)), mPlaceDescription(PlaceDescription(lean)) {
    Put(kImage, StandInImage());
    // The level picture has its frame and no states or children.
    Put("xml/level1.xml", "<main>" + Frame() + "</main>");
    for (const std::string& name : FixedNames())
        Add(name);
}

WorldSprites::~WorldSprites() {
    // The sprites made from these files go before the files themselves are emptied.
    GVFactory::Instance().ReleaseAll();
    for (const std::string& file : mFiles)
        RegisterMemoryFile(file.c_str(), nullptr, 0);
}

// A name is registered once, by whichever pass reaches it first; definitions with an empty
// animator name are skipped.
void WorldSprites::AddDefinitions(const GNameRegistry& registry) {
    // Figures first: a name a place shares with a figure gets the whole stand-in.
    for (const bool places : {false, true}) {
        registry.ForEachDefinition([this, places](const GObjectData& block) {
            const std::string name = block.animatorName.c_str();
            if (name.empty() || std::find(mNames.begin(), mNames.end(), name) != mNames.end())
                return;
            // A definition counts as a place only when its block is a GLocationData; any other
            // block is a figure.
            const bool place = dynamic_cast<const GLocationData*>(&block) != nullptr;
            if (place != places) return;
            if (place)
                AddPlace(name);
            else
                Add(name);
        });
    }
}

void WorldSprites::Add(const std::string& name) {
    Register(name, mDescription);
}

void WorldSprites::AddPlace(const std::string& name) {
    Register(name, mPlaceDescription);
}

// Every name of a kind is registered with the same description member, which lives as long as this
// object.
void WorldSprites::Register(const std::string& name, const std::string& description) {
    const std::string file = "xml/" + name + ".xml";
    mFiles.push_back(file);
    mNames.push_back(name);
    RegisterMemoryFile(file.c_str(), description.data(), static_cast<uint32_t>(description.size()));
}

// Unlike Register, the bytes are kept in mBytes, and the path in mFiles for the destructor.
void WorldSprites::Put(const std::string& path, const std::string& bytes) {
    mBytes.push_back(bytes);
    mFiles.push_back(path);
    RegisterMemoryFile(path.c_str(), mBytes.back().data(),
                       static_cast<uint32_t>(mBytes.back().size()));
}

}  // namespace testing_support
