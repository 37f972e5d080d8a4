/*
 * These tests check the data-folder helpers and TFolderList against a fixture whose special
 * folders point into its temporary directory. The path functions share one buffer rule: 0 and a
 * NUL-ended path on success, the length needed when the buffer is short, and -1 for a null
 * argument or a failed lookup. GetUserDataFolder makes publisher/product under the user or shared
 * folder. GetDesktopFolder only reports a desktop that already exists. TFolderList walks one
 * folder's entries.
 */
#include "foundation/file/datafolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "filefixture.h"
#include "foundation/file/folderlist.h"
#include "port/system/shell.h"

namespace {

class DataFolderTest : public FileLayerTest {
protected:
    // The base SetUp runs first so that mDir exists before the folders are pointed into it; the
    // folders themselves are not made, which DesktopFolder relies on.
    void SetUp() override {
        FileLayerTest::SetUp();
        port::control::SetSpecialFolder(CSIDL_APPDATA, mDir.File("appdata"));
        port::control::SetSpecialFolder(CSIDL_COMMON_APPDATA, mDir.File("shared"));
        port::control::SetSpecialFolder(CSIDL_DESKTOP, mDir.File("desktop"));
    }
};

TEST_F(DataFolderTest, UserDataFolderUnderThePublisher) {
    const std::string expected = mDir.File("appdata/Brisvel/Umbrava/");
    // Eight bytes is shorter than any path under mDir, so this is the too-small case.
    char small[8];
    // Too small: the length needed, and nothing made.
    EXPECT_EQ(GetUserDataFolder(false, "Umbrava", small, sizeof small),
              static_cast<int>(expected.size()));
    EXPECT_FALSE(std::filesystem::exists(mDir.File("appdata/Brisvel")));
    // A buffer of exactly the path's length has no room for the NUL, so the length is still
    // returned; with N characters, N gives N and N+1 (below) gives 0.
    std::vector<char> exact(expected.size());
    EXPECT_EQ(GetUserDataFolder(false, "Umbrava", exact.data(), static_cast<int>(exact.size())),
              static_cast<int>(expected.size()));

    char buffer[4096];
    ASSERT_EQ(GetUserDataFolder(false, "Umbrava", buffer, static_cast<int>(expected.size()) + 1),
              0);
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_TRUE(std::filesystem::is_directory(expected));

    // The publisher setting replaces "Brisvel" in the path, and true picks the shared folder.
    TSettingsMap::GetInstance().Set("publisher", "Other Games");
    ASSERT_EQ(GetUserDataFolder(true, "Umbrava", buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), mDir.File("shared/Other Games/Umbrava/"));
    EXPECT_TRUE(std::filesystem::is_directory(buffer));

    EXPECT_EQ(GetUserDataFolder(false, nullptr, buffer, sizeof buffer), -1);
    EXPECT_EQ(GetUserDataFolder(false, "Umbrava", nullptr, 100), -1);
    // A failing folder lookup gives -1, not a length.
    port::control::InjectFailure("SHGetFolderPathA", 5, 1);
    EXPECT_EQ(GetUserDataFolder(false, "Umbrava", buffer, sizeof buffer), -1);
}

TEST_F(DataFolderTest, DesktopFolder) {
    char buffer[4096];
    EXPECT_EQ(GetDesktopFolder(buffer, sizeof buffer), -1);  // not there, and not made
    std::filesystem::create_directories(mDir.File("desktop"));
    const std::string expected = mDir.File("desktop/");
    ASSERT_EQ(GetDesktopFolder(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), expected);
    // Three bytes is too short, so the call reports the length it needs.
    EXPECT_EQ(GetDesktopFolder(buffer, 3), static_cast<int>(expected.size()));
    EXPECT_EQ(GetDesktopFolder(nullptr, 100), -1);
}

TEST_F(DataFolderTest, FullPath) {
    // ".." is resolved against the current directory and the backslash becomes a slash.
    EXPECT_EQ(std::string(GetFullPath("a/../b\\c.txt").c_str()),
              std::filesystem::current_path().string() + "/b/c.txt");
    EXPECT_EQ(GetFullPath("").Length(), 0u);
}

TEST_F(DataFolderTest, FolderListing) {
    Put("list/b.txt", "");
    Put("list/A.txt", "");
    Put("list/sub/c.txt", "");
    Put("list/.hidden", "");
    std::vector<std::string> files;
    std::vector<std::string> all;
    TFolderList listing;
    // The same folder is named with no separator, a slash and a backslash, and all three must list
    // alike.
    for (const char* folder : {"list", "list/", "list\\"}) {
        SCOPED_TRACE(folder);
        files.clear();
        all.clear();
        listing.Open(folder);
        str name;
        // Without the folder flag, subfolders are left out, so "sub" appears only in the second
        // listing.
        while (listing.Next(name))
            files.push_back(name.c_str());
        listing.Open(folder);
        bool isFolder;
        while (listing.Next(name, &isFolder))
            all.push_back(std::string(name.c_str()) + (isFolder ? "/" : ""));
        EXPECT_EQ(files, (std::vector<std::string>{".hidden", "A.txt", "b.txt"}));
        EXPECT_EQ(all, (std::vector<std::string>{".hidden", "A.txt", "b.txt", "sub/"}));
    }
    str name;
    listing.Open(nullptr);
    EXPECT_FALSE(listing.Next(name));
    listing.Open("no-such-folder");
    EXPECT_FALSE(listing.Next(name));
}

// A link is listed as what it points to; a dangling link and a pipe are passed over.
TEST_F(DataFolderTest, FolderListingFollowsLinksAndPassesOverOtherKinds) {
    Put("links/real/c.txt", "");
    Put("links/real.txt", "");
    std::filesystem::create_directory_symlink("real", "links/to-folder");
    std::filesystem::create_symlink("real.txt", "links/to-file");
    std::filesystem::create_symlink("nowhere", "links/dangling");
    // A named pipe is neither file nor folder, so the listing must pass over it.
    ASSERT_EQ(mkfifo("links/pipe", 0600), 0);
    TFolderList listing;
    listing.Open("links");
    std::vector<std::string> all;
    str name;
    bool isFolder;
    while (listing.Next(name, &isFolder))
        all.push_back(std::string(name.c_str()) + (isFolder ? "/" : ""));
    // The dangling link and the pipe are absent, and to-folder is marked as a folder.
    EXPECT_EQ(all, (std::vector<std::string>{"real/", "real.txt", "to-file", "to-folder/"}));
}

}  // namespace
