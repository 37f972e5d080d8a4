/*
 * Checks the readers and writers of saved numbers. Text becomes int or int64 with leading blanks
 * and a sign allowed, trailing text ignored, and overflow held at the type's limits. Doubles are
 * truncated toward zero, and floats are saved as integers scaled by a factor. The XML attribute
 * readers are checked against ParseSavedInt applied to the attribute's own text.
 */
#include "simulation/data/savedvalues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/xml/xmlnode.h"
#include "support/printers.h"

namespace {

// Empty or non-numeric text gives 0. Values past the int range hold at 2147483647 or -2147483648
// rather than wrap, so "4294967295" does not turn into -1.
TEST(SavedValuesTest, Integers) {
    const struct {
        const char* text;
        int value;
    } rows[] = {
        {"12", 12},
        {"  -7x", -7},
        {"+5", 5},
        {"", 0},
        {"abc", 0},
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"99999999999", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-99999999999999999999999", -2147483647 - 1},
        {"4294967295", 2147483647},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ParseSavedInt(row.text), row.value) << row.text;
    // A null string reads as 0, the same as empty text.
    EXPECT_EQ(ParseSavedInt(static_cast<const char*>(nullptr)), 0);
    // Truncation goes toward zero (-2.9 gives -2), NaN gives 0, and values past the range are
    // clamped.
    EXPECT_EQ(TruncateToInt(-2.9), -2);
    EXPECT_EQ(TruncateToInt(std::nan("")), 0);
    EXPECT_EQ(TruncateToInt(3e9), 2147483647);
    EXPECT_EQ(TruncateToInt(-3e9), -2147483647 - 1);
}

// Calendar times: the same rules, 64 bits wide.
TEST(SavedValuesTest, LongIntegers) {
    // "9223372036854775808" is one past the largest int64 and holds at it.
    const struct {
        const char* text;
        int64_t value;
    } rows[] = {
        {"1300000000", 1300000000},
        {"1099511627776", int64_t{1} << 40},
        {" -4294967296z", -(int64_t{1} << 32)},
        {"", 0},
        {"x1", 0},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"9223372036854775808", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"-99999999999999999999999999", std::numeric_limits<int64_t>::min()},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ParseSavedInt64(row.text), row.value) << row.text;
    EXPECT_EQ(ParseSavedInt64(nullptr), 0);
}

// The attribute readers read the value where the node keeps it: what they read must be what
// the value's text says, never the document's bytes after it, however the value was written.
TEST(SavedValuesTest, AttributesReadAsTheirText) {
    // Values in odd forms: a character reference, single-quoted and unquoted text, an attribute
    // named 5, a newline and a tab.
    const char* const documents[] = {
        R"(<n a="12" b="  -7x" c="" d="+5" e="99999999999" f="1&#0;2" g="4"5="6"/>)",
        R"(<n a='3'4 b=77 c="-2147483648"/>)",
        "<n a=\"8\n9\" b=\"\t-3\"/>",
    };
    // "missing" is absent from every document, so it checks the answers for empty text.
    const char* const names[] = {"a", "b", "c", "d", "e", "f", "g", "5", "missing"};
    for (const char* text : documents) {
        TXmlNode document;
        document.ParseString(text);
        const TXmlNode* node = document.FindChild("n");
        ASSERT_NE(node, nullptr) << text;
        for (const char* name : names) {
            const str value = node->GetAttribute(name);
            EXPECT_EQ(ReadIntAttribute(node, name), ParseSavedInt(value)) << text << " " << name;
            EXPECT_EQ(ReadInt64Attribute(node, name), ParseSavedInt64(value.c_str()))
                << text << " " << name;
            // An attribute counts as given only when its text is not empty, and ReadIntOr answers
            // the default -9 in exactly those cases.
            EXPECT_EQ(IsGiven(node, name), value.Length() != 0) << text << " " << name;
            EXPECT_EQ(ReadIntOr(node, name, -9), value.Length() != 0 ? ParseSavedInt(value) : -9)
                << text << " " << name;
        }
    }
    // This node is built in code rather than parsed, and SetAttributeInt with ReadShortAttribute
    // gives back -56.
    TXmlNode node("n");
    node.SetAttribute("a", "34");
    node.SetAttributeInt("b", -56);
    EXPECT_EQ(ReadIntAttribute(&node, "a"), 34);
    EXPECT_EQ(ReadShortAttribute(&node, "b"), -56);
    EXPECT_FALSE(IsGiven(&node, "c"));
}

// Every saved integer read back and written again stays the same integer.
TEST(SavedValuesTest, SavedFloatsDoNotDrift) {
    // Each integer within ±1000000 under the default factor, and within ±3000000 under
    // kSavedAgeFactor, must survive int to float to int unchanged. changed counts failures across
    // both loops.
    int changed = 0;
    for (int n = -1000000; n <= 1000000; ++n) {
        if (SavedFloatToInt(SavedIntToFloat(n)) != n) ++changed;
    }
    EXPECT_EQ(changed, 0);
    for (int n = -3000000; n <= 3000000; ++n) {
        if (SavedFloatToInt(SavedIntToFloat(n, kSavedAgeFactor), kSavedAgeFactor) != n) ++changed;
    }
    EXPECT_EQ(changed, 0);
}

TEST(SavedValuesTest, SavedFloatRows) {
    const struct {
        float value;
        double factor;
        int saved;
    } rows[] = {
        {1.239f, 100, 123},
        {-1.239f, 100, -123},
        {0.53f, 100, 53},
        {0.5f, 100, 50},
        {0.333f, 100, 33},
        {2.0f, 100, 200},
        {0.999f, 100, 99},
        {12.34567f, 10000, 123456},
        {1e30f, 100, 2147483647},
        {-1e30f, 100, -2147483647 - 1},
        {std::numeric_limits<float>::quiet_NaN(), 100, 0},
        {std::numeric_limits<float>::infinity(), 100, 2147483647},
        {-std::numeric_limits<float>::infinity(), 100, -2147483647 - 1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SavedFloatToInt(row.value, row.factor), row.saved) << row.value;
    }
    // Reading divides by the default factor of 100, so 33 gives 0.33.
    EXPECT_FLOAT_EQ(SavedIntToFloat(33), 0.33f);
    EXPECT_FLOAT_EQ(SavedIntToFloat(123), 1.23f);

    // The attribute carries the scaled integer as text, and an absent attribute reads as 0.
    TXmlNode node("Data");
    WriteFloatAttribute(&node, "Speed", 0.53f);
    EXPECT_EQ(node.GetAttribute("Speed"), str("53"));
    EXPECT_FLOAT_EQ(ReadFloatAttribute(&node, "Speed"), 0.53f);
    EXPECT_EQ(ReadFloatAttribute(&node, "Absent"), 0.0f);
}

}  // namespace
