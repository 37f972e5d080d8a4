// A test's player on the headless backend: a task on the application's task list that moves the
// fake clock on and runs one step a turn of the main loop until the step answers true, then the
// next. A run that takes more than the turns allowed is noted as hung at its step and ended with
// TPlatform::Quit(1); once the last step is done, the done action runs (once), if there is one.
//
// Main thread only, like the task list.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/task/task.h"
#include "platform/platform.h"
#include "port/system/control.h"

namespace testing_support {

class TStepPlayer : public TTask {
public:
    using Step = std::function<bool()>;
    static constexpr int kMaxTurns = 20000;
    static constexpr DWORD kTurnTime = 4;

    TStepPlayer(std::vector<Step> steps, std::vector<std::string>* notes,
                std::function<void()> done = nullptr)
        : mSteps(std::move(steps)), mNotes(notes), mDone(std::move(done)) {}

    bool Execute() override {
        port::control::AdvanceTime(kTurnTime);
        if (++mTurns > kMaxTurns) {
            mNotes->push_back("hung at step " + std::to_string(mStep));
            TPlatform::Quit(1);
            return false;
        }
        if (mStep < mSteps.size() && mSteps[mStep]()) ++mStep;
        if (mStep == mSteps.size() && mDone) {
            std::function<void()> done = std::move(mDone);
            mDone = nullptr;
            done();
        }
        return true;
    }

private:
    std::vector<Step> mSteps;
    size_t mStep = 0;
    int mTurns = 0;
    std::vector<std::string>* mNotes;
    std::function<void()> mDone;
};

}  // namespace testing_support
