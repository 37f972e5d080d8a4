/*
 * Keeps one process-wide clipboard behind a mutex: a single text value, the blocks the program
 * handed over per format, and blocks rendered from the text when the program asks for one. The
 * program's calls must sit between OpenClipboard and CloseClipboard. Opening pulls the backend's
 * outside text in, and closing after a write reports the new text to the backend once the lock is
 * released. The control functions let tests act as another program and change the text without
 * opening. Any change of text frees the text blocks held so far, so a handle from GetClipboardData
 * lasts only until the text changes.
 */
#include "port/window/clipboard.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "port/failinjection.h"
#include "port/system/globalmem.h"
#include "port/system/lasterror.h"
#include "port/system/textconv.h"
#include "port/window/backend.h"
#include "port/window/control.h"
#include "port/window/windowinternal.h"

namespace port {
namespace {

struct ClipboardState {
    std::mutex mutex;
    // Only one opener at a time: a second OpenClipboard fails with ERROR_ACCESS_DENIED until
    // CloseClipboard.
    bool open = false;
    // Also stops RefreshFromBackend from overwriting the program's write before CloseClipboard
    // reports it.
    bool written = false;  // text put since the clipboard was opened
    bool hasText = false;
    std::string text;
    std::map<UINT, HGLOBAL> given;     // blocks the program handed over, by format
    std::map<UINT, HGLOBAL> rendered;  // text blocks made for GetClipboardData
};

ClipboardState& TheClipboard() {
    // Created on first use and never destroyed, so calls made during static destruction still find
    // it.
    static ClipboardState* state = new ClipboardState;
    return *state;
}

void FreeBlocks(std::map<UINT, HGLOBAL>& blocks) {
    for (auto& entry : blocks)
        GlobalFree(entry.second);
    blocks.clear();
}

// Replaces the text; the text blocks held so far are freed, except keep.
void SetTextLocked(ClipboardState& state, bool hasText, const std::string& text,
                   HGLOBAL keep = nullptr) {
    // Rendered blocks were made from the old text, so every one of them goes.
    FreeBlocks(state.rendered);
    for (UINT format : {CF_TEXT, CF_UNICODETEXT}) {
        auto it = state.given.find(format);
        if (it == state.given.end()) continue;
        // keep is the block SetClipboardData is installing for this same format; it goes straight
        // back into given, so it must not be freed.
        if (it->second != keep) GlobalFree(it->second);
        state.given.erase(it);
    }
    state.hasText = hasText;
    state.text = text;
}

// Takes the outside clipboard's text, when the backend has one.
void RefreshFromBackend() {
    bool hasText = false;
    std::string text;
    if (!Backend().ReadClipboard(&hasText, &text)) return;
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    // An unchanged outside text returns early, so blocks the program already holds stay valid.
    if (state.written || (state.hasText == hasText && state.text == text)) return;
    SetTextLocked(state, hasText, text);
}

// Copies bytes into a new movable block; answers null on failure, freeing the block when only the
// lock failed.
HGLOBAL MakeBlock(const void* data, size_t bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr) return nullptr;
    void* target = GlobalLock(block);
    if (target == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, data, bytes);
    GlobalUnlock(block);
    return block;
}

// The text of a block: bytes or units up to the terminator, never past the block's end.
template <typename Char>
std::basic_string<Char> ReadBlock(HGLOBAL block) {
    // Counted in whole characters: a 5-byte block read as char16_t gives 2 units and the odd byte
    // is ignored.
    size_t size = GlobalSize(block) / sizeof(Char);
    const Char* data = static_cast<const Char*>(GlobalLock(block));
    if (data == nullptr) return {};
    size_t length = 0;
    // A block with no terminator gives all its characters.
    while (length < size && data[length] != 0)
        ++length;
    std::basic_string<Char> text(data, length);
    GlobalUnlock(block);
    return text;
}

}  // namespace

// Closes and empties without telling the backend.
void ResetClipboard() {
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    FreeBlocks(state.given);
    FreeBlocks(state.rendered);
    state.open = state.written = state.hasText = false;
    state.text.clear();
}

namespace control {

void SetClipboardText(const std::string& utf8) {
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Neither checks open nor sets written, so it lands even while the program holds the clipboard
    // open, and the backend hears nothing.
    SetTextLocked(state, true, utf8);
}

void ClearClipboard() {
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Frees the blocks of every format, not only the text ones.
    FreeBlocks(state.given);
    SetTextLocked(state, false, std::string());
}

bool ClipboardText(std::string* utf8) {
    ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A null utf8 just asks whether text is present.
    if (utf8 != nullptr) *utf8 = state.hasText ? ToUtf8(state.text) : std::string();
    return state.hasText;
}

}  // namespace control
}  // namespace port

using port::TheClipboard;

BOOL OpenClipboard(HWND owner) {
    if (port::ShouldFail("OpenClipboard")) return FALSE;
    // A null owner is accepted; only a non-null one must be a live window.
    if (owner != nullptr && !port::IsLiveWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        port::ClipboardState& state = TheClipboard();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.open) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        state.open = true;
        // Cleared so that CloseClipboard reports only what this opening wrote.
        state.written = false;
    }
    // Called after the lock is released, as the model calls backends without holding its locks.
    port::RefreshFromBackend();
    return TRUE;
}

BOOL CloseClipboard() {
    std::string written;
    bool notify = false;
    {
        port::ClipboardState& state = TheClipboard();
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.open) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        state.open = false;
        notify = state.written;
        state.written = false;
        // Copied under the lock; an emptied clipboard is reported as empty text.
        if (notify) written = state.hasText ? port::ToUtf8(state.text) : std::string();
    }
    if (notify) port::Backend().ClipboardWritten(written);
    return TRUE;
}

BOOL EmptyClipboard() {
    port::ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    port::FreeBlocks(state.given);
    port::SetTextLocked(state, false, std::string());
    // Marked written, so CloseClipboard reports the empty clipboard outside.
    state.written = true;
    return TRUE;
}

HGLOBAL SetClipboardData(UINT format, HGLOBAL block) {
    if (port::ShouldFail("SetClipboardData")) return nullptr;
    // Rejected before any state changes.
    if (block == nullptr || GlobalSize(block) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string text;
    // Read before taking the lock; other formats leave text empty and unused.
    if (format == CF_TEXT) {
        text = port::ReadBlock<char>(block);
    } else if (format == CF_UNICODETEXT) {
        text = port::Utf16ToUtf8(port::ReadBlock<char16_t>(block));
    }
    port::ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (format == CF_TEXT || format == CF_UNICODETEXT) {
        // Setting CF_TEXT and then CF_UNICODETEXT frees the CF_TEXT block, so only the newer text
        // format stays given.
        port::SetTextLocked(state, true, text, block);
        state.written = true;
    }
    auto previous = state.given.find(format);
    // Giving the same block twice for a format does not free it.
    if (previous != state.given.end() && previous->second != block) GlobalFree(previous->second);
    state.given[format] = block;
    return block;
}

HGLOBAL GetClipboardData(UINT format) {
    port::ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    auto rendered = state.rendered.find(format);
    // Repeated calls answer the same handle until the text changes.
    if (rendered != state.rendered.end()) return rendered->second;
    HGLOBAL block = nullptr;
    if (format == CF_TEXT && state.hasText) {
        block = port::MakeBlock(state.text.c_str(), state.text.size() + 1);
    } else if (format == CF_UNICODETEXT && state.hasText) {
        std::u16string wide = port::Utf8ToUtf16(state.text, true);
        block = port::MakeBlock(wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    } else {
        // Other formats answer the program's own block, not a copy.
        auto given = state.given.find(format);
        return given != state.given.end() ? given->second : nullptr;
    }
    // A failed allocation is not cached, so the next call tries again.
    if (block != nullptr) state.rendered[format] = block;
    return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    // Refreshes even while the clipboard is closed.
    port::RefreshFromBackend();
    port::ClipboardState& state = TheClipboard();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (format == CF_TEXT || format == CF_UNICODETEXT) return state.hasText ? TRUE : FALSE;
    return state.given.count(format) != 0 ? TRUE : FALSE;
}
