// The play screen's music follows the island's mood: the hyena theme while monsters roam, the
// game music while food and water last, the starvation theme when either runs short. The
// celebration plays out undisturbed.
#include "screens/gamearea.h"
#include "simulation/world/world.h"
#include "simulation/world/worldmusic.h"

namespace {

constexpr int kHyenaTrack = 4;
constexpr int kStarvationTrack = 5;

void PlayUnlessCurrent(GWorldMusic& music, int track) {
    if (!music.IsCurrentTrack(track)) music.PlayMusic(track, true, true, false);
}

}  // namespace

void GGameAreaWindow::ChooseMusic() {
    GWorldMusic& music = WorldMusic();
    if (music.IsCurrentTrack(GWorldMusic::kCelebrationTrack)) return;
    GWorld& world = GWorld::Instance();
    const int threshold = world.GetGlobalData().starvationMinFood;
    if (!world.GetMonsters().empty())
        PlayUnlessCurrent(music, kHyenaTrack);
    else if (world.GetFoodTotal() >= threshold && world.GetWaterTotal() >= threshold)
        PlayUnlessCurrent(music, GWorldMusic::kGameTrack);
    else
        PlayUnlessCurrent(music, kStarvationTrack);
}
