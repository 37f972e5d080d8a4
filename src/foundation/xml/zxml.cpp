/*
 * Unpacks ZXML data: a 12-byte header holding the four bytes "ZXML", then the packed and unpacked
 * lengths as little-endian 32-bit integers, followed by packed bytes that Inflate expands. IsZxml
 * looks only at the four leading bytes. UnpackZxml checks both sizes, inflates into a new buffer
 * and hands that buffer over with a NUL after the text. Each failure goes through Refuse, which
 * writes the reason to the caller's string when one is given and to the log otherwise.
 */
#include "foundation/xml/zxml.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/file/inflate.h"
#include "foundation/log.h"

namespace {

constexpr size_t kZxmlHeader = 12;
constexpr int32_t kLargestUnpacked = 64 * 1024 * 1024;

int32_t ReadZxmlInt32(const char* data) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    // Little-endian: bytes 10 00 00 00 read as 16, and a set top bit in the fourth byte gives a
    // negative value, which the range check refuses.
    return static_cast<int32_t>(
        static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
        static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

bool Refuse(std::string* problem, const str& reason) {
    if (problem != nullptr) {
        *problem = reason.c_str();
    } else {
        LogPrintf("%s", reason.c_str());
    }
    return false;
}

}  // namespace

bool IsZxml(const char* data, size_t length) {
    return data != nullptr && length >= 4 && std::memcmp(data, "ZXML", 4) == 0;
}

bool UnpackZxml(const char* data, size_t length, std::unique_ptr<char[]>& text, size_t& textLength,
                std::string* problem) {
    // Cleared first, so every false answer leaves the caller with no text and a length of 0.
    text.reset();
    textLength = 0;
    if (length < kZxmlHeader) {
        return Refuse(problem, str::Format("ZXML data cut short: %u bytes",
                                           static_cast<unsigned int>(length)));
    }
    const int32_t packed = ReadZxmlInt32(data + 4);
    const int32_t unpacked = ReadZxmlInt32(data + 8);
    // The packed length must fit in the bytes after the header: with 20 bytes of data, at most 8.
    if (packed < 0 || static_cast<size_t>(packed) > length - kZxmlHeader || unpacked < 0 ||
        unpacked > kLargestUnpacked) {
        return Refuse(problem,
                      str::Format("ZXML sizes out of range: packed %d, unpacked %d, %u bytes",
                                  packed, unpacked, static_cast<unsigned int>(length)));
    }
    // Left uninitialised: only what the stream produces is read.
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(unpacked) + 1]);
    // Holds the buffer's capacity going in; its value afterwards is taken as the text's length.
    unsigned long produced = static_cast<unsigned long>(unpacked);
    const int status = Inflate(reinterpret_cast<unsigned char*>(buffer.get()), &produced,
                               reinterpret_cast<const unsigned char*>(data) + kZxmlHeader,
                               static_cast<unsigned long>(packed));
    if (status != Z_OK) {
        return Refuse(problem, str::Format("ZXML data does not inflate (zlib status %d)", status));
    }
    buffer[produced] = '\0';
    text = std::move(buffer);
    textLength = produced;
    return true;
}
