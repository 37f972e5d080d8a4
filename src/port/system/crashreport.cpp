/*
 * Implements the Linux signal side of crash reports. InstallCrashHandlers records the calling
 * thread's id and stack bounds in gGuard, moves that thread onto gAltStack and points SIGSEGV and
 * SIGBUS at Handler. Handler fills a CrashFault from the siginfo and the machine context, gives it
 * to the filter, and passes the signal on if the filter returns. The prompt, report and exit calls
 * the filter uses write through plain file descriptors and fixed buffers, and format their own
 * numbers instead of using stdio. PrepareCrashReports must run before any fault, so that the first
 * backtrace has already happened.
 */
#include "port/system/crashreport.h"

#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "port/window/messagebox.h"

// UMBRAVA_PRODUCT_NAME and UMBRAVA_BUILD_TAG come from the build (src/port/CMakeLists.txt).

namespace port {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS};
constexpr size_t kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kMaxFrames = 64;
constexpr uintptr_t kStackBytes = 64 * 1024;
constexpr char kDefaultPrompt[] = "/proc/self/exe";

std::atomic<bool> gAvailable{true};
// Fixed storage means the handler path never builds a string; SetCrashPromptProgram copies into
// it.
char gPromptProgram[4096] = "/proc/self/exe";

// Holds the state that one InstallCrashHandlers call leaves behind. Handler and WriteStack read
// it, and RemoveCrashHandlers resets it.
struct Guard {
    CrashFilterFunction filter = nullptr;
    long threadId = 0;
    // The guarded thread's stack, for the hex dump.
    uintptr_t stackLow = 0;
    uintptr_t stackHigh = 0;
    // Saved so that RemoveCrashHandlers can restore the thread's earlier alternate stack;
    // ownAltStack records whether ours was set.
    stack_t oldAltStack{};
    bool ownAltStack = false;
    struct sigaction old[kSignalCount] {};
    bool installed = false;
};

Guard gGuard;
// Big enough for a handler to run on after a stack overflow.
alignas(16) char gAltStack[64 * 1024];
// A shared frame buffer, so taking a backtrace needs no allocation.
void* gFrames[kMaxFrames];

long ThreadId() {
    return static_cast<long>(syscall(SYS_gettid));
}

// --- Writing without allocation.

bool WriteAll(int fd, const char* data, size_t size) {
    // Retries when a signal interrupts the write and continues after a partial write. A return of
    // 0 or any other error ends the loop with false.
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool WriteText(int fd, const char* text) {
    return WriteAll(fd, text, std::strlen(text));
}

bool WriteDecimal(int fd, long value) {
    char buffer[24];
    char* end = buffer + sizeof(buffer);
    char* p = end;
    // Negating in unsigned arithmetic also works for the most negative long, whose magnitude does
    // not fit in a long.
    unsigned long magnitude =
        value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    return WriteAll(fd, p, static_cast<size_t>(end - p));
}

// Writes exactly digits characters, zero padded, high digit first: 0x2a with 4 digits gives
// "002a".
void FormatHex(char* out, uintptr_t value, int digits) {
    static const char kDigits[] = "0123456789abcdef";
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = kDigits[value & 0xF];
        value >>= 4;
    }
}

bool WriteAddress(int fd, uintptr_t value) {
    // The width is fixed, so on a 64-bit target every address prints as 18 characters: "0x" plus
    // 16 digits.
    char buffer[2 + 2 * sizeof(uintptr_t)];
    buffer[0] = '0';
    buffer[1] = 'x';
    FormatHex(buffer + 2, value, 2 * sizeof(uintptr_t));
    return WriteAll(fd, buffer, sizeof(buffer));
}

const char* SignalName(int signal) {
    switch (signal) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGBUS:
            return "SIGBUS";
        default:
            return "signal";
    }
}

bool WriteMemoryMap(int fd) {
    int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps < 0) return WriteText(fd, "(the memory map could not be read)\n");
    char buffer[4096];
    bool ok = true;
    for (;;) {
        ssize_t got = read(maps, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Reading continues after a failed write so the map file is still drained and closed; ok
        // remembers the failure.
        ok = WriteAll(fd, buffer, static_cast<size_t>(got)) && ok;
    }
    close(maps);
    return ok;
}

// 16 bytes a line, from the stack pointer up to the top of the guarded thread's stack. It reads
// the stack as raw memory, the address checker's guard zones between frames included.
#if defined(__clang__)
__attribute__((no_sanitize("address")))
#elif defined(__GNUC__)
__attribute__((no_sanitize_address))
#endif
bool WriteStack(int fd, uintptr_t from) {
    if (from < gGuard.stackLow || from >= gGuard.stackHigh)
        return WriteText(fd, "(the stack pointer lies outside the thread's stack)\n");
    // The dump is capped at 64 KiB above the stack pointer, or at the stack top when that is
    // nearer.
    uintptr_t to = gGuard.stackHigh - from > kStackBytes ? from + kStackBytes : gGuard.stackHigh;
    char line[2 * sizeof(uintptr_t) + 4 + 16 * 3 + 1];
    // Lines start on 16-byte boundaries. For example, when from ends in 0x38, the first line
    // starts at 0x30 and its first 8 columns are blank.
    for (uintptr_t at = from & ~uintptr_t{15}; at < to; at += 16) {
        char* p = line;
        FormatHex(p, at, 2 * sizeof(uintptr_t));
        p += 2 * sizeof(uintptr_t);
        *p++ = ':';
        for (uintptr_t i = 0; i < 16; ++i) {
            *p++ = ' ';
            // Bytes outside [from, to) print as blanks, so every line keeps the same columns.
            if (at + i < from || at + i >= to) {
                *p++ = ' ';
                *p++ = ' ';
            } else {
                FormatHex(p, *reinterpret_cast<const unsigned char*>(at + i), 2);
                p += 2;
            }
        }
        *p++ = '\n';
        if (!WriteAll(fd, line, static_cast<size_t>(p - line))) return false;
    }
    return true;
}

void FillFromContext(CrashFault& fault, const void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
    // The fields stay zero on architectures other than x86-64 and AArch64, and when there is no
    // context.
    if (uc == nullptr) return;
#if defined(__x86_64__)
    fault.instruction = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
    fault.stackPointer = static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    fault.instruction = static_cast<uintptr_t>(uc->uc_mcontext.pc);
    fault.stackPointer = static_cast<uintptr_t>(uc->uc_mcontext.sp);
#else
    (void)uc;
#endif
}

void Handler(int signal, siginfo_t* info, void* context) {
    // errno is saved and restored because the handler's own calls may change it under the
    // interrupted code.
    const int savedErrno = errno;
    CrashFault fault;
    fault.signal = signal;
    fault.code = info != nullptr ? info->si_code : 0;
    fault.address = info != nullptr ? info->si_addr : nullptr;
    fault.threadId = ThreadId();
    FillFromContext(fault, context);
    // A signal sent by a process (si_code 0 or below) is no fault.
    fault.onGuardedThread = fault.threadId == gGuard.threadId && fault.code > 0;
    if (gGuard.filter != nullptr) gGuard.filter(fault);
    // The signal being handled stays blocked while the handler runs, so the raised signal is
    // delivered with the default action just after the handler returns.
    PassOnSignal(signal);
    errno = savedErrno;
}

}  // namespace

bool PrepareCrashReports() {
    if (!gAvailable.load()) return false;
    // The first backtrace loads the unwinder; later ones in the handler allocate nothing.
    backtrace(gFrames, kMaxFrames);
    return true;
}

bool CrashReportsAvailable() {
    return gAvailable.load();
}

bool InstallCrashHandlers(CrashFilterFunction filter) {
    // Installing again first restores the previous handlers, so old[] always holds the handlers
    // from before the guard.
    if (gGuard.installed) RemoveCrashHandlers();
    gGuard.filter = filter;
    gGuard.threadId = ThreadId();
    // The bounds stay 0 when pthread's attributes cannot be read, and WriteStack then reports the
    // stack pointer as outside the stack.
    gGuard.stackLow = gGuard.stackHigh = 0;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* low = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
            gGuard.stackLow = reinterpret_cast<uintptr_t>(low);
            gGuard.stackHigh = gGuard.stackLow + size;
        }
        pthread_attr_destroy(&attributes);
    }
    stack_t altStack{};
    altStack.ss_sp = gAltStack;
    altStack.ss_size = sizeof(gAltStack);
    // The alternate stack is per thread, so only faults on the installing thread run on gAltStack.
    gGuard.ownAltStack = sigaltstack(&altStack, &gGuard.oldAltStack) == 0;
    struct sigaction action {};
    action.sa_sigaction = &Handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // The result is false when the alternate stack or either sigaction failed. installed is still
    // set, so RemoveCrashHandlers restores whatever was changed.
    bool ok = gGuard.ownAltStack;
    for (size_t i = 0; i < kSignalCount; ++i)
        ok = sigaction(kSignals[i], &action, &gGuard.old[i]) == 0 && ok;
    gGuard.installed = true;
    return ok;
}

void RemoveCrashHandlers() {
    if (!gGuard.installed) return;
    for (size_t i = 0; i < kSignalCount; ++i)
        sigaction(kSignals[i], &gGuard.old[i], nullptr);
    if (gGuard.ownAltStack) sigaltstack(&gGuard.oldAltStack, nullptr);
    // Clearing gGuard removes the filter and the thread id, so a later fault on this thread no
    // longer counts as guarded.
    gGuard = Guard{};
}

void PassOnSignal(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

int AskCrashQuestion() {
    // A writable copy is needed because execv takes non-const argument strings.
    char option[sizeof(kCrashPromptOption)];
    std::memcpy(option, kCrashPromptOption, sizeof(option));
    char* arguments[] = {gPromptProgram, option, nullptr};
    pid_t child = fork();
    if (child < 0) return 0;
    if (child == 0) {
        // The dying process blocks the signal it handles; the prompt starts clean.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(gPromptProgram, arguments);
        // Reached only when execv fails; _exit ends the child without running exit handlers or
        // destructors.
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 0;
    }
    if (!WIFEXITED(status)) return 0;
    const int answer = WEXITSTATUS(status);
    // Any other exit status, a death by signal, a failed fork or a failed wait all answer 0.
    return answer == IDYES || answer == IDNO || answer == IDCANCEL ? answer : 0;
}

int OpenCrashReport(const char* name) {
    return open(name, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool WriteCrashReport(int fd, int kind, const CrashFault& fault) {
    if (!gAvailable.load() || fd < 0) return false;
    bool ok = WriteText(fd, "Crash report of " UMBRAVA_PRODUCT_NAME " (" UMBRAVA_BUILD_TAG ")\n");
    // The && chain stops at the first failed write of this block, but the later sections are still
    // tried, and ok collects every failure.
    ok = WriteText(fd, "Signal: ") && WriteText(fd, SignalName(fault.signal)) &&
         WriteText(fd, " (") && WriteDecimal(fd, fault.signal) && WriteText(fd, "), code ") &&
         WriteDecimal(fd, fault.code) && WriteText(fd, "\nFault address: ") &&
         WriteAddress(fd, reinterpret_cast<uintptr_t>(fault.address)) &&
         WriteText(fd, "\nThread: ") && WriteDecimal(fd, fault.threadId) &&
         WriteText(fd, "\nInstruction pointer: ") && WriteAddress(fd, fault.instruction) &&
         WriteText(fd, "\nStack pointer: ") && WriteAddress(fd, fault.stackPointer) &&
         WriteText(fd, "\n\nBacktrace:\n") && ok;
    const int frames = backtrace(gFrames, kMaxFrames);
    // The symbols are written straight to fd without allocating, and this call's result is not
    // part of ok.
    backtrace_symbols_fd(gFrames, frames, fd);
    // Kind 1 ends after the backtrace, kind 2 adds the memory map, and kind 0 adds the map and the
    // stack dump.
    if (kind == kCrashReportFull || kind == kCrashReportWithMap)
        ok = WriteText(fd, "\nMemory map:\n") && WriteMemoryMap(fd) && ok;
    if (kind == kCrashReportFull) {
        ok = WriteText(fd, "\nStack from ") && WriteAddress(fd, fault.stackPointer) &&
             WriteText(fd, ":\n") && WriteStack(fd, fault.stackPointer) && ok;
    }
    return ok;
}

void CloseCrashReport(int fd) {
    if (fd >= 0) close(fd);
}

void EndAfterCrash(int code) {
    _exit(code);
}

namespace control {

void SetCrashReportsAvailable(bool available) {
    gAvailable.store(available);
}

void SetCrashPromptProgram(const char* path) {
    const char* chosen = path != nullptr && *path != '\0' ? path : kDefaultPrompt;
    const size_t length = std::strlen(chosen);
    // A path of 4096 characters or more is ignored, and the previous program is kept.
    if (length >= sizeof(gPromptProgram)) return;
    std::memcpy(gPromptProgram, chosen, length + 1);
}

}  // namespace control

}  // namespace port
