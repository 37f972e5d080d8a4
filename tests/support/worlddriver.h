// The world driver: a whole world run headless and deterministic, for the world's tests and
// fuzz targets. It sets up what the play screen would: the application object on the fake clock
// (its task list runs the sprites' timers), the game's data indexed from the repository's
// "assets/" (the working folder moves beside it until the driver goes), the player's
// preferences in a folder of its own, the stand-in sprites (worldsprites.h) under every
// definition's name, a scene without a window and a world view manager over it, and the
// recorders of worldrecorders.h as sound scheme, music, windows, message listener and starter
// listener. Then it loads the logic from the main file and, unless told not to, starts a new
// game.
//
// Tick runs one world tick (Update with CurrentTime + 1), then 33 view refreshes, each after
// 30 ms of the fake clock and a turn of the application's tasks (or as many as the options say,
// sharing the 990 ms), and checks that every scheduled
// task names only objects of the world (in its lists or waiting to be deleted). The first
// failure is kept (Problem).
//
// One driver at a time; main thread only. It uses the GoogleTest-free part of tests/support, so
// fuzz targets can run on it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gv/gvscene.h"
#include "simulation/world/world.h"
#include "support/tempdir.h"
#include "support/worldrecorders.h"
#include "support/worldsprites.h"

class GVWorldManager;
class TPlatform;
class TPrefs;

namespace testing_support {

struct WorldDriverOptions {
    // The main file the logic and the new game read.
    std::string mainFile = "xml/logic/main.xml";
    bool newGame = true;
    // Every tutorial flag set after the new game, as when the tutorial is done.
    bool allTutorialFlags = false;
    // The lean stand-in sprites (worldsprites.h), for a world whose places get no layout. Read
    // by the constructor alone: Restart keeps the sprites.
    bool leanSprites = false;
    // The view refreshes of a tick, which share its 990 ms of the fake clock evenly: the
    // screen's 33 frames, or fewer and longer ones, as a slow machine shows them, for a fuzz
    // target whose input runs hundreds of ticks. Read by the constructor alone.
    int refreshesPerTick = 33;
    // Whether the preferences reach their file, as the game's do. The world reads them only from
    // the store, so a fuzz target, which writes the file some six times an input (a new game,
    // each creature view made outside play), may leave it unwritten. Read by the constructor
    // alone.
    bool writePrefs = true;
};

class WorldDriver {
public:
    static constexpr int kRefreshesPerTick = 33;
    static constexpr int kRefreshMilliseconds = 30;
    static constexpr int kTickMilliseconds = kRefreshesPerTick * kRefreshMilliseconds;

    explicit WorldDriver(const WorldDriverOptions& options = WorldDriverOptions());
    // Starts again as a new driver of these options would, but for the logic, which stays loaded
    // from the constructor's main file (the names, tuning, definitions, sound scheme,
    // prescriptions and messages) with the sprites and the view manager made for it: every
    // object goes, the play fields, the run-time part of the global data, the random generators,
    // the fake clock, the preferences (a new file) and the recorders are back at their start,
    // and a new game of options.mainFile begins unless told not to. For fuzz targets that run
    // many inputs on one driver.
    void Restart(const WorldDriverOptions& options = WorldDriverOptions());
    // Every object of the world and every view gone, the preferences closed and the recorders'
    // records dropped, as the start of Restart does; nothing else may be asked of the driver
    // before Restart. For a fuzz target at the end of an input: what the input took is given
    // back by the input itself.
    void Empty();
    ~WorldDriver();
    WorldDriver(const WorldDriver&) = delete;
    WorldDriver& operator=(const WorldDriver&) = delete;

    // The repository's asset folder the driver indexes.
    static std::string AssetFolder();
    // The folder the driver works in while it lives: the asset folder's parent, where the game's
    // data is found as "assets".
    static std::string GameFolder();
    // The driver's own folder (its log and the player's preferences), removed with the driver.
    const std::string& Folder() const { return mFolder.Path(); }

    GWorld& World() { return mWorld; }
    GVWorldManager& Manager() { return *mManager; }
    GVScene& Scene() { return mScene; }
    TPrefs& Prefs() { return *mPrefs; }
    WorldSprites& Sprites() { return *mSprites; }
    RecordingSounds& Sounds() { return mSounds; }
    RecordingMusic& Music() { return mMusic; }
    RecordingWindows& Windows() { return mWindows; }
    RecordingMessages& Messages() { return mMessages; }
    StarterLog& Starters() { return mStarters; }

    void SetAllTutorialFlags();
    // One tick; false when the check failed (this time or before).
    bool Tick();
    // count ticks, stopping at the first failed check.
    bool Ticks(int count);
    // The view refreshes of a tick alone.
    void RefreshViews();
    // What the check found first; empty while all is well.
    const std::string& Problem() const { return mProblem; }
    // The check of the scheduled tasks now: empty when every party is the world's.
    std::string CheckTasks() const;
    // What the program has logged since the driver began.
    std::string LogText() const;

private:
    std::string mWorkingFolder;
    TempDir mFolder;
    RecordingSounds mSounds;
    RecordingMusic mMusic;
    RecordingWindows mWindows;
    RecordingMessages mMessages;
    StarterLog mStarters;
    // Destroyed last of the world's parts: the manager reads the world and the scene until it
    // goes.
    GWorld mWorld;
    GVScene mScene;
    std::unique_ptr<TPlatform> mApp;
    std::unique_ptr<TPrefs> mPrefs;
    std::unique_ptr<WorldSprites> mSprites;
    std::unique_ptr<GVWorldManager> mManager;
    std::string mProblem;
    bool mWritePrefs;
    int mRefreshes;
    // The fake clock's time of each refresh; the remainder of the tick goes to the last.
    uint32_t mRefreshMilliseconds;
};

}  // namespace testing_support
