// The crash guard as death tests: a child process faults under the guard, the question is
// answered by the program itself (on headless, through UMBRAVA_MESSAGE_BOXES), and the report
// and the exit status are looked at from here.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "port/system/crashreport.h"
#include "port/window/control.h"
#include "port/window/queue.h"
#include "screens/crashguard.h"
#include "support/tempdir.h"

namespace {

// Reading the null through a volatile static keeps the compiler from seeing that the write goes to
// null, so the write really faults at address 0.
[[gnu::noinline]] volatile int* NullPointer() {
    static volatile int* volatile pointer = nullptr;
    return pointer;
}

[[gnu::noinline]] void WriteThroughNull() {
    *NullPointer() = 1;
}

// A real division by zero, which the undefined-behaviour checker must let trap.
#if defined(__clang__)
#define NO_DIVIDE_CHECK __attribute__((noinline, no_sanitize("integer-divide-by-zero")))
#else
#define NO_DIVIDE_CHECK __attribute__((noinline))
#endif
// The divisor is only known at run time, so the division by zero happens here, inside this call.
NO_DIVIDE_CHECK int Divide(int dividend, int divisor) {
    return dividend / divisor;
}

// Volatile, so the depth is not fixed when the code is built. 1 << 30 frames of at least 512 bytes
// each is far beyond any stack, so Recurse overflows before it gets there.
volatile int gDepthLimit = 1 << 30;

// Each frame's volatile block is read again after the inner call returns, which keeps every frame
// on the stack and stops the call from becoming a loop.
[[gnu::noinline]] int Recurse(int depth) {
    volatile char block[512];
    block[0] = static_cast<char>(depth);
    if (depth >= gDepthLimit) return block[0];
    return Recurse(depth + 1) + block[0];
}

// A division by zero kills with SIGFPE. Under the address checker its own handler takes the
// signal, says so and ends the process as its options ask; either way not through the guard,
// which would have asked its question and written a report.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHECKER_TAKES_SIGFPE 1
#endif
#endif
#if defined(CHECKER_TAKES_SIGFPE)
// Under the address checker any exit status is accepted, and the test matches on the checker's
// message instead.
bool KilledByTheDivision(int) {
    return true;
}
constexpr char kDivisionMessage[] = "AddressSanitizer: FPE";
#else
bool KilledByTheDivision(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGFPE;
}
// An empty pattern matches any output.
constexpr char kDivisionMessage[] = "";
#endif

class CrashGuardTest : public ::testing::Test {
protected:
    // In the child: the prompt program, its answer, the folder the report goes to; then body
    // under the guard, as the game's main function runs.
    void Crash(const char* answer, const std::function<void()>& body,
               const char* prompt = UMBRAVA_PROGRAM) {
        // These run in the death-test child, so the settings never reach the test process itself.
        setenv("UMBRAVA_BACKEND", "headless", 1);
        setenv("UMBRAVA_MESSAGE_BOXES", answer, 1);
        port::control::SetCrashPromptProgram(prompt);
        // The report goes to crash.mdmp in the working directory, so the child moves into the
        // temporary folder. Exit code 3 marks a failed move.
        if (chdir(mDir.Path().c_str()) != 0) std::_Exit(3);
        LoadDumpWriter();
        RunUnderCrashGuard(body);
        // Every test expects exit code 1, so code 2 makes a guard that returned a failure.
        std::_Exit(2);  // the guard returned
    }

    std::string Report() const { return testing_support::ReadFileBytes(ReportPath()); }
    std::string ReportPath() const { return mDir.File("crash.mdmp"); }
    bool HasReport() const { return std::filesystem::exists(ReportPath()); }

    testing_support::TempDir mDir;
};

TEST_F(CrashGuardTest, TheAnswerChoosesTheReport) {
    const struct {
        const char* answer;
        bool written;
        bool map;
        bool stack;
    } cases[] = {
        {"cancel", false, false, false},
        {"yes", true, true, true},
        {"no", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // All cases share one folder, so a report left by the previous case has to go first.
        std::filesystem::remove(ReportPath());
        EXPECT_EXIT(Crash(c.answer, WriteThroughNull), testing::ExitedWithCode(1), "");
        ASSERT_EQ(HasReport(), c.written);
        if (!c.written) continue;
        const std::string report = Report();
        EXPECT_NE(report.find("Signal: SIGSEGV (11)"), std::string::npos) << report;
        EXPECT_NE(report.find("Fault address: 0x0000000000000000"), std::string::npos) << report;
        EXPECT_NE(report.find("Backtrace:"), std::string::npos);
        EXPECT_EQ(report.find("Memory map:") != std::string::npos, c.map);
        EXPECT_EQ(report.find("Stack from") != std::string::npos, c.stack);
        struct stat info {};
        ASSERT_EQ(stat(ReportPath().c_str(), &info), 0);
        // The report may be read and written by its owner only.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST_F(CrashGuardTest, WithoutAWriterNothingIsWritten) {
    EXPECT_EXIT(
        {
            port::control::SetCrashReportsAvailable(false);
            Crash("yes", WriteThroughNull);
        },
        testing::ExitedWithCode(1), "");
    EXPECT_FALSE(HasReport());
}

TEST_F(CrashGuardTest, WithoutAnAnswerTheNormalReportIsWritten) {
    // A prompt program that cannot be run gives no answer, and the plain report is still written.
    EXPECT_EXIT(Crash("yes", WriteThroughNull, "/nonexistent/prompt"), testing::ExitedWithCode(1),
                "");
    ASSERT_TRUE(HasReport());
    EXPECT_EQ(Report().find("Memory map:"), std::string::npos);
}

TEST_F(CrashGuardTest, APendingQuitDoesNotStopTheQuestion) {
    EXPECT_EXIT(Crash("no",
                      [] {
                          // A quit already posted must not skip the question: the answer "no"
                          // still leads to a report.
                          PostQuitMessage(3);
                          WriteThroughNull();
                      }),
                testing::ExitedWithCode(1), "");
    EXPECT_TRUE(HasReport());
}

TEST_F(CrashGuardTest, AStackOverflowIsCaught) {
    EXPECT_EXIT(Crash("yes", [] { Recurse(0); }), testing::ExitedWithCode(1), "");
    ASSERT_TRUE(HasReport());
    EXPECT_NE(Report().find("Stack from"), std::string::npos);
}

TEST_F(CrashGuardTest, ALinkNamedLikeTheReportIsNotFollowed) {
    const std::string target = mDir.File("elsewhere.txt");
    ASSERT_TRUE(testing_support::WriteFileBytes(target, "keep"));
    // The report path is a link to another file. The guard must neither write through the link nor
    // replace it.
    std::filesystem::create_symlink(target, ReportPath());
    EXPECT_EXIT(Crash("no", WriteThroughNull), testing::ExitedWithCode(1), "");
    EXPECT_EQ(testing_support::ReadFileBytes(target), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(ReportPath()));
}

TEST_F(CrashGuardTest, OtherFailuresTakeTheirUsualCourse) {
    EXPECT_EXIT(Crash("no",
                      [] {
                          // A fault on a thread other than the guarded one is killed by SIGSEGV as
                          // usual.
                          std::thread other(WriteThroughNull);
                          other.join();
                      }),
                testing::KilledBySignal(SIGSEGV), "");
    EXPECT_EXIT(Crash("no",
                      [] {
                          volatile int zero = 0;
                          volatile int quotient = Divide(1, zero);
                          (void)quotient;
                      }),
                KilledByTheDivision, kDivisionMessage);
    // A SIGSEGV sent with raise is not handled as a fault: the process dies of it and no report is
    // written.
    EXPECT_EXIT(Crash("no", [] { raise(SIGSEGV); }), testing::KilledBySignal(SIGSEGV), "");
    EXPECT_FALSE(HasReport());
}

// Runs in the test process itself: the exception passes through the guard, and the SIGSEGV
// disposition afterwards must equal the one from before.
TEST_F(CrashGuardTest, AnExceptionPassesAndTheHandlersGoBack) {
    struct sigaction before {};
    sigaction(SIGSEGV, nullptr, &before);
    EXPECT_THROW(RunUnderCrashGuard([] { throw std::runtime_error("not ours"); }),
                 std::runtime_error);
    struct sigaction after {};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
