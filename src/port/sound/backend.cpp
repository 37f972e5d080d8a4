/*
 * Resolves the sound backend on every call to Backend(): a chosen getter wins, else the installed
 * sdl getter when the window system is "sdl", else headless.
 */
#include "port/sound/backend.h"

#include <atomic>
#include <cstring>

#include "port/startup.h"

namespace port::sound {
namespace {

// Null: the backend follows the window system's.
std::atomic<SoundBackendGetter> gChosen{nullptr};
// Stays null until InstallSdlSoundBackend runs; until then the name "sdl" falls back to headless.
std::atomic<SoundBackendGetter> gSdl{nullptr};

}  // namespace

SoundBackend& Backend() {
    if (SoundBackendGetter chosen = gChosen.load()) return chosen();
    SoundBackendGetter sdl = gSdl.load();
    return sdl != nullptr && std::strcmp(WindowBackendName(), "sdl") == 0 ? sdl()
                                                                          : HeadlessSoundBackend();
}

void ChooseBackend(SoundBackendGetter chosen) {
    gChosen.store(chosen);
}

void InstallSdlSoundBackend(SoundBackendGetter sdl) {
    gSdl.store(sdl);
}

}  // namespace port::sound
