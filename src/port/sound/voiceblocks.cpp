// The kept blocks of released buffers: a few, by size, the oldest let go first.
#include "port/sound/voiceblocks.h"

#include <sanitizer/asan_interface.h>

#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace port::sound {
namespace {

// Enough for the game's sounds that play at once and their staging copies (a stream's buffer
// holds two seconds, 352,800 bytes), without holding on to much after a burst of sounds.
constexpr size_t kMostKept = 16;
constexpr size_t kMostKeptBytes = size_t{8} << 20;

struct Kept {
    size_t bytes;
    VoiceBlock block;
};

struct Store {
    std::mutex lock;
    std::vector<Kept> kept;
    size_t keptBytes = 0;
};

Store& TheStore() {
    // Never destroyed: a buffer may go after the statics at the process's end.
    static Store* store = new Store;
    return *store;
}

}  // namespace

void VoiceBlockFree::operator()(void* block) const {
    ::operator delete(block);
}

VoiceBlock TakeVoiceBlock(size_t bytes) {
    Store& store = TheStore();
    {
        std::lock_guard<std::mutex> lock(store.lock);
        for (auto it = store.kept.rbegin(); it != store.kept.rend(); ++it) {
            if (it->bytes != bytes) continue;
            VoiceBlock block = std::move(it->block);
            store.keptBytes -= bytes;
            store.kept.erase(std::next(it).base());
            ASAN_UNPOISON_MEMORY_REGION(block.get(), bytes);
            return block;
        }
    }
    return VoiceBlock(::operator new(bytes == 0 ? 1 : bytes, std::nothrow));
}

void GiveVoiceBlock(VoiceBlock block, size_t bytes) {
    if (block == nullptr || bytes > kMostKeptBytes) return;
    // Under the address sanitizer a kept block reads as freed memory, as it would had it been
    // given back: a buffer's samples read after it went are still caught.
    ASAN_POISON_MEMORY_REGION(block.get(), bytes);
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.lock);
    while (!store.kept.empty() &&
           (store.kept.size() >= kMostKept || store.keptBytes + bytes > kMostKeptBytes)) {
        store.keptBytes -= store.kept.front().bytes;
        store.kept.erase(store.kept.begin());
    }
    store.kept.push_back(Kept{bytes, std::move(block)});
    store.keptBytes += bytes;
}

}  // namespace port::sound
