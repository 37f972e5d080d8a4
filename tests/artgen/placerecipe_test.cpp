// Place recipes: a small group builds into a description with the level and stock states the
// location view sends, and a layout whose counts, cells, mount points and work areas follow the
// recipe's grids and pictures; each fault of a place's recipe is told by file and line, and two
// stages that would draw the same picture are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>

#include "build.h"
#include "islandmap.h"
#include "placelayout.h"
#include "recipe.h"
#include "style.h"
#include "support/tempdir.h"

namespace {

// Builds a group from recipe text like the kit's fault test, but with no logic file and no props
// read. The built art is kept in mArt, reset before each build, so Layout can search its files.
class PlaceRecipeTest : public ::testing::Test {
protected:
    bool Build(const std::string& group, std::string* error) {
        std::ofstream(mDir.File("g.txt")) << group;
        drawkit::Style style;
        std::map<std::string, artgen::Motion> motions;
        std::map<std::string, artgen::Prop> props;
        if (!style.Load(ART_STYLE, error) ||
            !artgen::ReadMotions(std::string(ART_RECIPES) + "/motions.txt", &motions, error))
            return false;
        artgen::Recipe recipe;
        if (!artgen::ReadRecipe(mDir.File("g.txt"), motions, &recipe, error)) return false;
        mArt = artgen::GroupArt();
        return artgen::BuildGroup(recipe, style, props, mDir.Path(), &mArt, error);
    }
    std::string Where(int line) const { return mDir.File("g.txt") + ":" + std::to_string(line); }
    // Returns the bytes of the built file at xml/p.layout, or an empty string when the build wrote
    // none.
    std::string Layout() const {
        for (const artgen::GroupFile& f : mArt.files)
            if (f.path == "xml/p.layout") return f.bytes;
        return "";
    }

    testing_support::TempDir mDir;
    artgen::GroupArt mArt;
};

constexpr const char* kRecipeHead = "group g\nkind place\nsheets 1\ncanvas 120 120\n";
// Stage 0 draws body, stage 1 the larger grown, and stock 1 the heap, so each stage and each stock
// value has its own picture.
constexpr const char* kParts =
    "part body layer=b when=stage:0\n  ellipse sand 0 -10 20 20\nend\n"
    "part grown layer=b when=stage:1\n  ellipse sand 0 -20 30 40\nend\n"
    "part heap layer=h when=stock:1\n  ellipse konut 16 -4 8 8\nend\n";

TEST_F(PlaceRecipeTest, APlaceHasEveryLevelAndStockStateAndALayoutOfItsGrids) {
    std::string error;
    // The grid puts '@', the place's own cell, at (0, 0). That makes the X (0, −1), the four m
    // cells (−1, −1), (1, −1), (−1, 0) and (1, 0), and the S (0, 1).
    ASSERT_TRUE(Build(std::string(kRecipeHead) +
                          "describe p stages=2 stock=2 flat\n  child b\n  child h stock\n"
                          "  layout 0-1\n    mXm\n    m@m\n    .S.\n  end\nend\n" +
                          kParts,
                      &error))
        << error;
    ASSERT_EQ(mArt.descriptions.size(), 1u);
    const drawkit::Description& d = mArt.descriptions.front();
    EXPECT_EQ(d.deltaZ, -30000);
    EXPECT_EQ(d.hitTest, "alpha");
    for (const drawkit::ChildDesc& c : d.children) {
        EXPECT_EQ(c.hitTest, "alpha");
        // With stages=2 and stock=2, every child has normal plus a state for each level 0–1 at
        // each capacity 0–1; no level 2 state exists.
        for (const char* id : {"normal", "level0_capacity0", "level0_capacity1", "level1_capacity0",
                               "level1_capacity1"})
            EXPECT_NE(c.FindState(id), nullptr) << c.id << " " << id;
        EXPECT_EQ(c.FindState("level2_capacity0"), nullptr);
    }
    // The stock child's empty picture is hidden, its heap shown at every level.
    const drawkit::ChildDesc* heap = d.FindChild("h");
    ASSERT_NE(heap, nullptr);
    EXPECT_TRUE(heap->FindState("level1_capacity0")->hidden);
    EXPECT_FALSE(heap->FindState("level0_capacity1")->hidden);
    // The heap at capacity 1 uses the same frames at both levels.
    EXPECT_EQ(heap->FindState("level0_capacity1")->frames,
              heap->FindState("level1_capacity1")->frames);
    const std::string layout = Layout();
    // The counts in the layout header follow stages and stock.
    EXPECT_EQ(layout.find("<layout PerLevelImagesCount=\"2\" CapacityImagesCount=\"2\">"), 0u);
    // Both the X and the place's own cell are written as blocked with value 255, in row order.
    EXPECT_NE(layout.find("<c x=\"0\" y=\"-1\" v=\"255\"/><c x=\"0\" y=\"0\" v=\"255\"/>"),
              std::string::npos);
    // Mount points list the m cells and the S in row order; the S alone is also a special work
    // point.
    EXPECT_NE(layout.find("<WorkMountPoints><p x=\"-1\" y=\"-1\"/><p x=\"1\" y=\"-1\"/><p x=\"-1\" "
                          "y=\"0\"/><p x=\"1\" y=\"0\"/><p x=\"0\" y=\"1\"/></WorkMountPoints>"),
              std::string::npos);
    EXPECT_NE(layout.find("<WorkSpecial><p x=\"0\" y=\"1\"/></WorkSpecial>"), std::string::npos);
    // Work areas: the cells the pictures cover and the place's own, with a ring round them.
    EXPECT_NE(layout.find("<p x=\"-1\" y=\"-2\"/>"), std::string::npos);
    EXPECT_NE(layout.find("<p x=\"1\" y=\"1\"/>"), std::string::npos);
}

TEST_F(PlaceRecipeTest, CoveredCellsCountFromWhereThePositionLiesInItsCell) {
    // A 40×20 picture inked along the whole row y = 10.
    drawkit::Image picture(40, 20);
    for (int x = 0; x < 40; ++x)
        picture.At(x, 10)[3] = 255;
    std::set<artgen::CellOffset> cells;
    // The position at pixel (20, 10) of the picture, in the middle of its cell.
    artgen::AddCoveredCells(picture, 20, 10, 10, 10, &cells);
    // With 20-pixel cells the position sits 10 pixels into its cell. The ink, from 20 pixels left
    // of it to 19 right, then runs from −10 to 29 in cell pixels, which spans cells −1, 0 and 1.
    EXPECT_EQ(cells, (std::set<artgen::CellOffset>{{-1, 0}, {0, 0}, {1, 0}}));
    cells.clear();
    // At its cell's left edge: the ink from 20 pixels left of it lies in the cell to the left.
    artgen::AddCoveredCells(picture, 20, 10, 0, 10, &cells);
    // At offset 0 the ink runs from −20 to 19, which spans cells −1 and 0 only.
    EXPECT_EQ(cells, (std::set<artgen::CellOffset>{{-1, 0}, {0, 0}}));
}

TEST_F(PlaceRecipeTest, EachFaultIsToldByFileAndLine) {
    // body.substr(10) drops the 10 characters of "  child b\n", so cases can put their own child
    // lines first.
    const std::string body = "  child b\n  layout 0-1\n    @\n  end\nend\n";
    struct Case {
        std::string place;
        std::string error;
    } cases[] = {
        {"describe p stages=2\n  child b\n  layout 0\n    @\n  end\nend\n",
         Where(5) + ": stage 1 needs exactly one layout"},
        {"describe p stages=2\n  child b\n  layout 0-1\n    X.\n  end\nend\n",
         Where(7) + ": a layout marks the place's own cell (@, o or M) once"},
        {"describe p stages=2\n  child b\n  layout 0-1\n    @o\n  end\nend\n",
         Where(7) + ": a layout marks the place's own cell (@, o or M) once"},
        {"describe p stages=2\n  child b\n  layout 0-2\n    @\n  end\nend\n",
         Where(7) + ": a stage beyond the place's stages"},
        {"describe p stages=2\n  child b\n  layout 0-1\n    @\n    X.\n  end\nend\n",
         Where(9) + ": the rows of a layout have one length"},
        {"describe p stages=2\n  child b\n  layout 0-1\n    @Q\n  end\nend\n",
         Where(8) + ": a layout cell is one of . X m s S @ o M or a walk cost 1 to 9"},
        {"describe p stages=2\n  child h stock\n" + body.substr(10),
         Where(6) + ": a stock child in a place without stock"},
        {"describe p stages=2\n  child b\n  state normal\n" + body.substr(10),
         Where(7) + ": a state belongs to a child with states of its own (child ID fixed)"},
        {"describe p stages=2\n  child c fixed\n    state shown\n" + body.substr(10),
         Where(6) + ": a child with states of its own lists \"normal\" first"},
        {"describe p stages=2 nolevels\n" + body, Where(5) + ": a place without level states "
                                                             "has one stage and no stock"},
        {"describe p stages=2\n  child b\n  layout 0-1\n    @\n  end\n",
         Where(10) + ": a place holds child, state and layout statements, and ends with end"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Build(std::string(kRecipeHead) + c.place + kParts, &error)) << c.place;
        EXPECT_EQ(error, c.error) << c.place;
    }
}

TEST_F(PlaceRecipeTest, TwoStagesThatLookTheSameAreRefused) {
    // stages=3 with one layout for 0–2. body has no when and shows at every stage, while grown
    // shows only at stage 1, so stages 0 and 2 draw alike. The error names the file without a
    // line.
    std::string error;
    EXPECT_FALSE(Build(std::string(kRecipeHead) +
                           "describe p stages=3\n  child b\n  layout 0-2\n    @\n  end\nend\n"
                           "part body layer=b\n  ellipse sand 0 -10 20 20\nend\n"
                           "part grown layer=b when=stage:1\n  ellipse sand 0 -20 30 40\nend\n",
                       &error));
    EXPECT_EQ(error, mDir.File("g.txt") + ": p draws stages 0 and 2 the same");
}

TEST_F(PlaceRecipeTest, TheIslandMapIsReadWholeWithEveryCharacterInTheLegend) {
    // Two legend symbols: '.' keeps the entry's defaults, and '~' is water with walk 255.
    std::vector<artgen::LegendEntry> legend(2);
    legend[0].symbol = '.';
    legend[1].symbol = '~';
    legend[1].ground = artgen::Ground::kWater;
    legend[1].walk = 255;
    const std::string line(120, '.');
    std::string good;
    // 90 lines of 120 '.', except row 3, which begins with two '~'.
    for (int row = 0; row < 90; ++row)
        good += row == 3 ? "~~" + line.substr(2) + "\n" : line + "\n";
    const std::string path = mDir.File("island.map");
    artgen::IslandMap map;
    std::string error;
    std::ofstream(path) << good;
    ASSERT_TRUE(map.Read(path, legend, &error)) << error;
    // (1, 3) is the second '~' and (0, 3) the first.
    EXPECT_EQ(map.WalkAt(1, 3), 255);
    EXPECT_EQ(map.GroundAt(0, 3), artgen::Ground::kWater);
    // Outside the map: the nearest cell.
    EXPECT_EQ(map.WalkAt(-4, 3), 255);
    // The cells file: a count, then column, row and value of each cell that is not open.
    EXPECT_EQ(map.CellFile(), std::string("\x02\0\0\0\0\x03\xff\x01\x03\xff", 10));
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {good.substr(0, good.size() - 121), path + ": the map has 90 lines, not 89"},
        {good + line + "\n", path + ":91: the map has 90 lines"},
        {"#" + good.substr(1), path + ":1: column 0: '#' is not in the legend"},
        {good.substr(1), path + ":1: a line of the map has 120 cells"},
    };
    for (const Case& c : cases) {
        // The same map object reads each bad file, with the error cleared first.
        std::ofstream(path) << c.text;
        error.clear();
        EXPECT_FALSE(map.Read(path, legend, &error));
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
