// The crash guard around the game's main function: when it dies of a bad memory access on its
// own thread, the player is asked whether to write a report ("Yes" a full one, "No" a normal
// one, "Cancel" none), "crash.mdmp" is written in the working folder, and the process ends at
// once with status 1. Faults on other threads, signals sent from outside, C++ exceptions and
// other signals are left alone: they take their usual course.
//
// The question is asked by a second copy of the program (RunCrashPrompt, which the program's
// entry runs for port::kCrashPromptOption), since the dying process can show nothing; when it
// gets no answer the normal report is written. The report itself is the port's text report
// (port/system/crashreport.h).
//
// LoadDumpWriter and RunUnderCrashGuard on the main thread; CrashFilter in the signal handler.
#pragma once

#include <functional>

#include "port/system/crashreport.h"

// The question, exactly as the player sees it.
inline constexpr char kCrashQuestion[] =
    "Error occured! Press \"Yes\" for create full dump( large size ),\"No\" for create mini "
    "dump or \"Cancel\" not create dump;Please send crash.mdp to developers! Thank you.... ";
inline constexpr char kCrashCaption[] = "Error";
inline constexpr char kCrashReportName[] = "crash.mdmp";

// Prepares the report writer; false when there is none (then no report is written, but the
// question is still asked).
bool LoadDumpWriter();
// Writes the report of the kind (0 full, 1 normal, 2 with the memory map) into the open file;
// false at once without a writer.
bool WriteCrashDump(int fd, int kind, const port::CrashFault& fault);
// The guard's filter: a fault of the guarded thread asks, writes and ends the process; anything
// else returns, and the signal is passed on.
void CrashFilter(const port::CrashFault& fault);
// Runs body with the crash handlers installed, and puts the previous handlers back after it.
void RunUnderCrashGuard(const std::function<void()>& body);

// The prompt copy's work: the question shown through the message box of the backend the
// environment asks for; answers the button (IDYES, IDNO, IDCANCEL), or 0 when it could not ask.
int RunCrashPrompt();
