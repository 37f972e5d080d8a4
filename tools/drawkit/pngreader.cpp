/*
 * Reads PNG data two ways. DecodePng decodes whole images to 8-bit RGBA through libpng's
 * simplified API. ListPngChunks walks the chunk headers without decoding, reporting the IHDR size
 * and every chunk type up to IEND.
 */
#include "pngreader.h"

#include <png.h>

#include <cstring>

namespace drawkit {

bool DecodePng(const std::string& bytes, Image* out, std::string* error) {
    png_image image;
    // The simplified API needs a zeroed struct with its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        *error = std::string("not a PNG: ") + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // Sizes of zero or above 16384 on either side are refused before any pixel buffer is
    // allocated.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
        png_image_free(&image);
        *error = "a PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height);
        return false;
    }
    Image decoded(int(image.width), int(image.height));
    // A row stride of 0 means tightly packed rows. *out is left alone unless decoding succeeds.
    if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        *error = std::string("a broken PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    *out = std::move(decoded);
    return true;
}

namespace {

// This reads a 32-bit big-endian value without checking bounds; its callers ensure four bytes
// exist at `at`.
uint32_t BigEndian(const std::string& bytes, size_t at) {
    return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
           (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
}

}  // namespace

bool ListPngChunks(const std::string& bytes, PngChunks* out, std::string* error) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes cover the signature (8), the IHDR length and type (8), its 13 data bytes, and its
    // CRC (4).
    if (bytes.size() < 33 || bytes.compare(0, 8, kSignature, 8) != 0 ||
        bytes.compare(12, 4, "IHDR") != 0) {
        *error = "not a PNG file";
        return false;
    }
    PngChunks chunks;
    chunks.width = BigEndian(bytes, 16);
    chunks.height = BigEndian(bytes, 20);
    // Each chunk: length, type, data, CRC; the length is checked against what is left.
    for (size_t at = 8;;) {
        // at never passes the end, because it only advances past chunks already checked to fit, so
        // this subtraction cannot wrap.
        if (bytes.size() - at < 12) {
            *error = "a PNG cut short";
            return false;
        }
        const uint32_t length = BigEndian(bytes, at);
        if (length > bytes.size() - at - 12) {
            *error = "a PNG chunk longer than the file";
            return false;
        }
        chunks.types.push_back(bytes.substr(at + 4, 4));
        at += 12 + size_t(length);
        // The walk stops at IEND, and any bytes after it are ignored. A file without IEND ends
        // with the "cut short" error.
        if (chunks.types.back() == "IEND") break;
    }
    *out = std::move(chunks);
    return true;
}

}  // namespace drawkit
