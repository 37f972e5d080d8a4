/*
 * Hands out 64-byte-aligned blocks, reusing a kept block of exactly the requested size before
 * asking the allocator. Take searches from newest to oldest and removes the first match, while
 * Give drops the oldest entries until both the count cap and the byte cap have room, then appends
 * the new one.
 */
#include "port/keptblocks.h"

#include <sanitizer/asan_interface.h>

#include <iterator>
#include <new>
#include <utility>

namespace port {
namespace {

constexpr std::align_val_t kBlockAlignment{64};

}  // namespace

void KeptBlockFree::operator()(void* block) const {
    ::operator delete(block, kBlockAlignment);
}

KeptBlock NewBlock(size_t bytes) {
    // Zero becomes one so that the request is still a real allocation; nothrow makes a failure an
    // empty block instead of an exception.
    return KeptBlock(::operator new(bytes == 0 ? 1 : bytes, kBlockAlignment, std::nothrow));
}

KeptBlock KeptBlocks::Take(size_t bytes) {
    if (bytes >= mSmallestKept) {
        std::lock_guard<std::mutex> lock(mLock);
        for (auto it = mKept.rbegin(); it != mKept.rend(); ++it) {
            if (it->bytes != bytes) continue;
            KeptBlock block = std::move(it->block);
            mKeptBytes -= bytes;
            // std::next(it).base() is the forward iterator to the element that it points at.
            mKept.erase(std::next(it).base());
            ASAN_UNPOISON_MEMORY_REGION(block.get(), bytes);
            return block;
        }
    }
    return NewBlock(bytes);
}

void KeptBlocks::Give(KeptBlock block, size_t bytes) {
    // Each early return frees the block when the by-value parameter goes out of scope.
    if (block == nullptr || bytes < mSmallestKept || bytes > mMostKeptBytes || mMostKept == 0) {
        return;
    }
    // Reads as freed memory, as it would had it been given back.
    ASAN_POISON_MEMORY_REGION(block.get(), bytes);
    std::lock_guard<std::mutex> lock(mLock);
    // Example: with mMostKept 2 and blocks A and B kept, giving C erases A. Once the list is empty
    // the block always fits, because bytes is at most mMostKeptBytes.
    while (!mKept.empty() && (mKept.size() >= mMostKept || mKeptBytes + bytes > mMostKeptBytes)) {
        mKeptBytes -= mKept.front().bytes;
        mKept.erase(mKept.begin());
    }
    mKept.push_back(Kept{bytes, std::move(block)});
    mKeptBytes += bytes;
}

}  // namespace port
