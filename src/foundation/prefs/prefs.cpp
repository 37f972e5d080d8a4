/*
 * Keeps the current installation's preference values in memory: read once from the enciphered file
 * at construction, then written whole by Save. The constructor takes the cipher key and
 * installation key from the settings. Load then settles the installation key, reads the records
 * into mInstalls and points mCurrent at that key's slots through SelectCurrent, which every getter
 * and setter dereferences. Users map to slots as user u to slot u+1, and global values (user -1)
 * to slot 0. Damage seen while loading sets mNeedsBackup, so the next Save copies the old file
 * aside before replacing it.
 */
#include "foundation/prefs/prefs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "foundation/file/file.h"
#include "foundation/file/fileindex.h"
#include "foundation/file/safefile.h"
#include "foundation/log.h"
#include "foundation/settingsmap.h"

namespace {

const char kFileName[] = "user:prefs.dat";
const char kInstallFileName[] = "install.txt";

// Gives an empty text when the setting is absent.
str Setting(const char* key) {
    return TSettingsMap::GetInstance().Get(key, str());
}

// An empty path counts as absent without calling stat; anything stat succeeds on, a folder
// included, counts as present.
bool ExistsOnDisk(const str& path) {
    struct stat info;
    return path.Length() > 0 && stat(path.c_str(), &info) == 0;
}

}  // namespace

TPrefs::TPrefs(bool saveEnabled)
    : mCrypt(Setting("encryptionkey")),
      mEncryptionKey(Setting("encryptionkey")),
      mFileName(kFileName),
      mInstallKey(Setting("installkey")),
      mSaveEnabled(saveEnabled) {
    // The setting's key is kept unless Load finds an installation file.
    if (mInstallKey.Length() == 0) mInstallKey = "unknown";
    if (mEncryptionKey.Length() == 0)
        LogPrintf("ERROR: No encryption key set before TPrefs construction!");
    // Must run in the constructor: mCurrent stays null until Load calls SelectCurrent.
    Load();
}

TPrefs::~TPrefs() {
    Save();
}

TPrefs::InstallFile TPrefs::ReadInstallFile(str& text) {
    TFile file;
    if (!file.Open(kInstallFileName, kFileReadText)) return InstallFile::kMissing;
    const int size = file.GetSize();
    if (size <= 0) return InstallFile::kEmpty;
    // An oversized file is reported as missing, so the installation key from the setting stays
    // current.
    if (static_cast<uint32_t>(size) >= prefsfile::kLargestRecord) {
        LogPrintf("%s is too large to be an installation key (%d bytes)", kInstallFileName, size);
        return InstallFile::kMissing;
    }
    // Text mode drops carriage returns, so fewer bytes may arrive than the size; only those
    // that arrived count (up to a NUL, should the file hold one).
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size) + 1]());
    // The buffer is zero-filled with one spare byte, and a failed read (got below 1) yields empty
    // text.
    const int got = file.Read(buffer.get(), size);
    text = str(buffer.get(), got > 0 ? got : 0);
    return InstallFile::kRead;
}

void TPrefs::Load() {
    str text;
    const InstallFile install = ReadInstallFile(text);
    if (install == InstallFile::kRead) {
        mInstallKey = text;
        // Where the key came from, so that a log shows which data folder the program used (the
        // key itself is not written).
        std::error_code error;
        const std::filesystem::path file =
            std::filesystem::absolute(ResolvePath(kInstallFileName, true).c_str(), error);
        LogPrintf("Installation key: %s read from %s", kInstallFileName, file.c_str());
    }
    // The reader lower-cases the installation keys it stores, so the current key must match them
    // to find its own slots.
    mInstallKey.ToLower();
    SelectCurrent();

    std::string bytes;
    std::string problem;
    const TWholeFile read = ReadWholeFile(mFileName, kFileReadBinary, kLargestFile, bytes, problem);
    if (read == TWholeFile::kMissing) {
        // Something there that cannot be opened (no access, a folder, a pipe) must not be
        // replaced unseen.
        if (ExistsOnDisk(ResolvePath(mFileName, false))) NoteDamage("cannot be opened", 0);
        // This path keeps the installation file's text as it is, capitals included.
        if (ReadInstallFile(text) == InstallFile::kRead) mInstallKey = text;
        // mInstallKey may have changed above, and mCurrent must follow it to its entry.
        SelectCurrent();
        return;
    }
    // A partial read is still parsed; it only counts as damage further down when no record was
    // damaged.
    const bool whole = read == TWholeFile::kRead;

    if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '>') {
        ImportLegacy();
        // The legacy bytes are not parsed as records; after ImportLegacy, Save rewrites the file
        // at once in the record layout (when saving is enabled).
        Save();
        return;
    }
    const TPrefsReadOutcome outcome =
        ReadPrefsRecords(bytes.data(), bytes.size(), mCrypt, mInstalls);
    // Only an empty installation file lets the file's first key become current; a missing one
    // keeps the setting's key.
    if (outcome.haveFirstKey && install == InstallFile::kEmpty) {
        mInstallKey = outcome.firstKey;
        SelectCurrent();
    }
    if (outcome.damaged) {
        NoteDamage(outcome.problem, outcome.problemOffset);
        // At least 1, because damage can leave both counts at zero: for example, a whole "USER"
        // record coming first counts neither, and 0 would read as "read whole".
        mDamagedRecords = std::max(1, outcome.damagedRecords + outcome.pairsSkipped);
        LogPrintf("Preference file %s: %d records left out (damaged, or in a damaged slot), %d "
                  "pairs read",
                  mFileName.c_str(), mDamagedRecords, outcome.pairsRead);
    } else if (!whole) {
        NoteDamage("cannot be read whole", bytes.size());
    }
}

void TPrefs::NoteDamage(const char* problem, size_t offset) {
    LogPrintf("Preference file %s damaged at byte %lu (%s): keeping what was read",
              mFileName.c_str(), static_cast<unsigned long>(offset), problem);
    // Consumed by the next Save, which backs up before replacing.
    mNeedsBackup = true;
}

const std::string* TPrefs::Find(const char* key, int user) const {
    // Rejected before the cast, where -2 would wrap to a huge slot; user -1 gives slot 0.
    if (user < -1) return nullptr;
    const size_t slot = static_cast<size_t>(user) + 1;
    if (slot >= mCurrent->size()) return nullptr;
    const TPrefsValues& values = (*mCurrent)[slot];
    auto it = values.find(key);
    return it != values.end() ? &it->second : nullptr;
}

str TPrefs::GetString(const str& key, const str& fallback, int user) const {
    const std::string* value = Find(key.c_str(), user);
    if (value == nullptr) return fallback;
    return str(value->data(), static_cast<int>(value->size()));
}

int TPrefs::GetInt(const str& key, int fallback, int user) const {
    return GetInt(key.c_str(), fallback, user);
}

int TPrefs::GetInt(const char* key, int fallback, int user) const {
    // Read in place: the world asks for its counters and the current user at every view it
    // makes, and a text made of the value and another of the fallback were two blocks a question.
    const std::string* value = Find(key, user);
    // A stored text that is not a number gives 0, not fallback.
    return value != nullptr ? std::atoi(value->c_str()) : fallback;
}

void TPrefs::SetString(const str& key, const str& value, int user, bool save) {
    SetText(key, value.c_str(), value.Length(), user, save);
}

void TPrefs::SetInt(const str& key, int value, int user, bool save) {
    char text[16];
    // 16 bytes hold the longest int, "-2147483648", with its NUL.
    const int length = std::snprintf(text, sizeof text, "%d", value);
    SetText(key, text, static_cast<unsigned int>(length), user, save);
}

void TPrefs::SetText(const str& key, const char* text, unsigned int length, int user, bool save) {
    // user + 1 must not pass kLargestSlot, so user 1023 is the highest accepted.
    if (user < -1 || user >= prefsfile::kLargestSlot) {
        LogPrintf("Preference '%s' not set: user %d out of range", key.c_str(), user);
        return;
    }
    const size_t bytes = static_cast<size_t>(length) + 1;
    if (!prefsfile::PairFits(key, bytes)) {
        LogPrintf("Preference '%s' not set: %lu bytes do not fit the file", key.c_str(),
                  static_cast<unsigned long>(bytes));
        return;
    }
    const size_t slot = static_cast<size_t>(user + 1);
    // Intermediate users get empty slots: setting user 3 on one slot grows the list to 5.
    if (mCurrent->size() <= slot) mCurrent->resize(slot + 1);
    // The text and its NUL, into the string the slot may already hold for the key.
    (*mCurrent)[slot][key].assign(text, bytes);
    if (save) Save();
}

int TPrefs::GetUserCount() const {
    // Without even the global slot there are no users; otherwise the global slot is not counted.
    return mCurrent->empty() ? 0 : static_cast<int>(mCurrent->size()) - 1;
}

void TPrefs::DeleteUser(int user) {
    if (user < 0 || user >= GetUserCount()) return;
    // The + 1 skips the global slot. Nothing is saved here.
    mCurrent->erase(mCurrent->begin() + user + 1);
}

bool TPrefs::Save() {
    if (!mSaveEnabled) return false;
    std::string bytes;
    std::string problem;
    // Encoding is done before the disk is touched, so a refusal leaves the old file untouched.
    if (!WritePrefsRecords(mCrypt, mInstallKey, mInstalls, bytes, problem)) {
        LogPrintf("Preferences not saved: %s", problem.c_str());
        return false;
    }
    // Without a user data folder there is nowhere to save.
    const str path = ResolvePath(mFileName, false);
    if (path.Length() == 0) return false;
    // A damaged file that has since vanished needs no backup.
    if (mNeedsBackup && ExistsOnDisk(path)) {
        const str backup = BackupFile(path, problem);
        if (backup.Length() == 0) {
            LogPrintf("Preferences not saved: the damaged file %s could not be backed up (%s)",
                      path.c_str(), problem.c_str());
            return false;
        }
        LogPrintf("Preference file %s copied to %s before it is replaced", path.c_str(),
                  backup.c_str());
    }
    mNeedsBackup = false;
    if (!ReplaceFileSafely(path, bytes.data(), bytes.size(), problem)) {
        LogPrintf("Preferences not saved to %s: %s", path.c_str(), problem.c_str());
        return false;
    }
    return true;
}

// Reads the disk anew; a partial read or any damaged record answers false rather than risk a wrong
// yes.
bool TPrefs::FileHolds(const str& key, const str& value, int user) {
    if (user < -1) return false;
    std::string bytes;
    std::string problem;
    if (ReadWholeFile(mFileName, kFileReadBinary, kLargestFile, bytes, problem) !=
        TWholeFile::kRead)
        return false;
    TPrefsInstalls installs;
    if (ReadPrefsRecords(bytes.data(), bytes.size(), mCrypt, installs).damaged) return false;
    // The reader lower-cases the keys it reads; a first file may have named the installation in
    // capitals.
    str installKey = mInstallKey;
    installKey.ToLower();
    const auto install = installs.find(installKey);
    // As in Find, user -1 maps to slot 0.
    const size_t slot = static_cast<size_t>(user) + 1;
    if (install == installs.end() || slot >= install->second.size()) return false;
    const TPrefsValues& values = install->second[slot];
    const auto found = values.find(key);
    return found != values.end() &&
           found->second == std::string(value.c_str(), static_cast<size_t>(value.Length()) + 1);
}
