/*
 * Maps a global event id to its alert picture and says whether its alert is bad news. The pictures
 * come from a fixed table of 56 names indexed by id, with null where an event has none. Bad news
 * is a short list of ids searched in turn. Any id outside the table gets no picture and is not bad
 * news.
 */
#include "screens/alerttable.h"

#include <algorithm>
#include <array>

namespace {

// By global event id; null where the event has no picture.
constexpr std::array<const char*, kAlertEventCount> kAlertImages = {
    nullptr,               // 0
    "gle_foodbin.png",     // 1
    "gle_watertank.png",   // 2
    "gle_hospital.png",    // 3
    "gle_tumrotcure.png",  // 4
    "gle_snowmelted.png",  // 5
    "gle_tomahawk.png",    // 6
    "gle_shovel.png",      // 7
    "gle_well.png",        // 8
    "gle_idol1.png",       // 9
    "gle_irrigation.png",  // 10
    "gle_medicine.png",    // 11
    "gle_fertilizer.png",  // 12
    "gle_metal.png",       // 13
    "gle_hammer.png",      // 14
    "gle_nails.png",       // 15
    nullptr,               // 16
    nullptr,               // 17
    nullptr,               // 18
    "gle_kopoxcure",       // 19
    "gle_waterrise1",      // 20
    "gle_waterrise2",      // 21
    nullptr,               // 22
    nullptr,               // 23
    nullptr,               // 24
    "gle_fever",           // 25
    "gle_arkribs.png",     // 26
    "gle_arkroof.png",     // 27
    "gle_arkspine.png",    // 28
    "gle_arksides.png",    // 29
    "gle_ark.png",         // 30
    "gle_map",             // 31
    "gle_map",             // 32
    "gle_map",             // 33
    "gle_map",             // 34
    "gle_treasure1",       // 35
    "gle_treasure2",       // 36
    "gle_treasure3",       // 37
    "gle_treasure4",       // 38
    "gle_idolmax.png",     // 39
    "gle_fever",           // 40
    "gle_broken",          // 41
    nullptr,               // 42
    "gle_tumrot",          // 43
    "gle_kopox",           // 44
    "gle_ebolio",          // 45
    nullptr,               // 46
    nullptr,               // 47
    nullptr,               // 48
    "gle_waterfull.png",   // 49
    "gle_foodfull.png",    // 50
    "gle_idolmax.png",     // 51
    "gle_limres.png",      // 52
    "gle_glow.png",        // 53
    "gle_perished.png",    // 54
    nullptr,               // 55
};

// Snow melted, piranhas, the salt water rising twice, fever, a broken building, the first cases
// of Tumrot, Kopox and Ebolio, and the tribe's end.
constexpr std::array<int, 10> kBadNews = {5, 16, 20, 21, 25, 41, 43, 44, 45, 54};

}  // namespace

// Example: 30 gives "ui/alert_window_items/gle_ark.png", and 31 to 34 all give the same map path.
// 0, 16 and 55 give the empty text, and so do -1 and 56.
str AlertImagePath(int eventId) {
    // The bounds check runs before the cast, so a negative id never turns into a huge size_t index
    // and no id reads past the table.
    if (eventId < 0 || eventId >= kAlertEventCount) return str();
    const char* name = kAlertImages[static_cast<size_t>(eventId)];
    // The folder and the name are joined as they stand, so a name without an extension comes back
    // without one.
    return name != nullptr ? str(kAlertImageFolder) + name : str();
}

// A linear search over ten ids. For example, 20 is bad news and 19 is not, and neither is any id
// outside 0 to 55.
bool IsBadNewsEvent(int eventId) {
    return std::find(kBadNews.begin(), kBadNews.end(), eventId) != kBadNews.end();
}
