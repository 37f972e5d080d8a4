/*
 * Turns saved text into numbers and floats into saved integers. Every integer read goes through
 * one 64-bit parser that works on a view of the bytes and is then clamped to int. Saved floats are
 * multiplied by their factor, rounded when they are within float noise of an integer and truncated
 * otherwise, and are divided by the same factor on the way back.
 */
#include "simulation/data/savedvalues.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "foundation/xml/xmlnode.h"
#include "simulation/data/saturate.h"

namespace {

// The number at the start of the bytes, read as ParseSavedInt64 reads a text of them.
int64_t ParseSavedInt64(std::string_view text) {
    size_t at = 0;
    const auto more = [&] { return at < text.size(); };
    // Skips space plus tab, newline, vertical tab, form feed and carriage return, the C locale's
    // blanks.
    while (more() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r')))
        ++at;
    bool negative = false;
    // Only one sign is taken: for "+-5" the next character is not a digit, so the result is 0.
    if (more() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    // Accumulated as the magnitude, which holds INT64_MIN's; once past it the digits are skipped.
    constexpr uint64_t kMostNegative = static_cast<uint64_t>(INT64_MAX) + 1;
    uint64_t value = 0;
    for (; more() && text[at] >= '0' && text[at] <= '9'; ++at) {
        const uint64_t digit = static_cast<uint64_t>(text[at] - '0');
        // Once the next step would pass 2^63, value sticks at 2^63 for every later digit; twenty
        // nines give INT64_MAX.
        value = value > (kMostNegative - digit) / 10 ? kMostNegative : value * 10 + digit;
    }
    // "-9223372036854775808" reaches exactly 2^63, which cannot be negated as int64_t, hence this
    // branch.
    if (negative) return value >= kMostNegative ? INT64_MIN : -static_cast<int64_t>(value);
    return value > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(value);
}

}  // namespace

int64_t ParseSavedInt64(const char* text) {
    if (text == nullptr) return 0;
    return ParseSavedInt64(std::string_view(text));
}

int ParseSavedInt(const char* text) {
    return SaturateToInt(ParseSavedInt64(text));
}

// The attributes are read where the node keeps them: a load or a new game reads thousands, and a
// text made of each was an allocation each.
int64_t ReadInt64Attribute(const TXmlNode* node, const char* name) {
    return ParseSavedInt64(node->GetAttributeView(name));
}

int ReadIntAttribute(const TXmlNode* node, const char* name) {
    return SaturateToInt(ParseSavedInt64(node->GetAttributeView(name)));
}

int16_t ReadShortAttribute(const TXmlNode* node, const char* name) {
    // The static_cast keeps the low 16 bits of the int: 70000 becomes 4464.
    return static_cast<int16_t>(ReadIntAttribute(node, name));
}

bool IsGiven(const TXmlNode* node, const char* name) {
    // A present but empty attribute counts as not given; " " is given and reads 0.
    return !node->GetAttributeView(name).empty();
}

int ReadIntOr(const TXmlNode* node, const char* name, int fallback) {
    return IsGiven(node, name) ? ReadIntAttribute(node, name) : fallback;
}

int16_t ReadShortOr(const TXmlNode* node, const char* name, int16_t fallback) {
    return IsGiven(node, name) ? ReadShortAttribute(node, name) : fallback;
}

float ReadTextFloatOr(const TXmlNode* node, const char* name, float fallback) {
    return IsGiven(node, name) ? node->GetAttribute(name).ToFloat() : fallback;
}

int SavedFloatToInt(double value, double factor) {
    const double scaled = value * factor;
    if (std::isnan(scaled)) return 0;
    const double nearest = std::round(scaled);
    // 0.53f times 100 is 52.9999995, within about 1.4e-5 of 53, so 53 is written; 123.9 is 0.1
    // away, so it truncates to 123, and -123.9 gives -123.
    const double slack = std::fabs(scaled) * 2.0 * FLT_EPSILON + 1e-6;
    return TruncateToInt(std::fabs(scaled - nearest) <= slack ? nearest : scaled);
}

float SavedIntToFloat(int saved, double factor) {
    // The division is done in double and narrowed once, so 53 comes back as the float nearest
    // 0.53.
    return static_cast<float>(static_cast<double>(saved) / factor);
}

void WriteFloatAttribute(TXmlNode* node, const char* name, float value, double factor) {
    node->SetAttributeInt(name, SavedFloatToInt(value, factor));
}

float ReadFloatAttribute(const TXmlNode* node, const char* name, double factor) {
    return SavedIntToFloat(ReadIntAttribute(node, name), factor);
}
