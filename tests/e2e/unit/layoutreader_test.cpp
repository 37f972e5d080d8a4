// The recording reader on a small dialog of the tests' own: names, classes, places (plain,
// centred, against the far edge, from the picture's size or a bar's background, fitted to the
// children), pictures, labels, fonts from the default style, what the file asked of its windows
// once made, and the files it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "layoutreader.h"
#include "support/imagewriter.h"
#include "support/tempdir.h"

namespace e2e {
namespace {

// Labelled puts a 40 x 20 Text named after the button plus "_label" into the button's own
// children, then drops the label so that only the Text carries it; kInk is the colour the default
// style's font checks later expect (0.5, 0.25, 1, 1).
constexpr char kKit[] = R"lua(
kInk = { 0.5, 0.25, 1, 1 }
function Labelled(t)
    table.insert(t, Text { name = t.name .. "_label", x = 0, y = 0, w = 40, h = 20, label = t.label })
    t.label = nil
    return Button(t)
end
)lua";

// The dofile path is relative to the program folder that SetUp points at. The IsFirstGame answer
// picks the Text's name, "first" or "again". EnableWindow and ShowWindow run after MakeDialog, so
// their effects are recorded on windows that already exist. The unknown type and the unknown
// native call must neither fail the read nor make a window.
constexpr char kDialog[] = R"lua(
dofile("assets/scripts/kit.lua")
SetDefaultStyle({ font = { "fonts/default.mvec", 18, kInk } })
local first = IsFirstGame() == 1 and "first" or "again"
MakeDialog {
    Window { name = "panel", x = 100, y = 400, w = 600, h = 200,
        Bitmap { name = "picture", x = 10, y = 20, image = "ui/square.png" },
        Labelled { name = "centred", x = kCenter, y = kCenter, w = 60, h = 30, label = "hello" },
        Button { name = "far", x = kMax - 50, y = 0, graphics = { "ui/square.png", "ui/other.png" },
            vflip = true, rotate = 1 },
        Text { name = first, x = 0, y = 150, w = 600, h = 40, label = "#" .. GetString("hello"),
            font = { "fonts/default.mvec", 30, { 1, 1, 1, 1 } } },
        Window { name = "fitted", x = 300, y = 100,
            Window { name = "inner", x = 5, y = 6, w = 20, h = 10 },
        },
        GTwoImagesProgressBar { name = "bar", x = 0, y = 100, Background = "ui/square.png",
            Foreground = "ui/other.png" },
    },
    Unknown { name = "ignored" },
}
EnableWindow("far", false)
ShowWindow("picture", false)
NativeHelperThatRecordingDoesNotKnow()
)lua";

class LayoutReaderTest : public ::testing::Test {
protected:
    // The scripts folder is made first because Write only writes files under "assets/". The text
    // function wraps each label in angle brackets, so GetString("hello") reads as "<hello>". Only
    // ui/square.png has a size (32 x 24); asked about ui/other.png, imageSize answers false.
    void SetUp() override {
        std::filesystem::create_directories(mFolder.Path() + "/assets/scripts");
        Write("scripts/kit.lua", kKit);
        Write("scripts/dialog.lua", kDialog);
        mEnvironment.programFolder = mFolder.Path();
        mEnvironment.text = [](const std::string& label) { return "<" + label + ">"; };
        mEnvironment.answers["IsFirstGame"] = 1;
        mEnvironment.imageSize = [](const std::string& image, int* width, int* height) {
            if (image != "ui/square.png") return false;
            *width = 32;
            *height = 24;
            return true;
        };
    }
    void Write(const std::string& name, const std::string& text) {
        ASSERT_TRUE(testing_support::WriteFileBytes(mFolder.Path() + "/assets/" + name, text));
    }
    // A missing window records a failure under its name and hands back an empty static window, so
    // the checks after it still run instead of following a null pointer.
    const LayoutWindow& Find(const Layout& layout, const std::string& name) {
        const LayoutWindow* window = layout.Find(name);
        EXPECT_NE(window, nullptr) << name;
        static const LayoutWindow kNone;
        return window != nullptr ? *window : kNone;
    }

    testing_support::TempDir mFolder;
    LayoutEnvironment mEnvironment;
};

void ExpectRect(const LayoutWindow& window, int left, int top, int right, int bottom) {
    EXPECT_EQ(window.screen.left, left) << window.name;
    EXPECT_EQ(window.screen.top, top) << window.name;
    EXPECT_EQ(window.screen.right, right) << window.name;
    EXPECT_EQ(window.screen.bottom, bottom) << window.name;
}

TEST_F(LayoutReaderTest, RecordsTheWindowsWithTheirPlacesOnTheScreen) {
    Layout layout;
    std::string error;
    ASSERT_TRUE(ReadLayout(mEnvironment, "scripts/dialog.lua", &layout, &error)) << error;
    // Unknown sits at the top level beside the panel, so one entry here shows it added nothing.
    ASSERT_EQ(layout.Windows().size(), 1u);  // the unknown type made nothing
    const LayoutWindow& panel = layout.Windows()[0];
    EXPECT_EQ(panel.typeName, "Window");
    // The panel sits at (100, 400) and is 600 x 200, so its right edge is 100 + 600 = 700 and its
    // bottom is 400 + 200 = 600.
    ExpectRect(panel, 100, 400, 700, 600);
    // The picture's own size, through the parent's offset.
    const LayoutWindow& picture = Find(layout, "picture");
    EXPECT_EQ(picture.typeName, "Bitmap");
    EXPECT_EQ(picture.image, "ui/square.png");
    ExpectRect(picture, 110, 420, 142, 444);
    // Centred in the panel; its label a child at its corner, with the default style's font.
    ExpectRect(Find(layout, "centred"), 370, 485, 430, 515);
    const LayoutWindow& label = Find(layout, "centred_label");
    EXPECT_EQ(label.label, "hello");
    ExpectRect(label, 370, 485, 410, 505);
    EXPECT_TRUE(label.font.present);
    EXPECT_EQ(label.font.face, "fonts/default.mvec");
    EXPECT_EQ(label.font.size, 18);
    EXPECT_FLOAT_EQ(label.font.rgba[0], 0.5f);
    EXPECT_FLOAT_EQ(label.font.rgba[2], 1.0f);
    // Against the far edge, sized by its first graphic.
    const LayoutWindow& far = Find(layout, "far");
    EXPECT_EQ(far.image, "ui/square.png");
    // The left edge is 100 + (600 - 50) = 650, so kMax is taken at the panel's width. The size is
    // 32 x 24 from ui/square.png, the first graphic.
    ExpectRect(far, 650, 400, 682, 424);
    // Its picture mirrored top to bottom and turned; the others drawn as they are.
    EXPECT_TRUE(far.vflip);
    EXPECT_TRUE(far.rotated);
    EXPECT_FALSE(far.hflip);
    EXPECT_FALSE(picture.vflip || picture.hflip || picture.rotated);
    // Fitted to its child.
    ExpectRect(Find(layout, "fitted"), 400, 500, 425, 516);
    // A progress bar sized by its background.
    const LayoutWindow& bar = Find(layout, "bar");
    EXPECT_EQ(bar.image, "ui/square.png");
    // At (0, 100) inside the panel, with the 32 x 24 of its Background; the foreground image plays
    // no part in the size.
    ExpectRect(bar, 100, 500, 132, 524);
}

TEST_F(LayoutReaderTest, AnswersTheLayoutsQuestionsAndRecordsWhatItAskedOfItsWindows) {
    Layout layout;
    std::string error;
    ASSERT_TRUE(ReadLayout(mEnvironment, "scripts/dialog.lua", &layout, &error)) << error;
    const LayoutWindow& text = Find(layout, "first");
    EXPECT_EQ(text.label, "#<hello>");
    EXPECT_EQ(text.font.size, 30);
    EXPECT_FALSE(Find(layout, "far").enabled);
    EXPECT_TRUE(Find(layout, "far").shown);
    EXPECT_FALSE(Find(layout, "picture").shown);
    EXPECT_TRUE(Find(layout, "centred").enabled);

    // The second read goes into the same layout, so "first" must be gone, not kept beside "again":
    // each read replaces what the layout held.
    mEnvironment.answers["IsFirstGame"] = 0;
    ASSERT_TRUE(ReadLayout(mEnvironment, "scripts/dialog.lua", &layout, &error)) << error;
    EXPECT_NE(layout.Find("again"), nullptr);
    EXPECT_EQ(layout.Find("first"), nullptr);
}

TEST_F(LayoutReaderTest, VisitsEveryWindowWithItsParents) {
    Layout layout;
    std::string error;
    ASSERT_TRUE(ReadLayout(mEnvironment, "scripts/dialog.lua", &layout, &error)) << error;
    std::string seen;
    // The order is depth first, each parent before its children. up counts a window's ancestors,
    // so centred_label is at depth 2 and comes before far.
    layout.Visit([&seen](const LayoutWindow& window, const std::vector<const LayoutWindow*>& up) {
        seen += window.name + ":" + std::to_string(up.size()) + " ";
    });
    EXPECT_EQ(seen,
              "panel:0 picture:1 centred:1 centred_label:2 far:1 first:1 fitted:1 inner:2 bar:1 ");
}

TEST_F(LayoutReaderTest, RefusesFilesThatAreMissingFailOrMakeNoWindow) {
    // These cases are a syntax error, a runtime error and a script that runs but calls no
    // MakeDialog. The missing file is never written.
    Write("scripts/broken.lua", "MakeDialog { Window { name = ");
    Write("scripts/fails.lua", "error('on purpose')");
    Write("scripts/empty.lua", "local nothing = 1");
    const struct {
        const char* file;
        const char* said;
    } cases[] = {
        {"scripts/missing.lua", "missing.lua"},
        {"scripts/broken.lua", "broken.lua"},
        {"scripts/fails.lua", "on purpose"},
        {"scripts/empty.lua", "made no window"},
    };
    // The error text must name the file where there is no script message. It must carry the
    // script's own error text where there is one, and say "made no window" when the script ran
    // without making one.
    for (const auto& c : cases) {
        Layout layout;
        std::string error;
        EXPECT_FALSE(ReadLayout(mEnvironment, c.file, &layout, &error)) << c.file;
        EXPECT_NE(error.find(c.said), std::string::npos) << c.file << ": " << error;
    }
}

}  // namespace
}  // namespace e2e
