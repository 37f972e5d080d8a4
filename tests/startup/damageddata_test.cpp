// Start-up with data that is not what it should be: special files where the program reads its
// data (a pipe with no writer would keep a stream waiting for ever, so these tests would hang
// rather than fail), damaged settings, and a main loop script that is missing, does not compile
// or fails as it runs. Each ends with one line in the log naming the file and the reason; a main
// loop script that cannot run also ends the game with a box and a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "port/control.h"
#include "port/window/queue.h"
#include "screens/gamemain.h"
#include "support/logcapture.h"
#include "support/printers.h"
#include "support/startupfixture.h"

namespace startup_test {
namespace {

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

class DamagedDataTest : public StartupTest {
protected:
    void MakePipe(const std::string& path) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << path;
    }
    std::string Log() const { return ReadFileBytes(UserFolder() + "/logfile.txt"); }
    size_t CountInLog(const std::string& text) const {
        return testing_support::CountOccurrences(Log(), text);
    }
    // Runs the game's own main function, with the quit already posted so that its event loop
    // ends at once; its exit code.
    int RunGame() {
        int code = -1;
        gGameBody = [&](TPlatform* platform, const char* commandLine) {
            PostQuitMessage(0);
            GameMain(platform, commandLine);
            code = GameExitStatus();
        };
        EXPECT_EQ(Run(""), kReturned);
        return code;
    }
};

TEST_F(DamagedDataTest, PipesWhereverStartUpReadsAreMissing) {
    MakePipe(Asset("settings.xml"));
    MakePipe(mProgramFolder + "final.txt");
    MakePipe(Asset("strings.xml"));
    MakePipe(Asset("pack.bvp"));
    MakePipe(Asset("install.txt"));
    MakePipe(Asset("scripts/mainloop.lua"));
    MakePipe(UserFolder() + "/strings_user.xml");
    MakePipe(UserFolder() + "/prefs.dat");
    EXPECT_EQ(RunGame(), 1);  // no main loop script, as if it were missing
    // The three read by their real paths are named (the preferences by the game's settings,
    // which then keep the pipe rather than replace it); the scan passes over the others.
    EXPECT_EQ(CountInLog("assets/settings.xml is a pipe, not a file: not read"), 1u) << Log();
    EXPECT_EQ(CountInLog("final.txt is a pipe, not a file: not read"), 1u) << Log();
    EXPECT_EQ(CountInLog("prefs.dat is a pipe, not a file: not read"), 1u) << Log();
    EXPECT_EQ(CountInLog("The main loop script scripts/mainloop.lua is missing"), 1u) << Log();
    EXPECT_EQ(CountInLog("is a pipe, not a file"), 3u) << Log();
    EXPECT_TRUE(std::filesystem::is_fifo(UserFolder() + "/prefs.dat"));
}

TEST_F(DamagedDataTest, DamagedSettingsFilesAreNamed) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"<options><a>1</a></options>",
         "Settings file ::assets/settings.xml holds no settings element: no settings read"},
        {"", "Settings file ::assets/settings.xml holds no settings element: no settings read"},
        {"ZXML\x01", "XML file ::assets/settings.xml is damaged: ZXML data cut short: 5 bytes"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileBytes(Asset("settings.xml"), c.text));
        EXPECT_EQ(Run(""), kReturned);
        EXPECT_EQ(CountInLog(c.line), 1u) << c.text << "\n" << Log();
    }
    // A settings file of more than a MiB is not read.
    std::filesystem::resize_file(Asset("settings.xml"), 1024 * 1024 + 1);
    EXPECT_EQ(Run(""), kReturned);
    EXPECT_EQ(CountInLog("XML file ::assets/settings.xml not read: it holds 1048577 bytes, more "
                         "than the 1048576 read"),
              1u)
        << Log();
}

// A main loop script that is missing, does not compile or fails as it runs (in its chunk or at
// once in the flow it starts) leaves the game nothing to show: a box names the file and the log,
// and the game ends with a failure without waiting for the quit.
TEST_F(DamagedDataTest, AFailedMainLoopScriptEndsTheGameWithABox) {
    struct Case {
        const char* script;  // null: no script
        const char* line;    // null: it runs
    };
    const char* const kFailed = "The main loop script scripts/mainloop.lua failed to load or run.";
    const Case cases[] = {
        {nullptr, "The main loop script scripts/mainloop.lua is missing."},
        {"x = 1", nullptr},
        {"this is not Lua", kFailed},
        {"error('broken on purpose')", kFailed},
        {"return function() error('flow broken on purpose') end", kFailed},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(Asset("scripts/mainloop.lua"));
        if (c.script != nullptr) {
            std::filesystem::create_directories(Asset("scripts"));
            ASSERT_TRUE(WriteFileBytes(Asset("scripts/mainloop.lua"), c.script));
        }
        const char* shown = c.script != nullptr ? c.script : "(none)";
        port::control::ClearMessageBoxes();
        EXPECT_EQ(RunGame(), c.line != nullptr ? 1 : 0) << shown;
        EXPECT_EQ(CountInLog("The main loop script"), c.line != nullptr ? 1u : 0u)
            << shown << Log();
        const auto boxes = port::control::MessageBoxes();
        if (c.line == nullptr) {
            EXPECT_TRUE(boxes.empty()) << shown;
            continue;
        }
        EXPECT_EQ(CountInLog(c.line), 1u) << shown << "\n" << Log();
        EXPECT_EQ(CountInLog("The script scripts/mainloop.lua failed to load or run; the game "
                             "cannot go on and ends."),
                  1u)
            << shown << "\n" << Log();
        ASSERT_EQ(boxes.size(), 1u) << shown;
        EXPECT_NE(boxes[0].text.find("\"scripts/mainloop.lua\" failed to load or run"),
                  std::string::npos)
            << boxes[0].text;
        EXPECT_NE(boxes[0].text.find(UserFolder() + "/logfile.txt"), std::string::npos)
            << boxes[0].text;
    }
    // The reason is the script layer's, and names the file.
    EXPECT_NE(Log().find("flow broken on purpose"), std::string::npos) << Log();
}

}  // namespace
}  // namespace startup_test
