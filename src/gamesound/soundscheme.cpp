// The scheme's table: the event names, the keys' order and the reading of the scheme file.
// Playback is in soundschemeplay.cpp.
#include "gamesound/soundscheme.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "audio/sound.h"
#include "foundation/saturate.h"
#include "foundation/xml/xmlnode.h"
#include "simulation/nameregistry.h"

const char* const kSchemeEventNames[kSchemeEventCount] = {
    "PickedUp",        "Sick",      "No",           "Confused",
    "Thinking",        "Scared",    "Curious",      "Success",
    "Angry",           "Stampede",  "HyenaLaugh",   "Evolution",
    "Devolution",      "LionRoar",  "GiraffeBray",  "GorillaGrunt",
    "ElephantTrumpet", "ZebraBray", "WaterFlowing", "LandSlide",
    "Achievement",     "Bonus",     "Dig",          "Birth",
    "Death",           "GoodEvent", "BadEvent",
};

namespace {

// The coordinates' order: a point the world passes may be no number, which sorts above every
// number and with every other NaN.
bool CoordinateBefore(float a, float b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a < b;
}

// Orders by event, x, then y; 0 when they are the same.
int ComparePlace(int eventA, float xA, float yA, int eventB, float xB, float yB) {
    if (eventA != eventB) return eventA < eventB ? -1 : 1;
    if (CoordinateBefore(xA, xB)) return -1;
    if (CoordinateBefore(xB, xA)) return 1;
    if (CoordinateBefore(yA, yB)) return -1;
    if (CoordinateBefore(yB, yA)) return 1;
    return 0;
}

// A str of a value; none for an empty one. A document's values are shorter than a str's limit.
str ToStr(std::string_view text) {
    if (text.empty()) return str();
    return str(text.data(), static_cast<int>(std::min<size_t>(text.size(), INT_MAX - 1)));
}

// A number from the start of a value by the rules of the C library's reader (strtod, strtoll),
// 0 for an empty one. The file's numbers are plain decimals, which from_chars reads in place to
// the same value; any other text (blanks, a "+", a unit after the number, hexadecimal, a number
// out of range) goes to the reader itself, on a terminated copy.
template <class Number, class Reader>
Number LeadingNumber(std::string_view text, Reader read) {
    if (text.empty()) return Number{};
    Number value{};
    const char* end = text.data() + text.size();
    if (const auto [at, error] = std::from_chars(text.data(), end, value);
        error == std::errc() && at == end)
        return value;
    char copy[40];
    if (text.size() < sizeof copy) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
        return read(copy);
    }
    return read(std::string(text).c_str());
}

// A decimal number, as the file's coordinates and volumes are written; 0 when the text does not
// start with one, and for what is no finite float (a key needs an order, a volume a value).
float ReadNumber(std::string_view text) {
    // Most are a few digits, whose value is exact as a whole number.
    if (!text.empty() && text.size() <= 9) {
        uint32_t whole = 0;
        size_t digits = 0;
        while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9')
            whole = whole * 10 + static_cast<uint32_t>(text[digits++] - '0');
        if (digits == text.size()) return static_cast<float>(static_cast<double>(whole));
    }
    const double value = LeadingNumber<double>(
        text, [](const char* terminated) { return std::strtod(terminated, nullptr); });
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX) return 0.0f;
    return static_cast<float>(value);
}

// An integer, saturated to 32 bits (TextToInt's rules).
int ReadInteger(std::string_view text) {
    return SaturateToInt(LeadingNumber<long long>(
        text, [](const char* terminated) { return std::strtoll(terminated, nullptr, 10); }));
}

// Milliseconds: an integer from the start of the text; a negative one counts as 0.
int ReadMilliseconds(std::string_view text) {
    const int value = ReadInteger(text);
    return value > 0 ? value : 0;
}

// The attributes the scheme reads of a node, the first of each name as GetAttribute finds it,
// taken in one walk over the node's attributes; empty for a name the node lacks.
template <size_t N>
std::array<std::string_view, N> ReadAttributes(const TXmlNode& node,
                                               const std::array<std::string_view, N>& names) {
    std::array<std::string_view, N> values{};
    std::array<bool, N> found{};
    for (uint32_t i = 0; i < node.GetAttributeCount(); ++i) {
        const std::string_view name = node.GetAttributeNameView(i);
        for (size_t n = 0; n < N; ++n) {
            if (found[n] || name != names[n]) continue;
            values[n] = node.GetAttributeValueView(i);
            found[n] = true;
            break;
        }
    }
    return values;
}

// The variants' paths, "audio/sfx/[vpN_]source?group=1000" with N the voice pack, written into
// one buffer: a scheme asks for thousands of variants, and the five of an option differ in N
// alone. TSound::Get keeps no share of the name it is given (a share it did keep would be copied
// before the next write).
class VariantPath {
public:
    VariantPath() { mPath.WriteAt(0, kFolder, kFolderLength, true); }

    // The path of the option's first variant: voice pack 1, or none.
    const str& First(std::string_view source, bool voicePacks) {
        int at = kFolderLength;
        if (voicePacks) at = mPath.WriteAt(at, "vp1_", 4, true);
        at = mPath.WriteAt(at, source.data(), static_cast<int>(source.size()), true);
        mPath.WriteAt(at, kGroup, static_cast<int>(sizeof kGroup) - 1, true);
        return mPath;
    }
    // The path of voice pack number (1 to 5) of the source First wrote last with voice packs.
    const str& VoicePack(int number) {
        const char digit = static_cast<char>('0' + number);
        mPath.WriteAt(kFolderLength + 2, &digit, 1, false);
        return mPath;
    }

private:
    static constexpr char kFolder[] = "audio/sfx/";
    static constexpr int kFolderLength = static_cast<int>(sizeof kFolder) - 1;
    static constexpr char kGroup[] = "?group=1000";
    str mPath;
};

// What the last load read, for this one: its options in document order, the table they went
// into (whose sounds live through this load), and the texts of their sources.
struct PreviousLoad {
    std::vector<GSoundScheme::LoadedOption> options;
    GSoundScheme::Table table;
    std::string sources;

    // The option read at that place of the document, when it named the same source the same
    // way and still holds its sounds.
    SoundOption* Match(size_t place, std::string_view source, bool voicePacks) const {
        if (place >= options.size()) return nullptr;
        const GSoundScheme::LoadedOption& before = options[place];
        if (before.option == nullptr || before.voicePacks != voicePacks ||
            std::string_view(sources).substr(before.sourceAt, before.sourceLength) != source)
            return nullptr;
        return before.option;
    }
};

// One option element into option (made empty by the caller): its kind and timing, its five
// variants and its volume. False, for the caller to drop it, when it is of no kind or a variant
// does not load; the variants after that one are not asked for. The option the last load read at
// the same place in the document gives up its sounds when it named the same source the same way
// and kept them (its files unchanged); otherwise each variant is asked for. What the option named
// is written to record and sources, for the next load.
bool ReadOption(const TXmlNode& node, bool voicePacks, VariantPath& path, PreviousLoad& previous,
                size_t place, SoundOption& option, GSoundScheme::LoadedOption& record,
                std::string& sources) {
    static constexpr std::array<std::string_view, 6> kNames = {
        "type", "src", "volume", "delay", "interval_min", "interval_max"};
    const auto [type, src, volume, delay, intervalMin, intervalMax] = ReadAttributes(node, kNames);
    if (type == "trigger") {
        option.kind = kSoundTrigger;
    } else if (type == "loop") {
        option.kind = kSoundLoop;
        option.delay = ReadMilliseconds(delay);
    } else if (type == "ambient") {
        option.kind = kSoundAmbient;
        option.delay = ReadMilliseconds(intervalMin);
        option.intervalMax = ReadMilliseconds(intervalMax);
        // Reversed bounds would give start times in the past or weeks ahead.
        if (option.delay > option.intervalMax) std::swap(option.delay, option.intervalMax);
    } else {
        return false;
    }
    // A path's length is an int: a source that would overflow it is cut (no document read is
    // that large).
    const std::string_view source = src.substr(0, std::min<size_t>(src.size(), INT_MAX - 64));
    record.sourceAt = sources.size();
    record.sourceLength = source.size();
    record.voicePacks = voicePacks;
    sources.append(source);
    option.volume = ReadNumber(volume) * 0.01f;
    if (SoundOption* before = previous.Match(place, source, voicePacks)) {
        // Moved, not shared: the last table goes at the end of the load.
        for (int variant = 0; variant < SoundOption::kVariants; ++variant)
            option.sounds[variant] = std::move(before->sounds[variant]);
        previous.options[place].option = nullptr;
        return true;
    }
    option.sounds[0] =
        TSound::Get(path.First(source, voicePacks), true, GSoundScheme::kEffectsGroup);
    if (option.sounds[0] == nullptr) return false;
    for (int variant = 1; variant < SoundOption::kVariants; ++variant) {
        // Without voice packs the five variants are one file, and so one sound.
        if (!voicePacks) {
            option.sounds[variant] = option.sounds[0];
            continue;
        }
        option.sounds[variant] =
            TSound::Get(path.VoicePack(variant + 1), true, GSoundScheme::kEffectsGroup);
        if (option.sounds[variant] == nullptr) return false;
    }
    return true;
}

// Takes the sounds whose files changed or went since they were read out of the registry, so
// that asking for them reads them anew (whoever else holds one keeps the old sound), and keeps
// their options from giving them on.
void ForgetChangedSounds(PreviousLoad& previous) {
    for (GSoundScheme::LoadedOption& record : previous.options) {
        if (record.option == nullptr) continue;
        const std::shared_ptr<TSound>* sounds = record.option->sounds;
        for (int variant = 0; variant < SoundOption::kVariants; ++variant) {
            // Without voice packs the five are one sound.
            if (variant > 0 && sounds[variant] == sounds[variant - 1]) continue;
            if (sounds[variant] != nullptr && !sounds[variant]->IsFileUnchanged()) {
                sounds[variant]->Forget();
                record.option = nullptr;
                break;
            }
        }
    }
}

// The scheme's own names, made on the first lookup.
const std::map<str, int>& SchemeEvents() {
    static const std::map<str, int> events = [] {
        std::map<str, int> made;
        for (int i = 0; i < kSchemeEventCount; ++i)
            made.emplace(kSchemeEventNames[i], kFirstSchemeEvent + i);
        return made;
    }();
    return events;
}

GSoundScheme::TaskKinds TaskKindsOf(const GNameRegistry* names) {
    if (names == nullptr) return nullptr;
    return [names](const str& name) { return names->GetTaskKind(name); };
}

// The table's order: -1, 0 or 1.
int CompareKeys(const SoundSchemeKey& a, const SoundSchemeKey& b) {
    if (int order = ComparePlace(a.event, a.x, a.y, b.event, b.x, b.y)) return order;
    return a.typeName.Compare(b.typeName);
}

}  // namespace

bool operator<(const SoundSchemeKey& a, const SoundSchemeKey& b) {
    return CompareKeys(a, b) < 0;
}

bool PlayingKey::Less::operator()(const PlayingKey& a, const PlayingKey& b) const {
    if (int order = ComparePlace(a.event, a.x, a.y, b.event, b.x, b.y)) return order < 0;
    return std::less<const GObject*>()(a.object, b.object);
}

GSoundScheme& GSoundScheme::Get() {
    static GSoundScheme scheme;
    return scheme;
}

GSoundScheme::GSoundScheme() = default;

GSoundScheme::~GSoundScheme() {
    StopAll();
    mLoaded.clear();
    mTable.clear();
}

bool GSoundScheme::Load(TXmlNode* document, const GNameRegistry* names) {
    return Load(document, TaskKindsOf(names));
}

bool GSoundScheme::Load(TXmlNode* document, const TaskKinds& taskKinds) {
    // The chains point into the table.
    StopAll();
    // The last table and its sounds live through this load, so that a file unchanged since it
    // was read is not read again; those whose files changed or went are forgotten first, and so
    // read anew. What this load does not take of them goes at its end.
    PreviousLoad previous;
    previous.table.swap(mTable);
    previous.options.swap(mLoaded);
    previous.sources.swap(mLoadedSources);
    ForgetChangedSounds(previous);
    mLoadedSources.clear();
    TXmlNode* scheme = document != nullptr ? document->FindChild("SoundScheme") : nullptr;
    if (scheme == nullptr || taskKinds == nullptr) return false;
    mLoaded.reserve(previous.options.size());
    mLoadedSources.reserve(previous.sources.size());
    // A file names a few kinds of object and a few events for many elements: equal type names
    // share one text, and each event name is resolved once. The names are the document's own
    // bytes, which outlive the load.
    std::unordered_map<std::string_view, uint32_t> typeNames;  // to 1 + the place in names
    std::vector<str> names;
    std::unordered_map<std::string_view, int> events;
    VariantPath path;
    // The entries in document order, their options end to end in one list; the table is built
    // from them in key order at the end, which spares it a search for each element.
    struct Element {
        SoundSchemeKey key;
        // 0 for no type name, else 1 + its place in names; its rank in the order of names after.
        uint32_t type = 0;
        // Its options in read, and their records in mLoaded.
        size_t firstOption = 0;
        size_t endOption = 0;
        size_t firstRecord = 0;
        size_t endRecord = 0;
    };
    std::vector<Element> elements;
    elements.reserve(scheme->GetChildren().size());
    std::vector<SoundOption> read;
    read.reserve(previous.options.size());
    // For each record of mLoaded, its option's place in read; kDropped for an option dropped.
    constexpr size_t kDropped = SIZE_MAX;
    std::vector<size_t> readAt;
    readAt.reserve(previous.options.size());
    static constexpr std::array<std::string_view, 5> kNames = {"Object", "PosX", "PosY", "Event",
                                                               "VoicePack"};
    for (TXmlNode* node : scheme->GetChildren()) {
        const auto [object, posX, posY, eventName, voicePack] = ReadAttributes(*node, kNames);
        SoundSchemeKey key;
        uint32_t type = 0;
        if (!object.empty()) {
            auto typeName = typeNames.find(object);
            if (typeName == typeNames.end()) {
                names.push_back(ToStr(object));
                typeName = typeNames.emplace(object, static_cast<uint32_t>(names.size())).first;
            }
            type = typeName->second;
            key.typeName = names[type - 1];
        }
        key.x = ReadNumber(posX);
        key.y = ReadNumber(posY);
        auto event = events.find(eventName);
        if (event == events.end())
            event = events.emplace(eventName, EventFromName(ToStr(eventName), taskKinds)).first;
        key.event = event->second;
        if (key.event == 0) continue;
        const bool voicePacks = ReadInteger(voicePack) == 1;
        Element& element = elements.emplace_back();
        element.key = std::move(key);
        element.type = type;
        element.firstOption = read.size();
        element.firstRecord = mLoaded.size();
        for (TXmlNode* child : node->GetChildren()) {
            const size_t place = mLoaded.size();
            LoadedOption& record = mLoaded.emplace_back();
            // Read in place; a dropped option lets go of the variants it had fetched.
            if (ReadOption(*child, voicePacks, path, previous, place, read.emplace_back(), record,
                           mLoadedSources)) {
                readAt.push_back(read.size() - 1);
            } else {
                read.pop_back();
                readAt.push_back(kDropped);
            }
        }
        element.endOption = read.size();
        element.endRecord = mLoaded.size();
    }
    // The type names' ranks in the table's order, so that the sort compares numbers: the empty
    // name (0) first, then the few names the file holds, each compared once here.
    std::vector<uint32_t> byName(names.size());
    std::iota(byName.begin(), byName.end(), 1u);
    std::sort(byName.begin(), byName.end(),
              [&names](uint32_t a, uint32_t b) { return names[a - 1].Compare(names[b - 1]) < 0; });
    std::vector<uint32_t> rank(names.size() + 1, 0);
    for (size_t i = 0; i < byName.size(); ++i)
        rank[byName[i]] = static_cast<uint32_t>(i + 1);
    for (Element& element : elements)
        element.type = rank[element.type];
    // The table's order of two elements' keys: -1, 0 or 1.
    auto compare = [&elements](uint32_t a, uint32_t b) {
        const Element& first = elements[a];
        const Element& second = elements[b];
        if (int order = ComparePlace(first.key.event, first.key.x, first.key.y, second.key.event,
                                     second.key.x, second.key.y))
            return order;
        return first.type == second.type ? 0 : first.type < second.type ? -1 : 1;
    };
    // Equal keys stay in document order, and the last of them is the one the table keeps.
    std::vector<uint32_t> order(elements.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&compare](uint32_t a, uint32_t b) {
        const int keys = compare(a, b);
        return keys != 0 ? keys < 0 : a < b;
    });
    // Every sound the last table could give on has been taken; its entries, with the room of
    // their lists, hold this table's (a reload of a file of the same shape allocates none).
    std::vector<Table::node_type> spare;
    spare.reserve(previous.table.size());
    while (!previous.table.empty())
        spare.push_back(previous.table.extract(previous.table.begin()));
    for (size_t i = 0; i < order.size(); ++i) {
        Element& element = elements[order[i]];
        if (i + 1 < order.size() && compare(order[i], order[i + 1]) == 0) {
            // Replaced: its options and their sounds go with the load.
            for (size_t record = element.firstRecord; record < element.endRecord; ++record)
                mLoaded[record].option = nullptr;
            continue;
        }
        const auto first = std::make_move_iterator(read.begin() + element.firstOption);
        const auto end = std::make_move_iterator(read.begin() + element.endOption);
        Table::iterator entry;
        if (spare.empty()) {
            entry = mTable.emplace_hint(mTable.end(), std::move(element.key),
                                        SoundOptionList(first, end));
        } else {
            Table::node_type& node = spare.back();
            node.key() = std::move(element.key);
            node.mapped().assign(first, end);
            entry = mTable.insert(mTable.end(), std::move(node));
            spare.pop_back();
        }
        // The list does not move from now on: the records point into it.
        SoundOptionList& options = entry->second;
        for (size_t record = element.firstRecord; record < element.endRecord; ++record) {
            if (readAt[record] != kDropped)
                mLoaded[record].option = &options[readAt[record] - element.firstOption];
        }
    }
    return true;
}

int GSoundScheme::EventFromName(const str& name, const GNameRegistry* names) {
    return EventFromName(name, TaskKindsOf(names));
}

int GSoundScheme::EventFromName(const str& name, const TaskKinds& taskKinds) {
    if (taskKinds != nullptr) {
        if (const int kind = taskKinds(name); kind != 0) return kind;
    }
    const auto& events = SchemeEvents();
    auto found = events.find(name);
    return found != events.end() ? found->second : 0;
}
