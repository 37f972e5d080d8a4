/*
 * Keeps a copy of the mixed output for tests and writes interleaved stereo samples as a WAV file.
 * The mixer feeds CaptureFrames, which tests an atomic flag before locking, so a disabled capture
 * costs one load per block. The control calls start, read, count and clear the one shared Capture
 * under its mutex, and nothing is kept until StartSoundCapture has run.
 */
#include "port/sound/capture.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "port/sound/control.h"

namespace port::sound {
namespace {

// samples holds two values per frame, while limit counts frames, so the number of held frames is
// samples.size() / 2.
struct Capture {
    std::mutex lock;
    std::atomic<bool> on{false};
    size_t limit = 0;  // frames
    std::vector<int16_t> samples;
};

Capture& TheCapture() {
    // Never deleted, so it stays valid for a mixing thread at process exit.
    static Capture* capture = new Capture;
    return *capture;
}

// Least significant byte first: 0x12345678 with 2 bytes writes 78 56.
void PutLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

void CaptureFrames(const int16_t* frames, size_t count) {
    Capture& capture = TheCapture();
    if (!capture.on.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> lock(capture.lock);
    size_t held = capture.samples.size() / 2;
    // Takes only what still fits under the limit; the inner min keeps the subtraction from
    // wrapping. Example: limit 100, held 90, count 1024 takes 10.
    size_t taken = std::min(count, capture.limit - std::min(capture.limit, held));
    capture.samples.insert(capture.samples.end(), frames, frames + 2 * taken);
}

}  // namespace port::sound

namespace port::control {

void StartSoundCapture(size_t maxFrames) {
    sound::Capture& capture = sound::TheCapture();
    std::lock_guard<std::mutex> lock(capture.lock);
    capture.samples.clear();
    // Reserves at most one minute of frames up front; a larger limit grows the vector as frames
    // arrive.
    capture.samples.reserve(2 * std::min<size_t>(maxFrames, 60 * 44100));
    capture.limit = maxFrames;
    // Set last with release so that a CaptureFrames that sees it on also sees the new limit.
    capture.on.store(true, std::memory_order_release);
}

std::vector<int16_t> CapturedSound() {
    sound::Capture& capture = sound::TheCapture();
    std::lock_guard<std::mutex> lock(capture.lock);
    return capture.samples;
}

size_t CapturedFrames() {
    sound::Capture& capture = sound::TheCapture();
    std::lock_guard<std::mutex> lock(capture.lock);
    return capture.samples.size() / 2;
}

void ClearSoundCapture() {
    sound::Capture& capture = sound::TheCapture();
    std::lock_guard<std::mutex> lock(capture.lock);
    capture.on.store(false, std::memory_order_release);
    capture.limit = 0;
    // Swapping with an empty vector frees the storage, which clear alone would keep.
    std::vector<int16_t>().swap(capture.samples);
}

bool WriteWaveFile(const std::string& path, const std::vector<int16_t>& samples) {
    // RIFF "WAVE" with one "fmt " chunk (PCM, 2 channels, 44,100 Hz, 16 bits) and one "data"
    // chunk, little-endian.
    constexpr uint32_t kRate = 44100;
    constexpr uint32_t kBlock = 4;
    uint64_t dataBytes = uint64_t{samples.size()} * 2;
    // An odd count is not whole stereo frames; the size must also fit the RIFF size field, which
    // adds 36.
    if (samples.size() % 2 != 0 || dataBytes > 0xFFFFFFFFu - 36) return false;
    uint8_t header[44];
    std::memcpy(header, "RIFF", 4);
    // The RIFF size counts everything after these first 8 bytes: 36 header bytes plus the data.
    sound::PutLittleEndian(header + 4, static_cast<uint32_t>(36 + dataBytes), 4);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    sound::PutLittleEndian(header + 16, 16, 4);
    sound::PutLittleEndian(header + 20, 1, 2);  // PCM
    sound::PutLittleEndian(header + 22, 2, 2);
    sound::PutLittleEndian(header + 24, kRate, 4);
    // Bytes per second: 44100 * 4 = 176400.
    sound::PutLittleEndian(header + 28, kRate * kBlock, 4);
    sound::PutLittleEndian(header + 32, kBlock, 2);
    sound::PutLittleEndian(header + 34, 16, 2);
    std::memcpy(header + 36, "data", 4);
    sound::PutLittleEndian(header + 40, static_cast<uint32_t>(dataBytes), 4);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    // The samples a piece at a time through a small buffer: a capture can be a hundred megabytes,
    // which a buffer of its own size doubled, cleared and filled first.
    uint8_t piece[1 << 16];
    constexpr size_t kPieceSamples = sizeof piece / 2;
    for (size_t from = 0; written && from < samples.size(); from += kPieceSamples) {
        const size_t count = std::min(kPieceSamples, samples.size() - from);
        for (size_t i = 0; i < count; ++i)
            sound::PutLittleEndian(piece + 2 * i, static_cast<uint16_t>(samples[from + i]), 2);
        written = std::fwrite(piece, 1, 2 * count, file) == 2 * count;
    }
    // The file is closed even after a failed write, and a failed close also makes the result
    // false.
    return std::fclose(file) == 0 && written;
}

}  // namespace port::control
