/*
 * ArtMain builds a viewer and starts it, then either hands it to the tour or calls Turn until the
 * viewer ends, recording in a global the code main returns. ArtViewer owns the island. Turn
 * handles one platform event, and an idle event updates the island and draws a frame, counting
 * frames actually drawn. RunFrames waits on that count, which lets the tour wait for drawn frames,
 * and keys change the island and the window title.
 */
#include "viewer.h"

#include <chrono>
#include <cstdio>

#include "foundation/log.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
#include "port/display/control.h"
#include "port/window/vkeys.h"
#include "runfolder.h"
#include "support/xsession.h"
#include "tour.h"

namespace artview {
namespace {

// Set by SetTourMode before the framework starts and read once by ArtMain.
bool gTour = false;
// Stays 0 for an interactive run that ends normally.
int gExitCode = 0;

// Pixels an arrow scrolls.
constexpr float kScrollStep = 40.0f;

}  // namespace

void SetTourMode(bool tour) {
    gTour = tour;
}

int ExitCode() {
    return gExitCode;
}

std::string ScreenshotPath(const std::string& name) {
    return runfolder::ScreenshotPath(kRunFolder, name);
}

// The command line is not used here.
void ArtMain(TPlatform* platform, const char* /*commandLine*/) {
    ArtViewer viewer(platform);
    if (!viewer.Start()) {
        std::fprintf(stderr, "artview: the island could not be shown (see %s)\n",
                     GetLogPath().c_str());
        gExitCode = 1;
        return;
    }
    if (gTour) {
        gExitCode = RunTour(viewer) ? 0 : 1;
        return;
    }
    // Turns until Escape, a close or a quit ends the viewer.
    while (viewer.Turn()) {
    }
}

ArtViewer::ArtViewer(TPlatform* platform) : mPlatform(platform) {}

// Sets the screen and title before loading the island; false only when loading fails.
bool ArtViewer::Start() {
    mPlatform->SetupScreen(kScreenWidth, kScreenHeight, false);
    mPlatform->SetWindowTitle(kWindowTitle);
    if (!mIsland.Load()) return false;
    mPlatform->ShowCursor(true);
    mPlatform->SetCursorImage(nullptr, 0, 0, false);
    return true;
}

bool ArtViewer::Turn() {
    if (mEnded) return false;
    TPlatformEvent event;
    mPlatform->GetEvent(event);
    switch (event.type) {
        case kEventIdle:
            mIsland.Update();
            // Only frames DrawFrame reports as drawn count, so RunFrames waits on real draws.
            if (mIsland.DrawFrame()) ++mFrames;
            break;
        case kEventClose:
        case kEventQuit:
            mEnded = true;
            break;
        case kEventKeyDown:
            HandleKey(event.value);
            break;
        default:
            break;
    }
    return !mEnded;
}

// Escape, the arrows, M and S return before the title update; Tab and the stepping keys fall
// through to it; unknown keys return unchanged.
void ArtViewer::HandleKey(int32_t code) {
    ArtIsland& island = mIsland;
    switch (code) {
        case VK_ESCAPE:
            mEnded = true;
            return;
        case VK_LEFT:
            island.Scroll(-kScrollStep, 0);
            return;
        case VK_RIGHT:
            island.Scroll(kScrollStep, 0);
            return;
        case VK_UP:
            island.Scroll(0, -kScrollStep);
            return;
        case VK_DOWN:
            island.Scroll(0, kScrollStep);
            return;
        case 'M':
            island.ShowMap(!island.IsMapShown());
            return;
        case 'S': {
            const std::string path = WriteScreenshot();
            if (!path.empty()) std::printf("artview: screenshot %s\n", path.c_str());
            return;
        }
        case VK_TAB:
            island.ChooseNext();
            break;
        case 'A':
            island.StepFigure(&FigureLook::activity);
            break;
        case 'D':
            island.StepFigure(&FigureLook::direction);
            break;
        case 'V':
            island.StepFigure(&FigureLook::variant);
            break;
        case 'I':
            island.StepFigure(&FigureLook::item);
            break;
        case 'F':
            island.StepFigure(&FigureLook::load);
            break;
        case 'H':
            island.StepFigure(&FigureLook::disease);
            break;
        case 'C':
            island.StepFigure(&FigureLook::icon);
            break;
        case 'L':
            island.NextLevel();
            break;
        case 'K':
            island.NextStock();
            break;
        default:
            return;
    }
    mPlatform->SetWindowTitle((std::string(kWindowTitle) + " - " + island.Describe()).c_str());
}

bool ArtViewer::RunFrames(int frames, int milliseconds) {
    // Relative to the count now, e.g. 10 drawn and 2 asked means waiting for 12; false on timeout
    // or an ended viewer.
    const uint64_t target = mFrames + uint64_t(frames);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (mFrames < target && !mEnded && std::chrono::steady_clock::now() < end)
        Turn();
    return mFrames >= target;
}

std::string ArtViewer::WriteScreenshot() {
    port::control::Image view = port::control::PlayerView();
    if (view.Empty()) {
        LogPrintf("artview: no screenshot, the screen cannot be read now");
        return "";
    }
    testing_support::ArgbImage image;
    image.width = view.width;
    image.height = view.height;
    image.pixels = std::move(view.argb);
    const std::string path =
        ScreenshotPath("screenshot-" + std::to_string(++mScreenshots) + ".png");
    if (!testing_support::WriteArgbPng(image, path)) {
        LogPrintf("artview: the screenshot %s could not be written", path.c_str());
        return "";
    }
    LogPrintf("artview: screenshot %s", path.c_str());
    return path;
}

}  // namespace artview
