/*
 * Shows the world's event records in a fixed set of row windows, with mFirstShown as the position
 * of the first shown entry in display order. FillRows maps each row's position to a record,
 * counting from the end of the list when newest first is chosen. SlideHistoryList, slider messages
 * and ToggleDirection each change the position or the order and then refill the rows;
 * SlideHistoryList also moves the slider so it follows the position. PostInit collects the rows
 * and the slider that every later call uses, so it must run first.
 */
#include "screens/historywindow.h"

#include <algorithm>
#include <cstdio>

#include "gamesound/soundscheme.h"
#include "platform/platform.h"
#include "screens/scriptaccess.h"
#include "simulation/world/world.h"
#include "ui/button.h"
#include "ui/message.h"
#include "ui/modalwindow.h"
#include "ui/slider.h"
#include "ui/text.h"

namespace {

constexpr char kDirectionKey[] = "historydirection";
// The sound-scheme event of the landslide, silenced while the dialog is open.
constexpr int kLandSlideSound = 59;

// The text is written only when the row has a child of that name and it is a TText; otherwise the
// row is left as it is.
void SetRowText(TWindow* row, const char* name, const str& text) {
    if (auto* child = TWindow::CastTo<TText>(row->FindChild(name))) child->SetText(text);
}

}  // namespace

void* GHistoryWindow::Create() {
    return static_cast<TWindow*>(new GHistoryWindow);
}

GHistoryWindow::GHistoryWindow() : mBindings(GameWindowScript()) {
    mBindings.Bind("SlideHistoryList", this, &GHistoryWindow::SlideHistoryList);
    mBindings.Bind("ToggleDirection", this, &GHistoryWindow::ToggleDirection);
}

GHistoryWindow::~GHistoryWindow() {
    mBindings.UnbindAllIfOwn();
}

void GHistoryWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    if (TModalWindow* modal = GetModalParent()) modal->SetDefaultFocus(this);
}

void GHistoryWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    GWorldPrefs& prefs = GWorld::Instance().GetPrefs();
    if (auto* revert = TWindow::CastTo<TButton>(FindChild("revert")))
        revert->SetToggleState(prefs.GetInt(kDirectionKey, 1) == 1);
    mRows.clear();
    char name[32];
    // Rows are collected by consecutive numbers from element_0 up, and the first missing number
    // ends the search, so a gap in the numbering hides every later row.
    for (int n = 0;; ++n) {
        std::snprintf(name, sizeof(name), "%s%d", "element_", n);
        TWindow* row = FindChild(name);
        if (row == nullptr) break;
        mRows.push_back(row);
    }
    mSlider = TWindow::CastTo<TSlider>(FindChild("slider"));
    // Puts the slider at its start, matching mFirstShown's initial 0.
    if (mSlider != nullptr) mSlider->SetValue(0.0f, true);
    FillRows();
    GSoundScheme::Get().StopEvent(nullptr, 0.0f, 0.0f, kLandSlideSound);
}

int GHistoryWindow::EntryCount() const {
    return static_cast<int>(GWorld::Instance().GetEvents().size());
}

str GHistoryWindow::FormatEventTime(int64_t time) {
    const auto seconds = static_cast<std::time_t>(time);
    std::tm local{};
    // localtime_r fails for times it cannot express as a local date, and an empty string is
    // returned then.
    if (localtime_r(&seconds, &local) == nullptr) return str();
    return str::Format("%02d/%02d/%d %02d:%02d:%02d", local.tm_mday, local.tm_mon + 1,
                       local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec);
}

void GHistoryWindow::FillRows() {
    GWorld& world = GWorld::Instance();
    const bool newestFirst = world.GetPrefs().GetInt(kDirectionKey, 0) == 0;
    const std::vector<GEventRecord>& entries = world.GetEvents();
    const int count = static_cast<int>(entries.size());
    for (int i = 0; i < RowCount(); ++i) {
        const int position = mFirstShown + i;
        // Rows past the last entry are skipped, not cleared, so they keep whatever text they had.
        if (position < 0 || position >= count) continue;
        // With newest first, position 0 reads the last record: with 10 records, position 2 reads
        // index 7.
        const GEventRecord& entry = entries[newestFirst ? count - 1 - position : position];
        TWindow* row = mRows[i];
        SetRowText(row, "Time", FormatEventTime(entry.time));
        SetRowText(row, "Name", entry.name);
        SetRowText(row, "Text", entry.text);
    }
}

void GHistoryWindow::SlideHistoryList(int direction) {
    const int count = EntryCount();
    if (direction == 0 && mFirstShown >= 1) {
        --mFirstShown;
        FillRows();
    } else if (direction == 1 && mFirstShown + RowCount() < count) {
        ++mFirstShown;
        FillRows();
    }
    if (mSlider == nullptr) return;
    // The slider shows how far through the hidden entries the list has scrolled: mFirstShown 3 of
    // 6 hidden gives 0.5, and with nothing hidden it stays at 0.
    const int hidden = count - RowCount();
    mSlider->SetValue(
        hidden > 0 ? static_cast<float>(mFirstShown) / static_cast<float>(hidden) : 0.0f, true);
}

void GHistoryWindow::ToggleDirection() {
    GWorldPrefs& prefs = GWorld::Instance().GetPrefs();
    // Flips between 0 and 1 and keeps the position, so the same rows now show entries from the
    // other end of the list.
    prefs.SetInt(kDirectionKey, (prefs.GetInt(kDirectionKey, 0) + 1) % 2, true);
    FillRows();
}

bool GHistoryWindow::OnMessage(TMessage* message) {
    if (message == nullptr || message->GetType() != TMessage::kSliderValChanged ||
        mSlider == nullptr || !(message->GetName() == mSlider->GetName()))
        return false;
    if (mRows.empty()) return true;
    const int hidden = EntryCount() - RowCount();
    int first = 0;
    if (hidden > 0) {
        const float value = std::clamp(mSlider->GetValue(), 0.0f, 1.0f);
        // Truncation picks the entry: 0.55 of 6 hidden gives first 3, and only a value of 1.0
        // reaches the last position.
        first = static_cast<int>(static_cast<float>(hidden) * value);
    }
    if (first != mFirstShown) {
        mFirstShown = first;
        FillRows();
    }
    return true;
}

bool GHistoryWindow::OnMouseDown(const TPoint& point) {
    if (mDoubleClick.IsSecond(TPlatform::GetTimer(), point)) return true;
    TPoint screen = point;
    ClientToScreen(screen);
    // The point is moved to screen coordinates because the rows' rects are compared there; the
    // click is taken only inside some row.
    return std::any_of(mRows.begin(), mRows.end(),
                       [&](const TWindow* row) { return row->GetScreenRect().Contains(screen); });
}

bool GHistoryWindow::OnKeyDown(uint8_t key, int /*modifiers*/) {
    return CloseOnEscape(key);
}
