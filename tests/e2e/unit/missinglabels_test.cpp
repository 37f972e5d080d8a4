// The judgement of the labels a game's log says the string table lacked (missinglabels.h).
#include "missinglabels.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/prefs/stringtable.h"

namespace e2e {
namespace {

constexpr char kTable[] =
    "<Workbook><Worksheet><Table>"
    "<Row><Cell><Data>character_level_label</Data></Cell><Cell><Data>Level</Data></Cell></Row>"
    "<Row><Cell><Data>succ_default</Data></Cell>"
    "<Cell><Data>$NAME$ has finished $TASK$.</Data></Cell></Row>"
    "<Row><Cell><Data>rest_str</Data></Cell><Cell><Data>resting</Data></Cell></Row>"
    "</Table></Worksheet></Workbook>";

class MissingLabels : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mTable.LoadText(kTable, sizeof kTable - 1)); }
    TStringTable mTable;
};

TEST_F(MissingLabels, TheLogsLinesGiveTheirLabelsInOrder) {
    const std::string log =
        "Sat Dec 12 22:28:05 2026: String table: 656 texts\n"
        "Sat Dec 12 22:28:08 2026:  ##### : Missing string for label 'Level 1'\n"
        "Sat Dec 12 22:28:09 2026:  ##### : Missing string for label ''\n"
        "Sat Dec 12 22:28:12 2026:  ##### : Missing string for label 'Bo's rest isn't over.'\n";
    EXPECT_EQ(MissingLabelsIn(log),
              (std::vector<std::string>{"Level 1", "", "Bo's rest isn't over."}));
    EXPECT_TRUE(MissingLabelsIn("no such line\n").empty());
}

// What a second lookup of a text the game already had may look like, and what it may not.
TEST_F(MissingLabels, ADoubleLookupIsATextTheGameAlreadyHad) {
    const DoubleLookups allowed(mTable, {"Mirri", "Bo", "Sticks Pile"});
    struct Case {
        const char* label;
        bool allowed;
    };
    const Case cases[] = {
        {"Mirri has finished resting.", true},   // a message sentence, its places filled
        {"Level 1", true},                       // the character dialog's level line
        {" Structure near the Big Tree", true},  // a place as the world describes it
        {"Mirri", true},                         // a creature's name, the object of a task
        {"Bo", true},
        {"Mir", true},                           // a name as the player erases or types it
        {"Mirrix", false},
        {"Zor", false},
        {"resting", true},                       // a text of the table as it stands
        {"Level", true},
        {"rest_short", false},                   // a label the table should hold
        {"celebrate", false},
        {"Zorro", false},                        // a word that is no text the game had
        {"", false},                             // nothing to look up
    };
    for (const Case& c : cases)
        EXPECT_EQ(allowed.Allows(c.label), c.allowed) << "'" << c.label << "'";
}

TEST_F(MissingLabels, ALabelWrittenTwiceOrNoDoubleLookupIsAFault) {
    const DoubleLookups allowed(mTable, {"Mirri"});
    EXPECT_TRUE(MissingLabelFaults({"Level 1", "Mirri has finished resting.", "Mirri"}, allowed)
                    .empty());
    EXPECT_EQ(MissingLabelFaults({"Level 1", "celebrate_short", "Level 1"}, allowed),
              (std::vector<std::string>{"'Level 1' is written more than once",
                                        "'celebrate_short' is missing from the string table"}));
}

TEST(NamesIn, TheNamesFilesValuesAndTheDefinitionsNames) {
    EXPECT_EQ(NamesIn("<Names>\n  <Name Value=\"Abbet\"/>\n  <Name Value=\"Mirri\"/>\n</Names>\n"),
              (std::set<std::string>{"Abbet", "Mirri"}));
    EXPECT_EQ(NamesIn("<Location Name=\"Sticks\" FullName=\"Sticks Pile\" "
                      "ObjectName=\"not a name\" NameRequired=\"nor this\"/>"),
              (std::set<std::string>{"Sticks", "Sticks Pile"}));
}

}  // namespace
}  // namespace e2e
