// xgrab: writes what a window of the X display shows as a PNG file, for screenshots of a run.
//   xgrab TITLE FILE.png   the window titled TITLE (waiting up to 5 s for it to appear)
//   xgrab --root FILE.png  the whole screen
//   xgrab --pixel X Y      prints the colour the screen shows at (X, Y) as RRGGBB in hex, for a
//                          script that has to tell what the screen shows (monkeysoak.sh)
// Exits 0 when the file was written (the colour printed), 1 otherwise, with the reason on the
// standard error stream.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "support/xsession.h"

namespace {

int PrintPixel(testing_support::XSession& x, const char* column, const char* row) {
    const int px = std::atoi(column);
    const int py = std::atoi(row);
    const testing_support::ArgbImage image = x.Grab(x.Root());
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) {
        std::fprintf(stderr, "xgrab: (%d, %d) is off the %d x %d screen\n", px, py, image.width,
                     image.height);
        return 1;
    }
    std::printf("%06X\n", static_cast<unsigned>(image.At(px, py) & 0xFFFFFFu));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool pixel = argc == 4 && std::strcmp(argv[1], "--pixel") == 0;
    if (argc != 3 && !pixel) {
        std::fprintf(stderr, "usage: %s TITLE|--root FILE.png | --pixel X Y\n", argv[0]);
        return 1;
    }
    testing_support::XSession x;
    if (!x.Connected()) {
        std::fprintf(stderr, "xgrab: %s\n", x.WhyNot().c_str());
        return 1;
    }
    if (pixel) return PrintPixel(x, argv[2], argv[3]);
    testing_support::XWindowId window = 0;
    if (std::strcmp(argv[1], "--root") == 0) {
        window = x.Root();
    } else {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while ((window = x.FindWindow(argv[1])) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (window == 0) {
            std::fprintf(stderr, "xgrab: no window titled \"%s\"\n", argv[1]);
            return 1;
        }
    }
    testing_support::ArgbImage image = x.Grab(window);
    if (image.pixels.empty() || !testing_support::WriteArgbPng(image, argv[2])) {
        std::fprintf(stderr, "xgrab: could not grab the window into %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %d x %d\n", argv[2], image.width, image.height);
    return 0;
}
