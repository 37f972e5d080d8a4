// The game's main function and the callback around it.
//
// GameMainGuarded is what the framework's main routine calls once its application object
// exists: it prepares the crash report (LoadDumpWriter) and runs GameMain under the crash guard
// (crashguard.h).
//
// GameMain finishes the game's own set-up: the renderer's "new_subtractive" option, the window
// title from the string table ("windowtitle"), the game settings (opening the player's
// preferences and the hiscore store) and the 800 x 600 screen, the normal mouse mode, the cursor
// "cursor/cursor" with its hot spot at (1, 1), the game's window types, the Lua global
// "CPP_Printf", the texture budget "texturememorymax" = "300000000", and the game's music,
// effects and sound scheme stopped. It lends the world the string table, the preferences and
// the window script and installs the world's hooks, runs "scripts/mainloop.lua" and then the
// event loop until the quit. A main loop script that is missing, does not compile or fails as it
// runs (its chunk, or the flow it starts, at once) would leave a black window: it is logged, a
// box names the file and the log, and the loop does not run. The Lua global
// "EndWithScriptFailure(file)" does the same for the screens the flow cannot do without (the
// loader, the main menu) and posts the quit. Afterwards the world's hooks are put back, what it was lent is taken back, the
// visual-object templates are released and the settings destroyed.
//
// Without a data folder it says so in one line, in the log and on the standard error, and
// returns at once. A missing data folder or a main loop script that failed ends the game with a
// failure, which GameExitStatus tells the program's entry.
//
// Main thread.
#pragma once

class TPlatform;

void GameMain(TPlatform* platform, const char* commandLine);
void GameMainGuarded(TPlatform* platform, const char* commandLine);

// The status the process ends with once the framework's main routine has returned: 0, or 1 when
// the game could not start (no data folder) or a script it cannot do without failed to load or
// run.
int GameExitStatus();
