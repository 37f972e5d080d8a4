// GProgressWindow ("GProgressWindow"): the body of the progress dialog, the chart of the tribe's
// 18 milestones. Each milestone is a row "element_N" of the dialog's layout with two images: "im1"
// (a GImageEx, the achieved picture) shown once the milestone's global event is set, "im2" (the
// not-yet picture) before. A milestone the player has not seen achieved glows the first time the
// dialog shows it (the world's seen-progress value of its row goes 0, 1, 2 and never back).
// Resting the pointer on an achieved milestone shows its hint ("fl_hint_bg_image" with "TitleText"
// and "BodyText"); the "treasure" button stands on the next ark part while the tribe holds a
// treasure map, and its own hint ("fl_hint_treasure_map") explains it.
//
// While the dialog is open it takes the play screen's tutorial arrow over: the dialog's own
// "tut_wnd_stuff" becomes the play screen's tutorial container, and the world's tutorial bytes
// (GWorldPlay) move the arrows. OnProgressWndClose gives everything back (the play screen's own
// tutorial windows become its container again) and clears the world's progress-dialog byte; the
// destructor gives back the same when the script did not (a script error, the modal popped from
// outside), so the play screen never keeps a pointer into a destroyed dialog. The tutorial's
// last lesson in the dialog also ends by the treasure button or the player's close.
//
// The play screen is the first "game_area" of its type found below one of the window's
// ancestors; the dialog works without one (its tutorial parts then do nothing). The rows are
// whatever "element_1", "element_2", ... the layout has, up to 18; missing rows and images are
// skipped.
//
// Lua: the constructor binds "OnProgressWndClose", "CanTreasureMapBtnBePressed",
// "CanCloseProgressWnd" and "PostProgressWindowCreated" to this window; the destructor unbinds
// those that still hold its binding (a newer dialog keeps its own). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/str.h"
#include "math/rect.h"
#include "script/luabinding.h"
#include "ui/window.h"
#include "ui/windowref.h"

class GButtonEx;
class GGameAreaWindow;
class TImage;
class TTexture;

class GProgressWindow : public TWindow {
public:
    static constexpr int kMilestoneCount = 18;
    static constexpr int kEventCount = 56;
    // The first ark-part row (15 to 18 are parts 1 to 4) and the full ark's row.
    static constexpr int kFirstArkPartRow = 15;
    static constexpr int kArkRow = 14;
    static constexpr uint32_t kTimerPeriod = 30;
    // The treasure button's hover zone.
    static constexpr int kTreasureZoneWidth = 92;
    static constexpr int kTreasureZoneHeight = 104;
    // Where the arrows point: the OK button, the statistics button, the chart's first row, and
    // the treasure button on the first ark part.
    static constexpr TPoint kArrowAtOk{245, 350};
    static constexpr TPoint kArrowAtStats{245, 425};
    static constexpr TPoint kArrowAtChart{100, 100};
    static constexpr TPoint kSecondArrowAt{401, 222};

    // One milestone: its row (from 1), its global event, the progress text's label.
    struct Milestone {
        int row;
        int event;
        const char* textLabel;
    };
    static const std::array<Milestone, kMilestoneCount>& Milestones();

    GProgressWindow();
    ~GProgressWindow() override;

    static void* Create();
    static TClassId TypeId() { return &Create; }

    // TWindow.
    const char* GetClassName() const override { return "GProgressWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // The window's own keys; the default focus of its modal; the play screen found.
    void Init(TWindowStyle& style) override;
    // Every 30 ms: the OK button, the arrows, the treasure button's flashing, the hints. True.
    bool OnTimer() override;
    // The hover zone under the point. False.
    bool OnMouseMove(const TPoint& point) override;
    // Every key is taken: the dialog does not react to keys.
    bool OnKeyDown(uint8_t /*key*/, int /*modifiers*/) override { return true; }
    // A press of the treasure button ends the tutorial's lesson on it (the play screen's
    // EndProgressLesson). False: the button's own command runs as ever.
    bool OnMessage(TMessage* message) override;

    // The Lua globals' bodies. OnProgressWndClose is the player's close: it ends the tutorial's
    // lesson on the dialog first, then gives everything back.
    void PostProgressWindowCreated();
    void OnProgressWndClose();
    bool CanTreasureMapBtnBePressed();
    bool CanCloseProgressWnd();

    // The rows shown from the world; the world's achieved count and progress-dialog byte set.
    void Refresh();
    // One zone per achieved milestone shown, and the treasure button's zone.
    void BuildHoverZones();
    void ShowMilestoneHint();
    void ShowTreasureHint();

    // What tests read.
    // The play screen, or null (none found, or gone since).
    GGameAreaWindow* GetGameArea() const;
    size_t GetRowCount() const { return mRows.size(); }
    const std::vector<TRect>& GetHoverZones() const { return mHoverZones; }
    const std::vector<int>& GetHoverIds() const { return mHoverIds; }
    int GetHoverIndex() const { return mHoverIndex; }
    bool IsTreasureZoneActive() const { return mTreasureZoneActive; }
    const TRect& GetTreasureZone() const { return mTreasureZone; }
    bool IsTreasureHintShown() const { return mTreasureHintShown; }
    // The progress text's label of a global event; empty for an event without one.
    const str& GetProgressText(int event) const;

private:
    // The world's progress-dialog byte cleared, the tutorial's windows back on the play screen.
    void GiveBack();
    // The row of the number (from 1), or null.
    TWindow* Row(int row) const;
    // The rows' "im1" when it is a GImageEx, "im2" when it is a TImage; null otherwise.
    TWindow* AchievedImage(int row) const;
    TImage* NotYetImage(int row) const;
    // The play screen's tutorial container and arrow made the dialog's, the wobble stopped.
    void TakeTutorialContainer(TWindow* container);

    std::vector<TWindow*> mRows;
    GButtonEx* mTreasureButton = nullptr;
    TImage* mQuestionImage = nullptr;
    // The not-yet pictures of the ark parts 1 to 4 and of the full ark (index 4) while their rows
    // show the question picture.
    std::shared_ptr<TTexture> mSavedTextures[5];
    int16_t mHoverIndex = -1;
    int16_t mPreviousHoverIndex = -1;
    std::vector<int> mHoverIds;
    std::vector<TRect> mHoverZones;
    TRect mTreasureZone{0, 0, 0, 0};
    bool mTreasureZoneActive = false;
    bool mTreasureHintShown = false;
    bool mMouseInTreasureZone = false;
    TImage* mHintImage = nullptr;
    TWindow* mTreasureHint = nullptr;
    // The play screen and the tutorial windows it handed out live outside this dialog.
    TWindowRef mGameArea;
    TWindowRef mTutorialWindow;
    TWindowRef mTutorialSkip;
    TWindowRef mTutorialArrow;
    TWindow* mSecondArrow = nullptr;
    std::array<str, kEventCount> mProgressTexts;

    // Set by Refresh, which marks the dialog open in the world; cleared by OnProgressWndClose.
    bool mOpen = false;
    TLuaBindings mBindings;
};
