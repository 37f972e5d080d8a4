// The framework's main routine run on the headless backend with the game's identity stored, for
// tests of the game's start, its settings and its loop: assets of the test's own, Lua run in the
// window script, globals read back, and the preference file read again from disk.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "foundation/prefs/prefs.h"
#include "screens/identity.h"
#include "script/lua/lua.h"
#include "support/logcapture.h"
#include "support/startupfixture.h"
#include "support/tempdir.h"
#include "support/worldputback.h"
#include "ui/windowmanager.h"
#include "ui/windowscript.h"

namespace screens_test {

// A Lua value as a test reads it: its type name and its text (numbers as Lua prints them).
struct LuaValue {
    std::string type;
    std::string text;
};

// The window manager's script; null while there is none.
inline TWindowScript* Script() {
    TWindowManager* manager = TWindowManager::Get();
    return manager != nullptr ? manager->GetScript() : nullptr;
}

// Runs Lua text in the window script.
inline void Lua(const std::string& text) {
    ASSERT_NE(Script(), nullptr);
    Script()->DoLuaString(text.c_str());
}

// The value of a Lua expression.
inline LuaValue Eval(const std::string& expression) {
    Lua("gTestValue = " + expression);
    lua_State* L = Script()->GetState();
    lua_pushstring(L, "gTestValue");
    lua_gettable(L, LUA_GLOBALSINDEX);
    LuaValue value{lua_typename(L, lua_type(L, -1)), ""};
    if (lua_isstring(L, -1)) value.text.assign(lua_tostring(L, -1), lua_strlen(L, -1));
    if (lua_isboolean(L, -1)) value.text = lua_toboolean(L, -1) ? "true" : "false";
    lua_pop(L, 1);
    return value;
}

class GameTest : public startup_test::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        mPublisher = "Quorrin";
    }
    // A game the run started stays on the process's one world, where the process's end would
    // find it: the next test starts from an empty world.
    void TearDown() override {
        testing_support::PutBackTheWorld();
        StartupTest::TearDown();
    }

    // Runs the main routine with the body as the game's main function; fails the test unless it
    // returned normally.
    void RunGame(std::function<void(TPlatform*)> body, const char* commandLine = "") {
        StoreIdentitySettings();
        startup_test::gGameBody = [&body](TPlatform* platform, const char*) { body(platform); };
        EXPECT_EQ(Run(commandLine), kReturned);
        startup_test::gGameBody = nullptr;
    }

    void WriteAsset(const std::string& name, const std::string& text) {
        const std::string path = Asset(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        ASSERT_TRUE(testing_support::WriteFileBytes(path, text));
    }

    std::string Log() const {
        return testing_support::ReadFileBytes(UserFolder() + "/logfile.txt");
    }

    // The preference file as it is on disk now (read by a store that never writes).
    static std::unique_ptr<TPrefs> Reloaded() { return std::make_unique<TPrefs>(false); }
};

}  // namespace screens_test
