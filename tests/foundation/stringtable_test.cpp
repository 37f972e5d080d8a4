// TStringTable: scanning spreadsheet files, the start-up load order, placeholders, the test mode
// and the movie player's labels.
#include "foundation/prefs/stringtable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "filefixture.h"
#include "support/printers.h"
#include "support/zxmlwriter.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

// A spreadsheet document as the spreadsheet program saves it, one row per entry of rows, each
// cell's text given as it stands in the file.
std::string Sheet(const Rows& rows) {
    // Every sheet begins with a "Label"/"English" header row, so n rows load as n + 1 entries.
    std::string out =
        "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\">"
        "\n <Worksheet ss:Name=\"Strings\">\n  <Table ss:ExpandedColumnCount=\"2\">\n"
        "   <Row>\n    <Cell><Data ss:Type=\"String\">Label</Data></Cell>\n"
        "    <Cell><Data ss:Type=\"String\">English</Data></Cell>\n   </Row>\n";
    for (const auto& row : rows) {
        out += "   <Row ss:AutoFitHeight=\"0\">\n";
        // Cell text is pasted in raw, so entities and markup in a row reach the parser exactly as
        // written.
        for (const std::string& cell : row)
            out += "    <Cell><Data ss:Type=\"String\">" + cell + "</Data></Cell>\n";
        out += "   </Row>\n";
    }
    return out + "  </Table>\n </Worksheet>\n</Workbook>\n";
}

class StringTableTest : public FileLayerTest {
protected:
    // Loads from memory through LoadText, bypassing the file layer and its index.
    void LoadRows(const Rows& rows) {
        const std::string sheet = Sheet(rows);
        mTable.LoadText(sheet.data(), sheet.size());
    }

    TStringTable mTable;
};

TEST_F(StringTableTest, RowsGiveLabelsAndTexts) {
    LoadRows({{"GREETING", "Hello &amp; welcome, caf&#233;"},
              {"NO_TEXT"},
              {"MARKUP", "<Font>bold</Font> rest"},
              {"&lt;ODD&gt;", "  spaced  "}});
    // The four given rows plus the header row make 5 entries.
    EXPECT_EQ(mTable.GetCount(), 5u);
    // The spreadsheet's header row is an entry like any other.
    EXPECT_EQ(mTable.GetString("Label"), str("English"));
    // Entities are decoded, and &#233; becomes the single byte 0xE9 rather than a UTF-8 pair.
    EXPECT_EQ(mTable.GetString("GREETING"), str("Hello & welcome, caf\xE9"));
    // Only the first run of characters of a cell counts.
    EXPECT_EQ(mTable.GetString("MARKUP"), str(""));
    EXPECT_EQ(mTable.GetString("<ODD>"), str("  spaced  "));
    // A row with only a label cell yields an entry with empty text.
    EXPECT_EQ(mTable.GetString("NO_TEXT"), str(""));
    // No lookup here fails, so no "#####" line reaches the log.
    EXPECT_EQ(LogText().find("#####"), std::string::npos);
}

TEST_F(StringTableTest, ScanStaysInsideTheData) {
    struct Case {
        std::string text;
        size_t entries;
    };
    const Case cases[] = {
        {"<Row><Data", 0},
        {"<Row><Data>", 1},
        {"<Row><Data>abc", 1},
        {"<Row><Data>abc</Data><Data", 1},
        {"<Row><Data>abc</Data><Data>def", 1},
        {"<Row></Row><Row><Data>a<", 1},
        {"<Row><Row><Data>x</Data>", 1},
        {"<Ro", 0},
        {"<Row>", 0},
        {std::string("<Row><Data>a\0b</Data>", 21), 1},
    };
    for (const Case& c : cases) {
        TStringTable table;
        // An exact-size copy, so a read past the end shows under the address sanitizer.
        std::unique_ptr<char[]> copy(new char[c.text.size()]);
        std::memcpy(copy.get(), c.text.data(), c.text.size());
        table.LoadText(copy.get(), c.text.size());
        EXPECT_EQ(table.GetCount(), c.entries) << c.text;
    }
    TStringTable table;
    // Text that runs to the end of the data without a closing tag is taken whole as the cell's
    // text.
    const std::string unclosed = "<Row><Data>label</Data><Data>text without end";
    table.LoadText(unclosed.data(), unclosed.size());
    EXPECT_EQ(table.GetString("label"), str("text without end"));
}

TEST_F(StringTableTest, Placeholders) {
    LoadRows({{"SCORE", "You scored %1% points"},
              {"OTHER", "other %1% text"},
              {"REF", "see %OTHER%!"},
              {"PERCENT", "100%%"},
              {"SIXTH", "x %6% y"},
              {"ZERO", "x %0% y"},
              {"LEADING", "%01%"},
              {"MANY_ZEROS", "%0000000000002%"},
              {"HUGE", "%99999999999999999999%"},
              {"MISSING_REF", "a %NOPE% b"},
              {"ARG", "[%1%]"}});
    struct Case {
        const char* label;
        std::vector<std::string> args;
        const char* result;
    };
    const Case cases[] = {
        {"SCORE", {"250"}, "You scored 250 points"},
        {"SCORE", {}, "You scored  points"},
        {"REF", {}, "see other %1% text!"},
        {"PERCENT", {}, "100%"},
        {"SIXTH", {"a", "b", "c", "d", "e"}, "#####"},
        {"ZERO", {"a"}, "#####"},
        {"LEADING", {"first"}, "first"},
        {"MANY_ZEROS", {"first", "second"}, "second"},
        {"HUGE", {"first"}, "#####"},
        {"MISSING_REF", {}, "#####"},
        {"ARG", {"%%"}, "[%]"},
        {"ARG", {"%OTHER%"}, "[other %1% text]"},
        {"ARG", {"%NOPE%"}, "#####"},
        {"ARG", {"%OTHER"}, "#####"},
        {"ARG", {"%x"}, "#####"},
        {"ARG", {"%"}, "#####"},
        {"ARG", {"50%"}, "[50%]"},
        {"ABSENT", {}, "#####"},
    };
    for (const Case& c : cases) {
        // GetString takes exactly five str arguments; slots the case does not fill stay empty.
        std::vector<str> a(5);
        for (size_t i = 0; i < c.args.size(); ++i)
            a[i] = c.args[i].c_str();
        EXPECT_EQ(mTable.GetString(c.label, a[0], a[1], a[2], a[3], a[4]), str(c.result))
            << c.label << " " << (c.args.empty() ? "" : c.args[0]);
    }
}

TEST_F(StringTableTest, LogLines) {
    LoadRows({{"SALE", "Save 50% now"}, {"SIXTH", "%6%"}});
    EXPECT_EQ(mTable.GetString("ABSENT"), str("#####"));
    EXPECT_EQ(mTable.GetString("SIXTH"), str("#####"));
    // The log puts ": " after the time; the message itself begins with a blank.
    EXPECT_EQ(CountInLog(":  ##### : Missing string for label 'ABSENT'\n"), 1u);
    EXPECT_EQ(CountInLog(":  ##### : Missing string for label 'SIXTH'\n"), 1u);

    // An unmatched "%" is reported and the rest shown as it stands.
    EXPECT_EQ(mTable.GetString("SALE"), str("Save 50% now"));
    EXPECT_EQ(CountInLog(": Non-matched percent (%) escape found in string SALE, 'Save 50% now'\n"),
              1u);
    EXPECT_EQ(CountInLog("Missing string for label 'SALE'"), 0u);
}

// A label looked up every frame would fill the log: each failing label is written once, the
// first time, and every lookup still answers "#####".
TEST_F(StringTableTest, EachFailingLabelIsLoggedOnce) {
    LoadRows({{"SIXTH", "%6%"}});
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(mTable.GetString("ABSENT"), str("#####"));
        EXPECT_EQ(mTable.GetString("SIXTH"), str("#####"));
        EXPECT_EQ(mTable.GetString(""), str("#####"));
    }
    // A label first looked up after the others is still logged, once.
    EXPECT_EQ(mTable.GetString("OTHER"), str("#####"));
    EXPECT_EQ(CountInLog("Missing string for label 'ABSENT'"), 1u);
    EXPECT_EQ(CountInLog("Missing string for label 'SIXTH'"), 1u);
    EXPECT_EQ(CountInLog("Missing string for label ''"), 1u);
    EXPECT_EQ(CountInLog("Missing string for label 'OTHER'"), 1u);
}

TEST_F(StringTableTest, TestModeMasksEveryCharacterButBlanks) {
    LoadRows({{"TWO", "Hello World"}, {"ARG", "Got %1%!"}});
    // TSettingsMap is a single shared instance, so the setting is put back to "0" before the test
    // ends.
    TSettingsMap::GetInstance().Set("stringtest", "1");
    EXPECT_EQ(mTable.GetString("TWO"), str("xxxxx xxxxx"));
    // Masking happens after substitution, so "Got a b!" becomes "xxx x xx". A missing label still
    // gives "#####".
    EXPECT_EQ(mTable.GetString("ARG", "a b"), str("xxx x xx"));
    EXPECT_EQ(mTable.GetString("ABSENT"), str("#####"));
    TSettingsMap::GetInstance().Set("stringtest", "0");
    EXPECT_EQ(mTable.GetString("TWO"), str("Hello World"));
}

TEST_F(StringTableTest, FilesLoadPlainOrCompressed) {
    const std::string sheet = Sheet({{"A", "one"}, {"B", "two"}});
    Put("assets/plain.xml", sheet);
    Put("assets/packed.xml", testing_support::PackZxml(sheet));
    std::string damaged = testing_support::PackZxml(sheet);
    // Flipping a byte at 20 damages the compressed data.
    damaged[20] ^= 0x55;
    Put("assets/damaged.xml", damaged);
    // Replacing bytes 8 to 11 sets a size field the loader rejects as out of range.
    Put("assets/oversized.xml", testing_support::PackZxml(sheet).replace(8, 4, "\x01\x00\x00\x05", 4));
    ScanAssetFolder("", "assets");

    TStringTable plain;
    TStringTable packed;
    EXPECT_TRUE(plain.LoadFile("plain.xml"));
    // The name is asked for in different case from the stored file and is still found. 3 entries
    // are the header plus two rows.
    EXPECT_TRUE(packed.LoadFile("PACKED.xml"));
    EXPECT_EQ(packed.GetCount(), 3u);
    EXPECT_EQ(packed.GetString("B"), str("two"));
    EXPECT_EQ(plain.GetString("B"), packed.GetString("B"));

    // A compressed file that does not unpack opens, but adds nothing.
    for (const char* name : {"damaged.xml", "oversized.xml"}) {
        TStringTable table;
        EXPECT_TRUE(table.Load(name)) << name;
        EXPECT_EQ(table.GetCount(), 0u) << name;
    }
    EXPECT_NE(LogText().find("ZXML data does not inflate"), std::string::npos);
    EXPECT_NE(LogText().find("ZXML sizes out of range"), std::string::npos);
}

TEST_F(StringTableTest, LaterFilesWinAndLoadFileStartsAfresh) {
    Put("assets/first.xml", Sheet({{"A", "first"}, {"ONLY_FIRST", "1"}}));
    Put("assets/second.xml", Sheet({{"A", "second"}}));
    ScanAssetFolder("", "assets");
    ASSERT_TRUE(mTable.Load("first.xml"));
    ASSERT_TRUE(mTable.Load("second.xml"));
    // Load adds to what is there: the later file wins for A, and ONLY_FIRST survives.
    EXPECT_EQ(mTable.GetString("A"), str("second"));
    EXPECT_EQ(mTable.GetString("ONLY_FIRST"), str("1"));

    // A missing file makes Load return false and leaves the table as it was.
    EXPECT_FALSE(mTable.Load("missing.xml"));
    EXPECT_EQ(mTable.GetString("A"), str("second"));
    // LoadFile empties the table before trying, so it ends empty even when the file is missing.
    EXPECT_FALSE(mTable.LoadFile("missing.xml"));
    EXPECT_EQ(mTable.GetCount(), 0u);
}

TEST_F(StringTableTest, StartupOrder) {
    // A comes only from assets, B is overridden by user and C by common. This shows common loads
    // after user, and user after assets.
    Put("assets/strings.xml", Sheet({{"A", "assets"}, {"B", "assets"}, {"C", "assets"}}));
    Put("user/strings_extra.xml", Sheet({{"B", "user"}, {"C", "user"}}));
    // other.xml, xstrings.xml and sub/strings.xml are not string files, so A keeps the assets
    // text.
    Put("user/other.xml", Sheet({{"A", "not a string file"}}));
    Put("user/xstrings.xml", Sheet({{"A", "not a string file"}}));
    Put("user/sub/strings.xml", Sheet({{"A", "in a subfolder"}}));
    // The mixed-case name Strings_Common.XML is still picked up.
    Put("common/Strings_Common.XML", Sheet({{"C", "common"}}));
    SetUserDataRoot(mDir.File("user").c_str());
    SetCommonDataRoot(mDir.File("common").c_str());
    LoadAssetManifest();

    EXPECT_TRUE(mTable.LoadStartupFiles());
    EXPECT_EQ(mTable.GetString("A"), str("assets"));
    EXPECT_EQ(mTable.GetString("B"), str("user"));
    EXPECT_EQ(mTable.GetString("C"), str("common"));

    std::filesystem::remove(mDir.File("assets/strings.xml"));
    ClearFileIndex();
    LoadAssetManifest();
    TStringTable table;
    // Without the assets file LoadStartupFiles reports failure, but it still loads the user file.
    EXPECT_FALSE(table.LoadStartupFiles());
    EXPECT_EQ(table.GetString("B"), str("user"));
}

TEST_F(StringTableTest, FlashLabels) {
    struct Case {
        Rows rows;
        std::vector<str> labels;
    };
    const Case cases[] = {
        {{{"FLASH_B"}, {"FLASH_A"}, {"flash1_2"}, {"FLASH"}}, {"FLASH_A", "FLASH_B"}},
        {{{""},
          {"f"},
          {"flash"},
          {"flash3"},
          {"flash12_34"},
          {"flash123"},
          {"flash_1"},
          {"flashy"},
          {"Flash1"},
          {"flash-1"}},
         {"flash-1", "flash123", "flash12_34", "flash3"}},
        {{{"NOTHING"}}, {}},
    };
    for (const Case& c : cases) {
        TStringTable table;
        Rows rows = c.rows;
        const std::string sheet = Sheet(rows);
        table.LoadText(sheet.data(), sheet.size());
        // GetFlashText appends to the vector it is given, so the "kept" entry already there stays
        // first.
        std::vector<str> labels{"kept"};
        table.GetFlashText(labels);
        std::vector<str> expected{"kept"};
        expected.insert(expected.end(), c.labels.begin(), c.labels.end());
        EXPECT_EQ(labels, expected);
    }
}

}  // namespace
