// Failures of the sound calls: every call answers an injected result and shows in the call log
// with its arguments, CreateSoundBuffer's injection can tell the primary from a secondary, and
// lost buffers answer as the engine expects until they are restored.
#include <functional>
#include <string>
#include <vector>

#include "soundfixture.h"

namespace {

using port::control::Failure;
using sound_testing::BufferDesc;
using sound_testing::BufferPtr;
using sound_testing::NotifyPtr;
using sound_testing::PcmFormat;
using sound_testing::SoundPtr;
using sound_testing::SoundTest;
using sound_testing::StatusOf;

// The report the engine makes a special case of; a sound call answers it only when injected.
constexpr HRESULT kOutOfVideoMemory = kDxError(0x8876017Cu);

// Builds a failure that answers one call: the HRESULT goes in as its unsigned 32-bit bits, and
// count 1 means a single matching call uses it up (the primary-buffer test below relies on this
// when its second request succeeds). An empty `when`, the default, puts no condition on the call;
// a predicate limits the failure to calls whose CallInfo it accepts.
Failure SoundAnswer(HRESULT result, std::function<bool(const port::CallInfo&)> when = {}) {
    Failure failure;
    failure.code = static_cast<uint32_t>(result);
    failure.count = 1;
    failure.when = std::move(when);
    return failure;
}

// The interfaces the injected cases call on. They come from the test's smart pointers through
// get(), so this struct owns no reference and releases nothing.
struct Calls {
    IDirectSound* sound;
    IDirectSoundBuffer* buffer;
    IDirectSoundNotify* notify;
};

// `operation` serves twice: it is the name given to InjectFailure, and it is the name the call log
// must show for that call.
struct InjectedCase {
    const char* operation;
    std::function<HRESULT(const Calls&)> call;
};

// Each case makes exactly one call under its injected name, so the log gets one entry per case.
// Where a call has out-parameters, the case also checks what a failed call leaves in them.
const InjectedCase kInjectedCases[] = {
    {"DirectSoundCreate",
     [](const Calls&) {
         SoundPtr other;
         // A second device is requested while mSound exists; the failure must leave the out
         // pointer null rather than hand back a device.
         HRESULT result = DirectSoundCreate(nullptr, other.Out(), nullptr);
         EXPECT_EQ(other.get(), nullptr);
         return result;
     }},
    {"IDirectSound::SetCooperativeLevel",
     [](const Calls& c) { return c.sound->SetCooperativeLevel(nullptr, DSSCL_PRIORITY); }},
    {"CreateSoundBuffer",
     [](const Calls& c) {
         WAVEFORMATEX format = PcmFormat(44100, 2);
         // 4000 bytes of 44,100 Hz 16-bit stereo is a thousand frames, a size and format the
         // fixture's own buffers use without trouble, so only the injection can make the call
         // fail.
         DSBUFFERDESC desc = BufferDesc(&format, 4000);
         BufferPtr other;
         HRESULT result = c.sound->CreateSoundBuffer(&desc, other.Out(), nullptr);
         EXPECT_EQ(other.get(), nullptr);
         return result;
     }},
    {"SetFormat", [](const Calls& c) { return c.buffer->SetFormat(nullptr); }},
    {"Play", [](const Calls& c) { return c.buffer->Play(0, 0, DSBPLAY_LOOPING); }},
    {"Stop", [](const Calls& c) { return c.buffer->Stop(); }},
    {"GetCurrentPosition",
     [](const Calls& c) {
         // The engine reads positions it preset when the call fails: they stay as they were.
         DWORD play = 0xFFFFFFFFu;
         DWORD write = 0xFFFFFFFFu;
         HRESULT result = c.buffer->GetCurrentPosition(&play, &write);
         // The positions are preset to all ones, so a failed call that wrote zero or any real
         // cursor would show here.
         EXPECT_EQ(play, 0xFFFFFFFFu);
         EXPECT_EQ(write, 0xFFFFFFFFu);
         return result;
     }},
    {"GetStatus",
     [](const Calls& c) {
         // Only the result is checked; the status value is not examined.
         DWORD status = 0;
         return c.buffer->GetStatus(&status);
     }},
    {"IDirectSoundBuffer::Restore", [](const Calls& c) { return c.buffer->Restore(); }},
    {"SetVolume", [](const Calls& c) { return c.buffer->SetVolume(-500); }},
    {"IDirectSoundBuffer::Lock",
     [](const Calls& c) {
         // Lock's outputs are preset to a non-null pointer and 9 bytes, so the checks below prove
         // that a failed Lock clears them to null and 0 rather than leaving them as they were.
         void* first = reinterpret_cast<void*>(1);
         DWORD bytes = 9;
         // 100 bytes from offset 0 fit in the 4000-byte buffer, so nothing but the injection
         // stands in the way.
         HRESULT result = c.buffer->Lock(0, 100, &first, &bytes, nullptr, nullptr, 0);
         EXPECT_EQ(first, nullptr);
         EXPECT_EQ(bytes, 0u);
         return result;
     }},
    {"IDirectSoundBuffer::Unlock",
     [](const Calls& c) { return c.buffer->Unlock(nullptr, 0, nullptr, 0); }},
    {"IDirectSoundBuffer::QueryInterface",
     [](const Calls& c) {
         NotifyPtr other;
         // QueryInterface goes through the same injection as the other calls; on failure the
         // notify pointer must stay null.
         HRESULT result = c.buffer->QueryInterface(IID_IDirectSoundNotify,
                                                   reinterpret_cast<void**>(other.Out()));
         EXPECT_EQ(other.get(), nullptr);
         return result;
     }},
    {"SetNotificationPositions",
     [](const Calls& c) { return c.notify->SetNotificationPositions(0, nullptr); }},
};

TEST_F(SoundTest, EveryCallAnswersAnInjectedFailureAndShowsInTheCallLog) {
    // The buffer and its notify interface are made before logging starts, so their own calls
    // neither use up a failure nor show in the log.
    BufferPtr buffer(MakeBuffer(44100, 2, 4000));
    NotifyPtr notify;
    ASSERT_EQ(
        buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(notify.Out())),
        DS_OK);
    Calls calls{mSound.get(), buffer.get(), notify.get()};
    for (const InjectedCase& c : kInjectedCases) {
        SCOPED_TRACE(c.operation);
        // Logging is switched on again each round, and the check below that the log holds a single
        // entry relies on it holding only this round's call.
        port::control::KeepCallLog(true);
        // No sound call returns this code by itself, so getting it back proves the injected answer
        // was used and not the call's own result.
        port::control::InjectFailure(c.operation, SoundAnswer(kOutOfVideoMemory));
        EXPECT_EQ(c.call(calls), kOutOfVideoMemory);
        std::vector<port::control::LoggedCall> log = port::control::CallLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].operation, c.operation);
        EXPECT_EQ(log[0].result, kOutOfVideoMemory);
    }
    // Nothing the failures stood in for happened.
    EXPECT_EQ(StatusOf(buffer.get()), 0u);
    // One buffer and one device remain, so the failed DirectSoundCreate and CreateSoundBuffer left
    // nothing registered.
    EXPECT_EQ(port::control::SoundBuffers().size(), 1u);
    EXPECT_EQ(port::control::SoundDevices().size(), 1u);
}

TEST_F(SoundTest, TheCallLogShowsCallsInOrderWithTheirArguments) {
    BufferPtr buffer(MakeBuffer(44100, 2, 4000));
    // The id is fetched before the log is switched on. Every buffer call's arguments in the log
    // begin with it.
    std::string id = std::to_string(port::control::SoundBufferId(buffer.get()));
    port::control::KeepCallLog(true);
    // The two steps by which the engine sets a stream's volume, then a refused one.
    ASSERT_EQ(buffer->SetVolume(-2750), DS_OK);
    ASSERT_EQ(buffer->SetVolume(-2500), DS_OK);
    // 100 is above the highest volume, so the call is refused. It still takes the third log entry,
    // with DSERR_INVALIDPARAM as its result.
    EXPECT_EQ(buffer->SetVolume(100), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // Locking 200 bytes from 3900 in a 4000-byte buffer wraps. The first part is the 100 bytes
    // from 3900 to the end, and the second part is 100 bytes from the start.
    ASSERT_EQ(buffer->Lock(3900, 200, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    // Only the first part is handed back as written; the second is given with 0 bytes, so the log
    // shows bytes1=100 bytes2=0.
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, 0), DS_OK);
    std::vector<port::control::LoggedCall> log = port::control::CallLog();
    // Six entries: three SetVolume calls, then Play, Lock and Unlock. The log keeps refused calls,
    // in the order the calls were made.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[0].operation, "SetVolume");
    EXPECT_EQ(log[0].args, "buffer=" + id + " volume=-2750");
    EXPECT_EQ(log[1].args, "buffer=" + id + " volume=-2500");
    EXPECT_EQ(log[2].result, DSERR_INVALIDPARAM);
    EXPECT_EQ(log[3].operation, "Play");
    // The flags are printed in hex; 0x1 is DSBPLAY_LOOPING.
    EXPECT_EQ(log[3].args, "buffer=" + id + " flags=0x1");
    EXPECT_EQ(log[4].operation, "IDirectSoundBuffer::Lock");
    EXPECT_EQ(log[4].args, "buffer=" + id + " offset=3900 bytes=200 flags=0x0");
    EXPECT_EQ(log[5].operation, "IDirectSoundBuffer::Unlock");
    EXPECT_EQ(log[5].args, "buffer=" + id + " bytes1=100 bytes2=0");
}

TEST_F(SoundTest, CreateSoundBufferFailsForThePrimaryAloneWhenAsked) {
    port::control::KeepCallLog(true);
    // The predicate reads the flags argument from the call's CallInfo, so the failure is spent
    // only on a call whose flags include DSBCAPS_PRIMARYBUFFER.
    port::control::InjectFailure("CreateSoundBuffer",
                                 SoundAnswer(DSERR_NODRIVER, [](const port::CallInfo& call) {
                                     return (call.Arg("flags") & DSBCAPS_PRIMARYBUFFER) != 0;
                                 }));
    // This secondary does not match the predicate, so it succeeds and the failure stays armed for
    // the primary.
    BufferPtr secondary(MakeBuffer(44100, 2, 4000));
    EXPECT_NE(secondary.get(), nullptr);
    // A primary is described with no format and no size, which is why its log line shows zeros for
    // bytes, rate, channels and bits.
    DSBUFFERDESC desc = BufferDesc(nullptr, 0, DSBCAPS_PRIMARYBUFFER);
    BufferPtr primary;
    EXPECT_EQ(mSound->CreateSoundBuffer(&desc, primary.Out(), nullptr), DSERR_NODRIVER);
    EXPECT_EQ(primary.get(), nullptr);
    std::vector<port::control::LoggedCall> log = port::control::CallLog();
    ASSERT_EQ(log.size(), 2u);
    std::string device = std::to_string(port::control::SoundDeviceId(mSound.get()));
    EXPECT_EQ(log[0].args,
              "device=" + device + " flags=0x18180 bytes=4000 rate=44100 channels=2 bits=16");
    EXPECT_EQ(log[1].args, "device=" + device + " flags=0x1 bytes=0 rate=0 channels=0 bits=0");
    // The one-shot failure was used by the call above, so the same request now succeeds.
    EXPECT_EQ(mSound->CreateSoundBuffer(&desc, primary.Out(), nullptr), DS_OK);
}

TEST_F(SoundTest, LostBuffersReportOnlyTheirLossUntilRestored) {
    BufferPtr buffer(MakeBuffer(44100, 2, 4000));
    BufferPtr stopped(MakeBuffer(44100, 2, 4000));
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Advancing 10 ms first moves the cursor off its start, so the later check can tell a cursor
    // that stopped from one that never moved.
    port::control::AdvanceTime(10);
    // Every buffer is lost, stopped ones included, and a playing one loses its playing and looping
    // state.
    port::control::LoseSoundBuffers();
    // Exactly DSBSTATUS_BUFFERLOST, never with the playing or looping bits.
    EXPECT_EQ(StatusOf(buffer.get()), DSBSTATUS_BUFFERLOST);
    EXPECT_EQ(StatusOf(stopped.get()), DSBSTATUS_BUFFERLOST);
    EXPECT_TRUE(port::control::SoundBuffers().at(0).lost);
    DWORD before = sound_testing::CursorsOf(buffer.get()).play;
    port::control::AdvanceTime(10);
    EXPECT_EQ(sound_testing::CursorsOf(buffer.get()).play, before);  // stopped
    // While the buffer is lost, Play and Lock are refused and change nothing: afterwards the
    // status is still only the lost bit.
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DSERR_BUFFERLOST);
    void* first = nullptr;
    DWORD bytes = 0;
    EXPECT_EQ(buffer->Lock(0, 4, &first, &bytes, nullptr, nullptr, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(StatusOf(buffer.get()), DSBSTATUS_BUFFERLOST);
    // The engine's order: status, Restore, then the volume.
    ASSERT_EQ(buffer->Restore(), DS_OK);
    EXPECT_EQ(StatusOf(buffer.get()), 0u);
    EXPECT_EQ(buffer->SetVolume(-100), DS_OK);
    EXPECT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(StatusOf(buffer.get()), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Restore acts on one buffer only: the stopped buffer was never restored and stays lost.
    EXPECT_EQ(StatusOf(stopped.get()), DSBSTATUS_BUFFERLOST);
}

}  // namespace
