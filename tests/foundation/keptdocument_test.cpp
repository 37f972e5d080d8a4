// A document kept between reads of one file: handed back while the name reads the same file,
// read again when the file behind the name changed (another memory block, a disk file rewritten),
// for another name and after Forget; never kept when the read failed, so a file that appears
// later is found and a damaged one is logged at every read.
#include "foundation/xml/keptdocument.h"

#include <gtest/gtest.h>

#include <string>

#include "filefixture.h"
#include "foundation/file/fileindex.h"
#include "foundation/xml/xmlnode.h"

namespace {

using KeptXmlDocumentTest = FileLayerTest;

// The value of the first child's "v", or "(none)" without a child.
std::string ValueOf(TXmlNode& document) {
    const TXmlNodeList& children = document.GetChildren();
    if (children.size() == 0) return "(none)";
    return children[0]->GetAttribute("v").c_str();
}

TEST_F(KeptXmlDocumentTest, AMemoryFileIsKeptUntilAnotherBlockTakesItsName) {
    static const char kOne[] = "<a v=\"one\"/>";
    static const char kTwo[] = "<a v=\"two\"/>";
    RegisterMemoryFile("xml/main.xml", kOne, sizeof(kOne) - 1);
    TKeptXmlDocument kept;
    TXmlNode* first = &kept.Read("xml/main.xml");
    EXPECT_FALSE(kept.LastReadWasKept());
    EXPECT_EQ(ValueOf(*first), "one");
    EXPECT_EQ(&kept.Read("xml/main.xml"), first);
    EXPECT_TRUE(kept.LastReadWasKept());
    // An unrelated change of the index keeps it.
    RegisterMemoryFile("xml/other.xml", kTwo, sizeof(kTwo) - 1);
    EXPECT_EQ(ValueOf(kept.Read("xml/main.xml")), "one");
    EXPECT_TRUE(kept.LastReadWasKept());

    RegisterMemoryFile("xml/main.xml", kTwo, sizeof(kTwo) - 1);
    EXPECT_EQ(ValueOf(kept.Read("xml/main.xml")), "two");
    EXPECT_FALSE(kept.LastReadWasKept());
    // Another name is read, and the first name again after it.
    EXPECT_EQ(ValueOf(kept.Read("xml/other.xml")), "two");
    EXPECT_FALSE(kept.LastReadWasKept());
    EXPECT_EQ(ValueOf(kept.Read("xml/main.xml")), "two");
    EXPECT_FALSE(kept.LastReadWasKept());
    kept.Forget();
    EXPECT_EQ(ValueOf(kept.Read("xml/main.xml")), "two");
    EXPECT_FALSE(kept.LastReadWasKept());
    // Taken away: nothing to read, and nothing kept of the file that was there.
    RegisterMemoryFile("xml/main.xml", nullptr, 0);
    EXPECT_EQ(ValueOf(kept.Read("xml/main.xml")), "(none)");
    RegisterMemoryFile("xml/other.xml", nullptr, 0);
}

TEST_F(KeptXmlDocumentTest, ADiskFileIsReadAgainOnceItIsRewritten) {
    Put("assets/xml/main.xml", "<a v=\"one\"/>");
    ScanAssetFolder("", "assets");
    TKeptXmlDocument kept;
    EXPECT_EQ(ValueOf(kept.Read("xml/main.xml")), "one");
    EXPECT_EQ(ValueOf(kept.Read("xml/main.xml")), "one");
    EXPECT_TRUE(kept.LastReadWasKept());
    Put("assets/xml/main.xml", "<a v=\"three\"/>");
    EXPECT_EQ(ValueOf(kept.Read("xml/main.xml")), "three");
    EXPECT_FALSE(kept.LastReadWasKept());
}

TEST_F(KeptXmlDocumentTest, AFailedReadIsNeverKept) {
    TKeptXmlDocument kept;
    // Missing: read again at the next Read, which finds the file once it is there.
    EXPECT_EQ(ValueOf(kept.Read("xml/late.xml")), "(none)");
    EXPECT_EQ(ValueOf(kept.Read("xml/late.xml")), "(none)");
    EXPECT_FALSE(kept.LastReadWasKept());
    static const char kLate[] = "<a v=\"late\"/>";
    RegisterMemoryFile("xml/late.xml", kLate, sizeof(kLate) - 1);
    EXPECT_EQ(ValueOf(kept.Read("xml/late.xml")), "late");
    RegisterMemoryFile("xml/late.xml", nullptr, 0);

    // Packed data that do not unpack: logged at every read, as a plain reader would.
    static const char kBroken[] = "ZXML\x08\0\0\0\x10\0\0\0garbage!";
    RegisterMemoryFile("xml/broken.xml", kBroken, sizeof(kBroken) - 1);
    const size_t before = CountInLog("xml/broken.xml");
    kept.Read("xml/broken.xml");
    kept.Read("xml/broken.xml");
    EXPECT_FALSE(kept.LastReadWasKept());
    EXPECT_EQ(CountInLog("xml/broken.xml"), before + 2);
    RegisterMemoryFile("xml/broken.xml", nullptr, 0);
}

}  // namespace
