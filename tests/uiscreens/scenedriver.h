// What the scenes that play the game's main function end to end share (dialogscene.cpp,
// menusscene.cpp): a driver thread with its list of failures, told when the program's main
// routine returned, that waits for the program to end by itself and ends the process (exit 1,
// the failures printed) when it does not.
//
// The driver's body runs on its own thread; Fail and Failures take a lock, so either thread may
// call them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "patience.h"

namespace uiscreens {

class SceneDriver {
public:
    // How long the program has to end by itself after the driver's last step.
    static constexpr auto kEndWait = Patience(std::chrono::seconds(15));
    static constexpr auto kPoll = std::chrono::milliseconds(50);

    SceneDriver() = default;
    virtual ~SceneDriver() { Join(); }
    SceneDriver(const SceneDriver&) = delete;
    SceneDriver& operator=(const SceneDriver&) = delete;

    // Runs the body on the driver's thread.
    void Start(std::function<void()> body) { mThread = std::thread(std::move(body)); }
    // Waits for the body to end; on the driver's own thread (the process exiting from the body)
    // it lets the thread go instead, since a thread cannot wait for itself.
    void Join() {
        if (!mThread.joinable()) return;
        if (mThread.get_id() == std::this_thread::get_id())
            mThread.detach();
        else
            mThread.join();
    }
    // The program's main routine returned.
    void ProgramEnded() { mProgramEnded = true; }
    std::vector<std::string> Failures() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFailed;
    }
    void Fail(const std::string& line) {
        std::lock_guard<std::mutex> lock(mMutex);
        mFailed.push_back(line);
    }

    // Waits for the program to end; when it does not, prints the failures and what it was
    // waiting after, and ends the process with 1: nothing else would end it.
    void WaitForTheEnd(const std::string& after) {
        auto end = std::chrono::steady_clock::now() + kEndWait;
        while (!mProgramEnded && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(kPoll);
        if (mProgramEnded) return;
        Fail("the program did not end after " + after);
        ExitFailed();
    }
    // Prints the failures and ends the process with 1.
    [[noreturn]] void ExitFailed() {
        for (const std::string& line : Failures())
            std::printf("FAIL %s\n", line.c_str());
        std::fflush(stdout);
        std::_Exit(1);
    }

private:
    std::atomic<bool> mProgramEnded{false};
    std::mutex mMutex;
    std::vector<std::string> mFailed;
    std::thread mThread;
};

}  // namespace uiscreens
