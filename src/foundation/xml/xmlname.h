// TXmlName: an element or attribute name interned in a document's arena (xmlarena.h), shared by
// every node of that name. Its bytes are a copy in the arena, or the document's own text where the
// name stood when the arena keeps that text. It makes the str of them the first time the str is
// asked for and only then joins the arena's list of names to release, so that a document of many
// names pays for no str it never gives out. Made and destroyed by its arena; one thread at a
// time, as the tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/str.h"

class TXmlArena;

// One bit of 64 for a name (its bytes up to a NUL it may hold), from its length and its first and
// last eight bytes: a node keeps the bits of its attributes' names, and a name whose bit it lacks
// is not among them, found without a look at any. Words, not a loop over the bytes: a lookup is on
// the path of every attribute read or set.
inline uint64_t XmlNameBit(const char* bytes, size_t length) {
    uint64_t mix = length;
    if (length >= 8) {
        uint64_t head;
        uint64_t tail;
        std::memcpy(&head, bytes, 8);
        std::memcpy(&tail, bytes + length - 8, 8);
        mix ^= head ^ (tail << 29 | tail >> 35);
    } else if (length >= 4) {
        uint32_t head;
        uint32_t tail;
        std::memcpy(&head, bytes, 4);
        std::memcpy(&tail, bytes + length - 4, 4);
        mix ^= static_cast<uint64_t>(head) << 8 ^ static_cast<uint64_t>(tail) << 32;
    } else {
        for (size_t i = 0; i < length; ++i)
            mix ^= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i + 8);
    }
    return uint64_t{1} << (mix * 0x9E3779B97F4A7C15u >> 58);
}

class TXmlName {
public:
    TXmlName(const char* bytes, uint32_t length, TXmlArena* arena)
        : mBytes(bytes),
          mLength(length),
          mTextLength(length == 0 ? 0 : TextLength(bytes, length)),
          mBit(XmlNameBit(bytes, mTextLength)),
          mArena(arena) {}
    TXmlName(const TXmlName&) = delete;
    TXmlName& operator=(const TXmlName&) = delete;

    // The name as a str: the text before a NUL byte, should the name hold one.
    const str& Text() const {
        if (!mMade) Make();
        return mText;
    }
    const char* Bytes() const { return mBytes; }
    uint32_t Length() const { return mLength; }
    // The length of the bytes before a NUL byte (all of them when none is held), worked out once:
    // readers of many nodes ask for the names of their attributes again and again.
    uint32_t TextLength() const { return mTextLength; }
    // XmlNameBit of the text, worked out once.
    uint64_t Bit() const { return mBit; }
    // Whether the writer escapes nothing of the text, once the writer has worked it out (a name
    // is written at every node and attribute that bears it): 0 not yet, 1 plain, 2 not plain.
    uint8_t WriteForm() const { return mWriteForm; }
    void SetWriteForm(uint8_t form) const { mWriteForm = form; }
    // The node whose tag the reader last gave an attribute of this name: a second of the name in
    // one tag finds itself there. Any node may be left here; the reader only compares it.
    const void* LastHolder() const { return mLastHolder; }
    void SetLastHolder(const void* node) const { mLastHolder = node; }

private:
    friend class TXmlArena;
    // Makes the str and lists the name with its arena (xmlarena.cpp).
    void Make() const;
    static uint32_t TextLength(const char* bytes, uint32_t length) {
        const void* nul = std::memchr(bytes, '\0', length);
        return nul == nullptr ? length : static_cast<uint32_t>(static_cast<const char*>(nul) - bytes);
    }

    const char* mBytes;
    uint32_t mLength;
    uint32_t mTextLength;
    uint64_t mBit;
    mutable bool mMade = false;
    mutable uint8_t mWriteForm = 0;
    mutable const void* mLastHolder = nullptr;
    mutable str mText;
    TXmlArena* mArena;
    mutable const TXmlName* mNextMade = nullptr;  // the arena's list of names with a str
};
