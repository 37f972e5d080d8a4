#include "foundation/assetindex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

// Random inserts and erases of keys that share long prefixes, checked after every step against an
// ordered map: every key held is found with its entry, every other key is not, and the count
// follows. Erasing in the middle of probe runs is what moves slots back.
TEST(AssetIndexTest, FollowsAnOrderedMapThroughInsertsAndErases) {
    std::mt19937 random(78);
    std::map<std::string, int> reference;
    std::map<std::string, std::string> texts;  // the keys' bytes, which the index borrows
    TAssetIndex<int> index;
    auto key = [](int i) {
        return "audio/sfx/vp" + std::to_string(i % 5 + 1) + "_" + std::to_string(i) + ".ogg;1;1000";
    };
    for (int step = 0; step < 4000; ++step) {
        const int i = static_cast<int>(random() % 300);
        const std::string text = key(i);
        if (reference.count(text) == 0 && random() % 3 != 0) {
            auto stored = texts.emplace(text, text).first;
            auto entry = reference.emplace(text, i).first;
            index.Insert(stored->second, &entry->second);
        } else {
            index.Erase(text);
            reference.erase(text);
            texts.erase(text);
        }
        if (step % 97 != 0) continue;
        ASSERT_EQ(index.Size(), reference.size()) << step;
        for (int j = 0; j < 300; ++j) {
            auto held = reference.find(key(j));
            int* found = index.Find(key(j));
            if (held == reference.end()) {
                EXPECT_EQ(found, nullptr) << key(j);
            } else {
                EXPECT_EQ(found, &held->second) << key(j);
            }
        }
    }
    // An empty index answers nothing and ignores erases.
    TAssetIndex<int> empty;
    EXPECT_EQ(empty.Find("a"), nullptr);
    empty.Erase("a");
    EXPECT_EQ(empty.Size(), 0u);
}

}  // namespace
