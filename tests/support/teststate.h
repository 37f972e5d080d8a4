// The process-wide state that tests change, put back around every test of every test program.
// testmain.cpp installs it: each test starts, and ends, with
//   - the port layer as a process starts (port/control.h: Reset): the real clock, no failures
//     armed, no folder, version or exit overrides, no windows, the headless backend, no log sink;
//     but with internet requests kept on this machine (SetHttpLoopbackOnly);
//   - the file layer empty: no indexed files, archives, hidden names or data roots;
//   - no settings and no settings observer, the legacy line-wrap mode off, no log file, the
//     system clock as the application clock, no asset manager, the online and sound hooks'
//     defaults, no renderer, texture surfaces made as asked, no string table for the world's
//     texts, the world's silent sound scheme and music and its default window system; the
//     platform's once-a-process steps (the event pump's first turn, the system cursor of the
//     first screen set-up) still to come;
//   - the working folder and the environment as the program started with them.
// A fixture only sets up what its tests need; it never has to undo it, except where it hands the
// program a pointer to one of its own members (an asset manager, a render sink): that it takes
// back in TearDown, before the member goes.
//
// Each test program also runs in a home folder of its own (HOME and the XDG folders point into a
// fresh temporary folder, removed at exit), so that test programs running side by side never
// share the user's data, configuration or single-instance locks, and never touch the real ones.
// A death test's child that runs the program again (the "threadsafe" style) keeps its parent's
// home: it ends by the death under test, never through the destructor that would remove a home
// of its own, and the parent removes the shared one.
#pragma once

#include <map>
#include <string>

namespace testing_support {

// Empties the file layer: no indexed files, hidden names, archives or data roots.
void ForgetFiles();

class ProcessState {
public:
    // Makes the private home (or, for a death test's child, takes the parent's from the
    // environment), then remembers the working folder and the environment.
    explicit ProcessState(bool deathTestChild = false);
    ~ProcessState();
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;

    void Reset() const;

private:
    void RestoreEnvironment() const;

    std::string mHome;
    // Whether the home is this process's to remove (not a death test child's).
    bool mOwnsHome = true;
    std::string mWorkingFolder;
    std::map<std::string, std::string> mEnvironment;
};

}  // namespace testing_support
