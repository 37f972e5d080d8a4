// THiscoreStore: the records' operations, the plain text, the file's round trip, the files it
// refuses and the odd ones it reads, and saving safely.
#include "online/hiscorestore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hiscorefixture.h"
#include "online/hiscorerecords.h"
#include "port/control.h"

namespace {

using hiscore_testing::EncryptBlocks;
using hiscore_testing::FileOf;
using hiscore_testing::kChecksumLine;
using hiscore_testing::WithTrailer;
using HiscoreStoreTest = hiscore_testing::HiscoreTest;

// Every kind of byte the records may hold: markup, a line feed, a tab, UTF-8, blanks at the ends.
const char kOddName[] = "Ada \"the\" <first> & co\nline\ttwo, na\xC3\xAFve \xE6\x97\xA5 ";

// Sets the four fields the tests vary; every other field keeps THiscoreEntry's default.
THiscoreEntry Entry(int rank, int score, const char* name, bool submitted) {
    THiscoreEntry entry;
    entry.rank = rank;
    entry.score = score;
    entry.name = name;
    entry.submitted = submitted;
    return entry;
}

// Two logins, two local tables and two medal records, every field used somewhere.
void FillSample(THiscoreStore& store) {
    // A password holding &, " and < so that saving must escape it in an attribute.
    store.Logins()["bo"] = THiscoreLogin{"bo", "bo_online", "pa&ss\"word<"};
    // The odd name as key, player name and online name, with an empty password.
    store.Logins()[kOddName] = THiscoreLogin{kOddName, kOddName, ""};

    THiscoreTable relaxed{"Relaxed", {}};
    // The one entry that sets every optional field, each with markup or braces in it.
    THiscoreEntry full = Entry(3, 12345, kOddName, false);
    full.guid = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";
    full.gameData = "level=3&mode=\"x\"";
    full.serverData = "<extra rank=\"2\">text &amp; more</extra>";
    full.version = "1.0.2";
    relaxed.entries.push_back(full);
    // A negative rank and the lowest score must survive the text round trip.
    relaxed.entries.push_back(Entry(-1, INT_MIN, "bo", true));
    // The highest rank with an empty name, which MakeText leaves out as an attribute.
    relaxed.entries.push_back(Entry(INT_MAX, 0, "", false));
    store.Tables()["Relaxed"] = relaxed;
    // A table keyed and named by the odd name.
    store.Tables()[kOddName] = THiscoreTable{kOddName, {Entry(1, 7, "bo", false)}};

    THiscoreMedalRecord medals;
    medals.medals.push_back(THiscoreMedal{"First <Steps>", "game", "", "", false});
    // A medal with every field filled and the submitted flag set.
    medals.medals.push_back(THiscoreMedal{kOddName, "type", "Relaxed", "a=\"1\"", true});
    store.Medals()["bo"] = medals;
    // A user with no medals at all; EveryRecordReadsBackEqual shows such an empty record is kept
    // through a save and load.
    store.Medals()[kOddName] = THiscoreMedalRecord{};
}

// Loaded entries come back with anonymous set. Marking the saved ones the same way lets whole
// tables be compared with ==.
void MarkAnonymous(THiscoreStore& store) {
    for (auto& [mode, table] : store.Tables())
        for (THiscoreEntry& entry : table.entries)
            entry.anonymous = true;
}

bool IsEmpty(const THiscoreStore& store) {
    return store.Tables().empty() && store.Medals().empty() && store.Logins().empty();
}

// FirstUnsubmittedEntry returns the first entry that has the name and is not yet submitted. Here
// that is entries[2]: entries[0] is ann's but already submitted, and entries[1] is bo's. A null
// table or null name gives nullptr.
TEST(HiscoreRecordsTest, FirstUnsubmittedAndFlags) {
    THiscoreTable table{"Relaxed",
                        {Entry(1, 10, "ann", true), Entry(2, 9, "bo", false),
                         Entry(3, 8, "ann", false), Entry(4, 7, "ann", false)}};
    EXPECT_EQ(FirstUnsubmittedEntry(&table, "ann"), &table.entries[2]);
    EXPECT_EQ(FirstUnsubmittedEntry(&table, "cy"), nullptr);
    EXPECT_EQ(FirstUnsubmittedEntry(&table, nullptr), nullptr);
    EXPECT_EQ(FirstUnsubmittedEntry(nullptr, "ann"), nullptr);
    THiscoreTable empty;
    EXPECT_EQ(FirstUnsubmittedEntry(&empty, "ann"), nullptr);

    // Flags only ann's entries, so bo's entries[1] stays unsubmitted. The null arguments that
    // follow must simply do nothing.
    FlagEntriesSubmitted(&table, "ann");
    EXPECT_EQ(FirstUnsubmittedEntry(&table, "ann"), nullptr);
    EXPECT_FALSE(table.entries[1].submitted);
    FlagEntriesSubmitted(nullptr, "ann");
    FlagEntriesSubmitted(&table, nullptr);
}

// Counts the user's unsubmitted medals: 2 of bo's 3, and 0 for a user with no record. Flagging
// keeps all three medals.
TEST(HiscoreRecordsTest, MedalCounts) {
    THiscoreMedalRecords records;
    EXPECT_EQ(CountUnsubmittedMedals(records, "bo"), 0);
    records["bo"].medals = {THiscoreMedal{"a", "game", "", "", false},
                            THiscoreMedal{"b", "type", "Relaxed", "", true},
                            THiscoreMedal{"c", "game", "", "", false}};
    EXPECT_EQ(CountUnsubmittedMedals(records, "bo"), 2);
    EXPECT_EQ(CountUnsubmittedMedals(records, "ann"), 0);
    FlagMedalsSubmitted(records["bo"]);
    EXPECT_EQ(CountUnsubmittedMedals(records, "bo"), 0);
    EXPECT_EQ(records["bo"].medals.size(), 3u);
}

TEST_F(HiscoreStoreTest, FindLocalTableNeverMakesOne) {
    THiscoreStore store(false);
    store.Tables()["Relaxed"] = THiscoreTable{"Relaxed", {Entry(1, 1, "bo", false)}};
    EXPECT_EQ(store.FindLocalTable("Relaxed"), &store.Tables()["Relaxed"]);
    EXPECT_EQ(store.FindLocalTable("Expert"), nullptr);
    EXPECT_EQ(store.FindLocalTable(nullptr), nullptr);
    EXPECT_EQ(store.Tables().size(), 1u);
}

// Each attribute goes on its own line, four spaces deeper than its element. The second row has an
// empty name and version, so it writes neither attribute, and no row writes the empty guid. A
// medal writes gameData even when it is empty, and submit is written as 1 or 0.
TEST_F(HiscoreStoreTest, PlainTextLayout) {
    THiscoreStore store(false);
    store.Logins()["bo"] = THiscoreLogin{"bo", "Bo B", "pw"};
    THiscoreEntry entry = Entry(2, 450, "bo", true);
    entry.version = "1.0";
    store.Tables()["Relaxed"] = THiscoreTable{"Relaxed", {entry, Entry(5, 10, "", false)}};
    store.Medals()["bo"].medals = {THiscoreMedal{"Star", "type", "Relaxed", "", false}};
    EXPECT_EQ(store.MakeText(),
              "<?xml version=\"1.0\"?>\n"
              "<user\n    player=\"bo\"\n    name=\"Bo B\"\n    pass=\"pw\">\n</user>\n"
              "<score\n    name=\"Relaxed\">\n"
              "    <row\n        rank=\"2\"\n        score=\"450\"\n        submit=\"1\"\n"
              "        name=\"bo\"\n        version=\"1.0\">\n    </row>\n"
              "    <row\n        rank=\"5\"\n        score=\"10\"\n        submit=\"0\">\n"
              "    </row>\n"
              "</score>\n"
              "<medals\n    user=\"bo\">\n"
              "    <medal\n        medalname=\"Star\"\n        type=\"type\"\n"
              "        mode=\"Relaxed\"\n        gameData=\"\"\n        submit=\"0\">\n"
              "    </medal>\n"
              "</medals>\n");
}

// A store built with true writes on Save. The file round trip gives back every login, table and
// medal record unchanged, apart from the anonymous flag.
TEST_F(HiscoreStoreTest, EveryRecordReadsBackEqual) {
    THiscoreStore saved(true);
    FillSample(saved);
    saved.Save(mCrypt);
    const std::string file = GetStore();
    ASSERT_FALSE(file.empty());
    // The file is the text and its NUL enciphered, then the checksum block.
    EXPECT_EQ(file, FileOf(mCrypt, saved.MakeText()));
    // No plain XML header survives in the file.
    EXPECT_EQ(file.find("<?xml"), std::string::npos);

    THiscoreStore loaded(false);
    // Every entry read from the file is marked anonymous.
    loaded.Load(mCrypt);
    for (const auto& [mode, table] : loaded.Tables())
        for (const THiscoreEntry& entry : table.entries)
            EXPECT_TRUE(entry.anonymous) << mode.c_str();
    MarkAnonymous(saved);
    EXPECT_EQ(loaded.Logins(), saved.Logins());
    EXPECT_EQ(loaded.Tables(), saved.Tables());
    EXPECT_EQ(loaded.Medals(), saved.Medals());
    // A valid file logs no checksum complaint.
    EXPECT_EQ(CountLog(kChecksumLine), 0);
}

// A store built with false writes nothing: it creates no file, and an existing file keeps its
// bytes.
TEST_F(HiscoreStoreTest, SavingOffWritesNothing) {
    THiscoreStore store(false);
    FillSample(store);
    store.Save(mCrypt);
    EXPECT_FALSE(std::filesystem::exists(StorePath()));

    PutStore("old");
    store.Save(mCrypt);
    EXPECT_EQ(GetStore(), "old");
}

// A missing file is not an error: the store stays empty and nothing is logged.
TEST_F(HiscoreStoreTest, MissingFileLoadsNothing) {
    THiscoreStore store(false);
    store.Load(mCrypt);
    EXPECT_TRUE(IsEmpty(store));
    EXPECT_TRUE(mLog.Messages().empty());
}

// Tables without rows are dropped, elements with unknown names are skipped, and a medals record
// for an empty user is not kept. A later user, score or medals element with the same key replaces
// the earlier one. submit="2" reads as submitted.
TEST_F(HiscoreStoreTest, RowlessTablesAndLaterRecords) {
    PutStore(FileOf(mCrypt,
                    "<?xml version=\"1.0\"?>\n"
                    "<score name=\"Empty\"></score>\n"
                    "<score name=\"Other\"><note/></score>\n"
                    "<user player=\"bo\" name=\"first\" pass=\"1\"/>\n"
                    "<score name=\"Relaxed\"><row rank=\"1\" score=\"5\" name=\"old\"/></score>\n"
                    "<medals user=\"\"><medal medalname=\"x\"/></medals>\n"
                    "<medals user=\"bo\"><medal medalname=\"old\"/></medals>\n"
                    "<user player=\"bo\" name=\"second\" pass=\"2\"/>\n"
                    "<score name=\"Relaxed\"><row rank=\"2\" score=\"6\" name=\"new\"/>"
                    "<other/><row rank=\"3\" score=\"7\"/></score>\n"
                    "<medals user=\"bo\"><medal medalname=\"new\" submit=\"2\"/></medals>\n"));
    THiscoreStore store(false);
    store.Load(mCrypt);
    EXPECT_EQ(store.FindLocalTable("Empty"), nullptr);
    EXPECT_EQ(store.FindLocalTable("Other"), nullptr);
    ASSERT_EQ(store.Tables().size(), 1u);
    const THiscoreTable& table = store.Tables().begin()->second;
    EXPECT_EQ(table.name, str("Relaxed"));
    // The later Relaxed table only: "new", then the row with rank 3. The <other/> between them is
    // skipped.
    ASSERT_EQ(table.Count(), 2);
    EXPECT_EQ(table.entries[0].name, str("new"));
    EXPECT_EQ(table.entries[1].rank, 3);
    ASSERT_EQ(store.Logins().size(), 1u);
    EXPECT_EQ(store.Logins().begin()->second, (THiscoreLogin{"bo", "second", "2"}));
    ASSERT_EQ(store.Medals().size(), 1u);
    ASSERT_EQ(store.Medals()["bo"].medals.size(), 1u);
    EXPECT_EQ(store.Medals()["bo"].medals[0].name, str("new"));
    EXPECT_TRUE(store.Medals()["bo"].medals[0].submitted);
}

// Numbers are clamped to int. 99999999999 gives INT_MAX, -99999999999 gives INT_MIN, "abc" gives
// 0, and " 42x" gives 42. submit="-5" reads as not submitted, while 1 and 7 read as submitted.
TEST_F(HiscoreStoreTest, OddNumbersSaturate) {
    PutStore(FileOf(mCrypt,
                    "<?xml version=\"1.0\"?>\n<score name=\"m\">"
                    "<row rank=\"abc\" score=\"99999999999\" submit=\"-5\"/>"
                    "<row rank=\"-1\" score=\"-99999999999\" submit=\"1\"/>"
                    "<row rank=\"99999999999\" score=\" 42x\" submit=\"7\"/>"
                    "</score>"));
    THiscoreStore store(false);
    store.Load(mCrypt);
    const THiscoreTable* table = store.FindLocalTable("m");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), 3);
    EXPECT_EQ(table->entries[0].rank, 0);
    EXPECT_EQ(table->entries[0].score, INT_MAX);
    EXPECT_FALSE(table->entries[0].submitted);
    EXPECT_EQ(table->entries[1].rank, -1);
    EXPECT_EQ(table->entries[1].score, INT_MIN);
    EXPECT_TRUE(table->entries[1].submitted);
    EXPECT_EQ(table->entries[2].rank, INT_MAX);
    EXPECT_EQ(table->entries[2].score, 42);
    EXPECT_TRUE(table->entries[2].submitted);
}

// 100000 rows, each with rank i + 1 and score kRows - i, read back in file order. Row 500 holds
// 100000 - 500 = 99500, and the last row is rank 100000, player99999.
TEST_F(HiscoreStoreTest, HundredThousandRows) {
    std::string text = "<?xml version=\"1.0\"?>\n<score name=\"Relaxed\">\n";
    constexpr int kRows = 100000;
    for (int i = 0; i < kRows; ++i)
        text += "<row rank=\"" + std::to_string(i + 1) + "\" score=\"" + std::to_string(kRows - i) +
                "\" submit=\"0\" name=\"player" + std::to_string(i) + "\"/>\n";
    text += "</score>\n";
    PutStore(FileOf(mCrypt, text));
    THiscoreStore store(false);
    store.Load(mCrypt);
    const THiscoreTable* table = store.FindLocalTable("Relaxed");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), kRows);
    EXPECT_EQ(table->entries.back().rank, kRows);
    EXPECT_EQ(table->entries.back().name, str("player99999"));
    EXPECT_EQ(table->entries[500].score, kRows - 500);
}

// A little store file, valid, to damage.
std::string ValidFile(TCrypt& crypt) {
    THiscoreStore store(false);
    FillSample(store);
    return store.MakeFile(crypt);
}

// A fixed seed gives the same noise on every run. Each draw fills 8 bytes, and the last copy is
// cut short: a size of 13 takes 8 bytes, then 5.
std::string RandomBytes(size_t size) {
    std::mt19937_64 random(66);
    std::string bytes(size, '\0');
    for (size_t at = 0; at < size; at += 8) {
        const uint64_t word = random();
        std::memcpy(bytes.data() + at, &word, std::min<size_t>(8, size - at));
    }
    return bytes;
}

// Every file here is refused, and each leaves the store empty. The "left over" login shows that
// Load clears the store even when it refuses. The empty file, the single block and the valid text
// with no elements log nothing; every other file logs exactly one checksum line.
TEST_F(HiscoreStoreTest, RefusedFiles) {
    const std::string text = "<?xml version=\"1.0\"?>\n<user player=\"bo\" name=\"b\" pass=\"p\"/>";
    // The text, its NUL and blocks' worth of pad bytes of the given value.
    auto paddedWith = [&](char pad) {
        std::string blocks = text + '\0';
        // At least one pad byte even when text and NUL already fill whole blocks: 16 bytes still
        // gain 8 pad bytes, to reach 24.
        do {
            blocks += pad;
        } while (blocks.size() % 8 != 0);
        return WithTrailer(mCrypt, EncryptBlocks(mCrypt, blocks));
    };
    // A fresh valid file with the lowest bit of one byte toggled.
    auto flipped = [&](size_t at) {
        std::string file = ValidFile(mCrypt);
        file[at] = static_cast<char>(file[at] ^ 0x01);
        return file;
    };
    const std::string valid = ValidFile(mCrypt);
    struct Row {
        const char* what;
        std::string file;
        int checksumLines;
    };
    std::vector<Row> rows = {
        {"empty", "", 0},
        {"one block", std::string(valid, 0, 8), 0},
        {"not XML", FileOf(mCrypt, "just some words, no elements"), 0},
        {"9 bytes", std::string(valid, 0, 9), 1},
        {"13 bytes", std::string(valid, 0, 13), 1},
        {"pad byte 0", paddedWith('\0'), 1},
        {"pad byte 9", paddedWith('\x09'), 1},
        {"no NUL", WithTrailer(mCrypt, hiscore_testing::Encrypt(mCrypt, text)), 1},
        {"body byte flipped", flipped(20), 1},
        {"trailer byte flipped", flipped(valid.size() - 3), 1},
    };
    // Moved in: a list's elements are copied, and a copy of 50 MB is a tenth of the case's time
    // under the address sanitizer.
    rows.push_back({"50 MB of noise", RandomBytes(50u << 20), 1});
    for (const Row& row : rows) {
        mLog.Clear();
        PutStore(row.file);
        THiscoreStore store(false);
        store.Logins()["left over"] = THiscoreLogin{};
        store.Load(mCrypt);
        EXPECT_TRUE(IsEmpty(store)) << row.what;
        EXPECT_EQ(CountLog(kChecksumLine), row.checksumLines) << row.what;
        // The checksum line is the only message logged, if any is.
        EXPECT_EQ(mLog.Messages().size(), static_cast<size_t>(row.checksumLines)) << row.what;
        // A refused file stays until the next save replaces it.
        EXPECT_EQ(std::filesystem::file_size(StorePath()), row.file.size()) << row.what;
    }
}

TEST_F(HiscoreStoreTest, CompressedTextIsNotRead) {
    // "ZXML", sizes, a stream: whatever follows, the store reads plain text only.
    PutStore(FileOf(mCrypt, std::string("ZXML\x10\0\0\0\x10\0\0\0garbage", 19)));
    THiscoreStore store(false);
    store.Load(mCrypt);
    EXPECT_TRUE(IsEmpty(store));
}

// A save that fails at the write or at the move leaves the old file in place and logs one message.
// Reloading still gives the two logins and two tables saved first.
TEST_F(HiscoreStoreTest, FailedWriteKeepsTheOldFile) {
    THiscoreStore store(true);
    FillSample(store);
    store.Save(mCrypt);
    const std::string old = GetStore();

    // A third login, so that a save that did go through would change the file.
    store.Logins()["cy"] = THiscoreLogin{"cy", "Cy", "pw"};
    for (const char* operation : {"WriteFile", "MoveFileExA"}) {
        mLog.Clear();
        port::control::InjectFailure(operation, 5, 1);
        store.Save(mCrypt);
        // Cleared at once, so only this one save meets the failure.
        port::control::ClearFailures();
        EXPECT_EQ(GetStore(), old) << operation;
        EXPECT_EQ(mLog.Messages().size(), 1u) << operation;

        THiscoreStore loaded(false);
        loaded.Load(mCrypt);
        EXPECT_EQ(loaded.Logins().size(), 2u) << operation;
        EXPECT_EQ(loaded.Tables().size(), 2u) << operation;
    }
    // With no failure injected, the save goes through and the new login is read back.
    store.Save(mCrypt);
    THiscoreStore loaded(false);
    loaded.Load(mCrypt);
    EXPECT_EQ(loaded.Logins().size(), 3u);
}

}  // namespace
