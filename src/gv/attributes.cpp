/*
 * Reads integer, float and boolean attributes, giving the default for absent or empty text. Writes
 * integers and floats as text that is empty when the value equals the default. The readers taking
 * a str name fetch the value as a str. The readers taking a char name get a string_view and copy
 * it into a TerminatedText, so the C library's parsers see a terminated string. Integers go
 * through strtoll and are saturated to 32 bits.
 */
#include "gv/attributes.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/xml/xmlnode.h"

namespace {

// strtoll saturates at 64 bits, which the clamp then brings to 32; an invalid base reads 0.
int32_t ParseInt(const char* text, int base) {
    // Base 0 lets strtoll pick the base from the prefix; any other base outside 2..36 gives 0
    // without parsing.
    if (base != 0 && (base < 2 || base > 36)) return 0;
    return SaturateToInt(std::strtoll(text, nullptr, base));
}

int32_t ParseInt(const str& text, int base) { return ParseInt(text.c_str(), base); }

// An attribute's value (as GetAttributeView gives it: no NUL inside, no terminator after)
// ended by a NUL for the C library's readers; on the stack unless it is long.
class TerminatedText {
public:
    explicit TerminatedText(std::string_view text) {
        // Strict less-than leaves a byte for the terminator: 63 bytes fit in mShort, and 64 go to
        // mLong.
        if (text.size() < sizeof(mShort)) {
            std::memcpy(mShort, text.data(), text.size());
            mShort[text.size()] = '\0';
            mText = mShort;
        } else {
            mLong.assign(text);
            // mText points into this object, so the text lasts only as long as the TerminatedText
            // does.
            mText = mLong.c_str();
        }
    }
    TerminatedText(const TerminatedText&) = delete;
    TerminatedText& operator=(const TerminatedText&) = delete;
    const char* c_str() const { return mText; }

private:
    char mShort[64];
    std::string mLong;
    const char* mText;
};

}  // namespace

int32_t ReadIntAttr(const TXmlNode* node, const str& name, int32_t def) {
    str text = node->GetAttribute(name);
    return text.Length() == 0 ? def : ParseInt(text, 10);
}

int32_t ReadIntAttrBase(const TXmlNode* node, const str& name, int32_t def, int base) {
    str text = node->GetAttribute(name);
    return text.Length() == 0 ? def : ParseInt(text, base);
}

float ReadFloatAttr(const TXmlNode* node, const str& name, float def) {
    str text = node->GetAttribute(name);
    // strtof reads 0 from text without digits, so unparsable text gives 0 rather than the default.
    return text.Length() == 0 ? def : std::strtof(text.c_str(), nullptr);
}

bool ReadBoolAttr(const TXmlNode* node, const str& name, bool def) {
    str text = node->GetAttribute(name);
    return text.Length() == 0 ? def : ParseInt(text, 10) != 0;
}

int32_t ReadIntAttr(const TXmlNode* node, const char* name, int32_t def) {
    return ReadIntAttrBase(node, name, def, 10);
}

int32_t ReadIntAttrBase(const TXmlNode* node, const char* name, int32_t def, int base) {
    const std::string_view text = node->GetAttributeView(name);
    // The temporary lives until the end of the full expression, so its pointer stays valid while
    // ParseInt runs.
    return text.empty() ? def : ParseInt(TerminatedText(text).c_str(), base);
}

float ReadFloatAttr(const TXmlNode* node, const char* name, float def) {
    const std::string_view text = node->GetAttributeView(name);
    return text.empty() ? def : std::strtof(TerminatedText(text).c_str(), nullptr);
}

bool ReadBoolAttr(const TXmlNode* node, const char* name, bool def) {
    const std::string_view text = node->GetAttributeView(name);
    return text.empty() ? def : ParseInt(TerminatedText(text).c_str(), 10) != 0;
}

void WriteFloatAttr(TXmlNode* node, const str& name, float value, float def) {
    // Example: 1.5 with default 1 writes "1.5". A value equal to the default writes empty text,
    // which reads back as the default.
    node->SetAttribute(name, value == def ? str() : str::Format("%g", static_cast<double>(value)));
}

void WriteIntAttr(TXmlNode* node, const str& name, int32_t value, int32_t def) {
    node->SetAttribute(name, value == def ? str() : str::Format("%d", value));
}
