/*
 * A grave object holds a creature block, a nickname, a death text and a countdown. It ignores task
 * and view events, and CountDown starts its disappearing animation once the count is used up.
 */
#include "simulation/grave.h"

#include <utility>

#include "foundation/log.h"
#include "foundation/xml/xmlnode.h"
#include "gv/gvobject.h"
#include "simulation/data/savedvalues.h"
#include "simulation/views/worldobject.h"
#include "simulation/world/worldkeys.h"

GGrave::GGrave() : GObject(kGrave) {}

GGrave::~GGrave() = default;

void GGrave::OnTaskCancelled(GTaskData*) {}

void GGrave::OnTaskCompleted(GTaskData*) {}

void GGrave::OnTaskProgress(GTaskData*, float) {}

void GGrave::OnVisualEvent(GVWorldObject*, const GNameMask*) {}

// Any block that is not a creature block is logged and dropped, and the current block stays. A
// null block passes through to the base class.
void GGrave::SetData(std::unique_ptr<GObjectData> data) {
    if (data != nullptr && dynamic_cast<GCreatureData*>(data.get()) == nullptr) {
        LogPrintf("GGrave::SetData: not a creature block");
        return;
    }
    GObject::SetData(std::move(data));
}

void GGrave::Load(TXmlNode* node, LoadIdRegistry& ids) {
    // An empty creature block is put in place first, so that the base Load has a creature block to
    // fill.
    SetData(std::make_unique<GCreatureData>());
    GObject::Load(node, ids);
    mNickName = node->GetAttribute("NickName");
    mDeath = node->GetAttribute("Death");
    // A missing or unreadable TimeLeft gives whatever ReadIntAttribute returns for that case.
    mTimeLeft = ReadIntAttribute(node, "TimeLeft");
}

void GGrave::Save(TXmlNode* node, SaveIdRegistry& ids) const {
    GObject::Save(node, ids);
    node->SetAttribute("NickName", mNickName);
    node->SetAttribute("Death", mDeath);
    node->SetAttributeInt("TimeLeft", mTimeLeft);
}

// From TimeLeft 1: the first call gives 0, the next gives -1 and sets the disappear state once.
// Later calls stay at -1 and do nothing.
int GGrave::CountDown() {
    if (mTimeLeft > 0) {
        --mTimeLeft;
    } else if (mTimeLeft == 0) {
        mTimeLeft = -1;
        GVWorldObject* view = GetView();
        if (GVObject* sprite = view != nullptr ? view->GetSprite() : nullptr) {
            sprite->SetStateRecursive(WorldKeys().disappear, true, false);
        }
    }
    return mTimeLeft;
}
