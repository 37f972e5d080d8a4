// The first start cut short (umbrava_e2e --until, --signal-after): its steps up to the first whose
// description holds a text, then the game closed with Alt+F4 and the quit question answered yes,
// so that a run which needs only the start of the scenario ends cleanly, and soon; or, with the
// signal, a creature renamed and the process sent SIGTERM, as a session's end or kill sends it,
// which the game must answer by saving the island and quitting on its own.
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include "simulation/creature.h"
#include "simulation/world/world.h"
#include "stepkit.h"

namespace e2e {

std::vector<Step> FirstStartUntil(const std::string& what, bool bySignal) {
    std::vector<Step> steps = FirstStartSteps();
    const auto last = std::find_if(steps.begin(), steps.end(), [&what](const Step& step) {
        return step.what.find(what) != std::string::npos;
    });
    if (last == steps.end()) return {};
    steps.erase(last + 1, steps.end());
    if (bySignal) {
        // The rename is the island's latest change, which only a save made after the signal
        // holds.
        steps.push_back({"a creature renamed, then the process sent SIGTERM",
                         [](Scenario&) {
                             const GWorld& world = GWorld::Instance();
                             return world.GetPlay().worldState == GWorldPlay::kRunning &&
                                    !world.GetCreatures().empty();
                         },
                         [](Scenario&) {
                             GWorld::Instance().GetCreatures().front()->SetNickName(
                                 kRenamedBeforeSignal);
                             kill(getpid(), SIGTERM);
                         }});
        return steps;
    }
    // The window's close comes to the game whatever is on top of it.
    steps.push_back({"the game closed with Alt+F4", [](Scenario&) { return true; },
                     [](Scenario& s) { s.Tap(XK_F4, {XK_Alt_L}); }});
    steps.push_back(QuitThroughTheQuestion());
    return steps;
}

}  // namespace e2e
