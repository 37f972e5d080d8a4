// The lint of every dialog script in the built game folder (scripts/*.lua, whoever wrote it): each
// compiles with the program's Lua; every script the program or a script opens is there; and,
// recorded by running each script in a Lua state where the window types only note their tables,
// every picture a layout names is built (a PNG without gAMA, no side above 1024), every button
// sound is one the sound generator makes, and every label is in the game's strings.xml.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/file/assetfolder.h"
#include "foundation/file/fileindex.h"
#include "foundation/prefs/stringtable.h"
#include "pngreader.h"
#include "script/lua/lib/auxlib.h"
#include "script/lua/lib/lualib.h"
#include "script/lua/lua.h"
#include "script/luascript.h"
#include "support/tempdir.h"
#include "ui/windowlibrary.h"

namespace screens_test {
namespace {

namespace fs = std::filesystem;

const std::string kBuiltFolder = GAME_FOLDER;

// Every script of the built folder, as "scripts/NAME.lua".
std::vector<std::string> BuiltScripts() {
    std::vector<std::string> scripts;
    for (const auto& entry : fs::directory_iterator(kBuiltFolder + "/scripts"))
        if (entry.path().extension() == ".lua")
            scripts.push_back("scripts/" + entry.path().filename().string());
    std::sort(scripts.begin(), scripts.end());
    return scripts;
}

// Every "scripts/NAME.lua" a text names.
void ScriptsNamedIn(const std::string& text, std::set<std::string>& names) {
    const std::regex named("[\"'](?:assets/)?(scripts/[A-Za-z0-9_]+\\.lua)[\"']");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[1]);
}

// What the layouts name, as the recording state saw them.
struct Named {
    std::set<std::string> pictures, sounds, labels;
    std::vector<std::string> failures;
};

// The window library, then the window types (and every other native function) as recorders: a
// global the library does not define answers a function that notes the pictures, sounds and
// labels of a table it is given and answers a maker that does nothing, or 0 for any other call.
// GetConfig answers "1", so the cheat-mode parts are recorded too, and the treasure map has found
// every piece; the modal loop does nothing.
const char kRecorder[] = R"lua(
gNamed = { pictures = {}, sounds = {}, labels = {} }
local function Note(set, value)
    if type(value) == "string" and value ~= "" then gNamed[set][value] = true end
end
local function Record(t)
    if type(t) ~= "table" then return end
    Note("pictures", t.image)
    Note("pictures", t.mask)
    Note("pictures", t.Background)
    Note("pictures", t.Foreground)
    for n = 1, 4 do Note("pictures", t["AltFg_" .. n]) end
    if type(t.graphics) == "table" then
        for i = 1, table.getn(t.graphics) do Note("pictures", t.graphics[i]) end
    end
    Note("sounds", t.sound)
    Note("sounds", t.rolloversound)
    if type(t.label) == "string" and string.sub(t.label, 1, 1) ~= "#" then Note("labels", t.label) end
end
local function Native(first)
    if type(first) == "table" then
        Record(first)
        return function() end
    end
    return 0
end
setmetatable(getfenv(0), { __index = function() return Native end })
GetConfig = function() return "1" end
-- The treasure map with every piece found, and so its X.
GetTreasureMapMaxParts = function() return 8 end
GetTreasureMapOpenParts = function() return 1, 1, 1, 1, 1, 1, 1, 1 end
GetTreasureMapPartPos = function() return 0, 0 end
GetString = function(label) Note("labels", label) return "" end
DisplayDialog = function(t) Record(t) if type(t) == "table" then Note("labels", t.text) end end
DoModal = function() end
WaitForMessage = function() end
Pause = function() end
)lua";

Named RecordLayouts() {
    Named named;
    lua_State* L = lua_open();
    luaopen_base(L);
    luaopen_string(L);
    luaopen_table(L);
    const std::string library(GetWindowLibrary());
    EXPECT_EQ(RunLuaChunk(L, library), "");
    EXPECT_EQ(RunLuaChunk(L, kRecorder), "");
    // The scripts name their kit as "assets/scripts/menukit.lua": run beside the folder, read
    // through the program's index of it.
    const fs::path previous = fs::current_path();
    fs::current_path(fs::path(kBuiltFolder).parent_path());
    ScanAssetFolder("", "assets");
    for (const std::string& script : BuiltScripts()) {
        const std::string result = RunLuaChunk(
            L, "local f, e = loadfile('assets/" + script + "') if not f then error(e) end f()");
        if (result.rfind("error", 0) == 0) named.failures.push_back(script + ": " + result);
    }
    ClearFileIndex();
    fs::current_path(previous);
    for (auto [set, out] :
         {std::pair{"pictures", &named.pictures}, std::pair{"sounds", &named.sounds},
          std::pair{"labels", &named.labels}}) {
        const std::string list = RunLuaChunk(L, std::string("local s = '' for k in pairs(gNamed.") +
                                                    set + ") do s = s .. k .. '\\n' end return s");
        std::istringstream lines(list);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) out->insert(line);
    }
    lua_close(L);
    return named;
}

TEST(LayoutLint, EveryScriptCompilesWithTheProgramsLua) {
    const std::vector<std::string> scripts = BuiltScripts();
    EXPECT_THAT(scripts, ::testing::IsSupersetOf({"scripts/game.lua", "scripts/ub_character.lua",
                                                  "scripts/ub_map.lua", "scripts/mainmenu.lua"}));
    lua_State* L = lua_open();
    for (const std::string& script : scripts) {
        const std::string text = testing_support::ReadFileBytes(kBuiltFolder + "/" + script);
        const int status = luaL_loadbuffer(L, text.data(), text.size(), script.c_str());
        EXPECT_EQ(status, 0) << script << ": " << (status != 0 ? lua_tostring(L, -1) : "");
        lua_settop(L, 0);
    }
    lua_close(L);
}

TEST(LayoutLint, EveryScriptTheGameOpensIsThere) {
    std::set<std::string> named;
    for (const auto& entry : fs::directory_iterator(std::string(SOURCE_DIR) + "/src/screens"))
        ScriptsNamedIn(testing_support::ReadFileBytes(entry.path().string()), named);
    for (const std::string& script : BuiltScripts())
        ScriptsNamedIn(testing_support::ReadFileBytes(kBuiltFolder + "/" + script), named);
    EXPECT_THAT(named, ::testing::IsSupersetOf({"scripts/ub_character.lua", "scripts/ub_map.lua",
                                                "scripts/ub_progress.lua", "scripts/pause.lua",
                                                "scripts/ub_tribe.lua", "scripts/ub_history.lua"}));
    std::vector<std::string> missing;
    for (const std::string& script : named)
        if (!fs::exists(kBuiltFolder + "/" + script)) missing.push_back(script);
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

class LayoutLintTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sNamed = new Named(RecordLayouts()); }
    static void TearDownTestSuite() {
        delete sNamed;
        sNamed = nullptr;
    }
    static inline Named* sNamed = nullptr;
};

TEST_F(LayoutLintTest, EveryScriptRunsInTheRecordingState) {
    EXPECT_THAT(sNamed->failures, ::testing::IsEmpty());
}

TEST_F(LayoutLintTest, EveryPictureALayoutNamesIsBuiltAsTheGameReadsIt) {
    // The recording sees the pictures of every kind of layout.
    EXPECT_THAT(sNamed->pictures,
                ::testing::IsSupersetOf({"ui/menu_background.png", "ui/game/bottom_panel.png",
                                         "ui/character/task_build_on.png", "ui/kit/close.png",
                                         "ui/progress/frame.png", "ui/treasure/piece8.png"}));
    std::vector<std::string> wrong;
    for (const std::string& picture : sNamed->pictures) {
        const std::string bytes = testing_support::ReadFileBytes(kBuiltFolder + "/" + picture);
        drawkit::PngChunks chunks;
        std::string error;
        if (bytes.empty()) {
            wrong.push_back(picture + " is not built");
        } else if (!drawkit::ListPngChunks(bytes, &chunks, &error)) {
            wrong.push_back(picture + ": " + error);
        } else {
            if (chunks.width > 1024 || chunks.height > 1024)
                wrong.push_back(picture + " has a side above 1024");
            for (const std::string& type : chunks.types)
                if (type == "gAMA") wrong.push_back(picture + " has a gAMA chunk");
        }
    }
    EXPECT_THAT(wrong, ::testing::IsEmpty());
}

TEST_F(LayoutLintTest, EveryButtonSoundIsOneTheSoundGeneratorMakes) {
    EXPECT_THAT(sNamed->sounds, ::testing::Contains("audio/sfx/ui_click.ogg"));
    std::vector<std::string> wrong;
    for (const std::string& sound : sNamed->sounds)
        if (sound.rfind("audio/sfx/", 0) != 0 || !fs::exists(kBuiltFolder + "/" + sound))
            wrong.push_back(sound);
    EXPECT_THAT(wrong, ::testing::IsEmpty());
}

// Labels the recording cannot see: those looked up, or given to a question, in functions that
// run later.
std::set<std::string> LabelsLookedUpLater() {
    std::set<std::string> labels;
    const std::regex named("(?:text = |GetString\\()\"([A-Za-z_][A-Za-z0-9_]*)\"");
    const std::regex either("label = rename and \"([a-z_]+)\" or \"([a-z_]+)\"");
    for (const std::string& script : BuiltScripts()) {
        const std::string text = testing_support::ReadFileBytes(kBuiltFolder + "/" + script);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
             it != std::sregex_iterator(); ++it)
            labels.insert((*it)[1]);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), either);
             it != std::sregex_iterator(); ++it) {
            labels.insert((*it)[1]);
            labels.insert((*it)[2]);
        }
    }
    return labels;
}

TEST_F(LayoutLintTest, EveryLabelTheScriptsUseIsInTheStrings) {
    const std::string xml = testing_support::ReadFileBytes(kBuiltFolder + "/strings.xml");
    TStringTable strings;
    ASSERT_TRUE(strings.LoadText(xml.data(), xml.size()));
    std::set<std::string> present;
    for (const str& label : strings.GetLabels())
        present.insert(label.c_str());
    std::set<std::string> labels = sNamed->labels;
    for (const std::string& label : LabelsLookedUpLater())
        labels.insert(label);
    // Looked up to learn whether there is one.
    labels.erase("partner_link");
    // Labels of every kind of dialog are seen.
    EXPECT_THAT(labels,
                ::testing::IsSupersetOf(
                    {"menu_newgame", "entername_title", "entername_rename_title", "question_yes",
                     "chooseplayer_delete_question", "options_done", "tutorial_skip",
                     "character_ok", "map_title", "cheats_food", "progress_ok"}));
    std::vector<std::string> missing;
    for (const std::string& label : labels)
        if (present.count(label) == 0) missing.push_back(label);
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

}  // namespace
}  // namespace screens_test
