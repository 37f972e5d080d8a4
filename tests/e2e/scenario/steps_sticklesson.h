// The first start's tutorial from its fifth step to the food bin's (steps_sticklesson.cpp).
#pragma once

#include <vector>

#include "scenario.h"

namespace e2e {

// The tutorial from its fifth step, as a player plays it, with another Puff making the first
// stick: the pairing, the birth, the lesson creature held over things, another Puff at the
// "Sticks Pile" of its own accord and its stick made while the Sticks Pile's step asks for the
// lesson creature's own, that creature carried onto the pile and then onto the clear space, up
// to "Good work!", where Skip comes next (TutorialSteps, steps.cpp).
std::vector<Step> StickLessonSteps();

}  // namespace e2e
