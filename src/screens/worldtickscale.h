// A setting for tests that run the island's clock faster than real time: the environment's
// UMBRAVA_WORLD_TICK_SCALE (a number above 0 and at most 1) scales the world's base tick period,
// so that 0.25 makes the world step every 250 ms at the normal speed. The world is the same one
// the player plays, each tick the same second of world time; only fewer real milliseconds pass
// between two. The player's build never sets it; the program logs it when it is set, and a
// value it cannot use is logged and left out.
#pragma once

inline constexpr char kWorldTickScaleVariable[] = "UMBRAVA_WORLD_TICK_SCALE";

// Reads the setting and gives the world its base tick period (the second when unset).
void ApplyWorldTickScale();
// The world's base tick period put back to the second.
void ResetWorldTickScale();
