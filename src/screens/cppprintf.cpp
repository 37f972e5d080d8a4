/*
 * Formats script text printf-style without ever giving a script's format to snprintf as written.
 * FormatScriptText walks the format, copying plain text and "%%". For each conversion, ReadSpec
 * parses flags, width, precision and length letters into a Spec. AppendConversion then checks the
 * kind of the next argument and passes one value of a fixed C type to snprintf, through a
 * directive rebuilt by Directive. Any failure stops the walk and leaves a reason, which turns the
 * whole call into no result and one log line; CPP_Printf turns the Lua stack into arguments and
 * pushes the result.
 */
#include "screens/cppprintf.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "foundation/log.h"
#include "script/lua/lua.h"

namespace {

// ReadNumber fails as soon as the running value passes this, so the accumulation never comes near
// int overflow.
constexpr int kMaxField = 2047;

// One conversion as written: "%", flags, width, precision, length, then the letter.
struct Spec {
    // Kept in the order written, repeats included, and copied unchanged into the directive.
    std::string flags;
    // -1 means no width was written, and Directive then leaves the field out.
    int width = -1;
    // -1 means no "." at all; a "." followed by no digits reads as 0, as printf reads "%.f".
    int precision = -1;
    char conversion = 0;
};

// Reads digits at position; false for more than kMaxField.
bool ReadNumber(const std::string& format, size_t& position, int& value) {
    // A run of no digits yields 0 and true, which the precision after a bare "." relies on.
    value = 0;
    while (position < format.size() && format[position] >= '0' && format[position] <= '9') {
        value = value * 10 + (format[position] - '0');
        // Checked after each digit, so the value is at most 2047 × 10 + 9 = 20479 before failing;
        // "2048" fails on its fourth digit.
        if (value > kMaxField) return false;
        ++position;
    }
    return true;
}

// Reads the conversion after a "%"; position ends past the conversion letter. The failure's
// reason names what the script wrote.
bool ReadSpec(const std::string& format, size_t& position, Spec& spec, const char*& reason) {
    while (position < format.size() && std::strchr("-+ #0", format[position]) != nullptr)
        spec.flags += format[position++];
    if (position < format.size() && format[position] == '*') {
        reason = "a \"*\" width";
        return false;
    }
    // ReadNumber is called only when a digit follows, so an absent width stays -1 rather than
    // becoming 0.
    if (position < format.size() && format[position] >= '0' && format[position] <= '9' &&
        !ReadNumber(format, position, spec.width)) {
        reason = "a width above 2047";
        return false;
    }
    if (position < format.size() && format[position] == '.') {
        ++position;
        if (position < format.size() && format[position] == '*') {
            reason = "a \"*\" precision";
            return false;
        }
        if (!ReadNumber(format, position, spec.precision)) {
            reason = "a precision above 2047";
            return false;
        }
    }
    // Length modifiers change nothing here: every number arrives as a double.
    while (position < format.size() && std::strchr("hlLqjzt", format[position]) != nullptr)
        ++position;
    // A format ending right after "%", its flags, width or length letters lands here; for example
    // "50%" fails as a conversion cut off.
    if (position >= format.size()) {
        reason = "a conversion cut off";
        return false;
    }
    // Any byte is taken as the letter here; AppendConversion and the caller decide whether it is
    // known.
    spec.conversion = format[position++];
    return true;
}

// The conversion for snprintf, without a length modifier: the values passed are int, unsigned,
// double and char pointers.
std::string Directive(const Spec& spec) {
    // Example: flags "-0", width 8, precision 3 and 'f' give "%-08.3f". Length letters are never
    // copied, so the argument's type is fixed by AppendConversion alone.
    std::string directive(1, '%');
    directive += spec.flags;
    if (spec.width >= 0) directive += std::to_string(spec.width);
    if (spec.precision >= 0) {
        directive += '.';
        directive += std::to_string(spec.precision);
    }
    directive += spec.conversion;
    return directive;
}

template <class T>
void Append(std::string& out, const std::string& directive, T value) {
    // The first call, with a null buffer, only measures. The second writes into a buffer one byte
    // longer for the terminator, which resize then drops. A size of 0 or below appends nothing.
    int size = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (size <= 0) return;
    std::string piece(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(piece.data(), piece.size(), directive.c_str(), value);
    piece.resize(static_cast<size_t>(size));
    out += piece;
}

// Truncated toward zero, clamped into [low, high]; NaN gives 0.
int64_t Saturate(double value, int64_t low, int64_t high) {
    // NaN has no integer value, and it would fail both comparisons below.
    if (std::isnan(value)) return 0;
    value = std::trunc(value);
    // The bounds are compared as doubles before the cast, so a value outside int64 never reaches
    // static_cast. Example: 3e9 with high 2147483647 returns 2147483647, and -2.7 truncates to -2.
    if (value <= static_cast<double>(low)) return low;
    if (value >= static_cast<double>(high)) return high;
    return static_cast<int64_t>(value);
}

bool AppendConversion(std::string& out, const Spec& spec, const ScriptPrintfArg& arg,
                      const char*& reason) {
    const char c = spec.conversion;
    // Only 's' takes a text. Every other letter needs a number, checked before the switch, so an
    // unknown letter given a text reports the kind mismatch first.
    if (c == 's') {
        if (arg.isNumber) {
            reason = "a number for %s";
            return false;
        }
        Append(out, Directive(spec), arg.text.c_str());
        return true;
    }
    if (!arg.isNumber) {
        reason = "a text for a number";
        return false;
    }
    constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kUnsignedMax = std::numeric_limits<uint32_t>::max();
    switch (c) {
        case 'd':
        case 'i':
            // Example: 1e10 prints as 2147483647, and -0.9 prints as 0.
            Append(out, Directive(spec), static_cast<int>(Saturate(arg.number, kIntMin, kIntMax)));
            return true;
        // The range runs from int32 min to uint32 max, and the cast to unsigned wraps negatives;
        // for example -1 under %x prints ffffffff.
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            // A negative number shows as C shows a negative int given to these.
            Append(out, Directive(spec),
                   static_cast<unsigned>(Saturate(arg.number, kIntMin, kUnsignedMax)));
            return true;
        case 'c':
            // Example: 300 becomes byte 255, and -5 becomes byte 0.
            Append(out, Directive(spec), static_cast<int>(Saturate(arg.number, 0, 255)));
            return true;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            // Doubles pass through unchanged, so NaN and infinities print as snprintf prints them.
            Append(out, Directive(spec), arg.number);
            return true;
        default:
            // Any other letter ends here, 'p' included, so only the types chosen above ever reach
            // snprintf.
            reason = "an unknown conversion";
            return false;
    }
}

}  // namespace

std::optional<std::string> FormatScriptText(const std::string& format,
                                            const std::vector<ScriptPrintfArg>& args) {
    std::string out;
    // Counts the arguments consumed; those left over when the format ends are ignored.
    size_t next = 0;
    size_t position = 0;
    const char* reason = nullptr;
    // Lets the walk stop early once out is past the limit. The last piece may overshoot it, and
    // the resize at the end cuts that back.
    while (position < format.size() && out.size() <= kScriptPrintfMaxLength) {
        const size_t percent = format.find('%', position);
        if (percent == std::string::npos) {
            out.append(format, position, std::string::npos);
            break;
        }
        out.append(format, position, percent - position);
        position = percent + 1;
        // "%%" consumes no argument.
        if (position < format.size() && format[position] == '%') {
            out += '%';
            ++position;
            continue;
        }
        Spec spec;
        if (!ReadSpec(format, position, spec, reason)) break;
        // Refused before the argument count is checked, so "%n" fails even with arguments to
        // spare.
        if (spec.conversion == 'n') {
            reason = "%n";
            break;
        }
        if (next >= args.size()) {
            reason = "too few arguments";
            break;
        }
        // next advances even when the conversion fails, but the walk ends then anyway.
        if (!AppendConversion(out, spec, args[next++], reason)) break;
    }
    // A reason is set only on failure, so any failure discards everything already formatted.
    if (reason != nullptr) {
        // "%.80s" keeps a long format from running the log line on.
        LogPrintf("CPP_Printf: the format \"%.80s\" does not fit its arguments (%s); no result.",
                  format.c_str(), reason);
        return std::nullopt;
    }
    if (out.size() > kScriptPrintfMaxLength) out.resize(kScriptPrintfMaxLength);
    return out;
}

int CPP_Printf(lua_State* L) {
    const int count = lua_gettop(L);
    std::string format;
    // lua_isstring is also true for numbers, so a number given as the format is used as its text.
    // A missing format leaves it empty, which formats to an empty string.
    if (count >= 1 && lua_isstring(L, 1)) {
        // The length is taken explicitly, so a format holding zero bytes is kept whole.
        size_t length = lua_strlen(L, 1);
        format.assign(lua_tostring(L, 1), length);
    }
    std::vector<ScriptPrintfArg> args;
    for (int i = 2; i <= count; ++i) {
        const int type = lua_type(L, i);
        ScriptPrintfArg arg;
        // A string that reads as a number counts as a number. For example, "12" given to %s fails
        // as "a number for %s".
        if (type == LUA_TNUMBER || (type == LUA_TSTRING && lua_isnumber(L, i))) {
            arg.isNumber = true;
            arg.number = lua_tonumber(L, i);
        } else if (type == LUA_TSTRING) {
            arg.text.assign(lua_tostring(L, i), lua_strlen(L, i));
        } else {
            // Values of any other type are dropped, so the arguments after them move up to take
            // their conversions.
            continue;
        }
        args.push_back(std::move(arg));
    }
    std::optional<std::string> text = FormatScriptText(format, args);
    // Returning 0 gives the script no value, which it reads as nil.
    if (!text) return 0;
    lua_pushlstring(L, text->data(), text->size());
    return 1;
}
