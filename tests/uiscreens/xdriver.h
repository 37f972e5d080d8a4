// What the scenes that drive the program through the X server themselves share (hiscoresscene.cpp,
// progressscene.cpp): the main loop turned by hand (each platform event to the window manager),
// the program's window found on the X server, the pointer moved and clicked inside it, and grabs
// written beside the program once the manager has drawn everything.
//
// Main thread only.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "ink.h"
#include "patience.h"
#include "platform/platform.h"
#include "platform/platformevent.h"
#include "screensgame.h"
#include "support/imagewriter.h"
#include "support/xsession.h"
#include "ui/windowmanager.h"

namespace uiscreens {

class XDriver {
public:
    static constexpr auto kWait = Patience(std::chrono::seconds(10));

    // fail is told what could not be grabbed or written.
    XDriver(TPlatform* platform, testing_support::XSession& x, std::string title,
            std::function<void(const std::string&)> fail)
        : mPlatform(platform), mX(x), mTitle(std::move(title)), mFail(std::move(fail)) {}

    // One turn of the main loop; false once the program is asked to end.
    bool Turn() {
        TPlatformEvent event;
        mPlatform->GetEvent(event);
        if (event.type == kEventClose || event.type == kEventQuit) return false;
        TWindowManager::Get()->HandleEvent(event);
        return true;
    }
    void TurnFor(std::chrono::milliseconds time) {
        const auto end = Clock::now() + time;
        while (Clock::now() < end && Turn()) {
        }
    }
    // Turns until done answers true; false when kWait passed first.
    bool TurnUntil(const std::function<bool()>& done) {
        const auto end = Clock::now() + kWait;
        while (!done()) {
            if (Clock::now() > end || !Turn()) return false;
        }
        return true;
    }
    // The window of the title on the X server, and its place.
    bool FindWindow() {
        const auto end = Clock::now() + kWait;
        while ((mWindow = mX.FindWindow(mTitle.c_str())) == 0 && Clock::now() < end)
            TurnFor(std::chrono::milliseconds(50));
        int width = 0;
        int height = 0;
        return mWindow != 0 && mX.Geometry(mWindow, &mLeft, &mTop, &width, &height);
    }
    // The pointer to the window's point, then the loop turned a while.
    void PointAt(int x, int y) {
        mX.MovePointer(mLeft + x, mTop + y);
        TurnFor(std::chrono::milliseconds(150));
    }
    // A click of the left button in the middle of the box.
    void Click(const Box& box) {
        PointAt((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        mX.Button(1, true);
        TurnFor(std::chrono::milliseconds(100));
        mX.Button(1, false);
        TurnFor(std::chrono::milliseconds(150));
    }
    // The picture once the manager has drawn it (and the display shown it), written beside the
    // program as NAME.png.
    testing_support::ArgbImage Grab(const std::string& name) {
        if (!TurnUntil([] { return !TWindowManager::Get()->IsRedrawNeeded(); }))
            mFail("the window was still being redrawn when " + name + " was due");
        return GrabShown(name);
    }
    // The same for a window that asks for a redraw on every frame (the map redraws the island
    // on a timer), from which the manager never settles: the picture once two frames were drawn
    // after the call.
    testing_support::ArgbImage GrabRedrawing(const std::string& name) {
        const uint64_t drawn = TWindowManager::Get()->GetFramesDrawn();
        if (!TurnUntil([drawn] { return TWindowManager::Get()->GetFramesDrawn() >= drawn + 2; }))
            mFail("no frame was drawn for " + name);
        return GrabShown(name);
    }

private:
    using Clock = std::chrono::steady_clock;

    // The window grabbed once the display has had time to show what was drawn.
    testing_support::ArgbImage GrabShown(const std::string& name) {
        TurnFor(std::chrono::milliseconds(300));
        testing_support::ArgbImage image = mX.Grab(mWindow);
        const std::string path = RunFolder() + name + ".png";
        if (image.pixels.empty() || !testing_support::WriteArgbPng(image, path))
            mFail("could not grab or write " + path);
        std::printf("grab: %s\n", path.c_str());
        return image;
    }

    TPlatform* mPlatform;
    testing_support::XSession& mX;
    std::string mTitle;
    std::function<void(const std::string&)> mFail;
    testing_support::XWindowId mWindow = 0;
    int mLeft = 0;
    int mTop = 0;
};

}  // namespace uiscreens
