// GUIDs, the runtime generator, the process, version data and modules.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

#include "port/control.h"
#include "port/system/crtrandom.h"
#include "port/system/guid.h"
#include "port/system/lasterror.h"
#include "port/system/module.h"
#include "port/system/process.h"
#include "port/system/sync.h"
#include "port/system/version.h"
#include "support/tempdir.h"

namespace {

// Two fresh GUIDs must differ, and the top nibble of Data3 must be 4, the version field of a
// random GUID; a null out-pointer is expected to return E_FAIL.
TEST(GuidTest, FreshAndRandom) {
    GUID a{}, b{};
    ASSERT_EQ(CoCreateGuid(&a), S_OK);
    ASSERT_EQ(CoCreateGuid(&b), S_OK);
    EXPECT_NE(std::memcmp(&a, &b, sizeof a), 0);
    // Data3 is 16 bits wide, so shifting by 12 leaves only its top four bits, e.g. 0x4A1F >> 12 is
    // 4.
    EXPECT_EQ(a.Data3 >> 12, 4);
    EXPECT_EQ(CoCreateGuid(nullptr), E_FAIL);
}

// Seeding with 1 must reproduce this fixed five-value sequence, so a seeded run replays the same
// numbers.
TEST(CrtRandomTest, RangeAndSequence) {
    CrtSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(CrtRand(), value);
    // A second seed then checks that 10000 draws all stay within 0..32767, a 15-bit range.
    CrtSrand(12345);
    for (int i = 0; i < 10000; ++i) {
        int value = CrtRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 32767);
    }
}

// Thrown by the exit handler so ExitProcess unwinds back into the test instead of ending the
// process; it carries the code that was passed to ExitProcess.
struct ExitCalled : std::runtime_error {
    explicit ExitCalled(int c) : std::runtime_error("exit"), code(c) {}
    int code;
};

TEST(ProcessTest, ExitIsCaught) {
    // The throwing handler is process-wide, so it is reset at the end; otherwise later tests would
    // inherit it.
    port::control::SetExitHandler([](int code) { throw ExitCalled(code); });
    try {
        ExitProcess(3);
    } catch (const ExitCalled& e) {
        EXPECT_EQ(e.code, 3);
    }
    port::control::SetExitHandler(nullptr);
}

// GetVersion packs the major version in the low byte, the minor version in the next byte and the
// build in the high word. The default is expected to be 5.1; after SetOsVersion(6, 0, 6000) the
// low word reads 0x0006 and the high word 6000.
TEST(ProcessTest, Version) {
    DWORD version = GetVersion();
    EXPECT_EQ(version & 0xFF, 5u);
    EXPECT_EQ((version >> 8) & 0xFF, 1u);
    port::control::SetOsVersion(6, 0, 6000);
    EXPECT_EQ(GetVersion() & 0xFFFF, 0x0006u);
    EXPECT_EQ(GetVersion() >> 16, 6000u);
    // Restores the default so later tests see 5.1 again.
    port::control::SetOsVersion(5, 1, 2600);
}

class InstanceLockTest : public ::testing::Test {
protected:
    // Each test gets its own temporary lock folder, so locks held by other tests cannot be seen.
    void SetUp() override { port::control::SetInstanceLockFolder(mDir.Path()); }
    testing_support::TempDir mDir;
};

// The first create of a name reports ERROR_SUCCESS; any later create while the name is held still
// returns a handle but sets ERROR_ALREADY_EXISTS.
TEST_F(InstanceLockTest, SecondHolderSeesAlreadyExists) {
    HANDLE first = CreateInstanceMutexA("C/PROGRAMS/UMBRAVA.EXE_MUTEX");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    HANDLE second = CreateInstanceMutexA("C/PROGRAMS/UMBRAVA.EXE_MUTEX");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(second);

    // Another process sees the lock too.
    pid_t child = fork();
    // The forked child checks the lock and reports through its exit status; _exit skips the test
    // framework's teardown in the copied process.
    if (child == 0) {
        HANDLE other = CreateInstanceMutexA("C/PROGRAMS/UMBRAVA.EXE_MUTEX");
        _exit(other != nullptr && GetLastError() == ERROR_ALREADY_EXISTS ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // Closing the holding handle frees the name, so the next create reports ERROR_SUCCESS. Closing
    // the non-holding handle earlier did not free it, since the child still saw the name held.
    CloseHandle(first);
    HANDLE third = CreateInstanceMutexA("C/PROGRAMS/UMBRAVA.EXE_MUTEX");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(third);

    // Another name is another lock.
    HANDLE other = CreateInstanceMutexA("OTHER_MUTEX");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(other);
}

// Names differing only in '/' versus '_', and names over 300 characters that share a long prefix,
// must each be a separate lock; repeating the long name must still find it held.
TEST_F(InstanceLockTest, NamesThatLookAlikeOrRunLongAreStillTheirOwnLocks) {
    const std::string longName = "/" + std::string(300, 'P') + "/UMBRAVA_MUTEX";
    const std::string longOther = "/" + std::string(300, 'P') + "/OTHER_MUTEX";
    HANDLE held[4] = {};
    const char* names[] = {"A/B_MUTEX", "A_B_MUTEX", longName.c_str(), longOther.c_str()};
    for (int i = 0; i < 4; ++i) {
        held[i] = CreateInstanceMutexA(names[i]);
        ASSERT_NE(held[i], nullptr) << names[i];
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << names[i];
    }
    HANDLE again = CreateInstanceMutexA(longName.c_str());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(again);
    for (HANDLE handle : held)
        CloseHandle(handle);
}

// A second start knocks on the holder's socket: the holder's handler runs (on the lock's own
// thread), also for a knock that came before the handler was set, and also from another
// process; without a holder, or once the lock is closed, nobody answers.
TEST_F(InstanceLockTest, ASecondStartKnocksAndTheHolderHears) {
    const char* kName = "C/PROGRAMS/UMBRAVA.EXE_MUTEX";
    // With no holder yet, a knock finds nobody to answer and returns false.
    EXPECT_FALSE(KnockOnInstanceA(kName));
    HANDLE first = CreateInstanceMutexA(kName);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(GetLastError(), ERROR_SUCCESS);

    std::mutex mutex;
    std::condition_variable changed;
    int knocks = 0;
    // Blocks until the handler has counted at least count knocks, giving up after 30 seconds; the
    // predicate's final value is returned, so false means the knock was never heard. The handler
    // runs on another thread, hence the mutex and condition variable.
    const auto waitFor = [&](int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return knocks >= count; });
    };
    // Before a handler: kept for it.
    EXPECT_TRUE(KnockOnInstanceA(kName));
    SetInstanceKnockHandler(first, [&] {
        std::lock_guard<std::mutex> lock(mutex);
        ++knocks;
        changed.notify_all();
    });
    EXPECT_TRUE(waitFor(1));
    EXPECT_TRUE(KnockOnInstanceA(kName));
    EXPECT_TRUE(waitFor(2));

    // A handle that holds nothing listens to nothing: the holder still hears.
    HANDLE second = CreateInstanceMutexA(kName);
    ASSERT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // second holds nothing, so its handler must never run; if it did, ADD_FAILURE would record it.
    SetInstanceKnockHandler(second, [] { ADD_FAILURE() << "the second handle heard a knock"; });
    pid_t child = fork();
    // A knock from a forked child must reach the holder in this process, raising the count to 3.
    if (child == 0) _exit(KnockOnInstanceA(kName) ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(waitFor(3));
    CloseHandle(second);

    EXPECT_FALSE(KnockOnInstanceA("OTHER_MUTEX"));
    CloseHandle(first);
    // After the holder closes, knocks go unanswered; a final count of 3 shows no knock was heard
    // twice.
    EXPECT_FALSE(KnockOnInstanceA(kName));
    EXPECT_EQ(knocks, 3);
}

TEST_F(InstanceLockTest, InjectedFailure) {
    // Arms a failure for CreateInstanceMutexA; the next create returns null and leaves
    // ERROR_ACCESS_DENIED in GetLastError.
    port::control::InjectFailure("CreateInstanceMutexA", ERROR_ACCESS_DENIED, 1);
    EXPECT_EQ(CreateInstanceMutexA("X"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

// Reads the version resource of the running test binary through /proc/self/exe; the size call is
// expected to set the handle it was given as 1 to 0.
TEST(VersionTest, FixedPartAndTexts) {
    DWORD handle = 1;
    DWORD size = GetFileVersionInfoSizeA("/proc/self/exe", &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<char> block(size);
    ASSERT_TRUE(GetFileVersionInfoA("/proc/self/exe", 0, size, block.data()));

    void* value = nullptr;
    UINT length = 0;
    // The root path "\\" yields the fixed part, recognised by its signature and a length equal to
    // the struct size.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    auto* fixed = static_cast<VS_FIXEDFILEINFO*>(value);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(length, sizeof(VS_FIXEDFILEINFO));

    ASSERT_TRUE(
        VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\ProductName", &value, &length));
    EXPECT_STREQ(static_cast<char*>(value), "Umbrava");
    // 8 is the seven letters of the text plus its terminating null.
    EXPECT_EQ(length, 8u);
    EXPECT_TRUE(
        VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\InternalName", &value, &length));
    EXPECT_FALSE(
        VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\Nothing", &value, &length));

    // Hiding the version info makes both the size query and the read fail, as for a file without a
    // resource; it is reset so later tests see it again.
    port::control::SetVersionInfoHidden(true);
    EXPECT_EQ(GetFileVersionInfoSizeA("/proc/self/exe", &handle), 0u);
    EXPECT_FALSE(GetFileVersionInfoA("/proc/self/exe", 0, size, block.data()));
    port::control::SetVersionInfoHidden(false);
}

// DLL names are expected to fail with ERROR_MOD_NOT_FOUND, as is a shared object that does not
// exist.
TEST(ModuleTest, WindowsLibrariesAreNotFound) {
    EXPECT_EQ(LoadLibraryA("bvservlet_stub.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(LoadLibraryA("USER32.DLL"), nullptr);
    EXPECT_EQ(LoadLibraryA("no-such-library.so"), nullptr);
}

// A real shared library loads and its exports resolve by name; cos(0.0) is exactly 1.0, so an
// exact comparison holds. A missing export returns null with ERROR_PROC_NOT_FOUND.
TEST(ModuleTest, SharedLibrarySymbols) {
    HMODULE library = LoadLibraryA("libm.so.6");
    ASSERT_NE(library, nullptr);
    auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(GetProcAddress(library, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_TRUE(FreeLibrary(library));
}

}  // namespace
