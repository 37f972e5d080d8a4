// The tutorial's windows and arrows: the tutorial windows of the current container found,
// shown, filled and moved, the arrow that points and wobbles, and the Lua calls around the
// character dialog. The containers live in the play screen's parent and in the character and
// progress dialogs; every window kept across calls is a TWindowRef.
#include "screens/buttonex.h"
#include "screens/gamearea.h"
#include "screens/windowshow.h"
#include "simulation/world/world.h"
#include "ui/image.h"
#include "ui/text.h"

namespace {

constexpr int kWobblePhases = 9;
// The character lesson's last step ("choose the work it likes best"), the one step of the lesson
// at which the dialog's own OK is enabled.
constexpr int kChooseWorkStep = 14;

}  // namespace

void GGameAreaWindow::StepWobble(Wobble& wobble, TWindow* arrow) {
    if (arrow != nullptr) {
        const TRect rect = arrow->GetRect();
        const int x = rect.left;
        const int y = rect.top;
        if (wobble.phase == 0) {
            wobble.x = x;
            wobble.y = y;
        } else if (wobble.phase <= 2 || wobble.phase >= 7) {
            arrow->MoveTo(x - 2, y);
        } else {
            arrow->MoveTo(x + 2, y);
        }
    }
    wobble.phase = (wobble.phase + 1) % kWobblePhases;
}

TWindow* GGameAreaWindow::GetRememberedTutorialWindow(int index) const {
    return index >= 0 && index < kRememberedCount ? mRemembered[index].Get() : nullptr;
}

TWindow* GGameAreaWindow::FindDialog(const char* name) const {
    TWindow* parent = GetParent();
    return ChildOf(parent != nullptr ? parent->GetParent() : nullptr, name);
}

void GGameAreaWindow::ShowTutorialWindows(bool show) {
    const GWorldPlay& play = GWorld::Instance().GetPlay();
    for (TWindowRef& remembered : mRemembered)
        remembered.Reset();
    mRemembered[0].Reset(ChildOf(ChildOf(GetParent(), "tut_wnd_stuff"), "TutorialWindow"));
    if (play.progressDialogOpen != 0)
        mRemembered[1].Reset(
            ChildOf(ChildOf(FindDialog("progress"), "tut_wnd_stuff"), "TutorialWindow"));
    if (play.characterDialogOpen != 0) {
        TWindow* stuff = ChildOf(FindDialog("character"), "tut_wnd_stuff");
        mRemembered[2].Reset(ChildOf(stuff, "TutorialWindow"));
        mRemembered[3].Reset(ChildOf(stuff, "TutorialWindowSmall"));
    }
    TWindow* current = FindTutorialWindow();
    if (current == nullptr) mTutorialWindow.Reset();
    for (const TWindowRef& remembered : mRemembered)
        if (TWindow* window = remembered.Get()) SetShown(window, show && window == current);
    SetShown(FindInParent("skip"), show);
}

bool GGameAreaWindow::IsUnderTutorialWindow(const TVec2& point) {
    // A place's picture rises about this far above the point it stands on, and spreads about
    // this far to either side.
    constexpr int kPictureRise = 60;
    constexpr int kPictureSpread = 40;
    const TWindow* window = FindTutorialWindow();
    if (window == nullptr) return false;
    const GVRect& view = mScene.GetViewPort().GetRect();
    const TRect& covered = window->GetRect();
    const float x = point.x - view.left;
    const float y = point.y - view.top;
    return x >= static_cast<float>(covered.left - kPictureSpread) &&
           x < static_cast<float>(covered.right + kPictureSpread) &&
           y >= static_cast<float>(covered.top) &&
           y < static_cast<float>(covered.bottom + kPictureRise);
}

void GGameAreaWindow::MoveTutorialWindow(int x, int y) {
    if (TWindow* window = FindTutorialWindow()) window->MoveTo(x, y);
}

void GGameAreaWindow::SetTutorialText(const str& text) {
    if (auto* field = TWindow::CastTo<TText>(ChildOf(FindTutorialWindow(), "TutorialText")))
        field->SetText(text);
}

void GGameAreaWindow::ShowTutorialOkButton(bool show) {
    TWindow* window = FindTutorialWindow();
    if (window == nullptr) return;
    SetShown(window->FindChild("ok"), show);
    SetShown(window->FindChild("skip"), true);
}

TImage* GGameAreaWindow::FindTutorialArrow() {
    TWindow* container = mTutorialContainer.Get();
    if (container == nullptr) return nullptr;
    auto* arrow = TWindow::CastTo<TImage>(container->FindChild("arrow"));
    mTutorialArrow.Reset(arrow);
    return arrow;
}

void GGameAreaWindow::MoveTutorialArrow(int x, int y) {
    if (TImage* arrow = FindTutorialArrow()) arrow->MoveTo(x, y);
}

void GGameAreaWindow::ShowTutorialArrow(bool show) {
    TImage* arrow = FindTutorialArrow();
    if (arrow == nullptr) return;
    SetShown(arrow, show);
    if (show)
        AddTask(&GGameAreaWindow::ArrowWobble, kArrowWobblePeriod);
    else
        RemoveTask(&GGameAreaWindow::ArrowWobble);
}

void GGameAreaWindow::WobbleSecondArrow(bool on) {
    if (on && mSecondArrowActive && IsShown(mSecondArrow.Get()))
        AddTask(&GGameAreaWindow::SecondArrowWobble, kArrowWobblePeriod);
    else
        RemoveTask(&GGameAreaWindow::SecondArrowWobble);
}

void GGameAreaWindow::SetSmallTutorialWindow(bool on) {
    if (on && !mSmallTutorialWindow) ShowTutorialWindows(false);
    mSmallTutorialWindow = on;
}

TImage* GGameAreaWindow::FindHyenaImage() {
    if (mHyenaImage == nullptr) mHyenaImage = TWindow::CastTo<TImage>(FindChild("hyena"));
    return mHyenaImage;
}

bool GGameAreaWindow::ArrowWobble() {
    StepWobble(mArrowWobble, mTutorialArrow.Get());
    return true;
}

bool GGameAreaWindow::SecondArrowWobble() {
    TWindow* arrow = mSecondArrow.Get();
    if (!mSecondArrowActive || !IsShown(arrow)) {
        RemoveTask(&GGameAreaWindow::SecondArrowWobble);
        return true;
    }
    StepWobble(mSecondWobble, arrow);
    return true;
}

void GGameAreaWindow::PreCharWndOpen() {
    RemoveTask(&GGameAreaWindow::ArrowWobble);
    mTutorialContainer.Reset();
}

void GGameAreaWindow::PostCharWndClose() {
    // The step's window went with the dialog: closing it answers the step as its ok does, or the
    // tutorial would wait on a step nobody sees, the tribe held and no creature to pick up.
    if (GWorld::Instance().GetGlobalData().currentTutorialEvent == kChooseWorkStep)
        TutorialOkAction();
    TWindow* stuff = PlayScreenTutorialStuff();
    if (stuff == nullptr) return;
    RemoveTask(&GGameAreaWindow::ArrowWobble);
    mTutorialContainer.Reset(stuff);
}

bool GGameAreaWindow::IsTutOver() {
    TWindow* progress = FindDialog("progress");
    TWindow* character = FindDialog("character");
    if (FindInParent("tut_wnd_stuff") != nullptr) SetShown(FindDialog("arrow"), false);
    GWorld& world = GWorld::Instance();
    const GWorldPlay& play = world.GetPlay();
    const GlobalData& data = world.GetGlobalData();
    // The dialog's own tutorial windows take over; their "skip" goes once the tutorial is over.
    auto answer = [&](TWindow* dialog, bool* over) {
        TWindow* stuff = ChildOf(dialog, "tut_wnd_stuff");
        if (stuff == nullptr) return false;
        RemoveTask(&GGameAreaWindow::ArrowWobble);
        mTutorialContainer.Reset(stuff);
        TWindow* skip = stuff->FindChild("skip");
        *over = false;
        if (skip != nullptr) {
            *over = data.IsTutorialEventSet(28) && data.currentTutorialEvent == 0;
            SetShown(skip, !*over);
        }
        return true;
    };
    bool over = false;
    if (play.characterDialogOpen != 0 && answer(character, &over)) return over;
    if (play.progressDialogOpen != 0 && answer(progress, &over)) {
        if (auto* treasure = TWindow::CastTo<GButtonEx>(ChildOf(progress, "treasure")))
            treasure->SetEnabled(over);
        return over;
    }
    return false;
}
