// The art viewer's game main and its loop. ArtMain sets the 800 × 600 window up, loads the island
// (artisland.h) and then either runs the loop for a person or hands it to the tour (tour.h).
//
// The loop, one turn at a time: one event from the event pump, handled; an idle turn updates the
// island and draws a frame. Keys: the arrows scroll; Tab chooses the next figure or place; for a
// figure A (activity), D (direction), V (variant), I (carried item), F (forage load), H (disease
// mark), C (hint icon); for a place L (build level) and K (stock); M the whole island at a
// quarter and back; S a screenshot; Escape ends the viewer, as closing the window does. The
// window's title names the chosen subject and its look.
//
// What a run writes (the log, the screenshots) goes to "artview-run/" beside the program.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "artisland.h"

class TPlatform;

namespace artview {

constexpr const char* kWindowTitle = "Umbrava art viewer";

// Chosen by main before the framework starts.
void SetTourMode(bool tour);
// What main returns: 0 after a good run, 1 when the viewer could not start or the tour failed.
int ExitCode();
// The game's main function handed to FrameworkMain.
void ArtMain(TPlatform* platform, const char* commandLine);

// The name of the viewer's run folder beside the program ("artview-run/", runfolder.h).
constexpr const char* kRunFolder = "artview";
// "<run folder>screenshots/<name>", the folder made.
std::string ScreenshotPath(const std::string& name);

class ArtViewer {
public:
    explicit ArtViewer(TPlatform* platform);

    bool Start();
    // One turn of the loop; false once the viewer has ended.
    bool Turn();
    // Turns until that many more frames were drawn (or the time is up, in milliseconds).
    bool RunFrames(int frames, int milliseconds);
    bool Ended() const { return mEnded; }
    ArtIsland& Island() { return mIsland; }
    // Writes what the player sees now as a PNG file; its path, or "" when there was nothing.
    std::string WriteScreenshot();

private:
    void HandleKey(int32_t code);

    TPlatform* mPlatform;
    ArtIsland mIsland;
    bool mEnded = false;
    uint64_t mFrames = 0;
    int mScreenshots = 0;
};

}  // namespace artview
