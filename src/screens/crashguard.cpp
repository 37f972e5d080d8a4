/*
 * Connects the guarded main body to the port's crash handling. RunUnderCrashGuard installs
 * CrashFilter for as long as the body runs. CrashFilter, called from the signal handler, asks the
 * player, writes the report through WriteCrashDump and ends the process.
 */
#include "screens/crashguard.h"

#include <csignal>

#include "port/window/messagebox.h"

bool LoadDumpWriter() {
    return port::PrepareCrashReports();
}

bool WriteCrashDump(int fd, int kind, const port::CrashFault& fault) {
    if (!port::CrashReportsAvailable()) return false;
    return port::WriteCrashReport(fd, kind, fault);
}

void CrashFilter(const port::CrashFault& fault) {
    // Only SIGSEGV and SIGBUS on the guarded thread are handled. Returning lets the signal take
    // its usual course.
    if (!fault.onGuardedThread || (fault.signal != SIGSEGV && fault.signal != SIGBUS)) return;
    const int answer = port::AskCrashQuestion();
    // Cancel ends the process before any report file is opened.
    if (answer == IDCANCEL) port::EndAfterCrash(1);
    // Without an answer the normal report is written.
    const int kind = answer == IDYES ? port::kCrashReportFull : port::kCrashReportNormal;
    if (port::CrashReportsAvailable()) {
        const int fd = port::OpenCrashReport(kCrashReportName);
        if (fd >= 0) {
            WriteCrashDump(fd, kind, fault);
            port::CloseCrashReport(fd);
        }
    }
    port::EndAfterCrash(1);
}

void RunUnderCrashGuard(const std::function<void()>& body) {
    // An exception passing through takes the handlers away too.
    struct Installed {
        Installed() { port::InstallCrashHandlers(&CrashFilter); }
        ~Installed() { port::RemoveCrashHandlers(); }
    } installed;
    body();
}
