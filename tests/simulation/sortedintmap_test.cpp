// The sorted map answers as the tree map it stands in for: the same entries in the same key order
// whatever the order of insertion, the first value of a key kept by emplace, [] entering a
// default, erase and at.
#include "simulation/data/sortedintmap.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

namespace {

template <class Map>
std::vector<std::pair<int, int>> Fill(const std::vector<std::pair<int, int>>& steps) {
    Map map;
    for (const auto& [key, value] : steps) {
        if (value < 0) {
            map.erase(key);
        } else if (value >= 100) {
            map[key] = value;
        } else {
            map.emplace(key, value);
        }
    }
    std::vector<std::pair<int, int>> entries;
    for (const auto& [key, value] : map)
        entries.emplace_back(key, value);
    return entries;
}

TEST(SortedIntMapTest, AnswersAsATreeMapForEachSequence) {
    // value < 0: erase the key; value >= 100: assign through []; else emplace.
    const std::vector<std::vector<std::pair<int, int>>> sequences = {
        {},
        {{5, 1}, {2, 2}, {9, 3}, {2, 4}},
        {{3, 1}, {3, 150}, {1, 2}, {3, 7}},
        {{-4, 1}, {0, 2}, {-4, -1}, {7, 3}, {0, 120}, {8, -1}},
        {{38, 1}, {0, 2}, {17, 3}, {1, 4}, {17, -1}, {17, 5}, {2147483647, 6}},
    };
    for (const auto& steps : sequences)
        EXPECT_EQ(Fill<SortedIntMap<int>>(steps), (Fill<std::map<int, int>>(steps)));
}

TEST(SortedIntMapTest, FindCountAtAndADefaultThroughBrackets) {
    SortedIntMap<int> map;
    map.emplace(4, 40);
    map.emplace(2, 20);
    EXPECT_EQ(map.count(4), 1u);
    EXPECT_EQ(map.count(3), 0u);
    EXPECT_EQ(map.find(3), map.end());
    EXPECT_EQ(map.find(2)->second, 20);
    EXPECT_EQ(map.at(4), 40);
    EXPECT_THROW(map.at(3), std::out_of_range);
    EXPECT_EQ(map[3], 0);
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(map.erase(9), 0u);
    map.find(4)->second = 41;
    EXPECT_EQ(static_cast<const SortedIntMap<int>&>(map).at(4), 41);
}

}  // namespace
