/*
 * Exercises the script engine's value layer at two levels. The byte and wide numeral parsers,
 * number formatting, the integer wrap and clamp helpers and the string hash are called directly
 * against tables of expected results. Fixture tests then drive conversions, concatenation,
 * indexing, metamethods and ordering through the native stack interface. Each fixture test opens a
 * new state in SetUp and closes it in TearDown, so fields written into a type's shared table never
 * reach the next test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "script/lua/lua.h"
#include "script/lua/numconv.h"
#include "script/lua/stringtable.h"

namespace {

class LuaValuesTest : public ::testing::Test {
protected:
    void SetUp() override { L = lua_open(); }
    void TearDown() override { lua_close(L); }

    // Takes the length from lua_strlen rather than the first zero unit, so the whole slot is
    // compared; when lua_towstring yields null the marker text is returned, which no expected
    // value in these tests equals.
    std::u16string Wide(int idx) {
        const char16_t* w = lua_towstring(L, idx);
        return w != nullptr ? std::u16string(w, lua_strlen(L, idx)) : u"<none>";
    }

    lua_State* L = nullptr;
};

constexpr double kNotANumber = -12345.678;  // marks "no conversion" in the tables below

// Surrounding whitespace is allowed, but hex, inf and nan are refused, as is a lone dot or an
// exponent without digits. An underflowing exponent gives 0, and an overflowing one gives an
// infinity of the numeral's sign.
TEST(LuaNumbersTest, ByteStringsFollowTheDecimalGrammar) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {" -5 ", -5},
        {"0x10", kNotANumber},
        {"inf", kNotANumber},
        {"nan", kNotANumber},
        {"1e5", 1e5},
        {"1.", 1},
        {".5", 0.5},
        {".", kNotANumber},
        {"", kNotANumber},
        {"  ", kNotANumber},
        {"1e", kNotANumber},
        {"1e+", kNotANumber},
        {"+3", 3},
        {"\t12\n", 12},
        {"1 2", kNotANumber},
        {"12abc", kNotANumber},
        {"0.1", 0.1},
        {"1e-999", 0},
        {"-.25e1", -2.5},
        {"- 1", kNotANumber},
    };
    for (const Case& c : cases) {
        // Starting at the sentinel means a call that reports success without writing n fails the
        // value check below.
        lua_Number n = kNotANumber;
        bool ok = luaO_str2d(c.text, &n);
        // Success is expected exactly when the table gives a real value; the quoted text
        // identifies the failing case.
        EXPECT_EQ(ok, c.value != kNotANumber) << '"' << c.text << '"';
        if (ok) {
            EXPECT_EQ(n, c.value) << '"' << c.text << '"';
        }
    }
    lua_Number n = 0;
    ASSERT_TRUE(luaO_str2d("1e999", &n));
    EXPECT_TRUE(std::isinf(n) && n > 0);
    ASSERT_TRUE(luaO_str2d("-1e999", &n));
    EXPECT_TRUE(std::isinf(n) && n < 0);
}

// The wide grammar differs from the byte one: hex integers and hex fractions with a binary
// exponent parse (0x1.8p1 is 1.5 times 2, so 3), while 0x1p4 and negative hex fail. A lone ".",
// "+", "0x" or "e5" gives 0. A leading space fails, a trailing ASCII space is accepted, and a
// trailing U+3000 fails.
TEST(LuaNumbersTest, WideNumerals) {
    struct Case {
        const char16_t* text;
        double value;
    };
    const Case cases[] = {
        {u"0x1F", 31},
        {u"0x1p4", kNotANumber},
        {u"0x1.8p1", 3},
        {u"-0x10", kNotANumber},
        {u".", 0},
        {u"+", 0},
        {u"0x", 0},
        {u"e5", 0},
        {u"12", 12},
        {u" 12", kNotANumber},
        {u"12 ", 12},
        {u"0X1f", 31},
        {u"1.5e2", 150},
        {u"-2.5", -2.5},
        {u"", kNotANumber},
        {u"0x.8", 0.5},
        {u"0x1.0p-2", 0.25},
        {u"0.1", 0.1},
        {u"12\u3000", kNotANumber},
        {u"1e+2", 100},
    };
    for (const Case& c : cases) {
        lua_Number n = kNotANumber;
        bool ok = luaO_wstr2d(c.text, &n);
        EXPECT_EQ(ok, c.value != kNotANumber) << c.value;
        if (ok) {
            EXPECT_EQ(n, c.value) << c.value;
        }
    }
    // Counts 16-bit units up to the terminator: 3 for "abc", 0 for empty.
    EXPECT_EQ(luaO_wstrlen(u"abc"), 3u);
    EXPECT_EQ(luaO_wstrlen(u""), 0u);
}

// Output keeps fourteen significant digits, so 1/3 shows fourteen threes and 0.1 + 0.2 prints as
// 0.3. For 9007199254740992 the digits 9.0071992547409|92 round up to ...7410, and the trailing
// zero is dropped.
TEST(LuaNumbersTest, NumberToText) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.1, "0.1"},
        {1e100, "1e+100"},
        {100, "100"},
        {-0.0, "-0"},
        {1.0 / 3, "0.33333333333333"},
        {123456789012345.0, "1.2345678901234e+14"},
        {1e15, "1e+15"},
        {0.1 + 0.2, "0.3"},
        {-1.5e-7, "-1.5e-07"},
        {HUGE_VAL, "inf"},
        {-HUGE_VAL, "-inf"},
        {9007199254740992.0, "9.007199254741e+15"},
    };
    for (const Case& c : cases) {
        char out[LUAI_MAXNUMBER2STR];
        lua_number2str(out, c.value);
        EXPECT_STREQ(out, c.text);
    }
}

// Wrap truncates toward zero, then reduces modulo 2^32 into int32: 4294967301 is 2^32 + 5, giving
// 5, and 2^31 gives INT_MIN. A magnitude of 2^63 or more, NaN and infinity all give 0.
TEST(LuaNumbersTest, IntegerConversions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Wrap {
        double in;
        int32_t out;
    };
    const Wrap wraps[] = {
        {-1, -1},
        {2.9, 2},
        {-2.9, -2},
        {4294967295.0, -1},
        {4294967301.0, 5},
        {9223372036854775808.0, 0},
        {-9223372036854775808.0, 0},
        {1e300, 0},
        {nan, 0},
        {HUGE_VAL, 0},
        {2147483648.0, INT_MIN},
    };
    for (const Wrap& w : wraps)
        EXPECT_EQ(luaO_wrapint(w.in), w.out) << w.in;
    // Only the low byte is checked: -1 gives 255, and -2.9 truncates to -2, giving 254.
    EXPECT_EQ(luaO_wrapuint(-1) & 255u, 255u);
    EXPECT_EQ(luaO_wrapuint(-2.9) & 255u, 254u);

    struct Clamp {
        double in;
        int out;
    };
    // Clamp truncates toward zero and saturates at the int range; NaN gives 0 and infinity gives
    // INT_MAX.
    const Clamp clamps[] = {{3.7, 3},         {-3.7, -3}, {1e10, INT_MAX},
                            {-1e10, INT_MIN}, {nan, 0},   {HUGE_VAL, INT_MAX}};
    for (const Clamp& c : clamps)
        EXPECT_EQ(luaO_clampint(c.in), c.out) << c.in;
}

// A byte string and a wide string whose units equal its bytes must hash alike, both for short text
// and for text long enough to be sampled.
TEST(LuaNumbersTest, StringHashIsOneAlgorithmForBytesAndUnits) {
    EXPECT_EQ(luaS_hash("ab", 2), 5161u);
    EXPECT_EQ(luaS_hashw(u"ab", 2), 5161u);
    const char* longText = "a text longer than thirty-one characters, hashed on a sample";
    // Widens each ASCII byte into one unit of the same value, so both hash calls see identical
    // code values.
    std::u16string wide(longText, longText + strlen(longText));
    EXPECT_EQ(luaS_hash(longText, strlen(longText)), luaS_hashw(wide.data(), wide.size()));
    EXPECT_EQ(luaS_hashw(u"", 0), 0u);
}

// lua_tonumber yields 0 for a string that does not convert. The wide "0x1F" converts by the wide
// grammar, while the byte "0x10" is refused.
TEST_F(LuaValuesTest, ConversionsThroughTheInterface) {
    lua_pushstring(L, " -5 ");
    EXPECT_TRUE(lua_isnumber(L, -1));
    EXPECT_EQ(lua_tonumber(L, -1), -5);
    lua_pushstring(L, "0x10");
    EXPECT_FALSE(lua_isnumber(L, -1));
    EXPECT_EQ(lua_tonumber(L, -1), 0);
    lua_pushwstring(L, u"0x1F");
    EXPECT_EQ(lua_tonumber(L, -1), 31);

    lua_pushnumber(L, 0.1);
    EXPECT_EQ(Wide(-1), u"0.1");
    lua_pushnumber(L, 1e100);
    EXPECT_EQ(Wide(-1), u"1e+100");
    lua_pushnumber(L, 2.5);
    // lua_tostring turns the number slot into a string in place, which the type check on the next
    // line observes.
    EXPECT_STREQ(lua_tostring(L, -1), "2.5");
    EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);
    lua_pushnumber(L, 1e15);
    // The length is that of the number's text "1e+15", five characters.
    EXPECT_EQ(lua_strlen(L, -1), 5u);
}

// A wide operand anywhere in the run makes the result wide, even an empty one; numbers alone
// produce a byte string.
TEST_F(LuaValuesTest, WideConcatenation) {
    lua_pushnumber(L, 1);
    lua_pushwstring(L, u"a");
    lua_concat(L, 2);
    EXPECT_EQ(lua_type(L, -1), LUA_TWSTRING);
    EXPECT_EQ(Wide(-1), u"1a");

    lua_pushwstring(L, u"a");
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 3);
    lua_concat(L, 3);
    EXPECT_EQ(Wide(-1), u"a23");

    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2);
    lua_concat(L, 2);
    EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);
    EXPECT_STREQ(lua_tostring(L, -1), "12");

    lua_pushwstring(L, u"");
    lua_pushnumber(L, 5);
    lua_concat(L, 2);
    EXPECT_EQ(Wide(-1), u"5");

    lua_pushwstring(L, u"x");
    lua_pushwstring(L, u"");
    lua_concat(L, 2);
    EXPECT_EQ(Wide(-1), u"x");

    // The mode comes from the last text of the run: a wide string before it is refused.
    lua_settop(L, 0);
    // Run under lua_pcall so the concatenation error comes back as LUA_ERRRUN with its message on
    // the stack.
    lua_pushcfunction(L, [](lua_State* L) -> int {
        lua_pushwstring(L, u"w");
        lua_pushnumber(L, 1);
        lua_pushstring(L, "s");
        lua_concat(L, 3);
        return 0;
    });
    EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "attempt to concatenate a wstring value");
}

TEST_F(LuaValuesTest, ValuesOfOtherTypesReadAndWriteTheirTypeTable) {
    lua_pushnumber(L, 5);
    lua_pushstring(L, "x");
    // Reading a field of a number goes to the numbers' table, which has no "x" yet, so the read
    // gives nil.
    lua_gettable(L, -2);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);

    // Writing a field of a number stores it in the numbers' table, without error.
    lua_pushstring(L, "x");
    lua_pushnumber(L, 1);
    // Index -3 is the number 5 pushed first, so the write targets a number value.
    lua_settable(L, -3);
    lua_pushtypemetatable(L, LUA_TNUMBER);
    lua_pushstring(L, "x");
    lua_rawget(L, -2);
    EXPECT_EQ(lua_tonumber(L, -1), 1);
    lua_settop(L, 0);

    // With a library table as the strings' table, s.foo = 1 sets that library's foo.
    lua_newtable(L);
    // The copy is handed to lua_settypemetatable; the original stays at index 1 for the raw reads
    // below.
    lua_pushvalue(L, -1);
    lua_settypemetatable(L, LUA_TSTRING);
    lua_pushstring(L, "any");
    lua_pushstring(L, "foo");
    lua_pushnumber(L, 1);
    // Index -3 is the string "any", so this write goes through the strings' table at index 1.
    lua_settable(L, -3);
    lua_pushstring(L, "foo");
    lua_rawget(L, 1);
    EXPECT_EQ(lua_tonumber(L, -1), 1);
    lua_pushstring(L, "other");
    lua_pushstring(L, "foo");
    // A different string reads the same field, since all strings share that one table.
    lua_gettable(L, -2);
    EXPECT_EQ(lua_tonumber(L, -1), 1);
}

// The native interface follows the instructions' rule for every kind of value: lua_gettable and
// lua_settable reach the type's shared table, nil alone raises the index error, and the raw
// functions refuse a value that is not a table (a read pushes nil, a write drops its operands).
TEST_F(LuaValuesTest, NativeAccessToEveryKindOfValue) {
    // Static so the captureless lambda can take its address, giving light userdata a stable
    // pointer.
    static int lightTarget;
    struct Case {
        const char* name;
        int type;
        void (*push)(lua_State*);
    };
    const Case cases[] = {
        {"nil", LUA_TNIL, [](lua_State* L) { lua_pushnil(L); }},
        {"boolean", LUA_TBOOLEAN, [](lua_State* L) { lua_pushboolean(L, 1); }},
        {"light userdata", LUA_TLIGHTUSERDATA,
         [](lua_State* L) { lua_pushlightuserdata(L, &lightTarget); }},
        {"number", LUA_TNUMBER, [](lua_State* L) { lua_pushnumber(L, 3); }},
        {"string", LUA_TSTRING, [](lua_State* L) { lua_pushstring(L, "s"); }},
        {"function", LUA_TFUNCTION,
         [](lua_State* L) { lua_pushcfunction(L, [](lua_State*) -> int { return 0; }); }},
        {"thread", LUA_TTHREAD, [](lua_State* L) { lua_newthread(L); }},
        {"wide string", LUA_TWSTRING, [](lua_State* L) { lua_pushwstring(L, u"w"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lua_settop(L, 0);
        c.push(L);

        // Index 1 inside the called function is the argument that lua_pcall passes, the value
        // under test.
        lua_pushcfunction(L, [](lua_State* L) -> int {
            lua_pushstring(L, "field");
            lua_pushnumber(L, 42);
            lua_settable(L, 1);
            lua_pushstring(L, "field");
            lua_gettable(L, 1);
            return 1;
        });
        // Duplicated so a copy survives at index 1 after lua_pcall consumes the function and its
        // argument.
        lua_pushvalue(L, 1);
        const int status = lua_pcall(L, 1, 1, 0);
        if (c.type == LUA_TNIL) {
            EXPECT_EQ(status, LUA_ERRRUN);
            EXPECT_STREQ(lua_tostring(L, -1), "attempt to index a nil value");
        } else {
            ASSERT_EQ(status, 0) << lua_tostring(L, -1);
            EXPECT_EQ(lua_tonumber(L, -1), 42);
            lua_pushtypemetatable(L, c.type);
            lua_pushstring(L, "field");
            lua_rawget(L, -2);
            EXPECT_EQ(lua_tonumber(L, -1), 42);
        }

        lua_settop(L, 1);
        lua_pushstring(L, "field");
        lua_rawget(L, 1);
        // A depth of 2 shows the raw read replaced its key with exactly one value.
        EXPECT_EQ(lua_gettop(L), 2);
        EXPECT_TRUE(lua_isnil(L, -1));
        lua_rawgeti(L, 1, 1);
        EXPECT_EQ(lua_gettop(L), 3);
        EXPECT_TRUE(lua_isnil(L, -1));
        lua_settop(L, 1);
        lua_pushstring(L, "raw");
        lua_pushnumber(L, 1);
        lua_rawset(L, 1);
        lua_pushnumber(L, 2);
        lua_rawseti(L, 1, 1);
        EXPECT_EQ(lua_gettop(L), 1);
    }
}

// Without "__index", lua_gettable reads the metatable's own fields, while lua_settable raises an
// error.
TEST_F(LuaValuesTest, UserdataReadsThroughItsMetatable) {
    lua_newuserdata(L, 4);
    lua_newtable(L);
    lua_pushstring(L, "size");
    lua_pushnumber(L, 3);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
    lua_pushstring(L, "size");
    lua_gettable(L, -2);
    EXPECT_EQ(lua_tonumber(L, -1), 3);
    lua_pop(L, 1);

    lua_pushcfunction(L, [](lua_State* L) -> int {
        lua_pushstring(L, "size");
        lua_pushnumber(L, 4);
        lua_settable(L, 1);
        return 0;
    });
    // Moves the function below the userdata so lua_pcall receives the userdata as its single
    // argument.
    lua_insert(L, 1);
    EXPECT_EQ(lua_pcall(L, 1, 0, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "attempt to index a userdata value");
}

// Ignores its arguments and returns one fixed string, used as every metamethod that only needs to
// be seen running.
int Handler(lua_State* L) {
    lua_pushstring(L, "handled");
    return 1;
}

// Assumes the value at idx has a metatable. Stores f under event with a raw set, so no metamethod
// runs, then pops the metatable to leave the stack as it was.
void SetHandler(lua_State* L, int idx, const char* event, lua_CFunction f) {
    lua_getmetatable(L, idx);
    lua_pushstring(L, event);
    lua_pushcfunction(L, f);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

TEST_F(LuaValuesTest, MetamethodsOfTables) {
    lua_newtable(L);
    lua_newtable(L);
    lua_setmetatable(L, 1);
    SetHandler(L, 1, "__index", Handler);
    lua_pushstring(L, "missing");
    lua_gettable(L, 1);
    EXPECT_STREQ(lua_tostring(L, -1), "handled");
    lua_pop(L, 1);

    // "__concat" is taken from the first operand only when it has one: a table on the left
    // works, a string on the left finds the strings' table and fails.
    SetHandler(L, 1, "__concat", Handler);
    lua_pushvalue(L, 1);
    lua_pushstring(L, "x");
    lua_concat(L, 2);
    EXPECT_STREQ(lua_tostring(L, -1), "handled");
    lua_pop(L, 1);
    lua_pushcfunction(L, [](lua_State* L) -> int {
        lua_pushstring(L, "x");
        lua_pushvalue(L, 1);
        lua_concat(L, 2);
        return 0;
    });
    lua_pushvalue(L, 1);
    EXPECT_EQ(lua_pcall(L, 1, 0, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "attempt to concatenate a table value");
    lua_pop(L, 1);

    // Two tables sharing one metatable compare through its "__eq" and "__lt".
    lua_newtable(L);
    // The new table shares the first table's metatable, so both operands find the same "__eq" and
    // "__lt".
    lua_getmetatable(L, 1);
    lua_setmetatable(L, -2);
    // Before any "__eq" exists, two distinct tables compare unequal.
    EXPECT_FALSE(lua_equal(L, 1, -1));
    SetHandler(L, 1, "__eq", [](lua_State* L) -> int {
        lua_pushboolean(L, 1);
        return 1;
    });
    EXPECT_TRUE(lua_equal(L, 1, -1));
    SetHandler(L, 1, "__lt", [](lua_State* L) -> int {
        lua_pushboolean(L, 0);
        return 1;
    });
    EXPECT_FALSE(lua_lessthan(L, 1, -1));
}

// Strings order by all their bytes, past embedded zeros, and a proper prefix comes first. Numbers
// order numerically, so 2 < 10 even though the text "2" sorts after "10".
TEST_F(LuaValuesTest, StringOrder) {
    lua_pushlstring(L, "a\0b", 3);
    lua_pushlstring(L, "a\0c", 3);
    EXPECT_TRUE(lua_lessthan(L, 1, 2));
    EXPECT_FALSE(lua_lessthan(L, 2, 1));
    lua_pushlstring(L, "a", 1);
    EXPECT_TRUE(lua_lessthan(L, 3, 1));
    EXPECT_FALSE(lua_lessthan(L, 1, 1));
    lua_pushnumber(L, 2);
    lua_pushnumber(L, 10);
    EXPECT_TRUE(lua_lessthan(L, 4, 5));
}

}  // namespace
