// The art viewer's scripted tour ("--tour"), run by the game main in place of the interactive
// loop. It photographs the island through the X server (support/xsession.h) and writes the grabs
// as PNG files into the run folder's "screenshots/": the village green, the mountain and the
// waterfall, the stone pillars and the hospital, the ark site with the finished ark, the end of
// the ark tour, the parade on grass, on sand and on a path, and the whole island at a quarter.
//
// Then it measures the look on grabs of a still island (no view updates, no timers): every
// creature description standing "stay_SE" (its first frame) on a spot of grass, of sand and of a
// path, grabbed without its shadow and set against a grab of the bare ground, which gives its
// mask (lookmeasures.h). The checks: the figure's outline ring and the ground's ring 3 px outside
// it differ in mean luminance by at least 0.2; the six
// Basic animals' silhouettes overlap pairwise by less than 0.8; a Guru's drawn area is at least
// 1.25 × its Basic's; the outline is as wide as the style's within 1 px; and no tile seam of the
// landscape steps further than the 99th percentile step inside its tiles. Last, the keys of a
// person at the desktop through XTEST (Tab, the figure's keys, S, M, a place's L and K, Escape),
// each seen in the window's title or its effect. It prints one "ok" or "FAIL" line per check.
//
// Main thread.
#pragma once

namespace artview {

class ArtViewer;

// Runs the tour on a started viewer; whether every check passed.
bool RunTour(ArtViewer& viewer);

}  // namespace artview
