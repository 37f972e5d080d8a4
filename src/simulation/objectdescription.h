// GObjectDescription: one world object as the windows and message texts show it: its kind, the
// name to show, labels of what it does and what that is aimed at, a creature's item and
// disease, a grave's death text, a comment about a place, and the numbers behind the gauges.
// GWorld::DescribeObject fills a new one from the object's present state (worlddescribe.cpp,
// worlddescribeplace.cpp); the world keeps nothing of it. The task label is a string-table
// label, but for a creature being treated, whose label is the finished text. Numbers a rule
// does not name stay 0.
#pragma once

#include <cstdint>

#include "foundation/str.h"

struct GObjectDescription {
    // 0 without an object, else the object's kind (1 creature, 2 location, 3 monster, 4 grave).
    int32_t kind = 0;
    // A location's definition name.
    str fullName;
    str name;
    str taskLabel;
    str taskTarget;
    str itemName;
    str diseaseName;
    str deathText;
    str comment;
    // A creature's health and full health; a location's quantity and maximum by its gauge.
    int32_t value = 0;
    int32_t maxValue = 0;
    // A location's gauge: 0 construction, 1 stock with maximum, 3 none, 4 stock alone. A
    // creature's age in whole years; 25 for monsters and graves.
    int32_t mode = 0;
    int16_t level = 0;
    // A creature's evolution progress in percent (more than 100 is possible).
    int32_t progress = 0;
    int32_t levelNumber = 0;
};
