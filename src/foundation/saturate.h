// Conversions to 32-bit integers that stay defined whatever the number: numbers read from data
// files, saved worlds, replies and layout arithmetic are clamped to the int range instead of
// wrapping or invoking undefined behaviour.
#pragma once

#include <cstdint>

#include "foundation/str.h"

// A 64-bit value clamped to the int range. Inline: window geometry uses it on every frame.
inline int32_t SaturateToInt(int64_t value) {
    if (value < INT32_MIN) return INT32_MIN;
    if (value > INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(value);
}
// a + b and a - b clamped to the int range: the same as SaturateToInt of the 64-bit result, for
// the price of the plain operation and an overflow test (window geometry, on every frame).
inline int32_t SaturateSum(int32_t a, int32_t b) {
    int32_t sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b < 0 ? INT32_MIN : INT32_MAX;
}
inline int32_t SaturateDifference(int32_t a, int32_t b) {
    int32_t difference;
    if (!__builtin_sub_overflow(a, b, &difference)) return difference;
    return b < 0 ? INT32_MAX : INT32_MIN;
}
// A float truncated toward zero to an int: saturated at the int range, NaN gives 0.
int32_t TruncateToInt(double value);
// A text's number by atoi's rules (blanks, sign, digits; no digits: 0), saturated to 32 bits.
int32_t TextToInt(const str& text);
