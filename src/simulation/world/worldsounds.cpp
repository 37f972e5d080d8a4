/*
 * Hands out the installed sound scheme, or a built-in silent one while none is installed, so
 * WorldSounds always yields a usable reference.
 */
#include "simulation/world/worldsounds.h"

namespace {

class SilentSounds : public GWorldSounds {
public:
    void PlayEvent(GObject*, float, float, int, int) override {}
    void StopEvent(GObject*, float, float, int) override {}
    void StopAll() override {}
    void Update() override {}
    // The silent scheme still keeps its enabled flag, which starts true, so a toggle reads back as
    // set; its Load reports that nothing was read.
    bool IsEnabled() const override { return mEnabled; }
    void SetEnabled(bool enabled) override { mEnabled = enabled; }
    bool Load(TXmlNode*, const GNameRegistry*) override { return false; }

private:
    bool mEnabled = true;
};

SilentSounds& Silent() {
    static SilentSounds silent;
    return silent;
}

GWorldSounds* gInstalledSounds = nullptr;

}  // namespace

GWorldSounds& WorldSounds() {
    return gInstalledSounds != nullptr ? *gInstalledSounds : Silent();
}

void SetWorldSounds(GWorldSounds* sounds) {
    gInstalledSounds = sounds;
}
