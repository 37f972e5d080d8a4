/*
 * Builds the benchmark documents once: three texts are generated from fixed-seed linear
 * congruential generators, so their bytes are the same on every run, and four lists are read from
 * folders on disk. World writes the saved-world shape through a Layout that decides indentation,
 * and the compact pass reuses the creature count the indented pass reached, so both hold the same
 * elements. Tabbed writes level data until it passes kSize. FilesIn gathers matching files in
 * sorted path order and drops any whose first non-blank byte is not '<'.
 */
#include "documents.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

namespace bench_xml {

namespace {

// Size target checked before each creature or layer, so a generated text stops only after the
// element that crosses it and ends slightly past 5 MiB.
constexpr size_t kSize = 5 * 1024 * 1024;

struct Lcg {
    uint32_t state;
    // Unsigned arithmetic wraps the state modulo 2^32; Below drops the low 8 bits, which have the
    // shortest periods in such a generator, before taking the remainder.
    uint32_t Next() { return state = state * 1103515245u + 12345u; }
    uint32_t Below(uint32_t n) { return (Next() >> 8) % n; }
};

// How the world's elements are laid out: what goes before an element, an attribute or a text at
// a depth (0 for the top).
struct Layout {
    bool indented;
    // Indented output puts each element on a new line with 4 spaces per depth, so Line(2) is a
    // newline and 8 spaces; compact output adds nothing between elements.
    std::string Before(int depth) const { return indented ? Line(depth) : ""; }
    // Indented attributes each go on their own line one level deeper than their element; compact
    // ones are separated by a single space.
    std::string BeforeAttribute(int depth) const { return indented ? Line(depth + 1) : " "; }
    static std::string Line(int depth) {
        std::string line(1, '\n');
        line.append(4 * static_cast<size_t>(depth), ' ');
        return line;
    }
};

// objects creatures, or with objects 0 as many as make kSize bytes (*made is how many).
std::string World(const Layout& layout, int objects, int* made) {
    std::string out =
        "<?xml version=\"1.0\"?>" + layout.Before(0) + "<World CurrentTime=\"123456\" Seed=\"42\">";
    Lcg random{12345};
    auto number = [&random](uint32_t below) { return std::to_string(random.Next() % below); };
    int object = 0;
    // With objects 0 the loop runs until the text reaches kSize; otherwise it writes exactly that
    // many creatures, which is how the compact pass matches the indented one.
    for (; objects != 0 ? object < objects : out.size() < kSize; ++object) {
        out += layout.Before(1) + "<Creature" + layout.BeforeAttribute(1) + "Id=\"" +
               std::to_string(object) + "\"" + layout.BeforeAttribute(1) + "Name=\"Creature " +
               number(1000) + "\"" + layout.BeforeAttribute(1) + "Health=\"" + number(100) + "\"" +
               layout.BeforeAttribute(1) + "Position=\"" + number(4096) + "," + number(768) + "\">";
        for (int task = 0; task < 4; ++task) {
            out += layout.Before(2) + "<Task" + layout.BeforeAttribute(2) + "Kind=\"" + number(12) +
                   "\"" + layout.BeforeAttribute(2) + "Weight=\"0." + number(1000) + "\">" +
                   layout.Before(2) + "gather water near the pool &amp; rest" + layout.Before(2) +
                   "</Task>";
        }
        out += layout.Before(1) + "</Creature>";
    }
    // Only the indented form ends with a newline after the root's closing tag.
    out += layout.Before(0) + "</World>" + (layout.indented ? "\n" : "");
    *made = object;
    return out;
}

// Level data: layers of objects with many attributes on one line, indented by tabs.
std::string Tabbed() {
    static const char* const kKinds[] = {"Tree", "Rock", "Bush", "Hut", "Well", "Fence"};
    // One of the five scripts is empty, so some objects carry Script="".
    static const char* const kScripts[] = {"grow", "idle", "sway", "", "burn"};
    std::string out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Level Name=\"Valley\" "
        "Version=\"3\" Width=\"4096\" Height=\"768\">\n";
    Lcg random{2024};
    auto number = [&random](uint32_t below) { return std::to_string(random.Below(below)); };
    for (int layer = 0; out.size() < kSize; ++layer) {
        out += "\t<Layer Name=\"Layer" + std::to_string(layer) + "\" Depth=\"" + number(16) +
               "\" Visible=\"true\" Parallax=\"0." + number(100) + "\">\n";
        for (int object = 0; object < 40; ++object) {
            // About one object in eight (Below(8) == 0) gets three Part children and a Note; the
            // rest close themselves with "/>".
            const bool group = random.Below(8) == 0;
            // Ids are layer * 40 + object, unique because each layer holds exactly 40 objects;
            // layer 2, object 5 gives 85.
            out += "\t\t<Object Id=\"" + std::to_string(layer * 40 + object) + "\" Kind=\"" +
                   kKinds[random.Below(6)] + "\" X=\"" + number(4096) + "\" Y=\"" + number(768) +
                   "\" Width=\"" + number(256) + "\" Height=\"" + number(256) + "\" Rotation=\"0." +
                   number(100) + "\" Scale=\"1." + number(10) + "\" Flags=\"" + number(64) +
                   "\" Frame=\"" + number(12) + "\" Script=\"" + kScripts[random.Below(5)] +
                   "\" Tint=\"#" + number(1000000) + "\"";
            if (!group) {
                out += "/>\n";
                continue;
            }
            out += ">\n";
            for (int part = 0; part < 3; ++part) {
                out += "\t\t\t<Part Name=\"part" + std::to_string(part) + "\" Dx=\"" + number(64) +
                       "\" Dy=\"" + number(64) + "\" Frame=\"" + number(12) + "\"/>\n";
            }
            out += "\t\t\t<Note>placed by hand &amp; checked</Note>\n\t\t</Object>\n";
        }
        out += "\t</Layer>\n";
    }
    out += "</Level>\n";
    return out;
}

// Every XML file under the folder (and its subfolders when deep) whose name ends in one of the
// extensions, in name order, each a text of its own. A file that does not open with markup is
// no XML (the level's layout is binary) and is left out.
std::vector<std::string> FilesIn(const std::filesystem::path& folder,
                                 std::initializer_list<const char*> extensions, bool deep) {
    std::vector<std::filesystem::path> paths;
    const auto take = [&](const std::filesystem::directory_entry& entry) {
        if (!entry.is_regular_file()) return;
        for (const char* extension : extensions) {
            if (entry.path().extension() == extension) paths.push_back(entry.path());
        }
    };
    if (deep) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) take(entry);
    } else {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) take(entry);
    }
    // Directory iteration order is unspecified, so sorting makes the texts' order the same on
    // every run.
    std::sort(paths.begin(), paths.end());
    std::vector<std::string> texts;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const size_t first = text.find_first_not_of(" \t\r\n");
        // A file that is empty or all whitespace gives npos and is left out like any file not
        // opening with '<'.
        if (first == std::string::npos || text[first] != '<') continue;
        texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace

const std::vector<Document>& Documents() {
    // A function-local static, so the lambda runs on the first call only and later calls return
    // the same vector.
    static const std::vector<Document> documents = [] {
        int objects = 0;
        std::string world = World(Layout{true}, 0, &objects);
        // The count the indented world reached goes in as objects, so both worlds hold the same
        // creatures and attribute values.
        std::string compact = World(Layout{false}, objects, &objects);
        const std::filesystem::path game = UMBRAVA_XML_BENCH_GAME_FOLDER;
        return std::vector<Document>{
            {"world", {std::move(world)}},
            {"compact", {std::move(compact)}},
            {"tabbed", {Tabbed()}},
            {"logic", FilesIn(UMBRAVA_XML_BENCH_LOGIC, {".xml"}, false)},
            {"layouts", FilesIn(game / "xml", {".layout"}, false)},
            {"descs", FilesIn(game / "xml", {".xml"}, false)},
            {"assets", FilesIn(game, {".xml", ".layout"}, true)},
        };
    }();
    return documents;
}

}  // namespace bench_xml
