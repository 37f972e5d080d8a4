/*
 * Owns the DirectSound device and primary buffer, the streams, the master and group volumes, and a
 * worker thread that refills the streams. The worker wakes every wakeMs and, under the sound lock,
 * refills each stream once more than refillAfterMs have passed. A stream whose refill fails moves
 * to a finished list, which DispatchCallbacks empties before it hands each live stream's ended
 * notifications to their targets. The sound lock is a Win32 mutex that its owning thread may take
 * again, so the locked methods nest.
 */
#include "audio/soundmanager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "audio/soundhooks.h"
#include "audio/soundlock.h"
#include "audio/soundstream.h"
#include "audio/streamnotify.h"
#include "port/sound/dsound.h"
#include "port/system/sync.h"

namespace {

// The output the primary buffer is set to: 44,100 Hz, 16-bit, stereo.
constexpr WORD kOutputChannels = 2;
constexpr DWORD kOutputRate = 44100;
constexpr WORD kOutputBits = 16;
// ApplyVolume's first step away from the volume.
constexpr float kVolumeNudge = 0.05f;

}  // namespace

struct TSoundManagerImpl {
    IDirectSound* device = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    // Owns the streams, in order of creation.
    std::vector<std::shared_ptr<TSoundStream>> live;
    float masterVolume = 1.0f;
    std::map<int, float> groupVolumes;
    // The worker, asleep on the condition between passes; a stop wakes it at once.
    std::thread worker;
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};
    // A wakeMs of 0 parks the worker until there is a stop or a nonzero pace.
    std::atomic<uint32_t> wakeMs{50};
    std::atomic<uint32_t> refillAfterMs{500};
    // Streams that ended on the worker, destroyed by the next DispatchCallbacks.
    std::vector<std::shared_ptr<TSoundStream>> finished;
    // Acquisitions of the sound lock not yet released, all threads together.
    int lockDepth = 0;
    HANDLE mutex = nullptr;
};

TSoundManager::TSoundManager() : mImpl(std::make_unique<TSoundManagerImpl>()) {
    // Created unowned; it is null on failure, which HasLock reports.
    mImpl->mutex = CreateMutexA(nullptr, FALSE, "TSoundManagerMutex");
}

TSoundManager::~TSoundManager() {
    if (mImpl->worker.joinable()) {
        {
            // Stop is set under the sound lock, so a pass already running ends first, and under
            // wakeMutex, so the worker cannot miss the notify between its check and its wait. The
            // worker never holds both locks, so this order does not deadlock with it.
            TSoundLock lock(this);
            std::lock_guard<std::mutex> wake(mImpl->wakeMutex);
            mImpl->stop.store(true);
        }
        mImpl->wake.notify_all();
        mImpl->worker.join();
    }
    // Set once the worker has ended and before the streams go; sound data checks it to skip
    // telling callbacks.
    mClosing.store(true);
    {
        TSoundLock lock(this);
        // The streams' notifications may queue or add streams even now: empty until none is left.
        while (!mImpl->finished.empty() || !mImpl->live.empty()) {
            DropFinished();
            // Moved out and cleared, so streams added while these are destroyed land in an empty
            // list for the next round.
            std::vector<std::shared_ptr<TSoundStream>> live = std::move(mImpl->live);
            mImpl->live.clear();
            for (std::shared_ptr<TSoundStream>& stream : live)
                stream.reset();
        }
        ReleaseDevice();
    }
    CloseHandle(mImpl->mutex);
    mImpl->mutex = nullptr;
}

bool TSoundManager::StartThread() {
    if (mStarted.load()) return true;
    // The worker starts once per manager, so a call after a failed StartDevice only retries the
    // device. The clock is reset under the lock because UpdateStreams reads it there.
    if (!mImpl->worker.joinable()) {
        {
            TSoundLock lock(this);
            mUpdateClock.Reset();
            mUpdateClock.Start();
        }
        mImpl->stop.store(false);
        mImpl->worker = std::thread([this] { WorkerLoop(); });
    }
    if (!StartDevice()) return false;
    mStarted.store(true);
    return true;
}

bool TSoundManager::StartDevice() {
    TSoundLock lock(this);
    // A failed step undoes nothing: what came up stays until the manager ends, or until the next
    // try, which starts afresh.
    ReleaseDevice();
    HRESULT result = DirectSoundCreate(nullptr, &mImpl->device, nullptr);
    if (FAILED(result)) {
        REPORT_SOUND_ERROR(result);
        mImpl->device = nullptr;
        return false;
    }
    // DirectSound requires the priority level before the primary buffer's format can be set.
    result = mImpl->device->SetCooperativeLevel(soundhooks::MainWindow(), DSSCL_PRIORITY);
    if (FAILED(result)) {
        REPORT_SOUND_ERROR(result);
        return false;
    }
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    result = mImpl->device->CreateSoundBuffer(&desc, &mImpl->primary, nullptr);
    if (FAILED(result)) {
        REPORT_SOUND_ERROR(result);
        mImpl->primary = nullptr;
        return false;
    }
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = kOutputChannels;
    format.nSamplesPerSec = kOutputRate;
    // 2 channels × 16 bits ÷ 8 gives 4 bytes a frame, and 44,100 × 4 gives 176,400 bytes a second.
    format.nBlockAlign = kOutputChannels * kOutputBits / 8;
    format.nAvgBytesPerSec = kOutputRate * format.nBlockAlign;
    format.wBitsPerSample = kOutputBits;
    // Asked for and not checked: the streams' buffers carry their own formats.
    mImpl->primary->SetFormat(&format);
    return true;
}

void TSoundManager::ReleaseDevice() {
    if (mImpl->primary != nullptr) mImpl->primary->Release();
    if (mImpl->device != nullptr) mImpl->device->Release();
    mImpl->primary = nullptr;
    mImpl->device = nullptr;
}

void TSoundManager::Lock() const {
    WaitForSingleObject(mImpl->mutex, INFINITE);
    // Counted after the wait returns and uncounted before the release, so lockDepth changes only
    // while the mutex is held.
    ++mImpl->lockDepth;
}

void TSoundManager::Unlock() const {
    --mImpl->lockDepth;
    ReleaseMutex(mImpl->mutex);
}

bool TSoundManager::HasLock() const {
    return mImpl->mutex != nullptr;
}

float TSoundManager::GetVolume(int group) const {
    TSoundLock lock(this);
    auto found = mImpl->groupVolumes.find(group);
    float master = mImpl->masterVolume;
    // Master 0.5 with group 0.8 gives 0.4; a group that was never set gets the master alone.
    return found != mImpl->groupVolumes.end() ? master * found->second : master;
}

void TSoundManager::SetMasterVolume(float volume) {
    TSoundLock lock(this);
    mImpl->masterVolume = volume;
    ApplyVolumes();
}

void TSoundManager::SetGroupVolume(int group, float volume) {
    TSoundLock lock(this);
    mImpl->groupVolumes[group] = volume;
    ApplyVolumes();
}

void TSoundManager::ApplyVolumes() {
    TSoundLock lock(this);
    for (const std::weak_ptr<TSoundStream>& entry : LiveSnapshot()) {
        if (std::shared_ptr<TSoundStream> stream = StillLive(entry)) ApplyVolume(stream);
    }
}

void TSoundManager::ApplyVolume(const std::shared_ptr<TSoundStream>& stream) {
    float volume = GetVolume(stream->GetGroup());
    // NaN compares false with 0.5, so it is tested on its own and also goes down first.
    bool downFirst = volume >= 0.5f || std::isnan(volume);
    stream->SetVolume(downFirst ? volume - kVolumeNudge : volume + kVolumeNudge);
    stream->SetVolume(volume);
}

void TSoundManager::SetActive(bool active) {
    TSoundLock lock(this);
    mActive.store(active);
    for (const std::weak_ptr<TSoundStream>& entry : LiveSnapshot()) {
        std::shared_ptr<TSoundStream> stream = StillLive(entry);
        if (stream == nullptr) continue;
        stream->Suspend(!active);
        // After each resumption, not once after the walk.
        if (active) ApplyVolumes();
    }
}

void TSoundManager::PauseGroup(bool pause, int group) {
    TSoundLock lock(this);
    for (const std::weak_ptr<TSoundStream>& entry : LiveSnapshot()) {
        std::shared_ptr<TSoundStream> stream = StillLive(entry);
        if (stream != nullptr && (group == -1 || stream->GetGroup() == group)) {
            stream->Pause(pause);
        }
    }
    if (!pause) ApplyVolumes();
}

void TSoundManager::StopGroup(int group) {
    TSoundLock lock(this);
    for (const std::weak_ptr<TSoundStream>& entry : LiveSnapshot()) {
        std::shared_ptr<TSoundStream> stream = StillLive(entry);
        if (stream != nullptr && (group == -1 || stream->GetGroup() == group)) {
            stream->Stop(false);
        }
    }
}

void TSoundManager::DispatchCallbacks() {
    TSoundLock lock(this);
    // Finished streams are destroyed first. Then the targets still alive hear of their ended
    // streams, and they may stop or add streams meanwhile.
    DropFinished();
    for (const std::weak_ptr<TSoundStream>& entry : LiveSnapshot()) {
        std::shared_ptr<TSoundStream> stream = StillLive(entry);
        if (stream == nullptr) continue;
        for (const std::weak_ptr<TStreamNotify>& target : stream->TakeEndedNotifies()) {
            if (std::shared_ptr<TStreamNotify> ended = target.lock())
                ended->OnStreamDone(stream.get());
        }
    }
}

void TSoundManager::AddStream(TSoundStream* stream) {
    TSoundLock lock(this);
    mImpl->live.push_back(std::shared_ptr<TSoundStream>(stream));
}

void TSoundManager::QueueFinished(const std::shared_ptr<TSoundStream>& stream) {
    // Takes no lock because its caller, UpdateStreams, holds it; a stream already gone from live
    // is ignored.
    auto& live = mImpl->live;
    auto found = std::find(live.begin(), live.end(), stream);
    if (found == live.end()) return;
    mImpl->finished.push_back(stream);
    live.erase(found);
}

void TSoundManager::RemoveStream(const std::shared_ptr<TSoundStream>& stream) {
    TSoundLock lock(this);
    std::erase(mImpl->live, stream);
    std::erase(mImpl->finished, stream);
}

IDirectSound* TSoundManager::GetDevice() const {
    return mImpl->device;
}

size_t TSoundManager::GetStreamCount() const {
    TSoundLock lock(this);
    return mImpl->live.size() + mImpl->finished.size();
}

void TSoundManager::UpdateStreams() {
    // With the default pace, most 50 ms wakes return here; the first one that finds more than 500
    // on the clock refills.
    if (mUpdateClock.GetTime() <= mImpl->refillAfterMs.load()) return;
    bool again = true;
    while (again) {
        again = false;
        mUpdateClock.Reset();
        mUpdateClock.Start();
        // By index, each stream held for its refill: the list changes only through the
        // QueueFinished below, after which the walk starts over.
        for (size_t i = 0; i < mImpl->live.size(); ++i) {
            std::shared_ptr<TSoundStream> stream = mImpl->live[i];
            // False ends the stream: it leaves live for finished, and the next DispatchCallbacks
            // or the destructor destroys it.
            if (!stream->Refill(false)) {
                QueueFinished(stream);
                again = true;
                break;
            }
        }
    }
}

void TSoundManager::SetWorkerPace(TWorkerPace pace) {
    {
        std::lock_guard<std::mutex> wake(mImpl->wakeMutex);
        mImpl->wakeMs.store(pace.wakeMs);
        mImpl->refillAfterMs.store(pace.refillAfterMs);
    }
    // This wakes a parked worker, but a timed wait runs to its end because its predicate looks
    // only at stop, so a new period starts with the next wait.
    mImpl->wake.notify_all();
}

void TSoundManager::RunWorkerPass() {
    TSoundLock lock(this);
    // Checked again under the lock, so a destructor that set stop meanwhile gets no further pass.
    if (!mImpl->stop.load()) UpdateStreams();
}

bool TSoundManager::IsWorkerRunning() const {
    return mImpl->worker.joinable();
}

void TSoundManager::WorkerLoop() {
    std::unique_lock<std::mutex> wake(mImpl->wakeMutex);
    while (!mImpl->stop.load()) {
        uint32_t period = mImpl->wakeMs.load();
        if (period == 0) {
            mImpl->wake.wait(wake, [this] { return mImpl->stop.load() || mImpl->wakeMs.load(); });
            continue;
        }
        // The pass runs without wakeMutex, so the destructor, holding the sound lock while it
        // waits for wakeMutex, never meets a worker holding wakeMutex while it waits for the sound
        // lock.
        wake.unlock();
        RunWorkerPass();
        wake.lock();
        mImpl->wake.wait_for(wake, std::chrono::milliseconds(period),
                             [this] { return mImpl->stop.load(); });
    }
}

// The copies are weak, so a walk survives the stream calls it makes that add or remove streams,
// without keeping removed streams alive.
std::vector<std::weak_ptr<TSoundStream>> TSoundManager::LiveSnapshot() const {
    return {mImpl->live.begin(), mImpl->live.end()};
}

// Null for a stream destroyed since the snapshot, or one no longer in live.
std::shared_ptr<TSoundStream> TSoundManager::StillLive(
    const std::weak_ptr<TSoundStream>& entry) const {
    std::shared_ptr<TSoundStream> stream = entry.lock();
    if (stream == nullptr) return nullptr;
    const auto& live = mImpl->live;
    return std::find(live.begin(), live.end(), stream) != live.end() ? stream : nullptr;
}

void TSoundManager::DropFinished() {
    // Moved out before the references go, so a stream queued while these are destroyed waits for
    // the next call; callers hold the sound lock.
    std::vector<std::shared_ptr<TSoundStream>> finished = std::move(mImpl->finished);
    mImpl->finished.clear();
    for (std::shared_ptr<TSoundStream>& stream : finished)
        stream.reset();
}
