// The PNG decoder on any bytes, and its header reader beside it: a picture that waits for its
// pixels (the texture loader's deferred load) must have the size and alpha the decode gives.
#include "imagefuzz.h"
#include "platform/image/pngdecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzImageDecoder(
        data, size, "fuzz.png",
        [](const char* name, uint8_t** pixels, int* width, int* height, int* side) {
            int headerWidth = 0;
            int headerHeight = 0;
            int headerSide = 0;
            bool headerAlpha = false;
            const bool header = ReadPngHeader(name, &headerWidth, &headerHeight, &headerSide,
                                              &headerAlpha, kImageLargestSide);
            bool hasAlpha = false;
            const bool decoded =
                DecodePng(name, pixels, width, height, side, &hasAlpha, kImageLargestSide);
            if (decoded && (!header || headerWidth != *width || headerHeight != *height ||
                            headerSide != *side || headerAlpha != hasAlpha))
                __builtin_trap();
            return decoded;
        },
        ReleasePngPixels);
    return 0;
}
