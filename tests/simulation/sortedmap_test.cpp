// The sorted map of text keys (a place's users by definition name) answers as the tree map it
// stands in for: the same entries walked in the text's own order, whatever the order of
// insertion, a list assigned at once keeping a key's first value, and look-ups by a plain text.
#include "simulation/data/sortedmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "foundation/str.h"

namespace {

using Entries = std::vector<std::pair<std::string, int>>;

template <class Map>
Entries Walk(const Map& map) {
    Entries entries;
    for (const auto& [key, value] : map)
        entries.emplace_back(key.c_str(), value);
    return entries;
}

TEST(SortedMapTest, TextKeysWalkAndAnswerAsATreeMap) {
    // value < 0: erase the key; else assign through [].
    const std::vector<Entries> sequences = {
        {},
        {{"Puff", 1}, {"Lion", 2}, {"puff", 3}, {"Puff", 4}},
        {{"", 5}, {"Zebra", 0}, {"\xc3\xa9t\xc3\xa9", 2}, {"Ape", 1}, {"", -1}, {"Ape Man", 3}},
        {{"GuruGiraffe", 3}, {"Giraffe", 1}, {"Gorilla", 2}, {"Giraffe", -1}, {"Elephant", 0}},
    };
    for (const Entries& steps : sequences) {
        SortedMap<str, int16_t> sorted;
        std::map<str, int16_t> tree;
        for (const auto& [key, value] : steps) {
            if (value < 0) {
                EXPECT_EQ(sorted.erase(str(key.c_str())), tree.erase(str(key.c_str())));
            } else {
                sorted[str(key.c_str())] = static_cast<int16_t>(value);
                tree[str(key.c_str())] = static_cast<int16_t>(value);
            }
        }
        EXPECT_EQ(Walk(sorted), Walk(tree));
        for (const char* name : {"", "Puff", "puff", "Pu", "Puffs", "Giraffe", "Zebra", "Ape"}) {
            EXPECT_EQ(sorted.count(name), tree.count(name)) << name;
            const auto found = sorted.find(name);
            if (found != sorted.end()) {
                EXPECT_EQ(found->second, tree.at(name)) << name;
            }
        }
    }
}

TEST(SortedMapTest, AListAssignedAtOnceKeepsAKeysFirstValue) {
    SortedMap<str, int16_t> map;
    map["Old"] = 9;
    map = {{"Puff", 1}, {"GuruGiraffe", 3}, {"Puff", 2}};
    const std::map<str, int16_t> tree = {{"Puff", 1}, {"GuruGiraffe", 3}, {"Puff", 2}};
    EXPECT_EQ(Walk(map), Walk(tree));
    map = {};
    EXPECT_TRUE(map.empty());
}

}  // namespace
