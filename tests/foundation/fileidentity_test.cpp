// Whether a name still reads the file it read: files on disk changed in each way a file changes
// (rewritten to another size, rewritten to the same size at another time, replaced, removed,
// its time set again), memory blocks replaced and taken away, names that never resolved,
// and the index changing under names it does not concern.
#include "foundation/file/fileidentity.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>

#include "filefixture.h"
#include "foundation/file/fileindex.h"

namespace {

using FileIdentityTest = FileLayerTest;

// Sets the file's modification time to the given second, the nanoseconds kept at 0.
void SetModified(const std::string& path, time_t second) {
    const struct timespec times[2] = {{second, 0}, {second, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST_F(FileIdentityTest, ADiskFileIsTheSameUntilItChanges) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
        bool same;
    } cases[] = {
        {"untouched", [](const std::string&) {}, true},
        // Its status changed (the change time moves), which may hide a rewrite whose time was
        // put back.
        {"its time set again to the same",
         [](const std::string& path) { SetModified(path, 1000000); }, false},
        {"rewritten longer",
         [this](const std::string& path) {
             Put("assets/audio/a.ogg", "0123456789+");
             SetModified(path, 1000000);
         },
         false},
        {"rewritten to the same size at another time",
         [this](const std::string& path) {
             Put("assets/audio/a.ogg", "9876543210");
             SetModified(path, 1000001);
         },
         false},
        {"replaced by another file of the same size and time",
         [this](const std::string& path) {
             Put("assets/audio/new.ogg", "0123456789");
             SetModified(mDir.File("assets/audio/new.ogg"), 1000000);
             ASSERT_EQ(std::rename(mDir.File("assets/audio/new.ogg").c_str(), path.c_str()), 0);
         },
         false},
        {"removed", [](const std::string& path) { std::remove(path.c_str()); }, false},
    };
    for (const Case& c : cases) {
        Reset();
        Put("assets/audio/a.ogg", "0123456789");
        const std::string path = mDir.File("assets/audio/a.ogg");
        SetModified(path, 1000000);
        ScanAssetFolder("", "assets");
        const TFileIdentity identity = TFileIdentity::Of("audio/A.ogg");
        ASSERT_FALSE(identity.IsMissing()) << c.what;
        EXPECT_TRUE(identity.IsOnDisk()) << c.what;
        c.change(path);
        EXPECT_EQ(identity.StillHolds("audio/a.ogg"), c.same) << c.what;
        // The same answer when the index has changed meanwhile, which makes it look the name up.
        RegisterMemoryFile("elsewhere.txt", "x", 1);
        EXPECT_EQ(identity.StillHolds("audio/a.ogg"), c.same) << c.what << ", index changed";
        RegisterMemoryFile("elsewhere.txt", nullptr, 0);
    }
}

TEST_F(FileIdentityTest, AMemoryBlockIsTheSameUntilItIsReplacedOrTakenAway) {
    static const char kOne[] = "one";
    static const char kTwo[] = "two";
    RegisterMemoryFile("sounds/b.ogg", kOne, 3);
    const TFileIdentity identity = TFileIdentity::Of("sounds/b.ogg");
    EXPECT_FALSE(identity.IsMissing());
    EXPECT_FALSE(identity.IsOnDisk());
    EXPECT_TRUE(identity.StillHolds("sounds/b.ogg"));
    // Another name's change leaves it the same.
    RegisterMemoryFile("sounds/c.ogg", kTwo, 3);
    EXPECT_TRUE(identity.StillHolds("sounds/b.ogg"));
    // Registered again, even with the same bytes, it is another file.
    RegisterMemoryFile("sounds/b.ogg", kOne, 3);
    EXPECT_FALSE(identity.StillHolds("sounds/b.ogg"));
    const TFileIdentity again = TFileIdentity::Of("sounds/b.ogg");
    RegisterMemoryFile("sounds/b.ogg", nullptr, 0);
    EXPECT_FALSE(again.StillHolds("sounds/b.ogg"));
    RegisterMemoryFile("sounds/c.ogg", nullptr, 0);
}

TEST_F(FileIdentityTest, ANameThatResolvedNowhereIsTheSameUntilItResolves) {
    const TFileIdentity missing = TFileIdentity::Of("sounds/none.ogg");
    EXPECT_TRUE(missing.IsMissing());
    EXPECT_TRUE(missing.StillHolds("sounds/none.ogg"));
    RegisterMemoryFile("sounds/other.ogg", "x", 1);
    EXPECT_TRUE(missing.StillHolds("sounds/none.ogg"));
    RegisterMemoryFile("sounds/none.ogg", "x", 1);
    EXPECT_FALSE(missing.StillHolds("sounds/none.ogg"));
    RegisterMemoryFile("sounds/none.ogg", nullptr, 0);
    RegisterMemoryFile("sounds/other.ogg", nullptr, 0);

    // A real path past the index is looked at every time: it may appear without the index
    // knowing.
    const std::string path = mDir.File("late.ogg");
    const TFileIdentity late = TFileIdentity::Of(("::" + path).c_str());
    EXPECT_TRUE(late.IsMissing());
    Put("late.ogg", "late");
    EXPECT_FALSE(late.StillHolds(("::" + path).c_str()));
}

TEST_F(FileIdentityTest, TheIndexCountsItsChangesButNotARepeatedEntry) {
    TFileIndex& index = TFileIndex::GetInstance();
    const uint64_t start = index.GetGeneration();
    index.Set("a", "/x/a");
    EXPECT_EQ(index.GetGeneration(), start + 1);
    index.Set("a", "/x/a");
    EXPECT_EQ(index.GetGeneration(), start + 1);
    index.Set("a", "/x/b");
    index.Remove("a");
    index.Remove("a");
    EXPECT_EQ(index.GetGeneration(), start + 3);
    index.Hide("h");
    index.Hide("h");
    EXPECT_EQ(index.GetGeneration(), start + 4);
    index.ClearHidden();
    index.SetRoot(TFileIndex::kUserRoot, mDir.Path().c_str());
    EXPECT_EQ(index.GetGeneration(), start + 6);
}

}  // namespace
