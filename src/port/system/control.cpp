/*
 * Puts every system test control back to its process-start value by calling each setter in turn,
 * from the fake clock through the OS version, folders, exit, links and crash reports to the
 * adapters.
 */
#include "port/system/control.h"

#include "port/system/crashreport.h"

namespace port::control {

void ResetSystem() {
    UseFakeClock(false);
    SetTime(0);
    SetSleepAdvancesClock(false);
    SetCalendarTime(kDefaultCalendarTime);
    SetOsVersion(kDefaultOsMajor, kDefaultOsMinor, kDefaultOsBuild);
    ClearSpecialFolders();
    SetModulePath("");
    SetInstanceLockFolder("");
    SetVersionInfoHidden(false);
    SetExitHandler(nullptr);
    SetLinkLauncher(nullptr);
    SetCrashReportsAvailable(true);
    SetCrashPromptProgram(nullptr);
    UseSystemAdapters();
}

}  // namespace port::control
