// The program's entry, shared by umbrava's main() and the end-to-end scenario (tests/e2e/), which
// runs the same program with a game main function of its own around GameMainGuarded.
//
// Started with the crash-prompt option, it only asks the crash question for a copy of the program
// that is dying, and answers with the button. Otherwise it installs the upper layers' answers for
// the layers below, stores the game's identity settings, chooses the window system's backend from
// the environment (default "sdl"; on failure one line on the error stream and 1), turns the
// arguments into the command line (the program's own name is not part of it), runs the
// framework's main routine with the game main function and answers the status the game's main
// function left (GameExitStatus).
//
// Main thread, once per process.
#pragma once

#include "platform/frameworkmain.h"

int RunProgram(int argc, char** argv, GameMainFunction gameMain);
