/*
 * Switches the process's clocks between the real steady and system clocks and a fake clock that
 * tests drive, held in atomics. With the fake clock on, timeGetTime and GetTickCount answer
 * gFakeNow and CalendarTime answers the fake calendar. AdvanceTime, or Sleep when it is set to
 * advance, moves both and notifies the registered listener.
 */
#include "port/system/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "port/system/clockstate.h"
#include "port/system/control.h"

namespace {

std::atomic<bool> gFakeClock{false};
// This is a DWORD, so adding past 2^32 - 1 wraps to small values, as the real counter does.
std::atomic<DWORD> gFakeNow{0};
std::atomic<bool> gSleepAdvances{false};
// The fake calendar in milliseconds, so that moves shorter than a second add up.
std::atomic<int64_t> gFakeCalendarMs{port::control::kDefaultCalendarTime * 1000};
std::atomic<port::ClockListener> gListener{nullptr};

void FakeClockMoved(DWORD milliseconds) {
    // For example, 1200000000000 ms plus a 1500 ms move reads as 1200000001 seconds in
    // CalendarTime.
    gFakeCalendarMs.fetch_add(milliseconds);
    if (port::ClockListener listener = gListener.load()) listener(milliseconds);
}

DWORD MonotonicMilliseconds() {
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // Only the low 32 bits are kept, so the value wraps about every 49.7 days of steady-clock
    // time.
    return static_cast<DWORD>(static_cast<uint64_t>(ms));
}

}  // namespace

namespace port {
bool FakeClockOn() {
    return gFakeClock.load();
}
bool FakeSleepAdvances() {
    return gSleepAdvances.load();
}
void SetClockListener(ClockListener listener) {
    gListener.store(listener);
}
}  // namespace port

DWORD timeGetTime() {
    return gFakeClock.load() ? gFakeNow.load() : MonotonicMilliseconds();
}

DWORD GetTickCount() {
    return timeGetTime();
}

void Sleep(DWORD milliseconds) {
    if (gFakeClock.load() && gSleepAdvances.load()) {
        gFakeNow.fetch_add(milliseconds);
        FakeClockMoved(milliseconds);
        // Sleep returns without blocking; the yield only gives other threads a turn.
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

UINT timeBeginPeriod(UINT) {
    return 0;
}
UINT timeEndPeriod(UINT) {
    return 0;
}

int64_t CalendarTime() {
    if (gFakeClock.load()) return gFakeCalendarMs.load() / 1000;
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

namespace port::control {

void UseFakeClock(bool on) {
    gFakeClock.store(on);
}
bool IsFakeClock() {
    return gFakeClock.load();
}
void SetTime(DWORD now) {
    gFakeNow.store(now);
}
void AdvanceTime(DWORD milliseconds) {
    // gFakeNow moves even while the fake clock is off, but the calendar and the listener move only
    // while it is on.
    gFakeNow.fetch_add(milliseconds);
    if (gFakeClock.load()) FakeClockMoved(milliseconds);
}
void SetCalendarTime(int64_t seconds) {
    // The calendar is stored in milliseconds, so seconds are multiplied by 1000.
    gFakeCalendarMs.store(seconds * 1000);
}
void SetSleepAdvancesClock(bool on) {
    gSleepAdvances.store(on);
}

}  // namespace port::control
