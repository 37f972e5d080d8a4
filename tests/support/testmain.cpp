// The main of every test program: the program's heap policy (port/startup.h), GoogleTest and
// GoogleMock, a home folder of the program's own, and the process-wide state put back before and
// after each test (support/teststate.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "port/startup.h"
#include "support/teststate.h"

namespace {

class ResetAroundEachTest : public testing::EmptyTestEventListener {
public:
    explicit ResetAroundEachTest(const testing_support::ProcessState& state) : mState(state) {}

    // Before the fixture is made, and after it is gone.
    void OnTestStart(const testing::TestInfo&) override { mState.Reset(); }
    void OnTestEnd(const testing::TestInfo&) override { mState.Reset(); }

private:
    const testing_support::ProcessState& mState;
};

// Whether this run is a death test's child running the program again (GoogleTest names the test
// to die in an internal flag, which InitGoogleMock takes out of the arguments).
bool IsDeathTestChild(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--gtest_internal_run_death_test", 31) == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    port::UseProgramHeap();
    const bool deathTestChild = IsDeathTestChild(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    testing_support::ProcessState state(deathTestChild);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetAroundEachTest(state));
    return RUN_ALL_TESTS();
}
