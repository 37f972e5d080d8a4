// The game's menus played through the game's main function on the headless backend: a program
// folder of the test's own with the game's scripts and strings (assets/ of the source tree), the
// stand-in game screen of tests/screens/menus in place of the game's (which needs the world's
// data), the built default font, and every picture the scripts name as a plain PNG. A task on the
// application's task list plays the steps, one turn of the main loop each (support/stepplayer.h).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "foundation/prefs/prefs.h"
#include "gamefixture.h"
#include "platform/platform.h"
#include "port/control.h"
#include "port/window/vkeys.h"
#include "screens/gamemain.h"
#include "script/luascript.h"
#include "support/imagewriter.h"
#include "support/stepplayer.h"
#include "ui/button.h"
#include "ui/modalwindow.h"
#include "ui/text.h"
#include "ui/textedit.h"
#include "ui/windowmanager.h"

namespace screens_test {

// The game's scripts and strings, the test's own screens, the default font.
inline const std::string kGameAssets = GAME_ASSETS;
inline const std::string kMenuTestAssets = MENU_TEST_ASSETS;
inline const std::string kDefaultFont = DEFAULT_FONT_FILE;

// The menu dialogs' scripts, and the start-up loader's.
inline const std::vector<std::string> kMenuScripts = {
    "scripts/menukit.lua", "scripts/mainmenu.lua",     "scripts/entername_v2_v2.lua",
    "scripts/yesno.lua",   "scripts/chooseplayer.lua", "scripts/options.lua",
    "scripts/loader.lua"};

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every quoted name ending in ".png" in the scripts (not the endings a maker appends to a name).
inline std::set<std::string> PicturesNamed() {
    std::set<std::string> names;
    const std::regex picture("\"([A-Za-z0-9][A-Za-z0-9_/]*\\.png)\"");
    for (const std::string& script : kMenuScripts) {
        const std::string text = ReadText(kGameAssets + "/" + script);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), picture);
             it != std::sregex_iterator(); ++it)
            names.insert((*it)[1]);
    }
    return names;
}

inline std::string GreyPng(int width, int height) {
    testing_support::PngImage image;
    image.width = width;
    image.height = height;
    image.colorType = 2;
    image.samples.assign(static_cast<size_t>(width) * height * 3, 128);
    return testing_support::WritePng(image);
}

using Step = testing_support::TStepPlayer::Step;

// The top modal's name ("" without one).
inline std::string TopName() {
    TWindowManager* manager = TWindowManager::Get();
    TModalWindow* top = manager != nullptr ? manager->GetTopModal() : nullptr;
    return top != nullptr ? top->GetName().c_str() : "";
}
// Steps.
inline Step Do(std::function<void()> action) {
    return [action] {
        action();
        return true;
    };
}
inline Step Wait(int turns) {
    return [turns, count = 0]() mutable { return ++count > turns; };
}
// The dialog of the file is on top, and has been for a few turns.
inline Step Shows(const std::string& file) {
    return [file, turns = 0]() mutable {
        if (TopName() != file) {
            turns = 0;
            return false;
        }
        return ++turns > 5;
    };
}
inline Step Until(std::function<bool()> condition) {
    return condition;
}

inline TWindow* Find(const char* name) {
    TModalWindow* top = TWindowManager::Get()->GetTopModal();
    return top != nullptr ? top->FindChild(name) : nullptr;
}
// Presses the top dialog's button of the name as a click would (its command, its close).
inline void Press(const char* name) {
    auto* button = TWindow::CastTo<TButton>(Find(name));
    ASSERT_NE(button, nullptr) << name;
    button->Command();
}
inline bool Shown(const char* name) {
    TWindow* window = Find(name);
    return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
}
inline std::string TextOf(const char* name) {
    auto* text = TWindow::CastTo<TText>(Find(name));
    return text != nullptr ? text->GetText().c_str() : "<none>";
}
// Runs Lua in the window script at once (on the waiting state), answering its results as
// RunLuaChunk writes them.
inline std::string LuaNow(const std::string& code) {
    return RunLuaChunk(TWindowManager::Get()->GetScript()->GetState(), code);
}
inline void Tap(UINT key) {
    port::control::InjectKey(key, true);
    port::control::InjectKey(key, false);
}
// Types the name into the name dialog's field and confirms with Enter.
inline std::vector<Step> EnterName(const std::string& name) {
    return {Shows("scripts/entername_v2_v2.lua"), Do([name] { port::control::InjectText(name); }),
            Wait(3), Do([] { Tap(VK_RETURN); }), Wait(5)};
}

// Profiles as the preference file holds them, the first current.
inline std::function<void()> Profiles(std::vector<std::string> names, bool savedWorld = false) {
    return [names, savedWorld] {
        TPrefs prefs(true);
        for (size_t i = 0; i < names.size(); ++i)
            prefs.SetString("name", names[i].c_str(), static_cast<int>(i), false);
        if (savedWorld) prefs.SetString("SavedWorld0", "<World/>", 0, false);
        prefs.SetInt("curuser", 0, -1, true);
    };
}

class MenuTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        port::control::SetSleepAdvancesClock(true);
        namespace fs = std::filesystem;
        const std::string assets = mProgramFolder + "assets";
        std::error_code error;
        fs::copy(kGameAssets + "/scripts", assets + "/scripts", fs::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        fs::copy_file(kGameAssets + "/strings.xml", assets + "/strings.xml", error);
        ASSERT_FALSE(error) << error.message();
        fs::create_directories(assets + "/fonts");
        fs::copy_file(kDefaultFont, assets + "/fonts/default.mvec", error);
        ASSERT_FALSE(error) << error.message();
        for (const auto& entry : fs::directory_iterator(kMenuTestAssets + "/scripts")) {
            const fs::path target = fs::path(assets) / "scripts" / entry.path().filename();
            fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing, error);
            ASSERT_FALSE(error) << error.message();
        }
        for (const std::string& picture : PicturesNamed()) {
            const bool screen = picture == "ui/menu_background.png";
            WriteAsset(picture, GreyPng(screen ? 800 : 40, screen ? 600 : 40));
        }
    }

    // Plays the steps through GameMain, after the preparation (profiles written, say); the run
    // ends when the last step is done. Fails the test when the steps hung.
    void Play(std::vector<Step> steps, std::function<void()> prepare = nullptr) {
        RunGame([&](TPlatform* platform) {
            if (prepare) prepare();
            mFinished = false;
            platform->AddTask(new testing_support::TStepPlayer(steps, &mNotes, [this] {
                mFinished = true;
                TPlatform::Quit(0);
            }));
            GameMain(platform, "");
        });
        EXPECT_EQ(mNotes, std::vector<std::string>{}) << Log();
        EXPECT_TRUE(mFinished) << Log();
    }

    // Plays the steps through GameMain with no end of the test's own: after the last step the
    // program must end by itself within the step player's limit.
    void PlayUntilItQuits(std::vector<Step> steps, std::function<void()> prepare = nullptr) {
        RunGame([&](TPlatform* platform) {
            if (prepare) prepare();
            platform->AddTask(new testing_support::TStepPlayer(steps, &mNotes, [] {}));
            GameMain(platform, "");
        });
        EXPECT_EQ(mNotes, std::vector<std::string>{}) << Log();
    }

    std::vector<std::string> mNotes;
    bool mFinished = false;
};

inline std::vector<Step> operator+(std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace screens_test
