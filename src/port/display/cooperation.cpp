/*
 * Keeps one process-wide record, under one mutex, of each DirectDraw object's cooperative level,
 * which object holds exclusive mode, the desktop that hold must put back, and the answers the
 * control plane forces. Objects are added when made and removed at their last release.
 * SetExclusive and SetNormal move the hold, while ForegroundChanged and DisplayModeChanged set the
 * focus and wrong-mode flags. CooperationStatus and ExclusiveStatus read those flags. Functions
 * that end a hold hand the kept desktop back instead of acting on it, so the caller puts it back
 * after the lock is released.
 */
#include "port/display/cooperation.h"

#include <map>
#include <mutex>
#include <utility>

namespace port::display {
namespace {

struct Cooperator {
    bool exclusive = false;
    HWND window = nullptr;
    bool focusLost = false;  // exclusive, while its window is out of the foreground
    bool wrongMode = false;  // normal, after a display mode change
};

struct CooperationState {
    std::mutex mutex;
    std::map<uint32_t, Cooperator> objects;
    uint32_t owner = 0;  // the object holding exclusive mode
    std::optional<KeptDesktop> saved;
    bool otherHolds = false;
    HRESULT forced = DD_OK;
    HRESULT restoreAll = DD_OK;
};

CooperationState& TheState() {
    // Made with new and never deleted, so calls made late during program exit still find it.
    static auto* state = new CooperationState;
    return *state;
}

// With the mutex held: ends the object's hold of exclusive mode.
std::optional<KeptDesktop> EndHoldLocked(CooperationState& state, uint32_t object) {
    // Owner 0 means no holder, so object 0 can never end a hold. The kept desktop is moved out, so
    // it is handed back once.
    if (state.owner != object || object == 0) return std::nullopt;
    state.owner = 0;
    return std::exchange(state.saved, std::nullopt);
}

}  // namespace

void AddCooperator(uint32_t object) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Adding an id again resets its entry to the defaults.
    state.objects[object] = Cooperator{};
}

std::optional<KeptDesktop> RemoveCooperator(uint32_t object) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.objects.erase(object);
    return EndHoldLocked(state, object);
}

HRESULT SetExclusive(uint32_t object, HWND window) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.objects.find(object);
    if (found == state.objects.end()) return DDERR_INVALIDOBJECT;
    Cooperator& self = found->second;
    // Refused while another program or another object holds exclusive mode; the current holder may
    // ask again.
    if (state.otherHolds || (state.owner != 0 && state.owner != object)) {
        return DDERR_EXCLUSIVEMODEALREADYSET;
    }
    // The holder gets exclusive mode back only with the focus, as TestCooperativeLevel says.
    if (state.owner == object && self.focusLost) return DDERR_NOEXCLUSIVEMODE;
    state.owner = object;
    self.exclusive = true;
    self.window = window;
    self.focusLost = false;
    return DD_OK;
}

std::optional<KeptDesktop> SetNormal(uint32_t object, HWND window) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.objects.find(object);
    if (found == state.objects.end()) return std::nullopt;
    found->second.exclusive = false;
    found->second.window = window;
    found->second.focusLost = false;
    return EndHoldLocked(state, object);
}

HRESULT CooperationStatus(uint32_t object) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A forced answer overrides every object, even one with no entry.
    if (state.forced != DD_OK) return state.forced;
    auto found = state.objects.find(object);
    if (found == state.objects.end()) return DD_OK;  // its object is gone: nothing to test
    const Cooperator& self = found->second;
    // An exclusive object answers only by its focus, so it never reports the wrong mode.
    if (self.exclusive) return self.focusLost ? DDERR_NOEXCLUSIVEMODE : DD_OK;
    if (state.otherHolds || (state.owner != 0 && state.owner != object)) {
        return DDERR_EXCLUSIVEMODEALREADYSET;
    }
    return self.wrongMode ? DDERR_WRONGMODE : DD_OK;
}

HRESULT ExclusiveStatus(uint32_t object) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.objects.find(object);
    if (state.owner != object || found == state.objects.end() || found->second.focusLost) {
        return DDERR_NOEXCLUSIVEMODE;
    }
    return DD_OK;
}

void KeepDesktop(uint32_t object, const KeptDesktop& desktop) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Only the first desktop of a hold is kept, so later mode changes by the same holder still
    // lead back to the desktop it started from.
    if (state.owner == object && !state.saved) state.saved = desktop;
}

std::optional<KeptDesktop> TakeKeptDesktop(uint32_t object) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (state.owner != object) return std::nullopt;
    return std::exchange(state.saved, std::nullopt);
}

FullScreenHold CurrentFullScreenHold() {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    FullScreenHold hold;
    auto found = state.objects.find(state.owner);
    // held needs both a live holder and a kept desktop, so exclusive mode with no SetDisplayMode
    // reports not held.
    if (found == state.objects.end() || !state.saved) return hold;
    hold.held = true;
    hold.focusLost = found->second.focusLost;
    return hold;
}

uint32_t ForegroundChanged(HWND foreground) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto found = state.objects.find(state.owner);
    if (found == state.objects.end()) return 0;
    Cooperator& holder = found->second;
    // The holder's window coming back clears focusLost but returns 0, so its surfaces are not lost
    // again.
    if (foreground == holder.window) {
        holder.focusLost = false;  // its surfaces stay lost until restored
        return 0;
    }
    // A further foreground change while already out of focus returns 0, so the surfaces are lost
    // once per loss of focus.
    if (holder.focusLost) return 0;
    holder.focusLost = true;
    return state.owner;
}

void DisplayModeChanged() {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    for (auto& entry : state.objects) {
        // Exclusive objects are skipped.
        if (!entry.second.exclusive) entry.second.wrongMode = true;
    }
}

void SetOtherExclusive(bool held) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.otherHolds = held;
}

void ForceStatus(HRESULT answer) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.forced = answer;
}

void SetRestoreAllAnswer(HRESULT answer) {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.restoreAll = answer;
}

HRESULT RestoreAllAnswer() {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.restoreAll;
}

void ResetCooperation() {
    CooperationState& state = TheState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Objects still alive keep their entries; the holds and the forced answers go.
    for (auto& entry : state.objects)
        entry.second = Cooperator{};
    state.owner = 0;
    state.saved.reset();
    state.otherHolds = false;
    state.forced = DD_OK;
    state.restoreAll = DD_OK;
}

}  // namespace port::display
