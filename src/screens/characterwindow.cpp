/*
 * Runs the creature dialog: it fills the row children with the selected creature's data, keeps the
 * play screen centred on that creature, and exposes six Lua globals to the dialog script. Init
 * finds the play screen among the ancestors' children. PostInit then collects the task buttons,
 * does a first full refresh and takes over the play screen's tutorial windows. After that a 30 ms
 * task refreshes the dialog and a timer keeps the OK button in step with the tutorial. CloseSelf
 * deletes the children and sets a flag, and Refresh checks that flag so later refreshes do
 * nothing.
 */
#include "screens/characterwindow.h"

#include "gamesound/soundscheme.h"
#include "screens/buttonex.h"
#include "screens/characterpicwindow.h"
#include "screens/characterplayscreen.h"
#include "screens/panellines.h"
#include "screens/scriptaccess.h"
#include "simulation/creature.h"
#include "simulation/objectdescription.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"
#include "simulation/world/worldpass.h"
#include "ui/button.h"
#include "ui/modalwindow.h"
#include "ui/text.h"

namespace {

// The tutorial step at which the tribe may not be stepped through while its window shows.
constexpr int kTutorialStepLocked = 14;
// Once set, the dialog's tutorial window has no "skip".
constexpr int kTutorialSkipGone = 13;
// The scroller's hint sound, still playing when the dialog opens.
constexpr int kScrollHintSound = 59;

// The creature's mode by "SetPrefferedTask" index, 0 to 6.
constexpr int16_t kModeByIndex[] = {0, 2, 3, 6, 4, 5, 1};

// The order of this table matches entries 1 to 6 of kModeByIndex, so button i and script index i +
// 1 name the same mode.
struct TaskButton {
    const char* name;
    int16_t mode;
};
// By "IsChecked" index - 1.
constexpr TaskButton kTaskButtons[GCharacterWindow::kTaskButtonCount] = {
    {"forage", 2}, {"water", 3}, {"defend", 6}, {"build", 4}, {"doctor", 5}, {"breed", 1}};

// Which task buttons a species shows, in the order of kTaskButtons; others keep theirs.
struct Species {
    const char* name;
    bool shown[GCharacterWindow::kTaskButtonCount];
};
// A species missing from this table leaves its buttons' visibility as it was before.
constexpr Species kSpecies[] = {
    {"Puff", {true, true, true, true, true, true}},
    {"Gorilla", {true, true, true, true, false, false}},
    {"Elephant", {true, true, false, true, true, false}},
    {"Giraffe", {true, false, true, true, true, false}},
    {"Lion", {true, true, true, false, true, false}},
    {"Zebra", {false, true, true, true, true, false}},
};

// Only the kVisible bit changes; every other flag is kept.
void SetVisibleFlag(TWindow* window, bool shown) {
    const uint32_t flags = window->GetFlags();
    window->SetFlags(shown ? flags | TWindow::kVisible : flags & ~TWindow::kVisible);
}

// The task line with its illness: one trailing blank of the task line gives way to ", " and the
// illness text.
str WithIllness(str taskLine, const str& disease) {
    // Example: the task line "Foraging " with an illness text "Sick" becomes "Foraging, Sick".
    // With no label, or an empty text, the line comes back unchanged.
    const char* key = IllnessLabel(disease);
    const str illness = key != nullptr ? GetLocalizedText(key) : str();
    if (illness.Length() == 0) return taskLine;
    const size_t length = taskLine.Length();
    // Only one trailing blank is removed; an empty line is never indexed.
    if (length > 0 && taskLine.c_str()[length - 1] == ' ')
        taskLine = taskLine.Substring(0, static_cast<unsigned int>(length - 1));
    return taskLine + ", " + illness;
}

}  // namespace

void* GCharacterWindow::Create() {
    return static_cast<TWindow*>(new GCharacterWindow());
}

GCharacterWindow::GCharacterWindow()
    : mBindings(std::make_unique<TLuaBindings>(GameWindowScript())) {
    mBindings->Bind("SelectPreviousCreature", this, &GCharacterWindow::SelectPreviousCreature);
    mBindings->Bind("SelectNextCreature", this, &GCharacterWindow::SelectNextCreature);
    mBindings->Bind("SetPrefferedTask", this, &GCharacterWindow::SetPrefferedTask);
    mBindings->Bind("OnCharWndClose", this, &GCharacterWindow::OnCharWndClose);
    mBindings->Bind("IsChecked", this, &GCharacterWindow::IsChecked);
    mBindings->Bind("CanCloseCharWnd", this, &GCharacterWindow::CanCloseCharWnd);
}

GCharacterWindow::~GCharacterWindow() {
    // The globals are cleared only while they still hold this window's binding, so a newer dialog
    // keeps its own.
    mBindings->UnbindAllIfOwn();
    RemoveTask(&GCharacterWindow::RefreshTask);
}

void GCharacterWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    if (TModalWindow* modal = GetModalParent()) modal->SetDefaultFocus(this);
    AddTask(&GCharacterWindow::RefreshTask, kRefreshPeriod);
    mAgeLabel = StringTableText("character_age_label");
    mLevelLabel = StringTableText("character_level_label");
    // The search climbs ancestor by ancestor and stops at the first one with a "game_area" child
    // that casts to the play screen.
    for (TWindow* up = GetParent(); up != nullptr && mPlayScreen.Get() == nullptr;
         up = up->GetParent())
        mPlayScreen.Reset(TWindow::CastTo<GGameAreaWindow>(up->FindChild("game_area")));
}

GGameAreaWindow* GCharacterWindow::GetPlayScreen() const {
    return static_cast<GGameAreaWindow*>(mPlayScreen.Get());
}

void GCharacterWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    mChildren.Find(this);
    // A button missing from the style stays null, and every later use skips it.
    for (int i = 0; i < kTaskButtonCount; ++i)
        mTaskButtons[i] = TWindow::CastTo<TButton>(FindChild(kTaskButtons[i].name));

    Refresh(true);
    // This timer drives OnTimer, which re-enables the OK button once the tutorial allows closing.
    SetTimer(kRefreshPeriod, true, true, false);

    GWorld& world = GWorld::Instance();
    GGameAreaWindow* screen = GetPlayScreen();
    if (screen != nullptr && screen->GetParent() != nullptr) {
        if (TWindow* stuff = screen->GetParent()->FindChild("tut_wnd_stuff"))
            characterplay::TakeTutorialContainer(*screen, stuff);
    }
    if (screen != nullptr) {
        characterplay::UseSmallTutorialWindow(*screen);
        mTutorialWindow.Reset(screen->FindTutorialWindow());
        mSkipButton.Reset(screen->FindTutorialSkip());
        // Once tutorial event 13 is set, the skip button is hidden.
        if (TWindow* skip = mSkipButton.Get();
            skip != nullptr && world.GetGlobalData().IsTutorialEventSet(kTutorialSkipGone))
            SetVisibleFlag(skip, false);
        mArrow.Reset(characterplay::FindTutorialArrow(*screen));
        // The OK button starts disabled when closing is forbidden, and OnTimer lifts that later.
        if (!characterplay::AllowsClosing(*screen)) {
            if (auto* ok = TWindow::CastTo<GButtonEx>(OkButton())) ok->SetEnabled(false);
        }
    }
    GSoundScheme::Get().StopEvent(nullptr, 0.0f, 0.0f, kScrollHintSound);
    // OnCharWndClose resets this flag to 0.
    world.GetPlay().characterDialogOpen = 1;
}

TWindow* GCharacterWindow::OkButton() {
    return FindChild("char_wnd_ok_button");
}

bool GCharacterWindow::OnTimer() {
    GGameAreaWindow* screen = GetPlayScreen();
    // With no play screen, the OK button is left as it is.
    if (screen == nullptr) return true;
    if (auto* ok = TWindow::CastTo<GButtonEx>(OkButton()))
        ok->SetEnabled(characterplay::AllowsClosing(*screen));
    return true;
}

void GCharacterWindow::Draw() {
    // The play screen is re-centred on every frame, so the camera follows the creature as it
    // moves.
    CentreOnSelected();
    TWindow::Draw();
}

void GCharacterWindow::CentreOnSelected() {
    if (GGameAreaWindow* screen = GetPlayScreen()) characterplay::CentreOnSelected(*screen);
}

GCreature* GCharacterWindow::SelectedCreature() {
    return LiveCreature(GWorld::Instance().GetSelectedObject());
}

bool GCharacterWindow::IsTutorialWindowShown() const {
    const TWindow* window = mTutorialWindow.Get();
    return window != nullptr && (window->GetFlags() & kVisible) != 0;
}

TButton* GCharacterWindow::GetTaskButton(int index) const {
    // Indices run from 1 to 6, the same numbering the script uses; any other index gives null.
    return index >= 1 && index <= kTaskButtonCount ? mTaskButtons[index - 1] : nullptr;
}

bool GCharacterWindow::RefreshTask() {
    Refresh(false);
    return true;
}

void GCharacterWindow::CloseSelf() {
    // The picture releases its visual before the children are deleted, so the visual leaves the
    // picture's scene.
    if (mChildren.picture != nullptr) mChildren.picture->SetVisual(nullptr);
    DeleteChildren();
    // The row children are reset, and the button pointers cleared, so nothing still points at the
    // deleted windows.
    mChildren = GCreatureRowChildren();
    for (TButton*& button : mTaskButtons)
        button = nullptr;
    mChildrenDeleted = true;
    // The dialog is closed by the script, and the deletion flag covers the refreshes that run
    // until then.
    if (TWindowScript* script = GameWindowScript()) script->DoLuaString("CloseWindow();");
}

void GCharacterWindow::Refresh(bool full) {
    // Once the children are gone, refreshing stops.
    if (mChildrenDeleted) return;
    GWorld& world = GWorld::Instance();
    world.GetPlay().creaturesChanged = false;
    const size_t count = world.GetCreatures().size();
    // An empty tribe closes the dialog.
    if (count == 0) {
        CloseSelf();
        return;
    }
    // Example: with 3 creatures, SelectNextCreature runs at most 4 times looking for a living
    // selected creature, so the loop ends even if none is found.
    for (size_t tries = 0; SelectedCreature() == nullptr && tries <= count; ++tries)
        world.SelectNextCreature();
    CentreOnSelected();

    GCreatureRowValues values;
    values.ageLine = mAgeLabel;
    GCreature* creature = SelectedCreature();
    const GObjectDescription d = world.DescribeSelected();
    // Without a creature, the values keep their defaults and only the age label is set.
    if (creature != nullptr && d.kind == GObject::kCreature) {
        values = CreatureRowValues(*creature, d, mAgeLabel, mLevelLabel);
        values.taskLine = FormatParams(GetLocalizedText(d.taskLabel), true,
                                       GetLocalizedText(d.taskTarget), str());
        values.taskLine = WithIllness(values.taskLine, d.diseaseName);
    }
    mChildren.Show(values, full, mShownName);

    // The task buttons are only updated when there is a creature.
    if (creature == nullptr) return;
    ShowTaskButtons(*creature);
    // The preferred task, which a loaded creature keeps (its look is not saved).
    const int mode = creature->GetOverrideTask();
    for (int i = 0; i < kTaskButtonCount; ++i) {
        TButton* button = mTaskButtons[i];
        // A pressed button is skipped so that the toggle does not fight the player's click in
        // progress.
        if (button == nullptr || button->GetState() == TButton::kPressed) continue;
        const bool on = mode == kTaskButtons[i].mode;
        // A button is toggled only when its state differs from the creature's mode.
        if (button->IsChecked() != on) button->SetToggleState(on);
    }
}

void GCharacterWindow::ShowTaskButtons(const GCreature& creature) {
    const str name = worldpass::NameOf(&creature);
    for (const Species& species : kSpecies) {
        if (!(name == str(species.name))) continue;
        for (int i = 0; i < kTaskButtonCount; ++i) {
            if (mTaskButtons[i] != nullptr) SetVisibleFlag(mTaskButtons[i], species.shown[i]);
        }
        return;
    }
}

void GCharacterWindow::SelectPreviousCreature() {
    GWorld& world = GWorld::Instance();
    // While the tutorial window shows at step 14, stepping through the tribe is refused.
    if (IsTutorialWindowShown() &&
        world.GetGlobalData().currentTutorialEvent == kTutorialStepLocked)
        return;
    world.SelectPreviousCreature();
    CentreOnSelected();
    Refresh(true);
}

void GCharacterWindow::SelectNextCreature() {
    GWorld& world = GWorld::Instance();
    if (IsTutorialWindowShown() &&
        world.GetGlobalData().currentTutorialEvent == kTutorialStepLocked)
        return;
    world.SelectNextCreature();
    CentreOnSelected();
    Refresh(true);
}

void GCharacterWindow::SetPrefferedTask(int index) {
    // Index 0 is accepted and sets mode 0, which has no button, so every button goes unchecked at
    // the next refresh.
    if (index < 0 || index > kTaskButtonCount) return;
    GCreature* creature = SelectedCreature();
    if (creature == nullptr) return;
    // The mode numbers are the task kinds: the choice is the creature's preferred task, which its
    // choice of work follows and its saved form keeps, and the look its view shows.
    creature->SetOverrideTask(kModeByIndex[index]);
    creature->SetMode(kModeByIndex[index]);
    Refresh(false);
}

void GCharacterWindow::OnCharWndClose() {
    if (GGameAreaWindow* screen = GetPlayScreen()) {
        // Closing releases the play screen's hook and tutorial container, then clears the world's
        // open flag.
        screen->SetCharacterHook(false);
        characterplay::ForgetTutorialContainer(*screen);
    }
    GWorld::Instance().GetPlay().characterDialogOpen = 0;
}

bool GCharacterWindow::IsChecked(int index) {
    if (index < 1 || index > kTaskButtonCount) return false;
    const TButton* button = mTaskButtons[index - 1];
    // A missing button reads as checked.
    return button == nullptr || button->IsChecked();
}

bool GCharacterWindow::CanCloseCharWnd() {
    const auto* ok = TWindow::CastTo<GButtonEx>(OkButton());
    // Closing is allowed only while the play screen exists and the OK button is enabled.
    return GetPlayScreen() != nullptr && ok != nullptr && ok->IsEnabled();
}

bool GCharacterWindow::OnMouseDown(const TPoint& point) {
    // A click on the name is handled first. A click outside the picture is passed on, and a click
    // on the picture is swallowed while the tutorial shows. Otherwise it closes the dialog.
    if (mChildren.FocusNameAt(*this, point)) return true;
    if (!GCreatureRowChildren::Contains(*this, mChildren.picture, point)) return false;
    if (IsTutorialWindowShown()) return true;
    CentreOnSelected();
    OnCharWndClose();
    CloseSelf();
    return true;
}

bool GCharacterWindow::OnMessage(TMessage* message) {
    // Name-edit messages are applied to the currently selected creature.
    return mChildren.OnNameMessage(message, SelectedCreature());
}

bool GCharacterWindow::OnKeyDown(uint8_t key, int /*modifiers*/) {
    // The key is also passed on after the name field has seen it.
    mChildren.OnEnter(key, mShownName, SelectedCreature());
    return false;
}
