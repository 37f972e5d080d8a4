/*
 * Shared helpers for the art tests: the build's recipe list is split into paths, each recipe's
 * "picture" statements give the names it builds, and a built picture is decoded from the game
 * folder. Read and decode failures are recorded as non-fatal test failures, so callers still get a
 * result.
 */
#include "uiart.h"

#include <gtest/gtest.h>

#include "pngreader.h"
#include "recipetext.h"
#include "support/tempdir.h"

namespace uiart_test {

std::vector<std::string> RecipeFiles() {
    std::vector<std::string> files;
    const std::string all = UI_RECIPES;
    // Running while at <= size keeps a final empty piece, so "a|b" gives "a" and "b", and an empty
    // list gives one empty path.
    for (size_t at = 0; at <= all.size();) {
        size_t bar = all.find('|', at);
        if (bar == std::string::npos) bar = all.size();
        files.push_back(all.substr(at, bar - at));
        at = bar + 1;
    }
    return files;
}

std::vector<std::string> RecipePictures() {
    std::vector<std::string> names;
    for (const std::string& file : RecipeFiles()) {
        std::vector<drawkit::Statement> statements;
        std::string error;
        // An unreadable recipe fails the test without stopping it, and the loop still scans
        // whatever statements came back.
        EXPECT_TRUE(drawkit::ReadRecipeFile(file, false, &statements, &error)) << error;
        for (const drawkit::Statement& statement : statements)
            if (statement.words.size() >= 2 && statement.words[0] == "picture")
                names.push_back(statement.words[1]);
    }
    return names;
}

drawkit::Image BuiltPicture(const std::string& name) {
    const std::string bytes =
        testing_support::ReadFileBytes(std::string(UI_GAME_FOLDER) + "/" + name);
    drawkit::Image image;
    std::string error;
    EXPECT_TRUE(drawkit::DecodePng(bytes, &image, &error)) << name << ": " << error;
    return image;
}

}  // namespace uiart_test
