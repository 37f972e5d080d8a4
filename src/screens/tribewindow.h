// GTribeWindow ("GTribeWindow"): the body of the tribe dialog. It lists the world's creatures a
// page of nine at a time in its rows ("character_info_0", "character_info_1", ... while each is a
// GCharacterInfoElement), sorted by age, by ability or by type as the player chose with the three
// toggles "age_sort", "ability_sort" and "type_sort" (the choice is kept in the current player's
// preference "tribe_wnd_sorting_order": 1 age, 2 ability, 3 type). The page buttons and "slider"
// page through the list; a click on a row selects its creature and moves the play screen's view to
// it, a double click opens the character dialog. A task refreshes the rows every second, and the
// play screen rebuilds the list (Refresh(true)) when the world reports a change of the tribe.
//
// The sorted list holds plain pointers to the world's creatures, which the world deletes when they
// die. Before every use (a click, a refresh, a sort) the list is checked against the world's
// creature list: a creature no longer in it is never touched, and the list is built anew.
//
// Lua: the constructor binds "SetSortingOrder", "SlideCreatures" and "IsCheckedTribeWndCheckbox"
// to this window (a newer tribe window takes them over); the destructor unbinds those that still
// hold its binding. The play screen is held weakly. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/doubleclick.h"
#include "screens/memberfunctasks.h"
#include "script/luabinding.h"
#include "ui/window.h"
#include "ui/windowref.h"

class GCharacterInfoElement;
class GCreature;
class GGameAreaWindow;
class TButton;
class TSlider;
struct GObjectDescription;

class GTribeWindow : public TWindow, public GMemberFuncAsAnimTaskManager<GTribeWindow> {
public:
    // The paging step, whatever number of rows the layout holds.
    static constexpr int kPageSize = 9;
    static constexpr uint32_t kRefreshPeriod = 1000;
    // The sort orders, as stored and as passed from Lua.
    enum Order : int { kByAge = 1, kByAbility = 2, kByType = 3 };

    // Whether a sorts before b.
    using Comparator = bool (*)(const GCreature* a, const GCreature* b);

    GTribeWindow();
    ~GTribeWindow() override;

    static void* Create();
    static TClassId TypeId() { return &Create; }

    // TWindow.
    const char* GetClassName() const override { return "GTribeWindow"; }
    bool IsKindOf(TClassId id) const override { return id == TypeId() || TWindow::IsKindOf(id); }
    // The default focus of its modal, the refresh task, the play screen found.
    void Init(TWindowStyle& style) override;
    // The rows, toggles and slider found; the list sorted and shown.
    void PostInit(TWindowStyle& style) override;
    // A value of this window's slider: the page it points at shown.
    bool OnMessage(TMessage* message) override;
    bool OnMouseDown(const TPoint& point) override;
    // Escape runs "CloseWindow();" and is taken; other keys are not.
    bool OnKeyDown(uint8_t key, int modifiers) override;

    // With reloadOrder, the stored order read (a value outside 1 to 3 is 1 and written back),
    // its toggle switched on and the others off, and the list sorted by it; a tribe the world
    // reports changed is sorted again; then every row given its creature (none past the list).
    void Refresh(bool reloadOrder);
    // The world's creature list copied and sorted by the comparator (the standard library's
    // unstable sort: creatures with equal keys come out in no defined order).
    void Sort(Comparator comparator);
    // The order stored for the current player and saved at once.
    static void SaveSortingOrder(int order);

    // The Lua globals.
    // 2 ability, 3 type, anything else age: stored and sorted; the rows follow at the next refresh.
    void SetSortingOrder(int order);
    // 0 the previous page, 1 the next; the slider set silently to the page shown.
    void SlideCreatures(int direction);
    // The toggle state of "age_sort" (1), "ability_sort" (2) or "type_sort" (3), looked up again;
    // true when that toggle is missing, false for another number.
    bool IsCheckedTribeWndCheckbox(int which);

    // The row's creature under the point selected, and the character dialog opened over it.
    void OpenCharacterWindow(const TPoint& point);

    // The comparators. Ages compare truncated to whole years; abilities as level * 200 plus the
    // level progress in percent; types by their data record's name.
    static bool CompareAge(const GCreature* a, const GCreature* b);
    static bool CompareAbility(const GCreature* a, const GCreature* b);
    static bool CompareType(const GCreature* a, const GCreature* b);
    // The ability order of two descriptions: one that is not a creature's sorts after every
    // creature's, and such descriptions are equal among themselves.
    static bool AbilityBefore(const GObjectDescription& a, const GObjectDescription& b);

    // What tests read.
    int GetFirstIndex() const { return mFirstIndex; }
    const std::vector<GCreature*>& GetSorted() const { return mSorted; }
    Comparator GetComparator() const { return mComparator; }
    const std::vector<GCharacterInfoElement*>& GetRows() const { return mRows; }
    TSlider* GetSlider() const { return mSlider; }
    // The play screen, or null (none found, or gone since).
    GGameAreaWindow* GetGameArea() const;

private:
    bool RefreshTask();
    // The three toggles looked up by name (TButton only).
    void FindSortButtons();
    // Creatures of the list that left the world: the list built anew from the world's.
    void DropGone();
    // The number of the row under the point whose index is in the list, when any is; -1 else.
    // anyRow: the first row under the point, whether or not it has a creature.
    int RowAt(const TPoint& point, bool anyRow) const;
    int Count() const { return static_cast<int>(mSorted.size()); }
    int PageCount() const { return (Count() + kPageSize - 1) / kPageSize; }

    TWindowRef mGameArea;
    std::vector<GCharacterInfoElement*> mRows;
    TButton* mAgeButton = nullptr;
    TButton* mAbilityButton = nullptr;
    TButton* mTypeButton = nullptr;
    TSlider* mSlider = nullptr;
    int mFirstIndex = 0;
    Comparator mComparator = nullptr;
    std::vector<GCreature*> mSorted;
    GDoubleClick mDoubleClick;
    TLuaBindings mBindings;
};
