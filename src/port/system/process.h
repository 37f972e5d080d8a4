// The process: ending it, the operating-system version, and the lock that keeps a second copy of
// the program from starting.
#pragma once

#include <functional>

#include "port/win32types.h"

[[noreturn]] void ExitProcess(UINT exitCode);

// Major version in the low byte, minor in the second byte, build number in the high word.
// Answers a configurable version (5.1 unless a test sets another).
DWORD GetVersion();

// The single-instance lock, shared by every process of the user: a lock file named after the
// instance name, in $XDG_RUNTIME_DIR (or a private folder in the temporary folder). The handle
// holds the lock until closed. When another holder has it (another process, or an earlier handle
// in this one), the answer is still a handle, holding nothing, and the last error is
// ERROR_ALREADY_EXISTS. Null when the lock file cannot be made.
// The holder of the lock also listens, in the same folder, for a second start's knock.
HANDLE CreateInstanceMutexA(const char* name);

// The holder's side of a second start: while the lock handle holds the lock, each knock of
// another process of this user (KnockOnInstanceA with the same name) calls the handler, on a
// thread of the lock's own; a knock that came before a handler was set calls it as it is set.
// Nothing happens for a handle that holds nothing.
void SetInstanceKnockHandler(HANDLE lock, std::function<void()> handler);
// The second start's side: asks the holder of the named lock to show its window. TRUE when the
// holder took the knock; FALSE when nobody listens.
BOOL KnockOnInstanceA(const char* name);
