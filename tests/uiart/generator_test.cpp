// The generator's output depends on its sources alone, and every picture it writes is one the
// game reads as it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "foundation/file/fileindex.h"
#include "platform/image/pngdecoder.h"
#include "platform/texture/texturedata.h"
#include "pngreader.h"
#include "support/tempdir.h"
#include "uiart.h"

namespace uiart_test {
namespace {

int RunGenerator(const std::string& out, const std::string& contact) {
    std::string command = std::string(UIGEN) + " --style " + UI_STYLE + " --out " + out;
    if (!contact.empty()) command += " --contact " + contact;
    for (const std::string& recipe : RecipeFiles())
        command += " --recipe " + recipe;
    return std::system(command.c_str());
}

TEST(UiArtGenerator, TwoRunsWriteTheSameBytesAsTheBuildAndOnlyPictures) {
    testing_support::TempDir dir;
    ASSERT_EQ(RunGenerator(dir.File("a"), dir.File("a.png")), 0);
    ASSERT_EQ(RunGenerator(dir.File("b"), ""), 0);
    const auto a = testing_support::ReadFolderFiles(dir.File("a"));
    const auto b = testing_support::ReadFolderFiles(dir.File("b"));
    EXPECT_EQ(a.size(), RecipePictures().size());
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        const auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name;
        EXPECT_TRUE(other->second == bytes) << name << " differs";
        EXPECT_TRUE(std::regex_match(name, std::regex("(ui|cursor)/.*\\.png"))) << name;
        EXPECT_TRUE(testing_support::ReadFileBytes(std::string(UI_GAME_FOLDER) + "/" + name) ==
                    bytes)
            << name << " differs from the built game folder's";
    }
    // The contact sheet is a picture of its own, outside the game's folder.
    drawkit::Image sheet;
    std::string error;
    EXPECT_TRUE(
        drawkit::DecodePng(testing_support::ReadFileBytes(dir.File("a.png")), &sheet, &error))
        << error;
}

TEST(UiArtGenerator, EveryPictureIsAPngTheGameReadsAsItIs) {
    const std::vector<std::string> pictures = RecipePictures();
    ASSERT_GT(pictures.size(), 100u);
    for (const std::string& name : pictures) {
        const std::string bytes =
            testing_support::ReadFileBytes(std::string(UI_GAME_FOLDER) + "/" + name);
        drawkit::PngChunks chunks;
        std::string error;
        ASSERT_TRUE(drawkit::ListPngChunks(bytes, &chunks, &error)) << name << ": " << error;
        EXPECT_LE(chunks.width, 1024u) << name;
        EXPECT_LE(chunks.height, 1024u) << name;
        for (const std::string& type : chunks.types)
            EXPECT_NE(type, "gAMA") << name << " has a gAMA chunk";
        EXPECT_EQ(BuiltPicture(name).width, int(chunks.width)) << name;
    }
}

// The game's own decoder, with the texture's largest side, gives back the pixels the generator
// wrote (blue, green, red, alpha; no gamma correction).
TEST(UiArtGenerator, TheGamesDecoderReadsEveryPictureAsWritten) {
    for (const std::string& name : RecipePictures()) {
        const std::string bytes =
            testing_support::ReadFileBytes(std::string(UI_GAME_FOLDER) + "/" + name);
        const drawkit::Image written = BuiltPicture(name);
        RegisterMemoryFile("picture.png", bytes.data(), uint32_t(bytes.size()));
        uint8_t* pixels = nullptr;
        int width = 0, height = 0, side = 0;
        bool alpha = false;
        const bool decoded = DecodePng("picture.png", &pixels, &width, &height, &side, &alpha,
                                       TTextureData::kLargestSide);
        RegisterMemoryFile("picture.png", nullptr, 0);
        ASSERT_TRUE(decoded) << name;
        EXPECT_EQ(width, written.width) << name;
        EXPECT_EQ(height, written.height) << name;
        int wrong = 0;
        for (int y = 0; y < height && y < written.height; ++y) {
            for (int x = 0; x < width && x < written.width; ++x) {
                const uint8_t* want = written.At(x, y);
                const uint8_t* got = pixels + (size_t(y) * size_t(side) + size_t(x)) * 4;
                if (got[0] != want[2] || got[1] != want[1] || got[2] != want[0] ||
                    got[3] != want[3])
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << name;
        ReleasePngPixels(pixels);
    }
}

TEST(UiArtGenerator, ThePngListingTellsAGammaChunkAndRefusesABrokenFile) {
    const std::string bytes =
        testing_support::ReadFileBytes(std::string(UI_GAME_FOLDER) + "/cursor/cursor.png");
    drawkit::PngChunks chunks;
    std::string error;
    ASSERT_TRUE(drawkit::ListPngChunks(bytes, &chunks, &error)) << error;
    EXPECT_EQ(chunks.types.front(), "IHDR");
    EXPECT_EQ(chunks.types.back(), "IEND");
    // A gAMA chunk after IHDR (its CRC is not checked here) is listed.
    std::string gamma = bytes;
    gamma.insert(33, std::string("\0\0\0\x04gAMA\0\0\xb1\x8f\0\0\0\0", 16));
    ASSERT_TRUE(drawkit::ListPngChunks(gamma, &chunks, &error)) << error;
    EXPECT_EQ(chunks.types[1], "gAMA");
    // Cut short, or a length past the end: refused, never read beyond the bytes.
    EXPECT_FALSE(drawkit::ListPngChunks(bytes.substr(0, bytes.size() - 6), &chunks, &error));
    std::string longer = bytes;
    longer[33] = '\x7f';
    EXPECT_FALSE(drawkit::ListPngChunks(longer, &chunks, &error));
    EXPECT_FALSE(drawkit::ListPngChunks("GIF89a", &chunks, &error));
}

// A recipe names pictures ("picture NAME W H"); the style names ramps with colours ("ramp NAME
// #rrggbb …"). Neither is data the game ships.
TEST(UiArtGenerator, NoRecipeOrStyleFileLiesUnderTheAssets) {
    const std::regex recipe(
        "^[ \t]*(picture[ \t]+[^ \t]+[ \t]+[0-9]+[ \t]+[0-9]+|shape[ \t]+[A-Za-z_]+$)");
    const std::regex style("^[ \t]*ramp[ \t]+[A-Za-z_]+[ \t]+#[0-9a-fA-F]{6}");
    // The patterns know the real thing: every recipe has a picture or shape, the style a ramp.
    auto matches = [](const std::string& path, const std::regex& pattern) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            if (std::regex_search(line, pattern)) return true;
        return false;
    };
    for (const std::string& file : RecipeFiles())
        EXPECT_TRUE(matches(file, recipe)) << file;
    EXPECT_TRUE(matches(UI_STYLE, style));
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SOURCE_ASSETS)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        EXPECT_NE(entry.path().filename(), "style.txt") << entry.path();
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            EXPECT_FALSE(std::regex_search(line, recipe)) << entry.path() << ": " << line;
            EXPECT_FALSE(std::regex_search(line, style)) << entry.path() << ": " << line;
        }
    }
    EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace uiart_test
