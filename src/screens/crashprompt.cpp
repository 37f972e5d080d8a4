// The second copy's side of the crash guard (screens/crashguard.h): the question, shown on the
// backend the environment names. A file of its own, compiled alone, since choosing a backend by
// name links SDL's backends, which the guard in the dying process does not need.
#include "port/startup.h"
#include "port/window/messagebox.h"
#include "screens/crashguard.h"

int RunCrashPrompt() {
    if (!port::SelectBackendFromEnvironment("sdl")) return 0;
    return MessageBoxA(nullptr, kCrashQuestion, kCrashCaption,
                       MB_YESNOCANCEL | MB_ICONINFORMATION | MB_TASKMODAL | MB_SETFOREGROUND);
}
