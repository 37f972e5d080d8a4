/*
 * Keeps the player's local score tables by table name, saved logins by player and medal records by
 * player, and moves them to and from "user:hiscore.dat". The file is the store's XML text with its
 * NUL, enciphered by the caller's TCrypt, followed by an 8-byte trailer holding the enciphered
 * checksum of the enciphered body. Load reads the bytes, ReadFile unseals and checks them, and
 * ReadText fills the maps; Save runs MakeText, then SealHiscoreFile, then replaces the file, and
 * only for a store made for saving. Any unreadable, mismatched or compressed file leaves the store
 * empty.
 */
#include "online/hiscorestore.h"

#include <climits>
#include <cstring>
#include <memory>

#include "foundation/file/file.h"
#include "foundation/file/fileindex.h"
#include "foundation/file/safefile.h"
#include "foundation/log.h"
#include "foundation/prefs/crypt.h"
#include "foundation/xml/xmlnode.h"
#include "foundation/xml/zxml.h"
#include "foundation/saturate.h"

namespace {

const char kFileName[] = "user:hiscore.dat";
const char kStoreDeclaration[] = "<?xml version=\"1.0\"?>\n";
const char kChecksumMismatch[] = "HiScores: Checksum did not match! Ignoring saved score data.\n";

// The trailer: the checksum's four bytes enciphered, one cipher block.
constexpr size_t kTrailerSize = 8;

// Any number of 1 or more counts as set, so "2" is true, while "0" and negative values are false.
bool IsSet(const TXmlNode* node, const char* name) {
    return TextToInt(node->GetAttribute(name)) >= 1;
}

// Rows leave out empty texts, while medals below write every attribute even when empty.
void SetIfGiven(TXmlNode* node, const char* name, const str& value) {
    if (value.Length() != 0) node->SetAttribute(name, value);
}

THiscoreTable ReadTable(const TXmlNode* score) {
    THiscoreTable table;
    table.name = score->GetAttribute("name");
    // Only "row" children become entries; any other child is skipped.
    for (const TXmlNode* row : score->GetChildren()) {
        if (row->GetName() != str("row")) continue;
        THiscoreEntry entry;
        entry.rank = TextToInt(row->GetAttribute("rank"));
        entry.score = TextToInt(row->GetAttribute("score"));
        entry.submitted = IsSet(row, "submit");
        entry.guid = row->GetAttribute("guid");
        entry.name = row->GetAttribute("name");
        entry.gameData = row->GetAttribute("gameData");
        entry.serverData = row->GetAttribute("serverData");
        entry.version = row->GetAttribute("version");
        // Every loaded entry is marked anonymous: the file carries no such attribute, and MakeText
        // writes none.
        entry.anonymous = true;
        table.entries.push_back(std::move(entry));
    }
    return table;
}

THiscoreMedalRecord ReadMedals(const TXmlNode* medals) {
    THiscoreMedalRecord record;
    for (const TXmlNode* node : medals->GetChildren()) {
        if (node->GetName() != str("medal")) continue;
        THiscoreMedal medal;
        medal.name = node->GetAttribute("medalname");
        medal.scope = node->GetAttribute("type");
        medal.mode = node->GetAttribute("mode");
        medal.gameData = node->GetAttribute("gameData");
        medal.submitted = IsSet(node, "submit");
        record.medals.push_back(std::move(medal));
    }
    return record;
}

// Appending with the length copies exactly the serialized bytes of the node.
void Append(std::string& text, TXmlNode& node) {
    const str written = node.ToString();
    text.append(written.c_str(), written.Length());
}

// The text of a file of more than one block, up to its first NUL; false when the checksum does
// not match or the body does not decipher to whole blocks holding a NUL and 1 to 8 pad bytes.
bool Unseal(TCrypt& crypt, const char* data, size_t size, std::unique_ptr<char[]>& text,
            size_t& length) {
    // ReadFile calls this only with size above kTrailerSize, so the subtraction cannot wrap.
    const size_t bodySize = size - kTrailerSize;
    // The cipher counts in int; a file that large was never written by the store.
    if (size > INT_MAX || bodySize % 8 != 0) return false;
    const int body = static_cast<int>(bodySize);

    unsigned char trailer[kTrailerSize] = {};
    // The trailer must give back at least the four checksum bytes SealHiscoreFile put in it.
    if (crypt.Decrypt(data + body, kTrailerSize, trailer, kTrailerSize, false) != 0 ||
        crypt.LastLength() < 4)
        return false;
    // Assembled least significant byte first, the order SealHiscoreFile wrote them in.
    const uint32_t stored =
        static_cast<uint32_t>(trailer[0]) | static_cast<uint32_t>(trailer[1]) << 8 |
        static_cast<uint32_t>(trailer[2]) << 16 | static_cast<uint32_t>(trailer[3]) << 24;
    // The checksum covers the enciphered body, so a damaged file is refused before any of it is
    // deciphered.
    if (stored != HiscoreChecksum(data, bodySize)) return false;

    text.reset(new char[bodySize]);
    if (crypt.Decrypt(data, body, text.get(), body, false) != 0) return false;
    const int kept = crypt.LastLength();
    // The body must lose 1 to 8 bytes of padding: for a 24-byte body, 20 kept bytes pass, while 24
    // kept bytes (no padding) or 15 (nine bytes) fail.
    if (kept <= 0 || body - kept < 1 || body - kept > 8) return false;
    // The text ends at its first NUL, normally the one SealHiscoreFile enciphered after it; a body
    // without one within the kept bytes is refused.
    const char* end =
        static_cast<const char*>(std::memchr(text.get(), 0, static_cast<size_t>(kept)));
    if (end == nullptr) return false;
    length = static_cast<size_t>(end - text.get());
    return true;
}

}  // namespace

// Each byte is XORed into one of four byte lanes by its position mod 4: bytes 01 02 03 04 05 give
// 0x04030201 XOR 0x05, which is 0x04030204. An empty input gives 0.
uint32_t HiscoreChecksum(const char* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i < size; ++i)
        sum ^= static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << (8 * (i % 4));
    return sum;
}

void THiscoreStore::Clear() {
    mTables.clear();
    mMedals.clear();
    mLogins.clear();
}

// Tables are keyed by their name attribute, so the mode text must match it exactly; a null mode
// finds nothing.
THiscoreTable* THiscoreStore::FindLocalTable(const char* mode) {
    if (mode == nullptr) return nullptr;
    auto found = mTables.find(str(mode));
    return found != mTables.end() ? &found->second : nullptr;
}

void THiscoreStore::ReadText(const char* text, size_t length) {
    // The store writes plain text only; a compressed text would let a file inflate far beyond
    // its own size.
    if (IsZxml(text, length)) return;
    TXmlNode document;
    document.ParseString(text, length);
    for (TXmlNode* node : document.GetChildren()) {
        const str name = node->GetName();
        if (name == str("user")) {
            THiscoreLogin login;
            login.player = node->GetAttribute("player");
            login.name = node->GetAttribute("name");
            login.password = node->GetAttribute("pass");
            const str key = login.player;
            // Logins are keyed by player, so a later "user" element for the same player replaces
            // an earlier one.
            mLogins[key] = std::move(login);
        } else if (name == str("score")) {
            // A score element without rows is skipped, so empty tables do not survive a load.
            if (node->FindChild("row") == nullptr) continue;
            THiscoreTable table = ReadTable(node);
            const str key = table.name;
            mTables[key] = std::move(table);
        } else if (name == str("medals")) {
            const str player = node->GetAttribute("user");
            if (player.Length() == 0) continue;
            // Medal elements without a user are dropped; a later element for the same player
            // replaces the earlier record instead of merging with it.
            mMedals[player] = ReadMedals(node);
        }
    }
}

std::string THiscoreStore::MakeText() const {
    // The text lists logins, then tables, then medal records, each in its map's iteration order.
    std::string text = kStoreDeclaration;
    for (const auto& [player, login] : mLogins) {
        TXmlNode user("user");
        user.SetAttribute("player", login.player);
        user.SetAttribute("name", login.name);
        user.SetAttribute("pass", login.password);
        Append(text, user);
    }
    for (const auto& [mode, table] : mTables) {
        TXmlNode score("score");
        score.SetAttribute("name", table.name);
        for (const THiscoreEntry& entry : table.entries) {
            TXmlNode* row = score.AddChild("row");
            row->SetAttributeInt("rank", entry.rank);
            row->SetAttributeInt("score", entry.score);
            row->SetAttributeInt("submit", entry.submitted ? 1 : 0);
            SetIfGiven(row, "guid", entry.guid);
            SetIfGiven(row, "name", entry.name);
            SetIfGiven(row, "gameData", entry.gameData);
            SetIfGiven(row, "serverData", entry.serverData);
            SetIfGiven(row, "version", entry.version);
        }
        Append(text, score);
    }
    for (const auto& [player, record] : mMedals) {
        TXmlNode medals("medals");
        medals.SetAttribute("user", player);
        for (const THiscoreMedal& medal : record.medals) {
            TXmlNode* node = medals.AddChild("medal");
            node->SetAttribute("medalname", medal.name);
            node->SetAttribute("type", medal.scope);
            node->SetAttribute("mode", medal.mode);
            node->SetAttribute("gameData", medal.gameData);
            node->SetAttributeInt("submit", medal.submitted ? 1 : 0);
        }
        Append(text, medals);
    }
    return text;
}

void THiscoreStore::ReadFile(TCrypt& crypt, const char* data, size_t size) {
    // Clearing first means every early return below leaves an empty store rather than old data
    // mixed with new.
    Clear();
    // A file no longer than the trailer holds no body and is ignored without a log line.
    if (data == nullptr || size <= kTrailerSize) return;
    std::unique_ptr<char[]> text;
    size_t length = 0;
    if (!Unseal(crypt, data, size, text, length)) {
        // Logged for every unseal failure (bad size, padding or missing NUL), not only for a
        // checksum that differs.
        LogPrintf(kChecksumMismatch);
        return;
    }
    ReadText(text.get(), length);
}

std::string THiscoreStore::MakeFile(TCrypt& crypt) const {
    return SealHiscoreFile(crypt, MakeText());
}

std::string SealHiscoreFile(TCrypt& crypt, const std::string& text) {
    // The text goes with its NUL.
    const int length = static_cast<int>(text.size()) + 1;
    // The call without an output buffer is used here as the size of the sealed body, and the file
    // is made that long plus the trailer.
    const int sealedSize = crypt.Encrypt(text.c_str(), length, nullptr, 0, false);
    std::string file(static_cast<size_t>(sealedSize) + kTrailerSize, '\0');
    crypt.Encrypt(text.c_str(), length, file.data(), sealedSize, false);

    // Summed over the enciphered body, matching the check in Unseal.
    const uint32_t sum = HiscoreChecksum(file.data(), static_cast<size_t>(sealedSize));
    const char sumBytes[4] = {static_cast<char>(sum & 0xFF), static_cast<char>(sum >> 8 & 0xFF),
                              static_cast<char>(sum >> 16 & 0xFF),
                              static_cast<char>(sum >> 24 & 0xFF)};
    // The four checksum bytes, least significant first, are enciphered into the single 8-byte
    // trailer block.
    crypt.Encrypt(sumBytes, 4, file.data() + sealedSize, kTrailerSize, false);
    return file;
}

void THiscoreStore::Load(TCrypt& crypt) {
    std::string bytes;
    std::string problem;
    const TWholeFile outcome =
        ReadWholeFile(kFileName, kFileReadBinary, kLargestFile, bytes, problem);
    // A missing file just empties the store; any other read failure is logged as well.
    if (outcome != TWholeFile::kRead) {
        Clear();
        if (outcome != TWholeFile::kMissing)
            LogPrintf("HiScores: %s not read: %s. Ignoring saved score data.\n", kFileName,
                      problem.c_str());
        return;
    }
    ReadFile(crypt, bytes.data(), bytes.size());
}

void THiscoreStore::Save(TCrypt& crypt) const {
    // A store made without saving never writes, whatever its contents.
    if (!mSaving) return;
    const std::string bytes = MakeFile(crypt);
    // An empty path means there is no user data folder to write to.
    const str path = ResolvePath(kFileName, false);
    if (path.Length() == 0) {
        LogPrintf("HiScores: no user data folder; score data not saved\n");
        return;
    }
    std::string problem;
    if (!ReplaceFileSafely(path, bytes.data(), bytes.size(), problem))
        LogPrintf("HiScores: score data not saved to %s (%s); the old file is kept\n", path.c_str(),
                  problem.c_str());
}
