/*
 * Drives the progress dialog's milestone chart: a table ties chart rows to world events and text
 * keys, and the constructor binds the four script callbacks. Init finds the play screen among the
 * ancestors; the script then calls PostProgressWindowCreated, which collects the rows, shows each
 * milestone as achieved or not yet, places the treasure-map button, builds the hover zones and
 * starts the timer. OnMouseMove only records the hovered zone; OnTimer shows the hints for it and
 * serves the world's pending arrow requests, so hints follow the pointer on the next tick. Closing
 * or destroying the dialog gives the tutorial back to the play screen.
 */
#include "screens/progresswindow.h"

#include <cstdio>

#include "screens/buttonex.h"
#include "screens/gamearea.h"
#include "screens/hiscorewindow.h"
#include "screens/imageex.h"
#include "screens/scriptaccess.h"
#include "screens/windowshow.h"
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"
#include "simulation/world/worldsounds.h"
#include "ui/image.h"
#include "ui/message.h"
#include "ui/modalwindow.h"
#include "ui/text.h"

namespace {

// Seen-progress value 19 is the treasure map's: 1 news, 3 the button shown, 2 its hint seen.
constexpr int kProgressTreasureMapValue = 19;
constexpr int kTreasureNews = 1;
constexpr int kTreasureButtonShown = 3;
// The tutorial step at which the treasure button may not be pressed.
constexpr int kTreasureLockedStep = 16;
// The events of the ark parts (26 to 29 are parts 1 to 4), of the full ark, of the treasures
// found (35 to 38), and the one whose title is the localized text of its name.
constexpr int kArkPartEvent = 25;
constexpr int kArkFullEvent = 30;
constexpr int kFirstTreasureFound = 35;
constexpr int kAllIdolsEvent = 51;
// The sound-scheme event of the landslide, silenced while the dialog is open.
constexpr int kProgressSlideSound = 59;
// The milestone hint's offsets when it would run past the dialog's middle.
constexpr int kHintFlipAt = 300;
constexpr int kHintFlipX = 181;
constexpr int kHintFlipY = 210;

// Null in gives null out, so lookups on a missing row or parent chain without checks.
TWindow* Child(TWindow* in, const char* name) {
    return in != nullptr ? in->FindChild(name) : nullptr;
}

// Moves the window so that its top-left is at the screen point.
void MoveToScreen(TWindow* window, TPoint point) {
    // MoveTo takes the parent's client coordinates; a window without a parent gets the screen
    // point as it stands.
    if (TWindow* parent = window->GetParent()) parent->ScreenToClient(point);
    window->MoveTo(point.x, point.y);
}

// The client origin turned into screen coordinates.
TPoint ScreenTopLeft(const TWindow* window) {
    TPoint point{0, 0};
    window->ClientToScreen(point);
    return point;
}

}  // namespace

// Each entry is chart row (element_N), world event and text key; row and event differ, e.g. row 6
// is event 51, the idols.
const std::array<GProgressWindow::Milestone, GProgressWindow::kMilestoneCount>&
GProgressWindow::Milestones() {
    // Built once, on the first call, and shared by every dialog.
    static const std::array<Milestone, kMilestoneCount> kMilestones = {{
        {1, 1, "gleProgressFoodBinBuiltText"},
        {2, 2, "gleProgressWaterTankBuiltText"},
        {3, 6, "gleProgressTomahawkProductedText"},
        {4, 14, "gleProgressHammerProductedText"},
        {5, 7, "gleProgressShovelProductedText"},
        {6, 51, "gleProgressAllIdolsBuiltText"},
        {7, 8, "gleProgressWellBuiltText"},
        {8, 3, "gleProgressHospitalBuiltText"},
        {9, 15, "gleProgressNailProductedText"},
        {10, 10, "gleProgressIrrigationInventedText"},
        {11, 13, "gleProgressMetalFoundText"},
        {12, 11, "gleProgressCombinedMedicineText"},
        {13, 12, "gleProgressFertilizerInventedText"},
        {14, 30, "gleProgressArkFullText"},
        {15, 26, "gleProgressArkPart1Text"},
        {16, 27, "gleProgressArkPart2Text"},
        {17, 28, "gleProgressArkPart3Text"},
        {18, 29, "gleProgressArkPart4Text"},
    }};
    return kMilestones;
}

void* GProgressWindow::Create() {
    return static_cast<TWindow*>(new GProgressWindow);
}

GProgressWindow::GProgressWindow() : mBindings(GameWindowScript()) {
    // Indexed by event, so each event used here must be below kEventCount; no event appears twice
    // across the two tables.
    for (const Milestone& milestone : Milestones())
        mProgressTexts[milestone.event] = milestone.textLabel;
    // The events without a row of their own.
    static const struct {
        int event;
        const char* label;
    } kOthers[] = {
        {4, "gleProgressTumrotPrescriptionResearchedText"},
        {5, "gleProgressSnowMeltedText"},
        {16, "gleProgressPiranhasText"},
        {19, "gleProgressKopoxPrescriptionResearchedText"},
        {20, "gleProgressSaltWaterRise1Text"},
        {21, "gleProgressSaltWaterRise2Text"},
        {31, "gleProgressTreasure1FirstMapText"},
        {32, "gleProgressTreasure2FirstMapText"},
        {33, "gleProgressTreasure3FirstMapText"},
        {34, "gleProgressTreasure4FirstMapText"},
        {35, "gleProgressTreasure1FoundText"},
        {36, "gleProgressTreasure2FoundText"},
        {37, "gleProgressTreasure3FoundText"},
        {38, "gleProgressTreasure4FoundText"},
        {40, "gleProgressFeverPrescriptionResearchedText"},
        {41, "gleProgressFirstBrokenText"},
    };
    for (const auto& other : kOthers)
        mProgressTexts[other.event] = other.label;

    // PostProgressWindowCreated must be called by the script once the children exist: the rows and
    // named windows are looked up only there.
    mBindings.Bind("OnProgressWndClose", this, &GProgressWindow::OnProgressWndClose);
    mBindings.Bind("CanTreasureMapBtnBePressed", this,
                   &GProgressWindow::CanTreasureMapBtnBePressed);
    mBindings.Bind("CanCloseProgressWnd", this, &GProgressWindow::CanCloseProgressWnd);
    mBindings.Bind("PostProgressWindowCreated", this, &GProgressWindow::PostProgressWindowCreated);
}

GProgressWindow::~GProgressWindow() {
    // Closed by a path that did not say so (a script error, the modal popped from outside): the
    // world and the play screen are given back all the same.
    if (mOpen) GiveBack();
    mBindings.UnbindAllIfOwn();
}

// Events outside 0 to kEventCount-1 get a static empty string, so the returned reference stays
// valid.
const str& GProgressWindow::GetProgressText(int event) const {
    static const str kNone;
    return event >= 0 && event < kEventCount ? mProgressTexts[event] : kNone;
}

// Null while mGameArea holds nothing or a window of another class.
GGameAreaWindow* GProgressWindow::GetGameArea() const {
    return TWindow::CastTo<GGameAreaWindow>(mGameArea.Get());
}

void GProgressWindow::Init(TWindowStyle& style) {
    TWindow::Init(style);
    // Keyboard focus in the modal starts on this dialog.
    if (TModalWindow* modal = GetModalParent()) modal->SetDefaultFocus(this);
    // The nearest ancestor whose FindChild("game_area") is a play screen wins; with none, every
    // play-screen step below is skipped and CanCloseProgressWnd answers false.
    for (TWindow* ancestor = GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (auto* screen = TWindow::CastTo<GGameAreaWindow>(ancestor->FindChild("game_area"))) {
            mGameArea.Reset(screen);
            break;
        }
    }
}

// Rows are 1-based: with 18 rows collected, Row(18) is mRows[17] and Row(0) or Row(19) is null.
TWindow* GProgressWindow::Row(int row) const {
    return row >= 1 && static_cast<size_t>(row) <= mRows.size() ? mRows[row - 1] : nullptr;
}

TWindow* GProgressWindow::AchievedImage(int row) const {
    return TWindow::CastTo<GImageEx>(Child(Row(row), "im1"));
}

TImage* GProgressWindow::NotYetImage(int row) const {
    return TWindow::CastTo<TImage>(Child(Row(row), "im2"));
}

// The arrow's wobble task is removed before the container is handed to the play screen.
void GProgressWindow::TakeTutorialContainer(TWindow* container) {
    GGameAreaWindow* screen = GetGameArea();
    if (screen == nullptr) return;
    screen->RemoveTask(&GGameAreaWindow::ArrowWobble);
    screen->SetTutorialContainer(container, false);
}

void GProgressWindow::PostProgressWindowCreated() {
    mRows.clear();
    char name[32];
    // Stops at the first gap: if element_5 is missing, element_6 and later are never collected and
    // their milestones are skipped everywhere.
    for (int n = 1;; ++n) {
        std::snprintf(name, sizeof(name), "element_%d", n);
        TWindow* row = FindChild(name);
        if (row == nullptr) break;
        mRows.push_back(row);
    }
    mTreasureButton = TWindow::CastTo<GButtonEx>(FindChild("treasure"));
    mQuestionImage = TWindow::CastTo<TImage>(FindChild("question"));
    mHintImage = TWindow::CastTo<TImage>(FindChild("fl_hint_bg_image"));
    mTreasureHint = FindChild("fl_hint_treasure_map");

    // Refresh comes first because hover zones are made only for the achieved images it has shown;
    // the hint stays hidden until a zone is hovered.
    Refresh();
    BuildHoverZones();
    SetShown(mHintImage, false);

    GWorld& world = GWorld::Instance();
    GGameAreaWindow* screen = GetGameArea();
    if (screen != nullptr) {
        if (TWindow* stuff = Child(screen->GetParent(), "tut_wnd_stuff"))
            TakeTutorialContainer(stuff);
        // At tutorial step 16 the treasure button is disabled and the tutorial's skip window
        // hidden.
        if (world.GetGlobalData().IsTutorialEventSet(kTreasureLockedStep)) {
            if (mTreasureButton != nullptr) mTreasureButton->SetEnabled(false);
            mTutorialSkip.Reset(screen->FindTutorialSkip());
            SetShown(mTutorialSkip.Get(), false);
        }
        mTutorialWindow.Reset(screen->FindTutorialWindow());
        mTutorialSkip.Reset(screen->FindTutorialSkip());
        mTutorialArrow.Reset(screen->FindTutorialArrow());
    }
    mSecondArrow = FindChild("arrow_2nd");
    // The landslide sound is stopped while the dialog is up.
    WorldSounds().StopEvent(nullptr, 0.0f, 0.0f, kProgressSlideSound);
    // The timer set here drives OnTimer, which keeps the OK button, arrows, flashing and hints
    // current.
    SetTimer(kTimerPeriod, true, true, false);

    GWorldPlay& play = world.GetPlay();
    if (play.showTutorialArrow != 0) {
        if (screen != nullptr) {
            screen->ShowTutorialArrow(true);
            screen->MoveTutorialArrow(kArrowAtOk.x, kArrowAtOk.y);
        }
        play.showTutorialArrow = 0;
    }
}

void GProgressWindow::Refresh() {
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    GWorldPlay& play = world.GetPlay();
    // A pending arrow request points at the chart and is cleared, so a later Refresh does not move
    // the arrow again.
    if (play.showTutorialArrow != 0) {
        if (GGameAreaWindow* screen = GetGameArea()) {
            screen->ShowTutorialArrow(true);
            screen->MoveTutorialArrow(kArrowAtChart.x, kArrowAtChart.y);
        }
        play.showTutorialArrow = 0;
    }

    data.maxAchievementsNum = kMilestoneCount;
    int16_t achieved = 0;
    for (const Milestone& milestone : Milestones()) {
        TWindow* row = Row(milestone.row);
        if (row == nullptr) continue;
        TWindow* notYet = row->FindChild("im2");
        // A milestone not reached shows only its not-yet image ("im2").
        if (!data.IsEventSet(milestone.event)) {
            SetShown(TWindow::CastTo<TImage>(row->FindChild("im1")), false);
            SetShown(notYet, true);
            continue;
        }
        // Counted even when the row's "im1" is missing or not a GImageEx.
        ++achieved;
        if (auto* image = TWindow::CastTo<GImageEx>(row->FindChild("im1"))) {
            SetShown(image, true);
            // Per-row seen value: a new milestone moves from 0 to 1 here, glows and is stored as
            // 2; the next Refresh finds 2 and stops the glow, so it glows for one opening or until
            // hovered.
            if (data.GetSeenProgressEvent(milestone.row) == 0)
                data.SetSeenProgressEvent(milestone.row, 1);
            if (data.GetSeenProgressEvent(milestone.row) == 1) {
                image->SetTaskPeriod(data.blinkDelayBlinkingImages);
                image->SetGlow(true);
                data.SetSeenProgressEvent(milestone.row, 2);
            } else {
                image->SetGlow(false);
            }
        }
        SetShown(notYet, false);
    }
    // Counts only milestones whose rows exist.
    data.achievementsNum = achieved;

    // Treasures found (events 35 to 38) choose the ark part that may be sought next: 2 found makes
    // part 3 the next, 4 found makes nextPart 0, matching no part.
    int found = 0;
    for (int event = kFirstTreasureFound; event < kFirstTreasureFound + 4; ++event)
        if (data.IsEventSet(event)) ++found;
    const int nextPart = found < 4 ? found + 1 : 0;

    // The "question" window is hidden and only lends its picture to the not-yet images.
    std::shared_ptr<TTexture> question;
    if (mQuestionImage != nullptr) question = mQuestionImage->GetTexture();
    // Hidden first; the loop shows the button again only on the next part's row.
    SetShown(mTreasureButton, false);
    SetShown(mQuestionImage, false);

    // A row showing the question keeps its own picture in the slot; a second Refresh must not
    // save the question over it.
    auto showQuestion = [&](TImage* image, std::shared_ptr<TTexture>& saved) {
        if (image == nullptr) return;
        if (image->GetTexture() != question) saved = image->GetTexture();
        image->SetTexture(question, 1.0f);
    };
    auto restore = [&](int row, TImage* image, const std::shared_ptr<TTexture>& saved) {
        // A row whose achieved image shows keeps "im2" hidden as the milestone loop left it.
        if (IsShown(AchievedImage(row))) return;
        if (image != nullptr && saved != nullptr) image->SetTexture(saved, 1.0f);
        SetShown(image, true);
    };

    for (int part = 1; part <= 4; ++part) {
        const int row = kFirstArkPartRow + part - 1;
        TWindow* rowWindow = Row(row);
        if (rowWindow == nullptr) continue;
        TImage* notYet = NotYetImage(row);
        std::shared_ptr<TTexture>& saved = mSavedTextures[part - 1];
        // An ark part already found gets its own picture back; the next part, once at least one
        // map part is held, hides "im2" and gets the treasure button 65 pixels right of and 10
        // below its row's corner; any other part shows the question.
        if (data.IsEventSet(kArkPartEvent + part)) {
            restore(row, notYet, saved);
        } else if (part == nextPart && play.treasureMapParts >= 1) {
            SetShown(rowWindow->FindChild("im2"), false);
            if (mTreasureButton != nullptr) {
                TPoint at = ScreenTopLeft(rowWindow);
                at.x += 65;
                at.y += 10;
                MoveToScreen(mTreasureButton, at);
                SetShown(mTreasureButton, true);
            }
            // The treasure state moves from news (1) to button shown (3) only once, and asks for
            // the button to blink.
            if (data.GetSeenProgressEvent(kProgressTreasureMapValue) == kTreasureNews) {
                data.SetSeenProgressEvent(kProgressTreasureMapValue, kTreasureButtonShown);
                data.stillShowTreasureMapButtonBlinking = true;
            }
        } else {
            showQuestion(notYet, saved);
        }
    }

    if (Row(kArkRow) != nullptr) {
        bool allParts = true;
        for (int part = 1; part <= 4; ++part)
            allParts = allParts && data.IsEventSet(kArkPartEvent + part);
        TImage* notYet = NotYetImage(kArkRow);
        // The whole ark stays a question until either its own event or all four part events are
        // set.
        if (!data.IsEventSet(kArkFullEvent) && !allParts)
            showQuestion(notYet, mSavedTextures[4]);
        else
            restore(kArkRow, notYet, mSavedTextures[4]);
    }

    // Marks the dialog open in the play state and for GiveBack and the destructor.
    play.progressDialogOpen = 1;
    mOpen = true;
}

void GProgressWindow::BuildHoverZones() {
    mHoverIds.clear();
    mHoverZones.clear();
    const GlobalData& data = GWorld::Instance().GetGlobalData();
    for (const Milestone& milestone : Milestones()) {
        TWindow* row = Row(milestone.row);
        TWindow* image = AchievedImage(milestone.row);
        // Only milestones reached and shown get a zone; mHoverIds stays parallel to mHoverZones,
        // index for index.
        if (row == nullptr || image == nullptr || !IsShown(image)) continue;
        if (!data.IsEventSet(milestone.event)) continue;
        const TPoint origin = ScreenTopLeft(row);
        // The zone starts 60 right of and 12 below the row's corner and ends at the image height
        // from the row's top: a row at (100,200) with a 40 by 50 image gives (160,212) to
        // (200,250).
        const TRect zone{origin.x + 60, origin.y + 12, origin.x + 60 + image->GetWidth(),
                         origin.y + image->GetHeight()};
        mHoverZones.push_back(zone);
        mHoverIds.push_back(milestone.event);
    }
    // The treasure zone exists only while the button is enabled and shown, and has a fixed size.
    mTreasureZoneActive =
        mTreasureButton != nullptr && mTreasureButton->IsEnabled() && IsShown(mTreasureButton);
    if (mTreasureZoneActive) {
        const TPoint origin = ScreenTopLeft(mTreasureButton);
        mTreasureZone = TRect{origin.x, origin.y, origin.x + kTreasureZoneWidth,
                              origin.y + kTreasureZoneHeight};
    }
}

bool GProgressWindow::OnMouseMove(const TPoint& point) {
    // The zones are in screen coordinates, the point in this window's.
    TPoint screen = point;
    ClientToScreen(screen);
    mPreviousHoverIndex = mHoverIndex;
    mHoverIndex = -1;
    // With overlapping zones the last one containing the point wins; -1 means none.
    for (size_t i = 0; i < mHoverZones.size(); ++i)
        if (mHoverZones[i].Contains(screen)) mHoverIndex = static_cast<int16_t>(i);
    mMouseInTreasureZone = mTreasureZoneActive && mTreasureZone.Contains(screen);
    return false;
}

bool GProgressWindow::OnTimer() {
    GWorld& world = GWorld::Instance();
    GlobalData& data = world.GetGlobalData();
    GWorldPlay& play = world.GetPlay();
    GGameAreaWindow* screen = GetGameArea();
    if (screen != nullptr) {
        if (auto* ok = TWindow::CastTo<GButtonEx>(FindChild("progress_wnd_ok_button"))) {
            // The OK button follows the play screen's IsProgressWindowClosable, written only when
            // it differs.
            const bool allowed = screen->IsProgressWindowClosable();
            if (ok->IsEnabled() != allowed) ok->SetEnabled(allowed);
        }
    }
    // A second-arrow request puts the arrow at its fixed spot, starts its wobble and is cleared.
    if (play.showSecondArrow == 1) {
        if (mSecondArrow != nullptr) {
            mSecondArrow->MoveTo(kSecondArrowAt.x, kSecondArrowAt.y);
            SetShown(mSecondArrow, true);
        }
        if (screen != nullptr) screen->WobbleSecondArrow(true);
        play.showSecondArrow = 0;
    }
    if (mTreasureButton != nullptr) {
        const int treasure = data.GetSeenProgressEvent(kProgressTreasureMapValue);
        // Treasure state 1 or 3 keeps the button flashing at the world's blink period; any other
        // state stops it.
        if (treasure == kTreasureNews || treasure == kTreasureButtonShown) {
            mTreasureButton->SetFlashRefreshPeriod(data.blinkDelayBlinkingButtons);
            if (!mTreasureButton->IsFlashing()) mTreasureButton->SetFlashing(true);
        } else if (mTreasureButton->IsFlashing()) {
            mTreasureButton->SetFlashing(false);
        }
    }
    // When the hovered zone changed since the last move, the old hint is hidden before
    // ShowMilestoneHint shows the current one.
    if (mHoverIndex != mPreviousHoverIndex) SetShown(mHintImage, false);
    ShowMilestoneHint();
    // Edge-triggered: the treasure hint is shown once on entering the zone and hidden once on
    // leaving it.
    if (mMouseInTreasureZone && !mTreasureHintShown) {
        ShowTreasureHint();
        mTreasureHintShown = true;
    } else if (!mMouseInTreasureZone && mTreasureHintShown) {
        SetShown(mTreasureHint, false);
        mTreasureHintShown = false;
    }
    // An arrow request made while the dialog is open points at the statistics.
    if (play.showTutorialArrow != 0) {
        TWindow* stuff = Child(GetParent(), "tut_wnd_stuff");
        if (stuff != nullptr) {
            TakeTutorialContainer(stuff);
            mTutorialArrow.Reset(stuff->FindChild("arrow"));
        }
        if (screen != nullptr) {
            TakeTutorialContainer(stuff);
            screen->ShowTutorialArrow(true);
            screen->MoveTutorialArrow(kArrowAtStats.x, kArrowAtStats.y);
        }
        play.showTutorialArrow = 0;
    }
    return true;
}

void GProgressWindow::ShowMilestoneHint() {
    // Runs on each tick while a zone is hovered; the index is checked against mHoverIds before
    // use.
    if (mHintImage != nullptr && mHoverIndex >= 0 &&
        static_cast<size_t>(mHoverIndex) < mHoverIds.size()) {
        GlobalData& data = GWorld::Instance().GetGlobalData();
        const int event = mHoverIds[mHoverIndex];
        const GEventRecord record = data.GetEventRecord(event);
        if (auto* title = TWindow::CastTo<TText>(mHintImage->FindChild("TitleText")))
            title->SetText(event == kAllIdolsEvent ? GetLocalizedText("gleAllIdolsBuilt")
                                                   : record.name);
        if (auto* body = TWindow::CastTo<TText>(mHintImage->FindChild("BodyText")))
            body->SetText(GetLocalizedText(GetProgressText(event)));
        // Placed at the zone's bottom-left; in client coordinates past 300 it flips left by 181 or
        // up by 210, e.g. (320,150) becomes (139,150).
        const TRect& zone = mHoverZones[mHoverIndex];
        TPoint at{zone.left, zone.bottom};
        ScreenToClient(at);
        if (at.x > kHintFlipAt) at.x -= kHintFlipX;
        if (at.y > kHintFlipAt) at.y -= kHintFlipY;
        ClientToScreen(at);
        MoveToScreen(mHintImage, at);
        SetShown(mHintImage, true);
        for (const Milestone& milestone : Milestones()) {
            if (milestone.event != event) continue;
            const int seen = data.GetSeenProgressEvent(milestone.row);
            // Hovering a glowing milestone stores 2 and refreshes, which stops its glow.
            if (seen == 1 || seen == 2) {
                data.SetSeenProgressEvent(milestone.row, 2);
                Refresh();
            }
            break;
        }
    }
    // No zone hovered: the hint goes away.
    if (mHoverIndex == -1) SetShown(mHintImage, false);
}

void GProgressWindow::ShowTreasureHint() {
    GWorld& world = GWorld::Instance();
    GWorldPlay& play = world.GetPlay();
    // Only while the world allows the treasure hint.
    if (mTreasureHint == nullptr || play.treasureHintAllowed != 1) return;
    // In screen coordinates: right of the zone when it starts left of 350, else 350 to its left;
    // e.g. left 200 and bottom 320 give (320,30).
    TPoint at{mTreasureZone.left < 350 ? mTreasureZone.left + 120 : mTreasureZone.left - 350,
              mTreasureZone.bottom};
    if (at.y > 300) at.y -= 210;
    at.y -= 80;
    MoveToScreen(mTreasureHint, at);
    SetShown(mTreasureHint, true);
    // The world records the map part as seen each time the hint appears.
    world.TreasureMapPartHaveBeenSeen();
    // A pending hide request for the second arrow is served and cleared.
    if (play.hideSecondArrow == 1) {
        play.hideSecondArrow = 0;
        SetShown(mSecondArrow, false);
    }
}

bool GProgressWindow::CanTreasureMapBtnBePressed() {
    // False only while the current tutorial event is step 16.
    return GWorld::Instance().GetGlobalData().currentTutorialEvent != kTreasureLockedStep;
}

bool GProgressWindow::CanCloseProgressWnd() {
    // Without a play screen the dialog cannot be closed; otherwise it follows the OK button, which
    // OnTimer keeps in step with the play screen.
    if (GetGameArea() == nullptr) return false;
    auto* ok = TWindow::CastTo<GButtonEx>(FindChild("progress_wnd_ok_button"));
    return ok != nullptr && ok->IsEnabled();
}

bool GProgressWindow::OnMessage(TMessage* message) {
    if (message != nullptr && message->GetType() == TMessage::kButtonPress &&
        message->GetName() == "treasure") {
        // Pressing the treasure button ends the progress lesson on the play screen.
        if (GGameAreaWindow* screen = GetGameArea()) screen->EndProgressLesson();
    }
    return false;
}

void GProgressWindow::OnProgressWndClose() {
    // The lesson ends before the world and play screen are given back.
    if (GGameAreaWindow* screen = GetGameArea()) screen->EndProgressLesson();
    GiveBack();
}

void GProgressWindow::GiveBack() {
    // Cleared first, so the destructor does not give back a second time.
    mOpen = false;
    GWorldPlay& play = GWorld::Instance().GetPlay();
    play.progressDialogOpen = 0;
    // The arrow it asked for was this dialog's to take over: left set, the next dialog would
    // show the play screen's arrow behind itself.
    play.showTutorialArrow = 0;
    // The tutorial container and arrow go back to the play screen.
    if (GGameAreaWindow* screen = GetGameArea()) screen->GiveTutorialBackToPlayScreen();
}
