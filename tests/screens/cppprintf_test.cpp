// CPP_Printf: the checked formatter, and the Lua function over it.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "screens/cppprintf.h"
#include "script/lua/lua.h"
#include "script/script.h"
#include "support/logcapture.h"

namespace {

// TextArg sets only the text, so it relies on the struct's defaults for isNumber and number.
ScriptPrintfArg Number(double value) {
    ScriptPrintfArg arg;
    arg.isNumber = true;
    arg.number = value;
    return arg;
}

ScriptPrintfArg TextArg(const std::string& value) {
    ScriptPrintfArg arg;
    arg.text = value;
    return arg;
}

// Builds the expected text with the C library's snprintf, so a case can be checked against the
// platform's own formatting. Its arguments go in the fixed order double, text, int, so only a
// format taking them in that order fits. Output longer than 255 characters is cut by the buffer.
std::string Printf(const char* format, double number, const char* text, int value) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, number, text, value);
    return buffer;
}

// Each format runs through FormatScriptText and must give a value equal to its expected text.
// Saturation clamps 1e20 to 2147483647 for %d and to 4294967295 for %u, and -1e20 to -2147483648.
// A width of 2047 pads the 1 with 2046 spaces; the next test refuses 2048.
TEST(CppPrintfTest, FormatsWhatFitsItsArguments) {
    const struct {
        const char* name;
        std::string format;
        std::vector<ScriptPrintfArg> args;
        std::string expected;
    } cases[] = {
        {"text and number", "%s has %.0f", {TextArg("Tom"), Number(3)}, "Tom has 3"},
        {"no conversion", "plain", {}, "plain"},
        {"empty", "", {}, ""},
        {"percent", "100%%", {}, "100%"},
        {"flags, width, precision",
         "%5.2f|%-4s|%x",
         {Number(3.14159), TextArg("ab"), Number(255)},
         Printf("%5.2f|%-4s|%x", 3.14159, "ab", 255)},
        {"more flags",
         "%+d %05d %#o %X %e %G %c",
         {Number(7), Number(-42), Number(8), Number(48879), Number(1234.5), Number(0.0001),
          Number(65)},
         "+7 -0042 010 BEEF 1.234500e+03 0.0001 A"},
        {"precision cuts a text", "%.2s", {TextArg("abcdef")}, "ab"},
        {"integers are truncated", "%d %i", {Number(2.9), Number(-2.9)}, "2 -2"},
        {"integers saturate",
         "%d %d %u",
         {Number(1e20), Number(-1e20), Number(1e20)},
         "2147483647 -2147483648 4294967295"},
        {"a negative number in hex", "%x", {Number(-1)}, "ffffffff"},
        {"not a number", "%d", {Number(std::numeric_limits<double>::quiet_NaN())}, "0"},
        {"length modifiers are read past", "%ld %lf", {Number(5), Number(0.5)}, "5 0.500000"},
        {"arguments beyond the format", "%s", {TextArg("a"), TextArg("b")}, "a"},
        {"widest field", "%2047d", {Number(1)}, std::string(2046, ' ') + "1"},
    };
    for (const auto& c : cases) {
        // All cases share one assertion site, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        std::optional<std::string> result = FormatScriptText(c.format, c.args);
        // ASSERT leaves the test at the first refusal, so an empty optional is never dereferenced
        // below.
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
}

// Each refused format must give no value and log exactly one line naming CPP_Printf. Star width
// and star precision are refused along with %n and %p. So is a trailing % with nothing after it,
// and so are a width of 2048 and a precision of 9999.
TEST(CppPrintfTest, AFormatThatDoesNotFitGivesNoResultAndOneLine) {
    testing_support::LogCapture log;
    const struct {
        const char* name;
        std::string format;
        std::vector<ScriptPrintfArg> args;
    } cases[] = {
        {"a number for %s", "%s", {Number(1)}},
        {"a word for %d", "%d", {TextArg("word")}},
        {"%n", "ab%n", {Number(0)}},
        {"a star width", "%*d", {Number(3), Number(1)}},
        {"a star precision", "%.*f", {Number(3), Number(1)}},
        {"a missing argument", "%s and %s", {TextArg("one")}},
        {"an unknown conversion", "%q", {Number(1)}},
        {"a pointer", "%p", {Number(1)}},
        {"a conversion cut off", "50%", {}},
        {"a width too wide", "%2048d", {Number(1)}},
        {"a precision too long", "%.9999f", {Number(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing before each case makes the count of one line belong to that case alone.
        log.Clear();
        EXPECT_FALSE(FormatScriptText(c.format, c.args).has_value());
        const std::vector<std::string> lines = log.Messages();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("CPP_Printf"), std::string::npos) << lines[0];
    }
}

// With 3000 'w's the expected text holds only 'w's, so the cut falls inside the word and the '!'
// is lost. The second call pairs 2000 'a's with a field of width 2000; each part is within its own
// limit, but the whole result is still cut to kScriptPrintfMaxLength.
TEST(CppPrintfTest, ALongResultIsCut) {
    const std::string word(3000, 'w');
    std::optional<std::string> result = FormatScriptText("%s!", {TextArg(word)});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, std::string(kScriptPrintfMaxLength, 'w'));
    result = FormatScriptText(std::string(2000, 'a') + "%2000s", {TextArg("b")});
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->size(), kScriptPrintfMaxLength);
}

// The Lua function in a script of its own: the result of a call, or "<none>" without one.
class CppPrintfLuaTest : public ::testing::Test {
protected:
    // Registers the C function as the global CPP_Printf in this fixture's script state.
    void SetUp() override {
        lua_State* L = mScript.GetState();
        lua_pushstring(L, "CPP_Printf");
        lua_pushcfunction(L, &CPP_Printf);
        lua_settable(L, LUA_GLOBALSINDEX);
    }

    // The call is run twice. The first run goes through count, whose arg.n gives how many results
    // came back. The second run stores the first result in r. Resetting r to nil keeps a previous
    // case's value from showing through.
    std::string Call(const std::string& arguments) {
        lua_State* L = mScript.GetState();
        const std::string call = "CPP_Printf(" + arguments + ")";
        mScript.DoLuaString(("local function count(...) return arg.n end "
                             "r = nil n = count(" +
                             call + ") r = " + call)
                                .c_str());
        lua_pushstring(L, "n");
        lua_gettable(L, LUA_GLOBALSINDEX);
        // lua_tonumber gives 0 for a value that is not a number.
        const int results = static_cast<int>(lua_tonumber(L, -1));
        lua_pop(L, 1);
        if (results == 0) return "<none>";
        lua_pushstring(L, "r");
        lua_gettable(L, LUA_GLOBALSINDEX);
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not a string>";
        lua_pop(L, 1);
        return text;
    }

    TScript mScript;
};

// Numeric strings travel as numbers: '42' formats under %.0f, and ' 1e2 ' gives 100.0. That is why
// '1e2' is refused by %s. nil, true and a table are skipped, so two texts remain for the two %s.
TEST_F(CppPrintfLuaTest, ArgumentsTravelAsNumbersOrTexts) {
    const struct {
        const char* arguments;
        const char* expected;
    } cases[] = {
        {"'%s has %.0f', 'Tom', 3", "Tom has 3"},
        {"'%.0f', '42'", "42"},
        {"", ""},
        {"'%s-%s', nil, 'a', true, {}, 'b'", "a-b"},
        {"'%s', 5", "<none>"},
        {"'%d', 'word'", "<none>"},
        {"'%s', '1e2'", "<none>"},
        {"'%.1f', ' 1e2 '", "100.0"},
        {"12", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(Call(c.arguments), c.expected);
    }
}

}  // namespace
