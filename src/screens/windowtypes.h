// The window types the game makes creatable by name from scripts, in the order they are
// registered, each with its class's creator as its type id. The game's own window classes add
// their rows as they come; "Slider" is the window system's TSlider. Main thread only.
#pragma once

#include <vector>

#include "ui/classid.h"

class TWindowManager;

struct GWindowType {
    const char* name;
    TClassId creator;
};

const std::vector<GWindowType>& GameWindowTypes();
// Registers every row, in order (TWindowManager::RegisterWindowType).
void RegisterGameWindowTypes(TWindowManager& manager);
