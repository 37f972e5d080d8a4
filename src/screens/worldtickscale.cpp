/*
 * Sets the world's base tick period from an environment variable, scaled down from
 * GWorld::kBaseTickPeriod, or leaves the default.
 */
#include "screens/worldtickscale.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "foundation/log.h"
#include "simulation/world/world.h"

void ApplyWorldTickScale() {
    GWorld& world = GWorld::Instance();
    // The default is restored first, so an unset or rejected variable never leaves an earlier
    // scale in effect.
    world.SetBaseTickPeriod(GWorld::kBaseTickPeriod);
    const char* text = std::getenv(kWorldTickScaleVariable);
    if (text == nullptr || *text == '\0') return;
    char* end = nullptr;
    errno = 0;
    const double scale = std::strtod(text, &end);
    // A period shorter than a millisecond cannot be a task's period.
    const double period = scale * GWorld::kBaseTickPeriod;
    if (errno != 0 || end == text || *end != '\0' || !std::isfinite(scale) || !(scale > 0.0) ||
        scale > 1.0 || period < 1.0) {
        LogPrintf("%s=%s is no scale of the world's tick (a number above 0 and at most 1): the "
                  "world ticks every second",
                  kWorldTickScaleVariable, text);
        return;
    }
    world.SetBaseTickPeriod(static_cast<float>(period));
    LogPrintf("%s=%s (a setting for tests): the world ticks every %.0f ms at the normal speed",
              kWorldTickScaleVariable, text, period);
}

void ResetWorldTickScale() {
    GWorld::Instance().SetBaseTickPeriod(GWorld::kBaseTickPeriod);
}
