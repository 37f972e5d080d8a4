// The lint's driver: loads the data set through the game's loaders, runs the checks of each part
// and lists the findings; also the checks that concern every file alike (markup, the definition
// list, values kept in 16 bits, saved floats) and the installation file.
#include "datalint.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "foundation/file/file.h"
#include "lintcontext.h"
#include "simulation/data/savedvalues.h"
#include "simulation/definitions/definitionfiles.h"
#include "simulation/params/gameparams.h"
#include "simulation/params/localtext.h"

namespace datalint {

namespace {

// The full names of the 77 location files, in the order of the game's definition list (after the
// 24 creature forms and the monster).
const char* const kLocationFullNames[] = {
    "Konut Bush",
    "Pre Konut Bush 2",
    "Konut Bush 2",
    "Konut Bush 3",
    "Konut Bush 4",
    "Small Konut Bush",
    "PreFlower",
    "YayaFlower",
    "Smallberry",
    "Konut Roots",
    "Food Bin",
    "Food Bin Broken",
    "Well_1",
    "Well_2",
    "Well_3",
    "Pool",
    "Water Tank",
    "Water Tank Broken",
    "Hospital",
    "Hospital Broken",
    "Water Fall",
    "Devolution Pool",
    "Metal Pile",
    "Rock Oblings Pile",
    "Rock Wedges Pile",
    "Sticks Pile",
    "Salt Water",
    "Snow",
    "Hyena Pit",
    "Fertilizer",
    "Idol Elephant 1",
    "Idol Elephant 2",
    "Idol Elephant 3",
    "Idol Elephant 4",
    "Idol Giraffe 1",
    "Idol Giraffe 2",
    "Idol Giraffe 3",
    "Idol Giraffe 4",
    "Idol Lion 1",
    "Idol Lion 2",
    "Idol Lion 3",
    "Idol Lion 4",
    "Idol Monkey 1",
    "Idol Monkey 2",
    "Idol Monkey 3",
    "Idol Monkey 4",
    "Idol Zebra 1",
    "Idol Zebra 2",
    "Idol Zebra 3",
    "Idol Zebra 4",
    "Ark",
    "Ark Part 1",
    "Ark Part 2",
    "Ark Part 3",
    "Ark Part 4",
    "Ark Part Place 1",
    "Ark Part Place 2",
    "Ark Part Place 3",
    "Ark Part Place 4",
    "Ark Materials 1",
    "Ark Materials 2",
    "Ark Materials 3",
    "Ark Materials 4",
    "Dummy",
    "Pre_hospital",
    "Pre_foodbin",
    "Pre_watertank",
    "Beach",
    "Channel",
    "Totem",
    "Treasure map part",
    "Bonus Hidden Konuts",
    "Bonus Special Hammer",
    "Bonus Special Shovel",
    "Bonus Special Tomahawk",
    "Bonus Water Cactus",
    "Tree",
};
// The first 24 entries of the definition list are creature files and entry 24 is the monster;
// every later index is a location and is looked up in kLocationFullNames at index minus 25.
constexpr size_t kCreatureFiles = 24;

// Treats a node as markup when its name is "?xml" or "!DOCTYPE", or when it begins with "!--". The
// rfind from position 0 is a prefix test, so "!-- note" also counts.
bool IsMarkupName(const std::string& name) {
    return name == "?xml" || name == "!DOCTYPE" || name.rfind("!--", 0) == 0;
}

// Skips leading markup children and returns the first real element. It gives nullptr when the
// document has nothing else, which callers report as a file that holds no element.
TXmlNode* FirstElement(const TXmlNode* document) {
    for (TXmlNode* child : document->GetChildren()) {
        if (!IsMarkupName(child->GetName().c_str())) return child;
    }
    return nullptr;
}

// Returns the owning document and sets root through the reference. Root points into that document,
// so it stays valid only while the returned pointer is kept. A failed load is not reported here:
// callers test root for nullptr and check the file's existence on their own.
std::unique_ptr<TXmlNode> LoadDocument(const std::string& file, TXmlNode*& root) {
    auto document = std::make_unique<TXmlNode>();
    document->LoadFile(file.c_str());
    root = FirstElement(document.get());
    return document;
}

// True when the file layer can open the name for binary reading. The file is only opened to test
// it, not read.
bool FileExists(const std::string& name) {
    TFile file;
    return file.Open(name.c_str(), kFileReadBinary);
}

// The full name a creature file must define: "lion_guru" gives "GuruLion".
std::string CreatureFullName(const std::string& base) {
    const size_t cut = base.find('_');
    std::string animal = base.substr(0, cut);
    std::string form = base.substr(cut + 1);
    animal[0] = static_cast<char>(animal[0] - 'a' + 'A');
    form[0] = static_cast<char>(form[0] - 'a' + 'A');
    return form + animal;
}

// Recurses into every child, markup or not, so markup nested at any depth is reported. Each
// finding is labelled with the parent's name and the child's, e.g. "Creature > !-- old".
void WalkMarkup(Context& c, const std::string& file, const TXmlNode* node) {
    for (const TXmlNode* child : node->GetChildren()) {
        const std::string name = child->GetName().c_str();
        if (IsMarkupName(name)) {
            // A list that takes every child would read it as a point, a hint or a nickname.
            c.Report(file, std::string(node->GetName().c_str()) + " > " + name, "markup",
                     "declarations, document types and comments have no place in logic files");
        }
        WalkMarkup(c, file, child);
    }
}

// Which attributes the loaders keep in 16 bits, by element name (any parent). Durations are
// checked on their own.
const std::map<std::string, std::vector<const char*>>& ShortFields() {
    static const std::map<std::string, std::vector<const char*>> fields = {
        {"Creature", {"Level"}},
        {"Animator", {"MaxHeadAnimatorsNum", "MaxBodyAnimatorsNum", "AnimatorsNum"}},
        {"Task", {"Production", "Hunger", "Thirst", "MinProb", "ProbTop", "Weight"}},
        {"Food", {"Max", "Portion", "SaveItemRequired", "LevelRequired"}},
        {"Water", {"Max", "Portion", "SaveItemRequired", "LevelRequired"}},
        {"HitRect", {"dx", "dy", "w", "h"}},
        {"Health", {"StartHealth", "CurrentHealth", "HealthPercentsToStop"}},
        {"Build", {"SaveItemRequired", "LevelRequired"}},
        {"Item", {"SaveItemRequired", "LevelRequired"}},
        {"Devolution", {"SaveItemRequired", "LevelRequired"}},
        {"Bonus", {"Bonus"}},
        {"EventTresholds",
         {"SecretMapMinTime", "SecretMapMaxTime", "SecretMapHideTime", "HiddenObjectMinTime",
          "HiddenObjectMaxTime", "HiddenObjectHideTime", "InGameHintsNum"}},
        {"Ark", {"MonkeyNeed"}},
        {"Monsters",
         {"MaxCount", "Period", "Probability", "HealthPercentsToStop", "DistanceToRun",
          "DistanceToDefend", "TomahawkProb", "TomahawkHealthBoost", "TomahawkVulnerability",
          "AdditionDelay"}},
        {"Message", {"ID", "LevelRequired"}},
    };
    return fields;
}

// Floats that a data block saves as the integer of value × 100.
const std::map<std::string, std::vector<const char*>>& SavedFloats() {
    static const std::map<std::string, std::vector<const char*>> fields = {
        {"Animator",
         {"Speed", "AnimSpeedKoef", "RunSpeed", "RunAnimSpeedKoef", "MinSpeed", "MinAnimSpeedKoef",
          "StartLevel", "EndLevel"}},
        {"Health",
         {"HungerHRR", "ThirstHRR", "GlobalHRR", "HungerHAR", "ThirstHAR", "ProbMin", "ProbMax"}},
    };
    return fields;
}

// Uses the first of Action, ID and Name that is present, e.g. "Task flakeout". An element with
// none of them is labelled by its name alone.
std::string Label(const TXmlNode* node) {
    std::string label = node->GetName().c_str();
    for (const char* key : {"Action", "ID", "Name"}) {
        if (Given(node, key)) return label + " " + Attr(node, key);
    }
    return label;
}

// The 16-bit keys of children named by what they are (a plant, a species).
std::vector<const char*> NamedChildFields(const std::string& parent) {
    if (parent == "Components") return {"Research"};
    if (parent == "CanUse") return {"Level"};
    return {};
}

// Combines the keys chosen by the parent with those chosen by the element's own name, then
// recurses, passing its own name down as the children's parent.
void CheckValues(Context& c, const std::string& file, const TXmlNode* node,
                 const std::string& parent = std::string()) {
    const std::string name = node->GetName().c_str();
    std::vector<const char*> keys = NamedChildFields(parent);
    const auto shorts = ShortFields().find(name);
    if (shorts != ShortFields().end()) {
        keys.insert(keys.end(), shorts->second.begin(), shorts->second.end());
    }
    for (const char* key : keys) {
        if (!Given(node, key)) continue;
        const int value = IntAttr(node, key);
        // For example, 40000 is reported, while -32768 and 32767 pass.
        if (value < -32768 || value > 32767) {
            c.Report(file, Label(node), "range16",
                     std::string(key) + " " + Attr(node, key) + " does not fit in 16 bits");
        }
    }
    const auto floats = SavedFloats().find(name);
    if (floats != SavedFloats().end()) {
        for (const char* key : floats->second) {
            if (!Given(node, key)) continue;
            const double scaled =
                static_cast<double>(str(Attr(node, key).c_str()).ToFloat()) * 100.0;
            // Written as a negated "<=" so that a NaN, for which every comparison is false, is
            // reported too. For example, 30000000 times 100 is 3e9, which exceeds INT_MAX
            // (2147483647).
            if (!(std::fabs(scaled) <= static_cast<double>(INT_MAX))) {
                c.Report(file, Label(node), "float32",
                         std::string(key) + " " + Attr(node, key) + " times 100 leaves 32 bits");
            }
        }
    }
    for (const TXmlNode* child : node->GetChildren())
        CheckValues(c, file, child, name);
}

// Every task and consumption duration is written, and lies in 1 to 32767: the loaders turn 0 or
// a missing one into the default task length and keep only the low 16 bits.
void CheckDurations(Context& c, const DefinitionFile& d) {
    std::vector<const TXmlNode*> timed;
    if (const TXmlNode* ai = Child(d.root, "AI")) {
        for (const TXmlNode* task : ai->GetChildren())
            timed.push_back(task);
    }
    if (const TXmlNode* consumption = Child(d.root, "Consumption")) {
        for (const TXmlNode* need : consumption->GetChildren())
            timed.push_back(need);
    }
    for (const TXmlNode* node : timed) {
        if (!Given(node, "Duration")) {
            c.Report(d.file, Label(node), "duration", "Duration is not written");
            continue;
        }
        const int duration = IntAttr(node, "Duration");
        if (duration < 1 || duration > 32767) {
            c.Report(d.file, Label(node), "duration",
                     "Duration " + Attr(node, "Duration") + " is outside 1 to 32767");
        }
    }
}

// An absent list counts as 0 children, so it matches a loader that kept nothing.
size_t CountChildren(const TXmlNode* root, const char* name) {
    const TXmlNode* list = Child(root, name);
    return list == nullptr ? 0 : list->GetChildren().size();
}

// For example, if an AI list has 5 tasks and the loader kept 4, the finding reads "5 children
// listed, 4 kept by the loader" under check "dropped".
void CompareCount(Context& c, const DefinitionFile& d, const char* list, size_t kept) {
    const size_t listed = CountChildren(d.root, list);
    if (listed != kept) {
        c.Report(d.file, list, "dropped",
                 std::to_string(listed) + " children listed, " + std::to_string(kept) +
                     " kept by the loader");
    }
}

}  // namespace

// Wires the names registry to the parameters, and the messages to both, before LoadEverything runs
// the loaders that use these links.
Context::Context() {
    names.SetGameParams(&params);
    messages.Attach(&params, &names, nullptr);
}

// Takes back the string table that LoadEverything lends, so no global pointer outlives this
// context's strings member.
Context::~Context() {
    SetStringTable(nullptr);
}

// Findings are kept in call order, which is the order Run returns them.
void Context::Report(const std::string& file, const std::string& element, const std::string& check,
                     const std::string& message) {
    findings.push_back({file, element, check, message});
}

const std::vector<std::string>& Animals() {
    static const std::vector<std::string> animals = {"Puff",  "Lion",     "Giraffe",
                                                     "Zebra", "Elephant", "Gorilla"};
    return animals;
}

const std::vector<std::string>& Forms() {
    static const std::vector<std::string> forms = {"Basic", "Skilled", "Expert", "Guru"};
    return forms;
}

// Exact, case-sensitive match: "lion" is not an animal, "Lion" is.
bool IsAnimal(const std::string& name) {
    return std::find(Animals().begin(), Animals().end(), name) != Animals().end();
}

std::string Attr(const TXmlNode* node, const char* name) {
    return node->GetAttribute(name).c_str();
}

bool Given(const TXmlNode* node, const char* name) {
    return IsGiven(node, name);
}

int IntAttr(const TXmlNode* node, const char* name) {
    return ReadIntAttribute(node, name);
}

// Null-tolerant, so nested lookups such as Child(Child(root, "A"), "B") end in nullptr at the
// first missing level.
const TXmlNode* Child(const TXmlNode* node, const char* name) {
    return node == nullptr ? nullptr : node->FindChild(name);
}

// Splits on every "|". For example, "a|b" gives {"a", "b"}, "a|" gives {"a", ""}, and an empty
// text gives no parts at all. The last substr uses npos minus start as its length, which the
// library clips to the text's end.
std::vector<std::string> SplitAlternatives(const std::string& text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}

double Distance(double x1, double y1, double x2, double y2) {
    return std::hypot(x1 - x2, y1 - y2);
}

// Linear search returning the first file with that full name, or nullptr. The pointer is into
// c.definitions, so it holds only while that vector is not changed.
const DefinitionFile* FindFile(const Context& c, const std::string& fullName) {
    for (const DefinitionFile& d : c.definitions) {
        if (d.fullName == fullName) return &d;
    }
    return nullptr;
}

// The documents are loaded first because the parameter loader needs both the main and the names
// roots. The string table is lent next, then each definition file is loaded through the registry.
// Evolution times are computed only after all of them are registered.
void LoadEverything(Context& c) {
    const std::string folder = kLogicFolder;
    c.mainDocument = LoadDocument(folder + "main.xml", c.mainRoot);
    c.namesDocument = LoadDocument(folder + "names.xml", c.namesRoot);
    c.messagesDocument = LoadDocument(folder + "messages.xml", c.messagesRoot);
    // The load above does not report a missing file itself; its root is simply left null. The
    // missing file is reported here, under check "1".
    for (const char* file : {"main.xml", "names.xml", "messages.xml"}) {
        if (!FileExists(folder + file)) c.Report(folder + file, "-", "1", "the file is missing");
    }
    // Parameters are loaded only when both roots exist; otherwise they keep their defaults.
    if (c.mainRoot != nullptr && c.namesRoot != nullptr) {
        GameParams::Load(c.params, c.mainRoot, c.namesRoot, c.names);
    }
    if (c.messagesRoot != nullptr) c.messages.Load(c.messagesRoot, c.names);
    if (!c.strings.LoadFile("strings.xml")) {
        c.Report("strings.xml", "-", "24", "the string table cannot be read");
    }
    SetStringTable(&c.strings);

    // The location names, the creature forms and the monster must together make 102 entries.
    static_assert(std::size(kLocationFullNames) + kCreatureFiles + 1 == 102);
    for (size_t i = 0; i < kDefinitionFileCount; ++i) {
        DefinitionFile d;
        const std::string base = kDefinitionFiles[i];
        d.file = folder + base + ".xml";
        if (i < kCreatureFiles) {
            d.kind = DefinitionKind::kCreature;
            d.fullName = CreatureFullName(base);
        } else if (i == kCreatureFiles) {
            d.kind = DefinitionKind::kMonster;
            d.fullName = "BasicHyena";
        } else {
            d.kind = DefinitionKind::kLocation;
            // An index past the table gets an empty expected name instead of reading beyond the
            // array, and check 2 then reports the mismatch.
            d.fullName = i - kCreatureFiles - 1 < std::size(kLocationFullNames)
                             ? kLocationFullNames[i - kCreatureFiles - 1]
                             : std::string();
        }
        d.document = LoadDocument(d.file, d.root);
        // The game's own load, file by file, so a definition that fails is known by its file.
        d.prototype = c.names.LoadDefinitionFile(d.file.c_str()).stored;
        // The document moves into the list together with root, so root keeps pointing into a
        // document that is still owned.
        c.definitions.push_back(std::move(d));
    }
    // This runs only after the loop, because it needs every definition to be registered.
    c.names.ComputeEvolutionTimes();
}

// No declaration, document type or comment anywhere under the logic folder.
void CheckMarkup(Context& c) {
    // Walks from the document node rather than the root, so a declaration or comment before the
    // root element is also reported.
    const std::string folder = kLogicFolder;
    const std::pair<std::string, const TXmlNode*> documents[] = {
        {folder + "main.xml", c.mainDocument.get()},
        {folder + "names.xml", c.namesDocument.get()},
        {folder + "messages.xml", c.messagesDocument.get()},
    };
    for (const auto& [file, document] : documents)
        WalkMarkup(c, file, document);
    for (const DefinitionFile& d : c.definitions)
        WalkMarkup(c, d.file, d.document.get());
}

// Checks 1 to 4 for what every definition file shares, the loader's silent drops, and the value
// ranges of the definition files and main.xml. Guards the 102-file load and the definition
// formats (the creature, monster and location loaders, the registry keys and lookups).
void CheckDefinitionFiles(Context& c) {
    std::map<std::string, std::string> fullNames;  // full name → first file
    for (const DefinitionFile& d : c.definitions) {
        const char* expectedRoot = d.kind == DefinitionKind::kCreature  ? "Creature"
                                   : d.kind == DefinitionKind::kMonster ? "Monster"
                                                                        : "Location";
        if (!FileExists(d.file)) {
            c.Report(d.file, "-", "1", "the file is missing");
            continue;
        }
        if (d.root == nullptr) {
            c.Report(d.file, "-", "1", "the file holds no element");
            continue;
        }
        const std::string rootName = d.root->GetName().c_str();
        if (rootName != expectedRoot) {
            c.Report(d.file, rootName, "1", std::string("the root must be ") + expectedRoot);
        }
        // Check 2: the full name the file defines, unique across all files.
        const std::string fullName =
            Given(d.root, "FullName") ? Attr(d.root, "FullName") : Attr(d.root, "Name");
        if (fullName != d.fullName) {
            c.Report(d.file, rootName, "2",
                     "defines \"" + fullName + "\" instead of \"" + d.fullName + "\"");
        }
        // The map keeps the first file for each full name. For a duplicate, fresh is false and
        // held names the first file.
        const auto [held, fresh] = fullNames.emplace(fullName, d.file);
        if (!fresh) {
            c.Report(d.file, rootName, "2",
                     "\"" + fullName + "\" is defined by " + held->second + " already");
        }
        if (d.prototype == nullptr) {
            // A duplicate that also has no prototype is reported only under check 2, not check 1
            // as well.
            if (fresh) {
                c.Report(d.file, rootName, "1",
                         "the loader keeps no prototype: a required part (Name, Animator Name, "
                         "Evolution, AI, Health StartHealth) is missing");
            }
            continue;
        }
        // The lists the loaders filter: every child listed must be kept.
        if (d.kind == DefinitionKind::kCreature) {
            // The cast relies on the kind set in LoadEverything matching the loader that made the
            // prototype.
            const auto* creature = static_cast<const GCreatureData*>(d.prototype);
            CompareCount(c, d, "Evolution", creature->evolutionDatas.size());
            CompareCount(c, d, "AI", creature->aiCoefs.size());
            CompareCount(c, d, "Consumption", creature->consumptions.size());
        } else if (d.kind == DefinitionKind::kMonster) {
            CompareCount(c, d, "AI", static_cast<const GMonsterData*>(d.prototype)->aiCoefs.size());
        } else {
            const auto* location = static_cast<const GLocationData*>(d.prototype);
            CompareCount(c, d, "Resources", location->resources.size());
            CompareCount(c, d, "Components", location->components.size());
            CompareCount(c, d, "CanUse", location->canUse.size());
        }
        // Only creatures and the monster have AI and Consumption durations, so locations skip this
        // check.
        if (d.kind != DefinitionKind::kLocation) CheckDurations(c, d);
        CheckValues(c, d.file, d.root);
    }
    // Check 3: every full name the program tests exists (the files' names are the full names
    // of the table, so a missing one is a file that failed).
    for (const DefinitionFile& d : c.definitions) {
        const bool found = d.kind == DefinitionKind::kCreature
                               ? c.names.FindCreatureDefinition(d.fullName.c_str()) != nullptr
                           : d.kind == DefinitionKind::kMonster
                               ? c.names.FindMonsterDefinition(d.fullName.c_str()) != nullptr
                               : c.names.FindLocationDefinition(d.fullName.c_str()) != nullptr;
        if (!found) c.Report(d.file, d.fullName, "3", "no prototype under this full name");
    }
    // main.xml and messages.xml are range-checked only when their roots loaded.
    if (c.mainRoot != nullptr) CheckValues(c, std::string(kLogicFolder) + "main.xml", c.mainRoot);
    if (c.messagesRoot != nullptr) {
        CheckValues(c, std::string(kLogicFolder) + "messages.xml", c.messagesRoot);
    }
}

// The installation key: one installation on every run only when the file's whole text is
// already lower-case and has no line end.
void CheckInstallFile(Context& c) {
    TFile file;
    if (!file.Open("install.txt", kFileReadBinary)) {
        c.Report("install.txt", "-", "install", "the file is missing");
        return;
    }
    const int size = file.GetSize();
    std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size > 0) file.Read(text.data(), size);
    if (text.empty()) c.Report("install.txt", "-", "install", "the key is empty");
    for (char ch : text) {
        const bool allowed =
            (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
        if (!allowed) {
            c.Report("install.txt", "-", "install",
                     "only lower-case letters, digits, \"_\" and \"-\" name one installation "
                     "on every run; found character " +
                         std::to_string(static_cast<unsigned char>(ch)));
            break;
        }
    }
}

// Loading runs before any check because each check reads what it loaded. The findings are moved
// out before the context's destructor takes back the string table.
std::vector<Finding> Run() {
    Context c;
    LoadEverything(c);
    CheckMarkup(c);
    CheckDefinitionFiles(c);
    CheckCreatures(c);
    CheckMonster(c);
    CheckLocations(c);
    CheckParameters(c);
    CheckLayout(c);
    CheckArt(c);
    CheckTexts(c);
    CheckLabelUses(c);
    CheckMessages(c);
    CheckInstallFile(c);
    return std::move(c.findings);
}

// For example, one line reads "xml/logic/main.xml: Task flakeout: check duration: Duration is not
// written". An empty list gives an empty string.
std::string Describe(const std::vector<Finding>& findings) {
    std::ostringstream out;
    for (const Finding& f : findings) {
        out << f.file << ": " << f.element << ": check " << f.check << ": " << f.message << "\n";
    }
    return out.str();
}

}  // namespace datalint
