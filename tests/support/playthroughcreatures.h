// The scripted player's reading of a creature and of where it can work, shared by the files of
// the playthrough (playthrough.cpp, the in-play player; playthroughleaving.cpp, its preparations
// before leaving the island; playthroughtutorial.cpp, its tutorial; livingtribe.cpp, a tribe
// grown on it). Main thread only, as the playthrough.
#pragma once

#include <vector>

class GCreature;
class GLocation;
class GWorld;

namespace testing_support {

// The world's events of the tutorial's hyena (raised by the world as a timer) and of the piranhas.
inline constexpr int kTutorialHyena = 32;
inline constexpr int kPiranhasEvent = 16;

// A creature idling: no task, flaking out, resting, partying, visiting a point of interest, or
// walking to do one of these.
bool Idles(const GCreature& creature);
// A breeder by its favourite work.
bool Breeds(const GCreature& creature);
// The built places where the creature can do the work (forage or fetch water) now, the richest
// first.
std::vector<GLocation*> WorkPlaces(GWorld& world, const GCreature& creature, int task);
// The favourite work a player gives in the character window: the creature's preferred task and
// the look that shows it.
void SetFavourite(GCreature* creature, int kind);

}  // namespace testing_support
