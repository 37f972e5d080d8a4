/*
 * Keeps a sound as one block of memory. Describe copies the source's declared size, channels, rate
 * and length, and refuses sizes above kLargestDecoded. DecodeFrom reads the whole declared size
 * from offset 0 and zero-fills whatever the source did not deliver. Decode does both at once.
 * DecodeOnFirstRead instead keeps the source in mUndecoded, and Read makes the attempt under the
 * sound lock, dropping the source once the block exists.
 */
#include "audio/memdatasource.h"

#include <cstring>
#include <new>
#include <utility>

#include "audio/soundlock.h"

std::shared_ptr<TMemDataSource> TMemDataSource::Describe(const TSoundDataSource& source) {
    uint64_t total = source.GetTotalBytes();
    if (total > kLargestDecoded) return nullptr;
    std::shared_ptr<TMemDataSource> decoded(new TMemDataSource);
    decoded->mSize = static_cast<uint32_t>(total);
    decoded->mChannels = source.GetChannels();
    decoded->mSampleRate = source.GetSampleRate();
    decoded->mLength = source.GetLength();
    return decoded;
}

bool TMemDataSource::DecodeFrom(TSoundDataSource& source) {
    // A sound of size 0 still gets a one-byte block, so mBlock becomes non-null and the sound
    // counts as decoded.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[mSize > 0 ? mSize : 1]);
    if (block == nullptr) return false;
    uint32_t got = source.Read(block.get(), 0, mSize);
    if (got < mSize) std::memset(block.get() + got, 0, mSize - got);
    mBlock = std::move(block);
    return true;
}

std::shared_ptr<TMemDataSource> TMemDataSource::Decode(
    const std::shared_ptr<TSoundDataSource>& source) {
    std::shared_ptr<TMemDataSource> decoded = Describe(*source);
    if (decoded == nullptr || !decoded->DecodeFrom(*source)) return nullptr;
    return decoded;
}

std::shared_ptr<TMemDataSource> TMemDataSource::DecodeOnFirstRead(
    std::shared_ptr<TSoundDataSource> source) {
    std::shared_ptr<TMemDataSource> decoded = Describe(*source);
    if (decoded != nullptr) decoded->mUndecoded = std::move(source);
    return decoded;
}

bool TMemDataSource::IsDecoded() const {
    TSoundLock lock;
    return mBlock != nullptr;
}

uint32_t TMemDataSource::Read(uint8_t* destination, uint32_t offset, uint32_t count) {
    TSoundLock lock;
    // Each read tries the decoding again while a shortage of memory keeps the source undecoded.
    if (mUndecoded != nullptr && DecodeFrom(*mUndecoded)) mUndecoded.reset();
    if (offset >= mSize) return 0;
    // Clamped to the size: size 100, offset 90 and count 20 give 10.
    if (count > mSize - offset) count = mSize - offset;
    if (mBlock == nullptr) {
        // No memory for the whole sound: read it where it is, within the declared size.
        if (mUndecoded == nullptr) return 0;
        uint32_t got = mUndecoded->Read(destination, offset, count);
        if (got < count) std::memset(destination + got, 0, count - got);
        // The full count is returned even when the source gave less, with the shortfall filled
        // with zeros.
        return count;
    }
    std::memcpy(destination, mBlock.get() + offset, count);
    return count;
}
