// The kept blocks of released buffers: a few, by size, the oldest let go first.
#include "port/sound/voiceblocks.h"

#include <utility>

namespace port::sound {
namespace {

// Enough for the game's sounds that play at once and their staging copies (a stream's buffer
// holds two seconds, 352,800 bytes), without holding on to much after a burst of sounds.
constexpr size_t kMostKept = 16;
constexpr size_t kMostKeptBytes = size_t{8} << 20;

KeptBlocks& TheKeptBlocks() {
    static KeptBlocks* blocks = new KeptBlocks(kMostKept, kMostKeptBytes);
    return *blocks;
}

}  // namespace

VoiceBlock TakeVoiceBlock(size_t bytes) {
    return TheKeptBlocks().Take(bytes);
}

void GiveVoiceBlock(VoiceBlock block, size_t bytes) {
    TheKeptBlocks().Give(std::move(block), bytes);
}

}  // namespace port::sound
