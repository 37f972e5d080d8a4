// The cross-sell window: a dialog built from Lua with every window it looks for
// (xselldialog.h), filled from "xsell/xsell.xml" files the tests register in memory, plain and
// "ZXML"; the slots shown and hidden, the link anchors, the centred windows, the links opened
// through the shell (recorded by the link launcher, refusals by the port's log), the Lua bindings
// after the window goes, and the GUIDs.
#include "ui/xsellwindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "foundation/file/fileindex.h"
#include "imagefiles.h"
#include "platform/platform.h"
#include "port/control.h"
#include "port/startup.h"
#include "port/system/control.h"
#include "support/logcapture.h"
#include "support/tempdir.h"
#include "support/zxmlwriter.h"
#include "textfixture.h"
#include "xselldialog.h"

namespace uitest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Argv = std::vector<std::string>;

// The path the cross-sell window reads its data from; PutData registers bytes under it, and a null
// pointer with size 0 stands for no file, as TearDown and the no-file case below use it.
const char kDataFile[] = "xsell/xsell.xml";
// The anchor the window appends for slot n's link text.
std::string Anchor(int slot, const std::string& linkText) {
    // The leading space parts the anchor from the description, so "ab" + Anchor(2, "cd") reads "ab
    // cd" on screen while the anchor's id names the slot's button, "xsellbutton2".
    return " <u><font color=\"003cff\"><a id='xsellbutton" + std::to_string(slot) + "'>" +
           linkText + "</a></font></u>";
}

// The port's log sink is handed a plain function, so the captured lines go to a global; SetUp
// clears it before installing the sink, so each test sees only its own lines.
std::vector<std::string> gPortLog;
// Each line is kept whole and in order, so the tests can match the first refusal at index 0.
void CapturePortLog(const char* line) {
    gPortLog.emplace_back(line);
}

// Three games (one without link text, one without the attribute) and the site.
const char kThreeGames[] =
    "<xsell>\n"
    "  <gameinfo description=\"Game one\" linktext=\"Get it\" link=\"https://example.org/1\"/>\n"
    "  <gameinfo description=\"Game two\" linktext=\"\" link=\"https://example.org/2\"/>\n"
    "  <gameinfo description=\"Game three\" link=\"https://example.org/3\"/>\n"
    "  <sitelink link=\"https://example.org/\"/>\n"
    "</xsell>\n";
// A game without link text, then one whose link text "cd" follows "ab".
const char kLinkText[] =
    "<xsell><gameinfo description=\"xy\" link=\"https://example.org/1\"/>"
    "<gameinfo description=\"ab\" linktext=\"cd\" link=\"https://example.org/2\"/></xsell>";
// One game whose link text "cd" follows "ab", so in slot 1 the link lies at x 31 to 51 of
// "descrip1".
const char kClickedLink[] =
    "<xsell><gameinfo description=\"ab\" linktext=\"cd\" link=\"https://example.org/1\"/>"
    "</xsell>";
// A root with no "sitelink" element and a game whose link is empty.
const char kNoSiteLink[] = "<xsell><gameinfo description=\"one\" link=\"\"/></xsell>";
// Two games without descriptions fill slots 1 and 2; LaunchGameLink(0) reaches the site link.
const char kLaunchLinks[] =
    "<xsell><gameinfo link=\"https://example.org/1\"/><gameinfo link=\"https://example.org/2\"/>"
    "<sitelink link=\"https://example.org/\"/></xsell>";
// A link that is not a web page, which the shell must refuse.
const char kFileLink[] = "<xsell><gameinfo link=\"file:///etc/passwd\"/></xsell>";
// The right elements under the wrong root; the next one nests a correct "xsell" one level down.
// The tests expect both to fill nothing.
const char kOtherRoot[] =
    "<other><gameinfo description=\"x\" link=\"https://example.org/\"/></other>";
const char kXsellBelowTheRoot[] =
    "<root><xsell><gameinfo link=\"https://example.org/\"/></xsell></root>";
const char kCentreTextOnly[] = "<xsell><centertext text1=\"one\"/></xsell>";

// Eight games between other elements; the first centre text after game 2, the first site link
// after game 4, a second of each at the end.
std::string EightGames() {
    // An element other than "gameinfo" before the games; it carries a description but must take no
    // slot, so game 1 still lands in slot 1.
    std::string data = "<xsell><note description=\"not a game\"/>";
    for (int n = 1; n <= 8; ++n) {
        // str::Format gives the string type of the window's API; c_str turns it into text that
        // std::string can append.
        data +=
            str::Format("<gameinfo description=\"game %d\" link=\"https://example.org/%d\"/>", n, n)
                .c_str();
        // The first centre text comes between games 2 and 3, so the test sees whether it counts
        // even when it falls among the games.
        if (n == 2) data += "<centertext text1=\"first one\" text2=\"first two\"/>";
        if (n == 4) data += "<sitelink link=\"https://example.org/a\"/>";
    }
    // A second centre text and site link at the end; the test expects the first of each to win, so
    // these must change nothing.
    return data +
           "<centertext text1=\"second\" text2=\"second\"/>"
           "<sitelink link=\"https://example.org/b\"/></xsell>";
}

// TextWindowTest supplies Run, Send, Add, mScript and the dialog mDialog that the helpers below
// search.
class XSellTest : public TextWindowTest {
protected:
    void SetUp() override {
        TextWindowTest::SetUp();
        // The button image the dialog names; a solid 40 x 20 picture, the same size as the
        // buttons.
        mFiles.PutSolid("a.png", 40, 20, 0xFFFF0000u);
        // Only defines BuildXSellDialog in Lua; no window exists until Build calls it.
        ASSERT_EQ(Run(xselltest::kBuildXSellDialog), "");
        gPortLog.clear();
        port::SetLogSink(&CapturePortLog);
        // Records each argv and reports success, so a launch is observable without running a shell
        // command; the lambda captures this, which is why TearDown removes it.
        port::control::SetLinkLauncher([this](const Argv& argv) {
            mLaunched.push_back(argv);
            return true;
        });
    }
    // Undoes SetUp in reverse, before the base tears down, so neither the launcher nor the sink
    // nor the file registration outlives this fixture's members.
    void TearDown() override {
        port::control::SetLinkLauncher({});
        port::SetLogSink(nullptr);
        RegisterMemoryFile(kDataFile, nullptr, 0);
        TextWindowTest::TearDown();
    }

    // The dialog's cross-sell window at (left, top) of the dialog; the newest when there are two.
    TXSellWindow* Build(int left = 0, int top = 0) {
        // Build(50, 40) runs "BuildXSellDialog(50, 40, { 'fonts/mono.mvec', 20 }, 'a.png')"; Run's
        // empty result means the script raised nothing. EXPECT, not ASSERT, because the helper
        // returns a value.
        EXPECT_EQ(Run("BuildXSellDialog(" + std::to_string(left) + ", " + std::to_string(top) +
                      ", { 'fonts/mono.mvec', 20 }, 'a.png')"),
                  "");
        // CastTo yields null when the window is not a cross-sell window, which the EXPECT below
        // reports.
        auto* xsell = TWindow::CastTo<TXSellWindow>(mDialog->FindChild("xsell"));
        EXPECT_NE(xsell, nullptr);
        return xsell;
    }
    // The window must have a parent; it is detached first so the parent keeps no pointer to the
    // freed window.
    void Delete(TWindow* window) {
        window->GetParent()->RemoveChild(window);
        delete window;
    }
    // The data file's bytes from now on.
    void PutData(const std::string& bytes) {
        // mData holds the bytes the registration points at until the next PutData.
        mData = bytes;
        RegisterMemoryFile(kDataFile, mData.data(), static_cast<uint32_t>(mData.size()));
    }
    // Builds the dialog and fills it from the data through the Lua function.
    TXSellWindow* BuildFrom(const std::string& data) {
        // The data must be registered before SetupXSell runs, because that is the call that reads
        // the file.
        PutData(data);
        TXSellWindow* xsell = Build();
        EXPECT_EQ(Run("SetupXSell()"), "");
        return xsell;
    }

    // A missing window fails the test and counts as hidden, so the caller's own check does not
    // crash on null.
    bool Shown(const std::string& name) {
        TWindow* window = mDialog->FindChild(name.c_str());
        EXPECT_NE(window, nullptr) << name;
        return window != nullptr && (window->GetFlags() & TWindow::kVisible) != 0;
    }
    std::string TextOf(const std::string& name) {
        auto* text = TWindow::CastTo<TText>(mDialog->FindChild(name.c_str()));
        EXPECT_NE(text, nullptr) << name;
        // A missing or non-text window fails the test and yields "", which no expected text
        // equals.
        return text != nullptr ? text->GetText().c_str() : "";
    }
    TRect RectOf(const std::string& name) {
        TWindow* window = mDialog->FindChild(name.c_str());
        EXPECT_NE(window, nullptr) << name;
        return window != nullptr ? window->GetRect() : TRect{};
    }
    // Slot("descrip", 3) gives "descrip3".
    static std::string Slot(const char* kind, int n) { return kind + std::to_string(n); }
    // Slots from..8: both windows hidden, the description keeping its old text ("#": literal).
    void ExpectHiddenFrom(int from) {
        // Runs through every slot window of the dialog (kSlotWindows), not only the slots that
        // take games; a hidden slot's text must stay the "#old n" that the builder gave.
        for (int n = from; n <= TXSellWindow::kSlotWindows; ++n) {
            EXPECT_FALSE(Shown(Slot("descrip", n))) << n;
            EXPECT_FALSE(Shown(Slot("xsellbutton", n))) << n;
            EXPECT_EQ(TextOf(Slot("descrip", n)), "#old " + std::to_string(n));
        }
    }

    TImageFiles mFiles;
    std::string mData;
    std::vector<Argv> mLaunched;
};

TEST_F(XSellTest, TheWindowTypeMakesACrossSellWindowThatBindsItsFunctions) {
    // The script knows the type name and maps it to the class's type id.
    EXPECT_EQ(mScript->GetWindowType("XSellWindow"), TXSellWindow::TypeId());
    TXSellWindow* xsell = Build();
    ASSERT_NE(xsell, nullptr);
    EXPECT_STREQ(xsell->GetClassName(), "TXSellWindow");
    EXPECT_TRUE(xsell->IsKindOf(TWindow::TypeId()));
    EXPECT_FALSE(xsell->IsKindOf(TText::TypeId()));
    // "descrip1" is a text, so the cast to the cross-sell class fails.
    EXPECT_EQ(TWindow::CastTo<TXSellWindow>(mDialog->FindChild("descrip1")), nullptr);
    // Run joins several returned values with ", ".
    EXPECT_EQ(Run("return type(SetupXSell), type(LaunchGameLink)"), "function, function");
    // Slots 0 through kGameSlots + 1 are all empty before any setup, one past each end included.
    for (int slot = 0; slot <= TXSellWindow::kGameSlots + 1; ++slot)
        EXPECT_EQ(xsell->GetGameLink(slot), str()) << slot;
    EXPECT_EQ(xsell->GetSiteLink(), str());
}

TEST_F(XSellTest, ThreeGamesFillSlotsOneToThreeAndHideTheRestPlainOrCompressed) {
    // The same data read plain and packed as ZXML must give the same windows.
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "ZXML" : "plain");
        TXSellWindow* xsell = BuildFrom(compressed ? testing_support::PackZxml(kThreeGames)
                                                   : std::string(kThreeGames));
        // Slot 1 gets its description plus the anchor for "Get it"; slots 2 and 3 have no usable
        // link text.
        EXPECT_EQ(TextOf("descrip1"), "Game one" + Anchor(1, "Get it"));
        // An empty or absent link text: the description alone.
        EXPECT_EQ(TextOf("descrip2"), "Game two");
        EXPECT_EQ(TextOf("descrip3"), "Game three");
        for (int n = 1; n <= 3; ++n) {
            EXPECT_TRUE(Shown(Slot("descrip", n))) << n;
            EXPECT_TRUE(Shown(Slot("xsellbutton", n))) << n;
            EXPECT_EQ(xsell->GetGameLink(n), str::Format("https://example.org/%d", n));
        }
        // With three games, slots 4 to 8 stay hidden and keep their old texts.
        ExpectHiddenFrom(4);
        for (int n = 4; n <= TXSellWindow::kGameSlots; ++n)
            EXPECT_EQ(xsell->GetGameLink(n), str()) << n;
        EXPECT_EQ(xsell->GetSiteLink(), str("https://example.org/"));
        EXPECT_TRUE(Shown("gamesite"));
        // The texts nobody named keep theirs.
        EXPECT_EQ(TextOf("centertext1"), "#left");
        // Removes this pass's window so the next pass builds into a dialog without it.
        Delete(xsell);
    }
}

TEST_F(XSellTest, TheLinkTextIsAnAnchorThatHitTestsAsTheSlotsButton) {
    BuildFrom(kLinkText);
    auto* text = TWindow::CastTo<TText>(mDialog->FindChild("descrip2"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->GetText().c_str()), "ab" + Anchor(2, "cd"));
    // "ab cd" in the monospace font: "cd" from x 31 to 51.
    TTextLayout* layout = text->GetLayout();
    ASSERT_NE(layout, nullptr);
    // x 35 and 45 both fall within 31 to 51, on "cd"; x 5 falls on "ab", which has no link.
    EXPECT_EQ(layout->GetLinkAt({35, 10}, text->GetPadding()), str("xsellbutton2"));
    EXPECT_EQ(layout->GetLinkAt({45, 10}, text->GetPadding()), str("xsellbutton2"));
    EXPECT_EQ(layout->GetLinkAt({5, 10}, text->GetPadding()), str());
}

TEST_F(XSellTest, AClickOnTheLinkTextPressesTheButtonWhoseCommandLaunchesTheGame) {
    BuildFrom(kClickedLink);
    // "descrip1" stands at (10, 5) on the screen; its link at x 31 to 51 of it.
    Send(Event(kEventLeftDown, 10 + 40, 5 + 10));
    Send(Event(kEventLeftUp, 10 + 40, 5 + 10));
    // The click only queues the button's command; it runs when the test calls the queued function.
    ASSERT_EQ(Run("return table.getn(gCommandQueue)"), "1");
    EXPECT_EQ(Run("gCommandQueue[1]()"), "");
    // The command calls LaunchGameLink(1), which hands the link to the launcher as "xdg-open" plus
    // the URL.
    EXPECT_THAT(mLaunched, ElementsAre(Argv{"xdg-open", "https://example.org/1"}));
}

TEST_F(XSellTest, WithoutASiteLinkTheSiteIsHiddenAndItsEmptyLinkIsRefused) {
    TXSellWindow* xsell = BuildFrom(kNoSiteLink);
    EXPECT_FALSE(Shown("gamesite"));
    EXPECT_EQ(xsell->GetSiteLink(), str());
    // Index 0 is the site link; being empty, it is refused and logged instead of launched.
    EXPECT_EQ(Run("LaunchGameLink(0)"), "");
    EXPECT_THAT(mLaunched, IsEmpty());
    ASSERT_EQ(gPortLog.size(), 1u);
    EXPECT_THAT(gPortLog[0], HasSubstr("ShellExecute refused"));
}

TEST_F(XSellTest, LaunchGameLinkTruncatesItsIndexAndIgnoresIndexesOutOfRange) {
    PutData(kLaunchLinks);
    Build();
    ASSERT_EQ(Run("SetupXSell()"), "");
    // Each case holds a Lua call and the URL it must open, or null when nothing may open.
    const struct {
        const char* call;
        const char* opened;  // null: nothing
    } cases[] = {
        {"LaunchGameLink(2.9)", "https://example.org/2"},
        {"LaunchGameLink(1)", "https://example.org/1"},
        {"LaunchGameLink(0)", "https://example.org/"},
        {"LaunchGameLink(-0.5)", "https://example.org/"},
        {"LaunchGameLink(8)", nullptr},
        {"LaunchGameLink(-1)", nullptr},
        {"LaunchGameLink(1e10)", nullptr},
        {"LaunchGameLink('x')", "https://example.org/"},
    };
    // mLaunched is cleared each round so every case is judged on its own launches.
    for (const auto& c : cases) {
        mLaunched.clear();
        EXPECT_EQ(Run(c.call), "") << c.call;
        if (c.opened == nullptr) {
            EXPECT_THAT(mLaunched, IsEmpty()) << c.call;
        } else {
            EXPECT_THAT(mLaunched, ElementsAre(Argv{"xdg-open", c.opened})) << c.call;
        }
    }
    // Out-of-range indexes are dropped silently, without a refusal in the port's log.
    EXPECT_THAT(gPortLog, IsEmpty());
}

TEST_F(XSellTest, ALinkThatIsNoWebPageIsRefusedByTheShell) {
    BuildFrom(kFileLink);
    EXPECT_EQ(Run("LaunchGameLink(1)"), "");
    EXPECT_THAT(mLaunched, IsEmpty());
    ASSERT_EQ(gPortLog.size(), 1u);
    // rfind at position 0 tests that the line starts with the refusal and the link.
    EXPECT_EQ(gPortLog[0].rfind("ShellExecute refused: file:///etc/passwd", 0), 0u);
}

TEST_F(XSellTest, AMissingFileOrOneWithoutXsellFillsNothingAndHidesEverySlot) {
    const struct {
        const char* name;
        const char* data;  // null: no file
    } cases[] = {
        {"no file", nullptr},
        {"another root", kOtherRoot},
        {"xsell below the root", kXsellBelowTheRoot},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        // Clears the previous round's registration so the "no file" case really has none.
        RegisterMemoryFile(kDataFile, nullptr, 0);
        // "empty" registers a file of zero bytes, unlike "no file", which registers nothing.
        if (c.data != nullptr) PutData(c.data);
        TXSellWindow* xsell = Build();
        ASSERT_EQ(Run("SetupXSell()"), "");
        ExpectHiddenFrom(1);
        for (int n = 0; n <= TXSellWindow::kGameSlots; ++n)
            EXPECT_EQ(n == 0 ? xsell->GetSiteLink() : xsell->GetGameLink(n), str()) << n;
        // Only a file with the root says whether the site has a link.
        EXPECT_TRUE(Shown("gamesite"));
        // None of these inputs writes to the general log.
        EXPECT_THAT(log.Messages(), IsEmpty());
        Delete(xsell);
    }
}

TEST_F(XSellTest, AnEighthGameAndOtherElementsAreIgnoredAndTheFirstSiteAndCentreTextCount) {
    TXSellWindow* xsell = BuildFrom(EightGames());
    // The note is skipped, so games 1 to 7 fill slots 1 to 7; game 8 finds no slot and slot 8
    // stays hidden.
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(TextOf(Slot("descrip", n)), "game " + std::to_string(n));
        EXPECT_TRUE(Shown(Slot("xsellbutton", n))) << n;
        EXPECT_EQ(xsell->GetGameLink(n), str::Format("https://example.org/%d", n));
    }
    ExpectHiddenFrom(8);
    // Both centre texts come from the first "centertext" element, and the site link from the first
    // "sitelink".
    EXPECT_EQ(TextOf("centertext1"), "first one");
    EXPECT_EQ(TextOf("centertext2"), "first two");
    EXPECT_EQ(xsell->GetSiteLink(), str("https://example.org/a"));
    EXPECT_TRUE(Shown("gamesite"));
}

TEST_F(XSellTest, CentreTextGoesOnlyIntoTextWindows) {
    PutData(kCentreTextOnly);
    TXSellWindow* xsell = Build();
    // "centertext2" is a plain window in this dialog: skipped.
    TWindow* text2 = xsell->FindChild("centertext2");
    // Replaces the dialog's text "centertext2" with a plain 10 x 10 window of the same name, so
    // SetupXSell finds a window of the wrong class there.
    xsell->RemoveChild(text2);
    delete text2;
    Add(xsell, {0, 0, 10, 10}, "centertext2");
    ASSERT_EQ(Run("SetupXSell()"), "");
    EXPECT_EQ(TextOf("centertext1"), "one");
    // The window under that name is still not a text, and the setup ran without error.
    EXPECT_EQ(TWindow::CastTo<TText>(xsell->FindChild("centertext2")), nullptr);
}

// The layout gives these windows by their centres: (left, top) after the first call and after
// the second, in the cross-sell window.
struct Centred {
    const char* name;
    TPoint first;
    TPoint second;
};
// Worked from the dialog's numbers: "sitelogo", 30 x 10 at (50, 285), gives left 50 - 15 = 35 and
// top 285 - 5 = 280, then 20 and 275 after a second call; "gamesite", 61 x 21 at (300, 285), gives
// 270 and 275, then 240 and 265, the half sizes rounded down; "xsellbutton8" stays at (370, 15 +
// 210).
const Centred kCentred[] = {
    {"xsellbutton1", {350, 5}, {330, -5}},    {"xsellbutton7", {350, 185}, {330, 175}},
    {"xsellbutton8", {370, 225}, {370, 225}},  // not a centred window
    {"sitelogo", {35, 280}, {20, 275}},       {"brisvellogo", {135, 280}, {120, 275}},
    {"gamesite", {270, 275}, {240, 265}},
};

TEST_F(XSellTest, EveryCallMovesTheCentredWindowsByHalfTheirSize) {
    PutData(kThreeGames);
    Build();
    // Each SetupXSell call subtracts half the size again, so the second column of kCentred is the
    // first moved once more.
    for (int call = 1; call <= 2; ++call) {
        ASSERT_EQ(Run("SetupXSell()"), "");
        for (const Centred& c : kCentred) {
            TPoint want = call == 1 ? c.first : c.second;
            TRect rect = RectOf(c.name);
            EXPECT_EQ(rect.left, want.x) << c.name << " call " << call;
            EXPECT_EQ(rect.top, want.y) << c.name << " call " << call;
            // The size stays.
            EXPECT_EQ(rect.right - rect.left, mDialog->FindChild(c.name)->GetWidth());
        }
    }
    // The odd width 31 survives both moves unchanged.
    EXPECT_EQ(RectOf("brisvellogo").right - RectOf("brisvellogo").left, 31);
}

TEST_F(XSellTest, AWindowAwayFromTheScreenOriginCentresOnThePositionsTheDialogGave) {
    // The dialog at (30, 20) and the cross-sell window at (50, 40): the children's own rects still
    // match kCentred's first column, and only their screen rects add the offsets, e.g. "sitelogo"
    // at 30 + 50 + 35 = 115.
    mDialog->MoveTo(30, 20);
    PutData(kThreeGames);
    TXSellWindow* xsell = Build(50, 40);
    ASSERT_EQ(Run("SetupXSell()"), "");
    for (const Centred& c : kCentred) {
        TWindow* window = xsell->FindChild(c.name);
        ASSERT_NE(window, nullptr) << c.name;
        EXPECT_EQ(window->GetRect().left, c.first.x) << c.name;
        EXPECT_EQ(window->GetRect().top, c.first.y) << c.name;
        EXPECT_EQ(window->GetScreenRect().left, 30 + 50 + c.first.x) << c.name;
        EXPECT_EQ(window->GetScreenRect().top, 20 + 40 + c.first.y) << c.name;
    }
}

TEST_F(XSellTest, ADeletedWindowLeavesItsFunctionsUnbound) {
    PutData(kThreeGames);
    TXSellWindow* xsell = Build();
    // Keeps copies of both functions in other globals before the window goes.
    ASSERT_EQ(Run("gSetup = SetupXSell gLaunch = LaunchGameLink"), "");
    Delete(xsell);
    // Deleting the window clears the global names.
    EXPECT_EQ(Run("return SetupXSell, LaunchGameLink"), "nil, nil");
    // Kept copies raise the binding layer's error instead of reaching the freed window.
    EXPECT_THAT(Run("gSetup()"), HasSubstr("no longer bound"));
    EXPECT_THAT(Run("gLaunch(1)"), HasSubstr("no longer bound"));
    EXPECT_THAT(mLaunched, IsEmpty());
}

TEST_F(XSellTest, DeletingTheFirstOfTwoWindowsLeavesTheSecondsBindings) {
    PutData(kThreeGames);
    TXSellWindow* first = Build();
    // A second dialog window, built after the first, with the same default position.
    TXSellWindow* second = Build(0, 0);
    ASSERT_NE(first, second);
    Delete(first);
    // Deleting the first window leaves the names bound, and their calls reach the second window.
    EXPECT_EQ(Run("return type(SetupXSell), type(LaunchGameLink)"), "function, function");
    ASSERT_EQ(Run("SetupXSell() LaunchGameLink(1)"), "");
    EXPECT_EQ(second->GetGameLink(3), str("https://example.org/3"));
    EXPECT_THAT(mLaunched, ElementsAre(Argv{"xdg-open", "https://example.org/1"}));
    Delete(second);
    // Once the last window goes, both names are nil again.
    EXPECT_EQ(Run("return SetupXSell, LaunchGameLink"), "nil, nil");
}

// The seeds of the fuzz target fuzz_xsell (fuzz/ui/corpus/xsell) are these tests' fixtures;
// UMBRAVA_WRITE_FUZZ_SEEDS=1 writes them afresh.
TEST(XSellSeeds, TheCommittedSeedsAreTheFixtures) {
    const bool write = std::getenv("UMBRAVA_WRITE_FUZZ_SEEDS") != nullptr;
    const std::map<std::string, std::string> seeds = {
        {"three_games.xml", kThreeGames},
        {"three_games.zxml", testing_support::PackZxml(kThreeGames)},
        {"link_text.xml", kLinkText},
        {"no_site_link.xml", kNoSiteLink},
        {"launch_links.xml", kLaunchLinks},
        {"file_link.xml", kFileLink},
        {"other_root.xml", kOtherRoot},
        {"xsell_below_the_root.xml", kXsellBelowTheRoot},
        {"eight_games.xml", EightGames()},
        {"centre_text.xml", kCentreTextOnly},
    };
    for (const auto& [name, bytes] : seeds) {
        const std::string path = std::string(XSELL_CORPUS) + "/" + name;
        // With the variable set, each seed is written first, so the comparison below checks what
        // was just written.
        if (write) {
            ASSERT_TRUE(testing_support::WriteFileBytes(path, bytes)) << path;
        }
        EXPECT_EQ(testing_support::ReadFileBytes(path), bytes)
            << path << " differs from the fixture; UMBRAVA_WRITE_FUZZ_SEEDS=1 remakes it";
    }
}

// A cross-sell window made where there is no window manager binds nothing and still fills.
TEST(XSellWithoutManager, FillsWithoutBindingAnything) {
    // Made directly, outside any window manager; both calls must run without Lua, and the site
    // link stays empty.
    TXSellWindow xsell;
    xsell.SetupXSell();
    xsell.LaunchGameLink(0);
    EXPECT_EQ(xsell.GetSiteLink(), str());
}

TEST(XSellGuid, NewGuidAndCreateGuidGiveFreshGuidsOrZeros) {
    uint32_t a[4] = {};
    uint32_t b[4] = {};
    uint32_t c[4] = {};
    NewGuid(a);
    NewGuid(b);
    TPlatform::CreateGuid(c);
    // Three GUIDs, from NewGuid twice and from the platform once, all pairwise different.
    EXPECT_NE(std::vector<uint32_t>(a, a + 4), std::vector<uint32_t>(b, b + 4));
    EXPECT_NE(std::vector<uint32_t>(a, a + 4), std::vector<uint32_t>(c, c + 4));
    EXPECT_NE(std::vector<uint32_t>(b, b + 4), std::vector<uint32_t>(c, c + 4));
    // A random GUID's version nibble, in the third 16-bit field (the second word's high half).
    EXPECT_EQ((a[1] >> 28) & 0xF, 4u);

    // Makes the platform's GUID creation fail for both calls below; each must then zero its
    // output.
    port::control::InjectFailure("CoCreateGuid", 0, 2);
    // Filled with non-zero words so the zeroing can be seen.
    uint32_t failed[4] = {1, 2, 3, 4};
    NewGuid(failed);
    EXPECT_THAT(failed, ElementsAre(0u, 0u, 0u, 0u));
    uint32_t failedToo[4] = {1, 2, 3, 4};
    TPlatform::CreateGuid(failedToo);
    EXPECT_THAT(failedToo, ElementsAre(0u, 0u, 0u, 0u));
}

}  // namespace
}  // namespace uitest
