// Internal: the memory of released objects, kept for the next object of the same size. The sound
// device makes a buffer for every sound it plays and the display a surface for every texture and
// render target; taken from the allocator and given back each time, a large block's pages were
// mapped, faulted in and unmapped again for each of them (under the address sanitizer every block
// above 128 KiB is a fresh mapping, and most of the time of a short run went there). A kept block
// holds whatever its last holder left in it: the taker writes all of it before anything reads it.
// Under the address sanitizer a kept block is poisoned until it is taken again, so that a read
// or write through a pointer kept after its object went is still caught.
//
// Blocks start on a 64-byte boundary. Any thread may take and give; each set of kept blocks has
// one mutex. A set is never destroyed (a block may be given after the statics at the process's
// end).
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace port {

struct KeptBlockFree {
    void operator()(void* block) const;
};
using KeptBlock = std::unique_ptr<void, KeptBlockFree>;

// A block of bytes bytes straight from the allocator; empty when there is no memory.
KeptBlock NewBlock(size_t bytes);

class KeptBlocks {
public:
    // Keeps at most mostKept blocks and mostKeptBytes bytes, a newer block crowding out the
    // oldest, and no block below smallestKept bytes (the allocator's own size classes reuse their
    // memory anyway).
    KeptBlocks(size_t mostKept, size_t mostKeptBytes, size_t smallestKept = 0)
        : mMostKept(mostKept), mMostKeptBytes(mostKeptBytes), mSmallestKept(smallestKept) {}
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;

    // A block of bytes bytes: the newest kept one of that size, else new; empty when there is no
    // memory.
    KeptBlock Take(size_t bytes);
    // The block of bytes bytes kept for a later take, or freed when its size is not kept.
    void Give(KeptBlock block, size_t bytes);

private:
    struct Kept {
        size_t bytes;
        KeptBlock block;
    };
    const size_t mMostKept;
    const size_t mMostKeptBytes;
    const size_t mSmallestKept;
    std::mutex mLock;
    std::vector<Kept> mKept;  // oldest first; guarded by mLock
    size_t mKeptBytes = 0;    // guarded by mLock
};

}  // namespace port
