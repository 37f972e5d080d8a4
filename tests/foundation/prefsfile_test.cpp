// The preference file's record layout, read and written in memory.
#include "foundation/prefs/prefsfile.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/prefs/crypt.h"
#include "prefsfixture.h"
#include "support/printers.h"

namespace {

using prefs_testing::FileBuilder;
using prefs_testing::kKey;
using prefs_testing::LittleEndian16;
using prefs_testing::LittleEndian32;

TPrefsReadOutcome Read(const std::string& bytes, TPrefsInstalls& installs, const char* key = kKey) {
    TCrypt crypt(key);
    return ReadPrefsRecords(bytes.data(), bytes.size(), crypt, installs);
}

std::string Write(const str& current, const TPrefsInstalls& installs) {
    TCrypt crypt(kKey);
    std::string out;
    std::string problem;
    EXPECT_TRUE(WritePrefsRecords(crypt, current, installs, out, problem)) << problem;
    return out;
}

TEST(PrefsFileTest, WriterOrderIsCurrentKeyThenEveryInstallationInKeyOrder) {
    TPrefsInstalls installs;
    installs["zeta"] = {{{"b", std::string("2\0", 2)}, {"a", std::string("1\0", 2)}}};
    installs["alpha"] = {{}, {{"name", std::string("Kit\0", 4)}}};
    installs["empty"];
    const std::string expected = FileBuilder()
                                     .Install("zeta")
                                     .Install("alpha")
                                     .User(0)
                                     .User(1)
                                     .Pair("name", "Kit")
                                     .Install("empty")
                                     .Install("zeta")
                                     .User(0)
                                     .Pair("a", "1")
                                     .Pair("b", "2")
                                     .Get();
    EXPECT_EQ(Write("zeta", installs), expected);
}

TEST(PrefsFileTest, ReadingGivesBackWhatWasWritten) {
    TPrefsInstalls installs;
    installs["one"] = {
        {{"k", std::string("v\0", 2)}}, {}, {{"raw", std::string("\x01\x00\x02", 3)}}};
    installs["two"] = {{{"empty", std::string()}}};
    TPrefsInstalls back;
    const TPrefsReadOutcome outcome = Read(Write("two", installs), back);
    EXPECT_FALSE(outcome.damaged) << outcome.problem;
    EXPECT_TRUE(outcome.haveFirstKey);
    EXPECT_EQ(outcome.firstKey, str("two"));
    EXPECT_EQ(back, installs);
}

TEST(PrefsFileTest, KeysAndTextsStopAtTheirFirstNul) {
    // A key length that covers bytes past the key's NUL, and an installation key without a NUL.
    const std::string bytes =
        FileBuilder()
            .Sealed("IKEY", "MixedCase")
            .User(0)
            .Sealed("KVPR", LittleEndian16(6) + std::string("ab\0cd\0", 6) + "v")
            .Get();
    TPrefsInstalls installs;
    const TPrefsReadOutcome outcome = Read(bytes, installs);
    ASSERT_FALSE(outcome.damaged) << outcome.problem;
    EXPECT_EQ(outcome.firstKey, str("mixedcase"));
    ASSERT_EQ(installs.count("mixedcase"), 1u);
    EXPECT_EQ(installs["mixedcase"][0].begin()->first, str("ab"));
    EXPECT_EQ(installs["mixedcase"][0].begin()->second, "v");
}

TEST(PrefsFileTest, RecordSizeLimits) {
    // A size field above 64 MiB is refused before anything is read; one within the limit but
    // beyond the data is a record cut short.
    struct Case {
        uint32_t size;
        const char* problem;
    };
    const Case cases[] = {{0, "size out of range"},
                          {prefsfile::kLargestRecord + 1, "size out of range"},
                          {0xFFFFFFFFu, "size out of range"},
                          {prefsfile::kLargestRecord, "record cut short"},
                          {4194305, "record cut short"}};
    for (const Case& c : cases) {
        const std::string bytes = FileBuilder().Install("k").User(0).Header("KVPR", c.size).Get();
        TPrefsInstalls installs;
        const TPrefsReadOutcome outcome = Read(bytes, installs);
        EXPECT_TRUE(outcome.damaged) << c.size;
        EXPECT_STREQ(outcome.problem, c.problem) << c.size;
        EXPECT_EQ(outcome.problemOffset, 26u) << c.size;
        EXPECT_EQ(installs["k"].size(), 1u) << c.size;
    }
}

// A damaged record is skipped and reading goes on at the next whole record: a slot record
// follows each damage here, so its pair is read again (into the installation the records name),
// unless the damage is the end of the data.
TEST(PrefsFileTest, DamagedRecordsAreSkippedAndTheRecordsAfterThemRead) {
    const std::string start = FileBuilder().Install("k").User(0).Pair("kept", "yes").Get();
    const std::string after = FileBuilder().User(0).Pair("after", "read").Get();
    struct Case {
        const char* name;
        std::string tail;
        const char* problem;
        // The installation the pair after the damage lands in; null when nothing follows.
        const char* afterIn = "k";
        // Where the damaged record begins within the tail.
        size_t at = 0;
    };
    const Case cases[] = {
        {"header cut short", "KVPR\x10", "record header cut short", nullptr},
        {"payload cut short", std::string("KVPR") + LittleEndian32(16) + "abc", "record cut short",
         nullptr},
        {"not whole blocks", FileBuilder().Raw("KVPR", "12345").Get(),
         "payload is not whole blocks"},
        {"other key", FileBuilder("AnotherKey99").Pair("lost", "x").Get(),
         "payload does not decipher"},
        {"slot 1025", FileBuilder().User(1025).Get(), "slot number out of range"},
        {"short slot", FileBuilder().Raw("USER", "\x01").Get(), "slot record too short"},
        {"pair before slot", FileBuilder().Install("other").Pair("lost", "x").Get(),
         "pair before any slot", "other", 16},
        {"key length 0", FileBuilder().Sealed("KVPR", LittleEndian16(0)).Get(),
         "pair with a bad key length"},
        {"key past payload", FileBuilder().Sealed("KVPR", LittleEndian16(9) + "ab").Get(),
         "pair with a bad key length"},
        {"pair too short", FileBuilder().Sealed("KVPR", "\x01").Get(),
         "pair with a bad key length"},
        {"unknown tag", FileBuilder().Sealed("XTRA", "data").Get(), "unknown record"},
        {"size field too large", std::string("KVPR") + LittleEndian32(400) + "12345678",
         "record cut short"},
        {"size field too small", std::string("KVPR") + LittleEndian32(3) + "12345678",
         "payload is not whole blocks"},
        {"garbage between records", std::string(37, '\x5a'), "unknown record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPrefsInstalls installs;
        const TPrefsReadOutcome outcome =
            Read(start + c.tail + (c.afterIn != nullptr ? after : std::string()), installs);
        EXPECT_TRUE(outcome.damaged);
        EXPECT_STREQ(outcome.problem, c.problem);
        EXPECT_EQ(outcome.problemOffset, start.size() + c.at);
        ASSERT_GE(installs["k"].size(), 1u);
        EXPECT_EQ(installs["k"][0].count("kept"), 1u);
        EXPECT_EQ(installs["k"][0].count("lost"), 0u);
        if (c.afterIn != nullptr) {
            EXPECT_EQ(installs[c.afterIn][0].count("after"), 1u);
        }
    }
}

// What a damaged record was decides where the records after it go: after a pair, its slot goes
// on; after a slot record, pairs wait for the next one; after an installation key, everything
// waits for the next key. A tag with one damaged byte is read as the tag it is.
TEST(PrefsFileTest, WhatTheDamagedRecordWasDecidesWhereTheNextOnesGo) {
    const std::string head = FileBuilder().Install("k").User(0).Pair("a", "1").User(1).Get();
    std::string badPair = FileBuilder().Pair("b", "2").Get();
    badPair[12] ^= 0x01;
    std::string badSlot = FileBuilder().User(2).Get();
    badSlot[9] = '\x7f';
    std::string badKey = FileBuilder().Install("j").Get();
    badKey[10] ^= 0x40;
    std::string oneByteTag = FileBuilder().Pair("t", "tag").Get();
    oneByteTag[1] = 'X';
    const std::string pairC = FileBuilder().Pair("c", "3").Get();

    TPrefsInstalls installs;
    TPrefsReadOutcome outcome = Read(head + badPair + pairC + oneByteTag, installs);
    EXPECT_EQ(outcome.damagedRecords, 2);
    EXPECT_EQ(installs["k"][1].count("b"), 0u);
    EXPECT_EQ(installs["k"][1].count("c"), 1u);
    EXPECT_EQ(installs["k"][1].count("t"), 1u);

    installs.clear();
    outcome = Read(head + badSlot + pairC + FileBuilder().User(3).Pair("d", "4").Get(), installs);
    EXPECT_EQ(outcome.pairsSkipped, 1);
    EXPECT_EQ(installs["k"][1].count("c"), 0u);
    EXPECT_EQ(installs["k"][3].count("d"), 1u);

    // As the writer lays the file out: the current key, then each installation's block. Another
    // installation's damaged key: its records are skipped.
    const std::string blocks = FileBuilder().Install("k").Install("k").User(0).Pair("a", "1").Get();
    const std::string tail =
        FileBuilder().User(0).Pair("e", "5").Install("m").User(0).Pair("f", "6").Get();
    installs.clear();
    outcome = Read(blocks + badKey + tail, installs);
    EXPECT_EQ(installs["k"][0].count("e"), 0u);
    EXPECT_EQ(installs["m"][0].count("f"), 1u);
    EXPECT_EQ(installs.count("j"), 0u);
    EXPECT_EQ(outcome.pairsSkipped, 1);
    // The current installation's own key damaged: with no other block of it, the records are its.
    std::string badOwnKey = FileBuilder().Install("k").Get();
    badOwnKey[10] ^= 0x40;
    installs.clear();
    outcome = Read(FileBuilder().Install("k").Get() + badOwnKey + tail, installs);
    EXPECT_EQ(installs["k"][0].count("e"), 1u);
    EXPECT_EQ(installs["m"][0].count("f"), 1u);
    EXPECT_EQ(outcome.pairsSkipped, 0);
}

// A flipped bit anywhere in a record's header costs at most that record: every pair after it is
// read back as it was written.
TEST(PrefsFileTest, AFlippedHeaderBitCostsAtMostItsRecord) {
    TPrefsInstalls written;
    written["k"].resize(3);
    written["k"][0]["curuser"] = std::string("1\0", 2);
    written["k"][1]["SavedWorld0"] = std::string(300, 'x') + '\0';
    written["k"][1]["SavedWorld1"] = std::string(200, 'y') + '\0';
    written["k"][1]["name"] = std::string("Ada\0", 4);
    written["k"][2]["name"] = std::string("Bo\0", 3);
    const std::string bytes = Write("k", written);
    const auto records = prefs_testing::ListRecords(bytes);
    size_t offset = 0;
    for (const auto& record : records) {
        for (size_t bit = 0; bit < 64; ++bit) {
            std::string damaged = bytes;
            damaged[offset + bit / 8] ^= static_cast<char>(1 << (bit % 8));
            TPrefsInstalls back;
            const TPrefsReadOutcome outcome = Read(damaged, back);
            SCOPED_TRACE(record.tag + " at " + std::to_string(offset) + " bit " + std::to_string(bit));
            size_t lost = 0;
            for (size_t slot = 0; slot < written["k"].size(); ++slot)
                for (const auto& [key, value] : written["k"][slot]) {
                    const bool same = back["k"].size() > slot && back["k"][slot].count(key) == 1 &&
                                      back["k"][slot][key] == value;
                    lost += same ? 0 : 1;
                    // Nothing lands in another slot.
                    for (size_t other = 0; other < back["k"].size(); ++other) {
                        if (other != slot && back["k"][other].count(key) == 1) {
                            EXPECT_NE(back["k"][other][key], value) << key.c_str();
                        }
                    }
                }
            // A pair's own header costs that pair; a slot's costs the pairs of its slot.
            const size_t most = record.tag == "USER" ? 3 : 1;
            EXPECT_LE(lost, most);
            EXPECT_TRUE(outcome.damaged || lost == 0);
        }
        offset += 8 + record.size;
    }
}

TEST(PrefsFileTest, FirstRecordDecidesWhetherAnythingIsRead) {
    TPrefsInstalls installs;
    EXPECT_FALSE(Read("", installs).damaged);
    EXPECT_FALSE(Read("", installs).haveFirstKey);

    const TPrefsReadOutcome notKey = Read(FileBuilder().User(0).Pair("a", "b").Get(), installs);
    EXPECT_TRUE(notKey.damaged);
    EXPECT_FALSE(notKey.haveFirstKey);
    EXPECT_TRUE(installs.empty());

    const TPrefsReadOutcome otherKey =
        Read(FileBuilder().Install("k").User(0).Get(), installs, "DifferentKey");
    EXPECT_TRUE(otherKey.damaged);
    EXPECT_STREQ(otherKey.problem, "payload does not decipher");
}

TEST(PrefsFileTest, SlotsUpTo1024AreRead) {
    TPrefsInstalls installs;
    const TPrefsReadOutcome outcome =
        Read(FileBuilder().Install("k").User(1024).Pair("last", "1").User(3).Get(), installs);
    EXPECT_FALSE(outcome.damaged) << outcome.problem;
    ASSERT_EQ(installs["k"].size(), 1025u);
    EXPECT_EQ(installs["k"][1024].count("last"), 1u);
}

TEST(PrefsFileTest, WriterRefusesWhatTheReaderWouldRefuse) {
    TCrypt crypt(kKey);
    std::string out;
    std::string problem;

    TPrefsInstalls tooManySlots;
    tooManySlots["k"].resize(1026);
    EXPECT_FALSE(WritePrefsRecords(crypt, "k", tooManySlots, out, problem));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(problem.empty());

    TPrefsInstalls longKey;
    longKey["k"] = {{{str(std::string(prefsfile::kLongestKey + 1, 'k').c_str()), std::string()}}};
    EXPECT_FALSE(WritePrefsRecords(crypt, "k", longKey, out, problem));

    TPrefsInstalls largest;
    largest["k"].resize(1025);
    largest["k"][0][str(std::string(prefsfile::kLongestKey, 'k').c_str())] = std::string();
    EXPECT_TRUE(WritePrefsRecords(crypt, "k", largest, out, problem)) << problem;
    TPrefsInstalls back;
    EXPECT_FALSE(Read(out, back).damaged);
    EXPECT_EQ(back, largest);

    // Key length field, "k", NUL and the value: the plain payload must stay below 64 MiB.
    EXPECT_TRUE(prefsfile::PairFits("k", prefsfile::kLargestRecord - 5));
    EXPECT_FALSE(prefsfile::PairFits("k", prefsfile::kLargestRecord - 4));
    EXPECT_FALSE(prefsfile::PairFits("k", static_cast<size_t>(-1)));
}

}  // namespace
