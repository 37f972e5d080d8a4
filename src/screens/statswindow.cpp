/*
 * Fills the statistics dialog once, after its children exist. PostInit collects the rows; FillRows
 * first writes the world's play times into GlobalData, then snapshots the figures into mValues and
 * writes each row's Value text. Rows 1 to 3 are formatted from GlobalData directly, and each later
 * row shows the mValues entry at its own number.
 */
#include "screens/statswindow.h"

#include <algorithm>
#include <cstdio>

#include "port/system/clock.h"
#include "screens/scriptaccess.h"
#include "simulation/world/world.h"
#include "ui/modalwindow.h"
#include "ui/text.h"

namespace {

constexpr uint32_t kSecondsPerHour = 3600;
// Rows 1 to 3 are the achievements and the two play times; the counters follow, each at the
// place of the figures' list that equals its row's number.
constexpr size_t kFirstCounterRow = 4;

}  // namespace

void* GStatsWindow::Create() {
    return static_cast<TWindow*>(new GStatsWindow);
}

void GStatsWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    // Only a window inside a modal makes itself that modal's default focus.
    if (TModalWindow* modal = GetModalParent()) modal->SetDefaultFocus(this);
}

void GStatsWindow::PostInit(TWindowStyle& style) {
    TWindow::PostInit(style);
    mRows.clear();
    char name[32];
    // Collection stops at the first missing number: with element_1, element_2 and element_4, only
    // two rows are kept.
    for (int n = 1;; ++n) {
        std::snprintf(name, sizeof(name), "%s%d", "element_", n);
        TWindow* row = FindChild(name);
        if (row == nullptr) break;
        mRows.push_back(row);
    }
    FillRows();
}

str GStatsWindow::PlayTimeText(uint32_t seconds) {
    const uint32_t hours = seconds / kSecondsPerHour;
    // 3725 seconds gives 1 hour, 62 minutes wrapped to 2, and 5 seconds, written "01:02:05".
    const uint32_t minutes = (seconds / 60) % 60;
    const uint32_t rest = seconds % 60;
    // %u writes the hours with exactly their digits, two at least.
    return str::Format("%02u:%02u:%02u", hours, minutes, rest);
}

void GStatsWindow::FillRows() {
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    const GWorldPlay& play = world.GetPlay();
    // This is the real play time in seconds at the current calendar time. It is stored in the
    // field named for hours and later read back through GetRealHoursPlayed for PlayTimeText, which
    // takes seconds.
    const int64_t real = world.RealSecondsPlayed(CalendarTime());
    data.realHoursPlayed = static_cast<int>(real);
    // The total never falls below the real time: with currentTime 500 and a real time of 620, it
    // becomes 620.
    data.totalHoursPlayed = static_cast<int>(
        std::max(static_cast<uint32_t>(play.currentTime), static_cast<uint32_t>(real)));

    mValues = {static_cast<uint16_t>(data.maxAchievementsNum),
               static_cast<uint16_t>(data.achievementsNum),
               static_cast<uint16_t>(data.GetTotalHoursPlayed()),
               static_cast<uint16_t>(data.GetRealHoursPlayed()),
               static_cast<uint16_t>(data.statMaxPopulation),
               static_cast<uint16_t>(data.tribeMembersCreated),
               static_cast<uint16_t>(data.giraffesNum),
               static_cast<uint16_t>(data.elephantsNum),
               static_cast<uint16_t>(data.zebrasNum),
               static_cast<uint16_t>(data.lionsNum),
               static_cast<uint16_t>(data.gorillasNum),
               static_cast<uint16_t>(data.devolutionsNum)};

    for (size_t row = 1; row <= mRows.size(); ++row) {
        auto* value = TWindow::CastTo<TText>(mRows[row - 1]->FindChild("Value"));
        if (value == nullptr) continue;
        // The counters are 16-bit and widened with their sign, then written unsigned as the
        // counters' format has it.
        if (row == 1) {
            // %.2u writes at least two digits, achieved first: 7 of 30 reads "07 / 30".
            value->SetText(str::Format("%.2u / %.2u", static_cast<unsigned>(data.achievementsNum),
                                       static_cast<unsigned>(data.maxAchievementsNum)));
        } else if (row == 2) {
            value->SetText(PlayTimeText(static_cast<uint32_t>(data.GetTotalHoursPlayed())));
        } else if (row == 3) {
            value->SetText(PlayTimeText(static_cast<uint32_t>(data.GetRealHoursPlayed())));
        } else if (row >= kFirstCounterRow && row < mValues.size()) {
            // Rows 4 to 11 show statMaxPopulation through devolutionsNum; rows from 12 on fall
            // outside mValues and keep the layout's text.
            const auto counter = static_cast<int16_t>(mValues[row]);
            // A counter of 5 is written "005".
            value->SetText(str::Format("%.3u", static_cast<unsigned>(static_cast<int>(counter))));
        }
    }
}

bool GStatsWindow::OnKeyDown(uint8_t key, int /*modifiers*/) {
    return CloseOnEscape(key);
}
