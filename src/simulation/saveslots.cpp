/*
 * Keeps the current player's world in two preference slots that saves fill in turn, and loads the
 * newest slot that parses sound, falling back to the other. Save writes the world into an XML
 * "World" tree, picks the slot that "game_save_slot" names (or the other one when that is the kept
 * slot), checks that the pair fits the file, stores the text, advances the counter and writes the
 * preferences. Load turns the counter into the newest slot and tries that slot and then the other
 * through ParseSavedWorld. A damaged text is copied beside the preference file by KeepDamagedCopy.
 * The slot Load read stays kept until a save made during play is confirmed on disk and parses
 * back.
 */
#include "simulation/saveslots.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "foundation/file/fileindex.h"
#include "foundation/file/safefile.h"
#include "foundation/log.h"
#include "foundation/prefs/prefs.h"
#include "foundation/prefs/prefsfile.h"
#include "foundation/xml/xmlnode.h"
#include "foundation/xml/zxml.h"
#include "simulation/world/world.h"
#include "simulation/world/worldplay.h"

namespace {

// Used both as the fallback answer and as the player whose "curuser" is read, so a missing value
// means the global player; Save refuses any player below it.
constexpr int kGlobalUser = -1;
// All slot arithmetic is taken modulo this count.
constexpr int kSlotCount = 2;
// As many copies of a slot's damaged texts as the preference file has backups.
constexpr int kMostCopies = 99;

// Slot 1 gives the key "SavedWorld1".
str SlotKey(int slot) {
    return str::Format("SavedWorld%d", slot);
}

// A stored slot number by its parity: any value names slot 0 or 1.
int SlotOf(int stored) {
    // The extra add and second modulo are needed because C++ % keeps the sign of the dividend:
    // stored -3 gives -1, then 1, then 1; stored 5 gives 1.
    return ((stored % kSlotCount) + kSlotCount) % kSlotCount;
}

// Whether the text's last tag is the end of "World": a text cut anywhere before it is not.
bool EndsWithWorld(const char* text, size_t length) {
    // Trailing spaces, tabs and line ends are dropped first, so "...</World>\r\n" passes, while
    // "...</Wor" fails, as does any text shorter than the eight bytes of the tag.
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t' ||
                          text[length - 1] == '\r' || text[length - 1] == '\n'))
        --length;
    const std::string_view kEnd = "</World>";
    return length >= kEnd.size() &&
           std::string_view(text + length - kEnd.size(), kEnd.size()) == kEnd;
}

// Reads the whole file in binary and compares it byte for byte with the text. An unreadable file
// answers false, so the caller treats that name as holding something else.
bool HoldsBytes(const std::string& path, const str& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    return bytes == std::string_view(text.c_str(), text.Length());
}

}  // namespace

// The pointer is borrowed; a null one turns Save, Discard and Load into no-ops with failing
// answers.
GSaveSlots::GSaveSlots(TPrefs* prefs) : mPrefs(prefs) {}

GSaveSlots::~GSaveSlots() = default;

int GSaveSlots::CurrentUser() const {
    return mPrefs->GetInt("curuser", kGlobalUser, kGlobalUser);
}

bool GSaveSlots::Save(GWorld& world) {
    if (mPrefs == nullptr) return false;
    const int user = CurrentUser();
    // The store would drop the values of a player it has no place for without an answer.
    if (user < kGlobalUser || user >= prefsfile::kLargestSlot) {
        LogPrintf("The saved world is not saved: the player %d has no place in the preferences",
                  user);
        return false;
    }
    // Writing the tree counts the time played up to now; a tree that is not kept gives it back,
    // so that the next save still counts it.
    GWorldPlay& play = world.GetPlay();
    const uint32_t spentTime = play.spentTime;
    const int64_t saveRealTime = play.saveRealTime;
    const int64_t realTimeStamp = play.realTimeStamp;
    TXmlNode node("World");
    if (!world.Save(&node)) return false;
    const str text = node.ToString();
    // The slot to write is the one the counter names, normalised to 0 or 1.
    int slot = SlotOf(mPrefs->GetInt("game_save_slot", 0, user));
    // Example: the counter says 1 and slot 1 is kept, so the world goes to slot 0.
    if (slot == mKeptSlot) slot = (slot + 1) % kSlotCount;
    const str key = SlotKey(slot);
    // The store would drop a value too large for the file without a word.
    if (!prefsfile::PairFits(key, text.Length() + 1)) {
        LogPrintf("The saved world of %zu bytes does not fit the preference file: not saved",
                  static_cast<size_t>(text.Length()));
        play.spentTime = spentTime;
        play.saveRealTime = saveRealTime;
        play.realTimeStamp = realTimeStamp;
        return false;
    }
    mPrefs->SetString(key, text, user, false);
    // The counter now names the other slot, so a later Load, which adds one to it, finds the slot
    // just written as the newest.
    mPrefs->SetInt("game_save_slot", (slot + 1) % kSlotCount, user, false);
    // A failed write does not change the answer: the text stays in the preferences in memory for
    // the next write.
    const bool written = mPrefs->Save();
    // Only a save made while the world runs, with time past the moment it began to run, can
    // release the kept slot.
    const bool played =
        play.worldState == GWorldPlay::kRunning && play.currentTime > play.runningSince;
    // The text must be written, read back identical from the file and then parse sound before the
    // loaded slot may be overwritten by later saves.
    if (mKeptSlot >= 0 && played && written && mPrefs->FileHolds(key, text, user)) {
        TXmlNode root;
        std::string problem;
        // The tree parsed here is only a test and is dropped on return.
        if (ParseSavedWorld(text.c_str(), text.Length(), root, problem) != nullptr) mKeptSlot = -1;
    }
    return true;
}

void GSaveSlots::Discard() {
    if (mPrefs == nullptr) return;
    const int user = CurrentUser();
    // Only the second call passes true, so both slots are empty before the single write of the
    // file.
    mPrefs->SetString(SlotKey(0), "", user, false);
    mPrefs->SetString(SlotKey(1), "", user, true);
}

TXmlNode* GSaveSlots::ParseSavedWorld(const char* bytes, size_t length, TXmlNode& root,
                                      std::string& problem) {
    // Holds the inflated text; bytes points into it for the checks and the parse below.
    std::unique_ptr<char[]> inflated;
    if (IsZxml(bytes, length)) {
        size_t inflatedLength = 0;
        // A failed inflation answers null, with the problem filled in by UnpackZxml.
        if (!UnpackZxml(bytes, length, inflated, inflatedLength, &problem)) return nullptr;
        bytes = inflated.get();
        length = inflatedLength;
    }
    // This check runs before the parse because the reader accepts a cut text without complaint.
    if (!EndsWithWorld(bytes, length)) {
        problem = "the text ends before its \"World\" element does";
        return nullptr;
    }
    root.ParseString(bytes, length);
    TXmlNode* world = root.FindChild("World");
    // A non-null text names what is wrong with the element; null means it is a sound saved world.
    if (const char* found = GWorld::SavedWorldProblem(world)) {
        problem = found;
        return nullptr;
    }
    return world;
}

GSaveSlots::LoadResult GSaveSlots::Load(GWorld& world) {
    if (mPrefs == nullptr) return LoadResult::kNoSave;
    const int user = CurrentUser();
    // Both fields are cleared first, so a load that finds nothing leaves no slot kept.
    mLoadedOlder = false;
    mKeptSlot = -1;
    // The counter names the slot the next save writes, so the newest is the other one: a counter
    // of 1 gives slot 0.
    const int newest = (SlotOf(mPrefs->GetInt("game_save_slot", 0, user)) + 1) % kSlotCount;
    const str newestText = mPrefs->GetString(SlotKey(newest), "", user);
    // Stores the counter normalised to 0 or 1, and writes the file at once: a stored 5 gives
    // newest 0 and stores 1.
    mPrefs->SetInt("game_save_slot", (newest + 1) % kSlotCount, user, true);

    bool damaged = false;
    for (const int slot : {newest, (newest + 1) % kSlotCount}) {
        const str text = slot == newest ? newestText : mPrefs->GetString(SlotKey(slot), "", user);
        // An empty slot is skipped without counting as damage.
        if (text.Length() == 0) continue;
        // Each attempt parses into a fresh document, so the tree of a failed attempt is freed with
        // it.
        auto document = std::make_unique<TXmlNode>();
        std::string problem;
        TXmlNode* node = ParseSavedWorld(text.c_str(), text.Length(), *document, problem);
        if (node == nullptr) {
            LogPrintf("Saved world in slot %d is damaged: %s", slot, problem.c_str());
            KeepDamagedCopy(slot, text);
            damaged = true;
            continue;
        }
        // A world that refuses the element ends the load: the older slot is not tried and nothing
        // is kept.
        if (!world.Load(node)) return LoadResult::kDamaged;
        // The world reads the new document from now on; the old one may go.
        mDocument = std::move(document);
        mKeptSlot = slot;
        // True only when the newest slot was damaged before this older one loaded.
        mLoadedOlder = damaged;
        return LoadResult::kLoaded;
    }
    return damaged ? LoadResult::kDamaged : LoadResult::kNoSave;
}

void GSaveSlots::KeepDamagedCopy(int slot, const str& text) const {
    const str prefsPath = DiskPathOf(mPrefs->GetFileName());
    // Without a disk path there is nowhere to put the copy.
    if (prefsPath.Length() == 0) return;
    // For a preference file P and slot 1 the names tried are "P.slot1.bad", then "P.slot1.bad2",
    // up to "P.slot1.bad99".
    const std::string base =
        std::string(prefsPath.c_str()) + ".slot" + std::to_string(slot) + ".bad";
    for (int n = 1; n <= kMostCopies; ++n) {
        const std::string path = n == 1 ? base : base + std::to_string(n);
        std::error_code error;
        // A name whose existence cannot be checked counts as taken; a taken name holding these
        // same bytes means the copy already exists.
        if (std::filesystem::exists(path, error) || error) {
            if (HoldsBytes(path, text)) return;
            continue;
        }
        std::string problem;
        // Only the first free name is tried, and a failed write is only logged.
        if (!ReplaceFileSafely(path.c_str(), text.c_str(), text.Length(), problem))
            LogPrintf("The damaged saved world could not be kept in %s: %s", path.c_str(),
                      problem.c_str());
        return;
    }
    // Reached only when all 99 names are taken by other texts.
    LogPrintf("The damaged saved world is not kept: every name beside %s is taken",
              prefsPath.c_str());
}
