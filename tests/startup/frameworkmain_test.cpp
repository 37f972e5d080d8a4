/*
 * Runs the start-up through the fixture with gGameBody standing in for the game, and checks what
 * that body can see. This covers configuration values from the program, settings.xml and the
 * command line, the random generator, the title, the string tables, the working directory, the
 * data folders, module plugins, game state values, the window script's functions and the task
 * list. Each test writes any input files into the asset or user folder, sets gGameBody to copy
 * values into locals, and checks them after Run returns. Several tests also check that the
 * teardown emptied the platform instance, the settings map, the file index, the game state and the
 * plugin handlers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "archivewriter.h"
#include "foundation/file/fileindex.h"
#include "foundation/prefs/stringtable.h"
#include "foundation/random.h"
#include "foundation/settingsmap.h"
#include "foundation/task/animtask.h"
#include "online/portal.h"
#include "platform/win32platform.h"
#include "port/window/messages.h"
#include "port/window/queue.h"
#include "script/luabinding.h"
#include "support/printers.h"
#include "support/startupfixture.h"
#include "ui/gamestate.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace startup_test {
namespace {

using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

str Config(const char* key) {
    // "<absent>" tells a missing key apart from a present but empty one, such as "utf8modeinit",
    // which is set to "".
    return TPlatform::GetConfig(key, "<absent>");
}

TEST_F(StartupTest, GameMainSeesEverySettingAndTeardownClearsAll) {
    std::map<std::string, std::string> seen;
    TPlatform* seenPlatform = nullptr;
    gGameBody = [&](TPlatform* platform, const char*) {
        seenPlatform = platform;
        // Each listed key must be set by start-up; the loop after Run fails for any key still read
        // as "<absent>".
        for (const char* key :
             {"installkey", "startupdir", "version", "gamename", "buildtag", "hwnd", "computerid",
              "memorymax", "texturememorymax", "utf8modeinit"}) {
            seen[key] = Config(key).c_str();
        }
        EXPECT_EQ(TPlatform::GetInstance(), platform);
    };
    EXPECT_EQ(Run("-msn"), kReturned);
    ASSERT_EQ(gGameMainCalls, 1);
    EXPECT_NE(seenPlatform, nullptr);
    for (const auto& [key, value] : seen) {
        EXPECT_NE(value, "<absent>") << key;
    }
    EXPECT_EQ(seen["installkey"], mProgramFolder);
    EXPECT_EQ(seen["gamename"], "Umbrava");
    EXPECT_EQ(seen["memorymax"], "100000000");
    EXPECT_EQ(seen["texturememorymax"], "100000000");
    EXPECT_EQ(seen["utf8modeinit"], "");
    EXPECT_NE(seen["hwnd"], "0");

    std::string log = ReadFileBytes(UserFolder() + "/logfile.txt");
    // The version line in the log is built from the same "version" value that game main read.
    EXPECT_NE(log.find("Umbrava, version " + seen["version"] + "."), std::string::npos) << log;

    // After the teardown.
    EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    for (const char* key : {"installkey", "gamename", "hwnd", "memorymax"}) {
        // The teardown removes the start-up keys from the settings map.
        EXPECT_FALSE(TSettingsMap::GetInstance().Has(key)) << key;
    }
    str name;
    // After the teardown, a search of the file index finds no file.
    EXPECT_FALSE(FindIndexedFile("", name, true));
    MSG message{};
    // The teardown leaves a WM_QUIT message in this thread's queue.
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
}

TEST_F(StartupTest, SeedsFollowTheClock) {
    // For the clock at 123456: srand(123456 * 8627 mod 104729) = srand(65711), and the four words
    // of three rand() calls each, worked out once outside the program.
    const uint32_t words[4] = {0x7ef4797eu, 0x37432cc7u, 0x402c318cu, 0x1ca2aa92u};
    TRandom expected;
    // A generator seeded with the worked-out words; its first three outputs must equal the
    // platform's first three Random calls.
    expected.SeedByArray(words, 4);
    std::vector<uint32_t> wanted = {expected.Next(), expected.Next(), expected.Next()};
    std::vector<uint32_t> drawn;
    gGameBody = [&](TPlatform* platform, const char*) {
        for (int i = 0; i < 3; ++i)
            drawn.push_back(platform->Random());
    };
    Run("");
    EXPECT_EQ(drawn, wanted);
}

TEST_F(StartupTest, TitleWithoutVersionData) {
    // With the version data hidden, the title falls back to a fixed default, and "version" and
    // "buildtag" are present but empty.
    port::control::SetVersionInfoHidden(true);
    std::string title, version, buildtag;
    gGameBody = [&](TPlatform* platform, const char*) {
        title = platform->GetTitle().c_str();
        version = Config("version").c_str();
        buildtag = Config("buildtag").c_str();
    };
    Run("");
    EXPECT_EQ(title, "Corvane Application");
    EXPECT_EQ(version, "");
    EXPECT_EQ(buildtag, "");

    // A game name set before Run survives start-up and becomes the title.
    TPlatform::SetConfig("gamename", "Moon Farm");
    Run("");
    EXPECT_EQ(title, "Moon Farm");
}

TEST_F(StartupTest, SettingsFileChildrenInDocumentOrder) {
    ASSERT_TRUE(WriteFileBytes(Asset("settings.xml"),
                               "<settings><publisher>P</publisher><colour>red</colour>"
                               "<colour>blue</colour></settings>"));
    std::string colour, publisher;
    gGameBody = [&](TPlatform*, const char*) {
        colour = Config("colour").c_str();
        publisher = Config("publisher").c_str();
    };
    EXPECT_EQ(Run(""), kReturned);
    EXPECT_EQ(colour, "blue");  // the later child wins
    EXPECT_EQ(publisher, "P");

    std::filesystem::remove(Asset("settings.xml"));
    // Run still returns, and the colour setting is then absent.
    EXPECT_EQ(Run(""), kReturned);  // a missing file is skipped
    EXPECT_EQ(colour, "<absent>");
}

TEST_F(StartupTest, StringsSwitchTheWindowScriptToUtf8) {
    bool utf8 = true;
    // Without strings.xml, the window script is not switched to UTF-8.
    gGameBody = [&](TPlatform*, const char*) { utf8 = TWindowManager::Get()->IsScriptUtf8(); };
    Run("");
    EXPECT_FALSE(utf8);

    // Each row holds a key cell followed by a value cell.
    ASSERT_TRUE(WriteFileBytes(Asset("strings.xml"),
                               "<Row><Cell><Data>HELLO</Data></Cell><Cell><Data>Hi</Data></Cell>"
                               "</Row>"));
    str text;
    gGameBody = [&](TPlatform* platform, const char*) {
        utf8 = TWindowManager::Get()->IsScriptUtf8();
        text = platform->GetStringTable()->GetString("HELLO");
    };
    Run("");
    EXPECT_TRUE(utf8);
    EXPECT_EQ(text, str("Hi"));
}

TEST_F(StartupTest, UserStringTablesLayOverTheAssetOne) {
    ASSERT_TRUE(WriteFileBytes(Asset("strings.xml"),
                               "<Row><Cell><Data>HELLO</Data></Cell><Cell><Data>Hi</Data></Cell>"
                               "</Row><Row><Cell><Data>BYE</Data></Cell><Cell><Data>Bye</Data>"
                               "</Cell></Row>"));
    std::filesystem::create_directories(UserFolder());
    // A table in the user folder is laid over the asset table, so its HELLO replaces "Hi".
    ASSERT_TRUE(WriteFileBytes(UserFolder() + "/strings_more.xml",
                               "<Row><Cell><Data>HELLO</Data></Cell><Cell><Data>Hey</Data></Cell>"
                               "</Row>"));
    ASSERT_TRUE(WriteFileBytes(UserFolder() + "/other.xml",
                               "<Row><Cell><Data>BYE</Data></Cell><Cell><Data>Later</Data></Cell>"
                               "</Row>"));
    str hello, bye;
    gGameBody = [&](TPlatform* platform, const char*) {
        hello = platform->GetStringTable()->GetString("HELLO");
        bye = platform->GetStringTable()->GetString("BYE");
    };
    Run("");
    EXPECT_EQ(hello, str("Hey"));
    EXPECT_EQ(bye, str("Bye"));  // not a "string" file
}

TEST_F(StartupTest, WorkingDirectoryOption) {
    // The space in the folder name tests that a quoted value stays one argument.
    std::string folder = mRoot.Path() + "/my work";
    std::filesystem::create_directories(folder);
    std::string current;
    gGameBody = [&](TPlatform*, const char*) {
        current = std::filesystem::current_path().string();
    };
    // Other switches sit on both sides of "-wd=", so the switch is found among them.
    std::string line = "-msn -wd=\"" + folder + "\" -x";
    Run(line.c_str());
    EXPECT_EQ(current, folder);
    // The switch comes before the log file is opened, so its log line is not in this log.
}

TEST_F(StartupTest, UnmakeableUserFolderLeavesTheLogClosed) {
    // A file where the folders would go: they cannot be made.
    ASSERT_TRUE(WriteFileBytes(mRoot.Path() + "/blocked", "x"));
    // Both special folders point at a plain file, so neither the user folder nor the common folder
    // can be made.
    port::control::SetSpecialFolder(CSIDL_APPDATA, mRoot.Path() + "/blocked");
    port::control::SetSpecialFolder(CSIDL_COMMON_APPDATA, mRoot.Path() + "/blocked");
    // A log at the root may exist from outside this test, so its absence is checked only if it was
    // absent before.
    bool rootLogBefore = std::filesystem::exists("/logfile.txt");
    EXPECT_EQ(Run(""), kReturned);
    EXPECT_EQ(gGameMainCalls, 1);
    if (!rootLogBefore) {
        EXPECT_FALSE(std::filesystem::exists("/logfile.txt"));
    }
    // The log also does not fall back to the program folder.
    EXPECT_FALSE(std::filesystem::exists(mProgramFolder + "logfile.txt"));
}

TEST_F(StartupTest, ModulePluginsFromTheAssetFolder) {
    namespace fs = std::filesystem;
    // Copied into the asset folder with the ".bvmod" extension; the plugin's handler answers
    // QuerySuspend with true.
    fs::copy_file(STARTUP_TEST_PLUGIN, Asset("good.bvmod"));
    fs::copy_file(STARTUP_TEST_BARE_MODULE, Asset("bare.bvmod"));
    size_t handlers = 0;
    bool suspendFromPlugin = false;
    std::string cmdline;
    gGameBody = [&](TPlatform*, const char*) {
        handlers = TGameState::GetHandlers().size();
        for (TGameStateHandler* handler : TGameState::GetHandlers()) {
            suspendFromPlugin = suspendFromPlugin || handler->QuerySuspend();
        }
        cmdline = TGameState::Get()->GetState("cmdline").c_str();
    };
    EXPECT_EQ(Run("-x --multiple"), kReturned);
    EXPECT_EQ(handlers, 1u);  // the bare module is dropped
    EXPECT_TRUE(suspendFromPlugin);
    // The "cmdline" state keeps the whole command line as given.
    EXPECT_EQ(cmdline, "-x --multiple");
    EXPECT_TRUE(TGameState::GetHandlers().empty());  // gone with the game state
}

TEST_F(StartupTest, PluginInsideAnArchiveIsDropped) {
    std::string bytes = ReadFileBytes(STARTUP_TEST_PLUGIN);
    ASSERT_FALSE(bytes.empty());
    std::string error;
    // Packs the plugin into an archive in the asset folder; its name gets indexed, but it is not
    // loaded as a plugin.
    ASSERT_TRUE(bvpack::WriteArchive({{"packed.bvmod", bytes}}, Asset("data.bvp"), &error))
        << error;
    bool indexed = false;
    // Starts at 1 so that the check of 0 also proves the body ran.
    size_t handlers = 1;
    gGameBody = [&](TPlatform*, const char*) {
        str name;
        // Steps through the indexed names until the search returns false.
        while (FindIndexedFile("", name, false)) {
            indexed = indexed || name == str("packed.bvmod");
        }
        handlers = TGameState::GetHandlers().size();
    };
    EXPECT_EQ(Run(""), kReturned);
    EXPECT_TRUE(indexed);
    EXPECT_EQ(handlers, 0u);
}

TEST_F(StartupTest, GameStateValues) {
    std::string userdir, commondir;
    gGameBody = [&](TPlatform*, const char*) {
        userdir = TGameState::Get()->GetState("userdatadir").c_str();
        commondir = TGameState::Get()->GetState("commondatadir").c_str();
    };
    Run("");
    EXPECT_EQ(userdir, UserFolder());  // no trailing "/"
    // The common folder takes its name from the fixture's special folder and the two names shown.
    EXPECT_EQ(commondir, mRoot.Path() + "/common/Brisvel/Umbrava");
    // The game state is gone after the teardown.
    EXPECT_EQ(TGameState::Get(), nullptr);
}

TEST_F(StartupTest, CommandLineSettings) {
    std::map<std::string, std::string> seen;
    bool zylom = false;
    gGameBody = [&](TPlatform*, const char*) {
        for (const char* key : {"cheatcode", "downloadurl", "stringtest", "a", "b"}) {
            seen[key] = Config(key).c_str();
        }
        zylom = IsZylomMode();
    };
    // "--cheat" takes the next word, "-url=" takes its value, and "options=" splits on '&' into
    // the keys a and b; the stray words leave the checked keys alone.
    Run("-zylom --cheat abc def -url=http://x.y/z w options=a=1&b=2 c --stringtest");
    EXPECT_TRUE(zylom);
    EXPECT_EQ(seen["cheatcode"], "abc");
    EXPECT_EQ(seen["downloadurl"], "http://x.y/z");
    EXPECT_EQ(seen["stringtest"], "1");
    EXPECT_EQ(seen["a"], "1");
    EXPECT_EQ(seen["b"], "2");
}

// Lives at namespace scope because LuaBindFunction binds a plain function, which cannot capture
// the test's locals.
std::string gRemembered;
void Remember(str text) {
    gRemembered = text.c_str();
}

TEST_F(StartupTest, WindowScriptReadsTheWindowFunctions) {
    std::string answer;
    gGameBody = [&](TPlatform*, const char*) {
        // Moves the fake clock by 250, which the script's GetTimer then reports.
        port::control::AdvanceTime(250);
        TPlatform::SetConfig("flag", "1");
        TWindowScript* script = TWindowManager::Get()->GetScript();
        LuaBindFunction(script->GetState(), "Remember", &Remember);
        // Joins five results: a set value, a fallback, the timer and IsEnabled for one set key and
        // one missing key.
        script->DoLuaString(
            "Remember(GetConfig('flag', 'x') .. ',' .. GetConfig('none', 'fallback') .. ',' .. "
            "GetTimer() .. ',' .. tostring(IsEnabled('flag')) .. ',' .. "
            "tostring(IsEnabled('none')))");
        answer = gRemembered;
    };
    Run("");
    EXPECT_EQ(answer, "1,fallback,250,true,false");
}

class CountingTask : public TAnimTask {
public:
    // Counts Animate calls through a pointer to the test's counter.
    explicit CountingTask(int* runs) : mRuns(runs) {}
    bool Animate() override {
        ++*mRuns;
        return true;
    }

private:
    int* mRuns;
};

TEST_F(StartupTest, MainTaskListRunsAddedTasks) {
    int runs = 0;
    bool removed = false, removedAgain = true;
    gGameBody = [&](TPlatform* platform, const char*) {
        auto* task = new CountingTask(&runs);
        platform->AddTask(task);
        // Runs the added task once, so runs becomes 1.
        platform->UpdateTasks();
        removed = platform->RemoveTask(task);
        // The task is already out of the list, so a second removal returns false.
        removedAgain = platform->RemoveTask(task);
        delete task;
        // runs staying at 1 after Run shows that the teardown deletes this task without animating
        // it.
        platform->AddTask(new CountingTask(&runs));  // left for the teardown to delete
    };
    Run("");
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(removedAgain);
}

}  // namespace
}  // namespace startup_test
