// The tutorial's steps: the queued events shown one at a time by the rows of the step table
// (tutorialsteps.h), and the ok and skip buttons. Every step shown is remembered in the world's
// tutorial flags, which travel with the saved game.
#include "gv/gvviewport.h"
#include "screens/buttonex.h"
#include "screens/gamearea.h"
#include "screens/tutorialsteps.h"
#include "screens/windowshow.h"
#include "simulation/object.h"
#include "simulation/objectdescription.h"
#include "simulation/params/localtext.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/windowmanager.h"

namespace {

// Tutorial ids with a meaning of their own here.
constexpr int kHyenaStep = 21;
// Also used as a flag marking that the limited-resources record was added. Step 29 and the skip
// test it, so the record is added at most once through those two paths.
constexpr int kTutorialOver = 28;
// Armed one tick after the progress lesson's ok, and five ticks after a skip when the hyena step
// was still unseen.
constexpr int kTutorialHyena = 32;
// The progress dialog's last lesson: the treasure button, which it points at, ends it.
constexpr int kProgressLesson = 17;
// Global timer event started with piranhasAppearTime once the step named by piranhasAppearAfter is
// okayed, or at a skip if that step is still unflagged.
constexpr int kPiranhasEvent = 16;
// The first argument step 23's ok hands to InfectCreature.
constexpr int kSneezies = 1;
// The food bin's lesson ends with "Good work!"; the next lesson waits for a creature that
// grows into another animal (the evolution's, which also starts the map parts' timers).
constexpr int kBuildEndStep = 11;
// A scroll still running at step 9 is run to its end; more steps than this it never has.
constexpr int kMaxScrollSteps = 100000;

// Windows that are not GButtonEx are left untouched.
void SetButtonEnabled(TWindow* window, bool enabled) {
    if (auto* button = TWindow::CastTo<GButtonEx>(window)) button->SetEnabled(enabled);
}

// The history's record of the tutorial's end: the island's resources are limited.
void AddLimitedResourcesRecord(GWorld& world) {
    // Only the name and text are filled; the other fields keep their defaults. Step 28 adds it
    // without the kTutorialOver test that step 29 and the skip make.
    GEventRecord record;
    record.name = GetLocalizedText("gleLimitedRes");
    record.text = GetLocalizedText("gleLimitedResText");
    world.AddEvent(record);
}

// Steps 12 to 17 and 31 may run while another window has the focus. Every other step waits until
// the play screen has it.
bool IsDialogStep(int event) {
    return event == 31 || (event >= 12 && event <= 17);
}

}  // namespace

// Moves the tutorial's container and arrow to the dialog's own "tut_wnd_stuff". Without that
// child, nothing changes, not even the wobble task.
void GGameAreaWindow::TakeDialogContainer(TWindow* dialog, bool hideArrow) {
    TWindow* stuff = ChildOf(dialog, "tut_wnd_stuff");
    if (stuff == nullptr) return;
    // The wobble is stopped before the arrow is replaced, so it does not go on moving the old one.
    RemoveTask(&GGameAreaWindow::ArrowWobble);
    mTutorialContainer.Reset(stuff);
    auto* arrow = TWindow::CastTo<TImage>(stuff->FindChild("arrow"));
    // Step 17's ok passes false, so the arrow handed over keeps whatever state it had.
    if (hideArrow) SetShown(arrow, false);
    mTutorialArrow.Reset(arrow);
}

TWindow* GGameAreaWindow::PlayScreenTutorialStuff() const {
    // The play screen's own windows stand beside it: a dialog still in the tree (one closing)
    // holds windows of the same name further down.
    return GetParent() != nullptr ? GetParent()->FindChild("tut_wnd_stuff", 1) : nullptr;
}

// A no-op when the parent holds no "tut_wnd_stuff".
void GGameAreaWindow::RestorePlayScreenContainer() {
    TWindow* stuff = PlayScreenTutorialStuff();
    if (stuff == nullptr) return;
    RemoveTask(&GGameAreaWindow::ArrowWobble);
    mTutorialContainer.Reset(stuff);
    mTutorialArrow.Reset(TWindow::CastTo<TImage>(stuff->FindChild("arrow")));
}

// The container is dropped first, then the play screen's own is taken again.
void GGameAreaWindow::GiveTutorialBackToPlayScreen() {
    RemoveTask(&GGameAreaWindow::ArrowWobble);
    SetTutorialContainer(nullptr, false);
    RestorePlayScreenContainer();
}

// Acts only while the progress dialog's last lesson is current, running its ok as if pressed.
void GGameAreaWindow::EndProgressLesson() {
    if (GWorld::Instance().GetGlobalData().currentTutorialEvent != kProgressLesson) return;
    TutorialOkAction();
}

// Runs at most one queued event per call.
void GGameAreaWindow::ProcessTutorialEvent() {
    if (mPendingTutorialEvents.empty()) return;
    const TWindowManager* manager = TWindowManager::Get();
    const bool focused = manager != nullptr && manager->GetFocusWindow() == this;
    if (!focused && !IsDialogStep(mPendingTutorialEvents.front())) return;

    const int event = mPendingTutorialEvents.front();
    mPendingTutorialEvents.pop_front();
    // Each step starts from this window position; a kWindowAt action in the step can move it.
    MoveTutorialWindow(180, 20);
    GWorld& world = GWorld::Instance();
    // Set before the step runs, so TutorialOkAction knows which step is being confirmed.
    world.GetGlobalData().currentTutorialEvent = event;
    // Taken before the actions run; a kDescribe action can refresh it mid-step.
    const GObjectDescription taken = world.DescribeSelected();
    // Reset per step, so kSmall lasts only for the step that sets it.
    mSmallTutorialWindow = false;
    CarryOutTutorialStep(event, taken);
}

void GGameAreaWindow::CarryOutTutorialStep(int event, const GObjectDescription& taken) {
    // An event with no table row hides the tutorial windows, but currentTutorialEvent stays set to
    // it.
    const TutorialStep* step = FindTutorialStep(event);
    if (step == nullptr) {
        ShowTutorialWindows(false);
        return;
    }
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    GWorldPlay& play = world.GetPlay();
    GObjectDescription described = taken;
    // Looked up once before the actions. kProgressOnly abandons the step when it is null.
    TWindow* progress = FindDialog("progress");
    // Actions run in table order; kEnd, or a dialog test that fails, stops the rest of the step.
    for (const TutorialAction& action : step->actions) {
        const int a = action.a;
        const int b = action.b;
        switch (action.op) {
            case TutorialOp::kEnd:
                return;
            case TutorialOp::kText:
                SetTutorialText(GetLocalizedText(step->key));
                break;
            case TutorialOp::kTextWithName:
                SetTutorialText(FormatParams(GetLocalizedText(step->key), true, described.name));
                break;
            case TutorialOp::kTextWithMessage:
                // The message window's text is the first parameter and the described name the
                // second.
                SetTutorialText(FormatParams(
                    GetLocalizedText(step->key), true,
                    mMessageWindow != nullptr ? mMessageWindow->GetText() : str(), described.name));
                break;
            case TutorialOp::kOk:
            case TutorialOp::kNoOk:
                ShowTutorialOkButton(action.op == TutorialOp::kOk);
                break;
            case TutorialOp::kShow:
            case TutorialOp::kHide:
                ShowTutorialWindows(action.op == TutorialOp::kShow);
                break;
            case TutorialOp::kSmall:
                mSmallTutorialWindow = true;
                break;
            case TutorialOp::kWindowAt:
                MoveTutorialWindow(a, b);
                break;
            case TutorialOp::kPanel: {
                // Each character of the panel string stands for one button, in the order progress,
                // map, character, tribe, history. Only '1' turns a button on, so "01000" leaves
                // just the map on. A step without a panel string changes no button.
                bool enabled[kPanelButtonCount] = {};
                for (int i = 0; i < kPanelButtonCount && step->panel != nullptr; ++i)
                    enabled[i] = step->panel[i] == '1';
                if (step->panel != nullptr) EnablePanelButtons(enabled);
                break;
            }
            case TutorialOp::kPrep:
                world.RunTutorialStep();
                break;
            case TutorialOp::kDescribe:
                described = world.DescribeSelected();
                break;
            case TutorialOp::kScrollToSelected:
                ScrollToSelected(a != 0);
                break;
            case TutorialOp::kLock:
                SetScrollerLocked(a != 0);
                break;
            case TutorialOp::kScrollHint:
                SetScrollHint(true);
                break;
            case TutorialOp::kResetScrolled:
                mTutorialScrolled = false;
                mTutorialScrollSteps = 0;
                break;
            case TutorialOp::kResetScrollSteps:
                mTutorialScrollSteps = 0;
                break;
            case TutorialOp::kFlag:
                data.SetTutorialEventFlag(a, true);
                break;
            case TutorialOp::kArrowAt:
                MoveTutorialArrow(a, b);
                break;
            case TutorialOp::kArrow:
                ShowTutorialArrow(a != 0);
                break;
            case TutorialOp::kSkip:
                ShowTutorialSkip(a != 0);
                break;
            case TutorialOp::kSelectPending:
                world.SelectPendingCreature();
                break;
            case TutorialOp::kSelectNone:
                world.SelectClickedVisual(nullptr);
                break;
            case TutorialOp::kStopCelebrations:
                world.StopCelebrations();
                break;
            case TutorialOp::kArm:
                world.SetTutorialEvent(a, b);
                break;
            case TutorialOp::kViewTo: {
                GVViewPort& view = mScene.GetViewPort();
                // The running scroll is stepped until its last offset is zero, for at most
                // kMaxScrollSteps updates. Only then is it stopped and the view moved to (a, b).
                for (int turn = 0; turn < kMaxScrollSteps; ++turn) {
                    const TVec2& offset = view.GetLastOffset();
                    if (offset.x == 0.0f && offset.y == 0.0f) break;
                    view.Update();
                }
                view.StopScroll();
                view.MoveTo(TVec2(static_cast<float>(a), static_cast<float>(b)));
                break;
            }
            case TutorialOp::kCameraTo: {
                const TVec2 target(static_cast<float>(a), static_cast<float>(b));
                // The place the step sends the player to must show: out of view, or where the
                // step's own window covers it, the camera centres it.
                if (!IsInsideView(target, 100.0f, 100.0f) || IsUnderTutorialWindow(target)) {
                    mAutoScroll = true;
                    mAutoScroll2 = false;
                    mAutoScrollTarget = target;
                }
                break;
            }
            case TutorialOp::kFollowSelected: {
                GObject* selected = world.GetSelectedObject();
                GVWorldObject* view = selected != nullptr ? selected->GetView() : nullptr;
                // With nothing selected, or a selection without a view, the camera follows from a
                // default TVec2.
                FollowFrom(view != nullptr ? view->GetPosition() : TVec2());
                break;
            }
            case TutorialOp::kFollowPass:
                FollowCamera();
                break;
            case TutorialOp::kCharacterClosable:
                mCharacterWindowClosable = a != 0;
                break;
            case TutorialOp::kProgressClosable:
                mProgressWindowClosable = a != 0;
                break;
            case TutorialOp::kCharacterOnly: {
                TWindow* character = FindDialog("character");
                // Both the play's open flag and the dialog window are needed. Otherwise the
                // tutorial windows are hidden and the step's remaining actions are skipped.
                if (play.characterDialogOpen == 0 || character == nullptr) {
                    ShowTutorialWindows(false);
                    return;
                }
                TakeDialogContainer(character, true);
                break;
            }
            case TutorialOp::kProgressOnly: {
                if (play.progressDialogOpen == 0 || progress == nullptr) {
                    ShowTutorialWindows(false);
                    return;
                }
                // The treasure button stays off until an action or an ok turns it back on
                // (kTreasure, step 17's ok, or the skip).
                SetButtonEnabled(progress->FindChild("treasure"), false);
                SetShown(ChildOf(progress->FindChild("tut_wnd_stuff"), "skip"), true);
                TakeDialogContainer(progress, true);
                break;
            }
            case TutorialOp::kTreasure:
                SetButtonEnabled(ChildOf(progress, "treasure"), a != 0);
                break;
            case TutorialOp::kTreasureHint:
                // The action's a value is stored as it stands.
                play.treasureHintAllowed = static_cast<uint8_t>(a);
                break;
            case TutorialOp::kProgressLocked:
                // The dialog is locked until an ok: step 16's ok shows the ok button again, and
                // step 17's ok enables stats and treasure.
                SetShown(ChildOf(progress, "progress_wnd_ok_button"), false);
                SetButtonEnabled(ChildOf(progress, "stats"), false);
                SetButtonEnabled(ChildOf(progress, "treasure"), false);
                break;
            case TutorialOp::kClearMessage:
                ShowMessage(str());
                break;
            case TutorialOp::kMapText: {
                // The map dialog has its own tutorial container, into which the step's text goes.
                TWindow* stuff = ChildOf(FindDialog("map"), "map_wnd_tut_wnd_stuff");
                SetShown(stuff, true);
                if (auto* text = TWindow::CastTo<TText>(ChildOf(stuff, "TutorialText")))
                    text->SetText(GetLocalizedText(step->key));
                break;
            }
        }
    }
}

void GGameAreaWindow::TutorialOkAction() {
    // The windows and arrow are hidden before any test, so even an ok that is refused below hides
    // them.
    ShowTutorialArrow(false);
    ShowTutorialWindows(false);
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    GWorldPlay& play = world.GetPlay();
    const int event = data.currentTutorialEvent;
    // Example: with one scroll step made, step 7's ok returns here; the step is neither flagged
    // nor followed by another.
    if (event == 7 && mTutorialScrollSteps < 2) return;
    if (event != 0) {
        data.SetTutorialEventFlag(event, true);
        // The piranhas timer starts when the okayed step is the one piranhasAppearAfter names.
        if (event == data.piranhasAppearAfter)
            world.SetGlobalTimer(data.piranhasAppearTime, kPiranhasEvent);
    }
    // Arms the given step to come tutorialDelay later; clear marks no step as current.
    auto next = [&](int id) { world.SetTutorialEvent(data.tutorialDelay, id); };
    auto clear = [&] { data.currentTutorialEvent = 0; };
    TWindow* progress = FindDialog("progress");
    switch (event) {
        case 1:
        case 2:
            next(3);
            break;
        case 3:
        case 4:
            next(5);
            break;
        // Step 7's ok arms no further step.
        case 7:
            break;
        case 8:
            next(9);
            break;
        case 12:
            clear();
            next(13);
            break;
        case 13:
            clear();
            next(14);
            break;
        case 14:
            // Step 28, armed here, adds the limited-resources record when it is okayed.
            next(28);
            clear();
            world.StopCelebrations();
            RestorePlayScreenContainer();
            break;
        case 15:
            clear();
            next(16);
            break;
        case 16:
            SetShown(ChildOf(progress, "progress_wnd_ok_button"), true);
            play.treasureHintAllowed = 1;
            play.hideSecondArrow = 1;
            mProgressWindowClosable = true;
            FindProgressArrow();
            play.showSecondArrow = 1;
            clear();
            next(17);
            break;
        case 17:
            mSecondArrowActive = false;
            mProgressWindowClosable = true;
            clear();
            mTutorialContainer.Reset();
            SetButtonEnabled(ChildOf(progress, "treasure"), false);
            // The progress dialog takes the tutorial arrow over, as it stands.
            if (ChildOf(progress, "tut_wnd_stuff") != nullptr) {
                ShowTutorialArrow(false);
                TakeDialogContainer(progress, false);
                play.showTutorialArrow = 1;
            }
            // Arms the hyena step for the next tick.
            world.SetTutorialEvent(1, kTutorialHyena);
            mTutorialContainer.Reset();
            SetButtonEnabled(ChildOf(progress, "stats"), true);
            SetButtonEnabled(ChildOf(progress, "treasure"), true);
            SetShown(ChildOf(FindInParent("tut_wnd_stuff"), "arrow"), false);
            RestorePlayScreenContainer();
            break;
        case 19:
            clear();
            next(15);
            break;
        case 20:
            clear();
            // Runs one extra world tick right away.
            world.Update(play.currentTime + 1);
            break;
        case kBuildEndStep: {
            // "Good work!" would stay, the view locked and every panel button off, until a
            // creature grows into another animal, minutes of work later: its ok gives the view
            // back, and the map, which the map's lesson said opens at any time. The lessons held
            // the tribe (no work of their own, none to be carried): that work is what the next
            // lesson waits for, so the ok lets them go.
            clear();
            world.StopCelebrations();
            SetScrollerLocked(false);
            // Only the map button is turned on here; the other panel buttons stay off.
            const bool mapOnly[kPanelButtonCount] = {false, true, false, false, false};
            EnablePanelButtons(mapOnly);
            break;
        }
        case 22:
            clear();
            world.StopCelebrations();
            break;
        case 23:
            clear();
            world.StopCelebrations();
            world.InfectCreature(kSneezies, false);
            break;
        case 27:
            clear();
            world.StopCelebrations();
            next(12);
            break;
        case 28:
            AddLimitedResourcesRecord(world);
            clear();
            break;
        case 29:
            clear();
            // The flag is tested and set first, so a record already added by a skip is not
            // repeated here.
            if (!data.IsTutorialEventSet(kTutorialOver)) {
                data.SetTutorialEventFlag(kTutorialOver, true);
                AddLimitedResourcesRecord(world);
            }
            world.FlushProductEvent();
            break;
        // Any other step only clears the current step.
        default:
            clear();
            break;
    }
}

void GGameAreaWindow::TutorialSkipAction() {
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    const GWorldPlay& play = world.GetPlay();
    // Starts the piranhas timer unless its step was flagged, meaning its ok already started it.
    if (!data.IsTutorialEventSet(data.piranhasAppearAfter))
        world.SetGlobalTimer(data.piranhasAppearTime, kPiranhasEvent);

    world.StopCelebrations();
    mProgressWindowClosable = true;
    mCharacterWindowClosable = true;
    SetScrollerLocked(false);
    SetScrollHint(false);

    // Read before the loop below sets every tutorial flag, which would hide whether these steps
    // had been seen.
    const bool hyenaUnseen = !data.IsTutorialEventSet(kHyenaStep);
    const bool overUnseen = !data.IsTutorialEventSet(kTutorialOver);
    for (int id = 0; id < GlobalData::kTutorialEventCount; ++id)
        data.SetTutorialEventFlag(id, true);
    data.currentTutorialEvent = 0;
    if (hyenaUnseen) {
        // The tutorial hyena still comes, five ticks later.
        data.SetTutorialEventFlag(kTutorialHyena, false);
        world.SetTutorialEvent(5, kTutorialHyena);
    }

    ShowTutorialWindows(false);
    if (TWindow* container = mTutorialContainer.Get()) {
        auto* arrow = TWindow::CastTo<TImage>(container->FindChild("arrow"));
        mTutorialArrow.Reset(arrow);
        SetShown(arrow, false);
        RemoveTask(&GGameAreaWindow::ArrowWobble);
    }
    TWindow* progress = FindDialog("progress");
    SetShown(ChildOf(progress, "arrow_2nd"), false);
    RemoveTask(&GGameAreaWindow::SecondArrowWobble);
    // Uses the value read before the loop, so a record added earlier in play is not added twice.
    if (overUnseen) AddLimitedResourcesRecord(world);
    SetShown(FindTutorialSkip(), false);
    // Queued steps are dropped, so none runs after the skip.
    mPendingTutorialEvents.clear();

    auto playScreenContainer = [&] {
        RestorePlayScreenContainer();
        SetShown(ChildOf(FindInParent("tut_wnd_stuff"), "TutorialWindow"), false);
    };
    // Only when no dialog or map is open are all five panel buttons turned back on here.
    if (play.characterDialogOpen != 0) {
        playScreenContainer();
    } else if (play.progressDialogOpen != 0) {
        SetButtonEnabled(ChildOf(progress, "stats"), true);
        SetButtonEnabled(ChildOf(progress, "treasure"), true);
        SetShown(ChildOf(progress, "progress_wnd_ok_button"), true);
        TakeDialogContainer(progress, true);
        ShowTutorialWindows(false);
        ShowTutorialArrow(false);
        SetShown(FindTutorialSkip(), false);
        playScreenContainer();
    } else if (play.mapOpen != 0) {
        SetShown(ChildOf(FindDialog("map"), "map_wnd_tut_wnd_stuff"), false);
    } else {
        const bool all[kPanelButtonCount] = {true, true, true, true, true};
        EnablePanelButtons(all);
    }
}
