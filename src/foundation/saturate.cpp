/*
 * Clamps a double or a decimal text into the 32-bit int range, where a plain cast or a narrower
 * read could wrap or be undefined.
 */
#include "foundation/saturate.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

}  // namespace

int32_t TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    // The comparisons in double catch infinities and out-of-range values before the cast: 3e9
    // gives INT32_MAX, -1e20 gives INT32_MIN.
    if (value <= static_cast<double>(kIntMin)) return static_cast<int32_t>(kIntMin);
    if (value >= static_cast<double>(kIntMax)) return static_cast<int32_t>(kIntMax);
    return static_cast<int32_t>(value);
}

int32_t TextToInt(const str& text) {
    // strtoll saturates at 64 bits, which the clamp then brings to 32.
    return SaturateToInt(std::strtoll(text.c_str(), nullptr, 10));
}
