// Crash reports: when the program dies of a bad memory access (SIGSEGV, SIGBUS) on the thread
// that guards itself, it writes a text report of its own, "crash.mdmp" in the working folder,
// after asking the player whether to write one. This is the signal side; the game's crash guard
// (screens/crashguard.h) decides what to do with a fault.
//
// Nothing here may allocate or take a lock once a fault is being handled: PrepareCrashReports
// does everything that would (the first backtrace loads its library; the prompt's program path
// is resolved) and the rest only uses calls that are safe in a signal handler.
//
// The question is never shown from the dying process: AskCrashQuestion starts the program
// itself ("/proc/self/exe") with kCrashPromptOption, which the program's entry checks first; that
// copy shows the box and ends with the button as its exit status.
//
// The report is text, not a system dump: program and version, signal and code, fault address,
// thread id, instruction pointer and the backtrace; kind 2 adds the memory map, kind 0 the map
// and up to 64 KiB of the faulting stack in hex.
//
// Install and remove on the guarded thread; the handler runs on the faulting thread.
#pragma once

#include <cstdint>

namespace port {

// The option the program's entry checks before anything else.
inline constexpr char kCrashPromptOption[] = "--crash-prompt";

enum CrashReportKind { kCrashReportFull = 0, kCrashReportNormal = 1, kCrashReportWithMap = 2 };

// What the handler knows of a fault.
struct CrashFault {
    int signal = 0;
    int code = 0;
    const void* address = nullptr;
    long threadId = 0;
    uintptr_t instruction = 0;
    uintptr_t stackPointer = 0;
    // On the thread that installed the handlers, and raised by the fault itself (not sent).
    bool onGuardedThread = false;
};

// Called in the signal handler for every SIGSEGV and SIGBUS. It must not return for a fault it
// handles: it ends the process (EndAfterCrash); when it returns, the signal is passed on.
using CrashFilterFunction = void (*)(const CrashFault& fault);

// Prepares the reports; false when reports are switched off (control::SetCrashReportsAvailable).
bool PrepareCrashReports();
bool CrashReportsAvailable();

// Installs the handlers, with an alternate signal stack so that a stack overflow is caught, for
// the calling thread; false when they could not be installed. RemoveCrashHandlers puts the
// previous handlers back.
bool InstallCrashHandlers(CrashFilterFunction filter);
void RemoveCrashHandlers();

// --- Safe in the signal handler.

// The default action back, and the signal raised again (it is delivered once the handler
// returns).
void PassOnSignal(int signal);
// Starts the prompt and waits for it: IDYES, IDNO or IDCANCEL, or 0 when there was no answer.
int AskCrashQuestion();
// Opens the report file for writing, replacing one of that name but never following a link;
// only the owner may read it. -1 when it cannot be opened.
int OpenCrashReport(const char* name);
// Writes the report of the kind; false when reports are switched off or a write failed.
bool WriteCrashReport(int fd, int kind, const CrashFault& fault);
void CloseCrashReport(int fd);
// Ends the process at once: no destructors, no exit handlers.
[[noreturn]] void EndAfterCrash(int code);

namespace control {

// Off: PrepareCrashReports and WriteCrashReport answer false, as without a report writer.
void SetCrashReportsAvailable(bool available);
// The program the question runs in; empty puts "/proc/self/exe" back.
void SetCrashPromptProgram(const char* path);

}  // namespace control

}  // namespace port
