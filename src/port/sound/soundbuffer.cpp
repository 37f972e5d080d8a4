// Secondary buffers and their notify interface: the calls as the program makes them, traced,
// over the voice that holds the buffer's state.
#include "port/sound/soundbuffer.h"

#include <atomic>
#include <map>
#include <mutex>

#include "port/failinjection.h"
#include "port/sound/devicestate.h"
#include "port/sound/voice.h"

const IID IID_IDirectSoundNotify = {
    0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};

namespace port::sound {
namespace {

// The counter is atomic and post-incremented, so concurrent callers get distinct ids; the first id
// handed out is 1.
std::atomic<uint32_t> gNextBufferId{1};

// The voices of live secondary buffers, by id (ids grow, so this is the order they were made).
struct BufferRegistry {
    std::mutex lock;
    // Weak pointers, so the registry never keeps a voice alive. An entry whose voice has gone
    // stays until its buffer's destructor erases it, and LiveVoices skips it.
    std::map<uint32_t, std::weak_ptr<Voice>> voices;
};

BufferRegistry& TheBufferRegistry() {
    // Made on first use and never destroyed, so it is still valid for buffers destroyed while the
    // program exits.
    static BufferRegistry* registry = new BufferRegistry;
    return *registry;
}

class BufferNotify final : public RefCounted<IDirectSoundNotify> {
public:
    // The notify object holds a reference on its buffer for its whole life, so mBuffer stays valid
    // until the destructor releases it.
    explicit BufferNotify(SoundBuffer* buffer) : mBuffer(buffer) { mBuffer->AddRef(); }
    ~BufferNotify() override { mBuffer->Release(); }

    // Every IID gets E_NOINTERFACE, with *object cleared; a null out pointer gets E_POINTER.
    HRESULT QueryInterface(const IID&, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        return E_NOINTERFACE;
    }

    // The voice checks the positions and replaces its list. The call is logged with the buffer id
    // and count.
    HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) override {
        return TracedCall(
            "SetNotificationPositions", {{"buffer", mBuffer->Id()}, {"count", count}},
            [&] { return mBuffer->GetVoice().SetNotificationPositions(count, positions); });
    }

private:
    SoundBuffer* const mBuffer;
};

}  // namespace

uint32_t NextBufferId() {
    // Answers the value before the increment.
    return gNextBufferId++;
}

// Each non-null output is cleared, so a caller that ignores the result sees empty regions.
void ClearLockRegions(void** data1, DWORD* bytes1, void** data2, DWORD* bytes2) {
    ClearOut(data1);
    ClearOut(data2);
    if (bytes1 != nullptr) *bytes1 = 0;
    if (bytes2 != nullptr) *bytes2 = 0;
}

// Strong pointers are copied under the registry lock, in id order, so the caller can use the
// voices after the lock is released.
std::vector<std::shared_ptr<Voice>> LiveVoices() {
    BufferRegistry& registry = TheBufferRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    std::vector<std::shared_ptr<Voice>> voices;
    for (const auto& entry : registry.voices) {
        if (std::shared_ptr<Voice> voice = entry.second.lock()) voices.push_back(std::move(voice));
    }
    return voices;
}

SoundBuffer::SoundBuffer(std::shared_ptr<DeviceState> device, std::shared_ptr<Voice> voice)
    : mDevice(std::move(device)), mVoice(std::move(voice)) {
    BufferRegistry& registry = TheBufferRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    // A voice whose id is already present replaces that entry.
    registry.voices[mVoice->Id()] = mVoice;
}

SoundBuffer::~SoundBuffer() {
    {
        BufferRegistry& registry = TheBufferRegistry();
        std::lock_guard<std::mutex> lock(registry.lock);
        // Erased under the registry lock, and that lock is released before the device is called.
        registry.voices.erase(mVoice->Id());
    }
    // The mixer may still hold the voice for the block it mixes; it drops it after.
    mDevice->Remove(mVoice.get());
    // Gives the voice's size in bytes back to the device's reservation.
    mDevice->Unreserve(mVoice->Size());
}

uint32_t SoundBuffer::Id() const {
    return mVoice->Id();
}

HRESULT SoundBuffer::QueryInterface(const IID& iid, void** object) {
    // Cleared before the traced call, so every failure leaves *object null.
    ClearOut(object);
    return TracedCall("IDirectSoundBuffer::QueryInterface", {{"buffer", Id()}}, [&] {
        if (object == nullptr) return E_POINTER;
        // A detached voice answers DSERR_UNINITIALIZED before the IID is even looked at.
        HRESULT attached = mVoice->CheckAttached();
        if (attached != DS_OK) return attached;
        // Only the notify interface is offered, and only for buffers made with
        // DSBCAPS_CTRLPOSITIONNOTIFY. Asking for it on any other buffer gives E_NOINTERFACE.
        if (!IsEqualGUID(iid, IID_IDirectSoundNotify) ||
            (mVoice->Flags() & DSBCAPS_CTRLPOSITIONNOTIFY) == 0) {
            return E_NOINTERFACE;
        }
        *object = static_cast<IDirectSoundNotify*>(new BufferNotify(this));
        return DS_OK;
    });
}

HRESULT SoundBuffer::SetFormat(const WAVEFORMATEX*) {
    return TracedCall("SetFormat", {{"buffer", Id()}}, [&] {
        HRESULT attached = mVoice->CheckAttached();
        // A format change is always refused: DSERR_INVALIDCALL while attached, otherwise the
        // detach error.
        return attached != DS_OK ? attached : DSERR_INVALIDCALL;
    });
}

HRESULT SoundBuffer::Play(DWORD reserved, DWORD priority, DWORD flags) {
    return TracedCall("Play", {{"buffer", Id()}, {"flags", flags, true}},
                      [&] { return mVoice->Play(reserved, priority, flags); });
}

HRESULT SoundBuffer::Stop() {
    return TracedCall("Stop", {{"buffer", Id()}}, [&] { return mVoice->Stop(); });
}

HRESULT SoundBuffer::GetCurrentPosition(DWORD* play, DWORD* write) {
    return TracedCall("GetCurrentPosition", {{"buffer", Id()}},
                      [&] { return mVoice->GetCurrentPosition(play, write); });
}

HRESULT SoundBuffer::GetStatus(DWORD* status) {
    return TracedCall("GetStatus", {{"buffer", Id()}}, [&] { return mVoice->GetStatus(status); });
}

HRESULT SoundBuffer::Restore() {
    return TracedCall("IDirectSoundBuffer::Restore", {{"buffer", Id()}},
                      [&] { return mVoice->Restore(); });
}

HRESULT SoundBuffer::SetVolume(LONG volume) {
    return TracedCall("SetVolume", {{"buffer", Id()}, {"volume", volume}},
                      [&] { return mVoice->SetVolume(volume); });
}

HRESULT SoundBuffer::Lock(DWORD offset, DWORD bytes, void** data1, DWORD* bytes1, void** data2,
                          DWORD* bytes2, DWORD flags) {
    // Cleared before TracedCall, so the regions are empty even when the call fails without
    // reaching the voice.
    ClearLockRegions(data1, bytes1, data2, bytes2);
    return TracedCall(
        "IDirectSoundBuffer::Lock",
        {{"buffer", Id()}, {"offset", offset}, {"bytes", bytes}, {"flags", flags, true}},
        [&] { return mVoice->Lock(offset, bytes, data1, bytes1, data2, bytes2, flags); });
}

HRESULT SoundBuffer::Unlock(void* data1, DWORD bytes1, void* data2, DWORD bytes2) {
    return TracedCall("IDirectSoundBuffer::Unlock",
                      {{"buffer", Id()}, {"bytes1", bytes1}, {"bytes2", bytes2}},
                      [&] { return mVoice->Unlock(data1, bytes1, data2, bytes2); });
}

}  // namespace port::sound
