// The game's dialogs, read from the built game folder, look finished: every button shows a
// picture of its own under the pointer (and a toggle in both of its states), every button's
// label reads on each of its pictures, and every title stands on the dialog's own pictures, not
// on whatever screen is behind, in a colour that reads there. Then each check telling its fault
// on a small dialog of the tests' own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "look.h"
#include "support/imagewriter.h"
#include "support/tempdir.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Dialog {
    std::string file;
    bool firstGame = false;
    bool menuBackdrop = false;
};

// Every dialog a player meets, as the program opens it.
const std::vector<Dialog> kDialogs = {
    {"scripts/loader.lua", true},        {"scripts/mainmenu.lua", true},
    {"scripts/mainmenu.lua", false},     {"scripts/entername_v2_v2.lua", true, true},
    {"scripts/chooseplayer.lua", false, true}, {"scripts/options.lua", false, true},
    {"scripts/options.lua", false},      {"scripts/hiscores.lua", false, true},
    {"scripts/credits.lua", false, true}, {"scripts/notice.lua", false, true},
    {"scripts/yesno.lua", false},
    {"scripts/game.lua", false},         {"scripts/pause.lua", false},
    {"scripts/ub_map.lua", false},       {"scripts/ub_progress.lua", false},
    {"scripts/ub_stats.lua", false},     {"scripts/ub_treasure_map.lua", false},
    {"scripts/ub_character.lua", false}, {"scripts/ub_tribe.lua", false},
    {"scripts/ub_history.lua", false},   {"scripts/ub_alert.lua", false},
    {"scripts/ub_alert_game_over.lua", false}, {"scripts/ub_game_end.lua", false},
};

using Check = std::function<void(LookReader&, const std::string&, const Layout&,
                                 std::vector<std::string>*)>;

std::vector<std::string> CheckEveryDialog(const Check& check) {
    const fs::path game = fs::path(GAME_FOLDER).parent_path();
    LookReader look(game.string());
    std::vector<std::string> faults;
    for (const Dialog& dialog : kDialogs) {
        std::string error;
        const Layout* layout = look.Read(dialog.file, dialog.firstGame, dialog.menuBackdrop, &error);
        if (layout == nullptr) {
            faults.push_back(dialog.file + " cannot be read: " + error);
            continue;
        }
        check(look, dialog.file, *layout, &faults);
    }
    return faults;
}

TEST(GameLook, EveryButtonChangesUnderThePointer) {
    for (const std::string& fault : CheckEveryDialog(ButtonStates)) ADD_FAILURE() << fault;
}

TEST(GameLook, EveryButtonLabelReadsOnEachOfItsPictures) {
    for (const std::string& fault : CheckEveryDialog(ButtonLabels)) ADD_FAILURE() << fault;
}

TEST(GameLook, EveryTitleStandsOnItsDialogsPictureAndReads) {
    for (const std::string& fault : CheckEveryDialog(Titles)) ADD_FAILURE() << fault;
}

// The map stands over the play screen: its own pictures cover the screen above the panel whole,
// so nothing of the play screen (a tutorial window, the skip button) shows around the island.
TEST(GameLook, TheMapCoversThePlayScreenAboveItsPanel) {
    LookReader look(fs::path(GAME_FOLDER).parent_path().string());
    std::string error;
    const Layout* layout = look.Read("scripts/ub_map.lua", false, false, &error);
    ASSERT_NE(layout, nullptr) << error;
    const LayoutWindow* body = layout->Find("map_body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(look.Under(*layout, *body, Rect{0, 0, 800, 500}).covered, 1.0);
}

// The game's end opens when the world no longer runs, and so is no longer drawn: its panels
// stand on a picture of its own that covers the whole screen (the empty play screen showed black
// around them, with its panel, scroll arrows and the tutorial's skip button).
TEST(GameLook, TheGameEndCoversTheWholeScreen) {
    LookReader look(fs::path(GAME_FOLDER).parent_path().string());
    std::string error;
    const Layout* layout = look.Read("scripts/ub_game_end.lua", false, false, &error);
    ASSERT_NE(layout, nullptr) << error;
    const LayoutWindow* panel = layout->Find("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(look.Under(*layout, *panel, Rect{0, 0, 800, 600}).covered, 1.0);
}

// While a saved world catches up the world is not drawn: the loading window stands on a picture
// of its own over the whole play area (it stood on a black screen).
TEST(GameLook, TheLoadingWindowCoversThePlayArea) {
    LookReader look(fs::path(GAME_FOLDER).parent_path().string());
    std::string error;
    const Layout* layout = look.Read("scripts/game.lua", false, false, &error);
    ASSERT_NE(layout, nullptr) << error;
    const LayoutWindow* line = layout->Find("loading_title");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(look.Under(*layout, *line, Rect{0, 0, 800, 500}).covered, 1.0);
}

// The question (New tribe's, Quit's) and, at the first start, the name dialog open over the main
// menu: their own pictures cover every button of the menu whole, and they leave the greeting whole
// (smaller centred panels cut the greeting, a button's label or the last button in half).
TEST(GameLook, TheDialogsOverTheMenuCoverItsButtonsAndLeaveTheGreeting) {
    struct OverTheMenu {
        const char* dialog;
        bool firstGame;
        const char* firstWindowAbovePanel;
    };
    for (const OverTheMenu over : {OverTheMenu{"scripts/yesno.lua", false, "question"},
                                   OverTheMenu{"scripts/entername_v2_v2.lua", true, "title"}}) {
        SCOPED_TRACE(over.dialog);
        LookReader look(fs::path(GAME_FOLDER).parent_path().string());
        std::string error;
        const Layout* menu = look.Read("scripts/mainmenu.lua", over.firstGame, false, &error);
        ASSERT_NE(menu, nullptr) << error;
        const LayoutWindow* welcome = menu->Find("welcome");
        ASSERT_NE(welcome, nullptr);
        const Rect greeting = welcome->screen;
        std::vector<std::pair<std::string, Rect>> buttons;
        for (const char* name :
             {"continue", "newgame", "players", "options", "hiscores", "credits", "quit"}) {
            const LayoutWindow* button = menu->Find(name);
            if (button == nullptr && over.firstGame && std::string(name) == "continue") continue;
            ASSERT_NE(button, nullptr) << name;
            buttons.emplace_back(name, button->screen);
        }
        const Layout* dialog = look.Read(over.dialog, over.firstGame, false, &error);
        ASSERT_NE(dialog, nullptr) << error;
        const LayoutWindow* text = dialog->Find(over.firstWindowAbovePanel);
        const LayoutWindow* panel = dialog->Find("panel");
        ASSERT_NE(text, nullptr);
        ASSERT_NE(panel, nullptr);
        for (const auto& [name, rect] : buttons)
            EXPECT_EQ(look.Under(*dialog, *text, rect).covered, 1.0) << name;
        EXPECT_GE(panel->screen.top, greeting.bottom);
    }
}

// The checks on a dialog of the tests' own, with pictures of plain colours: each fault told,
// and the button and the title that are sound left alone.
constexpr char kFaultyDialog[] = R"lua(
local white = { 1, 1, 1, 1 }
local function Label(text)
    return Text { name = "label", x = 0, y = 0, w = 80, h = 30, label = text,
        flags = kPushButtonAlignment, font = { "fonts/default.mvec", 20, white } }
end
MakeDialog {
    Bitmap { name = "parchment", x = 0, y = 0, image = "ui/parchment.png",
        Text { name = "pale", x = 10, y = 10, w = 180, h = 40, label = "#Pale",
            font = { "fonts/default.mvec", 30, white } },
    },
    Bitmap { name = "board", x = 0, y = 300, image = "ui/wood.png",
        Text { name = "sound", x = 0, y = 0, w = 80, h = 30, label = "#Good",
            font = { "fonts/default.mvec", 26, white } },
    },
    Text { name = "bare", x = 300, y = 10, w = 200, h = 40, label = "#Bare",
        font = { "fonts/default.mvec", 30, white } },
    Button { name = "single", x = 0, y = 200, graphics = { "ui/wood.png" } },
    Button { name = "samey", x = 100, y = 200,
        graphics = { "ui/wood.png", "ui/dark.png", "ui/wood.png" } },
    Button { name = "gilded", x = 200, y = 200,
        graphics = { "ui/wood.png", "ui/dark.png", "ui/gold.png" }, Label("#Go") },
    Button { name = "toggle", x = 300, y = 200, type = kToggle,
        graphics = { "ui/wood.png", "ui/dark.png", "ui/darker.png", "ui/dark.png" } },
    Button { name = "fine", x = 400, y = 200,
        graphics = { "ui/wood.png", "ui/dark.png", "ui/darker.png" }, Label("#Fine") },
    Button { name = "keycatcher", x = 0, y = 0, w = 1, h = 1 },
}
)lua";

class GameLookFaults : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(mFolder.Path() + "/assets/scripts");
        fs::create_directories(mFolder.Path() + "/assets/ui");
        Write("scripts/faulty.lua", kFaultyDialog);
        Write("strings.xml", "");
        Solid("ui/parchment.png", 200, 100, 0xF4E2B2);
        Solid("ui/wood.png", 80, 30, 0x845A32);
        Solid("ui/dark.png", 80, 30, 0x5E3E20);
        Solid("ui/darker.png", 80, 30, 0x3E2A14);
        Solid("ui/gold.png", 80, 30, 0xFFD24A);
    }
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(testing_support::WriteFileBytes(mFolder.Path() + "/assets/" + name, text));
    }
    void Solid(const std::string& name, int width, int height, uint32_t rgb) {
        testing_support::PngImage image;
        image.width = width;
        image.height = height;
        image.colorType = 2;  // RGB
        for (int i = 0; i < width * height; ++i)
            image.samples.insert(image.samples.end(), {static_cast<uint16_t>(rgb >> 16),
                                                       static_cast<uint16_t>((rgb >> 8) & 0xFF),
                                                       static_cast<uint16_t>(rgb & 0xFF)});
        Write(name, testing_support::WritePng(image));
    }
    std::vector<std::string> Faults(const Check& check) {
        LookReader look(mFolder.Path());
        std::string error;
        const Layout* layout = look.Read("scripts/faulty.lua", false, false, &error);
        EXPECT_NE(layout, nullptr) << error;
        std::vector<std::string> faults;
        if (layout != nullptr) check(look, "faulty", *layout, &faults);
        return faults;
    }

    testing_support::TempDir mFolder;
};

TEST_F(GameLookFaults, EachFaultIsToldByItsCheck) {
    using ::testing::ElementsAre;
    using ::testing::HasSubstr;
    EXPECT_THAT(Faults(ButtonStates),
                ElementsAre(HasSubstr("\"single\" has 1 pictures of the 3"),
                            "faulty: button \"samey\": \"ui/wood.png\" under the pointer looks "
                            "as \"ui/wood.png\" does",
                            "faulty: button \"toggle\": \"ui/dark.png\" under the pointer looks "
                            "as \"ui/dark.png\" does"));
    EXPECT_THAT(Faults(ButtonLabels),
                ElementsAre(HasSubstr("the label of \"gilded\" on \"ui/gold.png\" has a contrast "
                                      "of 1.")));
    EXPECT_THAT(Faults(Titles),
                ElementsAre(HasSubstr("title \"pale\" has a contrast of 1."),
                            HasSubstr("title \"bare\" stands on the dialog's own pictures at "
                                      "only 0%")));
}

}  // namespace
}  // namespace e2e
