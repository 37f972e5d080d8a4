// GCharacterWindow ("GCharacterWindow"): the dialog that shows the world's selected creature over
// the play screen: its editable name, age and level, picture, level and health bars, what it is
// doing with its illness, and six toggle buttons for the work it prefers. Its children have the
// creature row's names (characterinfoelement.h), which fills them. It keeps the play screen's
// camera on the selected creature, lets the dialog script step through the tribe, and takes the
// play screen's tutorial into its own "tut_wnd_stuff", which may forbid closing it.
//
// The six Lua globals are bound to this window in the constructor and cleared by the destructor
// only while they still hold this window's binding. After the dialog deletes its children (an
// empty tribe, a click on the picture) it forgets them, so the refreshes that run until the
// script's "CloseWindow();" has closed it change nothing. The tutorial's windows are held weakly.
// Main thread only.
#pragma once

#include <memory>

#include "screens/characterinfoelement.h"
#include "screens/memberfunctasks.h"
#include "ui/window.h"
#include "ui/windowref.h"

class GGameAreaWindow;
class TButton;
class TLuaBindings;

class GCharacterWindow : public TWindow, public GMemberFuncAsAnimTaskManager<GCharacterWindow> {
public:
    static constexpr uint32_t kRefreshPeriod = 30;
    static constexpr int kTaskButtonCount = 6;

    GCharacterWindow();
    ~GCharacterWindow() override;

    static TClassId TypeId() { return &Create; }
    static void* Create();

    const char* GetClassName() const override { return "GCharacterWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    void Init(TWindowStyle& style) override;
    void PostInit(TWindowStyle& style) override;
    // The play screen first centres on the selected creature.
    void Draw() override;
    bool OnMessage(TMessage* message) override;
    // The OK button follows whether the play screen allows closing. True.
    bool OnTimer() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnKeyDown(uint8_t key, int modifiers) override;

    // The selected creature's texts, bars and buttons; the dialog closes itself when the tribe is
    // empty.
    void Refresh(bool full);
    bool RefreshTask();

    // The Lua globals.
    void SelectPreviousCreature();
    void SelectNextCreature();
    void SetPrefferedTask(int index);
    void OnCharWndClose();
    bool IsChecked(int index);
    bool CanCloseCharWnd();

    // The play screen found at Init; none when there was none, or once it is gone.
    GGameAreaWindow* GetPlayScreen() const;
    const GCreatureRowChildren& GetChildren() const { return mChildren; }
    TWindow* GetTutorialWindow() const { return mTutorialWindow.Get(); }
    TWindow* GetArrow() const { return mArrow.Get(); }
    // The button of a task index, 1 to 6 (forage, water, defend, build, doctor, breed).
    TButton* GetTaskButton(int index) const;

private:
    // The selected object when it is one of the world's creatures.
    static GCreature* SelectedCreature();
    void CentreOnSelected();
    bool IsTutorialWindowShown() const;
    // The children deleted and forgotten; "CloseWindow();" run.
    void CloseSelf();
    void ShowTaskButtons(const GCreature& creature);
    TWindow* OkButton();

    std::unique_ptr<TLuaBindings> mBindings;
    // Held weakly: a play screen destroyed under the dialog reads as none.
    TWindowRef mPlayScreen;
    str mAgeLabel;
    str mLevelLabel;
    str mShownName;
    GCreatureRowChildren mChildren;
    // By task index - 1: forage, water, defend, build, doctor, breed.
    TButton* mTaskButtons[kTaskButtonCount] = {};
    TWindowRef mTutorialWindow;
    TWindowRef mSkipButton;
    TWindowRef mArrow;
    // The children were deleted: the dialog is closing and shows nothing more.
    bool mChildrenDeleted = false;
};
