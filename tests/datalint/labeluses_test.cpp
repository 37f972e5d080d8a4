// The label scan: what it takes for a label in a script, a source and the logic data, and the
// lint's finding when the table lacks one.
#include "labeluses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "datafolder.h"
#include "datalint.h"
#include "support/tempdir.h"

namespace {

using datalint::LabelUse;
using datalint_testing::CopiedData;

// Keeps only each use's label, dropping where it was found, and sorts the result so the
// expectations compare as sorted lists whatever order the scan reports in; a label used twice
// stays in twice.
std::vector<std::string> Labels(const std::vector<LabelUse>& uses) {
    std::vector<std::string> labels;
    for (const LabelUse& use : uses)
        labels.push_back(use.label);
    std::sort(labels.begin(), labels.end());
    return labels;
}

// The script mixes the labels the scan must take with quoted words it must skip: words in
// comments, a window's name, a table key, a hash-prefixed text, a capitalised word and an image
// path.
TEST(LabelUses, ScriptLabelsButNotNamesKeysOrComments) {
    const char* script = R"(-- the "comment_label" is not looked up
kSizes = { button_narrow = { 100, 36 } }
local function Bar(name, x)
    return Window { name = name, x = x }
end
MakeDialog {
    Window { name = "the_frame", label = 'title_label',
        Bar("water_bar", 10),
        Text { label = "#literal_text" },
        Button { label = "ok_label", image = "ui/kit/button.png" }, "button_narrow",
        Text { label = "Plain" },
    },
}
SetFocus("the_frame")
local t = GetString("partner_link") -- and "after_code" in a comment
)";
    // "title_label" in single quotes and "ok_label" are taken as labels, and "partner_link" as a
    // GetString argument. "the_frame" is a window's name, "button_narrow" is a key of kSizes,
    // "#literal_text" and "Plain" are not snake_case words, and "comment_label" and "after_code"
    // lie in comments. "water_bar" is left out too.
    EXPECT_EQ(Labels(datalint::LuaLabelUses(script, "x.lua")),
              (std::vector<std::string>{"ok_label", "partner_link", "title_label"}));
}

// Only a whole quoted label, or a named constant defined in the same text, counts as a lookup.
TEST(LabelUses, SourceLookupsOfLiteralsAndConstants) {
    const char* source = R"(
constexpr char kTitle[] = "history_title";
const char kMissing[] = "#####";
str a = GetLocalizedText("death_default_str");
str b = GetLocalizedText(str(kTitle));
str c = table->GetString("partner_link");
str d = table->GetString(key + "_short");
str e = GetLocalizedText(kCauseLabels[cause]);
str f = style.GetString("image");
str g = MyGetLocalizedText("not_this");
str h = StringTableText("character_ok");
str i = GetLocalizedText(str("go_") + name);
)";
    // kTitle resolves to "history_title" through its definition. Concatenations ("_short", "go_" +
    // name), the array lookup kCauseLabels[cause], a GetString on another object ("image") and a
    // name that merely ends in GetLocalizedText ("not_this") yield nothing. The never-used
    // kMissing yields nothing either.
    EXPECT_EQ(Labels(datalint::SourceLabelUses(source, "x.cpp")),
              (std::vector<std::string>{"character_ok", "death_default_str", "history_title",
                                        "partner_link"}));
}

// The empty TextID yields no use, so only the two filled attributes come back.
TEST(LabelUses, XmlTextIds) {
    EXPECT_EQ(Labels(datalint::XmlLabelUses(
                  "<M TextID=\"hov_default\"/><M TextID=\"\"/><P TextID=\"poi_channel\"/>", "m")),
              (std::vector<std::string>{"hov_default", "poi_channel"}));
}

// Check "24" is the one the label scan feeds. File and element must match exactly, e.g. "Label
// history_title" for the script that looks the label up.
bool HasFinding(const std::vector<datalint::Finding>& findings, const std::string& file,
                const std::string& element) {
    return std::any_of(findings.begin(), findings.end(), [&](const datalint::Finding& f) {
        return f.check == "24" && f.file == file && f.element == element;
    });
}

// A row taken out of the table: the lint names the label and the script that looks it up.
TEST_F(CopiedData, LabelTakenOutOfTheTableIsNamed) {
    const std::string path = PathOf("strings.xml");
    std::string text = testing_support::ReadFileBytes(path);
    const std::string row =
        "<Row><Cell><Data>history_title</Data></Cell><Cell><Data>History of the Tribe</Data>"
        "</Cell></Row>";
    const size_t at = text.find(row);
    // Stops the test if the row is not found, so a change to the shipped table cannot turn into a
    // silent pass.
    ASSERT_NE(at, std::string::npos) << "the shipped strings.xml has changed";
    text.erase(at, row.size());
    ASSERT_TRUE(testing_support::WriteFileBytes(path, text));
    // The copy is indexed again after the edited table is written and before Run, so the lint
    // reads the shortened table.
    Index();
    const std::vector<datalint::Finding> findings = datalint::Run();
    EXPECT_TRUE(HasFinding(findings, "scripts/ub_history.lua", "Label history_title"))
        << datalint::Describe(findings);
}

// A script that names a label the table lacks.
TEST_F(CopiedData, ScriptLabelWithoutARowIsNamed) {
    const std::string path = PathOf("scripts/ub_stats.lua");
    std::string text = testing_support::ReadFileBytes(path);
    // An empty read would mean the script is not in the copy, and appending to it would test
    // nothing.
    ASSERT_FALSE(text.empty());
    // A table with a label key adds one new use to an otherwise unchanged script.
    text += "\nlocal unused = { label = \"stats_brand_new\" }\n";
    ASSERT_TRUE(testing_support::WriteFileBytes(path, text));
    Index();
    const std::vector<datalint::Finding> findings = datalint::Run();
    EXPECT_TRUE(HasFinding(findings, "scripts/ub_stats.lua", "Label stats_brand_new"))
        << datalint::Describe(findings);
}

}  // namespace
