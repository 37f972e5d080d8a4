// GGameAreaWindow ("GGameAreaWindow"): the play screen, the window the game is played in. It owns
// the scene and the world view manager that draw the world, runs the world step as a periodic
// task at the game speed (and a 30 ms view task), is the world's message listener, keeps the game
// speed in the player's preferences, saves the world into the player's two slots (GSaveSlots) and
// starts, resumes and leaves a game. Files: gamearea.cpp (the window, set-up, the small members),
// gameareaglobals.cpp (the Lua globals), gameareaspeed.cpp (speed, saving, the listener's
// messages), gameareastart.cpp (starting, loading, leaving), gameareastep.cpp (the world step:
// alerts, the event icon, progress news), gameareastatus.cpp (the status panel, the hint button,
// the counters' hover hint), gameareamusic.cpp (the music), gameareacamera.cpp (the view task,
// the camera, the ark tour), gameareainput.cpp (the mouse and the keys), gameareatutorial.cpp and
// gameareatutorialwindows.cpp (the tutorial).
//
// The world it drives is GWorld::Instance(); it lends the world its view manager and listener
// from Init until its destructor, which takes them back (and the scene from the factory and the
// sound-effect player, the viewport from the sound scheme) before anything of its own goes. The
// alerts' sounds and the music it chooses go through the world's sound and music hooks
// (simulation/worldsounds.h, worldmusic.h), behind which the game puts the sound scheme and the
// music manager. Alerts are Lua texts run in the window manager's script, where the dialog opens
// and waits; the texts of the history (which carry names the player typed) go in as string
// literals, so they arrive as they are and never run.
//
// The Lua globals are free functions that reach the current play screen through one process-wide
// pointer (Current): a script that calls one after the window is gone reaches no freed memory.
// The world-only queries keep answering from the world; the others then do nothing.
//
// The camera is the scene's viewport. The view task moves it (the ark tour, the wheel, the follow
// of the selected creature, a requested target), and the game-area scroller beside the play screen
// (gameareascroller.h) moves it from the pointer at the edges; the scroller is looked up by name
// until it is found and held weakly.
//
// The tutorial (gameareatutorial.cpp, gameareatutorialwindows.cpp) runs its 31 steps from the
// step table of tutorialsteps.h and holds its windows, which live in the dialogs too, weakly.
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/random.h"
#include "foundation/str.h"
#include "gv/gvscene.h"
#include "math/rect.h"
#include "screens/memberfunctasks.h"
#include "script/luabinding.h"
#include "simulation/messagelistener.h"
#include "ui/window.h"
#include "ui/windowref.h"

class GButtonEx;
class GGameAreaScrollerWindow;
class GSaveSlots;
class GTwoImagesProgressBar;
class GVObject;
class GVWorldManager;
class GVWorldObject;
class GWorld;
struct GObjectDescription;
class TImage;
class TText;

class GGameAreaWindow : public TWindow,
                        public GMessageListener,
                        public GMemberFuncAsAnimTaskManager<GGameAreaWindow> {
public:
    // The counters under the status panel's water and food bars.
    static constexpr TRect kWaterCounterRect{210, 555, 350, 590};
    static constexpr TRect kFoodCounterRect{370, 555, 515, 587};
    static constexpr uint32_t kViewTaskPeriod = 30;
    static constexpr int kIconCount = 4;
    static constexpr int kPanelButtonCount = 5;

    GGameAreaWindow();
    ~GGameAreaWindow() override;

    static TClassId TypeId() { return &Create; }
    static void* Create();
    // The play screen the Lua globals reach; null when none lives.
    static GGameAreaWindow* Current();

    // TWindow.
    const char* GetClassName() const override { return "GGameAreaWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    bool OnActivate() override;
    void Init(TWindowStyle& style) override;
    void PostInit(TWindowStyle& style) override;
    void Draw() override;
    bool OnMessage(TMessage* message) override;
    bool OnTimer() override { return true; }
    bool OnMouseButton(const TPoint& point, int code) override;
    bool OnMouseLeave() override;
    void OnSetFocus(TWindow* /*previous*/) override {}

    // GMessageListener.
    void ShowMessage(const str& label) override;
    void QueueTutorialEvent(int id) override;
    void SaveGame() override { SaveWorld(false); }
    void RefreshTribe() override;
    void GameOver() override { ShowGameEnd(true); }
    void ShowArkFullScene() override { StartArkTour(); }
    TVec2 GetPointerWorldPosition() override { return GetMouseWorldPos(); }
    void ShowHoverHint() override { UpdateStatusPanel(); }

    // --- The world and its speed (gameareaspeed.cpp).
    void SetCurrentGameSpeedLevel(int level);
    void SetGamePausedInstantly();
    // The pause menu holds the world still while it is open (it says "Paused") and lets it go on
    // when it closes, unless the player paused it before or chose the pause in the menu's
    // options. Speeds chosen there are applied at once and run when the menu closes.
    void HoldWorldForMenu();
    void ReleaseWorldAfterMenu();
    bool IsWorldHeldByMenu() const { return mMenuHold; }
    // The stored speed level and pause state given to the world; the task period is untouched.
    void ApplyStoredSpeed();
    // trunc(B / F) for the world's base tick period B and speed factor F (not above 0: 1.0);
    // at least 1 ms.
    uint32_t WorldStepPeriod() const;
    // The world step's period set again from the world's speed and base tick period: the base
    // period changed while the screen runs takes effect at once.
    void RetimeWorldStep();
    // Into the next slot (false), or both slots emptied (true). False when nothing was stored.
    // The camera's top-left is kept with the save (per player "game_camera_x" and
    // "game_camera_y", -1 once the slots are emptied).
    bool SaveWorld(bool discard);
    // The camera where the last save left it; nothing without one.
    void RestoreSavedCamera();
    // Now = the calendar plus the world's clock offset kept once per player as the world's
    // frozen time.
    void FreezeWorldClock();

    // --- Starting, loading and leaving (gameareastart.cpp).
    // False when no world could be made (the save could not be read and the main file gives no
    // new island): the screen then never saves, and game.lua tells the player and closes.
    bool PostGameAreaWindowCreated();
    // The newest sound save loaded into the world; false (the world untouched) when there is
    // none, and a damaged one is noted for the player.
    bool LoadSavedWorld();
    void OnExitGame(bool discard);
    void ShowGameEnd(bool show);
    void OnAlertWindowClose();
    void OnCloseMapWindow();
    void EnablePanelButtons(const bool (&enabled)[kPanelButtonCount]);

    // --- Small members.
    TWindow* FindTutorialWindow();
    TWindow* FindTutorialSkip();
    void ShowTutorialSkip(bool show);
    bool IsTutorialSkipShown();
    void FindProgressArrow();
    bool IsTutorialStep21To23() const;
    void SetCharacterHook(bool on);
    static GGameAreaScrollerWindow* AsGameAreaScroller(TWindow* window);
    static GVObject* SelectedVisual(GWorld& world);
    static bool IsPrimaryMouseButtonDown();

    // --- The world step, its alerts, event icon and progress news (gameareastep.cpp).
    // Icon indexes: none, the hyena, a sick creature, a birth.
    enum { kNoIcon = 0, kHyenaIcon = 1, kDiseaseIcon = 2, kBirthIcon = 3 };
    // A parked speed request taken up every second step; the status panel and the music; unless
    // the world is paused: its tick, the next alert, the tutorial's processing, the event icon
    // and the progress news. Nothing before the world runs. True.
    bool WorldStep();
    // While the play screen has the focus and no creature is held: the damaged-save notice, or
    // else the next unread history entry (counted as read whether it is shown or not).
    void ShowNextAlert();
    // The first that applies: monsters, a newly sick creature, a creature waiting to be selected;
    // else no icon.
    void UpdateEventIcon();
    // The world's progress values: 1 (news) for each milestone reached and not yet seen, and for
    // a treasure map part found since the last look.
    void UpdateProgressValues();
    bool HasNewProgress();
    int GetCurrentIcon() const { return mCurrentIcon; }
    int GetPreviousIcon() const { return mPreviousIcon; }
    bool IsIconShown() const { return mIconShown; }
    bool IsProgressNews() const { return mNewProgress; }
    // The auto-scroll request the view task follows: set, the second flag, the target.
    bool IsAutoScrollRequested() const { return mAutoScroll; }
    bool IsAutoScroll2() const { return mAutoScroll2; }
    const TVec2& GetAutoScrollTarget() const { return mAutoScrollTarget; }

    // --- The status panel, hints and music (gameareastatus.cpp, gameareamusic.cpp).
    // Hovered counter indexes.
    enum : int16_t { kNoCounter = -1, kWaterCounter = 0, kFoodCounter = 1 };
    // The panel from the world: the hint button's cooldown, the selected object's lines, the
    // population, the stores' pointers and bars. Nothing before the world runs.
    void UpdateStatusPanel();
    // A random hint on the message line; the hint button off for the cooldown.
    void OnHintButtonPressed();
    // The counter under the point (screen pixels), each only once its store is built; a change
    // shows its hover hint, or hides the hint when none is hovered.
    void UpdateCounterHover(const TPoint& point);
    // The hover hint of the hovered counter: its amount, beside the counter; hidden for none.
    void UpdateWaterFoodHint();
    // The track the island's state asks for, unless the celebration plays.
    void ChooseMusic();
    int GetHoveredCounter() const { return mHoveredCounter; }
    uint32_t GetLastHintTime() const { return mLastHintTime; }
    bool IsMapEnabled() const { return mMapEnabled; }
    bool IsCharacterEnabled() const { return mCharacterEnabled; }

    // --- Members the later parts of the play screen fill.
    // --- The view task and the camera (gameareacamera.cpp).
    // The 30 ms view task, from run state 3 on (the world then hears that its views are ready):
    // the Insert key's next creature; the ark tour or the camera's own scroll; one wheel request
    // once the tutorial is over and the camera rests; the map opened once the camera stops; the
    // scroller given back once it stops after a camera key; the sound volumes; the held creature
    // kept under the pointer; the follow; the views and the due sounds while not paused. True.
    bool ViewTask();
    // The camera's tour over the island once the ark is full: seven legs at 10 pixels a tick,
    // the scroller locked. The wheel is not served again while this play screen lives.
    void StartArkTour();
    // One tick of the tour: 10 pixels along the leg, or onto the leg's end and on to the next;
    // past the last leg the world hears that the tour is over.
    void PlayArkTour();
    // The camera's top-left plus the world's last pointer position.
    TVec2 GetMouseWorldPos();
    // Asks the view task to bring the point into view; a point inside the view shrunk by 100 on
    // each side is left alone unless forced (a forced target is centred even when near).
    void RequestCameraTarget(const TVec2& point, bool force);
    // The view shrunk by the margins, edges included.
    bool IsInsideView(const TVec2& point, float marginX, float marginY) const;
    // False when the point lies in the view and the camera already stands at the bound it would
    // have to pass to move towards it.
    bool CanScrollTowards(const TVec2& point) const;
    // The camera after the selected creature, or towards the requested target (one step a tick).
    void FollowCamera();
    // Locks or unlocks the scroller (locked, it hides its arrows); the scroll sound stops.
    void SetScrollerLocked(bool locked);
    // The scroller's arrows shown pulsing until the player scrolls.
    void SetScrollHint(bool on);
    // The "game_area_scroller" beside the play screen, looked up until found; null without one.
    GGameAreaScrollerWindow* GetScroller();
    // The world's held creature, when there is one, placed at the view's top-left plus the
    // world's last pointer position held in the box x 20 to 780, y 30 to 470, at that depth.
    static void PlaceHeldCreature(const GVViewPort& view, float depth);
    // Follows the selected creature from its position, the accumulated movement cleared.
    void FollowFrom(const TVec2& position);
    void SetFollowRequested(bool on) { mFollowRequested = on; }
    // The view task gives the scroller back (unlocked) once the camera rests.
    void RestoreScrollerWhenStopped() { mRestoreScroller = true; }
    // Tutorial step 1 as the scroller reports it: a scroll step, and a scroll's end.
    void NoteTutorialScrollStep();
    void NoteTutorialScrollEnd();
    // The scroller clears the auto-scroll request's second flag (its force) once it has moved
    // the view; tests set the current event icon.
    void ClearAutoScroll2() { mAutoScroll2 = false; }
    void ClearAutoScrollRequest() { mAutoScroll = mAutoScroll2 = false; }
    void SetCurrentIcon(int index) { mCurrentIcon = index; }
    const TVec2& GetEdgeScrollVelocity() const { return mEdgeScrollVelocity; }
    bool IsFollowActive() const { return mFollowActive; }
    bool IsFollowRequested() const { return mFollowRequested; }
    const TVec2& GetFollowAccumulator() const { return mFollowAccumulator; }
    bool IsTourArmed() const { return mTourArmed; }
    size_t GetTourIndex() const { return mTourIndex; }
    bool IsTutorialScrolled() const { return mTutorialScrolled; }

    // --- The mouse and the keys (gameareainput.cpp). Below run state 3 the four handlers do
    // nothing and answer true.
    // A double click opens the character dialog; a press elsewhere in the play area selects
    // what lies under it (or edits the layout in an editing mode), and a press on the event
    // icon answers the icon.
    bool OnMouseDown(const TPoint& point) override;
    // Ends a press: the held creature, if any, is dropped where the pointer is.
    bool OnMouseUp(const TPoint& point) override;
    // The counters' hover, the hover of the object under the pointer, the pick-up after a move
    // of two pixels with the button held, the carry, and a release missed by the button event.
    bool OnMouseMove(const TPoint& point) override;
    // The nine camera presets, the pause, the pause menu, the map and the next creature.
    bool OnKeyDown(uint8_t key, int modifiers) override;
    // Selects the visual's object (none clears the selection); a creature is followed and the
    // grab offset is its position less the world point.
    void SelectAt(GVWorldObject* visual, const TVec2& at);
    // The held creature dropped on what lies under the point (a screen point has the camera
    // added), or under the point plus the grab offset.
    void DropAt(const TVec2& point, bool isScreenPoint);
    // The character dialog of the creature under the point, when the dialog is enabled and the
    // tutorial's step 12 is not on. True.
    bool OpenCharacterWindowAt(const TPoint& point);
    // The camera asked to bring the selected object into view, following it after.
    void ScrollToSelected(bool force);
    // A press on the event icon of the kind: the next hyena, the sick creature, the newborn.
    void OnNotificationIconClick(int kind);
    // The rectangle of the event icon (right and bottom exclusive).
    static constexpr TRect kEventIconRect{20, 20, 76, 89};
    bool IsDragStarted() const { return mDragStarted; }
    bool IsDropDone() const { return mDropDone; }
    const TVec2& GetGrabOffset() const { return mGrabOffset; }
    const TPoint& GetLastPressPoint() const { return mLastPressPoint; }
    // The edited location's position less the press that chose it (layout editing, mode 2).
    const TVec2& GetEditOffset() const { return mEditOffset; }

    // --- The tutorial (gameareatutorial.cpp: the steps, ok and skip, over the step table of
    // tutorialsteps.h; gameareatutorialwindows.cpp: its windows and wobbling arrows). Every
    // window it keeps is held weakly: a dialog destroyed without handing the container back
    // leaves "no window", never a dangling one.
    // The oldest queued event shown, unless the play screen lacks the focus and the event is not
    // one of the dialogs' steps (12 to 17, 31).
    void ProcessTutorialEvent();
    void TutorialOkAction();
    void TutorialSkipAction();
    void PreCharWndOpen();
    void PostCharWndClose();
    // False, or true once the tutorial has ended, with "skip" of the open dialog's tutorial
    // windows hidden or shown to match.
    bool IsTutOver();
    // The progress dialog's last lesson (step 17) also ends when the player presses the dialog's
    // treasure button, which the lesson points at, or closes the dialog: either acts as the
    // step's ok (closed first, the lesson would stay current with its dialog gone). At any
    // other step nothing happens.
    void EndProgressLesson();
    // A dialog that held the tutorial's windows is closing: the play screen's own
    // "tut_wnd_stuff" becomes the container again (none without one) and its "arrow" the
    // tutorial arrow, so that the steps after it show on the play screen.
    void GiveTutorialBackToPlayScreen();
    void ShowTutorialWindows(bool show);
    void MoveTutorialWindow(int x, int y);
    void SetTutorialText(const str& text);
    void ShowTutorialOkButton(bool show);
    TImage* FindTutorialArrow();
    void MoveTutorialArrow(int x, int y);
    void ShowTutorialArrow(bool show);
    void WobbleSecondArrow(bool on);
    void SetSmallTutorialWindow(bool on);
    TImage* FindHyenaImage();
    // The 25 ms wobble tasks of the tutorial arrow and of the progress dialog's second arrow.
    bool ArrowWobble();
    bool SecondArrowWobble();
    static constexpr uint32_t kArrowWobblePeriod = 25;
    TWindow* GetSecondArrow() const { return mSecondArrow.Get(); }
    bool IsCharacterWindowClosable() const { return mCharacterWindowClosable; }
    bool IsProgressWindowClosable() const { return mProgressWindowClosable; }
    // The four tutorial windows the last ShowTutorialWindows found: the play screen's, the
    // progress dialog's, the character dialog's normal and small one.
    TWindow* GetRememberedTutorialWindow(int index) const;

    // --- What the globals and tests read.
    void SetDrawWorld(bool on) { mDrawWorld = on; }
    bool IsDrawingWorld() const { return mDrawWorld; }
    void SetPointerInside(bool on) { mPointerInside = on; }
    bool IsPointerInside() const { return mPointerInside; }
    bool IsLeftDown() const { return mLeftDown; }
    bool IsRightDown() const { return mRightDown; }
    void RequestMapOpen();
    bool IsMapOpenRequested() const { return mMapOpenRequested; }
    bool IsTourPlaying() const { return mTourPlaying; }
    bool IsSpeedLocked() const { return mSpeedLocked; }
    bool IsSpeedRequestPending() const { return mSpeedPending; }
    int GetPendingSpeedLevel() const { return mPendingSpeedLevel; }
    GVScene& GetScene() { return mScene; }
    GVWorldManager* GetViewManager() const { return mViewManager.get(); }
    float GetAreaWidth() const { return mAreaWidth; }
    float GetAreaHeight() const { return mAreaHeight; }
    // Scroll parameters, in the order of their style keys.
    enum ScrollParam {
        kHScrollBorder,
        kVScrollBorder,
        kV2ScrollBorder,
        kHFollowBorder,
        kVFollowBorder,
        kScrollCoeff,
        kScrollMaxVel,
        kScrollAccel,
        kScrollFriction,
        kScrollParamCount
    };
    float GetScrollParam(ScrollParam param) const { return mScroll[param]; }
    bool IsDrawingScrollBorders() const { return mScrollDrawBorders; }
    TText* GetMessageWindow() const { return mMessageWindow; }
    TText* GetPopulationWindow() const { return mPopulation; }
    TWindow* GetBottomPanel() const { return mBottomPanel; }
    TWindow* GetIcon(int index) const;
    GButtonEx* GetProgressButton() const { return mProgressButton; }
    const TPoint& GetLastButtonPoint() const { return mLastButtonPoint; }
    bool IsMessageShown() const { return mMessageShown; }
    const str& GetLastMessage() const { return mLastMessage; }
    int GetTutorialScrollSteps() const { return mTutorialScrollSteps; }
    const std::deque<int32_t>& GetPendingTutorialEvents() const { return mPendingTutorialEvents; }
    uint32_t GetActivationTime() const { return mActivationTime; }
    bool IsCharacterHookSet() const { return mCharacterHook; }
    // Notices about the save (damaged, an older one loaded) wait for the next world step.
    bool IsSaveNoticePending() const { return !mSaveNotices.empty(); }
    TWindow* GetTutorialContainer() const { return mTutorialContainer.Get(); }
    void SetTutorialContainer(TWindow* container, bool small);
    TWindow* GetTutorialWindow() const { return mTutorialWindow.Get(); }

    // --- What the game window wires in (gamewindow.cpp).
    bool IsSmallTutorialWindow() const { return mSmallTutorialWindow; }
    void SetTutorialArrow(TWindow* arrow) { mTutorialArrow.Reset(arrow); }
    TWindow* GetTutorialArrow() const { return mTutorialArrow.Get(); }
    // The scroller is given this play area's camera, and kept as the play area's scroller.
    void HandCameraTo(GGameAreaScrollerWindow& scroller);

private:
    bool IsRunning() const;
    // The view manager's animation speed and the world's speed index (3 and above as 1).
    void GiveSpeed(int index, float factor);
    TWindow* FindInParent(const char* name) const;
    // The event icon of the index becomes the current one, moved to its place and pulsing;
    // nothing when it is current already.
    void SwitchEventIcon(int icon);
    // Shows (pulsing) or hides the current icon.
    void ShowCurrentIcon(bool show);
    void HideAllIcons();
    // The world's real clock: the calendar plus the world's clock correction, in seconds.
    static int64_t RealClock();
    GButtonEx* GetHintButton();
    // The mouse and keys (gameareainput.cpp): the pointer is over the shown tutorial window;
    // the game-area scroller is there and not locked; the scroller's edge scroll stopped and
    // the scroller locked; the camera taken from the scroller and the follow for a jump (the
    // camera-jump byte set).
    bool IsOverTutorialWindow(const TPoint& point);
    // Whether the tutorial window (shown or about to be) covers the island's point, or lies so
    // close over it that the place's picture rising from the point would be hidden.
    bool IsUnderTutorialWindow(const TVec2& point);
    bool IsScrollerFree();
    void HoldScroller();
    void TakeCamera();
    // The hover of the object under the world point while the pointer moves.
    void HoverAt(const TVec2& at);
    // A camera preset's key: its top-left, false for no preset key.
    static bool PresetTarget(uint8_t key, TVec2& target);

    GVScene mScene;
    std::unique_ptr<GVWorldManager> mViewManager;
    std::unique_ptr<TLuaBindings> mBindings;
    TRandom mRandom;
    std::unique_ptr<GSaveSlots> mSlots;

    bool mDrawWorld = true;
    uint32_t mActivationTime = 0;
    bool mLeftDown = false;
    bool mRightDown = false;
    bool mPointerInside = false;
    TPoint mLastButtonPoint{0, 0};
    float mAreaWidth = 0.0f;
    float mAreaHeight = 0.0f;
    // The centring speed, scroll_max_vel, is 20 until Init reads the style.
    float mScroll[kScrollParamCount] = {0, 0, 0, 0, 0, 0, 20.0f};
    bool mScrollDrawBorders = false;
    bool mAutoScroll = false;
    bool mAutoScroll2 = false;
    TVec2 mAutoScrollTarget;

    TText* mMessageWindow = nullptr;
    str mLastMessage;
    bool mMessageShown = false;

    TWindow* mBottomPanel = nullptr;
    TText* mSelectedInfo = nullptr;
    TText* mPopulation = nullptr;
    GTwoImagesProgressBar* mFoodBar = nullptr;
    GTwoImagesProgressBar* mWaterBar = nullptr;
    TImage* mWaterNone = nullptr;
    TImage* mFoodNone = nullptr;
    TImage* mHintBackground = nullptr;
    TRect mWaterRect{0, 0, 0, 0};
    TRect mFoodRect{0, 0, 0, 0};
    int16_t mHoveredCounter = -1;
    int16_t mPreviousHoveredCounter = -1;
    TWindowRef mScroller;

    TWindow* mIcons[kIconCount] = {};
    int mCurrentIcon = 0;
    int mPreviousIcon = 0;
    bool mIconShown = false;
    TImage* mHyenaImage = nullptr;
    GButtonEx* mProgressButton = nullptr;
    bool mNewProgress = false;
    uint32_t mLastHintTime = 0;
    bool mMapEnabled = true;
    bool mCharacterEnabled = true;

    std::deque<int32_t> mPendingTutorialEvents;
    bool mTutorialScrolled = false;
    int16_t mTutorialScrollSteps = 0;
    TWindowRef mTutorialWindow;
    TWindowRef mTutorialArrow;
    bool mCharacterWindowClosable = true;
    bool mProgressWindowClosable = true;
    bool mSmallTutorialWindow = false;
    TWindowRef mTutorialContainer;
    TWindowRef mSecondArrow;
    bool mSecondArrowActive = false;
    // One wobble per arrow: the phase (0 to 8) and where the arrow stood at phase 0. A new play
    // screen starts both at phase 0: the moves are relative, so a cycle picked up midway would
    // leave the arrow off its place for good.
    struct Wobble {
        int phase = 0;
        int x = 0;
        int y = 0;
    };
    // One tick of a wobble: the arrow moves 2 left, 4 right, 2 left over a cycle of nine ticks.
    static void StepWobble(Wobble& wobble, TWindow* arrow);
    Wobble mArrowWobble;
    Wobble mSecondWobble;
    static constexpr int kRememberedCount = 4;
    TWindowRef mRemembered[kRememberedCount];
    bool mCharacterHook = false;

    bool mSpeedLocked = true;
    bool mSpeedPending = false;
    // A parked speed request is taken up at every second world step; the first one waits for one.
    int mParkedSpeedCountdown = 1;
    int32_t mPendingSpeedLevel = -2;
    bool mMenuHold = false;
    bool mResumeAfterMenu = false;
    bool mMapOpenRequested = false;
    bool mTourPlaying = false;
    bool mCameraMoved = false;
    bool mCameraJumping = false;
    // The alerts about the save still to show, as title and text labels, oldest first; and
    // whether the last load's repairs are yet to be looked at once the world runs.
    std::deque<std::pair<const char*, const char*>> mSaveNotices;
    // No world could be made: nothing of it may reach a save slot.
    bool mWorldUnmade = false;
    bool mLoadRepairsToTell = false;

    // The camera: the follow of the selected creature, the velocity of a move towards a target,
    // the scroller to give back, the ark tour (its waypoints and the step of each leg), and the
    // pointer's last point in the play screen, which the mouse-move handler keeps.
    bool mFollowActive = false;
    bool mFollowRequested = false;
    TVec2 mFollowPosition;
    TVec2 mFollowAccumulator;
    TVec2 mEdgeScrollVelocity;
    bool mRestoreScroller = false;
    std::vector<TPoint> mTourWaypoints;
    std::vector<TPoint> mTourSteps;
    size_t mTourIndex = 0;
    bool mTourArmed = false;
    TPoint mLastMousePoint{0, 0};
    // The mouse: the last click for the double click (none yet, or none since a double click),
    // the last press, the carry of a creature, and the offset kept by the layout editing.
    bool mHasLastClick = false;
    uint32_t mLastClickTime = 0;
    TPoint mLastClickPoint{0, 0};
    TPoint mLastPressPoint{0, 0};
    bool mDragStarted = false;
    bool mDropDone = false;
    TVec2 mGrabOffset;
    TVec2 mEditOffset;

    // --- The tutorial's helpers (gameareatutorial.cpp).
    // The row of the event in the step table, with the description taken as it left the queue.
    void CarryOutTutorialStep(int event, const GObjectDescription& taken);
    // The dialog's "tut_wnd_stuff" becomes the container (the wobble stopped), its "arrow" the
    // tutorial arrow, hidden or as it stands.
    void TakeDialogContainer(TWindow* dialog, bool hideArrow);
    // The play screen's own "tut_wnd_stuff" (a child of its parent); null without one.
    TWindow* PlayScreenTutorialStuff() const;
    // The play screen's own "tut_wnd_stuff" the container again, its "arrow" the tutorial arrow.
    void RestorePlayScreenContainer();
    // The open dialog of the name, below the play screen's grandparent; null without one.
    TWindow* FindDialog(const char* name) const;
};

// The 20 Lua globals of the play screen (gameareaglobals.cpp), bound in the window manager's
// script (nothing without one): "OnExitGame" and "OnGlobalMouseMove" into owned, which the
// destructor unbinds unless a newer play screen has bound them since; the others for good.
void BindGameAreaGlobals(TLuaBindings& owned);
