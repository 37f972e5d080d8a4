// The two lines of the play screen's status panel that tell what the selected object is and does
// (gameareastatus.cpp): the name line and the detail line, made from the world's description of
// the object with the string table's texts. Main thread only (the string table).
#pragma once

#include "foundation/str.h"

struct GObjectDescription;

struct GPanelLines {
    // "selected_creature_info".
    str name;
    // "message_info".
    str detail;
};

// By the description's kind: a creature's name, its task and illness; a place's name, its state
// and its gauge (construction progress, stock of maximum, or stock); a monster's name and task; a
// grave's name and death. Both lines empty for no object or another kind.
GPanelLines DescribeForPanel(const GObjectDescription& description);
// The text key of a disease name ("Sneezies": "has_sneezies", ...); null for any other name.
const char* IllnessLabel(const str& disease);
