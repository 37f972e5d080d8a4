#include "scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>

#include "foundation/prefs/stringtable.h"
#include "platform/platform.h"
#include "script/lua/lua.h"
#include "support/tempdir.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;
using testing_support::ArgbImage;

// How long the game has to end after the last step.
constexpr auto kEndWait = std::chrono::seconds(20);
// Between two input events.
constexpr auto kInputGap = std::chrono::milliseconds(120);
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// The alert dialog's modal (scripts/ub_alert.lua), and how long it shows before it is closed.
constexpr char kAlert[] = "alert";
constexpr char kAlertDialog[] = "scripts/ub_alert.lua";
constexpr auto kAlertSettle = std::chrono::milliseconds(400);
// Where the pointer rests while an alert shows: on the status panel, clear of the alert.
constexpr int kAlertRestX = 700;
constexpr int kAlertRestY = 525;
// How much longer than its settle a step waits for frames drawn on a screen that draws none.
constexpr auto kFrameWait = std::chrono::seconds(2);
// A screen that draws no frames is still once no frame came for this long and two looks this far
// apart are the same: the display's own thread shows a frame drawn before well within it.
constexpr auto kStillGap = std::chrono::milliseconds(150);
// The lines of the log printed when a step gives up.
constexpr size_t kLogTail = 40;

uint64_t FramesDrawn() {
    const TWindowManager* manager = TWindowManager::Get();
    return manager != nullptr ? manager->GetFramesDrawn() : 0;
}

bool ShownInTree(TWindow* window) {
    for (; window != nullptr; window = window->GetParent())
        if ((window->GetFlags() & TWindow::kVisible) == 0) return false;
    return true;
}

}  // namespace

Scenario::Scenario(TPlatform* platform, std::string part, std::string runFolder,
                   std::string userFolder, LayoutExpect& expect, std::vector<Step> steps,
                   Outcome& outcome)
    : mPlatform(platform),
      mPart(std::move(part)),
      mRunFolder(std::move(runFolder)),
      mUserFolder(std::move(userFolder)),
      mExpect(expect),
      mSteps(std::move(steps)),
      mOutcome(outcome) {}

Scenario::~Scenario() = default;

bool Scenario::Execute() {
    if (mX == nullptr) {
        mX = std::make_unique<testing_support::XSession>();
        if (!mX->Connected()) {
            Check("an X server to drive the game", false, mX->WhyNot());
            std::fflush(stdout);
            std::_Exit(1);
        }
        mStepStart = Clock::now();
        mStarted = mStepStart;
    }
    const auto now = Clock::now();
    // The input of the last step is sent before the driver ends.
    if (!mInput.empty()) {
        if (now >= mNextInput) {
            const Input input = std::move(mInput.front());
            mInput.pop_front();
            input.send();
            mNextInput = now + kInputGap;
        }
        mStepStart = now;
        mReady = false;
        return true;
    }
    if (Finished()) {
        // The last step ends the game: the driver stays to fail a game that does not end.
        if (now - mStepStart > kEndWait) {
            Check("the game ends after the last step", false,
                  "still running after " + std::to_string(kEndWait.count()) + " s");
            std::_Exit(1);
        }
        return true;
    }
    // An alert that comes while a step's condition holds takes the screen: once it is closed the
    // condition must hold its settle time afresh, so that the grab shows the screen without it.
    if (CloseAlert(now)) {
        mReady = false;
        return true;
    }
    while (!Finished() && mSteps[mIndex].leftOut && mSteps[mIndex].leftOut(*this)) {
        std::printf("step: %s: left out [%.1f s]\n", mSteps[mIndex].what.c_str(),
                    std::chrono::duration<double>(now - mStarted).count());
        ++mIndex;
        mReady = false;
        mStepStart = now;
    }
    mOutcome.finished = Finished();
    if (Finished()) return true;
    const Step& step = mSteps[mIndex];
    if ((!FindWindow() && step.needsWindow) || !step.ready(*this)) {
        mReady = false;
        SendAgainAfterAlert(now);
        if (now - mStepStart > step.limit) GiveUp(step);
        return true;
    }
    if (!mReady) {
        mReady = true;
        mReadySince = now;
        mReadyFrame = FramesDrawn();
        ForgetStillness();
    }
    if (now - mReadySince < step.settle) return true;
    // A frame under way when the condition began may show the state before it: the second frame
    // drawn since shows it. A screen that draws no frame (nothing changes) is taken once it
    // holds still, or as it is after a while.
    if (FramesDrawn() < mReadyFrame + 2 && now - mReadySince < step.settle + kFrameWait &&
        !ScreenHoldsStill(now))
        return true;
    // The time since the driver's first turn, so that a slow run shows where its time went.
    std::printf("step: %s [%.1f s]\n", step.what.c_str(),
                std::chrono::duration<double>(now - mStarted).count());
    std::fflush(stdout);
    mActTop = TopModal();
    step.act(*this);
    mActInput.assign(mInput.begin(), mInput.end());
    mAlertSinceAct = false;
    mAgainReady = false;
    ++mIndex;
    mReady = false;
    mStepStart = Clock::now();
    mOutcome.finished = Finished();
    return true;
}

bool Scenario::ScreenHoldsStill(Clock::time_point now) {
    const TWindowManager* manager = TWindowManager::Get();
    const uint64_t frames = FramesDrawn();
    if (manager == nullptr || manager->IsRedrawNeeded() || mWindow == 0 || !mStillSince ||
        frames != mStillFrame) {
        mStillSince = now;
        mStillFrame = frames;
        mStillLook.reset();
        return false;
    }
    // The looks leave the map of the last grab as it was (a step's checks read it).
    const ScreenMap map = mMap;
    if (!mStillLook) {
        if (now - *mStillSince < kStillGap) return false;
        mStillLook.emplace(now, Look());
        mMap = map;
        return false;
    }
    if (now - mStillLook->first < kStillGap) return false;
    ArgbImage again = Look();
    mMap = map;
    const ArgbImage& first = mStillLook->second;
    if (!again.pixels.empty() && again.width == first.width && again.height == first.height &&
        again.pixels == first.pixels)
        return true;
    // Still changing: the look just taken is the one the next is compared with.
    mStillLook.emplace(now, std::move(again));
    return false;
}

bool Scenario::CloseAlert(Clock::time_point now) {
    if (!mCloseAlerts || TopModal() != kAlert || Shown("ok") == nullptr ||
        (mKeepAlert && mKeepAlert(*this))) {
        mAlertReady = false;
        return false;
    }
    mStepStart = now;
    if (!mAlertReady) {
        mAlertReady = true;
        mAlertSince = now;
        mAlertFrame = FramesDrawn();
        // The pointer where a step left it may lie over the alert's title or text.
        PointAt(kAlertRestX, kAlertRestY);
    }
    if (now - mAlertSince < kAlertSettle) return true;
    if (FramesDrawn() < mAlertFrame + 2 && now - mAlertSince < kAlertSettle + kFrameWait)
        return true;
    std::printf("an alert came: closed with its OK\n");
    CheckAlert(Grab("alert-" + std::to_string(++mAlertsClosed)));
    Click("ok");
    mAlertReady = false;
    mAlertSinceAct = true;
    mAgainReady = false;
    return true;
}

void Scenario::SendAgainAfterAlert(Clock::time_point now) {
    const bool lost = mAlertSinceAct && TopModal() == mActTop &&
                      std::any_of(mActInput.begin(), mActInput.end(),
                                  [](const Input& input) { return input.again; });
    if (!lost) {
        mAgainReady = false;
        return;
    }
    // The input taken by the game before the alert came shows within a settle and two frames.
    if (!mAgainReady) {
        mAgainReady = true;
        mAgainSince = now;
        mAgainFrame = FramesDrawn();
    }
    if (now - mAgainSince < kAlertSettle) return;
    if (FramesDrawn() < mAgainFrame + 2 && now - mAgainSince < kAlertSettle + kFrameWait) return;
    std::printf("the alert came before the game took the last step's input: it is sent again\n");
    for (const Input& input : mActInput)
        if (input.again) mInput.push_back(input);
    mAlertSinceAct = false;
    mAgainReady = false;
}

void Scenario::MarkSound(const std::string& label) {
    mInput.push_back(
        {[this, label] {
             std::error_code error;
             const auto bytes =
                 std::filesystem::file_size(mRunFolder + "/" + mPart + "-audio.raw", error);
             std::ofstream(mRunFolder + "/" + mPart + "-audio-marks.txt", std::ios::app)
                 << label << ' ' << (error ? 0 : bytes) << '\n';
         },
         false});
}

std::string Scenario::GlobalText(const char* name) const {
    TWindowManager* manager = TWindowManager::Get();
    if (manager == nullptr || manager->GetScript() == nullptr) return {};
    lua_State* L = manager->GetScript()->GetState();
    lua_pushstring(L, name);
    lua_gettable(L, LUA_GLOBALSINDEX);
    std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return text;
}

void Scenario::CheckAlert(const ArgbImage& grab) {
    // The alert lays itself out from what the program set before opening it: the same globals
    // make the expected layout, and the checks look at the grab alone.
    const std::map<std::string, std::string> globals = {
        {"AlertTitleText", GlobalText("AlertTitleText")},
        {"AlertBodyText", GlobalText("AlertBodyText")},
        {"path_to_alert_image", GlobalText("path_to_alert_image")}};
    std::string error;
    const Layout* alert = mExpect.Read(kAlertDialog, false, &error, globals);
    if (alert == nullptr) {
        Check("read the layout " + std::string(kAlertDialog), false, error);
        return;
    }
    const std::string& title = globals.at("AlertTitleText");
    Check("the alert \"" + title + "\": its frame",
          mExpect.ImageOf(grab, mMap, *alert, "background"));
    const std::string& card = globals.at("path_to_alert_image");
    if (!card.empty())
        Check("the alert \"" + title + "\": its card " + card,
              mExpect.ImageOf(grab, mMap, *alert, "picture"));
    Check("the alert \"" + title + "\": its title",
          mExpect.TextOf(grab, mMap, *alert, "title", title));
}

std::string Scenario::TopModal() const {
    TWindowManager* manager = TWindowManager::Get();
    TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
    return top != nullptr ? top->GetName().c_str() : "";
}

TWindow* Scenario::Shown(const char* name, const char* within) const {
    TWindowManager* manager = TWindowManager::Get();
    TWindow* in = manager != nullptr ? manager->GetTopModal() : nullptr;
    if (in != nullptr && within != nullptr) in = in->FindChild(within);
    TWindow* window = in != nullptr ? in->FindChild(name) : nullptr;
    return ShownInTree(window) ? window : nullptr;
}

std::string Scenario::TextOf(const char* name, const char* within) const {
    auto* text = TWindow::CastTo<TText>(Shown(name, within));
    return text != nullptr ? text->GetText().c_str() : "";
}

bool Scenario::Fullscreen() const {
    return mPlatform->IsFullscreen();
}

bool Scenario::FindWindow() {
    if (mWindow == 0) {
        TStringTable* strings = mPlatform->GetStringTable();
        const std::string title =
            strings != nullptr ? strings->GetString("windowtitle").c_str() : "";
        mWindow = mX->FindWindow(title);
        if (mWindow == 0) return false;
    }
    int x = 0, y = 0, width = 0, height = 0;
    if (!mX->Geometry(mWindow, &x, &y, &width, &height) || width <= 0 || height <= 0) {
        mWindow = 0;
        return false;
    }
    // The screen fills the window, or in full screen shows scaled between black bars.
    const double scale = std::min(static_cast<double>(width) / kScreenWidth,
                                  static_cast<double>(height) / kScreenHeight);
    mRootMap = {x + (width - kScreenWidth * scale) / 2, y + (height - kScreenHeight * scale) / 2,
                scale};
    return true;
}

void Scenario::PointAt(int x, int y) {
    // Mapped when sent: a move of the window queued before it counts.
    mInput.push_back({[this, x, y] {
        FindWindow();
        mX->MovePointer(static_cast<int>(mRootMap.left + (x + 0.5) * mRootMap.scale),
                        static_cast<int>(mRootMap.top + (y + 0.5) * mRootMap.scale));
    }});
}

void Scenario::ClickAt(int x, int y) {
    PressAt(x, y);
    Release();
}

void Scenario::PressAt(int x, int y) {
    PointAt(x, y);
    mInput.push_back({[this] { mX->Button(1, true); }});
}

void Scenario::Release() {
    mInput.push_back({[this] { mX->Button(1, false); }});
}

void Scenario::DoubleClickAt(int x, int y) {
    PointAt(x, y);
    for (int click = 0; click < 2; ++click)
        mInput.push_back({[this] {
            mX->Button(1, true);
            mX->Button(1, false);
        }});
}

void Scenario::MoveWindow(int x, int y) {
    mInput.push_back({[this, x, y] {
        if (mWindow != 0) mX->Move(mWindow, x, y);
    }});
}

void Scenario::Type(const std::string& text) {
    mInput.push_back({[this, text] { mX->Type(text); }});
}

void Scenario::Tap(testing_support::XKeySym key,
                   const std::vector<testing_support::XKeySym>& held) {
    mInput.push_back({[this, key, held] { mX->Tap(key, held); }});
}

bool Scenario::Click(const char* name, const char* within) {
    TWindow* window = Shown(name, within);
    if (window == nullptr) {
        Check(std::string("click \"") + name + "\"", false, "not shown on " + TopModal());
        return false;
    }
    const TRect rect = window->GetScreenRect();
    const int x = (rect.left + rect.right) / 2;
    const int y = (rect.top + rect.bottom) / 2;
    std::printf("click: %s at (%d, %d)\n", name, x, y);
    ClickAt(x, y);
    return true;
}

ArgbImage Scenario::Grab(const std::string& name) {
    ArgbImage image = Look();
    Keep(image, name);
    return image;
}

ArgbImage Scenario::Look() {
    // The root is grabbed (a window that is being mapped or moved cannot be); in a window the
    // grab is cut to the window's place.
    ArgbImage image = mX->Grab(mX->Root());
    mMap = mRootMap;
    int x = 0, y = 0, width = 0, height = 0;
    if (!Fullscreen() && mWindow != 0 && mX->Geometry(mWindow, &x, &y, &width, &height)) {
        x = std::clamp(x, 0, image.width);
        y = std::clamp(y, 0, image.height);
        width = std::min(width, image.width - x);
        height = std::min(height, image.height - y);
        ArgbImage window;
        window.width = width;
        window.height = height;
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                window.pixels.push_back(image.At(x + column, y + row));
        image = std::move(window);
        mMap.left -= x;
        mMap.top -= y;
    }
    return image;
}

void Scenario::Keep(const ArgbImage& image, const std::string& name) {
    const std::string path = mRunFolder + "/" + mPart + "-" + name + ".png";
    const bool written = !image.pixels.empty() && testing_support::WriteArgbPng(image, path);
    Check("grab " + path, written);
}

const Layout* Scenario::LayoutOf(const std::string& dialogFile, bool firstGame) {
    std::string error;
    const Layout* layout = mExpect.Read(dialogFile, firstGame, &error);
    if (layout == nullptr) Check("read the layout " + dialogFile, false, error);
    return layout;
}

void Scenario::Check(const std::string& what, const CheckOutcome& outcome) {
    Check(what, outcome.ok, outcome.detail);
}

void Scenario::Check(const std::string& what, bool ok, const std::string& detail) {
    std::printf("%s %s%s%s\n", ok ? "ok" : "FAIL", what.c_str(), detail.empty() ? "" : ": ",
                detail.c_str());
    std::fflush(stdout);
    mOutcome.checks.emplace_back(what, ok);
    if (!ok) ++mOutcome.failures;
}

void Scenario::GiveUp(const Step& step) {
    Check(step.what, false,
          "waited " + std::to_string(step.limit.count()) + " s in vain (top: " + TopModal() + ")");
    int pointerX = -1, pointerY = -1;
    mX->PointerPosition(&pointerX, &pointerY);
    std::printf("the pointer is at (%d, %d) of the X screen\n", pointerX, pointerY);
    if (mWindow != 0) Grab("failed");
    const std::string log = testing_support::ReadLogBelow(mUserFolder);
    std::vector<std::string> lines;
    for (size_t start = 0; start < log.size();) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    std::printf("the log's last lines:\n");
    for (size_t i = lines.size() > kLogTail ? lines.size() - kLogTail : 0; i < lines.size(); ++i)
        std::printf("  %s\n", lines[i].c_str());
    std::fflush(stdout);
    std::_Exit(1);
}

}  // namespace e2e
