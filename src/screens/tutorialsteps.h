// The tutorial's step table: for each of the 31 steps the key of its text, the panel buttons it
// leaves enabled (or none touched) and its actions in the order the play screen carries them out
// (GGameAreaWindow::ProcessTutorialEvent). Data only, in one place, so that the play screen and
// the tests walk the same rows. Constant; any thread.
#pragma once

#include <array>
#include <cstdint>

enum class TutorialOp : uint8_t {
    kEnd,               // the row's last action
    kText,              // the step's text
    kTextWithName,      // the text with the described object's name for $PARAM1$
    kTextWithMessage,   // the text with the message line ($PARAM1$) and the name ($PARAM2$)
    kOk,                // the ok button shown
    kNoOk,              // the ok button hidden
    kShow,              // the tutorial windows shown
    kHide,              // the tutorial windows hidden
    kSmall,             // the small tutorial window from now on
    kWindowAt,          // the tutorial window moved to (a, b)
    kPanel,             // the panel buttons of the row enabled, the others disabled
    kPrep,              // the world stages the step
    kDescribe,          // the selected object described again
    kScrollToSelected,  // the selected object brought into view; a = 1: forced
    kLock,              // the scroller locked (a = 1) or unlocked (a = 0)
    kScrollHint,        // the scroller's hint on
    kResetScrolled,     // the scroll step's progress cleared (scrolled and steps)
    kResetScrollSteps,  // only the counted steps cleared
    kFlag,              // tutorial flag a set
    kArrowAt,           // the arrow moved to (a, b)
    kArrow,             // the arrow shown (a = 1) or hidden (a = 0), with its wobble
    kSkip,              // the play screen's "skip" shown (a = 1) or hidden (a = 0)
    kSelectPending,     // the creature waiting to be selected selected
    kSelectNone,        // the clicked selection cleared
    kStopCelebrations,
    kArm,                // tutorial event b armed a ticks from now
    kViewTo,             // a running scroll run to its end, stopped, the view's top-left at (a, b)
    kCameraTo,           // the camera asked to (a, b) when it lies outside the view less 100
    kFollowSelected,     // the camera follows the selected creature from where it stands
    kFollowPass,         // one pass of the camera's follow
    kCharacterClosable,  // the character dialog closable (a)
    kProgressClosable,   // the progress dialog closable (a)
    kCharacterOnly,      // the rest only with the character dialog open, which takes the windows
    kProgressOnly,       // the rest only with the progress dialog open, which takes the windows
    kTreasure,           // the progress dialog's "treasure" enabled (a = 1) or disabled (a = 0)
    kTreasureHint,       // the world's treasure-hint-allowed byte = a
    kProgressLocked,     // the progress dialog's ok button hidden, "stats" and "treasure" disabled
    kClearMessage,       // the message line cleared
    kMapText,            // the map dialog's own tutorial text shown
};

struct TutorialAction {
    TutorialOp op = TutorialOp::kEnd;
    int16_t a = 0;
    int16_t b = 0;
};

struct TutorialStep {
    static constexpr int kMaxActions = 16;
    const char* key;
    // "progress map character tribe history" as '0' and '1'; null: the buttons are left alone.
    const char* panel;
    std::array<TutorialAction, kMaxActions> actions;
};

constexpr int kTutorialStepCount = 31;

// The row of step event (1 to 31); null for any other.
const TutorialStep* FindTutorialStep(int event);
