// The writer behind TXmlNode::ToString.
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/xml/xmlname.h"
#include "foundation/xml/xmlnode.h"

namespace {

// The bytes written as they stand: printable ASCII but the five that have named references. NUL
// is not among them, as it ends what is written.
struct PlainBytes {
    bool plain[256];
    PlainBytes() : plain() {
        for (int b = 0x20; b < 0x80; ++b)
            plain[b] = b != '&' && b != '<' && b != '>' && b != '"' && b != '\'';
    }
};
const PlainBytes kPlain;

constexpr uint64_t kOnes = 0x0101010101010101u;
constexpr uint64_t kHighs = 0x8080808080808080u;

// Whether any of the eight bytes of word is zero, or below n (n at most 0x80).
inline bool HasZero(uint64_t word) {
    return ((word - kOnes) & ~word & kHighs) != 0;
}
inline bool HasBelow(uint64_t word, unsigned n) {
    return ((word - kOnes * n) & ~word & kHighs) != 0;
}

// The length of the run of plain bytes at the start of text, at most length. A saved world's
// text is mostly plain: its words go eight bytes a step, with one test a step instead of a few
// a byte.
size_t PlainRun(const unsigned char* text, size_t length) {
    size_t i = 0;
    for (; length - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        if (((word & kHighs) != 0) | HasBelow(word, 0x20) | HasZero(word ^ (kOnes * '&')) |
            HasZero(word ^ (kOnes * '<')) | HasZero(word ^ (kOnes * '>')) |
            HasZero(word ^ (kOnes * '"')) | HasZero(word ^ (kOnes * '\'')))
            break;
    }
    while (i < length && kPlain.plain[text[i]])
        ++i;
    return i;
}

// The bytes up to length or the first NUL, escaped. The plain bytes between two references go
// in as one run: a saved world is megabytes of text, and a byte at a time was most of the
// writing's time.
void AppendEscaped(std::string& out, const char* text, size_t length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    for (;;) {
        const size_t plain = PlainRun(bytes + i, length - i);
        out.append(text + i, plain);
        i += plain;
        if (i == length) return;
        const unsigned char c = bytes[i++];
        switch (c) {
            case 0:
                return;
            case '&':
                out.append("&amp;", 5);
                continue;
            case '<':
                out.append("&lt;", 4);
                continue;
            case '>':
                out.append("&gt;", 4);
                continue;
            case '"':
                out.append("&quot;", 6);
                continue;
            case '\'':
                out.append("&apos;", 6);
                continue;
            default:
                break;
        }
        char reference[8];
        int used = 0;
        reference[used++] = '&';
        reference[used++] = '#';
        if (c >= 100) reference[used++] = static_cast<char>('0' + c / 100);
        if (c >= 10) reference[used++] = static_cast<char>('0' + c / 10 % 10);
        reference[used++] = static_cast<char>('0' + c % 10);
        reference[used++] = ';';
        out.append(reference, static_cast<size_t>(used));
    }
}

void AppendEscaped(std::string& out, const str& text) {
    AppendEscaped(out, text.c_str(), text.Length());
}

// An interned name's text escaped; whether it needs it is worked out once for the name.
void AppendEscaped(std::string& out, const TXmlName& name) {
    const char* text = name.Bytes();
    const size_t length = name.TextLength();
    if (name.WriteForm() == 0) {
        const bool plain = PlainRun(reinterpret_cast<const unsigned char*>(text), length) == length;
        name.SetWriteForm(plain ? 1 : 2);
    }
    if (name.WriteForm() == 1) {
        out.append(text, length);
    } else {
        AppendEscaped(out, text, length);
    }
}

// A line break and the indentation after it, in one append while the indentation is not deep.
void AppendBreak(std::string& out, size_t indent) {
    static const std::string kBreak = "\n" + std::string(256, ' ');
    if (indent < kBreak.size()) {
        out.append(kBreak.data(), indent + 1);
    } else {
        out += '\n';
        out.append(indent, ' ');
    }
}

}  // namespace

void TXmlNode::WriteTo(std::string& out, int indent) const {
    const size_t spaces = static_cast<size_t>(indent);
    out.append(spaces, ' ');
    out += '<';
    // The start tag's name goes as it stands, up to a NUL it may hold; the end tag's is escaped.
    if (mNameInterned) {
        out.append(mInternedName->Bytes(), mInternedName->TextLength());
    } else {
        out += mOwnName.c_str();
    }
    for (uint32_t i = 0; i < mAttributeCount; ++i) {
        const Attribute& attribute = mAttributes[i];
        AppendBreak(out, spaces + 4);
        if (attribute.isInterned) {
            AppendEscaped(out, *attribute.interned);
        } else {
            AppendEscaped(out, attribute.own);
        }
        out += '=';
        if (attribute.quoted) out += '"';
        if (attribute.plain) {
            out.append(attribute.value, attribute.length);
        } else {
            AppendEscaped(out, attribute.value, attribute.length);
        }
        if (attribute.quoted) out += '"';
    }
    out += ">\n";
    if (mTextLength != 0) {
        out.append(spaces, ' ');
        AppendEscaped(out, mText, mTextLength);
        out += '\n';
    }
    for (const TXmlNode* child : mChildren)
        child->WriteTo(out, indent + 4);
    out.append(spaces, ' ');
    out += "</";
    if (mNameInterned) {
        AppendEscaped(out, *mInternedName);
    } else {
        AppendEscaped(out, mOwnName);
    }
    out += ">\n";
}

str TXmlNode::ToString() {
    // Built in one buffer, then handed over in one write; the hint remembers how large the text
    // was, so repeated saves of a big tree reserve enough at once.
    std::string text;
    text.reserve(static_cast<size_t>(mOutputHint));
    WriteTo(text, 0);
    str result;
    if (mOutputHint > result.Capacity()) result.Reserve(mOutputHint);
    result.WriteAt(0, text.data(), static_cast<int>(text.size()), true);
    if (static_cast<int>(text.size()) > mOutputHint)
        mOutputHint = static_cast<int>(text.size()) + 1;
    return result;
}
