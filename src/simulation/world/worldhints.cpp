// The in-game hint the play screen asks for now and then: one the player may read at this point
// of the story, shown on the message line for a few ticks. When none fits, the line is cleared.
#include "simulation/params/localtext.h"
#include "simulation/world/world.h"

namespace {

// Ticks the hint stays on the message line.
constexpr int kHintTicks = 5;

}  // namespace

void GWorld::ShowRandomHint() {
    const str label = mGlobalData.PickHint();
    mListener->ShowMessage(label.Length() > 0 ? GetLocalizedText(label) : str());
    mPlay.messageCountdown = kHintTicks;
}
