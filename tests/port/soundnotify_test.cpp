// Position notifications: events set as the play cursor passes their offsets and when the buffer
// stops, the rules of SetNotificationPositions, and the notify interface a buffer gives only
// when it was made for it.
#include <thread>

#include "port/system/sync.h"
#include "soundfixture.h"

namespace {

using sound_testing::BufferPtr;
using sound_testing::NotifyPtr;
using sound_testing::SoundTest;

// One second of 44,100 Hz 16-bit stereo is 44100 × 2 × 2 = 176400 bytes, so times below convert at
// 176.4 bytes per millisecond.
constexpr DWORD kNotifySecond = 176400;

// Auto-reset events, closed at the end of the scope.
class Events {
public:
    // The events are auto-reset and start unset. Taken relies on this: a successful zero-timeout
    // wait consumes the signal, so the next Taken sees only a later one.
    explicit Events(int count) {
        for (int i = 0; i < count; ++i)
            mHandles.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    }
    ~Events() {
        for (HANDLE handle : mHandles)
            CloseHandle(handle);
    }
    HANDLE operator[](size_t i) const { return mHandles[i]; }
    // Whether the event was set since it was last taken; takes it.
    bool Taken(size_t i) const { return WaitForSingleObject(mHandles[i], 0) == WAIT_OBJECT_0; }

private:
    std::vector<HANDLE> mHandles;
};

// Returns the interface with the reference QueryInterface added, which callers hand to a NotifyPtr
// to release. If the query fails, it records a test failure and returns null.
IDirectSoundNotify* NotifyOf(IDirectSoundBuffer* buffer) {
    IDirectSoundNotify* notify = nullptr;
    EXPECT_EQ(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)),
              DS_OK);
    return notify;
}

TEST_F(SoundTest, EventsFireAsTheCursorPassesTheirOffsetsAndAtStop) {
    BufferPtr buffer(MakeBuffer(44100, 2, kNotifySecond));
    NotifyPtr notify(NotifyOf(buffer.get()));
    ASSERT_NE(notify.get(), nullptr);
    Events events(3);
    DSBPOSITIONNOTIFY positions[] = {
        {0, events[0]}, {kNotifySecond / 2, events[1]}, {DSBPN_OFFSETSTOP, events[2]}};
    ASSERT_EQ(notify->SetNotificationPositions(3, positions), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);

    port::control::AdvanceTime(10);  // passes 0 as it starts
    EXPECT_TRUE(events.Taken(0));
    EXPECT_FALSE(events.Taken(1));
    port::control::AdvanceTime(480);  // up to 490 ms: not yet half
    EXPECT_FALSE(events.Taken(1));
    port::control::AdvanceTime(20);
    // At 510 ms the cursor is at 89964 bytes, just past 88200.
    EXPECT_TRUE(events.Taken(1));
    EXPECT_FALSE(events.Taken(0));
    port::control::AdvanceTime(500);  // wraps past 0
    // At 1010 ms the cursor has played 178164 bytes, which is 1764 past the wrap, so offset 0 is
    // passed a second time.
    EXPECT_TRUE(events.Taken(0));
    EXPECT_FALSE(events.Taken(2));
    ASSERT_EQ(buffer->Stop(), DS_OK);
    // Stop sets only the stop event; the offset events were already taken and stay unset.
    EXPECT_TRUE(events.Taken(2));
    EXPECT_FALSE(events.Taken(0));
    EXPECT_FALSE(events.Taken(1));
    // Stopping a stopped buffer stops nothing.
    ASSERT_EQ(buffer->Stop(), DS_OK);
    EXPECT_FALSE(events.Taken(2));
}

TEST_F(SoundTest, TheEndOfABufferPlayedOnceSetsTheStopEvent) {
    // At 22,050 Hz mono, 4410 bytes are 2205 frames. At 90 ms the buffer still plays; by 110 ms it
    // has ended, and that end sets the stop event with no Stop call.
    BufferPtr buffer(MakeBuffer(22050, 1, 4410));  // 100 ms
    NotifyPtr notify(NotifyOf(buffer.get()));
    Events events(1);
    DSBPOSITIONNOTIFY stop = {DSBPN_OFFSETSTOP, events[0]};
    ASSERT_EQ(notify->SetNotificationPositions(1, &stop), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    port::control::AdvanceTime(90);
    EXPECT_FALSE(events.Taken(0));
    port::control::AdvanceTime(20);
    EXPECT_TRUE(events.Taken(0));
}

TEST_F(SoundTest, AThreadWaitingOnAnEventWakesAsTheCursorPasses) {
    BufferPtr buffer(MakeBuffer(44100, 2, kNotifySecond));
    NotifyPtr notify(NotifyOf(buffer.get()));
    Events events(1);
    DSBPOSITIONNOTIFY half = {kNotifySecond / 2, events[0]};
    ASSERT_EQ(notify->SetNotificationPositions(1, &half), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD woke = WAIT_FAILED;
    // The waiter blocks with no timeout. AdvanceTime(600) carries the cursor past 88200 at 500 ms,
    // and the join returns only once that sets the event.
    std::thread waiter([&] { woke = WaitForSingleObject(events[0], INFINITE); });
    port::control::AdvanceTime(600);
    waiter.join();
    EXPECT_EQ(woke, WAIT_OBJECT_0);
}

TEST_F(SoundTest, PositionsAreSetOnlyWhileStoppedAndMustFitTheBuffer) {
    BufferPtr buffer(MakeBuffer(44100, 2, kNotifySecond));
    NotifyPtr notify(NotifyOf(buffer.get()));
    Events events(1);
    DSBPOSITIONNOTIFY good = {0, events[0]};
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // Positions cannot be changed while the buffer plays, so it is stopped before the checks
    // below.
    EXPECT_EQ(notify->SetNotificationPositions(1, &good), DSERR_INVALIDCALL);
    ASSERT_EQ(buffer->Stop(), DS_OK);

    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    // An offset must be below the buffer's size, and kNotifySecond is one past the last byte. A
    // null handle, a handle that is not an event, and a null array with a count of 1 are refused
    // as well.
    DSBPOSITIONNOTIFY atTheSize = {kNotifySecond, events[0]};
    DSBPOSITIONNOTIFY noEvent = {0, nullptr};
    DSBPOSITIONNOTIFY aMutex = {0, mutex};
    EXPECT_EQ(notify->SetNotificationPositions(1, &atTheSize), DSERR_INVALIDPARAM);
    EXPECT_EQ(notify->SetNotificationPositions(1, &noEvent), DSERR_INVALIDPARAM);
    EXPECT_EQ(notify->SetNotificationPositions(1, &aMutex), DSERR_INVALIDPARAM);
    EXPECT_EQ(notify->SetNotificationPositions(1, nullptr), DSERR_INVALIDPARAM);
    // Up to 1024 positions are accepted and 1025 refused, even when all of them repeat the same
    // offset and event.
    std::vector<DSBPOSITIONNOTIFY> tooMany(1025, good);
    EXPECT_EQ(notify->SetNotificationPositions(1025, tooMany.data()), DSERR_INVALIDPARAM);
    EXPECT_EQ(notify->SetNotificationPositions(1024, tooMany.data()), DS_OK);
    CloseHandle(mutex);

    // A refused call keeps the positions there were; count 0 removes them.
    ASSERT_EQ(notify->SetNotificationPositions(1, &good), DS_OK);
    // The refused call leaves the one good position in place, which the event firing as play
    // starts then shows.
    EXPECT_EQ(notify->SetNotificationPositions(1, &atTheSize), DSERR_INVALIDPARAM);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    port::control::AdvanceTime(10);
    EXPECT_TRUE(events.Taken(0));
    ASSERT_EQ(buffer->Stop(), DS_OK);
    // Count 0 with a null array clears the positions, where count 1 with null was refused. After
    // that, 1.5 s of looping passes offset 0 without setting the event.
    ASSERT_EQ(notify->SetNotificationPositions(0, nullptr), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    port::control::AdvanceTime(1500);
    EXPECT_FALSE(events.Taken(0));
}

TEST_F(SoundTest, OnlyABufferMadeForItGivesTheNotifyInterface) {
    // With DSBCAPS_CTRLVOLUME alone the buffer lacks the notify flag, so the query is refused and
    // the out pointer is set to null.
    BufferPtr plain(MakeBuffer(44100, 2, kNotifySecond, DSBCAPS_CTRLVOLUME));
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(plain->QueryInterface(IID_IDirectSoundNotify, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    BufferPtr notifying(MakeBuffer(44100, 2, kNotifySecond));
    // IID_IUnknown is refused too, and a null out pointer gets E_POINTER.
    EXPECT_EQ(notifying->QueryInterface(IID_IUnknown, &object), E_NOINTERFACE);
    EXPECT_EQ(notifying->QueryInterface(IID_IDirectSoundNotify, nullptr), E_POINTER);
    // The notify interface keeps its buffer.
    NotifyPtr notify(NotifyOf(notifying.get()));
    // Releasing the buffer's own pointer does not destroy the buffer while the notify interface
    // holds it: positions can still be set, and the buffer still counts beside `plain`.
    notifying.Reset();
    Events events(1);
    DSBPOSITIONNOTIFY good = {0, events[0]};
    EXPECT_EQ(notify->SetNotificationPositions(1, &good), DS_OK);
    EXPECT_EQ(port::control::SoundBuffers().size(), 2u);
    notify.Reset();
    // Only when the notify interface is released does the buffer go, leaving `plain` alone.
    EXPECT_EQ(port::control::SoundBuffers().size(), 1u);
}

}  // namespace
