// The list a world pass walks: the objects as the pass starts, in order, whatever the list does
// meanwhile, for a tribe held in place and for one beyond it.
#include "simulation/world/worldpass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "simulation/monster.h"

namespace {

std::vector<std::unique_ptr<GMonster>> Pack(size_t count) {
    std::vector<std::unique_ptr<GMonster>> list;
    for (size_t i = 0; i < count; ++i)
        list.push_back(std::make_unique<GMonster>());
    return list;
}

TEST(WorldPassTest, ThePassListIsTheListAsThePassStarts) {
    for (size_t count : {0u, 1u, 63u, 64u, 65u, 200u}) {
        auto list = Pack(count);
        std::vector<GMonster*> expected;
        for (const auto& entry : list)
            expected.push_back(entry.get());
        const auto pass = worldpass::ListCopy(list);
        // The list changes under the pass: one joins, the first leaves.
        list.push_back(std::make_unique<GMonster>());
        if (count > 0) list.erase(list.begin());
        std::vector<GMonster*> walked;
        for (GMonster* monster : pass)
            walked.push_back(monster);
        EXPECT_EQ(walked, expected) << count << " objects";
        EXPECT_EQ(pass.size(), count);
    }
}

}  // namespace
