// The seed fonts of the fuzz target fuzz_vecfont (fuzz/platform/corpus/vecfont): written here,
// and checked to be what is committed. With UMBRAVA_WRITE_VECFONT_SEEDS set to a folder, the
// test writes them there instead (to renew the committed ones after a change).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "mvecwriter.h"
#include "platform/font/vecfont.h"

namespace {

using testing_support::MvecGlyph;
using testing_support::OutlineWriter;
using testing_support::WriteMvec;

// Builds a seed glyph in which only the code and the outline vary. Every glyph shares the same box
// (x0 0.5 to x1 9, top -10 to bottom 2, advance 10), so the seeds differ only in the part each one
// is meant to change.
MvecGlyph SeedGlyph(uint32_t code, std::vector<uint8_t> outline) {
    MvecGlyph g;
    g.code = code;
    g.x0 = 0.5;
    g.x1 = 9;
    g.top = -10;
    g.bottom = 2;
    g.advance = 10;
    g.outline = std::move(outline);
    return g;
}

// A glyph of every kind of operation: squares, curves, holes, overlaps, styles and colours.
std::vector<MvecGlyph> EveryOpcode() {
    // Four curves run from (5,-10) around to their start and close a round shape, and a rectangle
    // passed true lies inside it.
    OutlineWriter round;
    round.Move(5, -10).Curve(10, -10, 10, -5).Curve(10, 0, 5, 0).Curve(0, 0, 0, -5);
    round.Curve(0, -10, 5, -10).Rect(3, -7, 7, -3, true).End();
    OutlineWriter styled;
    styled.Group().Color(200, 10, 10).Style(2, 1).Rect(0, -10, 8, 0).Style(3, 0);
    styled.Rect(2, -8, 6, -2).Group().Style(3, 2).Color(1, 2, 3).Line(9, -12).End();
    // Codes ascend in this order ('A', 'B', 'O', 'W', '_', 0x263A), and the seeds below rely on
    // it: index 1 is 'B', index 2 is 'O' and index 3 is 'W'.
    return {
        SeedGlyph('A', round.Bytes()),
        SeedGlyph('B', styled.Bytes()),
        SeedGlyph('O', OutlineWriter().Rect(0, -10, 6, -4).Rect(3, -7, 9, 0).End().Bytes()),
        SeedGlyph('W',
              OutlineWriter().Move(0, -10).Line(5, 0).Line(10, -10).Line(0, -10).End().Bytes()),
        SeedGlyph('_', OutlineWriter().Rect(0, 1, 10, 2).End().Bytes()),
        SeedGlyph(0x263A, OutlineWriter().Rect(-2, -12, 12, 3).End().Bytes()),
    };
}

// Each seed is the six glyphs of EveryOpcode with one thing changed. Each test calls this anew, so
// both tests see the same bytes, keyed and walked in name order.
std::map<std::string, std::vector<uint8_t>> Seeds() {
    std::map<std::string, std::vector<uint8_t>> seeds;
    seeds["every_opcode.mvec"] = WriteMvec(EveryOpcode());

    std::vector<MvecGlyph> lost = EveryOpcode();
    // 'B' points far past the data; the second test expects the font still to count six glyphs but
    // FindGlyph('B') to answer -1.
    lost[1].forcedOffset = 0x7FFFFFFF;
    lost[2].forcedOffset = 0;  // the header read as an outline
    seeds["offsets_outside.mvec"] = WriteMvec(lost);

    std::vector<uint8_t> cut = WriteMvec(EveryOpcode());
    cut.resize(cut.size() - 7);  // the last outline runs off the end
    seeds["outline_cut_short.mvec"] = cut;

    std::vector<MvecGlyph> unknown = EveryOpcode();
    // Only 'A' changes: an unknown byte sits between two operations. The loader is still expected
    // to count six glyphs.
    unknown[0].outline = OutlineWriter().Rect(0, -5, 5, 0).Byte(0x42).Line(9, 9).End().Bytes();
    seeds["unknown_opcode.mvec"] = WriteMvec(unknown);

    std::vector<MvecGlyph> unordered = EveryOpcode();
    // Swapping 'A' and 'W' gives the codes W, B, O, A, _, 0x263A, which no longer ascend; the
    // loader is expected to load none.
    std::swap(unordered[0], unordered[3]);
    seeds["codes_out_of_order.mvec"] = WriteMvec(unordered);

    // WriteMvec is given 900 alongside six glyphs; this seed is expected to load no glyphs.
    seeds["count_past_end.mvec"] = WriteMvec(EveryOpcode(), 900);

    std::vector<MvecGlyph> noW = EveryOpcode();
    // 'W' is removed and every glyph is given a height of zero; five glyphs are expected to load.
    noW.erase(noW.begin() + 3);
    for (MvecGlyph& g : noW)
        g.top = 0, g.bottom = 0;
    seeds["no_w_no_height.mvec"] = WriteMvec(noW);

    std::vector<uint8_t> wrongMagic = WriteMvec(EveryOpcode());
    // A single byte of the file's opening is changed; the loader is expected to refuse the whole
    // file with zero glyphs.
    wrongMagic[3] = '3';
    seeds["not_mvc4.mvec"] = wrongMagic;
    return seeds;
}

// A file that cannot be opened reads as an empty vector, so a missing seed fails the comparison
// under its name instead of stopping the test.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(VecFontSeeds, TheCommittedSeedsAreWhatTheGeneratorWrites) {
    const auto seeds = Seeds();
    // In write mode the seeds are written and the test is skipped, so no comparison runs against
    // the files being renewed.
    if (const char* out = std::getenv("UMBRAVA_WRITE_VECFONT_SEEDS")) {
        for (const auto& [name, bytes] : seeds) {
            std::ofstream(std::string(out) + "/" + name, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        GTEST_SKIP() << "seeds written to " << out;
    }
    const char* data = std::getenv("UMBRAVA_TEST_DATA");
    ASSERT_NE(data, nullptr);
    // The test data folder is tests/data of the source tree, which need not exist.
    std::string root = data;
    const std::string testData = "/tests/data";
    // This guards the resize below: a value no longer than "/tests/data" would underflow it.
    ASSERT_GT(root.size(), testData.size());
    // The suffix is cut off by length, for example "/src/umbrava/tests/data" becomes
    // "/src/umbrava", and the corpus is looked for under that folder.
    root.resize(root.size() - testData.size());
    const std::string corpus = root + "/fuzz/platform/corpus/vecfont/";
    for (const auto& [name, bytes] : seeds) {
        EXPECT_EQ(ReadFile(corpus + name), bytes) << name;
    }
}

TEST(VecFontSeeds, EachSeedLoadsAsItIsMeant) {
    const auto seeds = Seeds();
    // These are the glyph counts each seed must load to; zero means the loader refused the whole
    // file.
    const std::map<std::string, int> glyphs = {
        {"every_opcode.mvec", 6},   {"offsets_outside.mvec", 6},    {"outline_cut_short.mvec", 6},
        {"unknown_opcode.mvec", 6}, {"codes_out_of_order.mvec", 0}, {"count_past_end.mvec", 0},
        {"no_w_no_height.mvec", 5}, {"not_mvc4.mvec", 0},
    };
    for (const auto& [name, count] : glyphs) {
        TVecFont font(seeds.at(name));
        EXPECT_EQ(font.GetGlyphCount(), count) << name;
    }
    TVecFont lost(seeds.at("offsets_outside.mvec"));
    EXPECT_EQ(lost.FindGlyph('B'), -1);
    EXPECT_EQ(lost.FindGlyph('O'), 2);  // offset 0 lies inside the data
}

}  // namespace
