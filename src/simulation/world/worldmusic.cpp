/*
 * Hands the world its music: the object SetWorldMusic stored, or, while that is null, a silent one
 * that plays nothing and never reports a current track.
 */
#include "simulation/world/worldmusic.h"

namespace {

class SilentMusic : public GWorldMusic {
public:
    bool IsCurrentTrack(int) override { return false; }
    void PlayMusic(int, bool, bool, bool) override {}
};

GWorldMusic* gInstalledMusic = nullptr;

}  // namespace

GWorldMusic& WorldMusic() {
    // Built on first call and kept until the program ends, so a returned reference to it never
    // dangles.
    static SilentMusic silent;
    return gInstalledMusic != nullptr ? *gInstalledMusic : silent;
}

void SetWorldMusic(GWorldMusic* music) {
    gInstalledMusic = music;
}
