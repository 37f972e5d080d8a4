// The writer behind TXmlNode::ToString.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "foundation/log.h"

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

// Nonzero when any of the eight bytes of word is zero, or below n (n at most 0x80): masks, so
// that a word's tests are joined without a branch each.
inline uint64_t ZeroBytes(uint64_t word) {
    return (word - kOnes) & ~word & kHighs;
}
inline uint64_t BytesBelow(uint64_t word, unsigned n) {
    return (word - kOnes * n) & ~word & kHighs;
}

// The length of the run of plain bytes at the start of text, at most length. A saved world's
// text is mostly plain: its words go eight bytes a step, with one test a step instead of a few
// a byte.
size_t PlainRun(const unsigned char* text, size_t length) {
    size_t i = 0;
    for (; length - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, 8);
        const uint64_t special = (word & kHighs) | BytesBelow(word, 0x20) |
                                 ZeroBytes(word ^ (kOnes * '&')) | ZeroBytes(word ^ (kOnes * '<')) |
                                 ZeroBytes(word ^ (kOnes * '>')) | ZeroBytes(word ^ (kOnes * '"')) |
                                 ZeroBytes(word ^ (kOnes * '\''));
        if (special != 0) break;
    }
    while (i < length && kPlain.plain[text[i]])
        ++i;
    return i;
}

// Where the writer puts a text: its bytes (TextWriter), or only their count (TextCounter), so
// that the text is measured first and then written into a buffer of its size at once.
class TextCounter {
public:
    void Put(const char*, size_t count) { mSize += count; }
    void Put(char) { ++mSize; }
    void Spaces(size_t count) { mSize += count; }
    size_t Size() const { return mSize; }

private:
    size_t mSize = 0;
};

class TextWriter {
public:
    explicit TextWriter(char* buffer) : mAt(buffer) {}
    void Put(const char* bytes, size_t count) {
        if (count != 0) std::memcpy(mAt, bytes, count);
        mAt += count;
    }
    void Put(char c) { *mAt++ = c; }
    void Spaces(size_t count) {
        std::memset(mAt, ' ', count);
        mAt += count;
    }
    const char* At() const { return mAt; }

private:
    char* mAt;
};

// The bytes up to length or the first NUL, escaped. The plain bytes between two references go
// in as one run: a saved world is megabytes of text, and a byte at a time was most of the
// writing's time.
template <class Sink>
void AppendEscaped(Sink& out, const char* text, size_t length) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    for (;;) {
        const size_t plain = PlainRun(bytes + i, length - i);
        out.Put(text + i, plain);
        i += plain;
        if (i == length) return;
        const unsigned char c = bytes[i++];
        switch (c) {
            case 0:
                return;
            case '&':
                out.Put("&amp;", 5);
                continue;
            case '<':
                out.Put("&lt;", 4);
                continue;
            case '>':
                out.Put("&gt;", 4);
                continue;
            case '"':
                out.Put("&quot;", 6);
                continue;
            case '\'':
                out.Put("&apos;", 6);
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
        out.Put(reference, static_cast<size_t>(used));
    }
}

template <class Sink>
void AppendEscaped(Sink& out, const str& text) {
    AppendEscaped(out, text.c_str(), text.Length());
}

// An interned name's text escaped; whether it needs it is worked out once for the name.
template <class Sink>
void AppendEscaped(Sink& out, const TXmlName& name) {
    const char* text = name.Bytes();
    const size_t length = name.TextLength();
    if (name.WriteForm() == 0) {
        const bool plain = PlainRun(reinterpret_cast<const unsigned char*>(text), length) == length;
        name.SetWriteForm(plain ? 1 : 2);
    }
    if (name.WriteForm() == 1) {
        out.Put(text, length);
    } else {
        AppendEscaped(out, text, length);
    }
}

}  // namespace

template <class Sink>
void TXmlNode::WriteTo(Sink& out, size_t indent) const {
    out.Spaces(indent);
    out.Put('<');
    // The start tag's name goes as it stands, up to a NUL it may hold; the end tag's is escaped.
    if (mNameInterned) {
        out.Put(mInternedName->Bytes(), mInternedName->TextLength());
    } else {
        out.Put(mOwnName.c_str(), std::strlen(mOwnName.c_str()));
    }
    for (uint32_t i = 0; i < mAttributeCount; ++i) {
        const Attribute& attribute = mAttributes[i];
        out.Put('\n');
        out.Spaces(indent + 4);
        if (attribute.isInterned) {
            AppendEscaped(out, *attribute.interned);
        } else {
            AppendEscaped(out, attribute.own);
        }
        out.Put('=');
        if (attribute.quoted) out.Put('"');
        if (attribute.plain) {
            out.Put(attribute.value, attribute.length);
        } else {
            AppendEscaped(out, attribute.value, attribute.length);
        }
        if (attribute.quoted) out.Put('"');
    }
    out.Put(">\n", 2);
    if (mTextLength != 0) {
        out.Spaces(indent);
        AppendEscaped(out, mText, mTextLength);
        out.Put('\n');
    }
    for (const TXmlNode* child : mChildren)
        child->WriteTo(out, indent + 4);
    out.Spaces(indent);
    out.Put("</", 2);
    if (mNameInterned) {
        AppendEscaped(out, *mInternedName);
    } else {
        AppendEscaped(out, mOwnName);
    }
    out.Put(">\n", 2);
}

str TXmlNode::ToString() {
    // Measured, then written into a buffer of its size: a saved world's text is some 170 KB, and
    // a buffer grown to it by doubling took and filled twice that.
    TextCounter counter;
    WriteTo(counter, 0);
    const size_t size = counter.Size();
    if (size > static_cast<size_t>(INT_MAX) - 1) {
        LogPrintf("XML text of %zu bytes is too large to write", size);
        return str();
    }
    std::unique_ptr<char[]> buffer(new char[size]);
    TextWriter writer(buffer.get());
    WriteTo(writer, 0);
    return str(buffer.get(), static_cast<int>(size));
}
