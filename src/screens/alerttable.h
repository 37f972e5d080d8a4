// The pictures and sounds of the world-event alerts the play screen opens (gameareastep.cpp): the
// image of each global event's alert, and which events are bad news (their alert sounds a
// warning instead of a fanfare). Event ids come from the saved world's history, so any id is
// answered: one outside the table has no image and is no bad news. Main thread only.
#pragma once

#include "foundation/str.h"

// The global event ids the table covers: 0 to kAlertEventCount - 1.
inline constexpr int kAlertEventCount = 56;
// The folder of the alert images.
inline constexpr const char* kAlertImageFolder = "ui/alert_window_items/";

// The image of the event's alert: the folder and the table's name (a name without an extension
// is completed by the asset registry when the image loads); the empty text for an event without
// one.
str AlertImagePath(int eventId);
// Whether the event's alert sounds the warning (sound-scheme event 66) rather than 65.
bool IsBadNewsEvent(int eventId);
