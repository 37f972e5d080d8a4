// The start-up loader: the precache list as the reader takes it (line ends, empty lines, the last
// line without an end, lines too long for a name), and the loader on its timer: one description a
// call in file order, the bar from 0 to N, the logic loaded and "loader" popped in the last call
// and never again, also when the pop cannot close the loader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gv/gvfactory.h"
#include "screens/loaderwindow.h"
#include "screens/progressbar.h"
#include "support/logcapture.h"
#include "ui/windowanim.h"
#include "widgetfixture.h"

namespace screens_test {
namespace {

constexpr char kListFile[] = "xml/precache_files.cfg";

// Counts the logic loads instead of loading the game's logic.
class TCountingLoader : public GLoaderWindow {
public:
    static inline int sLogicLoads = 0;
    static void* Create() { return static_cast<TWindow*>(new TCountingLoader); }

protected:
    void LoadGameLogic() override { ++sLogicLoads; }
};

std::vector<std::string> Read(const std::string& bytes, bool* opened = nullptr) {
    uitest::TImageFiles files;
    files.PutBytes("list.cfg", bytes);
    std::vector<str> list;
    const bool ok = GLoaderWindow::ReadPrecacheList("list.cfg", list);
    if (opened != nullptr) *opened = ok;
    std::vector<std::string> names;
    for (const str& name : list)
        names.emplace_back(name.c_str());
    return names;
}

TEST(PrecacheListTest, LinesEndAtEitherEndAndOnlyWholeLinesCount) {
    const std::string longLine(5000, 'x');
    struct Case {
        std::string bytes;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a"}},
        {"\n\na\n", {"a"}},
        {"", {}},
        {"only", {}},
        {"good1\n" + longLine + "\ngood2\n", {"good1", "good2"}},
        // The longest name a line may hold, and one byte more.
        {std::string(1024, 'n') + "\n" + std::string(1025, 'm') + "\n", {std::string(1024, 'n')}},
        // A name ends at a NUL byte; a line that is only a NUL names nothing.
        {std::string("ab\0cd\n", 6) + std::string("\0\n", 2), {"ab"}},
    };
    for (const Case& c : cases) {
        bool opened = false;
        EXPECT_EQ(Read(c.bytes, &opened), c.names) << c.bytes.substr(0, 40);
        EXPECT_TRUE(opened);
    }
}

TEST(PrecacheListTest, AMissingFileIsFalseAndLeavesTheListEmpty) {
    std::vector<str> list = {"stale"};
    EXPECT_FALSE(GLoaderWindow::ReadPrecacheList("no/such/list.cfg", list));
    EXPECT_TRUE(list.empty());
}

TEST(PrecacheListTest, ALineTooLongIsSkippedWithOneLogLineNamingIt) {
    testing_support::LogCapture log;
    EXPECT_EQ(Read("a\r\nb\r\n" + std::string(5000, 'x') + "\r\nc\r\n"),
              (std::vector<std::string>{"a", "b", "c"}));
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("line 3 "), std::string::npos) << messages[0];
}

class LoaderTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        TCountingLoader::sLogicLoads = 0;
        mManager->RegisterWindowType("CountingLoader", &TCountingLoader::Create);
        GVFactory::Instance().SetDescriptionPrefix("");
        GVFactory::Instance().SetTextureFolder("");
    }
    void TearDown() override {
        GVFactory::Instance().ReleaseAll();
        WidgetTest::TearDown();
    }

    // Descriptions of the names (each one frame of "anim/sheet.png") and the list naming them,
    // in order.
    void PutList(const std::vector<std::string>& names, const std::vector<std::string>& listed) {
        mFiles.PutSolid("anim/sheet.png", 16, 16, 0xFF00FF00u);
        for (const std::string& name : names)
            mFiles.PutBytes("xml/" + name + ".xml",
                            "<main id=\"" + name +
                                "\"><images><img name=\"sheet.png\"/></images><framelist>"
                                "<frame x=\"0\" y=\"0\" w=\"16\" h=\"16\"/></framelist></main>");
        std::string list;
        for (const std::string& name : listed)
            list += name + "\n";
        mFiles.PutBytes(kListFile, list);
    }
    // The loader in a new modal of the name, with a bar.
    TCountingLoader* MakeLoader(const char* modalName = "loader") {
        mLoaderModal = Push(modalName);
        EXPECT_EQ(Run("CountingLoader{ name = 'loader_window', w = 400, h = 40,"
                      "  GTwoImagesProgressBar{ name = 'progress_bar', w = 400, h = 32 } }()"),
                  "");
        return static_cast<TCountingLoader*>(
            TWindow::CastTo<GLoaderWindow>(mLoaderModal->FindChild("loader_window")));
    }
    static bool Cached(const std::string& name) {
        GVFactory& factory = GVFactory::Instance();
        return factory.IsCached(factory.MakeKey(name.c_str(), nullptr));
    }

    uitest::TTestModal* mLoaderModal = nullptr;
};

TEST_F(LoaderTest, EachCallLoadsTheNextDescriptionAndTheLastLoadsTheLogicAndCloses) {
    const std::vector<std::string> names = {"level1", "b", "c"};
    PutList(names, names);
    TCountingLoader* loader = MakeLoader();
    ASSERT_NE(loader, nullptr);
    GProgressBar* bar = loader->GetProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->MinValue, 0.0f);
    EXPECT_EQ(bar->MaxValue, 3.0f);
    EXPECT_EQ(bar->Value, 0.0f);
    EXPECT_EQ(GVFactory::Instance().GetDescriptionPrefix(), str("xml/"));
    EXPECT_EQ(GVFactory::Instance().GetTextureFolder(), str("anim/"));

    for (size_t call = 1; call <= names.size(); ++call) {
        EXPECT_TRUE(loader->OnTimer());
        EXPECT_EQ(bar->Value, static_cast<float>(call));
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(Cached(names[i]), i < call) << "call " << call << ", " << names[i];
        const bool last = call == names.size();
        EXPECT_EQ(TCountingLoader::sLogicLoads, last ? 1 : 0) << "call " << call;
        EXPECT_EQ(Stack().front(), last ? "dialog" : "loader") << "call " << call;
    }
    EXPECT_EQ(loader->GetTimerTask(), nullptr);
}

TEST_F(LoaderTest, WithoutAListTheFirstCallLoadsTheLogicAndCloses) {
    for (bool listFile : {false, true}) {
        if (listFile) PutList({}, {});
        TCountingLoader::sLogicLoads = 0;
        TCountingLoader* loader = MakeLoader();
        ASSERT_NE(loader, nullptr);
        EXPECT_TRUE(loader->GetPrecacheList().empty());
        EXPECT_EQ(loader->GetProgressBar()->MaxValue, 0.0f);
        EXPECT_TRUE(loader->OnTimer());
        EXPECT_EQ(loader->GetProgressBar()->Value, 0.0f);
        EXPECT_EQ(TCountingLoader::sLogicLoads, 1);
        EXPECT_EQ(Stack().front(), "dialog");
        // The bar with nothing to fill draws.
        IdleAfterInterval();
    }
}

TEST_F(LoaderTest, ALoaderThatCannotBeClosedLoadsTheLogicOnceAndSaysSo) {
    PutList({"a"}, {"a"});
    testing_support::LogCapture log;
    TCountingLoader* loader = MakeLoader("elsewhere");
    ASSERT_NE(loader, nullptr);
    for (int pass = 0; pass < 101; ++pass) {
        Advance(slicedwork::kTimerInterval);
        Idle();
    }
    EXPECT_EQ(TCountingLoader::sLogicLoads, 1);
    EXPECT_EQ(Stack().front(), "elsewhere");
    EXPECT_EQ(loader->GetNextIndex(), 1u);
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"loader\""), std::string::npos) << messages[0];
}

TEST_F(LoaderTest, ADescriptionThatFailsDoesNotStopTheNext) {
    PutList({"a", "c"}, {"a", "missing", "c"});
    TCountingLoader* loader = MakeLoader();
    ASSERT_NE(loader, nullptr);
    for (int call = 0; call < 3; ++call)
        loader->OnTimer();
    EXPECT_TRUE(Cached("a"));
    EXPECT_FALSE(Cached("missing"));
    EXPECT_TRUE(Cached("c"));
    EXPECT_EQ(TCountingLoader::sLogicLoads, 1);
}

TEST_F(LoaderTest, TheTimerFiresAfterFiveMillisecondsThenOnEveryPass) {
    PutList({"a", "b", "c", "d"}, {"a", "b", "c", "d"});
    TCountingLoader* loader = MakeLoader();
    ASSERT_NE(loader, nullptr);
    Advance(slicedwork::kTimerInterval - 1);
    Idle();
    EXPECT_EQ(loader->GetNextIndex(), 0u);
    Advance(1);
    Idle();
    EXPECT_EQ(loader->GetNextIndex(), 1u);
    // A one-shot timer whose OnTimer goes on has period 0: it stays due without the clock moving.
    for (size_t pass = 2; pass <= 3; ++pass) {
        mLoaderModal->UpdateTasks(0);
        EXPECT_EQ(loader->GetNextIndex(), pass);
    }
    mLoaderModal->UpdateTasks(0);
    EXPECT_EQ(TCountingLoader::sLogicLoads, 1);
}

}  // namespace
}  // namespace screens_test
