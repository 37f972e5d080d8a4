// What the windows' art tests share: the pictures the recipes name, in recipe order, and a built
// picture read back as the tests look at it.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace uiart_test {

// The recipe files of the build, in the order the generator reads them.
std::vector<std::string> RecipeFiles();
// Every "picture NAME W H" of the recipes: the names, relative to the game folder.
std::vector<std::string> RecipePictures();
// The built picture (a path below the game folder), decoded; fails the test when it cannot be.
drawkit::Image BuiltPicture(const std::string& name);

// Ink the eye sees as the shape: alpha at least half.
inline bool Strong(const drawkit::Image& image, int x, int y) {
    return image.At(x, y)[3] >= 128;
}

}  // namespace uiart_test
