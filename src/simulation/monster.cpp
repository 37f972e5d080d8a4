/*
 * A monster object holds a monster block, a nickname, an item type, a last-task kind and borrowed
 * pointers to its prey and its attacker. Load and Save handle the nickname, the item and the
 * LastTasks child. The block's per-kind production and duration are read here for the rules.
 */
#include "simulation/monster.h"

#include <utility>

#include "foundation/log.h"
#include "foundation/xml/xmlnode.h"
#include "simulation/data/savedvalues.h"
#include "simulation/views/worldcreature.h"

GMonster::GMonster() : GObject(kMonster) {}

GMonster::~GMonster() = default;

void GMonster::OnVisualEvent(GVWorldObject*, const GNameMask*) {}

// Any block that is not a monster block is logged and dropped, and the current block stays.
void GMonster::SetData(std::unique_ptr<GObjectData> data) {
    if (data != nullptr && dynamic_cast<GMonsterData*>(data.get()) == nullptr) {
        LogPrintf("GMonster::SetData: not a monster block");
        return;
    }
    GObject::SetData(std::move(data));
}

void GMonster::Load(TXmlNode* node, LoadIdRegistry& ids) {
    SetData(std::make_unique<GMonsterData>());
    GObject::Load(node, ids);
    mNickName = node->GetAttribute("NickName");
    mItemType = ReadIntAttribute(node, "item_type");
    // A save without LastTasks leaves mLastTask at the value it already had.
    if (const TXmlNode* last = node->FindChild("LastTasks")) {
        mLastTask = ReadIntAttribute(last, "LastTask");
    }
}

void GMonster::Save(TXmlNode* node, SaveIdRegistry& ids) const {
    GObject::Save(node, ids);
    node->SetAttribute("NickName", mNickName);
    node->SetAttributeInt("item_type", mItemType);
    node->AddChild("LastTasks")->SetAttributeInt("LastTask", mLastTask);
}

// Called when an object leaves, so that neither borrowed pointer is left pointing at it. A null
// object matches nothing.
void GMonster::ForgetObject(const GObject* object) {
    if (object == nullptr) return;
    if (mAttacker == object) mAttacker = nullptr;
    if (mPrey == object) mPrey = nullptr;
}

void GMonster::SetItemType(int item) {
    mItemType = item;
    GVWorldObject* view = GetView();
    // The item is shown only on a creature view; mItemType is stored either way.
    if (view != nullptr && view->IsKindOf(GVViewClass::kCreature)) {
        static_cast<GVWorldCreature*>(view)->SetItem(item, false);
    }
}

int GMonster::GetAIProduction(int kind) const {
    const GMonsterData* data = GetMonsterData();
    if (data == nullptr) return 0;
    const auto found = data->aiCoefs.find(kind);
    // Production and duration come from the same block entry; a kind with no entry gives 0.
    return found != data->aiCoefs.end() ? found->second.production : 0;
}

int GMonster::GetAIDuration(int kind) const {
    const GMonsterData* data = GetMonsterData();
    if (data == nullptr) return 0;
    const auto found = data->aiCoefs.find(kind);
    return found != data->aiCoefs.end() ? found->second.duration : 0;
}
