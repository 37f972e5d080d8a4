// The kept memory of released sound buffers: the next buffer of a size takes the block the last
// one of that size left, and under the address sanitizer a kept block reads as freed until it is
// taken again, so that a buffer's samples read after the buffer went are still caught.
#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstring>
#include <utility>

#include "port/sound/voiceblocks.h"

#if defined(__SANITIZE_ADDRESS__)
#define VOICEBLOCKS_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VOICEBLOCKS_TEST_ASAN 1
#endif
#endif

namespace {

using port::sound::GiveVoiceBlock;
using port::sound::TakeVoiceBlock;
using port::sound::VoiceBlock;

// A size no buffer of the other tests has, so that the block taken back is this test's own.
constexpr size_t kBytes = 12346;

TEST(VoiceBlocksTest, AKeptBlockIsTakenBackAndOnlyThenReadable) {
    VoiceBlock block = TakeVoiceBlock(kBytes);
    ASSERT_NE(block, nullptr);
    std::memset(block.get(), 0x5A, kBytes);
    void* const kept = block.get();
    GiveVoiceBlock(std::move(block), kBytes);
#ifdef VOICEBLOCKS_TEST_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(kept));
    EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(kept) + kBytes / 2));
#endif
    VoiceBlock again = TakeVoiceBlock(kBytes);
    ASSERT_EQ(again.get(), kept);
#ifdef VOICEBLOCKS_TEST_ASAN
    EXPECT_EQ(__asan_region_is_poisoned(again.get(), kBytes), nullptr);
#endif
    // Kept again, then crowded out by newer blocks: it is freed as it lies, poisoned.
    GiveVoiceBlock(std::move(again), kBytes);
    for (size_t more = 1; more <= 20; ++more)
        GiveVoiceBlock(TakeVoiceBlock(kBytes + 2 * more), kBytes + 2 * more);
}

}  // namespace
