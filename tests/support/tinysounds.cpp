/*
 * Supplies sound data without files. TinySounds, while registered for "ogg", answers each name
 * with a TinySource of a chosen length, or with null for missing names. A TinySource computes its
 * size from its length and serves every read from one precomputed period of a square wave.
 */
#include "support/tinysounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

#include "audio/oggdatasource.h"

namespace testing_support {
namespace {

// One frame is two channels of 16-bit samples.
constexpr uint32_t kFrameBytes = 4;
constexpr uint32_t kPeriodFrames = 100;
constexpr uint32_t kPeriodBytes = kPeriodFrames * kFrameBytes;

}  // namespace

// Negative lengths count as zero, and partial frames are dropped. For example, 0.1 s gives 4410
// frames, which is 17640 bytes.
TinySource::TinySource(double seconds)
    : mBytes(static_cast<uint64_t>(std::max(seconds, 0.0) * kTinyRate) * kFrameBytes) {}

uint32_t TinySource::Read(uint8_t* destination, uint32_t offset, uint32_t count) {
    // A read that starts at or past the end returns nothing. Otherwise the count is cut to what
    // remains.
    if (offset >= mBytes) return 0;
    const uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(count, mBytes - offset));
    // The tone repeats every period: copied from one period's bytes, made once.
    static const std::array<uint8_t, kPeriodBytes> period = [] {
        std::array<uint8_t, kPeriodBytes> bytes{};
        // Both samples of a frame get the same value: +amplitude for frames 0 to 49 and -amplitude
        // for frames 50 to 99.
        for (uint32_t at = 0; at < kPeriodBytes; at += 2) {
            const uint32_t frame = at / kFrameBytes;
            const int16_t sample =
                frame < kPeriodFrames / 2 ? kTinyAmplitude : static_cast<int16_t>(-kTinyAmplitude);
            std::memcpy(&bytes[at], &sample, 2);
        }
        return bytes;
    }();
    uint32_t done = 0;
    while (done < length) {
        // Copies in pieces that stop at the period's end. For example, offset 390 with count 20
        // takes 10 bytes from byte 390, then 10 from byte 0.
        const uint32_t at = (offset + done) % kPeriodBytes;
        const uint32_t piece = std::min(length - done, kPeriodBytes - at);
        std::memcpy(destination + done, period.data() + at, piece);
        done += piece;
    }
    return length;
}

// Counts whole frames over the rate, so 17640 bytes gives 4410 / 44100 = 0.1 s.
double TinySource::GetLength() const {
    return static_cast<double>(mBytes / kFrameBytes) / kTinyRate;
}

TinySounds::TinySounds() {
    RegisterSoundDataSourceBuilder("ogg", this);
}

// Restores the Ogg builder whatever was registered before this object.
TinySounds::~TinySounds() {
    RegisterOggDataSourceBuilder();
}

std::shared_ptr<TSoundDataSource> TinySounds::Build(const str& name, bool /*stream*/) {
    // A view of the name: the benchmark asks for thousands of names, and times the scheme.
    const std::string_view text(name.c_str(), name.Length());
    if (record) asked.emplace_back(text);
    // A name is recorded even when it is answered as missing. The std::less<> comparators let the
    // string_view be looked up without building a std::string.
    if (text.find("missing") != std::string_view::npos || mMissing.count(text) != 0) return nullptr;
    auto length = mLengths.find(text);
    return std::make_shared<TinySource>(length != mLengths.end() ? length->second : seconds);
}

}  // namespace testing_support
