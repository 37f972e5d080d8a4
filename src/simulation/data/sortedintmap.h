// SortedIntMap: the sorted vector map (sortedmap.h) of int keys, as the creatures' AI values use
// it: the task choice walks and looks up its values at every choice.
#pragma once

#include "simulation/data/sortedmap.h"

template <class Value>
using SortedIntMap = SortedMap<int, Value>;
