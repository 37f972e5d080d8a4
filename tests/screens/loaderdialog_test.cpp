// The start-up loader's dialog "scripts/loader.lua" through the game's main function and the
// screens' flow: it comes first, names its modal "loader", shows the title, the loading line and
// a bar that fills one step a description of the precache list, and gives way to the menu once
// the loader is done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menufixture.h"
#include "platform/texture/texture.h"
#include "screens/loaderwindow.h"
#include "screens/progressbar.h"
#include "screens/twoimagesprogressbar.h"
#include "ui/image.h"

namespace screens_test {
namespace {

using LoaderDialogTest = MenuTest;

TEST_F(LoaderDialogTest, TheLoaderComesFirstFillsItsBarAndGivesWayToTheMenu) {
    // Three names; their descriptions are missing, which the loader leaves to the factory.
    WriteAsset("xml/precache_files.cfg", "level1\nfirst\nsecond\n");
    std::vector<float> values;
    std::string title, line;
    bool barKind = false;
    float max = -1.0f;
    Play({Until([] { return TopName() == "loader"; }), Do([&] {
              auto* loader = TWindow::CastTo<GLoaderWindow>(Find("loader_window"));
              ASSERT_NE(loader, nullptr);
              barKind = TWindow::CastTo<GTwoImagesProgressBar>(loader->GetProgressBar()) != nullptr;
              if (loader->GetProgressBar() != nullptr) max = loader->GetProgressBar()->MaxValue;
              title = TWindow::CastTo<TImage>(Find("title")) != nullptr ? "title" : "";
              line = TextOf("loading_title");
          }),
          Until([&] {
              if (TopName() != "loader") return true;
              auto* loader = TWindow::CastTo<GLoaderWindow>(Find("loader_window"));
              if (loader != nullptr && loader->GetProgressBar() != nullptr &&
                  (values.empty() || values.back() != loader->GetProgressBar()->Value))
                  values.push_back(loader->GetProgressBar()->Value);
              return false;
          }),
          Shows("scripts/mainmenu.lua")},
         Profiles({"Ann"}));
    EXPECT_TRUE(barKind);
    EXPECT_EQ(max, 3.0f);
    EXPECT_EQ(title, "title");
    EXPECT_EQ(line, "Loading the island...");
    // The bar seen between the turns: it only grows, and not past the list.
    ASSERT_FALSE(values.empty());
    for (size_t i = 1; i < values.size(); ++i)
        EXPECT_GT(values[i], values[i - 1]);
    EXPECT_LE(values.back(), 3.0f);
}

// A description's picture is not decoded by the loader, which reads the descriptions alone; once
// the loader is done, the pictures nothing has drawn yet are decoded behind the menu.
TEST_F(LoaderDialogTest, TheDescriptionsPicturesAreDecodedBehindTheMenu) {
    // The missing names after it keep the loader up for a few more turns.
    WriteAsset("xml/precache_files.cfg", "sprite\nmissing1\nmissing2\nmissing3\nmissing4\n");
    WriteAsset("xml/sprite.xml",
               "<main id=\"sprite\"><images><img name=\"sprite.png\"/></images>"
               "<framelist><frame w=\"4\" h=\"4\"/></framelist></main>");
    WriteAsset("anim/sprite.png", GreyPng(4, 4));
    const str key = TTexture::MakeKey("anim/sprite.png", false, false, false);
    int loaderTurns = 0;
    int seenWaiting = 0;
    bool decodedBehindTheMenu = false;
    Play({Until([&] {
              if (TopName() != "loader") return loaderTurns > 0;
              ++loaderTurns;
              if (std::shared_ptr<TTexture> picture = TTexture::FindCached(key)) {
                  EXPECT_TRUE(picture->IsDecodePending());
                  ++seenWaiting;
              }
              return false;
          }),
          Shows("scripts/mainmenu.lua"), Wait(40), Do([&] {
              std::shared_ptr<TTexture> picture = TTexture::FindCached(key);
              ASSERT_NE(picture, nullptr);
              decodedBehindTheMenu = !picture->IsDecodePending();
          })},
         Profiles({"Ann"}));
    EXPECT_GT(seenWaiting, 0);
    EXPECT_TRUE(decodedBehindTheMenu);
}

}  // namespace
}  // namespace screens_test
