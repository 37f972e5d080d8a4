// How long the scenes wait for what they wait for (a window on the X server, a picture drawn,
// the program's end): a limit given as the optimised build needs it, with room to spare on a busy
// machine, stretched by the build's factor (UMBRAVA_TIMEOUT_SCALE, as CTest's own limits are),
// since the sanitizer builds draw several times slower. A limit only guards against a hang: a
// scene never measures how fast the machine is.
#pragma once

#include <chrono>

namespace uiscreens {

constexpr int kTimeoutScale = UMBRAVA_TIMEOUT_SCALE;
static_assert(kTimeoutScale >= 1, "a sanitizer build waits longer, never shorter");

constexpr std::chrono::milliseconds Patience(std::chrono::milliseconds limit) {
    return limit * kTimeoutScale;
}

}  // namespace uiscreens
