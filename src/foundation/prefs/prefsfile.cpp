#include "foundation/prefs/prefsfile.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "foundation/prefs/crypt.h"

namespace {

constexpr size_t kRecordHeader = 8;
constexpr size_t kBlock = 8;

uint32_t ReadPrefsUint32(const char* data) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

int LittleEndian16(const char* data) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    return bytes[0] | bytes[1] << 8;
}

void AppendLittleEndian32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFFu);
}

void AppendLittleEndian16(std::string& out, int value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

bool PayloadFits(size_t plain) {
    return plain < prefsfile::kLargestRecord &&
           prefsfile::SealedSize(plain) <= prefsfile::kLargestRecord;
}

// Appends one enciphered record.
void AppendSealed(TCrypt& crypt, std::string& out, const char* tag, const std::string& plain) {
    const size_t sealed = prefsfile::SealedSize(plain.size());
    out.append(tag, 4);
    AppendLittleEndian32(out, static_cast<uint32_t>(sealed));
    const size_t at = out.size();
    out.resize(at + sealed);
    crypt.Encrypt(plain.data(), static_cast<int>(plain.size()), out.data() + at,
                  static_cast<int>(sealed), false);
}

std::string KeyPayload(const str& key) {
    return std::string(key.c_str(), key.Length() + 1);
}

str Lowered(str text) {
    text.ToLower();
    return text;
}

}  // namespace

bool prefsfile::PairFits(const str& key, size_t valueBytes) {
    const size_t keyBytes = key.Length() + 1;
    return key.Length() <= kLongestKey && valueBytes < kLargestRecord &&
           PayloadFits(2 + keyBytes + valueBytes);
}

TPrefsRecordReader::TPrefsRecordReader(const char* data, size_t size, TCrypt& crypt)
    : mData(data), mSize(data != nullptr ? size : 0), mCrypt(crypt) {}

namespace {

// The kind a tag names: exactly, or (exact false) by differing from it in one byte.
TPrefsKind KindOfTag(const char* tag, bool& exact) {
    static const struct {
        const char* tag;
        TPrefsKind kind;
    } kTags[] = {{"IKEY", TPrefsKind::kInstall},
                 {"USER", TPrefsKind::kUser},
                 {"KVPR", TPrefsKind::kPair}};
    for (const auto& known : kTags) {
        int differ = 0;
        for (int i = 0; i < 4; ++i)
            differ += tag[i] != known.tag[i] ? 1 : 0;
        if (differ <= 1) {
            exact = differ == 0;
            return known.kind;
        }
    }
    exact = false;
    return TPrefsKind::kUnknown;
}

}  // namespace

TPrefsRecordReader::Result TPrefsRecordReader::Damaged(const char* problem, size_t offset,
                                                       TPrefsKind kind) {
    mProblem = problem;
    mProblemOffset = offset;
    mDamagedKind = kind;
    // Nothing after damage is read unless Resync finds a place to go on from.
    mPosition = mSize;
    return kDamaged;
}

bool TPrefsRecordReader::ParseAt(size_t start, bool exactOnly, TPrefsRecord& record,
                                 const char*& problem) {
    if (mSize - start < kRecordHeader) {
        problem = "record header cut short";
        return false;
    }
    std::memcpy(record.tag, mData + start, 4);
    bool exact = false;
    record.kind = KindOfTag(record.tag, exact);
    record.tagDamaged = !exact;
    if (record.kind == TPrefsKind::kUnknown || (exactOnly && !exact)) {
        problem = "unknown record";
        return false;
    }
    const uint32_t size = ReadPrefsUint32(mData + start + 4);
    if (size == 0 || size > prefsfile::kLargestRecord) {
        problem = "size out of range";
        return false;
    }
    if (mSize - start - kRecordHeader < size) {
        problem = "record cut short";
        return false;
    }
    const char* payload = mData + start + kRecordHeader;
    record.offset = start;
    record.size = size;
    if (record.kind == TPrefsKind::kUser) {
        record.payload.assign(payload, size);
        int slot = 0;
        if (!ReadPrefsSlot(record.payload, slot)) {
            problem = "slot record too short";
            return false;
        }
        // The writer's slot records hold two bytes; a longer one is a damaged size that would
        // swallow the records after it.
        if (size != 2) {
            problem = "slot record too long";
            return false;
        }
        if (slot > prefsfile::kLargestSlot) {
            problem = "slot number out of range";
            return false;
        }
        return true;
    }
    if (size % kBlock != 0) {
        problem = "payload is not whole blocks";
        return false;
    }
    problem = "payload does not decipher";
    // The last two blocks alone tell whether the pad bytes fit (a whole block of them leaves
    // the one before): ECB deciphers each block by itself, so a search for the next record pays
    // little for the places that are none.
    const size_t lastBlocks = std::min<size_t>(size, 2 * kBlock);
    char last[2 * kBlock];
    if (mCrypt.Decrypt(payload + size - lastBlocks, static_cast<int>(lastBlocks), last,
                       sizeof last, false) != 0 ||
        mCrypt.LastLength() == 0)
        return false;
    record.payload.resize(size);
    const int status = mCrypt.Decrypt(payload, static_cast<int>(size), record.payload.data(),
                                      static_cast<int>(size), false);
    const size_t plain = status == 0 ? static_cast<size_t>(mCrypt.LastLength()) : 0;
    if (plain == 0 || prefsfile::SealedSize(plain) != size) return false;
    record.payload.resize(plain);
    // The pad bytes must be what the cipher writes: enciphering the last block's plain part
    // again gives the stored block only under the same key.
    const size_t tail = plain / kBlock * kBlock;
    char block[kBlock];
    mCrypt.Encrypt(record.payload.data() + tail, static_cast<int>(plain - tail), block,
                   sizeof block, false);
    if (std::memcmp(block, payload + size - kBlock, kBlock) != 0) return false;
    if (record.kind == TPrefsKind::kPair) {
        str key;
        std::string value;
        if (!ReadPrefsPair(record.payload, key, value)) {
            problem = "pair with a bad key length";
            return false;
        }
    }
    return true;
}

TPrefsRecordReader::Result TPrefsRecordReader::Next(TPrefsRecord& record) {
    const size_t start = mPosition;
    if (start == mSize) return kEnd;
    const char* problem = "";
    if (!ParseAt(start, false, record, problem)) {
        bool exact = false;
        const TPrefsKind kind =
            mSize - start >= 4 ? KindOfTag(mData + start, exact) : TPrefsKind::kUnknown;
        return Damaged(problem, start, kind);
    }
    mPosition = start + kRecordHeader + record.size;
    return kRecord;
}

bool TPrefsRecordReader::Resync() {
    // Not where the damaged record's size says it ends: the damage may be in that size. Every
    // payload but a slot's two bytes is cipher text, in which a whole record is next to
    // impossible to find by chance.
    TPrefsRecord probe;
    const char* problem = "";
    for (size_t at = mProblemOffset + 1; at + kRecordHeader <= mSize; ++at) {
        bool exact = false;
        if (KindOfTag(mData + at, exact) == TPrefsKind::kUnknown || !exact) continue;
        if (ParseAt(at, true, probe, problem)) {
            mPosition = at;
            return true;
        }
    }
    mPosition = mSize;
    return false;
}

bool ReadPrefsSlot(const std::string& payload, int& slot) {
    if (payload.size() < 2) return false;
    slot = LittleEndian16(payload.data());
    return true;
}

bool ReadPrefsPair(const std::string& payload, str& key, std::string& value) {
    if (payload.size() < 2) return false;
    const size_t keyLength = static_cast<size_t>(LittleEndian16(payload.data()));
    if (keyLength == 0 || keyLength + 2 > payload.size()) return false;
    key = str(payload.data() + 2, static_cast<int>(keyLength));
    value.assign(payload, 2 + keyLength, std::string::npos);
    return true;
}

str ReadPrefsKeyText(const std::string& payload) {
    return str(payload.data(), static_cast<int>(payload.size()));
}

TPrefsReadOutcome ReadPrefsRecords(const char* data, size_t size, TCrypt& crypt,
                                   TPrefsInstalls& installs) {
    TPrefsReadOutcome outcome;
    TPrefsRecordReader reader(data, size, crypt);
    auto damaged = [&outcome](const char* problem, size_t offset) {
        if (!outcome.damaged) {
            outcome.problem = problem;
            outcome.problemOffset = offset;
        }
        outcome.damaged = true;
    };

    // The installation and slot that records go to; none while they are unknown (before the
    // first "IKEY"). The records after a damaged "IKEY" go to an installation of their own, which
    // is the current installation's when the file shows no other block of that one's: the block
    // of the first record's key is always written, so in a file of one installation they can
    // only be its.
    bool haveInstall = false;
    str install;
    TPrefsSlots orphan;
    bool inOrphan = false;
    int damagedKeys = 0;
    std::set<str> blocks;
    TPrefsValues* slot = nullptr;
    bool first = true;
    TPrefsRecord record;
    for (;;) {
        const TPrefsRecordReader::Result result = reader.Next(record);
        if (result == TPrefsRecordReader::kEnd) break;
        if (result == TPrefsRecordReader::kDamaged) {
            damaged(reader.Problem(), reader.ProblemOffset());
            ++outcome.damagedRecords;
            // A damaged pair leaves its slot as it was; anything else may have named another.
            if (reader.DamagedKind() != TPrefsKind::kPair) slot = nullptr;
            if (first) {
                haveInstall = false;
            } else if (reader.DamagedKind() == TPrefsKind::kInstall) {
                // A second damaged key: whose records follow is no longer known.
                haveInstall = ++damagedKeys == 1;
                inOrphan = true;
            }
            first = false;
            if (!reader.Resync()) break;
            continue;
        }
        if (record.tagDamaged) {
            damaged("damaged tag", record.offset);
            ++outcome.damagedRecords;
        }
        if (first && record.kind != TPrefsKind::kInstall)
            damaged("first record is not an installation key", record.offset);
        switch (record.kind) {
            case TPrefsKind::kInstall:
                install = Lowered(ReadPrefsKeyText(record.payload));
                haveInstall = true;
                inOrphan = false;
                slot = nullptr;
                if (first) {
                    outcome.haveFirstKey = true;
                    outcome.firstKey = install;
                } else {
                    blocks.insert(install);
                }
                break;
            case TPrefsKind::kUser: {
                if (!haveInstall) break;
                int number = 0;
                ReadPrefsSlot(record.payload, number);
                TPrefsSlots& slots = inOrphan ? orphan : installs[install];
                if (slots.size() <= static_cast<size_t>(number))
                    slots.resize(static_cast<size_t>(number) + 1);
                slot = &slots[static_cast<size_t>(number)];
                break;
            }
            case TPrefsKind::kPair: {
                if (slot == nullptr) {
                    damaged("pair before any slot", record.offset);
                    ++outcome.pairsSkipped;
                    break;
                }
                str key;
                std::string value;
                ReadPrefsPair(record.payload, key, value);
                (*slot)[key] = std::move(value);
                ++outcome.pairsRead;
                break;
            }
            case TPrefsKind::kUnknown:
                break;
        }
        first = false;
    }
    if (damagedKeys == 1 && outcome.haveFirstKey && blocks.count(outcome.firstKey) == 0) {
        TPrefsSlots& slots = installs[outcome.firstKey];
        if (slots.size() < orphan.size()) slots.resize(orphan.size());
        for (size_t j = 0; j < orphan.size(); ++j)
            for (auto& [key, value] : orphan[j])
                slots[j][key] = std::move(value);
    } else {
        for (const TPrefsValues& values : orphan) {
            outcome.pairsSkipped += static_cast<int>(values.size());
            outcome.pairsRead -= static_cast<int>(values.size());
        }
    }
    return outcome;
}

bool WritePrefsRecords(TCrypt& crypt, const str& currentKey, const TPrefsInstalls& installs,
                       std::string& out, std::string& problem) {
    out.clear();
    problem.clear();
    auto refuse = [&](const std::string& why) {
        out.clear();
        problem = why;
        return false;
    };

    if (!PayloadFits(currentKey.Length() + 1)) return refuse("installation key too long");
    AppendSealed(crypt, out, "IKEY", KeyPayload(currentKey));
    std::string plain;
    for (const auto& [install, slots] : installs) {
        if (!PayloadFits(install.Length() + 1)) return refuse("installation key too long");
        if (slots.size() > static_cast<size_t>(prefsfile::kLargestSlot) + 1)
            return refuse("more slots than the file can hold");
        AppendSealed(crypt, out, "IKEY", KeyPayload(install));
        for (size_t j = 0; j < slots.size(); ++j) {
            out.append("USER", 4);
            AppendLittleEndian32(out, 2);
            AppendLittleEndian16(out, static_cast<int>(j));
            for (const auto& [key, value] : slots[j]) {
                if (!prefsfile::PairFits(key, value.size()))
                    return refuse("value too large: " + std::string(key.c_str()));
                plain.clear();
                AppendLittleEndian16(plain, static_cast<int>(key.Length() + 1));
                plain.append(key.c_str(), key.Length() + 1);
                plain.append(value);
                AppendSealed(crypt, out, "KVPR", plain);
            }
        }
    }
    return true;
}
