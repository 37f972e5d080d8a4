#include "simulation/data/savedvalues.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "foundation/xml/xmlnode.h"
#include "simulation/data/saturate.h"

int64_t ParseSavedInt64(const char* text) {
    if (text == nullptr) return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // Accumulated as the magnitude, which holds INT64_MIN's; once past it the digits are skipped.
    constexpr uint64_t kMostNegative = static_cast<uint64_t>(INT64_MAX) + 1;
    uint64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        value = value > (kMostNegative - digit) / 10 ? kMostNegative : value * 10 + digit;
    }
    if (negative) return value >= kMostNegative ? INT64_MIN : -static_cast<int64_t>(value);
    return value > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(value);
}

int ParseSavedInt(const char* text) {
    return SaturateToInt(ParseSavedInt64(text));
}

int64_t ReadInt64Attribute(const TXmlNode* node, const char* name) {
    return ParseSavedInt64(node->GetAttribute(name).c_str());
}

int ReadIntAttribute(const TXmlNode* node, const char* name) {
    return ParseSavedInt(node->GetAttribute(name));
}

int16_t ReadShortAttribute(const TXmlNode* node, const char* name) {
    return static_cast<int16_t>(ReadIntAttribute(node, name));
}

bool IsGiven(const TXmlNode* node, const char* name) {
    return node->GetAttribute(name).Length() != 0;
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
    const double slack = std::fabs(scaled) * 2.0 * FLT_EPSILON + 1e-6;
    return TruncateToInt(std::fabs(scaled - nearest) <= slack ? nearest : scaled);
}

float SavedIntToFloat(int saved, double factor) {
    return static_cast<float>(static_cast<double>(saved) / factor);
}

void WriteFloatAttribute(TXmlNode* node, const char* name, float value, double factor) {
    node->SetAttributeInt(name, SavedFloatToInt(value, factor));
}

float ReadFloatAttribute(const TXmlNode* node, const char* name, double factor) {
    return SavedIntToFloat(ReadIntAttribute(node, name), factor);
}
