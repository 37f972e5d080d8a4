// The end-to-end scenario's driver: a task on the game's main task list (TPlatform::AddTask) that
// takes one step of the scenario per turn of the game's own loop and never blocks it. A step
// waits for its condition (a dialog on top, a window shown, a text set), read from the window
// tree to aim, never to judge; once the condition has held a moment (so that the display shows
// it) the step acts: input through the X server (XTest), grabs of the window (or of the root in
// full screen) written as PNG files in the run folder, and checks of the grab against what the
// layouts say (layoutexpect.h), one ok or FAIL line each. A condition that does not come within
// the step's generous limit fails the run: a grab, the log's tail, and the process ends with 1.
// After the last step (which ends the game) the driver stays, to fail a game that does not end.
//
// Made on the main thread before the game's main function runs; the task list owns it.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/task/task.h"
#include "layoutexpect.h"
#include "support/xsession.h"

class TPlatform;
class TWindow;

namespace e2e {

class Scenario;

struct Step {
    std::string what;
    // Whether the step may act now (asked every turn).
    std::function<bool(Scenario&)> ready;
    // What it does once ready: input, grabs, checks.
    std::function<void(Scenario&)> act;
    std::chrono::seconds limit{60};
    // How long the condition must hold before the step acts; the step also waits for two frames
    // drawn meanwhile (a loaded machine can draw none in that time), so that the screen shows the
    // state the condition saw, or, on a screen that draws no frames, for the screen to hold still
    // (Scenario::ScreenHoldsStill).
    std::chrono::milliseconds settle{400};
    // Whether the condition is asked only once the game's window is on the X server.
    bool needsWindow = true;
    // Whether the step is left out (asked each turn while it is the current step, before its
    // condition): a step left out passes at once, without its settle or its act, so that a part
    // of the scenario that is not wanted (a carry already done) costs no time.
    std::function<bool(Scenario&)> leftOut = nullptr;
};

// What a run of the steps came to; it outlives the driver, which the task list deletes.
struct Outcome {
    int failures = 0;
    bool finished = false;
    // Every check, in order: what it checked and whether it passed.
    std::vector<std::pair<std::string, bool>> checks;
};

class Scenario : public TTask {
public:
    // runFolder keeps the grabs ("<part>-<name>.png"); userFolder holds the log.
    Scenario(TPlatform* platform, std::string part, std::string runFolder, std::string userFolder,
             LayoutExpect& expect, std::vector<Step> steps, Outcome& outcome);
    ~Scenario() override;

    bool Execute() override;

    // ---- What steps read (aiming and waiting only).
    std::string TopModal() const;
    // A window of the top dialog (inside its window "within" when given: a dialog may hold
    // several windows of a name), when it and its parents are shown.
    TWindow* Shown(const char* name, const char* within = nullptr) const;
    std::string TextOf(const char* name, const char* within = nullptr) const;
    bool Fullscreen() const;

    // ---- What steps do.
    testing_support::XSession& X() { return *mX; }
    // Input is queued and sent one event a turn, kInputGap apart, so that the game sees the
    // pointer arrive before a button goes down and the button down for a frame or more; a step's
    // condition is asked again only once the queue is empty.
    // Moves the pointer onto the point of the game's 800 x 600 screen.
    void PointAt(int x, int y);
    // Clicks the middle of the top dialog's window of the name; false (a failed check) when it is
    // not shown.
    bool Click(const char* name, const char* within = nullptr);
    void ClickAt(int x, int y);
    // Two clicks at the point, their presses one input gap apart: well within the time of a
    // double click, whatever the turns of the game's loop take.
    void DoubleClickAt(int x, int y);
    // The left button pressed at the point and, later, released where the pointer is then: a
    // creature picked up, carried and dropped.
    void PressAt(int x, int y);
    void Release();
    // The game's window moved on the screen from outside, as a window manager would.
    void MoveWindow(int x, int y);
    // Keys: letters, digits and spaces typed; a key tapped with modifiers held.
    void Type(const std::string& text);
    void Tap(testing_support::XKeySym key, const std::vector<testing_support::XKeySym>& held = {});
    // Notes, in the queue's turn, how much sound the disk driver has written so far, as
    // "<label> <bytes>" in "<part>-audio-marks.txt": what plays from then on lies beyond it.
    void MarkSound(const std::string& label);
    // Grabs what the player sees, kept as "<part>-<name>.png".
    testing_support::ArgbImage Grab(const std::string& name);
    // The same in two halves, for a step that looks at the screen every turn until it shows
    // something brief (the loading window): a grab of what the player sees now, and the grab
    // kept as "<part>-<name>.png".
    testing_support::ArgbImage Look();
    void Keep(const testing_support::ArgbImage& image, const std::string& name);
    // Where the game's screen lies in the last grab.
    const ScreenMap& Map() const { return mMap; }
    LayoutExpect& Expect() { return mExpect; }
    const std::string& RunFolder() const { return mRunFolder; }
    // The layout of a dialog file; a failed check when it cannot be read.
    const Layout* LayoutOf(const std::string& dialogFile, bool firstGame);
    // One line: ok or FAIL, what, and the detail.
    void Check(const std::string& what, const CheckOutcome& outcome);
    void Check(const std::string& what, bool ok, const std::string& detail = {});
    bool Finished() const { return mIndex >= mSteps.size(); }
    // From now on an alert that comes over the game (a world event, at any time) is grabbed and
    // closed with its OK before the step goes on; the time it takes does not count against it.
    // An alert that came before the game took the last step's input takes that input itself: when
    // one was closed while a step waits, and the screen the last step acted on is back on top
    // without the step's condition, that input is sent again (once the screen has settled).
    // An alert that `keep` answers true for is left to the steps: one they put in themselves.
    void CloseAlerts(std::function<bool(Scenario&)> keep = nullptr) {
        mCloseAlerts = true;
        mKeepAlert = std::move(keep);
    }

private:
    // Finds the game's window on the X server and where the screen lies in it.
    bool FindWindow();
    // Whether the screen is still: the game has nothing left to draw, has drawn no frame for a
    // while, and two looks some time apart show the same picture. Asked each turn of a step that
    // waits for frames on a screen that may draw none (a menu draws only what changes), so that
    // it need not wait out the whole frame wait; any frame drawn starts the watch afresh.
    bool ScreenHoldsStill(std::chrono::steady_clock::time_point now);
    void ForgetStillness() { mStillSince.reset(); mStillLook.reset(); }
    [[noreturn]] void GiveUp(const Step& step);
    // The text of a global of the game's window script ("" when it is not a string): what the
    // program set before it opened a dialog.
    std::string GlobalText(const char* name) const;
    // The alert's frame, card and title in the grab, as its layout makes them from those
    // globals.
    void CheckAlert(const testing_support::ArgbImage& grab);
    // An alert on top closed (CloseAlerts); false when there is none.
    bool CloseAlert(std::chrono::steady_clock::time_point now);
    // The last step's input sent again when an alert may have taken it (CloseAlerts).
    void SendAgainAfterAlert(std::chrono::steady_clock::time_point now);
    struct Input {
        std::function<void()> send;
        // Sent again when an alert may have taken it (a mark of the sound is no input).
        bool again = true;
    };

    TPlatform* mPlatform;
    std::string mPart;
    std::string mRunFolder;
    std::string mUserFolder;
    LayoutExpect& mExpect;
    std::vector<Step> mSteps;
    std::unique_ptr<testing_support::XSession> mX;
    testing_support::XWindowId mWindow = 0;
    // The game's screen on the X server's root, and in the grab.
    ScreenMap mRootMap;
    ScreenMap mMap;
    size_t mIndex = 0;
    std::chrono::steady_clock::time_point mStarted;
    std::chrono::steady_clock::time_point mStepStart;
    std::chrono::steady_clock::time_point mReadySince;
    // The window manager's frame count when the condition began to hold.
    uint64_t mReadyFrame = 0;
    bool mReady = false;
    // Since when no frame has been drawn and the game has had nothing to draw (at the count of
    // mStillFrame), and the first look at the still screen with when it was taken.
    std::optional<std::chrono::steady_clock::time_point> mStillSince;
    uint64_t mStillFrame = 0;
    std::optional<std::pair<std::chrono::steady_clock::time_point, testing_support::ArgbImage>>
        mStillLook;
    std::deque<Input> mInput;
    // The input the last step's act sent, and the top dialog it acted on.
    std::vector<Input> mActInput;
    std::string mActTop;
    // An alert was closed since the last step acted; since when its screen is back unchanged.
    bool mAlertSinceAct = false;
    bool mAgainReady = false;
    uint64_t mAgainFrame = 0;
    std::chrono::steady_clock::time_point mAgainSince;
    std::chrono::steady_clock::time_point mNextInput;
    bool mCloseAlerts = false;
    std::function<bool(Scenario&)> mKeepAlert;
    int mAlertsClosed = 0;
    bool mAlertReady = false;
    uint64_t mAlertFrame = 0;
    std::chrono::steady_clock::time_point mAlertSince;
    Outcome& mOutcome;
};

// The scenario's two starts of the game, as a new player meets them.
std::vector<Step> FirstStartSteps();
std::vector<Step> StartAgainSteps();

}  // namespace e2e
