// Internal: the memory of released secondary buffers, kept for the next buffer of the same size
// (port/keptblocks.h). The sound engine makes a buffer for every sound it plays and lets it go at
// the sound's end, and a stream's buffer holds seconds of sound. A kept block holds whatever its
// last buffer left in it: the taker writes all of it before anything reads it. Under the address
// sanitizer a kept block is poisoned until it is taken again.
//
// Any thread may take and give (a buffer goes when its last holder, the program or the mixer,
// lets it go).
#pragma once

#include <cstddef>

#include "port/keptblocks.h"

namespace port::sound {

using VoiceBlock = KeptBlock;

// A block of bytes bytes: a kept one of that size, else new; empty when there is no memory.
VoiceBlock TakeVoiceBlock(size_t bytes);
// The block of bytes bytes kept for a later take, or freed when enough are kept already.
void GiveVoiceBlock(VoiceBlock block, size_t bytes);

}  // namespace port::sound
