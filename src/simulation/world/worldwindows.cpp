/*
 * Keeps the installed windows in a file-local pointer and, until one is installed or after null is
 * passed, answers with a static play screen whose top modal is always "game".
 */
#include "simulation/world/worldwindows.h"

namespace {

class PlayScreenOnTop : public GWorldWindows {
public:
    str GetTopModalName() override { return "game"; }
};

GWorldWindows* gInstalledWindows = nullptr;

}  // namespace

GWorldWindows& WorldWindows() {
    static PlayScreenOnTop playScreen;
    return gInstalledWindows != nullptr ? *gInstalledWindows : playScreen;
}

void SetWorldWindows(GWorldWindows* windows) {
    gInstalledWindows = windows;
}
