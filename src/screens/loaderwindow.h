// GLoaderWindow ("GLoaderWindow"): the start-up loader. It preloads every visual description the
// precache list "xml/precache_files.cfg" names, one per timer call, so that the screen keeps
// drawing while the descriptions load; after the last one it loads the game's logic
// ("xml/logic/main.xml") and closes its dialog, the modal named "loader". The logic is loaded
// exactly once: the window then lets its timer go, also when its dialog could not be closed
// (logged).
//
// The precache list holds one description name per line. It is read in text mode (the file layer
// drops carriage returns, so LF and CR LF files read alike); a line ends at a line feed or a
// carriage return, empty lines are skipped and a last line without an end is not taken. A line
// longer than kMaxLineBytes cannot name a description: it is skipped whole (logged with its number)
// and the lines after it read as usual.
//
// The bar is the child "progress_bar" when it is a GProgressBar; without one the loader works the
// same. The helpers at the end are what the loading window (loadingwindow.h) shares: both run
// their work from a 5 ms one-shot timer whose OnTimer answers true, and a one-shot task with
// period 0 stays due, so OnTimer is then called on every pass of the modal's task manager.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/str.h"
#include "ui/window.h"

class GProgressBar;

class GLoaderWindow : public TWindow {
public:
    static constexpr size_t kMaxLineBytes = 1024;

    GLoaderWindow() = default;

    static TClassId TypeId() { return &Create; }
    static void* Create();

    // TWindow.
    const char* GetClassName() const override { return "GLoaderWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // The base, the bar, the timer, the precache list read and shown as 0 of its length, then the
    // factory pointed at "xml/" and "anim/".
    void PostInit(TWindowStyle& style) override;
    // One description loaded and shown; after the last (at once for an empty list) the logic is
    // loaded, "loader" popped and the timer let go. True.
    bool OnTimer() override;

    // Fills the list from the file; false (the list empty) when it cannot be opened.
    bool ReadPrecacheList(const str& path);
    // The reader itself: the file's names into list (emptied first).
    static bool ReadPrecacheList(const str& path, std::vector<str>& list);

    const std::vector<str>& GetPrecacheList() const { return mPrecacheList; }
    size_t GetNextIndex() const { return mNextIndex; }
    GProgressBar* GetProgressBar() const { return mProgressBar; }

protected:
    // Loads the game's logic into the world (tests count the calls).
    virtual void LoadGameLogic();

private:
    void Finish();

    std::vector<str> mPrecacheList;
    size_t mNextIndex = 0;
    GProgressBar* mProgressBar = nullptr;
    bool mFinished = false;
};

// What the loader and the loading window share.
namespace slicedwork {

constexpr uint32_t kTimerInterval = 5;

// The descendant "progress_bar" when it is a GProgressBar, else null.
GProgressBar* FindProgressBar(TWindow& window);
// min, max and value written in that order, the bar told after each; nothing without a bar.
void ResetProgressBar(GProgressBar* bar, float max);
// The value written and the bar told; nothing without a bar.
void ShowProgress(GProgressBar* bar, float value);
// The visual-object factory's description and animation folders, "xml/" and "anim/".
void PointFactoryAtGameFolders();

}  // namespace slicedwork
