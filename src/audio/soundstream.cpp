/*
 * Builds and drives one stream's sound buffer under the sound lock. CreateBuffer sizes the buffer
 * from the PCM format, and MakeBuffer makes it with notifications at its start and middle; a
 * failure leaves a silent stream that only its clock times. Play, Pause and Suspend keep the
 * buffer, the paused and suspended flags and the clock in step, and a resume always goes through
 * Play. Stop ends the stream once and hands it back to the manager, either queued for dispatch or
 * dropped at once. SwitchToNext moves a queued continuation in and keeps the replaced sound's
 * target for dispatch, and the destructor tells every target still alive.
 */
#include "audio/soundstream.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/soundhooks.h"
#include "audio/soundinstance.h"
#include "audio/soundlock.h"
#include "audio/soundmanager.h"
#include "audio/streamnotify.h"
#include "audio/streamspooler.h"
#include "port/system/sync.h"

namespace {

// Volume control and position notifications, play while another window has focus, and the more
// precise play cursor.
constexpr DWORD kBufferFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY |
                               DSBCAPS_GLOBALFOCUS | DSBCAPS_GETCURRENTPOSITION2;
constexpr uint32_t kSmallestBuffer = 4;
constexpr uint32_t kLargestBuffer = 0x0FFFFFFF;
// The volume scale: the range a volume from 0 to 1 spans, in hundredths of a decibel.
constexpr float kVolumeRange = 5000.0f;

// Bytes per second × seconds, rounded, as an unsigned count, raised to a multiple of 8 and kept
// within what a buffer may hold.
uint32_t BufferBytes(uint32_t bytesPerSecond, float seconds) {
    // For 16-bit stereo at 44,100 Hz and 2 seconds: 176,400 × 2 + 0.5 = 352,800.5, which truncates
    // to 352,800, already a multiple of 8.
    double bytes = static_cast<double>(bytesPerSecond) * seconds + 0.5;
    // A negative or NaN product becomes 0, which the clamp below raises to the 4-byte floor.
    if (!(bytes >= 0.0)) bytes = 0.0;
    // Capping before the cast keeps a huge double from overflowing the integer conversion.
    uint64_t size = static_cast<uint64_t>(std::min(bytes, static_cast<double>(kLargestBuffer)));
    // Rounds up to a multiple of 8, so 13 becomes 16; the cap 0x0FFFFFFF becomes 0x10000000 and is
    // clamped back.
    size = (size + 7) / 8 * 8;
    return static_cast<uint32_t>(std::clamp<uint64_t>(size, kSmallestBuffer, kLargestBuffer));
}

}  // namespace

TSoundStream::TSoundStream(TSoundManager* manager, std::unique_ptr<TStreamSpooler> spooler,
                           bool loop, int group, const std::shared_ptr<TStreamNotify>& notify)
    : mManager(manager), mSpooler(std::move(spooler)), mNotify(notify), mGroup(group), mLoop(loop) {
    // From here the manager's live list owns the stream, so its creator must not delete it.
    mManager->AddStream(this);
}

TSoundStream::~TSoundStream() {
    TSoundLock lock(mManager);
    mSpooler.reset();
    // Replaced sounds are told first, oldest first, and then the current sound and any queued
    // continuation.
    for (const std::weak_ptr<TStreamNotify>& target : TakeEndedNotifies()) {
        if (std::shared_ptr<TStreamNotify> told = target.lock()) told->OnStreamDone(this);
    }
    for (std::weak_ptr<TStreamNotify>* target : {&mNotify, &mNextNotify}) {
        if (std::shared_ptr<TStreamNotify> told = target->lock()) told->OnStreamDone(this);
    }
    mNextSpooler.reset();
    // The instance drops its link so that it never reaches a destroyed stream.
    if (std::shared_ptr<TSoundInstance> instance = mInstance.lock()) instance->ClearStream();
    ReleaseBuffer();
}

bool TSoundStream::CreateBuffer(uint32_t samplesPerSecond, uint32_t channels,
                                uint32_t bitsPerSample, float seconds) {
    // Checked before the lock: without a started manager there is no buffer, and the stream stays
    // clock-timed.
    if (!mManager->IsStarted()) return false;
    TSoundLock lock(mManager);
    // A second call fails and leaves the existing buffer untouched.
    if (mBuffer != nullptr) return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(channels);
    format.nSamplesPerSec = samplesPerSecond;
    // Bytes per frame, so 16-bit stereo gives 2 × 2 = 4.
    format.nBlockAlign = static_cast<WORD>(bitsPerSample / 8 * channels);
    format.nAvgBytesPerSec = format.nBlockAlign * samplesPerSecond;
    format.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    // Zero channels, bits or rate end here, before the division below.
    if (format.nAvgBytesPerSec == 0) return false;
    mBufferSize = BufferBytes(format.nAvgBytesPerSec, seconds);
    // The buffer's length in seconds, for example 352,800 / 176,400 = 2.0.
    mBufferLength = static_cast<float>(mBufferSize) / static_cast<float>(format.nAvgBytesPerSec);
    if (!MakeBuffer(format)) {
        // A silent stream, timed by its clock.
        ReleaseBuffer();
        mBufferSize = 0;
        mBufferLength = 0.0f;
        return false;
    }
    // The countdown starts full and no half counts as filled, so the first fill writes the first
    // half.
    mRemaining = static_cast<int>(mBufferSize);
    mExhausted = false;
    mLastFilledHalf = 0;
    Refill(true);
    return true;
}

bool TSoundStream::MakeBuffer(const WAVEFORMATEX& format) {
    IDirectSound* device = mManager->GetDevice();
    if (device == nullptr) return false;
    // A copy, because the descriptor takes a non-const format pointer.
    WAVEFORMATEX bufferFormat = format;
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = kBufferFlags;
    desc.dwBufferBytes = mBufferSize;
    desc.lpwfxFormat = &bufferFormat;
    HRESULT result = device->CreateSoundBuffer(&desc, &mBuffer, nullptr);
    if (FAILED(result)) {
        REPORT_SOUND_ERROR(result);
        mBuffer = nullptr;
        return false;
    }
    for (HANDLE& event : mNotifyPart.events) {
        // Auto-reset events that start unsignalled.
        event = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        if (event == nullptr) return false;
    }
    mNotifyPart.positions[0] = {0, mNotifyPart.events[0]};
    mNotifyPart.positions[1] = {mBufferSize / 2, mNotifyPart.events[1]};
    mNotifyPart.positions[2] = {DSBPN_OFFSETSTOP, mNotifyPart.events[2]};
    result = mBuffer->QueryInterface(IID_IDirectSoundNotify,
                                     reinterpret_cast<void**>(&mNotifyPart.notify));
    if (FAILED(result)) {
        REPORT_SOUND_ERROR(result);
        mNotifyPart.notify = nullptr;
        return false;
    }
    // Only the start and the middle: nothing waits for the stop.
    result = mNotifyPart.notify->SetNotificationPositions(2, mNotifyPart.positions);
    if (FAILED(result)) {
        REPORT_SOUND_ERROR(result);
        return false;
    }
    return true;
}

void TSoundStream::ReleaseBuffer() {
    // Each part is released on its own and nulled, so a half-made buffer or a second call is
    // handled.
    if (mNotifyPart.notify != nullptr) mNotifyPart.notify->Release();
    mNotifyPart.notify = nullptr;
    if (mBuffer != nullptr) {
        HRESULT result = mBuffer->Stop();
        if (FAILED(result)) REPORT_SOUND_ERROR(result);
        mBuffer->Release();
        mBuffer = nullptr;
    }
    for (HANDLE& event : mNotifyPart.events) {
        if (event != nullptr) CloseHandle(event);
        event = nullptr;
    }
}

void TSoundStream::Play(bool oneShot) {
    TSoundLock lock(mManager);
    // oneShot only ever sets the flag, so once a stream plays once, a later Play(false) still
    // plays once.
    if (oneShot) mOneShot = true;
    if (mBuffer != nullptr) {
        SetVolume(mManager->GetVolume(mGroup));
        if (mManager->IsActive()) {
            HRESULT result = mBuffer->Play(0, 0, mOneShot ? 0 : DSBPLAY_LOOPING);
            if (FAILED(result)) REPORT_SOUND_ERROR(result);
        } else {
            // Activation resumes it.
            mSuspended = true;
            mPaused = true;
        }
    }
    // The clock restarts with or without a buffer and times a silent stream's length.
    mClock.Reset();
    mClock.Start();
}

void TSoundStream::Pause(bool pause) {
    TSoundLock lock(mManager);
    if (mBuffer != nullptr && !pause) {
        mPaused = false;
        // Resuming through Play applies the volume again, restarts the clock and honours
        // inactivity.
        Play(mOneShot);
        mClock.Start();
        return;
    }
    if (mBuffer != nullptr) {
        mPaused = true;
        HRESULT result = mBuffer->Stop();
        if (FAILED(result)) REPORT_SOUND_ERROR(result);
        // The game's own pause clears suspension, so activation leaves the stream paused.
        mSuspended = false;
    } else {
        // Kept without a buffer too, so that activation leaves a sound the game paused paused:
        // its clock would otherwise run on, and the sound end while paused.
        mPaused = pause;
        if (pause) mSuspended = false;
    }
    if (pause) {
        mClock.Pause();
    } else {
        mClock.Start();
    }
}

void TSoundStream::Suspend(bool suspend) {
    if (suspend) {
        // A stream that is already paused is not marked, so reactivation keeps it paused.
        if (!mPaused) {
            Pause(true);
            // Set after Pause, because Pause(true) clears the suspended flag.
            mSuspended = true;
        }
    } else if (mSuspended) {
        Pause(false);
        mSuspended = false;
    }
}

void TSoundStream::Stop(bool notify) {
    TSoundLock lock(mManager);
    // Repeated stops return here, so a stream is queued or removed at most once.
    if (mStopped) return;
    mStopped = true;
    if (mBuffer != nullptr) {
        HRESULT result = mBuffer->Stop();
        if (FAILED(result)) REPORT_SOUND_ERROR(result);
    }
    mNextSpooler.reset();
    // The continuation is dropped before destruction, so its target is not told.
    mNextNotify.reset();
    // Null while the stream is being destroyed: then there is nothing left to hand over.
    std::shared_ptr<TSoundStream> self = weak_from_this().lock();
    if (self == nullptr) return;
    if (notify) {
        // The stream waits in the finished list until DispatchCallbacks destroys it.
        mManager->QueueFinished(self);
    } else {
        mManager->RemoveStream(self);
    }
    // The last reference may go here: nothing of the stream is touched after it.
}

void TSoundStream::SetVolume(float volume) {
    TSoundLock lock(mManager);
    // Exactly 0 or NaN stays at the device's minimum.
    LONG level = DSBVOLUME_MIN;
    if (volume != 0.0f && !std::isnan(volume)) {
        float clamped = std::clamp(volume, 0.0f, 1.0f);
        // For example, 0.5 gives -(1 - 0.5) × 5000 = -2500.
        level = static_cast<LONG>(-(1.0f - clamped) * kVolumeRange);
    }
    if (mBuffer == nullptr) return;
    DWORD status = 0;
    HRESULT result = mBuffer->GetStatus(&status);
    if (FAILED(result)) REPORT_SOUND_ERROR(result);
    if (status == DSBSTATUS_BUFFERLOST) {
        result = mBuffer->Restore();
        if (FAILED(result)) REPORT_SOUND_ERROR(result);
    }
    result = mBuffer->SetVolume(level);
    if (FAILED(result)) REPORT_SOUND_ERROR(result);
}

bool TSoundStream::QueueNext(const std::shared_ptr<TStreamNotify>& next,
                             std::unique_ptr<TStreamSpooler>&& spooler) {
    TSoundLock lock(mManager);
    // Refused once the data has ended and the drain countdown has run out.
    if (mBuffer != nullptr && mExhausted && mRemaining <= 0) return false;
    mNextNotify = next;
    mNextSpooler = std::move(spooler);
    return true;
}

std::shared_ptr<TStreamNotify> TSoundStream::GetEndedNotify() const {
    // The oldest target, or null when the list is empty or that target has expired.
    return mEndedNotify.empty() ? nullptr : mEndedNotify.front().lock();
}

std::vector<std::weak_ptr<TStreamNotify>> TSoundStream::TakeEndedNotifies() {
    // Leaves the list empty, so each target is handed out once.
    return std::exchange(mEndedNotify, {});
}

void TSoundStream::SetEndedNotify(const std::weak_ptr<TStreamNotify>& target) {
    mEndedNotify.clear();
    // An empty or expired target just clears the list.
    if (!target.expired()) mEndedNotify.push_back(target);
}

void TSoundStream::SwitchToNext() {
    // The old spooler is destroyed here.
    mSpooler = std::move(mNextSpooler);
    mExhausted = false;
    // The drain of the new data runs its full course, whatever the old one had counted.
    mRemaining = static_cast<int>(mBufferSize);
    // A sound without a target (a continuation queued with none) has nobody to tell.
    if (!mNotify.expired()) mEndedNotify.push_back(mNotify);
    // The instance is moved on before mNotify changes, while the stream still plays the old
    // sound's target.
    if (std::shared_ptr<TSoundInstance> instance = mInstance.lock()) instance->MoveToNext(this);
    mNotify = mNextNotify;
    mNextNotify.reset();
}
