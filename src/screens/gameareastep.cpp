// The play screen's world step: the parked speed request, the status panel and the music, the
// world's tick, the next unread history entry as an alert, the tutorial's processing, the event
// icon at the top left and the progress news on the "progress" button.
#include <array>

#include "gv/gvviewport.h"
#include "screens/alerttable.h"
#include "screens/buttonex.h"
#include "screens/chooseplayer.h"
#include "screens/gamearea.h"
#include "screens/imageex.h"
#include "screens/scriptaccess.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"
#include "simulation/world/worldsounds.h"

namespace {

// The alert of a location that broke: shown only while some place of the world is broken.
constexpr int kEventBroken = 41;
// The tribe perished: its alert is the game-over dialog.
constexpr int kEventTribePerished = 54;
constexpr int kAlertSound = 65;
constexpr int kBadNewsSound = 66;
// An entry placed nearer than this to the view's edge brings the camera to it.
constexpr float kAlertViewMargin = 100.0f;
// Where the event icon sits.
constexpr int kIconLeft = 20;
constexpr int kIconTop = 20;

// The progress values 1 to 18 and the global events they stand for, in order.
constexpr std::array<int, 18> kProgressEvents = {1,  2,  6,  14, 7,  51, 8,  3,  15,
                                                 10, 13, 11, 12, 30, 26, 27, 28, 29};
// Value 19 is news of a treasure map part; the treasures it leads to are events 35 to 38.
constexpr int kTreasureMapValue = 19;
constexpr std::array<int, 4> kTreasureEvents = {35, 36, 37, 38};

void RunWindowLua(const str& text) {
    if (TWindowScript* script = GameWindowScript()) script->DoLuaString(text);
}

// The alert dialog over the play screen, with the panel buttons off while it is open; the Lua
// command runs when the dialog has closed. The texts reach the dialog as they are.
void OpenAlert(const str& image, const str& title, const str& text, const str& luaCommand,
               bool gameOver) {
    RunWindowLua(str("path_to_alert_image = ") + LuaQuoted(image) + ";");
    RunWindowLua(str("AlertTitleText=") + LuaQuoted(title) + ";AlertBodyText=" + LuaQuoted(text) +
                 ";SetPanelButtonsEnabled(false);DoModal('" +
                 str(gameOver ? "scripts/ub_alert_game_over.lua" : "scripts/ub_alert.lua") +
                 "');SetPanelButtonsEnabled(true);" + luaCommand);
}

// Whether some place of the world is broken: its definition name holds "Broken" past its first
// character.
bool AnyBrokenLocation(const GWorld& world) {
    for (const auto& location : world.GetLocations()) {
        const GLocationData* data = location->GetLocationData();
        if (data != nullptr && data->fullName.Find("Broken", 0, 1) != str::npos) return true;
    }
    return false;
}

bool Inside(const GVRect& view, float x, float y) {
    return x >= view.left + kAlertViewMargin && x < view.right - kAlertViewMargin &&
           y >= view.top + kAlertViewMargin && y < view.bottom - kAlertViewMargin;
}

}  // namespace

bool GGameAreaWindow::WorldStep() {
    if (!IsRunning()) return true;
    if (mSpeedPending) {
        if (mParkedSpeedCountdown == 0) {
            mSpeedLocked = false;
            if (mPendingSpeedLevel == -1)
                SetGamePausedInstantly();
            else if (mPendingSpeedLevel >= 0 && mPendingSpeedLevel <= 2)
                SetCurrentGameSpeedLevel(mPendingSpeedLevel);
            mParkedSpeedCountdown = 1;
        } else {
            --mParkedSpeedCountdown;
        }
    }
    UpdateStatusPanel();
    ChooseMusic();
    GWorld& world = GWorld::Instance();
    if (world.GetPlay().paused) return true;
    world.Update(world.GetPlay().currentTime + 1);
    ShowNextAlert();
    ProcessTutorialEvent();
    UpdateEventIcon();
    UpdateProgressValues();
    mNewProgress = HasNewProgress();
    if (mProgressButton != nullptr) {
        if (mNewProgress)
            mProgressButton->SetFlashRefreshPeriod(world.GetGlobalData().blinkDelayBlinkingButtons);
        mProgressButton->SetFlashing(mNewProgress);
    }
    return true;
}

void GGameAreaWindow::ShowNextAlert() {
    TWindowManager* manager = TWindowManager::Get();
    GWorld& world = GWorld::Instance();
    if (manager == nullptr || manager->GetFocusWindow() != this ||
        world.GetHeldCreature() != nullptr)
        return;
    if (mLoadRepairsToTell) {
        // The objects are filled and the catch-up is over: every repair of the load is known.
        mLoadRepairsToTell = false;
        const GLoadRepairs& repairs = world.GetLoadRepairs();
        if (repairs.creatures > 0)
            mSaveNotices.emplace_back("save_mended_title", "save_mended_text");
        if (repairs.longAbsence)
            mSaveNotices.emplace_back("save_clock_title", "save_clock_behind_text");
        if (repairs.clockAhead)
            mSaveNotices.emplace_back("save_clock_title", "save_clock_ahead_text");
    }
    if (!mSaveNotices.empty()) {
        const auto [title, text] = mSaveNotices.front();
        mSaveNotices.pop_front();
        OpenAlert(str(), GetLocalizedText(title), GetLocalizedText(text), str(), false);
        return;
    }
    const int viewed = world.GetViewedWorldEventsCount();
    const std::vector<GEventRecord>& events = world.GetEvents();
    if (viewed < 0 || static_cast<size_t>(viewed) >= events.size()) return;
    // A copy: the Lua the alert runs may add to the history.
    const GEventRecord entry = events[static_cast<size_t>(viewed)];
    world.SetViewedWorldEventsCount(viewed + 1);

    const bool shown =
        entry.flag != 0 && (entry.eventId != kEventBroken || AnyBrokenLocation(world));
    if (!shown) return;
    if (entry.hasPosition && !Inside(mScene.GetViewPort().GetRect(), entry.x, entry.y)) {
        mAutoScroll = true;
        mAutoScroll2 = false;
        mAutoScrollTarget = TVec2(entry.x, entry.y);
    }
    OpenAlert(AlertImagePath(entry.eventId), entry.name, entry.text, entry.luaCommand,
              entry.eventId == kEventTribePerished);
    WorldSounds().PlayEvent(nullptr, 0.0f, 0.0f,
                            IsBadNewsEvent(entry.eventId) ? kBadNewsSound : kAlertSound, 0);
}

void GGameAreaWindow::UpdateEventIcon() {
    const GWorld& world = GWorld::Instance();
    const GWorldPlay& play = world.GetPlay();
    if (!world.GetMonsters().empty())
        SwitchEventIcon(kHyenaIcon);
    else if (play.parkedA >= 0)
        SwitchEventIcon(kDiseaseIcon);
    else if (play.selectionIndex >= 0)
        SwitchEventIcon(kBirthIcon);
    else {
        ShowCurrentIcon(false);
        mCurrentIcon = kNoIcon;
        HideAllIcons();
    }
}

void GGameAreaWindow::SwitchEventIcon(int icon) {
    if (icon == mCurrentIcon) return;
    mPreviousIcon = mCurrentIcon;
    mCurrentIcon = icon;
    if (TWindow* window = GetIcon(mCurrentIcon)) window->MoveTo(kIconLeft, kIconTop);
    HideAllIcons();
    ShowCurrentIcon(true);
}

void GGameAreaWindow::ShowCurrentIcon(bool show) {
    if (auto* icon = TWindow::CastTo<GImageEx>(GetIcon(mCurrentIcon))) {
        icon->SetTaskPeriod(GWorld::Instance().GetGlobalData().blinkDelayTopLeftIcon);
        icon->SetPulseSecond(show);
        const uint32_t flags = icon->GetFlags();
        icon->SetFlags(show ? flags | kVisible : flags & ~kVisible);
    }
    mIconShown = show;
}

void GGameAreaWindow::HideAllIcons() {
    for (TWindow* icon : mIcons)
        if (icon != nullptr) icon->SetFlags(icon->GetFlags() & ~kVisible);
}

void GGameAreaWindow::UpdateProgressValues() {
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    // The milestone count the progress and statistics dialogs show.
    data.maxAchievementsNum = static_cast<int16_t>(kProgressEvents.size());
    for (size_t i = 0; i < kProgressEvents.size(); ++i) {
        const int value = static_cast<int>(i) + 1;
        if (data.IsEventSet(kProgressEvents[i]) && data.GetSeenProgressEvent(value) == 0)
            data.SetSeenProgressEvent(value, 1);
    }
    // A part found since the progress dialog last showed the count is news, and makes the
    // dialog's treasure button blink. (The test runs once per treasure still hidden: the first
    // turn may raise the value, a later one then remembers the count.)
    const int16_t parts = world.GetPlay().treasureMapParts;
    for (const int treasure : kTreasureEvents) {
        if (data.IsEventSet(treasure) || parts < 1) continue;
        if (data.GetSeenProgressEvent(kTreasureMapValue) == 0) {
            data.SetSeenProgressEvent(kTreasureMapValue, 1);
            data.stillShowTreasureMapButtonBlinking = true;
        } else if (data.previousTreasureMapOpenPartsNum != parts) {
            data.SetSeenProgressEvent(kTreasureMapValue, 1);
            data.stillShowTreasureMapButtonBlinking = true;
            data.previousTreasureMapOpenPartsNum = parts;
        }
    }
}

bool GGameAreaWindow::HasNewProgress() {
    GWorld& world = GWorld::Instance();
    const GlobalData& data = world.GetGlobalData();
    for (int value = 1; value <= kTreasureMapValue; ++value) {
        if (data.GetSeenProgressEvent(value) != 1) continue;
        if (value < kTreasureMapValue || world.GetPlay().treasureMapParts >= 1) return true;
    }
    return false;
}
