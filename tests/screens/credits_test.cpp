// The scrolling credits: the three texts built from a credits file (columns, headings, blanks,
// line ends, long lines, a missing file), and the scroll on the fake clock, compared as the
// recorded drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/file/fileindex.h"
#include "platform/draw/renderer.h"
#include "platform/text/textlayout.h"
#include "screens/credits.h"
#include "support/tempdir.h"
#include "widgetfixture.h"

namespace screens_test {
namespace {

constexpr char kHeading[] = "<font color='ffcc00ff'>";
// 100 pixels of window over a font size of 20: five empty lines after the credits.
const std::string kPadding(5, '\n');

class CreditsTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        mFont = testing_support::ReadFileBytes(DEFAULT_FONT_FILE);
        ASSERT_FALSE(mFont.empty());
        RegisterMemoryFile("fonts/default.mvec", mFont.data(), static_cast<uint32_t>(mFont.size()));
    }
    void TearDown() override {
        WidgetTest::TearDown();
        RegisterMemoryFile("credits.txt", nullptr, 0);
        RegisterMemoryFile("fonts/default.mvec", nullptr, 0);
    }

    TCredits* Credits(const std::string& file, const std::string& keys = "") {
        mFile = file;
        RegisterMemoryFile("credits.txt", mFile.data(), static_cast<uint32_t>(mFile.size()));
        const std::string name = "credits" + std::to_string(++mCount);
        return Make<TCredits>(
            "CreditsWindow{ name = '" + name +
                "', x = 0, y = 0, w = 400, h = 100, columngap = 10, columnwidth = 180, "
                "headercolor = { 1, 0.8, 0, 1 }, file = 'credits.txt', "
                "font = 'fonts/default.mvec', " +
                (keys.empty() ? "fontsize = 20, time = 1000, intropause = 500" : keys) + " }",
            name.c_str());
    }

    // What one draw of the window sends to the device: every vertex's place and colour.
    std::vector<float> Picture(TCredits* credits) {
        mSink.mDraws.clear();
        TRenderer* renderer = TRenderer::GetInstance();
        EXPECT_TRUE(renderer->BeginDraw(false));
        credits->Draw();
        EXPECT_FALSE(renderer->IsIn2d());
        renderer->EndDraw(0);
        std::vector<float> picture;
        for (const auto& draw : mSink.mDraws) {
            for (const auto& vertex : draw.vertices) {
                picture.push_back(vertex.x);
                picture.push_back(vertex.y);
            }
            for (const auto& vertex : draw.screenVertices) {
                picture.push_back(vertex.x);
                picture.push_back(vertex.y);
            }
        }
        return picture;
    }

    std::string mFont;
    std::string mFile;
    int mCount = 0;
};

TEST_F(CreditsTest, TheTextsOfTheFile) {
    const std::string art = std::string(kHeading) + "Art</font>";
    const struct {
        const char* what;
        std::string file;
        std::string left, right, full;
    } cases[] = {
        {"a heading and a name in two columns", "[Art]|Jane\n", "\n" + art + "\n", "\nJane\n",
         "\n\n"},
        {"blanks around the parts and the line", "  [Art] \t|\t Jane  \n \t Whole line \t\n",
         "\n" + art + "\n\n", "\nJane\n\n", "\n\nWhole line\n"},
        {"an unterminated last line", "one\ntwo", "\n\n\n", "\n\n\n", "\none\ntwo\n"},
        {"CR LF and CR line ends", "a\r\nb\rc\r\n", "\n\n\n\n", "\n\n\n\n", "\na\nb\nc\n"},
        {"the first bar cuts", "a|b|c\n", "\na\n", "\nb|c\n", "\n\n"},
        {"an empty line", "\n", "\n\n", "\n\n", "\n\n"},
        {"a 3,000-byte line", std::string(3000, 'x'), "\n\n", "\n\n",
         "\n" + std::string(3000, 'x') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TCredits* credits = Credits(c.file);
        ASSERT_NE(credits, nullptr);
        EXPECT_EQ(credits->GetLeftText().c_str(), c.left + kPadding);
        EXPECT_EQ(credits->GetRightText().c_str(), c.right + kPadding);
        EXPECT_EQ(credits->GetFullText().c_str(), c.full + kPadding);
        // Each layout holds its text twice; the columns are column wide, the block spans them.
        ASSERT_NE(credits->GetLeftLayout(), nullptr);
        EXPECT_EQ(credits->GetFullLayout()->GetText().c_str(),
                  c.full + kPadding + c.full + kPadding);
        EXPECT_EQ(credits->GetLeftLayout()->GetWidth(), 180);
        EXPECT_EQ(credits->GetFullLayout()->GetWidth(), 370);
        EXPECT_EQ(credits->GetLeftLayout()->GetFlags(), TTextLayout::kHAlignCenter);
    }
}

TEST_F(CreditsTest, OddSettingsDrawAndStandStill) {
    const struct {
        const char* what;
        std::string file;
        std::string keys;
    } cases[] = {
        {"time 0", "[Art]|Jane\nline\n", "fontsize = 20, time = 0"},
        {"time below 0", "[Art]|Jane\nline\n", "fontsize = 20, time = -5"},
        {"fontsize 0", "[Art]|Jane\nline\n", "fontsize = 0, time = 1000"},
        {"fontsize below 0", "[Art]|Jane\nline\n", "fontsize = -3, time = 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TCredits* credits = Credits(c.file, c.keys);
        ASSERT_NE(credits, nullptr);
        const std::vector<float> first = Picture(credits);
        for (int step = 0; step < 5; ++step) {
            Advance(377);
            EXPECT_EQ(Picture(credits), first) << step;
            EXPECT_EQ(credits->GetLeftLayout()->GetScroll(), 0.0f);
        }
    }
    // A missing file: the empty lines alone, drawn as nothing.
    TCredits* missing = Credits("", "fontsize = 20, time = 1000, file = 'nothing.txt'");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetFullText().c_str(), "\n" + kPadding);
    EXPECT_EQ(missing->GetLeftText().c_str(), "\n" + kPadding);
    for (int step = 0; step < 3; ++step) {
        Advance(377);
        EXPECT_TRUE(Picture(missing).empty());
    }
}

TEST_F(CreditsTest, TheScrollStartsAfterTheIntroPauseAndComesRound) {
    std::string file;
    for (int i = 0; i < 12; ++i)
        file += "[Role " + std::to_string(i) + "]|Person " + std::to_string(i) + "\nA line\n";
    TCredits* credits = Credits(file);
    ASSERT_NE(credits, nullptr);
    EXPECT_GT(credits->GetCycleHeight(), 0);

    // The clock starts at the first draw, not at creation.
    Advance(5000);
    const std::vector<float> still = Picture(credits);
    ASSERT_FALSE(still.empty());
    Advance(499);
    EXPECT_EQ(Picture(credits), still);
    EXPECT_EQ(credits->GetFullLayout()->GetScroll(), 0.0f);
    // Half a cycle after the pause: half a copy scrolled, in lines of the font size.
    Advance(501);
    EXPECT_NE(Picture(credits), still);
    EXPECT_FLOAT_EQ(credits->GetLeftLayout()->GetScroll(), credits->GetCycleHeight() / 2.0f / 20);
    EXPECT_EQ(credits->GetRightLayout()->GetScroll(), credits->GetLeftLayout()->GetScroll());
    // One cycle after the pause ended, the picture of the pause again.
    Advance(500);
    EXPECT_EQ(Picture(credits), still);
    Advance(1000);
    EXPECT_EQ(Picture(credits), still);
}

}  // namespace
}  // namespace screens_test
