// A secondary buffer's state and operations; its mixing is in voicemix.cpp.
#include "port/sound/voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace port::sound {
namespace {

// Noise quiet enough not to be heard as more than a hiss, loud enough to show in a capture
// wherever nobody wrote.
constexpr int kNoiseLevel = 64;

// Volume is in hundredths of a decibel, and gain = 10^(volume/2000). For example, -600 gives about
// 0.501 and 0 gives 1. DSBVOLUME_MIN gives exactly 0, which lets the straight mixing path skip
// adding.
float GainOf(LONG volume) {
    if (volume <= DSBVOLUME_MIN) return 0.0f;
    return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// Quiet noise for new buffers: 65,537 samples (a prime, so that the stereo channels do not repeat
// in step), drawn once by a xorshift generator.
const std::vector<int16_t>& NoiseTable() {
    // A function-local static, so the table is built once, on first use, even when several threads
    // call this.
    static const std::vector<int16_t> table = [] {
        std::vector<int16_t> samples(65537);
        uint32_t state = 2463534242u;
        for (int16_t& sample : samples) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // (state >> 8) % 129 lies in 0..128, so the samples lie in -64..64.
            sample = static_cast<int16_t>(static_cast<int>((state >> 8) % (2 * kNoiseLevel + 1)) -
                                          kNoiseLevel);
        }
        return samples;
    }();
    return table;
}

DWORD LeadOf(const WAVEFORMATEX& format) {
    // 10 ms rounded up to whole bytes, then to whole frames. For 22,050 Hz mono 16-bit, 44,100
    // bytes/s gives tenMs 441, and block 2 gives 442.
    DWORD tenMs = (format.nAvgBytesPerSec + 99) / 100;
    DWORD block = format.nBlockAlign;
    return (tenMs + block - 1) / block * block;
}

}  // namespace

Voice::Voice(uint32_t id, DWORD flags, const WAVEFORMATEX& format, DWORD bytes, uint64_t seed)
    : mId(id),
      mFlags(flags),
      mFormat(format),
      mBytes(bytes),
      mBlock(format.nBlockAlign),
      mFrames(bytes / format.nBlockAlign),
      mLead(LeadOf(format)) {
    // Copied from the noise table, starting where the seed says and going round it: a buffer is
    // made for every sound played, and drawing its noise sample by sample cost more than the rest
    // of making it. Copied by memcpy: a vector's insert copies by memmove, which the address
    // sanitizer does byte by byte, and a stream's buffer holds seconds of sound.
    // The memory may be a released buffer's, kept (voiceblocks.h): all of it is written here.
    const std::vector<int16_t>& noise = NoiseTable();
    // The number of 16-bit samples the block holds.
    const size_t count = bytes / 2;
    mSamples = TakeVoiceBlock(bytes);
    // TakeVoiceBlock answers an empty block when memory runs out, and this turns that into the
    // exception the header promises.
    if (mSamples == nullptr) throw std::bad_alloc();
    auto* samples = static_cast<int16_t*>(mSamples.get());
    // The product wraps in 64 bits before the modulo. For example, seed 1 starts at 2654435761 %
    // 65537 = 56,187.
    size_t from = static_cast<size_t>(seed * 2654435761u % noise.size());
    // Copies from `from` to the table's end, then from 0. With from 56,187 and 100,000 samples,
    // the pieces are 9,350, 65,537 and 25,113.
    for (size_t at = 0; at < count;) {
        const size_t piece = std::min(count - at, noise.size() - from);
        std::memcpy(samples + at, noise.data() + from, piece * sizeof(int16_t));
        at += piece;
        from = 0;
    }
}

Voice::~Voice() {
    // Each block goes back with the size it was taken with. mStaging is empty, with size 0, if
    // Lock never succeeded.
    GiveVoiceBlock(std::move(mSamples), mBytes);
    GiveVoiceBlock(std::move(mStaging), mStagingBytes);
}

HRESULT Voice::CheckAttached() {
    std::lock_guard<std::mutex> lock(mLock);
    return mDetached ? DSERR_UNINITIALIZED : DS_OK;
}

HRESULT Voice::Play(DWORD reserved, DWORD priority, DWORD flags) {
    std::lock_guard<std::mutex> lock(mLock);
    if (mDetached) return DSERR_UNINITIALIZED;
    // Only DSBPLAY_LOOPING may be set. Bad parameters are reported ahead of a lost buffer.
    if (reserved != 0 || priority != 0 || (flags & ~DSBPLAY_LOOPING) != 0) {
        return DSERR_INVALIDPARAM;
    }
    if (mLost) return DSERR_BUFFERLOST;
    // The cursor is kept, so playing resumes where it stopped. Play on a playing buffer only
    // updates looping.
    mPlaying = true;
    mLooping = (flags & DSBPLAY_LOOPING) != 0;
    return DS_OK;
}

HRESULT Voice::Stop() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mDetached) return DSERR_UNINITIALIZED;
    StopLocked();
    return DS_OK;
}

void Voice::StopLocked() {
    // Only a playing voice sets its stop events, so a second Stop sets none.
    if (!mPlaying) return;
    mPlaying = false;
    mLooping = false;
    SignalStopLocked();
}

HRESULT Voice::GetCurrentPosition(DWORD* play, DWORD* write) {
    std::lock_guard<std::mutex> lock(mLock);
    if (mDetached) return DSERR_UNINITIALIZED;
    // The cursor in bytes, whole frames only; the fraction is dropped.
    DWORD cursor = PlayCursorLocked();
    if (play != nullptr) *play = cursor;
    if (write != nullptr) *write = WriteCursorLocked();
    return DS_OK;
}

HRESULT Voice::GetStatus(DWORD* status) {
    // Zeroed before the lock is taken, so a detached voice still leaves 0.
    if (status == nullptr) return DSERR_INVALIDPARAM;
    *status = 0;
    std::lock_guard<std::mutex> lock(mLock);
    if (mDetached) return DSERR_UNINITIALIZED;
    // Lost wins over playing, though Lose has already stopped the voice anyway.
    if (mLost) {
        *status = DSBSTATUS_BUFFERLOST;
    } else if (mPlaying) {
        *status = DSBSTATUS_PLAYING | (mLooping ? DSBSTATUS_LOOPING : 0);
    }
    return DS_OK;
}

HRESULT Voice::Restore() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mDetached) return DSERR_UNINITIALIZED;
    // Clears only the lost state: it neither restarts playing nor rewrites the samples.
    mLost = false;
    return DS_OK;
}

HRESULT Voice::SetVolume(LONG volume) {
    std::lock_guard<std::mutex> lock(mLock);
    if (mDetached) return DSERR_UNINITIALIZED;
    if ((mFlags & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
    // Checked after the capability, so a buffer without DSBCAPS_CTRLVOLUME answers
    // DSERR_CONTROLUNAVAIL for any value.
    if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
    mVolume = volume;
    mGain = GainOf(volume);
    return DS_OK;
}

HRESULT Voice::Lock(DWORD offset, DWORD bytes, void** data1, DWORD* bytes1, void** data2,
                    DWORD* bytes2, DWORD flags) {
    std::lock_guard<std::mutex> lock(mLock);
    if (mDetached) return DSERR_UNINITIALIZED;
    if (data1 == nullptr || bytes1 == nullptr || flags != 0) return DSERR_INVALIDPARAM;
    if (offset >= mBytes || bytes == 0 || bytes > mBytes) return DSERR_INVALIDPARAM;
    // A region past the end wraps to the start. With mBytes 1000, offset 800 and bytes 300, first
    // is 200 and second is 100.
    DWORD first = std::min(bytes, mBytes - offset);
    DWORD second = bytes - first;
    if (second > 0 && (data2 == nullptr || bytes2 == nullptr)) return DSERR_INVALIDPARAM;
    if (mLost) return DSERR_BUFFERLOST;
    // Only one lock at a time.
    if (mLocked) return DSERR_INVALIDCALL;
    // Staging only grows. The new block is taken before the old one is given back, so a failure
    // leaves the old staging intact.
    if (bytes > mStagingBytes) {
        VoiceBlock staging = TakeVoiceBlock(bytes);
        if (staging == nullptr) return DSERR_OUTOFMEMORY;
        GiveVoiceBlock(std::move(mStaging), mStagingBytes);
        mStaging = std::move(staging);
        mStagingBytes = bytes;
    }
    uint8_t* staging = static_cast<uint8_t*>(mStaging.get());
    // The program writes the staging copy outside the voice's lock. The samples change only in
    // Unlock, under the lock, so the mixer never reads a half-written region.
    std::memcpy(staging, Bytes() + offset, first);
    std::memcpy(staging + first, Bytes(), second);
    mLocked = true;
    mLockOffset = offset;
    mLockBytes1 = first;
    mLockBytes2 = second;
    *data1 = staging;
    *bytes1 = first;
    if (second > 0) {
        *data2 = staging + first;
        *bytes2 = second;
    }
    return DS_OK;
}

HRESULT Voice::Unlock(void* data1, DWORD bytes1, void* data2, DWORD bytes2) {
    std::lock_guard<std::mutex> lock(mLock);
    if (mDetached) return DSERR_UNINITIALIZED;
    if (!mLocked) return DSERR_INVALIDCALL;
    uint8_t* first = static_cast<uint8_t*>(mStaging.get());
    uint8_t* second = mLockBytes2 > 0 ? first + mLockBytes1 : nullptr;
    // The pointers must be the ones Lock handed out. The lengths may be shorter, and only that
    // many bytes are copied back.
    if (data1 != first || bytes1 > mLockBytes1) return DSERR_INVALIDPARAM;
    // A null second pointer requires zero bytes.
    if (data2 == nullptr ? bytes2 != 0 : (data2 != second || bytes2 > mLockBytes2)) {
        return DSERR_INVALIDPARAM;
    }
    std::memcpy(Bytes() + mLockOffset, first, bytes1);
    if (bytes2 > 0) std::memcpy(Bytes(), second, bytes2);
    // Observe reports this running total of bytes written back.
    mCommitted += uint64_t{bytes1} + bytes2;
    mLocked = false;
    return DS_OK;
}

HRESULT Voice::SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) {
    // All checks and event lookups happen before anything changes, so any failure leaves the old
    // list in place.
    if (count > 0 && positions == nullptr) return DSERR_INVALIDPARAM;
    if (count > kMaxNotifyPositions) return DSERR_INVALIDPARAM;
    // The events are looked up before the buffer is locked: the handle table has a lock of its
    // own, which the mixer never takes.
    std::vector<Notification> notifications;
    notifications.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        const DSBPOSITIONNOTIFY& position = positions[i];
        // DSBPN_OFFSETSTOP is the only offset allowed at or past the end.
        if (position.dwOffset >= mBytes && position.dwOffset != DSBPN_OFFSETSTOP) {
            return DSERR_INVALIDPARAM;
        }
        std::shared_ptr<EventObject> event = LookupEvent(position.hEventNotify);
        if (!event) return DSERR_INVALIDPARAM;
        notifications.push_back({position.dwOffset, std::move(event)});
    }
    std::lock_guard<std::mutex> lock(mLock);
    if (mDetached) return DSERR_UNINITIALIZED;
    // Refused while playing. A count of 0 clears the list.
    if (mPlaying) return DSERR_INVALIDCALL;
    // The old list ends up in the local vector, which is destroyed after lock_guard has released
    // the mutex, so the old events are released outside the lock.
    mNotifications.swap(notifications);
    return DS_OK;
}

void Voice::Lose() {
    std::lock_guard<std::mutex> lock(mLock);
    // Stops the voice first, which sets its stop events if it was playing.
    if (mDetached) return;
    StopLocked();
    mLost = true;
}

void Voice::Detach() {
    std::lock_guard<std::mutex> lock(mLock);
    // Unlike Stop and Lose, Detach sets no stop events.
    mPlaying = false;
    mLooping = false;
    mDetached = true;
}

DWORD Voice::WriteCursorLocked() const {
    DWORD play = PlayCursorLocked();
    // Wraps around the buffer. With mBytes 4000, play 3800 and mLead 442, the write cursor is 242.
    // While stopped, it equals the play cursor.
    return mPlaying ? static_cast<DWORD>((uint64_t{play} + mLead) % mBytes) : play;
}

void Voice::SignalStopLocked() {
    for (const Notification& notification : mNotifications) {
        if (notification.offset == DSBPN_OFFSETSTOP) notification.event->Set();
    }
}

void Voice::SignalPassedLocked(DWORD from, uint64_t bytes) {
    if (bytes == 0) return;
    for (const Notification& notification : mNotifications) {
        if (notification.offset == DSBPN_OFFSETSTOP) continue;
        // The forward distance from `from` to the offset around the buffer. With mBytes 1000, from
        // 900 and bytes 200: offset 50 (ahead 150) and offset 900 (ahead 0) are set, offset 100
        // (ahead 200) is not.
        uint64_t ahead = (uint64_t{notification.offset} + mBytes - from) % mBytes;
        if (ahead < bytes) notification.event->Set();
    }
}

control::SoundBufferInfo Voice::Observe() const {
    std::lock_guard<std::mutex> lock(mLock);
    // Every field is read under one lock, so the snapshot is consistent.
    control::SoundBufferInfo info;
    info.id = mId;
    info.flags = mFlags;
    info.format = mFormat;
    info.size = mBytes;
    info.playing = mPlaying;
    info.looping = mLooping;
    info.playCursor = PlayCursorLocked();
    info.writeCursor = WriteCursorLocked();
    info.volume = mVolume;
    info.lost = mLost;
    info.detached = mDetached;
    info.locked = mLocked;
    info.committed = mCommitted;
    return info;
}

}  // namespace port::sound
