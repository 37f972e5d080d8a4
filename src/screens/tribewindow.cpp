/*
 * Lists the tribe's creatures a page at a time in the rows character_info_0, character_info_1, ...
 * and keeps the list current while the dialog is open. mSorted holds the world's creature pointers
 * in the chosen order (age, ability or type, kept in the world's prefs), and mFirstIndex is the
 * first one shown; the slider, SlideCreatures and the Lua globals move or re-sort the list. A
 * periodic task re-sorts when the world flags a change and rebuilds the list when a listed
 * creature has left, before rows are given pointers. A click selects a creature and scrolls the
 * play screen to it; a double click opens the character dialog through the window script.
 */
#include "screens/tribewindow.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unordered_set>

#include "gamesound/soundscheme.h"
#include "platform/platform.h"
#include "screens/characterinfoelement.h"
#include "screens/gamearea.h"
#include "screens/scriptaccess.h"
#include "simulation/creature.h"
#include "simulation/objectdescription.h"
#include "simulation/world/world.h"
#include "simulation/world/worldpass.h"
#include "ui/button.h"
#include "ui/message.h"
#include "ui/modalwindow.h"
#include "ui/slider.h"

namespace {

// Refresh reads this prefs key and SaveSortingOrder writes it, so a reopened dialog starts in the
// last chosen order.
constexpr char kOrderKey[] = "tribe_wnd_sorting_order";
constexpr char kOpenCharacterDialog[] =
    "SetFocus('character_info_area');SwapToModal('scripts/ub_character.lua');";
// The sound-scheme event of the landslide, silenced while the dialog is open.
constexpr int kTribeSlideSound = 59;
// Each level is worth this much ability: level 2 with progress 50 gives 450, so a higher level
// sorts after a lower one while progress stays below 200.
constexpr int kAbilityPerLevel = 200;

// Any value other than kByAbility and kByType maps to the age order, so an unknown order still
// sorts.
GTribeWindow::Comparator ComparatorOf(int order) {
    switch (order) {
        case GTribeWindow::kByAbility:
            return &GTribeWindow::CompareAbility;
        case GTribeWindow::kByType:
            return &GTribeWindow::CompareType;
        default:
            return &GTribeWindow::CompareAge;
    }
}

// 2 and 3 are themselves; every other value is the age order.
int KnownOrder(int order) {
    return order == GTribeWindow::kByAbility || order == GTribeWindow::kByType
               ? order
               : GTribeWindow::kByAge;
}

bool IsDown(const TButton* button) {
    return button->GetState() == TButton::kPressed;
}

}  // namespace

void* GTribeWindow::Create() {
    return static_cast<TWindow*>(new GTribeWindow);
}

GTribeWindow::GTribeWindow() : mBindings(GameWindowScript()) {
    mBindings.Bind("SetSortingOrder", this, &GTribeWindow::SetSortingOrder);
    mBindings.Bind("SlideCreatures", this, &GTribeWindow::SlideCreatures);
    mBindings.Bind("IsCheckedTribeWndCheckbox", this, &GTribeWindow::IsCheckedTribeWndCheckbox);
}

// The task is removed so RefreshTask is no longer scheduled for this window.
GTribeWindow::~GTribeWindow() {
    mBindings.UnbindAllIfOwn();
    RemoveTask(&GTribeWindow::RefreshTask);
}

GGameAreaWindow* GTribeWindow::GetGameArea() const {
    return TWindow::CastTo<GGameAreaWindow>(mGameArea.Get());
}

void GTribeWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    if (TModalWindow* modal = GetModalParent()) modal->SetDefaultFocus(this);
    AddTask(&GTribeWindow::RefreshTask, kRefreshPeriod);
    // The dialog stands in a frame inside its modal: the screen holding the play screen is the
    // third window up.
    TWindow* up = GetParent();
    // Two steps up from the parent reach the third window up. If an ancestor is missing, no play
    // screen is kept and a click's selection skips the scroll.
    for (int level = 1; level < 3 && up != nullptr; ++level)
        up = up->GetParent();
    if (up != nullptr)
        mGameArea.Reset(TWindow::CastTo<GGameAreaWindow>(up->FindChild("game_area")));
}

void GTribeWindow::FindSortButtons() {
    mAgeButton = TWindow::CastTo<TButton>(FindChild("age_sort"));
    mAbilityButton = TWindow::CastTo<TButton>(FindChild("ability_sort"));
    mTypeButton = TWindow::CastTo<TButton>(FindChild("type_sort"));
}

void GTribeWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    mRows.clear();
    char name[32];
    // Rows are numbered from 0 and collected until the first name that is missing or is not a
    // GCharacterInfoElement.
    for (int n = 0;; ++n) {
        std::snprintf(name, sizeof(name), "%s%d", "character_info_", n);
        auto* row = TWindow::CastTo<GCharacterInfoElement>(FindChild(name));
        if (row == nullptr) break;
        mRows.push_back(row);
    }
    FindSortButtons();
    mSlider = TWindow::CastTo<TSlider>(FindChild("slider"));
    if (mSlider != nullptr) {
        // The slider position is the first index over the last possible first index. With no more
        // creatures than a page it rests at 0, which also keeps the divisor from being zero.
        const float value = Count() > kPageSize ? static_cast<float>(mFirstIndex) /
                                                      static_cast<float>(Count() - kPageSize)
                                                : 0.0f;
        mSlider->SetValue(value, true);
    }
    Refresh(true);
    GSoundScheme::Get().StopEvent(nullptr, 0.0f, 0.0f, kTribeSlideSound);
}

bool GTribeWindow::RefreshTask() {
    Refresh(false);
    return true;
}

void GTribeWindow::DropGone() {
    // An empty list has nothing to check; the set makes each membership test constant time on
    // average.
    if (mSorted.empty()) return;
    std::unordered_set<const GCreature*> live;
    for (const auto& creature : GWorld::Instance().GetCreatures())
        live.insert(creature.get());
    const bool gone = std::any_of(mSorted.begin(), mSorted.end(),
                                  [&](const GCreature* c) { return live.count(c) == 0; });
    if (!gone) return;
    // Only the pointers are compared: a creature that left is never described.
    if (mComparator != nullptr)
        Sort(mComparator);
    else
        mSorted.clear();
}

void GTribeWindow::Refresh(bool reloadOrder) {
    GWorld& world = GWorld::Instance();
    if (reloadOrder) {
        int order = world.GetPrefs().GetInt(kOrderKey, kByAge);
        TButton* const buttons[] = {mAgeButton, mAbilityButton, mTypeButton};
        // A toggle the player holds down keeps its state; missing toggles are skipped.
        for (TButton* button : buttons) {
            // Unchecking them all first leaves only the chosen order's toggle checked below.
            if (button != nullptr && !IsDown(button) && button->IsChecked())
                button->SetToggleState(false);
        }
        // Orders run from kByAge to kByType and index the buttons as order - 1; a stored 7 becomes
        // the age order and is saved back as such.
        if (order < kByAge || order > kByType) order = kByAge;
        TButton* chosen = buttons[order - 1];
        if (chosen != nullptr && !IsDown(chosen) && !chosen->IsChecked())
            chosen->SetToggleState(true);
        SaveSortingOrder(order);
        Sort(ComparatorOf(order));
    }
    GWorldPlay& play = world.GetPlay();
    // The world's flag is cleared once read, so the next tick re-sorts only if the world sets it
    // again.
    if (play.creaturesChanged) {
        play.creaturesChanged = false;
        if (mComparator != nullptr) Sort(mComparator);
    }
    DropGone();
    for (size_t i = 0; i < mRows.size(); ++i) {
        const size_t index = static_cast<size_t>(mFirstIndex) + i;
        mRows[i]->SetCreature(index < mSorted.size() ? mSorted[index] : nullptr, reloadOrder);
    }
}

void GTribeWindow::Sort(Comparator comparator) {
    mComparator = comparator;
    mSorted.clear();
    for (const auto& creature : GWorld::Instance().GetCreatures())
        mSorted.push_back(creature.get());
    // Without a comparator the world's own order is kept. std::sort is not stable, so creatures
    // that compare equal have no fixed order.
    if (comparator != nullptr) std::sort(mSorted.begin(), mSorted.end(), comparator);
}

void GTribeWindow::SaveSortingOrder(int order) {
    GWorld::Instance().GetPrefs().SetInt(kOrderKey, order, true);
}

// Only the list is re-sorted: the toggles stay as they are, and the rows pick up the new order at
// the next refresh tick.
void GTribeWindow::SetSortingOrder(int order) {
    order = KnownOrder(order);
    SaveSortingOrder(order);
    Sort(ComparatorOf(order));
}

void GTribeWindow::SlideCreatures(int direction) {
    DropGone();
    // Direction 0 moves a page back and 1 a page forward; any other direction, or a move past
    // either end, only resynchronises the slider.
    if (direction == 0 && mFirstIndex >= kPageSize) {
        mFirstIndex -= kPageSize;
        Refresh(true);
    } else if (direction == 1 && mFirstIndex + kPageSize < Count()) {
        mFirstIndex += kPageSize;
        Refresh(true);
    }
    if (mSlider == nullptr) return;
    const int pages = PageCount();
    // This is the page holding mFirstIndex, rounded up; with 3 pages, the second page sets the
    // slider to 0.5.
    const int page = (mFirstIndex + kPageSize - 1) / kPageSize;
    mSlider->SetValue(pages > 1 ? static_cast<float>(page) / static_cast<float>(pages - 1) : 0.0f,
                      true);
}

bool GTribeWindow::IsCheckedTribeWndCheckbox(int which) {
    // The buttons are looked up again so the answer holds even before PostInit. A missing button
    // counts as checked, and an unknown number as unchecked.
    FindSortButtons();
    const TButton* button = nullptr;
    switch (which) {
        case kByAge:
            button = mAgeButton;
            break;
        case kByAbility:
            button = mAbilityButton;
            break;
        case kByType:
            button = mTypeButton;
            break;
        default:
            return false;
    }
    return button == nullptr || button->IsChecked();
}

bool GTribeWindow::OnMessage(TMessage* message) {
    // Only a change from this dialog's slider, matched by name, is handled; any other message is
    // passed on.
    if (message == nullptr || message->GetType() != TMessage::kSliderValChanged ||
        mSlider == nullptr || !(message->GetName() == mSlider->GetName()))
        return false;
    DropGone();
    const int pages = PageCount();
    int first = 0;
    if (pages > 1) {
        const float value = std::clamp(mSlider->GetValue(), 0.0f, 1.0f);
        // The clamped value picks a whole page: with 3 pages, 0.6 gives 1.2, truncated to page 1,
        // so the first index becomes kPageSize.
        first = static_cast<int>(static_cast<float>(pages - 1) * value) * kPageSize;
    }
    // A value that lands on the page already shown is taken without a refresh.
    if (first == mFirstIndex) return true;
    mFirstIndex = first;
    Refresh(true);
    return true;
}

// anyRow lets a click hit an empty row; otherwise only rows showing a creature count, which keeps
// the index inside mSorted.
int GTribeWindow::RowAt(const TPoint& point, bool anyRow) const {
    for (size_t i = 0; i < mRows.size(); ++i) {
        if (!GCreatureRowChildren::Contains(*this, mRows[i], point)) continue;
        if (anyRow || static_cast<size_t>(mFirstIndex) + i < mSorted.size())
            return static_cast<int>(i);
    }
    return -1;
}

bool GTribeWindow::OnMouseDown(const TPoint& point) {
    DropGone();
    // The second click of a double click opens the character dialog instead of selecting again.
    if (mDoubleClick.IsSecond(TPlatform::GetTimer(), point)) {
        OpenCharacterWindow(point);
        return true;
    }
    const int row = RowAt(point, true);
    if (row < 0) return false;
    const size_t index = static_cast<size_t>(mFirstIndex) + static_cast<size_t>(row);
    // A click on an empty row is taken but selects nothing.
    if (index >= mSorted.size()) return true;
    GWorld::Instance().SelectObject(mSorted[index]);
    if (GGameAreaWindow* screen = GetGameArea()) screen->ScrollToSelected(false);
    return true;
}

void GTribeWindow::OpenCharacterWindow(const TPoint& point) {
    // DropGone runs before RowAt so the index checked against mSorted is still valid at the
    // selection below.
    DropGone();
    const int row = RowAt(point, false);
    if (row < 0) return;
    GWorld::Instance().SelectObject(mSorted[static_cast<size_t>(mFirstIndex + row)]);
    if (TWindowScript* script = GameWindowScript()) script->DoLuaString(kOpenCharacterDialog);
}

bool GTribeWindow::OnKeyDown(uint8_t key, int /*modifiers*/) {
    return CloseOnEscape(key);
}

bool GTribeWindow::CompareAge(const GCreature* a, const GCreature* b) {
    return static_cast<int>(a->GetAge()) < static_cast<int>(b->GetAge());
}

bool GTribeWindow::AbilityBefore(const GObjectDescription& a, const GObjectDescription& b) {
    // A description that is not a creature's never sorts before another, and every creature's
    // sorts before it: one key per description, the largest for those, keeps the order a strict
    // weak order as the standard sort needs. (With "never before" in both directions alone, such a
    // creature would be equal to two creatures that are not equal to each other.)
    auto key = [](const GObjectDescription& d) {
        // Level 3 with progress 20 gives 620, which sorts ahead of level 4 with progress 0 at 800.
        return d.kind == GObject::kCreature
                   ? static_cast<int64_t>(d.level) * kAbilityPerLevel + d.progress
                   : std::numeric_limits<int64_t>::max();
    };
    return key(a) < key(b);
}

bool GTribeWindow::CompareAbility(const GCreature* a, const GCreature* b) {
    const GWorld& world = GWorld::Instance();
    return AbilityBefore(world.DescribeObject(a), world.DescribeObject(b));
}

bool GTribeWindow::CompareType(const GCreature* a, const GCreature* b) {
    return worldpass::NameOf(a) < worldpass::NameOf(b);
}
