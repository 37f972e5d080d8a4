// The catch-up's shortcuts for work nobody sees leave the world as the general path leaves it:
// the same living tribe (the casual game raised to 50 under a limit of 70, kept as livingtribe.h
// says) away for the same time, once with the shortcuts and once without, saves the same text,
// byte for byte, and leaves every view as the general path leaves it: each creature's and
// monster's sprite tree, object by object, shows the same state at the same frame with the same
// speed and visibility, and its timer runs with the same period; on the first frame after the
// return each stands where it stood, at the same depth. The shortcuts leave the scene updated
// (no step updates it, the end does). DUMPSAVE=prefix writes both texts to prefix.fast and
// prefix.general.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "gv/gvchilds.h"
#include "gv/gvobject.h"
#include "gv/gvscene.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/world.h"
#include "support/livingtribe.h"

namespace {

using testing_support::AwayCounts;
using testing_support::LivingTribe;
using testing_support::LivingTribeOptions;

struct Absence {
    std::string saved;
    std::string views;
    AwayCounts counts;
    size_t sceneObjects = 0;
    // Members of the scene that an update would recompose, right after the return.
    size_t changedObjects = 0;
};

// One line for each object of the sprite's tree, in depth-first order: what a player would see of
// it and how its frames run. Timers' due times follow the real clock and are left out.
void DescribeSprite(const GVObject& object, int depth, std::ostream& out) {
    out << std::string(static_cast<size_t>(depth), ' ') << object.GetName().c_str() << " state "
        << std::hex << object.GetStateId().Bits() << std::dec << " frame "
        << object.GetFramePosition() << " speed " << object.GetSpeed() << " visible "
        << static_cast<int>(object.visible);
    if (const TCustomOnTimerCaller* timer = object.GetTimer())
        out << " timer " << (timer->IsStopped() ? -1 : static_cast<int64_t>(timer->GetPeriod()));
    const GVData& composed = object.GetComposed();
    out << " drawn at " << composed.deltaX << "," << composed.deltaY << " depth " << composed.deltaZ
        << " shown " << static_cast<int>(composed.visible) << "\n";
    if (const GVChilds* childs = object.GetChilds())
        for (int32_t i = 0; i < childs->GetCount(); ++i)
            DescribeSprite(*childs->GetAt(i), depth + 1, out);
}

void DescribeView(const char* what, size_t index, const GObject& object, std::ostream& out) {
    const GVWorldObject* view = object.GetView();
    out << what << " " << index << " " << object.GetFullName().c_str();
    if (view == nullptr) {
        out << " no view\n";
        return;
    }
    out << " at " << view->GetX() << "," << view->GetY() << " factors " << view->GetOwnSpeedFactor()
        << " " << view->GetWorldSpeedFactor() << "\n";
    if (const GVObject* sprite = view->GetSprite()) DescribeSprite(*sprite, 1, out);
}

std::string DescribeViews(const GWorld& world) {
    std::ostringstream out;
    out.precision(9);
    for (size_t i = 0; i < world.GetCreatures().size(); ++i)
        DescribeView("creature", i, *world.GetCreatures()[i], out);
    for (size_t i = 0; i < world.GetMonsters().size(); ++i)
        DescribeView("monster", i, *world.GetMonsters()[i], out);
    return out.str();
}

// The first line where the two texts differ, with its number, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream left(a);
    std::istringstream right(b);
    std::string one;
    std::string other;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, one));
        const bool moreRight = static_cast<bool>(std::getline(right, other));
        if (!moreLeft && !moreRight) return "none";
        if (!moreLeft || !moreRight || one != other)
            return "line " + std::to_string(line) + ": \"" + one + "\" against \"" + other + "\"";
    }
}

Absence Away(bool shortcuts, uint32_t ticks) {
    LivingTribeOptions options;
    options.playedTicks = 2 * 3600;
    // Room for births: views are made while away.
    options.size = 50;
    LivingTribe tribe(options);
    tribe.World().SetCatchUpShortcuts(shortcuts);
    Absence absence;
    absence.counts = tribe.AwayFor(ticks);
    absence.saved = tribe.SavedWorld();
    GVScene& scene = tribe.Driver().Scene();
    for (const GVObject* object : scene.GetDepthOrder())
        if (object->IsChanged()) ++absence.changedObjects;
    // As the first frame after the return draws it.
    scene.UpdateObjects();
    absence.views = DescribeViews(tribe.World());
    absence.sceneObjects = scene.GetObjectCount();
    return absence;
}

TEST(CatchUpShortcutsTest, ALivingTribeAwaySavesTheSameWorldWithAndWithoutThem) {
    constexpr uint32_t kEightHours = 8 * 3600;
    const Absence fast = Away(true, kEightHours);
    const Absence general = Away(false, kEightHours);

    // A tribe that lived and was born while away: views were made.
    EXPECT_GE(fast.counts.populationAfter, 40);
    EXPECT_GT(fast.counts.births, 5);
    EXPECT_GT(fast.counts.updates, 1000);

    EXPECT_EQ(fast.counts.updates, general.counts.updates);
    EXPECT_EQ(fast.counts.completions, general.counts.completions);
    EXPECT_EQ(fast.sceneObjects, general.sceneObjects);
    EXPECT_EQ(fast.changedObjects, 0u);
    ASSERT_EQ(fast.saved.size(), general.saved.size());
    EXPECT_TRUE(fast.saved == general.saved) << "the saved worlds differ";
    EXPECT_GT(fast.views.size(), 1000u);
    EXPECT_TRUE(fast.views == general.views)
        << "the views differ, first at " << FirstDifference(fast.views, general.views);
    if (const char* dump = std::getenv("DUMPSAVE")) {
        std::ofstream(std::string(dump) + ".fast") << fast.saved;
        std::ofstream(std::string(dump) + ".general") << general.saved;
    }
}

}  // namespace
