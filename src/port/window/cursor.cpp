/*
 * Keeps the cursor state: program-made cursor images in a handle table, fixed handles for the
 * built-in cursors and two icons, the current cursor and ShowCursor's counter. Built-in cursors
 * are not objects: LoadCursorA maps the id at position i of kStandardIds to kStandardBase plus i
 * times 0x10, and IsStandard accepts exactly those values. SetCursor, ShowCursor and ResetCursors
 * report what now shows to the backend through Report, after the mutex is released. The cursor
 * shows while the counter is at least zero and the current cursor is not null.
 */
#include "port/window/cursor.h"

#include <mutex>

#include "port/handletable.h"
#include "port/system/lasterror.h"
#include "port/window/backend.h"
#include "port/window/cursorimage.h"

namespace port {
namespace {

constexpr int kStandardIds[] = {32512, 32513, 32514, 32515, 32642, 32643,
                                32644, 32645, 32646, 32648, 32649, 32650};
constexpr uintptr_t kStandardBase = 0x00090010;
constexpr uintptr_t kProgramIcon = 0x000A0010;
constexpr uintptr_t kApplicationIcon = 0x000A0020;

struct CursorState {
    std::mutex mutex;
    HandleTable<HCURSOR, const CursorImage> images{0x000B0010, 0x10};
    HCURSOR current = reinterpret_cast<HCURSOR>(kStandardBase);  // the arrow
    // ShowCursor's counter: two hides then one show leave -1, still hidden.
    int count = 0;
};

CursorState& TheCursors() {
    static CursorState* state = new CursorState;
    return *state;
}

bool IsStandard(uintptr_t value) {
    // With twelve ids the accepted values are kStandardBase to kStandardBase + 0xB0 in steps of
    // 0x10; kStandardBase + 0x18 and + 0xC0 are rejected.
    return value >= kStandardBase &&
           value < kStandardBase + sizeof kStandardIds / sizeof(int) * 0x10 &&
           (value - kStandardBase) % 0x10 == 0;
}

void Report() {
    bool shown = false;
    // ShownCursor takes the mutex itself, so callers must release it before calling Report.
    HCURSOR cursor = ShownCursor(&shown);
    Backend().CursorChanged(cursor, shown);
}

}  // namespace

HCURSOR AddCursorImage(CursorImage image) {
    return TheCursors().images.Add(std::make_shared<const CursorImage>(std::move(image)));
}

std::shared_ptr<const CursorImage> LookupCursorImage(HCURSOR cursor) {
    return TheCursors().images.Lookup(cursor);
}

bool IsCursorHandle(HCURSOR cursor) {
    uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
    // The two icon handles also count as cursor handles.
    return IsStandard(value) || value == kProgramIcon || value == kApplicationIcon ||
           TheCursors().images.Lookup(cursor) != nullptr;
}

HCURSOR ShownCursor(bool* shown) {
    CursorState& state = TheCursors();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (shown != nullptr) *shown = state.count >= 0 && state.current != nullptr;
    return state.current;
}

void ResetCursors() {
    {
        CursorState& state = TheCursors();
        state.images.Clear();
        std::lock_guard<std::mutex> lock(state.mutex);
        state.current = reinterpret_cast<HCURSOR>(kStandardBase);
        state.count = 0;
    }
    // Tells the backend the arrow is back and shown.
    Report();
}

}  // namespace port

HCURSOR LoadCursorA(HINSTANCE instance, const char* name) {
    uintptr_t id = reinterpret_cast<uintptr_t>(name);
    // Only a null instance loads built-in cursors; a non-null instance or an unknown id fails with
    // ERROR_INVALID_PARAMETER.
    if (instance == nullptr) {
        for (size_t i = 0; i < sizeof port::kStandardIds / sizeof(int); ++i) {
            if (static_cast<uintptr_t>(port::kStandardIds[i]) == id) {
                // For example the id at position 1 answers kStandardBase + 0x10.
                return reinterpret_cast<HCURSOR>(port::kStandardBase + i * 0x10);
            }
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HICON LoadIconA(HINSTANCE instance, const char*) {
    // The name is ignored: any non-null instance gets kProgramIcon, a null one kApplicationIcon.
    return reinterpret_cast<HICON>(instance != nullptr ? port::kProgramIcon
                                                       : port::kApplicationIcon);
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR previous = nullptr;
    {
        port::CursorState& state = port::TheCursors();
        std::lock_guard<std::mutex> lock(state.mutex);
        previous = state.current;
        // Any value is stored unchecked; null shows no cursor.
        state.current = cursor;
        // Setting the same cursor again does not report.
        if (previous == cursor) return previous;
    }
    port::Report();
    return previous;
}

HCURSOR GetCursor() {
    port::CursorState& state = port::TheCursors();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.current;
}

int ShowCursor(BOOL show) {
    int count = 0;
    {
        port::CursorState& state = port::TheCursors();
        std::lock_guard<std::mutex> lock(state.mutex);
        // Not clamped: repeated hides keep counting down.
        state.count += show ? 1 : -1;
        count = state.count;
    }
    port::Report();
    return count;
}

BOOL DestroyCursor(HCURSOR cursor) {
    uintptr_t value = reinterpret_cast<uintptr_t>(cursor);
    // Fixed handles are never destroyed; destroying them still succeeds.
    if (port::IsStandard(value) || value == port::kProgramIcon || value == port::kApplicationIcon) {
        return TRUE;
    }
    port::CursorState& state = port::TheCursors();
    if (!state.images.Remove(cursor)) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    return TRUE;
}

BOOL DestroyIcon(HICON icon) {
    // Icons and cursors share one handle space.
    return DestroyCursor(icon);
}
