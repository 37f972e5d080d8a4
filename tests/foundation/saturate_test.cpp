// The 32-bit sum and difference that clamp at the int range give what clamping the exact 64-bit
// result gives, for every pair of values around zero and the range's ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/saturate.h"

namespace {

TEST(SaturateTest, SumAndDifferenceAreTheExactResultClamped) {
    const std::vector<int32_t> values = {INT32_MIN,     INT32_MIN + 1, INT32_MIN + 2, -65536, -2,
                                         -1,            0,             1,             2,      65536,
                                         INT32_MAX - 2, INT32_MAX - 1, INT32_MAX};
    for (int32_t a : values) {
        for (int32_t b : values) {
            EXPECT_EQ(SaturateSum(a, b), SaturateToInt(int64_t{a} + b)) << a << " + " << b;
            EXPECT_EQ(SaturateDifference(a, b), SaturateToInt(int64_t{a} - b)) << a << " - " << b;
        }
    }
}

}  // namespace
