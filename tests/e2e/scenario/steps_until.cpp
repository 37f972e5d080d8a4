// The first start cut short (umbrava_e2e --until): its steps up to the first whose description
// holds a text, then the game closed with Alt+F4 and the quit question answered yes, so that a
// run which needs only the start of the scenario ends cleanly, and soon.
#include <X11/keysym.h>

#include <algorithm>

#include "stepkit.h"

namespace e2e {

std::vector<Step> FirstStartUntil(const std::string& what) {
    std::vector<Step> steps = FirstStartSteps();
    const auto last = std::find_if(steps.begin(), steps.end(), [&what](const Step& step) {
        return step.what.find(what) != std::string::npos;
    });
    if (last == steps.end()) return {};
    steps.erase(last + 1, steps.end());
    // The window's close comes to the game whatever is on top of it.
    steps.push_back({"the game closed with Alt+F4", [](Scenario&) { return true; },
                     [](Scenario& s) { s.Tap(XK_F4, {XK_Alt_L}); }});
    steps.push_back(QuitThroughTheQuestion());
    return steps;
}

}  // namespace e2e
