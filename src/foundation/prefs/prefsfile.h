// The preference file's layout: a sequence of records with no header, each a four-letter tag, a
// payload size (uint32 little-endian) and the payload:
//   "IKEY"  an installation key, its text and a NUL, enciphered; starts one installation's records;
//   "USER"  a slot number (uint16 little-endian, slot 0 = the global values, slot u+1 = user u),
//           not enciphered, size 2; starts one slot's pairs;
//   "KVPR"  one pair of the current slot, enciphered: the key's length with its NUL (uint16
//           little-endian), the key and its NUL, then the value's bytes.
// Enciphered payloads are the cipher's padded blocks: n plain bytes take n rounded down to a
// multiple of 8, plus 8. The file begins with the current installation's "IKEY"; then comes every
// installation in key order, its slots from 0 up, each slot's pairs in key order.
//
// The reader and the writer here work on bytes in memory; TPrefs (prefs.h) does the file
// handling. The writer never produces a record that the reader refuses. Callers own the cipher
// and use one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "foundation/str.h"

class TCrypt;

// The keys' order: str's own (strcmp over their texts), which a plain text is compared in too,
// so that a key asked for by a literal is found without a str made of it.
struct TPrefsKeyLess {
    using is_transparent = void;
    bool operator()(const str& a, const str& b) const { return a < b; }
    bool operator()(const str& a, const char* b) const {
        return std::strcmp(a.c_str(), b != nullptr ? b : "") < 0;
    }
    bool operator()(const char* a, const str& b) const {
        return std::strcmp(a != nullptr ? a : "", b.c_str()) < 0;
    }
};
// One slot's values: key → value bytes (the text and its NUL as the program stores it, or exactly
// the bytes a file held).
using TPrefsValues = std::map<str, std::string, TPrefsKeyLess>;
// One installation's slots: slot 0 the global values, slot u+1 user u.
using TPrefsSlots = std::vector<TPrefsValues>;
// Installation key → its slots.
using TPrefsInstalls = std::map<str, TPrefsSlots>;

namespace prefsfile {
// The largest payload the reader takes. Files written with the original 4 MiB limit read the
// same; a large saved world above it is still read whole.
constexpr uint32_t kLargestRecord = 64u * 1024u * 1024u;
// The highest slot number, so at most 1025 slots (the global one and 1024 users).
constexpr int kLargestSlot = 1024;
// The longest key text: its length with the NUL must fit the 16-bit field.
constexpr size_t kLongestKey = 65534;

// The payload size of n plain bytes once enciphered.
inline size_t SealedSize(size_t plain) {
    return plain / 8 * 8 + 8;
}
// Whether a pair with this key and this many value bytes can be written.
bool PairFits(const str& key, size_t valueBytes);
}  // namespace prefsfile

// What a record's tag names.
enum class TPrefsKind { kInstall, kUser, kPair, kUnknown };

struct TPrefsRecord {
    char tag[4];
    TPrefsKind kind;
    // The tag differs from the one it was read as in one byte: damage that cost nothing.
    bool tagDamaged;
    // Where the record begins in the data, and its payload size field.
    size_t offset;
    uint32_t size;
    // The plain payload: deciphered, except for "USER".
    std::string payload;
};

// Reads records one at a time from bytes in memory. A tag is read as the one of "IKEY", "USER"
// and "KVPR" that it equals, or that it differs from in one byte when the rest of the record is
// whole (a damaged tag).
class TPrefsRecordReader {
public:
    // data must outlive the reader.
    TPrefsRecordReader(const char* data, size_t size, TCrypt& crypt);

    enum Result { kRecord, kEnd, kDamaged };
    // The next record; kEnd only when the data ends exactly where a record would begin. A size of
    // 0 or above kLargestRecord, a record cut short, an unknown tag, a "USER" payload of other than
    // 2 bytes or a slot above kLargestSlot, a payload that does not decipher (not a whole number
    // of blocks, or its pad bytes wrong, as a different key gives) and a "KVPR" payload whose key
    // does not fit it are damage. After damage Next reads nothing more, unless Resync finds a
    // record to go on from.
    Result Next(TPrefsRecord& record);
    // After kDamaged: what was wrong, where the record begins, and what its tag most likely named
    // (kUnknown when it is like none).
    const char* Problem() const { return mProblem; }
    size_t ProblemOffset() const { return mProblemOffset; }
    TPrefsKind DamagedKind() const { return mDamagedKind; }
    // After kDamaged: moves to the first place after the damaged record's start where a whole
    // record with an exact tag begins, so that one damaged record does not cost every record
    // after it. False (and Next gives kEnd) when there is none.
    bool Resync();

private:
    Result Damaged(const char* problem, size_t offset, TPrefsKind kind);
    // The record at start, or null with problem set; exactOnly refuses damaged tags.
    bool ParseAt(size_t start, bool exactOnly, TPrefsRecord& record, const char*& problem);

    const char* mData;
    size_t mSize;
    size_t mPosition = 0;
    TCrypt& mCrypt;
    const char* mProblem = "";
    size_t mProblemOffset = 0;
    TPrefsKind mDamagedKind = TPrefsKind::kUnknown;
};

// A "USER" payload's slot number; false when it holds fewer than 2 bytes.
bool ReadPrefsSlot(const std::string& payload, int& slot);
// A "KVPR" payload's key (up to its first NUL) and value bytes; false when the payload is shorter
// than its key length field, the key length is 0, or the key runs past the payload.
bool ReadPrefsPair(const std::string& payload, str& key, std::string& value);
// An "IKEY" payload's text, up to its first NUL or its end.
str ReadPrefsKeyText(const std::string& payload);

struct TPrefsReadOutcome {
    // Some record was damaged (or skipped), even when later ones were read.
    bool damaged = false;
    // The first damage: what, and where its record begins.
    const char* problem = "";
    size_t problemOffset = 0;
    // Damaged records (a damaged tag that was read all the same counts too), and pairs read that
    // could not be placed because the slot or installation record before them was damaged.
    int damagedRecords = 0;
    int pairsSkipped = 0;
    // Pairs stored.
    int pairsRead = 0;
    // Whether the data began with an installation key, and that key (lower-cased).
    bool haveFirstKey = false;
    str firstKey;
};

// Reads records into installs, adding to what is there: every "IKEY" makes its key (lower-cased)
// the current installation, every "USER" the current slot (growing that installation's list to
// hold it), every "KVPR" stores its pair in the current slot, replacing. A damaged record is
// skipped and reading goes on at the next whole record (TPrefsRecordReader::Resync); what the
// damaged record was decides what the records after it may be taken for: after a pair, the slot
// goes on; after a slot, or a record like none, pairs are skipped until the next "USER"; after an
// installation key, the records until the next "IKEY" are the current installation's (the first
// record's key) when the file holds no whole block of that one, and are skipped otherwise, or
// when a second key is damaged. Also damage: a first record that is not an
// "IKEY" (nothing is placed until one comes) and a "KVPR" before any "USER" of its installation
// (skipped). Empty data reads as nothing, undamaged.
TPrefsReadOutcome ReadPrefsRecords(const char* data, size_t size, TCrypt& crypt,
                                   TPrefsInstalls& installs);

// The whole file for the current installation key and every installation. False, with out empty
// and problem telling why, when a record would not fit the layout (a slot above kLargestSlot, a
// key too long, a payload above kLargestRecord).
bool WritePrefsRecords(TCrypt& crypt, const str& currentKey, const TPrefsInstalls& installs,
                       std::string& out, std::string& problem);
