/*
 * Adapts the world's sound and music interfaces to the game's sound scheme and music manager. Each
 * override passes its arguments to the singleton that Get returns at the time of the call.
 * InstallGameSounds gives the world the two adapters, and RemoveGameSounds passes null to both
 * setters.
 */
#include "gamesound/gamesounds.h"

#include "gamesound/musicmanager.h"
#include "gamesound/soundscheme.h"
#include "simulation/world/worldmusic.h"
#include "simulation/world/worldsounds.h"

namespace {

// The scheme behind the world's sound interface, whose plays have no answer.
class SchemeWorldSounds final : public GWorldSounds {
public:
    void PlayEvent(GObject* object, float x, float y, int event, int variant) override {
        GSoundScheme::Get().PlayEvent(object, x, y, event, variant);
    }
    void StopEvent(GObject* object, float x, float y, int event) override {
        GSoundScheme::Get().StopEvent(object, x, y, event);
    }
    void StopAll() override { GSoundScheme::Get().StopAll(); }
    void Update() override { GSoundScheme::Get().Update(); }
    bool IsEnabled() const override { return GSoundScheme::Get().IsEnabled(); }
    void SetEnabled(bool enabled) override { GSoundScheme::Get().SetEnabled(enabled); }
    bool Load(TXmlNode* document, const GNameRegistry* names) override {
        return GSoundScheme::Get().Load(document, names);
    }
};

// The music manager behind the world's music hook.
class ManagerWorldMusic final : public GWorldMusic {
public:
    bool IsCurrentTrack(int track) override { return GMusicManager::Get().IsCurrentTrack(track); }
    // The manager's answer, whether the track started, is dropped.
    void PlayMusic(int track, bool crossFade, bool loop, bool force) override {
        GMusicManager::Get().PlayMusic(track, crossFade, loop, force);
    }
};

}  // namespace

void InstallGameSounds() {
    // These are function-static, so the pointers given to the world stay valid until exit, and a
    // second install hands over the same objects.
    static SchemeWorldSounds sounds;
    static ManagerWorldMusic music;
    SetWorldSounds(&sounds);
    SetWorldMusic(&music);
}

void RemoveGameSounds() {
    SetWorldSounds(nullptr);
    SetWorldMusic(nullptr);
}
