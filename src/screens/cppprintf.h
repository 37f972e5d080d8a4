// The Lua global "CPP_Printf": printf-style formatting for the screen scripts. The arguments
// after the format travel as numbers (numbers, and strings that read as numbers) or as texts
// (other strings); nil, booleans and tables are skipped.
//
// The format is checked against its arguments, one conversion at a time, so no script can make
// it read or write memory it should not: numbers go to d i u x X o c e E f g G (converted to the
// conversion's type; integers out of range saturate), texts to s. Flags, width and precision
// read as printf reads them, up to 2,047 each. "%%" is a percent sign. "%n", a "*" width or
// precision, an unknown conversion, too few arguments or an argument of the wrong kind make no
// result, with one line in the log; so does a width or precision above 2,047. A result is cut
// at 2,047 characters. Arguments beyond the format's are ignored, as printf ignores them.
//
// Main thread only, like the script state.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct lua_State;

// One argument after the format.
struct ScriptPrintfArg {
    bool isNumber = false;
    double number = 0.0;
    std::string text;
};

// The longest result; longer ones are cut to it.
inline constexpr size_t kScriptPrintfMaxLength = 2047;

// The formatted text, or nothing when the format does not fit the arguments (logged).
std::optional<std::string> FormatScriptText(const std::string& format,
                                            const std::vector<ScriptPrintfArg>& args);

// The Lua function: CPP_Printf(format, ...) -> the text, or no result.
int CPP_Printf(lua_State* L);
